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
  // doubles is renumbered in the order the registry lists the keys.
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
// looked up among the predefined ones.
class CWaterMarkList {
 public:
  // The process's list of the data manager's printer: the predefined list
  // of its model and the user list of its key, each made once.
  static CWaterMarkList* GetInstance(IDataMgr* data);

  CWaterMarkList(CWaterMarkPreDef* predefined, CWaterMarkUserDef* user) : predefined_(predefined), user_(user) {}
  virtual ~CWaterMarkList() = default;
  // The predefined entries plus the user watermarks stored.
  virtual DWORD GetCount();
  // The predefined entries plus the choices of "Watermark" less one.
  virtual DWORD GetMaxCount(IDataMgr* data);
  virtual bool IsPreDefID(const LONG* id) const;
  virtual bool IsPreDefName(const std::u16string& name) const;
  virtual std::u16string GetPreDefNameByID(IDataMgr* data, const LONG* id);

  CWaterMarkPreDef* PreDef() const { return predefined_; }
  CWaterMarkUserDef* UserDef() const { return user_; }

 private:
  CWaterMarkPreDef* predefined_;
  CWaterMarkUserDef* user_;
};

}  // namespace Kvpf
