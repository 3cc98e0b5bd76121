// The one-click results: the found-printer page with what it will install,
// the page that puts the printer on the PC's wireless network, the retry
// page after a failed re-find, and the one-click road through them against
// the scripted engine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "root/PageLoop.h"
#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/PageTable.h"
#include "pages/install/FinishPages.h"
#include "pages/search/PrinterFoundConnectDlg.h"
#include "pages/search/PrinterFoundDlg.h"
#include "pages/search/SearchRetryDlg.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "engine_script.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// The address that ties the tests together: FoundDevice puts it in the found record, Script
// reports it for the WPS printer, and the re-find has to come back to it.
const std::u16string kMac = u"00:50:c2:29:42:00";

// The reply for a printer without a port: it has no port_name element, which is what sets it apart
// from NetworkDevice below.
std::u16string Device(const std::u16string& model, const std::u16string& mac) {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><device><model>" + model +
         u"</model><mac><string>" + mac + u"</string></mac><ip><string>10.0.0.7</string></ip></device></root>";
}

// The engine of the one-click road: a profile, the WPS device, the network
// devices per re-find attempt, and the answers to the selection, the
// profile and "Send Settings". Every request is recorded.
class Script : public EngineScript {
 public:
  BOOL selectAnswer = TRUE, setAnswer = TRUE, sendAnswer = TRUE;
  // Each network search uses up one entry, so {0, 0, 1} would fail twice and find one printer the
  // third time. WPS and USB searches do not touch the list.
  std::vector<int> networkCounts;  // per network search; 0 beyond
  // Filled under lock_ while a page's worker may be running, so tests read it through Requests()
  // or Count().
  std::vector<std::u16string> requests;

  // Returns a copy, so the caller can walk through it without the lock while the engine goes on
  // recording.
  std::vector<std::u16string> Requests() {
    std::lock_guard hold(lock_);
    return requests;
  }
  // Counts the requests that contain the text, each one once. Requests() takes the lock, so this
  // must not be called with lock_ held: the mutex is not recursive.
  int Count(const char16_t* title) {
    int n = 0;
    for (const auto& r : Requests())
      if (r.find(title) != std::u16string::npos) ++n;
    return n;
  }
  INT EnumTarget(const std::u16string& request) override {
    // Recorded before the lock is taken below, because Note() locks the same mutex and would
    // otherwise block for good.
    Note(request);
    std::lock_guard hold(lock_);
    // The kind of the last search decides what NextTarget hands out, so it is set anew each time:
    // false for WPS and USB, true for any other request.
    networkSearch_ = false;
    if (request.find(u"WPS Static-PIN") != std::u16string::npos) return 1;
    if (request.find(u"USB Connection") != std::u16string::npos) return 0;
    networkSearch_ = true;
    return networkAt_ < networkCounts.size() ? networkCounts[networkAt_++] : 0;
  }
  // The network's printers in the engine's order (none: the WPS printer
  // alone).
  std::vector<std::u16string> networkDevices;
  // After a WPS search, or with no networkDevices, the list is the one WPS printer: the first call
  // gives it and the next gives an empty string, which ends the list. After a network search the
  // calls walk through networkDevices.
  std::u16string NextTarget(bool first) override {
    std::lock_guard hold(lock_);
    if (!networkSearch_ || networkDevices.empty()) return first ? Device(u"Lumeno 4200", kMac) : std::u16string();
    // Asking for the first target starts the list over, so a later re-find sees the same printers
    // in the same order.
    if (first) nextDevice_ = 0;
    return nextDevice_ < networkDevices.size() ? networkDevices[nextDevice_++] : std::u16string();
  }
  BOOL SetTarget(const std::u16string& target, std::u16string&) override {
    // The prefix is the script's own, so that Count(u"SetTarget ") finds selections, whose text is
    // otherwise only the target.
    Note(u"SetTarget " + target);
    return selectAnswer;
  }
  std::u16string Get(const std::u16string& request) override {
    Note(request);
    // Only the question for wireless profiles has an answer; other questions get an empty reply.
    if (request.find(u"Available Wireless Profile") == std::u16string::npos) return u"";
    // The list has one entry, numbered from 0, with the same network name that FoundDevice writes
    // into the app.
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><info_type>info</info_type>"
           u"<info_number>1</info_number><data_0><string>OrbelOffice</string></data_0></root>";
  }
  BOOL Set(const std::u16string& request) override {
    // Noted before the sleep, so a test can see that the profile is on its way while the printer
    // is still busy with it. The lock is free again during the sleep, and Count() does not wait
    // for it.
    Note(request);
    std::this_thread::sleep_for(setTime);
    return setAnswer;
  }
  std::chrono::milliseconds setTime{0};  // how long the printer takes a profile
  BOOL Action(const std::u16string& request) override {
    Note(request);
    return sendAnswer;
  }
  BOOL Terminate() override { return TRUE; }

 private:
  void Note(const std::u16string& request) {
    std::lock_guard hold(lock_);
    requests.push_back(request);
  }
  // Guards the recorded requests and the search state below. The answers and lists above are
  // filled in by the test before the script is played.
  std::mutex lock_;
  size_t networkAt_ = 0;
  bool networkSearch_ = false;
  size_t nextDevice_ = 0;
};

// A network printer with its port.
std::u16string NetworkDevice(const std::u16string& mac, const std::u16string& ip) {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><device><model>Lumeno 4200</model>"
         u"<mac><string>" + mac + u"</string></mac><ip><string>" + ip + u"</string></ip></device><other><port_name>"
         u"<string>IP_" + ip + u"</string></port_name></other></root>";
}

