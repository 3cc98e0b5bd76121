// Perfect binding over the sample model: the cut-method picture by binding
// edge and cut, the cut-method handler's silent change that resets the
// sixteen shift settings, the creep controls, the finishing size boxes'
// switch to a hand-entered size, the duplex warning 118 of the check box,
// the settings summary's lines and the body finishing page's opening and
// Apply.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "DspNamed.h"
#include "FinishingTrimControls.h"
#include "FinishingTrimDialogs.h"
#include "FinishingTrimRes.h"
#include "constraints/CstMessageUI.h"
#include "controls_fixture.h"
#include "finishing_trim_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "sheet_run.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

class PerfectBinding : public finishing_test::SampleTest {
 protected:
  // Every shift setting away from its default.
  void MoveShifts() {
    for (const char* f : kCutMethodShiftFeatures) {
      if (std::string(f).rfind("Enable", 0) == 0)
        Set(f, "True");
      else
        SetInt(f, 20);
    }
  }
  int ShiftsAtDefault() {
    int n = 0;
    for (const char* f : kCutMethodShiftFeatures) {
      std::string v;
      Data().GetValue(f, v);
      n += v == "False" || v == "0";
    }
    return n;
  }

};

TEST_F(PerfectBinding, TheCutMethodPictureFollowsTheBindingEdgeAndTheCut) {
  struct Case {
    const char* binding;
    const char* cut;
    int picture;
  };
  const Case cases[] = {
      {"LeftBind", "OFF", 28469},  {"LeftBind", "CutMinForeEdge", 28480},  {"LeftBind", "CutMinThreeEdges", 28481},
      {"TopBind", "OFF", 28482},   {"TopBind", "CutMinForeEdge", 28483},   {"TopBind", "CutMinThreeEdges", 28484},
      {"RightBind", "OFF", 28485}, {"RightBind", "CutMinForeEdge", 28486}, {"RightBind", "CutMinThreeEdges", 28487},
  };
  CBitmapCtrl_CutMethod picture(ui_, Data(), nullptr, "BMP_C008_CutMethodBitmap");
  for (const Case& c : cases) {
    Set("BindingPosition", c.binding);
    Set("CutMethod", c.cut);
    EXPECT_EQ(picture.GetBitmapId(), c.picture) << c.binding << " " << c.cut;
  }
  EXPECT_EQ(picture.BitmapIdFor(3, 0), 28469) << "an index beyond the table";
  EXPECT_EQ(picture.BitmapIdFor(0, 3), 28469);
}

// "Auto" takes the cut the body and finishing sizes call for: equal sizes
// need no cut, a narrower book a fore-edge cut.
TEST_F(PerfectBinding, AnAutomaticCutIsChosenFromTheBodyAndFinishingSizes) {
  CBitmapCtrl_CutMethod picture(ui_, Data(), nullptr, "BMP_C008_CutMethodBitmap");
  Set("BindingPosition", "TopBind");
  Set("CutMethod", "Auto");
  Set("BodyPaperSize", "A4");
  Set("FinishingSize", "A4");
  EXPECT_EQ(picture.GetBitmapId(), 28482);
  Set("FinishingSize", "A5");
  EXPECT_EQ(picture.GetBitmapId(), 28484) << "both edges smaller";
  std::string method;
  Set("BodyPaperSize", "A5");
  Set("FinishingSize", "A4");
  EXPECT_EQ(picture.ComputeAutoCutMethod(method), E_FAIL) << "a book larger than its body";
  EXPECT_EQ(picture.GetBitmapId(), 28482) << "\"Auto\" unresolved counts as no cut";
}

TEST_F(PerfectBinding, ACutMethodChangeResolvesSilentlyAndResetsTheShifts) {
  CCstHandler_CutMethod handler(Data().GetCstHandler(), Data());
  Set("CutMethod", "CutMinForeEdge");
  MoveShifts();
  EXPECT_TRUE(Data().ChangeOption("CutMethod", "OFF", &handler, static_cast<HWND>(nullptr)));
  EXPECT_EQ(Value("CutMethod"), "OFF");
  EXPECT_EQ(ShiftsAtDefault(), 16);
  EXPECT_TRUE(ui::Shown().empty()) << "no message for a silent change";

  // The same cut method again is no change of it.
  MoveShifts();
  Data().ChangeOption("CutMethod", "OFF", &handler, static_cast<HWND>(nullptr));
  EXPECT_EQ(ShiftsAtDefault(), 0);
}

