// The device search of the device-finder wizard: a broadcast over every
// usable transport and SNMP version, each printer found opened once to read
// its name, and listed once per address.
#include <cstring>
#include <string>

#include "AdcDevice.h"

namespace {

struct Pair {
  int transport;
  int version;
};
constexpr Pair kIpxPairs[] = {{ZPH_TRANSPORT_IPX, ZPH_SNMP_V1}, {ZPH_TRANSPORT_IPX, ZPH_SNMP_V3}};
constexpr Pair kIpPairs[] = {{ZPH_TRANSPORT_IPV6, ZPH_SNMP_V1},
                             {ZPH_TRANSPORT_IPV6, ZPH_SNMP_V3},
                             {ZPH_TRANSPORT_IPV4, ZPH_SNMP_V1},
                             {ZPH_TRANSPORT_IPV4, ZPH_SNMP_V3}};

constexpr const char* kLimitedBroadcast = "255.255.255.255";
constexpr const char* kAllNodes = "ff02::1";
// With IPv4 beside IPv6 a printer answers over both, so each broadcast may
// be short.
constexpr std::uint32_t kDualStackFindTimeout = 1000;

}  // namespace

// With a worker, the search reads the settings the worker took; what it
// leaves in the device (the find time-out and the credential variant) is
// written only while the worker is not cancelled.
std::int32_t CAdcDevice::FindDevices(CWorkerCancel* worker, const char* target, int transport, CFoundList* list) {
  Search search;
  search.settings = worker ? worker->Settings() : Settings();
  search.credential = search.settings.credential;
  search.find_timeout = search.settings.find_timeout;
  const AdcWorkSettings& s = search.settings;
  void* ctx = nullptr;
  if (tamsin_.ZPHInit(&ctx) != 0 || !ctx) return -1;
  tamsin_.ZPHFindClearFilter(ctx);
  tamsin_.ZPHFindAddFilter(ctx, s.model_prefix);
  if (s.exclusion_count > 0) {
    tamsin_.ZPHFindClearExcludeFilter(ctx);
    for (int i = 0; i < s.exclusion_count; ++i) tamsin_.ZPHFindExcludeFilter(ctx, exclusions_[i]);
  }
  if (s.community_set && !SendCommunity(ctx, "CmdSetCommunityFind", s.community)) {
    tamsin_.ZPHUnInit(ctx);
    return -6;
  }
  SetCredentialVariant1(search.credential);

  const Pair* pairs = transport == ZPH_TRANSPORT_IPX ? kIpxPairs : kIpPairs;
  const int pair_count = transport == ZPH_TRANSPORT_IPX ? 2 : 4;
  int rows = 0;
  bool cancelled = false;
  for (int i = 0; i < pair_count && !cancelled; ++i) {
    const Pair& p = pairs[i];
    rows = FindOnePair(ctx, search, target, p.transport, p.version, list, rows);
    cancelled = worker && worker->IsCancelled();
    if (cancelled || p.version != ZPH_SNMP_V3) continue;
    SetCredentialVariant2(search.credential);
    rows = FindOnePair(ctx, search, target, p.transport, p.version, list, rows);
    cancelled = worker && worker->IsCancelled();
    SetCredentialVariant1(search.credential);
  }
  tamsin_.ZPHUnInit(ctx);
  auto leave = [&] {
    find_timeout_ = search.find_timeout;
    credential_ = search.credential;
  };
  if (worker)
    cancelled = !worker->WriteUnlessCancelled(leave) || cancelled;
  else
    leave();
  if (cancelled) return -2;
  return rows > 0 ? 0 : -5;
}

int CAdcDevice::FindOnePair(void* ctx, Search& search, const char* target, int transport, int version,
                            CFoundList* list, int rows) {
  if (transport == ZPH_TRANSPORT_IPV6) {
    // A broadcast address the user typed is an IPv4 one: IPv6 is searched
    // only with the default target, by the all-nodes group.
    if (!tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPV6) || !target || std::strcmp(target, kLimitedBroadcast) != 0)
      return rows;
    if (tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPV4)) search.find_timeout = kDualStackFindTimeout;
    target = kAllNodes;
  } else if (!tamsin_.ZPHTransportAvailable(transport)) {
    // Each transport answers for itself: IPX is not searched because IPv4
    // happens to be there.
    return rows;
  }
  std::int32_t found = 0;
  const ZPHSecurityInfo credential = search.credential;
  if (tamsin_.ZPHFindDeviceSNMPEx(ctx, target, transport, version, credential, search.find_timeout,
                                  search.settings.find_retries, &found) != 0 ||
      found <= 0)
    return rows;
  return AddFoundDevices(ctx, search, transport, version, list, rows);
}

int CAdcDevice::AddFoundDevices(void* ctx, Search& search, int transport, int version, CFoundList* list, int rows) {
  char address[CTamsinDll::kAddressRoom], model[256], reserved[256], sys_object_id[256];
  while (tamsin_.ZPHGetDeviceNext(ctx, address, model, reserved, sys_object_id)) {
    address[sizeof address - 1] = '\0';
    char name[256] = {};
    if (!ReadFoundHostName(search, address, transport, version, name) || tamsin_.LastStatus() != 0) continue;
    name[sizeof name - 1] = '\0';
    std::string row = std::string(address) + "\t" + name;
    // A printer found again by a later pair keeps the row of the first.
    if (!list || list->HasRowStartingWith(row)) continue;
    list->Append(std::move(row), version);
    ++rows;
  }
  return rows;
}

bool CAdcDevice::ReadFoundHostName(const Search& search, const char* address, int transport, int version,
                                   char (&name)[256]) {
  void* ctx = nullptr;
  if (tamsin_.ZPHInit(&ctx) != 0 || !ctx) return false;
  bool read = false;
  const AdcWorkSettings& s = search.settings;
  if (!s.community_set || SendCommunity(ctx, "CmdSetCommunityGetOption", s.community)) {
    tamsin_.ZPHInitDeviceEx(ctx, address, transport, version, search.credential, s.retrieval_timeout,
                            s.retrieval_retries);
    tamsin_.ZPHRefreshOptions(ctx);
    read = ReadHostName(ctx, transport, name) == 0;
  }
  tamsin_.ZPHUnInit(ctx);
  return read;
}
