// The printer search page: its search chain and re-find against the scripted
// engine behind the real gateway, its not-found box, its picture, and quitting while a
// worker runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "golden.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pages/search/SearchPrinterDlg.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "engine_script.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// The three values go into the XML as given, without escaping, so a caller must pass text free of
// markup characters such as < and &.
std::u16string Device(const std::u16string& model, const std::u16string& mac, const std::u16string& ip = u"10.0.0.1") {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><device><model>" + model +
         u"</model><mac><string>" + mac + u"</string></mac><ip><string>" + ip + u"</string></ip></device></root>";
}
const std::u16string kProfiles =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><info_type>info</info_type>"
    u"<info_number>1</info_number><data_0><string>Office WLAN</string></data_0></root>";

// What the engine answers, by the connection the request names; every
// request is recorded.
class Script : public EngineScript {
 public:
  std::u16string profiles;         // the "Available Wireless Profile" reply
  std::vector<int> wpsCounts;      // per attempt; 0 beyond
  std::vector<int> networkCounts;  // per attempt; 0 beyond
  // Unlike the two lists above, this count is not used up: each USB request gets the same answer.
  int usbCount = 0;
  // Independent of the counts: EnumTarget returns the count, NextTarget hands out these entries,
  // so a case can announce one device and supply none.
  std::vector<std::u16string> wpsDevices, networkDevices, usbDevices;  // "" cannot be read
  std::chrono::milliseconds callTime{0};

  // Returns a copy made under the lock, so a test can walk it while the worker goes on recording.
  std::vector<std::u16string> Requests() const {
    std::lock_guard hold(lock_);
    return requests_;
  }
  // Counts the requests that contain the text, one per request however often it occurs there. It
  // must not hold lock_ itself, since Requests() takes it and the mutex is not recursive.
  int Count(const char16_t* title) const {
    int n = 0;
    for (const auto& r : Requests())
      if (r.find(title) != std::u16string::npos) ++n;
    return n;
  }
  std::atomic<int> terminated{0};
  std::atomic<int> callsAfterTerminate{0};

  INT EnumTarget(const std::u16string& request) override {
    // Recorded before the sleep, so a call still under way already shows in Requests(). Note()
    // takes lock_ and releases it, hence the lock below comes only after it; the sleep stays
    // outside so that readers are not held up.
    Note(request);
    std::this_thread::sleep_for(callTime);
    std::lock_guard hold(lock_);
    // Hands out one count per attempt and 0 once the list is used up: {0, 1} answers 0, then 1,
    // then 0 from there on. The index is taken by reference, so it keeps its place between calls.
    auto take = [](std::vector<int>& counts, size_t& at) { return at < counts.size() ? counts[at++] : 0; };
    if (request.find(u"WPS Static-PIN") != std::u16string::npos) {
      // The list is chosen before the count is known, so NextTarget reads the devices of the
      // latest search kind, whatever that search returned.
      current_ = &wpsDevices;
      return take(wpsCounts, wpsAt_);
    }
    if (request.find(u"USB Connection") != std::u16string::npos) {
      current_ = &usbDevices;
      return usbCount;
    }
    // A request that names neither WPS nor USB is answered as a network search.
    current_ = &networkDevices;
    return take(networkCounts, networkAt_);
  }
  std::u16string NextTarget(bool first) override {
    std::lock_guard hold(lock_);
    if (first) next_ = 0;
    // Past the end of the list, or before any EnumTarget, the answer is empty, the same as an
    // entry of "". A count of 2 over a one-entry list thus yields one device and one unreadable
    // reply.
    if (!current_ || next_ >= current_->size()) return {};
    return (*current_)[next_++];
  }
  BOOL SetTarget(const std::u16string& target, std::u16string&) override {
    // The prefix makes selections countable among the other requests; the tests look for it with
    // its trailing space.
    Note(u"SetTarget " + target);
    return TRUE;
  }
  std::u16string Get(const std::u16string& request) override {
    Note(request);
    return request.find(u"Available Wireless Profile") != std::u16string::npos ? profiles : u"";
  }
  BOOL Action(const std::u16string& request) override {
    Note(request);
    return TRUE;
  }
  // Counted on its own and not passed to Note(), so ending the engine adds no entry to Requests().
  BOOL Terminate() override {
    ++terminated;
    return TRUE;
  }

