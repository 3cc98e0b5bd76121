#include "wcn/WcnProfile.h"

#include <vector>

#include "engine/CommunicationIml.h"
#include "engine/EngineLog.h"
#include "pal/errors.h"
#include "pal/fundisc.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"
#include "pal/wlanapi.h"

WcnContext g_wcn;

namespace {

using OpenHandleFn = decltype(&WlanOpenHandle);
using CloseHandleFn = decltype(&WlanCloseHandle);
using FreeMemoryFn = decltype(&WlanFreeMemory);
using EnumInterfacesFn = decltype(&WlanEnumInterfaces);
using AvailableNetworksFn = decltype(&WlanGetAvailableNetworkList);
using GetProfileFn = decltype(&WlanGetProfile);
using HostedStatusFn = decltype(&WlanHostedNetworkQueryStatus);
using HostedInitFn = decltype(&WlanHostedNetworkInitSettings);

template <typename Fn>
Fn Bound(FARPROC proc) {
  return reinterpret_cast<Fn>(proc);
}

constexpr int kProfileAttempts = 20;
constexpr DWORD kProfileRetryMs = 200;

bool SystemIsWindows7OrLater() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v)) return false;
  return v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion >= 1);
}

void CloseSearchClient() {
  if (g_wcn.wlanClient && g_wlan.closeHandle) Bound<CloseHandleFn>(g_wlan.closeHandle)(g_wcn.wlanClient, nullptr);
  g_wcn.wlanClient = nullptr;
}

std::u16string HexDigitsOnly(const std::u16string& mac) {
  std::u16string out;
  for (char16_t c : mac) {
    if (c == u':' || c == u'-') continue;
    out += (c >= u'a' && c <= u'f') ? static_cast<char16_t>(c - 0x20) : c;
  }
  return out;
}

}  // namespace

void InitWcnContext() {
  CloseSearchClient();
  g_wcn.passwordType = 1;
  g_wcn.interfaceGuid = GUID{};
  g_wcn.pin.clear();
  g_wcn.profileName.clear();
  g_wcn.configurationMode = 1;
  g_wcn.softApSearch = 1;
}

BOOL bChecK_foundSSID() {
  if (!g_wlan.openHandle || !g_wlan.enumInterfaces || !g_wlan.getAvailableNetworkList || !g_wlan.closeHandle ||
      !g_wlan.freeMemory || !g_wlan.getProfile || !g_wlan.setProfile)
    return FALSE;
  OperationLog log(u"bChecK_foundSSID");
  InitWcnContext();
  const bool recent = SystemIsWindows7OrLater();
  bool hosted = false, profile = false;
  auto freeMemory = Bound<FreeMemoryFn>(g_wlan.freeMemory);

  HANDLE client = nullptr;
  DWORD version = 0;
  WLAN_INTERFACE_INFO_LIST* interfaces = nullptr;
  DWORD rc = Bound<OpenHandleFn>(g_wlan.openHandle)(2, nullptr, &version, &client);
  if (rc != ERROR_SUCCESS) {
    log.Line(u"ERROR: WlanOpenHandle failed with error: %lu", static_cast<ULONG>(rc));
    client = nullptr;
  } else {
    DWORD reason = 0;
    if (g_wlan.hostedNetworkInitSettings)
      rc = Bound<HostedInitFn>(g_wlan.hostedNetworkInitSettings)(client, &reason, nullptr);
    if (rc == ERROR_SUCCESS) rc = Bound<EnumInterfacesFn>(g_wlan.enumInterfaces)(client, nullptr, &interfaces);
    if (rc != ERROR_SUCCESS) {
      log.Line(u"ERROR: WlanEnumInterfaces failed with error: %lu", static_cast<ULONG>(rc));
      interfaces = nullptr;
    }
  }
  if (client) {
    WLAN_HOSTED_NETWORK_STATUS* status = nullptr;
    if (!g_wlan.hostedNetworkQueryStatus) {
      log.Line(u"ERROR: F_WlanHostedNetworkQueryStatus: %lu", 0UL);
    } else if ((rc = Bound<HostedStatusFn>(g_wlan.hostedNetworkQueryStatus)(client, &status, nullptr)) !=
               ERROR_SUCCESS) {
      log.Line(u"ERROR: WlanHostedNetworkQueryStatus: %lu", static_cast<ULONG>(rc));
    } else {
      hosted = status && status->HostedNetworkState != wlan_hosted_network_unavailable;
    }
    if (status) freeMemory(status);
    if (!hosted) log.Line(u"wlan_hosted_network_unavailable");
  }
  if (interfaces) {
    const WLAN_INTERFACE_INFO* connected = nullptr;
    for (DWORD i = 0; i < interfaces->dwNumberOfItems; ++i)
      if (interfaces->InterfaceInfo[i].isState == wlan_interface_state_connected)
        connected = &interfaces->InterfaceInfo[i];
    WLAN_AVAILABLE_NETWORK_LIST* networks = nullptr;
    if (connected) {
      rc = Bound<AvailableNetworksFn>(g_wlan.getAvailableNetworkList)(
          client, &connected->InterfaceGuid, WLAN_AVAILABLE_NETWORK_INCLUDE_ALL_MANUAL_HIDDEN_PROFILES, nullptr,
          &networks);
      if (rc != ERROR_SUCCESS) {
        log.Line(u"ERROR: WlanGetAvailableNetworkList failed with error: %lu", static_cast<ULONG>(rc));
        networks = nullptr;
      }
    }
    for (DWORD i = 0; networks && i < networks->dwNumberOfItems; ++i) {
      const WLAN_AVAILABLE_NETWORK& net = networks->Network[i];
      const DWORD both = WLAN_AVAILABLE_NETWORK_HAS_PROFILE | WLAN_AVAILABLE_NETWORK_CONNECTED;
      if ((net.dwFlags & both) != both) continue;
      g_wcn.profileName = net.strProfileName;
      g_wcn.connectedProfile = g_wcn.profileName;
      profile = true;
      break;
    }
    if (networks) freeMemory(networks);
  }
  if (client) Bound<CloseHandleFn>(g_wlan.closeHandle)(client, nullptr);
  if (interfaces) freeMemory(interfaces);
  log.Line(u"bChecK_foundSSID: %d, %d, %d", hosted ? 1 : 0, recent ? 1 : 0, profile ? 1 : 0);
  return hosted && recent && profile;
}

