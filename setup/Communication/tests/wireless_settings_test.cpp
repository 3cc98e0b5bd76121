// The wireless connection test against the printer model's pre-wireless
// status machine, on the test's clock; the wireless option inquiry; and the
// stores of the wireless, IP and fax requests with the values they refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_settings.h"
#include "engine/ParamDeserializer.h"
#include "pal/time.h"
#include "pjl/FaxSettings.h"
#include "pjl/IPSettings.h"
#include "pjl/WirelessSettings.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;

class WirelessTestTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    engine_ = EngineOnUsbTarget();
    engine_->m_currentTarget->wireless.ssid = u"Orbel Office";
    engine_->m_currentTarget->wireless.security = 3;
    engine_->m_currentTarget->wireless.passPhrase = u"correct horse battery";
    pal::testing::FreezeTickCount(true);
  }
  void TearDown() override {
    pal::testing::FreezeTickCount(false);
    engine_.reset();
    DeviceSettingsTest::TearDown();
  }
  template <typename T>
  T Count(T PjlDeviceState::*field) {
    return device_->With([&](PjlDeviceState& s) { return s.*field; });
  }

  std::unique_ptr<CCommunicationIml> engine_;
};

TEST_F(WirelessTestTest, ThePollingFollowsThePrintersPhasesAgainstTheLimits) {
  // The limits of the sample INI: initial 5 s, scanning 30 s more, connecting
  // 40 s more, 90 s in all.
  struct Case {
    const char* name;
    std::vector<PreWlStep> steps;
    INT total;  // the total limit in ms
    INT result;
    int reads;
  } cases[] = {
      {"scanning, connecting, connected", {{"1", "0", true, 1000}, {"2", "0", true, 1000}, {"4"}}, 90000, 0, 3},
      {"connected in any case of the value", {{"4"}}, 90000, 0, 1},
      {"stuck in initial past 5 s", {{"0", "0", true, 3000}}, 90000, kPreWlNotConnected, 2},
      {"stuck in scanning past initial plus scanning, long before the total", {{"1", "0", true, 10000}}, 90000,
       kPreWlNotConnected, 4},
      {"stuck in connecting until the total limit", {{"2", "0", true, 8000}}, 20000, kPreWlNotConnected, 3},
      {"an error status ends at once", {{"1", "2"}}, 90000, kPreWlNotConnected, 1},
      {"connection status 3 ends at once", {{"3"}}, 90000, kPreWlNotConnected, 1},
      {"an unknown connection status ends at once", {{"X"}}, 90000, kPreWlNotConnected, 1},
      {"a reply without errorstatus is asked again", {{"1", "", false, 1000}, {"4"}}, 90000, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsbPrinter([&](PjlDeviceState& s) { s.statusSteps = c.steps; });
    engine_->m_connection.supportInfo->totalTimeOut = c.total;
    EXPECT_EQ(engine_->GetPreWLParamsStatus(), c.result);
    EXPECT_EQ(Count(&PjlDeviceState::statusReads), c.reads);
  }
  const std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("CCommunicationIml::GetPreWLParamsStatus start"));
  EXPECT_THAT(log, HasSubstr("CCommunicationIml::GetPreWLParamsStatus end"));
}

