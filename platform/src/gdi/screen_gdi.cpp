// The screen GDI: contexts, objects and raster drawing over the engine's
// surfaces; text through the engine's FreeType fonts.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "../ddi/ddi_internal.h"
#include "../printcore/host_session.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/resources.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "screen_gdi_internal.h"

namespace pal::gdi {
namespace {

using pal::ddi::internal::Surface;

void OffsetRect(RECT* r, LONG dx, LONG dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}
bool IsRectEmpty(const RECT* r) { return r->right <= r->left || r->bottom <= r->top; }
void IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  *out = IsRectEmpty(&r) ? RECT{0, 0, 0, 0} : r;
}

enum class Kind { Pen, Brush, Font, Bitmap, Palette };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int selections = 0;  // contexts it is selected into
};

struct PenObj : Object {
  PenObj() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct BrushObj : Object {
  BrushObj() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = -1;           // HS_ style of a hatched brush
  bool dc_colour = false;   // DC_BRUSH: the context's own colour
};

struct FontObj : Object {
  FontObj() : Object(Kind::Font) {}
  LOGFONTW lf{};
  // Realised on first use: upright for measuring, and turned by the
  // escapement for drawing when it has one.
  std::unique_ptr<pal::ddi::Font> font;
  std::unique_ptr<pal::ddi::Font> turned;
  LONG ascent = 0, descent = 0, em = 0;
  FLONG sims = 0;
};

struct BitmapObj : Object {
  BitmapObj() : Object(Kind::Bitmap) {}
  ~BitmapObj() override {
    if (surface) EngDeleteSurface(reinterpret_cast<HSURF>(surface));
  }
  HBITMAP surface = nullptr;  // the engine's
  Surface* s = nullptr;
  int width = 0, height = 0, bpp = 0;
  HANDLE resource = nullptr;  // the resource image it stands for, if any
};

struct PaletteObj : Object {
  PaletteObj() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// A printer's context draws through its print-core session: the page's
// surface and the driver's DDI hooks.
enum class DcKind { Screen, Window, Memory, Printer };

struct Dc {
  DcKind kind = DcKind::Screen;
  HWND window = nullptr;  // window contexts: the window; its picture's top-level window in `top`
  HWND top = nullptr;
  BitmapObj* bitmap = nullptr;  // memory contexts
  pal::printcore::HostSession* session = nullptr;  // printer contexts
  POINT origin{0, 0};           // of the context's (0, 0) on the target
  POINT viewport{0, 0};         // SetViewportOrgEx's, part of `origin`
  RECT clip{0, 0, 0, 0};        // on the target; window contexts only
  PenObj* pen = nullptr;
  BrushObj* brush = nullptr;
  FontObj* font = nullptr;
  PaletteObj* palette = nullptr;
  COLORREF text = RGB(0, 0, 0);
  COLORREF back = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  int stretch_mode = BLACKONWHITE;
  UINT align = TA_LEFT | TA_TOP;
  COLORREF dc_brush = RGB(255, 255, 255);
  int fill_mode = ALTERNATE;
  int graphics_mode = GM_COMPATIBLE;
  XFORM xform{1, 0, 0, 1, 0, 0};
  struct PathPoint {
    double x, y;  // logical
    BYTE type;
  };
  bool recording = false;  // between BeginPath and EndPath
  bool path_ready = false; // after EndPath, until drawn
  std::vector<PathPoint> path;
  POINT position{0, 0};
  int rop2 = static_cast<int>(R2_COPYPEN);
  std::vector<Dc> saved;  // SaveDC's states, the latest last
};

struct State {
  std::recursive_mutex lock;
  std::unordered_set<Object*> objects;
  std::unordered_set<Dc*> dcs;
  std::map<HDC, Dc*> printers;  // printer contexts by their handles
  std::map<HANDLE, std::unique_ptr<BitmapObj>> resource_bitmaps;
  std::map<HWND, std::unique_ptr<BitmapObj>> pictures;
  std::vector<std::unique_ptr<Object>> stock;
  BitmapObj* default_bitmap = nullptr;  // 1 x 1 monochrome
  BitmapObj* screen_surface = nullptr;  // what GetDC(nullptr) draws on
  std::map<int, BrushObj*> sys_brushes;
};

BitmapObj* NewBitmapLocked(State& st, int width, int height, int bpp);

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
      f->lf.lfHeight = -size;
      f->lf.lfWeight = 400;
      add(std::move(f));
    }
    add(std::make_unique<PaletteObj>());  // DEFAULT_PALETTE
    auto dc_brush = std::make_unique<BrushObj>();
    dc_brush->dc_colour = true;
    add(std::move(dc_brush));  // DC_BRUSH
    st->default_bitmap = NewBitmapLocked(*st, 1, 1, 1);
    st->default_bitmap->stock = true;
    st->screen_surface = NewBitmapLocked(*st, 1, 1, 32);
    st->screen_surface->stock = true;
    return st;
  }();
  return *state;
}

Object* StockObject(int index) {
  auto& st = S();
  if (index >= WHITE_BRUSH && index <= NULL_PEN) return st.stock[static_cast<size_t>(index)].get();
  if (index == SYSTEM_FONT) return st.stock[9].get();
  if (index == DEFAULT_GUI_FONT) return st.stock[10].get();
  if (index == DEFAULT_PALETTE) return st.stock[11].get();
  if (index == DC_BRUSH) return st.stock[12].get();
  return nullptr;
}

BitmapObj* NewBitmapLocked(State& st, int width, int height, int bpp) {
  HBITMAP surface =
      EngCreateBitmap(SIZEL{width, height}, 0, bpp == 1 ? BMF_1BPP : BMF_32BPP, BMF_TOPDOWN, nullptr);
  if (!surface) return nullptr;
  auto* b = new BitmapObj;
  b->surface = surface;
  b->s = pal::ddi::internal::SurfaceFrom(reinterpret_cast<HSURF>(surface));
  b->width = width;
  b->height = height;
  b->bpp = bpp;
  st.objects.insert(b);
  return b;
}

template <typename T>
T* ObjectFrom(HGDIOBJ h, Kind kind) {
  auto& st = S();
  auto* o = reinterpret_cast<Object*>(h);
  if (!st.objects.count(o) || o->kind != kind) return nullptr;
  return static_cast<T*>(o);
}

// A resource image (LoadBitmapW/LoadImageW) as a bitmap, made on first use.
BitmapObj* BitmapFromResource(HANDLE h);

BitmapObj* BitmapFrom(HGDIOBJ h) {
  if (auto* b = ObjectFrom<BitmapObj>(h, Kind::Bitmap)) return b;
  return BitmapFromResource(h);
}

COLORREF BrushColorOf(const Dc& dc) { return dc.brush->dc_colour ? dc.dc_brush : dc.brush->color; }

// Figures of a path being recorded.
void AddPoint(Dc& dc, double x, double y, BYTE type) { dc.path.push_back({x, y, type}); }
void StartFigureIfNeeded(Dc& dc) {
  if (dc.path.empty() || (dc.path.back().type & PT_CLOSEFIGURE))
    AddPoint(dc, dc.position.x, dc.position.y, PT_MOVETO);
}
void AddRectangleFigure(Dc& dc, double l, double t, double r, double b) {
  AddPoint(dc, l, t, PT_MOVETO);
  AddPoint(dc, r, t, PT_LINETO);
  AddPoint(dc, r, b, PT_LINETO);
  AddPoint(dc, l, b, PT_LINETO | PT_CLOSEFIGURE);
}
// An ellipse as four Bézier quarters, starting at its right end.
void AddEllipseFigure(Dc& dc, double l, double t, double r, double b) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, a = (r - l) / 2, e = (b - t) / 2;
  const double k = 0.5522847498;  // the control distance of a quarter circle
  AddPoint(dc, cx + a, cy, PT_MOVETO);
  const double quarters[4][6] = {{cx + a, cy + k * e, cx + k * a, cy + e, cx, cy + e},
                                 {cx - k * a, cy + e, cx - a, cy + k * e, cx - a, cy},
                                 {cx - a, cy - k * e, cx - k * a, cy - e, cx, cy - e},
                                 {cx + k * a, cy - e, cx + a, cy - k * e, cx + a, cy}};
  for (const auto& q : quarters)
    for (int i = 0; i < 3; ++i) AddPoint(dc, q[2 * i], q[2 * i + 1], PT_BEZIERTO);
  dc.path.back().type |= PT_CLOSEFIGURE;
}

Dc* DcFrom(HDC h) {
  auto& st = S();
  auto* dc = reinterpret_cast<Dc*>(h);
  if (st.dcs.count(dc)) return dc;
  auto it = st.printers.find(h);
  return it == st.printers.end() ? nullptr : it->second;
}

// Runs f on the context under the lock; `failure` with ERROR_INVALID_HANDLE
// for a handle that is no context of this GDI.
template <typename T, typename F>
T WithDc(HDC hdc, T failure, F f) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* dc = DcFrom(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return failure;
  }
  return f(*dc);
}

// ---- colours and pixels ----

ULONG ToPixel(const BitmapObj& b, COLORREF c) {
  if (b.bpp == 1) return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 >= 128 ? 1u : 0u;
  return (static_cast<ULONG>(GetRValue(c)) << 16) | (static_cast<ULONG>(GetGValue(c)) << 8) | GetBValue(c);
}

