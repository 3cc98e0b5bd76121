// The wizard's roads from the installer's own start-up (set-up data,
// gateway, page loop) to its finish page: with the scripted engine behind
// the real gateway playing the printers on the network, and with the real
// engine and the sample Lumeno printers on the test's own network and on
// USB. The pages shown in order, the requests that install the printer, the
// spooler's queues, the media's utility that the quick set-up runs, and the
// settings jobs the device set-up sends the printer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "pages/install/FinishPages.h"
#include "pages/install/LauncherDlg.h"
#include "pages/install/LicenseAgreementDlg.h"
#include "pages/install/AddPrinterPages.h"
#include "pages/install/AddPrinterTemplateDlg.h"
#include "pages/install/LogicalPrinterDlg.h"
#include "pages/install/MainMenuDlg.h"
#include "pages/install/ProgressDlg.h"
#include "pages/install/SelectPrinterDriversDlg.h"
#include "pages/install/SoftwarePages.h"
#include "pages/install/UsbInstallDlg.h"
#include "pages/install/SupportToolsDlg.h"
#include "pages/search/AccessPointPages.h"
#include "pages/search/ConfirmPages.h"
#include "pages/search/FaxSettingPages.h"
#include "pages/search/IpSettingPages.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pages/search/SearchPrinterDlg.h"
#include "pages/search/SelectMethodDlg.h"
#include "pages/search/SelectPrinterDlg.h"
#include "pages/search/SetupPage.h"
#include "pages/search/WelcomeDlg.h"
#include "pages/search/WirelessSettingDlg.h"
#include "pages/search/WirelessTestPages.h"
#include "pal/paths.h"
#include "pal/process.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "lumeno_lan.h"
#include "pjl_device.h"
#include "pal/spooler.h"
#include "skin/UXHyperLink.h"
#include "skin/UXMessageBox.h"
#include "support.h"
#include "UsbCable.h"

extern char** environ;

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
  // The custom network road as the user takes it: the driver installation,
  // the licence, the network method, the discovery page's search and Next
  // with the found printers checked, the driver choice, the printer name
  // page where the first queue is named "Front Desk Lumeno", the
  // installation; then `onFinish` on the finish page.
  static std::vector<pal::ui::Step> CustomRoad(std::vector<pal::ui::Step> onFinish) {
    std::vector<pal::ui::Step> steps{
        pal::ui::Click(CMainMenuDlg::kDriverId),                                                       // 8
        pal::ui::Click(CLicenseAgreementDlg::kAcceptId), pal::ui::Click(CLicenseAgreementDlg::kNextId),  // 3
        pal::ui::Click(CLauncherDlg::kNetworkId), pal::ui::Click(CLauncherDlg::kNextId),                // 16
        DiscoverySearchEnded({}), pal::ui::Click(CPrinterDiscoveryDlg::kNextId),                        // 39
        pal::ui::Click(CSelectPrinterDriversDlg::kInstallId),                                           // 53
        pal::ui::SetText(CLogicalPrinterDlg::kNameId, u"Front Desk Lumeno"),                            // 40
        pal::ui::Click(CLogicalPrinterDlg::kInstallId),
        AwaitEnd<CProgressDlg>()};                                                                      // 43
    for (pal::ui::Step& step : onFinish) steps.push_back(std::move(step));                              // 42
    return steps;
  }
  // A step that finds every skin link of the page, shown or hidden,
  // underlined only while the pointer is over it or it has the focus: at
  // rest none is.
  static pal::ui::Step LinksAtRest() {
    return pal::ui::Call([](HWND window) {
      int links = 0;
      EnumChildWindows(
          window,
          [](HWND child, LPARAM count) -> BOOL {
            auto* link = dynamic_cast<UXStyle::CUXHyperLink*>(CWnd::FromHandlePermanent(child));
            if (link && GetFocus() != child) {
              ++*reinterpret_cast<int*>(count);
              EXPECT_FALSE(link->IsUnderlined()) << "link " << GetDlgCtrlID(child) << " of page "
                                                 << GetDlgCtrlID(GetParent(child));
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&links));
      EXPECT_GT(links, 0);
    });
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
  pal::ui::Queue(CustomRoad({End()}));
  app.InitInstance();
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 3, 16, 39, 53, 40, 43, 42}));
  const std::u16string install = OneInstallAfterTheTarget(script_);
  EXPECT_EQ(Field(install, u"printer_name", u"string"), u"Front Desk Lumeno");
  EXPECT_EQ(Field(install, u"manual", u"mode"), u"Off");
}

// The main menu's links, as the wizard's start-up leaves them, are plain
// blue text until the pointer or the focus comes to them.
TEST_F(WizardRoadTest, MainMenuLinksAreUnderlinedOnlyUnderThePointerOrTheFocus) {
  CPellacoreApp app;
  pal::ui::Queue({LinksAtRest(), End()});
  app.InitInstance();
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8}));
}

// A printer queue of the spooler, as the user's printers folder lists it
// (by name).
struct Queue {
  std::u16string name, driver, port;
  bool operator==(const Queue&) const = default;
};
void PrintTo(const Queue& q, std::ostream* out) {
  *out << pal::ToUtf8(q.name) << " (" << pal::ToUtf8(q.driver) << " on " << pal::ToUtf8(q.port) << ")";
}
std::vector<Queue> SpoolerQueues() {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  std::vector<Queue> queues;
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) return queues;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    queues.push_back({printers[i].pPrinterName, printers[i].pDriverName, printers[i].pPortName});
  std::sort(queues.begin(), queues.end(), [](const Queue& a, const Queue& b) { return a.name < b.name; });
  return queues;
}
// The bytes of the jobs the spooler keeps queued, in the order of their
// spool files.
std::vector<std::string> SpooledJobs() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(*pal::ToLinuxPath(u"C:\\Windows\\System32\\spool\\PRINTERS"), ec))
    if (entry.path().extension() == ".SPL") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> jobs;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    jobs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return jobs;
}

// Where a TCP/IP port sends its jobs, as its monitor keeps it: "LPR
// <address>:<port> <queue>" or "RAW <address>:<port>".
std::u16string PortAddress(const std::u16string& port) {
  std::u16string name = u",XcvPort " + port;
  HANDLE xcv = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(name.data(), &xcv, &admin)) return u"no such port";
  CONFIG_INFO_DATA_1 in{};
  in.dwVersion = 1;
  PORT_DATA_1 data{};
  DWORD needed = 0, status = 0;
  const BOOL ok = XcvDataW(xcv, u"GetConfigInfo", reinterpret_cast<LPBYTE>(&in), sizeof in,
                           reinterpret_cast<LPBYTE>(&data), sizeof data, &needed, &status);
  ClosePrinter(xcv);
  if (!ok || status != ERROR_SUCCESS) return u"no configuration";
  const std::u16string address = std::u16string(data.sztHostAddress) + u":" + pal::ToUtf16(std::to_string(data.dwPortNumber));
  return data.dwProtocol == PROTOCOL_LPR_TYPE ? u"LPR " + address + u" " + data.sztQueue : u"RAW " + address;
}

// The wizard with the real gateway and engine behind it, on the printer
// network of the media's three Lumeno models, installing from the sample
// driver disk; the whole program runs in the client's namespace.
class NetworkRoadTest : public ProgramMediaTest {
 public:
  void SetUp() override {
    ProgramMediaTest::SetUp();
    lan_ = std::make_unique<LumenoLan>();
    ASSERT_TRUE(lan_->made()) << "the test network cannot be made: network namespaces need root and iproute2";
    ASSERT_TRUE(lan_->Start(printers_));
    UseNetworkEngine();
    UseDriverDisk();
    WriteFile(SetupFolder() / "Utility" / "ScanManager" / "setup.ini", "[Result]\nRecord=C:\\record.txt\nExitCode=0\n");
    pal::ui::SetIdleTime(60000);
    pal::SetSetting("administrator", "yes");
    // The printers' ports reach them.
    pal::SetSetting("spooler.network", "on");
  }
  void TearDown() override {
    lan_.reset();
    ProgramMediaTest::TearDown();
  }
  // The program's start-up and page loop in the client's namespace, the
  // user taking `steps`; the pages shown.
  std::vector<LONG> RunWizard(std::vector<pal::ui::Step> steps) {
    std::vector<LONG> shown;
    lan_->InClient([&] {
      CPellacoreApp app;
      pal::ui::Queue(std::move(steps));
      app.InitInstance();
      shown = app.m_vecPagesShown;
    });
    return shown;
  }

