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

std::int32_t CAdcDevice::FindDevices(const CWorkerCancel* worker, const char* target, int transport,
                                     CFoundList* list) {
  void* ctx = nullptr;
  if (tamsin_.ZPHInit(&ctx) != 0 || !ctx) return -1;
  tamsin_.ZPHFindClearFilter(ctx);
  tamsin_.ZPHFindAddFilter(ctx, model_prefix_);
  if (exclusion_count_ > 0) {
    tamsin_.ZPHFindClearExcludeFilter(ctx);
    for (int i = 0; i < exclusion_count_; ++i) tamsin_.ZPHFindExcludeFilter(ctx, exclusions_[i]);
  }
  if (community_set_ && !SendCommunity(ctx, "CmdSetCommunityFind")) {
    tamsin_.ZPHUnInit(ctx);
    return -6;
  }
  SetCredentialVariant1();

  const Pair* pairs = transport == ZPH_TRANSPORT_IPX ? kIpxPairs : kIpPairs;
  const int pair_count = transport == ZPH_TRANSPORT_IPX ? 2 : 4;
  int rows = 0;
  bool cancelled = false;
  for (int i = 0; i < pair_count && !cancelled; ++i) {
    const Pair& p = pairs[i];
    rows = FindOnePair(ctx, target, p.transport, p.version, list, rows);
    cancelled = worker && worker->IsCancelled();
    if (cancelled || p.version != ZPH_SNMP_V3) continue;
    SetCredentialVariant2();
    rows = FindOnePair(ctx, target, p.transport, p.version, list, rows);
    cancelled = worker && worker->IsCancelled();
    SetCredentialVariant1();
  }
  tamsin_.ZPHUnInit(ctx);
  if (cancelled) return -2;
  return rows > 0 ? 0 : -5;
}

int CAdcDevice::FindOnePair(void* ctx, const char* target, int transport, int version, CFoundList* list, int rows) {
  if (transport == ZPH_TRANSPORT_IPV6) {
    // A broadcast address the user typed is an IPv4 one: IPv6 is searched
    // only with the default target, by the all-nodes group.
    if (!tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPV6) || !target || std::strcmp(target, kLimitedBroadcast) != 0)
      return rows;
    if (tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPV4)) find_timeout_ = kDualStackFindTimeout;
    target = kAllNodes;
  } else if (!tamsin_.ZPHTransportAvailable(transport)) {
    // Each transport answers for itself: IPX is not searched because IPv4
    // happens to be there.
    return rows;
  }
  std::int32_t found = 0;
  const ZPHSecurityInfo credential = credential_;
  if (tamsin_.ZPHFindDeviceSNMPEx(ctx, target, transport, version, credential, find_timeout_, find_retries_, &found) !=
          0 ||
      found <= 0)
    return rows;
  return AddFoundDevices(ctx, transport, version, list, rows);
}

int CAdcDevice::AddFoundDevices(void* ctx, int transport, int version, CFoundList* list, int rows) {
  char address[CTamsinDll::kAddressRoom], model[256], reserved[256], sys_object_id[256];
  while (tamsin_.ZPHGetDeviceNext(ctx, address, model, reserved, sys_object_id)) {
    address[sizeof address - 1] = '\0';
    char name[256] = {};
    if (!ReadFoundHostName(address, transport, version, name) || tamsin_.LastStatus() != 0) continue;
    name[sizeof name - 1] = '\0';
    std::string row = std::string(address) + "\t" + name;
    // A printer found again by a later pair keeps the row of the first.
    if (!list || list->HasRowStartingWith(row)) continue;
    list->Append(std::move(row), version);
    ++rows;
  }
  return rows;
}

bool CAdcDevice::ReadFoundHostName(const char* address, int transport, int version, char (&name)[256]) {
  void* ctx = nullptr;
  if (tamsin_.ZPHInit(&ctx) != 0 || !ctx) return false;
  bool read = false;
  if (!community_set_ || SendCommunity(ctx, "CmdSetCommunityGetOption")) {
    tamsin_.ZPHInitDeviceEx(ctx, address, transport, version, credential_, retrieval_timeout_, retrieval_retries_);
    tamsin_.ZPHRefreshOptions(ctx);
    read = ReadHostName(ctx, transport, name) == 0;
  }
  tamsin_.ZPHUnInit(ctx);
  return read;
}
