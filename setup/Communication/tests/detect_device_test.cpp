// After a settings job the engine waits over USB until the printer reports
// the requested TCP/IP settings, then finds it at its new address: the MAC
// address by SNMP (the simulator with the sample printer's data in a
// namespace of the test's own) and port 9100 by a TCP connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "agents.h"
#include "device_settings.h"
#include "netns.h"
#include "pjl/IPSettings.h"
#include "pjl/SettingsJob.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;

// A client namespace and one printer namespace at 10.78.0.20.
constexpr char kLink[] =
    "ip -n $NS_c link add vp type veth peer name eth0 netns $NS_p; "
    "ip -n $NS_c addr add 10.78.0.1/24 dev vp; ip -n $NS_c addr add fd78::1/64 dev vp nodad; "
    "ip -n $NS_c link set vp up; "
    "ip -n $NS_p addr add 10.78.0.20/24 dev eth0; ip -n $NS_p addr add fd78::20/64 dev eth0 nodad; "
    "ip -n $NS_p link set eth0 up";

// Joins two simulations of one printer: the USB device of the base fixture, which takes the
// settings job, and an SNMP agent with network namespaces, where the printer is looked for
// afterwards. Namespace 0 is the client and namespace 1 the printer, so engine calls go through
// net_->Run(0, ...) and the printer's sockets are opened through net_->Run(1, ...).
class DetectDeviceTest : public DeviceSettingsTest {
 protected:
  // The order matters: the base class makes the installation that EngineIni() belongs to, and the
  // agent is started inside a namespace that must already exist. A failed assertion here skips the
  // test body, but TearDown still runs.
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    net_ = std::make_unique<dqtest::NetNamespaces>(std::vector<std::string>{"c", "p"}, kLink);
    ASSERT_TRUE(net_->made()) << "network namespaces need root and iproute2";
    std::string error;
    agent_ = dqtest::Agent::StartPrinterIn(net_->name(1), "lumeno-4200", &error);
    ASSERT_NE(agent_, nullptr) << error;
    engine_ = std::make_unique<CCommunicationIml>(EngineIni());
    engine_->m_connection.supportInfo->connectTestInterval = 0;
  }
  // Undoes SetUp backwards, so the agent is gone before the namespace it runs in. The pointers may
  // be null after a failed SetUp, which reset() accepts.
  void TearDown() override {
    engine_.reset();
    agent_.reset();
    net_.reset();
    DeviceSettingsTest::TearDown();
  }

  // Sends the IP job for `address` (manual when given, else DHCP) to the USB
  // printer, with 9100 open at 10.78.0.20 when `listen`, and detects it.
  INT SendAndDetect(const char16_t* mac, DWORD address, bool listen, void (*prepare)(PjlDeviceState&)) {
    // A new device for each call, so the reboot counter and the reported settings of an earlier
    // case do not carry over.
    PjlDevice& printer = UsbPrinter(prepare);
    if (listen) net_->Run(1, [&] { EXPECT_TRUE(printer.ListenTcp("10.78.0.20")); });
    // UsbPrinter has already started the device, before the TCP listener was added. The restart
    // lets it begin with both channels in place.
    printer.Stop();
    printer.Start();
    CTargetInfo target = UsbTarget();
    target.macAddress = mac;
    target.ipCommandStyle = 0;
    // 2 asks for IPv4 alone. In the next field 2 is a manual address and 1 is DHCP, so an
    // `address` of 0 selects DHCP.
    target.ip.ipMode = 2;
    target.ip.ipv4Mode = address ? 2 : 1;
    target.ip.ipv4Address = address;
    target.ip.subnetMask = 0xFFFFFF00;
    target.ip.defaultGateway = 0x0A4E0001;
    // The current target points into this vector, so the vector is filled first. Assigning it
    // again may move the records, which is why the pointer is set anew in each call.
    engine_->m_targetRecords = {target};
    engine_->m_currentTarget = &engine_->m_targetRecords[0];
    engine_->m_connection.flags = kPendingIp;
    EXPECT_TRUE(SendSettings(engine_->m_connection, engine_->m_targetRecords, FaxSettingsRecord{}));
    // Detection starts only once the printer has taken the job and rebooted. The test for exactly
    // 1 relies on the counter of a fresh device; the wait gives up after 5000 ms.
    EXPECT_TRUE(printer.WaitFor([](const PjlDeviceState& s) { return s.reboots == 1; }, 5000));
    INT result = -1;
    net_->Run(0, [&] { result = engine_->DetectDeviceOnNetwork(); });
    return result;
  }

  // Declared in the order of creation, so that even without TearDown the engine would be destroyed
  // first and the namespaces last.
  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::unique_ptr<dqtest::Agent> agent_;
  std::unique_ptr<CCommunicationIml> engine_;
};

