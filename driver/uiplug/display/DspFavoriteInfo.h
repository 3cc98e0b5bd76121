// The companion of the save and load setting dialogs: the printer's saved
// names and the rules a new name must meet, shared by the dialog's name box
// and buttons, none of which own it.
#pragma once

#include <memory>

#include "model/DataMgr.h"
#include "settings/PrinterUserKey.h"

namespace Kvpf {

class CFavoriteUIInfo {
 public:
  // Reads the name limits of "SettingName" and the number of choices of
  // "SettingNameSelect"; the data manager is not kept.
  CFavoriteUIInfo(IDataMgr& dataMgr, int nameBoxId);
  virtual ~CFavoriteUIInfo() = default;

  virtual int GetNameBoxId() const { return nameBoxId_; }
  virtual int GetMaxNameLength() const { return maxNameLength_; }
  virtual int GetMinNameLength() const { return minNameLength_; }
  // The choices of "SettingNameSelect" less its placeholder.
  virtual int GetMaxCount() const { return maxCount_; }
  virtual bool IsListChanged() const { return listChanged_; }
  virtual void SetListChanged(bool changed) { listChanged_ = changed; }

 private:
  int nameBoxId_ = 0;
  int maxNameLength_ = 0;
  int minNameLength_ = 0;
  int maxCount_ = 0;
  bool listChanged_ = true;
};

class CDspFavoriteInfo {
 public:
  CDspFavoriteInfo(IDataMgr& dataMgr, int nameBoxId, HANDLE printer);
  virtual ~CDspFavoriteInfo();

  CFavoriteRegInfo& GetRegInfo() { return *regInfo_; }
  CFavoriteUIInfo& GetUIInfo() { return *uiInfo_; }

 private:
  std::unique_ptr<CFavoriteRegInfo> regInfo_;
  std::unique_ptr<CFavoriteUIInfo> uiInfo_;
};

}  // namespace Kvpf
