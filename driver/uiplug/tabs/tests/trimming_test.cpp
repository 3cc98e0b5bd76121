// Trimming over the sample model: the trim amounts shown as finished sizes
// on the standard paper or on the edges frozen by the trimmer dialog, the
// ranges and texts, the standard-size rule of the PostScript driver, and
// the trimmer dialog's OK, pinned by a golden picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "DspNamed.h"
#include "FinishingTrimControls.h"
#include "FinishingTrimDialogs.h"
#include "FinishingTrimRes.h"
#include "dialog_harness.h"
#include "finishing_trim_fixture.h"
#include "golden.h"
#include "resource.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

class Trimming : public finishing_test::SampleTest {
 protected:
  template <typename Info>
  std::unique_ptr<Info> Bound(const char* feature) {
    auto info = std::make_unique<Info>(Data());
    info->SetFeature(feature);
    return info;
  }
};

// Trimming off: the frozen edges; on: the standard paper, A3 in the sample.
TEST_F(Trimming, TheConversionsUseTheFrozenEdgesOrTheStandardPaper) {
  struct Case {
    const char* mode;
    LONG longEdge;
    LONG shortEdge;
    LONG value;
    LONG width;
    LONG height;
  };
  const Case cases[] = {
      {"Off", 4200, 2970, 50, 2050, 2920},
      {"Off", 4201, 2970, 0, 2100, 2970},  // an odd edge halves toward zero
      {"Off", 3000, 2000, 2050, -550, -50},
      {"ForeEdgeTrim", 1000, 1000, 50, 2050, 950},  // the width on A3, the height on the frozen edge
      {"ThreeEdgeTrim", 1000, 1000, 50, 2050, 2920},
  };
  for (const Case& c : cases) {
    Set("BookletTrim", c.mode);
    SetInt("TrimWidthLongEdgeSize", c.longEdge);
    SetInt("TrimHeightShortEdgeSize", c.shortEdge);
    EXPECT_EQ(ConvertTrimWidth(c.value, Data()), c.width) << c.mode << " " << c.longEdge;
    EXPECT_EQ(ConvertTrimHeight(c.value, Data()), c.height) << c.mode << " " << c.shortEdge;
    EXPECT_EQ(ConvertTrimWidth(ConvertTrimWidth(c.value, Data()), Data()), c.value) << "its own inverse";
  }
}

TEST_F(Trimming, AnUnreadableModeOrEdgeGivesZero) {
  auto& data = model_->Data();
  data.unreadable = {"BookletTrim"};
  EXPECT_EQ(ConvertTrimWidth(50, Data()), 0);
  EXPECT_EQ(ConvertTrimHeight(50, Data()), 0);
  data.unreadable = {"StandardPaperSize"};
  Set("BookletTrim", "ThreeEdgeTrim");
  EXPECT_EQ(ConvertTrimWidth(50, Data()), 0);
  EXPECT_EQ(ConvertTrimHeight(50, Data()), 0);
}

// The width box shows 205.0 for 50 tenths trimmed off 4200 / 2; entering
// 200.0 stores 100. The range turns round: 0 to 300 trimmed is 1800 to
// 2100 finished, and the height never goes below its smallest finish.
TEST_F(Trimming, TheDisplayInfosShowFinishedSizesAndStoreAmounts) {
  Set("BookletTrim", "Off");
  SetInt("TrimWidthLongEdgeSize", 4200);
  SetInt("TrimWidth", 50);
  auto width = Bound<CDspInfo_TrimWidth>("TrimWidth");
  EXPECT_TRUE(width->LoadValue());
  EXPECT_EQ(width->GetCurrentValue(), 2050);
  EXPECT_FALSE(width->LoadValue()) << "unchanged";
  width->SetCurrentValue(2000);
  EXPECT_TRUE(width->SaveValue());
  EXPECT_EQ(Int("TrimWidth"), 100);
  EXPECT_EQ(width->GetMinValue(), 1800);
  EXPECT_EQ(width->GetMaxValue(), 2100);

  SetInt("TrimHeightShortEdgeSize", 2970);
  auto height = Bound<CDspInfo_TrimHeight>("TrimHeight");
  SetInt("TrimHeightMinFinishSize", 2800);
  EXPECT_EQ(height->GetMinValue(), 2800) << "2670 is below the smallest finish";
  SetInt("TrimHeightMinFinishSize", 1000);
  EXPECT_EQ(height->GetMinValue(), 2670);
  EXPECT_EQ(height->GetMaxValue(), 2970);
}

