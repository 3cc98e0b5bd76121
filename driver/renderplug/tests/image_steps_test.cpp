// The steps of an image between the source surface and the printer:
// area-averaging reduction, the quarter turn, masks, the page colour test,
// the colour step's gray images and images held back with their clips; the
// page set-up's markers and companions. Printed images are painted back by
// the tests' decoder and compared with the source.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QdvLayout.h"
#include "QdvBlit.h"
#include "QdvColor.h"
#include "QdvCommands.h"
#include "QdvDeferredImages.h"
#include "QdvGlyphMeasures.h"
#include "QdvImageSteps.h"
#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvPageColour.h"
#include "QdvPageStore.h"
#include "pal/memory.h"
#include "pal/spooler.h"
#include "qdvdecode/page_raster.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_pdev.h"

namespace {

// ---- reduction ----

TEST(Reduction, SpansShareTheSourcePixelsTheyCut) {
  // Three pixels shown as two: the middle one is shared half and half.
  auto spans = QdvReduceSpans(3, 2);
  // With three pixels over two results, a span covers one and a half source pixels. A whole pixel
  // weighs 256, so the cut middle pixel gives 128 to each side and both spans add up to 384.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].first, 0u);
  EXPECT_EQ(spans[0].first_weight, 256);
  EXPECT_EQ(spans[0].last, 1u);
  EXPECT_EQ(spans[0].last_weight, 128);
  EXPECT_EQ(spans[1].first, 1u);
  EXPECT_EQ(spans[1].first_weight, 128);
  EXPECT_EQ(spans[1].last, 2u);
  EXPECT_EQ(spans[1].last_weight, 256);
  // Whole ratios cut nothing: each source pixel belongs to one span.
  spans = QdvReduceSpans(8, 2);
  // Eight over two gives spans of exactly four pixels, 0 to 3 and 4 to 7. The last index is
  // inclusive, and the next span begins one further on, so no pixel is counted twice.
  EXPECT_EQ(spans[0].last, 3u);
  EXPECT_EQ(spans[0].last_weight, 256);
  EXPECT_EQ(spans[1].first, 4u);
  EXPECT_EQ(spans[1].first_weight, 256);
  EXPECT_EQ(spans[1].last, 7u);
}

// The limit is held per axis and is inclusive: 140 to 10 is exactly fourteen and passes, 141 to 10
// is refused, in width as in height. A zero size and a destination larger than the source by one
// pixel are refused too, while an equal size passes.
TEST(Reduction, RefusesEnlargementAndRatiosAboveFourteen) {
  struct Case {
    DWORD sw, sh, dw, dh;
    int result;
  };
  const Case cases[] = {
      {100, 100, 50, 50, 0},   {140, 10, 10, 10, 0},  {141, 10, 10, 10, -1}, {10, 141, 10, 10, -1},
      {10, 10, 11, 10, -1},    {10, 10, 10, 11, -1},  {10, 10, 0, 10, -1},   {0, 10, 1, 1, -1},
      {10, 10, 10, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" +
                 std::to_string(c.dh));
    // The state starts zeroed and is released after refusals as well, so QdvReduceFree has to cope
    // with a state that QdvReduceInit turned down.
    QdvReduceState state{};
    EXPECT_EQ(QdvReduceInit(&state, c.sw, c.sh, c.dw, c.dh), c.result);
    QdvReduceFree(&state);
  }
}

// Rows of 24-bit pixels, fed one at a time; the destination rows as they
// come out, with the source row that completed each.
std::vector<std::pair<DWORD, std::vector<BYTE>>> Reduce(const std::vector<BYTE>& src, DWORD sw, DWORD sh, DWORD dw,
                                                        DWORD dh) {
  // Feeds the source rows in order and collects what QdvReduceRow completes. A return of 1 means
  // the row buffer now holds a finished destination row; it is copied at once because the same
  // buffer serves the next one.
  QdvReduceState state{};
  EXPECT_EQ(QdvReduceInit(&state, sw, sh, dw, dh), 0);
  std::vector<std::pair<DWORD, std::vector<BYTE>>> out;
  std::vector<BYTE> row(3 * dw);
  for (DWORD y = 0; y < sh; ++y)
    if (QdvReduceRow(&state, src.data() + 3 * sw * y, row.data()) == 1) out.emplace_back(y, row);
  // The state counts the rows it was given, so one call more than the source height must return
  // -1. Valid pointers are passed, so that the refusal comes from the count and not from the
  // arguments.
  EXPECT_EQ(QdvReduceRow(&state, src.data(), row.data()), -1);  // past the last row
  QdvReduceFree(&state);
  return out;
}

TEST(Reduction, WholeRatiosAverageTheirBlocksRoundedToNearest) {
  // 4 x 4 to 2 x 2: each result is the rounded mean of a 2 x 2 block.
  std::vector<BYTE> src(4 * 4 * 3);
  // The first channel climbs in tens up to 150, the second is constant and the third is the
  // pixel's number, so a swapped channel or a wrong neighbour changes the result.
  for (int i = 0; i < 16; ++i) src[3 * i] = static_cast<BYTE>(i * 10), src[3 * i + 1] = 7, src[3 * i + 2] = static_cast<BYTE>(i);
  auto rows = Reduce(src, 4, 4, 2, 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, 1u);  // complete after the second source row
  EXPECT_EQ(rows[1].first, 3u);
  auto mean = [&](int x, int y, int c) {
    int s = 0;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) s += src[3 * ((2 * y + dy) * 4 + 2 * x + dx) + c];
    // Adding half the divisor rounds to nearest with halves going up. The third channel of the
    // first block is 0, 1, 4 and 5: the sum is 10, and (10 + 2) / 4 gives 3 for a mean of 2.5.
    return (s + 2) / 4;
  };
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(rows[y].second[3 * x + c], mean(x, y, c)) << x << "," << y << "," << c;
}

TEST(Reduction, SharedPixelsCountByTheirPartAndFlatColoursStayFlat) {
  // Three source pixels 0, 90, 200 shown as two: (256*0 + 128*90) / 384 =
  // 30 and (128*90 + 256*200) / 384 = 163.3 -> 163.
  std::vector<BYTE> src = {0, 0, 0, 90, 90, 90, 200, 200, 200};
  auto rows = Reduce(src, 3, 1, 2, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].second[0], 30);
  // Index 3 is the first channel of the second pixel; the destination row is packed at three bytes
  // a pixel.
  EXPECT_EQ(rows[0].second[3], 163);
  // Any ratio up to 14 keeps a flat colour exactly.
  for (DWORD sw : {7u, 13u, 97u, 140u})
    for (DWORD dw : {1u, 3u, 10u}) {
      // Pairs the reduction would refuse are left out: 97 to 3 is more than fourteen times
      // smaller, and 7 to 10 would enlarge. 140 to 10 stays in as the largest allowed ratio.
      if (sw > 14 * dw || dw > sw) continue;
      std::vector<BYTE> flat(3 * sw * 5);
      for (size_t i = 0; i < flat.size(); i += 3) flat[i] = 17, flat[i + 1] = 128, flat[i + 2] = 250;
      // Five rows to two cut the middle row as three pixels to two cut the middle pixel, so
      // weights of both axes are multiplied here. A wrong divisor or a lost remainder would move
      // 17, 128 or 250 by one.
      auto out = Reduce(flat, sw, 5, dw, 2);
      ASSERT_EQ(out.size(), 2u);
      for (const auto& [y, row] : out)
        for (DWORD x = 0; x < dw; ++x) {
          EXPECT_EQ(row[3 * x], 17);
          EXPECT_EQ(row[3 * x + 1], 128);
          EXPECT_EQ(row[3 * x + 2], 250);
        }
    }
}

