// Window classes and windows: creation and destruction, the parent and owner
// relations, window data, text, enabling, visibility, focus, properties and
// subclassing. Messages and queues are in messages.cpp.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "pal/actctx.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "window_registry.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Keeps a process-wide table of windows, window classes and top-level stacking order, and builds
// the window calls on top of it. A handle is a number that Find turns into a shared Window record.
// Creation picks a class, enters the window in the table, then sends WM_NCCREATE and WM_CREATE;
// destruction sends WM_DESTROY from the parent down, then WM_NCDESTROY from the children up, and
// unlinks the records. The lock guards the table, and lists are copied out of it before messages
// go out, since a window procedure may create or destroy windows. Focus, capture, hooks and
// subclass frames are kept per thread.
struct Tables {
  // Recursive, so a function that holds it may call another that takes it. Unlink and
  // ForgetThreadWindows call ForgetTopLevelWindow while they hold it.
  std::recursive_mutex lock;
  std::map<ULONG_PTR, std::shared_ptr<Window>> windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  // CreateWindowExW enters windows made without WS_CHILD here, except those of class #32769. The
  // order of child windows is that of their parent's children list, also topmost first.
  std::vector<HWND> z;  // top-level windows, topmost first
  // Grows by 4 for each window, so the first handles are 0x10020, 0x10024 and 0x10028. It is not
  // lowered when a window goes, so an old handle does not come to mean a newer window.
  ULONG_PTR next_handle = 0x10020;
  // Named classes count up from here, 0xC000 and then 0xC001; a system class named by a number
  // takes that number and uses none of these.
  ATOM next_atom = 0xC000;
};

// Built on the first call, which the language makes happen once even when threads race, and not
// freed afterwards.
Tables& T() {
  static Tables* tables = new Tables;  // windows may outlive static destruction order
  return *tables;
}

// Class and property names compare without case, as on Windows.
bool SameName(std::u16string_view a, std::u16string_view b) {
  // The sizes are compared first, which settles most mismatches without a copy. The copies supply
  // the terminating null that _wcsicmp needs and a view need not have: "Edit" matches "EDIT",
  // while "Edit" and "Edit2" already differ in size.
  return a.size() == b.size() && _wcsicmp(std::u16string(a).c_str(), std::u16string(b).c_str()) == 0;
}

// A class argument is a name or an atom in the low word.
std::u16string ClassArgument(LPCWSTR name) {
  // Tested before IS_INTRESOURCE, which would also accept null and take it for atom 0. An empty
  // result stands for no class.
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) {
    // The pointer value itself is the atom: 0x8002 passed as a name finds the class registered as
    // "#32770" and yields that name, so callers go on to compare by name alone.
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    std::lock_guard guard(T().lock);
    for (auto& c : T().classes)
      if (c->atom == atom) return c->name;
    return {};
  }
  return std::u16string(WideView(name));
}

// One of these exists per thread, so a thread sees and changes its own focus, active window and
// capture without the lock. The handles may outlive their windows, which is why users of them
// check IsWindow before sending.
struct FocusState {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
};
thread_local FocusState focus_state;

// Takes the window out of the stacking order, its parent's list and the handle table. The caller's
// shared pointer keeps the record itself alive, so its fields can still be read afterwards.
void Unlink(const std::shared_ptr<Window>& w) {
  std::lock_guard guard(T().lock);
  std::erase(T().z, w->handle);
  if (w->parent) {
    // The parent may have left the table already, in which case there is no list to take the
    // window out of.
    auto parent = T().windows.find(reinterpret_cast<ULONG_PTR>(w->parent));
    if (parent != T().windows.end()) std::erase(parent->second->children, w->handle);
  }
  std::erase(T().z, w->handle);
  // From here on Find fails for the handle and IsWindow answers FALSE.
  T().windows.erase(reinterpret_cast<ULONG_PTR>(w->handle));
  if (!(w->style & WS_CHILD)) pal::user::ForgetTopLevelWindow(w->handle);
}

// Returns a copy, so that DestroyWindow can go through it while the table changes. Windows already
// being destroyed are left out, as their own DestroyWindow call is still at work on them.
std::vector<HWND> OwnedBy(HWND owner) {
  std::vector<HWND> owned;
  std::lock_guard guard(T().lock);
  for (auto& [h, w] : T().windows)
    if (w->owner == owner && !w->destroying) owned.push_back(w->handle);
  return owned;
}

// Keeps the stacking rules: topmost windows above the others, and each owned
// window above its owner (in a band of its own when the owner is topmost).
void RestackLocked() {
  // The caller must hold the lock: the function takes none itself, and both the order and the
  // records are read here.
  auto& z = T().z;
  auto record = [](HWND h) {
    auto it = T().windows.find(reinterpret_cast<ULONG_PTR>(h));
    return it == T().windows.end() ? nullptr : it->second.get();
  };
  // Being stable, the partition keeps the order within each band. A handle with no record counts
  // as not topmost.
  std::stable_partition(z.begin(), z.end(), [&](HWND h) {
    auto* w = record(h);
    return w && (w->ex_style & WS_EX_TOPMOST);
  });
  // Each pass lifts one owned window found below its owner; owners form no
  // cycles, so the passes end.
  for (size_t pass = 0; pass <= z.size() * z.size(); ++pass) {
    // A lift shifts the positions, so the inner loop stops after one and the next pass scans again
    // from the top. A pass without a lift means the order is settled.
    bool lifted = false;
    for (size_t i = 0; i < z.size() && !lifted; ++i) {
      auto* w = record(z[i]);
      if (!w || !w->owner) continue;
      // Only the part above the window is searched. Getting the end of that part back means that
      // the owner is already below, or is not in the list, and nothing has to move.
      auto owner = std::find(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(i), w->owner);
      if (owner == z.begin() + static_cast<std::ptrdiff_t>(i)) continue;
      HWND moved = z[i];
      z.erase(z.begin() + static_cast<std::ptrdiff_t>(i));
      // The owner's iterator is still valid, because erasing from a vector disturbs only the
      // elements from the erased one onwards and the owner stands before it. With {owner, a,
      // owned} the window moves from position 2 to 0, giving {owned, owner, a}.
      z.insert(owner, moved);
      lifted = true;
    }
    if (!lifted) break;
  }
}

// Puts a top-level window at the top of its band (HWND_TOP), at the bottom
// (HWND_BOTTOM) or just below another top-level window.
bool Restack(HWND window, HWND after) {
  std::lock_guard guard(T().lock);
  auto& z = T().z;
  auto self = std::find(z.begin(), z.end(), window);
  // A window outside the top-level order, or one placed after itself, counts as done.
  if (self == z.end() || after == window) return true;
  // Checked before anything is erased, so an unknown `after` leaves the order as it was.
  if (after != HWND_TOP && after != HWND_BOTTOM && std::find(z.begin(), z.end(), after) == z.end()) return false;
  // The erase shifts the elements, so the place of `after` is searched for again below. Moving A
  // below C in {A, B, C} gives {B, C} and then {B, C, A}.
  z.erase(self);
  if (after == HWND_TOP)
    z.insert(z.begin(), window);
  else if (after == HWND_BOTTOM)
    z.push_back(window);
  else
    z.insert(std::find(z.begin(), z.end(), after) + 1, window);
  // The place asked for may break the stacking rules. An ordinary window put at HWND_TOP, for
  // instance, ends up below the topmost ones.
  RestackLocked();
  return true;
}

// The parent hears WM_DESTROY before its children, while the whole tree is still in the table.
// DestroyWindow runs this walk to its end before it starts SendNcDestroy.
void SendDestroy(const std::shared_ptr<Window>& w) {
  SendMessageW(w->handle, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard guard(T().lock);
    // Copied after the message, so that children made or destroyed by the WM_DESTROY handler are
    // accounted for, and copied at all because the handlers called below may change the list.
    children = w->children;
  }
  for (HWND child : children) {
    auto c = Find(child, false);
    if (!c) continue;
    // Set before the child hears anything, so that a handler that calls DestroyWindow on it gets
    // TRUE at once and the child is not walked a second time.
    c->destroying = true;
    SendDestroy(c);
  }
}

// Works from the children up, so a parent is still in the table while its children finish and
// unlink themselves from it.
void SendNcDestroy(const std::shared_ptr<Window>& w) {
  std::vector<HWND> children;
  {
    std::lock_guard guard(T().lock);
    children = w->children;
  }
  for (HWND child : children)
    if (auto c = Find(child, false)) SendNcDestroy(c);
  // Sent while the handle is still in the table, so the procedure can still use the window here.
  // What belongs to the window is released afterwards.
  SendMessageW(w->handle, WM_NCDESTROY, 0, 0);
  KillTimer(w->handle, 0);  // drops every timer of the window
  ForgetPaintMarks(w->handle);
  ForgetPointerWindow(w->handle);
  // The exchange clears the field before the menu is destroyed, so that nothing reached from the
  // call finds the old handle in the record.
  if (w->system_menu) DestroyMenu(std::exchange(w->system_menu, nullptr));
  ForgetScrollBars(w->handle);
  // Only the font in owned_font is deleted here. The one that WM_SETFONT stores in w->font stays
  // with whoever supplied it.
  if (w->owned_font) DeleteObject(std::exchange(w->owned_font, nullptr));
  // Cleared without sending anything, because the window has had its last message. DestroyWindow
  // runs on the window's own thread, so this is that thread's state.
  if (focus_state.focus == w->handle) focus_state.focus = nullptr;
  if (focus_state.active == w->handle) focus_state.active = nullptr;
  if (focus_state.capture == w->handle) focus_state.capture = nullptr;
  Unlink(w);
  // The handle can still be read after Unlink because `w` holds the record.
  AbandonMessagesTo(w->handle);
}

