// The BER encoder of the message codec: turns a PDU and a community target
// into one SNMPv1 or SNMPv2c message, written backwards into a block of the
// target's maximum message size.
#include <new>

#include "log/PmcLog.h"
#include "snmp/PmcMake.h"
#include "snmp/PmcPool.h"
#include "snmp/PmsBer.h"
#include "snmp/PmsTransStream.h"

namespace {

constexpr std::uint8_t kTagInteger = 0x02;
constexpr std::uint8_t kTagOctetString = 0x04;
constexpr std::uint8_t kTagOid = 0x06;
constexpr std::uint8_t kTagSequence = 0x30;
constexpr std::uint8_t kTagIpAddress = 0x40;

constexpr char kSnmpTraps[] = "1.3.6.1.6.3.1.1.5";

size_t SignedLength(std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v < 0 ? ~v : v);
  if (u < 128) return 1;
  if ((u >> 7) <= 255) return 2;
  if ((u >> 15) <= 255) return 3;
  return 4;
}

size_t UnsignedLength(std::uint32_t v) {
  if (v < 128) return 1;
  if ((v >> 7) <= 255) return 2;
  if ((v >> 15) <= 255) return 3;
  if ((v >> 23) <= 255) return 4;
  return 5;
}

std::uint32_t ReadNumber(const char* p, const char* end) {
  std::uint32_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<std::uint32_t>(*p - '0');
  return value;
}

class CPmsBerEncoder final : public IPmsTransEncoder, public CPmcPooled {
 public:
  void set_buffer(IPmcByteBuffer* buffer) override { buffer_ = buffer; }
  size_t get_count() const override { return count_; }
  void release() override { delete this; }

  PmcStatus run(IPmsSnmpPacket* packet) override {
    if (!packet || !buffer_) return PMC_E_ARG;
    IPmsSnmpTarget* target = packet->get_target();
    IPmsPdu* pdu = packet->get_pdu();
    if (!target || !pdu) return PMC_E_ARG;
    version_ = target->get_version();
    // A block of its own of the right size is used again (a session encodes
    // every request into the same buffer). A block that cannot be had is a
    // plain memory failure rather than an overflow of whatever storage the
    // buffer held before.
    const size_t size = static_cast<size_t>(target->get_max_message_size());
    if (buffer_->mode() == IPmcByteBuffer::kNew && buffer_->base() && buffer_->capacity() == size)
      buffer_->set_data_start(0);
    else if (!buffer_->allocate(size))
      return PMC_E_MEMORY;
    CPmsBerWriter writer(buffer_);
    writer_ = &writer;
    PmcStatus status = visit_pdu(pdu);
    if (status == PMC_OK) status = target->accept(this);
    if (status == PMC_OK) {
      writer.write_length(writer.written());
      writer.write_byte(kTagSequence);
      if (writer.overflowed())
        status = PMC_E_TOOBIG;
      else
        buffer_->set_data_start(static_cast<size_t>(writer.position()));
    }
    writer_ = nullptr;
    return status;
  }

  // The community as an OCTET STRING, then the version as an INTEGER.
  PmcStatus visit_target(IPmsSnmpTarget* target) override {
    IPmsCommunityView* view = PmsCommunityOf(target);
    if (!view) return PMC_E_ARG;
    const char* community = view->get_community();
    size_t length = community ? std::strlen(community) : 0;
    writer_->write_bytes(community, length);
    writer_->write_length(length);
    writer_->write_byte(kTagOctetString);
    WriteSigned(version_);
    return PMC_OK;
  }
  PmcStatus visit_v3_header(IPmsSnmpTarget*) override { return PMC_E_UNSUPPORTED; }

  PmcStatus visit_pdu(IPmsPdu* pdu) override {
    PmcStatus made = PMC_OK;
    IPmsVarBindList* list =
        PmsPartOf(pdu, &IPmsPdu::get_varbinds, &IPmsPdu::set_varbinds, pms_create_var_bind_list, &made);
    if (!list) return made;
    if (PmcStatus s = visit_varbind_list(list); s != PMC_OK) return s;
    if (PmcStatus s = PduFields(pdu); s != PMC_OK) return s;
    writer_->write_length(writer_->written());
    std::int32_t type = pdu->get_type();
    writer_->write_byte(type == PMS_PDU_TRAP && version_ == PMS_SNMP_V2C ? 0xA7
                                                                         : static_cast<std::uint8_t>(0xA0 + type));
    return writer_->overflowed() ? PMC_E_TOOBIG : PMC_OK;
  }