TEST(Reduction, ReducedSizeFollowsTheReductionResolution) {
  struct Case {
    const char* name;
    QdvReduction r;
    DWORD sw, sh, dw, dh;
    bool reduced;
    DWORD w, h;
  };
  // The reduced size is the destination size times the photo resolution over the device resolution
  // of that axis: 1200 * 300 / 600 = 600. It is then held between one pixel and the source size.
  // For 1400 to 20 the formula gives 10, far beyond fourteen times, so the width becomes 1400 / 14
  // + 1 = 101, and likewise 280 gives 21.
  const Case cases[] = {
      {"600 dpi device, 300 dpi photos", {1, 600, 600, 300, 0, 0}, 2000, 1000, 1200, 600, true, 600, 300},
      {"never larger than the source", {1, 600, 600, 300, 0, 0}, 100, 100, 1200, 1200, true, 100, 100},
      {"a tiny destination is one pixel", {1, 600, 600, 300, 0, 0}, 10, 10, 1, 1, true, 1, 1},
      {"at most fourteen times smaller", {1, 600, 600, 300, 0, 0}, 1400, 280, 20, 2, true, 101, 21},
      {"per axis resolutions", {1, 600, 300, 150, 0, 0}, 800, 800, 800, 400, true, 200, 200},
      {"reduction off", {0, 600, 600, 300, 0, 0}, 2000, 1000, 1200, 600, false, 2000, 1000},
      {"a zero size", {1, 600, 600, 300, 0, 0}, 2000, 1000, 0, 600, false, 2000, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sizes start at zero to show that they are filled in even when the answer is false: the
    // caller then gets the source size back and can go on with it.
    DWORD w = 0, h = 0;
    EXPECT_EQ(QdvReducedSize(c.r, c.sw, c.sh, c.dw, c.dh, &w, &h), c.reduced);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

// ---- rotation ----

TEST(Rotation, AQuarterTurnMakesColumnsRows) {
  // 3 x 2 pixels of 24 bits, with a stride of 12 bytes.
  std::vector<BYTE> src(24, 0xEE);
  // A pixel's bytes are ten times its number plus the channel, so each byte tells where it came
  // from. Nine bytes of a row are pixels; the other three keep 0xEE and would show up if padding
  // were copied.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) src[12 * j + 3 * i + c] = static_cast<BYTE>(10 * (3 * j + i) + c);
  QdvRotationBuffer record{};
  BYTE* out = nullptr;
  ASSERT_EQ(QdvRotateImage(3, 2, 12, 24, src.data(), &out, &record), 0);
  // The turned image is two pixels wide and three high, and its rows are packed without padding: 6
  // * 3 = 18 bytes. Its first row is source pixel 3 and then pixel 0, that is 30, 31, 32, 0, 1, 2.
  ASSERT_EQ(record.size, 18u);
  // Row i of the result is column i of the source read from the bottom up.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 2; ++k)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(out[6 * i + 3 * k + c], 10 * (3 * (1 - k) + i) + c) << i << "," << k;
  // A smaller image reuses the buffer.
  BYTE* first = record.buffer;
  // The same bytes are now read as 2 x 2 pixels of eight bits with a stride of two. The first
  // result row is the left column from the bottom up, hence bytes 2 and 0. Four bytes fit in the
  // eighteen already held, so the buffer must not move.
  ASSERT_EQ(QdvRotateImage(2, 2, 2, 8, src.data(), &out, &record), 0);
  EXPECT_EQ(record.buffer, first);
  EXPECT_EQ(out[0], src[2]);
  EXPECT_EQ(out[1], src[0]);
  // One-bit and four-bit images and a missing record are not turned.
  EXPECT_EQ(QdvRotateImage(8, 2, 1, 1, src.data(), &out, &record), 1);
  EXPECT_EQ(QdvRotateImage(8, 2, 4, 4, src.data(), &out, &record), 1);
  EXPECT_EQ(QdvRotateImage(2, 2, 2, 8, src.data(), &out, nullptr), 1);
  // The buffer outlives the calls and belongs to whoever holds the record, who gives it back to
  // the process heap.
  HeapFree(GetProcessHeap(), 0, record.buffer);
}

// ---- masks ----

TEST(Masks, RowsAreShiftedToStartOnAByte) {
  // The mask is 24 pixels wide and its rows are reached through lDelta, because bitmap rows are
  // padded to four bytes and the second row does not start at byte 3.
  HBITMAP bitmap = EngCreateBitmap(SIZEL{24, 2}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* mask = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  auto* rows = static_cast<BYTE*>(mask->pvScan0);
  rows[0] = 0b00010110, rows[1] = 0b11110000, rows[2] = 0xFF;
  rows[mask->lDelta] = 0xFF, rows[mask->lDelta + 1] = 0xFF, rows[mask->lDelta + 2] = 0xFF;
  std::vector<BYTE> bits;
  // Ten pixels from column 3: 10110111 10, the rest of the last byte clear.
  ASSERT_TRUE(QdvExtractMask(mask, RECTL{3, 0, 13, 2}, &bits));
  // Ten pixels take two bytes, and the two rows follow each other directly without the surface's
  // padding.
  ASSERT_EQ(bits.size(), 4u);
  EXPECT_EQ(bits[0], 0b10110111);
  EXPECT_EQ(bits[1], 0b10000000);
  EXPECT_EQ(bits[2], 0xFF);
  // The second row is all ones, so its last two pixels give 0xC0: the six bits past the area have
  // to be cleared although the mask has ones there.
  EXPECT_EQ(bits[3], 0xC0);
  // An area outside the mask and a mask that is not one bit are refused.
  EXPECT_FALSE(QdvExtractMask(mask, RECTL{20, 0, 30, 2}, &bits));
  EXPECT_FALSE(QdvExtractMask(nullptr, RECTL{0, 0, 1, 1}, &bits));
  EngUnlockSurface(mask);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

// ---- colour detection ----

TEST(ColourDetection, NearGrayBandsAndTheExactTest) {
  struct Case {
    BYTE r, g, b;
    int near;
  };
  // The colour is measured against its own mean. 100, 103, 98 has the mean 100.33 and strays by
  // 2.67 at most, within 5. For 0, 9, 0 the mean is 3 and green lies 6 above it, while 0, 4, 0
  // strays by no more than 2.67.
  const Case cases[] = {
      {100, 103, 98, 1},   // band 1, tolerance 5
      {250, 253, 249, 0},  // band 3, tolerance 2: 253 is too far above 250.67
      {250, 252, 250, 1},  {0, 9, 0, 0}, {0, 4, 0, 1}, {77, 77, 77, 1}, {255, 255, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QdvNearGray(c.r, c.g, c.b), c.near) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  const BYTE gray[] = {1, 1, 1, 200, 200, 200};
  // Green is off by one in the second pixel alone. The exact test must see that with a count of
  // two and must not look at it with a count of one, which shows that the count is in pixels.
  const BYTE almost[] = {1, 1, 1, 200, 201, 200};
  EXPECT_TRUE(QdvGrayTest24(gray, 2));
  EXPECT_FALSE(QdvGrayTest24(almost, 2));
  EXPECT_TRUE(QdvGrayTest24(almost, 1));
}

// Runs the colour detection on a bare context. No job is opened: the fixture supplies the word for
// the test's result and the state bits that a started page would have set.
class PageColour : public engine_test::SamplePdevTest {
 protected:
  void SetUp() override {
    SamplePdevTest::SetUp();
    context_ = EnableContext();
    ASSERT_NE(context_, nullptr);
    context_->job.colour_test = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(DWORD));
    // Detection asks for a physical page that has started. Without these bits it returns -1, as
    // the end of the first test shows.
    QdvJobStateWord(context_) = kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted;
  }
  void TearDown() override {
    // The fixture allocated this word, so it frees it and clears the pointer before the context is
    // released. The palette handle is read from the context and therefore has to go before it.
    HeapFree(GetProcessHeap(), 0, context_->job.colour_test);
    context_->job.colour_test = nullptr;
    EngDeletePalette(context_->palette);
    QdvFreeContext(context_);
  }
  QdvContext* context_ = nullptr;
};

// Checks the result and the mark left on the page. A coloured image settles the page as kind 2,
// but a gray one leaves it at 0, since a later image may still bring colour.
TEST_F(PageColour, ImagesDecideAnUndecidedPage) {
  const BYTE grays[] = {0, 0, 0, 128, 128, 128};
  const BYTE mixed[] = {0, 0, 0, 200, 10, 10};
  const BYTE near[] = {100, 103, 98, 40, 40, 41};
  // The indexes refer to the palette in the table below, where mixed has black as entry 0 and a
  // red as entry 1. At a width of two the red entry is used; at a width of one the second index
  // lies outside the image and must not count.
  const BYTE index_bits[] = {0b01000000};  // one-bit indexes 0, 1
  struct Case {
    const char* name;
    DWORD tolerant;
    const BYTE* data;
    DWORD width;
    const BYTE* palette;
    DWORD entries;
    DWORD type, bits;
    DWORD result;
    DWORD page_kind;
  };
  const Case cases[] = {
      {"gray pixels", 0, grays, 2, nullptr, 0, kQdvDirectColour, 24, kQdvGrayExact, 0},
      {"a coloured pixel", 0, mixed, 2, nullptr, 0, kQdvDirectColour, 24, kQdvColoured, 2},
      {"near gray, exact test", 0, near, 2, nullptr, 0, kQdvDirectColour, 24, kQdvColoured, 2},
      {"near gray, tolerant test", 1, near, 2, nullptr, 0, kQdvDirectColour, 24, kQdvGrayNear, 0},
      // An all-gray palette is gray whatever the pixels.
      {"gray palette", 0, mixed, 16, grays, 2, kQdvIndexedColour, 1, kQdvGrayExact, 0},
      {"coloured entry in use", 0, index_bits, 2, mixed, 2, kQdvIndexedColour, 1, kQdvColoured, 2},
      {"coloured entry unused", 0, index_bits, 1, mixed, 2, kQdvIndexedColour, 1, kQdvGrayExact, 0},
      {"another type", 0, grays, 2, nullptr, 0, 3, 8, kQdvNotTested, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A coloured case leaves the page decided, and a decided page is not tested again, so each
    // case starts from an undecided one.
    QdvPageColourKind(context_) = 0;
    // This switch chooses the tolerant test: with the same near-gray pixels, 0 gives coloured and
    // 1 gives near gray.
    QdvJob(context_)->item1289_switch = c.tolerant;
    DWORD result = 0;
    EXPECT_EQ(QdvDetectImageColour(&result, 0, context_, c.data, c.width, 1, c.palette, c.entries, c.type, c.bits), 0);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(QdvPageColourKind(context_), c.page_kind);
  }
  // A decided page, or no page, is not tested.
  DWORD result = 0;
  // Coloured pixels are passed on purpose: the refusal has to come from the page being decided
  // already, not from the data.
  QdvPageColourKind(context_) = 1;
  EXPECT_EQ(QdvDetectImageColour(&result, 0, context_, mixed, 2, 1, nullptr, 0, kQdvDirectColour, 24), -1);
  EXPECT_EQ(result, kQdvNotTested);
  QdvPageColourKind(context_) = 0;
  // Taking away the page bits leaves an open job without a page, the other ground for refusing.
  QdvJobStateWord(context_) = kQdvJobOpen;
  EXPECT_EQ(QdvDetectImageColour(&result, 0, context_, mixed, 2, 1, nullptr, 0, kQdvDirectColour, 24), -1);
}

TEST_F(PageColour, AColouredDrawingMarksThePageOnce) {
  const BYTE grays[] = {9, 9, 9};
  const BYTE red[] = {255, 0, 0};
  EXPECT_EQ(QdvDetectColourKind(context_, grays, 1, 1, nullptr, 0, kQdvDirectColour, 24), static_cast<int>(kQdvGrayExact));
  // Gray leaves the page state at zero, so the next drawing is examined again.
  EXPECT_EQ(QdvPageColourState(context_), 0u);
  EXPECT_EQ(QdvDetectColourKind(context_, red, 1, 1, nullptr, 0, kQdvDirectColour, 24), static_cast<int>(kQdvColoured));
  // One coloured drawing is recorded in three places: the job's test word, the page's colour state
  // and the page's colour kind. The checks below expect them to agree.
  EXPECT_EQ(*static_cast<DWORD*>(context_->job.colour_test), kQdvColoured);
  EXPECT_EQ(QdvPageColourState(context_), 2u);
  EXPECT_EQ(QdvPageColourKind(context_), 2u);
  // Known coloured: gray data changes nothing any more.
  EXPECT_EQ(QdvDetectColourKind(context_, grays, 1, 1, nullptr, 0, kQdvDirectColour, 24), static_cast<int>(kQdvColoured));
  // The remembered colour does not excuse missing data: a null pointer is an error even on a page
  // known to be coloured.
  EXPECT_EQ(QdvDetectColourKind(context_, nullptr, 1, 1, nullptr, 0, kQdvDirectColour, 24), -1);
  // The state is cleared so that the unknown type 7 decides the answer and not the colour
  // remembered from the red pixel.
  QdvPageColourState(context_) = 0;
  EXPECT_EQ(QdvDetectColourKind(context_, grays, 1, 1, nullptr, 0, 7, 8), -1);
}

// ---- images through the engine ----

class ImageSteps : public engine_test::SamplePdevTest {
 protected:
  void SetUp() override {
    SamplePdevTest::SetUp();
    context_ = EnableContext();
    ASSERT_NE(context_, nullptr);
  }
  // A job still has its spool number here when a test did not go through the end of the job, so it
  // is closed first. The analysis flags belong to the tests that set them; for the others the
  // pointer is null, which HeapFree accepts. The job is released before the context it lives in,
  // and the bitmaps handed to both go last.
  void TearDown() override {
    if (spool_) EndDocPrinter(sample_->printer());
    HeapFree(GetProcessHeap(), 0, context_->job.image_processing);
    context_->job.image_processing = nullptr;
    QdvReleaseJob(context_);
    EngDeletePalette(context_->palette);
    QdvFreeContext(context_);
    for (HBITMAP b : bitmaps_) EngDeleteSurface(reinterpret_cast<HSURF>(b));
  }
  // Opens a spool job, the engine's job and a page, in that order. Any earlier job is released
  // first, so a test can call this once for each case. Items a test wants to take effect have to
  // be set before the call, because the cached ones are dropped here.
  void Start() {
    QdvReleaseJob(context_);
    // The PDEV caches some items: they are read again for each job's items.
    QdvResetItemDefaults(context_, true);
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Steps"), nullptr, const_cast<WCHAR*>(u"RAW")};
    spool_ = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, u"Steps"), 0);
    ASSERT_EQ(QdvOpenPage(context_), 0);
  }
  // Ends the page and the job; the spool job's bytes.
  std::string Finish() {
    // The page ends before the document, and the spool job is closed before its file is read, so
    // that the last bytes are in it. Clearing the number afterwards tells TearDown that nothing is
    // left open.
    EXPECT_EQ(QdvLogicalPageEnd(context_), 0);
    EXPECT_EQ(QdvDrvEndDoc(context_), 0);
    EndDocPrinter(sample_->printer());
    std::ifstream in(pal::spooler::SpoolFileOf(spool_), std::ios::binary);
    spool_ = 0;
    return std::string{std::istreambuf_iterator<char>(in), {}};
  }
  // Decodes the bytes and paints the first page on a raster of the given size in pixels. A
  // decoding problem or a drawing error is reported with its text, and an empty raster comes back
  // if there is no page.
  static qdvdecode::Raster Paint(const std::string& bytes, long width, long height) {
    auto job = qdvdecode::DecodeJob(bytes);
    EXPECT_TRUE(job.ok()) << (job.problems.empty() ? "" : job.problems[0]);
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    EXPECT_TRUE(qdvdecode::DrawPages(bytes, job, width, height, &pages, &error)) << error;
    return pages.empty() ? qdvdecode::Raster{} : pages[0];
  }
  // The operands of the job's commands of one code, in order.
  static std::vector<std::vector<std::string>> Operands(const std::string& bytes, const char* code) {
    std::vector<std::vector<std::string>> all;
    for (const auto& k : qdvdecode::DecodeJob(bytes).commands) {
      if (k.code != code) continue;
      // Operands are split at white space and kept as text, so the tests compare numbers by their
      // exact spelling and address them by position.
      std::istringstream in(k.operands);
      std::vector<std::string> fields;
      for (std::string f; in >> f;) fields.push_back(f);
      all.push_back(fields);
    }
    return all;
  }
  // The device surface of the PDEV, bound to the engine context, for the
  // blit entry.
  SURFOBJ Device() {
    // The engine finds its context by going from the surface to the device object, to the
    // plug-in's PDEV and on to the context. The surface is returned by value, but the objects it
    // points to are members of the fixture and outlive it. Tests unbind the context again after
    // the last call that uses the surface.
    pdev_.SetContext(context_);
    devobj_.pdevOEM = &pdev_;
    SURFOBJ device{};
    device.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
    device.iType = STYPE_DEVICE;
    device.sizlBitmap = SIZEL{1000, 1000};
    return device;
  }
  // Position and size of a `Cq` command's operands.
  static std::string Placement(const std::vector<std::string>& image) {
    // Operands 0 and 1 are the position and 8 and 9 the pixel size of the data sent, so a reduced
    // image shows its reduced size here and not the area it covers.
    return image[0] + "," + image[1] + " " + image[8] + "x" + image[9];
  }
  SURFOBJ* Bitmap(LONG w, LONG h, ULONG format) {
    // The top-down layout puts row 0 at pvScan0 with a positive lDelta, which the pixel loops of
    // the tests rely on. The handle is kept so that TearDown can delete the surface.
    HBITMAP b = EngCreateBitmap(SIZEL{w, h}, 0, format, BMF_TOPDOWN, nullptr);
    bitmaps_.push_back(b);
    return EngLockSurface(reinterpret_cast<HSURF>(b));
  }
  // A 24-bit photo whose every pixel differs from its neighbours.
  SURFOBJ* Photo(LONG w, LONG h) {
    SURFOBJ* s = Bitmap(w, h, BMF_24BPP);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        BYTE* p = static_cast<BYTE*>(s->pvScan0) + y * s->lDelta + 3 * x;
        // Bytes are stored blue, green, red. Blue moves by 3 per column and green by 2 per row, so
        // an image shifted by one pixel in either direction does not match. The first pixel is 0,
        // 0, 90, so the photo also counts as coloured; large coordinates wrap within the byte.
        p[0] = static_cast<BYTE>(x * 3), p[1] = static_cast<BYTE>(y * 2 + x), p[2] = static_cast<BYTE>(90 + x / 2 + y);
      }
    return s;
  }
  QdvContext* context_ = nullptr;
  DWORD spool_ = 0;
  std::vector<HBITMAP> bitmaps_;
};

// 32-bit sources, and 24-bit ones stored red first, through the translation
// the surface's palette gives: the fourth byte dropped, or red and blue
// swapped. (The layer makes no 16-bit surfaces.)
TEST_F(ImageSteps, DirectColourSourcesOfEveryLayoutPaintBack) {
  struct Case {
    const char* name;
    ULONG format;
    FLONG red, green, blue;
  };
  const Case cases[] = {
      {"32-bit, fourth byte dropped", BMF_32BPP, 0xFF0000, 0xFF00, 0xFF},
      {"32-bit, red first", BMF_32BPP, 0xFF, 0xFF00, 0xFF0000},
      {"24-bit, red first", BMF_24BPP, 0xFF, 0xFF00, 0xFF0000},
  };
  // Odd sizes make the 24-bit rows need padding: 37 pixels are 111 bytes, stored in 112.
  constexpr LONG kWidth = 37, kHeight = 23;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SURFOBJ* src = Bitmap(kWidth, kHeight, c.format);
    ASSERT_NE(src, nullptr);
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < src->lDelta; ++x)
        static_cast<BYTE*>(src->pvScan0)[y * src->lDelta + x] = static_cast<BYTE>(x * 29 + y * 13);
    // The masks say in which byte each colour lies: red as 0xFF is the lowest byte, so it is
    // stored first. The palette is attached to the surface as well as to the translation, so the
    // pixel reader that gives the expected colours sees the same layout as the engine.
    HPALETTE palette = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, c.red, c.green, c.blue);
    ASSERT_TRUE(pal::ddi::SetSurfacePalette(src, palette));
    auto xlate = pal::ddi::CreateXlate(palette, nullptr);
    Start();
    // The loops above filled whole rows, fourth bytes and padding included, so stray bytes taken
    // for colour would show. The image is placed off the origin at 3, 4 and painted back from
    // there.
    ASSERT_EQ(QdvWriteImage(context_, src, xlate->obj(), RECTL{0, 0, kWidth, kHeight}, 3, 4, 1, 1, 2, 0xCC), 1);
    auto page = Paint(Finish(), 50, 30);
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) ASSERT_EQ(page.At(x + 3, y + 4), pal::ddi::GetPixelRgb(src, x, y)) << x << "," << y;
    EngDeletePalette(palette);
  }
}

