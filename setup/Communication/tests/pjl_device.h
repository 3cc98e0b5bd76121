// A printer model for the engine's device-setting tests: the PJL interpreter
// of a Lumeno printer with its state (options, set-up lock, TCP/IP keys of
// both interfaces, fax values, the pre-wireless connection test) loaded from
// samples/setup/pjl, served behind a registered USB device (a Unix socket)
// and, inside a network namespace of the test, on TCP port 9100. A settings
// job takes effect at its REBOOT line, as on the printer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace setupengine::test {

// One answer of the printer to "@PJL PREWLPARAMSSTATUSGET"; the test's clock
// moves on by `advanceMs` when it is given.
struct PreWlStep {
  std::string connect;
  std::string error = "0";
  bool withError = true;  // false: the reply lacks the "errorstatus" line
  unsigned long long advanceMs = 0;
};

struct PjlDeviceState {
  std::vector<std::string> options;           // lines of INFO IWAOPTIONS
  std::string setupLine;                      // the line of INFO IWASETUP; empty: none
  std::map<std::string, std::string> tcpip;   // INFO IWATCPIP keys
  std::map<std::string, std::string> fax;     // DINQUIRE values; a missing key answers "?"
  std::string dhcpAddress;                    // what DHCP or AUTONET gives (hex)
  std::string wirelessLinkLocal;              // the wireless interface's link-local address
  bool silent = false;                        // reads packets, answers nothing
  int dhcpDelayReads = 0;                     // IWATCPIP reads after a reboot that still show 00000000

  // The connection test.
  std::string startAnswer = "0";              // status line after SETPREWLPARAMSSTART
  unsigned long long startAdvanceMs = 0;
  std::vector<PreWlStep> statusSteps;         // one per status read; the last repeats
  std::string connectKey = "connectstatus";   // the key of the connection status line
  std::string clearAnswer = "0";

  // What the printer was told.
  std::map<std::string, std::string> wireless;  // SETWLPARAMS and DEFAULT IWAWIRELESS values
  std::map<std::string, std::string> preWireless;
  std::vector<std::string> jobs;              // command texts of packets that ended in a reboot
  int reboots = 0;
  int starts = 0;
  int statusReads = 0;
  int clears = 0;
  int packets = 0;
};

class PjlDevice {
 public:
  // The printer as the sample describes it ("lumeno-4200").
  explicit PjlDevice(const std::string& sample);
  ~PjlDevice();
  PjlDevice(const PjlDevice&) = delete;
  PjlDevice& operator=(const PjlDevice&) = delete;

  bool ListenUnix(const std::string& path);
  // On port 9100 of an IPv4 or IPv6 address; call inside the namespace the
  // printer lives in.
  bool ListenTcp(const std::string& address);
  void Start();
  // Serves what is still waiting, then stops; Start serves again.
  void Stop();

  // The state, read or changed under the printer's lock.
  template <typename Fn>
  auto With(Fn fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    return fn(state_);
  }
  // Waits (at most `ms`) until `done` holds for the state.
  bool WaitFor(const std::function<bool(const PjlDeviceState&)>& done, int ms);

 private:
  void Serve(int client);
  std::string Answer(const std::string& packet);
  void ApplyJob(const std::vector<std::string>& lines);

  PjlDeviceState state_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> listeners_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// The tokens of a PJL line after its verb: KEY=VALUE pairs with the quotes
// of a quoted value removed.
std::map<std::string, std::string> PjlPairs(const std::string& line, size_t from);

}  // namespace setupengine::test
