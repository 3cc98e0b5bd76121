// Group 4 encoder: T.6 two-dimensional coding of the rows of one bitmap.
//
// Each row is turned into its list of change columns, then coded against the
// reference line's list: with a0 the current position (-1 before the row) and
// its colour, a1 is the next change of the coding line after a0, b1 the next
// change of the reference line after a0 to the opposite colour, b2 the change
// after b1. Pass mode when b2 < a1, vertical mode when |a1 - b1| <= 3, else
// horizontal mode with the runs a0..a1 and a1..a2. As a0 only moves right,
// both lists are walked once per row; the two lists then trade places.
#include "MmrState.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "CompressContext.h"
#include "GlobalBuffer.h"
#include "MmrCodes.h"

namespace bitpack {
namespace {

constexpr std::size_t kSentinels = 3;
// The change scan writes the columns of a word's changes four at a time and
// may write up to three entries past the last change, which the sentinels or
// this slack take.
constexpr std::size_t kListSlack = 4;
// Room to keep free in the block before a coding step: the accumulator's 64
// bits plus the longest step (a horizontal code with two runs below 2560 is
// at most 3 + 2 x 25 bits) or the end code with its padding.
constexpr std::size_t kStepRoom = 16;

std::uint64_t Load64(const BYTE* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// 8 row bytes with the first in the least significant byte.
std::uint64_t LoadLittle64(const BYTE* p) {
  std::uint64_t v = Load64(p);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The 64 pixels of 8 row bytes, the first byte least significant, with pixel
// k at bit k: the bits of each byte reversed (a row's first pixel is a byte's
// most significant bit).
std::uint64_t PixelsOf(std::uint64_t x) {
  x = ((x >> 1) & 0x5555555555555555u) | ((x & 0x5555555555555555u) << 1);
  x = ((x >> 2) & 0x3333333333333333u) | ((x & 0x3333333333333333u) << 2);
  return ((x >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((x & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

// Two words at a time where the target has vector registers; the compiler
// makes plain words of it elsewhere.
using Words2 = std::uint64_t __attribute__((vector_size(16)));

Words2 Load128(const BYTE* p) {
  Words2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Index of the first of the 64-bit words from `i` to `end` (counted in
// words) that is not all `fill`; `end` when there is none. Stretches of one
// colour, most of a page, are passed 64 bytes at a time.
std::size_t SkipUniform(const BYTE* row, std::size_t i, std::size_t end, std::uint64_t fill) {
  const Words2 f = {fill, fill};
  for (; i + 8 <= end; i += 8) {
    const BYTE* p = row + 8 * i;
    const Words2 any = ((Load128(p) ^ f) | (Load128(p + 16) ^ f)) | ((Load128(p + 32) ^ f) | (Load128(p + 48) ^ f));
    if ((any[0] | any[1]) != 0) break;
  }
  while (i < end && Load64(row + 8 * i) == fill) ++i;
  return i;
}

// True when the `width` pixels of a row are all white, whatever the bits past
// the width.
bool IsBlank(const BYTE* row, DWORD width) {
  const std::size_t whole = width / 8;
  Words2 any = {0, 0};
  std::size_t i = 0;
  for (; i + 64 <= whole; i += 64)
    any |= (Load128(row + i) | Load128(row + i + 16)) | (Load128(row + i + 32) | Load128(row + i + 48));
  for (; i + 16 <= whole; i += 16) any |= Load128(row + i);
  if (i < whole) {
    if (whole >= 16) {
      any |= Load128(row + whole - 16);
    } else {
      for (; i < whole; ++i) any[0] |= row[i];
    }
  }
  if (const unsigned rest = width % 8) any[0] |= row[whole] >> (8 - rest);
  return (any[0] | any[1]) == 0;
}

// Bits set in `x`, in plain instructions: the target's base instruction set
// has no population count, and the library's own would be a call.
unsigned BitCount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

// Writes the columns of the bits set in `changes` (bit k for column
// first_column + k) in ascending order at `p`; returns the end of them.
LONG* PutChanges(std::uint64_t changes, std::uint32_t first_column, LONG* p) {
  LONG* const end = p + BitCount(changes);
  // Entries past `end` take the column of bit 63, which keeps the bit scan
  // defined once the word is empty.
  constexpr std::uint64_t kStop = std::uint64_t{1} << 63;
  do {
    p[0] = static_cast<LONG>(first_column + static_cast<std::uint32_t>(__builtin_ctzll(changes | kStop)));
    changes &= changes - 1;
    p[1] = static_cast<LONG>(first_column + static_cast<std::uint32_t>(__builtin_ctzll(changes | kStop)));
    changes &= changes - 1;
    p[2] = static_cast<LONG>(first_column + static_cast<std::uint32_t>(__builtin_ctzll(changes | kStop)));
    changes &= changes - 1;
    p[3] = static_cast<LONG>(first_column + static_cast<std::uint32_t>(__builtin_ctzll(changes | kStop)));
    changes &= changes - 1;
    p += 4;
  } while (p < end);
  return end;
}

// Writes the change columns of a row of `width` pixels to `out`, closes the
// list with the width and returns the number of changes. A change is a bit
// of pixels ^ (pixels << 1 | the last pixel of the word before); words that
// have none (uniform words of the current colour) are skipped whole. Bits
// past the width are never taken for pixels.
std::size_t FindChanges(const BYTE* row, DWORD width, LONG* out) {
  const std::size_t whole_words = width / 64;
  LONG* p = out;
  std::uint64_t last = 0;  // the pixel before the word, 1 black
  std::size_t i = 0;
  while (i < whole_words) {
    const std::uint64_t word = Load64(row + 8 * i);
    const std::uint64_t fill = 0 - last;
    if (word == fill) {
      i = SkipUniform(row, i + 1, whole_words, fill);
      continue;
    }
    std::uint64_t x = word;
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    x = PixelsOf(x);
    p = PutChanges(x ^ ((x << 1) | last), static_cast<std::uint32_t>(64 * i), p);
    last = x >> 63;
    ++i;
  }
  if (const unsigned rest = width % 64) {
    // The last 1 to 8 bytes of the row, read as one word ending with the
    // row where the row is that long.
    const std::size_t bytes = (width + 7) / 8;
    const std::size_t tail = bytes - 8 * whole_words;
    std::uint64_t x = 0;
    if (bytes >= 8) {
      x = LoadLittle64(row + bytes - 8) >> (64 - 8 * tail);
    } else {
      for (std::size_t k = tail; k-- > 0;) x = x << 8 | row[k];
    }
    x = PixelsOf(x);
    const std::uint64_t changes = (x ^ ((x << 1) | last)) & ((std::uint64_t{1} << rest) - 1);
    if (changes) p = PutChanges(changes, static_cast<std::uint32_t>(64 * whole_words), p);
  }
  const std::size_t count = static_cast<std::size_t>(p - out);
  for (std::size_t s = 0; s < kSentinels; ++s) *p++ = static_cast<LONG>(width);
  return count;
}

}  // namespace

struct MmrState::Sink {
  BYTE* out;
  std::size_t pos;  // whole bytes written
  std::size_t cap;
  std::uint64_t acc;
  unsigned n;  // bits in acc, from the most significant one

  void Put(mmr::Code c) { Put(c.bits, c.length); }

  // `length` (at most 32) right-aligned bits.
  void Put(std::uint32_t bits, unsigned length) {
    if (n + length > 64) {
      const auto top = static_cast<std::uint32_t>(acc >> 32);
      out[pos] = static_cast<BYTE>(top >> 24);
      out[pos + 1] = static_cast<BYTE>(top >> 16);
      out[pos + 2] = static_cast<BYTE>(top >> 8);
      out[pos + 3] = static_cast<BYTE>(top);
      pos += 4;
      acc <<= 32;
      n -= 32;
    }
    acc |= static_cast<std::uint64_t>(bits) << (64 - n - length);
    n += length;
  }

  // `count` V0 codes (one bit 1 each): a line coded against an equal
  // reference line.
  void PutOnes(std::size_t count) {
    for (; count >= 32; count -= 32) Put(~std::uint32_t{0}, 32);
    if (count) Put((std::uint32_t{1} << count) - 1, static_cast<unsigned>(count));
  }

  void PutRun(const mmr::Code* terminating, const mmr::Code* make_up, unsigned run) {
    while (run >= mmr::kLongestMakeUp) {
      Put(make_up[mmr::kLongestMakeUp / 64]);
      run -= mmr::kLongestMakeUp;
    }
    if (run >= 64) {
      Put(make_up[run / 64]);
      run %= 64;
    }
    Put(terminating[run]);
  }

  void FlushWholeBytes() {
    for (; n >= 8; n -= 8, acc <<= 8) out[pos++] = static_cast<BYTE>(acc >> 56);
  }

  // Makes sure `need` bytes are free after the whole bytes, growing the block
  // when a line codes longer than the block allowed for.
  bool Reserve(CompressContext& ctx, std::size_t need) {
    if (cap - pos >= need) return true;
    const std::uint64_t grown = std::max<std::uint64_t>(std::uint64_t{cap} + cap / 2, std::uint64_t{pos} + need + 4096);
    if (!GrowOutput(ctx, std::min(grown, kMaxBlock)) || ctx.capacity - pos < need) return false;
    out = ctx.output;
    cap = ctx.capacity;
    return true;
  }
};

std::uint64_t MmrBlockSize(DWORD width, LONG rows) {
  const std::uint64_t p = (12 * (std::uint64_t{width} + 1) / 2 + 1 + 7) / 8;
  const std::uint64_t per_row = p / 4 * 4 + 8;
  return per_row * static_cast<std::uint64_t>(rows < 0 ? 0 : rows) + kStepRoom;
}

bool MmrState::SetUp(CompressContext& ctx, DWORD w, LONG r, LONG s) {
  if (w == 0 || r < 0) return false;
  const std::uint64_t list_bytes = sizeof(LONG) * (std::uint64_t{w} + kSentinels + kListSlack);
  // Column numbers are LONGs.
  if (w > 0x7FFFFFF0u || list_bytes > kMaxBlock) return false;
  if (list_bytes > list_capacity) {
    FreeBlock(reference);
    FreeBlock(coding);
    reference = static_cast<LONG*>(AllocZeroed(list_bytes));
    coding = static_cast<LONG*>(AllocZeroed(list_bytes));
    if (!reference || !coding) {
      FreeBlock(reference);
      FreeBlock(coding);
      list_capacity = 0;
      return false;
    }
    list_capacity = static_cast<DWORD>(list_bytes);
  }
  if (!AllocateOutput(ctx, MmrBlockSize(w, r))) return false;
  width = w;
  rows = r;
  stride = s;
  rows_coded = 0;
  pending = 0;
  pending_bits = 0;
  bytes_written = 0;
  reference_changes = 0;
  ended = false;
  failed = false;
  // The first row is coded against an imaginary white line.
  for (std::size_t i = 0; i < kSentinels; ++i) reference[i] = static_cast<LONG>(w);
  return true;
}

// One coding line against the reference line. `kChecked` makes sure of room
// in the block before each step; the unchecked form runs when the room for
// the longest line of the bitmap's width is there already.
template <bool kChecked>
bool MmrState::CodeRow(CompressContext& ctx, Sink& out) {
  Sink sink = out;  // in registers for the row
  const LONG w = static_cast<LONG>(width);
  const LONG* cur = coding;
  const LONG* ref = reference;
  const mmr::Code* terminating[2] = {mmr::kWhiteTerminating, mmr::kBlackTerminating};
  const mmr::Code* make_up[2] = {mmr::kWhiteMakeUp, mmr::kBlackMakeUp};
  LONG a0 = -1;
  unsigned colour = 0;  // 0 white, 1 black
  std::size_t ia = 0;
  std::size_t ib = 0;
  while (a0 < w) {
    if (kChecked && !sink.Reserve(ctx, kStepRoom)) {
      out = sink;
      return false;
    }
    while (cur[ia] <= a0) ++ia;
    while (ref[ib] <= a0) ++ib;
    const LONG a1 = cur[ia];
    // b1 changes to the colour opposite a0's: black starts are at even
    // places of the list, white starts at odd ones.
    const std::size_t jb = ib + ((ib & 1) ^ colour);
    const LONG b1 = ref[jb];
    if (a1 == b1) {
      // Where the lines agree, each change is a V0 and the next change of
      // either line is the one after: count the run of equal entries, up to
      // the end of the line.
      std::size_t m = 1;
      while (cur[ia + m - 1] < w && cur[ia + m] == ref[jb + m]) ++m;
      sink.PutOnes(m);
      a0 = cur[ia + m - 1];
      ia += m;
      ib = jb + m;
      colour ^= static_cast<unsigned>(m & 1);
      continue;
    }
    const LONG b2 = ref[jb + 1];
    if (a1 > b2) {
      sink.Put(mmr::kPass);
      a0 = b2;
      continue;
    }
    const LONG d = a1 - b1;
    if (d >= -3 && d <= 3) {
      sink.Put(mmr::kVertical[d + 3]);
      a0 = a1;
      colour ^= 1;
      ++ia;
      continue;
    }
    const LONG a2 = cur[ia + 1];
    if (a0 < 0) a0 = 0;
    const auto first = static_cast<unsigned>(a1 - a0);
    const auto second = static_cast<unsigned>(a2 - a1);
    if (kChecked && (first >= mmr::kLongestMakeUp || second >= mmr::kLongestMakeUp)) {
      const std::size_t extra = 2 * (first / mmr::kLongestMakeUp + second / mmr::kLongestMakeUp);
      if (!sink.Reserve(ctx, kStepRoom + extra)) {
        out = sink;
        return false;
      }
    }
    sink.Put(mmr::kHorizontal);
    sink.PutRun(terminating[colour], make_up[colour], first);
    sink.PutRun(terminating[colour ^ 1], make_up[colour ^ 1], second);
    a0 = a2;
    ia += 2;
  }
  out = sink;
  return true;
}

namespace {

// Room for any coding line of `width` pixels: a step codes at most 23 bits
// for each two columns it passes (a horizontal code of two short runs), runs
// of 2560 and more add 12 bits for each 2560 columns, and the line passes
// width + 1 columns.
std::size_t LineRoom(DWORD width) {
  return 2 * static_cast<std::size_t>(width) + kStepRoom + 8;
}

}  // namespace

DWORD MmrState::Code(CompressContext& ctx, const BYTE* data, DWORD row_count) {
  if (failed) return 1;
  if (ended) return row_count ? 1 : 0;
  // Rows past the announced count would run past the block made for them.
  if (std::uint64_t{rows_coded} + row_count > static_cast<std::uint64_t>(rows)) return 1;
  Sink sink{ctx.output, bytes_written, ctx.capacity, pending, pending_bits};
  const std::size_t line_room = LineRoom(width);
  for (DWORD r = 0; r < row_count; ++r) {
    const BYTE* row = data + static_cast<std::ptrdiff_t>(r) * stride;
    bool coded;
    if (reference_changes == 0 && IsBlank(row, width)) {
      // Blank rows below a blank line, the margins and gaps of a page, code
      // as one V0 each without their changes being listed.
      DWORD blank = 1;
      while (r + blank < row_count && IsBlank(row + static_cast<std::ptrdiff_t>(blank) * stride, width)) ++blank;
      coded = sink.Reserve(ctx, kStepRoom + blank / 8 + 8);
      if (coded) sink.PutOnes(blank);
      r += blank - 1;
    } else if (const std::size_t changes = FindChanges(row, width, coding);
               changes == reference_changes &&
        (changes == 0 || std::memcmp(coding, reference, changes * sizeof(LONG)) == 0)) {
      // A line equal to its reference codes as one V0 per change and one
      // at the end of the line; the reference stays.
      coded = sink.Reserve(ctx, kStepRoom + changes / 8 + 8);
      if (coded) sink.PutOnes(changes + 1);
    } else {
      coded = sink.cap - sink.pos >= line_room ? CodeRow<false>(ctx, sink) : CodeRow<true>(ctx, sink);
      std::swap(reference, coding);
      reference_changes = static_cast<DWORD>(changes);
    }
    if (!coded) {
      failed = true;
      ctx.produced = ctx.fetched;
      return 1;
    }
  }
  rows_coded += row_count;
  if (rows_coded == static_cast<DWORD>(rows)) {
    if (!sink.Reserve(ctx, kStepRoom)) {
      failed = true;
      ctx.produced = ctx.fetched;
      return 1;
    }
    sink.Put(mmr::kEol);
    sink.Put(mmr::kEol);
    sink.FlushWholeBytes();
    if (sink.n) {
      sink.out[sink.pos++] = static_cast<BYTE>(sink.acc >> 56);
      sink.acc = 0;
      sink.n = 0;
    }
    ended = true;
  } else {
    sink.FlushWholeBytes();
  }
  pending = sink.acc;
  pending_bits = sink.n;
  bytes_written = static_cast<DWORD>(sink.pos);
  ctx.produced = bytes_written;
  return 0;
}

DWORD MmrState::Reset() {
  width = 0;
  rows = 0;
  stride = 0;
  rows_coded = 0;
  pending = 0;
  pending_bits = 0;
  bytes_written = 0;
  ended = false;
  failed = false;
  return 0;
}

DWORD MmrState::Release() {
  DWORD status = FreeBlock(reference) | FreeBlock(coding);
  list_capacity = 0;
  return status;
}

}  // namespace bitpack
