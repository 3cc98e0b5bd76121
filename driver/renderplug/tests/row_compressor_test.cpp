// The image row compressor against hand-coded bit streams and, for whole
// images, against the tests' own decoder written from the format alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "QdvRowCompressor.h"
#include "qdvdecode/row_decoder.h"

namespace {

// "10 101 | 0" -> bytes, most significant bit first, the last byte padded
// with 1 bits as the end of the data is.
std::vector<BYTE> Bits(const std::string& text) {
  std::vector<BYTE> bytes;
  int count = 0;
  unsigned byte = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    byte = (byte << 1) | static_cast<unsigned>(c - '0');
    if (++count == 8) {
      bytes.push_back(static_cast<BYTE>(byte));
      count = 0;
      byte = 0;
    }
  }
  if (count) bytes.push_back(static_cast<BYTE>((byte << (8 - count)) | (0xFF >> count)));
  return bytes;
}

// Compresses rows of `bits` bits per pixel (24-bit rows: 3 bytes a pixel).
std::vector<BYTE> Compress(const std::vector<BYTE>& pixels, DWORD width, DWORD height, int bits) {
  QdvRowCompressor* state = QdvRowCompressorCreate(width, height, bits);
  EXPECT_NE(state, nullptr);
  if (!state) return {};
  const size_t row_bytes = static_cast<size_t>(width) * (bits / 8);
  std::vector<BYTE> out;
  std::vector<BYTE> buffer(row_bytes * 2 + 64);
  for (DWORD y = 0; y < height; ++y) {
    int n = QdvRowCompressorRow(state, pixels.data() + y * row_bytes, buffer.data(), static_cast<DWORD>(buffer.size()));
    EXPECT_GE(n, 0) << "row " << y;
    if (n < 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  int n = QdvRowCompressorFinish(state, buffer.data(), static_cast<DWORD>(buffer.size()));
  EXPECT_GE(n, 0);
  if (n > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  return out;
}

TEST(RowCompressor, BitStreamsOfSmallImages) {
  struct Case {
    const char* name;
    DWORD width, height;
    std::vector<BYTE> pixels;
    std::string bits;
  };
  const Case cases[] = {
      // A row equal to the fill value is one run of the left pixel, still
      // pending at the end of the row and coded only by the finish: symbol 1
      // of code set 0, length 4.
      {"first row of fill pixels", 4, 1, {0, 0, 0, 0}, "0 100 0 | 11111 111"},
      // 10 is a literal (class 8-15, +2); 129 more is magnitude 127 with the
      // sign flipped (class 1111, negative, 47 in 6 bits).
      {"difference of 129", 2, 1, {10, 139}, "10 101 0 010 | 10 1111 1 101111 | 11111 111"},
      // Nine literals leave the row 9 below zero: it ends with the switch
      // to code set 1, where the next literal is the single bit 0 and the run
      // of the left pixel 10 (symbol 1, length 8 = 101 + 10).
      {"code set switch after nine literals", 9, 2,
       {1, 3, 5, 7, 9, 11, 13, 15, 17, 100, 100, 100, 100, 100, 100, 100, 100, 100},
       "10 001 | 10 011 0 0 | 10 011 0 0 | 10 011 0 0 | 10 011 0 0 | 10 011 0 0 | 10 011 0 0 | 10 011 0 0 |"
       " 10 011 0 0 | 11111 0 | 0 1111 0 010100 | 10 101 10 | 11111 111"},
      // The left pixel's run (symbol 1, length 2), a literal 7, a run left
      // pending at the row end and finished in the next row (total 3); then
      // the row above's run at list index 2 goes out as symbol 1, since right
      // after a run the index is sent minus one.
      {"runs after runs", 4, 2, {0, 0, 7, 7, 0, 0, 7, 7},
       "0 010 | 10 100 0 11 | 0 011 | 0 010 | 11111 111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compress(c.pixels, c.width, c.height, 8), Bits(c.bits));
    std::vector<uint8_t> back;
    std::string error;
    auto stream = Bits(c.bits);
    ASSERT_TRUE(qdvdecode::DecodeRowCompressed(stream.data(), stream.size(), c.width, c.height, 8, &back, &error))
        << error;
    EXPECT_EQ(back, c.pixels);
  }
}

TEST(RowCompressor, FirstRowOfFillPixelsEmitsNoBits) {
  QdvRowCompressor* state = QdvRowCompressorCreate(16, 2, 8);
  ASSERT_NE(state, nullptr);
  std::vector<BYTE> row(16, 0);
  BYTE out[16];
  EXPECT_EQ(QdvRowCompressorRow(state, row.data(), out, sizeof out), 0);
  QdvRowCompressorFinish(state, nullptr, 0);
}

std::vector<BYTE> Photo(DWORD width, DWORD height, int channels, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<BYTE> pixels(static_cast<size_t>(width) * height * channels);
  for (DWORD y = 0; y < height; ++y)
    for (DWORD x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        size_t i = (static_cast<size_t>(y) * width + x) * channels + c;
        // Smooth areas, flat areas, noise and repeats of the row above.
        if (y % 7 == 3 && y > 0)
          pixels[i] = pixels[i - static_cast<size_t>(width) * channels];
        else if (x % 50 < 20)
          pixels[i] = static_cast<BYTE>(x / 3 + y + c * 40);
        else if (x % 50 < 30)
          pixels[i] = static_cast<BYTE>(c == 3 ? 0xFF : 200);
        else
          pixels[i] = static_cast<BYTE>(random());
      }
  return pixels;
}

// A gradient under grain of a few levels: most pixels are literals, and
// short runs of every reference come and go.
std::vector<BYTE> GrainyPhoto(DWORD width, DWORD height, int channels, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<BYTE> pixels(static_cast<size_t>(width) * height * channels);
  for (DWORD y = 0; y < height; ++y)
    for (DWORD x = 0; x < width; ++x) {
      const unsigned grain = random();
      for (int c = 0; c < channels; ++c)
        pixels[(static_cast<size_t>(y) * width + x) * channels + c] =
            static_cast<BYTE>(x * (c + 1) / 3 + y + ((grain >> (4 * c)) & 3));
    }
  return pixels;
}

uint64_t Fnv1a(const std::vector<BYTE>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (BYTE b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// Whole images decode to their pixels. The decoder accepts any choice among
// runs of equal length, so it cannot see the compressor change which
// reference it sends or when it switches code sets, rules the printer's own
// decoder mirrors: each stream must also stay the one recorded from the
// first, plainly written compressor, bit for bit (its size and FNV-1a hash).
TEST(RowCompressor, ImagesDecodeToTheirPixelsFromTheSameStreams) {
  struct Case {
    const char* name;
    DWORD width, height;
    int bits;
    std::vector<BYTE> pixels;
    size_t size;
    uint64_t digest;
  };
  // A run longer than one length code inside a row, and another across rows.
  std::vector<BYTE> long_runs(40000 * 3, 9);
  long_runs[39999] = 1;
  long_runs[40000 + 17057] = 3;
  const Case cases[] = {
      {"8-bit photo", 301, 40, 8, Photo(301, 40, 1, 1), 7488, 0x24a6856aaa647207},
      {"24-bit photo", 257, 33, 24, Photo(257, 33, 3, 2), 12905, 0xe35d1ef07e624229},
      {"32-bit photo", 130, 20, 32, Photo(130, 20, 4, 3), 4334, 0x920c70b3e4af13a6},
      {"8-bit grain", 640, 24, 8, GrainyPhoto(640, 24, 1, 4), 9229, 0x9fcf3e6afc10534c},
      {"24-bit grain", 640, 24, 24, GrainyPhoto(640, 24, 3, 5), 23879, 0xf16b4a3b0acedcc7},
      {"32-bit grain", 320, 24, 32, GrainyPhoto(320, 24, 4, 6), 16059, 0x86ecf7f832e4f569},
      {"8-bit blank page: one run over every row", 1000, 50, 8, std::vector<BYTE>(50000, 0), 9, 0x9cee56e2fd52e417},
      {"24-bit white page", 500, 20, 24, std::vector<BYTE>(30000, 0xFF), 4, 0x4d778e38d467e72d},
      {"single pixel", 1, 1, 24, {1, 2, 3}, 4, 0x9978b476f1df060b},
      {"one column", 1, 300, 8, Photo(1, 300, 1, 4), 384, 0x0e6e5f4d7e9179a5},
      {"runs longer than 17057", 40000, 3, 8, long_runs, 30, 0xf9c33adb39b88c41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto stream = Compress(c.pixels, c.width, c.height, c.bits);
    std::vector<uint8_t> back;
    std::string error;
    ASSERT_TRUE(qdvdecode::DecodeRowCompressed(stream.data(), stream.size(), c.width, c.height, c.bits, &back, &error))
        << error;
    EXPECT_EQ(back, c.pixels);
    EXPECT_EQ(stream.size(), c.size);
    EXPECT_EQ(Fnv1a(stream), c.digest);
  }
}

TEST(RowCompressor, RefusesWhatItCannotCode) {
  EXPECT_EQ(QdvRowCompressorCreate(10, 10, 16), nullptr);
  EXPECT_EQ(QdvRowCompressorCreate(10, 10, 1), nullptr);
  EXPECT_EQ(QdvRowCompressorCreate(65516, 1, 8), nullptr);
  EXPECT_EQ(QdvRowCompressorCreate(16379, 1, 24), nullptr);
  QdvRowCompressor* widest = QdvRowCompressorCreate(65515, 1, 8);
  EXPECT_NE(widest, nullptr);
  QdvRowCompressorFinish(widest, nullptr, 0);

  // Rows past the height are refused; the image is still finished.
  QdvRowCompressor* state = QdvRowCompressorCreate(4, 1, 8);
  ASSERT_NE(state, nullptr);
  BYTE row[4] = {1, 2, 3, 4}, out[64];
  EXPECT_GE(QdvRowCompressorRow(state, row, out, sizeof out), 0);
  EXPECT_EQ(QdvRowCompressorRow(state, row, out, sizeof out), -1);
  EXPECT_GT(QdvRowCompressorFinish(state, out, sizeof out), 0);

  // A buffer too small fails the row and leaves the compressor unusable.
  std::vector<BYTE> noise = Photo(200, 2, 1, 5);
  state = QdvRowCompressorCreate(200, 2, 8);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(QdvRowCompressorRow(state, noise.data(), out, 8), -4);
  EXPECT_EQ(QdvRowCompressorRow(state, noise.data() + 200, out, sizeof out), -1);
  EXPECT_EQ(QdvRowCompressorFinish(state, out, sizeof out), -1);
}

}  // namespace
