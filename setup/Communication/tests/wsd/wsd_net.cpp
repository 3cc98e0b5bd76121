#include "wsd_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace wsdnet {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool Readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// An HTTP message from `fd`: its head (up to the blank line) and its body of
// Content-Length bytes; nothing when it is longer than a message may be, or
// does not come whole before `until`.
struct HttpMessage {
  std::string head, body;
};
std::optional<HttpMessage> ReadHttp(int fd, Clock::time_point until) {
  std::string data;
  size_t headEnd = std::string::npos, length = 0;
  char buffer[4096];
  for (;;) {
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      std::string head = data.substr(0, headEnd);
      std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
      const size_t at = head.find("\r\ncontent-length:");
      if (at == std::string::npos) return std::nullopt;
      const std::string value = head.substr(at + 17, head.find("\r\n", at + 2) - at - 17);
      char* end = nullptr;
      const unsigned long n = std::strtoul(value.c_str(), &end, 10);
      if (end == value.c_str() || n > kMaxMessageBytes) return std::nullopt;
      length = n;
    }
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length)
      return HttpMessage{data.substr(0, headEnd), data.substr(headEnd + 4, length)};
    if (data.size() > kMaxMessageBytes + 8192 || !Readable(fd, MillisecondsLeft(until))) return std::nullopt;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    data.append(buffer, static_cast<size_t>(n));
  }
}

int Connect(const HttpAddress& to, Clock::time_point until) {
  addrinfo hints{}, *found = nullptr;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  if (::getaddrinfo(to.host.c_str(), std::to_string(to.port).c_str(), &hints, &found) != 0) return -1;
  int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    if (errno != EINPROGRESS || ::poll(&p, 1, MillisecondsLeft(until)) <= 0 ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  // Connected: the exchange blocks, each read bounded by poll.
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool HasType(const ProbeMatch& match, const char* type) {
  return std::find(match.types.begin(), match.types.end(), type) != match.types.end();
}

}  // namespace

bool Ipv4Bytes(const std::string& address, unsigned char out[4]) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  std::memcpy(out, &parsed, 4);
  return true;
}

std::optional<std::string> SoapPost(const HttpAddress& to, const std::string& body, unsigned timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const int fd = Connect(to, until);
  if (fd < 0) return std::nullopt;
  const std::string host = to.host.find(':') != std::string::npos ? "[" + to.host + "]" : to.host;
  const std::string request = "POST " + to.path + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(to.port) +
                              "\r\nContent-Type: application/soap+xml\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  std::optional<std::string> answer;
  if (SendAll(fd, request))
    if (auto response = ReadHttp(fd, until); response && response->head.rfind("HTTP/1.1 200", 0) == 0)
      answer = std::move(response->body);
  ::close(fd);
  return answer;
}

std::vector<FoundPrinter> FindPrinters(unsigned windowMs) {
  std::vector<FoundPrinter> printers;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return printers;
  const unsigned char ttl = 1;
  ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(kDiscoveryPort);
  ::inet_pton(AF_INET, kMulticastAddress, &group.sin_addr);
  const std::string messageId = NewMessageId(), probe = ProbeMessage(messageId);
  const auto until = Clock::now() + std::chrono::milliseconds(windowMs);
  // Sent twice, as datagrams of the discovery protocol are, so that one lost
  // does not lose the printers.
  std::vector<ProbeMatch> matches;
  for (int copy = 0; copy < 2; ++copy) {
    ::sendto(fd, probe.data(), probe.size(), 0, reinterpret_cast<const sockaddr*>(&group), sizeof group);
    const auto gap = std::min(until, Clock::now() + std::chrono::milliseconds(copy == 0 ? 100 : windowMs));
    std::string datagram(kMaxMessageBytes, '\0');
    while (Readable(fd, MillisecondsLeft(gap))) {
      const ssize_t n = ::recv(fd, datagram.data(), datagram.size(), 0);
      if (n <= 0) continue;
      const auto answered = ParseProbeMatches(std::string_view(datagram.data(), static_cast<size_t>(n)), messageId);
      if (!answered) continue;
      for (const ProbeMatch& m : *answered)
        if (std::none_of(matches.begin(), matches.end(), [&](const ProbeMatch& o) { return o.endpoint == m.endpoint; }))
          matches.push_back(m);
    }
  }
  ::close(fd);
  for (const ProbeMatch& match : matches) {
    if (!HasType(match, "PrintDeviceType")) continue;
    for (const std::string& xaddr : match.xaddrs) {
      const auto to = ParseHttpAddress(xaddr);
      if (!to) continue;
      const auto body = SoapPost(*to, GetMessage(NewMessageId(), match.endpoint), 3000);
      const auto metadata = body ? ParseGetResponse(*body) : std::nullopt;
      if (!metadata) continue;
      printers.push_back({match.endpoint, to->host, *metadata});
      break;
    }
  }
  return printers;
}

