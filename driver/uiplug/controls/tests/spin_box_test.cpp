// The whole-number spin box of the sample's offset interval (1 to 999) on
// its template: the arrow keys of the field step the stored value by one,
// held to the range and starting from the stored value when the field holds
// no number; the field takes the digits the up-down control writes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdvancedTabRes.h"
#include "SpinEditBox.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "dialog_texts.h"

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using controls_test::ItemText;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

class WholeSpin : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    harness_.reset();
    model_.reset();
    ui::Reset();
  }
  void Run(std::vector<ui::Step> steps) {
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
      controls.push_back(std::make_unique<CSpinEditBox>(ui_, model_->Data(), dialog, "SPN_D043_OffsetPageInterval"));
    });
    steps.push_back(ui::Click(IDOK));
    harness_->Run(IDD_DLG_SPECIFY_PAGE, std::move(steps));
  }
  ui::Step Read() {
    return ui::Call([this](HWND dialog) {
      seen_.push_back(ItemText(dialog, IDC_D043_INTERVAL));
      refreshes_.push_back(harness_->refreshes);
    });
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<DialogHarness> harness_;
  std::vector<std::u16string> seen_;
  std::vector<int> refreshes_;
};

TEST_F(WholeSpin, ArrowsStepTheStoredValueWithinTheRange) {
  struct Case {
    const char* name;
    const char* stored;
    const char16_t* typed;  // null: the field as the box wrote it
    UINT key;
    const char* kept;
    const char16_t* shown;
    bool refreshed;
  } cases[] = {
      {"one down", "5", nullptr, VK_DOWN, "4", u"4", true},
      {"held at the maximum", "999", nullptr, VK_UP, "999", u"999", false},
      {"held at the minimum", "1", nullptr, VK_DOWN, "1", u"1", false},
      // Not 13: a text the box refuses starts from the stored value.
      {"from the stored value past a refused text", "5", u"12a", VK_UP, "6", u"6", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    refreshes_.clear();
    model_->Set("OffsetPageInterval", c.stored);
    std::vector<ui::Step> steps{ui::Click(IDC_D043_INTERVAL)};
    if (c.typed) steps.push_back(ui::SetText(IDC_D043_INTERVAL, c.typed));
    steps.push_back(Read());
    steps.push_back(ui::Key(c.key));
    steps.push_back(Read());
    Run(std::move(steps));
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(model_->Value("OffsetPageInterval"), c.kept);
    EXPECT_EQ(seen_[1], c.shown);
    EXPECT_EQ(refreshes_[1] > refreshes_[0], c.refreshed);
  }
}

// The texts as the up-down control writes them into its buddy.
TEST_F(WholeSpin, TheFieldDropsTheThousandsSeparatorsTheArrowsWrite) {
  model_->Set("OffsetPageInterval", "12");
  auto write = [](const char16_t* text) {
    return ui::Call([text](HWND dialog) { SetDlgItemTextW(dialog, IDC_D043_INTERVAL, text); });
  };
  Run({ui::Click(IDC_D043_INTERVAL), write(u"1,00"), Read(), write(u"9,9,9"), Read()});
  EXPECT_EQ(seen_, (std::vector<std::u16string>{u"100", u"999"}));
}

}  // namespace
