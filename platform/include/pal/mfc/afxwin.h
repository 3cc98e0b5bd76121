// The class library: the one application object, its start-up hooks and
// the command-line parser; objects with run-time classes; windows over the
// layer's own windows (a handle map, subclassing, message maps with
// reflection to the child, the pre-translation walk and the modal loop);
// dialogs with data exchange; device contexts and GDI objects; and the
// static, button and edit controls.
//
// A CWnd is a view of a window of the layer, never a window of its own: the
// handle map ties each window to at most one permanent object (made by
// Create, Attach or SubclassWindow) and hands out temporary objects for the
// other windows, deleted when the thread's class-library loop goes idle.
// Maps are per thread, as windows belong to threads.
#pragma once

#include <string>

#include "pal/export.h"
#include "pal/mfc/afxstr.h"
#include "pal/mfc/atltypes.h"
#include "pal/screen_gdi.h"
#include "pal/types.h"
#include "pal/user.h"

class PAL_API CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;

  // Called once per argument after the program name. `param` lacks one
  // leading "-" or "/" when `flag` is TRUE; `last` marks the final argument.
  virtual void ParseParam(const WCHAR* param, BOOL flag, BOOL last);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  std::u16string m_strFileName;
  std::u16string m_strPrinterName;
  std::u16string m_strDriverName;
  std::u16string m_strPortName;
};

class PAL_API CWinApp {
 public:
  explicit CWinApp(const WCHAR* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }

  // Feeds every argument of the process's command line to `info`.
  void ParseCommandLine(CCommandLineInfo& info);
  void SetAppID(const WCHAR* appId);
  void SetRegistryKey(const WCHAR* key);
  // +1 starts showing the wait cursor, -1 ends one such request, 0 restores it.
  virtual void DoWaitCursor(int code);
  // The recent-file list and the profile settings: no file list exists here.
  void LoadStdProfileSettings(UINT maxMruFiles = 4) { m_nMaxMruFiles = maxMruFiles; }

  HINSTANCE m_hInstance = nullptr;
  std::u16string m_strAppName;
  std::u16string m_strAppID;
  std::u16string m_strRegistryKey;
  int m_nWaitCursorCount = 0;
  UINT m_nMaxMruFiles = 0;
};

class PAL_API CWinAppEx : public CWinApp {
 public:
  using CWinApp::CWinApp;
  // There is no taskbar: the wish is kept.
  void EnableTaskbarInteraction(BOOL enable = TRUE) { m_bTaskbarInteraction = enable; }
  BOOL m_bTaskbarInteraction = TRUE;
};

// The program's entry for its application object: InitInstance, then
// ExitInstance, whose answer is the program's exit code (1 without an
// application object). There is no message loop of the application's own:
// a program whose InitInstance answers TRUE ends there too.
PAL_API int AfxWinMain();
// The rich-edit 2 control is one of the layer's own classes.
inline BOOL AfxInitRichEdit2() { return TRUE; }

// The application object, set by its construction; null when there is none.
PAL_API CWinApp* AfxGetApp();
PAL_API HINSTANCE AfxGetInstanceHandle();

#include "pal/gdi.h"

class CObject;
class CCmdTarget;
class CWnd;
class CDC;
class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CBitmap;
class CRgn;
class CScrollBar;
class CDataExchange;

// ---------------------------------------------------------------------------
// Objects and their run-time classes.

struct PAL_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  const CRuntimeClass* m_pBaseClass;
  CObject* (*m_pfnCreateObject)();  // null for a class without DECLARE_DYNCREATE

  // A new object of the class; null when it cannot be made by name.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)          \
 public:                                     \
  static const CRuntimeClass* GetThisClass(); \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define PAL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                                          \
  const CRuntimeClass* class_name::GetThisClass() {                                                             \
    static const CRuntimeClass kClass{#class_name, static_cast<int>(sizeof(class_name)),                        \
                                      RUNTIME_CLASS(base_class_name), create};                                  \
    return &kClass;                                                                                             \
  }                                                                                                             \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  PAL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)             \
  CObject* class_name::CreateObject() { return new class_name; }     \
  PAL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)

