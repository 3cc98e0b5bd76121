// The screen GDI's blits and masks: bit-block transfers under ROP3 codes,
// rectangle fills and frames, pixels, DIBs and resource images.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "pal/resources.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "screen_gdi_internal.h"
#include "screen_gdi_shared.h"

namespace pal::gdi {

// Coordinates arrive relative to a DC, are shifted by its origin and land in the bitmap that
// TargetOf finds for it. BitBlt, StretchBlt, PatBlt and StretchDIBits all end in Blit, which picks
// a printer call, a row copy or a per-pixel loop. DIB bytes become bitmaps through BitmapFromDib,
// whose callers then keep, cache or discard the result. The shared state from S() is guarded by
// its lock, which must be re-entrant because StretchDIBits calls Blit while holding it. DrawStateW
// is built on the public calls and takes no lock itself.
bool NeedsSource(BYTE rop3) { return ((rop3 >> 2) ^ rop3) & 0x33; }

// A source pixel in the destination's format.
ULONG Convert(const BitmapObj& src, const Dc& src_dc, ULONG value, const BitmapObj& dst, const Dc& dst_dc) {
  // Equal depths pass the raw value through, so a 32-bit pixel keeps its top byte and a monochrome
  // copy ignores both DCs' colours.
  if (src.bpp == dst.bpp) return value;
  // Colour to monochrome: a pixel that matches the source DC's background colour becomes 1 and
  // anything else 0, which is how a mask is made from a picture with a key colour.
  if (dst.bpp == 1) return ToColor(src, value) == (src_dc.back & 0xFFFFFF) ? 1u : 0u;
  // Monochrome to colour: a 1 takes the destination DC's background colour and a 0 its text
  // colour, so those two must be set before the blit.
  return ToPixel(dst, value & 1 ? dst_dc.back : dst_dc.text);
}

// Extents must not be negative here; PatBlt normalises its own before calling. A destination of
// zero size succeeds without drawing, but only after the handles and extents have been checked.
BOOL Blit(HDC dst_h, int x, int y, int w, int h, HDC src_h, int sx, int sy, int sw, int sh, DWORD rop) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* dst = DcFrom(dst_h);
  BYTE rop3 = static_cast<BYTE>(rop >> 16);
  // A ROP3 byte is a truth table indexed by pattern, source and destination bits, and NeedsSource
  // compares the entries that differ only in the source. 0xCC gives (0x33 ^ 0xCC) & 0x33 = 0x33,
  // so a source is needed; 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0, so src_h is not even looked at.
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
  Target stg = src ? TargetOf(*src, false) : Target{};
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
    // Both rectangles are in device coordinates by now, and the driver gets the source surface
    // itself, so scaling and the raster operation are its work.
    return dst->session->Blit(&stg.bitmap->s->so, nullptr, &to, &from, rop3);
  }
  // An empty source rectangle counts as done, while a source DC without a bitmap fails. Past this
  // point a needed source has a bitmap and nonzero extents.
  if (source && (!stg.bitmap || sw == 0 || sh == 0)) return source && stg.bitmap ? TRUE : FALSE;
  // The row copy checks bounds only, so a target with a mask must take the per-pixel loop, where
  // Allows is asked for each pixel. 0xCC needs a source, so stg.bitmap is not null here.
  if (rop3 == 0xCC && sw == w && sh == h && dt.bitmap->bpp == 32 && stg.bitmap->bpp == 32 && !dt.mask) {
    // A plain copy between colour pictures: the rows that lie within both,
    // moved whole (bottom up when they overlap downwards in one picture).
    const LONG dx = x + dst->origin.x, dy = y + dst->origin.y, fx = sx + src->origin.x, fy = sy + src->origin.y;
    // i0 to i1 and j0 to j1 are offsets into the rectangle that fall inside both pictures. With dx
    // = -5, fx = -2, w = 10 and both left bounds 0, i0 is max(0, 5, 2) = 5, so copying starts at
    // target column 0 and source column 3.
    const LONG i0 = std::max({0L, static_cast<long>(dt.bounds.left - dx), static_cast<long>(stg.bounds.left - fx)});
    const LONG i1 = std::min({static_cast<long>(w), static_cast<long>(dt.bounds.right - dx),
                              static_cast<long>(stg.bounds.right - fx)});
    const LONG j0 = std::max({0L, static_cast<long>(dt.bounds.top - dy), static_cast<long>(stg.bounds.top - fy)});
    const LONG j1 = std::min({static_cast<long>(h), static_cast<long>(dt.bounds.bottom - dy),
                              static_cast<long>(stg.bounds.bottom - fy)});
    if (i0 >= i1 || j0 >= j1) return TRUE;
    // When a picture is moved down within itself, going top to bottom would overwrite source rows
    // before they are read. Overlap inside a single row is left to memmove.
    const bool upwards = dt.bitmap == stg.bitmap && dy > fy;
    for (LONG k = 0; k < j1 - j0; ++k) {
      const LONG j = upwards ? j1 - 1 - k : j0 + k;
      std::memmove(Row32(*dt.bitmap, dy + j) + dx + i0, Row32(*stg.bitmap, fy + j) + fx + i0,
                   static_cast<size_t>(i1 - i0) * sizeof(ULONG));
    }
    return TRUE;
  }
  COLORREF pattern_color = 0;
  bool pattern = dst->brush && dst->brush->style != BS_NULL;
  if (pattern) pattern_color = BrushColorOf(*dst);
  // Without a brush, or with a null one, the pattern operand is black. Hatched and pattern brushes
  // replace this value pixel by pixel below.
  ULONG p = ToPixel(*dt.bitmap, pattern_color);
  const bool tiled = pattern && (dst->brush->style == BS_HATCHED || dst->brush->style == BS_PATTERN);
  ULONG mask = Mask(*dt.bitmap);
  for (int j = 0; j < h; ++j) {
    LONG ty = y + j + dst->origin.y;
    for (int i = 0; i < w; ++i) {
      LONG tx = x + i + dst->origin.x;
      if (!dt.Allows(tx, ty)) continue;
      ULONG s = 0;
      if (source) {
        // Nearest-pixel scaling, multiplied in 64 bits so that large extents do not overflow. With
        // w = 4 and sw = 2 the offsets are 0, 0, 1, 1; with w = 2 and sw = 4 they are 0 and 2.
        LONG fx = sx + static_cast<LONG>(static_cast<long long>(i) * sw / w) + src->origin.x;
        LONG fy = sy + static_cast<LONG>(static_cast<long long>(j) * sh / h) + src->origin.y;
        // Where the source rectangle reaches outside its picture, the destination pixel is left as
        // it was.
        if (!Inside(stg.bounds, fx, fy)) continue;
        s = Convert(*stg.bitmap, *src, pal::ddi::internal::ReadPixel(*stg.bitmap->s, fx, fy), *dt.bitmap, *dst);
      }
      ULONG d = pal::ddi::internal::ReadPixel(*dt.bitmap->s, tx, ty);
      ULONG pat = p;
      if (tiled) {
        COLORREF c = 0;
        if (BrushPixel(*dst, *dst->brush, tx, ty, &c)) pat = ToPixel(*dt.bitmap, c);
        else pat = d;  // a hatch's gap on a transparent background
      }
      // Operations that invert set bits above the pixel's own depth, so the result is cut to the
      // bitmap's mask before it is stored.
      pal::ddi::internal::WritePixel(*dt.bitmap->s, tx, ty, pal::ddi::internal::Rop3(rop3, pat, s, d) & mask);
    }
  }
  return TRUE;
}

