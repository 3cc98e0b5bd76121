// The already-installed pages: the update or another copy on page 45 with
// its keyboard cycle, the update on page 47, and where each leads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "golden.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pages/install/UpdatePages.h"
#include "pal/paths.h"
#include "pal/user.h"
#include "queue_pages_support.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using Local = CLocalUpdateDlg;
using Personal = CPersonalUpdateDlg;

// Opens pages 45 and 47 one at a time with scripted clicks and keys and checks the number of the
// page each leads to, which Run returns. What a choice leaves for later pages is read from the
// fields of app_ after Run. Steps act while the page is open, so those that look at controls or
// focus store what they see in the test's locals, to be compared once the page has closed.
class UpdatePagesTest : public QueuePageTest {
 public:
  static bool Checked(HWND window, int id) {
    // FromHandlePermanent finds only windows with a C++ object attached. A missing control or one
    // of another class ends as null and counts as not checked.
    auto* radio = dynamic_cast<UXStyle::CUXRadioButton*>(CWnd::FromHandlePermanent(GetDlgItem(window, id)));
    return radio && radio->GetChecked();
  }
};

TEST_F(UpdatePagesTest, PagesMatchTheirGoldenPictures) {
  struct Case {
    LONG code;
    const char* golden;
  } const cases[] = {{45, "local_update.png"}, {47, "personal_update.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    Run(c.code, {pal::ui::Call([&](HWND window) { EXPECT_TRUE(MatchesGolden(window, c.golden)); }), End()});
  }
}

// The choices and what they leave behind for the later pages.
TEST_F(UpdatePagesTest, ChoicesSetTheFlowAndLeadOn) {
  struct Case {
    const char* what;
    LONG code;
    // The flow before the page opens. Back on page 47 clears it only when it is 7: 7 becomes 0
    // while 8 stays 8. Back on page 45 turns 8 into 0.
    LONG flow;
    std::vector<pal::ui::Step> steps;
    LONG next, flowAfter, flowInstall;
    BOOL testPage, backToPrevious, deviceFound;
    LONG listMode;
  } const cases[] = {
      {"45 update", 45, 8, {pal::ui::Click(Local::kNextId)}, 43, 8, UPDATE_USB, 0, 0, 1, 0},
      {"45 another copy",
       45,
       8,
       {pal::ui::Click(Local::kInstallChoiceId), pal::ui::Click(Local::kNextId)},
       39,
       8,
       INSTALL_NONE,
       1,
       1,
       1,
       2},
      {"45 back", 45, 8, {pal::ui::Click(Local::kBackId)}, 16, 0, INSTALL_NONE, 0, 0, 1, 0},
      {"47 update", 47, 7, {pal::ui::Click(Personal::kUpdateId)}, 43, 7, UPDATE_USB, 0, 0, 0, 0},
      {"47 back in flow 7", 47, 7, {pal::ui::Click(Personal::kBackId)}, 16, 0, INSTALL_NONE, 0, 0, 1, 0},
      {"47 back in another flow", 47, 8, {pal::ui::Click(Personal::kBackId)}, 16, 8, INSTALL_NONE, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pal::ui::Reset();
    app_.m_flow = c.flow;
    app_.m_flowInstall = INSTALL_NONE;
    app_.m_bShowPrintTestPage = 0;
    app_.m_bBackToPreviousPage = 0;
    // Starts at 1 where the flags above start at 0, because the update on page 47 is expected to
    // clear it; starting from 0, that change would go unseen.
    app_.m_bDeviceFound = 1;
    app_.m_nPrinterListMode = 0;
    EXPECT_EQ(Run(c.code, c.steps), c.next);
    EXPECT_EQ(app_.m_flow, c.flowAfter);
    EXPECT_EQ(app_.m_flowInstall, c.flowInstall);
    EXPECT_EQ(app_.m_bShowPrintTestPage, c.testPage);
    EXPECT_EQ(app_.m_bBackToPreviousPage, c.backToPrevious);
    EXPECT_EQ(app_.m_bDeviceFound, c.deviceFound);
    EXPECT_EQ(app_.m_nPrinterListMode, c.listMode);
  }
}

// Next's label follows the choice at once, by click or arrow key; a new
// visit starts on the update again.
TEST_F(UpdatePagesTest, NextLabelFollowsTheChoiceAndEachVisitStartsOnUpdate) {
  std::vector<std::u16string> labels;
  bool installChecked = false;
  // Only makes a step: the label is read when the script reaches it, so each call records the
  // state left by the steps before it.
  auto label = [&] { return pal::ui::Call([&](HWND window) { labels.push_back(TextOf(window, Local::kNextId)); }); };
  // With two choices either arrow key lands on the other one: the click selects the other copy,
  // Down goes back to the update, Left returns to the copy. The labels alternate accordingly, and
  // Next then leaves with the copy chosen.
  Run(45, {label(), pal::ui::Click(Local::kInstallChoiceId), label(), pal::ui::Key(VK_DOWN), label(),
           pal::ui::Key(VK_LEFT), label(),
           pal::ui::Call([&](HWND window) { installChecked = Checked(window, Local::kInstallChoiceId); }),
           pal::ui::Click(Local::kNextId)});
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"&Update", u"&Next >", u"&Update", u"&Next >"}));
  EXPECT_TRUE(installChecked);  // after two arrows

  pal::ui::Reset();
  // Both start as the opposite of what is expected, so a step that never ran would fail the test.
  bool update = false, install = true;
  std::u16string next;
  Run(45, {pal::ui::Call([&](HWND window) {
             update = Checked(window, Local::kUpdateChoiceId);
             install = Checked(window, Local::kInstallChoiceId);
             next = TextOf(window, Local::kNextId);
           }),
           pal::ui::Click(Local::kBackId)});
  EXPECT_TRUE(update);
  EXPECT_FALSE(install);
  EXPECT_EQ(next, u"&Update");
}