 private:
  void Note(const std::u16string& request) {
    // EnumTarget, SetTarget, Get and Action come through here, so one of them arriving after
    // Terminate() is caught whichever it is. The counters are atomic because this test runs before
    // the lock is taken.
    if (terminated) ++callsAfterTerminate;
    std::lock_guard hold(lock_);
    requests_.push_back(request);
  }
  mutable std::mutex lock_;
  std::vector<std::u16string> requests_;
  // Points into this object's own device lists; null until the first EnumTarget.
  std::vector<std::u16string>* current_ = nullptr;
  size_t next_ = 0, wpsAt_ = 0, networkAt_ = 0;
};

class SearchPageTest : public ScriptedPageTest {
 public:
  static ::testing::AssertionResult MatchesGolden(HWND window) {
    // The picture is written under a Windows path and has to be translated to the Linux one before
    // it is compared.
    const std::u16string out = u"C:\\page.png";
    if (!pal::ui::SavePicture(window, out)) return ::testing::AssertionFailure() << "no picture";
    return pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                    fs::path(PELLACORE_TESTS_DIR) / "golden" / "search_printer.png");
  }
  // The current model and the other models of the table.
  void Models(bool wireless, bool ethernet, bool usb) {
    ModelSettings& first = gINIFile->m_mapModels[u"Lumeno 4100"];
    first.m_bSupportWireless = wireless;
    first.m_bSupportEthernet = ethernet;
    first.m_bSupportUsb = usb;
    // The subscript alone adds the second model with default settings. That is enough to make a
    // device of this name one the table knows.
    gINIFile->m_mapModels[u"Lumeno 4200"];
  }
  // The steps are queued before DoModal because it returns only when the page has closed. The
  // script belongs to the caller, so the engine is detached from it before this returns.
  LONG Run(Script& script, std::vector<pal::ui::Step> steps = {}) {
    engine_->Play(&script);
    CSearchPrinterDlg page;
    pal::ui::Queue(std::move(steps));
    page.DoModal();
    engine_->Play(nullptr);
    return page.m_nNextPage;
  }
};

const std::u16string kMac = u"00:1B:2C:3D:4E:5F";

