// The BMP reader of bitmap watermarks on the job's device context: headers,
// colour tables, grey levels, density and row padding.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WatermarkBitmapFile.h"
#include "minigdi_fixture.h"

namespace {

using minigdi_test::Bmp;
using minigdi_test::PutFile;

class BitmapFile : public pal::test::SandboxTest {
 protected:
  // The block's header, colour table and bits.
  struct Read {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> table;
    std::vector<BYTE> bits;
  };
  bool Load(const std::vector<BYTE>& file, bool grey, int density, Read& out) {
    HGLOBAL block = Kvpf::LoadBitmapFile(PutFile(u"C:\\marks\\m.bmp", file), grey, density);
    if (!block) return false;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    std::memcpy(&out.header, bytes, 40);
    const DWORD entries = out.header.biClrUsed;
    out.table.assign(reinterpret_cast<const RGBQUAD*>(bytes + 40), reinterpret_cast<const RGBQUAD*>(bytes + 40) + entries);
    out.bits.assign(bytes + 40 + entries * 4, bytes + GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return true;
  }
};

BYTE Grey(BYTE r, BYTE g, BYTE b) { return static_cast<BYTE>(((r + b) * 85 + g * 86) >> 8); }

TEST_F(BitmapFile, TwentyFourBitRowsAreLightenedAndGreyedWithoutTouchingThePadding) {
  // 3 pixels a row: 9 bytes and 3 of padding.
  const std::vector<BYTE> file = Bmp(3, 2, 24, {0xFF0000, 0x00FF00, 0x808080, 0x102030, 0x000000, 0xFFFFFF});
  Read plain;
  ASSERT_TRUE(Load(file, false, 100, plain));
  EXPECT_EQ(plain.header.biSizeImage, 24u);
  EXPECT_EQ(plain.bits, std::vector<BYTE>(file.begin() + 54, file.end()));
  Read white;
  ASSERT_TRUE(Load(file, false, 0, white));
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(white.bits[row * 12 + i], 255);
    for (int i = 9; i < 12; ++i) EXPECT_EQ(white.bits[row * 12 + i], 0) << "padding";
  }
  Read grey;
  ASSERT_TRUE(Load(file, true, 100, grey));
  // Stored bottom-up: the top row (red, green, grey) is the second.
  const BYTE* red = &grey.bits[12];
  EXPECT_EQ(red[0], Grey(255, 0, 0));
  EXPECT_EQ(red[1], Grey(255, 0, 0));
  EXPECT_EQ(red[6], 0x80) << "an already grey pixel stays";
  Read half;
  ASSERT_TRUE(Load(file, false, 50, half));
  EXPECT_EQ(half.bits[12 + 2], 255);                       // red's red
  EXPECT_EQ(half.bits[12 + 0], 0 + 255 * 50 / 100);       // red's blue
}

TEST_F(BitmapFile, ColourTablesAreGreyedAndLightenedAndCoreHeadersWidened) {
  Read one;
  ASSERT_TRUE(Load(Bmp(2, 1, 8, {0, 1}, {0x0000FF, 0xFFFF00}, 0, 2), true, 100, one));
  ASSERT_EQ(one.table.size(), 2u);
  EXPECT_EQ(one.table[0].rgbRed, Grey(0, 0, 255));
  EXPECT_EQ(one.table[0].rgbBlue, Grey(0, 0, 255));
  EXPECT_EQ(one.table[1].rgbGreen, Grey(255, 255, 0));

  // A 12-byte core header with a 4-bit palette of 3-byte entries.
  std::vector<BYTE> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 4, 0};
  for (int i = 0; i < 16; ++i) {
    core.push_back(static_cast<BYTE>(i));       // blue
    core.push_back(static_cast<BYTE>(i * 2));   // green
    core.push_back(static_cast<BYTE>(i * 3));   // red
  }
  const DWORD offset = static_cast<DWORD>(core.size());
  std::memcpy(&core[10], &offset, 4);
  core.insert(core.end(), {0x12, 0, 0, 0});
  Read widened;
  ASSERT_TRUE(Load(core, false, 100, widened));
  EXPECT_EQ(widened.header.biSize, 40u);
  EXPECT_EQ(widened.header.biWidth, 2);
  EXPECT_EQ(widened.header.biBitCount, 4);
  ASSERT_EQ(widened.table.size(), 16u);
  EXPECT_EQ(widened.table[5].rgbBlue, 5);
  EXPECT_EQ(widened.table[5].rgbGreen, 10);
  EXPECT_EQ(widened.table[5].rgbRed, 15);
  EXPECT_EQ(widened.table[5].rgbReserved, 0);
  EXPECT_EQ(widened.bits[0], 0x12);
}

