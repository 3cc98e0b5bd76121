// The printer end of a simulated USB cable, for the tests and the main job:
// a Unix socket at the device's peer path that takes each opening of the
// device and says nothing back.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace pellacore::test {

class UsbCable {
 public:
  explicit UsbCable(const std::filesystem::path& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (fd_ < 0 || text.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, text.c_str(), text.size());
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 8) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    taker_ = std::thread([this] {
      while (!stop_) {
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, 100) <= 0) continue;
        const int peer = ::accept(fd_, nullptr, nullptr);
        if (peer >= 0) ::close(peer);
      }
    });
  }
  ~UsbCable() {
    stop_ = true;
    if (taker_.joinable()) taker_.join();
    if (fd_ >= 0) ::close(fd_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  UsbCable(const UsbCable&) = delete;
  UsbCable& operator=(const UsbCable&) = delete;
  bool Listening() const { return fd_ >= 0; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread taker_;
};

}  // namespace pellacore::test
