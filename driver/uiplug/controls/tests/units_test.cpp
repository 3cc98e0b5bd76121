// The print position's unit group and a length box of whole millimetres on
// the sample's template: the group puts the unit back to its default when
// the dialog opens, and the arrows step one unit of the place shown.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "dialog_texts.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using controls_test::ItemText;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

class Units : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    harness_.reset();
    model_.reset();
    ui::Reset();
  }
  INT_PTR Run(std::vector<ui::Step> steps) {
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
      IDataMgr& data = model_->Data();
      controls.push_back(std::make_unique<CRadioButtons_Units>(ui_, data, dialog, "RBN_D024_Units", 0));
      // Whole millimetres, tenths kept: the print positions of the
      // watermarks are made so.
      auto box =
          std::make_unique<CSpinEditBox_Decimal>(ui_, data, dialog, "SPN_D024_LeftRightShift", decimals_, 10, true);
      spin_ = box.get();
      controls.push_back(std::move(box));
    });
    steps.push_back(ui::Click(IDOK));
    return harness_->Run(IDD_DLG_PRINT_POSITION, std::move(steps));
  }
  // An arrow of the up-down control, as its notification reaches the box.
  ui::Step Arrow(int delta) {
    return ui::Call([this, delta](HWND dialog) {
      NMUPDOWN updown{{GetDlgItem(dialog, IDC_POSITION_LEFTRIGHT_SPIN), IDC_POSITION_LEFTRIGHT_SPIN, UDN_DELTAPOS},
                      0, delta};
      CMsgInfo msg(WM_NOTIFY, IDC_POSITION_LEFTRIGHT_SPIN, reinterpret_cast<LPARAM>(&updown), dialog);
      handled.push_back(spin_->OnDeltaPos(msg));
    });
  }
  static ui::Step Read(std::vector<std::u16string>& out) {
    return ui::Call([&out](HWND dialog) { out.push_back(ItemText(dialog, IDC_POSITION_LEFTRIGHT)); });
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<DialogHarness> harness_;
  CSpinEditBox_Decimal* spin_ = nullptr;
  int decimals_ = 0;  // of the box the dialog gets
  std::vector<LRESULT> handled;
};

TEST_F(Units, TheGroupStartsInTheDefaultUnit) {
  model_->Set("Units", "Inches");
  UINT millimetre = 0, inches = 0;
  Run({ui::Call([&](HWND dialog) {
    millimetre = IsDlgButtonChecked(dialog, IDC_POSITION_UNITS_MM);
    inches = IsDlgButtonChecked(dialog, IDC_POSITION_UNITS_INCHES);
  })});
  EXPECT_EQ(model_->Value("Units"), "Millimeter");
  EXPECT_EQ(millimetre, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(inches, static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(Units, WholeMillimetresStepByOneMillimetreAndShowWholePoints) {
  std::vector<std::u16string> seen;
  const int field = IDC_POSITION_LEFTRIGHT;
  Run({Arrow(1), ui::Click(field), Arrow(1), Read(seen), Arrow(1), Read(seen), ui::Click(IDC_POSITION_UNITS_POINT),
       Read(seen), ui::Click(field), Arrow(-1), Read(seen)});
  // Not handled while the focus is elsewhere.
  EXPECT_EQ(handled, (std::vector<LRESULT>{0, 1, 1, 1}));
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"1", u"2", u"6", u"5"}));
  EXPECT_EQ(model_->Value("LeftRightShift"), "18") << "5 pt";
}

// A box of tenths of a millimetre with one decimal declared: one click is
// one unit of the last place shown, which follows the unit.
TEST_F(Units, OneClickIsOneUnitOfTheLastPlaceShown) {
  struct Case {
    int unit_button;
    const char16_t* before;
    const char16_t* after;
  } cases[] = {
      {IDC_POSITION_UNITS_MM, u"10.0", u"10.1"},
      {IDC_POSITION_UNITS_INCHES, u"0.39", u"0.40"},
      {IDC_POSITION_UNITS_POINT, u"28", u"29"},
  };
  decimals_ = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit_button);
    model_->Set("LeftRightShift", "100");
    std::vector<std::u16string> seen;
    Run({ui::Click(c.unit_button), ui::Click(IDC_POSITION_LEFTRIGHT), Read(seen), Arrow(1), Read(seen)});
    EXPECT_EQ(seen, (std::vector<std::u16string>{c.before, c.after}));
  }
}

}  // namespace
