// The datagram socket over loopback (IPv4 and IPv6): binding, send and
// receive with their time-outs, the refusals of the transport, multicast
// groups, and IPX, which this kernel does not carry.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <thread>

#include "net/DataGramSocket.h"
#include "net/PmcAddressService.h"
#include "net/PmcSocketApi.h"
#include "sandbox.h"
#include "support.h"

namespace {

using dqtest::Own;
using P = IPmcNetworkAddress;

class Datagram : public pal::test::SandboxTest {};

Own<DataGramSocket> Open(std::int32_t protocol, std::uint16_t port = 0) {
  DataGramSocket* socket = nullptr;
  EXPECT_EQ(pmc_create_datagram_socket(protocol, port, &socket), PMC_OK);
  return Own<DataGramSocket>(socket);
}

Own<IPmcNetworkAddress> To(const char* text, std::uint16_t port, std::int32_t protocol) {
  return Own<IPmcNetworkAddress>(pmc_create_network_address_by_protocol(text, protocol, port, nullptr));
}

TEST_F(Datagram, LoopbackRoundTripOverBothProtocols) {
  struct Case {
    std::int32_t protocol;
    const char* loopback;
    const char* any;
  } cases[] = {{P::kIPv4, "127.0.0.1", "0.0.0.0"}, {P::kIPv6, "::1", "::"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loopback);
    Own<DataGramSocket> receiver = Open(c.protocol), sender = Open(c.protocol);
    ASSERT_TRUE(receiver && sender);
    const IPmcNetworkAddress* local = receiver->get_local_address();
    EXPECT_NE(local->get_port(), 0);  // the port the system chose
    EXPECT_EQ(local->get_protocol(), c.protocol);
    EXPECT_STREQ(local->get_address_text(), c.any);

    auto destination = To(c.loopback, local->get_port(), c.protocol);
    const char message[] = "\x30\x26\x02\x01\x00";
    ASSERT_EQ(sender->send(message, 5, destination.get()), PMC_OK);
    char buffer[64];
    std::uint32_t received = 0;
    IPmcNetworkAddress* from = nullptr;
    ASSERT_EQ(receiver->receive(buffer, sizeof buffer, 1000, &received, &from), PMC_OK);
    Own<IPmcNetworkAddress> owned_from(from);
    EXPECT_EQ(received, 5u);
    EXPECT_EQ(std::memcmp(buffer, message, 5), 0);
    EXPECT_STREQ(from->get_address_text(), c.loopback);
    EXPECT_EQ(from->get_port(), sender->get_local_address()->get_port());
    EXPECT_EQ(from->get_protocol(), c.protocol);

    // Nothing queued: a time-out of 0 returns without the wait a time-out
    // of 120 ms makes.
    constexpr auto kWait = std::chrono::milliseconds(120);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(receiver->receive(buffer, sizeof buffer, 0, &received, &from), PMC_E_SOCKET_TIMEOUT);
    EXPECT_EQ(from, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kWait);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(receiver->receive(buffer, sizeof buffer, kWait.count(), &received, &from), PMC_E_SOCKET_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, kWait);

    // A datagram larger than the buffer fails the receive.
    ASSERT_EQ(sender->send("0123456789", 10, destination.get()), PMC_OK);
    EXPECT_EQ(receiver->receive(buffer, 4, 1000, &received, &from), PMC_E_SOCKET_RECEIVE);
    EXPECT_EQ(from, nullptr);
  }
}

// Receives one after the other on one socket: each waits the time-out it is
// given, a shorter one after a longer one too, and a datagram that comes
// during a wait ends it.
TEST_F(Datagram, EachReceiveWaitsItsOwnTimeOut) {
  Own<DataGramSocket> receiver = Open(P::kIPv4), sender = Open(P::kIPv4);
  ASSERT_TRUE(receiver && sender);
  using Clock = std::chrono::steady_clock;
  char buffer[8];
  std::uint32_t received = 0;
  for (std::int32_t wait : {400, 60}) {
    SCOPED_TRACE(wait);
    IPmcNetworkAddress* from = nullptr;
    auto start = Clock::now();
    EXPECT_EQ(receiver->receive(buffer, sizeof buffer, wait, &received, &from), PMC_E_SOCKET_TIMEOUT);
    EXPECT_EQ(from, nullptr);
    auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(wait));
    if (wait == 60) {
      EXPECT_LT(waited, std::chrono::milliseconds(400));
    }
  }
  auto destination = To("127.0.0.1", receiver->get_local_address()->get_port(), P::kIPv4);
  auto start = Clock::now();
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sender->send("late", 4, destination.get());
  });
  IPmcNetworkAddress* from = nullptr;
  EXPECT_EQ(receiver->receive(buffer, sizeof buffer, 5000, &received, &from), PMC_OK);
  Own<IPmcNetworkAddress> owned(from);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(5000));
  EXPECT_EQ(std::string(buffer, received), "late");
  late.join();
}

