// The screen GDI: contexts, objects and raster drawing over the engine's
// surfaces; text through the engine's FreeType fonts. This file holds the
// objects and contexts; text, blits, paths and pictures have files of their
// own.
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

// The state is built once, on first use, and this function never deletes it, so a reference to it
// stays usable while the program exits. The initialiser must not call S() itself, directly or
// through StockObject, because the static is still being set up. That is why its helpers work on
// the local st.
State& S() {
  static State* state = [] {
    auto* st = new State;
    auto add = [&](std::unique_ptr<Object> o) {
      o->stock = true;
      st->objects.insert(o.get());
      st->stock.push_back(std::move(o));
    };
    // In the order of their indexes: WHITE_BRUSH .. NULL_BRUSH, WHITE_PEN .. NULL_PEN.
    for (COLORREF c : {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0),
                       CLR_INVALID}) {
      // CLR_INVALID in the list stands for the null brush: it gets style BS_NULL and colour 0
      // instead of a real colour. The pens below use the same convention.
      auto b = std::make_unique<BrushObj>();
      b->color = c == CLR_INVALID ? 0 : c;
      b->style = c == CLR_INVALID ? BS_NULL : BS_SOLID;
      add(std::move(b));
    }
    for (COLORREF c : {RGB(255, 255, 255), RGB(0, 0, 0), CLR_INVALID}) {
      auto p = std::make_unique<PenObj>();
      p->color = c == CLR_INVALID ? 0 : c;
      p->style = c == CLR_INVALID ? PS_NULL : PS_SOLID;
      add(std::move(p));
    }
    for (int size : {16, 11}) {  // SYSTEM_FONT, DEFAULT_GUI_FONT (8 points at 96 dots per inch)
      auto f = std::make_unique<FontObj>();
      // A negative lfHeight asks for a character height rather than a cell height: 8 points at 96
      // dots per inch is 8 * 96 / 72 = 10.67, rounded to 11.
      f->lf.lfHeight = -size;
      f->lf.lfWeight = 400;
      add(std::move(f));
    }
    add(std::make_unique<PaletteObj>());  // DEFAULT_PALETTE
    auto dc_brush = std::make_unique<BrushObj>();
    // The flag makes drawing take the colour from the context's dc_brush instead of the brush, so
    // one shared object serves contexts with different colours.
    dc_brush->dc_colour = true;
    add(std::move(dc_brush));  // DC_BRUSH
    // These two bitmaps go into the set of live objects but not into the stock list, so
    // StockObject cannot reach them by index. Their stock flag makes DeleteObject report success
    // and leave them alone.
    st->default_bitmap = NewBitmapLocked(*st, 1, 1, 1);
    st->default_bitmap->stock = true;
    st->screen_surface = NewBitmapLocked(*st, 1, 1, 32);
    st->screen_surface->stock = true;
    return st;
  }();
  return *state;
}

// The positions depend on the order in which S() fills the list: brushes at 0 to 5, pens at 6 to
// 8, fonts at 9 and 10, the palette at 11 and the DC brush at 12. Adding a stock object anywhere
// but at the end shifts these numbers. An index not handled here gives null.
Object* StockObject(int index) {
  auto& st = S();
  if (index >= WHITE_BRUSH && index <= NULL_PEN) return st.stock[static_cast<size_t>(index)].get();
  if (index == SYSTEM_FONT) return st.stock[9].get();
  if (index == DEFAULT_GUI_FONT) return st.stock[10].get();
  if (index == DEFAULT_PALETTE) return st.stock[11].get();
  if (index == DC_BRUSH) return st.stock[12].get();
  return nullptr;
}

// The caller holds the state's lock, except in S(), where no other thread can see the state yet.
// Any depth other than 1 gets a 32-bit surface, while bpp records the number passed in, so callers
// pass only 1 or 32.
BitmapObj* NewBitmapLocked(State& st, int width, int height, int bpp) {
  HBITMAP surface =
      EngCreateBitmap(SIZEL{width, height}, 0, bpp == 1 ? BMF_1BPP : BMF_32BPP, BMF_TOPDOWN, nullptr);
  // Nothing has been registered at this point, so a failed surface leaves the state unchanged.
  // Callers must check for null.
  if (!surface) return nullptr;
  auto* b = new BitmapObj;
  b->surface = surface;
  b->s = pal::ddi::internal::SurfaceFrom(reinterpret_cast<HSURF>(surface));
  b->width = width;
  b->height = height;
  b->bpp = bpp;
  // A new bitmap takes a fresh stamp from the same counter that TargetOf uses, so its stamp is
  // higher than those given out before it.
  b->drawn = ++st.stamps;
  st.objects.insert(b);
  return b;
}

// Looks first among the objects made here, then among the resource images, so a caller can pass
// either kind of handle.
BitmapObj* BitmapFrom(HGDIOBJ h) {
  if (auto* b = ObjectFrom<BitmapObj>(h, Kind::Bitmap)) return b;
  return BitmapFromResource(h);
}

COLORREF BrushColorOf(const Dc& dc) { return dc.brush->dc_colour ? dc.dc_brush : dc.brush->color; }

