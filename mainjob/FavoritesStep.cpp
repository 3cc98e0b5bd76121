// The sample printer's favorites, as the favorites selector keeps them: the
// model's predefined ones stored on first use, one saved by the user from
// the current settings, and the list with the values each favorite holds.
#include "FavoritesStep.h"

#include <cstdio>
#include <string>

#include "SheetSettings.h"
#include "UICmdFavorite.h"
#include "pal/strings.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

namespace mainjob {
namespace {

using namespace Kvpf;

std::string Text(const std::u16string& wide) {
  return pal::ToUtf8(wide);
}

void PrintList(CUICmd_Favorite& command) {
  FavoriteNames names;
  FavoriteIDs ids;
  command.GetFavoriteList(names, ids);
  for (size_t i = 0; i < names.size() && i < ids.size(); ++i) {
    std::u16string comment;
    command.GetComment(names[i], ids[i], comment);
    std::printf("    %zu. %-22s %-18s %s\n", i + 1, Text(names[i]).c_str(),
                ids[i] ? ("predefined, ID " + std::to_string(ids[i])).c_str() : "the user's", Text(comment).c_str());
    FeatureList stored;
    command.GetStoredFeatures(names[i], ids[i], stored);
    std::string values;
    for (const std::string& keyword : stored) {
      std::u16string value;
      bool isDefault = true;
      command.GetFavoriteValue(names[i], ids[i], keyword, value, isDefault);
      values += (values.empty() ? "" : ", ") + keyword + "=" + Text(value);
    }
    if (!values.empty()) std::printf("         %s\n", values.c_str());
  }
}

}  // namespace

bool RunFavoritesStep(HANDLE printer, CDeviceDescription_PlugIn* description) {
  std::printf("Favorites of the sample printer\n");
  UnidrvHelper helper;
  if (!helper.uni) {
    std::printf("  no Unidrv core\n");
    return false;
  }
  SheetSettings settings(printer, description, helper.uni);
  CDataMgr& data = settings.data;
  CUICmd_Favorite command(data);
  std::u16string version;
  CUserRegAccess(command.GetKeyPath()).GetString(u"DriverVersion", version);
  std::printf("  key:          HKEY_CURRENT_USER\\%s (driver version %s)\n", Text(command.GetKeyPath()).c_str(),
              Text(version).c_str());
  // A run in a root where the main job ran before finds the favorites that
  // run saved: they go first, so that every run starts from the predefined
  // ones.
  FavoriteNames left;
  command.GetUserFavoriteNames(left);
  for (const std::u16string& old : left) command.DeleteUserFavorite(old, 0);
  std::printf("  predefined:\n");
  PrintList(command);

  // The user's settings, saved as the favorites selector saves them: every
  // favorite feature that differs from its default.
  const std::u16string name = u"Weekly Report";
  data.SetValue("Duplex", "DuplexShortEdge");
  data.SetValue("PaperSize", "A3");
  bool saved = command.CreateUserFavorite(name);
  for (const std::string& keyword : command.GetFavoriteFeatures()) {
    std::u16string value;
    if (data.GetValueW(keyword, value) != S_OK) continue;
    if (keyword == "PaperSize")
      saved = command.SavePaperSizeValue(name, 0, keyword, value) && saved;
    else
      command.SaveFavoriteValues(name, 0, keyword, value);
  }
  saved = command.SetComment(name, 0, u"Two-sided on A3") && saved;
  std::printf("  saved:        \"%s\" as subkey %s\n", Text(name).c_str(),
              Text(MakeFavoriteStoredName(name, FavoriteKind::kUserDef)).c_str());
  std::printf("  favorites:\n");
  PrintList(command);

  FavoriteNames user;
  command.GetUserFavoriteNames(user);
  std::u16string duplex, paper;
  bool isDefault = true;
  const bool listed = user.size() == 1 && user.front() == name &&
                      command.GetFavoriteValue(name, 0, "Duplex", duplex, isDefault) && duplex == u"DuplexShortEdge" &&
                      command.GetFavoriteValue(name, 0, "PaperSize", paper, isDefault) && paper == u"A3";
  return saved && listed;
}

}  // namespace mainjob
