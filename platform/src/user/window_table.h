// The window manager's records: classes, windows and the per-thread input
// state, shared by the window, message, dialog and control sources.
#pragma once

#include <atomic>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pal/commdlg.h"
#include "pal/user.h"

namespace pal::user {

struct WindowClass {
  std::u16string name;  // as registered
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  HICON small_icon = nullptr;
  HCURSOR cursor = nullptr;
  std::vector<BYTE> extra;  // cbClsExtra bytes, zeroed
  bool system = false;
};

// State a control class keeps beside the window record.
struct ControlState {
  virtual ~ControlState() = default;
};

struct Subclass {
  SUBCLASSPROC proc;
  UINT_PTR id;
  DWORD_PTR ref_data;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> window_class;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::u16string text;
  RECT rect{};  // in the parent's client coordinates (screen for top-level windows)
  LONG_PTR user_data = 0;
  // Took a message since it was last painted for the screen, which may
  // have changed how it looks (NeedsPaint).
  std::atomic<bool> touched{false};
  std::vector<BYTE> extra;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  std::vector<HWND> children;  // in creation order, which is the tab order
  DWORD thread = 0;
  bool destroying = false;
  std::vector<Subclass> subclasses;  // last installed is called first
  WNDPROC subclassed_proc = nullptr;  // the procedure below the subclasses
  std::unique_ptr<ControlState> control;
  HFONT font = nullptr;
  HICON big_icon = nullptr;  // WM_SETICON
  HICON small_icon = nullptr;
  int common_controls = 5;  // the version active when it was made
  HFONT owned_font = nullptr;  // a dialog's font from its template, deleted with it
  // Dialogs.
  bool is_dialog = false;
  bool dialog_ended = false;
  INT_PTR dialog_result = 0;
  HWND saved_focus = nullptr;
  int base_x = 8, base_y = 16;  // dialog base units in pixels
  HMENU system_menu = nullptr;
  RECT normal_rect{};  // where a minimised or maximised window goes back to
};

// The record behind a handle, or null (the last error is then
// ERROR_INVALID_WINDOW_HANDLE when `set_error`).
std::shared_ptr<Window> Find(HWND handle, bool set_error = true);
std::shared_ptr<WindowClass> FindClass(std::u16string_view name, HINSTANCE instance);

// Window classes of the layer (dialogs, standard controls) are registered
// the first time any window is made.
void RegisterSystemClasses();
void RegisterStandardControls();
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The non-client area of a window: the caption and frame of a top-level
// window and the window's own scroll bars, as insets from its window
// rectangle.
RECT FrameInsets(HWND window);
// Tells the window its frame changed: WM_NCCALCSIZE (wParam TRUE) with its
// window rectangle in its parent's client coordinates. The answer is the
// window's to read; the client area stays the frame's and bars' remainder.
void SendFrameCalc(HWND window);
// The border a child list box, list view or tree view keeps in its
// non-client area (WS_BORDER one pixel, WS_EX_CLIENTEDGE the edge's
// width); 0 for other windows.
LONG ChildBorder(HWND window);
// The height of a window's caption bar: the small caption of a tool window,
// 0 without a caption.
int CaptionHeight(DWORD style, DWORD ex_style);
// Top-level windows from the topmost down (the desktop excepted).
std::vector<HWND> TopLevelOrder();
// Brings a top-level window to the top of its band (topmost or not), its
// owned windows above it.
void BringToTop(HWND window);
// Whether a screen point lies within a window's region (every point of its
// window rectangle when it has none).
bool WindowRegionContains(HWND window, POINT screen);
// The window under a screen point and its WM_NCHITTEST answer, as
// WindowFromPoint finds it; null outside every window.
HWND HitTest(POINT screen, LRESULT* code);
// The pointer's part of DefWindowProcW: non-client hit tests and buttons,
// the caption drag, the system menu and system commands, WM_SETCURSOR,
// the context menu, F1. Answers false for a message it does not handle.
bool DefaultPointerMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
// The window manager's non-client answer for a window (no message sent).
LRESULT NonClientHit(HWND window, POINT screen);
// The user's hand: pointer input at a screen point (to `forced` whatever
// lies there, when given: the driver's steps on a control by id) and keys
// (to the focus, else to `fallback`), as the input system delivers them.
enum class PointerAction { Move, Press, Release, Wheel };
// A queued move is posted to the window under the pointer, as the system
// queues input, so that the message loop's pretranslation sees it (a
// dialog's tool tips take their moves there); every other input is sent.
void PointerInput(PointerAction action, int button, POINT screen, int wheel_delta, HWND forced, bool queued = false);
// Forgets the last press, so that the next is no double click.
void ForgetLastClick();
// Lets go of every key and button.
void ReleaseAllInput();
void KeyInput(UINT virtual_key, bool down, HWND fallback);
// Whether a window shows its access keys underlined: the keyboard-cues
// setting, or the user pressed Alt in its top-level window.
bool ShowsKeyboardCues(HWND window);
// Drops what the pointer and the keyboard kept of a window that goes.
void ForgetPointerWindow(HWND window);
// Senders waiting on a window that goes get 0 at once.
void AbandonMessagesTo(HWND window);
// Access keys: the control of `dialog` (its child dialogs with
// WS_EX_CONTROLPARENT included) whose text marks `key` with an ampersand,
// acted on as the user's Alt+key would; false when none does.
bool ActOnAccessKey(HWND dialog, char16_t key);

// Whether the window is of the class named (without case).
bool IsClass(HWND window, std::u16string_view name);

// The state a control keeps beside its window, made on first use; null
// when the window has gone or keeps another kind of state.
template <typename State>
State* StateOf(HWND window) {
  auto w = Find(window, false);
  if (!w) return nullptr;
  if (!w->control) w->control = std::make_unique<State>();
  return dynamic_cast<State*>(w->control.get());
}

// Registers window classes of the layer, one per (name, procedure).
void RegisterLayerClasses(std::initializer_list<std::pair<LPCWSTR, WNDPROC>> classes);

// Sends WM_COMMAND with a notification code to the control's parent.
void NotifyParent(HWND control, WORD code);

// Runs a window procedure with no exception leaving it.
LRESULT CallProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The windows of a thread that ends go with it (no messages are sent: the
// thread is gone).
void ForgetThreadWindows(DWORD thread);

// Makes the calling thread's queue (a thread that makes a window has one
// from then on, so that other threads can send to it).
void AttachQueue();

// The calling thread's queue: waits until a message, a due timer or a sent
// message arrives or `milliseconds` pass; true when something arrived.
bool WaitForInput(DWORD milliseconds);

// A menu's items as the driver sees them.
struct MenuItemView {
  UINT id;
  std::u16string text;
  bool separator;
  bool enabled;
  bool checked;
  HMENU submenu;
};
std::vector<MenuItemView> MenuItems(HMENU menu);
// Runs a popup menu until the driver picks an item (its id) or dismisses
// it (0), and records what it showed.
UINT DriverTrackMenu(HWND owner, HMENU menu);
// The class of the window a tracked popup menu shows in ("#32768").
void RegisterMenuClass();

// Called by the dialog manager when a top-level dialog ends or goes away, so
// that the scripted driver can record what it showed.
void RecordDialog(HWND dialog);
// Called by a modal loop that has nothing to do.
void DriverIdle(HWND modal);
// The same, answering whether a step ran or input came.
bool DriverTurn(HWND modal);
// A system timer: `action` runs on the window's thread when it falls due
// (on the layer's clock), through the thread's message loop, and is not
// seen by the window's procedure.
void SetSystemTimer(HWND window, UINT_PTR id, UINT elapse, void (*action)(HWND, UINT_PTR));
void KillSystemTimer(HWND window, UINT_PTR id);
void NoteMessageBox(HWND box, std::u16string text, UINT type);

// The default painting of DefWindowProcW: WM_PAINT (the layer's controls in
// their plain look), WM_ERASEBKGND (the class brush; dialogs ask for theirs
// with WM_CTLCOLORDLG) and WM_CTLCOLOR* (the system colours).
LRESULT DefaultPaint(HWND window);
LRESULT DefaultErase(HWND window, HDC dc);
LRESULT DefaultControlColor(UINT message, HDC dc);
void ForgetPaintMarks(HWND window);
// Whether the window or a visible window in it is marked to be painted,
// or took a message since it was last painted that may change its look
// (any but the questions the screen's composition asks and painting's own).
bool NeedsPaint(HWND window);
// Notes a message the window is about to take.
void Touch(Window& w, UINT message);

// The file dialog of GetOpenFileNameW/GetSaveFileNameW, with the OK button's
// text given (empty: "&Open" or "&Save").
BOOL RunFileDialog(OPENFILENAMEW* ofn, bool save, std::u16string_view ok_label);

// Dialog templates read from bytes: the classic and the extended form.
struct DialogItem {
  DWORD help_id = 0;
  DWORD ex_style = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::u16string class_name;  // the predefined atoms are turned into their names
  std::u16string title;
  WORD title_ordinal = 0;  // a resource id in place of a title
  std::vector<BYTE> creation_data;
};
struct DialogTemplate {
  bool extended = false;
  DWORD help_id = 0;
  DWORD ex_style = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string menu;
  std::u16string class_name;
  std::u16string caption;
  WORD point_size = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string face;
  std::vector<DialogItem> items;
};
// Builds the dialog and its controls and sends WM_INITDIALOG; a modal
// dialog stays hidden until RunModal shows it.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM init,
                              bool modal);
// The modal loop: runs until EndDialog, disables the owner meanwhile,
// destroys the dialog and answers its result.
INT_PTR RunModal(HWND dialog, HWND owner);

// What a user's pick of item `index` from a list box or combo box does,
// notifications included; false when the control has no such item.
bool ChooseListItem(HWND control, int index);
// The combo box of a drop list (null for any other window).
HWND ComboOfList(HWND list);
// A closed combo box: its selection field lies this far inside the box (a
// frame and a gap on each side), so the box is the field and twice that.
constexpr LONG kComboFieldInset = 3;
constexpr LONG ComboClosedHeight(LONG field_height) { return field_height + 2 * kComboFieldInset; }
// What a scroll bar holds, as SCROLLINFO gives it.
struct ScrollData {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0, track = 0;
  UINT disabled = ESB_ENABLE_BOTH;
  bool auto_disabled = false;  // disabled by SIF_DISABLENOSCROLL, enabled again once needed
};
// Takes what `info` sets (the position held in range); the new position.
int ApplyScrollInfo(ScrollData* data, const SCROLLINFO& info);
// Answers what `info` asks; false for a bad size or an empty mask.
bool ReadScrollInfo(const ScrollData& data, SCROLLINFO* info);
void ForgetScrollBars(HWND window);
// A window's own bar (SB_HORZ, SB_VERT) in screen coordinates; false when
// the window shows no such bar.
bool OwnScrollBarRect(HWND window, int bar, RECT* r);
// HTVSCROLL or HTHSCROLL over a window's own bars, HTNOWHERE elsewhere.
LRESULT ScrollBarHit(HWND window, POINT screen);
// Paints a window's own bars on a device context whose origin lies at
// `screen_origin` on the screen.
void PaintOwnScrollBars(HWND window, HDC dc, POINT screen_origin);
// A press of the left button on a window's own bar: an arrow or the track
// scrolls at once, the thumb starts a drag.
void PressOwnScrollBar(HWND window, LRESULT hit, POINT screen);
// A scroll bar control: painted as a window's own bars are, and pressed by
// the pointer in the same way (telling its parent, with its handle).
void PaintScrollBarControl(HWND bar, HDC dc, RECT r);
void PressScrollBarControl(HWND bar, POINT screen);
// A scroll bar control's disabled arrows, and the thumb's place while the
// user drags it.
UINT ControlScrollArrows(HWND bar);
void SetControlScrollTrack(HWND bar, int pos);
// While a bar is pressed the pointer drives it: moves drag the thumb, the
// release ends the scroll. False when no bar is pressed.
bool DriveOwnScrollBar(POINT screen, bool release);
// The first row a view scrolled by rows shows after WM_VSCROLL's `code`
// (not yet held within the rows).
int ScrolledTop(WORD code, WORD thumb, int top, int page, int count);
// The same for a view scrolled by `line` (pixels, say) a step.
int ScrolledBy(WORD code, WORD thumb, int top, int line, int page, int count);
// The rows a view scrolls for the wheel's `delta` (up positive), as many
// per notch as the user's setting says; `carry` keeps the part of a notch
// not yet scrolled.
int WheelLines(int* carry, short delta);
// A list box's tab stops in dialog units (empty: every 32).
std::vector<int> ListBoxTabStops(HWND list);
// A list box's sideways scroll in pixels, and the extent its rows span
// (0 without WS_HSCROLL).
int ListBoxScrolledLeft(HWND list);
int ListBoxExtent(HWND list);

int DialogUnitsToPixels(LONG units, int base, int per_base);

// What pasting `text` over the whole of an edit control's text does, as
// the user's change (notifications, modified flag, limit).
bool PasteText(HWND edit, std::u16string_view text);

// A user's pick of a tab, or of a tree item by its place in the tree's
// depth-first order, notifications included.
bool ChooseTab(HWND tab, int index);
bool ChooseTreeItem(HWND tree, int index);
bool ChooseListViewItem(HWND list, int index);
// A user's drag of a trackbar's thumb to `pos`.
bool DragTrackbar(HWND bar, int pos);
void RegisterListView();
void RegisterHeaderControl();
void RegisterTreeView();
void RegisterTooltipAndProgress();
void RegisterDateTimePicker();
void RegisterRichEdit();

void RegisterCommonControls();

// False for a template that runs past `size` or is otherwise malformed.
bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out);

// The parts of the layer's own dialogs (file, colour and font dialogs): a
// control and a modal frame of the dialog units given; the error
// CommDlgExtendedError answers on this thread.
DialogItem DialogControl(const char16_t* klass, int id, const char16_t* title, DWORD style, short x, short y,
                         short cx, short cy);
DialogTemplate DialogFrame(std::u16string caption, short cx, short cy);
void SetCommonDialogError(DWORD error);

}  // namespace pal::user
