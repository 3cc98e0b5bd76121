/*
 * Sends the clip, paths and brushes that drawing needs, and tracks in the writer state what the
 * printer already has. QdvSetClip compares the wanted clip with the one in force and sends only a
 * change; complex clips go through QdvCacheClipPath and QdvWritePath. QdvSelectBrush sets the
 * operation, then sends a solid colour or the record made by QdvDrvRealizeBrush, with colours
 * passed through the job's pipeline first. Return conventions differ: the command emitters give 0
 * on success, while the path, brush and alpha functions give 0 on failure.
 */
#include "QdvClipBrush.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "QdvBlit.h"
#include "QdvColor.h"
#include "QdvCommands.h"
#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvPageColour.h"
#include "QdvStoredPages.h"
#include "QdvWriter.h"

namespace {

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

bool Inside(const RECTL& r, const RECTL& bounds) {
  return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// `clip_state` is 0 for no clip, 1 for the rectangle in `clip_rect`, 2 for a path and 3 for
// unknown after a failed send. It is reset only once the command is written, so a failure leaves
// the clip recorded as present.
int RemoveClip(QdvWriterState* w) {
  if (w->clip_state == 0) return 0;
  if (QdvCmd(w->output, QdvCode('A', 'R')) != 0) return -1;
  w->clip_state = 0;
  return 0;
}

// The records of a path object, copied out of the engine's enumeration.
struct PathRecords {
  std::vector<PATHDATA> records;
  std::vector<std::vector<POINTFIX>> points;
};

bool ReadPath(PATHOBJ* path, PathRecords* out) {
  PATHOBJ_vEnumStart(path);
  for (bool more = true; more;) {
    PATHDATA data{};
    more = PATHOBJ_bEnum(path, &data);
    // The engine may hand over its last record together with a false return, so only an empty one
    // ends the loop here.
    if (data.count == 0 && !more) break;
    if (data.count && !data.pptfx) return false;
    out->records.push_back(data);
    out->points.emplace_back(data.pptfx, data.pptfx + data.count);
  }
  // Until now the records still point at the engine's points, which need not outlive the
  // enumeration. They are turned to the copies once both lists have stopped growing.
  for (size_t i = 0; i < out->records.size(); ++i) out->records[i].pptfx = out->points[i].data();
  return true;
}

// Records and points in one block, the records pointing into it.
bool BuildBlock(const PATHDATA* records, DWORD count, std::vector<BYTE>* block) {
  // The layout is all record heads, then all points in order: records of 4 and 3 points give two
  // heads followed by 7 points. The heads hold addresses inside this very block, so it may be
  // moved or swapped but not copied.
  size_t points = 0;
  for (DWORD i = 0; i < count; ++i) points += records[i].count;
  block->assign(count * sizeof(PATHDATA) + points * sizeof(POINTFIX), 0);
  auto* heads = reinterpret_cast<PATHDATA*>(block->data());
  auto* at = reinterpret_cast<POINTFIX*>(block->data() + count * sizeof(PATHDATA));
  for (DWORD i = 0; i < count; ++i) {
    heads[i].flags = records[i].flags;
    heads[i].count = records[i].count;
    heads[i].pptfx = at;
    if (records[i].count) std::memcpy(at, records[i].pptfx, records[i].count * sizeof(POINTFIX));
    at += records[i].count;
  }
  return true;
}

bool SameBlock(const std::vector<BYTE>& a, DWORD a_count, const std::vector<BYTE>& b, DWORD b_count) {
  if (a.size() != b.size() || a_count != b_count) return false;
  // The heads cannot be compared as bytes, because their pointers differ between two blocks with
  // equal contents. Flags and counts are compared one by one, and only the points with memcmp.
  const auto* ra = reinterpret_cast<const PATHDATA*>(a.data());
  const auto* rb = reinterpret_cast<const PATHDATA*>(b.data());
  for (DWORD i = 0; i < a_count; ++i)
    if (ra[i].flags != rb[i].flags || ra[i].count != rb[i].count) return false;
  const size_t head = a_count * sizeof(PATHDATA);
  return std::memcmp(a.data() + head, b.data() + head, a.size() - head) == 0;
}

}  // namespace

// ---- raster operations and alpha patterns ----

WORD QdvRopToMix(DWORD rop) {
  // These are the sixteen operations that use only pattern and destination, in the order of the
  // binary mixes 1 to 16. The low byte gives the foreground mix and the next byte the background
  // mix: 0xAAF0 finds 0xF0 at index 12 and 0xAA at index 10, giving 0x0B0D. A byte outside the
  // table, such as 0xCC, becomes 13.
  static constexpr BYTE kBytes[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                      0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  auto mix = [](BYTE b) -> WORD {
    for (int i = 0; i < 16; ++i)
      if (kBytes[i] == b) return static_cast<WORD>(i + 1);
    return 13;  // copy the pen
  };
  return static_cast<WORD>(mix(static_cast<BYTE>(rop)) | (mix(static_cast<BYTE>(rop >> 8)) << 8));
}

QdvAlphaPatternEntry QdvAlphaPattern(BYTE alpha) {
  static constexpr QdvAlphaPatternEntry kTable[8] = {{0, 0x00},   {600, 0x11}, {600, 0x11}, {300, 0x55},
                                                     {300, 0x55}, {600, 0x77}, {600, 0x77}, {0, 0xFF}};
  // Eight steps of 32 alpha levels: alpha 200 gives index 6, so resolution 600 and row 0x77, with
  // six of eight bits set. A resolution of 0 marks a uniform row, which looks the same at any
  // resolution.
  return kTable[alpha / 32];
}

// ---- clip ----

int QdvCacheClipPath(QdvContext* context, PATHOBJ* path, const QdvPathPoints* points) {
  // Returns 0 when there is no path to use, 1 when the same path is already the clip, 2 when a new
  // one has been stored and must be sent, and 3 when memory ran out. The caller's `points` take
  // precedence over `path`.
  QdvWriterState* w = Writer(context);
  std::vector<BYTE> block;
  DWORD count = 0;
  try {
    if (points) {
      if (!points->records || points->count == 0) return 0;
      count = points->count;
      BuildBlock(points->records, count, &block);
    } else {
      if (!path) return 0;
      PathRecords read;
      if (!ReadPath(path, &read)) return 0;
      count = static_cast<DWORD>(read.records.size());
      if (count == 0) return 0;
      BuildBlock(read.records.data(), count, &block);
    }
  } catch (const std::bad_alloc&) {
    // Without a stored copy the next path cannot match, so it will be sent again rather than
    // wrongly taken as in force.
    w->clip_path.clear();
    w->clip_path_records = 0;
    return 3;
  }
  // Equal contents are not enough: the stored path may since have been removed or replaced by a
  // rectangle, so the state must say that a path is in force.
  if (w->clip_state == 2 && SameBlock(block, count, w->clip_path, w->clip_path_records)) return 1;
  // Swapping hands over the buffer itself, so the record pointers inside it stay valid.
  w->clip_path.swap(block);
  w->clip_path_records = count;
  return 2;
}

int QdvSetClip(QdvContext* context, CLIPOBJ* clip, const RECTL* bounds, const QdvPathPoints* points) {
  QdvWriterState* w = Writer(context);
  // The unknown state is cleared before anything else, so the tests below only meet 0, 1 or 2.
  if (w->clip_state == 3) {
    if (QdvCmd(w->output, QdvCode('A', 'R')) != 0) return -1;
    w->clip_state = 0;
  }
  if (!clip || clip->iDComplexity == DC_TRIVIAL) return RemoveClip(w);
  RECTL b = clip->rclBounds;
  if (b.left > b.right) std::swap(b.left, b.right);
  if (b.top > b.bottom) std::swap(b.top, b.bottom);
  if (clip->iDComplexity == DC_RECT) {
    // An empty rectangle sends nothing and leaves the clip in force untouched, since the caller
    // has nothing to draw.
    if (b.left == b.right || b.top == b.bottom) return -2;
    // A drawing from (10,10) to (50,50) under a clip from (0,0) to (100,100) is not cut, so no
    // clip is needed.
    if (bounds && Inside(*bounds, b)) return RemoveClip(w);
    // With (0,0)-(100,100) in force, (10,10)-(50,50) can be sent directly, but (0,0)-(200,50)
    // needs the old clip removed first, or the part beyond 100 would stay cut off.
    if (w->clip_state == 1) {
      const RECTL& last = w->clip_rect;
      if (b.left == last.left && b.top == last.top && b.right == last.right && b.bottom == last.bottom) return 0;
      // A rectangle inside the last one narrows the clip in force.
      if (!Inside(b, last) && RemoveClip(w) != 0) return -1;
    } else if (RemoveClip(w) != 0) {
      return -1;
    }
    if (QdvSetClipRect(w, b) != 0) return -1;
    w->clip_state = 1;
    w->clip_rect = b;
    return 0;
  }
  if (clip->iDComplexity != DC_COMPLEX) return -1;
  PATHOBJ* path = nullptr;
  if (!points) {
    // The path belongs to this function from here on. The cases below therefore set `result`
    // instead of returning, so that EngDeletePath is reached.
    path = CLIPOBJ_ppoGetPath(clip);
    if (!path) return -1;
  }
  int result = 0;
  bool send = false;
  switch (QdvCacheClipPath(context, path, points)) {
    case 0:
      // A complex clip without a figure lets nothing through.
      result = -2;
      break;
    case 1:
      break;
    // The stored copy is sent, so what the next call compares with is exactly what went out.
    case 2:
      send = true;
      if (RemoveClip(w) != 0 || !QdvWritePath(w, nullptr, reinterpret_cast<const PATHDATA*>(w->clip_path.data()),
                                              w->clip_path_records))
        result = -1;
      break;
    // Out of memory: the path goes straight from the engine or from the caller's records, without
    // a copy.
    default:
      send = true;
      if (RemoveClip(w) != 0 ||
          !QdvWritePath(w, points ? nullptr : path, points ? points->records : nullptr, points ? points->count : 0))
        result = -1;
      break;
  }
  if (path) EngDeletePath(path);
  if (send && result == 0) {
    // The order matters: the path must be complete before it is made the clip, and the paint mode
    // is set between the two. The mode is then noted in `sent`, so the record agrees with the
    // printer.
    if (QdvCmdU8(w->output, QdvCode('A', 'K'), 2) != 0 || QdvCmd(w->output, QdvCode('A', 'C')) != 0) {
      result = -1;
    } else {
      w->sent.paint_mode = 2;
      w->clip_state = 2;
    }
  }
  // A clip half sent leaves the printer's clip unknown: the next clip
  // removes it first.
  if (result == -1) w->clip_state = 3;
  return result;
}

// ---- path walker ----

namespace {

// The emitters take a 16-bit count. A curve uses three points, so 21,845 curves are 65,535 points.
constexpr DWORD kMaxLinePoints = 65535;
constexpr DWORD kMaxCurves = 21845;

int WriteRecord(QdvWriterState* w, const PATHDATA& record) {
  const POINTFIX* p = record.pptfx;
  DWORD n = record.count;
  if (n && !p) return 0;
  // The first point of a new figure is its start and not part of a line or curve: a Bezier record
  // of 7 points becomes one move and two curves. A record without this flag goes on from where the
  // previous one ended.
  if ((record.flags & PD_BEGINSUBPATH) && n) {
    if (QdvMoveTo(w, p[0]) != 0) return 0;
    ++p;
    --n;
  }
  if (record.flags & PD_BEZIERS) {
    // Tested after the start point is taken off; a leftover point could not form a curve.
    if (n % 3 != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    for (DWORD curves = n / 3; curves;) {
      const DWORD run = std::min(curves, kMaxCurves);
      if (QdvCurveTo(w, static_cast<WORD>(run), p) != 0) return 0;
      p += 3 * run;
      curves -= run;
    }
  } else {
    while (n) {
      // Long records are split, 70,000 line points going out as 65,535 and 4,465. Each run
      // continues from the last point of the run before, so the line stays unbroken.
      const DWORD run = std::min(n, kMaxLinePoints);
      if (QdvLineTo(w, static_cast<WORD>(run), p) != 0) return 0;
      p += run;
      n -= run;
    }
  }
  // A figure that ends without the close flag stays open; no closing line is added.
  if ((record.flags & PD_ENDSUBPATH) && (record.flags & PD_CLOSEFIGURE) && QdvClosePath(w) != 0) return 0;
  return 1;
}

}  // namespace

int QdvWritePath(QdvWriterState* writer, PATHOBJ* path, const PATHDATA* records, DWORD count) {
  if (!writer || (!path && !records)) return 0;
  if (QdvCmd(writer->output, QdvCode('B', 'A')) != 0) return 0;
  // The new path has no current point yet, so the one remembered from earlier drawing must not be
  // used.
  writer->point_known = false;
  if (!path) {
    for (DWORD i = 0; i < count; ++i)
      if (!WriteRecord(writer, records[i])) return 0;
    return 1;
  }
  PATHOBJ_vEnumStart(path);
  for (bool more = true; more;) {
    PATHDATA data{};
    more = PATHOBJ_bEnum(path, &data);
    // Empty records are skipped, and the last one is still written when the enumeration reports no
    // more.
    if (data.count && !WriteRecord(writer, data)) return 0;
  }
  return 1;
}

// ---- brushes ----

namespace {

// An RGB colour (0x00RRGGBB) through the job's colour steps, as the colour
// space and value of a colour command.
bool ConvertColour(QdvContext* context, DWORD rgb, BYTE* space, DWORD* value) {
  *space = kQdvRgb;
  *value = rgb & 0xFFFFFF;
  const auto* pipeline = static_cast<const QdvColorPipeline*>(context->job.colour_pipeline);
  // Without a pipeline the colour goes out unchanged as RGB.
  if (!pipeline) return true;
  // The pixel is laid out blue, green, red, the order the conversion works on in place; case 1
  // puts the bytes back in the same order.
  BYTE pixel[3] = {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16)};
  // A stamp keeps its colour: only the two-colour step applies to it.
  switch (QdvConvertPixels(pipeline, kQdvClassGraphics, pixel, 1, false, QdvIsStampActive(context) != 0)) {
    case 1:
      *value = (DWORD{pixel[2]} << 16) | (DWORD{pixel[1]} << 8) | pixel[0];
      return true;
    // A gray result is one byte, repeated in all three: 0x80 becomes 0x808080.
    case 2:
      *space = kQdvGray;
      *value = pixel[0] * 0x010101u;
      return true;
    default:
      return false;
  }
}

// The two colours of a one-bit pattern or hatch: the colour of the set bits
// and of the clear bits, from the pattern's translation.
void TwoColours(const QdvRealizedBrush& b, DWORD* set, DWORD* clear) {
  // Entry 0 colours the clear bits and entry 1 the set bits. Without a table clear is black and
  // set is white; a table of one entry replaces only the clear colour.
  const ULONG* table = b.palette_entries ? b.Palette() : nullptr;
  *clear = table ? table[0] & 0xFFFFFF : 0x000000;
  *set = table && b.palette_entries > 1 ? table[1] & 0xFFFFFF : 0xFFFFFF;
}

// The pattern's background: kept where the operation leaves the
// destination there, else painted in its converted colour.
bool SetBackground(QdvContext* context, BYTE target, DWORD colour, const DWORD* rop) {
  QdvWriterState* w = Writer(context);
  // Background mix 11 comes from the operation byte 0xAA, which keeps the destination, so 0xAAF0
  // leaves the clear bits unpainted. Their colour then needs no conversion. With no operation
  // given, the background is painted.
  const bool leave = rop && (QdvRopToMix(*rop) >> 8) == 11;
  if (leave) return QdvSetSecondColor(w, target, 2, kQdvRgb, colour) == 0;
  BYTE space;
  DWORD value;
  return ConvertColour(context, colour, &space, &value) && QdvSetSecondColor(w, target, 1, space, value) == 0;
}

// The background of a hatch or one-bit pattern sent, and the converted
// colour of its set bits.
bool TwoColourBrush(QdvContext* context, BYTE target, const QdvRealizedBrush& b, const DWORD* rop, BYTE* space,
                    DWORD* value) {
  DWORD set, clear;
  TwoColours(b, &set, &clear);
  // The background is sent at once, while the set colour is only returned, because the hatch or
  // pattern command that follows carries it.
  return SetBackground(context, target, clear, rop) && ConvertColour(context, set, space, value);
}

LONG RowBytes(DWORD width, int bits) { return static_cast<LONG>((width * bits + 31) / 32 * 4); }

// Reverses the format codes stored by QdvDrvRealizeBrush; 0 for an unknown code makes
// SelectPattern fail.
int BitsOfFormat(DWORD format) {
  switch (format) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 5: return 24;
    default: return 0;
  }
}

int SelectPattern(QdvContext* context, BYTE target, const POINTL* origin, const QdvRealizedBrush& b,
                  const DWORD* rop) {
  QdvWriterState* w = Writer(context);
  const LONG x = origin ? origin->x : 0, y = origin ? origin->y : 0;
  BYTE space;
  DWORD value;
  if (b.hatch < kQdvPatternBrushHatch) {
    if (!TwoColourBrush(context, target, b, rop, &space, &value)) return 0;
    // The emitter sends hatch styles 0-5 as 2-7, any other as 1.
    return QdvWriteHatchBrush(w, x, y, target, space, value, static_cast<int>(b.hatch)) == 0;
  }
  const int bits = BitsOfFormat(b.format);
  if (bits == 0 || b.width == 0 || b.height == 0 || b.width > 0xFFFF || b.height > 0xFFFF) return 0;
  const LONG stride = RowBytes(b.width, bits);
  // Rows go out top row first.
  auto row = [&](DWORD i) {
    const DWORD r = (b.flags & BMF_TOPDOWN) ? i : b.height - 1 - i;
    return b.Pattern() + static_cast<size_t>(r) * stride;
  };
  std::vector<BYTE> out;
  if (bits == 1) {
    if (!TwoColourBrush(context, target, b, rop, &space, &value)) return 0;
    // The padding is dropped: a row 10 pixels wide takes 4 bytes in the record but 2 in the
    // command.
    const size_t row_bytes = (b.width + 7) / 8;
    out.resize(row_bytes * b.height);
    for (DWORD i = 0; i < b.height; ++i) std::memcpy(out.data() + i * row_bytes, row(i), row_bytes);
    return QdvSetPatternBrush(w, x, y, target, space, value, static_cast<WORD>(b.width),
                              static_cast<WORD>(b.height), out.data()) == 0;
  }
  // Both sides are at most 65,535, so the product is at most 4,294,836,225 and still fits 32 bits.
  const DWORD pixels = b.width * b.height;
  // The command counts its bytes in 32 bits.
  if (3ull * pixels > 0xFFFFFFFFull) return 0;
  // Three bytes a pixel, blue first, as the colour steps take them.
  std::vector<BYTE> bgr(3 * static_cast<size_t>(pixels));
  const ULONG* table = b.palette_entries ? b.Palette() : nullptr;
  for (DWORD i = 0; i < b.height; ++i) {
    const BYTE* src = row(i);
    for (DWORD x0 = 0; x0 < b.width; ++x0) {
      BYTE* p = &bgr[3 * (static_cast<size_t>(i) * b.width + x0)];
      if (bits == 24) {
        std::memcpy(p, src + 3 * x0, 3);
        continue;
      }
      // In a 4-bit row the left pixel is the high half: byte 0x3A holds index 3, then 10. An index
      // beyond the palette comes out black.
      const DWORD index = bits == 8 ? src[x0] : (src[x0 / 2] >> (x0 % 2 ? 0 : 4)) & 15;
      const ULONG c = table && index < b.palette_entries ? table[index] : 0;
      p[0] = static_cast<BYTE>(c);
      p[1] = static_cast<BYTE>(c >> 8);
      p[2] = static_cast<BYTE>(c >> 16);
    }
  }
  // The colour steps take at most 65,535 pixels a call: whole rows at a
  // time. The brush goes out gray when every run came out gray; a run that
  // did in a colour brush goes out as its gray in RGB.
  const auto* pipeline = static_cast<const QdvColorPipeline*>(context->job.colour_pipeline);
  // For a width of 100 this is 655 rows, or 65,500 pixels. The width is at most 65,535, so one row
  // always fits in a call.
  const DWORD run_rows = std::max<DWORD>(1, 65535 / b.width);
  const bool stamp = QdvIsStampActive(context) != 0;
  std::vector<int> results;
  for (DWORD first_row = 0; first_row < b.height; first_row += run_rows) {
    const DWORD n = std::min(run_rows, b.height - first_row) * b.width;
    const int r = pipeline ? QdvConvertPixels(pipeline, kQdvClassGraphics,
                                              bgr.data() + 3 * static_cast<size_t>(first_row) * b.width, n, false,
                                              stamp)
                           : 1;
    if (r == 0) return 0;
    results.push_back(r);
  }
  const bool gray = std::all_of(results.begin(), results.end(), [](int r) { return r == 2; });
  const BYTE kind = gray ? kQdvGray : kQdvRgb;
  out.resize((gray ? 1 : 3) * static_cast<size_t>(pixels));
  BYTE* at = out.data();
  // Output is built after all runs are converted, because whether it takes one or three bytes a
  // pixel depends on every result.
  for (size_t i = 0; i < results.size(); ++i) {
    const size_t first = i * run_rows * b.width;
    const size_t n = std::min<size_t>(static_cast<size_t>(run_rows) * b.width, pixels - first);
    const BYTE* p = bgr.data() + 3 * first;
    // A gray run holds its values packed, one byte a pixel, at the start of its own stretch of
    // `bgr`.
    if (gray) {
      std::memcpy(at, p, n);
      at += n;
      continue;
    }
    for (size_t j = 0; j < n; ++j, at += 3) {
      if (results[i] == 2) {
        at[0] = at[1] = at[2] = static_cast<BYTE>(255 - p[j]);
      } else {
        // Colours are turned from blue-first to the red-first order that the command takes.
        at[0] = p[3 * j + 2];
        at[1] = p[3 * j + 1];
        at[2] = p[3 * j];
      }
    }
  }
  return QdvSetImageBrush(w, x, y, target, kind, static_cast<WORD>(b.width), static_cast<WORD>(b.height),
                          static_cast<DWORD>(out.size()), out.data()) == 0;
}

}  // namespace

namespace {

// A solid colour of the page's drawing: a coloured one makes a page of
// undecided colour a colour page, as a coloured picture does (red lines and
// text must not go out as gray), and a recorded page counts it.
bool DetectAndConvert(QdvContext* context, ULONG colour, bool always_test, BYTE* space, DWORD* value) {
  const DWORD rgb = colour & 0xFFFFFF;
  const BYTE pixel[3] = {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16)};
  // The test sees the colour before conversion, which could already have made it gray. It is
  // skipped once the page's kind is decided, unless the caller insists.
  if ((always_test || QdvPageColourKind(context) == 0) && context->job.colour_test)
    QdvDetectColourKind(context, pixel, 1, 1, nullptr, 0, kQdvDirectColour, 24);
  if (QdvJob(context)->colour_adjust_switch && QdvRecordingPage(context))
    QdvColourSetAdd(QdvPageColours(context), rgb);
  return ConvertColour(context, colour, space, value);
}

}  // namespace