class PAL_API CObject {
 public:
  virtual ~CObject() = default;
  static const CRuntimeClass* GetThisClass();
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

// ---------------------------------------------------------------------------
// Message maps.
//
// Each entry names what it answers and how to call its handler: window
// messages by message; WM_COMMAND entries by notification code and a range
// of ids; WM_NOTIFY entries likewise; reflected entries (message
// WM_REFLECT_BASE + the parent's message) by code. A class's map is
// searched before its base class's map.

constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The one map message of the WM_CTLCOLOR* family; the handler learns which
// from nCtlColor (CTLCOLOR_*).
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT CN_COMMAND = 0;

// What a map entry's call carries: the message as it came, the control id
// of a command or notification (nCtlColor for WM_CTLCOLOR), and where the
// result goes.
struct AFX_CALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;
  LRESULT* pResult;
};
// Calls the handler; FALSE when the handler declined (the _EX forms, a
// reflected WM_CTLCOLOR answering no brush).
using AFX_DISPATCH = BOOL (*)(CCmdTarget* target, const AFX_CALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AFX_DISPATCH pfn;  // null ends the map
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The first entry of the map or its bases that answers message and code
// with `id` in its range (window messages: code and id 0); null for none.
PAL_API const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

#define afx_msg

#define DECLARE_MESSAGE_MAP()                  \
 protected:                                    \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                            \
    using ThisClass [[maybe_unused]] = theClass;                               \
    using TheBaseClass = baseClass;                                            \
    static const AFX_MSGMAP_ENTRY kEntries[] = {

#define END_MESSAGE_MAP()                                                          \
  {0, 0, 0, 0, nullptr}};                                                          \
  static const AFX_MSGMAP kMap = {&TheBaseClass::GetThisMessageMap, &kEntries[0]}; \
  return &kMap;                                                                    \
  }

// One entry whose handler runs `...` with `self` (the object as ThisClass)
// and `call` (the AFX_CALL) and counts as handled.
#define PAL_AFX_ENTRY(message, code, id, last_id, ...)                                      \
  {message, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last_id),     \
   [](CCmdTarget* target_, const AFX_CALL& call) -> BOOL {                                  \
     [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(target_);                   \
     (void)call;                                                                            \
     __VA_ARGS__;                                                                           \
     return TRUE;                                                                           \
   }},
#define PAL_AFX_MSG(message, ...) PAL_AFX_ENTRY(message, 0, 0, 0, __VA_ARGS__)
#define PAL_AFX_RESULT(value) (*call.pResult = static_cast<LRESULT>(value))
#define PAL_AFX_PT (CPoint(call.lParam))
#define PAL_AFX_WND(h) (CWnd::FromHandle(reinterpret_cast<HWND>(h)))
#define PAL_AFX_DC (CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)))

#define ON_WM_CREATE() PAL_AFX_MSG(WM_CREATE, PAL_AFX_RESULT(self->OnCreate(reinterpret_cast<CREATESTRUCTW*>(call.lParam))))
#define ON_WM_DESTROY() PAL_AFX_MSG(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() PAL_AFX_MSG(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() PAL_AFX_MSG(WM_CLOSE, self->OnClose())
#define ON_WM_MOVE() \
  PAL_AFX_MSG(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(call.lParam)), static_cast<short>(HIWORD(call.lParam))))