// Adds in 64 bits and clamps, so a huge size cannot wrap to the other side: 2000000000 +
// 2000000000 gives 2147483647, not a negative edge.
LONG Edge(int start, int extent) {
  return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(start) + extent, INT32_MIN, INT32_MAX));
}

// Whether `bytes` at `index` lie within the window's extra bytes.
bool ExtraFits(const Window& w, int index, size_t bytes) {
  // Callers pass no negative index. The sum is made in size_t, beyond the range of int. With 12
  // extra bytes, 8 bytes at index 4 fit exactly, while 8 bytes at index 8 would end at 16 and are
  // refused.
  if (static_cast<size_t>(index) + bytes <= w.extra.size()) return true;
  SetLastError(ERROR_INVALID_INDEX);
  return false;
}

LONG_PTR ReadExtra(const Window& w, int index, size_t bytes) {
  // Starts at zero because a 4-byte read fills only part of it. The copy goes through memcpy since
  // the index need not be aligned, and ExtraFits must have accepted the range beforehand.
  LONG_PTR value = 0;
  std::memcpy(&value, w.extra.data() + index, bytes);
  return value;
}

}  // namespace

// The shared pointer keeps the record alive after the lock is let go, even if the window is
// destroyed meanwhile, so a caller that has sent messages must ask again whether the window still
// exists. With `set_error` false, a miss leaves the last error alone, which suits internal probes.
std::shared_ptr<Window> Find(HWND handle, bool set_error) {
  if (handle != nullptr) {
    std::lock_guard guard(T().lock);
    auto it = T().windows.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it != T().windows.end()) return it->second;
  }
  if (set_error) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

// Drops a thread's windows without sending them any message. The parent's list is cleaned too,
// because the parent may belong to another thread and stay.
void ForgetThreadWindows(DWORD thread) {
  std::lock_guard guard(T().lock);
  for (auto it = T().windows.begin(); it != T().windows.end();) {
    if (it->second->thread == thread) {
      std::erase(T().z, it->second->handle);
      if (!(it->second->style & WS_CHILD)) ForgetTopLevelWindow(it->second->handle);
      // A window without a parent looks up key 0, which is not in the table because handles start
      // at 0x10020.
      if (auto parent = T().windows.find(reinterpret_cast<ULONG_PTR>(it->second->parent)); parent != T().windows.end())
        std::erase(parent->second->children, it->second->handle);
      // Erasing returns the next entry, so the loop steps forward only in the other branch.
      it = T().windows.erase(it);
    } else {
      ++it;
    }
  }
}

// A program's own class, registered for the same instance, wins at once. Otherwise the whole list
// is searched for a fallback, so a system class is found whichever instance asks.
std::shared_ptr<WindowClass> FindClass(std::u16string_view name, HINSTANCE instance) {
  std::lock_guard guard(T().lock);
  std::shared_ptr<WindowClass> global;
  for (auto& c : T().classes) {
    if (!SameName(c->name, name)) continue;
    if (c->instance == instance && !c->system) return c;
    // A system or CS_GLOBALCLASS class replaces whatever fallback was found before it. A class of
    // another instance is taken only while there is no fallback yet.
    if (c->system || (c->style & CS_GLOBALCLASS) || !global) global = c;
  }
  return global;
}

bool IsClass(HWND window, std::u16string_view name) {
  auto w = Find(window, false);
  return w && SameName(w->window_class->name, name);
}

// The low word carries the control's id and the high word the code: id 5 with code 2 arrives as
// 0x00020005. The parent's handler runs before this returns and may destroy the control, so a
// caller that goes on must look it up again.
void NotifyParent(HWND control, WORD code) {
  auto w = Find(control, false);
  if (!w || !w->parent) return;
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// A C++ exception thrown by a window procedure ends here and becomes the result 0, so it does not
// unwind through the code that was sending the message.
LRESULT CallProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (proc == nullptr) return 0;
  try {
    return proc(window, message, wparam, lparam);
  } catch (...) {
    return 0;
  }
}

ATOM RegisterClassInternal(const WNDCLASSEXW& wc, bool system) {
  // A class needs a name and a procedure. The limits on the extra bytes hold for the class and for
  // each of its windows, whose storage is sized from these numbers.
  if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr || wc.cbWndExtra < 0 || wc.cbClsExtra < 0 ||
      wc.cbWndExtra > 40000 || wc.cbClsExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name(WideView(wc.lpszClassName));
  std::lock_guard guard(T().lock);
  for (auto& c : T().classes) {
    // Two programs may use one name as long as their instances differ. A name clashes within one
    // instance, and with a system class in every instance.
    if (SameName(c->name, name) && (c->instance == wc.hInstance || system || c->system)) {
      // Registering a system class again is no error and returns the atom in use, so the
      // registering functions may be called repeatedly.
      if (system) return c->atom;
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_shared<WindowClass>();
  // The system's "#32770" and its kind are named by their atoms (the dialog
  // class is atom 0x8002).
  ATOM numbered = 0;
  // Takes a '#' followed by one or more digits, and only for system classes: "#32770" becomes
  // 32770, which is 0x8002. A program's class with such a name gets an ordinary atom.
  if (system && name.size() > 1 && name[0] == u'#' &&
      std::all_of(name.begin() + 1, name.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; }))
    numbered = static_cast<ATOM>(std::strtoul(pal::ToUtf8(name.substr(1)).c_str(), nullptr, 10));
  c->name = std::move(name);
  c->atom = numbered ? numbered : T().next_atom++;
  c->style = wc.style | (system ? CS_GLOBALCLASS : 0);
  c->proc = wc.lpfnWndProc;
  c->class_extra = wc.cbClsExtra;
  c->window_extra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->background = wc.hbrBackground;
  c->icon = wc.hIcon;
  c->small_icon = wc.hIconSm;
  c->cursor = wc.hCursor;
  // The class's extra bytes start at zero and are shared by its windows, unlike the per-window
  // bytes that CreateWindowExW allocates.
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  c->system = system;
  // The table keeps one share of the class and each window keeps another through window_class.
  T().classes.push_back(c);
  return c->atom;
}

void RegisterSystemClasses() {
  // The functions called inside must not come back here, as entering the same call_once again
  // would wait for itself. So the dialog class goes through RegisterClassInternal and not
  // RegisterClassExW, which starts by calling this function.
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.lpfnWndProc = DialogWindowProc;
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.lpszClassName = u"#32770";
    RegisterClassInternal(dialog, true);
    RegisterStandardControls();
    RegisterCommonControls();
    RegisterMenuClass();
  });
}

// The names are copied on registration, so the strings need to last only for the call. Each name
// must be a real string and not an atom.
void RegisterLayerClasses(std::initializer_list<std::pair<LPCWSTR, WNDPROC>> classes) {
  for (auto& [name, proc] : classes) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassInternal(wc, true);
  }
}

}  // namespace pal::user

using namespace pal::user;
using pal::WideView;

PAL_EXPORT ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  // The system classes go in first, so that a program's class with one of their names is refused
  // as a clash instead of taking the name.
  RegisterSystemClasses();
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return RegisterClassInternal(*wc, false);
}

PAL_EXPORT BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance) {
  std::u16string name = ClassArgument(class_name);
  std::lock_guard guard(T().lock);
  auto& classes = T().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    // System classes are passed over, so a program cannot remove them and gets
    // ERROR_CLASS_DOES_NOT_EXIST for their names.
    if ((*it)->system || (*it)->instance != instance || !SameName((*it)->name, name)) continue;
    // The comparison is by the shared class object, not by name, so windows of an equally named
    // class of another instance do not hold this one back.
    for (auto& [h, w] : T().windows)
      if (w->window_class == *it) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
      }
    classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

