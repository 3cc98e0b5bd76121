#include "QdvBlit.h"

#include <algorithm>
#include <vector>

#include "QdvClipBrush.h"
#include "QdvCommands.h"
#include "QdvImage.h"
#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvWriter.h"

int QdvBitsOf(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

ULONG QdvRawPixel(SURFOBJ* surface, int bits, LONG x, LONG y) {
  const BYTE* row = static_cast<const BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(y) * surface->lDelta;
  switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    case 8: return row[x];
    case 16: return static_cast<ULONG>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24: return static_cast<ULONG>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default:
      return static_cast<ULONG>(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16)) |
             (static_cast<ULONG>(row[4 * x + 3]) << 24);
  }
}

namespace {

constexpr BYTE kTargetBrush = 2;

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

enum class RopKind { Solid, Pattern, Keep, Source };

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

int BitsOf(ULONG format) { return QdvBitsOf(format); }

// The source pixel at (x, y) as the engine keeps it: a palette index for
// formats up to 8 bits, else 0x00RRGGBB (16-bit: 5-5-5).
ULONG SourcePixel(SURFOBJ* src, int bits, LONG x, LONG y) {
  const ULONG v = QdvRawPixel(src, bits, x, y);
  return bits == 32 ? v & 0xFFFFFF : v;
}

}  // namespace

namespace {

int ImageMethod(QdvContext* context) {
  if (QdvJob(context)->item1343) return kQdvMethodNone;
  const DWORD item = QdvGetItemValue(context, 330, 2, 2) & 0xFFFF;
  return item == 1 ? kQdvMethodRows : item == 2 ? kQdvMethodJpeg : kQdvMethodNone;
}

// Palette sources keep their indexes (kind 11, with the translated palette);
// every other source becomes RGB rows (kind 4). A 4-bit source that will be
// compressed is widened to a byte a pixel.
bool ConvertRows(SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, int method, QdvCompressRequest* request,
                 std::vector<BYTE>* data, std::vector<BYTE>* palette) {
  const int bits = BitsOf(src->iBitmapFormat);
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  const bool indexed = bits <= 8;
  // Palette sources always need their palette; direct colour only when the
  // translation is not the identity.
  const bool translate = bits <= 16 || (xlate && !(xlate->flXlate & XO_TRIVIAL));
  if (translate && !xlate) return false;
  const int out_bits = !indexed ? 24 : bits == 4 && method != kQdvMethodNone ? 8 : bits;
  const size_t row_bytes = (static_cast<size_t>(out_bits) * width + 7) / 8;
  data->assign(row_bytes * height, 0);
  for (LONG row = 0; row < height; ++row) {
    BYTE* p = data->data() + row * row_bytes;
    for (LONG col = 0; col < width; ++col) {
      ULONG c = SourcePixel(src, bits, area.left + col, area.top + row);
      if (indexed) {
        const LONG bit = col * out_bits;
        p[bit / 8] |= static_cast<BYTE>(c << (8 - out_bits - bit % 8));
        continue;
      }
      if (translate) c = XLATEOBJ_iXlate(xlate, c);
      p[3 * col] = static_cast<BYTE>(c >> 16);
      p[3 * col + 1] = static_cast<BYTE>(c >> 8);
      p[3 * col + 2] = static_cast<BYTE>(c);
    }
  }
  request->bits = static_cast<BYTE>(out_bits);
  request->colour_kind = indexed ? 11 : kQdvRgb;
  if (indexed) {
    ULONG entries = 1u << bits;
    if (xlate->cEntries && xlate->cEntries < entries) entries = xlate->cEntries;
    palette->resize(3 * entries);
    for (ULONG i = 0; i < entries; ++i) {
      ULONG c = XLATEOBJ_iXlate(xlate, i);
      (*palette)[3 * i] = static_cast<BYTE>(c >> 16);
      (*palette)[3 * i + 1] = static_cast<BYTE>(c >> 8);
      (*palette)[3 * i + 2] = static_cast<BYTE>(c);
    }
  }
  return true;
}

}  // namespace

