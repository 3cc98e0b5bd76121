// The Group 4 encoder: its byte samples, and its output decoded by libtiff
// bit for bit over every width from 1 to 5000, over the kinds of content a
// page holds, with rows in one call and in several; and compared with what
// libtiff's own encoder makes of the same bitmaps.
#include <gtest/gtest.h>

#include <random>

#include "CompressContext.h"
#include "KvcmpFixture.h"
#include "MmrState.h"
#include "TiffPeer.h"

namespace bitpack::test {
namespace {

constexpr LONG kG4 = KVCMP_TYPE_GROUP4;

// Bytes of a bit string ("001 0011..." with spaces ignored), zero padded.
Bytes FromBits(const std::string& text) {
  Bytes out;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= static_cast<std::uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

const std::string kEofb = "000000000001 000000000001";

class Group4Test : public KvcmpTest {
 protected:
  void ExpectDecodesTo(const Bytes& stream, const Bitmap& b) {
    std::string error;
    auto decoded = DecodeWithLibtiff(stream, b.width, b.rows, &error);
    ASSERT_TRUE(decoded) << error;
    ASSERT_EQ(*decoded, b.Packed());
  }
};

TEST_F(Group4Test, ByteSamples) {
  Bitmap first_black(8, 1);
  first_black.Row(0)[0] = 0xFF;
  Bitmap long_white(2700, 1);
  for (DWORD x = 2624; x < 2628; ++x) long_white.Set(x, 0);

  struct Case {
    const char* name;
    Bitmap bitmap;
    Bytes expected;
  } cases[] = {
      {"one white row: V0", Bitmap(100, 1), {0x80, 0x08, 0x00, 0x80}},
      {"eight white rows", Bitmap(4960, 8), {0xFF, 0x00, 0x10, 0x01}},
      {"first row of 8 black pixels", first_black, FromBits("001 00110101 000101" + kEofb)},
      // Horizontal mode: white 2624 = make-up 2560, make-up 64, terminating 0;
      // black 4; then V0 for the white rest.
      {"white run of 2624", long_white, FromBits("001 000000011111 11011 00110101 011 1" + kEofb)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = Run(kG4, c.bitmap);
    EXPECT_EQ(out, c.expected);
    ExpectDecodesTo(out, c.bitmap);
  }
}

TEST_F(Group4Test, EveryWidthFrom1To5000DecodesBitExact) {
  std::mt19937 rng(11);
  for (DWORD width = 1; width <= 5000; ++width) {
    SCOPED_TRACE(width);
    // Random rows with runs of varied length, bits past the width dirty.
    Bitmap b(width, 4, static_cast<LONG>((width + 7) / 8 + width % 3));
    for (auto& byte : b.bits) byte = static_cast<std::uint8_t>(rng());
    const DWORD run = 1 + width % 97;
    for (DWORD x = 0; x < width; ++x)
      if ((x / run) % 3 == 0) b.Set(x, 2, rng() % 4 == 0);
    std::vector<DWORD> calls = width % 2 ? std::vector<DWORD>{1, 2, 1} : std::vector<DWORD>{};
    ASSERT_NO_FATAL_FAILURE(ExpectDecodesTo(Run(kG4, b, calls), b));
  }
}

TEST_F(Group4Test, PageContentDecodesBitExactInOneCallAndInSeveral) {
  const Content contents[] = {Content::kBlank,   Content::kBlack,        Content::kRandom,
                              Content::kSparse,  Content::kText,         Content::kHalftone,
                              Content::kStripes, Content::kCheckerboard, Content::kLongRuns};
  const DWORD widths[] = {1, 3, 8, 31, 64, 65, 1728, 2559, 2560, 2561, 2623, 2624, 2625, 4960, 5000};
  std::mt19937 rng(5);
  for (Content content : contents)
    for (DWORD width : widths) {
      SCOPED_TRACE(ContentName(content) + " width " + std::to_string(width));
      const LONG rows = 48;
      Bitmap b = MakeBitmap(content, width, rows, rng(), static_cast<LONG>((width + 7) / 8 + rng() % 2));
      std::vector<DWORD> calls;
      for (LONG left = rows; left > 0;) {
        DWORD n = std::min<DWORD>(static_cast<DWORD>(left), rng() % 12);
        calls.push_back(n);
        left -= static_cast<LONG>(n);
      }
      const Bytes whole = Run(kG4, b);
      ASSERT_NO_FATAL_FAILURE(ExpectDecodesTo(whole, b));
      ASSERT_EQ(Run(kG4, b, calls), whole);
    }
}

TEST_F(Group4Test, SameBytesAsLibtiffsEncoder) {
  // T.6 leaves an encoder no choice but the uncompressed mode, which neither
  // uses: two encoders must agree byte for byte.
  const Content contents[] = {Content::kRandom,   Content::kText,         Content::kHalftone,
                              Content::kLongRuns, Content::kCheckerboard, Content::kBlank};
  std::mt19937 rng(9);
  for (Content content : contents)
    for (DWORD width : {5u, 200u, 2625u, 4960u}) {
      SCOPED_TRACE(ContentName(content) + " width " + std::to_string(width));
      Bitmap b = MakeBitmap(content, width, 64, rng());
      EXPECT_EQ(Run(kG4, b), EncodeWithLibtiff(b));
    }
}

// Rows a page repeats: blank rows (bits past the width dirty), a row equal to
// the one above, a blank row after black, a single black pixel below a blank
// line; over widths that end inside a byte, a word and a 64-byte stretch, and
// with the rows split over calls so that the line above is in another call.
TEST_F(Group4Test, RowsLikeTheLineAboveCodeAsLibtiffDoes) {
  std::mt19937 rng(17);
  for (DWORD width = 1; width <= 700; width += width < 140 ? 1 : 37) {
    SCOPED_TRACE(width);
    // A black pixel at the first and last column and at the edges of the
    // stretches the encoder scans, each between blank rows.
    std::vector<DWORD> columns = {0, width - 1, width / 2};
    for (DWORD c = 7; c < width; c = c * 2 + 1) columns.push_back(c);
    const LONG rows = static_cast<LONG>(2 * columns.size() + 8);
    Bitmap b = MakeBitmap(Content::kBlank, width, rows, rng(), static_cast<LONG>((width + 7) / 8 + rng() % 3));
    LONG y = 2;
    for (DWORD c : columns) {
      b.Set(c, y);
      y += 2;
    }
    // A striped row, the same row again, then black and blank.
    for (DWORD x = 0; x < width; ++x) b.Set(x, y, x % 5 < 2);
    for (DWORD x = 0; x < width; ++x) b.Set(x, y + 1, x % 5 < 2);
    for (DWORD x = 0; x < width; ++x) b.Set(x, y + 2);
    std::vector<DWORD> calls;
    for (LONG left = rows, i = 0; left > 0; ++i) {
      const DWORD n = std::min<DWORD>(static_cast<DWORD>(left), 1 + static_cast<DWORD>(i) % 4);
      calls.push_back(n);
      left -= static_cast<LONG>(n);
    }
    const Bytes expected = EncodeWithLibtiff(b);
    ASSERT_EQ(Run(kG4, b), expected);
    ASSERT_EQ(Run(kG4, b, calls), expected);
  }
}

TEST_F(Group4Test, CostliestLinesCodeAsLibtiffDoes) {
  // Lines of one-pixel runs over the whole width, the costliest to code:
  // under a blank line (horizontal codes of two one-pixel runs, six bits a
  // column, about all that the block allows a row), under the same runs
  // three columns to the right (VL3 codes, then VL1), under the same runs
  // (V0), under the runs one column off (VR1 and VL1), and a blank line
  // under them (pass codes).
  const DWORD width = 4960;
  const LONG rows = 48;
  Bitmap b(width, rows);
  for (LONG y = 0; y < rows; ++y) {
    const int kind = y % 6;
    if (kind == 0) continue;
    const DWORD first = kind == 1 ? 4 : kind == 4 ? 2 : 1;
    for (DWORD x = first; x < width; x += 2) b.Set(x, y);
  }
  const Bytes out = Run(kG4, b);
  EXPECT_EQ(out, EncodeWithLibtiff(b));
  ASSERT_NO_FATAL_FAILURE(ExpectDecodesTo(out, b));
  EXPECT_EQ(Run(kG4, b, {1, 5, 2, 40}), out);
}

TEST_F(Group4Test, BitmapsOneAfterAnotherStartFromAWhiteLine) {
  // The reference line and the bit position do not leak from one bitmap to
  // the next, whatever the width before.
  std::mt19937 rng(13);
  Bytes expected[3];
  Bitmap bitmaps[3] = {MakeBitmap(Content::kText, 4960, 30, 1), MakeBitmap(Content::kRandom, 17, 9, 2),
                       MakeBitmap(Content::kHalftone, 3000, 20, 3)};
  for (int i = 0; i < 3; ++i) expected[i] = Run(kG4, bitmaps[i]);
  for (int round = 0; round < 10; ++round) {
    int i = static_cast<int>(rng() % 3);
    SCOPED_TRACE(i);
    // An unfinished bitmap in between.
    ASSERT_EQ(m.InitBitmap(h, kG4, bitmaps[2].width, bitmaps[2].rows, bitmaps[2].stride), 0u);
    ASSERT_EQ(m.CompressBitmap(h, bitmaps[2].Row(0), 5, nullptr), 0u);
    EXPECT_EQ(Run(kG4, bitmaps[i]), expected[i]);
  }
}

// The block made at set-up allows B bytes per row; a line that codes longer
// makes the encoder grow the block rather than write past it. No line met so
// far needs it, so the state is driven directly with a block too small.
class Group4BlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.mmr = NewState<MmrState>();
    ASSERT_NE(ctx.mmr, nullptr);
  }
  void TearDown() override {
    pal::testing::FailAllocationAfter(-1);
    ctx.mmr->Release();
    GlobalFree(ctx.mmr);
    ReleaseOutput(ctx);
  }
  template <typename T>
  static T* NewState() {
    void* mem = GlobalAlloc(GPTR, sizeof(T));
    return mem ? new (mem) T{} : nullptr;
  }
  // Opens the bitmap, then swaps the block for one of `bytes` bytes.
  void OpenWithBlock(const Bitmap& b, std::uint64_t bytes) {
    ASSERT_TRUE(ctx.mmr->SetUp(ctx, b.width, b.rows, b.stride));
    ReleaseOutput(ctx);
    ASSERT_TRUE(AllocateOutput(ctx, bytes));
    ctx.mmr->bytes_written = 0;
  }
  CompressContext ctx{};
};

TEST_F(Group4BlockTest, GrowsTheBlockForALineLongerThanAllowed) {
  Bitmap b = MakeBitmap(Content::kRandom, 4960, 12, 21);
  OpenWithBlock(b, 40);
  ASSERT_EQ(ctx.mmr->Code(ctx, b.Row(0), 5), 0u);
  ASSERT_EQ(ctx.mmr->Code(ctx, b.Row(5), 7), 0u);
  EXPECT_GT(ctx.capacity, 40u);
  Bytes out(ctx.output, ctx.output + ctx.produced);
  std::string error;
  auto decoded = DecodeWithLibtiff(out, b.width, b.rows, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(*decoded, b.Packed());
}

TEST_F(Group4BlockTest, BlockThatCannotGrowFailsTheBitmapWithNothingToFetch) {
  Bitmap b = MakeBitmap(Content::kRandom, 4960, 12, 22);
  OpenWithBlock(b, 40);
  pal::testing::FailAllocationAfter(0);
  EXPECT_EQ(ctx.mmr->Code(ctx, b.Row(0), 12), 1u);
  EXPECT_EQ(ctx.produced, ctx.fetched);
  EXPECT_EQ(ctx.capacity, 40u);
  pal::testing::FailAllocationAfter(-1);
  EXPECT_EQ(ctx.mmr->Code(ctx, b.Row(0), 0), 1u) << "the bitmap stays failed until it ends";
  EXPECT_EQ(ctx.mmr->Reset(), 0u);
}

}  // namespace
}  // namespace bitpack::test
