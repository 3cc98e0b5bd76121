// The engine's drawing services on memory surfaces: blits under ROP4 and
// clip, stretching, parallelogram, transparent and alpha blits, gradients,
// lines and paths.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ddi_internal.h"
#include "pal/errors.h"

namespace pal::ddi::internal {

ULONG Rop3(BYTE rop, ULONG p, ULONG s, ULONG d) {
  switch (rop) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    default: break;
  }
  // Each set bit i of the ROP3 is the minterm of P (bit 2), S (bit 1) and D
  // (bit 0) with i's values.
  ULONG r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

BYTE Rop2ToRop3(ULONG rop2) {
  ULONG t = (rop2 - 1) & 0xF;  // truth table over P (bit 1) and D (bit 0)
  BYTE r = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((t >> (p * 2 + d)) & 1) r = static_cast<BYTE>(r | (1 << i));
  }
  return r;
}

void FillSpans(Surface& dst, const std::vector<Span>& spans, CLIPOBJ* clip, const PatternFn& brush, BYTE rop3) {
  ULONG mask = PixelMask(dst);
  RECTL bounds{0, 0, dst.width(), dst.height()};
  for (const Span& s : spans) {
    RECTL area = Intersect(RECTL{s.x0, s.y, s.x1, s.y + 1}, bounds);
    for (const RECTL& r : ClipRects(clip, area))
      for (LONG x = r.left; x < r.right; ++x)
        WritePixel(dst, x, s.y, Rop3(rop3, brush(x, s.y), 0, ReadPixel(dst, x, s.y)) & mask);
  }
}

namespace {

bool UsesSource(BYTE rop) { return ((rop >> 2) ^ rop) & 0x33; }
bool UsesPattern(BYTE rop) { return ((rop >> 4) ^ rop) & 0x0F; }

RECTL Bounds(const Surface& s) { return RECTL{0, 0, s.width(), s.height()}; }

RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

// A source pixel in the destination's format.
ULONG Convert(const Surface& src, ULONG v, const Surface& dst, XLATEOBJ* xlate) {
  if (xlate && !(xlate->flXlate & XO_TRIVIAL)) return XLATEOBJ_iXlate(xlate, v);
  if (src.format == dst.format && src.palette == dst.palette) return v;
  return RgbToPixel(dst, PixelToRgb(src, v));
}

// Sets every pixel of `r` (within the surface) to `value`, a row at a time;
// 24-bit rows are copies of the first one, or set bytewise for grays (a page
// is erased white at every page start).
void PaintRect(Surface& s, const RECTL& r, ULONG value) {
  const BYTE* first = nullptr;
  const bool gray = (value & 0xFF) == ((value >> 8) & 0xFF) && (value & 0xFF) == ((value >> 16) & 0xFF);
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* row = s.scan0 + static_cast<ptrdiff_t>(y) * s.delta;
    switch (s.format) {
      case BMF_8BPP: std::memset(row + r.left, static_cast<int>(value & 0xFF), static_cast<size_t>(r.right - r.left)); break;
      case BMF_32BPP: std::fill(reinterpret_cast<ULONG*>(row) + r.left, reinterpret_cast<ULONG*>(row) + r.right, value); break;
      case BMF_24BPP:
        if (gray) {
          std::memset(row + 3 * static_cast<ptrdiff_t>(r.left), static_cast<int>(value & 0xFF),
                      3 * static_cast<size_t>(r.right - r.left));
          break;
        }
        if (first) {
          std::memcpy(row + 3 * static_cast<ptrdiff_t>(r.left), first, 3 * static_cast<size_t>(r.right - r.left));
          break;
        }
        for (LONG x = r.left; x < r.right; ++x) WritePixel(s, x, y, value);
        first = row + 3 * static_cast<ptrdiff_t>(r.left);
        break;
      default:
        for (LONG x = r.left; x < r.right; ++x) WritePixel(s, x, y, value);
        break;
    }
  }
}

// A device surface filled whole only records the colour.
void FillRect(Surface& s, const RECTL& r, ULONG value) {
  if (Empty(r)) return;
  if (s.so.iType == STYPE_DEVICE && r.left == 0 && r.top == 0 && r.right == s.width() && r.bottom == s.height()) {
    s.unmade = true;
    s.pending = value;
    return;
  }
  if (s.unmade) MakePixels(s);
  PaintRect(s, r, value);
}

}  // namespace

void MakePixels(Surface& s) {
  if (!s.unmade) return;
  // Rows keep the 0xFF padding they were made with, whatever a later erase
  // writes into their pixels.
  bool fresh = s.store.empty();
  if (fresh) s.store.assign(static_cast<size_t>(s.delta) * static_cast<size_t>(s.height()), 0xFF);
  s.scan0 = s.store.data();
  s.unmade = false;
  if (!fresh || s.pending != PixelMask(s)) PaintRect(s, Bounds(s), s.pending);
}

