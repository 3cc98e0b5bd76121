// Test support: bitmap generators.
#include "Bitmaps.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace bitpack::test {

// A stride of 0 picks the tightest row, so a width of 13 gives (13 + 7) / 8 = 2 bytes. Any other
// stride is taken as given and must be at least that many bytes, because Row and Set do no bounds
// checks.
Bitmap::Bitmap(DWORD w, LONG r, LONG s) : width(w), rows(r), stride(s ? s : static_cast<LONG>((w + 7) / 8)) {
  // One byte is kept even for zero rows, so that Row(0) still yields a real address.
  bits.assign(std::max<std::size_t>(1, static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride)), 0);
}

void Bitmap::Set(DWORD x, LONG y, bool black) {
  // Pixel 10 lies in byte 1 under mask 0x80 >> 2 = 0x20, the same bit that Pixel reads back.
  std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
  if (black)
    Row(y)[x / 8] |= mask;
  else
    Row(y)[x / 8] &= static_cast<std::uint8_t>(~mask);
}

std::vector<std::uint8_t> Bitmap::Packed() const {
  const std::size_t bpr = BytesPerRow();
  std::vector<std::uint8_t> out(bpr * static_cast<std::size_t>(rows));
  for (LONG r = 0; r < rows; ++r) {
    // Only the bytes that hold pixels are copied, which drops the padding of a wider stride.
    std::copy(Row(r), Row(r) + bpr, out.begin() + static_cast<std::ptrdiff_t>(r * bpr));
    // A width of 13 uses 5 bits of its last byte, so the mask is 0xFF << 3 cut to 0xF8. Multiples
    // of 8 must skip this: the shift would be 8 and the mask 0, wiping eight real pixels.
    if (width % 8) out[r * bpr + bpr - 1] &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
  }
  return out;
}

std::string ContentName(Content c) {
  switch (c) {
    case Content::kBlank:
      return "blank";
    case Content::kBlack:
      return "black";
    case Content::kRandom:
      return "random";
    case Content::kSparse:
      return "sparse";
    case Content::kText:
      return "text";
    case Content::kHalftone:
      return "halftone";
    case Content::kStripes:
      return "stripes";
    case Content::kCheckerboard:
      return "checkerboard";
    case Content::kLongRuns:
      return "long-runs";
  }
  return "?";
}

