// The network target search: the real device query library against the
// simulated printers and SNMPv3 agents of the search network (IPv4
// broadcast, IPv6 all-nodes per interface, the community pass then the
// SNMPv3 pass, MACs from the neighbour table, finds sorted by MAC), and the
// engine's own SNMP path with the PJL model query when the library is not
// installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/CommunicationIml.h"
#include "net/NetworkSearch.h"
#include "net_peers.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "search_network.h"

namespace setupengine::test {
namespace {

namespace fs = std::filesystem;

std::string Narrow(const std::u16string& text) { return pal::ToUtf8(text); }

// One target as the tests compare it: MAC, IPv4 address or "v6:fe80" for a
// link-local IPv6 address (the interface's address is the kernel's), SNMP
// version code, model and community.
std::string Describe(const CTargetInfo& t) {
  std::string address = t.ipv6 ? "v6:" + Narrow(t.ipv6Address.substr(0, 4)) : Narrow(t.ipv4Address);
  if (t.ipv6 && !t.ipv4Address.empty()) address += "+v4?";
  return Narrow(t.macAddress) + " " + address + " v" + std::to_string(t.snmpVersionCode) + " " + Narrow(t.model) +
         (t.community.empty() ? "" : " c=" + Narrow(t.community)) + (t.wsd ? " wsd" : "");
}

std::vector<std::string> Describe(const std::vector<CTargetInfo>& targets) {
  std::vector<std::string> out;
  for (const CTargetInfo& t : targets) out.push_back(Describe(t));
  return out;
}

// The targets are in MAC order (without regard to case), each a network target.
void ExpectSortedNetworkTargets(const std::vector<CTargetInfo>& targets) {
  for (size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(targets[i].connectionKind, kConnectionNetwork);
    EXPECT_EQ(targets[i].ipCommandStyle, -1);
    EXPECT_EQ(targets[i].selected, 0);
    if (i) {
      EXPECT_LE(lstrcmpiW(targets[i - 1].macAddress.c_str(), targets[i].macAddress.c_str()), 0);
    }
  }
}

constexpr char kBothFamilies[] =
    "Windows IP Configuration\r\n\r\nEthernet adapter Ethernet:\r\n\r\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:1%2\r\n"
    "   IPv4 Address. . . . . . . . . . . : 10.78.0.1\r\n";
constexpr char kIpv4Only[] = "   IPv4 Address. . . . . . . . . . . : 10.78.0.1\r\n";
constexpr char kIpv6Only[] = "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:1%2\r\n";

class NetworkSearchTest : public SearchNetworkTest {
 protected:
  void SetUp() override {
    SearchNetworkTest::SetUp();
    if (HasFatalFailure()) return;
    InstallProgram(SETUPENGINE_TEST_IPCONFIG, u"C:\\Windows\\System32\\ipconfig.exe");
    InstallProgram(SETUPENGINE_TEST_ROUTE, u"C:\\Windows\\System32\\route.exe");
    ASSERT_EQ(printer_.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
    CEngineSettings settings(EngineIni());
    CConnectionState state(EngineIni());
    ASSERT_TRUE(LoadDeviceSupportInfo(&settings, &info_, &state));
    // The SNMPv3 credential of the searches: the MD5/DES user of the agents.
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kEngineSnmpV3Key, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    key.SetString(u"UserName", u"md5des");
    key.SetString(u"AuthPassPhrase", u"md5authpass");
    key.SetString(u"PrivPassPhrase", u"md5privpass");
  }
  void InstallDeviceQuery() {
    InstallProgram(SETUPENGINE_DEVQUERY_MODULE, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
  }

  // One search in the client's namespace, with the installer's community
  // option when given.
  std::vector<CTargetInfo> Search(const char* ipconfig, const char16_t* communityOption = nullptr,
                                  bool includeWsd = false, INT* result = nullptr) {
    WriteSandboxFile(u"C:\\ipconfig-report.txt", ipconfig);
    SnmpSearchOptions options{};
    if (communityOption) options.options[u"ro_community_name"] = communityOption;
    std::vector<CTargetInfo> targets;
    CLogInfo log(EngineIni());
    INT n = -1;
    InClient([&] {
      NetSearchContext context{log, wsdDiscovery_};
      n = includeWsd ? SearchNetworkPrinterIncludeWSD(targets, context, info_, printer_, options)
                     : SearchNetworkPrinter(targets, context, info_, printer_, options);
    });
    EXPECT_EQ(n, static_cast<INT>(targets.size()));
    if (result) *result = n;
    return targets;
  }

  CPrinter printer_;
  CDeviceSupportInfo info_;
  INT wsdDiscovery_ = 0;
};

TEST_F(NetworkSearchTest, DeviceQueryLibraryFindsTheSupportedPrintersSortedByMac) {
  InstallDeviceQuery();
  struct Case {
    const char* name;
    const char* ipconfig;
    const char16_t* community;
    std::vector<std::string> expected;
  } cases[] = {
      {"no community: the community pass, then SNMPv3 for what it did not find",
       kBothFamilies,
       nullptr,
       {"020000000010 10.78.0.3 v0 Orbel Lumeno 4100", "020000000010 v6:fe80 v0 Orbel Lumeno 4100",
        "020000000015 v6:fe80 v0 Orbel Lumeno 4100", "020000000020 10.78.0.11 v2 Orbel Lumeno 4200",
        "020000000030 10.78.0.7 v0 Orbel Lumeno 4300",
        "020000000030 v6:fe80 v0 Orbel Lumeno 4300", "020000000040 10.78.0.12 v0 Orbel Lumeno 4200",
        "020000000040 v6:fe80 v0 Orbel Lumeno 4200", "020000000050 10.78.0.20 v0 Orbel Lumeno 4200",
        "020000000050 v6:fe80 v0 Orbel Lumeno 4200"}},
      {"a community given: one pass with it",
       kBothFamilies,
       u"\"private\"",
       {"020000000010 10.78.0.3 v0 Orbel Lumeno 4100 c=private", "020000000010 v6:fe80 v0 Orbel Lumeno 4100 c=private",
        "020000000015 v6:fe80 v0 Orbel Lumeno 4100 c=private", "020000000030 10.78.0.7 v0 Orbel Lumeno 4300 c=private",
        "020000000030 v6:fe80 v0 Orbel Lumeno 4300 c=private", "020000000050 10.78.0.20 v0 Orbel Lumeno 4200 c=private",
        "020000000050 v6:fe80 v0 Orbel Lumeno 4200 c=private"}},
      {"an empty quoted community: two passes",
       kIpv4Only,
       u"\"\"",
       {"020000000010 10.78.0.3 v0 Orbel Lumeno 4100", "020000000020 10.78.0.11 v2 Orbel Lumeno 4200",
        "020000000030 10.78.0.7 v0 Orbel Lumeno 4300", "020000000040 10.78.0.12 v0 Orbel Lumeno 4200",
        "020000000050 10.78.0.20 v0 Orbel Lumeno 4200"}},
      {"IPv6 only",
       kIpv6Only,
       nullptr,
       {"020000000010 v6:fe80 v0 Orbel Lumeno 4100", "020000000015 v6:fe80 v0 Orbel Lumeno 4100",
        "020000000030 v6:fe80 v0 Orbel Lumeno 4300",
        "020000000040 v6:fe80 v0 Orbel Lumeno 4200", "020000000050 v6:fe80 v0 Orbel Lumeno 4200"}},
      {"no local address: no find", "", nullptr, {}},
  };
  // The library asks SNMPv3 agents found by an IPv6 multicast no further:
  // the SNMPv3-only printer is found over IPv4 only.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CTargetInfo> targets = Search(c.ipconfig, c.community);
    EXPECT_EQ(Describe(targets), c.expected);
    ExpectSortedNetworkTargets(targets);
    for (const CTargetInfo& t : targets) {
      EXPECT_EQ(t.ipv6 != 0, t.ipv4Address.empty());
      EXPECT_EQ(t.wsd, 0);
    }
  }
  const std::string log = ReadLog();
  EXPECT_NE(log.find("Start SearchNetworkPrinter()"), std::string::npos);
  EXPECT_NE(log.find("Init Tamsin end"), std::string::npos);
  EXPECT_NE(log.find("Search SNMP with snmpVersion = 2 and pszIpAddress = ff02::1%"), std::string::npos);
  EXPECT_NE(log.find("End SearchNetworkPrinter()"), std::string::npos);
  EXPECT_NE(log.find("MacAddress: 020000000050"), std::string::npos);
  // The credential is a setting and never reaches the log.
  EXPECT_EQ(log.find("md5authpass"), std::string::npos);
  EXPECT_EQ(log.find("md5privpass"), std::string::npos);
}

TEST_F(NetworkSearchTest, PhysicalListSearchesTheNetworkForItsNetworkSource) {
  // The installation's network source runs the search itself: IPv4 always,
  // IPv6 only on the systems that have it; unsupported printers stay out.
  InstallDeviceQuery();
  WriteSandboxFile(u"C:\\ipconfig-report.txt", kBothFamilies);
  struct Case {
    INT osCode;
    bool ipv6;
  } cases[] = {{0, false}, {20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.osCode);
    CPrinter printer;
    ASSERT_EQ(printer.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
    printer.osCode = c.osCode;
    printer.snmpSearch.options[u"ro_community_name"] = u"\"public\"";
    INT listed = -1;
    InClient([&] { listed = printer.CreatePhysicalList(0x91, u"C:\\Media\\Orbel_en.ini", 1); });
    std::vector<std::string> v4;
    bool anyV6 = false;
    for (const FoundNetworkPrinter& f : printer.networkFound) {
      if (f.protocol == 1) v4.push_back(Narrow(f.address));
      else anyV6 = true;
    }
    std::sort(v4.begin(), v4.end());
    EXPECT_EQ(v4, (std::vector<std::string>{"10.78.0.12", "10.78.0.20", "10.78.0.3", "10.78.0.7"}));
    EXPECT_EQ(anyV6, c.ipv6);
    EXPECT_EQ(listed, static_cast<INT>(printer.m_vecPhysicalList.size()));
    EXPECT_EQ(printer.m_vecPhysicalList.size(), printer.networkFound.size());
  }
}

TEST_F(NetworkSearchTest, ForcedWsdModelIsListedOncePerMacAndOnlyWhenTheFirewallAllowsWsd) {
  InstallDeviceQuery();
  // The Lumeno 4300 of the sample must be installed with a WSD port.
  struct Case {
    const char* name;
    const char* firewall;  // the rule group's profiles
    std::vector<std::string> expected;
  } cases[] = {
      {"WSD discovery allowed",
       "4",
       {"020000000010 10.78.0.3 v0 Orbel Lumeno 4100", "020000000010 v6:fe80 v0 Orbel Lumeno 4100",
        "020000000015 v6:fe80 v0 Orbel Lumeno 4100", "020000000020 10.78.0.11 v2 Orbel Lumeno 4200",
        "020000000030 10.78.0.7 v0 Orbel Lumeno 4300 wsd",
        "020000000040 10.78.0.12 v0 Orbel Lumeno 4200", "020000000040 v6:fe80 v0 Orbel Lumeno 4200",
        "020000000050 10.78.0.20 v0 Orbel Lumeno 4200", "020000000050 v6:fe80 v0 Orbel Lumeno 4200"}},
      {"WSD discovery blocked",
       "3",
       {"020000000010 10.78.0.3 v0 Orbel Lumeno 4100", "020000000010 v6:fe80 v0 Orbel Lumeno 4100",
        "020000000015 v6:fe80 v0 Orbel Lumeno 4100", "020000000020 10.78.0.11 v2 Orbel Lumeno 4200",
        "020000000040 10.78.0.12 v0 Orbel Lumeno 4200",
        "020000000040 v6:fe80 v0 Orbel Lumeno 4200", "020000000050 10.78.0.20 v0 Orbel Lumeno 4200",
        "020000000050 v6:fe80 v0 Orbel Lumeno 4200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.Set("firewall.profiles", "4");  // public: the rule group must be on there
    sandbox_.Set("firewall.group.@FirewallAPI.dll,-32752", c.firewall);
    std::vector<CTargetInfo> targets = Search(kBothFamilies, nullptr, true);
    EXPECT_EQ(Describe(targets), c.expected);
    EXPECT_EQ(wsdDiscovery_, std::string(c.firewall) == "4" ? 1 : 0);
    ExpectSortedNetworkTargets(targets);
  }
}

TEST_F(NetworkSearchTest, WithoutTheLibraryTheOwnSnmpPathAsksThePrinterOrTheIniForTheModel) {
  // Port 9100 answers over IPv4 only: the printers found by the IPv6
  // broadcast (on the client's first link) fail the model query and are not
  // listed. The MAC comes from each printer's ifPhysAddress.1.
  const std::vector<PjlStep> reply4100 = {{"@PJL INFO ID\r\n\"Orbel Lumeno 4100\"\r\n\f"}};
  const std::vector<PjlStep> reply4200 = {{"@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f"}};
  const std::vector<PjlStep> reply4300 = {{"@PJL INFO ID\r\nOrbel \"Lumeno\" 4300\r\nmore\r\n\f"}};
  std::unique_ptr<PjlPrinter> pjl[3];
  net_->Run(2, [&] { pjl[0] = std::make_unique<PjlPrinter>("0.0.0.0", reply4200); });
  net_->Run(3, [&] { pjl[1] = std::make_unique<PjlPrinter>("0.0.0.0", reply4100); });
  net_->Run(4, [&] { pjl[2] = std::make_unique<PjlPrinter>("0.0.0.0", reply4300); });
  for (auto& p : pjl) ASSERT_TRUE(p && p->listening());

  struct Case {
    INT version;
    std::vector<std::string> expected;
  } cases[] = {
      {3,
       {"0050C2294100 10.78.0.3 v0 Orbel Lumeno 4100", "0050C2294200 10.78.0.20 v0 Orbel Lumeno 4200",
        "0050C2294300 10.78.0.7 v0 Orbel Lumeno 4300"}},
      {4,
       {"0050C2294100 10.78.0.3 v0 Orbel Lumeno 4100", "0050C2294100 v6:fe80 v0 Orbel Lumeno 4100",
        "0050C2294200 10.78.0.20 v0 Orbel Lumeno 4200",
        "0050C2294200 v6:fe80 v0 Orbel Lumeno 4200", "0050C2294300 10.78.0.7 v0 Orbel Lumeno 4300",
        "0050C2294300 v6:fe80 v0 Orbel Lumeno 4300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    info_.version = c.version;
    std::vector<CTargetInfo> targets = Search(kBothFamilies);
    EXPECT_EQ(Describe(targets), c.expected);
    ExpectSortedNetworkTargets(targets);
  }
  const std::string log = ReadLog();
  EXPECT_NE(log.find("Search Network Printer(IPv4) end, 3 IPv4 printer(s) was found."), std::string::npos);
  EXPECT_NE(log.find("Search Network Printer(IPv6 start"), std::string::npos);
}

TEST_F(NetworkSearchTest, TheCommunityAndTheSnmpV3UserGoOnTheWire) {
  InstallDeviceQuery();
  const std::string capture = (root() / "search.pcap").string();
  const std::string ns = net_->name(0);
  const char* argv[] = {"/usr/bin/ip", "netns", "exec", ns.c_str(), "/usr/bin/dumpcap", "-q", "-i", "eth0",
                        "-f", "udp port 161", "-w", capture.c_str(), nullptr};
  pid_t dumpcap = -1;
  ASSERT_EQ(posix_spawn(&dumpcap, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  for (int i = 0; i < 50 && !fs::exists(capture); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Search(kIpv4Only, u"\"secret1\"");
  Search(kIpv4Only);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(dumpcap, SIGINT);
  waitpid(dumpcap, nullptr, 0);
  int status = 1;
  const std::string fields = dqtest::RunCommand(
      "tshark -r " + capture + " -Y 'snmp && ip.src == 10.78.0.1' -T fields -e snmp.community -e snmp.msgUserName "
      "-e snmp.msgSecurityParameters 2>/dev/null | sort -u",
      &status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(fields.find("secret1"), std::string::npos) << fields;
  EXPECT_NE(fields.find("md5des"), std::string::npos) << fields;
  // The library's own community when none is given.
  EXPECT_NE(fields.find("public"), std::string::npos) << fields;
}

// Twenty printers: nineteen on the client's first link, one IPv6-only on its
// second, so that a search runs two families, two passes and two IPv6 scopes.
class CrowdedNetworkTest : public NetworkSearchTest {
 protected:
  std::vector<SearchPrinter> Printers() const override {
    static const std::vector<std::string> texts = [] {
      std::vector<std::string> t;
      for (int i = 1; i <= 20; ++i) {
        t.push_back("p" + std::to_string(i));
        t.push_back(pal::ToUtf8(pal::FormatWide(u"0200000001%02d", i)));
      }
      return t;
    }();
    std::vector<SearchPrinter> printers;
    for (int i = 0; i < 19; ++i)
      printers.push_back({texts[2 * i].c_str(), "lumeno-4200", 21 + i, true, texts[2 * i + 1].c_str(), "Orbel Lumeno 4200"});
    printers.push_back({texts[38].c_str(), "lumeno-4100", 60, false, texts[39].c_str(), "Orbel Lumeno 4100"});
    return printers;
  }
};

// The find calls of a search as its log lists them: "<protocol> <SNMP version>"
// for each, in order.
std::vector<std::string> LoggedFinds(const std::string& log) {
  std::vector<std::string> finds;
  std::string protocol;
  size_t at = 0;
  while ((at = log.find("FindDeviceSNMPEx start", at)) != std::string::npos) {
    const size_t p = log.find("protocol: ", at), v = log.find("snmp ver: ", at);
    if (p == std::string::npos || v == std::string::npos) break;
    const auto word = [&](size_t from) { return log.substr(from, log.find_first_of("\r\n", from) - from); };
    finds.push_back(word(p + 10) + " " + word(v + 10));
    at = v;
  }
  return finds;
}

TEST_F(CrowdedNetworkTest, SearchMakesOneFindPerFamilyPassAndScopeAndEndsWithinTheirTimeOuts) {
  InstallDeviceQuery();
  const auto start = std::chrono::steady_clock::now();
  INT n = 0;
  std::vector<CTargetInfo> targets = Search(kBothFamilies, nullptr, false, &n);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Each printer over IPv4 and IPv6, the IPv6-only one once.
  EXPECT_EQ(n, 39);
  ExpectSortedNetworkTargets(targets);
  // What the search decides: IPv4 the community pass and the SNMPv3 pass,
  // IPv6 the same on each of its two scopes.
  const std::vector<std::string> finds = LoggedFinds(ReadLog());
  EXPECT_EQ(finds, (std::vector<std::string>{"IPV4 1/2", "IPV4 3", "IPV6 1/2", "IPV6 1/2", "IPV6 3", "IPV6 3"}));
  // Each find waits out its time-out, 1 s with two families: 6 s. A find
  // waited out twice (a doubled time-out, a retry) adds 1 s each, all six
  // 6 s; half of that, 3 s, is left to the machine for the answers of 39
  // finds and their reads, so that a loaded machine does not fail the
  // test where the search kept its time-outs (some 6.3 s unloaded here).
  const long long timeouts = static_cast<long long>(finds.size()) * 1000;
  EXPECT_LT(elapsed, timeouts + timeouts / 2);
  RecordProperty("search_ms", static_cast<int>(elapsed));
  std::printf("search of 20 printers: %lld ms\n", static_cast<long long>(elapsed));
}

// The Lumeno 4300 and its basic edition, the 4300b, whose bare agent has only
// the system group and whose sysObjectID continues the 4300's with one arc:
// both are Lumeno 4300s to every search, the edition's MAC coming from the
// neighbour table (the library) or from nowhere (the own path).
class EditionNetworkTest : public NetworkSearchTest {
 protected:
  std::vector<SearchPrinter> Printers() const override {
    return {kSearchPrinters[2], {"p8", "lumeno-4300b", 8, true, "020000000031", "Orbel Lumeno 4300"}};
  }
};

TEST_F(EditionNetworkTest, TheBasicEditionIsListedAsItsModelBySearchAndPhysicalList) {
  InstallDeviceQuery();
  EXPECT_EQ(Describe(Search(kIpv4Only)), (std::vector<std::string>{"020000000030 10.78.0.7 v0 Orbel Lumeno 4300",
                                                                     "020000000031 10.78.0.8 v0 Orbel Lumeno 4300"}));
  sandbox_.Set("firewall.profiles", "4");
  sandbox_.Set("firewall.group.@FirewallAPI.dll,-32752", "4");
  EXPECT_EQ(Describe(Search(kIpv4Only, nullptr, true)),
            (std::vector<std::string>{"020000000030 10.78.0.7 v0 Orbel Lumeno 4300 wsd",
                                      "020000000031 10.78.0.8 v0 Orbel Lumeno 4300 wsd"}));

  WriteSandboxFile(u"C:\\ipconfig-report.txt", kIpv4Only);
  CPrinter printer;
  ASSERT_EQ(printer.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
  printer.snmpSearch.options[u"ro_community_name"] = u"\"public\"";
  InClient([&] { printer.CreatePhysicalList(0x91, u"C:\\Media\\Orbel_en.ini", 1); });
  std::vector<std::string> found;
  for (const FoundNetworkPrinter& f : printer.networkFound)
    if (f.protocol == 1) found.push_back(Narrow(f.address));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"10.78.0.7", "10.78.0.8"}));
  EXPECT_EQ(printer.GetModelNameByOId(u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8.1"), u"Orbel Lumeno 4300");
}

// The own path takes a printer only with the MAC its agent reports
// (ifPhysAddress.1); the edition's bare agent has none.
TEST_F(EditionNetworkTest, WithoutTheLibraryTheBasicEditionWithoutAMacIsNotListed) {
  info_.version = 4;
  EXPECT_EQ(Describe(Search(kIpv4Only)), (std::vector<std::string>{"0050C2294300 10.78.0.7 v0 Orbel Lumeno 4300",
                                                                     "0050C2294300 v6:fe80 v0 Orbel Lumeno 4300"}));
  char oid[kDeviceTextBytes] = "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8.1";
  EXPECT_EQ(IsSupportNetPrinter(oid, info_), 0);
  EXPECT_EQ(GetNetModelNameByOId(oid, info_), u"Orbel Lumeno 4300");
}

TEST(NetworkSearchRulesTest, SysObjectIdEntriesMatchExactlyOrAsAPrefix) {
  CDeviceSupportInfo info;
  info.sysObjectIds = {u"", u"1.3.6.1.4.1.99.", u"1.3.6.1.4.1.7.1", u"1.3.6.1.4.1.5.A"};
  info.netModelNames = {u"Empty", u"Prefix", u"Exact"};
  struct Case {
    const char* oid;
    INT supported;  // 0 supported, 1 not
    const char* model;
  } cases[] = {
      {"1.3.6.1.4.1.99.1.2", 0, ""},        // the prefix entry, which never names a model
      {"1.3.6.1.4.1.990.1", 1, ""},         // not under the prefix
      {"1.3.6.1.4.1.99", 1, ""},            // the prefix less its dot
      {"1.3.6.1.4.1.7.1", 0, "Exact"},
      {"1.3.6.1.4.1.7.1.2", 1, ""},         // an exact entry is no prefix
      {"1.3.6.1.4.1.5.a", 0, ""},           // case is ignored; no model name for entry 3
      {"", 1, "Empty"},                     // only the model name look-up takes the empty entry as equal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oid);
    char oid[kDeviceTextBytes] = {};
    std::snprintf(oid, sizeof oid, "%s", c.oid);
    EXPECT_EQ(IsSupportNetPrinter(oid, info), c.supported);
    EXPECT_EQ(Narrow(GetNetModelNameByOId(oid, info)), c.model);
  }
}

TEST(NetworkSearchRulesTest, CommunityIsTheQuotedTextAndTargetsSortStablyByMac) {
  struct Case {
    const char16_t* option;
    const char* community;
  } cases[] = {{u"\"abc\"", "abc"}, {u"\"\"", ""}, {u"ab", ""}, {u"x", ""}, {u"", ""}};
  for (const Case& c : cases) {
    SnmpSearchOptions options{};
    options.options[u"ro_community_name"] = c.option;
    EXPECT_EQ(SearchCommunity(options), c.community);
  }
  EXPECT_EQ(SearchCommunity(SnmpSearchOptions{}), "");

  std::vector<CTargetInfo> targets(5);
  const char16_t* macs[] = {u"0b", u"0A", u"0a", u"", u"09"};
  for (size_t i = 0; i < 5; ++i) {
    targets[i].macAddress = macs[i];
    targets[i].model = std::u16string(1, static_cast<char16_t>(u'1' + i));
  }
  SortTargetsByMac(targets);
  std::u16string order;
  for (const CTargetInfo& t : targets) order += t.model;
  EXPECT_EQ(order, u"45231");
}

class LibraryPathTest : public LoggedInstallationTest {};

TEST_F(LibraryPathTest, DllPathMustStayInsideTheParentOfTheProgramFolder) {
  struct Case {
    const char16_t* dllPath;
    const char16_t* path;
  } cases[] = {
      {u"ComDLL\\SubDLL\\devquery.dll", u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll"},
      {u"ComDLL\\..\\devquery.dll", u"C:\\Media\\ComDLL\\..\\devquery.dll"},
      {u"..\\devquery.dll", u""},
      {u"ComDLL\\..\\..\\devquery.dll", u""},
      {u"C:\\Windows\\devquery.dll", u""},
      {u"\\\\server\\share\\devquery.dll", u""},
      {u"\\devquery.dll", u""},
      {u"", u""},
  };
  CPrinter printer;
  ASSERT_EQ(printer.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
  CLogInfo log(EngineIni());
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.dllPath));
    engine::CopyToField(printer.modelData.models.begin()->second.dllPath, c.dllPath);
    EXPECT_EQ(DeviceQueryLibraryPath(printer.modelData.models, log), c.path);
  }
  EXPECT_NE(ReadLog().find("DLLPATH refused: ..\\devquery.dll"), std::string::npos);
  printer.modelData.models.clear();
  EXPECT_EQ(DeviceQueryLibraryPath(printer.modelData.models, log), u"");
}

}  // namespace
}  // namespace setupengine::test
