// The PostScript watermark job's page geometry: which frame lines a page
// gets for its N-up, repeat, orientation and paper settings, and their values.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "WatermarkPageGeometry.h"
#include "minigdi_fixture.h"

namespace {

using minigdi_test::ValueManager;
namespace page = Kvpf::wm_page;

using Values = std::map<std::string, std::string>;

// Settings and page context for one test. The context keeps a pointer to this object's own
// manager, so a Page has to stay where it was built: a copy would still read the settings of the
// first one.
struct Page {
  // The sheet is 210 x 297 mm, given in tenths of a millimetre, and the imageable area is in
  // microns with 4233 left free at each edge: 210000 - 4233 = 205767 and 297000 - 4233 = 292767.
  explicit Page(std::map<std::string, std::string> values, bool landscape = false, INT dpi = 600) {
    manager.values = {{"MultipleUp", "None"},           {"WatermarkOptions", "Foreground"},
                      {"wmRepeatOnWholePage", "Off"},  {"EnableMixSizePrint", "False"},
                      {"ImageRotation", "Off"},         {"MirroringImage", "False"}};
    for (auto& [k, v] : values) {
      // An empty value removes the setting instead of storing an empty string, so a case can tell
      // a missing setting from one that says Off.
      if (v.empty())
        manager.values.erase(k);
      else
        manager.values[k] = v;
    }
    context = {nullptr, 0, dpi, &manager, nullptr, static_cast<BYTE>(landscape), 2970, 2100,
               {4233, 4233, 205767, 292767}, nullptr, 0};
    // The count is worked out from the settings through the context, so both have to be filled
    // before this call.
    context.nupCount = page::GetMultipleUpCount(context);
  }
  ValueManager manager;
  Kvpf::WatermarkPageContext context{};
};

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST(WatermarkPageGeometry, MultipleUpCountsAndPixels) {
  for (auto [value, count] : std::map<std::string, WORD>{
           {"None", 1}, {"2Up", 2}, {"4Up", 4}, {"6Up", 6}, {"9Up", 9}, {"16Up", 16}, {"32Up", 1}}) {
    Page p(Values{{"MultipleUp", value}});
    EXPECT_EQ(p.context.nupCount, count) << value;
  }
  // Pixels are microns * dpi / 25400, rounded to the nearest: 205767 gives 4860.6 and so 4861,
  // where cutting off would give 4860.
  EXPECT_EQ(page::MicronsToPixels(4233, 600), 100);
  EXPECT_EQ(page::MicronsToPixels(205767, 600), 4861);
  EXPECT_EQ(page::MicronsToPixels(292767, 600), 6916);
}

TEST(WatermarkPageGeometry, SinglePageForegroundHasTheOriginShiftAndThePageClipOnly) {
  Page p(Values{});
  // rectclip takes left, top, width and height, so the last two are differences: 4861 - 100 = 4761
  // and 6916 - 100 = 6816.
  EXPECT_EQ(page::MakePageTransform(p.context), "-100 -100 translate\r\n100 100 4761 6816 rectclip\r\n");
  // After the reset of clip and matrix, the units have to be set up again: the origin goes up by
  // the sheet's 297 mm, or 842 points, and 72 / 600 = 0.12 with a negative y makes pixels count
  // downwards from the top.
  EXPECT_EQ(page::MakeWholeSheetTransform(p.context),
            "initclip\r\ninitmatrix\r\n0 842 translate\r\n0.12 -0.12 scale\r\n100 100 4761 6816 rectclip\r\n");
  Page landscape(Values{}, true);
  // With their line ends the first three lines take 10, 12 and 11 characters, and 0.12 takes 4,
  // which makes 37. The turn stands where the upright page has its translate.
  EXPECT_EQ(page::MakeWholeSheetTransform(landscape.context).substr(0, 37),
            "initclip\r\ninitmatrix\r\n90 rotate\r\n0.12");
}

TEST(WatermarkPageGeometry, NupLinesByArrangementOrientationAndRepeat) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> values;
    bool landscape;
    // The lines expected in the transform. In these cases init and clip go together, a row has
    // translate or rotate but not both, and the mixed-size row has neither because it keeps the
    // plain origin shift.
    bool init, translate, rotate, scale, clip, shift;
  } cases[] = {
      {"4Up landscape, repeat", {{"MultipleUp", "4Up"}, {"wmRepeatOnWholePage", "On"}}, true,
       true, false, true, true, true, false},
      {"4Up landscape", {{"MultipleUp", "4Up"}}, true, false, false, true, true, false, false},
      {"4Up upright", {{"MultipleUp", "4Up"}}, false, false, true, false, true, false, false},
      {"2Up upright, repeat", {{"MultipleUp", "2Up"}, {"wmRepeatOnWholePage", "On"}}, false,
       true, false, true, true, true, false},
      {"2Up upright", {{"MultipleUp", "2Up"}}, false, false, true, false, true, false, false},
      {"2Up landscape", {{"MultipleUp", "2Up"}}, true, false, false, true, true, false, false},
      {"2Up landscape, repeat, mixed sizes",
       {{"MultipleUp", "2Up"}, {"wmRepeatOnWholePage", "On"}, {"EnableMixSizePrint", "True"}}, true,
       true, false, false, true, true, true},
      {"background 4Up without repeat", {{"MultipleUp", "4Up"}, {"WatermarkOptions", "Background"}}, false,
       false, false, false, false, false, true},
      {"background 4Up, repeat unreadable",
       {{"MultipleUp", "4Up"}, {"WatermarkOptions", "Background"}, {"wmRepeatOnWholePage", ""}}, false,
       false, false, false, false, false, false},
      {"32Up counts one page yet is N-up", {{"MultipleUp", "32Up"}, {"wmRepeatOnWholePage", "On"}}, false,
       true, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p(c.values, c.landscape);
    const std::string text = page::MakePageTransform(p.context);
    EXPECT_EQ(Has(text, "initclip\r\n") && Has(text, "initmatrix\r\n"), c.init) << text;
    // The blank before the line end belongs to the sheet's placement. The origin shift ends
    // without it, which is how this check and the last one tell the two translate lines apart.
    EXPECT_EQ(Has(text, " translate \r\n"), c.translate) << text;
    EXPECT_EQ(Has(text, "90 rotate \r\n"), c.rotate) << text;
    EXPECT_EQ(Has(text, "0.12 -0.12 scale\r\n"), c.scale) << text;
    EXPECT_EQ(Has(text, "rectclip\r\n"), c.clip) << text;
    // rfind from position 0 can match only at the very start, so the text has to open with a minus
    // sign, as in "-100 -100 translate".
    EXPECT_EQ(text.rfind("-", 0) == 0 && Has(text, " translate\r\n"), c.shift) << text;
  }
}