TEST_F(BitmapFile, OtherHeadersAndShortOrFalseFilesGiveNoBitmap) {
  std::vector<BYTE> v4 = Bmp(1, 1, 24, {0});
  v4[14] = 108;
  std::vector<BYTE> not_bm = Bmp(1, 1, 24, {0});
  not_bm[1] = 'A';
  std::vector<BYTE> short_header = Bmp(1, 1, 24, {0});
  short_header.resize(30);
  std::vector<BYTE> too_big = Bmp(2, 2, 24, {0, 0, 0, 0});
  const DWORD huge = 0x7FFFFFF0;
  std::memcpy(&too_big[34], &huge, 4);
  struct Case {
    const char* name;
    std::vector<BYTE> file;
  } cases[] = {{"108-byte header", v4}, {"not BM", not_bm}, {"short header", short_header},
               {"image larger than the file", too_big}};
  for (const Case& c : cases) {
    Read r;
    EXPECT_FALSE(Load(c.file, false, 100, r)) << c.name;
  }
  EXPECT_EQ(Kvpf::LoadBitmapFile(u"C:\\marks\\none.bmp", false, 100), nullptr);
  EXPECT_FALSE(Kvpf::GetBitmapInfoHeader(nullptr, nullptr));
}

// Sizes and offsets of a hostile file are checked against the file in 64
// bits: none may wrap a sum or point past the end, and none makes the reader
// take memory the file cannot fill.
TEST_F(BitmapFile, DamagedSizesAndOffsetsGiveNoBitmap) {
  auto damaged = [](std::initializer_list<std::pair<size_t, DWORD>> fields) {
    std::vector<BYTE> file = Bmp(3, 2, 24, {1, 2, 3, 4, 5, 6});  // 78 bytes
    for (const auto& [at, value] : fields) std::memcpy(&file[at], &value, 4);
    return file;
  };
  constexpr size_t kOffBits = 10, kWidth = 18, kHeight = 22, kSizeImage = 34, kClrUsed = 46;
  struct Case {
    const char* name;
    std::vector<BYTE> file;
  } const cases[] = {
      {"bits past the end and the largest image", damaged({{kOffBits, 0x7FFFFFF0}, {kSizeImage, 0xFFFFFFFF}})},
      {"bits past the end", damaged({{kOffBits, 0x80000000}})},
      {"the largest image", damaged({{kSizeImage, 0xFFFFFFFF}})},
      {"an image that wraps the block's size", damaged({{kSizeImage, 0xFFFFFFD0}})},
      {"rows that need more than 32 bits", damaged({{kWidth, 0x10000}, {kHeight, 0x10000}, {kSizeImage, 0}})},
      {"rows larger than the image", damaged({{kHeight, 200}})},
      {"a negative width", damaged({{kWidth, 0xFFFFFFFD}})},
  };
  for (const Case& c : cases) {
    Read r;
    EXPECT_FALSE(Load(c.file, false, 50, r)) << c.name;
  }
  // A top-down image keeps its rows; a 24-bit image's colour count says how
  // many entries the block holds, 256 at most.
  Read topDown;
  ASSERT_TRUE(Load(damaged({{kHeight, static_cast<DWORD>(-2)}, {kSizeImage, 0}}), false, 100, topDown));
  EXPECT_EQ(topDown.header.biSizeImage, 24u);
  std::vector<BYTE> counted = Bmp(3, 2, 24, {1, 2, 3, 4, 5, 6}, std::vector<uint32_t>(300, 0x123456), 0, 1000);
  Read many;
  ASSERT_TRUE(Load(counted, false, 100, many));
  EXPECT_EQ(many.header.biClrUsed, 256u);
  EXPECT_EQ(many.bits.size(), 24u);
}

}  // namespace
