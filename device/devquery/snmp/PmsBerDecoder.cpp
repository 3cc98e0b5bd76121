// The BER decoder of the message codec: reads one received SNMPv1 or SNMPv2c
// message into a PDU and a community target, reusing the bindings, names and
// values the PDU already holds (a request's own PDU takes its answer in place).
//
// Every malformed or truncated input ends with -250; nothing is read past the
// received bytes.
#include <new>

#include "log/PmcLog.h"
#include "snmp/PmcMake.h"
#include "snmp/PmcPool.h"
#include "snmp/PmsBer.h"
#include "snmp/PmsTransStream.h"

std::uint32_t PmsAsnTypeOf(std::uint8_t tag) {
  switch (tag) {
    case 0x02: case 0x04: case 0x05: case 0x06:
    case 0x40: case 0x41: case 0x42: case 0x43: case 0x44: case 0x46:
    case 0x80: case 0x81: case 0x82:
      return tag;
    default:
      return PMS_ASN_UNKNOWN;
  }
}

namespace {

constexpr std::uint8_t kTagInteger = 0x02;
constexpr std::uint8_t kTagOctetString = 0x04;
constexpr std::uint8_t kTagOid = 0x06;
constexpr std::uint8_t kTagSequence = 0x30;
constexpr std::uint8_t kTagIpAddress = 0x40;
constexpr std::int32_t kMaxErrorStatus = 18;  // inconsistentName, the last SNMPv2 error-status

std::int32_t PduTypeOf(std::uint8_t tag) {
  if (tag >= 0xA0 && tag <= 0xA8) return tag == 0xA7 ? PMS_PDU_TRAP : tag - 0xA0;
  return PMS_PDU_NONE;
}

void LogError(const char* message) { g_pmc_snmp_logger.get()->log(PMC_LOG_ERROR, "%s", message); }

class CPmsBerDecoder final : public IPmsTransDecoder, public CPmcPooled {
 public:
  void set_buffer(IPmcByteBuffer* buffer) override { buffer_ = buffer; }
  void set_translate_type(std::int32_t type) override { translate_ = type; }
  void set_header_only(bool header_only) override { header_only_ = header_only; }
  void release() override { delete this; }

  PmcStatus run(IPmsSnmpPacket* packet) override {
    if (!packet || !buffer_) return PMC_E_ARG;
    CPmsBerReader reader(buffer_);
    reader_ = &reader;
    PmcStatus status = Run(packet);
    reader_ = nullptr;
    return status;
  }

  PmcStatus visit_target(IPmsSnmpTarget* target) override {
    std::int32_t version = 0;
    if (PmcStatus s = ReadInteger(&version); s != PMC_OK) return s;
    version_ = version == 0 ? PMS_SNMP_V1 : version == 1 ? PMS_SNMP_V2C : -1;
    if (version_ < 0) {
      LogError("decode error: unsupported snmp version.");
      return PMC_E_DECODE;
    }
    target->set_version(version_);
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(kTagOctetString, &length); s != PMC_OK) return s;
    const std::uint8_t* bytes = reader_->take(length);
    if (!bytes) return PMC_E_DECODE;
    IPmsCommunityView* view = PmsCommunityOf(target);
    if (!view) return PMC_E_ARG;
    // An answer carries the request's community: nothing to replace then.
    const char* current = view->get_community();
    if (current && std::strlen(current) == length && std::memcmp(current, bytes, length) == 0) return PMC_OK;
    // The community becomes a NUL-terminated text, so it ends at its first NUL byte.
    char small[64];
    char* text = length < sizeof small ? small : new (std::nothrow) char[length + 1];
    if (!text) return PMC_E_MEMORY;
    std::memcpy(text, bytes, length);
    text[length] = 0;
    PmcStatus s = view->set_community(text);
    if (text != small) delete[] text;
    return s;
  }
  PmcStatus visit_v3_header(IPmsSnmpTarget*) override { return PMC_E_UNSUPPORTED; }