int QdvSetBrushColour(QdvContext* context, BYTE target, ULONG colour) {
  QdvWriterState* w = Writer(context);
  BYTE space;
  DWORD value;
  if (!w || !DetectAndConvert(context, colour, false, &space, &value)) return 0;
  return QdvSetColor(w, target, space, value) == 0;
}

int QdvSelectBrush(QdvContext* context, BYTE target, const POINTL* origin, BRUSHOBJ* brush, const DWORD* rop) {
  QdvWriterState* w = Writer(context);
  if (!w) return 0;
  try {
    if (!brush) {
      // Only 0x5555, which inverts the destination, can do without a brush; it becomes mix 6 and
      // needs no colour.
      if (!rop || (*rop & 0xFFFF) != 0x5555) return 0;
      return QdvSetRop(w, 1, QdvRopToMix(*rop) & 0xFF) == 0;
    }
    // Only the foreground mix is set here; the background mix takes effect through SetBackground,
    // for hatches and one-bit patterns.
    if (rop && QdvSetRop(w, 1, QdvRopToMix(*rop) & 0xFF) != 0) return 0;
    if (brush->iSolidColor != BRUSHOBJ_PATTERN) {
      // A watermark the job draws as a pattern: its colour (which may make
      // the page a colour page) becomes the stamp's 8 x 8 pattern.
      const bool stamp_pattern =
          QdvStampMode(context) && QdvIsStampActive(context) && QdvJob(context)->item1287_value != 0;
      if (!stamp_pattern) return QdvSetBrushColour(context, target, brush->iSolidColor);
      BYTE space;
      DWORD value;
      if (!DetectAndConvert(context, brush->iSolidColor, true, &space, &value)) return 0;
      return QdvFillHatch8x8(w, kQdvTargetPattern, value) == 0;
    }
    // The engine calls the driver's realise function here if the brush has no record yet, so a
    // null result also covers a failed realisation.
    const auto* realized = static_cast<const QdvRealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
    if (!realized) return 0;
    return SelectPattern(context, target, origin, *realized, rop);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int QdvSetAlphaBlend(SURFOBJ* surface, const BLENDOBJ* blend, ROP4* rop) {
  QdvContext* context = QdvContextOf(surface);
  if (!context || !blend || !rop) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const BLENDFUNCTION& f = blend->BlendFunction;
  // Only the plain source-over blend is taken; other requests fail before anything is sent.
  if (f.BlendOp != AC_SRC_OVER || f.BlendFlags != 0 || f.AlphaFormat > AC_SRC_ALPHA) return 0;
  QdvWriterState* w = Writer(context);
  if (!w) return 0;
  // Full and zero alpha need no pattern: 255 is a plain source copy and 0 keeps the destination.
  if (f.SourceConstantAlpha == 255 || f.SourceConstantAlpha == 0) {
    *rop = f.SourceConstantAlpha == 255 ? 0xCCCC : 0xAAAA;
    return QdvSetRop(w, 2, *rop & 0xFF) == 0;
  }
  if (QdvSetRop(w, 2, (*rop >> 8) & 0xFF) != 0) return 0;
  const QdvAlphaPatternEntry entry = QdvAlphaPattern(f.SourceConstantAlpha);
  // Read before the change below, so that it can be put back: the resolution last sent if one is
  // known, else the device's own.
  const WORD before = w->sent.valid && w->sent.pattern_resolution ? static_cast<WORD>(w->sent.pattern_resolution)
                                                                  : QdvGetDeviceResolution(context);
  if (entry.resolution && QdvSetPatternResolution(w, entry.resolution) != 0) return 0;
  BYTE rows[8];
  std::fill(rows, rows + 8, entry.row);
  // Clear bits are white and set bits black, with the same row repeated eight times.
  if (QdvSetSecondColor(w, kQdvTargetPattern, 1, kQdvRgb, 0xFFFFFF) != 0 ||
      QdvSetPatternBrush(w, 0, 0, kQdvTargetPattern, kQdvRgb, 0x000000, 8, 8, rows) != 0)
    return 0;
  // The special resolution applies to this pattern only; left in force, it would change the scale
  // of later patterns.
  return !entry.resolution || QdvSetPatternResolution(w, before) == 0;
}
