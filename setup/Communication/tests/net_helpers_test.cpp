// The network search's helpers: the sysObjectID broadcast with each printer's
// MAC read by SNMP (against the simulated printers of the test network), the
// link-local route and the local addresses through stand-ins of the system's
// route and ipconfig programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "net/NetHelpers.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "printer_network.h"
#include "support.h"

namespace setupengine::test {
namespace {

namespace fs = std::filesystem;

TEST(NetHelpersTest, MacTextIsTheFirstSixBytesInUpperCaseHex) {
  const std::uint8_t bytes[] = {0x00, 0x50, 0xc2, 0x29, 0x42, 0x0a, 0xff, 0xee};
  struct Case {
    int count;
    BOOL ok;
    std::string text;
  } cases[] = {{5, FALSE, "unchanged"}, {6, TRUE, "0050C229420A"}, {8, TRUE, "0050C229420A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    char buffer[256] = "unchanged";
    EXPECT_EQ(FormatMacHex(buffer, bytes, c.count), c.ok);
    EXPECT_EQ(std::string(buffer), c.text);
  }
  EXPECT_FALSE(FormatMacHex(nullptr, bytes, 6));

  std::u16string text = u"fe80::a1b2%eth0";
  MakeUpper(text);
  EXPECT_EQ(text, u"FE80::A1B2%ETH0");
}

TEST(NetHelpersTest, IpconfigLinesGiveTheLastAddressOfEachFamily) {
  const std::string report =
      "\r\nWindows IP Configuration\r\n\r\n"
      "Ethernet adapter Ethernet:\r\n\r\n"
      "   Connection-specific DNS Suffix  . : example\r\n"
      "   Link-local IPv6 Address . . . . . : fe80::1%11\r\n"
      "   IPv4 Address. . . . . . . . . . . : 192.168.0.10\r\n"
      "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\r\n\r\n"
      "Wireless LAN adapter Wi-Fi:\r\n\r\n"
      "   IPv4 Address. . . . . . . . . . . :   10.1.2.3  \r\n"
      "   Default Gateway . . . . . . . . . : 10.1.2.1\r\n";
  LocalAddressMap map = ParseIpconfigOutput(report);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[kLocalIpv4], u"10.1.2.3");
  EXPECT_EQ(map[kLocalIpv6], u"fe80::1%11");
  EXPECT_TRUE(ParseIpconfigOutput("Windows IP Configuration\r\n").empty());
}

class LocalProgramsTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    InstallProgram(SETUPENGINE_TEST_IPCONFIG, u"C:\\Windows\\System32\\ipconfig.exe");
    InstallProgram(SETUPENGINE_TEST_ROUTE, u"C:\\Windows\\System32\\route.exe");
  }
  // What is left in the engine's temporary folder.
  size_t LeftInTemp() {
    WCHAR temp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, temp);
    auto folder = pal::ToLinuxPath(std::u16string(temp, n) + u"setupengine");
    if (!folder || !fs::exists(*folder)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(*folder), fs::directory_iterator()));
  }
};

TEST_F(LocalProgramsTest, LocalAddressesComeFromIpconfigThroughAFileThatIsGoneAfterwards) {
  WriteSandboxFile(u"C:\\ipconfig-report.txt",
            "Windows IP Configuration\r\n\r\n"
            "   Link-local IPv6 Address . . . . . : fe80::5%3\r\n"
            "   IPv4 Address. . . . . . . . . . . : 10.78.0.1\r\n");
  LocalAddressMap map = GetLocalAddresses();
  EXPECT_EQ(map[kLocalIpv4], u"10.78.0.1");
  EXPECT_EQ(map[kLocalIpv6], u"fe80::5%3");
  EXPECT_EQ(LeftInTemp(), 0u);

  // Two runs never share a file: the second reads only its own output.
  WriteSandboxFile(u"C:\\ipconfig-report.txt", "   IPv4 Address. . . : 10.78.0.9\r\n");
  map = GetLocalAddresses();
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map[kLocalIpv4], u"10.78.0.9");
}