  PmcStatus visit_pdu(IPmsPdu* pdu) override {
    std::uint8_t tag;
    if (PmcStatus s = reader_->read_byte(&tag); s != PMC_OK) return s;
    pdu->set_type(PduTypeOf(tag));
    if (pdu->get_type() == PMS_PDU_NONE) {
      LogError("decode error: unknown pdu type.");
      return PMC_E_DECODE;
    }
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_length(&length); s != PMC_OK) return s;
    if (length != reader_->left()) {
      LogError("decode error: pdu length is wrong.");
      return PMC_E_DECODE;
    }
    if (PmcStatus s = PduFields(pdu); s != PMC_OK) return s;
    if (header_only_) return PMC_OK;
    PmcStatus made = PMC_OK;
    IPmsVarBindList* list =
        PmsPartOf(pdu, &IPmsPdu::get_varbinds, &IPmsPdu::set_varbinds, pms_create_var_bind_list, &made);
    if (!list) return made;
    if (PmcStatus s = visit_varbind_list(list); s != PMC_OK) return s;
    if (pdu->get_type() == PMS_PDU_TRAP || pdu->get_error_status() == 0)
      list->set_all_status(0);
    else
      list->mark_error(pdu->get_error_status(), pdu->get_error_index());
    return PMC_OK;
  }

  PmcStatus visit_varbind_list(IPmsVarBindList* list) override {
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(kTagSequence, &length); s != PMC_OK) return s;
    if (length != reader_->left()) {
      LogError("decode error: length of var bind list is wrong.");
      return PMC_E_DECODE;
    }
    const size_t had = list->get_count();
    size_t i = 0;
    for (; reader_->left() > 0; ++i) {
      IPmsVarBind* binding;
      if (i < had) {
        binding = list->get_at(i);
        if (!binding) return PMC_E_ARG;
      } else {
        PmcStatus s = PMC_OK;
        binding = pms_create_var_bind(&s);
        if (!binding) return s;
        if ((s = list->append(binding)) != PMC_OK) {
          binding->release();
          return s;
        }
      }
      if (PmcStatus s = visit_varbind(binding); s != PMC_OK) return s;
    }
    while (list->get_count() > i) list->remove_at(list->get_count() - 1, nullptr);
    return PMC_OK;
  }

  PmcStatus visit_varbind(IPmsVarBind* binding) override {
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(kTagSequence, &length); s != PMC_OK) return s;
    size_t start = reader_->consumed();
    PmcStatus made = PMC_OK;
    IPmsOid* name = PmsPartOf(binding, &IPmsVarBind::get_oid, &IPmsVarBind::set_oid, pms_create_oid, &made);
    if (!name) return made;
    if (PmcStatus s = visit_oid(name); s != PMC_OK) return s;
    std::uint8_t tag;
    if (PmcStatus s = reader_->peek_byte(&tag); s != PMC_OK) return s;
    std::uint32_t type = PmsAsnTypeOf(tag);
    if (type == PMS_ASN_UNKNOWN) {
      LogError("decode error: unknown asn type.");
      return PMC_E_DECODE;
    }
    IPmsValue* value = binding->get_value();
    if (!value || value->get_type() != type) {
      PmcStatus s = PMC_OK;
      value = pms_create_value(type, &s);
      if (!value) return s;
      binding->set_value(value);
    }
    if (PmcStatus s = value->accept(this); s != PMC_OK) return s;
    if (reader_->consumed() - start != length) {
      LogError("decode error: length of var bind is wrong.");
      return PMC_E_DECODE;
    }
    return PMC_OK;
  }

  PmcStatus visit_request_fields(IPmsPdu* pdu) override {
    std::int32_t request_id = 0, error_status = 0, error_index = 0;
    if (PmcStatus s = ReadInteger(&request_id); s != PMC_OK) return s;
    pdu->set_request_id(request_id);
    if (PmcStatus s = ReadInteger(&error_status); s != PMC_OK) return s;
    if (error_status < 0 || error_status > kMaxErrorStatus) {
      LogError("decode error: error_status's value is wrong.");
      return PMC_E_DECODE;
    }
    pdu->set_error_status(error_status);
    if (PmcStatus s = ReadInteger(&error_index); s != PMC_OK) return s;
    pdu->set_error_index(error_index);
    return PMC_OK;
  }

  PmcStatus visit_v1_trap_fields(IPmsPdu* pdu) override {
    PmcStatus made = PMC_OK;
    IPmsOid* identifier = PmsPartOf(pdu, &IPmsPdu::get_enterprise, &IPmsPdu::set_enterprise, pms_create_oid, &made);
    if (!identifier) return made;
    if (PmcStatus s = visit_oid(identifier); s != PMC_OK) return s;
    // The agent address is read as an IpAddress and not kept.
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(kTagIpAddress, &length); s != PMC_OK) return s;
    if (!reader_->take(length)) return PMC_E_DECODE;
    if (length != 4) return PMC_E_ARG;
    std::int32_t generic = 0, specific = 0;
    if (PmcStatus s = ReadInteger(&generic); s != PMC_OK) return s;
    if (PmcStatus s = ReadInteger(&specific); s != PMC_OK) return s;
    if (generic == 6) {
      identifier->append_number(0);
      identifier->append_number(static_cast<std::uint32_t>(specific));
    } else if (generic >= 0 && generic < 6) {
      identifier->set_text("1.3.6.1.6.3.1.1.5.0");
      identifier->append_number(static_cast<std::uint32_t>(generic + 1));
    } else {
      LogError("decode error: generic trap No. > 6. ");
      return PMC_E_DECODE;
    }
    IPmsValue* timestamp = pdu->get_timestamp();
    if (!timestamp) {
      PmcStatus s = PMC_OK;
      timestamp = pms_create_value(PMS_TIMETICKS, &s);
      if (!timestamp) return s;
      pdu->set_timestamp(timestamp);
    }
    return timestamp->accept(this);
  }
  PmcStatus visit_v2_trap_fields(IPmsPdu*) override { return PMC_E_UNSUPPORTED; }

  // ---- values ------------------------------------------------------------------
  PmcStatus visit_oid(IPmsOid* oid) override {
    oid->clear();
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(kTagOid, &length); s != PMC_OK) return s;
    if (length == 0) return PMC_OK;
    // The text is built here and stored once; a long one is stored in parts.
    // Sub-identifiers are read straight from the received bytes: a
    // sub-identifier is read to its end even past the declared length, but
    // never past the message.
    char text[512];
    size_t used = 0;
    const std::uint8_t* const begin = reader_->position();
    const std::uint8_t* const end = begin + reader_->left();
    const std::uint8_t* p = begin;
    bool first = true;
    while (static_cast<size_t>(p - begin) < length) {
      std::uint32_t v = 0;
      std::uint8_t b;
      do {
        if (p == end) {
          reader_->mark_exhausted();
          LogError("decode error. oid format is wrong.");
          return PMC_E_DECODE;
        }
        b = *p++;
        v = (v << 7) | (b & 0x7F);
      } while (b & 0x80);
      if (used > sizeof text - 24) {
        if (PmcStatus s = Flush(oid, text, &used); s != PMC_OK) return s;
      }
      if (first) {
        std::uint32_t head = v < 40 ? 0 : v < 80 ? 1 : 2;
        text[used++] = static_cast<char>('0' + head);
        v -= 40 * head;
        first = false;
      }
      text[used++] = '.';
      if (v < 10) {
        text[used++] = static_cast<char>('0' + v);
      } else {
        char digits[10];
        int n = 0;
        do {
          digits[n++] = static_cast<char>('0' + v % 10);
          v /= 10;
        } while (v);
        while (n) text[used++] = digits[--n];
      }
    }
    const size_t consumed = static_cast<size_t>(p - begin);
    reader_->take(static_cast<std::uint32_t>(consumed));
    if (PmcStatus s = Flush(oid, text, &used); s != PMC_OK) return s;
    return consumed == length ? PMC_OK : PMC_E_DECODE;
  }
  PmcStatus visit_octet_string(IPmsValue* value) override { return ReadOctets(value); }
  PmcStatus visit_integer(IPmsValue* value) override {
    std::int32_t v = 0;
    if (PmcStatus s = ReadInteger(&v); s != PMC_OK) return s;
    return value->set_int32(v);
  }
  PmcStatus visit_null(IPmsValue* value) override {
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(static_cast<std::uint8_t>(value->get_type()), &length); s != PMC_OK)
      return s;
    return length == 0 ? PMC_OK : PMC_E_DECODE;
  }
  PmcStatus visit_counter32(IPmsValue* value) override { return visit_gauge32(value); }
  PmcStatus visit_gauge32(IPmsValue* value) override {
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(static_cast<std::uint8_t>(value->get_type()), &length); s != PMC_OK)
      return s;
    std::int32_t v = 0;
    if (PmcStatus s = reader_->read_integer(length, &v); s != PMC_OK) return s;
    return value->set_uint32(static_cast<std::uint32_t>(v));
  }
  PmcStatus visit_timeticks(IPmsValue* value) override { return visit_gauge32(value); }
  PmcStatus visit_counter64(IPmsValue* value) override {
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(static_cast<std::uint8_t>(value->get_type()), &length); s != PMC_OK)
      return s;
    const std::uint8_t* bytes = reader_->take(length);
    if (!bytes) {
      LogError("decode error: counter64 format is wrong.");
      return PMC_E_DECODE;
    }
    std::uint32_t high = 0, low = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
      if (length - i - 1 >= 4)
        high = (high << 8) | bytes[i];
      else
        low = (low << 8) | bytes[i];
    }
    value->set_high32(high);
    return value->set_low32(low);
  }
  PmcStatus visit_ip_address(IPmsValue* value) override { return ReadOctets(value); }
  PmcStatus visit_ipv6_address(IPmsValue* value) override { return ReadOctets(value); }
  PmcStatus visit_udp_address(IPmsValue*) override { return PMC_E_UNSUPPORTED; }
  PmcStatus visit_ipx_address(IPmsValue*) override { return PMC_E_UNSUPPORTED; }
  PmcStatus visit_exception(IPmsValue* value) override { return visit_null(value); }

 private:
  PmcStatus Run(IPmsSnmpPacket* packet) {
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(kTagSequence, &length); s != PMC_OK) return s;
    size_t declared = reader_->consumed() + length;
    size_t received = buffer_->size();
    if (declared < received) {
      g_pmc_snmp_logger.get()->log(PMC_LOG_INFO, "received packet is redundancy. be cut down.");
      reader_->set_end(reader_->start() + declared);
    } else if (declared > received) {
      LogError("decode error: lack of received packet. can't go on decoding any more.");
      return PMC_E_DECODE;
    }
    IPmsSnmpTarget* target = packet->get_target();
    if (!target) {
      if (translate_ == PMS_TRANSLATE_NONE) {
        LogError("decode error: unknown translate type.");
        return PMC_E_ARG;
      }
      PmcStatus s = PMC_OK;
      target = pms_create_target_by_kind(translate_, &s);
      if (!target) return s;
      packet->set_target(target);
    }
    PmcStatus made = PMC_OK;
    IPmsPdu* pdu = PmsPartOf(packet, &IPmsSnmpPacket::get_pdu, &IPmsSnmpPacket::set_pdu, pms_create_pdu, &made);
    if (!pdu) return made;
    if (PmcStatus s = target->accept(this); s != PMC_OK) return s;
    return visit_pdu(pdu);
  }
  PmcStatus PduFields(IPmsPdu* pdu) {
    if (pdu->get_type() != PMS_PDU_TRAP) return visit_request_fields(pdu);
    if (version_ == PMS_SNMP_V1) return visit_v1_trap_fields(pdu);
    return visit_v2_trap_fields(pdu);
  }
  // Adds the text built so far to the OID: its first part replaces the empty
  // OID's text, later parts are appended (they start with their own dot).
  static PmcStatus Flush(IPmsOid* oid, char* text, size_t* used) {
    if (*used == 0) return PMC_OK;
    text[*used] = 0;
    PmcStatus s = oid->get_size() == 0 ? oid->set_octets(reinterpret_cast<std::uint8_t*>(text), *used)
                                       : oid->append_text(text + 1);
    *used = 0;
    return s;
  }
  PmcStatus ReadInteger(std::int32_t* out) {
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(kTagInteger, &length); s != PMC_OK) return s;
    return reader_->read_integer(length, out);
  }
  PmcStatus ReadOctets(IPmsValue* value) {
    std::uint32_t length = 0;
    if (PmcStatus s = reader_->read_header(static_cast<std::uint8_t>(value->get_type()), &length); s != PMC_OK)
      return s;
    const std::uint8_t* bytes = reader_->take(length);
    if (!bytes) return PMC_E_DECODE;
    return value->set_octets(bytes, length);
  }

  IPmcByteBuffer* buffer_ = nullptr;
  std::int32_t version_ = -1;
  std::int32_t translate_ = PMS_TRANSLATE_NONE;
  bool header_only_ = false;
  CPmsBerReader* reader_ = nullptr;
};

}  // namespace

IPmsTransDecoder* pms_create_ber_decoder(PmcStatus* status) {
  return PmcNew<CPmsBerDecoder>(status);
}

PmcStatus pms_ber_decode(IPmcByteBuffer* buffer, IPmsSnmpPacket* packet, std::int32_t translate, bool header_only) {
  CPmsBerDecoder decoder;
  decoder.set_buffer(buffer);
  decoder.set_translate_type(translate);
  decoder.set_header_only(header_only);
  return decoder.run(packet);
}
