// Local network information and source-address selection on a network of
// the test's own: namespaces joined by veth links, where a broadcast and the
// route tables touch nothing outside. Namespace "c" is the computer the
// library runs on; "p" and "q" are the hosts on its two links; "e" has a
// link without an address; "o" has only a loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/DataGramSocket.h"
#include "net/PmcAddressService.h"
#include "net/PmcRouteTable.h"
#include "netns.h"
#include "sandbox.h"
#include "support.h"

namespace {

using dqtest::Own;
using P = IPmcNetworkAddress;

const char kNetwork[] = R"(
ip link add ca netns $NS_c type veth peer name pa netns $NS_p
ip link add cb netns $NS_c type veth peer name qb netns $NS_q
ip -n $NS_c link set ca address 02:00:5e:81:00:01 up
ip -n $NS_c link set cb address 02:00:5e:82:00:01 up
ip -n $NS_p link set pa up
ip -n $NS_q link set qb up
ip -n $NS_c addr add 10.81.1.1/24 dev ca
ip -n $NS_c addr add 10.82.2.1/24 dev cb
ip -n $NS_p addr add 10.81.1.7/24 dev pa
ip -n $NS_q addr add 10.82.2.7/24 dev qb
ip -n $NS_c addr add fd00:81::1/64 dev ca nodad
ip -n $NS_c addr add fd00:82::1/64 dev cb nodad
ip -n $NS_p addr add fd00:81::7/64 dev pa nodad
ip -n $NS_c route add default via 10.81.1.254
ip -n $NS_c route add 10.90.0.5/32 via 10.82.2.254
ip -n $NS_c route add 10.82.0.0/16 via 10.81.1.254
ip -n $NS_c tuntap add dev tn0 mode tun
ip -n $NS_c link set tn0 up
ip -n $NS_c addr add fd00:99::1/64 dev tn0 nodad
ip -n $NS_c route add 10.95.0.0/16 dev tn0
ip -n $NS_c route add 10.96.0.0/16 via 10.82.2.254 metric 10
ip -n $NS_c route add 10.96.0.0/16 via 10.81.1.254 metric 20
ip link add eb netns $NS_e type veth peer name qe netns $NS_q
ip -n $NS_e link set eb up
)";

class LocalNetwork : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ASSERT_TRUE(net_.made()) << "network namespaces cannot be made here (root and iproute2 are needed)"; }
  dqtest::NetNamespaces net_{{"c", "p", "q", "e", "o"}, kNetwork};
};

TEST_F(LocalNetwork, SourceAddressFollowsTheRoutingTable) {
  net_.Run(0, [] {
    struct Case {
      const char* destination;
      std::int32_t protocol;
      PmcStatus status;
      const char* local;
    } cases[] = {
        {"10.82.2.77", P::kIPv4, PMC_OK, "10.82.2.1"},   // attached /24 beats the /16 and the default route
        {"10.82.9.9", P::kIPv4, PMC_OK, "10.81.1.1"},    // the /16 through the first link
        {"10.90.0.5", P::kIPv4, PMC_OK, "10.82.2.1"},    // host route
        {"192.0.2.1", P::kIPv4, PMC_OK, "10.81.1.1"},    // default route
        {"10.81.1.1", P::kIPv4, PMC_OK, "10.81.1.1"},    // this computer's own address
        {"10.96.3.3", P::kIPv4, PMC_OK, "10.81.1.1"},    // equal masks: the earlier route of the sorted table
        {"10.95.3.3", P::kIPv4, PMC_E_ARG, nullptr},     // the route's interface has no IPv4 address
        {"fd00:82::9", P::kIPv6, PMC_OK, "fd00:82::1"},
        {"fd00:81::7", P::kIPv6, PMC_OK, "fd00:81::1"},
        {"0000000a:0080c7a1b2c3", P::kIPX, PMC_E_UNSUPPORTED, nullptr},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.destination);
      Own<IPmcNetworkAddress> peer(pmc_create_network_address_by_protocol(c.destination, c.protocol, 161, nullptr));
      IPmcNetworkAddress* local = nullptr;
      ASSERT_EQ(pmc_get_local_address_for(peer.get(), &local), c.status);
      if (!c.local) continue;
      Own<IPmcNetworkAddress> owned(local);
      EXPECT_STREQ(local->get_address_text(), c.local);
      EXPECT_EQ(local->get_port(), 161);
      EXPECT_EQ(local->get_protocol(), c.protocol);
    }
    EXPECT_EQ(pmc_find_local_address(nullptr, nullptr), PMC_E_ARG);
  });
  // Without a default route, an address no route covers has no local address.
  net_.Run(1, [] {
    Own<IPmcNetworkAddress> far(pmc_create_network_address_by_protocol("192.0.2.1", P::kIPv4, 161, nullptr));
    IPmcNetworkAddress* local = nullptr;
    EXPECT_EQ(pmc_find_local_address(far.get(), &local), PMC_E_SYSTEM);
    EXPECT_EQ(local, nullptr);
  });
}