PAL_EXPORT BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR class_name, WNDCLASSEXW* wc) {
  RegisterSystemClasses();
  auto c = FindClass(ClassArgument(class_name), instance);
  if (!c || wc == nullptr) {
    // A missing class is reported before a missing structure.
    SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->class_extra;
  wc->cbWndExtra = c->window_extra;
  wc->hInstance = c->instance;
  wc->hbrBackground = c->background;
  wc->hIcon = c->icon;
  wc->hIconSm = c->small_icon;
  wc->hCursor = c->cursor;
  // The caller's own argument is handed back, so no pointer into the class table gets out; if it
  // was an atom, it comes back as that atom.
  wc->lpszClassName = class_name;
  // The atom serves as the TRUE answer, being nonzero for a registered class.
  return c->atom;
}

namespace {

// A field of a window's class, read and (with `value`) written under the
// table's lock; the class is shared, so a change holds for every window of it
// and for the windows made after. Success leaves the last error as it was.
LONG_PTR ClassField(HWND window, int index, std::optional<LONG_PTR> value) {
  auto w = Find(window);
  if (!w) return 0;
  std::lock_guard guard(T().lock);
  WindowClass& c = *w->window_class;
  // Indexes from 0 up address the class's extra bytes, and the negative GCL_ and GCLP_ constants
  // name fields.
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) > c.extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG_PTR old = 0;
    // The old value is read before the write, since it is the answer in both cases.
    std::memcpy(&old, c.extra.data() + index, sizeof old);
    if (value) std::memcpy(c.extra.data() + index, &*value, sizeof *value);
    return old;
  }
  // Reads a field and, with `value`, replaces it, choosing the kind of cast when compiled:
  // pointers and handles are reinterpreted, numbers converted, so a 32-bit field such as the style
  // keeps the low 32 bits of what is written.
  auto swap = [&](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    LONG_PTR old;
    if constexpr (std::is_pointer_v<Field>) {
      old = reinterpret_cast<LONG_PTR>(field);
      if (value) field = reinterpret_cast<Field>(*value);
    } else {
      old = static_cast<LONG_PTR>(field);
      if (value) field = static_cast<Field>(*value);
    }
    return old;
  };
  switch (index) {
    case GCL_STYLE:
      return swap(c.style);
    case GCLP_WNDPROC:
      // A class must keep a procedure, because CreateWindowExW copies it into every new window.
      if (value && *value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      // Existing windows run the copy of the procedure they took when they were made, so a new one
      // reaches only the windows created afterwards.
      return swap(c.proc);
    case GCLP_HBRBACKGROUND:
      return swap(c.background);
    case GCLP_HCURSOR:
      return swap(c.cursor);
    case GCLP_HICON:
      return swap(c.icon);
    case GCLP_HICONSM:
      return swap(c.small_icon);
    case GCLP_HMODULE:
      return swap(c.instance);
    case GCL_CBCLSEXTRA:
    case GCL_CBWNDEXTRA:
    case GCW_ATOM:
      // Sizes and the atom are fixed when the class is registered.
      if (!value) return index == GCW_ATOM ? c.atom : index == GCL_CBCLSEXTRA ? c.class_extra : c.window_extra;
      // An attempt to write one of these comes down to the same error as an unknown index.
      [[fallthrough]];
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

}  // namespace

// Exceptions stop here and do not cross the exported function. A result of 0 can be a field's
// value as well as a failure, and the last error tells which.
PAL_EXPORT ULONG_PTR GetClassLongPtrW(HWND window, int index) {
  try {
    return static_cast<ULONG_PTR>(ClassField(window, index, std::nullopt));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

// Passing a value, even 0, makes ClassField write, whereas GetClassLongPtrW passes nullopt to read
// only. The answer is the previous value.
PAL_EXPORT ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
  try {
    return static_cast<ULONG_PTR>(ClassField(window, index, value));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

PAL_EXPORT int GetClassNameW(HWND window, LPWSTR buffer, int size) {
  auto w = Find(window);
  if (!w) return 0;
  if (buffer == nullptr || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // One place is kept for the null, and the size was checked to be at least 1, so the subtraction
  // cannot wrap. "Button" into a buffer of 4 gives "But" and the answer 3.
  size_t n = std::min(w->window_class->name.size(), static_cast<size_t>(size - 1));
  std::copy_n(w->window_class->name.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// The calling thread's WH_CBT hooks, newest last.
namespace {
// The list is thread_local, so a hook sees the windows created by the thread that set it, and no
// lock is needed.
struct Hook {
  HHOOK handle;
  HOOKPROC proc;
};
thread_local std::vector<Hook> cbt_hooks;
// Shared by all threads, unlike the lists, hence the atomic addition. The sum is what becomes the
// handle, so the first one is 0x7004.
ULONG_PTR next_hook = 0x7000;

// The hooks from `from` (an index into the list, counted from the newest)
// onwards; 0 when none is left.
LRESULT CallHooksFrom(size_t from, int code, WPARAM wparam, LPARAM lparam) {
  if (from >= cbt_hooks.size()) return 0;
  // With three hooks, `from` 0 picks element 2, the newest, and `from` 2 picks element 0. The
  // procedure is copied out before the call because it may add or remove hooks and so move the
  // list.
  HOOKPROC proc = cbt_hooks[cbt_hooks.size() - 1 - from].proc;
  try {
    return proc(code, wparam, lparam);
  } catch (...) {
    return 0;
  }
}
}  // namespace

PAL_EXPORT HHOOK SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE, DWORD thread_id) {
  // Only WH_CBT hooks on the calling thread are taken. A thread id of 0 also means the calling
  // thread here, and the instance is ignored.
  if (id != WH_CBT || !proc || (thread_id != 0 && thread_id != GetCurrentThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HHOOK handle = reinterpret_cast<HHOOK>(__atomic_add_fetch(&next_hook, 4, __ATOMIC_RELAXED));
  cbt_hooks.push_back({handle, proc});
  return handle;
}

PAL_EXPORT BOOL UnhookWindowsHookEx(HHOOK hook) {
  // Searches the calling thread's list alone, so a hook set by another thread is reported as an
  // invalid handle.
  auto it = std::find_if(cbt_hooks.begin(), cbt_hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == cbt_hooks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  cbt_hooks.erase(it);
  return TRUE;
}

PAL_EXPORT LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  // Finds how far the given hook is from the newest and runs the next older one. A hook that has
  // removed itself in the meantime is not found, and the chain ends with 0.
  for (size_t i = 0; i < cbt_hooks.size(); ++i)
    if (cbt_hooks[cbt_hooks.size() - 1 - i].handle == hook) return CallHooksFrom(i + 1, code, wparam, lparam);
  return 0;
}

PAL_EXPORT HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance,
                                LPVOID param) {
  RegisterSystemClasses();
  auto cls = FindClass(ClassArgument(class_name), instance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  std::shared_ptr<Window> parent_window;
  if (parent != nullptr) {
    // A parent that does not exist has already set the last error inside Find.
    parent_window = Find(parent);
    if (!parent_window) return nullptr;
  } else if (style & WS_CHILD) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  AttachQueue();
  auto w = std::make_shared<Window>();
  w->window_class = cls;
  // The window gets its own copy of the procedure, so subclassing one window leaves the others of
  // its class as they are.
  w->proc = cls->proc;
  w->style = style;
  w->ex_style = ex_style;
  w->instance = instance;
  w->extra.assign(static_cast<size_t>(cls->window_extra), 0);
  w->thread = GetCurrentThreadId();
  w->common_controls = pal::ActiveCommonControlsVersion();
  // A default in x replaces y too, and a default in width replaces height, whatever the caller
  // gave for the second number.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  // For a child these are coordinates in the parent's client area, for a top-level window screen
  // coordinates. GetWindowRect relies on this when it climbs the parents.
  w->rect = RECT{x, y, Edge(x, width), Edge(y, height)};
  // Set before any message, so the window has its text even when its procedure does not pass
  // WM_NCCREATE on to DefWindowProcW. A name that is really a number in the low word is left out.
  if (window_name != nullptr && !IS_INTRESOURCE(window_name)) w->text = WideView(window_name);
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child, the menu argument carries the control id that GetDlgItem and NotifyParent use.
    w->id = reinterpret_cast<LONG_PTR>(menu_or_id);
  } else if (parent_window) {
    // A top-level window is owned by the top-level window of the one given.
    HWND root = GetAncestor(parent, GA_ROOT);
    w->owner = root ? root : parent;
  }
  {
    // The window enters the table before its first message, because the procedure is given the
    // handle and must be able to use it.
    std::lock_guard guard(T().lock);
    w->handle = reinterpret_cast<HWND>(T().next_handle);
    T().next_handle += 4;
    T().windows[reinterpret_cast<ULONG_PTR>(w->handle)] = w;
    // A new child goes to the end of the list, below its siblings, so the first control made is
    // the topmost.
    if (parent_window && (style & WS_CHILD)) parent_window->children.push_back(w->handle);
    // The desktop's class stays out of the stacking order, so walks over the top-level windows do
    // not meet it. HitTest falls back to it explicitly.
    if (!(style & WS_CHILD) && !SameName(cls->name, u"#32769")) {
      T().z.insert(T().z.begin(), w->handle);
      // The window was put at the very top, and this moves it below the topmost windows if it is
      // not one of them.
      RestackLocked();
    }
  }
  HWND handle = w->handle;
  if (!(style & WS_CHILD)) pal::user::NoteTopLevelWindow(handle, cls->name);
  CREATESTRUCTW cs{param, instance, menu_or_id, parent, height, width, y, x, static_cast<LONG>(style),
                   window_name, class_name, ex_style};
  bool visible = (style & WS_VISIBLE) != 0;
  // The window counts as hidden while it is being created, although the CREATESTRUCTW still shows
  // the style asked for. ShowWindow sets the bit at the end and can then see a change from hidden
  // to shown.
  w->style &= ~WS_VISIBLE;
  if (!cbt_hooks.empty()) {
    CBT_CREATEWNDW cbt{&cs, HWND_TOP};
    // A nonzero answer from the hook refuses the window. The hook or a message handler may have
    // destroyed it already, hence the check before DestroyWindow.
    if (CallHooksFrom(0, HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt))) {
      if (IsWindow(handle)) DestroyWindow(handle);
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  // A result of 0 from WM_NCCREATE or -1 from WM_CREATE cancels the creation. After a refused
  // WM_NCCREATE the second message is not sent.
  if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(handle)) DestroyWindow(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (visible && IsWindow(handle)) ShowWindow(handle, SW_SHOW);
  // Showing runs the window's procedure again, so the handle is checked once more and null is
  // returned if the window is gone.
  return IsWindow(handle) ? handle : nullptr;
}

PAL_EXPORT BOOL DestroyWindow(HWND window) {
  auto w = Find(window);
  if (!w) return FALSE;
  // Only the thread that made a window may destroy it, since the messages and the focus state
  // below belong to that thread.
  if (w->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A handler of WM_DESTROY may call this again for the same window. That call succeeds at once
  // and leaves the work to the one already running.
  if (w->destroying) return TRUE;
  // Owned windows go first, while their owner is still whole. The list is a copy, so one that
  // vanishes along the way merely fails its lookup.
  for (HWND owned : OwnedBy(window)) DestroyWindow(owned);
  // Done before the window is marked and before its children start to go.
  if (w->is_dialog && !w->parent) RecordDialog(window);
  w->destroying = true;
  // Hiding comes before WM_DESTROY, so ShowWindow can move the focus out of the tree while its
  // windows still exist.
  if (w->style & WS_VISIBLE) ShowWindow(window, SW_HIDE);
  SendDestroy(w);
  SendNcDestroy(w);
  return TRUE;
}

PAL_EXPORT BOOL IsWindow(HWND window) { return Find(window, false) != nullptr; }

// Climbs from the window through its parents, so a descendant at any depth counts but the window
// itself does not. A null window gives FALSE, which lets callers pass an empty focus handle.
PAL_EXPORT BOOL IsChild(HWND parent, HWND window) {
  auto w = Find(window, false);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent, false);
  }
  return FALSE;
}

// The answer depends on the style: the parent for a child, the owner for a popup, and null for an
// overlapped window even if it has an owner.
PAL_EXPORT HWND GetParent(HWND window) {
  auto w = Find(window);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

PAL_EXPORT HWND SetParent(HWND window, HWND parent) {
  auto w = Find(window);
  auto p = parent ? Find(parent) : nullptr;
  // Besides unknown handles, this refuses the window itself and its descendants as the new parent.
  // Either would close a loop that the climbs in IsChild and GetAncestor could not leave.
  if (!w || (parent && !p) || window == parent || (parent && IsChild(window, parent))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old = w->parent;
  // Comes before the move, because the window's rectangle is still in the old parent's coordinates
  // and names the area that becomes uncovered.
  if (old) InvalidateRect(old, &w->rect, TRUE);
  {
    std::lock_guard guard(T().lock);
    if (old)
      if (auto it = T().windows.find(reinterpret_cast<ULONG_PTR>(old)); it != T().windows.end())
        std::erase(it->second->children, window);
    w->parent = parent;
    // On top of its new siblings, at the same place in the new parent.
    if (p) p->children.insert(p->children.begin(), window);
  }
  InvalidateRect(window, nullptr, TRUE);
  // Null is also the answer for a window that had no parent, so null alone does not mean failure.
  return old;
}

PAL_EXPORT HWND GetDesktopWindow() {
  // Made on the first call and kept; the static makes later and concurrent calls wait for that one
  // window.
  static const HWND desktop = [] {
    RegisterSystemClasses();
    RegisterLayerClasses({{u"#32769", DefWindowProcW}});
    HWND made = CreateWindowExW(0, u"#32769", u"", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    if (auto w = Find(made, false)) {
      std::lock_guard guard(T().lock);
      // With 0 as its thread, ForgetThreadWindows does not match it when a thread ends and
      // DestroyWindow refuses it on every thread.
      w->thread = 0;  // outlives the thread that asked first
    }
    return made;
  }();
  return desktop;
}

PAL_EXPORT HWND GetAncestor(HWND window, UINT flags) {
  auto w = Find(window);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent;
    case GA_ROOT:
    // A button in a dialog owned by a main window has the dialog as its GA_ROOT and the main
    // window as its GA_ROOTOWNER.
    case GA_ROOTOWNER: {
      while (w->parent) {
        auto p = Find(w->parent, false);
        // A parent missing from the table ends the climb at the last window that exists, so the
        // answer is a live handle.
        if (!p) break;
        w = p;
      }
      if (flags == GA_ROOTOWNER) {
        // Follows owners without looking at parents again, which works because CreateWindowExW
        // stores the root window of the given parent as the owner.
        while (w->owner) {
          auto o = Find(w->owner, false);
          if (!o) break;
          w = o;
        }
      }
      return w->handle;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

PAL_EXPORT HWND GetWindow(HWND window, UINT relation) {
  auto w = Find(window);
  if (!w) return nullptr;
  // The children list runs from the top down, so its first entry is the topmost child.
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  std::vector<HWND> siblings;
  if (w->parent) {
    if (auto p = Find(w->parent, false)) siblings = p->children;
  } else {
    // Top-level windows are siblings in their z order, the top first.
    siblings = TopLevelOrder();
    // A top-level window outside the order, such as the desktop, becomes its own only sibling, so
    // the first and last entries below exist.
    if (std::find(siblings.begin(), siblings.end(), window) == siblings.end()) siblings = {window};
  }
  auto it = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      // Next means one place lower in the stacking and previous one place higher. With {A, B, C},
      // B has C as its next and A as its previous, and the ends answer null.
      return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings.begin() || it == siblings.end()) ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

PAL_EXPORT HWND GetDlgItem(HWND dialog, int id) {
  auto w = Find(dialog);
  if (!w) return nullptr;
  // Looks at direct children only, from the top down, so of two with the same id the upper one is
  // found.
  for (HWND child : w->children)
    if (auto c = Find(child, false); c && static_cast<int>(c->id) == id) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

PAL_EXPORT int GetDlgCtrlID(HWND window) {
  auto w = Find(window);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

namespace {
// False means that the callback asked to stop, and it is passed up through all levels so that the
// whole walk ends.
bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  auto w = Find(parent, false);
  if (!w) return true;
  // Copied because the callback may destroy, create or reorder children. Those gone by their turn
  // are skipped below.
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    if (!IsWindow(child)) continue;
    // Stays FALSE if the callback throws, so an exception ends the walk like a refusal.
    BOOL go = FALSE;
    try {
      go = proc(child, lparam);
    } catch (...) {
    }
    if (!go || !EnumChildren(child, proc, lparam)) return false;
  }
  return true;
}
}  // namespace

// Every descendant, depth first, each child before its own children.
PAL_EXPORT BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!Find(parent)) return FALSE;
  // The result tells only whether the callback stopped early and is dropped: the caller gets TRUE
  // either way.
  EnumChildren(parent, proc, lparam);
  return TRUE;
}

PAL_EXPORT HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
  const bool by_class = class_name && !IS_INTRESOURCE(class_name);
  // Goes from the topmost window down and returns the first match. Windows being destroyed are
  // passed over.
  for (HWND top : TopLevelOrder()) {
    auto w = Find(top, false);
    if (!w || w->destroying) continue;
    if (by_class && !SameName(w->window_class->name, WideView(class_name))) continue;
    // The title must match exactly, case included, while the class name above is compared without
    // case.
    if (window_name && w->text != WideView(window_name)) continue;
    return top;
  }
  // Another program's windows are found by their class alone.
  if (by_class && !window_name) return pal::user::FindForeignWindow(WideView(class_name));
  return nullptr;
}

PAL_EXPORT HWND GetTopWindow(HWND window) {
  // Null and the desktop both mean the top-level windows, which the desktop's record does not hold
  // as children.
  if (window && window != GetDesktopWindow()) return GetWindow(window, GW_CHILD);
  const std::vector<HWND> tops = TopLevelOrder();
  return tops.empty() ? nullptr : tops.front();
}

PAL_EXPORT DWORD GetWindowThreadProcessId(HWND window, LPDWORD process_id) {
  // Windows of other programs are asked about first, as the table below holds this program's own.
  // For them the process id is also given as the thread id.
  if (DWORD pid = pal::user::ForeignWindowProcess(window)) {
    if (process_id) *process_id = pid;
    return pid;
  }
  auto w = Find(window);
  if (!w) return 0;
  if (process_id) *process_id = GetCurrentProcessId();
  return w->thread;
}

PAL_EXPORT LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  auto w = Find(window);
  if (!w) return 0;
  // Indexes from 0 up read the window's extra bytes, and the negative constants name fields of the
  // record. A field can hold 0, so the result alone does not show failure.
  if (index >= 0) {
    if (!ExtraFits(*w, index, sizeof(LONG_PTR))) return 0;
    return ReadExtra(*w, index, sizeof(LONG_PTR));
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // One index serves both relations: the parent if there is one, otherwise the owner.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_STYLE:
      // Passing through LONG extends the sign: a style with WS_POPUP, 0x80000000, comes back as
      // 0xFFFFFFFF80000000 on a 64-bit build.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->ex_style);
    case GWLP_USERDATA:
      return w->user_data;
    case GWLP_ID:
      return w->id;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

PAL_EXPORT LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  auto w = Find(window);
  if (!w) return 0;
  // Read before anything is written, as it is the answer on success.
  LONG_PTR old = GetWindowLongPtrW(window, index);
  if (index >= 0) {
    if (!ExtraFits(*w, index, sizeof(LONG_PTR))) return 0;
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    // Clears the last error, so a caller that gets 0 can tell an old value of 0 from a failure.
    SetLastError(ERROR_SUCCESS);
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      // Takes effect with the next message. If subclasses are in place this replaces
      // SubclassEntry, which RemoveWindowSubclass allows for.
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWLP_HWNDPARENT:
      // For a child the value is ignored, and SetParent is the call that moves it.
      if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(value);
      break;
    case GWL_STYLE:
      // Stores the bits and nothing more: no message is sent and nothing is repainted. A caller
      // that changes the frame follows with SetWindowPos and SWP_FRAMECHANGED.
      w->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      w->ex_style = static_cast<DWORD>(value);
      break;
    case GWLP_USERDATA:
      w->user_data = value;
      break;
    case GWLP_ID:
      w->id = value;
      break;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  SetLastError(ERROR_SUCCESS);
  return old;
}

PAL_EXPORT LONG GetWindowLongW(HWND window, int index) {
  auto w = Find(window);
  if (!w) return 0;
  if (index >= 0) {
    // Handled apart from GetWindowLongPtrW because the width differs: in a window with 4 extra
    // bytes, index 0 holds a LONG but is too short for a 64-bit LONG_PTR.
    if (!ExtraFits(*w, index, sizeof(LONG))) return 0;
    return static_cast<LONG>(ReadExtra(*w, index, sizeof(LONG)));
  }
  // For the negative indexes the low 32 bits are returned, so a procedure or handle that needs
  // more has to be read with GetWindowLongPtrW.
  return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

PAL_EXPORT LONG SetWindowLongW(HWND window, int index, LONG value) {
  auto w = Find(window);
  if (!w) return 0;
  if (index >= 0) {
    if (!ExtraFits(*w, index, sizeof(LONG))) return 0;
    LONG old = static_cast<LONG>(ReadExtra(*w, index, sizeof(LONG)));
    // Writes 4 bytes only, leaving a neighbouring LONG in the extra bytes untouched.
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

PAL_EXPORT LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallProc(proc, window, message, wparam, lparam);
}

// Subclasses chain through one procedure that the window gets in place of
// its own; DefSubclassProc walks down the chain by the frame that the
// calling thread is in.
namespace {
// Records that a subclass procedure is running for a window and where the chain continues. The
// frames form a stack per thread, the innermost last, because a procedure may send messages to
// other windows.
struct SubclassFrame {
  HWND window;
  size_t next;  // the subclass below the one running; 0 means the window's own procedure
};
thread_local std::vector<SubclassFrame> subclass_frames;

// Index counts from 1, with 0 for the window's own procedure. With subclasses {A, B},
// SubclassEntry starts at 2 and runs B with `next` 1; DefSubclassProc then runs A with `next` 0,
// and from there the window's own procedure.
LRESULT CallSubclass(HWND window, size_t index, UINT message, WPARAM wparam, LPARAM lparam) {
  auto w = Find(window, false);
  if (!w) return 0;
  // An index beyond the list arises when subclasses were removed while the chain was running. The
  // message then goes straight to the window's own procedure.
  if (index == 0 || index > w->subclasses.size()) return CallProc(w->subclassed_proc, window, message, wparam, lparam);
  // Copied because the procedure may add or remove subclasses and so move the entry while it runs.
  Subclass sub = w->subclasses[index - 1];
  subclass_frames.push_back({window, index - 1});
  LRESULT result = 0;
  // Exceptions are caught here so that the frame is popped in every case. One left behind would
  // misdirect later calls of DefSubclassProc.
  try {
    result = sub.proc(window, message, wparam, lparam, sub.id, sub.ref_data);
  } catch (...) {
  }
  subclass_frames.pop_back();
  return result;
}

// The procedure installed in a subclassed window. It starts with the newest subclass and looks the
// list up anew for each message.
LRESULT SubclassEntry(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto w = Find(window, false);
  if (!w) return 0;
  return CallSubclass(window, w->subclasses.size(), message, wparam, lparam);
}
}  // namespace

PAL_EXPORT BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR ref_data) {
  auto w = Find(window);
  if (!w || proc == nullptr) return FALSE;
  // The procedure and the id together identify a subclass. Setting a known pair again changes its
  // data and keeps its place in the chain.
  for (auto& s : w->subclasses)
    if (s.proc == proc && s.id == id) {
      s.ref_data = ref_data;
      return TRUE;
    }
  // The window's own procedure is saved with the first subclass only. Later ones find
  // SubclassEntry in its place, and saving that would make the chain call itself.
  if (w->subclasses.empty()) {
    w->subclassed_proc = w->proc;
    w->proc = SubclassEntry;
  }
  w->subclasses.push_back({proc, id, ref_data});
  return TRUE;
}

PAL_EXPORT BOOL GetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* ref_data) {
  auto w = Find(window);
  if (!w) return FALSE;
  // The data is written only when the pair is found, so on FALSE the caller's variable keeps its
  // value.
  for (auto& s : w->subclasses)
    if (s.proc == proc && s.id == id) {
      if (ref_data) *ref_data = s.ref_data;
      return TRUE;
    }
  return FALSE;
}

PAL_EXPORT BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  auto w = Find(window);
  if (!w) return FALSE;
  auto it = std::find_if(w->subclasses.begin(), w->subclasses.end(),
                         [&](const Subclass& s) { return s.proc == proc && s.id == id; });
  if (it == w->subclasses.end()) return FALSE;
  w->subclasses.erase(it);
  // The saved procedure goes back only if SubclassEntry is still in place. If someone put another
  // one over it, that one stays, and should it call on to SubclassEntry, the empty list leads to
  // the saved procedure.
  if (w->subclasses.empty() && w->proc == SubclassEntry) w->proc = w->subclassed_proc;
  return TRUE;
}

PAL_EXPORT LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Searches from the innermost frame outwards, since frames of other windows may lie on top when
  // messages are nested.
  for (auto it = subclass_frames.rbegin(); it != subclass_frames.rend(); ++it)
    if (it->window == window) return CallSubclass(window, it->next, message, wparam, lparam);
  auto w = Find(window);
  // Reached when no subclass of this window is running on the thread. The message then goes to the
  // saved procedure, or to the current one if the window has had no subclass.
  return w ? CallProc(w->subclassed_proc ? w->subclassed_proc : w->proc, window, message, wparam, lparam) : 0;
}

PAL_EXPORT BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  auto w = Find(window);
  if (!w) return FALSE;
  std::u16string key = ClassArgument(name);
  // A name given as a number is stored as text, 5 as "#5", so numbers and strings share one list.
  if (IS_INTRESOURCE(name)) key = u"#" + pal::ToUtf16(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  // An existing property of that name gets the new data, so a name appears once in the list. The
  // previous handle is not released.
  for (auto& [k, v] : w->props)
    if (SameName(k, key)) {
      v = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

// Null means that the property is missing or that null was stored under it; the answer does not
// tell them apart.
PAL_EXPORT HANDLE GetPropW(HWND window, LPCWSTR name) {
  auto w = Find(window);
  if (!w || name == nullptr) return nullptr;
  std::u16string key = IS_INTRESOURCE(name) ? u"#" + pal::ToUtf16(std::to_string(reinterpret_cast<ULONG_PTR>(name)))
                                            : std::u16string(WideView(name));
  for (auto& [k, v] : w->props)
    if (SameName(k, key)) return v;
  return nullptr;
}

PAL_EXPORT HANDLE RemovePropW(HWND window, LPCWSTR name) {
  auto w = Find(window);
  if (!w || name == nullptr) return nullptr;
  std::u16string key = IS_INTRESOURCE(name) ? u"#" + pal::ToUtf16(std::to_string(reinterpret_cast<ULONG_PTR>(name)))
                                            : std::u16string(WideView(name));
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (SameName(it->first, key)) {
      // Saved before the entry is erased and handed back, because the list does not own the data
      // and the caller may have to free it.
      HANDLE data = it->second;
      w->props.erase(it);
      return data;
    }
  return nullptr;
}

PAL_EXPORT BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!Find(window)) return FALSE;
  // The text goes through the window's procedure, so a class that keeps its text in its own way
  // can answer. A null text is sent as an empty string.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
}

PAL_EXPORT int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  if (!Find(window)) return 0;
  if (buffer == nullptr || size <= 0) return 0;
  // Emptied first, so the caller holds a terminated string even if the window's procedure does not
  // answer the message.
  buffer[0] = 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

PAL_EXPORT int GetWindowTextLengthW(HWND window) {
  if (!Find(window)) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

// Answers whether the window was disabled before.
PAL_EXPORT BOOL EnableWindow(HWND window, BOOL enable) {
  auto w = Find(window);
  if (!w) return FALSE;
  bool was_disabled = (w->style & WS_DISABLED) != 0;
  // Messages go out only on a real change. Enabling an enabled window or disabling a disabled one
  // does nothing.
  if (enable && was_disabled) {
    w->style &= ~WS_DISABLED;
    SendMessageW(window, WM_ENABLE, TRUE, 0);
  } else if (!enable && !was_disabled) {
    // Sent while the window is still enabled, so it can end a drag or a menu before it stops
    // taking input.
    SendMessageW(window, WM_CANCELMODE, 0, 0);
    w->style |= WS_DISABLED;
    // A disabled window must not keep the keyboard, and neither may a child inside it, as SetFocus
    // would refuse both.
    if (focus_state.focus == window || IsChild(window, focus_state.focus)) SetFocus(nullptr);
    SendMessageW(window, WM_ENABLE, FALSE, 0);
  }
  return was_disabled ? TRUE : FALSE;
}

PAL_EXPORT BOOL IsWindowEnabled(HWND window) {
  auto w = Find(window);
  return w && !(w->style & WS_DISABLED);
}

namespace {
// Minimised, maximised (to the work area) and back, with WM_SIZE telling
// how; a minimised window gives up the activation.
void ChangeState(const std::shared_ptr<Window>& w, int command) {
  constexpr int kShowMinNoActive = 7;
  // The two bits together form the state. Minimising keeps WS_MAXIMIZE, so the window remembers
  // what to return to: maximised, then minimised has both bits, and restoring leaves WS_MAXIMIZE,
  // so it comes back maximised.
  DWORD before = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  DWORD after = before;
  if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == kShowMinNoActive)
    after = WS_MINIMIZE | (before & WS_MAXIMIZE);
  else if (command == SW_MAXIMIZE)
    after = WS_MAXIMIZE;
  else if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT)
    after = (before & WS_MINIMIZE) ? (before & WS_MAXIMIZE) : 0;
  // Commands that do not concern the state, such as SW_SHOW, end here, as does asking for the
  // state the window already has.
  if (after == before) return;
  HWND window = w->handle;
  // Saved only when leaving the normal state. Going from maximised to minimised must not overwrite
  // it with the maximised rectangle.
  if (!before) w->normal_rect = w->rect;
  w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | after;
  if (after & WS_MINIMIZE) {
    SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
    // Activation goes to the owner if it still exists, otherwise to no window. The rectangle is
    // left alone while the window is minimised.
    if (focus_state.active == window) {
      HWND owner = w->owner;
      SetActiveWindow(owner && IsWindow(owner) ? owner : nullptr);
    }
    return;
  }
  RECT target = w->normal_rect;
  if (after & WS_MAXIMIZE) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT inset = FrameInsets(window);
    target = RECT{area.left - inset.left, area.top - inset.top, area.right + inset.right, area.bottom + inset.bottom};
  }
  if (target.left != w->rect.left || target.top != w->rect.top || target.right != w->rect.right ||
      target.bottom != w->rect.bottom) {
    w->rect = target;
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(target.left), static_cast<WORD>(target.top)));
  }
  RECT client{};
  GetClientRect(window, &client);
  // Sent even if the rectangle did not change, because the state did, and the first parameter
  // tells which state it is now.
  SendMessageW(window, WM_SIZE, (after & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
}
}  // namespace

PAL_EXPORT BOOL IsIconic(HWND window) {
  auto w = Find(window);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

PAL_EXPORT BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  auto w = Find(window);
  if (!w || !placement) return FALSE;
  const DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  placement->flags = 0;
  // A window may carry both bits, and minimised is tested first because that is how it appears.
  placement->showCmd = (state & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (state & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // The saved rectangle has meaning only outside the normal state; otherwise the current one is
  // the normal one.
  placement->rcNormalPosition = state ? w->normal_rect : w->rect;
  return TRUE;
}

PAL_EXPORT BOOL IsZoomed(HWND window) {
  auto w = Find(window);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Answers whether the window was visible before.
PAL_EXPORT BOOL ShowWindow(HWND window, int command) {
  auto w = Find(window);
  if (!w) return FALSE;
  bool was_visible = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  // The state changes before the window becomes visible, so it appears at its final size. Windows
  // with a parent keep their state.
  if (show && !w->parent) ChangeState(w, command);
  // Only a top-level window that was hidden is raised. Showing one that is visible leaves the
  // stacking alone, as do SW_SHOWNA and the minimising commands.
  if (show && !was_visible && !w->parent && command != SW_SHOWNA && command != SW_SHOWMINIMIZED &&
      command != SW_MINIMIZE)
    BringToTop(window);
  if (show != was_visible) {
    // The message goes out before the bit changes, so during WM_SHOWWINDOW the window still has
    // its old visibility.
    SendMessageW(window, WM_SHOWWINDOW, show, 0);
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    // The focus must not stay in a hidden window or below it. It moves to the parent, or to no
    // window at the top level.
    if (!show && (focus_state.focus == window || IsChild(window, focus_state.focus))) {
      if (w->parent)
        SetFocus(w->parent);
      else
        SetFocus(nullptr);
    }
  }
  return was_visible ? TRUE : FALSE;
}

PAL_EXPORT BOOL IsWindowVisible(HWND window) {
  auto w = Find(window, false);
  // Each window up to the top must have the bit: a shown button in a hidden dialog is not visible.
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
    w = Find(w->parent, false);
  }
  // Reached for an unknown handle or when a parent is missing from the table.
  return FALSE;
}

PAL_EXPORT HWND SetFocus(HWND window) {
  HWND old = focus_state.focus;
  if (window != nullptr) {
    auto w = Find(window);
    if (!w) return nullptr;
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    HWND root = GetAncestor(window, GA_ROOT);
    // One disabled window on the way to the top refuses the focus, and nothing has been changed
    // yet at that point.
    for (HWND p = window; p; p = GetParent(p)) {
      auto pw = Find(p, false);
      if (!pw || (pw->style & WS_DISABLED)) return nullptr;
      // Stops at the top-level window. GetParent would otherwise go on to a popup's owner, and a
      // dialog's disabled owner would keep the focus from the dialog.
      if (!pw->parent) break;
    }
    // The top-level window becomes active before the focus moves into it. `old` was read at the
    // start, so it is the focus from before the activation.
    if (root != focus_state.active) SetActiveWindow(root);
  }
  if (old == window) return old;
  // Stored before the messages, so GetFocus already gives the new window inside the handlers.
  focus_state.focus = window;
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere. The window is then not told that
  // it has a focus it no longer holds.
  if (window && focus_state.focus == window)
    SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

PAL_EXPORT HWND GetFocus() { return focus_state.focus; }
PAL_EXPORT HWND GetActiveWindow() { return focus_state.active; }

PAL_EXPORT HWND SetActiveWindow(HWND window) {
  // As on Windows, a window of another program's queue cannot be activated.
  if (pal::user::ForeignWindowProcess(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (window && !Find(window)) return nullptr;
  HWND old = focus_state.active;
  if (old == window) return old;
  // Stored before any message, so handlers that ask see the new active window, and a nested call
  // for the same window ends at the comparison above.
  focus_state.active = window;
  // The program gains activation with its first active window and loses it
  // with its last: each of its top-level windows hears it (WM_ACTIVATEAPP).
  if (!old || !window) {
    for (HWND top : pal::user::TopLevelOrder()) {
      auto t = Find(top, false);
      // Limited to the calling thread's windows, as the active window is kept per thread.
      if (t && t->thread == GetCurrentThreadId())
        SendMessageW(top, WM_ACTIVATEAPP, window ? TRUE : FALSE, 0);
    }
  }
  // Raised before WM_ACTIVATE, so its handler finds the window already in its new place.
  if (window) BringToTop(window);
  // The high word says whether the window is minimised.
  auto minimized = [](HWND w) -> WORD { return IsIconic(w) ? 1 : 0; };
  if (old && IsWindow(old))
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(0, minimized(old)), reinterpret_cast<LPARAM>(window));
  if (window) SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(1, minimized(window)), reinterpret_cast<LPARAM>(old));
  // The window that comes forward may realise its palette.
  if (window && IsWindow(window)) SendMessageW(window, WM_QUERYNEWPALETTE, 0, 0);
  return old;
}

PAL_EXPORT HWND GetCapture() { return focus_state.capture; }

// The window that loses the capture is told, with the one that takes it.
PAL_EXPORT HWND SetCapture(HWND window) {
  HWND old = focus_state.capture;
  // An unknown or null handle leaves no window with the capture. The new state is in place before
  // the old window hears of it, and a window that takes the capture again is not told.
  focus_state.capture = IsWindow(window) ? window : nullptr;
  if (old && old != focus_state.capture && IsWindow(old))
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(focus_state.capture));
  return old;
}

PAL_EXPORT BOOL ReleaseCapture() {
  // Cleared before the message, so GetCapture answers null inside the handler.
  HWND old = std::exchange(focus_state.capture, nullptr);
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

PAL_EXPORT BOOL GetWindowRect(HWND window, LPRECT rect) {
  auto w = Find(window);
  if (!w || rect == nullptr) return FALSE;
  RECT r = w->rect;
  // A child's rectangle is relative to its parent's client area, so each parent adds its own
  // origin and its insets. A child at 10,20 in a window at 100,50 with insets 4 left and 27 top
  // starts at 114,97 on the screen.
  for (auto p = w->parent ? Find(w->parent, false) : nullptr; p; p = p->parent ? Find(p->parent, false) : nullptr) {
    RECT inset = FrameInsets(p->handle);
    r.left = Edge(r.left, p->rect.left + inset.left);
    r.right = Edge(r.right, p->rect.left + inset.left);
    r.top = Edge(r.top, p->rect.top + inset.top);
    r.bottom = Edge(r.bottom, p->rect.top + inset.top);
  }
  *rect = r;
  return TRUE;
}

PAL_EXPORT BOOL GetClientRect(HWND window, LPRECT rect) {
  auto w = Find(window);
  if (!w || rect == nullptr) return FALSE;
  // The client rectangle starts at 0,0 and is what the frame and bars leave. A window smaller than
  // its frame gets 0, not a negative size.
  RECT inset = FrameInsets(window);
  *rect = RECT{0, 0, std::max<LONG>(0, w->rect.right - w->rect.left - inset.left - inset.right),
               std::max<LONG>(0, w->rect.bottom - w->rect.top - inset.top - inset.bottom)};
  return TRUE;
}

PAL_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  auto w = Find(window);
  if (!w) return FALSE;
  bool moved = x != w->rect.left || y != w->rect.top;
  bool sized = width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top;
  const RECT old = w->rect;
  // Stored before any message, so handlers that ask for the window's place get the new one.
  w->rect = RECT{x, y, Edge(x, width), Edge(y, height)};
  // What the move exposes is painted again: the window's own area, and the
  // part of its parent it no longer covers.
  if (repaint && (moved || sized)) {
    InvalidateRect(window, nullptr, TRUE);
    const RECT& now = w->rect;
    // True if the old rectangle reaches past the new one on any side. Moving 0..100 to 10..110
    // uncovers the strip on the left; growing in place uncovers nothing, so the parent is not
    // repainted.
    const bool uncovers = old.left < now.left || old.top < now.top || old.right > now.right || old.bottom > now.bottom;
    if (uncovers && w->parent && (w->style & WS_CHILD)) InvalidateRect(w->parent, &old, TRUE);
  }
  // Both tell the client area: its origin and its size.
  RECT inset = FrameInsets(window);
  // Each coordinate is cut to 16 bits, so -5 travels as 0xFFFB and the receiver has to read it as
  // signed.
  if (moved)
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x + inset.left), static_cast<WORD>(y + inset.top)));
  if (sized) {
    // The frame is worked out before WM_SIZE, which reports the client area inside it.
    SendFrameCalc(window);
    RECT client{};
    GetClientRect(window, &client);
    SendMessageW(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  }
  return TRUE;
}

void pal::user::SendFrameCalc(HWND window) {
  auto w = Find(window, false);
  if (!w) return;
  NCCALCSIZE_PARAMS params{};
  // All three rectangles get the window's present one. What the procedure writes into them is not
  // read back, as GetClientRect goes by FrameInsets.
  params.rgrc[0] = params.rgrc[1] = params.rgrc[2] = w->rect;
  SendMessageW(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
}

PAL_EXPORT BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
  auto w = Find(window);
  if (!w) return FALSE;
  // The window may change the place it is given (WM_WINDOWPOSCHANGING) and
  // hears where it went (WM_WINDOWPOSCHANGED).
  WINDOWPOS pos{window, after, x, y, width, height, flags};
  SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // All values are taken back from the structure, because the handler may have changed any of
  // them, the flags included. The rest of the function works with its answer.
  after = pos.hwndInsertAfter;
  flags = pos.flags;
  x = pos.x;
  y = pos.y;
  width = pos.cx;
  height = pos.cy;
  // A window with a parent is moved within that parent's list, and one without goes through the
  // top-level order below.
  if (!(flags & SWP_NOZORDER) && w->parent) {
    auto parent = Find(w->parent, false);
    if (!parent) return FALSE;
    bool moved = true;
    {
      std::lock_guard guard(T().lock);
      auto& siblings = parent->children;
      auto self = std::find(siblings.begin(), siblings.end(), window);
      // Placing a window after itself leaves it where it is; erasing it first would lose the place
      // it is to be put behind.
      if (self != siblings.end() && after != window) {
        siblings.erase(self);
        if (after == HWND_TOP) {
          siblings.insert(siblings.begin(), window);
        } else if (after == HWND_BOTTOM) {
          siblings.push_back(window);
        } else {
          auto at = std::find(siblings.begin(), siblings.end(), after);
          moved = at != siblings.end();
          siblings.insert(moved ? at + 1 : siblings.end(), window);
        }
      }
    }
    if (!moved) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
  } else if (!(flags & SWP_NOZORDER)) {
    // These two move the window between the bands by its style bit. It then goes to the top of its
    // band, and Restack sorts it below the topmost windows if the bit was cleared.
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
      {
        std::lock_guard guard(T().lock);
        if (after == HWND_TOPMOST)
          w->ex_style |= WS_EX_TOPMOST;
        else
          w->ex_style &= ~WS_EX_TOPMOST;
      }
      after = HWND_TOP;
    }
    if (!Restack(window, after)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
  }
  RECT r = w->rect;
  // The current place stands in for the ignored arguments, so MoveWindow sees no move and
  // WM_WINDOWPOSCHANGED reports real coordinates. The size is treated the same way below.
  if (flags & SWP_NOMOVE) {
    x = r.left;
    y = r.top;
  }
  if (flags & SWP_NOSIZE) {
    width = r.right - r.left;
    height = r.bottom - r.top;
  }
  // Worked out before the move, since MoveWindow changes the rectangle. It has then sent
  // WM_NCCALCSIZE for the new size, and SWP_FRAMECHANGED need not send it again.
  const bool sized = !(flags & SWP_NOSIZE) && (width != r.right - r.left || height != r.bottom - r.top);
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
    MoveWindow(window, x, y, width, height, !(flags & SWP_NOREDRAW));
  if ((flags & SWP_FRAMECHANGED) && !sized && IsWindow(window)) SendFrameCalc(window);
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  // A top-level window it shows becomes the active one unless SWP_NOACTIVATE.
  if ((flags & SWP_SHOWWINDOW) && !(flags & SWP_NOACTIVATE) && !w->parent && (w->style & WS_VISIBLE) &&
      !(w->style & WS_DISABLED) && w->thread == GetCurrentThreadId())
    SetActiveWindow(window);
  // The messages sent above may have led to the window's destruction.
  if (IsWindow(window)) {
    pos = WINDOWPOS{window, after, x, y, width, height, flags};
    SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  }
  return TRUE;
}

PAL_EXPORT BOOL SetForegroundWindow(HWND window) {
  auto w = Find(window);
  if (!w) return FALSE;
  HWND root = GetAncestor(window, GA_ROOT);
  // The whole top-level window comes forward, even if a child was given. It is activated only when
  // it belongs to the calling thread.
  BringToTop(root);
  if (w->thread == GetCurrentThreadId()) SetActiveWindow(root);
  return TRUE;
}

// Answers from the calling thread's state, so a thread without an active window gets null.
PAL_EXPORT HWND GetForegroundWindow() { return focus_state.active; }

namespace {
// The client area's origin on the screen is the window's corner plus its insets, added for 1 and
// subtracted for -1. With the origin at 114,97, the client point 5,5 becomes 119,102 and back.
BOOL ShiftPoint(HWND window, POINT* point, int sign) {
  RECT r{};
  if (!point || !GetWindowRect(window, &r)) return FALSE;
  RECT inset = FrameInsets(window);
  point->x += sign * (r.left + inset.left);
  point->y += sign * (r.top + inset.top);
  return TRUE;
}
}  // namespace

PAL_EXPORT BOOL ScreenToClient(HWND window, POINT* point) { return ShiftPoint(window, point, -1); }
PAL_EXPORT BOOL ClientToScreen(HWND window, POINT* point) { return ShiftPoint(window, point, 1); }

PAL_EXPORT int GetSystemMetrics(int index) {
  auto setting = [](const char* name, int fallback) {
    auto text = pal::Setting(name);
    if (!text) return fallback;
    int value = std::atoi(text->c_str());
    // Text that is no number reads as 0, and like a negative value it gives the fallback.
    return value > 0 ? value : fallback;
  };
  // Sizes at 96 dots per inch, scaled to the screen's resolution.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // MulDiv rounds to the nearest pixel: at 144 dots per inch a scroll bar of 17 becomes 26, since
  // 17 * 144 / 96 is 25.5.
  auto scaled = [&](int pixels) { return MulDiv(pixels, dpi, 96); };
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return setting("screen.width", 1920);
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return setting("screen.height", 1080);
    case SM_CMONITORS:
      return 1;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return scaled(17);
    case SM_CYCAPTION:
      return scaled(23);
    // A plain border stays one pixel at every resolution, unlike the frames below.
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return scaled(3);
    case SM_CXEDGE:
    case SM_CYEDGE:
      return scaled(2);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return scaled(32);
    case SM_CXSMICON:
    case SM_CYSMICON:
      return scaled(16);
    case SM_CYMENU:
      return scaled(20);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return scaled(15);
    case SM_CXFRAME:
    case SM_CYFRAME:
      return scaled(4);
    case SM_CXSIZE:
    case SM_CYSIZE:
      return scaled(23);
    case SM_CYSMCAPTION:
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
      return scaled(17);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_MOUSEWHEELPRESENT:
      return 1;
    default:
      // An index that is not known answers 0 and sets no error.
      return 0;
  }
}

PAL_EXPORT LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto w = Find(window);
  if (!w) return 0;
  // Pointer messages get the first chance; a message answered there does not reach the switch.
  if (LRESULT result = 0; DefaultPointerMessage(window, message, wparam, lparam, &result)) return result;
  switch (message) {
    case WM_NCCALCSIZE: {
      // The frame and the window's own bars come off the rectangle given.
      if (!lparam) return 0;
      // A true first parameter means a structure whose first rectangle is the window's, otherwise
      // the pointer is to a plain rectangle. The edges are clamped so that a small window ends
      // with an empty area, not an inverted one.
      RECT* r = wparam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0] : reinterpret_cast<RECT*>(lparam);
      const RECT inset = FrameInsets(window);
      *r = RECT{r->left + inset.left, r->top + inset.top, std::max(r->left + inset.left, r->right - inset.right),
                std::max(r->top + inset.top, r->bottom - inset.bottom)};
      return 0;
    }
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = WideView(cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      w->text = lparam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lparam))) : std::u16string();
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lparam);
      if (buffer == nullptr || wparam == 0) return 0;
      // The count given includes the null, so at most one less is copied: a text of 6 into 4
      // places gives 3 characters. The answer leaves the null out.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wparam - 1));
      std::copy_n(w->text.data(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      // Only the handle is kept; the font stays the caller's, and SendNcDestroy does not delete
      // it.
      w->font = reinterpret_cast<HFONT>(wparam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      // The window's own icons; the previous one is the answer.
      HICON& slot = wparam == ICON_BIG ? w->big_icon : w->small_icon;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wparam == ICON_BIG ? w->big_icon : w->small_icon);
    case WM_CLOSE:
      // Closing means destroying unless the window's procedure answers WM_CLOSE itself and does
      // not pass it on.
      DestroyWindow(window);
      return 0;
    case WM_PAINT:
      return DefaultPaint(window);
    case WM_ERASEBKGND:
      return DefaultErase(window, reinterpret_cast<HDC>(wparam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return DefaultControlColor(message, reinterpret_cast<HDC>(wparam));
    case WM_CONTEXTMENU:
    case WM_HELP:
      // Unanswered, both go up to the parent as Windows passes them on.
      if ((w->style & WS_CHILD) && w->parent) return SendMessageW(w->parent, message, wparam, lparam);
      return 0;
    default:
      return 0;
  }
}

namespace pal::user {

int CaptionHeight(DWORD style, DWORD ex_style) {
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set. A window with
  // a border alone has no caption.
  if ((style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

LONG ChildBorder(HWND window) {
  auto w = Find(window, false);
  if (!w || !(w->style & WS_CHILD) ||
      !(IsClass(window, u"ListBox") || IsClass(window, u"SysListView32") || IsClass(window, u"SysTreeView32") ||
        IsClass(window, u"Edit")))
    return 0;
  // The client edge is looked at first, so a control with both styles gets the edge's width and
  // not the sum.
  if (w->ex_style & WS_EX_CLIENTEDGE) return GetSystemMetrics(SM_CXEDGE);
  return (w->style & WS_BORDER) ? GetSystemMetrics(SM_CXBORDER) : 0;
}

RECT FrameInsets(HWND window) {
  auto w = Find(window, false);
  if (!w) return RECT{};
  RECT r{};
  // Growing an empty rectangle gives the frame's thickness directly. A thick frame with a caption
  // at 96 dots per inch makes it -4,-27,4,4, which turns into insets of 4, 27, 4 and 4.
  if (!(w->style & WS_CHILD)) AdjustWindowRectEx(&r, w->style, FALSE, w->ex_style);
  RECT inset{-r.left, -r.top, r.right, r.bottom};
  // List boxes, list views, tree views and edits keep their border outside their
  // client area, their bars inside the border, as Windows' do.
  if (LONG edge = ChildBorder(window); edge > 0) inset = RECT{edge, edge, edge, edge};
  if (w->style & (WS_VSCROLL | WS_HSCROLL)) {
    // A combo box hands its bars to its drop list and keeps none itself.
    if (IsClass(window, u"ComboBox")) return inset;
    // The bar adds to one side, the left with WS_EX_LEFTSCROLLBAR. A list box with an edge of 2
    // and a vertical bar of 17 has insets of 2 on the left and 19 on the right.
    if (w->style & WS_VSCROLL) ((w->ex_style & WS_EX_LEFTSCROLLBAR) ? inset.left : inset.right) += GetSystemMetrics(SM_CXVSCROLL);
    if (w->style & WS_HSCROLL) inset.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return inset;
}

// Returns a copy, so callers can send messages while going through it and must look each window up
// again.
std::vector<HWND> TopLevelOrder() {
  std::lock_guard guard(T().lock);
  return T().z;
}

void BringToTop(HWND window) {
  std::lock_guard guard(T().lock);
  auto& z = T().z;
  auto topmost = [&](HWND h) {
    auto it = T().windows.find(reinterpret_cast<ULONG_PTR>(h));
    return it != T().windows.end() && (it->second->ex_style & WS_EX_TOPMOST);
  };
  auto raise = [&](auto&& self, HWND h, int depth) -> void {
    // The depth limit ends the recursion even if owners set through SetWindowLongPtrW form a loop.
    // Windows outside the top-level order are left alone.
    if (depth > 64 || std::find(z.begin(), z.end(), h) == z.end()) return;
    std::erase(z, h);
    auto at = z.begin();
    // A topmost window goes to the very front, any other just below the last of the leading
    // topmost ones.
    if (!topmost(h))
      while (at != z.end() && topmost(*at)) ++at;
    z.insert(at, h);
    // Owned windows stay above their owner, in their order among themselves.
    std::vector<HWND> owned;
    // Collected from the bottom up, because each raise puts a window above the ones raised before.
    // From {A, B, owner} the owner goes first, then B, then A, which gives {A, B, owner} again.
    // The list is finished before the first raise reorders `z`.
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
      auto o = T().windows.find(reinterpret_cast<ULONG_PTR>(*it));
      if (o != T().windows.end() && o->second->owner == h) owned.push_back(*it);
    }
    for (HWND o : owned) self(self, o, depth + 1);
  };
  raise(raise, window, 0);
}

namespace {

// The right and bottom edges lie outside, so two windows side by side do not share a pixel.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Whether the pointer may find the window at the point: shown, not passed
// through, within its rectangle and region.
bool Receives(HWND window, POINT screen, bool skip_disabled) {
  auto w = Find(window, false);
  // A minimised window is not found although its rectangle remains in the record.
  if (!w || !(w->style & WS_VISIBLE) || (w->ex_style & WS_EX_TRANSPARENT) || (w->style & WS_MINIMIZE)) return false;
  if (skip_disabled && (w->style & WS_DISABLED)) return false;
  RECT r{};
  GetWindowRect(window, &r);
  return Contains(r, screen) && WindowRegionContains(window, screen);
}

// The hit-test answer of a window, asked only of the calling thread's
// windows (others are taken as answering from their rectangles).
LRESULT AskHit(HWND window, POINT screen) {
  auto w = Find(window, false);
  if (!w) return HTNOWHERE;
  // Windows of other threads are not sent a message, so the pointer search does not wait for them.
  // Thread 0 is the desktop's, which is asked here directly.
  if (w->thread != GetCurrentThreadId() && w->thread != 0) return NonClientHit(window, screen);
  return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

// The deepest child under the point, below `parent` whose client area holds it.
HWND Descend(HWND parent, POINT screen, LRESULT* code) {
  auto p = Find(parent, false);
  std::vector<HWND> children;
  {
    // Copied under the lock, because the hit-test messages below run window procedures that may
    // change the list.
    std::lock_guard guard(T().lock);
    if (p) children = p->children;
  }
  for (HWND child : children) {
    if (!Receives(child, screen, true)) continue;
    LRESULT hit = AskHit(child, screen);
    // Either answer passes the point on to the next sibling below, and the child's own children
    // are not tried.
    if (hit == HTTRANSPARENT || hit == HTNOWHERE) continue;
    *code = hit;
    // A hit on a frame or a bar belongs to the child itself, so the search goes deeper only from a
    // client area.
    if (hit != HTCLIENT) return child;
    return Descend(child, screen, code);
  }
  // No child took the point, so it is the parent's, and `code` keeps the HTCLIENT that the caller
  // stored.
  return parent;
}

}  // namespace

HWND HitTest(POINT screen, LRESULT* code) {
  LRESULT ignored = 0;
  if (!code) code = &ignored;
  for (HWND top : TopLevelOrder()) {
    // Disabled top-level windows are found and so cover what lies below them, whereas Descend
    // passes over disabled children and lets the parent have the point.
    if (!Receives(top, screen, false)) continue;
    LRESULT hit = AskHit(top, screen);
    if (hit == HTTRANSPARENT || hit == HTNOWHERE) continue;
    *code = hit;
    if (hit != HTCLIENT) return top;
    return Descend(top, screen, code);
  }
  // No window took the point, so the desktop gets it, or null comes back for a point outside the
  // screen.
  HWND desktop = GetDesktopWindow();
  RECT r{};
  GetWindowRect(desktop, &r);
  *code = HTCLIENT;
  return Contains(r, screen) ? desktop : nullptr;
}

LRESULT NonClientHit(HWND window, POINT p) {
  auto w = Find(window, false);
  if (!w) return HTNOWHERE;
  RECT r{};
  GetWindowRect(window, &r);
  if (!Contains(r, p)) return HTNOWHERE;
  RECT inset = FrameInsets(window);
  RECT client{r.left + inset.left, r.top + inset.top, r.right - inset.right, r.bottom - inset.bottom};
  // The client area is tested first, then the scroll bars, the frame and the caption. The later
  // steps rely on the earlier areas being ruled out.
  if (Contains(client, p)) return HTCLIENT;
  if (LRESULT bar = ScrollBarHit(window, p); bar != HTNOWHERE) return bar;
  DWORD style = w->style;
  const bool tool = (w->ex_style & WS_EX_TOOLWINDOW) != 0;
  int caption = CaptionHeight(style, w->ex_style);
  // The left inset serves as the frame's thickness on all sides, because the top inset also
  // contains the caption.
  LONG border = inset.left;
  RECT inner{r.left + border, r.top + border, r.right - border, r.bottom - border};
  if (!Contains(inner, p)) {
    // A frame that cannot be dragged has no sizing codes.
    if (!(style & WS_THICKFRAME)) return HTBORDER;
    // Corners reach a caption's height along each edge, as on Windows.
    LONG corner = std::max<LONG>(border, GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION));
    // With a border of 4 and a caption of 23, a point on the top border 10 pixels from the left
    // still counts as the corner, so there is more than a 4-pixel square to grab.
    bool left = p.x < r.left + corner, right = p.x >= r.right - corner;
    bool top = p.y < r.top + corner, bottom = p.y >= r.bottom - corner;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (p.x < inner.left) return HTLEFT;
    if (p.x >= inner.right) return HTRIGHT;
    return p.y < inner.top ? HTTOP : HTBOTTOM;
  }
  if (caption && p.y < inner.top + caption) {
    LONG button = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE);
    // Moves left past each button. With an inner right edge of 800 and buttons of 23, close begins
    // at 777, maximise at 754 and minimise at 731.
    LONG x = inner.right;
    if (style & WS_SYSMENU) {
      if (p.x >= x - button) return HTCLOSE;
      x -= button;
      // A tool window's small caption holds its close box alone.
      if (tool) return HTCAPTION;
      // Either style reserves room for both buttons.
      if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        if (p.x >= x - button) return HTMAXBUTTON;
        x -= button;
        if (p.x >= x - button) return HTMINBUTTON;
      }
      // Windows with a modal frame show no icon to open the menu by.
      bool modal_frame = (w->ex_style & WS_EX_DLGMODALFRAME) || (w->is_dialog && (style & DS_MODALFRAME));
      if (!modal_frame && p.x < inner.left + GetSystemMetrics(SM_CXSMICON) + 4) return HTSYSMENU;
    }
    return HTCAPTION;
  }
  return HTBORDER;
}

}  // namespace pal::user

PAL_EXPORT BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A child's rectangle is left as it is. FrameInsets adds the borders of child controls on its
  // own.
  if (style & WS_CHILD) return TRUE;
  int border = 0;
  // The frames do not add up: the sizing frame comes before the dialog frame, and that before the
  // plain border.
  if (style & WS_THICKFRAME)
    border = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
    border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    border = GetSystemMetrics(SM_CXBORDER);
  int caption = pal::user::CaptionHeight(style, ex_style);
  if (menu) caption += GetSystemMetrics(SM_CYMENU);
  rect->left -= border;
  rect->right += border;
  // Caption and menu extend the top only. A client area of 300 by 200 with a thick frame and a
  // caption becomes -4,-27,304,204 at 96 dots per inch.
  rect->top -= border + caption;
  rect->bottom += border;
  return TRUE;
}

PAL_EXPORT HWND WindowFromPoint(POINT point) { return HitTest(point, nullptr); }

PAL_EXPORT HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  auto p = Find(parent);
  if (!p) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  // The point is in the parent's client coordinates. Outside that area the answer is null, while
  // inside it without a matching child the answer is the parent.
  if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom)
    return nullptr;
  POINT screen = point;
  // Converted once, because GetWindowRect gives the children in screen coordinates.
  ClientToScreen(parent, &screen);
  std::vector<HWND> children;
  {
    std::lock_guard guard(T().lock);
    children = p->children;
  }
  // Looks at direct children only, the topmost first, and sends no hit-test message, unlike
  // HitTest. The flags alone decide which windows are passed over.
  for (HWND child : children) {
    auto c = Find(child, false);
    if (!c) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom &&
        WindowRegionContains(child, screen))
      return child;
  }
  return parent;
}

PAL_EXPORT HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }
