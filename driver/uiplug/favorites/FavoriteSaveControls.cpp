/*
 * Fills the name and comment boxes from the favorite in use and decides which typed names may be
 * saved. ReadCurrentFavorite gives both boxes their starting favorite. Typed text is shortened in
 * OnEditUpdate, checked when focus leaves the field, and checked in full by Validate.
 * lastAccepted_ holds the name to fall back on after a refusal, and showingMessage_ is raised
 * around message boxes so that the loss of focus they cause does not start another check.
 */
#include "FavoriteSaveControls.h"

#include <algorithm>

#include "TabCommons.h"
#include "UICmdFavorite.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr const char* kNameFeature = "FavoriteNameSelect";
constexpr const char* kLimitFeature = "SelectFavoriteName";
constexpr const char* kCommentFeature = "FavoriteCommentSave";

// The favorite in use: its name and ID.
void ReadCurrentFavorite(IDataMgr& data, std::u16string& name, LONG& id) {
  std::u16string idText;
  if (data.GetValueW("FavoriteCurrentSelName", name) != S_OK) name.clear();
  if (data.GetValueW("FavoriteCurrentSelID", idText) != S_OK) idText.clear();
  id = 0;
  // Reading stops at the first character that is no digit, so "12a" gives 12. An empty or
  // unreadable ID gives 0, the value GetInitialName takes for a user favorite.
  for (char16_t c : idText) {
    if (c < u'0' || c > u'9') break;
    id = id * 10 + (c - u'0');
  }
}

}  // namespace

// ---------------------------------------------------------------- display information

bool CDspInfo_SaveSettings_EditComboBox::LoadOptions(std::vector<Option>& out) {
  CUICmd_Favorite favorites(dataMgr_);
  FavoriteNames names;
  // A failed read gives an empty list, not an error, so a name can still be typed.
  if (!favorites.GetUserFavoriteNames(names)) names.clear();
  out.clear();
  for (const std::u16string& name : names) out.push_back({"0", name, 0});
  return true;
}

// ---------------------------------------------------------------- name box

int CEditComboBox_Favoriate_PCLQDV::GetMaxLength() {
  CDspInfo* info = GetDspInfo();
  return info ? info->GetMaxLength() : 0;
}

int CEditComboBox_Favoriate_PCLQDV::GetMinLength() {
  CDspInfo* info = GetDspInfo();
  return info ? info->GetMinLength() : 0;
}

bool CEditComboBox_Favoriate_PCLQDV::Initialize(CToolTip* toolTip) {
  // A display info that is already set shows that an earlier call did this work; a second call
  // must not replace it.
  if (HasDspInfo()) return true;
  SetDspInfo(new CDspInfo_SaveSettings_EditComboBox(GetDataMgr(), nullptr));
  SetToolTip(toolTip);
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

std::u16string CEditComboBox_Favoriate_PCLQDV::GetInitialName() {
  std::u16string name;
  LONG id = 0;
  ReadCurrentFavorite(GetDataMgr(), name, id);
  // A nonzero ID belongs to a predefined favorite. Validate refuses such names, so the box starts
  // empty instead of offering one.
  return id != 0 ? std::u16string() : name;
}

LRESULT CEditComboBox_Favoriate_PCLQDV::OnInitDialog(LPARAM arg) {
  const LRESULT result = CEditComboBox_Favorite::OnInitDialog(arg);
  InitTextCheck(kNameFeature);
  const std::u16string name = GetInitialName();
  SetEditText(name);
  // The starting name is saved at once, so that the setting and the field agree before the user
  // types.
  if (CDspInfo* info = GetDspInfo()) {
    info->SetText(name);
    info->SaveValue();
  }
  lastAccepted_ = name;
  return result;
}

// The list follows the user favorites; what the user typed stays in the
// field while the list is made again.
void CEditComboBox_Favoriate_PCLQDV::ApplyState(int bits, bool valueChanged) {
  const std::u16string typed = GetEditText();
  CEditComboBox_Favorite::ApplyState(bits, valueChanged);
  if (GetEditText() != typed) SetEditText(typed);
}

void CEditComboBox_Favoriate_PCLQDV::OnStateChanged() {
  RefreshWindows();
}

LRESULT CEditComboBox_Favoriate_PCLQDV::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) == CBN_SELENDOK) return OnSelectionEnded(msg);
  return CEditComboBox_Favorite::OnCommand(msg);
}

LRESULT CEditComboBox_Favoriate_PCLQDV::OnSelectionEnded(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  // CB_ERR means that no row is selected; the message then counts as handled and nothing changes.
  const LRESULT at = SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0);
  if (!info || at == CB_ERR) return 1;
  // The row in the list is turned into an option index, which is checked against the option count
  // before it is used to look up the name.
  const int option = info->GetOptionIndex(static_cast<int>(at));
  if (option < 0 || option >= info->GetOptionCount()) return 1;
  const std::u16string name = info->GetOptionDisplayName(option);
  SetEditText(name);
  info->SetText(name);
  info->SetSelectedIndex(option);
  // lastAccepted_ moves on only when the save succeeds, while the other controls are told to
  // update in either case.
  if (info->SaveValue()) lastAccepted_ = name;
  PostUpdateControls(msg);
  return 1;
}

