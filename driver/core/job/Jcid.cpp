// The job client identifier.
#include "job/Jcid.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "pal/com.h"
#include "pal/modules.h"

namespace Kvpf {
namespace JCID {
namespace {

// IP Helper is bound by name for each call, as Windows programs that must
// load without it do.
template <typename Fn>
Fn BindIpHelper(const char* name, HMODULE* module) {
  *module = LoadLibraryW(u"iphlpapi.dll");
  return *module ? reinterpret_cast<Fn>(GetProcAddress(*module, name)) : nullptr;
}

}  // namespace

LSTATUS EnvDependAPI::RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result) {
  return ::RegOpenKeyExW(key, sub_key, options, access, result);
}
LSTATUS EnvDependAPI::RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                       LPDWORD size) {
  return ::RegQueryValueExW(key, name, reserved, type, data, size);
}
LSTATUS EnvDependAPI::RegCloseKey(HKEY key) { return ::RegCloseKey(key); }
ULONG EnvDependAPI::GetAdaptersAddresses(ULONG family, ULONG flags, void* reserved, PIP_ADAPTER_ADDRESSES addresses,
                                         ULONG* size) {
  HMODULE module = nullptr;
  auto fn = BindIpHelper<LPFN_GETADAPTERSADDRESSES>("GetAdaptersAddresses", &module);
  const ULONG status = fn ? fn(family, flags, reserved, addresses, size) : ERROR_NOT_SUPPORTED;
  if (module) FreeLibrary(module);
  return status;
}
DWORD EnvDependAPI::GetAdaptersInfo(PIP_ADAPTER_INFO info, ULONG* size) {
  HMODULE module = nullptr;
  auto fn = BindIpHelper<LPFN_GETADAPTERSINFO>("GetAdaptersInfo", &module);
  const DWORD status = fn ? fn(info, size) : ERROR_NOT_SUPPORTED;
  if (module) FreeLibrary(module);
  return status;
}
HRESULT EnvDependAPI::CreateGuid(GUID* guid) { return CoCreateGuid(guid); }

}  // namespace JCID

namespace {

bool SwitchedOff(JCID::EnvDependAPI& api, HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (api.RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD value = 0, size = sizeof value, type = 0;
  const bool ok = api.RegQueryValueExW(key, u"Disabled", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
                  ERROR_SUCCESS;
  api.RegCloseKey(key);
  return ok && value != 0;
}

std::u16string Hex(const BYTE* bytes, size_t count) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0xF]);
  }
  return text;
}

// A dotted IPv4 text as its four bytes, first octet first; strict: four
// decimal octets.
bool ParseIPv4(const char* text, BYTE out[4]) {
  unsigned a, b, c, d;
  char extra;
  if (std::sscanf(text, "%3u.%3u.%3u.%3u%c", &a, &b, &c, &d, &extra) != 4) return false;
  if (a > 255 || b > 255 || c > 255 || d > 255) return false;
  out[0] = static_cast<BYTE>(a), out[1] = static_cast<BYTE>(b), out[2] = static_cast<BYTE>(c);
  out[3] = static_cast<BYTE>(d);
  return true;
}

int HardwarePart(JCID::EnvDependAPI& api, std::u16string& part) {
  ULONG size = 11000;
  std::vector<BYTE> buffer;
  ULONG status = ERROR_BUFFER_OVERFLOW;
  for (int call = 0; call < 3 && status == ERROR_BUFFER_OVERFLOW; ++call) {
    buffer.assign(size, 0);
    status = api.GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX, nullptr,
                                      reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data()), &size);
  }
  // A computer without adapters answers "no data": an empty list.
  if (status == ERROR_NO_DATA) return kJcidNoValue;
  if (status != ERROR_SUCCESS) return kJcidListFailed;
  std::vector<std::u16string> list;
  for (auto* a = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data()); a; a = a->Next)
    // An all-zero address (a loopback interface) names no computer.
    if (a->PhysicalAddressLength == 6 &&
        std::any_of(a->PhysicalAddress, a->PhysicalAddress + 6, [](BYTE b) { return b != 0; }))
      list.push_back(Hex(a->PhysicalAddress, 6));
  if (list.empty()) return kJcidNoValue;
  part.assign(1, u'0').append(list.front());
  return kJcidOk;
}

int AddressPart(JCID::EnvDependAPI& api, std::u16string& part) {
  ULONG size = 0;
  if (api.GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return kJcidNoValue;
  std::vector<BYTE> buffer;
  try {
    buffer.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return kJcidNoMemory;
  }
  if (api.GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size) != ERROR_SUCCESS)
    return kJcidNoValue;
  for (auto* a = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()); a; a = a->Next) {
    BYTE address[4];
    if (!ParseIPv4(a->IpAddressList.IpAddress.String, address)) continue;
    if ((address[0] | address[1] | address[2] | address[3]) == 0) continue;
    part.assign(1, u'1').append(Hex(address, 4));
    return kJcidOk;
  }
  return kJcidNoValue;
}

}  // namespace

int JcidBuilder(std::u16string* out, JCID::EnvDependAPI& api) {
  GUID guid{};
  if (FAILED(api.CreateGuid(&guid))) return kJcidNoValue;
  BYTE g[16];
  for (int i = 0; i < 4; ++i) g[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
  g[4] = static_cast<BYTE>(guid.Data2 >> 8), g[5] = static_cast<BYTE>(guid.Data2);
  g[6] = static_cast<BYTE>(guid.Data3 >> 8), g[7] = static_cast<BYTE>(guid.Data3);
  for (int i = 0; i < 8; ++i) g[8 + i] = guid.Data4[i];
  std::u16string guid_part = u"1";
  guid_part += Hex(g, 16);

  std::u16string part;
  int status = HardwarePart(api, part);
  if (status == kJcidListFailed) return status;
  if (status != kJcidOk) status = AddressPart(api, part);
  if (status != kJcidOk) return status;
  if (!out || part.size() + guid_part.size() + 2 > kJcidBufferChars) return kJcidNoRoom;
  part += u'.';
  part += guid_part;
  *out = std::move(part);
  return kJcidOk;
}

int BuildJcid(std::u16string* out, const std::u16string* root, JCID::EnvDependAPI* api) {
  JCID::EnvDependAPI system;
  JCID::EnvDependAPI& env = api ? *api : system;
  if (root) {
    const std::u16string path = *root + u"\\JCID";
    if (path.size() <= 259 &&
        (SwitchedOff(env, HKEY_CURRENT_USER, path) || SwitchedOff(env, HKEY_LOCAL_MACHINE, path)))
      return kJcidDisabled;
  }
  if (!out) return kJcidNoRoom;
  return JcidBuilder(out, env);
}

}  // namespace Kvpf
