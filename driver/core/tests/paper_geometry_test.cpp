// Paper geometry over a description of the tests' own whose PaperSize stands
// for the PostScript core's PageSize: sizes and imageable areas come from the
// core, printable origins and the current settings from the description.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SampleDriver.h"
#include "description/DxdSingleton.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "paper/PaperInfo.h"
#include "sandbox.h"

namespace {

using pal::printcore::Attribute;
using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

// Sizes in micrometres; imageable areas as left, top, right, bottom.
CoreModel PaperCore() {
  // The vertical axis runs upwards from the bottom edge, so top is the larger number. A4 with a
  // margin of 4233 gets the area 4233, 292767, 205767, 4233.
  auto paper = [](const char* name, LONG w, LONG l, LONG margin) {
    return pal::printcore::Option{name,
                                  {Attribute::Wide("DisplayName", pal::ToUtf16(name)),
                                   Attribute::Size("PaperDimension", w, l),
                                   Attribute::Rect("ImageableArea", margin, l - margin, w - margin, margin)}};
  };
  CoreModel m;
  // SpecifySize has neither a dimension nor an imageable area in the core. Its size has to come
  // from the CustomPageWidth and CustomPageLength settings of the description below.
  m.features.push_back({"PageSize",
                        {paper("A4", 210000, 297000, 4233), paper("A3", 297000, 420000, 0),
                         paper("Letter", 215900, 279400, 4233),
                         {"SpecifySize", {Attribute::Rect("HWMargins", 0, 0, 0, 0)}}},
                        "A4",
                        {}});
  return m;
}

// PPDKeywordMap ties PaperSize to the core's PageSize, and the option names must match those of
// PaperCore for a size to be found. The custom size is in tenths of a millimetre: a
// CustomPageLength of 4000 is 400000 micrometres. A3 has no printable origin, and its margins in
// the core are zero.
const char kPaper[] = R"(*Feature: PaperSize
{
    *PPDKeywordMap: PageSize
    *DefaultOption: A4
    *Option: A4
    {
        *PrintableOrigin: PAIR(200, 100)
    }
    *Option: A3
    *Option: Letter
    {
        *PrintableOrigin: PAIR(200, 200)
    }
    *Option: SpecifySize
    {
        *CustPrintableOriginX: 200
        *CustPrintableOriginY: 200
        *MaxPrintableWidth: 12000
    }
}
*Feature: CustomPageWidth
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *Option: 3000
}
*Feature: CustomPageLength
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *Option: 4000
}
*Feature: PDLKind
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: PCL
    *Option: PS
    *Option: QDV
}
*Feature: Margins
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: Standard
    *Option: None
}
*Feature: MarginShiftAutoFit
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: Off
    *Option: On
}
*Feature: MarginShiftPosition
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: NoShift
    *Option: Portrait_Bottom
    *Option: Portrait_Left
}
*Feature: MarginShiftSide1
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *Option: 0
}
*Feature: PageLayout
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: Normal
    *Option: Poster
}
*Feature: PosterMode
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: 2x2
    *Option: 1x2
}
)";

class PaperGeometry : public pal::test::SandboxTest {
 protected:
  // The manager gets the core helper, the printer and the description before Init, and the
  // settings are loaded last, so that Set works on a complete model. A failed ASSERT here skips
  // the test body, but TearDown still runs.
  void SetUp() override {
    core_test::PutText(core_test::kStaging + u"Paper.dxd", kPaper);
    printer_ = core_test::InstallDriver(u"Paper Driver", {u"Paper.dxd"}, u"Paper");
    core_ = pal::printcore::CreatePrintCore(PaperCore(), CoreKind::PostScript);
    void* p = nullptr;
    // QueryInterface hands out a reference of its own, so helper_ and core_ are released
    // separately.
    ASSERT_EQ(core_->QueryInterface(IID_IPrintCoreHelperPS, &p), S_OK);
    helper_ = static_cast<IPrintCoreHelperPS*>(p);
    mgr_.SetCoreHelperPS(helper_);
    mgr_.SetPrinterHandle(printer_);
    mgr_.SetDescription(loader_.GetDescription(printer_));
    ASSERT_EQ(mgr_.Init(1), S_OK);
    mgr_.LoadSettings(printer_, 0, 1, 0);
  }
  // The null checks matter when SetUp stopped half way: whatever it had not reached is still null.
  void TearDown() override {
    if (helper_) helper_->Release();
    if (core_) core_->Release();
    if (printer_) ClosePrinter(printer_);
  }
  // A failed ASSERT leaves this helper but not the calling test, which goes on with the old
  // setting; the message names the feature that was refused.
  void Set(const char* feature, const char* option) { ASSERT_EQ(mgr_.SetValue(feature, option), S_OK) << feature; }

