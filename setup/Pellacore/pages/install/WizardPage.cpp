#include "pages/install/WizardPage.h"

#include "pal/sync.h"

BEGIN_MESSAGE_MAP(CWizardPage, CTemplateDlg)
ON_BN_CLICKED(CWizardPage::kMinimizeCommand, OnPageMinimize)
ON_WM_SYSCOMMAND()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CWizardPage::CWizardPage(UINT templateId, RememberedControl remembered)
    : CTemplateDlg(templateId), m_remembered(remembered) {
  // The borderless page is dragged by any free spot of its body.
  SetDragAnywhere(1);
}

int CWizardPage::RememberedControlId() const {
  return m_remembered == RememberedControl::Base ? m_nFocusCtrlId : m_nOwnFocusCtrlId;
}

BOOL CWizardPage::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_LBUTTONDOWN && m_remembered == RememberedControl::OwnOnClick) {
    if (HWND focus = ::GetFocus()) m_nOwnFocusCtrlId = ::GetDlgCtrlID(focus);
  }
  return CTemplateDlg::PreTranslateMessage(pMsg);
}

void CWizardPage::OnPageMinimize() {
  m_bMinimized = TRUE;
  HWND active = ::GetActiveWindow();
  if (!active) return;
  ::ShowWindow(active, SW_MINIMIZE);
  ::SetWindowPos(active, nullptr, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), 10, 10,
                 SWP_SHOWWINDOW);
}

void CWizardPage::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == SC_MINIMIZE) m_bMinimized = TRUE;
  CTemplateDlg::OnSysCommand(id, lParam);
}

void CWizardPage::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  UXStyle::CUXDialog::OnActivate(state, other, minimized);
  if (minimized || !m_bMinimized) return;
  CWnd* control = GetDlgItem(RememberedControlId());
  if (!control || !control->m_hWnd) return;
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
  m_bMinimized = FALSE;
}

void StartWaitBar(CWnd& page, CProgressCtrl& bar, int seconds, UINT_PTR timer) {
  bar.SetRange(0, static_cast<short>(20 * seconds));
  bar.SetStep(1);
  bar.SetPos(0);
  page.SetTimer(timer, 200, nullptr);
}

void StepWaitBar(CProgressCtrl& bar, int seconds) {
  if (bar.m_hWnd && bar.GetPos() < static_cast<short>(20 * seconds)) bar.StepIt();
}

void FillWaitBar(CProgressCtrl& bar) {
  int lower = 0, upper = 0;
  bar.GetRange(lower, upper);
  bar.SetPos(upper - 1);
  bar.StepIt();
  bar.UpdateWindow();
  ::Sleep(1000);
}

BOOL IsUserAdministrator() {
  return IsUserAdmin();
}
