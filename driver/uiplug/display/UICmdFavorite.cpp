/*
 * Keeps the sheet's favorites in the user's registry, one subkey each, with a place, an ID and the
 * settings that differ from their defaults. The constructor creates the predefined favorites or
 * brings them to the driver's version, then builds the list of features a favorite may hold,
 * shared by the process per model. Listing also repairs: it renames predefined favorites and
 * renumbers damaged places, so the methods that change the order list first. ID 0 marks a user's
 * favorite. Apart from the "Previous" one, predefined favorites take their values from the model,
 * not from the registry.
 */
#include "UICmdFavorite.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>

#include "features/FeatureHelpers.h"
#include "model/IDeviceModelMgr.h"
#include "paper/PaperInfo.h"
#include "pal/registry.h"
#include "settings/PrinterUserKey.h"
#include "settings/PrivateDevmode.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr const char* kListFeature = "FavoriteDefaultList";
constexpr const char* kPreviousOption = "Previous";
constexpr const char* kStandardOption = "Standard";
constexpr const char16_t* kVersionValue = u"DriverVersion";
constexpr const char16_t* kOrderValue = u"Order";
constexpr const char16_t* kIDValue = u"ID";
constexpr const char16_t* kCommentValue = u"Comment";

// An unsigned number: base 16 after "0x" or "0X", else base 10; the whole
// text must be digits.
bool ParseNumber(std::u16string_view text, ULONG& out) {
  unsigned base = 10;
  // "0x" needs at least one digit after it: alone it stays base 10 and is refused at the "x".
  // "0x1F" gives 1 * 16 + 15 = 31.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // At most 8 hexadecimal or 10 decimal digits, leading zeros included, so the 64-bit sum below
  // cannot overflow.
  if (text.empty() || text.size() > 8 + (base == 10 ? 2 : 0)) return false;
  unsigned long long value = 0;
  for (char16_t c : text) {
    int digit = -1;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    if (digit < 0) return false;
    value = value * base + static_cast<unsigned>(digit);
  }
  // Ten decimal digits can still exceed 32 bits: 4294967295 passes, 4294967296 does not.
  if (value > 0xFFFFFFFFull) return false;
  out = static_cast<ULONG>(value);
  return true;
}

std::u16string Decimal(unsigned long long value) {
  return Utf8ToWide(std::to_string(value));
}
std::u16string DecimalID(LONG id) {
  return Utf8ToWide(std::to_string(id));
}

// A missing value and a malformed one both give false, and the output keeps what it held.
bool ReadNumber(const CUserRegAccess& key, const char16_t* value, ULONG& out) {
  std::u16string text;
  return key.GetString(value, text) && ParseNumber(text, out);
}

// One favorite subkey as the registry lists it.
struct StoredEntry {
  std::u16string name;
  // 0 stands for a user's favorite, here and in every method that takes an ID.
  LONG id = 0;
  ULONG order = 0;
  bool hasOrder = false;
  size_t position = 0;  // in the registry's listing
};

template <typename T>
bool Contains(const std::vector<T>& list, const T& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The adapters of outside tools may build commands off the sheet's thread.
std::mutex& FeatureListsLock() {
  // A static local is initialised once even when several threads arrive together. The mutex is not
  // recursive, so code that holds it must not call GetFavoriteFeatures.
  static std::mutex lock;
  return lock;
}

// To be touched only while FeatureListsLock is held.
std::map<DescriptionKey, FeatureList>& FeatureLists() {
  static std::map<DescriptionKey, FeatureList> lists;
  return lists;
}

// The header/footer print flags and the positions they print at.
constexpr std::pair<const char*, const char*> kHeaderFooterPairs[] = {
    {"HFUserNameToPrint", "HFUserNamePosition"}, {"HFUserIDToPrint", "HFUserIDPosition"},
    {"HFDocNameToPrint", "HFDocNamePosition"},   {"HFPageNumberToPrint", "HFPageNumberPosition"},
    {"HFDateToPrint", "HFDatePosition"},         {"HFTimeToPrint", "HFTimePosition"},
};
constexpr const char* kHeaderFooterFonts[] = {"HFFont", "HFFontSize", "HFFontBold", "HFFontItalic", "HFFontColor"};
constexpr UINT kDefaultHeaderFooterFont = 20540;

// The whole percent that scales one paper onto another: the smaller of the
// two rounded ratios of width and length; 0 when a size is unknown.
LONG FitPercent(IDeviceModelMgr* mgr, const std::string& input, const std::string& output) {
  // "SameAsPaperSize" is replaced by the input paper, which makes both ratios 100.
  CPaperInfo from(mgr, input), to(mgr, output == "SameAsPaperSize" ? input : output);
  from.Load();
  to.Load();
  if (from.width <= 0 || from.length <= 0 || to.width <= 0 || to.length <= 0) return 0;
  auto ratio = [](LONG target, LONG source) {
    // Adding half the divisor rounds to the nearest percent. From 210000 x 297000 to 148000 x
    // 210000, the width gives 29810000 / 420000 = 70 and the length 42297000 / 594000 = 71, so the
    // result is 70. The products are formed in 64 bits because a LONG has only 32.
    return static_cast<LONG>((static_cast<long long>(target) * 200 + source) / (2LL * source));
  };
  return std::min(ratio(to.width, from.width), ratio(to.length, from.length));
}

}  // namespace

