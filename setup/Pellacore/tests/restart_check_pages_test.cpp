// The pages after new network settings: page 29 waits for the printer's
// restart, asks the engine to find it and goes on by the answer, with its
// bar one step short of full until then; page 31 leads back to the default
// IP settings page.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "ini/SetupIni.h"
#include "pages/PageTable.h"
#include "pages/search/RestartCheckPages.h"
#include "pal/user.h"
#include "skin/UXDialog.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Check = CCheckPrinterSettingDlg;
using Incorrect = CIncorrectIPDlg;

class RestartCheckTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    UseRestartTime(0);
  }
  static void UseRestartTime(LONG seconds) {
    gINIFile->m_mapModels.clear();
    ModelSettings& model = gINIFile->m_mapModels[u"Orbel Lumeno 4200"];
    model.m_strName = u"Orbel Lumeno 4200";
    model.m_nWaitingPrinterRestartTime = seconds;
  }
  LONG Run(LONG code, ReplyScript* script, std::vector<pal::ui::Step> steps) {
    return RunPage(code, std::move(steps), script);
  }
  static pal::ui::Step End() { return EndPage(); }
  static Check* CheckPage(HWND window) { return dynamic_cast<Check*>(CWnd::FromHandlePermanent(window)); }
};

// Found: the bar filled and the cable page about a second and a half
// later; not found: page 31. One detection request either way.
TEST_F(RestartCheckTest, DetectionAnswerLeadsToTheCablePageOrToIncorrectIp) {
  struct Case {
    const char* name;
    INT found;
    LONG next;
    bool filled;
  } const cases[] = {{"found", 1, 36, true}, {"not found", 0, 31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    ReplyScript script;
    script.Answer(u"Action", u"Detect Device on the network", {c.found});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(29, &script, {}), c.next);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(script.Count(u"Action", u"Detect Device on the network"), 1);
    EXPECT_EQ(script.Count(u"Action"), 1);
    if (c.filled) {
      EXPECT_GE(took.count(), 1500);
    }
  }
}

// A set-up INI time-out of 10 seconds gives the bar 200 steps; the timer
// stops it at 199 until the result, and steps nothing while the quit
// confirmation is open; the status text is set when the page shows.
TEST_F(RestartCheckTest, BarStopsOneStepShortAndPausesWithTheConfirmation) {
  gINIFile->m_nSearchTimeOut = 10;
  UseRestartTime(3600);  // the worker waits: no result comes
  int upper = 0, afterTicks = 0, whilePaused = 0, resumed = 0;
  std::u16string status;
  ReplyScript script;
  Run(29, &script, {pal::ui::Call([&](HWND window) {
                      Check* page = CheckPage(window);
                      ASSERT_NE(page, nullptr);
                      HWND bar = GetDlgItem(window, Check::kProgressId);
                      upper = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
                      for (int i = 0; i < 250; ++i) SendMessageW(window, WM_TIMER, Check::kBarTimer, 0);
                      afterTicks = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
                      SendMessageW(bar, PBM_SETPOS, 10, 0);
                      page->OnBeforeExitConfirm();
                      SendMessageW(window, WM_TIMER, Check::kBarTimer, 0);
                      whilePaused = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
                      page->OnExitConfirmResult(1);
                      SendMessageW(window, WM_TIMER, Check::kBarTimer, 0);
                      resumed = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
                      status = ItemTextOf(window, Check::kStatusId);
                    }),
                    End()});
  EXPECT_EQ(upper, 200);
  EXPECT_EQ(afterTicks, 199);
  EXPECT_EQ(whilePaused, 10);
  EXPECT_EQ(resumed, 11);
  EXPECT_EQ(status, u"Restarting printer?");
  EXPECT_EQ(script.Count(u"Action"), 0);
}

// Hidden, the page lets its worker go; shown again, a new one starts. Enter
// does not leave the page.
TEST_F(RestartCheckTest, ShowingAgainStartsANewWorkerAndEnterStays) {
  UseRestartTime(3600);
  bool first = false, hidden = true, again = false, upAfterEnter = false;
  ReplyScript script;
  Run(29, &script, {pal::ui::Call([&](HWND window) {
                      Check* page = CheckPage(window);
                      ASSERT_NE(page, nullptr);
                      first = page->HasWorker();
                      ShowWindow(window, SW_HIDE);
                      hidden = page->HasWorker();
                      ShowWindow(window, SW_SHOW);
                      again = page->HasWorker();
                    }),
                    pal::ui::Key(VK_RETURN), pal::ui::Call([&](HWND window) { upAfterEnter = IsWindowVisible(window); }),
                    End()});
  EXPECT_TRUE(first);
  EXPECT_FALSE(hidden);
  EXPECT_TRUE(again);
  EXPECT_TRUE(upAfterEnter);
}

// The restart time of the set-up data in milliseconds; none without one.
TEST_F(RestartCheckTest, RestartWaitFollowsTheSetUpData) {
  struct Case {
    LONG seconds;
    DWORD milliseconds;
  } const cases[] = {{30, 30000}, {0, 0}, {-1000, 0}};
  for (const Case& c : cases) EXPECT_EQ(Check::RestartWaitMilliseconds(c.seconds), c.milliseconds) << c.seconds;
}

// Page 31: Back goes to the default IP settings page with the back flag;
// the focus is on Back, the spare button out of sight and disabled; the
// system menu's minimise leaves the page's flag alone.
TEST_F(RestartCheckTest, IncorrectIpPageLeadsBackToTheDefaultSettings) {
  int focused = 0;
  BOOL spareVisible = TRUE, spareEnabled = TRUE, flag = TRUE;
  std::u16string title, guide;
  app_.m_bBack = 0;
  const LONG next = Run(31, nullptr,
                        {pal::ui::Call([&](HWND window) {
                           focused = GetDlgCtrlID(GetFocus());
                           HWND spare = GetDlgItem(window, Incorrect::kUnusedId);
                           spareVisible = IsWindowVisible(spare);
                           spareEnabled = IsWindowEnabled(spare);
                           title = ItemTextOf(window, Incorrect::kTitleId);
                           guide = ItemTextOf(window, Incorrect::kGuideId);
                           SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                           flag = dynamic_cast<CWizardPage*>(CWnd::FromHandlePermanent(window))->IsPageMinimized();
                           ShowWindow(window, SW_RESTORE);
                         }),
                         pal::ui::Click(Incorrect::kBackId)});
  EXPECT_EQ(next, 28);
  EXPECT_EQ(app_.m_bBack, 1);
  EXPECT_EQ(focused, Incorrect::kBackId);
  EXPECT_FALSE(spareVisible);
  EXPECT_FALSE(spareEnabled);
  EXPECT_FALSE(flag);
  EXPECT_EQ(title, u"Incorrect IP Address");
  EXPECT_EQ(guide, u"IP Address settings are incorrect. Click the [Back] button to try again.");
}

TEST_F(RestartCheckTest, PagesMatchTheirGoldenPictures) {
  UseRestartTime(3600);
  struct Case {
    LONG code;
    const char* golden;
  } const cases[] = {{29, "check_printer_setting.png"}, {31, "incorrect_ip.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    ReplyScript script;
    Run(c.code, &script,
        {pal::ui::Call([&](HWND window) { EXPECT_TRUE(MatchesPageGolden(window, c.golden)); }), End()});
  }
}

}  // namespace
}  // namespace pellacore::test