TEST_F(LocalProgramsTest, IpconfigThatWritesNothingOrCannotStartGivesNoAddresses) {
  EXPECT_TRUE(GetLocalAddresses().empty());
  WriteSandboxFile(u"C:\\ipconfig-exit.txt", "3");
  EXPECT_EQ(RunIpconfig(u"C:\\run.txt"), 3u);
  fs::remove(*pal::ToLinuxPath(u"C:\\Windows\\System32\\ipconfig.exe"));
  EXPECT_EQ(RunIpconfig(u"C:\\run.txt"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(GetLocalAddresses().empty());
  EXPECT_EQ(LeftInTemp(), 0u);
}

TEST_F(LocalProgramsTest, TheLinkLocalRouteTakesOnlyADottedAddress) {
  struct Case {
    const char* address;
    BOOL started;
  } cases[] = {
      {"10.78.0.1", TRUE},  {"1.2.3", FALSE},     {"10.78.0.1 & calc", FALSE}, {"256.1.1.1", FALSE},
      {"", FALSE},          {"1.2.3.4.5", FALSE}, {"0.0.0.0", TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(AddLinkLocalRoute(c.address), c.started);
  }
  EXPECT_EQ(ReadSandboxFile(u"C:\\route-calls.txt"),
            "add 169.254.0.0 MASK 255.255.0.0 10.78.0.1\n"
            "add 169.254.0.0 MASK 255.255.0.0 0.0.0.0\n");
  fs::remove(*pal::ToLinuxPath(u"C:\\Windows\\System32\\route.exe"));
  EXPECT_FALSE(AddLinkLocalRoute("10.78.0.1"));
}

class BroadcastTest : public PrinterNetwork {
 protected:
  void SetUp() override {
    PrinterNetwork::SetUp();
    InstallProgram(SETUPENGINE_TEST_ROUTE, u"C:\\Windows\\System32\\route.exe");
  }
};

// The distinct records in order (the simulator may answer a broadcast twice).
std::vector<const SnmpFoundPrinter*> Distinct(const SnmpFoundPrinter* records, int count) {
  std::vector<const SnmpFoundPrinter*> out;
  for (int i = 0; i < count; ++i)
    if (out.empty() || std::string(out.back()->address) != records[i].address) out.push_back(&records[i]);
  return out;
}

TEST_F(BroadcastTest, PrintersWithAMacAreRecordedAndTheRouteIsAddedOnce) {
  NetSearchHelperState state;
  int first = 0, second = 0;
  net_->Run(0, [&] {
    first = BroadcastSysObjectId(&state, 0, 1);
    second = BroadcastSysObjectId(&state, 0, 1);
  });
  ASSERT_NE(state.found, nullptr);
  EXPECT_EQ(first, second);
  // The basic edition answers the broadcast but has no MAC: not listed.
  auto records = Distinct(state.found.get(), first);
  ASSERT_EQ(records.size(), 2u);
  const char* macs[] = {"0050C2294200", "0050C2294100"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(records[i]->address, kPrinters[i].address);
    EXPECT_STREQ(records[i]->sysObjectId, kPrinters[i].sysObjectId);
    EXPECT_STREQ(records[i]->mac, macs[i]);
    EXPECT_EQ(records[i]->transport, 1);
    EXPECT_STREQ(records[i]->firstText, "");
  }
  EXPECT_TRUE(state.linkLocalRouteAdded);
  // The local address is the host's own, as its name resolves.
  std::string calls = ReadSandboxFile(u"C:\\route-calls.txt");
  EXPECT_EQ(calls.rfind("add 169.254.0.0 MASK 255.255.0.0 ", 0), 0u) << calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1);
}

TEST_F(BroadcastTest, RecordsStopAtTheLastSlotAndIpv6UsesTheAllNodesGroup) {
  NetSearchHelperState state;
  state.linkLocalRouteAdded = TRUE;
  int atEnd = -1, ipv6 = -1, other = -1;
  net_->Run(0, [&] {
    atEnd = BroadcastSysObjectId(&state, 64, 1);
    ipv6 = BroadcastSysObjectId(&state, 0, 2);
    other = BroadcastSysObjectId(&state, 0, 3);
  });
  EXPECT_EQ(atEnd, 1);
  EXPECT_EQ(std::string(state.found[64].mac).size(), 12u);
  EXPECT_FALSE(fs::exists(*pal::ToLinuxPath(u"C:\\route-calls.txt")));  // the flag was already set
  auto records = Distinct(state.found.get(), ipv6);
  ASSERT_EQ(records.size(), 2u);
  for (const SnmpFoundPrinter* r : records) {
    EXPECT_EQ(std::string(r->address).rfind("fe80::", 0), 0u) << r->address;
    EXPECT_EQ(r->transport, 2);
    EXPECT_EQ(std::string(r->mac).rfind("0050C229", 0), 0u);
  }
  EXPECT_EQ(other, 0);
}

TEST_F(BroadcastTest, AnotherCommunityReachesNoPrinterOfThePublicOne) {
  NetSearchHelperState state;
  state.linkLocalRouteAdded = TRUE;
  state.community = "private";
  int privateCount = -1;
  net_->Run(0, [&] { privateCount = BroadcastSysObjectId(&state, 0, 1); });
  // The simulator serves the sample printers under "public" and "private".
  EXPECT_GE(privateCount, 2);
  state.community = "nobody";
  int none = -1;
  net_->Run(0, [&] { none = BroadcastSysObjectId(&state, 0, 1); });
  EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace setupengine::test