// ---------------------------------------------------------------- construction

CUICmd_Favorite::CUICmd_Favorite(IDataMgr& dataMgr) : CUICmd_DefaultBase(dataMgr, kUiDocument) {
  // An empty path means there is no store: nothing is created here, and the methods that look for
  // a favorite's key find none.
  path_ = GetRegistryPath(dataMgr.GetPrinterHandle());
  if (!path_.empty()) {
    if (CUserRegAccess(path_).KeyExists())
      UpdatePreDefFavorites(path_);
    else
      CreatePreDefFavorites(path_);
  }
  // Taken only after the registry work above, so other threads do not wait for that. The list is
  // built under the lock, which keeps two commands for one model from filling it at the same time.
  std::lock_guard<std::mutex> hold(FeatureListsLock());
  FeatureList& list = FeatureLists()[GetDescriptionKey(&dataMgr)];
  if (list.empty()) BuildFavoriteFeatures(list);
}

void CUICmd_Favorite::ResetFavoriteFeatures() {
  std::lock_guard<std::mutex> hold(FeatureListsLock());
  // Destroys the lists themselves, so a reference obtained from GetFavoriteFeatures must not be
  // used after this. The next command constructed for a model builds its list again.
  FeatureLists().clear();
}

// The map's entries stay where they are while others are added.
const FeatureList& CUICmd_Favorite::GetFavoriteFeatures() {
  std::lock_guard<std::mutex> hold(FeatureListsLock());
  // A model whose list was never built, or was reset, gets an empty list here; only the
  // constructor fills one.
  return FeatureLists()[GetDescriptionKey(&GetDataMgr())];
}

bool CUICmd_Favorite::IsStoredFeature(const std::string& keyword) {
  return keyword == "Booklet" || CUICmd_DefaultBase::IsStoredFeature(keyword);
}

bool CUICmd_Favorite::IsSecretFeature(const std::string& keyword) {
  // A case-sensitive search anywhere in the keyword, so "SecurePrintPasscode" is caught by its
  // ending.
  for (const char* word : {"Password", "Passcode", "PassCode"})
    if (keyword.find(word) != std::string::npos) return true;
  return false;
}

std::u16string CUICmd_Favorite::GetRegistryPath(HANDLE printer) {
  return GetFavoriteKeyPath(printer);
}

std::u16string CUICmd_Favorite::GetTypeSuffix(LONG id) {
  return IsPreDefID(id) ? u"_PreDef" : u"_UserDef";
}

std::u16string CUICmd_Favorite::SubKeyPath(const std::u16string& name, LONG id) const {
  // Only zero or not zero matters: every predefined ID leads to the same kind of subkey name, and
  // the ID itself is not part of the path.
  return path_ + u"\\" + MakeFavoriteStoredName(name, id != 0 ? FavoriteKind::kPreDef : FavoriteKind::kUserDef);
}

// ---------------------------------------------------------------- the model's favorites

bool CUICmd_Favorite::ReadOptionID(const std::string& option, LONG& id) {
  std::vector<std::string> values;
  if (GetDataMgr().GetOptionAttributeValues(kListFeature, option, "*ID:", values) != S_OK || values.empty())
    return false;
  ULONG number = 0;
  // 0 is refused as an ID, since it would turn the model's favorite into a user's one.
  if (!ParseNumber(Utf8ToWide(values.front()), number) || number == 0) return false;
  id = static_cast<LONG>(number);
  return true;
}

bool CUICmd_Favorite::ReadOptionText(const std::string& option, const std::string& keyword, std::u16string& value) {
  std::vector<std::string> values;
  // The attribute is the keyword between "*" and ":", so "Comment" is looked up as "*Comment:".
  if (GetDataMgr().GetOptionAttributeValues(kListFeature, option, "*" + keyword + ":", values) != S_OK ||
      values.empty())
    return false;
  value = Utf8ToWide(values.front());
  return true;
}

// Fills two parallel lists: names[i] belongs to ids[i]. On failure both are left empty, and
// callers that do not test the result then work with a model that offers no favorites.
bool CUICmd_Favorite::GetPreDefFavorites(FavoriteNames& names, FavoriteIDs& ids) {
  names.clear();
  ids.clear();
  std::vector<std::string> options;
  if (GetDataMgr().GetOptionKeywords(kListFeature, options, 0) != S_OK) return false;
  IDeviceModelMgr* mgr = GetDataMgr().GetDeviceModelMgr();
  const bool customized = mgr && mgr->IsCustomizedDriver();
  for (const std::string& option : options) {
    // A customized driver offers only its standard and previous favorites of those the model has.
    if (customized && option != kStandardOption && option != kPreviousOption) continue;
    LONG id = 0;
    std::u16string name;
    // An option without a valid ID or without a display name is passed over, as both are needed to
    // store it and find it again.
    if (!ReadOptionID(option, id) || !GetDataMgr().GetOptionDisplayName(kListFeature, option, name)) continue;
    names.push_back(name);
    ids.push_back(id);
  }
  return true;
}

bool CUICmd_Favorite::GetPreDefNames(FavoriteNames& names) {
  FavoriteIDs ids;
  return GetPreDefFavorites(names, ids);
}