namespace {
template <typename F>
BOOL Guard(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  } catch (...) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
}

// Writes `value(x, y)` (a destination value, or nothing when it answers
// false) at every pixel of `area` that the clip lets through.
template <typename F>
void ForEachPixel(Surface& dst, CLIPOBJ* clip, const RECTL& area, F&& value) {
  for (const RECTL& r : ClipRects(clip, Intersect(area, Bounds(dst))))
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) value(x, y);
}

BOOL BitBlt(SURFOBJ* pdst, SURFOBJ* psrc, SURFOBJ* pmask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
            POINTL* src_point, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4) {
  Surface* dst = SurfaceFrom(pdst);
  if (!dst || !dst_rect) return Fail();
  BYTE fg = static_cast<BYTE>(rop4 & 0xFF), bg = static_cast<BYTE>((rop4 >> 8) & 0xFF);
  bool need_src = UsesSource(fg) || UsesSource(bg);
  bool need_pat = UsesPattern(fg) || UsesPattern(bg);
  bool need_mask = fg != bg;
  Surface* src = nullptr;
  Surface* mask = nullptr;
  if (need_src && (!(src = SurfaceFrom(psrc)) || !src_point)) return Fail();
  if (need_mask && pmask && (!(mask = SurfaceFrom(pmask)) || mask->format != BMF_1BPP || !mask_point)) return Fail();
  bool ok = true;
  PatternFn pat = need_pat ? BrushSource(brush, *dst, brush_origin, &ok) : PatternFn([](LONG, LONG) { return 0u; });
  if (need_pat && (!brush || !ok)) return Fail();

  RECTL area = Intersect(Ordered(*dst_rect), Bounds(*dst));
  if (Empty(area)) return TRUE;
  if (fg == bg && (fg == 0xF0 || fg == 0x00 || fg == 0xFF) && (!need_pat || brush->iSolidColor != BRUSHOBJ_PATTERN)) {
    // A solid fill: whole rows at a time.
    ULONG value = fg == 0x00 ? 0 : fg == 0xFF ? 0xFFFFFFFF : brush->iSolidColor;
    for (const RECTL& r : ClipRects(clip, area)) FillRect(*dst, r, value & PixelMask(*dst));
    return TRUE;
  }
  LONG w = area.right - area.left, h = area.bottom - area.top;
  // The source is read before anything is written, so that a blit within one
  // surface sees the pixels as they were.
  std::vector<ULONG> sv;
  std::vector<BYTE> inside;
  if (src) {
    sv.assign(static_cast<size_t>(w) * h, 0);
    inside.assign(static_cast<size_t>(w) * h, 0);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        LONG sx = src_point->x + (area.left - dst_rect->left) + x;
        LONG sy = src_point->y + (area.top - dst_rect->top) + y;
        if (sx < 0 || sy < 0 || sx >= src->width() || sy >= src->height()) continue;
        sv[static_cast<size_t>(y) * w + x] = Convert(*src, ReadPixel(*src, sx, sy), *dst, xlate);
        inside[static_cast<size_t>(y) * w + x] = 1;
      }
  }
  ULONG pixel_mask = PixelMask(*dst);
  ForEachPixel(*dst, clip, area, [&](LONG x, LONG y) {
    size_t k = static_cast<size_t>(y - area.top) * w + (x - area.left);
    if (src && !inside[k]) return;  // outside the source: left as it is
    BYTE rop = fg;
    if (need_mask && mask) {
      LONG mx = mask_point->x + (x - dst_rect->left), my = mask_point->y + (y - dst_rect->top);
      bool on = mx >= 0 && my >= 0 && mx < mask->width() && my < mask->height() && ReadPixel(*mask, mx, my);
      rop = on ? fg : bg;
    }
    ULONG s = src ? sv[k] : 0;
    WritePixel(*dst, x, y, Rop3(rop, pat(x, y), s, ReadPixel(*dst, x, y)) & pixel_mask);
  });
  return TRUE;
}

struct Stretch {
  RECTL area;  // the destination pixels, ordered
  LONG w, h;
  bool flip_x, flip_y;
  RECTL srect;
};

