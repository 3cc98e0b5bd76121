// The search pages' network searches through the real gateway and the real
// setup engine, against the engine tests' printer network: three printers
// with their SNMP agents in network namespaces of the test's own, searched
// from the client namespace by broadcast. The discovery page itself runs in
// the client namespace there, its worker asking the real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "ini/SetupIni.h"
#include "pages/PageTable.h"
#include "pages/WorkerLink.h"
#include "pages/search/AccessPointPages.h"
#include "pages/search/DiscoverySearch.h"
#include "pages/search/EnterCommunityNameDlg.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pages/search/SearchPrinterDlg.h"
#include "pages/search/SelectPrinterDlg.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "engine_script.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pjl_device.h"
#include "lumeno_lan.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

class SearchNetworkPageTest : public MediaTest {
 public:
  void SetUp() override {
    MediaTest::SetUp();
    lan_ = std::make_unique<LumenoLan>();
    if (!lan_->made()) GTEST_SKIP() << "the test network cannot be made: network namespaces need root and iproute2";
    ASSERT_TRUE(lan_->Start());
    UseNetworkEngine();
  }
  void TearDown() override {
    lan_.reset();
    MediaTest::TearDown();
  }

  // Runs a page's search body in the client namespace through a real gate,
  // reporting to `page`; false when the gate cannot start.
  bool SearchFromClient(CPellacoreApp& app, HostWindow& page, CPageWorker::Body body) {
    CEngineGate gate;
    if (!gate.Initialize()) return false;
    app.m_pEngineGate = &gate;
    CWorkerLink link(page.hwnd());
    lan_->InClient( [&] { body(link, nullptr); });
    gate.Terminate();
    app.m_pEngineGate = nullptr;
    return true;
  }

  // Runs the discovery page in the client namespace with the real engine
  // behind it: its first search, then `steps`.
  bool RunDiscoveryPage(CPellacoreApp& app, CPrinterDiscoveryDlg& page, std::vector<pal::ui::Step> steps) {
    bool initialized = false;
    lan_->InClient( [&] {
      CEngineGate gate;
      if (!gate.Initialize()) return;
      initialized = true;
      app.m_pEngineGate = &gate;
      pal::ui::Queue(SearchEnded(page, 1));
      pal::ui::Queue(std::move(steps));
      page.DoModal();
      app.m_pEngineGate = nullptr;
      gate.Terminate();
    });
    return initialized;
  }
  // A step that waits until the page's n-th search has ended: its end
  // message queued (the wait box's loop takes it next) or handled.
  static pal::ui::Step SearchEnded(const CPrinterDiscoveryDlg& page, int n) {
    return QueuedOrTaken(
        page, {kRefreshSearchEnd, kCommunitySearchEnd}, [&page, n] { return page.SearchEnds() >= n; }, 60);
  }
  // The model column of the page's list, sorted.
  static pal::ui::Step ReadModels(CPrinterDiscoveryDlg& page, std::vector<std::u16string>& models) {
    return pal::ui::Call([&page, &models](HWND) {
      models.clear();
      for (int i = 0; i < page.List().GetItemCount(); ++i) models.push_back(page.List().GetItemText(i, 0).GetString());
      std::sort(models.begin(), models.end());
    });
  }
  // The set-up data of the media, or of a sample INI put in its place.
  static void LoadSetUpData(CPellacoreApp& app, const char* sampleIni, const MediaTest& media) {
    if (sampleIni) media.UseSampleIni(sampleIni);
    app.m_strProgramDir = u"C:\\Media\\Setup\\";
    app.m_rcPagePlacement = RECT{0, 0, 1024, 650};
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
  }

  std::unique_ptr<LumenoLan> lan_;
};

// The network step keeps the printers of the set-up INI's models (the
// third printer's model is not in its table) and tells the page how many it
// kept. The engine lists them as their answers came.
TEST_F(SearchNetworkPageTest, NetworkStepFindsTheTableModelsThroughTheRealEngine) {
  CPellacoreApp app;
  app.m_flow = 1;
  gINIFile = std::make_unique<CSetupIni>();
  gINIFile->m_nWsdSearchMode = 1;
  // The first model of the table is the current one.
  gINIFile->m_mapModels[u"Orbel Lumeno 4100"].m_bSupportEthernet = 1;
  gINIFile->m_mapModels[u"Orbel Lumeno 4200"];
  HostWindow page(100, 100);
  ASSERT_TRUE(SearchFromClient(app, page, &CSearchPrinterDlg::SearchPrinterThreadProc));

  std::vector<std::u16string> found;
  for (const DeviceRecord& device : app.m_vecDevices)
    found.push_back(std::u16string(device.m_szModelName) + u" " + device.m_szIpAddress);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::u16string>{u"Orbel Lumeno 4100 10.78.0.3", u"Orbel Lumeno 4200 10.78.0.20"}));
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, page.hwnd(), CSearchPrinterDlg::kNetworkResult,
                           CSearchPrinterDlg::kNetworkResult, PM_REMOVE));
  EXPECT_EQ(message.wParam, 2u);
}

