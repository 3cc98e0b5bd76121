// The display objects of the user-interface plug-in on the sample printer:
//
//   Open/<name>      a display made by the display-object factory, its
//                    window made from its template with the display's own
//                    dialog procedure (controls created from the layout and
//                    bound to their features), made active as the sheet
//                    makes a page active (controls initialised), and
//                    destroyed: the sample's largest tab (TAB_T003_PaperOutput) and
//                    the display with the most controls made today (the
//                    print details dialog).
//   Refresh/<name>   one WM_UPDATECONTROLS on the open display: the
//                    constraint state refreshed and every control updated.
//   RefreshItems/TAB_T007_Advanced
//                    the Advanced tab's tree brought up to date once, as
//                    after each change: every item of the sample (the
//                    detail node's, which list every feature no tab shows,
//                    included) with its state, its options' states and its
//                    value. Goal: under 10 ms.
//   SelChanged/TAB_T007_Advanced
//                    one selection change in the Advanced tab's tree, as
//                    the common property sheet reports it: the option
//                    written through the constraint engine, the items
//                    brought up to date and REINIT_ITEMS answered. The
//                    item's options alternate. Goal: under 20 ms.
//
// No other program shows these displays, so there is no peer in the run.
// Goals: the refresh well under 16 ms (one frame), the opening under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DspAdvanced.h"
#include "DspCreator.h"
#include "controls_fixture.h"
#include "layout_window.h"
#include "pal/controls.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;

// The sample printer and its data manager, in a sandbox of the run's own,
// with a plain frame window the pages are made in.
struct Sample {
  Sample() {
    frame = bench_ui::MakeLayoutWindow(model.Data(), "DLG_D090_PrintDetails", nullptr);
  }
  pal::test::Sandbox sandbox;
  controls_test::UIInfo ui;
  controls_test::Model model;
  HWND frame = nullptr;
};

Sample& TheSample() {
  static Sample* sample = new Sample;
  return *sample;
}

// One open display: a tab made as a page, or a dialog.
struct Open {
  Open(Sample& s, const std::string& name) {
    CDspCreator creator;
    if (auto* dialog = creator.CreateDlg(s.ui, s.model.Data(), true, name)) {
      display.reset(dialog);
      window = bench_ui::MakeLayoutWindow(s.model.Data(), name, nullptr, &DspDialogProc, reinterpret_cast<LPARAM>(dialog));
      return;
    }
    auto* page = new CDspPropPage(s.ui, s.model.Data(), name, true);
    display.reset(page);
    PROPSHEETPAGEW record{};
    page->FillPage(record);
    window = CreateDialogParamW(record.hInstance, record.pszTemplate, s.frame, &DspPageProc,
                                reinterpret_cast<LPARAM>(&record));
    PSHNOTIFY active{{s.frame, 0, PSN_SETACTIVE}, 0};
    if (window) SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
  }
  ~Open() {
    if (window) DestroyWindow(window);
  }
  std::unique_ptr<CDspBasic> display;
  HWND window = nullptr;
};

void BM_Open(benchmark::State& state, const std::string& name) {
  Sample& s = TheSample();
  size_t controls = 0;
  for (auto _ : state) {
    Open open(s, name);
    if (!open.window) {
      state.SkipWithError("the display's window was not made");
      return;
    }
    controls = open.display->Controls().size();
  }
  state.counters["controls"] = static_cast<double>(controls);
}

void BM_Refresh(benchmark::State& state, const std::string& name) {
  Sample& s = TheSample();
  Open open(s, name);
  if (!open.window) {
    state.SkipWithError("the display's window was not made");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(open.window, WM_UPDATECONTROLS, 0, 0));
  state.counters["controls"] = static_cast<double>(open.display->Controls().size());
}

void BM_RefreshItems(benchmark::State& state) {
  Sample& s = TheSample();
  CDspCreator creator;
  std::unique_ptr<CDspBase> made(creator.CreateTab(s.ui, s.model.Data(), true, "TAB_T007_Advanced"));
  auto* tab = dynamic_cast<CDspTreeTab*>(made.get());
  if (!tab || tab->GetItems().empty()) {
    state.SkipWithError("the Advanced tab has no tree");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(tab->RefreshItems());
  state.counters["items"] = static_cast<double>(tab->GetItems().size());
}
BENCHMARK(BM_RefreshItems)->Name("RefreshItems/TAB_T007_Advanced")->Unit(benchmark::kMillisecond);

void BM_SelChanged(benchmark::State& state) {
  Sample& s = TheSample();
  CDspCreator creator;
  std::unique_ptr<CDspBase> made(creator.CreateTab(s.ui, s.model.Data(), true, "TAB_T007_Advanced"));
  auto* tab = dynamic_cast<CDspTreeTab*>(made.get());
  OPTITEM* item = nullptr;
  if (tab)
    for (auto& candidate : tab->GetItems())
      if (const auto* data = CDspTreeTab::DataOf(candidate); data && data->feature == "TonerSave") item = &candidate;
  if (!item || CDspTreeTab::DataOf(*item)->options.size() < 2) {
    state.SkipWithError("the Advanced tab has no toner-save item");
    return;
  }
  CPSUICBPARAM param{};
  param.cbSize = sizeof param;
  param.Reason = CPSUICB_REASON_SEL_CHANGED;
  param.pCurItem = item;
  param.UserData = reinterpret_cast<ULONG_PTR>(tab);
  for (auto _ : state) {
    param.OldSel = item->Sel;
    item->Sel = item->Sel == 0 ? 1 : 0;
    benchmark::DoNotOptimize(CDspTreeTab::PageCallback(&param));
  }
  state.counters["items"] = static_cast<double>(tab->GetItems().size());
}
BENCHMARK(BM_SelChanged)->Name("SelChanged/TAB_T007_Advanced")->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Open, TAB_T003_PaperOutput, std::string("TAB_T003_PaperOutput"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, DLG_D090_PrintDetails, std::string("DLG_D090_PrintDetails"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Refresh, TAB_T003_PaperOutput, std::string("TAB_T003_PaperOutput"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Refresh, DLG_D090_PrintDetails, std::string("DLG_D090_PrintDetails"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
