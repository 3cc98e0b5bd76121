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
    RECT wr{};
    GetWindowRect(w, &wr);
    RECT pr{};
    HWND parent = GetParent(w);
    GetWindowRect(parent, &pr);
    LONG dx = wr.left - pr.left, dy = wr.top - pr.top;
    origin->x += dx;
    origin->y += dy;
    OffsetRect(visible, dx, dy);
    RECT pc{};
    GetClientRect(parent, &pc);
    IntersectRect(visible, visible, &pc);
  }
  return true;
}

HDC WindowDc(HWND window) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  POINT origin{};
  RECT clip{};
  if (!Placement(window, &origin, &clip)) return nullptr;
  auto* dc = new Dc;
  dc->kind = DcKind::Window;
  dc->window = window;
  dc->top = TopLevel(window);
  dc->origin = origin;
  dc->clip = clip;
  return NewDc(dc);
}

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
}

}  // namespace pal::gdi
