/*
 * Moves one favorite at a time between the dialog's cache and a file the user picks, in both
 * directions through CFavoriteINIFileInfo. A click reaches OnCommand, which runs Export or Import
 * and then has the controls updated. Export copies the cache's current entry and writes the copy.
 * Import fills a new entry, drops foreign keywords, tries the values out in the data manager and
 * only then gives the entry to the cache. That trial writes to the live settings, so
 * CheckImportedFavorite has to put them back before it shows a message or returns.
 */
#include "FavoriteFileButtons.h"

#include <algorithm>
#include <memory>

#include "CtrlSupport.h"
#include "DspInfo.h"
#include "FavoriteSelector.h"
#include "FileDlg.h"
#include "FormControls.h"
#include "TabCommons.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "pal/files.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr UINT kPackageFolderString = 20836;
constexpr UINT kFavoritesFolderString = 26106;
// Messages of the import and export.
constexpr UINT kNotForPrinterCaption = 4093, kNotForPrinterText = 4094;
constexpr UINT kReadFailedCaption = 9400, kReadFailedText = 9401;
constexpr UINT kWriteFailedCaption = 9402, kWriteFailedText = 9403;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
// Windows refuses nine of these characters in file names; comma and semicolon are taken out as
// well.
constexpr const char16_t* kForbiddenCharacters = u"\\/:,;*?\"<>|";
constexpr const char* kNameBox = "EDT_D048_FavoriteNameEdit";

std::u16string DisplayName(IDataMgr& data, const std::string& feature) {
  std::u16string name;
  if (!data.GetFeatureDisplayName(feature, name)) name.clear();
  return name;
}

// Adds no separator, so the folder has to end in one. An empty result means that one half was
// missing, and both callers take it as no usable path.
std::u16string JoinPath(const std::u16string& folder, const std::u16string& fileName) {
  return folder.empty() || fileName.empty() ? std::u16string() : folder + fileName;
}

// Setting values as the data manager gives them: the wide read, or the
// option of a feature the wide read refuses.
bool ReadSetting(IDataMgr& data, const std::string& keyword, std::u16string& value) {
  if (data.GetValueW(keyword, value) == S_OK) return true;
  std::string option;
  if (data.GetValue(keyword, option) != S_OK) return false;
  value = Utf8ToWide(option);
  return true;
}

// The name box's own check, and no character that a one-line box cannot
// hold (control characters, NUL among them).
bool IsImportableName(const CFavoriteDataCache& cache, const std::u16string& name) {
  if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; })) return false;
  return cache.IsNameAccepted(name);
}

// Only the settings a favorite keeps travel with it: a section of the file
// under any other name (a pseudo-feature, a path) is dropped.
void KeepFavoriteKeywords(CFavoriteDataCache& cache, FavoriteEntry& entry) {
  const FeatureList& keywords = cache.GetCommand().GetFavoriteFeatures();
  std::erase_if(entry.Settings, [&](const auto& setting) {
    return std::find(keywords.begin(), keywords.end(), setting.first) == keywords.end();
  });
}

void ShowFileMessage(IDataMgr& data, HWND owner, UINT caption, UINT text, const std::u16string& fileName) {
  CCstMessage_10(&data, StringLibraries(data), owner, fileName, MB_ICONEXCLAMATION | MB_OK)
      .ShowWithParams(caption, text);
}

}  // namespace

std::u16string FavoriteFileFolder(IDataMgr& dataMgr) {
  WCHAR documents[MAX_PATH] = {};
  std::u16string folder;
  if (SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, documents) == S_OK) folder = documents;
  for (UINT id : {kPackageFolderString, kFavoritesFolderString}) {
    std::u16string part;
    // A string that does not load or is empty adds no level, so no doubled backslash comes from
    // it. The result ends without a backslash.
    if (dataMgr.LoadDefaultString(id, part) && !part.empty()) folder += u"\\" + part;
  }
  return folder;
}

