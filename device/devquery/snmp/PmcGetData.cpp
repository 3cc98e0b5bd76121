// The GetData component (see PmcGetData.h).
#include "snmp/PmcGetData.h"

#include <cstring>
#include <new>

#include "snmp/PmcMake.h"
#include "snmp/PmcSnmpComponent.h"
#include "snmp/SessionDispatcher.h"

namespace {

bool IsException(const IPmsValue* value) {
  std::uint32_t type = value ? value->get_type() : PMS_NULL;
  return type == PMS_NO_SUCH_OBJECT || type == PMS_NO_SUCH_INSTANCE || type == PMS_END_OF_MIB_VIEW;
}

// The order of two OIDs, sub-identifier by sub-identifier (the text order of
// the OID class would put .10 before .9).
int CompareNumeric(const IPmsOid* a, const IPmsOid* b) {
  size_t na = a->get_size(), nb = b->get_size();
  for (size_t i = 0; i < na && i < nb; ++i) {
    std::uint32_t x = a->get_element(i, nullptr), y = b->get_element(i, nullptr);
    if (x != y) return x < y ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

bool IsBelow(const IPmsOid* oid, const IPmsOid* base) {
  size_t n = base->get_size();
  if (oid->get_size() <= n) return false;
  for (size_t i = 0; i < n; ++i)
    if (oid->get_element(i, nullptr) != base->get_element(i, nullptr)) return false;
  return true;
}

class CPmcGetData final : public IPmcGetData {
 public:
  void release() override { delete this; }
  PmcStatus set_community(const char* text) override { return core_.SetCommunity(text); }
  PmcStatus init(const char* address, std::int32_t protocol, std::uint16_t port, std::int32_t version,
                 const ZPHUSMParams& usm, std::int32_t timeout, std::int32_t retries,
                 std::uint32_t max_message_size) override {
    return core_.Init(address, protocol, port, version, usm, timeout, retries, max_message_size);
  }
  PmcStatus add_oid_string(const char* oid, bool instance) override;
  PmcStatus add_oid_string(const char* oid, const char* index, std::int32_t value) override;
  PmcStatus set_data() override;
  PmcStatus get_data(IPmsPduList* rows, const char* base) override;
  PmcStatus get_data(char* text) override;
  PmcStatus get_data(std::int32_t* values, std::int32_t count) override;
  PmcStatus get_data(std::int32_t* value) override;
  PmcStatus get_protocol_of(const char* address, std::int32_t* protocol) override {
    return core_.GetProtocolOf(address, protocol);
  }

 private:
  // Sends the PDU as `type` through a new dispatcher; the PDU then holds the answer.
  PmcStatus Send(std::int32_t type);
  // Takes the answer's next value; -7 when there is none. `data` is set
  // only for a value that is data: an answer with an error-status echoes
  // the request, and an exception says the object is missing.
  PmcStatus TakeValue(IPmsValue** value, bool* data);

  CPmcSnmpComponent core_;
};

PmcStatus CPmcGetData::add_oid_string(const char* oid, bool instance) {
  if (!core_.Pdu()) return PMC_E_EMPTY;
  PmcStatus s = PMC_OK;
  IPmsOid* name = pms_create_oid_by_text(oid, &s);
  if (!name) return s;
  if (instance) s = name->append_text("0");
  if (s != PMC_OK) {
    name->release();
    return s;
  }
  return core_.Pdu()->add_varbind(name, nullptr);
}

PmcStatus CPmcGetData::add_oid_string(const char* oid, const char* index, std::int32_t value) {
  if (!core_.Pdu() || !index) return core_.Pdu() ? PMC_E_ARG : PMC_E_EMPTY;
  PmcStatus s = PMC_OK;
  IPmsOid* name = pms_create_oid_by_text(oid, &s);
  if (!name) return s;
  IPmsValue* number = pms_create_value_by_int(value, PMS_INTEGER32, &s);
  if (number) s = name->append_text(index);
  if (s == PMC_OK) return core_.Pdu()->add_varbind(name, number);
  if (number) number->release();
  name->release();
  return s;
}

PmcStatus CPmcGetData::Send(std::int32_t type) {
  IPmsPdu* pdu = core_.Pdu();
  if (!pdu || !core_.Target()) return PMC_E_EMPTY;
  pdu->set_type(type);
  PmcStatus s = PMC_OK;
  IPmsSession* dispatcher = pms_create_session_dispatcher(&s);
  if (!dispatcher) return s;
  s = dispatcher->send_sync(pdu, core_.Target());
  dispatcher->release();
  return s;
}

PmcStatus CPmcGetData::TakeValue(IPmsValue** value, bool* data) {
  *value = nullptr;
  core_.Pdu()->pop_front(nullptr, value);
  if (!*value) return PMC_E_NODATA;
  *data = core_.Pdu()->get_error_status() == 0 && !IsException(*value);
  return PMC_OK;
}

PmcStatus CPmcGetData::set_data() {
  PmcStatus s = Send(PMS_PDU_SET);
  // Every error-status means the value was not written (noSuchName and
  // noAccess as much as readOnly, badValue or genErr).
  if (s == PMC_OK && core_.Pdu()->get_error_status() != 0) s = PMC_E_NODATA;
  return s;
}

PmcStatus CPmcGetData::get_data(std::int32_t* value) {
  if (!value) return PMC_E_ARG;
  return get_data(value, 1);
}

PmcStatus CPmcGetData::get_data(std::int32_t* values, std::int32_t count) {
  if (!values || count < 0) return PMC_E_ARG;
  PmcStatus s = Send(PMS_PDU_GET);
  for (std::int32_t i = 0; s == PMC_OK && i < count; ++i) {
    IPmsValue* value = nullptr;
    bool data = false;
    s = TakeValue(&value, &data);
    if (s != PMC_OK) break;
    // What the agent lacks reads as -1, as a value of another class does.
    values[i] = data ? value->get_int32(nullptr) : -1;
    value->release();
  }
  return s;
}

PmcStatus CPmcGetData::get_data(char* text) {
  if (!text) return PMC_E_ARG;
  PmcStatus s = Send(PMS_PDU_GET);
  IPmsValue* value = nullptr;
  bool data = false;
  if (s == PMC_OK) s = TakeValue(&value, &data);
  if (s != PMC_OK) return s;
  // What the agent lacks leaves the caller's text as it was.
  IPmcOctetBuffer* form = data ? value->to_text(nullptr) : nullptr;
  if (form && form->get_length() > 0) {
    const char* bytes = form->get_data();
    size_t length = strnlen(bytes, form->get_length());
    if (length > PMC_GET_DATA_TEXT_SIZE - 1) length = PMC_GET_DATA_TEXT_SIZE - 1;
    std::memcpy(text, bytes, length);
    text[length] = '\0';
  }
  if (form) form->release();
  value->release();
  return s;
}

PmcStatus CPmcGetData::get_data(IPmsPduList* rows, const char* base_text) {
  if (!rows || !base_text) return PMC_E_ARG;
  PmcStatus s = PMC_OK;
  IPmsOid* base = pms_create_oid_by_text(base_text, &s);
  if (!base) return s;
  // What the last request asked for first: each answer must lie beyond it,
  // so that an agent repeating itself cannot keep the walk going.
  IPmsOid* asked = base->clone_oid(&s);
  IPmsSession* dispatcher = asked ? pms_create_session_dispatcher(&s) : nullptr;
  IPmsPdu* pdu = core_.Pdu();
  if (dispatcher && (!pdu || !core_.Target())) s = PMC_E_EMPTY;
  while (dispatcher && s == PMC_OK) {
    pdu->set_type(PMS_PDU_GETNEXT);
    s = dispatcher->send_sync(pdu, core_.Target());
    if (s != PMC_OK) break;
    // An SNMPv1 agent ends its view with an error (noSuchName), later
    // versions with endOfMibView: both end the table.
    if (pdu->get_error_status() != 0) break;
    IPmsVarBindList* bindings = pdu->get_varbinds();
    IPmsVarBind* first = bindings ? bindings->get_at(0) : nullptr;
    if (!first || !first->get_oid()) {
      s = PMC_E_NODATA;
      break;
    }
    if (IsException(first->get_value()) || !IsBelow(first->get_oid(), base) ||
        CompareNumeric(first->get_oid(), asked) <= 0)
      break;
    IPmsPdu* row = pdu->clone(&s);
    if (!row) break;
    s = rows->push_back(row);
    if (s != PMC_OK) {
      row->release();
      break;
    }
    IPmsOid* next = first->get_oid()->clone_oid(&s);
    if (!next) break;
    asked->release();
    asked = next;
    // The next GetNextRequest carries the answer's OIDs with empty values,
    // so long texts of one row do not swell the request for the next.
    for (size_t i = 0; s == PMC_OK && i < bindings->get_count(); ++i) {
      IPmsValue* null_value = pms_create_value(PMS_NULL, &s);
      if (null_value) bindings->get_at(i)->set_value(null_value);
    }
  }
  if (dispatcher) dispatcher->release();
  if (asked) asked->release();
  base->release();
  return s;
}

}  // namespace

IPmcGetData* pmc_create_get_data(PmcStatus* status) {
  return PmcNew<CPmcGetData>(status);
}
