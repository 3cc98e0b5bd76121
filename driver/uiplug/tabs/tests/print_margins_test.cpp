// The print margins dialog on the sample's template: a turned page turns
// the margin each box edits while the box keeps its side's name, margins
// that reach across the entry's paper are refused, the paper's own margins
// show while margins are not given, each paper belongs to one entry and
// starts with the default margins, and the entry list names each entry's
// paper. Also the margins table's reset of an entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "Margins.h"
#include "MarginsControls.h"
#include "MainTabsRes.h"
#include "controls_fixture.h"
#include "EditBox.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

class PrintMargins : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
    // The page's orientation lives in the public part of the settings,
    // which the model alone does not hold.
    model_->Data().answers["Orientation"] = "Portrait";
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  INT_PTR Run(std::vector<ui::Step> steps) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, model_->Data(), true, "DLG_D071_PrintMargins"));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return -1;
    ui::Queue(std::move(steps));
    return dialog->Open();
  }
  void Set(const std::string& feature, const std::string& option) { model_->Set(feature, option); }
  void SetInt(const std::string& feature, LONG value) {
    ASSERT_EQ(model_->Data().SetIntValue(feature, value), S_OK) << feature;
  }
  std::string Value(const std::string& feature) { return model_->Value(feature); }
  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, id, text, 255);
    return text;
  }
  bool MarginsMessageShown() {
    for (const auto& w : ui::Shown())
      if (w.caption == u"Margins") return true;
    return false;
  }
  controls_test::UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST(MarginFeatureTurn, ATurnedPageTurnsTheFirstSideWordOfTheName) {
  const struct {
    const char* feature;
    const char* orientation;
    const char* turned;
  } cases[] = {
      {"Margins_Left", "Landscape", "Margins_Bottom"},
      {"Margins_Right", "Landscape", "Margins_Top"},
      {"Margins_Top", "Landscape", "Margins_Left"},
      {"Margins_Bottom", "Landscape", "Margins_Right"},
      {"MarginsEntry3_Top", "Landscape", "MarginsEntry3_Left"},
      {"MarginsEntry3_Top", "", "MarginsEntry3_Left"},  // anything but Portrait turns
      {"Margins_Left", "Portrait", "Margins_Left"},
      {"Margins_Width", "Landscape", "Margins_Width"},
      // Bottom is looked for first, and the rest of the name goes.
      {"TopBottomShift", "Landscape", "TopRight"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TurnMarginFeature(c.feature, c.orientation), c.turned) << c.feature << " " << c.orientation;
}

// Each box, typed in the upright and the turned page, writes the feature of
// the side it stands for on the page; its label keeps its own side's name.
TEST_F(PrintMargins, ATurnedPageTurnsTheMarginEachBoxEdits) {
  const struct {
    int box, title;
    const char* orientation;
    const char* written;
    const char* label;
  } cases[] = {
      {IDC_D071_LEFT, IDC_D071_LEFT_TITLE, "Portrait", "Margins_Left", "Left Margin"},
      {IDC_D071_LEFT, IDC_D071_LEFT_TITLE, "Landscape", "Margins_Bottom", "Left Margin"},
      {IDC_D071_RIGHT, IDC_D071_RIGHT_TITLE, "Landscape", "Margins_Top", "Right Margin"},
      {IDC_D071_TOP, IDC_D071_TOP_TITLE, "Landscape", "Margins_Left", "Top Margin"},
      {IDC_D071_BOTTOM, IDC_D071_BOTTOM_TITLE, "Landscape", "Margins_Right", "Bottom Margin"},
      {IDC_D071_BOTTOM, IDC_D071_BOTTOM_TITLE, "Portrait", "Margins_Bottom", "Bottom Margin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.orientation) + " " + c.written);
    ui::Reset();
    Set("SpecifyMargins", "On");
    model_->Data().answers["Orientation"] = c.orientation;
    for (const char* side : {"Margins_Left", "Margins_Right", "Margins_Top", "Margins_Bottom"}) SetInt(side, 50);
    std::u16string label;
    EXPECT_EQ(Run({ui::Call([&](HWND dialog) { label = Text(dialog, c.title); }), ui::SetText(c.box, u"12.5"),
                   ui::Click(IDOK)}),
              IDOK);
    for (const char* side : {"Margins_Left", "Margins_Right", "Margins_Top", "Margins_Bottom"})
      EXPECT_EQ(Value(side), std::string(side) == c.written ? "125" : "50") << side;
    EXPECT_NE(label.find(pal::ToUtf16(c.label)), std::u16string::npos) << pal::ToUtf8(label);
  }
}

// Entry 1 on A4 (2100 tenths wide): the left margin with the right one
// must stay inside the width.
TEST_F(PrintMargins, MarginsThatReachAcrossThePaperAreRefused) {
  const struct {
    LONG right;
    bool refused;
  } cases[] = {{110, false}, {2000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.right);
    ui::Reset();
    Set("SpecifyMargins", "On");
    Set("MarginsEntry1_PaperSize", "A4");
    Set("MarginsEntryList", "MarginsEntry1");
    SetInt("MarginsEntry1_Left", 0);
    model_->Data().int_answers["MarginsEntry1_Right"] = c.right;
    std::vector<ui::Step> steps{ui::SetText(IDC_D071_LEFT, u"10.0"), ui::Click(IDC_D071_TOP)};
    if (c.refused) steps.push_back(ui::Answer(IDOK));
    steps.push_back(ui::Click(IDOK));
    Run(std::move(steps));
    EXPECT_EQ(MarginsMessageShown(), c.refused);
    EXPECT_EQ(Value("MarginsEntry1_Left"), c.refused ? "0" : "100");
  }
}

// An arrow step that reaches across the paper stays written and is only
// warned about.
TEST_F(PrintMargins, AStepAcrossThePaperIsWrittenAndWarnedAbout) {
  Set("SpecifyMargins", "On");
  Set("MarginsEntry1_PaperSize", "A4");
  Set("MarginsEntryList", "MarginsEntry1");
  SetInt("MarginsEntry1_Left", 0);
  model_->Data().int_answers["MarginsEntry1_Right"] = 2099;
  auto step = [](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_D071_LEFT));
    NMUPDOWN updown{};
    updown.hdr.hwndFrom = GetDlgItem(dialog, IDC_D071_LEFT_SPIN);
    updown.hdr.idFrom = IDC_D071_LEFT_SPIN;
    updown.hdr.code = UDN_DELTAPOS;
    updown.iDelta = 1;
    SendMessageW(dialog, WM_NOTIFY, IDC_D071_LEFT_SPIN, reinterpret_cast<LPARAM>(&updown));
  };
  std::string stepped;
  Run({ui::Call(step), ui::Answer(IDOK), ui::Call([&](HWND) { stepped = Value("MarginsEntry1_Left"); }),
       ui::Click(IDCANCEL)});
  EXPECT_TRUE(MarginsMessageShown());
  EXPECT_EQ(stepped, "1") << "one step of a tenth of a millimetre";
}

