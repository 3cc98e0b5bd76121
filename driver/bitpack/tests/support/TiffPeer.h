// Test support: libtiff as the peer of the Group 4 encoder. A T.6 stream is
// wrapped as the one strip of an in-memory TIFF and decoded by libtiff's own
// codec; libtiff's encoder codes bitmaps for comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Bitmaps.h"

namespace bitpack::test {

// Decodes a T.6 stream of `rows` rows of `width` pixels; the packed rows, or
// nothing with the reason in `error`.
std::optional<std::vector<std::uint8_t>> DecodeWithLibtiff(const std::vector<std::uint8_t>& stream, DWORD width,
                                                           LONG rows, std::string* error = nullptr);

// libtiff's Group 4 coding of the bitmap: the raw strip it writes.
std::vector<std::uint8_t> EncodeWithLibtiff(const Bitmap& bitmap);

}  // namespace bitpack::test