// The handle is only compared with known pointers and keys, and is not followed until it is found,
// so a stale or foreign value gives null. Printer contexts are keyed by a handle made elsewhere,
// hence the second lookup. Callers hold the lock.
Dc* DcFrom(HDC h) {
  auto& st = S();
  auto* dc = reinterpret_cast<Dc*>(h);
  if (st.dcs.count(dc)) return dc;
  auto it = st.printers.find(h);
  return it == st.printers.end() ? nullptr : it->second;
}

// ---- colours and pixels ----

ULONG ToPixel(const BitmapObj& b, COLORREF c) {
  // A one-bit picture keeps only light or dark, by the plain average of the channels. RGB(128,
  // 128, 128) averages 128 and becomes 1; pure red averages 85 and becomes 0.
  if (b.bpp == 1) return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 >= 128 ? 1u : 0u;
  // A COLORREF holds red in its low byte while a pixel holds blue there, so the channels change
  // places: RGB(1, 2, 3) is 0x030201 as a colour and 0x010203 as a pixel.
  return (static_cast<ULONG>(GetRValue(c)) << 16) | (static_cast<ULONG>(GetGValue(c)) << 8) | GetBValue(c);
}

// The reverse of ToPixel. For 32-bit pictures the round trip keeps the colour; for one-bit
// pictures the result is only ever white or black.
COLORREF ToColor(const BitmapObj& b, ULONG pixel) {
  if (b.bpp == 1) return pixel & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

// The bits of a pixel that carry colour. Raster operations that invert would otherwise set bits
// above them.
ULONG Mask(const BitmapObj& b) { return b.bpp == 1 ? 1u : 0xFFFFFFu; }

// The system colours of a plain, flat look.
COLORREF SysColor(int index) {
  // Windows' defaults, COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30).
  static constexpr COLORREF kDefaults[] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
      RGB(240, 240, 240)};
  // An index outside the table gives black rather than an error.
  return index >= 0 && index < static_cast<int>(std::size(kDefaults)) ? kDefaults[index] : 0;
}

// A brush handle: an object, or a system colour index + 1 as FillRect takes.
bool BrushColor(HBRUSH h, COLORREF* color) {
  auto value = reinterpret_cast<ULONG_PTR>(h);
  // Small values cannot be told from indexes, so they are tested before the value is treated as a
  // pointer. COLOR_WINDOW + 1 is 6, which reads entry 5, white. The limit of 31 matches the
  // table's 31 entries and must grow with it.
  if (value > 0 && value <= 31) {
    *color = SysColor(static_cast<int>(value - 1));
    return true;
  }
  auto* b = ObjectFrom<BrushObj>(h, Kind::Brush);
  // False means there is nothing to paint with, either because the handle is unknown or because
  // the brush is the null brush. The output colour is then left untouched.
  if (!b || b->style == BS_NULL) return false;
  *color = b->color;
  return true;
}