  PmcStatus visit_varbind_list(IPmsVarBindList* list) override {
    size_t before = writer_->written();
    for (size_t i = list->get_count(); i > 0; --i) {
      if (PmcStatus s = visit_varbind(list->get_at(i - 1)); s != PMC_OK) return s;
      count_ = list->get_count() - i + 1;
    }
    writer_->write_length(writer_->written() - before);
    writer_->write_byte(kTagSequence);
    return writer_->overflowed() ? PMC_E_TOOBIG : PMC_OK;
  }

  PmcStatus visit_varbind(IPmsVarBind* binding) override {
    if (!binding || !binding->get_value() || !binding->get_oid()) return PMC_E_ARG;
    size_t before = writer_->written();
    if (PmcStatus s = binding->get_value()->accept(this); s != PMC_OK) return s;
    if (PmcStatus s = visit_oid(binding->get_oid()); s != PMC_OK) return s;
    writer_->write_length(writer_->written() - before);
    writer_->write_byte(kTagSequence);
    return writer_->overflowed() ? PMC_E_TOOBIG : PMC_OK;
  }

  // Written backwards, so that they read request-id, error-status, error-index.
  PmcStatus visit_request_fields(IPmsPdu* pdu) override {
    WriteSigned(static_cast<std::int32_t>(pdu->get_error_index()));
    WriteSigned(pdu->get_error_status());
    WriteSigned(pdu->get_request_id());
    return PMC_OK;
  }

  // The trap identifier E.0.s stands for enterprise E with specific-trap s;
  // snmpTraps.0.(g+1) for the generic trap g (0 to 5). An enterprise trap of
  // snmpTraps itself decodes to the same form; where its number names no
  // generic trap it goes out as it came in, an enterprise trap.
  PmcStatus visit_v1_trap_fields(IPmsPdu* pdu) override {
    IPmsValue* timestamp = pdu->get_timestamp();
    IPmsOid* identifier = pdu->get_enterprise();
    if (!timestamp || !identifier) return PMC_E_ARG;
    size_t size = identifier->get_size();
    if (size < 2) return PMC_E_ARG;
    PmcStatus s = PMC_OK;
    if (identifier->get_element(size - 2, &s) != 0 || s != PMC_OK) return PMC_E_ARG;
    IPmsOid* enterprise = identifier->clone_oid(&s);
    if (!enterprise) return s;
    std::uint32_t last = enterprise->get_element(size - 1, nullptr);
    enterprise->remove_range(size - 2, 2);
    std::int32_t generic = 6, specific = static_cast<std::int32_t>(last);
    if (last >= 1 && last <= 6 && enterprise->compare_text(kSnmpTraps, nullptr) == 0) {
      generic = static_cast<std::int32_t>(last - 1);
      specific = 0;
    }
    s = timestamp->accept(this);
    if (s == PMC_OK) {
      WriteSigned(specific);
      WriteSigned(generic);
      static const std::uint8_t kNoAgent[4] = {0, 0, 0, 0};
      writer_->write_bytes(kNoAgent, 4);
      writer_->write_length(4);
      writer_->write_byte(kTagIpAddress);
      s = visit_oid(enterprise);
    }
    enterprise->release();
    return s;
  }
  PmcStatus visit_v2_trap_fields(IPmsPdu*) override { return PMC_E_UNSUPPORTED; }

