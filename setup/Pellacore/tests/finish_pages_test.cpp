// The finish and interstitial pages, and the minimise handling and the
// standard handlers the wizard pages share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pages/StandInPage.h"
#include "pages/install/FinishPages.h"
#include "pages/install/WizardPage.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/security.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "skin/SkinHelpers.h"
#include "skin/UXEditBox.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// Drives the finish, restart, interrupted, failed and cable pages by queueing input steps ahead of
// a modal run, then checks the next page code, the number of windows shown and effects such as
// recorded shutdowns. Run builds a page from its code, queues the steps and returns what the page
// chose, so a test sets app_ and gINIFile before calling it. The window layer and the shutdown
// record outlast a page, so loops over several cases clear them at the start of each case. The
// minimise and drag tests run a small page class of their own instead of a page from the table.
class FinishPageTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    pal::ui::Reset();
    pal::security::ClearRecordedShutdowns();
    // app_ is a member and so is new for each test, which is why the placement is set here and not
    // once for the whole suite.
    app_.m_rcPagePlacement = RECT{0, 0, 1024, 650};
  }
  void TearDown() override {
    pal::ui::Reset();
    pal::security::ClearRecordedShutdowns();
    // Unlike app_, the INI object is a global. Dropping it here keeps a model that one test
    // entered from showing up in the next.
    gINIFile.reset();
    ComMediaTest::TearDown();
  }

  // Each picture goes to the same file name, so a failed save has to return at once; otherwise the
  // picture of an earlier case could be compared in its place.
  static ::testing::AssertionResult MatchesGolden(HWND window, const char* golden) {
    const std::u16string out = u"C:\\page.png";
    if (!pal::ui::SavePicture(window, out)) return ::testing::AssertionFailure() << "no picture";
    return pal::test::MatchesGolden(*pal::ToLinuxPath(out), fs::path(PELLACORE_TESTS_DIR) / "golden" / golden);
  }
  // Runs the page of `code` with the steps; its next code.
  LONG Run(LONG code, std::vector<pal::ui::Step> steps) {
    // The result of FindPage is dereferenced unchecked, so the code must be one the page table
    // holds.
    auto page = BuildPage(*FindPage(code));
    // DoModal comes back only when the page has ended, so the steps must already be queued, and
    // one of them has to end the page.
    pal::ui::Queue(std::move(steps));
    page->DoModal();
    return page->m_nNextPage;
  }
  // A model of the set-up INI with this PDL set as the current model.
  void UseModelWithPdl(DWORD pdl) {
    // Replaces the whole object, so nothing an earlier case put into it remains. The index then
    // adds the one model entry.
    gINIFile = std::make_unique<CSetupIni>();
    gINIFile->m_mapModels[u"Lumeno 4200"].m_dwPdl = pdl;
  }

  CPellacoreApp app_;
};

TEST_F(FinishPageTest, PagesMatchTheirGoldenPictures) {
  struct Case {
    LONG code;
    const char* golden;
  } const cases[] = {{42, "finish_ready_to_print.png"},
                     {50, "finish_restart.png"},
                     {52, "finish_install_failed.png"},
                     {44, "finish_interrupted.png"},
                     {36, "pullout_usb_cable.png"}};
  // Page 42 takes its fax note from the model's driver set, so the set is fixed before the first
  // picture is taken.
  UseModelWithPdl(PDL_PCL | PDL_FAX);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    // The window exists only while the page runs, so the picture is taken inside a step. The
    // second step ends the dialog directly, without going through the page's own buttons.
    Run(c.code, {pal::ui::Call([&](HWND window) { EXPECT_TRUE(MatchesGolden(window, c.golden)); }),
                 pal::ui::Call([](HWND window) { EndDialog(window, IDOK); })});
  }
}