bool CUICmd_Favorite::IsListed(const std::u16string& name) {
  FavoriteNames names;
  return GetPreDefNames(names) && Contains(names, name);
}

bool CUICmd_Favorite::GetPreDefName(LONG id, std::u16string& name) {
  FavoriteNames names;
  FavoriteIDs ids;
  GetPreDefFavorites(names, ids);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == id) {
      name = names[i];
      return true;
    }
  }
  return false;
}

bool CUICmd_Favorite::GetPreDefOption(const std::u16string& name, LONG id, std::string& option) {
  if (!IsPreDefID(id)) return false;
  std::vector<std::string> options;
  if (GetDataMgr().GetOptionKeywords(kListFeature, options, 0) != S_OK) return false;
  for (const std::string& candidate : options) {
    LONG optionID = 0;
    std::u16string display;
    // Either match is enough and the first option that has one wins. The name serves options whose
    // ID cannot be read, the ID serves favorites whose stored name differs from the model's
    // current one.
    if ((ReadOptionID(candidate, optionID) && optionID == id) ||
        (GetDataMgr().GetOptionDisplayName(kListFeature, candidate, display) && display == name)) {
      option = candidate;
      return true;
    }
  }
  return false;
}

std::u16string CUICmd_Favorite::GetPreviousName() {
  std::u16string name;
  if (!GetDataMgr().GetOptionDisplayName(kListFeature, kPreviousOption, name)) name.clear();
  return name;
}

LONG CUICmd_Favorite::GetPreviousID() {
  LONG id = 0;
  // 0 means that the model has no such favorite or that its ID cannot be read.
  return ReadOptionID(kPreviousOption, id) ? id : 0;
}

// ---------------------------------------------------------------- the stored list

bool CUICmd_Favorite::IsExistOfType(const std::u16string& name, LONG id) {
  // The kind is part of the subkey's name, so a user's and a predefined favorite of the same name
  // are told apart here.
  return !path_.empty() && CUserRegAccess(SubKeyPath(name, id)).KeyExists();
}

bool CUICmd_Favorite::IsExist(const std::u16string& name) {
  // 1 stands for any predefined ID, because SubKeyPath only asks whether the ID is zero.
  return IsExistOfType(name, 1) || IsExistOfType(name, 0);
}

DWORD CUICmd_Favorite::GetFavoriteCount() {
  std::vector<std::u16string> keys;
  if (path_.empty() || !CUserRegAccess(path_).EnumKeys(keys)) return 0;
  DWORD count = 0;
  for (const auto& key : keys) {
    std::u16string name;
    FavoriteKind kind;
    // Saved settings share the parent key but have no place in the order, so counting them would
    // leave a gap before the next new favorite.
    if (ParseFavoriteStoredName(key, name, kind) && kind != FavoriteKind::kSavedSetting) ++count;
  }
  return count;
}

bool CUICmd_Favorite::WriteEntry(const std::u16string& name, LONG id, DWORD order) {
  // The key comes with both values or not at all.
  pal::RegTransaction update;
  const CUserRegAccess key(SubKeyPath(name, id));
  // The commit is reached only after both values were written. Callers such as
  // CreatePreDefFavorites have an update of their own open around this call, so updates must be
  // able to nest.
  return key.SetString(kOrderValue, Decimal(order)) && key.SetString(kIDValue, DecimalID(id)) &&
         update.Commit() == ERROR_SUCCESS;
}

// Reads the subkeys, judges their places, sorts them and matches the predefined ones with the
// model by ID. False means that the store could not be listed; a damaged order still gives a
// complete list and is reported through the flag.
bool CUICmd_Favorite::ReadFavoriteList(const FavoriteNames& model, const FavoriteIDs& modelIDs,
                                       FavoriteNames& names, FavoriteIDs& ids, bool& damaged) {
  names.clear();
  ids.clear();
  damaged = false;
  std::vector<std::u16string> keys;
  if (path_.empty() || !CUserRegAccess(path_).EnumKeys(keys)) return false;
  // Saved settings of the save and load dialogs share the key: only the
  // selector's favorites are listed, and the others are left alone.
  std::vector<StoredEntry> entries;
  for (size_t i = 0; i < keys.size(); ++i) {
    StoredEntry entry;
    FavoriteKind kind;
    if (!ParseFavoriteStoredName(keys[i], entry.name, kind) || kind == FavoriteKind::kSavedSetting) continue;
    const CUserRegAccess key(path_ + u"\\" + keys[i]);
    ULONG id = 0;
    if (ReadNumber(key, kIDValue, id)) entry.id = static_cast<LONG>(id);
    // The suffix tells a predefined favorite whose ID cannot be read.
    if (kind == FavoriteKind::kPreDef && entry.id == 0) continue;
    // Whatever ID is stored, the subkey's suffix decides: a user's favorite gets 0, or SubKeyPath
    // would later look for it under the predefined name.
    if (kind == FavoriteKind::kUserDef) entry.id = 0;
    entry.hasOrder = ReadNumber(key, kOrderValue, entry.order);
    entry.position = i;
    entries.push_back(std::move(entry));
  }

  // Each place once, each below the number of favorites; anything else is
  // a damaged order, renumbered in the order it gives.
  const size_t count = entries.size();
  std::vector<bool> taken(count, false);
  for (const StoredEntry& entry : entries) {
    // With three favorites, places 0, 1, 3 fail because 3 is not below the count, and 0, 2, 2 fail
    // at the second 2. The range test must stand before the lookup in taken, which has only count
    // elements.
    if (!entry.hasOrder || entry.order >= count || taken[entry.order]) {
      damaged = true;
      break;
    }
    taken[entry.order] = true;
  }
  std::stable_sort(entries.begin(), entries.end(), [](const StoredEntry& a, const StoredEntry& b) {
    // A favorite without a readable place goes behind all others, and equal places fall back to
    // the registry's listing, so the result is the same on each reading.
    const ULONG left = a.hasOrder ? a.order : 0xFFFFFFFFul;
    const ULONG right = b.hasOrder ? b.order : 0xFFFFFFFFul;
    return left != right ? left < right : a.position < b.position;
  });

  for (StoredEntry& entry : entries) {
    if (IsPreDefID(entry.id)) {
      // A predefined favorite the model no longer has is not offered; the
      // next version update removes it.
      const auto at = std::find(modelIDs.begin(), modelIDs.end(), entry.id);
      if (at == modelIDs.end()) continue;
      const std::u16string& current = model[static_cast<size_t>(at - modelIDs.begin())];
      // The ID is what identifies the favorite; a name that differs, for example after a change of
      // display language, is moved to the model's current one. If the move fails the old name is
      // kept, as it is still the one that leads to the subkey.
      if (current != entry.name && RenamePreDefFavorite(entry.name, current, entry.id)) entry.name = current;
    }
    names.push_back(entry.name);
    ids.push_back(entry.id);
  }
  return true;
}

