// The Set requests: most store what the user entered in the current target
// and mark it for the next "Send Settings"; the connection test's end, and
// the installation language, take effect at once. No request or key is
// logged here: the wireless requests carry the network's secrets.
#include "engine/CommunicationIml.h"
#include "engine/ParamDeserializer.h"
#include "pjl/SettingsJob.h"
#include "wcn/WcnProfile.h"

BOOL CCommunicationIml::SetIpAddressSettings(const WCHAR* pData) {
  IpAddressSettings request{};
  if (!CParamDeserializer::XMLSetIPAddressSettings(pData, request)) return FALSE;
  // A block is marked for sending only once it is stored: a refused one
  // must not send what an earlier request left in the target.
  if (!StoreIPAddressSettings(request)) return FALSE;
  m_connection.flags |= kPendingIp;
  return TRUE;
}

BOOL CCommunicationIml::SetWirelessNetworkSettings(const WCHAR* pData) {
  WirelessSetupSettings request{};
  if (!CParamDeserializer::XMLSetWirelessNetworkSettings(pData, request)) return FALSE;
  const BOOL wireless = StoreWirelessSettings(request);
  const BOOL ip = StoreIPAddressSettings(request.ip);
  // The wireless block carries the IP part with it, so both must be stored.
  if (!wireless || !ip) return FALSE;
  m_connection.flags |= kPendingWireless;
  return TRUE;
}

BOOL CCommunicationIml::SetWirelessNetworkProfile(const WCHAR*) {
  // The PC's profile, key in clear, goes only to the printer the user chose:
  // the device the last WPS search found must carry the current target's MAC.
  const std::u16string mac = m_currentTarget ? m_currentTarget->macAddress : std::u16string();
  return ConfigureWcnDevice(mac) == 0;
}

BOOL CCommunicationIml::StartWirelessConnectionTest(const WCHAR* pData) {
  WirelessNetworkSettings request{};
  if (!CParamDeserializer::XMLStartWirelessConnectionTest(pData, request)) return FALSE;
  return StoreWirelessSetupSettings(request);
}

BOOL CCommunicationIml::QuitWirelessConnectionTest(const WCHAR*) { return ResetPreWLParamsStatus(); }

BOOL CCommunicationIml::SetFaxSettings(const WCHAR* pData) {
  FaxSettingsRequest request{};
  if (!CParamDeserializer::XMLSetFaxSettings(pData, request)) return FALSE;
  if (!StoreFaxSettings(request.fax)) return FALSE;
  m_connection.flags |= kPendingFax;
  return TRUE;
}

BOOL CCommunicationIml::SetPanelLanguage(const WCHAR* pData) {
  LanguageRequest request{};
  if (!CParamDeserializer::XMLSetPanelLanguage(pData, request) || !m_currentTarget) return FALSE;
  m_currentTarget->panelLanguage = request.lang;
  return TRUE;
}

BOOL CCommunicationIml::SetInstallationLanguage(const WCHAR* pData) {
  LanguageRequest request{};
  if (!CParamDeserializer::XMLInstallationLanguage(pData, request)) return FALSE;
  m_installLanguage = request.lang;
  // A language without a driver INI of its own keeps what the search for
  // one settles on; the request is answered TRUE all the same.
  GetDrvINIFile();
  m_printer->LoadModelData(m_driverIni.path, m_settings->manufacturer);
  m_installLanguageSet = 1;
  return TRUE;
}