COLORREF ToColor(const BitmapObj& b, ULONG pixel) {
  if (b.bpp == 1) return pixel & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

ULONG Mask(const BitmapObj& b) { return b.bpp == 1 ? 1u : 0xFFFFFFu; }

// The system colours of a plain, flat look.
COLORREF SysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_INFOTEXT:
    case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
    case COLOR_HOTLIGHT:
      return RGB(0, 120, 215);
    case COLOR_BTNFACE:
    case COLOR_SCROLLBAR:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    case COLOR_3DLIGHT:
      return RGB(227, 227, 227);
    case COLOR_INFOBK:
      return RGB(255, 255, 225);
    case COLOR_BACKGROUND:
      return RGB(0, 0, 0);
    default:
      return RGB(240, 240, 240);
  }
}

// A brush handle: an object, or a system colour index + 1 as FillRect takes.
bool BrushColor(HBRUSH h, COLORREF* color) {
  auto value = reinterpret_cast<ULONG_PTR>(h);
  if (value > 0 && value <= 31) {
    *color = SysColor(static_cast<int>(value - 1));
    return true;
  }
  auto* b = ObjectFrom<BrushObj>(h, Kind::Brush);
  if (!b || b->style == BS_NULL) return false;
  *color = b->color;
  return true;
}

struct Target {
  BitmapObj* bitmap = nullptr;
  RECT bounds{};  // where the context may draw, on the target
};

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

// Where a window lies on its top-level window's picture, and what of it
// its ancestors leave visible.
bool Placement(HWND window, POINT* origin, RECT* visible) {
  RECT r{};
  if (!GetClientRect(window, &r)) return false;
  *origin = POINT{0, 0};
  *visible = r;
  HWND top = TopLevel(window);
  for (HWND w = window; w && w != top; w = GetParent(w)) {
    RECT wr{};
    GetWindowRect(w, &wr);
    // A child lies in its parent's client area, inside any frame.
    HWND parent = GetParent(w);
    POINT pc_origin{0, 0};
    ClientToScreen(parent, &pc_origin);
    LONG dx = wr.left - pc_origin.x, dy = wr.top - pc_origin.y;
    origin->x += dx;
    origin->y += dy;
    OffsetRect(visible, dx, dy);
    RECT pc{};
    GetClientRect(parent, &pc);
    IntersectRect(visible, visible, &pc);
  }
  return true;
}

Target TargetOf(Dc& dc) {
  Target t;
  switch (dc.kind) {
    case DcKind::Memory:
      t.bitmap = dc.bitmap;
      t.bounds = RECT{0, 0, dc.bitmap->width, dc.bitmap->height};
      break;
    case DcKind::Screen:
      t.bitmap = S().screen_surface;
      t.bounds = RECT{0, 0, 1, 1};
      break;
    case DcKind::Printer:
      // No bitmap: the drawing goes to the session.
      if (SURFOBJ* so = dc.session->surface()) t.bounds = RECT{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
      break;
    case DcKind::Window: {
      if (!IsWindow(dc.window)) return t;
      t.bitmap = PictureLocked(dc.top);
      if (!t.bitmap) return t;
      // The window may have moved since the context was made.
      Placement(dc.window, &dc.origin, &dc.clip);
      dc.origin.x += dc.viewport.x;
      dc.origin.y += dc.viewport.y;
      RECT all{0, 0, t.bitmap->width, t.bitmap->height};
      IntersectRect(&t.bounds, &dc.clip, &all);
      break;
    }
  }
  return t;
}

bool Inside(const RECT& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Plot(Target& t, LONG x, LONG y, COLORREF c) {
  if (!Inside(t.bounds, x, y)) return;
  pal::ddi::internal::WritePixel(*t.bitmap->s, x, y, ToPixel(*t.bitmap, c));
}

// Fills a rectangle of target coordinates with a brush colour under a ROP3
// (pattern and destination only).
void FillTarget(Target& t, RECT r, COLORREF color, BYTE rop3) {
  IntersectRect(&r, &r, &t.bounds);
  ULONG p = ToPixel(*t.bitmap, color);
  ULONG mask = Mask(*t.bitmap);
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) {
      ULONG d = pal::ddi::internal::ReadPixel(*t.bitmap->s, x, y);
      pal::ddi::internal::WritePixel(*t.bitmap->s, x, y, pal::ddi::internal::Rop3(rop3, p, 0, d) & mask);
    }
}

RECT Shifted(const Dc& dc, RECT r) {
  OffsetRect(&r, dc.origin.x, dc.origin.y);
  return r;
}

// ---- fonts ----

FontObj* CurrentFont(Dc& dc) { return dc.font ? dc.font : static_cast<FontObj*>(StockObject(SYSTEM_FONT)); }

int ScreenDpi() {
  auto text = pal::Setting("screen.dpi.y");
  int value = 0;
  if (!text) return 96;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() && value > 0 ? value : 96;
}

bool Realise(FontObj& f) {
  if (f.font) return true;
  static const std::string file = pal::ddi::DefaultFontFile();
  if (file.empty()) return false;
  FLONG sims = 0;
  if (f.lf.lfWeight >= 600) sims |= FO_SIM_BOLD;
  if (f.lf.lfItalic) sims |= FO_SIM_ITALIC;
  // Metrics of the face at a large size give the ratios for any size.
  auto probe = pal::ddi::CreateFont(file, 1000, 96, 0);
  if (!probe) return false;
  const IFIMETRICS* ifi = FONTOBJ_pifi(probe->obj());
  double up = ifi && ifi->fwdUnitsPerEm > 0 ? ifi->fwdUnitsPerEm : 2048;
  double asc = ifi ? ifi->fwdWinAscender / up : 0.93;
  double desc = ifi ? ifi->fwdWinDescender / up : 0.24;
  LONG h = f.lf.lfHeight;
  if (h == 0) h = -static_cast<LONG>(std::lround(8.0 * ScreenDpi() / 72.0));
  LONG em = h < 0 ? -h : std::max<LONG>(1, static_cast<LONG>(std::lround(h / (asc + desc))));
  em = std::clamp<LONG>(em, 1, 4096);
  f.font = pal::ddi::CreateFont(file, em, 96, sims);
  if (!f.font) return false;
  f.em = em;
  f.sims = sims;
  f.ascent = static_cast<LONG>(std::ceil(asc * em));
  f.descent = static_cast<LONG>(std::ceil(desc * em));
  return true;
}

std::u32string Codepoints(std::u16string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

LONG TextWidth(FontObj& f, std::u16string_view text) {
  if (!Realise(f)) return 0;
  LONG w = 0;
  for (char32_t c : Codepoints(text)) w += f.font->AdvanceOf(f.font->GlyphOf(c));
  return w;
}

// The turn of a font's escapement (counter-clockwise as the page shows it).
struct Turn {
  double c = 1, s = 0;
  // An offset along the baseline (u) and down across it (v), turned.
  POINT Of(double u, double v) const {
    return POINT{static_cast<LONG>(std::lround(u * c + v * s)), static_cast<LONG>(std::lround(-u * s + v * c))};
  }
};
LONG Escapement(const FontObj& f) { return f.lf.lfEscapement % 3600; }
Turn TurnOf(const FontObj& f) {
  if (Escapement(f) == 0) return {};
  const double radians = Escapement(f) * 3.14159265358979323846 / 1800.0;
  return {std::cos(radians), std::sin(radians)};
}

// The font that draws: the realised one, or its turned twin.
pal::ddi::Font* DrawingFont(FontObj& f) {
  if (!Realise(f)) return nullptr;
  if (Escapement(f) == 0) return f.font.get();
  if (!f.turned) f.turned = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), f.em, 96, f.sims, 0, Escapement(f));
  return f.turned.get();
}

// A page colour as the session's pixel.
std::unique_ptr<pal::ddi::Brush> PrinterBrush(const Dc& dc, COLORREF color) {
  return pal::ddi::CreateSolidBrush(dc.session->PixelOf(color));
}

