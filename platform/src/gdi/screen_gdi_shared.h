// The objects, contexts and helpers the screen GDI's area files share:
// objects and contexts (screen_gdi.cpp), text (screen_text.cpp), blits and
// masks (screen_blits.cpp), paths and regions (screen_paths.cpp) and the
// pictures windows paint into (screen_composition.cpp).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "../ddi/ddi_internal.h"
#include "../printcore/host_session.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"

namespace pal::gdi {

using pal::ddi::internal::Surface;

inline void OffsetRect(RECT* r, LONG dx, LONG dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}
inline bool IsRectEmpty(const RECT* r) { return r->right <= r->left || r->bottom <= r->top; }
inline void IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  *out = IsRectEmpty(&r) ? RECT{0, 0, 0, 0} : r;
}

enum class Kind { Pen, Brush, Font, Bitmap, Palette, Region };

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
  // A pattern brush's tile: colours, or for a monochrome bitmap its bits
  // (0 drawn in the context's text colour, 1 in its background colour).
  int pattern_width = 0, pattern_height = 0;
  bool pattern_mono = false;
  std::vector<COLORREF> pattern;
};

struct FontObj : Object {
  FontObj() : Object(Kind::Font) {}
  LOGFONTW lf{};
  // Realised on first use: upright for measuring, and turned by the
  // escapement for drawing when it has one.
  std::unique_ptr<pal::ddi::Font> font;
  std::unique_ptr<pal::ddi::Font> turned;
  std::string file;  // the face's file
  // The faces for what the first cannot show (the East Asian scripts, Thai,
  // Hangul), upright and turned, each made when first needed.
  static constexpr int kScriptFaces = 3;
  std::unique_ptr<pal::ddi::Font> script[kScriptFaces];
  std::unique_ptr<pal::ddi::Font> script_turned[kScriptFaces];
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
  std::vector<BYTE> dib_bits;  // a DIB section's bits, which the caller writes
  uint64_t drawn = 0;  // the stamp of the last drawing on it (State::stamps), or of its making
};

struct PaletteObj : Object {
  PaletteObj() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// An area of pixels: for each row from `top` down, its runs [x0, x1) from
// left to right, apart and not touching. No row is empty at either end.
struct Area {
  using Runs = std::vector<std::pair<LONG, LONG>>;
  LONG top = 0;
  std::vector<Runs> rows;

