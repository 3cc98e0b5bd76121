// The special pages list of the Special Pages tab on the sample printer:
// one UpdateState of the list view, as after every handled message of the
// tab, with 250 inserts and 250 exception ranges in the list.
//
//   UpdateState/Refresh   the rows stand: the selection is set again from
//                         the entries.
//   UpdateState/Rebuild   the list asks for a rebuild: every row is made
//                         again with its three texts.
//
// No other program keeps this list, so there is no peer in the run.
// Goals: under 5 ms for a refresh, under 50 ms for a rebuild.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "SPSummaryControls.h"
#include "controls_fixture.h"
#include "layout_window.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;

struct Sample {
  Sample() {
    frame = Make("DLG_D090_PrintDetails", nullptr);
    page = Make("TAB_T010_SpecialPages", frame);
    CSP_ListViewDisplayInfo* list = SpecialPagesList();
    list->ResetList();
    list->BuildCodeMaps(&model.Data());
    auto& entries = list->GetEntries();
    for (int page_number = 1; page_number <= 250; ++page_number) {
      entries.push_back(std::make_unique<CSP_InsertElement>("After", "A4", "White", "Plain", "Off", "Millimeter", 1,
                                                            page_number * 2, 0, 0, 0));
      auto range = std::make_unique<CSP_ExceptionElement>("A3", "White", "Plain", "Millimeter", 0, 0, kSPException, 0);
      range->SetStartPage(page_number * 2 + 1);
      range->SetEndPage(page_number * 2 + 1);
      range->SetExceptionDuplex("None");
      entries.push_back(std::move(range));
    }
    entries.front()->SetState(kSPStateSelected);
    list->SetChanged(true);
  }
  HWND Make(const char* name, HWND parent) { return bench_ui::MakeLayoutWindow(model.Data(), name, parent); }
  pal::test::Sandbox sandbox;
  controls_test::UIInfo ui;
  controls_test::Model model;
  HWND frame = nullptr;
  HWND page = nullptr;
};

Sample& TheSample() {
  static Sample* s = new Sample;
  return *s;
}

void Run(benchmark::State& state, bool rebuild) {
  Sample& s = TheSample();
  if (!s.page) {
    state.SkipWithError("the tab's page could not be made");
    return;
  }
  // The list view keeps the list of the process; it empties it when it
  // goes, so it lives as long as the run.
  static auto* view = new CListView_SP_Summary(s.ui, s.model.Data(), s.page, "LST_T010_SpecialPagesSummary");
  static const bool bound = view->Initialize(nullptr);
  if (!bound) {
    state.SkipWithError("the list could not be bound");
    return;
  }
  view->UpdateState(0);
  for (auto _ : state) {
    if (rebuild) SpecialPagesList()->SetChanged(true);
    benchmark::DoNotOptimize(view->UpdateState(0));
  }
  state.counters["rows"] =
      static_cast<double>(SendMessageW(view->GetCtrlWindow(), LVM_GETITEMCOUNT, 0, 0));
}

void BM_Refresh(benchmark::State& state) { Run(state, false); }
void BM_Rebuild(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_Refresh)->Name("UpdateState/Refresh")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild)->Name("UpdateState/Rebuild")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