// Tab runs Back, the checked choice, Next; Shift+Tab the other way.
TEST_F(UpdatePagesTest, TabCyclesBackCheckedChoiceAndNext) {
  std::vector<int> stops;
  auto note = [&] { return pal::ui::Call([&](HWND) { stops.push_back(GetDlgCtrlID(GetFocus())); }); };
  // Shift goes down before Tab and up after it, so that it does not affect the keys of later
  // steps.
  const std::vector<pal::ui::Step> shiftTab = {pal::ui::KeyDown(VK_SHIFT), pal::ui::Key(VK_TAB),
                                               pal::ui::KeyUp(VK_SHIFT)};
  // The focus starts on Next, and three Tabs go to Back, the update choice and Next again. The
  // click moves the focus to the other choice, so the fourth Tab leads from there to Next.
  std::vector<pal::ui::Step> steps = {note(), pal::ui::Key(VK_TAB), note(), pal::ui::Key(VK_TAB), note(),
                                      pal::ui::Key(VK_TAB), note(), pal::ui::Click(Local::kInstallChoiceId),
                                      pal::ui::Key(VK_TAB), note()};
  steps.insert(steps.end(), shiftTab.begin(), shiftTab.end());
  steps.push_back(note());  // Next to the checked choice
  steps.insert(steps.end(), shiftTab.begin(), shiftTab.end());
  steps.push_back(note());  // the choice to Back
  steps.insert(steps.end(), shiftTab.begin(), shiftTab.end());
  steps.push_back(note());  // Back to Next
  steps.push_back(End());
  Run(45, steps);
  // Eight stops: four before the click, one after it and three with Shift. The choice visited
  // changes from update to install because Tab stops only at the checked one.
  EXPECT_EQ(stops, (std::vector<int>{Local::kNextId, Local::kBackId, Local::kUpdateChoiceId, Local::kNextId,
                                     Local::kNextId, Local::kInstallChoiceId, Local::kBackId, Local::kNextId}));
}

}  // namespace
}  // namespace pellacore::test
