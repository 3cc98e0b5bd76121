// BER encoding and decoding of the SNMPv1 messages of the engine's client.
// Lengths are definite, tags one byte. The decoder takes outside input from
// the network: every step checks that the bytes it needs are there, and any
// fault rejects the whole datagram.
#include <cstring>
#include <vector>

#include "net/SnmpClient.h"

std::uint32_t SnmpVarBind::Word(int index) const {
  std::uint32_t word;
  std::memcpy(&word, value + index * 4, 4);
  return word;
}

void SnmpVarBind::SetWord(int index, std::uint32_t word) { std::memcpy(value + index * 4, &word, 4); }

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutLength(Bytes& out, size_t length) {
  if (length < 128) {
    out.push_back(static_cast<std::uint8_t>(length));
  } else if (length < 256) {
    out.push_back(0x81);
    out.push_back(static_cast<std::uint8_t>(length));
  } else {
    out.push_back(0x82);
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
  }
}

void PutTlv(Bytes& out, std::uint8_t tag, const Bytes& content) {
  out.push_back(tag);
  PutLength(out, content.size());
  out.insert(out.end(), content.begin(), content.end());
}

Bytes IntegerContent(std::int32_t value) {
  Bytes bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  // The shortest two's-complement form: drop a leading byte that only
  // repeats the sign of the next.
  size_t skip = 0;
  while (skip < 3 && ((bytes[skip] == 0x00 && !(bytes[skip + 1] & 0x80)) ||
                      (bytes[skip] == 0xFF && (bytes[skip + 1] & 0x80))))
    ++skip;
  return Bytes(bytes.begin() + static_cast<long>(skip), bytes.end());
}

void PutSubId(Bytes& out, std::uint32_t id) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = static_cast<std::uint8_t>(id & 0x7F);
    id >>= 7;
  } while (id);
  while (n > 1) out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

Bytes OidContent(const std::uint32_t* ids, int count) {
  Bytes out;
  if (count == 0) {
    out.push_back(0);
  } else if (count == 1) {
    PutSubId(out, ids[0] * 40);
  } else {
    PutSubId(out, ids[0] * 40 + ids[1]);
    for (int i = 2; i < count; ++i) PutSubId(out, ids[i]);
  }
  return out;
}

Bytes ValueTlv(const SnmpVarBind& b) {
  Bytes out;
  switch (b.type) {
    case kTagInteger:
    case kTagCounter:
    case kTagGauge:
    case kTagTimeTicks:
      PutTlv(out, b.type, IntegerContent(static_cast<std::int32_t>(b.Word(0))));
      break;
    case kTagOctetString:
    case kTagIpAddress:
    case kTagOpaque:
      PutTlv(out, b.type, Bytes(b.value, b.value + std::min<int>(b.length, kSnmpValueBytes)));
      break;
    case kTagObjectId: {
      std::uint32_t ids[kSnmpValueBytes / 4];
      int count = std::min<int>(b.length, kSnmpValueBytes) / 4;
      for (int i = 0; i < count; ++i) ids[i] = b.Word(i);
      PutTlv(out, b.type, OidContent(ids, count));
      break;
    }
    default:
      out.push_back(b.type);
      out.push_back(0);
  }
  return out;
}

// A reader over one element's content.
class Reader {
 public:
  Reader(const std::uint8_t* data, size_t length) : data_(data), end_(length) {}

  bool AtEnd() const { return at_ == end_; }

  // The next element's tag and content; false when it is malformed or runs
  // past the end.
  bool Element(std::uint8_t* tag, Reader* content) {
    if (at_ >= end_) return false;
    std::uint8_t t = data_[at_++];
    if ((t & 0x1F) == 0x1F) return false;
    if (at_ >= end_) return false;
    size_t length = data_[at_++];
    if (length & 0x80) {
      size_t count = length & 0x7F;
      if (count == 0 || count > 2 || end_ - at_ < count) return false;
      length = 0;
      for (size_t i = 0; i < count; ++i) length = (length << 8) | data_[at_++];
    }
    if (end_ - at_ < length) return false;
    *tag = t;
    *content = Reader(data_ + at_, length);
    at_ += length;
    return true;
  }

  bool Expect(std::uint8_t tag, Reader* content) {
    std::uint8_t t;
    return Element(&t, content) && t == tag;
  }

  const std::uint8_t* data() const { return data_; }
  size_t size() const { return end_; }

 private:
  const std::uint8_t* data_;
  size_t end_;
  size_t at_ = 0;
};

bool IntegerValue(const Reader& content, std::int32_t* value) {
  if (content.size() == 0 || content.size() > 4) return false;
  std::uint32_t v = (content.data()[0] & 0x80) ? 0xFFFFFFFFu : 0;
  for (size_t i = 0; i < content.size(); ++i) v = (v << 8) | content.data()[i];
  *value = static_cast<std::int32_t>(v);
  return true;
}

bool ReadInteger(Reader& reader, std::uint8_t tag, std::int32_t* value) {
  Reader content(nullptr, 0);
  return reader.Expect(tag, &content) && IntegerValue(content, value);
}

bool OidValue(const Reader& content, std::uint32_t* ids, int* count) {
  *count = 0;
  if (content.size() == 0) return true;
  const std::uint8_t* p = content.data();
  ids[0] = p[0] / 40;
  ids[1] = p[0] % 40;
  *count = 2;
  std::uint32_t id = 0;
  for (size_t i = 1; i < content.size(); ++i) {
    if ((id >> 25) != 0) return false;  // the next group would leave 32 bits
    id = (id << 7) | (p[i] & 0x7F);
    if (!(p[i] & 0x80)) {
      if (*count >= kSnmpMaxSubIds) return false;
      ids[(*count)++] = id;
      id = 0;
    }
  }
  return !(p[content.size() - 1] & 0x80);
}

