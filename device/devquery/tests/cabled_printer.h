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
#include "pal/spooler.h"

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

// Puts the queue of `printer` on a standard TCP/IP port of the simulated
// printer's address, or of another address of the cable's subnet (made
// through the port monitor, as the user adds one); false when the monitor
// or the queue refuses.
inline bool PutQueueOnCabledPrinter(HANDLE printer, const std::u16string& address = u"10.78.0.11") {
  HANDLE monitor = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Standard TCP/IP Port"), &monitor, &admin)) return false;
  PORT_DATA_1 port{};
  std::u16string name = u"IP_" + address;
  name.copy(port.sztPortName, 63);
  address.copy(port.sztHostAddress, 48);
  port.dwVersion = 1;
  port.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  port.cbSize = sizeof port;
  port.dwPortNumber = 9100;
  DWORD needed = 0, status = 0;
  const BOOL added =
      XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&port), sizeof port, nullptr, 0, &needed, &status);
  ClosePrinter(monitor);
  if (!added || (status != ERROR_SUCCESS && status != ERROR_ALREADY_EXISTS)) return false;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (!needed || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  info->pPortName = name.data();
  return SetPrinterW(printer, 2, buffer.data(), 0);
}

}  // namespace dqtest
