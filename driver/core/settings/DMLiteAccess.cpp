// The light feature-value reader: the feature lists, the value area of the
// private part, printer data, the public DEVMODE and the core's options.
#include "settings/DMLiteAccess.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "model/DeviceModel_public.h"
#include "model/FeatureDataCache.h"
#include "pal/errors.h"
#include "pal/strings.h"
#include "settings/FeatureOnDevmode.h"
#include "settings/FeatureRecord.h"
#include "settings/PreConfigInfo.h"
#include "settings/PreservationStores.h"
#include "settings/PrivateDevmode.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// The stride of the record array in a cache value: a change to the size of FeatureRecord changes
// how ReadCache cuts up caches already written.
constexpr size_t kRecordSize = sizeof(FeatureRecord);

// The leading decimal number of a text ("PAIR(600, 600)" reads as 0), as the
// stores read an option's "*Value:".
LONG DecimalPrefix(const std::string& text) {
  // One sign, then digits up to the first other character: "-12mm" gives -12, and a text with no
  // leading digit gives 0.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Stopping here keeps the 64-bit sum from overflowing on long digit runs. 2147483648 itself
    // must pass, so that "-2147483648" comes out exact; "4294967296" stops at its last digit and
    // is clamped to 2147483647.
    if (n > 0x80000000LL) break;
  }
  if (negative) n = -n;
  return static_cast<LONG>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// Reads the first value of a keyword under `parent`. `found` tells an absent keyword from one
// whose text is empty, so callers test it and not the text.
std::string FirstText(CDXDAccess& access, const DxdNodeHandle* parent, const char* keyword, bool* found) {
  std::string text;
  *found = access.GetNthValueText(parent, keyword, 0, text);
  return text;
}

}  // namespace

CDMLiteAccess::CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description, DEVMODEW* devmode, BYTE* part,
                             DWORD part_size, IPrintCoreHelper* helper)
    : description_(description),
      printer_(printer),
      devmode_(devmode),
      part_(part),
      part_size_(part ? part_size : 0),
      helper_(helper) {}

CDMLiteAccess::~CDMLiteAccess() = default;

// Appends the records of one cached list, or returns false so that Initialize builds the lists
// from the description. `group` is the "*OEMDataType:" that each cached feature must have.
bool CDMLiteAccess::ReadCache(const WCHAR* name, const char* group, std::vector<Record>& list) {
  if (!description_ || !printer_) return false;
  DWORD length = 0;
  BYTE* value = CFeatureDataCache().Read(printer_, name, &length, description_->GetStamp());
  if (!value) return false;
  // Copied into a vector so that the buffer can be freed at once; the refusals below then have
  // nothing to release.
  std::vector<BYTE> bytes(value, value + length);
  KvFree(value);
  if (bytes.size() < 8) return false;
  // Byte 6 holds the header's own length, and the records start right after it. Being one byte, it
  // can't exceed 255; the check below also demands at least 8.
  const DWORD header = bytes[6];
  // The count of records never goes negative: a header claiming more than
  // the value holds refuses the cache.
  if (header < 8 || header > bytes.size()) return false;
  // A record names a description entry by its index: only a feature of this
  // store counts, so a damaged or foreign cache never moves a value onto
  // another feature or reads outside the description.
  CDXDAccess access(description_);
  std::vector<DxdNodeHandle> features;
  description_->FindAll(nullptr, "*Feature:", features);
  // Indexes of the description's features in this group; a record whose node is not among them
  // refuses the whole cache.
  std::set<DWORD> members;
  for (const auto& node : features) {
    bool found = false;
    if (FirstText(access, &node, "*OEMDataType:", &found) == group && found) members.insert(node.index);
  }
  std::vector<Record> read;
  // Runs only over whole records, so a tail shorter than one record is ignored. With a 16-byte
  // header, the second record would start at 16 + kRecordSize.
  for (size_t at = header; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    FeatureRecord r{};
    if (!LoadFeatureRecord(bytes.data() + at, kRecordSize, 0x10000, &r) || !members.count(r.node)) return false;
    const char* keyword = description_->GetValueAt(r.node);
    if (!keyword) return false;
    Record record;
    record.keyword = keyword;
    record.entry = DxdNodeHandle{r.node};
    record.size = static_cast<int32_t>(r.Size());
    record.stored = r;
    read.push_back(std::move(record));
  }
  // Reached only when every record has passed, so a refused cache adds nothing to `list`.
  list.insert(list.end(), read.begin(), read.end());
  return true;
}

