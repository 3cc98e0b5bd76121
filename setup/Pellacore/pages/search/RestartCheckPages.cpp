/*
 * Looks for the printer on the network after its restart and shows the outcome. Showing the wait
 * page starts a worker that waits out the restart time, sends one detection request through the
 * app's engine gate and posts the result back to the window. The message handlers run on the
 * page's own thread, join the worker and move on to page 36 or 31. Page 31 only explains the
 * failure and leads Back to page 28.
 */
#include "pages/search/RestartCheckPages.h"

#include "client/EngineGate.h"
#include "client/EngineRequest.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/install/WizardPage.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pal/process.h"
#include "pal/sync.h"

// --------------------------------------------------------------------- 29 --

BEGIN_MESSAGE_MAP(CCheckPrinterSettingDlg, CWaitBarPage)
ON_WM_SHOWWINDOW()
ON_MESSAGE(CCheckPrinterSettingDlg::kDetectDone, OnDetectDone)
ON_MESSAGE(CCheckPrinterSettingDlg::kDetectFailed, OnDetectFailed)
END_MESSAGE_MAP()

CCheckPrinterSettingDlg::CCheckPrinterSettingDlg() : CWaitBarPage(kTemplateId) {}

// A setting of 45 gives 45000 milliseconds; 0 and negative values give 0.
DWORD CCheckPrinterSettingDlg::RestartWaitMilliseconds(LONG seconds) {
  return seconds > 0 ? static_cast<DWORD>(seconds) * 1000 : 0;
}

void CCheckPrinterSettingDlg::DetectDevice(CWorkerLink& link, void* parameter) {
  const DetectContext& context = *static_cast<const DetectContext*>(parameter);
  // A false result means the worker was asked to stop during the wait. It then ends without asking
  // the engine and without posting, so the page gets no late result.
  if (!link.Wait(context.restartWait)) return;
  const std::u16string request = TitleOnlyRequest(u"Detect Device on the network");
  // Blocks this worker thread until the engine answers, while the page's thread keeps the bar
  // moving. The result is posted, so no window is touched from here.
  const BOOL found = context.app->m_pEngineGate->Action(request.c_str());
  if (found)
    link.Post(kDetectDone, 0, 1);
  else
    link.Post(kDetectFailed, 0, 0);
}

BOOL CCheckPrinterSettingDlg::OnInitDialog() {
  CWaitBarPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  ReadTimeOut();
  return TRUE;
}

void CCheckPrinterSettingDlg::InitControlTexts() {
  // The spare text box has no text: out of sight, it does not paint its
  // white face over the title band.
  if (!m_spare.m_hWnd) m_spare.SubclassDlgItem(kSpareTextId, this);
  if (m_spare.m_hWnd) m_spare.ShowWindow(SW_HIDE);
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_CHECK_IP", IDS_STATIC_DLG_TLT_CHECK_IP, kTitlePoints);
  // The window check keeps a second call from subclassing a control that is already attached.
  if (!m_progress.m_hWnd) m_progress.SubclassDlgItem(kProgressId, this);
}

void CCheckPrinterSettingDlg::LayoutControls() {
  Place(m_spare, 118, 67, 200, 80);
  Place(m_title, 119, 156, 800, 34);
  Place(m_progress, 120, 240, 680, 20);
  if (CWnd* status = GetDlgItem(kStatusId)) PlaceControl(*status, 120, 270, 680, 25);
}

void CCheckPrinterSettingDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  // A worker of an earlier visit reports nothing more: it is asked to stop
  // at its next safe point (an engine call under way ends first).
  if (m_worker.Running()) m_worker.Finish(true);
  // Hiding the page only stops the bar; a new worker starts when the page is shown again.
  if (!show) {
    StopBarTimer();
    return;
  }
  CPellacoreApp* app = GetPellacoreApp();
  if (app && app->m_pEngineGate) {
    const ModelSettings* model = CurrentSetupModel();
    // The worker reads m_context through a pointer, so it may be refilled only after the earlier
    // worker has been finished above. Without a current model the wait is 0.
    m_context = DetectContext{app, RestartWaitMilliseconds(model ? model->m_nWaitingPrinterRestartTime : 0)};
    m_worker.Start(m_hWnd, &DetectDevice, &m_context);
  }
  SetDlgItemText(kStatusId,
                 GetLocalizedString(m_wLangID, u"IDS_CHECK_IP_DLG_STATIC_RESTARTING", IDS_CHECK_IP_DLG_STATIC_RESTARTING)
                     .c_str());
  StartBar();
}

LRESULT CCheckPrinterSettingDlg::OnDetectDone(WPARAM, LPARAM) {
  // Posting is the worker's last step, so the join is short. It comes before Leave so that no
  // thread is still using the page's context when the page goes.
  m_worker.Join();
  FillWaitBar(m_progress);
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  // The bar stays full for the half second before the page goes.
  StopBarTimer();
  ::Sleep(500);
  Leave(36);
  return 0;
}

// A failure skips the full bar and the half-second pause and goes straight to page 31.
LRESULT CCheckPrinterSettingDlg::OnDetectFailed(WPARAM, LPARAM) {
  m_worker.Join();
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  StopBarTimer();
  Leave(31);
  return 0;
}

// --------------------------------------------------------------------- 31 --

BEGIN_MESSAGE_MAP(CIncorrectIPDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(CSetupPage::kBackId, OnBack)
END_MESSAGE_MAP()

CIncorrectIPDlg::CIncorrectIPDlg() : CSetupPage(kTemplateId, RememberedControl::Base) {}

BOOL CIncorrectIPDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CIncorrectIPDlg::InitControlTexts() {
  if (!m_spare.m_hWnd) m_spare.SubclassDlgItem(kSpareTextId, this);
  if (m_spare.m_hWnd) m_spare.ShowWindow(SW_HIDE);
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_INCORRECT_IP", IDS_STATIC_DLG_TLT_INCORRECT_IP, kTitlePoints);
  AttachText(m_guide, kGuideId, u"IDS_STATIC_INCORRECT_IP_GUIDE", IDS_STATIC_INCORRECT_IP_GUIDE, kBodyPoints);
  AttachBack(m_back);
  // The template holds a control this page has no use for, so it is hidden and disabled to keep it
  // out of the tab order.
  if (CWnd* unused = GetDlgItem(kUnusedId)) ShowAndEnable(*unused, false);
}

void CIncorrectIPDlg::LayoutControls() {
  Place(m_spare, 118, 67, 200, 80);
  Place(m_title, 119, 156, 800, 34);
  Place(m_guide, 120, 245, 680, 30);
  Place(m_back, 55, 147, 47, 47);
}

void CIncorrectIPDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  // Back gets the focus at each showing, so the keyboard can work it at once.
  if (show) m_back.SetFocus();
}

// Names CTemplateDlg and not the direct base, so a handler in CSetupPage is passed over.
void CIncorrectIPDlg::OnSysCommand(UINT id, LPARAM lParam) { CTemplateDlg::OnSysCommand(id, lParam); }

void CIncorrectIPDlg::OnBack() {
  // Set before Leave, so the flag is already there when page 28 opens.
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bBack = 1;
  Leave(28);
}
