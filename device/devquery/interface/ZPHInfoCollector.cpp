// The information collector: the information tables of the bound printer
// (Host Resources and Printer MIB), its jobs and character sets from the
// enterprise MIB, and job cancelling. Every read is a fresh walk through a
// GetData component of its own.
#include "interface/ZPHInfoCollector.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interface/ZPHBinding.h"
#include "interface/ZPHDefaultUSM.h"
#include "interface/ZPHText.h"
#include "log/PmcLog.h"
#include "snmp/PmcGetData.h"
#include "snmp/PmcObjectList.h"
#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcOwn.h"
#include "snmp/PmsPdu.h"
#include "snmp/PmsValue.h"

namespace {

template <class T>
using Own = PmcOwn<T>;

constexpr size_t kRowSize[] = {
    sizeof(ZPHStorageInfo), sizeof(ZPHDeviceInfo),     sizeof(ZPHInputTrayInfo), sizeof(ZPHInputTrayInfoEx),
    sizeof(ZPHOutputTrayInfo), sizeof(ZPHTonerInfo),    sizeof(ZPHAlertInfo),     sizeof(ZPHJobInfo),
};
static_assert(std::size(kRowSize) == ZPHInfoCollector::kTableCount);

void LogStep(const char* step, PmcStatus status) {
  pmc_log("ZPH", PMC_LOG_ERROR, "%s: %d", step, status);
}

std::string TextOf(const IPmsValue* value) {
  if (!value) return {};
  PmcStatus s = PMC_OK;
  Own<IPmcOctetBuffer> t(value->to_text(&s));
  return t ? std::string(t->get_data(), t->get_length()) : std::string();
}

// The sub-identifiers of `oid` after `column` and its dot; empty when the
// OID does not lie under the column.
std::vector<std::uint32_t> IndexAfter(const std::string& oid, const char* column) {
  std::vector<std::uint32_t> out;
  size_t n = std::strlen(column);
  if (oid.size() <= n + 1 || oid.compare(0, n, column) != 0 || oid[n] != '.') return out;
  const char* p = oid.c_str() + n + 1;
  while (*p) {
    char* end = nullptr;
    unsigned long v = std::strtoul(p, &end, 10);
    if (end == p || v > 0xFFFFFFFFul) return {};
    out.push_back(static_cast<std::uint32_t>(v));
    p = *end == '.' ? end + 1 : end;
    if (*end && *end != '.') return {};
  }
  return out;
}

// One row of a walk: its bindings taken from the front, one per column.
class Row {
 public:
  explicit Row(IPmsPdu* pdu) : pdu_(pdu) {}
  bool next() {
    oid_.reset();
    value_.reset();
    IPmsOid* oid = nullptr;
    IPmsValue* value = nullptr;
    pdu_->pop_front(&oid, &value);
    oid_.reset(oid);
    value_.reset(value);
    return oid || value;
  }
  // A missing binding reads as 0 and as an empty text.
  std::int32_t integer() {
    next();
    PmcStatus s = PMC_OK;
    return value_ ? value_->get_int32(&s) : 0;
  }
  std::uint32_t uinteger() {
    next();
    PmcStatus s = PMC_OK;
    return value_ ? value_->get_uint32(&s) : 0;
  }
  template <size_t N>
  void text(char (&field)[N]) {
    next();
    std::string t = TextOf(value_.get());
    ZPHCutText(field, t.c_str(), t.size());
  }
  std::string oid_text() const { return TextOf(oid_.get()); }
  const IPmsValue* value() const { return value_.get(); }