// Fills the three lists that the getters and setters search. Without a description they stay empty
// and the call still succeeds; lookups then rely on the DEVMODE alone.
bool CDMLiteAccess::Initialize(bool user_caches) {
  devmode_list_.clear();
  printer_data_list_.clear();
  public_list_.clear();
  if (!description_) return true;
  bool complete = ReadCache(u"FeatureDataCache_Devmode", "OEMDM_MUST", devmode_list_) &&
                  ReadCache(u"FeatureDataCache_PrinterData_Ex", "PRINTERDATA", printer_data_list_);
  // The two user caches go into the same list as the printer data. Without `user_caches`, features
  // of the "EXTERNAL_PRINTERDATA" kind are left out altogether.
  if (complete && user_caches) {
    complete = ReadCache(u"FeatureDataCache_UserDeviceOptions_Ex", "EXTERNAL_PRINTERDATA", printer_data_list_) &&
               ReadCache(u"FeatureDataCache_UserDeviceCommunication_Ex", "EXTERNAL_PRINTERDATA", printer_data_list_);
  }

  CDXDAccess access(description_);
  // The devmode features are those the devmode store keeps, each as large as
  // the store makes it: one rule for both, so their offsets agree.
  std::vector<DxdNodeHandle> stored;
  CPreservation_Devmode().EnumerateFeatureNodes(description_, "OEMDM_MUST", nullptr, nullptr, stored);
  std::vector<DxdNodeHandle> features;
  // This walk is needed even when the caches were complete, because the public features are kept
  // in no cache.
  description_->FindAll(nullptr, "*Feature:", features);
  for (const auto& node : features) {
    bool found = false;
    const std::string kind = FirstText(access, &node, "*OEMDataType:", &found);
    if (!found) continue;
    Record record;
    const char* keyword = description_->GetValueText(&node);
    record.keyword = keyword ? keyword : "";
    record.entry = node;
    if (kind == "PUBDM") {
      public_list_.push_back(record);
      continue;
    }
    // From here on the entry would go into a list that the caches have already filled, and adding
    // it would list the feature twice.
    if (complete) continue;
    if (kind == "OEMDM_MUST") {
      FeatureRecord r{};
      // A feature that the store doesn't keep takes no room in the value area; listing it would
      // shift the offset of each feature after it.
      if (std::find(stored.begin(), stored.end(), node) == stored.end() || !MakeFeatureRecord(description_, node, &r))
        continue;
      record.size = static_cast<int32_t>(r.Size());
      record.stored = r;
      bool has_order = false;
      // The sort key is compared as text, so "10" comes before "9". Features with equal keys keep
      // the order of the description, since the sort is stable.
      record.sort = FirstText(access, &node, "*DMOrder:", &has_order);
      devmode_list_.push_back(record);
    } else if (kind == "PRINTERDATA" || (user_caches && kind == "EXTERNAL_PRINTERDATA")) {
      printer_data_list_.push_back(record);
    }
  }
  // std::string compares as unsigned bytes, as C strings do.
  std::stable_sort(devmode_list_.begin(), devmode_list_.end(),
                   [](const Record& a, const Record& b) { return a.sort < b.sort; });
  // Values lie end to end without padding: sizes 4, 2 and 4 give offsets 0, 4 and 6. Order and
  // sizes must therefore both match the store's, or later values are read from the wrong place.
  int64_t running = 0;
  for (auto& record : devmode_list_) {
    record.offset = static_cast<int32_t>(std::min<int64_t>(running, INT32_MAX));
    record.stored.offset = static_cast<WORD>(std::min<int64_t>(running, 0xFFFF));
    running += record.size;
  }
  return true;
}

