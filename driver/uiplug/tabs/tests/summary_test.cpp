// The paper and finishing summaries of the Paper/Output tab: which lines
// stand for which settings, and how each line is worded (labels without
// their accelerators, tab numbers and reported tray paper in parenthesis
// names, custom sizes in the default unit, a fax job's short summary).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FinishingSummary.h"
#include "PaperSummary.h"
#include "features/FeatureHelpers.h"
#include "controls_fixture.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The features of the summaries the sample does not describe, each with
// named options.
std::string Feature(const std::string& name, const std::string& title,
                    std::vector<std::pair<std::string, std::string>> options) {
  // The first option in the list becomes the default, so the list must not be empty: front() on an
  // empty vector is undefined. The newline in front keeps the block on lines of its own when
  // several features are joined.
  std::string text = "\n*Feature: " + name + "\n{\n    *Name: \"" + title +
                     "\"\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n    *DefaultOption: " +
                     options.front().first + "\n";
  // Each option is written as its key, which the cases set, followed by a block with its label,
  // which the summaries show.
  for (const auto& [option, label] : options)
    text += "    *Option: " + option + "\n    {\n        *Name: \"" + label + "\"\n    }\n";
  return text + "}\n";
}

// The order of the options matters, since a setting that a case leaves out falls back to the
// first. No case sets CreaseOrientation, for example, yet the crease cases expect "Crease
// Orientation: Portrait". The keys must be spelled exactly as in the cases.
std::string SummaryFeatures() {
  // Some titles carry an accelerator on purpose: "Paper &Colour" has to come out as "Paper
  // Colour:" and, further down, "Print &Side" as "Print Side:".
  return Feature("PaperColor", "Paper &Colour", {{"White", "White"}, {"Yellow", "Yellow"}}) +
         Feature("EnableMixSizePrint", "Mixed Sizes", {{"False", "Off"}, {"True", "On"}}) +
         Feature("BypassPaperType", "Bypass Paper Type", {{"Plain", "Plain"}, {"Tab2", "Tab Stock 2"}}) +
         Feature("AddFrontCover", "Front Cover", {{"Off", "Off"}, {"On", "On"}}) +
         Feature("FrontCoverTray", "Front Cover Tray",
                 {{"Tray1", "Tray 1"}, {"Bypass", "Bypass"}, {"Interposer", "Interposer"}}) +
         Feature("InterposerPaperType", "Interposer Paper", {{"Plain", "Plain"}, {"TabStock", "Tab Stock"}}) +
         Feature("OHPPaperTray", "Transparency Tray", {{"Auto", "Auto"}, {"Tray1", "Tray 1"}}) +
         Feature("FoldingType", "Fold", {{"Off", "Off"}, {"BiFoldMutiple", "Multi-Sheet Bi-Fold"},
                                         {"ZTriFoldSingleInside", "Z-Fold Inside"}}) +
         Feature("BiFoldMultipleTitle", "Bi-Fold", {{"On", "On"}}) +
         Feature("ImagePosition", "Print &Side", {{"PrintInside", "Inside"}, {"PrintOutside", "Outside"}}) +
         Feature("Crease", "Crease", {{"NoCrease", "None"}, {"BiFold", "Bi-Fold Crease"},
                                      {"ZFoldHalfSheet", "Z-Fold Half Sheet"}}) +
         Feature("CreaseOrientation", "Crease Orientation", {{"Portrait", "Portrait"}}) +
         Feature("BindEdge_Crease_ZFoldHalfSheet", "Binding Edge", {{"LeftTop", "Left/Top"}}) +
         Feature("ZFoldHalfSheet", "Z-Fold Half Sheet", {{"Off", "Off"}, {"On", "On"}}) +
         Feature("ZFoldHalfSheetOrientation", "Z-Fold Orientation", {{"LeftBind", "Left &Bind"}});
}

