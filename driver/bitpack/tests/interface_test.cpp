// The compression interface: the six functions, their statuses, the output
// block's counts across calls and bitmaps, and every out-of-memory path.
#include <gtest/gtest.h>

#include <thread>

#include "DeltaRowDecoder.h"
#include "KvcmpFixture.h"
#include "TiffPeer.h"
#include "pal/modules.h"
#include "pal/strings.h"

namespace bitpack::test {
namespace {

constexpr LONG kDelta = KVCMP_TYPE_DELTA_ROW;
constexpr LONG kG4 = KVCMP_TYPE_GROUP4;

TEST_F(KvcmpTest, EngineFindsTheSixFunctionsByNameInTheDriverFolder) {
  WCHAR path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(m.module, path, MAX_PATH), 0u);
  const std::u16string expected = std::u16string(kDriverFolder) + u"\\bitpack.dll";
  EXPECT_EQ(lstrcmpiW(path, expected.c_str()), 0) << pal::ToUtf8(path);
  // The library's own code is not reachable by name, mangled or not.
  for (const char* name :
       {"ReleaseOutput", "_ZN7bitpack13ReleaseOutputERNS_15CompressContextE", "DllMain", "kvcmp_Compress"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetProcAddress(m.module, name), nullptr);
  }
}

TEST_F(KvcmpTest, OrdinalsOneToSixAreTheSixFunctionsInOrder) {
  const FARPROC by_name[] = {reinterpret_cast<FARPROC>(m.LoadCompress),   reinterpret_cast<FARPROC>(m.InitBitmap),
                             reinterpret_cast<FARPROC>(m.CompressBitmap), reinterpret_cast<FARPROC>(m.GetBitmap),
                             reinterpret_cast<FARPROC>(m.FinishBitmap),   reinterpret_cast<FARPROC>(m.FreeCompress)};
  for (WORD ordinal = 1; ordinal <= 6; ++ordinal) {
    SCOPED_TRACE(ordinal);
    EXPECT_EQ(GetProcAddress(m.module, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal))),
              by_name[ordinal - 1]);
  }
  EXPECT_EQ(GetProcAddress(m.module, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(7))), nullptr);
}

TEST_F(KvcmpTest, NullHandleFailsEverywhereButFreeWhichSucceeds) {
  BYTE row[4] = {};
  DWORD produced = 77;
  struct Case {
    const char* call;
    DWORD status;
    DWORD expected;
  } cases[] = {
      {"InitBitmap", m.InitBitmap(nullptr, kDelta, 8, 1, 1), 1},
      {"CompressBitmap", m.CompressBitmap(nullptr, row, 1, &produced), 1},
      {"GetBitmap", m.GetBitmap(nullptr, row), 1},
      {"FinishBitmap", m.FinishBitmap(nullptr), 1},
      {"FreeCompress", m.FreeCompress(nullptr), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.status, c.expected);
  }
  EXPECT_EQ(produced, 77u) << "produced is not written for a null handle";
}

TEST_F(KvcmpTest, FinishWithoutOpenBitmapFailsAndKeepsUnfetchedBytes) {
  Bitmap b = MakeBitmap(Content::kText, 300, 120);
  ASSERT_EQ(m.InitBitmap(h, kDelta, b.width, b.rows, b.stride), 0u);
  DWORD produced = 0;
  ASSERT_EQ(m.CompressBitmap(h, b.Row(0), b.rows, &produced), 0u);
  ASSERT_GT(produced, 0u);
  EXPECT_EQ(m.FinishBitmap(h), 0u);
  EXPECT_EQ(m.FinishBitmap(h), 1u);
  // The bytes of the ended bitmap are still there to fetch, once.
  Bytes out(produced);
  EXPECT_EQ(m.GetBitmap(h, out.data()), 0u);
  DeltaRowDecoded d = DecodeDeltaRows(out, b.BytesPerRow());
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(d.rows, b.Packed());
  BYTE sentinel = 0x5A;
  EXPECT_EQ(m.GetBitmap(h, &sentinel), 0u);
  EXPECT_EQ(sentinel, 0x5A) << "a second fetch copies nothing";
}

