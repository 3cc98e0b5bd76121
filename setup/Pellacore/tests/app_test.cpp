// The installer's start-up, page loop and shutdown, played in the test's
// process on the sample media with the real engine behind the gateway, and
// the program itself started twice in one root.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "root/PageLoop.h"
#include "app/PellacoreApp.h"
#include "ini/SetupIni.h"
#include "pages/PageTable.h"
#include "pages/search/DiscoverySearch.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pages/StandInPage.h"
#include "pal/modules.h"
#include "pal/process.h"
#include "pal/root.h"
#include "pal/security.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"
#include "pal/time.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kLicenceWord[] = u"REQUEST_DLG_LICENSE_AGREEMENT_ONE_CLICK";

class AppTest : public ProgramMediaTest {
 public:
  void TearDown() override {
    if (held_) CloseHandle(held_);
    held_ = nullptr;
    ProgramMediaTest::TearDown();
  }
  // A fresh media for the next row of a table.
  void Renew() {
    TearDown();
    fs::remove_all(Media());
    SetUp();
  }

  fs::path LogFile() const { return SetupFolder() / "log" / "setuphost.log"; }
  std::string Log() const { return InstallerLog(); }
  // The message boxes and pages the driver saw, by caption or message text.
  static std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const auto& shown : pal::ui::Shown())
      if (const auto* message = shown.Control(2002); message && !message->text.empty()) texts.push_back(message->text);
    return texts;
  }
  // The headings the user saw on those boxes, in the same order (a box hides
  // an empty heading).
  static std::vector<std::u16string> BoxTitles() {
    std::vector<std::u16string> titles;
    for (const auto& shown : pal::ui::Shown())
      if (const auto* message = shown.Control(2002); message && !message->text.empty()) {
        const auto* title = shown.Control(2000);
        titles.push_back(title && title->visible ? title->text : u"");
      }
    return titles;
  }
  // Ends the modal page with a code, as a page does.
  static pal::ui::Step LeavePage(LONG code) {
    return pal::ui::Call([code](HWND window) {
      auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(page, nullptr);
      page->m_nNextPage = code;
      page->EndDialog(IDOK);
    });
  }
  // Another instance's mutex, held until the test's end.
  HANDLE held_ = nullptr;

  // The program at its place on the media.
  void InstallProgram() const {
    fs::copy_file(SETUPHOST_PROGRAM, SetupFolder() / "setuphost.exe", fs::copy_options::overwrite_existing);
  }
  bool LogGets(const std::string& text) const { return InstallerLogGets(text); }
};

const char kNoEngineModelIni[] =
    "[General Setting]\nVERSION=2\nSUPPORT_MANUFACTURER=Orbel\nSUPPORT_NUM=1\nSUPPORT_0=Lumeno 9000\n"
    "SUPPORT_UTIL_LANG_NUM=1\nUTIL_LANG_0=1033\nMUTEX_NAME=OrbelPrinterSetup\n"
    "[Lumeno 9000]\nDefaultName=Orbel Lumeno 9000\nPDL=PCL\n"
    "[Logging]\nLogEnabled=ON\nLogFile=log\\setuphost.log\n";

