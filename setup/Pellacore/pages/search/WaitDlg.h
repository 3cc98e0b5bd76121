// The small borderless box that covers a page while the page waits for its
// worker: one line of text, no buttons, no way for the user to close it.
// The page runs it modally from one of its message handlers; the worker's
// result reaches the page through the box's modal loop, and the page's
// result handler ends the box with OnOK.
#pragma once

#include <string>

#include "skin/UXDialog.h"
#include "skin/UXStaticText.h"

class CWaitDlg : public UXStyle::CUXDialog {
 public:
  static constexpr UINT kTemplateId = 1534;
  static constexpr int kTextId = 1535;
  static constexpr int kWidth = 828, kHeight = 105;
  static constexpr int kTextHeight = 22;
  static constexpr int kTextPoints = 15;

  // The text is the page's; it stays alive while the box is up.
  CWaitDlg(CWnd* parent, const std::u16string* text);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  // Nothing closes the box but the page's OnOK: not Alt+F4, whose close
  // command the layer sends rather than posts, nor WM_CLOSE.
  void OnCancel() override {}

  // Where the box goes over a parent of the window rectangle `parent`
  // (empty: centred over its owner by the caller).
  static POINT PlaceOver(const RECT& parent);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_text;
  const std::u16string* m_pText = nullptr;
};
