// The engine's objects behind the public DDI heads, and the raster helpers
// the drawing services share.
#pragma once

#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "pal/ddi.h"

namespace pal::ddi::internal {

// Live objects of one kind, so that a pointer or handle a caller passes can be
// told from a stale or foreign one before it is used.
class Registry {
 public:
  void Add(const void* p) {
    std::lock_guard lock(mutex_);
    live_.insert(p);
  }
  void Remove(const void* p) {
    std::lock_guard lock(mutex_);
    live_.erase(p);
  }
  bool Has(const void* p) const {
    if (!p) return false;
    std::lock_guard lock(mutex_);
    return live_.count(p) != 0;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_set<const void*> live_;
};

// The registries of the engine's object kinds.
enum class Kind { Surface, Palette, Clip, Path, Brush, Xlate, Xform, Font, Text, Device, Count };
Registry& Live(Kind kind);

struct Palette {
  ULONG mode = PAL_INDEXED;
  std::vector<ULONG> colors;  // 0x00RRGGBB
};
Palette* PaletteFrom(HPALETTE h);

// An HDEV: the driver functions the engine calls for its device surfaces.
struct Device {
  decltype(&EngBitBlt) bit_blt = nullptr;
  decltype(&EngCopyBits) copy_bits = nullptr;
};
Device* DeviceFrom(HDEV hdev);

struct Surface {
  SURFOBJ so{};  // first member: a SURFOBJ* is the surface's address
  std::vector<BYTE> store;
  BYTE* scan0 = nullptr;  // the pixels (the engine's own for a device surface)
  LONG delta = 0;
  ULONG format = 0;
  HPALETTE palette = nullptr;
  FLONG hooks = 0;
  // A device surface's own copy is made when its pixels are first written: a
  // driver that draws everything itself never needs it, and a whole-surface
  // erase only records the colour. Until made, every pixel holds `pending`.
  bool unmade = false;
  ULONG pending = 0;
  int bits_per_pixel() const;
  LONG width() const { return so.sizlBitmap.cx; }
  LONG height() const { return so.sizlBitmap.cy; }
};
Surface* SurfaceFrom(SURFOBJ* pso);
Surface* SurfaceFrom(HSURF h);

// Pixel values in the surface's own format, and their colours.
ULONG ReadPixel(const Surface& s, LONG x, LONG y);
void WritePixel(Surface& s, LONG x, LONG y, ULONG value);
ULONG PixelToRgb(const Surface& s, ULONG value);
ULONG RgbToPixel(const Surface& s, ULONG rgb);
ULONG PixelMask(const Surface& s);
// Makes a device surface's pixels (each `pending`) if they are not made yet.
void MakePixels(Surface& s);

struct ClipImpl {
  CLIPOBJ obj{};
  std::vector<RECTL> rects;  // disjoint, in bands top to bottom, left to right
  size_t cursor = 0;
  std::vector<RECTL> order;  // the enumeration's order
};
ClipImpl* ClipFrom(CLIPOBJ* pco);
// The rectangles of `area` (already within the surface) that the clip lets
// through.
std::vector<RECTL> ClipRects(CLIPOBJ* pco, const RECTL& area);

struct PathFigure {
  std::vector<POINTFIX> points;
  std::vector<BYTE> bezier;  // per point after the first: 1 when a Bézier control or end point
  bool closed = false;
};
struct PathImpl {
  PATHOBJ obj{};
  std::vector<PathFigure> figures;
  struct Record {
    FLONG flags;
    std::vector<POINTFIX> points;
  };
  std::vector<Record> records;
  size_t cursor = 0;
};
PathImpl* PathFrom(PATHOBJ* ppo);
PathImpl* NewPath();

// Figures as polygons of device points (Béziers flattened).
struct Polygon {
  std::vector<double> x, y;
  bool closed = true;
};
std::vector<Polygon> Flatten(const PathImpl& path);
// Pixel spans whose centres lie inside the polygons.
struct Span {
  LONG y, x0, x1;  // [x0, x1)
};
std::vector<Span> ScanPolygons(const std::vector<Polygon>& polys, bool winding, const RECTL& limit);

struct BrushImpl {
  BRUSHOBJ obj{};
  Surface* pattern = nullptr;  // the engine's copy of the pattern, or null
  Surface* target = nullptr;
  PFN_DrvRealizeBrush realize = nullptr;
  ULONG hatch = 0;
  // The pattern's colours in the target's terms, handed to the realize call.
  std::unique_ptr<pal::ddi::Xlate> xlate;
  std::vector<BYTE> realized;
  int realize_calls = 0;
};
BrushImpl* BrushFrom(BRUSHOBJ* pbo);

struct XlateImpl {
  XLATEOBJ obj{};
  std::vector<ULONG> table;
  Palette from, to;
  bool from_rgb = true, to_rgb = true;
};
XlateImpl* XlateFrom(XLATEOBJ* pxlo);

struct XformImpl {
  XFORMOBJ obj{};
  XFORML m{};
};
XformImpl* XformFrom(XFORMOBJ* pxo);

void SetInvalidParameter();

// Sets ERROR_INVALID_PARAMETER and answers `result`.
template <typename T>
T Invalid(T result) {
  SetInvalidParameter();
  return result;
}

// Whether a call is an invalid one; the engine's services check their
// arguments through it.
BOOL Fail();

// A source of brush colours in the destination's format at a pixel.
using PatternFn = std::function<ULONG(LONG x, LONG y)>;
PatternFn BrushSource(BRUSHOBJ* pbo, Surface& dst, const POINTL* origin, bool* ok);

// The result of a ROP3 on pixel values.
ULONG Rop3(BYTE rop, ULONG p, ULONG s, ULONG d);
// The ROP3 of a ROP2 mix (1..16).
BYTE Rop2ToRop3(ULONG rop2);

// Fills spans on `dst` with a brush under a mix, within a clip.
void FillSpans(Surface& dst, const std::vector<Span>& spans, CLIPOBJ* clip, const PatternFn& brush, BYTE rop3);

// Tells the observer, if any, that a drawing service was entered.
void Observe(const char* service);

RECTL Intersect(const RECTL& a, const RECTL& b);
bool Empty(const RECTL& r);

}  // namespace pal::ddi::internal
