// The composed screen and the painting of a dialog.
//
//   ComposeScreen/Ours:    a 1024 x 768 screen of five overlapping top-level
//                          windows (one half transparent, one round); each
//                          frame one of them, in turn, is painted again in
//                          its other colour (invalidated, painted through
//                          its WM_ERASEBKGND), the screen is composed where
//                          it changed and captured into a bitmap of the
//                          caller's (BitBlt from the screen's context);
//   ComposeScreen/Pixman:  the peer, doing the same each frame: the same
//                          window's picture filled with its other colour,
//                          the screen composed again within that window's
//                          rectangle (the desktop, then every window that
//                          meets it, OVER, the half-transparent one through
//                          a constant mask, the round one through its
//                          shape) and the screen copied out;
//   RepaintDialog:         a dialog of 40 controls (labels, buttons, check
//                          boxes, edits, lists and combo boxes) painted whole.
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"

namespace {

// Both the platform's screen settings and the peer's buffers take their size from here, so the two
// sides compose equally many pixels.
constexpr int kWidth = 1024, kHeight = 768;

// Screen coordinates, with right and bottom exclusive: width and height are plain differences.
// Both benchmarks pick out the half-transparent window as index 3 and the round one as index 4, so
// the order of the table matters beyond the stacking.
struct Placed {
  RECT rect;
  COLORREF color;
};
// Five windows that overlap one another, bottom to top.
const Placed kWindows[] = {{{40, 40, 600, 480}, RGB(240, 240, 240)},
                           {{200, 120, 760, 560}, RGB(255, 255, 225)},
                           {{360, 200, 920, 640}, RGB(200, 220, 255)},
                           {{120, 300, 520, 700}, RGB(0, 0, 255)},     // half transparent
                           {{600, 60, 900, 360}, RGB(0, 160, 0)}};    // round
constexpr size_t kCount = std::size(kWindows);

// A window's colour in a frame: its own, or its other one every second time
// it is painted again.
COLORREF ColorOf(size_t window, int64_t frame) {
  // The colour flips after each round of five frames: frames 0 to 4 give the own colour, 5 to 9
  // the other, 10 the own again. The XOR undoes itself and changes each channel; RGB(0, 0, 255)
  // becomes RGB(48, 48, 207).
  const COLORREF c = kWindows[window].color;
  return (frame / static_cast<int64_t>(kCount)) % 2 ? c ^ RGB(0x30, 0x30, 0x30) : c;
}

void UseOwnRoot() {
  // The benchmark library may call a benchmark function several times while it settles the
  // iteration count, and two benchmarks here need the root, so it is set up once per process.
  static bool rooted = false;
  if (rooted) return;
  rooted = true;
  const auto root = std::filesystem::temp_directory_path() / ("screen-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  ::setenv("PAL_ROOT", root.c_str(), 1);
  pal::ResetRoot();
  pal::SetSetting("screen.width", std::to_string(kWidth));
  pal::SetSetting("screen.height", std::to_string(kHeight));
  // The handler captures nothing, as atexit takes a plain function, and asks for the root again at
  // exit. It deletes whatever pal::Root() names then, so the root must not be pointed elsewhere
  // during the run.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(pal::Root(), ec);
  });
}

