// The SNMP message codec of the device query library against Net-SNMP's
// snmp_build and snmp_parse, on the messages the library sends most: the
// discovery request and answer (system and printer identification objects)
// and the GetNext exchange of a table walk. Each pair runs in the same
// process on the same message.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "snmp/PmcByteBuffer.h"
#include "snmp/PmsTransStream.h"

namespace {

// Both codecs work from the same Binding tables: OurPdu and TheirPdu turn a table into the PDU of
// their own library, with the same request id, version and community. The encoders build that PDU
// before the timed loop and write it again on every pass. All three decoders read bytes made by
// OurMessage, so TheirDecode parses a message this codec wrote. The functions take their table as
// an argument, and the captures at the end pair them with the tables.
struct Binding {
  const char* oid;
  std::uint32_t type;
  const char* text;  // null for a Null value
};

// The type numbers are the BER tags: 0x02 integer, 0x04 octet string, 0x06 object identifier, 0x43
// time ticks. Every row of an answer needs a text, because the encoders look at the first row to
// tell an answer from a request.
const std::vector<Binding> kDiscoveryAnswer = {
    {"1.3.6.1.2.1.1.1.0", 0x04, "Orbel Lumeno 4200 Series; firmware 2.14.7; engine 1.8"},
    {"1.3.6.1.2.1.1.2.0", 0x06, "1.3.6.1.4.1.2699.1.2.1.4200"},
    {"1.3.6.1.2.1.1.5.0", 0x04, "LUMENO-4200-3F"},
    {"1.3.6.1.2.1.25.3.2.1.3.1", 0x04, "Orbel Lumeno 4200"},
    {"1.3.6.1.2.1.43.5.1.1.17.1", 0x04, "QX4200A01234"},
    {"1.3.6.1.2.1.25.3.5.1.1.1", 0x02, "3"},
    {"1.3.6.1.2.1.1.3.0", 0x43, "123456789"},
};

// One binding instead of seven, so the fixed cost of the message around the bindings weighs more
// here.
const std::vector<Binding> kWalkAnswer = {
    {"1.3.6.1.2.1.43.11.1.1.9.1.3", 0x02, "8500"},
};

// Keeps the object identifiers and replaces each value by Null (tag 0x05). The copied oid pointers
// stay valid because they point to string literals.
std::vector<Binding> Requests(const std::vector<Binding>& answer) {
  std::vector<Binding> out;
  for (const Binding& b : answer) out.push_back({b.oid, 0x05, nullptr});
  return out;
}

// ---- this codec -------------------------------------------------------------------

IPmsPdu* OurPdu(std::int32_t type, const std::vector<Binding>& bindings) {
  IPmsPdu* pdu = pms_create_pdu(nullptr);
  pdu->set_type(type);
  pdu->set_request_id(0x2A4F11);
  for (const Binding& b : bindings) {
    // A null text selects the constructor without a value, which is how the rows made by Requests
    // become Null bindings.
    IPmsValue* value = b.text ? pms_create_value_by_text(b.text, b.type, nullptr) : pms_create_value(b.type, nullptr);
    pdu->add_varbind(pms_create_oid_by_text(b.oid, nullptr), value);
  }
  return pdu;
}

IPmsSnmpTarget* OurTarget() {
  IPmsSnmpTarget* target = pms_create_community_target(nullptr);
  // Version 0 is SNMPv1 on the wire, the same as SNMP_VERSION_1 on the Net-SNMP side.
  target->set_version(0);
  target->set_max_message_size(1400);
  PmsCommunityOf(target)->set_community("public");
  return target;
}

std::vector<std::uint8_t> OurMessage(std::int32_t type, const std::vector<Binding>& bindings) {
  IPmsPdu* pdu = OurPdu(type, bindings);
  IPmsSnmpTarget* target = OurTarget();
  IPmcByteBuffer* buffer = pmc_create_byte_buffer(nullptr);
  pms_get_trans_stream_manager()->encode(pdu, target, buffer, nullptr);
  // The bytes are copied out before the release, as data_start points into the buffer.
  std::vector<std::uint8_t> out(buffer->data_start(), buffer->data_start() + buffer->size());
  buffer->release();
  target->release();
  pdu->release();
  return out;
}

void OursEncode(benchmark::State& state, const std::vector<Binding>& bindings) {
  // PDU type 2 is a response and 0 a Get request. The table must not be empty, since its first row
  // decides.
  IPmsPdu* pdu = OurPdu(bindings[0].text ? 2 : 0, bindings);
  IPmsSnmpTarget* target = OurTarget();
  IPmcByteBuffer* buffer = pmc_create_byte_buffer(nullptr);
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  for (auto _ : state) {
    if (manager->encode(pdu, target, buffer, nullptr) != PMC_OK) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(buffer->data_start());
  }
  buffer->release();
  target->release();
  pdu->release();
}

// The session's way: the answer goes into the request's own PDU.
void OursDecodeInPlace(benchmark::State& state, const std::vector<Binding>& answer) {
  std::vector<std::uint8_t> message = OurMessage(2, answer);
  // The request is built once, so only the first pass meets the Null values; later passes decode
  // over what the pass before left.
  IPmsPdu* request = OurPdu(0, Requests(answer));
  IPmsSnmpTarget* target = OurTarget();
  IPmcByteBuffer* buffer = pmc_create_byte_buffer(nullptr);
  // The bytes belong to the vector, which is declared first and outlives the buffer's release.
  buffer->attach(message.data(), message.size(), IPmcByteBuffer::kBorrowed);
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  for (auto _ : state) {
    if (manager->decode(buffer, request, target, -1) != PMC_OK) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(request->get_varbinds());
  }
  buffer->release();
  target->release();
  request->release();
}

// A fresh packet per message, as a parser that builds new objects does.
void OursDecodeFresh(benchmark::State& state, const std::vector<Binding>& answer) {
  std::vector<std::uint8_t> message = OurMessage(2, answer);
  IPmcByteBuffer* buffer = pmc_create_byte_buffer(nullptr);
  buffer->attach(message.data(), message.size(), IPmcByteBuffer::kBorrowed);
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  for (auto _ : state) {
    // Creating and releasing the packet is inside the timed loop on purpose: it is the cost that
    // decoding in place avoids, and TheirDecode pays for its own PDU likewise.
    IPmsSnmpPacket* packet = pms_create_snmp_packet(nullptr);
    if (manager->decode_packet(buffer, packet, 0) != PMC_OK) state.SkipWithError("decode failed");
    packet->release();
  }
  buffer->release();
}

// ---- Net-SNMP -----------------------------------------------------------------------

std::vector<oid> OidOf(const char* text) {
  std::vector<oid> out;
  for (const char* p = text; *p;) {
    // strtoul moves p to the first character after the number, and the next line steps over the
    // dot, so "1.3.6" gives 1, 3, 6. The text may hold only digits and dots, because nothing else
    // moves p on.
    out.push_back(std::strtoul(p, const_cast<char**>(&p), 10));
    if (*p == '.') ++p;
  }
  return out;
}

netsnmp_pdu* TheirPdu(int command, const std::vector<Binding>& bindings) {
  netsnmp_pdu* pdu = snmp_pdu_create(command);
  pdu->version = SNMP_VERSION_1;
  pdu->reqid = 0x2A4F11;
  // The community comes from malloc because snmp_free_pdu frees it. Its length is kept apart, so
  // no terminating zero is stored.
  pdu->community = static_cast<u_char*>(malloc(6));
  std::memcpy(pdu->community, "public", 6);
  pdu->community_len = 6;
  for (const Binding& b : bindings) {
    std::vector<oid> name = OidOf(b.oid);
    if (!b.text) {
      snmp_add_null_var(pdu, name.data(), name.size());
    } else if (b.type == 0x04) {
      snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_OCTET_STR, b.text, std::strlen(b.text));
    } else if (b.type == 0x06) {
      std::vector<oid> value = OidOf(b.text);
      // The name's length counts sub-identifiers but the value's length counts bytes: the eleven
      // numbers of 1.3.6.1.4.1.2699.1.2.1.4200 are passed as 11 * sizeof(oid).
      snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_OBJECT_ID, value.data(), value.size() * sizeof(oid));
    } else {
      // Integers and time ticks are both handed over as a long. The library copies the value, so a
      // local variable is enough.
      long number = std::strtol(b.text, nullptr, 10);
      snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(b.type), &number, sizeof number);
    }
  }
  return pdu;
}

