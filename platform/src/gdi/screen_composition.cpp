// The screen GDI's pictures: each top-level window paints into a picture of
// its own, which window contexts draw on and which can be saved as PNG.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pal/resources.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "screen_gdi_internal.h"
#include "screen_gdi_shared.h"
#include "../user/window_table.h"

namespace pal::gdi {

HWND TopLevel(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  return root ? root : window;
}

BitmapObj* PictureLocked(HWND top) {
  RECT r{};
  if (!GetClientRect(top, &r)) return nullptr;
  int w = std::max<LONG>(1, r.right), h = std::max<LONG>(1, r.bottom);
  auto& st = S();
  auto& slot = st.pictures[top];
  if (!slot || slot->width != w || slot->height != h) {
    if (slot) st.objects.erase(slot.get());
    slot.reset(NewBitmapLocked(st, w, h, 32));
    if (!slot) return nullptr;
    RECTL all{0, 0, w, h};
    EngEraseSurface(&slot->s->so, &all, 0xF0F0F0);
  }
  return slot.get();
}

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

bool WholeWindowPlacement(HWND window, POINT* origin, RECT* visible) {
  if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD) || !GetParent(window)) return Placement(window, origin, visible);
  if (!Placement(window, origin, visible)) return false;
  // A child's frame lies around its client area, in its parent's.
  RECT frame{};
  GetWindowRect(window, &frame);
  POINT at{0, 0};
  ClientToScreen(window, &at);
  origin->x -= at.x - frame.left;
  origin->y -= at.y - frame.top;
  *visible = RECT{origin->x, origin->y, origin->x + (frame.right - frame.left), origin->y + (frame.bottom - frame.top)};
  POINT parent_origin{};
  RECT parent_area{};
  if (Placement(GetParent(window), &parent_origin, &parent_area)) IntersectRect(visible, visible, &parent_area);
  return true;
}

HDC WholeWindowDc(HWND window) { return NewWindowDc(window, false, true); }

SURFOBJ* Picture(HWND top) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* b = IsWindow(top) ? PictureLocked(top) : nullptr;
  return b ? &b->s->so : nullptr;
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

const Area* WindowAreaLocked(HWND window) {
  auto& st = S();
  if (st.window_areas.empty()) return nullptr;
  auto it = st.window_areas.find(window);
  return it == st.window_areas.end() ? nullptr : &it->second;
}

