// Command emitters over the sent-state cache. A cache entry changes only
// after its command went out whole, so a command that failed is sent again
// the next time it is asked for.
#include "QdvWriter.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "pal/codepage.h"

namespace {

// Both version thresholds are exclusive: a command set version of exactly 0x01010800 still gets
// the long glyph commands, and an image command version of exactly 0x0101FFFF still sends the
// palette inside the image header.
constexpr DWORD kShortGlyphAddressesAbove = 0x01010800;
constexpr DWORD kPaletteAsColourTableAbove = 0x0101FFFF;
// The highest address QdvPlaceGlyph accepts while the short glyph commands are in use; anything
// above it is refused before a byte goes out.
constexpr DWORD kLastShortGlyphAddress = 0x3FFFC0;

// The 16-bit test that picks between the integer and the float form of a command. Callers apply it
// to each value of a command, because one value that does not fit moves the whole command to
// floats.
bool FitsI16(LONG v) { return v >= -32768 && v <= 32767; }

// A float that converts to an integer and back unchanged, within 16 bits.
bool IntegralI16(float v) {
  // Written as a negated range test so that a NaN fails here too. The cast below is defined only
  // for values that fit a LONG, so the range has to be checked first.
  if (!(v >= -32768.0f && v <= 32767.0f)) return false;
  // 12.0 survives the round trip and counts as integral; 12.5 becomes 12 and does not.
  return static_cast<float>(static_cast<LONG>(v)) == v;
}

// 28.4 fixed point with an integral 16-bit value.
bool IntegralFix(LONG v) { return (v & 15) == 0 && FitsI16(v >> 4); }
bool IntegralPoint(POINTFIX p) { return IntegralFix(p.x) && IntegralFix(p.y); }
// One unit is a sixteenth, so 168 becomes 10.5.
float FixToFloat(LONG v) { return static_cast<float>(v) * 0.0625f; }

// Unpacks a colour from high byte to low byte: 0x123456 gives 0x12, 0x34, 0x56. A gray takes its
// first byte from the low eight bits, so a gray passed as just 0x80 and one packed as 0x808080
// both yield 0x80.
QdvColour Colour(BYTE space, DWORD value) {
  QdvColour c{space, {static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)}};
  if (space == kQdvGray) c.value[0] = static_cast<BYTE>(value);
  return c;
}

// Compares bit patterns, not numbers: 0.0 and -0.0 count as different and cause a resend, while a
// NaN with the same bits counts as equal.
bool SameFloats(const float* a, const float* b, int n) { return std::memcmp(a, b, sizeof(float) * n) == 0; }

// Makes the next QdvSetColor go out. A packed triple uses only 24 bits, so it can never equal the
// -1 stored here, whatever target and space are asked for.
void InvalidateColour(QdvSentState& s) {
  s.colour_target = 0;
  s.colour_space = 0;
  s.colour_value = -1;
}

// Forgets the image pattern and gives its bytes back, since a pattern copy can be large. The flag
// alone decides whether QdvSetImageBrush may compare, so the remaining pattern fields can stay as
// they are.
void DropPattern(QdvSentState& s) {
  s.pattern_cached = false;
  s.pattern_bytes.clear();
  s.pattern_bytes.shrink_to_fit();
}

}  // namespace

QdvWriterState* QdvCreateWriterState(QdvOutput* output, DWORD pool_size, DWORD command_set_version,
                                     DWORD image_command_version, bool no_colour_cache) {
  // The empty braces zero the plain fields, so the pool starts as null and inactive before
  // anything below can fail.
  auto* writer = new (std::nothrow) QdvWriterState{};
  if (!writer) return nullptr;
  // Has to be set before the QdvResetSentState call at the end: that call then also sets up the
  // text state, and it replaces the pool made here with a fresh one.
  writer->reset_pool_on_reset = true;
  writer->output = output;
  writer->short_glyph_addresses = command_set_version > kShortGlyphAddressesAbove;
  writer->image_command_version = image_command_version;
  writer->no_colour_cache = no_colour_cache;
  // The size is kept because QdvPoolReset builds later pools from it. Turning the colour cache off
  // stores 0, so no pool is made and QdvReserveGlyphSpace answers -1.
  writer->pool_size = no_colour_cache ? 0 : pool_size;
  if (writer->pool_size != 0) {
    if (QdvPoolCreate(writer->pool_size, &writer->pool) != kQdvPoolOk) {
      delete writer;
      return nullptr;
    }
    writer->pool_active = true;
  }
  // Turns the comparisons on. The reset below fills in the values they start from; it does not
  // touch this flag or the clip state, so both are set here.
  writer->sent.valid = true;
  writer->clip_state = 3;
  QdvResetSentState(writer);
  return writer;
}

void QdvFreeWriterState(QdvWriterState* writer) {
  if (!writer) return;
  QdvPoolFree(writer->pool);
  delete writer;
}

// Replaces the pool with an empty one of the same size. Addresses handed out earlier no longer
// correspond to anything the new pool knows. Without an active pool there is nothing to do, and
// that counts as success.
int QdvPoolReset(QdvWriterState* writer) {
  if (!writer->pool_active) return 0;
  // Cleared before the old pool is freed, and the pointer is nulled after it, so that a failed
  // creation leaves a writer without a pool rather than one pointing at freed memory.
  writer->pool_active = false;
  QdvPoolFree(writer->pool);
  writer->pool = nullptr;
  if (QdvPoolCreate(writer->pool_size, &writer->pool) != kQdvPoolOk) return -1;
  writer->pool_active = true;
  return 0;
}