// Finish goes back to the main menu while a driver flow runs; web-pack mode
// ends the wizard on pages 42 and 50, not on 44; page 52 always ends it.
TEST_F(FinishPageTest, FinishLeadsToTheMainMenuOnlyInADriverFlow) {
  // The rows test both ends of the flow range: flows 5 and 8 lead to page 8, while 4 and 9 give 0.
  // Web-pack mode is seen best in flow 6, where page 42 gives 0 but page 44 still gives 8.
  struct Case {
    LONG code;
    LONG flow;
    BOOL webPack;
    LONG next;
  } const cases[] = {
      {42, 5, 0, 8}, {42, 8, 0, 8}, {42, 1, 0, 0}, {42, 0, 0, 0}, {42, 6, 1, 0}, {50, 7, 0, 8},
      {50, 9, 0, 0}, {50, 5, 1, 0}, {44, 6, 0, 8}, {44, 6, 1, 8}, {44, 4, 0, 0}, {52, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << " flow " << c.flow << " web pack " << c.webPack);
    pal::ui::Reset();
    app_.m_flow = c.flow;
    app_.m_bWebPack = c.webPack;
    // Page 50 with "later" chosen.
    std::vector<pal::ui::Step> steps;
    // Page 50 opens on "now", and Finish would then ask for a restart and leave the page up, so
    // "later" has to be chosen first.
    if (c.code == 50) steps.push_back(pal::ui::Click(CSdFinishRebootDlg::kRestartLaterId));
    steps.push_back(pal::ui::Click(CFinishPageBase::kFinishId));
    EXPECT_EQ(Run(c.code, steps), c.next);
    // One window shown means that the page ended without opening a message box.
    EXPECT_EQ(pal::ui::Shown().size(), 1u);
  }
}

// Esc, the close box and the close caption button end the finish pages at
// once with code 0; the cable page keeps the quit confirmation.
TEST_F(FinishPageTest, FinishPagesEndWithoutAskingTheCablePageAsks) {
  struct Case {
    const char* name;
    pal::ui::Step step;
  } const steps[] = {
      {"Esc", pal::ui::Key(VK_ESCAPE)},
      {"close", pal::ui::Close()},
      {"close button", pal::ui::ClickOn(UXStyle::CUXDialog::kCloseButtonId, pal::ui::Button::Left)},
  };
  // In flow 5 the Finish button of page 42 would lead to 8. A result of 0 therefore shows that
  // these ways out do not run through Finish.
  app_.m_flow = 5;
  for (LONG code : {42, 44, 50, 52}) {
    for (const Case& s : steps) {
      SCOPED_TRACE(::testing::Message() << code << " " << s.name);
      pal::ui::Reset();
      EXPECT_EQ(Run(code, {s.step}), 0);
      EXPECT_EQ(pal::ui::Shown().size(), 1u);
    }
  }
  pal::ui::Reset();
  EXPECT_EQ(Run(36, {pal::ui::Key(VK_ESCAPE), pal::ui::Click(IDCANCEL)}), 0);  // Exit in the box
  // The second window is the confirmation box, which took the IDCANCEL click.
  EXPECT_EQ(pal::ui::Shown().size(), 2u);
}

// The link needs both the test page switch and PDL_PCL among the chosen drivers; the note needs a
// visible link and PDL_FAX in the model. In the third row the model has both drivers but only fax
// was chosen, so neither appears.
TEST_F(FinishPageTest, TestPrintLinkAndFaxNoteFollowTheDriverChoice) {
  struct Case {
    BOOL showTestPage;
    DWORD chosen;    // element 0 of the chosen PDL sets
    DWORD modelPdl;  // the current model's
    bool link, note;
  } const cases[] = {
      {1, PDL_PCL | PDL_SCANNER, PDL_PCL, true, false}, {1, PDL_PCL, PDL_PCL | PDL_FAX, true, true},
      {1, PDL_FAX, PDL_PCL | PDL_FAX, false, false},    {1, PDL_FAX | PDL_SCANNER, PDL_PCL | PDL_FAX, false, false},
      {0, PDL_PCL, PDL_PCL | PDL_FAX, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.showTestPage << " " << c.chosen << " " << c.modelPdl);
    pal::ui::Reset();
    app_.m_bShowPrintTestPage = c.showTestPage;
    app_.m_vecInstallPdl = {c.chosen};
    UseModelWithPdl(c.modelPdl);
    bool link = false, note = false, linkEnabled = false;
    Run(42, {pal::ui::Call([&](HWND window) {
               // The controls go with the window, so their state is copied out while the page is
               // still up and compared after Run.
               link = IsWindowVisible(GetDlgItem(window, CFinishPnPDlg::kLinkId));
               linkEnabled = IsWindowEnabled(GetDlgItem(window, CFinishPnPDlg::kLinkId));
               note = IsWindowVisible(GetDlgItem(window, CFinishPnPDlg::kFaxNoteId)) &&
                      IsWindowEnabled(GetDlgItem(window, CFinishPnPDlg::kFaxNoteId));
             }),
             pal::ui::Click(CFinishPageBase::kFinishId)});
    EXPECT_EQ(link, c.link);
    // A link that is not shown must be disabled too; hiding it alone would fail here.
    EXPECT_EQ(linkEnabled, c.link);
    EXPECT_EQ(note, c.note);
  }
}

