// The scripted driver that stands in for the user, and the message box,
// which is a dialog of the layer's own that the driver answers like any
// other.
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "pal/codepage.h"
#include "pal/controls.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "window_table.h"
#include "system_texts.h"

// A sanitizer build names the frames of a stack itself.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace pal::user {
namespace {

// Plays a queue of scripted steps against modal windows and menus in place of a user, and keeps a
// record of each one as it ends. Steps built by the pal::ui functions go into one shared state
// behind one lock; a modal loop calls DriverTurn, which takes the front step if it fits the window
// and turns it into pointer, key or control messages. A window that gets neither a step nor input
// for the idle time is asked to close, and at the next such turn is ended. Message boxes are built
// as dialogs here, so steps answer them the same way. The lock is not recursive: code that holds
// it must not call a function that takes it again.
struct Driver {
  std::mutex lock;
  std::deque<ui::Step> steps;
  std::vector<ui::WindowShown> shown;
  DWORD idle = 0;  // 0: the setting's
  std::map<HWND, std::pair<std::u16string, UINT>> boxes;
  std::map<HWND, std::vector<std::u16string>> notes;
  std::set<HWND> asked_to_close;
  std::vector<UINT> beeps;
  // When a modal loop last took a step or was closed by the driver: a loop
  // kept busy by its own messages (timers, posts) that takes no step for
  // longer than kScriptLimit ends the test program.
  std::chrono::steady_clock::time_point progress = std::chrono::steady_clock::now();
};

// Far beyond what any page takes between two steps of a script, or to end
// by itself, on a loaded machine.
constexpr auto kScriptLimit = std::chrono::seconds(120);

// The state is allocated once and not deleted, so a thread or a static destructor that still runs
// while the program exits finds it intact.
Driver& D() {
  static auto* driver = new Driver;
  return *driver;
}

// Gives a label as it looks on screen: a single & is dropped and a doubled one becomes one, so
// "&Save && exit" gives "Save & exit". An & at the very end is dropped too.
std::u16string WithoutAmpersands(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') out.push_back(u'&'), ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// The buffer has one place more than the reported length, for the terminator. The string is then
// cut to what was really copied, since the text may have become shorter between the two calls.
std::u16string TextOfWindow(HWND window) {
  int n = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(n) + 1, 0);
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), n + 1)));
  return text;
}

// Travels through the LPARAM of EnumChildWindows to FindByText. The text must already be without
// its ampersands, because only the window's side is stripped there.
struct Search {
  std::u16string text;
  HWND found = nullptr;
};

