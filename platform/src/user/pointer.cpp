// The pointer and the keyboard as the input system delivers them: the
// cursor, mouse messages with capture, double clicks and hover tracking,
// the non-client area's buttons, the caption drag and the system menu,
// the state of each key and the keys' messages.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/sync.h"
#include "pal/time.h"
#include "system_texts.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Turns raw pointer and key input into window messages and supplies default handling for the
// messages that come back. PointerInput records the position and buttons, lets a running caption
// drag or a pressed scroll bar take the event first, then picks a target window and sends or posts
// it a client or non-client message. KeyInput does the same for keys, using the focus window.
// Messages a program leaves alone reach DefaultPointerMessage, which converts them into system
// commands, menus, help and the start of a drag, so a caption drag spans several calls. Pointer
// state sits behind one mutex, while key states are separate atomics that can be read without it.
constexpr UINT SC_MOUSEMENU = 0xF090;
constexpr UINT_PTR kHoverTimer = 0xFFF1;

// The mutex is not recursive, and window procedures can call back into functions here that take
// it, such as GetCursorPos. Code that sends a message therefore copies what it needs under the
// lock and releases it first.
struct PointerState {
  std::mutex lock;
  bool placed = false;
  POINT pos{};
  WPARAM buttons = 0;  // MK_ bits held
  // The last press, for double clicks.
  HWND last_window = nullptr;
  int last_button = -1;
  DWORD last_time = 0;
  POINT last_pt{};
  // Keeps a third quick press from pairing with the second: four fast clicks give single, double,
  // single, double.
  bool last_was_second = false;
  // The window under the pointer and whether over its non-client area.
  HWND under = nullptr;
  bool under_nc = false;
  // TrackMouseEvent's request (one at a time, as the pointer is one).
  HWND track = nullptr;
  DWORD track_flags = 0;
  DWORD hover_time = 0;
  POINT hover_origin{};
  // A caption button pressed and not yet released.
  HWND nc_window = nullptr;
  // Means something only while nc_window is set; it is not cleared when nc_window is.
  LRESULT nc_hit = 0;
  // The caption drag.
  HWND moving = nullptr;
  POINT move_from{};
  // The window's rectangle when the drag began. It stays unchanged during the drag, as both the
  // drag arithmetic and the cancelled move depend on it.
  RECT move_rect{};
  std::set<HWND> cues;  // top-level windows where Alt was pressed
};

// Allocated once and never freed, so input arriving while static objects are being destroyed still
// finds a live state.
PointerState& P() {
  static auto* state = new PointerState;
  return *state;
}

// One byte per virtual key: 0x80 means held, 0x01 is the lock state that flips on each fresh
// press. Like P(), the array is never destroyed.
std::array<std::atomic<BYTE>, 256>& Keys() {
  static auto* keys = new std::array<std::atomic<BYTE>, 256>{};
  return *keys;
}

bool Down(UINT vk) { return (Keys()[vk & 0xFF].load() & 0x80) != 0; }

// A key goes down (toggling its lock state on each first press) or up.
void SetKey(UINT vk, bool down) {
  vk &= 0xFF;
  BYTE state = Keys()[vk].load();
  // A press flips the low bit only if the key was up, so auto-repeat leaves it alone. From 0x00, a
  // press gives 0x81, a repeat keeps 0x81 and the release leaves 0x01; the next press gives 0x80
  // and its release 0x00.
  if (down)
    state = static_cast<BYTE>(0x80 | ((state & 0x80) ? (state & 1) : (state & 1) ^ 1));
  else
    state &= 1;
  Keys()[vk] = state;
}

// Zero, negative and non-numeric texts all yield the fallback, because atoi returns 0 for text it
// cannot read: "250" gives 250, "abc" gives the fallback.
int IntSetting(const char* name, int fallback) {
  auto text = pal::Setting(name);
  if (!text) return fallback;
  int value = std::atoi(text->c_str());
  return value > 0 ? value : fallback;
}

LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
// The casts to short restore the sign, which matters for points left of or above the origin: -5 is
// packed as 0xFFFB and must come back as -5, not 65531.
POINT ParamPoint(LPARAM l) {
  return POINT{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(l))), static_cast<short>(HIWORD(static_cast<ULONG_PTR>(l)))};
}

