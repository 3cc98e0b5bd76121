// Real SNMP agents for the device query tests: the simulator serving the
// sample printers' data files of samples/printers/, and Net-SNMP's snmpd for
// the standard tables of this host. Each listens on a free loopback port
// (IPv4 127.0.0.1 and IPv6 ::1 on the same port) and is stopped when its
// object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dqtest {

// The communities a simulated printer answers when the test names none.
inline const std::vector<std::string> kPrinterCommunities = {"public", "private"};

class Agent {
 public:
  ~Agent();
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;

  // The simulator serving one data file of samples/printers/ (for example
  // "lumeno-4200") under the communities "public" and "private", or only
  // under `communities`; writable objects of the file take sets with
  // "private". A request with any other community gets no answer.
  static std::unique_ptr<Agent> StartPrinter(const std::string& model, std::string* error,
                                             const std::vector<std::string>& communities = kPrinterCommunities);
  // The same inside a network namespace of the test's own, listening on
  // port 161 of every address there; with `one_socket` on a single
  // dual-stack socket, so that an IPv4 broadcast is answered once. With
  // `answer_delay_ms` the printer is a slow one: each request that reads
  // its description, object identifier or name is answered only after that
  // wait (the simulator's own delay records; its up-time, which the start
  // probe reads, comes at once).
  static std::unique_ptr<Agent> StartPrinterIn(const std::string& name_space, const std::string& model,
                                               std::string* error, bool one_socket = false,
                                               int answer_delay_ms = 0,
                                               const std::vector<std::string>& communities = kPrinterCommunities);
  // snmpd with read community "public" and write community "private";
  // `extra_config` lines are added to its configuration.
  static std::unique_ptr<Agent> StartNetSnmp(std::string* error, const std::string& extra_config = {});

  std::uint16_t port() const { return port_; }
  std::string endpoint(bool ipv6 = false) const;  // "udp:127.0.0.1:N" as the Net-SNMP tools take it

 private:
  Agent() = default;
  // Starts the program and waits until `probe` (by default: an answer on
  // the loopback port) says it serves.
  bool Launch(const char* const* argv, const char* env_name, const std::string& env_value, std::string* error,
              const std::function<bool()>& probe = nullptr);
  void Kill();  // the process only
  void Stop();

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string folder_;
};

// The folder of the printer data files.
std::string AgentsDir();
// A UDP port free on both 127.0.0.1 and ::1 at the time of the call.
std::uint16_t FreeLoopbackPort();
// Runs a shell command and returns its standard output; `status` gets its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);

}  // namespace dqtest
