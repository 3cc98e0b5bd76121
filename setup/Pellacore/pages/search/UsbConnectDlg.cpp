#include "pages/search/UsbConnectDlg.h"

#include <memory>

#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "lang/resource.h"
#include "pages/install/WizardPage.h"
#include "pal/process.h"
#include "pages/search/DeviceSetupSteps.h"

namespace {

constexpr DWORD kPollHalf = 1000;

// The first device on USB selected with its own reply; false when it
// cannot be read (the worker then polls on rather than configure whatever
// the engine selected before).
bool SelectReadableDevice(CPellacoreApp& app, bool intoCurrent, bool intoDevices) {
  CEngineGate& gate = *app.m_pEngineGate;
  const std::u16string reply = AskForReply(
      [&](WCHAR* buffer, DWORD size, DWORD* needed) { return gate.GetFirstTarget(buffer, size, needed); });
  DeviceRecord record{};
  if (reply.empty() || !ReadDeviceRecord(reply.c_str(), record)) return false;
  if (intoCurrent) app.m_curDevice = record;
  if (intoDevices) app.m_vecDevices.push_back(record);
  gate.SetTarget(reply.c_str(), nullptr, 0, nullptr);
  return true;
}

void ReadFaxSettingsQuietly(CPellacoreApp& app) {
  const std::u16string request = TitleOnlyRequest(u"Current Fax Settings");
  const std::u16string reply = AskForReply([&](WCHAR* buffer, DWORD size, DWORD* needed) {
    return app.m_pEngineGate->Get(request.c_str(), buffer, size, needed);
  });
  if (reply.empty()) return;
  app.m_faxSettings = FaxSettings{};
  ReadFaxSettings(reply.c_str(), app.m_faxSettings);
}

}  // namespace

BEGIN_MESSAGE_MAP(CConnectTemplateDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_MESSAGE(CConnectTemplateDlg::kConnectResult, OnConnectResult)
ON_MESSAGE(CConnectTemplateDlg::kNoWlanOption, OnNoWlanOption)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
END_MESSAGE_MAP()

CConnectTemplateDlg::CConnectTemplateDlg(UINT templateId, BOOL waitForUnplug)
    : CSetupPage(templateId, RememberedControl::Base), m_bWaitForUnplug(waitForUnplug) {}

CConnectTemplateDlg::~CConnectTemplateDlg() { StopWorker(); }

LONG CConnectTemplateDlg::NextPageOfResult(LONG flow, LPARAM result) {
  if (flow == 11) return 32;
  if (flow == 12 && result == -1) return 15;
  if (result == 0) return 12;
  if (result == 1) return flow == 12 ? 24 : 28;
  return 18;
}

void CConnectTemplateDlg::UsbIpConnectThreadProc(CWorkerLink& link, void* context) {
  const std::unique_ptr<WaitContext> own(static_cast<WaitContext*>(context));
  own->flow = 10;
  WaitForUsbPrinter(link, *own);
}

void CConnectTemplateDlg::UsbFaxConnectThreadProc(CWorkerLink& link, void* context) {
  const std::unique_ptr<WaitContext> own(static_cast<WaitContext*>(context));
  own->flow = 11;
  WaitForUsbPrinter(link, *own);
}

void CConnectTemplateDlg::UsbWifiConnectThreadProc(CWorkerLink& link, void* context) {
  const std::unique_ptr<WaitContext> own(static_cast<WaitContext*>(context));
  own->flow = 12;
  WaitForUsbPrinter(link, *own);
}

void CConnectTemplateDlg::WaitForUsbPrinter(CWorkerLink& link, const WaitContext& context) {
  CPellacoreApp& app = *context.app;
  CEngineGate& gate = *app.m_pEngineGate;
  const bool wireless = context.flow == 12, fax = context.flow == 11;
  const std::u16string request =
      TitleOnlyRequest(wireless ? u"USB Connection for Wi-Fi Setup" : u"USB Connection");
  app.m_vecDevices.clear();
  for (;;) {
    if (!link.Wait(kPollHalf)) return;
    const INT count = gate.EnumTarget(request.c_str());
    if (!link.Wait(kPollHalf)) return;
    if (fax) {
      if (count < 1) continue;
    } else if (context.waitForUnplug) {
      if (count == 0 || (wireless && count == -1)) {
        link.Post(kConnectResult, 0, count);
        return;
      }
      if (count != 1) continue;
    } else {
      if (count >= 2 || (wireless && count == -1)) {
        link.Post(kConnectResult, 0, count);
        return;
      }
      if (count != 1) continue;
    }
    if (!SelectReadableDevice(app, wireless, !wireless)) continue;
    if (!link.Checkpoint()) return;
    if (wireless) {
      QuerySettings query{};
      query.m_dwQueryKind = 1;
      std::u16string is;
      const bool option = BuildQueryRequest(query, is) && gate.Is(is.c_str());
      link.Post(option ? kConnectResult : kNoWlanOption, 0, option ? 1 : 0);
      return;
    }
    if (fax) {
      LoadFaxLists(app);
      if (!link.Checkpoint()) return;
      ReadFaxSettingsQuietly(app);
    } else {
      LoadIpLists(app);
    }
    link.Post(kConnectResult, 0, 1);
    return;
  }
}

void CConnectTemplateDlg::StartWorker() {
  CPellacoreApp* app = GetPellacoreApp();
  if (m_worker.Running() || !app || !app->m_pEngineGate) return;
  const CPageWorker::Body body = app->m_flow == 10   ? &UsbIpConnectThreadProc
                                : app->m_flow == 11 ? &UsbFaxConnectThreadProc
                                                    : &UsbWifiConnectThreadProc;
  m_nWorkerFlow = app->m_flow;
  auto* context = new WaitContext{app, app->m_flow, m_bWaitForUnplug};
  if (!m_worker.Start(m_hWnd, body, context)) delete context;
}

void CConnectTemplateDlg::StopWorker() {
  if (!m_worker.Running()) return;
  if (!m_worker.Finish(true, kStopWaitMilliseconds)) m_worker.Abandon();
}

void CConnectTemplateDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  StopWorker();
  if (show) StartWorker();
}

