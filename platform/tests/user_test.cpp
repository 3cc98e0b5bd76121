// Windows, messages, dialogs, standard controls and message boxes, driven
// as a user would through the scripted driver. The dialogs come from the
// resource library uitest.dll (platform/tests/resources/uitest.rc).
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "resources/uitest_ids.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

// What the window procedures under test saw.
std::vector<std::string> seen;

// Log entries and enumeration checks identify a window by its title, so tests that compare the log
// give their windows distinct titles of at most 63 characters, the room left beside the
// terminator.
std::string Name(HWND w) {
  // Zeroed first, so the conversion finds a terminator even if the call writes nothing.
  WCHAR text[64] = {};
  GetWindowTextW(w, text, 64);
  return pal::ToUtf8(text);
}

// Window procedure of the LoggingWindow class: it notes the message in seen and passes on all but
// WM_APP to DefWindowProcW. WM_APP is answered with twice its wparam, so a sender can tell that
// this procedure replied: 3 gives 6, 21 gives 42.
LRESULT LoggingProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      seen.push_back("create " + Name(w));
      break;
    case WM_DESTROY:
      seen.push_back("destroy " + Name(w));
      break;
    case WM_NCDESTROY:
      seen.push_back("ncdestroy " + Name(w));
      break;
    case WM_SETFOCUS:
      seen.push_back("setfocus " + Name(w));
      break;
    case WM_KILLFOCUS:
      seen.push_back("killfocus " + Name(w));
      break;
    case WM_TIMER:
      seen.push_back("timer " + std::to_string(wparam));
      break;
    case WM_APP:
      seen.push_back("app " + std::to_string(wparam));
      return static_cast<LRESULT>(wparam * 2);
    default:
      break;
  }
  return DefWindowProcW(w, message, wparam, lparam);
}

// Base fixture: clears the log and the driver before a test, registers the logging class and
// destroys the top-level windows made through Make afterwards. The log, the driver and the window
// class are shared by the process, so what a test leaves behind would show up in the next one.
class UserTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    seen.clear();
    ui::Reset();
    // Bounds how long a window with no queued step left stays open before the driver closes it, so
    // a test that forgets an answer ends instead of hanging.
    ui::SetIdleTime(100);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LoggingProc;
    // Room for two pointer-sized values, at offsets 0 and 8;
    // WindowDataReadsBackAndReportsBadIndexes uses both and counts on 9 being out of range.
    wc.cbWndExtra = 16;
    wc.hInstance = Instance();
    wc.lpszClassName = u"LoggingWindow";
    RegisterClassExW(&wc);  // kept from an earlier test of the process
  }
  void TearDown() override {
    // A child is destroyed along with its parent, so made_ lists top-level windows alone. A test
    // may have destroyed some of them itself, hence the IsWindow check.
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    MSG m;
    // Messages still queued for this thread, such as a late timer or a quit message, are taken out
    // undispatched, so the next test starts with an empty queue.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    ui::Reset();
  }
  // A made-up module handle. It need not name a loaded module, but class registration, lookup and
  // window creation must all pass the same value.
  static HINSTANCE Instance() { return reinterpret_cast<HINSTANCE>(0x1234); }
  // Creates a 100 by 50 window of the logging class: a child if a parent is given, else a popup.
  // The id travels in the menu argument, which is where CreateWindowExW takes a child's id; for a
  // popup it should stay 0, since there the argument means a menu.
  HWND Make(const char16_t* name, HWND parent = nullptr, int id = 0, DWORD style = 0) {
    HWND w = CreateWindowExW(0, u"LoggingWindow", name, style | (parent ? WS_CHILD : WS_POPUP), 0, 0, 100, 50, parent,
                             reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), Instance(), nullptr);
    // A child is left out because its parent's destruction covers it.
    if (!parent) made_.push_back(w);
    return w;
  }
  std::vector<HWND> made_;
};

// Builds the path of the resource library from the test binary directory, one level up and into
// bin, in the Windows form that LoadLibraryW takes.
std::u16string UiLibrary() {
  return pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll");
}

// ---- classes and windows ---------------------------------------------------

TEST_F(UserTest, ClassRegistrationAnswersWindowsErrors) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = LoggingProc;
  wc.hInstance = Instance();
  wc.lpszClassName = u"loggingwindow";  // names compare without case
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // The name is still taken at this point, so ERROR_INVALID_PARAMETER also shows that the
  // structure size is checked before the name.
  wc.cbSize = 0;
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(UnregisterClassW(u"NoSuchClass", Instance()));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  // One live window is enough to block unregistration. The class has to survive the call, as the
  // next checks read its name.
  HWND w = Make(u"w");
  EXPECT_FALSE(UnregisterClassW(u"LoggingWindow", Instance()));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  WCHAR name[32];
  // The count leaves out the terminator: 7 letters of Logging and 6 of Window make 13. The name
  // comes back in the case it was registered with.
  EXPECT_EQ(GetClassNameW(w, name, 32), 13);
  EXPECT_EQ(std::u16string(name), u"LoggingWindow");
}

TEST_F(UserTest, TopLevelWindowsAreFoundByClassAndTitle) {
  HWND first = Make(u"First");
  HWND second = Make(u"Second");
  // A child with a title of its own, so the search for Child returning null shows that FindWindowW
  // looks at top-level windows alone.
  HWND child = Make(u"Child", first, 7);
  struct Case {
    const char16_t* klass;
    const char16_t* title;
    HWND found;
  } const cases[] = {
      {u"LoggingWindow", u"First", first}, {u"loggingwindow", u"Second", second}, {u"LoggingWindow", u"Child", nullptr},
      {u"LoggingWindow", u"None", nullptr}, {u"NoSuchClass", nullptr, nullptr},  {nullptr, u"Second", second},
  };
  for (const Case& c : cases) {
    // A null title or class means any, so the trace needs a word of its own for the row without a
    // title.
    SCOPED_TRACE(testing::Message() << (c.title ? pal::ToUtf8(c.title) : "any"));
    EXPECT_EQ(FindWindowW(c.klass, c.title), c.found);
  }
  // Without a title the topmost of the class.
  SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(FindWindowW(u"LoggingWindow", nullptr), second);
  // With a window the call gives its topmost child, with null the topmost top-level window, which
  // is second after the SetWindowPos above.
  EXPECT_EQ(GetTopWindow(first), child);
  EXPECT_EQ(GetTopWindow(nullptr), second);
  DWORD process = 0;
  EXPECT_NE(GetWindowThreadProcessId(second, &process), 0u);
  EXPECT_EQ(process, GetCurrentProcessId());
}

TEST_F(UserTest, WindowIconsAnswerTheOneTheyReplace) {
  HWND w = Make(u"Icons");
  // Plain numbers serve as icon handles because the test compares them and draws nothing.
  HICON big = reinterpret_cast<HICON>(0x4000), small = reinterpret_cast<HICON>(0x5000);
  // Zero means there was no icon before. Big and small are separate slots, so setting the small
  // one also answers 0 although a big one is present.
  EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  // Setting a null icon removes the big one and hands it back; the check that follows shows the
  // small one stays.
  EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  // SW_SHOWDEFAULT brings a minimised window back as SW_SHOWNORMAL does.
  ShowWindow(w, SW_MINIMIZE);
  // Asserted, since the restore below would prove nothing if the window had not been minimised.
  ASSERT_TRUE(IsIconic(w));
  ShowWindow(w, SW_SHOWDEFAULT);
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(IsWindowVisible(w));
}

