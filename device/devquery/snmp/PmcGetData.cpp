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

struct OidText {
  const char* at;
  size_t length;
};

OidText TextOf(const IPmsOid* oid) {
  size_t length = 0;
  const std::uint8_t* text = oid->get_octets(&length, nullptr);
  return {text ? reinterpret_cast<const char*>(text) : "", text ? length : 0};
}

// The offset of the first sub-identifier that two texts do not share
// character for character: the ones before it are equal.
size_t SharedStart(OidText a, OidText b) {
  size_t start = 0, n = a.length < b.length ? a.length : b.length;
  for (size_t i = 0; i < n && a.at[i] == b.at[i]; ++i)
    if (a.at[i] == '.') start = i + 1;
  return start;
}

// The sub-identifiers of an OID's text from an offset where one starts, read
// one by one as the OID class reads them (digits up to the next dot, cut to
// 32 bits; an empty text has none), without building its element table.
class Elements {
 public:
  Elements(OidText text, size_t from)
      : at_(text.at + from), end_(text.at + text.length), more_(from > 0 || text.length > 0) {}
  bool more() const { return more_; }
  std::uint32_t next() {
    std::uint32_t value = 0;
    while (at_ < end_ && *at_ >= '0' && *at_ <= '9') value = value * 10 + static_cast<std::uint32_t>(*at_++ - '0');
    while (at_ < end_ && *at_ != '.') ++at_;
    more_ = at_ < end_;
    if (more_) ++at_;
    return value;
  }

 private:
  const char* at_;
  const char* end_;
  bool more_;
};

// The order of two OIDs, sub-identifier by sub-identifier (the text order of
// the OID class would put .10 before .9).
int CompareNumeric(const IPmsOid* a, const IPmsOid* b) {
  OidText ta = TextOf(a), tb = TextOf(b);
  size_t from = SharedStart(ta, tb);
  Elements x(ta, from), y(tb, from);
  while (x.more() && y.more()) {
    std::uint32_t i = x.next(), j = y.next();
    if (i != j) return i < j ? -1 : 1;
  }
  return x.more() == y.more() ? 0 : (y.more() ? -1 : 1);
}

// Whether `oid` lies in the subtree of `base`, below it.
bool IsBelow(const IPmsOid* oid, const IPmsOid* base) {
  OidText to = TextOf(oid), tb = TextOf(base);
  size_t from = SharedStart(to, tb);
  Elements x(to, from), y(tb, from);
  while (y.more())
    if (!x.more() || x.next() != y.next()) return false;
  return x.more();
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
    s = asked->assign(first->get_oid());
    if (s != PMC_OK) break;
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