 private:
  IPmsPdu* pdu_;
  Own<IPmsOid> oid_;
  Own<IPmsValue> value_;
};

template <class F>
PmcStatus ForEachRow(IPmsPduList* rows, F&& visit) {
  PmcStatus s = PMC_OK;
  IPmcListPosition* at = rows->begin(&s);
  if (!at) return rows->get_count() ? s : PMC_OK;
  for (size_t i = 0, n = rows->get_count(); i < n && s == PMC_OK; ++i) {
    if (IPmsPdu* pdu = rows->get_at(at)) {
      Row row(pdu);
      s = visit(row);
    }
    rows->next(at);
  }
  at->release();
  return s;
}

// The last sub-identifier of `text` when it is one of `count` listed texts
// "<base>.<n>" with n in `numbers`; else 0.
std::int32_t CodeOf(const std::string& text, const char* base, std::initializer_list<int> numbers) {
  auto index = IndexAfter(text, base);
  if (index.size() != 1) return 0;
  for (int n : numbers)
    if (index[0] == static_cast<std::uint32_t>(n)) return n;
  return 0;
}

std::int32_t DeviceTypeCode(const std::string& text) {
  if (std::int32_t c = CodeOf(text, "1.3.6.1.2.1.25.3.1",
                              {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}))
    return c;
  return CodeOf(text, "1.3.6.1.4.1.253.8.52.2",
                {101, 102, 103, 104, 105, 106, 107, 108, 109, 151, 152, 153, 154, 201, 202, 203, 204, 205, 206, 207});
}

void DateOf(const IPmsValue* value, ZPHDate* date) {
  *date = ZPHDate{};
  if (!value) return;
  size_t length = 0;
  PmcStatus s = PMC_OK;
  const std::uint8_t* o = value->get_octets(&length, &s);
  if (!o) return;
  if (length >= 2) date->fields[0] = static_cast<std::uint16_t>(o[0] * 256 + o[1]);
  for (size_t i = 2; i < 7 && i < length; ++i) date->fields[i - 1] = o[i];
}

struct Columns {
  const char* const* oids;
  size_t count;
};

Columns ColumnsOf(ZPHInfoCollector::Table table) {
  static const char* storage[] = {"1.3.6.1.2.1.25.2.3.1.2", "1.3.6.1.2.1.25.2.3.1.4", "1.3.6.1.2.1.25.2.3.1.5",
                                  "1.3.6.1.2.1.25.2.3.1.3"};
  static const char* device[] = {"1.3.6.1.2.1.25.3.2.1.2", "1.3.6.1.2.1.25.3.2.1.5", "1.3.6.1.2.1.25.3.2.1.3"};
  static const char* input[] = {
      "1.3.6.1.2.1.43.8.2.1.2",  "1.3.6.1.2.1.43.8.2.1.3",  "1.3.6.1.2.1.43.8.2.1.4",  "1.3.6.1.2.1.43.8.2.1.5",
      "1.3.6.1.2.1.43.8.2.1.6",  "1.3.6.1.2.1.43.8.2.1.7",  "1.3.6.1.2.1.43.8.2.1.8",  "1.3.6.1.2.1.43.8.2.1.9",
      "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.11", "1.3.6.1.2.1.43.8.2.1.12", "1.3.6.1.2.1.43.8.2.1.13",
      "1.3.6.1.2.1.43.8.2.1.18", "1.3.6.1.2.1.43.8.2.1.21", "1.3.6.1.2.1.43.8.2.1.22"};
  static const char* output[] = {"1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.6", "1.3.6.1.2.1.43.9.2.1.7",
                                 "1.3.6.1.2.1.43.9.2.1.12"};
  static const char* toner[] = {"1.3.6.1.2.1.43.11.1.1.5", "1.3.6.1.2.1.43.11.1.1.7", "1.3.6.1.2.1.43.11.1.1.8",
                                "1.3.6.1.2.1.43.11.1.1.9", "1.3.6.1.2.1.43.11.1.1.6"};
  static const char* alert[] = {"1.3.6.1.2.1.43.18.1.1.2", "1.3.6.1.2.1.43.18.1.1.4", "1.3.6.1.2.1.43.18.1.1.5",
                                "1.3.6.1.2.1.43.18.1.1.6", "1.3.6.1.2.1.43.18.1.1.7", "1.3.6.1.2.1.43.18.1.1.8"};
  static const char* job[] = {"1.3.6.1.4.1.253.8.59.6.1.1.4",  "1.3.6.1.4.1.253.8.59.6.1.1.9",
                              "1.3.6.1.4.1.253.8.59.6.1.1.10", "1.3.6.1.4.1.253.8.59.16.1.1.5",
                              "1.3.6.1.4.1.253.8.59.16.1.1.6", "1.3.6.1.4.1.253.8.59.6.1.1.5",
                              "1.3.6.1.4.1.253.8.59.6.1.1.6",  "1.3.6.1.4.1.253.8.59.10.1.1.7",
                              "1.3.6.1.4.1.253.8.59.6.1.1.3",  "1.3.6.1.4.1.253.8.59.10.1.1.10",
                              "1.3.6.1.4.1.253.8.59.16.1.1.4", "1.3.6.1.4.1.253.8.59.16.1.1.7"};
  switch (table) {
    case ZPHInfoCollector::kStorage: return {storage, std::size(storage)};
    case ZPHInfoCollector::kDevice: return {device, std::size(device)};
    case ZPHInfoCollector::kInputTray:
    case ZPHInfoCollector::kInputTrayEx: return {input, std::size(input)};
    case ZPHInfoCollector::kOutputTray: return {output, std::size(output)};
    case ZPHInfoCollector::kToner: return {toner, std::size(toner)};
    case ZPHInfoCollector::kAlert: return {alert, std::size(alert)};
    default: return {job, std::size(job)};
  }
}

template <class R>
void Append(std::vector<std::uint8_t>& rows, const R& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  rows.insert(rows.end(), bytes, bytes + sizeof record);
}

void FillInputTray(Row& row, ZPHInputTrayInfo* t) {
  t->type = row.integer();
  t->dimUnit = row.integer();
  t->mediaDimFeedDirDeclared = row.integer();
  t->mediaDimXFeedDirDeclared = row.integer();
  t->mediaDimFeedDirChosen = row.integer();
  t->mediaDimXFeedDirChosen = row.integer();
  t->capacityUnit = row.integer();
  t->maxCapacity = row.integer();
  t->currentLevel = row.integer();
  t->status = row.integer();
  row.text(t->mediaName);
  row.text(t->name);
  row.text(t->description);
  row.text(t->mediaType);
  row.text(t->mediaColor);
}

constexpr const char* kPrivateTrayColumn = "1.3.6.1.4.1.297.2.9999.43.8.2.1.2";

}  // namespace

