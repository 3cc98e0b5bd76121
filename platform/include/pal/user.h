// Windows, messages and dialogs: window classes, window procedures and
// subclassing, message queues (same thread and across threads), modal loops,
// timers, focus, properties, dialogs from templates, the standard controls
// (button, edit, static, list box, combo box, scroll bar) and message boxes.
//
// There is no display. Windows are real objects with state and message
// handling; a test acts as the user through the scripted driver
// (pal::ui in this header), which also answers modal loops that would wait
// for input and keeps a record of what every dialog showed.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "pal/resources.h"
#include "pal/types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using SUBCLASSPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR id, DWORD_PTR ref_data);

inline WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(MAKELONG(low, high)); }
inline LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
// A window's icons (wparam ICON_BIG or ICON_SMALL, lparam the icon);
// WM_SETICON answers the icon it replaces.
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
// Palettes: the window that becomes active hears WM_QUERYNEWPALETTE. The
// screen has true colour, so no realisation changes the system palette and
// WM_PALETTEISCHANGING / WM_PALETTECHANGED are not sent.
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTEISCHANGING = 0x0310;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_POPUPWINDOW = 0x80880000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_SHELLFONT = 0x48;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Window data.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWLP_ID = -12;
// The extra bytes a dialog window carries: result, procedure, user value.
constexpr int DLGWINDOWEXTRA = 30;
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;

// ShowWindow, GetWindow, PeekMessage. (SW_HIDE is shared with process.h.)
#ifndef PAL_SW_HIDE_DEFINED
#define PAL_SW_HIDE_DEFINED
constexpr int SW_HIDE = 0;
#endif
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// Dialog answers and dialog codes.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDC_STATIC = -1;
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// Virtual keys the dialog manager and the controls look at.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F4 = 0x73;

// Class styles and the class record.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
// The screen under the class's pop-ups is kept while they show.
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;
constexpr UINT CS_DROPSHADOW = 0x00020000;

struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};
static_assert(sizeof(WNDCLASSEXW) == 80);

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  DWORD lPrivate;
};
static_assert(sizeof(MSG) == 48);

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
static_assert(sizeof(NMHDR) == 24);

struct HELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODA_SELECT = 2;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

// In-memory dialog templates. A template is the classic DLGTEMPLATE with its
// DLGITEMTEMPLATE items (each DWORD-aligned) or the extended form that the
// resource compiler writes (signature 0xFFFF, version 1); both are read from
// bytes, so the records below only describe the fixed heads.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

// Classes and windows.
PAL_EXPORT ATOM RegisterClassExW(const WNDCLASSEXW* wc);
PAL_EXPORT BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);
PAL_EXPORT BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR class_name, WNDCLASSEXW* wc);
PAL_EXPORT int GetClassNameW(HWND window, LPWSTR buffer, int size);
// A field of the window's class (or, at 0 and up, of its cbClsExtra bytes).
// Set answers the previous value; a change holds for every window of the
// class, system classes included, as on Windows. An index the class lacks,
// or a size or the atom to be set, gives 0 and ERROR_INVALID_INDEX.
constexpr int GCL_STYLE = -26;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCLP_HMODULE = -16;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HICONSM = -34;
constexpr int GCW_ATOM = -32;
PAL_EXPORT ULONG_PTR GetClassLongPtrW(HWND window, int index);
PAL_EXPORT ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value);
PAL_EXPORT HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance,
                                LPVOID param);
