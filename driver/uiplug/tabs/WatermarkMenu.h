// The watermark menu of the Layout tab: the watermarks to choose from (no
// watermark, the predefined ones, then the user's own) and the entries that
// make, change and delete the user's own.
#pragma once

#include <string>
#include <vector>

#include "DspInfo.h"
#include "Menu.h"

namespace Kvpf {

class CWaterMarkList;

// Item 0 is no watermark (the default option of "Watermark"), then one item
// per name of the list. A choice takes effect at once: nothing is saved.
class CDspInfo_WaterMarkList : public CDspInfo_Select {
 public:
  CDspInfo_WaterMarkList(IDataMgr& dataMgr, CWaterMarkList* list) : CDspInfo_Select(dataMgr, nullptr), list_(list) {}
  bool LoadOptions(std::vector<Option>& out) override;
  bool UpdateOptionStates() override { return RefreshOptions(); }
  // True when the names changed and the items were made anew.
  virtual bool RefreshOptions();
  bool LoadValue() override;
  bool SaveValue() override { return false; }
  bool SelectOption(CCstMessageCreator* creator, int listIndex) override;

 private:
  CWaterMarkList* list_;
};

class CMenuItems_Watermark : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
  // Runs each time the menu is built: a fresh list of the watermarks.
  void Refresh() override;
};

class CMenuAction_NewWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  bool OnMenuCommand(WORD id) override;
  UINT UpdateEntryState() override;
};

class CMenuAction_EditWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  bool OnMenuCommand(WORD id) override;
};

class CMenuAction_DelWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  bool OnMenuCommand(WORD id) override;
  UINT UpdateEntryState() override;
};

// The entries above by layout name; null for another name.
CMenuEntry* CreateWatermarkMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                     WORD commandId);

}  // namespace Kvpf
