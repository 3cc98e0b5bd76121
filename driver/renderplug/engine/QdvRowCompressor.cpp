// Encoding 8: runs from five references kept in a move-to-front list, byte
// differences for pixels no reference matches, and two code sets whose short
// code goes to whichever of literals and first-reference runs a row had more
// of. The printer's decoder mirrors every rule here bit for bit.
#include "QdvRowCompressor.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Room in front of a row for the references to the left (x - 8 of 8-bit
// rows, x - 1 of word pixels) and behind it for the stop pixel and the
// references to the right (x + 2 of word pixels).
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
Code DifferenceCode(int m, bool negative) {
  if (m == 0) return {0b000, 3};
  if (m == 1) return {negative ? 0b010u : 0b001u, 3};
  for (const auto& c : kDifferences)
    if (m <= c.last) {
      const DWORD bits = (c.code.bits << (1 + c.extra)) | (negative ? 1u << c.extra : 0u) | static_cast<DWORD>(m - c.base);
      return {bits, c.code.length + 1 + c.extra};
    }
  return {0, 0};
}

const Code* DifferenceCodes() {
  static const auto table = [] {
    std::array<Code, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = v <= 128 ? DifferenceCode(v, false) : DifferenceCode(256 - v, true);
    return t;
  }();
  return table.data();
}