// The source pixel under destination pixel (x, y); false outside the source.
bool SourceOf(const Stretch& st, const Surface& src, LONG x, LONG y, LONG* sx, LONG* sy) {
  LONG i = x - st.area.left, j = y - st.area.top;
  if (st.flip_x) i = st.w - 1 - i;
  if (st.flip_y) j = st.h - 1 - j;
  LONG sw = st.srect.right - st.srect.left, sh = st.srect.bottom - st.srect.top;
  *sx = st.srect.left + static_cast<LONG>(std::floor((i + 0.5) * sw / st.w));
  *sy = st.srect.top + static_cast<LONG>(std::floor((j + 0.5) * sh / st.h));
  return *sx >= 0 && *sy >= 0 && *sx < src.width() && *sy < src.height();
}

// The destination, source and (optional, 1 bpp) mask of a blit; false when
// one of them is not a surface of the engine's.
bool BlitSurfaces(SURFOBJ* pdst, SURFOBJ* psrc, SURFOBJ* pmask, Surface** dst, Surface** src, Surface** mask) {
  *dst = SurfaceFrom(pdst);
  *src = SurfaceFrom(psrc);
  *mask = pmask ? SurfaceFrom(pmask) : nullptr;
  return *dst && *src && (!pmask || (*mask && (*mask)->format == BMF_1BPP));
}

// Whether the mask (none: every pixel) is set at offset (dx, dy) of the
// source rectangle, the mask point being the mask's pixel under its corner.
bool MaskLets(Surface* mask, const POINTL* mask_point, LONG dx, LONG dy) {
  if (!mask) return true;
  POINTL mp = mask_point ? *mask_point : POINTL{0, 0};
  LONG mx = mp.x + dx, my = mp.y + dy;
  return mx >= 0 && my >= 0 && mx < mask->width() && my < mask->height() && ReadPixel(*mask, mx, my);
}

bool MakeStretch(const RECTL& dst_rect, const RECTL& src_rect, Stretch* st) {
  st->area = Ordered(dst_rect);
  st->w = st->area.right - st->area.left;
  st->h = st->area.bottom - st->area.top;
  RECTL s = Ordered(src_rect);
  // A mirrored destination or source flips the image on that axis.
  st->flip_x = (dst_rect.right < dst_rect.left) != (src_rect.right < src_rect.left);
  st->flip_y = (dst_rect.bottom < dst_rect.top) != (src_rect.bottom < src_rect.top);
  st->srect = s;
  return st->w > 0 && st->h > 0 && s.right > s.left && s.bottom > s.top;
}

// Where a simulated drawing puts its pixels, addressed in the destination's
// coordinates: the destination itself, or a band of it in a bitmap of the
// destination's format that goes to the driver afterwards, with a mark for
// every pixel written.
struct Canvas {
  Surface* pixels;
  RECTL area;  // the destination pixels it holds
  std::vector<BYTE>* drawn = nullptr;
  ULONG Read(LONG x, LONG y) const { return ReadPixel(*pixels, x - area.left, y - area.top); }
  void Write(LONG x, LONG y, ULONG value) {
    WritePixel(*pixels, x - area.left, y - area.top, value);
    if (drawn) (*drawn)[static_cast<size_t>(y - area.top) * (area.right - area.left) + (x - area.left)] = 1;
  }
};

template <typename F>
void ForEachPixel(Canvas& canvas, CLIPOBJ* clip, const RECTL& area, F&& value) {
  for (const RECTL& r : ClipRects(clip, Intersect(area, canvas.area)))
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) value(x, y);
}