TEST_F(LocalNetwork, AdapterQuestionsReadTheNamespacesAdapters) {
  net_.Run(0, [] {
    bool available = false;
    EXPECT_EQ(pmc_is_transport_available(P::kIPv4, &available), PMC_OK);
    EXPECT_TRUE(available);
    EXPECT_EQ(pmc_is_transport_available(P::kIPv6, &available), PMC_OK);
    EXPECT_TRUE(available);
    EXPECT_EQ(pmc_is_transport_available(P::kIPv4, nullptr), PMC_E_ARG);
    std::int32_t count = 0;
    EXPECT_EQ(pmc_get_adapter_count(P::kIPv4, &count), PMC_OK);
    EXPECT_EQ(count, 3);  // every link but the loopback, the tunnel too
    EXPECT_EQ(pmc_get_adapter_count(P::kIPv6, &count), PMC_OK);
    EXPECT_EQ(count, 2);  // the tunnel does not count
    EXPECT_EQ(pmc_get_adapter_count(P::kIPX, &count), PMC_E_ARG);

    struct Case {
      std::int32_t protocol;
      const char* address;
      PmcStatus status;
      const char* mac;
    } cases[] = {
        {P::kIPv4, "10.82.2.1", PMC_OK, "02-00-5E-82-00-01"},
        {P::kIPv4, "", PMC_OK, "02-00-5E-81-00-01"},  // the first adapter that is not the loopback
        {P::kIPv4, "10.82.2.7", PMC_E_NODATA, nullptr},
        {P::kIPv6, "FD00:82::1", PMC_OK, "02-00-5E-82-00-01"},
        {P::kIPv6, "fd00:81:0:0:0:0:0:1", PMC_E_NODATA, nullptr},  // compared with the canonical text only
        {P::kIPX, "", PMC_E_ARG, nullptr},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.address);
      IPmcOctetBuffer* mac = nullptr;
      ASSERT_EQ(pmc_get_mac_address_of(c.protocol, c.address, &mac), c.status);
      if (!c.mac) continue;
      EXPECT_STREQ(mac->get_data(), c.mac);
      mac->release();
    }
    bool local = false;
    EXPECT_EQ(pmc_is_local_mac_address("02-00-5e-82-00-01", &local), PMC_OK);
    EXPECT_TRUE(local);
    EXPECT_EQ(pmc_is_local_mac_address("02-00-5e-82-00-02", &local), PMC_OK);
    EXPECT_FALSE(local);
  });
  // A link whose address is still 0.0.0.0 counts as an adapter but makes
  // neither transport available.
  net_.Run(3, [] {
    bool available = true;
    EXPECT_EQ(pmc_is_transport_available(P::kIPv4, &available), PMC_OK);
    EXPECT_FALSE(available);
    std::int32_t count = 0;
    EXPECT_EQ(pmc_get_adapter_count(P::kIPv4, &count), PMC_OK);
    EXPECT_EQ(count, 1);
  });
  // Only a loopback: no IPv4 adapter, and the adapter table has nothing to give.
  net_.Run(4, [] {
    bool available = true;
    EXPECT_EQ(pmc_is_transport_available(P::kIPv4, &available), PMC_OK);
    EXPECT_FALSE(available);
    EXPECT_EQ(pmc_is_transport_available(P::kIPv6, &available), PMC_OK);
    EXPECT_FALSE(available);
    std::int32_t count = 5;
    EXPECT_EQ(pmc_get_adapter_count(P::kIPv4, &count), PMC_E_NODATA);
    EXPECT_EQ(count, 5);
  });
}