TEST_F(ImageSteps, ReducedPhotosCoverTheirDestinationWithBlockMeans) {
  constexpr LONG kWidth = 120, kHeight = 80;
  SURFOBJ* photo = Photo(kWidth, kHeight);
  // Items: reduction on, photos at 300 dpi on the 600 dpi device.
  items_.values = {{1302, 1}, {350, 300}, {20, 600}, {21, 600}};
  Start();
  QdvReduction reduction{};
  // 120 pixels at 300 of 600 dpi become 60, and 80 become 40. The size is worked out separately
  // from the writing, and the same record is then passed to QdvWriteImage.
  ASSERT_EQ(QdvReductionSetup(context_, &reduction, photo, 0xCC, kWidth, kHeight, kWidth, kHeight), 1);
  EXPECT_EQ(reduction.width, 60u);
  EXPECT_EQ(reduction.height, 40u);
  // Only source copies of 16, 24 and 32 bits are reduced.
  QdvReduction none{};
  // Three refusals follow: a raster operation other than the plain copy 0xCC, an eight-bit source,
  // and a destination twice as large as the source. The record has to remain disabled after them.
  EXPECT_EQ(QdvReductionSetup(context_, &none, photo, 0x88, kWidth, kHeight, kWidth, kHeight), 0);
  EXPECT_EQ(QdvReductionSetup(context_, &none, Bitmap(8, 8, BMF_8BPP), 0xCC, 8, 8, 4, 4), 0);
  EXPECT_EQ(QdvReductionSetup(context_, &none, photo, 0xCC, kWidth, kHeight, 2 * kWidth, 2 * kHeight), 0);
  EXPECT_EQ(none.enabled, 0u);
  ASSERT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, kWidth, kHeight}, 10, 10, 1, 1, 2, 0xCC, nullptr,
                          nullptr, nullptr, &reduction),
            1);
  const std::string bytes = Finish();
  auto images = Operands(bytes, "Cq");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0][2], "2");  // the matrix doubles the reduced pixels
  EXPECT_EQ(Placement(images[0]), "10,10 60x40");
  auto page = Paint(bytes, 200, 120);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      // Each 2 x 2 block of the source is its rounded mean.
      const LONG bx = x / 2 * 2, by = y / 2 * 2;
      ULONG want = 0;
      for (int shift : {16, 8, 0}) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += (pal::ddi::GetPixelRgb(photo, bx + dx, by + dy) >> shift) & 0xFF;
        // The colour is rebuilt channel by channel with the rounding of the reduction: four values
        // with the sum 10 give 3. All four page pixels of a block are compared with this one
        // colour, as the halved image is painted at twice its size.
        want |= static_cast<ULONG>((sum + 2) / 4) << shift;
      }
      ASSERT_EQ(page.At(x + 10, y + 10), want) << x << "," << y;
    }
}