// Returning FALSE ends the enumeration, so of several controls with the same text the first one
// visited is taken.
BOOL FindByText(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  if (WithoutAmpersands(TextOfWindow(window)) == search->text) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Takes the lock itself, so it must not be called with the lock held. The note waits under the
// window's handle until RecordDialog moves it into that window's record.
void Note(HWND modal, std::u16string note) {
  std::lock_guard guard(D().lock);
  D().notes[modal].push_back(std::move(note));
}

// A step with an id is looked up by id, and one with id 0 by its target text. When nothing is
// found the result is null and a note says what was missing, so callers only have to stop.
HWND ControlFor(HWND modal, const ui::Step& step) {
  if (step.id != 0) {
    HWND control = GetDlgItem(modal, step.id);
    if (!control) {
      // Controls of a child dialog (a property sheet's page) count too.
      struct ById {
        int id;
        HWND found = nullptr;
      } search{step.id};
      // EnumChildWindows goes down through the descendants, where GetDlgItem sees only direct
      // children. The control must be visible because several pages may use the same id, and only
      // the page on show is meant.
      EnumChildWindows(
          modal,
          [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<ById*>(lp);
            if (GetDlgCtrlID(w) == s->id && IsWindowVisible(w)) {
              s->found = w;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&search));
      control = search.found;
    }
    if (!control) Note(modal, u"no control " + ToUtf16(std::to_string(step.id)));
    return control;
  }
  Search search{WithoutAmpersands(step.target)};
  EnumChildWindows(modal, FindByText, reinterpret_cast<LPARAM>(&search));
  if (!search.found) Note(modal, u"no control \"" + step.target + u"\"");
  return search.found;
}

// Keeps a step from working a control that a user could not: a hidden or disabled one gets a note
// and the step is dropped. Visibility here includes the parents, so a control on a hidden page
// counts as hidden.
bool Reachable(HWND modal, HWND control) {
  if (!IsWindowVisible(control)) {
    Note(modal, u"control " + ToUtf16(std::to_string(GetDlgCtrlID(control))) + u" is hidden");
    return false;
  }
  if (!IsWindowEnabled(control)) {
    Note(modal, u"control " + ToUtf16(std::to_string(GetDlgCtrlID(control))) + u" is disabled");
    return false;
  }
  return true;
}

// The time given to SetIdleTime comes first, then the setting, then 500 ms. A setting that is
// missing, not a number, zero or negative falls through to 500.
DWORD IdleTime() {
  {
    // The lock covers only this look and is let go before the setting is read. As the function
    // takes the lock, callers must ask for the idle time before they lock.
    std::lock_guard guard(D().lock);
    if (D().idle) return D().idle;
  }
  auto text = pal::Setting("driver.idletime");
  int value = text ? std::atoi(text->c_str()) : 0;
  return value > 0 ? static_cast<DWORD>(value) : 500;
}

// The result is in screen coordinates, as PointerInput gets them elsewhere. With left 100 and
// right 151, x is 100 + 51 / 2 = 125.
POINT CentreOf(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  return POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

// A whole click: the pointer goes there, presses and lets go; a click of a
// step of its own is never the second of a double click.
void ClickAt(POINT at, int button, HWND forced, int presses) {
  // Done once per call, not once per press: with two presses the second can still pair with the
  // first, which is how DoubleClick works, while neither pairs with an earlier step.
  ForgetLastClick();
  PointerInput(PointerAction::Move, button, at, 0, forced);
  for (int i = 0; i < presses; ++i) {
    // An earlier press or release may have destroyed the control, for instance a button that
    // closes its dialog, and its handle must not be used after that.
    if (forced && !IsWindow(forced)) return;
    PointerInput(PointerAction::Press, button, at, 0, forced);
    // The press alone can destroy the control as well; then there is nothing left to let go over.
    if (forced && !IsWindow(forced)) return;
    PointerInput(PointerAction::Release, button, at, 0, forced);
  }
}

// Names the control as the forced target, so that the click is meant for it and not for whatever
// window lies at that point.
void ClickControl(HWND control) { ClickAt(CentreOf(control), 0, control, 1); }

// Click is in the list although a plain left click on a control is not run by RunPointer; Run
// sorts that case out before it gets there.
bool IsPointerStep(ui::Step::Kind kind) {
  using Kind = ui::Step::Kind;
  return kind == Kind::Move || kind == Kind::Press || kind == Kind::Release || kind == Kind::DoubleClick ||
         kind == Kind::Wheel || kind == Kind::Drag || kind == Kind::Click;
}

void RunPointer(const ui::Step& step, HWND modal) {
  using Kind = ui::Step::Kind;
  POINT at = step.point;
  HWND control = nullptr;
  // A step at a point skips both the lookup and the Reachable test: it acts on the screen, as a
  // mouse does, whatever lies there.
  if (!step.at_point) {
    control = ControlFor(modal, step);
    if (!control || !Reachable(modal, control)) return;
    at = CentreOf(control);
  }
  int button = static_cast<int>(step.button);
  switch (step.kind) {
    case Kind::Click:
      // A click by id reaches its control wherever it lies; at a point,
      // whatever is there.
      ClickAt(at, button, step.at_point || step.button != ui::Button::Left ? nullptr : control, 1);
      break;
    case Kind::DoubleClick:
      // Two presses in one ClickAt call, with no forced target, so the pair lands on the window
      // under the pointer.
      ClickAt(at, button, nullptr, 2);
      break;
    case Kind::Move:
      // A move on its own goes through the message loop, as a user's does.
      PointerInput(PointerAction::Move, button, at, 0, nullptr, true);
      break;
    case Kind::Press:
      // The pointer is moved first so that the press happens at its target even when the step
      // before left the pointer elsewhere. No release follows: the button stays down until a later
      // Release step.
      PointerInput(PointerAction::Move, button, at, 0, nullptr);
      PointerInput(PointerAction::Press, button, at, 0, nullptr);
      break;
    case Kind::Release:
      PointerInput(PointerAction::Move, button, at, 0, nullptr);
      PointerInput(PointerAction::Release, button, at, 0, nullptr);
      break;
    case Kind::Wheel:
      // The wheel turns where the pointer is, so it has to be brought over the target first.
      PointerInput(PointerAction::Move, button, at, 0, nullptr);
      PointerInput(PointerAction::Wheel, button, at, step.delta, nullptr);
      break;
    case Kind::Drag: {
      ForgetLastClick();
      PointerInput(PointerAction::Move, button, at, 0, nullptr);
      PointerInput(PointerAction::Press, button, at, 0, nullptr);
      // The way is cut in two so that the window sees a move between the press and the end point.
      // A drag from (10, 10) to (110, 50) passes through (60, 30).
      POINT half{at.x + (step.to.x - at.x) / 2, at.y + (step.to.y - at.y) / 2};
      PointerInput(PointerAction::Move, button, half, 0, nullptr);
      PointerInput(PointerAction::Move, button, step.to, 0, nullptr);
      // The release is at the end point, after a move there, so a window that follows the moves
      // has the final place before the button goes up.
      PointerInput(PointerAction::Release, button, step.to, 0, nullptr);
      break;
    }
    default:
      break;
  }
}

// Runs with no lock held, because a step may open another modal window whose loop takes further
// steps from the same queue before this call returns.
void Run(const ui::Step& step, HWND modal) {
  using Kind = ui::Step::Kind;
  // A left click on a control named by id or text stays in this function and ends in ClickControl.
  // Clicks at a point or with another button go to RunPointer with the other pointer steps.
  if (IsPointerStep(step.kind) && (step.kind != Kind::Click || step.at_point || step.button != ui::Button::Left)) {
    RunPointer(step, modal);
    return;
  }
  switch (step.kind) {
    case Kind::Key:
      // The step's index carries the virtual key for the key kinds, and the whole stroke is sent
      // in one turn.
      KeyInput(static_cast<UINT>(step.index), true, modal);
      KeyInput(static_cast<UINT>(step.index), false, modal);
      return;
    case Kind::KeyDown:
    case Kind::KeyUp:
      KeyInput(static_cast<UINT>(step.index), step.kind == Kind::KeyDown, modal);
      return;
    case Kind::Close:
      // Posted and not sent, so the window handles the close from its own message loop after this
      // turn has returned.
      PostMessageW(modal, WM_CLOSE, 0, 0);
      return;
    case Kind::Call:
      // An exception from the script's action must not unwind through the modal loop and the
      // window code beneath it, so it becomes a note in the window's record.
      try {
        if (step.call) step.call(modal);
      } catch (...) {
        Note(modal, u"the step's action failed");
      }
      return;
    default:
      break;
  }
  // From here on each kind acts on a control, so one lookup and one Reachable test serve them all.
  HWND control = ControlFor(modal, step);
  if (!control || !Reachable(modal, control)) return;
  switch (step.kind) {
    case Kind::Click:
      ClickControl(control);
      break;
    case Kind::Type:
      // Typing goes after what the field holds, as after a click past its end.
      SetFocus(control);
      if (IsClass(control, u"Edit")) {
        // Start and end of the selection are both the text's length, which puts the caret at the
        // end with nothing selected; otherwise the first character could replace a selection.
        int end = GetWindowTextLengthW(control);
        SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(end), end);
      }
      // One message goes out per UTF-16 unit, so a character outside the basic plane arrives as
      // two messages, its high surrogate first.
      for (char16_t c : step.text) SendMessageW(control, WM_CHAR, c, 1);
      break;
    case Kind::SetText:
      SetFocus(control);
      if (IsClass(control, u"Edit")) {
        // As a paste over the whole text.
        PasteText(control, step.text);
      } else {
        SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.text.c_str()));
        if (IsClass(control, u"ComboBox")) {
          // The parent is told in the order that typing in a combo box gives: the update before
          // the change.
          NotifyParent(control, CBN_EDITUPDATE);
          NotifyParent(control, CBN_EDITCHANGE);
        }
      }
      break;
    case Kind::Select: {
      int index = step.index;
      // A text takes precedence over the index. Without one, the step's own index goes to
      // ChooseListItem as it is.
      if (!step.text.empty()) {
        // The item is found among those the control shows (list, combo,
        // tab or tree items).
        ui::ControlShown shown = ui::DescribeControl(control);
        auto it = std::find(shown.items.begin(), shown.items.end(), step.text);
        // The place in DescribeControl's items serves as the index, so for a tree it counts in
        // depth-first order. Equal texts give the first of them, and a text that is not there
        // gives -1.
        index = it == shown.items.end() ? -1 : static_cast<int>(it - shown.items.begin());
      }
      SetFocus(control);
      if (!ChooseListItem(control, index))
        Note(modal, u"control " + ToUtf16(std::to_string(GetDlgCtrlID(control))) + u" has no item " +
                        (step.text.empty() ? ToUtf16(std::to_string(index)) : u"\"" + step.text + u"\""));
      break;
    }
    case Kind::Check:
      // Three rounds are enough to go through a three-state box. From unchecked to
      // BST_INDETERMINATE, the first click gives checked, the second indeterminate, and the third
      // round finds the state right and stops. A click may also destroy the control, hence the
      // IsWindow test.
      for (int i = 0; i < 3 && IsWindow(control); ++i) {
        if (SendMessageW(control, BM_GETCHECK, 0, 0) == step.index) break;
        ClickControl(control);
        DWORD kind = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
        // A button that the program checks itself gets one click.
        if (kind == BS_CHECKBOX || kind == BS_RADIOBUTTON || kind == BS_3STATE) break;
      }
      break;
    default:
      break;
  }
}

}  // namespace

