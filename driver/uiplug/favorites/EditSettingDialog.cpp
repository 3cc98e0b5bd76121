// The edit-settings dialog's own part: its working copy of the favorites,
// made and filled with the dialog, and the commit of an OK.
#include <algorithm>
#include <exception>

#include "DspNamed.h"
#include "FavoriteDataCache.h"
#include "pal/registry.h"
#include "util/CoreUtil.h"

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

namespace {

// A stored favorite the dialog renamed, and the name it has in the store
// while the renames are made.
struct Rename {
  FavoriteEntry* entry;
  std::u16string& placed;
};

// A name no favorite has, for a favorite between its two names.
std::u16string FreeName(CUICmd_Favorite& command, size_t& counter) {
  std::u16string name;
  do name = u"\u0001" + Utf8ToWide(std::to_string(counter++));
  while (command.IsExist(name));
  return name;
}

// Renames through free names first, so that favorites may take each
// other's names (A to B and B to A in one dialog). When a favorite can take
// neither its new name nor its old one, the renames are undone and made one
// by one as they come: a refused one leaves its favorite under the old name.
void RenameAll(CUICmd_Favorite& command, std::vector<Rename>& renames) {
  {
    pal::RegTransaction moves;
    size_t counter = 0;
    bool placed = true;
    for (Rename& r : renames) {
      const std::u16string free = FreeName(command, counter);
      if (command.RenameUserFavorite(r.entry->StoredName, free, r.entry->ID)) r.placed = free;
    }
    for (Rename& r : renames) {
      if (r.placed == r.entry->StoredName) continue;
      if (command.RenameUserFavorite(r.placed, r.entry->Name, r.entry->ID))
        r.placed = r.entry->Name;
      else if (command.RenameUserFavorite(r.placed, r.entry->StoredName, r.entry->ID))
        r.placed = r.entry->StoredName;
      else
        placed = false;
    }
    if (placed && moves.Commit() == ERROR_SUCCESS) return;
  }
  for (Rename& r : renames)
    r.placed = command.RenameUserFavorite(r.entry->StoredName, r.entry->Name, r.entry->ID) ? r.entry->Name
                                                                                           : r.entry->StoredName;
}

}  // namespace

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
  // The name each entry's favorite has once the renames are made: the
  // comment and the order go to that favorite, also when a rename was
  // refused.
  std::vector<Rename> renames;
  for (size_t i = 0; i < cache_->GetCount(); ++i) {
    FavoriteEntry* entry = cache_->GetEntry(i);
    const bool stored = std::find(storedNames.begin(), storedNames.end(), entry->StoredName) != storedNames.end();
    const bool seen = std::find(processed.begin(), processed.end(), entry->StoredName) != processed.end();
    if (!stored || seen) {
      command.CreateUserFavorite(entry->Name);
      for (const auto& [keyword, value] : entry->Settings) command.SaveFavoriteValues(entry->Name, 0, keyword, value);
    } else {
      processed.push_back(entry->StoredName);
      if (entry->StoredName != entry->Name) {
        names[i] = entry->StoredName;
        renames.push_back({entry, names[i]});
      }
    }
  }
  RenameAll(command, renames);
  for (size_t i = 0; i < cache_->GetCount(); ++i) command.SetComment(names[i], ids[i], cache_->GetEntry(i)->Comment);
  command.SetOrder(names, ids);
  update.Commit();
  flag_ = false;
}

}  // namespace Kvpf
