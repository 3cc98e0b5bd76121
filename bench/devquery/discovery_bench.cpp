// Discovery of 20 printers on a network of the benchmark's own: a client
// namespace with a bridge and 20 printer namespaces, each running the
// simulator with one of the sample models on port 161. FindDeviceSnmp
// broadcasts sysObjectID once (no retry) with a time-out of 1000 ms, which is
// also the time the broadcast is allowed to take; the counters say how many
// printers answered within it. Needs root (network namespaces).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agents.h"
#include "net/PmcNetworkAddress.h"
#include "snmp/PmcFindDeviceSnmp.h"

namespace {

// Network builds the namespaces and starts the agents once, before the timed loop, and its
// destructor takes them down when the benchmark returns. Index 0 is the client's namespace and 1
// to kPrinters are the printers', all named through Name. Each pass runs one search on a thread of
// its own inside namespace 0 and adds the answers to a total that is averaged at the end.
constexpr int kPrinters = 20;
constexpr std::int32_t kTimeoutMs = 1000;
const char* const kModels[] = {"lumeno-4100", "lumeno-4200", "lumeno-4300", "unsupported"};

// The process id keeps runs at the same time apart: index 3 in process 4711 is dqb3_4711.
std::string Name(int index) { return "dqb" + std::to_string(index) + "_" + std::to_string(getpid()); }

class Network {
 public:
  Network() {
    std::string script = "set -e; ip netns add " + Name(0) + "; ip -n " + Name(0) + " link set lo up; ip -n " +
                         Name(0) + " link add br0 type bridge; ip -n " + Name(0) + " link set br0 up; ip -n " + Name(0) +
                         " addr add 10.78.0.1/16 brd + dev br0; ip -n " + Name(0) + " route add default dev br0; ";
    for (int i = 1; i <= kPrinters; ++i) {
      std::string ns = Name(i), veth = "vp" + std::to_string(i);
      script += "ip netns add " + ns + "; ip -n " + ns + " link set lo up; ip -n " + Name(0) + " link add " + veth +
                " type veth peer name eth0 netns " + ns + "; ip -n " + Name(0) + " link set " + veth +
                " master br0 up; ip -n " + ns + " addr add 10.78.1." + std::to_string(i) +
                "/16 brd + dev eth0; ip -n " + ns + " link set eth0 up; ";
    }
    made_ = std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
    if (!made_) return;
    std::vector<std::thread> starters;
    // Sized before the threads start, so each writes only its own slot and needs no lock.
    agents_.resize(kPrinters);
    for (int i = 0; i < kPrinters; ++i)
      starters.emplace_back([this, i] {
        std::string error;
        agents_[i] = dqtest::Agent::StartPrinterIn(Name(i + 1), kModels[i % 4], &error);
      });
    for (std::thread& t : starters) t.join();
    for (auto& agent : agents_) made_ = made_ && agent != nullptr;
  }
  ~Network() {
    // The agents go before the namespaces they run in. All names are then deleted, even after a
    // partly failed set-up, where missing ones just fail quietly.
    agents_.clear();
    for (int i = 0; i <= kPrinters; ++i) std::system(("ip netns del " + Name(i) + " >/dev/null 2>&1").c_str());
  }
  bool made() const { return made_; }

 private:
  bool made_ = false;
  std::vector<std::unique_ptr<dqtest::Agent>> agents_;
};

void BM_DiscoverTwentyPrinters(benchmark::State& state) {
  Network network;
  if (!network.made()) {
    state.SkipWithError("the namespace network or its agents could not be made (root needed)");
    return;
  }
  std::int64_t found = 0, searches = 0;
  for (auto _ : state) {
    // setns moves only the calling thread, so the benchmark's own thread keeps its network. The
    // join before the next pass makes the unlocked total safe to read.
    std::thread client([&] {
      int fd = open(("/run/netns/" + Name(0)).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) return;
      close(fd);
      IPmcFindDeviceSnmp* find = pmc_create_find_device_snmp(nullptr);
      find->init("255.255.255.255", IPmcNetworkAddress::kIPv4, 161, 0, ZPHUSMParams{}, kTimeoutMs, 0, 0);
      find->add_oid_string("1.3.6.1.2.1.1.2");
      IPmsSnmpPacketList* list = nullptr;
      if (find->send_broad_cast(&list) == PMC_OK && list) {
        found += static_cast<std::int64_t>(list->get_count());
        list->release();
      }
      find->release();
    });
    client.join();
    ++searches;
  }
  // A search that could not enter the namespace or failed still counts as one with no printers,
  // which lowers the average.
  state.counters["printers_found"] = static_cast<double>(found) / static_cast<double>(searches);
  state.counters["time_allowed_ms"] = kTimeoutMs;
}

// Real time is used because the measuring thread mostly waits in join, so its CPU time would say
// little.
BENCHMARK(BM_DiscoverTwentyPrinters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
