// The paper navigation's Next on its first step, on the sample printer in a
// sandbox of the run's own:
//
//   NaviNext/Page1     "NaviStatus" taken through the paper size pass, the
//                      paper type pass and the second step by the constraint
//                      engine, the 19 media switches reset and computed after
//                      each pass (every switch's macro evaluated against the
//                      selectable sizes and types), as the Next button does;
//                      the step is set back to the first plainly after each.
//   MediaSwitches      one reset and computation of the switches alone.
//
// No other program runs these steps, so there is no peer in the run.
// Goal: Next under 20 ms.
#include <benchmark/benchmark.h>

#include "FinishingTrimDialogs.h"
#include "layout_window.h"

namespace {

using namespace Kvpf;

void BM_NaviNext(benchmark::State& state) {
  IDataMgr& data = bench_ui::ThePlainSample().model.Data();
  data.SetValue("NaviMediaType", "Envelope");
  for (auto _ : state) {
    data.SetValue("NaviStatus", "page1");
    data.ChangeOption("NaviStatus", "page2_doConst_paperSize", data.GetCstHandler(), static_cast<HWND>(nullptr));
    ResetNaviMediaSwitches(data);
    ComputeNaviMediaSwitches(data);
    data.ChangeOption("NaviStatus", "page2_doConst_paperType", data.GetCstHandler(), static_cast<HWND>(nullptr));
    ResetNaviMediaSwitches(data);
    ComputeNaviMediaSwitches(data);
    benchmark::DoNotOptimize(
        data.ChangeOption("NaviStatus", "page2", data.GetCstHandler(), static_cast<HWND>(nullptr)));
  }
}

void BM_MediaSwitches(benchmark::State& state) {
  IDataMgr& data = bench_ui::ThePlainSample().model.Data();
  for (auto _ : state) {
    ResetNaviMediaSwitches(data);
    benchmark::DoNotOptimize(ComputeNaviMediaSwitches(data));
  }
}

}  // namespace

BENCHMARK(BM_NaviNext)->Name("NaviNext/Page1")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MediaSwitches)->Name("MediaSwitches")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