// A bitmap of the engine's, deleted with its holder.
class Scratch {
 public:
  Scratch(LONG width, LONG height, ULONG format, HPALETTE palette) {
    bitmap_ = EngCreateBitmap(SIZEL{width, height}, 0, format, BMF_TOPDOWN, nullptr);
    if (Surface* s = SurfaceFrom(reinterpret_cast<HSURF>(bitmap_))) s->palette = palette;
  }
  ~Scratch() {
    if (bitmap_) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  Surface* surface() const { return SurfaceFrom(reinterpret_cast<HSURF>(bitmap_)); }

 private:
  HBITMAP bitmap_ = nullptr;
};

// Hands the drawing of one band of a device surface to its driver: made in a
// bitmap of the band, through DrvBitBlt with a mask of the pixels drawn (the
// rest of the band is left as it is on the device), or through DrvCopyBits
// when it covers the band or the driver takes no masked blits. A drawing
// that reads the destination (a blend) reads what the driver's DrvCopyBits
// gives back of its surface; without that hook, or when it fails, the
// engine's own pixels.
template <typename F>
BOOL DrawBand(Surface& dst, const Device& device, FLONG hooks, CLIPOBJ* clip, RECTL band, bool reads_destination,
              F& draw) {
  auto bit_blt = (hooks & HOOK_BITBLT) ? device.bit_blt : nullptr;
  auto copy_bits = (hooks & HOOK_COPYBITS) ? device.copy_bits : nullptr;
  const LONG w = band.right - band.left, h = band.bottom - band.top;
  Scratch scratch(w, h, dst.format, dst.palette);
  Surface* temp = scratch.surface();
  if (!temp) return FALSE;
  auto same = pal::ddi::CreateXlate(dst.palette, dst.palette);
  if (!same) return FALSE;
  RECTL whole{0, 0, w, h};
  POINTL corner{band.left, band.top}, zero{0, 0};
  if (reads_destination || !bit_blt) {
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) WritePixel(*temp, x, y, ReadPixel(dst, band.left + x, band.top + y));
    if (copy_bits) copy_bits(&temp->so, &dst.so, nullptr, same->obj(), &whole, &corner);
  }
  std::vector<BYTE> drawn(static_cast<size_t>(w) * h, 0);
  Canvas canvas{temp, band, &drawn};
  draw(canvas);
  const size_t count = static_cast<size_t>(std::count(drawn.begin(), drawn.end(), BYTE{1}));
  if (count == 0) return TRUE;
  if (count == drawn.size() || !bit_blt) {
    if (copy_bits) return copy_bits(&dst.so, &temp->so, clip, same->obj(), &band, &zero);
    return bit_blt(&dst.so, &temp->so, nullptr, clip, same->obj(), &band, &zero, nullptr, nullptr,
                   nullptr, ROP4_SRCCOPY);
  }
  Scratch mask(w, h, BMF_1BPP, nullptr);
  Surface* bits = mask.surface();
  if (!bits) return FALSE;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) WritePixel(*bits, x, y, drawn[static_cast<size_t>(y) * w + x]);
  // The source where the mask is set, the device's own pixels elsewhere.
  constexpr ROP4 kMaskedCopy = 0xAACC;
  return bit_blt(&dst.so, &temp->so, &bits->so, clip, same->obj(), &band, &zero, &zero, nullptr,
                 nullptr, kMaskedCopy);
}

// Runs a simulated drawing over `extent` of `dst`. On a device surface whose
// driver hooks DrvBitBlt or DrvCopyBits the pixels the engine keeps of it
// never reach the device, so the drawing goes to the driver band by band,
// as the engine does for a device-managed surface; bands of a few megabytes
// keep a page-sized drawing from needing a page-sized copy.
template <typename F>
BOOL Simulate(Surface& dst, CLIPOBJ* clip, const RECTL& extent, bool reads_destination, F&& draw) {
  const Device* device = dst.so.iType == STYPE_DEVICE ? DeviceFrom(dst.so.hdev) : nullptr;
  const bool hooked =
      device && (((dst.hooks & HOOK_BITBLT) && device->bit_blt) || ((dst.hooks & HOOK_COPYBITS) && device->copy_bits));
  if (!hooked) {
    Canvas canvas{&dst, Bounds(dst)};
    draw(canvas);
    return TRUE;
  }
  RECTL area = Intersect(Ordered(extent), Bounds(dst));
  if (clip && clip->iDComplexity != DC_TRIVIAL) area = Intersect(area, clip->rclBounds);
  if (Empty(area)) return TRUE;
  constexpr size_t kBandBytes = size_t{4} << 20;
  const size_t row_bytes = static_cast<size_t>(area.right - area.left) * 4;
  const LONG rows = static_cast<LONG>(std::max<size_t>(1, kBandBytes / row_bytes));
  for (LONG top = area.top; top < area.bottom; top += rows) {
    const RECTL band{area.left, top, area.right, std::min(area.bottom, top + rows)};
    if (!DrawBand(dst, *device, dst.hooks, clip, band, reads_destination, draw)) return FALSE;
  }
  return TRUE;
}

}  // namespace
}  // namespace pal::ddi::internal

using namespace pal::ddi::internal;

BOOL EngBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
               POINTL* src_point, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4) {
  Observe("EngBitBlt");
  return Guard([&] {
    return BitBlt(dst, src, mask, clip, xlate, dst_rect, src_point, mask_point, brush, brush_origin, rop4);
  });
}

BOOL EngCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, POINTL* src_point) {
  Observe("EngCopyBits");
  if (!src || !src_point) return Fail();
  return Guard([&] {
    return BitBlt(dst, src, nullptr, clip, xlate, dst_rect, src_point, nullptr, nullptr, nullptr, ROP4_SRCCOPY);
  });
}

BOOL EngEraseSurface(SURFOBJ* pso, RECTL* rect, ULONG color) {
  Observe("EngEraseSurface");
  Surface* s = SurfaceFrom(pso);
  if (!s || !rect) return Fail();
  return Guard([&] {
    FillRect(*s, Intersect(Ordered(*rect), Bounds(*s)), color & PixelMask(*s));
    return TRUE;
  });
}

