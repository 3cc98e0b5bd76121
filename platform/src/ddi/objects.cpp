// The engine's objects: memory, surfaces, palettes, clip regions, paths,
// brushes, colour translations and transforms, with their service calls.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include "ddi_internal.h"
#include "pal/errors.h"

namespace pal::ddi::internal {

// Turns the handles and object pointers that a driver passes in back into engine objects, through
// one registry of live addresses per kind. Creators add an object, destructors and delete calls
// remove it, and the lookup helpers cast a pointer only while it is registered. Pixel access,
// palette matching and brush sources build on those lookups, and paths are flattened to polygons,
// scanned to spans and rebuilt as clip rectangles. Some services also accept clip, brush and
// translation objects made by the caller and then read just their public fields. Enumerations keep
// a cursor in the object, so a start call resets what the following calls read.
Registry& Live(Kind kind) {
  static Registry registries[static_cast<int>(Kind::Count)];
  return registries[static_cast<int>(kind)];
}

void SetInvalidParameter() { SetLastError(ERROR_INVALID_PARAMETER); }

BOOL Fail() { return Invalid<BOOL>(FALSE); }

// Disjoint inputs give an inverted rectangle, not a zero one: {0,0,4,4} with {6,0,9,4} yields
// {6,0,4,4}. Test the result with Empty before using it.
RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}
// Rectangles are half-open, so right and bottom lie outside and equal edges already mean empty.
// Inverted results from Intersect count as empty too.
bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// ---- surfaces ----

int Surface::bits_per_pixel() const {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    // Zero doubles as the mark of an unsupported format, and NewSurface refuses to build a surface
    // on it.
    default: return 0;
  }
}

// The cast relies on so being the first member of Surface: NewSurface registers the Surface
// address, while EngLockSurface hands out the address of so, and both must be the same number.
Surface* SurfaceFrom(SURFOBJ* pso) {
  return Live(Kind::Surface).Has(pso) ? reinterpret_cast<Surface*>(pso) : nullptr;
}
Surface* SurfaceFrom(HSURF h) { return SurfaceFrom(reinterpret_cast<SURFOBJ*>(h)); }

Palette* PaletteFrom(HPALETTE h) { return Live(Kind::Palette).Has(h) ? reinterpret_cast<Palette*>(h) : nullptr; }

ULONG ReadPixel(const Surface& s, LONG x, LONG y) {
  // An unmade surface has no bits behind scan0 yet, so each of its pixels reads as the one pending
  // value.
  if (s.unmade) return s.pending;
  // delta is negative for a bottom-up bitmap, where scan0 is the last row in memory. Widening y
  // first keeps the product signed and pointer-sized.
  const BYTE* row = s.scan0 + static_cast<ptrdiff_t>(y) * s.delta;
  switch (s.format) {
    // The leftmost pixel sits in the highest bit. For x = 10 this takes byte 1 and shifts right by
    // 5.
    case BMF_1BPP: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // Two pixels share a byte, and the even x is the high nibble.
    case BMF_4BPP: return (x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
    case BMF_8BPP: return row[x];
    case BMF_24BPP: {
      const BYTE* p = row + x * 3;
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    case BMF_32BPP: {
      ULONG v;
      // Copying the bytes avoids a misaligned read, since caller-owned bits may start at any
      // address.
      std::memcpy(&v, row + x * 4, 4);
      return v;
    }
    default: return 0;
  }
}

void WritePixel(Surface& s, LONG x, LONG y, ULONG value) {
  // The first write gives the surface real pixels. It must come before row is computed, because a
  // device surface has no scan0 until then.
  if (s.unmade) MakePixels(s);
  BYTE* row = s.scan0 + static_cast<ptrdiff_t>(y) * s.delta;
  switch (s.format) {
    case BMF_1BPP: {
      // Builds the mask for the same bit order that ReadPixel uses, so that x = 0 maps to 0x80.
      // The neighbouring seven pixels in the byte are kept.
      BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      row[x >> 3] = (value & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case BMF_4BPP:
      if (x & 1)
        row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0xF0) | (value & 0xF));
      else
        row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0x0F) | ((value & 0xF) << 4));
      break;
    case BMF_8BPP: row[x] = static_cast<BYTE>(value); break;
    case BMF_24BPP: {
      BYTE* p = row + x * 3;
      p[0] = static_cast<BYTE>(value);
      p[1] = static_cast<BYTE>(value >> 8);
      p[2] = static_cast<BYTE>(value >> 16);
      break;
    }
    case BMF_32BPP: std::memcpy(row + x * 4, &value, 4); break;
    default: break;
  }
}

ULONG PixelMask(const Surface& s) {
  int bpp = s.bits_per_pixel();
  // Shifting a 32-bit value by 32 is undefined, hence the separate case. Otherwise 4 bpp gives 15
  // and 24 bpp gives 0xFFFFFF.
  return bpp >= 32 ? 0xFFFFFFFF : ((1u << bpp) - 1);
}

ULONG PixelToRgb(const Surface& s, ULONG value) {
  if (s.format == BMF_24BPP || s.format == BMF_32BPP) return value & 0xFFFFFF;
  // The palette handle is looked up on each call, so a surface whose palette was deleted falls
  // through to the grey ramp, as does an index past the end of the palette.
  if (Palette* p = PaletteFrom(s.palette); p && value < p->colors.size()) return p->colors[value] & 0xFFFFFF;
  // Without a palette an indexed surface reads as a grey ramp (black and
  // white at 1 bpp).
  ULONG max = PixelMask(s);
  // Scales the index to 0..255: at 4 bpp the value 5 becomes 5 * 255 / 15 = 85, which is then
  // repeated in all three channels. The test on max guards the division for a format without bits.
  ULONG g = max ? (value & max) * 255 / max : 0;
  return g | (g << 8) | (g << 16);
}

namespace {
// Squared distance over the three low bytes; the top byte is ignored. The largest result is 3 *
// 255 * 255 = 195075, so the sum can't overflow.
ULONG Distance(ULONG a, ULONG b) {
  auto d = [](int x, int y) { return static_cast<ULONG>((x - y) * (x - y)); };
  return d(a & 0xFF, b & 0xFF) + d((a >> 8) & 0xFF, (b >> 8) & 0xFF) + d((a >> 16) & 0xFF, (b >> 16) & 0xFF);
}
// The strict comparison lets the lowest index win a tie, which keeps the choice stable when a
// palette holds duplicates. An empty list returns 0, so callers that need a real match must check
// for that first.
ULONG Nearest(const std::vector<ULONG>& colors, ULONG rgb) {
  ULONG best = 0, best_d = 0xFFFFFFFF;
  for (ULONG i = 0; i < colors.size(); ++i) {
    ULONG d = Distance(colors[i], rgb);
    if (d < best_d) best = i, best_d = d;
  }
  return best;
}
}  // namespace