// Builds a 1-bit or 32-bit bitmap from a packed DIB: header, colour table, then rows, unless
// bits_override says where the rows are. Returns null for a format it does not take. It locks
// nothing itself, so the caller must hold the state's lock. The result is listed in st.objects,
// and a caller that deletes it must erase it there first.
BitmapObj* BitmapFromDib(const BYTE* data, size_t size, const BYTE* bits_override) {
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize < 40 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 16384 ||
      std::abs(h.biHeight) > 16384)
    return nullptr;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  // A biClrUsed of 0 means a full table, 2 to the power of the depth: 16 entries at 4 bits. Depths
  // of 24 and 32 are read without one.
  size_t colors = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << bpp)) : 0;
  if (colors > 256) return nullptr;
  size_t table = h.biSize;
  size_t bits_at = table + colors * 4;
  LONG width = h.biWidth, height = std::abs(h.biHeight);
  // Rows are padded to whole 32-bit units. Three pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, so 12 bytes.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  const BYTE* bits = bits_override;
  // Rows that follow the table must fit within size. For rows given separately, size covers only
  // the header and table, and their length is the caller's responsibility.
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
        // Small pixels are packed from the high end of the byte. At 4 bits, x = 5 is the low half
        // of byte 2; at 1 bit, x = 10 is byte 1 shifted right by 5.
        unsigned index = bpp == 8 ? line[x] : bpp == 4 ? (x & 1 ? line[x / 2] & 0xF : line[x / 2] >> 4)
                                                       : (line[x / 8] >> (7 - x % 8)) & 1;
        // An index beyond a shortened colour table stays black rather than reading past the table.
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
      // Colour surfaces hold red in the high byte of the three, the reverse of a COLORREF. A
      // 32-bit DIB's fourth byte is not read, so the stored top byte is 0.
      ULONG rgb = (static_cast<ULONG>(r) << 16) | (g << 8) | bl;
      pal::ddi::internal::WritePixel(*b->s, x, row, mono ? ToPixel(*b, RGB(r, g, bl)) : rgb);
    }
  }
  return b;
}