// On the body finishing page: choosing another cut in its list changes it
// without a question and takes every shift back to its default.
TEST_F(PerfectBinding, ChoosingACutOnThePageResetsTheShifts) {
  Set("EnablePerfectBinding", "True");
  Set("CutMethod", "CutMinForeEdge");
  MoveShifts();
  display_test::SheetRun<CDlgBodyFinishingSettings> run;
  run.data = &Data();
  run.names = {"CTAB_C008_BodyFinishingSettings"};
  std::string cut;
  int atDefault = -1;
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::SelectText(IDC_C008_CUT, u"No Cut"), ui::Call([&](HWND) {
               cut = Value("CutMethod");
               atDefault = ShiftsAtDefault();
             }),
             ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CDlgBodyFinishingSettings>::Ui,
                         reinterpret_cast<LPARAM>(&run), &result);
  EXPECT_EQ(cut, "OFF");
  EXPECT_EQ(atDefault, 16);
}

// The sample's rule: a body paper as large as the book (A5) needs no cut.
TEST_F(PerfectBinding, ABodySizeWhoseSolutionsChangeTheCutResetsTheShiftsToo) {
  CCstHandler_CutMethod handler(Data().GetCstHandler(), Data());
  Set("CutMethod", "CutMinForeEdge");
  MoveShifts();
  Data().ChangeOption("BodyPaperSize", "A5", &handler, static_cast<HWND>(nullptr));
  EXPECT_EQ(Value("BodyPaperSize"), "A5");
  EXPECT_EQ(Value("CutMethod"), "OFF");
  EXPECT_EQ(ShiftsAtDefault(), 16);

  MoveShifts();
  Data().ChangeOption("BodyPaperSize", "A4", &handler, static_cast<HWND>(nullptr));
  EXPECT_EQ(ShiftsAtDefault(), 0) << "a size change that leaves the cut alone";
}

TEST_F(PerfectBinding, TheCreepUnitsAreDimmedWhileCreepIsOff) {
  CCstHandler_CreepSettingUnits handler(Data().GetCstHandler(), Data());
  Set("Creep", "Off");
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Units"), kCstDimout);
  Set("Creep", "On");
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Units"), Data().GetCstHandler()->GetFeatureConstraintLevel("Units"));
}

// Shown bounds are rounded half away from zero: 5 to 99 tenths of a
// millimetre in whole millimetres, 0.02 to 0.39 inches with one decimal.
TEST_F(PerfectBinding, TheCreepMarginRangeIsShownRounded) {
  struct Case {
    const char* units;
    const char* low;
    const char* high;
  };
  const Case cases[] = {{"Millimeter", "1", "10"}, {"Inches", "0.0", "0.4"}};
  for (const Case& c : cases) {
    Set("Units", c.units);
    CSpinEditBox_CreepMarginSize box(ui_, Data(), nullptr, "SPN_D078_CreepMarginSize", 0, 10, true);
    box.SetDspInfo(CreateDspInfo(Data(), "CreepMarginSize", nullptr));
    box.GetDspInfo()->SetFeature("CreepMarginSize");
    int maximum = 0, minimum = 0;
    box.GetRange(maximum, minimum);
    std::u16string low, high;
    box.FormatValue(minimum, low);
    box.FormatValue(maximum, high);
    EXPECT_EQ(pal::ToUtf8(low), c.low) << c.units;
    EXPECT_EQ(pal::ToUtf8(high), c.high) << c.units;
  }
}

TEST_F(PerfectBinding, TheCreepSizeFollowsThePaperType) {
  CComboBox_CreepPaperType combo(ui_, Data(), nullptr, "CMB_D078_CreepPaperType");
  combo.Initialize(nullptr);
  combo.SetDspInfo(CreateDspInfo(Data(), "CreepPaperType", nullptr));
  combo.GetDspInfo()->SetFeature("CreepPaperType");
  Set("CreepPaperType", "Thick");
  combo.GetDspInfo()->LoadValue();
  combo.ApplyCreepSize();
  EXPECT_EQ(Int("CreepSize"), Int("ThickPaperCreepSize"));
  Set("CreepPaperType", "Normal");
  combo.GetDspInfo()->LoadValue();
  combo.ApplyCreepSize();
  EXPECT_EQ(Int("CreepSize"), Int("NormalPaperCreepSize"));
}

