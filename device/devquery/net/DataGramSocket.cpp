// The datagram socket over the bound Windows Sockets entry points (see
// DataGramSocket.h): creation and binding, send, receive with a time-out,
// broadcast and multicast, and the conversions between address values and
// socket address records of IPv4, IPX and IPv6.
#include "net/DataGramSocket.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "log/PmcLog.h"
#include "net/PmcSocketApi.h"

namespace {

namespace api = NPmcSocketAPI;

IPmcLogger* Log() { return g_pmc_socket_logger.get(); }

const char* TextOr(const IPmcNetworkAddress* address) {
  const char* text = address ? address->get_address_text() : nullptr;
  return text ? text : "";
}

// Windows Sockets 1.1 is enough for the IPv4 and IPX sockets.
class DataGramSocketWs11 : public DataGramSocket {
 protected:
  PmcStatus startup() override { return api::startup_v11(); }
};

class DataGramSocketV4 final : public DataGramSocketWs11 {
 protected:
  PmcStatus set_any_address() override { return local_->set_address("0.0.0.0", 0, 0); }
  SOCKET create_socket() override { return api::socket(AF_INET, SOCK_DGRAM, 0); }

  bool to_sockaddr(const IPmcNetworkAddress* address, SOCKADDR* record) override {
    const char* text = address->get_address_text();
    if (!text) return false;
    ULONG in = api::inet_addr(text);
    // inet_addr cannot tell the limited broadcast from a bad text.
    if (in == INADDR_NONE && std::strncmp(text, "255.255.255.255", 15) != 0) return false;
    SOCKADDR_IN v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = api::htons(address->get_port());
    v4.sin_addr.S_addr = in;
    std::memcpy(record, &v4, sizeof v4);
    return true;
  }

  bool to_address(const SOCKADDR* record, IPmcNetworkAddress* address) override {
    SOCKADDR_IN v4;
    std::memcpy(&v4, record, sizeof v4);
    // The answers of one session come from one agent: its text is kept.
    const char* text = v4.sin_addr.S_addr == last_sender_ && last_text_[0] ? last_text_ : api::inet_ntoa(v4.sin_addr);
    if (text && text != last_text_ && std::strlen(text) < sizeof last_text_) {
      std::strcpy(last_text_, text);
      last_sender_ = v4.sin_addr.S_addr;
    }
    // Without a text the address has none, also when it held a sender's before.
    if (address->set_address(text ? text : "", 0, 0) != PMC_OK) return false;
    address->set_port(api::ntohs(v4.sin_port));
    return address->set_protocol(IPmcNetworkAddress::kIPv4) == PMC_OK;
  }

 private:
  ULONG last_sender_ = 0;
  char last_text_[16] = {};
};

class DataGramSocketIPX final : public DataGramSocketWs11 {
 protected:
  PmcStatus set_any_address() override { return local_->set_address("00000000:000000000000", 0, 0); }
  SOCKET create_socket() override { return api::socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX); }

  bool to_sockaddr(const IPmcNetworkAddress* address, SOCKADDR* record) override {
    unsigned b[10] = {};
    if (const char* text = address->get_address_text())
      std::sscanf(text, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                  &b[8], &b[9]);
    SOCKADDR_IPX ipx{};
    ipx.sa_family = AF_IPX;
    for (int i = 0; i < 4; ++i) ipx.sa_netnum[i] = static_cast<char>(b[i]);
    for (int i = 0; i < 6; ++i) ipx.sa_nodenum[i] = static_cast<char>(b[4 + i]);
    ipx.sa_socket = api::htons(address->get_port());
    std::memcpy(record, &ipx, sizeof ipx);
    return true;
  }

