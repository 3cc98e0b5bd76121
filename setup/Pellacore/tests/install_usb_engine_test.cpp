// The wizard's USB roads through the real gateway and the real set-up
// engine over the sample media, with the sample Lumeno printers plugged in
// on simulated cables: the install progress page of a USB installation with
// the Lumeno 4200 on the machine's second USB port, and the device set-up's
// USB connection pages, where one printer goes straight on, two lead to the
// page that waits until only one is left, and unplugging one there goes on
// with the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "root/PageLoop.h"
#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/install/FinishPages.h"
#include "pages/search/UsbConnectDlg.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pal/user.h"
#include "UsbCable.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// A sample printer of samples/setup/usb/devices.ini on a port of the hub.
struct Plugged {
  const char16_t* model;
  int port;
};

// The media with the real engine and its language tables, and the hub of
// the machine's USB printers.
class UsbEngineTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    UseRealEngine();
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
  }
  void TearDown() override {
    pal::ui::Reset();
    gINIFile.reset();
    cables_.clear();
    ComMediaTest::TearDown();
  }
  fs::path CablePath(int port) const { return root() / ("usb-port-" + std::to_string(port) + ".sock"); }
  // The hub's records of the printers plugged in now; each on a cable of
  // its own.
  void Plug(const std::vector<Plugged>& printers) {
    std::ofstream hub(root() / "devices.ini", std::ios::trunc);
    for (const Plugged& p : printers) {
      if (cables_.size() <= static_cast<size_t>(p.port)) cables_.resize(p.port + 1);
      if (!cables_[p.port]) cables_[p.port] = std::make_unique<UsbCable>(CablePath(p.port));
      ASSERT_TRUE(cables_[p.port]->Listening());
      hub << HubRecord(SampleUsbValue(p.model, u"HardwareId"), SampleUsbValue(p.model, u"Location"),
                       SampleUsbValue(p.model, u"DeviceId"), p.port, "000" + std::to_string(p.port), CablePath(p.port))
          << "\n";
    }
  }
  // Unplugs the printer of `port`: the hub forgets it, the cable goes.
  void Unplug(const std::vector<Plugged>& left, int port) {
    Plug(left);
    if (static_cast<size_t>(port) < cables_.size()) cables_[port].reset();
  }
  // The application object of a run over the media's set-up data.
  static void StartApp(CPellacoreApp& app) {
    app.m_rcPagePlacement = RECT{0, 0, 1024, 650};
    app.m_strProgramDir = u"C:\\Media\\Setup\\";
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
  }

  std::vector<std::unique_ptr<UsbCable>> cables_;
};

// A step that waits until the page in front has chosen its next page.
pal::ui::Step PageEnds(int seconds) {
  return pal::ui::Call([seconds](HWND window) {
    auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pal::ui::PumpUntil([page] { return page->m_nNextPage != 0; }, seconds * 1000));
  });
}

// A step that ends the page in front and with it the page loop.
pal::ui::Step EndTheRun() {
  return pal::ui::Call([](HWND window) {
    auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(page, nullptr);
    page->m_nNextPage = 0;
    page->EndDialog(IDOK);
  });
}

class UsbInstallEngineTest : public UsbEngineTest {
 public:
  void SetUp() override {
    UsbEngineTest::SetUp();
    UseDriverDisk();
    // The Lumeno 4200 on port 2.
    ASSERT_NO_FATAL_FAILURE(Plug({{u"Orbel Lumeno 4200", 2}}));
  }
};

