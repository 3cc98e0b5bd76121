#include "Button.h"

#include <exception>
#include <memory>

#include "CtrCreator.h"
#include "CtrlSupport.h"
#include "DspCreator.h"
#include "Menu.h"
#include "UICommand.h"
#include "pal/resources.h"
#include "pal/shell.h"
#include "util/CoreUtil.h"

namespace Kvpf {

LRESULT ButtonWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* button = reinterpret_cast<CButton*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!button) return DefWindowProcW(window, message, wParam, lParam);
  try {
    CMsgInfo msg(message, wParam, lParam, button->GetDialog());
    return button->ButtonWindowProc(msg);
  } catch (...) {
    // Nothing escapes into the window system; the message counts as handled.
    return 0;
  }
}

CButton::CButton(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                 const std::string& groupName)
    : CCtrlBase(uiInfo, dataMgr, dialog, name, 0), groupName_(groupName) {}

CButton::~CButton() {
  HWND window = GetButtonWindow();
  if (previousProc_ && window && IsWindow(window)) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  }
}

LRESULT CButton::OnInitDialog(LPARAM arg) { return UpdateState(arg); }

std::u16string CButton::GetDisplayText() {
  SetTextId(0);
  if (HasOpenAction() && GetFeature() != "OpenVersions") SetTextId(4);
  return CCtrlBase::GetDisplayText();
}

int CButton::GetEnableState(int state) {
  const std::string feature = GetFeature();
  if (feature == "OK" || feature == "Cancel" || feature == "Help" || HasOpenAction()) return state;
  return CCtrlBase::GetEnableState(state);
}

void CButton::ApplyState(int bits, bool /*valueChanged*/) {
  if (bits & kChangeFeature) OnFeatureRebound();
  OnStateChanged();
  SubclassWindow();
}

LRESULT CButton::OnCommand(CMsgInfo& msg) {
  HWND window = GetButtonWindow();
  if (GetFeature() == "Help") {
    ShowSheetHelp();
    SetFocus(window);
    return 0;
  }
  std::vector<std::string> action;
  if (GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Action:", action) != S_OK || action.empty()) return 1;
  const std::string& kind = action[0];
  const std::string second = action.size() > 1 ? action[1] : std::string();
  if (kind == "OpenMenu") {
    OpenMenu(second);
    SetFocus(window);
  } else if (kind == "OpenDialog") {
    OpenActionDialog(second);
    SetFocus(window);
  } else if (kind == "Default") {
    // The focus first: an edit box that loses it hands in its value before
    // the defaults overwrite it.
    SetFocus(window);
    RestoreDefaults();
  } else if (kind == "DefaultAll") {
    RestoreDefaultAll();
    SetFocus(window);
  } else {
    SetFocus(window);
  }
  PostUpdateControls(msg);
  return 1;
}

bool CButton::TrackMenuAt(const std::string& menuName, HWND window) {
  CCtrCreator creator(GetUIInfo(), GetDataMgr());
  std::unique_ptr<CMenuEntry> entry(creator.CreateMenuEntry(GetDialog(), kLayoutMenu, menuName, 1));
  auto* menu = dynamic_cast<CMenu*>(entry.get());
  if (!menu) return false;
  menu->DropDown(window);
  return true;
}

void CButton::OpenMenu(const std::string& menuName) { TrackMenuAt(menuName, GetButtonWindow()); }

void CButton::OpenActionDialog(const std::string& dialogName) {
  CDspCreator creator;
  std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(GetUIInfo(), GetDataMgr(), HasPermission(), dialogName));
  if (!dialog) return;
  dialog->SetParentWindow(GetDialog());
  std::vector<std::string> action;
  auto* sheet = dynamic_cast<CDspPropSheet*>(dialog.get());
  if (sheet && GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Action:", action) == S_OK &&
      action.size() == 3) {
    CUICmd_OpenPropSheet(sheet, GetDataMgr(), GetFeature()).Execute();
  } else {
    CUICmd_OpenDlg(dialog.get(), GetDataMgr()).Execute();
  }
}

void CButton::RestoreDefaults() { CUICmd_Default(GetDataMgr(), GetUIInfo().uiKind, groupName_).Execute(); }

void CButton::RestoreDefaultsFuncID1646() {
  CUICmd_Default_FuncID1646(GetDataMgr(), GetUIInfo().uiKind, groupName_).Execute();
}