// ---------------------------------------------------------------- warning 118

// Switching perfect binding on with 2-sided printing off on the QDV model
// asks with message 118; a fourth cause or another level keeps the
// message of the level.
TEST_F(PerfectBinding, OnlyTheThreeDuplexCausesAtSelectionChangeMakeWarning118) {
  struct Case {
    const char* what;
    ConstraintLevel level;
    std::vector<CstRecord> causes;
    bool conflict;
  };
  const CstRecord pdl{"PDLKind", "QDV", 0}, duplex{"Duplex", "None", 0}, unit{"DuplexOption", "True", 0};
  const Case cases[] = {
      {"the three causes", kCstSelectionChange, {pdl, duplex, unit}, true},
      {"in another order", kCstSelectionChange, {unit, pdl, duplex}, true},
      {"at another level", kCstChange, {pdl, duplex, unit}, false},
      {"a fourth cause", kCstSelectionChange, {pdl, duplex, unit, {"Staple", "On", 0}}, false},
      {"another cause in place of one", kCstSelectionChange, {pdl, duplex, {"Staple", "On", 0}}, false},
      {"one cause twice", kCstSelectionChange, {pdl, duplex, duplex}, false},
  };
  for (const Case& c : cases) {
    CWhyCstInfo why;
    why.SetLevel(c.level);
    for (const CstRecord& r : c.causes) why.AddCause(r.feature, r.option, r.level);
    EXPECT_EQ(IsPerfectBindingDuplexConflict(why), c.conflict) << c.what;
  }
}

TEST_F(PerfectBinding, TheHandlerAsksWithWarning118OnTheSamplesDuplexRule) {
  CCstHandler_EnablePerfectBinding handler(Data().GetCstHandler(), Data());
  Set("Duplex", "None");
  CWhyCstInfo why;
  handler.CheckAllConstraints(nullptr, 0, "EnablePerfectBinding", "True", why);
  EXPECT_EQ(why.GetLevel(), kCstSelectionChange);
  EXPECT_EQ(why.GetMessageId(), "WARNING_118");

  Set("Duplex", "DuplexLongEdge");
  CWhyCstInfo none;
  handler.CheckAllConstraints(nullptr, 0, "EnablePerfectBinding", "True", none);
  EXPECT_NE(none.GetMessageId(), "WARNING_118") << "no conflict with 2-sided printing on";
}

// The box's message comes from its own creator: Yes switches 2-sided
// printing on with perfect binding; with the do-not-show box ticked the
// next conflict is resolved without asking.
TEST_F(PerfectBinding, TheCheckBoxAsksWithWarning118AndHonoursTheDoNotShowBox) {
  struct Case {
    const char* what;
    UINT tick;
    size_t shownAfter;
  };
  const Case cases[] = {{"box left clear", BST_UNCHECKED, 2u}, {"box ticked", BST_CHECKED, 1u}};
  for (const Case& c : cases) {
    ui::Reset();
    Set("WarningDisplaying", "Show");
    Set("EnablePerfectBinding", "False");
    Set("Duplex", "None");
    CCheckBox_PerfectBinding box(ui_, Data(), nullptr, "CHK_T018_EnablePerfectBinding", 0);
    ASSERT_TRUE(box.Initialize(nullptr)) << c.what;
    box.UpdateState(0);
    CDspInfo* info = box.GetDspInfo();
    ASSERT_NE(info, nullptr);
    std::u16string libraries;
    ASSERT_TRUE(Data().GetDefaultResourceDll("String", libraries));
    CCstMessageCreator_EnablePerfectBinding creator(&Data(), libraries, nullptr);
    ui::Queue({ui::Check(ui::kDontShowAgainCheck, c.tick), ui::Answer(IDYES)});
    EXPECT_TRUE(info->SelectOption(&creator, info->GetListIndex(box.FindOptionIndex(true)))) << c.what;
    EXPECT_EQ(Value("EnablePerfectBinding"), "True") << c.what;
    EXPECT_EQ(Value("Duplex"), "DuplexLongEdge") << c.what;
    ASSERT_EQ(ui::Shown().size(), 1u) << c.what;

    Set("EnablePerfectBinding", "False");
    Set("Duplex", "None");
    ui::Queue({ui::Answer(IDYES)});
    info->LoadValue();
    info->SelectOption(&creator, info->GetListIndex(box.FindOptionIndex(true)));
    EXPECT_EQ(ui::Shown().size(), c.shownAfter) << c.what;
    EXPECT_EQ(Value("Duplex"), "DuplexLongEdge") << c.what;
  }
}

