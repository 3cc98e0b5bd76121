// The PDU of the SNMP object model.
#include "snmp/PmsPdu.h"

#include <new>

#include "snmp/PmcMake.h"
#include "snmp/PmcObjectList.h"
#include "snmp/PmcPool.h"

namespace {

template <class T>
bool BothNoneOrEqual(const T* a, const T* b) {
  if (!a || !b) return !a && !b;
  return a->equals(b);
}

class CPmsPdu final : public IPmsPdu, public CPmcPooled {
 public:
  ~CPmsPdu() { destroy(); }
  void release() override { delete this; }
  void reset() override {
    destroy();
    type_ = PMS_PDU_NONE;
    error_status_ = -1;
    error_index_ = 0;
  }
  IPmsPdu* clone(PmcStatus* status) const override { return PmcCopyByAssign<CPmsPdu>(this, status); }
  PmcStatus assign(const IPmsPdu* other) override {
    if (!other) return PMC_E_ARG;
    if (other == this) return PMC_OK;
    if (PmcStatus s = copy_header(other); s != PMC_OK) return s;
    IPmsVarBindList* list = nullptr;
    if (other->get_varbinds()) {
      PmcStatus s = PMC_OK;
      list = other->get_varbinds()->clone(&s);
      if (!list) return s;
    }
    set_varbinds(list);
    return PMC_OK;
  }
  PmcStatus copy_header(const IPmsPdu* other) override {
    if (!other) return PMC_E_ARG;
    if (other == this) return PMC_OK;
    PmcStatus s = PMC_OK;
    IPmsValue* timestamp = other->get_timestamp() ? other->get_timestamp()->clone(&s) : nullptr;
    if (s != PMC_OK) return s;
    IPmsOid* enterprise = other->get_enterprise() ? other->get_enterprise()->clone_oid(&s) : nullptr;
    if (s != PMC_OK) {
      if (timestamp) timestamp->release();
      return s;
    }
    type_ = other->get_type();
    request_id_ = other->get_request_id();
    error_status_ = other->get_error_status();
    error_index_ = other->get_error_index();
    Replace(timestamp_, timestamp);
    Replace(enterprise_, enterprise);
    return PMC_OK;
  }
  bool equals(const IPmsPdu* other) const override {
    if (!other || type_ == PMS_PDU_NONE || other->get_type() != type_) return false;
    if (type_ == PMS_PDU_TRAP) {
      if (!BothNoneOrEqual<IPmsValue>(timestamp_, other->get_timestamp()) ||
          !BothNoneOrEqual<IPmsValue>(enterprise_, other->get_enterprise()))
        return false;
    } else if (request_id_ != other->get_request_id() || error_status_ != other->get_error_status() ||
               error_index_ != other->get_error_index()) {
      return false;
    }
    return BothNoneOrEqual<IPmsVarBindList>(list_, other->get_varbinds());
  }
  std::int32_t get_type() const override { return type_; }
  void set_type(std::int32_t type) override { type_ = type; }
  IPmsVarBindList* get_varbinds() const override { return list_; }
  void set_varbinds(IPmsVarBindList* list) override { Replace(list_, list); }
  IPmsVarBindList* detach_varbinds() override {
    IPmsVarBindList* list = list_;
    list_ = nullptr;
    return list;
  }
  PmcStatus add_varbind(IPmsOid* oid, IPmsValue* value) override {
    PmcStatus s = EnsureList();
    return s == PMC_OK ? list_->add(oid, value) : s;
  }
  PmcStatus append_varbind(IPmsVarBind* binding) override {
    PmcStatus s = EnsureList();
    return s == PMC_OK ? list_->append(binding) : s;
  }
  PmcStatus add_varbind_front(IPmsOid* oid, IPmsValue* value) override {
    PmcStatus s = EnsureList();
    return s == PMC_OK ? list_->add_front(oid, value) : s;
  }
  PmcStatus prepend_varbind(IPmsVarBind* binding) override {
    PmcStatus s = EnsureList();
    return s == PMC_OK ? list_->prepend(binding) : s;
  }
  void pop_front(IPmsOid** oid, IPmsValue** value) override {
    if (list_) list_->pop_front(oid, value);
  }
  IPmsVarBind* pop_front_binding() override { return list_ ? list_->pop_front_binding() : nullptr; }
  std::int32_t get_request_id() const override { return request_id_; }
  std::int32_t get_error_status() const override { return error_status_; }
  std::int64_t get_error_index() const override { return error_index_; }
  void set_request_id(std::int32_t id) override { request_id_ = id; }
  void set_error_status(std::int32_t status) override { error_status_ = status; }
  void set_error_index(std::int64_t index) override { error_index_ = index; }
  IPmsValue* get_timestamp() const override { return timestamp_; }
  IPmsOid* get_enterprise() const override { return enterprise_; }
  IPmsValue* detach_timestamp() override {
    IPmsValue* v = timestamp_;
    timestamp_ = nullptr;
    return v;
  }
  IPmsOid* detach_enterprise() override {
    IPmsOid* v = enterprise_;
    enterprise_ = nullptr;
    return v;
  }
  PmcStatus set_timestamp(IPmsValue* value) override {
    if (!value || value->get_type() != PMS_TIMETICKS) return PMC_E_ARG;
    Replace(timestamp_, value);
    return PMC_OK;
  }
  PmcStatus set_enterprise(IPmsValue* value) override {
    if (!value || value->get_type() != PMS_OID || !value->as_oid()) return PMC_E_ARG;
    Replace(enterprise_, value->as_oid());
    return PMC_OK;
  }
  void destroy() override {
    Replace(list_, static_cast<IPmsVarBindList*>(nullptr));
    Replace(timestamp_, static_cast<IPmsValue*>(nullptr));
    Replace(enterprise_, static_cast<IPmsOid*>(nullptr));
  }

 private:
  template <class T>
  static void Replace(T*& slot, T* value) {
    if (slot && slot != value) slot->release();
    slot = value;
  }
  PmcStatus EnsureList() {
    if (list_) return PMC_OK;
    PmcStatus s = PMC_OK;
    list_ = pms_create_var_bind_list(&s);
    return s;
  }

  std::int32_t type_ = PMS_PDU_NONE;
  IPmsVarBindList* list_ = nullptr;
  std::int32_t request_id_ = 0;
  std::int32_t error_status_ = 0;
  std::int64_t error_index_ = 0;
  IPmsValue* timestamp_ = nullptr;
  IPmsOid* enterprise_ = nullptr;
};

}  // namespace

IPmsPdu* pms_create_pdu(PmcStatus* status) {
  return PmcNew<CPmsPdu>(status);
}

IPmsPduList* pms_create_pdu_list(PmcStatus* status) {
  return PmcNew<CPmcObjectList<IPmsPdu>>(status);
}
