// The process-wide stream manager of the message codec and the library's one
// stream factory, "TransStream", which registers itself while the library's
// static objects are initialised, before any export runs.
#include <cstring>
#include <new>

#include "snmp/PmsPacketSlots.h"
#include "snmp/PmsTransStream.h"

namespace {

// The packet that carries a caller's PDU and target through one encode or
// decode; it owns neither, except what the decoder adds to it.
class CPmsBorrowedPacket final : public CPmsPacketSlots {
 public:
  CPmsBorrowedPacket(IPmsPdu* pdu, IPmsSnmpTarget* target) : CPmsPacketSlots(pdu, target) {}
  void release() override {}
  IPmsSnmpPacket* clone(PmcStatus* status) const override {
    PmcStatus s = PMC_OK;
    IPmsSnmpPacket* copy = pms_create_snmp_packet(&s);
    if (copy && target_) copy->set_target(target_->clone(&s));
    if (copy && pdu_ && s == PMC_OK) copy->set_pdu(pdu_->clone(&s));
    PmcSetStatus(status, s);
    return copy;
  }
  bool equals(const IPmsSnmpPacket*) const override { return false; }
};

class CPmsTransStreamFactory final : public IPmsTransStreamFactory {
 public:
  const char* get_name() const override { return "TransStream"; }
  IPmsTransEncoder* create_encoder(PmcStatus* status) override { return pms_create_ber_encoder(status); }
  IPmsTransDecoder* create_decoder(PmcStatus* status) override { return pms_create_ber_decoder(status); }
};

CPmsTransStreamFactory g_trans_stream_factory;

class CPmsTransStreamManagerImpl final : public CPmsTransStreamManager {
 public:
  PmcStatus select_stream(const char* name) override {
    if (!name) {
      selected_ = nullptr;
      return PMC_OK;
    }
    for (size_t i = 0; i < count_; ++i) {
      if (std::strcmp(factories_[i]->get_name(), name) == 0) {
        selected_ = factories_[i];
        return PMC_OK;
      }
    }
    return PMC_E_ARG;
  }
  const char* get_stream_name() const override { return selected_ ? selected_->get_name() : nullptr; }

  PmcStatus encode(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmcByteBuffer* buffer, size_t* count) override {
    CPmsBorrowedPacket packet(pdu, target);
    return encode_packet(&packet, buffer, count);
  }

  PmcStatus encode_packet(IPmsSnmpPacket* packet, IPmcByteBuffer* buffer, size_t* count) override {
    if (!selected_) return PMC_E_EMPTY;
    if (!packet || !buffer) return PMC_E_ARG;
    // The library's own stream runs without an object of its own per message.
    if (selected_ == &g_trans_stream_factory) return pms_ber_encode(packet, buffer, count);
    PmcStatus s = PMC_OK;
    IPmsTransEncoder* encoder = selected_->create_encoder(&s);
    if (!encoder) return s;
    encoder->set_buffer(buffer);
    s = encoder->run(packet);
    if (count) *count = encoder->get_count();
    encoder->release();
    return s;
  }

  // What the decoder creates stays with the packet and goes with it; what
  // the caller gave stays the caller's.
  PmcStatus decode(IPmcByteBuffer* buffer, IPmsPdu* pdu, IPmsSnmpTarget* target, std::int32_t translate) override {
    CPmsBorrowedPacket packet(pdu, target);
    return decode_packet(buffer, &packet, translate);
  }

  PmcStatus decode_packet(IPmcByteBuffer* buffer, IPmsSnmpPacket* packet, std::int32_t translate) override {
    return Decode(buffer, packet, translate, false);
  }

  PmcStatus peek_response(IPmcByteBuffer* buffer, std::int32_t* error_status, std::int32_t* request_id,
                          std::int32_t translate) override {
    if (!selected_) return PMC_E_EMPTY;
    if (!buffer || !error_status || !request_id) return PMC_E_ARG;
    PmcStatus s = PMC_OK;
    IPmsSnmpPacket* packet = pms_create_snmp_packet(&s);
    if (!packet) return s;
    s = Decode(buffer, packet, translate, true);
    if (s == PMC_OK) {
      *error_status = packet->get_pdu()->get_error_status();
      *request_id = packet->get_pdu()->get_request_id();
    }
    packet->release();
    return s;
  }

  PmcStatus register_stream(IPmsTransStreamFactory* factory) override {
    if (!factory) return PMC_E_ARG;
    if (count_ == kMaxFactories) return PMC_E_MEMORY;
    factories_[count_++] = factory;
    selected_ = factory;
    return PMC_OK;
  }

 private:
  PmcStatus Decode(IPmcByteBuffer* buffer, IPmsSnmpPacket* packet, std::int32_t translate, bool header_only) {
    if (!selected_) return PMC_E_EMPTY;
    if (!buffer || !packet) return PMC_E_ARG;
    if (selected_ == &g_trans_stream_factory) return pms_ber_decode(buffer, packet, translate, header_only);
    PmcStatus s = PMC_OK;
    IPmsTransDecoder* decoder = selected_->create_decoder(&s);
    if (!decoder) return s;
    decoder->set_buffer(buffer);
    decoder->set_translate_type(translate);
    decoder->set_header_only(header_only);
    s = decoder->run(packet);
    decoder->release();
    return s;
  }

  // The library registers one factory; a few more fit without any allocation.
  static constexpr size_t kMaxFactories = 8;
  IPmsTransStreamFactory* factories_[kMaxFactories] = {};
  size_t count_ = 0;
  IPmsTransStreamFactory* selected_ = nullptr;
};

struct RegisterTransStream {
  RegisterTransStream() { pms_get_trans_stream_manager()->register_stream(&g_trans_stream_factory); }
} g_register_trans_stream;

}  // namespace

CPmsTransStreamManager* pms_get_trans_stream_manager() {
  static CPmsTransStreamManagerImpl manager;
  return &manager;
}
