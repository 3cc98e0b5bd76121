#include "pages/install/WizardPage.h"

#include "pal/sync.h"
#include "app/PellacoreApp.h"
#include "client/EngineGate.h"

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
  if (bar.m_hWnd) {
    int lower = 0, upper = 0;
    bar.GetRange(lower, upper);
    bar.SetPos(upper - 1);
    bar.StepIt();
    bar.UpdateWindow();
  }
  ::Sleep(1000);
}

void StopWorkerAndTerminateEngine(CPageWorker& worker, DWORD milliseconds) {
  if (!worker.Finish(true, milliseconds)) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (app && app->m_pEngineGate) app->m_pEngineGate->Terminate();
}

void PlaceControl(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

void AttachPageText(CWnd* page, UXStyle::CUXStaticText& text, int id, const std::u16string& value, int points,
                    BOOL bold) {
  if (!text.m_hWnd) text.SubclassDlgItem(id, page);
  text.SetText(value, FALSE);
  text.SetFontSize(points, FALSE);
  text.SetBold(bold, FALSE);
}

void AttachPageButton(CWnd* page, UXStyle::CUXButton& button, int id, const std::u16string& text, bool isDefault) {
  constexpr int kButtonPoints = 14, kDefaultButton = 3, kPlainButton = 1;
  if (!button.m_hWnd) button.SubclassDlgItem(id, page);
  button.SetWindowText(text.c_str());
  button.SetFont(kButtonPoints, FALSE);
  button.SetButtonType(isDefault ? kDefaultButton : kPlainButton);
}