TEST_F(ImageSteps, TurnedPagesGetTurnedImagesThatPaintTheSame) {
  constexpr LONG kWidth = 90, kHeight = 70;
  SURFOBJ* photo = Photo(kWidth, kHeight);
  Start();
  // The turn is set on the context directly once the page is open, so the page set-up itself plays
  // no part and the images alone are tested.
  QdvPageTurnValue(context_) = 1;
  ASSERT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, kWidth, kHeight}, 20, 30, 1, 1, 2, 0xCC), 1);
  // Sides of 64 pixels or less stay upright.
  SURFOBJ* small = Photo(64, 100);
  ASSERT_EQ(QdvWriteImage(context_, small, nullptr, RECTL{0, 0, 64, 100}, 150, 0, 1, 1, 2, 0xCC), 1);
  const std::string bytes = Finish();
  auto images = Operands(bytes, "Cq");
  ASSERT_EQ(images.size(), 2u);
  // Position (left, bottom), matrix (0, 1, -1, 0), sides exchanged.
  EXPECT_EQ(Placement(images[0]), "20,100 70x90");
  // The photo is 90 x 70 at 20, 30, so its lower edge lies at 30 + 70 = 100, which is the position
  // sent. The matrix undoes the turn of the pixels, and the painted page must look as if nothing
  // had been turned.
  EXPECT_EQ(images[0][2] + " " + images[0][3] + " " + images[0][4] + " " + images[0][5], "0 1 -1 0");
  EXPECT_EQ(Placement(images[1]), "150,0 64x100");
  auto page = Paint(bytes, 250, 120);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) ASSERT_EQ(page.At(x + 20, y + 30), pal::ddi::GetPixelRgb(photo, x, y)) << x << "," << y;
  // The pixels just left and right of the photo are still paper white, so the turned image covers
  // neither a column too many nor one too far to the side.
  EXPECT_EQ(page.At(19, 30), 0xFFFFFFu);
  EXPECT_EQ(page.At(20 + kWidth, 30), 0xFFFFFFu);
}

