// SNMP values of the device query library: the common value interface, the
// object-identifier interface, the visitor through which the codec reads and
// writes values, the type codes and the factories.
//
// Every value the library sends or receives (a binding's value, a trap
// time-stamp or enterprise, a table index) is an object of one of fourteen
// classes behind `IPmsValue`. Values are owned by one holder and given up
// with `release`; sharing is by cloning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcStatus.h"

class CPmcText;
class IPmsOid;
class IPmsValue;

// Type codes: the SNMP application tags, and two codes of the library's own
// for transport addresses.
constexpr std::uint32_t PMS_INTEGER32 = 0x02;
constexpr std::uint32_t PMS_OCTET_STRING = 0x04;
constexpr std::uint32_t PMS_NULL = 0x05;
constexpr std::uint32_t PMS_OID = 0x06;
constexpr std::uint32_t PMS_IP_ADDRESS = 0x40;
constexpr std::uint32_t PMS_COUNTER32 = 0x41;
constexpr std::uint32_t PMS_GAUGE32 = 0x42;
constexpr std::uint32_t PMS_TIMETICKS = 0x43;
constexpr std::uint32_t PMS_OPAQUE = 0x44;
constexpr std::uint32_t PMS_COUNTER64 = 0x46;
constexpr std::uint32_t PMS_IPV6_ADDRESS = 0x48;
constexpr std::uint32_t PMS_NO_SUCH_OBJECT = 0x80;
constexpr std::uint32_t PMS_NO_SUCH_INSTANCE = 0x81;
constexpr std::uint32_t PMS_END_OF_MIB_VIEW = 0x82;
constexpr std::uint32_t PMS_UDP_ADDRESS = 0xFF02;
constexpr std::uint32_t PMS_IPX_ADDRESS = 0xFF03;

// Identifiers answered by IPmsValue::query_interface.
constexpr std::uint32_t PMS_IID_VALUE = 0xFF00;           // the generic IPmsValue view
constexpr std::uint32_t PMS_IID_OBJECT = 0xF000FF00;      // the whole object
constexpr std::uint32_t PMS_IID_CLASS = 0xF0000000;       // plus the type code: the class view
constexpr std::uint32_t PMS_IID_EXCEPTION = 0xF000FF01;
constexpr std::uint32_t PMS_IID_UDP_ADDRESS = 0xF000FF02;
constexpr std::uint32_t PMS_IID_IPX_ADDRESS = 0xF000FF03;

// The codec's second interface: `accept` calls the operation of the value's kind.
class IPmsValueVisitor {
 public:
  virtual PmcStatus visit_oid(IPmsOid* value) = 0;
  virtual PmcStatus visit_octet_string(IPmsValue* value) = 0;
  virtual PmcStatus visit_integer(IPmsValue* value) = 0;
  virtual PmcStatus visit_null(IPmsValue* value) = 0;
  virtual PmcStatus visit_counter32(IPmsValue* value) = 0;
  virtual PmcStatus visit_gauge32(IPmsValue* value) = 0;
  virtual PmcStatus visit_timeticks(IPmsValue* value) = 0;
  virtual PmcStatus visit_counter64(IPmsValue* value) = 0;
  virtual PmcStatus visit_ip_address(IPmsValue* value) = 0;
  virtual PmcStatus visit_ipv6_address(IPmsValue* value) = 0;
  virtual PmcStatus visit_udp_address(IPmsValue* value) = 0;
  virtual PmcStatus visit_ipx_address(IPmsValue* value) = 0;
  virtual PmcStatus visit_exception(IPmsValue* value) = 0;

 protected:
  ~IPmsValueVisitor() = default;
};