  bool to_address(const SOCKADDR* record, IPmcNetworkAddress* address) override {
    SOCKADDR_IPX ipx;
    std::memcpy(&ipx, record, sizeof ipx);
    auto byte = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)); };
    char text[32];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x", byte(ipx.sa_netnum[0]),
                  byte(ipx.sa_netnum[1]), byte(ipx.sa_netnum[2]), byte(ipx.sa_netnum[3]), byte(ipx.sa_nodenum[0]),
                  byte(ipx.sa_nodenum[1]), byte(ipx.sa_nodenum[2]), byte(ipx.sa_nodenum[3]),
                  byte(ipx.sa_nodenum[4]), byte(ipx.sa_nodenum[5]));
    if (address->set_address(text, 0, 0) != PMC_OK) return false;
    address->set_port(api::ntohs(ipx.sa_socket));
    return address->set_protocol(IPmcNetworkAddress::kIPX) == PMC_OK;
  }
};

// Windows Sockets 2.2 and protocol-independent conversions.
class DataGramSocketV6 final : public DataGramSocket {
 protected:
  PmcStatus startup() override { return api::startup_v22(); }

  PmcStatus set_any_address() override {
    switch (local_->get_protocol()) {
      case IPmcNetworkAddress::kIPv4: return local_->set_address("0.0.0.0", 0, 0);
      case IPmcNetworkAddress::kIPX: return local_->set_address("00000000:000000000000", 0, 0);
      case IPmcNetworkAddress::kIPv6: return local_->set_address("0000:0000:0000:0000:0000:0000:0000:0000", 0, 0);
      default: return PMC_E_NODATA;
    }
  }

  SOCKET create_socket() override { return api::socket(pmc_protocol_to_family(local_->get_protocol()), SOCK_DGRAM, 0); }