// A click on the link, Enter on it and the link's Space notification each
// send one "Print Testpage" action; the page stays.
TEST_F(FinishPageTest, TestPrintSendsOneActionPerStart) {
  fs::copy_file(fs::path(FAKEGATE_DIR) / "fakegate_none.dll", SetupFolder() / "enginegate.dll",
                fs::copy_options::overwrite_existing);
  ASSERT_TRUE(LoadGeneralSettings());
  // The actions are counted in the log file. With logging off the count would stay at 0 and the
  // cases below would fail for a reason unrelated to the link.
  ASSERT_TRUE(gINIFile->m_bLogEnabled);
  CEngineGate gate;
  app_.m_pEngineGate = &gate;
  const fs::path log = SetupFolder() / "log" / "setuphost.log";
  // Reads the whole log again on each call, so it sees what was added since the last one. A log
  // that does not exist yet reads as empty text and counts as 0.
  auto actions = [&] {
    std::ifstream in(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t count = 0;
    for (size_t at = text.find("<title>Print Testpage</title>"); at != std::string::npos;
         at = text.find("<title>Print Testpage</title>", at + 1))
      ++count;
    return count;
  };
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
  } const cases[] = {
      {"click", {pal::ui::ClickOn(CFinishPnPDlg::kLinkId, pal::ui::Button::Left)}},
      {"Enter",
       {pal::ui::Call([](HWND window) { SetFocus(GetDlgItem(window, CFinishPnPDlg::kLinkId)); }),
        pal::ui::Key(VK_RETURN)}},
      {"Space", {pal::ui::Call([](HWND window) {
         SendMessageW(window, UXStyle::CUXStaticText::kLinkKeyMessage, CFinishPnPDlg::kLinkId, 0);
       })}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    const size_t before = actions();
    // The case table is const, so the steps are copied before the ending shared by the three cases
    // is added.
    std::vector<pal::ui::Step> steps = c.steps;
    bool stayed = false;
    steps.push_back(pal::ui::Call([&](HWND window) { stayed = IsWindow(window); }));
    steps.push_back(pal::ui::Click(CFinishPageBase::kFinishId));
    Run(42, steps);
    // The log keeps growing from case to case, so only the difference counts: one more entry than
    // before, neither none nor two.
    EXPECT_EQ(actions(), before + 1);
    EXPECT_TRUE(stayed);
  }
  // The gate is local to this test while app_ lives on into tear-down, so the pointer is cleared
  // before the gate goes.
  app_.m_pEngineGate = nullptr;
}

// "Restart now" restarts without force when the shutdown privilege is
// granted; refused, nothing happens and the page stays.
TEST_F(FinishPageTest, RestartNowRestartsWithoutForceWhenPrivileged) {
  // A null privilege removes the setting, and the restart is then expected to go through;
  // "refused" is expected to leave no recorded call.
  struct Case {
    const char* privilege;
    bool restarted;
  } const cases[] = {{nullptr, true}, {"refused", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.privilege ? c.privilege : "held");
    pal::ui::Reset();
    pal::security::ClearRecordedShutdowns();
    if (c.privilege)
      pal::SetSetting("shutdown_privilege", c.privilege);
    else
      pal::SetSetting("shutdown_privilege", std::nullopt);
    bool stayed = false;
    // Finish does not end the page in either case, so the second step still finds the window and
    // the third has to close it.
    const LONG next = Run(
        50, {pal::ui::Click(CFinishPageBase::kFinishId), pal::ui::Call([&](HWND window) { stayed = IsWindow(window); }),
             pal::ui::Call([](HWND window) { EndDialog(window, IDOK); })});
    EXPECT_TRUE(stayed);
    EXPECT_EQ(next, 0);
    const auto calls = pal::security::RecordedShutdowns();
    // This has to be an ASSERT, because calls[0] is read below and an empty list must stop the
    // test first.
    ASSERT_EQ(calls.size(), c.restarted ? 1u : 0u);
    if (c.restarted) {
      // Comparing the whole value, and not just one bit, also rules out an added force flag.
      EXPECT_EQ(calls[0].flags, EWX_REBOOT);
      EXPECT_EQ(calls[0].reason,
                SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OPERATINGSYSTEM | SHTDN_REASON_MINOR_UPGRADE);
    }
  }
  pal::SetSetting("shutdown_privilege", std::nullopt);
}

// The restart page starts on "now"; Tab from Finish goes to the checked
// radio button, Shift+Tab elsewhere to Finish; Enter off Finish does nothing.
TEST_F(FinishPageTest, RestartPageKeyboardKeepsToTheCheckedChoice) {
  int atStart = 0, afterShiftTab = 0, afterTab = 0;
  const LONG next =
      Run(50, {pal::ui::Call([&](HWND) { atStart = GetDlgCtrlID(GetFocus()); }),
               pal::ui::Key(VK_RETURN),  // swallowed: the page stays on "now"
               pal::ui::Click(CSdFinishRebootDlg::kRestartLaterId),
               pal::ui::Call([](HWND window) { SetFocus(GetDlgItem(window, CSdFinishRebootDlg::kRestartLaterId)); }),
               pal::ui::KeyDown(VK_SHIFT), pal::ui::Key(VK_TAB), pal::ui::KeyUp(VK_SHIFT),
               pal::ui::Call([&](HWND) { afterShiftTab = GetDlgCtrlID(GetFocus()); }), pal::ui::Key(VK_TAB),
               pal::ui::Call([&](HWND) { afterTab = GetDlgCtrlID(GetFocus()); }),
               pal::ui::Click(CFinishPageBase::kFinishId)});
  EXPECT_EQ(atStart, CSdFinishRebootDlg::kRestartNowId);
  EXPECT_EQ(afterShiftTab, CFinishPageBase::kFinishId);
  // "Later" was checked by the click above, so Tab must land there and not on "now", where the
  // page started.
  EXPECT_EQ(afterTab, CSdFinishRebootDlg::kRestartLaterId);
  EXPECT_EQ(next, 0);
  EXPECT_TRUE(pal::security::RecordedShutdowns().empty());
}

TEST_F(FinishPageTest, CablePageSearchesAgainForTheKnownDevice) {
  // Both flags start at the opposite of what the page must leave behind, so the checks at the end
  // cannot pass on untouched values.
  app_.m_bBack = 1;
  app_.m_bRefindDevice = 0;
  int focus = 0;
  EXPECT_EQ(Run(36, {pal::ui::Call([&](HWND) { focus = GetDlgCtrlID(GetFocus()); }),
                     pal::ui::Click(CPulloutUSBCableDlg::kNextId)}),
            5);
  EXPECT_EQ(focus, CPulloutUSBCableDlg::kNextId);
  EXPECT_FALSE(app_.m_bBack);
  EXPECT_TRUE(app_.m_bRefindDevice);
}

// A wizard page on a stand-in's template with an edit box beside its buttons.
class MinimisePage : public CWizardPage {
 public:
  static constexpr int kEditId = 1500;
  explicit MinimisePage(RememberedControl remembered) : CWizardPage(CStandInPage::kOwnTemplateId, remembered) {}
  BOOL OnInitDialog() override {
    // The base sets up the page first. The edit box is then created at run time, since it is no
    // part of the borrowed template.
    CWizardPage::OnInitDialog();
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(60, 300, 300, 330), this, kEditId);
    return TRUE;
  }
  UXStyle::CUXEditBox m_edit;
};