TEST_F(KvcmpTest, UnknownTypeFailsAndLeavesNoBitmapOpen) {
  for (LONG type : {0, 3, -1, 255}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(m.InitBitmap(h, kG4, 64, 4, 8), 0u);
    EXPECT_EQ(m.InitBitmap(h, type, 64, 4, 8), 1u);
    BYTE rows[32] = {};
    DWORD produced = 99;
    EXPECT_EQ(m.CompressBitmap(h, rows, 4, &produced), 1u) << "no bitmap is open";
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(m.FinishBitmap(h), 1u);
  }
}

TEST_F(KvcmpTest, UncodableSizesAreRefusedAtInit) {
  struct Case {
    LONG type;
    DWORD width;
    LONG rows;
  } cases[] = {
      {kDelta, 0, 10},
      {kG4, 0, 10},
      {kDelta, 8, -1},
      {kG4, 8, -1},
      // Sizes whose buffers cannot be counted in 32 bits.
      {kDelta, 0xFFFFFFFFu, 1},
      {kG4, 0xFFFFFFFFu, 1},
      {kG4, 4960, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.width << "x" << c.rows);
    EXPECT_EQ(m.InitBitmap(h, c.type, c.width, c.rows, 8), 1u);
    EXPECT_EQ(m.FinishBitmap(h), 1u) << "no bitmap is open";
  }
  // The handle is still good for a bitmap it can code.
  Bitmap b = MakeBitmap(Content::kRandom, 33, 5);
  EXPECT_EQ(DecodeDeltaRows(Run(kDelta, b), b.BytesPerRow()).rows, b.Packed());
}

TEST_F(KvcmpTest, SecondInitEndsTheOpenGroup4BitmapWithoutEndCode) {
  Bitmap b = MakeBitmap(Content::kHalftone, 200, 10);
  ASSERT_EQ(m.InitBitmap(h, kG4, b.width, b.rows, b.stride), 0u);
  DWORD produced = 0;
  ASSERT_EQ(m.CompressBitmap(h, b.Row(0), 6, &produced), 0u);
  Bytes partial(produced);
  ASSERT_EQ(m.GetBitmap(h, partial.data()), 0u);
  // The same rows coded to the end carry the end code after these bytes.
  Bytes whole = Run(kG4, b);
  ASSERT_GT(whole.size(), partial.size() + 3);
  EXPECT_TRUE(std::equal(partial.begin(), partial.end(), whole.begin()));

  ASSERT_EQ(m.InitBitmap(h, kG4, b.width, b.rows, b.stride), 0u);
  ASSERT_EQ(m.CompressBitmap(h, b.Row(0), 6, &produced), 0u);
  ASSERT_EQ(m.InitBitmap(h, kDelta, b.width, b.rows, b.stride), 0u);
  BYTE sentinel = 0x5A;
  EXPECT_EQ(m.GetBitmap(h, &sentinel), 0u);
  EXPECT_EQ(sentinel, 0x5A) << "nothing of the ended bitmap is fetchable after the next init";
  EXPECT_EQ(DecodeDeltaRows(Run(kDelta, b), b.BytesPerRow()).rows, b.Packed());
}

TEST_F(KvcmpTest, DeltaRowCallReplacesTheBytesOfTheCallBefore) {
  Bitmap b = MakeBitmap(Content::kText, 500, 200);
  ASSERT_EQ(m.InitBitmap(h, kDelta, b.width, b.rows, b.stride), 0u);
  DWORD first = 0, second = 0;
  ASSERT_EQ(m.CompressBitmap(h, b.Row(0), 100, &first), 0u);
  ASSERT_EQ(m.CompressBitmap(h, b.Row(100), 100, &second), 0u);
  Bytes tail(second + 1, 0xEE);
  ASSERT_EQ(m.GetBitmap(h, tail.data()), 0u);
  EXPECT_EQ(tail[second], 0xEE) << "only the second call's bytes are copied";
  tail.resize(second);
  Bytes whole = Run(kDelta, b, {100, 100});
  ASSERT_EQ(whole.size(), first + second);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), whole.begin() + first));
}

