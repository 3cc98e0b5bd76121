// Test support: a decoder of the row-delta format, written from the format
// alone, to round-trip what the encoder makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bitpack::test {

struct DeltaRowDecoded {
  std::vector<std::uint8_t> rows;  // packed rows of bytes_per_row bytes
  std::size_t row_count = 0;
  std::string error;  // empty when the stream was well formed
};

DeltaRowDecoded DecodeDeltaRows(const std::uint8_t* stream, std::size_t size, std::size_t bytes_per_row);
inline DeltaRowDecoded DecodeDeltaRows(const std::vector<std::uint8_t>& stream, std::size_t bytes_per_row) {
  return DecodeDeltaRows(stream.data(), stream.size(), bytes_per_row);
}

}  // namespace bitpack::test
