// The printer end of a simulated USB cable, for the tests and the main job:
// a Unix socket at the device's peer path that takes each opening of the
// device and says nothing back; and the hub's record of the printer.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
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

// The hub's record (a section of devices.ini under the root) of a printer
// interface on `port`: the printer's hardware id, location and IEEE 1284
// device ID as samples/setup/usb/devices.ini gives them, the interface's
// serial number and the cable's peer path.
inline std::string HubRecord(const std::string& hardwareId, const std::string& location, const std::string& deviceId,
                             int port, const std::string& serial, const std::filesystem::path& peer) {
  std::string path = hardwareId;
  for (char& c : path) c = c == '\\' ? '#' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "[" + hardwareId + "\\" + serial + "]\n" +
         "Interface = {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\n" +
         "DevicePath = \\\\?\\" + path + "#" + serial + "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}\n" +
         "Service = usbprint\n" + "Peer = " + peer.string() + "\n" + "ReadTimeout = 500\n" +
         "HardwareId = " + hardwareId + "\n" + "Location = " + location + "\n" +
         "Port Number = " + std::to_string(port) + "\n" + "DeviceId = " + deviceId + "\n";
}

}  // namespace pellacore::test