#define ON_WM_SIZE() \
  PAL_AFX_MSG(WM_SIZE, self->OnSize(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_ACTIVATE() \
  PAL_AFX_MSG(WM_ACTIVATE, self->OnActivate(LOWORD(call.wParam), PAL_AFX_WND(call.lParam), HIWORD(call.wParam)))
#define ON_WM_ACTIVATEAPP() \
  PAL_AFX_MSG(WM_ACTIVATEAPP, self->OnActivateApp(static_cast<BOOL>(call.wParam), static_cast<DWORD>(call.lParam)))
#define ON_WM_SETFOCUS() PAL_AFX_MSG(WM_SETFOCUS, self->OnSetFocus(PAL_AFX_WND(call.wParam)))
#define ON_WM_KILLFOCUS() PAL_AFX_MSG(WM_KILLFOCUS, self->OnKillFocus(PAL_AFX_WND(call.wParam)))
#define ON_WM_ENABLE() PAL_AFX_MSG(WM_ENABLE, self->OnEnable(static_cast<BOOL>(call.wParam)))
#define ON_WM_PAINT() PAL_AFX_MSG(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() PAL_AFX_MSG(WM_NCPAINT, self->OnNcPaint())
#define ON_WM_ERASEBKGND() PAL_AFX_MSG(WM_ERASEBKGND, PAL_AFX_RESULT(self->OnEraseBkgnd(PAL_AFX_DC)))
#define ON_WM_SHOWWINDOW() \
  PAL_AFX_MSG(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)))
#define ON_WM_CTLCOLOR() \
  PAL_AFX_MSG(WM_CTLCOLOR, PAL_AFX_RESULT(reinterpret_cast<LRESULT>(self->OnCtlColor(PAL_AFX_DC, PAL_AFX_WND(call.lParam), call.nID))))
#define ON_WM_DRAWITEM() \
  PAL_AFX_MSG(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(call.wParam), reinterpret_cast<DRAWITEMSTRUCT*>(call.lParam)), PAL_AFX_RESULT(TRUE))
#define ON_WM_MEASUREITEM()                                                                                   \
  PAL_AFX_MSG(WM_MEASUREITEM,                                                                                 \
              self->OnMeasureItem(static_cast<int>(call.wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(call.lParam)), \
              PAL_AFX_RESULT(TRUE))
#define ON_WM_SETCURSOR() \
  PAL_AFX_MSG(WM_SETCURSOR, PAL_AFX_RESULT(self->OnSetCursor(PAL_AFX_WND(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam))))
#define PAL_AFX_MOUSE(message, handler) PAL_AFX_MSG(message, self->handler(static_cast<UINT>(call.wParam), PAL_AFX_PT))
#define ON_WM_MOUSEMOVE() PAL_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() PAL_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() PAL_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() PAL_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() PAL_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() PAL_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() PAL_AFX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() PAL_AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() PAL_AFX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() PAL_AFX_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEHOVER() PAL_AFX_MOUSE(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() PAL_AFX_MSG(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_MOUSEWHEEL()                                                                                    \
  PAL_AFX_MSG(WM_MOUSEWHEEL, PAL_AFX_RESULT(self->OnMouseWheel(LOWORD(call.wParam),                           \
                                                               static_cast<short>(HIWORD(call.wParam)), PAL_AFX_PT)))
#define ON_WM_NCHITTEST() PAL_AFX_MSG(WM_NCHITTEST, PAL_AFX_RESULT(self->OnNcHitTest(PAL_AFX_PT)))
#define ON_WM_NCCALCSIZE()                                                                                    \
  PAL_AFX_MSG(WM_NCCALCSIZE,                                                                                  \
              self->OnNcCalcSize(static_cast<BOOL>(call.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(call.lParam)))
#define ON_WM_NCLBUTTONDOWN() PAL_AFX_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() PAL_AFX_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCMOUSEMOVE() PAL_AFX_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define PAL_AFX_KEY(message, handler) \
  PAL_AFX_MSG(message, self->handler(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_KEYDOWN() PAL_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() PAL_AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() PAL_AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() PAL_AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() PAL_AFX_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() PAL_AFX_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_TIMER() PAL_AFX_MSG(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(call.wParam)))
#define ON_WM_HSCROLL()                                                                         \
  PAL_AFX_MSG(WM_HSCROLL, self->OnHScroll(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)), \
                                          CScrollBar::FromHandle(reinterpret_cast<HWND>(call.lParam))))
#define ON_WM_VSCROLL()                                                                         \
  PAL_AFX_MSG(WM_VSCROLL, self->OnVScroll(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)), \
                                          CScrollBar::FromHandle(reinterpret_cast<HWND>(call.lParam))))
