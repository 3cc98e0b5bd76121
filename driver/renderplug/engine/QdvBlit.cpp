/*
 * Turns GDI block transfers into page-description commands. QdvBitBlt orders the destination
 * rectangle, sorts the raster operation by what it needs, and either fills a rectangle with a
 * brush or passes the picture to QdvSourceBlit. That trims the source to its surface and sends it
 * as a one-bit mask in the brush colour when the pixels allow it, otherwise as an image. Both work
 * through the context's writer state, so raster operation, brush and clip must be set before the
 * fill or image that uses them. Images held back earlier are flushed before other output, which
 * keeps the drawing order.
 */
#include "QdvBlit.h"

#include "QdvEnhance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "QdvClipBrush.h"
#include "QdvCommands.h"
#include "QdvDeferredImages.h"
#include "QdvEnhance.h"
#include "QdvImageSteps.h"
#include "QdvImage.h"
#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvWriter.h"

// Returns the stored value without colour translation. The caller keeps x and y inside the
// surface, and a depth not listed is read as 32 bits.
ULONG QdvRawPixel(SURFOBJ* surface, int bits, LONG x, LONG y) {
  // lDelta is negative for a bottom-up bitmap, so the row offset has to stay signed.
  const BYTE* row = static_cast<const BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(y) * surface->lDelta;
  switch (bits) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. At 4 bits the
    // even pixel is the high half.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    case 8: return row[x];
    case 16: return static_cast<ULONG>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24: return static_cast<ULONG>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default:
      // The top byte is widened before its shift, because shifting it by 24 as an int could reach
      // the sign bit.
      return static_cast<ULONG>(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16)) |
             (static_cast<ULONG>(row[4 * x + 3]) << 24);
  }
}

