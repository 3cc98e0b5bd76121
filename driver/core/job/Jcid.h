// The job client identifier: "<adapter part>.<GUID part>", naming the
// computer (a network adapter's hardware address, else an IPv4 address) and
// the job (a fresh GUID), so that a job-monitoring service can match a job on
// the printer with the client that sent it. Users switch it off per user or
// per machine with "Disabled" under <per-user root>\JCID.
#pragma once

#include <string>

#include "pal/iphlpapi.h"
#include "pal/registry.h"
#include "pal/types.h"

namespace Kvpf {
namespace JCID {

// Every registry and adapter query of the builder goes through this object,
// so that a test can stand in for the whole environment.
class EnvDependAPI {
 public:
  virtual ~EnvDependAPI() = default;
  virtual LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result);
  virtual LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                   LPDWORD size);
  virtual LSTATUS RegCloseKey(HKEY key);
  virtual ULONG GetAdaptersAddresses(ULONG family, ULONG flags, void* reserved, PIP_ADAPTER_ADDRESSES addresses,
                                     ULONG* size);
  virtual DWORD GetAdaptersInfo(PIP_ADAPTER_INFO info, ULONG* size);
  virtual HRESULT CreateGuid(GUID* guid);
};

}  // namespace JCID

constexpr int kJcidOk = 0;
constexpr int kJcidNoRoom = -1;
constexpr int kJcidNoValue = -3;
constexpr int kJcidDisabled = -4;
constexpr int kJcidListFailed = -5;
constexpr int kJcidNoMemory = -6;
constexpr size_t kJcidBufferChars = 49;

// The switch test under the root (skipped without one), then the builder.
int BuildJcid(std::u16string* out, const std::u16string* root, JCID::EnvDependAPI* api = nullptr);
int JcidBuilder(std::u16string* out, JCID::EnvDependAPI& api);

}  // namespace Kvpf
