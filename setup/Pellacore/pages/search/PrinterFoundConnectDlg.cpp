/*
 * Hands the wireless profile to the first known device on a worker thread and picks the next page
 * by the outcome. ConnectPrinter selects the device, sends the profile, waits out the printer's
 * restart and sends a last request; it reports only by posting kConnectResult, which
 * OnConnectResult handles on the page's thread. The progress bar runs on a timer and shows time
 * passed, not the worker's steps. The exit confirmation holds both the bar and the worker, and
 * then either lets them go on or ends the process.
 */
#include "pages/search/PrinterFoundConnectDlg.h"

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineRequest.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "log/InstallerLog.h"
#include "pal/process.h"
#include "pal/sync.h"
#include "skin/UXMessageBox.h"

namespace {

constexpr int kTitlePoints = 23;
constexpr UINT kTimerPeriod = 200;

const ModelSettings* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// The format must take exactly one long, as %ld does. Without an app object or a log path nothing
// is written.
void LogLine(const WCHAR* format, long value) {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app || app->m_strLogPath.empty()) return;
  CInstallerLogStream stream(app->m_strLogPath);
  WriteLogLine(stream, TRUE, format, value);
}

}  // namespace

// A negative value means no setting and gives the default; 0 gives no wait, and 45 gives 45000.
DWORD RestartWaitMilliseconds(LONG seconds) {
  if (seconds < 0) return CPrinterFoundConnectDlg::kDefaultRestartWaitMs;
  // Longer than a day is no printer's restart; the bound keeps the product
  // inside a DWORD.
  constexpr LONG kLongest = 24 * 60 * 60;
  // The bound is applied before the multiplication: 90000 seconds become 86400, or 86,400,000
  // milliseconds, while an unbounded 5,000,000 seconds would exceed what a DWORD holds.
  return static_cast<DWORD>(seconds > kLongest ? kLongest : seconds) * 1000u;
}

BEGIN_MESSAGE_MAP(CPrinterFoundConnectDlg, CWizardPage)
ON_WM_TIMER()
ON_WM_MOVE()
ON_MESSAGE(CPrinterFoundConnectDlg::kConnectResult, OnConnectResult)
ON_BN_CLICKED(CPrinterFoundConnectDlg::kCancelId, OnQuit)
END_MESSAGE_MAP()

CPrinterFoundConnectDlg::CPrinterFoundConnectDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

CPrinterFoundConnectDlg::~CPrinterFoundConnectDlg() {
  // Nobody reads the result of a page that has gone: the worker leaves its
  // wait rather than hold the page loop.
  m_worker.Finish(true);
}

BOOL CPrinterFoundConnectDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // While the page is up the user leaves only through the quit confirmation.
  if (CWnd* minimize = GetMinimizeButton()) minimize->ShowWindow(SW_HIDE);
  if (CWnd* close = GetCloseButton()) close->ShowWindow(SW_HIDE);
  InitControlTexts();
  LayoutControls();
  ResetProgress();
  // A timer set again with the same id replaces the first, so this period takes over from the 100
  // milliseconds set in InitControlTexts.
  SetTimer(kProgressTimer, kTimerPeriod, nullptr);
  // Started once the bar and the timer are ready. The result is posted, so it is handled only
  // after this method has returned.
  m_worker.Start(m_hWnd, &ConnectPrinter, this);
  UpdateData(FALSE);
  // Set last, so that moves during the setup do not drag the parent window along in OnMove.
  m_bMoved = TRUE;
  return TRUE;
}

void CPrinterFoundConnectDlg::ResetProgress() {
  // Set even when there is no bar. The upper bound is 20 steps a second, so the fallback of 120
  // gives 2400; a short has room for up to 1638 seconds, or 32760 steps.
  m_nSearchSeconds = gINIFile ? static_cast<int>(gINIFile->m_nSearchTimeOut) : 120;
  if (!m_progress.m_hWnd) return;
  // The bar's upper bound is a 16-bit value.
  m_progress.SetRange(0, static_cast<short>(20 * m_nSearchSeconds));
  m_progress.SetStep(1);
  m_progress.SetPos(0);
}

// The controls are attached here and not in a data exchange, so each must be subclassed before its
// text, font or range is set.
void CPrinterFoundConnectDlg::InitControlTexts() {
  m_progress.SubclassDlgItem(kProgressId, this);
  ResetProgress();
  m_cancel.SubclassDlgItem(kCancelId, this);
  m_cancel.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_CANCEL", IDS_BTN_CANCEL).c_str());
  m_cancel.ShowWindow(SW_HIDE);
  m_title.SubclassDlgItem(kTitleId, this);
  m_title.SetText(GetLocalizedString(m_wLangID, u"IDS_STATIC_CONNECT_TITLE", IDS_STATIC_CONNECT_TITLE), FALSE);
  SetTimer(kProgressTimer, 100, nullptr);
  m_title.SetFontSize(kTitlePoints, FALSE);
}

void CPrinterFoundConnectDlg::LayoutControls() {
  if (m_title.m_hWnd) m_title.MoveWindow(119, 156, 800, 34, FALSE);
  if (m_progress.m_hWnd) m_progress.MoveWindow(120, 240, 680, 20, FALSE);
}

