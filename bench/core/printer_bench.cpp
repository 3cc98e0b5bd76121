// What a printer's settings cost once its description is loaded: the
// description of a printer handle against the driver information a lookup
// would otherwise read, a per-user value of the printer, and the start of a
// settings store whose layout is cached in printer data against one that
// builds it from the description.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdSingleton.h"
#include "description/DxdTree.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "settings/PreservationStores.h"
#include "settings/PrinterUserKey.h"

namespace {

using namespace Kvpf;

const std::u16string kStaging = u"C:\\staging\\";

void Put(const std::u16string& path, const std::string& bytes) {
  const auto p = *pal::ToLinuxPath(path);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A root of the run's own with the sample model installed as a printer.
HANDLE SamplePrinter() {
  static HANDLE printer = [] {
    const auto root = std::filesystem::temp_directory_path() / ("printer-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    ::setenv("PAL_ROOT", root.c_str(), 1);
    pal::ResetRoot();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(pal::Root(), ec);
    });
    const std::filesystem::path samples = std::filesystem::path(ORBEL_SAMPLES_DIR) / "Lumeno4200";
    std::u16string list;
    for (const char* f : {"Lumeno4200.dxd", "Lumeno4200Paper.dxi", "Lumeno4200UI.dxdt", "Lumeno4200.cfg"}) {
      std::ifstream in(samples / f, std::ios::binary);
      Put(kStaging + pal::ToUtf16(f), std::string(std::istreambuf_iterator<char>(in), {}));
      list += kStaging + pal::ToUtf16(f) + u'\0';
    }
    list += u'\0';
    for (const char16_t* f : {u"kvdrv.dll", u"kvui.dll", u"kvdata.gpd"}) Put(kStaging + f, "stand-in");
    std::u16string name = u"Orbel Lumeno 4200", path = kStaging + u"kvdrv.dll", data = kStaging + u"kvdata.gpd",
                   config = kStaging + u"kvui.dll";
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = name.data();
    d.pDriverPath = path.data();
    d.pDataFile = data.data();
    d.pConfigFile = config.data();
    d.pDependentFiles = list.data();
    AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_ALL_FILES);
    std::u16string printer_name = u"Lumeno", port = u"FILE:";
    PRINTER_INFO_2W p{};
    p.pPrinterName = printer_name.data();
    p.pPortName = port.data();
    p.pDriverName = name.data();
    if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p))) ClosePrinter(added);
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    OpenPrinterW(printer_name.data(), &h, &defaults);
    return h;
  }();
  return printer;
}

void BM_DescriptionOfAPrinter(benchmark::State& state) {
  HANDLE printer = SamplePrinter();
  CDXDSingleton& loader = CDXDSingleton::GetInstance();
  if (!loader.GetDescription(printer)) state.SkipWithError("not loaded");
  for (auto _ : state) benchmark::DoNotOptimize(loader.GetDescription(printer));
}
BENCHMARK(BM_DescriptionOfAPrinter);

// The spooler reads that telling a printer's driver takes.
void BM_DriverInformationOfAPrinter(benchmark::State& state) {
  HANDLE printer = SamplePrinter();
  for (auto _ : state) {
    CDxdFileInfo info(printer);
    benchmark::DoNotOptimize(info.GetSourceCount());
  }
}
BENCHMARK(BM_DriverInformationOfAPrinter)->Unit(benchmark::kMicrosecond);

void BM_ReadPrinterUserString(benchmark::State& state) {
  HANDLE printer = SamplePrinter();
  if (!WritePrinterUserString(printer, u"NonDev", u"Comment", u"second floor")) state.SkipWithError("not written");
  std::u16string value;
  for (auto _ : state) benchmark::DoNotOptimize(ReadPrinterUserString(printer, u"NonDev", u"Comment", value));
}
BENCHMARK(BM_ReadPrinterUserString)->Unit(benchmark::kMicrosecond);

// A description of `features` devmode features among as many features kept
// elsewhere.
CDeviceDescription_PlugIn_bin& StoreDescription(int features) {
  static std::unique_ptr<CDeviceDescription_PlugIn_bin> d;
  static int made = 0;
  if (made != features) {
    SamplePrinter();
    std::string text;
    for (int f = 0; f < features; ++f) {
      text += "*Feature: Dm" + std::to_string(f) + "\r\n{\r\n*OEMDataType: OEMDM_MUST\r\n*DataType: SHORT\r\n";
      text += "*DMOrder: " + std::to_string(1000 + f) + "\r\n*DefaultOption: 1\r\n}\r\n";
      text += "*Feature: Other" + std::to_string(f) + "\r\n{\r\n*OEMDataType: PRINTERDATA\r\n*DefaultOption: 0\r\n}\r\n";
    }
    Put(kStaging + u"stores.dxd", text);
    CDxdTree tree(kStaging + u"stores.dxd");
    auto compiled = std::make_unique<CDxdBinary>();
    compiled->Build(tree);
    d = std::make_unique<CDeviceDescription_PlugIn_bin>(std::move(compiled));
    d->SetStamp(0x5EED0000u + static_cast<DWORD>(features));
    made = features;
  }
  return *d;
}

void BM_StoreStartWithCachedLayout(benchmark::State& state) {
  CDeviceDescription_PlugIn_bin& d = StoreDescription(static_cast<int>(state.range(0)));
  HANDLE printer = SamplePrinter();
  DWORD id = d.GetStamp();
  SetPrinterDataExW(printer, u"PrinterDriverData", u"FeatureDataCache_ID", REG_BINARY, reinterpret_cast<LPBYTE>(&id),
                    sizeof id);
  {
    CPreservation_Devmode first;
    if (!first.Initialize(&d, printer, "OEMDM_MUST", nullptr, nullptr, true)) state.SkipWithError("not built");
  }
  for (auto _ : state) {
    CPreservation_Devmode store;
    benchmark::DoNotOptimize(store.Initialize(&d, printer, "OEMDM_MUST", nullptr, nullptr, true));
  }
}
BENCHMARK(BM_StoreStartWithCachedLayout)->Arg(20)->Arg(400)->Unit(benchmark::kMicrosecond);

// Its peer: the layout built from the description, no printer data read.
void BM_StoreStartBuildingTheLayout(benchmark::State& state) {
  CDeviceDescription_PlugIn_bin& d = StoreDescription(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CPreservation_Devmode store;
    benchmark::DoNotOptimize(store.Initialize(&d, nullptr, "OEMDM_MUST", nullptr, nullptr, false));
  }
}
BENCHMARK(BM_StoreStartBuildingTheLayout)->Arg(20)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