LRESULT CEditComboBox_Favoriate_PCLQDV::OnEditUpdate(CMsgInfo& /*msg*/) {
  std::u16string text = GetEditText();
  // The field is written back only when the name was cut. The text goes to the display info
  // without being saved; OnEditKillFocus or Validate saves it later.
  if (TruncateName(text)) SetEditText(text);
  if (CDspInfo* info = GetDspInfo()) info->SetText(text);
  return 1;
}

void CEditComboBox_Favoriate_PCLQDV::ShowInvalidName() {
  IDataMgr& data = GetDataMgr();
  // The message box takes the focus from the field. Without the flag, OnEditKillFocus would check
  // the same bad name again and could show a second message.
  showingMessage_ = true;
  if (IsPjlUtf8On(&data))
    CCstMessage_119(&data, StringLibraries(data), GetDialog(), kNameFeature).Show();
  else
    CCstMessage_24(&data, StringLibraries(data), GetDialog(), kNameFeature).Show();
  showingMessage_ = false;
}

void CEditComboBox_Favoriate_PCLQDV::FocusBox() {
  if (HWND edit = GetEditWindow())
    SetFocus(edit);
  else if (GetCtrlWindow())
    SetFocus(GetCtrlWindow());
}

LRESULT CEditComboBox_Favoriate_PCLQDV::OnEditKillFocus(CMsgInfo& msg) {
  if (showingMessage_ || !ShouldValidateOnKillFocus(msg)) return 1;
  const std::u16string text = GetEditText();
  HWND edit = GetEditWindow();
  // An empty field raises no message here, so the user can leave the box before choosing a name.
  if (!text.empty() && !ValidateName(text, false)) {
    ShowInvalidName();
    if (edit) SendMessageW(edit, EM_UNDO, 0, 0);
    FocusBox();
  } else if (CDspInfo* info = GetDspInfo()) {
    info->SetText(text);
    if (info->SaveValue()) PostUpdateControls(msg);
    lastAccepted_ = text;
  }
  // Emptying the buffer stops a later EM_UNDO from going back past this point, or from bringing
  // back the refused text that was just undone.
  if (edit) SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

// The user favorites never outnumber the options of "SelectFavoriteName":
// a new name is accepted only while there is room for one more.
bool CEditComboBox_Favoriate_PCLQDV::Validate() {
  // Without permission, or when the box is not in its normal state, the name is not checked and
  // validation passes.
  if (!GetUIInfo().permission || GetDspState() != kDspNormal) return true;
  IDataMgr& data = GetDataMgr();
  const std::u16string text = GetEditText();
  if (!ValidateName(text, true)) {
    ShowInvalidName();
    FocusBox();
    // Only an invalid name is replaced by the last accepted one; after the two refusals below, the
    // typed text stays for the user to change.
    SetEditText(lastAccepted_);
    return false;
  }
  CUICmd_Favorite favorites(data);
  FavoriteNames predefined, users;
  if (!favorites.GetPreDefNames(predefined)) predefined.clear();
  if (std::find(predefined.begin(), predefined.end(), text) != predefined.end()) {
    showingMessage_ = true;
    CCstMessage_57(&data, StringLibraries(data), GetDialog(), "Favorites", text).Show();
    showingMessage_ = false;
    FocusBox();
    return false;
  }
  if (!favorites.GetUserFavoriteNames(users)) users.clear();
  std::vector<std::string> room;
  if (data.GetOptionKeywords(kLimitFeature, room, 0) != S_OK) room.clear();
  // With 3 options and 3 user favorites, a new name is refused, but an existing one passes because
  // overwriting needs no more room. If the options cannot be read, the room counts as 0 and only
  // existing names pass.
  if (users.size() >= room.size() && !favorites.IsExist(text)) {
    showingMessage_ = true;
    CCstMessage_29(&data, StringLibraries(data), GetDialog(), "Favorites", static_cast<LONG>(room.size())).Show();
    showingMessage_ = false;
    FocusBox();
    return false;
  }
  if (CDspInfo* info = GetDspInfo()) {
    info->SetText(text);
    info->SaveValue();
  }
  lastAccepted_ = text;
  return true;
}

// ---------------------------------------------------------------- comment box

LRESULT CEditBox_CommentSave::OnInitDialog(LPARAM arg) {
  IDataMgr& data = GetDataMgr();
  std::u16string name;
  LONG id = 0;
  ReadCurrentFavorite(data, name, id);
  // The favorite's comment must be in the setting before the base class sets up the box. With no
  // current favorite, the setting is left as it is.
  if (!name.empty()) {
    std::u16string comment;
    CUICmd_Favorite favorites(data);
    if (!favorites.GetComment(name, id, comment)) comment.clear();
    if (comment.empty())
      data.SetValue(kCommentFeature, "");
    else
      data.SetValueW(kCommentFeature, comment);
  }
  return CEditBoxMBCS::OnInitDialog(arg);
}

LRESULT CEditBox_CommentSave::OnUpdate(CMsgInfo& msg) {
  const LRESULT result = CEditBoxMBCS::OnUpdate(msg);
  std::u16string text = GetEditText();
  // Text within the limit is left alone; cut text goes to both the field and the display info so
  // that they stay equal.
  if (TruncateToLimit(text)) {
    SetEditText(text);
    if (CDspInfo* info = GetDspInfo()) info->SetText(text);
  }
  return result;
}

}  // namespace Kvpf
