// The install option page: the typical choice checked at the start and the
// custom one taken by click or arrow key, Next, Back and Enter that leave
// the page where it is, the quit confirmation on Esc and the close box, the
// restore after a minimise, its texts and its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "pages/PageTable.h"
#include "pages/install/InstallOptionDlg.h"
#include "pages/install/SoftwareExDlg.h"
#include "pal/user.h"
#include "skin/UXDialog.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Page = CInstallOptionDlg;

class InstallOptionTest : public ScriptedPageTest {
 public:
  LONG Run(std::vector<pal::ui::Step> steps) { return RunPage(20, std::move(steps)); }
  static pal::ui::Step End() { return EndPage(); }
  static bool Checked(HWND window, int id) {
    auto* radio = dynamic_cast<UXStyle::CUXRadioButton*>(CWnd::FromHandlePermanent(GetDlgItem(window, id)));
    return radio && radio->GetChecked();
  }
};

TEST_F(InstallOptionTest, ControlsCarryTheirEnglishTexts) {
  struct Case {
    int id;
    const char16_t* text;
  } const cases[] = {
      {Page::kSpareTextId, u""},
      {Page::kTitleId, u"Install Printer Driver and Software"},
      {Page::kOptionId, u"To proceed with the installation of software, choose an installation type."},
      {Page::kTypicalId, u"Typical Installation"},
      {Page::kTypicalMessageId, u"Choose to install all software and documentation."},
      {Page::kCustomId, u"Custom Installation"},
      {Page::kCustomMessageId, u"Choose to install only selected software and documentation."},
      {Page::kNextId, u"&Next >"},
  };
  std::vector<std::u16string> texts;
  Run({pal::ui::Call([&](HWND window) {
         for (const Case& c : cases) texts.push_back(ItemTextOf(window, c.id));
       }),
       End()});
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cases[i].text) << cases[i].id;
}

// The typical choice is checked at the start; one choice is checked at a
// time, whether taken by click or by arrow key.
TEST_F(InstallOptionTest, OneChoiceIsCheckedAndTypicalComesFirst) {
  std::vector<std::pair<bool, bool>> states;
  auto note = [&] {
    return pal::ui::Call([&](HWND window) {
      states.emplace_back(Checked(window, Page::kTypicalId), Checked(window, Page::kCustomId));
    });
  };
  Run({note(), pal::ui::Click(Page::kCustomId), note(), pal::ui::Click(Page::kTypicalId), note(),
       pal::ui::Key(VK_DOWN), note(), End()});
  EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, false}, {false, true}}));
}

// The buttons of the install option page and of the software list page
// carry no action, nor does Enter: the page is still up after each, with
// no page code and no box.
TEST_F(InstallOptionTest, InertButtonsAndEnterLeaveThePagesUp) {
  struct Case {
    const char* name;
    LONG code;
    pal::ui::Step step;
  } const cases[] = {
      {"Next", 20, pal::ui::Click(Page::kNextId)},
      {"Back", 20, pal::ui::Click(Page::kBackId)},
      {"Enter", 20, pal::ui::Key(VK_RETURN)},
      {"list OK", 22, pal::ui::Click(CSoftwareExDlg::kOkId)},
      {"list Back", 22, pal::ui::Click(CSoftwareExDlg::kBackId)},
      {"list Enter", 22, pal::ui::Key(VK_RETURN)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    bool stillUp = false;
    const LONG next =
        RunPage(c.code, {c.step, pal::ui::Call([&](HWND window) { stillUp = IsWindowVisible(window); }), End()});
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(next, 0);  // no code set
    EXPECT_EQ(pal::ui::Shown().size(), 1u);
  }
}

// Esc and the close box ask before the wizard ends: Exit in the box ends
// it with code 0.
TEST_F(InstallOptionTest, EscAndCloseAskBeforeTheWizardEnds) {
  struct Case {
    const char* name;
    pal::ui::Step step;
  } const cases[] = {
      {"Esc", pal::ui::Key(VK_ESCAPE)},
      {"close", pal::ui::Close()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    EXPECT_EQ(Run({c.step, pal::ui::Click(IDCANCEL)}), 0);
    EXPECT_EQ(pal::ui::Shown().size(), 2u);  // the box, then the page
  }
}

// After a minimise the restore gives the focus back to the control that
// had it when the last click came; the page keeps that control as well.
TEST_F(InstallOptionTest, RestoreAfterMinimiseFocusesTheControlOfTheLastClick) {
  int focused = 0, own = 0;
  BOOL minimized = FALSE, after = TRUE;
  Run({pal::ui::Call([&](HWND window) {
         auto* page = dynamic_cast<Page*>(CWnd::FromHandlePermanent(window));
         ASSERT_NE(page, nullptr);
         SetFocus(GetDlgItem(window, Page::kCustomId));
         MSG msg{};
         msg.hwnd = GetDlgItem(window, Page::kOptionId);
         msg.message = WM_LBUTTONDOWN;
         msg.lParam = MAKELPARAM(2, 2);
         page->PreTranslateMessage(&msg);
         own = page->m_nOwnFocusCtrlId;
         SetFocus(GetDlgItem(window, Page::kNextId));
       }),
       pal::ui::ClickOn(UXStyle::CUXDialog::kMinimizeButtonId, pal::ui::Button::Left),
       pal::ui::Call([&](HWND window) {
         auto* page = dynamic_cast<Page*>(CWnd::FromHandlePermanent(window));
         minimized = page->IsPageMinimized();
         SetFocus(GetDlgItem(window, Page::kNextId));
         ShowWindow(window, SW_RESTORE);
         SetActiveWindow(nullptr);
         SetActiveWindow(window);
         after = page->IsPageMinimized();
         focused = GetDlgCtrlID(GetFocus());
       }),
       End()});
  EXPECT_EQ(own, Page::kCustomId);
  EXPECT_TRUE(minimized);
  EXPECT_FALSE(after);
  EXPECT_EQ(focused, Page::kCustomId);
}

TEST_F(InstallOptionTest, MatchesItsGoldenPicture) {
  Run({pal::ui::Call([](HWND window) { EXPECT_TRUE(MatchesPageGolden(window, "install_option.png")); }), End()});
}

}  // namespace
}  // namespace pellacore::test