  std::vector<std::string> Recorded() const {
    std::vector<std::string> lines;
    std::ifstream in(root() / "drive_c" / "record.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The printers on the network (of kLanPrinters): the Lumeno 4200 and
  // 4100; the media's 4300 takes a WSD port, which only a printer that
  // answers WSD gets.
  std::vector<size_t> printers_{0, 1};
  std::unique_ptr<LumenoLan> lan_;
};

// A network with the Lumeno 4100 alone.
class OnePrinterRoadTest : public NetworkRoadTest {
 public:
  OnePrinterRoadTest() { printers_ = {1}; }
};

// The one-click network road with the real engine: the search finds the
// printers of the media's models, the one-click discovery page lists them
// in the order of their hardware addresses and installs each, and the
// finish page follows. The spooler then has their queues with the PCL
// drivers on TCP/IP ports of the printers' addresses, the printer of the
// list's first row (the Lumeno 4100, whose address 00:50:C2:29:41:00 comes
// before the 4200's, though its IP address sorts after) the default one in
// every run, and the quick set-up has run the current model's scan utility
// from the media.
TEST_F(NetworkRoadTest, OneClickRoadPutsTheFoundPrintersQueueInTheSpooler) {
  std::u16string firstRow;  // of the discovery page's list
  std::vector<std::pair<std::u16string, std::u16string>> listed;  // model and hardware address of each row
  const auto shown = RunWizard({pal::ui::Click(CMainMenuDlg::kQuickSetupId),                                     // 8
                                pal::ui::Click(IDOK),  // the .NET Framework notice: go on
                                pal::ui::Click(CLicenseAgreementDlg::kAcceptId),                                  // 3
                                pal::ui::Click(CLicenseAgreementDlg::kNextId),
                                WizardRoadTest::AwaitEnd<CSearchPrinterDlg>(),                                    // 5
                                DiscoverySearchEnded({}),                                                         // 39
                                pal::ui::Call([&firstRow, &listed](HWND window) {
                                  if (auto* page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(window)))
                                    firstRow = page->List().GetItemText(0, 0).GetString();
                                  for (const DeviceRecord& d : GetPellacoreApp()->m_vecDevices)
                                    listed.emplace_back(d.m_szModelName, d.m_szMacAddress);
                                }),
                                pal::ui::Click(CPrinterDiscoveryDlg::kNextId),
                                WizardRoadTest::AwaitEnd<CProgressDlg>(),                                         // 43
                                WizardRoadTest::End()});                                                          // 42
  EXPECT_EQ(shown, (std::vector<LONG>{8, 3, 5, 39, 43, 42}));
  EXPECT_EQ(SpoolerQueues(), (std::vector<Queue>{{u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"10.78.0.3"},
                                                 {u"Orbel Lumeno 4200", u"Orbel Lumeno 4200 PCL6", u"10.78.0.20"}}));
  EXPECT_EQ(PortAddress(u"10.78.0.3"), u"LPR 10.78.0.3:515 lp");
  EXPECT_EQ(PortAddress(u"10.78.0.20"), u"LPR 10.78.0.20:515 lp");
  WCHAR name[256] = {};
  DWORD size = 256;
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(listed, (std::vector<std::pair<std::u16string, std::u16string>>{
                        {u"Orbel Lumeno 4100", u"00:50:C2:29:41:00"}, {u"Orbel Lumeno 4200", u"00:50:C2:29:42:00"}}));
  EXPECT_EQ(firstRow, u"Orbel Lumeno 4100");
  EXPECT_EQ(std::u16string(name), u"Orbel Lumeno 4100");
  const auto ran = Recorded();
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_NE(ran[0].find("ScanManager"), std::string::npos) << ran[0];
}

// The custom network road with the real engine: the driver installation's
// network method, the discovery page's search that finds the Lumeno 4100,
// the driver choice and the printer name page, where its queue is renamed;
// on the finish page the user prints a test page. The spooler then has
// that queue on the printer's TCP/IP port, and the printer's line-printer
// daemon has received the test page through it.
TEST_F(OnePrinterRoadTest, CustomRoadPutsTheRenamedQueueInTheSpooler) {
  bool linkShown = false;
  const auto shown = RunWizard(WizardRoadTest::CustomRoad(
      {pal::ui::Call([&linkShown](HWND window) { linkShown = IsWindowVisible(GetDlgItem(window, CFinishPnPDlg::kLinkId)); }),
       pal::ui::ClickOn(CFinishPnPDlg::kLinkId, pal::ui::Button::Left), WizardRoadTest::End()}));
  EXPECT_EQ(shown, (std::vector<LONG>{8, 3, 16, 39, 53, 40, 43, 42}));
  EXPECT_TRUE(linkShown);
  const auto printed = lan_->PrintedAt(1, 1);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].queue, "lp");
  EXPECT_EQ(printed[0].data, "Test page of Front Desk Lumeno\f");
  EXPECT_NE(printed[0].control.find("\nNTest Page\n"), std::string::npos) << printed[0].control;
  EXPECT_EQ(SpooledJobs(), std::vector<std::string>{}) << "a printed job leaves the queue";
  EXPECT_EQ(SpoolerQueues(), (std::vector<Queue>{{u"Front Desk Lumeno", u"Orbel Lumeno 4100 PCL6", u"10.78.0.3"}}));
}

// A printer added by its address on the custom road: from the discovery
// page's add link the add-printer page takes the Lumeno 4100's address and
// a port name of the user's; back on the discovery page the user leaves
// only that printer checked. The engine checks the typed address (the
// manual target) and the spooler then has the queue on the TCP/IP port of
// the name the user gave, sending to the printer's address.
TEST_F(OnePrinterRoadTest, PrinterAddedByAddressGetsItsQueueOnTheNamedPort) {
  int rows = 0;
  const auto shown = RunWizard(
      {pal::ui::Click(CMainMenuDlg::kDriverId),                                                       // 8
       pal::ui::Click(CLicenseAgreementDlg::kAcceptId), pal::ui::Click(CLicenseAgreementDlg::kNextId),  // 3
       pal::ui::Click(CLauncherDlg::kNetworkId), pal::ui::Click(CLauncherDlg::kNextId),                // 16
       DiscoverySearchEnded({}),                                                                      // 39
       pal::ui::Call([](HWND page) { ::SetFocus(::GetDlgItem(page, CPrinterDiscoveryDlg::kAddLinkId)); }),
       pal::ui::Key(VK_RETURN),
       pal::ui::SetText(CAddPrinterTemplateDlg::kAddressId, u"10.78.0.3"),                            // 41
       pal::ui::SetText(CAddPrinterTemplateDlg::kPortId, u"Lumeno Desk"),
       pal::ui::Click(CAddPrinterTemplateDlg::kNextId),
       pal::ui::Call([&rows](HWND window) {                                                            // 39
         auto* page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(window));
         ASSERT_NE(page, nullptr);
         rows = page->List().GetItemCount();
         for (int i = 0; i + 1 < rows; ++i) page->List().SetCheck(i, FALSE);
       }),
       pal::ui::Click(CPrinterDiscoveryDlg::kNextId),
       pal::ui::Click(CSelectPrinterDriversDlg::kInstallId),                                           // 53
       pal::ui::Click(CLogicalPrinterDlg::kInstallId),                                                 // 40
       WizardRoadTest::AwaitEnd<CProgressDlg>(),                                                       // 43
       WizardRoadTest::End()});                                                                        // 42
  EXPECT_EQ(rows, 2);  // the printer found and the one added
  EXPECT_EQ(shown, (std::vector<LONG>{8, 3, 16, 39, 41, 39, 53, 40, 43, 42}));
  EXPECT_EQ(SpoolerQueues(), (std::vector<Queue>{{u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"Lumeno Desk"}}));
  EXPECT_EQ(PortAddress(u"Lumeno Desk"), u"LPR 10.78.0.3:515 lp");
}