BOOL EngStretchBlt(SURFOBJ* pdst, SURFOBJ* psrc, SURFOBJ* pmask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* /*adjust*/, POINTL* /*halftone_origin*/, RECTL* dst_rect, RECTL* src_rect,
                   POINTL* mask_point, ULONG /*mode*/) {
  Observe("EngStretchBlt");
  Surface *dst, *src, *mask;
  if (!BlitSurfaces(pdst, psrc, pmask, &dst, &src, &mask) || !dst_rect || !src_rect) return Fail();
  return Guard([&] {
    Stretch st{};
    if (!MakeStretch(*dst_rect, *src_rect, &st)) return TRUE;
    // Sampled by nearest source pixel whatever the stretch mode.
    ForEachPixel(*dst, clip, st.area, [&](LONG x, LONG y) {
      LONG sx, sy;
      if (!SourceOf(st, *src, x, y, &sx, &sy)) return;
      if (!MaskLets(mask, mask_point, sx - st.srect.left, sy - st.srect.top)) return;
      WritePixel(*dst, x, y, Convert(*src, ReadPixel(*src, sx, sy), *dst, xlate));
    });
    return TRUE;
  });
}

BOOL EngPlgBlt(SURFOBJ* pdst, SURFOBJ* psrc, SURFOBJ* pmask, CLIPOBJ* clip, XLATEOBJ* xlate,
               COLORADJUSTMENT* /*adjust*/, POINTL* /*brush_origin*/, POINTFIX* corners, RECTL* src_rect,
               POINTL* mask_point, ULONG /*mode*/) {
  Observe("EngPlgBlt");
  Surface *dst, *src, *mask;
  if (!BlitSurfaces(pdst, psrc, pmask, &dst, &src, &mask) || !corners || !src_rect) return Fail();
  return Guard([&] {
    // corners: upper-left, upper-right, lower-left of the source's image.
    double ax = corners[0].x / 16.0, ay = corners[0].y / 16.0;
    double ux = corners[1].x / 16.0 - ax, uy = corners[1].y / 16.0 - ay;
    double vx = corners[2].x / 16.0 - ax, vy = corners[2].y / 16.0 - ay;
    double det = ux * vy - uy * vx;
    if (det == 0) return TRUE;
    RECTL s = Ordered(*src_rect);
    LONG sw = s.right - s.left, sh = s.bottom - s.top;
    if (sw <= 0 || sh <= 0) return TRUE;
    double xs[4] = {ax, ax + ux, ax + vx, ax + ux + vx}, ys[4] = {ay, ay + uy, ay + vy, ay + uy + vy};
    RECTL box{static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))),
              static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))),
              static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))),
              static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4)))};
    return Simulate(*dst, clip, box, false, [&](Canvas& canvas) {
      ForEachPixel(canvas, clip, box, [&](LONG x, LONG y) {
        double px = x + 0.5 - ax, py = y + 0.5 - ay;
        double u = (px * vy - py * vx) / det, v = (ux * py - uy * px) / det;
        if (u < 0 || v < 0 || u >= 1 || v >= 1) return;
        LONG sx = s.left + static_cast<LONG>(u * sw), sy = s.top + static_cast<LONG>(v * sh);
        if (sx < 0 || sy < 0 || sx >= src->width() || sy >= src->height()) return;
        if (!MaskLets(mask, mask_point, sx - s.left, sy - s.top)) return;
        canvas.Write(x, y, Convert(*src, ReadPixel(*src, sx, sy), *dst, xlate));
      });
    });
  });
}

BOOL EngTransparentBlt(SURFOBJ* pdst, SURFOBJ* psrc, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
                       RECTL* src_rect, ULONG transparent, ULONG /*reserved*/) {
  Observe("EngTransparentBlt");
  Surface* dst = SurfaceFrom(pdst);
  Surface* src = SurfaceFrom(psrc);
  if (!dst || !src || !dst_rect || !src_rect) return Fail();
  return Guard([&] {
    Stretch st{};
    if (!MakeStretch(*dst_rect, *src_rect, &st)) return TRUE;
    return Simulate(*dst, clip, st.area, false, [&](Canvas& canvas) {
      ForEachPixel(canvas, clip, st.area, [&](LONG x, LONG y) {
        LONG sx, sy;
        if (!SourceOf(st, *src, x, y, &sx, &sy)) return;
        // The transparent colour is a value of the source's format.
        ULONG v = ReadPixel(*src, sx, sy);
        if (v == (transparent & PixelMask(*src))) return;
        canvas.Write(x, y, Convert(*src, v, *dst, xlate));
      });
    });
  });
}