// Inverse of PixelToRgb: direct formats keep the colour, a palette gives its closest entry, and an
// indexed surface without palette colours gets a grey level.
ULONG RgbToPixel(const Surface& s, ULONG rgb) {
  rgb &= 0xFFFFFF;
  if (s.format == BMF_24BPP || s.format == BMF_32BPP) return rgb;
  if (Palette* p = PaletteFrom(s.palette); p && !p->colors.empty()) return Nearest(p->colors, rgb);
  ULONG max = PixelMask(s);
  ULONG grey = ((rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF)) / 3;
  // Adding 127 rounds to the nearest level instead of down. At 1 bpp a grey of 128 gives 255 / 255
  // = 1, while 127 gives 254 / 255 = 0.
  return (grey * max + 127) / 255;
}

namespace {
// Returns a registered surface with its shape filled in but no pixels, which the caller must
// supply or mark as unmade. Failure is a plain null; reporting the error is left to the caller.
Surface* NewSurface(SIZEL size, ULONG format, USHORT type) {
  if (size.cx <= 0 || size.cy <= 0 || size.cx > 65536 || size.cy > 65536) return nullptr;
  auto* s = new Surface;
  s->format = format;
  int bpp = s->bits_per_pixel();
  if (bpp == 0) {
    delete s;
    return nullptr;
  }
  // Rows are padded to whole 32-bit units. Ten pixels at 24 bpp are 240 bits, and (240 + 31) / 32
  // = 8 units make 32 bytes. The result is positive and is the smallest stride a caller may give.
  LONG delta = static_cast<LONG>(((static_cast<int64_t>(size.cx) * bpp + 31) / 32) * 4);
  // The size of the bits must fit SURFOBJ.cjBits.
  if (static_cast<uint64_t>(delta) * static_cast<uint64_t>(size.cy) > 0xFFFFFFFFull) {
    // Nothing is registered yet at this point, so deleting the object is enough. The side limits
    // alone don't rule this case out: 65536 by 65536 at 32 bpp would need 2^34 bytes.
    delete s;
    return nullptr;
  }
  s->delta = delta;
  s->so.sizlBitmap = size;
  s->so.iBitmapFormat = format;
  s->so.iType = type;
  s->so.hsurf = reinterpret_cast<HSURF>(s);
  s->so.iUniq = 1;
  Live(Kind::Surface).Add(s);
  return s;
}
}  // namespace

}  // namespace pal::ddi::internal

using namespace pal::ddi::internal;

PVOID EngAllocMem(ULONG flags, ULONG size, ULONG /*tag*/) {
  // A zero size is refused as a bad parameter, so a null result from it is told apart from
  // exhausted memory by the last error.
  if (size == 0) return Invalid<PVOID>(nullptr);
  // Without FL_ZERO_MEMORY the block's contents are indeterminate. Both allocators pair with the
  // std::free in EngFreeMem.
  void* p = (flags & FL_ZERO_MEMORY) ? std::calloc(1, size) : std::malloc(size);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

void EngFreeMem(PVOID mem) { std::free(mem); }

namespace {
// Given bits are used in place and must outlive the surface. With null bits the surface owns a
// zero-filled store, and both width and flags are ignored.
HBITMAP CreateBitmap(SIZEL size, LONG width, ULONG format, FLONG flags, PVOID bits) {
  Surface* s = NewSurface(size, format, STYPE_BITMAP);
  if (!s) return Invalid<HBITMAP>(nullptr);
  if (bits) {
    // Caller-owned bits: `width` is the stride; a bottom-up bitmap starts at
    // its last row.
    LONG stride = width ? std::abs(width) : s->delta;
    // A stride shorter than one padded row would make neighbouring rows overlap. The surface is
    // already registered here, so it must leave the registry before it is deleted.
    if (stride < s->delta) {
      Live(Kind::Surface).Remove(s);
      delete s;
      return Invalid<HBITMAP>(nullptr);
    }
    s->so.pvBits = bits;
    s->so.cjBits = static_cast<ULONG>(stride) * static_cast<ULONG>(size.cy);
    bool topdown = (flags & BMF_TOPDOWN) != 0;
    // For a bottom-up bitmap row 0 is the last one in memory. With a stride of 8 and 3 rows, scan0
    // is bits + 16 and delta is -8, so row 2 lands back on bits.
    s->scan0 = topdown ? static_cast<BYTE*>(bits) : static_cast<BYTE*>(bits) + static_cast<ptrdiff_t>(stride) * (size.cy - 1);
    s->delta = topdown ? stride : -stride;
  } else {
    try {
      // The product is widened to size_t before it is taken; NewSurface has already limited it to
      // what cjBits can hold. The store must not be resized later, because pvBits and scan0 point
      // into it.
      s->store.assign(static_cast<size_t>(s->delta) * static_cast<size_t>(size.cy), 0);
    } catch (...) {
      // A failed allocation must not leave a registered surface without pixels. After the cleanup
      // the exception goes on to OutOfMemoryGuard, which turns it into an error code.
      Live(Kind::Surface).Remove(s);
      delete s;
      throw;
    }
    s->so.pvBits = s->store.data();
    s->so.cjBits = static_cast<ULONG>(s->store.size());
    s->scan0 = s->store.data();
  }
  // The public fields are copied only after both branches have settled scan0 and delta, so that
  // drivers and ReadPixel see the same layout.
  s->so.pvScan0 = s->scan0;
  s->so.lDelta = s->delta;
  // Taken from the sign of delta rather than from flags, because an engine-owned store is top-down
  // even when the caller didn't ask for it.
  s->so.fjBitmap = static_cast<USHORT>(s->delta > 0 ? BMF_TOPDOWN : 0);
  return reinterpret_cast<HBITMAP>(s);
}

// Runs a surface maker; a surface whose bits cannot be had fails with
// ERROR_NOT_ENOUGH_MEMORY.
template <typename F>
auto OutOfMemoryGuard(F&& make) -> decltype(make()) {
  // Only bad_alloc is caught; other exceptions pass through. A null that make returns for bad
  // parameters also passes, with the error it has already set.
  try {
    return make();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}
}  // namespace

HBITMAP EngCreateBitmap(SIZEL size, LONG width, ULONG format, FLONG flags, PVOID bits) {
  return OutOfMemoryGuard([&] { return CreateBitmap(size, width, format, flags, bits); });
}

HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL size, ULONG format) {
  Surface* s = NewSurface(size, format, STYPE_DEVICE);
  if (!s) return Invalid<HSURF>(nullptr);
  // A device surface shows no bits to the driver; the engine draws what the
  // driver leaves to it into its own copy, white paper until then.
  s->unmade = true;
  // All bits set for the format, such as 1 at 1 bpp or 0xFF at 8 bpp. ReadPixel returns this until
  // the first write.
  s->pending = PixelMask(*s);
  s->so.dhsurf = dhsurf;
  return s->so.hsurf;
}

// Both values are just recorded, and a later call replaces them. DeviceFrom is where a device
// handle is matched against the live devices.
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG hooks) {
  Surface* s = SurfaceFrom(hsurf);
  if (!s) return Fail();
  s->so.hdev = hdev;
  s->hooks = hooks;
  return TRUE;
}

