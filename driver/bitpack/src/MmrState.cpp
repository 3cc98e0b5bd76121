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
// Room to keep free in the block before a coding step: the accumulator's 64
// bits plus the longest step (a horizontal code with two runs below 2560 is
// at most 3 + 2 x 25 bits) or the end code with its padding.
constexpr std::size_t kStepRoom = 16;

std::uint64_t Load64(const BYTE* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint64_t LoadBigEndian64(const BYTE* p) {
  std::uint64_t v = Load64(p);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Writes the change columns of a row of `width` pixels to `out`, closes the
// list with the width and returns the number of changes. Uniform 64-bit words
// are skipped whole; a change at or past the width ends the scan, so the bits
// past the width are never taken for pixels.
std::size_t FindChanges(const BYTE* row, DWORD width, LONG* out) {
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  LONG* p = out;
  // Bits are searched for a 1 after inverting by `flip`: not inverted while
  // the current colour is white (looking for black), inverted while black.
  std::uint64_t flip = 0;
  auto scan = [&](std::uint64_t word, std::size_t first_column) {
    std::uint64_t w = word ^ flip;
    while (w) {
      const unsigned bit = static_cast<unsigned>(std::countl_zero(w));
      const std::size_t column = first_column + bit;
      if (column >= width) return false;
      *p++ = static_cast<LONG>(column);
      flip = ~flip;
      w = bit == 63 ? 0 : ~w & (~std::uint64_t{0} >> (bit + 1));
    }
    return true;
  };
  std::size_t i = 0;
  bool more = true;
  while (more && i + 8 <= bytes) {
    // Stretches of the current colour, most of a page, are passed 32 bytes
    // at a time and without reordering their bytes.
    if (flip == 0) {
      for (; i + 32 <= bytes; i += 32)
        if ((Load64(row + i) | Load64(row + i + 8) | Load64(row + i + 16) | Load64(row + i + 24)) != 0) break;
    } else {
      for (; i + 32 <= bytes; i += 32)
        if ((Load64(row + i) & Load64(row + i + 8) & Load64(row + i + 16) & Load64(row + i + 24)) != flip) break;
    }
    for (; i + 8 <= bytes && Load64(row + i) == flip; i += 8) {
    }
    if (i + 8 > bytes) break;
    more = scan(LoadBigEndian64(row + i), i * 8);
    i += 8;
  }
  if (more && i < bytes) {
    BYTE tail[8] = {};
    std::memcpy(tail, row + i, bytes - i);
    scan(LoadBigEndian64(tail), i * 8);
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

  void Put(mmr::Code c) {
    if (n + c.length > 64) {
      const auto top = static_cast<std::uint32_t>(acc >> 32);
      out[pos] = static_cast<BYTE>(top >> 24);
      out[pos + 1] = static_cast<BYTE>(top >> 16);
      out[pos + 2] = static_cast<BYTE>(top >> 8);
      out[pos + 3] = static_cast<BYTE>(top);
      pos += 4;
      acc <<= 32;
      n -= 32;
    }
    acc |= static_cast<std::uint64_t>(c.bits) << (64 - n - c.length);
    n += c.length;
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
  const std::uint64_t list_bytes = sizeof(LONG) * (std::uint64_t{w} + kSentinels + 1);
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
  ended = false;
  failed = false;
  // The first row is coded against an imaginary white line.
  for (std::size_t i = 0; i < kSentinels; ++i) reference[i] = static_cast<LONG>(w);
  return true;
}

bool MmrState::CodeRow(CompressContext& ctx, Sink& sink) {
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
    if (!sink.Reserve(ctx, kStepRoom)) return false;
    while (cur[ia] <= a0) ++ia;
    while (ref[ib] <= a0) ++ib;
    const LONG a1 = cur[ia];
    // b1 changes to the colour opposite a0's: black starts are at even
    // places of the list, white starts at odd ones.
    const std::size_t jb = ib + ((ib & 1) ^ colour);
    const LONG b1 = ref[jb];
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
      continue;
    }
    const LONG a2 = cur[ia + 1];
    if (a0 < 0) a0 = 0;
    const auto first = static_cast<unsigned>(a1 - a0);
    const auto second = static_cast<unsigned>(a2 - a1);
    if (first >= mmr::kLongestMakeUp || second >= mmr::kLongestMakeUp) {
      const std::size_t extra = 2 * (first / mmr::kLongestMakeUp + second / mmr::kLongestMakeUp);
      if (!sink.Reserve(ctx, kStepRoom + extra)) return false;
    }
    sink.Put(mmr::kHorizontal);
    sink.PutRun(terminating[colour], make_up[colour], first);
    sink.PutRun(terminating[colour ^ 1], make_up[colour ^ 1], second);
    a0 = a2;
  }
  return true;
}

DWORD MmrState::Code(CompressContext& ctx, const BYTE* data, DWORD row_count) {
  if (failed) return 1;
  if (ended) return row_count ? 1 : 0;
  // Rows past the announced count would run past the block made for them.
  if (std::uint64_t{rows_coded} + row_count > static_cast<std::uint64_t>(rows)) return 1;
  Sink sink{ctx.output, bytes_written, ctx.capacity, pending, pending_bits};
  for (DWORD r = 0; r < row_count; ++r) {
    FindChanges(data + static_cast<std::ptrdiff_t>(r) * stride, width, coding);
    if (!CodeRow(ctx, sink)) {
      failed = true;
      ctx.produced = ctx.fetched;
      return 1;
    }
    std::swap(reference, coding);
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