namespace {
// Works out where a context draws: the picture, the rectangle allowed in it and an optional mask
// of finer clipping. A result without a bitmap means that no pixels can be written directly, as
// for a printer or a window that is gone. For windows it also refreshes the context's origin and
// clip, so dc.origin is current only after this call.
Target TargetFor(Dc& dc) {
  Target t;
  switch (dc.kind) {
    case DcKind::Memory:
      t.bitmap = dc.bitmap;
      t.bounds = RECT{0, 0, dc.bitmap->width, dc.bitmap->height};
      break;
    case DcKind::Screen:
      t.bitmap = ScreenLocked();
      if (t.bitmap) t.bounds = RECT{0, 0, t.bitmap->width, t.bitmap->height};
      break;
    case DcKind::Printer:
      // No bitmap: the drawing goes to the session.
      if (SURFOBJ* so = dc.session->surface()) t.bounds = RECT{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
      break;
    case DcKind::Window: {
      // A context can outlive its window; drawing then has no target, and nothing is changed.
      if (!IsWindow(dc.window)) return t;
      t.bitmap = PictureLocked(dc.top);
      if (!t.bitmap) return t;
      // The window may have moved since the context was made.
      if (dc.whole_window)
        WholeWindowPlacement(dc.window, &dc.origin, &dc.clip);
      else
        WindowPlacement(dc.window, dc.parent_clip, &dc.origin, &dc.clip);
      RECT all{0, 0, t.bitmap->width, t.bitmap->height};
      IntersectRect(&t.bounds, &dc.clip, &all);
      // A window's region (its own, and its top-level window's) clips what
      // is drawn in it.
      for (HWND w : {dc.window, dc.top}) {
        // Either window may lack a region, and the mask stays empty if both do. An empty mask
        // means no limit beyond the bounds, not that nothing is visible.
        const Area* region = WindowAreaLocked(w);
        if (!region) continue;
        POINT at{0, 0};
        RECT ignored{};
        // A child's region counts from the child's own corner, so it is moved to the child's place
        // in the top-level picture. The top-level window's region already counts from the
        // picture's corner and stays at offset 0.
        if (w != dc.top) Placement(w, &at, &ignored);
        Area shifted = *region;
        shifted.Offset(at.x, at.y);
        // The first region becomes the mask and a later one is intersected with it, so a pixel
        // must lie in both. The area is shared as const, so copies of the target can hold it
        // without one changing it under another.
        t.mask = std::make_shared<const Area>(t.mask ? Area::Combine(*t.mask, shifted, RGN_AND) : std::move(shifted));
        // When the context's window is itself the top-level window, both list entries are the
        // same, and stopping here avoids combining one region with itself.
        if (w == dc.top) break;
      }
      // The placement above gives the bare device origin, so the viewport and window origins are
      // applied again on each call. The origin setters keep the same sum: device + viewport -
      // window origin.
      dc.origin.x += dc.viewport.x - dc.window_org.x;
      dc.origin.y += dc.viewport.y - dc.window_org.y;
      break;
    }
  }
  if (dc.clip_area && t.bitmap) {
    // The clip region counts from the context's device origin.
    Area shifted = *dc.clip_area;
    // Takes the viewport and window origins back out to recover the device origin. With a device
    // origin of 100 and a viewport of 10, dc.origin.x is 110 and the shift is 110 - 10 + 0 = 100,
    // so moving the viewport does not move the clip region.
    shifted.Offset(dc.origin.x - dc.viewport.x + dc.window_org.x, dc.origin.y - dc.viewport.y + dc.window_org.y);
    t.mask = std::make_shared<const Area>(t.mask ? Area::Combine(*t.mask, shifted, RGN_AND) : std::move(shifted));
  }
  return t;
}
}  // namespace

// Pass true for drawing only when pixels are about to change: it gives the bitmap a new stamp,
// which marks its content as changed. Queries such as GetDeviceCaps pass false. The counter is
// shared, so the lock must be held.
Target TargetOf(Dc& dc, bool drawing) {
  Target t = TargetFor(dc);
  if (drawing && t.bitmap) t.bitmap->drawn = ++S().stamps;
  return t;
}

void Plot(Target& t, LONG x, LONG y, COLORREF c) {
  if (!t.Allows(x, y)) return;
  pal::ddi::internal::WritePixel(*t.bitmap->s, x, y, ToPixel(*t.bitmap, c));
}

// Fills a rectangle of target coordinates with a brush colour under a ROP3
// (pattern and destination only).
void FillTarget(Target& t, RECT r, COLORREF color, BYTE rop3) {
  // The row fill below writes through raw pointers, so the rectangle must first be cut to the
  // bounds. The target must have a bitmap.
  IntersectRect(&r, &r, &t.bounds);
  ULONG p = ToPixel(*t.bitmap, color);
  ULONG mask = Mask(*t.bitmap);
  // 0xF0 is the operation whose result is the pattern alone, so the old pixels need not be read.
  // One-bit pictures pack several pixels into a byte and take the slower path.
  if (rop3 == 0xF0 && t.bitmap->bpp == 32) {
    // A plain fill of a colour picture, row by row (through the mask's runs).
    for (LONG y = r.top; y < r.bottom; ++y) {
      ULONG* row = Row32(*t.bitmap, y);
      if (!t.mask) {
        std::fill(row + r.left, row + r.right, p);
        continue;
      }
      // The mask stores rows only from its top edge downwards. Rows above or below them hold no
      // visible pixel, and indexing them would run outside the vector.
      if (y < t.mask->top || y >= t.mask->top + static_cast<LONG>(t.mask->rows.size())) continue;
      for (const auto& run : t.mask->rows[static_cast<size_t>(y - t.mask->top)]) {
        // Runs are half open, like the rectangle. A run of 5 to 20 against a rectangle of 10 to 15
        // fills 10 to 14; a run that misses the rectangle gives from >= to and is skipped.
        const LONG from = std::max(run.first, r.left), to = std::min(run.second, r.right);
        if (from < to) std::fill(row + from, row + to, p);
      }
    }
    return;
  }
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) {
      if (t.mask && !t.mask->Contains(x, y)) continue;
      ULONG d = pal::ddi::internal::ReadPixel(*t.bitmap->s, x, y);
      // The source operand is passed as 0, so only operations on pattern and destination make
      // sense here. The mask trims the result: inverting a one-bit pixel of 1 gives 0xFFFFFFFE,
      // which is cut to 0.
      pal::ddi::internal::WritePixel(*t.bitmap->s, x, y, pal::ddi::internal::Rop3(rop3, p, 0, d) & mask);
    }
}

// Decides the colour of one target pixel. False means the pixel must keep what it has, even if
// color was written, as happens in the gaps of a hatch drawn in transparent mode.
bool BrushPixel(const Dc& dc, const BrushObj& brush, LONG x, LONG y, COLORREF* color) {
  // Patterns are anchored at the context's device origin, so neighbouring fills line up and a
  // change of viewport does not shift the pattern.
  const LONG bx = x - (dc.origin.x - dc.viewport.x + dc.window_org.x);
  const LONG by = y - (dc.origin.y - dc.viewport.y + dc.window_org.y);
  if (brush.style == BS_NULL) return false;
  if (brush.style == BS_HATCHED && brush.hatch >= 0) {
    if (HatchBit(brush.hatch, bx, by)) {
      *color = brush.color;
      return true;
    }
    *color = dc.back;
    return dc.bk_mode == OPAQUE;
  }
  if (brush.style == BS_PATTERN && brush.pattern_width > 0 && brush.pattern_height > 0) {
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again. For a pattern 8 wide, bx = -1 gives -1, then 7, then 7, the last
    // column.
    const LONG px = ((bx % brush.pattern_width) + brush.pattern_width) % brush.pattern_width;
    const LONG py = ((by % brush.pattern_height) + brush.pattern_height) % brush.pattern_height;
    // A one-bit pattern stores bits, not colours: 1 takes the context's background colour and 0
    // its text colour at the moment of drawing. Rows are stored one after another, as
    // CreatePatternBrush writes them.
    const COLORREF c = brush.pattern[static_cast<size_t>(py) * brush.pattern_width + px];
    *color = brush.pattern_mono ? (c ? dc.back : dc.text) : c;
    return true;
  }
  *color = brush.dc_colour ? dc.dc_brush : brush.color;
  return true;
}