// The device set-up selection page's search through the real engine: the
// two printers of the table's models get a row each, by MAC address; a
// printer configured in this run gets none.
TEST_F(SearchNetworkPageTest, SelectionListShowsEachPrinterOnceThroughTheRealEngine) {
  CPellacoreApp app;
  app.m_flow = 10;
  gINIFile = std::make_unique<CSetupIni>();
  gINIFile->m_mapModels[u"Orbel Lumeno 4100"];
  gINIFile->m_mapModels[u"Orbel Lumeno 4200"];
  HostWindow page(100, 100);
  ASSERT_TRUE(SearchFromClient(app, page, &CSelectPrinterDlg::NetworkSearchThreadProc));

  std::vector<std::u16string> addresses;
  for (const PrinterRow& row : BuildPrinterRows(app.m_vecDevices, {})) {
    EXPECT_FALSE(row.mac.empty());
    addresses.push_back(row.address.substr(0, row.address.find(u' ')));
  }
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(addresses, (std::vector<std::u16string>{u"10.78.0.20", u"10.78.0.3"}));
  std::u16string mac4200;
  for (const DeviceRecord& device : app.m_vecDevices)
    if (std::u16string(device.m_szIpAddress) == u"10.78.0.20") mac4200 = device.m_szMacAddress;
  const std::vector<PrinterRow> left = BuildPrinterRows(app.m_vecDevices, {mac4200});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].address.substr(0, left[0].address.find(u' ')), u"10.78.0.3");
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, page.hwnd(), CSelectPrinterDlg::kNetworkSearchDone,
                           CSelectPrinterDlg::kNetworkSearchDone, PM_REMOVE));
  EXPECT_EQ(message.wParam, app.m_vecDevices.size());
  EXPECT_EQ(message.lParam, 1);
}

