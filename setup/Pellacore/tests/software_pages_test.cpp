// The software page: a button per utility of the current model placed by
// the page's language, each starting its utility's installer (a program
// elevated, a package through msiexec, a folder opened) while the page
// stays; the software confirmation page: its install flow by the wizard's
// flow and the printer found, its Back, the folder dialog behind its link;
// the pictures of both.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "ini/SetupIni.h"
#include "pages/PageTable.h"
#include "pages/install/DestinationFolderDlg.h"
#include "pages/install/SoftwarePages.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using Software = CSoftwareInstallDlg;
using Confirm = CSoftwareDlg;

// The key under which the sample ini's model is looked up. SetUp asserts that it is present, since
// Entries() reaches it through at(), which throws on a missing key.
constexpr char16_t kModel[] = u"Orbel Lumeno 4200";

// The media with the three-utility package of samples/setup/ini/software.ini.
class SoftwarePagesTest : public ScriptedPageTest {
 public:
  // The sample ini is chosen before LoadGeneralSettings runs, and a new CSetupIni replaces
  // whatever an earlier test left in the global. The asserts stop a test here rather than let it
  // run on a half-filled model map.
  void SetUp() override {
    ScriptedPageTest::SetUp();
    UseSampleIni("software.ini");
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
    ASSERT_EQ(gINIFile->m_mapModels.count(kModel), 1u);
  }
  // The reference points into the current gINIFile, so it must be fetched anew after that object
  // is replaced. It throws std::out_of_range once the models have been cleared.
  static std::vector<SoftwareEntry>& Entries() { return gINIFile->m_mapModels.at(kModel).m_vecSoftware; }
  // A control's place in the page's client area.
  static RECT PlaceOf(HWND page, int id) {
    RECT r{};
    HWND control = GetDlgItem(page, id);
    GetWindowRect(control, &r);
    // ScreenToClient converts a single point, so the rectangle is turned corner by corner: left
    // and top lie next to each other in RECT as x and y do in POINT, and so do right and bottom.
    ScreenToClient(page, reinterpret_cast<POINT*>(&r.left));
    ScreenToClient(page, reinterpret_cast<POINT*>(&r.right));
    return r;
  }
};

// ------------------------------------------------------ the software page --