TEST_F(KvcmpTest, Group4CallsMakeOnlyWholeBytesFetchableAndTheLastOneTheRest) {
  struct Case {
    Content content;
    DWORD width;
    std::vector<DWORD> calls;
  } cases[] = {
      {Content::kBlank, 64, {1, 1, 1, 1, 1, 1, 1, 1}},  // one bit per row
      {Content::kText, 777, {50, 0, 1, 49}},
      {Content::kRandom, 13, {3, 3, 3, 1}},
      {Content::kHalftone, 4960, {7, 25, 68}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ContentName(c.content));
    LONG rows = 0;
    for (DWORD n : c.calls) rows += static_cast<LONG>(n);
    Bitmap b = MakeBitmap(c.content, c.width, rows);
    const Bytes whole = Run(kG4, b);
    ASSERT_EQ(m.InitBitmap(h, kG4, b.width, b.rows, b.stride), 0u);
    Bytes fetched;
    LONG row = 0;
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      DWORD produced = 0;
      ASSERT_EQ(m.CompressBitmap(h, b.Row(row), c.calls[i], &produced), 0u);
      row += static_cast<LONG>(c.calls[i]);
      std::size_t at = fetched.size();
      fetched.resize(at + produced + 1);
      ASSERT_EQ(m.GetBitmap(h, fetched.data() + at), 0u);
      fetched.pop_back();
      if (i + 1 < c.calls.size()) {
        // Whole bytes only: at least one bit of the stream is still to come.
        EXPECT_LT(fetched.size(), whole.size());
      }
    }
    EXPECT_EQ(m.FinishBitmap(h), 0u);
    EXPECT_EQ(fetched, whole);
  }
}

TEST_F(KvcmpTest, ZeroRowCalls) {
  BYTE row[8] = {};
  DWORD produced = 99;
  // Row delta: nothing, successfully.
  ASSERT_EQ(m.InitBitmap(h, kDelta, 64, 3, 8), 0u);
  EXPECT_EQ(m.CompressBitmap(h, row, 0, &produced), 0u);
  EXPECT_EQ(produced, 0u);
  // Group 4 with rows still to come: nothing.
  ASSERT_EQ(m.InitBitmap(h, kG4, 64, 3, 8), 0u);
  EXPECT_EQ(m.CompressBitmap(h, row, 0, &produced), 0u);
  EXPECT_EQ(produced, 0u);
  // Group 4 announced with no rows: the first call reaches the count and
  // writes the end code alone; later calls add nothing.
  ASSERT_EQ(m.InitBitmap(h, kG4, 64, 0, 8), 0u);
  EXPECT_EQ(m.CompressBitmap(h, nullptr, 0, &produced), 0u);
  ASSERT_EQ(produced, 3u);
  EXPECT_EQ(m.CompressBitmap(h, nullptr, 0, &produced), 0u);
  EXPECT_EQ(produced, 3u);
  Bytes out(3);
  ASSERT_EQ(m.GetBitmap(h, out.data()), 0u);
  EXPECT_EQ(out, (Bytes{0x00, 0x10, 0x01}));
}

