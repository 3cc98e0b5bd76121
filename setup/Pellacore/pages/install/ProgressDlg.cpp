/*
 * Starts the install worker once the page's controls are ready and closes the page when the worker
 * reports back. The worker never touches the controls: it posts messages over its CWorkerLink, and
 * the page's handlers act on them. Meanwhile a timer steps the bar by the time-out of the setup
 * INI, not by the worker's real progress.
 */
#include "pages/install/ProgressDlg.h"

#include "app/PellacoreApp.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/install/InstallWorker.h"
#include "pal/com.h"

namespace {

constexpr int kTitlePoints = 23;
constexpr UINT_PTR kOtherTimers[] = {102, 103};

// The worker's one message besides its result: the refused manual port.
void PostNotSupported(void* link) {
  static_cast<CWorkerLink*>(link)->Post(CProgressDlg::kPrinterNotSupported, 0, 0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CWizardPage)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(CProgressDlg::kInstallResult, OnInstallResult)
ON_MESSAGE(CProgressDlg::kPrinterNotSupported, OnPrinterNotSupported)
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

CProgressDlg::~CProgressDlg() {
  // The worker runs to its end: the installation is not cut off halfway.
  m_worker.Finish(false);
  // CoUninitialize must pair with a successful CoInitializeEx. m_hrCom starts as E_FAIL, so a page
  // that was never initialised, or whose call was refused, leaves COM alone.
  if (SUCCEEDED(m_hrCom)) CoUninitialize();
}

BOOL CProgressDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_hrCom = CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE);
  for (CWnd* button : {GetMinimizeButton(), GetCloseButton()})
    if (button && button->m_hWnd) button->ShowWindow(SW_HIDE);
  m_nTimeOut = gINIFile ? static_cast<int>(gINIFile->m_nSearchTimeOut) : 120;
  // Subclassed ahead of InitControlTexts, which sets the bar's text only if the bar already has a
  // window.
  m_progress.SubclassDlgItem(kProgressId, this);
  StartWaitBar(*this, m_progress, m_nTimeOut, kProgressTimer);
  InitControlTexts();
  LayoutControls();
  SetForegroundWindow();
  // Started last, because the worker may post to m_hWnd from here on and its handlers use the
  // controls set up above.
  m_worker.Start(m_hWnd, &InstallSoftwareThreadProc, this);
  return TRUE;
}

BOOL CProgressDlg::PreTranslateMessage(MSG* pMsg) {
  // Neither Enter nor Alt+F4 ends the installation.
  if (pMsg && ((pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) || pMsg->wParam == VK_RETURN)) return TRUE;
  return CWizardPage::PreTranslateMessage(pMsg);
}

void CProgressDlg::InitControlTexts() {
  m_title.SubclassDlgItem(kTitleId, this);
  m_title.SetFontSize(kTitlePoints, FALSE);
  m_title.SetText(GetLocalizedString(m_wLangID, u"IDS_TEXT_INSTALL", IDS_TEXT_INSTALL), FALSE);
  if (m_progress.m_hWnd)
    m_progress.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_PROGRESS_CHECK", IDS_PROGRESS_CHECK).c_str());
}

void CProgressDlg::LayoutControls() {
  // Four pixels taller than the 30 of the layout, so descenders are not cut.
  if (m_title.m_hWnd) m_title.MoveWindow(119, 156, 800, 34, FALSE);
  if (m_progress.m_hWnd) m_progress.MoveWindow(120, 240, 680, 20, FALSE);
}

void CProgressDlg::OnTimer(UINT_PTR id) {
  bool ours = id == kProgressTimer;
  for (UINT_PTR other : kOtherTimers) ours = ours || id == other;
  if (ours) StepWaitBar(m_progress, m_nTimeOut);
}

void CProgressDlg::OnSize(UINT type, int cx, int cy) { CWnd::OnSize(type, cx, cy); }

void CProgressDlg::OnDestroy() {
  if (CWorkerLink* link = m_worker.Link()) link->Detach();
  CWizardPage::OnDestroy();
}

// Only the three known results end the page; another value is dropped and the page keeps waiting.
// m_nNextPage must be set before OnOK closes the dialog.
LRESULT CProgressDlg::OnInstallResult(WPARAM, LPARAM result) {
  LONG next = 0;
  if (result == kInstallFailed)
    next = 52;
  else if (result == kInstallRestart)
    next = 50;
  else if (result == kInstallDone)
    next = 42;
  else
    return 0;
  m_worker.Finish(false);
  FillWaitBar(m_progress);
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  KillTimer(kProgressTimer);
  m_nNextPage = next;
  CTemplateDlg::OnOK();
  return 0;
}

// Only informs the user. The page stays open and m_nNextPage is untouched, since the worker's
// result still decides where to go.
LRESULT CProgressDlg::OnPrinterNotSupported(WPARAM, LPARAM) {
  ShowOverlay(TRUE);
  ShowLocalizedMessageBox(m_wLangID, m_hWnd, u"MSG_ERR_NOT_SUPPORT_PRINTER", MSG_ERR_NOT_SUPPORT_PRINTER,
                          u"IDS_ERR_TITLE", IDS_ERR_TITLE, 0, 0, 40);
  ShowOverlay(FALSE);
  return 0;
}

// Each way out posts a kInstallResult. Enter, Alt+F4 and cancelling do nothing on this page, so a
// return without that message would leave it open.
void CProgressDlg::InstallSoftwareThreadProc(CWorkerLink& link, void*) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) {
    link.Post(kInstallResult, 0, kInstallFailed);
    return;
  }
  // The link is passed twice: for the worker itself, and as the argument that PostNotSupported
  // casts back to CWorkerLink.
  CInstallWorker worker(*app, &link, &PostNotSupported, &link);
  const LPARAM result = worker.Run();
  link.Post(kInstallResult, 0, result);
}