TEST_F(SoftwarePagesTest, SoftwareButtonsFollowTheModelsEntriesAndTheLanguage) {
  // One button expected to be visible; y is its top edge in client coordinates.
  struct Shown {
    int id;
    const char16_t* text;
    int y;
  };
  struct Case {
    const char* name;
    LANGID lang;
    // Runs after the settings are loaded again and before the page opens, so the page is built
    // from the changed entries.
    std::function<void()> change;  // of the sample's three entries
    int width;
    std::vector<Shown> shown;  // every other button hidden
  } const cases[] = {
      {"three entries",
       1033,
       [] {},
       280,
       {{1016, u"Orbel Printer Suite", 240}, {1017, u"Orbel Address Book", 295}, {811, u"Orbel Supply Monitor", 350}}},
      {"Japanese widens them",
       1041,
       [] {},
       300,
       {{1016, u"Orbel プリンタースイート", 240}, {1017, u"Orbel アドレス帳", 295}, {811, u"Orbel サプライモニター", 350}}},
      {"an entry with a path for another language only: the later buttons move up",
       1033,
       [] { Entries()[0].m_vecPaths = {{1041, u"Utility\\Suite_jp\\SuiteSetup.exe"}}; },
       280,
       {{1017, u"Orbel Address Book", 240}, {811, u"Orbel Supply Monitor", 295}}},
      {"that entry in its own language",
       1041,
       [] { Entries()[0].m_vecPaths = {{1041, u"Utility\\Suite_jp\\SuiteSetup.exe"}}; },
       300,
       {{1016, u"Orbel プリンタースイート", 240}, {1017, u"Orbel アドレス帳", 295}, {811, u"Orbel サプライモニター", 350}}},
      {"six entries: five buttons, an unknown key with the fallback text",
       1033,
       [] {
         // Together with the sample's three these make six entries. Five get a button, the last of
         // them at 240 + 4 * 55 = 460 with an empty text for StampTool; DocMon, the sixth, gets
         // none. Their paths carry language 0 and yet count on a page in language 1033.
         Entries().push_back({u"ScanUtility", {{0, u"Utility\\Scan\\scansetup.exe"}}});
         Entries().push_back({u"StampTool", {{0, u"Utility\\Stamp\\setup.exe"}}});
         Entries().push_back({u"DocMon", {{0, u"Utility\\DocMon\\setup.exe"}}});
       },
       280,
       {{1016, u"Orbel Printer Suite", 240},
        {1017, u"Orbel Address Book", 295},
        {811, u"Orbel Supply Monitor", 350},
        {808, u"Orbel Scan Utility", 405},
        {810, u"", 460}}},
      {"no model", 1033, [] { gINIFile->m_mapModels.clear(); }, 280, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Each case edits the shared settings, so they are loaded afresh. Otherwise the suite's path
    // for 1041 only would still be there in the six-entry case, which runs in 1033, and button
    // 1016 would be missing from it.
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
    c.change();
    app_.m_wUILangID = c.lang;
    struct Seen {
      BOOL visible, enabled;
      RECT place;
      std::u16string text;
    };
    std::vector<Seen> seen;
    RunPage(9, {pal::ui::Call([&](HWND page) {
                  // The controls exist only while the page is open, so their state is copied here
                  // and compared after RunPage returns. The order is that of kButtonIds, which the
                  // checks below rely on when they index both lists alike.
                  for (int id : Software::kButtonIds)
                    seen.push_back({IsWindowVisible(GetDlgItem(page, id)), IsWindowEnabled(GetDlgItem(page, id)),
                                    PlaceOf(page, id), ItemTextOf(page, id)});
                }),
                EndPage()});
    // If the step never ran, the list would be empty and the loop below would pass without
    // checking a single button.
    ASSERT_EQ(seen.size(), std::size(Software::kButtonIds));
    for (size_t i = 0; i < seen.size(); ++i) {
      const int id = Software::kButtonIds[i];
      SCOPED_TRACE(id);
      // Stays null for a button the case doesn't list, which then must be hidden; its text and
      // place are not looked at.
      const Shown* shown = nullptr;
      for (const Shown& s : c.shown)
        if (s.id == id) shown = &s;
      EXPECT_EQ(seen[i].visible, shown ? TRUE : FALSE);
      if (!shown) continue;
      EXPECT_TRUE(seen[i].enabled);
      EXPECT_EQ(seen[i].text, shown->text);
      EXPECT_EQ(seen[i].place.left, 119);
      // A visible button stands 55 below the one before it and is 40 high, which leaves a gap of
      // 15. A skipped entry leaves no hole: without the suite the address book moves from 295 up
      // to 240.
      EXPECT_EQ(seen[i].place.top, shown->y);
      EXPECT_EQ(seen[i].place.right - seen[i].place.left, c.width);
      EXPECT_EQ(seen[i].place.bottom - seen[i].place.top, 40);
    }
  }
}

// The program stand-ins record their folder and arguments: the suite's
// set-up programs, msiexec in the system folder and the folder window.
class SoftwareStartTest : public SoftwarePagesTest {
 public:
  void SetUp() override {
    SoftwarePagesTest::SetUp();
    // The two suite programs share a file name, so the folder each one records is what tells which
    // of them was started.
    for (const char16_t* program : {u"C:\\Media\\Setup\\Utility\\Suite\\SuiteSetup.exe",
                                    u"C:\\Media\\Setup\\Utility\\Suite_jp\\SuiteSetup.exe",
                                    u"C:\\Windows\\System32\\msiexec.exe", u"C:\\Windows\\explorer.exe"})
      StandIn(program);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Directory\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string command = u"\"C:\\Windows\\explorer.exe\" \"%1\"";
    // The size is given in bytes and includes the terminating null: each char16_t takes two bytes,
    // hence (size + 1) * 2.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * 2));
    RegCloseKey(key);
  }
  static void StandIn(const std::u16string& windowsPath) {
    const fs::path file = *pal::ToLinuxPath(windowsPath);
    fs::create_directories(file.parent_path());
    fs::copy_file(SETUP_STANDIN, file, fs::copy_options::overwrite_existing);
    std::ofstream(file.parent_path() / "setup.ini") << "[Result]\nRecord=C:\\started.txt\nExitCode=0\n";
  }
  // The lines the stand-ins recorded, waiting a little for a late one.
  static std::string Started(bool expectOne) {
    // When a start is expected the wait lasts up to 200 * 25 ms = 5 s and ends as soon as the
    // record appears. When none is expected it is 10 * 25 ms = 250 ms, long enough to notice a
    // quick start that should not have happened without slowing the test much.
    const fs::path record = *pal::ToLinuxPath(u"C:\\started.txt");
    for (int i = 0; i < (expectOne ? 200 : 10) && !fs::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Removed after reading, so that the next case doesn't find this one's lines. With no record
    // the stream fails to open, the text stays empty and the removal does nothing.
    fs::remove(record);
    return text;
  }
};

TEST_F(SoftwareStartTest, SoftwareButtonsStartTheirInstallersAndThePageStays) {
  struct Case {
    const char* name;
    LANGID lang;
    int button;
    const char* elevation;  // the user's answer to the consent prompt
    // The expected record: the folder, then the arguments, parted by bars. A program run directly
    // leaves its folder alone, while the package shows msiexec's folder followed by /i and the
    // package's path. Empty means that nothing may start.
    std::string started;
  } const cases[] = {
      {"a program, as an administrator", 1033, 1016, "agree", "C:\\Media\\Setup\\Utility\\Suite\n"},
      {"the program of the page's language", 1041, 1016, "agree", "C:\\Media\\Setup\\Utility\\Suite_jp\n"},
      {"a refused consent starts nothing: the program asks to be elevated", 1033, 1016, "refuse", ""},
      {"an installer package through msiexec", 1033, 1017, "agree",
       "C:\\Windows\\System32|/i|C:\\Media\\Setup\\Utility\\AddrBook\\AddrBook.msi\n"},
      {"a language's package that is not on the disk", 1041, 1017, "agree", ""},
      {"a folder is opened", 1033, 811, "agree", "C:\\Windows|C:\\Media\\Setup\\Utility\\SupplyMonitor\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    pal::SetSetting("elevation", c.elevation);
    app_.m_wUILangID = c.lang;
    // Set only by the step that follows the click, so it also stays false if the page closed
    // before that step could run.
    bool stayed = false;
    const LONG next = RunPage(9, {pal::ui::Click(c.button), pal::ui::Call([&](HWND page) {
                                    stayed = IsWindowVisible(page) == TRUE;
                                  }),
                                  EndPage()});
    EXPECT_TRUE(stayed);
    EXPECT_EQ(next, 0);
    // Read after the page has ended. The expected text also picks the wait: the long one for a
    // start, the short one for none.
    EXPECT_EQ(Started(!c.started.empty()), c.started);
  }
  // Takes the consent answer back, so that the last case's choice is not left set.
  pal::SetSetting("elevation", std::nullopt);
}

// A button's command with no model in the set-up data starts nothing.
TEST_F(SoftwareStartTest, ButtonsDoNothingWithoutAModel) {
  // The models are cleared only once the page is open, so the button was already laid out from a
  // valid model. The command is sent, not posted, so its handler has finished before the step
  // returns and EndPage follows.
  RunPage(9, {pal::ui::Call([](HWND page) {
                gINIFile->m_mapModels.clear();
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(1016, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(page, 1016)));
              }),
              EndPage()});
  EXPECT_EQ(Started(false), "");
}

// The page ends only by Back (to the main menu) or the quit confirmation;
// entering it turns the finish page's test print on again.
TEST_F(SoftwarePagesTest, SoftwarePageWaysOut) {
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    // The page number RunPage returns: 8 when Back is taken, 0 when the quit box ends the wizard.
    LONG next;
    size_t windows;  // shown, the page included
  } const cases[] = {
      {"Back", {pal::ui::Click(Software::kBackId)}, 8, 1},
      {"Esc, then Exit", {pal::ui::Key(VK_ESCAPE), pal::ui::Click(IDCANCEL)}, 0, 2},
      {"the close box, then Return and Back",
       {pal::ui::Close(), pal::ui::Click(IDOK), pal::ui::Click(Software::kBackId)},
       8,
       2},
      {"Enter does not leave", {pal::ui::Key(VK_RETURN), pal::ui::Click(Software::kBackId)}, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Cleared first, so that the 1 checked below can only have been set during this run of the
    // page.
    app_.m_bShowPrintTestPage = 0;
    EXPECT_EQ(RunPage(9, c.steps), c.next);
    EXPECT_EQ(app_.m_bShowPrintTestPage, 1);
    EXPECT_EQ(pal::ui::Shown().size(), c.windows);
    // No step may be left over. Had Enter closed the page, the click on Back after it would still
    // be waiting here.
    EXPECT_EQ(pal::ui::PendingSteps(), 0u);
  }
}

// The Japanese page has a picture of its own because its texts differ and its buttons are 300 wide
// instead of 280.
TEST_F(SoftwarePagesTest, SoftwarePageMatchesItsGoldenPictures) {
  struct Case {
    LANGID lang;
    const char* golden;
  } const cases[] = {{1033, "software_install.png"}, {1041, "software_install_ja.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_wUILangID = c.lang;
    RunPage(9, {pal::ui::Call([&](HWND page) { EXPECT_TRUE(MatchesPageGolden(page, c.golden)); }), EndPage()});
  }
}

// -------------------------------------------- the software confirmation --

TEST_F(SoftwarePagesTest, InstallChoosesTheFlowByTheWizardFlowAndTheFoundPrinter) {
  // A value that no flow in the table chooses, so finding it afterwards means that Install left
  // the install flow as it was.
  constexpr LONG kBefore = INSTALL_ETHERNET_TOO;
  struct Case {
    LONG flow;
    // Not just zero or non-zero: with flow 4, a value of 1 chooses INSTALL_USB, while 2 leaves the
    // install flow unchanged just as 0 does.
    BOOL found;
    LONG install;
  } const cases[] = {
      {2, 1, INSTALL_WIRELESS}, {2, 0, INSTALL_ETHERNET}, {3, 1, INSTALL_WIRELESS}, {3, 0, INSTALL_ETHERNET},
      {4, 1, INSTALL_USB},      {4, 0, kBefore},          {4, 2, kBefore},          {5, 1, kBefore},
      {6, 0, kBefore},          {7, 1, INSTALL_USB},      {7, 0, UPDATE_USB},       {8, 0, INSTALL_ETHERNET},
      {9, 1, INSTALL_CONNECT_SW}, {0, 1, kBefore},        {12, 1, kBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flow " << c.flow << ", found " << c.found);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    app_.m_bDeviceFound = c.found;
    app_.m_flowInstall = kBefore;
    // Install leads to page 43 in each case, also where the flow has no install flow to choose.
    EXPECT_EQ(RunPage(21, {pal::ui::Click(Confirm::kInstallId)}), 43);
    EXPECT_EQ(app_.m_flowInstall, c.install);
  }
}

TEST_F(SoftwarePagesTest, ConfirmationBackLeadsByTheFlowWhenAllowed) {
  struct Case {
    LONG flow;
    BOOL allowed;
    // The page Back leads to. The -1 of the case without Back is not chosen by the page but set by
    // the test's own step below.
    LONG next;
    BOOL backShown;
  } const cases[] = {
      {7, 1, 17, TRUE}, {8, 1, 40, TRUE}, {9, 1, 16, TRUE}, {1, 1, 0, TRUE}, {0, 1, 0, TRUE}, {8, 0, -1, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flow " << c.flow << ", allowed " << c.allowed);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    app_.m_bSoftwareBackAllowed = c.allowed;
    // Both start as the opposite of what is expected, so a step that never ran fails the checks
    // instead of passing them by chance.
    BOOL shown = !c.backShown, enabled = !c.backShown;
    std::vector<pal::ui::Step> steps{pal::ui::Call([&](HWND page) {
      shown = IsWindowVisible(GetDlgItem(page, Confirm::kBackId));
      enabled = IsWindowEnabled(GetDlgItem(page, Confirm::kBackId));
    })};
    // A hidden Back can't be clicked, so the page is ended from code in that case.
    if (c.backShown)
      steps.push_back(pal::ui::Click(Confirm::kBackId));
    else
      steps.push_back(pal::ui::Call([](HWND page) {
        // The page's own code, which a hidden Back would leave alone.
        auto* wnd = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(page));
        // Set before EndDialog, so RunPage returning -1 shows that closing the page did not put a
        // Back target in its place.
        wnd->m_nNextPage = -1;
        EndDialog(page, IDCANCEL);
      }));
    EXPECT_EQ(RunPage(21, steps), c.next);
    EXPECT_EQ(shown, c.backShown);
    EXPECT_EQ(enabled, c.backShown);
  }
}

TEST_F(SoftwarePagesTest, ConfirmationTextsAndHiddenList) {
  // Hidden controls are checked for their text as well: the list still carries "Software" although
  // it is not shown.
  struct Case {
    int id;
    const char16_t* text;
    BOOL visible;
  } const cases[] = {
      {Confirm::kTitleId, u"Install Printer Driver and Software", TRUE},
      {Confirm::kChangeFolderId, u"Change Destination Folder", TRUE},
      {Confirm::kInstallId, u"&Install", TRUE},
      {Confirm::kDestinationPathId, u"", TRUE},
      {Confirm::kDocumentId, u"Software and Documentation", FALSE},
      {Confirm::kDescriptionId, u"Provides an easy way to order toner and other supplies directly from Orbel.", FALSE},
      {Confirm::kListId, u"Software", FALSE},
      {Confirm::kSpareTextId, u"", FALSE},
  };
  std::vector<std::pair<std::u16string, BOOL>> seen;
  RunPage(21, {pal::ui::Call([&](HWND page) {
                 for (const Case& c : cases)
                   seen.emplace_back(ItemTextOf(page, c.id), IsWindowVisible(GetDlgItem(page, c.id)));
               }),
               EndPage()});
  // Guards the loop below, which indexes both lists together; if the step did not run, nothing
  // would have been collected.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(cases[i].id);
    EXPECT_EQ(seen[i].first, cases[i].text);
    EXPECT_EQ(seen[i].second, cases[i].visible);
  }
}

// The link (clicked or by its key notification) runs the folder dialog; a
// valid Apply changes the software folder, which the path label then
// shows; Cancel and the close button leave it.
TEST_F(SoftwarePagesTest, ChangeFolderLinkRunsTheFolderDialog) {
  using Folder = CDestinationFolderEx;
  // Posted rather than sent, so this step returns at once and the steps meant for the folder
  // dialog can follow. A sent message would come back only after its handler had finished.
  const auto byKey = pal::ui::Call([](HWND page) {
    PostMessageW(page, UXStyle::CUXStaticText::kLinkKeyMessage, Confirm::kChangeFolderId, 0);
  });
  struct Case {
    const char* name;
    pal::ui::Step open;
    // Steps played while the folder dialog is open. In the refusal case the click on IDOK answers
    // the message that Apply brings up for a folder below c:\windows, and only then can the dialog
    // be closed.
    std::vector<pal::ui::Step> inDialog;
    // The folder expected both in the application's setting and on the page's path label.
    std::u16string kept;
  } const cases[] = {
      {"a valid Apply",
       pal::ui::Click(Confirm::kChangeFolderId),
       {pal::ui::SetText(Folder::kEditId, u"C:\\Orbel\\Tools"), pal::ui::Click(Folder::kApplyId)},
       u"C:\\Orbel\\Tools"},
      {"Cancel",
       pal::ui::Click(Confirm::kChangeFolderId),
       {pal::ui::SetText(Folder::kEditId, u"C:\\Elsewhere"), pal::ui::Click(Folder::kCancelId)},
       u"C:\\Program Files\\Orbel"},
      {"a refusal, then the close button",
       byKey,
       {pal::ui::SetText(Folder::kEditId, u"c:\\windows\\Orbel"), pal::ui::Click(Folder::kApplyId),
        pal::ui::Click(IDOK), pal::ui::Click(Folder::kCloseId)},
       u"C:\\Program Files\\Orbel"},
      {"by the link's key", byKey,
       {pal::ui::SetText(Folder::kEditId, u"C:\\Orbel\\Keyed"), pal::ui::Click(Folder::kApplyId)},
       u"C:\\Orbel\\Keyed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Set again for each case, since a valid Apply changes it: the first case leaves
    // C:\Orbel\Tools, and the Cancel case expects the default.
    app_.m_strProgramFilesDir = u"C:\\Program Files\\Orbel";
    // Matches no expected folder, so the comparison fails if the label was never read.
    std::u16string label = u"(not read)";
    std::vector<pal::ui::Step> steps{c.open};
    steps.insert(steps.end(), c.inDialog.begin(), c.inDialog.end());
    // Comes after the dialog's steps, so the label is read once the dialog is gone and any change
    // has reached the page.
    steps.push_back(pal::ui::Call([&](HWND page) { label = ItemTextOf(page, Confirm::kDestinationPathId); }));
    steps.push_back(EndPage());
    EXPECT_EQ(RunPage(21, steps), 0);
    EXPECT_EQ(app_.m_strProgramFilesDir, c.kept);
    EXPECT_EQ(label, c.kept);
    // Steps left over would mean that the dialog did not open or close where the case expects it
    // to.
    EXPECT_EQ(pal::ui::PendingSteps(), 0u);
  }
}

// Enter presses no default button (a focused skin button still takes its
// own Enter); Esc asks before the wizard ends.
TEST_F(SoftwarePagesTest, ConfirmationKeys) {
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    LONG next;
    size_t windows;
  } const cases[] = {
      {"Enter on the link presses no default button",
       {pal::ui::Call([](HWND page) { SetFocus(GetDlgItem(page, Confirm::kChangeFolderId)); }), pal::ui::Key(VK_RETURN),
        EndPage()},
       0,
       1},
      {"Esc, then Return and Install", {pal::ui::Key(VK_ESCAPE), pal::ui::Click(IDOK), pal::ui::Click(Confirm::kInstallId)},
       43, 2},
      {"Esc, then Exit", {pal::ui::Key(VK_ESCAPE), pal::ui::Click(IDCANCEL)}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Flow 8 makes Install choose INSTALL_ETHERNET, and starting from INSTALL_NONE makes that
    // choice visible. Had Enter on the link pressed Install, the page would have ended with 43 and
    // INSTALL_ETHERNET instead of 0 and INSTALL_NONE.
    app_.m_flow = 8;
    app_.m_flowInstall = INSTALL_NONE;
    EXPECT_EQ(RunPage(21, c.steps), c.next);
    EXPECT_EQ(app_.m_flowInstall, c.next == 43 ? INSTALL_ETHERNET : INSTALL_NONE);
    // The quit box counts as a second window, so the Enter case, with just the page, also proves
    // that Enter opened neither the box nor the folder dialog.
    EXPECT_EQ(pal::ui::Shown().size(), c.windows);
  }
}

// The page after a folder was chosen in the dialog, Back allowed.
TEST_F(SoftwarePagesTest, ConfirmationMatchesItsGoldenPicture) {
  // Set before the page opens, since the picture shows the Back button, which is hidden otherwise.
  app_.m_bSoftwareBackAllowed = 1;
  RunPage(21, {pal::ui::Click(Confirm::kChangeFolderId),
               pal::ui::SetText(CDestinationFolderEx::kEditId, u"C:\\Program Files\\Orbel"),
               pal::ui::Click(CDestinationFolderEx::kApplyId),
               pal::ui::Call([](HWND page) { EXPECT_TRUE(MatchesPageGolden(page, "software_confirm.png")); }),
               EndPage()});
}

}  // namespace
}  // namespace pellacore::test
