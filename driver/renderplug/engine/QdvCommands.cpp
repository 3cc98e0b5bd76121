// Encoders of the engine's page-description commands.
#include "QdvCommands.h"

#include <cmath>
#include <cstdlib>

namespace {

// Chains operand writes and stops at the first failure, so a failed command
// leaves at most the bytes written before the failure.
class Send {
 public:
  explicit Send(QdvOutput* out) : out_(out) {}
  Send& code(WORD value) { return u16(value); }
  Send& u8(DWORD value) { return step([&] { return QdvWriteU8(out_, value); }); }
  Send& u16(DWORD value) { return step([&] { return QdvWriteU16(out_, value); }); }
  Send& u32(DWORD value) { return step([&] { return QdvWriteU32(out_, value); }); }
  Send& f32(float value) { return step([&] { return QdvWriteF32(out_, value); }); }
  Send& bytes(DWORD count, const void* data) {
    return step([&] { return QdvWriteBytes(out_, count, data) < 0 ? -1 : 0; });
  }
  Send& vint(LONG value) { return step([&] { return QdvSendVint(out_, value); }); }
  Send& colour(const QdvColour& c) { return step([&] { return QdvSendColour(out_, c); }); }
  Send& colourF(const QdvColour& c) { return step([&] { return QdvSendColourF(out_, c); }); }
  Send& i16s(int count, const LONG* values) {
    for (int i = 0; i < count; ++i) u16(static_cast<DWORD>(values[i]));
    return *this;
  }
  Send& f32s(int count, const float* values) {
    for (int i = 0; i < count; ++i) f32(values[i]);
    return *this;
  }
  int result() const { return ok_ ? 0 : -1; }

 private:
  template <typename F>
  Send& step(F write) {
    if (ok_ && write() != 0) ok_ = false;
    return *this;
  }
  QdvOutput* out_;
  bool ok_ = true;
};

DWORD MonoBytes(WORD width, WORD height) { return ((width + 7u) / 8u) * height; }

// Hatch styles 0 to 5 travel as 2 to 7; anything else as 1.
BYTE HatchByte(int style) { return style >= 0 && style <= 5 ? static_cast<BYTE>(style + 2) : 1; }

}  // namespace

int QdvSendVint(QdvOutput* out, LONG value) {
  DWORD m = value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
  BYTE sign = value < 0 ? 0x40 : 0;
  int k = m < 64 ? 0 : m < 8192 ? 1 : m < 0x100000 ? 2 : m < 0x8000000 ? 3 : 4;
  static constexpr DWORD kDivisors[] = {1, 128, 0x4000, 0x200000, 0x10000000};
  BYTE bytes[5];
  int n = 0;
  DWORD d = kDivisors[k];
  for (int i = 0; i < k; ++i) {
    bytes[n] = static_cast<BYTE>(0x80 | (m / d));
    if (i == 0) bytes[n] |= sign;
    ++n;
    m %= d;
    d /= 128;
  }
  bytes[n++] = static_cast<BYTE>(m | (k == 0 ? sign : 0));
  return QdvWriteBytes(out, n, bytes) < 0 ? -1 : 0;
}

int QdvSendColour(QdvOutput* out, const QdvColour& colour) {
  return Send(out).u8(colour.space).bytes(colour.space == kQdvRgb ? 3 : 1, colour.value).result();
}

int QdvSendColourF(QdvOutput* out, const QdvColour& colour) {
  Send send(out);
  send.u8(colour.space);
  for (int i = 0; i < (colour.space == kQdvRgb ? 3 : 1); ++i) send.f32(colour.value[i] / 255.0f);
  return send.result();
}

int QdvCmd(QdvOutput* out, WORD code) { return Send(out).code(code).result(); }
int QdvCmdU8(QdvOutput* out, WORD code, DWORD value) { return Send(out).code(code).u8(value).result(); }
int QdvCmdU16(QdvOutput* out, WORD code, DWORD value) { return Send(out).code(code).u16(value).result(); }
int QdvCmdU32(QdvOutput* out, WORD code, DWORD value) { return Send(out).code(code).u32(value).result(); }
int QdvCmdF32s(QdvOutput* out, WORD code, int count, const float* values) {
  return Send(out).code(code).f32s(count, values).result();
}
int QdvCmdI16s(QdvOutput* out, WORD code, int count, const LONG* values) {
  return Send(out).code(code).i16s(count, values).result();
}

