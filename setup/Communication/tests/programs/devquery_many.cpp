// Stand-in for the device query library that answers many printers at once:
// an IPv4 find reports 70 printers 10.78.1.1 to 10.78.1.70 (as many as the
// environment's DEVQUERY_MANY_COUNT says, when set; the SNMPv3 pass the first
// three again and 10.78.2.1), an IPv6 find two printers, one
// with a scope suffix and one whose address fills the library's 63
// characters. Every printer answers with the Lumeno 4200's sysObjectID.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devquery/ZPH.h"

#define ZPH_STANDIN extern "C" __attribute__((visibility("default")))

namespace {
int g_context;
std::vector<std::string> g_found;
size_t g_next = 0;

void Copy63(char* out, const std::string& text) {
  std::memset(out, 0, 64);
  std::memcpy(out, text.data(), text.size() < 63 ? text.size() : 63);
}
}  // namespace

ZPH_STANDIN std::int32_t ZPHInit(void** ctx) {
  if (ctx) *ctx = &g_context;
  return 0;
}
ZPH_STANDIN void ZPHUnInit(void*) {}
ZPH_STANDIN std::int16_t ZPHTransportAvailable(int) { return 1; }
ZPH_STANDIN std::int32_t ZPHCommandString(void*, const char*, const char*) { return 0; }
ZPH_STANDIN std::int32_t ZPHFindDeviceSNMPEx(void*, const char*, int transport, int version, ZPHSecurityInfo,
                                             std::uint32_t, std::uint32_t, std::int32_t* count) {
  g_found.clear();
  g_next = 0;
  if (transport == ZPH_TRANSPORT_IPV4) {
    const char* count_text = std::getenv("DEVQUERY_MANY_COUNT");
    const int n = version == ZPH_SNMP_V3 ? 3 : (count_text ? std::atoi(count_text) : 70);
    for (int i = 1; i <= n; ++i) g_found.push_back("10.78.1." + std::to_string(i));
    if (version == ZPH_SNMP_V3) g_found.push_back("10.78.2.1");
  } else {
    g_found.push_back("fe80::1%12");
    g_found.push_back("fd78:1234:5678:9abc:def0:1234:5678:9abc%" + std::string(63, 's'));
  }
  *count = static_cast<std::int32_t>(g_found.size());
  return 0;
}
ZPH_STANDIN std::int16_t ZPHGetDeviceNext(void*, char* address, char* modelName, char* reserved, char* sysObjectId) {
  if (g_next >= g_found.size()) return 0;
  Copy63(address, g_found[g_next++]);
  std::snprintf(modelName, 64, "Lumeno 4200");
  reserved[0] = 0;
  std::snprintf(sysObjectId, 64, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.5");
  return 1;
}