PAL_EXPORT BOOL DestroyWindow(HWND window);
PAL_EXPORT BOOL IsWindow(HWND window);
PAL_EXPORT BOOL IsChild(HWND parent, HWND window);
PAL_EXPORT HWND GetParent(HWND window);
PAL_EXPORT HWND GetAncestor(HWND window, UINT flags);
// The desktop: a window of the class "#32769" as large as the screen that
// belongs to no thread of the process (nobody can destroy it; messages sent
// to it are answered by DefWindowProcW on the sender's thread).
// Moves a child window under another parent, on top of its new siblings,
// keeping its rectangle (now in the new parent's client coordinates); the
// old parent, or null (ERROR_INVALID_PARAMETER) for a parent that is the
// window itself or one of its descendants.
PAL_EXPORT HWND SetParent(HWND window, HWND parent);
PAL_EXPORT HWND GetDesktopWindow();
PAL_EXPORT HWND GetWindow(HWND window, UINT relation);
PAL_EXPORT HWND GetDlgItem(HWND dialog, int id);
PAL_EXPORT int GetDlgCtrlID(HWND window);
PAL_EXPORT BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam);
// The top-level window of the class (ignoring case) and title given (null:
// any), the topmost first; without a title a window of another program of
// the root is found too, with a handle of its own that only
// GetWindowThreadProcessId answers for (SetActiveWindow refuses it, as
// Windows refuses another queue's window).
PAL_EXPORT HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name);
// The first child of the window (null: of the desktop) in the z order.
PAL_EXPORT HWND GetTopWindow(HWND window);
PAL_EXPORT DWORD GetWindowThreadProcessId(HWND window, LPDWORD process_id);

PAL_EXPORT LONG_PTR GetWindowLongPtrW(HWND window, int index);
PAL_EXPORT LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
PAL_EXPORT LONG GetWindowLongW(HWND window, int index);
PAL_EXPORT LONG SetWindowLongW(HWND window, int index, LONG value);
PAL_EXPORT LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
PAL_EXPORT LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

PAL_EXPORT BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR ref_data);
PAL_EXPORT BOOL GetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* ref_data);
PAL_EXPORT BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
PAL_EXPORT LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

PAL_EXPORT BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data);
PAL_EXPORT HANDLE GetPropW(HWND window, LPCWSTR name);
PAL_EXPORT HANDLE RemovePropW(HWND window, LPCWSTR name);

// Window hooks of the calling thread. WH_CBT hears HCBT_CREATEWND for each
// window the thread creates, once the window exists and before its
// WM_NCCREATE (wparam the window, lparam a CBT_CREATEWNDW); a nonzero answer
// refuses the window. Hooks are called newest first; CallNextHookEx passes
// on to the next one. Only WH_CBT on the calling thread is kept.
PAL_DECLARE_HANDLE(HHOOK);
using HOOKPROC = LRESULT (*)(int code, WPARAM wparam, LPARAM lparam);
constexpr int WH_CBT = 5;
constexpr int HCBT_CREATEWND = 3;
struct CBT_CREATEWNDW {
  CREATESTRUCTW* lpcs;
  HWND hwndInsertAfter;
};
PAL_EXPORT HHOOK SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
PAL_EXPORT BOOL UnhookWindowsHookEx(HHOOK hook);
PAL_EXPORT LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);

