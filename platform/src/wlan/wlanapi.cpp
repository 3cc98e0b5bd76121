// The wireless LAN client over the wireless state of <root>/wlan.ini (see
// pal/wlanapi.h): read afresh at every call, so that a test can change the
// machine's networks between two calls.
#include "pal/wlanapi.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../profile/ini_document.h"
#include "pal/errors.h"
#include "pal/handles.h"
#include "pal/root.h"
#include "pal/services.h"
#include "pal/strings.h"

namespace {

class WlanClient : public pal::HandleObject {};

pal::profile::IniDocument ReadState() {
  std::ifstream in(pal::Root() / "wlan.ini", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return pal::profile::IniDocument::Parse(bytes);
}

std::u16string Value(const pal::profile::IniDocument& state, const std::u16string& section, const char16_t* key) {
  return state.Value(section, key).value_or(u"");
}

bool Is(const std::u16string& value, const char16_t* word) { return lstrcmpiW(value.c_str(), word) == 0; }

bool IsClient(HANDLE handle) { return handle && pal::LookupHandle<WlanClient>(handle) != nullptr; }

struct Interface {
  std::u16string section;
  GUID guid{};
};

// The interfaces in the order the state names them.
std::vector<Interface> Interfaces(const pal::profile::IniDocument& state) {
  std::vector<Interface> list;
  for (const auto& name : state.SectionNames()) {
    if (name.rfind(u"Interface ", 0) != 0) continue;
    Interface item{name, {}};
    CLSIDFromString(Value(state, name, u"Guid").c_str(), &item.guid);
    list.push_back(item);
  }
  return list;
}

const Interface* FindInterface(const std::vector<Interface>& list, const GUID* guid) {
  for (const auto& item : list)
    if (guid && item.guid == *guid) return &item;
  return nullptr;
}

template <typename T>
T* AllocateList(size_t items, size_t itemSize) {
  size_t bytes = offsetof(T, dwIndex) + sizeof(DWORD) + (items ? items : 1) * itemSize;
  return static_cast<T*>(std::calloc(1, bytes + 8));
}

std::u16string EscapeXml(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A key that is not asked for in plain form is handed out protected: as an
// opaque hexadecimal blob that does not show the key.
std::u16string ProtectedKey(const std::u16string& key) {
  std::u16string out = u"01000000D08C9DDF";
  const char16_t* digits = u"0123456789ABCDEF";
  for (char16_t c : key) {
    unsigned v = (static_cast<unsigned>(c) ^ 0xA5u) & 0xFFu;
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

}  // namespace

DWORD WlanOpenHandle(DWORD dwClientVersion, void* pReserved, DWORD* pdwNegotiatedVersion, HANDLE* phClientHandle) {
  if (pReserved || !pdwNegotiatedVersion || !phClientHandle || dwClientVersion < 1 || dwClientVersion > 2)
    return ERROR_INVALID_PARAMETER;
  if (Is(Value(ReadState(), u"Client", u"Open"), u"fail")) return ERROR_SERVICE_NOT_ACTIVE;
  *pdwNegotiatedVersion = dwClientVersion;
  *phClientHandle = pal::RegisterHandle(std::make_shared<WlanClient>());
  return ERROR_SUCCESS;
}

DWORD WlanCloseHandle(HANDLE hClientHandle, void* pReserved) {
  if (pReserved || !IsClient(hClientHandle)) return ERROR_INVALID_PARAMETER;
  pal::UnregisterHandle(hClientHandle);
  return ERROR_SUCCESS;
}

void WlanFreeMemory(void* pMemory) { std::free(pMemory); }

DWORD WlanEnumInterfaces(HANDLE hClientHandle, void* pReserved, WLAN_INTERFACE_INFO_LIST** ppInterfaceList) {
  if (pReserved || !ppInterfaceList || !IsClient(hClientHandle)) return ERROR_INVALID_PARAMETER;
  auto state = ReadState();
  if (Is(Value(state, u"Client", u"Enum"), u"fail")) return ERROR_NOT_ENOUGH_MEMORY;
  auto interfaces = Interfaces(state);
  auto* list = AllocateList<WLAN_INTERFACE_INFO_LIST>(interfaces.size(), sizeof(WLAN_INTERFACE_INFO));
  if (!list) return ERROR_NOT_ENOUGH_MEMORY;
  list->dwNumberOfItems = static_cast<DWORD>(interfaces.size());
  for (size_t i = 0; i < interfaces.size(); ++i) {
    WLAN_INTERFACE_INFO& info = list->InterfaceInfo[i];
    info.InterfaceGuid = interfaces[i].guid;
    std::u16string description = Value(state, interfaces[i].section, u"Description").substr(0, WLAN_MAX_NAME_LENGTH - 1);
    std::memcpy(info.strInterfaceDescription, description.c_str(), (description.size() + 1) * sizeof(WCHAR));
    info.isState = Is(Value(state, interfaces[i].section, u"State"), u"connected") ? wlan_interface_state_connected
                                                                                      : wlan_interface_state_disconnected;
  }
  *ppInterfaceList = list;
  return ERROR_SUCCESS;
}

DWORD WlanGetAvailableNetworkList(HANDLE hClientHandle, const GUID* pInterfaceGuid, DWORD dwFlags, void* pReserved,
                                  WLAN_AVAILABLE_NETWORK_LIST** ppAvailableNetworkList) {
  if (pReserved || !pInterfaceGuid || !ppAvailableNetworkList || !IsClient(hClientHandle) || (dwFlags & ~0x3u))
    return ERROR_INVALID_PARAMETER;
  auto state = ReadState();
  auto interfaces = Interfaces(state);
  const Interface* item = FindInterface(interfaces, pInterfaceGuid);
  if (!item) return ERROR_NOT_FOUND;
  std::u16string listed = Value(state, item->section, u"Networks");
  std::vector<std::u16string> names;
  for (size_t start = 0; !listed.empty() && start <= listed.size();) {
    size_t bar = listed.find(u'|', start);
    std::u16string name = listed.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start);
    if (!name.empty()) names.push_back(name);
    if (bar == std::u16string::npos) break;
    start = bar + 1;
  }
  bool connected = Is(Value(state, item->section, u"State"), u"connected");
  std::u16string connectedName = Value(state, item->section, u"Connected");
  auto* list = AllocateList<WLAN_AVAILABLE_NETWORK_LIST>(names.size(), sizeof(WLAN_AVAILABLE_NETWORK));
  if (!list) return ERROR_NOT_ENOUGH_MEMORY;
  list->dwNumberOfItems = static_cast<DWORD>(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    WLAN_AVAILABLE_NETWORK& net = list->Network[i];
    std::u16string profile = u"Profile " + names[i];
    bool stored = state.HasSection(profile);
    if (stored) {
      std::u16string name = names[i].substr(0, WLAN_MAX_NAME_LENGTH - 1);
      std::memcpy(net.strProfileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
      net.dwFlags |= WLAN_AVAILABLE_NETWORK_HAS_PROFILE;
    }
    std::string ssid = pal::ToUtf8(stored ? Value(state, profile, u"Ssid") : names[i]).substr(0, DOT11_SSID_MAX_LENGTH);
    net.dot11Ssid.uSSIDLength = static_cast<ULONG>(ssid.size());
    std::memcpy(net.dot11Ssid.ucSSID, ssid.data(), ssid.size());
    net.bNetworkConnectable = TRUE;
    net.bSecurityEnabled = TRUE;
    if (connected && names[i] == connectedName) net.dwFlags |= WLAN_AVAILABLE_NETWORK_CONNECTED;
  }
  *ppAvailableNetworkList = list;
  return ERROR_SUCCESS;
}

DWORD WlanGetProfile(HANDLE hClientHandle, const GUID* pInterfaceGuid, LPCWSTR strProfileName, void* pReserved,
                     LPWSTR* pstrProfileXml, DWORD* pdwFlags, DWORD* pdwGrantedAccess) {
  if (pReserved || !pInterfaceGuid || !strProfileName || !pstrProfileXml || !IsClient(hClientHandle))
    return ERROR_INVALID_PARAMETER;
  auto state = ReadState();
  if (!FindInterface(Interfaces(state), pInterfaceGuid)) return ERROR_NOT_FOUND;
  std::u16string section = u"Profile " + std::u16string(strProfileName);
  if (!state.HasSection(section)) return ERROR_NOT_FOUND;
  bool plain = pdwFlags && (*pdwFlags & WLAN_PROFILE_GET_PLAINTEXT_KEY);
  std::u16string key = Value(state, section, u"Key");
  std::u16string xml =
      u"<?xml version=\"1.0\"?>\r\n<WLANProfile xmlns=\"http://www.microsoft.com/networking/WLAN/profile/v1\">\r\n"
      u"\t<name>" + EscapeXml(strProfileName) + u"</name>\r\n\t<SSIDConfig><SSID><name>" +
      EscapeXml(Value(state, section, u"Ssid")) +
      u"</name></SSID></SSIDConfig>\r\n\t<connectionType>ESS</connectionType>\r\n\t<connectionMode>auto</connectionMode>\r\n"
      u"\t<MSM><security><authEncryption><authentication>" + EscapeXml(Value(state, section, u"Authentication")) +
      u"</authentication><encryption>" + EscapeXml(Value(state, section, u"Encryption")) +
      u"</encryption><useOneX>false</useOneX></authEncryption><sharedKey><keyType>passPhrase</keyType><protected>" +
      (plain ? u"false" : u"true") + u"</protected><keyMaterial>" + (plain ? EscapeXml(key) : ProtectedKey(key)) +
      u"</keyMaterial></sharedKey></security></MSM>\r\n</WLANProfile>\r\n";
  auto* text = static_cast<WCHAR*>(std::calloc(xml.size() + 1, sizeof(WCHAR)));
  if (!text) return ERROR_NOT_ENOUGH_MEMORY;
  std::memcpy(text, xml.c_str(), xml.size() * sizeof(WCHAR));
  *pstrProfileXml = text;
  if (pdwFlags) *pdwFlags = Value(state, section, u"GroupPolicy") == u"1" ? WLAN_PROFILE_GROUP_POLICY : 0;
  if (pdwGrantedAccess) *pdwGrantedAccess = 0x7;  // read, execute, write
  return ERROR_SUCCESS;
}

DWORD WlanSetProfile(HANDLE hClientHandle, const GUID* pInterfaceGuid, DWORD, LPCWSTR strProfileXml, LPCWSTR, BOOL,
                     void* pReserved, DWORD* pdwReasonCode) {
  if (pReserved || !pInterfaceGuid || !strProfileXml || !pdwReasonCode || !IsClient(hClientHandle))
    return ERROR_INVALID_PARAMETER;
  // Storing profiles is not part of this machine's state: the call is
  // accepted and changes nothing.
  *pdwReasonCode = 0;
  return FindInterface(Interfaces(ReadState()), pInterfaceGuid) ? ERROR_SUCCESS : ERROR_NOT_FOUND;
}

DWORD WlanHostedNetworkQueryStatus(HANDLE hClientHandle, WLAN_HOSTED_NETWORK_STATUS** ppWlanHostedNetworkStatus,
                                   void* pvReserved) {
  if (pvReserved || !ppWlanHostedNetworkStatus || !IsClient(hClientHandle)) return ERROR_INVALID_PARAMETER;
  auto state = ReadState();
  if (Is(Value(state, u"Hosted Network", u"Query"), u"fail")) return ERROR_INVALID_STATE;
  auto* status = static_cast<WLAN_HOSTED_NETWORK_STATUS*>(std::calloc(1, sizeof(WLAN_HOSTED_NETWORK_STATUS)));
  if (!status) return ERROR_NOT_ENOUGH_MEMORY;
  std::u16string s = Value(state, u"Hosted Network", u"State");
  status->HostedNetworkState = Is(s, u"unavailable") ? wlan_hosted_network_unavailable
                               : Is(s, u"active")    ? wlan_hosted_network_active
                                                     : wlan_hosted_network_idle;
  *ppWlanHostedNetworkStatus = status;
  return ERROR_SUCCESS;
}

DWORD WlanHostedNetworkInitSettings(HANDLE hClientHandle, DWORD* pFailReason, void* pvReserved) {
  if (pvReserved || !IsClient(hClientHandle)) return ERROR_INVALID_PARAMETER;
  if (pFailReason) *pFailReason = 0;
  return ERROR_SUCCESS;
}