namespace {

constexpr BYTE kTargetBrush = 2;

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

// What an operation needs: black or white alone, the brush and the page, nothing at all, or a
// source picture.
enum class RopKind { Solid, Pattern, Keep, Source };

// The low byte is the operation where the mask is set and the next byte the one where it is clear.
// 0xF0F0 copies the brush in both cases, while 0xAAF0 leaves the page alone where the mask is
// clear. A code that is not listed counts as needing a source.
RopKind KindOf(ROP4 rop4) {
  switch (rop4 & 0xFFFF) {
    case 0x0000:
    case 0xFFFF:
      return RopKind::Solid;
    case 0x0505: case 0x0A0A: case 0x0F0F: case 0x5050: case 0x5555: case 0x5A5A: case 0x5F5F: case 0xA0A0:
    case 0xA5A5: case 0xAAA0: case 0xAAF0: case 0xAFAF: case 0xF0F0: case 0xF5F5: case 0xFAFA:
      return RopKind::Pattern;
    case 0xAAAA:
      return RopKind::Keep;
    default:
      return RopKind::Source;
  }
}

bool Inside(const RECTL& r, const RECTL& bounds) {
  return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// Solid, hatch and pattern brushes; with a raster operation, `AL` goes
// first.
int SelectBrush(QdvContext* context, BRUSHOBJ* brush, const DWORD* rop, const POINTL* origin = nullptr) {
  return QdvSelectBrush(context, kTargetBrush, origin, brush, rop) ? 0 : -1;
}

}  // namespace

// Lists the clip region as rectangles in whatever order GDI gives them, leaving out empty ones.
std::vector<RECTL> QdvClipRects(CLIPOBJ* clip) {
  std::vector<RECTL> rects;
  CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
  // The layout GDI fills: a count followed by the rectangles, up to 16 per call.
  struct {
    ULONG count;
    RECTL rects[16];
  } batch;
  for (bool more = true; more;) {
    // The return value says whether more remain, so the batch that comes with FALSE still has to
    // be read.
    more = CLIPOBJ_bEnum(clip, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    for (ULONG i = 0; i < batch.count; ++i)
      if (batch.rects[i].left < batch.rects[i].right && batch.rects[i].top < batch.rects[i].bottom)
        rects.push_back(batch.rects[i]);
  }
  return rects;
}

namespace {

constexpr DWORD kTransparentBlack = 0xB8;  // the brush where the source is black
constexpr DWORD kTransparentWhite = 0xE2;  // the brush where the source is white

bool BlackOrWhite(ULONG c) { return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF; }

}  // namespace

// Decides whether a transfer can go as a one-bit mask. It needs one of the two transparent
// operations and a solid brush; iSolidColor is 0xFFFFFFFF for a brush that is not solid. The scan
// stops at the first pixel of another colour.
bool QdvIsBlackAndWhite(SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, DWORD rop, BRUSHOBJ* brush) {
  if ((rop != kTransparentBlack && rop != kTransparentWhite) || !brush || brush->iSolidColor == 0xFFFFFFFF)
    return false;
  const int bits = QdvFormatBits(src->iBitmapFormat);
  // Without a translation only 32-bit pixels can be judged, as their values are taken as colours
  // directly.
  if (bits == 24 || bits == 0 || (bits != 32 && !xlate)) return false;
  // A one-bit source has just two colours, so testing both palette entries replaces the pixel
  // scan.
  if (bits == 1) return BlackOrWhite(XLATEOBJ_iXlate(xlate, 0)) && BlackOrWhite(XLATEOBJ_iXlate(xlate, 1));
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) {
      ULONG c = QdvSourcePixel(src, bits, x, y);
      if (xlate) c = XLATEOBJ_iXlate(xlate, c);
      if (!BlackOrWhite(c)) return false;
    }
  return true;
}

// Returns 1 when header and mask bits were written, else 0. The area must already lie inside the
// source surface.
int QdvWriteMaskImage(QdvContext* context, SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, float x, float y,
                      float scale_x, float scale_y, DWORD rop) {
  const int bits = QdvFormatBits(src->iBitmapFormat);
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  // The header carries width and height as WORDs, so larger areas are refused. This also keeps the
  // mask below 4 GB: at most 8192 bytes for each of 65535 rows.
  if (bits == 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || !src->pvScan0) return 0;
  // Rows are padded to whole bytes, not to the four bytes of a GDI bitmap: 10 pixels take 2 bytes.
  const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
  std::vector<BYTE> mask;
  try {
    mask.assign(row_bytes * height, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // A one-bit source keeps its bits; any other is reduced to a mask set
  // where it is white.
  for (LONG row = 0; row < height; ++row)
    for (LONG col = 0; col < width; ++col) {
      ULONG c = QdvSourcePixel(src, bits, area.left + col, area.top + row);
      bool set = bits == 1 ? c != 0 : (xlate && bits != 24 ? XLATEOBJ_iXlate(xlate, c) : c) == 0xFFFFFF;
      if (set) mask[row * row_bytes + col / 8] |= static_cast<BYTE>(0x80 >> (col % 8));
    }
  // One-bit sources keep their raw bits, so a palette whose entry 0 is not black reverses their
  // meaning and the polarity must flip. With 0xB8, entry 0 black gives 1 and entry 0 white gives
  // 0; with 0xE2 it is the other way round.
  BYTE polarity;
  if (bits == 1 && xlate && (XLATEOBJ_iXlate(xlate, 0) & 0xFFFFFF) != 0)
    polarity = rop != kTransparentBlack ? 1 : 0;
  else
    polarity = rop == kTransparentBlack ? 1 : 0;
  // Scale only; the position travels separately as x and y.
  const float matrix[6] = {scale_x, 0, 0, scale_y, 0, 0};
  QdvWriterState* w = Writer(context);
  if (QdvSendMaskHeader(w, x, y, static_cast<WORD>(width), static_cast<WORD>(height), polarity, matrix) != 0) return 0;
  return QdvWriteBytes(w->output, static_cast<DWORD>(mask.size()), mask.data()) < 0 ? 0 : 1;
}

// Draws src_rect of the source into dst. rop_kind 3 goes through mask_surface with a two-byte
// operation code, and rop_kind 2 has no mask and a one-byte code.
BOOL QdvSourceBlit(QdvContext* context, SURFOBJ* src, SURFOBJ* mask_surface, const POINTL* mask_point, CLIPOBJ* clip,
                XLATEOBJ* xlate, const RECTL& dst, const RECTL& src_rect, BRUSHOBJ* brush, BYTE rop_kind,
                DWORD rop_code) {
  if (!src) return FALSE;
  const int bits = QdvFormatBits(src->iBitmapFormat);
  if (!xlate && bits != 24) return FALSE;
  // The source area inside the source surface; a negative origin shortens it.
  RECTL area = src_rect;
  // dx and dy count the source pixels cut from the left and top. With src_rect.left = -5, dx is 5
  // and the area starts at 0; the mask origin and the destination must move by the same amount.
  LONG dx = 0, dy = 0;
  if (area.left < 0) dx = -area.left, area.left = 0;
  if (area.top < 0) dy = -area.top, area.top = 0;
  POINTL mask_origin = mask_point ? *mask_point : POINTL{0, 0};
  mask_origin.x = std::max(LONG{0}, mask_origin.x + dx);
  mask_origin.y = std::max(LONG{0}, mask_origin.y + dy);
  area.right = std::min(area.right, src->sizlBitmap.cx);
  area.bottom = std::min(area.bottom, src->sizlBitmap.cy);
  // Nothing of the source is left to draw, which counts as success.
  if (area.left >= area.right || area.top >= area.bottom) return TRUE;
  QdvWriterState* w = Writer(context);
  // Text drawn as a bitmap over the page: the brush goes where the source
  // is black (or white), which the printer paints from a one-bit mask.
  const bool mask = rop_kind == 2 && QdvIsBlackAndWhite(src, xlate, area, rop_code, brush);
  // Held images keep their own clip, which goes with them when they are
  // sent; anything drawn while none are being held comes after them.
  const bool held = !mask && QdvDeferralActive(context);
  if (!held && QdvFlushStoredImages(context, 0) != 0) return FALSE;
  // A mask is painted with the same operation pair as a solid fill, since its bits already choose
  // where the brush goes.
  if (QdvSetRop(w, mask ? 1 : rop_kind, mask ? 13 : rop_code) != 0) return FALSE;
  if (brush) {
    int r = mask ? (QdvSetBrushColour(context, kTargetBrush, brush->iSolidColor) ? 0 : -1)
                 : SelectBrush(context, brush, nullptr);
    if (r != 0) return FALSE;
  }
  if (!held) {
    const int clipped = QdvSetClip(context, clip, nullptr);
    if (clipped == -2) return TRUE;  // nothing of the source is visible
    if (clipped != 0) return FALSE;
  }
  // The sizes come from the untrimmed rectangles, so trimming does not change the scale. src_width
  // and src_height cannot be zero here, because a non-empty area lies inside src_rect.
  const LONG src_width = src_rect.right - src_rect.left, src_height = src_rect.bottom - src_rect.top;
  const LONG dst_width = dst.right - dst.left, dst_height = dst.bottom - dst.top;
  // Trimming by device pixels works only when one source pixel covers one device pixel, hence the
  // test for equal sizes.
  if (QdvJob(context)->item29253_switch && clip && clip->iDComplexity == DC_RECT && src_width == dst_width &&
      src_height == dst_height) {
    // Only the part inside the clip is sent.
    const RECTL& b = clip->rclBounds;
    // For 50 pixels drawn at 100 with a clip from 110 to 130, left is 10 and right is 20, leaving
    // 20 pixels that start at 110. The four cuts are computed before area, dx and dy change, as
    // they depend on the old values.
    const LONG left = std::max(LONG{0}, b.left - (dst.left + dx)), top = std::max(LONG{0}, b.top - (dst.top + dy));
    const LONG right = std::max(LONG{0}, (dst.left + dx + (area.right - area.left)) - b.right);
    const LONG bottom = std::max(LONG{0}, (dst.top + dy + (area.bottom - area.top)) - b.bottom);
    area.left += left, area.top += top, area.right -= right, area.bottom -= bottom;
    dx += left, dy += top;
    mask_origin.x += left, mask_origin.y += top;
    if (area.left >= area.right || area.top >= area.bottom) return TRUE;
  }
  const float scale_x = static_cast<float>(dst_width) / static_cast<float>(src_width);
  const float scale_y = static_cast<float>(dst_height) / static_cast<float>(src_height);
  // dx and dy are in source pixels and must be scaled: 5 pixels cut at scale 2 move the image 10
  // to the right.
  const float x = static_cast<float>(dst.left) + dx * scale_x, y = static_cast<float>(dst.top) + dy * scale_y;
  if (mask) return QdvWriteMaskImage(context, src, xlate, area, x, y, scale_x, scale_y, rop_code) ? TRUE : FALSE;
  // Stays zeroed for images through a mask; the setup below runs for rop_kind 2 alone.
  QdvReduction reduction{};
  if (rop_kind == 2) {
    const LONG w = area.right - area.left, h = area.bottom - area.top;
    QdvReductionSetup(context, &reduction, src, rop_code, static_cast<DWORD>(w), static_cast<DWORD>(h),
                      static_cast<DWORD>(std::lround(w * scale_x)), static_cast<DWORD>(std::lround(h * scale_y)));
  }
  // Images through a mask are not turned with the page.
  DWORD& turn = QdvPageTurnValue(context);
  // turn refers to the page's own value, so it has to be put back after the write, whether that
  // succeeded or not, or later drawing would lose its rotation.
  const DWORD saved_turn = turn;
  if (rop_kind == 3) turn = 0;
  const int written = QdvWriteImage(context, src, xlate, area, x, y, scale_x, scale_y, rop_kind, rop_code,
                                    rop_kind == 3 ? mask_surface : nullptr, &mask_origin, clip, &reduction);
  turn = saved_turn;
  return written ? TRUE : FALSE;
}

// Entry point for the blit calls. TRUE also covers cases where nothing needs drawing, such as a
// fully clipped rectangle.
BOOL QdvBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
               RECTL* src_rect, POINTL* src_point, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin,
               ROP4 rop4, int call_kind, COLORADJUSTMENT*, ULONG) {
  // Works on an ordered copy, so edges 50 and 10 become 10 and 50 and later widths are not
  // negative.
  RECTL d = *dst_rect;
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  // Transfers carry no source rectangle: the source point and the
  // destination's size make it.
  RECTL s = d;
  if (src_rect && call_kind != kQdvBlitTransfer && call_kind != kQdvBlitCopy) {
    s = *src_rect;
  } else if (src_point) {
    // Point (3, 4) with a 20 by 10 destination gives 3, 4, 23, 14. With neither a usable rectangle
    // nor a point, the source stays equal to the destination.
    s = RECTL{src_point->x, src_point->y, src_point->x + (d.right - d.left), src_point->y + (d.bottom - d.top)};
  }
  QdvContext* context = QdvContextOf(dst);
  if (!context) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (context->state & kQdvContextError) return FALSE;
  if (context->state & kQdvDrawNothing) return TRUE;
  if (QdvBeginDrawing(context) != 0) return FALSE;
  // The two operation bytes differ only when a mask matters: 0xCCCC copies everywhere, 0xAACC
  // copies where the mask is set and keeps the page elsewhere.
  const bool masked = ((rop4 >> 8) & 0xFF) != (rop4 & 0xFF);
  if (QdvJob(context)->item1343 && masked) {
    // GDI may draw on the page during the call below, so held images have to go out first.
    if (QdvFlushStoredImages(context, 0) != 0) return FALSE;
    return EngBitBlt(dst, src, mask, clip, xlate, dst_rect, src_point, mask_point, brush, brush_origin, rop4);
  }
  QdvWriterState* w = Writer(context);
  switch (KindOf(rop4)) {
    // The page stays as it is, but held images are still sent.
    case RopKind::Keep:
      return QdvFlushStoredImages(context, 0) == 0;
    case RopKind::Solid:
    case RopKind::Pattern: {
      if (QdvFlushStoredImages(context, 0) != 0) return FALSE;
      RECTL r = d;
      // Without a source rectangle or point, s equals d and this holds.
      const bool same_size = s.right - s.left == d.right - d.left && s.bottom - s.top == d.bottom - d.top;
      if (same_size && clip && clip->iDComplexity == DC_RECT && !Inside(d, clip->rclBounds)) {
        // A rectangle clip is applied here rather than sent.
        r.left = std::max(r.left, clip->rclBounds.left);
        r.top = std::max(r.top, clip->rclBounds.top);
        r.right = std::min(r.right, clip->rclBounds.right);
        r.bottom = std::min(r.bottom, clip->rclBounds.bottom);
        if (r.left >= r.right || r.top >= r.bottom) return TRUE;
        // Whatever clip the printer holds must not cut the rectangle.
        if (QdvSetClip(context, nullptr, nullptr) != 0) return FALSE;
      } else if (const int clipped = QdvSetClip(context, clip, &d); clipped != 0) {
        return clipped == -2;  // nothing of the rectangle is visible
      }
      // Black and white need no brush, so the colour is set directly. The pattern branch passes
      // the operation to SelectBrush, which sends it along with the brush.
      if (KindOf(rop4) == RopKind::Solid) {
        if (QdvSetColor(w, kTargetBrush, kQdvRgb, (rop4 & 0xFFFF) == 0 ? 0x000000 : 0xFFFFFF) != 0 ||
            QdvSetFillRule(w, 1) != 0 || QdvSetRop(w, 1, 13) != 0 || QdvSetPaintMode(w, 2) != 0)
          return FALSE;
      } else if (const DWORD rop = rop4 & 0xFFFF; SelectBrush(context, brush, &rop, brush_origin) != 0 || QdvSetFillRule(w, 1) != 0 ||
                 QdvSetPaintMode(w, 2) != 0) {
        return FALSE;
      }
      return QdvFillRectInt(w, r) == 0;
    }
    case RopKind::Source: {
      // A masked operation without a mask point is drawn as a plain source blit using the low
      // byte. 0xAACC with a point gives kind 3 and code 0xAACC; 0xB8B8 gives kind 2 and code 0xB8,
      // the form QdvIsBlackAndWhite compares.
      const bool with_mask = masked && mask_point;
      const BYTE kind = with_mask ? 3 : 2;
      const DWORD code = with_mask ? (rop4 & 0xFFFF) : (rop4 & 0xFF);
      // Runs before the blit and can stop it. A null source skips this step and is then refused by
      // QdvSourceBlit.
      if (src && QdvGroupBlitImage(context, QdvFormatBits(src->iBitmapFormat), code, d) != 0) return FALSE;
      return QdvSourceBlit(context, src, with_mask ? mask : nullptr, mask_point, clip, xlate, d, s, brush, kind, code);
    }
  }
  return FALSE;
}