// The session is never opened and has no socket; it only gives snmp_build and snmp_parse the
// version and community.
netsnmp_session Session() {
  netsnmp_session session;
  snmp_sess_init(&session);
  session.version = SNMP_VERSION_1;
  session.community = reinterpret_cast<u_char*>(const_cast<char*>("public"));
  session.community_len = 6;
  return session;
}

void TheirEncode(benchmark::State& state, const std::vector<Binding>& bindings) {
  netsnmp_pdu* pdu = TheirPdu(bindings[0].text ? SNMP_MSG_RESPONSE : SNMP_MSG_GET, bindings);
  netsnmp_session session = Session();
  size_t capacity = 1400;
  auto* packet = static_cast<u_char*>(malloc(capacity));
  for (auto _ : state) {
    // snmp_build may reallocate the packet and change its size, so pointer and capacity carry over
    // to the next pass, while the offset restarts at zero. This is also why the packet comes from
    // malloc.
    size_t size = capacity, offset = 0;
    if (snmp_build(&packet, &size, &offset, &session, pdu) != 0) state.SkipWithError("snmp_build failed");
    capacity = size;
    benchmark::DoNotOptimize(packet);
  }
  free(packet);
  snmp_free_pdu(pdu);
}

void TheirDecode(benchmark::State& state, const std::vector<Binding>& answer) {
  std::vector<std::uint8_t> message = OurMessage(2, answer);
  netsnmp_session session = Session();
  for (auto _ : state) {
    // Zeroed memory lets snmp_free_pdu find null pointers in whatever snmp_parse did not fill in.
    auto* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
    if (snmp_parse(nullptr, &session, pdu, message.data(), message.size()) != 0) state.SkipWithError("snmp_parse failed");
    snmp_free_pdu(pdu);
  }
}

}  // namespace