// State: text, enabling, visibility, focus, position.
PAL_EXPORT BOOL SetWindowTextW(HWND window, LPCWSTR text);
PAL_EXPORT int GetWindowTextW(HWND window, LPWSTR buffer, int size);
PAL_EXPORT int GetWindowTextLengthW(HWND window);
PAL_EXPORT BOOL EnableWindow(HWND window, BOOL enable);
PAL_EXPORT BOOL IsWindowEnabled(HWND window);
PAL_EXPORT BOOL ShowWindow(HWND window, int command);
PAL_EXPORT BOOL IsWindowVisible(HWND window);
PAL_EXPORT HWND SetFocus(HWND window);
PAL_EXPORT HWND GetFocus();
PAL_EXPORT HWND GetActiveWindow();
PAL_EXPORT HWND SetActiveWindow(HWND window);
PAL_EXPORT HWND GetCapture();
PAL_EXPORT HWND SetCapture(HWND window);
PAL_EXPORT BOOL ReleaseCapture();
PAL_EXPORT BOOL GetWindowRect(HWND window, LPRECT rect);
// The caret: one per thread, owned by the window that made it; made hidden,
// each HideCaret needs a ShowCaret before it shows again. A window that
// does not own the thread's caret (null: whichever owns it) fails with
// ERROR_ACCESS_DENIED.
PAL_EXPORT BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
PAL_EXPORT BOOL DestroyCaret();
PAL_EXPORT BOOL ShowCaret(HWND window);
PAL_EXPORT BOOL HideCaret(HWND window);
PAL_EXPORT BOOL GetClientRect(HWND window, LPRECT rect);
PAL_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// SetWindowPos: place, size (WM_MOVE/WM_SIZE as MoveWindow), showing and
// the place among the siblings (the z order, which is the tab order):
// HWND_TOP first, HWND_BOTTOM last, a sibling: just after it. Top-level
// windows have a z order of their own, the top first: topmost windows
// (WS_EX_TOPMOST, HWND_TOPMOST) above the others, each owned window above
// its owner. The window may change what it is given in
// WM_WINDOWPOSCHANGING and hears the outcome in WM_WINDOWPOSCHANGED; a
// top-level window shown by SWP_SHOWWINDOW becomes the active one unless
// SWP_NOACTIVATE.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
PAL_EXPORT BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
// The window's top-level window comes to the top and becomes active.
PAL_EXPORT BOOL SetForegroundWindow(HWND window);
PAL_EXPORT HWND GetForegroundWindow();
// Screen and client coordinates (windows have no frame in the layer).
PAL_EXPORT BOOL ScreenToClient(HWND window, POINT* point);
PAL_EXPORT BOOL ClientToScreen(HWND window, POINT* point);
// The sizes of a plain Windows desktop at the screen's resolution (96 dots
// per inch: 17-pixel scroll bars, 32-pixel icons, 16-pixel small icons...);
// the screen is "screen.width" by "screen.height" (1920 by 1080 unset), one
// monitor, the whole virtual screen.
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
PAL_EXPORT int GetSystemMetrics(int index);

// The system's cursors (LoadCursorW with no module), a module's cursor
// resources (released with DestroyCursor), and the cursor the thread shows.
#define IDC_ARROW (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32512)))
#define IDC_IBEAM (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32513)))
#define IDC_WAIT (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32514)))
#define IDC_CROSS (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32515)))
#define IDC_SIZEALL (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32646)))
#define IDC_NO (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32648)))
#define IDC_HAND (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32649)))
#define IDC_APPSTARTING (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32650)))
#define IDC_HELP (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32651)))
PAL_EXPORT HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
PAL_EXPORT BOOL DestroyCursor(HCURSOR cursor);
// A copy of an icon or cursor of a module, released on its own; null for a
// shared system cursor or a handle that is neither.
PAL_EXPORT HICON CopyIcon(HICON icon);
PAL_EXPORT HCURSOR SetCursor(HCURSOR cursor);
PAL_EXPORT HCURSOR GetCursor();

// System parameters: the work area (the screen less a 40-pixel task bar at
// the bottom) and the non-client metrics (sizes as GetSystemMetrics, fonts
// of 9 points in "Segoe UI" at the screen's resolution).
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;
// Whether captions are shaded from the caption colour to its gradient colour
// (a BOOL; the root setting "screen.gradient_captions", on by default).
constexpr UINT SPI_GETGRADIENTCAPTIONS = 0x1008;
struct NONCLIENTMETRICSW;
PAL_EXPORT BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT update);
PAL_EXPORT BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
PAL_EXPORT BOOL UpdateWindow(HWND window);

// Messages and queues.
PAL_EXPORT LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
PAL_EXPORT BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
PAL_EXPORT BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
PAL_EXPORT void PostQuitMessage(int exit_code);
PAL_EXPORT BOOL GetMessageW(MSG* msg, HWND window, UINT min, UINT max);
PAL_EXPORT BOOL PeekMessageW(MSG* msg, HWND window, UINT min, UINT max, UINT remove);
PAL_EXPORT LRESULT DispatchMessageW(const MSG* msg);
PAL_EXPORT BOOL TranslateMessage(const MSG* msg);
PAL_EXPORT BOOL InSendMessage();
PAL_EXPORT UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
PAL_EXPORT BOOL KillTimer(HWND window, UINT_PTR id);
PAL_EXPORT UINT RegisterWindowMessageW(LPCWSTR name);