  bool to_sockaddr(const IPmcNetworkAddress* address, SOCKADDR* record) override {
    const char* text = address->get_address_text();
    if (!text || !api::getaddrinfo) return false;
    char service[8];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(address->get_port()));
    ADDRINFOA hints{};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    PADDRINFOA info = nullptr;
    if (api::getaddrinfo(text, service, &hints, &info) != 0 || !info) return false;
    bool ok = info->ai_addr && info->ai_addrlen <= static_cast<size_t>(PMC_SOCKADDR_SIZE);
    if (ok) std::memcpy(record, info->ai_addr, info->ai_addrlen);
    api::freeaddrinfo(info);
    return ok;
  }

  bool to_address(const SOCKADDR* record, IPmcNetworkAddress* address) override {
    if (!api::getnameinfo) return false;
    int length = PMC_SOCKADDR_SIZE;
    switch (local_->get_protocol()) {
      case IPmcNetworkAddress::kIPv4: length = sizeof(SOCKADDR_IN); break;
      case IPmcNetworkAddress::kIPX: length = sizeof(SOCKADDR_IPX); break;
      case IPmcNetworkAddress::kIPv6: length = sizeof(SOCKADDR_IN6); break;
    }
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (api::getnameinfo(record, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
      return false;
    if (address->set_address(host, 0, 0) != PMC_OK) return false;
    address->set_port(static_cast<std::uint16_t>(std::strtoul(service, nullptr, 10)));
    address->set_protocol(pmc_family_to_protocol(record->sa_family));
    return true;
  }
};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

void DataGramSocket::release() { delete this; }

DataGramSocket::~DataGramSocket() {
  if (local_) local_->release();
  if (socket_ != INVALID_SOCKET) api::closesocket(socket_);
  if (started_) api::cleanup();
}

const IPmcNetworkAddress* DataGramSocket::get_local_address() const { return local_; }

PmcStatus DataGramSocket::open() {
  if (PmcStatus s = startup(); s != PMC_OK) return s;
  started_ = true;
  socket_ = create_socket();
  if (socket_ == INVALID_SOCKET) {
    Log()->log(PMC_LOG_ERROR, "fail socket(). WSAGetLastError()=%d", api::WSAGetLastError());
    return PMC_E_SOCKET_CREATE;
  }
  alignas(8) char record[PMC_SOCKADDR_SIZE] = {};
  if (!to_sockaddr(local_, reinterpret_cast<SOCKADDR*>(record))) return PMC_E_SOCKET_BIND;
  if (api::bind(socket_, reinterpret_cast<SOCKADDR*>(record), PMC_SOCKADDR_SIZE) != 0) {
    Log()->log(PMC_LOG_ERROR, "fail bind(). WSAGetLastError()=%d", api::WSAGetLastError());
    return PMC_E_SOCKET_BIND;
  }
  alignas(8) char bound[PMC_SOCKADDR_SIZE] = {};
  int length = PMC_SOCKADDR_SIZE;
  if (api::getsockname(socket_, reinterpret_cast<SOCKADDR*>(bound), &length) != 0) return PMC_E_SYSTEM;
  if (!to_address(reinterpret_cast<SOCKADDR*>(bound), local_)) return PMC_E_SYSTEM;
  Log()->log(PMC_LOG_DEBUG, "create socket. id:0x%x port:%d(0x%x)", static_cast<unsigned>(socket_),
             local_->get_port(), local_->get_port());
  return PMC_OK;
}

PmcStatus DataGramSocket::send(const void* data, std::uint32_t length, const IPmcNetworkAddress* destination) {
  if (!data || !destination) return PMC_E_ARG;
  Log()->log(PMC_LOG_DEBUG, "[DataGramSocket::send] send packet. port:%d(0x%x) -> %s:%d(0x%x).", local_->get_port(),
             local_->get_port(), TextOr(destination), destination->get_port(), destination->get_port());
  const char* text = destination->get_address_text();
  const bool same = has_last_ && text && last_protocol_ == destination->get_protocol() &&
                    last_port_ == destination->get_port() && std::strcmp(last_text_, text) == 0;
  if (!same) {
    has_last_ = false;
    alignas(8) char record[PMC_SOCKADDR_SIZE] = {};
    if (!to_sockaddr(destination, reinterpret_cast<SOCKADDR*>(record))) return PMC_E_ARG;
    std::memcpy(last_record_, record, sizeof record);
    // Texts too long to keep are converted again on every send.
    if (text && std::strlen(text) < sizeof last_text_) {
      std::strcpy(last_text_, text);
      last_protocol_ = destination->get_protocol();
      last_port_ = destination->get_port();
      has_last_ = true;
    }
  }
  const int size = length > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
  int sent = api::sendto(socket_, static_cast<const char*>(data), size, 0, reinterpret_cast<SOCKADDR*>(last_record_),
                         PMC_SOCKADDR_SIZE);
  if (sent == SOCKET_ERROR) {
    Log()->log(PMC_LOG_ERROR, "fail send(). WSAGetLastError()=%d", api::WSAGetLastError());
    return PMC_E_SOCKET_SEND;
  }
  if (static_cast<std::uint32_t>(sent) != length)
    Log()->log(PMC_LOG_WARN, "send(). size of sended bytes is not same that of buffer.");
  return PMC_OK;
}

PmcStatus DataGramSocket::receive(void* buffer, std::uint32_t capacity, std::int32_t timeout, std::uint32_t* received,
                                  IPmcNetworkAddress** source) {
  if (source) *source = nullptr;
  if (!buffer || !received || !source) return PMC_E_ARG;
  return Receive(buffer, capacity, timeout, received, nullptr, source);
}

PmcStatus DataGramSocket::receive_into(void* buffer, std::uint32_t capacity, std::int32_t timeout,
                                       std::uint32_t* received, IPmcNetworkAddress* source) {
  if (!buffer || !received || !source) return PMC_E_ARG;
  return Receive(buffer, capacity, timeout, received, source, nullptr);
}

PmcStatus DataGramSocket::Receive(void* buffer, std::uint32_t capacity, std::int32_t timeout, std::uint32_t* received,
                                  IPmcNetworkAddress* into, IPmcNetworkAddress** made) {
  *received = 0;
  alignas(8) char record[PMC_SOCKADDR_SIZE] = {};
  int record_length = PMC_SOCKADDR_SIZE;
  const int size = capacity > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(capacity);
  int got;
  if (timeout > 0 && WaitsInReceive(timeout)) {
    // One system call per datagram: the receive waits for it itself.
    got = api::recvfrom(socket_, static_cast<char*>(buffer), size, 0, reinterpret_cast<SOCKADDR*>(record),
                        &record_length);
    if (got < 0 && api::WSAGetLastError() == WSAETIMEDOUT) {
      Log()->log(PMC_LOG_TRACE, "select API timeout.");
      return PMC_E_SOCKET_TIMEOUT;
    }
  } else {
    FD_SET set{};
    set.fd_count = 1;
    set.fd_array[0] = socket_;
    TIMEVAL limit{timeout / 1000, (timeout % 1000) * 1000};
    int ready = api::select(0, &set, nullptr, nullptr, timeout == -1 ? nullptr : &limit);
    if (ready == SOCKET_ERROR) {
      Log()->log(PMC_LOG_ERROR, "fail select(). WSAGetLastError()=%d", api::WSAGetLastError());
      return PMC_E_SOCKET_RECEIVE;
    }
    if (ready == 0) {
      Log()->log(PMC_LOG_TRACE, "select API timeout.");
      return PMC_E_SOCKET_TIMEOUT;
    }
    got = api::recvfrom(socket_, static_cast<char*>(buffer), size, 0, reinterpret_cast<SOCKADDR*>(record),
                        &record_length);
  }
  if (got < 0) {
    // A datagram larger than the buffer ends here too (WSAEMSGSIZE).
    Log()->log(PMC_LOG_ERROR, "fail recvfrom(). WSAGetLastError()=%d", api::WSAGetLastError());
    return PMC_E_SOCKET_RECEIVE;
  }
  *received = static_cast<std::uint32_t>(got);
  PmcStatus status = PMC_OK;
  IPmcNetworkAddress* from = into ? into : pmc_create_network_address(&status);
  if (!from) return PMC_E_MEMORY;
  if (!to_address(reinterpret_cast<SOCKADDR*>(record), from)) {
    Log()->log(PMC_LOG_ERROR, "[DataGramSocket::receive] fail create CPmcNetworkAddress ( success recvfrom() ).");
    if (!into) from->release();
    return PMC_E_SYSTEM;
  }
  Log()->log(PMC_LOG_DEBUG, "[DataGramSocket::receive] receive packet port:%d(0x%x) <- %s:%d(0x%x).",
             local_->get_port(), local_->get_port(), TextOr(from), from->get_port(), from->get_port());
  if (made) *made = from;
  return PMC_OK;
}

bool DataGramSocket::WaitsInReceive(std::int32_t timeout) {
  if (timeout == receive_timeout_) return true;
  const DWORD milliseconds = static_cast<DWORD>(timeout);
  if (api::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&milliseconds),
                      sizeof milliseconds) != 0)
    return false;
  receive_timeout_ = timeout;
  return true;
}

