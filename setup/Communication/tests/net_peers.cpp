#include "net_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "agents.h"
#include "pal/time.h"

namespace setupengine::test {

int Listen(const std::string& address, int port, int type) {
  sockaddr_storage storage{};
  socklen_t length;
  int family;
  if (address.find(':') != std::string::npos) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr) != 1) return -1;
    family = AF_INET6;
    length = sizeof *in6;
  } else {
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &in->sin_addr) != 1) return -1;
    family = AF_INET;
    length = sizeof *in;
  }
  int fd = ::socket(family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || (type == SOCK_STREAM && ::listen(fd, 4) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

int ListenUnix(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)) {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

std::string ReadPjlPacket(int client) {
  static const std::string kExit = "\x1b%-12345X";
  std::string packet;
  for (int idle = 0; idle < 60;) {
    size_t first = packet.find(kExit);
    if (first != std::string::npos && packet.find(kExit, first + kExit.size()) != std::string::npos) break;
    if (!Readable(client, 50)) {
      ++idle;
      continue;
    }
    char buffer[4096];
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    packet.append(buffer, static_cast<size_t>(n));
  }
  return packet;
}

UdpScript::UdpScript(const std::string& address, int port, std::vector<std::string> replies)
    : replies_(std::move(replies)) {
  fd_ = Listen(address, port, SOCK_DGRAM);
  if (fd_ < 0) return;
  worker_ = std::thread([this] {
    size_t next = 0;
    while (!stop_) {
      if (!Readable(fd_, 50)) continue;
      char buffer[4096];
      sockaddr_storage from{};
      socklen_t fromLength = sizeof from;
      ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (n < 0) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.emplace_back(buffer, static_cast<size_t>(n));
      }
      // One request gets every scripted reply, in order.
      for (; next < replies_.size(); ++next)
        ::sendto(fd_, replies_[next].data(), replies_[next].size(), 0, reinterpret_cast<sockaddr*>(&from),
                 fromLength);
    }
  });
}

UdpScript::~UdpScript() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> UdpScript::received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

PjlPrinter::PjlPrinter(const std::string& address, std::vector<PjlStep> script) : script_(std::move(script)) {
  fd_ = Listen(address, 9100, SOCK_STREAM);
  Start();
}

PjlPrinter::PjlPrinter(UnixSocket socket, std::vector<PjlStep> script) : script_(std::move(script)) {
  fd_ = ListenUnix(socket.path);
  Start();
}

void PjlPrinter::Start() {
  if (fd_ < 0) return;
  worker_ = std::thread([this] {
    // A connection that is waiting when the printer is told to stop is
    // still served.
    for (;;) {
      if (!Readable(fd_, 50)) {
        if (stop_) break;
        continue;
      }
      int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++connections_;
      Serve(client);
    }
  });
}

void PjlPrinter::Serve(int client) {
  std::string packet = ReadPjlPacket(client);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    received_ += packet;
  }
  for (const PjlStep& step : script_) {
    if (!step.send.empty()) ::send(client, step.send.data(), step.send.size(), MSG_NOSIGNAL);
    if (step.advanceMs) pal::testing::AdvanceTickCount(step.advanceMs);
    for (int waited = 0; waited < step.pauseMs && !stop_; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (step.close) {
      ::close(client);
      return;
    }
  }
  // Silence until the client goes.
  while (!stop_) {
    if (!Readable(client, 50)) continue;
    char buffer[256];
    if (::recv(client, buffer, sizeof buffer, 0) <= 0) break;
  }
  ::close(client);
}

PjlPrinter::~PjlPrinter() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  if (fd_ >= 0) ::close(fd_);
}

std::string PjlPrinter::Finish() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::string DissectSnmpRequest(const std::string& datagram) {
  // A capture file of raw IPv4 packets (link type 101) holding the datagram
  // from 10.0.0.1:40000 to 10.0.0.2:161; tshark dissects port 161 as SNMP.
  std::string udp;
  auto put16 = [](std::string& s, unsigned v) {
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xFF);
  };
  put16(udp, 40000);
  put16(udp, 161);
  put16(udp, static_cast<unsigned>(8 + datagram.size()));
  put16(udp, 0);
  udp += datagram;
  std::string ip = std::string("\x45\x00", 2);
  put16(ip, static_cast<unsigned>(20 + udp.size()));
  ip += std::string("\x00\x01\x00\x00\x40\x11\x00\x00", 8);
  ip += std::string("\x0a\x00\x00\x01\x0a\x00\x00\x02", 8);
  unsigned sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum += (static_cast<unsigned char>(ip[i]) << 8) | static_cast<unsigned char>(ip[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  sum = ~sum & 0xFFFF;
  ip[10] = static_cast<char>(sum >> 8);
  ip[11] = static_cast<char>(sum & 0xFF);
  std::string packet = ip + udp;

  auto le32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string file;
  le32(file, 0xa1b2c3d4);
  file += std::string("\x02\x00\x04\x00", 4);
  le32(file, 0);
  le32(file, 0);
  le32(file, 65535);
  le32(file, 101);
  le32(file, 0);
  le32(file, 0);
  le32(file, static_cast<uint32_t>(packet.size()));
  le32(file, static_cast<uint32_t>(packet.size()));
  file += packet;

  char name[] = "/tmp/setupengine-pcap-XXXXXX";
  int fd = ::mkstemp(name);
  if (fd < 0) return {};
  ::close(fd);
  std::ofstream(name, std::ios::binary) << file;
  int status = 0;
  std::string text = dqtest::RunCommand(std::string("tshark -r ") + name + " -V -O snmp 2>/dev/null", &status);
  std::filesystem::remove(name);
  return status == 0 ? text : std::string();
}

}  // namespace setupengine::test