namespace {

// A script that nothing answers for kScriptLimit fails the program with what
// it waited for, rather than leaving it hanging.
void ExitIfStuck(HWND modal) {
  // The reason is put together under the lock but printed after it is released, since Describe,
  // called further down, takes the same lock.
  std::u16string waiting;
  {
    std::lock_guard guard(D().lock);
    if (std::chrono::steady_clock::now() - D().progress < kScriptLimit) return;
    if (D().steps.empty())
      waiting = u"no step is queued, and the window does not end by itself";
    else if (!D().steps.front().window.empty())
      waiting = u"the next step waits for a window captioned \"" + D().steps.front().window + u"\"";
    else
      waiting = u"the next step is not taken";
  }
  std::fprintf(stderr, "\nthe scripted driver took no step for %lld s in the modal window \"%s\": %s\n",
               static_cast<long long>(kScriptLimit.count()), ToUtf8(TextOfWindow(modal)).c_str(),
               ToUtf8(waiting).c_str());
  // What the window is: its class and text, and the windows that own it.
  for (HWND w = modal; w; w = GetWindow(w, GW_OWNER) ? GetWindow(w, GW_OWNER) : GetParent(w)) {
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    std::fprintf(stderr, "  %s %p: class \"%s\", text \"%s\"\n", w == modal ? "window" : "owned by",
                 static_cast<void*>(w), ToUtf8(name).c_str(), ToUtf8(TextOfWindow(w)).c_str());
  }
  // What a user typed (a key, a password) is not written out: edit boxes
  // give only their length.
  const ui::WindowShown shown = ui::Describe(modal);
  for (const ui::ControlShown& c : shown.controls) {
    if (!c.visible || c.text.empty()) continue;
    if (c.class_name == u"Edit")
      std::fprintf(stderr, "  control %d (Edit): %zu characters\n", c.id, c.text.size());
    else
      std::fprintf(stderr, "  control %d (%s): \"%s\"\n", c.id, ToUtf8(c.class_name).c_str(), ToUtf8(c.text).c_str());
  }
  // The loop runs inside the call that opened the window: this thread's
  // stack names it.
  std::fprintf(stderr, "  the calls that opened it:\n");
  // The stack is written straight to the descriptor, past stdio's buffer, so what has been printed
  // so far must go out first to keep the order.
  std::fflush(stderr);
  // The symbol is weak: its address is null unless a sanitizer runtime is linked in, and then
  // backtrace does the work.
  if (__sanitizer_print_stack_trace) {
    __sanitizer_print_stack_trace();
  } else {
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  }
  std::fflush(stderr);
  // Ends the process at once, without destructors or exit handlers, which could wait for the very
  // loop that is stuck. The exit code is 3.
  std::_Exit(3);
}

}  // namespace

