// The simulated printers the selection and search tests talk to, on the
// device tests' own network: a client namespace with a bridge and three
// printer namespaces on it. Printer 1 is the Lumeno 4200 simulator
// (10.78.0.11, fd78::11), printer 2 the Lumeno 4300 simulator (10.78.0.12,
// fd78::12), printer 3 snmpd answering SNMPv3 users only (10.78.0.13,
// fd78::13), whose built-in credential is set as the deployment sets it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "agents.h"
#include "devquery/ZPH.h"
#include "netns.h"
#include "pal/registry.h"
#include "sandbox.h"
#include "v3agent.h"

namespace adctest {

// No link-local addresses: a printer answers an all-nodes query from the
// address the client's query came from, and which one the kernel picks while
// a link-local address is still being checked depends on timing.
inline constexpr char kNetwork[] =
    "ip -n $NS_c link add br0 type bridge; ip -n $NS_c link set br0 addrgenmode none; ip -n $NS_c link set br0 up; "
    "ip -n $NS_c addr add 10.78.0.1/24 brd + dev br0; ip -n $NS_c addr add fd78::1/64 dev br0 nodad; "
    "ip -n $NS_c route add default dev br0; "
    "for i in 1 2 3; do eval ns=\\$NS_p$i; "
    "ip -n $NS_c link add vp$i type veth peer name eth0 netns $ns; "
    "ip -n $NS_c link set vp$i addrgenmode none; ip -n $ns link set eth0 addrgenmode none; "
    "ip -n $NS_c link set vp$i master br0 up; "
    "ip -n $ns addr add 10.78.0.1$i/24 brd + dev eth0; ip -n $ns addr add fd78::1$i/64 dev eth0 nodad; "
    "ip -n $ns link set eth0 up; done";

// The credential snmpd knows (see v3agent.h), as the machine setting the
// device query library reads.
inline void SetBuiltInCredential(const char16_t* user, const char16_t* auth, const char16_t* priv) {
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orbel\\DeviceQuery", KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  key.SetString(u"SnmpV3UserName", user);
  key.SetString(u"SnmpV3AuthPassPhrase", auth);
  key.SetString(u"SnmpV3PrivPassPhrase", priv);
}

class PrinterNetworkTest : public pal::test::SandboxTest {
 protected:
  void StartPrinters() {
    net_.emplace(std::vector<std::string>{"c", "p1", "p2", "p3"}, kNetwork);
    ASSERT_TRUE(net_->made()) << "the test network cannot be made: network namespaces need root and iproute2";
    std::string errors[3];
    bool v3_started = false;
    {
      std::thread first([&] { printer1_ = dqtest::Agent::StartPrinterIn(net_->name(1), "lumeno-4200", &errors[0]); });
      std::thread second([&] { printer2_ = dqtest::Agent::StartPrinterIn(net_->name(2), "lumeno-4300", &errors[1]); });
      v3_started = v3_.emplace().Start(root() / "snmpd", &errors[2], net_->name(3));
      first.join();
      second.join();
    }
    ASSERT_TRUE(printer1_) << errors[0];
    ASSERT_TRUE(printer2_) << errors[1];
    ASSERT_TRUE(v3_started) << errors[2];
    ASSERT_NO_FATAL_FAILURE(SetBuiltInCredential(u"md5des", u"md5authpass", u"md5privpass"));
  }
  void TearDown() override {
    printer1_.reset();
    printer2_.reset();
    v3_.reset();
    net_.reset();
  }

  // Runs `fn` on a thread of the client namespace.
  template <class Fn>
  void OnClient(Fn fn) {
    net_->Run(0, fn);
  }

  std::optional<dqtest::NetNamespaces> net_;
  std::unique_ptr<dqtest::Agent> printer1_, printer2_;
  std::optional<dqtest::V3Agent> v3_;
};

}  // namespace adctest
