// snmpd as an SNMPv3 agent for the device query tests: users of MD5/DES
// ("md5des"), SHA/AES ("shaaes") and SHA without privacy ("authonly"), the
// sysObjectID of the sample model, and a configuration the test writes.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "agents.h"

namespace dqtest {

inline constexpr const char* kSysObjectId = "1.3.6.1.4.1.119.1.40.297.93.1.38.20.5";

// snmpd serving SNMPv3 users only, from a folder of its own.
class V3Agent {
 public:
  // On a free loopback port, or on the standard port of every address inside
  // `name_space`; `extra_config` lines are added to the configuration.
  bool Start(const std::filesystem::path& folder, std::string* error, const std::string& name_space = "",
             const std::string& extra_config = "") {
    port_ = name_space.empty() ? FreeLoopbackPort() : 161;
    std::filesystem::create_directories(folder);
    std::ofstream conf(folder / "snmpd.conf");
    conf << "createUser md5des MD5 \"md5authpass\" DES \"md5privpass\"\n"
            "createUser shaaes SHA \"shaauthpass\" AES \"shaprivpass\"\n"
            "createUser authonly SHA \"authonlypass\"\n"
            "rouser md5des priv\nrouser shaaes priv\nrouser authonly auth\n"
            "sysObjectID ."
         << kSysObjectId << "\nsysName v3printer\n"
         << extra_config;
    conf.close();
    std::string conf_path = (folder / "snmpd.conf").string();
    // In a namespace of the test's own every address is the agent's, so that
    // broadcasts and the all-nodes group reach it too.
    std::string endpoint = name_space.empty() ? "udp:127.0.0.1:" + std::to_string(port_) : "udp:161,udp6:161";
    std::string persistent = "SNMP_PERSISTENT_DIR=" + folder.string();
    const char* argv[] = {"/usr/sbin/snmpd", "-f", "-Ln", "-C", "-c", conf_path.c_str(), endpoint.c_str(), nullptr};
    const char* in_namespace[] = {"/usr/bin/ip", "netns", "exec", name_space.c_str(), "/usr/sbin/snmpd", "-f", "-Ln",
                                  "-C", "-c", conf_path.c_str(), endpoint.c_str(), nullptr};
    const char* const* args = name_space.empty() ? argv : in_namespace;
    const char* envp[] = {persistent.c_str(), "MIBS=", nullptr};
    if (posix_spawn(&pid_, args[0], nullptr, nullptr, const_cast<char**>(args), const_cast<char**>(envp)) != 0) {
      *error = "snmpd could not be started";
      return false;
    }
    for (int i = 0; i < 50; ++i) {
      int status = 1;
      std::string prefix = name_space.empty() ? "" : "ip netns exec " + name_space + " ";
      RunCommand(prefix + "snmpget -v3 -u authonly -l authNoPriv -a SHA -A authonlypass -t 0.2 -r 0 127.0.0.1:" +
                     std::to_string(port_) + " 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1",
                 &status);
      if (status == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *error = "snmpd did not answer";
    return false;
  }
  ~V3Agent() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace dqtest
