// The existing-printer check of a PC with 500 local printers:
//
//   EnumLocalPrinterAndCheck: CPrinter::EnumLocalPrinter followed by
//                             CPrinter::CheckExistPrinter with 4 target ports
//                             and the 3 models of the sample driver INI; no
//                             printer uses a target port, so every printer is
//                             compared with every port (the check's own
//                             enumeration included);
//   EnumPrintersOnly:         the peer: the spooler's listing alone (size
//                             query and read), twice as the engine asks.
//
// Each round starts after a write to the registry, so that no listing of an
// earlier round serves it: the first listing of a round reads every printer.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "printers/Printer.h"

namespace {

constexpr int kPrinters = 500;

void MakeFile(const std::u16string& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// A root of the run's own with the drivers and the printers.
CPrinter& Fixture() {
  static CPrinter* printer = [] {
    const auto root = std::filesystem::temp_directory_path() / ("setupengine-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "drive_c" / "Media");
    ::setenv("PAL_ROOT", root.c_str(), 1);
    pal::ResetRoot();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(pal::Root(), ec);
    });
    BuildModuleLogInfo(u"");
    std::filesystem::copy_file(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "Disk" / "Orbel_en.ini",
                               root / "drive_c" / "Media" / "Orbel_en.ini");
    CreateDirectoryW(u"C:\\drivers", nullptr);
    std::u16string file = u"C:\\drivers\\unidrv.dll", data = u"C:\\drivers\\model.gpd", ui = u"C:\\drivers\\ui.dll";
    for (const auto& f : {file, data, ui}) MakeFile(f);
    std::vector<std::u16string> drivers = {u"Orbel Lumeno 4200 PCL6", u"Orbel Lumeno 4300 PS", u"Generic / Text Only"};
    for (auto& name : drivers) {
      DRIVER_INFO_3W d{};
      d.cVersion = 3;
      d.pName = name.data();
      d.pDriverPath = file.data();
      d.pDataFile = data.data();
      d.pConfigFile = ui.data();
      AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_NEW_FILES);
    }
    for (int i = 0; i < kPrinters; ++i) {
      std::u16string name = u"Printer " + pal::ToUtf16(std::to_string(i));
      std::u16string port = u"IP_10.0." + pal::ToUtf16(std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
      PRINTER_INFO_2W p{};
      p.pPrinterName = name.data();
      p.pPortName = port.data();
      p.pDriverName = drivers[i % drivers.size()].data();
      HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
      if (h) ClosePrinter(h);
    }
    auto* p = new CPrinter;
    p->LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel ");
    p->m_vecPortName = {u"USB001", u"USB002", u"IP_192.168.0.5", u"NtwkPort00"};
    return p;
  }();
  return *printer;
}

// A write to the registry between two rounds (not timed).
void ChangeRegistry(benchmark::State& state) {
  state.PauseTiming();
  static DWORD round = 0;
  pal::RegKey key;
  if (pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BenchRounds", KEY_ALL_ACCESS, key) == ERROR_SUCCESS)
    key.SetDword(u"Round", ++round);
  state.ResumeTiming();
}

void EnumLocalPrinterAndCheck(benchmark::State& state) {
  CPrinter& printer = Fixture();
  if (printer.EnumLocalPrinter() != kPrinters || printer.modelData.models.size() != 3) {
    state.SkipWithError("fixture incomplete");
    return;
  }
  for (auto _ : state) {
    ChangeRegistry(state);
    benchmark::DoNotOptimize(printer.EnumLocalPrinter());
    benchmark::DoNotOptimize(printer.CheckExistPrinter(0));
  }
}
BENCHMARK(EnumLocalPrinterAndCheck)->Unit(benchmark::kMillisecond);

void EnumPrintersOnly(benchmark::State& state) {
  Fixture();
  for (auto _ : state) {
    ChangeRegistry(state);
    for (int call = 0; call < 2; ++call) {
      DWORD needed = 0, count = 0;
      EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
      std::vector<BYTE> buffer(needed);
      EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count);
      benchmark::DoNotOptimize(count);
    }
  }
}
BENCHMARK(EnumPrintersOnly)->Unit(benchmark::kMillisecond);

}  // namespace