TEST_F(Trimming, TheInputRangeTextIsFilledFromTheDescription) {
  Set("BookletTrim", "Off");
  SetInt("TrimWidthLongEdgeSize", 4200);
  struct Case {
    const char* units;
    const char* text;
  };
  const Case cases[] = {{"Millimeter", "(180.0 to 210.0 mm)"}, {"Inches", "(7.09 to 8.27 in)"}};
  for (const Case& c : cases) {
    Set("Units", c.units);
    CStaticText_DisplayTrimWidth range(ui_, Data(), nullptr, "TXT_D059_DisplayTrimWidth", "DLG_D059_TrimmerSquareFold",
                                       0);
    ASSERT_TRUE(range.Initialize(nullptr));
    range.UpdateState(0);
    EXPECT_EQ(pal::ToUtf8(range.GetShownText()), c.text) << c.units;
  }
}

// The amount trimmed, not the finished size; an inch is written '"'.
TEST_F(Trimming, TheTrimmingTextShowsTheStoredAmount) {
  SetInt("TrimWidth", 50);
  SetInt("TrimHeight", 15);
  struct Case {
    const char* units;
    const char* width;
    const char* height;
  };
  const Case cases[] = {{"Millimeter", "Trimmed: 5.0 mm", "Trimmed: 1.5 mm"},
                        {"Inches", "Trimmed: 0.20 \"", "Trimmed: 0.06 \""}};
  for (const Case& c : cases) {
    Set("Units", c.units);
    CStaticText_TrimmingSize width(ui_, Data(), nullptr, "TXT_D059_TrimmingSize", "DLG_D059_TrimmerSquareFold", 0);
    CStaticText_TrimmingSizeHeight height(ui_, Data(), nullptr, "TXT_D059_TrimmingSize_Height",
                                          "DLG_D059_TrimmerSquareFold", 0);
    ASSERT_TRUE(width.Initialize(nullptr));
    ASSERT_TRUE(height.Initialize(nullptr));
    width.UpdateState(0);
    height.UpdateState(0);
    EXPECT_EQ(pal::ToUtf8(width.GetShownText()), c.width) << c.units;
    EXPECT_EQ(pal::ToUtf8(height.GetShownText()), c.height) << c.units;
  }
}

// The description's texts are filled by plain substitution: a format
// asking for more inserts than given gets nothing for them, and nothing
// but "%s" is an insert.
TEST_F(Trimming, DescriptionTextsAreFilledWithoutFormattingAndCut) {
  struct Case {
    std::u16string format;
    std::u16string out;
  };
  const Case cases[] = {
      {u"(%s to %s %s)", u"(1 to 2 mm)"},
      {u"%s %s %s %s %s", u"1 2 mm  "},
      {u"%d %n %x %s", u"%d %n %x 1"},
      {u"100%", u"100%"},
      {std::u16string(200, u'x'), std::u16string(127, u'x')},
      {u"%s" + std::u16string(130, u'y'), u"1" + std::u16string(126, u'y')},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWideText(c.format, {u"1", u"2", u"mm"}), c.out) << pal::ToUtf8(c.format);
}

