// DeviceCapabilities of the sample printer as an application asks it: the
// DC_PAPERS and DC_BINNAMES pair, each a count and then the array.
//
//   DevCapsPair/Kept      answered from the user's copies of the printer's
//                         kept answers by a fresh handler over a device model
//                         that has no description (as a new plug-in object's
//                         first pass is), so it cannot have loaded one;
//   DevCapsPair/Computed  the same pair computed as a new plug-in object's
//                         second pass does: a device model bound to the
//                         printer's description (already held by the
//                         process) and loaded with its settings, the lists
//                         built from it.
//
// Goal: the kept pair at least 10 times faster than the computed one and
// under 0.5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "DevCaps.h"
#include "SampleDriver.h"
#include "description/DxdSingleton.h"
#include "model_fixture.h"
#include "sandbox.h"
#include "settings/PrinterUserKey.h"
#include "util/PrinterData.h"

namespace {

struct Sample {
  Sample() {
    driver = std::make_unique<core_test::SampleDriver>();
    printer = driver->printer();
    core = std::make_unique<model_test::Core>(pal::printcore::CoreKind::Unidrv, pal::printcore::CoreModel{});
    core->HandTo(bound);
    bound.SetPrinterHandle(printer);
    bound.SetDescription(loader.GetDescription(printer));
    bound.Init(1);
    bound.LoadSettings(printer, 0, 1, 0);
    Kvpf::CDevCaps_Handler refresh(&bound, false, printer, true);
    refresh.RefreshList(Kvpf::kDeviceRefreshList, 8, Kvpf::kStorePrinter, false);
    // The user's key as the printer's initialise event leaves it, and the
    // user's copies settled under the printer's answers and forms time.
    std::u16string user;
    Kvpf::GetPrinterUserKeyPath(printer, user);
    Kvpf::EnsurePrinterUserKey(printer, user);
    Kvpf::SetPrinterDataString(printer, u"", u"UserEntrySubPath", user);
    std::vector<BYTE> out(64 * 1024);
    for (int round = 0; round < 3; ++round) {
      Kvpf::CDevCaps_Handler settle(&bound, false, printer, true);
      for (WORD index : {Kvpf::kDcPapers, Kvpf::kDcBinNames}) {
        DWORD result = 0;
        if (!settle.Answer(false, index, out.data(), 0, &result)) settle.Answer(true, index, out.data(), 0, &result);
      }
    }
  }
  pal::test::Sandbox sandbox;
  std::unique_ptr<core_test::SampleDriver> driver;
  HANDLE printer = nullptr;
  std::unique_ptr<model_test::Core> core;
  Kvpf::CDXDSingleton loader;
  Kvpf::CDeviceModelMgr bound;
  Kvpf::CDeviceModelMgr empty;
};

Sample& TheSample() {
  static Sample* sample = new Sample;
  return *sample;
}

bool AskPair(Kvpf::CDevCaps_Handler& handler, bool compute, std::vector<BYTE>& out) {
  for (const auto& [index, element] : {std::pair{Kvpf::kDcPapers, 2u}, std::pair{Kvpf::kDcBinNames, 48u}}) {
    DWORD count = 0, listed = 0;
    if (!handler.Answer(compute, index, nullptr, 0, &count) || count == 0) return false;
    out.resize(static_cast<size_t>(count) * element);
    if (!handler.Answer(compute, index, out.data(), 0, &listed) || listed != count) return false;
  }
  return true;
}

void BM_DevCapsPairKept(benchmark::State& state) {
  Sample& s = TheSample();
  std::vector<BYTE> out;
  for (auto _ : state) {
    Kvpf::CDevCaps_Handler handler(&s.empty, false, s.printer, true);
    if (!AskPair(handler, false, out)) {
      state.SkipWithError("the kept answers did not serve");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DevCapsPairKept)->Name("DevCapsPair/Kept")->Unit(benchmark::kMicrosecond);

void BM_DevCapsPairComputed(benchmark::State& state) {
  Sample& s = TheSample();
  std::vector<BYTE> out;
  for (auto _ : state) {
    // A new plug-in object's model: bound to the printer's description
    // (held by the process) and loaded with the printer's settings.
    Kvpf::CDeviceModelMgr model;
    s.core->HandTo(model);
    model.SetPrinterHandle(s.printer);
    model.SetDescription(s.loader.GetDescription(s.printer));
    model.Init(1);
    model.LoadSettings(s.printer, 0, 1, 0);
    Kvpf::CDevCaps_Handler handler(&model, false, s.printer, true);
    if (!AskPair(handler, true, out)) {
      state.SkipWithError("the model did not answer");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DevCapsPairComputed)->Name("DevCapsPair/Computed")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