TEST_F(ImageSteps, ImagesWithMasksShowOnlyWhereTheMaskIsSet) {
  constexpr LONG kWidth = 40, kHeight = 30;
  SURFOBJ* photo = Photo(kWidth, kHeight);
  // The mask is five columns wider than the photo and is used from column 5, so the first mask bit
  // lies in the middle of a byte. Column 0 of the photo is bit 0x04 of byte 0, and the engine has
  // to shift the rows into place.
  SURFOBJ* mask = Bitmap(kWidth + 5, kHeight, BMF_1BPP);
  // A chequer of cells four wide and three high, so a mask shifted by one pixel or turned would
  // not fit.
  auto set = [](LONG x, LONG y) { return (x / 4 + y / 3) % 2 == 0; };
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      if (set(x, y)) static_cast<BYTE*>(mask->pvScan0)[y * mask->lDelta + (x + 5) / 8] |= static_cast<BYTE>(0x80 >> ((x + 5) % 8));
  Start();
  // In the operation 0xAACC the low byte copies the source where the mask is set, and the high
  // byte leaves the destination as it is elsewhere, here paper white.
  const POINTL mask_point{5, 0};
  ASSERT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, kWidth, kHeight}, 0, 0, 1, 1, 3, 0xAACC, mask,
                          &mask_point),
            1);
  // A mask that does not cover the area fails the image.
  const POINTL outside{20, 0};
  EXPECT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, kWidth, kHeight}, 0, 0, 1, 1, 3, 0xAACC, mask,
                          &outside),
            0);
  const std::string bytes = Finish();
  auto images = Operands(bytes, "Cq");
  // The second call needed mask columns 20 to 59 of a mask with 45. It failed, and nothing of it
  // may have reached the stream.
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0][10], "2");  // mask flag
  auto page = Paint(bytes, kWidth, kHeight);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      ASSERT_EQ(page.At(x, y), set(x, y) ? pal::ddi::GetPixelRgb(photo, x, y) : 0xFFFFFFu) << x << "," << y;
}

// Sends three images in each job: true-colour pixels that happen to be gray, indexes with a gray
// palette, and a coloured photo. Each is to be sent in the smallest form that keeps its colours,
// whichever compression method is chosen.
TEST_F(ImageSteps, GrayPicturesGoAsOneByteAPixel) {
  constexpr LONG kWidth = 50, kHeight = 40;
  SURFOBJ* gray = Bitmap(kWidth, kHeight, BMF_24BPP);
  // The gray value is 4x + y and reaches 235 at most, so it does not wrap and can be computed
  // again when the page is checked.
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) std::memset(static_cast<BYTE*>(gray->pvScan0) + y * gray->lDelta + 3 * x, x * 4 + y, 3);
  SURFOBJ* photo = Photo(kWidth, kHeight);
  SURFOBJ* indexed = Bitmap(16, 8, BMF_8BPP);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 16; ++x) static_cast<BYTE*>(indexed->pvScan0)[y * indexed->lDelta + x] = static_cast<BYTE>((x + y) % 3);
  const std::vector<ULONG> table = {0x000000, 0x808080, 0xE0E0E0};
  auto xlate = pal::ddi::CreateTableXlate(table);
  struct Case {
    const char* name;
    DWORD method;
    const char* encoding;
    int tolerance;
  };
  // The first two methods lose nothing and must give the grays exactly. JPEG may be off by up to 6
  // levels.
  const Case cases[] = {{"plain", 0, "1", 0}, {"rows", 1, "8", 0}, {"JPEG", 2, "4", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = {{330, c.method}, {8205, 0x01020000}};
    Start();
    // The reduction to gray belongs to the colour step, so the case stops here if the job opened
    // without one.
    ASSERT_NE(context_->job.colour_pipeline, nullptr);
    // The three areas do not overlap: the gray picture ends at column 50 and row 40, the indexed
    // one starts at column 60 and the photo at row 50.
    ASSERT_EQ(QdvWriteImage(context_, gray, nullptr, RECTL{0, 0, kWidth, kHeight}, 0, 0, 1, 1, 2, 0xCC), 1);
    ASSERT_EQ(QdvWriteImage(context_, indexed, xlate->obj(), RECTL{0, 0, 16, 8}, 60, 0, 1, 1, 2, 0xCC), 1);
    ASSERT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, kWidth, kHeight}, 0, 50, 1, 1, 2, 0xCC), 1);
    const std::string bytes = Finish();
    auto images = Operands(bytes, "Cq");
    ASSERT_EQ(images.size(), 3u);
    // Gray pixels (kind 3, or JPEG's 5) of a third of the size; the palette
    // as a gray colour table; the coloured photo stays RGB.
    EXPECT_EQ(images[0][12], c.method == 2 ? "5" : "3");
    EXPECT_EQ(images[0][15], c.encoding);
    if (c.method == 0) {
      // The length is checked for the plain method alone, where it follows from the size: 50 * 40
      // = 2000 bytes instead of 6000. Compressed lengths depend on the data.
      EXPECT_EQ(images[0][16], std::to_string(kWidth * kHeight));
    }
    EXPECT_EQ(images[2][12], c.method == 2 ? "5" : "4");
    auto tables = Operands(bytes, "AV");
    // One table in the job means that just the indexed image brought one; the gray picture must
    // not be turned into indexes.
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0][0], "10");
    auto page = Paint(bytes, 80, 90);
    int worst = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        const ULONG got = page.At(x, y);
        // Multiplying by 0x010101 repeats the low byte in the three channels, 0x35 becoming
        // 0x353535. The pixel must equal that even under JPEG: it may be a little too light or
        // dark, but never tinted.
        ASSERT_EQ(got, (got & 0xFF) * 0x010101u);
        worst = std::max(worst, std::abs(static_cast<int>(got & 0xFF) - (x * 4 + y)));
      }
    EXPECT_LE(worst, c.tolerance);
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 0; x < 16; ++x) ASSERT_EQ(page.At(60 + x, y), table[(x + y) % 3]);
    // The photo's pixel 7, 7 lies at row 57 because the photo was placed at row 50. It is not
    // compared for JPEG, which does not keep single pixels exactly.
    if (c.method != 2) {
      EXPECT_EQ(page.At(7, 57), pal::ddi::GetPixelRgb(photo, 7, 7));
    }
  }
}