// While margins are not given the boxes are dimmed and show the entry
// paper's unprintable margin in the user's unit, or 0 when the margins are
// "None"; the item for other sizes shows the margin set, 42 tenths being
// 0.17 inches.
TEST_F(PrintMargins, WithoutSpecifiedMarginsTheBoxesShowThePapersOwn) {
  const auto a4 = CreatePaperInfo(model_->Data().GetDeviceModelMgr(), "A4");
  ASSERT_NE(a4, nullptr);
  std::u16string a4Left;
  FormatDecimalText(a4Left, static_cast<int>((a4->left_margin + 50) / 100), 10, 1, u".", false);
  const struct {
    const char* units;
    const char* entry;
    const char* margins;  // nullptr: as the model has it
    std::u16string shown;
  } cases[] = {
      {"Millimeter", "MarginsEntry1", nullptr, a4Left},
      {"Millimeter", "MarginsEntry1", "None", u"0.0"},
      {"Millimeter", "MarginsEntry_OtherSize", nullptr, u"4.2"},
      {"Inches", "MarginsEntry_OtherSize", nullptr, u"0.17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + c.entry);
    ui::Reset();
    model_->Data().answers.erase("Margins");
    if (c.margins) model_->Data().answers["Margins"] = c.margins;
    Set("SpecifyMargins", "Off");
    Set("MarginsEntry1_PaperSize", "A4");
    Set("MarginsEntryList", c.entry);
    SetInt("Margins_Left", 42);
    std::u16string shown;
    bool enabled = true;
    // The dialog opens in the unit's default; the user picks the unit.
    const int unit = std::string(c.units) == "Inches" ? IDC_D071_UNITS_INCHES : IDC_D071_UNITS_MM;
    Run({ui::Click(unit), ui::Call([&](HWND dialog) {
           shown = Text(dialog, IDC_D071_LEFT);
           enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_D071_LEFT)) != FALSE;
         }),
         ui::Click(IDCANCEL)});
    EXPECT_EQ(pal::ToUtf8(shown), pal::ToUtf8(c.shown));
    EXPECT_FALSE(enabled);
  }
}