const CDMLiteAccess::Record* CDMLiteAccess::FindIn(const std::vector<Record>& list, const std::string& feature) const {
  for (const auto& record : list)
    if (record.keyword == feature) return &record;
  return nullptr;
}

// The first list with the feature wins: devmode, then printer data, then public.
const CDMLiteAccess::Record* CDMLiteAccess::FindListed(const std::string& feature) const {
  for (const auto* list : {&devmode_list_, &printer_data_list_, &public_list_})
    if (const Record* record = FindIn(*list, feature)) return record;
  return nullptr;
}

// Searches the description itself and not the lists, so it also finds features that Initialize
// skipped for want of an "*OEMDataType:".
bool CDMLiteAccess::FindFeatureEntry(const std::string& feature, DxdNodeHandle& entry) {
  if (!description_) return false;
  CDXDAccess access(description_);
  return access.FindEntryByValue(nullptr, "*Feature:", feature.c_str(), entry);
}

// Gives a pointer into the caller's private part, so a write through it changes that buffer
// directly. Null means the value doesn't lie wholly inside the area.
BYTE* CDMLiteAccess::ValueAt(const Record& record) const {
  if (!part_ || part_size_ < kPrivateDevmodeHeaderSize || record.offset < 0 || record.size < 0) return nullptr;
  // The subtraction can't wrap because the header size was checked above. The sum below is made in
  // 64 bits for the same reason: in an area of 10 bytes, offset 8 with size 4 gives 12 and is
  // refused.
  const uint64_t area = part_size_ - kPrivateDevmodeHeaderSize;
  if (static_cast<uint64_t>(record.offset) + static_cast<uint64_t>(record.size) > area) return nullptr;
  return part_ + kPrivateDevmodeHeaderSize + record.offset;
}

bool CDMLiteAccess::IsCustomizedDriver() {
  // Asked once per object; a later change of the customization is not seen by this reader.
  if (!customized_known_) {
    CDXDAccess access(description_);
    customized_ = description_ && CDriverCustomizeInfo(&access, printer_).IsCustomized();
    customized_known_ = true;
  }
  return customized_;
}

// A feature is fixed when the driver is customized, the feature is marked as not to be changed and
// a default can be read. Without a default there is nothing to hold it to, so it counts as free.
bool CDMLiteAccess::IsFixed(const std::string& feature, std::string* default_option) {
  if (!IsCustomizedDriver()) return false;
  CDXDAccess access(description_);
  if (!CCustomizeInfo(&access).IsNotChange(feature)) return false;
  std::vector<std::string> values;
  if (GetFeatureAttributeValues(feature, "*DefaultOption:", values) != S_OK || values.empty()) return false;
  if (default_option) *default_option = values[0];
  return true;
}

bool CDMLiteAccess::IsAllowed(const std::string& feature, const std::string& value) {
  std::string allowed;
  if (!IsFixed(feature, &allowed)) return true;
  // A fixed paper source is compared by its "*DdmMap:" number in decimal, not by its option
  // keyword. If that number is "260", the value "260" is accepted and the keyword is refused;
  // without a usable number the keyword is compared.
  if (feature == "InputBin") {
    std::vector<std::string> map;
    DWORD number = 0;
    if (GetOptionAttributeValues(feature, allowed, "*DdmMap:", map) == S_OK && !map.empty() &&
        ParseUIntAuto(map[0].c_str(), &number))
      allowed = std::to_string(number);
  }
  return value == allowed;
}

// Names the attribute that links this description's features and options to the keywords of the
// host's print core.
const char* CDMLiteAccess::MappingKeyword() const {
  return GetHostCoreKind() == kCorePScript5 ? "*PPDKeywordMap:" : "*GPDKeywordMap:";
}