int QdvCmdOrientation(QdvOutput* out, int kind) {
  static constexpr LONG kMatrices[4][6] = {
      {1, 0, 0, -1, 0, 0}, {-1, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 0}, {0, -1, -1, 0, 0, 0}};
  if (kind < 1 || kind > 4) return -1;
  return QdvCmdI16s(out, QdvCode('A', 'A'), 6, kMatrices[kind - 1]);
}

int QdvCmdDash(QdvOutput* out, BYTE style, LONG offset, BYTE count, const LONG* lengths) {
  Send send(out);
  send.code(QdvCode('A', 'H')).u8(style);
  if (style == 6) send.u16(static_cast<DWORD>(offset)).u8(count).i16s(count, lengths);
  return send.result();
}

int QdvCmdDashF(QdvOutput* out, BYTE style, float offset, BYTE count, const float* lengths) {
  Send send(out);
  send.code(QdvCode('A', 'h')).u8(style);
  if (style == 6) send.f32(offset).u8(count).f32s(count, lengths);
  return send.result();
}

int QdvCmdRop(QdvOutput* out, BYTE kind, DWORD code) { return Send(out).code(QdvCode('A', 'L')).u8(kind).u32(code).result(); }

int QdvCmdSolid(QdvOutput* out, BYTE target, const QdvColour& colour) {
  return Send(out).code(QdvCode('A', 'M')).u8(target).colour(colour).result();
}

int QdvCmdHatch(QdvOutput* out, LONG x, LONG y, BYTE target, const QdvColour& colour, int hatch_style) {
  return Send(out)
      .code(QdvCode('A', 'N')).u16(static_cast<DWORD>(x)).u16(static_cast<DWORD>(y))
      .u8(target).colour(colour).u8(HatchByte(hatch_style)).result();
}

int QdvCmdHatchF(QdvOutput* out, float x, float y, BYTE target, const QdvColour& colour, int hatch_style) {
  return Send(out).code(QdvCode('A', 'n')).f32(x).f32(y).u8(target).colourF(colour).u8(HatchByte(hatch_style)).result();
}

int QdvCmdMonoPattern(QdvOutput* out, LONG x, LONG y, BYTE target, const QdvColour& colour, WORD width, WORD height,
                      const BYTE* bits) {
  return Send(out)
      .code(QdvCode('A', 'O')).u16(static_cast<DWORD>(x)).u16(static_cast<DWORD>(y))
      .u8(target).colour(colour).u8(1).u16(width).u16(height).bytes(MonoBytes(width, height), bits).result();
}

int QdvCmdMonoPatternF(QdvOutput* out, float x, float y, BYTE target, const QdvColour& colour, WORD width,
                       WORD height, const BYTE* bits) {
  return Send(out)
      .code(QdvCode('A', 'o')).f32(x).f32(y).u8(target).colourF(colour)
      .u8(1).u16(width).u16(height).bytes(MonoBytes(width, height), bits).result();
}

int QdvCmdPattern8(QdvOutput* out, LONG x, LONG y, BYTE target, BYTE kind, WORD width, WORD height, DWORD count,
                   const BYTE* bytes) {
  return Send(out)
      .code(QdvCode('A', 'P')).u16(static_cast<DWORD>(x)).u16(static_cast<DWORD>(y)).u8(target).u8(kind).u8(8)
      .u16(width).u16(height).u8(1).u32(count).bytes(count, bytes).result();
}

int QdvCmdTargetColour(QdvOutput* out, BYTE target, BYTE mode, const QdvColour& colour) {
  return Send(out).code(QdvCode('A', 'Q')).u8(target).u8(mode).colour(colour).result();
}

int QdvCmdColourTable(QdvOutput* out, BYTE kind, BYTE bits, WORD entries, WORD count, const BYTE* bytes) {
  return Send(out).code(QdvCode('A', 'V')).u8(kind).u8(bits).u16(entries).u16(count).bytes(count, bytes).result();
}

int QdvCmdRelativeLines(QdvOutput* out, WORD count, const LONG* deltas) {
  Send send(out);
  send.code(QdvCode('B', '0')).u16(count);
  for (DWORD i = 0; i < 2u * count; ++i) send.vint(deltas[i]);
  return send.result();
}