// The minimise caption button parks the page in the bottom-right corner;
// coming back gives the focus to the control of the last click, from the
// member the page uses; a page whose member nothing sets keeps the flag.
TEST_F(FinishPageTest, MinimiseAndRestoreGiveTheFocusBack) {
  struct Case {
    const char* name;
    RememberedControl remembered;
    int clicked;
    int focusAfter;  // 0: not moved
    BOOL flagAfter;
  } const cases[] = {
      {"base, edit box", RememberedControl::Base, MinimisePage::kEditId, MinimisePage::kEditId, FALSE},
      {"own, button", RememberedControl::OwnOnClick, IDCANCEL, IDCANCEL, FALSE},
      {"own set by nothing", RememberedControl::OwnSetByNothing, IDCANCEL, 0, TRUE},
  };
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    MinimisePage page(c.remembered);
    RECT parked{};
    BOOL flagWhileAway = FALSE, flagAfter = FALSE;
    int focusAfter = -1;
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      // The press is aimed at the body, yet the control expected back is the one focused here:
      // what the page remembers is the focus at the time of the press, not the window under the
      // mouse.
      SetFocus(GetDlgItem(window, c.clicked));
      MSG msg{};
      msg.hwnd = GetDlgItem(window, CStandInPage::kBodyId);
      msg.message = WM_LBUTTONDOWN;
      msg.lParam = MAKELPARAM(2, 2);
      page.PreTranslateMessage(&msg);
      // Moves the focus away again, so that finding it on the clicked control later proves that
      // the page put it there.
      SetFocus(GetDlgItem(window, IDOK));
    }));
    pal::ui::Queue(pal::ui::ClickOn(UXStyle::CUXDialog::kMinimizeButtonId, pal::ui::Button::Left));
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      flagWhileAway = page.IsPageMinimized();
      GetWindowRect(window, &parked);
      SetFocus(GetDlgItem(window, IDOK));
      // Back from the task bar.
      ShowWindow(window, SW_RESTORE);
      // Activating a window that is already active changes nothing, so the activation is taken
      // away first and the next call is a real change.
      SetActiveWindow(nullptr);
      SetActiveWindow(window);
      focusAfter = GetDlgCtrlID(GetFocus());
      flagAfter = page.IsPageMinimized();
    }));
    pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDOK); }));
    page.DoModal();
    EXPECT_TRUE(flagWhileAway);
    // The parked window has its origin at the screen's width and height, so it begins just past
    // the last visible pixel and none of it can be seen.
    EXPECT_EQ(parked.left, width);
    EXPECT_EQ(parked.top, height);
    EXPECT_EQ(parked.right - parked.left, 10);
    // With 0 in the table the page moves no focus, so it stays on OK, where the step had put it.
    EXPECT_EQ(focusAfter, c.focusAfter ? c.focusAfter : IDOK);
    EXPECT_EQ(flagAfter, c.flagAfter);
  }
}

