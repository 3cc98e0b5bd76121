// The paper summary of the Paper/Output tab on the sample printer: one
// UpdateState, as after every handled message of the tab: the list of the
// paper-size names that visible sizes share rebuilt (the constraint
// engine asked for the hidden sizes), every line read and the text shown.
//
//   UpdateState/EDT_T003_PaperSummary   tray 1 with the paper the printer
//                                       reports, a front cover and mixed
//                                       sizes on: every line of the box.
//
// No other program builds this text, so there is no peer in the run.
// Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "PaperSummary.h"
#include "controls_fixture.h"
#include "layout_window.h"
#include "features/FeatureHelpers.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;

struct Sample {
  Sample() {
    std::string query;
    if (GetBidiQueryName(&model.Data(), query) == S_OK) model.Data().answers[query] = "On";
    model.Data().answers["InputBin"] = "Tray1";
    model.Data().answers["PaperSize_Tray1"] = "A4";
    model.Data().answers["PaperColor_Tray1"] = "White";
    model.Data().answers["PaperType_Tray1"] = "Plain";
    model.Set("EnableMixSizePrint", "True");
    // The tab's page, made in a plain frame window as a sheet makes it.
    frame = Make("DLG_D090_PrintDetails", nullptr);
    page = Make("TAB_T003_PaperOutput", frame);
  }
  HWND Make(const char* name, HWND parent) { return bench_ui::MakeLayoutWindow(model.Data(), name, parent); }
  pal::test::Sandbox sandbox;
  controls_test::UIInfo ui;
  controls_test::Model model;
  HWND frame = nullptr;
  HWND page = nullptr;
};

void BM_UpdateState(benchmark::State& state) {
  static Sample* s = new Sample;
  CEditBox_PaperSummary box(s->ui, s->model.Data(), s->page, "EDT_T003_PaperSummary");
  if (!s->page) {
    state.SkipWithError("the tab's page could not be made");
    return;
  }
  if (!box.Initialize(nullptr)) {
    state.SkipWithError("the summary could not be bound");
    return;
  }
  box.OnInitDialog(0);
  for (auto _ : state) benchmark::DoNotOptimize(box.UpdateState(0));
  state.counters["characters"] = static_cast<double>(box.GetText().size());
}
BENCHMARK(BM_UpdateState)->Name("UpdateState/EDT_T003_PaperSummary")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
