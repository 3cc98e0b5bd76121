// The screen GDI's pictures: each top-level window paints into a picture of
// its own, which window contexts draw on and which can be saved as PNG.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pal/resources.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "screen_gdi_internal.h"
#include "screen_gdi_shared.h"
#include "../user/window_table.h"

namespace pal::gdi {

// Falls back to the handle itself when GetAncestor finds no root, so the result can still serve as
// a key into the pictures.
HWND TopLevel(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  return root ? root : window;
}

// The caller holds st.lock. The picture is made on first use and replaced when the client size has
// changed, which drops what was painted and ends earlier pointers to it. An empty client area
// still gets a 1 by 1 bitmap, so a minimised or zero-sized window has a valid surface.
BitmapObj* PictureLocked(HWND top) {
  RECT r{};
  if (!GetClientRect(top, &r)) return nullptr;
  int w = std::max<LONG>(1, r.right), h = std::max<LONG>(1, r.bottom);
  auto& st = S();
  auto& slot = st.pictures[top];
  if (!slot || slot->width != w || slot->height != h) {
    // The object table holds a bare pointer, so its entry has to go before reset deletes the
    // bitmap.
    if (slot) st.objects.erase(slot.get());
    slot.reset(NewBitmapLocked(st, w, h, 32));
    if (!slot) return nullptr;
    RECTL all{0, 0, w, h};
    // A fresh picture starts out light grey, so a window that has not painted yet shows a plain
    // area.
    EngEraseSurface(&slot->s->so, &all, 0xF0F0F0);
  }
  return slot.get();
}

// Gives the window's client origin and its visible part, both in the client coordinates of its
// top-level window, which are the coordinates of the picture. Each step up the parents shifts both
// and cuts the visible part. A 100x50 child at (10,20) in a 60x60 parent becomes {10,20,60,60};
// with that parent at (5,5) in a large enough top window the result is origin (15,25) and
// {15,25,65,65}. A window clipped away entirely still returns true, with an empty rectangle.
bool Placement(HWND window, POINT* origin, RECT* visible) {
  RECT r{};
  if (!GetClientRect(window, &r)) return false;
  *origin = POINT{0, 0};
  *visible = r;
  HWND top = TopLevel(window);
  for (HWND w = window; w && w != top; w = GetParent(w)) {
    // A child's client area lies in its parent's, inside the child's own
    // border and the parent's frame.
    HWND parent = GetParent(w);
    // Both client origins are taken in screen coordinates and subtracted, so the border and frame
    // widths between them are counted without being looked up.
    POINT at{0, 0}, pc_origin{0, 0};
    ClientToScreen(w, &at);
    ClientToScreen(parent, &pc_origin);
    LONG dx = at.x - pc_origin.x, dy = at.y - pc_origin.y;
    origin->x += dx;
    origin->y += dy;
    OffsetRect(visible, dx, dy);
    RECT pc{};
    GetClientRect(parent, &pc);
    IntersectRect(visible, visible, &pc);
  }
  return true;
}

// With `parent_clip` the drawing area widens from the window's own to its parent's, while the
// origin stays the window's. It applies to WS_CHILD windows; if the parent cannot be placed, the
// window's own area stands.
bool WindowPlacement(HWND window, bool parent_clip, POINT* origin, RECT* visible) {
  if (!Placement(window, origin, visible)) return false;
  if (parent_clip && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD))
    if (HWND parent = GetParent(window)) {
      POINT parent_origin{};
      RECT parent_area{};
      if (Placement(parent, &parent_origin, &parent_area)) *visible = parent_area;
    }
  return true;
}

namespace {
// A window context: of its client area, as far as its parent's with
// `parent_clip`, or of the whole window with `whole_window`.
HDC NewWindowDc(HWND window, bool parent_clip, bool whole_window) {
  // The lock is held from the placement to the registration of the context, so both see the same
  // state. The origin and clip stored are those of this moment. A window that cannot be placed
  // gives null, and no context is allocated.
  auto& st = S();
  std::lock_guard hold(st.lock);
  POINT origin{};
  RECT clip{};
  const bool placed = whole_window ? WholeWindowPlacement(window, &origin, &clip)
                                   : WindowPlacement(window, parent_clip, &origin, &clip);
  if (!placed) return nullptr;
  auto* dc = new Dc;
  dc->kind = DcKind::Window;
  dc->window = window;
  dc->top = TopLevel(window);
  dc->origin = origin;
  dc->clip = clip;
  dc->parent_clip = parent_clip;
  dc->whole_window = whole_window;
  return NewDc(dc);
}
}  // namespace

HDC WindowDc(HWND window, bool parent_clip) { return NewWindowDc(window, parent_clip, false); }

