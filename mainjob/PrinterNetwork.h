// The test network of the main job's device steps: a client namespace with a
// bridge, and one namespace per sample printer joined to it by a veth pair,
// the simulator answering on port 161 of the printer's address there (or, in
// the loopback fall-back, on a loopback address of this host).
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace mainjob {

// The printers' subnet exists only inside the steps' own namespaces.
constexpr const char* kSubnet = "10.79.0.";

// Runs a shell command quietly, for at most ten seconds; true on success.
bool Run(const std::string& command);

struct Printer {
  std::string model;  // the data file's name without extension
  std::filesystem::path data;
  std::string name_space;  // empty on loopback
  std::string address;
  int host = 0;  // the address's last number; 0 takes the printer's place in the list
  pid_t agent = -1;
};

// Everything the step made, removed by its destructor in reverse order.
class TestNetwork {
 public:
  TestNetwork() = default;
  TestNetwork(const TestNetwork&) = delete;
  TestNetwork& operator=(const TestNetwork&) = delete;
  ~TestNetwork() { Remove(); }

  bool namespaces = false;
  std::string client;
  std::vector<Printer> printers;
  std::filesystem::path folder;

  void StopAgents() {
    for (Printer& p : printers) {
      if (p.agent <= 0) continue;
      ::kill(p.agent, SIGTERM);
      int status = 0;
      bool gone = false;
      for (int i = 0; i < 100 && !gone; ++i) {
        gone = ::waitpid(p.agent, &status, WNOHANG) != 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (!gone) {
        ::kill(p.agent, SIGKILL);
        ::waitpid(p.agent, &status, 0);
      }
      p.agent = -1;
    }
  }

  void RemoveNamespaces() {
    // A printer's namespace takes its end of the veth pair with it.
    for (Printer& p : printers) {
      if (!p.name_space.empty()) Run("ip netns del " + p.name_space);
      p.name_space.clear();
    }
    if (!client.empty()) Run("ip netns del " + client);
    client.clear();
    namespaces = false;
  }

  void Remove() {
    StopAgents();
    RemoveNamespaces();
    if (!folder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
      folder.clear();
    }
  }
};

// The steps of making the network, each false with what failed in `failed`.
// The sample printers (data files of `folder`), in the order the discovery
// step lays them out on the subnet; at most nine.
std::vector<Printer> SamplePrinters(const std::filesystem::path& folder);
// The sample printer of `model` as the discovery step places it, so that each
// step finds a model at the same address; its host number is 0 when the
// folder has no such printer.
Printer SamplePrinter(const std::filesystem::path& folder, const std::string& model);

bool PrepareData(TestNetwork& net, std::string* failed);  // the data files, open to the agents
bool MakeNamespaces(TestNetwork& net, std::string* failed);
bool StartAgent(const TestNetwork& net, Printer& p);
bool AwaitAgents(TestNetwork& net, std::string* failed);

}  // namespace mainjob