// One turn of a modal loop: run a step, or else wait for input, or else close the window. True
// means the loop should go on as usual; false means that the idle time ran out and the window was
// told to end.
bool DriverTurn(HWND modal) {
  ui::Step step;
  bool have = false;
  {
    std::lock_guard guard(D().lock);
    // Only the front step is looked at. If it names another caption it stays there and holds back
    // those behind it, so steps keep their order across nested windows.
    if (!D().steps.empty() && (D().steps.front().window.empty() || D().steps.front().window == TextOfWindow(modal))) {
      step = std::move(D().steps.front());
      D().steps.pop_front();
      have = true;
    }
  }
  if (have) {
    {
      std::lock_guard guard(D().lock);
      // Stamped before the step runs, because the step may open a nested modal loop that measures
      // its own waiting from this time.
      D().progress = std::chrono::steady_clock::now();
    }
    Run(step, modal);
    return true;
  }
  // Input that arrives within the idle time keeps the window open. A window that keeps itself busy
  // in this way never gets as far as the closing below, so the long limit is tested here.
  if (WaitForInput(IdleTime())) {
    ExitIfStuck(modal);
    return true;
  }
  {
    std::lock_guard guard(D().lock);
    // Acting on an idle window counts as progress too, so a script that merely lets windows time
    // out does not run into the limit.
    D().progress = std::chrono::steady_clock::now();
  }
  bool asked;
  {
    std::lock_guard guard(D().lock);
    // The insertion fails when the window is already in the set, so `asked` is false at the first
    // idle turn and true from the second on.
    asked = !D().asked_to_close.insert(modal).second;
  }
  auto w = Find(modal, false);
  // First a polite WM_CLOSE, which the window may refuse. At the next idle turn a dialog is ended
  // with IDCANCEL and another window destroyed, the latter only from its own thread, since
  // DestroyWindow does not work from any other.
  if (!asked)
    PostMessageW(modal, WM_CLOSE, 0, 0);
  else if (w && w->is_dialog)
    EndDialog(modal, IDCANCEL);
  else if (w && w->thread == GetCurrentThreadId())
    DestroyWindow(modal);
  return false;
}

void DriverIdle(HWND modal) { DriverTurn(modal); }

namespace {
// Flattens the menu depth-first: a submenu's own entry comes first and its items follow it. A step
// can therefore choose a nested item directly, without opening the submenus above it.
void MenuControls(HMENU menu, std::vector<ui::ControlShown>* out) {
  for (const MenuItemView& item : MenuItems(menu)) {
    ui::ControlShown c{};
    c.id = static_cast<int>(item.id);
    c.class_name = item.separator ? u"Separator" : item.submenu ? u"Submenu" : u"MenuItem";
    c.text = item.text;
    c.enabled = item.enabled;
    c.visible = true;
    c.check = item.checked ? BST_CHECKED : BST_UNCHECKED;
    c.selection = -1;
    out->push_back(std::move(c));
    if (item.submenu) MenuControls(item.submenu, out);
  }
}
}  // namespace

// Stands in for the menu's own loop and returns the chosen item's id, or 0 when none was chosen.
// Waiting messages are handled before a step is taken, and the menu is recorded once, after the
// loop, however it ended.
UINT DriverTrackMenu(HWND owner, HMENU menu) {
  ui::WindowShown shown;
  shown.class_name = u"#32768";
  MenuControls(menu, &shown.controls);
  UINT chosen = 0;
  for (;;) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit message has been taken off the queue here, so it is posted again with its exit
        // code for the loop outside the menu.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    ui::Step step;
    bool have = false;
    // Fetched before the lock is taken, because IdleTime takes the same lock.
    DWORD idle = IdleTime();
    {
      std::lock_guard guard(D().lock);
      // A menu accepts steps that name no window or name the menu's class. A step for a captioned
      // window stays queued; the menu then closes after the idle time and leaves the step to that
      // window.
      if (!D().steps.empty() && (D().steps.front().window.empty() || D().steps.front().window == u"#32768")) {
        step = std::move(D().steps.front());
        D().steps.pop_front();
        have = true;
      }
    }
    if (!have) {
      if (WaitForInput(idle)) continue;
      shown.closed_by_driver = true;
      break;
    }
    using Kind = ui::Step::Kind;
    // Both ways of dismissing a menu leave `chosen` at 0.
    if (step.kind == Kind::Close || (step.kind == Kind::Key && step.index == static_cast<int>(VK_ESCAPE))) break;
    if (step.kind == Kind::Call) {
      try {
        if (step.call) step.call(owner);
      } catch (...) {
        shown.notes.push_back(u"the step's action failed");
      }
      continue;
    }
    if (step.kind != Kind::Click) {
      shown.notes.push_back(u"not a step for a menu");
      continue;
    }
    std::u16string wanted = WithoutAmpersands(step.target);
    auto it = std::find_if(shown.controls.begin(), shown.controls.end(), [&](const ui::ControlShown& c) {
      // An id takes precedence over the text. Separators and submenu entries have other class
      // names, so they are never chosen even when their text fits.
      return c.class_name == u"MenuItem" && (step.id ? c.id == step.id : WithoutAmpersands(c.text) == wanted);
    });
    if (it == shown.controls.end()) {
      shown.notes.push_back(step.id ? u"no menu item " + ToUtf16(std::to_string(step.id)) : u"no menu item \"" + step.target + u"\"");
      continue;
    }
    if (!it->enabled) {
      shown.notes.push_back(u"menu item " + ToUtf16(std::to_string(it->id)) + u" is disabled");
      // The menu stays open after a step that failed, as it does for a user, and the next step
      // gets its chance.
      continue;
    }
    chosen = static_cast<UINT>(it->id);
    break;
  }
  shown.result = chosen;
  std::lock_guard guard(D().lock);
  D().shown.push_back(std::move(shown));
  return chosen;
}

// Must run while the window is still known to the window table and before its handle can be used
// again, since notes, box text and the closing mark are all filed under the handle.
void RecordDialog(HWND dialog) {
  auto w = Find(dialog, false);
  if (!w) return;
  // Describe locks for itself, so it comes before the lock below. It also reads the box's text and
  // type, which are erased only afterwards.
  ui::WindowShown shown = ui::Describe(dialog);
  shown.result = w->dialog_result;
  std::lock_guard guard(D().lock);
  // Erasing both answers whether the driver had asked this window to close and clears the mark for
  // a later window with the same handle.
  shown.closed_by_driver = D().asked_to_close.erase(dialog) > 0;
  if (auto n = D().notes.find(dialog); n != D().notes.end()) {
    shown.notes = std::move(n->second);
    D().notes.erase(n);
  }
  D().boxes.erase(dialog);
  D().shown.push_back(std::move(shown));
}

