#include "EditComboBox.h"

#include <exception>

#include "HotKeyEvent.h"
#include "features/FeatureHelpers.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr int kCancelItems[] = {2, 3110, 3033};

}  // namespace

// ---------------------------------------------------------------- CEditComboBox

CEditComboBox::~CEditComboBox() {
  if (previousProc_ && editWindow_ && IsWindow(editWindow_)) {
    SetWindowLongPtrW(editWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    SetWindowLongPtrW(editWindow_, GWLP_USERDATA, 0);
  }
}

LRESULT CEditComboBox::OnDisplayEnd(LPARAM /*arg*/) {
  flags_ |= kDisplayEnding;
  return 0;
}

LRESULT CEditComboBox::OnInitDialog(LPARAM arg) {
  flags_ = 0;
  return CComboBox::OnInitDialog(arg);
}

LRESULT CEditComboBox::UpdateState(LPARAM arg) {
  const LRESULT result = CCtrlBase::UpdateState(arg);
  SubclassEdit();
  return result;
}

LRESULT CEditComboBox::OnCommand(CMsgInfo& msg) {
  switch (HIWORD(msg.wParam)) {
    case CBN_KILLFOCUS:
      return OnEditKillFocus(msg);
    case CBN_EDITUPDATE:
      return OnEditUpdate(msg);
    default:
      return CComboBox::OnCommand(msg);
  }
}

void CEditComboBox::ApplyState(int bits, bool valueChanged) {
  CDspInfo* info = GetDspInfo();
  HWND combo = GetCtrlWindow();
  if (info && (bits & (kChangeFeature | kChangeOptionStates))) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < info->GetOptionCount(); ++i) {
      if (info->GetOptionState(i) == kDspHidden) continue;
      std::u16string text;
      FormatText(text, info->GetOptionDisplayName(i));
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  if (info && (bits != 0 || valueChanged) && info->GetSelectedIndex() < info->GetOptionCount())
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(info->GetListIndex(info->GetSelectedIndex())), 0);
  OnFeatureRebound();
  OnStateChanged();
  UpdateToolTip();
}

void CEditComboBox::OnStateChanged() {
  if (CDspInfo* info = GetDspInfo()) {
    std::u16string text;
    FormatText(text, info->GetText());
    SetEditText(text);
  }
  RefreshWindows();
}

std::u16string CEditComboBox::GetEditText() {
  const LRESULT length = SendMessageW(GetCtrlWindow(), WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const UINT read = GetDlgItemTextW(GetDialog(), GetCtrlId(), text.data(), static_cast<int>(text.size()));
  text.resize(read);
  return text;
}

void CEditComboBox::SetEditText(const std::u16string& text) {
  SetDlgItemTextW(GetDialog(), GetCtrlId(), text.c_str());
  const WORD end = static_cast<WORD>(text.size());
  SendMessageW(GetCtrlWindow(), CB_SETEDITSEL, 0, MAKELPARAM(end, end));
}

bool CEditComboBox::ShouldValidateOnKillFocus(CMsgInfo& msg) {
  if (msg.message != WM_COMMAND || HIWORD(msg.wParam) != CBN_KILLFOCUS) return true;
  // A box that discarded its changes (the dialog ending, the focus going
  // nowhere) checks nothing more.
  if (flags_ & (kRestoring | kDisplayEnding)) return false;
  HWND focus = GetFocus();
  if (!focus) return true;
  for (int id : kCancelItems)
    if (focus == GetDlgItem(GetDialog(), id)) return false;
  return true;
}

// The combo box's own edit field, as the system gives it.
void CEditComboBox::SubclassEdit() {
  if (previousProc_ || !GetCtrlWindow()) return;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(GetCtrlWindow(), &info) || !info.hwndItem || info.hwndItem == GetCtrlWindow()) return;
  editWindow_ = info.hwndItem;
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(editWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CEditComboBox::EditProcedure)));
  SetWindowLongPtrW(editWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CEditComboBox::EditWindowProc(CMsgInfo& msg) {
  if (const LRESULT handled = CHotKeyEvent(msg, GetDataMgr(), *this, editWindow_, GetDialog()).OnKey())
    return handled;
  if (!previousProc_) return static_cast<LRESULT>(E_FAIL);
  return CallWindowProcW(previousProc_, editWindow_, msg.message, msg.wParam, msg.lParam);
}

LRESULT CEditComboBox::EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<CEditComboBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!box) return DefWindowProcW(window, message, wParam, lParam);
  try {
    CMsgInfo msg(message, wParam, lParam, box->GetCtrlWindow());
    return box->EditWindowProc(msg);
  } catch (const std::exception&) {
    return 0;
  }
}

// ---------------------------------------------------------------- CEditComboBox_Favorite

LRESULT CEditComboBox_Favorite::OnCommand(CMsgInfo& msg) {
  switch (HIWORD(msg.wParam)) {
    case CBN_EDITUPDATE: {
      const LRESULT result = OnEditUpdate(msg);
      selectionEnded_ = 0;
      return result;
    }
    case CBN_CLOSEUP: {
      const LRESULT result = OnCloseUp(msg);
      selectionEnded_ = 0;
      return result;
    }
    case CBN_SELENDOK: {
      const LRESULT result = CComboBox::OnCommand(msg);
      selectionEnded_ = 1;
      return result;
    }
    case CBN_SELENDCANCEL:
      selectionEnded_ = 0;
      return 0;
    default:
      return CEditComboBox::OnCommand(msg);
  }
}

LRESULT CEditComboBox_Favorite::OnCloseUp(CMsgInfo& msg) {
  if (selectionEnded_) return UpdateState(0);
  return OnEditUpdate(msg);
}

void CEditComboBox_Favorite::InitTextCheck(const std::string& feature) {
  UpdateTitle();
  SendMessageW(GetCtrlWindow(), CB_LIMITTEXT, static_cast<WPARAM>(std::max(0, GetMaxLength())), 0);
  checker_ = std::make_unique<CEditTextChecker>(GetDataMgr(), feature);
}

bool CEditComboBox_Favorite::IsAllowedText(const std::u16string& text) {
  if (checker_ && !checker_->Check(text, false)) return false;
  size_t length = text.size();
  if (!IsPjlUtf8On(&GetDataMgr()))
    length = WideToCodePage(text, GetFeatureSetCodePage(GetDataMgr().GetDeviceModelMgr())).size();
  return static_cast<size_t>(std::max(0, GetMaxLength())) >= length;
}

bool CEditComboBox_Favorite::ValidateName(const std::u16string& text, bool rejectBlank) {
  if (!IsAllowedText(text)) return false;
  const int length = static_cast<int>(text.size());
  if (length < GetMinLength() || length > GetMaxLength()) return false;
  return !(rejectBlank && !text.empty() && IsWhiteSpaceOnly(text));
}

bool CEditComboBox_Favorite::TruncateName(std::u16string& text) {
  const size_t limit = static_cast<size_t>(std::max(0, GetMaxLength()));
  if (IsPjlUtf8On(&GetDataMgr())) return TruncateToCharLength(text, limit, false);
  return TruncateToByteLength(text, GetFeatureSetCodePage(GetDataMgr().GetDeviceModelMgr()), limit);
}

}  // namespace Kvpf