// Decodes a bitmap resource on first use and hands out the same object afterwards. The cache is
// changed without locking here, so the caller must hold the state's lock.
BitmapObj* BitmapFromResource(HANDLE h) {
  const pal::ResourceImage* image = pal::GetResourceImage(h);
  if (!image || image->type != IMAGE_BITMAP) return nullptr;
  auto& st = S();
  // The subscript creates an empty entry for a new handle, which is why a failed decode erases it
  // again.
  auto& slot = st.resource_bitmaps[h];
  if (!slot) {
    BitmapObj* b = BitmapFromDib(image->data, image->size);
    if (!b) {
      st.resource_bitmaps.erase(h);
      return nullptr;
    }
    st.objects.erase(b);  // reached through the resource handle only
    b->resource = h;
    // The cache owns the bitmap from here on; callers get a borrowed pointer.
    slot.reset(b);
  }
  return slot.get();
}

}  // namespace pal::gdi

using namespace pal::gdi;

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return Blit(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return Blit(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  // Blit is given no source DC below, so an operation that reads one is refused here as a bad
  // parameter instead of failing there as a bad handle.
  if (NeedsSource(static_cast<BYTE>(rop >> 16))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Negative extents grow left or up from the given point: x = 10 with w = -4 becomes x = 6 with w
  // = 4, covering columns 6 to 9.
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

// Decodes the DIB into a temporary bitmap, puts it in a temporary memory DC and lets Blit do the
// scaling and the raster operation. Success returns sh, the source height asked for, and failure
// returns 0.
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
  // The size passed is just the header and colour table, because the rows come through the
  // separate pointer.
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
  // The temporary bitmap is selected by hand, so the selection counts are moved by hand too: one
  // off the bitmap the new DC came with, one onto the image.
  --m->bitmap->selections;
  m->bitmap = image;
  ++image->selections;
  BOOL ok = Blit(hdc, x, y, w, h, memory, sx, sy, sw, sh, rop);
  // The default bitmap goes back in before the DC is deleted, so the DC no longer refers to the
  // image when that is freed.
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
  // The result is 1 even when the rectangle is empty and nothing is painted; 0 means a missing
  // rectangle, an unusable brush or DC, or no bitmap to draw on.
  return WithDc(hdc, 0, [&](Dc& dc) {
    if (!BrushColor(brush, &color)) return 0;
    Target t = TargetOf(dc);
    if (!t.bitmap) return 0;
    RECT r = Shifted(dc, *rect);
    // A hatched or pattern brush paints its tile; any other its colour.
    BrushObj solid;
    solid.color = color;
    const BrushObj* b = ObjectFrom<BrushObj>(brush, Kind::Brush);
    if (!b || (b->style != BS_HATCHED && b->style != BS_PATTERN)) b = &solid;
    if (!frame) {
      FillWithBrush(dc, t, r, *b);
    } else if (r.right > r.left && r.bottom > r.top) {
      // Right and bottom are exclusive, so the far strips start one pixel inside. A rectangle from
      // 0 to 10 is framed at rows 0 and 9 and columns 0 and 9.
      FillWithBrush(dc, t, RECT{r.left, r.top, r.right, r.top + 1}, *b);
      FillWithBrush(dc, t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *b);
      FillWithBrush(dc, t, RECT{r.left, r.top, r.left + 1, r.bottom}, *b);
      FillWithBrush(dc, t, RECT{r.right - 1, r.top, r.right, r.bottom}, *b);
    }
    return 1;
  });
}
}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) { return BrushRect(hdc, rect, brush, false); }
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) { return BrushRect(hdc, rect, brush, true); }