namespace pal::ddi::internal {
Device* DeviceFrom(HDEV hdev) { return Live(Kind::Device).Has(hdev) ? reinterpret_cast<Device*>(hdev) : nullptr; }

namespace {
// The address of impl_ is the HDEV and the registry key, so the object must stay where it was
// built. Destroying the holder ends the handle, after which DeviceFrom returns null for it.
class DeviceHolder final : public pal::ddi::Device {
 public:
  DeviceHolder() { Live(Kind::Device).Add(&impl_); }
  ~DeviceHolder() override { Live(Kind::Device).Remove(&impl_); }
  HDEV hdev() override { return reinterpret_cast<HDEV>(&impl_); }
  internal::Device impl_;
};
}  // namespace
}  // namespace pal::ddi::internal

std::unique_ptr<pal::ddi::Device> pal::ddi::CreateDevice(const DRVFN* functions, ULONG count) {
  // A null table is accepted when count is 0 and gives a device with no driver entries.
  if (count && !functions) return Invalid<std::unique_ptr<Device>>(nullptr);
  auto d = std::make_unique<internal::DeviceHolder>();
  // The table's entries are untyped; each is cast back by its index.
  auto entry = [](PFN f) { return reinterpret_cast<void (*)()>(f); };
  // Entries with other indexes are skipped, and when an index appears twice the later entry wins.
  for (ULONG i = 0; i < count; ++i) {
    if (functions[i].iFunc == INDEX_DrvBitBlt)
      d->impl_.bit_blt = reinterpret_cast<decltype(&EngBitBlt)>(entry(functions[i].pfn));
    if (functions[i].iFunc == INDEX_DrvCopyBits)
      d->impl_.copy_bits = reinterpret_cast<decltype(&EngCopyBits)>(entry(functions[i].pfn));
  }
  return d;
}

// The returned pointer refers to the surface itself, with no lock count behind it. It stays usable
// until EngDeleteSurface, and EngUnlockSurface has nothing to undo.
SURFOBJ* EngLockSurface(HSURF hsurf) {
  Surface* s = SurfaceFrom(hsurf);
  return s ? &s->so : Invalid<SURFOBJ*>(nullptr);
}

void EngUnlockSurface(SURFOBJ*) {}

BOOL EngDeleteSurface(HSURF hsurf) {
  Surface* s = SurfaceFrom(hsurf);
  if (!s) return Fail();
  Live(Kind::Surface).Remove(s);
  delete s;
  return TRUE;
}

// Only PAL_INDEXED keeps colours. The other modes leave the list empty, so an indexed surface that
// carries such a palette is read and written as grey. The three masks are tested for zero under
// PAL_BITFIELDS and are not stored.
HPALETTE EngCreatePalette(ULONG mode, ULONG count, ULONG* colors, FLONG red, FLONG green, FLONG blue) {
  auto* p = new Palette;
  p->mode = mode;
  switch (mode) {
    case PAL_INDEXED:
      if (!colors || count == 0 || count > 65536) {
        delete p;
        return Invalid<HPALETTE>(nullptr);
      }
      // The top byte is dropped so that stored entries are plain 24-bit colours, comparable with
      // what PixelToRgb returns.
      for (ULONG i = 0; i < count; ++i) p->colors.push_back(colors[i] & 0xFFFFFF);
      break;
    case PAL_RGB:
    case PAL_BGR:
      break;
    case PAL_BITFIELDS:
      if (red == 0 || green == 0 || blue == 0) {
        delete p;
        return Invalid<HPALETTE>(nullptr);
      }
      break;
    default:
      delete p;
      return Invalid<HPALETTE>(nullptr);
  }
  Live(Kind::Palette).Add(p);
  return reinterpret_cast<HPALETTE>(p);
}

// Surfaces that still name this palette are not touched. Their next lookup finds nothing and uses
// the grey ramp, while translations made from it keep working on their own copy.
BOOL EngDeletePalette(HPALETTE palette) {
  Palette* p = PaletteFrom(palette);
  if (!p) return Fail();
  Live(Kind::Palette).Remove(p);
  delete p;
  return TRUE;
}

// ---- clip regions ----

namespace pal::ddi::internal {

ClipImpl* ClipFrom(CLIPOBJ* pco) { return Live(Kind::Clip).Has(pco) ? reinterpret_cast<ClipImpl*>(pco) : nullptr; }

// Returns the parts of area that may be drawn, with empty pieces left out. No clip object, or a
// trivial one, passes the whole area; an empty result means there is nothing to draw.
std::vector<RECTL> ClipRects(CLIPOBJ* pco, const RECTL& area) {
  std::vector<RECTL> out;
  if (Empty(area)) return out;
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    out.push_back(area);
    return out;
  }
  ClipImpl* c = ClipFrom(pco);
  if (pco->iDComplexity == DC_COMPLEX && c) {
    for (const RECTL& r : c->rects) {
      RECTL i = Intersect(r, area);
      if (!Empty(i)) out.push_back(i);
    }
    return out;
  }
  // Reached for a single rectangle, and also for a complex object that is not one of the engine's
  // own, where the bounds are all that is known.
  RECTL i = Intersect(pco->rclBounds, area);
  if (!Empty(i)) out.push_back(i);
  return out;
}