void AddFavoriteFileFilter(IDataMgr& dataMgr, std::u16string& name, std::u16string& pattern) {
  pattern = DisplayName(dataMgr, "FavoriteFileFilter");
  name = DisplayName(dataMgr, "FavoriteFileType");
  // Only the first placeholder is filled, by plain replacement and not by printf, so other percent
  // signs in the text do no harm. With the pattern "*.kvq", "Favorites (%s)" becomes "Favorites
  // (*.kvq)".
  const size_t at = name.find(u"%s");
  if (at != std::u16string::npos) name.replace(at, 2, pattern);
}

namespace {

// Both file dialogs: the flags, the filter, the common folder and the title.
template <typename Dialog>
void PrepareFileDialog(Dialog& dialog, IDataMgr& data, DWORD flags, const char* titleFeature) {
  dialog.SetFlags(flags);
  std::u16string filterName, pattern;
  AddFavoriteFileFilter(data, filterName, pattern);
  dialog.AddFilter(filterName, pattern);
  dialog.SetInitialFolder(FavoriteFileFolder(data));
  dialog.SetTitle(DisplayName(data, titleFeature));
}

}  // namespace

// ---------------------------------------------------------------- export

std::u16string CButton_OpenFavoriteFileSave::GetDisplayText() { return GetOpenDialogButtonText(*this); }

// The click is answered with 1 and the controls are updated whether a file was written, the dialog
// was cancelled or the write failed, since Export reports nothing back.
LRESULT CButton_OpenFavoriteFileSave::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return CFavoriteButton::OnCommand(msg);
  Export();
  PostUpdateControls(msg);
  return 1;
}

void CButton_OpenFavoriteFileSave::MakeFileName(std::u16string& name, const std::u16string& forbidden) {
  std::string text = WideToUtf8(name);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return;
  // The last position counts too, hence the + 1: in "  ab " the first letter is at 2 and the last
  // at 3, which gives two characters. The forbidden characters go afterwards, so " A/B: C " ends
  // as "AB C".
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::u16string out = Utf8ToWide(text);
  std::erase_if(out, [&](char16_t c) { return forbidden.find(c) != std::u16string::npos; });
  name = out;
}

bool CButton_OpenFavoriteFileSave::ShowFileDialog(CCommSaveFileDlg& dialog, std::u16string& folder,
                                                  std::u16string& fileName) {
  return dialog.Show(folder, fileName);
}

void CButton_OpenFavoriteFileSave::Export() {
  CFavoriteDataCache* cache = GetCache();
  // The entry stays the cache's own; Export only reads it and writes a separate copy.
  FavoriteEntry* selected = cache ? cache->GetCurrentEntry() : nullptr;
  if (!selected) return;
  IDataMgr& data = GetDataMgr();
  std::u16string name;
  // The text in the name box wins over the entry's name, so a rename not yet taken over is
  // exported too. The entry's name serves when the box is empty or cannot be read.
  if (data.GetValueW("FavoriteNameEdit", name) != S_OK || name.empty()) name = selected->Name;

  CCommSaveFileDlg dialog(GetCtrlWindow(), &data);
  PrepareFileDialog(dialog, data, kSaveFlags, "FavoriteFileSaveTitle");
  std::u16string fileName = name;
  // Only the proposed file name is stripped. The name written inside the file keeps its slashes
  // and colons.
  MakeFileName(fileName, kForbiddenCharacters);
  dialog.SetFileName(fileName);
  dialog.SetDefaultExtension(u"kvq");
  std::u16string folder, chosen;
  if (!ShowFileDialog(dialog, folder, chosen)) return;
  const std::u16string path = JoinPath(folder, chosen);
  if (path.empty()) return;

  FavoriteEntry entry;
  // After a failed read the settings may be incomplete, so none are kept and the file gets the
  // name and comment only. Secured and secret features are still in this map; WriteFavoritesFile
  // leaves them out.
  if (!cache->GetSettingsOfCurrent(entry.Settings)) entry.Settings.clear();
  entry.Comment = selected->Comment;
  entry.Name = entry.StoredName = name;
  if (!CFavoriteINIFileInfo(path, data).WriteFavoritesFile(entry))
    ShowFileMessage(data, GetCtrlWindow(), kWriteFailedCaption, kWriteFailedText, chosen);
}