// Each case gives the engine's answers and expects the page number, the number of records kept and
// how often each connection was asked. With WPS counts {0, 1} the chain asks WPS twice and the
// network not at all; with {0, 0, 0} in the tool flow it stops after three, leaving the network's
// {1} unused.
TEST_F(SearchPageTest, SearchChainLeavesForThePageItsResultDecides) {
  struct Case {
    const char* name;
    LONG flow;
    bool wireless, ethernet, usb;
    std::u16string profiles;
    std::vector<int> wps, network;
    std::vector<std::u16string> wpsDevices, networkDevices;
    int usbCount;
    std::vector<std::u16string> usbDevices;
    LONG next;
    // Records kept, not devices announced: of "LUMENO 4100" and "Lumeno 9999" only the first
    // matches the table, whatever its case, so the count is 1.
    size_t devices;
    int wpsAttempts, networkAsks, usbAsks;
  } const cases[] = {
      {"network only", 1, false, true, true, u"", {}, {1}, {}, {Device(u"Lumeno 4200", kMac)}, 0, {}, 39, 1, 0, 1, 0},
      {"model of another case",
       1,
       false,
       true,
       false,
       u"",
       {},
       {2},
       {},
       {Device(u"LUMENO 4100", kMac), Device(u"Lumeno 9999", kMac)},
       0,
       {},
       39,
       1,
       0,
       1,
       0},
      {"WPS at the second attempt",
       1,
       true,
       true,
       true,
       kProfiles,
       {0, 1},
       {},
       {Device(u"Lumeno 4100", kMac)},
       {},
       0,
       {},
       6,
       1,
       2,
       0,
       0},
      {"tool flow, no WPS device", 12, true, true, true, kProfiles, {0, 0, 0}, {1}, {}, {}, 0, {}, 11, 0, 3, 0, 0},
      // An engine error of the WPS search ends as a search that found none.
      {"tool flow, WPS search error", 12, true, true, true, kProfiles, {-1}, {1}, {}, {}, 0, {}, 11, 0, 1, 0, 0},
      {"no wireless profile",
       1,
       true,
       true,
       true,
       u"",
       {},
       {1},
       {},
       {Device(u"Lumeno 4200", kMac)},
       0,
       {},
       39,
       1,
       0,
       1,
       0},
      {"USB device unreadable", 1, false, true, true, u"", {}, {0}, {}, {}, 1, {u""}, 6, 0, 0, 1, 1},
      {"network printers of no table model",
       1,
       false,
       true,
       true,
       u"",
       {},
       {1},
       {},
       {Device(u"Other 1", kMac)},
       1,
       {Device(u"Lumeno 4100", u"")},
       6,
       1,
       0,
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    app_.m_bRefindDevice = 0;
    app_.m_flowInstall = INSTALL_NONE;
    // The fixture's app_ is shared by the cases; a name left by an earlier one would satisfy the
    // profile check below without a search.
    app_.m_szWirelessProfile[0] = 0;
    Models(c.wireless, c.ethernet, c.usb);
    Script script;
    script.profiles = c.profiles;
    script.wpsCounts = c.wps;
    script.networkCounts = c.network;
    script.wpsDevices = c.wpsDevices;
    script.networkDevices = c.networkDevices;
    script.usbCount = c.usbCount;
    script.usbDevices = c.usbDevices;
    EXPECT_EQ(Run(script), c.next);
    EXPECT_EQ(app_.m_vecDevices.size(), c.devices);
    EXPECT_EQ(script.Count(u"WPS Static-PIN Connection"), c.wpsAttempts);
    EXPECT_EQ(script.Count(u"<title>Network Connection</title>"), c.networkAsks);
    EXPECT_EQ(script.Count(u"USB Connection"), c.usbAsks);
    // Page 6 is also reached through WPS, so the install flow is checked only where USB was asked.
    // The unreadable USB device shows that the count of 1 decides: no record is kept, yet the flow
    // is USB.
    if (c.next == 6 && c.usbAsks) {
      EXPECT_EQ(app_.m_flowInstall, INSTALL_USB);
    }
    if (!c.profiles.empty()) {
      EXPECT_EQ(std::u16string(app_.m_szWirelessProfile), u"Office WLAN");
    }
    if (c.flow == 1 && c.wireless) {
      EXPECT_TRUE(app_.m_bProfileSearched);
    }
  }
}

// The default script answers 0 to the network and the USB search, so the chain runs to its end
// with nothing found.
TEST_F(SearchPageTest, NothingFoundShowsTheBoxThenTheMainMenu) {
  app_.m_flow = 1;
  Models(false, true, true);
  Script script;
  // The search ends while the page waits; then OK in the box.
  const LONG next = Run(script, {pal::ui::Call([](HWND) { Sleep(500); }), pal::ui::Click(IDOK)});
  EXPECT_EQ(next, 8);
  const auto shown = pal::ui::Shown();
  ASSERT_EQ(shown.size(), 2u);  // the box, then the page
  const std::u16string text = GetLocalizedString(1033, u"MSG_PRINTER_NOT_FOUND", MSG_PRINTER_NOT_FOUND);
  // An empty text would match a control without text and make the search below prove nothing.
  ASSERT_FALSE(text.empty());
  bool message = false;
  for (const auto& control : shown[0].controls)
    if (control.text == text) message = true;
  EXPECT_TRUE(message);
  EXPECT_EQ(script.Count(u"USB Connection"), 1);
}

// The network kind follows the WSD search mode.
TEST_F(SearchPageTest, NetworkSearchAsksTheKindOfTheWsdMode) {
  // Mode 7 stands for a value outside 0 to 2: it gets the same kind as mode 1.
  struct Case {
    LONG mode;
    DWORD kind;
  } const cases[] = {{0, 3}, {1, 2}, {2, 6}, {7, 2}};
  for (const Case& c : cases) EXPECT_EQ(NetworkSearchKind(c.mode), c.kind) << c.mode;
}

// An attempt that announces no device is repeated, up to six in all: {0, 0, 0, 0, 0, 2} succeeds
// at the last one, while a seventh count is never asked for. An attempt that announces devices
// ends the search even if none fits. MAC addresses compare without regard to case, and an empty
// one matches nothing. Failure leads to page 46 in flow 1 and to 15 in flow 12.
TEST_F(SearchPageTest, RefindTakesTheFirstTableDeviceWithTheKnownMac) {
  struct Case {
    const char* name;
    LONG flow;
    std::vector<int> network;
    std::vector<std::u16string> devices;
    std::u16string knownMac;
    LONG next;
    int attempts;
    std::u16string ip;  // of the device taken
  } const cases[] = {
      {"found at the sixth attempt",
       1,
       {0, 0, 0, 0, 0, 2},
       {Device(u"Lumeno 4200", u"aa:bb", u"10.0.0.2"), Device(u"Lumeno 4200", kMac, u"10.0.0.3")},
       kMac,
       43,
       6,
       u"10.0.0.3"},
      {"answers after the sixth", 1, {0, 0, 0, 0, 0, 0, 1}, {Device(u"Lumeno 4200", kMac)}, kMac, 46, 6, u""},
      {"wireless tool flow, not found", 12, {}, {}, kMac, 15, 6, u""},
      {"model outside the table", 1, {1}, {Device(u"Other 1", kMac)}, kMac, 46, 1, u""},
      {"two of the same MAC",
       1,
       {2},
       {Device(u"Lumeno 4100", u"00:1b:2c:3d:4e:5f", u"10.0.0.4"), Device(u"Lumeno 4100", kMac, u"10.0.0.5")},
       kMac,
       43,
       1,
       u"10.0.0.4"},
      {"empty MAC", 1, {1}, {Device(u"Lumeno 4100", u"")}, u"", 46, 1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = c.flow;
    app_.m_bRefindDevice = 1;
    app_.m_bProfileSearched = 1;
    // Cleared with the lists below, so that the flag and the sizes of 1 expected later can come
    // only from this case's own search.
    app_.m_bDeviceFound = 0;
    app_.m_vecTargetDevices.clear();
    app_.m_vecInstallPrinters.clear();
    app_.m_curDevice = DeviceRecord{};
    CopyToField(app_.m_curDevice.m_szMacAddress, c.knownMac);
    Models(false, true, false);
    Script script;
    script.networkCounts = c.network;
    script.networkDevices = c.devices;
    EXPECT_EQ(Run(script), c.next);
    EXPECT_EQ(script.Count(u"<title>Network Connection</title>"), c.attempts);
    if (c.next == 43) {
      EXPECT_EQ(std::u16string(app_.m_curDevice.m_szIpAddress), c.ip);
      EXPECT_EQ(app_.m_vecTargetDevices.size(), 1u);
      EXPECT_EQ(app_.m_vecInstallPrinters.size(), 1u);
      EXPECT_EQ(app_.m_flowInstall, INSTALL_WIRELESS);
      EXPECT_TRUE(app_.m_bDeviceFound);
      // Exactly one selection, also when two devices carry the same MAC.
      EXPECT_EQ(script.Count(u"SetTarget "), 1);
    } else {
      EXPECT_EQ(script.Count(u"SetTarget "), 0);
    }
  }
}

TEST_F(SearchPageTest, OtherFlowsStartNoWorker) {
  app_.m_flow = 8;
  Models(true, true, true);
  Script script;
  engine_->Play(&script);
  CSearchPrinterDlg page;
  // Starts as true, so the check after the page fails if the queued step never runs.
  bool worker = true;
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    worker = page.HasWorker();
    EXPECT_TRUE(MatchesGolden(window));
  }));
  pal::ui::Queue(pal::ui::Key(VK_ESCAPE));
  pal::ui::Queue(pal::ui::Click(IDCANCEL));  // Exit: a page without a worker ends through the page loop
  page.DoModal();
  engine_->Play(nullptr);
  EXPECT_FALSE(worker);
  EXPECT_TRUE(script.Requests().empty());
  EXPECT_EQ(page.m_nNextPage, 0);
}