  // ---- values ------------------------------------------------------------------
  PmcStatus visit_oid(IPmsOid* oid) override {
    size_t n = oid->get_size();
    if (n == 1) {
      g_pmc_snmp_logger.get()->log(PMC_LOG_ERROR, "encode error:oid size is 1.");
      return PMC_E_ARG;
    }
    size_t before = writer_->written();
    if (n >= 2) {
      size_t length = 0;
      const char* text = reinterpret_cast<const char*>(oid->get_octets(&length, nullptr));
      const char* end = text + length;
      // Sub-identifiers from the last down to the third, read backwards in one pass.
      const char* group_end = end;
      for (size_t i = n; i > 2; --i) {
        std::uint32_t value = 0, scale = 1;
        const char* p = group_end;
        for (; p > text && p[-1] != '.'; --p, scale *= 10) {
          if (p[-1] >= '0' && p[-1] <= '9')
            value += static_cast<std::uint32_t>(p[-1] - '0') * scale;
          else
            value = 0, scale = 0;  // text after a non-digit does not count, as atol reads it
        }
        writer_->write_base128(scale ? value : ReadNumber(p, group_end));
        group_end = p - 1;
      }
      const char* second = text;
      while (second < end && *second != '.') ++second;
      std::uint32_t first = ReadNumber(text, second);
      writer_->write_base128(40 * first + ReadNumber(second + 1, group_end));
    }
    writer_->write_length(writer_->written() - before);
    writer_->write_byte(kTagOid);
    return PMC_OK;
  }
  PmcStatus visit_octet_string(IPmsValue* value) override { return WriteOctets(value); }
  PmcStatus visit_integer(IPmsValue* value) override {
    WriteSigned(value->get_int32(nullptr));
    return PMC_OK;
  }
  PmcStatus visit_null(IPmsValue* value) override { return WriteEmpty(value); }
  PmcStatus visit_counter32(IPmsValue* value) override { return visit_gauge32(value); }
  PmcStatus visit_gauge32(IPmsValue* value) override {
    std::uint32_t v = value->get_uint32(nullptr);
    size_t n = UnsignedLength(v);
    WriteLittleFirst(v, n);
    writer_->write_length(n);
    writer_->write_byte(static_cast<std::uint8_t>(value->get_type()));
    return PMC_OK;
  }
  PmcStatus visit_timeticks(IPmsValue* value) override { return visit_gauge32(value); }
  PmcStatus visit_counter64(IPmsValue* value) override {
    std::uint32_t high = value->get_high32(nullptr), low = value->get_low32(nullptr);
    size_t n = high == 0 ? UnsignedLength(low) : 4 + UnsignedLength(high);
    WriteLittleFirst(low, n < 4 ? n : 4);
    if (n > 4) WriteLittleFirst(high, n - 4);
    writer_->write_length(n);
    writer_->write_byte(0x46);
    return PMC_OK;
  }
  PmcStatus visit_ip_address(IPmsValue* value) override { return WriteOctets(value); }
  PmcStatus visit_ipv6_address(IPmsValue* value) override { return WriteOctets(value); }
  PmcStatus visit_udp_address(IPmsValue*) override { return PMC_E_UNSUPPORTED; }
  PmcStatus visit_ipx_address(IPmsValue*) override { return PMC_E_UNSUPPORTED; }
  PmcStatus visit_exception(IPmsValue* value) override { return WriteEmpty(value); }

 private:
  PmcStatus PduFields(IPmsPdu* pdu) {
    if (pdu->get_type() != PMS_PDU_TRAP) return visit_request_fields(pdu);
    if (version_ == PMS_SNMP_V1) return visit_v1_trap_fields(pdu);
    return visit_v2_trap_fields(pdu);
  }
  // The bytes of `v` from the least significant, `n` of them (a fifth is the leading zero).
  void WriteLittleFirst(std::uint32_t v, size_t n) {
    std::uint64_t wide = v;
    for (size_t i = 0; i < n; ++i, wide >>= 8) writer_->write_byte(static_cast<std::uint8_t>(wide));
  }
  void WriteSigned(std::int32_t v) {
    size_t n = SignedLength(v);
    std::uint32_t u = static_cast<std::uint32_t>(v);
    for (size_t i = 0; i < n; ++i) writer_->write_byte(static_cast<std::uint8_t>(u >> (8 * i)));
    writer_->write_length(n);
    writer_->write_byte(kTagInteger);
  }
  PmcStatus WriteOctets(IPmsValue* value) {
    size_t length = 0;
    PmcStatus s = PMC_OK;
    const std::uint8_t* bytes = value->get_octets(&length, &s);
    if (s != PMC_OK) return s;
    writer_->write_bytes(bytes, length);
    writer_->write_length(length);
    writer_->write_byte(static_cast<std::uint8_t>(value->get_type()));
    return PMC_OK;
  }
  PmcStatus WriteEmpty(IPmsValue* value) {
    writer_->write_length(0);
    writer_->write_byte(static_cast<std::uint8_t>(value->get_type()));
    return PMC_OK;
  }

  IPmcByteBuffer* buffer_ = nullptr;
  std::int32_t version_ = -1;
  size_t count_ = 0;
  CPmsBerWriter* writer_ = nullptr;
};

}  // namespace

IPmsTransEncoder* pms_create_ber_encoder(PmcStatus* status) {
  return PmcNew<CPmsBerEncoder>(status);
}

PmcStatus pms_ber_encode(IPmsSnmpPacket* packet, IPmcByteBuffer* buffer, size_t* count) {
  CPmsBerEncoder encoder;
  encoder.set_buffer(buffer);
  PmcStatus s = encoder.run(packet);
  if (count) *count = encoder.get_count();
  return s;
}