bool CUICmd_Favorite::GetFavoriteList(FavoriteNames& names, FavoriteIDs& ids) {
  FavoriteNames model;
  FavoriteIDs modelIDs;
  GetPreDefFavorites(model, modelIDs);
  // Passes two steps on: one that reads the list, and one that repairs it. The second works on the
  // names and IDs the first left behind.
  return ReadListInOneState([&](bool& damaged) { return ReadFavoriteList(model, modelIDs, names, ids, damaged); },
                            [&] {
                              // The model's favorites missing from the store are added at the end,
                              // compared by ID since names may change.
                              for (size_t j = 0; j < modelIDs.size(); ++j) {
                                if (Contains(ids, modelIDs[j])) continue;
                                names.push_back(model[j]);
                                ids.push_back(modelIDs[j]);
                              }
                              // Writes every place anew from 0, so gaps, duplicates and missing
                              // places disappear together.
                              for (size_t j = 0; j < names.size(); ++j)
                                if (!WriteEntry(names[j], ids[j], static_cast<DWORD>(j))) return false;
                              return true;
                            });
}

bool CUICmd_Favorite::GetFavoriteNames(FavoriteNames& names) {
  FavoriteIDs ids;
  return GetFavoriteList(names, ids);
}

bool CUICmd_Favorite::GetUserFavoriteNames(FavoriteNames& names) {
  FavoriteNames all;
  FavoriteIDs ids;
  names.clear();
  if (!GetFavoriteList(all, ids)) return false;
  for (size_t i = 0; i < all.size(); ++i)
    if (!IsPreDefID(ids[i])) names.push_back(all[i]);
  return true;
}

bool CUICmd_Favorite::SetOrder(const FavoriteNames& names, const FavoriteIDs& ids) {
  // The list is taken and every place written in one update: a kill leaves
  // the old order or the new one, and a commit of another process cannot
  // come between the list and the places written from it.
  pal::RegTransaction update;
  FavoriteNames stored;
  FavoriteIDs storedIDs;
  // Listing before the check means the places are already repaired and the names current when they
  // are compared with the caller's.
  GetFavoriteList(stored, storedIDs);
  // The caller must pass the whole list: a favorite left out would keep its old place and collide
  // with a new one.
  if (names.size() != stored.size()) return false;
  for (const auto& name : names)
    if (!Contains(stored, name)) return false;
  // The position in the caller's list becomes the place. A failed write returns without the
  // commit, so the places written before it do not stand alone.
  for (size_t j = 0; j < names.size() && j < ids.size(); ++j)
    if (!CUserRegAccess(SubKeyPath(names[j], ids[j])).SetString(kOrderValue, Decimal(j))) return false;
  return update.Commit() == ERROR_SUCCESS;
}

bool CUICmd_Favorite::CreateUserFavorite(const std::u16string& name) {
  // The name must be free among both kinds, although their subkeys would differ, since the user
  // sees only the name.
  if (name.empty() || path_.empty() || IsExist(name)) return false;
  // Places start at 0, so the count is the first free one: with three favorites at 0 to 2 the new
  // one gets 3.
  return WriteEntry(name, 0, GetFavoriteCount());
}

