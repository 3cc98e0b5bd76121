// The network destination selector: a modal skin dialog with a heading, the
// network tree, OK, Cancel and a close button, in which the user picks a
// computer, share or printer; SelectNetworkDestination runs it and gives
// the UNC path of the chosen item. The dialog is its tree's owner: it
// inserts what the tree's workers list.
#pragma once

#include <string>

#include "skin/UXButton.h"
#include "skin/UXDialog.h"
#include "skin/UXEditBox.h"
#include "skin/UXFoldersTreeCtrl.h"
#include "skin/UXFrameWnd.h"
#include "skin/UXStaticText.h"

namespace UXStyle {

class CUXNetworkDestinationSelector : public CUXDialog {
  DECLARE_DYNAMIC(CUXNetworkDestinationSelector)

 public:
  static constexpr UINT kTemplateId = 2018;
  static constexpr int kTreeId = 2008, kHeadingId = 2010, kHiddenText1Id = 2012, kHiddenText2Id = 2014,
                       kPathEditId = 2016, kCloseId = 8;
  static constexpr UINT kPartSheetId = 2089;
  static constexpr int kWidth = 840, kHeight = 460;

  explicit CUXNetworkDestinationSelector(CWnd* parent = nullptr);
  ~CUXNetworkDestinationSelector() override;

  void SetHeadingPointSize(int points) { m_headingPoints = points; }
  void SetChosenPath(const std::u16string& path) { m_chosenPath = path; }
  void SetTexts(const std::u16string& heading, const std::u16string& okLabel, const std::u16string& cancelLabel) {
    m_headingText = heading;
    m_okLabel = okLabel;
    m_cancelLabel = cancelLabel;
  }
  std::u16string GetChosenPath() const { return m_chosenPath; }
  CUXNetworkTreeCtrl& Tree() { return m_tree; }
  BOOL IsDragAllowed() const { return m_dragAllowed; }
  int GetRememberedFocusId() const { return m_rememberedFocus; }
  int GetShowCount() const { return m_shown; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Tab (or Shift+Tab) from the remembered control: 1 when the focus moved.
  int MoveFocusByTab(BOOL backwards);
  void LayoutControls();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnCancelButton();
  afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnEnumResults(WPARAM job, LPARAM);
  afx_msg LRESULT OnExpansionDone(WPARAM, LPARAM);
  afx_msg LRESULT OnBrowseReset(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void FocusControl(int id);
  int FocusId() const;

  CUXNetworkTreeCtrl m_tree;
  CUXStaticText m_heading;
  CUXStaticText m_hidden1;
  CUXStaticText m_hidden2;
  CUXEditBox m_pathEdit;
  CUXButton m_ok;
  CUXButton m_cancel;
  CUXButton m_close;
  std::u16string m_chosenPath;
  std::u16string m_okLabel;
  std::u16string m_cancelLabel;
  std::u16string m_headingText;
  HBITMAP m_partSheet = nullptr;
  BOOL m_dragAllowed = FALSE;
  int m_rememberedFocus = 0;
  int m_headingPoints = 0;
  int m_shown = 0;  // showings so far: the tree is filled and framed once
  CUXFrameWnd* m_scrollFrame = nullptr;  // goes with the tree (DetachSkinScrollFrame)
};

// Runs the selector with the texts given; on IDOK the chosen path is
// written back to `path`. The dialog's result.
INT_PTR SelectNetworkDestination(const std::u16string& heading, const std::u16string& okLabel, std::u16string& path,
                                 const std::u16string& cancelLabel, CWnd* parent = nullptr);

}  // namespace UXStyle
