#include "net/TsnDll.h"

#include <cstdio>
#include <cstring>

#include "net/Winsock.h"
#include "pal/codepage.h"
#include "pal/crypto.h"
#include "pal/errors.h"
#include "pal/iphlpapi.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pjl/PjlCommand.h"

namespace {

// The library's own declarations give the entry points' types.
using InitFn = decltype(&::ZPHInit);
using UnInitFn = decltype(&::ZPHUnInit);
using CommandStringFn = decltype(&::ZPHCommandString);
using TransportAvailableFn = decltype(&::ZPHTransportAvailable);
using FindExFn = decltype(&::ZPHFindDeviceSNMPEx);
using DeviceNextFn = decltype(&::ZPHGetDeviceNext);

// A setting's text in the thread's code page, formatted into its field.
// The pass phrases are kept protected for the machine (a value still in the
// clear is protected when it is read); the user name is plain text.
template <size_t N>
void CredentialField(const pal::RegKey& key, const char16_t* name, size_t chars, char (&field)[N], bool secret) {
  std::memset(field, 0, N);
  auto wide = secret ? key.GetProtectedString(name, CRYPTPROTECT_LOCAL_MACHINE) : key.GetString(name);
  if (!wide || wide->empty()) return;
  std::string text;
  if (!WideToAnsiString(*wide, &text)) return;
  if (text.size() > chars) text.resize(chars);
  std::snprintf(field, N, "%s", text.c_str());
  volatile char* scrub = text.data();
  for (size_t i = 0; i < text.size(); ++i) scrub[i] = 0;
}

}  // namespace

CTsnDll::CTsnDll(std::u16string libraryPath) : path_(std::move(libraryPath)) {}

CTsnDll::~CTsnDll() {
  ResetFunctions();
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  // The pass phrases do not outlive the binding in memory.
  volatile char* bytes = reinterpret_cast<volatile char*>(&security_);
  for (size_t i = 0; i < sizeof security_; ++i) bytes[i] = 0;
}

void CTsnDll::ResetFunctions() {
  init_ = uninit_ = commandString_ = transportAvailable_ = findEx_ = deviceNext_ = nullptr;
}

BOOL CTsnDll::Load() {
  if (module_) return TRUE;
  module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ResetFunctions();
  return module_ != nullptr;
}

template <typename Fn>
Fn CTsnDll::Bind(FARPROC& slot, const char* name) {
  if (!Load()) return nullptr;
  if (!slot) slot = GetProcAddress(module_, name);
  return reinterpret_cast<Fn>(slot);
}

std::int32_t CTsnDll::Init(void** context) {
  auto fn = Bind<InitFn>(init_, "ZPHInit");
  if (!fn) {
    status_ = -1;
    return -1;
  }
  status_ = -1;
  status_ = fn(context);
  return status_;
}

std::int32_t CTsnDll::SetFindCommunity(void* context, const char* community) {
  auto fn = Bind<CommandStringFn>(commandString_, "ZPHCommandString");
  if (!fn) return -1;
  return fn(context, "CmdSetCommunityFind", community);
}

void CTsnDll::UnInit(void* context) {
  if (auto fn = Bind<UnInitFn>(uninit_, "ZPHUnInit")) fn(context);
}

BOOL CTsnDll::TransportAvailable(int transport) {
  auto fn = Bind<TransportAvailableFn>(transportAvailable_, "ZPHTransportAvailable");
  return fn && fn(transport) ? TRUE : FALSE;
}

std::int32_t CTsnDll::FindDeviceSNMPEx(void* context, const char* address, int transport, int version,
                                       std::int32_t* found) {
  auto fn = Bind<FindExFn>(findEx_, "ZPHFindDeviceSNMPEx");
  if (!fn) return -1;
  status_ = -1;
  status_ = fn(context, address, transport, version, security_, findTimeout_, findRetries_, found);
  return status_;
}

BOOL CTsnDll::GetDeviceNext(void* context, char* address, char* modelName, char* spare, char* sysObjectId) {
  auto fn = Bind<DeviceNextFn>(deviceNext_, "ZPHGetDeviceNext");
  return fn && fn(context, address, modelName, spare, sysObjectId) ? TRUE : FALSE;
}

std::uint16_t CTsnDll::FindDevices(const CLogInfo& info, const char* community, void* context, int transport,
                                   int version, const char* address) {
  CLogStream log;
  OpenLogStream(info, log);
  WriteLog(log, info, TRUE, TRUE, u"TransportAvailable start");
  if (!TransportAvailable(transport)) return 0;
  WriteLog(log, info, TRUE, TRUE, u"TransportAvailable end");
  if (version != 0) {
    FillCredentials();
  } else if (community && community[0] && SetFindCommunity(context, community) != 0) {
    return 0;
  }
  WriteLog(log, info, TRUE, TRUE, u"FindDeviceSNMPEx start");
  WriteLog(log, info, TRUE, TRUE, u"protocol: %s", transport == ZPH_TRANSPORT_IPV6 ? u"IPV6" : u"IPV4");
  WriteLog(log, info, TRUE, TRUE, u"snmp ver: %s", version == ZPH_SNMP_V3 ? u"3" : u"1/2");
  std::int32_t found = 0;
  FindDeviceSNMPEx(context, address, transport, version, &found);
  WriteLog(log, info, TRUE, TRUE, u"FindDeviceSNMPEx End");
  return static_cast<std::uint16_t>(found);
}

