// The test network of the engine's SNMP tests: a client namespace with a
// bridge and three printer namespaces on it, each running the simulator with
// one sample printer's data file on port 161 of its own addresses.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "agents.h"
#include "netns.h"
#include "sandbox.h"

namespace setupengine::test {

// A client namespace with a bridge and three printer namespaces on it; the
// printers' addresses sort as texts, not as numbers. Each printer's
// interface has the hardware address its agent's data give it (the Lumeno
// 4200, 4100 and 4300 of samples/printers), as a printer on a real network
// has its own: what the search reads of it is the same in every run.
inline constexpr char kNetwork[] =
    "ip -n $NS_c link add br0 type bridge; ip -n $NS_c link set br0 up; "
    "ip -n $NS_c addr add 10.78.0.1/24 brd + dev br0; ip -n $NS_c addr add fd78::1/64 dev br0 nodad; "
    "ip -n $NS_c route add default dev br0; "
    "set -- 20 42 3 41 7 43; for i in 1 2 3; do eval ns=\\$NS_p$i; host=$1; mac=00:50:c2:29:$2:00; shift 2; "
    "ip -n $NS_c link add vp$i type veth peer name eth0 address $mac netns $ns; "
    "ip -n $NS_c link set vp$i master br0 up; "
    "ip -n $ns addr add 10.78.0.$host/24 brd + dev eth0; ip -n $ns addr add fd78::$host/64 dev eth0 nodad; "
    "ip -n $ns link set eth0 up; done";

struct Printer {
  const char* model;
  const char* address;
  const char* sysObjectId;
};
inline const Printer kPrinters[] = {
    {"lumeno-4200", "10.78.0.20", "1.3.6.1.4.1.119.1.40.297.93.1.38.20.5"},
    {"lumeno-4100", "10.78.0.3", "1.3.6.1.4.1.119.1.40.297.93.1.38.20.2"},
    {"lumeno-4300b", "10.78.0.7", "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8.1"},
};

class PrinterNetwork : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    pal::test::SandboxTest::SetUp();
    net_ = std::make_unique<dqtest::NetNamespaces>(std::vector<std::string>{"c", "p1", "p2", "p3"}, kNetwork);
    ASSERT_TRUE(net_->made()) << "the test network cannot be made: network namespaces need root and iproute2";
    std::vector<std::thread> starters;
    std::string errors[3];
    for (int i = 0; i < 3; ++i)
      starters.emplace_back(
          [&, i] { agents_[i] = dqtest::Agent::StartPrinterIn(net_->name(i + 1), kPrinters[i].model, &errors[i]); });
    for (std::thread& t : starters) t.join();
    for (int i = 0; i < 3; ++i) ASSERT_NE(agents_[i], nullptr) << errors[i];
  }
  void TearDown() override {
    for (auto& agent : agents_) agent.reset();
    net_.reset();
    pal::test::SandboxTest::TearDown();
  }

  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::unique_ptr<dqtest::Agent> agents_[3];
};

}  // namespace setupengine::test
