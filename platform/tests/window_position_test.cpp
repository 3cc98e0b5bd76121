// Window places: SetWindowPos (moves, sizes, showing, the place among the
// siblings, which is the tab order), screen and client coordinates, and the
// system's metrics at the screen's resolution.
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

// Checks window placement on a parent at screen (100, 50), 300 by 200, with three children whose
// ids are 1 to 3. The fixture builds that tree before each of its tests and takes it down
// afterwards; the metrics, desktop and system parameter tests make a sandbox of their own instead.
// Many tests walk a table of cases, and several run them on the same windows, so a case starts
// where the one before it ended and the rows can't be reordered freely. Two window procedures
// write what their windows hear to global lists, which the tests clear before acting.
std::vector<WORD> g_messages;

LRESULT Recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only these two are kept, so the other messages a SetWindowPos causes don't disturb the
  // comparison.
  if (message == WM_MOVE || message == WM_SIZE) g_messages.push_back(static_cast<WORD>(message));
  return DefWindowProcW(window, message, wparam, lparam);
}

class WindowPositionTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"Placed";
    ASSERT_TRUE(RegisterClassExW(&wc));
    parent_ = CreateWindowExW(0, u"Placed", u"", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // Child n sits at client (10n, 5) and is 20 by 10. For a child window the menu argument is its
    // control id, the number GetDlgCtrlID returns, so children_[0] has id 1.
    for (int id = 1; id <= 3; ++id)
      children_.push_back(CreateWindowExW(0, u"Placed", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10 * id, 5, 20, 10,
                                          parent_, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr,
                                          nullptr));
  }
  void TearDown() override {
    // This destroys the children too, and has to come first because a class can't be unregistered
    // while windows of it exist.
    DestroyWindow(parent_);
    UnregisterClassW(u"Placed", nullptr);
  }
  // The children's ids in their order among the siblings.
  std::vector<int> Order() {
    std::vector<int> ids;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT steps downward, so the ids run from top to
    // bottom.
    for (HWND w = GetWindow(parent_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) ids.push_back(GetDlgCtrlID(w));
    return ids;
  }
  HWND parent_ = nullptr;
  std::vector<HWND> children_;
};

