// The generic number, option and text controls on a dialog of the test's
// own layout over the print position template, as the display object makes
// them by their layout types: a whole-number spin box at its limits and
// with the up-down control's thousands separator, a radio group whose
// options the rules hide and dim, check boxes of "Off"/"On" and of other
// options, and a tree of layout nodes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CheckBox.h"
#include "DspCreator.h"
#include "controls_fixture.h"
#include "dialog_texts.h"
#include "pal/controls.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::ItemText;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// Builds the reference by which the layout text names a resource: an id of 1234 would give
// "RESDLL.StringRes.1234". The dialog template, the controls and their titles are all written this
// way.
std::string Item(int id) { return "RESDLL.StringRes." + std::to_string(id); }

// Returns description text that the fixture adds to the model. Both dialogs use the same template,
// and each puts a check box on IDC_POSITION_BACKSIDE, so Collate has a dialog of its own.
// TestLevel lists Low before High and has neither "On" nor "True", which the check box test relies
// on.
std::string Layout() {
  return "\n*Feature: TestLevel\n{\n    *Name: \"Test &1\"\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
         "    *DefaultOption: Low\n    *Option: Low\n    *Option: High\n}\n"
         "*Dialog: DLG_D099_Controls\n{\n    *Resource: " + Item(IDD_DLG_PRINT_POSITION) + "\n"
         "    *SpinEditBox: SPN_D099_Quantity\n    {\n        *Feature: InsertQuantity\n        *Resource: " +
         Item(IDC_POSITION_LEFTRIGHT) + "\n        *SubResource: " + Item(IDC_POSITION_LEFTRIGHT_SPIN) +
         "\n        *Title: " + Item(IDC_POSITION_LEFTRIGHT_TITLE) + "\n    }\n"
         "    *SpinEditBox: SPN_D099_Identifier\n    {\n        *Feature: wmID\n        *Resource: " +
         Item(IDC_POSITION_UPDOWN) + "\n        *SubResource: " + Item(IDC_POSITION_UPDOWN_SPIN) + "\n        *Title: " +
         Item(IDC_POSITION_UPDOWN_TITLE) + "\n    }\n"
         "    *RadioButtons: RBN_D099_Duplex\n    {\n        *Feature: Duplex\n        *Title: " +
         Item(IDC_POSITION_UNITS_TITLE) + "\n        *RadioButton: RBN_D099_Off\n        {\n            *Resource: " +
         Item(IDC_POSITION_UNITS_MM) + "\n        }\n        *RadioButton: RBN_D099_Long\n        {\n"
         "            *Resource: " + Item(IDC_POSITION_UNITS_INCHES) + "\n        }\n"
         "        *RadioButton: RBN_D099_Short\n        {\n            *Resource: " + Item(IDC_POSITION_UNITS_POINT) +
         "\n        }\n    }\n"
         "    *CheckBox: CHK_D099_Level\n    {\n        *Feature: TestLevel\n        *Resource: " +
         Item(IDC_POSITION_BACKSIDE) + "\n    }\n"
         "    *EditBox: EDT_D099_Name\n    {\n        *Feature: PrintPositionName\n        *Resource: " +
         Item(IDC_POSITION_NAME) + "\n    }\n}\n"
         "*Dialog: DLG_D098_Collate\n{\n    *Resource: " + Item(IDD_DLG_PRINT_POSITION) + "\n"
         "    *CheckBox: CHK_D098_Collate\n    {\n        *Feature: Collate\n        *Resource: " +
         Item(IDC_POSITION_BACKSIDE) + "\n    }\n}\n";
}