int QdvWriteImage(QdvContext* context, SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, float x, float y,
                  float scale_x, float scale_y, BYTE rop_kind, DWORD rop_code, const BYTE* mask) {
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  if (BitsOf(src->iBitmapFormat) == 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
      !src->pvScan0)
    return 0;
  QdvCompressRequest request{};
  std::vector<BYTE> data, palette;
  request.method = ImageMethod(context);
  try {
    if (!ConvertRows(src, xlate, area, request.method, &request, &data, &palette)) return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  request.data = true;
  request.width = static_cast<DWORD>(width);
  request.height = static_cast<DWORD>(height);
  request.encoding = kQdvEncodingPlain;
  request.stream = static_cast<QdvTempStream*>(context->job.image_stream);
  request.rop_kind = rop_kind;
  request.rop_code = rop_code;
  request.raster = static_cast<QdvCompressModule*>(context->job.raster_compression);
  if (QdvCompressImage(&request, &data) == kQdvCompressFatal) return 0;
  QdvImageHeader h{};
  h.x = x;
  h.y = y;
  const float matrix[6] = {scale_x, 0, 0, scale_y, 0, 0};
  std::copy(matrix, matrix + 6, h.matrix);
  h.width = static_cast<WORD>(width);
  h.height = static_cast<WORD>(height);
  h.data = true;
  h.mask = mask != nullptr;
  h.colour_kind = request.colour_kind;
  h.palette_entries = static_cast<WORD>(palette.size() / 3);
  h.palette = palette.data();
  h.bits = request.colour_kind == 11 ? request.bits : 8;
  h.encoding = request.encoding;
  h.data_bytes = static_cast<DWORD>(data.size());
  QdvWriterState* w = Writer(context);
  if (QdvSendImageHeader(w, h) != 0) return 0;
  if (mask && QdvWriteBytes(w->output, (static_cast<DWORD>(width) + 7) / 8 * static_cast<DWORD>(height), mask) < 0)
    return 0;
  return QdvWriteBytes(w->output, static_cast<DWORD>(data.size()), data.data()) < 0 ? 0 : 1;
}

namespace {

constexpr DWORD kTransparentBlack = 0xB8;  // the brush where the source is black
constexpr DWORD kTransparentWhite = 0xE2;  // the brush where the source is white

bool BlackOrWhite(ULONG c) { return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF; }

}  // namespace

bool QdvIsBlackAndWhite(SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, DWORD rop, BRUSHOBJ* brush) {
  if ((rop != kTransparentBlack && rop != kTransparentWhite) || !brush || brush->iSolidColor == 0xFFFFFFFF)
    return false;
  const int bits = BitsOf(src->iBitmapFormat);
  if (bits == 24 || bits == 0 || (bits != 32 && !xlate)) return false;
  if (bits == 1) return BlackOrWhite(XLATEOBJ_iXlate(xlate, 0)) && BlackOrWhite(XLATEOBJ_iXlate(xlate, 1));
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) {
      ULONG c = SourcePixel(src, bits, x, y);
      if (xlate) c = XLATEOBJ_iXlate(xlate, c);
      if (!BlackOrWhite(c)) return false;
    }
  return true;
}

int QdvWriteMaskImage(QdvContext* context, SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, float x, float y,
                      float scale_x, float scale_y, DWORD rop) {
  const int bits = BitsOf(src->iBitmapFormat);
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  if (bits == 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || !src->pvScan0) return 0;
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
      ULONG c = SourcePixel(src, bits, area.left + col, area.top + row);
      bool set = bits == 1 ? c != 0 : (xlate && bits != 24 ? XLATEOBJ_iXlate(xlate, c) : c) == 0xFFFFFF;
      if (set) mask[row * row_bytes + col / 8] |= static_cast<BYTE>(0x80 >> (col % 8));
    }
  BYTE polarity;
  if (bits == 1 && xlate && (XLATEOBJ_iXlate(xlate, 0) & 0xFFFFFF) != 0)
    polarity = rop != kTransparentBlack ? 1 : 0;
  else
    polarity = rop == kTransparentBlack ? 1 : 0;
  const float matrix[6] = {scale_x, 0, 0, scale_y, 0, 0};
  QdvWriterState* w = Writer(context);
  if (QdvSendMaskHeader(w, x, y, static_cast<WORD>(width), static_cast<WORD>(height), polarity, matrix) != 0) return 0;
  return QdvWriteBytes(w->output, static_cast<DWORD>(mask.size()), mask.data()) < 0 ? 0 : 1;
}