// The tab's check box asks with warning 118 when perfect binding is
// switched on with 2-sided printing off; Yes switches both on.
TEST_F(PerfectBinding, TheTabsCheckBoxAsksWithWarning118) {
  Set("Duplex", "None");
  display_test::SheetRun<CTabPerfectBinding> run;
  run.data = &Data();
  run.names = {"TAB_T018_PerfectBinding"};
  size_t boxes = 0;
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Click(IDC_T018_ENABLE), ui::Answer(IDYES),
             ui::Call([&](HWND) { boxes = ui::Shown().size(); }), ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabPerfectBinding>::Ui, reinterpret_cast<LPARAM>(&run),
                         &result);
  EXPECT_EQ(boxes, 1u);
  EXPECT_EQ(Value("EnablePerfectBinding"), "True");
  EXPECT_EQ(Value("Duplex"), "DuplexLongEdge");
}

// ---------------------------------------------------------------- summary

TEST_F(PerfectBinding, TheSummaryShowsLengthsInThePerfectBindingUnit) {
  CListBox_PB_Summary list(ui_, Data(), nullptr, "LST_C010_PerfectBindingSettingSummary");
  struct Case {
    const char* units;
    const char* value;
    const char* shown;
  };
  const Case cases[] = {
      {"Millimeter", "2100", "210.0 mm"}, {"Inches", "2100", "8.27 in"}, {"Millimeter", "-15", "-1.5 mm"},
      {"Millimeter", "0x834", "210.0 mm"},
      // |v x 100| is beyond 32 bits.
      {"Millimeter", "2147483647", "214748364.7 mm"}, {"Millimeter", "-2147483647", "-214748364.7 mm"},
  };
  for (const Case& c : cases) {
    Set("PerfectBindingUnits", c.units);
    EXPECT_EQ(pal::ToUtf8(list.FormatPBLength(c.value, 1)), c.shown) << c.units << " " << c.value;
  }
}

TEST_F(PerfectBinding, ASummaryLineIsTheSettingsNameAndValue) {
  CListBox_PB_Summary list(ui_, Data(), nullptr, "LST_C010_PerfectBindingSettingSummary");
  ASSERT_TRUE(list.Initialize(nullptr));
  list.UpdateState(0);
  ASSERT_NE(list.GetDspInfo(), nullptr);
  std::vector<std::string> lines;
  for (int i = 0; i < list.GetDspInfo()->GetOptionCount(); ++i) lines.push_back(pal::ToUtf8(list.GetSummaryLineText(i)));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Binding Position: Left");
  EXPECT_EQ(lines[3], "Book Width: 210.0 mm");
  EXPECT_EQ(lines[4], "Book Length: 297.0 mm");
}

// "*Rank:" indents a line: 1 by the small icon's width and a pixel, 2 by
// twice the width and a pixel.
TEST_F(PerfectBinding, ASummaryLineIsIndentedByItsRank) {
  CListBox_PB_Summary list(ui_, Data(), nullptr, "LST_C010_PerfectBindingSettingSummary");
  ASSERT_TRUE(list.Initialize(nullptr));
  list.UpdateState(0);
  const LONG icon = GetSystemMetrics(SM_CXSMICON);
  struct Case {
    int line;
    LONG left;
  };
  const Case cases[] = {{0, 1}, {3, 1 + icon + 1}, {7, 1 + 2 * icon + 1}};
  for (const Case& c : cases) {
    LONG left = 1;
    list.ApplyRankIndent(c.line, left);
    EXPECT_EQ(left, c.left) << pal::ToUtf8(list.GetSummaryLineText(c.line));
  }
}

// The rules of this model mark A4 covers and dim the binding position for
// them.
class DimmedAndMarked : public PerfectBinding {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(
        "\n*ConstraintsArray: DimmedBinding\n{\n    *Constraint: LIST(BindingPosition, DIMOUT, NONE)\n"
        "    *Constraint: LIST(CoverPaperSize.A4, NORMAL)\n}\n"
        "\n*ConstraintsArray: MarkedCover\n{\n    *Constraint: LIST(CoverPaperSize.A4, MARKED, NONE)\n}\n");
  }
};

