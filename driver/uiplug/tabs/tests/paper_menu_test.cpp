// The entries of the paper menu: one separator between the fixed sizes and
// the forms after them, command ids that still select the form past it,
// the custom size labelled with its width and length and opening its
// dialog, trays naming the paper the printer reports, and the action
// entries checked while their settings are on.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PaperMenus.h"
#include "PaperTexts.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "features/FeatureHelpers.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// Fixed sizes, a hidden fixed size, then forms of the three kinds and the
// custom size; the custom size's dialog is named by its action.
const char kSizes[] = R"DXD(*DXDSpecVersion: "2.1"
*Feature: PaperSize
{
    *Name: "Paper Size"
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: A4
    *Option: A4
    {
        *Name: "A4"
        *dmPaperSize: 9
        *PaperDimension: PAIR(210000, 297000)
        *PrintableArea: PAIR(201600, 288600)
        *PrintableOrigin: PAIR(4200, 4200)
        *FormType: 0
    }
    *Option: A5
    {
        *Name: "A5"
        *dmPaperSize: 11
        *PaperDimension: PAIR(148000, 210000)
        *PrintableArea: PAIR(139600, 201600)
        *PrintableOrigin: PAIR(4200, 4200)
        *FormType: 0
    }
    *Option: B5
    {
        *Name: "B5"
        *dmPaperSize: 13
        *PaperDimension: PAIR(182000, 257000)
        *PrintableArea: PAIR(173600, 248600)
        *PrintableOrigin: PAIR(4200, 4200)
        *FormType: 0
    }
    *Option: Letterhead
    {
        *Name: "Letterhead"
        *dmPaperSize: 1
        *PaperDimension: PAIR(215900, 279400)
        *PrintableArea: PAIR(207500, 271000)
        *PrintableOrigin: PAIR(4200, 4200)
        *FormType: 1
    }
    *Option: Memo
    {
        *Name: "Memo"
        *dmPaperSize: 5
        *PaperDimension: PAIR(215900, 355600)
        *PrintableArea: PAIR(207500, 347200)
        *PrintableOrigin: PAIR(4200, 4200)
        *FormType: 2
    }
    *Option: Invoice
    {
        *Name: "Invoice"
        *dmPaperSize: 7
        *PaperDimension: PAIR(184150, 266700)
        *PrintableArea: PAIR(175750, 258300)
        *PrintableOrigin: PAIR(4200, 4200)
        *FormType: 3
    }
    *Option: SpecifySize
    {
        *Name: "Custom Size"
        *dmPaperSize: 256
        *Action: OpenDialog DLG_D008_SpecifyPaperSize
    }
}
*Feature: CustomPageWidth
{
    *Name: "Width"
    *OEMDataType: TEMPORARY
    *InputType: Integer
    *MaxValue: 4320
    *MinValue: 0
    *DefaultOption: "2100"
}
*Feature: CustomPageLength
{
    *Name: "Length"
    *OEMDataType: TEMPORARY
    *InputType: Integer
    *MaxValue: 12000
    *MinValue: 0
    *DefaultOption: "2970"
}
*Menu: MN_SelectPaper
{
    *MenuItem: MI_PaperSize
    {
        *Feature: PaperSize
    }
}
)DXD";

using RecordingSizes = controls_test::RecordingOptionDialogs<CMenuItems_PaperSize>;

class PaperMenu : public pal::test::SandboxTest {
 protected:
  UIInfo ui_;
};

std::vector<std::u16string> Texts(const CMenuEntry& entry) {
  std::vector<std::u16string> out;
  for (const MENUITEMINFOW& item : entry.Items())
    out.push_back(item.fType & MFT_SEPARATOR ? u"-" : std::u16string(item.dwTypeData));
  return out;
}

