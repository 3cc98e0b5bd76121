// LoadGeneralSettings on the sample media's three-model set-up INI, as the
// installer runs it once at start-up: several hundred keys, one profile call
// each. The goal is well under 20 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "ini/SetupIni.h"
#include "pal/modules.h"
#include "pal/root.h"

namespace {

void PrepareMedia() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  const auto root = std::filesystem::temp_directory_path() / ("pellacore-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "drive_c" / "Media");
  ::setenv("PAL_ROOT", root.c_str(), 1);
  pal::ResetRoot();
  std::filesystem::copy(SETUP_MEDIA_DIR, root / "drive_c" / "Media", std::filesystem::copy_options::recursive);
  pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(pal::Root(), ec);
  });
  // A file changed within the clock's last tick is read afresh each time.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void BM_LoadGeneralSettings(benchmark::State& state) {
  PrepareMedia();
  for (auto _ : state) {
    gINIFile = std::make_unique<CSetupIni>();
    if (!LoadGeneralSettings()) state.SkipWithError("the set-up INI cannot be read");
    benchmark::DoNotOptimize(gINIFile->m_mapModels.size());
  }
  gINIFile.reset();
}
BENCHMARK(BM_LoadGeneralSettings)->Unit(benchmark::kMillisecond);

}  // namespace
