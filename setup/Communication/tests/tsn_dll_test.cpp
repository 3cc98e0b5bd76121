// The device query binding: a missing library or entry point gives each
// wrapper's failure value, the parent of the program folder, and the MAC
// address from the neighbour table of a namespace of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "net/TsnDll.h"
#include "netns.h"
#include "pal/strings.h"
#include "pal/winsock.h"
#include "support.h"

namespace setupengine::test {
namespace {

class TsnDllTest : public LoggedInstallationTest {};

TEST_F(TsnDllTest, MissingLibraryOrEntryPointGivesEachWrappersFailureValue) {
  CLogInfo log(EngineIni());
  CTsnDll missing(u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
  void* context = nullptr;
  EXPECT_EQ(missing.Init(&context), -1);
  EXPECT_EQ(missing.status(), -1);
  EXPECT_FALSE(missing.TransportAvailable(1));
  EXPECT_EQ(missing.SetFindCommunity(context, "public"), -1);
  EXPECT_EQ(missing.FindDevices(log, "", context, 1, 0, nullptr), 0);
  char a[kDeviceAddressBytes], m[kDeviceTextBytes], s[kDeviceTextBytes], o[kDeviceTextBytes];
  EXPECT_FALSE(missing.GetDeviceNext(context, a, m, s, o));
  missing.UnInit(context);

  // A library with ZPHInit but without ZPHTransportAvailable or
  // ZPHCommandString: every search ends before the network.
  InstallProgram(SETUPENGINE_TSN_PARTIAL, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
  CTsnDll partial(u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
  ASSERT_EQ(partial.Init(&context), 0);
  EXPECT_EQ(partial.status(), 0);
  EXPECT_NE(context, nullptr);
  EXPECT_EQ(partial.SetFindCommunity(context, "public"), -1);
  EXPECT_EQ(partial.FindDevices(log, "public", context, 1, 0, nullptr), 0);
  EXPECT_EQ(partial.FindDevices(log, "", context, 5, 2, "ff02::1%2"), 0);
  EXPECT_EQ(partial.findTimeout(), 1000u);
  partial.UnInit(context);
  const std::string text = ReadLog();
  EXPECT_NE(text.find("TransportAvailable start"), std::string::npos);
  EXPECT_EQ(text.find("TransportAvailable end"), std::string::npos);
  EXPECT_EQ(text.find("FindDeviceSNMPEx start"), std::string::npos);
}

// A table of interfaces that cannot be read: the system's text for the error
// in the log, an empty MAC.
TEST_F(TsnDllTest, UnreadableInterfaceTableLogsTheSystemsText) {
  CTsnDll tsn(u"C:\\none.dll");
  EXPECT_EQ(tsn.GetMacAddrFromIP(u"10.79.0.2", 7), u"");
  const std::string text = ReadLog();
  EXPECT_NE(text.find("The parameter is incorrect."), std::string::npos);
  EXPECT_NE(text.find("CTsnDll::GetMacAddrFromIP end"), std::string::npos);
  EXPECT_EQ(text.find("Num Entries"), std::string::npos);
}

TEST_F(TsnDllTest, ParentOfTheProgramFolder) {
  struct Case {
    const char16_t* program;
    const char16_t* parent;
  } cases[] = {
      {u"C:\\Media\\Setup\\setuphost.exe", u"C:\\Media\\"},
      {u"C:\\a\\b\\c\\x.exe", u"C:\\a\\b\\"},
      {u"C:\\setup.exe", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.program));
    pal::testing::SetExecutablePath(c.program);
    EXPECT_EQ(GetParentOfProgramFolder(), c.parent);
  }
}

// The client's namespace and a neighbour's (MAC 00:1b:a9:0a:bc:de) on one link.
constexpr char kPair[] =
    "for ns in $NS_c $NS_n; do ip netns exec $ns sysctl -qw net.ipv6.conf.default.accept_dad=0; done; "
    "ip -n $NS_c link add eth0 type veth peer name eth0 netns $NS_n; "
    "ip -n $NS_c addr add 10.79.0.1/24 dev eth0; ip -n $NS_c addr add fd79::1/64 dev eth0 nodad; "
    "ip -n $NS_c link set eth0 up; ip -n $NS_n link set eth0 address 00:1b:a9:0a:bc:de; "
    "ip -n $NS_n addr add 10.79.0.2/24 dev eth0; ip -n $NS_n addr add fd79::2/64 dev eth0 nodad; "
    "ip -n $NS_n link set eth0 up";

TEST_F(TsnDllTest, MacAddressComesFromTheNeighbourTable) {
  dqtest::NetNamespaces net({"c", "n"}, kPair);
  ASSERT_TRUE(net.made()) << "the test network cannot be made: network namespaces need root and iproute2";
  struct Case {
    const char16_t* address;
    int family;
    const char16_t* mac;
  } cases[] = {
      {u"10.79.0.2", AF_INET, u"001BA90ABCDE"},
      {u"fd79::2", AF_INET6, u"001BA90ABCDE"},
      {u"10.79.0.3", AF_INET, u""},  // nobody: one attempt per interface
      {u"fd79::2", AF_INET, u""},    // not an address of the family
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.address));
    std::u16string mac = u"?";
    net.Run(0, [&] {
      CTsnDll tsn(u"C:\\none.dll");
      mac = tsn.GetMacAddrFromIP(c.address, c.family);
    });
    EXPECT_EQ(mac, c.mac);
  }
  const std::string text = ReadLog();
  EXPECT_NE(text.find("CTsnDll::GetMacAddrFromIP start"), std::string::npos);
  EXPECT_NE(text.find("Num Entries: 2"), std::string::npos);  // the loopback and the link
  EXPECT_NE(text.find("Interface Index[1]:"), std::string::npos);
  EXPECT_NE(text.find("MacAddress: 001BA90ABCDE"), std::string::npos);
}

}  // namespace
}  // namespace setupengine::test
