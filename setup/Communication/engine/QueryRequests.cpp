// The Is questions of the installer: what the chosen printer offers (wireless
// option, WPS button, wireless icon), what the family lets the installer
// check, whether a restart is due, and whether older drivers are installed.
#include "engine/CommunicationIml.h"
#include "install/Update.h"
#include "pjl/USBConnect.h"
#include "pjl/WirelessSettings.h"

namespace {

constexpr char16_t kIsName[] = u"CCommunicationIml::Is";
// The connect test mode "MUSBWL" of the device support data.
constexpr DWORD kConnectTestMusbwl = 1;

}  // namespace

std::u16string CCommunicationIml::MakerAndModel(const std::u16string& model) const {
  const std::u16string text = m_settings->manufacturer + u" " + model;
  const char16_t* blanks = u" \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

BOOL CCommunicationIml::IsConfiguredModel(const std::u16string& model) const {
  for (const std::u16string& name : m_settings->modelNames) {
    if (engine::EqualsNoCase(MakerAndModel(name), model)) return TRUE;
  }
  return FALSE;
}

BOOL CCommunicationIml::IsWlanOption(const QueryRequest&) {
  // Without a chosen printer the question is the WPS button's, for no model.
  if (!m_currentTarget) return IsWpsPbcButton(QueryRequest{});
  if (!m_connection.supportInfo->checkWlStick) return TRUE;
  if (m_connectionKind == kConnectionNetwork) {
    const std::u16string& address =
        m_currentTarget->ipv4Address.empty() ? m_currentTarget->ipv6Address : m_currentTarget->ipv4Address;
    if (address.empty()) return FALSE;
    return CheckWlanOptionNet(address);
  }
  CUSBConnect usb;
  return CheckWlanOptionUsb(&usb, m_currentTarget->devicePath.c_str());
}

BOOL CCommunicationIml::IsWpsPbcButton(const QueryRequest& query) {
  return IsConfiguredModel(query.model) ? m_connection.supportInfo->checkWpsPbc : FALSE;
}

BOOL CCommunicationIml::IsWlanIconOnPanel(const QueryRequest& query) {
  return IsConfiguredModel(query.model) ? m_connection.supportInfo->checkWlanIcon : FALSE;
}

BOOL CCommunicationIml::IsWlanCheckFunction(const QueryRequest&) {
  if (m_connectionKind != kConnectionUsbWifiSetup) return FALSE;
  return (m_connection.supportInfo->connectTestModes & kConnectTestMusbwl) != 0;
}

BOOL CCommunicationIml::IsRebootOs(const QueryRequest&) {
  return m_restartFlag != 0;
}

BOOL CCommunicationIml::IsOlderPrinterDriver(const QueryRequest& query) {
  return m_update->ExistOlderPrinter(m_driverIni.path, query.model);
}

BOOL CCommunicationIml::IsOlderScannerDriver(const QueryRequest&) {
  return m_update->ExistOlderScanner(m_driverIni.path);
}

BOOL CCommunicationIml::AnswerNo(const QueryRequest&) {
  OperationLog(kIsName).Line(u"%s end", kIsName);
  return FALSE;
}