BOOL EngAlphaBlend(SURFOBJ* pdst, SURFOBJ* psrc, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, RECTL* src_rect,
                   BLENDOBJ* blend) {
  Observe("EngAlphaBlend");
  Surface* dst = SurfaceFrom(pdst);
  Surface* src = SurfaceFrom(psrc);
  if (!dst || !src || !dst_rect || !src_rect || !blend) return Fail();
  const BLENDFUNCTION& bf = blend->BlendFunction;
  bool per_pixel = (bf.AlphaFormat & AC_SRC_ALPHA) != 0;
  if (bf.BlendOp != AC_SRC_OVER || (per_pixel && src->format != BMF_32BPP)) return Fail();
  return Guard([&] {
    Stretch st{};
    if (!MakeStretch(*dst_rect, *src_rect, &st)) return TRUE;
    ULONG sca = bf.SourceConstantAlpha;
    return Simulate(*dst, clip, st.area, true, [&](Canvas& canvas) {
      ForEachPixel(canvas, clip, st.area, [&](LONG x, LONG y) {
        LONG sx, sy;
        if (!SourceOf(st, *src, x, y, &sx, &sy)) return;
        ULONG raw = ReadPixel(*src, sx, sy);
        // No constant alpha, or a premultiplied pixel that is all zero,
        // leaves the destination as it is.
        if (sca == 0 || (per_pixel && raw == 0)) return;
        ULONG a = per_pixel ? ((raw >> 24) & 0xFF) * sca / 255 : sca;
        ULONG s = (xlate && !(xlate->flXlate & XO_TRIVIAL)) ? XLATEOBJ_iXlate(xlate, raw) : PixelToRgb(*src, raw);
        ULONG d = PixelToRgb(*dst, canvas.Read(x, y));
        // A per-pixel alpha source is premultiplied: out = src * sca + dst * (1 - alpha * sca).
        ULONG out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          ULONG sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
          ULONG c = per_pixel ? (sc * sca + dc * (255 - a) + 127) / 255 : (sc * a + dc * (255 - a) + 127) / 255;
          out |= std::min<ULONG>(c, 255) << shift;
        }
        canvas.Write(x, y, RgbToPixel(*dst, out));
      });
    });
  });
}