// The existing-port road with the real engine: the driver installation's
// existing-port method, the existing-port page with the first model and
// LPT1: preselected, the driver choice, the printer name page, where the
// queue is renamed, and the installation; the spooler then has the queue
// on LPT1: with that model's PCL driver.
TEST_F(OnePrinterRoadTest, ExistingPortRoadPutsTheQueueOnTheLocalPort) {
  const auto shown = RunWizard(
      {pal::ui::Click(CMainMenuDlg::kDriverId),                                                       // 8
       pal::ui::Click(CLicenseAgreementDlg::kAcceptId), pal::ui::Click(CLicenseAgreementDlg::kNextId),  // 3
       pal::ui::Click(CLauncherDlg::kPortId), pal::ui::Click(CLauncherDlg::kNextId),                   // 16
       pal::ui::Click(CAddPrinterExpDlg::kNextId),                                                    // 56
       pal::ui::Click(CSelectPrinterDriversDlg::kInstallId),                                           // 53
       pal::ui::SetText(CLogicalPrinterDlg::kNameId, u"Reception Lumeno"),                             // 40
       pal::ui::Click(CLogicalPrinterDlg::kInstallId),
       WizardRoadTest::AwaitEnd<CProgressDlg>(),                                                       // 43
       WizardRoadTest::End()});                                                                        // 42
  EXPECT_EQ(shown, (std::vector<LONG>{8, 3, 16, 56, 53, 40, 43, 42}));
  EXPECT_EQ(SpoolerQueues(), (std::vector<Queue>{{u"Reception Lumeno", u"Orbel Lumeno 4100 PCL6", u"LPT1:"}}));
}

// The PnP-X id of the device behind a WSD port, as its monitor keeps it;
// empty for another port.
std::u16string WsdPortDevice(const std::u16string& port) {
  std::u16string name = u",XcvPort " + port;
  HANDLE xcv = nullptr;
  if (!OpenPrinterW(name.data(), &xcv, nullptr)) return {};
  WCHAR id[MAX_PATH] = {};
  DWORD needed = 0, status = 0;
  const BOOL ok = XcvDataW(xcv, u"PnPXID", nullptr, 0, reinterpret_cast<LPBYTE>(id), sizeof id, &needed, &status);
  ClosePrinter(xcv);
  return ok && status == ERROR_SUCCESS ? std::u16string(id) : std::u16string();
}

// A network with the Lumeno 4300 alone, which answers WSD as well, and the
// outside WSD component (its helper library and its install program) in the
// engine's library folder: the media installs that model with a WSD port
// only.
class WsdPrinterRoadTest : public NetworkRoadTest {
 public:
  WsdPrinterRoadTest() { printers_ = {2}; }
  void SetUp() override {
    NetworkRoadTest::SetUp();
    ASSERT_TRUE(lan_->StartWsd(2)) << "the Lumeno 4300 cannot answer WSD on the test network";
    const fs::path libraries = SetupFolder() / "ComDLL" / "SubDLL";
    fs::copy_file(WSDHELPER_NET_MODULE, libraries / "wsdhelper.dll", fs::copy_options::overwrite_existing);
    fs::copy_file(WSDRUNNER_NET_PROGRAM, libraries / "wsdrunner.exe", fs::copy_options::overwrite_existing);
  }
};

// The custom network road to a WSD printer with the real engine: the
// network search finds the Lumeno 4300 by SNMP, and as its model takes a
// WSD port only the installation goes through the WSD component, which finds
// the printer by a WS-Discovery probe, reads its model from its metadata and
// makes its WSD port; plug and play puts the model's driver on that port
// and the engine names the queue as the user typed. The spooler then has
// that one queue, on the port of the printer's device id.
TEST_F(WsdPrinterRoadTest, CustomRoadPutsTheQueueOnTheWsdPortOfThePrinter) {
  const auto shown = RunWizard(WizardRoadTest::CustomRoad({WizardRoadTest::End()}));
  EXPECT_EQ(shown, (std::vector<LONG>{8, 3, 16, 39, 53, 40, 43, 42}));
  const auto queues = SpoolerQueues();
  ASSERT_EQ(queues.size(), 1u) << ::testing::PrintToString(queues);
  EXPECT_EQ(queues[0].name, u"Front Desk Lumeno");
  EXPECT_EQ(queues[0].driver, u"Orbel Lumeno 4300 PCL6");
  EXPECT_EQ(queues[0].port.rfind(u"WSD-", 0), 0u) << pal::ToUtf8(queues[0].port);
  EXPECT_EQ(WsdPortDevice(queues[0].port), u"urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300");
  EXPECT_GT(lan_->wsd(2)->getsAnswered(), 0);
}

// The one-click road of the family's media with the real engine, on a
// network with the Lumeno 4100 alone (see the first one-click test): the
// pages, the spooler's queues and the lines the media's programs recorded.
struct OneClickRun {
  std::vector<LONG> shown;
  std::vector<Queue> queues;
  std::vector<std::string> ran;
};
OneClickRun RunOneClick(NetworkRoadTest& test) {
  OneClickRun run;
  run.shown = test.RunWizard({pal::ui::Click(CMainMenuDlg::kQuickSetupId),                             // 8
                              pal::ui::Click(IDOK),  // the .NET Framework notice: go on
                              pal::ui::Click(CLicenseAgreementDlg::kAcceptId),                          // 3
                              pal::ui::Click(CLicenseAgreementDlg::kNextId),
                              WizardRoadTest::AwaitEnd<CSearchPrinterDlg>(),                            // 5
                              DiscoverySearchEnded({}), pal::ui::Click(CPrinterDiscoveryDlg::kNextId),  // 39
                              WizardRoadTest::AwaitEnd<CProgressDlg>(),                                 // 43
                              WizardRoadTest::End()});                                                  // 42, 50
  run.queues = SpoolerQueues();
  run.ran = test.Recorded();
  return run;
}

// The spooler's port names.
std::vector<std::string> SpoolerPorts() {
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  std::vector<std::string> names;
  if (!EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count)) return names;
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) names.push_back(pal::ToUtf8(ports[i].pPortName));
  return names;
}

// The one-click road taken again on the same machine, the first run's
// queue still there: the network installation makes a printer for the
// printer it found, named after the model and numbered past the printer
// names in use, on the TCP/IP port that already points at the printer's
// address; no second port is made for it. Both queues print to the
// printer.
TEST_F(OnePrinterRoadTest, OneClickRoadRunAgainAddsANumberedQueueOnThePrintersPort) {
  const OneClickRun first = RunOneClick(*this);
  EXPECT_EQ(first.shown, (std::vector<LONG>{8, 3, 5, 39, 43, 42}));
  EXPECT_EQ(first.queues, (std::vector<Queue>{{u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"10.78.0.3"}}));
  const std::vector<std::string> portsAfterFirst = SpoolerPorts();
  pal::ui::Reset();
  pal::ui::SetIdleTime(60000);
  const OneClickRun second = RunOneClick(*this);
  EXPECT_EQ(second.shown, (std::vector<LONG>{8, 3, 5, 39, 43, 42}));
  EXPECT_EQ(second.queues, (std::vector<Queue>{{u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"10.78.0.3"},
                                               {u"Orbel Lumeno 4100 (1)", u"Orbel Lumeno 4100 PCL6", u"10.78.0.3"}}));
  EXPECT_EQ(SpoolerPorts(), portsAfterFirst);
  EXPECT_EQ(PortAddress(u"10.78.0.3"), u"LPR 10.78.0.3:515 lp");
}

// The media's scan utility asks for a restart after the one-click road has
// installed the printer: the restart page follows the installation.
TEST_F(OnePrinterRoadTest, OneClickRoadEndsOnTheRestartPageWhenTheMediasUtilityAsksForIt) {
  WriteFile(SetupFolder() / "Utility" / "ScanManager" / "setup.ini", "[Result]\nRecord=C:\\record.txt\nExitCode=3010\n");
  const OneClickRun run = RunOneClick(*this);
  EXPECT_EQ(run.shown, (std::vector<LONG>{8, 3, 5, 39, 43, 50}));
  EXPECT_EQ(run.queues, (std::vector<Queue>{{u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"10.78.0.3"}}));
  ASSERT_EQ(run.ran.size(), 1u);
  EXPECT_EQ(run.ran[0], "C:\\Media\\Setup\\Utility\\ScanManager|/s");  // the model's parameters
}

// A media without the scan utility its set-up data names for the quick
// set-up: the printer is installed and the finish page says so; the log
// names what was left out.
TEST_F(OnePrinterRoadTest, OneClickRoadOnAMediaWithoutItsScanUtilityReportsThePrinterInstalled) {
  fs::remove(SetupFolder() / "Utility" / "ScanManager" / "setup.exe");
  const OneClickRun run = RunOneClick(*this);
  EXPECT_EQ(run.shown, (std::vector<LONG>{8, 3, 5, 39, 43, 42}));
  EXPECT_EQ(run.queues, (std::vector<Queue>{{u"Orbel Lumeno 4100", u"Orbel Lumeno 4100 PCL6", u"10.78.0.3"}}));
  EXPECT_TRUE(run.ran.empty());
  EXPECT_NE(InstallerLog().find("Software not on the media, left out:  C:\\Media\\Setup\\Utility\\ScanManager\\setup.exe"),
            std::string::npos);
}