// Runs single pages, or the whole page loop, on the shared app_ with queued user steps. A test
// sets the flow, calls FoundDevice, plays a Script where the page talks to the engine, and then
// checks the next page and what the app holds. Steps are taken in the order they were queued, one
// for each window that is waiting for the user, so a box that opens takes a step too.
class OneClickTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    // The base comes first, since Model() reaches into gINIFile.
    ScriptedPageTest::SetUp();
    // One second keeps the connect page short but still leaves it a wait; tests that need another
    // length set their own.
    Model().m_nWaitingPrinterRestartTime = 1;
  }
  // The current model: the sample's Lumeno 4200 as the set-up INI gives it.
  ModelSettings& Model() {
    // The key has to be the model name that FoundDevice writes, since the record is found by it.
    // The brackets make the record when there is none. The three connection switches are set to 1
    // again on each call, so a test cannot keep one of them off across a later Model().
    ModelSettings& model = gINIFile->m_mapModels[u"Lumeno 4200"];
    model.m_bSupportWireless = model.m_bSupportEthernet = model.m_bSupportUsb = 1;
    return model;
  }
  void FoundDevice(const std::u16string& model = u"Lumeno 4200") {
    // The list is replaced, not added to, so a test that loops over cases has exactly one found
    // device each time.
    app_.m_vecDevices.clear();
    DeviceRecord record{};
    CopyToField(record.m_szModelName, model);
    CopyToField(record.m_szMacAddress, kMac);
    app_.m_vecDevices.push_back(record);
    CopyToField(app_.m_szWirelessProfile, u"OrbelOffice");
  }
  LONG Run(LONG code, std::vector<pal::ui::Step> steps) {
    auto page = BuildPage(*FindPage(code));
    // Queued before DoModal, whose message loop is what plays the steps; DoModal returns when the
    // page has ended.
    pal::ui::Queue(std::move(steps));
    page->DoModal();
    // Stays 0 when the page was closed by End() and no button chose a page.
    return page->m_nNextPage;
  }
  static pal::ui::Step Picture(const char* golden) {
    return pal::ui::Call([golden](HWND window) { EXPECT_TRUE(MatchesPageGolden(window, golden)); });
  }
  // Lets the page's worker report: the page's loop runs until the page has
  // ended (a box it shows takes the next step meanwhile).
  static pal::ui::Step AwaitEnd() {
    return pal::ui::Call([](HWND window) { pal::ui::PumpUntil([window] { return !IsWindowVisible(window); }, 30000); });
  }
  // On the page loop's road: lets page `code` report and waits for its end.
  // A worker's result can come before the page's loop is idle: when page
  // `code` has ended before it had a turn, the page after it goes on at
  // once, and a box it shows meanwhile takes the next step.
  pal::ui::Step PageEnds(LONG code) {
    return pal::ui::Call([this, code](HWND window) {
      // If the page has already gone, its turn is over and the step passes without waiting; the
      // steps after it then belong to the windows that follow.
      if (app_.m_vecPagesShown.empty() || app_.m_vecPagesShown.back() != code) return;
      // A message box has no CTemplateDlg object behind its window, so nothing is waited for there
      // and the box is left to the next step.
      if (!dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window))) return;
      pal::ui::PumpUntil([window] { return !IsWindowVisible(window); }, 30000);
    });
  }
  // Closes the page without its buttons. Tests use it to show that the page was still standing
  // after the steps before it.
  static pal::ui::Step End() {
    return pal::ui::Call([](HWND window) { EndDialog(window, IDOK); });
  }
  std::u16string English(const char16_t* key) { return GetLocalizedString(1033, key, 0); }
};

// ------------------------------------------------------------ found page --