void CConnectTemplateDlg::OnBeforeExitConfirm() {
  if (m_worker.Running()) m_worker.Link()->Pause();
}

void CConnectTemplateDlg::OnExitConfirmResult(int result) {
  if (result == 1) {
    if (m_worker.Running()) m_worker.Link()->Resume();
    CTemplateDlg::OnExitConfirmResult(result);
    return;
  }
  if (result == 2) QuitNow();
  CTemplateDlg::OnExitConfirmResult(result);
}

void CConnectTemplateDlg::QuitNow() {
  StopWorkerAndTerminateEngine(m_worker, kQuitWaitMilliseconds);
  ::ExitProcess(0);
}

LRESULT CConnectTemplateDlg::OnConnectResult(WPARAM, LPARAM result) {
  m_worker.Join();
  Leave(NextPageOfResult(m_nWorkerFlow, result));
  return 0;
}

LRESULT CConnectTemplateDlg::OnNoWlanOption(WPARAM, LPARAM) {
  m_worker.Join();
  ShowNoWirelessAdapterBox(*this, AdapterBoxHeading::NoAdapter);
  return 0;
}

void CConnectTemplateDlg::OnBackClicked() {
  const CPellacoreApp* app = GetPellacoreApp();
  const ModelSettings* model = CurrentSetupModel();
  LONG code = 14;
  if (model && model->m_bConnectionUsb && model->m_bConnectionNet) {
    code = 15;
  } else if (model && !model->m_bFeatureFax && (model->m_bFeatureIp != model->m_bFeatureWireless)) {
    code = 8;
  } else if (app && app->m_flow == 11) {
    code = 35;
  }
  StopWorker();
  Leave(code);
}

// --------------------------------------------------------------------- 12 --

CConnectDlg::CConnectDlg() : CConnectTemplateDlg(kTemplateId, FALSE) {}

BOOL CConnectDlg::OnInitDialog() {
  CConnectTemplateDlg::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CConnectDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_CONNECT_USB", IDS_STATIC_DLG_TLT_CONNECT_USB, kTitlePoints);
  AttachText(m_hint, kHintId, u"IDS_STATIC_USB_HINT_TITLE", IDS_STATIC_USB_HINT_TITLE, kBodyPoints);
  AttachBack(m_back);
  const CPellacoreApp* app = GetPellacoreApp();
  const bool setupFlow = app && app->m_flow >= 10 && app->m_flow <= 12;
  ShowAndEnable(m_back, setupFlow);
}

void CConnectDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_hint, 120, 205, 630, 60);
  if (CWnd* picture = GetDlgItem(kPictureId)) picture->MoveWindow(320, 270, 360, 248, FALSE);
  Place(m_back, 55, 147, 47, 47);
}

// --------------------------------------------------------------------- 18 --

CDisconnectDlg::CDisconnectDlg() : CConnectTemplateDlg(kTemplateId, TRUE) {}

BOOL CDisconnectDlg::OnInitDialog() {
  CConnectTemplateDlg::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CDisconnectDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_DISCONNECT_USB", IDS_STATIC_DLG_TLT_DISCONNECT_USB,
             kTitlePoints);
  AttachText(m_hint, kHintId, u"IDS_STATIC_DISCONNECT_USB_HINT", IDS_STATIC_DISCONNECT_USB_HINT, kBodyPoints);
  AttachBack(m_back);
}

void CDisconnectDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_hint, 119, 204, 420, 60);
  if (CWnd* picture = GetDlgItem(kPictureId)) picture->MoveWindow(322, 250, 360, 248, FALSE);
  Place(m_back, 55, 147, 47, 47);
}