// The USB road's installation through the real engine: the worker sends
// the found printer as the target, then the PCL driver request; the engine
// waits for the printer object that plug and play makes on USB002, installs
// the drivers on it, and the wizard goes on to the ready-to-print page.
TEST_F(UsbInstallEngineTest, PclInstallationOnThePluggedInPrinterEndsOnTheReadyPage) {
  CPellacoreApp app;
  ASSERT_NO_FATAL_FAILURE(StartApp(app));
  CEngineGate gate;
  ASSERT_TRUE(gate.Initialize());
  app.m_pEngineGate = &gate;
  // The plug-and-play search finds the printer on its port.
  std::u16string request;
  ASSERT_TRUE(BuildEnumTargetRequest(1, request));
  ASSERT_EQ(gate.EnumTarget(request.c_str()), 1);
  const std::u16string reply = AskForReply(
      [&gate](WCHAR* buffer, DWORD size, DWORD* needed) { return gate.GetFirstTarget(buffer, size, needed); });
  DeviceRecord device{};
  ASSERT_TRUE(ReadDeviceRecord(reply.c_str(), device));
  ASSERT_EQ(std::u16string(device.m_szUsbPortName), u"USB002");
  app.m_curDevice = device;
  app.m_vecDevices = {device};
  gate.SetTarget(reply.c_str(), nullptr, 0, nullptr);
  app.m_flow = 7;
  app.m_flowInstall = INSTALL_USB;
  app.m_vecInstallPdl = {PDL_PCL};
  app.m_bInstallScannerDriver = 0;

  pal::ui::Queue(PageEnds(60));
  // Finish of a driver flow goes back to the main menu, where the road ends.
  pal::ui::Queue(pal::ui::Click(CFinishPageBase::kFinishId));
  pal::ui::Queue(EndTheRun());
  RunPageLoop(app, 43);
  app.m_pEngineGate = nullptr;
  gate.Terminate();

  // Plug and play made the printer on USB002 with the first driver the
  // stored package lists for its id, and the engine gave it the name asked.
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Orbel Lumeno 4200"), &printer, nullptr));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  ClosePrinter(printer);
  const auto* level2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  EXPECT_EQ(std::u16string(level2->pPortName), u"USB002");
  EXPECT_EQ(std::u16string(level2->pDriverName), u"Orbel Lumeno 4200 PCL6");
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{43, 42, 8}));
  // The one driver request the installer sent asked for PCL.
  std::ifstream in(SetupFolder() / "log" / "setuphost.log");
  const std::string log(std::istreambuf_iterator<char>(in), {});
  const size_t at = log.find("<title>Install Printer Driver</title>");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(log.find("<title>Install Printer Driver</title>", at + 1), std::string::npos);
  const size_t end = log.find("</root>", at);
  EXPECT_NE(log.substr(at, end - at).find("<driver_type>            <string>PCL</string>"), std::string::npos);
}

// The IP set-up over USB with the real engine: with one printer plugged the
// connect page goes straight to the IP page with that printer and its IP
// lists; with two the disconnect page follows, and once one is unplugged it
// goes on with the printer left; with both unplugged it asks for the cable
// again.
TEST_F(UsbEngineTest, UsbWaitGoesOnWithExactlyOnePluggedPrinter) {
  struct Case {
    const char* name;
    std::vector<Plugged> plugged;
    std::vector<Plugged> left;  // on the disconnect page
    std::vector<LONG> pages;
    std::u16string port;  // of the printer configured; empty: none
  } const cases[] = {
      {"one printer", {{u"Orbel Lumeno 4200", 2}}, {}, {12, 28}, u"USB002"},
      {"two printers, one unplugged", {{u"Orbel Lumeno 4100", 1}, {u"Orbel Lumeno 4200", 2}},
       {{u"Orbel Lumeno 4200", 2}}, {12, 18, 28}, u"USB002"},
      {"two printers, both unplugged", {{u"Orbel Lumeno 4100", 1}, {u"Orbel Lumeno 4200", 2}}, {}, {12, 18, 12}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    ASSERT_NO_FATAL_FAILURE(Plug(c.plugged));
    CPellacoreApp app;
    ASSERT_NO_FATAL_FAILURE(StartApp(app));
    CEngineGate gate;
    ASSERT_TRUE(gate.Initialize());
    app.m_pEngineGate = &gate;
    app.m_flow = 10;
    pal::ui::Queue(PageEnds(30));
    if (c.plugged.size() > 1) {
      // On the disconnect page: the printers not left are unplugged.
      pal::ui::Queue(pal::ui::Call([&](HWND) {
        for (const Plugged& p : c.plugged)
          if (c.left.empty() || p.port != c.left[0].port) Unplug(c.left, p.port);
      }));
      pal::ui::Queue(PageEnds(30));
    }
    pal::ui::Queue(EndTheRun());
    RunPageLoop(app, 12);
    app.m_pEngineGate = nullptr;
    gate.Terminate();
    EXPECT_EQ(app.m_vecPagesShown, c.pages);
    if (c.port.empty()) {
      EXPECT_TRUE(app.m_vecDevices.empty());
      continue;
    }
    ASSERT_EQ(app.m_vecDevices.size(), 1u);
    EXPECT_EQ(std::u16string(app.m_vecDevices[0].m_szUsbPortName), c.port);
    EXPECT_TRUE(app.m_ipModeList.loaded);
    EXPECT_TRUE(app.m_ipv4ModeList.loaded);
  }
}

}  // namespace
}  // namespace pellacore::test