TEST_F(OneClickTest, AdditionListFollowsTheOneClickDriversScannerAndFlow) {
  const std::u16string pcl = English(u"IDS_PCL_DRIVER_ADDITION"), ps = English(u"IDS_PS_COLOR_DRIVER_ADDITION"),
                       fax = English(u"IDS_FAX_DRIVER_ADDITION"), scan = English(u"IDS_SCAN_DRIVER_ADDITION"),
                       suite = English(u"IDS_INTERGRATEDUTILITY_SOFTWARE_ADDITION"),
                       monitor = English(u"IDS_SUPPLYMONITOR_SOFTWARE_ADDITION");
  // An empty text would make the expected lists below look alike, so the test stops here if one is
  // not found.
  ASSERT_FALSE(pcl.empty() || ps.empty() || fax.empty() || scan.empty() || suite.empty() || monitor.empty());
  // Written with kind 9 first to show that the order comes from the map: it sorts by kind, so the
  // suite (1) stands before the monitor (9) in the list.
  const std::map<LONG, std::u16string> software{{9, u"SupplyMonitor"}, {1, u"IntergratedUtility"}};
  struct Case {
    const char* name;
    DWORD qsPdl, pdl;
    // A scanKind of 0 is a scanner for any connection, 1 one for the network and 2 one for USB. It
    // counts only when it fits the way the printer was found, so kind 2 is left out after a WPS
    // find (INSTALL_NONE) and kept after INSTALL_USB.
    LONG scanKind, flowInstall;
    std::map<LONG, std::u16string> software;
    // A driver's text is followed by a line feed here, a software's text is not.
    std::u16string list;
    bool scanner;
  } const cases[] = {
      {"PCL and PS: PCL first, then PS, then software in kind order", PDL_PCL | PDL_PS_COLOR, PDL_PCL | PDL_PS_COLOR, 0,
       INSTALL_WIRELESS, software, pcl + u"\n" + ps + u"\n" + suite + monitor, false},
      {"fax before PCL",
       PDL_PCL | PDL_FAX,
       PDL_PCL | PDL_FAX,
       0,
       INSTALL_WIRELESS,
       {},
       fax + u"\n" + pcl + u"\n",
       false},
      {"scanner on any connection",
       PDL_PCL,
       PDL_PCL | PDL_SCANNER,
       0,
       INSTALL_WIRELESS,
       {},
       pcl + u"\n" + scan + u"\n",
       true},
      {"USB scanner after a USB find",
       PDL_PCL,
       PDL_PCL | PDL_SCANNER,
       2,
       INSTALL_USB,
       {},
       pcl + u"\n" + scan + u"\n",
       true},
      {"USB scanner after a WPS find", PDL_PCL, PDL_PCL | PDL_SCANNER, 2, INSTALL_NONE, {}, pcl + u"\n", false},
      {"network scanner after a network find",
       PDL_PCL,
       PDL_PCL | PDL_SCANNER,
       1,
       INSTALL_ETHERNET,
       {},
       pcl + u"\n" + scan + u"\n",
       true},
      {"network scanner after a USB find", PDL_PCL, PDL_PCL | PDL_SCANNER, 1, INSTALL_USB, {}, pcl + u"\n", false},
      {"PS mono has no key word", PDL_PS_MONO, PDL_PS_MONO, 0, INSTALL_WIRELESS, {}, u"", false},
      {"nothing at all", 0, 0, 0, INSTALL_WIRELESS, {}, u"", false},
      {"software only", 0, 0, 0, INSTALL_WIRELESS, software, suite + monitor, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelSettings model;
    model.m_dwQsPdl = c.qsPdl;
    model.m_dwPdl = c.pdl;
    model.m_nScanConnection = c.scanKind;
    model.m_mapQsSoftware = c.software;
    EXPECT_EQ(pal::ToUtf8(BuildAdditionList(1033, model, c.flowInstall)), pal::ToUtf8(c.list));
    // Checked beside the list because the two must agree: a scanner the page names has to be one
    // that will be installed.
    EXPECT_EQ(InstallsScannerDriver(model, c.flowInstall), c.scanner);
  }
}

TEST_F(OneClickTest, PrinterNameCheckRefusesBadNamesAndReportsTakenOnes) {
  const std::vector<std::u16string> installed{u"Office Lumeno", u"Lumeno", u"Taken", u""};
  struct Case {
    std::u16string name;
    // 0 accepts the name, 1 refuses it and 2 says that a queue has it. Case and blanks at the end
    // do not make a name different ("taken  " is Taken), while a blank at the front refuses it.
    // The length limit lies at 62 characters.
    int result;
  } const cases[] = {
      {u"", 1},
      {u" Lumeno 4200", 1},
      {u"Lumeno=4200", 1},
      {u"Lumeno,4200", 1},
      {u"Lumeno!4200", 1},
      {u"Lumeno\\4200", 1},
      {u"Lumeno;4200", 1},
      {std::u16string(62, u'a'), 0},
      {std::u16string(63, u'a'), 1},
      {u"Taken", 2},
      {u"taken  ", 2},
      {u"Taken (Copy 1)", 0},
      {u"Lumeno 4200", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPrinterName(c.name, installed, u"Copy"), c.result) << pal::ToUtf8(c.name);
}

// What each way off page 6 leads to, and what it leaves behind.
TEST_F(OneClickTest, FoundPageLeavesByItsButtonsAsTheFlowSays) {
  // The queue makes the plain name a taken one, so the tool flow offers "Lumeno 4200 (Copy 1)".
  // The one-click flow hands on the plain name all the same.
  ASSERT_TRUE(InstallLocalPrinter(u"Lumeno 4200"));
  Model().m_dwPdl = PDL_PCL | PDL_SCANNER;
  // A scanner on USB only: the same model has its scanner installed after the USB find and not
  // after the WPS find, which the first two cases tell apart.
  Model().m_nScanConnection = 2;
  struct Case {
    const char* name;
    LONG flow, flowInstall;
    std::u16string model;
    // 1027 is the button that goes on and 1011 is Back. Where the name is refused the page stays,
    // so End() has to close it and next is 0.
    std::vector<pal::ui::Step> steps;
    LONG next;
    // The flag goes in as 1, so a 0 means that the page cleared it, as after the WPS find. Back
    // and the tool flow leave it alone.
    BOOL scanner;
    std::u16string printerName;  // the queue name the page hands on
    LONG flowAfter;
  } const cases[] = {
      {"WPS find: connect", 1, INSTALL_NONE, u"Lumeno 4200", {pal::ui::Click(1027)}, 13, 0, u"Lumeno 4200", 1},
      {"USB find: install at once with the USB scanner",
       1,
       INSTALL_USB,
       u"Lumeno 4200",
       {pal::ui::Click(1027)},
       43,
       1,
       u"Lumeno 4200",
       1},
      {"one-click Back: the licence", 1, INSTALL_NONE, u"Lumeno 4200", {pal::ui::Click(1011)}, 3, 1, u"Lumeno 4200", 1},
      {"tool flow: the copy name is accepted",
       12,
       INSTALL_NONE,
       u"Lumeno 4200",
       {pal::ui::Click(1027)},
       13,
       1,
       u"Lumeno 4200 (Copy 1)",
       12},
      {"tool flow: a name with ! keeps the page",
       12,
       INSTALL_NONE,
       u"Lumeno!4200",
       {pal::ui::Click(1027), End()},
       0,
       1,
       u"Lumeno!4200",
       12},
      {"tool flow: no device, no name", 12, INSTALL_NONE, u"", {pal::ui::Click(1027), End()}, 0, 1, u"", 12},
      {"tool flow Back: the support tools, flow left",
       12,
       INSTALL_NONE,
       u"Lumeno 4200",
       {pal::ui::Click(1011)},
       10,
       1,
       u"Lumeno 4200",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // The app is shared by the cases, and a page changes the flow, the name and the flags, so each
    // case sets them afresh.
    app_.m_flow = c.flow;
    app_.m_flowInstall = c.flowInstall;
    app_.m_bInstallScannerDriver = 1;
    app_.m_bStartedForSupportTool = 1;
    app_.m_strPrinterName.clear();
    FoundDevice(c.model);
    // FoundDevice adds a record even for an empty model name; the case without a device needs the
    // list itself to be empty.
    if (c.model.empty()) app_.m_vecDevices.clear();
    EXPECT_EQ(Run(6, c.steps), c.next);
    EXPECT_EQ(app_.m_bInstallScannerDriver, c.scanner);
    EXPECT_EQ(pal::ToUtf8(app_.m_strPrinterName), pal::ToUtf8(c.printerName));
    EXPECT_EQ(app_.m_flow, c.flowAfter);
    // Page 10 is reached only by Back in the tool flow, which also takes back that the wizard was
    // started for a support tool.
    if (c.next == 10) {
      EXPECT_EQ(app_.m_bStartedForSupportTool, 0);
    }
  }
}

// The access-point link of the tool flow, by click and by Enter.
TEST_F(OneClickTest, FoundPageLinkChoosesAnotherAccessPoint) {
  app_.m_flow = 12;
  FoundDevice();
  for (bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "click");
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    std::vector<pal::ui::Step> steps;
    if (enter) {
      // Enter goes to the control that has the focus, so the link gets it first. Otherwise the key
      // would not test the link.
      steps = {pal::ui::Call([](HWND page) { SetFocus(GetDlgItem(page, CPrinterFoundDlg::kOtherAccessPointId)); }),
               pal::ui::Key(VK_RETURN)};
    } else {
      steps = {pal::ui::ClickOn(CPrinterFoundDlg::kOtherAccessPointId, pal::ui::Button::Left)};
    }
    // Page 15 is also where the tool flow goes when the connection fails, see
    // ConnectWorkerLeadsByFlowAndAnswers.
    EXPECT_EQ(Run(6, steps), 15);
  }
}

// Alt+F4, Esc and the hidden Cancel all ask first; Return keeps the page.
TEST_F(OneClickTest, FoundPageAsksBeforeQuitting) {
  app_.m_flow = 1;
  FoundDevice();
  const std::vector<std::vector<pal::ui::Step>> ways = {
      pal::ui::Chord({VK_MENU, VK_F4}), {pal::ui::Key(VK_ESCAPE)}, {pal::ui::Call([](HWND page) {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(CPrinterFoundDlg::kCancelId, BN_CLICKED), 0);
      })}};
  for (size_t way = 0; way < ways.size(); ++way) {
    SCOPED_TRACE(way);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    std::vector<pal::ui::Step> steps = ways[way];
    steps.push_back(pal::ui::Click(IDOK));  // Return
    // This click can only lead to page 13 if Return really left the page open, so the result of
    // Run proves it.
    steps.push_back(pal::ui::Click(1027));  // the page is still there
    EXPECT_EQ(Run(6, steps), 13);
    const auto shown = pal::ui::Shown();
    // Windows are listed as they end, so the question comes before the page that asked it.
    ASSERT_EQ(shown.size(), 2u);  // the confirmation, then the page
    EXPECT_EQ(shown[0].controls.empty(), false);
  }
}

TEST_F(OneClickTest, SupplyMonitorBoxFollowsTheLanguageList) {
  struct Case {
    LANGID lang;
    // A path with language 0 holds for any language. One with a language of its own shows the box
    // in that language only: 1033 does not help a Japanese page.
    LanguageValueList paths;
    bool shown;
  } const cases[] = {
      {1041, {{1033, u"monitor.exe"}}, false},
      {1041, {{0, u"monitor.exe"}}, true},
      {1033, {{1033, u"monitor.exe"}}, true},
      {1033, {}, false},
  };
  app_.m_flow = 1;
  FoundDevice();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lang << " with " << c.paths.size() << " paths");
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_wUILangID = c.lang;
    Model().m_vecSupplyMonitorQsPath = c.paths;
    // Cleared so that a choice left by the case before cannot pass for one made here.
    Model().m_mapSoftwareSelection.clear();
    std::vector<pal::ui::Step> steps;
    // The click is queued only where the box can take it; a hidden box would leave the step
    // without a target.
    if (c.shown) steps.push_back(pal::ui::Click(CPrinterFoundDlg::kSupplyMonitorId));
    steps.push_back(End());
    Run(6, steps);
    const auto shown = pal::ui::Shown();
    ASSERT_FALSE(shown.empty());
    // The page is the last window to end, so it is at the back of the list.
    const pal::ui::ControlShown* box = shown.back().Control(CPrinterFoundDlg::kSupplyMonitorId);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->visible, c.shown);
    EXPECT_EQ(box->enabled, c.shown);
    if (c.shown) {
      EXPECT_EQ(Model().m_mapSoftwareSelection[u"SupplyMonitor"], 1);
      // On the way in again the box stands unchecked, and the choice with it.
      pal::ui::Reset();
      pal::ui::SetIdleTime(20000);
      Run(6, {End()});
      EXPECT_EQ(Model().m_mapSoftwareSelection[u"SupplyMonitor"], 0);
    } else {
      EXPECT_EQ(box->check, static_cast<UINT>(BST_UNCHECKED));
    }
  }
  app_.m_wUILangID = 1033;
}