TEST_F(KvcmpTest, Group4RefusesRowsBeyondThoseAnnounced) {
  Bitmap b = MakeBitmap(Content::kRandom, 4960, 6);
  ASSERT_EQ(m.InitBitmap(h, kG4, b.width, 4, b.stride), 0u);
  DWORD produced = 0;
  ASSERT_EQ(m.CompressBitmap(h, b.Row(0), 3, &produced), 0u);
  const DWORD before = produced;
  EXPECT_EQ(m.CompressBitmap(h, b.Row(3), 2, &produced), 1u);
  EXPECT_EQ(produced, before) << "the refused rows are not coded";
  ASSERT_EQ(m.CompressBitmap(h, b.Row(3), 1, &produced), 0u);
  const DWORD complete = produced;
  EXPECT_EQ(m.CompressBitmap(h, b.Row(4), 1, &produced), 1u) << "the bitmap is complete";
  EXPECT_EQ(m.CompressBitmap(h, b.Row(4), 0, &produced), 0u);
  EXPECT_EQ(produced, complete);
  Bytes out(produced);
  ASSERT_EQ(m.GetBitmap(h, out.data()), 0u);
  Bitmap first4 = b;
  first4.rows = 4;
  first4.bits.resize(4 * b.BytesPerRow());
  std::string error;
  auto decoded = DecodeWithLibtiff(out, b.width, 4, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(*decoded, first4.Packed());
}

TEST_F(KvcmpTest, RowsPromisedWithoutDataAreRefused) {
  for (LONG type : {kDelta, kG4}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(m.InitBitmap(h, type, 16, 2, 2), 0u);
    DWORD produced = 99;
    EXPECT_EQ(m.CompressBitmap(h, nullptr, 2, &produced), 1u);
    EXPECT_EQ(produced, 0u);
    BYTE rows[4] = {0x80, 0, 0x80, 0};
    EXPECT_EQ(m.CompressBitmap(h, rows, 2, nullptr), 0u) << "the bitmap is still open";
  }
}

TEST_F(KvcmpTest, FetchMayOverwriteTheSourceRows) {
  // The engine fetches a band's coded bytes into the band's own buffer.
  for (LONG type : {kDelta, kG4}) {
    SCOPED_TRACE(type);
    Bitmap b = MakeBitmap(Content::kText, 4960, 64);
    const Bitmap original = b;
    ASSERT_EQ(m.InitBitmap(h, type, b.width, b.rows, b.stride), 0u);
    DWORD produced = 0;
    ASSERT_EQ(m.CompressBitmap(h, b.Row(0), b.rows, &produced), 0u);
    ASSERT_LE(produced, b.bits.size());
    ASSERT_EQ(m.GetBitmap(h, b.bits.data()), 0u);
    ASSERT_EQ(m.FinishBitmap(h), 0u);
    Bytes in_place(b.bits.begin(), b.bits.begin() + produced);
    EXPECT_EQ(in_place, Run(type, original));
  }
}

TEST_F(KvcmpTest, FreeAnswersTheOrOfEndingTheBitmapAndReleasing) {
  struct Case {
    const char* state;
    LONG type;  // 0: no bitmap open at the free
    DWORD expected;
  } cases[] = {{"row delta open", kDelta, 0}, {"Group 4 open", kG4, 0}, {"none open", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    HANDLE other = m.LoadCompress();
    ASSERT_NE(other, nullptr);
    BYTE rows[16] = {0xF0};
    ASSERT_EQ(m.InitBitmap(other, kG4, 16, 8, 2), 0u);
    ASSERT_EQ(m.CompressBitmap(other, rows, 8, nullptr), 0u);
    if (c.type == 0) {
      ASSERT_EQ(m.FinishBitmap(other), 0u);
    } else {
      ASSERT_EQ(m.InitBitmap(other, c.type, 16, 8, 2), 0u);
    }
    EXPECT_EQ(m.FreeCompress(other), c.expected);
  }
}

TEST_F(KvcmpTest, ProducedMayBeNull) {
  Bitmap b = MakeBitmap(Content::kText, 120, 30);
  for (LONG type : {kDelta, kG4}) {
    SCOPED_TRACE(type);
    const Bytes expected = Run(type, b);
    ASSERT_EQ(m.InitBitmap(h, type, b.width, b.rows, b.stride), 0u);
    ASSERT_EQ(m.CompressBitmap(h, b.Row(0), b.rows, nullptr), 0u);
    Bytes out(expected.size() + 1, 0xEE);
    ASSERT_EQ(m.GetBitmap(h, out.data()), 0u);
    EXPECT_EQ(out.back(), 0xEE);
    out.pop_back();
    EXPECT_EQ(out, expected);
    EXPECT_EQ(m.GetBitmap(h, nullptr), 1u);
  }
}

TEST_F(KvcmpTest, HandlesAreIndependentAcrossThreads) {
  const Bitmap text = MakeBitmap(Content::kText, 4960, 150, 3);
  const Bitmap tone = MakeBitmap(Content::kHalftone, 1001, 150, 4);
  const Bytes expected[2][2] = {{Run(kDelta, text), Run(kG4, text)}, {Run(kDelta, tone), Run(kG4, tone)}};
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      HANDLE own = m.LoadCompress();
      const Bitmap& b = t % 2 ? tone : text;
      for (int i = 0; i < 5; ++i)
        for (LONG type : {kDelta, kG4})
          if (Compress(m, own, type, b, {70, 80}) != expected[t % 2][type - 1]) ++mismatches[t];
      m.FreeCompress(own);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Out of memory: the n-th allocation of a call fails; the call answers with
// its failure, leaves nothing allocated (the leak checker of the sanitizer build
// sees to that) and the handle keeps working.
TEST_F(KvcmpTest, LoadCompressOutOfMemoryGivesNull) {
  for (long n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    pal::testing::FailAllocationAfter(n);
    EXPECT_EQ(m.LoadCompress(), nullptr);
  }
  pal::testing::FailAllocationAfter(3);
  HANDLE other = m.LoadCompress();
  EXPECT_NE(other, nullptr);
  pal::testing::FailAllocationAfter(-1);
  m.FreeCompress(other);
}

TEST_F(KvcmpTest, InitOutOfMemoryFailsWithNoBitmapOpen) {
  // Allocations of a set-up, in order. Row delta, first bitmap: reference row,
  // row copy, command buffer. Group 4, lists to grow: the two change lists,
  // then the output block; lists big enough: the output block alone, when the
  // block of the bitmap before is too small.
  struct Case {
    const char* what;
    LONG type;
    DWORD width;
    LONG rows;
    bool bitmap_before;  // one of width 100 and 4 rows
    long fail_after;
  } cases[] = {
      {"reference row", kDelta, 100, 4, false, 0},  {"row copy", kDelta, 100, 4, false, 1},
      {"command buffer", kDelta, 100, 4, false, 2}, {"grown row buffer", kDelta, 5000, 4, true, 0},
      {"first change list", kG4, 100, 4, false, 0}, {"second change list", kG4, 100, 4, false, 1},
      {"output block", kG4, 100, 4, false, 2},      {"larger output block, lists kept", kG4, 50, 40, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE fresh = m.LoadCompress();
    ASSERT_NE(fresh, nullptr);
    if (c.bitmap_before) {
      ASSERT_EQ(m.InitBitmap(fresh, c.type, 100, 4, 13), 0u);
    }
    pal::testing::FailAllocationAfter(c.fail_after);
    EXPECT_EQ(m.InitBitmap(fresh, c.type, c.width, c.rows, (c.width + 7) / 8), 1u);
    pal::testing::FailAllocationAfter(-1);
    BYTE rows[4 * 625] = {0x0F};
    DWORD produced = 99;
    EXPECT_EQ(m.CompressBitmap(fresh, rows, 4, &produced), 1u) << "no bitmap is open";
    EXPECT_EQ(produced, 0u);
    Bitmap b = MakeBitmap(Content::kRandom, c.width, c.rows);
    Bytes out = Compress(m, fresh, c.type, b);
    if (c.type == kDelta) {
      EXPECT_EQ(DecodeDeltaRows(out, b.BytesPerRow()).rows, b.Packed());
    } else {
      auto decoded = DecodeWithLibtiff(out, b.width, b.rows);
      ASSERT_TRUE(decoded);
      EXPECT_EQ(*decoded, b.Packed());
    }
    EXPECT_EQ(m.FreeCompress(fresh), 1u);
  }
}

TEST_F(KvcmpTest, FailedGroup4SetUpLeavesNothingToFetchFromTheReleasedBlock) {
  // The set-up releases the block of the bitmap before to make a larger one;
  // when that fails, the unfetched bytes went with the block.
  Bitmap before = MakeBitmap(Content::kText, 300, 100);
  ASSERT_EQ(m.InitBitmap(h, kG4, before.width, before.rows, before.stride), 0u);
  DWORD produced = 0;
  ASSERT_EQ(m.CompressBitmap(h, before.Row(0), before.rows, &produced), 0u);
  ASSERT_GT(produced, 0u);
  pal::testing::FailAllocationAfter(0);
  EXPECT_EQ(m.InitBitmap(h, kG4, 300, 1000, 38), 1u);
  pal::testing::FailAllocationAfter(-1);
  EXPECT_EQ(m.CompressBitmap(h, nullptr, 0, &produced), 1u);
  EXPECT_EQ(produced, 0u);
  BYTE sentinel = 0x5A;
  EXPECT_EQ(m.GetBitmap(h, &sentinel), 0u);
  EXPECT_EQ(sentinel, 0x5A);
}

TEST_F(KvcmpTest, FailedRowDeltaSetUpKeepsTheBytesOfTheBitmapBefore) {
  Bitmap before = MakeBitmap(Content::kText, 300, 100);
  ASSERT_EQ(m.InitBitmap(h, kG4, before.width, before.rows, before.stride), 0u);
  DWORD produced = 0;
  ASSERT_EQ(m.CompressBitmap(h, before.Row(0), before.rows, &produced), 0u);
  EXPECT_EQ(m.InitBitmap(h, kDelta, 0, 10, 1), 1u);
  Bytes out(produced);
  ASSERT_EQ(m.GetBitmap(h, out.data()), 0u);
  EXPECT_EQ(out, Run(kG4, before));
}

TEST_F(KvcmpTest, RowBufferGrowsAnewWhenItCannotGrowInPlace) {
  // The layer's fixed blocks cannot grow in place; the set-up then frees and
  // allocates, and one failed attempt in between does not matter.
  Bitmap small = MakeBitmap(Content::kText, 100, 20);
  Bitmap large = MakeBitmap(Content::kText, 3000, 20);
  EXPECT_EQ(DecodeDeltaRows(Run(kDelta, small), small.BytesPerRow()).rows, small.Packed());
  EXPECT_EQ(DecodeDeltaRows(Run(kDelta, large), large.BytesPerRow()).rows, large.Packed());
  EXPECT_EQ(DecodeDeltaRows(Run(kDelta, small), small.BytesPerRow()).rows, small.Packed());
}

TEST_F(KvcmpTest, DeltaRowBlockOutOfMemoryLeavesNothingToFetch) {
  // The block of a call is used again by a call that fits in it; a call with
  // more rows needs a new one.
  Bitmap b = MakeBitmap(Content::kText, 400, 200);
  ASSERT_EQ(m.InitBitmap(h, kDelta, b.width, b.rows, b.stride), 0u);
  DWORD produced = 0;
  ASSERT_EQ(m.CompressBitmap(h, b.Row(0), 90, &produced), 0u);
  ASSERT_GT(produced, 0u);
  pal::testing::FailAllocationAfter(0);
  EXPECT_EQ(m.CompressBitmap(h, b.Row(90), 110, &produced), 1u);
  EXPECT_EQ(produced, 0u);
  BYTE sentinel = 0x5A;
  EXPECT_EQ(m.GetBitmap(h, &sentinel), 0u);
  EXPECT_EQ(sentinel, 0x5A);
  // The failed call coded nothing: coding the same rows again continues the
  // bitmap where the first call left it.
  ASSERT_EQ(m.CompressBitmap(h, b.Row(90), 110, &produced), 0u);
  ASSERT_GT(produced, 0u);
  Bytes rest(produced);
  ASSERT_EQ(m.GetBitmap(h, rest.data()), 0u);
  const Bytes whole = Run(kDelta, b, {90, 110});
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.end() - static_cast<std::ptrdiff_t>(rest.size())));
}

}  // namespace
}  // namespace bitpack::test