// Each failure shows its text in its language and ends before any page.
TEST_F(AppTest, StartUpFailuresShowTheirTextAndEndBeforeAnyPage) {
  struct Case {
    const char* name;
    std::function<void(AppTest&)> arrange;
    std::u16string text;
  } const cases[] = {
      {"F1 set-up INI unreadable", [](AppTest& t) { fs::remove(t.SetupIni()); },
       u"Cannot configure settings. Information incorrect."},
      {"F2 web pack without its information", [](AppTest& t) { t.UseSampleIni("webpack.ini"); },
       u"Cannot configure settings. Information incorrect."},
      {"F3 web pack for 64-bit Windows on 32-bit Windows",
       [](AppTest& t) {
         t.UseSampleIni("webpack.ini");
         fs::create_directories(t.SetupFolder() / "Driver" / "PS");
         // A 32-bit system: the program is no WOW64 one, whatever 32-bit
         // modules earlier tests of the process left loaded.
         pal::SetSetting("windows.wow64", "off");
       },
       u"Driver package is not map with your OS version!\n Please click OK to exit!"},
      {"F4 another instance holds the mutex",
       [](AppTest& t) { t.held_ = CreateMutexW(nullptr, TRUE, u"Global\\OrbelPrinterSetup"); },
       u"This application is already running."},
      {"F5 no model the engine knows", [](AppTest& t) { t.WriteSetupIni(kNoEngineModelIni); },
       u"Cannot configure settings. Information incorrect."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renew();
    c.arrange(*this);
    CPellacoreApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{c.text});
    EXPECT_EQ(BoxTitles(), std::vector<std::u16string>{u""});  // the start-up's failures have no heading
    EXPECT_TRUE(app.m_vecPagesShown.empty());
    EXPECT_EQ(gINIFile, nullptr);
    EXPECT_EQ(app.m_pEngineGate, nullptr);
    EXPECT_EQ(app.m_hSingleInstanceMutex, nullptr);
  }
}

TEST_F(AppTest, LicenceStartWithoutAdministratorRightsOpensTheMainMenuWithNoFlow) {
  struct Case {
    const char* administrator;
    LONG firstPage;
    LONG flow;
    size_t boxes;
  } const cases[] = {{"no", 8, 0, 1}, {"yes", 3, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.administrator);
    pal::SetSetting("administrator", c.administrator);
    pal::ui::Reset();
    pal::testing::SetCommandLine(std::u16string(u"setuphost.exe ") + kLicenceWord);
    CPellacoreApp app;
    if (c.boxes) pal::ui::Queue(pal::ui::Click(IDOK));
    pal::ui::Queue(LeavePage(0));
    app.InitInstance();
    ASSERT_EQ(app.m_vecPagesShown, std::vector<LONG>{c.firstPage});
    EXPECT_EQ(app.m_flow, c.flow);
    const std::vector<std::u16string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes.front(), u"Operation failed. Administrator rights is required.");
      EXPECT_EQ(BoxTitles().front(), u"Error");
    }
  }
}

// The language files are the program's name with its extension replaced,
// whatever its case: SETUPHOST.EXE reads setuphost's texts, not itself.
TEST_F(AppTest, LanguageFilesAreFoundForAProgramNamedInCapitals) {
  struct Case {
    const char16_t* program;
  } const cases[] = {{u"C:\\Media\\Setup\\setuphost.exe"}, {u"C:\\Media\\Setup\\setuphost.EXE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.program));
    pal::testing::SetExecutablePath(c.program);
    pal::ui::Reset();
    CPellacoreApp app;
    std::u16string title;
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      WCHAR text[128] = {};
      GetWindowTextW(window, text, 128);
      title = text;
    }));
    pal::ui::Queue(LeavePage(0));
    app.InitInstance();
    EXPECT_EQ(title, u"Orbel Lumeno Setup");  // the "_uniq" file's title
  }
}

// Where the search path cannot be restricted (no SetDefaultDllDirectories,
// or Vista and Server 2008) 23 system DLLs more are loaded from the system
// folder; the last four always are.
TEST_F(AppTest, DllSearchPathIsRestrictedOrTheSystemDllsPreloaded) {
  struct Case {
    const char* version;
    bool hideExport;
    size_t preloaded;
  } const cases[] = {{"10.0.19045", false, 4}, {"6.0.6002", false, 27}, {"6.1.7601", true, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.hideExport ? " without SetDefaultDllDirectories" : ""));
    pal::SetSetting("windows.version", c.version);
    pal::testing::HideSystemExport(u"kernel32.dll", "SetDefaultDllDirectories", c.hideExport);
    std::vector<HMODULE> preloaded;
    HardenDllSearchPath(preloaded);
    EXPECT_EQ(preloaded.size(), c.preloaded);
    for (HMODULE module : preloaded)
      if (module) FreeLibrary(module);
    pal::testing::HideSystemExport(u"kernel32.dll", "SetDefaultDllDirectories", false);
  }
}