LONGLONG QdvReserveGlyphSpace(QdvWriterState* writer, WORD glyph_tag, WORD font_tag, DWORD kind_tag, DWORD size,
                              bool commit) {
  if (!writer->pool_active) return -1;
  ULONGLONG address = 0;
  // Without commit the pool is only asked where the size would fit, and the three tags play no
  // part. With commit the space is taken under those tags.
  int code = commit ? QdvPoolAllocate(writer->pool, glyph_tag, font_tag, kind_tag, size, &address)
                    : QdvPoolFind(writer->pool, size, &address);
  return code == kQdvPoolOk ? static_cast<LONGLONG>(address) : -1;
}

// Brings the cache to its starting values without sending anything. Line cap and join become -1,
// which no BYTE argument can equal, so the first of each goes out. Fill rule and paint mode become
// 0, so asking for 0 right after a reset sends nothing.
int QdvResetSentState(QdvWriterState* writer) {
  if (!writer) return -1;
  QdvSentState& s = writer->sent;
  std::memset(s.matrix, 0, sizeof s.matrix);
  s.line_width = 0;
  s.line_join = s.line_cap = -1;
  s.miter_limit = -1.0f;
  s.job_switch = -1;
  s.fill_rule = s.paint_mode = 0;
  s.rop_kind = 0;
  s.rop_code = 0;
  InvalidateColour(s);
  s.dash_style = 255;
  DropPattern(s);
  s.pattern_x = s.pattern_y = 0;
  s.pattern_target = s.pattern_kind = 0;
  s.pattern_width = s.pattern_height = 0;
  s.second_target = s.second_mode = s.second_space = 0;
  s.second_value = 0;
  s.job_switch_first = s.job_switch_second = -1;
  s.table_entries = 0;
  s.table_kind = 0;
  s.table_bytes.clear();
  // With no known current point the next QdvLineTo uses absolute coordinates.
  writer->point_known = false;
  // Text state and download memory go together: with the flag set the selected font, text matrix,
  // binding and pattern resolution are forgotten and the pool is renewed. With it clear, all of
  // these survive the reset.
  if (writer->reset_pool_on_reset) {
    s.pattern_resolution = 0;
    s.device_font = 0;
    std::memset(s.text_matrix, 0, sizeof s.text_matrix);
    s.binding_first = s.binding_second = -1;
    return QdvPoolReset(writer);
  }
  return 0;
}

// Orientation is not cached, so each call sends the command.
int QdvSetOrientation(QdvWriterState* writer, int kind) { return QdvCmdOrientation(writer->output, kind); }

int QdvSetTransform(QdvWriterState* writer, const float* matrix) {
  QdvSentState& s = writer->sent;
  // Both arrays must hold six floats. A matrix that differs in only one element is sent whole.
  if (s.valid && SameFloats(s.matrix, matrix, 6)) return 0;
  if (QdvCmdF32s(writer->output, QdvCode('A', 'a'), 6, matrix) != 0) return -1;
  std::memcpy(s.matrix, matrix, sizeof s.matrix);
  return 0;
}

// Sends without comparing, and leaves the clip fields of the writer state untouched.
int QdvSetClipRect(QdvWriterState* writer, const RECTL& r) {
  // The four edges share one form: a right edge of 40000 turns the other three into floats as
  // well.
  if (FitsI16(r.left) && FitsI16(r.top) && FitsI16(r.right) && FitsI16(r.bottom)) {
    const LONG v[4] = {r.left, r.top, r.right, r.bottom};
    return QdvCmdI16s(writer->output, QdvCode('A', 'B'), 4, v);
  }
  const float f[4] = {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                      static_cast<float>(r.bottom)};
  return QdvCmdF32s(writer->output, QdvCode('A', 'b'), 4, f);
}

int QdvSetLineWidth(QdvWriterState* writer, float width) {
  QdvSentState& s = writer->sent;
  // Compared as a number, so a NaN width never matches and is sent each time.
  if (s.valid && s.line_width == width) return 0;
  // A width of 3.0 goes out as the 16-bit `AD`, 2.5 as the float `Ad`.
  int r = IntegralI16(width) ? QdvCmdU16(writer->output, QdvCode('A', 'D'), static_cast<DWORD>(static_cast<LONG>(width)))
                             : QdvCmdF32s(writer->output, QdvCode('A', 'd'), 1, &width);
  // The cache keeps the float that was asked for whichever form was sent, so the next comparison
  // does not depend on the form.
  if (r == 0) s.line_width = width;
  return r;
}

namespace {
// Shared by the one-byte states. `cached` points into the sent state and is an int, so that it can
// hold the -1 a reset gives to cap and join.
int SetByte(QdvWriterState* writer, int* cached, WORD code, BYTE value) {
  if (writer->sent.valid && *cached == value) return 0;
  if (QdvCmdU8(writer->output, code, value) != 0) return -1;
  *cached = value;
  return 0;
}
}  // namespace

