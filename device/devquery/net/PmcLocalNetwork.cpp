// The address service's questions about this computer, shared by both
// implementations: whether a transport can be used, how many adapters there
// are, the local address toward a peer, the MAC address of a local address,
// and whether a MAC address is this computer's. The adapter tables come from
// the IP Helper library, read afresh by each operation; where they cannot be
// read, opening a datagram socket decides.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <strings.h>

#include "net/DataGramSocket.h"
#include "net/PmcAddressService.h"
#include "net/PmcRouteTable.h"
#include "net/PmcSocketApi.h"
#include "pal/memory.h"

namespace {

namespace ip = NPmcIpHelpAPI;

constexpr ULONG kAdapterFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER |
                                GAA_FLAG_INCLUDE_PREFIX;  // 30

// The two adapter tables of one operation, freed when it returns.
class CPmcAdapterTable {
 public:
  virtual ~CPmcAdapterTable() = default;

  PmcStatus prepare() { return ip::load() == PMC_OK ? PMC_OK : PMC_E_NOLIBRARY; }

  PmcStatus get_adapters_info(PIP_ADAPTER_INFO* first) {
    if (!ip::GetAdaptersInfo) return PMC_E_NOLIBRARY;
    ULONG size = 0;
    if (ip::GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW) return PMC_E_NODATA;
    if (PmcStatus s = Allocate(&info_, size); s != PMC_OK) return s;
    if (ip::GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(info_.get()), &size) != NO_ERROR) return PMC_E_NODATA;
    *first = reinterpret_cast<PIP_ADAPTER_INFO>(info_.get());
    return PMC_OK;
  }

  PmcStatus get_adapters_addresses(PIP_ADAPTER_ADDRESSES* first) {
    if (!ip::GetAdaptersAddresses) return PMC_E_NOLIBRARY;
    ULONG size = 0;
    if (ip::GetAdaptersAddresses(AF_INET6, kAdapterFlags, nullptr, nullptr, &size) != ERROR_BUFFER_OVERFLOW)
      return PMC_E_NODATA;
    if (PmcStatus s = Allocate(&addresses_, size); s != PMC_OK) return s;
    if (ip::GetAdaptersAddresses(AF_INET6, kAdapterFlags, nullptr,
                                 reinterpret_cast<PIP_ADAPTER_ADDRESSES>(addresses_.get()), &size) != NO_ERROR)
      return PMC_E_NODATA;
    *first = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(addresses_.get());
    return PMC_OK;
  }

 private:
  static PmcStatus Allocate(std::unique_ptr<std::uint64_t[]>* buffer, ULONG size) {
    buffer->reset();
    if (size == 0) return PMC_E_MEMORY;
    buffer->reset(new (std::nothrow) std::uint64_t[(size + 7) / 8]);
    return *buffer ? PMC_OK : PMC_E_MEMORY;
  }

  std::unique_ptr<std::uint64_t[]> info_;
  std::unique_ptr<std::uint64_t[]> addresses_;
};

bool EligibleV4(const IP_ADAPTER_INFO* a) { return a->Type != MIB_IF_TYPE_LOOPBACK; }

bool EligibleV6(const IP_ADAPTER_ADDRESSES* a) {
  return a->FirstUnicastAddress && a->IfType != MIB_IF_TYPE_LOOPBACK && a->IfType != IF_TYPE_TUNNEL;
}

std::string MacText(const BYTE* bytes) {
  char text[20];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                bytes[5]);
  return text;
}

const BYTE* V6Bytes(const SOCKET_ADDRESS& address) {
  if (!address.lpSockaddr || address.lpSockaddr->sa_family != AF_INET6 ||
      address.iSockaddrLength < static_cast<INT>(sizeof(SOCKADDR_IN6)))
    return nullptr;
  return reinterpret_cast<const SOCKADDR_IN6*>(address.lpSockaddr)->sin6_addr.Byte;
}

bool AllZero(const BYTE* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (bytes[i]) return false;
  return true;
}