TEST_F(OneClickTest, FoundPagesMatchTheirGoldenPictures) {
  // These settings give the pictures their additions: two drivers and two programs, so the list
  // has more than one line to lay out.
  Model().m_dwQsPdl = PDL_PCL | PDL_PS_COLOR;
  Model().m_dwPdl = PDL_PCL | PDL_PS_COLOR | PDL_FAX;
  Model().m_mapQsSoftware = {{1, u"IntergratedUtility"}, {9, u"SupplyMonitor"}};
  // Language 0, so that the supply monitor box shows in the Japanese picture as well as in the
  // English ones.
  Model().m_vecSupplyMonitorQsPath = {{0, u"monitor.exe"}};
  struct Case {
    LONG flow, flowInstall;
    LANGID lang;
    const char* golden;
  } const cases[] = {
      {1, INSTALL_NONE, 1033, "printer_found_en.png"},
      {1, INSTALL_NONE, 1041, "printer_found_ja.png"},
      {1, INSTALL_USB, 1033, "printer_found_usb.png"},
      {12, INSTALL_NONE, 1033, "printer_found_tool_flow.png"},
  };
  FoundDevice();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    pal::ui::Reset();
    app_.m_flow = c.flow;
    app_.m_flowInstall = c.flowInstall;
    app_.m_wUILangID = c.lang;
    // The picture is taken while the page stands, and End() then closes it; the next page does not
    // matter here.
    Run(6, {Picture(c.golden), End()});
  }
  app_.m_wUILangID = 1033;
}

// ---------------------------------------------------------- connect page --

TEST_F(OneClickTest, RestartWaitTakesTheSettingOrTheDefault) {
  struct Case {
    LONG seconds;
    // A negative setting, such as the -1000 of a model without the key, gives 30 seconds, while 0
    // is a real setting and means no wait. The rest is seconds times 1000, held at 86400000, one
    // day: 0x7FFFFFFF seconds would not fit a DWORD in milliseconds.
    DWORD milliseconds;
  } const cases[] = {{-1000, 30000}, {-1, 30000}, {0, 0}, {1, 1000}, {30, 30000}, {0x7FFFFFFF, 86400000}};
  for (const Case& c : cases) EXPECT_EQ(RestartWaitMilliseconds(c.seconds), c.milliseconds) << c.seconds;
}

// The worker by flow and the engine's three answers: the page that follows,
// the flags and the requests the engine saw.
TEST_F(OneClickTest, ConnectWorkerLeadsByFlowAndAnswers) {
  struct Case {
    LONG flow;
    BOOL select, set, send;
    // Flow 1 goes on to the search page 5, or shows a box and returns to the main menu 8. Flow 12
    // goes to 34, or to the access points on 15 without a box.
    LONG next;
    // The worker selects the printer, sends the profile and then "Send Settings", and stops at the
    // first refusal. A refused selection therefore gives 0 and 0, a refused profile 1 and 0.
    int profiles, sends;
    bool box;
  } const cases[] = {
      {1, TRUE, TRUE, TRUE, 5, 1, 1, false},    {1, TRUE, FALSE, TRUE, 8, 1, 0, true},
      {1, TRUE, TRUE, FALSE, 8, 1, 1, true},    {1, FALSE, TRUE, TRUE, 8, 0, 0, true},
      {12, TRUE, TRUE, TRUE, 34, 1, 1, false},  {12, TRUE, FALSE, TRUE, 15, 1, 0, false},
      {12, TRUE, TRUE, FALSE, 15, 1, 1, false}, {12, FALSE, TRUE, TRUE, 15, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flow " << c.flow << " select " << c.select << " set " << c.set << " send "
                                      << c.send);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    // Both are emptied first, so the checks after the run show what this run's worker set.
    app_.m_bRefindDevice = 0;
    app_.m_curDevice = DeviceRecord{};
    FoundDevice();
    Script script;
    script.selectAnswer = c.select;
    script.setAnswer = c.set;
    script.sendAnswer = c.send;
    engine_->Play(&script);
    std::vector<pal::ui::Step> steps{AwaitEnd()};
    // The box opens while AwaitEnd is still waiting for the page, and takes this click; only then
    // can the page end.
    if (c.box) steps.push_back(pal::ui::Click(IDOK));
    EXPECT_EQ(Run(13, steps), c.next);
    // The engine holds a plain pointer to the script, which lives on this block's stack, so it is
    // taken away before the block ends.
    engine_->Play(nullptr);
    EXPECT_EQ(script.Count(u"SetTarget "), 1);
    EXPECT_EQ(script.Count(u"Set Wireless Network Profile"), c.profiles);
    EXPECT_EQ(script.Count(u"<title>Send Settings</title>"), c.sends);
    // The current device is set from the found one even when the engine refuses the selection.
    EXPECT_EQ(std::u16string(app_.m_curDevice.m_szMacAddress), kMac);
    // The flag tells the search page to look for this printer again, so it is set only on the way
    // there.
    EXPECT_EQ(app_.m_bRefindDevice, c.next == 5 ? 1 : 0);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), c.box ? 2u : 1u);
    if (c.box) {
      const std::u16string message = English(u"MSG_CAN_NOT_CONNECT_TO_PRINTER");
      bool found = false;
      // The box ends before the page, so its controls are in the first window shown.
      for (const auto& control : shown[0].controls) found = found || control.text == message;
      EXPECT_TRUE(found);
    }
    if (script.Count(u"Set Wireless Network Profile")) {
      const auto requests = script.Requests();
      // The profile has to name the network that FoundDevice stored in the app, not just any
      // network.
      bool ssid = false;
      for (const auto& r : requests) ssid = ssid || r.find(u"OrbelOffice") != std::u16string::npos;
      EXPECT_TRUE(ssid);
    }
  }
}

