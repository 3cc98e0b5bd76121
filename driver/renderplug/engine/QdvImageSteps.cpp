/*
 * Supplies the pixel-level steps an image row can take before it is sent, and decides whether a
 * page is turned. For a reduction, QdvReductionSetup works out the smaller size, QdvReduceInit
 * builds the span tables for both axes, and QdvReduceRow is then fed every source row in order,
 * top to bottom. Rotation writes into a buffer kept in the caller's record and reused between
 * images. Mask extraction and the two page-turn functions keep no state of their own and can be
 * called independently.
 */
#include "QdvImageSteps.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "QdvBlit.h"
#include "QdvJob.h"
#include "QdvLayout.h"
#include "QdvPage.h"
#include "QdvSheet.h"
#include "pal/memory.h"

int QdvFormatBits(ULONG format) {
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

ULONG QdvSourcePixel(SURFOBJ* src, int bits, LONG x, LONG y) {
  const ULONG v = QdvRawPixel(src, bits, x, y);
  // The fourth byte of a 32-bit pixel is dropped here, so colour translation sees a plain 0xRRGGBB
  // value.
  return bits == 32 ? v & 0xFFFFFF : v;
}

// ---- area-averaging reduction ----

std::vector<QdvReduceSpan> QdvReduceSpans(DWORD a, DWORD n) {
  std::vector<QdvReduceSpan> spans(n);
  for (DWORD i = 0; i < n; ++i) {
    // Positions are kept in units of 1/n source pixel, in 64 bits because the product can pass 32.
    // With a = 10 and n = 4, pixel 0 runs from 0 to 10: source pixels 0 and 1 whole and half of
    // pixel 2 (last_weight 128). Pixel 1 starts at 10, so it takes the other half of pixel 2
    // (first_weight 128), then 3 and 4 whole.
    const uint64_t start = uint64_t{i} * a, end = uint64_t{i + 1} * a;
    QdvReduceSpan& s = spans[i];
    s.first = static_cast<DWORD>(start / n);
    s.first_weight = static_cast<WORD>(256 - (start % n) * 256 / n);
    // The pixel ends where the next one starts: before a whole source pixel,
    // or inside one, which the two then share.
    if (end % n == 0 || i + 1 == n) {
      s.last = static_cast<DWORD>(end / n) - 1;
      s.last_weight = 256;
    } else {
      s.last = static_cast<DWORD>(end / n);
      s.last_weight = static_cast<WORD>((end % n) * 256 / n);
    }
    if (s.last < s.first) s.last = s.first;
  }
  return spans;
}

namespace {

// The weight of source pixel k inside a span.
DWORD WeightIn(const QdvReduceSpan& s, DWORD k) {
  // The first pixel is tested before the last, so a span of a single pixel uses first_weight;
  // TotalWeight relies on the same choice.
  if (k == s.first) return s.first_weight;
  if (k == s.last) return s.last_weight;
  return 256;
}

// Must equal the sum of WeightIn over the span, because it is the divisor of the average. Pixel 0
// of a 10 to 4 reduction gives 256 + 128 + 256 * 1 = 640, which is 2.5 source pixels.
DWORD TotalWeight(const QdvReduceSpan& s) {
  if (s.first == s.last) return s.first_weight;
  return s.first_weight + s.last_weight + 256 * (s.last - s.first - 1);
}

}  // namespace

int QdvReduceInit(QdvReduceState* state, DWORD src_width, DWORD src_height, DWORD dst_width, DWORD dst_height) {
  if (!state || !src_width || !src_height || !dst_width || !dst_height) return -1;
  if (dst_width > src_width || dst_height > src_height) return -1;
  // A ratio of at most 14 means a span touches at most 15 source rows, which is what lets a ring
  // of kQdvReduceRows (16) hold a whole span.
  if (src_width > kQdvMaxReduction * dst_width || src_height > kQdvMaxReduction * dst_height) return -1;
  try {
    state->x = QdvReduceSpans(src_width, dst_width);
    state->y = QdvReduceSpans(src_height, dst_height);
    state->rows.assign(static_cast<size_t>(kQdvReduceRows) * dst_width * 3, 0);
  } catch (const std::bad_alloc&) {
    QdvReduceFree(state);
    return -1;
  }
  state->src_width = src_width;
  state->src_height = src_height;
  state->dst_width = dst_width;
  state->dst_height = dst_height;
  state->next_row = 0;
  state->next_dst = 0;
  return 0;
}

int QdvReduceRow(QdvReduceState* state, const BYTE* row, BYTE* out) {
  // The guard also ends the feed once the last destination row is out. It does not check the
  // pointers `row` and `out`.
  if (!state || state->next_dst >= state->dst_height || state->next_row >= state->src_height) return -1;
  const DWORD sy = state->next_row++;
  const DWORD w = state->dst_width;
  // The row is summed across each destination pixel once, and kept for the
  // destination rows it belongs to.
  uint32_t* sums = state->rows.data() + static_cast<size_t>(sy % kQdvReduceRows) * w * 3;
  for (DWORD i = 0; i < w; ++i) {
    const QdvReduceSpan& s = state->x[i];
    // 32 bits are ample: 14 whole pixels of weight 256 and value 255 add up to 913,920.
    uint32_t acc[3] = {0, 0, 0};
    for (DWORD k = s.first; k <= s.last; ++k) {
      const DWORD weight = WeightIn(s, k);
      const BYTE* p = row + 3 * static_cast<size_t>(k);
      acc[0] += weight * p[0];
      acc[1] += weight * p[1];
      acc[2] += weight * p[2];
    }
    std::copy(acc, acc + 3, sums + 3 * static_cast<size_t>(i));
  }
  const QdvReduceSpan& span = state->y[state->next_dst];
  // The last source row of successive spans strictly increases when reducing, so one call
  // completes at most one destination row. A row shared with the next span stays in the ring and
  // is weighted again there.
  if (span.last != sy) return 0;
  const DWORD y_total = TotalWeight(span);
  for (DWORD i = 0; i < w; ++i) {
    // The divisor comes from the same truncated weights as the sum, so a uniform area keeps its
    // exact value; adding half of it rounds to nearest.
    const uint64_t total = uint64_t{y_total} * TotalWeight(state->x[i]);
    for (int c = 0; c < 3; ++c) {
      uint64_t acc = 0;
      for (DWORD k = span.first; k <= span.last; ++k)
        acc += uint64_t{WeightIn(span, k)} *
               state->rows[(static_cast<size_t>(k % kQdvReduceRows) * w + i) * 3 + static_cast<size_t>(c)];
      out[3 * static_cast<size_t>(i) + static_cast<size_t>(c)] = static_cast<BYTE>((acc + total / 2) / total);
    }
  }
  ++state->next_dst;
  return 1;
}

// Empties the tables but leaves the sizes and row counters, so QdvReduceInit must run again before
// another row is fed.
void QdvReduceFree(QdvReduceState* state) {
  if (!state) return;
  state->x = {};
  state->y = {};
  state->rows = {};
}

bool QdvReducedSize(const QdvReduction& r, DWORD src_width, DWORD src_height, DWORD dst_width, DWORD dst_height,
                    DWORD* width, DWORD* height) {
  *width = src_width;
  *height = src_height;
  if (!r.enabled || !src_width || !src_height || !dst_width || !dst_height || !r.x_resolution || !r.y_resolution)
    return false;
  // Converts device pixels to pixels at the target resolution, then keeps the result within what
  // QdvReduceInit accepts. For 3000 source pixels over 2400 device pixels at 600, with a target of
  // 300, v is 1200. Over 100 device pixels v would be 50, beyond the 14 to 1 limit, so it becomes
  // 3000 / 14 + 1 = 215. The final minimum prevents enlargement.
  auto axis = [&](DWORD src, DWORD dst, DWORD device) {
    uint64_t v = uint64_t{dst} * r.resolution / device;
    if (v == 0) v = 1;
    if (src > kQdvMaxReduction * v) v = src / kQdvMaxReduction + 1;
    return static_cast<DWORD>(std::min<uint64_t>(src, v));
  };
  *width = axis(src_width, dst_width, r.x_resolution);
  *height = axis(src_height, dst_height, r.y_resolution);
  return true;
}

namespace {

DWORD Item(QdvContext* c, WORD item, WORD type) { return static_cast<DWORD>(QdvGetItemInt(c, item, type)); }

}  // namespace

int QdvReductionSetup(QdvContext* context, QdvReduction* reduction, SURFOBJ* src, DWORD rop, DWORD src_width,
                      DWORD src_height, DWORD dst_width, DWORD dst_height) {
  *reduction = QdvReduction{};
  if (rop != 0xCC || !src) return 0;
  if (src->iBitmapFormat != BMF_16BPP && src->iBitmapFormat != BMF_24BPP && src->iBitmapFormat != BMF_32BPP) return 0;
  if ((Item(context, 1302, 8) & 0xFF) == 0) return 0;
  const DWORD resolution = Item(context, 350, 2) & 0xFFFF;
  const DWORD x_resolution = Item(context, 20, 2) & 0xFFFF, y_resolution = Item(context, 21, 2) & 0xFFFF;
  if (!resolution || !x_resolution || !y_resolution) return 0;
  QdvReduction r{1, x_resolution, y_resolution, resolution, 0, 0};
  if (!QdvReducedSize(r, src_width, src_height, dst_width, dst_height, &r.width, &r.height)) return 0;
  // One axis getting smaller is enough; the other may stay at its source size. Each return of 0
  // leaves the reduction disabled, as it was cleared on entry.
  if (r.width >= src_width && r.height >= src_height) return 0;
  *reduction = r;
  return 1;
}

// ---- rotation ----

int QdvRotateImage(DWORD width, DWORD height, DWORD stride, DWORD bits, const BYTE* data, BYTE** out,
                   QdvRotationBuffer* record) {
  if (!record || !data || !out) return 1;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return 1;
  const DWORD c = bits / 8;
  // Computed in 64 bits so that a size beyond a DWORD is refused instead of wrapping to a small
  // buffer.
  const uint64_t need64 = uint64_t{height} * c * width;
  if (need64 > 0xFFFFFFFFu) return 1;
  const DWORD need = static_cast<DWORD>(need64);
  if (record->size < need || !record->buffer) {
    auto* grown = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, need ? need : 1));
    // The old buffer is freed only after the new one exists, so a failed allocation leaves the
    // record usable.
    if (!grown) return 1;
    if (record->buffer) HeapFree(GetProcessHeap(), 0, record->buffer);
    record->buffer = grown;
    record->size = need;
  } else {
    std::memset(record->buffer, 0, record->size);
  }
  const size_t out_row = static_cast<size_t>(height) * c;
  for (DWORD j = 0; j < height; ++j) {
    const BYTE* src = data + static_cast<size_t>(stride) * j;
    // Source row 0 becomes the rightmost output column, a clockwise turn. In an image 3 wide and 2
    // high, pixel (2, 0) lands in row 2, column 1. Output rows are packed without padding.
    BYTE* column = record->buffer + static_cast<size_t>(height - 1 - j) * c;
    for (DWORD i = 0; i < width; ++i) std::memcpy(column + out_row * i, src + static_cast<size_t>(c) * i, c);
  }
  *out = record->buffer;
  // The result still belongs to the record, and the next rotation overwrites or frees it, so a
  // caller that keeps the pixels must copy them.
  return 0;
}