// Gives every test a new model of the sample plus the features above. Text() puts a case's
// settings into that model and asks a newly made box for its wording, so the cases of one test can
// share the model.
class Summaries : public pal::test::SandboxTest {
 protected:
  // Built with the fixture, before SetUp makes the model, so the model is created for a user with
  // metric units. The custom size expected as "210x297mm" depends on that.
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override {
    model_ = std::make_unique<Model>(SummaryFeatures());
    // The last line of the finishing summary takes its wording from this name. It is set here
    // because nearly every finishing case ends in "Collated".
    model_->Data().option_names[{"Collate", "On"}] = u"Collated";
  }
  // Destroys the model while the sandbox and the metric setting it was made under still exist.
  void TearDown() override { model_.reset(); }
  // The summary's text with the settings the case gives.
  template <typename Box>
  std::u16string Text(const char* name, const std::vector<std::pair<const char*, const char*>>& values) {
    // Drops the answers of the case before, and those a test set itself. A value stored with Set()
    // below is not an answer and survives this, so a case that shows NumberInSequence has to set
    // its own.
    model_->Data().answers.clear();
    // Without the printer's answers unless a case gives them.
    std::string query;
    // Must come before the case's values are applied: the default "Off" can then be replaced by a
    // case that answers the same query name with "On".
    if (GetBidiQueryName(&model_->Data(), query) == S_OK) model_->Data().answers[query] = "Off";
    for (const auto& [feature, value] : values) {
      // Numbers are read as numbers: the model holds them.
      if (std::string(feature) == "NumberInSequence")
        model_->Set(feature, value);
      else
        model_->Data().answers[feature] = value;
    }
    // The box is made after the settings are in place and anew for each call, so no text is
    // carried over. It gets a null window, which is enough because BuildText is called directly
    // and no dialog is opened.
    Box box(ui_, model_->Data(), nullptr, name);
    std::u16string text;
    box.BuildText(text);
    return text;
  }
  std::u16string String(UINT id) {
    std::u16string text;
    model_->Data().LoadDefaultString(id, text);
    return text;
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

// The whole text is compared, so a line too many, a missing one or a changed order fails as well
// as a wrong word. Lines are joined by "\r\n", with none after the last.
TEST_F(Summaries, ThePaperSummaryShowsTheLinesItsSettingsCallFor) {
  // Labels lose their accelerators: "&Mixed Sizes" reads "Mixed Sizes".
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> values;
    std::u16string expected;
  };
  // Settings a case doesn't name come from the model: "Paper Type: Plain" appears although
  // PaperType isn't set. The number in brackets is NumberInSequence, so Tab3 with 4 reads "Tab
  // Stock 3(4)". With mixed sizes on, A3 names A4 as its partner, while Legal has none and keeps
  // the label with nothing after it.
  const Case cases[] = {
      {"a fax job: the size alone",
       {{"JobType", "Fax"}, {"PaperSize", "A4"}, {"EnableMixSizePrint", "True"}},
       u"Paper Size: A4"},
      {"automatic tray: colour shown, no tray line",
       {{"PaperSize", "A4"}, {"InputBin", "Auto"}, {"pfsst_DeviceType", "MF"}, {"PaperColor", "Yellow"}},
       u"Paper Size: A4\r\nPaper Colour: Yellow\r\nPaper Type: Plain"},
      {"tab stock counts its tabs in a set",
       {{"PaperSize", "A4"}, {"InputBin", "Auto"}, {"pfsst_DeviceType", "MF"}, {"PaperColor", "White"},
        {"PaperType", "Tab3"}, {"NumberInSequence", "4"}},
       u"Paper Size: A4\r\nPaper Colour: White\r\nPaper Type: Tab Stock 3(4)"},
      {"the type's own line keeps its weight",
       {{"PaperSize", "A4Wide"}, {"InputBin", "Auto"}, {"pfsst_DeviceType", "MF"}, {"PaperColor", "White"},
        {"PaperType", "Recycled"}},
       u"Paper Size: A4 (Wide)\r\nPaper Colour: White\r\nPaper Type: Recycled (80 gsm)"},
      {"tray 2 of a printer: no colour line, the type and the tray line",
       {{"PaperSize", "A4"}, {"InputBin", "Tray2"}, {"pfsst_DeviceType", "Printer"}},
       u"Paper Size: A4\r\nPaper Type: Plain\r\nTray: Tray 2"},
      {"tray 2 of a multifunction device: no type line",
       {{"PaperSize", "A4"}, {"InputBin", "Tray2"}, {"pfsst_DeviceType", "MF"}},
       u"Paper Size: A4\r\nTray: Tray 2"},
      {"bypass of a printer: its paper type in the tray line",
       {{"PaperSize", "A4"}, {"InputBin", "Bypass"}, {"pfsst_DeviceType", "Printer"}, {"BypassPaperType", "Tab2"},
        {"NumberInSequence", "3"}},
       u"Paper Size: A4\r\nBypass, Tab Stock 2(3)"},
      {"mixed sizes name the partner",
       {{"PaperSize", "A3"}, {"EnableMixSizePrint", "True"}, {"InputBin", "Tray1"}, {"pfsst_DeviceType", "MF"}},
       u"Paper Size: A3\r\nMixed Sizes: A4\r\nTray: Tray 1"},
      {"a size without partner ends the mixed-size line",
       {{"PaperSize", "Legal"}, {"EnableMixSizePrint", "True"}, {"InputBin", "Tray1"}, {"pfsst_DeviceType", "MF"}},
       u"Paper Size: Legal\r\nMixed Sizes: \r\nTray: Tray 1"},
      {"a front cover from the interposer with tab stock",
       {{"PaperSize", "A4"}, {"InputBin", "Tray1"}, {"pfsst_DeviceType", "MF"}, {"AddFrontCover", "On"},
        {"FrontCoverTray", "Interposer"}, {"InterposerPaperType", "TabStock"}},
       u"Paper Size: A4\r\nTray: Tray 1\r\nFront Cover: Interposer, Tab Stock"},
      {"transparency separators from the automatic tray",
       {{"PaperSize", "A4"}, {"InputBin", "Tray1"}, {"pfsst_DeviceType", "MF"}, {"SeparatorOptions", "Blank"},
        {"OHPPaperTray", "Auto"}},
       u"Paper Size: A4\r\nTray: Tray 1\r\nTransparency Separators: Same tray as the transparencies"},
  };
  // Supplies the name that starts the expected line "Bypass, Tab Stock 2(3)". It isn't an answer,
  // so the clearing in Text() leaves it in place for all the cases.
  model_->Data().option_names[{"InputBin", "Bypass"}] = u"Bypass";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pal::ToUtf8(Text<CEditBox_PaperSummary>("EDT_T003_PaperSummary", c.values)), pal::ToUtf8(c.expected));
  }
}

