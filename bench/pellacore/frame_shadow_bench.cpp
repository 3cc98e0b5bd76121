// CFrameShadow::Redraw, run on every show and every shrinking WM_SIZE of a
// page: the image built from scratch and handed to UpdateLayeredWindow, for
// a wizard page of 1024 x 600 and a dialog of 840 x 460. The goal is under
// 5 ms each on one core.
#include <benchmark/benchmark.h>

#include "../support/own_root.h"
#include "pal/modules.h"
#include "pal/user.h"
#include "skin/FrameShadow.h"

namespace {

void BM_FrameShadowRedraw(benchmark::State& state) {
  pal_bench::UseOwnRoot("pellacore-shadow-bench");
  HINSTANCE instance = GetModuleHandleW(nullptr);
  CFrameShadow::RegisterWindowClass(instance);
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  HWND page = CreateWindowExW(0, u"Static", u"page", WS_POPUP, 40, 30, width, height, nullptr, nullptr, instance, nullptr);
  CFrameShadow shadow;
  shadow.Create(page);
  ShowWindow(page, SW_SHOWNOACTIVATE);
  if (!shadow.GetShadowWindow()) state.SkipWithError("no shadow window");
  for (auto _ : state) shadow.Redraw(page);
  DestroyWindow(page);
}
BENCHMARK(BM_FrameShadowRedraw)->Args({1024, 600})->Args({840, 460})->Unit(benchmark::kMillisecond);

}  // namespace
