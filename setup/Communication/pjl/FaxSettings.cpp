#include "pjl/FaxSettings.h"

#include <array>

#include "engine/CommunicationIml.h"
#include "net/NetConnect.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pjl/FaxTables.h"
#include "pjl/USBConnect.h"
#include "pjl/WirelessSettings.h"

namespace {

constexpr std::array<const char16_t*, 8> kInquiries = {
    u"@PJL DINQUIRE IWAFAXFUNC\r\n",          u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n",
    u"@PJL DINQUIRE FAX_SET_LINE_TYPE\r\n",   u"@PJL DINQUIRE FAX_SET_DIAL_TYPE\r\n",
    u"@PJL DINQUIRE FAX_SET_RCV_MODE\r\n",    u"@PJL DINQUIRE FAX_SET_DRPD\r\n",
    u"@PJL DINQUIRE FAX_SET_SD_HEAD_NAME\r\n", u"@PJL DINQUIRE FAX_SET_G3ID\r\n"};
enum Inquiry { kFunction, kCountry, kLineType, kDialType, kReceiveMode, kDrpd, kHeaderName, kG3Id };

// The number field, the name field and the allowed list of each value table.
struct FaxField {
  FaxTable table;
  INT FaxSettingsRecord::*number;
  WCHAR (FaxSettingsRecord::*name)[kFaxTextChars];
  std::vector<INT> CDeviceSupportInfo::*allowed;
};
constexpr FaxField kFields[] = {
    {kFaxLineTypes, &FaxSettingsRecord::lineType, &FaxSettingsRecord::lineTypeName, &CDeviceSupportInfo::faxLineTypes},
    {kFaxDialTypes, &FaxSettingsRecord::dialType, &FaxSettingsRecord::dialTypeName, &CDeviceSupportInfo::faxTonePulse},
    {kFaxReceiveModes, &FaxSettingsRecord::receiveMode, &FaxSettingsRecord::receiveModeName,
     &CDeviceSupportInfo::faxReceiveModes},
    {kFaxDrpdPatterns, &FaxSettingsRecord::drpdPattern, &FaxSettingsRecord::drpdPatternName,
     &CDeviceSupportInfo::faxDrpdPatterns},
};

// The word of a number in a value table, empty when the table lacks it.
std::u16string_view ValueWord(FaxTable table, INT number) {
  const int index = FindFaxTableIndex(table, number);
  return index < 0 ? std::u16string_view() : FaxValueTable(table)[static_cast<size_t>(index)].word;
}

std::u16string_view CountryWord(INT geoId) {
  const FaxTableRow* row = FindFaxRow(FaxCountryTable(), geoId);
  return row ? row->word : std::u16string_view();
}

// The user's nation as the system knows it; -1 when it cannot tell.
INT UserNation() {
  using GetUserGeoIdFn = GEOID (*)(GEOCLASS);
  HMODULE kernel = LoadLibraryW(u"kernel32");
  if (!kernel) return -1;
  auto fn = reinterpret_cast<GetUserGeoIdFn>(GetProcAddress(kernel, "GetUserGeoID"));
  const INT id = fn ? fn(GEOCLASS_NATION) : -1;
  FreeLibrary(kernel);
  return id;
}

}  // namespace

void FillFaxNames(FaxSettingsRecord* record) {
  if (!record) return;
  if (auto word = CountryWord(record->country); !word.empty()) engine::CopyToField(record->countryName, word);
  for (const FaxField& f : kFields)
    if (auto word = ValueWord(f.table, record->*f.number); !word.empty()) engine::CopyToField(record->*f.name, word);
}

void BuildFaxInquiry(std::u16string* command, std::vector<PjlReplyItem>* items) {
  if (!command || !items) return;
  command->clear();
  items->clear();
  for (const char16_t* inquiry : kInquiries) {
    *command += inquiry;
    items->push_back(PjlReplyItem{inquiry, {}});
  }
}

bool IsStorableFax(const FaxSettingsRecord& record) {
  return IsStorablePjlText(engine::FieldText(record.headerName), kFaxHeaderNameMaxChars) &&
         IsStorablePjlText(engine::FieldText(record.g3Id), kFaxG3IdMaxChars);
}

BOOL QueryPrinterFaxSettings(CTargetInfo* target, const FaxSettingsRecord& defaults,
                             const CDeviceSupportInfo& support) {
  if (!target) return FALSE;
  std::u16string command;
  std::vector<PjlReplyItem> items;
  BuildFaxInquiry(&command, &items);
  FaxSettingsRecord& record = target->fax;
  record = FaxSettingsRecord{};
  BOOL result = FALSE;
  if (target->connectionKind == kConnectionUsb) {
    CUSBConnect usb;
    result = usb.ExchangeReplies(target->devicePath.c_str(), command, items, 100, 30);
  } else if (target->connectionKind == kConnectionNetwork) {
    CNetConnect net;
    result = net.ExchangeReplies(target->ipv6 ? target->ipv6Address : target->ipv4Address, command, items);
  } else {
    return FALSE;
  }
  return ApplyFaxReplies(items, defaults, support, &record) && result ? TRUE : FALSE;
}