TEST(WatermarkPageGeometry, CrosswiseSheetExchangesThePaperAndItsHeightPlacesTheSheet) {
  // Repeated 2Up on an upright page lies crosswise. The imageable area turns with the paper: its
  // right edge is the former bottom, 292767, and its bottom the former right, 205767.
  Page turned(Values{{"MultipleUp", "2Up"}, {"wmRepeatOnWholePage", "On"}});
  const Kvpf::MeasuredSize size = page::GetPaperSizeMicrons(turned.context);
  EXPECT_EQ(size.width, 297000u);
  EXPECT_EQ(size.height, 210000u);
  const Kvpf::MeasuredRect rect = page::GetImageableRectMicrons(turned.context);
  EXPECT_EQ(rect.left, 4233);
  EXPECT_EQ(rect.right, 292767);
  EXPECT_EQ(rect.bottom, 205767);
  // Landscape and crosswise: the paper length is the sheet's height.
  Page upright(Values{{"MultipleUp", "4Up"}});
  EXPECT_EQ(page::MakeSheetTranslate(upright.context), "0 842 translate \r\n");
  // Landscape and the crosswise 2Up each exchange the sides, so together they cancel out and the
  // 297 mm side is the height again: 297 / 25.4 * 72 = 841.9, rounded to 842.
  Page landscape(Values{{"MultipleUp", "2Up"}, {"wmRepeatOnWholePage", "On"}}, true);
  EXPECT_EQ(page::MakeSheetTranslate(landscape.context), "0 842 translate \r\n");
  Page wide(Values{{"MultipleUp", "None"}}, true);
  EXPECT_EQ(page::GetPaperSizeMicrons(wide.context).width, 297000u);
}