void Unchanged(PjlDeviceState&) {}
// The new address is missing from the first read, so detection succeeds only if it asks the
// printer again instead of judging by one answer.
void DhcpLate(PjlDeviceState& s) { s.dhcpDelayReads = 1; }
void ElsewhereByDhcp(PjlDeviceState& s) { s.dhcpAddress = "0A4E001E"; }  // 10.78.0.30: nobody there

TEST_F(DetectDeviceTest, ThePrinterIsFoundAtItsNewAddressOrTheReasonIsReported) {
  struct Case {
    const char* name;
    const char16_t* mac;
    DWORD address;
    bool listen;
    void (*prepare)(PjlDeviceState&);
    INT result;
  } cases[] = {
      {"fixed address, same MAC, port open", u"0050c2294200", 0x0A4E0014, true, Unchanged, kDetectFound},
      {"DHCP, the address reported one pass late", u"0050C2294200", 0, true, DhcpLate, kDetectFound},
      {"another printer's MAC", u"0050C2294100", 0x0A4E0014, true, Unchanged, kDetectOtherMac},
      {"port 9100 closed", u"0050C2294200", 0x0A4E0014, false, Unchanged, kDetectNoConnection | 2},
      {"no MAC known for the target", u"", 0x0A4E0014, true, Unchanged, kDetectNotReported},
      {"no SNMP answer at the new address", u"0050C2294200", 0, true, ElsewhereByDhcp, kDetectNoSnmpAnswer},
  };
  // The engine, the agent and the log are shared by all cases; only the USB printer is replaced.
  // The log therefore still holds the message of the last case when it is read below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendAndDetect(c.mac, c.address, c.listen, c.prepare), c.result);
  }
  EXPECT_THAT(ReadLog(), HasSubstr("Error: Unable to get printer mac address via SNMP (IP: 10.78.0.30)"));

  engine_->m_currentTarget = nullptr;
  EXPECT_EQ(engine_->DetectDeviceOnNetwork(), kDetectNotReported) << "no target is no success";
}