namespace {
// Bands of disjoint rectangles covering a union of rectangles.
std::vector<RECTL> Normalize(const std::vector<RECTL>& in) {
  // Cuts the plane at each top and bottom edge, then merges the spans in each band. {0,0,4,4} and
  // {2,2,6,6} cut at 0, 2, 4 and 6, giving x ranges 0..4, 0..6 and 2..6 in three bands. The output
  // is ordered by row, then by left edge.
  std::vector<LONG> ys;
  for (const RECTL& r : in)
    if (!Empty(r)) ys.push_back(r.top), ys.push_back(r.bottom);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECTL> out;
  std::vector<std::pair<LONG, LONG>> prev_spans;
  size_t prev_start = 0;
  // No edge lies strictly between two neighbouring cuts, so a rectangle covers a band completely
  // or not at all.
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG top = ys[i], bottom = ys[i + 1];
    std::vector<std::pair<LONG, LONG>> spans;
    for (const RECTL& r : in)
      if (!Empty(r) && r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<LONG, LONG>> merged;
    for (auto& s : spans) {
      // Spans that merely touch are joined too, so 0..4 and 4..6 become 0..6. This relies on the
      // sort just before.
      if (!merged.empty() && s.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
    // A band with the same spans as the one above it extends it.
    if (!merged.empty() && merged == prev_spans && !out.empty() && out.back().bottom == top) {
      // The band above may hold several rectangles, and all of them from prev_start on must grow
      // together. Skipping the rest of the loop keeps prev_start and prev_spans valid for a third
      // equal band.
      for (size_t k = prev_start; k < out.size(); ++k) out[k].bottom = bottom;
      continue;
    }
    prev_start = out.size();
    for (auto& s : merged) out.push_back(RECTL{s.first, top, s.second, bottom});
    prev_spans = merged;
  }
  return out;
}

class ClipHolder final : public pal::ddi::Clip {
 public:
  explicit ClipHolder(std::vector<RECTL> rects) {
    impl_.rects = Normalize(rects);
    CLIPOBJ& o = impl_.obj;
    o.iUniq = 1;
    o.iMode = TC_RECTANGLES;
    if (impl_.rects.empty()) {
      o.rclBounds = RECTL{0, 0, 0, 0};
      // An empty region is a rectangle with empty bounds, not DC_TRIVIAL: ClipRects then yields
      // nothing, whereas a trivial clip would let the whole area through.
      o.iDComplexity = DC_RECT;
      o.iFComplexity = FC_RECT;
    } else {
      RECTL b = impl_.rects[0];
      for (const RECTL& r : impl_.rects)
        b = RECTL{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                  std::max(b.bottom, r.bottom)};
      o.rclBounds = b;
      o.iDComplexity = impl_.rects.size() == 1 ? DC_RECT : DC_COMPLEX;
      // FC_RECT4 stands for two to four rectangles here, while iDComplexity is already DC_COMPLEX
      // from two on.
      o.iFComplexity = impl_.rects.size() == 1 ? FC_RECT : impl_.rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
    }
    Live(Kind::Clip).Add(&impl_);
  }
  ~ClipHolder() override { Live(Kind::Clip).Remove(&impl_); }
  CLIPOBJ* obj() override { return &impl_.obj; }

 private:
  ClipImpl impl_;
};
// The registry is filled with the address of the ClipImpl but asked about the address of its obj.
// ClipFrom works only while the two are equal.
static_assert(offsetof(ClipImpl, obj) == 0);
}  // namespace
}  // namespace pal::ddi::internal

std::unique_ptr<pal::ddi::Clip> pal::ddi::CreateClip(const std::vector<RECTL>& rects) {
  return std::make_unique<internal::ClipHolder>(rects);
}

std::unique_ptr<pal::ddi::Clip> pal::ddi::CreateClipFromPath(PATHOBJ* path, FLONG fill_mode) {
  PathImpl* p = PathFrom(path);
  if (!p) return Invalid<std::unique_ptr<Clip>>(nullptr);
  // Plus and minus 2^27 is the whole pixel range of a 28.4 coordinate in 32 bits (2^31 / 16), so
  // this limit doesn't cut off a path.
  RECTL limit{-0x8000000, -0x8000000, 0x8000000, 0x8000000};
  auto spans = ScanPolygons(Flatten(*p), fill_mode == FP_WINDINGMODE, limit);
  std::vector<RECTL> rects;
  // Each span becomes a rectangle one row high. Normalize in the holder joins equal rows again, so
  // a 10 by 10 square ends as one rectangle rather than ten.
  for (const Span& s : spans) rects.push_back(RECTL{s.x0, s.y, s.x1, s.y + 1});
  return std::make_unique<internal::ClipHolder>(rects);
}

// Prepares a sorted copy of the rectangles for CLIPOBJ_bEnum and returns their number. The value
// 0xFFFFFFFF means either an error or more rectangles than limit; in the second case the
// enumeration is still ready to run.
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL /*all*/, ULONG type, ULONG direction, ULONG limit) {
  if (!pco || type != CT_RECTANGLES || direction > CD_ANY) return Invalid<ULONG>(0xFFFFFFFF);
  ClipImpl* c = ClipFrom(pco);
  if (!c) {
    // A caller-made object: its bounds are its one rectangle.
    return pco->iDComplexity == DC_COMPLEX ? Invalid<ULONG>(0xFFFFFFFF) : 1;
  }
  // Sorting a copy leaves rects in band order for ClipRects. It also drops the progress of an
  // enumeration already under way on this object.
  c->order = c->rects;
  auto by_rows = [&](bool down, bool right) {
    std::stable_sort(c->order.begin(), c->order.end(), [&](const RECTL& a, const RECTL& b) {
      // Rows decide first and the horizontal direction only orders rectangles that share a top
      // edge.
      if (a.top != b.top) return down ? a.top < b.top : a.top > b.top;
      return right ? a.left < b.left : a.left > b.left;
    });
  };
  switch (direction) {
    case CD_LEFTDOWN: by_rows(true, false); break;
    case CD_RIGHTUP: by_rows(false, true); break;
    case CD_LEFTUP: by_rows(false, false); break;
    default: by_rows(true, true); break;
  }
  c->cursor = 0;
  ULONG n = static_cast<ULONG>(c->order.size());
  return (limit != 0 && n > limit) ? 0xFFFFFFFF : n;
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG size, ULONG* rects) {
  if (!pco || !rects || size < sizeof(ENUMRECTS)) return Fail();
  auto* er = reinterpret_cast<ENUMRECTS*>(rects);
  // Space after the count field, in whole rectangles. With a 4-byte count and 16-byte rectangles,
  // a size of 84 gives (84 - 4) / 16 = 5. The size check above ensures at least one.
  ULONG room = static_cast<ULONG>((size - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL));
  ClipImpl* c = ClipFrom(pco);
  // A caller-made object has no cursor, so each call gives the same single answer and reports that
  // nothing is left. A trivial one has no rectangle to list.
  if (!c) {
    er->c = pco->iDComplexity == DC_TRIVIAL ? 0 : 1;
    if (er->c) er->arcl[0] = pco->rclBounds;
    return FALSE;
  }
  // Lets an enumeration run without a start call, in stored order. The cursor test keeps a
  // finished enumeration from beginning again.
  if (c->order.empty() && c->cursor == 0) c->order = c->rects;
  ULONG n = 0;
  while (n < room && c->cursor < c->order.size()) er->arcl[n++] = c->order[c->cursor++];
  er->c = n;
  // TRUE means more rectangles remain. The batch that takes the last one returns FALSE with valid
  // entries in it, so a caller must use er->c before it acts on the result.
  return c->cursor < c->order.size();
}