// One colour throughout goes to the fast fill; hatches and patterns are decided pixel by pixel. A
// null brush also takes the slow path, where BrushPixel refuses each pixel and nothing is drawn.
void FillWithBrush(const Dc& dc, Target& t, RECT r, const BrushObj& brush) {
  if (brush.style == BS_SOLID || brush.dc_colour) {
    FillTarget(t, r, brush.dc_colour ? dc.dc_brush : brush.color, 0xF0);
    return;
  }
  IntersectRect(&r, &r, &t.bounds);
  COLORREF c = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if (BrushPixel(dc, brush, x, y, &c)) Plot(t, x, y, c);
}

// Turns a rectangle from logical to target coordinates. For a window, TargetOf must have run
// first, because it refreshes the origin used here.
RECT Shifted(const Dc& dc, RECT r) {
  OffsetRect(&r, dc.origin.x, dc.origin.y);
  return r;
}

// A page colour as the session's pixel.
std::unique_ptr<pal::ddi::Brush> PrinterBrush(const Dc& dc, COLORREF color) {
  return pal::ddi::CreateSolidBrush(dc.session->PixelOf(color));
}

// A printer has no bitmap but can still draw while a page is open. Outside a page the error is set
// here, so callers need only give up.
bool DrawsNow(const Dc& dc, const Target& t) {
  if (t.bitmap) return true;
  if (dc.kind != DcKind::Printer) return false;
  if (dc.session->in_page()) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

void Deselect(Object* o) {
  if (o) --o->selections;
}

// Fills in the default objects and makes the context known, so that DcFrom accepts it. The lock
// must be held. Selection counts are not raised for these defaults, since DeleteObject tests the
// stock flag before it looks at the count.
HDC NewDc(Dc* dc) {
  auto& st = S();
  dc->pen = static_cast<PenObj*>(StockObject(BLACK_PEN));
  dc->brush = static_cast<BrushObj*>(StockObject(WHITE_BRUSH));
  dc->font = static_cast<FontObj*>(StockObject(SYSTEM_FONT));
  dc->palette = static_cast<PaletteObj*>(StockObject(DEFAULT_PALETTE));
  st.dcs.insert(dc);
  return reinterpret_cast<HDC>(dc);
}

// Gives up the context's hold on its objects, and that of each saved state, so they can be deleted
// afterwards. Bitmaps are counted only for memory contexts. Must run before the context is freed.
void DeselectAll(Dc& dc) {
  Deselect(dc.pen);
  Deselect(dc.brush);
  Deselect(dc.font);
  Deselect(dc.palette);
  if (dc.kind == DcKind::Memory) Deselect(dc.bitmap);
  for (Dc& saved : dc.saved) DeselectAll(saved);
}

// ReleaseDC calls this with the lock already held, so the lock has to be one that the same thread
// can take twice. Printer contexts are refused because DetachPrinterDc ends them.
bool DeleteScreenDc(HDC h) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* dc = DcFrom(h);
  if (!dc || dc->kind == DcKind::Printer) return false;
  DeselectAll(*dc);
  st.dcs.erase(dc);
  delete dc;
  return true;
}

// Ties a context to a printer handle made elsewhere. It goes into the printers map rather than the
// dcs set, so DcFrom finds it by that handle and not by its own address. Only the session pointer
// is stored, so the session must outlive the attachment.
void AttachPrinterDc(HDC handle, pal::printcore::HostSession* session) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* dc = new Dc;
  dc->kind = DcKind::Printer;
  dc->session = session;
  dc->pen = static_cast<PenObj*>(StockObject(BLACK_PEN));
  dc->brush = static_cast<BrushObj*>(StockObject(WHITE_BRUSH));
  dc->font = static_cast<FontObj*>(StockObject(SYSTEM_FONT));
  dc->palette = static_cast<PaletteObj*>(StockObject(DEFAULT_PALETTE));
  st.printers[handle] = dc;
}

void DetachPrinterDc(HDC handle) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto it = st.printers.find(handle);
  if (it == st.printers.end()) return;
  DeselectAll(*it->second);
  delete it->second;
  st.printers.erase(it);
}

}  // namespace pal::gdi

using namespace pal::gdi;

namespace {
// The standard controls' classes draw on their parent's area outside
// painting, as Windows' CS_PARENTDC classes do.
bool DrawsOnParent(HWND window) {
  // The buffer holds 15 characters and a terminator. A longer class name is cut short, but it
  // still cannot match, as the longest known name has 8 characters.
  WCHAR name[16] = {};
  if (!GetClassNameW(window, name, 16)) return false;
  for (const char16_t* known : {u"Button", u"Edit", u"Static", u"ListBox", u"ComboBox"})
    if (_wcsicmp(name, known) == 0) return true;
  return false;
}
}  // namespace

