/*
 * Keeps the two sources a watermark can be chosen from and moves their contents into and out of
 * the "wm..." settings of a data manager. Predefined entries are looked up in the printer
 * description; their names and identifiers are read once per model, their other values again at
 * each use. User entries live in the registry, one key per watermark, with an "Order" value that
 * must run from 0 without gaps or doubles. One table, kStored, drives saving, applying and
 * comparing a user entry. The joined list holds plain pointers to one list of each kind and asks
 * the predefined one first. The maps that keep the lists share one lock, which is not recursive.
 */
#include "WatermarkLists.h"

#include <algorithm>
#include <new>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "WatermarkInfo.h"
#include "description/DxdSingleton.h"
#include "features/FeatureHelpers.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "util/CoreUtil.h"
#include "util/CurrentUserRegAccess.h"

namespace Kvpf {

namespace {

// The font travels as raw bytes, both into the setting and into the registry, so its layout is
// part of the stored format. The assertion pins it: five LONGs (20), eight single bytes (8) and a
// face name of 32 two-byte characters (64) make 92. With a four-byte WCHAR the build stops here.
constexpr DWORD kLogfontBytes = sizeof(LOGFONTW);
static_assert(kLogfontBytes == 92);

// Definition values are read the way the watermark record reads them, over
// the data manager's device model.
std::unique_ptr<CWatermarkInfo> DefinitionsOf(IDataMgr* data) {
  // Yields null both without a data manager and without a device model manager, so callers test
  // the result before they read from it.
  IDeviceModelMgr* manager = data ? data->GetDeviceModelMgr() : nullptr;
  return manager ? std::make_unique<CWatermarkInfo>(manager) : nullptr;
}

// The raw "*Name:" of an option; false when the option has none.
bool ReadDisplayName(IDataMgr* data, const std::string& list, const std::string& option, std::u16string& out) {
  DWORD type = 0, size = 0;
  PBYTE bytes = nullptr;
  // This call only tests that the option has the attribute; the bytes it returns are not used. The
  // text itself comes from the watermark record, so that the name listed here is read the same way
  // as the one ApplyToSettings writes.
  if (data->GetOptionAttribute(list.c_str(), option.c_str(), "*Name:", &type, &bytes, &size) != S_OK || !bytes)
    return false;
  auto info = DefinitionsOf(data);
  if (!info) return false;
  out = info->ReadDefinitionText(option, "*Name:");
  return true;
}

}  // namespace

// ---------------------------------------------------------------- predefined

CWaterMarkPreDef::CWaterMarkPreDef(IDataMgr* data) {
  std::vector<std::string> options;
  // On failure the list stays empty, and GetInstance keeps that empty list for the model like any
  // other.
  if (!data || data->GetOptionKeywords(keyword_, options, 0) != S_OK) return;
  for (const std::string& option : options) {
    std::u16string name;
    // An option without a display name cannot be chosen: it is not listed.
    if (!ReadDisplayName(data, keyword_, option, name)) continue;
    // The first option with a display name wins, in names_ and options_ alike. Both therefore hold
    // the same names, which is why OptionOfID can use at() without a check. names_ keeps the order
    // of the description, while the map is sorted.
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) {
      names_.push_back(name);
      options_.emplace(name, option);
    }
    // Read before any default is known: an option without "*ID:" is 0.
    std::vector<std::string> values;
    // The identifier is collected even when the display name was a duplicate. IsValidID can thus
    // accept an identifier for which OptionOfID finds no listed name and returns empty.
    const LONG id = data->GetOptionAttributeValues(keyword_, option, "*ID:", values) == S_OK && !values.empty()
                        ? std::atoi(values.front().c_str())
                        : 0;
    if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) ids_.push_back(id);
  }
}

namespace {

// The lists of the process, kept until it ends. The data map reaches them
// from threads of its own, so each look-up holds the lock.
std::mutex& ListsLock() {
  // One lock guards the maps of all three GetInstance functions. Code that holds it must not call
  // any of them, because locking a std::mutex twice from one thread is undefined.
  static std::mutex lock;
  return lock;
}

template <typename Key, typename List>
List* FindOrMake(std::map<Key, std::unique_ptr<List>>& lists, const Key& key, IDataMgr* data) {
  // The list is constructed while the lock is held, so two threads asking for the same key cannot
  // both make one. A list constructor must therefore not ask for another list of the process.
  std::lock_guard<std::mutex> hold(ListsLock());
  // A new key first gets an empty slot. If the allocation of the list fails, the slot stays null,
  // the caller gets null and the next look-up tries again.
  std::unique_ptr<List>& list = lists[key];
  if (!list) list.reset(new (std::nothrow) List(data));
  return list.get();
}

}  // namespace