bool ReadBinding(Reader& list, SnmpVarBind* b) {
  Reader binding(nullptr, 0), name(nullptr, 0), value(nullptr, 0);
  std::uint8_t tag;
  if (!list.Expect(kTagSequence, &binding) || !binding.Expect(kTagObjectId, &name) ||
      !OidValue(name, b->name.ids, &b->name.count) || !binding.Element(&tag, &value) || !binding.AtEnd())
    return false;
  b->type = tag;
  switch (tag) {
    case kTagInteger:
    case kTagCounter:
    case kTagGauge:
    case kTagTimeTicks: {
      std::int32_t v;
      if (!IntegerValue(value, &v)) return false;
      b->SetWord(0, static_cast<std::uint32_t>(v));
      b->length = 4;
      return true;
    }
    case kTagOctetString:
    case kTagIpAddress:
    case kTagOpaque:
      if (value.size() > kSnmpValueBytes) return false;
      if (value.size()) std::memcpy(b->value, value.data(), value.size());
      b->length = static_cast<std::uint16_t>(value.size());
      return true;
    case kTagNull:
      b->length = 0;
      return value.size() == 0;
    case kTagObjectId: {
      std::uint32_t ids[kSnmpMaxSubIds];
      int count = 0;
      if (!OidValue(value, ids, &count)) return false;
      for (int i = 0; i < count; ++i) b->SetWord(i, ids[i]);
      b->length = static_cast<std::uint16_t>(count * 4);
      return true;
    }
    default:
      return false;
  }
}

bool ReadBindings(Reader& pdu, SnmpMessage* m) {
  Reader list(nullptr, 0);
  if (!pdu.Expect(kTagSequence, &list)) return false;
  m->bindingCount = 0;
  while (!list.AtEnd()) {
    if (m->bindingCount >= kSnmpMaxBindings) return false;
    if (!ReadBinding(list, &m->bindings[m->bindingCount])) return false;
    ++m->bindingCount;
  }
  return pdu.AtEnd();
}

}  // namespace

size_t EncodeSnmpMessage(const SnmpMessage& m, std::uint8_t* out, size_t capacity) {
  std::uint8_t pduTag;
  switch (m.pduType) {
    case kSnmpGetRequest: pduTag = 0xA0; break;
    case kSnmpGetNextRequest: pduTag = 0xA1; break;
    case kSnmpSetRequest: pduTag = 0xA3; break;
    default: return 0;
  }
  Bytes list;
  for (int i = 0; i < m.bindingCount && i < kSnmpMaxBindings; ++i) {
    const SnmpVarBind& b = m.bindings[i];
    Bytes binding;
    PutTlv(binding, kTagObjectId, OidContent(b.name.ids, std::min(b.name.count, kSnmpMaxSubIds)));
    Bytes value = ValueTlv(b);
    binding.insert(binding.end(), value.begin(), value.end());
    PutTlv(list, kTagSequence, binding);
  }
  Bytes pdu;
  PutTlv(pdu, kTagInteger, IntegerContent(m.requestId));
  PutTlv(pdu, kTagInteger, IntegerContent(m.errorStatus));
  PutTlv(pdu, kTagInteger, IntegerContent(m.errorIndex));
  PutTlv(pdu, kTagSequence, list);
  Bytes message;
  PutTlv(message, kTagInteger, IntegerContent(m.version));
  size_t communityLength = strnlen(m.community, sizeof m.community);
  PutTlv(message, kTagOctetString, Bytes(m.community, m.community + communityLength));
  PutTlv(message, pduTag, pdu);
  Bytes whole;
  PutTlv(whole, kTagSequence, message);
  if (whole.size() > capacity || whole.size() > 65535 + 4) return 0;
  std::memcpy(out, whole.data(), whole.size());
  return whole.size();
}

bool DecodeSnmpMessage(const std::uint8_t* data, size_t length, SnmpMessage* m) {
  if (!data || !m) return false;
  Reader datagram(data, length), message(nullptr, 0), community(nullptr, 0), pdu(nullptr, 0);
  std::uint8_t pduTag;
  if (!datagram.Expect(kTagSequence, &message) || !ReadInteger(message, kTagInteger, &m->version) ||
      !message.Expect(kTagOctetString, &community) || community.size() > 32 || !message.Element(&pduTag, &pdu) ||
      !message.AtEnd())
    return false;
  std::memset(m->community, 0, sizeof m->community);
  if (community.size()) std::memcpy(m->community, community.data(), community.size());
  if (pduTag == 0xA2) {
    m->pduType = kSnmpGetResponse;
    return ReadInteger(pdu, kTagInteger, &m->requestId) && ReadInteger(pdu, kTagInteger, &m->errorStatus) &&
           ReadInteger(pdu, kTagInteger, &m->errorIndex) && ReadBindings(pdu, m);
  }
  if (pduTag == 0xA4) {
    m->pduType = kSnmpTrap;
    Reader enterprise(nullptr, 0), agent(nullptr, 0);
    std::int32_t stamp;
    if (!pdu.Expect(kTagObjectId, &enterprise) || !OidValue(enterprise, m->enterprise.ids, &m->enterprise.count) ||
        !pdu.Expect(kTagIpAddress, &agent) || agent.size() != 4)
      return false;
    std::memcpy(m->agentAddress, agent.data(), 4);
    if (!ReadInteger(pdu, kTagInteger, &m->genericTrap) || !ReadInteger(pdu, kTagInteger, &m->specificTrap) ||
        !ReadInteger(pdu, kTagTimeTicks, &stamp))
      return false;
    m->timeStamp = static_cast<std::uint32_t>(stamp);
    return ReadBindings(pdu, m);
  }
  return false;
}
