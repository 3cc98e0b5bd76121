// One simulated printer on a test network of its own: the client's
// namespace (10.78.0.1) and the printer's (10.78.0.11), joined by a virtual
// cable as a printer on the same segment is reached.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agents.h"
#include "netns.h"

namespace dqtest {

// Makes the two namespaces into `net` (client first) and starts the
// simulator of `model` in the printer's; false where the namespaces cannot
// be made (`net->made()` says so) or the simulator did not start (`error`).
inline bool StartCabledPrinter(const std::string& model, std::unique_ptr<NetNamespaces>& net,
                               std::unique_ptr<Agent>& printer, std::string* error) {
  net = std::make_unique<NetNamespaces>(
      std::vector<std::string>{"c", "p"},
      "ip -n $NS_c link add v0 type veth peer name eth0 netns $NS_p; ip -n $NS_c link set v0 addrgenmode none; "
      "ip -n $NS_p link set eth0 addrgenmode none; ip -n $NS_c addr add 10.78.0.1/24 dev v0; "
      "ip -n $NS_c link set v0 up; ip -n $NS_p addr add 10.78.0.11/24 dev eth0; ip -n $NS_p link set eth0 up");
  if (!net->made()) return false;
  printer = Agent::StartPrinterIn(net->name(1), model, error);
  return printer != nullptr;
}

}  // namespace dqtest