  HANDLE printer_ = nullptr;
  IUnknown* core_ = nullptr;
  IPrintCoreHelperPS* helper_ = nullptr;
  Kvpf::CDXDSingleton loader_;
  // Declared after loader_ and therefore destroyed before it, as the manager was given a
  // description that came from the loader.
  Kvpf::CDeviceModelMgr mgr_;
};

TEST_F(PaperGeometry, PaperInfoCarriesSizeImageableAreaAndMargins) {
  // "SameAsPaperSize" is resolved to the current PaperSize, and the result carries the real option
  // name, here the default A4.
  auto info = Kvpf::CreatePaperInfo(&mgr_, "SameAsPaperSize");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->option, "A4");
  EXPECT_EQ(info->width, 210000);
  EXPECT_EQ(info->length, 297000);
  // Both side margins come off: 210000 - 8466 = 201534.
  EXPECT_EQ(info->imageable_width, 210000 - 2 * 4233);
  EXPECT_EQ(info->imageable_height, 297000 - 2 * 4233);
  EXPECT_EQ(info->left_margin, 4233);
  EXPECT_EQ(info->bottom_margin, 4233);
  EXPECT_EQ(info->right_margin, 4233);
  EXPECT_EQ(info->top_margin, 4233);
  // An unknown option still gives an object, with its sizes at zero, so callers have to test the
  // width and not the pointer.
  auto missing = Kvpf::CreatePaperInfo(&mgr_, "Tabloid");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->width, 0);
  EXPECT_EQ(missing->imageable_width, 0);
}

TEST_F(PaperGeometry, PrintableSizeFollowsOriginMarginsAndPdl) {
  // The first number of a printable origin applies to the left and right, the second to the top
  // and bottom. A4 with PAIR(200, 100) thus leaves 201534 by 292768. For the custom size, 300000 -
  // 8466 = 291534 is more than the maximum of 12000/1200 inch, which is 254000, so the maximum
  // wins; the length has no such limit and becomes 391534.
  struct Case {
    const char* name;
    const char* pdl;
    const char* margins;
    const char* option;
    LONG width;
    LONG length;
  } cases[] = {
      // Origins of 1/1200 inch: 200 is 4233 micrometres, 100 is 2116.
      {"origin", "PCL", "Standard", "A4", 210000 - 2 * 4233, 297000 - 2 * 2116},
      {"no margins", "PCL", "None", "A4", 210000, 297000},
      {"PostScript keeps the imageable area", "PS", "None", "A4", 210000 - 2 * 4233, 297000 - 2 * 4233},
      // A custom size whose maximum printable width is less than the paper
      // less its side origins: the side margin takes up the difference.
      {"custom", "PCL", "Standard", "SpecifySize", 254000, 400000 - 2 * 4233},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings outlive a case, so both are set every time; otherwise "None" from one case would
    // leak into the next.
    Set("PDLKind", c.pdl);
    Set("Margins", c.margins);
    auto info = Kvpf::CreatePaperInfo(&mgr_, c.option);
    // Starting at -1 shows up a call that returns true without writing its results.
    LONG w = -1, l = -1;
    ASSERT_TRUE(Kvpf::GetPrintableSize(&mgr_, c.option, *info, &w, &l));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(l, c.length);
  }
}

