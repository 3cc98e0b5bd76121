// Row-delta encoder: the byte format of bitmap type 1.
//
// Records, one per row unless rows are blank:
//   0x00            the row equals the previous row
//   0x01 n          n + 1 blank rows (1 to 256); the reference row becomes zero
//   L-prefix cmds   L bytes of delta-row commands against the previous row,
//                   L written as L / 255 bytes 0xFF and the byte L % 255
// A command replaces 1 to 8 bytes: (n - 1) * 32 + min(offset, 31), offsets of
// 31 and more continued by 0xFF bytes and a last byte (offset - 31) % 255,
// then the n new bytes; the offset counts from the end of the last
// replacement.
#include "DeltaRowState.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "CompressContext.h"
#include "GlobalBuffer.h"

namespace bitpack {
namespace {

std::uint64_t Load64(const BYTE* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Both scans below stop at the first byte that answers them and pass equal
// stretches 32 bytes at a time.
bool IsBlank(const BYTE* row, std::size_t bytes) {
  std::size_t i = 0;
  for (; i + 32 <= bytes; i += 32)
    if ((Load64(row + i) | Load64(row + i + 8) | Load64(row + i + 16) | Load64(row + i + 24)) != 0) return false;
  for (; i + 8 <= bytes; i += 8)
    if (Load64(row + i) != 0) return false;
  for (; i < bytes; ++i)
    if (row[i] != 0) return false;
  return true;
}

// Index of the first byte at or after `from` where the rows differ; `bytes`
// when there is none.
std::size_t FirstDifference(const BYTE* a, const BYTE* b, std::size_t from, std::size_t bytes) {
  std::size_t i = from;
  for (; i + 32 <= bytes; i += 32)
    if (((Load64(a + i) ^ Load64(b + i)) | (Load64(a + i + 8) ^ Load64(b + i + 8)) |
         (Load64(a + i + 16) ^ Load64(b + i + 16)) | (Load64(a + i + 24) ^ Load64(b + i + 24))) != 0)
      break;
  for (; i + 8 <= bytes; i += 8) {
    std::uint64_t x = Load64(a + i) ^ Load64(b + i);
    if (x) {
      if constexpr (std::endian::native == std::endian::little)
        return i + static_cast<std::size_t>(std::countr_zero(x)) / 8;
      else
        return i + static_cast<std::size_t>(std::countl_zero(x)) / 8;
    }
  }
  for (; i < bytes; ++i)
    if (a[i] != b[i]) return i;
  return bytes;
}

// 8 bytes with the first in the least significant byte.
std::uint64_t LoadLittle64(const BYTE* p) {
  std::uint64_t v = Load64(p);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// How many of the 8 bytes of `x` (first byte least significant) are nonzero
// before the first zero one. The high bit of the first zero byte is the
// lowest bit set in the mask below: a borrow only marks bytes above it.
std::size_t LeadingNonzeroBytes(std::uint64_t x) {
  constexpr std::uint64_t kLow = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const std::uint64_t zero = (x - kLow) & ~x & kHigh;
  return zero ? static_cast<std::size_t>(std::countr_zero(zero)) / 8 : 8;
}

// True when all 32 bytes at `a` differ from those at `b`.
bool AllBytesDiffer(const BYTE* a, const BYTE* b) {
  constexpr std::uint64_t kLow = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  std::uint64_t zero = 0;
  for (std::size_t j = 0; j < 32; j += 8) {
    const std::uint64_t x = Load64(a + j) ^ Load64(b + j);
    zero |= (x - kLow) & ~x & kHigh;
  }
  return zero == 0;
}

// Writes the command byte of a chunk of `extra` + 1 bytes at `offset` bytes
// from the end of the last one, and the offset's continuation bytes.
BYTE* PutHead(BYTE* out, std::size_t extra, std::size_t offset) {
  *out++ = static_cast<BYTE>(extra * 32 + std::min<std::size_t>(offset, 31));
  if (offset >= 31) {
    std::size_t rest = offset - 31;
    for (; rest >= 255; rest -= 255) *out++ = 0xFF;
    *out++ = static_cast<BYTE>(rest);
  }
  return out;
}

// Grows a row buffer to `bytes`: in place when the layer allows it, else
// anew; null when neither works (the old block is gone then).
BYTE* GrowBuffer(BYTE* old, DWORD bytes) {
  if (old) {
    if (void* grown = GlobalReAlloc(old, bytes, GMEM_ZEROINIT)) return static_cast<BYTE*>(grown);
    GlobalFree(old);
  }
  return static_cast<BYTE*>(AllocZeroed(bytes));
}

}  // namespace

bool DeltaRowState::SetUp(DWORD w, LONG r, LONG s) {
  // A bitmap without pixels or with a negative row count is not coded: the
  // caller never sends one, and a block sized for it would be too small.
  // Widths count in 31 bits, as the engine passes them.
  if (w == 0 || w > 0x7FFFFFFFu || r < 0) return false;
  width = w;
  rows = r;
  stride = s;
  const std::uint64_t bytes = (static_cast<std::uint64_t>(w) + 7) / 8;
  const std::uint64_t command_bytes = 2 * bytes + 1;
  if (command_bytes > kMaxBlock) {
    ReleaseBuffers();
    return false;
  }
  const auto row_bytes = static_cast<DWORD>(bytes);
  if (row_bytes > row_length || !reference || !copy) {
    reference = GrowBuffer(reference, row_bytes);
    copy = GrowBuffer(copy, row_bytes);
  }
  if (command_bytes > command_length || !commands) {
    commands = GrowBuffer(commands, static_cast<DWORD>(command_bytes));
    command_length = static_cast<DWORD>(command_bytes);
  }
  if (!reference || !copy || !commands) {
    ReleaseBuffers();
    return false;
  }
  row_length = copy_length = row_bytes;
  std::memset(reference, 0, row_bytes);
  std::memset(copy, 0, row_bytes);
  blank_run = 0;
  row_index = 0;
  return true;
}

DWORD DeltaRowState::Code(CompressContext& ctx, const BYTE* data, DWORD row_count) {
  // Every row's record fits in 2 x bytes + 1; a blank run carried over from
  // the previous call may add one two-byte record in front of the first row.
  const std::uint64_t block = (2 * static_cast<std::uint64_t>(copy_length) + 1) * row_count + 2;
  if (!AllocateOutput(ctx, block)) return 1;
  output_start = cursor = ctx.output;
  for (DWORD r = 0; r < row_count; ++r) CodeRow(data + static_cast<std::ptrdiff_t>(r) * stride);
  ctx.produced = static_cast<DWORD>(cursor - output_start);
  return 0;
}

void DeltaRowState::WriteBlankRun() {
  *cursor++ = 0x01;
  *cursor++ = static_cast<BYTE>(blank_run - 1);
  blank_run = 0;
}

void DeltaRowState::CodeRow(const BYTE* source) {
  const std::size_t bytes = copy_length;
  const std::size_t body = bytes - 1;
  const BYTE tail_mask = width % 8 ? static_cast<BYTE>(0xFF << (8 - width % 8)) : BYTE{0xFF};
  const BYTE tail = source[body] & tail_mask;
  const bool last = rows >= 0 && static_cast<std::uint64_t>(row_index) + 1 == static_cast<std::uint64_t>(rows);
  ++row_index;

  // Blank and repeated rows, most rows of a text band, are recognised on the
  // caller's memory; only a row that needs commands is copied.
  if (tail == 0 && IsBlank(source, body)) {
    const bool run_starts = blank_run == 0;
    ++blank_run;
    if (last || blank_run == 256) WriteBlankRun();
    if (run_starts) std::memset(reference, 0, bytes);
    return;
  }
  if (blank_run > 0) WriteBlankRun();
  if (tail == reference[body] && FirstDifference(source, reference, 0, body) == body) {
    *cursor++ = 0x00;
    return;
  }
  std::memcpy(copy, source, body);
  copy[body] = tail;
  std::size_t length = CodeDifferences();
  for (std::size_t n = length; n >= 255; n -= 255) *cursor++ = 0xFF;
  *cursor++ = static_cast<BYTE>(length % 255);
  std::memcpy(cursor, commands, length);
  cursor += length;
  std::swap(reference, copy);
}

// Codes the copy against the reference row into the command buffer; returns
// the command bytes. Chunks hold up to 8 consecutive differing bytes; the
// offset of a chunk counts from the end of the previous one.
//
// Away from the end of the row a chunk's bytes are found and written a word
// at a time: the 8 bytes at its start are stored whole and the cursor moves
// by the chunk's length. The store stays in the buffer: commands up to a
// chunk at k take at most 2k + 1 bytes (a command byte and its offset bytes
// cost no more than the bytes they pass), so the word ends by 2k + 9, within
// the 2 x bytes + 1 of the buffer while k + 8 <= bytes.
std::size_t DeltaRowState::CodeDifferences() {
  const std::size_t bytes = copy_length;
  const BYTE* now = copy;
  const BYTE* before = reference;
  BYTE* out = commands;
  std::size_t end_of_last = 0;
  std::size_t k = FirstDifference(now, before, 0, bytes);
  while (k < bytes) {
    std::size_t n;
    const std::size_t offset = k - end_of_last;
    if (k + 8 <= bytes) {
      n = LeadingNonzeroBytes(LoadLittle64(now + k) ^ LoadLittle64(before + k));
      out = PutHead(out, n - 1, offset);
      std::memcpy(out, now + k, 8);
      // After a chunk of 8, stretches of 32 differing bytes, most of a
      // halftone row, go as four chunks at a time.
      while (n == 8 && k + n + 32 <= bytes && AllBytesDiffer(now + k + n, before + k + n)) {
        for (std::size_t j = 0; j < 32; j += 8) {
          out[8 + j / 8 * 9] = 0xE0;
          std::memcpy(out + 9 + j / 8 * 9, now + k + n + j, 8);
        }
        out += 36;
        k += 32;
      }
    } else {
      n = 1;
      while (n < 8 && k + n < bytes && now[k + n] != before[k + n]) ++n;
      out = PutHead(out, n - 1, offset);
      std::memcpy(out, now + k, n);
    }
    out += n;
    end_of_last = k + n;
    // The next difference is most often within the next word.
    if (end_of_last + 8 <= bytes) {
      const std::uint64_t x = LoadLittle64(now + end_of_last) ^ LoadLittle64(before + end_of_last);
      if (x) {
        k = end_of_last + static_cast<std::size_t>(std::countr_zero(x)) / 8;
        continue;
      }
    }
    k = FirstDifference(now, before, end_of_last, bytes);
  }
  return static_cast<std::size_t>(out - commands);
}

DWORD DeltaRowState::Reset() {
  output_start = nullptr;
  cursor = nullptr;
  blank_run = 0;
  row_index = 0;
  width = 0;
  rows = 0;
  stride = 0;
  return 0;
}

void DeltaRowState::ReleaseBuffers() {
  FreeBlock(reference);
  FreeBlock(copy);
  FreeBlock(commands);
  row_length = copy_length = command_length = 0;
}

DWORD DeltaRowState::Release() {
  DWORD status = FreeBlock(reference) | FreeBlock(copy) | FreeBlock(commands);
  row_length = copy_length = command_length = 0;
  return status;
}

}  // namespace bitpack
