// The address service's text classification, canonical form and name
// resolution (both implementations), and the entry points that create the
// process's service on first use (see PmcAddressService.h).
//
// Every operation that calls the socket library starts Windows Sockets for
// itself and stops it again on every way out.
#include "net/PmcAddressService.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "log/PmcLogInternal.h"
#include "net/PmcSocketApi.h"
#include "pal/sync.h"

namespace {

using Api = IPmcNetworkAddress;

// One start of the socket layer, stopped when the scope ends.
class CPmcSocketScope {
 public:
  explicit CPmcSocketScope(bool v22) { status_ = v22 ? NPmcSocketAPI::startup_v22() : NPmcSocketAPI::startup_v11(); }
  ~CPmcSocketScope() {
    // Only a start that succeeded is stopped: a cleanup after a failed start
    // would end a start-up that another user of the socket layer owns.
    if (status_ == PMC_OK) NPmcSocketAPI::cleanup();
  }
  CPmcSocketScope(const CPmcSocketScope&) = delete;
  CPmcSocketScope& operator=(const CPmcSocketScope&) = delete;
  PmcStatus status() const { return status_; }

 private:
  PmcStatus status_;
};

// Frees a getaddrinfo result when the scope ends.
class CPmcAddrInfo {
 public:
  ~CPmcAddrInfo() {
    if (info_) NPmcSocketAPI::freeaddrinfo(info_);
  }
  PADDRINFOA* out() { return &info_; }
  PADDRINFOA get() const { return info_; }