// Dialogs.
PAL_EXPORT INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC proc, LPARAM init);
PAL_EXPORT INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND owner,
                                           DLGPROC proc, LPARAM init);
PAL_EXPORT HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC proc, LPARAM init);
PAL_EXPORT HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND owner,
                                           DLGPROC proc, LPARAM init);
PAL_EXPORT BOOL EndDialog(HWND dialog, INT_PTR result);
PAL_EXPORT LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
PAL_EXPORT BOOL IsDialogMessageW(HWND dialog, MSG* msg);
PAL_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
PAL_EXPORT HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
PAL_EXPORT BOOL MapDialogRect(HWND dialog, LPRECT rect);
PAL_EXPORT LONG GetDialogBaseUnits();
PAL_EXPORT LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
PAL_EXPORT BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
PAL_EXPORT UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
PAL_EXPORT BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
PAL_EXPORT UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
PAL_EXPORT BOOL CheckDlgButton(HWND dialog, int id, UINT check);
PAL_EXPORT UINT IsDlgButtonChecked(HWND dialog, int id);
PAL_EXPORT BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

namespace pal {
// Whether EndDialog has been called for the dialog (its result in
// `*result`): lets a modal loop of the program's own see a dialog that the
// scripted driver or its own code ended.
PAL_API BOOL IsDialogEnded(HWND dialog, INT_PTR* result);
}  // namespace pal

namespace pal {
// A dialog from template bytes of a known size (a resource's, or a fuzz
// input's): as CreateDialogIndirectParamW, but a template that runs past
// `size` or is malformed fails with ERROR_INVALID_PARAMETER.
PAL_API HWND CreateDialogFromBytes(HINSTANCE instance, const BYTE* data, size_t size, HWND owner, DLGPROC proc,
                                   LPARAM init);
}  // namespace pal

// Message boxes.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
PAL_EXPORT int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// As MessageBoxW, the texts in the ANSI code page (GetACP).
PAL_EXPORT int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Makes no sound; the scripted driver's record keeps each beep's type
// (pal::ui::Beeps).
PAL_EXPORT BOOL MessageBeep(UINT type);
// The shell's box with a "do not show again" check box (MB_OK, MB_OKCANCEL or
// MB_YESNO). Once the user answers it with the box ticked (Cancel excepted),
// `value_name` is written as the string "no" under HKEY_CURRENT_USER
// Software\Microsoft\Windows\CurrentVersion\Explorer\DontShowMeThisDialogAgain,
// and every later call with that name answers `default_answer` without
// showing anything. Otherwise as MessageBoxW.
PAL_EXPORT int SHMessageBoxCheckW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, int default_answer,
                                  LPCWSTR value_name);

// Standard controls: buttons.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_BITMAP = 0x80;
// An icon button; with BS_OWNERDRAW the owner draws whatever it shows.
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_NOTIFY = 0x4000;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
constexpr UINT BST_PUSHED = 4;
constexpr UINT BST_FOCUS = 8;
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;
constexpr WORD BN_SETFOCUS = 6;
constexpr WORD BN_KILLFOCUS = 7;

// Edit.
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
// Scrolling of a multiline edit by lines, and what it shows.
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
// The formatting rectangle the text is laid out in, and the margins.
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SETRECT = 0x00B3;
constexpr UINT EM_SETRECTNP = 0x00B4;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr WPARAM EC_LEFTMARGIN = 0x1;
constexpr WPARAM EC_RIGHTMARGIN = 0x2;
constexpr WORD EC_USEFONTINFO = 0xFFFF;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;

