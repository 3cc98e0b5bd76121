#include "FavoriteDataCache.h"

#include <algorithm>

#include "model/DataMgr.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr const char* kListFeature = "FavoriteDefaultList";

}  // namespace

CFavoriteDataCache::CFavoriteDataCache(IDataMgr& dataMgr) : dataMgr_(dataMgr), command_(dataMgr) {}

CFavoriteDataCache::~CFavoriteDataCache() = default;

LONG CFavoriteDataCache::ParseNumber(std::u16string_view text) {
  unsigned base = 10;
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  ULONG value = 0;
  for (char16_t c : text) {
    unsigned digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      break;
    value = value * base + digit;
  }
  return static_cast<LONG>(value);
}

FavoriteEntry* CFavoriteDataCache::GetEntry(size_t index) const {
  return index < entries_.size() ? entries_[index].get() : nullptr;
}

FavoriteEntry* CFavoriteDataCache::GetCurrentEntry() const {
  return current_ >= 0 ? GetEntry(static_cast<size_t>(current_)) : nullptr;
}

bool CFavoriteDataCache::IsInStore(const FavoriteEntry& entry) {
  return entry.Stored && command_.IsExistOfType(entry.StoredName, entry.ID);
}

bool CFavoriteDataCache::Fill() {
  FavoriteNames names;
  FavoriteIDs ids;
  if (!command_.GetFavoriteList(names, ids)) return false;
  for (size_t i = 0; i < names.size() && i < ids.size(); ++i) {
    auto entry = std::make_unique<FavoriteEntry>();
    entry->StoredName = entry->Name = names[i];
    entry->ID = ids[i];
    entry->Stored = true;
    command_.GetComment(names[i], ids[i], entry->Comment);
    entries_.push_back(std::move(entry));
  }
  return true;
}

void CFavoriteDataCache::InitCurrentSelection() {
  std::string changed;
  std::u16string name, id;
  if (dataMgr_.GetValue("IsFavoriteChanged", changed) == S_OK && changed == "False" &&
      dataMgr_.GetValueW("FavoriteCurrentSelName", name) == S_OK) {
    dataMgr_.GetValueW("FavoriteCurrentSelID", id);
    current_ = FindIndex(name, ParseNumber(id));
  } else {
    current_ = 0;
  }
}

void CFavoriteDataCache::CollectNamesAndIds(FavoriteNames& names, FavoriteIDs& ids) const {
  for (const auto& entry : entries_) {
    names.push_back(entry->Name);
    ids.push_back(entry->ID);
  }
}

void CFavoriteDataCache::Append(std::unique_ptr<FavoriteEntry> entry) {
  if (!entry) return;
  if (NameExists(entry->Name)) current_ = static_cast<LONG>(entries_.size());
  entries_.push_back(std::move(entry));
}

bool CFavoriteDataCache::NameExists(const std::u16string& name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry->Name == name; });
}

bool CFavoriteDataCache::Exists(const std::u16string& name, LONG id) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& entry) { return entry->Name == name && entry->ID == id; });
}

LONG CFavoriteDataCache::FindIndex(const std::u16string& name, LONG id) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->Name == name && entries_[i]->ID == id) return static_cast<LONG>(i);
  return 0;
}

bool CFavoriteDataCache::GetSettingsOfCurrent(FavoriteSettings& settings) {
  const FavoriteEntry* entry = GetCurrentEntry();
  if (!entry) return false;
  if (!IsInStore(*entry)) {
    settings.insert(entry->Settings.begin(), entry->Settings.end());
    return true;
  }
  FeatureList keywords;
  if (!command_.GetStoredFeatures(entry->StoredName, entry->ID, keywords)) return false;
  for (const std::string& keyword : keywords) {
    std::u16string value;
    bool isDefault = false;
    if (!command_.GetFavoriteValue(entry->StoredName, entry->ID, keyword, value, isDefault)) return false;
    settings[keyword] = value;
  }
  return true;
}