// A top-level window gets its client placement here, because its picture holds its client area and
// its frame is painted straight on the screen by PaintNonClient. A child's frame, however, lies
// inside the picture of its top-level window, so it can be drawn on there.
bool WholeWindowPlacement(HWND window, POINT* origin, RECT* visible) {
  if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD) || !GetParent(window)) return Placement(window, origin, visible);
  if (!Placement(window, origin, visible)) return false;
  // A child's frame lies around its client area, in its parent's.
  RECT frame{};
  GetWindowRect(window, &frame);
  POINT at{0, 0};
  ClientToScreen(window, &at);
  // Moves the origin from the client corner back to the window corner. With the client corner at
  // (12,22) in the picture and a border of 2 on the left and top, the origin becomes (10,20).
  origin->x -= at.x - frame.left;
  origin->y -= at.y - frame.top;
  *visible = RECT{origin->x, origin->y, origin->x + (frame.right - frame.left), origin->y + (frame.bottom - frame.top)};
  POINT parent_origin{};
  RECT parent_area{};
  // The window rectangle just built is uncut, so the parent's visible area is applied again;
  // Placement had applied it to the client area alone.
  if (Placement(GetParent(window), &parent_origin, &parent_area)) IntersectRect(visible, visible, &parent_area);
  return true;
}

HDC WholeWindowDc(HWND window) { return NewWindowDc(window, false, true); }

// The surface stays owned by st.pictures and outlives the lock taken here: it lasts until the
// client size changes or ForgetGonePictures drops the window. IsWindow is asked first so that a
// destroyed window does not get a new entry.
SURFOBJ* Picture(HWND top) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* b = IsWindow(top) ? PictureLocked(top) : nullptr;
  return b ? &b->s->so : nullptr;
}

// Looks without making or resizing anything, unlike Picture. A picture whose size no longer
// matches the client area counts as absent, as does the empty slot that a failed PictureLocked
// leaves behind. The minimum of 1 has to match the one used there.
bool HasPicture(HWND top) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto it = st.pictures.find(top);
  RECT r{};
  if (it == st.pictures.end() || !it->second || !GetClientRect(top, &r)) return false;
  return it->second->width == std::max<LONG>(1, r.right) && it->second->height == std::max<LONG>(1, r.bottom);
}

BOOL SaveBitmapPng(HBITMAP h, const std::u16string& path) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* b = BitmapFrom(h);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return pal::ddi::SaveSurfacePng(&b->s->so, path);
}

// Drops what is kept per window for handles that no longer name a window: pictures, regions and
// layer attributes. Pictures need a loop of their own, since each must leave the object table
// before erasing the map entry deletes it.
void ForgetGonePictures() {
  auto& st = S();
  std::lock_guard hold(st.lock);
  for (auto it = st.pictures.begin(); it != st.pictures.end();) {
    if (IsWindow(it->first)) {
      ++it;
      continue;
    }
    st.objects.erase(it->second.get());
    it = st.pictures.erase(it);
  }
  std::erase_if(st.window_areas, [](const auto& entry) { return !IsWindow(entry.first); });
  std::erase_if(st.layered, [](const auto& entry) { return !IsWindow(entry.first); });
}

}  // namespace pal::gdi

// ---- the composed screen ----