TEST_F(AppTest, WebPackFitsTheSystemByItsDriversAndOsType) {
  struct Case {
    DWORD pdl;
    LONG osType;
    const char* wow64;
    const char* version;
    BOOL fits;
  } const cases[] = {
      {PDL_PS_H2, 2, "off", "10.0.19045", FALSE},         // a 64-bit package on 32-bit Windows
      {PDL_PS_H2, 2, "on", "10.0.19045", TRUE},
      {PDL_PS_H2, 1, "on", "10.0.19045", FALSE},          // a 32-bit package on 64-bit Windows
      {PDL_PS_H2, 1, "off", "6.1.7601", TRUE},
      {PDL_PS_H2, 0, "off", "6.1.7601", TRUE},            // any architecture
      {PDL_PCL | PDL_PCL_V4, 2, "off", "10.0.19045", TRUE},  // version-4 drivers skip the architecture test
      {PDL_PCL | PDL_PCL_V4, 0, "on", "6.1.7601", FALSE},    // ... but need Windows 8
      {PDL_PCL | PDL_PCL_V4, 0, "on", "6.2.9200", TRUE},
  };
  gINIFile = std::make_unique<CSetupIni>();
  CPellacoreApp app;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pdl) + " " + std::to_string(c.osType) + " " + c.wow64 + " " + c.version);
    pal::SetSetting("windows.wow64", c.wow64);
    pal::SetSetting("windows.version", c.version);
    gINIFile->m_dwWebPackPdl = c.pdl;
    gINIFile->m_nWebPackOsType = c.osType;
    EXPECT_EQ(IsWebPackOsMatch(app), c.fits);
    EXPECT_EQ(app.m_vecInstallPdl.front(), c.pdl);
  }
}

// The codes that end the loop end it at once, after which the engine is
// terminated and the program's resources released.
TEST_F(AppTest, EndingCodesEndTheProgramAfterTheEngineIsTerminated) {
  for (LONG code : {0L, 2L, 51L, 58L, -1L}) {
    SCOPED_TRACE(code);
    Renew();
    CPellacoreApp app;
    pal::ui::Queue(LeavePage(code));
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_vecPagesShown, std::vector<LONG>{8});
    const std::string log = Log();
    const size_t page = log.find("Page 8: CMainMenuDlg");
    ASSERT_NE(page, std::string::npos);
    EXPECT_NE(log.find("Terminate end, return value is TRUE", page), std::string::npos);
    EXPECT_EQ(gINIFile, nullptr);
    EXPECT_EQ(app.m_pEngineGate, nullptr);
  }
}

TEST_F(AppTest, LoopRunsNoPageForCodesOutsideThePages) {
  CPellacoreApp app;
  for (LONG code : {0L, 2L, 51L, 58L, -1L}) {
    RunPageLoop(app, code);
    EXPECT_TRUE(app.m_vecPagesShown.empty()) << code;
  }
}

TEST_F(AppTest, SplashEndsTheLoopAfterItsTwoSeconds) {
  CPellacoreApp app;
  pal::testing::FreezeTickCount(true);
  pal::ui::Queue(pal::ui::Call([](HWND) { pal::testing::AdvanceTickCount(2000); }));
  RunPageLoop(app, 1);
  pal::testing::FreezeTickCount(false);
  EXPECT_EQ(app.m_vecPagesShown, std::vector<LONG>{1});
  const auto shown = pal::ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].result, IDOK);
  EXPECT_FALSE(shown[0].closed_by_driver);
}