// The brush travels as a window property, so a frame changes a window's colour by replacing the
// property and invalidating. Returning 1 tells the system that the background is done.
LRESULT FilledProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    RECT r{};
    GetClientRect(window, &r);
    FillRect(reinterpret_cast<HDC>(wparam), &r, reinterpret_cast<HBRUSH>(GetPropW(window, u"brush")));
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void ComposeOurs(benchmark::State& state) {
  UseOwnRoot();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FilledProc;
  wc.lpszClassName = u"BenchFilled";
  RegisterClassExW(&wc);
  std::vector<HWND> windows;
  std::vector<HBRUSH> brushes[2];
  for (size_t i = 0; i < kCount; ++i) {
    const Placed& p = kWindows[i];
    HWND w = CreateWindowExW(i == 3 ? WS_EX_LAYERED : 0, u"BenchFilled", u"", WS_POPUP | WS_VISIBLE, p.rect.left,
                             p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top, nullptr, nullptr,
                             nullptr, nullptr);
    brushes[0].push_back(CreateSolidBrush(ColorOf(i, 0)));
    // Frame kCount is the first of the second round, so this is the other colour; brushes[0] holds
    // the own ones.
    brushes[1].push_back(CreateSolidBrush(ColorOf(i, kCount)));
    SetPropW(w, u"brush", brushes[0].back());
    windows.push_back(w);
  }
  SetLayeredWindowAttributes(windows[3], 0, 128, LWA_ALPHA);
  // The region is relative to the window, whose rectangle is 300 by 300. The system owns it after
  // this call, so it is not deleted below.
  SetWindowRgn(windows[4], CreateEllipticRgn(0, 0, 300, 300), FALSE);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made from the screen's context, because a new memory context holds a monochrome bitmap and
  // would give a monochrome capture.
  HBITMAP capture = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(memory, capture);
  // The first full composition stays outside the timed loop.
  pal::ui::ComposeScreen();
  int64_t frame = 0;
  for (auto _ : state) {
    const size_t changed = static_cast<size_t>(frame % static_cast<int64_t>(kCount));
    ++frame;
    // The frame number is already raised here, so window 4 in the fifth frame gets 5 / 5 = 1, the
    // other colour. ComposePixman also picks its colour after raising the number; the two must
    // stay alike to paint the same sequence.
    SetPropW(windows[changed], u"brush", brushes[(frame / static_cast<int64_t>(kCount)) % 2][changed]);
    InvalidateRect(windows[changed], nullptr, TRUE);
    pal::ui::ComposeScreen();
    BitBlt(memory, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(GetPixel(memory, 300, 400));
  }
  // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
  // first. Likewise the windows go before the brushes their properties name.
  SelectObject(memory, old);
  DeleteObject(capture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  for (HWND w : windows) DestroyWindow(w);
  for (auto& list : brushes)
    for (HBRUSH b : list) DeleteObject(b);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void ComposePixman(benchmark::State& state) {
  std::vector<uint32_t> screen_bits(static_cast<size_t>(kWidth) * kHeight);
  std::vector<uint32_t> captured(screen_bits.size());
  pixman_image_t* screen = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, screen_bits.data(), kWidth * 4);
  pixman_image_t* out = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, captured.data(), kWidth * 4);
  std::vector<pixman_image_t*> pictures;
  // The images point into these buffers without owning them. Growth of the outer vector moves the
  // inner ones and leaves their pixels where they are, so the pointers already handed to pixman
  // hold.
  std::vector<std::vector<uint32_t>> bits;
  for (const Placed& p : kWindows) {
    const int w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
    // A COLORREF keeps red in its lowest byte, pixman's format keeps blue there, so the channels
    // are repacked: RGB(200, 220, 255) becomes 0xFFC8DCFF.
    const uint32_t pixel = 0xFF000000u | (GetRValue(p.color) << 16) | (GetGValue(p.color) << 8) | GetBValue(p.color);
    bits.emplace_back(static_cast<size_t>(w) * h, pixel);
    pictures.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.back().data(), w * 4));
  }
  // As a mask only the alpha counts; 0x8000 of 0xFFFF matches the 128 of 255 given to the layered
  // window in ComposeOurs.
  pixman_color_t half{0, 0, 0, 0x8000};
  pixman_image_t* half_mask = pixman_image_create_solid_fill(&half);
  // The round window's shape as an a8 mask.
  const int rw = kWindows[4].rect.right - kWindows[4].rect.left, rh = kWindows[4].rect.bottom - kWindows[4].rect.top;
  // Pixman wants rows of whole 32-bit words: 300 stays 300, while 301 would become 304.
  const int stride = (rw + 3) & ~3;
  std::vector<uint8_t> shape(static_cast<size_t>(stride) * rh);
  for (int y = 0; y < rh; ++y)
    for (int x = 0; x < rw; ++x) {
      // Pixel centres are scaled so that the ellipse is the unit circle. At x = 0, y = 150 the sum
      // is about 0.993, inside; at the corner 0, 0 it is about 1.987, outside.
      const double dx = (x + 0.5 - rw / 2.0) / (rw / 2.0), dy = (y + 0.5 - rh / 2.0) / (rh / 2.0);
      shape[static_cast<size_t>(y) * stride + x] = dx * dx + dy * dy <= 1 ? 0xFF : 0;
    }
  pixman_image_t* round_mask =
      pixman_image_create_bits(PIXMAN_a8, rw, rh, reinterpret_cast<uint32_t*>(shape.data()), stride);
  pixman_color_t black{0, 0, 0, 0xFFFF};
  pixman_image_t* desktop = pixman_image_create_solid_fill(&black);
  // The screen within `area`: the desktop, then every window that meets it.
  const auto compose = [&](const RECT& area) {
    pixman_image_composite32(PIXMAN_OP_SRC, desktop, nullptr, screen, 0, 0, 0, 0, area.left, area.top,
                             area.right - area.left, area.bottom - area.top);
    for (size_t i = 0; i < pictures.size(); ++i) {
      const RECT& r = kWindows[i].rect;
      const RECT meets{std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
                       std::min(r.bottom, area.bottom)};
      // Rectangles that merely touch are skipped too: window 4 starts at x = 600, where window 0
      // ends.
      if (meets.left >= meets.right || meets.top >= meets.bottom) continue;
      pixman_image_t* mask = i == 3 ? half_mask : i == 4 ? round_mask : nullptr;
      // The same offset serves picture and mask, which keeps the round shape in step with its
      // pixels. For window 1 within window 4's area, the common part starts at 600, 120, so the
      // offset is 400, 0.
      const int sx = meets.left - r.left, sy = meets.top - r.top;
      pixman_image_composite32(PIXMAN_OP_OVER, pictures[i], mask, screen, sx, sy, sx, sy, meets.left, meets.top,
                               meets.right - meets.left, meets.bottom - meets.top);
    }
  };
  compose(RECT{0, 0, kWidth, kHeight});
  int64_t frame = 0;
  for (auto _ : state) {
    const size_t changed = static_cast<size_t>(frame % static_cast<int64_t>(kCount));
    ++frame;
    const RECT& r = kWindows[changed].rect;
    const COLORREF c = ColorOf(changed, frame);
    // Multiplying by 0x101 repeats the byte, widening 8 bits to 16 over the full range: 0xFF
    // becomes 0xFFFF.
    pixman_color_t color{static_cast<uint16_t>(GetRValue(c) * 0x101), static_cast<uint16_t>(GetGValue(c) * 0x101),
                         static_cast<uint16_t>(GetBValue(c) * 0x101), 0xFFFF};
    const pixman_box32_t whole{0, 0, r.right - r.left, r.bottom - r.top};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, pictures[changed], &color, 1, &whole);
    compose(r);
    pixman_image_composite32(PIXMAN_OP_SRC, screen, nullptr, out, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    // The same point, x = 300 and y = 400, that ComposeOurs reads back.
    benchmark::DoNotOptimize(captured[400 * kWidth + 300]);
  }
  for (pixman_image_t* p : pictures) pixman_image_unref(p);
  for (pixman_image_t* p : {half_mask, round_mask, desktop, screen, out}) pixman_image_unref(p);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void RepaintDialog(benchmark::State& state) {
  UseOwnRoot();
  HWND dialog = CreateWindowExW(0, u"#32770", u"Printing Preferences", WS_POPUP | WS_CAPTION, 100, 100, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
  struct Kind {
    const char16_t* cls;
    DWORD style;
    const char16_t* text;
  } const kinds[] = {{u"Static", SS_LEFT, u"Paper size:"},
                     {u"Button", BS_PUSHBUTTON, u"&Restore Defaults"},
                     {u"Button", BS_AUTOCHECKBOX, u"Print on both sides"},
                     {u"Edit", ES_LEFT | WS_BORDER, u"Orbel Lumeno 4200"},
                     {u"ListBox", WS_BORDER, nullptr},
                     {u"ComboBox", CBS_DROPDOWNLIST, nullptr},
                     {u"Button", BS_AUTORADIOBUTTON, u"Portrait"},
                     {u"Button", BS_GROUPBOX, u"Orientation"}};
  // Eight kinds over 40 controls make five of each, in four columns and ten rows; the last one
  // stands at 475, 424.
  for (int i = 0; i < 40; ++i) {
    const Kind& k = kinds[i % std::size(kinds)];
    const int x = 10 + (i % 4) * 155, y = 10 + (i / 4) * 46;
    HWND c = CreateWindowExW(0, k.cls, k.text, WS_CHILD | WS_VISIBLE | k.style, x, y, 145, 40, dialog, nullptr,
                             nullptr, nullptr);
    // The views compare the text; comparing the bare pointers would depend on whether equal
    // literals share an address.
    if (k.cls == std::u16string_view(u"ListBox") || k.cls == std::u16string_view(u"ComboBox"))
      for (const char16_t* item : {u"A4", u"Letter", u"Legal"})
        SendMessageW(c, k.cls == std::u16string_view(u"ListBox") ? LB_ADDSTRING : CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(item));
  }
  for (auto _ : state) pal::ui::PaintWindow(dialog);
  DestroyWindow(dialog);
}

BENCHMARK(ComposeOurs)->Name("ComposeScreen/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ComposePixman)->Name("ComposeScreen/Pixman")->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintDialog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
