// The engine's printer lists on a PC with 5,000 printers:
//
//   MakeUniquePrinterName: a free name for "Office PS" when "Office PS" and
//                          "Office PS (1)" to "Office PS (3999)" are taken
//                          (4,000 candidates) among 5,000 listed printers:
//                          everything the search does after the spooler's
//                          listing (the name set and the numbering);
//   CreateLogicalListEx:   64 new devices of the sample models turned into
//                          their logical printers (one per driver kind).
//
// The listing itself is left out: filling the layer's spooler with 5,000
// printers takes minutes (each AddPrinterW compares every name), so the
// printers are listed records in memory here.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "printers/Printer.h"
#include "printers/PrinterNames.h"

namespace {

constexpr int kPrinters = 5000;
constexpr int kTakenCandidates = 4000;
constexpr int kPhysicalRecords = 64;

std::u16string Number(int n) { return pal::ToUtf16(std::to_string(n)); }

struct Listing {
  std::vector<std::u16string> names;
  std::vector<PRINTER_INFO_2W> printers;
};

const Listing& Printers() {
  static const Listing* listing = [] {
    auto* l = new Listing;
    for (int i = 0; i < kPrinters; ++i)
      l->names.push_back(i == 0                  ? std::u16string(u"Office PS")
                         : i < kTakenCandidates ? u"Office PS (" + Number(i) + u")"
                                                : u"Printer " + Number(i));
    l->printers.resize(kPrinters);
    for (int i = 0; i < kPrinters; ++i) l->printers[static_cast<size_t>(i)].pPrinterName = l->names[static_cast<size_t>(i)].data();
    return l;
  }();
  return *listing;
}

void BenchMakeUniquePrinterName(benchmark::State& state) {
  const Listing& listing = Printers();
  std::u16string out;
  for (auto _ : state)
    benchmark::DoNotOptimize(MakeUniquePrinterNameAmong(listing.printers.data(), kPrinters, u"Office PS", out, u"",
                                                        u"", 1, 0x2));
  if (out != u"Office PS (4000)") state.SkipWithError("wrong name");
}
BENCHMARK(BenchMakeUniquePrinterName)->Name("MakeUniquePrinterName")->Unit(benchmark::kMillisecond);

void BenchCreateLogicalListEx(benchmark::State& state) {
  // A root of the run's own with the sample driver INI.
  const auto root = std::filesystem::temp_directory_path() / ("setupengine-lists-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "drive_c" / "Media");
  ::setenv("PAL_ROOT", root.c_str(), 1);
  pal::ResetRoot();
  std::filesystem::copy_file(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "ini" / "printer-kinds.ini",
                             root / "drive_c" / "Media" / "printer-kinds.ini",
                             std::filesystem::copy_options::overwrite_existing);
  BuildModuleLogInfo(u"");
  CPrinter printer;
  printer.modelData.Open(u"C:\\Media\\printer-kinds.ini");
  printer.modelData.LoadModels(u"Orbel ");
  const char16_t* models[] = {u"Orbel Lumeno 4100", u"Orbel Lumeno 4200", u"Orbel Lumeno 4300"};
  printer.m_vecPhysicalList.assign(kPhysicalRecords, PrinterInstallRecord{});
  for (int i = 0; i < kPhysicalRecords; ++i) {
    PrinterInstallRecord& r = printer.m_vecPhysicalList[static_cast<size_t>(i)];
    const std::u16string name = u"Lumeno device " + Number(i), model = models[i % 3];
    std::copy(name.begin(), name.end(), r.deviceName);
    std::copy(model.begin(), model.end(), r.modelName);
    r.selected = 1;
  }
  for (auto _ : state) benchmark::DoNotOptimize(printer.CreateLogicalListEx(0x3));
  state.counters["records"] = static_cast<double>(printer.m_vecLogicalList.size());
  if (printer.m_vecLogicalList.size() != 5u * kPhysicalRecords) state.SkipWithError("model data not read");
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BenchCreateLogicalListEx)->Name("CreateLogicalListEx")->Unit(benchmark::kMillisecond);

}  // namespace