// Works on a class of its own rather than LoggingWindow, because it changes style, module and
// other class fields that the other tests rely on.
TEST_F(UserTest, ClassFieldsAreReadAndChangedForEveryWindowOfTheClass) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = LoggingProc;
  // An index into these bytes addresses a pointer-sized value, so 8 is the last valid one (8 + 8 =
  // 16) and 9 is refused further down.
  wc.cbClsExtra = 16;
  wc.cbWndExtra = 8;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour is given as a brush by its index plus one, which keeps 0 free to mean no
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = u"ClassFieldsWindow";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  // Adds another window of the class on demand and hands it to TearDown; the loop below uses it to
  // check that windows created after a change see it too.
  auto make = [&] {
    HWND w = CreateWindowExW(0, u"ClassFieldsWindow", u"w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, Instance(),
                             nullptr);
    made_.push_back(w);
    return w;
  };
  HWND first = make(), second = make();
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  struct Case {
    const char* what;
    int index;
    ULONG_PTR before;
    LONG_PTR after;
  } cases[] = {
      {"style", GCL_STYLE, CS_DBLCLKS, CS_HREDRAW | CS_VREDRAW},
      {"cursor", GCLP_HCURSOR, reinterpret_cast<ULONG_PTR>(wc.hCursor), reinterpret_cast<LONG_PTR>(hand)},
      {"background", GCLP_HBRBACKGROUND, COLOR_WINDOW + 1, COLOR_BTNFACE + 1},
      {"icon", GCLP_HICON, 0, 0x5678},
      {"module", GCLP_HMODULE, reinterpret_cast<ULONG_PTR>(Instance()), 0x4321},
      {"extra bytes", 8, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Zero is a legitimate old value, as in the icon and extra bytes rows, so the last error has
    // to be cleared to tell that answer from a failure.
    SetLastError(0);
    EXPECT_EQ(GetClassLongPtrW(first, c.index), c.before);
    // The setter returns the value it replaces, which must equal the one just read. The new value
    // is then read through another window to show it is stored in the class.
    EXPECT_EQ(SetClassLongPtrW(first, c.index, c.after), c.before);
    EXPECT_EQ(GetLastError(), 0u);
    // The class is one: its other window and a new one see the change.
    EXPECT_EQ(GetClassLongPtrW(second, c.index), static_cast<ULONG_PTR>(c.after));
    EXPECT_EQ(GetClassLongPtrW(make(), c.index), static_cast<ULONG_PTR>(c.after));
  }
  WNDCLASSEXW read{};
  read.cbSize = sizeof read;
  // The module row of the table moved the class to 0x4321, so it is looked up under that handle
  // and no longer under Instance().
  ASSERT_TRUE(GetClassInfoExW(reinterpret_cast<HINSTANCE>(0x4321), u"ClassFieldsWindow", &read));
  EXPECT_EQ(read.style, CS_HREDRAW | CS_VREDRAW);
  EXPECT_EQ(read.hCursor, hand);
  // The two sizes can be read through the same call, but the refusals below show that the class
  // size cannot be written.
  EXPECT_EQ(GetClassLongPtrW(first, GCL_CBCLSEXTRA), 16u);
  EXPECT_EQ(GetClassLongPtrW(first, GCL_CBWNDEXTRA), 8u);
  EXPECT_EQ(GetClassLongPtrW(first, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(&LoggingProc));

  struct Refused {
    const char* what;
    HWND window;
    int index;
    bool set;
    DWORD error;
  } refused[] = {
      {"extra bytes past the end", first, 9, false, ERROR_INVALID_INDEX},
      {"an unknown index", first, -77, false, ERROR_INVALID_INDEX},
      {"the size of the extra bytes", first, GCL_CBCLSEXTRA, true, ERROR_INVALID_INDEX},
      {"no procedure", first, GCLP_WNDPROC, true, ERROR_INVALID_PARAMETER},
      {"a dead window", reinterpret_cast<HWND>(0x7777), GCL_STYLE, false, ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    // The setter is given 0, which for GCLP_WNDPROC is a null procedure. Getter and setter both
    // report failure as 0, so the last error names the cause.
    EXPECT_EQ(c.set ? SetClassLongPtrW(c.window, c.index, 0) : GetClassLongPtrW(c.window, c.index), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The refused writes must have left the class as it was: a size of 16 and the logging procedure.
  EXPECT_EQ(GetClassLongPtrW(first, GCL_CBCLSEXTRA), 16u);
  EXPECT_EQ(GetClassLongPtrW(first, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(&LoggingProc));
}

// Two static controls, created with the class name in different case, share one class record, so a
// style changed through one is read back through the other.
TEST_F(UserTest, AStaticControlsClassLosesDoubleClicksForEveryStatic) {
  HWND owner = Make(u"owner");
  HWND one = CreateWindowExW(0, u"Static", u"a", WS_CHILD, 0, 0, 10, 10, owner, nullptr, Instance(), nullptr);
  HWND two = CreateWindowExW(0, u"STATIC", u"b", WS_CHILD, 0, 0, 10, 10, owner, nullptr, Instance(), nullptr);
  const ULONG_PTR style = GetClassLongPtrW(one, GCL_STYLE);
  // Without the style set at the start, removing it would prove nothing.
  ASSERT_TRUE(style & CS_DBLCLKS);
  EXPECT_EQ(SetClassLongPtrW(one, GCL_STYLE, static_cast<LONG_PTR>(style & ~CS_DBLCLKS)), style);
  EXPECT_EQ(GetClassLongPtrW(two, GCL_STYLE), style & ~CS_DBLCLKS);
  SetClassLongPtrW(one, GCL_STYLE, static_cast<LONG_PTR>(style));  // the class outlives the test
}

// Three causes of a failed creation, told apart by the last error: the class is not registered, a
// child style comes without a parent, or the parent handle names no window.
TEST_F(UserTest, CreationFailuresSetTheLastError) {
  struct Case {
    const char* name;
    const char16_t* klass;
    DWORD style;
    HWND parent;
    DWORD error;
  } cases[] = {
      {"unknown class", u"NoSuchClass", WS_POPUP, nullptr, ERROR_CANNOT_FIND_WND_CLASS},
      {"child without parent", u"LoggingWindow", WS_CHILD, nullptr, ERROR_TLW_WITH_WSCHILD},
      {"dead parent", u"LoggingWindow", WS_CHILD, reinterpret_cast<HWND>(0x7777), ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, c.klass, u"x", c.style, 0, 0, 1, 1, c.parent, nullptr, Instance(), nullptr), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

// Runs many window calls on a destroyed handle. Each must return its own failure value and set the
// same last error.
TEST_F(UserTest, CallsOnADeadHandleFailWithInvalidWindowHandle) {
  HWND dead = Make(u"dead");
  DestroyWindow(dead);
  WCHAR text[8];
  RECT r;
  struct Case {
    const char* name;
    // Failure values differ in type (FALSE, 0, null), so each lambda compares its own and reports
    // true when the call failed as expected. For SendMessageW, 0 also shows the procedure did not
    // run, as it would have answered 2 to a wparam of 1.
    std::function<bool()> call;
  } cases[] = {
      {"DestroyWindow", [&] { return DestroyWindow(dead) == FALSE; }},
      {"SendMessageW", [&] { return SendMessageW(dead, WM_APP, 1, 0) == 0; }},
      {"PostMessageW", [&] { return PostMessageW(dead, WM_APP, 1, 0) == FALSE; }},
      {"GetWindowTextW", [&] { return GetWindowTextW(dead, text, 8) == 0; }},
      {"SetWindowLongPtrW", [&] { return SetWindowLongPtrW(dead, GWLP_USERDATA, 5) == 0; }},
      {"GetDlgItem", [&] { return GetDlgItem(dead, 1) == nullptr; }},
      {"EndDialog", [&] { return EndDialog(dead, 1) == FALSE; }},
      {"GetWindowRect", [&] { return GetWindowRect(dead, &r) == FALSE; }},
      {"SetTimer", [&] { return SetTimer(dead, 1, 10, nullptr) == 0; }},
      {"EnumChildWindows", [&] { return EnumChildWindows(dead, [](HWND, LPARAM) { return TRUE; }, 0) == FALSE; }},
      {"MessageBoxW", [&] { return MessageBoxW(dead, u"x", u"y", MB_OK) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per row, otherwise the error left by the previous row would satisfy the check.
    SetLastError(0);
    EXPECT_TRUE(c.call());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  }
  EXPECT_FALSE(IsWindow(dead));
}

// Owned windows go first and completely. Then WM_DESTROY travels down from the top window to its
// descendants and WM_NCDESTROY back up, so a parent's WM_NCDESTROY comes after those of its
// children.
TEST_F(UserTest, DestructionReachesParentsThenChildrenAndOwnedWindowsFirst) {
  HWND top = Make(u"top");
  HWND child = Make(u"child", top, 5);
  Make(u"grandchild", child, 6);
  // A child is passed as the owner on purpose: ownership settles on the top-level window above it,
  // as the next check shows.
  HWND owned = CreateWindowExW(0, u"LoggingWindow", u"owned", WS_POPUP, 0, 0, 1, 1, child, nullptr, Instance(), nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);  // the owner is the top-level window
  EXPECT_EQ(GetParent(owned), top);
  EXPECT_EQ(GetParent(child), top);
  // Drops the create entries so the comparison holds destruction alone.
  seen.clear();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ(seen, (std::vector<std::string>{"destroy owned", "ncdestroy owned", "destroy top", "destroy child",
                                            "destroy grandchild", "ncdestroy grandchild", "ncdestroy child",
                                            "ncdestroy top"}));
  EXPECT_FALSE(IsWindow(child));
}

// The values are picked to expose narrow storage: 0x1234567890 needs more than 32 bits, and -5
// must keep its sign. Offsets 0 and 8 are the two slots of the extra bytes.
TEST_F(UserTest, WindowDataReadsBackAndReportsBadIndexes) {
  HWND top = Make(u"top");
  HWND child = Make(u"child", top, 42, WS_TABSTOP);
  struct Case {
    int index;
    LONG_PTR value;
  } cases[] = {{GWLP_USERDATA, 0x1234567890}, {GWLP_ID, 77}, {0, -5}, {8, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SetWindowLongPtrW(child, c.index, c.value);
    EXPECT_EQ(GetWindowLongPtrW(child, c.index), c.value);
  }
  // The window was made with id 42; writing GWLP_ID changed what the dialog functions see as its
  // id.
  EXPECT_EQ(GetDlgCtrlID(child), 77);
  EXPECT_EQ(GetWindowLongW(child, GWL_STYLE) & (WS_CHILD | WS_TABSTOP), static_cast<LONG>(WS_CHILD | WS_TABSTOP));
  // A stored value may be 0, so the last error is cleared before the bad read to make the refusal
  // visible. Index 9 would need bytes 9 to 16, one more than there are.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(child, 9), 0);  // past the 16 extra bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(GetWindowLongPtrW(child, -99), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

// Subclass procedures run last-installed first; each passes on by
// DefSubclassProc, and a procedure set by GWLP_WNDPROC passes on by
// CallWindowProcW.
WNDPROC before_swap = nullptr;
// Stands in front of the procedure it replaced. TearDown destroys the window with this one still
// installed, so before_swap has to outlive the test body and is kept outside it.
LRESULT SwappedProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) seen.push_back("swapped");
  return CallWindowProcW(before_swap, w, message, wparam, lparam);
}
// One function installed twice under different ids; id and ref in the log tell the two apart. A
// wparam of 99 is answered here with -1 and goes no further, while the rest continues down the
// chain.
LRESULT Outer(HWND w, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR ref) {
  if (message == WM_APP) seen.push_back("subclass " + std::to_string(id) + " ref " + std::to_string(ref));
  if (message == WM_APP && wparam == 99) return -1;  // swallowed
  return DefSubclassProc(w, message, wparam, lparam);
}

TEST_F(UserTest, SubclassesChainInOrderAndCanBeRemoved) {
  HWND w = Make(u"w");
  seen.clear();
  // The call returns the procedure it replaces, which SwappedProc needs in order to pass messages
  // on.
  before_swap = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SwappedProc)));
  EXPECT_EQ(before_swap, LoggingProc);
  ASSERT_TRUE(SetWindowSubclass(w, Outer, 1, 10));
  ASSERT_TRUE(SetWindowSubclass(w, Outer, 2, 20));
  // The message goes through subclass 2, subclass 1 and SwappedProc to LoggingProc, whose answer
  // of 2 * 3 = 6 comes back through all of them unchanged.
  EXPECT_EQ(SendMessageW(w, WM_APP, 3, 0), 6);
  EXPECT_EQ(seen, (std::vector<std::string>{"subclass 2 ref 20", "subclass 1 ref 10", "swapped", "app 3"}));
  seen.clear();
  EXPECT_EQ(SendMessageW(w, WM_APP, 99, 0), -1);
  EXPECT_EQ(seen, (std::vector<std::string>{"subclass 2 ref 20"}));
  DWORD_PTR ref = 0;
  EXPECT_TRUE(GetWindowSubclass(w, Outer, 1, &ref));
  EXPECT_EQ(ref, 10u);
  EXPECT_TRUE(RemoveWindowSubclass(w, Outer, 2));
  EXPECT_TRUE(RemoveWindowSubclass(w, Outer, 1));
  // A subclass is known by function and id together, so a second removal of the same pair finds
  // nothing.
  EXPECT_FALSE(RemoveWindowSubclass(w, Outer, 1));
  // With the last subclass gone the window is back to the procedure set before them, not to the
  // one the class was registered with.
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(SwappedProc));
}

TEST_F(UserTest, PropertiesAndChildEnumeration) {
  HWND top = Make(u"top");
  HWND a = Make(u"a", top, 1);
  Make(u"a1", a, 11);
  Make(u"b", top, 2);
  EXPECT_TRUE(SetPropW(top, u"Object", reinterpret_cast<HANDLE>(0x55)));
  // Property names compare without case: the value is stored as Object, read as OBJECT and removed
  // as object.
  EXPECT_EQ(GetPropW(top, u"OBJECT"), reinterpret_cast<HANDLE>(0x55));
  EXPECT_EQ(RemovePropW(top, u"object"), reinterpret_cast<HANDLE>(0x55));
  EXPECT_EQ(GetPropW(top, u"Object"), nullptr);

  std::vector<std::string> order;
  // The callback is a plain function pointer and cannot capture, so the vector reaches it through
  // the LPARAM.
  EnumChildWindows(top, [](HWND w, LPARAM p) {
    reinterpret_cast<std::vector<std::string>*>(p)->push_back(Name(w));
    return TRUE;
  }, reinterpret_cast<LPARAM>(&order));
  // The walk includes grandchildren, and a window's own children come right after it: a1 is listed
  // before a's sibling b.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "a1", "b"}));
  order.clear();
  EnumChildWindows(top, [](HWND w, LPARAM p) {
    reinterpret_cast<std::vector<std::string>*>(p)->push_back(Name(w));
    // Returning FALSE stops the walk, so the list holds a and nothing after it.
    return FALSE;
  }, reinterpret_cast<LPARAM>(&order));
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
}

TEST_F(UserTest, FocusEnablingAndVisibility) {
  HWND top = Make(u"top", nullptr, 0, WS_VISIBLE);
  HWND a = Make(u"a", top, 1, WS_VISIBLE);
  HWND b = Make(u"b", top, 2, WS_VISIBLE);
  seen.clear();
  SetFocus(a);
  // SetFocus returns the window that had the focus. The log shows that the old window is told of
  // its loss before the new one is told of its gain.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(seen, (std::vector<std::string>{"setfocus a", "killfocus a", "setfocus b"}));
  EXPECT_EQ(GetFocus(), b);
  // Focus sits on a child, but the active window is the top-level one above it.
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_FALSE(EnableWindow(b, FALSE));  // was enabled
  EXPECT_EQ(GetFocus(), nullptr);        // a disabled window loses the focus
  EXPECT_TRUE(EnableWindow(b, TRUE));    // was disabled
  EXPECT_TRUE(IsWindowVisible(b));
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(b));  // hidden with its parent
  // Hiding the parent leaves the child's own WS_VISIBLE bit alone. IsWindowVisible also asks the
  // parents, so the two answers differ here, and the child reappears when its parent does.
  EXPECT_TRUE(GetWindowLongW(b, GWL_STYLE) & WS_VISIBLE);
}

// ---- messages ---------------------------------------------------------------

TEST_F(UserTest, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
  HWND w = Make(u"w");
  seen.clear();
  PostMessageW(w, WM_APP, 1, 0);
  PostMessageW(w, WM_APP, 2, 0);
  PostMessageW(w, WM_USER, 0, 0);
  MSG m;
  // WM_USER was posted last, yet the filter takes it first and leaves the two WM_APP messages
  // queued in their order.
  ASSERT_TRUE(PeekMessageW(&m, w, WM_USER, WM_USER, PM_REMOVE));  // a filter skips ahead
  EXPECT_EQ(m.message, WM_USER);
  // The quit message is handed out after the posted ones, so both WM_APP messages are still
  // dispatched by the loop although the quit was requested before it began.
  PostQuitMessage(7);
  while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  EXPECT_EQ(m.message, WM_QUIT);
  // The exit code given to PostQuitMessage arrives in wParam.
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(seen, (std::vector<std::string>{"app 1", "app 2"}));
}

// The worker sends 21 to the main window and blocks. While handling it, the main thread sends 100
// to the worker's window, which the blocked worker must serve. The answers add up to 21 * 2 + 100
// * 2 = 242; if a waiting sender did not take incoming sends, both threads would wait forever.
TEST_F(UserTest, SendMessageCrossesThreadsBothWays) {
  HWND w = Make(u"main");
  std::atomic<LRESULT> answer{0};
  std::thread worker([&] {
    // The worker owns a window too, and the main thread sends to it while
    // the worker waits for its own send to be answered.
    HWND own = CreateWindowExW(0, u"LoggingWindow", u"worker", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, Instance(),
                               nullptr);
    // The main thread learns the worker's window from the user data, so it has to be stored before
    // the send that makes it read it.
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(own));
    answer = SendMessageW(w, WM_APP, 21, 0);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    // A window is destroyed by the thread that created it, so this cannot be left to TearDown on
    // the main thread.
    DestroyWindow(own);
  });
  // The lambda captures nothing, so the unary plus turns it into the plain function pointer a
  // subclass needs.
  auto mine = reinterpret_cast<LRESULT (*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR)>(
      +[](HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) -> LRESULT {
        if (message == WM_APP && wparam == 21) {
          HWND other = reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWLP_USERDATA));
          // First the logging procedure's answer for this window, then the nested send back to the
          // worker's window.
          return DefSubclassProc(window, message, wparam, lparam) + SendMessageW(other, WM_APP, 100, 0);
        }
        return DefSubclassProc(window, message, wparam, lparam);
      });
  SetWindowSubclass(w, mine, 1, 0);
  MSG m;
  // The worker's send is delivered while this thread asks for messages, so it has to keep asking
  // until the answer is in. The expected answer is not 0, which makes 0 usable as the sign for
  // still waiting.
  while (answer == 0) {
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(1);
  }
  // Joined after the loop: waiting here earlier would stop the message handling the worker depends
  // on.
  worker.join();
  EXPECT_EQ(answer, 42 + 200);
}

TEST_F(UserTest, WindowsOfAThreadThatEndedAreGone) {
  HWND orphan = nullptr;
  // The thread ends without destroying its window, and the join makes sure it has ended before the
  // checks run.
  std::thread([&] {
    orphan = CreateWindowExW(0, u"LoggingWindow", u"orphan", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, Instance(), nullptr);
  }).join();
  ASSERT_NE(orphan, nullptr);
  EXPECT_FALSE(IsWindow(orphan));
  SetLastError(0);
  EXPECT_EQ(SendMessageW(orphan, WM_APP, 1, 0), 0);  // answered at once, not waited for
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(UserTest, TimersFireThroughTheQueueUntilKilled) {
  HWND w = Make(u"w");
  seen.clear();
  // For a timer that belongs to a window the answer is 1 for success, not the id 9.
  EXPECT_EQ(SetTimer(w, 9, 10, nullptr), 1u);
  MSG m;
  int fired = 0;
  // Counts timer messages after dispatching them, so the log holds three entries when the loop
  // ends.
  while (fired < 3 && GetMessageW(&m, nullptr, 0, 0)) {
    DispatchMessageW(&m);
    if (m.message == WM_TIMER) ++fired;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"timer 9", "timer 9", "timer 9"}));
  EXPECT_TRUE(KillTimer(w, 9));
  EXPECT_FALSE(KillTimer(w, 9));
  // Three times the 10 ms period: a timer that was still running would have queued a message by
  // now.
  Sleep(30);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

// ---- dialogs ------------------------------------------------------------------

struct Log {
  // Filled from WM_COMMAND in order of arrival, for the controls of a dialog together;
  // DialogTest::Commands picks out those of one id.
  std::vector<std::pair<int, int>> commands;  // (id, notification)
  LPARAM init = 0;
  HWND first_focus = nullptr;
  std::vector<std::string> scrolls;
};
// A dialog procedure cannot capture, so it finds its log here. DialogTest::SetUp points it at the
// fixture's log_, which has to happen before any dialog with LoggingDialogProc opens.
Log* current_log = nullptr;

// Dialog procedure shared by the dialog tests. It fills the lists on opening, logs commands and
// scroll codes, and ends the dialog with 100 for OK and 200 for Cancel, values that differ from
// the button ids and so show the result came through EndDialog.
INT_PTR LoggingDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      current_log->init = lparam;
      // In WM_INITDIALOG the wparam is the control that gets the focus by default.
      current_log->first_focus = reinterpret_cast<HWND>(wparam);
      // Added out of order on purpose: the list box sorts, and tests rely on A4, Legal, Letter at
      // 0, 1 and 2. The in-memory template has no such control, and there these sends reach no
      // window.
      SendDlgItemMessageW(dialog, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Letter"));
      SendDlgItemMessageW(dialog, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
      SendDlgItemMessageW(dialog, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Legal"));
      for (const char16_t* item : {u"Auto", u"Tray 1", u"Tray 2"}) {
        SendDlgItemMessageW(dialog, IDC_DROPLIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageW(dialog, IDC_DROPDOWN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      }
      SendDlgItemMessageW(dialog, IDC_DROPLIST, CB_SETCURSEL, 0, 0);
      // TRUE lets the dialog give the focus to the control named in wparam.
      return TRUE;
    }
    case WM_COMMAND:
      // The low word holds the control's id, the high word its notification code.
      current_log->commands.emplace_back(LOWORD(wparam), HIWORD(wparam));
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dialog, LOWORD(wparam) == IDOK ? 100 : 200);
      // This check box does not change by itself when clicked, so the program flips it. The auto
      // check box needs no such code.
      if (LOWORD(wparam) == IDC_CHECK && HIWORD(wparam) == BN_CLICKED)
        CheckDlgButton(dialog, IDC_CHECK, !IsDlgButtonChecked(dialog, IDC_CHECK));
      return TRUE;
    case WM_HSCROLL:
      current_log->scrolls.push_back(std::to_string(LOWORD(wparam)));
      return TRUE;
    default:
      return FALSE;
  }
}

// Adds the resource library and a command log to UserTest. A test queues the user's steps through
// Run, which returns when the dialog has ended, and then looks at the driver's record with Last
// and at the notifications with Commands.
class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    // The base comes first, as it resets the driver and the log; TearDown undoes the two in the
    // opposite order.
    UserTest::SetUp();
    module_ = LoadLibraryW(UiLibrary().c_str());
    ASSERT_NE(module_, nullptr);
    current_log = &log_;
  }
  void TearDown() override {
    FreeLibrary(module_);
    UserTest::TearDown();
  }
  // The steps are queued before the dialog opens because the modal call does not return until it
  // has ended. 0x5150 is the creation parameter that the dialog procedure stores in init.
  INT_PTR Run(std::vector<ui::Step> steps) {
    ui::Queue(std::move(steps));
    return DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, LoggingDialogProc, 0x5150);
  }
  // Keeps a copy of the driver's record in shown_, so the returned reference holds until the next
  // call. With no window shown the test is marked failed, and an empty entry lets the caller
  // continue without reading past an empty list.
  const ui::WindowShown& Last() {
    shown_ = ui::Shown();
    EXPECT_FALSE(shown_.empty());
    if (shown_.empty()) shown_.emplace_back();
    return shown_.back();
  }
  std::vector<std::pair<int, int>> Commands(int id) {
    std::vector<std::pair<int, int>> out;
    for (auto& c : log_.commands)
      if (c.first == id) out.push_back(c);
    return out;
  }
  HMODULE module_ = nullptr;
  Log log_;
  std::vector<ui::WindowShown> shown_;
};

