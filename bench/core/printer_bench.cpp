// What a printer's settings cost once its description is loaded: the
// description of a printer handle against the driver information a lookup
// would otherwise read, a per-user value of the printer, and the start of a
// settings store whose layout is cached in printer data against one that
// builds it from the description.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "SampleInstall.h"
#include "bench_support.h"
#include "description/DeviceDescription.h"
#include "description/DxdSingleton.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "settings/PreservationStores.h"
#include "settings/PrinterUserKey.h"

namespace {

using namespace Kvpf;

// A root of the run's own with the sample model installed as a printer.
HANDLE SamplePrinter() {
  static HANDLE printer = [] {
    core_bench::UseOwnRoot("printer-bench");
    return mainjob::InstallSampleModel(ORBEL_SAMPLES_DIR, LUMENO4200_RESOURCE_LIBRARY);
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
    d = core_bench::CompileText(u"C:\\bench\\stores.dxd", text);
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
