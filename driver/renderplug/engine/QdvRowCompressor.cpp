// Encoding 8: runs from five references kept in a move-to-front list, byte
// differences for pixels no reference matches, and two code sets whose short
// code goes to whichever of literals and first-reference runs a row had more
// of. The printer's decoder mirrors every rule here bit for bit.
#include "QdvRowCompressor.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Room in front of a row for the references to the left (x - 8 of 8-bit
// rows, x - 1 of word pixels) and behind it for the references to the right
// (x + 2 of word pixels), all of the fill value.
constexpr DWORD kFront = 8;
constexpr DWORD kSpare = 20;

struct Code {
  DWORD bits;
  int length;
};

// Symbols 0 (literal) to 6 (escape) in code sets 0 and 1.
constexpr Code kSymbols[2][7] = {
    {{0b10, 2}, {0b0, 1}, {0b110, 3}, {0b11100, 5}, {0b11101, 5}, {0b11110, 5}, {0b11111, 5}},
    {{0b0, 1}, {0b10, 2}, {0b110, 3}, {0b11100, 5}, {0b11101, 5}, {0b11110, 5}, {0b11111, 5}},
};
constexpr int kLiteral = 0;
constexpr int kEscape = 6;

struct LengthClass {
  DWORD base;
  DWORD last;
  Code code;
  int extra;
};
constexpr LengthClass kRunLengths[] = {
    {1, 1, {0b00, 2}, 0},          {2, 2, {0b010, 3}, 0},         {3, 3, {0b011, 3}, 0},
    {4, 5, {0b100, 3}, 1},         {6, 9, {0b101, 3}, 2},         {10, 25, {0b110, 3}, 4},
    {26, 33, {0b111000, 6}, 3},    {34, 41, {0b111001, 6}, 3},    {42, 49, {0b111010, 6}, 3},
    {50, 65, {0b111011, 6}, 4},    {66, 97, {0b111100, 6}, 5},    {98, 161, {0b111101, 6}, 6},
    {162, 673, {0b111110, 6}, 9},  {674, 17057, {0b111111, 6}, 14},
};

struct DifferenceClass {
  int base;
  int last;
  Code code;
  int extra;
};
constexpr DifferenceClass kDifferences[] = {
    {2, 3, {0b011, 3}, 1},   {4, 7, {0b100, 3}, 2},   {8, 15, {0b101, 3}, 3},
    {16, 47, {0b110, 3}, 5}, {48, 79, {0b1110, 4}, 5}, {80, 128, {0b1111, 4}, 6},
};

// The whole code of a byte difference (class code, sign, extra bits), by
// the difference modulo 256: the smaller magnitude with its sign.
constexpr Code DifferenceCode(int m, bool negative) {
  if (m == 0) return {0b000, 3};
  if (m == 1) return {negative ? 0b010u : 0b001u, 3};
  for (const auto& c : kDifferences)
    if (m <= c.last) {
      const DWORD bits = (c.code.bits << (1 + c.extra)) | (negative ? 1u << c.extra : 0u) | static_cast<DWORD>(m - c.base);
      return {bits, c.code.length + 1 + c.extra};
    }
  return {0, 0};
}

// By the difference modulo 256, twice: a difference of 128 either way has
// the same byte, and its sign is that of the subtraction, negative exactly
// when the byte is below 128; the second half serves those bytes.
constexpr std::array<Code, 512> kDifferenceCodes = [] {
  std::array<Code, 512> t{};
  for (int v = 0; v < 256; ++v)
    t[v] = t[256 + v] = v <= 128 ? DifferenceCode(v, false) : DifferenceCode(256 - v, true);
  t[256 + 128] = DifferenceCode(128, true);
  return t;
}();

// The whole code of a run length (class code and extra bits); a table holds
// the lengths a grainy photo's short runs take.
constexpr DWORD kShortRuns = 674;
constexpr Code LengthCode(DWORD length) {
  for (const auto& c : kRunLengths)
    if (length <= c.last) return {(c.code.bits << c.extra) | (length - c.base), c.code.length + c.extra};
  return {0, 0};
}
constexpr std::array<Code, kShortRuns> kShortRunCodes = [] {
  std::array<Code, kShortRuns> t{};
  for (DWORD n = 1; n < kShortRuns; ++n) t[n] = LengthCode(n);
  return t;
}();