TEST_F(OneClickTest, ConnectWithoutAFoundDeviceFailsAtOnce) {
  app_.m_flow = 12;
  app_.m_vecDevices.clear();
  Script script;
  engine_->Play(&script);
  // No steps are needed: the page ends by itself, and flow 12 shows no box on failure.
  EXPECT_EQ(Run(13, {}), 15);
  engine_->Play(nullptr);
  EXPECT_TRUE(script.Requests().empty());
}

// Esc while the worker waits for the printer's restart: nothing is sent
// while the confirmation is open; Return lets the worker finish its wait.
TEST_F(OneClickTest, ConfirmationPausesTheConnectWorkerInItsWait) {
  app_.m_flow = 1;
  FoundDevice();
  Model().m_nWaitingPrinterRestartTime = 1;
  Script script;
  engine_->Play(&script);
  // Starts at a value that no count can give, so the check below also fails if the step never ran.
  int sentWhileOpen = -1;
  const LONG next = Run(13, {pal::ui::Key(VK_ESCAPE), pal::ui::Call([&](HWND) {
                               // Longer than the restart wait of one second, so a worker that did
                               // not pause would have sent its settings by now. The sleep blocks
                               // only the page's thread; the worker has its own.
                               Sleep(1500);
                               sentWhileOpen = script.Count(u"<title>Send Settings</title>");
                             }),
                             pal::ui::Click(IDOK)});
  engine_->Play(nullptr);
  EXPECT_EQ(sentWhileOpen, 0);
  // Sent once and no more: the pause holds the worker up, it does not make it start over or give
  // up.
  EXPECT_EQ(script.Count(u"<title>Send Settings</title>"), 1);
  EXPECT_EQ(next, 5);
}

// Esc while the profile is being sent: the result that comes meanwhile waits
// with its worker until the confirmation is answered, so neither the page
// ends nor a second box opens behind the question; Return then lets it in.
TEST_F(OneClickTest, ResultWaitsWhileTheConfirmationIsOpen) {
  app_.m_flow = 1;
  FoundDevice();
  Script script;
  script.setAnswer = FALSE;
  // Long enough for Esc to open the question while the profile is still being sent, and far
  // shorter than the second the step below sleeps.
  script.setTime = std::chrono::milliseconds(300);
  engine_->Play(&script);
  // Not 0, so that the check for 0 below shows that the step ran.
  size_t shownWhileOpen = 99;
  const LONG next = Run(13, {pal::ui::Key(VK_ESCAPE), pal::ui::Call([&](HWND) {
                               Sleep(1000);  // the result is ready long before
                               shownWhileOpen = pal::ui::Shown().size();
                             }),
                             pal::ui::Click(IDOK), pal::ui::Answer(IDOK)});
  engine_->Play(nullptr);
  // Windows are listed when they end. With the question and the page both still open the list is
  // empty; a page that had ended behind the question would be in it.
  EXPECT_EQ(shownWhileOpen, 0u);
  EXPECT_EQ(next, 8);
  const std::u16string notConnected =
      GetLocalizedString(1033, u"MSG_CAN_NOT_CONNECT_TO_PRINTER", MSG_CAN_NOT_CONNECT_TO_PRINTER);
  const auto shown = pal::ui::Shown();
  ASSERT_EQ(shown.size(), 3u);  // the confirmation, then the box, then the page
  auto says = [&](const pal::ui::WindowShown& window) {
    for (const auto& control : window.controls)
      if (control.text == notConnected) return true;
    return false;
  };
  // The two checks together fix the order: the message is not in the question but in the window
  // after it.
  EXPECT_FALSE(says(shown[0]));
  EXPECT_TRUE(says(shown[1]));
}

// SearchTimeOut 10: 200 steps, of which the timer makes at most 199; the
// result fills the bar.
TEST_F(OneClickTest, ConnectBarStopsShortOfItsEndUntilTheResult) {
  gINIFile->m_nSearchTimeOut = 10;
  // Two seconds of waiting keep the worker busy while the ticks below are sent, so no result can
  // fill the bar before its position is read.
  Model().m_nWaitingPrinterRestartTime = 2;
  app_.m_flow = 1;
  FoundDevice();
  Script script;
  engine_->Play(&script);
  int range = 0, stopped = 0, filled = 0;
  Run(13, {pal::ui::Call([&](HWND page) {
        HWND bar = GetDlgItem(page, CPrinterFoundConnectDlg::kProgressId);
        // With FALSE the message returns the upper end of the range: 200 for a time-out of 10,
        // which is 20 steps for each unit.
        range = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
        // 300 ticks are more than the 200 steps, so an unlimited bar would reach its end.
        // SendMessage handles each one before it returns, and the page's own timer can only add to
        // them.
        for (int tick = 0; tick < 300; ++tick) SendMessageW(page, WM_TIMER, CPrinterFoundConnectDlg::kProgressTimer, 0);
        stopped = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
        // Running the loop here lets the worker's result in, which ends the page.
        pal::ui::PumpUntil([page] { return !IsWindowVisible(page); }, 30000);
        // The page is hidden but not yet destroyed, since this step still runs inside its loop, so
        // the bar can still be asked.
        filled = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
      })});
  engine_->Play(nullptr);
  EXPECT_EQ(range, 200);
  EXPECT_EQ(stopped, 199);
  EXPECT_EQ(filled, 200);
}

TEST_F(OneClickTest, ConnectPageMatchesItsGoldenPicture) {
  app_.m_flow = 1;
  FoundDevice();
  // Keeps the page on the screen long enough for the buttons to be looked up and the picture to be
  // taken. No step closes it: it ends when the worker is done.
  Model().m_nWaitingPrinterRestartTime = 3;
  Script script;
  engine_->Play(&script);
  // The caption buttons are hidden: the user leaves only by Esc.
  bool captionButtons = true;
  Run(13, {pal::ui::Call([&](HWND window) {
        HWND minimize = GetDlgItem(window, static_cast<int>(UXStyle::CUXDialog::kMinimizeButtonId));
        HWND close = GetDlgItem(window, static_cast<int>(UXStyle::CUXDialog::kCloseButtonId));
        // A button counts as absent when there is no such control as well as when it is hidden.
        captionButtons = (minimize && IsWindowVisible(minimize)) || (close && IsWindowVisible(close));
        EXPECT_TRUE(MatchesPageGolden(window, "printer_found_connect.png"));
      })});
  engine_->Play(nullptr);
  EXPECT_FALSE(captionButtons);
}

// ------------------------------------------------------------ retry page --