ZPHInfoCollector::ZPHInfoCollector() {
  if (auto v = ZPHReadSetting(kZPHWriteCommunity); v && !v->empty()) ZPHCopyText(write_community_, v->c_str());
}

void ZPHInfoCollector::set_read_community(const char* community) {
  if (community && community[0] && ZPHCopyText(read_community_, community)) read_community_set_ = true;
}

void ZPHInfoCollector::set_write_community(const char* community) {
  if (community && community[0]) ZPHCopyText(write_community_, community);
}

std::int32_t ZPHInfoCollector::init(const char* address, std::int32_t protocol, std::uint32_t timeout_ms,
                                    std::uint32_t retries, IZPHPluginUSM* usm) {
  if (!address || !usm || !ZPHCopyText(address_, address)) return ZPH_E_ARG;
  protocol_ = protocol;
  const std::uint16_t port = ZPHAgentPort(protocol);
  if (!port) return ZPH_E_ARG;
  port_ = port;
  timeout_ms_ = timeout_ms;
  retries_ = retries;
  max_message_size_ = 0;
  version_ = usm->get_version();
  usm_ = ZPHReadUsmParams(usm);
  return ZPH_OK;
}

IPmcGetData* ZPHInfoCollector::make_component(const char* community, PmcStatus* status) const {
  Own<IPmcGetData> data(pmc_create_get_data(status));
  if (!data) {
    LogStep("pmc_create_get_data()", *status);
    return nullptr;
  }
  if (community)
    data->set_community(community);
  else if (read_community_set_)
    data->set_community(read_community_);
  *status = data->init(address_, protocol_, port_, version_, usm_, static_cast<std::int32_t>(timeout_ms_),
                       static_cast<std::int32_t>(retries_), max_message_size_);
  if (*status != PMC_OK) {
    LogStep("pGetData->init()", *status);
    return nullptr;
  }
  return data.release();
}