uint32_t Word(const BYTE* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// The bit stream, most significant bit first, kept in locals by the row
// coder so that its state stays in registers.
struct BitWriter {
  uint64_t bits = 0;  // the low `count` bits are not yet written
  int count = 0;
  BYTE* to = nullptr;
  BYTE* end = nullptr;

  // At most 56 bits may be pending after an append.
  void Append(uint64_t code, int length) {
    bits = (bits << length) | code;
    count += length;
  }
  void Append(const Code& code) { Append(code.bits, code.length); }
  // The whole bytes pending go out: with room for 8 bytes as one store,
  // near the buffer's end a byte at a time. False when the buffer is full.
  bool Flush() {
    if (count < 8) return true;
    if (end - to >= 8) {
      const uint64_t bytes = __builtin_bswap64(bits << (64 - count));
      std::memcpy(to, &bytes, 8);
      to += count >> 3;
      count &= 7;
      return true;
    }
    while (count >= 8) {
      if (to == end) return false;
      count -= 8;
      *to++ = static_cast<BYTE>(bits >> count);
    }
    return true;
  }
  // The low `length` bits of `code`.
  bool Put(DWORD code, int length) {
    if (length <= 0) return true;
    Append(code & ((uint64_t{1} << length) - 1), length);
    return Flush();
  }
};

// The literal symbol and the pixel's byte differences from its left
// neighbour (by their entries in the table of difference codes) as one code
// of at most 5 + 4 x 11 bits, made apart from the pending bits so that
// pixels overlap in the processor.
struct LiteralCode {
  uint64_t bits;
  int length;
};
template <int kBytes>
LiteralCode Literal(const uint16_t* entries, const Code& symbol) {
  uint64_t code = symbol.bits;
  int length = symbol.length;
  for (int i = 0; i < kBytes; ++i) {
    const Code& c = kDifferenceCodes[entries[i]];
    code = (code << c.length) | c.bits;
    length += c.length;
  }
  return {code, length};
}

}  // namespace

struct QdvRowCompressor {
  int state = 1;
  DWORD rows_expected = 0;
  DWORD rows_done = 0;
  DWORD width = 0;
  DWORD row_bytes = 0;
  DWORD pixel_bytes = 1;
  int source_pixel_bytes = 1;
  BYTE fill = 0;
  std::vector<BYTE> rows[2];
  BYTE* current = nullptr;   // row start inside its buffer
  BYTE* previous = nullptr;
  // Per pixel of the current row, bit k set when the pixel equals the pixel
  // of reference kind k. The entry past the row matches no reference, which
  // ends every run at the row's end, yet is not 0, which ends a stretch of
  // literals there.
  std::vector<BYTE> matches;
  // Per byte of the current row, the entry of its difference from the
  // pixel to the left in the table of difference codes, made for the whole
  // row at once.
  std::vector<uint16_t> differences;
  int references[5] = {0, 2, 1, 3, 4};
  DWORD pending_length = 0;  // run that reached the end of the last row
  int pending_index = 0;
  int after_run = 0;
  int code_set = 0;
  BitWriter writer;

  bool PutSymbol(BitWriter& w, int symbol) const {
    w.Append(kSymbols[code_set][symbol]);
    return w.Flush();
  }

  void MoveToFront(int index) {
    int kind = references[index - 1];
    for (int i = index - 1; i > 0; --i) references[i] = references[i - 1];
    references[0] = kind;
  }

  // A run of the reference at list index `index` (1 to 5), cut into chunks
  // the length code can carry; the chunks after the first reuse the
  // reference just moved to the front. Symbol and length are at most 5 + 20
  // bits.
  bool PutRun(BitWriter& w, int index, DWORD length, int* counter) {
    const int symbol = index - after_run;
    DWORD chunk = length < kQdvLongestRun ? length : kQdvLongestRun;
    w.Append(kSymbols[code_set][symbol]);
    w.Append(chunk < kShortRuns ? kShortRunCodes[chunk] : LengthCode(chunk));
    if (!w.Flush()) return false;
    for (DWORD left = length - chunk; left > 0; left -= chunk) {
      chunk = left < kQdvLongestRun ? left : kQdvLongestRun;
      w.Append(kSymbols[code_set][1]);
      w.Append(chunk < kShortRuns ? kShortRunCodes[chunk] : LengthCode(chunk));
      if (!w.Flush()) return false;
    }
    MoveToFront(index);
    after_run = length % kQdvLongestRun != 0 ? 1 : 0;
    if (symbol == 1 && counter) ++*counter;
    return true;
  }