namespace pal::gdi {

// Null means that the window has no region and shows its full rectangle. The pointer leads into
// the map, so it is good while the caller holds the lock and the entry stays.
const Area* WindowAreaLocked(HWND window) {
  auto& st = S();
  if (st.window_areas.empty()) return nullptr;
  auto it = st.window_areas.find(window);
  return it == st.window_areas.end() ? nullptr : &it->second;
}

// The caller holds st.lock, and st.screen_surface must already be set, as its size is read at
// once. When the system's screen size has changed, the surface is replaced and filled with the
// desktop colour, so nothing is left on it until ComposeScreen runs again.
BitmapObj* ScreenLocked() {
  auto& st = S();
  const int width = std::max(1, GetSystemMetrics(SM_CXSCREEN));
  const int height = std::max(1, GetSystemMetrics(SM_CYSCREEN));
  BitmapObj*& screen = st.screen_surface;
  if (screen->width != width || screen->height != height) {
    // Made before the old surface is touched, so a failed allocation leaves the old screen in
    // place for the next attempt.
    BitmapObj* made = NewBitmapLocked(st, width, height, 32);
    if (!made) return nullptr;
    made->stock = true;
    // The count of contexts that have the screen selected moves to the new bitmap, so that later
    // deselecting still balances.
    made->selections = screen->selections;
    st.objects.erase(screen);
    delete screen;
    screen = made;
    RECTL all{0, 0, width, height};
    EngEraseSurface(&screen->s->so, &all, ToPixel(*screen, SysColor(COLOR_BACKGROUND)));
  }
  return screen;
}

namespace {

// Steps by lDelta, the signed distance in bytes between rows, so the sum is done on bytes and in
// ptrdiff_t. The row is read as 32-bit pixels and `y` is not checked: callers clip first.
ULONG* Row(BitmapObj& b, LONG y) {
  SURFOBJ& so = b.s->so;
  return reinterpret_cast<ULONG*>(static_cast<BYTE*>(so.pvScan0) + static_cast<ptrdiff_t>(y) * so.lDelta);
}

// One channel of `over` laid on `under` with `alpha` of 255.
inline ULONG Mix(ULONG over, ULONG under, ULONG alpha) {
  ULONG out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const ULONG o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
    // Adding 127 rounds the division to the nearest value. For 200 over 100 with alpha 128: 25600
    // + 12700 + 127 = 38427, and 38427 / 255 gives 150. The top byte of the result stays 0.
    out |= ((o * alpha + u * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

// Mix over a run of pixels, `to` taking `from` with `alpha` of 255 as Mix
// does, pixel for pixel; four pixels at a time where the processor has
// SSE2. (t + 1 + (t >> 8)) >> 8 is t / 255 for every t below 65281.
void MixRun(ULONG* to, const ULONG* from, LONG count, ULONG alpha) {
  LONG i = 0;
#if defined(__SSE2__)
  const __m128i over_alpha = _mm_set1_epi16(static_cast<short>(alpha));
  const __m128i under_alpha = _mm_set1_epi16(static_cast<short>(255 - alpha));
  const __m128i round = _mm_set1_epi16(127), one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  const auto mix = [&](__m128i o, __m128i u) {
    // Everything fits an unsigned 16-bit lane: the largest sum is 255 * 255 + 127 = 65152, below
    // the 65281 up to which the shortcut is exact. For 38427 it computes 38427 + 1 + 150 = 38578,
    // and shifting by 8 gives 150, as in Mix. The shifts must be the logical ones, since sums
    // above 32767 would count as negative in an arithmetic shift.
    __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(o, over_alpha), _mm_mullo_epi16(u, under_alpha)), round);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i low = mix(_mm_unpacklo_epi8(o, zero), _mm_unpacklo_epi8(u, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(o, zero), _mm_unpackhi_epi8(u, zero));
    // The mask clears the top byte, which Mix leaves at 0 too; without it the two paths would
    // differ in that byte.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(_mm_packus_epi16(low, high), colour));
  }
#endif
  // Takes the last three pixels or fewer, or the whole run where SSE2 is not available.
  for (; i < count; ++i) to[i] = Mix(from[i], to[i], alpha);
}

// A premultiplied pixel (its alpha in the top byte) laid on `under`, the
// whole scaled by `constant`.
inline ULONG MixPremultiplied(ULONG over, ULONG under, ULONG constant) {
  // The colours are scaled by `constant` but not by the pixel's alpha, which they already contain.
  // With a constant of 255, a pixel of alpha 128 and red 64 over red 200 gives 64 + (200 * 127 +
  // 127) / 255 = 64 + 100 = 164.
  const ULONG alpha = ((over >> 24) * constant + 127) / 255;
  ULONG out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const ULONG o = (((over >> shift) & 0xFF) * constant + 127) / 255, u = (under >> shift) & 0xFF;
    // The limit of 255 matters for pixels whose colour exceeds their alpha: without it the sum
    // would spill into the next channel.
    out |= std::min<ULONG>(255, o + (u * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

// Compares without regard to case. The view is copied into a string because _wcsicmp needs a
// terminating zero, which a view does not promise.
bool IsClassOf(HWND window, std::u16string_view name) {
  WCHAR text[64] = {};
  GetClassNameW(window, text, 64);
  return _wcsicmp(text, std::u16string(name).c_str()) == 0;
}

// Tool tips, drop lists and menus cast a shadow to the right and below, as
// a window whose class asks for one (CS_DROPSHADOW).
bool CastsShadow(HWND window) {
  auto w = pal::user::Find(window, false);
  if (w && w->window_class && (w->window_class->style & CS_DROPSHADOW)) return true;
  for (std::u16string_view name : {u"tooltips_class32", u"ComboLBox", u"#32768"})
    if (IsClassOf(window, name)) return true;
  return false;
}

// The shadow's offset and its width in pixels. Extent grows a window's rectangle by the same
// amount; if the two differed, Damage would miss part of a shadow when its window moves or goes.
constexpr LONG kShadow = 4;

// A band below and to the right of the window that darkens what lies under
// it, fading out towards its edge.
void DrawShadow(BitmapObj& screen, const RECT& r, const RECT& clip) {
  // The shadow is the window's rectangle moved right and down by kShadow, less the part under the
  // window. It darkens what is already on the screen, so the area has to be freshly laid: drawing
  // twice over the same pixels would darken them twice.
  for (LONG y = std::max(clip.top, r.top + kShadow); y < std::min(clip.bottom, r.bottom + kShadow); ++y) {
    ULONG* row = Row(screen, y);
    for (LONG x = std::max(clip.left, r.left + kShadow); x < std::min(clip.right, r.right + kShadow); ++x) {
      if (x < r.right && y < r.bottom) continue;  // under the window
      // The distance to the nearest edge of the shadow, held at 3. Across a long right-hand side
      // with r.right = 100, x = 100 gives 3 and an alpha of 24 + 48 = 72, while x = 103 gives 0
      // and an alpha of 24.
      const LONG edge = std::min({x - r.left - kShadow, r.right + kShadow - 1 - x, y - r.top - kShadow,
                                  r.bottom + kShadow - 1 - y, kShadow - 1});
      row[x] = Mix(0, row[x], 24 + 16 * static_cast<ULONG>(edge));
    }
  }
}

// Lays a window's image on the screen at `at`, through its shape, alpha
// and colour key, within `clip` (of the screen).
void Lay(BitmapObj& screen, BitmapObj& image, POINT at, const RECT& window, const Area* shape, ULONG alpha,
         bool keyed, ULONG key, bool per_pixel, const RECT& clip) {
  // `clip`, `at` and `window` are in screen coordinates. `at` is where the image's corner goes,
  // which may be the client corner, whereas `shape` is measured from the window's corner; hence
  // both are passed. Cutting to the image and the clip here keeps the row accesses below in
  // bounds, provided the clip lies within the screen.
  const LONG top = std::max(clip.top, at.y), bottom = std::min<LONG>(clip.bottom, at.y + image.height);
  const LONG left = std::max(clip.left, at.x), right = std::min<LONG>(clip.right, at.x + image.width);
  const bool plain = alpha == 255 && !keyed && !per_pixel;
  // A run [from_x, to_x) of a row of the screen.
  const auto lay = [&](ULONG* to, const ULONG* from, LONG from_x, LONG to_x) {
    // The commonest cases leave early: an opaque image is copied row by row and a uniform alpha
    // goes through MixRun. Only a colour key or per-pixel alpha needs a decision for each pixel.
    if (plain) {
      std::memcpy(to + from_x, from + (from_x - at.x), static_cast<size_t>(to_x - from_x) * sizeof(ULONG));
      return;
    }
    if (!keyed && !per_pixel) {
      MixRun(to + from_x, from + (from_x - at.x), to_x - from_x, alpha);
      return;
    }
    for (LONG x = from_x; x < to_x; ++x) {
      const ULONG pixel = from[x - at.x];
      // The top byte is left out of the comparison, so `key` has to be a pixel value with that
      // byte clear. A match leaves what lies underneath.
      if (keyed && (pixel & 0xFFFFFF) == key) continue;
      if (per_pixel)
        to[x] = MixPremultiplied(pixel, to[x], alpha);
      else
        to[x] = alpha == 255 ? pixel & 0xFFFFFF : Mix(pixel, to[x], alpha);
    }
  };
  for (LONG y = top; y < bottom; ++y) {
    ULONG* to = Row(screen, y);
    const ULONG* from = Row(image, y - at.y);
    if (!shape) {
      if (left < right) lay(to, from, left, right);
      continue;
    }
    // Through the shape's runs on this row.
    const LONG row = y - window.top;
    // The shape stores rows from shape->top on, relative to the window. With window.top 50,
    // shape->top 10 and 20 rows, screen rows 60 to 79 are laid and the others show nothing of the
    // window.
    if (row < shape->top || row >= shape->top + static_cast<LONG>(shape->rows.size())) continue;
    for (const auto& run : shape->rows[static_cast<size_t>(row - shape->top)]) {
      // Runs are half open and relative to the window's left side, so they are shifted to the
      // screen before being cut to the image and clip.
      const LONG from_x = std::max(left, run.first + window.left), to_x = std::min(right, run.second + window.left);
      if (from_x < to_x) lay(to, from, from_x, to_x);
    }
  }
}

// The frame and caption of a top-level window, in the band between its
// window rectangle and its client area (when it has one): the border in the
// border colour with a one-pixel outline, the caption bar shaded from the
// caption colour to its gradient colour (plain when gradient captions are
// off), the title in the caption font and the close box; the active
// window's colours or the inactive ones.
bool HasFrame(const RECT& frame, const RECT& client) {
  return frame.left != client.left || frame.top != client.top || frame.right != client.right ||
         frame.bottom != client.bottom;
}

// Fills the whole window rectangle, the client area included, so the client image has to be laid
// afterwards. `clip` limits the drawing to the area being composed; without it a partial update
// would paint over windows above this one outside that area. Null means no limit.
void PaintNonClient(HWND window, const RECT& frame, const RECT& client, const RECT* clip) {
  if (!HasFrame(frame, client)) return;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const bool active = GetActiveWindow() == window;
  HDC dc = GetDC(nullptr);
  if (clip) {
    // SelectClipRgn works on a copy, so the region can be deleted straight away.
    HRGN within = CreateRectRgnIndirect(clip);
    SelectClipRgn(dc, within);
    DeleteObject(within);
  }
  RECT whole = frame;
  FillRect(dc, &whole, GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
  FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
  // The width at the left stands for the border on the right and top as well. For a frame
  // {100,100,500,400} with the client corner at (104,127) the border is 4 and the caption bar
  // {104,104,496,127}.
  const LONG border = std::max<LONG>(1, client.left - frame.left);
  RECT bar{frame.left + border, frame.top + border, frame.right - border, client.top};
  // WS_CAPTION is made of two style bits, one of them WS_BORDER, so both must be set: testing for
  // nonzero would give a caption to windows with just a border.
  if ((style & WS_CAPTION) == WS_CAPTION && bar.bottom > bar.top && bar.right > bar.left) {
    BOOL gradient = TRUE;
    SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
    const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF to = gradient ? GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION)
                                 : from;
    const LONG width = bar.right - bar.left;
    for (LONG x = 0; x < width; ++x) {
      // Goes linearly from `from` in the first column to `to` in the last, in signed arithmetic so
      // that a channel can fall as well as rise. From 0 to 200 over 101 columns, column 50 gets
      // 100. The maximum avoids dividing by zero for a bar one pixel wide.
      auto mix = [&](BYTE a, BYTE b) { return static_cast<BYTE>(a + (b - a) * x / std::max<LONG>(1, width - 1)); };
      HBRUSH column = CreateSolidBrush(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                           mix(GetBValue(from), GetBValue(to))));
      RECT line{bar.left + x, bar.top, bar.left + x + 1, bar.bottom};
      FillRect(dc, &line, column);
      DeleteObject(column);
    }
    const LONG box = bar.bottom - bar.top;
    // Room is kept on the right for the close box, a square as high as the bar: with the bar
    // above, box is 23 and the title ends at 496 - 27 = 469.
    RECT title{bar.left + 6, bar.top, bar.right - ((style & WS_SYSMENU) ? box + 4 : 4), bar.bottom};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    DrawTextW(dc, text, -1, &title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The old font goes back first, because an object still selected in a context must not be
    // deleted; the pen below follows the same order.
    SelectObject(dc, old);
    DeleteObject(font);
    if (style & WS_SYSMENU) {
      // A cross in the close box.
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      HGDIOBJ old_pen = SelectObject(dc, pen);
      // For the same bar the centre is (483,115) and the arm 4. LineTo leaves out its end point,
      // hence the extra pixel at the end of both strokes.
      const LONG cx = bar.right - box / 2 - 2, cy = bar.top + box / 2, arm = std::max<LONG>(2, box / 5);
      MoveToEx(dc, cx - arm, cy - arm, nullptr);
      LineTo(dc, cx + arm + 1, cy + arm + 1);
      MoveToEx(dc, cx + arm, cy - arm, nullptr);
      LineTo(dc, cx - arm - 1, cy + arm + 1);
      SelectObject(dc, old_pen);
      DeleteObject(pen);
    }
  }
  pal::user::PaintOwnScrollBars(window, dc, POINT{0, 0});
  ReleaseDC(nullptr, dc);
}

}  // namespace

namespace {

using Laid = State::Laid;

// A visible top-level window as the screen shows it, bottom to top, with
// what it is laid from: its layer's image or its picture.
struct Shown {
  // The part that is copied into State::Composed and compared next time. The pointers below it are
  // for the current composition and rely on the lock.
  Laid laid;
  // Null for a window of which just the shadow is shown.
  BitmapObj* image = nullptr;
  const Area* shape = nullptr;
  const State::Layered* layer = nullptr;  // its layer's attributes, when it has them
  bool from_layer_image = false;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The image is compared by address and by its `drawn` count, which tells new painting in the same
// bitmap. Regions and layer attributes are not compared here: the functions that set them raise
// st.reshaped, which makes Damage return the whole screen. A window with its own scroll bars is
// unequal even to itself.
bool Same(const Laid& a, const Laid& b) {
  return a.window == b.window && SameRect(a.frame, b.frame) && a.client.x == b.client.x &&
         a.client.y == b.client.y && a.image == b.image && a.drawn == b.drawn && a.style == b.style &&
         a.ex_style == b.ex_style && a.active == b.active && a.shadow == b.shadow && !a.bars && !b.bars &&
         a.title == b.title;
}

// What a window covers on the screen, its shadow included.
RECT Extent(const Laid& l) {
  RECT r = l.frame;
  if (l.shadow) {
    r.right += kShadow;
    r.bottom += kShadow;
  }
  return r;
}

// The caller holds st.lock. TopLevelOrder is walked backwards to get the bottom window first, so
// that later windows cover earlier ones. `frames` tells Look whether the colours and metrics of
// frames matter this time.
std::vector<Shown> ShownWindows(State& st, bool* frames) {
  std::vector<Shown> shown;
  *frames = false;
  const std::vector<HWND> order = pal::user::TopLevelOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    HWND window = *it;
    if (!IsWindowVisible(window) || IsIconic(window)) continue;
    Shown s;
    Laid& l = s.laid;
    l.window = window;
    GetWindowRect(window, &l.frame);
    l.style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    l.ex_style = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    l.shadow = CastsShadow(window);
    s.shape = WindowAreaLocked(window);
    auto layered = st.layered.find(window);
    const bool is_layered = (l.ex_style & WS_EX_LAYERED) && layered != st.layered.end();
    if (is_layered) s.layer = &layered->second;
    // An image given by UpdateLayeredWindow stands for the whole window, so neither the client
    // position nor a frame is worked out for it.
    if (is_layered && layered->second.image) {
      s.image = layered->second.image.get();
      s.from_layer_image = true;
    } else {
      // A layered window shows nothing until it is given its attributes or
      // an image, as on Windows (but its shadow).
      if (!(l.ex_style & WS_EX_LAYERED) || is_layered) s.image = PictureLocked(window);
      if (!s.image) {
        if (l.shadow) shown.push_back(std::move(s));
        continue;
      }
      ClientToScreen(window, &l.client);
      // PictureLocked has just matched the picture to the client area, so its size gives the
      // client rectangle.
      const RECT client{l.client.x, l.client.y, l.client.x + s.image->width, l.client.y + s.image->height};
      if (!(l.ex_style & WS_EX_LAYERED) && HasFrame(l.frame, client)) {
        *frames = true;
        // Activity and title are recorded for framed windows alone; elsewhere they are not drawn,
        // and a change of them should not cause damage.
        l.active = GetActiveWindow() == window;
        WCHAR text[256] = {};
        GetWindowTextW(window, text, 256);
        l.title = text;
        // Its own scroll bars are drawn from state the screen does not
        // keep: such a frame is laid again every time.
        l.bars = (l.style & (WS_HSCROLL | WS_VSCROLL)) != 0;
      }
    }
    l.image = s.image;
    l.drawn = s.image->drawn;
    shown.push_back(std::move(s));
  }
  return shown;
}

// The system's colours and settings that the desktop and the frames are
// drawn with.
void Look(bool frames, std::vector<COLORREF>* colors, std::string* frame_look) {
  // The desktop colour has to come first, as ComposeScreen takes it from the front.
  colors->assign(1, SysColor(COLOR_BACKGROUND));
  frame_look->clear();
  // Without frames the list has one colour, with them 17. So the first frame to appear, or the
  // last to go, also makes Damage lay the whole screen.
  if (!frames) return;
  for (int index : {COLOR_ACTIVEBORDER, COLOR_INACTIVEBORDER, COLOR_WINDOWFRAME, COLOR_ACTIVECAPTION,
                    COLOR_INACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION,
                    COLOR_CAPTIONTEXT, COLOR_INACTIVECAPTIONTEXT, COLOR_SCROLLBAR, COLOR_BTNFACE, COLOR_BTNSHADOW,
                    COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNTEXT})
    colors->push_back(GetSysColor(index));
  BOOL gradient = TRUE;
  SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
  // Zeroed first because the structure is compared as raw bytes: what the call leaves unset must
  // be equal from one time to the next.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  frame_look->assign(reinterpret_cast<const char*>(&gradient), sizeof gradient);
  frame_look->append(reinterpret_cast<const char*>(&metrics), sizeof metrics);
}

// The parts of the screen to lay again since it was last composed; the
// whole screen when what it was composed from cannot be compared.
std::vector<RECT> Damage(const State::Composed& before, const State::Composed& now, const RECT& all) {
  const std::vector<RECT> everything{all};
  // A differing `drawn` means that something was drawn on the screen itself since the last
  // composition, and where is not known.
  if (before.screen != now.screen || before.drawn != now.drawn || before.reshaped != now.reshaped ||
      before.colors != now.colors || before.frame_look != now.frame_look)
    return everything;
  // The windows on the screen before and now keep their order among
  // themselves: those that come, go or change are laid again where they
  // are and were; any other change of order lays the whole screen.
  const auto in = [](const std::vector<Laid>& list, HWND window) {
    return std::any_of(list.begin(), list.end(), [&](const Laid& l) { return l.window == window; });
  };
  std::vector<RECT> damage;
  std::vector<const Laid*> kept_before, kept_now;
  for (const Laid& l : before.windows) {
    if (in(now.windows, l.window))
      kept_before.push_back(&l);
    else
      damage.push_back(Extent(l));
  }
  for (const Laid& l : now.windows) {
    if (in(before.windows, l.window))
      kept_now.push_back(&l);
    else
      damage.push_back(Extent(l));
  }
  // Order is checked by walking both lists of surviving windows side by side. From A, B, C to A,
  // C, D the survivors are A, C both times, so just B and D are damaged; from A, B to B, A
  // everything is laid again.
  if (kept_before.size() != kept_now.size()) return everything;
  for (size_t i = 0; i < kept_now.size(); ++i) {
    if (kept_before[i]->window != kept_now[i]->window) return everything;
    if (Same(*kept_before[i], *kept_now[i])) continue;
    // Both places count: the old one is uncovered and the new one covered. For a window that
    // stayed put they are merged into one below.
    damage.push_back(Extent(*kept_before[i]));
    damage.push_back(Extent(*kept_now[i]));
  }
  // Within the screen, and those that meet made one.
  for (RECT& r : damage) IntersectRect(&r, &r, &all);
  std::erase_if(damage, [](const RECT& r) { return r.left >= r.right || r.top >= r.bottom; });
  // Rectangles that overlap or merely touch are replaced by their bounding box: {0,0,10,10} and
  // {10,0,20,10} become {0,0,20,10}. The search restarts after each merge because the larger box
  // may meet one already passed over; as every merge removes an entry, it ends. The box may take
  // in undamaged ground, which is simply laid again.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < damage.size() && !merged; ++i)
      for (size_t j = i + 1; j < damage.size() && !merged; ++j) {
        const RECT& a = damage[i];
        const RECT& b = damage[j];
        if (a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom) {
          damage[i] = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                           std::max(a.bottom, b.bottom)};
          damage.erase(damage.begin() + static_cast<ptrdiff_t>(j));
          merged = true;
        }
      }
  }
  return damage;
}

}  // namespace

// Brings the screen surface up to date: gathers the visible windows, compares them with the last
// composition, and lays each damaged area from the desktop up. When nothing has changed no pixel
// is touched. Returns false when there is no screen surface, leaving the record of the last
// composition alone.
bool ComposeScreen() {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* screen = ScreenLocked();
  if (!screen) return false;
  const RECT all{0, 0, screen->width, screen->height};
  bool frames = false;
  std::vector<Shown> shown = ShownWindows(st, &frames);
  State::Composed now;
  now.screen = screen;
  // The count as it stands before anything is laid, which shows Damage any drawing by others since
  // last time. It is read again at the end so that the frames painted here are not taken for such
  // drawing.
  now.drawn = screen->drawn;
  now.reshaped = st.reshaped;
  Look(frames, &now.colors, &now.frame_look);
  for (const Shown& s : shown) now.windows.push_back(s.laid);
  const std::vector<RECT> damage = st.has_composed ? Damage(st.composed, now, all) : std::vector<RECT>{all};
  const ULONG desktop = ToPixel(*screen, now.colors.front());
  for (const RECT& area : damage) {
    // An area covering the whole screen needs no clip region when the frames are painted.
    const bool whole = SameRect(area, all);
    RECTL erase{area.left, area.top, area.right, area.bottom};
    EngEraseSurface(&screen->s->so, &erase, desktop);
    for (const Shown& s : shown) {
      const Laid& l = s.laid;
      const RECT extent = Extent(l);
      if (extent.left >= area.right || area.left >= extent.right || extent.top >= area.bottom ||
          area.top >= extent.bottom)
        continue;
      // Comes before the window's own image, so it falls on the windows beneath.
      if (l.shadow) DrawShadow(*screen, l.frame, area);
      if (!s.image) continue;
      if (s.from_layer_image) {
        // `layer` is set wherever from_layer_image is, so it can be dereferenced here. The image
        // goes at the window's corner rather than at the client corner.
        const auto& layer = *s.layer;
        Lay(*screen, *s.image, POINT{l.frame.left, l.frame.top}, l.frame, s.shape, layer.blend.SourceConstantAlpha,
            layer.image_keyed, ToPixel(*screen, layer.image_key), layer.per_pixel, area);
        continue;
      }
      if (!(l.ex_style & WS_EX_LAYERED))
        PaintNonClient(l.window, l.frame,
                       RECT{l.client.x, l.client.y, l.client.x + s.image->width, l.client.y + s.image->height},
                       whole ? nullptr : &area);
      const auto* layer = s.layer;
      // Attributes count only where their flag is set: a layered window without LWA_ALPHA is laid
      // at 255, whatever alpha was stored.
      Lay(*screen, *s.image, l.client, l.frame, s.shape, layer && (layer->flags & LWA_ALPHA) ? layer->alpha : 255,
          layer && (layer->flags & LWA_COLORKEY), layer ? ToPixel(*screen, layer->key) : 0, false, area);
    }
  }
  // What was laid is what the screen shows: the screen's own drawing (the
  // frames') is part of it.
  now.drawn = screen->drawn;
  st.composed = std::move(now);
  st.has_composed = true;
  return true;
}

// Writes the surface as it was last composed and does not compose it, so ComposeScreen has to run
// first for recent painting to appear in the picture.
BOOL SaveScreenPng(const std::u16string& path) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* screen = ScreenLocked();
  if (!screen) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return pal::ddi::SaveSurfacePng(&screen->s->so, path);
}

// Reads the last composed state, like SaveScreenPng. Points off the screen give CLR_INVALID; the
// bounds test must precede Row, which does not check.
COLORREF ScreenPixel(int x, int y) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* screen = ScreenLocked();
  if (!screen || x < 0 || y < 0 || x >= screen->width || y >= screen->height) return CLR_INVALID;
  return ToColor(*screen, Row(*screen, y)[x]);
}

// `point` is in screen coordinates and the region in window ones: with the frame at (100,50),
// point (130,70) is tested as (30,20). A window without a region gives true for every point, so
// whether the point lies in the window at all is the caller's matter.
bool WindowRegionContains(HWND window, POINT point) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  const Area* shape = WindowAreaLocked(window);
  if (!shape) return true;
  RECT frame{};
  GetWindowRect(window, &frame);
  return shape->Contains(point.x - frame.left, point.y - frame.top);
}

}  // namespace pal::gdi