// ---- masks ----

bool QdvExtractMask(SURFOBJ* mask, const RECTL& area, std::vector<BYTE>* bits) {
  if (!mask || mask->iBitmapFormat != BMF_1BPP || !mask->pvScan0) return false;
  const LONG width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0 || area.left < 0 || area.top < 0 || area.right > mask->sizlBitmap.cx ||
      area.bottom > mask->sizlBitmap.cy)
    return false;
  const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
  try {
    bits->assign(row_bytes * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // For left = 11 and width = 10, reading starts at byte 1 with a shift of 3: the first output
  // byte takes the low five bits of that byte and the top three of the next.
  const LONG shift = area.left % 8;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* src = static_cast<const BYTE*>(mask->pvScan0) +
                      static_cast<ptrdiff_t>(area.top + y) * mask->lDelta + area.left / 8;
    BYTE* dst = bits->data() + row_bytes * static_cast<size_t>(y);
    const size_t src_bytes = (static_cast<size_t>(shift + width) + 7) / 8;
    for (size_t i = 0; i < row_bytes; ++i) {
      unsigned v = static_cast<unsigned>(src[i]) << shift;
      // The next byte is read only while it still holds bits of the area, which avoids reading
      // past the end of the mask's last row.
      if (shift && i + 1 < src_bytes) v |= src[i + 1] >> (8 - shift);
      dst[i] = static_cast<BYTE>(v);
    }
    // Bits past the area's right edge are not the image's.
    if (width % 8) dst[row_bytes - 1] &= static_cast<BYTE>(0xFF00 >> (width % 8));
  }
  return true;
}