PrinterPeer::PrinterPeer(std::string endpoint, std::string address, unsigned short httpPort, DeviceMetadata metadata)
    : endpoint_(std::move(endpoint)), address_(std::move(address)), httpPort_(httpPort), metadata_(std::move(metadata)) {
  in_addr local{};
  if (::inet_pton(AF_INET, address_.c_str(), &local) != 1) return;
  udp_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(kDiscoveryPort);
  ip_mreq join{};
  ::inet_pton(AF_INET, kMulticastAddress, &join.imr_multiaddr);
  join.imr_interface = local;
  if (udp_ >= 0 && (::setsockopt(udp_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
                    ::bind(udp_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
                    ::setsockopt(udp_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0)) {
    ::close(udp_);
    udp_ = -1;
  }
  tcp_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in http{};
  http.sin_family = AF_INET;
  http.sin_port = htons(httpPort_);
  http.sin_addr = local;
  if (tcp_ >= 0 && (::setsockopt(tcp_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
                    ::bind(tcp_, reinterpret_cast<sockaddr*>(&http), sizeof http) != 0 || ::listen(tcp_, 8) != 0)) {
    ::close(tcp_);
    tcp_ = -1;
  }
  if (ok()) server_ = std::thread([this] { Serve(); });
}

PrinterPeer::~PrinterPeer() {
  stop_ = true;
  if (server_.joinable()) server_.join();
  if (udp_ >= 0) ::close(udp_);
  if (tcp_ >= 0) ::close(tcp_);
}

void PrinterPeer::Serve() {
  std::string datagram(kMaxMessageBytes, '\0');
  while (!stop_) {
    pollfd p[2] = {{udp_, POLLIN, 0}, {tcp_, POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0) continue;
    if (p[0].revents & POLLIN) {
      sockaddr_storage from{};
      socklen_t size = sizeof from;
      const ssize_t n = ::recvfrom(udp_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
      if (n > 0) AnswerProbe(std::string(datagram.data(), static_cast<size_t>(n)), &from, size);
    }
    if (p[1].revents & POLLIN) {
      const int connection = ::accept4(tcp_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) {
        AnswerGet(connection);
        ::close(connection);
      }
    }
  }
}

void PrinterPeer::AnswerProbe(const std::string& text, const void* from, unsigned fromLength) {
  const auto probe = ParseProbe(text);
  if (!probe) return;
  for (const std::string& type : probe->types) {
    const std::string_view local = std::string_view(type).substr(type.find(':') + 1);
    if (local != "Device" && local != "PrintDeviceType") return;
  }
  ProbeMatch match{endpoint_, {}, {"http://" + address_ + ":" + std::to_string(httpPort_) + "/" +
                                   endpoint_.substr(endpoint_.rfind(':') + 1)}};
  const std::string answer = ProbeMatchesMessage(NewMessageId(), probe->messageId, match, "wsdp:Device print:PrintDeviceType");
  if (::sendto(udp_, answer.data(), answer.size(), 0, static_cast<const sockaddr*>(from), fromLength) > 0) ++probes_;
}

void PrinterPeer::AnswerGet(int connection) {
  const auto request = ReadHttp(connection, Clock::now() + std::chrono::seconds(3));
  const auto get = request ? ParseGet(request->body) : std::nullopt;
  std::string response;
  if (get && get->to == endpoint_) {
    const std::string body = GetResponseMessage(NewMessageId(), get->messageId, metadata_);
    response = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ++gets_;
  } else {
    response = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  }
  SendAll(connection, response);
}

}  // namespace wsdnet
