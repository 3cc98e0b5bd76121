// The blending blits: transparent and per-pixel alpha copies sent as
// images with their own masks, constant alpha as an operation with a dot
// pattern, painted back by the test decoder against the engine's own
// simulations; and the hook tables that hand them out.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocHooks.h"
#include "QdvBrushBlend.h"
#include "drawing_fixture.h"
#include "qdvdecode/page_raster.h"

namespace {

constexpr LONG kPage = 64;

class Blend : public engine_test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Enable();
  }
  // The job's transparency method: both blends.
  void Enable() { QdvJob(context_)->transparency_method = kQdvAlphaBlendEnabled | kQdvTransparentEnabled; }
  // A 24 or 32-bit source of stripes: blue, the key colour, red, ...
  SURFOBJ* Source(ULONG format, BYTE alpha = 0xFF) {
    SURFOBJ* s = Bitmap(16, 12, format);
    const int bytes = format == BMF_32BPP ? 4 : 3;
    for (LONG y = 0; y < 12; ++y)
      for (LONG x = 0; x < 16; ++x) {
        BYTE* p = static_cast<BYTE*>(s->pvScan0) + y * s->lDelta + bytes * x;
        const ULONG c = (x / 3) % 3 == 0 ? 0x2040C0 : (x / 3) % 3 == 1 ? kKey : 0xC02040;
        p[0] = static_cast<BYTE>(c), p[1] = static_cast<BYTE>(c >> 8), p[2] = static_cast<BYTE>(c >> 16);
        if (bytes == 4) p[3] = alpha;
      }
    return s;
  }
  // The page painted back, and the count of pixels that differ from
  // `reference` (null: a white page).
  int Differences(SURFOBJ* reference, int* painted) {
    auto job = Finish();
    EXPECT_TRUE(job.ok()) << (job.problems.empty() ? "" : job.problems[0]);
    drawing_ = Drawing(job);
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    EXPECT_TRUE(qdvdecode::DrawPages(bytes_, job, kPage, kPage, &pages, &error)) << error;
    if (pages.size() != 1) return -1;
    int differ = 0;
    *painted = 0;
    for (LONG y = 0; y < kPage; ++y)
      for (LONG x = 0; x < kPage; ++x) {
        const ULONG want = reference ? pal::ddi::GetPixelRgb(reference, x, y) : 0xFFFFFF;
        differ += pages[0].At(x, y) != want;
        *painted += pages[0].At(x, y) != 0xFFFFFF;
      }
    return differ;
  }
  SURFOBJ* White() {
    SURFOBJ* s = Bitmap(kPage, kPage, BMF_24BPP);
    RECTL all{0, 0, kPage, kPage};
    EngEraseSurface(s, &all, 0xFFFFFF);
    return s;
  }
  static constexpr ULONG kKey = 0x00FF00;
  std::string drawing_;  // the codes of the page's drawing
};

TEST_F(Blend, TransparentCopiesLeaveTheKeyColourOut) {
  auto rgb = pal::ddi::CreateXlate(nullptr, nullptr);
  RECTL dst{10, 20, 42, 44}, src{0, 0, 16, 12};  // stretched by two
  SURFOBJ* source = Source(BMF_24BPP);
  ASSERT_TRUE(Kvpf::DrvTransparentBlt(&device_, source, nullptr, rgb->obj(), &dst, &src, kKey, 0));
  SURFOBJ* reference = White();
  ASSERT_TRUE(EngTransparentBlt(reference, source, nullptr, rgb->obj(), &dst, &src, kKey, 0));
  int painted = 0;
  EXPECT_EQ(Differences(reference, &painted), 0);
  EXPECT_GT(painted, 300);
  EXPECT_EQ(drawing_, "AL AR Cq");
}

TEST_F(Blend, ASourceOfOnlyTheKeyColourDrawsNothing) {
  auto rgb = pal::ddi::CreateXlate(nullptr, nullptr);
  SURFOBJ* source = Bitmap(8, 8, BMF_24BPP);
  RECTL all{0, 0, 8, 8}, dst{4, 4, 12, 12};
  EngEraseSurface(source, &all, kKey);
  ASSERT_TRUE(Kvpf::DrvTransparentBlt(&device_, source, nullptr, rgb->obj(), &dst, &all, kKey, 0));
  int painted = 0;
  EXPECT_EQ(Differences(nullptr, &painted), 0);
}