PmcStatus DataGramSocket::set_broadcast(bool on) {
  const std::int32_t protocol = local_->get_protocol();
  if (protocol != IPmcNetworkAddress::kIPv4 && protocol != IPmcNetworkAddress::kIPX) return PMC_OK;
  int flag = on ? 1 : 0;
  if (api::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&flag), sizeof flag) != 0) {
    Log()->log(PMC_LOG_ERROR, "fail setsockopt(). can't set broadcast flag. WSAGetLastError()=%d",
               api::WSAGetLastError());
    return PMC_E_SYSTEM;
  }
  return PMC_OK;
}

PmcStatus DataGramSocket::set_multicast(const char* group) {
  if (!group) return PMC_E_ARG;
  int result;
  switch (local_->get_protocol()) {
    case IPmcNetworkAddress::kIPv4: {
      ULONG address = api::inet_addr(group);
      if (address == INADDR_NONE && std::strncmp(group, "255.255.255.255", 15) != 0) {
        Log()->log(PMC_LOG_ERROR, "fail inet_addr(). WSAGetLastError()=%d", api::WSAGetLastError());
        return PMC_E_SYSTEM;
      }
      IP_MREQ request{};
      request.imr_multiaddr.S_addr = address;
      result = api::setsockopt(socket_, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&request),
                               sizeof request);
      break;
    }
    case IPmcNetworkAddress::kIPv6: {
      IPV6_MREQ request{};
      if (PmcStatus s = parse_ipv6_group(group, request.ipv6mr_multiaddr.Byte); s != PMC_OK) return s;
      result = api::setsockopt(socket_, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&request),
                               sizeof request);
      break;
    }
    default:
      return PMC_E_ARG;
  }
  if (result != 0) {
    Log()->log(PMC_LOG_ERROR, "fail setsockopt(). can't set multicast flag. WSAGetLastError()=%d",
               api::WSAGetLastError());
    return PMC_E_SYSTEM;
  }
  return PMC_OK;
}