TEST_F(Trimming, InchValuesAreHundredthsRoundedWithTheSign) {
  struct Case {
    LONG tenths;
    LONG inch100;
    const char* range;
  };
  const Case cases[] = {{2540, 1000, "10.00"}, {-2540, -1000, "10.00"}, {5, 2, "0.02"}, {0, 0, "0.00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TenthMmToInch100(c.tenths), c.inch100) << c.tenths;
    EXPECT_EQ(pal::ToUtf8(FormatTrimRangeValue(Data(), TenthMmToInch100(c.tenths), true)), c.range) << c.tenths;
  }
  EXPECT_EQ(TenthMmToInch100(0x7FFFFFFF), 845466003) << "computed in 64 bits";
}

// The trim position's bounds in inches are cut toward zero: 2.0 mm is
// 0.0787 in, shown 0.07 rather than 0.08.
TEST_F(Trimming, TheTrimPositionRangeIsCutTowardZeroInInches) {
  Set("Units", "Inches");
  CSpinEditBox_AdjustTrimPosition box(ui_, Data(), nullptr, "SPN_D059_AdjustTrimPosition", 1, 10, true);
  ASSERT_TRUE(box.Initialize(nullptr));
  box.UpdateState(0);
  int maximum = 0, minimum = 0;
  box.GetRange(maximum, minimum);
  EXPECT_EQ(maximum, 7);
  EXPECT_EQ(minimum, -7);
}

// On the PostScript driver a paper of no standard size makes the booklet
// paper the region's standard; on any other driver nothing changes.
TEST_F(Trimming, TheStandardSizeRuleFollowsThePdlAndTheRegion) {
  struct Case {
    const char* pdl;
    const char* language;
    const char* paper;
    const char* booklet;
  };
  const Case cases[] = {
      {"PS", "0x0809", "Legal", "A3"},        {"PS", "0x0409", "Legal", "Tabloid"},
      {"PS", "0x0409", "Letter", "A4"},       {"PS", "0x0809", "A5", "A4"},
      {"QDV", "0x0409", "Legal", "A4"},       {"PCL", "0x0809", "Legal", "A4"},
  };
  for (const Case& c : cases) {
    sandbox_.Set("language", c.language);
    Set("PDLKind", c.pdl);
    Set("PaperSize", c.paper);
    Set("BookletOutputPaperSize", "A4");
    CMsgInfo msg(WM_COMMAND, 0, 0, nullptr);
    EXPECT_TRUE(ApplyStandardSizeRule(Data(), msg));
    EXPECT_EQ(model_->Value("BookletOutputPaperSize"), c.booklet) << c.pdl << " " << c.language << " " << c.paper;
  }
  model_->Data().unreadable = {"PDLKind"};
  CMsgInfo msg(WM_COMMAND, 0, 0, nullptr);
  EXPECT_FALSE(ApplyStandardSizeRule(Data(), msg)) << "an unreadable PDL stops the rule";
  sandbox_.Set("language", "0x0409");
}

// OK with trimming on freezes the standard paper's edges; "ThreeEdgeTrim"
// the short edge too; with trimming off nothing is stored.
TEST_F(Trimming, OKStoresTheStandardPapersEdges) {
  struct Case {
    const char* mode;
    LONG longEdge;
    LONG shortEdge;
  };
  const Case cases[] = {{"ThreeEdgeTrim", 4200, 2970}, {"ForeEdgeTrim", 4200, 1}, {"Off", 1, 1}};
  for (const Case& c : cases) {
    Set("BookletTrim", c.mode);
    SetInt("TrimWidthLongEdgeSize", 1);
    SetInt("TrimHeightShortEdgeSize", 1);
    EXPECT_TRUE(CDlgTrimmerSquareFold::StoreTrimEdges(Data())) << c.mode;
    EXPECT_EQ(Int("TrimWidthLongEdgeSize"), c.longEdge) << c.mode;
    EXPECT_EQ(Int("TrimHeightShortEdgeSize"), c.shortEdge) << c.mode;
  }
  model_->Data().unreadable = {"BookletTrim"};
  EXPECT_FALSE(CDlgTrimmerSquareFold::StoreTrimEdges(Data())) << "the dialog stays open";
}

// The dialog as the user sees it, pinned by a golden picture (regenerate
// with PAL_UPDATE_GOLDEN=1); OK on three-edge trimming stores 4200 and
// 2970, and the dialog is open only while it is shown.
TEST_F(Trimming, TheTrimmerDialogLooksAsItsGoldenPictureAndStoresTheEdgesOnOK) {
  Set("BookletTrim", "ThreeEdgeTrim");
  SetInt("TrimWidthLongEdgeSize", 1);
  SetInt("TrimHeightShortEdgeSize", 1);
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, Data(), true, "DLG_D059_TrimmerSquareFold"));
  ASSERT_NE(dialog, nullptr);
  std::string open;
  std::u16string width;
  ui::Queue({ui::Call([&](HWND window) {
               open = model_->Value("IsOpenTrimmerSquareFoldDialog");
               WCHAR text[64] = {};
               GetDlgItemTextW(window, IDC_D059_WIDTH, text, 64);
               width = text;
               const std::u16string out = u"C:\\dlg_d059_trimmersquarefold.png";
               ASSERT_TRUE(ui::SavePicture(window, out));
               EXPECT_TRUE(pal::test::MatchesGolden(
                   *pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / "dlg_d059_trimmersquarefold.png"));
             }),
             ui::Click(IDOK)});
  EXPECT_EQ(dialog->Open(), IDOK);
  EXPECT_EQ(open, "True");
  EXPECT_EQ(pal::ToUtf8(width), "205.0") << "A3's long edge halved, 5.0 mm trimmed";
  EXPECT_EQ(Int("TrimWidthLongEdgeSize"), 4200);
  EXPECT_EQ(Int("TrimHeightShortEdgeSize"), 2970);
  dialog.reset();
  EXPECT_EQ(model_->Value("IsOpenTrimmerSquareFoldDialog"), "False");
}

// Without trimming no edge can be set; a fore-edge trim sets the width and
// its position but leaves the height whole; three edges set all three.
TEST_F(Trimming, TheTrimmerDialogOffersTheEdgesItsModeTrims) {
  struct Case {
    const char* mode;
    bool width, height, position;
  } const cases[] = {
      {"Off", false, false, false},
      {"ForeEdgeTrim", true, false, true},
      {"ThreeEdgeTrim", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Set("BookletTrim", c.mode);
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, Data(), true, "DLG_D059_TrimmerSquareFold"));
    ASSERT_NE(dialog, nullptr);
    bool width = false, height = false, position = false;
    ui::Queue({ui::Call([&](HWND window) {
                 width = IsWindowEnabled(GetDlgItem(window, IDC_D059_WIDTH));
                 height = IsWindowEnabled(GetDlgItem(window, IDC_D059_HEIGHT));
                 position = IsWindowEnabled(GetDlgItem(window, IDC_D059_POSITION));
               }),
               ui::Click(IDCANCEL)});
    EXPECT_EQ(dialog->Open(), IDCANCEL);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(position, c.position);
  }
}