#define ON_WM_GETDLGCODE() PAL_AFX_MSG(WM_GETDLGCODE, PAL_AFX_RESULT(self->OnGetDlgCode()))
#define ON_WM_CANCELMODE() PAL_AFX_MSG(WM_CANCELMODE, self->OnCancelMode())
#define ON_WM_SYSCOLORCHANGE() PAL_AFX_MSG(WM_SYSCOLORCHANGE, self->OnSysColorChange())
#define ON_WM_SYSCOMMAND() PAL_AFX_MSG(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(call.wParam), call.lParam))
#define ON_WM_CONTEXTMENU() PAL_AFX_MSG(WM_CONTEXTMENU, self->OnContextMenu(PAL_AFX_WND(call.wParam), PAL_AFX_PT))
#define ON_WM_CAPTURECHANGED() PAL_AFX_MSG(WM_CAPTURECHANGED, self->OnCaptureChanged(PAL_AFX_WND(call.lParam)))
#define ON_WM_ENTERSIZEMOVE() PAL_AFX_MSG(WM_ENTERSIZEMOVE, self->OnEnterSizeMove())
#define ON_WM_EXITSIZEMOVE() PAL_AFX_MSG(WM_EXITSIZEMOVE, self->OnExitSizeMove())
#define ON_WM_WINDOWPOSCHANGING() \
  PAL_AFX_MSG(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
  PAL_AFX_MSG(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)))

// LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) PAL_AFX_MSG(message, PAL_AFX_RESULT(self->memberFxn(call.wParam, call.lParam)))

// Commands (menus, accelerators, and control notifications with code 0,
// BN_CLICKED among them): void handler(); the _RANGE form takes the id, the
// _EX form answers whether it handled the command.
#define ON_COMMAND(id, memberFxn) PAL_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, self->memberFxn())
#define ON_COMMAND_RANGE(id, idLast, memberFxn) PAL_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, self->memberFxn(call.nID))
#define ON_COMMAND_EX(id, memberFxn) PAL_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return self->memberFxn(call.nID))
#define ON_CONTROL(code, id, memberFxn) PAL_AFX_ENTRY(WM_COMMAND, code, id, id, self->memberFxn())
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) PAL_AFX_ENTRY(WM_COMMAND, code, id, idLast, self->memberFxn(call.nID))
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)

// Notifications (WM_NOTIFY): void handler(NMHDR*, LRESULT*); the _RANGE
// form takes the id first, the _EX form (id, NMHDR*, LRESULT*) answers
// whether it handled the notification.
#define ON_NOTIFY(code, id, memberFxn) \
  PAL_AFX_ENTRY(WM_NOTIFY, code, id, id, self->memberFxn(reinterpret_cast<NMHDR*>(call.lParam), call.pResult))
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
  PAL_AFX_ENTRY(WM_NOTIFY, code, id, idLast, self->memberFxn(call.nID, reinterpret_cast<NMHDR*>(call.lParam), call.pResult))
#define ON_NOTIFY_EX(code, id, memberFxn) \
  PAL_AFX_ENTRY(WM_NOTIFY, code, id, id,  \
                return self->memberFxn(call.nID, reinterpret_cast<NMHDR*>(call.lParam), call.pResult))
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn) \
  PAL_AFX_ENTRY(WM_NOTIFY, code, id, idLast,            \
                return self->memberFxn(call.nID, reinterpret_cast<NMHDR*>(call.lParam), call.pResult))

// Reflected to the control that sent them. The plain forms keep the
// notification from the parent; the _EX forms pass it on to the parent too
// when the handler answers FALSE.
#define ON_CONTROL_REFLECT(code, memberFxn) PAL_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, self->memberFxn())
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  PAL_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return self->memberFxn())
#define ON_NOTIFY_REFLECT(code, memberFxn)                    \
  PAL_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                self->memberFxn(reinterpret_cast<NMHDR*>(call.lParam), call.pResult))
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                 \
  PAL_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                return self->memberFxn(reinterpret_cast<NMHDR*>(call.lParam), call.pResult))