// Hidden sizes between the last fixed size and the forms do not move the
// separator; the custom size reads its width and length in millimetres.
TEST_F(PaperMenu, OneSeparatorDividesTheFixedSizesFromTheForms) {
  Model model(Model::Own{kSizes});
  model.Data().option_names[{"PaperSize", "SpecifySize"}] = u"Custom %s x %s mm (%d)";
  struct Case {
    const char* what;
    std::vector<CstRecord> hidden;
    std::vector<std::u16string> items;
  };
  const Case cases[] = {
      {"all shown", {},
       {u"A4", u"A5", u"B5", u"-", u"Letterhead", u"Memo", u"Invoice", u"Custom 210 x 297 mm (%d)"}},
      {"the last fixed size hidden", {{"PaperSize", "B5", kCstHide}},
       {u"A4", u"A5", u"-", u"Letterhead", u"Memo", u"Invoice", u"Custom 210 x 297 mm (%d)"}},
      {"the first form hidden", {{"PaperSize", "Letterhead", kCstHide}},
       {u"A4", u"A5", u"B5", u"-", u"Memo", u"Invoice", u"Custom 210 x 297 mm (%d)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controls_test::LevelHandler handler;
    handler.options = c.hidden;
    handler.changes = &model.Handler();
    model.Data().SetCstHandler(&handler);
    CMenuItems_PaperSize sizes(ui_, model.Data(), nullptr, "MI_PaperSize", 100);
    sizes.Populate();
    EXPECT_EQ(Texts(sizes), c.items);
    EXPECT_NE(sizes.GetSeparatorId(), 0);
    model.Data().SetCstHandler(&model.Handler());
  }
}

// Ids 100-102 are the fixed sizes, 103 the separator, 104 on the forms.
TEST_F(PaperMenu, TheIdsPastTheSeparatorStillSelectTheirForms) {
  Model model(Model::Own{kSizes});
  struct Case {
    WORD id;
    const char* selected;
  };
  const Case cases[] = {{101, "A5"}, {104, "Letterhead"}, {106, "Invoice"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    model.Set("PaperSize", "A4");
    RecordingSizes sizes(ui_, model.Data(), nullptr, "MI_PaperSize", 100);
    sizes.Populate();
    ASSERT_EQ(sizes.GetSeparatorId(), 103);
    EXPECT_TRUE(sizes.OnMenuCommand(c.id));
    EXPECT_EQ(model.Value("PaperSize"), c.selected);
    EXPECT_TRUE(sizes.opened.empty());
  }
}

// The custom size opens its dialog and selects nothing by itself.
TEST_F(PaperMenu, TheCustomSizeOpensItsDialogWithoutBeingSelected) {
  Model model(Model::Own{kSizes});
  model.Set("PaperSize", "A5");
  RecordingSizes sizes(ui_, model.Data(), nullptr, "MI_PaperSize", 100);
  sizes.Populate();
  EXPECT_TRUE(sizes.OnMenuCommand(107));
  EXPECT_EQ(model.Value("PaperSize"), "A5");
  EXPECT_EQ(sizes.opened, std::vector<int>{6});
  EXPECT_FALSE(sizes.OnMenuCommand(108)) << "past the entry's ids";
}

// Only the first two "%s" are filled, and nothing else of the text is read
// as a format.
TEST_F(PaperMenu, TheCustomSizeTextIsFilledByPlainSubstitution) {
  struct Case {
    std::u16string format;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"Custom %s x %s mm", u"Custom 210 x 297 mm"},
      {u"%s%s%s %n %d %%", u"210297%s %n %d %%"},
      {u"No placeholder", u"No placeholder"},
      {u"One %s only", u"One 210 only"},
      {std::u16string(300, u'x') + u"%s", std::u16string(255, u'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(FillTwoPlaceholders(c.format, u"210", u"297"), c.expected);
}

class TrayMenu : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    model_ = std::make_unique<Model>(
        "\n*Menu: MN_TestTrays\n{\n    *MenuItem: MI_InputBin\n    {\n        *Feature: InputBin\n    }\n}\n");
    std::string query;
    ASSERT_EQ(GetBidiQueryName(&model_->Data(), query), S_OK);
    model_->Data().answers = {{query, "On"}, {"IsIEProtectedProcess", "False"}};
  }
  void TearDown() override { model_.reset(); }
  std::u16string String(UINT id) {
    std::u16string text;
    model_->Data().LoadDefaultString(id, text);
    return text;
  }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
};

TEST_F(TrayMenu, ATrayNamesThePaperThePrinterReportsInIt) {
  model_->Data().option_names[{"PaperType", "Thick"}] = u"Heavyweight (80 gsm)";
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> tray1;
    std::u16string expected;
  };
  const Case cases[] = {
      {"size, direction, type and colour",
       {{"PaperSize_Tray1", "A4"}, {"PaperDirection_Tray1", "LEF"}, {"PaperType_Tray1", "Thick"},
        {"PaperColor_Tray1", ""}},
       u"Tray 1 - A4, " + String(kLongEdgeFeedText) + u", Heavyweight"},
      {"front-to-back feed exchanges the directions",
       {{"pfsst_FeedDirection", "FB"}, {"PaperSize_Tray1", "A4"}, {"PaperDirection_Tray1", "LEF"},
        {"PaperType_Tray1", ""}, {"PaperColor_Tray1", ""}},
       u"Tray 1 - A4, " + String(kShortEdgeFeedText)},
      {"nothing reported: the name alone",
       {{"PaperSize_Tray1", ""}, {"PaperDirection_Tray1", ""}, {"PaperType_Tray1", ""}, {"PaperColor_Tray1", ""}},
       u"Tray 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [feature, value] : c.tray1) model_->Data().answers[feature] = value;
    CMenuItems_InputBin trays(ui_, model_->Data(), nullptr, "MI_InputBin", 1);
    trays.Populate();
    const auto texts = Texts(trays);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(pal::ToUtf8(texts[0]), "Auto Select") << "the automatic tray as it is";
    EXPECT_EQ(pal::ToUtf8(texts[1]), pal::ToUtf8(c.expected));
  }
}

TEST_F(TrayMenu, ActionEntriesAreCheckedWhileTheirSettingsAreOn) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> values;
    bool separators, mixed, covers;
  };
  const Case cases[] = {
      {"nothing on", {{"SeparatorOptions", "None"}, {"EnableMixSizePrint", "False"}}, false, false, false},
      {"printed transparency separators", {{"SeparatorOptions", "Printed"}}, true, false, false},
      {"mixed sizes", {{"EnableMixSizePrint", "True"}}, false, true, false},
      {"only the separators of covers and separators", {{"InsertSeparators", "On"}}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"SeparatorOptions", "EnableMixSizePrint", "AddFrontCover", "AddBackCover", "InsertSeparators"})
      model_->Data().answers.erase(f);
    for (const auto& [feature, value] : c.values) model_->Data().answers[feature] = value;
    CMenuAction_TransparencySeparators separators(ui_, model_->Data(), nullptr, "MI_TestAction", 1);
    CMenuAction_MixedSizeSettings mixed(ui_, model_->Data(), nullptr, "MI_TestAction", 1);
    CMenuAction_SeparatorsCovers covers(ui_, model_->Data(), nullptr, "MI_TestAction", 1);
    EXPECT_EQ((separators.GetMenuState() & MFS_CHECKED) != 0, c.separators);
    EXPECT_EQ((mixed.GetMenuState() & MFS_CHECKED) != 0, c.mixed);
    EXPECT_EQ((covers.GetMenuState() & MFS_CHECKED) != 0, c.covers);
  }
}

}  // namespace
