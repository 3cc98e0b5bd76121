// The edit-settings dialog's own part: its working copy of the favorites,
// made and filled with the dialog, and the commit of an OK.
#include <algorithm>
#include <exception>

#include "DspNamed.h"
#include "FavoriteDataCache.h"
#include "pal/registry.h"

namespace Kvpf {

CDlgEditSetting::CDlgEditSetting(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
    : CDspDlg(uiInfo, dataMgr, name, permission), cache_(std::make_unique<CFavoriteDataCache>(dataMgr)) {
  cache_->Fill();
  cache_->InitCurrentSelection();
  SetCompanion(cache_.get());
}

CDlgEditSetting::~CDlgEditSetting() = default;

LRESULT CDlgEditSetting::OnOK(CMsgInfo& msg) {
  if (!Validate(msg)) return 0;
  flag_ = true;
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDlgEditSetting::OnMessage(CMsgInfo& msg) {
  if (msg.message == WM_DESTROY && flag_) {
    try {
      Commit();
    } catch (const std::exception&) {
      // The store keeps what it held; the dialog still closes.
    }
    flag_ = false;
  }
  return CDspDlg::OnMessage(msg);
}

void CDlgEditSetting::Commit() {
  CUICmd_Favorite& command = cache_->GetCommand();
  FavoriteNames names, storedNames;
  FavoriteIDs ids, storedIds;
  cache_->CollectNamesAndIds(names, ids);
  // Every favorite the dialog changed, and their order, in one update: a
  // kill meanwhile leaves the list as it was or as edited, never half of it.
  pal::RegTransaction update;
  command.GetFavoriteList(storedNames, storedIds);
  std::vector<std::u16string> processed;
  for (const auto& entry : cache_->GetEntries()) {
    const bool stored = std::find(storedNames.begin(), storedNames.end(), entry->StoredName) != storedNames.end();
    const bool seen = std::find(processed.begin(), processed.end(), entry->StoredName) != processed.end();
    if (!stored || seen) {
      command.CreateUserFavorite(entry->Name);
      for (const auto& [keyword, value] : entry->Settings) command.SaveFavoriteValues(entry->Name, 0, keyword, value);
    } else {
      processed.push_back(entry->StoredName);
      if (entry->StoredName != entry->Name) command.RenameUserFavorite(entry->StoredName, entry->Name, entry->ID);
    }
    command.SetComment(entry->Name, entry->ID, entry->Comment);
  }
  command.SetOrder(names, ids);
  update.Commit();
  flag_ = false;
}

}  // namespace Kvpf
