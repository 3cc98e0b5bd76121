// The Set requests through the engine: each title with what it stores in
// the current target and the pending bit it leaves for "Send Settings",
// the answers without a target, and the requests that take effect at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "device_settings.h"
#include "pjl/SettingsJob.h"

namespace setupengine::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Other bits of the connection's flags are masked out by this, so the tests can compare Pending()
// for equality whatever else the engine keeps there.
constexpr DWORD kAllPending = kPendingIp | kPendingWireless | kPendingFax;

// A sample request with one text replaced.
std::u16string Changed(const std::string& name, const std::u16string& from, const std::u16string& to) {
  // Just the first occurrence is replaced, so `from` has to be long enough to hit the right value.
  std::u16string text = Request(name);
  const size_t at = text.find(from);
  EXPECT_NE(at, std::u16string::npos) << name;
  // A missing text has already failed the test above. This guard avoids replace() with npos, which
  // would throw, and the request goes on unchanged.
  if (at != std::u16string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each test starts with an engine whose current target is a USB printer. Tests that need a clean
// target assign a new engine to engine_, and Pending() then reads that one.
class SetRequestsTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    engine_ = EngineOnUsbTarget();
    // The IP stores ask the printer which command style it takes.
    UsbPrinter();
  }
  void TearDown() override {
    // The engine goes first, while everything the base fixture set up still stands.
    engine_.reset();
    DeviceSettingsTest::TearDown();
  }
  DWORD Pending() const { return engine_->m_connection.flags & kAllPending; }

  std::unique_ptr<CCommunicationIml> engine_;
};