TEST_F(OneClickTest, LinkPhraseIsMarkedBetweenSeparators) {
  struct Case {
    // Each place where the phrase stands is put between two semicolons, and blanks beside a
    // semicolon go: "then try again." becomes "then;try again.;". A text that already has a mark
    // there ends up with two, which the pages must cope with.
    std::u16string text, phrase, marked;
  } const cases[] = {
      {u"Option 2.\nDisable the firewall, then try again.", u"try again.",
       u"Option 2.\nDisable the firewall, then;try again.;"},
      // The English fallback already holds the mark: two in a row.
      {u"Option 1.\nIt might have timed out.;Try connecting again.", u"Try connecting again.",
       u"Option 1.\nIt might have timed out.;;Try connecting again.;"},
      {u"Option 3.\nTo add it, start over. Or later, start over.", u"start over.",
       u"Option 3.\nTo add it,;start over.;Or later,;start over.;"},
      {u"Option 3.\nNo phrase here.", u"start over.", u"Option 3.\nNo phrase here."},
      {u"Option 3.\nAn empty phrase marks nothing ; but blanks by a mark go.", u"",
       u"Option 3.\nAn empty phrase marks nothing;but blanks by a mark go."},
  };
  for (const Case& c : cases) EXPECT_EQ(pal::ToUtf8(MarkLinkPhrase(c.text, c.phrase)), pal::ToUtf8(c.marked));
}

// Ten pixels a character, so the widths of the rows are the texts' lengths
// times ten.
TEST_F(OneClickTest, OptionLinesSplitByMeasuredWidths) {
  // Stands in for the page's own measure, so that the limits can be hit to the pixel without a
  // font.
  auto width = [](const std::u16string& text) { return static_cast<int>(text.size()) * 10; };
  const std::u16string a50(50, u'a'), b10(10, u'b'), c60(60, u'c');
  // Words of nine letters: "word " is 100 pixels.
  std::u16string words;
  // Each round adds nine letters and a blank, 100 pixels. Fourteen of them without the last blank
  // make 1390, well past one line.
  for (int i = 0; i < 14; ++i) words += u"wwwwwwww" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u" ";
  words.pop_back();
  struct Case {
    const char* name;
    std::u16string text;
    // The text up to the first line feed is the heading. The separators do not count as width: 50
    // letters, a link of 10 and two marks are 600 pixels and stay on one line. A link that would
    // pass 600 begins the second line and keeps its mark. Where the text before the link is too
    // long, words fill the first line up to 680: six words take 600, and the seventh would end at
    // 690.
    OptionLines lines;
  } const cases[] = {
      {"at most 600: one line", u"Option 1.\n" + a50 + u";" + b10 + u";", {u"Option 1.", a50 + u";" + b10 + u";", u""}},
      {"600 exactly: one line", u"H\n" + std::u16string(60, u'x'), {u"H", std::u16string(60, u'x'), u""}},
      {"part before the link exactly 600", u"H\n" + c60 + u";link;rest", {u"H", c60, u"link;rest"}},
      {"link would pass 600: it begins the second line",
       u"H\n" + a50 + u";linklinklink;rest",
       {u"H", a50, u";linklinklink;rest"}},
      {"text and link exactly 600",
       u"H\n" + a50 + u";" + b10 + u";tail words",
       {u"H", a50 + u";" + b10 + u";", u"tail words"}},
      {"link inside the first line, the tail words split",
       u"H\n" + std::u16string(40, u'a') + u";" + b10 + u";" + u"xxxx yyyy zzzzzzzzz qqqq",
       {u"H", std::u16string(40, u'a') + u";" + b10 + u"; xxxx yyyy", u"zzzzzzzzz qqqq "}},
      {"before the link above 600: the first line fills its 680 pixels",
       u"H\n" + words + u";try again.;",
       {u"H", u"wwwwwwwwa wwwwwwwwb wwwwwwwwc wwwwwwwwd wwwwwwwwe wwwwwwwwf ",
        u"wwwwwwwwg wwwwwwwwh wwwwwwwwi wwwwwwwwj wwwwwwwwk wwwwwwwwl wwwwwwwwm wwwwwwwwn;try again.;"}},
      {"a lone period keeps no blank",
       u"H\n" + words + u" .;try again.;",
       {u"H", u"wwwwwwwwa wwwwwwwwb wwwwwwwwc wwwwwwwwd wwwwwwwwe wwwwwwwwf ",
        u"wwwwwwwwg wwwwwwwwh wwwwwwwwi wwwwwwwwj wwwwwwwwk wwwwwwwwl wwwwwwwwm wwwwwwwwn .;try again.;"}},
      {"no heading line: all body", a50, {u"", a50, u""}},
      {"no separators: plain lines",
       u"H\n" + words,
       {u"H", u"wwwwwwwwa wwwwwwwwb wwwwwwwwc wwwwwwwwd wwwwwwwwe wwwwwwwwf ",
        u"wwwwwwwwg wwwwwwwwh wwwwwwwwi wwwwwwwwj wwwwwwwwk wwwwwwwwl wwwwwwwwm wwwwwwwwn "}},
      {"empty text", u"", {u"", u"", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The measure is passed in, which lets this test and the page run the same splitting code with
    // different widths.
    const OptionLines got = SplitOptionText(c.text, width);
    EXPECT_EQ(pal::ToUtf8(got.heading), pal::ToUtf8(c.lines.heading));
    EXPECT_EQ(pal::ToUtf8(got.first), pal::ToUtf8(c.lines.first));
    EXPECT_EQ(pal::ToUtf8(got.second), pal::ToUtf8(c.lines.second));
  }
}

// On the page the split uses the page's own measure; a second line that
// begins with the link stands at 110 with a leading blank.
TEST_F(OneClickTest, RetryPageLaysOutItsOptionsWithThePagesWidths) {
  for (LANGID lang : {LANGID{1033}, LANGID{1041}}) {
    SCOPED_TRACE(lang);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_wUILangID = lang;
    // Made here and not through Run, because the step below needs the page object itself for
    // MeasureText.
    CSearchRetryDlg page;
    // The step holds references to the page and the language of this round. That is sound because
    // it runs inside page.DoModal() below, before either goes away.
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      struct Option {
        // The ids of one option: the heading first, then its first and second line.
        const int* ids;
        const char16_t* text;
        UINT textId;
        const char16_t* link;
        UINT linkId;
      } const options[] = {
          {CSearchRetryDlg::kConnectIds, u"IDS_TEXT_OPTION_TWO_CONNECT", IDS_TEXT_OPTION_TWO_CONNECT,
           u"IDS_TEXT_OPTION_THREE_CONNECT", IDS_TEXT_OPTION_THREE_CONNECT},
          {CSearchRetryDlg::kSearchIds, u"IDS_TEXT_OPTION_TWO_SEARCH", IDS_TEXT_OPTION_TWO_SEARCH,
           u"IDS_TEXT_OPTION_THREE_SEARCH", IDS_TEXT_OPTION_THREE_SEARCH},
          {CSearchRetryDlg::kStartOverIds, u"IDS_TEXT_OPTION_TWO_STARTOVER", IDS_TEXT_OPTION_TWO_STARTOVER,
           u"IDS_TEXT_OPTION_THREE_STARTOVER", IDS_TEXT_OPTION_THREE_STARTOVER},
      };
      // At least one option has to need its second line, or the places checked below would say
      // nothing about a split.
      bool twoLines = false;
      for (const Option& option : options) {
        // The expected lines are worked out from the localized texts with the live page's measure,
        // so the test holds for both languages and whatever widths the font gives.
        const OptionLines lines = SplitOptionText(MarkLinkPhrase(GetLocalizedString(lang, option.text, option.textId),
                                                                 GetLocalizedString(lang, option.link, option.linkId)),
                                                  [&](const std::u16string& text) { return page.MeasureText(text); });
        twoLines = twoLines || !lines.second.empty();
        WCHAR heading[256] = {};
        GetDlgItemTextW(window, option.ids[0], heading, 256);
        EXPECT_EQ(pal::ToUtf8(heading), pal::ToUtf8(lines.heading));
        for (int line = 1; line < 3; ++line) {
          const std::u16string& expected = line == 1 ? lines.first : lines.second;
          RECT place{};
          GetWindowRect(GetDlgItem(window, option.ids[line]), &place);
          // Only the first corner of the rectangle is converted, which is enough for the left
          // edge; right and bottom stay in screen coordinates.
          ScreenToClient(window, reinterpret_cast<POINT*>(&place));
          EXPECT_EQ(place.left, !expected.empty() && expected.front() == u';' ? 110 : 120)
              << line << " " << pal::ToUtf8(lines.first) << " | " << pal::ToUtf8(lines.second);
        }
      }
      EXPECT_TRUE(twoLines);
      EXPECT_TRUE(MatchesPageGolden(window, lang == 1033 ? "search_retry_en.png" : "search_retry_ja.png"));
      // Ends the page from inside its step, so that DoModal below returns and the next language
      // can begin.
      EndDialog(window, IDOK);
    }));
    page.DoModal();
  }
  app_.m_wUILangID = 1033;
}