TEST_F(WirelessTestTest, TheParametersAreOfferedUntilTakenOrClearedAfterTheSendLimit) {
  // Taken at once: the printer keeps them and nothing is cleared.
  UsbPrinter();
  EXPECT_TRUE(engine_->SendPreWLParamsCommandAndCheckResult());
  device_->With([](PjlDeviceState& s) {
    EXPECT_EQ(s.starts, 1);
    EXPECT_EQ(s.clears, 0);
    EXPECT_EQ(s.preWireless["SSID"], "Orbel Office");
    EXPECT_EQ(s.preWireless["SECURITY"], "WPAPSKAES");
    EXPECT_EQ(s.preWireless["PASSPHRASE"], "correct horse battery");
    return 0;
  });
  // Never taken ("2" busy): offered every second of the 20 s limit, then the
  // status is cleared.
  UsbPrinter([](PjlDeviceState& s) {
    s.startAnswer = "2";
    s.startAdvanceMs = 8000;
  });
  EXPECT_FALSE(engine_->SendPreWLParamsCommandAndCheckResult());
  EXPECT_EQ(Count(&PjlDeviceState::starts), 3);
  EXPECT_EQ(Count(&PjlDeviceState::clears), 1);
  EXPECT_TRUE(Count(&PjlDeviceState::preWireless).empty());

  // The WEP form: one key with its mark, no size word.
  engine_->m_currentTarget->wireless.security = 2;
  engine_->m_currentTarget->wireless.keyIndex = 3;
  engine_->m_currentTarget->wireless.wepKey = u"abcde";
  std::u16string commands;
  ASSERT_TRUE(BuildPreWLParamsCommands(&commands, engine_->m_currentTarget->wireless));
  EXPECT_EQ(commands,
            u"@PJL SETPREWLPARAMSSSID SSID=\"Orbel Office\"\r\n"
            u"@PJL SETPREWLPARAMSSECURITY SECURITY=WEP TRANSMITKEY=3 WEPKEY=\"56162636465\"\r\n"
            u"@PJL SETPREWLPARAMSSTART\r\n");
  const std::u16string built = commands;
  engine_->m_currentTarget->wireless.wepKey = u"abcdefg";
  EXPECT_FALSE(BuildPreWLParamsCommands(&commands, engine_->m_currentTarget->wireless));
  EXPECT_EQ(commands, built) << "a failed build leaves the output as it was";
  EXPECT_FALSE(engine_->SendPreWLParamsCommandAndCheckResult());

  const std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("CCommunicationIml::SendPreWLParamsCommandAndCheckResult start"));
  EXPECT_THAT(log, testing::Not(HasSubstr("correct horse battery")));
}