const Code kMinus128 = DifferenceCode(128, true);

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
  int references[5] = {0, 2, 1, 3, 4};
  DWORD pending_length = 0;  // run that reached the end of the last row
  int pending_index = 0;
  int after_run = 0;
  // Bit writer.
  int pending_bits = 0;
  uint64_t pending_byte = 0;  // the low pending_bits bits are not yet written
  BYTE* out = nullptr;
  DWORD out_length = 0;
  DWORD out_limit = 0;
  int code_set = 0;

  // The low `count` bits of `bits`, most significant first; whole bytes go
  // out at once.
  bool Put(DWORD bits, int count) {
    if (count <= 0) return true;
    pending_byte = (pending_byte << count) | (bits & ((uint64_t{1} << count) - 1));
    pending_bits += count;
    while (pending_bits >= 8) {
      if (out_length >= out_limit) return false;
      pending_bits -= 8;
      out[out_length++] = static_cast<BYTE>(pending_byte >> pending_bits);
    }
    pending_byte &= (uint64_t{1} << pending_bits) - 1;
    return true;
  }
  bool PutCode(const Code& code) { return Put(code.bits, code.length); }
  bool PutSymbol(int symbol) { return PutCode(kSymbols[code_set][symbol]); }

  bool PutLength(DWORD length) {
    for (const auto& c : kRunLengths)
      if (length <= c.last) return PutCode(c.code) && Put(length - c.base, c.extra);
    return false;
  }

  bool PutDifference(BYTE byte, BYTE left) {
    const BYTE v = static_cast<BYTE>(byte - left);
    // A difference of 128 either way has the same byte; its sign is that of
    // the subtraction.
    const Code& c = v == 128 && byte < left ? kMinus128 : DifferenceCodes()[v];
    return Put(c.bits, c.length);
  }

  // Where each reference kind's pixel for x = 0 lies.
  const BYTE* ReferenceBase(int kind) const {
    const long pb = static_cast<long>(pixel_bytes);
    switch (kind) {
      case 0: return current - pb;
      case 1: return previous - pb;
      case 2: return previous;
      case 3: return previous + pb;
      default: return pixel_bytes == 1 ? current - 8 : previous + 2 * pb;
    }
  }

  // The stop pixel behind the row ends every run there.
  DWORD RunLength(int kind, DWORD x) const {
    const BYTE* a = current + static_cast<size_t>(x) * pixel_bytes;
    const BYTE* b = ReferenceBase(kind) + static_cast<size_t>(x) * pixel_bytes;
    DWORD n = 0;
    if (pixel_bytes == 1) {
      while (a[n] == b[n]) ++n;
    } else {
      auto word = [](const BYTE* p) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        return w;
      };
      while (word(a + 4 * static_cast<size_t>(n)) == word(b + 4 * static_cast<size_t>(n))) ++n;
    }
    return n;
  }

  void MoveToFront(int index) {
    int kind = references[index - 1];
    for (int i = index - 1; i > 0; --i) references[i] = references[i - 1];
    references[0] = kind;
  }

  // A run of the reference at list index `index` (1 to 5), cut into chunks
  // the length code can carry; the chunks after the first reuse the
  // reference just moved to the front.
  bool PutRun(int index, DWORD length, int* counter) {
    int symbol = index - after_run;
    DWORD chunk = length < kQdvLongestRun ? length : kQdvLongestRun;
    if (!PutSymbol(symbol) || !PutLength(chunk)) return false;
    for (DWORD left = length - chunk; left > 0; left -= chunk) {
      chunk = left < kQdvLongestRun ? left : kQdvLongestRun;
      if (!PutSymbol(1) || !PutLength(chunk)) return false;
    }
    MoveToFront(index);
    after_run = length % kQdvLongestRun != 0 ? 1 : 0;
    if (symbol == 1 && counter) ++*counter;
    return true;
  }

  bool PutLiteral(DWORD x) {
    const BYTE* pixel = current + x * pixel_bytes;
    const BYTE* left = pixel - pixel_bytes;
    int count = pixel_bytes == 1 ? 1 : source_pixel_bytes;
    if (!PutSymbol(kLiteral)) return false;
    for (int i = 0; i < count; ++i)
      if (!PutDifference(pixel[i], left[i])) return false;
    after_run = 0;
    return true;
  }

  BYTE StopValue() const {
    const BYTE* last = current + row_bytes - pixel_bytes;
    const BYTE* above = previous + row_bytes - pixel_bytes;
    const BYTE* eight = current + row_bytes - 8;
    BYTE s = static_cast<BYTE>(fill + 1);
    while (s == *last || s == *above || s == *eight) s = s >= 254 ? 0 : static_cast<BYTE>(s + 1);
    return s;
  }

  bool CodeRow(const BYTE* source) {
    for (DWORD x = 0; x < width; ++x) {
      BYTE* to = current + x * pixel_bytes;
      std::memcpy(to, source + x * source_pixel_bytes, source_pixel_bytes);
      for (DWORD i = source_pixel_bytes; i < pixel_bytes; ++i) to[i] = fill;
    }
    previous[row_bytes] = fill;
    current[row_bytes] = StopValue();

    int counter = 0;
    DWORD x = 0;
    if (pending_length != 0) {
      DWORD more = RunLength(references[pending_index - 1], 0);
      if (more == width) {
        pending_length += more;
        return true;
      }
      if (!PutRun(pending_index, pending_length + more, &counter)) return false;
      pending_length = 0;
      x = more;
    }
    while (x < width) {
      DWORD best = 0;
      int best_index = 0;
      for (int i = 0; i < 5; ++i) {
        DWORD n = RunLength(references[i], x);
        if (n > best) {
          best = n;
          best_index = i + 1;
        }
      }
      if (best == 0) {
        if (!PutLiteral(x)) return false;
        --counter;
        ++x;
      } else if (x + best == width) {
        pending_length = best;
        pending_index = best_index;
        x = width;
      } else {
        if (!PutRun(best_index, best, &counter)) return false;
        x += best;
      }
    }
    if ((counter < -7 && code_set == 0) || (counter > 7 && code_set == 1)) {
      if (!PutSymbol(kEscape) || !Put(0, 1)) return false;
      code_set ^= 1;
    }
    return true;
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
  state->out = out;
  state->out_length = 0;
  state->out_limit = out ? size : 0;
  if (!state->CodeRow(row)) {
    state->state = -4;
    return -4;
  }
  if (++state->rows_done == state->rows_expected) state->state = 0;
  std::swap(state->current, state->previous);
  return static_cast<int>(state->out_length);
}

int QdvRowCompressorFinish(QdvRowCompressor* state, BYTE* out, DWORD size) {
  if (!state) return -1;
  int result = -1;
  if (out && state->state >= 0) {
    state->out = out;
    state->out_length = 0;
    state->out_limit = size;
    bool ok = state->pending_length == 0 || state->PutRun(state->pending_index, state->pending_length, nullptr);
    ok = ok && state->PutSymbol(kEscape) && state->Put(0b111, 3);
    if (ok && state->pending_bits != 0) ok = state->Put(0xFF, 8 - state->pending_bits);
    if (ok) result = static_cast<int>(state->out_length);
  }
  delete state;
  return result;
}