  static Area Of(const RECT& r);
  bool Empty() const { return rows.empty(); }
  RECT Box() const;
  bool Contains(LONG x, LONG y) const;
  void Offset(LONG dx, LONG dy);
  // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
  int Complexity() const;
  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF of two areas.
  static Area Combine(const Area& a, const Area& b, int mode);
  // Drops empty rows at either end.
  void Trim();
  // The runs as rectangles, one per run of a row.
  std::vector<RECTL> Rectangles() const;
};

// A row of a 32-bit bitmap's pixels (0x00RRGGBB), top row 0.
inline ULONG* Row32(const BitmapObj& b, LONG y) {
  SURFOBJ& so = b.s->so;
  return reinterpret_cast<ULONG*>(static_cast<BYTE*>(so.pvScan0) + static_cast<ptrdiff_t>(y) * so.lDelta);
}

struct RegionObj : Object {
  RegionObj() : Object(Kind::Region) {}
  Area area;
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
  bool parent_clip = false;     // a window context that reaches its parent's client area
  bool whole_window = false;    // a window context of the whole window, frame included (GetWindowDC)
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
  std::shared_ptr<const Area> clip_area;  // SelectClipRgn's, in device terms of the context; null: none
  POINT window_org{0, 0};       // SetWindowOrgEx's, taken from every logical point
  int justify_extra = 0, justify_breaks = 0;  // SetTextJustification's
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
  // Layered windows: SetLayeredWindowAttributes' key and alpha, and the
  // image UpdateLayeredWindow gave (which then stands for the picture).
  struct Layered {
    COLORREF key = 0;
    BYTE alpha = 255;
    DWORD flags = 0;  // LWA_COLORKEY, LWA_ALPHA
    std::unique_ptr<BitmapObj> image;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    bool per_pixel = false;  // ULW_ALPHA with AC_SRC_ALPHA
    COLORREF image_key = 0;
    bool image_keyed = false;  // ULW_COLORKEY
  };
  std::map<HWND, Layered> layered;
  std::map<HWND, Area> window_areas;  // SetWindowRgn's, in window coordinates
  uint64_t stamps = 0;       // counts the drawings on bitmaps (BitmapObj::drawn)
  uint64_t reshaped = 0;     // counts the changes of regions and layers
  // What the screen showed when it was last composed, so that the next
  // composition lays again only what changed since (screen_composition.cpp).
  struct Laid {
    HWND window = nullptr;
    RECT frame{0, 0, 0, 0};
    POINT client{0, 0};
    const BitmapObj* image = nullptr;  // its picture or its layer's image
    uint64_t drawn = 0;
    DWORD style = 0, ex_style = 0;
    bool active = false, shadow = false, bars = false;
    std::u16string title;  // of a window with a frame
  };
  struct Composed {
    const BitmapObj* screen = nullptr;
    uint64_t drawn = 0;  // the screen's stamp once composed
    uint64_t reshaped = 0;
    std::vector<COLORREF> colors;  // the desktop's and the frames'
    std::string frame_look;        // gradient captions and the caption font, of frames
    std::vector<Laid> windows;     // bottom to top
  };
  Composed composed;
  bool has_composed = false;
};

State& S();
BitmapObj* NewBitmapLocked(State& st, int width, int height, int bpp);
Object* StockObject(int index);

template <typename T>
T* ObjectFrom(HGDIOBJ h, Kind kind) {
  auto& st = S();
  auto* o = reinterpret_cast<Object*>(h);
  if (!st.objects.count(o) || o->kind != kind) return nullptr;
  return static_cast<T*>(o);
}

// A resource image (LoadBitmapW/LoadImageW) as a bitmap, made on first use.
BitmapObj* BitmapFromResource(HANDLE h);
BitmapObj* BitmapFrom(HGDIOBJ h);
COLORREF BrushColorOf(const Dc& dc);

// Figures of a path being recorded.
void AddPoint(Dc& dc, double x, double y, BYTE type);
void StartFigureIfNeeded(Dc& dc);
void AddRectangleFigure(Dc& dc, double l, double t, double r, double b);
// An ellipse as four Bézier quarters, starting at its right end.
void AddEllipseFigure(Dc& dc, double l, double t, double r, double b);
void AddPolygonFigure(Dc& dc, const POINT* points, int count);

Dc* DcFrom(HDC h);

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

ULONG ToPixel(const BitmapObj& b, COLORREF c);
COLORREF ToColor(const BitmapObj& b, ULONG pixel);
ULONG Mask(const BitmapObj& b);
// The system colours of a plain, flat look.
COLORREF SysColor(int index);
// A brush handle: an object, or a system colour index + 1 as FillRect takes.
bool BrushColor(HBRUSH h, COLORREF* color);

struct Target {
  BitmapObj* bitmap = nullptr;
  RECT bounds{};  // where the context may draw, on the target
  // Within the bounds, only these pixels when set (a clip region, a
  // window's region), on the target.
  std::shared_ptr<const Area> mask;
  bool Allows(LONG x, LONG y) const {
    return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom &&
           (!mask || mask->Contains(x, y));
  }
};

HWND TopLevel(HWND window);
// The composed screen's surface, of the screen's size (what GetDC(nullptr)
// draws on and reads from).
BitmapObj* ScreenLocked();
// The region a window was given (SetWindowRgn), in window coordinates;
// null when it has none.
const Area* WindowAreaLocked(HWND window);
BitmapObj* PictureLocked(HWND top);
// Where a window lies on its top-level window's picture, and what of it
// its ancestors leave visible.
bool Placement(HWND window, POINT* origin, RECT* visible);
// As Placement; with `parent_clip` a child's visible area is its parent's.
bool WindowPlacement(HWND window, bool parent_clip, POINT* origin, RECT* visible);
// As Placement for the whole window: a child's frame included, seen
// through its parent's client area.
bool WholeWindowPlacement(HWND window, POINT* origin, RECT* visible);
// What a context draws on; `drawing` stamps the bitmap as drawn on, so that
// the screen is composed again where a window's picture changed (false for
// reading: a blit's source, GetPixel).
Target TargetOf(Dc& dc, bool drawing = true);

inline bool Inside(const RECT& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Plot(Target& t, LONG x, LONG y, COLORREF c);
// Whether a hatch style has its line at a target pixel.
bool HatchBit(int hatch, LONG x, LONG y);
// The colour a brush gives a target pixel of the context's, its tiles and
// hatches counted from the context's device origin; false where it leaves
// the pixel alone (a hatch's gaps on a transparent background).
bool BrushPixel(const Dc& dc, const BrushObj& brush, LONG x, LONG y, COLORREF* color);
// Fills a rectangle of target coordinates with a brush.
void FillWithBrush(const Dc& dc, Target& t, RECT r, const BrushObj& brush);
// Fills a rectangle of target coordinates with a brush colour under a ROP3
// (pattern and destination only).
void FillTarget(Target& t, RECT r, COLORREF color, BYTE rop3);
RECT Shifted(const Dc& dc, RECT r);

int ScreenDpi();

// A page colour as the session's pixel.
std::unique_ptr<pal::ddi::Brush> PrinterBrush(const Dc& dc, COLORREF color);
// Whether the context can draw now: a bitmap under it, or a printer's open
// page.
bool DrawsNow(const Dc& dc, const Target& t);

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

bool NeedsSource(BYTE rop3);
BOOL Blit(HDC dst_h, int x, int y, int w, int h, HDC src_h, int sx, int sy, int sw, int sh, DWORD rop);
BitmapObj* BitmapFromDib(const BYTE* data, size_t size, const BYTE* bits_override = nullptr);

void Deselect(Object* o);
HDC NewDc(Dc* dc);
// Lets go of the objects a context state holds.
void DeselectAll(Dc& dc);

}  // namespace pal::gdi