// The rows build on each other. The order goes from {1, 2, 3} to {2, 3, 1} when child 1 drops to
// the bottom, to {2, 1, 3} when it goes behind child 2, and to {3, 2, 1} when child 3 is raised.
TEST_F(WindowPositionTest, SetWindowPosMovesSizesShowsAndReorders) {
  struct Case {
    const char* name;
    int child;
    HWND after;  // an index into the children when small
    int after_child;
    // Here right and bottom are passed as a width and a height, while expected holds real edges:
    // {0, 0, 50, 25} applied to a window at (40, 60) gives {40, 60, 90, 85}.
    RECT rect;
    UINT flags;
    std::vector<int> order;
    RECT expected;
    bool visible;
    // Empty for the rows that change only the order or the visibility, since neither moves nor
    // sizes the window.
    std::vector<WORD> messages;
  } cases[] = {
      {"move only", 0, nullptr, -1, {40, 60, 0, 0}, SWP_NOSIZE | SWP_NOZORDER, {1, 2, 3}, {40, 60, 60, 70}, true,
       {WM_MOVE}},
      {"size only", 0, nullptr, -1, {0, 0, 50, 25}, SWP_NOMOVE | SWP_NOZORDER, {1, 2, 3}, {40, 60, 90, 85}, true,
       {WM_SIZE}},
      {"to the bottom and hidden", 0, HWND_BOTTOM, -1, {}, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW, {2, 3, 1},
       {40, 60, 90, 85}, false, {}},
      {"after a sibling and shown", 0, nullptr, 1, {}, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW, {2, 1, 3},
       {40, 60, 90, 85}, true, {}},
      {"to the top", 2, HWND_TOP, -1, {}, SWP_NOMOVE | SWP_NOSIZE, {3, 2, 1}, {30, 5, 50, 15}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_messages.clear();
    HWND window = children_[static_cast<size_t>(c.child)];
    // A nonnegative after_child names the sibling to go behind. Otherwise c.after is passed as it
    // stands, and SWP_NOZORDER makes the call ignore it.
    HWND after = c.after_child >= 0 ? children_[static_cast<size_t>(c.after_child)] : c.after;
    ASSERT_TRUE(SetWindowPos(window, after, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.flags));
    EXPECT_EQ(Order(), c.order);
    RECT r{};
    GetWindowRect(window, &r);
    // GetWindowRect answers in screen coordinates. The parent's client area starts at (100, 50),
    // so taking that off gives the child's client position: 140 becomes 40.
    EXPECT_EQ(r.left - 100, c.expected.left);
    EXPECT_EQ(r.top - 50, c.expected.top);
    EXPECT_EQ(r.right - 100, c.expected.right);
    EXPECT_EQ(r.bottom - 50, c.expected.bottom);
    EXPECT_EQ(IsWindowVisible(window) != FALSE, c.visible);
    EXPECT_EQ(g_messages, c.messages);
  }
  // A sibling of another parent is no place to go.
  HWND stranger = CreateWindowExW(0, u"Placed", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(SetWindowPos(children_[0], stranger, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyWindow(stranger);
  // The handle names no window after DestroyWindow, so the call fails whatever the flags.
  EXPECT_FALSE(SetWindowPos(stranger, nullptr, 0, 0, 0, 0, 0));
}

// Top-level windows are each other's siblings in their z order: topmost
// ones first, an owned window above its owner.
TEST_F(WindowPositionTest, GetWindowWalksTopLevelWindowsInTheirZOrder) {
  HWND owner = CreateWindowExW(0, u"Placed", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HWND topmost = CreateWindowExW(WS_EX_TOPMOST, u"Placed", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
  HWND owned = CreateWindowExW(0, u"Placed", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
  // Raises parent_ above the owner and owned windows made after it, though it still stays below
  // the topmost one.
  SetWindowPos(parent_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  std::vector<HWND> order;
  for (HWND w = GetWindow(owner, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) order.push_back(w);
  // The index in the walk, where smaller means higher; a window the walk missed gets order.size().
  auto place = [&](HWND h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), topmost);
  EXPECT_LT(place(parent_), place(owned));
  EXPECT_LT(place(owned), place(owner));
  EXPECT_EQ(GetWindow(owner, GW_HWNDPREV), owned);
  EXPECT_EQ(GetWindow(order.back(), GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(owner, GW_HWNDLAST), order.back());
  // Destroying an owner destroys the windows it owns, so owned needs no call of its own.
  DestroyWindow(owner);
  DestroyWindow(topmost);
}

TEST_F(WindowPositionTest, ShowNormalAndRestoreBringAWindowBackFromItsStates) {
  struct Case {
    int into;
    int back;
    // False for SW_SHOW, which shows the window in its present state and so leaves it maximised or
    // minimised.
    bool restored;
  } const cases[] = {{SW_MAXIMIZE, SW_RESTORE, true}, {SW_MAXIMIZE, SW_SHOWNORMAL, true},
                     {SW_MINIMIZE, SW_RESTORE, true}, {SW_MINIMIZE, SW_SHOWNORMAL, true},
                     {SW_MAXIMIZE, SW_SHOW, false},   {SW_MINIMIZE, SW_SHOW, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.into << " then " << c.back);
    ShowWindow(parent_, c.into);
    ShowWindow(parent_, c.back);
    EXPECT_EQ(!IsZoomed(parent_) && !IsIconic(parent_), c.restored);
    // Ends the state the SW_SHOW rows leave behind, so the next case starts from normal and the
    // resting rectangle can be checked here.
    ShowWindow(parent_, SW_RESTORE);
    RECT r{};
    GetWindowRect(parent_, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right - r.left, 300);
  }
}

TEST_F(WindowPositionTest, ScreenAndClientCoordinates) {
  // Child 1 is at client (20, 5) in a parent at (100, 50), so this point becomes (125, 62) on the
  // screen. Going back through the parent takes off only the parent's origin and leaves (25, 12).
  POINT p{5, 7};
  ASSERT_TRUE(ClientToScreen(children_[1], &p));
  EXPECT_EQ(p.x, 100 + 20 + 5);
  EXPECT_EQ(p.y, 50 + 5 + 7);
  ASSERT_TRUE(ScreenToClient(parent_, &p));
  EXPECT_EQ(p.x, 25);
  EXPECT_EQ(p.y, 12);
  EXPECT_FALSE(ScreenToClient(parent_, nullptr));
}

TEST(SystemMetricsTest, SizesFollowTheScreen) {
  pal::test::Sandbox sandbox;
  struct Case {
    const char* dpi;
    const char* width;
    // 144 dots per inch is one and a half times 96, so icons go from 32 to 48 and from 16 to 24,
    // and the scroll bar from 17 to 26 (25.5 rounded up), while the border stays at 1.
    int screen_x, scroll, icon, small_icon, border;
  } cases[] = {{nullptr, nullptr, 1920, 17, 32, 16, 1}, {"144", "2560", 2560, 26, 48, 24, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi ? c.dpi : "96");
    // The row without settings must come first, as the values set here stay in the sandbox for
    // later rows. The height is never set, so 1080 holds for both.
    if (c.dpi) {
      sandbox.Set("screen.dpi.x", c.dpi);
      sandbox.Set("screen.width", c.width);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.screen_x);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), c.scroll);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), c.icon);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), c.small_icon);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), c.border);
    EXPECT_EQ(GetSystemMetrics(9999), 0);
  }
}

TEST(DesktopWindowTest, TheDesktopIsTheScreenAndOutlivesItsThreads) {
  pal::test::Sandbox sandbox;
  HWND desktop = nullptr;
  // The first request comes from a thread that ends before the checks, so a desktop that died with
  // its creating thread would be noticed.
  std::thread([&] { desktop = GetDesktopWindow(); }).join();
  ASSERT_TRUE(desktop);
  EXPECT_EQ(GetDesktopWindow(), desktop);
  EXPECT_TRUE(IsWindow(desktop));  // the thread that asked first has ended
  RECT r{};
  ASSERT_TRUE(GetWindowRect(desktop, &r));
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  WCHAR name[16] = {};
  GetClassNameW(desktop, name, 16);
  EXPECT_EQ(std::u16string(name), u"#32769");
  EXPECT_EQ(SendMessageW(desktop, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(desktop));
  EXPECT_TRUE(IsWindow(desktop));
}

TEST_F(WindowPositionTest, TheCaretBelongsToTheWindowThatMadeIt) {
  HWND owner = children_[0], other = children_[1];
  EXPECT_FALSE(HideCaret(owner));  // no caret yet
  ASSERT_TRUE(CreateCaret(owner, nullptr, 1, 16));
  struct Case {
    HWND window;
    BOOL hide;
  } const cases[] = {{owner, TRUE}, {nullptr, TRUE}, {other, FALSE}};
  for (const Case& c : cases) {
    // Cleared so that the ERROR_ACCESS_DENIED checked below can't be left over from an earlier
    // call.
    SetLastError(0);
    // Hiding is cumulative, so each hide is paired with a show. A null window means the caret of
    // the calling thread, whichever window owns it.
    EXPECT_EQ(HideCaret(c.window), c.hide);
    EXPECT_EQ(ShowCaret(c.window), c.hide);
    if (!c.hide) {
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
  }
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(ShowCaret(owner));
  EXPECT_FALSE(DestroyCaret());
}

TEST(SystemParametersTest, KeyboardCuesFollowTheirSetting) {
  pal::test::Sandbox sandbox;
  struct Case {
    const char* setting;
    BOOL on;
  } const cases[] = {{"1", TRUE}, {"0", FALSE}, {"", FALSE}};
  for (const Case& c : cases) {
    sandbox.Set("keyboard.cues", c.setting);
    // Neither TRUE nor FALSE, so a call that succeeds without writing its answer fails the
    // comparison.
    BOOL on = 7;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &on, 0));
    EXPECT_EQ(on, c.on) << c.setting;
  }
}

TEST(SystemParametersTest, CursorsWorkAreaAndNonClientMetrics) {
  pal::test::Sandbox sandbox;
  sandbox.Set("screen.dpi.y", "120");
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  ASSERT_TRUE(hand);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), hand);  // shared
  EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), hand);
  EXPECT_EQ(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(1))), nullptr);
  HCURSOR before = SetCursor(hand);
  EXPECT_EQ(GetCursor(), hand);
  // SetCursor returns the cursor it replaces, so this both puts the old one back and proves hand
  // was current.
  EXPECT_EQ(SetCursor(before), hand);

  RECT area{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(area.bottom, GetSystemMetrics(SM_CYSCREEN) - 40);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(std::u16string(metrics.lfMenuFont.lfFaceName), u"Segoe UI");
  // 9 * 120 / 72 is 15; the minus sign makes lfHeight a character height rather than a cell
  // height.
  EXPECT_EQ(metrics.lfMenuFont.lfHeight, -15);  // 9 points at 120 dots per inch
  EXPECT_EQ(metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
  // The older record without the padded border is filled up to its end.
  metrics.cbSize = 500;
  // A marker in the structure's last field, beyond the 500 bytes declared, which survives only if
  // the call writes no further than cbSize.
  metrics.iPaddedBorderWidth = 77;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0));
  EXPECT_EQ(metrics.iPaddedBorderWidth, 77);
  // Matches neither accepted size of the structure, so the call is refused.
  metrics.cbSize = 300;
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 300, &metrics, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SystemParametersInfoW(0x7777, 0, &area, 0));
}

}  // namespace

