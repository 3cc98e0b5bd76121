// The settings tree of the edit-settings dialog rebuilt for the sample's
// fullest favorite, on the sample printer in a sandbox of the run's own:
//
//   FavoriteTree/Rebuild  the settings snapshot, every favorite keyword of
//                         the favorite applied and set back again (each of
//                         them holds a value that is not its default), the
//                         document layout walked and the items inserted
//                         into a tree control with their branches opened,
//                         as selecting another favorite does.
//
// No other program builds this tree, so there is no peer in the run.
// Goal: a rebuild under 50 ms.
#include <benchmark/benchmark.h>

#include "FavoriteDataCache.h"
#include "FavoriteTree.h"
#include "layout_window.h"
#include "pal/controls.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;

// A favorite of the user's that holds a value of its own for every
// keyword a favorite keeps: another option than the default where the
// feature has options, else the default's text again with a mark of its own.
void StoreFullestFavorite(IDataMgr& data) {
  CUICmd_Favorite command(data);
  const std::u16string name = u"Everything";
  command.CreateUserFavorite(name);
  for (const std::string& keyword : command.GetFavoriteFeatures()) {
    const std::u16string standard = command.GetDefaultValue(keyword);
    std::vector<std::string> options;
    std::u16string value = standard;
    if (data.GetOptionKeywords(keyword, options, 0) == S_OK)
      for (const std::string& option : options)
        if (Utf8ToWide(option) != standard) {
          value = Utf8ToWide(option);
          break;
        }
    command.SaveFavoriteValues(name, 0, keyword, value);
  }
}

void BM_FavoriteTreeRebuild(benchmark::State& state) {
  IDataMgr& data = bench_ui::ThePlainSample().model.Data();
  StoreFullestFavorite(data);
  CFavoriteDataCache cache(data);
  cache.Fill();
  cache.SetCurrent(static_cast<LONG>(cache.GetCount()) - 1);
  HWND window = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
  controls_test::UIInfo ui;
  CTreeView_Favorite tree(ui, data, nullptr, "TV_D048_FavoriteTreeView", &cache);
  tree.SetTreeWindow(window);
  for (auto _ : state) {
    tree.ForgetShownFavorite();
    tree.UpdateState(0);
    benchmark::DoNotOptimize(SendMessageW(window, TVM_GETCOUNT, 0, 0));
  }
  state.counters["items"] = static_cast<double>(SendMessageW(window, TVM_GETCOUNT, 0, 0));
  DestroyWindow(window);
}

}  // namespace

BENCHMARK(BM_FavoriteTreeRebuild)->Name("FavoriteTree/Rebuild")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
