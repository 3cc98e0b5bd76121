#include "SavedSettings.h"

#include <algorithm>
#include <exception>

#include "HotKeyEvent.h"
#include "JobIdentity.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"

namespace Kvpf {

namespace {

constexpr const char* kSettingName = "SettingName";

std::u16string Libraries(IDataMgr& dataMgr) {
  std::u16string libraries;
  if (!dataMgr.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

}  // namespace

// The message of a name the rules refuse, also that of an empty name on save.
void ShowSettingNameRefused(IDataMgr& dataMgr, HWND dialog) {
  if (IsPjlUtf8On(&dataMgr))
    CCstMessage_119(&dataMgr, Libraries(dataMgr), dialog, kSettingName).Show();
  else
    CCstMessage_24(&dataMgr, Libraries(dataMgr), dialog, kSettingName).Show();
}

// ---------------------------------------------------------------- name box

int CEditComboBox_Favorite_PS::GetMaxLength() { return favoriteInfo_.GetMaxNameLength(); }
int CEditComboBox_Favorite_PS::GetMinLength() { return favoriteInfo_.GetMinNameLength(); }

std::u16string CEditComboBox_Favorite_PS::PlaceholderText() {
  CDspInfo* info = GetDspInfo();
  if (!info || info->GetOptionCount() == 0) return {};
  std::u16string text;
  FormatText(text, info->GetOptionDisplayName(0));
  return text;
}

bool CEditComboBox_Favorite_PS::RefreshDisplayState() {
  if (!favoriteInfo_.IsListChanged()) return false;
  HWND combo = GetCtrlWindow();
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  CFavoriteRegInfo& names = regInfo_;
  const int limit = favoriteInfo_.GetMaxCount();
  listed_ = 0;
  for (size_t i = 0; i < names.GetCount() && listed_ < limit; ++i, ++listed_) {
    const std::u16string name = names.GetName(i);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  const std::u16string placeholder = PlaceholderText();
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(placeholder.c_str()));
  favoriteInfo_.SetListChanged(false);
  return true;
}

int CEditComboBox_Favorite_PS::IndexOfName(const std::u16string& name) {
  size_t index = 0;
  if (!name.empty() && regInfo_.FindIndex(name, &index) &&
      index < static_cast<size_t>(listed_))
    return static_cast<int>(index);
  return listed_;
}

void CEditComboBox_Favorite_PS::SetSettingNameFromIndex(int index) {
  const std::u16string name = index >= 0 && index < listed_
                                  ? regInfo_.GetName(static_cast<size_t>(index))
                                  : std::u16string();
  WriteText(GetDataMgr(), kSettingName, name);
}

void CEditComboBox_Favorite_PS::SelectIndex(int index) {
  selected_ = index;
  SendMessageW(GetCtrlWindow(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SetSettingNameFromIndex(index);
}

void CEditComboBox_Favorite_PS::UpdateSaveButton() {
  HWND save = FindLayoutWindow(GetDataMgr(), GetDialog(), "BTN_D018_SaveSetting", "Resource");
  if (!save) return;
  const std::u16string text = GetEditText();
  EnableWindow(save, !text.empty() && text != PlaceholderText());
}

LRESULT CEditComboBox_Favorite_PS::OnInitDialog(LPARAM arg) {
  InitTextCheck(kSettingName);
  const LRESULT result = CEditComboBox_Favorite::OnInitDialog(arg);
  // The save dialog starts with no name chosen.
  SelectIndex(listed_);
  UpdateSaveButton();
  return result;
}

LRESULT CComboBox_Favorite_PS::OnInitDialog(LPARAM arg) {
  InitTextCheck(kSettingName);
  const LRESULT result = CEditComboBox_Favorite::OnInitDialog(arg);
  // The load dialog opens on the current setting's name when it is a saved
  // one.
  std::u16string current;
  if (!ReadText(GetDataMgr(), kSettingName, current)) current.clear();
  SelectIndex(IndexOfName(current));
  return result;
}

void CEditComboBox_Favorite_PS::ApplyState(int /*bits*/, bool /*valueChanged*/) {
  if (RefreshDisplayState()) {
    // A deleted name leaves the list: the current name is looked up again.
    std::u16string current;
    if (!ReadText(GetDataMgr(), kSettingName, current)) current.clear();
    SelectIndex(IndexOfName(current));
  }
  OnFeatureRebound();
  OnStateChanged();
}

void CEditComboBox_Favorite_PS::OnStateChanged() { RefreshWindows(); }

LRESULT CEditComboBox_Favorite_PS::OnSelChange(CMsgInfo& msg) {
  const LRESULT at = SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return 1;
  selected_ = static_cast<int>(at);
  SetSettingNameFromIndex(selected_);
  SetEditText(selected_ < listed_ ? regInfo_.GetName(static_cast<size_t>(selected_)) : PlaceholderText());
  UpdateSaveButton();
  PostUpdateControls(msg);
  return 1;
}

LRESULT CEditComboBox_Favorite_PS::OnDrawItem(DRAWITEMSTRUCT* drawItem) {
  if (!drawItem || static_cast<int>(drawItem->itemID) < 0) return 0;
  const int index = static_cast<int>(drawItem->itemID);
  const std::u16string text =
      index < listed_ ? regInfo_.GetName(static_cast<size_t>(index)) : PlaceholderText();
  RECT rect = drawItem->rcItem;
  const int mode = SetBkMode(drawItem->hDC, TRANSPARENT);
  DrawTextW(drawItem->hDC, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER);
  SetBkMode(drawItem->hDC, mode);
  return 1;
}

LRESULT CEditComboBox_Favorite_PS::OnEditUpdate(CMsgInfo& /*msg*/) {
  std::u16string text = GetEditText();
  if (TruncateName(text)) SetEditText(text);
  UpdateSaveButton();
  return 1;
}

void CEditComboBox_Favorite_PS::ShowRefused(bool focus) {
  showingMessage_ = true;
  ShowSettingNameRefused(GetDataMgr(), GetDialog());
  std::u16string current;
  if (!ReadText(GetDataMgr(), kSettingName, current)) current.clear();
  SetEditText(current);
  // The focus comes back while the message still counts as showing: the
  // box's own focus change asks nothing again.
  if (focus) SetFocus(GetCtrlWindow());
  showingMessage_ = false;
}

LRESULT CEditComboBox_Favorite_PS::OnEditKillFocus(CMsgInfo& msg) {
  if (showingMessage_ || !ShouldValidateOnKillFocus(msg)) return 1;
  std::u16string text = GetEditText();
  const bool placeholder = !text.empty() && text == PlaceholderText();
  if (placeholder) text.clear();
  if (placeholder || ValidateName(text, true))
    WriteText(GetDataMgr(), kSettingName, text);
  else
    ShowRefused(false);
  selected_ = IndexOfName(text);
  PostUpdateControls(msg);
  return 1;
}

bool CEditComboBox_Favorite_PS::Validate() {
  if (GetDspState() != kDspNormal) {
    WriteText(GetDataMgr(), kSettingName, u"");
    return true;
  }
  std::u16string text = GetEditText();
  if (text.size() > 256) text.resize(256);
  // The placeholder names no setting: it is taken as the empty name, which
  // the dialog then refuses, and never saved under.
  if (text == PlaceholderText()) text.clear();
  if (ValidateName(text, true)) {
    WriteText(GetDataMgr(), kSettingName, text);
    return true;
  }
  ShowRefused(true);
  return false;
}

bool CEditComboBox_Favorite_PS::ValidateIfNotEmpty() { return GetEditText().empty() || Validate(); }

LRESULT CEditComboBox_Favorite_PS::EditWindowProc(CMsgInfo& msg) {
  if (const LRESULT handled = CHotKeyEvent_DeleteAction(msg, GetDataMgr(), *this, GetEditWindow(), GetDialog()).OnKey())
    return handled;
  return CEditComboBox_Favorite::EditWindowProc(msg);
}

// ---------------------------------------------------------------- buttons

LRESULT CButton_FavoriteOk_PS::OnInitDialog(LPARAM arg) {
  const LRESULT result = CButton::OnInitDialog(arg);
  EnableWindow(GetCtrlWindow(), FALSE);
  return result;
}

void CButton_FavoriteOk_PS::OnStateChanged() {
  const bool enabled = IsWindowEnabled(GetCtrlWindow()) != FALSE;
  CButton::OnStateChanged();
  if (!enabled) EnableWindow(GetCtrlWindow(), FALSE);
}

ConstraintLevel CCstHandler_DeleteSetting::GetFeatureConstraintLevel(const std::string& feature) {
  std::u16string name;
  size_t index = 0;
  if (!ReadText(dataMgr_, kSettingName, name) || !regInfo_.FindIndex(name, &index))
    return kCstDimout;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

CButton_DeleteSetting::~CButton_DeleteSetting() { SetDspInfo(nullptr); }

bool CButton_DeleteSetting::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  handler_ = std::make_unique<CCstHandler_DeleteSetting>(GetDataMgr().GetCstHandler(), regInfo_, GetDataMgr());
  return InitializeWithHandler(*this, handler_.get(), toolTip);
}

LRESULT CButton_DeleteSetting::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  IDataMgr& data = GetDataMgr();
  std::u16string name;
  if (!ReadText(data, kSettingName, name)) return 1;
  CCstMessage_36 question(&data, Libraries(data), GetDialog(), kSettingName);
  if (question.Show() != IDOK) return 1;
  regInfo_.Delete(name);
  favoriteInfo_.SetListChanged(true);
  if (HWND box = GetDlgItem(GetDialog(), favoriteInfo_.GetNameBoxId())) SetFocus(box);
  PostUpdateControls(msg);
  return 1;
}

}  // namespace Kvpf
