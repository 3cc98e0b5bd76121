// PJL over raw TCP port 9100 against a scripted printer in a network
// namespace of the test's own: replies in pieces, status noise before the
// echo, silence, a printer that closes early, and the log of each step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "net/NetConnect.h"
#include "net/Winsock.h"
#include "inquiries.h"
#include "net_peers.h"
#include "netns.h"
#include "pal/strings.h"
#include "support.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;
using testing::Not;

const std::string kUel = "\x1b%-12345X";
const std::string kInfoIdReply = "@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f";

class NetConnectTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    BuildModuleLogInfo(EngineIni());
    ASSERT_TRUE(net_.made()) << "network namespaces need root and iproute2";
  }
  void TearDown() override {
    BuildModuleLogInfo(u"");
    InstallationTest::TearDown();
  }

  // Runs `fn` inside the namespace with a printer on 127.0.0.1:9100 that
  // follows `script`; the packets it received come back.
  template <typename Fn>
  std::string WithPrinter(std::vector<PjlStep> script, Fn fn) {
    std::string received;
    net_.Run(0, [&] {
      PjlPrinter printer("127.0.0.1", std::move(script));
      ASSERT_TRUE(printer.listening());
      fn();
      received = printer.Finish();
    });
    return received;
  }

  dqtest::NetNamespaces net_{{"t"}, "true"};
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TEST_F(NetConnectTest, AnInquiryIsSentAsOnePacketAndItsEchoedReplyIsRead) {
  std::u16string model;
  BOOL answered = FALSE;
  std::string received = WithPrinter({{kInfoIdReply, 0, false}}, [&] {
    CNetConnect net;
    answered = net.Exchange(u"127.0.0.1", u"@PJL INFO ID\r\n");
    net.exchange.GetNextLine(&model);
  });
  EXPECT_TRUE(answered);
  EXPECT_EQ(model, u"\"Orbel Lumeno 4200\"");
  EXPECT_EQ(received, kUel + "@PJL INFO ID\r\n" + kUel);
  std::string log = ReadLog();
  for (const char* line : {"CNetConnect::Connect start", "sIPAddress : 127.0.0.1", "Connect successful",
                           "CNetConnect::Send start", "sSendMsg after converted: ", "CNetConnect::Send end"})
    EXPECT_THAT(log, HasSubstr(line));
}