// The caller owns the returned path and releases it with EngDeletePath. An empty clip gives a path
// without figures.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (!pco) return Invalid<PATHOBJ*>(nullptr);
  std::vector<RECTL> rects;
  if (ClipImpl* c = ClipFrom(pco); c && pco->iDComplexity == DC_COMPLEX)
    rects = c->rects;
  else
    rects.push_back(pco->rclBounds);
  PATHOBJ* path = EngCreatePath();
  for (const RECTL& r : rects) {
    if (Empty(r)) continue;
    // Path coordinates are 28.4 fixed point, so pixel 3 becomes 48. Three lines follow the start
    // point, and closing the figure supplies the fourth side.
    POINTFIX start{r.left * 16, r.top * 16};
    POINTFIX rest[3] = {{r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16}, {r.left * 16, r.bottom * 16}};
    PATHOBJ_bMoveTo(path, start);
    PATHOBJ_bPolyLineTo(path, rest, 3);
    PATHOBJ_bCloseFigure(path);
  }
  return path;
}

// ---- paths ----

namespace pal::ddi::internal {

PathImpl* PathFrom(PATHOBJ* ppo) { return Live(Kind::Path).Has(ppo) ? reinterpret_cast<PathImpl*>(ppo) : nullptr; }

// Registers the path but keeps no owner for it; it lives until EngDeletePath.
PathImpl* NewPath() {
  auto* p = new PathImpl;
  Live(Kind::Path).Add(p);
  return p;
}

namespace {
// Rebuilds cCurves and fl from all the figures, so it must run after each change to the points. A
// straight line counts as one curve, and the closing edge of a figure isn't counted.
void Recount(PathImpl& p) {
  bool beziers = false;
  for (const PathFigure& f : p.figures)
    for (BYTE b : f.bezier) beziers |= b != 0;
  // Count Béziers by their triples: each bezier point run of 3n points is n curves.
  ULONG curves = 0;
  for (const PathFigure& f : p.figures) {
    size_t run = 0;
    // bezier[i - 1] describes points[i], since the start point has no flag. The loop runs one step
    // past the end to flush the last run. A start, six Bézier points and two lines count 6 / 3 =
    // 2, then 1 and 1, which makes 4.
    for (size_t i = 1; i <= f.points.size(); ++i) {
      bool bez = i < f.points.size() && f.bezier[i - 1];
      if (bez) {
        ++run;
        continue;
      }
      curves += static_cast<ULONG>(run / 3);
      run = 0;
      if (i < f.points.size()) ++curves;
    }
  }
  p.obj.cCurves = curves;
  p.obj.fl = beziers ? PO_BEZIERS : 0;
}

void AddPoint(std::vector<double>& xs, std::vector<double>& ys, double x, double y) {
  xs.push_back(x);
  ys.push_back(y);
}
}  // namespace

// Converts 28.4 coordinates to pixels in floating point and replaces curves by chords. Figures
// without points are dropped, so the result may have fewer entries than the path.
std::vector<Polygon> Flatten(const PathImpl& path) {
  std::vector<Polygon> out;
  for (const PathFigure& f : path.figures) {
    if (f.points.empty()) continue;
    Polygon poly;
    poly.closed = f.closed;
    auto X = [&](size_t i) { return f.points[i].x / 16.0; };
    auto Y = [&](size_t i) { return f.points[i].y / 16.0; };
    AddPoint(poly.x, poly.y, X(0), Y(0));
    size_t i = 1;
    while (i < f.points.size()) {
      if (f.bezier[i - 1] && i + 2 < f.points.size()) {
        double x0 = poly.x.back(), y0 = poly.y.back();
        double x1 = X(i), y1 = Y(i), x2 = X(i + 1), y2 = Y(i + 1), x3 = X(i + 2), y3 = Y(i + 2);
        double len = std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1) + std::hypot(x3 - x2, y3 - y2);
        // One chord for about two pixels of control polygon, whose length is never less than the
        // curve's. A length of 100 gives 50 steps; a length of 6 gives 3, raised to the minimum of
        // 4.
        int steps = std::clamp(static_cast<int>(len / 2), 4, 256);
        for (int k = 1; k <= steps; ++k) {
          double t = static_cast<double>(k) / steps, u = 1 - t;
          // Cubic Bernstein weights. At the last step u is 0 and d is 1, so the curve ends exactly
          // on its end point and the next segment starts there.
          double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          AddPoint(poly.x, poly.y, a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3);
        }
        i += 3;
      } else {
        AddPoint(poly.x, poly.y, X(i), Y(i));
        ++i;
      }
    }
    out.push_back(std::move(poly));
  }
  return out;
}

// Samples each pixel row at its centre, collects the edge crossings and turns the inside stretches
// into half-open spans. Spans come out by row and then from left to right, cut to limit.
std::vector<Span> ScanPolygons(const std::vector<Polygon>& polys, bool winding, const RECTL& limit) {
  std::vector<Span> spans;
  double ymin = 1e18, ymax = -1e18;
  for (const Polygon& p : polys)
    for (double y : p.y) ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  // The two start values stay crossed when no polygon has a point, which is the empty case.
  if (ymin > ymax) return spans;
  LONG y0 = std::max(limit.top, static_cast<LONG>(std::floor(ymin)));
  LONG y1 = std::min(limit.bottom, static_cast<LONG>(std::ceil(ymax)) + 1);
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> cross;
  for (LONG y = y0; y < y1; ++y) {
    double sy = y + 0.5;
    cross.clear();
    for (const Polygon& p : polys) {
      size_t n = p.x.size();
      if (n < 2) continue;
      // Fills close every figure.
      for (size_t i = 0; i < n; ++i) {
        // The index wraps, so the last point joins the first whether or not the figure was closed.
        size_t j = (i + 1) % n;
        double ya = p.y[i], yb = p.y[j];
        // A horizontal edge never crosses a row centre, and skipping it also keeps the division
        // below from being by zero.
        if (ya == yb) continue;
        bool up = yb < ya;
        double lo = up ? yb : ya, hi = up ? ya : yb;
        // The lower bound is included and the upper one is not, so a vertex shared by two edges on
        // a row centre isn't counted twice when the outline passes through it.
        if (sy < lo || sy >= hi) continue;
        double t = (sy - ya) / (yb - ya);
        cross.push_back({p.x[i] + t * (p.x[j] - p.x[i]), up ? -1 : 1});
      }
    }
    if (cross.empty()) continue;
    std::sort(cross.begin(), cross.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    int count = 0;
    for (size_t k = 0; k + 1 < cross.size(); ++k) {
      // count describes the stretch from crossing k to k + 1. With directions 1, 1, -1, -1 the
      // winding counts are 1, 2, 1, so all three stretches are filled; the alternate rule counts
      // 1, 2, 3 and leaves the middle one open.
      count += winding ? cross[k].dir : 1;
      bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      // Pixels whose centres lie in [xa, xb).
      LONG xa = static_cast<LONG>(std::ceil(cross[k].x - 0.5));
      LONG xb = static_cast<LONG>(std::ceil(cross[k + 1].x - 0.5));
      xa = std::max(xa, limit.left);
      xb = std::min(xb, limit.right);
      if (xa < xb) {
        // Joins a stretch that touches the previous one in the same row, so nested winding areas
        // give one span.
        if (!spans.empty() && spans.back().y == y && spans.back().x1 >= xa)
          spans.back().x1 = std::max(spans.back().x1, xb);
        else
          spans.push_back({y, xa, xb});
      }
    }
  }
  return spans;
}

}  // namespace pal::ddi::internal