class ControlsDialog : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(Layout());
  }
  void TearDown() override {
    // The dialog was created over the model's data, so it goes before the model.
    dialog_.reset();
    model_.reset();
    ui::Reset();
  }
  // Runs one dialog from creation to its closing click and returns its result. The steps are taken
  // by value so that the click on OK can be appended to them. The dialog object stays in dialog_
  // until the next call or TearDown, so steps may use it while they run.
  INT_PTR Open(std::vector<ui::Step> steps, const char* name = "DLG_D099_Controls") {
    // The argument is evaluated first, so the new dialog is built before a previous one is
    // deleted.
    dialog_.reset(CDspCreator().CreateDlg(ui_, model_->Data(), true, name));
    EXPECT_NE(dialog_, nullptr);
    // EXPECT_NE does not stop the function, so this check prevents a call through null; -1 then
    // fails the caller's comparison with IDOK as well.
    if (!dialog_) return -1;
    steps.push_back(ui::Click(IDOK));
    // The steps are queued before Open() because they have to be played while the dialog is up.
    ui::Queue(std::move(steps));
    return dialog_->Open();
  }
  // Makes a step that copies a control's text while its window still exists. The string is
  // captured by reference, so it must outlive the call to Open().
  static ui::Step Read(std::u16string& out, int id) {
    return ui::Call([&out, id](HWND dialog) { out = ItemText(dialog, id); });
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<CDspDlg> dialog_;
};

TEST_F(ControlsDialog, AWholeNumberSpinBoxStepsWithinItsRange) {
  struct Case {
    const char* name;
    const char* stored;
    std::vector<ui::Step> steps;
    const char16_t* shown;
    const char* kept;
  };
  const int field = IDC_POSITION_LEFTRIGHT;
  // The first two cases pin the range of InsertQuantity to 1 through 999. In the third, "12a" is
  // not read as 12: the step starts from the stored 5 and gives 6, not 13.
  const Case cases[] = {
      {"up at the maximum stays there", "999", {ui::Click(field), ui::Key(VK_UP)}, u"999", "999"},
      {"down at the minimum stays there", "1", {ui::Click(field), ui::Key(VK_DOWN)}, u"1", "1"},
      {"a step from a text that is no number starts at the stored value", "5",
       {ui::Click(field), ui::SetText(field, u"12a"), ui::Key(VK_UP)}, u"6", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    model_->Set("InsertQuantity", c.stored);
    std::u16string shown;
    std::vector<ui::Step> steps = c.steps;
    // Placed after the key press and before the OK that Open() appends, so it sees the text the
    // step left in the field.
    steps.push_back(Read(shown, field));
    EXPECT_EQ(Open(steps), IDOK);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(model_->Value("InsertQuantity"), c.kept);
  }
  // The up-down control's thousands separator is dropped from the text.
  std::u16string shown;
  const int identifier = IDC_POSITION_UPDOWN;
  EXPECT_EQ(Open({ui::Click(identifier), ui::SetText(identifier, u"1,000"), Read(shown, identifier)}), IDOK);
  EXPECT_EQ(shown, u"1000");
  EXPECT_EQ(model_->Value("wmID"), "1000");
}

TEST_F(ControlsDialog, RadioButtonsFollowTheirOptionsStatesAndTheRules) {
  // This local is destroyed before TearDown runs, while the model holds its address; the model's
  // own handler is therefore set again before the test ends.
  LevelHandler rules;
  model_->Data().SetCstHandler(&rules);
  struct Shown {
    bool visible, enabled;
  };
  // Records the three buttons in layout order, so index 1 is the long-edge one. It has to run
  // inside a step, since the windows exist only while the dialog is open.
  auto states = [](HWND dialog) {
    std::vector<Shown> out;
    for (int id : {IDC_POSITION_UNITS_MM, IDC_POSITION_UNITS_INCHES, IDC_POSITION_UNITS_POINT}) {
      HWND button = GetDlgItem(dialog, id);
      out.push_back({IsWindowVisible(button) != FALSE, IsWindowEnabled(button) != FALSE});
    }
    return out;
  };
  std::vector<Shown> hidden_long, dimmed_group;
  std::u16string tip;
  // Starts as the unchecked value, so the later comparison with BST_CHECKED also fails if the step
  // never ran.
  UINT off_after = 0;
  model_->Set("Duplex", "None");
  // Hides a single option of the feature; the buttons on either side of it must stay visible.
  rules.options = {{"Duplex", "DuplexLongEdge", kCstHide}};
  EXPECT_EQ(Open({ui::Call([&](HWND dialog) { hidden_long = states(dialog); }), ui::Click(IDC_POSITION_UNITS_POINT),
                  ui::Call([&](HWND dialog) { off_after = IsDlgButtonChecked(dialog, IDC_POSITION_UNITS_MM); })}),
            IDOK);
  EXPECT_FALSE(hidden_long[1].visible);
  EXPECT_TRUE(hidden_long[0].visible && hidden_long[2].visible && hidden_long[2].enabled);
  // These rules refuse every change: the click asks for the third option
  // and the group springs back to the first.
  EXPECT_EQ(rules.actions, 1);
  EXPECT_EQ(model_->Value("Duplex"), "None");
  EXPECT_EQ(off_after, static_cast<UINT>(BST_CHECKED));

  ui::Reset();
  // The hidden option is cleared first, so that the second run shows only the effect of dimming
  // the whole feature: three visible but disabled buttons.
  rules.options.clear();
  rules.features["Duplex"] = kCstDimout;
  EXPECT_EQ(Open({ui::Call([&](HWND dialog) {
    dimmed_group = states(dialog);
    // The tip of a button names its option without the access key.
    NMTTDISPINFOW record{};
    record.hdr.hwndFrom = nullptr;
    record.hdr.code = TTN_GETDISPINFOW;
    record.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, IDC_POSITION_UNITS_INCHES));
    // With this flag idFrom is taken as a window handle rather than a control id, which is why the
    // button's handle is stored there.
    record.uFlags = TTF_IDISHWND;
    // The header is the first member of the record, so its address serves as the notification's
    // LPARAM. The record may live on the stack because the handler is called directly below,
    // before the step returns.
    CMsgInfo msg(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record), dialog);
    // Each control is asked whether the button is its own, as the buttons belong to a group. If
    // none claimed it, the zeroed record would leave the tip empty and the comparison below would
    // fail.
    for (const auto& control : dialog_->Controls())
      if (control->IsCtrlWindow(GetDlgItem(dialog, IDC_POSITION_UNITS_INCHES))) control->OnGetToolTipText(msg);
    tip = record.szText;
  })}),
            IDOK);
  for (const Shown& s : dimmed_group) EXPECT_TRUE(s.visible && !s.enabled);
  EXPECT_EQ(tip, u"Long Edge");

  // Under the model's own rules a click on the third button selects the
  // third option.
  ui::Reset();
  // Duplex is still "None" here because the earlier rules refused the change, so the value checked
  // next can only come from this click.
  model_->Data().SetCstHandler(&model_->Handler());
  EXPECT_EQ(Open({ui::Click(IDC_POSITION_UNITS_POINT)}), IDOK);
  EXPECT_EQ(model_->Value("Duplex"), "DuplexShortEdge");
}

