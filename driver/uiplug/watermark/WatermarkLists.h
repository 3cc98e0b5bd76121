// The two lists a watermark is chosen from: the model's predefined
// watermarks (the options of "WaterMarkDefaultList" in its description) and
// the user's own, kept in the user's part of the registry one key per
// watermark. The process keeps one list of each kind per printer model (the
// predefined ones) and per user key (the user's), made by the first data
// manager that asks for it and kept until the process ends; CWaterMarkList
// joins the two of one printer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/DataMgr.h"
#include "pal/gdi.h"
#include "pal/types.h"

namespace Kvpf {

class CWaterMarkPreDef {
 public:
  // Reads the names and identifiers of the model's definitions; the data
  // manager is not kept.
  explicit CWaterMarkPreDef(IDataMgr* data);
  // The process's list of the data manager's printer model: made from the
  // first caller of that model, the same for every later one. Null without
  // a data manager.
  static CWaterMarkPreDef* GetInstance(IDataMgr* data);

  virtual ~CWaterMarkPreDef();
  virtual bool IsValidID(const LONG* id) const;
  virtual bool IsExist(const std::u16string& name) const;
  // Writes the definition of a display name into the watermark settings;
  // nothing is written for an unknown name or identifier.
  virtual HRESULT ApplyToSettings(IDataMgr* data, const std::u16string& name);
  virtual DWORD GetCount() const;
  virtual DWORD GetMaxCount() const;
  virtual const std::vector<std::u16string>& GetNames() const;
  virtual std::u16string GetNameByID(IDataMgr* data, const LONG* id);
  virtual std::u16string GetTextByID(IDataMgr* data, const LONG* id);
  virtual void GetLogFont(IDataMgr* data, const std::string& option, LOGFONTW* font);
  virtual LONG ParseFontFlags(const std::string& text) const;
  virtual LONG ParseFontConstant(const std::string& text) const;
  // A definition value, the setting's default standing in for a missing one.
  virtual std::string GetAttribute(IDataMgr* data, const std::string& option, const std::string& key);
  virtual bool GetBoolAttribute(IDataMgr* data, const std::string& option, const std::string& key);
  virtual std::u16string GetWideAttribute(IDataMgr* data, const std::string& option, const std::string& key);
  virtual LONG GetIntAttribute(IDataMgr* data, const std::string& option, const std::string& key);

 private:
  // The option of the first display name whose identifier is `id`.
  std::string OptionOfID(IDataMgr* data, const LONG* id);

  std::string keyword_ = "WaterMarkDefaultList";
  std::vector<std::u16string> names_;
  std::vector<LONG> ids_;
  std::map<std::u16string, std::string> options_;  // display name -> option keyword
};

class CWaterMarkUserDef {
 public:
  // The list key below the driver's per-user root of the data manager's
  // printer.
  explicit CWaterMarkUserDef(IDataMgr* data);
  // The process's list of the data manager's user key (one per printer).
  static CWaterMarkUserDef* GetInstance(IDataMgr* data);
  // A list kept under another key of the user's (a working copy).
  static std::unique_ptr<CWaterMarkUserDef> AtKey(const std::u16string& list_key);

  virtual ~CWaterMarkUserDef();
  virtual bool IsExist(const std::u16string& name);
  // Whether the settings differ from the stored watermark of "wmName".
  virtual bool IsChanged(IDataMgr* data);
  // Applies (flag set) or saves the watermark of the current "wmName".
  virtual HRESULT SyncCurrent(IDataMgr* data, bool apply);
  virtual HRESULT Clear();
  virtual HRESULT Delete(const std::u16string& name);
  virtual HRESULT SaveEntry(IDataMgr* data, const std::u16string& name);
  virtual HRESULT ApplyEntry(IDataMgr* data, const std::u16string& name);
  virtual DWORD GetCount();
  virtual DWORD GetMaxCount(IDataMgr* data);
  // The stored names in the user's order; an order that has gaps or
  // doubles, also when read again in one registry update, is renumbered
  // there in the order the registry lists the keys.
  virtual HRESULT GetNames(std::vector<std::u16string>& names);
  virtual HRESULT DeleteEntryKey(const std::u16string& name);

