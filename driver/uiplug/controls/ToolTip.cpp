/*
 * Wraps a tool-tip window of the common controls and the records that describe its tools. Create
 * must succeed first: it stores the owner and record size that Record puts into every later
 * message, and without a window the other methods do nothing or return false. Tools are known
 * either by a window handle or by a number with a rectangle, and an update must name a tool the
 * same way as the call that added it.
 */
#include "ToolTip.h"

#include "DspTab.h"
#include "pal/modules.h"
#include "util/Environment.h"

namespace Kvpf {

// Looks the module up by the address of this very function, so the result is the module holding
// this code and not the host program. The reference count is left alone, so callers have nothing
// to free.
HINSTANCE GetControlsModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&GetControlsModule), &module);
  return reinterpret_cast<HINSTANCE>(module);
}

bool CToolTip::Create(HWND owner, int maxTipWidth) {
  owner_ = owner;
  // Windows 2000's common controls refuse the records of later versions.
  recordSize_ = GetOSVersionClass() == 1 ? TTTOOLINFOW_V2_SIZE : static_cast<UINT>(sizeof(TOOLINFOW));
  {
    // The tips of version 6 of the common controls, as the plug-in's own
    // windows have them.
    CPluginActCtxScope context;
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), 0xFF};
    // The tool-tip class must be registered before CreateWindowExW can find it, and both calls
    // must run while the activation context is in force.
    InitCommonControlsEx(&init);
    window_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              GetControlsModule(), nullptr);
  }
  if (!window_) return false;
  // Setting a width also lets tips break into several lines; with 0 the control's single-line
  // default stays.
  if (maxTipWidth != 0) SendMessageW(window_, TTM_SETMAXTIPWIDTH, 0, maxTipWidth);
  return true;
}

// The control finds a tool by hwnd and uId together, so these must match between adding and
// updating. The text is only pointed to, and must outlive the SendMessageW call that uses the
// record.
TOOLINFOW CToolTip::Record(UINT flags, UINT_PTR id, LPCWSTR text) const {
  TOOLINFOW info{};
  info.cbSize = recordSize_;
  info.uFlags = flags;
  info.hwnd = owner_;
  info.uId = id;
  info.lpszText = const_cast<LPWSTR>(text);
  return info;
}

// The rectangle is in client coordinates of the owner. TTF_SUBCLASS makes the control watch the
// owner's mouse messages itself, so nobody has to relay them.
bool CToolTip::AddRectTool(UINT_PTR toolId, const RECT& rect, const std::u16string& text) {
  if (!window_) return false;
  TOOLINFOW info = Record(TTF_SUBCLASS, toolId, text.c_str());
  info.rect = rect;
  return SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != FALSE;
}

bool CToolTip::AddTool(HWND window, const std::u16string& text) {
  if (!window_) return false;
  TOOLINFOW info = Record(TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(window), text.c_str());
  return SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != FALSE;
}

// The callback marker replaces a fixed text, so the control sends TTN_GETDISPINFOW to the record's
// hwnd, which is the owner and not the tool's window. The owner has to answer it.
bool CToolTip::AddCallbackTool(HWND window) {
  if (!window_) return false;
  TOOLINFOW info = Record(TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(window), LPSTR_TEXTCALLBACKW);
  info.hinst = GetControlsModule();
  return SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != FALSE;
}

// On a tool added by AddCallbackTool this puts a fixed text in place of the callback. The closing
// Update redraws a tip that is already showing.
void CToolTip::UpdateToolText(HWND window, const std::u16string& text) {
  if (!window_) return;
  TOOLINFOW info = Record(TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(window), text.c_str());
  info.hinst = GetControlsModule();
  SendMessageW(window_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  Update();
}

void CToolTip::UpdateRectToolText(UINT_PTR toolId, const std::u16string& text) {
  if (!window_) return;
  TOOLINFOW info = Record(TTF_SUBCLASS, toolId, text.c_str());
  SendMessageW(window_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTip::SetToolRect(UINT_PTR toolId, const RECT& rect) {
  if (!window_) return;
  // No text is needed, since TTM_NEWTOOLRECTW reads just the tool's identity and its new
  // rectangle.
  TOOLINFOW info = Record(TTF_SUBCLASS, toolId, nullptr);
  info.rect = rect;
  SendMessageW(window_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTip::Update() {
  if (window_) SendMessageW(window_, TTM_UPDATE, 0, 0);
}

}  // namespace Kvpf