BOOL EngGradientFill(SURFOBJ* pdst, CLIPOBJ* clip, XLATEOBJ* /*xlate*/, TRIVERTEX* vertices, ULONG vertex_count,
                     PVOID mesh, ULONG mesh_count, RECTL* /*extents*/, POINTL* /*dither_origin*/, ULONG mode) {
  Observe("EngGradientFill");
  Surface* dst = SurfaceFrom(pdst);
  if (!dst || !vertices || !mesh || vertex_count == 0 || mode > GRADIENT_FILL_TRIANGLE) return Fail();
  auto rgb = [](double r, double g, double b) {
    auto c = [](double v) { return static_cast<ULONG>(std::clamp(std::lround(v / 256.0), 0L, 255L)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
  };
  // The box of every piece of the mesh: the extent of the drawing.
  RECTL extent{0, 0, 0, 0};
  auto cover = [&](const RECTL& box) {
    extent = Empty(extent) ? box
                           : RECTL{std::min(extent.left, box.left), std::min(extent.top, box.top),
                                   std::max(extent.right, box.right), std::max(extent.bottom, box.bottom)};
  };
  if (mode == GRADIENT_FILL_TRIANGLE) {
    auto* tris = static_cast<GRADIENT_TRIANGLE*>(mesh);
    for (ULONG i = 0; i < mesh_count; ++i)
      if (tris[i].Vertex1 >= vertex_count || tris[i].Vertex2 >= vertex_count || tris[i].Vertex3 >= vertex_count)
        return Fail();
    auto box_of = [&](ULONG i) {
      const TRIVERTEX &a = vertices[tris[i].Vertex1], &b = vertices[tris[i].Vertex2], &c = vertices[tris[i].Vertex3];
      return RECTL{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                   std::max({a.y, b.y, c.y})};
    };
    return Guard([&] {
      for (ULONG i = 0; i < mesh_count; ++i) cover(box_of(i));
      return Simulate(*dst, clip, extent, false, [&](Canvas& canvas) {
        for (ULONG i = 0; i < mesh_count; ++i) {
          const TRIVERTEX &a = vertices[tris[i].Vertex1], &b = vertices[tris[i].Vertex2], &c = vertices[tris[i].Vertex3];
          double det = static_cast<double>(b.y - c.y) * (a.x - c.x) + static_cast<double>(c.x - b.x) * (a.y - c.y);
          if (det == 0) continue;
          ForEachPixel(canvas, clip, box_of(i), [&](LONG x, LONG y) {
            double px = x + 0.5, py = y + 0.5;
            double wa = ((b.y - c.y) * (px - c.x) + (c.x - b.x) * (py - c.y)) / det;
            double wb = ((c.y - a.y) * (px - c.x) + (a.x - c.x) * (py - c.y)) / det;
            double wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) return;
            ULONG color = rgb(wa * a.Red + wb * b.Red + wc * c.Red, wa * a.Green + wb * b.Green + wc * c.Green,
                              wa * a.Blue + wb * b.Blue + wc * c.Blue);
            canvas.Write(x, y, RgbToPixel(*dst, color));
          });
        }
      });
    });
  }
  auto* rects = static_cast<GRADIENT_RECT*>(mesh);
  for (ULONG i = 0; i < mesh_count; ++i)
    if (rects[i].UpperLeft >= vertex_count || rects[i].LowerRight >= vertex_count) return Fail();
  auto box_of = [&](ULONG i) {
    const TRIVERTEX &a = vertices[rects[i].UpperLeft], &b = vertices[rects[i].LowerRight];
    return Ordered(RECTL{a.x, a.y, b.x, b.y});
  };
  return Guard([&] {
    for (ULONG i = 0; i < mesh_count; ++i) cover(box_of(i));
    return Simulate(*dst, clip, extent, false, [&](Canvas& canvas) {
      for (ULONG i = 0; i < mesh_count; ++i) {
        const TRIVERTEX &a = vertices[rects[i].UpperLeft], &b = vertices[rects[i].LowerRight];
        RECTL box = box_of(i);
        bool horizontal = mode == GRADIENT_FILL_RECT_H;
        LONG span = horizontal ? box.right - box.left : box.bottom - box.top;
        if (span <= 0) continue;
        // From the first vertex's colour at its edge toward the second's.
        const TRIVERTEX& from = (horizontal ? a.x <= b.x : a.y <= b.y) ? a : b;
        const TRIVERTEX& to = &from == &a ? b : a;
        ForEachPixel(canvas, clip, box, [&](LONG x, LONG y) {
          double t = static_cast<double>(horizontal ? x - box.left : y - box.top) / span;
          ULONG color = rgb(from.Red + t * (to.Red - from.Red), from.Green + t * (to.Green - from.Green),
                            from.Blue + t * (to.Blue - from.Blue));
          canvas.Write(x, y, RgbToPixel(*dst, color));
        });
      }
    });
  });
}

namespace {

// Pixels of a one-pixel line from (x1, y1) toward (x2, y2), the last one
// left out.
template <typename F>
void Bresenham(LONG x1, LONG y1, LONG x2, LONG y2, F&& plot) {
  LONG dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  LONG sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  LONG err = dx + dy;
  while (x1 != x2 || y1 != y2) {
    plot(x1, y1);
    LONG e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

void PlotMix(Surface& s, CLIPOBJ* clip, const PatternFn& brush, BYTE rop3, LONG x, LONG y) {
  if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) return;
  if (ClipRects(clip, RECTL{x, y, x + 1, y + 1}).empty()) return;
  WritePixel(s, x, y, Rop3(rop3, brush(x, y), 0, ReadPixel(s, x, y)) & PixelMask(s));
}

}  // namespace

BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* /*bounds*/,
               MIX mix) {
  Observe("EngLineTo");
  Surface* s = SurfaceFrom(pso);
  ULONG rop2 = mix & 0xFF;
  if (!s || !brush || rop2 < 1 || rop2 > 16) return Fail();
  bool ok = true;
  PatternFn pat = BrushSource(brush, *s, nullptr, &ok);
  if (!ok) return Fail();
  return Guard([&] {
    BYTE rop3 = Rop2ToRop3(rop2);
    Bresenham(x1, y1, x2, y2, [&](LONG x, LONG y) { PlotMix(*s, clip, pat, rop3, x, y); });
    return TRUE;
  });
}

BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix,
                 FLONG options) {
  Observe("EngFillPath");
  Surface* s = SurfaceFrom(pso);
  PathImpl* path = PathFrom(ppo);
  ULONG rop2 = mix & 0xFF;
  if (!s || !path || !brush || rop2 < 1 || rop2 > 16 || (options & ~(FP_ALTERNATEMODE | FP_WINDINGMODE))) return Fail();
  bool ok = true;
  PatternFn pat = BrushSource(brush, *s, brush_origin, &ok);
  if (!ok) return Fail();
  return Guard([&] {
    auto spans = ScanPolygons(Flatten(*path), (options & FP_WINDINGMODE) != 0, RECTL{0, 0, s->width(), s->height()});
    FillSpans(*s, spans, clip, pat, Rop2ToRop3(rop2));
    return TRUE;
  });
}

