// The watermark preview of the edit dialog on the sample printer, its paper
// A3 at the screen's 96 dots per inch:
//
//   FullPaint/A3     one WM_PAINT of the preview as after every change of
//                    a watermark setting: the page cleared, the watermark
//                    drawn at a third for the drag picture and in full, the
//                    margins and guides, the paper composed with its shadow.
//   DragTo/A3        one mouse move of a drag: the offsets computed and
//                    stored and the pre-drawn watermark copied under the
//                    cursor; nothing is drawn anew.
//
// No other program draws this preview, so there is no peer in the run.
// Goals: a drag move under 1 ms, a full paint under 30 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "LayoutWatermarkControls.h"
#include "controls_fixture.h"
#include "layout_window.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;

struct Sample {
  Sample() {
    model.Set("wmPreviewPaperSize", "A3");
    model.Set("wmPosition", "LeftTop");
    model.Data().SetValueW("wmName", u"Benchmark");
    model.Data().SetValueW("wmText", u"CONFIDENTIAL");
    page = bench_ui::MakeLayoutWindow(model.Data(), "DLG_D026_EditWatermark", nullptr);
    preview = std::make_unique<CBitmapCtrl_WatermarkPreview>(ui, model.Data(), page, "BMP_D026_wmPreviewBitmap");
    preview->Initialize(nullptr);
    preview->OnInitDialog(0);
  }
  pal::test::Sandbox sandbox;
  controls_test::UIInfo ui;
  controls_test::Model model;
  HWND page = nullptr;
  std::unique_ptr<CBitmapCtrl_WatermarkPreview> preview;
};

Sample& TheSample() {
  static Sample* s = new Sample;
  return *s;
}

void BM_FullPaint(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.page || !s.preview->GetCtrlWindow()) {
    state.SkipWithError("the dialog's page could not be made");
    return;
  }
  CMsgInfo msg(WM_PAINT, 0, 0, s.page);
  for (auto _ : state) {
    InvalidateRect(s.preview->GetCtrlWindow(), nullptr, FALSE);
    s.preview->OnPaint(msg);
  }
}
BENCHMARK(BM_FullPaint)->Name("FullPaint/A3")->Unit(benchmark::kMillisecond);

void BM_DragTo(benchmark::State& state) {
  Sample& s = TheSample();
  HWND window = s.preview ? s.preview->GetCtrlWindow() : nullptr;
  if (!window) {
    state.SkipWithError("the dialog's page could not be made");
    return;
  }
  CMsgInfo msg(WM_PAINT, 0, 0, s.page);
  InvalidateRect(window, nullptr, FALSE);
  s.preview->OnPaint(msg);
  RECT frame{};
  GetWindowRect(window, &frame);
  const RECT& paper = s.preview->GetPaperImage();
  const POINT centre{frame.left + (paper.left + paper.right) / 2, frame.top + (paper.top + paper.bottom) / 2};
  s.preview->DragTo(centre, true);
  int step = 0;
  for (auto _ : state) {
    const POINT at{centre.x + (step % 20) - 10, centre.y + (step % 14) - 7};
    s.preview->DragTo(at, false);
    ++step;
  }
}
BENCHMARK(BM_DragTo)->Name("DragTo/A3")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