PATHOBJ* EngCreatePath() { return &NewPath()->obj; }

void EngDeletePath(PATHOBJ* ppo) {
  PathImpl* p = PathFrom(ppo);
  if (!p) {
    // Null is accepted silently; only a pointer that isn't a live path sets the error.
    if (ppo) SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  Live(Kind::Path).Remove(p);
  delete p;
}

BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX point) {
  PathImpl* p = PathFrom(ppo);
  if (!p) return Fail();
  // A move right after another move replaces the start point, so unused starts don't pile up as
  // one-point figures.
  if (!p->figures.empty() && p->figures.back().points.size() == 1 && !p->figures.back().closed)
    p->figures.back().points[0] = point;
  else
    p->figures.push_back(PathFigure{{point}, {}, false});
  Recount(*p);
  return TRUE;
}

namespace {
// Returns the figure that new points go to, or null if no move has come first. The pointer is
// valid only until figures grows again.
PathFigure* OpenFigure(PathImpl& p) {
  if (p.figures.empty()) return nullptr;
  PathFigure& f = p.figures.back();
  if (f.closed) {
    // A line after a closed figure starts a new one at the closed figure's
    // start.
    p.figures.push_back(PathFigure{{f.points.front()}, {}, false});
    return &p.figures.back();
  }
  return &f;
}
}  // namespace

BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* points, ULONG count) {
  PathImpl* p = PathFrom(ppo);
  if (!p || (!points && count)) return Fail();
  PathFigure* f = OpenFigure(*p);
  if (!f) return Fail();
  for (ULONG i = 0; i < count; ++i) {
    f->points.push_back(points[i]);
    // Each added point gets one flag, which keeps bezier exactly one shorter than points. Recount,
    // Flatten and the enumeration index by that rule.
    f->bezier.push_back(0);
  }
  Recount(*p);
  return TRUE;
}

BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* points, ULONG count) {
  PathImpl* p = PathFrom(ppo);
  // Each curve takes two control points and an end point. Checking before OpenFigure means a
  // refused count leaves the path unchanged.
  if (!p || !points || count == 0 || count % 3 != 0) return Fail();
  PathFigure* f = OpenFigure(*p);
  if (!f) return Fail();
  for (ULONG i = 0; i < count; ++i) {
    f->points.push_back(points[i]);
    f->bezier.push_back(1);
  }
  Recount(*p);
  return TRUE;
}

BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  PathImpl* p = PathFrom(ppo);
  if (!p || p->figures.empty()) return Fail();
  // Only the flag changes and no point is added, so cCurves stays right without a Recount. The
  // next line or curve opens a new figure through OpenFigure.
  p->figures.back().closed = true;
  return TRUE;
}

// The bounds cover all the stored points, Bézier control points included, so they enclose the
// curves but may be larger than the drawn shape. An empty path gives four zeros.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* bounds) {
  PathImpl* p = PathFrom(ppo);
  if (!p || !bounds) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  bool any = false;
  RECTFX b{0, 0, 0, 0};
  for (const PathFigure& f : p->figures)
    for (const POINTFIX& pt : f.points) {
      if (!any) b = RECTFX{pt.x, pt.y, pt.x, pt.y}, any = true;
      b.xLeft = std::min(b.xLeft, pt.x), b.yTop = std::min(b.yTop, pt.y);
      b.xRight = std::max(b.xRight, pt.x), b.yBottom = std::max(b.yBottom, pt.y);
    }
  *bounds = b;
}

// Copies the path into records for PATHOBJ_bEnum, so points added afterwards appear only after
// another start.
void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  PathImpl* p = PathFrom(ppo);
  if (!p) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  // One record per run of lines or of Béziers; the first of a figure starts
  // with the figure's first point, the last ends (and closes) it.
  p->records.clear();
  for (const PathFigure& f : p->figures) {
    size_t first = p->records.size();
    size_t i = 1;
    bool begin = true;
    // A lone move has no run to carry its point, so it gets a record of its own.
    if (f.points.size() == 1) p->records.push_back({PD_BEGINSUBPATH, {f.points[0]}});
    while (i < f.points.size()) {
      BYTE kind = f.bezier[i - 1];
      // For start A, lines to B and C, then a curve D, E, F in a closed figure, the first record
      // is A, B, C with the begin flag. The second is D, E, F with the Bézier, end and close
      // flags.
      PathImpl::Record r{kind ? PD_BEZIERS : 0u, {}};
      if (begin) {
        r.flags |= PD_BEGINSUBPATH;
        r.points.push_back(f.points[0]);
        begin = false;
      }
      while (i < f.points.size() && f.bezier[i - 1] == kind) r.points.push_back(f.points[i++]);
      p->records.push_back(std::move(r));
    }
    // A figure with a single run has one record that carries both the begin and the end flag.
    if (p->records.size() > first) {
      p->records.back().flags |= PD_ENDSUBPATH;
      if (f.closed) p->records.back().flags |= PD_CLOSEFIGURE;
    }
  }
  p->cursor = 0;
}

BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* data) {
  PathImpl* p = PathFrom(ppo);
  if (!p || !data) return Fail();
  if (p->cursor >= p->records.size()) {
    data->flags = 0;
    data->count = 0;
    data->pptfx = nullptr;
    return FALSE;
  }
  PathImpl::Record& r = p->records[p->cursor++];
  data->flags = r.flags;
  data->count = static_cast<ULONG>(r.points.size());
  // Points into the stored record, so the data is valid until the next PATHOBJ_vEnumStart or until
  // the path is deleted. As with clip rectangles, the last record comes back with FALSE and still
  // has to be used.
  data->pptfx = r.points.data();
  return p->cursor < p->records.size();
}

// ---- brushes ----