  // The source row into the current buffer, the match bits and the
  // difference entries of every pixel.
  void LoadRow(const BYTE* source) {
    CopyRow(source);
    const BYTE* __restrict c = current;
    const BYTE* left = current - pixel_bytes;
    uint16_t* __restrict d = differences.data();
    for (DWORD j = 0; j < row_bytes; ++j)
      d[j] = static_cast<uint16_t>(static_cast<BYTE>(c[j] - left[j]) | (~c[j] & 0x80u) << 1);
  }

  // The source row into the current buffer (word pixels padded with the
  // fill byte), then the match bits of every pixel. Every member used is
  // read into a local first: the byte stores could otherwise change them,
  // as far as the compiler knows, and each would be read again per pixel.
  void CopyRow(const BYTE* source) {
    const DWORD n = width;
    BYTE* __restrict m = matches.data();
    if (pixel_bytes == 1) {
      BYTE* __restrict c = current;
      std::memcpy(c, source, n);
      // Each reference as a row of its own, indexed by x.
      const BYTE *left = c - 1, *above_left = previous - 1, *above = previous, *above_right = previous + 1,
                 *eighth = c - 8;
      for (DWORD x = 0; x < n; ++x)
        m[x] = static_cast<BYTE>((c[x] == left[x]) | (c[x] == above_left[x]) << 1 | (c[x] == above[x]) << 2 |
                                 (c[x] == above_right[x]) << 3 | (c[x] == eighth[x]) << 4);
      return;
    }
    BYTE* __restrict c = current;
    if (source_pixel_bytes == 4) {
      std::memcpy(c, source, static_cast<size_t>(n) * 4);
    } else {
      // Four bytes read for three: the last pixel is read alone, so as not
      // to read past the source row.
      const uint32_t pad = static_cast<uint32_t>(fill) << 24;
      const BYTE* s = source;
      for (DWORD x = 0; x + 1 < n; ++x, s += 3) {
        const uint32_t w = (Word(s) & 0xFFFFFFu) | pad;
        std::memcpy(c + 4 * static_cast<size_t>(x), &w, 4);
      }
      const uint32_t last = s[0] | static_cast<uint32_t>(s[1]) << 8 | static_cast<uint32_t>(s[2]) << 16 | pad;
      std::memcpy(c + 4 * static_cast<size_t>(n - 1), &last, 4);
    }
    const BYTE *left = c - 4, *above_left = previous - 4, *above = previous, *above_right = previous + 4,
               *second = previous + 8;
    for (DWORD x = 0; x < n; ++x) {
      const size_t at = 4 * static_cast<size_t>(x);
      const uint32_t w = Word(c + at);
      m[x] = static_cast<BYTE>((w == Word(left + at)) | (w == Word(above_left + at)) << 1 |
                               (w == Word(above + at)) << 2 | (w == Word(above_right + at)) << 3 |
                               (w == Word(second + at)) << 4);
    }
  }