// The software page of the main menu on the family's media: each button
// starts the first model's program from the media (the user agreeing to
// run it as an administrator) and the page stays; Back leads to the main
// menu.
TEST_F(WizardRoadTest, SoftwarePageStartsTheMediasPrograms) {
  for (const char* folder : {"ScanManager", "SupplyMonitor"})
    WriteFile(SetupFolder() / "Utility" / folder / "setup.ini", "[Result]\nRecord=C:\\record.txt\nExitCode=0\n");
  pal::SetSetting("elevation", "agree");
  const auto startedBy = [this](size_t lines) {
    return pal::ui::Call([this, lines](HWND) {
      EXPECT_TRUE(pal::ui::PumpUntil([&] { return Recorded().size() >= lines; }, 20000));
    });
  };
  CPellacoreApp app;
  pal::ui::Queue({pal::ui::Click(CMainMenuDlg::kSoftwareId),                                 // 8
                  pal::ui::Click(CSoftwareInstallDlg::kButtonIds[0]), startedBy(1),          // 9
                  pal::ui::Click(CSoftwareInstallDlg::kButtonIds[1]), startedBy(2),
                  pal::ui::Click(CSoftwareInstallDlg::kBackId), End()});                     // 8
  app.InitInstance();
  pal::SetSetting("elevation", std::nullopt);
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 9, 8}));
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"C:\\Media\\Setup\\Utility\\ScanManager",
                                                  "C:\\Media\\Setup\\Utility\\SupplyMonitor"}));
}

// The USB road of the family's media with the real engine, the sample
// Lumeno 4200 plugged in and the scanner driver's set-up beside the media:
// the driver installation over the USB cable, the driver page with the
// first model's USB scanner driver checked, the installation. Plug and play
// makes the queue on the printer's USB port, the scanner set-up runs from
// the media's Software folder, and the finish page follows.
class UsbInstallRoadTest : public ProgramMediaTest {
 public:
  void SetUp() override {
    ProgramMediaTest::SetUp();
    UseDriverDisk();
    UseScannerSoftware();
    WriteUsbHubRecord(root(), peer_);
    ASSERT_TRUE(cable_.Listening());
    pal::ui::SetIdleTime(60000);
    pal::SetSetting("administrator", "yes");
  }
  std::vector<std::string> Recorded() const {
    std::vector<std::string> lines;
    std::ifstream in(root() / "drive_c" / "record.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The USB road as the user takes it: the driver installation, the
  // licence, the personal method, the USB page's button with the printer
  // plugged in, the driver page's offer as it stands, the installation and
  // its finish page.
  static std::vector<pal::ui::Step> Road() {
    return {pal::ui::Click(CMainMenuDlg::kDriverId),                                                        // 8
            pal::ui::Click(CLicenseAgreementDlg::kAcceptId), pal::ui::Click(CLicenseAgreementDlg::kNextId),  // 3
            pal::ui::Click(CLauncherDlg::kPersonalId), pal::ui::Click(CLauncherDlg::kNextId),               // 16
            pal::ui::Click(CUSBInstallDlg::kMainButtonId),                                                 // 17
            pal::ui::Click(CSelectPrinterDriversDlg::kInstallId),                                          // 53
            WizardRoadTest::AwaitEnd<CProgressDlg>(),                                                      // 43
            WizardRoadTest::End()};                                                                        // 42
  }

  fs::path peer_ = root() / "lumeno-4200-usb.sock";
  UsbCable cable_{peer_};
};

TEST_F(UsbInstallRoadTest, UsbRoadInstallsThePrinterAndTheMediasScannerDriver) {
  WriteFile(root() / "drive_c" / "Software" / "Scan" / "i386_amd64" / "Common" / "setup.ini",
            "[Result]\nRecord=C:\\record.txt\nFile=update_log.txt\nText=0\nExitCode=0\n");
  CPellacoreApp app;
  pal::ui::Queue(Road());
  app.InitInstance();
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 3, 16, 17, 53, 43, 42}));
  EXPECT_EQ(app.m_bInstallScannerDriver, 1);  // the driver page's offer, taken
  EXPECT_EQ(SpoolerQueues(), (std::vector<Queue>{{u"Orbel Lumeno 4200", u"Orbel Lumeno 4200 PCL6", u"USB002"}}));
  // The scanner set-up ran from its copy in the user's temporary folder,
  // without an address: the printer is on USB.
  const auto ran = Recorded();
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].rfind("C:\\Users\\user\\AppData\\Local\\Temp\\", 0), 0u) << ran[0];
  EXPECT_TRUE(ran[0].ends_with("|/v|/s|/clone_wait")) << ran[0];
}

// The USB road taken again on the same machine, the first run's queue
// still on the printer's port: the second installation reinstalls over that
// queue and ends on the finish page; the spooler still has the one queue on
// USB002 with no numbered copy beside it, and no port was added for it.
TEST_F(UsbInstallRoadTest, UsbRoadRunAgainReinstallsOverTheExistingQueue) {
  std::vector<std::string> portsAfterFirst;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    pal::ui::Reset();
    pal::ui::SetIdleTime(60000);
    CPellacoreApp app;
    pal::ui::Queue(Road());
    app.InitInstance();
    EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 3, 16, 17, 53, 43, 42}));
    EXPECT_EQ(SpoolerQueues(), (std::vector<Queue>{{u"Orbel Lumeno 4200", u"Orbel Lumeno 4200 PCL6", u"USB002"}}));
    if (run == 1) portsAfterFirst = SpoolerPorts();
  }
  EXPECT_EQ(SpoolerPorts(), portsAfterFirst);
}

// The USB road's queue is on the printer's USB port, and the spooler lists
// that port as the USB monitor's, with its description; the existing-port
// road's page, taken next, offers it among the computer's ports.
TEST_F(UsbInstallRoadTest, UsbPortOfTheQueueIsListedAndOfferedByTheExistingPortPage) {
  {
    CPellacoreApp app;
    pal::ui::Queue(Road());
    app.InitInstance();
  }
  ASSERT_EQ(SpoolerQueues(), (std::vector<Queue>{{u"Orbel Lumeno 4200", u"Orbel Lumeno 4200 PCL6", u"USB002"}}));
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count));
  std::vector<std::string> usb;
  for (DWORD i = 0; i < count; ++i) {
    const auto& port = reinterpret_cast<const PORT_INFO_2W*>(buffer.data())[i];
    if (std::u16string_view(port.pPortName) == u"USB002")
      usb.push_back(pal::ToUtf8(port.pMonitorName) + " | " + pal::ToUtf8(port.pDescription));
  }
  EXPECT_EQ(usb, std::vector<std::string>{"USB Monitor | Virtual printer port for USB"});

  pal::ui::Reset();
  pal::ui::SetIdleTime(60000);
  std::vector<std::u16string> offered;
  CPellacoreApp app;
  pal::ui::Queue({pal::ui::Click(CMainMenuDlg::kDriverId),                                                        // 8
                  pal::ui::Click(CLicenseAgreementDlg::kAcceptId), pal::ui::Click(CLicenseAgreementDlg::kNextId),  // 3
                  pal::ui::Click(CLauncherDlg::kPortId), pal::ui::Click(CLauncherDlg::kNextId),                   // 16
                  pal::ui::Call([&offered](HWND window) {                                                        // 56
                    HWND box = GetDlgItem(window, CAddPrinterExpDlg::kPortId);
                    const int items = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
                    for (int i = 0; i < items; ++i) {
                      std::u16string text(static_cast<size_t>(SendMessageW(box, CB_GETLBTEXTLEN, i, 0)) + 1, u'\0');
                      SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
                      offered.emplace_back(text.c_str());
                    }
                  }),
                  WizardRoadTest::End()});
  app.InitInstance();
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 3, 16, 56}));
  EXPECT_NE(std::find(offered.begin(), offered.end(), u"USB002"), offered.end()) << offered.size() << " ports offered";
}