TEST_F(Trimming, TheTraySelectionDialogLooksAsItsGoldenPictureAndIsOpenWhileShown) {
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, Data(), true, "DLG_D066_AdvancedTraySelection"));
  ASSERT_NE(dialog, nullptr);
  std::string open;
  ui::Queue({ui::Call([&](HWND window) {
               open = model_->Value("IsOpenAdvancedTraySelection");
               const std::u16string out = u"C:\\dlg_d066_advancedtrayselection.png";
               ASSERT_TRUE(ui::SavePicture(window, out));
               EXPECT_TRUE(pal::test::MatchesGolden(
                   *pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / "dlg_d066_advancedtrayselection.png"));
             }),
             ui::Click(IDCANCEL)});
  EXPECT_EQ(dialog->Open(), IDCANCEL);
  EXPECT_EQ(open, "True");
}

// A trimmer that trims the fore edge or nothing shows the mode as a check
// box (the sample's three modes take the combo): ticking it turns trimming
// on and keeps a PostScript booklet on a standard paper; clearing it turns
// trimming off and leaves the booklet's paper alone. The box stands on the
// print position dialog's template here, at its check box's item.
const std::string kForeEdgeOnly = std::string(R"(
*Feature: ForeEdgeTrimOnly
{
    *Name: "Trim the Fore Edge"
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Dialog: DLG_D059_ForeEdgeTrimmer
{
    *Resource: RESDLL.StringRes.)") + std::to_string(IDD_DLG_PRINT_POSITION) + R"(
    *CheckBox: CHK_D059_BookletTrim
    {
        *Feature: ForeEdgeTrimOnly
        *Resource: RESDLL.StringRes.)" + std::to_string(IDC_POSITION_BACKSIDE) + R"(
    }
}
)";

class TrimWidthCheckBox : public tabs_test::SampleUiTest {
 protected:
  void SetUp() override {
    pal::ui::Reset();
    model_ = std::make_unique<controls_test::Model>(kForeEdgeOnly);
  }
  controls_test::UIInfo ui_;
};

TEST_F(TrimWidthCheckBox, TickingTrimsAndKeepsAPostScriptBookletOnAStandardPaper) {
  struct Case {
    const char* pdl;
    const char* paper;
    const char* booklet;  // after ticking
  };
  const Case cases[] = {{"PS", "Legal", "A3"}, {"PS", "Letter", "A4"}, {"PCL", "Legal", "A4"}};
  sandbox_.Set("language", "0x0809");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pdl) + " " + c.paper);
    model_->Set("PDLKind", c.pdl);
    model_->Set("PaperSize", c.paper);
    model_->Set("BookletOutputPaperSize", "A4");
    model_->Set("ForeEdgeTrimOnly", "Off");
    std::string ticked, booklet, cleared, bookletCleared;
    controls_test::DialogHarness harness(model_->Data(), [&](HWND dialog, auto& controls) {
      controls.push_back(std::make_unique<CCheckBox_TrimWidth>(ui_, model_->Data(), dialog, "CHK_D059_BookletTrim", 0));
    });
    const INT_PTR ran = harness.Run(IDD_DLG_PRINT_POSITION,
                {ui::Click(IDC_POSITION_BACKSIDE), ui::Call([&](HWND) {
                   ticked = model_->Value("ForeEdgeTrimOnly");
                   booklet = model_->Value("BookletOutputPaperSize");
                   model_->Set("BookletOutputPaperSize", "A4");
                 }),
                 ui::Click(IDC_POSITION_BACKSIDE), ui::Call([&](HWND dialog) {
                   cleared = model_->Value("ForeEdgeTrimOnly");
                   bookletCleared = model_->Value("BookletOutputPaperSize");
                   EndDialog(dialog, IDCANCEL);
                 })});
    ASSERT_EQ(ran, IDCANCEL);
    EXPECT_EQ(ticked, "On");
    EXPECT_EQ(booklet, c.booklet);
    EXPECT_EQ(cleared, "Off");
    EXPECT_EQ(bookletCleared, "A4") << "clearing runs no rule";
    EXPECT_GE(harness.refreshes, 2) << "every click posts the update";
  }
  sandbox_.Set("language", "0x0409");
}

}  // namespace
