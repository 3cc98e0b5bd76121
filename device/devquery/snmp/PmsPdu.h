// The protocol data unit of the SNMP object model: a binding list with the
// request header (request-id, error-status, error-index) or the SNMPv1 trap
// header (time-stamp and the trap identifier, held as the enterprise).
#pragma once

#include <cstdint>

#include "snmp/PmsVarBind.h"

// PDU type codes; the codec derives the message tag from them.
constexpr std::int32_t PMS_PDU_NONE = -1;
constexpr std::int32_t PMS_PDU_GET = 0;
constexpr std::int32_t PMS_PDU_GETNEXT = 1;
constexpr std::int32_t PMS_PDU_RESPONSE = 2;
constexpr std::int32_t PMS_PDU_SET = 3;
constexpr std::int32_t PMS_PDU_TRAP = 4;
constexpr std::int32_t PMS_PDU_GETBULK = 5;
constexpr std::int32_t PMS_PDU_INFORM = 6;
constexpr std::int32_t PMS_PDU_V2TRAP = 7;
constexpr std::int32_t PMS_PDU_REPORT = 8;

class IPmsPdu {
 public:
  virtual void release() = 0;
  virtual void reset() = 0;
  virtual IPmsPdu* clone(PmcStatus* status) const = 0;
  virtual PmcStatus assign(const IPmsPdu* other) = 0;
  virtual PmcStatus copy_header(const IPmsPdu* other) = 0;
  virtual bool equals(const IPmsPdu* other) const = 0;
  virtual std::int32_t get_type() const = 0;
  virtual void set_type(std::int32_t type) = 0;
  virtual IPmsVarBindList* get_varbinds() const = 0;
  virtual void set_varbinds(IPmsVarBindList* list) = 0;
  virtual IPmsVarBindList* detach_varbinds() = 0;
  virtual PmcStatus add_varbind(IPmsOid* oid, IPmsValue* value) = 0;
  virtual PmcStatus append_varbind(IPmsVarBind* binding) = 0;
  virtual PmcStatus add_varbind_front(IPmsOid* oid, IPmsValue* value) = 0;
  virtual PmcStatus prepend_varbind(IPmsVarBind* binding) = 0;
  virtual void pop_front(IPmsOid** oid, IPmsValue** value) = 0;
  virtual IPmsVarBind* pop_front_binding() = 0;
  virtual std::int32_t get_request_id() const = 0;
  virtual std::int32_t get_error_status() const = 0;
  virtual std::int64_t get_error_index() const = 0;
  virtual void set_request_id(std::int32_t id) = 0;
  virtual void set_error_status(std::int32_t status) = 0;
  virtual void set_error_index(std::int64_t index) = 0;
  virtual IPmsValue* get_timestamp() const = 0;
  virtual IPmsOid* get_enterprise() const = 0;
  virtual IPmsValue* detach_timestamp() = 0;
  virtual IPmsOid* detach_enterprise() = 0;
  // A TimeTicks value only (-2 otherwise, keeping the old one).
  virtual PmcStatus set_timestamp(IPmsValue* value) = 0;
  // An OID value only (-2 otherwise).
  virtual PmcStatus set_enterprise(IPmsValue* value) = 0;
  virtual void destroy() = 0;

 protected:
  ~IPmsPdu() = default;
};

IPmsPdu* pms_create_pdu(PmcStatus* status);