namespace {

PmcStatus ParseIpv6Group(const char* text, std::uint8_t out[16]) {
  constexpr size_t kWorking = 43;
  std::string working;
  if (const char* gap = std::strstr(text, "::")) {
    int colons = 0;
    for (const char* p = text; *p && colons < 8; ++p) colons += *p == ':';
    const std::string before(text, gap), after(gap + 2);
    if (!before.empty()) {
      working = before + ":";
      for (int i = 0; i < 8 - colons; ++i) working += "0:";
    } else {
      for (int i = 0; i < 9 - colons; ++i) working += "0:";
    }
    working += after;
    // The expansion must still fit the working text; a longer one is no group.
    if (working.size() > kWorking) return PMC_E_ARG;
  } else {
    working.assign(text, strnlen(text, kWorking));
  }
  // Eight groups of one to four hexadecimal digits and nothing else.
  const char* p = working.c_str();
  for (int group = 0; group < 8; ++group) {
    if (group > 0 && *p++ != ':') return PMC_E_ARG;
    unsigned value = 0;
    int digits = 0;
    while (IsHexDigit(*p) && digits < 4) {
      char c = *p++;
      value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      ++digits;
    }
    if (digits == 0) return PMC_E_ARG;
    out[group * 2] = static_cast<std::uint8_t>(value >> 8);
    out[group * 2 + 1] = static_cast<std::uint8_t>(value & 0xff);
  }
  return *p == '\0' ? PMC_OK : PMC_E_ARG;
}

}  // namespace

PmcStatus parse_ipv6_group(const char* text, std::uint8_t out[16]) {
  if (!text || !out) return PMC_E_ARG;
  try {
    return ParseIpv6Group(text, out);
  } catch (...) {
    return PMC_E_MEMORY;
  }
}

PmcStatus pmc_create_datagram_socket(std::int32_t protocol, std::uint16_t local_port, DataGramSocket** out) {
  if (!out) return PMC_E_ARG;
  *out = nullptr;
  DataGramSocket* socket = nullptr;
  switch (protocol) {
    case IPmcNetworkAddress::kIPv4: socket = new (std::nothrow) DataGramSocketV4; break;
    case IPmcNetworkAddress::kIPX: socket = new (std::nothrow) DataGramSocketIPX; break;
    case IPmcNetworkAddress::kIPv6: socket = new (std::nothrow) DataGramSocketV6; break;
    default: return PMC_E_ARG;
  }
  if (!socket) return PMC_E_MEMORY;
  socket->local_ = pmc_create_network_address(nullptr);
  if (!socket->local_) {
    socket->release();
    return PMC_E_MEMORY;
  }
  socket->local_->set_protocol(protocol);
  socket->local_->set_port(local_port);
  PmcStatus status = socket->set_any_address();
  if (status == PMC_OK) status = socket->open();
  if (status != PMC_OK) {
    socket->release();
    return status;
  }
  *out = socket;
  return PMC_OK;
}

PmcStatus pmc_open_datagram_socket(std::int32_t protocol, DataGramSocket** out) {
  if (!out) return PMC_E_ARG;
  return pmc_create_datagram_socket(protocol, 0, out);
}

PmcStatus pmc_open_datagram_socket_on_port(std::int32_t protocol, std::uint16_t local_port, DataGramSocket** out) {
  if (!out) return PMC_E_ARG;
  return pmc_create_datagram_socket(protocol, local_port, out);
}