// Translates twice: the feature's keyword into the core's, then the core's answer back into an
// option of this description. An answer that no option maps to is a failure.
HRESULT CDMLiteAccess::GetThroughCore(const std::string& feature, std::string& value) {
  if (!helper_ || !devmode_) return E_FAIL;
  std::vector<std::string> mapped;
  if (GetFeatureAttributeValues(feature, MappingKeyword(), mapped) != S_OK || mapped.empty()) return E_FAIL;
  PCSTR core_option = nullptr;
  // The core needs the size of the whole DEVMODE, public part and driver extra together.
  const DWORD size = static_cast<DWORD>(devmode_->dmSize) + devmode_->dmDriverExtra;
  if (FAILED(helper_->GetOption(devmode_, size, mapped[0].c_str(), &core_option)) || !core_option) return E_FAIL;
  std::vector<std::string> options;
  if (GetOptionKeywords(feature, options) != S_OK) return E_FAIL;
  for (const auto& option : options) {
    std::vector<std::string> core;
    // `core` is made anew for each option because the reader appends. When two options map to the
    // same core keyword, the first listed is returned.
    if (GetOptionAttributeValues(feature, option, MappingKeyword(), core) == S_OK && !core.empty() &&
        core[0] == core_option) {
      value = option;
      return S_OK;
    }
  }
  return E_FAIL;
}

// The reverse of GetThroughCore. Both mappings must exist before the core is called, so an
// unmapped feature or option leaves the DEVMODE as it was.
HRESULT CDMLiteAccess::SetThroughCore(const std::string& feature, const std::string& value) {
  if (!helper_ || !devmode_) return E_FAIL;
  std::vector<std::string> feature_map, option_map;
  if (GetFeatureAttributeValues(feature, MappingKeyword(), feature_map) != S_OK || feature_map.empty() ||
      GetOptionAttributeValues(feature, value, MappingKeyword(), option_map) != S_OK || option_map.empty())
    return E_FAIL;
  // The pair only borrows the texts of the two vectors, which must live until SetOptions returns.
  const PRINT_FEATURE_OPTION pair{feature_map[0].c_str(), option_map[0].c_str()};
  DWORD written = 0, result = 0;
  const DWORD size = static_cast<DWORD>(devmode_->dmSize) + devmode_->dmDriverExtra;
  return helper_->SetOptions(devmode_, size, FALSE, &pair, 1, &written, &result);
}

// Sources in order of precedence: the fixed default, the private value area, printer data, the
// public DEVMODE, then the print core. A feature found in the devmode or printer data list is
// answered there, and a failure doesn't pass on to the later sources.
HRESULT CDMLiteAccess::GetValue(const std::string& feature, std::string& value) {
  std::string fixed;
  if (IsFixed(feature, &fixed)) {
    value = fixed;
    return S_OK;
  }
  if (const Record* record = FindIn(devmode_list_, feature)) {
    const BYTE* at = ValueAt(*record);
    if (!at) return E_FAIL;
    // The value is read by the devmode store's own feature object, so the
    // reader decodes exactly what the store wrote: options numbered as the
    // store numbers them (an option without "*Value:" follows the one
    // before it) and free values (numbers, texts, bytes) in the store's form.
    ConstDataBlock block(part_ + kPrivateDevmodeHeaderSize, part_size_ - kPrivateDevmodeHeaderSize);
    std::unique_ptr<CFeatureOnDevmode> stored;
    if (record->stored.IsPickOne()) {
      FeatureRecord choice = record->stored;
      // A choice kept in an array is no single number: it reads as 0.
      static constexpr BYTE kZero[8] = {};
      // The substitute record has to start at 0, since the feature's own offset means nothing
      // within the small zero block.
      if (record->size != 1 && record->size != 2 && record->size != 4) {
        choice.offset = 0;
        choice.count = 1;
        block = ConstDataBlock(kZero, sizeof kZero);
      }
      stored = std::make_unique<CFeatureOnDevmode_pickOne>(description_, choice);
    } else {
      stored = std::make_unique<CFeatureOnDevmode_any>(description_, record->stored);
    }
    return stored->GetOption(block, value) ? S_OK : E_FAIL;
  }
  if (const Record* record = FindIn(printer_data_list_, feature)) {
    std::u16string wide;
    // Printer data holds the value as wide text under the feature's keyword. When nothing is
    // stored, the description's default answers instead.
    if (printer_ && GetPrinterDataString(printer_, u"DriverSettings", Utf8ToWide(feature), wide)) {
      value = WideToUtf8(wide);
      return S_OK;
    }
    CDXDAccess access(description_);
    bool found = false;
    std::string option = FirstText(access, &record->entry, "*DefaultOption:", &found);
    if (!found) return E_FAIL;
    value = option;
    return S_OK;
  }
  if (devmode_) {
    CDeviceModel_public model(devmode_);
    PCSTR option = nullptr;
    if (model.GetOption(feature.c_str(), &option) == S_OK && option) {
      value = option;
      return S_OK;
    }
  }
  return GetThroughCore(feature, value);
}