TEST_F(DialogTest, ResourceDialogOpensWithItsControlsAndEndsWithTheResult) {
  // A Call step runs while the dialog is open, so its checks see live windows. The record checked
  // further down is what remains after it has closed.
  INT_PTR result = Run({ui::Call([](HWND dialog) {
                          RECT r{0, 0, 4, 8};
                          EXPECT_TRUE(MapDialogRect(dialog, &r));
                          // Four horizontal dialog units make one average character width and
                          // eight vertical ones its height, so (4, 8) maps to 7 by 15 pixels.
                          EXPECT_EQ(r.right, 7);  // 9-point font: 7 by 15 pixels per character
                          EXPECT_EQ(r.bottom, 15);
                          RECT ok;
                          GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
                          // GetWindowRect answers in screen coordinates, so the client origin is
                          // taken off before comparing: 130 units are 130 * 7 / 4 = 227 pixels in
                          // whole numbers.
                          POINT client{0, 0};
                          ClientToScreen(dialog, &client);
                          EXPECT_EQ(ok.left - client.x, 130 * 7 / 4);
                          EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_NAME));
                          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_DISABLED)));
                        }),
                        ui::Click(IDOK)});
  EXPECT_EQ(result, 100);
  EXPECT_EQ(log_.init, 0x5150);
  const ui::WindowShown& shown = Last();
  EXPECT_EQ(shown.caption, u"Controls");
  EXPECT_EQ(shown.result, 100);
  EXPECT_FALSE(shown.closed_by_driver);
  ASSERT_EQ(shown.controls.size(), 18u);
  struct Expect {
    int id;
    const char16_t* klass;
    const char16_t* text;
  } expected[] = {{IDC_LABEL, u"Static", u"&Name:"}, {IDC_NAME, u"Edit", u""},        {IDC_AUTOCHECK, u"Button", u"Collate"},
                  {IDC_LIST, u"ListBox", u""},      {IDC_DROPLIST, u"ComboBox", u"Auto"}, {IDOK, u"Button", u"OK"}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.id);
    const ui::ControlShown* c = shown.Control(e.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->class_name, e.klass);
    EXPECT_EQ(c->text, e.text);
  }
  EXPECT_EQ(shown.Control(IDC_LIST)->items, (std::vector<std::u16string>{u"A4", u"Legal", u"Letter"}));  // sorted
}