HDC GetDC(HWND window) {
  if (window) {
    HDC dc = WindowDc(window, DrawsOnParent(window));
    if (!dc) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return dc;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  return NewDc(new Dc);
}

HDC GetWindowDC(HWND window) {
  if (!window) return GetDC(nullptr);
  HDC dc = WholeWindowDc(window);
  if (!dc) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return dc;
}

// Only screen and window contexts are released here. Memory and printer contexts are left alone
// and give 0, as does an unknown handle. The window argument is not used.
int ReleaseDC(HWND, HDC dc) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* d = DcFrom(dc);
  if (!d || d->kind == DcKind::Memory || d->kind == DcKind::Printer) return 0;
  return DeleteScreenDc(dc) ? 1 : 0;
}

constexpr int kRasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;

int GetDeviceCaps(HDC hdc, int index) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* dc = DcFrom(hdc);
  if (!dc) return 0;
  if (dc->kind == DcKind::Printer) {
    SURFOBJ* so = dc->session->surface();
    switch (index) {
      case LOGPIXELSX:
      case LOGPIXELSY:
        return static_cast<int>(dc->session->dpi());
      case HORZRES:
        // Between pages there may be no surface, and the size is then reported as 0.
        return so ? so->sizlBitmap.cx : 0;
      case VERTRES:
        return so ? so->sizlBitmap.cy : 0;
      case PLANES:
        return 1;
      case RASTERCAPS:
        return kRasterCaps;
      default:
        return 0;
    }
  }
  // The whole setting must be a positive decimal number, or 96 is used: "120" gives 120, while
  // "120dpi", "0" and a missing setting give 96.
  auto resolution = [](const char* name) {
    auto text = pal::Setting(name);
    int value = 0;
    if (!text) return 96;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    return error == std::errc() && end == text->data() + text->size() && value > 0 ? value : 96;
  };
  switch (index) {
    case LOGPIXELSX:
      return resolution("screen.dpi.x");
    case LOGPIXELSY:
      return resolution("screen.dpi.y");
    case HORZRES:
    case VERTRES: {
      Target t = TargetOf(*dc, false);
      // The screen reports a fixed size, whatever the size of the bitmap behind it. Memory
      // contexts report their selected bitmap and windows the picture of their top-level window,
      // or 0 if there is none.
      if (dc->kind == DcKind::Screen) return index == HORZRES ? 1920 : 1080;
      return t.bitmap ? (index == HORZRES ? t.bitmap->width : t.bitmap->height) : 0;
    }
    case BITSPIXEL:
      return dc->kind == DcKind::Memory && dc->bitmap->bpp == 1 ? 1 : 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return kRasterCaps;
    default:
      return 0;
  }
}

HDC CreateCompatibleDC(HDC hdc) {
  // A printer's context gives a memory context like the screen's: drawing
  // code measures and builds paths on it.
  const bool printer = hdc && pal::gdi::IsPrinterDc(hdc);
  auto& st = S();
  std::lock_guard hold(st.lock);
  // A null handle is allowed and means the screen; a handle that is neither null nor known is an
  // error.
  if (hdc && !printer && !DcFrom(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto* dc = new Dc;
  dc->kind = DcKind::Memory;
  // A new memory context starts on the shared one-bit, 1 by 1 bitmap, so there is always something
  // to draw on. Being stock, that bitmap may be selected into many contexts at once.
  dc->bitmap = st.default_bitmap;
  ++dc->bitmap->selections;
  return NewDc(dc);
}

DWORD GetObjectType(HGDIOBJ h) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  // Contexts are tested first, then bitmaps, including those from resources, which are not in the
  // object set. Only after the set lookup below is the handle followed as a pointer.
  if (Dc* dc = DcFrom(reinterpret_cast<HDC>(h))) return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  if (BitmapFrom(h)) return OBJ_BITMAP;
  auto* o = reinterpret_cast<Object*>(h);
  if (!st.objects.count(o)) return 0;
  switch (o->kind) {
    case Kind::Pen:
      return OBJ_PEN;
    case Kind::Brush:
      return OBJ_BRUSH;
    case Kind::Font:
      return OBJ_FONT;
    case Kind::Bitmap:
      return OBJ_BITMAP;
    case Kind::Palette:
      return OBJ_PAL;
    case Kind::Region:
      return OBJ_REGION;
  }
  return 0;
}

HGDIOBJ GetStockObject(int index) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  return reinterpret_cast<HGDIOBJ>(StockObject(index));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* b = new BrushObj;
  // Drops the top byte, where a COLORREF can carry a palette flag: 0x02112233 is kept as 0x112233.
  b->color = color & 0xFFFFFF;
  st.objects.insert(b);
  return reinterpret_cast<HBRUSH>(b);
}

