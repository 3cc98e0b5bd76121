// Helpers of the device query core tests.
#include "support.h"

#include <cstdio>
#include <stdexcept>

#include "snmp/PmcByteBuffer.h"

namespace dqtest {

Bytes Hex(const std::string& text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

std::string ToHex(const Bytes& bytes) {
  std::string out;
  char two[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(two, sizeof two, i ? " %02X" : "%02X", bytes[i]);
    out += two;
  }
  return out;
}

Bytes Tlv(std::uint8_t tag, const Bytes& content) {
  Bytes out{tag};
  size_t n = content.size();
  if (n < 128) {
    out.push_back(static_cast<std::uint8_t>(n));
  } else {
    Bytes length;
    for (; n; n >>= 8) length.insert(length.begin(), static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(0x80 | length.size()));
    out.insert(out.end(), length.begin(), length.end());
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Int(std::int64_t value) {
  Bytes content;
  do {
    content.insert(content.begin(), static_cast<std::uint8_t>(value));
    value >>= 8;
  } while (!((value == 0 && !(content[0] & 0x80)) || (value == -1 && (content[0] & 0x80))));
  return Tlv(0x02, content);
}

Bytes OidBytes(const std::string& dotted) {
  std::vector<std::uint32_t> ids;
  size_t at = 0;
  while (at < dotted.size()) {
    size_t dot = dotted.find('.', at);
    if (dot == std::string::npos) dot = dotted.size();
    ids.push_back(static_cast<std::uint32_t>(std::stoul(dotted.substr(at, dot - at))));
    at = dot + 1;
  }
  Bytes content;
  auto base128 = [&](std::uint32_t v) {
    Bytes groups{static_cast<std::uint8_t>(v & 0x7F)};
    for (v >>= 7; v; v >>= 7) groups.insert(groups.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    content.insert(content.end(), groups.begin(), groups.end());
  };
  if (ids.size() >= 2) {
    base128(ids[0] * 40 + ids[1]);
    for (size_t i = 2; i < ids.size(); ++i) base128(ids[i]);
  }
  return Tlv(0x06, content);
}

Bytes Octets(const std::string& text) { return Tlv(0x04, Bytes(text.begin(), text.end())); }

Own<IPmsOid> Oid(const char* text) {
  PmcStatus s = PMC_OK;
  Own<IPmsOid> oid(pms_create_oid_by_text(text, &s));
  if (!oid) throw std::runtime_error(std::string("bad OID text ") + text);
  return oid;
}

Own<IPmsValue> Value(std::uint32_t type, const char* text) {
  PmcStatus s = PMC_OK;
  Own<IPmsValue> v(pms_create_value(type, &s));
  if (!v || v->set_text(text) != PMC_OK) throw std::runtime_error(std::string("bad value text ") + text);
  return v;
}

Own<IPmsValue> UValue(std::uint32_t type, std::uint32_t value) {
  Own<IPmsValue> v(pms_create_value_by_uint(value, type, nullptr));
  if (!v) throw std::runtime_error("bad unsigned value");
  return v;
}

Own<IPmsValue> IValue(std::int32_t value) { return Own<IPmsValue>(pms_create_value_by_int(value, PMS_INTEGER32, nullptr)); }

Own<IPmsPdu> Pdu(std::int32_t type, std::int32_t request_id, std::initializer_list<Binding> bindings) {
  Own<IPmsPdu> pdu(pms_create_pdu(nullptr));
  pdu->set_type(type);
  pdu->set_request_id(request_id);
  for (const Binding& b : bindings) pdu->add_varbind(Oid(b.oid).release(), b.value);
  return pdu;
}

Own<IPmsSnmpTarget> Community(std::int32_t version, const char* community, std::uint64_t max_size) {
  Own<IPmsSnmpTarget> target(pms_create_community_target(nullptr));
  target->set_version(version);
  target->set_max_message_size(max_size);
  PmsCommunityOf(target.get())->set_community(community);
  return target;
}

PmcStatus Encode(IPmsPdu* pdu, IPmsSnmpTarget* target, Bytes* out, size_t* count) {
  Own<IPmcByteBuffer> buffer(pmc_create_byte_buffer(nullptr));
  PmcStatus s = pms_get_trans_stream_manager()->encode(pdu, target, buffer.get(), count);
  if (s == PMC_OK) out->assign(buffer->data_start(), buffer->data_start() + buffer->size());
  return s;
}

Own<IPmcByteBuffer> Buffer(const Bytes& message) {
  Own<IPmcByteBuffer> buffer(pmc_create_byte_buffer(nullptr));
  // An exact-size heap block, so that the sanitizer sees any read past the datagram.
  auto* block = new std::uint8_t[message.size() ? message.size() : 1];
  std::copy(message.begin(), message.end(), block);
  buffer->attach(block, message.size(), IPmcByteBuffer::kNew);
  return buffer;
}

PmcStatus DecodeNew(const Bytes& message, Own<IPmsSnmpPacket>* packet) {
  packet->reset(pms_create_snmp_packet(nullptr));
  Own<IPmcByteBuffer> buffer = Buffer(message);
  return pms_get_trans_stream_manager()->decode_packet(buffer.get(), packet->get(), PMS_TARGET_COMMUNITY);
}

std::string TextOf(const IPmsValue* value) {
  if (!value) return "<none>";
  Own<IPmcOctetBuffer> text(value->to_text(nullptr));
  if (!text) return "<no text>";
  return text->get_data() ? std::string(text->get_data(), text->get_length()) : std::string();
}

LogCapture::LogCapture(std::uint32_t mask) {
  CPmcLogManager* manager = pmc_get_log_manager();
  IPmcLogger* all = manager->get_logger("All", nullptr);
  all->set_level_mask(mask);
  all->add_output(this);
}

LogCapture::~LogCapture() { pmc_get_log_manager()->reset(); }

PmcStatus LogCapture::write_line(const char* line) {
  lines.emplace_back(line);
  return PMC_OK;
}

std::vector<std::string> LogCapture::messages() const {
  // The header is time (23), pid (8), tid (8), name (16), each followed by ", ",
  // then the level word of 7 characters.
  constexpr size_t kHeader = 23 + 2 + 8 + 2 + 8 + 2 + 16 + 2 + 7;
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(l.size() > kHeader ? l.substr(kHeader) : std::string());
  return out;
}

}  // namespace dqtest
