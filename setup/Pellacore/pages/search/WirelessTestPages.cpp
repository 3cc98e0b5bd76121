#include "pages/search/WirelessTestPages.h"

#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/install/WizardPage.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pal/process.h"
#include "pal/sync.h"

namespace {

// The printer's test result: passed only when a result list came back and
// its first value says so.
bool ReadTestResult(CEngineGate& gate) {
  const std::u16string request = TitleOnlyRequest(u"Wireless Connect Test Result");
  const std::u16string reply = AskForReply(
      [&](WCHAR* buffer, DWORD size, DWORD* needed) { return gate.Get(request.c_str(), buffer, size, needed); });
  std::vector<LONG> results;
  if (reply.empty() || !ReadWirelessTestResult(reply.c_str(), results)) return false;
  return CCheckWirelessDlg::TestPassed(results);
}

bool QuitTest(CEngineGate& gate) {
  return gate.Set(TitleOnlyRequest(u"Quit Wireless Network Connection Test").c_str()) != FALSE;
}

}  // namespace

// --------------------------------------------------------------------- 26 --

BEGIN_MESSAGE_MAP(CCheckWirelessDlg, CWaitBarPage)
ON_WM_SHOWWINDOW()
ON_MESSAGE(CCheckWirelessDlg::kTestPassed, OnTestPassed)
ON_MESSAGE(CCheckWirelessDlg::kTestFailed, OnTestFailed)
END_MESSAGE_MAP()

CCheckWirelessDlg::CCheckWirelessDlg() : CWaitBarPage(kTemplateId) {}

bool CCheckWirelessDlg::TestPassed(const std::vector<LONG>& results) { return !results.empty() && results[0] == 0; }

void CCheckWirelessDlg::RunTest(CWorkerLink& link, void* parameter) {
  const TestContext& context = *static_cast<const TestContext*>(parameter);
  CPellacoreApp& app = *context.app;
  CEngineGate& gate = *app.m_pEngineGate;
  std::u16string start;
  if (!BuildStartWirelessTestRequest(context.settings, start) || !gate.Set(start.c_str())) {
    link.Post(kTestFailed, 0, 0);
    return;
  }
  // From here on the printer is in its test: every way out ends it.
  if (!link.Checkpoint()) {
    QuitTest(gate);
    return;
  }
  const bool passed = ReadTestResult(gate);
  const bool quit = QuitTest(gate);
  if (!passed || !quit) {
    link.Post(kTestFailed, 0, 0);
    return;
  }
  if (!link.Checkpoint()) return;
  LoadIpLists(app);
  link.Post(kTestPassed, 0, 1);
}

void CCheckWirelessDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kProgressId, m_progress);
}

BOOL CCheckWirelessDlg::OnInitDialog() {
  CWaitBarPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  ReadTimeOut();
  return TRUE;
}

void CCheckWirelessDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_CONNECT_WL", IDS_STATIC_DLG_TLT_CONNECT_WL, kTitlePoints, true);
  if (CWnd* spare = GetDlgItem(kSpareId)) spare->ShowWindow(SW_HIDE);
}

void CCheckWirelessDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_progress, 120, 240, 680, 20);
}

void CCheckWirelessDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) {
    StopBarTimer();
    return;
  }
  CPellacoreApp* app = GetPellacoreApp();
  if (!m_worker.Running() && app && app->m_pEngineGate) {
    m_context = TestContext{app, app->m_wirelessNetworkSettings};
    m_worker.Start(m_hWnd, &RunTest, &m_context);
  }
  StartBar();
}

LRESULT CCheckWirelessDlg::OnTestPassed(WPARAM, LPARAM) {
  m_worker.Join();
  FillWaitBar(m_progress);
  StopBarTimer();
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  ::Sleep(500);
  Leave(28);
  return 0;
}

LRESULT CCheckWirelessDlg::OnTestFailed(WPARAM, LPARAM) {
  m_worker.Join();
  StopBarTimer();
  Leave(27);
  return 0;
}

// --------------------------------------------------------------------- 27 --

BEGIN_MESSAGE_MAP(CIncorrectWirelessDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CSetupPage::kBackId, OnBack)
ON_MESSAGE(WM_NULL, OnLinkClicked)
END_MESSAGE_MAP()

CIncorrectWirelessDlg::CIncorrectWirelessDlg() : CSetupPage(kTemplateId, RememberedControl::Base) {}

void CIncorrectWirelessDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kBackId, m_back);
  DDX_Control(dx, kAgainButtonId, m_again);
  DDX_Control(dx, kGuideId, m_guide);
  DDX_Control(dx, kLinkLineId, m_linkLine);
}

BOOL CIncorrectWirelessDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CIncorrectWirelessDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_INCORRECT_WL", IDS_STATIC_DLG_TLT_INCORRECT_WL, kTitlePoints, true);
  AttachText(m_guide, kGuideId, u"IDS_STATIC_INCORRECT_GUIDE", IDS_STATIC_INCORRECT_GUIDE, kBodyPoints);
  if (CWnd* unused = GetDlgItem(kUnusedId)) ShowAndEnable(*unused, false);
  ShowAndEnable(m_again, false);
  AttachBack(m_back);

  const std::u16string guide = GetLocalizedString(m_wLangID, u"IDS_STATIC_INCORRECT_GUIDE1", IDS_STATIC_INCORRECT_GUIDE1);
  const std::u16string link = GetLocalizedString(m_wLangID, u"IDS_BTN_AGAIN", IDS_BTN_AGAIN);
  m_linkLine.SetFontSize(kBodyPoints, FALSE);
  const size_t at = link.empty() ? std::u16string::npos : guide.find(link);
  Place(m_linkLine, 120, 425, 600, 40);
  if (at == std::u16string::npos) {
    m_linkLine.SetText(guide, FALSE);
    return;
  }
  m_linkLine.SetText(guide.substr(0, at) + u";" + link + u";" + guide.substr(at + link.size()), FALSE);
  m_linkLine.SplitIntoLinkSegments({2, 1, 1}, {u"Dialog", u"", u""});
}

void CIncorrectWirelessDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_guide, 120, 250, 800, 180);
  Place(m_again, 355, 425, 100, 20);
}

void CIncorrectWirelessDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (show) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_back.m_hWnd), TRUE);
}

BOOL CIncorrectWirelessDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_linkLine.m_hWnd) {
    const HWND focus = ::GetFocus();
    if (focus && (focus == m_linkLine.m_hWnd || ::IsChild(m_linkLine.m_hWnd, focus))) StartAgain();
  }
  return CSetupPage::PreTranslateMessage(pMsg);
}

void CIncorrectWirelessDlg::OnBack() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  app->m_bBack = 1;
  // Outside the wireless tool flow the page ends with the code it has.
  LONG next = m_nNextPage;
  if (app->m_flow == 12) {
    if (app->m_bManualWirelessEntry)
      next = 38;
    else
      next = app->m_selectedAccessPoint.m_dwSecurity != 1 ? 25 : 24;
  }
  Leave(next);
}

LRESULT CIncorrectWirelessDlg::OnLinkClicked(WPARAM id, LPARAM) {
  if (static_cast<int>(id) == kLinkLineId) StartAgain();
  return 0;
}

void CIncorrectWirelessDlg::StartAgain() { Leave(24); }
