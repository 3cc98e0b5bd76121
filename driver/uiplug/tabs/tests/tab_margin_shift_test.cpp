// The tab margin shift page on the sample's template: each template writes
// its amount and unit and dims the value box, the unit radios and the unit
// text; "Custom" keeps the user's amount and unit and makes them available.
// A template always wins over an amount stored before, and a model without
// the amount's feature hides the value box.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AdvancedTabRes.h"
#include "DspCreator.h"
#include "TabMarginShiftControls.h"
#include "controls_fixture.h"
#include "golden.h"
#include "sample_ui_fixture.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

class TabMarginShift : public tabs_test::SampleUiTest {
 protected:
  INT_PTR Run(std::vector<ui::Step> steps) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, model_->Data(), true, "DLG_D046_TabMarginShift"));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return -1;
    ui::Queue(std::move(steps));
    return dialog->Open();
  }
  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, id, text, 255);
    return text;
  }
  controls_test::UIInfo ui_;
};

// What the page shows after the template is chosen.
struct Shown {
  std::string value;
  std::string unit;
  bool valueEnabled = false;
  bool radiosEnabled = false;
  bool unitTextEnabled = false;
  UINT inchesChecked = 0;
};

TEST_F(TabMarginShift, EachTemplateWritesItsAmountAndUnitAndDimsTheOwnControls) {
  struct Case {
    const char* name;
    const char* choice;
    const char* value;  // TabMarginShiftValue afterwards
    const char* unit;   // Units afterwards
    bool enabled;
  };
  // The user's own amount in inches comes first; each template then
  // overrides what it fixes and keeps the rest.
  const Case cases[] = {
      {"letter", "LetterTemplate", "127", "Inches", false},
      {"A4", "A4Template", "127", "Millimeter", false},
      {"no shift keeps the unit", "NoShift", "0", "Inches", false},
      {"custom keeps the user's amount and unit", "Custom", "55", "Inches", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model_->Set("TabMarginShift", "Custom");
    ASSERT_EQ(model_->Data().SetIntValue("TabMarginShiftValue", 55), S_OK);
    Shown shown;
    std::u16string option;
    ASSERT_TRUE(model_->Data().GetOptionDisplayName("TabMarginShift", c.choice, option));
    Run({ui::Click(IDC_D046_UNITS_INCHES), ui::SelectText(IDC_D046_TEMPLATE, option), ui::Call([&](HWND dialog) {
           shown.value = model_->Value("TabMarginShiftValue");
           shown.unit = model_->Value("Units");
           shown.valueEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_D046_VALUE));
           shown.radiosEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_D046_UNITS_MM));
           shown.unitTextEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_D046_VALUE_UNIT));
           shown.inchesChecked = static_cast<UINT>(IsDlgButtonChecked(dialog, IDC_D046_UNITS_INCHES));
         }),
         ui::Click(IDOK)});
    EXPECT_EQ(model_->Value("TabMarginShift"), c.choice);
    EXPECT_EQ(shown.value, c.value);
    EXPECT_EQ(shown.unit, c.unit);
    EXPECT_EQ(shown.inchesChecked, std::string(c.unit) == "Inches" ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(shown.valueEnabled, c.enabled);
    EXPECT_EQ(shown.radiosEnabled, c.enabled);
    EXPECT_EQ(shown.unitTextEnabled, c.enabled);
  }
}

// A stored amount under a template is put right when the page shows.
TEST_F(TabMarginShift, ATemplateWinsOverAStoredAmount) {
  model_->Set("TabMarginShift", "A4Template");
  ASSERT_EQ(model_->Data().SetIntValue("TabMarginShiftValue", 40), S_OK);
  std::u16string shown;
  Run({ui::Call([&](HWND dialog) { shown = Text(dialog, IDC_D046_VALUE); }), ui::Click(IDCANCEL)});
  EXPECT_EQ(shown, u"12.7");
}

// The decorator dims any feature unless the template is "Custom"; a model
// whose template cannot be read counts as not "Custom".
TEST_F(TabMarginShift, TheDecoratorDimsUnlessTheTemplateIsCustom) {
  controls_test::LevelHandler inner;
  inner.features["Units"] = kCstHide;
  CCstHandler_TabMarginShift handler(&inner, model_->Data());
  const std::pair<const char*, ConstraintLevel> cases[] = {
      {"NoShift", kCstDimout}, {"LetterTemplate", kCstDimout}, {"Custom", kCstNormal}};
  for (const auto& [shift, level] : cases) {
    model_->Set("TabMarginShift", shift);
    EXPECT_EQ(handler.GetFeatureConstraintLevel("TabMarginShiftValue"), level) << shift;
  }
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Units"), kCstHide) << "Custom follows the inner handler";
  Model own(Model::Own{"*Feature: Other\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
                       "    *DefaultOption: A\n    *Option: A\n}\n"});
  CCstHandler_TabMarginShift unread(&inner, own.Data());
  EXPECT_EQ(unread.GetFeatureConstraintLevel("Other"), kCstDimout);
}

// A model without the amount's feature: the value box is hidden and keeps
// no decorator.
TEST_F(TabMarginShift, WithoutTheAmountsFeatureTheValueBoxIsHidden) {
  Model own(Model::Own{"*Feature: TabMarginShift\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
                       "    *DefaultOption: Custom\n    *Option: NoShift\n    *Option: Custom\n}\n"
                       "*Dialog: DLG_D046_TabMarginShift\n{\n    *Resource: DLG.9820\n"
                       "    *SpinEditBox: SPN_D046_TabMarginShiftValue\n    {\n"
                       "        *Feature: TabMarginShiftValue\n        *Resource: DLG.9824\n"
                       "        *SubResource: DLG.9825\n    }\n}\n"});
  CSpinEditBox_TabMarginShiftValue box(ui_, own.Data(), nullptr, "SPN_D046_TabMarginShiftValue", 1, 10, true);
  EXPECT_FALSE(box.Initialize(nullptr));
  EXPECT_EQ(box.GetDspInfo() ? box.GetDspInfo()->GetCstHandler() : nullptr, own.Data().GetCstHandler())
      << "no decorator of the page's own";
}

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// template or the layout.
TEST_F(TabMarginShift, ThePageLooksAsItsGoldenPicture) {
  model_->Set("TabMarginShift", "Custom");
  ASSERT_EQ(model_->Data().SetIntValue("TabMarginShiftValue", 85), S_OK);
  Run({ui::Call([](HWND dialog) {
         const std::u16string out = u"C:\\dlg_tab_margin_shift.png";
         ASSERT_TRUE(ui::SavePicture(dialog, out));
         EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                              std::filesystem::path(TABS_GOLDEN_DIR) / "dlg_tab_margin_shift.png"));
       }),
       ui::Click(IDCANCEL)});
}

}  // namespace