// A walk of `columns` into a new row list; none and the status otherwise.
static IPmsPduList* Walk(IPmcGetData* data, const char* const* columns, size_t count, PmcStatus* status) {
  for (size_t i = 0; i < count; ++i) {
    *status = data->add_oid_string(columns[i], false);
    if (*status != PMC_OK) {
      LogStep("pGetData->add_oid_string()", *status);
      return nullptr;
    }
  }
  Own<IPmsPduList> rows(pms_create_pdu_list(status));
  if (!rows) return nullptr;
  *status = data->get_data(rows.get(), columns[0]);
  if (*status != PMC_OK) {
    LogStep("pGetData->get_data()", *status);
    return nullptr;
  }
  return rows.release();
}

std::int32_t ZPHInfoCollector::read_rows(Table table, std::uint32_t kind) {
  auto& rows = rows_[table];
  rows.clear();
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_component(nullptr, &s));
  if (!data) return s;
  Columns columns = ColumnsOf(table);
  Own<IPmsPduList> list(Walk(data.get(), columns.oids, columns.count, &s));
  if (!list) return s;
  // A failing lookup or identifier ends the walk; the rows kept so far stay.
  if (table == kJob) return ForEachRow(list.get(), [&](Row& row) -> PmcStatus {
    ZPHJobInfo j{};
    row.next();
    j.type = CodeOf(TextOf(row.value()), "1.3.6.1.4.1.253.8.58.2", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    j.kindNumber = row.integer();
    j.number10 = row.integer();
    j.number16_5 = row.uinteger();
    j.number16_6 = row.uinteger();
    struct Message {
      const char* column;
      char (*field)[256];
    } messages[] = {{"1.3.6.1.4.1.253.8.59.6.1.1.5", &j.text6_5},
                    {"1.3.6.1.4.1.253.8.59.6.1.1.6", &j.text6_6},
                    {"1.3.6.1.4.1.253.8.59.10.1.1.7", &j.text10_7}};
    std::string id_oid;
    for (const Message& m : messages) {
      row.next();
      std::string oid = row.oid_text();
      PmcStatus vs = PMC_OK;
      std::int32_t value = row.value() ? row.value()->get_int32(&vs) : 0;
      auto index = IndexAfter(oid, m.column);
      if (index.empty()) return PMC_E_BADINDEX;
      PmcStatus ms = message_text(index[0], value, *m.field);
      if (ms != PMC_OK) return ms;
      id_oid = oid;
    }
    // The job identifier: the row index after its first two numbers, one
    // byte per number.
    auto index = IndexAfter(id_oid, "1.3.6.1.4.1.253.8.59.10.1.1.7");
    if (index.size() < 2) return PMC_E_BADINDEX;
    std::vector<std::uint8_t> bytes;
    for (size_t i = 2; i < index.size(); ++i) {
      if (index[i] > 255) return PMC_E_BADINDEX;
      bytes.push_back(static_cast<std::uint8_t>(index[i]));
    }
    PmcStatus vs = PMC_OK;
    Own<IPmsValue> id(pms_create_value(PMS_OCTET_STRING, &vs));
    if (!id) return vs;
    id->set_octets(bytes.data(), bytes.size());
    std::string id_text = TextOf(id.get());
    ZPHCutText(j.jobId, id_text.c_str(), id_text.size());
    row.text(j.text6_3);
    row.next();
    DateOf(row.value(), &j.date10_10);
    row.next();
    DateOf(row.value(), &j.date16_4);
    row.next();
    DateOf(row.value(), &j.date16_7);
    if (kind == 0 || (kind == 1 && j.kindNumber != 17) || (kind == 2 && j.kindNumber == 17)) Append(rows, j);
    return PMC_OK;
  });
  return ForEachRow(list.get(), [&](Row& row) -> PmcStatus {
    switch (table) {
      case kStorage: {
        ZPHStorageInfo r{};
        row.next();
        r.type = CodeOf(TextOf(row.value()), "1.3.6.1.2.1.25.2.1", {1, 2, 3, 4, 5, 6, 7, 8});
        r.allocationUnit = row.integer();
        r.size = row.integer();
        row.text(r.description);
        Append(rows, r);
        break;
      }
      case kDevice: {
        ZPHDeviceInfo r{};
        row.next();
        r.type = DeviceTypeCode(TextOf(row.value()));
        r.status = row.integer();
        row.text(r.description);
        Append(rows, r);
        break;
      }
      case kInputTray: {
        ZPHInputTrayInfo r{};
        FillInputTray(row, &r);
        Append(rows, r);
        break;
      }
      case kInputTrayEx: {
        ZPHInputTrayInfoEx r{};
        FillInputTray(row, &r.tray);
        r.extended = -1;
        Append(rows, r);
        break;
      }
      case kOutputTray: {
        ZPHOutputTrayInfo r{};
        r.type = row.integer();
        r.status = row.integer();
        row.text(r.name);
        row.text(r.description);
        Append(rows, r);
        break;
      }
      case kToner: {
        ZPHTonerInfo r{};
        if (row.integer() != 3) break;  // toner only
        r.supplyUnit = row.integer();
        r.maxCapacity = row.integer();
        r.level = row.integer();
        row.text(r.description);
        Append(rows, r);
        break;
      }
      case kAlert: {
        ZPHAlertInfo r{};
        r.severityLevel = row.integer();
        r.group = row.integer();
        r.groupIndex = row.integer();
        r.location = row.integer();
        r.code = row.integer();
        row.text(r.description);
        Append(rows, r);
        break;
      }
      default:
        break;
    }
    return PMC_OK;
  });
}