// A dialog that cannot be created answers -1, with the cause in the last error: no such resource,
// a control of an unknown class, or an owner handle that names no window.
TEST_F(DialogTest, TemplateFailuresAnswerMinusOne) {
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(999), nullptr, LoggingDialogProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_BADCLASS), nullptr, LoggingDialogProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_CONTROLS), reinterpret_cast<HWND>(0x4444),
                            LoggingDialogProc, 0),
            -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // A template cut short anywhere is refused, never read past its end.
  HRSRC r = FindResourceW(module_, MAKEINTRESOURCEW(IDD_CONTROLS), RT_DIALOG);
  auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module_, r)));
  DWORD size = SizeofResource(module_, r);
  for (DWORD cut = 0; cut < size - 40; cut += 7) {
    // The copy is exactly cut bytes long, so a read past its end leaves the vector's data instead
    // of finding the rest of the resource behind it.
    std::vector<BYTE> part(bytes, bytes + cut);
    SetLastError(0);
    EXPECT_EQ(pal::CreateDialogFromBytes(module_, part.data(), part.size(), nullptr, LoggingDialogProc, 0), nullptr)
        << cut;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << cut;
  }
  // None of the failed attempts may have left a window in the driver's record.
  EXPECT_TRUE(ui::Shown().empty());
}