// No lock is taken here, since each function called takes its own. The lbHatch field holds a hatch
// number or a bitmap handle, depending on the style.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (brush->lbStyle) {
    case BS_NULL:
      // The caller gets the shared stock brush, not a new one. Deleting it later reports success
      // and changes nothing.
      return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// The brush keeps its own copy of the bitmap's pixels, as Windows does.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* b = BitmapFrom(bitmap);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto* brush = new BrushObj;
  brush->style = BS_PATTERN;
  brush->pattern_width = b->width;
  brush->pattern_height = b->height;
  brush->pattern_mono = b->bpp == 1;
  brush->pattern.reserve(static_cast<size_t>(b->width) * b->height);
  for (LONG y = 0; y < b->height; ++y)
    for (LONG x = 0; x < b->width; ++x) {
      const ULONG pixel = pal::ddi::internal::ReadPixel(*b->s, x, y);
      // One-bit pixels are kept as 0 or 1 so that BrushPixel can choose the text or background
      // colour at drawing time; other pixels are converted to colours now.
      brush->pattern.push_back(b->bpp == 1 ? (pixel & 1) : ToColor(*b, pixel));
    }
  st.objects.insert(brush);
  return reinterpret_cast<HBRUSH>(brush);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_DASHDOT && style != PS_DASHDOTDOT &&
      style != PS_NULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* p = new PenObj;
  p->style = style;
  // A width of 0 or less becomes 1, the thinnest line, and 256 is the upper limit.
  p->width = std::clamp(width, 1, 256);
  p->color = color & 0xFFFFFF;
  st.objects.insert(p);
  return reinterpret_cast<HPEN>(p);
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* f = new FontObj;
  f->lf = *font;
  // Forces an end to the face name, which a caller may have filled to all 32 characters, so later
  // string reads stop inside the array.
  f->lf.lfFaceName[31] = 0;
  st.objects.insert(f);
  return reinterpret_cast<HFONT>(f);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  return WithDc<HBITMAP>(hdc, nullptr, [&](Dc& dc) -> HBITMAP {
    // The limit bounds memory use: a 32-bit picture of 16384 by 16384 already takes 1 GiB.
    if (width < 0 || height < 0 || width > 16384 || height > 16384) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // The depth follows the bitmap selected in a memory context. A fresh memory context holds the
    // one-bit default, so it yields a one-bit bitmap; pass a screen or window context to get 32
    // bits.
    int bpp = dc.kind == DcKind::Memory && dc.bitmap->bpp == 1 ? 1 : 32;
    // An empty size is not an error; it gives a real 1 by 1 one-bit bitmap, so the caller still
    // has a handle to select and delete.
    if (width == 0 || height == 0) {
      width = height = 1;
      bpp = 1;
    }
    BitmapObj* b = NewBitmapLocked(S(), width, height, bpp);
    if (!b) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return reinterpret_cast<HBITMAP>(b);
  });
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || planes != 1 ||
      (bits_per_pixel != 1 && bits_per_pixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* b = NewBitmapLocked(st, width, height, static_cast<int>(bits_per_pixel));
  if (!b) return nullptr;
  if (bits) {
    // Rows in the caller's buffer are padded to 16 bits. A one-bit row of 17 pixels takes (17 +
    // 15) / 16 * 2 = 4 bytes. The caller must supply this stride times the height.
    size_t stride = ((static_cast<size_t>(width) * bits_per_pixel + 15) / 16) * 2;
    const BYTE* p = static_cast<const BYTE*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* line = p + stride * static_cast<size_t>(y);
        // The leftmost pixel is the highest bit of its byte: x = 9 reads bit 6 of byte 1. At 32
        // bits the bytes come as blue, green, red, and the fourth is ignored.
        ULONG v = bits_per_pixel == 1 ? (line[x / 8] >> (7 - x % 8)) & 1
                                      : (line[x * 4] | (line[x * 4 + 1] << 8) | (line[x * 4 + 2] << 16));
        pal::ddi::internal::WritePixel(*b->s, x, y, v);
      }
  }
  return reinterpret_cast<HBITMAP>(b);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* dc = DcFrom(hdc);
  if (!dc || !h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Lowers the old count before raising the new one, so selecting the object already in the slot
  // leaves its count unchanged. These counts keep DeleteObject from freeing an object in use.
  auto swap = [](auto*& slot, auto* next) {
    auto* previous = slot;
    --previous->selections;
    ++next->selections;
    slot = next;
    return reinterpret_cast<HGDIOBJ>(previous);
  };
  if (BitmapObj* b = BitmapFrom(h)) {
    // Bitmaps go only into memory contexts, and an ordinary bitmap into one at a time. Reselecting
    // the current bitmap is allowed, and stock bitmaps are exempt.
    if (dc->kind != DcKind::Memory || (b->selections > 0 && b != dc->bitmap && !b->stock)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    BitmapObj* previous = dc->bitmap;
    swap(dc->bitmap, b);
    // A bitmap made from a resource is handed back under its resource handle, the one the caller
    // knows, rather than as the internal object.
    return previous->resource ? reinterpret_cast<HGDIOBJ>(previous->resource) : reinterpret_cast<HGDIOBJ>(previous);
  }
  auto* o = reinterpret_cast<Object*>(h);
  if (!st.objects.count(o)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  switch (o->kind) {
    case Kind::Pen:
      return swap(dc->pen, static_cast<PenObj*>(o));
    case Kind::Brush:
      return swap(dc->brush, static_cast<BrushObj*>(o));
    case Kind::Font:
      return swap(dc->font, static_cast<FontObj*>(o));
    // Palettes and regions are not selected here; palettes go through SelectPalette.
    default:
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDc<HGDIOBJ>(hdc, nullptr, [&](Dc& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_PEN:
        return dc.pen;
      case OBJ_BRUSH:
        return dc.brush;
      case OBJ_FONT:
        return dc.font;
      case OBJ_BITMAP:
        if (dc.kind != DcKind::Memory) return nullptr;
        return dc.bitmap->resource ? dc.bitmap->resource : static_cast<HGDIOBJ>(dc.bitmap);
      default:
        return nullptr;
    }
  });
}

BOOL DeleteObject(HGDIOBJ h) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  if (!h) return FALSE;
  // Resource images are looked up first because their handles are not in the object set. One that
  // has been used as a bitmap has a wrapper with its own selection count, and the wrapper is
  // dropped before the image is released.
  if (auto it = st.resource_bitmaps.find(h); it != st.resource_bitmaps.end()) {
    if (it->second->selections > 0) return FALSE;
    st.resource_bitmaps.erase(it);
    return pal::ReleaseResourceImage(h) ? TRUE : FALSE;
  }
  if (pal::GetResourceImage(h)) return pal::ReleaseResourceImage(h) ? TRUE : FALSE;
  auto* o = reinterpret_cast<Object*>(h);
  if (!st.objects.count(o)) return FALSE;
  // Shared objects report success but stay, so callers may delete whatever they were given. This
  // test must come before the count, which is not kept exactly for stock objects.
  if (o->stock) return TRUE;
  // An object selected in a context, or held by a saved state, cannot be deleted until it is
  // selected out.
  if (o->selections > 0) return FALSE;
  for (auto& [index, brush] : st.sys_brushes)
    if (brush == o) return TRUE;  // system colour brushes are never deleted
  // Taken out of the set before it is freed, so the handle stops being recognised. The delete goes
  // through the base type, which therefore needs a virtual destructor.
  st.objects.erase(o);
  delete o;
  return TRUE;
}

int GetObjectW(HGDIOBJ h, int size, LPVOID buffer) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  if (BitmapObj* b = BitmapFrom(h)) {
    if (!buffer) return sizeof(BITMAP);
    // A bitmap record is given whole or not at all, unlike the other kinds, which are cut to the
    // caller's size.
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmWidthBytes = ((b->width * b->bpp + 15) / 16) * 2;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bpp);
    // Only a bitmap with its own stored bits exposes them. The pointer leads into the object, so
    // it is valid only while the bitmap lives.
    if (!b->dib_bits.empty()) bm.bmBits = b->dib_bits.data();
    std::memcpy(buffer, &bm, sizeof bm);
    return sizeof(BITMAP);
  }
  auto* o = reinterpret_cast<Object*>(h);
  if (!st.objects.count(o)) return 0;
  // Copies as much of the record as fits and returns the number of bytes copied. Without a buffer
  // it returns the size needed, and a size of 0 or less copies nothing.
  auto give = [&](const auto& record) {
    if (!buffer) return static_cast<int>(sizeof record);
    int n = std::min(size, static_cast<int>(sizeof record));
    if (n <= 0) return 0;
    std::memcpy(buffer, &record, static_cast<size_t>(n));
    return n;
  };
  switch (o->kind) {
    case Kind::Pen: {
      auto* p = static_cast<PenObj*>(o);
      return give(LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color});
    }
    case Kind::Brush: {
      auto* b = static_cast<BrushObj*>(o);
      return give(LOGBRUSH{b->style, b->color, 0});
    }
    case Kind::Font:
      return give(static_cast<FontObj*>(o)->lf);
    case Kind::Palette:
      return give(static_cast<WORD>(static_cast<PaletteObj*>(o)->entries.size()));
    default:
      return 0;
  }
}

