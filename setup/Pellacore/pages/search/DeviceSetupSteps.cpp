#include "pages/search/DeviceSetupSteps.h"

#include <string>

#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/TemplateDlg.h"
#include "skin/UXMessageBox.h"

namespace {

INT EnumUsb(CPellacoreApp& app) {
  return app.m_pEngineGate->EnumTarget(TitleOnlyRequest(u"USB Connection").c_str());
}

}  // namespace

void ShowOkBox(CTemplateDlg& page, const char16_t* key, UINT id) {
  page.ShowOverlay(TRUE);
  MessageBoxLabels labels = LocalizedMessageBoxLabels(page.m_wLangID);
  labels.ok = GetLocalizedString(page.m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
  UXStyle::ShowUXMessageBox(u"", GetLocalizedString(page.m_wLangID, key, id), labels, 0, &page, 0, 18, 14, 60, 0);
  page.ShowOverlay(FALSE);
}

void ShowNoWirelessAdapterBox(CTemplateDlg& page, AdapterBoxHeading heading) {
  const bool error = heading == AdapterBoxHeading::Error;
  page.ShowOverlay(TRUE);
  ShowLocalizedMessageBox(page.m_wLangID, page.m_hWnd, u"MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT",
                          MSG_ERR_NOT_CONNECT_WLMODULE_CONTENT,
                          error ? u"IDS_ERR_TITLE" : u"MSG_ERR_NOT_CONNECT_WLMODULE",
                          error ? IDS_ERR_TITLE : MSG_ERR_NOT_CONNECT_WLMODULE, 0, 0, 40);
  page.ShowOverlay(FALSE);
}

const ModelSettings* CurrentSetupModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

void SelectFirstUsbTarget(CPellacoreApp& app, bool copyToCurrent) {
  CEngineGate& gate = *app.m_pEngineGate;
  DeviceRecord record{};
  const std::u16string reply = AskForReply(
      [&](WCHAR* buffer, DWORD size, DWORD* needed) { return gate.GetFirstTarget(buffer, size, needed); });
  if (!reply.empty() && ReadDeviceRecord(reply.c_str(), record)) app.m_vecDevices.push_back(record);
  else record = DeviceRecord{};
  std::u16string target;
  if (BuildTargetInfoXml(record, target)) gate.SetTarget(target.c_str(), nullptr, 0, nullptr);
  if (copyToCurrent) app.m_curDevice = record;
}

void LoadEngineList(CEngineGate& gate, const char16_t* title, ListReader reader, EngineList& list) {
  if (list.loaded) return;
  const std::u16string request = TitleOnlyRequest(title);
  const std::u16string reply = AskForReply(
      [&](WCHAR* buffer, DWORD size, DWORD* needed) { return gate.Get(request.c_str(), buffer, size, needed); });
  std::vector<LONG> values;
  if (reply.empty() || !reader(reply.c_str(), values)) return;
  list.values = std::move(values);
  list.loaded = true;
}

void LoadIpLists(CPellacoreApp& app) {
  LoadEngineList(*app.m_pEngineGate, u"IP Mode List", &ReadIpModeList, app.m_ipModeList);
  LoadEngineList(*app.m_pEngineGate, u"IPv4 Mode List", &ReadIpv4ModeList, app.m_ipv4ModeList);
}

void LoadFaxLists(CPellacoreApp& app) {
  LoadEngineList(*app.m_pEngineGate, u"Fax Country List", &ReadFaxCountryList, app.m_faxCountryList);
  LoadEngineList(*app.m_pEngineGate, u"Fax Line Type List", &ReadFaxLineTypeList, app.m_faxLineTypeList);
  LoadEngineList(*app.m_pEngineGate, u"Fax Tone Pulse List", &ReadFaxTonePulseList, app.m_faxTonePulseList);
}

void LoadWirelessProtocolList(CPellacoreApp& app) {
  LoadEngineList(*app.m_pEngineGate, u"Wireless Protocol List", &ReadWirelessProtocolList,
                 app.m_wirelessProtocolList);
}

void ReadCurrentFaxSettings(CTemplateDlg& page, CPellacoreApp& app) {
  CEngineGate& gate = *app.m_pEngineGate;
  const std::u16string request = TitleOnlyRequest(u"Current Fax Settings");
  DWORD needed = 0;
  if (gate.Get(request.c_str(), nullptr, 0, &needed) || needed == 0) return;
  std::u16string buffer((needed + 1) / 2 + 1, u'\0');
  if (!gate.Get(request.c_str(), buffer.data(), needed, &needed)) {
    ShowOkBox(page, u"MSG_ERR_NOT_GET", MSG_ERR_NOT_GET);
    return;
  }
  // An answer that cannot be read leaves the record empty, never the
  // settings of the printer set up before.
  if (!ReadFaxSettings(buffer.c_str(), app.m_faxSettings)) {
    app.m_faxSettings = FaxSettings{};
    ShowOkBox(page, u"MSG_ERR_NOT_GET", MSG_ERR_NOT_GET);
  }
}

bool CheckWirelessAdapter(CTemplateDlg& page, CPellacoreApp& app) {
  QuerySettings query{};
  query.m_dwQueryKind = 1;
  std::u16string request;
  if (BuildQueryRequest(query, request) && app.m_pEngineGate->Is(request.c_str())) return true;
  ShowNoWirelessAdapterBox(page, AdapterBoxHeading::NoAdapter);
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(0);
  return false;
}

void ShowNoConnectionBox(CTemplateDlg& page) {
  ShowOkBox(page, u"MSG_ERR_NO_CONNECTION_TYPE", MSG_ERR_NO_CONNECTION_TYPE);
}

LONG StartIpSetup(CTemplateDlg& page, CPellacoreApp& app) {
  app.m_vecDevices.clear();
  app.m_flow = 10;
  const ModelSettings* model = CurrentSetupModel();
  const bool usb = model && model->m_bConnectionUsb, net = model && model->m_bConnectionNet;
  if (usb && net) return 15;
  if (usb) {
    app.m_nConfigType = 2;
    if (EnumUsb(app) < 1) return 12;
    SelectFirstUsbTarget(app, false);
    LoadIpLists(app);
    return 28;
  }
  if (net) {
    app.m_nConfigType = 5;
    return 19;
  }
  ShowNoConnectionBox(page);
  return kStayOnPage;
}

LONG StartWirelessSetup(CTemplateDlg& page, CPellacoreApp& app) {
  app.m_vecDevices.clear();
  app.m_flow = 12;
  const std::u16string request = TitleOnlyRequest(u"Available Wireless Profile");
  const std::u16string reply = AskForReply([&](WCHAR* buffer, DWORD size, DWORD* needed) {
    return app.m_pEngineGate->Get(request.c_str(), buffer, size, needed);
  });
  std::vector<std::u16string> profiles;
  if (!reply.empty() && ReadInfoList(reply.c_str(), profiles) && !profiles.empty()) {
    CopyToField(app.m_szWirelessProfile, profiles.front());
    return 5;
  }
  const ModelSettings* model = CurrentSetupModel();
  const bool usb = model && model->m_bConnectionUsb, net = model && model->m_bConnectionNet;
  if (usb && net) return 15;
  if (usb) {
    app.m_nConfigType = 3;
    if (EnumUsb(app) < 1) return 12;
    SelectFirstUsbTarget(app, true);
    return CheckWirelessAdapter(page, app) ? 24 : kStayOnPage;
  }
  if (net) {
    app.m_nConfigType = 6;
    return 19;
  }
  ShowNoConnectionBox(page);
  return kStayOnPage;
}