// Drawing the same rectangle a second time removes it, since inverting twice restores a pixel.
// That holds only if each dot is inverted once per call, which the loops below take care to
// ensure.
BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    Target t = TargetOf(dc);
    if (!t.bitmap) return FALSE;
    RECT r = Shifted(dc, *rect);
    // A dotted frame that inverts what lies under it, every other pixel.
    auto dot = [&](LONG x, LONG y) {
      if (!t.Allows(x, y) || ((x + y) & 1)) return;
      ULONG d = pal::ddi::internal::ReadPixel(*t.bitmap->s, x, y);
      pal::ddi::internal::WritePixel(*t.bitmap->s, x, y, ~d & Mask(*t.bitmap));
    };
    for (LONG x = r.left; x < r.right; ++x) {
      dot(x, r.top);
      // In a rectangle one row high the top and bottom edges coincide, and a second inversion
      // would wipe out the first. The test on r.right does the same for one column.
      if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The corners were already handled with the horizontal edges, so the vertical ones start and
    // stop one row inside.
    for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
      dot(r.left, y);
      if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
  });
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) {
    Target t = TargetOf(dc);
    LONG tx = x + dc.origin.x, ty = y + dc.origin.y;
    if (!t.bitmap || !Inside(t.bounds, tx, ty)) return CLR_INVALID;
    Plot(t, tx, ty, color);
    // The pixel is read back, so the caller learns the colour actually held, which on a monochrome
    // bitmap can differ from the one asked for.
    return ToColor(*t.bitmap, pal::ddi::internal::ReadPixel(*t.bitmap->s, tx, ty));
  });
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) {
    Target t = TargetOf(dc, false);
    LONG tx = x + dc.origin.x, ty = y + dc.origin.y;
    if (!t.bitmap || !Inside(t.bounds, tx, ty)) return CLR_INVALID;
    return ToColor(*t.bitmap, pal::ddi::internal::ReadPixel(*t.bitmap->s, tx, ty));
  });
}

namespace {

// A DIB's layout: the header, the colour table and the rows' stride.
struct DibLayout {
  // Height is kept positive, with the direction of the rows in bottom_up.
  LONG width = 0, height = 0;
  bool bottom_up = true;
  int bpp = 0;
  // Entries in the colour table, 0 at 24 and 32 bits.
  size_t colors = 0;
  // Bytes from one row to the next, padding included.
  size_t stride = 0;
};

// Validates a header and fills in the layout. The fields may be set even when the result is false,
// as with a table of more than 256 colours, so use them only on success.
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

// Works in three ways: no buffer and a zero bit count fills in a header describing the bitmap; no
// buffer with a depth set only completes the header's sizes; with a buffer the rows are copied and
// their number returned.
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
    // The width is forced to the bitmap's own, so the buffer's stride follows the bitmap and not
    // what the caller wrote. A height that is given keeps its sign, and with it the row order.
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
      // The buffer is indexed by i, not by the scan line, so the first line asked for lands at its
      // start whatever the value of start.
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
  // The copied header must describe just the rows passed in, in the same direction, or the decoder
  // would read beyond them.
  part.biHeight = d.bottom_up ? static_cast<LONG>(count) : -static_cast<LONG>(count);
  std::memcpy(packed.data(), &part, sizeof part);
  BitmapObj* rows = BitmapFromDib(packed.data(), packed.size(), static_cast<const BYTE*>(bits));
  if (!rows) return 0;
  for (UINT i = 0; i < count; ++i) {
    const LONG line = static_cast<LONG>(start + i);        // scan line of the whole DIB
    const LONG y = d.bottom_up ? d.height - 1 - line : line;  // row of the bitmap
    // The decoded part has its top row first, so a bottom-up line is looked up from its end. With
    // height 10, start 2 and count 3, the first line goes to bitmap row 7 and comes from part row
    // 2.
    const LONG from = d.bottom_up ? static_cast<LONG>(count) - 1 - static_cast<LONG>(i) : static_cast<LONG>(i);
    // A DIB taller than the bitmap has rows with nowhere to go. They are skipped but still count
    // in the result.
    if (y < 0 || y >= b->height) continue;
    for (LONG x = 0; x < std::min(d.width, static_cast<LONG>(b->width)); ++x)
      pal::ddi::internal::WritePixel(*b->s, x, y,
                                     ToPixel(*b, ToColor(*rows, pal::ddi::internal::ReadPixel(*rows->s, x, from))));
  }
  st.objects.erase(rows);
  delete rows;
  return static_cast<int>(count);
}

