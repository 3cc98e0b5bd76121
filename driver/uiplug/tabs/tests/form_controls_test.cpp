// The form Browse buttons and name boxes: a chosen file names the form and
// its folder within the settings' limits, a refused choice shows message 48
// and the file dialog again, cancel changes nothing, and an empty form name
// is refused only on a QDV model. Every open-dialog button's text ends with
// UI string 4.
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "FormControls.h"
#include "controls_fixture.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// The button's file dialog answers the test's choices in turn; none left
// is a cancel.
class ScriptedBrowse : public CButton_BrowseForm {
 public:
  using CButton_BrowseForm::CButton_BrowseForm;
  bool ShowFileDialog(HWND, std::u16string& folder, std::u16string& file) override {
    ++shown;
    if (choices.empty()) return false;
    folder = choices.front().first;
    file = choices.front().second;
    choices.pop_front();
    return true;
  }
  std::deque<std::pair<std::u16string, std::u16string>> choices;
  int shown = 0;
};

// FormFolder keeps 240 characters, FormName 31.
class FormControls : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  std::string Wide(const char* feature) {
    std::u16string value;
    model_->Data().GetValueW(feature, value);
    return pal::ToUtf8(value);
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(FormControls, AChosenFileNamesTheFormAndItsFolder) {
  ScriptedBrowse browse(ui_, model_->Data(), nullptr, "BTN_D047_Browse", "DLG_D047_CreateBackgroundForm");
  browse.choices = {{u"C:\\Forms\\Letters", u"Report.prn"}};
  browse.BrowseForForm();
  EXPECT_EQ(Wide("FormName"), "Report") << "everything from the last dot goes";
  EXPECT_EQ(Wide("FormFolder"), "C:\\Forms\\Letters");
  EXPECT_EQ(browse.shown, 1);
}

TEST_F(FormControls, ARefusedChoiceShowsMessage48AndTheDialogAgain) {
  model_->Data().SetValueW("FormName", u"Kept");
  ScriptedBrowse browse(ui_, model_->Data(), nullptr, "BTN_D047_Browse", "DLG_D047_CreateBackgroundForm");
  browse.choices = {{u"C:\\Forms", std::u16string(32, u'n') + u".prn"}};
  ui::Queue({ui::Answer(IDOK)});
  browse.BrowseForForm();
  EXPECT_EQ(browse.shown, 2) << "shown again after the message, then cancelled";
  EXPECT_EQ(ui::Shown().size(), 1u) << "message 48";
  EXPECT_EQ(Wide("FormName"), "Kept") << "the cancel changes nothing";
}

// The folder's limit is its *MaxLength: and one more; a folder the setting
// cannot hold whole is refused rather than cut.
TEST_F(FormControls, TheSelectionIsCheckedAgainstTheSettingsLimits) {
  struct Case {
    const char* what;
    std::u16string folder;
    std::u16string name;
    bool accepted;
  };
  const Case cases[] = {
      {"both empty", u"", u"", true},
      {"a plain choice", u"C:\\Forms", u"Report", true},
      {"a folder at the limit", u"C:\\" + std::u16string(237, u'f'), u"Report", true},
      {"a name at its limit", u"C:\\Forms", std::u16string(31, u'n'), true},
      {"a name one too long", u"C:\\Forms", std::u16string(32, u'n'), false},
      {"a folder one beyond the limit, held whole", u"C:\\" + std::u16string(238, u'f'), u"Report", true},
      {"a folder two beyond the limit", u"C:\\" + std::u16string(239, u'f'), u"Report", false},
  };
  ScriptedBrowse browse(ui_, model_->Data(), nullptr, "BTN_D047_Browse", "DLG_D047_CreateBackgroundForm");
  for (const Case& c : cases) EXPECT_EQ(browse.IsValidSelection(c.folder, c.name), c.accepted) << c.what;
  ScriptedBrowse none(ui_, model_->Data(), nullptr, "BTN_D099_Browse", "DLG_D099");
  EXPECT_FALSE(none.IsValidSelection(u"C:\\Forms", u"Report")) << "no target feature";
}

TEST_F(FormControls, AnEmptyFormNameIsRefusedOnlyOnAQdvModel) {
  struct Case {
    const char* pdl;
    bool valid;
  };
  const Case cases[] = {{"QDV", false}, {"PCL", true}};
  for (const Case& c : cases) {
    model_->Data().answers["PDLKind"] = c.pdl;
    CEditBox_FormName box(ui_, model_->Data(), nullptr, "EDT_D047_FormName");
    EXPECT_EQ(box.IsValidLength(u""), c.valid) << c.pdl;
  }
}

TEST_F(FormControls, TheBrowseButtonsTextEndsWithTheOpenDialogMark) {
  std::u16string mark;
  ASSERT_TRUE(model_->Data().LoadDefaultString(kOpenDialogButtonText, mark));
  ScriptedBrowse browse(ui_, model_->Data(), nullptr, "BTN_D047_Browse", "DLG_D047_CreateBackgroundForm");
  const std::u16string text = browse.GetDisplayText();
  ASSERT_GE(text.size(), mark.size());
  EXPECT_EQ(text.substr(text.size() - mark.size()), mark);
}

}  // namespace