namespace pal::ddi::internal {

BrushImpl* BrushFrom(BRUSHOBJ* pbo) { return Live(Kind::Brush).Has(pbo) ? reinterpret_cast<BrushImpl*>(pbo) : nullptr; }

namespace {
class BrushHolder final : public pal::ddi::Brush {
 public:
  BrushHolder() { Live(Kind::Brush).Add(&impl_); }
  ~BrushHolder() override {
    Live(Kind::Brush).Remove(&impl_);
    // The brush owns its pattern copy, and EngDeleteSurface also takes that copy out of the
    // surface registry.
    if (impl_.pattern) EngDeleteSurface(impl_.pattern->so.hsurf);
  }
  BRUSHOBJ* obj() override { return &impl_.obj; }
  int realize_calls() const override { return impl_.realize_calls; }
  BrushImpl impl_;
};
static_assert(offsetof(BrushImpl, obj) == 0);
}  // namespace

// Returns a function from a position to a pixel value ready for dst. A null brush paints 0 and a
// solid one its stored value, with no registry lookup, so caller-made solid brushes work. The
// function is null exactly when ok is false.
PatternFn BrushSource(BRUSHOBJ* pbo, Surface& dst, const POINTL* origin, bool* ok) {
  *ok = true;
  if (!pbo) return [](LONG, LONG) { return 0u; };
  if (pbo->iSolidColor != BRUSHOBJ_PATTERN) {
    ULONG c = pbo->iSolidColor;
    return [c](LONG, LONG) { return c; };
  }
  BrushImpl* b = BrushFrom(pbo);
  if (!b || !b->pattern) {
    *ok = false;
    return nullptr;
  }
  Surface* pat = b->pattern;
  POINTL org = origin ? *origin : POINTL{0, 0};
  Surface* d = &dst;
  // The function keeps raw pointers to the pattern and the destination, so it must not outlive the
  // brush or the surface.
  return [pat, org, d](LONG x, LONG y) {
    LONG w = pat->width(), h = pat->height();
    // The remainder takes the sign of the left operand, so w is added and reduced again. At x -
    // org.x = -3 with w = 8 this gives 5, and the tiling continues left of and above the origin.
    LONG px = ((x - org.x) % w + w) % w, py = ((y - org.y) % h + h) % h;
    ULONG v = ReadPixel(*pat, px, py);
    // With equal format and palette the value already fits; otherwise it goes through RGB and is
    // matched again for each pixel.
    if (pat->format == d->format && pat->palette == d->palette) return v;
    return RgbToPixel(*d, PixelToRgb(*pat, v));
  };
}

}  // namespace pal::ddi::internal

std::unique_ptr<pal::ddi::Brush> pal::ddi::CreateSolidBrush(ULONG color) {
  auto b = std::make_unique<internal::BrushHolder>();
  b->impl_.obj.iSolidColor = color;
  return b;
}

std::unique_ptr<pal::ddi::Brush> pal::ddi::CreatePatternBrush(SURFOBJ* pattern, SURFOBJ* target,
                                                             PFN_DrvRealizeBrush realize, ULONG hatch) {
  Surface* src = SurfaceFrom(pattern);
  if (!src) return Invalid<std::unique_ptr<Brush>>(nullptr);
  auto b = std::make_unique<internal::BrushHolder>();
  b->impl_.obj.iSolidColor = BRUSHOBJ_PATTERN;
  // The brush works on its own copy, so the caller may change or delete the source afterwards.
  // Pixels are copied one at a time because the source may be bottom-up or have no bits yet.
  HBITMAP copy = EngCreateBitmap(src->so.sizlBitmap, 0, src->format, BMF_TOPDOWN, nullptr);
  Surface* c = SurfaceFrom(reinterpret_cast<HSURF>(copy));
  for (LONG y = 0; y < src->height(); ++y)
    for (LONG x = 0; x < src->width(); ++x) WritePixel(*c, x, y, ReadPixel(*src, x, y));
  // The handle is shared, not the colours, so deleting that palette later changes how the pattern
  // reads. The table built below is fixed at creation.
  c->palette = src->palette;
  b->impl_.pattern = c;
  b->impl_.target = SurfaceFrom(target);
  b->impl_.realize = realize;
  b->impl_.hatch = hatch;
  // An indexed pattern's entries as the colours it reads as (with its
  // palette or without one); direct colours pass unchanged.
  if (const int bits = src->bits_per_pixel(); bits <= 8) {
    std::vector<ULONG> table(size_t{1} << bits);
    for (size_t i = 0; i < table.size(); ++i) table[i] = PixelToRgb(*src, static_cast<ULONG>(i));
    b->impl_.xlate = CreateTableXlate(std::move(table));
  } else {
    b->impl_.xlate = CreateXlate(nullptr, nullptr);
  }
  return b;
}

// Meant to be called from the realize callback that BRUSHOBJ_pvGetRbrush runs. The memory belongs
// to the brush and starts zeroed; a second call may move it, so earlier pointers must be dropped.
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG size) {
  BrushImpl* b = BrushFrom(pbo);
  if (!b || size == 0) return Invalid<PVOID>(nullptr);
  b->realized.assign(size, 0);
  b->obj.pvRbrush = b->realized.data();
  return b->obj.pvRbrush;
}

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  BrushImpl* b = BrushFrom(pbo);
  if (!b) return pbo ? pbo->pvRbrush : Invalid<PVOID>(nullptr);
  // A realized brush is reused, so the driver's callback isn't run again once its data exists.
  if (b->obj.pvRbrush) return b->obj.pvRbrush;
  if (!b->realize || !b->pattern) return nullptr;
  // Counted before the call, so failed attempts are included.
  ++b->realize_calls;
  if (!b->realize(pbo, b->target ? &b->target->so : nullptr, &b->pattern->so, nullptr,
                  b->xlate ? b->xlate->obj() : nullptr, b->hatch))
    return nullptr;
  // The callback delivers its data through BRUSHOBJ_pvAllocRbrush. If it succeeds without
  // allocating, this is still null and the next request runs it again.
  return b->obj.pvRbrush;
}

ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  if (!pbo) return Invalid<ULONG>(0xFFFFFFFF);
  // A pattern brush reports the BRUSHOBJ_PATTERN marker, which is not a colour.
  return pbo->iSolidColor;
}

// ---- colour translations ----

namespace pal::ddi::internal {

XlateImpl* XlateFrom(XLATEOBJ* pxlo) { return Live(Kind::Xlate).Has(pxlo) ? reinterpret_cast<XlateImpl*>(pxlo) : nullptr; }

namespace {
class XlateHolder final : public pal::ddi::Xlate {
 public:
  XlateHolder() { Live(Kind::Xlate).Add(&impl_); }
  ~XlateHolder() override { Live(Kind::Xlate).Remove(&impl_); }
  XLATEOBJ* obj() override { return &impl_.obj; }
  XlateImpl impl_;
};
static_assert(offsetof(XlateImpl, obj) == 0);
}  // namespace
}  // namespace pal::ddi::internal