BitmapObj* ScreenLocked() {
  auto& st = S();
  const int width = std::max(1, GetSystemMetrics(SM_CXSCREEN));
  const int height = std::max(1, GetSystemMetrics(SM_CYSCREEN));
  BitmapObj*& screen = st.screen_surface;
  if (screen->width != width || screen->height != height) {
    BitmapObj* made = NewBitmapLocked(st, width, height, 32);
    if (!made) return nullptr;
    made->stock = true;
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

ULONG* Row(BitmapObj& b, LONG y) {
  SURFOBJ& so = b.s->so;
  return reinterpret_cast<ULONG*>(static_cast<BYTE*>(so.pvScan0) + static_cast<ptrdiff_t>(y) * so.lDelta);
}

// One channel of `over` laid on `under` with `alpha` of 255.
inline ULONG Mix(ULONG over, ULONG under, ULONG alpha) {
  ULONG out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const ULONG o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
    out |= ((o * alpha + u * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

// A premultiplied pixel (its alpha in the top byte) laid on `under`, the
// whole scaled by `constant`.
inline ULONG MixPremultiplied(ULONG over, ULONG under, ULONG constant) {
  const ULONG alpha = ((over >> 24) * constant + 127) / 255;
  ULONG out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const ULONG o = (((over >> shift) & 0xFF) * constant + 127) / 255, u = (under >> shift) & 0xFF;
    out |= std::min<ULONG>(255, o + (u * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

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

constexpr LONG kShadow = 4;

// A band below and to the right of the window that darkens what lies under
// it, fading out towards its edge.
void DrawShadow(BitmapObj& screen, const RECT& r) {
  for (LONG y = std::max<LONG>(0, r.top + kShadow); y < std::min<LONG>(screen.height, r.bottom + kShadow); ++y) {
    ULONG* row = Row(screen, y);
    for (LONG x = std::max<LONG>(0, r.left + kShadow); x < std::min<LONG>(screen.width, r.right + kShadow); ++x) {
      if (x < r.right && y < r.bottom) continue;  // under the window
      const LONG edge = std::min({x - r.left - kShadow, r.right + kShadow - 1 - x, y - r.top - kShadow,
                                  r.bottom + kShadow - 1 - y, kShadow - 1});
      row[x] = Mix(0, row[x], 24 + 16 * static_cast<ULONG>(edge));
    }
  }
}

// Lays a window's image on the screen at `at`, through its shape, alpha
// and colour key.
void Lay(BitmapObj& screen, BitmapObj& image, POINT at, const RECT& window, const Area* shape, ULONG alpha,
         bool keyed, ULONG key, bool per_pixel) {
  const LONG top = std::max<LONG>(0, at.y), bottom = std::min<LONG>(screen.height, at.y + image.height);
  const LONG left = std::max<LONG>(0, at.x), right = std::min<LONG>(screen.width, at.x + image.width);
  const bool plain = alpha == 255 && !keyed && !per_pixel;
  for (LONG y = top; y < bottom; ++y) {
    ULONG* to = Row(screen, y);
    const ULONG* from = Row(image, y - at.y);
    if (plain && !shape) {
      std::memcpy(to + left, from + (left - at.x), static_cast<size_t>(right - left) * sizeof(ULONG));
      continue;
    }
    if (plain) {
      // Through the shape's runs on this row.
      const LONG row = y - window.top;
      if (row < shape->top || row >= shape->top + static_cast<LONG>(shape->rows.size())) continue;
      for (const auto& run : shape->rows[static_cast<size_t>(row - shape->top)]) {
        const LONG from_x = std::max(left, run.first + window.left), to_x = std::min(right, run.second + window.left);
        if (from_x < to_x)
          std::memcpy(to + from_x, from + (from_x - at.x), static_cast<size_t>(to_x - from_x) * sizeof(ULONG));
      }
      continue;
    }
    for (LONG x = left; x < right; ++x) {
      if (shape && !shape->Contains(x - window.left, y - window.top)) continue;
      const ULONG pixel = from[x - at.x];
      if (keyed && (pixel & 0xFFFFFF) == key) continue;
      if (per_pixel)
        to[x] = MixPremultiplied(pixel, to[x], alpha);
      else
        to[x] = alpha == 255 ? pixel & 0xFFFFFF : Mix(pixel, to[x], alpha);
    }
  }
}

// The frame and caption of a top-level window, in the band between its
// window rectangle and its client area (when it has one): the border in the
// border colour with a one-pixel outline, the caption bar shaded from the
// caption colour to its gradient colour (plain when gradient captions are
// off), the title in the caption font and the close box; the active
// window's colours or the inactive ones.
void PaintNonClient(HWND window, const RECT& frame, const RECT& client) {
  if (frame.left == client.left && frame.top == client.top && frame.right == client.right &&
      frame.bottom == client.bottom)
    return;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const bool active = GetActiveWindow() == window;
  HDC dc = GetDC(nullptr);
  RECT whole = frame;
  FillRect(dc, &whole, GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
  FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
  const LONG border = std::max<LONG>(1, client.left - frame.left);
  RECT bar{frame.left + border, frame.top + border, frame.right - border, client.top};
  if ((style & WS_CAPTION) == WS_CAPTION && bar.bottom > bar.top && bar.right > bar.left) {
    BOOL gradient = TRUE;
    SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
    const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF to = gradient ? GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION)
                                 : from;
    const LONG width = bar.right - bar.left;
    for (LONG x = 0; x < width; ++x) {
      auto mix = [&](BYTE a, BYTE b) { return static_cast<BYTE>(a + (b - a) * x / std::max<LONG>(1, width - 1)); };
      HBRUSH column = CreateSolidBrush(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                           mix(GetBValue(from), GetBValue(to))));
      RECT line{bar.left + x, bar.top, bar.left + x + 1, bar.bottom};
      FillRect(dc, &line, column);
      DeleteObject(column);
    }
    const LONG box = bar.bottom - bar.top;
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
    SelectObject(dc, old);
    DeleteObject(font);
    if (style & WS_SYSMENU) {
      // A cross in the close box.
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      HGDIOBJ old_pen = SelectObject(dc, pen);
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

bool ComposeScreen() {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* screen = ScreenLocked();
  if (!screen) return false;
  RECTL all{0, 0, screen->width, screen->height};
  EngEraseSurface(&screen->s->so, &all, ToPixel(*screen, SysColor(COLOR_BACKGROUND)));
  std::vector<HWND> order = pal::user::TopLevelOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    HWND window = *it;
    if (!IsWindowVisible(window) || IsIconic(window)) continue;
    RECT frame{};
    GetWindowRect(window, &frame);
    const Area* shape = WindowAreaLocked(window);
    if (CastsShadow(window)) DrawShadow(*screen, frame);
    auto layered = st.layered.find(window);
    const bool is_layered = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) && layered != st.layered.end();
    if (is_layered && layered->second.image) {
      const auto& l = layered->second;
      Lay(*screen, *l.image, POINT{frame.left, frame.top}, frame, shape, l.blend.SourceConstantAlpha, l.image_keyed,
          ToPixel(*screen, l.image_key), l.per_pixel);
      continue;
    }
    // A layered window shows nothing until it is given its attributes or
    // an image, as on Windows.
    if ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) && !is_layered) continue;
    BitmapObj* picture = PictureLocked(window);
    if (!picture) continue;
    POINT client{0, 0};
    ClientToScreen(window, &client);
    if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED))
      PaintNonClient(window, frame, RECT{client.x, client.y, client.x + picture->width, client.y + picture->height});
    const auto* l = is_layered ? &layered->second : nullptr;
    Lay(*screen, *picture, client, frame, shape, l && (l->flags & LWA_ALPHA) ? l->alpha : 255,
        l && (l->flags & LWA_COLORKEY), l ? ToPixel(*screen, l->key) : 0, false);
  }
  return true;
}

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

COLORREF ScreenPixel(int x, int y) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* screen = ScreenLocked();
  if (!screen || x < 0 || y < 0 || x >= screen->width || y >= screen->height) return CLR_INVALID;
  return ToColor(*screen, Row(*screen, y)[x]);
}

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
  if (!region) {
    st.window_areas.erase(window);
  } else {
    auto* r = ObjectFrom<RegionObj>(region, Kind::Region);
    if (!r) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    // The system owns the region from now on: the caller's handle goes.
    st.window_areas[window] = std::move(r->area);
    if (r->selections == 0) {
      st.objects.erase(r);
      delete r;
    }
  }
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return 1;
}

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
  auto& l = st.layered[window];
  l.key = key & 0xFFFFFF;
  l.alpha = alpha;
  l.flags = flags & (LWA_COLORKEY | LWA_ALPHA);
  l.image.reset();  // the window's own painting shows again
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto it = st.layered.find(window);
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
  const SIZE extent = size ? *size : SIZE{frame.right - frame.left, frame.bottom - frame.top};
  if (extent.cx <= 0 || extent.cy <= 0 || extent.cx > 16384 || extent.cy > 16384) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    auto& st = S();
    std::lock_guard hold(st.lock);
    Dc* from = source ? DcFrom(source) : nullptr;
    if (source && (!from || from->kind != DcKind::Memory)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    auto& l = st.layered[window];
    if (from) {
      // The image is copied whole, its alpha byte kept.
      std::unique_ptr<BitmapObj> image(NewBitmapLocked(st, extent.cx, extent.cy, 32));
      if (!image) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
      }
      st.objects.erase(image.get());
      const POINT at = source_at ? *source_at : POINT{0, 0};
      BitmapObj& src = *from->bitmap;
      for (LONG y = 0; y < extent.cy; ++y) {
        ULONG* to = Row(*image, y);
        for (LONG x = 0; x < extent.cx; ++x) {
          const LONG sx = at.x + x, sy = at.y + y;
          if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
          to[x] = src.bpp == 32 ? Row(src, sy)[sx]
                                : ToPixel(*image, ToColor(src, pal::ddi::internal::ReadPixel(*src.s, sx, sy)));
        }
      }
      l.image = std::move(image);
    }
    l.blend = (flags & ULW_ALPHA) ? *blend : BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0};
    l.per_pixel = (flags & ULW_ALPHA) && (blend->AlphaFormat & AC_SRC_ALPHA);
    l.image_keyed = (flags & ULW_COLORKEY) != 0;
    l.image_key = key & 0xFFFFFF;
  }
  if (position || size) {
    const POINT to = position ? *position : POINT{frame.left, frame.top};
    SetWindowPos(window, nullptr, to.x, to.y, extent.cx, extent.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}