 private:
  PADDRINFOA info_ = nullptr;
};

ADDRINFOA NumericHints() {
  ADDRINFOA hints{};
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  return hints;
}

ADDRINFOA PassiveHints(int family) {
  ADDRINFOA hints{};
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = family;
  hints.ai_socktype = SOCK_DGRAM;
  return hints;
}

PmcStatus NewBuffer(const char* text, IPmcOctetBuffer** out) {
  PmcStatus status = PMC_OK;
  IPmcOctetBuffer* buffer = pmc_create_octet_buffer(&status);
  if (!buffer) return status;
  status = buffer->set_text(text);
  if (status != PMC_OK) {
    buffer->release();
    return status;
  }
  *out = buffer;
  return PMC_OK;
}

PmcStatus NewAddress(const char* text, std::int32_t protocol, std::uint16_t port, IPmcNetworkAddress** out) {
  PmcStatus status = PMC_OK;
  IPmcNetworkAddress* address = pmc_create_network_address_by_protocol(text, protocol, port, &status);
  if (!address) return status;
  if (status != PMC_OK) {
    address->release();
    return status;
  }
  *out = address;
  return PMC_OK;
}

// Makes the address of `text` and adds it to `list`; what fails to be added
// is released (the list stays the caller's).
PmcStatus AppendAddress(IPmcNetworkAddressList* list, const char* text, std::int32_t protocol, std::uint16_t port) {
  IPmcNetworkAddress* address = nullptr;
  PmcStatus status = NewAddress(text, protocol, port, &address);
  if (status != PMC_OK) return status;
  status = list->push_back(address);
  if (status != PMC_OK) address->release();
  return status;
}

// A new address list that `fill` fills: handed out through `out` where
// `fill` succeeds, released where it fails.
template <class F>
PmcStatus NewAddressList(IPmcNetworkAddressList** out, F&& fill) {
  PmcStatus status = PMC_OK;
  IPmcNetworkAddressList* list = pmc_create_network_address_list(&status);
  if (!list) return status;
  status = fill(list);
  if (status != PMC_OK) {
    list->release();
    return status;
  }
  *out = list;
  return PMC_OK;
}

// Looks up `node` and `service` with `hints` and writes the first answer back
// as text, its host into `host` and its service into `serv` (either may be
// null) as `flags` ask; `family`, where given, receives the answer's address
// family. PMC_E_SYSTEM where either step fails or nothing is found.
PmcStatus FirstAnswerText(const char* node, const char* service, const ADDRINFOA& hints, int flags, char* host,
                          DWORD host_size, char* serv, DWORD serv_size, int* family = nullptr) {
  CPmcAddrInfo info;
  if (NPmcSocketAPI::getaddrinfo(node, service, &hints, info.out()) != 0 || !info.get()) return PMC_E_SYSTEM;
  if (NPmcSocketAPI::getnameinfo(info.get()->ai_addr, static_cast<int>(info.get()->ai_addrlen), host, host_size, serv,
                                 serv_size, flags) != 0)
    return PMC_E_SYSTEM;
  if (family) *family = info.get()->ai_family;
  return PMC_OK;
}

std::uint16_t PortOf(const char* service) {
  unsigned long value = std::strtoul(service, nullptr, 10);
  return static_cast<std::uint16_t>(value & 0xffff);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Eight hexadecimal digits of network number, a colon, twelve of node address.
bool IsIpxText(const char* text) {
  if (std::strlen(text) != 21) return false;
  for (int i = 0; i < 21; ++i)
    if (i == 8 ? text[i] != ':' : !IsHex(text[i])) return false;
  return true;
}

// Four decimal numbers below 256 joined by dots and nothing else; leading
// zeros are allowed (010.001.000.009 is 10.1.0.9), signs and blanks are not.
bool ReadDotted(const char* text, unsigned parts[4]) {
  const char* p = text;
  for (int k = 0; k < 4; ++k) {
    if (k > 0 && *p++ != '.') return false;
    if (*p < '0' || *p > '9') return false;
    unsigned value = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + static_cast<unsigned>(*p++ - '0');
      if (value > 255) return false;
    }
    parts[k] = value;
  }
  return *p == '\0';
}

class CPmcAddressServiceIPv6 final : public IPmcAddressService {
 public:
  PmcStatus normalize_text(const char* text, IPmcOctetBuffer** out) override {
    if (!text || !out) return PMC_E_ARG;
    CPmcSocketScope scope(true);
    if (scope.status() != PMC_OK) return scope.status();
    std::int32_t protocol = 0;
    if (PmcStatus s = get_protocol_of(text, &protocol); s != PMC_OK) return s;
    if (protocol == Api::kIPX) return NewBuffer(text, out);
    char host[NI_MAXHOST];
    if (PmcStatus s = FirstAnswerText(text, nullptr, NumericHints(), NI_NUMERICHOST, host, sizeof host, nullptr, 0);
        s != PMC_OK)
      return s;
    return NewBuffer(host, out);
  }

  PmcStatus get_protocol_of(const char* text, std::int32_t* protocol) override {
    if (!text || !protocol) return PMC_E_ARG;
    CPmcSocketScope scope(true);
    if (scope.status() != PMC_OK) return scope.status();
    if (IsIpxText(text)) {
      *protocol = Api::kIPX;
      return PMC_OK;
    }
    CPmcAddrInfo info;
    ADDRINFOA hints = NumericHints();
    if (NPmcSocketAPI::getaddrinfo(text, nullptr, &hints, info.out()) != 0 || !info.get()) {
      *protocol = Api::kNone;
      return PMC_E_SYSTEM;
    }
    *protocol = pmc_family_to_protocol(info.get()->ai_family);
    return PMC_OK;
  }

