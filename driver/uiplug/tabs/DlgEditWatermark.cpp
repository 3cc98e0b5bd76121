/*
 * Edits one watermark in the shared settings and stores it in the printer's watermark list on OK.
 * Opening loads the defaults for a new watermark and brings the preview settings up to date. OK
 * runs in a fixed order: validation, name and content checks, resetting what the type does not
 * use, saving, and then the follow-up changes to the document's watermark options. A failure up to
 * and including the save keeps the dialog open.
 */
#include "DlgEditWatermark.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "WatermarkLists.h"
#include "WatermarkSelection.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "pal/user.h"

namespace Kvpf {

CDlgEditWatermark::CDlgEditWatermark(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
    : CDspDlg(uiInfo, dataMgr, name, permission), list_(CWaterMarkList::GetInstance(&dataMgr)) {
  InstallWatermarkSettingsReset();
  std::u16string current;
  // The name is noted before anything can edit it; CheckBeforeSave compares against it to tell a
  // kept name from one that collides with another watermark.
  if (dataMgr.GetValueW("wmName", current) == S_OK) dataMgr.SetValueW("wmOldName", current);
  SetOpenState(kOpenState, true);
}

CDlgEditWatermark::~CDlgEditWatermark() { SetOpenState(kOpenState, false); }

LRESULT CDlgEditWatermark::OnInitDialog(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  if (SettingValue(data, "IsNewWatermark") == "True" && list_) {
    // An empty name is loaded first and the default text and name are put over it; the other way
    // round, the load could replace them. A string that cannot be loaded leaves the loaded value.
    list_->LoadToSettings(&data, std::u16string());
    const std::u16string text = LoadWatermarkString(data, kNewWatermarkText);
    const std::u16string name = LoadWatermarkString(data, kNewWatermarkName);
    if (!text.empty()) data.SetValueW("wmText", text);
    if (!name.empty()) data.SetValueW("wmName", name);
    data.SetIntValue("wmID", 0);
  }
  SyncWatermarkPreviewSettings(data);
  return CDspDlg::OnInitDialog(msg);
}

void CDlgEditWatermark::FocusItem(int id) {
  if (HWND item = GetDlgItem(GetWindow(), id)) SetFocus(item);
}

bool CDlgEditWatermark::CheckBeforeSave() {
  IDataMgr& data = GetDataMgr();
  if (!list_) return false;
  const std::u16string libraries = WatermarkStringLibraries(data);
  const std::u16string name = CurrentWatermarkName(&data);
  HWND owner = GetWindow();
  // A predefined name is refused outright; a user's own name can be replaced after a question.
  if (list_->IsPredefinedName(name)) {
    CCstMessage_81(&data, libraries, owner).Show();
    return false;
  }
  const bool full = list_->GetCount() >= list_->GetCapacity();
  const bool known = list_->IsUserName(name);
  auto listFull = [&] {
    CCstMessage_29(&data, libraries, owner, "Watermark", static_cast<LONG>(list_->GetUserCapacity())).Show();
  };
  auto replaceRefused = [&] { return CCstMessage_30(&data, libraries, owner, "Watermark", name).Show() != IDOK; };
  if (SettingValue(data, "IsNewWatermark") != "True") {
    // A full list stops an edit just when saving would need a new entry. Renaming "Draft" to an
    // unknown "Final" is then refused, while renaming it to an existing "Final" asks whether to
    // replace that one. An unchanged name raises no question.
    if (full && !known && !name.empty()) {
      listFull();
      FocusItem(kWatermarkNameItem);
      return false;
    }
    std::u16string old;
    if (data.GetValueW("wmOldName", old) != S_OK) old.clear();
    if (name != old && known && replaceRefused()) {
      FocusItem(kWatermarkNameItem);
      return false;
    }
  } else {
    // For a new watermark a full list ends the check before its name is compared, even if the name
    // is already known.
    if (full) {
      listFull();
      return false;
    }
    if (known && replaceRefused()) {
      FocusItem(kWatermarkNameItem);
      return false;
    }
  }
  std::u16string bitmap;
  if (data.GetValueW("wmBitmap", bitmap) != S_OK) bitmap.clear();
  if (SettingValue(data, "wmType") == "Bitmap" && bitmap.empty()) {
    CCstMessage_80(&data, libraries, owner).Show();
    FocusItem(kWatermarkBitmapItem);
    return false;
  }
  return true;
}

void CDlgEditWatermark::TidyByType() {
  IDataMgr& data = GetDataMgr();
  const std::string type = SettingValue(data, "wmType");
  if (type == "Text") {
    data.SetValue("wmBitmap", "");
    data.SetIntValue("wmScale", 100);
    data.SetValue("wmTimeFormat", "DateAndTime");
    return;
  }
  // Types other than text get the default text back, since their own content is not text. The time
  // stamp then returns early and keeps its border, angle, colour and font; what remains is the
  // bitmap case.
  const std::u16string text = LoadWatermarkString(data, kNewWatermarkText);
  if (!text.empty()) data.SetValueW("wmText", text);
  if (type == "TimeStamp") {
    data.SetValue("wmBitmap", "");
    data.SetIntValue("wmScale", 100);
    return;
  }
  data.SetValue("wmBorder", "Off");
  data.SetIntValue("wmAngle", 0);
  data.SetValue("wmTimeFormat", "DateAndTime");
  data.SetIntValue("wmColor", 0);
  DWORD kind = 0, size = 0;
  PBYTE bytes = nullptr;
  LOGFONTW font;
  std::memset(&font, 0, sizeof font);
  if (data.GetFeatureAttribute("wmLogfont", "DefaultOption", &kind, &bytes, &size) == S_OK && bytes)
    std::memcpy(&font, bytes, std::min<size_t>(size, sizeof font));
  data.SetFeatureValue("wmLogfont", &font, sizeof font);
}

LRESULT CDlgEditWatermark::OnOK(CMsgInfo& msg) {
  // CheckBeforeSave also fails without a list, so list_ can be used below without a test.
  if (!ValidateOnApply(msg) || !CheckBeforeSave()) return 0;
  IDataMgr& data = GetDataMgr();
  // Runs before the save, so the stored watermark already has the reset values.
  TidyByType();
  const std::u16string name = CurrentWatermarkName(&data);
  // The stored watermark is the user's own, whatever it was made from.
  data.SetIntValue("wmID", 0);
  if (list_->SaveFromSettings(&data, name, 0) != S_OK) {
    // Nothing was stored: the dialog stays and "Watermark" is left alone.
    CCstMessage_32(&data, WatermarkStringLibraries(data), GetWindow()).ShowWithParams(kWatermarkNotSavedCaption,
                                                                       kWatermarkNotSavedText);
    FocusItem(kWatermarkNameItem);
    return 0;
  }
  data.ChangeOption("Watermark", "None", data.GetCstHandler(), GetWindow());
  // With PS output a bitmap watermark does not keep "Transparency"; it is switched to
  // "Background".
  if (SettingValue(data, "PDLKind") == "PS" && SettingValue(data, "WatermarkOptions") == "Transparency" &&
      SettingValue(data, "wmType") == "Bitmap")
    data.SetValue("WatermarkOptions", "Background");
  // Ends the open state before the dialog closes; the destructor setting it again changes nothing.
  SetOpenState(kOpenState, false);
  SyncWatermarkPreviewSettings(data);
  return EndDialog(GetWindow(), IDOK);
}

}  // namespace Kvpf
