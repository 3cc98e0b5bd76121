// The row-delta format: its byte samples, its edge cases, the size of its
// records against the output block, and round trips through an independent
// decoder.
#include <gtest/gtest.h>

#include <random>

#include "DeltaRowDecoder.h"
#include "KvcmpFixture.h"

namespace bitpack::test {
namespace {

constexpr LONG kDelta = KVCMP_TYPE_DELTA_ROW;

// A bitmap of explicit rows; rows of `blank` count are all zero.
Bitmap Rows(DWORD width, const std::vector<Bytes>& rows) {
  Bitmap b(width, static_cast<LONG>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) std::copy(rows[r].begin(), rows[r].end(), b.Row(static_cast<LONG>(r)));
  return b;
}

Bytes Filled(std::size_t n, std::uint8_t value) {
  return Bytes(n, value);
}

Bytes With(Bytes row, std::size_t at, std::uint8_t value) {
  row[at] = value;
  return row;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DeltaRowTest : public KvcmpTest {};

TEST_F(DeltaRowTest, ByteSamples) {
  const Bytes base = Filled(48, 0x11);  // a non-blank row of 48 bytes
  const Bytes base_record = Concat({{0x36},
                                    {0xE0},
                                    Filled(8, 0x11),
                                    {0xE0},
                                    Filled(8, 0x11),
                                    {0xE0},
                                    Filled(8, 0x11),
                                    {0xE0},
                                    Filled(8, 0x11),
                                    {0xE0},
                                    Filled(8, 0x11),
                                    {0xE0},
                                    Filled(8, 0x11)});
  std::vector<Bytes> five_blank(5, Filled(48, 0));
  five_blank.push_back(With(Filled(48, 0), 0, 0x80));
  Bytes ten_differ = base;
  for (int i = 0; i < 10; ++i) ten_differ[i] = static_cast<std::uint8_t>(0xA0 + i);

  struct Case {
    const char* name;
    DWORD width;
    std::vector<Bytes> rows;
    Bytes expected;
  } cases[] = {
      {"first row against an all-zero row", 16, {{0x80, 0x00}}, {0x02, 0x00, 0x80}},
      {"300 blank rows ending the bitmap", 64, std::vector<Bytes>(300, Filled(8, 0)), {0x01, 0xFF, 0x01, 0x2B}},
      {"5 blank rows, then a row", 384, five_blank, {0x01, 0x04, 0x02, 0x00, 0x80}},
      {"row equal to the one before", 384, {base, base}, Concat({base_record, {0x00}})},
      {"only byte 40 differs", 384, {base, With(base, 40, 0xAA)}, Concat({base_record, {0x03, 0x1F, 0x09, 0xAA}})},
      {"first ten bytes differ",
       384,
       {base, ten_differ},
       Concat({base_record, {0x0C, 0xE0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0x20, 0xA8, 0xA9}})},
      {"offset of exactly 31", 384, {base, With(base, 31, 0x55)}, Concat({base_record, {0x03, 0x1F, 0x00, 0x55}})},
      {"256 blank rows, then a row",
       8,
       [] {
         std::vector<Bytes> r(256, Bytes{0});
         r.push_back({0x01});
         return r;
       }(),
       {0x01, 0xFF, 0x02, 0x00, 0x01}},
      {"257 blank rows", 8, std::vector<Bytes>(257, Bytes{0}), {0x01, 0xFF, 0x01, 0x00}},
      {"blank rows clear the reference", 8, {{0x01}, {0x00}, {0x01}}, {0x02, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(kDelta, Rows(c.width, c.rows)), c.expected);
  }
}

TEST_F(DeltaRowTest, LongOffsetsAndLengthsContinueWithFFBytes) {
  const Bytes wide = Filled(600, 0x11);
  auto second_record = [&](const Bytes& second) {
    Bytes out = Run(kDelta, Rows(4800, {wide, second}));
    Bytes first = Run(kDelta, Rows(4800, {wide}));
    return Bytes(out.begin() + static_cast<std::ptrdiff_t>(first.size()), out.end());
  };
  EXPECT_EQ(second_record(With(wide, 286, 0x55)), (Bytes{0x04, 0x1F, 0xFF, 0x00, 0x55}));
  EXPECT_EQ(second_record(With(wide, 31 + 255 * 2 + 7, 0x55)), (Bytes{0x05, 0x1F, 0xFF, 0xFF, 0x07, 0x55}));
  // All bytes of a row differ: 9 command bytes per 8 row bytes. 226 bytes make
  // 255 command bytes, 227 make 256.
  struct Case {
    std::size_t bytes;
    Bytes prefix;
  } cases[] = {{226, {0xFF, 0x00}}, {227, {0xFF, 0x01}}, {225, {0xFE}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Bytes out = Run(kDelta, Rows(static_cast<DWORD>(c.bytes * 8), {Filled(c.bytes, 0x3C)}));
    ASSERT_GE(out.size(), c.prefix.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix);
    EXPECT_EQ(DecodeDeltaRows(out, c.bytes).rows, Filled(c.bytes, 0x3C));
  }
}

TEST_F(DeltaRowTest, BitsPastTheWidthHaveNoEffect) {
  // Width 12: the four low bits of each row's second byte are not pixels.
  const Bytes clean = Run(kDelta, Rows(12, {{0xAB, 0xC0}, {0xAB, 0xC0}, {0x00, 0x00}, {0x12, 0x30}}));
  struct Case {
    std::vector<Bytes> rows;
  } cases[] = {
      {{{0xAB, 0xCF}, {0xAB, 0xC0}, {0x00, 0x0F}, {0x12, 0x35}}},
      {{{0xAB, 0xC1}, {0xAB, 0xCE}, {0x00, 0x01}, {0x12, 0x3F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rows));
    EXPECT_EQ(Run(kDelta, Rows(12, c.rows)), clean);
  }
  EXPECT_EQ(clean, (Bytes{0x03, 0x20, 0xAB, 0xC0, 0x00, 0x01, 0x00, 0x03, 0x20, 0x12, 0x30}));
}

TEST_F(DeltaRowTest, BlankRunCarriedIntoTheNextCallPrecedesItsFirstRow) {
  // One-byte rows: the carried run's two bytes come on top of the call's own
  // three bytes per row.
  Bitmap b = Rows(8, {{0x00}, {0x00}, {0xFF}});
  Bytes out = Run(kDelta, b, {2, 1});
  EXPECT_EQ(out, (Bytes{0x01, 0x01, 0x02, 0x00, 0xFF}));
  Bitmap two = Rows(16, {{0x00, 0x00}, {0xFF, 0xFF}});
  EXPECT_EQ(Run(kDelta, two, {1, 1}), (Bytes{0x01, 0x00, 0x03, 0x20, 0xFF, 0xFF}));
}

TEST_F(DeltaRowTest, BlankRunNotYetWrittenIsDroppedAtFinish) {
  Bitmap b = Rows(8, {{0x80}, {0x00}, {0x00}});
  ASSERT_EQ(m.InitBitmap(h, kDelta, 8, 10, 1), 0u);
  DWORD produced = 0;
  ASSERT_EQ(m.CompressBitmap(h, b.Row(0), 3, &produced), 0u);
  EXPECT_EQ(produced, 3u) << "only the first row's record";
  ASSERT_EQ(m.FinishBitmap(h), 0u);
  // The next bitmap starts afresh: no pending run, an all-zero reference.
  EXPECT_EQ(Run(kDelta, Rows(8, {{0x80}})), (Bytes{0x02, 0x00, 0x80}));
}

TEST_F(DeltaRowTest, NoRowOutgrowsItsShareOfTheBlock) {
  // Every pattern of differing and equal bytes for rows of 1 to 11 bytes, and
  // every row after a carried blank run: each call's block holds
  // (2 x bytes + 1) per row plus the carried run; the sanitizer build catches
  // a write past it.
  for (std::size_t bytes = 1; bytes <= 11; ++bytes) {
    SCOPED_TRACE(bytes);
    const auto width = static_cast<DWORD>(bytes * 8);
    for (std::uint32_t mask = 1; mask < (1u << bytes); ++mask) {
      const Bytes reference = Filled(bytes, 0x0F);
      Bytes row;
      for (std::size_t i = 0; i < bytes; ++i) row.push_back((mask & (1u << i)) ? 0xF0 : 0x0F);
      ASSERT_EQ(m.InitBitmap(h, kDelta, width, 4, static_cast<LONG>(bytes)), 0u);
      Bitmap b = Rows(width, {reference, row, Filled(bytes, 0), row});
      DWORD produced = 0;
      ASSERT_EQ(m.CompressBitmap(h, b.Row(0), 1, &produced), 0u);
      ASSERT_EQ(m.CompressBitmap(h, b.Row(1), 1, &produced), 0u);
      EXPECT_LE(produced, 2 * bytes + 1);
      ASSERT_EQ(m.CompressBitmap(h, b.Row(2), 1, &produced), 0u);
      EXPECT_EQ(produced, 0u);
      ASSERT_EQ(m.CompressBitmap(h, b.Row(3), 1, &produced), 0u);
      EXPECT_LE(produced, 2 * bytes + 3);
      ASSERT_EQ(m.FinishBitmap(h), 0u);
    }
  }
}

// The records of a bitmap by the format's rule, byte by byte: what the
// encoder must write, whatever way it finds the differences.
Bytes RecordsByTheRule(const Bitmap& b) {
  const std::vector<std::uint8_t> packed = b.Packed();
  const std::size_t bytes = b.BytesPerRow();
  Bytes out;
  Bytes reference(bytes, 0);
  std::size_t blank = 0;
  auto end_blank_run = [&] {
    out.push_back(0x01);
    out.push_back(static_cast<std::uint8_t>(blank - 1));
    blank = 0;
  };
  for (LONG r = 0; r < b.rows; ++r) {
    const Bytes row(packed.begin() + static_cast<std::ptrdiff_t>(r * bytes),
                    packed.begin() + static_cast<std::ptrdiff_t>((r + 1) * bytes));
    if (row == Bytes(bytes, 0)) {
      reference = row;
      if (++blank == 256 || r + 1 == b.rows) end_blank_run();
      continue;
    }
    if (blank) end_blank_run();
    if (row == reference) {
      out.push_back(0x00);
      continue;
    }
    Bytes commands;
    std::size_t end_of_last = 0;
    for (std::size_t k = 0; k < bytes; ++k) {
      if (row[k] == reference[k]) continue;
      std::size_t n = 1;
      while (n < 8 && k + n < bytes && row[k + n] != reference[k + n]) ++n;
      const std::size_t offset = k - end_of_last;
      commands.push_back(static_cast<std::uint8_t>((n - 1) * 32 + std::min<std::size_t>(offset, 31)));
      if (offset >= 31) {
        std::size_t rest = offset - 31;
        for (; rest >= 255; rest -= 255) commands.push_back(0xFF);
        commands.push_back(static_cast<std::uint8_t>(rest));
      }
      commands.insert(commands.end(), row.begin() + static_cast<std::ptrdiff_t>(k),
                      row.begin() + static_cast<std::ptrdiff_t>(k + n));
      end_of_last = k + n;
      k += n - 1;
    }
    for (std::size_t n = commands.size(); n >= 255; n -= 255) out.push_back(0xFF);
    out.push_back(static_cast<std::uint8_t>(commands.size() % 255));
    out.insert(out.end(), commands.begin(), commands.end());
    reference = row;
  }
  return out;
}

TEST_F(DeltaRowTest, RandomStretchesCodeByTheRule) {
  // Rows that differ from the one before in stretches of every length
  // (longer than 32 bytes, ending at the row's end or one byte before it)
  // after gaps of every length (31 and more, 286 and more), and rows that
  // differ everywhere; bits past the width dirty.
  std::mt19937 rng(23);
  for (DWORD width = 1; width <= 6000; width += width < 300 ? 1 : 97) {
    SCOPED_TRACE(width);
    const LONG rows = 12;
    const std::size_t bytes = (width + 7) / 8;
    Bitmap b = MakeBitmap(Content::kRandom, width, rows, rng(), static_cast<LONG>(bytes + rng() % 3));
    for (LONG r = 1; r < rows; ++r) {
      std::copy(b.Row(r - 1), b.Row(r - 1) + bytes, b.Row(r));
      if (r % 4 == 3) {
        for (std::size_t i = 0; i < bytes; ++i) b.Row(r)[i] = static_cast<std::uint8_t>(~b.Row(r)[i]);
        continue;
      }
      for (std::size_t at = rng() % 40; at < bytes;) {
        const std::size_t stretch = 1 + rng() % (rng() % 2 ? 8 : 80);
        for (std::size_t i = at; i < std::min(bytes, at + stretch); ++i)
          b.Row(r)[i] = static_cast<std::uint8_t>(b.Row(r)[i] ^ (1 + rng() % 255));
        at += stretch + rng() % (rng() % 3 ? 4 : 400);
      }
    }
    ASSERT_EQ(Run(kDelta, b), RecordsByTheRule(b));
  }
}

TEST_F(DeltaRowTest, RoundTripsThroughAnIndependentDecoder) {
  const Content contents[] = {Content::kBlank,   Content::kBlack,        Content::kRandom,
                              Content::kSparse,  Content::kText,         Content::kHalftone,
                              Content::kStripes, Content::kCheckerboard, Content::kLongRuns};
  const DWORD widths[] = {1, 2, 7, 8, 9, 12, 15, 16, 17, 63, 64, 65, 255, 2040, 2047, 4960, 5000};
  std::mt19937 rng(7);
  for (Content content : contents)
    for (DWORD width : widths) {
      SCOPED_TRACE(ContentName(content) + " width " + std::to_string(width));
      const LONG rows = content == Content::kBlank ? 600 : 40;
      const LONG stride = static_cast<LONG>((width + 7) / 8 + rng() % 3);
      Bitmap b = MakeBitmap(content, width, rows, rng(), stride);
      // All rows in one call, then in calls of random sizes (some empty).
      std::vector<DWORD> calls;
      for (LONG left = rows; left > 0;) {
        DWORD n = std::min<DWORD>(static_cast<DWORD>(left), rng() % 17);
        calls.push_back(n);
        left -= static_cast<LONG>(n);
      }
      for (const auto& split : {std::vector<DWORD>{}, calls}) {
        Bytes out = Run(kDelta, b, split);
        DeltaRowDecoded d = DecodeDeltaRows(out, b.BytesPerRow());
        ASSERT_EQ(d.error, "");
        ASSERT_EQ(d.row_count, static_cast<std::size_t>(rows));
        ASSERT_EQ(d.rows, b.Packed());
      }
    }
}

}  // namespace
}  // namespace bitpack::test
