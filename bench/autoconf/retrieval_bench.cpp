// One retrieval of the Lumeno 4200 simulator's options by the auto-
// configuration module: on a worker thread behind the progress dialog (the
// way of modes 1 and 2 and the wizard; the dialog runs headless) against the
// same retrieval on the caller's thread (mode 3), in the same run. The
// printer is in a network namespace of the benchmark's own, reached from a
// client namespace; needs root.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "AdcDevice.h"
#include "AdcModule.h"
#include "agents.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/user.h"

namespace {

std::string Name(const char* role) { return std::string("acb") + role + "_" + std::to_string(getpid()); }

// A client namespace and the simulator in a printer namespace at 10.77.0.11;
// the device query library installed in the driver folder under a root of
// the benchmark's own.
class Setting {
 public:
  Setting() {
    root_ = std::filesystem::temp_directory_path() / ("autoconf-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root_);
    setenv("PAL_ROOT", root_.c_str(), 1);
    pal::ResetRoot();
    const auto folder = pal::ToLinuxPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3");
    if (!folder) return;
    std::filesystem::create_directories(*folder);
    std::filesystem::copy_file(DEVQUERY_MODULE_PATH, *folder / "devquery.dll",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string c = Name("c"), p = Name("p");
    const std::string script = "set -e; ip netns add " + c + "; ip netns add " + p + "; ip -n " + c +
                               " link add v0 type veth peer name eth0 netns " + p + "; ip -n " + c +
                               " addr add 10.77.0.1/24 dev v0; ip -n " + c + " link set v0 up; ip -n " + p +
                               " addr add 10.77.0.11/24 dev eth0; ip -n " + p + " link set eth0 up; ip -n " + p +
                               " link set lo up; ip -n " + c + " link set lo up";
    if (std::system(("(" + script + ") >/dev/null 2>&1").c_str()) != 0) return;
    std::string error;
    agent_ = dqtest::Agent::StartPrinterIn(p, "lumeno-4200", &error);
    made_ = agent_ != nullptr && AdcModuleAttach(GetModuleHandleW(nullptr));
  }
  ~Setting() {
    agent_.reset();
    std::system(("ip netns del " + Name("c") + " >/dev/null 2>&1; ip netns del " + Name("p") + " >/dev/null 2>&1").c_str());
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  bool made() const { return made_; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<dqtest::Agent> agent_;
  bool made_ = false;
};

Setting& Network() {
  static Setting setting;
  return setting;
}

// Runs `body` on a thread that has entered the client namespace.
template <class Body>
bool OnClient(Body body) {
  bool entered = false;
  std::thread client([&] {
    const int fd = open(("/run/netns/" + Name("c")).c_str(), O_RDONLY | O_CLOEXEC);
    entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) close(fd);
    if (entered) body();
  });
  client.join();
  return entered;
}

void Retrieve(benchmark::State& state, std::int16_t mode) {
  if (!Network().made()) {
    state.SkipWithError("the namespace network or the simulator could not be made (root needed)");
    return;
  }
  pal::ui::Reset();
  pal::ui::SetIdleTime(30000);
  std::int64_t failed = 0;
  const bool entered = OnClient([&] {
    CAdcDevice device("portreso.dll", "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\devquery.dll");
    std::int32_t seconds = 1;
    device.SetAttribute("_KVZADC_Mode", &mode);
    device.SetAttribute("_KVZADC_RetrTimeout", &seconds);
    if (!device.Tamsin().Load()) {
      failed = -1;
      return;
    }
    device.SelectDevice(nullptr, "", "Orbel Lumeno 4200", "1.3.6.1.4.1.119.1.40.297.93.1.38.20");
    for (auto _ : state)
      if (!device.RetrieveFromAddress(nullptr, "10.77.0.11", 1, -1)) ++failed;
  });
  if (!entered) state.SkipWithError("the client namespace cannot be entered");
  if (failed < 0) state.SkipWithError("devquery.dll cannot be loaded");
  state.counters["failed"] = static_cast<double>(failed);
}

void BM_RetrievalOnTheCallersThread(benchmark::State& state) { Retrieve(state, 3); }
void BM_RetrievalBehindTheProgressDialog(benchmark::State& state) { Retrieve(state, 1); }

BENCHMARK(BM_RetrievalOnTheCallersThread)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RetrievalBehindTheProgressDialog)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