// Whether the context can draw now: a bitmap under it, or a printer's open
// page.
bool DrawsNow(const Dc& dc, const Target& t) {
  if (t.bitmap) return true;
  if (dc.kind != DcKind::Printer) return false;
  if (dc.session->in_page()) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// The context's path handed to a printer's driver: filled with the brush
// (or `fill_colour`) and outlined with the pen, under the context's mix.
// Through the world transform when `transformed`, else in device terms.
BOOL PrinterPath(Dc& dc, bool fill, bool stroke, bool transformed, const COLORREF* fill_colour = nullptr);

// The figures `add` puts into the context's path, drawn on a printer's page
// as a path of their own; the path being kept is put back.
template <typename F>
BOOL PrinterFigures(Dc& dc, bool fill, bool stroke, F add, const COLORREF* fill_colour = nullptr) {
  std::vector<Dc::PathPoint> kept;
  kept.swap(dc.path);
  add();
  BOOL ok = PrinterPath(dc, fill, stroke, false, fill_colour);
  dc.path.swap(kept);
  return ok;
}

void AddPolygonFigure(Dc& dc, const POINT* points, int count) {
  AddPoint(dc, points[0].x, points[0].y, PT_MOVETO);
  for (int i = 1; i < count; ++i) AddPoint(dc, points[i].x, points[i].y, PT_LINETO);
  dc.path.back().type |= PT_CLOSEFIGURE;
}

// A rectangle of context coordinates filled with a colour.
bool FillBox(Dc& dc, Target& t, const RECT& r, COLORREF colour) {
  if (dc.kind != DcKind::Printer) {
    FillTarget(t, Shifted(dc, r), colour, 0xF0);
    return true;
  }
  if (IsRectEmpty(&r)) return true;
  return PrinterFigures(
             dc, true, false, [&] { AddRectangleFigure(dc, r.left, r.top, r.right, r.bottom); }, &colour) != FALSE;
}

// Draws one line with its cell's top-left at (x, y) in context coordinates
// (the cell turned about that corner with a turned font).
bool DrawLine(Dc& dc, Target& t, FontObj& f, LONG x, LONG y, std::u16string_view text, const RECT* clip) {
  const bool printer = dc.kind == DcKind::Printer;
  if (text.empty()) return true;
  pal::ddi::Font* font = (t.bitmap || printer) ? DrawingFont(f) : nullptr;
  if (!font) return false;
  LONG width = TextWidth(f, text);
  RECT cell{x, y, x + width, y + f.ascent + f.descent};
  RECT bounds = t.bounds;
  if (clip) {
    RECT c = Shifted(dc, *clip);
    IntersectRect(&bounds, &bounds, &c);
  }
  if (IsRectEmpty(&bounds)) return true;
  const bool turned = Escapement(f) != 0;
  const POINT down = TurnOf(f).Of(0, f.ascent);
  auto glyphs = pal::ddi::CreateText(*font, text, POINTL{x + dc.origin.x + down.x, y + dc.origin.y + down.y});
  auto area = pal::ddi::CreateClip({RECTL{bounds.left, bounds.top, bounds.right, bounds.bottom}});
  if (!glyphs || !area) return false;
  // The background of a turned line is left alone.
  const bool opaque = dc.bk_mode == OPAQUE && !turned;
  if (printer) {
    RECT shifted = Shifted(dc, cell);
    RECTL box{shifted.left, shifted.top, shifted.right, shifted.bottom};
    auto fore = PrinterBrush(dc, dc.text);
    auto back = PrinterBrush(dc, dc.back);
    return dc.session->TextOut(glyphs->obj(), font->obj(), clip ? area->obj() : nullptr, opaque ? &box : nullptr,
                               fore->obj(), back->obj(), R2_COPYPEN | (R2_NOP << 8)) != FALSE;
  }
  if (opaque) {
    Target limited = t;
    limited.bounds = bounds;
    FillTarget(limited, Shifted(dc, cell), dc.back, 0xF0);
  }
  auto brush = pal::ddi::CreateSolidBrush(ToPixel(*t.bitmap, dc.text));
  if (!brush) return false;
  POINTL origin{0, 0};
  EngTextOut(&t.bitmap->s->so, glyphs->obj(), font->obj(), area->obj(), nullptr, nullptr, brush->obj(), nullptr,
             &origin, R2_COPYPEN | (R2_COPYPEN << 8));
  return true;
}

// ---- blits ----

bool NeedsSource(BYTE rop3) { return ((rop3 >> 2) ^ rop3) & 0x33; }

// A source pixel in the destination's format.
ULONG Convert(const BitmapObj& src, const Dc& src_dc, ULONG value, const BitmapObj& dst, const Dc& dst_dc) {
  if (src.bpp == dst.bpp) return value;
  if (dst.bpp == 1) return ToColor(src, value) == (src_dc.back & 0xFFFFFF) ? 1u : 0u;
  return ToPixel(dst, value & 1 ? dst_dc.back : dst_dc.text);
}

BOOL Blit(HDC dst_h, int x, int y, int w, int h, HDC src_h, int sx, int sy, int sw, int sh, DWORD rop) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* dst = DcFrom(dst_h);
  BYTE rop3 = static_cast<BYTE>(rop >> 16);
  bool source = NeedsSource(rop3);
  Dc* src = source ? DcFrom(src_h) : nullptr;
  if (!dst || (source && !src)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (w < 0 || h < 0 || sw < 0 || sh < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w == 0 || h == 0) return TRUE;
  Target dt = TargetOf(*dst);
  if (!DrawsNow(*dst, dt)) return FALSE;
  Target stg = src ? TargetOf(*src) : Target{};
  if (dst->kind == DcKind::Printer) {
    // Images from memory go to the driver; the layer sends no brush-only
    // operations to a printer.
    if (!source || !stg.bitmap || src->kind == DcKind::Printer) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    if (sw == 0 || sh == 0) return TRUE;
    RECTL to{x + dst->origin.x, y + dst->origin.y, x + w + dst->origin.x, y + h + dst->origin.y};
    RECTL from{sx + src->origin.x, sy + src->origin.y, sx + sw + src->origin.x, sy + sh + src->origin.y};
    return dst->session->Blit(&stg.bitmap->s->so, nullptr, &to, &from, rop3);
  }
  if (source && (!stg.bitmap || sw == 0 || sh == 0)) return source && stg.bitmap ? TRUE : FALSE;
  COLORREF pattern_color = 0;
  bool pattern = dst->brush && dst->brush->style != BS_NULL;
  if (pattern) pattern_color = BrushColorOf(*dst);
  ULONG p = ToPixel(*dt.bitmap, pattern_color);
  ULONG mask = Mask(*dt.bitmap);
  for (int j = 0; j < h; ++j) {
    LONG ty = y + j + dst->origin.y;
    for (int i = 0; i < w; ++i) {
      LONG tx = x + i + dst->origin.x;
      if (!Inside(dt.bounds, tx, ty)) continue;
      ULONG s = 0;
      if (source) {
        LONG fx = sx + static_cast<LONG>(static_cast<long long>(i) * sw / w) + src->origin.x;
        LONG fy = sy + static_cast<LONG>(static_cast<long long>(j) * sh / h) + src->origin.y;
        if (!Inside(stg.bounds, fx, fy)) continue;
        s = Convert(*stg.bitmap, *src, pal::ddi::internal::ReadPixel(*stg.bitmap->s, fx, fy), *dt.bitmap, *dst);
      }
      ULONG d = pal::ddi::internal::ReadPixel(*dt.bitmap->s, tx, ty);
      pal::ddi::internal::WritePixel(*dt.bitmap->s, tx, ty, pal::ddi::internal::Rop3(rop3, p, s, d) & mask);
    }
  }
  return TRUE;
}

// ---- resource images ----

BitmapObj* BitmapFromDib(const BYTE* data, size_t size, const BYTE* bits_override = nullptr) {
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize < 40 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 16384 ||
      std::abs(h.biHeight) > 16384)
    return nullptr;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  size_t colors = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << bpp)) : 0;
  if (colors > 256) return nullptr;
  size_t table = h.biSize;
  size_t bits_at = table + colors * 4;
  LONG width = h.biWidth, height = std::abs(h.biHeight);
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  const BYTE* bits = bits_override;
  if (!bits) {
    if (bits_at + stride * height > size) return nullptr;
    bits = data + bits_at;
  } else if (table + colors * 4 > size) {
    return nullptr;
  }
  auto& st = S();
  // A two-colour image stays monochrome, as LoadBitmap keeps it.
  const bool mono = bpp == 1;
  BitmapObj* b = NewBitmapLocked(st, width, height, mono ? 1 : 32);
  if (!b) return nullptr;
  for (LONG row = 0; row < height; ++row) {
    const BYTE* line = bits + stride * static_cast<size_t>(h.biHeight > 0 ? height - 1 - row : row);
    for (LONG x = 0; x < width; ++x) {
      BYTE r = 0, g = 0, bl = 0;
      if (bpp <= 8) {
        unsigned index = bpp == 8 ? line[x] : bpp == 4 ? (x & 1 ? line[x / 2] & 0xF : line[x / 2] >> 4)
                                                       : (line[x / 8] >> (7 - x % 8)) & 1;
        if (index < colors) {
          const BYTE* q = data + table + index * 4;
          bl = q[0];
          g = q[1];
          r = q[2];
        }
      } else {
        const BYTE* q = line + x * (bpp / 8);
        bl = q[0];
        g = q[1];
        r = q[2];
      }
      ULONG rgb = (static_cast<ULONG>(r) << 16) | (g << 8) | bl;
      pal::ddi::internal::WritePixel(*b->s, x, row, mono ? ToPixel(*b, RGB(r, g, bl)) : rgb);
    }
  }
  return b;
}

BitmapObj* BitmapFromResource(HANDLE h) {
  const pal::ResourceImage* image = pal::GetResourceImage(h);
  if (!image || image->type != IMAGE_BITMAP) return nullptr;
  auto& st = S();
  auto& slot = st.resource_bitmaps[h];
  if (!slot) {
    BitmapObj* b = BitmapFromDib(image->data, image->size);
    if (!b) {
      st.resource_bitmaps.erase(h);
      return nullptr;
    }
    st.objects.erase(b);  // reached through the resource handle only
    b->resource = h;
    slot.reset(b);
  }
  return slot.get();
}

void Deselect(Object* o) {
  if (o) --o->selections;
}

HDC NewDc(Dc* dc) {
  auto& st = S();
  dc->pen = static_cast<PenObj*>(StockObject(BLACK_PEN));
  dc->brush = static_cast<BrushObj*>(StockObject(WHITE_BRUSH));
  dc->font = static_cast<FontObj*>(StockObject(SYSTEM_FONT));
  dc->palette = static_cast<PaletteObj*>(StockObject(DEFAULT_PALETTE));
  st.dcs.insert(dc);
  return reinterpret_cast<HDC>(dc);
}

}  // namespace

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