// Quitting at any point of an install road: the user presses Escape on the
// window in front and answers the exit confirmation with "Quit". The road
// runs in a second process of this program (a suite named *ChildProcess,
// which CTest does not run on its own), since the quit ends the process;
// the first process checks that it ended cleanly (exit code 0, so no
// sanitizer report either) within a second of the answer. The roads run on
// the scripted engine, each call of which takes a while, so that quits
// come inside engine calls too; the USB road on the real engine. The
// installation itself (page 43) takes no quit, so a road is quit before it.
namespace quit {

constexpr char kChildVariable[] = "ORBEL_QUIT_CHILD";

// A road: its steps and the number of them a quit may come before (up to
// and with the one that starts the installation).
struct Road {
  std::vector<pal::ui::Step> steps;
  size_t quittable;
};

// `address` is the printer's that the by-address road types.
Road RoadNamed(const std::string& name, const char16_t* address = u"10.78.0.41") {
  if (name == "one-click")
    return {{pal::ui::Click(CMainMenuDlg::kQuickSetupId),                                      // 8
             pal::ui::Click(IDOK),  // the .NET Framework notice: go on
             pal::ui::Click(CLicenseAgreementDlg::kAcceptId),                                   // 3
             pal::ui::Click(CLicenseAgreementDlg::kNextId), WizardRoadTest::AwaitEnd<CSearchPrinterDlg>(),  // 5
             DiscoverySearchEnded({}), pal::ui::Click(CPrinterDiscoveryDlg::kNextId),           // 39
             WizardRoadTest::AwaitEnd<CProgressDlg>(), WizardRoadTest::End()},                 // 43, 42
            7};
  if (name == "custom") return {WizardRoadTest::CustomRoad({WizardRoadTest::End()}), 9};
  if (name == "by-address")
    return {{pal::ui::Click(CMainMenuDlg::kDriverId),                                                       // 8
             pal::ui::Click(CLicenseAgreementDlg::kAcceptId), pal::ui::Click(CLicenseAgreementDlg::kNextId),  // 3
             pal::ui::Click(CLauncherDlg::kNetworkId), pal::ui::Click(CLauncherDlg::kNextId),                // 16
             DiscoverySearchEnded({}),                                                                      // 39
             pal::ui::Call([](HWND page) { ::SetFocus(::GetDlgItem(page, CPrinterDiscoveryDlg::kAddLinkId)); }),
             pal::ui::Key(VK_RETURN),
             pal::ui::SetText(CAddPrinterTemplateDlg::kAddressId, address),                                 // 41
             pal::ui::SetText(CAddPrinterTemplateDlg::kPortId, u"Lumeno Desk"),
             pal::ui::Click(CAddPrinterTemplateDlg::kNextId),
             pal::ui::Click(CPrinterDiscoveryDlg::kNextId),                                                 // 39
             pal::ui::Click(CSelectPrinterDriversDlg::kInstallId),                                          // 53
             pal::ui::Click(CLogicalPrinterDlg::kInstallId),                                                // 40
             WizardRoadTest::AwaitEnd<CProgressDlg>(), WizardRoadTest::End()},                             // 43, 42
            14};
  if (name == "existing-port")
    return {{pal::ui::Click(CMainMenuDlg::kDriverId),                                                       // 8
             pal::ui::Click(CLicenseAgreementDlg::kAcceptId), pal::ui::Click(CLicenseAgreementDlg::kNextId),  // 3
             pal::ui::Click(CLauncherDlg::kPortId), pal::ui::Click(CLauncherDlg::kNextId),                   // 16
             pal::ui::Click(CAddPrinterExpDlg::kNextId),                                                    // 56
             pal::ui::Click(CSelectPrinterDriversDlg::kInstallId),                                          // 53
             pal::ui::Click(CLogicalPrinterDlg::kInstallId),                                                // 40
             WizardRoadTest::AwaitEnd<CProgressDlg>(), WizardRoadTest::End()},                             // 43, 42
            8};
  if (name == "usb") return {UsbInstallRoadTest::Road(), 7};
  return {{}, 0};
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// In the second process: the road of the first process's choice, with the
// quit before its step ORBEL_QUIT_STEP after ORBEL_QUIT_DELAY milliseconds;
// the moment "Quit" is answered goes to ORBEL_QUIT_TIME (steady clock,
// nanoseconds). A road the quit ends without ending the process ends it as
// the program does after its page loop.
void RunRoadAndQuit(const std::function<void()>& startUp, const char16_t* address = u"10.78.0.41") {
  Road road = RoadNamed(Variable("ORBEL_QUIT_ROAD"), address);
  const size_t at = std::stoul(Variable("ORBEL_QUIT_STEP"));
  const DWORD delay = std::stoul(Variable("ORBEL_QUIT_DELAY"));
  const std::string timeFile = Variable("ORBEL_QUIT_TIME");
  ASSERT_LT(at, road.steps.size());
  std::vector<pal::ui::Step> steps(road.steps.begin(), road.steps.begin() + at);
  steps.push_back(pal::ui::Call([delay](HWND) { pal::ui::PumpUntil([] { return false; }, delay); }));
  steps.push_back(pal::ui::Key(VK_ESCAPE));
  // The exit confirmation, answered "Quit"; where Escape met another box
  // (the .NET Framework notice), it closed that one: the user presses it
  // again on the page.
  std::function<void(HWND)> answer = [timeFile, &answer](HWND window) {
    auto* box = dynamic_cast<UXStyle::CUXMessageBox*>(CWnd::FromHandlePermanent(window));
    if (!box || !GetDlgItem(window, IDCANCEL)) {
      pal::ui::Queue({pal::ui::Key(VK_ESCAPE), pal::ui::Call(answer)});
      return;
    }
    std::ofstream(timeFile) << std::chrono::steady_clock::now().time_since_epoch().count();
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
  };
  steps.push_back(pal::ui::Call(answer));
  pal::ui::Queue(std::move(steps));
  // The installer's part of a quit ends where the program hands the process
  // to the system (exit, or quick_exit while other threads run); how long
  // the system then takes to tear a sanitized process down on a busy
  // machine is not the installer's.
  static std::string endFile;
  endFile = timeFile + ".end";
  static constexpr void (*stamp)() = [] {
    std::ofstream(endFile) << std::chrono::steady_clock::now().time_since_epoch().count();
  };
  std::atexit(stamp);
  std::at_quick_exit(stamp);
  startUp();
  ExitProcess(0);
}

// The first process: `rounds` rounds (ORBEL_QUIT_ROUNDS when set) of each
// road of `roads` in `childTest`, each quit before a step and after a delay
// of a seeded choice (ORBEL_QUIT_SEED repeats a run).
void QuitAtRandomPoints(const std::string& childTest, const std::vector<std::string>& roads, int rounds) {
  if (!Variable("ORBEL_QUIT_ROUNDS").empty()) rounds = std::stoi(Variable("ORBEL_QUIT_ROUNDS"));
  const unsigned seed = Variable("ORBEL_QUIT_SEED").empty() ? std::random_device{}()
                                                            : static_cast<unsigned>(std::stoul(Variable("ORBEL_QUIT_SEED")));
  std::printf("quit rounds of %s: seed %u (ORBEL_QUIT_SEED=%u repeats them)\n", childTest.c_str(), seed, seed);
  std::mt19937 random(seed);
  const fs::path timeFile = fs::temp_directory_path() / ("quit-" + std::to_string(::getpid()) + ".time");
  const fs::path endFile = timeFile.string() + ".end";
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  for (const std::string& road : roads)
    for (int round = 0; round < rounds; ++round) {
      const size_t at = random() % RoadNamed(road).quittable;
      const unsigned delay = random() % 800;
      SCOPED_TRACE(road + ": quit before step " + std::to_string(at) + " after " + std::to_string(delay) + " ms");
      std::printf("  %s: quit before step %zu after %u ms\n", road.c_str(), at, delay);
      fs::remove(timeFile);
      fs::remove(endFile);
      std::vector<std::string> variables;
      for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TSAN_OPTIONS=", 0) != 0) variables.emplace_back(*e);
      // ThreadSanitizer waits a second at the end of a process whose other
      // threads still run, as the engine's do when the quit ends the
      // process; that second is the sanitizer's, not the installer's.
      variables.push_back("TSAN_OPTIONS=" + Variable("TSAN_OPTIONS") + ":atexit_sleep_ms=0");
      variables.push_back(std::string(kChildVariable) + "=1");
      variables.push_back("ORBEL_QUIT_ROAD=" + road);
      variables.push_back("ORBEL_QUIT_STEP=" + std::to_string(at));
      variables.push_back("ORBEL_QUIT_DELAY=" + std::to_string(delay));
      variables.push_back("ORBEL_QUIT_TIME=" + timeFile.string());
      std::vector<char*> envp;
      for (std::string& v : variables) envp.push_back(v.data());
      envp.push_back(nullptr);
      std::string filter = "--gtest_filter=" + childTest;
      std::vector<char*> argv{const_cast<char*>(program.c_str()), filter.data(), nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      pid_t child = 0;
      const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
      posix_spawn_file_actions_destroy(&actions);
      ASSERT_EQ(started, 0);
      // A road under the sanitizers on a loaded machine takes long; one
      // that does not end within three minutes hangs.
      int status = 0;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
      while (::waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > limit) {
          ::kill(child, SIGKILL);
          ::waitpid(child, &status, 0);
          FAIL() << "the installer did not end within three minutes";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      const auto ended = std::chrono::steady_clock::now().time_since_epoch().count();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "the installer ended with " << (WIFEXITED(status) ? "code " : "signal ")
          << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
      std::ifstream in(timeFile);
      long long answered = 0;
      ASSERT_TRUE(in >> answered) << "no exit confirmation was answered";
      // Where the program left no stamp of its own, the process's end counts.
      long long left = ended;
      if (long long stamped = 0; std::ifstream(endFile) >> stamped) left = stamped;
      const long long milliseconds = (left - answered) / 1000000;
      std::printf("    left %lld ms after the answer, ended %lld ms after it\n", milliseconds,
                  static_cast<long long>((ended - answered) / 1000000));
      EXPECT_LT(milliseconds, 1000) << "milliseconds from the answer to the program's exit";
    }
  fs::remove(timeFile);
  fs::remove(endFile);
}

}  // namespace quit

class QuitRoadChildProcess : public WizardRoadTest {};

TEST_F(QuitRoadChildProcess, RunsTheRoadAndQuits) {
  if (quit::Variable(quit::kChildVariable).empty()) GTEST_SKIP() << "run by WizardRoadTest.QuitAtAnyPointOfARoadEndsTheProgramAtOnce";
  // The engine takes its time, as a printer's answers do.
  script_.callTime = std::chrono::milliseconds(250);
  script_.Targets(u"Network Connection", {DeviceReply(u"Orbel Lumeno 4100", kMac, u"10.78.0.41")});
  quit::RunRoadAndQuit([] {
    CPellacoreApp app;
    app.InitInstance();
  });
}

TEST_F(WizardRoadTest, QuitAtAnyPointOfARoadEndsTheProgramAtOnce) {
  quit::QuitAtRandomPoints("QuitRoadChildProcess.RunsTheRoadAndQuits", {"one-click", "custom", "by-address", "existing-port"},
                           3);
}

// The network roads on the real engine and the Lumeno 4100 in the test's
// namespace: quits inside the engine's searches, which retry for many
// seconds, and inside its check of a typed address.
class NetworkQuitRoadChildProcess : public OnePrinterRoadTest {};

TEST_F(NetworkQuitRoadChildProcess, RunsTheRoadAndQuits) {
  if (quit::Variable(quit::kChildVariable).empty())
    GTEST_SKIP() << "run by WizardRoadTest.QuitInsideTheRealEnginesCallsEndsTheProgramAtOnce";
  quit::RunRoadAndQuit(
      [this] {
        lan_->InClient([] {
          CPellacoreApp app;
          app.InitInstance();
        });
      },
      u"10.78.0.3");
}

TEST_F(WizardRoadTest, QuitInsideTheRealEnginesCallsEndsTheProgramAtOnce) {
  quit::QuitAtRandomPoints("NetworkQuitRoadChildProcess.RunsTheRoadAndQuits",
                           {"one-click", "custom", "by-address", "existing-port"}, 1);
}

class UsbQuitRoadChildProcess : public UsbInstallRoadTest {};

TEST_F(UsbQuitRoadChildProcess, RunsTheRoadAndQuits) {
  if (quit::Variable(quit::kChildVariable).empty()) GTEST_SKIP() << "run by UsbInstallRoadTest.QuitAtAnyPointOfTheRoadEndsTheProgramAtOnce";
  quit::RunRoadAndQuit([] {
    CPellacoreApp app;
    app.InitInstance();
  });
}

TEST_F(UsbInstallRoadTest, QuitAtAnyPointOfTheRoadEndsTheProgramAtOnce) {
  quit::QuitAtRandomPoints("UsbQuitRoadChildProcess.RunsTheRoadAndQuits", {"usb"}, 3);
}

// The page of kind `Page` in front: `window` itself, or the page behind
// the wait box `window` is; null when neither is one.
template <typename Page>
Page* PageInFront(HWND window) {
  for (HWND w = window; w; w = ::GetWindow(w, GW_OWNER) ? ::GetWindow(w, GW_OWNER) : ::GetParent(w))
    if (auto* page = dynamic_cast<Page*>(CWnd::FromHandlePermanent(w))) return page;
  return nullptr;
}

// A step that waits, taking none of the program's messages, until the
// worker of the page of kind `Page` in front has posted one of `reports`
// to it, or `taken` says the page has had its report. The loop the step
// ran in then gives the page its messages: the wait box that the worker's
// start message opens closes on the report before the next step is taken.
// A step that dispatched them itself would run the wait box inside it, and
// the box would take the steps meant for the page (as when the worker's
// start comes after the page went idle).
template <typename Page>
pal::ui::Step Reported(std::vector<UINT> reports, std::function<bool(Page&)> taken) {
  return pal::ui::Call([reports = std::move(reports), taken = std::move(taken)](HWND window) {
    Page* page = PageInFront<Page>(window);
    ASSERT_NE(page, nullptr) << "no page of its kind in front";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    MSG msg{};
    while (!taken(*page) && std::none_of(reports.begin(), reports.end(), [&](UINT report) {
             return ::PeekMessageW(&msg, page->m_hWnd, report, report, PM_NOREMOVE) != FALSE;
           })) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the page's worker did not report within 60 s";
      Sleep(5);
    }
  });
}

// The command lines of a job the printer received, without "@PJL ".
std::vector<std::string> JobLines(const std::string& job) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = job.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = job.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("@PJL ", 0) == 0) lines.push_back(line.substr(5));
  }
  return lines;
}