// After an add-printer page the discovery page shows the printers found
// before, once; its next showing searches again.
TEST_F(AppTest, DiscoveryAfterAnAddPrinterPageShowsTheKnownPrintersOnce) {
  CPellacoreApp app;
  app.m_flow = 8;
  app.m_vecDevices.resize(3);
  app.m_nDiscoveredCount = 2;  // the third is the printer added before
  app.m_vecAddedPrinters.resize(1);
  std::vector<int> rows;
  // Waits for the page's search result to be queued or taken, then lets
  // the page take it before the rows are counted and the page ends; then
  // the next visit, if any.
  std::function<pal::ui::Step(std::vector<LONG>)> visit = [&](std::vector<LONG> nexts) {
    return pal::ui::Call([&, nexts](HWND window) {
      auto* page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(window));
      if (!page) page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(::GetParent(window)));
      ASSERT_NE(page, nullptr);
      MSG msg{};
      for (int i = 0; i < 2000 && page->SearchEnds() == 0; ++i) {
        if (::PeekMessageW(&msg, page->m_hWnd, kRefreshSearchEnd, kRefreshSearchEnd, PM_NOREMOVE) ||
            ::PeekMessageW(&msg, page->m_hWnd, kCommunitySearchEnd, kCommunitySearchEnd, PM_NOREMOVE))
          break;
        Sleep(5);
      }
      pal::ui::Queue(pal::ui::Call([&, nexts, page](HWND) {
        rows.push_back(page->List().GetItemCount());
        page->m_nNextPage = nexts.front();
        page->EndDialog(IDOK);
        if (nexts.size() > 1) pal::ui::Queue(visit(std::vector<LONG>(nexts.begin() + 1, nexts.end())));
      }));
    });
  };
  pal::ui::Queue(pal::ui::Click(1011));  // the add-printer page's Back goes to 39
  pal::ui::Queue(visit({39, 0}));
  RunPageLoop(app, 41);
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{41, 39, 39}));
  // The known two and the added one; then a search (no engine here) that
  // finds none, and the added one after it.
  EXPECT_EQ(rows, (std::vector<int>{3, 1}));
  EXPECT_EQ(app.m_bSearchOnDiscovery, 1);
}

TEST_F(AppTest, SingleInstanceMutexIsForItsCreatorAndTheAdministratorsOnly) {
  MutexSecurity security;
  ASSERT_TRUE(BuildMutexSecurity(security));
  ASSERT_EQ(security.attributes.lpSecurityDescriptor, &security.descriptor);
  EXPECT_FALSE(security.attributes.bInheritHandle);
  EXPECT_TRUE(security.descriptor.Control & SE_DACL_PRESENT);
  auto* dacl = static_cast<PACL>(security.descriptor.Dacl);
  ASSERT_NE(dacl, nullptr);  // no null DACL: not everyone may open it
  ASSERT_EQ(dacl->AceCount, 2);
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  alignas(8) BYTE user[128] = {};
  DWORD needed = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, sizeof user, &needed));
  CloseHandle(token);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                       &admins));
  PSID expected[] = {reinterpret_cast<TOKEN_USER*>(user)->User.Sid, admins};
  for (DWORD i = 0; i < 2; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(allowed->Mask, 0x001F0001u);
    EXPECT_TRUE(EqualSid(&allowed->SidStart, expected[i])) << i;
  }
  FreeSid(admins);
}

TEST_F(AppTest, SingleInstanceMutexNameLivesInTheGlobalNamespaceFromWindows2000On) {
  HANDLE first = CreateSingleInstanceMutex(u"OrbelTest", 13);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CreateSingleInstanceMutex(u"OrbelTest", 13), nullptr);
  HANDLE global = OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\OrbelTest");
  EXPECT_NE(global, nullptr);
  CloseHandle(global);
  HANDLE local = CreateSingleInstanceMutex(u"OrbelTest", 12);
  EXPECT_NE(local, nullptr);
  CloseHandle(local);
  CloseHandle(first);
}