namespace {
// Lets go of the objects a context state holds.
void DeselectAll(Dc& dc) {
  Deselect(dc.pen);
  Deselect(dc.brush);
  Deselect(dc.font);
  Deselect(dc.palette);
  if (dc.kind == DcKind::Memory) Deselect(dc.bitmap);
  for (Dc& saved : dc.saved) DeselectAll(saved);
}
}  // namespace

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

using namespace pal::gdi;

HDC GetDC(HWND window) {
  if (window) {
    HDC dc = WindowDc(window);
    if (!dc) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return dc;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  return NewDc(new Dc);
}

int ReleaseDC(HWND, HDC dc) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* d = DcFrom(dc);
  if (!d || d->kind == DcKind::Memory || d->kind == DcKind::Printer) return 0;
  return DeleteScreenDc(dc) ? 1 : 0;
}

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
        return so ? so->sizlBitmap.cx : 0;
      case VERTRES:
        return so ? so->sizlBitmap.cy : 0;
      case PLANES:
        return 1;
      default:
        return 0;
    }
  }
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
      Target t = TargetOf(*dc);
      if (dc->kind == DcKind::Screen) return index == HORZRES ? 1920 : 1080;
      return t.bitmap ? (index == HORZRES ? t.bitmap->width : t.bitmap->height) : 0;
    }
    case BITSPIXEL:
      return dc->kind == DcKind::Memory && dc->bitmap->bpp == 1 ? 1 : 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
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
  if (hdc && !printer && !DcFrom(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto* dc = new Dc;
  dc->kind = DcKind::Memory;
  dc->bitmap = st.default_bitmap;
  ++dc->bitmap->selections;
  return NewDc(dc);
}

DWORD GetObjectType(HGDIOBJ h) {
  auto& st = S();
  std::lock_guard hold(st.lock);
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
  b->color = color & 0xFFFFFF;
  st.objects.insert(b);
  return reinterpret_cast<HBRUSH>(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (brush->lbStyle == BS_NULL) return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  return CreateSolidBrush(brush->lbColor);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* p = new PenObj;
  p->style = style;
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
  f->lf.lfFaceName[31] = 0;
  st.objects.insert(f);
  return reinterpret_cast<HFONT>(f);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  return WithDc<HBITMAP>(hdc, nullptr, [&](Dc& dc) -> HBITMAP {
    if (width < 0 || height < 0 || width > 16384 || height > 16384) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    int bpp = dc.kind == DcKind::Memory && dc.bitmap->bpp == 1 ? 1 : 32;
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
    size_t stride = ((static_cast<size_t>(width) * bits_per_pixel + 15) / 16) * 2;
    const BYTE* p = static_cast<const BYTE*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* line = p + stride * static_cast<size_t>(y);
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
  auto swap = [](auto*& slot, auto* next) {
    auto* previous = slot;
    --previous->selections;
    ++next->selections;
    slot = next;
    return reinterpret_cast<HGDIOBJ>(previous);
  };
  if (BitmapObj* b = BitmapFrom(h)) {
    if (dc->kind != DcKind::Memory || (b->selections > 0 && b != dc->bitmap && !b->stock)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    BitmapObj* previous = dc->bitmap;
    swap(dc->bitmap, b);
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
  if (auto it = st.resource_bitmaps.find(h); it != st.resource_bitmaps.end()) {
    if (it->second->selections > 0) return FALSE;
    st.resource_bitmaps.erase(it);
    return pal::ReleaseResourceImage(h) ? TRUE : FALSE;
  }
  if (pal::GetResourceImage(h)) return pal::ReleaseResourceImage(h) ? TRUE : FALSE;
  auto* o = reinterpret_cast<Object*>(h);
  if (!st.objects.count(o)) return FALSE;
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  for (auto& [index, brush] : st.sys_brushes)
    if (brush == o) return TRUE;  // system colour brushes are never deleted
  st.objects.erase(o);
  delete o;
  return TRUE;
}

int GetObjectW(HGDIOBJ h, int size, LPVOID buffer) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  if (BitmapObj* b = BitmapFrom(h)) {
    if (!buffer) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmWidthBytes = ((b->width * b->bpp + 15) / 16) * 2;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bpp);
    std::memcpy(buffer, &bm, sizeof bm);
    return sizeof(BITMAP);
  }
  auto* o = reinterpret_cast<Object*>(h);
  if (!st.objects.count(o)) return 0;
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
  if (!image || image->type == IMAGE_BITMAP) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return pal::ReleaseResourceImage(icon) ? TRUE : FALSE;
}

HBRUSH GetSysColorBrush(int index) {
  auto& st = S();
  std::lock_guard hold(st.lock);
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
    return std::exchange(dc.align, align & (TA_CENTER | TA_RIGHT | TA_BASELINE | TA_BOTTOM));
  });
}
UINT GetTextAlign(HDC hdc) { return WithDc(hdc, GDI_ERROR, [](Dc& dc) { return dc.align; }); }
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.stretch_mode, mode); });
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return Blit(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return Blit(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  if (NeedsSource(static_cast<BYTE>(rop >> 16))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  return Blit(dc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!bits || !info || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  if (!DcFrom(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const BITMAPINFOHEADER& head = info->bmiHeader;
  size_t colors = head.biBitCount <= 8 ? (head.biClrUsed ? head.biClrUsed : (1u << head.biBitCount)) : 0;
  BitmapObj* image = BitmapFromDib(reinterpret_cast<const BYTE*>(info), head.biSize + colors * 4,
                                   static_cast<const BYTE*>(bits));
  if (!image) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // DIB source coordinates count from the bottom row of a bottom-up image.
  if (head.biHeight > 0) sy = image->height - sy - sh;
  HDC memory = CreateCompatibleDC(hdc);
  Dc* m = DcFrom(memory);
  --m->bitmap->selections;
  m->bitmap = image;
  ++image->selections;
  BOOL ok = Blit(hdc, x, y, w, h, memory, sx, sy, sw, sh, rop);
  m->bitmap = st.default_bitmap;
  ++st.default_bitmap->selections;
  --image->selections;
  DeleteScreenDc(memory);
  st.objects.erase(image);
  delete image;
  return ok ? sh : 0;
}

namespace {
// FillRect and FrameRect: the rectangle, or its one-pixel frame, in a brush
// handle's colour, whatever is selected.
int BrushRect(HDC hdc, const RECT* rect, HBRUSH brush, bool frame) {
  COLORREF color = 0;
  if (!rect) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) {
    if (!BrushColor(brush, &color)) return 0;
    Target t = TargetOf(dc);
    if (!t.bitmap) return 0;
    RECT r = Shifted(dc, *rect);
    if (!frame) {
      FillTarget(t, r, color, 0xF0);
    } else if (r.right > r.left && r.bottom > r.top) {
      FillTarget(t, RECT{r.left, r.top, r.right, r.top + 1}, color, 0xF0);
      FillTarget(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color, 0xF0);
      FillTarget(t, RECT{r.left, r.top, r.left + 1, r.bottom}, color, 0xF0);
      FillTarget(t, RECT{r.right - 1, r.top, r.right, r.bottom}, color, 0xF0);
    }
    return 1;
  });
}
}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) { return BrushRect(hdc, rect, brush, false); }
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) { return BrushRect(hdc, rect, brush, true); }

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    Target t = TargetOf(dc);
    if (!t.bitmap) return FALSE;
    RECT r = Shifted(dc, *rect);
    // A dotted frame that inverts what lies under it, every other pixel.
    auto dot = [&](LONG x, LONG y) {
      if (!Inside(t.bounds, x, y) || ((x + y) & 1)) return;
      ULONG d = pal::ddi::internal::ReadPixel(*t.bitmap->s, x, y);
      pal::ddi::internal::WritePixel(*t.bitmap->s, x, y, ~d & Mask(*t.bitmap));
    };
    for (LONG x = r.left; x < r.right; ++x) {
      dot(x, r.top);
      if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
      dot(r.left, y);
      if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
  });
}

namespace {
bool PenOn(const PenObj& pen, int step) {
  switch (pen.style) {
    case PS_NULL:
      return false;
    case PS_DOT:
      return step % 2 == 0;
    case PS_DASH:
      return step % 8 < 6;
    default:
      return true;
  }
}

void PenPoint(Dc& dc, Target& t, LONG x, LONG y) {
  int w = dc.pen->width;
  for (int j = 0; j < w; ++j)
    for (int i = 0; i < w; ++i) Plot(t, x + i - w / 2 + dc.origin.x, y + j - w / 2 + dc.origin.y, dc.pen->color);
}
}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.recording) {
      AddRectangleFigure(dc, left, top, right, bottom);
      return TRUE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if (dc.kind == DcKind::Printer)
      return PrinterFigures(dc, true, true, [&] { AddRectangleFigure(dc, left, top, right, bottom); });
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (dc.brush->style != BS_NULL)
      FillTarget(t, Shifted(dc, RECT{left + 1, top + 1, right - 1, bottom - 1}), BrushColorOf(dc), 0xF0);
    if (dc.pen->style != PS_NULL) {
      int step = 0;
      for (int x = left; x < right; ++x, ++step)
        if (PenOn(*dc.pen, step)) {
          PenPoint(dc, t, x, top);
          PenPoint(dc, t, x, bottom - 1);
        }
      for (int y = top; y < bottom; ++y, ++step)
        if (PenOn(*dc.pen, step)) {
          PenPoint(dc, t, left, y);
          PenPoint(dc, t, right - 1, y);
        }
    }
    return TRUE;
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.recording) {
      AddEllipseFigure(dc, left, top, right, bottom);
      return TRUE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if (dc.kind == DcKind::Printer)
      return PrinterFigures(dc, true, true, [&] { AddEllipseFigure(dc, left, top, right, bottom); });
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
    if (a <= 0 || b <= 0) return TRUE;
    auto inside = [&](int x, int y) {
      double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b;
      return dx * dx + dy * dy <= 1.0;
    };
    bool outline = dc.pen->style != PS_NULL;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        if (!inside(x, y)) continue;
        bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        if (edge && outline)
          Plot(t, x + dc.origin.x, y + dc.origin.y, dc.pen->color);
        else if (dc.brush->style != BS_NULL)
          Plot(t, x + dc.origin.x, y + dc.origin.y, BrushColorOf(dc));
      }
    return TRUE;
  });
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (previous) *previous = dc.position;
    dc.position = POINT{x, y};
    if (dc.recording) AddPoint(dc, x, y, PT_MOVETO);
    return TRUE;
  });
}

