// A plain radio group over the print position's unit buttons on the sample's
// template, its option levels given by the test: button n stands for option
// n, a hidden option hides its button and a dimmed group dims every button,
// a click asks for the option of the checked button, and a button's tip is
// its option's name without access key or leading blanks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RadioButtons.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// In template order, which is also the order of the pairs in the text that Look builds.
const int kButtons[] = {IDC_POSITION_UNITS_MM, IDC_POSITION_UNITS_INCHES, IDC_POSITION_UNITS_POINT};

class RadioGroup : public pal::test::SandboxTest {
 protected:
  // As a member it is built before SetUp makes the model, so the setting is in place by then.
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
    levels_.changes = &model_->Handler();
    model_->Data().SetCstHandler(&levels_);
  }
  void TearDown() override {
    // The controls go first, then the data gets the model's handler back while the model still
    // exists.
    harness_.reset();
    model_->Data().SetCstHandler(&model_->Handler());
    model_.reset();
    ui::Reset();
  }
  void Run(std::vector<ui::Step> steps) {
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
      auto group = std::make_unique<CRadioButtons_withGroupBox>(ui_, model_->Data(), dialog, "RBN_D024_Units", 0);
      // group_ is a borrowed pointer: the harness's list owns the control, so it may be used only
      // while that list holds it. Another Run replaces both.
      group_ = group.get();
      controls.push_back(std::move(group));
    });
    // The dialog is left with Cancel, yet a clicked option stays in the model, as the first test
    // shows with Point.
    steps.push_back(ui::Click(IDCANCEL));
    harness_->Run(IDD_DLG_PRINT_POSITION, std::move(steps));
  }
  // Shown, enabled and checked, per button.
  ui::Step Look() {
    return ui::Call([this](HWND dialog) {
      std::string look;
      for (int id : kButtons) {
        HWND button = GetDlgItem(dialog, id);
        // Two characters per button: h hidden, d disabled, n normal, then a star if checked.
        // Visibility is asked first, so a button both hidden and disabled reads as h.
        look += !IsWindowVisible(button) ? 'h' : !IsWindowEnabled(button) ? 'd' : 'n';
        look += IsDlgButtonChecked(dialog, id) == BST_CHECKED ? '*' : ' ';
      }
      looks_.push_back(look);
    });
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  LevelHandler levels_;
  std::unique_ptr<DialogHarness> harness_;
  CRadioButtons* group_ = nullptr;
  std::vector<std::string> looks_;
};

TEST_F(RadioGroup, AHiddenOptionHidesItsButtonAndTheNextButtonKeepsItsOption) {
  levels_.options.push_back({"Units", "Inches", kCstHide});
  Run({Look(), ui::Click(IDC_POSITION_UNITS_POINT), Look()});
  // With the second button hidden, the third still gives Point. Counting visible buttons instead
  // would have given Inches.
  EXPECT_EQ(model_->Value("Units"), "Point");
  EXPECT_EQ(looks_, (std::vector<std::string>{"n*h n ", "n h n*"}));
}

TEST_F(RadioGroup, TheGroupsStateAndEachOptionsStateMeetOnItsButton) {
  struct Case {
    const char* name;
    ConstraintLevel group, point;
    const char* look;
  } cases[] = {
      {"group dimmed", kCstDimout, kCstNormal, "d*d d "},
      {"option dimmed", kCstNormal, kCstDimout, "n*n d "},
      {"option hidden in a dimmed group", kCstDimout, kCstHide, "d*d h "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    looks_.clear();
    // Both lists are assigned, not appended to, so a case starts without the levels of the one
    // before.
    levels_.features = {{"Units", c.group}};
    levels_.options = {{"Units", "Point", c.point}};
    Run({Look()});
    EXPECT_EQ(looks_, std::vector<std::string>{c.look});
  }
}

TEST_F(RadioGroup, WithoutPermissionTheButtonsTakeTheStateTheControlGives) {
  // No level is set here, so the dimming comes from the missing permission alone; the check mark
  // stays on the first button.
  ui_.permission = false;
  Run({Look()});
  EXPECT_EQ(looks_, std::vector<std::string>{"d*d d "});
}

TEST_F(RadioGroup, AButtonsTipIsItsOptionsNameWithoutAccessKeyOrLeadingBlanks) {
  model_->Data().option_names[{"Units", "Inches"}] = u"  &Inches";
  std::u16string tip, none = u"unchanged";
  Run({ui::Call([&](HWND dialog) {
    // Builds the request a tooltip window sends when it needs a text. With TTF_IDISHWND, idFrom
    // holds the button's window handle instead of a number.
    auto ask = [&](HWND tool, std::u16string& out) {
      NMTTDISPINFOW info{};
      info.hdr.hwndFrom = harness_->tip.GetWindow();
      info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
      info.hdr.code = TTN_GETDISPINFOW;
      info.uFlags = TTF_IDISHWND;
      CMsgInfo msg(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info), dialog);
      EXPECT_EQ(group_->OnGetToolTipText(msg), 0);
      // Copied only if the group filled in a text, so for the OK button the word unchanged
      // survives.
      if (info.szText[0]) out = info.szText;
    };
    ask(GetDlgItem(dialog, IDC_POSITION_UNITS_INCHES), tip);
    ask(GetDlgItem(dialog, IDOK), none);
  })});
  EXPECT_EQ(tip, u"Inches");
  EXPECT_EQ(none, u"unchanged") << "no button of the group";
}

}  // namespace