void RestoreDefaultsByPdl(CButton& button) {
  std::string pdl;
  if (button.GetDataMgr().GetValue("PDLKind", pdl) == S_OK && (pdl == "PS" || pdl == "PCL"))
    button.RestoreDefaultsFuncID1646();
  else
    button.CButton::RestoreDefaults();
}

void CButton::RestoreDefaultsPaperOutput() {
  CUICmd_Default_PaperOutput(GetDataMgr(), GetUIInfo().uiKind, groupName_).Execute();
}

void CButton::RestoreDefaultAll() { CUICmd_DefaultAll(GetDataMgr(), GetUIInfo().uiKind).Execute(); }

void CButton::ShowSheetHelp() {
  std::string down;
  if (GetDataMgr().GetValue("IsHelpHotKeyDown", down) == S_OK && down == "True") {
    GetDataMgr().SetValue("IsHelpHotKeyDown", "False");
    SetFocus(GetButtonWindow());
    return;
  }
  std::string topic;
  try {
    topic = GetDataMgr().GetLayoutAttrID("*HelpTopic:", groupName_);
  } catch (const std::exception&) {
    topic.clear();
  }
  if (topic.empty()) return;
  std::u16string file;
  GetUIInfo().GetHelpFileName(file);
  const std::u16string path = file + u"::" + Utf8ToWide(topic);
  HtmlHelpW(GetDesktopWindow(), path.c_str(), HH_DISPLAY_TOPIC, 0);
}

void CButton::SubclassWindow() {
  HWND window = GetButtonWindow();
  if (previousProc_ || !window) return;
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonWindowProcedure)));
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

bool CButton::IsDefaultOrCancel() {
  const std::string feature = GetFeature();
  return feature == "Defaults" || feature == "Cancel" || feature == "DefaultAll";
}

LRESULT CButton::ButtonWindowProc(CMsgInfo& msg) {
  HWND window = GetButtonWindow();
  switch (msg.message) {
    case WM_LBUTTONDOWN:
      if (IsDefaultOrCancel()) GetDataMgr().SetValue("IsDefultCancelBtnDown", "True");
      break;
    case WM_LBUTTONUP:
      if (IsDefaultOrCancel()) {
        GetDataMgr().SetValue("IsDefultCancelBtnDown", "False");
        const int x = static_cast<short>(LOWORD(msg.lParam));
        const int y = static_cast<short>(HIWORD(msg.lParam));
        RECT client{};
        GetClientRect(window, &client);
        const bool outside = x < 0 || y < 0 || x >= client.right || y >= client.bottom;
        if (outside && pendingCtrlId_ != 0) {
          PostMessageW(GetDialog(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(pendingCtrlId_), EN_KILLFOCUS), 0);
          pendingCtrlId_ = 0;
        }
      }
      break;
    case WM_PENDINGKILLFOCUS:
      pendingCtrlId_ = static_cast<int>(static_cast<DWORD>(msg.lParam));
      return 1;
    default:
      break;
  }
  if (!previousProc_) return DefWindowProcW(window, msg.message, msg.wParam, msg.lParam);
  return CallWindowProcW(previousProc_, window, msg.message, msg.wParam, msg.lParam);
}

// ---------------------------------------------------------------- summary button

LRESULT CButtonSummary::OnInitDialog(LPARAM arg) {
  constexpr UINT kSummaryIcon = 3045;
  if (HMODULE module = GetLayoutResourceModule(GetDataMgr(), kSummaryIcon, 14)) {
    if (HANDLE icon = LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(kSummaryIcon), IMAGE_ICON, 0,
                                 0, LR_DEFAULTSIZE | LR_SHARED))
      SendMessageW(GetButtonWindow(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  }
  return UpdateState(arg);
}

void CButtonSummary::OpenMenu(const std::string& menuName) {
  HWND window = nullptr;
  if (const int id = GetLayoutItemId(GetDataMgr(), summaryName_, "Resource")) window = GetDlgItem(GetDialog(), id);
  TrackMenuAt(menuName, window ? window : GetButtonWindow());
}

CButton* CreateButton(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                      const std::string& groupName) {
  return new CButton_PrinterStatus(uiInfo, dataMgr, dialog, name, groupName);
}

}  // namespace Kvpf
