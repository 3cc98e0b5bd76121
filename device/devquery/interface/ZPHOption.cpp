// The option classes: eight readers that fill the option members from the
// printer, each through a GetData component of its own, and the answers by
// option name.
#include "interface/ZPHOption.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "interface/ZPHBinding.h"
#include "interface/ZPHText.h"
#include "log/PmcLog.h"
#include "snmp/PmcGetData.h"
#include "snmp/PmcObjectList.h"
#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcOwn.h"
#include "snmp/PmsPdu.h"
#include "snmp/PmsValue.h"

const ZPHModel kZPHModels[3] = {
    {"1.3.6.1.4.1.119.1.40.297.93.1.38.20.2", "Lumeno 4100"},
    {"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5", "Lumeno 4200"},
    {"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8", "Lumeno 4300"},
};

namespace {

template <class T>
using Own = PmcOwn<T>;

void LogStep(const char* step) {
  pmc_log("ZPH", PMC_LOG_ERROR, "%s", step);
}

// One row of a table walk, its values taken from the front.
class Row {
 public:
  explicit Row(IPmsPdu* pdu) : pdu_(pdu) {}
  // A missing column reads as 0.
  std::int32_t integer() {
    Own<IPmsValue> v(take());
    PmcStatus s = PMC_OK;
    return v ? v->get_int32(&s) : 0;
  }
  template <size_t N>
  void text(char (&field)[N]) {
    Own<IPmsValue> v(take());
    PmcStatus s = PMC_OK;
    Own<IPmcOctetBuffer> t(v ? v->to_text(&s) : nullptr);
    if (t)
      ZPHCutText(field, t->get_data(), t->get_length());
    else
      ZPHCutText(field, "", 0);
  }

 private:
  IPmsValue* take() {
    IPmsOid* oid = nullptr;
    IPmsValue* value = nullptr;
    pdu_->pop_front(&oid, &value);
    if (oid) oid->release();
    return value;
  }
  IPmsPdu* pdu_;
};

// Visits every row of a walk in list order.
template <class F>
void ForEachRow(IPmsPduList* rows, F&& visit) {
  PmcStatus s = PMC_OK;
  IPmcListPosition* at = rows->begin(&s);
  if (!at) return;
  for (size_t i = 0, n = rows->get_count(); i < n; ++i) {
    if (IPmsPdu* pdu = rows->get_at(at)) {
      Row row(pdu);
      visit(row);
    }
    rows->next(at);
  }
  at->release();
}

// Walks the table whose columns `data` reads, from its first column, and
// visits every row; a failed walk is logged and its status returned.
template <class F>
PmcStatus WalkRows(IPmcGetData* data, const char* first_column, F&& visit) {
  PmcStatus s = PMC_OK;
  Own<IPmsPduList> rows(pms_create_pdu_list(&s));
  if (!rows) return s;
  s = data->get_data(rows.get(), first_column);
  if (s != PMC_OK) {
    LogStep("pGetData->get_data()");
    return s;
  }
  ForEachRow(rows.get(), visit);
  return PMC_OK;
}

struct MediaSize {
  std::int32_t code, short_edge, long_edge;
};
// Searched in this order; where tolerance windows overlap, the order decides.
constexpr MediaSize kSizes[] = {
    {1, 215900, 279400},    {2, 215900, 355600},    {3, 254000, 330200},    {4, 228600, 304800},
    {5, 104775, 241300},    {6, 177800, 228600},    {7, 228600, 279400},    {8, 254000, 355600},
    {10, 152400, 228600},   {11, 254000, 381000},   {15, 431800, 558800},   {16, 558800, 863600},
    {17, 863600, 1117600},  {21, 841000, 1189000},  {22, 594000, 841000},   {23, 420000, 594000},
    {24, 297000, 420000},   {25, 210000, 297000},   {26, 148000, 210000},   {27, 105000, 148000},
    {28, 74000, 105000},    {29, 52000, 74000},     {30, 37000, 52000},     {31, 26000, 37000},
    {41, 1000000, 1414000}, {42, 707000, 1000000},  {43, 500000, 707000},   {44, 353000, 500000},
    {45, 250000, 353000},   {46, 176000, 250000},   {47, 125000, 176000},   {48, 88000, 125000},
    {49, 62000, 88000},     {50, 44000, 62000},     {51, 31000, 44000},     {61, 917000, 1297000},
    {62, 648000, 917000},   {63, 458000, 648000},   {64, 324000, 458000},   {65, 229000, 324000},
    {66, 162000, 229000},   {67, 114000, 162000},   {68, 81000, 114000},    {69, 57000, 81000},
    {70, 110000, 220000},   {81, 1030000, 1456000}, {82, 728000, 1030000},  {83, 515000, 728000},
    {84, 364000, 515000},   {85, 257000, 364000},   {86, 182000, 257000},   {87, 128000, 182000},
    {88, 91000, 128000},    {89, 64000, 91000},     {90, 45000, 64000},     {91, 32000, 45000},
    {10001, 279400, 431800}, {10002, 215900, 330200}, {10003, 100000, 148000}, {10005, 267000, 388000},
    {10006, 194000, 267000}, {10007, 140000, 215900}, {10008, 203200, 254000}, {10009, 304800, 457200},
    {10010, 304800, 482600}, {10011, 320000, 457200}, {10012, 320000, 450000}, {10013, 120000, 235000},
};
static_assert(std::size(kSizes) == 68);

}  // namespace

