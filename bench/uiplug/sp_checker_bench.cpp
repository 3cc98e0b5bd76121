// The special-pages checker of the user-interface plug-in on the sample
// model, as the Special Pages tab runs it each time it is left:
//
//   Evaluate/Full     a checker built (its macro lists evaluated) and run
//                     over a full list: two covers, 250 inserts and 250
//                     exception ranges, half of them on custom sizes.
//   Evaluate/Empty    the same on an empty list: the macro cache and the
//                     reset of the 252 flags alone.
//
// No other program checks these lists, so there is no peer in the run.
// Goal: a full list well under 100 ms on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "SPConstraintChecker.h"
#include "SPListViewDisplayInfo.h"
#include "sp_fixture.h"

namespace {

using namespace Kvpf;

struct Sample {
  Sample() {
    model = std::make_unique<sp_test::SampleModel>();
    // Saved as a sheet's OK saves them: an installed printer has its
    // printer-wide settings stored.
    model->manager()->SaveSettings(model->printer(), 0);
    model->manager()->SaveSettings(model->printer(), 1);
  }
  void Fill(bool full) {
    auto& entries = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0)->GetEntries();
    entries.clear();
    if (!full) return;
    entries.push_back(std::make_unique<CSP_CoverElement>("BothDifferent", "A3", "White", "Plain", "Blank", "Off",
                                                         "Millimeter", 0, 0, kSPFrontCover, 0));
    for (int i = 1; i <= 250; ++i) {
      const bool custom = i % 2 == 0;
      auto e =
          std::make_unique<CSP_ExceptionElement>(custom ? "SpecifySize" : "Letter", "White", "Recycled", "Millimeter",
                                                 custom ? 4300 : 0, custom ? 2900 : 0, kSPException, 0);
      e->SetExceptionDuplex("DuplexShortEdge");
      e->SetStartPage(2 * i);
      e->SetEndPage(2 * i);
      entries.push_back(std::move(e));
      entries.push_back(std::make_unique<CSP_InsertElement>("After", custom ? "SpecifySize" : "A5", "White", "Tab1",
                                                            "Off", "Millimeter", 1, 2 * i + 1, custom ? 2970 : 0,
                                                            custom ? 2100 : 0, 0));
    }
    entries.push_back(std::make_unique<CSP_CoverElement>("BothDifferent", "SpecifySize", "White", "Thick", "Blank",
                                                         "Off", "Millimeter", 4000, 3000, kSPBackCover, 0));
  }
  pal::test::Sandbox sandbox;
  std::unique_ptr<sp_test::SampleModel> model;
};

Sample& TheSample() {
  static Sample* sample = new Sample;
  return *sample;
}

void Evaluate(benchmark::State& state, bool full) {
  Sample& s = TheSample();
  s.Fill(full);
  for (auto _ : state) {
    CSPConstraintChecker checker(s.model->dm());
    checker.Evaluate();
  }
  std::string value;
  s.model->dm()->GetValue("SP_CNST_7031", value);
  if (value != (full ? "True" : "False")) state.SkipWithError("the list was not checked");
}
BENCHMARK_CAPTURE(Evaluate, Full, true)->Name("Evaluate/Full")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, Empty, false)->Name("Evaluate/Empty")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
