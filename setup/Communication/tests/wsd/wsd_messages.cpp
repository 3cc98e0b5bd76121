/*
 * Builds and reads the SOAP messages of a printer search as plain text, without touching the
 * network. The builders put escaped values into one shared envelope that declares the prefixes
 * they use. The parsers go through one loader, which checks size, document type and envelope, and
 * then test the action before they look into the body. Elements are matched by namespace URI and
 * local name, so a sender may choose its own prefixes. A caller keeps the message id it sent,
 * because the reader of probe matches accepts only answers that relate to it.
 */
#include "wsd_messages.h"

#include <pugixml.hpp>

#include <random>

#include "engine/XmlText.h"
#include "pal/strings.h"

namespace wsdnet {
namespace {

constexpr char kSoap[] = "http://www.w3.org/2003/05/soap-envelope";
constexpr char kAddressing[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
constexpr char kDiscovery[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
constexpr char kDevices[] = "http://schemas.xmlsoap.org/ws/2006/02/devprof";
constexpr char kExchange[] = "http://schemas.xmlsoap.org/ws/2004/09/mex";
constexpr char kPnpx[] = "http://schemas.microsoft.com/windows/pnpx/2005/10";
constexpr char kPrint[] = "http://schemas.microsoft.com/windows/2006/08/wdp/print";
constexpr char kAnonymous[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous";
constexpr char kDiscoveryTo[] = "urn:schemas-xmlsoap-org:ws:2005:04:discovery";
constexpr char kProbeAction[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe";
constexpr char kProbeMatchesAction[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches";
constexpr char kGetAction[] = "http://schemas.xmlsoap.org/ws/2004/09/transfer/Get";
constexpr char kGetResponseAction[] = "http://schemas.xmlsoap.org/ws/2004/09/transfer/GetResponse";

std::string Escaped(std::string_view text) { return pal::ToUtf8(EscapeXmlText(pal::ToUtf16(std::string(text)))); }

// Header and body go in as markup, unescaped, so callers must escape their values first, which
// Element does. The prefixes are declared on the root, so any part placed inside may use them.
std::string Envelope(std::string_view header, std::string_view body) {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + "<soap:Envelope xmlns:soap=\"" + kSoap +
         "\" xmlns:wsa=\"" + kAddressing + "\" xmlns:wsd=\"" + kDiscovery + "\" xmlns:wsdp=\"" + kDevices +
         "\" xmlns:wsx=\"" + kExchange + "\" xmlns:pnpx=\"" + kPnpx + "\" xmlns:print=\"" + kPrint +
         "\"><soap:Header>" + std::string(header) + "</soap:Header><soap:Body>" + std::string(body) +
         "</soap:Body></soap:Envelope>";
}

std::string Element(const char* name, std::string_view text) {
  return std::string("<") + name + ">" + Escaped(text) + "</" + name + ">";
}

std::string Header(std::string_view to, const char* action, std::string_view messageId, std::string_view relatesTo = {}) {
  std::string header = Element("wsa:To", to) + Element("wsa:Action", action) + Element("wsa:MessageID", messageId);
  // Requests leave the relation out. Answers carry the id of the request, which is how
  // ParseProbeMatches pairs them.
  if (!relatesTo.empty()) header += Element("wsa:RelatesTo", relatesTo);
  return header;
}

// The namespace URI of the node's prefix, as the node and its ancestors
// declare it.
std::string_view NamespaceOf(pugi::xml_node node) {
  const std::string_view name = node.name();
  const size_t colon = name.find(':');
  const std::string attribute =
      colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(name.substr(0, colon));
  // The walk goes outward from the node, so the nearest declaration wins, as XML scoping requires.
  // For "wsd:Probe" it looks for "xmlns:wsd", and for a name without a prefix it looks for
  // "xmlns". The view returned points into the document and is valid only while that document
  // lives.
  for (pugi::xml_node n = node; n; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(attribute.c_str())) return a.value();
  return {};
}

std::string_view LocalName(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool Is(pugi::xml_node node, const char* ns, const char* local) {
  return node.type() == pugi::node_element && LocalName(node.name()) == local && NamespaceOf(node) == ns;
}

// A null node has no children, so calls can be nested without a check between them: a missing
// outer element simply gives a null node at the end.
pugi::xml_node Child(pugi::xml_node node, const char* ns, const char* local) {
  for (pugi::xml_node c : node.children())
    if (Is(c, ns, local)) return c;
  return {};
}

// Whether XML can carry the text as it is: well-formed UTF-8 without
// control characters other than tab, line feed and carriage return, and
// without U+FFFE and U+FFFF.
bool Carried(const std::string& text) {
  const std::u16string wide = pal::ToUtf16(text);
  // Malformed UTF-8 shows up as a difference after the trip to UTF-16 and back.
  if (pal::ToUtf8(wide) != text) return false;
  for (char16_t c : wide)
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) return false;
  return true;
}

// The element's text, trimmed; nothing when it is longer than a field takes
// or not a text XML can carry.
std::optional<std::string> Text(pugi::xml_node node) {
  // A null node gives an empty text here, so a missing element reads as empty and not as an error.
  // Callers that need a value must test for empty themselves.
  std::string text = node.child_value();
  const size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
  text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
  // The length is counted in UTF-16 units, as the record fields hold wide characters: 259 units
  // pass, 260 do not.
  if (!Carried(text) || pal::ToUtf16(text).size() > kMaxFieldChars) return std::nullopt;
  return text;
}

// Splits at runs of XML white space, so leading, trailing and doubled blanks give no empty words.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t b = text.find_first_not_of(" \t\r\n", at);
    if (b == std::string_view::npos) break;
    size_t e = text.find_first_of(" \t\r\n", b);
    if (e == std::string_view::npos) e = text.size();
    words.emplace_back(text.substr(b, e - b));
    at = e;
  }
  return words;
}

// A SOAP envelope's header and body, parsed from a bounded text that
// declares no document type; nothing otherwise.
struct Message {
  // The nodes below are handles into this document, so they must not be used after the message is
  // gone. Load fills a caller's object in place for that reason.
  pugi::xml_document document;
  pugi::xml_node header, body;
  std::string action, messageId, relatesTo, to;
};
bool Load(std::string_view text, Message& m) {
  // The size is tested before parsing, so an oversized text costs no parsing work.
  if (text.empty() || text.size() > kMaxMessageBytes) return false;
  const pugi::xml_parse_result parsed =
      m.document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
  if (!parsed) return false;
  for (pugi::xml_node n : m.document.children())
    if (n.type() == pugi::node_doctype) return false;
  const pugi::xml_node envelope = m.document.document_element();
  if (!Is(envelope, kSoap, "Envelope")) return false;
  m.header = Child(envelope, kSoap, "Header");
  m.body = Child(envelope, kSoap, "Body");
  if (!m.header || !m.body) return false;
  const auto action = Text(Child(m.header, kAddressing, "Action"));
  const auto id = Text(Child(m.header, kAddressing, "MessageID"));
  const auto relates = Text(Child(m.header, kAddressing, "RelatesTo"));
  const auto to = Text(Child(m.header, kAddressing, "To"));
  // This refuses header texts that are too long or can't be carried, not absent ones: a Get
  // without RelatesTo loads with an empty relation. Whether the action fits is left to the parser
  // that called.
  if (!action || !id || !relates || !to) return false;
  m.action = *action;
  m.messageId = *id;
  m.relatesTo = *relates;
  m.to = *to;
  return true;
}

}  // namespace

std::string ProbeMessage(std::string_view messageId) {
  return Envelope(Header(kDiscoveryTo, kProbeAction, messageId), "<wsd:Probe><wsd:Types>wsdp:Device</wsd:Types></wsd:Probe>");
}

std::string ProbeMatchesMessage(std::string_view messageId, std::string_view relatesTo, const ProbeMatch& match,
                                std::string_view typesText) {
  std::string xaddrs;
  // The addresses are joined by single blanks, the form Words takes apart on the reading side.
  for (const std::string& x : match.xaddrs) xaddrs += (xaddrs.empty() ? "" : " ") + x;
  return Envelope(Header(kAnonymous, kProbeMatchesAction, messageId, relatesTo) +
                      "<wsd:AppSequence InstanceId=\"1\" MessageNumber=\"1\"/>",
                  "<wsd:ProbeMatches><wsd:ProbeMatch><wsa:EndpointReference>" + Element("wsa:Address", match.endpoint) +
                      "</wsa:EndpointReference>" + Element("wsd:Types", typesText) + Element("wsd:XAddrs", xaddrs) +
                      "<wsd:MetadataVersion>1</wsd:MetadataVersion></wsd:ProbeMatch></wsd:ProbeMatches>");
}

std::string GetMessage(std::string_view messageId, std::string_view to) {
  // The anonymous reply address asks for the answer on the same connection that carried the
  // request.
  return Envelope(Header(to, kGetAction, messageId) + "<wsa:ReplyTo>" + Element("wsa:Address", kAnonymous) + "</wsa:ReplyTo>",
                  "");
}

std::string GetResponseMessage(std::string_view messageId, std::string_view relatesTo, const DeviceMetadata& metadata) {
  return Envelope(Header(kAnonymous, kGetResponseAction, messageId, relatesTo),
                  std::string("<wsx:Metadata><wsx:MetadataSection Dialect=\"") + kDevices +
                      "/ThisModel\"><wsdp:ThisModel>" + Element("wsdp:Manufacturer", metadata.manufacturer) +
                      Element("wsdp:ModelName", metadata.modelName) + Element("pnpx:HardwareId", metadata.hardwareId) +
                      "</wsdp:ThisModel></wsx:MetadataSection><wsx:MetadataSection Dialect=\"" + kDevices +
                      "/ThisDevice\"><wsdp:ThisDevice>" + Element("wsdp:FriendlyName", metadata.friendlyName) +
                      "</wsdp:ThisDevice></wsx:MetadataSection></wsx:Metadata>");
}

std::optional<Probe> ParseProbe(std::string_view text) {
  Message m;
  if (!Load(text, m) || m.action != kProbeAction) return std::nullopt;
  const pugi::xml_node probe = Child(m.body, kDiscovery, "Probe");
  if (!probe) return std::nullopt;
  Probe out{m.messageId, {}};
  // A probe without Types is still valid, and its empty list stands for any device.
  if (const pugi::xml_node types = Child(probe, kDiscovery, "Types")) out.types = Words(types.child_value());
  return out;
}

std::optional<std::vector<ProbeMatch>> ParseProbeMatches(std::string_view text, std::string_view messageId) {
  Message m;
  // An answer to some other probe is refused as a whole, which matters where several searches
  // share the network.
  if (!Load(text, m) || m.action != kProbeMatchesAction || m.relatesTo != messageId) return std::nullopt;
  const pugi::xml_node matches = Child(m.body, kDiscovery, "ProbeMatches");
  if (!matches) return std::nullopt;
  std::vector<ProbeMatch> out;
  for (pugi::xml_node match : matches.children()) {
    if (!Is(match, kDiscovery, "ProbeMatch")) continue;
    const auto endpoint = Text(Child(Child(match, kAddressing, "EndpointReference"), kAddressing, "Address"));
    // A match without a usable endpoint is passed over and the rest are kept. The result can
    // therefore be an empty list, which differs from nothing: the message was valid but named no
    // usable device.
    if (!endpoint || endpoint->empty()) continue;
    ProbeMatch found{*endpoint, {}, {}};
    for (const std::string& type : Words(Child(match, kDiscovery, "Types").child_value()))
      found.types.emplace_back(LocalName(type));
    found.xaddrs = Words(Child(match, kDiscovery, "XAddrs").child_value());
    out.push_back(std::move(found));
  }
  return out;
}

std::optional<MetadataGet> ParseGet(std::string_view text) {
  Message m;
  if (!Load(text, m) || m.action != kGetAction) return std::nullopt;
  return MetadataGet{m.messageId, m.to};
}

std::optional<DeviceMetadata> ParseGetResponse(std::string_view text) {
  Message m;
  if (!Load(text, m) || m.action != kGetResponseAction) return std::nullopt;
  // If Metadata is missing, the loop has nothing to visit, the model flag stays false and the last
  // check refuses the message.
  const pugi::xml_node metadata = Child(m.body, kExchange, "Metadata");
  DeviceMetadata out;
  bool model = false;
  for (pugi::xml_node section : metadata.children()) {
    if (!Is(section, kExchange, "MetadataSection")) continue;
    if (const pugi::xml_node thisModel = Child(section, kDevices, "ThisModel")) {
      const auto maker = Text(Child(thisModel, kDevices, "Manufacturer"));
      const auto name = Text(Child(thisModel, kDevices, "ModelName"));
      // The hardware id sits inside ThisModel but belongs to the PnP-X namespace, not to the
      // device profile's.
      const auto hardware = Text(Child(thisModel, kPnpx, "HardwareId"));
      if (!maker || !name || !hardware) return std::nullopt;
      out.manufacturer = *maker;
      out.modelName = *name;
      out.hardwareId = *hardware;
      model = true;
    }
    if (const pugi::xml_node thisDevice = Child(section, kDevices, "ThisDevice")) {
      const auto friendly = Text(Child(thisDevice, kDevices, "FriendlyName"));
      if (!friendly) return std::nullopt;
      out.friendlyName = *friendly;
    }
  }
  // Model name and hardware id are required, while the maker and friendly name may be empty. The
  // sections may come in any order, so this can be judged only after the loop.
  if (!model || out.modelName.empty() || out.hardwareId.empty()) return std::nullopt;
  return out;
}

std::string NewMessageId() {
  std::random_device random;
  unsigned char b[16];
  for (unsigned char& c : b) c = static_cast<unsigned char>(random());
  // These two lines set the version and variant bits of a random UUID, version 4. The high half of
  // byte 6 becomes 4, so 0xAB turns into 0x4B, and the top two bits of byte 8 become 10, so 0xFF
  // turns into 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  return pal::FormatNarrow("urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                           b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

std::optional<HttpAddress> ParseHttpAddress(std::string_view url) {
  constexpr std::string_view scheme = "http://";
  if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
  std::string_view rest = url.substr(scheme.size());
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  HttpAddress out{"", 80, slash == std::string_view::npos ? "/" : std::string(rest.substr(slash))};
  std::string_view port;
  // An IPv6 host contains colons itself, so the brackets must be handled before any search for the
  // port's colon. "[fe80::1]:81" gives host "fe80::1" and port "81", and anything but a colon
  // after the bracket is refused.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      port = authority.substr(close + 2);
    }
  } else {
    const size_t colon = authority.find(':');
    out.host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (out.host.empty()) return std::nullopt;
  // A colon with no digits after it leaves the default port of 80.
  if (!port.empty()) {
    unsigned value = 0;
    for (char c : port) {
      // The limit is tested after each digit, so the value stays below 655360 and can't overflow:
      // "65535" passes, while "65536" fails at its last digit.
      if (c < '0' || c > '9' || (value = value * 10 + static_cast<unsigned>(c - '0')) > 65535) return std::nullopt;
    }
    // Port 0 can't be connected to, so it makes the URL unusable.
    if (value == 0) return std::nullopt;
    out.port = static_cast<unsigned short>(value);
  }
  return out;
}

}  // namespace wsdnet