CZPHDevCommOption::CZPHDevCommOption() = default;
CZPHDevCommOption::CZPHDevCommOption(const CZPHDevCommOption&) = default;
CZPHDevCommOption& CZPHDevCommOption::operator=(const CZPHDevCommOption&) = default;
CZPHDevCommOption::~CZPHDevCommOption() = default;

void CZPHDevCommOption::destroy() { delete this; }

void CZPHDevCommOption::SetCommunityStr(const char* community) {
  if (!community) return;
  ZPHCutText(community_, community, strnlen(community, sizeof community_));
  community_set_ = 1;
}

std::int32_t CZPHDevCommOption::Init(std::int32_t protocol, const char* address, IZPHPluginUSM* usm, DWORD timeout,
                                     DWORD retries, DWORD max_message_size) {
  if (!address || !usm || !ZPHCopyText(address_, address)) return ZPH_E_ARG;
  protocol_ = protocol;
  const std::uint16_t port = ZPHAgentPort(protocol);
  if (!port) return ZPH_E_ARG;
  port_ = port;
  timeout_ = timeout;
  retries_ = retries;
  max_message_size_ = max_message_size;
  version_ = usm->get_version();
  usm_ = ZPHReadUsmParams(usm);
  return ZPH_OK;
}

IPmcGetData* CZPHDevCommOption::make_component(PmcStatus* status) const {
  IPmcGetData* data = pmc_create_get_data(status);
  if (!data) LogStep("pmc_create_get_data()");
  return data;
}

PmcStatus CZPHDevCommOption::init_component(IPmcGetData* data) const {
  if (community_set_) data->set_community(community_);
  PmcStatus s = data->init(address_, protocol_, port_, version_, usm_, static_cast<std::int32_t>(timeout_),
                           static_cast<std::int32_t>(retries_), max_message_size_);
  if (s != PMC_OK) LogStep("pGetData->init()");
  return s;
}

IPmcGetData* CZPHDevCommOption::make_reader(const char* const* oids, size_t count, bool scalar,
                                            PmcStatus* status) const {
  Own<IPmcGetData> data(make_component(status));
  if (!data) return nullptr;
  *status = init_component(data.get());
  if (*status != PMC_OK) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    *status = data->add_oid_string(oids[i], scalar);
    if (*status != PMC_OK) {
      LogStep("pGetData->add_oid_string()");
      return nullptr;
    }
  }
  return data.release();
}

