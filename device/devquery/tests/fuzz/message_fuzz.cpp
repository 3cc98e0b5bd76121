// Fuzz entry for the SNMP message decoder: a received datagram is peeked at,
// decoded into a fresh packet and into a request that already holds bindings
// of every kind (the way an answer is taken in place). Whatever decodes must
// encode again to a message that decodes to the same packet.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "snmp/PmcByteBuffer.h"
#include "snmp/PmsTransStream.h"

namespace {

struct Released {
  template <class T>
  void operator()(T* p) const {
    if (p) p->release();
  }
};

IPmcByteBuffer* Datagram(const std::uint8_t* data, size_t size) {
  IPmcByteBuffer* buffer = pmc_create_byte_buffer(nullptr);
  auto* block = new std::uint8_t[size ? size : 1];
  if (size) std::memcpy(block, data, size);
  buffer->attach(block, size, IPmcByteBuffer::kNew);
  return buffer;
}

IPmsPdu* Request() {
  static const std::uint32_t kTypes[] = {0x02, 0x04, 0x05, 0x06, 0x40, 0x41, 0x42, 0x43, 0x44, 0x46, 0x80};
  IPmsPdu* pdu = pms_create_pdu(nullptr);
  pdu->set_type(0);
  for (std::uint32_t type : kTypes) {
    IPmsOid* name = pms_create_oid_by_text("1.3.6.1.2.1.1.1.0", nullptr);
    pdu->add_varbind(name, pms_create_value(type, nullptr));
  }
  return pdu;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  CPmsTransStreamManager* manager = pms_get_trans_stream_manager();
  IPmcByteBuffer* datagram = Datagram(data, size);

  std::int32_t error_status = 0, request_id = 0;
  manager->peek_response(datagram, &error_status, &request_id, 0);

  IPmsPdu* request = Request();
  IPmsSnmpTarget* target = pms_create_community_target(nullptr);
  manager->decode(datagram, request, target, -1);
  request->release();
  target->release();

  IPmsSnmpPacket* packet = pms_create_snmp_packet(nullptr);
  if (manager->decode_packet(datagram, packet, 0) == PMC_OK) {
    packet->get_target()->set_max_message_size(65536);
    IPmcByteBuffer* again = pmc_create_byte_buffer(nullptr);
    if (manager->encode_packet(packet, again, nullptr) == PMC_OK) {
      IPmsSnmpPacket* round = pms_create_snmp_packet(nullptr);
      if (manager->decode_packet(again, round, 0) != PMC_OK) __builtin_trap();
      if (!round->get_pdu()->equals(packet->get_pdu()) || !round->get_target()->equals(packet->get_target()))
        __builtin_trap();
      round->release();
    }
    again->release();
  }
  packet->release();
  datagram->release();
  return 0;
}