// A paper already given to entry 2 or 5 is not offered to entry 3; an entry
// without paper hides nothing.
TEST_F(PrintMargins, APaperBelongsToOneEntryOnly) {
  Set("MarginsEntry2_PaperSize", "A4");
  Set("MarginsEntry5_PaperSize", "Letter");
  Set("MarginsEntry4_PaperSize", "NotDefined");
  CCstHandler_PrintMarginsPaperSize handler(model_->Data());
  CCstOptionsInfo info;
  ASSERT_TRUE(handler.GetConstrainedOptions(nullptr, 0, "MarginsEntry3_PaperSize", info));
  std::vector<std::string> hidden;
  for (const auto& r : info.GetList())
    if (r.level == kCstHide) hidden.push_back(r.option);
  EXPECT_EQ(hidden, (std::vector<std::string>{"A4", "Letter"}));
  CCstOptionsInfo own;
  ASSERT_TRUE(handler.GetConstrainedOptions(nullptr, 0, "MarginsEntry2_PaperSize", own));
  EXPECT_EQ(own.Find("A4"), nullptr) << "an entry's own paper stays offered to it";
}

// Through the dialog's paper box: another paper resets the entry's four
// margins to their defaults (50 each), the same paper again changes
// nothing, and an entry that had no paper is reset as well.
TEST_F(PrintMargins, ANewPaperStartsTheEntryWithTheDefaultMargins) {
  const struct {
    const char* before;
    const char* chosen;
    bool reset;
  } cases[] = {{"A4", "A3", true}, {"A4", "A4", false}, {"NotDefined", "A3", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " to " + c.chosen);
    ui::Reset();
    Set("MarginsEntry1_PaperSize", c.before);
    Set("MarginsEntryList", "MarginsEntry1");
    for (const char* side : {"_Left", "_Right", "_Top", "_Bottom"}) SetInt(std::string("MarginsEntry1") + side, 120);
    Run({ui::SelectText(IDC_D071_PAPER, pal::ToUtf16(c.chosen)), ui::Click(IDCANCEL)});
    EXPECT_EQ(Value("MarginsEntry1_PaperSize"), c.chosen);
    for (const char* side : {"_Left", "_Right", "_Top", "_Bottom"})
      EXPECT_EQ(Value(std::string("MarginsEntry1") + side), c.reset ? "50" : "120") << side;
  }
}