TEST_F(PaperGeometry, FitPercentOfTwoPapersAndOfAPoster) {
  Set("Margins", "None");
  // The full paper sizes are compared: 297000 / 210000 and 420000 / 297000 are both about 1.414,
  // which is cut to 141.
  EXPECT_EQ(Kvpf::GetFitScalePercent(&mgr_, "A4", "A3"), 141);
  // Zero stands for "no scale known" when either paper is missing, so it must not be used as a
  // percentage.
  EXPECT_EQ(Kvpf::GetFitScalePercent(&mgr_, "A4", "Tabloid"), 0);
  EXPECT_EQ(Kvpf::GetFitScalePercent(&mgr_, "Tabloid", "A3"), 0);

  Set("PageLayout", "Poster");
  // Two A3 sheets side by side measure 594000 by 420000; the result is given upright, with the
  // shorter side as the width.
  Set("PosterMode", "1x2");
  LONG w = 0, l = 0;
  ASSERT_TRUE(Kvpf::GetFitTargetSize(&mgr_, "A3", &w, &l));
  EXPECT_EQ(w, 420000);
  EXPECT_EQ(l, 594000);
  Set("PosterMode", "2x2");
  ASSERT_TRUE(Kvpf::GetFitTargetSize(&mgr_, "A3", &w, &l));
  // Two sheets each way keep the sheet's own orientation: 2 * 297000 by 2 * 420000.
  EXPECT_EQ(w, 594000);
  EXPECT_EQ(l, 840000);
  SHORT columns = 0, rows = 0;
  ASSERT_TRUE(Kvpf::GetPosterTiles(&mgr_, &columns, &rows));
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(rows, 2);
}

TEST_F(PaperGeometry, AMarginShiftShortensThePaperOnlyWhereTheMarginIsSmaller) {
  // The shift is given in tenths of a millimetre, so "50" is 5000 micrometres. The bottom loses
  // the larger of its margin and the shift: 297000 - 4233 - 5000 = 287767 for "50", but 288534 for
  // "20", where the margin already covers the shift.
  Set("MarginShiftAutoFit", "On");
  Set("MarginShiftPosition", "Portrait_Bottom");
  struct Case {
    const char* side;
    LONG length;
  } cases[] = {
      {"20", 297000 - 2 * 4233},     // a shift of 2000 fits the bottom margin of 4233
      {"50", 297000 - 4233 - 5000},  // a shift of 5000 does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    Set("MarginShiftSide1", c.side);
    LONG w = 0, l = 0;
    ASSERT_TRUE(Kvpf::GetFitTargetSize(&mgr_, "A4", &w, &l));
    // A shift at the bottom leaves the width alone.
    EXPECT_EQ(w, 210000 - 2 * 4233);
    EXPECT_EQ(l, c.length);
  }
  // The side shift is still "50" from the last case, so a shift wrongly applied here would give
  // 287767 instead of 288534.
  Set("PDLKind", "PS");  // no shift under PostScript
  LONG w = 0, l = 0;
  ASSERT_TRUE(Kvpf::GetFitTargetSize(&mgr_, "A4", &w, &l));
  EXPECT_EQ(l, 297000 - 2 * 4233);
}

TEST(RegionalPaper, CountriesTakeTheirRowsAndOthersNone) {
  // A null regional setting marks a country that must have no row at all.
  struct Case {
    DWORD country;
    const char* regional;
    const char* switch_size;
  } cases[] = {{86, "Kai", "GCO"},        {1, "Inch", "Taiwan"},  {81, "Mm", "Taiwan"},   {593, "Legal", "Taiwan"},
               {49, "Legal13", "Taiwan"}, {886, "Kai", "Taiwan"}, {999, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    const Kvpf::RegionalPaperEntry* entry = Kvpf::FindRegionalPaperEntry(c.country);
    if (!c.regional) {
      EXPECT_EQ(entry, nullptr);
      // There is no entry to read for such a country, so the field checks are skipped.
      continue;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->regional_paper_setting, c.regional);
    EXPECT_STREQ(entry->switch_paper_size, c.switch_size);
  }
}

// The look-up without an argument depends on the user's locale, which the sandbox supplies; the
// table test above passes the country itself and needs no sandbox.
class RegionalPaperOfTheUser : public pal::test::SandboxTest {};

TEST_F(RegionalPaperOfTheUser, ComesFromTheUsersLocale) {
  sandbox_.Set("language", "0x0804");  // zh-CN, country 86
  const Kvpf::RegionalPaperEntry* entry = Kvpf::FindRegionalPaperEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->country, 86u);
}

}  // namespace