// One socket sending to one agent after another, and back: every datagram
// reaches the destination it was sent to.
TEST_F(Datagram, EachSendGoesToItsOwnDestination) {
  Own<DataGramSocket> first = Open(P::kIPv4), second = Open(P::kIPv4), sender = Open(P::kIPv4);
  ASSERT_TRUE(first && second && sender);
  auto to_first = To("127.0.0.1", first->get_local_address()->get_port(), P::kIPv4);
  auto to_second = To("127.0.0.1", second->get_local_address()->get_port(), P::kIPv4);
  auto to_first_again = To("127.0.0.1", first->get_local_address()->get_port(), P::kIPv4);
  const struct {
    IPmcNetworkAddress* to;
    DataGramSocket* receiver;
    char mark;
  } sends[] = {{to_first.get(), first.get(), 'a'}, {to_first.get(), first.get(), 'b'},
               {to_second.get(), second.get(), 'c'}, {to_first_again.get(), first.get(), 'd'}};
  for (const auto& one : sends) {
    SCOPED_TRACE(one.mark);
    ASSERT_EQ(sender->send(&one.mark, 1, one.to), PMC_OK);
    char got = 0;
    std::uint32_t received = 0;
    IPmcNetworkAddress* from = nullptr;
    ASSERT_EQ(one.receiver->receive(&got, 1, 1000, &received, &from), PMC_OK);
    Own<IPmcNetworkAddress> owned(from);
    EXPECT_EQ(got, one.mark);
  }
  char none = 0;
  std::uint32_t received = 0;
  IPmcNetworkAddress* from = nullptr;
  EXPECT_EQ(second->receive(&none, 1, 0, &received, &from), PMC_E_SOCKET_TIMEOUT) << "nothing went astray";
}