TEST_F(WirelessTestTest, ResetIsTrueOnlyWhenThePrinterClearedItsStatus) {
  struct Case {
    const char* name;
    std::string answer;  // "-": the printer cannot be reached
    BOOL reset;
  } cases[] = {{"cleared", "0", TRUE}, {"answered 1", "1", FALSE}, {"answered something else", "busy", FALSE},
               {"no answer", "-", FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsbPrinter([&](PjlDeviceState& s) { s.clearAnswer = c.answer; });
    engine_->m_currentTarget->devicePath = c.answer == "-" ? u"\\\\?\\usb#none" : UsbPath();
    EXPECT_EQ(engine_->ResetPreWLParamsStatus(), c.reset);
  }
  engine_->m_currentTarget = nullptr;
  EXPECT_FALSE(engine_->ResetPreWLParamsStatus());
  EXPECT_FALSE(engine_->SendPreWLParamsCommandAndCheckResult());
  EXPECT_EQ(engine_->GetPreWLParamsStatus(), 0);
}

TEST_F(WirelessTestTest, TheStatusReadersReportTheirFailureCodes) {
  INT connect = 9, error = 9, status = 9;
  EXPECT_EQ(ReadPreWLParamsStatus(u"", &connect, &error), 1);
  EXPECT_EQ(ReadPreWLParamsStatus(UsbPath(), nullptr, &error), 2);
  EXPECT_EQ(ReadPreWLParamsStatus(u"\\\\?\\usb#none", &connect, &error), 3);
  UsbPrinter();  // no steps: the reply has no line
  EXPECT_EQ(ReadPreWLParamsStatus(UsbPath(), &connect, &error), 4);
  UsbPrinter([](PjlDeviceState& s) { s.statusSteps = {{"1", "", false}}; });
  EXPECT_EQ(ReadPreWLParamsStatus(UsbPath(), &connect, &error), 6);
  EXPECT_EQ(connect, 9) << "outputs unchanged";
  EXPECT_EQ(error, 9);
  UsbPrinter([](PjlDeviceState& s) {
    s.statusSteps = {{"2", "1"}};
    s.connectKey = "CONNECTSTATUS";
  });
  EXPECT_EQ(ReadPreWLParamsStatus(UsbPath(), &connect, &error), 5) << "keys are compared exactly";
  UsbPrinter([](PjlDeviceState& s) { s.statusSteps = {{"2", "1"}}; });
  EXPECT_EQ(ReadPreWLParamsStatus(UsbPath(), &connect, &error), 0);
  EXPECT_EQ(connect, 2);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(SendPreWLParams(u"", u"x", &status), 1);
  EXPECT_EQ(SendPreWLParams(UsbPath(), u"x", nullptr), 2);
  EXPECT_EQ(ClearPreWLParamsStatus(u"", &status), 1);
  EXPECT_EQ(ClearPreWLParamsStatus(UsbPath(), nullptr), 2);
  // Only 0, 1 and 2 are known after the parameters; 4 is no such answer.
  UsbPrinter([](PjlDeviceState& s) { s.startAnswer = "4"; });
  EXPECT_EQ(SendPreWLParams(UsbPath(), u"@PJL SETPREWLPARAMSSTART\r\n", &status), 0);
  EXPECT_EQ(status, kPreWlUnknown);
}

TEST_F(WirelessTestTest, TheWirelessOptionIsALineHoldingWlan) {
  struct Case {
    std::vector<std::string> options;
    BOOL wlan;
  } cases[] = {{{"DUPLEX", "WLAN"}, TRUE}, {{"OPT=WLAN2"}, TRUE}, {{"DUPLEX", "wlan"}, FALSE}, {{}, FALSE}};
  for (const Case& c : cases) {
    UsbPrinter([&](PjlDeviceState& s) { s.options = c.options; });
    CUSBConnect usb;
    EXPECT_EQ(CheckWlanOptionUsb(&usb, UsbPath().c_str()), c.wlan);
  }
  EXPECT_FALSE(CheckWlanOptionUsb(nullptr, UsbPath().c_str()));
}

TEST_F(WirelessTestTest, StoresKeepTheRequestOrRefuseItWhole) {
  CTargetInfo& target = *engine_->m_currentTarget;
  // The sample requests are taken as they are.
  WirelessSetupSettings setup;
  ASSERT_TRUE(CParamDeserializer::XMLSetWirelessNetworkSettings(Request("Set/set-wireless-network-settings").c_str(),
                                                                setup));
  ASSERT_TRUE(engine_->StoreWirelessSettings(setup));
  EXPECT_EQ(target.wireless.ssid, u"Orbel Office");
  EXPECT_EQ(target.wireless.passPhrase, u"correct horse battery");
  EXPECT_EQ(target.wireless.security, 3);

  const CWirelessSettings kept = target.wireless;
  struct Case {
    const char* name;
    std::u16string ssid, passPhrase, wepKey;
  } refused[] = {
      {"double quote in the SSID", u"Office\"", u"", u""},
      {"CR LF in the SSID", u"Office\r\n@PJL REBOOT", u"", u""},
      {"LF in the pass phrase", u"Office", u"phrase\n", u""},
      {"tab in the pass phrase", u"Office", u"a\tb", u""},
      {"escape in the WEP key", u"Office", u"", u"ab\x1b" u"de"},
      {"DEL in the SSID", u"Off\x7F" u"ice", u"", u""},
      {"an SSID of 33 characters", std::u16string(33, u'S'), u"", u""},
      {"a pass phrase of 65 characters", u"Office", std::u16string(65, u'p'), u""},
      {"a WEP key of 27 characters", u"Office", u"", std::u16string(27, u'A')},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    WirelessNetworkSettings request{4, c.ssid, 0, 3, 0, c.wepKey, c.passPhrase};
    EXPECT_FALSE(engine_->StoreWirelessSetupSettings(request));
    EXPECT_EQ(target.wireless.ssid, kept.ssid);
    EXPECT_EQ(target.wireless.passPhrase, kept.passPhrase);
    CWirelessSettings direct;
    direct.ssid = c.ssid;
    direct.passPhrase = c.passPhrase;
    direct.wepKey = c.wepKey;
    direct.security = c.wepKey.empty() ? 3 : 2;
    std::u16string job, commands;
    EXPECT_FALSE(BuildWirelessSettingsCommands(&job, direct, CIPAddressSettings{})) << "the builder refuses too";
    EXPECT_EQ(job, u"");
    EXPECT_FALSE(BuildPreWLParamsCommands(&commands, direct));
  }
  WirelessNetworkSettings longest{4, std::u16string(32, u'S'), 1, 4, 0, u"", std::u16string(64, u'p')};
  EXPECT_TRUE(engine_->StoreWirelessSetupSettings(longest));
  EXPECT_EQ(target.wireless.networkType, 1);

  engine_->m_currentTarget = nullptr;
  EXPECT_FALSE(engine_->StoreWirelessSetupSettings(longest));
  EXPECT_FALSE(engine_->StoreWirelessSettings(setup));
}

TEST_F(WirelessTestTest, AManualAddressMustBeAWellFormedAddressOtherThanZero) {
  UsbPrinter([](PjlDeviceState& s) { s.options = {"WLAN", "MPC"}; });
  CTargetInfo& target = *engine_->m_currentTarget;
  IpAddressSettings request;
  ASSERT_TRUE(CParamDeserializer::XMLSetIPAddressSettings(Request("Set/set-ip-address-settings").c_str(), request));
  ASSERT_TRUE(engine_->StoreIPAddressSettings(request)) << "the printer was asked for its style";
  EXPECT_EQ(target.ip.ipMode, 1);
  EXPECT_EQ(target.ip.ipv4Mode, 2);
  EXPECT_EQ(target.ip.ipv4Address, 0xC0A80114u);
  EXPECT_EQ(target.ip.subnetMask, 0xFFFFFF00u);
  EXPECT_EQ(target.ip.defaultGateway, 0xC0A80101u);
  EXPECT_EQ(target.ip.ipv6Address, u"2001:db8::20");
  EXPECT_EQ(target.ipCommandStyle, 0) << "an MPC printer";

  for (const char16_t* bad : {u"192.168.1", u"256.1.1.1", u"1.2.3.4.5", u"1.2.3.", u"a.b.c.d", u"0.0.0.0",
                              u" 1.2.3.4", u"1.2.3.4 ", u"1..3.4", u"1234.1.1.1", u""}) {
    SCOPED_TRACE(pal::ToUtf8(bad));
    IpAddressSettings wrong = request;
    wrong.ipv4Address = bad;
    wrong.ipMode = 2;
    EXPECT_FALSE(engine_->StoreIPAddressSettings(wrong));
    EXPECT_EQ(target.ip.ipMode, 1) << "nothing kept";
    EXPECT_EQ(target.ip.ipv4Address, 0xC0A80114u);
  }
  IpAddressSettings badMask = request;
  badMask.subnetMask = u"255.255.255";
  EXPECT_FALSE(engine_->StoreIPAddressSettings(badMask));

  // With DHCP the fixed texts are not sent: a bad one is stored as 0.
  IpAddressSettings dhcp = request;
  dhcp.ipv4Mode = 1;
  dhcp.ipv4Address = u"192.168.1";
  dhcp.subnetMask = u"";
  EXPECT_TRUE(engine_->StoreIPAddressSettings(dhcp));
  EXPECT_EQ(target.ip.ipv4Address, 0u);
  EXPECT_EQ(target.ip.subnetMask, 0u);
  EXPECT_EQ(target.ip.defaultGateway, 0xC0A80101u);

  // The engine INI's network type sets the style without asking.
  for (INT netType : {0, 1}) {
    engine_->m_settings->netType = netType;
    EXPECT_TRUE(engine_->StoreIPAddressSettings(request));
    EXPECT_EQ(target.ipCommandStyle, netType);
  }
  engine_->m_currentTarget = nullptr;
  EXPECT_FALSE(engine_->StoreIPAddressSettings(request));
}

// The IPv6 lines carry only the full form, whatever text a record holds: a
// text that is no address (which the store refuses) goes out as the zero
// address and can end neither the quoted value nor the line.
TEST(IPv6Lines, ATextThatIsNoAddressNeverReachesTheJob) {
  for (INT style : {0, 1}) {
    SCOPED_TRACE(style);
    CIPAddressSettings ip;
    ip.ipMode = 3;
    ip.ipv6Manual = 1;
    ip.ipv6Address = u"1.2.3.4\"\r\n@PJL REBOOT";
    ip.ipv6PrefixLength = 64;
    ip.ipv6Gateway = u"fe80::1.2.3\"\r\n@PJL REBOOT";
    std::u16string job;
    ASSERT_TRUE(BuildIPSettingsCommands(&job, ip, style));
    const std::string verb = style == 1 ? "@PJL SETWLPARAMS " : "@PJL IWASETTCPIP ";
    const std::string zero = "0000:0000:0000:0000:0000:0000:0000:0000";
    EXPECT_EQ(pal::ToUtf8(job), verb + "VSSTACKMODE=IPV6\r\n" + verb + "VSMANUAL=ON\r\n" + verb + "VSIPADDRESS=\"" +
                                    zero + "/64\"\r\n" + verb + "VSGTWADDRESS=\"" + zero + "\"\r\n");
  }
}

TEST_F(WirelessTestTest, FaxStoresRefuseTextsThatCannotBeSentAndKeepTheFaxFunction) {
  CTargetInfo& target = *engine_->m_currentTarget;
  FaxSettingsRequest request{};
  ASSERT_TRUE(CParamDeserializer::XMLSetFaxSettings(Request("Set/set-fax-settings").c_str(), request));
  target.fax.faxFunction = 1;  // as the printer last reported
  ASSERT_TRUE(engine_->StoreFaxSettings(request.fax));
  EXPECT_EQ(target.fax.faxFunction, 1);
  EXPECT_EQ(target.fax.country, 94);
  EXPECT_EQ(target.fax.receiveMode, 5);
  EXPECT_EQ(engine::FieldText(target.fax.headerName), u"Orbel Sales");

  struct Case {
    const char* name;
    std::u16string header, g3Id;
  } refused[] = {
      {"quote in the header name", u"Orbel \"Sales\"", u"+49"},
      {"CR LF in the G3 ID", u"Orbel", u"+49\r\n@PJL REBOOT"},
      {"a header name of 41 characters", std::u16string(41, u'H'), u"+49"},
      {"a G3 ID of 21 characters", u"Orbel", std::u16string(21, u'1')},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    FaxSettingsRecord fax = request.fax;
    engine::CopyToField(fax.headerName, c.header);
    engine::CopyToField(fax.g3Id, c.g3Id);
    fax.country = 122;
    EXPECT_FALSE(engine_->StoreFaxSettings(fax));
    EXPECT_EQ(target.fax.country, 94) << "nothing kept";
    fax.faxFunction = 1;
    std::u16string job;
    EXPECT_FALSE(BuildFaxSaveCommands(&job, fax, fax)) << "the builder refuses too";
  }
  // A printer never read has its fax off: the store keeps that.
  target.fax.faxFunction = 0;
  EXPECT_TRUE(engine_->StoreFaxSettings(request.fax));
  EXPECT_EQ(target.fax.faxFunction, 0);
  engine_->m_currentTarget = nullptr;
  EXPECT_FALSE(engine_->StoreFaxSettings(request.fax));
}

}  // namespace
}  // namespace setupengine::test
