// The wireless pages through the real gateway and the real set-up engine,
// with the scripted PJL printer of the engine tests on USB: the printer's
// site survey becomes the access-point rows, and its connection test
// decides between the default IP settings and the failure page.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pages/search/AccessPointPages.h"
#include "pages/search/WaitDlg.h"
#include "pages/search/WirelessTestPages.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/time.h"
#include "pal/user.h"
#include "pjl_device.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using setupengine::test::PjlDevice;
using setupengine::test::PjlDeviceState;
using setupengine::test::PreWlStep;

class WirelessEngineTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    fs::copy_file(ENGINEGATE_MODULE, SetupFolder() / "enginegate.dll", fs::copy_options::overwrite_existing);
    fs::copy_file(SETUPENGINE_MODULE, SetupFolder() / "ComDLL" / "setupengine.dll",
                  fs::copy_options::overwrite_existing);
    const fs::path peer = root() / "lumeno-4200-usb.sock";
    WriteUsbHubRecord(root(), peer);
    printer_ = std::make_unique<PjlDevice>("lumeno-4200");
    ASSERT_TRUE(printer_->ListenUnix(peer.string()));
    printer_->Start();
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_rcPagePlacement = RECT{0, 0, 1024, 650};
    app_.m_strProgramDir = u"C:\\Media\\Setup\\";
    app_.m_flow = 12;
    gINIFile = std::make_unique<CSetupIni>();
    // The gate takes the gateway of the program folder when it is made.
    gate_ = std::make_unique<CEngineGate>();
    ASSERT_TRUE(gate_->Initialize());
    app_.m_pEngineGate = gate_.get();
    CSelectAPDlg::s_settleMilliseconds = 0;
  }
  void TearDown() override {
    app_.m_pEngineGate = nullptr;
    if (gate_) gate_->Terminate();
    gate_.reset();
    pal::ui::Reset();
    gINIFile.reset();
    if (printer_) printer_->Stop();
    printer_.reset();
    ComMediaTest::TearDown();
  }
  // The printer on USB selected in the engine, as the USB connection page
  // selects it.
  bool SelectUsbPrinter() {
    std::u16string request;
    if (!BuildEnumTargetRequest(1, request) || gate_->EnumTarget(request.c_str()) < 1) return false;
    const std::u16string reply = AskForReply(
        [this](WCHAR* buffer, DWORD size, DWORD* needed) { return gate_->GetFirstTarget(buffer, size, needed); });
    if (reply.empty() || !ReadDeviceRecord(reply.c_str(), app_.m_curDevice)) return false;
    return gate_->SetTarget(reply.c_str(), nullptr, 0, nullptr) != FALSE;
  }
  LONG Run(LONG code, std::vector<pal::ui::Step> steps) {
    auto page = BuildPage(*FindPage(code));
    pal::ui::Queue(std::move(steps));
    page->DoModal();
    return page->m_nNextPage;
  }

  CPellacoreApp app_;
  std::unique_ptr<CEngineGate> gate_;
  std::unique_ptr<PjlDevice> printer_;
};

// The printer's three access points as rows; the first chosen leads to the
// key page; the printer's test, answered "connected" or "refused", leads to
// the default IP settings or to the failure page, and either way the test
// was started on the printer and ended there.
TEST_F(WirelessEngineTest, SurveyAndConnectionTestOverUsb) {
  ASSERT_TRUE(SelectUsbPrinter());
  std::vector<std::u16string> ssids;
  // The page's wait box stays until the survey's end message is taken.
  auto rows = pal::ui::Call([&](HWND window) {
    auto* page = dynamic_cast<CSelectAPDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(page, nullptr) << "the wait box is still up";
    for (int i = 0; i < page->List().GetItemCount(); ++i) ssids.push_back(page->List().GetItemText(i, 0).GetString());
  });
  // One step per modal loop the survey passes through: on the page before
  // the worker's start message came (a busy machine can take the driver's
  // first turn that early) it waits for that message; in the wait box it
  // waits for the survey's end; on the page with its rows it is done.
  auto surveyStep = pal::ui::Call([](HWND window) {
    UINT awaited = CSelectAPDlg::kSearchFinished;
    if (auto* page = dynamic_cast<CSelectAPDlg*>(CWnd::FromHandlePermanent(window))) {
      if (page->List().GetItemCount() > 0) return;
      awaited = CSelectAPDlg::kSearchStarted;
    } else if (!dynamic_cast<CWaitDlg*>(CWnd::FromHandlePermanent(window))) {
      return;
    }
    MSG msg{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!::PeekMessageW(&msg, nullptr, awaited, awaited, PM_NOREMOVE)) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the survey did not go on";
      Sleep(5);
    }
  });
  EXPECT_EQ(Run(24, {surveyStep, surveyStep, rows, pal::ui::Click(CSetupPage::kNextId)}), 25);
  EXPECT_EQ(ssids, (std::vector<std::u16string>{u"Orbel Office", u"Orbel Guest", u"Workshop"}));
  EXPECT_EQ(std::u16string(app_.m_selectedAccessPoint.m_szSsid), u"Orbel Office");

  struct Case {
    const char* name;
    std::vector<PreWlStep> steps;
    LONG next;
  } const cases[] = {
      {"connected", {{"1", "0", true, 1000}, {"4"}}, 28},
      {"refused", {{"3"}}, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printer_->With([&](PjlDeviceState& s) {
      s.statusSteps = c.steps;
      s.starts = 0;
      s.clears = 0;
      return 0;
    });
    app_.m_wirelessNetworkSettings = WirelessNetworkSettings{u"Orbel Office", 0, 3, 0, u"", u"correct horse battery"};
    EXPECT_EQ(Run(26, {}), c.next);
    // The test ran on the printer and was ended there: its parameters are
    // cleared.
    printer_->With([](PjlDeviceState& s) {
      EXPECT_GE(s.starts, 1);
      EXPECT_GE(s.clears, 1);
      EXPECT_TRUE(s.preWireless.empty());
      return 0;
    });
  }
  // Neither the installer's log nor the engine's nor any other file under
  // the root holds the pass phrase in clear.
  const std::string phrase = "correct horse battery";
  const std::u16string wide = u"correct horse battery";
  const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  int logs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root())) {
    if (!entry.is_regular_file()) continue;
    if (entry.path().extension() == ".log") ++logs;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(phrase), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(utf16), std::string::npos) << entry.path();
  }
  EXPECT_GE(logs, 1);
}

}  // namespace
}  // namespace pellacore::test
