// The test network of the engine's searches: a client namespace joined to a
// switch namespace (a bridge) with one namespace per printer behind it. Each
// printer has a fixed MAC address; most run the simulator with a sample
// printer's data file, two run snmpd as SNMPv3 agents (one answering SNMPv3
// only, one answering the community "public" as well). The IPv6-only printer
// sits on a second link of the client's (eth1, without IPv4), so that no
// IPv4 broadcast ever reaches it: the client has two IPv6 scopes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "agents.h"
#include "netns.h"
#include "support.h"
#include "v3agent.h"

namespace setupengine::test {

struct SearchPrinter {
  const char* tag;
  const char* agent;  // a data file of samples/printers, or "v3" / "v3+public" for snmpd
  int host;           // 10.78.0.<host> and fd78::<host>
  bool ipv4;          // false: IPv6 only, on the client's second link
  const char* mac;    // as the engine writes it
  const char* model;  // the model key the printer object gives, empty when not supported
};

inline const SearchPrinter kSearchPrinters[] = {
    {"p1", "lumeno-4200", 20, true, "020000000050", "Orbel Lumeno 4200"},
    {"p2", "lumeno-4100", 3, true, "020000000010", "Orbel Lumeno 4100"},
    {"p3", "lumeno-4300", 7, true, "020000000030", "Orbel Lumeno 4300"},
    {"p4", "unsupported", 9, true, "020000000090", ""},
    {"p5", "v3", 11, true, "020000000020", "Orbel Lumeno 4200"},
    {"p6", "v3+public", 12, true, "020000000040", "Orbel Lumeno 4200"},
    {"p7", "lumeno-4100", 13, false, "020000000015", "Orbel Lumeno 4100"},
};

// The namespace script: "c" the client, "s" the switch, then the printers.
inline std::string SearchNetworkScript(const std::vector<SearchPrinter>& printers) {
  std::string script =
      "for ns in $NS_c $NS_s " ;
  for (const SearchPrinter& p : printers) script += std::string("$NS_") + p.tag + " ";
  script +=
      "; do ip netns exec $ns sysctl -qw net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0; done; "
      "ip -n $NS_s link add br0 type bridge; ip -n $NS_s link set br0 up; "
      "ip -n $NS_c link add eth0 type veth peer name c0 netns $NS_s; ip -n $NS_s link set c0 master br0 up; "
      "ip -n $NS_c link set eth0 address 02:00:00:00:00:01; "
      "ip -n $NS_c addr add 10.78.0.1/24 brd + dev eth0; ip -n $NS_c addr add fd78::1/64 dev eth0 nodad; "
      "ip -n $NS_c link set eth0 up; ip -n $NS_c route add default dev eth0; ";
  for (const SearchPrinter& p : printers) {
    std::string ns = std::string("$NS_") + p.tag, host = std::to_string(p.host), mac;
    for (int i = 0; i < 12; i += 2) mac += std::string(i ? ":" : "") + std::string(p.mac + i, 2);
    if (p.ipv4)
      script += "ip -n " + ns + " link add eth0 type veth peer name " + p.tag + " netns $NS_s; ip -n $NS_s link set " +
                p.tag + " master br0 up; ";
    else
      script += "ip -n " + ns +
                " link add eth0 type veth peer name eth1 netns $NS_c; ip -n $NS_c link set eth1 address "
                "02:00:00:00:00:02; ip -n $NS_c link set eth1 up; ";
    script += "ip -n " + ns + " link set eth0 address " + mac + "; ";
    if (p.ipv4) script += "ip -n " + ns + " addr add 10.78.0." + host + "/24 brd + dev eth0; ";
    script += "ip -n " + ns + " addr add fd78::" + host + "/64 dev eth0 nodad; ip -n " + ns + " link set eth0 up; ";
  }
  return script;
}

class SearchNetworkTest : public LoggedInstallationTest {
 protected:
  // The printers of the network.
  virtual std::vector<SearchPrinter> Printers() const {
    return std::vector<SearchPrinter>(std::begin(kSearchPrinters), std::end(kSearchPrinters));
  }

  void SetUp() override {
    LoggedInstallationTest::SetUp();
    const std::vector<SearchPrinter> printers = Printers();
    std::vector<std::string> tags{"c", "s"};
    for (const SearchPrinter& p : printers) tags.push_back(p.tag);
    net_ = std::make_unique<dqtest::NetNamespaces>(tags, SearchNetworkScript(printers));
    ASSERT_TRUE(net_->made()) << "the test network cannot be made: network namespaces need root and iproute2";
    const size_t n = printers.size();
    agents_.resize(n);
    v3_.resize(n);
    std::vector<std::string> errors(n);
    std::vector<std::thread> starters;
    for (size_t i = 0; i < n; ++i)
      starters.emplace_back([&, i] {
        const SearchPrinter& p = printers[i];
        const std::string ns = net_->name(i + 2);
        if (std::string(p.agent).rfind("v3", 0) == 0) {
          v3_[i] = std::make_unique<dqtest::V3Agent>();
          // One engine id for both SNMPv3 agents: the library learns one id
          // from the answers to its broadcast and sends its request with it.
          std::string extra = "engineID orbelsearch\n";
          if (std::string(p.agent) == "v3+public") extra += "rocommunity public\nrocommunity6 public\n";
          if (!v3_[i]->Start(root() / ("snmpd-" + std::string(p.tag)), &errors[i], ns, extra)) v3_[i].reset();
        } else {
          agents_[i] = dqtest::Agent::StartPrinterIn(ns, p.agent, &errors[i], true);
        }
      });
    for (std::thread& t : starters) t.join();
    for (size_t i = 0; i < n; ++i) ASSERT_TRUE(agents_[i] || v3_[i]) << printers[i].tag << ": " << errors[i];
  }
  void TearDown() override {
    agents_.clear();
    v3_.clear();
    net_.reset();
    LoggedInstallationTest::TearDown();
  }

  // Runs `fn` on a thread inside the client's namespace.
  template <class Fn>
  void InClient(Fn fn) {
    net_->Run(0, fn);
  }

  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::vector<std::unique_ptr<dqtest::Agent>> agents_;
  std::vector<std::unique_ptr<dqtest::V3Agent>> v3_;
};

}  // namespace setupengine::test
