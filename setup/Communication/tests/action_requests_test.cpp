// "Send Settings" as the installer sends it after choosing printers: only the
// printer chosen last receives the settings, after the set-up check.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "device_settings.h"
#include "engine/CommunicationIml.h"
#include "pal/strings.h"

namespace setupengine::test {
namespace {

class SendSettingsActionTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    engine_ = std::make_unique<CCommunicationIml>(EngineIni());
    ASSERT_EQ(engine_->InitializeBody(), TRUE);
    // A: a printer that is gone (nothing answers on its path); B: the sample
    // printer behind the registered USB device.
    CTargetInfo a = UsbTarget();
    a.devicePath = u"\\\\?\\usb#vid_2f4c&pid_1420#0009#{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}";
    a.ipv4Address = u"192.168.1.21";
    CTargetInfo b = UsbTarget();
    b.ipv4Address = u"192.168.1.20";
    for (CTargetInfo* t : {&a, &b}) {
      t->selected = 0;
      t->model = u"Orbel Lumeno 4200";
      t->macAddress = u"001B2C3D4E5F";
    }
    engine_->m_targetRecords = {a, b};
  }

  // SetTarget with the sample device record naming the printer at `address`.
  void Choose(const std::u16string& address) {
    std::u16string record = Request("SetTarget/device-record");
    record.replace(record.find(u"192.168.1.20"), 12, address);
    DWORD needed = 0;
    ASSERT_EQ(engine_->SetTarget(record.c_str(), nullptr, 0, &needed), TRUE);
  }
  BOOL SendSettings() { return engine_->Action(Request("Action/send-settings").c_str()); }
  // The jobs the printer received once it has served what was sent.
  std::vector<std::string> Jobs() {
    device_->Stop();
    auto jobs = device_->With([](PjlDeviceState& s) { return s.jobs; });
    device_->Start();
    return jobs;
  }

  std::unique_ptr<CCommunicationIml> engine_;
};

TEST_F(SendSettingsActionTest, OnlyThePrinterChosenLastReceivesTheSettings) {
  UsbPrinter();
  Choose(u"192.168.1.21");
  Choose(u"192.168.1.20");
  ASSERT_EQ(engine_->Set(Request("Set/set-ip-address-settings").c_str()), TRUE);
  // Had A still been selected, the check and the send would have failed on it.
  EXPECT_EQ(SendSettings(), TRUE);
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].find("@PJL REBOOT"), std::string::npos);
  // The other way round, the settings go to A, which is gone.
  Choose(u"192.168.1.21");
  EXPECT_EQ(SendSettings(), FALSE);
  EXPECT_EQ(Jobs().size(), 1u);
}

TEST_F(SendSettingsActionTest, TheSetupCheckAndTheConnectionKindDecide) {
  struct Case {
    const char* name;
    const char* setupLine;
    bool verify;
    INT connectionKind;
    BOOL result;
    size_t jobs;
  } cases[] = {
      {"set-up enabled", "SETUP=ENABLE", true, kConnectionUsb, TRUE, 1},
      {"set-up disabled", "SETUP=DISABLE", true, kConnectionUsb, FALSE, 0},
      {"no set-up state", "", true, kConnectionUsb, FALSE, 0},
      {"not asked when the check is off", "SETUP=DISABLE", false, kConnectionUsb, TRUE, 1},
      // The wireless profile has delivered the settings already.
      {"after a WPS static-PIN search", "SETUP=ENABLE", true, kConnectionWpsStaticPin, TRUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsbPrinter([&](PjlDeviceState& s) { s.setupLine = c.setupLine; });
    Choose(u"192.168.1.20");
    ASSERT_EQ(engine_->Set(Request("Set/set-ip-address-settings").c_str()), TRUE);
    engine_->m_settings->pjlVerification = c.verify;
    engine_->m_connectionKind = c.connectionKind;
    EXPECT_EQ(SendSettings(), c.result);
    EXPECT_EQ(Jobs().size(), c.jobs);
    if (c.connectionKind == kConnectionWpsStaticPin) {
      EXPECT_EQ(device_->With([](PjlDeviceState& s) { return s.packets; }), 0);
    }
  }
}

}  // namespace
}  // namespace setupengine::test
