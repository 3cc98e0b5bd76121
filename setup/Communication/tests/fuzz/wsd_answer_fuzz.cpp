// Fuzz entry for what a WSD search reads from the network: the bytes as a
// Probe, a ProbeMatches, a metadata Get and GetResponse, and as a transport
// address. Whatever a parser takes, its texts fit a WSD record field, and a
// message written from them is read back with the same texts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pal/strings.h"
#include "wsd_messages.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Fits(const std::string& text) { return pal::ToUtf16(text).size() <= wsdnet::kMaxFieldChars; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto probe = wsdnet::ParseProbe(text)) Check(Fits(probe->messageId));
  if (const auto matches = wsdnet::ParseProbeMatches(text, "urn:uuid:1")) {
    for (const wsdnet::ProbeMatch& m : *matches) {
      Check(Fits(m.endpoint) && !m.endpoint.empty());
      // Answered again, the match reads back with its endpoint.
      const auto again = wsdnet::ParseProbeMatches(wsdnet::ProbeMatchesMessage("urn:uuid:2", "urn:uuid:1", m, "wsdp:Device"),
                                                   "urn:uuid:1");
      Check(again && again->size() == 1 && again->front().endpoint == m.endpoint);
    }
  }
  if (const auto get = wsdnet::ParseGet(text)) Check(Fits(get->to));
  if (const auto metadata = wsdnet::ParseGetResponse(text)) {
    Check(Fits(metadata->manufacturer) && Fits(metadata->modelName) && Fits(metadata->hardwareId) &&
          Fits(metadata->friendlyName));
    const auto again = wsdnet::ParseGetResponse(wsdnet::GetResponseMessage("urn:uuid:2", "urn:uuid:1", *metadata));
    Check(again && again->modelName == metadata->modelName && again->manufacturer == metadata->manufacturer &&
          again->hardwareId == metadata->hardwareId);
  }
  if (const auto address = wsdnet::ParseHttpAddress(text)) Check(!address->host.empty() && address->port != 0);
  return 0;
}