TEST_F(OneClickTest, RetryOptionsLeadToTheSearchOrTheMainMenu) {
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    LONG next;
    // Both ways of trying again go to page 5 with the flag set, so the search looks for the chosen
    // printer. Starting over goes to the main menu 8 without it.
    BOOL refind;
  } const cases[] = {
      {"try connecting again", {pal::ui::ClickText(u"Try connecting again.")}, 5, 1},
      {"try again", {pal::ui::ClickText(u"try again.")}, 5, 1},
      {"start over", {pal::ui::ClickText(u"start over.")}, 8, 0},
      {"Enter on the second option's line",
       {pal::ui::Call([](HWND page) {
          // Moves the focus as the dialog itself does: with TRUE the first parameter is the
          // control's handle, not a direction.
          SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, 1280)), TRUE);
        }),
        pal::ui::Key(VK_RETURN)},
       5,
       1},
      {"Alt+F4 asks, Exit ends the wizard",
       {pal::ui::KeyDown(VK_MENU), pal::ui::Key(VK_F4), pal::ui::KeyUp(VK_MENU), pal::ui::Click(IDCANCEL)},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    // Set to 0 for each case, since two of them in a row would leave it at 1 for the one that
    // expects 0.
    app_.m_bRefindDevice = 0;
    EXPECT_EQ(Run(46, c.steps), c.next);
    EXPECT_EQ(app_.m_bRefindDevice, c.refind);
  }
}

// ------------------------------------------------------- one-click road --

// The search finds the WPS printer, page 6 installs, page 13 connects it,
// the search page finds it again on the network by its MAC address, and
// the progress page installs for it.
TEST_F(OneClickTest, OneClickRoadConnectsTheWpsPrinterAndFindsItAgain) {
  struct Case {
    const char* name;
    BOOL select, set;
    // In the retry case the re-find gives up within the zeros and leads to page 46; the 1 is then
    // there for the search after "try again.". The first search does not draw on these, as it
    // finds the WPS printer.
    std::vector<int> network;  // the re-finds' answers
    // One step for each page or box in the order they come. After a refusal the OK closes the box,
    // and End() closes the main menu, which would otherwise wait for the user.
    std::vector<pal::ui::Step> steps;
    // 5 is the search, 6 the found printer, 13 the connection, 46 the retry page, 43 the progress
    // and 42 the finish page.
    std::vector<LONG> pages;
    int profiles;
    // The network's printers for the re-find and the port of the queue
    // (none: the WPS printer alone).
    std::vector<std::u16string> networkDevices = {};
    std::u16string port = u"";
  } const cases[] = {
      {"connected and found again",
       TRUE,
       TRUE,
       {1},
       {PageEnds(5), pal::ui::Click(1027), PageEnds(13), PageEnds(5), PageEnds(43),
        pal::ui::Click(CFinishPageBase::kFinishId)},
       {5, 6, 13, 5, 43, 42},
       1},
      {"profile refused: the box, then the main menu",
       TRUE,
       FALSE,
       {},
       {PageEnds(5), pal::ui::Click(1027), PageEnds(13), pal::ui::Click(IDOK), End()},
       {5, 6, 13, 8},
       1},
      {"selection refused: no profile sent",
       FALSE,
       TRUE,
       {},
       {PageEnds(5), pal::ui::Click(1027), PageEnds(13), pal::ui::Click(IDOK), End()},
       {5, 6, 13, 8},
       0},
      {"re-find fails: try again finds it",
       TRUE,
       TRUE,
       {0, 0, 0, 0, 0, 0, 1},
       {PageEnds(5), pal::ui::Click(1027), PageEnds(13), PageEnds(5), pal::ui::ClickText(u"try again."),
        PageEnds(5), PageEnds(43), pal::ui::Click(CFinishPageBase::kFinishId)},
       {5, 6, 13, 5, 46, 5, 43, 42},
       1},
      // The queue goes on the port of the printer that was connected, found
      // again by its MAC address after another printer of the model.
      {"another printer of the model answers first",
       TRUE,
       TRUE,
       {2},
       {PageEnds(5), pal::ui::Click(1027), PageEnds(13), PageEnds(5), PageEnds(43),
        pal::ui::Click(CFinishPageBase::kFinishId)},
       {5, 6, 13, 5, 43, 42},
       1,
       {NetworkDevice(u"00:50:c2:29:42:99", u"10.0.0.9"), NetworkDevice(kMac, u"10.0.0.7")},
       u"IP_10.0.0.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = 1;
    app_.m_flowInstall = INSTALL_NONE;
    app_.m_bRefindDevice = 0;
    app_.m_curDevice = DeviceRecord{};
    // PageEnds looks at the last entry to see whose turn it is, and the whole list is compared at
    // the end, so it must not hold pages of the case before.
    app_.m_vecPagesShown.clear();
    app_.m_vecDevices.clear();
    // No restart wait: the pause has its own tests, and here it would only lengthen each road.
    Model().m_nWaitingPrinterRestartTime = 0;
    // A single driver, so a road that reaches the finish page sends exactly one install request.
    Model().m_dwQsPdl = PDL_PCL;
    Script script;
    script.selectAnswer = c.select;
    script.setAnswer = c.set;
    script.networkCounts = c.network;
    script.networkDevices = c.networkDevices;
    engine_->Play(&script);
    pal::ui::Queue(c.steps);
    // Returns when a page leaves no page to go to, as the finish page does or a page closed by
    // End().
    RunPageLoop(app_, 5);
    engine_->Play(nullptr);
    EXPECT_EQ(app_.m_vecPagesShown, c.pages);
    EXPECT_EQ(script.Count(u"Set Wireless Network Profile"), c.profiles);
    // The queue is named after the printer the found page showed.
    for (const auto& request : script.Requests()) {
      if (request.find(u"Install Printer Driver") == std::u16string::npos) continue;
      const size_t name = request.find(u"<printer_name>");
      ASSERT_NE(name, std::u16string::npos);
      // Both searches start at the tag, so equal positions mean that the first string after it is
      // exactly this name. The name appearing later in the request would not be enough.
      EXPECT_EQ(request.find(u"<string>Lumeno 4200</string>", name),
                request.find(u"<string>", name)) << pal::ToUtf8(request);
      if (!c.port.empty()) {
        const size_t port = request.find(u"<port_name>");
        EXPECT_EQ(request.find(u"<string>" + c.port + u"</string>", port), request.find(u"<string>", port))
            << pal::ToUtf8(request);
      }
    }
    // A road that ends before the finish page must not have installed anything.
    EXPECT_EQ(script.Count(u"Install Printer Driver"), c.pages.back() == 42 ? 1 : 0);
    // A step left over would mean that a window the case counts on never came.
    EXPECT_EQ(pal::ui::PendingSteps(), 0u);
  }
}

}  // namespace
}  // namespace pellacore::test