  PmcStatus resolve_name(const char* name, IPmcNetworkAddressList** out) override {
    if (!name || !out) return PMC_E_ARG;
    CPmcSocketScope scope(true);
    if (scope.status() != PMC_OK) return scope.status();
    CPmcAddrInfo info;
    ADDRINFOA hints = PassiveHints(AF_UNSPEC);
    if (NPmcSocketAPI::getaddrinfo(name, nullptr, &hints, info.out()) != 0) return PMC_E_SYSTEM;
    return NewAddressList(out, [&](IPmcNetworkAddressList* list) {
      for (ADDRINFOA* a = info.get(); a; a = a->ai_next) {
        char host[NI_MAXHOST], service[NI_MAXSERV];
        if (NPmcSocketAPI::getnameinfo(a->ai_addr, static_cast<int>(a->ai_addrlen), host, sizeof host, service,
                                       sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
          continue;
        PmcStatus status = AppendAddress(list, host, pmc_family_to_protocol(a->ai_family), PortOf(service));
        if (status != PMC_OK) return status;
      }
      return PMC_OK;
    });
  }

  PmcStatus resolve_host_name(const char* text, IPmcOctetBuffer** out) override {
    if (!text || !out) return PMC_E_ARG;
    CPmcSocketScope scope(true);
    if (scope.status() != PMC_OK) return scope.status();
    char host[NI_MAXHOST];
    if (PmcStatus s = FirstAnswerText(text, nullptr, NumericHints(), NI_NAMEREQD, host, sizeof host, nullptr, 0);
        s != PMC_OK)
      return s;
    return NewBuffer(host, out);
  }

  PmcStatus get_local_host_address(std::int32_t protocol, IPmcNetworkAddress** out) override {
    if (protocol == Api::kIPX) return PMC_E_UNSUPPORTED;
    if (!out) return PMC_E_ARG;
    CPmcSocketScope scope(true);
    if (scope.status() != PMC_OK) return scope.status();
    char name[NI_MAXHOST];
    if (NPmcSocketAPI::gethostname(name, sizeof name) != 0) return PMC_E_SYSTEM;
    char host[NI_MAXHOST], service[NI_MAXSERV];
    int family = 0;
    if (PmcStatus s =
            FirstAnswerText(name, nullptr, PassiveHints(pmc_protocol_to_family(protocol)),
                            NI_NUMERICHOST | NI_NUMERICSERV, host, sizeof host, service, sizeof service, &family);
        s != PMC_OK)
      return s;
    return NewAddress(host, pmc_family_to_protocol(family), PortOf(service), out);
  }

  PmcStatus get_service_port(const char* service, std::int32_t protocol, std::uint16_t* port) override {
    if (!service || !port) return PMC_E_ARG;
    CPmcSocketScope scope(true);
    if (scope.status() != PMC_OK) return scope.status();
    char text[NI_MAXSERV];
    if (PmcStatus s = FirstAnswerText(nullptr, service, PassiveHints(pmc_protocol_to_family(protocol)), NI_NUMERICSERV,
                                      nullptr, 0, text, sizeof text);
        s != PMC_OK)
      return s;
    *port = PortOf(text);
    return PMC_OK;
  }
};

class CPmcAddressServiceIPv4 final : public IPmcAddressService {
 public:
  PmcStatus normalize_text(const char* text, IPmcOctetBuffer** out) override {
    if (!text || !out) return PMC_E_ARG;
    std::int32_t protocol = 0;
    if (PmcStatus s = get_protocol_of(text, &protocol); s != PMC_OK) return s;
    if (protocol == Api::kIPX) return NewBuffer(text, out);
    if (protocol != Api::kIPv4) return PMC_E_NODATA;
    unsigned parts[4];
    ReadDotted(text, parts);
    char canonical[16];
    std::snprintf(canonical, sizeof canonical, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
    return NewBuffer(canonical, out);
  }

  PmcStatus get_protocol_of(const char* text, std::int32_t* protocol) override {
    if (!text || !protocol) return PMC_E_ARG;
    unsigned parts[4];
    if (ReadDotted(text, parts)) {
      *protocol = Api::kIPv4;
      return PMC_OK;
    }
    if (IsIpxText(text)) {
      *protocol = Api::kIPX;
      return PMC_OK;
    }
    *protocol = Api::kNone;
    return PMC_E_NODATA;
  }

  PmcStatus resolve_name(const char* name, IPmcNetworkAddressList** out) override {
    if (!name || !out) return PMC_E_ARG;
    CPmcSocketScope scope(false);
    if (scope.status() != PMC_OK) return scope.status();
    HOSTENT* entry = NPmcSocketAPI::gethostbyname(name);
    if (!entry) return PMC_E_SYSTEM;
    return NewAddressList(out, [&](IPmcNetworkAddressList* list) {
      for (char** a = entry->h_addr_list; a && *a; ++a) {
        IN_ADDR in{};
        std::memcpy(&in.S_addr, *a, 4);
        const char* text = NPmcSocketAPI::inet_ntoa(in);
        PmcStatus status =
            text ? AppendAddress(list, text, pmc_family_to_protocol(entry->h_addrtype), 0) : PMC_E_SYSTEM;
        if (status != PMC_OK) return status;
      }
      return PMC_OK;
    });
  }

  PmcStatus resolve_host_name(const char* text, IPmcOctetBuffer** out) override {
    if (!text || !out) return PMC_E_ARG;
    CPmcSocketScope scope(false);
    if (scope.status() != PMC_OK) return scope.status();
    ULONG address = NPmcSocketAPI::inet_addr(text);
    if (address == INADDR_NONE && std::strncmp(text, "255.255.255.255", 15) != 0) return PMC_E_SYSTEM;
    HOSTENT* entry = NPmcSocketAPI::gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
    if (!entry || !entry->h_name) return PMC_E_SYSTEM;
    return NewBuffer(entry->h_name, out);
  }

  PmcStatus get_local_host_address(std::int32_t protocol, IPmcNetworkAddress** out) override {
    if (protocol == Api::kIPX) return PMC_E_UNSUPPORTED;
    if (!out) return PMC_E_ARG;
    CPmcSocketScope scope(false);
    if (scope.status() != PMC_OK) return scope.status();
    char name[NI_MAXHOST];
    if (NPmcSocketAPI::gethostname(name, sizeof name) != 0) return PMC_E_SYSTEM;
    HOSTENT* entry = NPmcSocketAPI::gethostbyname(name);
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) return PMC_E_SYSTEM;
    IN_ADDR in{};
    std::memcpy(&in.S_addr, entry->h_addr_list[0], 4);
    const char* text = NPmcSocketAPI::inet_ntoa(in);
    if (!text) return PMC_E_SYSTEM;
    return NewAddress(text, pmc_family_to_protocol(entry->h_addrtype), 0, out);
  }

  PmcStatus get_service_port(const char* service, std::int32_t, std::uint16_t* port) override {
    if (!service || !port) return PMC_E_ARG;
    CPmcSocketScope scope(false);
    if (scope.status() != PMC_OK) return scope.status();
    SERVENT* entry = NPmcSocketAPI::getservbyname(service, "udp");
    if (!entry) return PMC_E_SYSTEM;
    *port = NPmcSocketAPI::ntohs(static_cast<USHORT>(entry->s_port));
    return PMC_OK;
  }
};

// The process's service and the lock of its creation, from load to unload.
struct CServiceHome {
  CServiceHome() { InitializeCriticalSection(&lock); }
  ~CServiceHome() {
    delete service.exchange(nullptr);
    DeleteCriticalSection(&lock);
  }
  CRITICAL_SECTION lock;
  std::atomic<IPmcAddressService*> service{nullptr};
  std::atomic<int> made{0};  // since the last reset, for the tests
};
CServiceHome g_home;

IPmcAddressService* Service() { return g_home.service.load(std::memory_order_acquire); }

}  // namespace

PmcStatus IPmcAddressService::is_address_text(const char* text, bool* is_address) {
  if (!is_address) return PMC_E_ARG;
  std::int32_t protocol = 0;
  if (PmcStatus s = get_protocol_of(text, &protocol); s != PMC_OK) return s;
  *is_address = protocol != 0;
  return PMC_OK;
}

PmcStatus IPmcAddressService::equal_address_texts(const char* text1, const char* text2, bool* equal) {
  if (!equal) return PMC_E_ARG;
  IPmcOctetBuffer* first = nullptr;
  IPmcOctetBuffer* second = nullptr;
  if (PmcStatus s = normalize_text(text1, &first); s != PMC_OK) return s;
  if (PmcStatus s = normalize_text(text2, &second); s != PMC_OK) {
    first->release();
    return s;
  }
  *equal = first->equals_buffer(second);
  first->release();
  second->release();
  return PMC_OK;
}

IPmcAddressService* pmc_new_address_service_ipv6() { return new (std::nothrow) CPmcAddressServiceIPv6; }
IPmcAddressService* pmc_new_address_service_ipv4() { return new (std::nothrow) CPmcAddressServiceIPv4; }

PmcStatus pmc_init_address_service() {
  if (Service()) return PMC_OK;
  CPmcLock hold(g_home.lock);
  if (Service()) return PMC_OK;
  IPmcAddressService* service =
      NPmcSocketAPI::has_extended_api() ? pmc_new_address_service_ipv6() : pmc_new_address_service_ipv4();
  if (!service) return PMC_E_MEMORY;
  g_home.made.fetch_add(1, std::memory_order_relaxed);
  g_home.service.store(service, std::memory_order_release);
  return PMC_OK;
}

void pmc_reset_address_service_for_testing() {
  CPmcLock hold(g_home.lock);
  delete g_home.service.exchange(nullptr);
  g_home.made.store(0, std::memory_order_relaxed);
}

IPmcAddressService* pmc_address_service_for_testing(int* made) {
  if (made) *made = g_home.made.load(std::memory_order_relaxed);
  return Service();
}

#define PMC_FORWARD(call)                                  \
  do {                                                     \
    if (PmcStatus s = pmc_init_address_service(); s != PMC_OK) return s; \
    return Service()->call;                                \
  } while (0)

PmcStatus pmc_normalize_address_text(const char* text, IPmcOctetBuffer** out) { PMC_FORWARD(normalize_text(text, out)); }
PmcStatus pmc_is_address_text(const char* text, bool* is_address) { PMC_FORWARD(is_address_text(text, is_address)); }
PmcStatus pmc_get_address_protocol(const char* text, std::int32_t* protocol) {
  PMC_FORWARD(get_protocol_of(text, protocol));
}
PmcStatus pmc_resolve_name(const char* name, IPmcNetworkAddressList** out) { PMC_FORWARD(resolve_name(name, out)); }
PmcStatus pmc_resolve_host_name(const char* text, IPmcOctetBuffer** out) { PMC_FORWARD(resolve_host_name(text, out)); }
PmcStatus pmc_get_local_host_address(std::int32_t protocol, IPmcNetworkAddress** out) {
  PMC_FORWARD(get_local_host_address(protocol, out));
}
PmcStatus pmc_get_service_port(const char* service, std::int32_t protocol, std::uint16_t* port) {
  PMC_FORWARD(get_service_port(service, protocol, port));
}
PmcStatus pmc_equal_address_texts(const char* text1, const char* text2, bool* equal) {
  PMC_FORWARD(equal_address_texts(text1, text2, equal));
}
PmcStatus pmc_get_local_address_for(const IPmcNetworkAddress* peer, IPmcNetworkAddress** out) {
  PMC_FORWARD(get_local_address_for(peer, out));
}
PmcStatus pmc_is_transport_available(std::int32_t protocol, bool* available) {
  PMC_FORWARD(is_transport_available(protocol, available));
}
PmcStatus pmc_get_adapter_count(std::int32_t protocol, std::int32_t* count) {
  PMC_FORWARD(get_adapter_count(protocol, count));
}
PmcStatus pmc_get_mac_address_of(std::int32_t protocol, const char* ip_text, IPmcOctetBuffer** out) {
  PMC_FORWARD(get_mac_address_of(protocol, ip_text, out));
}
PmcStatus pmc_is_local_mac_address(const char* mac_text, bool* is_local) {
  PMC_FORWARD(is_local_mac_address(mac_text, is_local));
}
