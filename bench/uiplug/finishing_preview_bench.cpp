// The finishing preview on the sample printer:
//
//   CaptureAndCompare    one refresh of the picture: the record of the
//                        settings captured and compared with the cached one
//                        (what every handled message of a tab costs it).
//   Paint/203x132        one full paint at the picture's design size: the
//                        layers built from the record, drawn with their
//                        masks and laid over the tiled background (8-up,
//                        duplex, a staple).
//
// No other program draws this picture, so there is no peer in the run.
// Goals: under 50 us and under 5 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "FinishingBitmap.h"
#include "controls_fixture.h"
#include "layout_window.h"
#include "pal/screen_gdi.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;

struct Sample {
  Sample() {
    // The public part of the settings, as a sheet hands it over.
    devmode.dmSize = sizeof devmode;
    devmode.dmFields = DM_ORIENTATION | DM_COLLATE;
    devmode.dmOrientation = DMORIENT_PORTRAIT;
    devmode.dmCollate = DMCOLLATE_TRUE;
    model.Data().SetPublicDevmode(&devmode);
    model.Mgr().Init(1);
    model.Set("Duplex", "DuplexLongEdge");
    model.Set("StapleInMenu", "Staple1");
    model.Set("MultipleUp", "2Up");
    model.Data().answers = {{"PageLayout", "None"}, {"MultipleUp", "8Up"}};
    frame = bench_ui::MakeLayoutWindow(model.Data(), "DLG_D720_FinishingPreview", nullptr);
  }
  pal::test::Sandbox sandbox;
  controls_test::UIInfo ui;
  DEVMODEW devmode{};
  controls_test::Model model;
  HWND frame = nullptr;
};

Sample& TheSample() {
  static Sample* s = new Sample;
  return *s;
}

void BM_CaptureAndCompare(benchmark::State& state) {
  Sample& s = TheSample();
  FinishingPictureState cached;
  CaptureState(s.model.Data(), cached);
  bool changed = false;
  for (auto _ : state) {
    FinishingPictureState fresh;
    CaptureState(s.model.Data(), fresh);
    changed = !(fresh == cached);
    benchmark::DoNotOptimize(changed);
  }
  if (changed) state.SkipWithError("the record changed between two captures");
}
BENCHMARK(BM_CaptureAndCompare);

void BM_Paint(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.frame) {
    state.SkipWithError("the preview's frame could not be made");
    return;
  }
  CFinishingBitmap picture(s.ui, s.model.Data(), s.frame, "BMP_D720_FinishingBitmap");
  picture.Initialize(nullptr);
  picture.OnInitDialog(0);
  HWND window = picture.GetCtrlWindow();
  SetWindowPos(window, nullptr, 0, 0, CFinishingBitmap::kDesignWidth, CFinishingBitmap::kDesignHeight,
               SWP_NOMOVE | SWP_NOZORDER);
  CMsgInfo paint(WM_PAINT, 0, 0, window);
  for (auto _ : state) {
    InvalidateRect(window, nullptr, FALSE);
    benchmark::DoNotOptimize(picture.OnPaint(paint));
  }
  if (picture.GetOverlays().empty()) state.SkipWithError("the paint drew no layer");
}
BENCHMARK(BM_Paint)->Name("Paint/203x132")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
