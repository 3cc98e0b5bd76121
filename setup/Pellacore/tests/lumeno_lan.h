// The printer network of the installer's network tests: the engine tests'
// client namespace with its bridge and three printer namespaces, each
// printer's SNMP agent answering with the data of one of the media's Lumeno
// models at its address there, and its line-printer daemon on port 515
// taking the jobs of the queues made for it. A printer whose model has WSD
// metadata can answer WSD searches too. The client is 10.78.0.1 (the
// media's network engine reports it, see MediaTest::UseNetworkEngine).
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "agents.h"
#include "netns.h"
#include "network_devices.h"
#include "printer_network.h"
#include "wsd_net.h"

namespace pellacore::test {

struct LanPrinter {
  const char* agent;     // the data file of samples/printers
  const char* address;   // as the engine tests' network places it
  const char16_t* model;  // as the media names it
  // Its WSD device id and the metadata it answers; none without WSD.
  const char* wsdEndpoint = nullptr;
  wsdnet::DeviceMetadata wsdMetadata = {};
};
// The third is the Lumeno 4300 the media names (the engine tests' basic
// edition of it is a model the engine does not list).
inline const LanPrinter kLanPrinters[] = {
    {"lumeno-4200", "10.78.0.20", u"Orbel Lumeno 4200"},
    {"lumeno-4100", "10.78.0.3", u"Orbel Lumeno 4100"},
    {"lumeno-4300", "10.78.0.7", u"Orbel Lumeno 4300", "urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300",
     {"Orbel", "Orbel Lumeno 4300", "Lumeno 4300 (Reception)", "WSDPRINT\\OrbelLumeno_4300"}},
};

class LumenoLan {
 public:
  // Makes the namespaces; Start() then starts the agents.
  LumenoLan()
      : net_(std::vector<std::string>{"c", "p1", "p2", "p3"}, setupengine::test::kNetwork) {}
  ~LumenoLan() {
    for (auto& wsd : wsd_) wsd.reset();
    for (auto& agent : agents_) agent.reset();
    for (auto& daemon : daemons_) daemon.reset();
  }
  LumenoLan(const LumenoLan&) = delete;
  LumenoLan& operator=(const LumenoLan&) = delete;

  bool made() const { return net_.made(); }
  // Starts the agents of the printers `which` (indexes of kLanPrinters);
  // the errors of those that did not start.
  ::testing::AssertionResult Start(std::vector<size_t> which = {0, 1, 2}) {
    std::vector<std::thread> starters;
    std::string errors[3];
    for (size_t i : which)
      starters.emplace_back(
          [&, i] { agents_[i] = dqtest::Agent::StartPrinterIn(net_.name(i + 1), kLanPrinters[i].agent, &errors[i]); });
    for (std::thread& t : starters) t.join();
    for (size_t i : which)
      if (!agents_[i]) return ::testing::AssertionFailure() << kLanPrinters[i].agent << ": " << errors[i];
    for (size_t i : which) {
      int listener = -1;
      InPrinter(i, [&] { listener = pal::test::Listen(kLanPrinters[i].address, 515); });
      if (listener < 0) return ::testing::AssertionFailure() << kLanPrinters[i].agent << ": port 515 cannot be opened";
      daemons_[i] = std::make_unique<pal::test::NetworkDevice>(listener, pal::test::NetworkDevice::Kind::LinePrinter);
    }
    return ::testing::AssertionSuccess();
  }
  // Printer `index` answers WSD searches on its namespace's discovery port
  // and its metadata on port 5357 of its address; false when it cannot.
  bool StartWsd(size_t index) {
    const LanPrinter& p = kLanPrinters[index];
    if (!p.wsdEndpoint) return false;
    InPrinter(index,
              [&] { wsd_[index] = std::make_unique<wsdnet::PrinterPeer>(p.wsdEndpoint, p.address, 5357, p.wsdMetadata); });
    return wsd_[index] && wsd_[index]->ok();
  }
  const wsdnet::PrinterPeer* wsd(size_t index) const { return wsd_[index].get(); }
  // The jobs printer `index` received, after waiting a while for `count`.
  std::vector<pal::test::ReceivedJob> PrintedAt(size_t index, size_t count = 0) {
    return daemons_[index] ? daemons_[index]->Jobs(count) : std::vector<pal::test::ReceivedJob>{};
  }
  // Runs `fn` on a thread inside the client's namespace, or printer
  // `index`'s (0 to 2) with InPrinter.
  template <class Fn>
  void InClient(Fn fn) const {
    net_.Run(0, fn);
  }
  template <class Fn>
  void InPrinter(size_t index, Fn fn) const {
    net_.Run(index + 1, fn);
  }
  const std::string& PrinterNamespace(size_t index) const { return net_.name(index + 1); }
  std::unique_ptr<dqtest::Agent>& agent(size_t index) { return agents_[index]; }

 private:
  dqtest::NetNamespaces net_;
  std::unique_ptr<dqtest::Agent> agents_[3];
  std::unique_ptr<pal::test::NetworkDevice> daemons_[3];
  std::unique_ptr<wsdnet::PrinterPeer> wsd_[3];
};

}  // namespace pellacore::test