// A dimmed setting's line is grey and a marked value's line carries the
// icon at its left; the other lines keep the list's colour and no icon.
TEST_F(DimmedAndMarked, TheSummaryGreysDimmedSettingsAndMarksMarkedValues) {
  Set("CoverPaperSize", "A4");
  // The dialog settles the rules' state before its controls update.
  Data().GetCstHandler()->RefreshConstrainedFeatures();
  CListBox_PB_Summary list(ui_, Data(), nullptr, "LST_C010_PerfectBindingSettingSummary");
  ASSERT_TRUE(list.Initialize(nullptr));
  list.UpdateState(0);
  CDspInfo* info = list.GetDspInfo();
  ASSERT_NE(info, nullptr);
  auto lineOf = [&](const char* feature) {
    for (int i = 0; i < info->GetOptionCount(); ++i)
      if (info->GetOptionKeyword(i) == feature) return i;
    return -1;
  };
  const int binding = lineOf("BindingPosition"), cover = lineOf("CoverPaperSize"), body = lineOf("BodyPaperSize");
  ASSERT_GE(binding, 0);
  ASSERT_GE(cover, 0);
  ASSERT_GE(body, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 20);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto draw = [&](int line, bool icon) {
    RECT all{0, 0, 64, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    item.itemID = static_cast<UINT>(line);
    item.rcItem = all;
    COLORREF previous = 0;
    SetTextColor(dc, RGB(0, 0, 0));
    list.SetItemTextColor(item, previous);
    if (icon) list.DrawItemIcon(item);
    int coloured = 0;
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y) coloured += GetPixel(dc, x, y) != RGB(255, 255, 255);
    return std::make_pair(GetTextColor(dc), coloured);
  };
  ASSERT_EQ(Data().GetFeatureConstraintLevel("BindingPosition"), kCstDimout);
  EXPECT_EQ(draw(binding, false).first, GetSysColor(COLOR_GRAYTEXT)) << "dimmed";
  EXPECT_NE(draw(body, false).first, GetSysColor(COLOR_GRAYTEXT)) << "not dimmed";
  EXPECT_GT(draw(cover, true).second, 0) << "a marked value's icon";
  EXPECT_EQ(draw(body, true).second, 0) << "no icon for an unmarked value";
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// ---------------------------------------------------------------- finishing sizes

// The boxes write the finishing paper's edges; a change of them makes the
// finishing size the one in the middle of the page.
TEST_F(PerfectBinding, TheFinishingSizeBoxesFollowTheFinishingPaper) {
  Set("FinishingSize", "A5");
  CSpinEditBox_FinishingSizeLength length(ui_, Data(), nullptr, "SPN_C008_FinishingSizeLength", 1, 10, true);
  CSpinEditBox_FinishingSizeWidth width(ui_, Data(), nullptr, "SPN_C008_FinishingSizeWidth", 1, 10, true);
  ASSERT_TRUE(length.Initialize(nullptr));
  ASSERT_TRUE(width.Initialize(nullptr));
  length.UpdateState(0);
  width.UpdateState(0);
  EXPECT_EQ(Int("FinishingSizeLength"), 2100);
  EXPECT_EQ(Int("FinishingSizeWidth"), 1480);
  EXPECT_EQ(Value("FinishingSize"), "A5");
  length.SwitchToSpecifiedSize();
  EXPECT_EQ(Value("CenterPaperSize"), "FinishingSize");
}

// On the page of a metric user: typing the length the box shows leaves the
// finishing size alone; typing another makes the book size the hand-entered
// one in the middle of the page.
TEST_F(PerfectBinding, TypingAnotherLengthSwitchesToTheHandEnteredSize) {
  // A metric user (Canada, on letter paper): the page measures in
  // millimetres.
  model_.reset();
  sandbox_.Set("language", "0x1009");
  model_ = std::make_unique<Model>("", u"Lumeno Metric");
  struct Case {
    const char16_t* typed;
    const char* center;
    const char* finishing;
  };
  const Case cases[] = {{u" 279.4 ", "BodyPaperSize", "Letter"}, {u"250.0", "FinishingSize", "SpecifySize"}};
  for (const Case& c : cases) {
    Set("FinishingSize", "Letter");
    display_test::SheetRun<CDlgBodyFinishingSettings> run;
    run.data = &Data();
    run.names = {"CTAB_C008_BodyFinishingSettings"};
    std::string center;
    ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::SetText(IDC_C008_LENGTH, c.typed),
               ui::Click(IDC_C008_UNITS_MM), ui::Call([&](HWND) { center = Value("CenterPaperSize"); }),
               ui::Click(IDCANCEL)});
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CDlgBodyFinishingSettings>::Ui,
                           reinterpret_cast<LPARAM>(&run), &result);
    EXPECT_EQ(center, c.center) << pal::ToUtf8(c.typed);
    EXPECT_EQ(Value("FinishingSize"), c.finishing) << pal::ToUtf8(c.typed);
  }
}

