// Listing the installed printer drivers of a spooler that holds many.
//
//   EnumDrivers:     EnumPrinterDriversW at level 3, the size query and the
//                    listing, as a caller makes them;
//   ReadKeyByKey:    the peer: the same records read a piece at a time, one
//                    registry call per subkey name (by its index) and per
//                    value, as the listing was read before it became one
//                    reading of every driver with its values.
#include <benchmark/benchmark.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "../support/own_root.h"

namespace {

constexpr char16_t kDriversKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";

// A root of the run's own holding at least `count` drivers.
void InstallDrivers(int count) {
  static int installed = -1;
  if (installed < 0) {
    pal_bench::UseOwnRoot("driver-list-bench");
    const auto folder = *pal::ToLinuxPath(u"C:\\src");
    std::filesystem::create_directories(folder);
    for (const char* f : {"drv.dll", "data.dat", "ui.dll"}) std::ofstream(folder / f) << f;
    installed = 0;
  }
  std::u16string driver = u"C:\\src\\drv.dll", data = u"C:\\src\\data.dat", config = u"C:\\src\\ui.dll";
  std::u16string environment = u"Windows x64";
  for (; installed < count; ++installed) {
    std::u16string name = u"Lumeno model " + pal::ToUtf16(std::to_string(installed));
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = name.data();
    info.pEnvironment = environment.data();
    info.pDriverPath = driver.data();
    info.pDataFile = data.data();
    info.pConfigFile = config.data();
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_ALL_FILES)) std::abort();
  }
}

void EnumDrivers(benchmark::State& state) {
  InstallDrivers(static_cast<int>(state.range(0)));
  std::vector<BYTE> buffer;
  for (auto _ : state) {
    DWORD needed = 0, returned = 0;
    EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &returned);
    buffer.resize(needed);
    if (!EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &returned)) std::abort();
    benchmark::DoNotOptimize(returned);
  }
}

void ReadKeyByKey(benchmark::State& state) {
  InstallDrivers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pal::RegKey drivers;
    if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, kDriversKey, KEY_READ, drivers) != ERROR_SUCCESS) std::abort();
    size_t read = 0;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
      DWORD chars = 256;
      if (RegEnumKeyExW(drivers.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      pal::RegKey key;
      if (pal::RegKey::Open(drivers.get(), std::u16string_view(name, chars), KEY_READ, key) != ERROR_SUCCESS) continue;
      for (const char16_t* value : {u"Driver", u"Data File", u"Configuration File", u"Help File", u"Monitor",
                                    u"Datatype", u"Dependent Files", u"Version"})
        read += key.Get(value).has_value();
    }
    benchmark::DoNotOptimize(read);
  }
}

// Each size's pair runs before the next size's drivers are installed.
BENCHMARK(EnumDrivers)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadKeyByKey)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(EnumDrivers)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadKeyByKey)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(EnumDrivers)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadKeyByKey)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