// A page that records the quit instead of ending the process.
class QuitRecordingPage : public CSearchPrinterDlg {
 public:
  void QuitNow() override {
    // The worker has to be stopped before the dialog ends, as the test detaches the script once
    // DoModal returns.
    StopWorkerAndTerminate();
    quit = true;
    EndDialog(IDCANCEL);
  }
  bool quit = false;
};

// Quit at any point lets the engine call under way end, stops the worker
// and then ends the engine; the worker calls the engine no more.
TEST_F(SearchPageTest, QuitAtAnyPointStopsTheWorkerBeforeTheEngineEnds) {
  // A fixed seed gives the same delays in each execution, so a failing run number can be repeated
  // with its delay.
  std::mt19937 random(89);
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE(run);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_flow = 1;
    // Even runs quit during the search chain, odd ones during the re-find.
    app_.m_bRefindDevice = run % 2;
    app_.m_curDevice = DeviceRecord{};
    CopyToField(app_.m_curDevice.m_szMacAddress, kMac);
    Models(true, true, true);
    Script script;
    script.profiles = kProfiles;
    script.callTime = std::chrono::milliseconds(30);
    // The quit of the run before ended the engine, so it is started again before the script is
    // attached.
    ASSERT_TRUE(engine_->Reinitialize());
    engine_->Play(&script);
    QuitRecordingPage page;
    // From 0 to 899 ms, against engine searches of 30 ms each, so the quits fall at different
    // points of the worker's course.
    const int delay = static_cast<int>(random() % 900);
    pal::ui::Queue(pal::ui::Call([delay](HWND) { Sleep(static_cast<DWORD>(delay)); }));
    pal::ui::Queue(pal::ui::Key(VK_ESCAPE));
    pal::ui::Queue(pal::ui::Click(IDCANCEL));  // Exit
    page.DoModal();
    engine_->Play(nullptr);
    EXPECT_TRUE(page.quit);
    EXPECT_EQ(script.terminated.load(), 1);
    EXPECT_EQ(script.callsAfterTerminate.load(), 0);
  }
}