void CTsnDll::FillCredentials() {
  std::memset(&security_, 0, sizeof security_);
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, kEngineSnmpV3Key, KEY_READ | KEY_SET_VALUE, key) == ERROR_SUCCESS ||
      pal::RegKey::Open(HKEY_LOCAL_MACHINE, kEngineSnmpV3Key, KEY_READ, key) == ERROR_SUCCESS) {
    CredentialField(key, u"UserName", 8, security_.userName, false);
    CredentialField(key, u"AuthPassPhrase", 20, security_.authPassPhrase, true);
    CredentialField(key, u"PrivPassPhrase", 20, security_.privPassPhrase, true);
  }
  security_.securityLevel = 2;
  security_.authProtocol = 1;
  security_.privProtocol = 1;
}

std::u16string CTsnDll::GetMacAddrFromIP(const std::u16string& address, int family) {
  CLogStream log;
  const CLogInfo& info = ModuleLogInfo();
  OpenLogStream(info, log);
  const char16_t* name = u"CTsnDll::GetMacAddrFromIP";
  WriteLog(log, info, TRUE, TRUE, u"    %s start", name);
  std::u16string mac;
  HMODULE iphlpapi = LoadLibraryW(u"iphlpapi.dll");
  auto getTable = iphlpapi ? reinterpret_cast<LPFN_GETIPINTERFACETABLE>(GetProcAddress(iphlpapi, "GetIpInterfaceTable"))
                           : nullptr;
  auto freeTable = iphlpapi ? reinterpret_cast<LPFN_FREEMIBTABLE>(GetProcAddress(iphlpapi, "FreeMibTable")) : nullptr;
  auto resolve = iphlpapi ? reinterpret_cast<LPFN_RESOLVEIPNETENTRY2>(GetProcAddress(iphlpapi, "ResolveIpNetEntry2"))
                          : nullptr;
  PMIB_IPINTERFACE_TABLE table = nullptr;
  DWORD error = getTable && freeTable && resolve ? getTable(static_cast<ADDRESS_FAMILY>(family), &table)
                                                 : ERROR_PROC_NOT_FOUND;
  if (error != NO_ERROR) {
    WCHAR text[1024] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                   MAKELANGID(0, 1) /* the user's default language */, text, 1024, nullptr);
    WriteLog(log, info, TRUE, TRUE, u"%s", text);
    WriteLog(log, info, TRUE, TRUE, u"    %s end", name);
    if (iphlpapi) FreeLibrary(iphlpapi);
    return mac;
  }
  // The address as the neighbour row takes it.
  SOCKADDR_INET target{};
  bool parsed = false;
  std::string ansi;
  SOCKADDR_STORAGE storage{};
  if (WideToAnsiString(address, &ansi) && ParseNumericAddress(ansi.c_str(), family, &storage) == family) {
    std::memcpy(&target, &storage, sizeof target);
    parsed = true;
  }
  WriteLog(log, info, TRUE, TRUE, u"Num Entries: %ld", static_cast<long>(table->NumEntries));
  for (ULONG i = 0; i < table->NumEntries && mac.empty(); ++i) {
    WriteLog(log, info, TRUE, TRUE, u"Interface Index[%d]:\t%ld", static_cast<int>(i),
             static_cast<long>(table->Table[i].InterfaceIndex));
    if (!parsed) continue;
    MIB_IPNET_ROW2 row{};
    row.Address = target;
    row.Address.si_family = static_cast<ADDRESS_FAMILY>(family);
    row.InterfaceIndex = table->Table[i].InterfaceIndex;
    if (resolve(&row, nullptr) != NO_ERROR || row.PhysicalAddressLength == 0) continue;
    char hex[2 * 32 + 1] = {};
    for (ULONG b = 0; b < row.PhysicalAddressLength && b < 32; ++b)
      std::snprintf(hex + 2 * b, 3, "%.2x", row.PhysicalAddress[b]);
    for (char* c = hex; *c; ++c)
      if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
    for (const char* c = hex; *c; ++c) mac.push_back(static_cast<char16_t>(*c));
    WriteLog(log, info, TRUE, TRUE, u"MacAddress: %s", mac.c_str());
  }
  freeTable(table);
  WriteLog(log, info, TRUE, TRUE, u"    %s end", name);
  FreeLibrary(iphlpapi);
  return mac;
}

std::u16string GetParentOfProgramFolder() {
  WCHAR path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string folder(path, n);
  size_t last = folder.rfind(u'\\');
  if (last == std::u16string::npos) return {};
  folder.resize(last);
  last = folder.rfind(u'\\');
  if (last == std::u16string::npos) return {};
  folder.resize(last + 1);
  return folder;
}