// ---------------------------------------------------------------- import

std::u16string CButton_FavoriteFileRead::GetDisplayText() { return GetOpenDialogButtonText(*this); }

LRESULT CButton_FavoriteFileRead::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return CFavoriteButton::OnCommand(msg);
  // True also stands for a cancel or a refused file, and the focus then returns to the button. On
  // false Import has already posted the update and moved the focus to the name box, which must not
  // be taken away again.
  if (Import()) {
    PostUpdateControls(msg);
    SetFocus(GetCtrlWindow());
  }
  return 1;
}

bool CButton_FavoriteFileRead::ShowFileDialog(CCommOpenFileDlg& dialog, std::u16string& folder,
                                              std::u16string& fileName) {
  return dialog.Show(folder, fileName);
}

bool CButton_FavoriteFileRead::Import() {
  CFavoriteDataCache* cache = GetCache();
  if (!cache) return true;
  IDataMgr& data = GetDataMgr();
  CCommOpenFileDlg dialog(GetCtrlWindow(), &data, true);
  PrepareFileDialog(dialog, data, kOpenFlags, "FavoriteFileReadTitle");

  // Only a file that is not for this printer opens the dialog again. A cancel, a failed read, a
  // refusal and an append all leave the loop.
  for (;;) {
    std::u16string folder, chosen;
    if (!ShowFileDialog(dialog, folder, chosen)) return true;
    const std::u16string path = JoinPath(folder, chosen);
    CFavoriteINIFileInfo file(path, data);
    // The empty path is tested first, so the file is not queried without one.
    if (path.empty() || !file.IsFileForThisPrinter()) {
      ShowFileMessage(data, GetCtrlWindow(), kNotForPrinterCaption, kNotForPrinterText, chosen);
      continue;
    }
    // A favorite whose file could not be read whole is not taken: its
    // values would be a part of what was exported. Nor is one whose name
    // the name box would refuse.
    auto entry = std::make_unique<FavoriteEntry>();
    if (!file.ReadFavoritesFile(*entry) || !IsImportableName(*cache, entry->Name)) {
      ShowFileMessage(data, GetCtrlWindow(), kReadFailedCaption, kReadFailedText, chosen);
      return true;
    }
    entry->ID = 0;
    entry->Stored = false;
    // This has to come before the check: resolving conflicts can add keywords outside the favorite
    // list, and a later filter would drop them again.
    KeepFavoriteKeywords(*cache, *entry);
    // Under a new name or one already used, the driver's customization and
    // the constraints have their say before the list takes the favorite.
    if (!CheckImportedFavorite(*entry)) return true;
    // Asked before Append, because afterwards the entry would find its own name in the list.
    if (!cache->NameExists(entry->Name)) {
      cache->Append(std::move(entry));
      return true;
    }
    // The list takes it under the name it has, selected; the user renames
    // it before OK is accepted.
    const std::u16string name = entry->Name;
    // The name was copied beforehand, since the move leaves the pointer null.
    cache->Append(std::move(entry));
    // OnCommand posts no update after a false result, so one is made here, before the message
    // appears.
    CMsgInfo update(WM_COMMAND, 0, 0, GetCtrlWindow());
    PostUpdateControls(update);
    CCstMessage_57(&data, StringLibraries(data), GetDialog(), "Favorites", name).Show();
    if (const int id = GetLayoutItemId(data, kNameBox, "Resource")) SetFocus(GetDlgItem(GetDialog(), id));
    return false;
  }
}