// HBRUSH CtlColor(CDC*, UINT nCtlColor): a null brush leaves the colours to
// the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                     \
  PAL_AFX_MSG(WM_REFLECT_BASE + WM_CTLCOLOR, HBRUSH brush_ = self->CtlColor(PAL_AFX_DC, call.nID);   \
              if (!brush_) return FALSE; PAL_AFX_RESULT(reinterpret_cast<LRESULT>(brush_)))
// void DrawItem(DRAWITEMSTRUCT*) and void MeasureItem(MEASUREITEMSTRUCT*) of
// the control itself.
#define ON_WM_DRAWITEM_REFLECT() \
  PAL_AFX_MSG(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(call.lParam)), PAL_AFX_RESULT(TRUE))
#define ON_WM_MEASUREITEM_REFLECT()                                                                   \
  PAL_AFX_MSG(WM_REFLECT_BASE + WM_MEASUREITEM,                                                       \
              self->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(call.lParam)), PAL_AFX_RESULT(TRUE))
// void HScroll(UINT nSBCode, UINT nPos) and VScroll of the scroll bar itself.
#define ON_WM_HSCROLL_REFLECT() \
  PAL_AFX_MSG(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam))))
#define ON_WM_VSCROLL_REFLECT() \
  PAL_AFX_MSG(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam))))

class PAL_API CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // Routes a command (nCode CN_COMMAND or a control's notification code)
  // or a notification (MAKELONG(code, WM_NOTIFY), pExtra an AFX_NOTIFY) to
  // the map entry for nID; FALSE when no entry took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// ---------------------------------------------------------------------------
// Windows.

// RunModalLoop flags and CWnd::m_nFlags bits.
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;
constexpr UINT WF_CONTINUEMODAL = 0x0020;
constexpr UINT WF_MODALLOOP = 0x0040;
constexpr UINT WF_TEMPORARY = 0x0100;

class PAL_API CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd();
  // A permanent object still on its window destroys the window.
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  UINT m_nFlags = 0;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }
  bool operator!=(const CWnd& other) const { return m_hWnd != other.m_hWnd; }

  // The handle map. FromHandle answers the window's permanent object, or a
  // temporary one that lives until the thread's loop goes idle
  // (DeleteTempMap); null for a null handle.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  static void DeleteTempMap();
  // Ties the object to a window that has none; FALSE when either is taken.
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Attach, PreSubclassWindow, then the class library's window procedure in
  // place of the window's own (which the object keeps and calls for what
  // it does not handle).
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // Creation. The object is tied to the window before its WM_NCCREATE, so
  // its map sees WM_NCCREATE and WM_CREATE; a null class is a class of the
  // library's own (CS_DBLCLKS, the arrow cursor).
  virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
  virtual void PreSubclassWindow();
  virtual void PostNcDestroy();

  // Messages. WindowProc gives the message to the map (OnWndMsg) and what
  // the map does not take to DefWindowProc, the window's own procedure.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being handled, to the window's own procedure.
  LRESULT Default();
  static const MSG* GetCurrentMessage();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A parent's message about this control (WM_COMMAND, WM_NOTIFY,
  // WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM, WM_HSCROLL, WM_VSCROLL);
  // TRUE keeps it from the parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The message being handled, offered to the child's object.
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
  BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
  // Called for each message the class library's loop takes for this window
  // or its descendants, the target first and up to its top-level window;
  // TRUE: the message was dealt with.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Each object from the message's window up to `hWndStop` (a null stop:
  // the top-level window) asked by PreTranslateMessage.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  // The class library's modal loop: messages through the pre-translation
  // walk, temporary objects deleted when idle, then the scripted driver's
  // turn; ends with EndModalLoop or when the window goes or its dialog ends.
  virtual int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  // Data exchange.
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // The window.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  void SetWindowText(LPCWSTR lpszString);
  int GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
  BOOL IsChild(const CWnd* pWnd) const;
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  static CWnd* GetActiveWindow();
  CWnd* SetActiveWindow();
  BOOL SetForegroundWindow();
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_ERASE);
  int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
  int GetWindowRgn(HRGN hRgn) const;
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
  BOOL KillTimer(UINT_PTR nIDEvent);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  CDC* BeginPaint(PAINTSTRUCT* lpPaint);
  void EndPaint(PAINTSTRUCT* lpPaint);
  void SetDlgItemText(int nID, LPCWSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Places for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

 protected:
  // Message handlers: each gives the message to the window's own procedure
  // (Default) unless said otherwise.
  afx_msg int OnCreate(CREATESTRUCTW* lpCreateStruct);
  afx_msg void OnDestroy();
  // Puts the window's own procedure back, detaches, then PostNcDestroy.
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  // Offers the message to the control first (reflection).
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT* lpMeasureItemStruct);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnCancelMode();
  afx_msg void OnSysColorChange();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnEnterSizeMove();
  afx_msg void OnExitSizeMove();
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);

  WNDPROC m_pfnSuper = nullptr;  // the window's own procedure under ours
  int m_nModalResult = -1;

  friend struct CWndAccess;

  DECLARE_MESSAGE_MAP()

 private:
  explicit CWnd(HWND place);  // wndTop and its kin
};