// Reads a whole BMP file held in memory: a 14-byte file header, whose field at byte 10 gives the
// start of the pixels, then the DIB itself.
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
  // The order matters: Layout must succeed before d is used, and offset is compared with size
  // before it is subtracted. The rows are measured here because BitmapFromDib does not check the
  // length of rows passed separately.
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

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared first, so that a failure leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  DibLayout d;
  if (!info || !bits || usage != DIB_RGB_COLORS || section || !Layout(info->bmiHeader, &d) || d.bpp != 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& st = S();
  std::lock_guard hold(st.lock);
  if (hdc && !DcFrom(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto b = std::make_unique<BitmapObj>();
  // The surface and the caller both point into this vector, so it must not be resized while the
  // bitmap lives.
  b->dib_bits.assign(d.stride * static_cast<size_t>(d.height), 0);
  // The engine's surface over the caller's bits, laid out as the DIB is.
  b->surface = EngCreateBitmap(SIZEL{d.width, d.height}, static_cast<LONG>(d.stride), BMF_32BPP,
                               d.bottom_up ? 0 : BMF_TOPDOWN, b->dib_bits.data());
  if (!b->surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->s = pal::ddi::internal::SurfaceFrom(reinterpret_cast<HSURF>(b->surface));
  b->width = d.width;
  b->height = d.height;
  b->bpp = 32;
  *bits = b->dib_bits.data();
  // Registering the object makes its handle valid; only then does the unique_ptr give up
  // ownership.
  st.objects.insert(b.get());
  return reinterpret_cast<HBITMAP>(b.release());
}

// Lays a source rectangle on the destination (stretched by its nearest
// pixels) under a constant alpha, and with AC_SRC_ALPHA through the
// source's own premultiplied alpha byte.
BOOL AlphaBlend(HDC dst_h, int x, int y, int w, int h, HDC src_h, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* dst = DcFrom(dst_h);
  Dc* src = DcFrom(src_h);
  if (!dst || !src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (w < 0 || h < 0 || sw < 0 || sh < 0 || blend.BlendOp != AC_SRC_OVER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Target dt = TargetOf(*dst);
  Target stg = TargetOf(*src, false);
  if (!dt.bitmap || !stg.bitmap) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // The source rectangle must lie within its bitmap, as Windows asks.
  const RECT from{sx + src->origin.x, sy + src->origin.y, sx + sw + src->origin.x, sy + sh + src->origin.y};
  // Because the whole rectangle is inside, the loop below can read source pixels without testing
  // each one.
  if (from.left < stg.bounds.left || from.top < stg.bounds.top || from.right > stg.bounds.right ||
      from.bottom > stg.bounds.bottom) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
  const bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) && stg.bitmap->bpp == 32;
  const ULONG constant = blend.SourceConstantAlpha;
  for (int j = 0; j < h; ++j) {
    const LONG ty = y + j + dst->origin.y;
    const LONG fy = from.top + static_cast<LONG>(static_cast<long long>(j) * sh / h);
    for (int i = 0; i < w; ++i) {
      const LONG tx = x + i + dst->origin.x;
      if (!dt.Allows(tx, ty)) continue;
      const LONG fx = from.left + static_cast<LONG>(static_cast<long long>(i) * sw / w);
      const ULONG raw = pal::ddi::internal::ReadPixel(*stg.bitmap->s, fx, fy);
      const COLORREF s = ToColor(*stg.bitmap, raw);
      const COLORREF d = ToColor(*dt.bitmap, pal::ddi::internal::ReadPixel(*dt.bitmap->s, tx, ty));
      // The pixel's alpha is scaled by the constant with rounding: 128 and 128 give (16384 + 127)
      // / 255 = 64.
      const ULONG alpha = per_pixel ? ((raw >> 24) * constant + 127) / 255 : constant;
      auto channel = [&](BYTE sc, BYTE dc) {
        // The source is multiplied by the constant alone, as its colours already carry their own
        // alpha. With a constant of 128 and no pixel alpha, 200 over 100 gives 100 + 50 = 150. The
        // cap catches colours brighter than their alpha allows.
        const ULONG over = (sc * constant + 127) / 255;
        return static_cast<BYTE>(std::min<ULONG>(255, over + (dc * (255 - alpha) + 127) / 255));
      };
      const COLORREF out = RGB(channel(GetRValue(s), GetRValue(d)), channel(GetGValue(s), GetGValue(d)),
                               channel(GetBValue(s), GetBValue(d)));
      pal::ddi::internal::WritePixel(*dt.bitmap->s, tx, ty, ToPixel(*dt.bitmap, out));
    }
  }
  return TRUE;
}

namespace {

// The silhouette of a bitmap (every pixel unlike its top-left corner's
// colour) in one colour, at (x, y).
void Silhouette(HDC dc, HDC image, const BITMAP& bm, int x, int y, COLORREF color) {
  const COLORREF back = GetPixel(image, 0, 0);
  // A bitmap of a single colour draws nothing. The image DC must have the bitmap selected and its
  // origin at 0, 0.
  for (int j = 0; j < bm.bmHeight; ++j)
    for (int i = 0; i < bm.bmWidth; ++i)
      if (GetPixel(image, i, j) != back) SetPixel(dc, x + i, y + j, color);
}

}  // namespace

// Text (DST_TEXT, DST_PREFIXTEXT), a bitmap (DST_BITMAP) or the caller's
// drawing (DST_COMPLEX) at (x, y): as it is, embossed in the highlight and
// shadow colours when DSS_DISABLED, or in the brush's colour when DSS_MONO.
BOOL DrawStateW(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM ldata, WPARAM wdata, int x, int y, int cx, int cy,
                UINT flags) {
  const UINT type = flags & 0xF;
  const bool disabled = flags & DSS_DISABLED, mono = flags & DSS_MONO;
  COLORREF mono_color = 0;
  // The brush is checked before anything is drawn. If DSS_DISABLED is set as well, the embossed
  // form wins and the brush's colour goes unused.
  if (mono) {
    LOGBRUSH lb{};
    if (!brush || !GetObjectW(brush, sizeof lb, &lb)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    mono_color = lb.lbColor;
  }
  switch (type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(ldata);
      if (!text) return FALSE;
      // A length of 0 means the text ends at its null character.
      const int count = wdata ? static_cast<int>(wdata) : -1;
      const UINT format = DT_SINGLELINE | DT_LEFT | DT_TOP | (type == DST_TEXT ? DT_NOPREFIX : 0);
      RECT r{x, y, x + cx, y + cy};
      // If either extent is missing, the text is measured first and both are replaced by the
      // measured size.
      if (cx == 0 || cy == 0) {
        DrawTextW(dc, text, count, &r, format | DT_CALCRECT);
      }
      const int mode = SetBkMode(dc, TRANSPARENT);
      const COLORREF previous = GetTextColor(dc);
      if (disabled) {
        // The highlight goes one pixel right and down and is drawn first, so that the
        // shadow-coloured text covers it and only an edge shows.
        RECT lit{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, text, count, &lit, format);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
      } else if (mono) {
        SetTextColor(dc, mono_color);
      }
      DrawTextW(dc, text, count, &r, format);
      SetTextColor(dc, previous);
      SetBkMode(dc, mode);
      return TRUE;
    }
    case DST_BITMAP: {
      auto bitmap = reinterpret_cast<HBITMAP>(ldata);
      BITMAP bm{};
      if (!GetObjectW(bitmap, sizeof bm, &bm)) return FALSE;
      HDC image = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(image, bitmap);
      if (disabled) {
        Silhouette(dc, image, bm, x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        Silhouette(dc, image, bm, x, y, GetSysColor(COLOR_BTNSHADOW));
      } else if (mono) {
        Silhouette(dc, image, bm, x, y, mono_color);
      } else {
        // A zero extent means the bitmap's own. Nothing is stretched: an extent larger than the
        // bitmap leaves the excess area untouched.
        BitBlt(dc, x, y, cx ? cx : bm.bmWidth, cy ? cy : bm.bmHeight, image, 0, 0, SRCCOPY);
      }
      // The bitmap belongs to the caller, so it is taken out of the temporary DC before that is
      // deleted.
      SelectObject(image, old);
      DeleteDC(image);
      return TRUE;
    }
    case DST_COMPLEX: {
      if (!proc) return FALSE;
      POINT previous{};
      // This call serves only to learn the current origin. The next one moves it by (x, y), so the
      // callback draws from 0, 0, and the old origin is put back whatever the callback returns.
      SetViewportOrgEx(dc, 0, 0, &previous);
      SetViewportOrgEx(dc, previous.x + x, previous.y + y, nullptr);
      const BOOL done = proc(dc, ldata, wdata, cx, cy);
      SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
      return done;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}