int QdvSetLineCap(QdvWriterState* writer, BYTE cap) {
  return SetByte(writer, &writer->sent.line_cap, QdvCode('A', 'E'), cap);
}
int QdvSetLineJoin(QdvWriterState* writer, BYTE join) {
  return SetByte(writer, &writer->sent.line_join, QdvCode('A', 'F'), join);
}
int QdvSetFillRule(QdvWriterState* writer, BYTE rule) {
  return SetByte(writer, &writer->sent.fill_rule, QdvCode('A', 'J'), rule);
}
int QdvSetPaintMode(QdvWriterState* writer, BYTE mode) {
  return SetByte(writer, &writer->sent.paint_mode, QdvCode('A', 'K'), mode);
}

int QdvSetMiterLimit(QdvWriterState* writer, float limit) {
  QdvSentState& s = writer->sent;
  if (s.valid && s.miter_limit == limit) return 0;
  // The integer form of this command has one byte, hence the tighter range: 10.0 goes out as `AG`,
  // while 200.0 needs `Ag` although it is a whole number.
  bool integral = IntegralI16(limit) && limit >= -128.0f && limit <= 127.0f;
  int r = integral ? QdvCmdU8(writer->output, QdvCode('A', 'G'), static_cast<DWORD>(static_cast<LONG>(limit)))
                   : QdvCmdF32s(writer->output, QdvCode('A', 'g'), 1, &limit);
  if (r == 0) s.miter_limit = limit;
  return r;
}