namespace {

// The bits of a one-bit mask surface under the source area, from the mask
// origin that matches the source rectangle's corner.
bool MaskRows(SURFOBJ* mask, const POINTL& origin, const RECTL& src_rect, const RECTL& area, std::vector<BYTE>* rows) {
  if (mask->iBitmapFormat != BMF_1BPP || !mask->pvScan0) return false;
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
  rows->assign(row_bytes * height, 0);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const LONG mx = origin.x + area.left - src_rect.left + x, my = origin.y + area.top - src_rect.top + y;
      if (mx < 0 || my < 0 || mx >= mask->sizlBitmap.cx || my >= mask->sizlBitmap.cy) continue;
      if (SourcePixel(mask, 1, mx, my)) (*rows)[y * row_bytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  return true;
}

BOOL SourceBlit(QdvContext* context, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, const RECTL& dst,
                const RECTL& src_rect, BRUSHOBJ* brush, BYTE rop_kind, DWORD rop_code, SURFOBJ* mask_surface = nullptr,
                const POINTL* mask_point = nullptr) {
  if (!src) return FALSE;
  const int bits = BitsOf(src->iBitmapFormat);
  if (!xlate && bits != 24) return FALSE;
  // The source area inside the source surface; a negative origin shortens it.
  RECTL area = src_rect;
  LONG dx = 0, dy = 0;
  if (area.left < 0) dx = -area.left, area.left = 0;
  if (area.top < 0) dy = -area.top, area.top = 0;
  area.right = std::min(area.right, src->sizlBitmap.cx);
  area.bottom = std::min(area.bottom, src->sizlBitmap.cy);
  if (area.left >= area.right || area.top >= area.bottom) return TRUE;
  QdvWriterState* w = Writer(context);
  // Text drawn as a bitmap over the page: the brush goes where the source
  // is black (or white), which the printer paints from a one-bit mask.
  const bool mask = rop_kind == 2 && QdvIsBlackAndWhite(src, xlate, area, rop_code, brush);
  // A mask surface under the source-copy-or-keep operation becomes the
  // image's own mask, drawn as a plain copy.
  std::vector<BYTE> mask_rows;
  const bool image_mask = !mask && mask_surface && mask_point && (rop_code & 0xFFFF) == 0xAACC;
  if (image_mask) {
    if (!MaskRows(mask_surface, *mask_point, src_rect, area, &mask_rows)) return FALSE;
    rop_kind = 2;
    rop_code = 0xCC;
  }
  if (QdvSetRop(w, mask ? 1 : rop_kind, mask ? 13 : rop_code) != 0) return FALSE;
  if (brush) {
    int r = mask ? QdvSetColor(w, kTargetBrush, kQdvRgb, brush->iSolidColor & 0xFFFFFF)
                 : SelectBrush(context, brush, nullptr);
    if (r != 0) return FALSE;
  }
  if (QdvSetClip(context, clip, nullptr) != 0) return FALSE;
  const float scale_x = static_cast<float>(dst.right - dst.left) / static_cast<float>(src_rect.right - src_rect.left);
  const float scale_y = static_cast<float>(dst.bottom - dst.top) / static_cast<float>(src_rect.bottom - src_rect.top);
  const float x = static_cast<float>(dst.left) + dx * scale_x, y = static_cast<float>(dst.top) + dy * scale_y;
  int written = mask ? QdvWriteMaskImage(context, src, xlate, area, x, y, scale_x, scale_y, rop_code)
                     : QdvWriteImage(context, src, xlate, area, x, y, scale_x, scale_y, rop_kind, rop_code,
                                     image_mask ? mask_rows.data() : nullptr);
  return written ? TRUE : FALSE;
}

}  // namespace

BOOL QdvBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
               RECTL* src_rect, POINTL* src_point, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin,
               ROP4 rop4, int call_kind, COLORADJUSTMENT*, ULONG) {
  RECTL d = *dst_rect;
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  // Transfers carry no source rectangle: the source point and the
  // destination's size make it.
  RECTL s = d;
  if (src_rect && call_kind != kQdvBlitTransfer && call_kind != kQdvBlitCopy) {
    s = *src_rect;
  } else if (src_point) {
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
  const bool masked = ((rop4 >> 8) & 0xFF) != (rop4 & 0xFF);
  if (QdvJob(context)->item1343 && masked)
    return EngBitBlt(dst, src, mask, clip, xlate, dst_rect, src_point, mask_point, brush, brush_origin, rop4);
  QdvWriterState* w = Writer(context);
  switch (KindOf(rop4)) {
    case RopKind::Keep:
      return TRUE;
    case RopKind::Solid:
    case RopKind::Pattern: {
      RECTL r = d;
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
      } else if (QdvSetClip(context, clip, &d) != 0) {
        return FALSE;
      }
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
      const bool with_mask = masked && mask_point;
      const BYTE kind = with_mask ? 3 : 2;
      const DWORD code = with_mask ? (rop4 & 0xFFFF) : (rop4 & 0xFF);
      return SourceBlit(context, src, clip, xlate, d, s, brush, kind, code, with_mask ? mask : nullptr, mask_point);
    }
  }
  return FALSE;
}