// The private column's rows go to the tray rows by their position in the
// walk: the n-th value belongs to the n-th tray; the trays beyond the
// column's rows keep -1.
std::int32_t ZPHInfoCollector::read_input_trays_ex() {
  PmcStatus s = read_rows(kInputTrayEx, 0);
  if (s != PMC_OK) return s;
  auto& rows = rows_[kInputTrayEx];
  const size_t count = rows.size() / sizeof(ZPHInputTrayInfoEx);
  if (count == 0) return ZPH_E_NOTRAYROW;

  Own<IPmcGetData> data(make_component(nullptr, &s));
  if (!data) return s;
  s = data->add_oid_string(kPrivateTrayColumn, false);
  if (s != PMC_OK) {
    LogStep("pGetData->add_oid_string()", s);
    return s;
  }
  Own<IPmsPduList> list(pms_create_pdu_list(&s));
  if (!list) return s;
  // A printer without the private column answers the walk with an error:
  // every tray then keeps -1.
  if (data->get_data(list.get(), kPrivateTrayColumn) != PMC_OK) return PMC_OK;
  size_t at = 0;
  ForEachRow(list.get(), [&](Row& row) -> PmcStatus {
    if (at >= count) return PMC_OK;
    ZPHInputTrayInfoEx r;
    std::memcpy(&r, rows.data() + at * sizeof r, sizeof r);
    r.extended = row.integer();
    std::memcpy(rows.data() + at * sizeof r, &r, sizeof r);
    ++at;
    return PMC_OK;
  });
  return PMC_OK;
}

std::int32_t ZPHInfoCollector::message_text(std::uint32_t index, std::int32_t value, char (&field)[256]) const {
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_component(nullptr, &s));
  if (!data) return s;
  char oid[128];
  std::snprintf(oid, sizeof oid, "%s.%ld.%ld.%ld", "1.3.6.1.4.1.253.8.51.5.1.1.4", static_cast<long>(index),
                static_cast<long>(value), static_cast<long>(char_sets_[1]));
  s = data->add_oid_string(oid, false);
  if (s != PMC_OK) {
    LogStep("pGetData->add_oid_string()", s);
    return s;
  }
  char text[PMC_GET_DATA_TEXT_SIZE] = {};
  s = data->get_data(text);
  if (s == PMC_OK) ZPHCutText(field, text, strnlen(text, sizeof text));
  return s;
}

std::int32_t ZPHInfoCollector::read_table(Table table, std::uint32_t kind, std::int32_t* count) {
  if (table < 0 || table >= kTableCount || !count) return ZPH_E_ARG;
  PmcStatus s;
  if (table == kJob && char_sets_[1] == 0) {
    std::int32_t ignored = 0;
    s = read_char_set(1, &ignored);
    if (s != PMC_OK) return s;
  }
  s = table == kInputTrayEx ? read_input_trays_ex() : read_rows(table, kind);
  if (s == PMC_OK) *count = static_cast<std::int32_t>(rows_[table].size() / kRowSize[table]);
  return s;
}