// The hand-entered book size is one of the book sizes: it is listed last
// under the driver's name, can be chosen, and measures what the cut method
// leaves of the body paper or, with the automatic cut, what was entered.
TEST_F(PerfectBinding, TheHandEnteredBookSizeCanBeChosenAndMeasured) {
  std::vector<std::string> options;
  ASSERT_EQ(Data().GetOptionKeywords("FinishingSize", options, 0), S_OK);
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options.back(), "SpecifySize");
  std::u16string name;
  ASSERT_TRUE(Data().GetOptionDisplayName("FinishingSize", "SpecifySize", name));
  EXPECT_EQ(pal::ToUtf8(name), "Custom Size");

  Set("FinishingSize", "SpecifySize");
  EXPECT_EQ(Value("FinishingSize"), "SpecifySize");
  Set("CutMethod", "Auto");
  SetInt("FinishingSizeWidth", 1820);
  SetInt("FinishingSizeLength", 2570);
  std::vector<std::string> size;
  ASSERT_EQ(Data().GetOptionAttributeValues("FinishingSize", "SpecifySize", "PaperDimension", size), S_OK);
  ASSERT_EQ(size.size(), 2u);
  EXPECT_EQ(size[0], "182000");
  EXPECT_EQ(size[1], "257000");
  Set("FinishingSize", "A5");
  EXPECT_EQ(Value("FinishingSize"), "A5");
}

TEST_F(PerfectBinding, PerfectBindingBoxesShowMillimetresOrInchesByTheirOwnUnit) {
  CSpinEditBox_PerfectBinding box(ui_, Data(), nullptr, "SPN_C011_FinishingSizeShift_Fore", 1, 10, true);
  Set("Units", "Inches");
  Set("PerfectBindingUnits", "Millimeter");
  EXPECT_EQ(box.GetUnits(), 0) << "the general unit does not count";
  Set("PerfectBindingUnits", "Inches");
  EXPECT_EQ(box.GetUnits(), 1);
}

// ---------------------------------------------------------------- body finishing page

TEST_F(PerfectBinding, ApplyPutsTheLongerEdgeIntoTheLength) {
  CDlgBodyFinishingSettings page(ui_, Data(), "CTAB_C008_BodyFinishingSettings", true);
  SetInt("FinishingSizeLength", 2100);
  SetInt("FinishingSizeWidth", 2970);
  CMsgInfo msg(WM_NOTIFY, 0, 0, nullptr);
  page.OnApply(msg);
  EXPECT_EQ(Int("FinishingSizeLength"), 2970);
  EXPECT_EQ(Int("FinishingSizeWidth"), 2100);
}

// Opening the body page on its sheet with a size the rules no longer allow
// sets every setting of the pages below the perfect binding tab back to
// its default (the U.S. user's sizes here); the tab's own switch stays on.
TEST_F(PerfectBinding, OpeningThePageWithAnUnlistedSizeResetsThePerfectBindingSettings) {
  Set("EnablePerfectBinding", "True");
  Set("BodyPaperSize", "A5");
  Set("FinishingSize", "A5");
  Set("CutMethod", "OFF");
  model_->Data().option_lists["CoverPaperSize"] = {"A3", "Tabloid"};
  Set("CoverPaperSize", "A4");
  display_test::SheetRun<CDlgBodyFinishingSettings> run;
  run.data = &Data();
  run.names = {"CTAB_C008_BodyFinishingSettings"};
  std::map<std::string, std::string> shown;
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND) {
               for (const char* feature :
                    {"EnablePerfectBinding", "BodyPaperSize", "FinishingSize", "CoverPaperSize", "CutMethod",
                     "CenterPaperSize"})
                 shown[feature] = Value(feature);
             }),
             ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CDlgBodyFinishingSettings>::Ui,
                         reinterpret_cast<LPARAM>(&run), &result);
  EXPECT_EQ(shown, (std::map<std::string, std::string>{{"EnablePerfectBinding", "True"},
                                                       {"BodyPaperSize", "Letter"},
                                                       {"FinishingSize", "Letter"},
                                                       {"CoverPaperSize", "Tabloid"},
                                                       {"CutMethod", "Auto"},
                                                       {"CenterPaperSize", "BodyPaperSize"}}));
}