// The printer's state once it has served what was sent.
setupengine::test::PjlDeviceState ServedBy(setupengine::test::PjlDevice& printer) {
  printer.Stop();
  auto state = printer.With([](setupengine::test::PjlDeviceState& s) { return s; });
  printer.Start();
  return state;
}

// The lines of the one settings job the printer received and restarted
// with; none (and a failure) when it received another number.
std::vector<std::string> TheOneJobOf(setupengine::test::PjlDevice& printer) {
  const auto state = ServedBy(printer);
  EXPECT_EQ(state.reboots, 1);
  EXPECT_EQ(state.jobs.size(), 1u);
  return state.jobs.size() == 1 ? JobLines(state.jobs[0]) : std::vector<std::string>{};
}

// The device set-up from the main menu's support tools with the real engine,
// on the printer network with the Lumeno 4200 also taking PJL on port 9100
// of its address: the printer receives the settings job there.
class DeviceSetupRoadTest : public NetworkRoadTest {
 public:
  void SetUp() override {
    NetworkRoadTest::SetUp();
    if (HasFatalFailure()) return;
    bool listening = false;
    lan_->InPrinter(0, [&] { listening = printer_.ListenTcp(kLanPrinters[0].address); });
    ASSERT_TRUE(listening);
    printer_.Start();
  }
  void TearDown() override {
    printer_.Stop();
    NetworkRoadTest::TearDown();
  }
  // A step that waits for the select-printer page's search, network or
  // fax, to report (see Reported).
  static pal::ui::Step SearchReported() {
    return Reported<CSelectPrinterDlg>({CSelectPrinterDlg::kNetworkSearchDone, CSelectPrinterDlg::kFaxSearchDone},
                                       [](CSelectPrinterDlg& page) { return page.SearchesDone() >= 1; });
  }
  // A step that waits for the select-printer page's search (in the wait
  // box's loop or on the page) to end, then selects the row of `address`;
  // `listed` gets the rows' addresses.
  static pal::ui::Step PrinterPicked(const char16_t* address, std::vector<std::u16string>* listed) {
    return pal::ui::Call([address, listed](HWND window) {
      auto* page = PageInFront<CSelectPrinterDlg>(window);
      ASSERT_NE(page, nullptr) << "no select-printer page in front";
      ASSERT_TRUE(pal::ui::PumpUntil([page] { return page->SearchesDone() >= 1; }, 60000));
      listed->clear();
      for (size_t i = 0; i < page->Rows().size(); ++i) {
        listed->push_back(page->Rows()[i].address);
        if (page->Rows()[i].address != address) continue;
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageW(FramedControl(page->m_hWnd, CSelectPrinterDlg::kListId), LVM_SETITEMSTATE, i,
                     reinterpret_cast<LPARAM>(&item));
      }
    });
  }
  // A set-up over the network from the main menu: the support tools'
  // setting `button`, the network method and the Lumeno 4200 picked from
  // the search's rows (`listed` gets them); then the setting's own pages
  // (`settings`), the confirmation's Apply and the completion's Finish back
  // to the support tools, where the run ends.
  static std::vector<pal::ui::Step> NetworkSetUp(int button, std::vector<std::u16string>* listed,
                                                 std::vector<pal::ui::Step> settings) {
    std::vector<pal::ui::Step> steps{
        pal::ui::ClickOn(CMainMenuDlg::kSupportToolsId, pal::ui::Button::Left),       // 8
        pal::ui::Click(button),                                                       // 10
        pal::ui::Click(CSetupPage::kNextId),                                          // 15, the network
        SearchReported(), PrinterPicked(u"10.78.0.20", listed),                       // 19
        pal::ui::Click(CSetupPage::kNextId)};
    for (pal::ui::Step& step : settings) steps.push_back(std::move(step));
    steps.push_back(pal::ui::Click(CConfirmConfigDlg::kApplyId));                     // 33
    steps.push_back(pal::ui::Click(CCompleteDlg::kFinishId));                         // 34
    steps.push_back(WizardRoadTest::End());                                           // 10
    return steps;
  }
  std::vector<std::string> TheOneJob() { return TheOneJobOf(printer_); }
  setupengine::test::PjlDeviceState Served() { return ServedBy(printer_); }

