// The blit entries of the hook table and the common blit behind them: what
// each argument error answers, and which commands each raster operation
// leaves in the spool job.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "DocHooks.h"
#include "QdvJob.h"
#include "QdvLayout.h"
#include "QdvPage.h"
#include "QdvPageColour.h"
#include "pal/ddi.h"
#include "pal/spooler.h"
#include "qdvdecode/page_raster.h"
#include "qdvdecode/qdv_decoder.h"
#include "drawing_fixture.h"

namespace {

using Blit = engine_test::DrawingTest;

TEST_F(Blit, ArgumentErrorsFailWithInvalidParameter) {
  SURFOBJ* photo = Bitmap(8, 8, BMF_24BPP);
  RECTL r{0, 0, 8, 8};
  POINTL zero{0, 0};
  SURFOBJ orphan{};  // a surface whose PDEV has no engine context
  DEVOBJ bare{};
  Kvpf::COemPDEVUni none;
  bare.pdevOEM = &none;
  orphan.dhpdev = reinterpret_cast<DHPDEV>(&bare);
  orphan.iType = STYPE_DEVICE;
  struct Case {
    const char* name;
    std::function<BOOL()> call;
  };
  const Case cases[] = {
      {"copy without destination", [&] { return Kvpf::DrvCopyBits(nullptr, photo, nullptr, nullptr, &r, &zero); }},
      {"copy without source", [&] { return Kvpf::DrvCopyBits(&device_, nullptr, nullptr, nullptr, &r, &zero); }},
      {"copy without rectangle", [&] { return Kvpf::DrvCopyBits(&device_, photo, nullptr, nullptr, nullptr, &zero); }},
      {"copy to a bitmap", [&] { return Kvpf::DrvCopyBits(Bitmap(8, 8, BMF_24BPP), photo, nullptr, nullptr, &r, &zero); }},
      {"transfer without destination",
       [&] { return Kvpf::DrvBitBlt(nullptr, photo, nullptr, nullptr, nullptr, &r, &zero, nullptr, nullptr, nullptr, 0xCCCC); }},
      {"transfer without rectangle",
       [&] { return Kvpf::DrvBitBlt(&device_, photo, nullptr, nullptr, nullptr, nullptr, &zero, nullptr, nullptr, nullptr, 0xCCCC); }},
      {"stretch without source rectangle",
       [&] { return Kvpf::DrvStretchBlt(&device_, photo, nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, 3); }},
      {"stretch with operation without source rectangle",
       [&] { return Kvpf::DrvStretchBltROP(&device_, photo, nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, 3, nullptr, 0xCCCC); }},
      {"a PDEV without engine",
       [&] { return Kvpf::DrvBitBlt(&orphan, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0xFFFF); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(Blit, DeviceFormatSourceErasesTheDestinationToWhite) {
  SURFOBJ* target = Bitmap(16, 16, BMF_24BPP);
  RECTL all{0, 0, 16, 16};
  EngEraseSurface(target, &all, 0);
  SURFOBJ source{};
  source.iType = STYPE_DEVICE;
  RECTL part{4, 4, 8, 8};
  POINTL zero{0, 0};
  ASSERT_TRUE(Kvpf::DrvCopyBits(target, &source, nullptr, nullptr, &part, &zero));
  EXPECT_EQ(pal::ddi::GetPixelRgb(target, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(pal::ddi::GetPixelRgb(target, 3, 3), 0u);
}

TEST_F(Blit, RasterOperationsDecideTheCommands) {
  struct Case {
    const char* name;
    ROP4 rop;
    std::vector<RECTL> clip;
    const char* drawing;  // the codes between the page's switches and its end
    const char* rectangle;
  };
  const Case cases[] = {
      {"destination kept", 0xAAAA, {}, "", nullptr},
      {"black, no clip", 0x0000, {}, "AR AM AJ AL AK CG", "CG 10 10 60 60"},
      // The rectangle clip is applied to the rectangle, not sent.
      {"white, partly outside a rectangle clip", 0xFFFF, {{30, 0, 100, 40}}, "AR AM AJ AL AK CG", "CG 30 10 60 40"},
      // A clip that holds the whole rectangle cuts nothing: the page's clip is
      // only removed.
      {"white inside a rectangle clip", 0xFFFF, {{0, 0, 100, 100}}, "AR AM AJ AL AK CG", "CG 10 10 60 60"},
      {"black in a clip of two rectangles", 0x0000, {{0, 0, 20, 20}, {40, 40, 80, 80}},
       "AR BA BB B0 BC BB B0 BC AK AC AM AJ AL CG", "CG 10 10 60 60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    std::unique_ptr<pal::ddi::Clip> clip;
    if (!c.clip.empty()) clip = pal::ddi::CreateClip(c.clip);
    RECTL r{10, 10, 60, 60};
    ASSERT_TRUE(Kvpf::DrvBitBlt(&device_, nullptr, nullptr, clip ? clip->obj() : nullptr, nullptr, &r, nullptr, nullptr,
                                nullptr, nullptr, c.rop));
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_EQ(Drawing(job), c.drawing);
    if (c.rectangle) {
      auto fill = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "CG"; });
      ASSERT_NE(fill, job.commands.end());
      EXPECT_EQ(fill->Text(), c.rectangle);
    }
  }
}

TEST_F(Blit, SourceTransfers) {
  SURFOBJ* photo = Bitmap(40, 30, BMF_24BPP);
  SURFOBJ* indexed = Bitmap(40, 30, BMF_8BPP);
  RECTL r{100, 100, 140, 130};
  // A palette source needs its colour translation.
  POINTL zero{0, 0};
  EXPECT_FALSE(Kvpf::DrvCopyBits(&device_, indexed, nullptr, nullptr, &r, &zero));
  // A negative source origin moves the image and shortens it.
  POINTL before{-10, -5};
  ASSERT_TRUE(Kvpf::DrvCopyBits(&device_, photo, nullptr, nullptr, &r, &before));
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  auto image = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Cq"; });
  ASSERT_NE(image, job.commands.end());
  std::istringstream operands(image->operands);
  std::vector<std::string> f(10);
  for (auto& v : f) operands >> v;
  EXPECT_EQ(f[0] + " " + f[1] + " " + f[8] + " " + f[9], "110 105 30 25");
  EXPECT_NE(job.Codes().find("AL"), std::string::npos);
}

TEST_F(Blit, ClipsAreSentOnlyWhenTheyChange) {
  SURFOBJ* photo = Bitmap(20, 20, BMF_24BPP);
  RECTL r{120, 120, 140, 140};
  POINTL zero{0, 0};
  const std::vector<std::vector<RECTL>> clips = {
      {{0, 0, 200, 200}},                       // first clip of the page: the unknown one is removed
      {{10, 10, 130, 130}},                     // inside the last: narrows it
      {{125, 125, 300, 300}},                   // not inside: removed, then set
      {{0, 0, 125, 125}, {130, 130, 150, 150}}, // a path
      {{0, 0, 125, 125}, {130, 130, 150, 150}}, // the same path: nothing
      {},                                       // no clip: removed
  };
  for (const auto& rects : clips) {
    auto clip = rects.empty() ? nullptr : pal::ddi::CreateClip(rects);
    ASSERT_TRUE(Kvpf::DrvCopyBits(&device_, photo, clip ? clip->obj() : nullptr, nullptr, &r, &zero));
  }
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  EXPECT_EQ(Drawing(job), "AL AR AB Cq AB Cq AR AB Cq AR BA BB B0 BC BB B0 BC AK AC Cq Cq AR Cq");
}

// A rectangle clip without area lets nothing through: the blit draws
// nothing and the drawing goes on.
TEST_F(Blit, AnEmptyRectangleClipDrawsNothingAndSucceeds) {
  SURFOBJ* photo = Bitmap(20, 20, BMF_24BPP);
  RECTL r{120, 120, 140, 140};
  POINTL zero{0, 0};
  CLIPOBJ empty{};
  empty.iDComplexity = DC_RECT;
  empty.rclBounds = RECTL{130, 100, 130, 200};
  EXPECT_TRUE(Kvpf::DrvCopyBits(&device_, photo, &empty, nullptr, &r, &zero));
  ASSERT_TRUE(Kvpf::DrvCopyBits(&device_, photo, nullptr, nullptr, &r, &zero));
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  EXPECT_EQ(Drawing(job), "AL AR Cq");
}

TEST_F(Blit, DrawingAfterTheJobClosedFailsAndMarksTheError) {
  ASSERT_EQ(QdvCloseJob(context_), 0);
  RECTL r{0, 0, 5, 5};
  EXPECT_FALSE(Kvpf::DrvBitBlt(&device_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_TRUE(context_->state & kQdvContextError);
}

TEST_F(Blit, TheSecondDrawingOfAPageDoesNotOpenItAgain) {
  RECTL r{0, 0, 5, 5};
  ASSERT_TRUE(Kvpf::DrvBitBlt(&device_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0));
  ASSERT_TRUE(Kvpf::DrvBitBlt(&device_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0));
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  std::string codes = job.Codes();
  EXPECT_EQ(codes.find("Ec"), codes.rfind("Ec"));
  // The fill colour goes again: the raster operation sent after it made
  // the printer's colour unknown. The clip is removed once.
  EXPECT_EQ(Drawing(job), "AR AM AJ AL AK CG AM CG") << codes;
}

// Text drawn as a bitmap with a transparent operation goes as a one-bit
// mask in the brush's colour; painted back, it matches the engine's own
// blit of the same source, brush and operation.
TEST_F(Blit, TransparentBitmapsGoAsMasks) {
  constexpr LONG kSize = 48;
  struct Case {
    const char* name;
    ULONG format;
    std::vector<ULONG> palette;  // of one-bit sources
    ROP4 rop;
  };
  const Case cases[] = {
      {"one-bit, black first, brush where black", BMF_1BPP, {0x000000, 0xFFFFFF}, 0xB8B8},
      {"one-bit, white first, brush where black", BMF_1BPP, {0xFFFFFF, 0x000000}, 0xB8B8},
      {"one-bit, white first, brush where white", BMF_1BPP, {0xFFFFFF, 0x000000}, 0xE2E2},
      {"32-bit black and white, brush where white", BMF_32BPP, {}, 0xE2E2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    SURFOBJ* src = Bitmap(kSize, kSize, c.format);
    for (LONG y = 0; y < kSize; ++y)
      for (LONG x = 0; x < kSize; ++x) {
        bool on = (x / 4 + y / 6) % 2 == 0;
        BYTE* row = static_cast<BYTE*>(src->pvScan0) + y * src->lDelta;
        if (c.format == BMF_1BPP) {
          if (on) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        } else {
          std::memset(row + 4 * x, on ? 0xFF : 0, 3);
        }
      }
    auto xlate = c.palette.empty() ? pal::ddi::CreateXlate(nullptr, nullptr) : pal::ddi::CreateTableXlate(c.palette);
    auto brush = pal::ddi::CreateSolidBrush(0x2050C0);
    RECTL r{20, 30, 20 + kSize, 30 + kSize};
    POINTL zero{0, 0};
    XLATEOBJ* xo = xlate->obj();
    ASSERT_TRUE(Kvpf::DrvBitBlt(&device_, src, nullptr, nullptr, xo, &r, &zero, nullptr, brush->obj(), &zero, c.rop));
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    EXPECT_NE(job.Codes().find("AL AM AR Cp"), std::string::npos) << job.Codes();
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes_, job, 100, 100, &pages, &error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    SURFOBJ* reference = Bitmap(100, 100, BMF_24BPP);
    RECTL all{0, 0, 100, 100};
    EngEraseSurface(reference, &all, 0xFFFFFF);
    ASSERT_TRUE(EngBitBlt(reference, src, nullptr, nullptr, xo, &r, &zero, nullptr, brush->obj(), &zero, c.rop));
    int differ = 0;
    for (LONG y = 0; y < 100; ++y)
      for (LONG x = 0; x < 100; ++x)
        if (pages[0].At(x, y) != pal::ddi::GetPixelRgb(reference, x, y)) ++differ;
    EXPECT_EQ(differ, 0);
  }
}

// The page steps around the drawing.
using Page = Blit;

TEST_F(Page, SetUpTurnsThePageFromItsVersionOn) {
  struct Case {
    DWORD version;
    const char* codes;
  };
  for (const Case& c : {Case{0x01020005, "Ec"}, Case{0x01020006, "Ec AA"}}) {
    SCOPED_TRACE(c.version);
    items_.values = {{8205, c.version}};
    Restart();
    ASSERT_EQ(QdvBeginJobOutput(context_), 0);
    ASSERT_EQ(QdvWritePageSetup(context_, 1, 0, 0x51, 210.04f, 297.06f, 1), 0);
    ASSERT_EQ(QdvWritePageSetup(context_, 1, 0, 0x51, 210.04f, 297.06f, 0), 0);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    const std::string codes = job.Codes();
    EXPECT_NE(codes.find(std::string(c.codes) + " Ec"), std::string::npos) << codes;
    auto setup = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Ec"; });
    ASSERT_NE(setup, job.commands.end());
    EXPECT_EQ(setup->Text(), "Ec 1 0 81 210 297.1");
  }
}

TEST_F(Page, AConvertedJobNamesItsSheetBySizeInDevicePixels) {
  // A page nobody drew on still goes out with its set-up; a converted job
  // gives it as a custom size of the output paper at the job's resolution.
  items_.values = {{1343, 1}, {20, 600}};
  Restart();
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
  const QdvPaperGeometry paper = QdvLayout(context_)->output;
  ASSERT_GT(paper.width, 0);
  auto job = Finish();
  ASSERT_TRUE(job.ok()) << job.problems[0];
  auto setup = std::find_if(job.commands.begin(), job.commands.end(), [](const auto& k) { return k.code == "Ec"; });
  ASSERT_NE(setup, job.commands.end()) << job.Codes();
  std::ostringstream want;
  want << " 81 " << std::round(paper.width * 600 / 25.4f) / 10 << ' ' << std::round(paper.height * 600 / 25.4f) / 10;
  EXPECT_NE(setup->Text().find(want.str()), std::string::npos) << setup->Text() << " wants" << want.str();
}

TEST_F(Page, StartWhileAPageIsInProgressChangesNothing) {
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  const DWORD state = context_->state, job_state = QdvJobStateWord(context_);
  ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
  EXPECT_EQ(context_->state, state);
  EXPECT_EQ(QdvJobStateWord(context_), job_state);
  SetLastError(0);
  SURFOBJ orphan{};
  EXPECT_FALSE(Kvpf::DrvStartPage(&orphan));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Page, EmptyPagesAreBegunAndEndedUnlessTheDeviceDropsThem) {
  for (DWORD drop : {0u, 1u}) {
    SCOPED_TRACE(drop);
    items_.values = {{1334, drop}};
    Restart();
    ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
    ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
    const DWORD pages = QdvLogicalPagesWritten(context_);
    auto job = Finish();
    EXPECT_EQ(pages, drop ? 0u : 1u);
    EXPECT_EQ(job.Codes().find("Ec") != std::string::npos, drop == 0) << job.Codes();
  }
}

TEST_F(Page, EndDocEndsAPartlyFilledSheetAndAnOpenPage) {
  struct Case {
    const char* name;
    int pages;
    bool last_page_sent;
    const char* comment;
  };
  const Case cases[] = {
      {"six pages, four a sheet", 6, true, "EndJob with left Nup"},
      {"a page the document did not end", 1, false, "EndJob without EndPage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    items_.values = {{295, 4}};
    Restart();
    RECTL r{0, 0, 5, 5};
    for (int i = 0; i < c.pages; ++i) {
      ASSERT_TRUE(Kvpf::DrvStartPage(&device_));
      ASSERT_TRUE(Kvpf::DrvBitBlt(&device_, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, 0));
      if (i + 1 < c.pages || c.last_page_sent) {
        ASSERT_TRUE(Kvpf::DrvSendPage(&device_));
      }
    }
    auto job = Finish(false);
    ASSERT_TRUE(job.ok()) << job.problems[0];
    // Two sheets (Ec ... FB ED) for six pages four a sheet; one for one page.
    const std::string codes = job.Codes();
    size_t sheets = 0;
    for (size_t at = codes.find("FB ED"); at != std::string::npos; at = codes.find("FB ED", at + 1)) ++sheets;
    EXPECT_EQ(sheets, c.pages > 4 ? 2u : 1u) << codes;
    EXPECT_NE(bytes_.find(c.comment), std::string::npos);
    EXPECT_EQ(QdvLogicalPagesWritten(context_), static_cast<DWORD>(c.pages));
  }
}

TEST_F(Page, StampModeNeedsAStampOfTheJob) {
  EXPECT_EQ(QdvSetStampMode(context_, 1, 0), -1) << "no physical page yet";
  ASSERT_EQ(QdvOpenPage(context_), 0);
  // The job has no watermark and no header or footer: turning stamp mode on
  // fails and leaves it on.
  EXPECT_EQ(QdvSetStampMode(context_, 1, 1), -1);
  EXPECT_EQ(QdvStampMode(context_), 1u);
  EXPECT_EQ(QdvSetStampMode(context_, 0, 1), 0);
  EXPECT_EQ(QdvStampMode(context_), 0u);
  // Header mode: drawing passes the gate without opening the next page.
  ASSERT_EQ(QdvLogicalPageEnd(context_), 0);
  EXPECT_EQ(QdvBeginDrawing(context_), 0);
  EXPECT_FALSE(QdvJobStateWord(context_) & kQdvJobPageOpen);
}

// In stamp mode the stamp is active while the job has a watermark; the
// watermark's drawing passes the gate without opening a page.
TEST_F(Page, AStampIsActiveWhileTheJobHasAWatermark) {
  const struct {
    const char* name;
    DWORD after, before, header_footer;
    int active;
  } cases[] = {
      {"watermark after the page", 1, 0, 0, 1},
      {"watermark before the page", 0, 1, 0, 1},
      {"header and footer only", 0, 0, 1, 0},
  };
  ASSERT_EQ(QdvOpenPage(context_), 0);
  QdvJobRecord* r = QdvJob(context_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r->item1288_on = c.after, r->item1288_off = c.before, r->header_footer_present = c.header_footer;
    ASSERT_EQ(QdvSetStampMode(context_, 1, 0), 0);
    EXPECT_EQ(QdvIsStampActive(context_), c.active);
    ASSERT_EQ(QdvSetStampMode(context_, 0, 0), 0);
    EXPECT_EQ(QdvIsStampActive(context_), 0);
  }
  r->item1288_off = 1;
  ASSERT_EQ(QdvSetStampMode(context_, 1, 0), 0);
  ASSERT_EQ(QdvLogicalPageEnd(context_), 0);
  EXPECT_EQ(QdvBeginDrawing(context_), 0);
  EXPECT_FALSE(QdvJobStateWord(context_) & kQdvJobPageOpen);
  QdvStampMode(context_) = 0;
}

// A watermark the job draws as a pattern: in stamp mode a solid brush
// becomes the stamp's 8 x 8 pattern in its colour, and a coloured one makes
// the page a colour page; outside stamp mode the brush is itself.
TEST_F(Page, AWatermarkDrawnAsAPatternFillsWithTheStampsPattern) {
  ASSERT_EQ(QdvOpenPage(context_), 0);
  QdvJobRecord* r = QdvJob(context_);
  r->item1288_on = 1;
  r->item1287_value = 1;
  auto fill = [&](ULONG colour) {
    auto brush = pal::ddi::CreateSolidBrush(colour);
    RECTL rect{10, 10, 50, 50};
    POINTL zero{0, 0};
    return Kvpf::DrvBitBlt(&device_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, brush->obj(), &zero,
                           0xF0F0);
  };
  ASSERT_EQ(QdvSetStampMode(context_, 1, 0), 0);
  ASSERT_TRUE(fill(0x0000FF));
  EXPECT_EQ(QdvPageColourState(context_), 2u) << "a red stamp makes a colour page";
  ASSERT_EQ(QdvSetStampMode(context_, 0, 0), 0);
  ASSERT_TRUE(fill(0x00FF00));
  const auto commands = Commands();
  std::string codes = Codes(commands);
  EXPECT_NE(codes.find("AQ AO"), std::string::npos) << codes;
  const auto pattern = std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.rfind("AO", 0) == 0; });
  ASSERT_NE(pattern, commands.end());
  EXPECT_EQ(pattern->substr(0, 9), "AO 0 0 3 ") << *pattern;
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const auto& c) { return c.rfind("AM 2", 0) == 0; }), 1)
      << "only the fill outside stamp mode sets the brush colour";
}

}  // namespace
