// The entries of the paper menu on the sample's sizes: one separator
// between the fixed sizes and the forms after them, command ids that still select the form past it,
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
#include "features/PaperSize.h"
#include "settings/CustomForms.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

using RecordingSizes = controls_test::RecordingOptionDialogs<CMenuItems_PaperSize>;

// The sample's sizes, with a local form of the user's after them: the fixed
// sizes, then the local form and the custom size.
class PaperMenu : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    CForm::ResetForTests();
    model_ = std::make_unique<Model>();
    CModelFormContext context(&model_->Mgr());
    PaperFormInfo postcard;
    postcard.Name = u"Postcard";
    postcard.FormType = kFormLocal;
    postcard.Width = 100000;
    postcard.Length = 148000;
    ASSERT_TRUE(CForm::GetInstance(&context).AddForm(postcard));
    model_->Set("CustomPageWidth", "2100");
    model_->Set("CustomPageLength", "2970");
  }
  void TearDown() override {
    model_.reset();
    CForm::ResetForTests();
  }
  // The keyword the paper-size feature gives the local form.
  std::string PostcardKeyword() {
    std::vector<std::string> options;
    model_->Data().GetOptionKeywords("PaperSize", options, 0);
    for (const std::string& o : options) {
      std::u16string name;
      if (model_->Data().GetOptionDisplayName("PaperSize", o, name) && name.starts_with(u"Postcard")) return o;
    }
    return {};
  }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
};

std::vector<std::u16string> Texts(const CMenuEntry& entry) {
  std::vector<std::u16string> out;
  for (const MENUITEMINFOW& item : entry.Items())
    out.push_back(item.fType & MFT_SEPARATOR ? u"-" : std::u16string(item.dwTypeData));
  return out;
}

const std::vector<std::u16string> kFixedSizes = {u"A4", u"A3", u"A5", u"Letter", u"Legal", u"Tabloid",
                                                 u"Envelope DL", u"A4 (Wide)"};

std::vector<std::u16string> Without(std::vector<std::u16string> items, const std::u16string& gone) {
  std::erase(items, gone);
  return items;
}

std::vector<std::u16string> Join(std::vector<std::u16string> a, const std::vector<std::u16string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Hidden sizes between the last fixed size and the forms do not move the
// separator; the custom size reads its width and length in millimetres.
TEST_F(PaperMenu, OneSeparatorDividesTheFixedSizesFromTheForms) {
  const std::vector<std::u16string> forms = {u"-", u"Postcard (3.9 x 5.8 in)", u"Custom Size (210 x 297 mm)"};
  struct Case {
    const char* what;
    std::vector<CstRecord> hidden;
    std::vector<std::u16string> items;
  };
  const std::string postcard = PostcardKeyword();
  ASSERT_FALSE(postcard.empty()) << "the local form is offered";
  const Case cases[] = {
      {"all shown", {}, Join(kFixedSizes, forms)},
      {"the last fixed size hidden", {{"PaperSize", "A4Wide", kCstHide}},
       Join(Without(kFixedSizes, u"A4 (Wide)"), forms)},
      {"the first form hidden", {{"PaperSize", postcard, kCstHide}},
       Join(kFixedSizes, {u"-", u"Custom Size (210 x 297 mm)"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controls_test::LevelHandler handler;
    handler.options = c.hidden;
    handler.changes = &model_->Handler();
    model_->Data().SetCstHandler(&handler);
    CMenuItems_PaperSize sizes(ui_, model_->Data(), nullptr, "MI_PaperSize", 100);
    sizes.Populate();
    EXPECT_EQ(Texts(sizes), c.items);
    EXPECT_NE(sizes.GetSeparatorId(), 0);
    model_->Data().SetCstHandler(&model_->Handler());
  }
}

// Ids 100-107 are the fixed sizes, 108 the separator, 109 on the forms.
TEST_F(PaperMenu, TheIdsPastTheSeparatorStillSelectTheirForms) {
  struct Case {
    WORD id;
    const char* selected;  // none: the local form
  };
  const Case cases[] = {{101, "A3"}, {107, "A4Wide"}, {109, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    model_->Set("PaperSize", "A4");
    RecordingSizes sizes(ui_, model_->Data(), nullptr, "MI_PaperSize", 100);
    sizes.Populate();
    ASSERT_EQ(sizes.GetSeparatorId(), 108);
    EXPECT_TRUE(sizes.OnMenuCommand(c.id));
    // A local form is held by its name and kind.
    if (c.selected)
      EXPECT_EQ(model_->Value("PaperSize"), c.selected);
    else
      EXPECT_EQ(model_->Value("SelectedFormName") + "/" + model_->Value("SelectedFormType"), "Postcard/Local");
    EXPECT_TRUE(sizes.opened.empty());
  }
}

// The custom size opens its dialog and selects nothing by itself.
TEST_F(PaperMenu, TheCustomSizeOpensItsDialogWithoutBeingSelected) {
  model_->Set("PaperSize", "A5");
  RecordingSizes sizes(ui_, model_->Data(), nullptr, "MI_PaperSize", 100);
  sizes.Populate();
  EXPECT_TRUE(sizes.OnMenuCommand(110));
  EXPECT_EQ(model_->Value("PaperSize"), "A5");
  EXPECT_EQ(sizes.opened, std::vector<int>{9});
  EXPECT_FALSE(sizes.OnMenuCommand(111)) << "past the entry's ids";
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
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> tray1;
    std::u16string expected;
  };
  const Case cases[] = {
      {"size, direction, type and colour",
       {{"PaperSize_Tray1", "A4"}, {"PaperDirection_Tray1", "LEF"}, {"PaperType_Tray1", "Recycled"},
        {"PaperColor_Tray1", ""}},
       u"Tray 1 - A4, " + String(kLongEdgeFeedText) + u", Recycled"},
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
    // Where the sheet shows forms by their own names, the size is still
    // named by its base name.
    model_->Data().option_names[{"PaperSize", "A4"}] = u"A4 form";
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
    EXPECT_EQ((separators.UpdateEntryState() & MFS_CHECKED) != 0, c.separators);
    EXPECT_EQ((mixed.UpdateEntryState() & MFS_CHECKED) != 0, c.mixed);
    EXPECT_EQ((covers.UpdateEntryState() & MFS_CHECKED) != 0, c.covers);
  }
}

}  // namespace