TEST_F(WindowPositionTest, SetParentMovesAChildUnderAnotherWindowKeepingItsRectangle) {
  // Made with a null menu, so its id is 0, the last entry in the order checked at the end.
  HWND other = CreateWindowExW(0, u"Placed", u"", WS_CHILD | WS_VISIBLE, 100, 100, 150, 80, parent_, nullptr, nullptr,
                               nullptr);
  struct Case {
    const char* name;
    HWND window, to;
    HWND result;  // the old parent, or null for a refusal
  } const cases[] = {
      {"into a sibling", children_[1], other, parent_},
      {"back out", children_[1], parent_, other},
      {"under itself", children_[0], children_[0], nullptr},
      {"under its own child", parent_, children_[2], nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT before{};
    GetWindowRect(c.window, &before);
    POINT offset{before.left, before.top};
    // Taken before the move, while GetParent still gives the old parent. parent_ has none, so it
    // is measured against itself; that row is a refusal and never uses the offset.
    ScreenToClient(GetParent(c.window) ? GetParent(c.window) : c.window, &offset);
    // The client position is kept, so the screen position shifts: child 2 at (20, 5) goes from
    // screen (120, 55) to (220, 155) inside other, which sits at (100, 100).
    EXPECT_EQ(SetParent(c.window, c.to), c.result);
    if (!c.result) continue;
    EXPECT_EQ(GetParent(c.window), c.to);
    // The same place within the new parent, on top of its new siblings.
    RECT after{};
    GetWindowRect(c.window, &after);
    POINT now{after.left, after.top};
    ScreenToClient(c.to, &now);
    EXPECT_EQ(now.x, offset.x);
    EXPECT_EQ(now.y, offset.y);
    EXPECT_EQ(GetWindow(c.to, GW_CHILD), c.window);
  }
  // Coming back put id 2 on top, and the two refused moves changed nothing.
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 3, 0}));
}