TEST_F(PrintMargins, TheEntryListNamesEachEntrysPaper) {
  Set("MarginsEntry1_PaperSize", "A4");
  Set("MarginsEntry2_PaperSize", "NotDefined");
  controls_test::UIInfo ui;
  CListBox_MarginsEntry list(ui, model_->Data(), nullptr, "LST_D071_MarginsEntryList");
  EXPECT_EQ(pal::ToUtf8(list.GetEntryText("MarginsEntry_OtherSize")), "Other Paper Sizes");
  EXPECT_EQ(pal::ToUtf8(list.GetEntryText("MarginsEntry1")), "A4");
  EXPECT_EQ(pal::ToUtf8(list.GetEntryText("MarginsEntry2")), "Not Defined");
  Set("MarginsEntry1_PaperSize", "Letter");
  EXPECT_EQ(pal::ToUtf8(list.GetEntryText("MarginsEntry1")), "Letter") << "read afresh for each drawing";
}

// The table reads entries 1-6 and the global margins as key 7; a reset
// writes each side's default on its own, so that a side without one keeps
// its value and the others still land on their own sides.
TEST_F(PrintMargins, TheTableResetsEachSideToItsOwnDefault) {
  Set("MarginsEntry2_PaperSize", "A3");
  for (const char* side : {"_Left", "_Right", "_Top", "_Bottom"}) SetInt(std::string("MarginsEntry2") + side, 99);
  CMargins table(model_->Data());
  RECT rect{};
  ASSERT_TRUE(table.GetEntry(2, rect));
  EXPECT_EQ(rect.left, 99);
  EXPECT_EQ(table.GetEntryPaperSize(2), "A3");
  EXPECT_EQ(table.GetEntryPaperSize(7), "dummy");
  EXPECT_FALSE(table.GetEntry(8, rect));
  table.ResetEntryMargins(2);
  for (const char* side : {"_Left", "_Right", "_Top", "_Bottom"})
    EXPECT_EQ(Value(std::string("MarginsEntry2") + side), "50") << side;
}

TEST_F(PrintMargins, ASideWithoutDefaultIsLeftAsItIsOnReset) {
  // A description of the test's own whose entry 1 has no default top
  // margin: the others are still reset, each onto its own side.
  const struct {
    const char* side;
    const char* defaultLine;
  } sides[] = {{"Left", "    *DefaultOption: \"11\"\n"},
               {"Top", ""},
               {"Right", "    *DefaultOption: \"22\"\n"},
               {"Bottom", "    *DefaultOption: \"44\"\n"}};
  std::string text;
  for (const auto& s : sides)
    text += std::string("*Feature: MarginsEntry1_") + s.side +
            "\n{\n    *OEMDataType: PRINTERDATA\n    *InputType: Integer\n    *MinValue: 0\n    *MaxValue: 500\n" + s.defaultLine + "}\n";
  Model own(Model::Own{text});
  own.Data().record_writes = true;
  CMargins(own.Data()).ResetEntryMargins(1);
  EXPECT_EQ(own.Data().writes, (std::vector<std::string>{"MarginsEntry1_Left=11", "MarginsEntry1_Right=22",
                                                          "MarginsEntry1_Bottom=44"}));
}

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// template or the layout.
TEST_F(PrintMargins, TheDialogLooksAsItsGoldenPicture) {
  Set("SpecifyMargins", "On");
  Set("MarginsEntry1_PaperSize", "A4");
  Set("MarginsEntry2_PaperSize", "Letter");
  Set("MarginsEntryList", "MarginsEntry1");
  Run({ui::Call([](HWND dialog) {
         const std::u16string out = u"C:\\dlg_print_margins.png";
         ASSERT_TRUE(ui::SavePicture(dialog, out));
         EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                              std::filesystem::path(TABS_GOLDEN_DIR) / "dlg_print_margins.png"));
       }),
       ui::Click(IDCANCEL)});
}

}  // namespace