TEST_F(LocalNetwork, BroadcastReachesTheLinkOnlyWithTheBroadcastFlag) {
  // The host on the first link listens on a port of its own choosing.
  DataGramSocket* listener = nullptr;
  net_.Run(1, [&] { ASSERT_EQ(pmc_create_datagram_socket(P::kIPv4, 16161, &listener), PMC_OK); });
  Own<DataGramSocket> owned_listener(listener);
  ASSERT_NE(listener, nullptr);
  net_.Run(0, [&] {
    Own<IPmcNetworkAddress> all(pmc_create_network_address_by_protocol("255.255.255.255", P::kIPv4, 16161, nullptr));
    Own<IPmcNetworkAddress> subnet(pmc_create_network_address_by_protocol("10.81.1.255", P::kIPv4, 16161, nullptr));
    DataGramSocket* socket = nullptr;
    ASSERT_EQ(pmc_open_datagram_socket(P::kIPv4, &socket), PMC_OK);
    Own<DataGramSocket> owned(socket);
    EXPECT_EQ(socket->send("no", 2, all.get()), PMC_E_SOCKET_SEND);
    ASSERT_EQ(socket->set_broadcast(true), PMC_OK);
    EXPECT_EQ(socket->send("all", 3, all.get()), PMC_OK);
    EXPECT_EQ(socket->send("subnet", 6, subnet.get()), PMC_OK);
  });
  char buffer[16];
  std::uint32_t length = 0;
  std::string got;
  for (int i = 0; i < 2; ++i) {
    IPmcNetworkAddress* from = nullptr;
    ASSERT_EQ(listener->receive(buffer, sizeof buffer, 2000, &length, &from), PMC_OK);
    Own<IPmcNetworkAddress> owned_from(from);
    EXPECT_STREQ(from->get_address_text(), "10.81.1.1");
    got += std::string(buffer, length) + ";";
  }
  EXPECT_EQ(got, "all;subnet;");
}

TEST_F(LocalNetwork, AllNodesMulticastReachesTheFirstLink) {
  DataGramSocket* listener = nullptr;
  net_.Run(1, [&] { ASSERT_EQ(pmc_create_datagram_socket(P::kIPv6, 16162, &listener), PMC_OK); });
  Own<DataGramSocket> owned_listener(listener);
  ASSERT_NE(listener, nullptr);
  net_.Run(0, [&] {
    Own<IPmcNetworkAddress> all_nodes(pmc_create_network_address_by_protocol("ff02::1", P::kIPv6, 16162, nullptr));
    DataGramSocket* socket = nullptr;
    ASSERT_EQ(pmc_open_datagram_socket(P::kIPv6, &socket), PMC_OK);
    Own<DataGramSocket> owned(socket);
    EXPECT_EQ(socket->set_broadcast(true), PMC_OK);
    EXPECT_EQ(socket->send("hello", 5, all_nodes.get()), PMC_OK);
  });
  char buffer[16];
  std::uint32_t length = 0;
  IPmcNetworkAddress* from = nullptr;
  ASSERT_EQ(listener->receive(buffer, sizeof buffer, 2000, &length, &from), PMC_OK);
  Own<IPmcNetworkAddress> owned_from(from);
  EXPECT_EQ(std::string(buffer, length), "hello");
  EXPECT_EQ(from->get_protocol(), P::kIPv6);
}

}  // namespace