TEST(WatermarkPageGeometry, ScaleFactorsByResolution) {
  for (auto [dpi, line] : std::map<INT, std::string>{
           {1200, "0.06 -0.06 scale\r\n"}, {600, "0.12 -0.12 scale\r\n"}, {300, "0.24 -0.24 scale\r\n"}}) {
    // The factor is 72 / dpi, points per pixel, so half the resolution doubles it.
    Page p(Values{{"MultipleUp", "4Up"}}, false, dpi);
    EXPECT_EQ(page::MakeDeviceScale(p.context), line) << dpi;
  }
}

TEST(WatermarkPageGeometry, ImageRotationAndMirroringFollowTheirSettings) {
  struct Case {
    const char* rotation;
    bool landscape;
    bool turned;
  } cases[] = {{"Portrait", true, false}, {"Portrait", false, true}, {"Landscape", false, false},
               {"Landscape", true, true}, {"On", false, true},       {"Off", false, false},
               {"", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rotation) + (c.landscape ? " landscape" : " upright"));
    Page p(Values{{"ImageRotation", c.rotation}}, c.landscape);
    // Portrait turns an upright page and Landscape a landscape one; a page that already differs
    // from the named orientation is left alone. An empty text means no turn.
    const std::string text = page::MakeImageRotation(p.context);
    EXPECT_EQ(!text.empty(), c.turned);
    if (c.turned) {
      const Kvpf::MeasuredSize s = page::GetPaperSizePixels(p.context);
      // A half turn about the origin alone would put the page at negative coordinates. Moving by
      // the full width and height first brings it back: x, y lands at width - x, height - y.
      EXPECT_EQ(text, std::to_string(s.width) + " " + std::to_string(s.height) + " translate\r\n180 rotate\r\n");
    }
  }
  Page upright(Values{{"MirroringImage", "True"}});
  // 210 mm at 600 dpi are 4961 pixels, so x becomes 4961 - x and the mirrored page still covers
  // the sheet.
  EXPECT_EQ(page::MakeMirroring(upright.context), "4961 0 translate\r\n-1 1 scale\r\n");
  Page landscape(Values{{"MirroringImage", "True"}}, true);
  // In landscape y is mirrored instead, and the 210 mm side is now the height, hence the same
  // 4961.
  EXPECT_EQ(page::MakeMirroring(landscape.context), "0 4961 translate\r\n1 -1 scale\r\n");
  Page background(Values{{"MirroringImage", "True"}, {"WatermarkOptions", "Background"}});
  EXPECT_EQ(page::MakeMirroring(background.context), "");
  Page mixed(Values{{"MirroringImage", "True"}, {"EnableMixSizePrint", "True"}});
  EXPECT_EQ(page::MakeMirroring(mixed.context), "");
}

TEST(WatermarkPageGeometry, APageWithoutReadablePapersIsNotScaled) {
  Page p(Values{{"FitToNewPage", "On"}});
  // FitToNewPage alone does not make a page scaled. The percentage is then 0, meaning no fit, and
  // the target rectangle and size are those of the page itself.
  EXPECT_FALSE(page::IsPaperScaled(p.context));
  EXPECT_EQ(page::GetScaledPaperFitPercent(p.context), 0);
  const Kvpf::MeasuredRect r = page::GetTargetImageableRectMicrons(p.context);
  EXPECT_EQ(r.left, 4233);
  EXPECT_EQ(page::GetTargetPaperSizeMicrons(p.context).height, 297000u);
}

}  // namespace
