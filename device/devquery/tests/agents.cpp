// Starting and stopping the tests' SNMP agents (see agents.h).
#include "agents.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace dqtest {

namespace {

// Both agents drop root rights (the simulator refuses to run as root), so
// their files must be reachable by any user.
void OpenUp(const fs::path& path) {
  std::error_code ignored;
  fs::permissions(path, fs::perms::all, ignored);
}

std::string MakeFolder() {
  char name[] = "/tmp/devquery-agent-XXXXXX";
  if (!mkdtemp(name)) return {};
  OpenUp(name);
  return name;
}

// An SNMPv1 GetRequest for sysUpTime.0 with one of the agent's
// communities: any answer tells that the agent is up.
Bytes Probe(const std::string& community) {
  Bytes binding = Tlv(0x30, Cat({OidBytes("1.3.6.1.2.1.1.3.0"), Tlv(0x05, {})}));
  Bytes pdu = Tlv(0xA0, Cat({Int(4711), Int(0), Int(0), Tlv(0x30, binding)}));
  return Tlv(0x30, Cat({Int(0), Octets(community), pdu}));
}

bool Answers(std::uint16_t port, const std::string& community = "public") {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Bytes probe = Probe(community);
  bool answered = false;
  if (sendto(s, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0) {
    pollfd p{s, POLLIN, 0};
    answered = poll(&p, 1, 100) == 1;
  }
  close(s);
  return answered;
}

}  // namespace

std::string AgentsDir() { return DEVQUERY_AGENTS_DIR; }

std::uint16_t FreeLoopbackPort() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    int v4 = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (v4 < 0 || bind(v4, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(v4, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
      if (v4 >= 0) close(v4);
      continue;
    }
    int v6 = socket(AF_INET6, SOCK_DGRAM, 0);
    sockaddr_in6 b{};
    b.sin6_family = AF_INET6;
    b.sin6_addr = in6addr_loopback;
    b.sin6_port = a.sin_port;
    bool both = v6 >= 0 && bind(v6, reinterpret_cast<sockaddr*>(&b), sizeof b) == 0;
    if (v6 >= 0) close(v6);
    close(v4);
    if (both) return ntohs(a.sin_port);
  }
  return 0;
}

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

Agent::~Agent() { Stop(); }

std::string Agent::endpoint(bool ipv6) const {
  return (ipv6 ? "udp6:[::1]:" : "udp:127.0.0.1:") + std::to_string(port_);
}

bool Agent::Launch(const char* const* argv, const char* env_name, const std::string& env_value, std::string* error,
                   const std::function<bool()>& probe) {
  pid_t pid = fork();
  if (pid < 0) {
    *error = "fork failed";
    return false;
  }
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    if (env_name) setenv(env_name, env_value.c_str(), 1);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  pid_ = pid;
  // The simulator indexes its data files before it listens: give it a few seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (probe ? probe() : Answers(port_)) return true;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *error = std::string(argv[0]) + " exited at start";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *error = std::string(argv[0]) + " did not answer on port " + std::to_string(port_);
  return false;
}

void Agent::Kill() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status;
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
}

void Agent::Stop() {
  Kill();
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    folder_.clear();
  }
}

std::unique_ptr<Agent> Agent::StartPrinter(const std::string& model, std::string* error,
                                           const std::vector<std::string>& communities) {
  return StartPrinterIn({}, model, error, false, 0, communities);
}

