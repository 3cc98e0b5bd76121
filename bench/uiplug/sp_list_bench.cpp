// The special-pages list of the user-interface plug-in on the sample model:
//
//   LoadSummaryFromSettings/Unchanged   what every activation of the
//                    Special Pages tab costs when the stored value is the
//                    one the list holds: the read through the data manager
//                    and the comparison.
//   DeserializeSummary/FullRebuild      a full value (two covers, 250
//                    inserts, 250 exception ranges) that differs from the
//                    held one: the code maps, the decoder and 502 entries.
//   SerializeSummary/Full               the full list written into its
//                    block.
//
// No other program reads these values, so there is no peer in the run.
// Goals: an unchanged load under 50 µs, a full rebuild under 2 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "SPListViewDisplayInfo.h"
#include "sp_fixture.h"

namespace {

using namespace Kvpf;

struct Sample {
  Sample() {
    model = std::make_unique<sp_test::SampleModel>();
    list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
    list->LoadSummaryFromSettings(model->dm());
    auto& entries = list->GetEntries();
    entries.push_back(sp_test::Cover(kSPFrontCover, "BothDifferent"));
    for (int i = 1; i <= 250; ++i) {
      entries.push_back(sp_test::Exception(2 * i, 2 * i, "Simplex"));
      entries.push_back(sp_test::Insert(2 * i + 1, 2, "Tab1"));
    }
    entries.push_back(sp_test::Cover(kSPBackCover, "BothDifferent"));
    DWORD size = 0;
    const BYTE* bytes = list->SerializeSummary(size);
    full.assign(bytes, bytes + size);
    model->dm()->SetFeatureValue("SpecialPagesSummary", bytes, size);
    // Saved as a sheet's OK saves them: an installed printer has its
    // printer-wide settings stored.
    model->manager()->SaveSettings(model->printer(), 0);
    model->manager()->SaveSettings(model->printer(), 1);
    // The same list with its last exception range a page longer.
    other = full;
    other[8282 - 14 - 17 - 16 + 10] ^= 1;
  }
  pal::test::Sandbox sandbox;
  std::unique_ptr<sp_test::SampleModel> model;
  CSP_ListViewDisplayInfo* list = nullptr;
  std::vector<BYTE> full, other;
};

Sample& TheSample() {
  static Sample* sample = new Sample;
  return *sample;
}

void LoadUnchanged(benchmark::State& state) {
  Sample& s = TheSample();
  s.list->LoadSummaryFromSettings(s.model->dm());
  for (auto _ : state) {
    s.list->LoadSummaryFromSettings(s.model->dm());
    if (s.list->IsChanged()) s.list->SetChanged(false);
  }
  if (s.list->GetEntries().size() != 502) state.SkipWithError("the list lost its entries");
}
BENCHMARK(LoadUnchanged)->Name("LoadSummaryFromSettings/Unchanged")->Unit(benchmark::kMicrosecond);

void FullRebuild(benchmark::State& state) {
  Sample& s = TheSample();
  // Kept across the runs the library makes, so that each value differs
  // from the one held.
  static bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    std::vector<BYTE> value = odd ? s.other : s.full;
    if (!s.list->DeserializeSummary(s.model->dm(), std::move(value), static_cast<DWORD>(kSPSummarySize)))
      state.SkipWithError("the value was not read");
  }
  if (s.list->GetEntries().size() != 502) state.SkipWithError("the value read short");
}
BENCHMARK(FullRebuild)->Name("DeserializeSummary/FullRebuild")->Unit(benchmark::kMicrosecond);

void SerializeFull(benchmark::State& state) {
  Sample& s = TheSample();
  s.list->LoadSummaryFromSettings(s.model->dm());
  DWORD size = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.list->SerializeSummary(size));
  if (size != kSPSummarySize) state.SkipWithError("the block is not 8283 bytes");
}
BENCHMARK(SerializeFull)->Name("SerializeSummary/Full")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