// A refused elevation leaves the page open and takes the mutex back.
TEST_F(AppTest, RefusedElevationTakesTheMutexBack) {
  gINIFile = std::make_unique<CSetupIni>();
  gINIFile->m_strMutexName = u"OrbelPrinterSetup";
  CPellacoreApp app;
  app.m_hSingleInstanceMutex = CreateSingleInstanceMutex(u"OrbelPrinterSetup", 26);
  ASSERT_NE(app.m_hSingleInstanceMutex, nullptr);
  pal::SetSetting("elevation", "refuse");
  InstallProgram();
  int answer = -1;
  const PageEntry* entry = FindPage(8);
  auto page = BuildPage(*entry);
  pal::ui::Queue(pal::ui::Call([&](HWND) { answer = RelaunchElevated(page.get(), kLicenceWord, 3); }));
  pal::ui::Queue(LeavePage(0));
  page->DoModal();
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(app.m_dwElevatedChildPid, 0u);
  EXPECT_NE(app.m_hSingleInstanceMutex, nullptr);
  EXPECT_EQ(CreateSingleInstanceMutex(u"OrbelPrinterSetup", 26), nullptr);  // held again
  CloseHandle(app.m_hSingleInstanceMutex);
  app.m_hSingleInstanceMutex = nullptr;
}

TEST_F(AppTest, AdministratorGoesToTheAskingPageWithoutARestart) {
  pal::SetSetting("administrator", "yes");
  CPellacoreApp app;
  auto page = BuildPage(*FindPage(8));
  int answer = -1;
  pal::ui::Queue(pal::ui::Call([&](HWND) { answer = RelaunchElevated(page.get(), kLicenceWord, 3); }));
  page->DoModal();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(page->m_nNextPage, 3);
  EXPECT_EQ(app.m_dwElevatedChildPid, 0u);
}

// The elevated copy starts with the word (its first page is the licence
// page, with administrator rights), and the first copy's exit waits for that
// page rather than for the full 89.5 seconds.
TEST_F(AppTest, ElevatedCopyStartsWithTheWordAndTheFirstCopyWaitsForItsPage) {
  InstallProgram();
  pal::SetSetting("driver.idletime", "1500");
  std::chrono::steady_clock::duration waited{};
  {
    auto app = std::make_unique<CPellacoreApp>();
    auto page = BuildPage(*FindPage(8));
    int answer = -1;
    pal::ui::Queue(pal::ui::Call([&](HWND) { answer = RelaunchElevated(page.get(), kLicenceWord, 3); }));
    page->DoModal();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(page->m_nNextPage, 0);
    EXPECT_NE(app->m_dwElevatedChildPid, 0u);
    ASSERT_TRUE(LogGets("Page 3: CLicenseAgreementDlg"));
    const DWORD child = app->m_dwElevatedChildPid;
    const auto start = std::chrono::steady_clock::now();
    app.reset();
    waited = std::chrono::steady_clock::now() - start;
    // Nobody drives the copy's licence page, whose skinned scroll bars keep
    // it busy: the test ends the copy it started.
    ::kill(static_cast<pid_t>(child), SIGTERM);
  }
  // The wait ended on the copy's page, before the limit it was given.
  EXPECT_LT(waited, std::chrono::milliseconds(89500));
}

TEST_F(AppTest, ExitWaitsAtMostEightyNineAndAHalfSecondsForTheElevatedCopy) {
  pal::testing::FreezeTickCount(true);
  const ULONGLONG before = GetTickCount64();
  {
    CPellacoreApp app;
    app.m_dwElevatedChildPid = 0x7FFFFFF0;  // no such program shows a page
  }
  EXPECT_EQ(GetTickCount64() - before, 89500u);
  pal::testing::FreezeTickCount(false);
}

// The program started while another instance holds the mutex says so and ends.
TEST_F(AppTest, SecondStartOfTheProgramSaysItIsAlreadyRunning) {
  InstallProgram();
  HANDLE held = CreateMutexW(nullptr, TRUE, u"Global\\OrbelPrinterSetup");
  ASSERT_NE(held, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::u16string line = u"C:\\Media\\Setup\\setuphost.exe";
  ASSERT_TRUE(CreateProcessW(line.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_NE(Log().find("The start-up ends: This application is already running."), std::string::npos);
  EXPECT_EQ(Log().find("Page "), std::string::npos);
  CloseHandle(held);
}

}  // namespace
}  // namespace pellacore::test
