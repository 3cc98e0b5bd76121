/*
 * Sizes, places and fills the box each time it is shown, and swallows keys and the close command
 * so that the modal loop runs until OnOK.
 */
#include "pages/search/WaitDlg.h"

BEGIN_MESSAGE_MAP(CWaitDlg, UXStyle::CUXDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CWaitDlg::CWaitDlg(CWnd* parent, const std::u16string* text)
    : UXStyle::CUXDialog(kTemplateId, parent), m_pText(text) {
  SetNoBottomLine(TRUE);
}

void CWaitDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTextId, m_text);
}

// The plain dialog start: no caption buttons, no page size.
BOOL CWaitDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

BOOL CWaitDlg::PreTranslateMessage(MSG* pMsg) {
  // Enter and Esc are key-down messages too, so neither reaches the dialog's own OK and Cancel
  // handling.
  if (pMsg->message == WM_KEYDOWN) return TRUE;
  // Windows uses the low four bits of the command itself: 0xF063 & 0xFFF0 still gives SC_CLOSE,
  // 0xF060.
  if (pMsg->message == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_CLOSE) return TRUE;
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

void CWaitDlg::OnOK() {
  EndDialog(IDOK);
}

// A parent from 100 to 1128 across gives 100 + (1028 - 828) / 2 = 200. Over a parent narrower than
// the box the offset is negative, and the box overhangs both sides equally.
POINT CWaitDlg::PlaceOver(const RECT& parent) {
  return POINT{parent.left + (parent.right - parent.left - kWidth) / 2,
               parent.top + (parent.bottom - parent.top - kHeight) / 2};
}

void CWaitDlg::OnShowWindow(BOOL show, UINT status) {
  UXStyle::CUXDialog::OnShowWindow(show, status);
  // The size comes before the position, because CenterWindow centres by the current size.
  SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  CWnd* parent = GetParent();
  if (!parent || !parent->m_hWnd) {
    CenterWindow();
  } else {
    RECT rect{};
    // A minimised page is measured at its normal size and stays minimised.
    if (parent->IsIconic()) {
      parent->ShowWindow(SW_SHOWNORMAL);
      parent->GetWindowRect(&rect);
      parent->ShowWindow(SW_MINIMIZE);
    } else {
      parent->GetWindowRect(&rect);
    }
    if (rect.right == rect.left || rect.bottom == rect.top) {
      CenterWindow();
    } else {
      const POINT at = PlaceOver(rect);
      SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  if (!m_text.m_hWnd) return;
  m_text.SetFontSize(kTextPoints, TRUE);
  SetDlgItemText(kTextId, m_pText ? m_pText->c_str() : u"");
  m_text.SetTextAlign(UXStyle::CUXStaticText::kCenter | UXStyle::CUXStaticText::kVCenter, FALSE);
  m_text.MoveWindow(0, (kHeight - kTextHeight) / 2, kWidth, kTextHeight, TRUE);
}