TEST_F(ControlsDialog, CheckBoxesTakeOnOrTheFirstOptionAsChecked) {
  struct Case {
    const char* dialog;
    const char* feature;
    const char* value;
    UINT shown;
    const char* after_click;
  };
  // Collate toggles both ways. For TestLevel, clicking at "Low" clears the box yet stores "Low"
  // again, and clicking at "High" checks it and also stores "Low", so this box cannot select
  // "High".
  const Case cases[] = {
      {"DLG_D098_Collate", "Collate", "On", BST_CHECKED, "Off"},
      {"DLG_D098_Collate", "Collate", "Off", BST_UNCHECKED, "On"},
      // Neither "On" nor "True": checked is the first option, and either
      // state of the box selects it.
      {"DLG_D099_Controls", "TestLevel", "Low", BST_CHECKED, "Low"},
      {"DLG_D099_Controls", "TestLevel", "High", BST_UNCHECKED, "Low"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "=" + c.value);
    ui::Reset();
    model_->Set(c.feature, c.value);
    // 99 is no button state, so the comparison fails if the reading step did not run.
    UINT shown = 99;
    const int box = IDC_POSITION_BACKSIDE;
    // The state is read before the click; the other way round, it would show the toggled box
    // instead of the stored value.
    EXPECT_EQ(Open({ui::Call([&](HWND dialog) { shown = IsDlgButtonChecked(dialog, box); }), ui::Click(box)}, c.dialog),
              IDOK);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(model_->Value(c.feature), c.after_click);
  }
}

}  // namespace