  setupengine::test::PjlDevice printer_{"lumeno-4200"};
};

// The IP set-up over the network from the main menu: the support tools'
// IP address setting, the network method, the printer picked from the
// search's rows, the default IP page's Advanced, a fixed address typed on
// the IP settings page, the confirmation's Apply and the completion page's
// Finish back to the support tools. The printer then has received one
// settings job with the typed address, mask and gateway, and restarted.
TEST_F(DeviceSetupRoadTest, IpSetUpSendsTheTypedAddressToThePrinter) {
  std::vector<std::u16string> listed;
  const auto shown = RunWizard(NetworkSetUp(
      CSupportToolsDlg::kIpId, &listed,
      {pal::ui::Click(CDefaultIPSetDlg::kAdvancedId),                                // 28
       pal::ui::Call([](HWND w) {                                                    // 30
         SendDlgItemMessageW(w, CIPSettingDlg::kIpv4TypeId, CB_SETCURSEL, 1, 0);
         SendMessageW(w, WM_COMMAND, MAKEWPARAM(CIPSettingDlg::kIpv4TypeId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(GetDlgItem(w, CIPSettingDlg::kIpv4TypeId)));
       }),
       pal::ui::SetText(CIPSettingDlg::kAddressId, u"10.78.0.50"), pal::ui::SetText(CIPSettingDlg::kSubnetId, u"255.255.255.0"),
       pal::ui::SetText(CIPSettingDlg::kGatewayId, u"10.78.0.1"), pal::ui::Click(CSetupPage::kNextId)}));
  EXPECT_EQ(shown, (std::vector<LONG>{8, 10, 15, 19, 28, 30, 33, 34, 10}));
  EXPECT_NE(std::find(listed.begin(), listed.end(), u"10.78.0.20"), listed.end());
  // The Lumeno 4200 reports no MPC option: its commands take the
  // SETWLPARAMS form.
  EXPECT_EQ(TheOneJob(), (std::vector<std::string>{"SETWLPARAMS VSSTACKMODE=IPV4", "SETWLPARAMS IPMODE=MANUAL",
                                                               "SETWLPARAMS IPADDRESS=0A4E0032",
                                                               "SETWLPARAMS SNMADDRESS=FFFFFF00",
                                                               "SETWLPARAMS GTWADDRESS=0A4E0001", "REBOOT"}));
}

// The printer picked on the selection page is the one the set-up goes on
// with, whichever row of the search's it is: the search lists the printers
// by their MAC addresses, which the test network draws anew each run, so
// each printer is picked in turn.
TEST_F(DeviceSetupRoadTest, ThePrinterPickedIsTheOneSetUpWhicheverItsRow) {
  for (const char16_t* address : {u"10.78.0.20", u"10.78.0.3"}) {
    SCOPED_TRACE(pal::ToUtf8(address));
    pal::ui::Reset();
    pal::ui::SetIdleTime(60000);
    std::vector<std::u16string> listed;
    std::u16string target;
    const auto shown = RunWizard({
        pal::ui::ClickOn(CMainMenuDlg::kSupportToolsId, pal::ui::Button::Left),  // 8
        pal::ui::Click(CSupportToolsDlg::kIpId),                                  // 10
        pal::ui::Click(CSetupPage::kNextId),                                      // 15, the network
        SearchReported(), PrinterPicked(address, &listed),                        // 19
        pal::ui::Click(CSetupPage::kNextId),
        pal::ui::Call([&](HWND) { target = GetPellacoreApp()->m_curDevice.m_szIpAddress; }),  // 28
        WizardRoadTest::End()});
    EXPECT_EQ(shown, (std::vector<LONG>{8, 10, 15, 19, 28}));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(target, address);
  }
}

// The wireless set-up over the network from the support tools, on the
// Lumeno 4200's own disk (the family's disk leads with the wired Lumeno
// 4100, whose support tools offer no wireless setting): the network
// method, the printer picked, the manual wireless page, as a printer
// reached over the network has no survey, with a WPA2 network typed, the
// default IP page, the confirmation's Apply and the completion. The printer
// then has received one job with the network and its pass phrase, and the
// interface's addressing by DHCP.
TEST_F(DeviceSetupRoadTest, WirelessSetUpSendsTheTypedNetworkToThePrinter) {
  UseSampleIni("lumeno-4200.ini");
  std::vector<std::u16string> listed;
  const auto shown = RunWizard(NetworkSetUp(
      CSupportToolsDlg::kWirelessId, &listed,
      {pal::ui::Type(CWirelessSettingDlg::kSsidId, u"Orbel Office"),                 // 38
       pal::ui::Select(CWLSettingTemplateDlg::kSecurityId, 3),
       pal::ui::Type(CWLSettingTemplateDlg::kKeyId, u"Secret Phrase 42"), pal::ui::Click(CSetupPage::kNextId),
       pal::ui::Click(CSetupPage::kNextId)}));                                       // 28
  EXPECT_EQ(shown, (std::vector<LONG>{8, 10, 15, 19, 38, 28, 33, 34, 10}));
  EXPECT_NE(std::find(listed.begin(), listed.end(), u"10.78.0.20"), listed.end());
  EXPECT_EQ(TheOneJob(),
            (std::vector<std::string>{"DEFAULT IWAWIRELESS=ON", "SETWLPARAMS SSID=\"Orbel Office\"",
                                      "SETWLPARAMS NETWORKTYPE=INFRASTRUCTURE",
                                      "SETWLPARAMS SECURITY=WPAPSKAES PASSPHRASE=\"Secret Phrase 42\"",
                                      "SETWLPARAMS VSSTACKMODE=IPV4", "SETWLPARAMS IPMODE=DHCP", "REBOOT"}));
}

// The program on the media with the real engine, the sample Lumeno 4200
// on the machine's USB.
class UsbSetupRoadTest : public ProgramMediaTest {
 public:
  void SetUp() override {
    ProgramMediaTest::SetUp();
    const fs::path peer = root() / "lumeno-4200-usb.sock";
    WriteUsbHubRecord(root(), peer);
    ASSERT_TRUE(printer_.ListenUnix(peer.string()));
    // Its connection test: searching, then connected.
    printer_.With([](setupengine::test::PjlDeviceState& s) {
      s.statusSteps = {{"1", "0", true, 1000}, {"4"}};
      return 0;
    });
    printer_.Start();
    CSelectAPDlg::s_settleMilliseconds = 0;
    pal::ui::SetIdleTime(60000);
    pal::SetSetting("administrator", "yes");
  }
  void TearDown() override {
    printer_.Stop();
    ProgramMediaTest::TearDown();
  }
  // A step that, after the survey has reported (Reported), waits for the
  // access-point page to list its rows; `ssids` gets them.
  static pal::ui::Step SurveyRows(std::vector<std::u16string>* ssids) {
    return pal::ui::Call([ssids](HWND window) {
      auto* page = PageInFront<CSelectAPDlg>(window);
      ASSERT_NE(page, nullptr) << "no access-point page in front";
      ASSERT_TRUE(pal::ui::PumpUntil([page] { return page->List().GetItemCount() > 0; }, 60000));
      for (int i = 0; i < page->List().GetItemCount(); ++i) ssids->push_back(page->List().GetItemText(i, 0).GetString());
    });
  }

  setupengine::test::PjlDevice printer_{"lumeno-4200"};
};

// The wireless set-up over USB from the support tools of the Lumeno 4200's
// disk: the USB method, the
// access point chosen from the printer's own survey, its pass phrase, the
// printer's connection test that joins the network, the default IP page,
// the confirmation's Apply and the completion. The printer then has
// received one job with the chosen network and the typed pass phrase.
TEST_F(UsbSetupRoadTest, WirelessSetUpOverUsbJoinsTheSurveyedNetwork) {
  UseSampleIni("lumeno-4200.ini");
  std::vector<std::u16string> ssids;
  CPellacoreApp app;
  pal::ui::Queue({pal::ui::ClickOn(CMainMenuDlg::kSupportToolsId, pal::ui::Button::Left),   // 8
                  pal::ui::Click(CSupportToolsDlg::kWirelessId),                            // 10
                  pal::ui::Click(CSelectMethodDlg::kUsbId), pal::ui::Click(CSetupPage::kNextId),  // 15
                  Reported<CSelectAPDlg>({CSelectAPDlg::kSearchFinished},                   // 24
                                         [](CSelectAPDlg& page) { return page.List().GetItemCount() > 0; }),
                  SurveyRows(&ssids), pal::ui::Click(CSetupPage::kNextId),
                  pal::ui::Type(CEnterAPPwdDlg::kKeyId, u"correct horse battery"),         // 25
                  pal::ui::Click(CSetupPage::kNextId),
                  WizardRoadTest::AwaitEnd<CCheckWirelessDlg>(),                            // 26
                  pal::ui::Click(CSetupPage::kNextId),                                      // 28
                  pal::ui::Click(CConfirmConfigDlg::kApplyId),                              // 33
                  pal::ui::Click(CCompleteDlg::kFinishId),                                  // 34
                  WizardRoadTest::End()});                                                  // 10
  app.InitInstance();
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 10, 15, 24, 25, 26, 28, 33, 34, 10}));
  EXPECT_EQ(ssids, (std::vector<std::u16string>{u"Orbel Office", u"Orbel Guest", u"Workshop"}));
  EXPECT_EQ(TheOneJobOf(printer_),
            (std::vector<std::string>{"DEFAULT IWAWIRELESS=ON", "SETWLPARAMS SSID=\"Orbel Office\"",
                                      "SETWLPARAMS NETWORKTYPE=INFRASTRUCTURE",
                                      "SETWLPARAMS SECURITY=WPAPSKAES PASSPHRASE=\"correct horse battery\"",
                                      "SETWLPARAMS VSSTACKMODE=IPV4", "SETWLPARAMS IPMODE=DHCP", "REBOOT"}));
  EXPECT_GE(ServedBy(printer_).starts, 1);  // the connection test ran on the printer
}