// Takes the system command route, on which the window really becomes iconic, whereas the caption
// button moves it to a parking place.
TEST_F(FinishPageTest, SystemMenuMinimiseSetsTheFlagAndMinimises) {
  MinimisePage page(RememberedControl::Base);
  BOOL flag = FALSE, iconic = FALSE;
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    flag = page.IsPageMinimized();
    iconic = IsIconic(window);
    ShowWindow(window, SW_RESTORE);
  }));
  pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDOK); }));
  page.DoModal();
  EXPECT_TRUE(flag);
  EXPECT_TRUE(iconic);
}

// A press on a free spot of the body starts the caption drag.
TEST_F(FinishPageTest, BodyPressStartsTheCaptionDrag) {
  MinimisePage page(RememberedControl::Base);
  MSG drag{};
  BOOL posted = FALSE;
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 560));
    // The drag message is posted, not sent. It is taken out of the queue in the same step, before
    // the modal loop could dispatch it and begin a real drag.
    posted = PeekMessageW(&drag, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
    EndDialog(window, IDOK);
  }));
  page.DoModal();
  ASSERT_TRUE(posted);
  EXPECT_EQ(drag.wParam, static_cast<WPARAM>(HTCAPTION));
}

TEST_F(FinishPageTest, AdministratorTestFollowsTheTokenMembership) {
  struct Case {
    const char* setting;
    BOOL admin;
  } const cases[] = {{"yes", TRUE}, {"no", FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    pal::SetSetting("administrator", c.setting);
    // The second case expects FALSE right after TRUE, so the answer has to be worked out anew on
    // each call and cannot be kept from the first.
    EXPECT_EQ(IsUserAdministrator(), c.admin);
  }
  pal::SetSetting("administrator", std::nullopt);
}

}  // namespace
}  // namespace pellacore::test
