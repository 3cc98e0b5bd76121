// Variable bindings and binding lists: a binding pairs a name (an OID) with a
// value and a status; a list orders bindings. Both own what they hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp/PmsValue.h"

// The status a binding gets when a response's error names another binding.
constexpr std::int32_t PMS_VARBIND_NOT_REJECTED = 100;

class IPmsVarBind {
 public:
  virtual void release() = 0;
  virtual IPmsVarBind* clone(PmcStatus* status) const = 0;
  virtual bool equals(const IPmsVarBind* other) const = 0;
  // Takes both; a missing value becomes a Null value.
  virtual PmcStatus set(IPmsOid* oid, IPmsValue* value) = 0;
  virtual PmcStatus set_pair(IPmsOid* oid, IPmsValue* value) = 0;
  // Hands each part out, or releases it when its out-parameter is null.
  virtual void detach(IPmsOid** oid, IPmsValue** value) = 0;
  virtual void set_oid(IPmsOid* oid) = 0;
  virtual void set_value(IPmsValue* value) = 0;
  virtual IPmsOid* get_oid() const = 0;
  virtual IPmsValue* get_value() const = 0;
  virtual std::int32_t get_status() const = 0;
  virtual void set_status(std::int32_t status) = 0;
  virtual void destroy() = 0;

 protected:
  ~IPmsVarBind() = default;
};

class IPmsVarBindList {
 public:
  virtual void release() = 0;
  virtual IPmsVarBindList* clone(PmcStatus* status) const = 0;
  virtual bool equals(const IPmsVarBindList* other) const = 0;
  virtual size_t get_count() const = 0;
  virtual PmcStatus add(IPmsOid* oid, IPmsValue* value) = 0;
  virtual PmcStatus append(IPmsVarBind* binding) = 0;
  virtual PmcStatus add_front(IPmsOid* oid, IPmsValue* value) = 0;
  virtual PmcStatus prepend(IPmsVarBind* binding) = 0;
  virtual PmcStatus remove_at(size_t index, IPmsVarBind** binding) = 0;
  virtual void pop_front(IPmsOid** oid, IPmsValue** value) = 0;
  virtual IPmsVarBind* pop_front_binding() = 0;
  virtual IPmsVarBind* get_at(size_t index) const = 0;
  virtual IPmsVarBindList* copy_range(size_t first, size_t count, PmcStatus* status) const = 0;
  virtual IPmsVarBindList* take_front(size_t count, PmcStatus* status) = 0;
  // Every binding gets status 100 except the one at the 1-based `error_index`.
  virtual void mark_error(std::int32_t error_status, std::int64_t error_index) = 0;
  virtual void set_all_status(std::int32_t status) = 0;
  virtual void destroy() = 0;

 protected:
  ~IPmsVarBindList() = default;
};

IPmsVarBind* pms_create_var_bind(PmcStatus* status);
IPmsVarBindList* pms_create_var_bind_list(PmcStatus* status);