CWaterMarkPreDef* CWaterMarkPreDef::GetInstance(IDataMgr* data) {
  static std::map<DescriptionKey, std::unique_ptr<CWaterMarkPreDef>> lists;
  if (!data) return nullptr;
  return FindOrMake(lists, GetDescriptionKey(data), data);
}

CWaterMarkPreDef::~CWaterMarkPreDef() = default;

bool CWaterMarkPreDef::IsValidID(const LONG* id) const {
  return id && std::find(ids_.begin(), ids_.end(), *id) != ids_.end();
}

bool CWaterMarkPreDef::IsExist(const std::u16string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

DWORD CWaterMarkPreDef::GetCount() const { return static_cast<DWORD>(names_.size()); }

DWORD CWaterMarkPreDef::GetMaxCount() const { return GetCount(); }

const std::vector<std::u16string>& CWaterMarkPreDef::GetNames() const { return names_; }

LONG CWaterMarkPreDef::ParseFontFlags(const std::string& text) const { return Kvpf::ParseFontFlags(text); }

LONG CWaterMarkPreDef::ParseFontConstant(const std::string& text) const { return Kvpf::ParseFontConstant(text); }

std::string CWaterMarkPreDef::GetAttribute(IDataMgr* data, const std::string& option, const std::string& key) {
  auto info = DefinitionsOf(data);
  return info ? info->ReadDefinitionValue(option, key) : std::string();
}

bool CWaterMarkPreDef::GetBoolAttribute(IDataMgr* data, const std::string& option, const std::string& key) {
  // The comparison is exact: "true", "TRUE" and a missing value all give false.
  return GetAttribute(data, option, key) == "True";
}

std::u16string CWaterMarkPreDef::GetWideAttribute(IDataMgr* data, const std::string& option,
                                                  const std::string& key) {
  auto info = DefinitionsOf(data);
  return info ? info->ReadDefinitionText(option, key) : std::u16string();
}

LONG CWaterMarkPreDef::GetIntAttribute(IDataMgr* data, const std::string& option, const std::string& key) {
  // Text that does not start with a number gives 0, as does an empty value: "45" becomes 45, ""
  // becomes 0.
  return std::atoi(GetAttribute(data, option, key).c_str());
}

void CWaterMarkPreDef::GetLogFont(IDataMgr* data, const std::string& option, LOGFONTW* font) {
  if (!font) return;
  auto info = DefinitionsOf(data);
  if (info) {
    *font = info->ReadDefinitionLogFont(option);
  } else {
    std::memset(font, 0, sizeof *font);
  }
}

HRESULT CWaterMarkPreDef::ApplyToSettings(IDataMgr* data, const std::u16string& name) {
  // Everything that can refuse the name is settled before the first setting is written, so E_FAIL
  // leaves the settings as they were.
  auto it = options_.find(name);
  if (!data || it == options_.end()) return E_FAIL;
  const std::string& option = it->second;
  const LONG id = GetIntAttribute(data, option, "*ID:");
  // The identifier read here may be a default standing in for a missing one, whereas ids_ was
  // filled without defaults. Where the two do not meet, the definition is refused.
  if (!IsValidID(&id)) return E_FAIL;
  LOGFONTW font;
  GetLogFont(data, option, &font);
  data->SetValueW("wmName", GetWideAttribute(data, option, "*Name:"));
  data->SetIntValue("wmID", id);
  data->SetValue("wmType", GetAttribute(data, option, "*Type:"));
  data->SetValueW("wmText", GetWideAttribute(data, option, "*Text:"));
  data->SetValueW("wmBitmap", GetWideAttribute(data, option, "*Bitmap:"));
  data->SetValue("wmTimeFormat", GetAttribute(data, option, "*TimeFormat:"));
  data->SetFeatureValue("wmLogfont", &font, kLogfontBytes);
  data->SetIntValue("wmColor", GetIntAttribute(data, option, "*Color:"));
  data->SetIntValue("wmAngle", GetIntAttribute(data, option, "*Angle:"));
  data->SetIntValue("wmDensity", GetIntAttribute(data, option, "*Density:"));
  data->SetIntValue("wmScale", GetIntAttribute(data, option, "*Scale:"));
  data->SetValue("wmPosition", GetAttribute(data, option, "*Position:"));
  data->SetIntValue("wmHorizontal", GetIntAttribute(data, option, "*Horizontal:"));
  data->SetIntValue("wmVertical", GetIntAttribute(data, option, "*Vertical:"));
  data->SetValue("wmRepeatOnWholePage", GetAttribute(data, option, "*IsRepeatOnWholePage:"));
  data->SetValue("wmBorder", GetAttribute(data, option, "*Border:"));
  return S_OK;
}

std::string CWaterMarkPreDef::OptionOfID(IDataMgr* data, const LONG* id) {
  // The check also covers a null pointer, which makes the dereference in the loop valid.
  if (!IsValidID(id)) return {};
  // The walk follows names_, so of two definitions with the same identifier the one listed first
  // is taken: with identifiers 3, 5, 5 a search for 5 gives the second entry.
  for (const std::u16string& name : names_) {
    const std::string& option = options_.at(name);
    if (GetIntAttribute(data, option, "*ID:") == *id) return option;
  }
  return {};
}

std::u16string CWaterMarkPreDef::GetNameByID(IDataMgr* data, const LONG* id) {
  const std::string option = OptionOfID(data, id);
  if (option.empty()) return {};
  // The map is keyed by display name, so the way back from option to name is a scan.
  for (const auto& [name, keyword] : options_)
    if (keyword == option) return name;
  return {};
}

std::u16string CWaterMarkPreDef::GetTextByID(IDataMgr* data, const LONG* id) {
  const std::string option = OptionOfID(data, id);
  return option.empty() ? std::u16string() : GetWideAttribute(data, option, "*Text:");
}

// ---------------------------------------------------------------- the user's

namespace {

// The stored values in the order they are written, read and compared.
enum class Kind { kNarrow, kWide, kFont, kInteger };
// A row ties a registry value name to the setting it mirrors; the kind decides the conversion and
// the registry type.
struct StoredValue {
  const char16_t* name;
  const char* setting;
  Kind kind;
};
// SaveEntry, ApplyEntry and IsChanged all loop over this table, so a row added here is saved,
// applied and compared at once. "wmName" and "wmID" are absent on purpose of the format: the name
// is encoded in the entry's key, and ApplyEntry sets the identifier to 0.
constexpr StoredValue kStored[] = {
    {u"wmType", "wmType", Kind::kNarrow},
    {u"wmText", "wmText", Kind::kWide},
    {u"wmBitmap", "wmBitmap", Kind::kWide},
    {u"wmTimeFormat", "wmTimeFormat", Kind::kNarrow},
    {u"wmLogfont", "wmLogfont", Kind::kFont},
    {u"wmColor", "wmColor", Kind::kInteger},
    {u"wmAngle", "wmAngle", Kind::kInteger},
    {u"wmDensity", "wmDensity", Kind::kInteger},
    {u"wmScale", "wmScale", Kind::kInteger},
    {u"wmPosition", "wmPosition", Kind::kNarrow},
    {u"wmHorizontal", "wmHorizontal", Kind::kInteger},
    {u"wmVertical", "wmVertical", Kind::kInteger},
    {u"wmRepeatOnWholePage", "wmRepeatOnWholePage", Kind::kNarrow},
    {u"wmBorder", "wmBorder", Kind::kNarrow},
};

// Narrow settings are stored as wide registry strings. IsChanged uses this same conversion, so it
// compares like with like; an unreadable setting counts as empty in both places.
std::u16string NarrowSetting(IDataMgr* data, const char* setting) {
  std::string value;
  return data->GetValue(setting, value) == S_OK ? Utf8ToWide(value) : std::u16string();
}

std::u16string WideSetting(IDataMgr* data, const char* setting) {
  std::u16string value;
  return data->GetValueW(setting, value) == S_OK ? value : std::u16string();
}

// A font that cannot be read is stored as zeros, never as unset memory.
LOGFONTW FontSetting(IDataMgr* data) {
  LOGFONTW font;
  std::memset(&font, 0, sizeof font);
  DWORD size = kLogfontBytes;
  // The font is cleared a second time on failure because the failed call may have filled part of
  // it. IsChanged compares the bytes, so each of them has to be defined.
  if (data->GetFeatureValue("wmLogfont", &font, &size) != S_OK) std::memset(&font, 0, sizeof font);
  return font;
}

DWORD IntegerSetting(IDataMgr* data, const char* setting) {
  LONG value = 0;
  // Negative values survive the trip through the unsigned registry type: -45 is stored as
  // 4294967251, and ApplyEntry's cast back to LONG gives -45 again.
  return data->GetIntValue(setting, &value) == S_OK ? static_cast<DWORD>(value) : 0;
}

// The number of entry keys below an open list key; false when it cannot be
// asked.
bool CountEntries(HKEY list, DWORD& count) {
  count = 0;
  return RegQueryInfoKeyW(list, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

CWaterMarkUserDef::CWaterMarkUserDef(IDataMgr* data) {
  // Only the path is worked out here; the registry key is neither opened nor created. A null data
  // manager is allowed and asks for the root of a null printer handle.
  const std::u16string root = GetUserRegistryRoot(data ? data->GetPrinterHandle() : nullptr);
  list_key_ = (root.empty() ? u"Software\\Undefined\\Print Driver Data" : root) + u"\\WaterMark";
}

CWaterMarkUserDef* CWaterMarkUserDef::GetInstance(IDataMgr* data) {
  static std::map<std::u16string, std::unique_ptr<CWaterMarkUserDef>> lists;
  if (!data) return nullptr;
  // The temporary object serves to compute the key path. It lives until the end of the full
  // expression, so the reference from list_key() stays valid throughout the look-up.
  return FindOrMake(lists, CWaterMarkUserDef(data).list_key(), data);
}

std::unique_ptr<CWaterMarkUserDef> CWaterMarkUserDef::AtKey(const std::u16string& list_key) {
  // The default constructor is private, which std::make_unique could not reach. The caller owns
  // the result, which is null when memory runs out; such a list is not entered in the process's
  // map.
  std::unique_ptr<CWaterMarkUserDef> list(new (std::nothrow) CWaterMarkUserDef());
  if (list) list->list_key_ = list_key;
  return list;
}

CWaterMarkUserDef::~CWaterMarkUserDef() = default;

std::u16string CWaterMarkUserDef::EntryKey(const std::u16string& name) const {
  // The name is hex-encoded so that any character can be part of it: a name with a backslash stays
  // a single key instead of becoming a nested path. GetNames decodes it with HexStringToWide.
  return list_key_ + u"\\" + WideToHexString(name);
}

DWORD CWaterMarkUserDef::GetCount() {
  pal::RegKey list;
  DWORD count = 0;
  // A list key that cannot be opened counts as an empty list; before the first save there need not
  // be one.
  if (pal::RegKey::Open(HKEY_CURRENT_USER, list_key_, KEY_READ, list) != ERROR_SUCCESS) return 0;
  return CountEntries(list.get(), count) ? count : 0;
}

DWORD CWaterMarkUserDef::GetMaxCount(IDataMgr* data) {
  std::vector<std::string> options;
  if (!data || data->GetOptionKeywords("Watermark", options, 0) != S_OK) options.clear();
  // No options: one less than none is the largest number, no limit at all.
  return static_cast<DWORD>(options.size()) - 1;
}

HRESULT CWaterMarkUserDef::GetNames(std::vector<std::u16string>& names) {
  std::vector<std::u16string> keys;  // the entry keys in the registry's order
  HRESULT result = S_OK;
  const auto read = [&](bool& damaged) {
    // The read can run more than once for one call, so everything it fills is reset first.
    names.clear();
    keys.clear();
    damaged = false;
    result = S_OK;
    pal::RegKey list;
    // No list key means an empty list, not an error: result stays S_OK.
    if (pal::RegKey::Open(HKEY_CURRENT_USER, list_key_, KEY_READ, list) != ERROR_SUCCESS) return true;
    for (DWORD i = 0;; ++i) {
      WCHAR key_name[256] = {};
      // The size passed in leaves one element of the buffer for the terminator; 255 characters is
      // the longest key name the registry allows. On return the variable holds the length without
      // the terminator, as the construction below needs it.
      DWORD chars = 255;
      const LSTATUS status = RegEnumKeyExW(list.get(), i, key_name, &chars, nullptr, nullptr, nullptr, nullptr);
      if (status != ERROR_SUCCESS) {
        // An enumeration that breaks off early is remembered as E_FAIL, while the keys read so far
        // are still put in order.
        if (status != ERROR_NO_MORE_ITEMS) result = E_FAIL;
        break;
      }
      keys.emplace_back(key_name, chars);
    }
    names.assign(keys.size(), std::u16string());
    std::vector<bool> taken(keys.size(), false);
    for (const std::u16string& key : keys) {
      DWORD position = 0;
      // A missing place reads as 0. One such entry can still fit, but a second entry at 0 makes
      // the list count as damaged.
      if (!CCurrentUserRegAccess(list_key_ + u"\\" + key).GetDword(u"Order", position)) position = 0;
      // Each of n entries must have its own place below n; n different places then fill every slot
      // of names. With two entries, places 0 and 2 fail the range test, and places 0 and 0 fail
      // the second test.
      if (position >= keys.size() || taken[position]) {
        damaged = true;
        break;
      }
      taken[position] = true;
      names[position] = HexStringToWide(key);
    }
    return true;
  };
  // The stored order has a gap or a double: the entries are numbered as the
  // registry lists them.
  const auto repair = [&] {
    // Places are handed out in the order of keys, so places 0, 2, 2 become 0, 1, 2 if the registry
    // lists the entries that way. The names are filled again because the read stopped in the
    // middle.
    for (DWORD i = 0; i < keys.size(); ++i) {
      if (!CCurrentUserRegAccess(list_key_ + u"\\" + keys[i]).SetDword(u"Order", i)) return false;
      names[i] = HexStringToWide(keys[i]);
    }
    return true;
  };
  return ReadListInOneState(read, repair) ? result : E_FAIL;
}

bool CWaterMarkUserDef::IsExist(const std::u16string& name) {
  std::vector<std::u16string> names;
  // This look-up goes through GetNames and so may itself renumber a damaged order in the registry.
  GetNames(names);
  return std::find(names.begin(), names.end(), name) != names.end();
}

HRESULT CWaterMarkUserDef::SaveEntry(IDataMgr* data, const std::u16string& name) {
  // An empty name would address the list key itself.
  if (!data || name.empty()) return E_FAIL;
  // The settings are read first; the entry is then written as one update, so
  // that a kill meanwhile leaves the old entry or the new one, never a mix of
  // two saves.
  struct Read {
    std::u16string text;
    LOGFONTW font{};
    DWORD number = 0;
  };
  // Element i belongs to row i of kStored, and only the member that fits the row's kind is filled;
  // the write loop below relies on the same pairing.
  std::vector<Read> values(std::size(kStored));
  for (size_t i = 0; i < std::size(kStored); ++i) {
    const StoredValue& v = kStored[i];
    switch (v.kind) {
      case Kind::kNarrow: values[i].text = NarrowSetting(data, v.setting); break;
      case Kind::kWide: values[i].text = WideSetting(data, v.setting); break;
      case Kind::kFont: values[i].font = FontSetting(data); break;
      case Kind::kInteger: values[i].number = IntegerSetting(data, v.setting); break;
    }
  }
  const DWORD max_count = GetMaxCount(data);
  // The update is opened before the entry is looked up and counted, so the place derived from the
  // count belongs to the state being changed. The early returns below leave without a commit.
  pal::RegTransaction update;
  const CCurrentUserRegAccess entry(EntryKey(name));
  // Only a new entry is held to the limit and given a place; an existing one is overwritten where
  // it stands, even in a full list. Places run from 0, so the count is the next free one: after
  // entries at 0, 1 and 2 the new one gets 3.
  if (!IsExist(name)) {
    const DWORD count = GetCount();
    if (count >= max_count) return E_FAIL;
    if (!entry.SetDword(u"Order", count)) return E_FAIL;
  }
  for (size_t i = 0; i < std::size(kStored); ++i) {
    const StoredValue& v = kStored[i];
    switch (v.kind) {
      case Kind::kNarrow:
      case Kind::kWide:
        entry.SetString(v.name, values[i].text);
        break;
      case Kind::kFont:
        entry.SetBinary(v.name, reinterpret_cast<const BYTE*>(&values[i].font), kLogfontBytes);
        break;
      case Kind::kInteger:
        entry.SetDword(v.name, values[i].number);
        break;
    }
  }
  return update.Commit() == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT CWaterMarkUserDef::ApplyEntry(IDataMgr* data, const std::u16string& name) {
  if (!data || name.empty() || !IsExist(name)) return E_FAIL;
  std::string previous_type;
  // The type has to be taken before the loop overwrites it, for the comparison at the end. When
  // LoadToSettings is the caller, this is the type left by the reset, not that of the watermark
  // chosen before.
  if (data->GetValue("wmType", previous_type) != S_OK) previous_type.clear();
  data->SetValueW("wmName", name);
  data->SetIntValue("wmID", 0);
  const CCurrentUserRegAccess entry(EntryKey(name));
  // A value missing from the store leaves its setting as it is.
  for (const StoredValue& v : kStored) {
    switch (v.kind) {
      case Kind::kNarrow:
      case Kind::kWide: {
        std::u16string text;
        // This break leaves the switch, not the loop: the setting is skipped and the next row
        // follows.
        if (!entry.GetString(v.name, text)) break;
        if (v.kind == Kind::kNarrow)
          data->SetValue(v.setting, WideToUtf8(text));
        else
          data->SetValueW(v.setting, text);
        break;
      }
      case Kind::kFont: {
        std::vector<BYTE> bytes;
        if (!entry.GetBinary(v.name, bytes)) break;
        LOGFONTW font;
        std::memset(&font, 0, sizeof font);
        // A shorter stored font leaves the rest of the structure zero, and a longer one is cut at
        // 92 bytes.
        std::memcpy(&font, bytes.data(), std::min<size_t>(bytes.size(), kLogfontBytes));
        data->SetFeatureValue(v.setting, &font, kLogfontBytes);
        break;
      }
      case Kind::kInteger: {
        DWORD value = 0;
        if (entry.GetDword(v.name, value)) data->SetIntValue(v.setting, static_cast<LONG>(value));
        break;
      }
    }
  }
  std::string pdl, options, type;
  // In a PostScript job a change to a bitmap turns "Transparency" into "Background". A switch from
  // a text to a bitmap triggers it; with a bitmap before and after, the chosen option stays. The
  // type is read back from the settings, so an entry without a stored type counts as no change.
  if (data->GetValue("PDLKind", pdl) == S_OK && pdl == "PS" && data->GetValue("WatermarkOptions", options) == S_OK &&
      options == "Transparency" && data->GetValue("wmType", type) == S_OK && type != previous_type &&
      type == "Bitmap")
    data->SetValue("WatermarkOptions", "Background");
  return S_OK;
}

bool CWaterMarkUserDef::IsChanged(IDataMgr* data) {
  if (!data) return true;
  std::u16string name;
  if (data->GetValueW("wmName", name) != S_OK) name.clear();
  const CCurrentUserRegAccess entry(EntryKey(name));
  for (const StoredValue& v : kStored) {
    switch (v.kind) {
      case Kind::kNarrow:
      case Kind::kWide: {
        // A value missing from the store (a name without an entry) reads
        // empty, so it differs from any set value.
        std::u16string stored;
        if (!entry.GetString(v.name, stored)) stored.clear();
        const std::u16string current =
            v.kind == Kind::kNarrow ? NarrowSetting(data, v.setting) : WideSetting(data, v.setting);
        if (stored != current) return true;
        break;
      }
      case Kind::kFont: {
        std::vector<BYTE> stored;
        if (!entry.GetBinary(v.name, stored)) stored.clear();
        const LOGFONTW font = FontSetting(data);
        const size_t n = std::min<size_t>(stored.size(), kLogfontBytes);
        // Only the bytes that are stored are compared, at most 92; an entry without a font
        // compares none and so shows no difference here.
        if (std::memcmp(stored.data(), &font, n) != 0) return true;
        break;
      }
      case Kind::kInteger: {
        DWORD stored = 0;
        // A missing number reads as 0, so it differs only from a setting that is not 0.
        if (!entry.GetDword(v.name, stored)) stored = 0;
        if (stored != IntegerSetting(data, v.setting)) return true;
        break;
      }
    }
  }
  return false;
}

HRESULT CWaterMarkUserDef::SyncCurrent(IDataMgr* data, bool apply) {
  std::u16string name;
  // Without a data manager or a readable name the name is empty, and both ApplyEntry and SaveEntry
  // answer that with E_FAIL.
  if (!data || data->GetValueW("wmName", name) != S_OK) name.clear();
  return apply ? ApplyEntry(data, name) : SaveEntry(data, name);
}

HRESULT CWaterMarkUserDef::DeleteEntryKey(const std::u16string& name) {
  // An empty name has no entry key of its own and must not reach the deletion below.
  if (name.empty()) return E_FAIL;
  pal::RegKey list;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, list_key_, KEY_ALL_ACCESS, list) != ERROR_SUCCESS) return E_FAIL;
  // This removes the key alone and leaves the places of the others. Taking place 1 out of 0, 1, 2
  // leaves 0 and 2, which GetNames would treat as damaged; Delete closes the gap first.
  return RegDeleteKeyW(list.get(), WideToHexString(name).c_str()) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT CWaterMarkUserDef::Delete(const std::u16string& name) {
  // The list is taken inside the update that deletes the entry and closes
  // its gap: a kill leaves the list as it was or without the entry, and a
  // commit of another process between a list taken before and the places
  // written from it is not undone.
  pal::RegTransaction update;
  std::vector<std::u16string> names;
  if (GetNames(names) != S_OK) return E_FAIL;
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return E_FAIL;
  // After GetNames an entry's index is its place, so those behind the deleted one move down by
  // one: with A 0, B 1, C 2, deleting B gives C place 1. Later entries have a place of at least 1,
  // so the subtraction cannot wrap.
  for (auto later = it + 1; later != names.end(); ++later) {
    const CCurrentUserRegAccess entry(EntryKey(*later));
    DWORD order = 0;
    if (entry.GetDword(u"Order", order)) entry.SetDword(u"Order", order - 1);
  }
  if (DeleteEntryKey(name) != S_OK) return E_FAIL;
  return update.Commit() == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT CWaterMarkUserDef::Clear() {
  // Clearing an empty or absent list is a success; without this test, deleting an absent key would
  // report an error.
  if (GetCount() == 0) return S_OK;
  return RegDeleteTreeW(HKEY_CURRENT_USER, list_key_.c_str()) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------- both

namespace {

CWaterMarkList::SettingsReset& InstalledReset() {
  static CWaterMarkList::SettingsReset reset = nullptr;
  return reset;
}

// The room of the user list: the choices of "Watermark" less the one for
// no watermark; none without the feature.
DWORD UserCapacityOf(IDataMgr* data) {
  std::vector<std::string> options;
  // The empty case is caught before the subtraction, so that the capacity is 0 and does not wrap
  // as in GetMaxCount.
  if (!data || data->GetOptionKeywords("Watermark", options, 0) != S_OK || options.empty()) return 0;
  return static_cast<DWORD>(options.size() - 1);
}

// The settings a watermark is made of, each to its default option.
void ResetWatermarkFeatures(IDataMgr& data) {
  static const char* const kSettings[] = {"wmName", "wmType", "wmText", "wmBitmap", "wmTimeFormat", "wmColor",
                                          "wmAngle", "wmDensity", "wmScale", "wmPosition", "wmHorizontal",
                                          "wmVertical", "wmRepeatOnWholePage", "wmBorder"};
  for (const char* setting : kSettings) {
    std::vector<std::string> defaults;
    // A setting without a default option keeps its present value. "wmID" is not in the table
    // because ResetSettings handles it after this function or the installed one has run.
    if (data.GetFeatureAttributeValues(setting, "DefaultOption", defaults) == S_OK && !defaults.empty())
      data.SetValue(setting, defaults.front());
  }
}

}  // namespace

LONG CurrentWatermarkId(IDataMgr* data) {
  LONG id = 0;
  return data && data->GetIntValue("wmID", &id) == S_OK ? id : 0;
}

std::u16string CurrentWatermarkName(IDataMgr* data) {
  std::u16string name;
  return data && data->GetValueW("wmName", name) == S_OK ? name : std::u16string();
}

void CWaterMarkList::SetSettingsReset(SettingsReset reset) { InstalledReset() = reset; }

CWaterMarkList* CWaterMarkList::GetInstance(IDataMgr* data) {
  using Key = std::pair<DescriptionKey, std::u16string>;
  static std::map<Key, std::unique_ptr<CWaterMarkList>> lists;
  // Both lists are fetched before the lock is taken, since their own GetInstance functions take
  // the same lock. A null data manager makes both null, so it never gets as far as the key.
  CWaterMarkPreDef* predefined = CWaterMarkPreDef::GetInstance(data);
  CWaterMarkUserDef* user = CWaterMarkUserDef::GetInstance(data);
  if (!predefined || !user) return nullptr;
  const DWORD capacity = UserCapacityOf(data);
  std::lock_guard<std::mutex> hold(ListsLock());
  // The key joins model and user key: two printers of one model with different user keys get
  // separate joined lists that share one predefined list. The capacity counts only when the list
  // is made; later callers get the first one's.
  std::unique_ptr<CWaterMarkList>& list = lists[Key(GetDescriptionKey(data), user->list_key())];
  if (!list) list.reset(new (std::nothrow) CWaterMarkList(predefined, user, capacity));
  return list.get();
}

bool CWaterMarkList::IsPredefinedId(LONG id) const { return predefined_->IsValidID(&id); }

bool CWaterMarkList::IsPredefinedName(const std::u16string& name) const { return predefined_->IsExist(name); }

bool CWaterMarkList::IsUserName(const std::u16string& name) { return !name.empty() && user_->IsExist(name); }

bool CWaterMarkList::Exists(const std::u16string& name, LONG id) { return IsUserName(name) || IsPredefinedId(id); }

bool CWaterMarkList::IsUserWatermarkChanged(IDataMgr* data) {
  if (!data || IsPredefinedId(CurrentWatermarkId(data))) return false;
  return user_->IsChanged(data);
}

HRESULT CWaterMarkList::SaveOrRevertUserWatermark(IDataMgr* data, bool revert) {
  if (!data || IsPredefinedId(CurrentWatermarkId(data))) return E_FAIL;
  return user_->SyncCurrent(data, revert);
}

HRESULT CWaterMarkList::LoadToSettings(IDataMgr* data, const std::u16string& name) {
  if (!data) return E_FAIL;
  // The reset comes first so that values missing from a stored entry end up at their defaults
  // instead of keeping those of the previous watermark. It also means that an unknown name returns
  // E_FAIL with the settings already reset.
  ResetSettings(data);
  if (name.empty()) return S_OK;
  // A predefined watermark takes precedence over a user entry of the same name.
  if (predefined_->ApplyToSettings(data, name) == S_OK) return S_OK;
  return user_->ApplyEntry(data, name) == S_OK ? S_OK : E_FAIL;
}

HRESULT CWaterMarkList::DeleteUserWatermark(IDataMgr* data, const std::u16string& name) {
  if (!data || name.empty() || !IsUserName(name) || user_->Delete(name) != S_OK) return E_FAIL;
  // Loading the empty name does just the reset, so the deleted watermark does not stay in the
  // settings.
  return LoadToSettings(data, std::u16string());
}

HRESULT CWaterMarkList::DeleteAllUserWatermarks(IDataMgr* data) {
  if (!data || user_->Clear() != S_OK) return E_FAIL;
  return LoadToSettings(data, std::u16string());
}

HRESULT CWaterMarkList::SaveFromSettings(IDataMgr* data, const std::u16string& name, LONG id) {
  if (!data || name.empty() || IsPredefinedId(id)) return E_FAIL;
  return user_->SaveEntry(data, name);
}

DWORD CWaterMarkList::GetCapacity() const { return GetPredefinedCount() + GetUserCapacity(); }

DWORD CWaterMarkList::GetUserCapacity() const { return user_capacity_; }

// User entries are counted by their keys, including those GetNames hides, so this can be larger
// than the number of names listed.
DWORD CWaterMarkList::GetCount() { return predefined_->GetCount() + user_->GetCount(); }

DWORD CWaterMarkList::GetPredefinedCount() const { return predefined_->GetCount(); }

HRESULT CWaterMarkList::GetNames(std::vector<std::u16string>& names) {
  names.clear();
  std::vector<std::u16string> own;
  const HRESULT read = user_->GetNames(own);
  // The predefined names are assigned before the result is tested, so the caller can still offer
  // them after E_FAIL.
  names = predefined_->GetNames();
  if (read != S_OK) return E_FAIL;
  // A user entry named like a predefined one is left out, since LoadToSettings would load the
  // predefined one for that name.
  for (const std::u16string& name : own)
    if (!name.empty() && !IsPredefinedName(name)) names.push_back(name);
  return S_OK;
}

std::u16string CWaterMarkList::GetPredefinedName(IDataMgr* data, LONG id) { return predefined_->GetNameByID(data, &id); }

std::u16string CWaterMarkList::GetPredefinedText(IDataMgr* data, LONG id) { return predefined_->GetTextByID(data, &id); }

void CWaterMarkList::ResetSettings(IDataMgr* data) {
  if (!data) return;
  if (SettingsReset reset = InstalledReset())
    reset(*data);
  else
    ResetWatermarkFeatures(*data);
  std::vector<std::string> defaults;
  if (data->GetFeatureAttributeValues("wmID", "DefaultOption", defaults) != S_OK || defaults.empty()) return;
  const LONG id = std::atoi(defaults.front().c_str());
  // An unreadable "wmID" counts as 0 here, so with a default of 0 nothing is written.
  if (id != CurrentWatermarkId(data)) data->SetIntValue("wmID", id);
}

}  // namespace Kvpf