// A favorite the customization forbids is refused: appended with the
// values this driver does not allow, it would apply them when chosen.
bool CButton_FavoriteFileRead::CheckImportedFavorite(FavoriteEntry& entry) {
  IDataMgr& data = GetDataMgr();
  CUICmd_Favorite& favorites = GetCache()->GetCommand();
  // A copy, so that FilterHeaderFooter cannot alter the command's own list. GetCache is not tested
  // here; Import has done that already.
  FeatureList keywords = favorites.GetFavoriteFeatures();
  favorites.FilterHeaderFooter(keywords);

  // A second way back beside the remembered values. It may be null, and then those alone undo the
  // trial.
  const std::unique_ptr<std::map<std::string, std::string>> before(data.GetAllCurrentOptions());
  std::vector<std::pair<std::string, std::u16string>> remembered;
  bool allowed = true;
  for (const std::string& keyword : keywords) {
    const auto found = entry.Settings.find(keyword);
    // A keyword absent from the file stands for its default, so the trial has to write that
    // default over whatever the printer has now.
    const std::u16string value = found != entry.Settings.end() ? found->second : favorites.GetDefaultValue(keyword);
    if (!CanSelectUnderCustomization(&data, keyword, WideToUtf8(value))) {
      // A forbidden value is not written, but the loop goes on; the refusal is reported further
      // down, once the settings are restored.
      allowed = false;
      continue;
    }
    std::u16string current;
    // A value that cannot be read could not be put back, so it is not written at all. An equal one
    // needs no write.
    if (!ReadSetting(data, keyword, current) || current == value) continue;
    remembered.emplace_back(keyword, current);
    WriteTextSetting(data, keyword, value);
  }

  CFinalSolutionsInfo result;
  if (!data.GetFinalSolutions(nullptr, 0, "DocProp", "OPEN", result)) result.Clear();
  // Copied before KeepHeaderFooter gets the result. The entry is later corrected from this copy,
  // while the user is shown what is left in the result afterwards.
  const CstRecordList resolving = result.GetList();
  CFavoriteFromFile source(entry);
  FeatureList headerFooter;
  bool changed = false;
  favorites.KeepHeaderFooter(source, result, headerFooter, changed);

  // The trial leaves the printer's settings as they were.
  for (auto it = remembered.rbegin(); it != remembered.rend(); ++it) WriteTextSetting(data, it->first, it->second);
  // Runs after the single values are written back and covers options that the trial may have
  // changed beyond them.
  if (before) data.RestoreOptions(*before);

  CstRecordList reported;
  for (const CstRecord& change : result.GetList())
    if (IsFavoriteSettingKeyword(change.feature)) reported.push_back(change);
  if (!reported.empty()) changed = true;

  const std::u16string libraries = StringLibraries(data);
  if (!allowed) {
    CCstMessage_112(&data, libraries, GetDialog()).Show();
    return false;
  }
  if (!changed) return true;
  CCstMessage_61(&data, libraries, GetDialog(), "Favorites", entry.Name).AskSolutions(reported);
  for (const std::string& keyword : headerFooter) source.Erase(keyword);
  for (const CstRecord& change : resolving) {
    const std::u16string option = Utf8ToWide(change.option);
    if (entry.Settings.count(change.feature)) {
      entry.Settings.erase(change.feature);
      // A favorite holds only what differs from the defaults: a change back to the default removes
      // the keyword, another one replaces its value.
      if (!favorites.IsDefaultValue(change.feature, option)) entry.Settings[change.feature] = option;
    } else if (change.feature != "DocProp") {
      // The favorite had this feature at its default and the solution needs another value, so it
      // is added. "DocProp" only names the request made to GetFinalSolutions and is no setting to
      // keep.
      entry.Settings[change.feature] = option;
    }
  }
  return true;
}

}  // namespace Kvpf