PmcStatus NewBuffer(const std::string& text, IPmcOctetBuffer** out) {
  PmcStatus status = PMC_OK;
  IPmcOctetBuffer* buffer = pmc_create_octet_buffer(&status);
  if (!buffer) return status;
  if ((status = buffer->set_text(text.c_str())) != PMC_OK) {
    buffer->release();
    return status;
  }
  *out = buffer;
  return PMC_OK;
}

PmcStatus SocketCheck(std::int32_t protocol, bool* available) {
  DataGramSocket* socket = nullptr;
  *available = pmc_open_datagram_socket(protocol, &socket) == PMC_OK;
  if (socket) socket->release();
  return PMC_OK;
}

PmcStatus V4Check(bool* available) {
  if (ip::load() != PMC_OK || !ip::GetAdaptersInfo) return SocketCheck(IPmcNetworkAddress::kIPv4, available);
  ULONG size = 0;
  DWORD answer = ip::GetAdaptersInfo(nullptr, &size);
  if (answer == ERROR_NO_DATA) {
    *available = false;
    return PMC_OK;
  }
  if (answer != ERROR_BUFFER_OVERFLOW) return SocketCheck(IPmcNetworkAddress::kIPv4, available);
  if (size == 0) return PMC_E_MEMORY;
  std::unique_ptr<std::uint64_t[]> buffer(new (std::nothrow) std::uint64_t[(size + 7) / 8]);
  if (!buffer) return PMC_E_MEMORY;
  auto* first = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.get());
  if (ip::GetAdaptersInfo(first, &size) != NO_ERROR) return SocketCheck(IPmcNetworkAddress::kIPv4, available);
  *available = false;
  for (const IP_ADAPTER_INFO* a = first; a; a = a->Next)
    if (EligibleV4(a) && std::memcmp(a->IpAddressList.IpAddress.String, "0.0.0.0", 8) != 0) *available = true;
  return PMC_OK;
}

PmcStatus V6Check(bool* available) {
  *available = false;
  if (ip::load() != PMC_OK || !ip::GetAdaptersAddresses) return PMC_OK;
  ULONG size = 0;
  if (ip::GetAdaptersAddresses(AF_INET6, kAdapterFlags, nullptr, nullptr, &size) != ERROR_BUFFER_OVERFLOW) return PMC_OK;
  if (size == 0) return PMC_E_MEMORY;
  std::unique_ptr<std::uint64_t[]> buffer(new (std::nothrow) std::uint64_t[(size + 7) / 8]);
  if (!buffer) return PMC_E_MEMORY;
  auto* first = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.get());
  if (ip::GetAdaptersAddresses(AF_INET6, kAdapterFlags, nullptr, first, &size) != NO_ERROR) return PMC_OK;
  for (const IP_ADAPTER_ADDRESSES* a = first; a; a = a->Next) {
    if (!EligibleV6(a)) continue;
    const BYTE* bytes = V6Bytes(a->FirstUnicastAddress->Address);
    if (bytes && !AllZero(bytes, 16)) *available = true;
  }
  return PMC_OK;
}

