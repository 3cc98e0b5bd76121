// Test support: row-delta decoder.
//
// Record kinds by their first byte: 0x00 repeats the previous row; 0x01 n
// gives n + 1 blank rows and clears the previous row; anything else starts a
// length prefix (bytes of 0xFF each adding 255, then a last byte) followed by
// that many bytes of replacement commands applied to the previous row.
#include "DeltaRowDecoder.h"

#include <algorithm>
#include <cstring>

namespace bitpack::test {
namespace {

// Adds to `value` the bytes from `at` up to and including the first one below
// 0xFF, as both length prefixes and long offsets are written; false when the
// bytes end first.
bool ReadContinued(const std::uint8_t* s, std::size_t& at, std::size_t end, std::size_t& value) {
  for (;;) {
    if (at >= end) return false;
    const std::uint8_t b = s[at++];
    value += b;
    if (b != 0xFF) return true;
  }
}

}  // namespace

DeltaRowDecoded DecodeDeltaRows(const std::uint8_t* s, std::size_t size, std::size_t bpr) {
  DeltaRowDecoded d;
  std::vector<std::uint8_t> previous(bpr, 0);
  auto emit = [&] {
    d.rows.insert(d.rows.end(), previous.begin(), previous.end());
    ++d.row_count;
  };
  std::size_t i = 0;
  while (i < size) {
    const std::size_t record = i;
    if (s[i] == 0x00) {
      ++i;
      emit();
      continue;
    }
    if (s[i] == 0x01) {
      if (i + 1 >= size) {
        d.error = "blank run without its count at " + std::to_string(record);
        return d;
      }
      const std::size_t n = std::size_t{s[i + 1]} + 1;
      i += 2;
      std::fill(previous.begin(), previous.end(), 0);
      for (std::size_t k = 0; k < n; ++k) emit();
      continue;
    }
    std::size_t length = 0;
    if (!ReadContinued(s, i, size, length) || length < 2 || size - i < length) {
      d.error = "bad length prefix at " + std::to_string(record);
      return d;
    }
    const std::size_t end = i + length;
    std::size_t pos = 0;
    while (i < end) {
      const std::uint8_t cmd = s[i++];
      const std::size_t n = (cmd >> 5) + 1;
      std::size_t offset = cmd & 31;
      if (offset == 31 && !ReadContinued(s, i, end, offset)) {
        d.error = "offset cut short in the record at " + std::to_string(record);
        return d;
      }
      pos += offset;
      if (pos + n > bpr || end - i < n) {
        d.error = "command past the row in the record at " + std::to_string(record);
        return d;
      }
      std::memcpy(previous.data() + pos, s + i, n);
      i += n;
      pos += n;
    }
    emit();
  }
  return d;
}

}  // namespace bitpack::test