TEST_F(ImageSteps, HeldImagesGoOutInOrderWithTheirClipsBeforeAnythingElse) {
  constexpr LONG kWidth = 60, kHeight = 40;
  SURFOBJ* photo = Photo(kWidth, kHeight);
  Start();
  // While this word carries the analysis flag, images are held instead of written. It comes from
  // the process heap because the context takes the pointer and TearDown frees it from there.
  auto* flags = static_cast<DWORD*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(DWORD)));
  *flags = kQdvAnalyseImages;
  context_->job.image_processing = flags;
  auto left = pal::ddi::CreateClip({RECTL{0, 0, 30, 100}});
  // The second clip has two rectangles with a gap between them, so the held image has to keep the
  // whole region and not just its bounds.
  auto bands = pal::ddi::CreateClip({RECTL{100, 0, 130, 10}, RECTL{100, 20, 160, 30}});
  QdvOutput* out = QdvJobOutput(context_);
  // The fill level of the output is noted before the images, as a byte written too early would
  // move it.
  const auto before = out->buffered;
  ASSERT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, kWidth, kHeight}, 0, 0, 1, 1, 2, 0xCC, nullptr,
                          nullptr, left->obj()),
            1);
  ASSERT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, kWidth, kHeight}, 100, 0, 1, 1, 2, 0xCC, nullptr,
                          nullptr, bands->obj()),
            1);
  // Nothing is written while they are held.
  EXPECT_EQ(out->buffered, before);
  ASSERT_NE(QdvDeferredImages(context_), nullptr);
  EXPECT_EQ(QdvDeferredImages(context_)->count, 2u);
  *flags = 0;
  // A fill sends them first.
  SURFOBJ device = Device();
  // The flag is off by now, so the fill is written directly. It has to push the held images out
  // first, or it would be painted under images drawn before it.
  RECTL fill{0, 45, 10, 50};
  ASSERT_TRUE(QdvBitBlt(&device, nullptr, nullptr, nullptr, nullptr, &fill, nullptr, nullptr, nullptr, nullptr,
                        nullptr, 0x0000, kQdvBlitTransfer, nullptr, 0));
  pdev_.SetContext(nullptr);
  EXPECT_EQ(QdvDeferredImages(context_)->count, 0u);
  // Flushing an empty list counts as success, so callers need not look at the count first.
  EXPECT_EQ(QdvFlushDeferredImages(context_), 1);  // nothing left
  const std::string bytes = Finish();
  // Two images for three clip rectangles: the image with two bands is sent once under its clip and
  // not once per band.
  EXPECT_EQ(Operands(bytes, "Cq").size(), 2u);
  const std::string codes = qdvdecode::DecodeJob(bytes).Codes();
  // The last image comes before the first fill, which proves the order for both images at once.
  EXPECT_LT(codes.rfind("Cq"), codes.find("CG")) << codes;
  auto page = Paint(bytes, 200, 50);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) {
      const ULONG photo_pixel = pal::ddi::GetPixelRgb(photo, x, y);
      ASSERT_EQ(page.At(x, y), x < 30 ? photo_pixel : 0xFFFFFFu) << x << "," << y;
      // The bands in the photo's own columns, after taking off its offset of 100: the upper one is
      // 30 wide, the lower one 160 - 100 = 60 and so the photo's full width. Rows 10 to 19 between
      // them stay white.
      const bool in_band = (x < 30 && y < 10) || (y >= 20 && y < 30);
      ASSERT_EQ(page.At(100 + x, y), in_band ? photo_pixel : 0xFFFFFFu) << x << "," << y;
    }
  EXPECT_EQ(page.At(5, 47), 0u);
}

TEST_F(ImageSteps, TheFirstColouredImageMakesAnAutomaticPageAColourPage) {
  SURFOBJ* gray = Bitmap(20, 10, BMF_24BPP);
  // Twenty pixels of three bytes are 60 bytes with one value a row, which makes each pixel an
  // exact gray.
  for (LONG y = 0; y < 10; ++y) std::memset(static_cast<BYTE*>(gray->pvScan0) + y * gray->lDelta, 40 + y, 60);
  SURFOBJ* photo = Photo(20, 10);
  Start();  // colour mode automatic: the page's colour is undecided
  ASSERT_EQ(QdvJob(context_)->colour_mode, 0u);
  ASSERT_EQ(QdvPageColourKind(context_), 0u);
  ASSERT_EQ(QdvWriteImage(context_, gray, nullptr, RECTL{0, 0, 20, 10}, 0, 0, 1, 1, 2, 0xCC), 1);
  // The gray image was tested, as the job's word shows, yet the page remains undecided and the
  // next image still has a say.
  EXPECT_EQ(QdvPageColourKind(context_), 0u);
  EXPECT_EQ(*static_cast<DWORD*>(context_->job.colour_test), kQdvGrayExact);
  ASSERT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, 20, 10}, 0, 20, 1, 1, 2, 0xCC), 1);
  EXPECT_EQ(QdvPageColourKind(context_), 2u);
  EXPECT_EQ(*static_cast<DWORD*>(context_->job.colour_test), kQdvColoured);
  Finish();
}