void CZPHDevCommOption::initialize_data() {
  std::memset(rom_version_, 0, sizeof rom_version_);
  std::memset(sys_name_, 0, sizeof sys_name_);
  std::memset(netware_name_, 0, sizeof netware_name_);
  duplex_module_ = manual_feed_ = 0;
  memory_size_ = rom_major_ = rom_minor_ = rom_revision_ = 0;
  min_password_length_ = user_prompt_ = 0;
  device_count_ = input_count_ = output_count_ = 0;
}

std::int32_t CZPHDevCommOption::refresh_options() {
  initialize_data();
  using Reader = std::int32_t (CZPHDevCommOption::*)();
  constexpr Reader kReaders[] = {
      &CZPHDevCommOption::refresh_system_attributes, &CZPHDevCommOption::refresh_hrdevice_table,
      &CZPHDevCommOption::refresh_input_tray_table,  &CZPHDevCommOption::refresh_output_tray_table,
      &CZPHDevCommOption::refresh_memory_size,       &CZPHDevCommOption::refresh_prt_media_table,
      &CZPHDevCommOption::refresh_netware_attributes, &CZPHDevCommOption::refresh_xcm_hrdev_detail_setting,
  };
  for (Reader r : kReaders) {
    std::int32_t s = (this->*r)();
    if (s != PMC_OK) return s;
  }
  return PMC_OK;
}

std::int32_t CZPHDevCommOption::refresh_system_attributes() {
  const char* oids[] = {"1.3.6.1.2.1.1.5"};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_reader(oids, 1, true, &s));
  if (!data) return s;
  char text[PMC_GET_DATA_TEXT_SIZE] = {};
  s = data->get_data(text);
  if (s == PMC_OK) ZPHCutText(sys_name_, text, strnlen(text, sizeof text));
  return s;
}

std::int32_t CZPHDevCommOption::refresh_hrdevice_table() {
  const char* oids[] = {"1.3.6.1.2.1.25.3.2.1.1", "1.3.6.1.2.1.25.3.2.1.3", "1.3.6.1.2.1.25.3.2.1.5"};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_reader(oids, 3, false, &s));
  if (!data) return s;
  std::int32_t result = PMC_OK;
  s = WalkRows(data.get(), oids[0], [&](Row& row) {
    DeviceRow d{};
    d.index = row.integer();
    row.text(d.description);
    d.status = row.integer();
    if (d.index == 10) {
      ZPHCutText(rom_version_, d.description, strnlen(d.description, sizeof d.description));
      result = parse_version_value();
    }
    if (device_count_ < 50) devices_[device_count_++] = d;
  });
  return s != PMC_OK ? s : result;
}

std::int32_t CZPHDevCommOption::refresh_input_tray_table() {
  const char* oids[] = {"1.3.6.1.2.1.43.8.2.1.2",  "1.3.6.1.2.1.43.8.2.1.3",  "1.3.6.1.2.1.43.8.2.1.6",
                        "1.3.6.1.2.1.43.8.2.1.7",  "1.3.6.1.2.1.43.8.2.1.8",  "1.3.6.1.2.1.43.8.2.1.9",
                        "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.13", "1.3.6.1.2.1.43.8.2.1.18",
                        "1.3.6.1.2.1.43.8.2.1.21"};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_reader(oids, std::size(oids), false, &s));
  if (!data) return s;
  std::int32_t position = 0;
  s = WalkRows(data.get(), oids[0], [&](Row& row) {
    InputTrayRow t{};
    t.position = ++position;
    t.type = row.integer();
    std::int32_t unit = row.integer();
    t.feed = row.integer();
    t.cross = row.integer();
    std::int32_t capacity_unit = row.integer();
    std::int32_t max_capacity = row.integer();
    std::int32_t level = row.integer();
    row.text(t.name);
    row.text(t.description);
    row.text(t.media_type);
    t.size = 10000;
    t.direction = 1;
    MediaDimensionToMediumSize(unit, t.feed, t.cross, &t.size, &t.direction);
    t.capacity = t.percent = -1;
    ConvertMediumLevel(capacity_unit, max_capacity, level, &t.capacity, &t.percent);
    if (t.type == 5) manual_feed_ = 1;
    if (input_count_ < 20) inputs_[input_count_++] = t;
  });
  return s;
}

