// Test support: one-bit bitmaps as bitpack takes them (most significant bit
// leftmost, 1 black) and the kinds of page content a printer sends: random
// noise, text, halftone, blank and structured patterns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pal/types.h"

namespace bitpack::test {

struct Bitmap {
  DWORD width = 0;
  LONG rows = 0;
  LONG stride = 0;
  std::vector<std::uint8_t> bits;  // rows x stride bytes, at least one

  Bitmap() = default;
  Bitmap(DWORD width, LONG rows, LONG stride = 0);  // stride 0: (width + 7) / 8
  std::size_t BytesPerRow() const { return (width + 7) / 8; }
  std::uint8_t* Row(LONG r) { return bits.data() + static_cast<std::size_t>(r) * stride; }
  const std::uint8_t* Row(LONG r) const { return bits.data() + static_cast<std::size_t>(r) * stride; }
  bool Pixel(DWORD x, LONG y) const { return (Row(y)[x / 8] >> (7 - x % 8)) & 1; }
  void Set(DWORD x, LONG y, bool black = true);
  // The rows packed at (width + 7) / 8 bytes with the bits past the width
  // cleared: what a decoder gives back.
  std::vector<std::uint8_t> Packed() const;
};

enum class Content { kBlank, kBlack, kRandom, kSparse, kText, kHalftone, kStripes, kCheckerboard, kLongRuns };
std::string ContentName(Content c);

// A bitmap of the given content; `seed` varies the random kinds. Bits past the
// width are filled with noise, which the encoders must ignore.
Bitmap MakeBitmap(Content content, DWORD width, LONG rows, std::uint32_t seed = 1, LONG stride = 0);

}  // namespace bitpack::test