// The discovery page's list through the real engine shows the printers of
// the set-up data's models only: the media names all three Lumeno models,
// the one-model data only the Lumeno 4100.
TEST_F(SearchNetworkPageTest, DiscoveryListShowsThePrintersOfTheSetUpDatasModels) {
  struct Case {
    const char* name;
    const char* ini;  // null: the media's own
    std::vector<std::u16string> models;
  } const cases[] = {
      {"the media", nullptr, {u"Orbel Lumeno 4100", u"Orbel Lumeno 4200", u"Orbel Lumeno 4300"}},
      {"one model", "one-model.ini", {u"Orbel Lumeno 4100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    CPellacoreApp app;
    ASSERT_NO_FATAL_FAILURE(LoadSetUpData(app, c.ini, *this));
    app.m_flow = 8;
    CPrinterDiscoveryDlg page;
    std::vector<std::u16string> models;
    ASSERT_TRUE(RunDiscoveryPage(app, page, {ReadModels(page, models), pal::ui::Click(CPrinterDiscoveryDlg::kBackId)}));
    EXPECT_EQ(models, c.models);
    EXPECT_EQ(app.m_vecDevices.size(), c.models.size());
  }
}

// A printer that answers only a community of its own is not in the list of
// the ordinary search; the community search with that name finds it.
TEST_F(SearchNetworkPageTest, CommunitySearchFindsThePrinterOfAnotherCommunity) {
  std::string error;
  lan_->agent(1).reset();  // the Lumeno 4100 of the second printer namespace
  lan_->agent(1) = dqtest::Agent::StartPrinterIn(lan_->PrinterNamespace(1), kLanPrinters[1].agent, &error, false, 0,
                                                 {"office"});
  ASSERT_NE(lan_->agent(1), nullptr) << error;
  pal::ui::Reset();
  pal::ui::SetIdleTime(20000);
  CPellacoreApp app;
  ASSERT_NO_FATAL_FAILURE(LoadSetUpData(app, nullptr, *this));
  gINIFile->m_nWsdSearchMode = 1;
  app.m_flow = 8;
  CPrinterDiscoveryDlg page;
  std::vector<std::u16string> before, after;
  ASSERT_TRUE(RunDiscoveryPage(
      app, page,
      {ReadModels(page, before), pal::ui::Call([&](HWND) {
         ASSERT_TRUE(page.HasCommunityLayout());
         ::SetFocus(page.GetDlgItem(CPrinterDiscoveryDlg::kCommunityLinkId)->m_hWnd);
       }),
       pal::ui::Key(VK_RETURN), pal::ui::Type(CEnterCommunityNameDlg::kNameId, u"office"),
       pal::ui::Click(CEnterCommunityNameDlg::kOkId), SearchEnded(page, 2), ReadModels(page, after),
       pal::ui::Click(CPrinterDiscoveryDlg::kBackId)}));
  EXPECT_EQ(before, (std::vector<std::u16string>{u"Orbel Lumeno 4200", u"Orbel Lumeno 4300"}));
  EXPECT_EQ(after, (std::vector<std::u16string>{u"Orbel Lumeno 4100"}));
}

// The wireless set-up of a printer chosen on the network, with the pages
// and their workers in the client namespace and the real engine behind
// them: the selection's row of the Lumeno 4200 leads to the manual
// wireless page, as a printer reached over the network has no USB channel,
// and the printer's site survey is an exchange on that channel: asked for
// that printer anyway, the survey page gets the engine's error and shows
// its message with no rows, and the printer, listening on port 9100 all the
// while, never got a packet.
TEST_F(SearchNetworkPageTest, WirelessSurveyOfANetworkPrinterIsTheEnginesError) {
  setupengine::test::PjlDevice printer("lumeno-4200");
  bool listening = false;
  lan_->InPrinter(0, [&] { listening = printer.ListenTcp("10.78.0.20"); });
  ASSERT_TRUE(listening);
  printer.Start();
  pal::ui::Reset();
  pal::ui::SetIdleTime(20000);
  CPellacoreApp app;
  ASSERT_NO_FATAL_FAILURE(LoadSetUpData(app, nullptr, *this));
  LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
  app.m_flow = 12;
  app.m_nConfigType = 6;
  CSelectAPDlg::s_settleMilliseconds = 0;
  LONG afterSelection = -1;
  int rows = -1;
  std::vector<std::u16string> listed;
  bool boxShown = false;
  const std::u16string error = GetLocalizedString(1033, u"MSG_ERR_AP_LISTNUM_ERR", MSG_ERR_AP_LISTNUM_ERR);
  ASSERT_FALSE(error.empty());
  auto run = [](LONG code, std::vector<pal::ui::Step> steps) {
    auto page = BuildPage(*FindPage(code));
    pal::ui::Queue(std::move(steps));
    page->DoModal();
    return page->m_nNextPage;
  };
  lan_->InClient( [&] {
    CEngineGate gate;
    if (!gate.Initialize()) return;
    app.m_pEngineGate = &gate;
    {
      CSelectPrinterDlg page;
      pal::ui::Queue({QueuedOrTaken(page, {CSelectPrinterDlg::kNetworkSearchDone}, [&page] {
                        return page.SearchesDone() >= 1;
                      }, 60),
                      pal::ui::Call([&](HWND window) {
                        for (size_t i = 0; i < page.Rows().size(); ++i) {
                          listed.push_back(page.Rows()[i].address);
                          if (page.Rows()[i].address != u"10.78.0.20") continue;
                          LVITEMW item{};
                          item.stateMask = LVIS_SELECTED;
                          item.state = LVIS_SELECTED;
                          SendMessageW(FramedControl(window, CSelectPrinterDlg::kListId), LVM_SETITEMSTATE, i,
                                              reinterpret_cast<LPARAM>(&item));
                        }
                      }),
                      pal::ui::Click(CSetupPage::kNextId)});
      page.DoModal();
      afterSelection = page.m_nNextPage;
    }
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    run(24, {SurveyEnded({pal::ui::Answer(IDOK), pal::ui::Call([&](HWND window) {
                            for (const auto& shown : pal::ui::Shown())
                              for (const auto& control : shown.controls)
                                boxShown = boxShown || control.text.find(error) != std::u16string::npos;
                            if (auto* page = dynamic_cast<CSelectAPDlg*>(CWnd::FromHandlePermanent(window)))
                              rows = page->List().GetItemCount();
                          }),
                          ScriptedPageTest::EndPage()})});
    app.m_pEngineGate = nullptr;
    gate.Terminate();
  });
  EXPECT_NE(std::find(listed.begin(), listed.end(), u"10.78.0.20"), listed.end());
  EXPECT_EQ(afterSelection, 38);
  EXPECT_EQ(std::u16string(app.m_curDevice.m_szIpAddress), u"10.78.0.20");
  EXPECT_EQ(rows, 0);
  EXPECT_TRUE(boxShown);
  EXPECT_TRUE(app.m_vecAccessPoints.empty());
  printer.Stop();
  EXPECT_EQ(printer.With([](setupengine::test::PjlDeviceState& s) { return s.packets; }), 0);
}

}  // namespace
}  // namespace pellacore::test