std::int32_t CZPHDevCommOption::refresh_output_tray_table() {
  const char* oids[] = {"1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.7", "1.3.6.1.2.1.43.9.2.1.24"};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_reader(oids, 3, false, &s));
  if (!data) return s;
  std::int32_t position = 0;
  s = WalkRows(data.get(), oids[0], [&](Row& row) {
    OutputTrayRow o{};
    o.position = ++position;
    o.type = row.integer();
    char name[64];
    row.text(name);
    o.offset_stacking = row.integer();
    if (output_count_ < 20) outputs_[output_count_++] = o;
  });
  return s;
}

std::int32_t CZPHDevCommOption::refresh_memory_size() {
  const char* oids[] = {"1.3.6.1.2.1.25.2.2"};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_reader(oids, 1, true, &s));
  if (!data) return s;
  std::int32_t value = 0;
  s = data->get_data(&value);
  if (s != PMC_OK) {
    LogStep("pGetData->get_data()");
    return s;
  }
  memory_size_ = value;
  return PMC_OK;
}

std::int32_t CZPHDevCommOption::refresh_prt_media_table() {
  const char* oids[] = {"1.3.6.1.2.1.43.13.4.1.9"};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_reader(oids, 1, false, &s));
  if (!data) return s;
  s = WalkRows(data.get(), oids[0], [&](Row& row) {
    std::int32_t type = row.integer();
    if (type == 3 || type == 4) duplex_module_ = 1;
  });
  return s;
}

std::int32_t CZPHDevCommOption::refresh_netware_attributes() {
  const char* oids[] = {"1.3.6.1.4.1.253.8.64.4.2.1.7.10.19159104"};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_reader(oids, 1, false, &s));
  if (!data) return s;
  char text[PMC_GET_DATA_TEXT_SIZE] = {};
  s = data->get_data(text);
  if (s != PMC_OK) {
    LogStep("pGetData->get_data()");
    return s;
  }
  ZPHCutText(netware_name_, text, strnlen(text, sizeof text));
  return PMC_OK;
}

std::int32_t CZPHDevCommOption::refresh_xcm_hrdev_detail_setting() {
  const char* oids[] = {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.5", "1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.6"};
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_reader(oids, 2, false, &s));
  if (!data) return s;
  std::int32_t values[2] = {};
  s = data->get_data(values, 2);
  if (s != PMC_OK) {
    LogStep("pGetData->get_data()");
    return s;
  }
  if (values[0] >= 0) min_password_length_ = values[0];
  if (values[1] >= 0) user_prompt_ = values[1];
  return PMC_OK;
}

std::int32_t CZPHDevCommOption::parse_version_value() {
  int major = 0, minor = 0, revision = 0;
  if (std::sscanf(rom_version_, "Printer Controller v%d.%d.%d - Processor", &major, &minor, &revision) == 3) {
    rom_major_ = major;
    rom_minor_ = minor;
    rom_revision_ = revision;
    return PMC_OK;
  }
  LogStep("invalid PrinterROMVersion format");
  return PMC_E_SYSTEM;
}

bool CZPHDevCommOption::has_device_index(int index) const {
  for (std::int32_t i = 0; i < device_count_; ++i)
    if (devices_[i].index == index) return true;
  return false;
}

void CZPHDevCommOption::MediaDimensionToMediumSize(std::int32_t unit, std::int32_t feed, std::int32_t cross,
                                                   std::int32_t* size, std::int32_t* direction) {
  if (unit != 4 || feed < 0 || cross < 0) return;
  std::int64_t short_edge = feed < cross ? feed : cross;
  std::int64_t long_edge = feed < cross ? cross : feed;
  for (const MediaSize& m : kSizes) {
    if (std::llabs(m.short_edge - short_edge) <= 2000 && std::llabs(m.long_edge - long_edge) <= 2000) {
      *size = m.code;
      *direction = feed >= cross ? 3 : 2;
      return;
    }
  }
}