// A tray whose paper the printer reports names it in the parenthesis
// names; sizes whose names differ only in their note keep it.
TEST_F(Summaries, TheTrayLineNamesThePaperThePrinterReports) {
  // Replaces all the answers, and holds just for the name lookup below, since the first call of
  // Text() clears it again.
  model_->Data().answers = {{"IsIEProtectedProcess", "False"}};
  std::string query;
  // The name found here is the key under which the cases switch the printer's answers on or off,
  // so the test can't go on without it.
  ASSERT_EQ(GetBidiQueryName(&model_->Data(), query), S_OK);
  struct Case {
    const char* what;
    const char* size;
    const char* type;
    std::u16string expected;
  };
  // PaperSize stays A4 in every case, so a different size in the parenthesis can come only from
  // PaperSize_Tray1. A custom size is given in thousandths of a millimetre: 210000 by 297000 is
  // shown as 210x297mm. "Recycled" loses the "(80 gsm)" here that the paper type's own line keeps.
  const Case cases[] = {
      {"a size with a shared base name keeps its note", "A4Wide", "Plain", u"Tray: Tray 1(A4 (Wide), White, Plain)"},
      {"a size of its own base name", "A4", "Plain", u"Tray: Tray 1(A4, White, Plain)"},
      {"a custom size in millimetres", "*Size:210000,297000", "Plain", u"Tray: Tray 1(210x297mm, White, Plain)"},
      {"a weight leaves the type name", "A5", "Recycled", u"Tray: Tray 1(A5, White, Recycled)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "On" given for the query name overrides the "Off" that Text() puts in first.
    const std::u16string text = Text<CEditBox_PaperSummary>(
        "EDT_T003_PaperSummary", {{query.c_str(), "On"}, {"PaperSize", "A4"}, {"InputBin", "Tray1"},
                                  {"pfsst_DeviceType", "MF"}, {"PaperSize_Tray1", c.size},
                                  {"PaperColor_Tray1", "White"}, {"PaperType_Tray1", c.type}});
    // Searches for the tray line alone, because the summary also holds other lines, such as the
    // paper size.
    EXPECT_NE(text.find(c.expected), std::u16string::npos) << pal::ToUtf8(text);
  }
  // Without the printer's answers the tray stands alone.
  const std::u16string plain = Text<CEditBox_PaperSummary>(
      "EDT_T003_PaperSummary", {{query.c_str(), "Off"}, {"PaperSize", "A4"}, {"InputBin", "Tray1"},
                                {"pfsst_DeviceType", "MF"}, {"PaperSize_Tray1", "A5"}});
  // Both checks are needed, as the first would also match a tray line with a parenthesis. The
  // tray's size is still answered as A5, so it's the "Off" that keeps it out of the text.
  EXPECT_NE(plain.find(u"Tray: Tray 1"), std::u16string::npos);
  EXPECT_EQ(plain.find(u"Tray 1("), std::u16string::npos);
}

// As with the paper summary, the complete text is compared, including the order of the lines.
TEST_F(Summaries, TheFinishingSummaryShowsEachFinishingWithItsPosition) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> values;
    std::u16string expected;
  };
  // Staple and punch are switched off by name wherever another finishing is tested, to keep their
  // lines out. ImagePosition defaults to PrintInside, so the missing print side in the Z-fold
  // crease case is due to the kind of crease and not to an absent setting.
  const Case cases[] = {
      {"a fax job: empty", {{"JobType", "Fax"}, {"StapleInMenu", "Staple1"}}, u""},
      {"no finishing: the collation alone", {{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}}, u"Collated"},
      {"with mixed sizes the position is left out",
       {{"StapleInMenu", "Staple1"}, {"PunchHoleInMenu", "None"}, {"EnableMixSizePrint", "True"}},
       u"One Staple\r\nCollated"},
      {"a multi-sheet bi-fold takes its title from its group",
       {{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}, {"FoldingType", "BiFoldMutiple"},
        {"ImagePosition", "PrintInside"}},
       u"Bi-Fold, Several Sheets: Fold\r\nPrint Side: Inside\r\nCollated"},
      {"a Z-fold half-sheet crease: orientation and binding edge, no print side",
       {{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}, {"Crease", "ZFoldHalfSheet"}},
       u"Crease: Z-Fold Half Sheet\r\nCrease Orientation: Portrait\r\nBinding Edge: Left/Top\r\nCollated"},
      {"any other crease: orientation and print side",
       {{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}, {"Crease", "BiFold"}, {"ImagePosition", "PrintOutside"}},
       u"Crease: Bi-Fold Crease\r\nCrease Orientation: Portrait\r\nPrint Side: Outside\r\nCollated"},
      {"a Z-folded half sheet with mixed sizes off names its orientation",
       {{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "None"}, {"ZFoldHalfSheet", "On"}, {"EnableMixSizePrint", "False"}},
       u"Z-Fold Half Sheet: Left Binding\r\nCollated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string text = Text<CEditBox_FinishingSummary>("EDT_T003_FinishingSummary", c.values);
    EXPECT_EQ(pal::ToUtf8(text), pal::ToUtf8(c.expected));
  }
}