// A classic in-memory template, as a program builds one.
std::vector<WORD> ClassicTemplate() {
  std::vector<WORD> t;
  // The template is a row of 16-bit words; a 32-bit value goes in low word first, so 0x12345678
  // becomes 0x5678, 0x1234.
  auto dword = [&](DWORD v) {
    t.push_back(static_cast<WORD>(v));
    t.push_back(static_cast<WORD>(v >> 16));
  };
  auto text = [&](std::u16string_view s) {
    for (char16_t c : s) t.push_back(c);
    t.push_back(0);
  };
  // The order of the fields is fixed by the template format: style, extended style, item count,
  // position and size, menu, class, title. DS_SETFONT announces the font size and name that follow
  // the title; without that style they would be taken for the start of the first item.
  dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
  dword(0);
  // Has to match the number of item calls below.
  t.push_back(2);  // items
  for (short v : {0, 0, 120, 60}) t.push_back(static_cast<WORD>(v));
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  text(u"Wizard");
  t.push_back(8);
  text(u"MS Shell Dlg");
  auto item = [&](DWORD style, WORD id, WORD atom, std::u16string_view title) {
    // An item starts on a 32-bit boundary, so an odd word count gets one filler. With these texts
    // the items start at words 32 and 50 and need none; a title one letter longer would.
    if (t.size() % 2) t.push_back(0);
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    for (short v : {5, 5, 50, 14}) t.push_back(static_cast<WORD>(v));
    t.push_back(id);
    // 0xFFFF says that a predefined class number follows in place of a class name: 0x81 is an edit
    // control, 0x80 a button.
    t.push_back(0xFFFF);
    t.push_back(atom);
    text(title);
    t.push_back(0);  // no creation data
  };
  item(WS_TABSTOP, 300, 0x81, u"typed");
  item(BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 0x80, u"Next");
  return t;
}

TEST_F(DialogTest, InMemoryTemplateRunsModalAndKeysReachTheDefaultButton) {
  std::vector<WORD> t = ClassicTemplate();
  // Typing appends to the text from the template, giving typedabc. Return is pressed in the edit
  // field and must still click the default button, which the result 100 and the single BN_CLICKED
  // confirm.
  ui::Queue({ui::Type(300, u"abc"), ui::Key(VK_RETURN)});
  INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                           LoggingDialogProc, 7);
  EXPECT_EQ(result, 100);
  const ui::WindowShown& shown = Last();
  EXPECT_EQ(shown.caption, u"Wizard");
  EXPECT_EQ(shown.Control(300)->text, u"typedabc");
  EXPECT_EQ(Commands(IDOK), (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}}));
}

// Notes the focused control before each Tab. Eleven notes cover the tab stops in order; the
// disabled control is absent, and of the radio group only its first button appears.
TEST_F(DialogTest, TabWalksTheTabStopsSkippingDisabledControls) {
  std::vector<int> visited;
  auto note_focus = [&](HWND) { visited.push_back(GetDlgCtrlID(GetFocus())); };
  std::vector<ui::Step> steps;
  for (int i = 0; i < 11; ++i) {
    steps.push_back(ui::Call(note_focus));
    steps.push_back(ui::Key(VK_TAB));
  }
  // Escape acts as Cancel, hence the result 200.
  steps.push_back(ui::Key(VK_ESCAPE));
  EXPECT_EQ(Run(steps), 200);
  EXPECT_EQ(visited, (std::vector<int>{IDC_NAME, IDC_NUMBER, IDC_AUTOCHECK, IDC_CHECK, IDC_TRISTATE, IDC_RADIO1,
                                       IDC_LIST, IDC_DROPLIST, IDC_DROPDOWN, IDC_APPLY, IDOK}));
}

TEST_F(DialogTest, AnUnansweredDialogIsClosedByTheDriver) {
  // With no steps the idle time runs out and the driver closes the dialog, which reaches the
  // program as a click on Cancel and so ends with 200.
  EXPECT_EQ(Run({}), 200);
  const ui::WindowShown& shown = Last();
  EXPECT_TRUE(shown.closed_by_driver);
  EXPECT_EQ(Commands(IDCANCEL), (std::vector<std::pair<int, int>>{{IDCANCEL, BN_CLICKED}}));
}

// A step that cannot be carried out leaves a note and the next one goes on. The later click on
// Apply still arrives, and the disabled control sends no notification.
TEST_F(DialogTest, StepsOnMissingOrDisabledControlsAreNoted) {
  Run({ui::Click(IDC_DISABLED), ui::Click(4242), ui::ClickText(u"No such"), ui::ClickText(u"Apply"),
       ui::Click(IDCANCEL)});
  const ui::WindowShown& shown = Last();
  EXPECT_EQ(shown.notes, (std::vector<std::u16string>{u"control 1014 is disabled", u"no control 4242",
                                                      u"no control \"No such\""}));
  EXPECT_EQ(Commands(IDC_APPLY), (std::vector<std::pair<int, int>>{{IDC_APPLY, BN_CLICKED}}));
  EXPECT_TRUE(Commands(IDC_DISABLED).empty());
}

