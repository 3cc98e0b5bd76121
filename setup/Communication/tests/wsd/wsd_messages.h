// The WS-Discovery and WS-Transfer messages of a WSD printer search: the
// Probe a client sends by multicast and the ProbeMatches a device answers
// it with, the metadata Get a client sends to the device's transport
// address and the device's GetResponse (its model, maker and hardware id).
// Every text from outside enters a message through EscapeXmlText; a message
// read is bounded, parsed without document types or entities, and a text
// longer than a record field can hold makes the answer unusable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wsdnet {

inline constexpr char kMulticastAddress[] = "239.255.255.250";
inline constexpr unsigned short kDiscoveryPort = 3702;
// The largest message read or answered.
inline constexpr size_t kMaxMessageBytes = 64 * 1024;
// The longest text a WSD record field takes, without its terminator.
inline constexpr size_t kMaxFieldChars = 259;

struct Probe {
  std::string messageId;
  // The types asked for as written (prefixed names); empty: any device.
  std::vector<std::string> types;
};
struct ProbeMatch {
  std::string endpoint;               // the device's endpoint reference, its id
  std::vector<std::string> types;     // local names, such as "PrintDeviceType"
  std::vector<std::string> xaddrs;    // its transport addresses (URLs)
};
struct MetadataGet {
  std::string messageId, to;
};
struct DeviceMetadata {
  std::string manufacturer, modelName, friendlyName, hardwareId;
};

std::string ProbeMessage(std::string_view messageId);
std::string ProbeMatchesMessage(std::string_view messageId, std::string_view relatesTo, const ProbeMatch& match,
                                std::string_view typesText);
std::string GetMessage(std::string_view messageId, std::string_view to);
std::string GetResponseMessage(std::string_view messageId, std::string_view relatesTo, const DeviceMetadata& metadata);

// Nothing when the text is no such message (or is too long).
std::optional<Probe> ParseProbe(std::string_view text);
// The matches of a ProbeMatches that answers `messageId`.
std::optional<std::vector<ProbeMatch>> ParseProbeMatches(std::string_view text, std::string_view messageId);
std::optional<MetadataGet> ParseGet(std::string_view text);
std::optional<DeviceMetadata> ParseGetResponse(std::string_view text);

// "urn:uuid:" and a new random UUID.
std::string NewMessageId();
// The host of an http URL ("10.78.0.7", or an IPv6 address without its
// brackets), its port (80 when none) and its path; nothing for another URL.
struct HttpAddress {
  std::string host;
  unsigned short port;
  std::string path;
};
std::optional<HttpAddress> ParseHttpAddress(std::string_view url);

}  // namespace wsdnet