std::unique_ptr<pal::ddi::Xlate> pal::ddi::CreateXlate(HPALETTE from, HPALETTE to) {
  Palette* f = PaletteFrom(from);
  Palette* t = PaletteFrom(to);
  // A null handle stands for direct RGB, while a handle that is given but not live is an error.
  if ((from && !f) || (to && !t)) return Invalid<std::unique_ptr<Xlate>>(nullptr);
  auto x = std::make_unique<internal::XlateHolder>();
  XlateImpl& i = x->impl_;
  i.obj.iUniq = 1;
  i.from_rgb = !f || f->mode != PAL_INDEXED;
  i.to_rgb = !t || t->mode != PAL_INDEXED;
  // The palettes are copied, so they can be deleted while the translation is in use.
  if (f) i.from = *f;
  if (t) i.to = *t;
  i.obj.iSrcType = static_cast<USHORT>(i.from_rgb ? PAL_RGB : PAL_INDEXED);
  i.obj.iDstType = static_cast<USHORT>(i.to_rgb ? PAL_RGB : PAL_INDEXED);
  // Two direct sides need no work, and an indexed source gets a table. A direct source with an
  // indexed target sets neither flag, since XLATEOBJ_iXlate searches the palette for each colour.
  if (i.from_rgb && i.to_rgb) {
    i.obj.flXlate = XO_TRIVIAL;
  } else if (!i.from_rgb) {
    // An indexed source translates through a table of destination values.
    for (ULONG c : i.from.colors)
      i.table.push_back(i.to_rgb ? c : Nearest(i.to.colors, c));
    i.obj.flXlate = XO_TABLE;
    i.obj.cEntries = static_cast<ULONG>(i.table.size());
    // Points into the vector, so table must not grow after this.
    i.obj.pulXlate = i.table.data();
  }
  return x;
}

std::unique_ptr<pal::ddi::Xlate> pal::ddi::CreateTableXlate(std::vector<ULONG> table) {
  if (table.empty()) return Invalid<std::unique_ptr<Xlate>>(nullptr);
  auto x = std::make_unique<internal::XlateHolder>();
  XlateImpl& i = x->impl_;
  i.table = std::move(table);
  i.from_rgb = false;
  i.obj.iUniq = 1;
  i.obj.flXlate = XO_TABLE;
  i.obj.iSrcType = PAL_INDEXED;
  i.obj.cEntries = static_cast<ULONG>(i.table.size());
  // Taken after the move, from the vector that the object now owns.
  i.obj.pulXlate = i.table.data();
  return x;
}

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG color) {
  // The flags are read from the public object before any lookup, so trivial and table translations
  // made by a caller work too.
  if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return color;
  if (pxlo->flXlate & XO_TABLE) {
    // An index past the table returns 0xFFFFFFFF with an error rather than a colour.
    if (!pxlo->pulXlate || color >= pxlo->cEntries) return Invalid<ULONG>(0xFFFFFFFF);
    return pxlo->pulXlate[color];
  }
  XlateImpl* x = XlateFrom(pxlo);
  if (!x) return color;
  if (!x->to_rgb) return Nearest(x->to.colors, color & 0xFFFFFF);
  return color;
}

ULONG* XLATEOBJ_piVector(XLATEOBJ* pxlo) {
  if (!pxlo) return Invalid<ULONG*>(nullptr);
  // A translation without a table returns null and sets no error, so the caller should then use
  // XLATEOBJ_iXlate.
  return (pxlo->flXlate & XO_TABLE) ? pxlo->pulXlate : nullptr;
}

ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG which, ULONG count, ULONG* colors) {
  XlateImpl* x = XlateFrom(pxlo);
  if (!x || (which != XO_SRCPALETTE && which != XO_DESTPALETTE)) return Invalid<ULONG>(0);
  const std::vector<ULONG>& pal = which == XO_SRCPALETTE ? x->from.colors : x->to.colors;
  // A null buffer asks for the size. Otherwise at most count entries are copied, and the return
  // value is the number written.
  if (!colors) return static_cast<ULONG>(pal.size());
  ULONG n = std::min<ULONG>(count, static_cast<ULONG>(pal.size()));
  std::copy_n(pal.begin(), n, colors);
  return n;
}

// ---- transforms ----

namespace pal::ddi::internal {
XformImpl* XformFrom(XFORMOBJ* pxo) { return Live(Kind::Xform).Has(pxo) ? reinterpret_cast<XformImpl*>(pxo) : nullptr; }
namespace {
class XformHolder final : public pal::ddi::Xform {
 public:
  explicit XformHolder(const XFORML& m) {
    impl_.m = m;
    Live(Kind::Xform).Add(&impl_);
  }
  ~XformHolder() override { Live(Kind::Xform).Remove(&impl_); }
  XFORMOBJ* obj() override { return &impl_.obj; }
  XformImpl impl_;
};
static_assert(offsetof(XformImpl, obj) == 0);
}  // namespace
}  // namespace pal::ddi::internal

std::unique_ptr<pal::ddi::Xform> pal::ddi::CreateXform(const XFORML& matrix) {
  return std::make_unique<internal::XformHolder>(matrix);
}

ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* xform) {
  XformImpl* x = XformFrom(pxo);
  if (!x) return Invalid<ULONG>(DDI_ERROR);
  if (xform) *xform = x->m;
  const XFORML& m = x->m;
  // Tests run from the most general form down, and the first match wins. A scale of 2 with an
  // offset of 5 is GX_SCALE, so that result doesn't rule out an offset.
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  return (m.eDx != 0 || m.eDy != 0) ? GX_OFFSET : GX_IDENTITY;
}

BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG mode, ULONG count, PVOID in, PVOID out) {
  XformImpl* x = XformFrom(pxo);
  if (!x || !in || !out || mode > XF_INV_FXTOL) return Fail();
  const XFORML& m = x->m;
  // Points are row vectors: x' = x * a + y * c + dx and y' = x * b + y * d + dy.
  double a = m.eM11, b = m.eM12, c = m.eM21, d = m.eM22, dx = m.eDx, dy = m.eDy;
  bool inverse = mode == XF_INV_LTOL || mode == XF_INV_FXTOL;
  if (inverse) {
    double det = a * d - b * c;
    // A matrix with a zero determinant has no inverse, and out is left untouched.
    if (det == 0) return Fail();
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse offset is the negated offset passed through the inverted matrix. With a = 2 and
    // dx = 10 it is -5, so 14 maps to 14 * 0.5 - 5 = 2. The new values are held apart until all
    // are computed, since each uses the old ones.
    double idx = -(dx * ia + dy * ic), idy = -(dx * ib + dy * id);
    a = ia, b = ib, c = ic, d = id, dx = idx, dy = idy;
  }
  // Points are (x, y) LONG pairs; XF_LTOFX gives 28.4 results, XF_INV_FXTOL
  // takes 28.4 inputs.
  double in_scale = mode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  double out_scale = mode == XF_LTOFX ? 16.0 : 1.0;
  auto* src = static_cast<const POINTL*>(in);
  // Results are gathered first, so in and out may be the same array or overlap.
  std::vector<POINTL> result(count);
  for (ULONG i = 0; i < count; ++i) {
    double px = src[i].x * in_scale, py = src[i].y * in_scale;
    double rx = (px * a + py * c + dx) * out_scale, ry = (px * b + py * d + dy) * out_scale;
    // Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    result[i] = POINTL{static_cast<LONG>(std::lround(rx)), static_cast<LONG>(std::lround(ry))};
  }
  std::copy(result.begin(), result.end(), static_cast<POINTL*>(out));
  return TRUE;
}