// The IP set-up over USB from the support tools of the family's disk: the
// USB method finds the plugged-in printer, the default IP page proposes
// IPv4 with DHCP, the confirmation's Apply and the completion. The printer
// then has received one job asking for exactly that.
TEST_F(UsbSetupRoadTest, IpSetUpOverUsbSendsTheDefaultSettings) {
  CPellacoreApp app;
  pal::ui::Queue({pal::ui::ClickOn(CMainMenuDlg::kSupportToolsId, pal::ui::Button::Left),   // 8
                  pal::ui::Click(CSupportToolsDlg::kIpId),                                  // 10
                  pal::ui::Click(CSelectMethodDlg::kUsbId), pal::ui::Click(CSetupPage::kNextId),  // 15
                  pal::ui::Click(CSetupPage::kNextId),                                      // 28
                  pal::ui::Click(CConfirmConfigDlg::kApplyId),                              // 33
                  pal::ui::Click(CCompleteDlg::kFinishId),                                  // 34
                  WizardRoadTest::End()});                                                  // 10
  app.InitInstance();
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{8, 10, 15, 28, 33, 34, 10}));
  EXPECT_EQ(TheOneJobOf(printer_),
            (std::vector<std::string>{"SETWLPARAMS VSSTACKMODE=IPV4", "SETWLPARAMS IPMODE=DHCP", "REBOOT"}));
}

// All three printers on the network: the Lumeno 4300 is reached over the
// network only.
class ThreePrinterSetupRoadTest : public DeviceSetupRoadTest {
 public:
  ThreePrinterSetupRoadTest() { printers_ = {0, 1, 2}; }
};

// The fax set-up, which only the welcome page starts: from the IP set-up's
// printer selection with the network-only Lumeno 4300 picked, Back leads
// to the welcome page, as that model has two set-up features; there the
// fax settings, the telephone line page, the network method, the Lumeno
// 4200 picked from the fax search, the fax settings page with a header and
// a number typed, the confirmation's Apply and the completion. The printer
// then has the header and the number as typed, its other fax values as it
// reported them.
TEST_F(ThreePrinterSetupRoadTest, FaxSetUpFromTheWelcomePageSendsTheTypedHeader) {
  std::vector<std::u16string> listed, faxListed;
  const auto shown = RunWizard(
      {pal::ui::ClickOn(CMainMenuDlg::kSupportToolsId, pal::ui::Button::Left),       // 8
       pal::ui::Click(CSupportToolsDlg::kIpId),                                      // 10
       pal::ui::Click(CSetupPage::kNextId),                                          // 15, the network
       SearchReported(), PrinterPicked(u"10.78.0.7", &listed),                       // 19
       pal::ui::Click(CSetupPage::kBackId),
       pal::ui::Click(CWelcomDlg::kFaxId), pal::ui::Click(CSetupPage::kNextId),      // 14
       pal::ui::Click(CSetupPage::kNextId),                                          // 35
       pal::ui::Click(CSetupPage::kNextId),                                          // 15, the network
       SearchReported(), PrinterPicked(u"10.78.0.20", &faxListed),                   // 19
       pal::ui::Click(CSetupPage::kNextId),
       pal::ui::SetText(CFAXSettingDlg::kHeaderNameId, u"R&D <Fax>"),               // 32
       pal::ui::SetText(CFAXSettingDlg::kFaxNumberId, u"+49 30 1234"), pal::ui::Click(CSetupPage::kNextId),
       pal::ui::Click(CConfirmConfigDlg::kApplyId),                                  // 33
       pal::ui::Click(CCompleteDlg::kFinishId),                                      // 34
       WizardRoadTest::End()});                                                      // 10
  EXPECT_EQ(shown, (std::vector<LONG>{8, 10, 15, 19, 14, 35, 15, 19, 32, 33, 34, 10}));
  EXPECT_NE(std::find(listed.begin(), listed.end(), u"10.78.0.7"), listed.end());
  EXPECT_NE(std::find(faxListed.begin(), faxListed.end(), u"10.78.0.20"), faxListed.end());
  const auto state = Served();
  ASSERT_EQ(state.jobs.size(), 1u);
  const auto fax = [&](const char* key) {
    const auto it = state.fax.find(key);
    return it == state.fax.end() ? std::string("(none)") : it->second;
  };
  EXPECT_EQ(fax("FAX_SET_SD_HEAD_NAME"), "R&D <Fax>") << state.jobs[0];
  EXPECT_EQ(fax("FAX_SET_G3ID"), "+49 30 1234") << state.jobs[0];
  EXPECT_EQ(fax("FAX_SET_COUNTRY"), "UNITEDSTATES") << state.jobs[0];
}

}  // namespace
}  // namespace pellacore::test