// Calls the MAC step alone, without a USB job. The second case differs from the agent's address
// only in the last digit, 01 against 00, so the comparison must reach the sixth byte. An answer of
// 4 bytes gets a result of its own and does not count as another printer's MAC.
TEST_F(DetectDeviceTest, TheMacCheckReadsSixBytesOfInterfaceOne) {
  struct Case {
    const char* model;  // the simulator's data
    const char16_t* mac;
    INT result;
  } cases[] = {
      {"lumeno-4200", u"0050c2294200", kDetectSameMac},
      {"lumeno-4200", u"0050C2294201", kDetectOtherMac},
      {"../setup/pjl/lumeno-4200-short-mac", u"0050C2294200", kDetectNotAMac},  // ifPhysAddress.1 of 4 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // The old agent has to stop before the next one starts in the same namespace. The assignment
    // alone would start the new one first, because its right side is evaluated before the old
    // pointer is released.
    agent_.reset();
    std::string error;
    agent_ = dqtest::Agent::StartPrinterIn(net_->name(1), c.model, &error);
    ASSERT_NE(agent_, nullptr) << error;
    INT result = 0;
    net_->Run(0, [&] { result = engine_->CheckPrinterMacAddress(c.mac, u"10.78.0.20"); });
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(DetectDeviceTest, AnIPv6OnlyPrinterIsFoundAtTheFullFormOfItsManualAddress) {
  PjlDevice& printer = UsbPrinter();
  // The link setup adds fd78::20 with nodad, so the address can be bound at once instead of
  // waiting for duplicate address detection.
  net_->Run(1, [&] { EXPECT_TRUE(printer.ListenTcp("fd78::20")); });
  printer.Stop();
  printer.Start();
  CTargetInfo target = UsbTarget();
  target.macAddress = u"0050C2294200";
  target.ipCommandStyle = 0;
  // 3 asks for IPv6 alone, so no IPv4 field is filled in and the printer must be found through its
  // manual IPv6 address.
  target.ip.ipMode = 3;
  target.ip.ipv6Manual = 1;
  target.ip.ipv6Address = u"fd78::20";
  target.ip.ipv6PrefixLength = 64;
  target.ip.ipv6Gateway = u"fd78::1";
  engine_->m_targetRecords = {target};
  engine_->m_currentTarget = &engine_->m_targetRecords[0];
  engine_->m_connection.flags = kPendingIp;
  ASSERT_TRUE(SendSettings(engine_->m_connection, engine_->m_targetRecords, FaxSettingsRecord{}));
  ASSERT_TRUE(printer.WaitFor([](const PjlDeviceState& s) { return s.reboots == 1; }, 5000));
  // The job carries the address with all eight groups of four digits and the prefix length,
  // fd78::20 with 64 becoming the text below. Detection later returns the same address without
  // "/64".
  EXPECT_EQ(printer.With([](PjlDeviceState& s) { return s.tcpip["VSIPADDRESS"]; }),
            "FD78:0000:0000:0000:0000:0000:0000:0020/64");
  INT result = -1;
  net_->Run(0, [&] { result = engine_->DetectDeviceOnNetwork(); });
  EXPECT_EQ(result, kDetectFound);
  EXPECT_EQ(engine_->m_ipSettingsCheck->GetPrinterIPv6Address(), u"FD78:0000:0000:0000:0000:0000:0000:0020");
}

// The comparison of the printer's IWATCPIP values with the request.
TEST(IPSettingsCheck, ThePrintersValuesAgainstTheRequest) {
  // The results are 0 for a match, 1 for a difference and 2 for an address still to come. Under
  // DHCP an IPADDRESS of 00000000 gives 2, but a missing key gives 1. The wireless check reads the
  // keys with the WL prefix, and the gateway counts only when asked for: 0A4E00FE against the
  // requested 0A4E0001 passes in one case and gives 1 in the other.
  struct Case {
    const char* name;
    INT ipMode, ipv4Mode, ipv6Manual;
    BOOL wireless, gateway;
    PjlValueMap values;
    INT result;
  } cases[] = {
      {"DHCP without an address yet", 2, 1, 0, FALSE, FALSE,
       {{u"IPADDRESS", u"00000000"}, {u"IPMODE", u"DHCP"}, {u"VSSTACKMODE", u"IPV4"}}, 2},
      {"DHCP with an address", 2, 1, 0, FALSE, FALSE,
       {{u"IPADDRESS", u"0A4E0014"}, {u"IPMODE", u"dhcp"}, {u"VSSTACKMODE", u"ipv4"}}, 0},
      {"fixed address matches, the gateway is not compared", 2, 2, 0, FALSE, FALSE,
       {{u"IPADDRESS", u"0A4E0014"}, {u"SNMADDRESS", u"FFFFFF00"}, {u"GTWADDRESS", u"0A4E00FE"},
        {u"IPMODE", u"MANUAL"}, {u"VSSTACKMODE", u"IPV4"}}, 0},
      {"a different gateway counts when compared", 2, 2, 0, TRUE, TRUE,
       {{u"WLIPADDRESS", u"0A4E0014"}, {u"WLSNMADDRESS", u"FFFFFF00"}, {u"WLGTWADDRESS", u"0A4E00FE"},
        {u"WLIPMODE", u"MANUAL"}, {u"WLVSSTACKMODE", u"IPV4"}}, 1},
      {"the wired keys do not count for the wireless check", 2, 2, 0, TRUE, FALSE,
       {{u"IPADDRESS", u"0A4E0014"}, {u"SNMADDRESS", u"FFFFFF00"}, {u"IPMODE", u"MANUAL"}, {u"VSSTACKMODE", u"IPV4"}},
       1},
      {"another mask", 2, 2, 0, FALSE, FALSE,
       {{u"IPADDRESS", u"0A4E0014"}, {u"SNMADDRESS", u"FFFF0000"}, {u"IPMODE", u"MANUAL"}, {u"VSSTACKMODE", u"IPV4"}},
       1},
      {"another stack", 2, 1, 0, FALSE, FALSE,
       {{u"IPADDRESS", u"0A4E0014"}, {u"IPMODE", u"DHCP"}, {u"VSSTACKMODE", u"DUAL"}}, 1},
      {"the manual IPv6 address in its full form", 3, 0, 1, FALSE, FALSE,
       {{u"VSMANUAL", u"ON"}, {u"VSIPADDRESS", u"2001:0DB8:0000:0000:0000:0000:0000:0010/64"},
        {u"VSSTACKMODE", u"IPV6"}}, 0},
      {"another prefix", 3, 0, 1, FALSE, FALSE,
       {{u"VSMANUAL", u"ON"}, {u"VSIPADDRESS", u"2001:db8::10/48"}, {u"VSSTACKMODE", u"IPV6"}}, 1},
      {"automatic IPv6 not up yet", 1, 1, 0, FALSE, FALSE,
       {{u"IPADDRESS", u"0A4E0014"}, {u"IPMODE", u"DHCP"}, {u"VSMANUAL", u"OFF"}, {u"VSAUTOLINKLOCAL", u"::"},
        {u"VSSTACKMODE", u"DUAL"}}, 2},
      {"automatic IPv6 up", 1, 1, 0, FALSE, FALSE,
       {{u"IPADDRESS", u"0A4E0014"}, {u"IPMODE", u"DHCP"}, {u"VSMANUAL", u"off"}, {u"VSAUTOLINKLOCAL", u"fe80::1"},
        {u"VSSTACKMODE", u"DUAL"}}, 0},
      {"no address key", 2, 1, 0, FALSE, FALSE, {{u"IPMODE", u"DHCP"}, {u"VSSTACKMODE", u"IPV4"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CIPSettingsCheck check;
    check.requested.ip.ipMode = c.ipMode;
    check.requested.ip.ipv4Mode = c.ipv4Mode;
    // The request is filled completely in every case, so the cases also show which fields a mode
    // ignores: with DHCP neither the fixed address nor the mask is demanded of the printer.
    check.requested.ip.ipv4Address = 0x0A4E0014;
    check.requested.ip.subnetMask = 0xFFFFFF00;
    check.requested.ip.defaultGateway = 0x0A4E0001;
    check.requested.ip.ipv6Manual = c.ipv6Manual;
    check.requested.ip.ipv6Address = u"2001:db8::10";
    check.requested.ip.ipv6PrefixLength = 64;
    check.values = c.values;
    EXPECT_EQ(check.CheckPrinterIPAddress(c.wireless, c.gateway), c.result);
    // A match also leaves the parsed address behind, "0A4E0014" becoming 0x0A4E0014 or 10.78.0.20.
    // The IPv6-only case reports no IPv4 address, so it is left out.
    if (c.result == 0 && c.ipMode != 3) {
      EXPECT_EQ(check.printerIPv4Address, 0x0A4E0014u);
    }
  }
}

}  // namespace
}  // namespace setupengine::test