// ---- the page's turn ----

int QdvPageTurned(QdvContext* context) {
  const QdvPageLayout* L = QdvLayout(context);
  const QdvJobRecord* r = QdvJob(context);
  const bool booklet = r->booklet != 0;
  const DWORD b = booklet ? L->landscape : L->orientation;
  int turned;
  if (L->rotated_grid) turned = L->landscape ? 0 : 1;
  else if (L->pages_per_sheet == 1) turned = b ? 1 : 0;
  else turned = L->landscape ? 1 : 0;
  // A booklet's page takes half a sheet turned, unless its N-up pages are
  // placed on the booklet page itself (imposition or header).
  if (booklet && !(L->booklet_nup && (QdvImpositionFlag(context) || QdvHeaderMode(context)))) turned ^= 1;
  // Each exception flips the result, so two together cancel out.
  if (r->poster && L->poster_columns == 2 && L->poster_rows == 1) turned ^= 1;
  return turned;
}

DWORD QdvComputePageTurnValue(QdvContext* context) {
  const QdvPageLayout* L = QdvLayout(context);
  const QdvJobRecord* r = QdvJob(context);
  // Conversion mode leaves the turn to the converter.
  if (r->item1343_off != 1) return 0;
  // The feed query takes its paper from the output geometry when the current paper's id is 267,
  // otherwise from the current paper itself.
  const QdvPaperGeometry& paper = L->current.id == 267 ? L->output : L->current;
  QdvFeedQuery q{};
  q.paper_size = paper.id;
  q.orientation = L->orientation;
  q.tray = L->paper_source;
  const ULONGLONG item438 = QdvGetItemValue(context, 438, 2, 2);
  // The no-value marker is replaced by 0 before the 64-bit item is narrowed, so it cannot pass for
  // a real setting.
  q.item438 = item438 == kQdvNoValue ? 0 : static_cast<DWORD>(item438);
  q.layout_mode = 0;
  // A booklet counts as two pages per sheet here, whatever its N-up setting.
  q.sheet_setting = r->booklet ? 2 : L->pages_per_sheet;
  return QdvPageTurnNeeded(context, q) ? 1 : 0;
}
