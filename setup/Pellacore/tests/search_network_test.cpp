// The search page's network step once through the real gateway and the real
// setup engine, against the engine tests' printer network: three printers
// with their SNMP agents in network namespaces of the test's own, searched
// from the client namespace by broadcast.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "ini/SetupIni.h"
#include "pages/WorkerLink.h"
#include "pages/search/SearchPrinterDlg.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "printer_network.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

constexpr char kClientAddress[] =
    "Windows IP Configuration\r\n\r\nEthernet adapter Ethernet:\r\n\r\n"
    "   IPv4 Address. . . . . . . . . . . : 10.78.0.1\r\n";

class SearchNetworkPageTest : public MediaTest {
 public:
  void SetUp() override {
    MediaTest::SetUp();
    net_ = std::make_unique<dqtest::NetNamespaces>(std::vector<std::string>{"c", "p1", "p2", "p3"},
                                                  setupengine::test::kNetwork);
    if (!net_->made()) GTEST_SKIP() << "the test network cannot be made: network namespaces need root and iproute2";
    std::vector<std::thread> starters;
    std::string errors[3];
    for (int i = 0; i < 3; ++i)
      starters.emplace_back([&, i] {
        agents_[i] = dqtest::Agent::StartPrinterIn(net_->name(i + 1), setupengine::test::kPrinters[i].model, &errors[i]);
      });
    for (std::thread& t : starters) t.join();
    for (int i = 0; i < 3; ++i) ASSERT_NE(agents_[i], nullptr) << errors[i];
    // The engine behind the gateway, its device query library, and the
    // system programs it asks for the local addresses and routes.
    fs::copy_file(ENGINEGATE_MODULE, SetupFolder() / "enginegate.dll", fs::copy_options::overwrite_existing);
    fs::copy_file(SETUPENGINE_MODULE, SetupFolder() / "ComDLL" / "setupengine.dll",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(Media() / "ComDLL" / "SubDLL");
    fs::copy_file(DEVQUERY_MODULE, Media() / "ComDLL" / "SubDLL" / "devquery.dll", fs::copy_options::overwrite_existing);
    const fs::path system = root() / "drive_c" / "Windows" / "System32";
    fs::create_directories(system);
    fs::copy_file(IPCONFIG_STANDIN, system / "ipconfig.exe", fs::copy_options::overwrite_existing);
    fs::copy_file(ROUTE_STANDIN, system / "route.exe", fs::copy_options::overwrite_existing);
    WriteFile(root() / "drive_c" / "ipconfig-report.txt", kClientAddress);
    sandbox_.Set("firewall.profiles", "4");
    sandbox_.Set("firewall.group.@FirewallAPI.dll,-32752", "4");
  }
  void TearDown() override {
    for (auto& agent : agents_) agent.reset();
    net_.reset();
    MediaTest::TearDown();
  }

  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::unique_ptr<dqtest::Agent> agents_[3];
};

// The network step keeps the printers of the set-up INI's models (the
// third printer's model is not one the engine supports) and tells the page
// how many it kept. The engine lists them as their answers came.
TEST_F(SearchNetworkPageTest, NetworkStepFindsTheTableModelsThroughTheRealEngine) {
  CPellacoreApp app;
  app.m_flow = 1;
  gINIFile = std::make_unique<CSetupIni>();
  gINIFile->m_nWsdSearchMode = 1;
  // The first model of the table is the current one.
  gINIFile->m_mapModels[u"Orbel Lumeno 4100"].m_bSupportEthernet = 1;
  gINIFile->m_mapModels[u"Orbel Lumeno 4200"];
  CEngineGate gate;
  ASSERT_TRUE(gate.Initialize());
  app.m_pEngineGate = &gate;
  HostWindow page(100, 100);
  CWorkerLink link(page.hwnd());
  net_->Run(0, [&] { CSearchPrinterDlg::SearchChain(link, nullptr); });
  gate.Terminate();
  app.m_pEngineGate = nullptr;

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

}  // namespace
}  // namespace pellacore::test