TEST_F(Blend, PerPixelAlphaDrawsFromHalfOpacityOn) {
  auto rgb = pal::ddi::CreateXlate(nullptr, nullptr);
  RECTL dst{8, 8, 24, 20}, src{0, 0, 16, 12};
  struct Case {
    BYTE alpha;
    int painted;
  };
  for (const Case& c : {Case{0x7F, 0}, Case{0x80, 16 * 12}}) {
    SCOPED_TRACE(int{c.alpha});
    Restart();
    Enable();
    SURFOBJ* source = Source(BMF_32BPP, c.alpha);
    BLENDOBJ blend{{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}};
    ASSERT_TRUE(Kvpf::DrvAlphaBlend(&device_, source, nullptr, rgb->obj(), &dst, &src, &blend));
    // The whole source where it is drawn at all.
    SURFOBJ* reference = White();
    POINTL zero{0, 0};
    if (c.painted) {
      ASSERT_TRUE(EngCopyBits(reference, source, nullptr, rgb->obj(), &dst, &zero));
    }
    int painted = 0;
    EXPECT_EQ(Differences(reference, &painted), 0);
    EXPECT_EQ(painted, c.painted);
  }
}

TEST_F(Blend, ConstantAlphaKeepsCopiesOrDotsTheSource) {
  auto rgb = pal::ddi::CreateXlate(nullptr, nullptr);
  RECTL dst{8, 8, 24, 20}, src{0, 0, 16, 12};
  struct Case {
    BYTE alpha;
    const char* codes;  // from the blend's operation on
    int painted;
  };
  const Case cases[] = {
      {0, "AL", 0},                           // the destination is kept: no image
      {255, "AL AR Cq", 16 * 12},             // a plain copy
      {128, "AL FA AQ AO FA AR Cq", 16 * 6},  // every other pixel of the source
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.alpha});
    Restart();
    Enable();
    SURFOBJ* source = Source(BMF_24BPP);
    BLENDOBJ blend{{AC_SRC_OVER, 0, c.alpha, 0}};
    ASSERT_TRUE(Kvpf::DrvAlphaBlend(&device_, source, nullptr, rgb->obj(), &dst, &src, &blend));
    int painted = 0;
    Differences(nullptr, &painted);
    EXPECT_EQ(drawing_, c.codes);
    EXPECT_EQ(painted, c.painted);
  }
}

TEST_F(Blend, WithoutTheJobsSwitchTheEngineBlendsNothing) {
  QdvJob(context_)->transparency_method = 0;
  auto rgb = pal::ddi::CreateXlate(nullptr, nullptr);
  RECTL dst{8, 8, 24, 20}, src{0, 0, 16, 12};
  SURFOBJ* source = Source(BMF_32BPP, 0xFF);
  BLENDOBJ blend{{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}};
  EXPECT_FALSE(QdvDrvAlphaBlend(&device_, source, nullptr, rgb->obj(), &dst, &src, &blend));
  EXPECT_FALSE(QdvDrvTransparentBlt(&device_, source, nullptr, rgb->obj(), &dst, &src, kKey, 0));
  int painted = 0;
  Differences(nullptr, &painted);
  EXPECT_EQ(drawing_.find("Cq"), std::string::npos) << drawing_;
}

TEST(HookTable, OtherHostsGetTheTableWithoutTheFourEngineEntries) {
  ULONG count = 0;
  const DRVFN* table = Kvpf::DocumentHooks(&count);
  std::set<ULONG> indexes;
  for (ULONG i = 0; i < count; ++i) indexes.insert(table[i].iFunc);
  for (ULONG index : {INDEX_DrvStrokePath, INDEX_DrvFillPath, INDEX_DrvStrokeAndFillPath, INDEX_DrvRealizeBrush,
                      INDEX_DrvAlphaBlend, INDEX_DrvTransparentBlt, INDEX_DrvBitBlt})
    EXPECT_TRUE(indexes.count(index)) << index;
  for (ULONG index : {INDEX_DrvDitherColor, INDEX_DrvGradientFill, INDEX_DrvLineTo, INDEX_DrvPlgBlt})
    EXPECT_FALSE(indexes.count(index)) << index;
  // The entries in the table's own order.
  const std::vector<ULONG> order = {
      INDEX_DrvAlphaBlend,       INDEX_DrvBitBlt,         INDEX_DrvCopyBits,          INDEX_DrvFillPath,
      INDEX_DrvGetGlyphMode,     INDEX_DrvQueryAdvanceWidths, INDEX_DrvQueryFont,     INDEX_DrvQueryFontData,
      INDEX_DrvQueryFontTree,    INDEX_DrvRealizeBrush,   INDEX_DrvStretchBlt,        INDEX_DrvStretchBltROP,
      INDEX_DrvStrokeAndFillPath, INDEX_DrvStrokePath,    INDEX_DrvTextOut,           INDEX_DrvTransparentBlt,
      INDEX_DrvStartDoc,         INDEX_DrvEndDoc,         INDEX_DrvStartPage,         INDEX_DrvSendPage,
      INDEX_DrvEscape};
  std::vector<ULONG> listed;
  for (ULONG i = 0; i < count; ++i) listed.push_back(table[i].iFunc);
  EXPECT_EQ(listed, order);
  EXPECT_EQ(Kvpf::DrvDitherColor(nullptr, 0, 0x123456, nullptr), DCR_SOLID);
}

}  // namespace
