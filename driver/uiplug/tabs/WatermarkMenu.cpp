/*
 * Fills the watermark menu and carries out its commands. The item list puts "no watermark" at
 * index 0 and the names of the watermark list after it, so the name at position i is item i + 1.
 * Loading finds the item that fits the current settings, and selecting writes the chosen watermark
 * into them at once. The command entries let the base entry accept the command id before they
 * touch any setting.
 */
#include "WatermarkMenu.h"

#include <memory>
#include <new>

#include "WatermarkLists.h"
#include "WatermarkSelection.h"
#include "constraints/CstMessageUI.h"
#include "pal/user.h"

namespace Kvpf {

namespace {

// The entry state with the change permission: none dims the entry.
UINT PermittedState(CMenuAction& entry, UINT state) {
  // The disabling flags are added to the state, so its other flags survive.
  return entry.HasPermission() ? state : state | MFS_DISABLED | MFS_GRAYED;
}

}  // namespace

bool CDspInfo_WaterMarkList::LoadOptions(std::vector<Option>& out) {
  out.clear();
  out.push_back({std::string(), NoWatermarkText(dataMgr_), 0});
  std::vector<std::u16string> names;
  if (list_) list_->GetNames(names);
  for (const std::u16string& name : names) out.push_back({std::string(), name, 0});
  return true;
}

bool CDspInfo_WaterMarkList::RefreshOptions() {
  std::vector<std::u16string> names;
  if (list_) list_->GetNames(names);
  // Three names need four items, the extra one being "no watermark". Unchanged names keep the
  // existing items and return false.
  bool same = names.size() + 1 == options_.size();
  for (size_t i = 0; same && i < names.size(); ++i) same = options_[i + 1].displayName == names[i];
  if (same) return false;
  return RebuildOptions();
}

bool CDspInfo_WaterMarkList::LoadValue() {
  if (!list_) return false;
  std::u16string name = CurrentWatermarkName(&dataMgr_);
  const LONG id = CurrentWatermarkId(&dataMgr_);
  // The user's own names start after the predefined ones: with 4 predefined watermarks, at item 5.
  // A user watermark that shares a predefined name is therefore still found as the user's.
  size_t start = list_->GetPredefinedCount() + 1;
  if (list_->IsPredefinedId(id)) {
    // For a predefined id, the name the list gives for it replaces the stored one, and the search
    // starts at item 1.
    const std::u16string predefined = list_->GetPredefinedName(&dataMgr_, id);
    if (!predefined.empty()) name = predefined;
    start = 1;
  }
  int index = -1;
  for (size_t i = start; !name.empty() && i < options_.size(); ++i)
    if (options_[i].displayName == name) {
      index = static_cast<int>(i);
      break;
    }
  // No item of that name, no name at all included: the settings go back to
  // their defaults and the preview follows the job.
  if (index < 0) {
    list_->LoadToSettings(&dataMgr_, std::u16string());
    SyncWatermarkPreviewSettings(dataMgr_);
    index = 0;
  }
  if (index == selected_) return false;
  selected_ = index;
  return true;
}

bool CDspInfo_WaterMarkList::SelectOption(CCstMessageCreator* creator, int listIndex) {
  const int option = GetOptionIndex(listIndex);
  // Choosing the current item again changes nothing, so the settings are not loaded a second time.
  if (option == selected_ || !IsValidIndex(option) || !list_) return false;
  selected_ = option;
  // Item 0 loads the empty name, the same call LoadValue uses to go back to the defaults.
  list_->LoadToSettings(&dataMgr_, option == 0 ? std::u16string() : options_[static_cast<size_t>(option)].displayName);
  dataMgr_.ChangeOption("Watermark", "None", GetCstHandler(), creator);
  return true;
}

void CMenuItems_Watermark::Refresh() {
  auto* info = new (std::nothrow) CDspInfo_WaterMarkList(GetDataMgr(), CWaterMarkList::GetInstance(&GetDataMgr()));
  SetDspInfo(info);
  if (!info) return;
  // Comes before LoadValue, which looks for the current name among the items.
  info->Update("Watermark");
  info->LoadValue();
  CMenuItems::Refresh();
}

bool CMenuAction_NewWM::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  IDataMgr& data = GetDataMgr();
  CWaterMarkList* list = CWaterMarkList::GetInstance(&data);
  // Unlike the tab's New button, a missing list refuses the command here, and the message then
  // gives a capacity of 0.
  if (list && list->GetCount() < list->GetCapacity()) {
    data.SetValue("IsNewWatermark", "True");
    return CMenuAction::OnMenuCommand(id);
  }
  const LONG room = list ? static_cast<LONG>(list->GetUserCapacity()) : 0;
  CCstMessage_29(&data, WatermarkStringLibraries(data), GetDialog(), "Watermark", room).Show();
  // The command was meant for this entry and counts as handled, although no watermark is made.
  return true;
}

UINT CMenuAction_NewWM::UpdateEntryState() { return PermittedState(*this, CMenuAction::UpdateEntryState()); }

bool CMenuAction_EditWM::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  GetDataMgr().SetValue("IsNewWatermark", "False");
  return CMenuAction::OnMenuCommand(id);
}

bool CMenuAction_DelWM::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  IDataMgr& data = GetDataMgr();
  CCstMessage_36 message(&data, WatermarkStringLibraries(data), GetDialog(), "wmName");
  // Cancel returns true as a handled command; after OK the result tells whether the deletion
  // succeeded.
  if (message.Show() != IDOK) return true;
  CWaterMarkList* list = CWaterMarkList::GetInstance(&data);
  return list && list->DeleteUserWatermark(&data, CurrentWatermarkName(&data)) == S_OK;
}

UINT CMenuAction_DelWM::UpdateEntryState() {
  UINT state = PermittedState(*this, CMenuAction::UpdateEntryState());
  // An entry that is already disabled or hidden needs no check for a predefined watermark.
  const bool off = (state & MFS_DISABLED) != 0 || GetDspState() == kDspHidden;
  CWaterMarkList* list = CWaterMarkList::GetInstance(&GetDataMgr());
  // A predefined watermark cannot be deleted.
  if (!off && list && list->IsPredefinedId(CurrentWatermarkId(&GetDataMgr()))) state |= MFS_DISABLED | MFS_GRAYED;
  return state;
}

CMenuEntry* CreateWatermarkMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                     WORD commandId) {
  // Allocation does not throw here, so null can mean a lack of memory as well as an unknown name.
  if (name == "MI_Watermark") return new (std::nothrow) CMenuItems_Watermark(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_NewWatermark") return new (std::nothrow) CMenuAction_NewWM(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_EditWatermark")
    return new (std::nothrow) CMenuAction_EditWM(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_DeleteWatermark")
    return new (std::nothrow) CMenuAction_DelWM(uiInfo, dataMgr, dialog, name, commandId);
  return nullptr;
}

}  // namespace Kvpf
