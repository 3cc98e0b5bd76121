// The USB connection pages of the device set-up through the real gateway and
// the real set-up engine, with the sample Lumeno printers plugged in on
// simulated cables: one printer goes straight on, two lead to the page that
// waits until only one is left, and unplugging one there goes on with the
// other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/PageLoop.h"
#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/search/UsbConnectDlg.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/strings.h"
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

std::string SampleValue(const char16_t* model, const char16_t* key) {
  WCHAR value[512] = {};
  const fs::path sample = pal::test::SamplePath("setup/usb/devices.ini");
  GetPrivateProfileStringW(model, key, u"", value, 512, pal::ToWindowsPath(sample).c_str());
  return pal::ToUtf8(value);
}

class UsbWaitEngineTest : public ComMediaTest {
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
      hub << HubRecord(SampleValue(p.model, u"HardwareId"), SampleValue(p.model, u"Location"),
                       SampleValue(p.model, u"DeviceId"), p.port, "000" + std::to_string(p.port), CablePath(p.port))
          << "\n";
    }
  }
  // Unplugs the printer of `port`: the hub forgets it, the cable goes.
  void Unplug(const std::vector<Plugged>& left, int port) {
    Plug(left);
    if (static_cast<size_t>(port) < cables_.size()) cables_[port].reset();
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

// The IP set-up over USB with the real engine: with one printer plugged the
// connect page goes straight to the IP page with that printer and its IP
// lists; with two the disconnect page follows, and once one is unplugged it
// goes on with the printer left; with both unplugged it asks for the cable
// again.
TEST_F(UsbWaitEngineTest, UsbWaitGoesOnWithExactlyOnePluggedPrinter) {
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
    app.m_rcPagePlacement = RECT{0, 0, 1024, 650};
    app.m_strProgramDir = u"C:\\Media\\Setup\\";
    gINIFile = std::make_unique<CSetupIni>();
    ASSERT_TRUE(LoadGeneralSettings());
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
    pal::ui::Queue(pal::ui::Call([](HWND window) {
      auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(page, nullptr);
      page->m_nNextPage = 0;
      page->EndDialog(IDOK);
    }));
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