TEST_F(ImageSteps, BlitsSendOnlyTheClippedPartAndMaskedCopiesWithTheirMask) {
  SURFOBJ* photo = Photo(100, 50);
  SURFOBJ* mask = Bitmap(100, 50, BMF_1BPP);
  // 0xF0 in each byte sets columns 0 to 3 of every eight and clears 4 to 7. The painted page is
  // checked once in each half.
  std::memset(mask->pvScan0, 0xF0, static_cast<size_t>(mask->lDelta) * 50);
  Start();
  QdvJob(context_)->item29253_switch = 1;
  SURFOBJ device = Device();
  auto clip = pal::ddi::CreateClip({RECTL{20, 10, 60, 40}});
  RECTL dst{0, 0, 100, 50};
  POINTL origin{0, 0};
  ASSERT_TRUE(QdvBitBlt(&device, photo, nullptr, clip->obj(), nullptr, &dst, nullptr, &origin, nullptr, nullptr,
                        nullptr, 0xCCCC, kQdvBlitTransfer, nullptr, 0));
  // The second copy lies below the first with a gap of ten rows, so photo row 10 appears on page
  // row 70.
  RECTL below{0, 60, 100, 110};
  ASSERT_TRUE(QdvBitBlt(&device, photo, mask, nullptr, nullptr, &below, nullptr, &origin, &origin, nullptr, nullptr,
                        0xAACC, kQdvBlitTransfer, nullptr, 0));
  pdev_.SetContext(nullptr);
  const std::string bytes = Finish();
  auto images = Operands(bytes, "Cq");
  ASSERT_EQ(images.size(), 2u);
  // The clipped copy: 40 x 30 pixels from (20, 10).
  EXPECT_EQ(Placement(images[0]), "20,10 40x30");
  // The masked copy carries its mask: four pixels of every eight.
  EXPECT_EQ(images[1][10], "2");
  auto page = Paint(bytes, 100, 110);
  // Column 25, row 15 lies inside the clip. The source point moves along with the clipped corner:
  // sending the 40 x 30 pixels from the photo's own corner would show a different colour here.
  EXPECT_EQ(page.At(25, 15), pal::ddi::GetPixelRgb(photo, 25, 15));
  EXPECT_EQ(page.At(2, 70), pal::ddi::GetPixelRgb(photo, 2, 10));
  EXPECT_EQ(page.At(5, 70), 0xFFFFFFu);
}

TEST_F(ImageSteps, ThePageSendSendsTheHeldImagesFirst) {
  SURFOBJ* photo = Photo(30, 20);
  Start();
  auto* flags = static_cast<DWORD*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(DWORD)));
  *flags = kQdvAnalyseImages;
  context_->job.image_processing = flags;
  ASSERT_EQ(QdvWriteImage(context_, photo, nullptr, RECTL{0, 0, 30, 20}, 5, 5, 1, 1, 2, 0xCC), 1);
  ASSERT_EQ(QdvDeferredImages(context_)->count, 1u);
  SURFOBJ device = Device();
  // Sending the page ends it as well, so the steps after it repeat Finish without the separate
  // page end.
  EXPECT_TRUE(QdvDrvSendPage(&device));
  pdev_.SetContext(nullptr);
  EXPECT_EQ(QdvDeferredImages(context_)->count, 0u);
  EXPECT_EQ(QdvDrvEndDoc(context_), 0);
  EndDocPrinter(sample_->printer());
  std::ifstream in(pal::spooler::SpoolFileOf(spool_), std::ios::binary);
  spool_ = 0;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::string codes = qdvdecode::DecodeJob(bytes).Codes();
  // The image belongs to the page it was drawn on.
  EXPECT_NE(codes.find("Cq EP FB ED"), std::string::npos) << codes;
}

// ---- page set-up ----

TEST_F(ImageSteps, TwoColourPagesAnnounceTheirPair) {
  struct Case {
    DWORD pair, saturation;
    const char* flags;  // EJ operands, or none
  };
  // Pairs 0 and 7 expect no announcement at all; the others expect one command whose second
  // operand depends on the pair and on the saturation.
  const Case cases[] = {{0, 0, nullptr}, {1, 0, "2 1"}, {2, 1, "2 68"}, {3, 0, "2 2"}, {6, 1, "2 96"}, {7, 0, nullptr}};
  items_.values[270] = 2;  // colour: the set-up is written, not held for a colour decision
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    Start();
    // The pair is written into the job after Start, which opened a fresh one, and before the
    // set-up that reads it.
    QdvJob(context_)->dual_colour_pair = c.pair;
    QdvJob(context_)->dual_colour_saturation = c.saturation;
    ASSERT_EQ(QdvWritePageSetup(context_, 2, 0, 0x51, 210, 297, 0), 0);
    // The job is finished before the case may be skipped, so the next round starts without an open
    // page.
    const std::string bytes = Finish();
    auto ej = Operands(bytes, "EJ");
    if (!c.flags) {
      EXPECT_TRUE(ej.empty());
      continue;
    }
    ASSERT_EQ(ej.size(), 1u);
    EXPECT_EQ(ej[0][0] + " " + ej[0][1], c.flags);
    const std::string codes = qdvdecode::DecodeJob(bytes).Codes();
    // The announcement has to follow the page's own set-up command directly.
    EXPECT_NE(codes.find("Ec EJ"), std::string::npos) << codes;
  }
}

// Records one page into the store and replays it. While recording is on, the set-up, the matrix
// and the two page ends leave markers from which the commands can be made later.
TEST_F(ImageSteps, RecordedPagesGetMarkersInsteadOfSetUpAndEnds) {
  items_.values[270] = 2;  // the page's own set-up is written: no store is open yet
  Start();
  QdvOutput* out = QdvJobOutput(context_);
  ASSERT_EQ(QdvPageStoreBegin(out, 1, 4), 0);
  ASSERT_EQ(QdvPageStoreStartPage(out, 1), 0);
  QdvRecordingWord(context_) = kQdvRecordingStored | 0x1 | 0x4 | 0x8 | 0x10 | 0x20;
  context_->output_paper.width = 1000;
  ASSERT_EQ(QdvWritePageSetup(context_, 2, 3, 0x51, 210, 297, 1), 0);
  const float matrix[6] = {1, 0, 0, 1, 5, 6};
  ASSERT_EQ(QdvSetPageMatrix(context_, matrix), 0);
  ASSERT_EQ(QdvWritePageEndStart(context_), 0);
  ASSERT_EQ(QdvWritePageEnd(context_), 0);
  // The extra recording bits are taken off again before the page is closed, so nothing further is
  // marked. The replay reads from the same output the page was stored in.
  QdvRecordingWord(context_) = kQdvRecordingStored;
  ASSERT_EQ(QdvPageStoreEndPage(out), 0);
  // The replay finds the four markers in order, with their records.
  ASSERT_EQ(QdvPageStoreBeginReplay(out, 1), 0);
  QdvMarkerHeader header{};
  // The lengths are the bytes of each record. The two end markers carry none, and the loop must
  // not ask the store for data there.
  const std::pair<WORD, WORD> expected[] = {{kQdvMarkerPageSetup, 60}, {kQdvMarkerTransform, 72},
                                            {kQdvMarkerPageEnd, 0}, {kQdvMarkerLogicalEnd, 0}};
  for (const auto& [kind, length] : expected) {
    ASSERT_EQ(QdvPageStoreNextMarker(out, &header), 0);
    EXPECT_EQ(header.kind, kind);
    ASSERT_EQ(header.length, length);
    std::vector<BYTE> data(length);
    if (length) {
      ASSERT_EQ(QdvPageStoreReadData(out, length, data.data()), 0);
    }
    if (kind == kQdvMarkerPageSetup) {
      // The first three bytes are the arguments given to QdvWritePageSetup, followed by the sizes
      // as floats from byte 4, the paper's 32 bytes from byte 12 and the last argument at byte 52.
      // Values are copied out because a byte buffer need not be aligned for them.
      EXPECT_EQ(data[0], 2);
      EXPECT_EQ(data[1], 3);
      EXPECT_EQ(data[2], 0x51);
      float w;
      std::memcpy(&w, data.data() + 4, 4);
      EXPECT_EQ(w, 210);
      // The output paper's geometry as the page layout holds it.
      EXPECT_EQ(std::memcmp(data.data() + 12, &QdvLayout(context_)->output, 32), 0);
      DWORD turn;
      std::memcpy(&turn, data.data() + 52, 4);
      EXPECT_EQ(turn, 1u);
    } else if (kind == kQdvMarkerTransform) {
      // The first 24 of the 72 bytes are the matrix that was set; its last two values are the
      // shift by 5 and 6.
      float m[6];
      std::memcpy(m, data.data(), 24);
      EXPECT_EQ(m[4], 5);
      EXPECT_EQ(m[5], 6);
    }
  }
  // After the fourth marker the store reports the end of the page through the return value, not
  // through another header.
  EXPECT_EQ(QdvPageStoreNextMarker(out, &header), kQdvMarkerPageFinished);
  QdvPageStoreFree(out);
}

