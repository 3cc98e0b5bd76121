// The printer object's finder of network printers: the fixed table of found
// printers filled through a device query library that answers more printers
// than the table holds, and through the engine's own SNMP client against the
// simulated printers of the search network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "netns.h"
#include "pal/strings.h"
#include "printers/CheckPrinter.h"
#include "printers/Printer.h"
#include "search_network.h"
#include "support.h"

namespace setupengine::test {
namespace {

// The client with one link (so one IPv6 scope) to a second namespace.
constexpr char kOneLink[] =
    "ip -n $NS_c link add eth0 type veth peer name eth0 netns $NS_p; ip -n $NS_c link set eth0 up; "
    "ip -n $NS_p link set eth0 up";

class CheckPrinterTest : public LoggedInstallationTest {
 protected:
  void SetUp() override {
    LoggedInstallationTest::SetUp();
    InstallProgram(SETUPENGINE_TEST_IPCONFIG, u"C:\\Windows\\System32\\ipconfig.exe");
    InstallProgram(SETUPENGINE_TEST_ROUTE, u"C:\\Windows\\System32\\route.exe");
    ASSERT_EQ(printer_.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
    check_.models = printer_.modelData.models;
    check_.supportedSysObjectIds = printer_.supportedSysObjectIds;
  }

  CPrinter printer_;
  CCheckPrinter check_;
};

TEST_F(CheckPrinterTest, LibraryAnswersFillTheTableUpToItsLastRecord) {
  InstallProgram(SETUPENGINE_TEST_DEVQUERY_MANY, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
  WriteSandboxFile(u"C:\\ipconfig-report.txt",
                   "   Link-local IPv6 Address . . . . . : fe80::1%2\r\n   IPv4 Address. . . . . : 10.78.0.1\r\n");
  dqtest::NetNamespaces net({"c", "p"}, kOneLink);
  ASSERT_TRUE(net.made());
  INT ipv4 = -1, ipv6 = -1, tail = -1;
  net.Run(0, [&] { ipv4 = check_.EnumNetworkPrinter_Protocol(1, 0); });
  // 70 printers answer the community pass: 65 fill the table, the rest and
  // the SNMPv3 pass's new printer are dropped.
  EXPECT_EQ(ipv4, 65);
  EXPECT_STREQ(check_.records[0].address, "10.78.1.1");
  EXPECT_STREQ(check_.records[64].address, "10.78.1.65");
  for (int i = 0; i < 63; ++i) {
    const FoundPrinterRecord& r = check_.records[i];
    EXPECT_EQ(r.flags, 1);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.protocol, 1);
    EXPECT_EQ(r.snmpVersion, 0);
    EXPECT_STREQ(r.mac, "");
    EXPECT_STREQ(r.sysObjectId, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.5");
  }
  net.Run(0, [&] { ipv6 = check_.EnumNetworkPrinter_Protocol(2, 65 - 2); });
  // IPv6 from index 63: the scope suffixes are cut; the address of 63
  // characters arrived whole.
  EXPECT_EQ(ipv6, 2);
  EXPECT_STREQ(check_.records[63].address, "fe80::1");
  EXPECT_STREQ(check_.records[64].address, "fd78:1234:5678:9abc:def0:1234:5678:9abc");
  EXPECT_EQ(check_.records[64].protocol, 2);
  // The route is added once per object, also when the call is for IPv6.
  EXPECT_EQ(ReadSandboxFile(u"C:\\route-calls.txt"), "add 169.254.0.0 MASK 255.255.0.0 10.78.0.1\n");
  EXPECT_EQ(check_.localIpv4, u"10.78.0.1");
  const std::string log = ReadLog();
  const std::string full = "The table of found printers is full; further printers are dropped";
  EXPECT_NE(log.find(full), std::string::npos);
  EXPECT_EQ(log.find(full, log.find(full) + 1), std::string::npos);  // once per call
  EXPECT_NE(log.find("Printer Name: Lumeno 4200"), std::string::npos);
  EXPECT_NE(log.find("Ini Oid: 1.3.6.1.4.1.119.1.40.297.93.1.38.20.5"), std::string::npos);

  // A community given: one pass, its text in every record.
  CCheckPrinter once;
  once.models = check_.models;
  once.supportedSysObjectIds = check_.supportedSysObjectIds;
  once.options.options[u"ro_community_name"] = u"\"abc\"";
  net.Run(0, [&] { tail = once.EnumNetworkPrinter_Protocol(1, 60); });
  EXPECT_EQ(tail, 5);
  EXPECT_STREQ(once.records[60].community, "abc");
  EXPECT_STREQ(once.records[64].address, "10.78.1.5");
  EXPECT_EQ(once.routeAdded, 1);
}

TEST_F(CheckPrinterTest, SnmpV3PassAddsOnlyPrintersTheCommunityPassDidNotFind) {
  InstallProgram(SETUPENGINE_TEST_DEVQUERY_MANY, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
  WriteSandboxFile(u"C:\\ipconfig-report.txt", "   IPv4 Address. . . . . : 10.78.0.1\r\n");
  ::setenv("DEVQUERY_MANY_COUNT", "3", 1);
  INT n = check_.EnumNetworkPrinter_Protocol(1, 0);
  ::unsetenv("DEVQUERY_MANY_COUNT");
  ASSERT_EQ(n, 4);
  const char* addresses[] = {"10.78.1.1", "10.78.1.2", "10.78.1.3", "10.78.2.1"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(check_.records[i].address, addresses[i]);
    EXPECT_EQ(check_.records[i].snmpVersion, i < 3 ? 0 : 2);
  }
}

TEST_F(CheckPrinterTest, RouteNeedsADottedLocalIpv4Address) {
  struct Case {
    const char* ipconfig;
    std::string calls;
    std::u16string local;
  } cases[] = {
      {"   Link-local IPv6 Address . . . . . : fe80::1%2\r\n", "", u""},
      {"   IPv4 Address. . . . . : 10.78.0.1 & calc\r\n", "", u"10.78.0.1 & calc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ipconfig);
    WriteSandboxFile(u"C:\\ipconfig-report.txt", c.ipconfig);
    CCheckPrinter check;
    check.supportedSysObjectIds = check_.supportedSysObjectIds;
    dqtest::NetNamespaces net({"c", "p"}, kOneLink);
    ASSERT_TRUE(net.made());
    net.Run(0, [&] { check.EnumNetworkPrinter_Protocol(1, 0); });  // the own client, nobody answers
    EXPECT_EQ(ReadSandboxFile(u"C:\\route-calls.txt"), c.calls);
    EXPECT_EQ(check.localIpv4, c.local);
    // Set even when the address could not go to the route program.
    EXPECT_EQ(check.routeAdded, c.local.empty() ? 0 : 1);
  }
}

TEST(CheckPrinterRulesTest, SupportTestAndRecordFill) {
  CCheckPrinter check;
  check.supportedSysObjectIds = {u"", u"1.3.6.1.4.1.99.", u"1.3.6.1.4.1.7.1"};
  struct Case {
    const char* oid;
    INT supported;
  } cases[] = {{"1.3.6.1.4.1.99.1.2", 1}, {"1.3.6.1.4.1.990.1", 0}, {"1.3.6.1.4.1.7.1", 1}, {"1.3.6.1.4.1.7.1.2", 0},
               {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    PrinterAnswer answer{};
    std::snprintf(answer.address, sizeof answer.address, "%s", "fe80::1%12");
    std::snprintf(answer.sysObjectId, sizeof answer.sysObjectId, "%s", c.oid);
    EXPECT_EQ(check.IsSupportPrinter(answer), c.supported);
    FoundPrinterRecord record{};
    FillRecordFromAnswer(record, answer);
    EXPECT_STREQ(record.address, "fe80::1");
    EXPECT_STREQ(record.sysObjectId, c.oid);
  }
}

// The own client against the search network: the supported printers that
// answer the community "public", each with its ifPhysAddress.1 as MAC.
class CheckPrinterNetworkTest : public SearchNetworkTest {};

TEST_F(CheckPrinterNetworkTest, OwnClientRecordsSupportedPrintersWithTheirMac) {
  InstallProgram(SETUPENGINE_TEST_IPCONFIG, u"C:\\Windows\\System32\\ipconfig.exe");
  InstallProgram(SETUPENGINE_TEST_ROUTE, u"C:\\Windows\\System32\\route.exe");
  WriteSandboxFile(u"C:\\ipconfig-report.txt", "   IPv4 Address. . . : 10.78.0.1\r\n");
  CPrinter printer;
  ASSERT_EQ(printer.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
  CCheckPrinter check;
  check.models = printer.modelData.models;
  check.supportedSysObjectIds = printer.supportedSysObjectIds;
  INT n = -1;
  InClient([&] { n = check.EnumNetworkPrinter_Protocol(1, 0); });
  std::vector<std::string> found;
  for (INT i = 0; i < n; ++i) {
    const FoundPrinterRecord& r = check.records[i];
    EXPECT_EQ(r.flags, 0x10001);
    EXPECT_EQ(r.kind, 0x40000);
    EXPECT_EQ(r.protocol, 1);
    found.push_back(std::string(r.address) + " " + r.mac);
  }
  std::sort(found.begin(), found.end());
  // The unsupported printer is not recorded; snmpd's interface 1 is its
  // loopback, without a physical address.
  EXPECT_EQ(found, (std::vector<std::string>{"10.78.0.12 ", "10.78.0.20 0050C2294200", "10.78.0.3 0050C2294100",
                                             "10.78.0.7 0050C2294300"}));
}

}  // namespace
}  // namespace setupengine::test