// Every row runs on its own engine, so a block or bit from one request cannot satisfy the next
// row. The wireless rows show that one request fills two blocks, wireless and IP, yet leaves only
// the wireless bit.
TEST_F(SetRequestsTest, EachTitleStoresInTheTargetAndMarksItsBlockOnlyWhenStored) {
  const std::u16string badAddress = u"192.168.1.300";
  struct Case {
    const char* name;
    std::u16string request;
    bool target;
    BOOL result;
    DWORD pending;
    // An empty function (nullptr) means that the row checks the result and the bits only.
    std::function<void(const CTargetInfo&)> stored;  // what the target holds afterwards
  } cases[] = {
      {"IP address settings", Request("Set/set-ip-address-settings"), true, TRUE, kPendingIp,
       [](const CTargetInfo& t) {
         EXPECT_EQ(t.ip.ipv4Address, 0xC0A80114u);
         EXPECT_EQ(t.ip.ipv6Address, u"2001:db8::20");
       }},
      {"IP address settings without a target", Request("Set/set-ip-address-settings"), false, FALSE, 0, nullptr},
      {"IP address settings with a malformed address",
       Changed("Set/set-ip-address-settings", u"192.168.1.20", badAddress), true, FALSE, 0,
       [](const CTargetInfo& t) { EXPECT_EQ(t.ip.ipv4Address, 0u); }},
      {"wireless network settings", Request("Set/set-wireless-network-settings"), true, TRUE, kPendingWireless,
       [](const CTargetInfo& t) {
         EXPECT_EQ(t.wireless.ssid, u"Orbel Office");
         EXPECT_EQ(t.wireless.passPhrase, u"correct horse battery");
         EXPECT_EQ(t.ip.ipv4Address, 0xC0A80114u);
       }},
      {"wireless network settings without a target", Request("Set/set-wireless-network-settings"), false, FALSE, 0,
       nullptr},
      {"wireless network settings whose IP part is refused: both stores run, nothing is marked",
       Changed("Set/set-wireless-network-settings", u"192.168.1.20", badAddress), true, FALSE, 0,
       [](const CTargetInfo& t) {
         // The SSID is kept although the request as a whole returns FALSE. Without the bit, the
         // half-stored pair is not marked for sending.
         EXPECT_EQ(t.wireless.ssid, u"Orbel Office");
         EXPECT_EQ(t.ip.ipv4Address, 0u);
       }},
      {"wireless network settings with a quote in the SSID",
       Changed("Set/set-wireless-network-settings", u"Orbel Office", u"Orbel&quot;Office"), true, FALSE, 0,
       [](const CTargetInfo& t) {
         // The entity becomes a double quote, which would end the quoted SSID in the printer
         // command. The wireless part is refused here, and the IP part is still stored.
         EXPECT_EQ(t.wireless.ssid, u"");
         EXPECT_EQ(t.ip.ipv4Address, 0xC0A80114u);
       }},
      {"fax settings", Request("Set/set-fax-settings"), true, TRUE, kPendingFax,
       [](const CTargetInfo& t) { EXPECT_EQ(engine::FieldText(t.fax.headerName), u"Orbel Sales"); }},
      {"fax settings without a target", Request("Set/set-fax-settings"), false, FALSE, 0, nullptr},
      {"fax settings with a quote in the header name",
       Changed("Set/set-fax-settings", u"Orbel Sales", u"Orbel&quot;Sales"), true, FALSE, 0,
       [](const CTargetInfo& t) { EXPECT_EQ(engine::FieldText(t.fax.headerName), u""); }},
      {"start of the connection test stores its wireless settings unmarked",
       Request("Set/start-wireless-network-connection-test"), true, TRUE, 0,
       [](const CTargetInfo& t) { EXPECT_FALSE(t.wireless.ssid.empty()); }},
      {"start of the connection test without a target", Request("Set/start-wireless-network-connection-test"),
       false, FALSE, 0, nullptr},
      {"quit of the connection test without a target", Request("Set/quit-wireless-network-connection-test"), false,
       FALSE, 0, nullptr},
      {"panel language", Request("Set/set-panel-language"), true, TRUE, 0,
       [](const CTargetInfo& t) { EXPECT_EQ(t.panelLanguage, 1036u); }},
      {"panel language without a target", Request("Set/set-panel-language"), false, FALSE, 0, nullptr},
      {"wireless network profile: no Windows Connect Now device", Request("Set/set-wireless-network-profile"), true,
       FALSE, 0, nullptr},
      {"an unknown title", Changed("Set/set-panel-language", u"Set Panel Language", u"Set Paper Size"), true, FALSE,
       0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_ = EngineOnUsbTarget();
    // Only the pointer is cleared; the record stays in m_targetRecords.
    if (!c.target) engine_->m_currentTarget = nullptr;
    EXPECT_EQ(engine_->Set(c.request.c_str()), c.result);
    EXPECT_EQ(Pending(), c.pending);
    // The check reads the record itself, not m_currentTarget, so it does not depend on the pointer
    // that some rows clear.
    if (c.stored) c.stored(engine_->m_targetRecords[0]);
  }
  // The engine of the last row still has its target, so this FALSE is due to the null text alone.
  EXPECT_EQ(engine_->Set(nullptr), FALSE);
}

// A manual IPv6 address is refused as a malformed IPv4 address is: a text
// that is no address would reach the printer as a wrong or a zero one.
TEST_F(SetRequestsTest, AManualIpv6AddressMustBeAnAddress) {
  // Two replacements in turn: the tested value, then the IP mode. With the default mode the second
  // one puts "Dual Stack" back over itself; 10 is the length of that text.
  auto with = [](const std::u16string& from, const std::u16string& to, const std::u16string& mode = u"Dual Stack") {
    std::u16string text = Changed("Set/set-ip-address-settings", from, to);
    text.replace(text.find(u"Dual Stack"), 10, mode);
    return text;
  };
  // The tags belong to the search text, so a row replaces the whole value and can also leave it
  // empty.
  const std::u16string address = u"<string>2001:db8::20</string>";
  // Each refused row changes a single value, which is then the reason for the refusal. An empty
  // gateway passes where an empty address does not, and a prefix length may not exceed the 128
  // bits of an address. In the last row the same "zz" that fails in the first is accepted, because
  // the mode is IPv4.
  struct Case {
    const char* name;
    std::u16string request;
    BOOL result;
  } cases[] = {
      {"not hexadecimal", with(address, u"<string>zz</string>"), FALSE},
      {"empty", with(address, u"<string></string>"), FALSE},
      {"too few groups", with(address, u"<string>fe80:1</string>"), FALSE},
      {"a group of five digits", with(address, u"<string>2001:db8::12345</string>"), FALSE},
      {"two double colons", with(address, u"<string>fe80::1::2</string>"), FALSE},
      {"with a prefix", with(address, u"<string>2001:db8::20/64</string>"), FALSE},
      {"with a scope", with(address, u"<string>fe80::1%4</string>"), FALSE},
      {"a gateway that is no address", with(u"2001:db8::1", u"gate"), FALSE},
      {"a prefix longer than an address", with(u"<string>64</string>", u"<string>129</string>"), FALSE},
      {"a short form", with(address, u"<string>fe80::1</string>"), TRUE},
      {"the full form", with(address, u"<string>2001:0db8:0000:0000:0000:0000:0000:0020</string>"), TRUE},
      {"an IPv4 address in its last groups", with(address, u"<string>::ffff:192.168.1.20</string>"), TRUE},
      {"no gateway", with(u"2001:db8::1", u""), TRUE},
      {"IPv4 only: the IPv6 part is not sent", with(address, u"<string>zz</string>", u"IPv4"), TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_ = EngineOnUsbTarget();
    EXPECT_EQ(engine_->Set(c.request.c_str()), c.result);
    // The engine is new in each pass, so a bit can only come from this request.
    EXPECT_EQ(Pending(), c.result ? kPendingIp : 0u);
  }
}

// A refused request must change neither the stored block nor the bits, because the earlier
// settings are still waiting to be sent.
TEST_F(SetRequestsTest, ARefusedRequestLeavesTheEarlierBlockAndItsMark) {
  ASSERT_EQ(engine_->Set(Request("Set/set-ip-address-settings").c_str()), TRUE);
  ASSERT_EQ(engine_->Set(Request("Set/set-fax-settings").c_str()), TRUE);
  // 300 does not fit into one byte of an address, so the request fails after a good one has been
  // stored.
  EXPECT_EQ(engine_->Set(Changed("Set/set-ip-address-settings", u"192.168.1.20", u"192.168.1.300").c_str()), FALSE);
  // The bits add up over the requests: the fax request kept the IP bit, and the refusal cleared
  // neither.
  EXPECT_EQ(Pending(), kPendingIp | kPendingFax);
  EXPECT_EQ(engine_->m_currentTarget->ip.ipv4Address, 0xC0A80114u);

  // A second request replaces the first.
  ASSERT_EQ(engine_->Set(Changed("Set/set-ip-address-settings", u"192.168.1.20", u"192.168.1.77").c_str()), TRUE);
  // Only the last byte differs from the first request: 77 is 4D.
  EXPECT_EQ(engine_->m_currentTarget->ip.ipv4Address, 0xC0A8014Du);
  EXPECT_EQ(Pending(), kPendingIp | kPendingFax);
}

TEST_F(SetRequestsTest, QuitClearsThePrintersConnectionTestAtOnce) {
  struct Case {
    // What the printer replies to the clear command: "0" makes Set() return TRUE, "1" FALSE.
    const char* answer;
    BOOL result;
  } cases[] = {{"0", TRUE}, {"1", FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    PjlDevice& printer = UsbPrinter([&](PjlDeviceState& s) { s.clearAnswer = c.answer; });
    EXPECT_EQ(engine_->Set(Request("Set/quit-wireless-network-connection-test").c_str()), c.result);
    // The command goes out exactly once in both cases, so a refusal by the printer is not tried
    // again.
    EXPECT_EQ(printer.With([](PjlDeviceState& s) { return s.clears; }), 1);
    // The request has done its work on the printer already and leaves nothing for the settings
    // job.
    EXPECT_EQ(Pending(), 0u);
  }
}

TEST_F(SetRequestsTest, InstallationLanguageReloadsTheDriverIniAndModels) {
  ASSERT_EQ(engine_->InitializeBody(), TRUE);
  // The flag must be 0 here, or the 1 below would not prove that the request set it.
  ASSERT_EQ(engine_->m_installLanguageSet, 0);
  engine_->m_currentTarget = nullptr;  // needs none
  ASSERT_EQ(engine_->Set(Request("Set/installation-language").c_str()), TRUE);
  // 1041 is the Windows language id of Japanese, which leads to the driver INI ending in "_jp";
  // 1036 below is French.
  EXPECT_EQ(engine_->m_installLanguage, 1041);
  EXPECT_EQ(engine_->m_installLanguageSet, 1);
  EXPECT_THAT(pal::ToUtf8(engine_->m_driverIni.path), EndsWith("Orbel_jp.ini"));

  // French has no driver INI of its own in the sample: still TRUE.
  EXPECT_EQ(engine_->Set(Changed("Set/installation-language", u"1041", u"1036").c_str()), TRUE);
  // The new language is taken over even though no INI of its own goes with it.
  EXPECT_EQ(engine_->m_installLanguage, 1036);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(SetRequestsTest, TheLogHoldsTheCallButNeverTheNetworkKey) {
  ASSERT_EQ(engine_->Set(Request("Set/set-wireless-network-settings").c_str()), TRUE);
  ASSERT_EQ(engine_->Set(Request("Set/start-wireless-network-connection-test").c_str()), TRUE);
  const std::string log = ReadLog();
  // This proves that the calls were logged at all; on an empty log the two checks below would pass
  // without meaning.
  EXPECT_THAT(log, HasSubstr("Set()"));
  EXPECT_THAT(log, Not(HasSubstr("correct horse battery")));
  EXPECT_THAT(log, Not(HasSubstr("0123456789")));
}

}  // namespace
}  // namespace setupengine::test
