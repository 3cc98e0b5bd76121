/*
 * Ties a display object to its dialog window and routes the window's messages to the controls the
 * display owns. AttachWindow comes first, CreateControls then builds the controls from the layout,
 * and InitControls gives them their state and places the focus. OnMessage picks a handler by
 * message, and most handlers look up one control and pass the message on, while updating,
 * validating and ending walk the whole list. Settings are the shared state, so constraints are
 * refreshed before the controls are asked to update.
 */
#include "DspBase.h"

#include <vector>

#include "CtrCreator.h"
#include "DspInfo.h"
#include "pal/controls.h"
#include "pal/shell.h"
#include "pal/strings.h"

namespace Kvpf {

// ---------------------------------------------------------------- CDspBase

CDspBase::~CDspBase() { DeleteOpeningMessages(); }

// A setting that cannot be read leaves tool tips on, and the comparison is exact, so "off" in
// lower case leaves them on too.
bool CDspBase::IsUseToolTip() {
  std::string value;
  return !(dataMgr_.GetValue("pfsst_UseToolTip", value) == S_OK && value == "Off");
}

// ---------------------------------------------------------------- CDspBasic

CDspBasic::CDspBasic(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
    : CDspBase(uiInfo, dataMgr, name, permission) {
  // The layout answers for names it holds; a display of an unknown name
  // has no template, help topic or title.
  try {
    std::u16string library;
    DWORD number = 0;
    // A throw part way keeps what was already read: if the help topic lookup throws, resourceId_
    // stays set and the title stays empty.
    if (dataMgr.GetLayoutResource(name, "Resource", library, number)) resourceId_ = static_cast<int>(number);
    helpTopic_ = dataMgr.GetLayoutAttrID("*HelpTopic:", name);
    // Both variables still hold the answer of the template lookup, so they are cleared before
    // being used for the title string.
    library.clear();
    number = 0;
    if (dataMgr.GetLayoutResource(name, "Name", library, number) && number != 0)
      dataMgr.LoadResourceString(library, number, title_);
  } catch (const std::exception&) {
  }
}

// The controls are destroyed while the rest of the display, including the tool tip whose address
// they may have been given, is still whole.
CDspBasic::~CDspBasic() { controls_.clear(); }

// Takes ownership before Initialize runs, so a control that refuses or throws is freed on the way
// out. A null pointer is ignored.
void CDspBasic::AddControl(CCtrlBase* control) {
  std::unique_ptr<CCtrlBase> owned(control);
  if (!owned) return;
  if (owned->Initialize(owned->IsUseToolTip() ? &toolTip_ : nullptr)) controls_.push_back(std::move(owned));
}

// The pointer kept in DWLP_USER is how the dialog procedure finds this object for later messages.
// The tool tip is created here because AddControl hands its address to the controls.
void CDspBasic::AttachWindow(HWND window) {
  window_ = window;
  SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
  toolTip_.Create(window, 256);
}

LRESULT CDspBasic::OnMessage(CMsgInfo& msg) {
  switch (msg.message) {
    case WM_DESTROY: {
      // The controls go while their windows are still there: each puts
      // back the procedures it replaced, and the windows are destroyed
      // with their own.
      const LRESULT result = CloseHelp(msg);
      // Once the list is empty, a forwarded message that still arrives finds no control and is
      // answered with 0.
      controls_.clear();
      return result;
    }
    case WM_DRAWITEM:
      return OnDrawItem(msg);
    case WM_NOTIFY:
      return OnNotify(msg);
    case WM_HELP:
      return OnHelp(msg);
    case WM_CONTEXTMENU:
      return OnContextMenu(msg);
    case WM_COMMAND:
      OnCommand(msg);
      return 0;
    case WM_HSCROLL:
      OnHScroll(msg);
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(msg);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
    case WM_UPDATECONTROLS:
      return UpdateControls(msg);
    case WM_UPDATEHOTKEYTABLE:
      UpdateHotKeyTable(msg);
      OnNotify(msg);
      return 0;
    default:
      return 0;
  }
}

// The constraints are refreshed first so that the controls update against current rules. The
// results are joined bit by bit: answers of 0, 1 and 0 give 1. The controls get the address of
// msg, which is good for the length of the call.
LRESULT CDspBasic::UpdateControls(CMsgInfo& msg) {
  GetDataMgr().RefreshConstrainedFeatures();
  LRESULT result = 0;
  for (auto& control : controls_) result |= control->UpdateState(reinterpret_cast<LPARAM>(&msg));
  return result;
}

// Joins the keys in list order without adding a separator, and replaces the stored table as a
// whole.
void CDspBasic::UpdateHotKeyTable(CMsgInfo& /*msg*/) {
  std::string table;
  for (auto& control : controls_) {
    std::string keys;
    control->GetHotKeys(keys);
    table += keys;
  }
  GetDataMgr().SetValue("HotKeyTable", table);
}

LRESULT CDspBasic::OnNotify(CMsgInfo& msg) {
  // OnMessage also sends WM_UPDATEHOTKEYTABLE through here, and the message check keeps its lParam
  // from being read as an NMHDR.
  if (msg.message != WM_NOTIFY || !msg.lParam) return 0;
  switch (static_cast<int>(reinterpret_cast<const NMHDR*>(msg.lParam)->code)) {
    case static_cast<int>(DTN_DATETIMECHANGE):
      return OnDateTimeChange(msg);
    case static_cast<int>(UDN_DELTAPOS):
      return OnDeltaPos(msg);
    case static_cast<int>(TTN_GETDISPINFOW):
      return OnGetToolTipText(msg);
    case static_cast<int>(LVN_KEYDOWN):
      return OnListKeyDown(msg);
    case static_cast<int>(LVN_ITEMCHANGED):
      return OnItemChanged(msg);
    case static_cast<int>(NM_DBLCLK):
      return OnDblClick(msg);
    case static_cast<int>(NM_CLICK):
      return OnClick(msg);
    default:
      return 0;
  }
}

// Written out rather than made by the macro below because the control's handler takes the
// DRAWITEMSTRUCT instead of the message.
LRESULT CDspBasic::OnDrawItem(CMsgInfo& msg) {
  CCtrlBase* control = FindControl(msg);
  return control ? control->OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(msg.lParam)) : 0;
}

// Makes a handler that calls the control's handler of the same name and answers 0 when no control
// is concerned.
#define KVPF_FORWARD(Handler)                  \
  LRESULT CDspBasic::Handler(CMsgInfo& msg) {  \
    CCtrlBase* control = FindControl(msg);     \
    return control ? control->Handler(msg) : 0; \
  }
KVPF_FORWARD(OnCommand)
KVPF_FORWARD(OnHScroll)
KVPF_FORWARD(OnDateTimeChange)
KVPF_FORWARD(OnDeltaPos)
KVPF_FORWARD(OnClick)
KVPF_FORWARD(OnDblClick)
KVPF_FORWARD(OnItemChanged)
KVPF_FORWARD(OnListKeyDown)
KVPF_FORWARD(OnGetToolTipText)
KVPF_FORWARD(OnCtlColorStatic)
#undef KVPF_FORWARD

LRESULT CDspBasic::OnContextMenu(CMsgInfo& msg) {
  CCtrlBase* control = FindControl(msg);
  // A click can land on the title window of a control, which FindControl does not look for, so the
  // titles are tried second.
  if (!control) control = FindControlByTitle(msg);
  return control ? control->OnContextMenu(msg) : 0;
}

LRESULT CDspBasic::OnHelp(CMsgInfo& msg) {
  CCtrlBase* control = FindControl(msg);
  if (!control) control = FindControlByTitle(msg);
  return control ? control->OnHelp(msg) : 0;
}

// Follows the WM_INITDIALOG convention: 1 lets the dialog manager choose the focus, 0 says it was
// set here. An unset or unresolvable first-focus name gives 1.
LRESULT CDspBasic::InitControls(CMsgInfo& msg) {
  for (auto& control : controls_) control->OnInitDialog(reinterpret_cast<LPARAM>(&msg));
  if (firstFocus_.empty()) return 1;
  std::u16string library;
  DWORD id = 0;
  bool found = false;
  try {
    found = GetDataMgr().GetLayoutResource(firstFocus_, "Resource", library, id);
  } catch (const std::exception&) {
  }
  if (!found) return 1;
  SetFocus(GetDlgItem(window_, static_cast<int>(id)));
  return 0;
}

LRESULT CDspBasic::CloseHelp(CMsgInfo& /*msg*/) {
  std::u16string file;
  if (!GetUIInfo().GetHelpFileName(file)) file.clear();
  // Help is closed only if its "main" window exists, which the returned handle tells.
  if (HtmlHelpW(GetDesktopWindow(), file.c_str(), HH_GET_WIN_HANDLE,
                reinterpret_cast<DWORD_PTR>(u"main")))
    HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  return 0;
}

// Stops at the first control that refuses, so those after it are not asked. Controls that are
// validated only when current are passed over while "CurrentDisplay" names another display.
bool CDspBasic::Validate(CMsgInfo& /*msg*/) {
  std::string current_name;
  if (GetDataMgr().GetValue("CurrentDisplay", current_name) != S_OK) current_name.clear();
  const bool current = current_name == GetName();
  for (auto& control : controls_) {
    if (!current && control->IsValidatedOnlyWhenCurrent()) continue;
    if (!control->Validate()) return false;
  }
  return true;
}

bool CDspBasic::NotifyDisplayEnd(CMsgInfo& msg) {
  for (auto& control : controls_) control->OnDisplayEnd(reinterpret_cast<LPARAM>(&msg));
  return true;
}

// Matches by target window or by control id, and the first control in the list that fits either
// way wins. An id of 0 means the message carries none, which leaves the window as the sole key.
CCtrlBase* CDspBasic::FindControl(CMsgInfo& msg) {
  int id = 0;
  if (msg.message == WM_DRAWITEM) {
    id = static_cast<int>(msg.wParam);
  } else if (msg.message == WM_NOTIFY) {
    id = msg.lParam ? static_cast<int>(reinterpret_cast<const NMHDR*>(msg.lParam)->idFrom) : 0;
  } else if (msg.message == WM_COMMAND) {
    // The high word holds the notification code: 0x000103E9 is code 1 from control 1001.
    id = LOWORD(msg.wParam);
  }
  HWND target = GetMessageTargetWindow(msg);
  for (auto& control : controls_) {
    if (target && control->IsCtrlWindow(target)) return control.get();
    if (id != 0 && control->IsCtrlId(id)) return control.get();
  }
  return nullptr;
}

CCtrlBase* CDspBasic::FindControlByTitle(CMsgInfo& msg) {
  HWND target = GetMessageTargetWindow(msg);
  for (auto& control : controls_)
    if (control->IsTitleWindow(target)) return control.get();
  return nullptr;
}

// Needs the attached window, since window_ is passed to each control as it is made. If the layout
// cannot be listed the display stays without controls.
void CDspBasic::CreateControls() {
  std::list<std::string> children;
  try {
    // Kind by kind, as the layout lists them without document order: the
    // controls are made, refreshed and asked for messages in that order.
    if (!GetDataMgr().EnumLayout(GetName(), children, false)) return;
  } catch (const std::exception&) {
    return;
  }
  CCtrCreator creator(GetUIInfo(), GetDataMgr());
  for (const auto& child : children) {
    // A layout element that cannot be made is skipped; the rest of the
    // display works without it.
    try {
      AddControl(creator.CreateControl(child, window_, GetName(), companion_));
    } catch (const std::exception&) {
    }
  }
}

// Writes only when the value differs from the default, and leaves the setting alone when either of
// them cannot be read.
void CDspBasic::ResetUnits() {
  std::vector<std::string> defaults;
  if (GetDataMgr().GetFeatureAttributeValues("Units", "DefaultOption", defaults) != S_OK || defaults.empty()) return;
  std::string current;
  if (GetDataMgr().GetValue("Units", current) != S_OK) return;
  if (current != defaults.front()) GetDataMgr().SetValue("Units", defaults.front());
}

HMODULE CDspBasic::FindTemplateModule(DWORD& id) {
  std::u16string library;
  // Cleared first so that the caller gets a defined id even when the lookup fails or throws.
  id = 0;
  try {
    if (!GetDataMgr().GetLayoutResource(GetName(), "Resource", library, id)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  return GetDataMgr().FindResourceModule(library, id, 5, 0);
}

}  // namespace Kvpf