TEST_F(NetConnectTest, ReplyFormsOfASingleInquiry) {
  struct Case {
    const char* name;
    std::u16string command;
    std::vector<PjlStep> script;
    BOOL answered;
    std::u16string reply;
    double minSeconds, maxSeconds;
  } cases[] = {
      {"the first of two pieces already begins with the command", u"@PJL INFO ID\r\n",
       {{"@PJL INFO ID\r\n", 600, false}, {"\"Orbel Lumeno 4200\"\r\n\f", 0, false}}, TRUE, u"@PJL INFO ID\r\n", 0,
       0.9},
      {"status noise first: read again after a second", u"@PJL INFO ID\r\n",
       {{"@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f", 300, false}, {kInfoIdReply, 0, false}}, TRUE,
       u"@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f", 0.9, 2.5},
      {"an echo command is answered by any read", u"@PJL ECHO 0123\r\n", {{"whatever", 0, false}}, TRUE,
       u"whatever", 0, 0.9},
      {"a printer that closes at once answers nothing", u"@PJL INFO ID\r\n", {{"", 0, true}}, FALSE, u"", 2.9, 4.5},
      {"silence ends after three bounded waits", u"@PJL INFO ID\r\n", {}, FALSE, u"", 3.5, 5.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BOOL answered = !c.answered;
    std::u16string reply;
    double seconds = 0;
    WithPrinter(c.script, [&] {
      CNetConnect net;
      net.receiveTimeoutMs = 200;
      auto start = std::chrono::steady_clock::now();
      answered = net.Exchange(u"127.0.0.1", c.command);
      seconds = Seconds(start);
      reply = net.exchange.reply();
      EXPECT_EQ(net.socket, INVALID_SOCKET);
    });
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(pal::ToUtf8(reply), pal::ToUtf8(c.reply));
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
  }
}

TEST_F(NetConnectTest, SeveralInquiriesAreCollectedAcrossPieces) {
  const InquiryCase cases[] = {
      {"split inside a line",
       {{kCountrySection + "@PJL IN", 150, false}, {"FO ID\r\n\"Orbel Lum", 150, false}, {"eno 4200\"\r\n\f", 0, false}},
       TRUE, kCountry, kModel},
      {"the printer closes after the first section", {{kCountrySection, 100, true}}, TRUE, kCountry, kUnset},
      {"one reply holding both", {{kInfoIdSection + kCountrySection, 0, false}}, TRUE, kCountry, kModel},
      {"an inquiry the printer does not know", {{kUnknownCountrySection + kInfoIdSection, 0, false}}, TRUE,
       InquiryValues{}, kModel},
      {"status noise before the sections",
       {{"@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f" + kCountrySection + kInfoIdSection, 0, false}}, TRUE, kCountry,
       kModel},
  };
  for (const InquiryCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PjlReplyItem> items = UnansweredInquiries();
    BOOL result = FALSE;
    std::string received = WithPrinter(c.script, [&] {
      CNetConnect net;
      net.receiveTimeoutMs = 1000;
      result = net.ExchangeReplies(u"127.0.0.1", kTwoInquiries, items);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(received, kUel + pal::ToUtf8(kTwoInquiries) + kUel);
    EXPECT_EQ(items[0].values, c.first);
    EXPECT_EQ(items[1].values, c.second);
  }
}

// A printer that sends without end, or dribbles without end, holds the
// engine no longer than the reply's bounds, and no further attempt goes on
// reading it.
TEST_F(NetConnectTest, AReplyThatNeverEndsIsCutAtItsSizeOrTime) {
  const std::string noFormFeed(1000, 'x');
  struct Case {
    const char* name;
    std::vector<PjlStep> script;
  } cases[] = {
      {"endless text without a form feed", std::vector<PjlStep>(3000, PjlStep{noFormFeed})},
      {"endless sections that never hold the items",
       std::vector<PjlStep>(3000, PjlStep{"@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f"})},
      {"a dribble that never ends", std::vector<PjlStep>(400, PjlStep{"xy", 20, false, 1000})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PjlReplyItem> items = UnansweredInquiries();
    BOOL result = TRUE;
    size_t replyBytes = 0;
    double seconds = 0;
    WithPrinter(c.script, [&] {
      CNetConnect net;
      const auto start = std::chrono::steady_clock::now();
      result = net.ExchangeReplies(u"127.0.0.1", kTwoInquiries, items);
      seconds = Seconds(start);
      replyBytes = net.exchange.reply().size();
    });
    EXPECT_EQ(result, FALSE);
    EXPECT_LE(replyBytes, kPjlReplyLimitBytes + 1024);
    EXPECT_GT(replyBytes, 0u);
    // One wait before the only attempt, then the reply as fast as it comes.
    EXPECT_LT(seconds, 3.0);
  }
}

// A connect to an address that drops the request ends within the receive
// bound, not after the system's minutes of retries.
TEST_F(NetConnectTest, AConnectThatIsNeverAnsweredEndsWithinItsBound) {
  // The link's far end takes no address and answers nothing: the request
  // leaves and is never answered, as behind a firewall that drops it.
  dqtest::NetNamespaces dropping({"d"},
                                 "ip -n $NS_d link add d0 type veth peer name d1; ip -n $NS_d link set d0 up; "
                                 "ip -n $NS_d link set d1 up; ip -n $NS_d addr add 10.99.0.1/24 dev d0; "
                                 "ip -n $NS_d neigh add 10.99.0.2 lladdr 02:00:00:00:00:99 dev d0");
  ASSERT_TRUE(dropping.made());
  int reach = -1;
  double seconds = 0;
  dropping.Run(0, [&] {
    CNetConnect net;
    net.receiveTimeoutMs = 500;
    const auto start = std::chrono::steady_clock::now();
    reach = net.TestConnection(u"10.99.0.2");
    seconds = Seconds(start);
  });
  EXPECT_EQ(reach, 2);
  EXPECT_GE(seconds, 0.4);
  EXPECT_LT(seconds, 2.0);
}

TEST_F(NetConnectTest, ReachabilityAndAddressesThatCannotBeReached) {
  int reachable = -1, closed = -1;
  BOOL unresolved = TRUE, sentNowhere = TRUE;
  net_.Run(0, [&] {
    {
      PjlPrinter printer("::1", {{"", 0, true}});
      ASSERT_TRUE(printer.listening());
      CNetConnect net;
      reachable = net.TestConnection(u"::1");
    }
    CNetConnect net;
    closed = net.TestConnection(u"127.0.0.1");
    unresolved = net.Connect(u"printer.invalid");
    sentNowhere = net.SendOnly(u"127.0.0.1", u"@PJL SET X=1\r\n");
  });
  EXPECT_EQ(reachable, 0);
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(unresolved);
  EXPECT_FALSE(sentNowhere);
  std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("getaddrinfo fail"));
  EXPECT_THAT(log, HasSubstr("Not connect to printer"));
}

TEST_F(NetConnectTest, WithoutTheSocketLibraryNothingIsTried) {
  WinsockApi broken = *Winsock();
  broken.WSAStartup = [](WORD, LPWSADATA) { return 10091; };  // WSASYSNOTREADY
  testing_hooks::SetWinsock(&broken);
  CNetConnect net;
  std::vector<PjlReplyItem> items;
  EXPECT_EQ(net.TestConnection(u"127.0.0.1"), 1);
  EXPECT_FALSE(net.Exchange(u"127.0.0.1", u"@PJL INFO ID\r\n"));
  EXPECT_FALSE(net.SendOnly(u"127.0.0.1", u"@PJL INFO ID\r\n"));
  EXPECT_FALSE(net.ExchangeReplies(u"127.0.0.1", u"@PJL INFO ID\r\n", items));
  testing_hooks::SetWinsock(nullptr);
  EXPECT_THAT(ReadLog(), Not(HasSubstr("CNetConnect::Connect")));
}

TEST_F(NetConnectTest, SecretsOfACommandNeverReachTheLog) {
  sandbox_.Set("codepage", "1252");
  std::string received = WithPrinter({}, [&] {
    CNetConnect net;
    net.exchange.AddSecret(u"Geheim\u00e9");
    EXPECT_TRUE(net.SendOnly(u"127.0.0.1", u"@PJL SET PASSPHRASE=\"Geheim\u00e9\"\r\n"));
  });
  EXPECT_EQ(received, kUel + "@PJL SET PASSPHRASE=\"Geheim\xe9\"\r\n" + kUel);
  std::string log = ReadLog();
  EXPECT_THAT(log, Not(HasSubstr("Geheim")));
  EXPECT_THAT(log, HasSubstr("PASSPHRASE=\"********\""));
}

// Sends that take a few bytes at a time, or fail after the first piece.
LPFN_SEND g_realSend = nullptr;
bool g_failAfterFirst = false;
int g_sendCalls = 0;
int SmallSends(SOCKET s, const char* buffer, int length, int flags) {
  if (g_failAfterFirst && g_sendCalls > 0) return SOCKET_ERROR;
  ++g_sendCalls;
  return g_realSend(s, buffer, std::min(length, 5), flags);
}

TEST_F(NetConnectTest, APacketThatLeavesInPiecesIsSentWholeOrFails) {
  for (bool failAfterFirst : {false, true}) {
    SCOPED_TRACE(failAfterFirst);
    WinsockApi pieces = *Winsock();
    g_realSend = pieces.send;
    g_failAfterFirst = failAfterFirst;
    g_sendCalls = 0;
    pieces.send = SmallSends;
    BOOL sent = !failAfterFirst;
    std::string received = WithPrinter({}, [&] {
      testing_hooks::SetWinsock(&pieces);
      CNetConnect net;
      sent = net.SendOnly(u"127.0.0.1", u"@PJL SET COPIES=2\r\n");
      testing_hooks::SetWinsock(nullptr);
    });
    EXPECT_EQ(sent, failAfterFirst ? FALSE : TRUE);
    if (!failAfterFirst) {
      EXPECT_EQ(received, kUel + "@PJL SET COPIES=2\r\n" + kUel);
      EXPECT_GT(g_sendCalls, 5);
    }
  }
}

}  // namespace
}  // namespace setupengine::test