// The class library's window procedure: the window's permanent object's
// WindowProc (no exception leaves it); DefWindowProcW for a window without
// one.
PAL_API LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Each message taken by a class-library loop, walked through
// PreTranslateMessage (CWnd::WalkPreTranslateTree up to the top level).
PAL_API BOOL AfxPreTranslateMessage(MSG* pMsg);

// Window classes. AfxRegisterWndClass registers (once) a class of the
// library's own with DefWindowProcW, the given style, cursor, brush and
// icon, and answers its name, valid for the process's life.
PAL_API LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                    HICON hIcon = nullptr);
// Registers the class unless a class of that name is registered already
// for its module; FALSE when registration fails.
PAL_API BOOL AfxRegisterClass(WNDCLASSEXW* lpWndClass);
// Where dialog templates and other resources are found (the application's
// module until set).
PAL_API HINSTANCE AfxGetResourceHandle();
PAL_API void AfxSetResourceHandle(HINSTANCE hInstResource);

// A scrolled view: its scroll position is its window's own scroll bars'.
class PAL_API CScrollView : public CWnd {
  DECLARE_DYNCREATE(CScrollView)

 public:
  CPoint GetScrollPosition() const;
};

// Exceptions of the class library, thrown as pointers and freed by the
// catcher with Delete.
class PAL_API CException : public CObject {
  DECLARE_DYNAMIC(CException)

 public:
  // Ends an exception that the library made.
  void Delete() { delete this; }
  // The text for the user, cut to `size` units with its NUL; FALSE when
  // there is none.
  virtual BOOL GetErrorMessage(LPWSTR text, UINT size, UINT* help_context = nullptr) const;
  // The library's standard error box: a plain message box over the active
  // window, captioned with the application's name, with the exception's
  // text, else the string resource `message_id`, else the library's
  // "No error message is available."; the box's answer.
  virtual int ReportError(UINT type = MB_OK, UINT message_id = 0) const;

 protected:
  CException() = default;
};

// A window class, a resource or another object of the system that could not
// be made.
class PAL_API CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)

 public:
  CResourceException() = default;
};

[[noreturn]] PAL_API void AfxThrowResourceException();

class PAL_API CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  // The scroll bar's permanent object, else a temporary CScrollBar.
  static CScrollBar* FromHandle(HWND hWnd);
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetScrollPos() const;
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
  BOOL SetScrollInfo(SCROLLINFO* lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(SCROLLINFO* lpScrollInfo, UINT nMask = SIF_ALL);
};

// ---------------------------------------------------------------------------
// Dialogs and data exchange.

class PAL_API CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bFailed = FALSE;  // set by Fail; the exchange skips the rest
  // The dialog's control of that id; null (and Fail) when there is none.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
  void Fail();
};