DWORD GetSysColor(int index) { return SysColor(index); }

BOOL DestroyIcon(HICON icon) {
  const pal::ResourceImage* image = pal::GetResourceImage(icon);
  // Bitmap images are refused here, since DeleteObject releases them and checks whether they are
  // selected.
  if (!image || image->type == IMAGE_BITMAP) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return pal::ReleaseResourceImage(icon) ? TRUE : FALSE;
}

HBRUSH GetSysColorBrush(int index) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  // Each index gets one brush, made at the first request and returned again afterwards. The stock
  // flag keeps DeleteObject from freeing it while callers still share it. An index outside the
  // table gives a black brush.
  auto& slot = st.sys_brushes[index];
  if (!slot) {
    slot = new BrushObj;
    slot->color = SysColor(index);
    slot->stock = true;
    st.objects.insert(slot);
  }
  return reinterpret_cast<HBRUSH>(slot);
}


COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) { return std::exchange(dc.text, c & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC hdc) { return WithDc(hdc, CLR_INVALID, [](Dc& dc) { return dc.text; }); }
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) { return std::exchange(dc.back, c & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC hdc) { return WithDc(hdc, CLR_INVALID, [](Dc& dc) { return dc.back; }); }
int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.bk_mode, mode); });
}
int GetBkMode(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.bk_mode; }); }
UINT SetTextAlign(HDC hdc, UINT align) {
  return WithDc(hdc, GDI_ERROR, [&](Dc& dc) {
    // Only the placement bits are kept. TA_UPDATECP | TA_RIGHT is 3 and is stored as 2, so a later
    // GetTextAlign does not show the dropped flag.
    return std::exchange(dc.align, align & (TA_CENTER | TA_RIGHT | TA_BASELINE | TA_BOTTOM));
  });
}
UINT GetTextAlign(HDC hdc) { return WithDc(hdc, GDI_ERROR, [](Dc& dc) { return dc.align; }); }
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.stretch_mode, mode); });
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* p = new PaletteObj;
  // The entries are copied, so the caller may free its structure. It must really hold
  // palNumEntries entries.
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  st.objects.insert(p);
  return reinterpret_cast<HPALETTE>(p);
}

