// Device discovery on a network of the test's own: a client namespace with a
// bridge and four printer namespaces on it, each running the simulator with
// one model's data file on port 161 of its own addresses. FindDeviceSnmp
// broadcasts (IPv4) or multicasts (IPv6) the sysObjectID request from the
// client namespace and must list every printer once, with its address and
// sysObjectID.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "agents.h"
#include "deliverable.h"
#include "devquery/ZPH.h"
#include "net/PmcNetworkAddress.h"
#include "netns.h"
#include "sandbox.h"
#include "snmp/PmcFindDeviceSnmp.h"
#include "snmp/PmsSnmpPacket.h"
#include "support.h"

namespace {

using namespace dqtest;

// Printer i (1 to 4) has 10.77.0.1i and fd77::1i; the client 10.77.0.1 and fd77::1.
constexpr char kNetwork[] =
    "ip -n $NS_c link add br0 type bridge; ip -n $NS_c link set br0 up; "
    "ip -n $NS_c addr add 10.77.0.1/24 brd + dev br0; ip -n $NS_c addr add fd77::1/64 dev br0 nodad; "
    "ip -n $NS_c route add default dev br0; "
    "for i in 1 2 3 4; do eval ns=\\$NS_p$i; "
    "ip -n $NS_c link add vp$i type veth peer name eth0 netns $ns; "
    "ip -n $NS_c link set vp$i master br0 up; "
    "ip -n $ns addr add 10.77.0.1$i/24 brd + dev eth0; ip -n $ns addr add fd77::1$i/64 dev eth0 nodad; "
    "ip -n $ns link set eth0 up; done";

struct Model {
  const char* file;
  const char* sys_object_id;
};
const Model kModels[] = {
    {"lumeno-4100", "1.3.6.1.4.1.119.1.40.297.93.1.38.20.2"},
    {"lumeno-4200", "1.3.6.1.4.1.119.1.40.297.93.1.38.20.5"},
    {"lumeno-4300", "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8"},
    {"unsupported", "1.3.6.1.4.1.119.1.40.297.93.1.38.20.25"},
};

class Discovery : public pal::test::SandboxTest {
 protected:
  // Starts the four printers of `net` together; printer i answers its
  // sysObjectID after delays[i] milliseconds, and only under `communities`.
  static void StartPrinters(const NetNamespaces& net, std::unique_ptr<Agent> (&agents)[4],
                            const std::array<int, 4>& delays = {},
                            const std::vector<std::string>& communities = kPrinterCommunities) {
    std::string errors[4];
    std::vector<std::thread> starters;
    for (int i = 0; i < 4; ++i)
      starters.emplace_back([&, i] {
        agents[i] = Agent::StartPrinterIn(net.name(i + 1), kModels[i].file, &errors[i], false, delays[i], communities);
      });
    for (std::thread& t : starters) t.join();
    for (int i = 0; i < 4; ++i) ASSERT_NE(agents[i], nullptr) << kModels[i].file << ": " << errors[i];
  }
};

TEST_F(Discovery, ABroadcastOrMulticastListsEveryPrinterOfTheNetworkOnce) {
  NetNamespaces net({"c", "p1", "p2", "p3", "p4"}, kNetwork);
  ASSERT_TRUE(net.made()) << "the test network cannot be made: network namespaces need root and iproute2";

  std::unique_ptr<Agent> agents[4];
  ASSERT_NO_FATAL_FAILURE(StartPrinters(net, agents));

  struct Case {
    const char* name;
    const char* destination;
    std::int32_t protocol;
    const char* address_prefix;  // of the printers' addresses as the answers carry them
  } cases[] = {
      {"IPv4 limited broadcast", "255.255.255.255", IPmcNetworkAddress::kIPv4, "10.77.0.1"},
      {"IPv4 broadcast of the subnet", "10.77.0.255", IPmcNetworkAddress::kIPv4, "10.77.0.1"},
      {"IPv6 all-nodes multicast", "ff02::1", IPmcNetworkAddress::kIPv6, "fe80::"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> found;  // sysObjectID -> address
    size_t answers = 0;
    PmcStatus status = -99;
    net.Run(0, [&] {
      Own<IPmcFindDeviceSnmp> find(pmc_create_find_device_snmp(nullptr));
      if (find->init(c.destination, c.protocol, 161, PMS_SNMP_V1, ZPHUSMParams{}, 700, 1, 0) != PMC_OK ||
          find->add_oid_string("1.3.6.1.2.1.1.2") != PMC_OK)
        return;
      IPmsSnmpPacketList* raw = nullptr;
      status = find->send_broad_cast(&raw);
      if (!raw) return;
      Own<IPmsSnmpPacketList> list(raw);
      answers = list->get_count();
      IPmcListPosition* at = list->begin(nullptr);
      for (IPmsSnmpPacket* p; (p = list->get_at(at)) != nullptr; list->next(at)) {
        const char* address = p->get_target()->get_address()->get_address_text();
        found[TextOf(p->get_pdu()->get_varbinds()->get_at(0)->get_value())] = address ? address : "";
      }
      list->end(at);
    });
    ASSERT_EQ(status, PMC_OK);
    EXPECT_EQ(answers, 4u) << "one answer per printer, though every printer answered both tries";
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(kModels[i].file);
      ASSERT_EQ(found.count(kModels[i].sys_object_id), 1u);
      const std::string& address = found[kModels[i].sys_object_id];
      EXPECT_EQ(address.rfind(c.address_prefix, 0), 0u) << address;
      if (c.protocol == IPmcNetworkAddress::kIPv4) {
        EXPECT_EQ(address, "10.77.0.1" + std::to_string(i + 1));
      }
    }
  }
}

// The interface's search on the same network: the printers answer one after
// another, the unsupported model is left out, the list gives the last answer
// first, and the search community set once serves every later search.
TEST_F(Discovery, TheInterfaceListsTheSupportedPrintersLastAnswerFirst) {
  NetNamespaces net({"c", "p1", "p2", "p3", "p4"}, kNetwork);
  ASSERT_TRUE(net.made()) << "the test network cannot be made: network namespaces need root and iproute2";
  // The printers answer only the search community, each later than the one
  // before, far enough apart that a loaded machine keeps their order.
  std::unique_ptr<Agent> agents[4];
  ASSERT_NO_FATAL_FAILURE(StartPrinters(net, agents, {0, 500, 1000, 0}, {"finders"}));
  HMODULE module = nullptr;
  ASSERT_NO_FATAL_FAILURE(LoadDeliverable(&module));
  auto bind = [&](auto& f, const char* name) {
    f = reinterpret_cast<std::decay_t<decltype(f)>>(GetProcAddress(module, name));
  };
  decltype(&ZPHInit) Init;
  decltype(&ZPHUnInit) UnInit;
  decltype(&ZPHCommandString) Command;
  decltype(&ZPHFindAddFilter) AddFilter;
  decltype(&ZPHFindClearFilter) ClearFilter;
  decltype(&ZPHFindResetPosition) Reset;
  decltype(&ZPHFindDeviceSNMP) Find;
  decltype(&ZPHGetDeviceNext) Next;
  bind(Init, "ZPHInit");
  bind(UnInit, "ZPHUnInit");
  bind(Command, "ZPHCommandString");
  bind(AddFilter, "ZPHFindAddFilter");
  bind(ClearFilter, "ZPHFindClearFilter");
  bind(Reset, "ZPHFindResetPosition");
  bind(Find, "ZPHFindDeviceSNMP");
  bind(Next, "ZPHGetDeviceNext");
  ASSERT_TRUE(Init && UnInit && Command && AddFilter && ClearFilter && Reset && Find && Next);

  net.Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    auto walk = [&] {
      std::vector<std::string> seen;
      char address[64], model[64], reserved[8], oid[64];
      while (Next(ctx, address, model, reserved, oid)) seen.push_back(std::string(address) + " " + model + " " + oid);
      return seen;
    };
    const std::string a = "10.77.0.11 Lumeno 4100 " + std::string(kModels[0].sys_object_id);
    const std::string b = "10.77.0.12 Lumeno 4200 " + std::string(kModels[1].sys_object_id);
    const std::string c = "10.77.0.13 Lumeno 4300 " + std::string(kModels[2].sys_object_id);

    ASSERT_EQ(Command(ctx, "CmdSetCommunityFind", "finders"), ZPH_OK);
    std::int32_t count = -1;
    ASSERT_EQ(Find(ctx, nullptr, ZPH_TRANSPORT_IPV4, 2500, 0, &count), ZPH_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(walk(), (std::vector<std::string>{c, b, a}));
    Reset(ctx);
    EXPECT_EQ(walk(), (std::vector<std::string>{c, b, a}));

    // An empty search community leaves the one the finder has.
    ASSERT_EQ(Command(ctx, "CmdSetCommunityFind", ""), ZPH_OK);
    struct Case {
      const char* filter;
      std::vector<std::string> listed;
    } cases[] = {
        {"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8", {c}},
        {"1.3.6.1.4.1.119.1.40.297.93.1.38.20", {c, b, a}},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.filter);
      ClearFilter(ctx);
      ASSERT_EQ(AddFilter(ctx, k.filter), ZPH_OK);
      count = -1;
      ASSERT_EQ(Find(ctx, "255.255.255.255", ZPH_TRANSPORT_IPV4, 2500, 0, &count), ZPH_OK);
      EXPECT_EQ(count, static_cast<std::int32_t>(k.listed.size()));
      EXPECT_EQ(walk(), k.listed);
    }
    UnInit(ctx);
  });
  FreeLibrary(module);
}

}  // namespace