namespace {
int PointCount(WORD code, WORD count) {
  return (code == QdvCode('B', 'U') || code == QdvCode('B', 'u')) ? 3 * count : count;
}
}  // namespace

int QdvCmdPoints(QdvOutput* out, WORD code, WORD count, const LONG* xy) {
  return Send(out).code(code).u16(count).i16s(2 * PointCount(code, count), xy).result();
}

int QdvCmdPointsF(QdvOutput* out, WORD code, WORD count, const float* xy) {
  return Send(out).code(code).u16(count).f32s(2 * PointCount(code, count), xy).result();
}

int QdvCmdMaskHeader(QdvOutput* out, float x, float y, WORD width, WORD height, BYTE polarity, const float* matrix) {
  return Send(out)
      .code(QdvCode('C', 'p')).f32(x).f32(y).u16(width).u16(height).u8(polarity).f32s(6, matrix)
      .u32(MonoBytes(width, height)).result();
}

int QdvCmdMaskImage(QdvOutput* out, float x, float y, WORD width, WORD height, BYTE polarity, const float* matrix,
                    const BYTE* bits) {
  if (QdvCmdMaskHeader(out, x, y, width, height, polarity, matrix) != 0) return -1;
  return Send(out).bytes(MonoBytes(width, height), bits).result();
}

int QdvCmdImageHeader(QdvOutput* out, const QdvImageHeader& h) {
  Send send(out);
  send.code(QdvCode('C', 'q')).f32(h.x).f32(h.y).f32s(6, h.matrix).u16(h.width).u16(h.height);
  send.u8(h.mask ? 2 : 1);
  if (h.mask) send.u8(0).u32(MonoBytes(h.width, h.height));
  send.u8(h.data ? 2 : 1);
  if (h.data || h.encoding != 1) {
    send.u8(h.colour_kind);
    if (h.colour_kind == 10 || h.colour_kind == 11) {
      WORD palette_bytes = static_cast<WORD>(h.colour_kind == 11 ? 3 * h.palette_entries : h.palette_entries);
      send.u8(8).u16(h.palette_entries).u16(palette_bytes).bytes(palette_bytes, h.palette);
    }
    send.u8(1).u8(h.bits).u8(h.encoding).u32(h.data_bytes);
  }
  return send.result();
}

int QdvCmdImage(QdvOutput* out, const QdvImageHeader& h, const BYTE* mask, const BYTE* data) {
  if (QdvCmdImageHeader(out, h) != 0) return -1;
  Send send(out);
  if (h.mask) send.bytes(MonoBytes(h.width, h.height), mask);
  if (h.data) send.bytes(h.data_bytes, data);
  return send.result();
}

namespace {
Send& Chars(Send& send, WORD count, const WORD* chars) {
  send.u16(2u * count);
  for (WORD i = 0; i < count; ++i) send.u16(chars[i]);
  return send;
}
}  // namespace

int QdvCmdString(QdvOutput* out, LONG x, LONG y, LONG advance, WORD count, const WORD* chars) {
  Send send(out);
  send.code(QdvCode('D', 'C')).u16(static_cast<DWORD>(x)).u16(static_cast<DWORD>(y)).u8(1).u16(static_cast<DWORD>(advance));
  return Chars(send, count, chars).result();
}

int QdvCmdStringF(QdvOutput* out, float x, float y, float advance, WORD count, const WORD* chars) {
  Send send(out);
  send.code(QdvCode('D', 'c')).f32(x).f32(y).u8(1).f32(advance);
  return Chars(send, count, chars).result();
}

int QdvCmdStringAdvances(QdvOutput* out, LONG x, LONG y, WORD count, const LONG* advances, const WORD* chars) {
  WORD gaps = count ? static_cast<WORD>(count - 1) : 0;
  Send send(out);
  send.code(QdvCode('D', 'D')).u16(static_cast<DWORD>(x)).u16(static_cast<DWORD>(y)).u8(2).u16(gaps).i16s(gaps, advances);
  return Chars(send, count, chars).result();
}

int QdvCmdStringAdvancesF(QdvOutput* out, float x, float y, WORD count, const float* advances, const WORD* chars) {
  WORD gaps = count ? static_cast<WORD>(count - 1) : 0;
  Send send(out);
  send.code(QdvCode('D', 'd')).f32(x).f32(y).u8(2).u16(gaps).f32s(gaps, advances);
  return Chars(send, count, chars).result();
}