// A size the rules mark refuses Apply with message 117 and keeps the page.
class MarkedCover : public PerfectBinding {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(
        "\n*ConstraintsArray: MarkedCover\n{\n    *Constraint: LIST(CoverPaperSize.A4, MARKED, NONE)\n}\n");
  }
};

TEST_F(MarkedCover, ApplyRefusesAMarkedSizeWithMessage117) {
  Set("CoverPaperSize", "A4");
  SetInt("FinishingSizeLength", 2100);
  SetInt("FinishingSizeWidth", 2970);
  CDlgBodyFinishingSettings page(ui_, Data(), "CTAB_C008_BodyFinishingSettings", true);
  CMsgInfo msg(WM_NOTIFY, 0, 0, nullptr);
  ui::Queue({ui::Answer(IDOK)});
  EXPECT_EQ(page.OnApply(msg), 1);
  ASSERT_EQ(ui::Shown().size(), 1u);
  EXPECT_EQ(Int("FinishingSizeLength"), 2100) << "nothing exchanged";
  Set("CoverPaperSize", "A3");
  EXPECT_EQ(page.OnApply(msg), 0) << "an unmarked size is applied";
  EXPECT_EQ(Int("FinishingSizeLength"), 2970);
}

}  // namespace

// ---------------------------------------------------------------- pictures

namespace {

// The perfect binding tab and its pages on the layer's common property
// sheet, pinned by golden pictures; regenerate with PAL_UPDATE_GOLDEN=1
// after a deliberate change of a template.
template <typename Page>
void ExpectPageLooksAsGolden(Model& model, const char* name, const char* golden) {
  display_test::SheetRun<Page> run;
  run.data = &model.Data();
  run.names = {name};
  const std::u16string out = u"C:\\" + pal::ToUtf16(golden);
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
               ASSERT_TRUE(ui::SavePicture(sheet, out));
               EXPECT_TRUE(
                   pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / golden))
                   << name;
             }),
             ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &display_test::SheetRun<Page>::Ui, reinterpret_cast<LPARAM>(&run), &result);
  ASSERT_EQ(run.tabs.size(), 1u);
  EXPECT_NE(run.tabs[0]->GetWindow(), nullptr) << name;
}

TEST_F(PerfectBinding, TheTabAndItsPagesLookAsTheirGoldenPictures) {
  ExpectPageLooksAsGolden<CTabPerfectBinding>(*model_, "TAB_T018_PerfectBinding", "tab_t018_perfectbinding.png");
  ExpectPageLooksAsGolden<CDlgBodyFinishingSettings>(*model_, "CTAB_C008_BodyFinishingSettings",
                                                     "ctab_c008_bodyfinishingsettings.png");
  struct Case {
    const char* name;
    const char* golden;
  };
  const Case pages[] = {
      {"CTAB_C009_CoverSettings", "ctab_c009_coversettings.png"},
      {"CTAB_C010_SettingSummary", "ctab_c010_settingsummary.png"},
      {"CTAB_C011_FinishingSizeShift", "ctab_c011_finishingsizeshift.png"},
      {"CTAB_C012_ImagePositionShift", "ctab_c012_imagepositionshift.png"},
      {"CTAB_C013_TrimAngleShift", "ctab_c013_trimangleshift.png"},
      {"CTAB_C014_TrimPositionShift", "ctab_c014_trimpositionshift.png"},
      {"CTAB_C015_CoverPositionShift", "ctab_c015_coverpositionshift.png"},
  };
  for (const Case& p : pages) ExpectPageLooksAsGolden<CDspPropPage>(*model_, p.name, p.golden);
}

}  // namespace
