// The local interface tables from the MIB-II extension agent, as a computer
// without a usable IP Helper reads them: a stand-in agent library placed in
// the system folder serves a fixed computer, and the source address toward a
// peer is picked from its routes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "net/PmcAddressService.h"
#include "net/PmcRouteTable.h"
#include "net/PmcSnmpAgent.h"
#include "net/PmcSocketApi.h"
#include "pal/modules.h"
#include "sandbox.h"
#include "support.h"

namespace {

using dqtest::Own;
using P = IPmcNetworkAddress;

class AgentTables : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    const auto system32 = root() / "drive_c" / "Windows" / "System32";
    std::filesystem::create_directories(system32);
    std::filesystem::copy_file(DEVQUERY_INETMIB1, system32 / "inetmib1.dll");
    pal::testing::HideSystemModule(u"iphlpapi.dll", true);
    pmc_reset_route_resolver_for_testing();
  }
  void TearDown() override {
    pmc_reset_route_resolver_for_testing();
    pal::testing::HideSystemModule(u"iphlpapi.dll", false);
  }
};

TEST_F(AgentTables, WalksEveryTableOfTheAgent) {
  IPmcIfTable* tables = pmc_get_route_resolver();
  ASSERT_NE(tables, nullptr);
  PmcStatus status = -99;
  EXPECT_EQ(tables->interface_count(&status), 3u);
  EXPECT_EQ(status, PMC_OK);

  std::unique_ptr<PmcInterfaceList, void (*)(PmcInterfaceList*)> interfaces(tables->interface_table(&status),
                                                                            [](PmcInterfaceList* l) { l->release(); });
  ASSERT_EQ(status, PMC_OK);
  ASSERT_EQ(interfaces->get_count(), 3u);
  EXPECT_EQ(interfaces->get_at(1)->description, "eth0");
  EXPECT_EQ(interfaces->get_at(1)->interface_index, 2u);
  EXPECT_EQ(interfaces->get_at(0)->type, 24u);
  EXPECT_EQ(interfaces->get_at(3), nullptr);

  std::unique_ptr<PmcAddressList, void (*)(PmcAddressList*)> addresses(tables->address_table(&status),
                                                                       [](PmcAddressList* l) { l->release(); });
  ASSERT_EQ(status, PMC_OK);
  ASSERT_EQ(addresses->get_count(), 3u);
  EXPECT_EQ(addresses->get_first()->address, 0x0a000002u);  // host order
  EXPECT_EQ(addresses->get_first()->mask, 0xffffff00u);
  EXPECT_EQ(addresses->get_first()->interface_index, 2u);

  // The route table is the last of the agent's view: its walk ends on the
  // agent's noSuchName rather than on a foreign column.
  std::unique_ptr<PmcRouteList, void (*)(PmcRouteList*)> routes(tables->route_table(&status),
                                                                [](PmcRouteList* l) { l->release(); });
  ASSERT_EQ(status, PMC_OK);
  ASSERT_EQ(routes->get_count(), 4u);
  EXPECT_EQ(routes->get_first()->destination, 0u);
  EXPECT_EQ(routes->get_first()->next_hop, 0x0a000001u);
  EXPECT_EQ(routes->get_first()->type, 4);
  EXPECT_EQ(routes->get_at(2)->mask, 0xffffffffu);
}

TEST_F(AgentTables, SourceAddressComesFromTheAgentsRoutes) {
  struct Case {
    const char* destination;
    PmcStatus status;
    const char* local;
  } cases[] = {
      {"192.168.1.77", PMC_OK, "192.168.1.5"},
      {"10.0.0.99", PMC_OK, "10.0.0.2"},
      {"203.0.113.9", PMC_OK, "10.0.0.2"},  // default route
      {"10.9.9.9", PMC_E_ARG, nullptr},      // host route to an interface without an address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    Own<IPmcNetworkAddress> peer(pmc_create_network_address_by_protocol(c.destination, P::kIPv4, 161, nullptr));
    IPmcNetworkAddress* local = nullptr;
    ASSERT_EQ(pmc_find_local_address(peer.get(), &local), c.status);
    if (!c.local) continue;
    Own<IPmcNetworkAddress> owned(local);
    EXPECT_STREQ(local->get_address_text(), c.local);
  }
}

TEST_F(AgentTables, WithoutEitherProviderEveryLookUpFails) {
  std::filesystem::remove(root() / "drive_c" / "Windows" / "System32" / "inetmib1.dll");
  Own<IPmcNetworkAddress> peer(pmc_create_network_address_by_protocol("10.0.0.99", P::kIPv4, 161, nullptr));
  IPmcNetworkAddress* local = nullptr;
  EXPECT_EQ(pmc_find_local_address(peer.get(), &local), PMC_E_EMPTY);
  EXPECT_EQ(local, nullptr);
}

TEST(AgentMemory, ColumnsAndBindingListsComeFromTheGlobalHeap) {
  EXPECT_EQ(pmc_snmp_column_oid(0), nullptr);
  EXPECT_EQ(pmc_snmp_column_oid(14), nullptr);
  ASSERT_NE(pmc_snmp_column_oid(13), nullptr);
  EXPECT_EQ(pmc_snmp_column_oid(13)->idLength, 10u);
  EXPECT_EQ(pmc_snmp_column_oid(13)->ids[9], 11u);
  const int columns[] = {9, 10, 11, 12, 13, 14};
  PmcStatus status = -99;
  SnmpVarBindList* list = pmc_snmp_varbind_list_from_columns(columns, &status);
  ASSERT_EQ(status, PMC_OK);
  ASSERT_EQ(list->len, 5u);
  EXPECT_EQ(list->list[4].value.asnType, PMC_ASN_NULL);
  EXPECT_EQ(pmc_snmp_oid_prefix_compare(&list->list[0].name, pmc_snmp_column_oid(9), 10), 0);
  EXPECT_LT(pmc_snmp_oid_prefix_compare(&list->list[0].name, &list->list[1].name, 10), 0);
  // A shorter name compares over its own length only.
  AsnObjectIdentifier prefix{7, list->list[0].name.ids};
  EXPECT_EQ(pmc_snmp_oid_prefix_compare(&prefix, &list->list[1].name, 10), 0);
  pmc_snmp_varbind_list_free(list);
}

}  // namespace