// The stored favorite is found by the name it has in the store: after
// renames in the dialog another entry may carry its old name, and the
// renamed one must not come back on the next opening.
bool CFavoriteDataCache::DeleteCurrent() {
  FavoriteEntry* selected = GetCurrentEntry();
  if (!selected) return false;
  if (command_.IsPreDefID(selected->ID)) return true;
  const std::unique_ptr<FavoriteEntry> entry = std::move(entries_[static_cast<size_t>(current_)]);
  entries_.erase(entries_.begin() + current_);

  std::u16string defaultName;
  LONG defaultID = 0;
  std::vector<std::string> values;
  if (dataMgr_.GetFeatureAttributeValues(kListFeature, "DefaultOption", values) == S_OK && !values.empty()) {
    const std::string option = values.front();
    dataMgr_.GetOptionDisplayName(kListFeature, option, defaultName);
    values.clear();
    if (dataMgr_.GetOptionAttributeValues(kListFeature, option, "*ID:", values) == S_OK && !values.empty())
      defaultID = ParseNumber(Utf8ToWide(values.front()));
  }

  bool result = true;
  if (IsInStore(*entry)) {
    result = command_.DeleteUserFavorite(entry->StoredName, entry->ID);
    std::u16string selectedName;
    if (dataMgr_.GetValueW("FavoriteCurrentSelName", selectedName) == S_OK && !selectedName.empty() &&
        selectedName == entry->StoredName) {
      dataMgr_.SetValueW("FavoriteCurrentSelName", defaultName);
      dataMgr_.SetValueW("FavoriteCurrentSelID", Utf8ToWide(std::to_string(defaultID)));
    }
  }
  current_ = FindIndex(defaultName, defaultID);
  return result;
}

bool CFavoriteDataCache::GetCurrentValue(const std::string& keyword, std::u16string& value, bool& isDefault) {
  const FavoriteEntry* entry = GetCurrentEntry();
  if (!entry) return false;
  const bool stored = IsInStore(*entry);
  if (stored && command_.GetFavoriteValue(entry->StoredName, entry->ID, keyword, value, isDefault)) return true;
  if (IsExternalFeature(keyword)) {
    if (dataMgr_.GetValueW(keyword, value) != S_OK) value.clear();
    isDefault = command_.IsDefaultValue(keyword, value);
    return true;
  }
  const auto found = entry->Settings.find(keyword);
  if (stored || found == entry->Settings.end()) {
    isDefault = true;
    value = command_.GetDefaultValue(keyword);
    return true;
  }
  value = found->second;
  isDefault = false;
  return true;
}

bool CFavoriteDataCache::GetCurrentValueA(const std::string& keyword, std::string& value, bool& isDefault) {
  std::u16string wide;
  if (!GetCurrentValue(keyword, wide, isDefault)) return false;
  value = WideToUtf8(wide);
  return true;
}

bool CFavoriteDataCache::GetCurrentIntValue(const std::string& keyword, LONG& value, bool& isDefault) {
  std::u16string wide;
  if (!GetCurrentValue(keyword, wide, isDefault)) return false;
  value = ParseNumber(wide);
  return true;
}

bool CFavoriteDataCache::IsExternalFeature(const std::string& keyword) {
  std::vector<std::string> values;
  return dataMgr_.GetFeatureAttributeValues(keyword, "*OEMDataType:", values) == S_OK && !values.empty() &&
         values.front() == "EXTERNAL";
}

void CFavoriteDataCache::JoinNonZeroIntValues(const std::vector<std::string>& keywords, std::u16string& text) {
  text.clear();
  for (const std::string& keyword : keywords) {
    LONG value = 0;
    bool isDefault = false;
    if (!GetCurrentIntValue(keyword, value, isDefault) || value == 0) continue;
    if (!text.empty()) text += u',';
    text += Utf8ToWide(std::to_string(static_cast<ULONG>(value)));
  }
}

// ---------------------------------------------------------------- CFavoriteFromFile

bool CFavoriteFromFile::GetValue(const std::string& keyword, std::u16string& value) {
  const auto found = entry_.Settings.find(keyword);
  if (found == entry_.Settings.end()) {
    value.clear();
    return false;
  }
  value = found->second;
  return true;
}

void CFavoriteFromFile::Erase(const std::string& keyword) {
  entry_.Settings.erase(keyword);
}

}  // namespace Kvpf
