// The working copy of a printer's favorites that the edit-settings dialog,
// its import and export buttons and its settings tree share
// (Kvpf::CFavoriteDataCache), the favorites export file that carries one
// favorite to another printer of the same driver (Kvpf::CFavoriteINIFileInfo)
// and the view of an imported favorite that the constraint check reads and
// amends (Kvpf::CFavoriteFromFile).
//
// Changes are made in the cache and reach the store when the dialog closes
// with OK; a deletion reaches the store at once. Every store access goes
// through the cache's own favorites command.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UICmdFavorite.h"

namespace Kvpf {

class IDataMgr;

// Setting values carried by an entry itself, in ascending byte order of the
// keyword.
using FavoriteSettings = std::map<std::string, std::u16string>;

// One favorite of the cache.
struct FavoriteEntry {
  // The name the favorite has in the store (for an entry read from an export
  // file, the name read from the file). Store lookups of an entry filled from
  // the store go by this name, so a favorite renamed in the dialog still
  // finds its stored values.
  std::u16string StoredName;
  // The name the list shows; renaming changes only this one, and every
  // lookup by name compares it.
  std::u16string Name;
  // Lines separated by CR LF.
  std::u16string Comment;
  // Values of entries read from an export file or being exported; empty for
  // entries filled from the store.
  FavoriteSettings Settings;
  // 0 for a user favorite, the "*ID:" of its "FavoriteDefaultList" option
  // for a predefined one.
  LONG ID = 0;
  // Filled from the store (its values live there under StoredName).
  bool Stored = false;
};

using FavoriteEntries = std::vector<std::unique_ptr<FavoriteEntry>>;

class CFavoriteDataCache {
 public:
  explicit CFavoriteDataCache(IDataMgr& dataMgr);
  virtual ~CFavoriteDataCache();
  CFavoriteDataCache(const CFavoriteDataCache&) = delete;
  CFavoriteDataCache& operator=(const CFavoriteDataCache&) = delete;

  // Appends one entry per stored favorite in stored order; false when the
  // store's list cannot be read.
  bool Fill();
  // Selects the published current favorite when the settings are unchanged
  // since it was applied, else the first entry.
  void InitCurrentSelection();
  void CollectNamesAndIds(FavoriteNames& names, FavoriteIDs& ids) const;
  // An entry whose Name is already used becomes the selected one.
  void Append(std::unique_ptr<FavoriteEntry> entry);
  bool NameExists(const std::u16string& name) const;
  bool Exists(const std::u16string& name, LONG id) const;
  // The first entry with both; 0 when none (test Exists first where the
  // difference matters).
  LONG FindIndex(const std::u16string& name, LONG id) const;
  // The values of the selected favorite: its stored ones, or the entry's
  // own; false when a stored value cannot be read.
  bool GetSettingsOfCurrent(FavoriteSettings& settings);
  // Deletes the selected user favorite from the cache and the store and
  // selects the default favorite; a predefined one stays (true).
  bool DeleteCurrent();
  bool GetCurrentValue(const std::string& keyword, std::u16string& value, bool& isDefault);
  bool GetCurrentValueA(const std::string& keyword, std::string& value, bool& isDefault);
  bool GetCurrentIntValue(const std::string& keyword, LONG& value, bool& isDefault);
  // The feature's "*OEMDataType:" is "EXTERNAL".
  bool IsExternalFeature(const std::string& keyword);
  // The values read and not 0, in decimal joined by ",".
  void JoinNonZeroIntValues(const std::vector<std::string>& keywords, std::u16string& text);

  // The selected entry's index, and the entries in display order (the order
  // becomes the stored one on commit).
  LONG GetCurrent() const { return current_; }
  void SetCurrent(LONG index) { current_ = index; }
  size_t GetCount() const { return entries_.size(); }
  FavoriteEntry* GetEntry(size_t index) const;
  // The selected entry; nullptr while the cache is empty.
  FavoriteEntry* GetCurrentEntry() const;
  FavoriteEntries& GetEntries() { return entries_; }
  const FavoriteEntries& GetEntries() const { return entries_; }
  CUICmd_Favorite& GetCommand() { return command_; }

  // The name box's own check of a name, which the box lends the cache while
  // it lives, so that an imported name passes the check a typed one does.
  using NameCheck = std::function<bool(const std::u16string&)>;
  void SetNameCheck(std::weak_ptr<const NameCheck> check) { nameCheck_ = std::move(check); }
  // True when the box accepts the name, or when no box lives.
  bool IsNameAccepted(const std::u16string& name) const {
    const std::shared_ptr<const NameCheck> check = nameCheck_.lock();
    return !check || (*check)(name);
  }
  IDataMgr& GetDataMgr() const { return dataMgr_; }

  // IDs and integer values held as text: unsigned, hexadecimal after "0x"
  // or "0X", decimal otherwise; parsing stops at the first non-digit, and
  // text without digits is 0.
  static LONG ParseNumber(std::u16string_view text);

 private:
  // Whether the store holds the favorite an entry stands for.
  bool IsInStore(const FavoriteEntry& entry);

  IDataMgr& dataMgr_;
  FavoriteEntries entries_;
  LONG current_ = 0;
  CUICmd_Favorite command_;
  std::weak_ptr<const NameCheck> nameCheck_;
};

// The feature's "*Security:" is "Encrypt": its value is a passcode, which
// is shown as asterisks and never leaves in an export file.
bool IsSecuredFeature(IDataMgr& dataMgr, const std::string& keyword);

// The favorites export file: an INI file of a "Header" section (driver name,
// version, language, customization, the hex-encoded name), a "Sel Comment"
// section of hex-encoded comment lines and one section per setting.
class CFavoriteINIFileInfo {
 public:
  CFavoriteINIFileInfo(const std::u16string& path, IDataMgr& dataMgr) : path_(path), dataMgr_(dataMgr) {}
  virtual ~CFavoriteINIFileInfo() = default;

  // Writes into a temporary file beside the path that replaces the old file
  // only when the whole favorite was written; an empty path writes nothing.
  // Features marked "*Security:" "Encrypt" are never written.
  bool WriteFavoritesFile(const FavoriteEntry& entry);
  // Fills the entry's names, comment and settings from the file; keys of
  // features marked "*Security:" "Encrypt" are ignored.
  bool ReadFavoritesFile(FavoriteEntry& entry);
  // The file names this printer's driver (and customization) exactly.
  bool IsFileForThisPrinter();
  // The customization identifier of a customized driver package.
  bool GetCustomizeID(std::u16string& id);

  // Four lower-case hex digits per UTF-16 unit; decoding takes groups of
  // four, gives the empty text for a length not a multiple of four and
  // stops at the first invalid digit.
  static std::u16string EncodeHex(std::u16string_view text);
  static std::u16string DecodeHex(std::u16string_view text);

 private:
  bool WriteTo(const std::u16string& file, const FavoriteEntry& entry);

  std::u16string path_;
  IDataMgr& dataMgr_;
};

// The view of one imported favorite that the constraint check reads and
// amends; it works on the entry's own settings (entry not owned).
class CFavoriteFromFile : public IFavoriteInterfaceForCstMsg {
 public:
  explicit CFavoriteFromFile(FavoriteEntry& entry) : entry_(entry) {}
  bool GetValue(const std::string& keyword, std::u16string& value) override;
  void Erase(const std::string& keyword) override;

 private:
  FavoriteEntry& entry_;
};

}  // namespace Kvpf