  const std::u16string& list_key() const { return list_key_; }

 private:
  CWaterMarkUserDef() = default;
  std::u16string EntryKey(const std::u16string& name) const;

  std::u16string list_key_;
};

// The watermarks a printer offers: the model's predefined ones followed by
// the user's own. Counts are sums of the two; a predefined id or name is
// looked up among the predefined ones. The list reads and writes no
// registry key itself: the user list does.
class CWaterMarkList {
 public:
  // Puts the watermark settings back to their defaults (the settings of the
  // watermark edit dialog). The user interface installs the one that runs
  // the sheet's default command over the dialog's layout; without one the
  // watermark settings each take their default option.
  using SettingsReset = void (*)(IDataMgr& data);
  static void SetSettingsReset(SettingsReset reset);

  // The process's list of the data manager's printer: the predefined list
  // of its model and the user list of its key, each made once.
  static CWaterMarkList* GetInstance(IDataMgr* data);

  // `user_capacity` is the room of the user list (the choices of
  // "Watermark" less one).
  CWaterMarkList(CWaterMarkPreDef* predefined, CWaterMarkUserDef* user, DWORD user_capacity)
      : predefined_(predefined), user_(user), user_capacity_(user_capacity) {}
  virtual ~CWaterMarkList() = default;

  virtual bool IsPredefinedId(LONG id) const;
  virtual bool IsPredefinedName(const std::u16string& name) const;
  // A user watermark of that name is stored.
  virtual bool IsUserName(const std::u16string& name);
  // The name is a stored user watermark's or the id a predefined one's.
  virtual bool Exists(const std::u16string& name, LONG id);
  // False for a predefined current watermark; else whether the stored user
  // watermark of "wmName" differs from the settings.
  virtual bool IsUserWatermarkChanged(IDataMgr* data);
  // For the user watermark of "wmName": `revert` loads the stored values
  // into the settings, else the settings are stored. E_FAIL for a
  // predefined current watermark.
  virtual HRESULT SaveOrRevertUserWatermark(IDataMgr* data, bool revert);
  // The settings go back to their defaults; then the predefined watermark
  // of the name, or else the user's, is loaded. An empty name loads
  // nothing (S_OK); a name neither list knows gives E_FAIL.
  virtual HRESULT LoadToSettings(IDataMgr* data, const std::u16string& name);
  // Deletes a stored user watermark and puts the settings back to their
  // defaults; E_FAIL for an empty or unknown name or a failed deletion.
  virtual HRESULT DeleteUserWatermark(IDataMgr* data, const std::u16string& name);
  virtual HRESULT DeleteAllUserWatermarks(IDataMgr* data);
  // Stores the settings as the user watermark of the name; E_FAIL for an
  // empty name or a predefined id.
  virtual HRESULT SaveFromSettings(IDataMgr* data, const std::u16string& name, LONG id);
  // The predefined entries plus the room of the user list.
  virtual DWORD GetCapacity() const;
  virtual DWORD GetUserCapacity() const;
  // The predefined entries plus the user watermarks stored.
  virtual DWORD GetCount();
  virtual DWORD GetPredefinedCount() const;
  // The predefined names in their order, then the user names that are not
  // predefined ones. E_FAIL (and the user names left out) when the user
  // list cannot be read.
  virtual HRESULT GetNames(std::vector<std::u16string>& names);
  virtual std::u16string GetPredefinedName(IDataMgr* data, LONG id);
  virtual std::u16string GetPredefinedText(IDataMgr* data, LONG id);
  // Every setting of the edit dialog back to its default, then "wmID" to
  // its default option where that differs.
  virtual void ResetSettings(IDataMgr* data);

  CWaterMarkPreDef* PreDef() const { return predefined_; }
  CWaterMarkUserDef* UserDef() const { return user_; }

 private:
  CWaterMarkPreDef* predefined_;
  CWaterMarkUserDef* user_;
  DWORD user_capacity_;
};

// The current "wmID" and "wmName"; 0 and empty where unreadable.
LONG CurrentWatermarkId(IDataMgr* data);
std::u16string CurrentWatermarkName(IDataMgr* data);

}  // namespace Kvpf
