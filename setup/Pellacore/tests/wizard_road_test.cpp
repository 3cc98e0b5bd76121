// The wizard's roads from the installer's own start-up (set-up data,
// gateway, page loop) to its finish page, with the scripted engine behind
// the real gateway playing the printers on the network: the pages shown in
// order, the requests that install the printer and the media's utility that
// the quick set-up runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "pages/install/LauncherDlg.h"
#include "pages/install/LicenseAgreementDlg.h"
#include "pages/install/LogicalPrinterDlg.h"
#include "pages/install/MainMenuDlg.h"
#include "pages/install/ProgressDlg.h"
#include "pages/install/SelectPrinterDriversDlg.h"
#include "pages/search/SearchPrinterDlg.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kMac[] = u"00:1B:2C:3D:4E:41";

class WizardRoadTest : public MediaTest {
 public:
  void SetUp() override {
    MediaTest::SetUp();
    engine_ = std::make_unique<ScriptedEngine>(u"C:\\Media\\Setup", &script_);
    ASSERT_TRUE(engine_->Ready());
    gINIFile.reset();
    pal::ui::Reset();
    pal::ui::SetIdleTime(30000);
    pal::testing::SetCommandLine(u"setuphost.exe");
    pal::SetSetting("administrator", "yes");
  }
  void TearDown() override {
    pal::ui::Reset();
    pal::testing::SetCommandLine(u"");
    pal::SetSetting("administrator", std::nullopt);
    engine_.reset();
    MediaTest::TearDown();
  }
  // A step that lets a page of kind `Page` end by itself (its worker's
  // result ends it; a box it shows takes the next step meanwhile); nothing
  // when that page has ended already.
  template <typename Page>
  static pal::ui::Step AwaitEnd() {
    return pal::ui::Call([](HWND window) {
      auto* page = dynamic_cast<Page*>(CWnd::FromHandlePermanent(window));
      if (!page) return;
      EXPECT_TRUE(pal::ui::PumpUntil([page] { return page->m_nNextPage != 0; }, 60000));
    });
  }
  static pal::ui::Step End() {
    return pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); });
  }
  static std::u16string Field(const std::u16string& request, const char16_t* tag, const char16_t* inner) {
    return ElementText(ElementText(request, tag), inner);
  }
  // The one "Install Printer Driver" request, after the printer found at
  // 10.78.0.41 was selected; empty (with a failure) when the engine did not
  // get them.
  static std::u16string OneInstallAfterTheTarget(const ReplyScript& script) {
    const auto targets = script.Requests(u"SetTarget");
    const auto installs = script.Requests(u"Action", u"<title>Install Printer Driver</title>");
    EXPECT_FALSE(targets.empty());
    EXPECT_EQ(installs.size(), 1u);
    if (targets.empty() || installs.size() != 1) return {};
    EXPECT_EQ(Field(targets.back(), u"ip", u"string"), u"10.78.0.41");
    return installs[0];
  }
  std::vector<std::string> Recorded() const {
    std::vector<std::string> lines;
    std::ifstream in(root() / "drive_c" / "record.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  ReplyScript script_;
  std::unique_ptr<ScriptedEngine> engine_;
};

// The one-click network road: the main menu's quick set-up (past the .NET
// Framework notice), the licence, the search that finds the Lumeno 4100 on
// the network, the one-click discovery page, the installation of its queue
// on its TCP/IP port and of its scan utility, and the finish page; a scan
// utility that asks for a restart leads to the restart page instead.
TEST_F(WizardRoadTest, OneClickNetworkRoadInstallsTheFoundPrinter) {
  struct Case {
    const char* exitCode;
    LONG finish;
  } const cases[] = {{"0", 42}, {"3010", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitCode);
    pal::ui::Reset();
    pal::ui::SetIdleTime(30000);
    fs::remove(root() / "drive_c" / "record.txt");
    ReplyScript script;
    script.Targets(u"Network Connection", {DeviceReply(u"Orbel Lumeno 4100", kMac, u"10.78.0.41")});
    engine_->Play(&script);
    WriteFile(SetupFolder() / "Utility" / "ScanManager" / "setup.ini",
              std::string("[Result]\nRecord=C:\\record.txt\nExitCode=") + c.exitCode + "\n");
    CPellacoreApp app;
    pal::ui::Queue({pal::ui::Click(CMainMenuDlg::kQuickSetupId),                                     // 8
                    pal::ui::Click(IDOK),  // the .NET Framework notice: go on
                    pal::ui::Click(CLicenseAgreementDlg::kAcceptId),                                  // 3
                    pal::ui::Click(CLicenseAgreementDlg::kNextId), AwaitEnd<CSearchPrinterDlg>(),     // 5
                    DiscoverySearchEnded({}), pal::ui::Click(CPrinterDiscoveryDlg::kNextId),          // 39
                    AwaitEnd<CProgressDlg>(),                                                         // 43
                    End()});                                                                          // 42, 50
    app.InitInstance();
    engine_->Play(&script_);
    EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 3, 5, 39, 43, c.finish}));
    const std::u16string install = OneInstallAfterTheTarget(script);
    EXPECT_EQ(Field(install, u"printer_name", u"string"), u"Orbel Lumeno 4100");
    EXPECT_EQ(Field(install, u"driver_type", u"string"), u"PCL");
    const auto ran = Recorded();
    ASSERT_EQ(ran.size(), 1u);  // the quick set-up's scan utility
    EXPECT_NE(ran[0].find("ScanManager"), std::string::npos) << ran[0];
  }
}

// The custom network road: the driver installation, the licence, the
// network method, the discovery page's search that finds the Lumeno 4100,
// the driver choice, the printer name page where the queue is renamed, the
// installation of that queue on the printer's port, and the finish page.
TEST_F(WizardRoadTest, CustomNetworkRoadInstallsTheCheckedPrinterUnderItsNewName) {
  script_.Targets(u"Network Connection", {DeviceReply(u"Orbel Lumeno 4100", kMac, u"10.78.0.41")});
  CPellacoreApp app;
  pal::ui::Queue({pal::ui::Click(CMainMenuDlg::kDriverId),                                   // 8
                  pal::ui::Click(CLicenseAgreementDlg::kAcceptId),                            // 3
                  pal::ui::Click(CLicenseAgreementDlg::kNextId),
                  pal::ui::Click(CLauncherDlg::kNetworkId), pal::ui::Click(CLauncherDlg::kNextId),  // 16
                  DiscoverySearchEnded({}), pal::ui::Click(CPrinterDiscoveryDlg::kNextId),    // 39
                  pal::ui::Click(CSelectPrinterDriversDlg::kInstallId),                       // 53
                  pal::ui::SetText(CLogicalPrinterDlg::kNameId, u"Front Desk Lumeno"),        // 40
                  pal::ui::Click(CLogicalPrinterDlg::kInstallId),
                  AwaitEnd<CProgressDlg>(),                                                   // 43
                  End()});                                                                    // 42
  app.InitInstance();
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 3, 16, 39, 53, 40, 43, 42}));
  const std::u16string install = OneInstallAfterTheTarget(script_);
  EXPECT_EQ(Field(install, u"printer_name", u"string"), u"Front Desk Lumeno");
  EXPECT_EQ(Field(install, u"manual", u"mode"), u"Off");
}

}  // namespace
}  // namespace pellacore::test