// Subclasses the dialog's control of that id with `rControl` once (when
// the object has no window yet); fails the exchange when the control is
// missing or has an object already.
PAL_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
PAL_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
PAL_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

class PAL_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  // A modal dialog from the template given by id or name (in
  // AfxGetResourceHandle) or by InitModalIndirect, over its parent (the
  // parent is disabled meanwhile), run by RunModalLoop: the value given to
  // EndDialog, IDCANCEL when the scripted driver closed it, -1 when it
  // could not be made.
  virtual INT_PTR DoModal();
  BOOL InitModalIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd = nullptr, void* lpDialogInit = nullptr);
  // Modeless.
  using CWnd::Create;
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL CreateIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);

  // Loads the controls' data (UpdateData(FALSE)); TRUE lets the first
  // control take the focus.
  virtual BOOL OnInitDialog();
  // UpdateData(TRUE), then EndDialog(IDOK) unless the exchange failed.
  virtual void OnOK();
  virtual void OnCancel();
  // Keyboard and mouse messages of the dialog and its controls go through
  // the dialog manager (IsDialogMessageW).
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;

  LPCWSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  LPCDLGTEMPLATEW m_lpDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  BOOL CreateDlg(bool modal);

  DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// GDI objects.

class PAL_API CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)

 public:
  CGdiObject() = default;
  // Deletes the object it holds.
  ~CGdiObject() override;
  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // The object's permanent CGdiObject, or a temporary one.
  static CGdiObject* FromHandle(HGDIOBJ hObject);
  static void DeleteTempMap();
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int nCount, LPVOID lpObject) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int nIndex);
};

class PAL_API CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)

 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor);
  static CPen* FromHandle(HPEN hPen);
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  BOOL CreatePenIndirect(LOGPEN* lpLogPen);
  int GetLogPen(LOGPEN* pLogPen) const;
  operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }
};

class PAL_API CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor);
  static CBrush* FromHandle(HBRUSH hBrush);
  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
  BOOL CreatePatternBrush(CBitmap* pBitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
  BOOL CreateSysColorBrush(int nIndex);
  int GetLogBrush(LOGBRUSH* pLogBrush) const;
  operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }
};

class PAL_API CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  static CFont* FromHandle(HFONT hFont);
  BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename);
  // nPointSize in tenths of a point, at the resolution of pDC (the screen's
  // without one).
  BOOL CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC = nullptr);
  int GetLogFont(LOGFONTW* pLogFont) const;
  operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }
};

class PAL_API CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  static CBitmap* FromHandle(HBITMAP hBitmap);
  // From AfxGetResourceHandle's module.
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCWSTR lpszResourceName);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  int GetBitmap(BITMAP* pBitMap) const;
  operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }
};

class PAL_API CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)

 public:
  static CRgn* FromHandle(HRGN hRgn);
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
  BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);
  int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
  int CopyRgn(const CRgn* pRgnSrc);
  void SetRectRgn(int x1, int y1, int x2, int y2);
  void SetRectRgn(LPCRECT lpRect);
  int OffsetRgn(int x, int y);
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const;
  BOOL EqualRgn(const CRgn* pRgn) const;
  int GetRgnBox(LPRECT lpRect) const;
  operator HRGN() const { return static_cast<HRGN>(GetSafeHandle()); }
};

// ---------------------------------------------------------------------------
// Device contexts.

class PAL_API CDC : public CObject {
  DECLARE_DYNCREATE(CDC)

 public:
  CDC() = default;
  // Deletes a context it holds (one it made or was given by Attach).
  ~CDC() override;
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  // Set by whoever hands the context to code that prints; drawing helpers
  // that would buffer a screen's painting draw on a printer directly.
  BOOL m_bPrinting = FALSE;
  BOOL IsPrinting() const { return m_bPrinting; }
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  // The context's permanent CDC, or a temporary one.
  static CDC* FromHandle(HDC hDC);
  static void DeleteTempMap();
  BOOL Attach(HDC hDC);
  HDC Detach();
  BOOL DeleteDC();
  BOOL CreateCompatibleDC(CDC* pDC);
  int SaveDC();
  BOOL RestoreDC(int nSavedDC);