void CPrinterFoundConnectDlg::OnTimer(UINT_PTR id) {
  if (id != kProgressTimer || m_bSuspended || !m_progress.m_hWnd) return;
  // Stops one step short of the end, at 2399 of 2400 for 120 seconds, so the bar looks full only
  // when OnConnectResult fills it.
  if (m_progress.GetPos() < 20 * m_nSearchSeconds - 1) m_progress.StepIt();
}

// Carries the parent window along to the page's new position, keeping the size of its client area.
void CPrinterFoundConnectDlg::OnMove(int x, int y) {
  Default();
  if (!m_bMoved) return;
  CWnd* parent = GetParent();
  if (!parent || !parent->m_hWnd) return;
  CRect client;
  parent->GetClientRect(&client);
  parent->MoveWindow(x, y, client.Width(), client.Height(), TRUE);
}

void CPrinterFoundConnectDlg::OnQuit() {
  ConfirmExit();
}

void CPrinterFoundConnectDlg::JoinWorker() {
  m_worker.Finish(false);
}

// Joins the worker, whose last act was to post this message, and then chooses the page: 34 or 15
// in flow 12, 5 or 8 in the others. Flow 12 gets no message on failure, and only the other flows
// ask for the device to be found again.
LRESULT CPrinterFoundConnectDlg::OnConnectResult(WPARAM, LPARAM result) {
  JoinWorker();
  FillWaitBar(m_progress);
  KillTimer(kProgressTimer);
  CPellacoreApp* app = GetPellacoreApp();
  const bool toolFlow = app && app->m_flow == 12;
  if (result == kConnected) {
    if (!toolFlow && app) app->m_bRefindDevice = 1;
    m_nNextPage = toolFlow ? 34 : 5;
  } else {
    if (!toolFlow) {
      ShowOverlay(TRUE);
      MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
      labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
      UXStyle::ShowUXMessageBox(
          u"", GetLocalizedString(m_wLangID, u"MSG_CAN_NOT_CONNECT_TO_PRINTER", MSG_CAN_NOT_CONNECT_TO_PRINTER), labels,
          0, this, 0, 18, 14, 40, 0);
      ShowOverlay(FALSE);
    }
    m_nNextPage = toolFlow ? 15 : 8;
  }
  CTemplateDlg::OnOK();
  return 0;
}

// Stops the bar and the worker while the question is up; OnExitConfirmResult is its counterpart
// and has to undo both when the user stays.
void CPrinterFoundConnectDlg::OnBeforeExitConfirm() {
  m_bSuspended = TRUE;
  m_worker.Pause();
}

void CPrinterFoundConnectDlg::OnExitConfirmResult(int result) {
  m_bSuspended = FALSE;
  if (result == IDOK) {
    m_worker.Resume();
  } else if (result == IDCANCEL) {
    // The timer goes first, then QuitNow ends the process, so the base class gets no say in this
    // case.
    KillTimer(kProgressTimer);
    QuitNow();
    return;
  }
  CWizardPage::OnExitConfirmResult(result);
}

void CPrinterFoundConnectDlg::StopWorkerAndTerminate(DWORD milliseconds) {
  StopWorkerAndTerminateEngine(m_worker, milliseconds);
}

void CPrinterFoundConnectDlg::QuitNow() {
  StopWorkerAndTerminate(kQuitWaitMilliseconds);
  ::ExitProcess(0);
}

// Runs on the worker thread and touches no control of the page. Each failed step posts
// kNotConnected and ends the run; when Checkpoint or Wait returns false it ends without posting,
// as the page is no longer waiting for a result.
void CPrinterFoundConnectDlg::ConnectPrinter(CWorkerLink& link, void*) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate || app->m_vecDevices.empty()) {
    link.Post(kConnectResult, 0, kNotConnected);
    return;
  }
  CEngineGate& gate = *app->m_pEngineGate;
  app->m_curDevice = app->m_vecDevices.front();
  // The profile goes only to the device this page selected: without the
  // selection the engine would hand it to whatever target it still holds.
  std::u16string target;
  if (!BuildTargetInfoXml(app->m_curDevice, target) || !gate.SetTarget(target.c_str(), nullptr, 0, nullptr)) {
    link.Post(kConnectResult, 0, kNotConnected);
    return;
  }
  if (!link.Checkpoint()) return;
  std::u16string profile;
  if (!BuildSetWirelessProfileRequest(app->m_szWirelessProfile, profile) || !gate.Set(profile.c_str())) {
    link.Post(kConnectResult, 0, kNotConnected);
    return;
  }
  const ModelSettings* model = FirstModel();
  // A missing model is treated like a missing setting: -1 leads to the log line and the default
  // wait.
  const LONG seconds = model ? model->m_nWaitingPrinterRestartTime : -1;
  if (seconds < 0)
    LogLine(u"WAITING_PRINTER_RESTART_TIME is %ld: the printer is given the default of 30 seconds", seconds);
  // Waiting through the link, rather than with a plain sleep, lets the page break off the wait
  // when it closes.
  if (!link.Wait(RestartWaitMilliseconds(seconds))) return;
  const std::u16string send = TitleOnlyRequest(u"Send Settings");
  // An accepted profile is not yet success: the result is kConnected only if the engine also
  // carries out this request after the restart.
  const BOOL sent = gate.Action(send.c_str());
  link.Post(kConnectResult, 0, sent ? kConnected : kNotConnected);
}
