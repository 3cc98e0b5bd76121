// The PostScript watermark job on the sample printer: which fragments each
// page gets, and the page Ghostscript renders from them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "WatermarkJobGenerator.h"
#include "ghostscript.h"
#include "sample_manager.h"

namespace {

class WatermarkJob : public watermark_test::SampleManagerTest {
 protected:
  void SetUp() override {
    SampleManagerTest::SetUp();
    printer_ = watermark_test::InstallTestRenderPrinter(u"Orbel Lumeno 4200 (watermark)", u"LumenoWm");
    ASSERT_NE(printer_, nullptr);
    MakeManager(printer_, watermark_test::CoreKind::PostScript, 600);
    mgr_->planted = {{"PDLKind", "PS"},           {"wmName", "Mine"},
                     {"wmID", "0"},               {"MultipleUp", "None"},
                     {"WatermarkOptions", "Foreground"}, {"wmRepeatOnWholePage", "Off"},
                     {"EnableMixSizePrint", "False"},    {"ImageRotation", "Off"},
                     {"MirroringImage", "False"},        {"wmColor", "255"},
                     {"wmDensity", "100"},               {"wmAngle", "0"}};
  }
  Kvpf::WatermarkPageContext Context(WORD page_index) {
    Kvpf::WatermarkPageContext c{nullptr, 1, 600, mgr_.get(), &devmode_, 0, 2970, 2100,
                                 {4233, 4233, 205767, 292767}, printer_, page_index};
    c.nupCount = Kvpf::wm_page::GetMultipleUpCount(c);
    return c;
  }
  struct Fragments {
    std::string setup, procedure, show;
  };
  Fragments Page(WORD index) {
    Kvpf::WatermarkPageContext c = Context(index);
    Fragments f;
    Kvpf::wm_job::MakePageSetupWatermark(c, f.setup);
    Kvpf::wm_job::MakeWatermarkProcedure(c, f.procedure);
    Kvpf::wm_job::MakeShowPageWatermark(c, f.show);
    return f;
  }

  void TearDown() override {
    mgr_.reset();
    if (printer_) ClosePrinter(printer_);
  }

  HANDLE printer_ = nullptr;
};

TEST_F(WatermarkJob, ForegroundTextIsDefinedOnceAndCalledOnEveryPage) {
  const Fragments first = Page(0);
  EXPECT_EQ(first.setup, "");
  ASSERT_EQ(first.procedure.rfind("\r\ncurrentglobal true setglobal globaldict /DrawWatermark {\r\ngsave\r\n", 0), 0u)
      << first.procedure;
  EXPECT_NE(first.procedure.find("fill\r\n"), std::string::npos);
  EXPECT_EQ(first.procedure.substr(first.procedure.size() - 25), "grestore} put setglobal\r\n");
  const std::string frame = Kvpf::wm_page::MakeWholeSheetTransform(Context(0));
  EXPECT_EQ(first.show, "gsave\r\n" + frame + "DrawWatermark\r\ngrestore\r\n");
  const Fragments second = Page(1);
  EXPECT_EQ(second.procedure, "");
  EXPECT_EQ(second.show, first.show);
  mgr_->planted["WatermarkFirstPageOnly"] = "On";
  EXPECT_EQ(Page(1).show, "");
  EXPECT_NE(Page(0).show, "");
}

TEST_F(WatermarkJob, WithoutAWatermarkOrAPrinterNothingIsDrawn) {
  mgr_->planted["wmName"] = "";
  const Fragments none = Page(0);
  EXPECT_EQ(none.setup + none.procedure + none.show, "");
  mgr_->planted["wmName"] = "Mine";
  Kvpf::WatermarkPageContext c = Context(0);
  c.printer = nullptr;
  std::string procedure, show;
  Kvpf::wm_job::MakeWatermarkProcedure(c, procedure);
  EXPECT_EQ(procedure, "\r\ncurrentglobal true setglobal globaldict /DrawWatermark {\r\ngsave\r\ngrestore} put setglobal\r\n");
  mgr_->planted["wmRepeatOnWholePage"] = "On";
  Kvpf::wm_job::MakeShowPageWatermark(c, show);
  EXPECT_EQ(show.rfind("gsave\r\ninitclip\r\n", 0), 0u) << "the brackets and frame lines stay";
  EXPECT_NE(show.find("%%DrawWatermark\r\n\r\ngrestore\r\n"), std::string::npos) << show;
}

TEST_F(WatermarkJob, BackgroundAndRepeatedWatermarksAreDrawnInPlace) {
  mgr_->planted["WatermarkOptions"] = "Background";
  mgr_->planted["wmRepeatOnWholePage"] = "On";
  mgr_->planted["MultipleUp"] = "4Up";
  std::set<WORD> drawn;
  for (WORD i = 0; i < 9; ++i) {
    const Fragments f = Page(i);
    EXPECT_EQ(f.procedure, "");
    EXPECT_EQ(f.show, "");
    if (!f.setup.empty()) {
      drawn.insert(i);
      EXPECT_NE(f.setup.find("%%DrawWatermark\r\n"), std::string::npos);
    }
  }
  EXPECT_EQ(drawn, (std::set<WORD>{0, 4, 8}));
}

TEST_F(WatermarkJob, GhostscriptShowsTheWatermarkCentredOnTheSheetInItsColour) {
  const Fragments first = Page(0);
  // The job's own prolog, the procedure at the end of the document set-up,
  // the foreground before showpage; Ghostscript at 72 dots per inch on A4.
  const std::string job = first.procedure + first.show;
  const gs_test::Raster page = gs_test::Render(job, 595, 842, root());
  ASSERT_EQ(page.width, 595);
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, red = 0, other = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const unsigned p = page.Pixel(x, y);
      if (p == 0xFFFFFF) continue;
      if (p == 0xFF0000) {
        ++red;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      } else {
        ++other;
      }
    }
  ASSERT_GT(red, 1000);
  EXPECT_LT(other, red / 10) << "only the edges are blended";
  EXPECT_NEAR((left + right) / 2.0, 297.5, 12);
  EXPECT_NEAR((top + bottom) / 2.0, 421, 12);
}

}  // namespace