// Reads only the atomic key array and takes no lock, so PointerInput may call it while holding the
// state's mutex.
WPARAM ModifierFlags() {
  WPARAM flags = 0;
  if (Down(VK_SHIFT)) flags |= MK_SHIFT;
  if (Down(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

// Until the first pointer event or SetCursorPos, the cursor counts as being in the middle of the
// screen, for example at 960,540 on a 1920 by 1080 screen. Takes the lock, so it must not be
// called with it held.
POINT CursorNow() {
  std::lock_guard guard(P().lock);
  if (!P().placed) return POINT{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
  return P().pos;
}

bool SameThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

void HoverDue(HWND window, UINT_PTR);

// Starts (or starts again from the pointer's place) the hover time.
void ArmHover(HWND window, DWORD time) { SetSystemTimer(window, kHoverTimer, time, HoverDue); }

void HoverDue(HWND window, UINT_PTR) {
  // The timer would repeat, while a hover is reported once per request, so it is stopped before
  // anything else.
  KillSystemTimer(window, kHoverTimer);
  bool nonclient = false;
  POINT at{};
  {
    std::lock_guard guard(P().lock);
    auto& p = P();
    // The request may have been cancelled or replaced, or the pointer may have moved to another
    // window, since the timer was set. Such a late tick is dropped.
    if (p.track != window || !(p.track_flags & TME_HOVER) || p.under != window) return;
    nonclient = (p.track_flags & TME_NONCLIENT) != 0;
    at = p.pos;
    // Only the hover part is used up. A request for hover and leave keeps its leave flag, so the
    // window still hears when the pointer goes.
    p.track_flags &= ~TME_HOVER;
    if (!p.track_flags) p.track = nullptr;
  }
  if (nonclient) {
    PostMessageW(window, WM_NCMOUSEHOVER, static_cast<WPARAM>(NonClientHit(window, at)), PointParam(at));
  } else {
    POINT client = at;
    ScreenToClient(window, &client);
    PostMessageW(window, WM_MOUSEHOVER, P().buttons | ModifierFlags(), PointParam(client));
  }
}

// Where the pointer now is: a tracked window it left hears of it; a hover
// whose pointer strayed out of the hover rectangle starts again.
void NotePointerOver(HWND target, bool nonclient, POINT at) {
  HWND left = nullptr;
  bool left_nc = false;
  HWND rearm = nullptr;
  DWORD rearm_time = 0;
  {
    std::lock_guard guard(P().lock);
    auto& p = P();
    p.under = target;
    p.under_nc = nonclient;
    if (p.track) {
      bool tracked_nc = (p.track_flags & TME_NONCLIENT) != 0;
      // Moving between the client and non-client area of one window also counts as leaving, since
      // a request covers just one of the two. The request ends here, so a program must call
      // TrackMouseEvent again to hear of the next leave.
      if (p.track != target || tracked_nc != nonclient) {
        if (p.track_flags & TME_LEAVE) {
          left = p.track;
          left_nc = tracked_nc;
        }
        KillSystemTimer(p.track, kHoverTimer);
        p.track = nullptr;
        p.track_flags = 0;
      } else if (p.track_flags & TME_HOVER) {
        int half_x = GetSystemMetrics(SM_CXDOUBLECLK) / 2, half_y = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // The hover rectangle is centred on the origin and uses the double-click size. With a
        // width of 4 the half is 2: a shift of 2 pixels lets the timer run on, while a shift of 3
        // makes the new point the origin and restarts the wait.
        if (std::abs(at.x - p.hover_origin.x) > half_x || std::abs(at.y - p.hover_origin.y) > half_y) {
          p.hover_origin = at;
          rearm = p.track;
          rearm_time = p.hover_time;
        }
      }
    }
  }
  // Posted after the lock is released, from the copies taken above, since the request itself may
  // already be cleared.
  if (left) PostMessageW(left, left_nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  if (rearm) ArmHover(rearm, rearm_time);
}

// Ends a drag and sends the WM_EXITSIZEMOVE that pairs with the one BeginMove opened. Does nothing
// if no drag is running, or if the window has gone meanwhile. On cancel the window first returns
// to its starting corner.
void EndMove(bool cancel) {
  HWND moving;
  RECT start;
  {
    std::lock_guard guard(P().lock);
    // Taking the handle out under the lock means that of two calls only one finishes the drag. It
    // also ends the drag state before the window procedure runs, so input it causes is routed
    // normally.
    moving = std::exchange(P().moving, nullptr);
    start = P().move_rect;
  }
  if (!moving || !IsWindow(moving)) return;
  if (cancel) SetWindowPos(moving, nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(moving, WM_EXITSIZEMOVE, 0, 0);
}

void BeginMove(HWND window) {
  HWND top = GetAncestor(window, GA_ROOT);
  // A maximized window is not dragged.
  if (!top || IsZoomed(top)) return;
  RECT r{};
  GetWindowRect(top, &r);
  {
    std::lock_guard guard(P().lock);
    if (P().moving) return;
    P().moving = top;
    // If no pointer position is known yet, the window's own corner serves as the grab point, so
    // the later offsets still have a base.
    P().move_from = P().placed ? P().pos : POINT{r.left, r.top};
    P().move_rect = r;
  }
  SendMessageW(top, WM_ENTERSIZEMOVE, 0, 0);
}

void DragTo(POINT at) {
  HWND moving;
  RECT r;
  POINT from;
  {
    std::lock_guard guard(P().lock);
    moving = P().moving;
    r = P().move_rect;
    from = P().move_from;
  }
  if (!moving) return;
  // The offset is always measured from the start of the drag, not from the last step, so changes a
  // program makes to one proposal do not add up. With left 100, a grab at x 150 and the pointer at
  // x 180, the proposed left is 130.
  RECT proposed{r.left + at.x - from.x, r.top + at.y - from.y, r.right + at.x - from.x, r.bottom + at.y - from.y};
  SendMessageW(moving, WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
  // The window procedure may have altered the rectangle during WM_MOVING. Only its corner is used;
  // the size stays.
  SetWindowPos(moving, nullptr, proposed.left, proposed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lets a program block closing through its system menu: a greyed or removed SC_CLOSE item refuses
// the command. A window whose menu was never built counts as closable.
bool CloseAllowed(HWND top) {
  auto w = Find(top, false);
  if (!w || !w->system_menu) return true;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  if (!GetMenuItemInfoW(w->system_menu, SC_CLOSE, FALSE, &info)) return false;
  return !(info.fState & MFS_GRAYED);
}

void ShowSystemMenu(HWND window) {
  HWND top = GetAncestor(window, GA_ROOT);
  HMENU menu = GetSystemMenu(top, FALSE);
  if (!menu) return;
  UINT chosen = DriverTrackMenu(top, menu);
  // Zero means nothing was chosen. The window may have been destroyed while the menu was open, so
  // it is checked again.
  if (chosen && IsWindow(top)) SendMessageW(top, WM_SYSCOMMAND, chosen, 0);
}

UINT SystemCommandOf(LRESULT hit) {
  switch (hit) {
    case HTCLOSE:
      return SC_CLOSE;
    case HTMINBUTTON:
      return SC_MINIMIZE;
    case HTMAXBUTTON:
      return SC_MAXIMIZE;
    default:
      return 0;
  }
}

// These tables are parallel, indexed 0 for left, 1 for right and 2 for middle. PointerInput clamps
// the button to that range before indexing them.
constexpr UINT kClientDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kClientUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr UINT kClientDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
constexpr UINT kNcDown[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, 0x00A7};
constexpr UINT kNcUp[] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, 0x00A8};
constexpr UINT kNcDouble[] = {WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDBLCLK, 0x00A9};
constexpr WPARAM kButtonFlag[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
constexpr UINT kButtonKey[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

// Whether a press is the second of a double click: the same button on the
// same window within the double-click time and rectangle of the first.
bool SecondPress(HWND target, int button, POINT at) {
  std::lock_guard guard(P().lock);
  auto& p = P();
  DWORD now = GetTickCount();
  // The tick difference is unsigned, so it survives the counter's wrap: a press at 0xFFFFFFF0 and
  // one at 0x10 are 32 ms apart. The press is recorded below whatever the answer, so this must be
  // called once per press.
  bool second = !p.last_was_second && p.last_window == target && p.last_button == button &&
                now - p.last_time <= GetDoubleClickTime() &&
                std::abs(at.x - p.last_pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(at.y - p.last_pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  p.last_window = target;
  p.last_button = button;
  p.last_time = now;
  p.last_pt = at;
  p.last_was_second = second;
  return second;
}

}  // namespace

// Puts all keys up and drops their lock bits as well. Clearing last_window makes the next press a
// first one, and windows stop showing keyboard cues until Alt is pressed again. A drag or a
// tracking request is left as it is.
void ReleaseAllInput() {
  for (auto& key : Keys()) key = 0;
  std::lock_guard guard(P().lock);
  P().buttons = 0;
  P().last_window = nullptr;
  P().cues.clear();
}

void ForgetLastClick() {
  std::lock_guard guard(P().lock);
  P().last_window = nullptr;
}

// The order of the steps matters: state is recorded first, so handlers that ask for the cursor or
// a key see this event already applied. After that the first owner wins: drag, scroll bar,
// capture, the forced window, then the hit test.
void PointerInput(PointerAction action, int button, POINT at, int wheel_delta, HWND forced, bool queued) {
  button = std::clamp(button, 0, 2);
  at.x = std::clamp<LONG>(at.x, 0, GetSystemMetrics(SM_CXSCREEN) - 1);
  at.y = std::clamp<LONG>(at.y, 0, GetSystemMetrics(SM_CYSCREEN) - 1);
  {
    std::lock_guard guard(P().lock);
    P().placed = true;
    P().pos = at;
    if (action == PointerAction::Press) P().buttons |= kButtonFlag[button];
    if (action == PointerAction::Release) P().buttons &= ~kButtonFlag[button];
  }
  if (action == PointerAction::Press || action == PointerAction::Release)
    SetKey(kButtonKey[button], action == PointerAction::Press);
  bool moving;
  {
    std::lock_guard guard(P().lock);
    moving = P().moving != nullptr;
  }
  if (moving) {
    // The drag of a window owns the pointer until the button comes up.
    if (action == PointerAction::Move) DragTo(at);
    if (action == PointerAction::Release) EndMove(false);
    return;
  }
  // A pressed scroll bar owns the pointer until the button comes up.
  if ((action == PointerAction::Move || (action == PointerAction::Release && button == 0)) &&
      DriveOwnScrollBar(at, action == PointerAction::Release))
    return;
  HWND capture = GetCapture();
  LRESULT hit = HTCLIENT;
  // Only the hit test can change hit. With capture or a forced window it stays HTCLIENT, so the
  // target gets client messages even when the pointer is outside its client area.
  HWND target = capture ? capture : forced ? forced : HitTest(at, &hit);
  if (!target || !IsWindow(target)) return;
  // Worked out before a disabled window turns hit into HTERROR, which would otherwise make a
  // client point look non-client to the tracking below.
  bool nonclient = hit != HTCLIENT;
  if (!capture && (!IsWindowEnabled(GetAncestor(target, GA_ROOT)) || !IsWindowEnabled(target))) hit = HTERROR;
  NotePointerOver(target, nonclient, at);
  WPARAM keys;
  {
    std::lock_guard guard(P().lock);
    keys = P().buttons | ModifierFlags();
  }
  if (action == PointerAction::Wheel) {
    HWND focus = GetFocus();
    HWND to = focus ? focus : target;
    // The wheel goes to the focus window when there is one, with the point in screen coordinates,
    // unlike the client mouse messages below.
    if (hit != HTERROR)
      SendMessageW(to, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(wheel_delta)),
                   PointParam(at));
    return;
  }
  if (action == PointerAction::Release && button == 0) {
    HWND nc_window;
    LRESULT nc_hit;
    {
      std::lock_guard guard(P().lock);
      // DefaultPointerMessage stores nc_window when a caption button is pressed. Taking it out
      // here makes the release count once, wherever it happens; sliding off the button before
      // releasing does nothing, and the release is not passed on as a button message.
      nc_window = std::exchange(P().nc_window, nullptr);
      nc_hit = P().nc_hit;
    }
    if (nc_window) {
      // A caption button acts when released over itself.
      if (!capture && target == nc_window && hit == nc_hit && IsWindow(nc_window))
        SendMessageW(nc_window, WM_SYSCOMMAND, SystemCommandOf(nc_hit), PointParam(at));
      return;
    }
  }
  // The short circuit matters: SecondPress overwrites the last press, so a move or release must
  // not reach it.
  bool second = action == PointerAction::Press && SecondPress(target, button, at);
  auto w = Find(target, false);
  // The non-client area reports double clicks for any window, the client area only if the class
  // has CS_DBLCLKS. Otherwise the second press arrives as a plain button-down.
  bool double_click = second && (nonclient || (w && (w->window_class->style & CS_DBLCLKS)));
  UINT message = action == PointerAction::Move      ? (nonclient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE)
                 : action == PointerAction::Press   ? (nonclient ? (double_click ? kNcDouble : kNcDown)[button]
                                                                 : (double_click ? kClientDouble : kClientDown)[button])
                                                    : (nonclient ? kNcUp : kClientUp)[button];
  if (!capture) {
    // The cursor is told the client area's message, wherever the pointer is.
    UINT told = action == PointerAction::Move    ? WM_MOUSEMOVE
                : action == PointerAction::Press ? kClientDown[button]
                                                 : kClientUp[button];
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(told)));
    // A disabled window gets WM_SETCURSOR with HTERROR and nothing more. The handler may also have
    // destroyed the window, so it is checked before further use.
    if (hit == HTERROR || !IsWindow(target)) return;
  }
  // Activation happens before the press is delivered, so the handler already runs in the active
  // window. It is limited to windows of the calling thread, and may itself destroy the target.
  if (action == PointerAction::Press && SameThread(target)) {
    HWND root = GetAncestor(target, GA_ROOT);
    if (root && root != GetActiveWindow()) SetActiveWindow(root);
    if (!IsWindow(target)) return;
  }
  // Only moves are ever posted. Presses and releases are sent, so their handlers have finished
  // when this function returns.
  const bool post = queued && action == PointerAction::Move;
  const auto deliver = [&](WPARAM wparam, LPARAM lparam) {
    if (post)
      PostMessageW(target, message, wparam, lparam);
    else
      SendMessageW(target, message, wparam, lparam);
  };
  if (nonclient) {
    // Non-client messages carry the hit code and a screen point; client messages carry the held
    // buttons and modifiers with a client point.
    deliver(static_cast<WPARAM>(hit), PointParam(at));
  } else {
    POINT client = at;
    ScreenToClient(target, &client);
    deliver(keys, PointParam(client));
  }
}

void KeyInput(UINT vk, bool down, HWND fallback) {
  vk &= 0xFF;
  bool was_down = Down(vk);
  SetKey(vk, down);
  bool moving;
  {
    std::lock_guard guard(P().lock);
    moving = P().moving != nullptr;
  }
  // The key state was already updated above, so GetKeyState stays right, but no window hears of
  // keys during a drag.
  if (moving) {
    // Keys end the drag of a window: Enter where it is, Escape back.
    if (down && (vk == VK_RETURN || vk == VK_ESCAPE)) EndMove(vk == VK_ESCAPE);
    return;
  }
  HWND focus = GetFocus();
  // The focus is used only if it lies within the fallback window, or if no fallback was given. If
  // the focus is in another window, the fallback itself gets the key.
  HWND target = focus && (!fallback || focus == fallback || IsChild(fallback, focus)) ? focus : fallback;
  if (!target) target = GetActiveWindow();
  if (!target) return;
  // Ctrl with Alt does not count as Alt, so such combinations arrive as ordinary WM_KEYDOWN rather
  // than as system keys.
  bool alt = Down(VK_MENU) && !Down(VK_CONTROL);
  if (vk == VK_MENU && down) {
    std::lock_guard guard(P().lock);
    if (HWND root = GetAncestor(target, GA_ROOT)) P().cues.insert(root);
  }
  bool system = alt || vk == VK_MENU || vk == VK_F10;
  UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // Bit 0 is a repeat count of 1, bit 29 says Alt is held, bit 30 that the key was already down.
  // Alt+F4 gives 0x20000001 at first and 0x60000001 on repeat. Releasing F4 with Alt still held
  // adds bits 30 and 31, giving 0xE0000001.
  LPARAM lparam = 1 | (alt ? (1 << 29) : 0) | (was_down ? (1 << 30) : 0);
  if (!down) lparam = static_cast<LPARAM>(static_cast<ULONG_PTR>(lparam) | 0xC0000000u);
  // Going through DWORD keeps bit 31 from being sign-extended into the upper half of a 64-bit
  // LPARAM.
  PostMessageW(target, message, vk, static_cast<LPARAM>(static_cast<DWORD>(lparam)));
  bool shift = Down(VK_SHIFT), control = Down(VK_CONTROL);
  if (down && vk == VK_F1 && !shift && !control && !alt) PostMessageW(target, WM_KEYF1, 0, 0);
  // The context-menu key, and Shift+F10, ask for the menu at no point.
  if ((!down && vk == VK_APPS) || (down && vk == VK_F10 && shift && !control && !alt))
    PostMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), static_cast<LPARAM>(-1));
}

// The setting forces cues on for all windows; otherwise they show once Alt has been pressed in the
// same top-level window, and stay on after Alt is released.
bool ShowsKeyboardCues(HWND window) {
  auto setting = pal::Setting("keyboard.cues");
  if (setting && *setting == "1") return true;
  HWND root = GetAncestor(window, GA_ROOT);
  std::lock_guard guard(P().lock);
  return P().cues.count(root) != 0;
}

// Clears each reference to the window, so that no later input acts on its handle. A drag of it
// ends without WM_EXITSIZEMOVE.
void ForgetPointerWindow(HWND window) {
  {
    std::lock_guard guard(P().lock);
    auto& p = P();
    if (p.track == window) p.track = nullptr, p.track_flags = 0;
    if (p.under == window) p.under = nullptr;
    if (p.last_window == window) p.last_window = nullptr;
    if (p.nc_window == window) p.nc_window = nullptr;
    if (p.moving == window) p.moving = nullptr;
    p.cues.erase(window);
  }
}

// Returns true when the message is dealt with and *result holds its answer, false when the caller
// should go on with it. Actions are mostly sent on as further messages, not performed directly, so
// a program can step in at each stage.
bool DefaultPointerMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  *result = 0;
  auto w = Find(window, false);
  if (!w) return false;
  bool child = (w->style & WS_CHILD) && w->parent;
  switch (message) {
    case WM_NCHITTEST:
      *result = NonClientHit(window, ParamPoint(lparam));
      return true;
    case WM_SETCURSOR: {
      // A parent may set the cursor for its children.
      if (child && SendMessageW(w->parent, WM_SETCURSOR, wparam, lparam)) {
        *result = TRUE;
        return true;
      }
      // The hit code is signed: HTERROR is -2 and arrives as 0xFFFE, so without the cast to short
      // the comparison would never match.
      auto hit = static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam)));
      if (hit == HTERROR) return true;
      if (hit == HTCLIENT) {
        // Without a class cursor the current one is left alone and the result stays 0, telling a
        // child that asked its parent that nothing was set.
        if (w->window_class->cursor) {
          SetCursor(w->window_class->cursor);
          *result = TRUE;
        }
        return true;
      }
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      *result = TRUE;
      return true;
    }
    case WM_NCLBUTTONDOWN:
      switch (static_cast<LRESULT>(wparam)) {
        case HTCAPTION:
          // The low four bits carry the hit code and are masked off again under WM_SYSCOMMAND:
          // 0xF010 | 2 is 0xF012, and 0xF012 & 0xFFF0 is SC_MOVE again, which starts the drag.
          SendMessageW(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lparam);
          break;
        case HTSYSMENU:
          SendMessageW(window, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lparam);
          break;
        case HTVSCROLL:
        case HTHSCROLL:
          PressOwnScrollBar(window, static_cast<LRESULT>(wparam), ParamPoint(lparam));
          break;
        case HTCLOSE:
        case HTMINBUTTON:
        case HTMAXBUTTON: {
          // The press only notes the button. The command follows in PointerInput if the left
          // button is released over the same one.
          std::lock_guard guard(P().lock);
          P().nc_window = window;
          P().nc_hit = static_cast<LRESULT>(wparam);
          break;
        }
        default:
          break;
      }
      return true;
    case WM_NCLBUTTONDBLCLK:
      if (static_cast<LRESULT>(wparam) == HTSYSMENU) {
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, lparam);
      } else if (static_cast<LRESULT>(wparam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
        SendMessageW(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, lparam);
      } else {
        // As a second press of the same kind.
        return DefaultPointerMessage(window, WM_NCLBUTTONDOWN, wparam, lparam, result);
      }
      return true;
    case WM_NCRBUTTONUP:
      SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), lparam);
      return true;
    case WM_RBUTTONUP: {
      // WM_RBUTTONUP has a client point while WM_CONTEXTMENU expects a screen point. The
      // non-client case above already has one and passes it through.
      POINT at = ParamPoint(lparam);
      ClientToScreen(window, &at);
      SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), PointParam(at));
      return true;
    }
    case WM_CONTEXTMENU: {
      if (child) return false;  // passed up to the parent
      // A point of -1 means the menu was asked for by keyboard, so it must not be hit-tested as a
      // position; the system menu then stays closed.
      LRESULT hit = lparam == -1 ? HTNOWHERE : NonClientHit(window, ParamPoint(lparam));
      if (hit == HTCAPTION || hit == HTSYSMENU) ShowSystemMenu(window);
      return true;
    }
    case WM_SYSCOMMAND: {
      // Commands given to a child act on its top-level window.
      HWND top = child ? GetAncestor(window, GA_ROOT) : window;
      switch (static_cast<UINT>(wparam) & 0xFFF0) {
        case SC_CLOSE:
          if (CloseAllowed(top)) SendMessageW(top, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(top, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(top, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(top, SW_RESTORE);
          break;
        case SC_MOVE:
          BeginMove(top);
          break;
        case SC_MOUSEMENU:
          ShowSystemMenu(top);
          break;
        case SC_KEYMENU:
          if (lparam == u' ') ShowSystemMenu(top);
          break;
        default:
          break;
      }
      return true;
    }
    case WM_SYSKEYDOWN:
      // Bit 29 tells Alt+F4 from a plain F4. Closing goes through SC_CLOSE, so a greyed close item
      // blocks it as well.
      if (wparam == VK_F4 && (static_cast<ULONG_PTR>(lparam) & (1u << 29))) {
        SendMessageW(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      }
      return false;
    case WM_SYSCHAR:
      if (wparam == u' ') SendMessageW(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, u' ');
      return true;
    case WM_KEYF1: {
      HELPINFO info{};
      info.cbSize = sizeof info;
      info.iContextType = HELPINFO_WINDOW;
      info.iCtrlId = GetDlgCtrlID(window);
      info.hItemHandle = window;
      info.MousePos = CursorNow();
      SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      return true;
    }
    case WM_CANCELMODE: {
      if (GetCapture() == window) ReleaseCapture();
      bool mine;
      {
        std::lock_guard guard(P().lock);
        mine = P().moving == window;
      }
      // Called after the lock is released, because EndMove takes it itself. The window stays where
      // the drag had brought it.
      if (mine) EndMove(false);
      return true;
    }
    case WM_MOUSEWHEEL:
      // An unhandled wheel message climbs from child to parent until a window handles it or the
      // top level is reached.
      if (child) *result = SendMessageW(w->parent, message, wparam, lparam);
      return true;
    default:
      return false;
  }
}

}  // namespace pal::user

using namespace pal::user;

PAL_EXPORT BOOL GetCursorPos(POINT* point) {
  if (!point) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  *point = CursorNow();
  return TRUE;
}

// Takes the same path as a real move: the point is clamped to the screen, and a drag, tracking and
// mouse messages all respond.
PAL_EXPORT BOOL SetCursorPos(int x, int y) {
  PointerInput(PointerAction::Move, 0, POINT{x, y}, 0, nullptr);
  return TRUE;
}

PAL_EXPORT UINT GetDoubleClickTime() { return static_cast<UINT>(IntSetting("mouse.doubleclicktime", 500)); }

PAL_EXPORT BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& p = P();
  // Answered before the window check, because in a query hwndTrack is filled in here and need not
  // be valid on entry.
  if (track->dwFlags & TME_QUERY) {
    std::lock_guard guard(p.lock);
    track->dwFlags = p.track ? p.track_flags : 0;
    track->hwndTrack = p.track;
    track->dwHoverTime = p.hover_time;
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HWND window = track->hwndTrack;
  DWORD wanted = track->dwFlags & (TME_HOVER | TME_LEAVE);
  bool nonclient = (track->dwFlags & TME_NONCLIENT) != 0;
  if (track->dwFlags & TME_CANCEL) {
    std::lock_guard guard(p.lock);
    if (p.track == window) {
      p.track_flags &= ~wanted;
      if (wanted & TME_HOVER) KillSystemTimer(window, kHoverTimer);
      // TME_NONCLIENT only qualifies a request, so once neither hover nor leave remains the whole
      // request is dropped.
      if (!(p.track_flags & (TME_HOVER | TME_LEAVE))) p.track = nullptr, p.track_flags = 0;
    }
    return TRUE;
  }
  DWORD hover = track->dwHoverTime == HOVER_DEFAULT ? static_cast<DWORD>(IntSetting("mouse.hovertime", 400))
                                                    : track->dwHoverTime;
  bool over;
  {
    std::lock_guard guard(p.lock);
    // Relies on the window and area NotePointerOver last recorded, not on a fresh hit test.
    over = p.under == window && p.under_nc == nonclient;
    if (over) {
      if (p.track && p.track != window) KillSystemTimer(p.track, kHoverTimer);
      // A second request for the same window adds to the first, so asking for leave and later for
      // hover keeps both. A request for another window replaces the old one, whose timer was
      // stopped just above.
      p.track_flags = (p.track == window ? p.track_flags : 0) | wanted | (nonclient ? TME_NONCLIENT : 0);
      p.track = window;
      if (wanted & TME_HOVER) {
        p.hover_time = hover;
        p.hover_origin = p.pos;
      }
    }
  }
  if (!over) {
    // The pointer is elsewhere: it has left already.
    if (wanted & TME_LEAVE) PostMessageW(window, nonclient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  if (wanted & TME_HOVER) ArmHover(window, hover);
  return TRUE;
}

// Builds the menu on first use and keeps it with the window, so a program's changes last.
// Reverting destroys it and returns null; the next plain call builds a new one from the window's
// style at that time.
PAL_EXPORT HMENU GetSystemMenu(HWND window, BOOL revert) {
  auto w = Find(window);
  if (!w) return nullptr;
  if (revert) {
    if (w->system_menu) DestroyMenu(std::exchange(w->system_menu, nullptr));
    return nullptr;
  }
  if (w->system_menu) return w->system_menu;
  HMENU menu = CreatePopupMenu();
  DWORD style = w->style;
  bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
  // The commands' names are the system's, in the user's interface language.
  auto add = [menu](UINT flags, UINT_PTR command, SystemText name) {
    AppendMenuW(menu, flags, command, LoadSystemText(name).c_str());
  };
  // Restore is usable only if the window is minimized or maximized at the moment the menu is
  // built.
  if (boxes) add(IsIconic(window) || IsZoomed(window) ? MF_STRING : MF_GRAYED, SC_RESTORE, SystemText::kRestoreCommand);
  add(MF_STRING, SC_MOVE, SystemText::kMoveCommand);
  if (style & WS_THICKFRAME) add(MF_STRING, SC_SIZE, SystemText::kSizeCommand);
  if (style & WS_MINIMIZEBOX) add(MF_STRING, SC_MINIMIZE, SystemText::kMinimizeCommand);
  if (style & WS_MAXIMIZEBOX) add(MF_STRING, SC_MAXIMIZE, SystemText::kMaximizeCommand);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(MF_STRING, SC_CLOSE, SystemText::kCloseCommand);
  w->system_menu = menu;
  return menu;
}

// Moves the held bit to the sign and keeps the lock bit: a stored 0x81 returns 0x8001, so a held
// key tests as negative.
PAL_EXPORT SHORT GetKeyState(int virtual_key) {
  BYTE state = Keys()[static_cast<size_t>(virtual_key) & 0xFF].load();
  return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 1));
}

// Reads the same array as GetKeyState but reports only whether the key is held, without the lock
// bit.
PAL_EXPORT SHORT GetAsyncKeyState(int virtual_key) {
  return static_cast<SHORT>((Keys()[static_cast<size_t>(virtual_key) & 0xFF].load() & 0x80) ? 0x8000 : 0);
}
