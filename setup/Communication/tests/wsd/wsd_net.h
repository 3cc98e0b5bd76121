// The network side of WSD for the test stand-ins: the client's search (a
// Probe by multicast, the ProbeMatches read back, then each printer's
// metadata over HTTP) and a WSD printer that answers them, for a test to
// start in a network namespace of its own.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wsd_messages.h"

namespace wsdnet {

// A printer that answered the search: its endpoint (the device id), the
// host of its transport address and its metadata.
struct FoundPrinter {
  std::string endpoint, address;
  DeviceMetadata metadata;
};

// Probes for devices on the multicast group and gathers the answers for
// `windowMs`; the printers among them (type PrintDeviceType) whose metadata
// could be read, each once.
std::vector<FoundPrinter> FindPrinters(unsigned windowMs);

// The four bytes of a dotted IPv4 address, in network order.
bool Ipv4Bytes(const std::string& address, unsigned char out[4]);

// One SOAP request over HTTP; the response body when the answer is 200 and
// no longer than kMaxMessageBytes.
std::optional<std::string> SoapPost(const HttpAddress& to, const std::string& body, unsigned timeoutMs);

// A WSD printer: answers Probes on the discovery port of the namespace it is
// made in (joined to the multicast group on `address`) and metadata Gets on
// `address`:`httpPort`.
class PrinterPeer {
 public:
  PrinterPeer(std::string endpoint, std::string address, unsigned short httpPort, DeviceMetadata metadata);
  ~PrinterPeer();
  PrinterPeer(const PrinterPeer&) = delete;
  PrinterPeer& operator=(const PrinterPeer&) = delete;

  bool ok() const { return udp_ >= 0 && tcp_ >= 0; }
  int probesAnswered() const { return probes_; }
  int getsAnswered() const { return gets_; }

 private:
  void Serve();
  void AnswerProbe(const std::string& text, const void* from, unsigned fromLength);
  void AnswerGet(int connection);

  std::string endpoint_, address_;
  unsigned short httpPort_;
  DeviceMetadata metadata_;
  int udp_ = -1, tcp_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> probes_{0}, gets_{0};
  std::thread server_;
};

}  // namespace wsdnet