// Files the text and type as they were passed to the message box, so that Describe can report them
// exactly and not from the label control.
void NoteMessageBox(HWND box, std::u16string text, UINT type) {
  std::lock_guard guard(D().lock);
  D().boxes[box] = {std::move(text), type};
}

}  // namespace pal::user

namespace pal::ui {

using pal::user::D;

// The members are filled by position: kind, id, target, text, index, action. Those a kind does not
// use stay empty, or -1 for the index. None of these builders names a window, so such a step goes
// to whichever window is next to take one.
Step Click(int id) { return Step{Step::Kind::Click, id, {}, {}, -1, {}, {}}; }
Step ClickText(std::u16string_view text) { return Step{Step::Kind::Click, 0, std::u16string(text), {}, -1, {}, {}}; }
Step Type(int id, std::u16string_view text) { return Step{Step::Kind::Type, id, {}, std::u16string(text), -1, {}, {}}; }
Step SetText(int id, std::u16string_view text) {
  return Step{Step::Kind::SetText, id, {}, std::u16string(text), -1, {}, {}};
}
Step Select(int id, int index) { return Step{Step::Kind::Select, id, {}, {}, index, {}, {}}; }
// The item's text must not be empty: Run takes an empty text to mean that the index counts, and
// that is -1 here.
Step SelectText(int id, std::u16string_view item) {
  return Step{Step::Kind::Select, id, {}, std::u16string(item), -1, {}, {}};
}
// The wanted BST_* state travels in the index, where Run compares it with the answer to
// BM_GETCHECK.
Step Check(int id, UINT state) { return Step{Step::Kind::Check, id, {}, {}, static_cast<int>(state), {}, {}}; }
Step Key(UINT virtual_key) { return Step{Step::Kind::Key, 0, {}, {}, static_cast<int>(virtual_key), {}, {}}; }
Step Close() { return Step{Step::Kind::Close, 0, {}, {}, -1, {}, {}}; }
Step Call(std::function<void(HWND)> action) { return Step{Step::Kind::Call, 0, {}, {}, -1, std::move(action), {}}; }
// A message box's buttons have their answers as ids, so answering IDYES is a click on the control
// with the id IDYES.
Step Answer(int button) { return Click(button); }

namespace {
// Setting at_point is what makes RunPointer use the point and ignore the id.
Step PointerStep(Step::Kind kind, POINT at, Button button) {
  Step s{kind, 0, {}, {}, -1, {}, {}};
  s.at_point = true;
  s.point = at;
  s.button = button;
  return s;
}
// Leaves at_point alone, so RunPointer looks the control up when the step runs and aims at its
// centre as it is then, not as it was when the step was queued.
Step ControlStep(Step::Kind kind, int id, Button button) {
  Step s{kind, id, {}, {}, -1, {}, {}};
  s.button = button;
  return s;
}
Step KeyStep(Step::Kind kind, UINT virtual_key) { return Step{kind, 0, {}, {}, static_cast<int>(virtual_key), {}, {}}; }
}  // namespace

Step MoveTo(POINT screen) { return PointerStep(Step::Kind::Move, screen, Button::Left); }
Step MoveOver(int id) { return ControlStep(Step::Kind::Move, id, Button::Left); }
Step Press(POINT screen, Button button) { return PointerStep(Step::Kind::Press, screen, button); }
Step PressOn(int id, Button button) { return ControlStep(Step::Kind::Press, id, button); }
Step Release(POINT screen, Button button) { return PointerStep(Step::Kind::Release, screen, button); }
Step ReleaseOn(int id, Button button) { return ControlStep(Step::Kind::Release, id, button); }
// Only builds a step; the function of the same name in pal::user is the one that moves and
// presses.
Step ClickAt(POINT screen, Button button) { return PointerStep(Step::Kind::Click, screen, button); }
// With the left button this comes to the same as Click. With another button the click goes to
// whatever window lies at the control's centre.
Step ClickOn(int id, Button button) { return ControlStep(Step::Kind::Click, id, button); }
Step DoubleClickAt(POINT screen) { return PointerStep(Step::Kind::DoubleClick, screen, Button::Left); }
Step DoubleClickOn(int id) { return ControlStep(Step::Kind::DoubleClick, id, Button::Left); }
Step WheelAt(POINT screen, int delta) {
  Step s = PointerStep(Step::Kind::Wheel, screen, Button::Left);
  s.delta = delta;
  return s;
}
Step WheelOn(int id, int delta) {
  Step s = ControlStep(Step::Kind::Wheel, id, Button::Left);
  s.delta = delta;
  return s;
}
Step Drag(POINT from, POINT to, Button button) {
  Step s = PointerStep(Step::Kind::Drag, from, button);
  s.to = to;
  return s;
}
Step DragFrom(int id, POINT to) {
  Step s = ControlStep(Step::Kind::Drag, id, Button::Left);
  s.to = to;
  return s;
}
Step KeyDown(UINT virtual_key) { return KeyStep(Step::Kind::KeyDown, virtual_key); }
Step KeyUp(UINT virtual_key) { return KeyStep(Step::Kind::KeyUp, virtual_key); }
// Keys go down in the given order and up in reverse, so modifiers enclose the key: Control and S
// give Control down, S down, S up, Control up.
std::vector<Step> Chord(std::initializer_list<UINT> keys) {
  std::vector<Step> steps;
  for (UINT k : keys) steps.push_back(KeyDown(k));
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) steps.push_back(KeyUp(*it));
  return steps;
}

// The condition is tested before the clock, so one that already holds gives true even with a time
// of 0. The clock is looked at only between rounds: a long message handler can overrun the limit.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Waits at most 5 ms, so that a condition changed by another thread without a message is
    // noticed soon, and without spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

bool Idle(HWND window) {
  if (!IsWindow(window)) return false;
  // Takes one driver turn for a window whose loop the caller runs itself. False means that the
  // window is gone or has been told to end.
  return user::DriverTurn(window);
}