// The local IPv6 (or IPv4) address toward a peer through the interface that
// routes to it.
PmcStatus LocalAddressV6(const IPmcNetworkAddress* peer, IPmcNetworkAddress** out) {
  namespace api = NPmcSocketAPI;
  PmcStatus status = api::startup_v22();
  if (status != PMC_OK) return status;
  struct Stop {
    ~Stop() { api::cleanup(); }
  } stop;
  if (ip::load() != PMC_OK || !ip::GetBestInterfaceEx || !ip::GetAdaptersAddresses) return PMC_E_UNSUPPORTED;
  const char* text = peer->get_address_text();
  if (!text || !api::getaddrinfo) return PMC_E_SYSTEM;
  ADDRINFOA hints{};
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  PADDRINFOA info = nullptr;
  if (api::getaddrinfo(text, nullptr, &hints, &info) != 0 || !info) return PMC_E_SYSTEM;
  std::unique_ptr<ADDRINFOA, void (*)(PADDRINFOA)> hold(info, [](PADDRINFOA i) { NPmcSocketAPI::freeaddrinfo(i); });
  DWORD best = 0;
  if (ip::GetBestInterfaceEx(info->ai_addr, &best) != NO_ERROR) return PMC_E_UNSUPPORTED;
  const int family = info->ai_family;
  ULONG size = 0;
  if (ip::GetAdaptersAddresses(family, kAdapterFlags, nullptr, nullptr, &size) != ERROR_BUFFER_OVERFLOW)
    return PMC_E_SYSTEM;
  HANDLE heap = GetProcessHeap();
  std::unique_ptr<void, void (*)(void*)> buffer(HeapAlloc(heap, 0, size), [](void* p) {
    if (p) HeapFree(GetProcessHeap(), 0, p);
  });
  if (!buffer) return PMC_E_MEMORY;
  auto* first = static_cast<PIP_ADAPTER_ADDRESSES>(buffer.get());
  if (ip::GetAdaptersAddresses(family, kAdapterFlags, nullptr, first, &size) != NO_ERROR) return PMC_E_SYSTEM;
  const IP_ADAPTER_UNICAST_ADDRESS* chosen = nullptr;
  for (const IP_ADAPTER_ADDRESSES* a = first; a && !chosen; a = a->Next) {
    const IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress;
    if (!u || !u->Address.lpSockaddr || u->Address.lpSockaddr->sa_family != family) continue;
    const DWORD index = family == AF_INET6 ? a->Ipv6IfIndex : a->IfIndex;
    if (index == best) chosen = u;
  }
  if (!chosen) return PMC_E_SYSTEM;
  char host[NI_MAXHOST];
  if (api::getnameinfo(chosen->Address.lpSockaddr, chosen->Address.iSockaddrLength, host, sizeof host, nullptr, 0,
                       NI_NUMERICHOST) != 0)
    return PMC_E_SYSTEM;
  IPmcNetworkAddress* address = pmc_create_network_address(&status);
  if (!address) return PMC_E_MEMORY;
  if ((status = address->set_address(host, peer->get_protocol(), peer->get_port())) != PMC_OK) {
    address->release();
    return status;
  }
  *out = address;
  return PMC_OK;
}

// The eight groups of an IPv6 address in full, brought to canonical form.
bool CanonicalV6(const BYTE* bytes, std::string* text) {
  char full[48];
  std::snprintf(full, sizeof full, "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  IPmcOctetBuffer* canonical = nullptr;
  if (pmc_normalize_address_text(full, &canonical) != PMC_OK) return false;
  *text = canonical->get_data() ? canonical->get_data() : "";
  canonical->release();
  return true;
}

}  // namespace

PmcStatus IPmcAddressService::get_local_address_for(const IPmcNetworkAddress* peer, IPmcNetworkAddress** out) {
  if (!peer || !out) return PMC_E_ARG;
  switch (peer->get_protocol()) {
    case IPmcNetworkAddress::kIPv4:
    case IPmcNetworkAddress::kIPX:
      return pmc_find_local_address(peer, out);
    case IPmcNetworkAddress::kIPv6:
      try {
        return LocalAddressV6(peer, out);
      } catch (...) {
        return PMC_E_MEMORY;
      }
    default:
      return PMC_E_ARG;
  }
}

PmcStatus IPmcAddressService::is_transport_available(std::int32_t protocol, bool* available) {
  if (!available) return PMC_E_ARG;
  if (protocol == IPmcNetworkAddress::kIPv4) return V4Check(available);
  if (protocol == IPmcNetworkAddress::kIPv6) return V6Check(available);
  return SocketCheck(protocol, available);
}

PmcStatus IPmcAddressService::get_adapter_count(std::int32_t protocol, std::int32_t* count) {
  if (!count) return PMC_E_ARG;
  CPmcAdapterTable table;
  std::int32_t n = 0;
  if (protocol == IPmcNetworkAddress::kIPv4) {
    PIP_ADAPTER_INFO first = nullptr;
    if (PmcStatus s = table.prepare(); s != PMC_OK) return s;
    if (PmcStatus s = table.get_adapters_info(&first); s != PMC_OK) return s;
    for (const IP_ADAPTER_INFO* a = first; a; a = a->Next) n += EligibleV4(a);
  } else if (protocol == IPmcNetworkAddress::kIPv6) {
    PIP_ADAPTER_ADDRESSES first = nullptr;
    if (PmcStatus s = table.prepare(); s != PMC_OK) return s;
    if (PmcStatus s = table.get_adapters_addresses(&first); s != PMC_OK) return s;
    for (const IP_ADAPTER_ADDRESSES* a = first; a; a = a->Next) n += EligibleV6(a);
  } else {
    return PMC_E_ARG;
  }
  *count = n;
  return PMC_OK;
}

