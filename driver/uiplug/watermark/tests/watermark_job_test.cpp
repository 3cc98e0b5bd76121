// The PostScript watermark job on the sample printer: which fragments each
// page gets, and the page Ghostscript renders from them.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "WatermarkInfo.h"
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

// A page printed on another paper: the text is drawn by the procedure only
// where page 0 defined it (repeat "Off" without mixed sizes), in place
// everywhere else; Ghostscript renders every case without an error.
TEST_F(WatermarkJob, AScaledPageCallsTheProcedureOnlyWhereItWasDefined) {
  mgr_->devmode_options = {{"PaperSize", "A4"}, {"OutputPaperSize", "A5"}};
  mgr_->planted["FitToNewPage"] = "On";
  struct Case {
    const char* name;
    const char* mixed;
    const char* repeat;
    bool by_procedure;
  } cases[] = {
      {"single size, repeat off", "False", "Off", true},
      {"mixed sizes", "True", "Off", false},
      // The record takes "False" for off; the page's setting reads as
      // neither "On" nor "Off".
      {"repeat setting unreadable", "False", "False", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mgr_->planted["EnableMixSizePrint"] = c.mixed;
    mgr_->planted["wmRepeatOnWholePage"] = c.repeat;
    ASSERT_TRUE(Kvpf::wm_page::IsPaperScaled(Context(0)));
    const Fragments first = Page(0), second = Page(1);
    EXPECT_EQ(!first.procedure.empty(), c.by_procedure);
    for (const std::string& show : {first.show, second.show}) {
      EXPECT_EQ(show.find("DrawWatermark\r\n") != std::string::npos &&
                    show.find("%%DrawWatermark") == std::string::npos,
                c.by_procedure)
          << show;
      EXPECT_EQ(show.find("%%DrawWatermark\r\n") != std::string::npos, !c.by_procedure) << show;
    }
    // The fragments work in the job's 600 dots per inch.
    const std::string job = "0.12 0.12 scale\n" + first.procedure + first.show + second.show;
    const gs_test::Raster page = gs_test::Render(job, 595, 842, root());
    EXPECT_EQ(page.width, 595);
  }
}

// A resolution that is not positive (a DMRES_ quality word in the DEVMODE)
// gives none of the three fragments.
TEST_F(WatermarkJob, NoFragmentWithoutAPositiveResolution) {
  for (const bool background : {false, true}) {
    mgr_->planted["WatermarkOptions"] = background ? "Background" : "Foreground";
    for (const INT resolution : {0, -1, -4}) {
      SCOPED_TRACE(std::to_string(resolution) + (background ? " background" : " foreground"));
      Kvpf::WatermarkPageContext c = Context(0);
      c.resolution = resolution;
      std::string setup, procedure, show;
      Kvpf::wm_job::MakePageSetupWatermark(c, setup);
      Kvpf::wm_job::MakeWatermarkProcedure(c, procedure);
      Kvpf::wm_job::MakeShowPageWatermark(c, show);
      EXPECT_EQ(setup + procedure + show, "");
    }
  }
}

// A time stamp formatted for a German user leaves the process's C locale as
// it was, so the numbers of a scaled page still have their point.
TEST_F(WatermarkJob, ATimeStampLeavesTheCLocaleAndTheJobsNumbersAlone) {
  sandbox_.Set("language", "0x0407");
  sandbox_.Set("clock", "2024-02-29T13:45:30Z");
  sandbox_.Set("timezone", "+01:00 W. Europe Standard Time");
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // The environment names another locale than the process's: switching to
  // "the user's default" would be seen.
  const char* saved = std::getenv("LC_ALL");
  const std::string saved_value = saved ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  mgr_->planted["wmType"] = "TimeStamp";
  mgr_->planted["wmTimeFormat"] = "DateAndTime";
  mgr_->planted["wmRepeatOnWholePage"] = "On";
  mgr_->devmode_options = {{"PaperSize", "A5"}, {"OutputPaperSize", "A3"}};
  mgr_->planted["FitToNewPage"] = "On";
  Kvpf::WatermarkData data{};
  ASSERT_TRUE(Kvpf::CWatermarkInfo(mgr_.get()).GetData(data));
  EXPECT_EQ(std::u16string(data.text), u"29.02.2024 14:45:30");
  const Fragments page = Page(0);
  if (saved) setenv("LC_ALL", saved_value.c_str(), 1);
  else unsetenv("LC_ALL");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_NE(page.show.find("0.50 0.50 scale\r\n"), std::string::npos) << page.show;
}

}  // namespace

// A foreground watermark of the first page only covers the logical pages of
// the first sheet when it is repeated over the sheet, and page 0 alone when
// it is not.
TEST_F(WatermarkJob, FirstPageOnlyForegroundCoversTheFirstSheetsPages) {
  mgr_->planted["WatermarkFirstPageOnly"] = "On";
  mgr_->planted["MultipleUp"] = "2Up";
  const struct {
    const char* repeat;
    std::set<WORD> drawn;
  } cases[] = {{"On", {0, 1}}, {"Off", {0}}};
  for (const auto& c : cases) {
    mgr_->planted["wmRepeatOnWholePage"] = c.repeat;
    std::set<WORD> drawn;
    for (WORD i = 0; i < 6; ++i) {
      const Fragments f = Page(i);
      EXPECT_EQ(f.setup, "") << c.repeat << " " << i;
      if (!f.show.empty()) drawn.insert(i);
    }
    EXPECT_EQ(drawn, c.drawn) << c.repeat;
  }
}
