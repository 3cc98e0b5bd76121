// The software destination folder dialog (page code 23, template 1070): a
// path box and a folder tree; Apply checks the folder and keeps it as the
// application's software folder, Cancel leaves that as it was. The smaller
// dialog asking for a UNC printer (page code 48, template 213) has an empty
// tree and no action behind its Apply.
#pragma once

#include <string>

#include "pages/TemplateDlg.h"
#include "skin/UXButton.h"
#include "skin/UXEditBox.h"
#include "skin/UXFoldersTreeCtrl.h"
#include "skin/UXStaticText.h"

class CDestinationFolderEx : public CTemplateDlg {
 public:
  static constexpr UINT kTemplateId = 1070;
  static constexpr int kTitleId = 1242;
  static constexpr int kPathLabelId = 1241;
  static constexpr int kEditId = 1086;
  static constexpr int kTreeLabelId = 1085;
  static constexpr int kTreeId = 1300;
  static constexpr int kApplyId = 1010;
  static constexpr int kCancelId = 1012;
  static constexpr int kCloseId = 1015;
  static constexpr int kEditLimit = 100;
  // The private message the dialog answers with 0.
  static constexpr UINT kPrivateMessage = WM_USER + 100;
  static constexpr COLORREF kFrameColor = 0xB1B1B1;
  static constexpr int kWidth = 634;
  static constexpr int kHeight = 475;

  // The skin's scroll-bar parts the tree's frame is drawn from.
  static constexpr UINT kScrollPartsId = 2089;

  CDestinationFolderEx();
  ~CDestinationFolderEx() override;

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The text in the path box (the folder the dialog opened with, at first).
  std::u16string m_strFolder;

 protected:
  // Close button, Esc and Alt+F4: the box emptied, the dialog ends with the
  // close button's id.
  void CancelOperation();
  void ShowRefusal(int result);
  // Opens the tree along the folder's components and selects its item,
  // when every component has one.
  void OpenTreeAlong(const std::u16string& folder);

  afx_msg void OnApply();
  afx_msg void OnCancelButton();
  afx_msg void OnCloseButton();
  afx_msg void OnEditChange();
  afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnTreeItemExpanding(NMHDR* header, LRESULT* result);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg LRESULT OnPrivateMessage(WPARAM, LPARAM);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  HBITMAP m_scrollParts = nullptr;
  UXStyle::CUXStaticText m_title, m_pathLabel, m_treeLabel;
  UXStyle::CUXEditBox m_edit;
  UXStyle::CFoldersTreeCtrlEx m_tree;
  UXStyle::CUXButton m_apply, m_cancel, m_close;
};

class CDestinationFolderUns : public CTemplateDlg {
 public:
  static constexpr UINT kTemplateId = 213;
  static constexpr int kTitleId = 1291;
  static constexpr int kTreeId = 1301;
  static constexpr int kApplyId = CDestinationFolderEx::kApplyId;
  static constexpr int kCancelId = CDestinationFolderEx::kCancelId;
  static constexpr int kCloseId = CDestinationFolderEx::kCloseId;
  static constexpr int kWidth = 700;
  static constexpr int kHeight = 475;

  CDestinationFolderUns();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Enter does nothing.
  void OnOK() override {}

 protected:
  afx_msg void OnCancelButton();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg LRESULT OnPrivateMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  UXStyle::CFoldersTreeCtrlEx m_tree;
  UXStyle::CUXButton m_apply, m_cancel, m_close;
};
