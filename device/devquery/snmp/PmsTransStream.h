// The SNMPv1/SNMPv2c message codec as its callers reach it: a process-wide
// stream manager that keeps the registered stream factories and encodes and
// decodes whole messages through the selected one. The library's only
// factory, "TransStream", registers itself while the library loads and is
// selected from then on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp/PmcByteBuffer.h"
#include "snmp/PmsSnmpPacket.h"
#include "snmp/PmsValue.h"

// Decodes a message into a target of this kind when the packet has none;
// -1 when the packet must bring its own target.
constexpr std::int32_t PMS_TRANSLATE_NONE = -1;

class IPmsPacketVisitor : public IPmsTargetVisitor {
 public:
  virtual ~IPmsPacketVisitor() = default;
  virtual void release() = 0;
  virtual PmcStatus run(IPmsSnmpPacket* packet) = 0;
  virtual PmcStatus visit_pdu(IPmsPdu* pdu) = 0;
  virtual PmcStatus visit_varbind_list(IPmsVarBindList* list) = 0;
  virtual PmcStatus visit_varbind(IPmsVarBind* binding) = 0;
  virtual PmcStatus visit_request_fields(IPmsPdu* pdu) = 0;
  virtual PmcStatus visit_v1_trap_fields(IPmsPdu* pdu) = 0;
  virtual PmcStatus visit_v2_trap_fields(IPmsPdu* pdu) = 0;
};

class IPmsTransEncoder : public IPmsPacketVisitor, public IPmsValueVisitor {
 public:
  virtual void set_buffer(IPmcByteBuffer* buffer) = 0;
  // Bindings completely encoded so far, counted from the end of the list.
  virtual size_t get_count() const = 0;
};

class IPmsTransDecoder : public IPmsPacketVisitor, public IPmsValueVisitor {
 public:
  virtual void set_buffer(IPmcByteBuffer* buffer) = 0;
  virtual void set_translate_type(std::int32_t type) = 0;
  // Stop after the PDU fields: what a peek at an answer needs.
  virtual void set_header_only(bool header_only) = 0;
};

class IPmsTransStreamFactory {
 public:
  virtual const char* get_name() const = 0;
  virtual IPmsTransEncoder* create_encoder(PmcStatus* status) = 0;
  virtual IPmsTransDecoder* create_decoder(PmcStatus* status) = 0;

 protected:
  ~IPmsTransStreamFactory() = default;
};

class CPmsTransStreamManager {
 public:
  virtual PmcStatus select_stream(const char* name) = 0;
  virtual const char* get_stream_name() const = 0;
  // The PDU and the target stay the caller's.
  virtual PmcStatus encode(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmcByteBuffer* buffer, size_t* count) = 0;
  virtual PmcStatus encode_packet(IPmsSnmpPacket* packet, IPmcByteBuffer* buffer, size_t* count) = 0;
  virtual PmcStatus decode(IPmcByteBuffer* buffer, IPmsPdu* pdu, IPmsSnmpTarget* target, std::int32_t translate) = 0;
  virtual PmcStatus decode_packet(IPmcByteBuffer* buffer, IPmsSnmpPacket* packet, std::int32_t translate) = 0;
  // Reads only version, community and the PDU fields of an answer.
  virtual PmcStatus peek_response(IPmcByteBuffer* buffer, std::int32_t* error_status, std::int32_t* request_id,
                                  std::int32_t translate) = 0;
  virtual PmcStatus register_stream(IPmsTransStreamFactory* factory) = 0;

 protected:
  ~CPmsTransStreamManager() = default;
};

CPmsTransStreamManager* pms_get_trans_stream_manager();

// The BER encoder and decoder behind the "TransStream" factory.
IPmsTransEncoder* pms_create_ber_encoder(PmcStatus* status);
IPmsTransDecoder* pms_create_ber_decoder(PmcStatus* status);
// One run of that encoder or decoder, made on the stack for the run.
PmcStatus pms_ber_encode(IPmsSnmpPacket* packet, IPmcByteBuffer* buffer, size_t* count);
PmcStatus pms_ber_decode(IPmcByteBuffer* buffer, IPmsSnmpPacket* packet, std::int32_t translate, bool header_only);