// Per control: what the user does, the notifications the dialog gets, and
// the state the control keeps.
TEST_F(DialogTest, ControlsNotifyAndKeepTheirState) {
  using Pairs = std::vector<std::pair<int, int>>;
  // One row per behaviour. notifications lists what arrives from the control id alone, in order,
  // and check looks at that control's state as the driver recorded it.
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    int id;
    Pairs notifications;
    std::function<void(const ui::ControlShown&)> check;
  };
  // Some rows traced: typing ab and Backspace makes three EN_UPDATE and EN_CHANGE pairs; 4x2 in
  // the number field makes two, as the x is refused; the three-state box needs two clicks from
  // unchecked to indeterminate; Legal is item 1, so the down arrow ends on 2.
  const Case cases[] = {
      {"auto check box toggles", {ui::Click(IDC_AUTOCHECK), ui::Click(IDC_AUTOCHECK), ui::Click(IDC_AUTOCHECK)},
       IDC_AUTOCHECK, Pairs(3, {IDC_AUTOCHECK, BN_CLICKED}),
       [](const ui::ControlShown& c) { EXPECT_EQ(c.check, BST_CHECKED); }},
      {"plain check box leaves the state to the program", {ui::Check(IDC_CHECK, BST_CHECKED)}, IDC_CHECK,
       Pairs{{IDC_CHECK, BN_CLICKED}}, [](const ui::ControlShown& c) { EXPECT_EQ(c.check, BST_CHECKED); }},
      {"three-state box cycles", {ui::Check(IDC_TRISTATE, BST_INDETERMINATE)}, IDC_TRISTATE,
       Pairs(2, {IDC_TRISTATE, BN_CLICKED}), [](const ui::ControlShown& c) { EXPECT_EQ(c.check, BST_INDETERMINATE); }},
      {"space bar clicks", {ui::Call([](HWND d) { SetFocus(GetDlgItem(d, IDC_AUTOCHECK)); }), ui::Key(VK_SPACE)},
       IDC_AUTOCHECK, Pairs{{IDC_AUTOCHECK, BN_CLICKED}},
       [](const ui::ControlShown& c) { EXPECT_EQ(c.check, BST_CHECKED); }},
      {"edit typing", {ui::Type(IDC_NAME, u"ab"), ui::Key(VK_BACK)}, IDC_NAME,
       Pairs{{IDC_NAME, EN_SETFOCUS}, {IDC_NAME, EN_UPDATE}, {IDC_NAME, EN_CHANGE}, {IDC_NAME, EN_UPDATE},
             {IDC_NAME, EN_CHANGE}, {IDC_NAME, EN_UPDATE}, {IDC_NAME, EN_CHANGE}, {IDC_NAME, EN_KILLFOCUS}},
       [](const ui::ControlShown& c) { EXPECT_EQ(c.text, u"a"); }},
      {"number edit refuses letters", {ui::Type(IDC_NUMBER, u"4x2")}, IDC_NUMBER,
       Pairs{{IDC_NUMBER, EN_SETFOCUS}, {IDC_NUMBER, EN_UPDATE}, {IDC_NUMBER, EN_CHANGE}, {IDC_NUMBER, EN_UPDATE},
             {IDC_NUMBER, EN_CHANGE}, {IDC_NUMBER, EN_KILLFOCUS}},
       [](const ui::ControlShown& c) { EXPECT_EQ(c.text, u"42"); }},
      {"edit limit", {ui::Call([](HWND d) { SendDlgItemMessageW(d, IDC_NAME, EM_LIMITTEXT, 3, 0); }),
                      ui::SetText(IDC_NAME, u"abcdef")},
       IDC_NAME,
       Pairs{{IDC_NAME, EN_SETFOCUS}, {IDC_NAME, EN_MAXTEXT}, {IDC_NAME, EN_UPDATE}, {IDC_NAME, EN_CHANGE},
             {IDC_NAME, EN_KILLFOCUS}},
       [](const ui::ControlShown& c) { EXPECT_EQ(c.text, u"abc"); }},
      {"radio group keeps one", {ui::Click(IDC_RADIO1), ui::Click(IDC_RADIO3)}, IDC_RADIO1,
       Pairs{{IDC_RADIO1, BN_CLICKED}}, [](const ui::ControlShown& c) { EXPECT_EQ(c.check, BST_UNCHECKED); }},
      {"arrow keys move the radio choice",
       {ui::Click(IDC_RADIO1), ui::Key(VK_DOWN)}, IDC_RADIO2, Pairs{{IDC_RADIO2, BN_CLICKED}},
       [](const ui::ControlShown& c) { EXPECT_EQ(c.check, BST_CHECKED); }},
      {"list box selection", {ui::SelectText(IDC_LIST, u"Legal"), ui::Key(VK_DOWN)}, IDC_LIST,
       Pairs{{IDC_LIST, LBN_SETFOCUS}, {IDC_LIST, LBN_SELCHANGE}, {IDC_LIST, LBN_SELCHANGE}, {IDC_LIST, LBN_KILLFOCUS}},
       [](const ui::ControlShown& c) { EXPECT_EQ(c.selection, 2); }},
      {"drop-down list pick", {ui::Select(IDC_DROPLIST, 2)}, IDC_DROPLIST,
       Pairs{{IDC_DROPLIST, CBN_SETFOCUS}, {IDC_DROPLIST, CBN_DROPDOWN}, {IDC_DROPLIST, CBN_SELENDOK},
             {IDC_DROPLIST, CBN_CLOSEUP}, {IDC_DROPLIST, CBN_SELCHANGE}, {IDC_DROPLIST, CBN_KILLFOCUS}},
       [](const ui::ControlShown& c) {
         EXPECT_EQ(c.selection, 2);
         EXPECT_EQ(c.text, u"Tray 2");
       }},
      {"drop-down list same item", {ui::Select(IDC_DROPLIST, 0)}, IDC_DROPLIST,
       Pairs{{IDC_DROPLIST, CBN_SETFOCUS}, {IDC_DROPLIST, CBN_DROPDOWN}, {IDC_DROPLIST, CBN_SELENDOK},
             {IDC_DROPLIST, CBN_CLOSEUP}, {IDC_DROPLIST, CBN_KILLFOCUS}},
       [](const ui::ControlShown& c) { EXPECT_EQ(c.selection, 0); }},
      {"drop-down focus into its own field and back",
       {ui::Click(IDC_DROPDOWN), ui::Call([](HWND d) {
          // Focus moves to the field inside the combo box and back. That stays within the control,
          // so no further CBN_SETFOCUS or CBN_KILLFOCUS is expected, while the opened list is
          // cancelled and closed.
          COMBOBOXINFO info{};
          info.cbSize = sizeof info;
          GetComboBoxInfo(GetDlgItem(d, IDC_DROPDOWN), &info);
          SetFocus(info.hwndItem);
          SetFocus(GetDlgItem(d, IDC_DROPDOWN));
        })},
       IDC_DROPDOWN,
       Pairs{{IDC_DROPDOWN, CBN_SETFOCUS}, {IDC_DROPDOWN, CBN_DROPDOWN}, {IDC_DROPDOWN, CBN_SELENDCANCEL},
             {IDC_DROPDOWN, CBN_CLOSEUP}, {IDC_DROPDOWN, CBN_KILLFOCUS}},
       [](const ui::ControlShown&) {}},
      {"drop-down typing", {ui::Type(IDC_DROPDOWN, u"A4")}, IDC_DROPDOWN,
       Pairs{{IDC_DROPDOWN, CBN_SETFOCUS}, {IDC_DROPDOWN, CBN_EDITUPDATE}, {IDC_DROPDOWN, CBN_EDITCHANGE},
             {IDC_DROPDOWN, CBN_EDITUPDATE}, {IDC_DROPDOWN, CBN_EDITCHANGE}, {IDC_DROPDOWN, CBN_KILLFOCUS}},
       [](const ui::ControlShown& c) {
         EXPECT_EQ(c.text, u"A4");
         // Typed text does not select an item, hence -1 beside the text A4.
         EXPECT_EQ(c.selection, -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, because current_log points at this very object.
    log_ = Log{};
    ui::Reset();
    ui::SetIdleTime(100);
    std::vector<ui::Step> steps = c.steps;
    // Every row ends through OK, so Run has to answer 100 whatever the row did before.
    steps.push_back(ui::Click(IDOK));
    EXPECT_EQ(Run(steps), 100);
    EXPECT_EQ(Commands(c.id), c.notifications);
    const ui::WindowShown& shown = Last();
    // No notes means the driver could carry out all the steps; otherwise a row might pass without
    // having touched its control.
    EXPECT_TRUE(shown.notes.empty());
    if (const ui::ControlShown* control = shown.Control(c.id)) c.check(*control);
  }
}

TEST_F(DialogTest, ScrollBarReportsToItsParentAndKeepsItsRange) {
  Run({ui::Call([](HWND d) {
         HWND bar = GetDlgItem(d, IDC_SCROLL);
         // The range 10 to 20 also lifts the position to 10, the old value that the next call
         // returns. Asking for 50 then stops at 20.
         SendMessageW(bar, SBM_SETRANGE, 10, 20);
         EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 50, 0), 10);  // the old position
         EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 20);   // held to the range
         SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, 0);
       }),
       ui::Click(IDOK)});
  // One arrow key gives two reports to the parent: the step, then the end of scrolling.
  EXPECT_EQ(log_.scrolls, (std::vector<std::string>{std::to_string(SB_LINEDOWN), std::to_string(SB_ENDSCROLL)}));
}

TEST_F(DialogTest, ListAndComboMessagesAnswerAsWindowsDoes) {
  Run({ui::Call([](HWND d) {
         HWND list = GetDlgItem(d, IDC_LIST);
         HWND combo = GetDlgItem(d, IDC_DROPLIST);
         // The rows run in order on the same two controls and build on each other: the deletion
         // leaves two strings, which makes position 5 past the end, and the item chosen by
         // CB_SELECTSTRING is the one read after the loop. Moving a row can change the answers of
         // later ones.
         struct Case {
           const char* name;
           HWND control;
           UINT message;
           WPARAM wparam;
           LPARAM lparam;
           LRESULT expected;
         } cases[] = {
             {"count", list, LB_GETCOUNT, 0, 0, 3},
             {"no selection yet", list, LB_GETCURSEL, 0, 0, LB_ERR},
             {"select out of range", list, LB_SETCURSEL, 9, 0, LB_ERR},
             {"prefix search", list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"le"), 1},
             {"search wraps after start", list, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>(u"le"), 1},
             {"exact search", list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"le"), LB_ERR},
             {"text length", list, LB_GETTEXTLEN, 2, 0, 6},
             {"text length out of range", list, LB_GETTEXTLEN, 3, 0, LB_ERR},
             {"delete answers the count left", list, LB_DELETESTRING, 0, 0, 2},
             {"insert past the end", list, LB_INSERTSTRING, 5, reinterpret_cast<LPARAM>(u"x"), LB_ERR},
             {"multiple-selection call on a single list", list, LB_SETSEL, TRUE, 0, LB_ERR},
             {"combo selection", combo, CB_GETCURSEL, 0, 0, 0},
             {"combo clear selection", combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0, CB_ERR},
             {"combo select string", combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"tray 2"), 2},
             {"combo item data", combo, CB_SETITEMDATA, 1, 77, CB_OKAY},
             {"combo item data back", combo, CB_GETITEMDATA, 1, 0, 77},
             {"combo item data out of range", combo, CB_GETITEMDATA, 7, 0, CB_ERR},
             {"combo limit on a drop list", combo, CB_LIMITTEXT, 5, 0, CB_ERR},
         };
         // Searches begin after the given index and wrap. With A4, Legal, Letter, looking for le
         // from -1 finds item 1, and from 2 it goes round past item 0 and finds 1 again. Clearing
         // the combo selection answers CB_ERR even though it works.
         for (const Case& c : cases) {
           SCOPED_TRACE(c.name);
           EXPECT_EQ(SendMessageW(c.control, c.message, c.wparam, c.lparam), c.expected);
         }
         WCHAR text[16];
         EXPECT_EQ(GetWindowTextW(combo, text, 16), 6);
         EXPECT_EQ(std::u16string(text), u"Tray 2");
       }),
       ui::Click(IDOK)});
  EXPECT_TRUE(Last().notes.empty());
}