  // The row's runs and literals; `kBytes` bytes of each pixel are coded.
  template <int kBytes>
  bool CodeRow(BitWriter& w) {
    constexpr DWORD kStep = kBytes == 1 ? 1 : 4;
    const BYTE* m = matches.data();
    const DWORD n = width;
    int counter = 0;
    DWORD x = 0;
    if (pending_length != 0) {
      const BYTE bit = static_cast<BYTE>(1u << references[pending_index - 1]);
      DWORD more = 0;
      while (m[more] & bit) ++more;
      if (more == n) {
        pending_length += more;
        return true;
      }
      if (!PutRun(w, pending_index, pending_length + more, &counter)) return false;
      pending_length = 0;
      x = more;
    }
    const Code literal = kSymbols[code_set][kLiteral];
    while (x < n) {
      BYTE alive = m[x];
      if (alive == 0) {
        // A stretch of literals, up to the next match or the row's end.
        const DWORD start = x;
        const uint16_t* entry = differences.data() + static_cast<size_t>(x) * kStep;
        do {
          const LiteralCode code = Literal<kBytes>(entry, literal);
          w.Append(code.bits, code.length);
          if (!w.Flush()) return false;
          entry += kStep;
        } while (m[++x] == 0);
        after_run = 0;
        counter -= static_cast<int>(x - start);
        continue;
      }
      // The longest run is that of the references matching longest; among
      // those, the one first in the list.
      DWORD best = 1;
      for (BYTE next; (next = alive & m[x + best]) != 0; ++best) alive = next;
      int best_index = 1;
      while (!(alive & (1u << references[best_index - 1]))) ++best_index;
      if (x + best == n) {
        pending_length = best;
        pending_index = best_index;
        x = n;
      } else {
        if (!PutRun(w, best_index, best, &counter)) return false;
        x += best;
      }
    }
    if ((counter < -7 && code_set == 0) || (counter > 7 && code_set == 1)) {
      if (!PutSymbol(w, kEscape) || !w.Put(0, 1)) return false;
      code_set ^= 1;
    }
    return true;
  }

  // One source row into `out`: the bytes written, or -1 when the buffer
  // was too small.
  ptrdiff_t Row(const BYTE* source, BYTE* out, DWORD size) {
    LoadRow(source);
    BitWriter w = writer;
    w.to = out;
    w.end = out ? out + size : out;
    const bool ok = pixel_bytes == 1 ? CodeRow<1>(w) : source_pixel_bytes == 3 ? CodeRow<3>(w) : CodeRow<4>(w);
    writer = w;
    return ok ? w.to - out : -1;
  }

  // The pending run, the end code and the last byte padded with 1 bits.
  ptrdiff_t Finish(BYTE* out, DWORD size) {
    BitWriter w = writer;
    w.to = out;
    w.end = out + size;
    bool ok = pending_length == 0 || PutRun(w, pending_index, pending_length, nullptr);
    ok = ok && PutSymbol(w, kEscape) && w.Put(0b111, 3);
    if (ok && w.count != 0) ok = w.Put(0xFF, 8 - w.count);
    return ok ? w.to - out : -1;
  }
};

QdvRowCompressor* QdvRowCompressorCreate(DWORD width, DWORD height, int bits) {
  if (bits != 8 && bits != 24 && bits != 32) return nullptr;
  DWORD pixel_bytes = bits == 8 ? 1 : 4;
  if (width == 0 || width > (65535 - kSpare) / pixel_bytes) return nullptr;
  auto* state = new (std::nothrow) QdvRowCompressor;
  if (!state) return nullptr;
  state->rows_expected = height;
  state->width = width;
  state->pixel_bytes = pixel_bytes;
  state->source_pixel_bytes = bits / 8;
  state->row_bytes = width * pixel_bytes;
  state->fill = bits == 8 ? 0 : 0xFF;
  try {
    for (auto& row : state->rows) row.assign(state->row_bytes + kSpare, state->fill);
    state->matches.assign(static_cast<size_t>(width) + 1, 0);
    state->matches[width] = 0x80;
    state->differences.assign(state->row_bytes, 0);
  } catch (const std::bad_alloc&) {
    delete state;
    return nullptr;
  }
  state->current = state->rows[0].data() + kFront;
  state->previous = state->rows[1].data() + kFront;
  return state;
}

int QdvRowCompressorRow(QdvRowCompressor* state, const BYTE* row, BYTE* out, DWORD size) {
  if (!state || !row || state->state != 1 || state->rows_done >= state->rows_expected) return -1;
  const ptrdiff_t n = state->Row(row, out, size);
  if (n < 0) {
    state->state = -4;
    return -4;
  }
  if (++state->rows_done == state->rows_expected) state->state = 0;
  std::swap(state->current, state->previous);
  return static_cast<int>(n);
}

int QdvRowCompressorFinish(QdvRowCompressor* state, BYTE* out, DWORD size) {
  if (!state) return -1;
  const ptrdiff_t n = out && state->state >= 0 ? state->Finish(out, size) : -1;
  delete state;
  return static_cast<int>(n);
}