void Queue(Step step) {
  std::lock_guard guard(D().lock);
  D().steps.push_back(std::move(step));
}

void Queue(std::vector<Step> steps) {
  // One lock for the whole group keeps its steps together, so another thread's steps cannot land
  // inside a chord.
  std::lock_guard guard(D().lock);
  for (auto& s : steps) D().steps.push_back(std::move(s));
}

size_t PendingSteps() {
  std::lock_guard guard(D().lock);
  return D().steps.size();
}

void Reset() {
  std::lock_guard guard(D().lock);
  D().steps.clear();
  D().shown.clear();
  D().notes.clear();
  D().asked_to_close.clear();
  D().beeps.clear();
  D().idle = 0;
  // Restarts the clock of the long limit, so that time spent before this script is not counted
  // against it.
  D().progress = std::chrono::steady_clock::now();
  // Runs with the lock still held, so it must not come back to anything here that takes the lock.
  user::ReleaseAllInput();
}

std::vector<UINT> Beeps() {
  std::lock_guard guard(D().lock);
  return D().beeps;
}

void SetIdleTime(DWORD milliseconds) {
  // A time of 0 goes back to the setting or its default, since IdleTime reads 0 as not set.
  std::lock_guard guard(D().lock);
  D().idle = milliseconds;
}

std::vector<WindowShown> Shown() {
  // Hands out a copy, so the caller can look through the records while windows on other threads
  // add more. They stand in the order in which they were recorded.
  std::lock_guard guard(D().lock);
  return D().shown;
}