TEST_F(DialogTest, DialogItemHelpers) {
  Run({ui::Call([](HWND d) {
         EXPECT_TRUE(SetDlgItemInt(d, IDC_NAME, static_cast<UINT>(-42), TRUE));
         BOOL ok = FALSE;
         EXPECT_EQ(static_cast<int>(GetDlgItemInt(d, IDC_NAME, &ok, TRUE)), -42);
         EXPECT_TRUE(ok);
         // Read as unsigned, the minus sign makes the text invalid, so the value is 0 and ok turns
         // FALSE. The flag is needed because 0 could also be a real number.
         EXPECT_EQ(GetDlgItemInt(d, IDC_NAME, &ok, FALSE), 0u);
         EXPECT_FALSE(ok);
         WCHAR text[4];
         // A buffer of 4 holds three characters and the terminator, just enough for -42.
         EXPECT_EQ(GetDlgItemTextW(d, IDC_NAME, text, 4), 3u);  // cut to the buffer
         EXPECT_EQ(std::u16string(text), u"-42");
         SetLastError(0);
         EXPECT_EQ(GetDlgItem(d, 4242), nullptr);
         EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
         EXPECT_TRUE(CheckRadioButton(d, IDC_RADIO1, IDC_RADIO3, IDC_RADIO2));
         EXPECT_EQ(IsDlgButtonChecked(d, IDC_RADIO2), BST_CHECKED);
         EXPECT_EQ(IsDlgButtonChecked(d, IDC_RADIO1), BST_UNCHECKED);
         // The low word is the default button's id, the high word the flag that there is one. The
         // Return key queued next goes to that button.
         EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
       }),
       ui::Key(VK_RETURN)});
  EXPECT_EQ(Commands(IDOK), (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}}));
}

// ---- message boxes -------------------------------------------------------------

TEST_F(UserTest, MessageBoxesAreAnsweredByTheirButtons) {
  // The steps answer the box and expected is the button id that MessageBoxW must return. Escape
  // gives IDCANCEL where the box has a Cancel button, and IDOK when OK is its sole button.
  struct Case {
    const char* name;
    UINT type;
    std::vector<ui::Step> steps;
    int expected;
  };
  const Case cases[] = {
      {"ok", MB_OK | MB_ICONINFORMATION, {ui::Answer(IDOK)}, IDOK},
      {"escape on ok answers ok", MB_OK, {ui::Key(VK_ESCAPE)}, IDOK},
      {"yes", MB_YESNO, {ui::Answer(IDYES)}, IDYES},
      {"no by its text", MB_YESNOCANCEL, {ui::ClickText(u"No")}, IDNO},
      {"escape cancels", MB_OKCANCEL, {ui::Key(VK_ESCAPE)}, IDCANCEL},
      {"return takes the default button", MB_YESNO | MB_DEFBUTTON2, {ui::Key(VK_RETURN)}, IDNO},
      {"retry", MB_ABORTRETRYIGNORE, {ui::Answer(IDRETRY)}, IDRETRY},
  };
  HWND owner = Make(u"owner");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the record, so the single entry expected below belongs to this row's box.
    ui::Reset();
    ui::Queue(c.steps);
    EXPECT_EQ(MessageBoxW(owner, u"Paper is out.", u"Printer", c.type), c.expected);
    // The box disables its owner while it is open and has to enable it again on closing.
    EXPECT_TRUE(IsWindowEnabled(owner));
    auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, u"Printer");
    EXPECT_EQ(shown[0].text, u"Paper is out.");
    EXPECT_EQ(shown[0].type, c.type);
    EXPECT_FALSE(shown[0].closed_by_driver);
  }
  EXPECT_EQ(MessageBoxW(nullptr, u"x", nullptr, 0x7), 0);  // no such button set
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(UserTest, AnsiMessageBoxesShowTheirTextsInTheCodePage) {
  // The same call under two code pages. In 1252 the byte E4 is one letter; in 932 the ten bytes of
  // the text form five characters of two bytes. The second byte of the first one is 5C, a
  // backslash on its own, so converting byte by byte would break the text.
  struct Case {
    const char* codepage;
    const char* text;
    const char* caption;
    std::u16string shown_text;
    std::u16string shown_caption;
  } cases[] = {
      {"1252", "Papier \xe4ndern", "Drucker", u"Papier \u00e4ndern", u"Drucker"},
      // Shift-JIS: "警告" and "予期しない".
      {"932", "\x97\x5c\x8a\xfa\x82\xb5\x82\xc8\x82\xa2", "\x8c\x78\x8d\x90", u"\u4e88\u671f\u3057\u306a\u3044",
       u"\u8b66\u544a"},
  };
  HWND owner = Make(u"owner");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codepage);
    // Set before the call, because MessageBoxA turns its bytes into UTF-16 by the code page in
    // force.
    sandbox_.Set("codepage", c.codepage);
    ui::Reset();
    ui::Queue(ui::Answer(IDOK));
    EXPECT_EQ(MessageBoxA(owner, c.text, c.caption, MB_OK | MB_ICONEXCLAMATION), IDOK);
    auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.shown_text);
    EXPECT_EQ(shown[0].caption, c.shown_caption);
    EXPECT_EQ(shown[0].type, MB_OK | MB_ICONEXCLAMATION);
  }
}

// Beeps are recorded in call order with the type they were given, apart from the windows, and a
// reset clears them.
TEST_F(UserTest, BeepsAreKeptInTheRecordUntilItIsReset) {
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_EQ(ui::Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION, 0xFFFFFFFF, MB_OK}));
  EXPECT_TRUE(ui::Shown().empty());
  ui::Reset();
  EXPECT_TRUE(ui::Beeps().empty());
}

TEST_F(UserTest, TheOwnerIsDisabledWhileAMessageBoxIsUp) {
  HWND owner = Make(u"owner");
  // Starts as true, so a false afterwards also proves that the step ran while the box was open.
  bool enabled_during = true;
  ui::Queue({ui::Call([&](HWND box) {
               enabled_during = IsWindowEnabled(owner) != FALSE;
               EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
             }),
             ui::Answer(IDOK)});
  EXPECT_EQ(MessageBoxW(owner, u"x", nullptr, MB_OK), IDOK);
  EXPECT_FALSE(enabled_during);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // A null caption is shown as Error.
  EXPECT_EQ(ui::Shown().at(0).caption, u"Error");
}

// The do-not-show-again box: a second call of each case shows whether the
// first answer stopped the box.
TEST_F(UserTest, CheckBoxMessageBoxesRememberATickedAnswer) {
  static constexpr char16_t kKey[] =
      u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
  // Reads what the box stored under a value name. A missing key, a missing value and a type other
  // than a string all give "-", so the table needs one sign for nothing stored.
  auto stored = [](const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::u16string(u"-");
    WCHAR value[16] = {};
    // The size goes in as bytes, 32 here, not as 16 characters.
    DWORD size = sizeof value, type = 0;
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_SZ ? std::u16string(value) : std::u16string(u"-");
  };
  // Each row has a value name of its own, since a stored answer would silence the box for later
  // rows that used the same name.
  struct Case {
    const char16_t* name;
    UINT type;
    std::vector<ui::Step> steps;
    int answer;
    bool closed_by_driver;
    const char16_t* stored;  // "-": nothing
  };
  // A tick is stored as no when the box ends with Yes, No or OK. Cancel stores nothing even when
  // ticked, and neither does an answer without the tick.
  const Case cases[] = {
      {u"YesTicked", MB_YESNO, {ui::Check(ui::kDontShowAgainCheck, BST_CHECKED), ui::Answer(IDYES)}, IDYES, false, u"no"},
      {u"NoTicked", MB_YESNO, {ui::Check(ui::kDontShowAgainCheck, BST_CHECKED), ui::Answer(IDNO)}, IDNO, false, u"no"},
      {u"NoUnticked", MB_YESNO, {ui::Answer(IDNO)}, IDNO, false, u"-"},
      {u"CancelTicked", MB_OKCANCEL, {ui::Check(ui::kDontShowAgainCheck, BST_CHECKED), ui::Key(VK_ESCAPE)}, IDCANCEL,
       false, u"-"},
      {u"OkOnlyEscapeTicked", MB_OK, {ui::Check(ui::kDontShowAgainCheck, BST_CHECKED), ui::Key(VK_ESCAPE)}, IDOK,
       false, u"no"},
      // Nobody to answer: closed as MessageBoxW's box would be.
      {u"Unanswered", MB_YESNO, {}, IDCANCEL, true, u"-"},
  };
  HWND owner = Make(u"owner");
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    ui::Reset();
    ui::SetIdleTime(100);
    ui::Queue(c.steps);
    // 42 is the answer to give when the box is suppressed. It is none of the button ids used here,
    // so it cannot be mistaken for a click.
    EXPECT_EQ(SHMessageBoxCheckW(owner, u"Stop?", u"Printer", c.type, 42, c.name), c.answer);
    EXPECT_EQ(stored(c.name), c.stored);
    auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, u"Printer");
    EXPECT_EQ(shown[0].text, u"Stop?");
    EXPECT_EQ(shown[0].type, c.type);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].closed_by_driver, c.closed_by_driver);
    ASSERT_NE(shown[0].Control(ui::kDontShowAgainCheck), nullptr);

    ui::Reset();
    ui::SetIdleTime(100);
    ui::Queue(ui::Answer(IDOK));
    const bool stopped = std::u16string(c.stored) == u"no";
    // The second call offers OK and has an OK queued: if the first answer was stored it returns 42
    // and shows nothing, otherwise a box appears and returns IDOK.
    const int again = SHMessageBoxCheckW(owner, u"Stop?", u"Printer", MB_OKCANCEL, 42, c.name);
    EXPECT_EQ(again, stopped ? 42 : IDOK);
    EXPECT_EQ(ui::Shown().size(), stopped ? 0u : 1u);
  }
  // Without a value name it is a plain message box.
  ui::Reset();
  ui::Queue(ui::Answer(IDOK));
  EXPECT_EQ(SHMessageBoxCheckW(nullptr, u"x", u"y", MB_OK, 42, nullptr), IDOK);
  ASSERT_EQ(ui::Shown().size(), 1u);
  // A plain box has no check box, so looking it up in the record gives null.
  EXPECT_EQ(ui::Shown()[0].Control(ui::kDontShowAgainCheck), nullptr);
}

}  // namespace