// Palettes have their own call because SelectObject refuses them. The counts move from the old
// palette to the new one as in SelectObject, and the last argument is ignored.
HPALETTE SelectPalette(HDC hdc, HPALETTE h, BOOL) {
  return WithDc<HPALETTE>(hdc, nullptr, [&](Dc& dc) -> HPALETTE {
    auto* p = ObjectFrom<PaletteObj>(h, Kind::Palette);
    if (!p) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    PaletteObj* previous = std::exchange(dc.palette, p);
    --previous->selections;
    ++p->selections;
    return reinterpret_cast<HPALETTE>(previous);
  });
}

UINT RealizePalette(HDC hdc) {
  // A true-colour screen maps no entry.
  return WithDc<UINT>(hdc, static_cast<UINT>(-1), [](Dc&) { return 0u; });
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) { return std::exchange(dc.dc_brush, color & 0xFFFFFF); });
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* b = new BrushObj;
  b->style = BS_HATCHED;
  // BrushPixel treats a hatch number below 0 as no hatch at all, so the range check above also
  // protects the drawing.
  b->hatch = hatch;
  b->color = color & 0xFFFFFF;
  st.objects.insert(b);
  return reinterpret_cast<HBRUSH>(b);
}

// ---- context state and figures ----

int SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](Dc& dc) {
    Dc state = dc;
    // The copy drops the earlier saves, or each save would carry all those before it. The path is
    // dropped too, since RestoreDC keeps the context's current one.
    state.saved.clear();
    state.path.clear();
    // The saved state holds its objects as a selection does.
    ++state.pen->selections;
    ++state.brush->selections;
    ++state.font->selections;
    ++state.palette->selections;
    if (state.kind == DcKind::Memory) ++state.bitmap->selections;
    dc.saved.push_back(std::move(state));
    // The new depth is the level to hand to RestoreDC: the first save gives 1, the second 2.
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC hdc, int level) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    const int depth = static_cast<int>(dc.saved.size());
    // A positive level names a save; a negative one counts back from the latest.
    const int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Saves newer than the target are discarded along with their holds. Restoring level 1 of 3
    // drops 3 and 2, and uses 1.
    while (static_cast<int>(dc.saved.size()) > target) {
      DeselectAll(dc.saved.back());
      dc.saved.pop_back();
    }
    Dc state = std::move(dc.saved.back());
    dc.saved.pop_back();
    // Only the current objects are let go. The saved state already counted its own objects in
    // SaveDC, and that hold passes to the context, so nothing is counted again.
    Deselect(dc.pen);
    Deselect(dc.brush);
    Deselect(dc.font);
    Deselect(dc.palette);
    if (dc.kind == DcKind::Memory) Deselect(dc.bitmap);
    // What belongs to the context itself stays; the rest is the saved state.
    state.saved = std::move(dc.saved);
    state.path = std::move(dc.path);
    state.recording = dc.recording;
    state.path_ready = dc.path_ready;
    state.window = dc.window;
    state.top = dc.top;
    state.clip = dc.clip;
    state.session = dc.session;
    dc = std::move(state);
    return TRUE;
  });
}

int SetMapMode(HDC hdc, int mode) {
  return WithDc(hdc, 0, [&](Dc&) {
    // One logical unit is always one pixel, so the previous mode is MM_TEXT too. Other modes are
    // refused.
    if (mode == MM_TEXT) return MM_TEXT;
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  });
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (previous) *previous = dc.viewport;
    // Moves the combined origin by the change only, so the device part of it is kept. With
    // dc.origin.x at 110 and the viewport going from 10 to 25, the origin becomes 125.
    dc.origin.x += x - dc.viewport.x;
    dc.origin.y += y - dc.viewport.y;
    dc.viewport = POINT{x, y};
    return TRUE;
  });
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin) {
  if (!origin) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    *origin = dc.viewport;
    return TRUE;
  });
}

BOOL GetWindowOrgEx(HDC hdc, POINT* origin) {
  if (!origin) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    *origin = dc.window_org;
    return TRUE;
  });
}

// The window origin is the logical point drawn at the viewport origin.
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (previous) *previous = dc.window_org;
    // The window origin counts the other way: moving it from 0 to 30 takes dc.origin.x from 100 to
    // 70, so logical x = 30 lands at 100, where 0 was before.
    dc.origin.x -= x - dc.window_org.x;
    dc.origin.y -= y - dc.window_org.y;
    dc.window_org = POINT{x, y};
    return TRUE;
  });
}

int SetROP2(HDC hdc, int mode) {
  // The mode is checked before the context, so a bad mode gives this error even with a bad handle.
  // Returning 0 cannot be mistaken for a previous mode, as the modes start at 1.
  if (mode < static_cast<int>(R2_BLACK) || mode > static_cast<int>(R2_WHITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WithDc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.rop2, mode); });
}
int GetROP2(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.rop2; }); }