BOOL ApplyFaxReplies(const std::vector<PjlReplyItem>& items, const FaxSettingsRecord& defaults,
                     const CDeviceSupportInfo& support, FaxSettingsRecord* target) {
  if (!target) return FALSE;
  FaxSettingsRecord& record = *target;
  BOOL result = TRUE;
  record.faxFunction = defaults.faxFunction;
  record.country = defaults.country;
  for (const FaxField& f : kFields) record.*f.number = defaults.*f.number;
  engine::CopyToField(record.headerName, engine::FieldText(defaults.headerName));
  engine::CopyToField(record.g3Id, engine::FieldText(defaults.g3Id));
  FillFaxNames(&record);

  for (size_t i = 0; i < items.size(); ++i) {
    const bool hasValue = !items[i].values.empty();
    const std::u16string value = hasValue ? items[i].values.front() : std::u16string();
    if (!hasValue) result = FALSE;
    if (!hasValue && i != kCountry) continue;
    switch (i) {
      case kFunction:
        if (engine::EqualsNoCase(value, u"ON")) record.faxFunction = 1;
        else if (engine::EqualsNoCase(value, u"OFF")) record.faxFunction = 0;
        break;
      case kCountry:
        // A printer that gave no country leaves the default: a country of -1
        // would leave the user nothing to choose from.
        if (record.faxFunction == 1) {
          if (!hasValue) break;
          record.country = CountryNameToGeoId(value);
          engine::CopyToField(record.countryName, value);
        } else if (const INT nation = UserNation(); nation != -1 && IsValueInList(support.faxCountries, nation)) {
          record.country = nation;
          engine::CopyToField(record.countryName, CountryWord(nation));
        }
        break;
      case kLineType:
      case kDialType:
      case kReceiveMode:
      case kDrpd: {
        const FaxField& f = kFields[i - kLineType];
        for (const FaxTableRow& row : FaxValueTable(f.table)) {
          if (!engine::EqualsNoCase(row.word, value)) continue;
          if (IsValueInList(support.*f.allowed, row.number)) {
            record.*f.number = row.number;
            engine::CopyToField(record.*f.name, value);
          }
          break;
        }
        break;
      }
      case kHeaderName:
        engine::CopyToField(record.headerName, value);
        break;
      case kG3Id:
        engine::CopyToField(record.g3Id, value);
        break;
    }
  }
  return result;
}

BOOL BuildFaxSaveCommands(std::u16string* job, const FaxSettingsRecord& record, const FaxSettingsRecord& defaults) {
  if (!job) return FALSE;
  if (record.faxFunction == 0) return TRUE;
  // The header name and G3 ID go into quoted values: they must not end them.
  if (!IsStorableFax(record)) return FALSE;
  *job += pal::Format(u"@PJL DEFAULT IWAFAXFUNCSAVE=%s\r\n", u"ON");
  *job += pal::Format(u"@PJL DEFAULT FAX_SET_COUNTRY_SAVE=%s\r\n", std::u16string(CountryWord(record.country)));
  *job += pal::Format(u"@PJL DEFAULT FAX_SET_LINE_TYPE_SAVE=%s\r\n",
                      std::u16string(ValueWord(kFaxLineTypes, record.lineType)));
  *job += pal::Format(u"@PJL DEFAULT FAX_SET_DIAL_TYPE_SAVE=%s\r\n",
                      std::u16string(ValueWord(kFaxDialTypes, record.dialType)));
  *job += pal::Format(u"@PJL DEFAULT FAX_SET_RCV_MODE_SAVE=%s\r\n",
                      std::u16string(ValueWord(kFaxReceiveModes, record.receiveMode)));
  const INT drpd = record.receiveMode == 5 ? record.drpdPattern : defaults.drpdPattern;
  *job += pal::Format(u"@PJL DEFAULT FAX_SET_DRPD_SAVE=%s\r\n", std::u16string(ValueWord(kFaxDrpdPatterns, drpd)));
  *job += pal::Format(u"@PJL DEFAULT FAX_SET_SD_HEAD_NAME_SAVE=\"%s\"\r\n", engine::FieldText(record.headerName));
  *job += pal::Format(u"@PJL DEFAULT FAX_SET_G3ID_SAVE=\"%s\"\r\n", engine::FieldText(record.g3Id));
  *job += u"@PJL NVMINIT FAXSAVE\r\n";
  return TRUE;
}

BOOL CCommunicationIml::StoreFaxSettings(const FaxSettingsRecord& request) {
  if (!m_currentTarget || !IsStorableFax(request)) return FALSE;
  FaxSettingsRecord& fax = m_currentTarget->fax;
  const INT function = fax.faxFunction;
  fax = request;
  fax.faxFunction = function;
  return TRUE;
}