BOOL LineTo(HDC hdc, int x, int y) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.recording) {
      StartFigureIfNeeded(dc);
      AddPoint(dc, x, y, PT_LINETO);
      dc.position = POINT{x, y};
      return TRUE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if (dc.kind == DcKind::Printer) {
      const POINT from = std::exchange(dc.position, POINT{x, y});
      return PrinterFigures(dc, false, true, [&] {
        AddPoint(dc, from.x, from.y, PT_MOVETO);
        AddPoint(dc, x, y, PT_LINETO);
      });
    }
    // Bresenham, the end point left out as Windows leaves it.
    LONG x0 = dc.position.x, y0 = dc.position.y;
    LONG dx = std::abs(x - x0), dy = -std::abs(y - y0);
    int step_x = x0 < x ? 1 : -1, step_y = y0 < y ? 1 : -1;
    LONG error = dx + dy;
    int step = 0;
    while (x0 != x || y0 != y) {
      if (PenOn(*dc.pen, step++)) PenPoint(dc, t, x0, y0);
      LONG e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        x0 += step_x;
      }
      if (e2 <= dx) {
        error += dx;
        y0 += step_y;
      }
    }
    dc.position = POINT{x, y};
    return TRUE;
  });
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) {
    Target t = TargetOf(dc);
    LONG tx = x + dc.origin.x, ty = y + dc.origin.y;
    if (!t.bitmap || !Inside(t.bounds, tx, ty)) return CLR_INVALID;
    Plot(t, tx, ty, color);
    return ToColor(*t.bitmap, pal::ddi::internal::ReadPixel(*t.bitmap->s, tx, ty));
  });
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) {
    Target t = TargetOf(dc);
    LONG tx = x + dc.origin.x, ty = y + dc.origin.y;
    if (!t.bitmap || !Inside(t.bounds, tx, ty)) return CLR_INVALID;
    return ToColor(*t.bitmap, pal::ddi::internal::ReadPixel(*t.bitmap->s, tx, ty));
  });
}

// Text inside a path adds the glyphs' outlines (moves, lines and Béziers,
// each contour closed) at the text's place, as drawing it would put it.
static bool AddTextOutlines(Dc& dc, FontObj& font, LONG x, LONG y, std::u16string_view line) {
  if (!Realise(font)) return false;
  const UINT horizontal = dc.align & (TA_CENTER | TA_RIGHT);
  if (horizontal == TA_CENTER) x -= TextWidth(font, line) / 2;
  else if (horizontal == TA_RIGHT) x -= TextWidth(font, line);
  LONG baseline = y + font.ascent;
  if ((dc.align & TA_BASELINE) == TA_BASELINE) baseline = y;
  else if (dc.align & TA_BOTTOM) baseline = y - font.descent;
  double pen = x;
  for (char32_t c : Codepoints(line)) {
    HGLYPH glyph = font.font->GlyphOf(c);
    GLYPHDATA* data = nullptr;
    if (FONTOBJ_cGetGlyphs(font.font->obj(), FO_PATHOBJ, 1, &glyph, reinterpret_cast<PVOID*>(&data)) == 1 && data &&
        data->gdf.ppo) {
      PATHOBJ* outline = data->gdf.ppo;
      PATHOBJ_vEnumStart(outline);
      PATHDATA part{};
      bool more = true;
      while (more) {
        more = PATHOBJ_bEnum(outline, &part);
        for (ULONG i = 0; i < part.count; ++i) {
          const BYTE type = (i == 0 && (part.flags & PD_BEGINSUBPATH)) ? PT_MOVETO
                            : (part.flags & PD_BEZIERS)                 ? PT_BEZIERTO
                                                                        : PT_LINETO;
          AddPoint(dc, pen + part.pptfx[i].x / 16.0, baseline + part.pptfx[i].y / 16.0, type);
        }
        if (part.count && (part.flags & (PD_CLOSEFIGURE | PD_ENDSUBPATH)) && !dc.path.empty())
          dc.path.back().type |= PT_CLOSEFIGURE;
      }
    }
    pen += font.font->AdvanceOf(glyph);
  }
  return true;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.recording) {
      if (!text || count == 0) return TRUE;
      return AddTextOutlines(dc, *CurrentFont(dc), x, y, std::u16string_view(text, count)) ? TRUE : FALSE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if ((options & ETO_OPAQUE) && rect && !FillBox(dc, t, *rect, dc.back)) return FALSE;
    if (!text || count == 0) return TRUE;
    int mode = dc.bk_mode;
    if (options & ETO_OPAQUE) dc.bk_mode = TRANSPARENT;
    // The reference point is the text's left, centre or right, and its
    // cell's top, bottom or baseline, along the text's turn.
    FontObj& font = *CurrentFont(dc);
    const std::u16string_view line(text, count);
    if (Realise(font)) {
      LONG along = 0, across = 0;
      const UINT horizontal = dc.align & (TA_CENTER | TA_RIGHT);
      if (horizontal == TA_CENTER) along = -(TextWidth(font, line) / 2);
      else if (horizontal == TA_RIGHT) along = -TextWidth(font, line);
      if ((dc.align & TA_BASELINE) == TA_BASELINE) across = -font.ascent;
      else if (dc.align & TA_BOTTOM) across = -(font.ascent + font.descent);
      const POINT shift = TurnOf(font).Of(along, across);
      x += shift.x;
      y += shift.y;
    }
    const bool drawn = DrawLine(dc, t, font, x, y, line, (options & ETO_CLIPPED) ? rect : nullptr);
    dc.bk_mode = mode;
    return drawn ? TRUE : FALSE;
  });
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (!text || count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  if (!size || count < 0 || (!text && count > 0)) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    FontObj& f = *CurrentFont(dc);
    if (!Realise(f)) return FALSE;
    size->cx = TextWidth(f, std::u16string_view(text ? text : u"", static_cast<size_t>(count)));
    size->cy = f.ascent + f.descent;
    return TRUE;
  });
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  if (!tm) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    FontObj& f = *CurrentFont(dc);
    if (!Realise(f)) return FALSE;
    *tm = TEXTMETRICW{};
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmHeight = f.ascent + f.descent;
    tm->tmInternalLeading = tm->tmHeight - f.em;
    tm->tmAveCharWidth = f.font->AdvanceOf(f.font->GlyphOf(U'x'));
    tm->tmMaxCharWidth = f.font->AdvanceOf(f.font->GlyphOf(U'W'));
    tm->tmWeight = f.lf.lfWeight ? f.lf.lfWeight : 400;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f.lf.lfItalic;
    tm->tmUnderlined = f.lf.lfUnderline;
    tm->tmStruckOut = f.lf.lfStrikeOut;
    tm->tmPitchAndFamily = 0x06;  // variable pitch, TrueType
    tm->tmCharSet = f.lf.lfCharSet;
    return TRUE;
  });
}