// Static.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKRECT = 0x4;
constexpr DWORD SS_GRAYRECT = 0x5;
constexpr DWORD SS_WHITERECT = 0x6;
constexpr DWORD SS_BLACKFRAME = 0x7;
constexpr DWORD SS_GRAYFRAME = 0x8;
constexpr DWORD SS_WHITEFRAME = 0x9;
constexpr DWORD SS_SIMPLE = 0xB;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
constexpr DWORD SS_ETCHEDVERT = 0x11;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_REALSIZECONTROL = 0x40;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr WORD STN_CLICKED = 0;

// List box.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
// Tab stops in dialog units: none given, every 32; one, every that many.
constexpr UINT LB_SETTABSTOPS = 0x0192;
// The number of items a column shows.
PAL_EXPORT DWORD GetListBoxInfo(HWND list);
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
// The bar of a list whose items all fit shows disabled rather than going.
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SELCANCEL = 3;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

// Combo box.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
// The drop list's bar shows disabled while all items fit.
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETMINVISIBLE = 0x1701;
constexpr UINT CB_GETMINVISIBLE = 0x1702;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr UINT CB_SETEXTENDEDUI = 0x0155;
constexpr UINT CB_GETEXTENDEDUI = 0x0156;
// A combo's parts: its field and button (client coordinates), its edit
// (the combo itself for a drop-down list) and its drop list window.
struct COMBOBOXINFO {
  DWORD cbSize;
  RECT rcItem;
  RECT rcButton;
  DWORD stateButton;
  HWND hwndCombo;
  HWND hwndItem;
  HWND hwndList;
};
static_assert(sizeof(COMBOBOXINFO) == 64);
constexpr DWORD STATE_SYSTEM_PRESSED = 0x8;
constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x8000;
PAL_EXPORT BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info);
constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1);
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

// Scroll bar.
constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;
constexpr int SB_BOTH = 3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr UINT ESB_ENABLE_BOTH = 0x0;
constexpr UINT ESB_DISABLE_LTUP = 0x1;
constexpr UINT ESB_DISABLE_RTDN = 0x2;
constexpr UINT ESB_DISABLE_BOTH = 0x3;
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
static_assert(sizeof(SCROLLINFO) == 28);
// A window's own bars (SB_VERT, SB_HORZ) or a scroll bar control (SB_CTL):
// the position answered is held within min..max - page + 1.
PAL_EXPORT int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
PAL_EXPORT BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
PAL_EXPORT BOOL ShowScrollBar(HWND window, int bar, BOOL show);
PAL_EXPORT BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;

// Menus. TrackPopupMenu runs until the user picks an item or dismisses the
// menu; the scripted driver answers it (Click/ClickText on an item's id or
// text, Key(VK_ESCAPE) or Close to dismiss) and records it as a window whose
// class is "#32768" with one control per item.
struct MENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
};
static_assert(sizeof(MENUITEMINFOW) == 80);
constexpr UINT MIIM_STATE = 0x1;
constexpr UINT MIIM_ID = 0x2;
constexpr UINT MIIM_SUBMENU = 0x4;
constexpr UINT MIIM_TYPE = 0x10;
constexpr UINT MIIM_DATA = 0x20;
constexpr UINT MIIM_STRING = 0x40;
constexpr UINT MIIM_FTYPE = 0x100;
constexpr UINT MFT_STRING = 0x0;
constexpr UINT MFT_RADIOCHECK = 0x200;
constexpr UINT MFT_SEPARATOR = 0x800;
constexpr UINT MFS_ENABLED = 0x0;
constexpr UINT MFS_GRAYED = 0x3;
constexpr UINT MFS_DISABLED = 0x3;
constexpr UINT MFS_CHECKED = 0x8;
constexpr UINT MFS_DEFAULT = 0x1000;
constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_RIGHTBUTTON = 0x2;
constexpr UINT TPM_NONOTIFY = 0x80;
constexpr UINT TPM_RETURNCMD = 0x100;
PAL_EXPORT HMENU CreateMenu();
PAL_EXPORT HMENU CreatePopupMenu();
// Destroys the menu and the submenus it holds.
PAL_EXPORT BOOL DestroyMenu(HMENU menu);
PAL_EXPORT BOOL IsMenu(HMENU menu);
PAL_EXPORT BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id_or_submenu, LPCWSTR text);
PAL_EXPORT BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL by_position, const MENUITEMINFOW* info);
PAL_EXPORT BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, MENUITEMINFOW* info);
PAL_EXPORT BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, const MENUITEMINFOW* info);
PAL_EXPORT int GetMenuItemCount(HMENU menu);
PAL_EXPORT UINT GetMenuItemID(HMENU menu, int position);
// Both answer the item's previous state, or -1 when there is no such item.
PAL_EXPORT DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
PAL_EXPORT BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
PAL_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// The pointer. The cursor is one for the process (the desktop's), at the
// centre of the screen until something moves it. WindowFromPoint finds the
// visible top-level window under a screen point in z-order (topmost first,
// owned windows above their owners, the most recently activated above the
// others), then its deepest visible and enabled child there, passing over
// windows with WS_EX_TRANSPARENT, points outside a window's region and
// windows that answer WM_NCHITTEST with HTTRANSPARENT (statics without
// SS_NOTIFY, group boxes); the desktop when nothing else is there.
// Top-level windows with a caption or a frame have a non-client area around
// the client area (AdjustWindowRectEx tells its size); a dialog's template
// gives its client size.
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_KEYF1 = 0x004D;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
// WM_NCCALCSIZE with wparam TRUE: rgrc[0] is the proposed window rectangle
// and becomes the client rectangle.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_NCMOUSEHOVER = 0x02A0;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;

constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;

constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;  // top-level windows (WS_TABSTOP on children)
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;  // top-level windows (WS_GROUP on children)
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;

// The kinds of WM_SIZE (its wparam).
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
// What the program's start asked for; a window without one shows normally.
constexpr int SW_SHOWDEFAULT = 10;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_KEYMENU = 0xF100;
constexpr UINT SC_RESTORE = 0xF120;
constexpr UINT SC_CONTEXTHELP = 0xF180;

constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
// Tool windows' small caption and its buttons.
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXSMSIZE = 52;
constexpr int SM_CYSMSIZE = 53;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_MOUSEWHEELPRESENT = 75;

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
static_assert(sizeof(TRACKMOUSEEVENT) == 24);
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

PAL_EXPORT BOOL GetCursorPos(POINT* point);
// Moves the cursor (kept on the screen) as the user's hand would: the window
// under it gets WM_SETCURSOR and WM_MOUSEMOVE (or WM_NCMOUSEMOVE).
PAL_EXPORT BOOL SetCursorPos(int x, int y);
PAL_EXPORT HWND WindowFromPoint(POINT point);
// The child of `parent` under a point in the parent's client coordinates
// (any child: hidden and disabled ones too), the parent itself where no
// child is, null outside the parent.
PAL_EXPORT HWND ChildWindowFromPoint(HWND parent, POINT point);
PAL_EXPORT HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
// The time within which a second press is a double click ("mouse.doubleclicktime",
// 500 ms unset); the second press must also fall within the rectangle
// SM_CXDOUBLECLK by SM_CYDOUBLECLK around the first.
PAL_EXPORT UINT GetDoubleClickTime();
// Hover (after the hover time, "mouse.hovertime", 400 ms unset, on the
// layer's clock, with the pointer still within the hover rectangle) and
// leave, once per call.
PAL_EXPORT BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
PAL_EXPORT BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
PAL_EXPORT BOOL IsIconic(HWND window);
PAL_EXPORT BOOL IsZoomed(HWND window);
// Where the window is and goes back to: rcNormalPosition is the rectangle
// of the window at rest (in its parent's client coordinates for a child,
// the screen's for a top-level window), also while it is minimised or
// maximised; showCmd SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
PAL_EXPORT BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);

// The window's menu of Restore, Move, Size, Minimize, Maximize and Close
// (as its styles allow), made on first use; `revert` drops the window's
// copy. A Close taken out or greyed leaves the close box, Alt+F4 and
// SC_CLOSE without effect.
PAL_EXPORT HMENU GetSystemMenu(HWND window, BOOL revert);
PAL_EXPORT BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
PAL_EXPORT BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);