// A quit does not wait out an engine call that takes long: the worker is
// asked to stop and left inside its call once the quit's wait is over; the
// engine is not ended behind the call's back.
TEST_F(SearchPageTest, QuitLeavesAWorkerStillInsideItsCall) {
  // Declared before the worker that uses it, so it is destroyed after it. The event is
  // manual-reset and starts unset; the flag is atomic because the worker writes it and the test
  // reads it.
  struct Call {
    HANDLE back = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> stopSeen{false};
  } call;
  CPageWorker worker;
  HostWindow host(100, 100);
  ASSERT_TRUE(worker.Start(
      host.hwnd(),
      [](CWorkerLink& link, void* context) {
        auto& c = *static_cast<Call*>(context);
        WaitForSingleObject(c.back, INFINITE);  // the call under way
        // Checkpoint() returning false tells the worker that it was asked to stop.
        c.stopSeen = !link.Checkpoint();
      },
      &call));
  Script script;
  engine_->Play(&script);
  // The event is still unset, so the worker cannot finish within this wait and the call has to
  // return without it.
  StopWorkerAndTerminateEngine(worker, 50);
  EXPECT_TRUE(worker.Running());
  EXPECT_EQ(script.terminated.load(), 0);
  // Must come before Finish(): the worker's wait has no time limit and ends only through this
  // event. The handle is closed last, when nothing waits on it any more.
  SetEvent(call.back);
  EXPECT_TRUE(worker.Finish(true));
  EXPECT_TRUE(call.stopSeen);
  engine_->Play(nullptr);
  CloseHandle(call.back);
}

// While the quit confirmation is open the worker makes no engine call;
// Return lets it go on to its result.
TEST_F(SearchPageTest, ConfirmationPausesTheWorkerAndReturnResumesIt) {
  app_.m_flow = 1;
  app_.m_bRefindDevice = 1;
  CopyToField(app_.m_curDevice.m_szMacAddress, kMac);
  Models(false, true, false);
  Script script;
  // Five empty attempts keep the worker busy while the confirmation opens; only the sixth finds
  // the printer, so page 43 at the end proves that the search went on after Return.
  script.networkCounts = {0, 0, 0, 0, 0, 1};
  script.networkDevices = {Device(u"Lumeno 4100", kMac)};
  size_t before = 0, after = 0;
  const LONG next = Run(script, {pal::ui::Key(VK_ESCAPE), pal::ui::Call([&](HWND) {
                                   // Both samples are taken inside one step, while the
                                   // confirmation is still open. A worker that was not paused
                                   // would add requests during the sleep between them.
                                   before = script.Requests().size();
                                   Sleep(700);
                                   after = script.Requests().size();
                                 }),
                                 pal::ui::Click(IDOK)});  // Return
  EXPECT_EQ(after, before);
  EXPECT_EQ(next, 43);
}

}  // namespace
}  // namespace pellacore::test