bool CUICmd_Favorite::DeleteUserFavorite(const std::u16string& name, LONG id) {
  if (IsPreDefID(id)) return false;
  // The list is taken inside the update that deletes the key and closes its
  // gap, so that a kill meanwhile leaves the list as it was or without the
  // favorite, and a commit of another process between a list taken before
  // and the places written from it is not undone.
  pal::RegTransaction update;
  FavoriteNames names;
  FavoriteIDs ids;
  GetFavoriteList(names, ids);
  size_t found = names.size();
  for (size_t i = 0; i < names.size(); ++i) {
    // Both name and ID must match, because a predefined favorite may carry the same name as a
    // user's one.
    if (names[i] == name && ids[i] == id) {
      found = i;
      break;
    }
  }
  if (found == names.size()) return false;
  if (!CUserRegAccess(path_).DeleteKey(MakeFavoriteStoredName(name, FavoriteKind::kUserDef))) return false;
  bool renumbered = true;
  // Each later favorite moves down by one: deleting place 1 of 0, 1, 2, 3 turns 2 into 1 and 3
  // into 2. The test for 0 keeps the unsigned place from wrapping around.
  for (size_t i = found + 1; i < names.size() && renumbered; ++i) {
    const CUserRegAccess key(SubKeyPath(names[i], ids[i]));
    ULONG order = 0;
    renumbered = ReadNumber(key, kOrderValue, order) && order != 0 && key.SetString(kOrderValue, Decimal(order - 1));
  }
  // A place that could not be read or written stops the renumbering, as
  // before; the favorite is gone all the same.
  return update.Commit() == ERROR_SUCCESS && renumbered;
}

namespace {

// Copies every value of one subkey into another, then deletes the first.
bool MoveFavoriteKey(const std::u16string& path, const std::u16string& from, const std::u16string& to) {
  // The source is deleted only after every value was copied, so a failed copy still leaves the
  // favorite under its old name. Place and ID are ordinary values and move along, which is why a
  // rename keeps the favorite's position.
  const CUserRegAccess source(path + u"\\" + from);
  const CUserRegAccess target(path + u"\\" + to);
  std::vector<std::u16string> values;
  if (!source.EnumValueNames(values)) return false;
  for (const auto& value : values) {
    std::u16string text;
    if (!source.GetString(value, text) || !target.SetString(value, text)) return false;
  }
  return CUserRegAccess(path).DeleteKey(from);
}

}  // namespace

bool CUICmd_Favorite::RenameUserFavorite(const std::u16string& oldName, const std::u16string& newName, LONG id) {
  // Only a user's favorite can be renamed this way, and the new name must be free among both
  // kinds; renaming to the same name is therefore refused too.
  if (newName.empty() || !IsExistOfType(oldName, id) || id != 0 || IsExist(newName)) return false;
  return MoveFavoriteKey(path_, MakeFavoriteStoredName(oldName, FavoriteKind::kUserDef),
                         MakeFavoriteStoredName(newName, FavoriteKind::kUserDef));
}

bool CUICmd_Favorite::RenamePreDefFavorite(const std::u16string& oldName, const std::u16string& newName, LONG id) {
  // Serves the listing, which follows the model's names, and not a wish of the user; the ID must
  // be a predefined one and its old subkey must exist.
  if (!IsPreDefID(id) || !IsExistOfType(oldName, id)) return false;
  return MoveFavoriteKey(path_, MakeFavoriteStoredName(oldName, FavoriteKind::kPreDef),
                         MakeFavoriteStoredName(newName, FavoriteKind::kPreDef));
}

bool CUICmd_Favorite::CreatePreDefFavorites(const std::u16string& path) {
  // The model is read before the update, which then only writes the store.
  FavoriteNames names;
  FavoriteIDs ids;
  GetPreDefFavorites(names, ids);
  // The version and every predefined favorite in one update: a kill
  // meanwhile leaves no key, which the next opening makes, rather than a
  // version that says the list is whole.
  pal::RegTransaction update;
  // The path given must be the object's own, as the constructor passes it: the version goes to the
  // parameter, while WriteEntry builds its keys from path_.
  if (!CUserRegAccess(path).SetString(kVersionValue, kDriverVersion)) return false;
  for (size_t i = 0; i < names.size() && i < ids.size(); ++i)
    if (!WriteEntry(names[i], ids[i], static_cast<DWORD>(i))) return false;
  return update.Commit() == ERROR_SUCCESS;
}