using namespace pal::gdi;

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  // Comparing windows does not cover regions, so this count makes the next ComposeScreen lay the
  // whole screen.
  ++st.reshaped;
  if (!region) {
    // A null region takes the shape away and the window is a full rectangle again.
    st.window_areas.erase(window);
  } else {
    auto* r = ObjectFrom<RegionObj>(region, Kind::Region);
    if (!r) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    // The system owns the region from now on: the caller's handle goes.
    st.window_areas[window] = std::move(r->area);
    // Deleted here only when no context has it selected, since a context would otherwise be left
    // with a dangling object.
    if (r->selections == 0) {
      st.objects.erase(r);
      delete r;
    }
  }
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return 1;
}

// Copies the shape into the caller's region, which must already exist; the window keeps its own.
// ERROR is returned both for a bad region handle and for a window without a shape.
int GetWindowRgn(HWND window, HRGN region) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* r = ObjectFrom<RegionObj>(region, Kind::Region);
  const Area* shape = WindowAreaLocked(window);
  if (!r || !shape) return ERROR;
  r->area = *shape;
  return r->area.Complexity();
}

BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
  if (!IsWindow(window) || !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) {
    SetLastError(IsWindow(window) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  ++st.reshaped;
  auto& l = st.layered[window];
  l.key = key & 0xFFFFFF;
  l.alpha = alpha;
  // Just the two known flags are kept, and these are what GetLayeredWindowAttributes hands back.
  l.flags = flags & (LWA_COLORKEY | LWA_ALPHA);
  l.image.reset();  // the window's own painting shows again
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto it = st.layered.find(window);
  // Attributes cannot be read while the window shows an image from UpdateLayeredWindow;
  // SetLayeredWindowAttributes drops that image and makes them readable again.
  if (!IsWindow(window) || it == st.layered.end() || it->second.image) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (key) *key = it->second.key;
  if (alpha) *alpha = it->second.alpha;
  if (flags) *flags = it->second.flags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND window, HDC, POINT* position, SIZE* size, HDC source, POINT* source_at, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags) {
  if (!IsWindow(window) || !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) {
    SetLastError(IsWindow(window) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if ((flags & ULW_ALPHA) && !blend) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT frame{};
  GetWindowRect(window, &frame);
  // Without a size the window keeps its present one, and the image is made to fit it.
  const SIZE extent = size ? *size : SIZE{frame.right - frame.left, frame.bottom - frame.top};
  // Checked before anything is allocated or changed. The limit also bounds the image to 16384 *
  // 16384 * 4 bytes, which is 1 GiB.
  if (extent.cx <= 0 || extent.cy <= 0 || extent.cx > 16384 || extent.cy > 16384) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    // The block releases this lock before SetWindowPos below, which can call into the window's own
    // procedure.
    auto& st = S();
    std::lock_guard hold(st.lock);
    Dc* from = source ? DcFrom(source) : nullptr;
    // Only a memory context can be the source. A null source is allowed: the image stays as it was
    // and just the blending and key change.
    if (source && (!from || from->kind != DcKind::Memory)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    ++st.reshaped;
    auto& l = st.layered[window];
    if (from) {
      // The image is copied whole, its alpha byte kept.
      std::unique_ptr<BitmapObj> image(NewBitmapLocked(st, extent.cx, extent.cy, 32));
      if (!image) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
      }
      // Taken out of the object table because the layer alone owns the image; it is not to be
      // found as a bitmap handle.
      st.objects.erase(image.get());
      const POINT at = source_at ? *source_at : POINT{0, 0};
      BitmapObj& src = *from->bitmap;
      for (LONG y = 0; y < extent.cy; ++y) {
        ULONG* to = Row(*image, y);
        for (LONG x = 0; x < extent.cx; ++x) {
          const LONG sx = at.x + x, sy = at.y + y;
          // Pixels beyond the source are skipped and keep what the new bitmap holds. With
          // source_at (-5,0) the first five columns are not written.
          if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
          // A 32-bit source is copied raw, which keeps its alpha for MixPremultiplied; other
          // depths go through a colour value.
          to[x] = src.bpp == 32 ? Row(src, sy)[sx]
                                : ToPixel(*image, ToColor(src, pal::ddi::internal::ReadPixel(*src.s, sx, sy)));
        }
      }
      l.image = std::move(image);
    }
    // Without ULW_ALPHA the image is laid at full strength, and `blend`, which may then be null,
    // is not read.
    l.blend = (flags & ULW_ALPHA) ? *blend : BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0};
    l.per_pixel = (flags & ULW_ALPHA) && (blend->AlphaFormat & AC_SRC_ALPHA);
    l.image_keyed = (flags & ULW_COLORKEY) != 0;
    l.image_key = key & 0xFFFFFF;
  }
  if (position || size) {
    // With just a size the window stays at its present corner; with just a position `extent` holds
    // its present size, so one call serves both.
    const POINT to = position ? *position : POINT{frame.left, frame.top};
    SetWindowPos(window, nullptr, to.x, to.y, extent.cx, extent.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}