// Looks only at a fixed default and the public DEVMODE, never at the private area or printer data.
// An option that doesn't begin with a number reads as 0.
HRESULT CDMLiteAccess::GetIntValue(const std::string& feature, LONG* value) {
  if (!value) return E_POINTER;
  std::string text;
  if (!IsFixed(feature, &text)) {
    PCSTR option = nullptr;
    if (!devmode_) return E_FAIL;
    CDeviceModel_public model(devmode_);
    if (model.GetOption(feature.c_str(), &option) != S_OK || !option) return E_FAIL;
    text = option;
  }
  *value = DecimalPrefix(text);
  return S_OK;
}

// S_FALSE from the first check means that the feature is fixed to another value and nothing was
// written. Otherwise the public DEVMODE is tried first, and the print core only when that fails.
HRESULT CDMLiteAccess::SetValue(const std::string& feature, const std::string& value) {
  if (!IsAllowed(feature, value)) return S_FALSE;
  if (devmode_) {
    CDeviceModel_public model(devmode_);
    DWORD result = 0;
    const HRESULT hr = model.SetOption(FeatureOptionPair{feature.c_str(), value.c_str()}, &result);
    if (SUCCEEDED(hr)) return hr;
  }
  return SetThroughCore(feature, value);
}

HRESULT CDMLiteAccess::SetIntValue(const std::string& feature, LONG value) {
  const std::string text = std::to_string(value);
  // Must come before the fallback: SetValue answers S_FALSE for a fixed feature, which is not
  // S_OK, and the code below would then write the refused value into the private area.
  if (!IsAllowed(feature, text)) return S_FALSE;
  const HRESULT hr = SetValue(feature, text);
  if (hr == S_OK) return S_OK;
  const Record* record = FindIn(devmode_list_, feature);
  if (!record) return hr;
  BYTE* at = ValueAt(*record);
  if (!at) return E_FAIL;
  if (record->size == 1) {
    at[0] = static_cast<BYTE>(value);
  } else if (record->size == 2) {
    // Only the low 16 bits are kept, so 70000 is stored as 4464. The bytes are copied because
    // offsets are unpadded and may not be aligned for a WORD.
    const WORD w = static_cast<WORD>(value);
    std::memcpy(at, &w, sizeof w);
  } else if (record->size == 4) {
    std::memcpy(at, &value, sizeof value);
  }
  return S_OK;
}

// Options come from the description for a listed feature, otherwise from the public DEVMODE model.
// `options` is replaced only on success.
HRESULT CDMLiteAccess::GetOptionKeywords(const std::string& feature, std::vector<std::string>& options) {
  if (!description_) return E_FAIL;
  CDXDAccess access(description_);
  std::vector<std::string> found;
  if (feature == "PaperSize") {
    std::vector<DxdNodeHandle> features;
    description_->FindAll(nullptr, "*Feature:", features);
    // The paper size feature is recognized by its mapping to the core's "PaperSize", so its own
    // keyword in the description may differ.
    const auto mapped = std::find_if(features.begin(), features.end(), [&](const DxdNodeHandle& node) {
      bool has = false;
      return FirstText(access, &node, "*GPDKeywordMap:", &has) == "PaperSize" && has;
    });
    if (mapped == features.end() || !access.ReadValues(&*mapped, "*Option:", found)) return E_FAIL;
  } else if (const Record* record = FindListed(feature)) {
    if (!access.ReadValues(&record->entry, "*Option:", found)) return E_FAIL;
  } else {
    if (!devmode_) return E_FAIL;
    CDeviceModel_public model(devmode_);
    PCSTR* list = nullptr;
    DWORD count = 0;
    if (model.EnumOptions(feature.c_str(), &list, &count) != S_OK || count == 0) return E_FAIL;
    // Copies the texts, so the result doesn't depend on `model`, which ends with this block.
    found.assign(list, list + count);
  }
  options = std::move(found);
  return S_OK;
}