void CZPHDevCommOption::ConvertMediumLevel(std::int32_t unit, std::int32_t max_capacity, std::int32_t level,
                                           std::int32_t* capacity, std::int32_t* percent) {
  if (unit != 8) return;
  *capacity = max_capacity;
  *percent = level < 0 || max_capacity < 1
                 ? -1
                 : static_cast<std::int32_t>((static_cast<std::int64_t>(level) * 100 + 50) / max_capacity);
}

std::int32_t CZPHDevCommOption::get_option(const char* name, char** text, int index) const {
  if (!name || !text) return ZPH_E_ARG;
  struct Scalar {
    const char* name;
    const char* text;
  } scalars[] = {{"PrinterRomVersion", rom_version_}, {"SysName", sys_name_}, {"NetWareSAPUnitName", netware_name_}};
  for (const Scalar& s : scalars) {
    if (std::strcmp(name, s.name) != 0) continue;
    *text = const_cast<char*>(s.text);
    return ZPH_OK;
  }
  const bool tray = std::strcmp(name, "InputTrayName") == 0 || std::strcmp(name, "InputTrayDescription") == 0 ||
                    std::strcmp(name, "InputTrayMediaType") == 0;
  if (!tray) return ZPH_E_UNSUPPORTED;
  if (index < 0 || index >= input_count_) return ZPH_E_RANGE;
  const InputTrayRow& t = inputs_[index];
  const char* value = std::strcmp(name, "InputTrayName") == 0          ? t.name
                      : std::strcmp(name, "InputTrayDescription") == 0 ? t.description
                                                                        : t.media_type;
  *text = const_cast<char*>(value);
  return ZPH_OK;
}

std::int32_t CZPHDevCommOption::get_option(const char* name, DWORD* value, int) const {
  return name && value ? ZPH_E_UNSUPPORTED : ZPH_E_ARG;
}

std::int32_t CZPHDevCommOption::get_option(const char* name, std::int32_t* value, int index) const {
  if (!name || !value) return ZPH_E_ARG;
  struct Scalar {
    const char* name;
    std::int32_t value;
  } scalars[] = {
      {"MemorySizeInKByte", memory_size_},      {"MemorySizeInMByte", memory_size_ / 1024},
      {"NumberOfInputTray", input_count_},       {"PrinterRomVersionMajor", rom_major_},
      {"PrinterRomVersionMinor", rom_minor_},    {"PrinterRomVersionRevision", rom_revision_},
      {"UserPromptSetting", user_prompt_},       {"MinPasswordLength", min_password_length_},
  };
  for (const Scalar& s : scalars) {
    if (std::strcmp(name, s.name) != 0) continue;
    *value = s.value;
    return ZPH_OK;
  }
  using Field = std::int32_t InputTrayRow::*;
  struct Column {
    const char* name;
    Field field;
  } columns[] = {
      {"InputTrayIndex", &InputTrayRow::position},
      {"InputTrayType", &InputTrayRow::type},
      {"InputTrayMaxCapacityInSheets", &InputTrayRow::capacity},
      {"InputTrayCurrentLevelInPercent", &InputTrayRow::percent},
      {"InputTrayMediaSize", &InputTrayRow::size},
      {"InputTrayMediaDirection", &InputTrayRow::direction},
      {"InputTrayMediaDimFeedDirChosen", &InputTrayRow::feed},
      {"InputTrayMediaDimXFeedDirChosen", &InputTrayRow::cross},
  };
  for (const Column& c : columns) {
    if (std::strcmp(name, c.name) != 0) continue;
    if (index < 0 || index >= input_count_) return ZPH_E_RANGE;
    *value = inputs_[index].*c.field;
    return ZPH_OK;
  }
  return ZPH_E_UNSUPPORTED;
}