  // Selection answers the object that was selected, as a temporary object
  // unless it has a permanent one.
  CGdiObject* SelectStockObject(int nIndex);
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  // The region is copied as the clip region: SIMPLEREGION and its kin.
  int SelectObject(CRgn* pRgn);
  HGDIOBJ SelectObject(HGDIOBJ hObject);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  COLORREF SetTextColor(COLORREF crColor);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF crColor);
  COLORREF GetBkColor() const;
  int SetBkMode(int nBkMode);
  int GetBkMode() const;
  UINT SetTextAlign(UINT nFlags);
  int SetStretchBltMode(int nStretchMode);
  int SetROP2(int nDrawMode);
  int GetDeviceCaps(int nIndex) const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point);
  CPoint SetWindowOrg(int x, int y);
  int SelectClipRgn(CRgn* pRgn);
  int GetClipBox(LPRECT lpRect) const;

  BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount, const INT* lpDxWidths);
  int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
  CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const;
  BOOL GetTextMetrics(TEXTMETRICW* lpMetrics) const;

  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
  BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  // A rectangle in one colour, through the background colour (which keeps
  // the colour afterwards), and a rectangle's edges in two colours (top and
  // left, then right and bottom).
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
  BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
  void DrawFocusRect(LPCRECT lpRect);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT lpRect);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT lpRect);
  BOOL Polygon(const POINT* lpPoints, int nCount);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point);
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point);
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF GetPixel(int x, int y) const;
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawState(CPoint pt, CSize size, LPCWSTR lpszText, UINT nFlags, BOOL bPrefixText = TRUE, int nTextLen = 0,
                 CBrush* pBrush = nullptr);
};

// A paint cycle: BeginPaint when made, EndPaint when gone.
class PAL_API CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)

 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};

// GetDC when made, ReleaseDC when gone.
class PAL_API CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)

 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

// GetWindowDC when made, ReleaseDC when gone.
class PAL_API CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)

 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

// ---------------------------------------------------------------------------
// Controls. Create makes the layer's control of that class; an owner-drawn
// one draws in DrawItem (the parent's WM_DRAWITEM, reflected).

class PAL_API CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  using CWnd::Create;
  BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
  virtual void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class PAL_API CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  using CWnd::Create;
  BOOL Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  UINT GetState() const;
  void SetState(BOOL bHighlight);
  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
  virtual void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class PAL_API CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void GetSel(int& nStartChar, int& nEndChar) const;
  DWORD GetSel() const;
  void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE);
  void SetLimitText(UINT nMax);
  void LimitText(int nChars = 0);
  UINT GetLimitText() const;
  void SetPasswordChar(WCHAR ch);
  WCHAR GetPasswordChar() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  void SetMargins(UINT nLeft, UINT nRight);
  DWORD GetMargins() const;
  void GetRect(LPRECT lpRect) const;
  void SetRect(LPCRECT lpRect);
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  BOOL CanUndo() const;
  BOOL Undo();
  void EmptyUndoBuffer();
};

// A combo box; an owner-drawn one draws and measures its items in DrawItem
// and MeasureItem (the parent's WM_DRAWITEM and WM_MEASUREITEM, reflected).
class PAL_API CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int AddString(LPCWSTR lpszString);
  int InsertString(int nIndex, LPCWSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetLBText(int nIndex, LPWSTR lpszText) const;
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;
  void GetDroppedControlRect(LPRECT lprect) const;
  BOOL GetDroppedState() const;
  void ShowDropDown(BOOL bShowIt = TRUE);
  int SetExtendedUI(BOOL bExtended = TRUE);
  BOOL GetExtendedUI() const;
  BOOL GetComboBoxInfo(COMBOBOXINFO* pcbi) const;
  virtual void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
  virtual void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

namespace pal::testing {
// The temporary objects of the calling thread's handle maps (windows,
// contexts and GDI objects) waiting for the next idle.
PAL_API size_t TemporaryObjectCount();
}  // namespace pal::testing