PmcStatus IPmcAddressService::get_mac_address_of(std::int32_t protocol, const char* ip_text, IPmcOctetBuffer** out) {
  if (!ip_text || !out) return PMC_E_ARG;
  CPmcAdapterTable table;
  try {
    if (protocol == IPmcNetworkAddress::kIPv4) {
      PIP_ADAPTER_INFO first = nullptr;
      if (PmcStatus s = table.prepare(); s != PMC_OK) return s;
      if (PmcStatus s = table.get_adapters_info(&first); s != PMC_OK) return s;
      for (const IP_ADAPTER_INFO* a = first; a; a = a->Next)
        if (EligibleV4(a) && (!*ip_text || std::strcmp(a->IpAddressList.IpAddress.String, ip_text) == 0))
          return NewBuffer(MacText(a->Address), out);
      return PMC_E_NODATA;
    }
    if (protocol == IPmcNetworkAddress::kIPv6) {
      PIP_ADAPTER_ADDRESSES first = nullptr;
      if (PmcStatus s = table.prepare(); s != PMC_OK) return s;
      if (PmcStatus s = table.get_adapters_addresses(&first); s != PMC_OK) return s;
      for (const IP_ADAPTER_ADDRESSES* a = first; a; a = a->Next) {
        if (!EligibleV6(a)) continue;
        for (const IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next) {
          const BYTE* bytes = V6Bytes(u->Address);
          if (!bytes || AllZero(bytes, 16)) continue;
          if (!*ip_text) return NewBuffer(MacText(a->PhysicalAddress), out);
          std::string canonical;
          if (!CanonicalV6(bytes, &canonical)) continue;
          bool match = strcasecmp(canonical.c_str(), ip_text) == 0;
          const ULONG scope = reinterpret_cast<const SOCKADDR_IN6*>(u->Address.lpSockaddr)->sin6_scope_id;
          if (!match && scope != 0) {
            std::string scoped = canonical + "%" + std::to_string(static_cast<int>(scope));
            match = strcasecmp(scoped.c_str(), ip_text) == 0;
          }
          if (match) return NewBuffer(MacText(a->PhysicalAddress), out);
        }
      }
      return PMC_E_NODATA;
    }
  } catch (...) {
    return PMC_E_MEMORY;
  }
  return PMC_E_ARG;
}

PmcStatus IPmcAddressService::is_local_mac_address(const char* mac_text, bool* is_local) {
  if (!mac_text || !is_local) return PMC_E_ARG;
  try {
    {
      CPmcAdapterTable table;
      PIP_ADAPTER_INFO first = nullptr;
      PmcStatus s = table.prepare();
      if (s == PMC_OK) s = table.get_adapters_info(&first);
      if (s == PMC_OK) {
        *is_local = false;
        for (const IP_ADAPTER_INFO* a = first; a; a = a->Next)
          if (EligibleV4(a) && strcasecmp(MacText(a->Address).c_str(), mac_text) == 0) *is_local = true;
        return PMC_OK;
      }
    }
    // Only when the IPv4 table cannot be read does the IPv6 table decide.
    CPmcAdapterTable table;
    PIP_ADAPTER_ADDRESSES first = nullptr;
    if (PmcStatus s = table.prepare(); s != PMC_OK) return s;
    if (PmcStatus s = table.get_adapters_addresses(&first); s != PMC_OK) return s;
    *is_local = false;
    for (const IP_ADAPTER_ADDRESSES* a = first; a; a = a->Next)
      if (EligibleV6(a) && strcasecmp(MacText(a->PhysicalAddress).c_str(), mac_text) == 0) *is_local = true;
    return PMC_OK;
  } catch (...) {
    return PMC_E_MEMORY;
  }
}