std::int32_t CZPHDevCommOption::get_option(const char* name, bool* value, int) const {
  if (!name || !value) return ZPH_E_ARG;
  struct Flag {
    const char* name;
    bool value;
  } flags[] = {
      {"Scanner", has_device_index(102)},    {"Copier", has_device_index(103)},
      {"HardDisk", has_device_index(11)},    {"RamDisk", has_device_index(3)},
      {"DuplexModule", duplex_module_ != 0}, {"InTrayMSI", manual_feed_ != 0},
      {"InTrayEx1", has_device_index(110)},  {"InTrayEx2", has_device_index(116)},
      {"OutTraySide", has_device_index(113)}, {"OutTrayHCCT", has_device_index(164)},
  };
  for (const Flag& f : flags) {
    if (std::strcmp(name, f.name) != 0) continue;
    *value = f.value;
    return ZPH_OK;
  }
  return ZPH_E_UNSUPPORTED;
}

CZPHQuillonPOrbelOption::CZPHQuillonPOrbelOption() = default;
CZPHQuillonPOrbelOption::CZPHQuillonPOrbelOption(const CZPHQuillonPOrbelOption&) = default;
CZPHQuillonPOrbelOption& CZPHQuillonPOrbelOption::operator=(const CZPHQuillonPOrbelOption&) = default;
CZPHQuillonPOrbelOption::~CZPHQuillonPOrbelOption() = default;

std::int32_t CZPHQuillonPOrbelOption::Init(std::int32_t protocol, const char* address, IZPHPluginUSM* usm,
                                           DWORD timeout, DWORD retries, DWORD max_message_size) {
  std::int32_t status = CZPHDevCommOption::Init(protocol, address, usm, timeout, retries, max_message_size);
  return status == ZPH_OK ? is_supported_device() : status;
}

bool CZPHQuillonPOrbelOption::is_supported_OID(const char* prefix) {
  if (!prefix) return true;
  return std::strncmp(sys_object_id_, prefix, std::strlen(prefix)) == 0;
}

std::int32_t CZPHQuillonPOrbelOption::get_option(const char* name, char** text, int index) const {
  if (!name || !text) return ZPH_E_ARG;
  return CZPHDevCommOption::get_option(name, text, index);
}

std::int32_t CZPHQuillonPOrbelOption::get_option(const char* name, std::int32_t* value, int index) const {
  if (!name || !value) return ZPH_E_ARG;
  return CZPHDevCommOption::get_option(name, value, index);
}

std::int32_t CZPHQuillonPOrbelOption::get_option(const char* name, bool* value, int index) const {
  if (!name || !value) return ZPH_E_ARG;
  return CZPHDevCommOption::get_option(name, value, index);
}

std::int32_t CZPHQuillonPOrbelOption::is_supported_device() {
  PmcStatus s = PMC_OK;
  Own<IPmcGetData> data(make_component(&s));
  if (!data) return s;
  std::int32_t protocol = 0;
  s = data->get_protocol_of(address_, &protocol);
  if (s != PMC_OK) return s;
  if (protocol != protocol_) return ZPH_E_ARG;
  s = init_component(data.get());
  if (s != PMC_OK) return s;
  s = data->add_oid_string("1.3.6.1.2.1.1.2", true);
  if (s != PMC_OK) {
    LogStep("pGetData->add_oid_string()");
    return s;
  }
  char text[PMC_GET_DATA_TEXT_SIZE] = {};
  s = data->get_data(text);
  if (s != PMC_OK) return s;
  for (const ZPHModel& m : kZPHModels) {
    if (std::strncmp(text, m.prefix, 37) != 0) continue;
    ZPHCutText(sys_object_id_, text, strnlen(text, sizeof text));
    return text[37] == '.' || text[37] == '\0' ? ZPH_OK : ZPH_E_ARG;
  }
  return ZPH_E_ARG;
}