namespace {
// The lines DrawTextW shows: prefixes resolved, broken at line ends and, with
// DT_WORDBREAK, between words to fit the width.
std::vector<std::u16string> Lines(FontObj& f, std::u16string_view text, UINT format, LONG width,
                                  size_t* mark = nullptr) {
  std::u16string plain;
  if (mark) *mark = std::u16string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && !(format & DT_NOPREFIX)) {
      if (i + 1 < text.size() && text[i + 1] == u'&') plain += u'&';
      if (i + 1 < text.size()) ++i;
      if (text[i] != u'&') {
        // The first single ampersand marks the access key.
        if (mark && *mark == std::u16string::npos) *mark = plain.size();
        plain += text[i];
      }
      continue;
    }
    plain += text[i];
  }
  if (mark && *mark != std::u16string::npos) {
    // Tell the caller where the marked character lies: its line in the
    // high half, its place in the line in the low half.
    const size_t target = *mark;
    *mark = std::u16string::npos;
    auto lines = Lines(f, plain, format | DT_NOPREFIX, width);
    size_t p = 0;
    for (size_t l = 0; l < lines.size() && *mark == std::u16string::npos; ++l)
      for (size_t c = 0; c < lines[l].size(); ++c) {
        while (p < plain.size() && plain[p] != lines[l][c]) ++p;
        if (p == target) {
          *mark = (l << 32) | c;
          break;
        }
        ++p;
      }
    return lines;
  }
  std::vector<std::u16string> lines;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : plain)
      if (c != u'\r' && c != u'\n') one += c;
    lines.push_back(one);
    return lines;
  }
  size_t start = 0;
  while (start <= plain.size()) {
    size_t end = plain.find(u'\n', start);
    std::u16string line = plain.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (!(format & DT_WORDBREAK) || TextWidth(f, line) <= width) {
      lines.push_back(line);
    } else {
      std::u16string current;
      size_t i = 0;
      while (i < line.size()) {
        size_t space = line.find(u' ', i);
        std::u16string word = line.substr(i, space == std::u16string::npos ? std::u16string::npos : space - i);
        std::u16string trial = current.empty() ? word : current + u" " + word;
        if (!current.empty() && TextWidth(f, trial) > width) {
          lines.push_back(current);
          current = word;
        } else {
          current = trial;
        }
        i = space == std::u16string::npos ? line.size() : space + 1;
      }
      lines.push_back(current);
    }
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return lines;
}
}  // namespace

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!text || !rect) return 0;
  std::u16string_view view = count < 0 ? pal::WideView(text) : std::u16string_view(text, static_cast<size_t>(count));
  return WithDc(hdc, 0, [&](Dc& dc) {
    FontObj& f = *CurrentFont(dc);
    if (!Realise(f)) return 0;
    LONG line_height = f.ascent + f.descent;
    LONG width = rect->right - rect->left;
    size_t mark = std::u16string::npos;
    auto lines = Lines(f, view, format, width, (format & DT_HIDEPREFIX) ? nullptr : &mark);
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE) && !lines.empty() && TextWidth(f, lines[0]) > width) {
      std::u16string& line = lines[0];
      while (!line.empty() && TextWidth(f, line + u"...") > width) line.pop_back();
      line += u"...";
      if (mark != std::u16string::npos && (mark & 0xFFFFFFFF) + 3 >= line.size()) mark = std::u16string::npos;
    }
    LONG height = line_height * static_cast<LONG>(lines.size());
    if (format & DT_CALCRECT) {
      LONG widest = 0;
      for (auto& l : lines) widest = std::max(widest, TextWidth(f, l));
      rect->right = rect->left + widest;
      rect->bottom = rect->top + height;
      return height;
    }
    Target t = TargetOf(dc);
    if (!dc.recording && !DrawsNow(dc, t)) return 0;
    LONG y = rect->top;
    if (format & DT_SINGLELINE) {
      if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - line_height) / 2;
      if (format & DT_BOTTOM) y = rect->bottom - line_height;
    }
    // Inside a path the lines add their outlines, placed by the cell's top
    // whatever the text alignment, and unclipped as paths are.
    const UINT align = dc.align;
    if (dc.recording) dc.align = TA_LEFT | TA_TOP;
    for (size_t l = 0; l < lines.size(); ++l) {
      const auto& line = lines[l];
      LONG w = TextWidth(f, line);
      LONG x = rect->left;
      if (format & DT_CENTER) x = rect->left + (width - w) / 2;
      if (format & DT_RIGHT) x = rect->right - w;
      if (dc.recording) AddTextOutlines(dc, f, x, y, line);
      else DrawLine(dc, t, f, x, y, line, (format & DT_NOCLIP) ? nullptr : rect);
      if (!dc.recording && mark != std::u16string::npos && (mark >> 32) == l && !Escapement(f)) {
        // The access key's underline, a pixel below the baseline.
        const size_t column = mark & 0xFFFFFFFF;
        LONG from = x + TextWidth(f, std::u16string_view(line).substr(0, column));
        LONG to = from + TextWidth(f, std::u16string_view(line).substr(column, 1));
        RECT underline{from, y + f.ascent + 1, to, y + f.ascent + 2};
        if (!(format & DT_NOCLIP)) IntersectRect(&underline, &underline, rect);
        FillBox(dc, t, underline, dc.text);
      }
      y += line_height;
    }
    dc.align = align;
    return height;
  });
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long divisor = denominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  long long result = product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

std::vector<std::u16string> pal::ScreenFontFamilies() {
  std::vector<std::u16string> families;
  if (auto setting = pal::Setting("screen.fonts")) {
    std::u16string list = pal::ToUtf16(*setting);
    size_t start = 0;
    while (start <= list.size()) {
      size_t comma = list.find(u',', start);
      std::u16string name = list.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
      while (!name.empty() && name.front() == u' ') name.erase(0, 1);
      while (!name.empty() && name.back() == u' ') name.pop_back();
      if (!name.empty() && name.size() < LF_FACESIZE &&
          std::find(families.begin(), families.end(), name) == families.end())
        families.push_back(name);
      if (comma == std::u16string::npos) break;
      start = comma + 1;
    }
    return families;
  }
  static const std::u16string own = [] {
    auto font = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), 12, 96, 0);
    const IFIMETRICS* ifi = font ? FONTOBJ_pifi(font->obj()) : nullptr;
    if (!ifi || !ifi->dpwszFamilyName) return std::u16string(u"Sans");
    return std::u16string(
        pal::WideView(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName)));
  }();
  families.push_back(own);
  return families;
}

int EnumFontFamiliesW(HDC, LPCWSTR family, FONTENUMPROCW callback, LPARAM data) {
  if (!callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int dpi = ScreenDpi();
  struct Style {
    const char16_t* name;
    LONG weight;
    BYTE italic;
    DWORD flag;
  } const styles[] = {{u"Regular", 400, 0, NTM_REGULAR},
                      {u"Bold", 700, 0, NTM_BOLD},
                      {u"Italic", 400, 1, NTM_ITALIC},
                      {u"Bold Italic", 700, 1, NTM_BOLD | NTM_ITALIC}};
  int answer = 1;
  for (const std::u16string& name : pal::ScreenFontFamilies()) {
    if (family && _wcsicmp(family, name.c_str()) != 0) continue;
    for (const Style& style : styles) {
      ENUMLOGFONTW elf{};
      LOGFONTW& lf = elf.elfLogFont;
      lf.lfHeight = -MulDiv(12, dpi, 72);
      lf.lfWeight = style.weight;
      lf.lfItalic = style.italic;
      lf.lfCharSet = 0;  // ANSI_CHARSET
      lf.lfOutPrecision = 3;
      lf.lfClipPrecision = 2;
      lf.lfQuality = 1;
      lf.lfPitchAndFamily = 0x22;  // variable pitch, Swiss
      std::copy(name.begin(), name.end(), lf.lfFaceName);
      std::u16string full = style.flag == NTM_REGULAR ? name : name + u" " + style.name;
      std::copy_n(full.begin(), std::min<size_t>(full.size(), 63), elf.elfFullName);
      std::copy_n(style.name, pal::WideView(style.name).size(), elf.elfStyle);
      NEWTEXTMETRICW ntm{};
      ntm.tm.tmHeight = -lf.lfHeight;
      ntm.tm.tmWeight = style.weight;
      ntm.tm.tmItalic = style.italic;
      ntm.tm.tmPitchAndFamily = 0x26;
      ntm.ntmFlags = style.flag;
      ntm.ntmSizeEM = 2048;
      try {
        answer = callback(&lf, &ntm.tm, TRUETYPE_FONTTYPE, data);
      } catch (...) {
        answer = 0;
      }
      if (answer == 0) return 0;
      if (!family) break;  // one call per family
    }
  }
  return answer;
}

namespace {

// A DIB's layout: the header, the colour table and the rows' stride.
struct DibLayout {
  LONG width = 0, height = 0;
  bool bottom_up = true;
  int bpp = 0;
  size_t colors = 0;
  size_t stride = 0;
};

bool Layout(const BITMAPINFOHEADER& h, DibLayout* out) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biWidth > 16384 || h.biHeight > 16384 || h.biHeight < -16384)
    return false;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
    return false;
  out->width = h.biWidth;
  out->height = std::abs(h.biHeight);
  out->bottom_up = h.biHeight > 0;
  out->bpp = h.biBitCount;
  out->colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  out->stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  return out->colors <= 256;
}

}  // namespace

int GetDIBits(HDC hdc, HBITMAP h, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  if (!info || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WithDc(hdc, 0, [&](Dc&) {
    BitmapObj* b = BitmapFrom(h);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    BITMAPINFOHEADER& head = info->bmiHeader;
    if (!bits && head.biBitCount == 0) {
      head = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), b->width, b->height, 1, 32, BI_RGB,
                              static_cast<DWORD>(b->width * 4 * b->height), 0, 0, 0, 0};
      return 1;
    }
    if (head.biBitCount != 24 && head.biBitCount != 32) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    head.biWidth = b->width;
    if (head.biHeight == 0) head.biHeight = b->height;
    DibLayout d;
    if (!Layout(head, &d)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    head.biSizeImage = static_cast<DWORD>(d.stride * static_cast<size_t>(d.height));
    if (!bits) return 1;
    int copied = 0;
    for (UINT i = 0; i < lines && start + i < static_cast<UINT>(std::min(d.height, b->height)); ++i) {
      const LONG row = static_cast<LONG>(start + i);
      const LONG y = d.bottom_up ? b->height - 1 - row : row;  // DIB scan line to bitmap row
      BYTE* out = static_cast<BYTE*>(bits) + d.stride * i;
      for (LONG x = 0; x < b->width; ++x) {
        COLORREF c = ToColor(*b, pal::ddi::internal::ReadPixel(*b->s, x, y));
        BYTE* p = out + x * (d.bpp / 8);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
        if (d.bpp == 32) p[3] = 0;
      }
      ++copied;
    }
    return copied;
  });
}