std::int32_t ZPHInfoCollector::get_row(Table table, std::uint32_t index, void* row) const {
  if (table < 0 || table >= kTableCount || !row) return ZPH_E_ARG;
  const auto& rows = rows_[table];
  size_t size = kRowSize[table];
  if (index >= rows.size() / size) return ZPH_E_RANGE;
  std::memcpy(row, rows.data() + size * index, size);
  return ZPH_OK;
}

std::int32_t ZPHInfoCollector::read_printer(ZPHPrinterInfo* info) {
  printer_ = ZPHPrinterInfo{};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_component(nullptr, &s));
  if (!data) return s;
  const char* columns[] = {"1.3.6.1.2.1.25.3.5.1.1", "1.3.6.1.2.1.25.3.5.1.2"};
  Own<IPmsPduList> list(Walk(data.get(), columns, 2, &s));
  if (!list) return s;
  ForEachRow(list.get(), [&](Row& row) -> PmcStatus {
    printer_ = ZPHPrinterInfo{};
    printer_.status = row.integer();
    row.next();
    size_t length = 0;
    PmcStatus os = PMC_OK;
    const std::uint8_t* o = row.value() ? row.value()->get_octets(&length, &os) : nullptr;
    for (size_t i = 0; o && i < length && i < 4; ++i) printer_.detectedErrorState[i] = o[i];
    return PMC_OK;
  });
  *info = printer_;
  return PMC_OK;
}

std::int32_t ZPHInfoCollector::read_char_set(std::uint32_t kind, std::int32_t* char_set) {
  if (kind > 1 || !char_set) return ZPH_E_ARG;
  const char* walked = kind == 0 ? "1.3.6.1.2.1.43.5.1.1.2" : "1.3.6.1.4.1.253.8.51.3.1.1.1";
  const char* looked_up = kind == 0 ? "1.3.6.1.2.1.43.7.1.1.4" : "1.3.6.1.4.1.253.8.51.4.1.1.7";
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_component(nullptr, &s));
  if (!data) return s;
  Own<IPmsPduList> list(Walk(data.get(), &walked, 1, &s));
  if (!list) return s;
  s = ForEachRow(list.get(), [&](Row& row) -> PmcStatus {
    row.next();
    auto index = IndexAfter(row.oid_text(), walked);
    if (index.empty()) return PMC_E_BADINDEX;
    PmcStatus vs = PMC_OK;
    std::int32_t localization = row.value() ? row.value()->get_int32(&vs) : 0;
    PmcStatus ls = PMC_OK;
    Own<IPmcGetData> lookup(make_component(nullptr, &ls));
    if (!lookup) return ls;
    char oid[128];
    std::snprintf(oid, sizeof oid, "%s.%ld.%ld", looked_up, static_cast<long>(index[0]),
                  static_cast<long>(localization));
    ls = lookup->add_oid_string(oid, false);
    if (ls != PMC_OK) {
      LogStep("pGetData->add_oid_string()", ls);
      return ls;
    }
    std::int32_t value = 0;
    ls = lookup->get_data(&value);
    if (ls != PMC_OK) return ls;
    char_sets_[kind] = value;
    return PMC_OK;
  });
  if (s == PMC_OK) *char_set = char_sets_[kind];
  return s;
}

std::int32_t ZPHInfoCollector::cancel_job(const char* job_id) {
  if (!job_id) return ZPH_E_ARG;
  // "101", then the identifier as an octet string index with its length.
  size_t n = strnlen(job_id, 256);
  if (n >= 256) return ZPH_E_ARG;
  std::string index = "101." + std::to_string(n);
  for (size_t i = 0; i < n; ++i) index += "." + std::to_string(static_cast<unsigned char>(job_id[i]));
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_component(write_community_, &s));
  if (!data) return s;
  s = data->add_oid_string("1.3.6.1.4.1.253.8.76.3.2.1.1", index.c_str(), 1414);
  if (s != PMC_OK) {
    LogStep("pGetData->add_oid_string()", s);
    return s;
  }
  s = data->set_data();
  if (s != PMC_OK) LogStep("pGetData->set_data()", s);
  return s;
}