// The pointer leads into this record's own list and is good only as long as the record lives and
// the list is unchanged. Where an id occurs twice, as with the icon and label of a message box,
// the first one is returned.
const ControlShown* WindowShown::Control(int id) const {
  for (auto& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

namespace {
// A tree's items in depth-first order; the selection is the place of the
// selected item in that order.
void DescribeTree(HWND tree, ControlShown* c) {
  auto next = [&](UINT how, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  };
  HTREEITEM selected = next(TVGN_CARET, nullptr);
  // The lambda gets itself as an argument because it cannot name itself. Siblings are handled by
  // the loop and children by recursion, so the depth of calls is that of the tree. A with children
  // A1 and A2, then B, gives A, A1, A2, B.
  auto walk = [&](auto&& self, HTREEITEM item) -> void {
    for (; item; item = next(TVGN_NEXT, item)) {
      WCHAR text[256] = {};
      TVITEMW tv{};
      tv.mask = TVIF_TEXT;
      tv.hItem = item;
      tv.pszText = text;
      tv.cchTextMax = 256;
      SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
      // Read before the item is added, so the size is the place it is about to take: in the order
      // A, A1, A2, B, a selected B gives 3.
      if (item == selected) c->selection = static_cast<int>(c->items.size());
      c->items.emplace_back(text);
      self(self, next(TVGN_CHILD, item));
    }
  };
  walk(walk, next(TVGN_ROOT, nullptr));
}
}  // namespace

ControlShown DescribeControl(HWND child) {
  ControlShown c{};
  c.id = GetDlgCtrlID(child);
  WCHAR name[64];
  GetClassNameW(child, name, 64);
  c.class_name = name;
  c.text = user::TextOfWindow(child);
  c.enabled = IsWindowEnabled(child) != FALSE;
  // Takes the control's own style bit and not IsWindowVisible, so a control still counts as
  // visible while its dialog is hidden. Reachable is stricter.
  c.visible = (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
  c.check = user::IsClass(child, u"Button") ? static_cast<UINT>(SendMessageW(child, BM_GETCHECK, 0, 0)) : 0;
  c.selection = -1;
  bool list = user::IsClass(child, u"ListBox"), combo = user::IsClass(child, u"ComboBox");
  if (list || combo) {
    c.selection = static_cast<int>(SendMessageW(child, list ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
    int n = static_cast<int>(SendMessageW(child, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      int len = static_cast<int>(SendMessageW(child, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
      // A negative length is the control's error answer, and turned into a size it would be
      // enormous.
      if (len < 0) continue;
      // The extra places hold the terminator, and also the item's data value, which a list that
      // stores no strings writes in place of text.
      std::u16string item(static_cast<size_t>(len) + sizeof(ULONG_PTR), 0);
      SendMessageW(child, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
      item.resize(static_cast<size_t>(len));
      c.items.push_back(std::move(item));
    }
  }
  if (user::IsClass(child, u"SysTreeView32")) DescribeTree(child, &c);
  if (user::IsClass(child, u"SysListView32")) {
    // The search starts before the first item, so this is the first selected one, or -1 when there
    // is none. Further selected items are not reported.
    c.selection = static_cast<int>(SendMessageW(child, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    int n = static_cast<int>(SendMessageW(child, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[256] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 256;
      SendMessageW(child, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      c.items.emplace_back(text);
    }
  }
  // A trackbar has no items; its selection is the position of its thumb.
  if (user::IsClass(child, u"msctls_trackbar32")) c.selection = static_cast<int>(SendMessageW(child, TBM_GETPOS, 0, 0));
  if (user::IsClass(child, u"SysTabControl32")) {
    c.selection = static_cast<int>(SendMessageW(child, TCM_GETCURSEL, 0, 0));
    int n = static_cast<int>(SendMessageW(child, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[256] = {};
      TCITEMW item{TCIF_TEXT, 0, 0, text, 256, 0, 0};
      SendMessageW(child, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      c.items.emplace_back(text);
    }
  }
  return c;
}

WindowShown Describe(HWND window) {
  WindowShown shown;
  // A window that is gone gives an empty record and not an error.
  if (!IsWindow(window)) return shown;
  shown.caption = user::TextOfWindow(window);
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  shown.class_name = name;
  shown.owner = GetWindow(window, GW_OWNER);
  {
    // The lock ends with this block, before the children are described, because that sends
    // messages to windows whose code may itself need the lock.
    std::lock_guard guard(D().lock);
    if (auto b = D().boxes.find(window); b != D().boxes.end()) {
      shown.text = b->second.first;
      shown.type = b->second.second;
    }
  }
  EnumChildWindows(
      window,
      [](HWND child, LPARAM lparam) -> BOOL {
        // The parts a control makes of its own (a combo's edit, a list's
        // header, a label being edited) are shown as that control.
        HWND parent = GetParent(child);
        if (user::IsClass(parent, u"ComboBox") || user::IsClass(parent, u"SysListView32") ||
            user::IsClass(parent, u"SysTreeView32"))
          return TRUE;
        reinterpret_cast<WindowShown*>(lparam)->controls.push_back(DescribeControl(child));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

}  // namespace pal::ui

namespace {

// A box with the do-not-show-again check box keeps the check's state here
// as it ends, since the record of the box is made after its controls went.
struct BoxState {
  // Set by the caller to ask for the check box; `ticked` is the answer, written by MessageBoxProc
  // when the box ends.
  bool with_check = false;
  bool ticked = false;
};

// The columns a text takes, a character of the wide East Asian scripts (and
// their full-width forms) taking two.
size_t TextColumns(std::u16string_view text) {
  // Counts UTF-16 units, so an ideograph outside the basic plane still comes to two, one for each
  // surrogate. An ideograph of the basic plane followed by "ab" takes 4 columns.
  size_t columns = 0;
  for (char16_t c : text)
    columns += (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                       (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60)
                   ? 2
                   : 1;
  return columns;
}

INT_PTR MessageBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // Keeps the pointer to the box's state for the later commands. It is null for a box without a
    // check box, so it is tested before use.
    SetWindowLongPtrW(box, DWLP_USER, lparam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wparam);
  // Ticking the check box answers nothing.
  if (id == pal::ui::kDontShowAgainCheck) return TRUE;
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER));
  auto end = [&](int answer) {
    // The check is read before EndDialog, while the control is sure to exist.
    if (state && state->with_check) state->ticked = IsDlgButtonChecked(box, pal::ui::kDontShowAgainCheck) == BST_CHECKED;
    EndDialog(box, answer);
  };
  HWND button = GetDlgItem(box, id);
  // A command whose id belongs to a button ends the box with that id. The icon and the label share
  // 0xFFFF and so can never be an answer.
  if (button && id != 0xFFFF) {
    end(id);
    return TRUE;
  }
  // Escape and the close box: Cancel when there is one; a box with only OK
  // answers OK; Yes/No and Abort/Retry/Ignore cannot be dismissed.
  if (id == IDCANCEL) {
    HWND first = GetDlgItem(box, IDOK);
    // The controls follow each other in the template's order, so what comes after OK shows whether
    // it is the only button. The check box does not count and is stepped over.
    HWND next = first ? GetWindow(first, GW_HWNDNEXT) : nullptr;
    if (next && GetDlgCtrlID(next) == pal::ui::kDontShowAgainCheck) next = GetWindow(next, GW_HWNDNEXT);
    if (first && !GetDlgItem(box, IDYES) && next == nullptr) end(IDOK);
  }
  return TRUE;
}

// The box of MessageBoxW; with `state` set, also the check box of
// SHMessageBoxCheckW.
int ShowBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, BoxState* state) {
  using pal::user::DialogItem;
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  using pal::user::SystemText;
  struct Button {
    int id;
    SystemText label;
  };
  // The buttons are the system's own, named in the user's language.
  static const std::vector<Button> kSets[] = {
      {{IDOK, SystemText::kOk}},
      {{IDOK, SystemText::kOk}, {IDCANCEL, SystemText::kCancel}},
      {{IDABORT, SystemText::kAbort}, {IDRETRY, SystemText::kRetry}, {IDIGNORE, SystemText::kIgnore}},
      {{IDYES, SystemText::kYes}, {IDNO, SystemText::kNo}, {IDCANCEL, SystemText::kCancel}},
      {{IDYES, SystemText::kYes}, {IDNO, SystemText::kNo}},
      {{IDRETRY, SystemText::kRetry}, {IDCANCEL, SystemText::kCancel}},
  };
  // The low four bits choose the set, in the order of the MB_* values: MB_YESNO is 4 and gives Yes
  // and No. Values from 6 on have no set here and fail.
  UINT set = type & 0xF;
  if (set >= std::size(kSets)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto& buttons = kSets[set];
  // The default button is held from bit 8 on and is limited to the buttons there are:
  // MB_DEFBUTTON3 gives 2, which in a box of two buttons becomes 1, the second.
  size_t default_index = std::min<size_t>((type >> 8) & 0xF, buttons.size() - 1);
  pal::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.point_size = 9;
  t.face = u"Segoe UI";
  t.caption = caption ? std::u16string(pal::WideView(caption)) : pal::user::LoadSystemText(SystemText::kError);
  std::u16string message = text ? std::u16string(pal::WideView(text)) : std::u16string();
  // A box the user may silence is wide enough for its check box's text too.
  const std::u16string check_text =
      state && state->with_check ? pal::user::LoadSystemText(SystemText::kDontShowAgain) : std::u16string();
  // The widest need wins, in dialog units, with the message counted up to 60 characters. Three
  // buttons and a message of 40 characters give the larger of 180 and 200.
  short width = static_cast<short>(std::max<size_t>({60 * buttons.size(), 40 + 4 * std::min<size_t>(message.size(), 60),
                                                     check_text.empty() ? 0 : 30 + 4 * TextColumns(check_text)}));
  t.cx = width;
  t.cy = 60;
  // The icon the type asks for (stop, question, warning, information)
  // stands left of the text.
  static constexpr WORD kIcons[] = {0, 32513, 32514, 32515, 32516};
  // The icon is held in bits 4 to 7: MB_ICONWARNING is 0x30, so the kind is 3 and the icon 32515.
  // Kind 0 and kinds beyond the table show none.
  const UINT icon_kind = (type & 0xF0) >> 4;
  const WORD icon = icon_kind < std::size(kIcons) ? kIcons[icon_kind] : 0;
  const short text_left = icon ? 36 : 10;
  if (icon) {
    // The box grows by the 26 units the text moves to the right, so the label keeps its width: 200
    // - 10 - 10 and 226 - 36 - 10 are both 180.
    width = static_cast<short>(width + text_left - 10);
    t.cx = width;
    DialogItem picture;
    picture.style = WS_VISIBLE | SS_ICON;
    picture.x = 8;
    picture.y = 8;
    picture.cx = 20;
    picture.cy = 20;
    picture.id = 0xFFFF;
    picture.class_name = u"Static";
    picture.title_ordinal = icon;
    t.items.push_back(picture);
  }
  DialogItem label;
  label.style = WS_VISIBLE | SS_LEFT;
  label.x = text_left;
  label.y = 10;
  label.cx = static_cast<short>(width - text_left - 10);
  label.cy = 24;
  label.id = 0xFFFF;
  label.class_name = u"Static";
  label.title = message;
  t.items.push_back(label);
  for (size_t i = 0; i < buttons.size(); ++i) {
    DialogItem b;
    // The first button opens a group, so the arrow keys move among the buttons, and only the
    // default one gets the style that answers Enter.
    b.style = WS_VISIBLE | WS_TABSTOP | (i == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
    // Lays the buttons out from the right edge, 55 units apart and 50 wide. Three in a width of
    // 200 stand at 35, 90 and 145, and the last ends 5 units before the edge.
    b.x = static_cast<short>(width - 55 * static_cast<short>(buttons.size() - i));
    b.y = 40;
    b.cx = 50;
    b.cy = 14;
    b.id = static_cast<DWORD>(buttons[i].id);
    b.class_name = u"Button";
    b.title = pal::user::LoadSystemText(buttons[i].label);
    t.items.push_back(b);
  }
  // The check box has to come after the buttons: MessageBoxProc expects it right behind OK when it
  // works out whether OK stands alone.
  if (state && state->with_check) {
    t.cy = 76;
    DialogItem check;
    check.style = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    check.x = 10;
    check.y = 58;
    check.cx = static_cast<short>(width - 20);
    check.cy = 12;
    check.id = static_cast<DWORD>(pal::ui::kDontShowAgainCheck);
    check.class_name = u"Button";
    check.title = check_text;
    t.items.push_back(check);
  }
  // The state pointer reaches MessageBoxProc with WM_INITDIALOG. It must stay valid until RunModal
  // returns, which holds for a caller that keeps the state on its stack.
  HWND box = pal::user::CreateDialogFromTemplate(nullptr, t, owner, MessageBoxProc, reinterpret_cast<LPARAM>(state),
                                                 true);
  if (!box) return 0;
  // Filed before the modal loop starts, so that a step that describes the open box already finds
  // its text and type.
  pal::user::NoteMessageBox(box, message, type);
  SetFocus(GetDlgItem(box, buttons[default_index].id));
  return static_cast<int>(pal::user::RunModal(box, owner));
}

// Under this key of the current user there is one value for each silenced box. Its presence is
// what counts; its content is not read.
constexpr char16_t kDontShowAgainKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";

}  // namespace

PAL_EXPORT int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return ShowBox(owner, text, caption, type, nullptr);
}

PAL_EXPORT int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // Converting the texts can run out of memory, and an exception must not leave an exported
  // function that C code calls.
  try {
    // Both texts are in the layer's ANSI code page, as the program wrote them.
    auto wide = [](LPCSTR narrow) -> std::optional<std::u16string> {
      // Null stays null and does not become an empty text, so a missing caption still gets the
      // default one from ShowBox.
      if (!narrow) return std::nullopt;
      int n = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
      if (n <= 0) return std::u16string();
      std::u16string out(static_cast<size_t>(n), u'\0');
      MultiByteToWideChar(CP_ACP, 0, narrow, -1, out.data(), n);
      // With -1 as the length the count includes the terminator: "Hi" gives 3 places, and the last
      // is dropped because the string keeps its own.
      out.pop_back();
      return out;
    };
    // The converted strings live in these variables until the box has been answered, so the
    // pointers passed on stay good while it is open.
    auto wide_text = wide(text), wide_caption = wide(caption);
    return MessageBoxW(owner, wide_text ? wide_text->c_str() : nullptr, wide_caption ? wide_caption->c_str() : nullptr,
                       type);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

PAL_EXPORT BOOL MessageBeep(UINT type) {
  try {
    std::lock_guard guard(pal::user::D().lock);
    // Makes no sound: the type is only kept, for Beeps to return.
    pal::user::D().beeps.push_back(type);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT int SHMessageBoxCheckW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, int default_answer,
                                  LPCWSTR value_name) {
  // Without a value name there is nowhere to keep the user's choice, so the box comes without the
  // check box.
  if (!value_name || !*value_name) return ShowBox(owner, text, caption, type, nullptr);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kDontShowAgainKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // Asks only whether the value exists, with no room given for its type or data.
    const bool suppressed = RegQueryValueExW(key, value_name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    // No box is built in this case, so no step is used up and nothing is recorded as shown.
    if (suppressed) return default_answer;
  }
  BoxState state{true, false};
  const int answer = ShowBox(owner, text, caption, type, &state);
  // A box dismissed with Cancel, or not shown, does not stop later boxes:
  // the user has not answered its question.
  if (!state.ticked || answer == 0 || answer == IDCANCEL) return answer;
  // Creates the key when it is not there yet. If that fails the answer still stands, and the box
  // simply appears again next time.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kDontShowAgainKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    static constexpr char16_t kNo[] = u"no";
    // The size is in bytes and includes the terminator, as REG_SZ wants it: three units of two
    // bytes, so 6.
    RegSetValueExW(key, value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo), sizeof(kNo));
    RegCloseKey(key);
  }
  return answer;
}