namespace {

// Rewrites the system group's records of a data file as delay records.
bool SlowDown(const fs::path& file, int delay_ms) {
  std::ifstream in(file);
  std::string text, line;
  while (std::getline(in, line)) {
    for (const char* oid : {"1.3.6.1.2.1.1.1.0|", "1.3.6.1.2.1.1.2.0|", "1.3.6.1.2.1.1.5.0|"}) {
      const size_t bar = line.find('|', std::strlen(oid));
      if (line.rfind(oid, 0) != 0 || bar == std::string::npos || line.find(',') != std::string::npos) continue;
      line = line.substr(0, bar) + ":delay|value=" + line.substr(bar + 1) + ",wait=" + std::to_string(delay_ms);
    }
    text += line + "\n";
  }
  in.close();
  std::ofstream out(file, std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

std::unique_ptr<Agent> Agent::StartPrinterIn(const std::string& name_space, const std::string& model,
                                             std::string* error, bool one_socket, int answer_delay_ms,
                                             const std::vector<std::string>& communities) {
  if (communities.empty()) {
    *error = "a printer needs a community to answer";
    return nullptr;
  }
  for (const std::string& community : communities)
    if (community.empty() || community.find_first_of("/\\'\" ") != std::string::npos) {
      *error = "a community names the simulator's data file: '" + community + "' cannot";
      return nullptr;
    }
  std::unique_ptr<Agent> agent(new Agent);
  agent->folder_ = MakeFolder();
  std::error_code failed;
  fs::path data = fs::path(agent->folder_) / "data", cache = fs::path(agent->folder_) / "cache";
  fs::create_directories(data, failed);
  fs::create_directories(cache, failed);
  fs::path source = fs::path(AgentsDir()) / (model + ".snmprec");
  // One copy per community: the simulator picks the data file by community.
  for (const std::string& community : communities) {
    fs::copy_file(source, data / (community + ".snmprec"), failed);
    if (failed) {
      *error = "cannot copy " + source.string() + ": " + failed.message();
      return nullptr;
    }
    if (answer_delay_ms > 0 && !SlowDown(data / (community + ".snmprec"), answer_delay_ms)) {
      *error = "cannot write the slow printer's data";
      return nullptr;
    }
    OpenUp(data / (community + ".snmprec"));
  }
  OpenUp(data);
  OpenUp(cache);
  std::string data_arg = "--data-dir=" + data.string(), cache_arg = "--cache-dir=" + cache.string();
  if (!name_space.empty()) {
    // In a namespace of its own the agent has the standard port on every
    // address, so that broadcasts and multicasts to port 161 reach it.
    agent->port_ = 161;
    const char* argv[] = {"ip", "netns", "exec", name_space.c_str(), "snmpsimd", "--process-user=nobody",
                          "--process-group=nogroup", data_arg.c_str(), cache_arg.c_str(),
                          "--agent-udpv4-endpoint=0.0.0.0:161", "--agent-udpv6-endpoint=[::]:161",
                          "--logging-method=null", nullptr};
    if (one_socket) {
      argv[9] = "--agent-udpv6-endpoint=[::]:161";
      argv[10] = "--logging-method=null";
      argv[11] = nullptr;
    }
    std::string probe = "ip netns exec " + name_space + " snmpget -v1 -c '" + communities.front() +
                        "' -t 0.2 -r 0 udp:127.0.0.1:161 1.3.6.1.2.1.1.3.0 >/dev/null 2>&1";
    if (agent->Launch(argv, nullptr, {}, error, [&] { return std::system(probe.c_str()) == 0; })) return agent;
    return nullptr;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    agent->port_ = FreeLoopbackPort();
    std::string port = std::to_string(agent->port_);
    std::string v4 = "--agent-udpv4-endpoint=127.0.0.1:" + port, v6 = "--agent-udpv6-endpoint=[::1]:" + port;
    const char* argv[] = {"snmpsimd", "--process-user=nobody", "--process-group=nogroup", data_arg.c_str(),
                          cache_arg.c_str(), v4.c_str(), v6.c_str(), "--logging-method=null", nullptr};
    const std::uint16_t at = agent->port_;
    const std::string& community = communities.front();
    if (agent->Launch(argv, nullptr, {}, error, [at, &community] { return Answers(at, community); })) return agent;
    agent->Kill();
  }
  return nullptr;
}

std::unique_ptr<Agent> Agent::StartNetSnmp(std::string* error, const std::string& extra_config) {
  std::unique_ptr<Agent> agent(new Agent);
  agent->folder_ = MakeFolder();
  for (int attempt = 0; attempt < 3; ++attempt) {
    agent->port_ = FreeLoopbackPort();
    std::string port = std::to_string(agent->port_);
    std::string conf = agent->folder_ + "/snmpd.conf";
    {
      std::ofstream out(conf);
      out << "agentaddress udp:127.0.0.1:" << port << ",udp6:[::1]:" << port << "\n"
          << "rocommunity public 127.0.0.1\nrocommunity6 public ::1\nrwcommunity private 127.0.0.1\n"
          << "dontLogTCPWrappersConnects yes\n"
          << extra_config;
    }
    const char* argv[] = {"snmpd", "-f", "-Lf", "/dev/null", "-C", "-c", conf.c_str(), "-M", "/dev/null", "-m", "",
                          nullptr};
    if (agent->Launch(argv, "SNMP_PERSISTENT_DIR", agent->folder_, error)) return agent;
    agent->Kill();
  }
  return nullptr;
}

}  // namespace dqtest