// One staple names the one-staple position on the next line, two staples
// and every punch the two-staple position's edge.
TEST_F(Summaries, StapleAndPunchLinesNameTheirPosition) {
  struct Case {
    const char* staple;
    const char* punch;
    const char* positionFeature;
    const char* position;
    std::u16string line;
  };
  // The second case has no staple but sets its position through the 2Staple feature, because the
  // punch line reads its edge from there.
  const Case cases[] = {
      {"Staple1", "None", "1Staple", "P_TR_L_BR", u"One Staple"},
      {"Off", "2Hole", "2Staple", "P_T_L_R", u"2 Holes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.staple);
    std::u16string position;
    // The expected position is read from the model, so the test follows the sample's wording. If
    // the name can't be found the test stops here, before comparing against an empty position.
    ASSERT_TRUE(model_->Data().GetOptionDisplayName(c.positionFeature, c.position, position));
    // Mixed sizes must be off: when they are on, the position is dropped and the line is a bare
    // "One Staple".
    const std::u16string text = Text<CEditBox_FinishingSummary>(
        "EDT_T003_FinishingSummary", {{"StapleInMenu", c.staple}, {"PunchHoleInMenu", c.punch},
                                      {"EnableMixSizePrint", "False"}, {c.positionFeature, c.position}});
    // The position adds a colon to the finishing's line and stands on the next one, so the first
    // case reads "One Staple:", then the position's name, then "Collated".
    EXPECT_EQ(pal::ToUtf8(text), pal::ToUtf8(c.line + u":\r\n" + position + u"\r\nCollated"));
  }
}

}  // namespace