int SetDIBits(HDC hdc, HBITMAP h, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!info || !bits || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  if (hdc && !DcFrom(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  BitmapObj* b = BitmapFrom(h);
  DibLayout d;
  if (!b || !Layout(info->bmiHeader, &d)) {
    SetLastError(b ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  // The rows given, as a DIB of their own; then copied into the bitmap.
  std::vector<BYTE> packed(info->bmiHeader.biSize + d.colors * 4);
  std::memcpy(packed.data(), info, packed.size());
  BITMAPINFOHEADER part;
  std::memcpy(&part, packed.data(), sizeof part);
  const UINT count = std::min<UINT>(lines, static_cast<UINT>(d.height) - std::min<UINT>(start, d.height));
  if (count == 0) return 0;
  part.biHeight = d.bottom_up ? static_cast<LONG>(count) : -static_cast<LONG>(count);
  std::memcpy(packed.data(), &part, sizeof part);
  BitmapObj* rows = BitmapFromDib(packed.data(), packed.size(), static_cast<const BYTE*>(bits));
  if (!rows) return 0;
  for (UINT i = 0; i < count; ++i) {
    const LONG line = static_cast<LONG>(start + i);        // scan line of the whole DIB
    const LONG y = d.bottom_up ? d.height - 1 - line : line;  // row of the bitmap
    const LONG from = d.bottom_up ? static_cast<LONG>(count) - 1 - static_cast<LONG>(i) : static_cast<LONG>(i);
    if (y < 0 || y >= b->height) continue;
    for (LONG x = 0; x < std::min(d.width, static_cast<LONG>(b->width)); ++x)
      pal::ddi::internal::WritePixel(*b->s, x, y,
                                     ToPixel(*b, ToColor(*rows, pal::ddi::internal::ReadPixel(*rows->s, x, from))));
  }
  st.objects.erase(rows);
  delete rows;
  return static_cast<int>(count);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* p = new PaletteObj;
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  st.objects.insert(p);
  return reinterpret_cast<HPALETTE>(p);
}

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

HBITMAP pal::LoadBitmapFromBytes(const BYTE* data, size_t size) {
  if (!data || size < 14 + sizeof(BITMAPINFOHEADER) || data[0] != 'B' || data[1] != 'M') {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  DWORD offset = 0;
  std::memcpy(&offset, data + 10, 4);
  BITMAPINFOHEADER head;
  std::memcpy(&head, data + 14, sizeof head);
  DibLayout d;
  if ((head.biSize != 40 && head.biSize != 108 && head.biSize != 124) || !Layout(head, &d) ||
      14 + head.biSize + d.colors * 4 > size || offset > size || d.stride * static_cast<size_t>(d.height) > size - offset) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  BitmapObj* b = BitmapFromDib(data + 14, size - 14, data + offset);
  if (!b) SetLastError(ERROR_INVALID_DATA);
  return reinterpret_cast<HBITMAP>(b);
}

// ---- paths and transforms ----

namespace {

struct Transform {
  double m11, m12, m21, m22, dx, dy;
  void Apply(double x, double y, double* ox, double* oy) const {
    *ox = x * m11 + y * m21 + dx;
    *oy = x * m12 + y * m22 + dy;
  }
};
Transform Of(const XFORM& x) { return {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }

// The path as polygons on the target (Béziers flattened), through the
// world transform and the context's place.
std::vector<pal::ddi::internal::Polygon> PathPolygons(const Dc& dc) {
  std::vector<pal::ddi::internal::Polygon> polygons;
  const Transform t = Of(dc.xform);
  auto add = [&](double x, double y) {
    double px, py;
    t.Apply(x, y, &px, &py);
    polygons.back().x.push_back(px + dc.origin.x);
    polygons.back().y.push_back(py + dc.origin.y);
  };
  double last_x = 0, last_y = 0;
  for (size_t i = 0; i < dc.path.size(); ++i) {
    const auto& p = dc.path[i];
    const BYTE kind = p.type & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO || polygons.empty()) {
      polygons.emplace_back();
      polygons.back().closed = false;
    }
    if (kind == PT_BEZIERTO && i + 2 < dc.path.size()) {
      const auto &c1 = dc.path[i], &c2 = dc.path[i + 1], &end = dc.path[i + 2];
      for (int step = 1; step <= 16; ++step) {
        const double u = step / 16.0, v = 1 - u;
        add(v * v * v * last_x + 3 * v * v * u * c1.x + 3 * v * u * u * c2.x + u * u * u * end.x,
            v * v * v * last_y + 3 * v * v * u * c1.y + 3 * v * u * u * c2.y + u * u * u * end.y);
      }
      last_x = end.x;
      last_y = end.y;
      if (end.type & PT_CLOSEFIGURE) polygons.back().closed = true;
      i += 2;
      continue;
    }
    add(p.x, p.y);
    last_x = p.x;
    last_y = p.y;
    if (p.type & PT_CLOSEFIGURE) polygons.back().closed = true;
  }
  return polygons;
}

bool HatchBit(int hatch, LONG x, LONG y) {
  const int i = static_cast<int>(x & 7), j = static_cast<int>(y & 7);
  switch (hatch) {
    case HS_HORIZONTAL:
      return j == 4;
    case HS_VERTICAL:
      return i == 4;
    case HS_FDIAGONAL:
      return i == j;
    case HS_BDIAGONAL:
      return i == 7 - j;
    case HS_CROSS:
      return i == 4 || j == 4;
    default:
      return i == j || i == 7 - j;
  }
}

void FillPathArea(Dc& dc, Target& t) {
  if (dc.brush->style == BS_NULL) return;
  auto spans = pal::ddi::internal::ScanPolygons(PathPolygons(dc), dc.fill_mode == WINDING,
                                                RECTL{t.bounds.left, t.bounds.top, t.bounds.right, t.bounds.bottom});
  const COLORREF color = BrushColorOf(dc);
  for (const auto& span : spans)
    for (LONG x = span.x0; x < span.x1; ++x) {
      if (dc.brush->hatch >= 0 && !HatchBit(dc.brush->hatch, x, span.y)) {
        if (dc.bk_mode == OPAQUE) Plot(t, x, span.y, dc.back);
        continue;
      }
      Plot(t, x, span.y, color);
    }
}

void StrokePathOutline(Dc& dc, Target& t) {
  if (dc.pen->style == PS_NULL) return;
  for (const auto& polygon : PathPolygons(dc)) {
    const size_t n = polygon.x.size();
    const size_t edges = polygon.closed ? n : (n ? n - 1 : 0);
    int step = 0;
    for (size_t e = 0; e < edges; ++e) {
      LONG x0 = std::lround(polygon.x[e]), y0 = std::lround(polygon.y[e]);
      const LONG x1 = std::lround(polygon.x[(e + 1) % n]), y1 = std::lround(polygon.y[(e + 1) % n]);
      const LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
      const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
      LONG error = dx + dy;
      for (;;) {
        if (PenOn(*dc.pen, step++)) {
          const int w = dc.pen->width;
          for (int j = 0; j < w; ++j)
            for (int i = 0; i < w; ++i) Plot(t, x0 + i - w / 2, y0 + j - w / 2, dc.pen->color);
        }
        if (x0 == x1 && y0 == y1) break;
        const LONG e2 = 2 * error;
        if (e2 >= dy) {
          error += dy;
          x0 += sx;
        }
        if (e2 <= dx) {
          error += dx;
          y0 += sy;
        }
      }
    }
  }
}

}  // namespace

namespace pal::gdi {
namespace {

BOOL PrinterPath(Dc& dc, bool fill, bool stroke, bool transformed, const COLORREF* fill_colour) {
  if (dc.path.empty()) return TRUE;
  const Transform t = transformed ? Of(dc.xform) : Transform{1, 0, 0, 1, 0, 0};
  auto fx = [&](const Dc::PathPoint& p) {
    double x, y;
    t.Apply(p.x, p.y, &x, &y);
    return POINTFIX{static_cast<FIX>(std::lround((x + dc.origin.x) * 16)),
                    static_cast<FIX>(std::lround((y + dc.origin.y) * 16))};
  };
  PATHOBJ* path = EngCreatePath();
  if (!path) return FALSE;
  if ((dc.path[0].type & ~PT_CLOSEFIGURE) != PT_MOVETO)
    PATHOBJ_bMoveTo(path, fx(Dc::PathPoint{static_cast<double>(dc.position.x), static_cast<double>(dc.position.y), 0}));
  for (size_t i = 0; i < dc.path.size(); ++i) {
    const BYTE kind = dc.path[i].type & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO) {
      PATHOBJ_bMoveTo(path, fx(dc.path[i]));
    } else if (kind == PT_BEZIERTO && i + 2 < dc.path.size()) {
      POINTFIX b[3] = {fx(dc.path[i]), fx(dc.path[i + 1]), fx(dc.path[i + 2])};
      PATHOBJ_bPolyBezierTo(path, b, 3);
      i += 2;
    } else {
      POINTFIX p = fx(dc.path[i]);
      PATHOBJ_bPolyLineTo(path, &p, 1);
    }
    if (dc.path[i].type & PT_CLOSEFIGURE) PATHOBJ_bCloseFigure(path);
  }
  const MIX mix = static_cast<MIX>(dc.rop2) | (static_cast<MIX>(dc.rop2) << 8);
  BOOL ok = TRUE;
  if (fill && (fill_colour || dc.brush->style != BS_NULL)) {
    auto brush = PrinterBrush(dc, fill_colour ? *fill_colour : BrushColorOf(dc));
    ok = dc.session->FillPath(path, nullptr, brush->obj(), fill_colour ? R2_COPYPEN | (R2_COPYPEN << 8) : mix,
                              dc.fill_mode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE);
  }
  if (ok && stroke && dc.pen->style != PS_NULL) {
    // A pen wider than a pixel is geometric, with round ends and joins.
    LINEATTRS attrs{};
    if (dc.pen->width > 1) {
      attrs.fl = LA_GEOMETRIC;
      attrs.iJoin = JOIN_ROUND;
      attrs.iEndCap = ENDCAP_ROUND;
      attrs.elWidth.e = static_cast<FLOATL>(dc.pen->width);
    } else {
      attrs.elWidth.l = 1;
    }
    auto brush = PrinterBrush(dc, dc.pen->color);
    ok = dc.session->StrokePath(path, nullptr, brush->obj(), &attrs, mix);
  }
  EngDeletePath(path);
  return ok;
}

}  // namespace
}  // namespace pal::gdi

namespace {

// Draws the finished path and drops it; FALSE without one.
BOOL DrawPath(HDC hdc, bool fill, bool stroke) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (!dc.path_ready) {
      SetLastError(ERROR_CAN_NOT_COMPLETE);
      return FALSE;
    }
    Target t = TargetOf(dc);
    BOOL ok = DrawsNow(dc, t) ? TRUE : FALSE;
    if (ok && dc.kind == DcKind::Printer) {
      ok = PrinterPath(dc, fill, stroke, true);
    } else if (ok) {
      if (fill) FillPathArea(dc, t);
      if (stroke) StrokePathOutline(dc, t);
    }
    dc.path.clear();
    dc.path_ready = false;
    return ok;
  });
}

}  // namespace

BOOL BeginPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](Dc& dc) {
    dc.path.clear();
    dc.recording = true;
    dc.path_ready = false;
    return TRUE;
  });
}