// The keyboard: the state of each key as the driver's presses left it
// (high bit: down; low bit of GetKeyState: toggled).
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_F10 = 0x79;
PAL_EXPORT SHORT GetKeyState(int virtual_key);
PAL_EXPORT SHORT GetAsyncKeyState(int virtual_key);

// Keyboard cues: whether access keys are underlined before the user
// presses Alt ("keyboard.cues", off unset).
constexpr UINT SPI_GETKEYBOARDCUES = 0x100A;
constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;
// The rows a view scrolls per notch of the wheel ("mouse.wheel_lines", 3).
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr int HELPINFO_WINDOW = 1;

// Waits for one of the objects (all of them with `wait_all`) or for input
// of the kinds in `wake_mask` in the thread's queue: WAIT_OBJECT_0 + i for
// object i, WAIT_OBJECT_0 + count for input, WAIT_TIMEOUT. Timers follow
// the layer's clock.
constexpr DWORD QS_KEY = 0x0001;
constexpr DWORD QS_MOUSEMOVE = 0x0002;
constexpr DWORD QS_MOUSEBUTTON = 0x0004;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_PAINT = 0x0020;
constexpr DWORD QS_SENDMESSAGE = 0x0040;
constexpr DWORD QS_HOTKEY = 0x0080;
constexpr DWORD QS_ALLPOSTMESSAGE = 0x0100;
constexpr DWORD QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr DWORD QS_INPUT = QS_MOUSE | QS_KEY | 0x0400;
constexpr DWORD QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
constexpr DWORD QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
PAL_EXPORT DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                           DWORD wake_mask);