int QdvCmdInlineGlyph(QdvOutput* out, LONG x, LONG y) {
  return Send(out).code(QdvCode('D', 'E')).u16(static_cast<DWORD>(x)).u16(static_cast<DWORD>(y)).u8(1).u16(0).u16(1).result();
}

int QdvCmdInlineGlyphF(QdvOutput* out, float x, float y) {
  return Send(out).code(QdvCode('D', 'E')).f32(x).f32(y).u8(1).f32(0.0f).u16(1).result();
}

int QdvCmdGlyphAt(QdvOutput* out, WORD code, LONG x, LONG y, DWORD address) {
  Send send(out);
  send.code(code).u16(static_cast<DWORD>(x)).u16(static_cast<DWORD>(y));
  if (code == QdvCode('D', 'M')) send.u16(address / 64);
  else send.u32(address);
  return send.result();
}

int QdvCmdGlyphAtF(QdvOutput* out, WORD code, float x, float y, DWORD address) {
  Send send(out);
  send.code(code).f32(x).f32(y);
  if (code == QdvCode('D', 'm')) send.u16(address / 64);
  else send.u32(address);
  return send.result();
}

int QdvCmdJobString(QdvOutput* out, WORD count, const char* text) {
  return Send(out).code(QdvCode('E', 'E')).u16(count).bytes(count, text).result();
}

int QdvCmdJobString2(QdvOutput* out, WORD count, const char* text) {
  return Send(out).code(QdvCode('E', 'H')).u16(1).u16(count).bytes(count, text).result();
}

int QdvCmdTwoColour(QdvOutput* out, int mode, int variant) {
  static constexpr BYTE kFlags[] = {1, 4, 2, 8, 16, 32};
  if (mode < 1 || mode > 6) return 0;
  BYTE flags = static_cast<BYTE>(kFlags[mode - 1] + (variant == 1 ? 0x40 : 0));
  return Send(out).code(QdvCode('E', 'J')).u8(2).u8(flags).result();
}

int QdvCmdComment(QdvOutput* out, DWORD length, const char* text) {
  // A failed piece fails the comment, yet the rest is still sent: the
  // comment is informational and the stream stays a whole command sequence.
  int result = 0;
  while (length > 0) {
    DWORD n = length < 255 ? length : 255;
    if (Send(out).code(QdvCode('E', 'P')).u8(n).bytes(n, text).result() != 0) result = -1;
    text += n;
    length -= n;
  }
  return result;
}

int QdvCmdPageSetup(QdvOutput* out, BYTE colour_kind, BYTE source, BYTE size_code, float width, float height) {
  Send send(out);
  send.code(QdvCode('E', 'c')).u8(colour_kind).u8(source).u8(size_code);
  // Each size rounded to a tenth, as (int)(v * 10 + 0.5) / 10.
  auto tenth = [](float v) { return static_cast<float>(static_cast<LONG>(v * 10.0f + 0.5f)) / 10.0f; };
  if (size_code == 0x51) send.f32(tenth(width)).f32(tenth(height));
  return send.result();
}

int QdvCmdPlacedString(QdvOutput* out, WORD count, const char* text, const float* matrix, BYTE kind, BYTE sub_kind,
                       float a, float b) {
  Send send(out);
  send.code(QdvCode('E', 'g')).u16(count).bytes(count, text).f32s(6, matrix).u8(kind);
  if (kind == 2) {
    send.u8(sub_kind);
    if (sub_kind == 0x51) send.f32(a / 10.0f).f32(b / 10.0f);
  }
  return send.result();
}

int QdvCmdResolution(QdvOutput* out, WORD resolution) {
  return Send(out).code(QdvCode('F', 'A')).u8(1).u16(resolution).result();
}

int QdvCmdBinding(QdvOutput* out, int kind) {
  static constexpr BYTE kOperands[3][2] = {{0, 2}, {1, 2}, {1, 1}};
  if (kind < 1 || kind > 3) return 0;
  return Send(out).code(QdvCode('F', 'H')).u8(kOperands[kind - 1][0]).u8(kOperands[kind - 1][1]).result();
}
