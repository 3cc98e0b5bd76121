// The installer's own settings requests, built by its builders, through the
// engine to the sample printer on USB: what "Set IP Address Settings" and
// "Set Fax Settings" store reaches the printer with "Send Settings".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_settings.h"
#include "pal/modules.h"

namespace setupengine::test {
namespace {

// The request the installer builds from a record's fields.
std::u16string InstallerBuilds(const char* builder, const std::vector<std::u16string>& fields) {
  using BuildFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD);
  InstallProgram(INSTALLER_READERS_MODULE, u"C:\\Media\\Setup\\readers.dll");
  HMODULE module = LoadLibraryW(u"C:\\Media\\Setup\\readers.dll");
  EXPECT_NE(module, nullptr);
  if (!module) return {};
  auto build = reinterpret_cast<BuildFn>(GetProcAddress(module, builder));
  EXPECT_NE(build, nullptr) << builder;
  std::u16string joined;
  for (const auto& field : fields) joined += field + u'\x1f';
  std::vector<WCHAR> out(1 << 16, 0);
  std::u16string request;
  if (build && build(joined.c_str(), out.data(), static_cast<DWORD>(out.size()))) request = out.data();
  FreeLibrary(module);
  return request;
}

class InstallerSettingsTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    engine_ = EngineOnUsbTarget();
    printer_ = &UsbPrinter();
  }
  void TearDown() override {
    engine_.reset();
    DeviceSettingsTest::TearDown();
  }
  BOOL SendSettings() { return engine_->Action(Request("Action/send-settings").c_str()); }
  // The printer's state once it has served what was sent.
  PjlDeviceState Served() {
    printer_->Stop();
    PjlDeviceState state = printer_->With([](PjlDeviceState& s) { return s; });
    printer_->Start();
    return state;
  }

  std::unique_ptr<CCommunicationIml> engine_;
  PjlDevice* printer_ = nullptr;
};

TEST_F(InstallerSettingsTest, FixedAddressTypedOnThePageReachesThePrinter) {
  const std::u16string request =
      InstallerBuilds("BuildSetIpAddressRequestFromFields",
                      {u"2", u"2", u"192.168.1.50", u"255.255.255.0", u"192.168.1.1", u"0", u"", u"64", u""});
  ASSERT_FALSE(request.empty());
  ASSERT_EQ(engine_->Set(request.c_str()), TRUE);
  ASSERT_EQ(SendSettings(), TRUE);
  const PjlDeviceState state = Served();
  ASSERT_EQ(state.jobs.size(), 1u);
  EXPECT_NE(state.jobs[0].find("IPMODE=MANUAL"), std::string::npos) << state.jobs[0];
  EXPECT_NE(state.jobs[0].find("IPADDRESS=C0A80132"), std::string::npos) << state.jobs[0];
  EXPECT_NE(state.jobs[0].find("SNMADDRESS=FFFFFF00"), std::string::npos) << state.jobs[0];
  EXPECT_NE(state.jobs[0].find("GTWADDRESS=C0A80101"), std::string::npos) << state.jobs[0];
  EXPECT_EQ(state.reboots, 1);
}

TEST_F(InstallerSettingsTest, FaxSettingsChosenOnThePageReachThePrinter) {
  const std::u16string request = InstallerBuilds(
      "BuildSetFaxSettingsRequestFromFields",
      {u"94", u"GERMANY", u"2", u"PBX", u"1", u"TONE", u"5", u"DRPD", u"3", u"PATTERN3", u"R&D <Fax>", u"+49 30 1234"});
  ASSERT_FALSE(request.empty());
  EXPECT_NE(request.find(u"R&amp;D &lt;Fax&gt;"), std::u16string::npos);
  // The telephone-line page reads the printer's settings first, as here.
  const std::u16string current = Request("Get/current-fax-settings");
  DWORD needed = 0;
  engine_->Get(current.c_str(), nullptr, 0, &needed);
  ASSERT_GT(needed, 0u);
  std::vector<WCHAR> reply(needed / 2 + 1, 0);
  ASSERT_EQ(engine_->Get(current.c_str(), reply.data(), needed, &needed), TRUE);
  ASSERT_EQ(engine_->Set(request.c_str()), TRUE);
  ASSERT_EQ(SendSettings(), TRUE);
  const PjlDeviceState state = Served();
  ASSERT_EQ(state.jobs.size(), 1u);
  const auto fax = [&](const char* key) {
    const auto it = state.fax.find(key);
    return it == state.fax.end() ? std::string("(none)") : it->second;
  };
  EXPECT_EQ(fax("FAX_SET_COUNTRY"), "GERMANY");
  EXPECT_EQ(fax("FAX_SET_LINE_TYPE"), "PBX");
  EXPECT_EQ(fax("FAX_SET_RCV_MODE"), "DRPD");
  EXPECT_EQ(fax("FAX_SET_DRPD"), "PAT3");
  EXPECT_EQ(fax("FAX_SET_SD_HEAD_NAME"), "R&D <Fax>");
  EXPECT_EQ(fax("FAX_SET_G3ID"), "+49 30 1234");
}

}  // namespace
}  // namespace setupengine::test