BOOL EndPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](Dc& dc) {
    if (!dc.recording) {
      SetLastError(ERROR_CAN_NOT_COMPLETE);
      return FALSE;
    }
    dc.recording = false;
    dc.path_ready = true;
    return TRUE;
  });
}

BOOL AbortPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](Dc& dc) {
    dc.path.clear();
    dc.recording = dc.path_ready = false;
    return TRUE;
  });
}

BOOL CloseFigure(HDC hdc) {
  return WithDc(hdc, FALSE, [](Dc& dc) {
    if (!dc.recording || dc.path.empty()) {
      SetLastError(ERROR_CAN_NOT_COMPLETE);
      return FALSE;
    }
    dc.path.back().type |= PT_CLOSEFIGURE;
    return TRUE;
  });
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
  if (!points || count % 3 != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    const bool recording = dc.recording;
    if (!recording) {
      // Drawn as a path of its own from the current position.
      dc.path.clear();
    }
    StartFigureIfNeeded(dc);
    for (DWORD i = 0; i < count; ++i) AddPoint(dc, points[i].x, points[i].y, PT_BEZIERTO);
    if (count) dc.position = points[count - 1];
    if (recording) return TRUE;
    Target t = TargetOf(dc);
    if (t.bitmap) StrokePathOutline(dc, t);
    dc.path.clear();
    return TRUE;
  });
}

int GetPath(HDC hdc, POINT* points, BYTE* types, int count) {
  return WithDc(hdc, -1, [&](Dc& dc) {
    if (!dc.path_ready) {
      SetLastError(ERROR_CAN_NOT_COMPLETE);
      return -1;
    }
    const int n = static_cast<int>(dc.path.size());
    if (count == 0) return n;
    if (count < n || !points || !types) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    for (int i = 0; i < n; ++i) {
      points[i] = POINT{static_cast<LONG>(std::lround(dc.path[static_cast<size_t>(i)].x)),
                        static_cast<LONG>(std::lround(dc.path[static_cast<size_t>(i)].y))};
      types[i] = dc.path[static_cast<size_t>(i)].type;
    }
    return n;
  });
}

BOOL FillPath(HDC hdc) { return DrawPath(hdc, true, false); }
BOOL StrokePath(HDC hdc) { return DrawPath(hdc, false, true); }
BOOL StrokeAndFillPath(HDC hdc) { return DrawPath(hdc, true, true); }

int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.fill_mode, mode); });
}
int GetPolyFillMode(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.fill_mode; }); }

int SetGraphicsMode(HDC hdc, int mode) {
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) {
    // Back to compatible only with the identity transform, as Windows asks.
    const XFORM& x = dc.xform;
    const bool identity = x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1 && x.eDx == 0 && x.eDy == 0;
    if (mode == GM_COMPATIBLE && !identity) return 0;
    return std::exchange(dc.graphics_mode, mode);
  });
}
int GetGraphicsMode(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.graphics_mode; }); }

BOOL SetWorldTransform(HDC hdc, const XFORM* xform) {
  if (!xform) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.graphics_mode != GM_ADVANCED || xform->eM11 * xform->eM22 - xform->eM12 * xform->eM21 == 0) return FALSE;
    dc.xform = *xform;
    return TRUE;
  });
}

BOOL GetWorldTransform(HDC hdc, XFORM* xform) {
  if (!xform) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    *xform = dc.xform;
    return TRUE;
  });
}

BOOL CombineTransform(XFORM* out, const XFORM* a, const XFORM* b) {
  if (!out || !a || !b) return FALSE;
  const XFORM r{a->eM11 * b->eM11 + a->eM12 * b->eM21,
                a->eM11 * b->eM12 + a->eM12 * b->eM22,
                a->eM21 * b->eM11 + a->eM22 * b->eM21,
                a->eM21 * b->eM12 + a->eM22 * b->eM22,
                a->eDx * b->eM11 + a->eDy * b->eM21 + b->eDx,
                a->eDx * b->eM12 + a->eDy * b->eM22 + b->eDy};
  *out = r;
  return TRUE;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xform, DWORD mode) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.graphics_mode != GM_ADVANCED) return FALSE;
    switch (mode) {
      case MWT_IDENTITY:
        dc.xform = XFORM{1, 0, 0, 1, 0, 0};
        return TRUE;
      case MWT_LEFTMULTIPLY:
        return xform ? CombineTransform(&dc.xform, xform, &dc.xform) : FALSE;
      case MWT_RIGHTMULTIPLY:
        return xform ? CombineTransform(&dc.xform, &dc.xform, xform) : FALSE;
      default:
        return FALSE;
    }
  });
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  if (!points || count < 0) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    const Transform t = Of(dc.xform);
    for (int i = 0; i < count; ++i) {
      double x, y;
      t.Apply(points[i].x, points[i].y, &x, &y);
      points[i] = POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    }
    return TRUE;
  });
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
  b->hatch = hatch;
  b->color = color & 0xFFFFFF;
  st.objects.insert(b);
  return reinterpret_cast<HBRUSH>(b);
}

// ---- context state and figures ----

int SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](Dc& dc) {
    Dc state = dc;
    state.saved.clear();
    state.path.clear();
    // The saved state holds its objects as a selection does.
    ++state.pen->selections;
    ++state.brush->selections;
    ++state.font->selections;
    ++state.palette->selections;
    if (state.kind == DcKind::Memory) ++state.bitmap->selections;
    dc.saved.push_back(std::move(state));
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
    while (static_cast<int>(dc.saved.size()) > target) {
      DeselectAll(dc.saved.back());
      dc.saved.pop_back();
    }
    Dc state = std::move(dc.saved.back());
    dc.saved.pop_back();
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
    if (mode == MM_TEXT) return MM_TEXT;
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  });
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (previous) *previous = dc.viewport;
    dc.origin.x += x - dc.viewport.x;
    dc.origin.y += y - dc.viewport.y;
    dc.viewport = POINT{x, y};
    return TRUE;
  });
}

BOOL GetWindowOrgEx(HDC hdc, POINT* origin) {
  if (!origin) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc&) {
    *origin = POINT{0, 0};
    return TRUE;
  });
}

int SelectClipRgn(HDC hdc, HRGN region) {
  return WithDc(hdc, ERROR, [&](Dc&) {
    if (region) {
      SetLastError(ERROR_INVALID_HANDLE);
      return ERROR;
    }
    return SIMPLEREGION;
  });
}

int SetROP2(HDC hdc, int mode) {
  if (mode < static_cast<int>(R2_BLACK) || mode > static_cast<int>(R2_WHITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return WithDc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.rop2, mode); });
}
int GetROP2(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.rop2; }); }

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    auto add = [&] { AddPolygonFigure(dc, points, count); };
    if (dc.recording) {
      add();
      return TRUE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if (dc.kind == DcKind::Printer) return PrinterFigures(dc, true, true, add);
    // Device points: the figure is filled and outlined without the world
    // transform, the path being recorded kept aside.
    std::vector<Dc::PathPoint> kept;
    kept.swap(dc.path);
    const XFORM xform = std::exchange(dc.xform, XFORM{1, 0, 0, 1, 0, 0});
    add();
    FillPathArea(dc, t);
    StrokePathOutline(dc, t);
    dc.xform = xform;
    dc.path.swap(kept);
    return TRUE;
  });
}