INT ReadProfileForWcn(const char* pin) {
  if (!pin || !*pin) return 1;
  if (!g_wlan.openHandle || !g_wlan.enumInterfaces || !g_wlan.getProfile || !g_wlan.freeMemory) return 1;
  OperationLog log(u"SearchWcnDevice");
  g_wcn.pin = std::string(pin).substr(0, 49);
  CloseSearchClient();
  DWORD version = 0;
  HANDLE client = nullptr;
  DWORD rc = Bound<OpenHandleFn>(g_wlan.openHandle)(2, nullptr, &version, &client);
  if (rc != ERROR_SUCCESS) {
    log.Line(u"ERROR: WlanOpenHandle failed with the following error code [0x%d]", static_cast<INT>(rc));
    return 1;
  }
  g_wcn.wlanClient = client;
  WLAN_INTERFACE_INFO_LIST* interfaces = nullptr;
  rc = Bound<EnumInterfacesFn>(g_wlan.enumInterfaces)(client, nullptr, &interfaces);
  if (rc != ERROR_SUCCESS) {
    log.Line(u"ERROR: WlanEnumInterfaces failed with the following error code [0x%d]", static_cast<INT>(rc));
    return 1;
  }
  auto freeMemory = Bound<FreeMemoryFn>(g_wlan.freeMemory);
  if (interfaces->dwNumberOfItems == 0) {
    freeMemory(interfaces);
    log.Line(u"ERROR: No wireless network adapters on the system");
    return 1;
  }
  g_wcn.interfaceGuid = interfaces->InterfaceInfo[0].InterfaceGuid;
  freeMemory(interfaces);

  // Without a connected network's profile there is nothing to ask for.
  if (g_wcn.profileName.empty()) return 1;
  auto getProfile = Bound<GetProfileFn>(g_wlan.getProfile);
  for (int attempt = 0; attempt < kProfileAttempts; ++attempt) {
    LPWSTR xml = nullptr;
    DWORD flags = WLAN_PROFILE_GET_PLAINTEXT_KEY, access = 0;
    rc = getProfile(client, &g_wcn.interfaceGuid, g_wcn.profileName.c_str(), nullptr, &xml, &flags, &access);
    if (rc == ERROR_SUCCESS) {
      bool groupPolicy = (flags & WLAN_PROFILE_GROUP_POLICY) != 0;
      g_wcn.profileXml = groupPolicy ? u"" : std::u16string(xml);
      freeMemory(xml);
      return groupPolicy ? 1 : 0;
    }
    Sleep(kProfileRetryMs);
  }
  return 1;
}

bool IsWantedWcnModel(const std::u16string& manufacturer, const std::u16string& model, const std::u16string& wanted) {
  if (model.empty()) return false;
  bool prefixed = manufacturer.empty() ||
                  (model.size() >= manufacturer.size() && model.compare(0, manufacturer.size(), manufacturer) == 0);
  std::u16string fullName = prefixed ? model : manufacturer + u" " + model;
  return engine::EqualsNoCase(wanted, model) || engine::EqualsNoCase(wanted, fullName);
}

std::u16string BytesToHexText(const std::vector<BYTE>& bytes) {
  std::u16string out;
  for (size_t i = 0; i < bytes.size() && i < 6; ++i) out += pal::Format(u"%02X", static_cast<unsigned>(bytes[i]));
  return out;
}

bool ExamineWcnDevice(WcnDeviceChoice& choice, DWORD category, const std::u16string& manufacturer,
                      const std::u16string& model, const std::vector<BYTE>& mac, std::optional<DWORD> configState) {
  OperationLog log(u"CWcnFdDiscoveryNotify::OnUpdate");
  constexpr DWORD kPrinterCategory = 3, kConfigured = 2;
  if (category != kPrinterCategory) {
    log.Line(u"INFO: Get Device Type Category is not Printer");
    return false;
  }
  if (model.empty()) {
    log.Line(u"ERROR: The device model name is empty");
    return false;
  }
  if (!IsWantedWcnModel(manufacturer, model, g_wcn.wantedModel)) {
    log.Line(u"INFO: The printer %s is not supported", model.c_str());
    return false;
  }
  std::u16string macText = BytesToHexText(mac);
  log.Line(u"INFO: Mac Address is %s", macText.c_str());
  if (!configState) log.Line(u"ERROR: Failed to Get Device ConfigState Value");
  if (!choice.Offer(configState.value_or(0) == kConfigured)) return false;
  g_wcn.macFound = macText;
  return true;
}

bool IsSameDeviceMac(const std::u16string& found, const std::u16string& target) {
  std::u16string a = HexDigitsOnly(found), b = HexDigitsOnly(target);
  return !a.empty() && a == b;
}