namespace {

// ---- menus -------------------------------------------------------------------

class MenuTest : public UserTest {
 protected:
  // Builds the menu the tests share: Help (id 1), a separator, Defaults (id 2, grayed), and More,
  // which opens a submenu with Details (id 3, checked). The tests count on these positions, ids
  // and states.
  void SetUp() override {
    UserTest::SetUp();
    owner_ = Make(u"owner");
    menu_ = CreatePopupMenu();
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_TYPE | MIIM_ID | MIIM_STATE;
    item.fType = MFT_STRING;
    item.wID = 1;
    // The structure's text pointer is not const because it also serves for reading items back,
    // hence the cast for a literal.
    item.dwTypeData = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"&Help"));
    InsertMenuItemW(menu_, 0, TRUE, &item);
    // The same structure is reused, so a field that is not set again carries over from the item
    // before.
    item.fType = MFT_SEPARATOR;
    item.wID = 0;
    InsertMenuItemW(menu_, 1, TRUE, &item);
    item.fType = MFT_STRING;
    item.fState = MFS_GRAYED;
    item.wID = 2;
    item.dwTypeData = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Defaults"));
    InsertMenuItemW(menu_, 2, TRUE, &item);
    HMENU more = CreatePopupMenu();
    AppendMenuW(more, MF_STRING | MF_CHECKED, 3, u"Details");
    // From here the submenu belongs to menu_, and destroying that one in TearDown destroys both.
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"More");
  }
  void TearDown() override {
    DestroyMenu(menu_);
    UserTest::TearDown();
  }
  HWND owner_ = nullptr;
  HMENU menu_ = nullptr;
};

TEST_F(MenuTest, TheDriverPicksOrDismissesAPopupMenu) {
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    UINT chosen;
    std::vector<std::u16string> notes;
    bool closed_by_driver;
  };
  const Case cases[] = {
      {"by id", {ui::Click(1)}, 1, {}, false},
      {"in a submenu by text", {ui::ClickText(u"Details")}, 3, {}, false},
      {"a grayed item cannot be chosen", {ui::Click(2), ui::Key(VK_ESCAPE)}, 0, {u"menu item 2 is disabled"}, false},
      {"a missing item", {ui::Click(9), ui::Close()}, 0, {u"no menu item 9"}, false},
      {"nobody answers", {}, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(50);
    ui::Queue(c.steps);
    // With TPM_RETURNCMD the return value is the chosen item's id, and 0 means nothing was chosen.
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, 0, owner_, nullptr)),
              c.chosen);
    auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].class_name, u"#32768");
    EXPECT_EQ(shown[0].notes, c.notes);
    EXPECT_EQ(shown[0].closed_by_driver, c.closed_by_driver);
    // The record lists the submenu's items along with the menu's own: Help, separator, Defaults,
    // More, and Details at index 4.
    ASSERT_EQ(shown[0].controls.size(), 5u);
    EXPECT_EQ(shown[0].controls[4].text, u"Details");
    EXPECT_EQ(shown[0].controls[4].check, BST_CHECKED);
  }
  // Without TPM_RETURNCMD the choice comes to the owner as WM_COMMAND.
  ui::Queue(ui::Click(1));
  EXPECT_TRUE(TrackPopupMenu(menu_, 0, 0, 0, 0, owner_, nullptr));
  MSG m;
  // The command was posted, not sent, so it is waiting in the owner's queue after TrackPopupMenu
  // has returned.
  ASSERT_TRUE(PeekMessageW(&m, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(m.wParam), 1);
}

// While it is open the menu shows in a window of its own at the point: its
// items in the menu's text colour, a disabled one grey between them; the
// window goes when the menu closes.
TEST_F(MenuTest, ATrackedMenuShowsItsItemsAtThePointWhileItIsOpen) {
  ui::Reset();
  // Hides the message log of the same name within this test; here it is the menu's window.
  HWND seen = nullptr;
  RECT at{};
  WCHAR name[16] = {};
  std::vector<int> kinds;  // per pixel row: 1 menu text, 2 grey text, 0 neither
  ui::Queue({ui::Call([&](HWND) {
               // The menu opens at (30, 100), so this point lies 6 pixels inside its corner.
               seen = WindowFromPoint(POINT{36, 106});
               GetWindowRect(seen, &at);
               GetClassNameW(seen, name, 16);
               ui::PaintWindow(seen);
               RECT client{};
               GetClientRect(seen, &client);
               for (int y = 0; y < client.bottom; ++y) {
                 // The two bits are combined over the row, so a row with both colours would give 3
                 // and fail the comparison.
                 int kind = 0;
                 for (int x = 0; x < client.right; ++x) {
                   const COLORREF c = ui::PictureColor(seen, x, y);
                   if (c == GetSysColor(COLOR_MENUTEXT)) kind |= 1;
                   if (c == GetSysColor(COLOR_GRAYTEXT)) kind |= 2;
                 }
                 // Equal neighbouring rows are noted once, which turns a line of text into one
                 // entry however tall the font is.
                 if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
               }
             }),
             ui::Key(VK_ESCAPE)});
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_NONOTIFY, 30, 100, 0, owner_, nullptr), 0);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(std::u16string(name), u"#32768");
  EXPECT_EQ(at.left, 30);
  EXPECT_EQ(at.top, 100);
  // Help, then Defaults in grey, then More.
  std::vector<int> texts;
  // Dropping the empty stretches leaves one entry per text line: 0, 1, 0, 2, 0, 1, 0 becomes 1, 2,
  // 1.
  for (int k : kinds)
    if (k) texts.push_back(k);
  EXPECT_EQ(texts, (std::vector<int>{1, 2, 1}));
  // The window must be gone once TrackPopupMenu has returned.
  EXPECT_FALSE(IsWindow(seen));
}

TEST_F(MenuTest, ItemsReadBackAndBadHandlesAreRefused) {
  // The separator counts as an item, and the submenu counts as one whatever it holds.
  EXPECT_EQ(GetMenuItemCount(menu_), 4);
  EXPECT_EQ(GetMenuItemID(menu_, 0), 1u);
  EXPECT_EQ(GetMenuItemID(menu_, 3), static_cast<UINT>(-1));  // a submenu
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  EXPECT_TRUE(GetMenuItemInfoW(menu_, 3, FALSE, &info));  // by id, found in the submenu
  // No buffer is given, so the call reports just the length of Details, 7 characters without the
  // terminator.
  EXPECT_EQ(info.cch, 7u);
  // The return value is the state before the change, while -1 in the next check means no item has
  // that id.
  EXPECT_EQ(CheckMenuItem(menu_, 3, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu_, 42, MF_BYCOMMAND), static_cast<DWORD>(-1));
  HMENU dead = CreatePopupMenu();
  DestroyMenu(dead);
  SetLastError(0);
  EXPECT_EQ(GetMenuItemCount(dead), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(TrackPopupMenu(dead, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr));
  // The menu is valid this time and the owner is not, so the last error names the window handle
  // instead of the menu.
  EXPECT_FALSE(TrackPopupMenu(menu_, TPM_RETURNCMD, 0, 0, 0, reinterpret_cast<HWND>(0x3333), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