bool CUICmd_Favorite::UpdatePreDefFavorites(const std::u16string& path) {
  const CUserRegAccess key(path);
  if (!key.KeyExists()) return false;
  std::u16string version;
  // The usual case at an opening: the stored version matches and nothing is written.
  if (key.GetString(kVersionValue, version) && version == kDriverVersion) return true;
  FavoriteNames model;
  FavoriteIDs modelIDs;
  GetPreDefFavorites(model, modelIDs);
  // The list brought to this version in one update, the version last: a
  // kill meanwhile leaves the list of the older version, updated again at
  // the next opening.
  pal::RegTransaction update;
  FavoriteNames stored;
  FavoriteIDs storedIDs;
  // Must come before the deletion below. The listing renames favorites whose ID the model still
  // has; without that, the test by name would take a merely renamed favorite for a removed one and
  // delete it with its place.
  GetFavoriteList(stored, storedIDs);
  // The listing leaves out predefined favorites the model lacks by ID;
  // those still stored under a name the model lacks go here.
  std::vector<std::u16string> keys;
  key.EnumKeys(keys);
  for (const auto& subkey : keys) {
    std::u16string name;
    FavoriteKind kind;
    if (ParseFavoriteStoredName(subkey, name, kind) && kind == FavoriteKind::kPreDef && !Contains(model, name) &&
        !key.DeleteKey(subkey))
      return false;
  }
  // Runs backwards so that an erase does not shift the entries still to be visited, and removes
  // from both lists to keep them parallel.
  for (size_t i = stored.size(); i-- > 0;) {
    if (IsPreDefID(storedIDs[i]) && !Contains(model, stored[i])) {
      stored.erase(stored.begin() + static_cast<std::ptrdiff_t>(i));
      storedIDs.erase(storedIDs.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Closes the gaps the removed favorites left: remaining places 0, 2, 3 become 0, 1, 2, with the
  // user's order kept.
  for (size_t j = 0; j < stored.size(); ++j)
    if (!CUserRegAccess(SubKeyPath(stored[j], storedIDs[j])).SetString(kOrderValue, Decimal(j))) return false;
  // New favorites of this version go behind the kept ones: after four kept at 0 to 3, the first
  // new one gets 4.
  DWORD next = static_cast<DWORD>(stored.size());
  for (size_t j = 0; j < model.size(); ++j) {
    if (Contains(stored, model[j])) continue;
    if (!WriteEntry(model[j], modelIDs[j], next++)) return false;
  }
  return key.SetString(kVersionValue, kDriverVersion) && update.Commit() == ERROR_SUCCESS;
}

// ---------------------------------------------------------------- values

bool CUICmd_Favorite::IsStoredFavorite(const std::u16string& name, LONG id) {
  // Tells whether the values live in the registry: so they do for the user's favorites and for the
  // previous settings, which the driver must be able to overwrite. The values of other predefined
  // favorites come from the model and cannot be changed.
  return !IsPreDefID(id) || name == GetPreviousName();
}

bool CUICmd_Favorite::MayWriteValues(const std::u16string& name, LONG id) {
  // The common gate of the methods that save or clear values: the subkey must exist already, so
  // none of them brings a favorite into being without its place and ID.
  return IsExistOfType(name, id) && IsStoredFavorite(name, id);
}

bool CUICmd_Favorite::ClearFavoriteValues(const std::u16string& name, LONG id) {
  FeatureList stored;
  if (!MayWriteValues(name, id) || !GetStoredFeatures(name, id, stored)) return false;
  const CUserRegAccess key(SubKeyPath(name, id));
  bool all = true;
  // The deletion stands before "&&" so that the remaining values are still tried after one fails.
  // GetStoredFeatures names only features, so values such as the comment stay unless a feature has
  // that name.
  for (const auto& keyword : stored) all = key.DeleteValue(Utf8ToWide(keyword)) && all;
  return all;
}

bool CUICmd_Favorite::SavePaperSizeValue(const std::u16string& name, LONG id, const std::string& keyword,
                                         const std::u16string& value) {
  if (!MayWriteValues(name, id)) return false;
  const CUserRegAccess key(SubKeyPath(name, id));
  std::u16string formType;
  // A form type that cannot be read is stored as empty text, so that the type of an earlier paper
  // does not remain beside the new name.
  if (GetDataMgr().GetValueW("SelectedFormType", formType) != S_OK) formType.clear();
  key.SetString(Utf8ToWide(keyword), value);
  key.SetString(u"SelectedFormName", value);
  return key.SetString(u"SelectedFormType", formType);
}

bool CUICmd_Favorite::SaveFavoriteValues(const std::u16string& name, LONG id, const std::string& keyword,
                                         const std::u16string& value) {
  if (!MayWriteValues(name, id)) return false;
  const CUserRegAccess key(SubKeyPath(name, id));
  const std::u16string valueName = Utf8ToWide(keyword);
  // Secrets and features marked for encryption never reach the registry as plain text. A value
  // left there earlier is removed as well, and false tells the caller that nothing was stored.
  if (IsSecretFeature(keyword) || IsProtectedFeature(keyword)) {
    key.DeleteValue(valueName);
    return false;
  }
  // A default is recorded by the absence of the value. GetFavoriteValue then supplies the default
  // valid at the time of reading, so a favorite follows a default that changes later.
  if (IsDefaultValue(keyword, value)) {
    key.DeleteValue(valueName);
    return true;
  }
  return key.SetString(valueName, value);
}

bool CUICmd_Favorite::IsProtectedFeature(const std::string& keyword) {
  std::vector<std::string> security;
  return GetDataMgr().GetFeatureAttributeValues(keyword, "*Security:", security) == S_OK && !security.empty() &&
         security.front() == "Encrypt";
}

bool CUICmd_Favorite::SaveFavorite(const std::u16string& name, LONG id) {
  if (!MayWriteValues(name, id)) return false;
  // A copy: the list is the process's, kept per model.
  const FeatureList keywords = GetFavoriteFeatures();
  // The settings are read before the update: reading one may take locks of
  // the model that are held elsewhere around registry calls.
  std::vector<std::pair<std::string, std::u16string>> values;
  for (const std::string& keyword : keywords) {
    std::u16string value;
    // A setting that cannot be read is left out, and what the favorite held for it stays.
    if (GetDataMgr().GetValueW(keyword, value) == S_OK) values.emplace_back(keyword, std::move(value));
  }
  // Every value in one update: a kill meanwhile leaves the favorite's old
  // values or the new ones.
  pal::RegTransaction update;
  // The single results are not consulted, because false is also the normal answer for a secret
  // feature and must not stop the others.
  for (const auto& [keyword, value] : values) SaveFavoriteValues(name, id, keyword, value);
  return update.Commit() == ERROR_SUCCESS;
}

bool CUICmd_Favorite::GetFavoriteValue(const std::u16string& name, LONG id, const std::string& keyword,
                                       std::u16string& value, bool& isDefault) {
  // On return, true with isDefault false means the favorite has a value of its own. False with
  // isDefault true means the value was filled with the feature's default. If the favorite's subkey
  // does not exist, the value is left as the caller passed it.
  isDefault = true;
  bool found = false;
  if (IsStoredFavorite(name, id)) {
    if (!IsExistOfType(name, id)) return false;
    if (CUserRegAccess(SubKeyPath(name, id)).GetString(Utf8ToWide(keyword), value)) {
      isDefault = false;
      // A favorite stored by a driver before 6.12.2.0 names its watermark
      // colour by the option it was then.
      DWORD colour = 0;
      // Converted only in the value returned; the registry keeps the old text until the favorite
      // is saved again.
      if (keyword == "wmColor" && OldWatermarkColourOfKeyword(WideToUtf8(value), &colour))
        value = Utf8ToWide(std::to_string(colour));
      return true;
    }
  } else if (keyword == "SpecifyZoomValue") {
    // The model gives no zoom of its own here: it is worked out from the favorite's two paper
    // sizes.
    found = GetZoomValue(name, id, value, isDefault);
  } else {
    std::string option;
    if (GetPreDefOption(name, id, option) && ReadOptionText(option, keyword, value)) {
      isDefault = false;
      found = true;
    }
  }
  // Still set if none of the branches above found a value, including a zoom that could not be
  // worked out.
  if (isDefault) value = GetDefaultValue(keyword);
  return found;
}

bool CUICmd_Favorite::GetZoomValue(const std::u16string& name, LONG id, std::u16string& value, bool& isDefault) {
  std::u16string paper, output;
  bool paperDefault = true, outputDefault = true;
  // Calls back into GetFavoriteValue, which ends there because neither keyword is the zoom. The
  // results are not needed, since a missing paper size comes back as its default with the flag
  // set.
  GetFavoriteValue(name, id, "PaperSize", paper, paperDefault);
  GetFavoriteValue(name, id, "OutputPaperSize", output, outputDefault);
  // With both sizes at their defaults, or both the same, there is nothing to scale, and the caller
  // falls back to the default zoom.
  if ((paperDefault && outputDefault) || paper == output) return false;
  const LONG percent = FitPercent(GetDataMgr().GetDeviceModelMgr(), WideToUtf8(paper), WideToUtf8(output));
  if (percent <= 0) return false;
  value = Utf8ToWide(std::to_string(percent));
  isDefault = false;
  return true;
}

bool CUICmd_Favorite::SetComment(const std::u16string& name, LONG id, const std::u16string& comment) {
  if (IsPreDefID(id) || !IsExistOfType(name, id)) return false;
  return CUserRegAccess(SubKeyPath(name, id)).SetString(kCommentValue, comment);
}

bool CUICmd_Favorite::GetComment(const std::u16string& name, LONG id, std::u16string& comment) {
  if (IsPreDefID(id)) {
    std::string option;
    // The comment of a predefined favorite comes from the model, even for the previous settings,
    // whose other values are in the registry.
    return GetPreDefOption(name, id, option) && ReadOptionText(option, "Comment", comment);
  }
  return IsExistOfType(name, id) && CUserRegAccess(SubKeyPath(name, id)).GetString(kCommentValue, comment);
}

// Lists the features for which the favorite holds a value of its own. The list is cleared only
// once the favorite is known to exist; a predefined one the model has no option for gives true and
// an empty list.
bool CUICmd_Favorite::GetStoredFeatures(const std::u16string& name, LONG id, FeatureList& list) {
  if (!IsExistOfType(name, id)) return false;
  list.clear();
  const FeatureList& features = GetFavoriteFeatures();
  if (IsStoredFavorite(name, id)) {
    std::vector<std::u16string> values;
    CUserRegAccess(SubKeyPath(name, id)).EnumValueNames(values);
    for (const auto& value : values) {
      const std::string keyword = WideToUtf8(value);
      // The subkey also holds the place, the ID and perhaps a comment; only names found in the
      // feature list are taken as settings.
      if (Contains(features, keyword)) list.push_back(keyword);
    }
    return true;
  }
  std::string option;
  if (!GetPreDefOption(name, id, option)) return true;
  for (const auto& keyword : features) {
    std::u16string value;
    if (ReadOptionText(option, keyword, value)) list.push_back(keyword);
  }
  return true;
}

std::u16string CUICmd_Favorite::GetDefaultValue(const std::string& keyword) {
  // Defaults of byte features are turned into lower-case hexadecimal text, two digits a byte with
  // the high half first: the bytes 31 and 160 give "1fa0". IsDefaultValue compares text, so the
  // form must match the one in which the current value is read.
  if (IsByteType(keyword)) {
    DWORD type = 0, size = 0;
    PBYTE bytes = nullptr;
    if (GetDataMgr().GetFeatureAttribute(keyword.c_str(), "DefaultOption", &type, &bytes, &size) != S_OK || !bytes)
      return {};
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string text;
    for (DWORD i = 0; i < size; ++i) {
      text += kHex[bytes[i] >> 4];
      text += kHex[bytes[i] & 15];
    }
    return text;
  }
  std::string value;
  return FirstAttribute(keyword, "DefaultOption", value) ? Utf8ToWide(value) : std::u16string();
}

bool CUICmd_Favorite::IsDefaultValue(const std::string& keyword, const std::u16string& value) {
  return value == GetDefaultValue(keyword);
}

bool CUICmd_Favorite::FilterHeaderFooter(FeatureList& list) {
  RemoveHeaderFooterFeatures(list);
  return true;
}

// Compares the favorite's header and footer settings with the current ones. For each difference it
// adds a solution for the setting to keep, notes the features in the list and sets the flag, which
// is never cleared here, so the caller must initialise it.
void CUICmd_Favorite::KeepHeaderFooter(IFavoriteInterfaceForCstMsg& source, CFinalSolutionsInfo& solutions,
                                       FeatureList& list, bool& changed) {
  std::string enabled;
  // Applies only while changes to the header and footer are restricted; in other cases the
  // favorite's values are taken without a comparison.
  if (GetDataMgr().GetValue("IsEnableChangeHF", enabled) != S_OK || enabled != "True") return;
  auto current = [this](const std::string& keyword) {
    std::u16string value;
    if (GetDataMgr().GetValueW(keyword, value) != S_OK) value.clear();
    return value;
  };
  for (const auto& [flag, position] : kHeaderFooterPairs) {
    std::u16string flagValue, positionValue;
    // A flag the favorite does not hold leaves its position out of the comparison too.
    if (!source.GetValue(flag, flagValue)) continue;
    const bool hasPosition = source.GetValue(position, positionValue);
    if (flagValue != current(flag)) {
      changed = true;
      // When the flag itself differs, the position gets an empty option instead of its current
      // value.
      solutions.AddSolution(position, "");
      list.push_back(flag);
      if (hasPosition) list.push_back(position);
    } else if (hasPosition && positionValue != current(position)) {
      changed = true;
      solutions.AddSolution(position, WideToUtf8(current(position)));
      list.push_back(flag);
      list.push_back(position);
    } else if (!hasPosition && current(position) != GetDefaultValue(position)) {
      // A position the favorite does not hold stands for the default, so a current position other
      // than the default is a difference. Only the flag is listed then, because the favorite has
      // no position to name.
      changed = true;
      solutions.AddSolution(position, WideToUtf8(current(position)));
      list.push_back(flag);
    }
  }
  for (const char* keyword : kHeaderFooterFonts) {
    std::u16string value;
    if (!source.GetValue(keyword, value)) continue;
    std::u16string now = current(keyword);
    // An empty current font means the default one, whose name comes from the string resources;
    // without this step a favorite that names that font would count as different. The string_view
    // makes this a comparison of text and not of pointers.
    if (now.empty() && std::string_view(keyword) == "HFFont")
      GetDataMgr().LoadDefaultString(kDefaultHeaderFooterFont, now);
    if (value != now) {
      changed = true;
      solutions.AddSolution(keyword, WideToUtf8(now));
      list.push_back(keyword);
    }
  }
}

// Starts from all features of the model and narrows them down step by step. Run by the constructor
// with the lock on the lists held.
void CUICmd_Favorite::BuildFavoriteFeatures(FeatureList& list) {
  list.clear();
  GetDataMgr().GetFeatureKeywords(list);
  RemoveInvocationFeatures(list);
  RemoveFeaturesWithoutData(list);
  KeepSheetFeatures(list);
  RemoveExternalFeatures(list);
  RemoveTemporaryFeatures(list);
  std::string pdl;
  // Added after the removals above so that none of them can take it out again, and only if it
  // survived them by itself it is not added twice.
  if (GetDataMgr().GetValue("PDLKind", pdl) == S_OK && pdl == "QDV" &&
      !Contains(list, std::string("WarningDisplaying")))
    list.push_back("WarningDisplaying");
  // Comes last so that it covers the complete list: no secret feature is offered to SaveFavorite
  // at all, and the test in SaveFavoriteValues remains for callers that pass a keyword directly.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const std::string& k) { return k == "Sealwise" || IsSecretFeature(k); }),
             list.end());
}

// ---------------------------------------------------------------- the applying code's source

bool CFavoriteFromReg::GetValue(const std::string& keyword, std::u16string& value) {
  bool isDefault = true;
  // True only for a value the favorite holds itself. A default is still written to the output but
  // reported as false, which is what lets KeepHeaderFooter tell a stored position from an absent
  // one.
  return command_.GetFavoriteValue(name_, id_, keyword, value, isDefault) && !isDefault;
}

void CFavoriteFromReg::DeleteValue(const std::string& keyword) {
  CUserRegAccess(command_.SubKeyPath(name_, id_)).DeleteValue(Utf8ToWide(keyword));
}

}  // namespace Kvpf