TEST_F(Datagram, RefusalsComeBackAsStatuses) {
  DataGramSocket* none = reinterpret_cast<DataGramSocket*>(1);
  EXPECT_EQ(pmc_create_datagram_socket(3, 0, &none), PMC_E_ARG);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(pmc_create_datagram_socket(P::kIPv4, 0, nullptr), PMC_E_ARG);
  EXPECT_EQ(pmc_open_datagram_socket(P::kIPv4, nullptr), PMC_E_ARG);
  // IPX: the kernel has no such transport, so no socket is made.
  EXPECT_EQ(pmc_open_datagram_socket(P::kIPX, &none), PMC_E_SOCKET_CREATE);
  bool available = true;
  EXPECT_EQ(pmc_is_transport_available(P::kIPX, &available), PMC_OK);
  EXPECT_FALSE(available);

  Own<DataGramSocket> v4 = Open(P::kIPv4);
  Own<DataGramSocket> busy;
  {
    DataGramSocket* second = nullptr;
    EXPECT_EQ(pmc_open_datagram_socket_on_port(P::kIPv4, v4->get_local_address()->get_port(), &second),
              PMC_E_SOCKET_BIND);
    EXPECT_EQ(second, nullptr);
  }
  struct Case {
    const char* text;
    std::uint16_t port;
    PmcStatus status;
  } cases[] = {
      {"0.0.0.0", 161, PMC_E_SOCKET_SEND},        // Windows refuses the any-address
      {"255.255.255.255", 161, PMC_E_SOCKET_SEND},  // accepted as an address, refused without the broadcast flag
      {"printer", 161, PMC_E_ARG},
      {"", 161, PMC_E_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto destination = To(c.text, c.port, P::kIPv4);
    EXPECT_EQ(v4->send("x", 1, destination.get()), c.status);
  }
  EXPECT_EQ(v4->send(nullptr, 1, To("127.0.0.1", 9, P::kIPv4).get()), PMC_E_ARG);
  char buffer[4];
  std::uint32_t length = 0;
  IPmcNetworkAddress* from = nullptr;
  EXPECT_EQ(v4->receive(buffer, sizeof buffer, 0, nullptr, &from), PMC_E_ARG);

  Own<DataGramSocket> v6 = Open(P::kIPv6);
  EXPECT_EQ(v6->set_broadcast(true), PMC_OK);  // nothing to do for IPv6
  EXPECT_EQ(v4->set_broadcast(true), PMC_OK);
  (void)length;
}

TEST_F(Datagram, MulticastGroupsAreReadAsWindowsTextsAreWritten) {
  struct Case {
    const char* text;
    PmcStatus status;
    const char* bytes;  // hex, when read
  } cases[] = {
      {"ff02::1", PMC_OK, "ff020000000000000000000000000001"},
      {"::1", PMC_OK, "00000000000000000000000000000001"},
      {"fe80::1:2", PMC_OK, "fe800000000000000000000000010002"},
      {"1:2:3:4:5:6:7:8", PMC_OK, "00010002000300040005000600070008"},
      {"ff02::", PMC_E_ARG, nullptr},
      {"::", PMC_E_ARG, nullptr},
      {"1::2::3", PMC_E_ARG, nullptr},
      {"12345::1", PMC_E_ARG, nullptr},
      {"1:2:3:4:5:6:7", PMC_E_ARG, nullptr},
      {"1:2:3:4:5:6:7:8:9", PMC_E_ARG, nullptr},
      {"ff02::1%eth0", PMC_E_ARG, nullptr},
      {"aaaa:bbbb:cccc:dddd:eeee:ffff:aaaa:bbbb::", PMC_E_ARG, nullptr},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa::1", PMC_E_ARG, nullptr},
      {"", PMC_E_ARG, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint8_t bytes[16] = {};
    ASSERT_EQ(parse_ipv6_group(c.text, bytes), c.status);
    if (c.bytes) {
      EXPECT_EQ(dqtest::ToHex(dqtest::Bytes(bytes, bytes + 16)), dqtest::ToHex(dqtest::Hex(c.bytes)));
    }
  }
  EXPECT_EQ(parse_ipv6_group(nullptr, nullptr), PMC_E_ARG);

  Own<DataGramSocket> v6 = Open(P::kIPv6);
  EXPECT_EQ(v6->set_multicast("ff02::1"), PMC_OK);
  EXPECT_EQ(v6->set_multicast("ff02::"), PMC_E_ARG);
  Own<DataGramSocket> v4 = Open(P::kIPv4);
  EXPECT_EQ(v4->set_multicast("printer"), PMC_E_SYSTEM);
  EXPECT_EQ(v4->set_multicast(nullptr), PMC_E_ARG);
}

// A real agent on loopback: snmpd answers a GET that the codec encoded and
// the datagram socket carried, over IPv4 and IPv6.
TEST_F(Datagram, SnmpdAnswersOverBothProtocols) {
  std::uint16_t port = 0;
  {
    Own<DataGramSocket> probe = Open(P::kIPv4);
    port = probe->get_local_address()->get_port();
  }
  const std::filesystem::path folder = root() / "snmpd";
  std::filesystem::create_directories(folder);
  {
    std::ofstream conf(folder / "snmpd.conf");
    conf << "rocommunity public 127.0.0.1\nrocommunity6 public ::1\nsysName dq-net-peer\n";
  }
  const std::string p = std::to_string(port);
  const std::string command = "snmpd -f -Lf /dev/null -C -c " + (folder / "snmpd.conf").string() +
                              " -M /dev/null -m '' udp:127.0.0.1:" + p + ",udp6:[::1]:" + p +
                              " >/dev/null 2>&1 & echo $! > " + (folder / "pid").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  int pid = 0;
  std::ifstream(folder / "pid") >> pid;
  ASSERT_GT(pid, 0);
  struct Stop {
    int pid;
    ~Stop() { ::kill(pid, SIGTERM); }
  } stop{pid};

  struct Case {
    std::int32_t protocol;
    const char* agent;
  } cases[] = {{P::kIPv4, "127.0.0.1"}, {P::kIPv6, "::1"}};
  std::int32_t request_id = 0x2a01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agent);
    dqtest::Bytes request;
    auto pdu = dqtest::Pdu(PMS_PDU_GET, ++request_id, {{"1.3.6.1.2.1.1.5.0", nullptr}});
    auto target = dqtest::Community(PMS_SNMP_V1, "public");
    ASSERT_EQ(dqtest::Encode(pdu.get(), target.get(), &request), PMC_OK);
    Own<DataGramSocket> socket = Open(c.protocol);
    auto agent = To(c.agent, port, c.protocol);
    // The agent may still be starting: ask again until it answers.
    char buffer[1500];
    std::uint32_t length = 0;
    IPmcNetworkAddress* from = nullptr;
    PmcStatus status = PMC_E_SOCKET_TIMEOUT;
    for (int attempt = 0; attempt < 30 && status == PMC_E_SOCKET_TIMEOUT; ++attempt) {
      ASSERT_EQ(socket->send(request.data(), static_cast<std::uint32_t>(request.size()), agent.get()), PMC_OK);
      status = socket->receive(buffer, sizeof buffer, 100, &length, &from);
    }
    ASSERT_EQ(status, PMC_OK);
    Own<IPmcNetworkAddress> owned_from(from);
    EXPECT_TRUE(from->equals(agent.get()));
    dqtest::Own<IPmsSnmpPacket> answer;
    ASSERT_EQ(dqtest::DecodeNew(dqtest::Bytes(buffer, buffer + length), &answer), PMC_OK);
    IPmsPdu* response = answer->get_pdu();
    EXPECT_EQ(response->get_request_id(), request_id);
    EXPECT_EQ(response->get_error_status(), 0);
    ASSERT_EQ(response->get_varbinds()->get_count(), 1u);
    EXPECT_EQ(dqtest::TextOf(response->get_varbinds()->get_at(0)->get_value()), "dq-net-peer");
  }
}

}  // namespace
