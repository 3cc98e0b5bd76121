/*
 * Realises engine brushes and turns transparent and alpha-blended copies into raster-operation
 * blits. A realised brush is one block, header then pattern rows then palette, which
 * QdvSelectBrush later fetches and sends. For colour-keyed and per-pixel alpha copies a one-bit
 * mask the size of the source goes to QdvBitBlt with the source. For a constant alpha
 * QdvSetAlphaBlend first sends a pattern and picks the operation. When the masked copy fails, the
 * engine's own simulation draws instead.
 */
#include "QdvBrushBlend.h"

#include <algorithm>
#include <cstring>

#include "QdvBlit.h"
#include "QdvClipBrush.h"
#include "QdvJob.h"
#include "QdvPage.h"

namespace {

// Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, so 8 words or 32
// bytes. RowBytes in QdvClipBrush.cpp must give the same figure, because SelectPattern steps
// through the stored rows with it.
DWORD PaddedRow(DWORD width, int bits) { return (width * static_cast<DWORD>(bits) + 31) / 32 * 4; }

}  // namespace

bool QdvBlendingEnabled(QdvContext* context, DWORD bit) {
  return context && (QdvJob(context)->transparency_method & bit) != 0;
}

BOOL QdvDrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlate, ULONG hatch) {
  if (!brush || !target || !pattern || !xlate || !QdvContextOf(target)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool is_pattern = hatch >= kQdvPatternBrushHatch;
  int bits = 0;
  DWORD width = 0, height = 0, size = 0;
  if (is_pattern) {
    bits = QdvBitsOf(pattern->iBitmapFormat);
    if (bits == 0 || !pattern->pvScan0 || pattern->sizlBitmap.cx <= 0 || pattern->sizlBitmap.cy <= 0) return FALSE;
    width = static_cast<DWORD>(pattern->sizlBitmap.cx);
    height = static_cast<DWORD>(pattern->sizlBitmap.cy);
    // 16 and 32-bit pixels are kept as three bytes.
    const int stored = bits >= 16 ? 24 : bits;
    const unsigned long long bytes = static_cast<unsigned long long>(PaddedRow(width, stored)) * height;
    // The product in PaddedRow can wrap for a huge width, but such a width is refused here before
    // the size is used.
    if (width > 0xFFFF || height > 0xFFFF || bytes > 0x7FFFFFFF) return FALSE;
    size = static_cast<DWORD>(bytes);
  }
  const DWORD entries = (xlate->flXlate & XO_TABLE) && xlate->pulXlate ? xlate->cEntries : 0;
  if (entries > 0x10000) return FALSE;
  const ULONG total = sizeof(QdvRealizedBrush) + size + 4 * entries;
  auto* record = static_cast<QdvRealizedBrush*>(BRUSHOBJ_pvAllocRbrush(brush, total));
  if (!record) return FALSE;
  std::memset(record, 0, total);
  record->hatch = hatch;
  record->palette_entries = entries;
  record->palette_offset = sizeof(QdvRealizedBrush) + size;
  if (entries) std::memcpy(reinterpret_cast<BYTE*>(record) + record->palette_offset, xlate->pulXlate, 4 * entries);
  // A hatch ends here: it needs only its number and palette, and its size and format stay zero
  // from the memset.
  if (!is_pattern) return TRUE;
  record->width = width;
  record->height = height;
  // BitsOfFormat in QdvClipBrush.cpp reads these codes back, so the two must change together.
  record->format = bits == 1 ? 1 : bits == 4 ? 2 : bits == 8 ? 3 : 5;
  // The loop below starts at the top scan line and steps by lDelta, negative for a bottom-up
  // bitmap, so the copy is top-down whatever the source was.
  record->flags = static_cast<WORD>(pattern->fjBitmap | BMF_TOPDOWN);
  BYTE* out = reinterpret_cast<BYTE*>(record) + sizeof(QdvRealizedBrush);
  const DWORD out_row = PaddedRow(width, bits >= 16 ? 24 : bits);
  for (DWORD y = 0; y < height; ++y) {
    const BYTE* in = static_cast<const BYTE*>(pattern->pvScan0) + static_cast<ptrdiff_t>(y) * pattern->lDelta;
    BYTE* row = out + static_cast<size_t>(y) * out_row;
    if (bits <= 8) {
      // Indices are copied untranslated, since the palette travels in the record. The smaller of
      // the two row sizes keeps the read inside one source row.
      std::memcpy(row, in, std::min<DWORD>(out_row, static_cast<DWORD>(std::abs(pattern->lDelta))));
      continue;
    }
    for (DWORD x = 0; x < width; ++x) {
      ULONG c;
      if (bits == 24) {
        std::memcpy(row + 3 * x, in + 3 * x, 3);
        continue;
      }
      c = bits == 16 ? static_cast<ULONG>(in[2 * x] | (in[2 * x + 1] << 8))
                     : static_cast<ULONG>(in[4 * x] | (in[4 * x + 1] << 8) | (in[4 * x + 2] << 16) |
                                          (static_cast<ULONG>(in[4 * x + 3]) << 24));
      // These pixels are translated now: SelectPattern takes three-byte pixels as final colours
      // and looks up only indices in the palette.
      c = XLATEOBJ_iXlate(xlate, c);
      row[3 * x] = static_cast<BYTE>(c);
      row[3 * x + 1] = static_cast<BYTE>(c >> 8);
      row[3 * x + 2] = static_cast<BYTE>(c >> 16);
    }
  }
  return TRUE;
}

namespace {

// A one-bit surface of the source's size, every pixel drawn until cleared.
class Mask {
 public:
  // When either engine call fails, surface() stays null; callers must test it before Clear, which
  // writes through it.
  Mask(LONG width, LONG height) {
    bitmap_ = EngCreateBitmap(SIZEL{width, height}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    surface_ = bitmap_ ? EngLockSurface(reinterpret_cast<HSURF>(bitmap_)) : nullptr;
    if (!surface_) return;
    for (LONG y = 0; y < height; ++y)
      std::memset(Row(y), 0xFF, static_cast<size_t>(width + 7) / 8);
  }
  // The lock is released before the bitmap is deleted. Copying is disabled because two owners
  // would release both twice.
  ~Mask() {
    if (surface_) EngUnlockSurface(surface_);
    if (bitmap_) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  Mask(const Mask&) = delete;
  Mask& operator=(const Mask&) = delete;
  SURFOBJ* surface() const { return surface_; }
  // The leftmost pixel is the top bit: x = 10 is byte 1, bit 0x20, so that byte is ANDed with
  // 0xDF.
  void Clear(LONG x, LONG y) { Row(y)[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8))); }

 private:
  BYTE* Row(LONG y) { return static_cast<BYTE*>(surface_->pvScan0) + static_cast<ptrdiff_t>(y) * surface_->lDelta; }
  HBITMAP bitmap_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

// The source area the blit reads, inside the source surface.
RECTL SourceArea(SURFOBJ* src, const RECTL& r) {
  // A mirrored rectangle is put in order first, then cut to the surface. One wholly outside ends
  // with its right or bottom not beyond its left or top, so the callers' loops run zero times.
  RECTL a = r;
  if (a.left > a.right) std::swap(a.left, a.right);
  if (a.top > a.bottom) std::swap(a.top, a.bottom);
  a.left = std::max<LONG>(a.left, 0);
  a.top = std::max<LONG>(a.top, 0);
  a.right = std::min(a.right, src->sizlBitmap.cx);
  a.bottom = std::min(a.bottom, src->sizlBitmap.cy);
  return a;
}

// The masked copy: the source where the mask bit is set, the destination
// kept where it is clear.
BOOL MaskedCopy(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
                RECTL* src_rect, ROP4 rop) {
  // The mask has the source's own coordinates, so one origin serves both; a different mask point
  // would shift the mask against the picture.
  POINTL origin{src_rect->left, src_rect->top};
  return QdvBitBlt(dst, src, mask, clip, xlate, dst_rect, src_rect, &origin, mask ? &origin : nullptr, nullptr,
                   nullptr, rop, kQdvBlitStretchRop, nullptr, 0);
}

}  // namespace

BOOL QdvDrvTransparentBlt(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
                          RECTL* src_rect, ULONG transparent, ULONG reserved) {
  QdvContext* context = QdvContextOf(dst);
  if (!context || !QdvBlendingEnabled(context, kQdvTransparentEnabled)) return FALSE;
  auto simulate = [&] { return EngTransparentBlt(dst, src, clip, xlate, dst_rect, src_rect, transparent, reserved); };
  if (!src_rect || !src || !dst_rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return simulate();
  }
  const int bits = QdvBitsOf(src->iBitmapFormat);
  if (bits == 0 || !src->pvScan0) return simulate();
  Mask mask(src->sizlBitmap.cx, src->sizlBitmap.cy);
  if (!mask.surface()) return simulate();
  const RECTL area = SourceArea(src, *src_rect);
  // Pixels are compared as stored, before `xlate`, because the transparent colour is given in the
  // source's format.
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x)
      if (QdvRawPixel(src, bits, x, y) == transparent) mask.Clear(x, y);
  // In 0xAACC the low byte 0xCC copies the source where the mask is set, and the high byte 0xAA
  // keeps the destination where it is clear.
  if (MaskedCopy(dst, src, mask.surface(), clip, xlate, dst_rect, src_rect, 0xAACC)) return TRUE;
  return simulate();
}

BOOL QdvDrvAlphaBlend(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, RECTL* src_rect,
                      BLENDOBJ* blend) {
  QdvContext* context = QdvContextOf(dst);
  if (!context || !QdvBlendingEnabled(context, kQdvAlphaBlendEnabled)) return FALSE;
  if (!src_rect || !src || !dst_rect || !blend) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto simulate = [&] { return EngAlphaBlend(dst, src, clip, xlate, dst_rect, src_rect, blend); };
  if (blend->BlendFunction.AlphaFormat == AC_SRC_ALPHA) {
    if (src->iBitmapFormat != BMF_32BPP || !src->pvScan0) return simulate();
    Mask mask(src->sizlBitmap.cx, src->sizlBitmap.cy);
    if (!mask.surface()) return simulate();
    const RECTL area = SourceArea(src, *src_rect);
    // One mask bit cannot carry partial alpha, so it is cut at half: 0x7F leaves the destination,
    // 0x80 draws the source.
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x)
        if ((QdvRawPixel(src, 32, x, y) >> 24) < 0x80) mask.Clear(x, y);
    if (MaskedCopy(dst, src, mask.surface(), clip, xlate, dst_rect, src_rect, 0xAACC)) return TRUE;
    return simulate();
  }
  // The pattern goes out inside the page.
  if (context->state & kQdvContextError) return FALSE;
  // TRUE tells the engine the call is handled, so nothing is drawn in its place.
  if (context->state & kQdvDrawNothing) return TRUE;
  if (QdvBeginDrawing(context) != 0) return FALSE;
  // 0xCA takes the source where the pattern is one and the destination where it is zero.
  // QdvSetAlphaBlend replaces it when the alpha is 0 or 255, so the copy must use the value it
  // leaves here.
  ROP4 rop = 0xCACA;
  if (!QdvSetAlphaBlend(dst, blend, &rop)) return simulate();
  if (MaskedCopy(dst, src, nullptr, clip, xlate, dst_rect, src_rect, rop)) return TRUE;
  return simulate();
}