// The scripted driver: the test's stand-in for the user.
//
// Steps wait in a queue and are taken, one at a time, whenever a modal loop
// of the layer (DialogBoxParamW, MessageBoxW), or any loop that calls Idle,
// has nothing left to do. Each
// step acts on the innermost modal window, finding its control by id or by
// the control's text, as a user would: clicks go through the mouse messages,
// typing through WM_CHAR, selections as the control's own click would make
// them. When a modal loop has nothing to do and no step is queued, the
// driver waits for the loop's timers or for messages from other threads up
// to its idle time ("driver.idletime", 500 ms unset) and then closes the
// window with IDCANCEL (so that a test never hangs); the record says so.
//
// Pointer steps act at a screen point, or at the centre of a control found
// by id, and reach whatever window lies there as the user's pointer would
// (capture, hit tests, double clicks, the non-client area); Click by id and
// by text, and Check, deliver to the control found even where another
// window covers it. Key steps change the keys' state (GetKeyState) and send
// their messages to the focus.
namespace pal::ui {

enum class Button { Left, Right, Middle };

struct Step {
  enum class Kind { Click, Type, SetText, Select, Check, Key, Close, Call, Move, Press, Release, DoubleClick, Wheel,
                    Drag, KeyDown, KeyUp } kind;
  int id = 0;              // the control, or 0 to find it by `target`
  std::u16string target;   // the control's text (ampersands ignored) when id is 0
  std::u16string text;     // Type/SetText text, Select item text
  int index = -1;          // Select: the item's place (a trackbar's position); Check state; Key virtual key
  std::function<void(HWND)> call;  // Call: runs with the modal window
  std::u16string window;   // only for a window whose caption is this (empty: any)
  bool at_point = false;   // pointer steps: at `point` rather than over the control
  POINT point{};           // screen coordinates
  POINT to{};              // Drag: where the pointer is let go
  Button button = Button::Left;
  int delta = 0;           // Wheel: WHEEL_DELTA per notch, away from the user positive
};

PAL_API Step Click(int id);
PAL_API Step ClickText(std::u16string_view text);
PAL_API Step Type(int id, std::u16string_view text);
PAL_API Step SetText(int id, std::u16string_view text);
PAL_API Step Select(int id, int index);
PAL_API Step SelectText(int id, std::u16string_view item);
PAL_API Step Check(int id, UINT state);
PAL_API Step Key(UINT virtual_key);
// The window's close box (WM_CLOSE).
PAL_API Step Close();
// The pointer.
PAL_API Step MoveTo(POINT screen);
PAL_API Step MoveOver(int id);
PAL_API Step Press(POINT screen, Button button = Button::Left);
PAL_API Step PressOn(int id, Button button = Button::Left);
PAL_API Step Release(POINT screen, Button button = Button::Left);
PAL_API Step ReleaseOn(int id, Button button = Button::Left);
PAL_API Step ClickAt(POINT screen, Button button = Button::Left);
PAL_API Step ClickOn(int id, Button button);
PAL_API Step DoubleClickAt(POINT screen);
PAL_API Step DoubleClickOn(int id);
PAL_API Step WheelAt(POINT screen, int delta);
PAL_API Step WheelOn(int id, int delta);
PAL_API Step Drag(POINT from, POINT to, Button button = Button::Left);
PAL_API Step DragFrom(int id, POINT to);
// Keys held and let go; a chord presses its keys in order and lets them go
// in the reverse order (Chord({VK_MENU, 'N'}) is Alt+N).
PAL_API Step KeyDown(UINT virtual_key);
PAL_API Step KeyUp(UINT virtual_key);
PAL_API std::vector<Step> Chord(std::initializer_list<UINT> keys);
PAL_API Step Call(std::function<void(HWND)> action);
// A message box is answered by the button it shows (IDOK, IDYES, ...).
PAL_API Step Answer(int button);
// The id of the "do not show again" check box of SHMessageBoxCheckW's box.
inline constexpr int kDontShowAgainCheck = 0x3001;

PAL_API void Queue(Step step);
PAL_API void Queue(std::vector<Step> steps);
PAL_API size_t PendingSteps();
// Forgets queued steps and the record, lets go of every key and button and
// sets the idle time back to the setting's.
PAL_API void Reset();
PAL_API void SetIdleTime(DWORD milliseconds);
// The driver's turn in a loop of the program's own (a worker's progress
// window, a class library's modal loop) that has nothing left to do: takes
// the next step for `window`, or waits up to the idle time for input and
// then asks the window to close (a dialog ends with IDCANCEL, another window
// is destroyed). True when a step ran or input came.
PAL_API bool Idle(HWND window);
// A loop of the caller's own while it waits for work of other threads:
// dispatches the calling thread's messages and serves what other threads
// send it until `done` holds; false when `milliseconds` of real time pass
// first.
PAL_API bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds);

// What a modal window showed when it ended: its class, caption, the result it ended with, whether the driver closed it
// for want of a step, and each control as it stood.
struct ControlShown {
  int id;
  std::u16string class_name;
  std::u16string text;
  bool enabled;
  bool visible;
  UINT check;                        // buttons
  int selection;                     // list and combo boxes, tabs, trees, list views (first selected); a trackbar's position; -1 none
  std::vector<std::u16string> items; // list and combo boxes, tabs, tree items, list views (first column)
};
struct PAL_API WindowShown {
  std::u16string class_name;         // "#32770" for dialogs, "#32768" for menus
  std::u16string caption;
  std::u16string text;               // a message box's message
  UINT type = 0;                     // a message box's MB_ flags
  HWND owner = nullptr;              // the window it was shown for
  INT_PTR result = 0;
  bool closed_by_driver = false;
  std::vector<ControlShown> controls;
  std::vector<std::u16string> notes;  // steps the driver could not carry out, and why
  const ControlShown* Control(int id) const;
};
PAL_API std::vector<WindowShown> Shown();
// The types of the MessageBeep calls since the last Reset, in order.
PAL_API std::vector<UINT> Beeps();

// A description of a window as it stands now, as the record would hold it;
// and of one control (its items: a list's or combo box's strings, a tab
// control's tabs, a tree's items in depth-first order).
PAL_API WindowShown Describe(HWND window);
PAL_API ControlShown DescribeControl(HWND control);

}  // namespace pal::ui
