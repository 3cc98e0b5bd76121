// The trap receiver against Net-SNMP's snmptrap: SNMPv1 traps sent to the
// session's port over IPv4 and IPv6 reach every attached observer with their
// sender; what the codec cannot read (garbage, and SNMPv2c notifications,
// which it refuses) is dropped and the receiver goes on; releasing the
// session stops both of its threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "agents.h"
#include "net/PmcNetworkAddress.h"
#include "sandbox.h"
#include "snmp/TrapSession.h"
#include "support.h"

namespace {

using namespace dqtest;
using namespace std::chrono_literals;

struct Seen {
  std::int32_t version;
  std::int32_t type;
  std::string community;
  std::string sender;
  std::vector<std::string> bindings;
};

class Collector final : public IPmsTrapObserver {
 public:
  void notify(IPmsSnmpPacket* packet) override {
    Seen seen{};
    IPmsSnmpTarget* target = packet->get_target();
    seen.version = target->get_version();
    if (IPmsCommunityView* view = PmsCommunityOf(target)) seen.community = view->get_community();
    if (target->get_address() && target->get_address()->get_address_text())
      seen.sender = target->get_address()->get_address_text();
    IPmsPdu* pdu = packet->get_pdu();
    seen.type = pdu->get_type();
    for (size_t i = 0; i < pdu->get_varbinds()->get_count(); ++i) {
      IPmsVarBind* b = pdu->get_varbinds()->get_at(i);
      seen.bindings.push_back(TextOf(b->get_oid()) + "=" + TextOf(b->get_value()));
    }
    std::lock_guard<std::mutex> hold(lock_);
    traps_.push_back(seen);
    changed_.notify_all();
  }
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, 5s, [&] { return traps_.size() >= count; });
  }
  std::vector<Seen> traps() {
    std::lock_guard<std::mutex> hold(lock_);
    return traps_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Seen> traps_;
};

class Traps : public pal::test::SandboxTest {};

TEST_F(Traps, TrapsSentBySnmptrapReachEveryObserverWithTheirSender) {
  struct Case {
    const char* name;
    std::int32_t protocol;
    const char* endpoint;
    const char* arguments;
    std::int32_t version;
    std::int32_t type;
    const char* sender;
    const char* binding;
  } cases[] = {
      {"SNMPv1 trap", IPmcNetworkAddress::kIPv4, "udp:127.0.0.1:",
       "-v1 -c traps ENDPOINT 1.3.6.1.4.1.119.1.40 127.0.0.1 6 17 '' 1.3.6.1.2.1.43.18.1.1.8.1.1 s 'Tray 2 is empty'",
       PMS_SNMP_V1, PMS_PDU_TRAP, "127.0.0.1", "1.3.6.1.2.1.43.18.1.1.8.1.1=Tray 2 is empty"},
      {"SNMPv1 trap over IPv6", IPmcNetworkAddress::kIPv6, "udp6:[::1]:",
       "-v1 -c traps ENDPOINT 1.3.6.1.4.1.119.1.40 127.0.0.1 6 17 '' 1.3.6.1.2.1.1.5.0 s lumeno-4200", PMS_SNMP_V1,
       PMS_PDU_TRAP, "::1", "1.3.6.1.2.1.1.5.0=lumeno-4200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint16_t port = FreeLoopbackPort();
    PmcStatus s = -99;
    TrapSession* session = pms_create_trap_session(c.protocol, port, &s);
    ASSERT_EQ(s, PMC_OK);
    ASSERT_NE(session, nullptr);
    IPmcNetworkAddress* local = nullptr;
    ASSERT_EQ(session->get_local_address(&local), PMC_OK);
    EXPECT_EQ(local->get_port(), port);
    local->release();

    Collector first, second;
    ASSERT_EQ(session->attach(&first), PMC_OK);
    ASSERT_EQ(session->attach(&second), PMC_OK);
    session->start();
    std::string arguments = c.arguments;
    arguments.replace(arguments.find("ENDPOINT"), 8, c.endpoint + std::to_string(port));
    int status = -1;
    RunCommand("snmptrap " + arguments + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(first.WaitFor(1));
    ASSERT_TRUE(second.WaitFor(1));

    auto start = std::chrono::steady_clock::now();
    session->release();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the receiving thread notices the release within a second";

    for (Collector* observer : {&first, &second}) {
      std::vector<Seen> traps = observer->traps();
      ASSERT_EQ(traps.size(), 1u);
      EXPECT_EQ(traps[0].version, c.version);
      EXPECT_EQ(traps[0].type, c.type);
      EXPECT_EQ(traps[0].community, "traps");
      EXPECT_EQ(traps[0].sender, c.sender);
      EXPECT_NE(std::find(traps[0].bindings.begin(), traps[0].bindings.end(), c.binding), traps[0].bindings.end())
          << ::testing::PrintToString(traps[0].bindings);
    }
  }
}

TEST_F(Traps, WhatCannotBeDecodedIsDroppedAndTheReceiverGoesOn) {
  std::uint16_t port = FreeLoopbackPort();
  TrapSession* session = pms_create_trap_session(IPmcNetworkAddress::kIPv4, port, nullptr);
  ASSERT_NE(session, nullptr);
  Collector observer;
  session->attach(&observer);
  session->start();
  std::string target = "udp:127.0.0.1:" + std::to_string(port);
  // Garbage first, through a plain datagram, then an SNMPv2c notification,
  // then an SNMPv1 trap (linkDown).
  RunCommand("bash -c \"printf '\\x30\\x82\\xff\\xff\\x02' > /dev/udp/127.0.0.1/" + std::to_string(port) + "\"");
  RunCommand("snmptrap -v2c -c public " + target + " 1 1.3.6.1.6.3.1.1.5.3 2>&1");
  RunCommand("snmptrap -v1 -c public " + target + " 1.3.6.1.4.1.119 127.0.0.1 2 0 '' 2>&1");
  ASSERT_TRUE(observer.WaitFor(1));
  session->release();
  std::vector<Seen> traps = observer.traps();
  ASSERT_EQ(traps.size(), 1u);
  EXPECT_EQ(traps[0].version, PMS_SNMP_V1);
}

TEST_F(Traps, ASessionReleasedBeforeItWasStartedEndsAtOnce) {
  PmcStatus s = -99;
  TrapSession* session = pms_create_trap_session(IPmcNetworkAddress::kIPv4, 0, &s);
  ASSERT_EQ(s, PMC_OK);
  auto start = std::chrono::steady_clock::now();
  session->release();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(pms_create_trap_session(3, 0, &s), nullptr);
  EXPECT_NE(s, PMC_OK);
}

}  // namespace
