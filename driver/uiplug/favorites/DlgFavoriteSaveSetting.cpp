#include "DlgFavoriteSaveSetting.h"

#include <string>
#include <utility>
#include <vector>

#include "UICmdFavorite.h"
#include "pal/registry.h"
#include "util/CoreUtil.h"

namespace Kvpf {

LRESULT CDlgFavoriteSaveSetting::OnMessage(CMsgInfo& msg) {
  if (msg.message == WM_DESTROY && flag_) {
    SaveFavorite();
    flag_ = false;
  }
  return CDspDlg::OnMessage(msg);
}

LRESULT CDlgFavoriteSaveSetting::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  flag_ = true;
  return EndDialog(GetWindow(), IDOK);
}

void CDlgFavoriteSaveSetting::SaveFavorite() {
  IDataMgr& data = GetDataMgr();
  std::u16string name, comment;
  if (data.GetValueW("FavoriteNameSelect", name) != S_OK || name.empty()) return;
  if (data.GetValueW("FavoriteCommentSave", comment) != S_OK) comment.clear();
  CUICmd_Favorite favorites(data);
  // A copy: the list is the process's, kept per model.
  const FeatureList keywords = favorites.GetFavoriteFeatures();
  // The settings are read before the update, which then only writes the
  // store: reading one may take locks of the model that are held elsewhere
  // around registry calls. Options the wide read refuses are read narrow.
  std::vector<std::pair<std::string, std::u16string>> values;
  for (const std::string& keyword : keywords) {
    std::u16string value;
    std::string option;
    if (data.GetValueW(keyword, value) == S_OK)
      values.emplace_back(keyword, std::move(value));
    else if (data.GetValue(keyword, option) == S_OK)
      values.emplace_back(keyword, Utf8ToWide(option));
  }
  // The favorite's entry, comment and values are one update: a kill
  // meanwhile leaves the favorite as it was (or none) or as saved now.
  pal::RegTransaction update;
  if (!favorites.IsExist(name)) favorites.CreateUserFavorite(name);
  favorites.SetComment(name, 0, comment);
  for (const auto& [keyword, value] : values) favorites.SaveFavoriteValues(name, 0, keyword, value);
  update.Commit();
  data.SetValueW("FavoriteCurrentSelName", name);
  data.SetValue("FavoriteCurrentSelID", "0");
}

}  // namespace Kvpf