namespace pellacore::test {
namespace {

// The connect worker against the real gateway and setup engine, whose
// Windows Connect Now side runs over the sample office PC and the WCN
// printers near it: the selected Lumeno 4200 gets the office profile.
class RealEngineConnectTest : public ComMediaTest {
 public:
  void SetUp() override {
    // The base has to come first: the folders and the sandbox used below are its own.
    ComMediaTest::SetUp();
    // The modules go where the wizard loads them from: the gateway into the set-up folder, the
    // engine into ComDLL below it.
    fs::copy_file(ENGINEGATE_MODULE, SetupFolder() / "enginegate.dll", fs::copy_options::overwrite_existing);
    fs::copy_file(SETUPENGINE_MODULE, SetupFolder() / "ComDLL" / "setupengine.dll",
                  fs::copy_options::overwrite_existing);
    sandbox_.Set("windows.version", "10.0.19045");
    // The sample PC's wireless data and, below, the printers near it are put in the sandbox root;
    // the second file changes its name on the way.
    fs::copy_file(pal::test::SamplePath("setup/wireless/wlan.ini"), root() / "wlan.ini",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(pal::test::SamplePath("setup/wireless/wcn-devices.ini"), root() / "wcn.ini",
                  fs::copy_options::overwrite_existing);
    // No INI is read here. The record is made by hand under the name of the sample printer, with
    // no restart wait for the worker.
    gINIFile = std::make_unique<CSetupIni>();
    gINIFile->m_mapModels[u"Lumeno 4200"].m_nWaitingPrinterRestartTime = 0;
  }
  void TearDown() override {
    // Dropped before the base takes down the sandbox, so no settings outlive the test.
    gINIFile.reset();
    ComMediaTest::TearDown();
  }
  // Reads the file byte for byte. A file that cannot be opened gives an empty text.
  std::string Text(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(RealEngineConnectTest, ProfileReachesTheSelectedWpsPrinter) {
  CPellacoreApp app;
  CEngineGate gate;
  ASSERT_EQ(gate.Initialize(), TRUE);
  // A plain pointer: the app does not own the gateway, which is declared after it and therefore
  // destroyed before it.
  app.m_pEngineGate = &gate;
  app.m_flow = 1;
  const std::u16string profiles = AskForReply([&](WCHAR* b, DWORD s, DWORD* n) {
    return gate.Get(TitleOnlyRequest(u"Available Wireless Profile").c_str(), b, s, n);
  });
  std::vector<std::u16string> names;
  ASSERT_TRUE(ReadInfoList(profiles.c_str(), names));
  // Exactly one network is offered, so the one used below is not a matter of order.
  ASSERT_EQ(names, std::vector<std::u16string>{u"OrbelOffice"});
  CopyToField(app.m_szWirelessProfile, names.front());
  // The search has to run before GetFirstTarget, which reads from its result.
  ASSERT_EQ(gate.EnumTarget(TitleOnlyRequest(u"WPS Static-PIN Connection").c_str()), 1);
  const std::u16string record = AskForReply([&](WCHAR* b, DWORD s, DWORD* n) { return gate.GetFirstTarget(b, s, n); });
  DeviceRecord found{};
  ASSERT_TRUE(ReadDeviceRecord(record.c_str(), found));
  // The worker takes its printer from this list, as it would after the found page, and the network
  // name from the profile field filled above.
  app.m_vecDevices = {found};

  // The worker runs on the test's thread; its result goes to a window of
  // the test's own.
  HostWindow host(100, 100);
  CWorkerLink link(host.hwnd());
  // Called directly, so it has finished when it returns and its result is already in the window's
  // queue. No message loop is needed.
  CPrinterFoundConnectDlg::ConnectPrinterThreadProc(link, nullptr);
  MSG result{};
  // Takes out the result message alone: both ends of the filter are the same, and other messages
  // stay where they are.
  ASSERT_TRUE(PeekMessageW(&result, host.hwnd(), CPrinterFoundConnectDlg::kConnectResult,
                           CPrinterFoundConnectDlg::kConnectResult, PM_REMOVE));
  EXPECT_EQ(result.lParam, CPrinterFoundConnectDlg::kConnected);
  EXPECT_EQ(std::u16string(app.m_curDevice.m_szModelName), std::u16string(found.m_szModelName));
  // Cleared before the gateway is ended, so the app keeps no pointer to something that is shut
  // down.
  app.m_pEngineGate = nullptr;
  EXPECT_EQ(gate.Terminate(), TRUE);

  // The printer of the selection got the office network's key; the logs
  // name no key.
  const std::string sent = Text(root() / "wcn-connect.log");
  // The log writes the printer's address in capitals and without colons: 00:50:c2:29:42:00 becomes
  // 0050C2294200.
  EXPECT_NE(sent.find("0050C2294200"), std::string::npos) << sent;
  EXPECT_NE(sent.find("lumeno-office-2026"), std::string::npos);
  // The logs of both modules are searched, since the key passes through the gateway as well as the
  // engine.
  for (const fs::path& log :
       {SetupFolder() / "log" / "setuphost.log", SetupFolder() / "ComDLL" / "log" / "setupengine.log"})
    EXPECT_EQ(Text(log).find("lumeno-office-2026"), std::string::npos) << log;
}

}  // namespace
}  // namespace pellacore::test