// The table made by Requests lives for the whole call and is built before the timed loop starts.
// The second argument becomes part of the name, as in OursEncode/discovery_request, so a filter on
// discovery_answer picks the five cases of that message.
BENCHMARK_CAPTURE(OursEncode, discovery_request, Requests(kDiscoveryAnswer));
BENCHMARK_CAPTURE(TheirEncode, discovery_request, Requests(kDiscoveryAnswer));
BENCHMARK_CAPTURE(OursEncode, discovery_answer, kDiscoveryAnswer);
BENCHMARK_CAPTURE(TheirEncode, discovery_answer, kDiscoveryAnswer);
BENCHMARK_CAPTURE(OursDecodeInPlace, discovery_answer, kDiscoveryAnswer);
BENCHMARK_CAPTURE(OursDecodeFresh, discovery_answer, kDiscoveryAnswer);
BENCHMARK_CAPTURE(TheirDecode, discovery_answer, kDiscoveryAnswer);
BENCHMARK_CAPTURE(OursEncode, walk_request, Requests(kWalkAnswer));
BENCHMARK_CAPTURE(TheirEncode, walk_request, Requests(kWalkAnswer));
BENCHMARK_CAPTURE(OursDecodeInPlace, walk_answer, kWalkAnswer);
BENCHMARK_CAPTURE(OursDecodeFresh, walk_answer, kWalkAnswer);
BENCHMARK_CAPTURE(TheirDecode, walk_answer, kWalkAnswer);
