/*
 * Brings the watermark named by the settings into line with the watermark list and fills the
 * settings that the preview draws from. CheckSelectedWatermark installs the reset callback, looks
 * up the stored name and id, and then stores, drops, saves or reverts, asking or telling the user
 * through messages from the layout's string libraries. SyncWatermarkPreviewSettings copies job
 * values first and lets a predefined definition overwrite the name and text last. The two share no
 * variables here: they work on the same settings and the list that GetInstance returns.
 */
#include "WatermarkSelection.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "PropSheet.h"
#include "UICommand.h"
#include "WatermarkLists.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "pal/user.h"

namespace Kvpf {

namespace {

constexpr const char* kEditDialog = "DLG_D026_EditWatermark";

void ResetByDefaultCommand(IDataMgr& data) {
  CUICmd_Default command(data, kUiDocument, kEditDialog);
  command.Execute();
  // The command passes over a text whose default is the empty text: the
  // name and the picture of the watermark are emptied here.
  for (const char* text : {"wmName", "wmBitmap"}) {
    std::vector<std::string> defaults;
    // A default that cannot be read or has no values is treated like an empty one; a text with a
    // real default keeps what the command gave it.
    if (data.GetFeatureAttributeValues(text, "DefaultOption", defaults) != S_OK || defaults.empty() ||
        defaults.front().empty())
      data.SetValue(text, std::string());
  }
}

}  // namespace

std::string SettingValue(IDataMgr& data, const char* feature) {
  std::string value;
  return data.GetValue(feature, value) == S_OK ? value : std::string();
}

std::u16string WatermarkStringLibraries(IDataMgr& data) {
  std::u16string libraries;
  if (!data.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

std::u16string LoadWatermarkString(IDataMgr& data, UINT id) {
  std::u16string text;
  return data.LoadResourceString(WatermarkStringLibraries(data), id, text) ? text : std::u16string();
}

std::u16string NoWatermarkText(IDataMgr& data) {
  std::vector<std::string> defaults;
  std::u16string text;
  if (data.GetFeatureAttributeValues("Watermark", "DefaultOption", defaults) == S_OK && !defaults.empty() &&
      data.GetOptionDisplayName("Watermark", defaults.front(), text))
    return text;
  return {};
}

void InstallWatermarkSettingsReset() { CWaterMarkList::SetSettingsReset(&ResetByDefaultCommand); }

void CheckSelectedWatermark(IDataMgr& data, HWND owner) {
  InstallWatermarkSettingsReset();
  CWaterMarkList* list = CWaterMarkList::GetInstance(&data);
  const std::u16string name = CurrentWatermarkName(&data);
  if (!list || name.empty()) return;
  const LONG id = CurrentWatermarkId(&data);
  if (!list->Exists(name, id)) {
    CCstMessage_32 message(&data, WatermarkStringLibraries(data), owner);
    if (list->GetCount() < list->GetCapacity()) {
      message.ShowWithParams(4063, 4064);
      list->SaveFromSettings(&data, name, id);
    } else {
      message.ShowWithParams(4065, 4066);
      list->LoadToSettings(&data, std::u16string());
    }
    // A watermark just stored or dropped skips the check for changes below.
    return;
  }
  if (list->IsUserWatermarkChanged(&data)) {
    CCstMessage_31 message(&data, WatermarkStringLibraries(data), owner);
    // The flag is true for every answer other than IDOK, so closing the message counts like
    // declining it.
    list->SaveOrRevertUserWatermark(&data, message.Show() != IDOK);
  }
}

void SyncWatermarkPreviewSettings(IDataMgr& data) {
  std::vector<std::string> defaults;
  if (data.GetFeatureAttributeValues("wmPreviewInColor", "DefaultOption", defaults) == S_OK && !defaults.empty())
    data.SetValue("wmPreviewInColor", defaults.front());
  std::string value;
  // Copied only after a successful read, so an unreadable job setting leaves the previous preview
  // value in place.
  if (data.GetValue("PaperSize", value) == S_OK) data.SetValue("wmPreviewPaperSize", value);
  if (data.GetValue("Orientation", value) == S_OK) data.SetValue("wmPreviewOrientation", value);
  CWaterMarkList* list = CWaterMarkList::GetInstance(&data);
  if (!list) return;
  const LONG id = CurrentWatermarkId(&data);
  if (list->IsPredefinedId(id)) {
    const std::u16string name = list->GetPredefinedName(&data, id);
    const std::u16string text = list->GetPredefinedText(&data, id);
    if (!name.empty()) data.SetValueW("wmName", name);
    if (!text.empty()) data.SetValueW("wmText", text);
    return;
  }
  const std::u16string name = CurrentWatermarkName(&data);
  // Reached when the id is not a predefined one: a name that matches a predefined watermark still
  // gets that watermark's definition.
  if (list->IsPredefinedName(name)) list->PreDef()->ApplyToSettings(&data, name);
}

}  // namespace Kvpf