TEST_F(WindowPositionTest, PlacementKeepsTheRestingRectangleThroughMaximiseAndMinimise) {
  struct Case {
    // One window goes through all the rows. It is minimised while maximised, so SW_RESTORE returns
    // it to maximised, and it takes the last SW_SHOWNORMAL to make it normal again.
    int command;
    UINT show;
  } const cases[] = {{SW_SHOWNORMAL, SW_SHOWNORMAL}, {SW_MAXIMIZE, SW_SHOWMAXIMIZED}, {SW_MINIMIZE, SW_SHOWMINIMIZED},
                     {SW_RESTORE, SW_SHOWMAXIMIZED}, {SW_SHOWNORMAL, SW_SHOWNORMAL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ShowWindow(parent_, c.command);
    WINDOWPLACEMENT placement{};
    // The length has to be filled in before the call, which uses it to recognise the structure.
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(parent_, &placement));
    EXPECT_EQ(placement.showCmd, c.show);
    EXPECT_EQ(placement.rcNormalPosition.left, 100);
    EXPECT_EQ(placement.rcNormalPosition.top, 50);
    // The right edge is 100 + 300 and the bottom 50 + 200, unchanged even while the window is
    // maximised or minimised.
    EXPECT_EQ(placement.rcNormalPosition.right, 400);
    EXPECT_EQ(placement.rcNormalPosition.bottom, 250);
  }
  // A child's is in its parent's client coordinates.
  WINDOWPLACEMENT child{};
  child.length = sizeof child;
  ASSERT_TRUE(GetWindowPlacement(children_[0], &child));
  EXPECT_EQ(child.rcNormalPosition.left, 10);
  EXPECT_EQ(child.rcNormalPosition.top, 5);
  EXPECT_FALSE(GetWindowPlacement(nullptr, &child));
}