namespace {
// A polygon turned counter-clockwise (in device space), so that the winding
// fill of pieces of one wide line adds them up.
void Orient(Polygon& p) {
  double area = 0;
  for (size_t i = 0; i < p.x.size(); ++i) {
    size_t j = (i + 1) % p.x.size();
    area += p.x[i] * p.y[j] - p.x[j] * p.y[i];
  }
  if (area < 0) {
    std::reverse(p.x.begin(), p.x.end());
    std::reverse(p.y.begin(), p.y.end());
  }
}

Polygon Disc(double cx, double cy, double r) {
  Polygon p;
  int n = std::clamp(static_cast<int>(r * 4), 8, 64);
  for (int i = 0; i < n; ++i) {
    double t = 2 * M_PI * i / n;
    p.x.push_back(cx + r * std::cos(t));
    p.y.push_back(cy + r * std::sin(t));
  }
  return p;
}
}  // namespace

BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush, POINTL* brush_origin,
                   LINEATTRS* attrs, MIX mix) {
  Observe("EngStrokePath");
  Surface* s = SurfaceFrom(pso);
  PathImpl* path = PathFrom(ppo);
  ULONG rop2 = mix & 0xFF;
  if (!s || !path || !brush || !attrs || rop2 < 1 || rop2 > 16) return Fail();
  bool geometric = (attrs->fl & LA_GEOMETRIC) != 0;
  if (geometric && !XformFrom(xform)) return Fail();
  bool ok = true;
  PatternFn pat = BrushSource(brush, *s, brush_origin, &ok);
  if (!ok) return Fail();
  return Guard([&] {
    BYTE rop3 = Rop2ToRop3(rop2);
    auto figures = Flatten(*path);
    if (!geometric) {
      // Cosmetic lines are one pixel wide; styles are drawn solid.
      for (const Polygon& f : figures) {
        size_t n = f.x.size();
        size_t segments = f.closed ? n : n - 1;
        for (size_t i = 0; i < segments && n > 1; ++i) {
          size_t j = (i + 1) % n;
          Bresenham(std::lround(f.x[i]), std::lround(f.y[i]), std::lround(f.x[j]), std::lround(f.y[j]),
                    [&](LONG x, LONG y) { PlotMix(*s, clip, pat, rop3, x, y); });
        }
      }
      return TRUE;
    }
    // A geometric line: its width goes through the world-to-device transform.
    POINTL v{1000, 0}, out{};
    XFORMOBJ_bApplyXform(xform, XF_LTOL, 1, &v, &out);
    XFORML m{};
    XFORMOBJ_iGetXform(xform, &m);
    double scale = std::hypot(out.x - m.eDx, out.y - m.eDy) / 1000.0;
    double half = std::max(0.5, attrs->elWidth.e * scale / 2);
    std::vector<Polygon> pieces;
    for (const Polygon& f : figures) {
      size_t n = f.x.size();
      size_t segments = f.closed ? n : n - 1;
      for (size_t i = 0; i < segments && n > 1; ++i) {
        size_t j = (i + 1) % n;
        double dx = f.x[j] - f.x[i], dy = f.y[j] - f.y[i], len = std::hypot(dx, dy);
        if (len == 0) continue;
        double nx = -dy / len * half, ny = dx / len * half;
        double ex = 0, ey = 0;
        if (!f.closed && attrs->iEndCap == ENDCAP_SQUARE) ex = dx / len * half, ey = dy / len * half;
        double bx = (i == 0 && !f.closed) ? ex : 0, by = (i == 0 && !f.closed) ? ey : 0;
        double fx = (i + 1 == segments && !f.closed) ? ex : 0, fy = (i + 1 == segments && !f.closed) ? ey : 0;
        Polygon q;
        q.x = {f.x[i] + nx - bx, f.x[j] + nx + fx, f.x[j] - nx + fx, f.x[i] - nx - bx};
        q.y = {f.y[i] + ny - by, f.y[j] + ny + fy, f.y[j] - ny + fy, f.y[i] - ny - by};
        Orient(q);
        pieces.push_back(std::move(q));
      }
      // Joins (and round caps) as discs; bevel and miter joins are drawn
      // round as well.
      for (size_t i = 0; i < n && n > 1; ++i) {
        bool end = !f.closed && (i == 0 || i + 1 == n);
        if (end && attrs->iEndCap != ENDCAP_ROUND) continue;
        Polygon d = Disc(f.x[i], f.y[i], half);
        Orient(d);
        pieces.push_back(std::move(d));
      }
    }
    FillSpans(*s, ScanPolygons(pieces, true, RECTL{0, 0, s->width(), s->height()}), clip, pat, rop3);
    return TRUE;
  });
}