TEST_F(ImageSteps, ReplayedSetUpsSendPaperAndBindingChangesOnly) {
  Start();
  // Builds a set-up record with the three values under test at their places: paper at byte 12,
  // width at 32 and binding at 56. The rest is zero and thus equal in all of them.
  QdvPageSetupCopy previous{};
  auto marker = [](DWORD paper, LONG width, DWORD binding) {
    std::vector<BYTE> m(60, 0);
    std::memcpy(m.data() + 12, &paper, 4);
    std::memcpy(m.data() + 32, &width, 4);
    std::memcpy(m.data() + 56, &binding, 4);
    return m;
  };
  const auto a4 = marker(1, 4000, 1), a4_again = marker(1, 4000, 1), a3 = marker(1, 5600, 1),
             a3_top = marker(1, 5600, 3);
  ASSERT_EQ(QdvPageSetupChanged(context_, &previous, a4.data()), 0);  // first page: binding only
  // An unchanged set-up sends nothing, so the call before it must have stored its record in
  // previous. The next one has the same paper number but a width of 5600 instead of 4000 and sends
  // the paper command; the last changes the binding from 1 to 3 and sends that alone.
  ASSERT_EQ(QdvPageSetupChanged(context_, &previous, a4_again.data()), 0);
  ASSERT_EQ(QdvPageSetupChanged(context_, &previous, a3.data()), 0);
  ASSERT_EQ(QdvPageSetupChanged(context_, &previous, a3_top.data()), 0);
  const std::string bytes = Finish();
  const std::string codes = qdvdecode::DecodeJob(bytes).Codes();
  auto fh = Operands(bytes, "FH");
  ASSERT_EQ(fh.size(), 2u);
  EXPECT_EQ(fh[0][0] + " " + fh[0][1], "0 2");
  EXPECT_EQ(fh[1][0] + " " + fh[1][1], "1 1");
  // Four set-ups give three commands: binding, paper, binding.
  EXPECT_EQ(Operands(bytes, "FC").size(), 1u);
  EXPECT_NE(codes.find("FH FC FH"), std::string::npos) << codes;
}

// ---- glyph measures ----

// The system's sans-serif face with an em of 100 pixels at 600 dpi.
std::unique_ptr<pal::ddi::Font> FontOf100Pixels() { return pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), 100, 600); }

TEST(GlyphMeasures, OutlinesAndSizesOfARealFont) {
  auto font = FontOf100Pixels();
  ASSERT_NE(font, nullptr);
  const HGLYPH o = font->GlyphOf(U'O');
  DWORD flags_n = 0, points_n = 0;
  // Called twice: without buffers it gives the two counts, and with buffers of those sizes it
  // fills them.
  ASSERT_EQ(QdvGlyphOutline(font->obj(), &flags_n, nullptr, &points_n, nullptr, o), 1);
  std::vector<BYTE> flags(flags_n);
  std::vector<POINTFIX> points(points_n);
  ASSERT_EQ(QdvGlyphOutline(font->obj(), &flags_n, flags.data(), &points_n, points.data(), o), 1);
  // Two closed figures ("O" has an inner contour), each begun by a move;
  // every flag takes its points: 1 and 2 one, 4 three, 5 and 6 none.
  DWORD moves = 0, closes = 0, used = 0;
  for (BYTE f : flags) {
    moves += f == kQdvOutlineMove, closes += f == kQdvOutlineClose;
    used += f == kQdvOutlineBezier ? 3 : (f == kQdvOutlineMove || f == kQdvOutlineLine) ? 1 : 0;
  }
  EXPECT_EQ(flags.front(), kQdvOutlineMove);
  EXPECT_EQ(flags.back(), kQdvOutlineEnd);
  EXPECT_EQ(moves, 2u);
  EXPECT_EQ(closes, 2u);
  EXPECT_EQ(used, points_n);
  DWORD size = 0;
  ASSERT_EQ(QdvGlyphBitmapBytes(font->obj(), o, &size), 1);
  EXPECT_EQ(size % 4, 0u);
  // The division is done first, so the bound is 12 * 50 = 600 bytes: roughly half an em square at
  // one bit a pixel, which a bitmap of this letter has to exceed.
  EXPECT_GT(size, 100u / 8 * 50);
  // The matrix scales the font's transform by its em units, y upwards.
  XFORML scale{2, 0, 0, 3, 0, 0};
  auto transform = pal::ddi::CreateXform(scale);
  float m[6];
  ASSERT_EQ(QdvGlyphMatrix(m, font->obj(), transform->obj()), 1);
  const float u = FONTOBJ_pifi(font->obj())->fwdUnitsPerEm;
  // With an em of 2048 units, for example, the results would be 4096 and -6144. The scale is per
  // em, so outlines can be sent in the font's own units.
  EXPECT_EQ(m[0], 2 * u);
  EXPECT_EQ(m[3], -3 * u);
  EXPECT_EQ(m[1], 0);
}

TEST_F(ImageSteps, OutlineSizesAndFontHeights) {
  auto font = FontOf100Pixels();
  ASSERT_NE(font, nullptr);
  const HGLYPH o = font->GlyphOf(U'O');
  DWORD n = 0, p = 0;
  ASSERT_EQ(QdvGlyphOutline(font->obj(), &n, nullptr, &p, nullptr, o), 1);
  struct Case {
    bool short_form;
    DWORD conversion;
    DWORD size;
  };
  // Flags take half a byte each, rounded up, and points four bytes in the short form or eight in
  // the long one. The constants include the 3 needed to round up to four bytes. With 5 flags and 4
  // points the sizes are 28, 64 and 44.
  const Case cases[] = {{true, 0, ((n + 1) / 2 + 4 * p + 11) & ~3u},
                        {false, 1, (8 * p + (n + 5) / 2 + 27) & ~3u},
                        {false, 0, (8 * p + (n + 1) / 2 + 11) & ~3u}};
  for (const auto& c : cases) {
    QdvJob(context_)->item1343 = c.conversion;
    DWORD size = 0, fn = 0, fp = 0;
    ASSERT_EQ(QdvGlyphOutlineBytes(context_, font->obj(), o, c.short_form, &size, &fn, &fp), 1);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(fn, n);
    EXPECT_EQ(fp, p);
  }
  // An em of 100 pixels at 600 dpi is 12 points; scaled by 3, 36.
  items_.values = {{21, 600}};
  const float em = FONTOBJ_pifi(font->obj())->fwdUnitsPerEm;
  // The scale turns font units into pixels, so 100 / em makes the em 100 pixels high: 100 * 72 /
  // 600 = 12 points. The resolution comes from item 21, set just above.
  const struct {
    float scale;
    DWORD points;
  } heights[] = {{100 / em, 12}, {300 / em, 36}};
  for (const auto& h : heights) {
    auto transform = pal::ddi::CreateXform(XFORML{h.scale, 0, 0, h.scale, 0, 0});
    DWORD points = 0;
    ASSERT_EQ(QdvFontHeightPoints(context_, font->obj(), &points, transform->obj()), 1);
    EXPECT_EQ(points, h.points);
  }
}

}  // namespace
