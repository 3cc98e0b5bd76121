// Printers on a test's own network, as the spooler's TCP/IP ports reach
// them: a device that takes RAW jobs (each connection one job, as on port
// 9100) and a line-printer daemon (RFC 1179: "receive a printer job" with
// its control and data files, as on port 515). Each serves a listening
// socket the test made: on the loopback address (`Listen`), or inside a
// network namespace of the test's own (made there, the socket keeps its
// namespace when the thread that made it leaves).
#pragma once

#include <netinet/in.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pal::test {

// A listening TCP socket on `address` (IPv4 text) and `port` (0: any free
// one); -1 when it cannot be made.
inline int Listen(const char* address, std::uint16_t port = 0) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  if (inet_pton(AF_INET, address, &at.sin_addr) != 1 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The port a socket is bound to.
inline std::uint16_t PortOf(int fd) {
  sockaddr_in at{};
  socklen_t size = sizeof at;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0 ? ntohs(at.sin_port) : 0;
}

// A port of the loopback address where nothing listens.
inline std::uint16_t ClosedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) port = PortOf(fd);
  close(fd);
  return port;
}

// One job as a device received it.
struct ReceivedJob {
  std::string queue;    // the line-printer queue (empty for RAW)
  std::string control;  // the control file's lines (empty for RAW)
  std::string data;     // the job's bytes
};

// Serves a listening socket on a thread of its own until it ends; the
// jobs its connections delivered, in order.
class NetworkDevice {
 public:
  enum class Kind { Raw, LinePrinter };
  // Takes `listener` (closed with the device).
  NetworkDevice(int listener, Kind kind) : listener_(listener), kind_(kind) {
    if (listener_ >= 0) serving_ = std::thread([this] { Serve(); });
  }
  ~NetworkDevice() {
    stop_ = true;
    if (serving_.joinable()) serving_.join();
    if (listener_ >= 0) close(listener_);
  }
  NetworkDevice(const NetworkDevice&) = delete;
  NetworkDevice& operator=(const NetworkDevice&) = delete;

  std::uint16_t port() const { return PortOf(listener_); }
  // The jobs received so far, after waiting up to `wait` for at least
  // `count` of them.
  std::vector<ReceivedJob> Jobs(size_t count = 0, std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, wait, [&] { return jobs_.size() >= count; });
    return jobs_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::vector<ReceivedJob> got = kind_ == Kind::Raw ? ReadRaw(client) : ReadLinePrinter(client);
      close(client);
      std::lock_guard lock(mutex_);
      for (auto& job : got) jobs_.push_back(std::move(job));
      arrived_.notify_all();
    }
  }
  // Reads `size` bytes, or up to the end when `size` is npos.
  bool Read(int fd, std::string& into, size_t size) {
    char buffer[8192];
    while (size == std::string::npos || into.size() < size) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return false;
      const size_t want = size == std::string::npos ? sizeof buffer : std::min(sizeof buffer, size - into.size());
      const ssize_t n = recv(fd, buffer, want, 0);
      if (n <= 0) return size == std::string::npos && n == 0;
      into.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  bool ReadLine(int fd, std::string& line) {
    line.clear();
    for (;;) {
      std::string c;
      if (!Read(fd, c, 1)) return false;
      if (c[0] == '\n') return true;
      line += c;
    }
  }
  std::vector<ReceivedJob> ReadRaw(int fd) {
    ReceivedJob job;
    if (!Read(fd, job.data, std::string::npos)) return {};
    return {job};
  }
  std::vector<ReceivedJob> ReadLinePrinter(int fd) {
    const char yes = 0;
    std::string line;
    if (!ReadLine(fd, line) || line.empty() || line[0] != '\x02') return {};
    ReceivedJob job;
    job.queue = line.substr(1);
    send(fd, &yes, 1, MSG_NOSIGNAL);
    // The job's files: 2 control, 3 data, each "<count> <name>" then its
    // bytes and a zero byte.
    while (ReadLine(fd, line) && !line.empty() && (line[0] == '\x02' || line[0] == '\x03')) {
      const size_t count = std::stoul(line.substr(1));
      send(fd, &yes, 1, MSG_NOSIGNAL);
      std::string bytes;
      if (!Read(fd, bytes, count + 1) || bytes.back() != '\0') return {};
      bytes.pop_back();
      (line[0] == '\x02' ? job.control : job.data) = bytes;
      send(fd, &yes, 1, MSG_NOSIGNAL);
    }
    return {job};
  }

  int listener_;
  Kind kind_;
  std::atomic<bool> stop_{false};
  std::thread serving_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<ReceivedJob> jobs_;
};

}  // namespace pal::test