// Keeps the frame calculations a window hears.
std::vector<RECT> g_frames;
LRESULT FrameRecorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only with a nonzero wparam does lparam point to NCCALCSIZE_PARAMS; otherwise it is a plain
  // RECT. The first rectangle is copied before DefWindowProcW, which overwrites the proposed
  // window rectangle with the client one.
  if (message == WM_NCCALCSIZE && wparam) g_frames.push_back(reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]);
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(WindowPositionTest, AWindowHearsItsFrameChangeWhenSizedReframedOrGivenABar) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameRecorder;
  wc.lpszClassName = u"Framed";
  ASSERT_TRUE(RegisterClassExW(&wc));
  HWND w = CreateWindowExW(0, u"Framed", u"", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, parent_, nullptr, nullptr, nullptr);
  struct Case {
    const char* name;
    std::function<void()> act;
    size_t heard;
    // In the parent's client coordinates: 120 by 60 at (10, 20) gives {10, 20, 130, 80}. The move
    // to x 15 is not heard itself, but shows in the following rows as {15, 20, 135, 80}.
    RECT rect;
  } const cases[] = {
      {"a size", [&] { MoveWindow(w, 10, 20, 120, 60, TRUE); }, 1, {10, 20, 130, 80}},
      {"a move alone", [&] { MoveWindow(w, 15, 20, 120, 60, TRUE); }, 0, {}},
      {"a frame change", [&] { SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED); }, 1,
       {15, 20, 135, 80}},
      {"a bar shown", [&] { ShowScrollBar(w, SB_VERT, TRUE); }, 1, {15, 20, 135, 80}},
      {"a bar already shown", [&] { ShowScrollBar(w, SB_VERT, TRUE); }, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_frames.clear();
    c.act();
    // An assertion that stops the test, because g_frames[0] is read below and must exist.
    ASSERT_EQ(g_frames.size(), c.heard);
    if (c.heard) {
      EXPECT_EQ(g_frames[0].left, c.rect.left);
      EXPECT_EQ(g_frames[0].top, c.rect.top);
      EXPECT_EQ(g_frames[0].right, c.rect.right);
      EXPECT_EQ(g_frames[0].bottom, c.rect.bottom);
    }
  }
  DestroyWindow(w);
  // TearDown drops only the Placed class, so this one is removed here, once its window is gone.
  UnregisterClassW(u"Framed", nullptr);
}