namespace {

// Text-like content: lines of glyph cells holding strokes, gaps between words
// and lines, as a page of 10-point text at 600 dpi looks.
void DrawText(Bitmap& b, std::mt19937& rng) {
  // Lines start 100 rows apart with cells 70 high. A bitmap needs more than 110 rows and more than
  // 102 columns to get its first cell; a smaller one stays blank.
  const LONG line_height = 100, glyph_height = 70;
  const DWORD cell = 42;
  for (LONG top = 40; top + glyph_height < b.rows; top += line_height) {
    for (DWORD left = 60; left + cell < b.width; left += cell) {
      if (rng() % 7 == 0) continue;  // a space
      const int strokes = 2 + static_cast<int>(rng() % 3);
      for (int s = 0; s < strokes; ++s) {
        const bool vertical = rng() % 2;
        // Each random draw that places a stroke has its own statement, which fixes the order of
        // draws and so the picture for a given seed.
        const DWORD x0 = left + rng() % (cell - 12);
        const LONG y0 = top + static_cast<LONG>(rng() % (glyph_height - 10));
        // Vertical strokes are 8 to 67 pixels long, horizontal ones 8 to 37.
        const DWORD len = 8 + rng() % (vertical ? glyph_height - 10 : cell - 12);
        for (DWORD t = 0; t < len; ++t)
          for (DWORD k = 0; k < 6; ++k) {
            DWORD x = vertical ? x0 + k : x0 + t;
            LONG y = vertical ? y0 + static_cast<LONG>(t) : y0 + static_cast<LONG>(k);
            // Strokes may run out of their cell: a start 29 pixels in with length 37 ends 65
            // pixels in, past the cell's 42. Without this test, those near the right or bottom
            // edge would write outside the bitmap.
            if (x < b.width && y < b.rows) b.Set(x, y);
          }
      }
    }
  }
}

// Halftone content: an 8x8 ordered dither of a smooth picture.
void DrawHalftone(Bitmap& b) {
  static const int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                   {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                   {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                   {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  for (LONG y = 0; y < b.rows; ++y)
    for (DWORD x = 0; x < b.width; ++x) {
      double v = 0.5 + 0.45 * std::sin(x / 190.0) * std::cos(y / 130.0);
      // The picture value stays between 0.05 and 0.95. At 0.5 the left side is 32, which exceeds
      // the thresholds 0.5 to 31.5, so half of the 64 matrix places turn black.
      if (v * 64 > kBayer[y % 8][x % 8] + 0.5) b.Set(x, y);
    }
}

}  // namespace

Bitmap MakeBitmap(Content content, DWORD width, LONG rows, std::uint32_t seed, LONG stride) {
  Bitmap b(width, rows, stride);
  // One generator feeds both the noise and the random content. The noise takes one draw per stored
  // byte, so the same seed with another stride gives other random pixels.
  std::mt19937 rng(seed);
  // Noise everywhere first, so that the bytes past each row and the bits past
  // the width are never clean; the content below owns the pixels.
  for (auto& byte : b.bits) byte = static_cast<std::uint8_t>(rng());
  // Clearing goes pixel by pixel, since zeroing whole bytes would also remove the noise behind the
  // last pixel of a row.
  for (LONG y = 0; y < rows; ++y)
    for (DWORD x = 0; x < width; ++x) b.Set(x, y, false);
  switch (content) {
    case Content::kBlank:
      break;
    case Content::kBlack:
      for (LONG y = 0; y < rows; ++y)
        for (DWORD x = 0; x < width; ++x) b.Set(x, y);
      break;
    case Content::kRandom:
      for (LONG y = 0; y < rows; ++y)
        for (DWORD x = 0; x < width; ++x) b.Set(x, y, rng() & 1);
      break;
    case Content::kSparse:
      for (LONG y = 0; y < rows; ++y)
        for (DWORD x = 0; x < width; ++x) b.Set(x, y, rng() % 97 == 0);
      break;
    case Content::kText:
      DrawText(b, rng);
      break;
    case Content::kHalftone:
      DrawHalftone(b);
      break;
    case Content::kStripes:
      // Stripe width depends on the row: 1 pixel in row 0, 5 pixels in row 4, then 1 again in row
      // 5.
      for (LONG y = 0; y < rows; ++y)
        for (DWORD x = 0; x < width; ++x) b.Set(x, y, (x / (1 + y % 5)) % 2);
      break;
    case Content::kCheckerboard:
      for (LONG y = 0; y < rows; ++y)
        for (DWORD x = 0; x < width; ++x) b.Set(x, y, (x + static_cast<DWORD>(y)) % 2);
      break;
    case Content::kLongRuns: {
      // Runs of every length class: beyond 2560, make-up lengths, short ones.
      static const DWORD kRuns[] = {2624, 1, 2560, 63, 64, 1728, 1792, 5000, 2, 127, 2561, 3};
      for (LONG y = 0; y < rows; ++y) {
        DWORD x = 0;
        bool black = y % 2;
        // Row y starts at entry y % 12: row 0 opens with 2624 white pixels, row 1 with 1 black and
        // then 2560 white. Twelve rows therefore put each length first once, though a narrow
        // bitmap cuts it at the width. The 12 must match the size of kRuns.
        for (std::size_t i = static_cast<std::size_t>(y) % 12; x < width; i = (i + 1) % 12, black = !black)
          for (DWORD n = 0; n < kRuns[i] && x < width; ++n, ++x) b.Set(x, y, black);
      }
      break;
    }
  }
  return b;
}

}  // namespace bitpack::test