HRESULT CDMLiteAccess::GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                                 std::vector<std::string>& values) {
  // In a customized driver "*CustomizedDefault:" takes the place of the default. A failed read
  // appends nothing, so the plain default then still comes first in `values`.
  if (attribute == "*DefaultOption:" && IsCustomizedDriver() &&
      ReadFeatureAttributeValues(feature, "*CustomizedDefault:", values) == S_OK)
    return S_OK;
  return ReadFeatureAttributeValues(feature, attribute, values);
}

HRESULT CDMLiteAccess::ReadFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                                  std::vector<std::string>& values) {
  // Without customization no flag applies, whatever the description says.
  if (attribute == "*CustomizeFlag:" && !IsCustomizedDriver()) {
    values.push_back("None");
    return S_OK;
  }
  static const char* const kRead[] = {
      "*DefaultOption:", "*CustomizeFlag:", "*GPDKeywordMap:", "*PPDKeywordMap:", "*CustomizedDefault:"};
  HRESULT hr = E_FAIL;
  if (std::find(std::begin(kRead), std::end(kRead), attribute) != std::end(kRead)) {
    DxdNodeHandle entry;
    if (FindFeatureEntry(feature, entry)) {
      CDXDAccess access(description_);
      bool found = false;
      std::string text = FirstText(access, &entry, attribute.c_str(), &found);
      // A feature that states no default takes its first option as the default.
      if (!found && attribute == "*DefaultOption:") text = FirstText(access, &entry, "*Option:", &found);
      if (found) {
        values.push_back(text);
        return S_OK;
      }
    }
  }
  // A feature without the flag, or one not in the description, answers "None" and not an error.
  if (attribute == "*CustomizeFlag:") {
    values.push_back("None");
    return S_OK;
  }
  return hr;
}

HRESULT CDMLiteAccess::GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                                const std::string& attribute, std::vector<std::string>& values) {
  if (attribute != "*GPDKeywordMap:" && attribute != "*DdmMap:" && attribute != "*PPDKeywordMap:") return E_FAIL;
  DxdNodeHandle entry, option_entry, value_entry;
  if (!FindFeatureEntry(feature, entry)) return E_FAIL;
  // An absent option or key answers as the description answers for it.
  HRESULT hr = description_->FindByValue(&entry, &option_entry, "*Option:", option.c_str());
  // FindByValue may report a miss with a success code; turning it into E_FAIL keeps callers from
  // taking it for a value.
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  hr = description_->FindNth(&option_entry, &value_entry, attribute.c_str(), 0);
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  const char* text = description_->GetValueText(&value_entry);
  if (!text) return E_FAIL;
  values.push_back(text);
  return S_OK;
}

// Reads the first top-level entry of the keyword, outside any feature. On failure `value` keeps
// what the caller had in it.
HRESULT CDMLiteAccess::GetGlobalAttributeString(const std::string& attribute, std::string& value) {
  if (attribute.empty()) return E_INVALIDARG;
  if (!description_) return E_FAIL;
  DxdNodeHandle entry;
  const HRESULT hr = description_->FindNth(nullptr, &entry, attribute.c_str(), 0);
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  const char* text = description_->GetValueText(&entry);
  if (!text) return E_FAIL;
  value = text;
  return S_OK;
}

}  // namespace Kvpf