// Operations returning a number report failure through the optional status
// and then return the default number (-1, 0xFFFFFFFF or 0xFFFF).
class IPmsValue {
 public:
  virtual PmcStatus accept(IPmsValueVisitor* visitor) = 0;
  virtual void release() = 0;
  virtual IPmsValue* clone(PmcStatus* status) const = 0;
  virtual PmcStatus assign(const IPmsValue* other) = 0;
  virtual void clear() = 0;
  virtual std::uint32_t get_type() const = 0;
  virtual bool equals(const IPmsValue* other) const = 0;
  virtual IPmsOid* as_oid() = 0;
  virtual PmcStatus query_interface(std::uint32_t id, void** out) = 0;
  virtual bool is_valid() const = 0;
  virtual std::int32_t get_int32(PmcStatus* status) const = 0;
  virtual std::uint32_t get_uint32(PmcStatus* status) const = 0;
  virtual IPmcOctetBuffer* to_text(PmcStatus* status) const = 0;
  virtual PmcStatus write_text(IPmcOctetBuffer* out) const = 0;
  virtual const std::uint8_t* get_octets(size_t* length, PmcStatus* status) const = 0;
  virtual IPmcOctetBuffer* to_octets(PmcStatus* status) const = 0;
  virtual PmcStatus write_octets(IPmcOctetBuffer* out) const = 0;
  virtual std::uint16_t get_port(PmcStatus* status) const = 0;
  virtual std::uint32_t get_high32(PmcStatus* status) const = 0;
  virtual std::uint32_t get_low32(PmcStatus* status) const = 0;
  virtual PmcStatus set_int32(std::int32_t value) = 0;
  virtual PmcStatus set_uint32(std::uint32_t value) = 0;
  virtual PmcStatus set_text(const char* text) = 0;
  virtual PmcStatus set_text_from(const CPmcText* text) = 0;
  virtual PmcStatus set_octets(const std::uint8_t* bytes, size_t length) = 0;
  virtual PmcStatus set_octets_from(const IPmcOctetBuffer* bytes) = 0;
  virtual PmcStatus set_port(std::uint16_t port) = 0;
  virtual PmcStatus set_high32(std::uint32_t value) = 0;
  virtual PmcStatus set_low32(std::uint32_t value) = 0;
  virtual size_t get_size() const = 0;
  virtual size_t get_index_length(bool implied) const = 0;
  virtual std::uint32_t get_element(size_t index, PmcStatus* status) const = 0;
  virtual PmcStatus append_index_to(IPmsOid* oid, bool implied) const = 0;
  virtual PmcStatus write_index_to(IPmsOid* oid, bool implied) const = 0;
  // Reads the index form from the front of `oid`; `count` (-1: all) bounds an implied index.
  virtual PmcStatus set_from_index(const IPmsOid* oid, bool implied, std::int32_t count) = 0;

 protected:
  ~IPmsValue() = default;
};

// An object identifier as dotted decimal text. Its IPmsOid view is also its
// IPmsValue view: both are the same object.
class IPmsOid : public IPmsValue {
 public:
  virtual IPmsOid* clone_oid(PmcStatus* status) const = 0;
  // 0 equal, 1 the text lies below this OID, 2 this OID lies below the text,
  // 3 this OID sorts first, 4 the text sorts first (by characters, not numbers).
  virtual std::int32_t compare_text(const char* text, PmcStatus* status) const = 0;
  virtual std::int32_t compare(const IPmsOid* other, PmcStatus* status) const = 0;
  virtual PmcStatus remove_prefix_text(const char* text) = 0;
  virtual PmcStatus remove_prefix(const IPmsOid* other) = 0;
  virtual PmcStatus append_text(const char* text) = 0;
  virtual PmcStatus append_number(std::uint32_t number) = 0;
  virtual PmcStatus append_oid(const IPmsOid* other) = 0;
  virtual PmcStatus append_index_text(const char* text, std::uint32_t type, bool implied) = 0;
  virtual PmcStatus append_index(const IPmsValue* value, bool implied) = 0;
  virtual IPmsOid* take_prefix_oid(size_t count, PmcStatus* status) = 0;
  virtual PmcStatus take_prefix_into(IPmsOid* other, size_t count) = 0;
  virtual std::uint32_t take_first_number(PmcStatus* status) = 0;
  virtual IPmcOctetBuffer* take_prefix_text(size_t count, PmcStatus* status) = 0;
  virtual PmcStatus take_prefix_text_into(IPmcOctetBuffer* out, size_t count) = 0;
  virtual IPmsValue* take_index_value(std::uint32_t type, PmcStatus* status, bool implied, std::int32_t count) = 0;
  virtual PmcStatus take_index_into(IPmsValue* value, bool implied, std::int32_t count) = 0;
  virtual PmcStatus remove_range(size_t first, std::int32_t count) = 0;
  virtual IPmsValue* read_index_value(std::uint32_t type, PmcStatus* status, bool implied) const = 0;
  virtual PmcStatus read_index_into(IPmsValue* value, bool implied) const = 0;
  virtual PmcStatus write_index(const IPmsValue* value, bool implied) = 0;

 protected:
  ~IPmsOid() = default;
};

IPmsValue* pms_create_value(std::uint32_t type, PmcStatus* status);
IPmsValue* pms_create_value_by_int(std::int32_t value, std::uint32_t type, PmcStatus* status);
IPmsValue* pms_create_value_by_uint(std::uint32_t value, std::uint32_t type, PmcStatus* status);
IPmsValue* pms_create_value_by_text(const char* text, std::uint32_t type, PmcStatus* status);
IPmsOid* pms_create_oid(PmcStatus* status);
// The text must be a well-formed dotted decimal identifier (the empty text is the empty OID).
IPmsOid* pms_create_oid_by_text(const char* text, PmcStatus* status);
