// The settings store base: feature selection and layout, the feature data
// cache, lazy loading, saving and the reading and writing operations on each
// medium.
#include "settings/Preservation.h"

#include <algorithm>
#include <cstring>

#include "model/FeatureDataCache.h"
#include "pal/errors.h"
#include "pal/profile.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "settings/AttributeCache.h"
#include "settings/PrinterUserKey.h"
#include "settings/PrivateDevmode.h"
#include "util/CoreUtil.h"
#include "util/KvFile.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Two nulls also compare unequal, so an optional selector that was not given matches no name in
// the tables below.
bool Equals(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The attributes that select a store's features are read through the
// description's attribute cache: every store of a printer asks them again.
bool ValueOf(CDeviceDescription_PlugIn* description, const DxdNodeHandle& node, const char* keyword,
             std::string& out) {
  // A missing attribute gives false and leaves the output as it was. Callers that have a default
  // for it must set that themselves.
  const char* text = GetCachedAttribute(description, node, keyword);
  if (!text) return false;
  out = text;
  return true;
}

// An empty section means the base key itself; a section "A" gives "PrinterDriverData\A".
std::u16string PrinterDataKey(const std::u16string& section) {
  return section.empty() ? std::u16string(u"PrinterDriverData") : u"PrinterDriverData\\" + section;
}

// Records start at any byte offset in a stored value, so the four bytes are copied; reading
// through a cast pointer would need alignment that the buffer does not promise.
DWORD ReadLe32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

CPreservation::~CPreservation() { Release(); }

// The type counts only for EXTERNAL and the property only for EXTERNAL_PRINTERDATA. Null means the
// selection has no cache value, and Initialize then neither reads nor writes one.
const WCHAR* CPreservation::GetCacheValueName(const char* group, const char* type, const char* property) {
  if (Equals(group, "OEMDM_MUST")) return u"FeatureDataCache_Devmode";
  if (Equals(group, "PRINTERDATA")) return u"FeatureDataCache_PrinterData";
  if (Equals(group, "OEMDM")) return u"FeatureDataCache_NonDev";
  if (Equals(group, "TEMPORARY")) return u"FeatureDataCache_Temp";
  if (Equals(group, "EXTERNAL")) {
    if (Equals(type, "DOC_PROPERTY")) return u"FeatureDataCache_UserInfoDocProp";
    if (Equals(type, "PRINTER_PROPERTY")) return u"FeatureDataCache_UserInfoPrnProp";
    if (Equals(type, "POPUP")) return u"FeatureDataCache_UserInfoPopUp";
  }
  if (Equals(group, "EXTERNAL_PRINTERDATA")) {
    if (Equals(property, "DEVICE_OPTIONS")) return u"FeatureDataCache_UserDeviceOptions";
    if (Equals(property, "DEVICE_COMMUNICATION")) return u"FeatureDataCache_UserDeviceCommunication";
  }
  return nullptr;
}

// Only the two printer data groups have names of their own here; other selections fall through to
// the plain name. An EXTERNAL_PRINTERDATA property that neither table knows ends as null.
const WCHAR* CPreservation::GetCacheValueNameEx(const char* group, const char* type, const char* property) {
  if (Equals(group, "PRINTERDATA")) return u"FeatureDataCache_PrinterData_Ex";
  if (Equals(group, "EXTERNAL_PRINTERDATA")) {
    if (Equals(property, "DEVICE_OPTIONS")) return u"FeatureDataCache_UserDeviceOptions_Ex";
    if (Equals(property, "DEVICE_COMMUNICATION")) return u"FeatureDataCache_UserDeviceCommunication_Ex";
  }
  return GetCacheValueName(group, type, property);
}

// A null type or property switches that filter off. False means a missing argument or a failed
// search; a search that selects no feature is still true with an empty list.
bool CPreservation::EnumerateFeatureNodes(CDeviceDescription_PlugIn* description, const char* group,
                                          const char* feature_type, const char* feature_property,
                                          std::vector<DxdNodeHandle>& nodes) {
  nodes.clear();
  if (!description || !group) return false;
  std::vector<DxdNodeHandle> all;
  if (description->FindAll(nullptr, "*Feature:", all) != S_OK) return false;
  // The keyword that ties a feature to the core's own description differs by core, so the same
  // description can give different lists under different cores.
  const char* keyword_map = GetHostCoreKind() == kCorePScript5 ? "*PPDKeywordMap:" : "*GPDKeywordMap:";
  for (const auto& node : all) {
    std::string text;
    // The group has no default: a feature without this attribute belongs to no store.
    if (!ValueOf(description, node, "*OEMDataType:", text) || text != group) continue;
    if (feature_type) {
      // An unmarked feature counts as DOC_PROPERTY, so it is selected when that type is asked for
      // and left out for PRINTER_PROPERTY. The property filter below does the same with
      // DEVICE_OPTIONS.
      if (!ValueOf(description, node, "*Featuretype:", text)) text = "DOC_PROPERTY";
      if (text != feature_type) continue;
    }
    if (feature_property) {
      if (!ValueOf(description, node, "*FeatureProperty:", text)) text = "DEVICE_OPTIONS";
      if (text != feature_property) continue;
    }
    // A feature mapped to one of the core's keywords is left out of the store, except in the
    // TEMPORARY group, which keeps mapped features too. The text read here is not used, only
    // whether the attribute exists.
    if (std::strcmp(group, "TEMPORARY") != 0 && ValueOf(description, node, keyword_map, text)) continue;
    nodes.push_back(node);
  }
  return true;
}

// Turns the selected nodes into placed records. Nodes that make no record are dropped without
// failing the whole build.
bool CPreservation::BuildFeatureRecords(CDeviceDescription_PlugIn* description, const char* group,
                                        const char* feature_type, const char* feature_property,
                                        std::vector<FeatureRecord>& records) {
  records.clear();
  std::vector<DxdNodeHandle> nodes;
  if (!EnumerateFeatureNodes(description, group, feature_type, feature_property, nodes)) return false;
  for (const auto& node : nodes) {
    FeatureRecord r{};
    if (MakeFeatureRecord(description, node, &r)) records.push_back(r);
  }
  // Ordering has to come before placing, because AssignOffsets packs the records in list order and
  // the offsets fix where each value lies in the data block. Placing continues from data_size_ and
  // leaves the new total there.
  OrderRecords(records);
  AssignOffsets(data_size_, records);
  return true;
}

void CPreservation::AssignOffsets(DWORD& running_size, std::vector<FeatureRecord>& records) {
  std::vector<FeatureRecord> placed;
  for (auto r : records) {
    // Offsets are 16 bits wide and the block ends at 65536 bytes. At 65530 a record of 8 bytes is
    // dropped, yet a following one of 4 bytes is still placed. The second test stops an empty
    // record at 65536, whose offset would be cut to 0.
    if (running_size + r.Size() > 0x10000 || running_size > 0xFFFF) continue;
    r.offset = static_cast<WORD>(running_size);
    running_size += r.Size();
    placed.push_back(r);
  }
  records = std::move(placed);
}

// Checks a cached value against the layout the description gives, so layout_ must be set first.
// One bad record refuses the whole value; the list may then be partly filled, and
// BuildFeatureRecords clears it before building anew.
bool CPreservation::RecordsFromCache(const BYTE* value, DWORD length, std::vector<FeatureRecord>& records) {
  records.clear();
  if (!layout_ || !layout_->listed) return false;
  // The fixed start of the value is tested before any record is read: at least 8 bytes, four zero
  // bytes, then 1 and 0. Byte 6 tells where the records begin.
  if (!value || length < 8 || ReadLe32(value) != 0 || value[4] != 1 || value[5] != 0) return false;
  DWORD header = value[6];
  // The rest must be whole records. With 12-byte records, a header of 8 and a length of 32 leave
  // 24 bytes, so two records; a length of 33 is refused. A header as long as the value is accepted
  // as an empty list.
  if (header < 8 || header > length || (length - header) % sizeof(FeatureRecord) != 0) return false;
  // A cached record is trusted only where the description would build the
  // same one for a feature of this store at the same place: a damaged or
  // foreign value must never move a setting onto another feature.
  DWORD running = 0;
  for (DWORD at = header; at < length; at += sizeof(FeatureRecord)) {
    FeatureRecord r{};
    // Each offset must equal the sum of the sizes before it, counted from 0, so a gap or an
    // overlap refuses the value. Records of 8 and 4 bytes must lie at 0 and 8.
    if (!LoadFeatureRecord(value + at, sizeof r, 0x10000, &r) || r.offset != running) return false;
    const auto expected = layout_->records.find(r.node);
    if (expected == layout_->records.end()) return false;
    const FeatureRecord& e = expected->second;
    // The offset is not compared here, because the expected records come straight from
    // MakeFeatureRecord and were never placed; the running total has already checked it.
    if (e.count != r.count || e.element_size != r.element_size || e.type_flags != r.type_flags ||
        e.default_ref != r.default_ref || e.order_ref != r.order_ref)
      return false;
    running += r.Size();
    records.push_back(r);
  }
  return true;
}

// Returns the unplaced records the description gives for this selection, keyed by node index. The
// layout is held by the description's store layouts, and Initialize keeps its address in layout_
// until Release.
const StoreLayout& CPreservation::ExpectedLayout(const char* group, const char* feature_type,
                                                 const char* feature_property) {
  // The store's features also depend on the core the driver runs under.
  std::string key = std::to_string(GetHostCoreKind());
  for (const char* part : {group, feature_type, feature_property}) {
    // The sign keeps a part that was not given apart from an empty one: null adds "-" and an empty
    // string adds "=". The line break closes each part so that neighbours cannot run together.
    key += part ? '=' : '-';
    if (part) key += part;
    key += '\n';
  }
  return description_->GetStoreLayouts().Get(key, [&](StoreLayout& layout) {
    std::vector<DxdNodeHandle> nodes;
    // The outcome of the search is kept with the layout, so that RecordsFromCache can tell a store
    // without features from a failed listing.
    layout.listed = EnumerateFeatureNodes(description_, group, feature_type, feature_property, nodes);
    for (const auto& node : nodes) {
      FeatureRecord r{};
      if (MakeFeatureRecord(description_, node, &r)) layout.records.emplace(node.index, r);
    }
  });
}

// The first description stays until Release. A later call with another one changes only the
// printer and leaves data_size_ as it is.
bool CPreservation::Attach(CDeviceDescription_PlugIn* description, HANDLE printer) {
  if (!description) return false;
  if (!description_) {
    description_ = description;
    data_size_ = 0;
  }
  SetPrinter(printer);
  return true;
}

// Takes the records from the printer's cache when they pass RecordsFromCache, otherwise builds
// them from the description and, if asked, writes them back. Values are not read here;
// GetFeatureValue loads each one when it is first wanted.
bool CPreservation::Initialize(CDeviceDescription_PlugIn* description, HANDLE printer, const char* group,
                               const char* feature_type, const char* feature_property, bool write_cache) {
  if (!Attach(description, printer)) return false;
  // Must be set before the cache is read, since RecordsFromCache refuses everything without it.
  layout_ = &ExpectedLayout(group, feature_type, feature_property);
  const WCHAR* cache_name = GetCacheValueNameEx(group, feature_type, feature_property);
  CFeatureDataCache cache;
  std::vector<FeatureRecord> records;
  if (cache_name && printer) {
    DWORD length = 0;
    BYTE* value = cache.Read(printer, cache_name, &length, description->GetStamp());
    bool cached = false;
    if (value) {
      cached = RecordsFromCache(value, length, records);
      // The value read belongs to this method. The records are copies, so it can be freed before
      // they are used.
      KvFree(value);
    }
    if (cached) {
      CreateFeatures(records);
      data_size_ = 0;
      // The size is the furthest end of any record: one at 0 with 8 bytes and one at 8 with 4
      // bytes give 12. AttachData later measures the caller's block against it.
      for (const auto& r : records) data_size_ = std::max<DWORD>(data_size_, r.offset + r.Size());
      return true;
    }
  }
  if (!BuildFeatureRecords(description, group, feature_type, feature_property, records)) return false;
  if (write_cache && cache_name && printer) {
    std::vector<BYTE> bytes(records.size() * sizeof(FeatureRecord));
    // The step of 12 must stay equal to sizeof(FeatureRecord), which sizes this buffer and by
    // which RecordsFromCache walks the value.
    for (size_t i = 0; i < records.size(); ++i) StoreFeatureRecord(records[i], bytes.data() + i * 12);
    cache.Write(printer, cache_name, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  CreateFeatures(records);
  // Reached only when the records were built from the description; a cache hit returns before it.
  OnRecordsBuilt(printer, records);
  return true;
}

// Makes the feature objects that all reading and writing by keyword goes through.
void CPreservation::CreateFeatures(const std::vector<FeatureRecord>& records) {
  for (const auto& r : records) {
    const char* keyword = description_ ? description_->GetValueAt(r.node) : nullptr;
    // A node without a keyword is skipped, and of several records with one keyword the first wins.
    // The others keep their bytes in the layout but cannot be reached by name.
    if (!keyword || features_.count(keyword)) continue;
    std::unique_ptr<CFeatureOnDevmode> feature;
    if (r.IsPickOne())
      feature = std::make_unique<CFeatureOnDevmode_pickOne>(description_, r);
    else
      feature = std::make_unique<CFeatureOnDevmode_any>(description_, r);
    features_.emplace(keyword, std::move(feature));
  }
}

// Changing the source resets the features' states, which GetFeatureValue checks before it loads a
// value. A saved setting resets them even when it is the source already, so choosing it again is
// not passed over as no change.
void CPreservation::SetSource(DWORD source) {
  if (source == kSourceKeep) return;
  if (source != source_ || source == kSourceFavorite) ResetFeatures();
  source_ = source;
}

// The features were made with the description's pointer, so they go before it is dropped. The
// description itself is not deleted. The result tells whether one was attached, so a second call
// gives false.
bool CPreservation::Release() {
  features_.clear();
  previous_features_.clear();
  bool had = description_ != nullptr;
  description_ = nullptr;
  layout_ = nullptr;
  return had;
}

// The block is borrowed and must outlive its use here. Call this after Initialize: the size test
// means something only once data_size_ covers all the records.
bool CPreservation::AttachData(BYTE* data, DWORD size) {
  if (!data || size < data_size_) return false;
  data_ = data;
  attached_size_ = size;
  return true;
}

CFeatureOnDevmode* CPreservation::FindFeature(const std::string& keyword) const {
  auto it = features_.find(keyword);
  return it == features_.end() ? nullptr : it->second.get();
}

bool CPreservation::GetParameter(const std::u16string& name, std::u16string& value) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  value = it->second;
  return true;
}

// An unknown keyword gives the same answer as a feature whose value has not been loaded.
DWORD CPreservation::GetFeatureState(const std::string& keyword) const {
  CFeatureOnDevmode* f = FindFeature(keyword);
  return f ? f->GetState() : static_cast<DWORD>(kStateNoValue);
}

void CPreservation::ResetFeatures() {
  for (auto& [k, f] : features_) f->ResetState();
}

void CPreservation::SetFeatureStates(DWORD state) {
  for (auto& [k, f] : features_) f->SetState(state);
}

// An empty block stands for the attached data. The feature's state is left alone, so callers for
// whom the value now counts as loaded or set must mark that themselves.
HRESULT CPreservation::StoreFeatureValue(DataBlock data, CFeatureOnDevmode* feature, const std::string& value) {
  DataBlock block = data.data() ? data : DataBlock(data_, data_ ? attached_size_ : 0);
  if (!feature || !block.data()) return E_FAIL;
  return feature->SetOption(block, value) ? S_OK : E_FAIL;
}

// Reads one value from the source and puts it in the attached data. The feature must not be null.
// On failure its state stays as it was.
bool CPreservation::LoadFeatureValue(DWORD source, const std::string& keyword, CFeatureOnDevmode* feature) {
  std::string text;
  // ReadDefaultValue raises this flag during ReadValue, so it has to be lowered first or an
  // earlier default would be taken for this one.
  read_default_ = false;
  // A saved setting never holds a password or passcode: loading one keeps
  // the value the user entered.
  if (source == kSourceFavorite && feature->IsProtected()) return false;
  if (!ReadValue(source, keyword, text)) return false;
  // A default leaves the status at 0 and that becomes the feature's state. Any other status is
  // brought to 1, including the 3 that Load sets.
  if (load_status_ != 0) load_status_ = 1;
  // Save encodes protected values, so a stored one must be decoded. A default comes from the
  // description as plain text, and decoding it would spoil it.
  if (feature->IsProtected() && !read_default_) text = DecodeProtectedString(text);
  if (StoreFeatureValue(DataBlock(), feature, text) != S_OK) return false;
  feature->SetState(load_status_);
  return true;
}

// Reads an option from the given block, or from the attached data when the block is empty.
HRESULT CPreservation::GetFeatureValue(DataBlock data, const std::string& keyword, std::string& value) {
  DataBlock block = data.data() ? data : DataBlock(data_, data_ ? attached_size_ : 0);
  if (keyword.empty() || !block.data()) return E_FAIL;
  CFeatureOnDevmode* feature = FindFeature(keyword);
  if (!feature) return E_FAIL;
  // The lazy load: a feature without a value is fetched from the current source first. Its result
  // is not checked, because after a failed load the option is still read from what the block
  // holds.
  if (feature->GetState() == kStateNoValue) LoadFeatureValue(source_, keyword, feature);
  return feature->GetOption(block, value) ? S_OK : E_FAIL;
}

HRESULT CPreservation::SetFeatureValue(DataBlock data, const std::string& keyword, const std::string& value) {
  CFeatureOnDevmode* feature = FindFeature(keyword);
  if (!feature) return E_FAIL;
  if (StoreFeatureValue(data, feature, value) != S_OK) return E_FAIL;
  // Marks the value as set, so that the next GetFeatureValue does not load the stored one over it.
  // This is done only after the store has succeeded.
  feature->SetState(kStateSet);
  return S_OK;
}

// The source given here is where values go; source_ is where they come from. Features not read yet
// are loaded from source_ by GetFeatureValue on the way, so the values written are complete even
// if nothing was asked for before. A feature that cannot be read is passed over.
void CPreservation::Save(HANDLE printer, DWORD source) {
  SetPrinter(printer);
  for (auto& [keyword, feature] : features_) {
    // Passwords and passcodes stay out of saved settings, which are kept in
    // the user's registry for anyone with the user's account to read.
    if (source == kSourceFavorite && feature->IsProtected()) continue;
    std::string value;
    if (GetFeatureValue(DataBlock(), keyword, value) != S_OK) continue;
    // The counterpart of the decoding in LoadFeatureValue; the two must change together.
    if (feature->IsProtected()) value = EncodeProtectedString(value);
    WriteValue(source, keyword, value);
  }
}

// Only prepares loading: it sets the printer and the source, and values are read later, one by
// one, in GetFeatureValue. Kind 8 also resets the features when the source stays the same.
void CPreservation::Load(HANDLE printer, DWORD source, SettingKind kind) {
  if (kind == 8) {
    ResetFeatures();
    load_status_ = 3;
  }
  SetPrinter(printer);
  SetSource(source);
}

// A pipe's name may stand in the parameter, but the profile functions need a real file, so it
// counts as no file. The path may be filled even when the result is false.
bool CPreservation::DocPropFile(std::u16string& path) const {
  if (!GetParameter(u"DocPropFileName", path) || path.empty()) return false;
  return path.rfind(u"\\\\.\\pipe\\", 0) != 0;
}

// Looks in the document property file first, then in the user's values, the printer's data and at
// last the feature's default.
bool CPreservation::ReadDocPropValue(const std::u16string& section, const std::string& keyword,
                                     std::u16string& value) {
  std::u16string file;
  DWORD size = DocPropFile(file) ? GetFileSizeByName(file) : 0;
  if (size > 0) {
    // A value cannot have more characters than the file has bytes, so this buffer holds any entry
    // whole, with room for the closing null.
    std::u16string buffer(static_cast<size_t>(size) + 1, u'\0');
    // The keyword is written as hex text, so that a character such as '=' in it cannot break the
    // entry's name. WriteDocPropValue forms the name in the same way.
    DWORD n = GetPrivateProfileStringW(section.c_str(), WideToHexString(Utf8ToWide(keyword)).c_str(), u"NoData",
                                       buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    std::u16string text = buffer.substr(0, n);
    // The fallback text marks a missing entry and sends the search on to the user's values. An
    // entry that is there but empty counts as found.
    if (text != u"NoData") {
      CFeatureOnDevmode* feature = FindFeature(keyword);
      // Byte array features are kept in the file as they are, all others as hex text.
      // WriteDocPropValue makes the same choice, so both must agree on the feature.
      value = feature && feature->IsByteArray() ? text : HexStringToWide(text);
      return true;
    }
  }
  return ReadUserValue(section, keyword, value);
}

// Unlike reading, writing does not turn to another medium: without a usable file it returns false.
bool CPreservation::WriteDocPropValue(const std::u16string& section, const std::string& keyword,
                                      const std::u16string& value) {
  std::u16string file;
  // The file an application's sheet has just made is empty; it takes the
  // values all the same. Only a file that is not there refuses them.
  WIN32_FIND_DATAW found{};
  if (!DocPropFile(file) || !FindFileData(file, &found)) return false;
  CFeatureOnDevmode* feature = FindFeature(keyword);
  std::u16string stored = feature && feature->IsByteArray() ? value : WideToHexString(value);
  return WritePrivateProfileStringW(section.c_str(), WideToHexString(Utf8ToWide(keyword)).c_str(), stored.c_str(),
                                    file.c_str()) != FALSE;
}

// The order is the user's own value, then the printer's data, then the default.
bool CPreservation::ReadUserValue(const std::u16string& section, const std::string& keyword, std::u16string& value) {
  if (ReadPrinterUserString(printer_, section, Utf8ToWide(keyword), value)) return true;
  return ReadPrinterDataValue(section, keyword, value);
}

// Passes over the printer's data: what the user has not set comes straight from the description.
bool CPreservation::ReadUserValueOrDefault(const std::u16string& section, const std::string& keyword,
                                           std::u16string& value) {
  if (ReadPrinterUserString(printer_, section, Utf8ToWide(keyword), value)) return true;
  return ReadDefaultValue(keyword, value);
}

bool CPreservation::ReadPrinterDataValue(const std::u16string& section, const std::string& keyword,
                                         std::u16string& value) {
  if (GetPrinterDataString(printer_, section, Utf8ToWide(keyword), value)) return true;
  return ReadDefaultValue(keyword, value);
}

// The last step of the reading chain; it fails only for an unknown keyword. It also records that
// the text is a default: LoadFeatureValue relies on read_default_ to leave it undecoded and on the
// status of 0 for the feature's state.
bool CPreservation::ReadDefaultValue(const std::string& keyword, std::u16string& value) {
  CFeatureOnDevmode* feature = FindFeature(keyword);
  if (!feature) return false;
  std::string text;
  feature->GetDefaultText(text);
  value = Utf8ToWide(text);
  load_status_ = 0;
  read_default_ = true;
  return true;
}

bool CPreservation::WriteUserValue(const std::u16string& section, const std::string& keyword,
                                   const std::u16string& value) {
  return WritePrinterUserString(printer_, section, Utf8ToWide(keyword), value);
}

bool CPreservation::WritePrinterDataValue(const std::u16string& section, const std::string& keyword,
                                          const std::u16string& value) {
  return SetPrinterDataString(printer_, section, Utf8ToWide(keyword), value);
}

bool CPreservation::WritePrinterDataBinary(const std::u16string& section, const std::u16string& name,
                                           const BYTE* bytes, DWORD length) {
  if (!bytes || length == 0) return false;
  std::vector<BYTE> masked(bytes, bytes + length);
  // The mask is applied to a copy, so the caller's bytes stay unchanged. Applying it twice
  // restores a byte, which is why ReadPrinterDataBinary uses the same operation.
  for (auto& b : masked) b ^= kPrinterDataMask;
  return WritePrinterData(printer_, PrinterDataKey(section).c_str(), name.c_str(), REG_BINARY, masked.data(),
                           length) == ERROR_SUCCESS;
}

// The length says on entry how many bytes are expected, and a stored value of any other size is
// refused. The caller's buffer is written only once the whole value has been read.
bool CPreservation::ReadPrinterDataBinary(const std::u16string& section, const std::u16string& name, DWORD* length,
                                          BYTE* buffer) {
  if (!length || !buffer) return false;
  const std::u16string key = PrinterDataKey(section);
  DWORD type = 0, needed = 0;
  // Asks for the size alone. Both success and "more data" are accepted as answers, and an empty
  // value is refused.
  DWORD rc = ReadPrinterData(printer_, key.c_str(), name.c_str(), &type, nullptr, 0, &needed);
  if ((rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) || needed == 0 || needed != *length) return false;
  std::vector<BYTE> stored(needed);
  // The size is tested again because the value may have been changed between the two calls.
  if (ReadPrinterData(printer_, key.c_str(), name.c_str(), &type, stored.data(), needed, &needed) != ERROR_SUCCESS ||
      needed != *length)
    return false;
  for (DWORD i = 0; i < needed; ++i) buffer[i] = stored[i] ^ kPrinterDataMask;
  *length = needed;
  return true;
}

bool CPreservation::ReleasePreviousLayout() {
  previous_features_.clear();
  return true;
}

// Reads one record of an earlier layout in either form. The earlier form is read up to byte 29, so
// the caller must supply a full record. The output is set only on success.
bool CPreservation::MakeFeatureRecordFrom(CDeviceDescription_PlugIn* description, const DxdNodeHandle& node,
                                          const BYTE* cache_record, FeatureRecord& record, bool earlier_form) {
  FeatureRecord r{};
  if (!earlier_form) {
    if (!LoadFeatureRecord(cache_record, sizeof r, 0x10000, &r)) return false;
  } else {
    const BYTE* at = cache_record;
    DWORD type = ReadLe32(at + 12), size = ReadLe32(at + 16), n = ReadLe32(at + 20), offset = ReadLe32(at + 24);
    // These limits let the casts below keep every value whole and hold the record inside 65536
    // bytes. An offset of 65000 with 100 elements of 8 bytes would end at 65800 and is refused.
    if (type > kTypeStr || size > 8 || n > 0xFFFF || offset > 0xFFFF ||
        static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) * n > 0x10000)
      return false;
    // The earlier form kept the two marks in bytes of their own; here they join the type in one
    // byte, where any nonzero mark sets its flag.
    r.type_flags = static_cast<BYTE>(type | (at[28] ? kFeaturePickOne : 0) | (at[29] ? kFeatureProtected : 0));
    r.element_size = static_cast<BYTE>(size);
    r.count = static_cast<WORD>(n);
    r.offset = static_cast<WORD>(offset);
  }
  // Where the value lay comes from the old record; what it means (its
  // default and order) from the feature as the description has it now. A
  // node not given places the record only.
  if (node.index != 0) {
    r.node = node.index;
    if (!description || !ReadDefaultOption(description, node, &r) || !ReadDMOrder(description, node, &r))
      return false;
  }
  record = r;
  return true;
}

// Rebuilds the features of an earlier layout so that CaptureValues can read an old data block.
// Keywords and records are matched by position alone.
bool CPreservation::BuildPreviousLayout(CDeviceDescription_PlugIn* description,
                                        const std::vector<std::u16string>& keywords, const BYTE* cache,
                                        DWORD length) {
  if (!description || keywords.empty() || !cache || length == 0) return false;
  // The same start that RecordsFromCache tests tells the two forms apart. Without it the value is
  // taken as 32-byte records from its first byte.
  const bool current = length >= 8 && ReadLe32(cache) == 0 && cache[4] == 1 && cache[5] == 0;
  DWORD header = 0, record_size = 32;
  if (current) {
    header = cache[6];
    record_size = sizeof(FeatureRecord);
    if (header < 8 || header > length) return false;
  }
  const DWORD count = (length - header) / record_size;
  // A differing count would pair keywords with the wrong records, so the value is refused before
  // the previous layout is cleared. A header of 8 and 36 bytes of 12-byte records need exactly
  // three keywords.
  if (count != keywords.size()) return false;
  ReleasePreviousLayout();
  previous_data_size_ = 0;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* at = cache + header + i * record_size;
    std::string keyword = DecodeProtectedString(WideToUtf8(keywords[i]));
    DxdNodeHandle node;
    FeatureRecord r{};
    // The first call has no node yet and only finds where the value lay. Its end counts towards
    // the old size even if the description no longer has the feature, since the old block still
    // held its bytes.
    const bool placed = MakeFeatureRecordFrom(description, node, at, r, !current);
    if (placed) previous_data_size_ = std::max<DWORD>(previous_data_size_, r.offset + r.Size());
    // With the node found by keyword, the second call adds the default and order the description
    // has now. A feature that is gone is skipped, and the remaining ones still load.
    if (!placed || keyword.empty() || description->FindByValue(nullptr, &node, "*Feature:", keyword.c_str()) != S_OK ||
        !MakeFeatureRecordFrom(description, node, at, r, !current))
      continue;
    std::u16string wide = Utf8ToWide(keyword);
    if (previous_features_.count(wide)) continue;
    std::unique_ptr<CFeatureOnDevmode> feature;
    if (r.IsPickOne())
      feature = std::make_unique<CFeatureOnDevmode_pickOne>(description, r);
    else
      feature = std::make_unique<CFeatureOnDevmode_any>(description, r);
    previous_features_.emplace(wide, std::move(feature));
  }
  return true;
}

// Needs the features from BuildPreviousLayout and the block they describe. An option that cannot
// be read is left out, and ApplyValues then uses the default.
void CPreservation::CaptureValues(ConstDataBlock previous, std::map<std::u16string, std::u16string>& values) {
  values.clear();
  for (auto& [keyword, feature] : previous_features_) {
    std::string text;
    if (!feature->GetOption(previous, text)) continue;
    // Protected values stay encoded while they wait in the map; ApplyValues decodes them.
    if (feature->IsProtected()) text = EncodeProtectedString(text);
    values[keyword] = Utf8ToWide(text);
  }
}

// Carries captured values into the attached data, so AttachData must come first. Features new to
// this layout get their default, and captured keywords that no longer exist are dropped. The
// states are not changed.
void CPreservation::ApplyValues(std::map<std::u16string, std::u16string>& values) {
  for (auto& [keyword, feature] : features_) {
    auto it = values.find(Utf8ToWide(keyword));
    std::string text;
    if (it != values.end()) {
      text = WideToUtf8(it->second);
      if (feature->IsProtected()) text = DecodeProtectedString(text);
    } else {
      std::u16string fallback;
      if (!ReadDefaultValue(keyword, fallback)) continue;
      // A default is plain text already, so the decoding above does not apply to it.
      text = WideToUtf8(fallback);
    }
    StoreFeatureValue(DataBlock(), feature.get(), text);
  }
  // The map comes back empty, so one capture serves one call.
  values.clear();
}

// Works on a copy, so the live data keeps its passwords and passcodes. Without attached data the
// image is empty.
std::vector<BYTE> CPreservation::PackageImage() const {
  std::vector<BYTE> image(data_, data_ ? data_ + attached_size_ : data_);
  for (const auto& [keyword, feature] : features_) {
    if (!feature->IsProtected()) continue;
    size_t end = static_cast<size_t>(feature->GetOffset()) + feature->GetSize();
    // Clears the feature's whole field: one at 100 with 32 bytes zeroes bytes 100 to 131. A field
    // is touched only if it lies entirely within the image.
    if (end <= image.size()) std::fill(image.begin() + feature->GetOffset(), image.begin() + end, 0);
  }
  return image;
}

bool CPreservation::HasProtectedFeatures() const {
  return std::any_of(features_.begin(), features_.end(),
                     [](const auto& f) { return f.second->IsProtected(); });
}

}  // namespace Kvpf