// Style 6 is the custom pattern; for the other styles offset, count and lengths are ignored and
// the command goes out with zeros. Only those other styles are compared with the cache.
int QdvSetDash(QdvWriterState* writer, BYTE style, float offset, BYTE count, const float* lengths) {
  QdvSentState& s = writer->sent;
  if (style != 6) {
    if (s.valid && s.dash_style == style) return 0;
    if (QdvCmdDash(writer->output, style, 0, 0, nullptr) != 0) return -1;
    s.dash_style = style;
    return 0;
  }
  // The offset and the lengths share one form, so a single fractional length such as 2.5 sends the
  // whole pattern as floats. The loop stops at the first one.
  bool integral = IntegralI16(offset);
  for (BYTE i = 0; i < count && integral; ++i) integral = IntegralI16(lengths[i]);
  int r;
  if (integral) {
    std::vector<LONG> values;
    try {
      values.resize(count);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    for (BYTE i = 0; i < count; ++i) values[i] = static_cast<LONG>(lengths[i]);
    r = QdvCmdDash(writer->output, 6, static_cast<LONG>(offset), count, values.data());
  } else {
    r = QdvCmdDashF(writer->output, 6, offset, count, lengths);
  }
  // A custom pattern is never compared: the next style always goes out.
  s.dash_style = 255;
  return r;
}

// Goes through floats so that QdvSetDash makes the one decision about the form: small integers
// come back as integers, and a length of 40000 goes out as a float. The lengths are read for any
// style, so `count` of them must be there even when the style is not 6.
int QdvSetDashInt(QdvWriterState* writer, BYTE style, LONG offset, BYTE count, const LONG* lengths) {
  std::vector<float> values;
  try {
    values.resize(count);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (BYTE i = 0; i < count; ++i) values[i] = static_cast<float>(lengths[i]);
  return QdvSetDash(writer, style, static_cast<float>(offset), count, values.data());
}

// Set the operation before the colour: a change here makes the next QdvSetColor send its command
// even if the colour is the same. The second colour and the cached image pattern are left alone.
int QdvSetRop(QdvWriterState* writer, BYTE kind, DWORD code) {
  QdvSentState& s = writer->sent;
  if (s.valid && s.rop_kind == kind && s.rop_code == code) return 0;
  if (QdvCmdRop(writer->output, kind, code) != 0) return -1;
  s.rop_kind = kind;
  s.rop_code = code;
  // The printer's current colour no longer means what it did under the
  // previous operation.
  InvalidateColour(s);
  return 0;
}

int QdvSetColor(QdvWriterState* writer, BYTE target, BYTE space, DWORD value) {
  QdvSentState& s = writer->sent;
  // Target, space and value must all match, so the same value for another target is sent.
  if (s.valid && s.colour_target == target && s.colour_space == space && s.colour_value == static_cast<LONG>(value))
    return 0;
  if (QdvCmdSolid(writer->output, target, Colour(space, value)) != 0) return -1;
  s.colour_target = target;
  s.colour_space = space;
  s.colour_value = static_cast<LONG>(value);
  // A solid colour takes the place of the pattern, so asking for the earlier image brush again has
  // to send it in full.
  DropPattern(s);
  return 0;
}

int QdvSetSecondColor(QdvWriterState* writer, BYTE target, BYTE mode, BYTE space, DWORD value) {
  QdvSentState& s = writer->sent;
  // With the colour cache off the comparison is skipped and each call sends. This colour has its
  // own cache fields, so it neither disturbs the first colour nor is disturbed by it.
  if (!writer->no_colour_cache && s.valid && s.second_target == target && s.second_mode == mode &&
      s.second_space == space && s.second_value == static_cast<LONG>(value))
    return 0;
  if (QdvCmdTargetColour(writer->output, target, mode, Colour(space, value)) != 0) return -1;
  s.second_target = target;
  s.second_mode = mode;
  s.second_space = space;
  s.second_value = static_cast<LONG>(value);
  return 0;
}

namespace {
// A brush replaces the printer's colour and pattern.
int AfterBrush(QdvWriterState* writer, int sent) {
  // The caller's command has already run by the time this is entered, since its result is the
  // argument. If it failed, the cache keeps describing the earlier colour and pattern.
  if (sent == 0) {
    InvalidateColour(writer->sent);
    DropPattern(writer->sent);
  }
  return sent;
}
}  // namespace

// Hatches are not compared with an earlier one, so each call sends. Both coordinates must fit 16
// bits for the integer form.
int QdvWriteHatchBrush(QdvWriterState* writer, LONG x, LONG y, BYTE target, BYTE space, DWORD value, int hatch) {
  return AfterBrush(writer, FitsI16(x) && FitsI16(y)
                                ? QdvCmdHatch(writer->output, x, y, target, Colour(space, value), hatch)
                                : QdvCmdHatchF(writer->output, static_cast<float>(x), static_cast<float>(y), target,
                                               Colour(space, value), hatch));
}

// Like the hatch brush, this is sent on each call and clears the cached colour, so a QdvSetColor
// that follows always sends.
int QdvSetPatternBrush(QdvWriterState* writer, LONG x, LONG y, BYTE target, BYTE space, DWORD value, WORD width,
                       WORD height, const BYTE* bits) {
  return AfterBrush(writer, FitsI16(x) && FitsI16(y)
                                ? QdvCmdMonoPattern(writer->output, x, y, target, Colour(space, value), width, height,
                                                    bits)
                                : QdvCmdMonoPatternF(writer->output, static_cast<float>(x), static_cast<float>(y),
                                                     target, Colour(space, value), width, height, bits));
}

int QdvSetImageBrush(QdvWriterState* writer, LONG x, LONG y, BYTE target, BYTE kind, WORD width, WORD height,
                     DWORD count, const BYTE* bytes) {
  QdvSentState& s = writer->sent;
  // The bytes are compared last, after the cheap fields and the size. The size test also keeps
  // memcmp within both buffers, and a count of 0 skips it.
  if (s.valid && s.pattern_cached && s.pattern_x == x && s.pattern_y == y && s.pattern_target == target &&
      s.pattern_kind == kind && s.pattern_width == width && s.pattern_height == height &&
      s.pattern_bytes.size() == count && (count == 0 || std::memcmp(s.pattern_bytes.data(), bytes, count) == 0))
    return 0;
  if (QdvCmdPattern8(writer->output, x, y, target, kind, width, height, count, bytes) != 0) return -1;
  InvalidateColour(s);
  // Dropped before the new bytes are copied, so that running out of memory below leaves no pattern
  // cached instead of the previous one.
  DropPattern(s);
  try {
    s.pattern_bytes.assign(bytes, bytes + count);
  } catch (const std::bad_alloc&) {
    return 0;  // sent; only the cache stays empty
  }
  // Set only once the copy exists. From here on the same brush at the same origin is skipped,
  // while the same bytes at another x or y are sent again.
  s.pattern_cached = true;
  s.pattern_x = x;
  s.pattern_y = y;
  s.pattern_target = target;
  s.pattern_kind = kind;
  s.pattern_width = width;
  s.pattern_height = height;
  return 0;
}

int QdvSetPatternResolution(QdvWriterState* writer, WORD resolution) {
  QdvSentState& s = writer->sent;
  if (s.valid && s.pattern_resolution == resolution) return 0;
  if (QdvCmdResolution(writer->output, resolution) != 0) return -1;
  s.pattern_resolution = resolution;
  return 0;
}

int QdvSetBinding(QdvWriterState* writer, int kind) {
  // The pairs serve only as the cache key; the command itself takes the kind. The three pairs
  // differ, so comparing pairs is as good as comparing kinds.
  static constexpr int kOperands[3][2] = {{0, 2}, {1, 2}, {1, 1}};
  // An unknown kind sends nothing and still reports success.
  if (kind < 1 || kind > 3) return 0;
  QdvSentState& s = writer->sent;
  const int* pair = kOperands[kind - 1];
  if (s.valid && s.binding_first == pair[0] && s.binding_second == pair[1]) return 0;
  if (QdvCmdBinding(writer->output, kind) != 0) return -1;
  s.binding_first = pair[0];
  s.binding_second = pair[1];
  return 0;
}

int QdvSelectFont(QdvWriterState* writer, WORD font) {
  QdvSentState& s = writer->sent;
  // The low bit is forced on, so fonts 4 and 5 are both number 5 and switching between them sends
  // nothing. An odd number also never equals the 0 left by a reset, so the first selection goes
  // out.
  WORD number = static_cast<WORD>(font | 1);
  if (s.valid && s.device_font == number) return 0;
  if (QdvCmdU16(writer->output, QdvCode('D', 'A'), number) != 0) return -1;
  s.device_font = number;
  return 0;
}

int QdvSetTextMatrix(QdvWriterState* writer, const float* matrix) {
  QdvSentState& s = writer->sent;
  if (s.valid && SameFloats(s.text_matrix, matrix, 6)) return 0;
  if (QdvCmdF32s(writer->output, QdvCode('D', 'b'), 6, matrix) != 0) return -1;
  std::memcpy(s.text_matrix, matrix, sizeof s.text_matrix);
  return 0;
}

int QdvMoveTo(QdvWriterState* writer, POINTFIX p) {
  if (IntegralPoint(p)) {
    // 28.4 to whole units: 160 becomes 10 and -32 becomes -2. The low bits are zero here, so the
    // shift loses nothing.
    const LONG v[2] = {p.x >> 4, p.y >> 4};
    if (QdvCmdI16s(writer->output, QdvCode('B', 'B'), 2, v) != 0) return -1;
    // Remembering the point lets the next QdvLineTo send offsets from it.
    writer->point_known = true;
    writer->point_x = v[0];
    writer->point_y = v[1];
    return 0;
  }
  // The stored point is a pair of integers and cannot hold a fraction, so after a float move the
  // next lines are absolute.
  writer->point_known = false;
  const float f[2] = {FixToFloat(p.x), FixToFloat(p.y)};
  return QdvCmdF32s(writer->output, QdvCode('B', 'b'), 2, f);
}

namespace {
// Float forms of `count` points for `Bp`/`Bu`.
int SendFloatPoints(QdvWriterState* writer, WORD code, WORD count, DWORD points, const POINTFIX* p) {
  // `count` is the number the command carries, `points` the number of coordinate pairs: two curve
  // segments pass 2 and 6, which gives 12 floats.
  std::vector<float> xy;
  try {
    xy.resize(2 * static_cast<size_t>(points));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (DWORD i = 0; i < points; ++i) {
    xy[2 * i] = FixToFloat(p[i].x);
    xy[2 * i + 1] = FixToFloat(p[i].y);
  }
  // The run may end on a fraction, so the current point counts as unknown from here.
  writer->point_known = false;
  return QdvCmdPointsF(writer->output, code, count, xy.data());
}

// One point with a fraction or beyond 16 bits makes the whole run float.
bool AllIntegral(DWORD count, const POINTFIX* p) {
  for (DWORD i = 0; i < count; ++i)
    if (!IntegralPoint(p[i])) return false;
  return true;
}
}  // namespace

int QdvLineTo(QdvWriterState* writer, WORD count, const POINTFIX* p) {
  // An empty run writes no command and keeps the current point.
  if (count == 0) return 0;
  if (!AllIntegral(count, p)) return SendFloatPoints(writer, QdvCode('B', 'p'), count, count, p);
  std::vector<LONG> xy, deltas;
  try {
    xy.resize(2u * count);
    deltas.resize(2u * count);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // The relative form needs a known start and offsets that all fit 16 bits. If the start is
  // unknown the offsets are still computed, but not used.
  bool relative = writer->point_known;
  LONG px = writer->point_x, py = writer->point_y;
  for (WORD i = 0; i < count; ++i) {
    xy[2 * i] = p[i].x >> 4;
    xy[2 * i + 1] = p[i].y >> 4;
    // Each offset is taken from the point before it: from (100,100), lines to (110,100) and
    // (110,90) give (10,0) and (0,-10). Going from -30000 to 30000 is 60000, too far for 16 bits,
    // so that run goes out absolute.
    deltas[2 * i] = xy[2 * i] - px;
    deltas[2 * i + 1] = xy[2 * i + 1] - py;
    relative = relative && FitsI16(deltas[2 * i]) && FitsI16(deltas[2 * i + 1]);
    px = xy[2 * i];
    py = xy[2 * i + 1];
  }
  int r = relative ? QdvCmdRelativeLines(writer->output, count, deltas.data())
                   : QdvCmdPoints(writer->output, QdvCode('B', 'P'), count, xy.data());
  // The relative and the absolute form end at the same place, so the following run can be relative
  // again.
  writer->point_known = true;
  writer->point_x = px;
  writer->point_y = py;
  return r;
}

int QdvCurveTo(QdvWriterState* writer, WORD segments, const POINTFIX* p) {
  if (segments == 0) return 0;
  // Three points per segment, up to 196605 for the largest count, which no longer fits a WORD.
  DWORD points = 3u * segments;
  if (!AllIntegral(points, p)) return SendFloatPoints(writer, QdvCode('B', 'u'), segments, points, p);
  std::vector<LONG> xy;
  try {
    xy.resize(2 * static_cast<size_t>(points));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (DWORD i = 0; i < points; ++i) {
    xy[2 * i] = p[i].x >> 4;
    xy[2 * i + 1] = p[i].y >> 4;
  }
  int r = QdvCmdPoints(writer->output, QdvCode('B', 'U'), segments, xy.data());
  writer->point_known = true;
  // The last pair is where the next line starts: one segment has three points, so it is at indexes
  // 4 and 5. There is at least one segment here, so the index cannot go below zero.
  writer->point_x = xy[2 * (points - 1)];
  writer->point_y = xy[2 * (points - 1) + 1];
  return r;
}

int QdvClosePath(QdvWriterState* writer) {
  // The current point is not followed through a close, so the next line run goes out absolute.
  writer->point_known = false;
  return QdvCmd(writer->output, QdvCode('B', 'C'));
}

int QdvPaintPath(QdvWriterState* writer) {
  writer->point_known = false;
  return QdvCmd(writer->output, QdvCode('B', 'D'));
}

int QdvFillRect(QdvWriterState* writer, const RECTFX& r) {
  const LONG v[4] = {r.xLeft, r.yTop, r.xRight, r.yBottom};
  if (IntegralFix(v[0]) && IntegralFix(v[1]) && IntegralFix(v[2]) && IntegralFix(v[3])) {
    // The low four bits of each value are known to be zero, so the division is exact, for negative
    // edges too.
    const LONG i[4] = {v[0] / 16, v[1] / 16, v[2] / 16, v[3] / 16};
    return QdvCmdI16s(writer->output, QdvCode('C', 'G'), 4, i);
  }
  const float f[4] = {FixToFloat(v[0]), FixToFloat(v[1]), FixToFloat(v[2]), FixToFloat(v[3])};
  return QdvCmdF32s(writer->output, QdvCode('C', 'g'), 4, f);
}

// The edges are already whole units, so they are not scaled; the same two commands are used as for
// the fixed-point rectangle.
int QdvFillRectInt(QdvWriterState* writer, const RECTL& r) {
  if (FitsI16(r.left) && FitsI16(r.top) && FitsI16(r.right) && FitsI16(r.bottom)) {
    const LONG v[4] = {r.left, r.top, r.right, r.bottom};
    return QdvCmdI16s(writer->output, QdvCode('C', 'G'), 4, v);
  }
  const float f[4] = {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                      static_cast<float>(r.bottom)};
  return QdvCmdF32s(writer->output, QdvCode('C', 'g'), 4, f);
}

namespace {
bool HasFraction(float v) { return static_cast<LONG>((v - std::trunc(v)) * 10000.0f) != 0; }
}  // namespace

int QdvTextRun(QdvWriterState* writer, float x, float y, int kind, WORD count, const float* advances,
               const WORD* chars) {
  // How many advances may be read: for kind 0 one, or none when the pointer is null; otherwise one
  // less than the characters, so 5 characters read 4. The test for 0 keeps the subtraction from
  // wrapping.
  DWORD n = kind == 0 ? (advances ? 1 : 0) : (count > 0 ? count - 1u : 0);
  bool fraction = false;
  for (DWORD i = 0; i < n && !fraction; ++i) fraction = HasFraction(advances[i]);
  if (kind == 0) {
    float advance = advances ? advances[0] : 0.0f;
    // The advance alone chooses the form. In the integer form x and y are cut to whole units as
    // well, so an x of 10.7 is sent as 10.
    if (fraction) return QdvCmdStringF(writer->output, x, y, advance, count, chars);
    return QdvCmdString(writer->output, static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(advance), count,
                        chars);
  }
  // One fractional advance sends the whole list as floats.
  if (fraction) return QdvCmdStringAdvancesF(writer->output, x, y, count, advances, chars);
  std::vector<LONG> whole;
  try {
    whole.resize(n);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (DWORD i = 0; i < n; ++i) whole[i] = static_cast<LONG>(advances[i]);
  return QdvCmdStringAdvances(writer->output, static_cast<LONG>(x), static_cast<LONG>(y), count, whole.data(), chars);
}

int QdvTextPosition(QdvWriterState* writer, float x, float y) {
  // Here the position itself decides, and both coordinates must be integral.
  if (IntegralI16(x) && IntegralI16(y))
    return QdvCmdInlineGlyph(writer->output, static_cast<LONG>(x), static_cast<LONG>(y));
  return QdvCmdInlineGlyphF(writer->output, x, y);
}

int QdvPlaceGlyph(QdvWriterState* writer, float x, float y, DWORD address) {
  bool integral = IntegralI16(x) && IntegralI16(y);
  if (writer->short_glyph_addresses) {
    // Refused before anything is sent, so a caller that gets -1 for this reason has no partial
    // command in the output.
    if (address > kLastShortGlyphAddress) return -1;
    return integral ? QdvCmdGlyphAt(writer->output, QdvCode('D', 'M'), static_cast<LONG>(x), static_cast<LONG>(y),
                                    address)
                    : QdvCmdGlyphAtF(writer->output, QdvCode('D', 'm'), x, y, address);
  }
  // The long form takes the full 32-bit address and has no limit check.
  return integral
             ? QdvCmdGlyphAt(writer->output, QdvCode('D', 'I'), static_cast<LONG>(x), static_cast<LONG>(y), address)
             : QdvCmdGlyphAtF(writer->output, QdvCode('D', 'i'), x, y, address);
}

int QdvSendImageHeader(QdvWriterState* writer, const QdvImageHeader& header) {
  bool indexed = header.colour_kind == 10 || header.colour_kind == 11;
  // A device at or below the threshold, or an image that is not indexed, gets the header exactly
  // as passed in.
  if (!indexed || writer->image_command_version <= kPaletteAsColourTableAbove)
    return QdvCmdImageHeader(writer->output, header);
  QdvSentState& s = writer->sent;
  // Kind 11 has three bytes per entry and kind 10 one, so 256 entries take 768 or 256 bytes. 768
  // is the most a table may have.
  WORD count = static_cast<WORD>(header.colour_kind == 11 ? 3 * header.palette_entries : header.palette_entries);
  if (count > 768) return -1;
  // Images that share a palette send it once: kind, entry count and bytes must all agree with the
  // last table sent.
  bool cached = s.valid && s.table_kind == header.colour_kind && s.table_entries == header.palette_entries &&
                s.table_bytes.size() == count &&
                (count == 0 || std::memcmp(s.table_bytes.data(), header.palette, count) == 0);
  if (!cached) {
    if (QdvCmdColourTable(writer->output, header.colour_kind, 8, header.palette_entries, count, header.palette) != 0)
      return -1;
    // The table is recorded as sent before the header goes out, so if the header fails, a retry
    // with the same palette sends only the header.
    s.table_kind = header.colour_kind;
    s.table_entries = header.palette_entries;
    s.table_bytes.assign(header.palette, header.palette + count);
  }
  // The caller's header is const, so a copy is changed. It carries kind 15 in place of 10 or 11,
  // since the colours have already gone out in the table command.
  QdvImageHeader plain = header;
  plain.colour_kind = 15;
  return QdvCmdImageHeader(writer->output, plain);
}

int QdvSendMaskHeader(QdvWriterState* writer, float x, float y, WORD width, WORD height, BYTE polarity,
                      const float* matrix) {
  return QdvCmdMaskHeader(writer->output, x, y, width, height, polarity, matrix);
}

int QdvFillHatch8x8(QdvWriterState* writer, BYTE target, DWORD value) {
  static constexpr BYTE kRows[8] = {0xBB, 0xBB, 0xEE, 0xEE, 0xBB, 0xBB, 0xEE, 0xEE};
  // The value is taken as RGB for both commands. If the target colour fails, the pattern is not
  // sent. The pattern brush clears the cached colour, so the next QdvSetColor goes out.
  if (QdvCmdTargetColour(writer->output, target, 2, Colour(kQdvRgb, value)) != 0) return -1;
  return QdvSetPatternBrush(writer, 0, 0, target, kQdvRgb, value, 8, 8, kRows);
}

int QdvPageSize(QdvWriterState* writer, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height) {
  return QdvCmdPageSetup(writer->output, colour_kind, source, size_code, width, height);
}

namespace {
// The first 9 characters in the ANSI code page, up to the first zero byte.
std::string JobStringBytes(const WCHAR* text) {
  // A null text gives an empty string, and the callers then still send their command with length
  // 0.
  if (!text) return {};
  int n = 0;
  while (n < 9 && text[n]) ++n;
  // WideCharToMultiByte fails for a length of 0, so an empty text returns before it.
  if (n == 0) return {};
  // Room for four bytes per character, at most 36, so the result fits the WORD length of the
  // commands.
  std::string bytes(static_cast<size_t>(n) * 4, '\0');
  int len = WideCharToMultiByte(CP_ACP, 0, text, n, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  // A failed conversion returns 0 and gives an empty string. The input length was given
  // explicitly, so no terminator is counted.
  bytes.resize(len > 0 ? static_cast<size_t>(len) : 0);
  bytes.resize(std::strlen(bytes.c_str()));
  return bytes;
}
}  // namespace

int QdvSendString338(QdvWriterState* writer, const WCHAR* text) {
  const std::string s = JobStringBytes(text);
  return QdvCmdJobString(writer->output, static_cast<WORD>(s.size()), s.data());
}

int QdvSendString340(QdvWriterState* writer, const WCHAR* text) {
  const std::string s = JobStringBytes(text);
  return QdvCmdJobString2(writer->output, static_cast<WORD>(s.size()), s.data());
}

int QdvSendNamedItem(QdvWriterState* writer, const WCHAR* text, const float* matrix, BYTE kind, BYTE sub_kind,
                     float a, float b) {
  const std::string s = JobStringBytes(text);
  return QdvCmdPlacedString(writer->output, static_cast<WORD>(s.size()), s.data(), matrix, kind, sub_kind, a, b);
}

int QdvWriteTypedValue(QdvWriterState* writer, int type, DWORD value, float number, DWORD length,
                       const BYTE* bytes) {
  QdvOutput* out = writer->output;
  // One attempt at the field, as a lambda so that it can be repeated below unchanged.
  auto once = [&]() -> int {
    switch (type) {
      case 0: case 1: return QdvWriteU24(out, value);
      case 2: case 6: case 7: case 12: return QdvWriteU8(out, value);
      case 3: case 11: return QdvWriteF32(out, number);
      case 4: case 5: case 9: case 10: case 13: return QdvWriteU16(out, value);
      case 14: return QdvWriteU32(out, value);
      // A negative result is the only failure here; any other return value is turned into the 0
      // the other cases use.
      case 8: return QdvWriteBytes(out, length, bytes) < 0 ? -1 : 0;
      default: return -1;
    }
  };
  if (once() == 0) return 0;
  // The wide fields and the raw bytes get a second try.
  const bool again = type == 0 || type == 1 || type == 2 || type == 8 || type == 14;
  // Type 2 is retried although it is one byte, unlike 6, 7 and 12. The remaining types, and
  // unknown ones, fail after the first attempt. A second attempt writes the value from its start.
  return again && once() == 0 ? 0 : -1;
}

int QdvDrawCropMarks(QdvWriterState* writer, const QdvCropMarks& marks) {
  const LONG xres = marks.x_resolution ? static_cast<LONG>(marks.x_resolution) : 600;
  const LONG yres = marks.y_resolution ? static_cast<LONG>(marks.y_resolution) : 600;
  // Turning swaps only the paper's sides; the two resolutions stay with their axes.
  const DWORD w01 = marks.turned ? marks.height : marks.width;
  const DWORD h01 = marks.turned ? marks.width : marks.height;
  // An inch is 254 tenths of a millimetre: 2100 at 600 dots per inch gives 4960. The product is
  // taken in 64 bits so that large papers do not overflow before the division.
  const LONG W = static_cast<LONG>(static_cast<LONGLONG>(w01) * xres / 254);
  const LONG H = static_cast<LONG>(static_cast<LONGLONG>(h01) * yres / 254);
  const LONG Lx = 100 * xres / 254, Ly = 100 * yres / 254;  // 10 mm
  // A quarter of a point in dots, about 2.08 at 600 dots per inch, for each axis.
  const float t = static_cast<float>(xres) * 0.25f / 72.0f;
  const float u = static_cast<float>(yres) * 0.25f / 72.0f;
  // Half of that width rounded up, here 2. The marks are moved in by this much so that half the
  // line's thickness does not fall off the paper.
  const LONG x0 = static_cast<LONG>((t + 1.999f) / 2.0f);
  const LONG y0 = static_cast<LONG>((u + 1.999f) / 2.0f);
  // Dashes of 40 and gaps of 10 at a resolution of 600; at 1200 they become 80 and 20.
  const float dash[2] = {40.0f * marks.dash_resolution / 600.0f, 10.0f * marks.dash_resolution / 600.0f};

  const bool valid = writer->sent.valid;
  // With the flag clear the setters below send their commands even for values that are already
  // cached. The old flag is put back after the drawing, whether or not it failed.
  writer->sent.valid = false;
  // One line as a path of its own: move, line, paint, stopping at the first failure. The ends are
  // whole dots, and times 16 makes them 28.4. Painting forgets the current point, so each stroke
  // needs its own move.
  auto stroke = [&](LONG xa, LONG ya, LONG xb, LONG yb) {
    const POINTFIX end{xb * 16, yb * 16};
    return QdvMoveTo(writer, POINTFIX{xa * 16, ya * 16}) != 0 || QdvLineTo(writer, 1, &end) != 0 ||
                   QdvPaintPath(writer) != 0
               ? -1
               : 0;
  };
  // Each step only after the one before went out whole.
  int r = 0;
  auto then = [&r](int sent) {
    // Only the first failure is recorded; the result also stops the chains of && below.
    if (r == 0 && sent != 0) r = -1;
    return r == 0;
  };
  // The width is the mean of the two axes rounded to whole dots, 2 at 600 dots per inch. The
  // operation is set before the colour because it invalidates the colour.
  then(QdvCmd(writer->output, QdvCode('A', 'R'))) &&
      then(QdvSetLineWidth(writer, static_cast<float>(static_cast<LONG>((t + u + 1.0f) / 2.0f)))) &&
      then(QdvSetLineJoin(writer, 2)) && then(QdvSetLineCap(writer, 2)) && then(QdvSetDash(writer, 6, 0, 2, dash)) &&
      then(QdvSetPaintMode(writer, 1)) && then(QdvSetRop(writer, 1, 13)) &&
      then(QdvSetColor(writer, 1, kQdvRgb, 0));
  // The corners: a horizontal and a vertical stroke into the page each.
  const LONG xs[2] = {x0, W - x0}, ys[2] = {y0, H - y0};
  // Bit 0 of i picks left or right, bit 1 the first or second y. The far sides get negative
  // lengths: for W 4960 the right-hand stroke runs from x 4958 to 4722, with 236 dots for 10 mm.
  for (int i = 0; i < 4 && r == 0; ++i) {
    const LONG x = xs[i & 1], y = ys[i >> 1];
    const LONG dx = i & 1 ? -Lx : Lx, dy = i >> 1 ? -Ly : Ly;
    then(stroke(x, y, x + dx, y)) && then(stroke(x, y, x, y + dy));
  }
  // The middles of the edges.
  for (int i = 0; i < 2 && r == 0; ++i)
    then(stroke(W / 2 - Lx / 2, ys[i], W / 2 + Lx / 2, ys[i])) &&
        then(stroke(xs[i], H / 2 - Ly / 2, xs[i], H / 2 + Ly / 2));
  writer->sent.valid = valid;
  static constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};
  // Sent directly and only after a complete drawing. The reset that follows zeroes the cached
  // matrix, so the next QdvSetTransform sends its matrix even if it is the identity.
  if (r == 0) r = QdvCmdF32s(writer->output, QdvCode('A', 'a'), 6, kIdentity);
  // Runs even when the drawing failed, because the marks changed the width, dash, operation and
  // colour. If the pool is tied to resets, downloaded glyphs are forgotten too and have to be
  // reserved again.
  const int reset = QdvResetSentState(writer);
  return r != 0 || reset != 0 ? -1 : 0;
}
