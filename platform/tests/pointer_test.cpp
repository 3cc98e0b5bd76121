// The pointer and the keyboard as a user works them through the scripted
// driver: hit tests over frames and children, clicks that count only on
// release over the button, double clicks within their time and rectangle,
// hover and leave on the test clock, the caption drag and the system menu,
// the state of the keys, access keys, help and context-menu requests.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/controls.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/gdi.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pal/user.h"
#include "resources/uitest_ids.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

// One message as PointedProc received it. The window is kept as a bare handle, so an entry may
// name a window that has since been destroyed; compare it, but don't call into it.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
// The log shared by PointedProc, which appends, and by Messages and LastOf, which read. SetUp
// empties it, and tests empty it again where earlier messages would disturb a count or satisfy a
// check too soon.
std::vector<Seen> seen;

// Decides what enters the log. A test that asks Messages or LastOf about a message missing from
// this list finds nothing, whatever the window received, so a new message must be added here
// first.
bool Logged(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_ENTERSIZEMOVE:
    case WM_MOVING:
    case WM_MOVE:
    case WM_EXITSIZEMOVE:
    case WM_SETCURSOR:
    case WM_CONTEXTMENU:
    case WM_CLOSE:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_SIZE:
      return true;
    default:
      return false;
  }
}

// Logs before it hands the message on, so a message sent from within the default handling comes
// after its cause: WM_NCLBUTTONDOWN stands before the WM_ENTERSIZEMOVE it leads to. The default
// handling is needed as well, since it moves the window, opens the system menu and passes the
// wheel to the parent.
LRESULT PointedProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (Logged(message)) seen.push_back({w, message, wparam, lparam});
  return DefWindowProcW(w, message, wparam, lparam);
}

// The logged messages of one window, oldest first and with repeats kept. An empty `only` lets
// every logged message through, otherwise just those it names.
std::vector<UINT> Messages(HWND window, std::initializer_list<UINT> only = {}) {
  std::vector<UINT> out;
  for (const Seen& s : seen)
    if (s.window == window && (only.size() == 0 || std::find(only.begin(), only.end(), s.message) != only.end()))
      out.push_back(s.message);
  return out;
}

// Searches from the newest entry and across all windows, so a message passed from child to parent
// is found at the parent. The result points into `seen`: it is null when there is no such message,
// and it is no longer valid once the log grows or is cleared.
const Seen* LastOf(UINT message) {
  for (auto it = seen.rbegin(); it != seen.rend(); ++it)
    if (it->message == message) return &*it;
  return nullptr;
}

// Unpacks a point from a message parameter. The casts to short keep the sign: 0xFFFF becomes -1,
// as in the (-1, -1) of a context menu asked for by key, where the plain word would read 65535.
POINT At(LPARAM l) {
  return POINT{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(l))), static_cast<short>(HIWORD(static_cast<ULONG_PTR>(l)))};
}

constexpr DWORD kSizable = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The common ground of the pointer tests: two window classes that log their messages, helpers that
// create windows at fixed screen places, and a loop that plays scripted steps. Pointer positions,
// keys and queued steps live in the driver, outside the fixture, so SetUp and TearDown both reset
// it.
class PointerTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    seen.clear();
    ui::Reset();
    ui::SetIdleTime(100);
    // The classes differ in CS_DBLCLKS alone. Without that style the second quick press must
    // arrive as a plain WM_LBUTTONDOWN.
    for (auto [name, style] : {std::pair{u"Pointed", CS_DBLCLKS}, std::pair{u"PlainPointed", 0u}}) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.style = style;
      wc.lpfnWndProc = PointedProc;
      wc.lpszClassName = name;
      RegisterClassExW(&wc);  // kept from an earlier test of the process
    }
  }
  void TearDown() override {
    // Some tests destroy their windows themselves, and an owned window goes with its owner, so
    // each handle is checked before it is used.
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    // Empties the queue, which outlives the fixture, so that no message left from this test is
    // dispatched during the next.
    Pump();
    ui::Reset();
    // Lets the clock run again after tests that froze it; a frozen clock would otherwise carry
    // over to later tests in the process.
    pal::testing::FreezeTickCount(false);
  }
  // Creates a visible window without a parent, noted in made_ for TearDown. The rectangle is given
  // by its edges on the screen: {100, 100, 400, 300} is a window 300 wide and 200 high.
  HWND Top(DWORD style, RECT r, const char16_t* klass = u"Pointed", HWND owner = nullptr, DWORD ex_style = 0) {
    HWND w = CreateWindowExW(ex_style, klass, u"Top", style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    made_.push_back(w);
    return w;
  }
  // Creates a child with its edges in the parent's client coordinates. It is not noted in made_,
  // because a child is destroyed along with its parent. WS_VISIBLE is part of the default style,
  // so a caller that passes its own style must repeat it, and passing 0 gives a hidden child. The
  // id travels in the menu parameter, as is usual for child windows.
  HWND Child(HWND parent, RECT r, DWORD style = WS_VISIBLE, const char16_t* klass = u"Pointed", int id = 0,
             DWORD ex_style = 0, const char16_t* text = u"") {
    return CreateWindowExW(ex_style, klass, text, WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
  }
  // Handles what is waiting and returns as soon as the queue is empty, where a GetMessageW loop
  // would block.
  static void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  // The program's own loop, giving the driver its turn while steps wait.
  static void Drive(HWND window, std::vector<ui::Step> steps) {
    // Plays the steps to their end. Each round first handles the waiting messages, so a step acts
    // on a window that has dealt with the one before. The IsWindow test ends the loop when a step
    // closes the window; without it the remaining steps would be played against a dead handle. The
    // last Pump handles what the final step posted.
    ui::Queue(std::move(steps));
    while (ui::PendingSteps() > 0 && IsWindow(window)) {
      Pump();
      ui::Idle(window);
    }
    Pump();
  }
  std::vector<HWND> made_;
};

// ---- hit tests ---------------------------------------------------------------

TEST_F(PointerTest, HitTestCodesCoverTheFrameCaptionAndButtons) {
  // A sizable window: a 4-pixel frame, a 23-pixel caption with its three
  // buttons at the right and the menu's icon at the left; a dialog's modal
  // frame: 3 pixels, a close box alone, no icon.
  HWND sizable = Top(kSizable, RECT{100, 100, 400, 300});
  HWND dialog = Top(WS_POPUP | WS_CAPTION | WS_SYSMENU, RECT{500, 100, 700, 250}, u"Pointed", nullptr,
                    WS_EX_DLGMODALFRAME);
  // A tool window: a 17-pixel small caption holding its close box alone,
  // whatever boxes its style asks for.
  HWND tool = Top(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, RECT{100, 350, 300, 450}, u"Pointed", nullptr,
                  WS_EX_TOOLWINDOW);
  RECT client{};
  ASSERT_TRUE(GetClientRect(sizable, &client));
  // Width 300 less 4 pixels of frame on both sides is 292; height 200 less 8 of frame and 23 of
  // caption is 169.
  EXPECT_EQ(client.right, 300 - 8);
  EXPECT_EQ(client.bottom, 200 - 8 - 23);
  POINT origin{0, 0};
  ClientToScreen(sizable, &origin);
  // The client area starts inside the frame and below the caption: x is 100 + 4, y is 100 + 4 +
  // 23.
  EXPECT_EQ(origin.x, 104);
  EXPECT_EQ(origin.y, 127);
  // The same sizes the other way round, from client area to window: the top moves up by 4 + 23 =
  // 27, the other edges outwards by 4.
  RECT outer{0, 0, 100, 50};
  ASSERT_TRUE(AdjustWindowRectEx(&outer, kSizable, FALSE, 0));
  EXPECT_EQ(outer.left, -4);
  EXPECT_EQ(outer.top, -27);
  EXPECT_EQ(outer.right, 104);
  EXPECT_EQ(outer.bottom, 54);
  RECT small{0, 0, 100, 50};
  ASSERT_TRUE(AdjustWindowRectEx(&small, WS_POPUP | WS_CAPTION, FALSE, WS_EX_TOOLWINDOW));
  EXPECT_EQ(small.top, -3 - 17);

  // Points are on the screen, and right and bottom edges are exclusive: the sizable window ends at
  // 400, so x = 398 lies in its last four pixels, the right edge. The tool window's client area
  // begins at 350 + 3 + 17 = 370, so y = 371 is just inside it.
  struct Case {
    const char* name;
    HWND window;
    POINT point;
    LRESULT code;
  } cases[] = {
      {"client", sizable, {200, 200}, HTCLIENT},
      {"caption", sizable, {200, 110}, HTCAPTION},
      {"system menu icon", sizable, {110, 110}, HTSYSMENU},
      {"close box", sizable, {380, 110}, HTCLOSE},
      {"maximise box", sizable, {360, 110}, HTMAXBUTTON},
      {"minimise box", sizable, {335, 110}, HTMINBUTTON},
      {"left edge", sizable, {101, 200}, HTLEFT},
      {"right edge", sizable, {398, 200}, HTRIGHT},
      {"top edge", sizable, {200, 101}, HTTOP},
      {"bottom edge", sizable, {200, 298}, HTBOTTOM},
      {"top left corner", sizable, {101, 101}, HTTOPLEFT},
      {"top right corner", sizable, {398, 101}, HTTOPRIGHT},
      {"bottom left corner", sizable, {101, 298}, HTBOTTOMLEFT},
      {"bottom right corner", sizable, {398, 298}, HTBOTTOMRIGHT},
      {"outside", sizable, {99, 200}, HTNOWHERE},
      {"modal frame border", dialog, {501, 200}, HTBORDER},
      {"modal frame has no icon", dialog, {508, 110}, HTCAPTION},
      {"modal frame close box", dialog, {690, 110}, HTCLOSE},
      {"no minimise box without the style", dialog, {650, 110}, HTCAPTION},
      {"tool window close box", tool, {290, 360}, HTCLOSE},
      {"tool window has no minimise box", tool, {270, 360}, HTCAPTION},
      {"tool window has no icon", tool, {104, 360}, HTCAPTION},
      {"tool window client under its small caption", tool, {150, 371}, HTCLIENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(c.window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(c.point.x),
                                                                  static_cast<WORD>(c.point.y))),
              c.code);
    // The frame belongs to its window, so each point that gets a code other than HTNOWHERE must
    // also find the window itself, and a point outside finds the desktop.
    EXPECT_EQ(WindowFromPoint(c.point), c.code == HTNOWHERE ? GetDesktopWindow() : c.window);
  }
}

// ---- a window's own scroll bars -----------------------------------------------

TEST_F(PointerTest, OwnScrollBarsTakeTheirRoomFromTheClientArea) {
  // Taken from the system metrics and not written as numbers, so the table follows the sizes the
  // library reports.
  const LONG bar = GetSystemMetrics(SM_CXVSCROLL), low = GetSystemMetrics(SM_CYHSCROLL);
  struct Case {
    const char* name;
    DWORD style;
    DWORD ex_style;
    RECT client;  // on the screen, the window being at (100, 100) and 200 x 100
  } cases[] = {
      {"none", 0, 0, {100, 100, 300, 200}},
      {"vertical", WS_VSCROLL, 0, {100, 100, 300 - bar, 200}},
      {"horizontal", WS_HSCROLL, 0, {100, 100, 300, 200 - low}},
      {"both", WS_VSCROLL | WS_HSCROLL, 0, {100, 100, 300 - bar, 200 - low}},
      {"vertical at the left", WS_VSCROLL, WS_EX_LEFTSCROLLBAR, {100 + bar, 100, 300, 200}},
      {"both, under a caption", WS_VSCROLL | WS_HSCROLL | WS_CAPTION, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = Top(WS_POPUP | c.style, RECT{100, 100, 300, 200}, u"Pointed", nullptr, c.ex_style);
    RECT expected = c.client;
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared. A
    // plain test for nonzero would also take a window with a border alone for one with a caption.
    if ((c.style & WS_CAPTION) == WS_CAPTION) {
      // The frame comes off first, the bars from what is left.
      RECT frame{};
      AdjustWindowRectEx(&frame, WS_POPUP | c.style, FALSE, 0);
      // The frame's left and top come out negative and its right and bottom positive, so
      // subtracting them moves all four edges inwards; the bars then come off the right and the
      // bottom.
      expected = RECT{100 - frame.left, 100 - frame.top, 300 - frame.right - bar, 200 - frame.bottom - low};
    }
    RECT client{};
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, expected.left);
    EXPECT_EQ(origin.y, expected.top);
    // A client rectangle starts at (0, 0), so its right and bottom are its width and height and
    // are compared with differences of the screen edges.
    EXPECT_EQ(client.right, expected.right - expected.left);
    EXPECT_EQ(client.bottom, expected.bottom - expected.top);
    // The default answer to WM_NCCALCSIZE agrees.
    RECT proposed{100, 100, 300, 200};
    // With wparam FALSE the parameter points to a single RECT: the window's place goes in and the
    // client area's place comes out, in the same coordinates.
    EXPECT_EQ(DefWindowProcW(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed)), 0);
    EXPECT_EQ(proposed.left, expected.left);
    EXPECT_EQ(proposed.top, expected.top);
    EXPECT_EQ(proposed.right, expected.right);
    EXPECT_EQ(proposed.bottom, expected.bottom);
  }
}

TEST_F(PointerTest, ShowingAnOwnScrollBarResizesTheClientArea) {
  HWND w = Top(WS_POPUP, RECT{100, 100, 300, 200});
  const LONG bar = GetSystemMetrics(SM_CXVSCROLL);
  // Creating the window may have logged a WM_SIZE already, which the check below would mistake for
  // the one ShowScrollBar causes.
  seen.clear();
  ASSERT_TRUE(ShowScrollBar(w, SB_VERT, TRUE));
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 200 - bar);
  const Seen* size = LastOf(WM_SIZE);
  ASSERT_NE(size, nullptr);
  // The low word of WM_SIZE is the new client width, so the window is told the size without the
  // bar.
  EXPECT_EQ(LOWORD(static_cast<ULONG_PTR>(size->lparam)), 200 - bar);
  ASSERT_TRUE(ShowScrollBar(w, SB_VERT, FALSE));
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 200);
  // Showing a bar already shown tells nothing.
  seen.clear();
  // The bar is already hidden by now, so this request succeeds but changes no size, and no WM_SIZE
  // may follow.
  ASSERT_TRUE(ShowScrollBar(w, SB_VERT, FALSE));
  EXPECT_EQ(LastOf(WM_SIZE), nullptr);
}

// A 200 x 200 window at (100, 100) with both bars, each over 0..99 with a
// page of 20 at 40: the arrows take 17 pixels at each end, the thumb 29 of
// the 149-pixel track, from 77 to 106 along the bar.
class OwnScrollBarTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    window_ = Top(WS_POPUP | WS_VSCROLL | WS_HSCROLL, RECT{100, 100, 300, 300});
    for (int bar : {SB_VERT, SB_HORZ}) {
      // The upper end 99 is inclusive, so the last position that still shows a full page is 99 -
      // 20 + 1 = 80. Position 40 is half of that, which puts the thumb 60 of its 120 free pixels
      // below the arrow: 17 + 60 = 77.
      SCROLLINFO info{sizeof info, SIF_ALL, 0, 99, 20, 40, 0};
      SetScrollInfo(window_, bar, &info, FALSE);
    }
    // Drops the messages from creating the window and its bars, so that each test starts with an
    // empty log.
    seen.clear();
  }
  // A point on a bar, `along` pixels from its top or left end.
  static POINT OnBar(int bar, LONG along) {
    // With 17-pixel bars the client area is 183 wide and high, and 8 more pixels reach the middle
    // of the bar. The window is square, so one length serves both bars.
    const LONG client = 200 - GetSystemMetrics(SM_CXVSCROLL);
    return bar == SB_VERT ? POINT{100 + client + 8, 100 + along} : POINT{100 + along, 100 + client + 8};
  }
  // The scroll codes the window heard, with the thumb's place for the thumb's.
  std::vector<std::pair<WORD, WORD>> Codes(UINT message) const {
    // The high word is kept for the two thumb codes alone and set to 0 for the others, so the
    // tests can compare whole pairs without depending on what a line or page code carries there.
    std::vector<std::pair<WORD, WORD>> out;
    for (const Seen& s : seen)
      if (s.window == window_ && s.message == message)
        out.emplace_back(LOWORD(s.wparam), static_cast<WORD>(LOWORD(s.wparam) == SB_THUMBTRACK ||
                                                                     LOWORD(s.wparam) == SB_THUMBPOSITION
                                                                 ? HIWORD(s.wparam)
                                                                 : 0));
    return out;
  }
  HWND window_ = nullptr;
};

TEST_F(OwnScrollBarTest, HitTestsAnswerTheBarUnderThePoint) {
  // The last client pixel is 182 and the bar starts at 183; the table tests both sides of that
  // line. The square where the bars meet belongs to neither of them and must not answer as a
  // scroll bar.
  const LONG client = 200 - GetSystemMetrics(SM_CXVSCROLL);
  struct Case {
    const char* name;
    POINT at;
    LRESULT hit;
  } cases[] = {
      {"vertical bar's top arrow", OnBar(SB_VERT, 2), HTVSCROLL},
      {"vertical bar's track", OnBar(SB_VERT, 150), HTVSCROLL},
      {"horizontal bar's left arrow", OnBar(SB_HORZ, 2), HTHSCROLL},
      {"horizontal bar's right end", OnBar(SB_HORZ, client - 1), HTHSCROLL},
      {"client area by the bar", POINT{100 + client - 1, 150}, HTCLIENT},
      {"square where the bars meet", POINT{100 + client + 8, 100 + client + 8}, HTBORDER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.hit);
  }
  // A bar at the left is hit there.
  HWND left = Top(WS_POPUP | WS_VSCROLL, RECT{400, 100, 600, 300}, u"Pointed", nullptr, WS_EX_LEFTSCROLLBAR);
  // The bar now covers the window's first pixels from x = 400, so 405 hits it, while 595, where a
  // bar usually stands, is client area.
  EXPECT_EQ(SendMessageW(left, WM_NCHITTEST, 0, MAKELPARAM(405, 150)), HTVSCROLL);
  EXPECT_EQ(SendMessageW(left, WM_NCHITTEST, 0, MAKELPARAM(595, 150)), HTCLIENT);
}

TEST_F(OwnScrollBarTest, AClickOnEachPartSendsItsScrollCode) {
  // The arrows end at 17 and begin again at 166, and the thumb covers 77 to 106. So 40 lies in the
  // track before the thumb and 140 in the track after it. PointedProc never sets a new position,
  // so the thumb stays there for all the rows.
  const LONG client = 200 - GetSystemMetrics(SM_CXVSCROLL);
  struct Case {
    const char* name;
    int bar;
    LONG along;
    WORD code;
  } cases[] = {
      {"top arrow", SB_VERT, 5, SB_LINEUP},
      {"bottom arrow", SB_VERT, client - 5, SB_LINEDOWN},
      {"track above the thumb", SB_VERT, 40, SB_PAGEUP},
      {"track below the thumb", SB_VERT, 140, SB_PAGEDOWN},
      {"left arrow", SB_HORZ, 5, SB_LINELEFT},
      {"right arrow", SB_HORZ, client - 5, SB_LINERIGHT},
      {"track left of the thumb", SB_HORZ, 40, SB_PAGEUP},
      {"track right of the thumb", SB_HORZ, 140, SB_PAGEDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    Drive(window_, {ui::ClickAt(OnBar(c.bar, c.along))});
    const UINT message = c.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The press sends the code of the part and the release sends SB_ENDSCROLL; the other bar's
    // message must not appear at all.
    EXPECT_EQ(Codes(message), (std::vector<std::pair<WORD, WORD>>{{c.code, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_TRUE(Codes(c.bar == SB_VERT ? WM_HSCROLL : WM_VSCROLL).empty());
  }
}

TEST_F(OwnScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
  // From 90 (13 into the thumb) to 120: the thumb's start moves to 107,
  // 90 of the 120 pixels it can travel, so position 60 of 0..80.
  Drive(window_, {ui::Press(OnBar(SB_VERT, 90)), ui::MoveTo(OnBar(SB_VERT, 105)), ui::MoveTo(OnBar(SB_VERT, 120)),
                  ui::Release(OnBar(SB_VERT, 120))});
  const auto codes = Codes(WM_VSCROLL);
  // The count of SB_THUMBTRACK messages is left open, so the checks look at the first code and
  // then count back from the end.
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front().first, SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 3], (std::pair<WORD, WORD>{SB_THUMBTRACK, 60}));
  EXPECT_EQ(codes[codes.size() - 2], (std::pair<WORD, WORD>{SB_THUMBPOSITION, 60}));
  EXPECT_EQ(codes.back(), (std::pair<WORD, WORD>{SB_ENDSCROLL, 0}));
  // Asks for the tracking position alone. The window never answers the scroll codes with
  // SetScrollInfo, so its real position is still 40 and the thumb is back at 77, where the next
  // drag takes hold of it again.
  SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(window_, SB_VERT, &info));
  EXPECT_EQ(info.nTrackPos, 60);
  // Dragged past the end the position stops at the last page.
  seen.clear();
  // A move of 100 pixels would put the thumb's start at 177, but it can go no further than 17 +
  // 120 = 137, which is position 80.
  Drive(window_, {ui::Press(OnBar(SB_VERT, 90)), ui::MoveTo(OnBar(SB_VERT, 190)), ui::Release(OnBar(SB_VERT, 190))});
  const auto past = Codes(WM_VSCROLL);
  ASSERT_GE(past.size(), 2u);
  EXPECT_EQ(past[past.size() - 2], (std::pair<WORD, WORD>{SB_THUMBPOSITION, 80}));
}

TEST_F(PointerTest, WindowFromPointFindsTheDeepestWindowAUserCouldReach) {
  // The children's rectangles count from this window's client corner at (500, 100), so the plain
  // child at {10, 10, 60, 40} covers 510 to 560 across and 110 to 140 down, and the table's point
  // (520, 120) falls in it.
  HWND parent = Top(WS_POPUP, RECT{500, 100, 800, 400});
  HWND plain = Child(parent, RECT{10, 10, 60, 40});
  HWND hidden = Child(parent, RECT{70, 10, 120, 40}, 0);
  HWND disabled = Child(parent, RECT{130, 10, 180, 40}, WS_VISIBLE | WS_DISABLED);
  HWND transparent = Child(parent, RECT{190, 10, 240, 40}, WS_VISIBLE, u"Pointed", 0, WS_EX_TRANSPARENT);
  HWND label = Child(parent, RECT{10, 60, 60, 80}, WS_VISIBLE, u"Static", 0, 0, u"Label");
  HWND notifying = Child(parent, RECT{70, 60, 120, 80}, WS_VISIBLE | SS_NOTIFY, u"Static", 0, 0, u"Link");
  HWND group = Child(parent, RECT{10, 100, 200, 180}, WS_VISIBLE | BS_GROUPBOX, u"Button", 0, 0, u"Group");
  HWND inside = Child(parent, RECT{20, 120, 80, 150}, WS_VISIBLE, u"Button", 0, 0, u"Inside");
  HWND grandchild_parent = Child(parent, RECT{250, 60, 290, 90});
  HWND grandchild = Child(grandchild_parent, RECT{10, 10, 30, 30});
  // Overlaps the first window from (700, 300) to (800, 400). The table's point (750, 350) lies in
  // both, so the stacking order alone decides the answer.
  HWND over = Top(WS_POPUP, RECT{700, 300, 900, 500});
  HWND minimised = Top(WS_POPUP, RECT{1000, 100, 1100, 200});
  ShowWindow(minimised, SW_MINIMIZE);

  struct Case {
    const char* name;
    POINT point;
    HWND expected;
  } cases[] = {
      {"a plain child", {520, 120}, plain},
      {"a hidden child is not there", {580, 120}, parent},
      {"a disabled child leaves it to its parent", {640, 120}, parent},
      {"a transparent child lets the pointer through", {700, 120}, parent},
      {"a label passes the pointer on", {520, 165}, parent},
      {"a label that notifies takes it", {580, 165}, notifying},
      {"a group box passes it to what it frames", {540, 235}, inside},
      {"the group box's own frame leaves it to the parent", {690, 270}, parent},
      {"a grandchild", {765, 175}, grandchild},
      {"the later window lies above", {750, 350}, over},
      {"a minimised window is not under the pointer", {1050, 150}, GetDesktopWindow()},
      {"nothing but the desktop", {1500, 900}, GetDesktopWindow()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowFromPoint(c.point), c.expected);
  }
  (void)label;
  (void)group;

  // Brought to the top, the first window covers the later one, and the
  // window it owns stays above it.
  HWND owned = Top(WS_POPUP, RECT{740, 340, 760, 360}, u"Pointed", parent);
  // Raising this window puts it above the first one and also above the window the first one owns.
  SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{750, 350}), over);
  // The owned window is not named here, but it rises with its owner. At (750, 350) it is found on
  // top; at (770, 370), which is outside its rectangle, the raised owner covers the other window.
  SetWindowPos(parent, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{750, 350}), owned);
  EXPECT_EQ(WindowFromPoint(POINT{770, 370}), parent);

  struct ChildCase {
    const char* name;
    POINT client;
    // Unlike WindowFromPoint, this search takes hidden, disabled and transparent children unless a
    // flag skips them. It looks one level deep, answers the parent when no child fits, and null
    // when the point is outside the parent.
    UINT flags;
    HWND expected;
  } child_cases[] = {
      {"any child", {80, 20}, CWP_ALL, hidden},
      {"skipping the hidden", {80, 20}, CWP_SKIPINVISIBLE, parent},
      {"a disabled child", {140, 20}, CWP_ALL, disabled},
      {"skipping the disabled", {140, 20}, CWP_SKIPDISABLED, parent},
      {"a transparent child", {200, 20}, CWP_ALL, transparent},
      {"skipping the transparent", {200, 20}, CWP_SKIPTRANSPARENT, parent},
      {"only the children, not theirs", {265, 75}, CWP_ALL, grandchild_parent},
      {"outside the parent", {400, 20}, CWP_ALL, nullptr},
  };
  for (const ChildCase& c : child_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChildWindowFromPointEx(parent, c.client, c.flags), c.expected);
  }
  // The form without flags behaves as CWP_ALL and so finds the hidden child.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{80, 20}), hidden);
}

// ---- buttons and clicks --------------------------------------------------------

struct DialogLog {
  // The control's id and the notification code of each WM_COMMAND, in the order they came.
  std::vector<std::pair<int, int>> commands;
  std::vector<int> help;  // the control of each WM_HELP
  std::vector<std::pair<int, LPARAM>> context;  // the control asked about, the point
  std::vector<WORD> list_keys;
};
// Where LoggingDialog writes. PointerDialogTest::SetUp points it at its own log, and that has to
// happen before a dialog runs, because the procedure uses the pointer without a check.
DialogLog* dialog_log = nullptr;

// Fills the lists when the dialog opens, then records commands, help requests, context menus and
// list view keys. A TRUE result marks a message as dealt with, and FALSE leaves it to the dialog's
// default handling.
INT_PTR LoggingDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // The same procedure serves more than one dialog template. GetDlgItem gives null for a
      // control the running dialog lacks, and that list is then left alone.
      if (HWND list = GetDlgItem(dialog, IDC_LIST))
        for (const char16_t* item : {u"A4", u"Legal", u"Letter"})
          SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      if (HWND forms = GetDlgItem(dialog, IDC_FORMS)) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.pszText = const_cast<LPWSTR>(u"A4");
        SendMessageW(forms, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      }
      return TRUE;
    case WM_COMMAND:
      dialog_log->commands.emplace_back(LOWORD(wparam), HIWORD(wparam));
      // The id passed on here becomes the result of DialogBoxParamW, and so of Run: IDCANCEL when
      // the dialog was cancelled.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dialog, LOWORD(wparam));
      return TRUE;
    case WM_HELP:
      dialog_log->help.push_back(reinterpret_cast<HELPINFO*>(lparam)->iCtrlId);
      // The help request names its control twice, by id and by window, and the two must agree.
      EXPECT_EQ(reinterpret_cast<HELPINFO*>(lparam)->hItemHandle,
                GetDlgItem(dialog, reinterpret_cast<HELPINFO*>(lparam)->iCtrlId));
      return TRUE;
    case WM_CONTEXTMENU:
      // wparam is the window the menu was asked for, turned into a control id here. The point
      // stays packed as it came, and the test unpacks it with At.
      dialog_log->context.emplace_back(GetDlgCtrlID(reinterpret_cast<HWND>(wparam)), lparam);
      return TRUE;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lparam);
      // An NMHDR begins every notification, so its code can be read first; the wider NMLVKEYDOWN
      // is behind the pointer only when the code is LVN_KEYDOWN.
      if (nm->code == LVN_KEYDOWN) dialog_log->list_keys.push_back(reinterpret_cast<NMLVKEYDOWN*>(lparam)->wVKey);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Adds dialogs to the pointer tests. The templates come from uitest.dll, which is loaded for each
// test, and LoggingDialog writes to this fixture's log. Tests call Run with their steps and then
// look at log_ and Clicks.
class PointerDialogTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    module_ = LoadLibraryW(
        pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll").c_str());
    ASSERT_NE(module_, nullptr);
    dialog_log = &log_;
  }
  void TearDown() override {
    FreeLibrary(module_);
    PointerTest::TearDown();
  }
  // Runs the dialog with the steps, then ends it.
  INT_PTR Run(std::vector<ui::Step> steps, int dialog = IDD_CONTROLS, bool end = true) {
    // A test may run several dialogs in a row, one for each table row, so the log and the driver
    // start afresh each time. The log is assigned in place, which keeps dialog_log pointing at it.
    log_ = {};
    ui::Reset();
    ui::SetIdleTime(100);
    // DialogBoxParamW returns only once the dialog has ended, so a last step closes it. With `end`
    // false the given steps must close it themselves, as in the close box test.
    if (end) steps.push_back(ui::Call([](HWND d) { EndDialog(d, 0); }));
    // Queued before the dialog opens, because the next call does not return until it has closed;
    // the steps are played from within its own loop.
    ui::Queue(std::move(steps));
    return DialogBoxParamW(module_, MAKEINTRESOURCEW(dialog), nullptr, LoggingDialog, 0);
  }
  // Counts the BN_CLICKED commands of one control, so other notifications from the same control
  // don't count as clicks.
  int Clicks(int id) const {
    int n = 0;
    for (auto& c : log_.commands) n += c.first == id && c.second == BN_CLICKED;
    return n;
  }
  HMODULE module_ = nullptr;
  DialogLog log_;
};

TEST_F(PointerDialogTest, AButtonClicksOnlyWhenPressedAndReleasedOverIt) {
  // Takes the hold away in mid-press, after which the release over the button must not count.
  auto cancel_mode = ui::Call([](HWND d) { SendMessageW(GetDlgItem(d, IDC_APPLY), WM_CANCELMODE, 0, 0); });
  // Checked while the pointer is off the button but still pressed: the button no longer looks
  // pushed, yet it keeps the capture. That is why coming back and releasing over it still makes a
  // click.
  auto not_pushed = ui::Call([](HWND d) {
    EXPECT_FALSE(SendDlgItemMessageW(d, IDC_APPLY, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(GetCapture(), GetDlgItem(d, IDC_APPLY));  // still held
  });
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    int clicks;
  } cases[] = {
      {"pressed and released over it", {ui::PressOn(IDC_APPLY), ui::ReleaseOn(IDC_APPLY)}, 1},
      {"released elsewhere", {ui::PressOn(IDC_APPLY), ui::ReleaseOn(IDC_AUTOCHECK)}, 0},
      {"pressed elsewhere", {ui::PressOn(IDC_LABEL), ui::ReleaseOn(IDC_APPLY)}, 0},
      {"out and back while held",
       {ui::PressOn(IDC_APPLY), ui::MoveOver(IDC_NAME), not_pushed, ui::MoveOver(IDC_APPLY), ui::ReleaseOn(IDC_APPLY)},
       1},
      {"the hold cancelled", {ui::PressOn(IDC_APPLY), cancel_mode, ui::ReleaseOn(IDC_APPLY)}, 0},
      {"clicked by id", {ui::Click(IDC_APPLY)}, 1},
      {"clicked at its centre", {ui::ClickOn(IDC_APPLY, ui::Button::Left)}, 1},
      {"right-clicked", {ui::ClickOn(IDC_APPLY, ui::Button::Right)}, 0},
      {"a disabled button", {ui::PressOn(IDC_DISABLED), ui::ReleaseOn(IDC_DISABLED)}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.steps);
    EXPECT_EQ(Clicks(IDC_APPLY), c.clicks);
    // The neighbours stay silent too, the check box even when the button is released over it,
    // since the press did not start there.
    EXPECT_EQ(Clicks(IDC_AUTOCHECK), 0);
    EXPECT_EQ(Clicks(IDC_DISABLED), 0);
  }
}

TEST_F(PointerDialogTest, AnOwnerBehindAModalBoxTakesNoClicks) {
  HWND owner = Top(WS_POPUP, RECT{900, 600, 1200, 800});
  // The steps must wait in the queue first, as MessageBoxW blocks until it is answered. The click
  // falls inside the owner's rectangle near its lower right corner; the answer then closes the
  // box.
  ui::Queue({ui::ClickAt(POINT{1150, 780}), ui::Answer(IDOK)});
  EXPECT_EQ(MessageBoxW(owner, u"Busy", u"Box", MB_OK), IDOK);
  EXPECT_EQ(Messages(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}), std::vector<UINT>{});
  // A disabled window gets no button messages, but it still hears WM_SETCURSOR, with HTERROR in
  // the low word in place of a hit code.
  const Seen* cursor = LastOf(WM_SETCURSOR);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->window, owner);
  EXPECT_EQ(static_cast<short>(LOWORD(static_cast<ULONG_PTR>(cursor->lparam))), HTERROR);
}

TEST_F(PointerTest, DoubleClicksNeedTheClassStyleTheTimeAndTheRectangle) {
  // With the clock stopped, only AdvanceTickCount moves time, so 500 and 501 ms can be told apart
  // exactly.
  pal::testing::FreezeTickCount(true);
  struct Case {
    const char* name;
    const char16_t* klass;
    POINT second;     // from the first press
    ULONGLONG later;  // ms between the presses
    UINT second_message;
  } cases[] = {
      {"same place at once", u"Pointed", {0, 0}, 0, WM_LBUTTONDBLCLK},
      {"within the rectangle", u"Pointed", {2, -2}, 0, WM_LBUTTONDBLCLK},
      {"just outside the rectangle", u"Pointed", {3, 0}, 0, WM_LBUTTONDOWN},
      {"at the double-click time", u"Pointed", {0, 0}, 500, WM_LBUTTONDBLCLK},
      {"after the double-click time", u"Pointed", {0, 0}, 501, WM_LBUTTONDOWN},
      {"a class without double clicks", u"PlainPointed", {0, 0}, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    // A new window for each row: the clock hardly moves between rows and the first press is at the
    // same place, yet it must start a new click and not pair with the press of the row before.
    HWND w = Top(WS_POPUP, RECT{100, 100, 300, 300}, c.klass);
    POINT first{150, 150};
    POINT second{first.x + c.second.x, first.y + c.second.y};
    Drive(w, {ui::ClickAt(first), ui::Call([&](HWND) { pal::testing::AdvanceTickCount(c.later); }),
              ui::Press(second), ui::Release(second)});
    // The double click takes the place of the second WM_LBUTTONDOWN and is not sent in addition to
    // it; both releases arrive as usual.
    EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.second_message, WM_LBUTTONUP}));
    DestroyWindow(w);
  }
  // The third press of a quick run starts again.
  seen.clear();
  HWND w = Top(WS_POPUP, RECT{100, 100, 300, 300});
  Drive(w, {ui::DoubleClickAt(POINT{150, 150}), ui::Press(POINT{150, 150}), ui::Release(POINT{150, 150})});
  // The double click uses up the first two presses, so the third has none to pair with and is a
  // plain press.
  EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
  const Seen* down = LastOf(WM_LBUTTONDOWN);
  // The button being pressed is already counted among the held ones.
  EXPECT_EQ(down->wparam, MK_LBUTTON);
  EXPECT_EQ(At(down->lparam).x, 50);  // client coordinates
  EXPECT_EQ(At(down->lparam).y, 50);
}

TEST_F(PointerTest, HoverAndLeaveFollowTheTestClock) {
  pal::testing::FreezeTickCount(true);
  HWND w = Top(WS_POPUP, RECT{100, 100, 300, 300});
  HWND other = Top(WS_POPUP, RECT{400, 100, 500, 200});
  Drive(w, {ui::MoveTo(POINT{150, 160})});
  // HOVER_DEFAULT stands for the system's hover time, which the query below reports as 400 ms.
  TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, w, HOVER_DEFAULT};
  ASSERT_TRUE(_TrackMouseEvent(&track));
  // TME_QUERY asks instead of setting: the call fills the structure with the request that is in
  // force.
  TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.hwndTrack, w);
  EXPECT_EQ(query.dwFlags, TME_HOVER | TME_LEAVE);
  EXPECT_EQ(query.dwHoverTime, 400u);

  // One millisecond short of the hover time nothing may come; the next one completes the 400.
  pal::testing::AdvanceTickCount(399);
  Pump();
  EXPECT_EQ(Messages(w, {WM_MOUSEHOVER}), std::vector<UINT>{});
  pal::testing::AdvanceTickCount(1);
  Pump();
  ASSERT_EQ(Messages(w, {WM_MOUSEHOVER}), std::vector<UINT>{WM_MOUSEHOVER});
  EXPECT_EQ(At(LastOf(WM_MOUSEHOVER)->lparam).x, 50);
  EXPECT_EQ(At(LastOf(WM_MOUSEHOVER)->lparam).y, 60);
  pal::testing::AdvanceTickCount(1000);
  Pump();
  EXPECT_EQ(Messages(w, {WM_MOUSEHOVER}).size(), 1u);  // once per request

  // The hover has been delivered, but the leave half of the same request still stands and is met
  // by moving to the other window.
  Drive(w, {ui::MoveTo(POINT{450, 150})});
  EXPECT_EQ(Messages(w, {WM_MOUSELEAVE}), std::vector<UINT>{WM_MOUSELEAVE});
  // Asked where the pointer is not, the leave comes at once.
  TRACKMOUSEEVENT away{sizeof away, TME_LEAVE, w, 0};
  ASSERT_TRUE(TrackMouseEvent(&away));
  Pump();
  EXPECT_EQ(Messages(w, {WM_MOUSELEAVE}).size(), 2u);
  // The other window never asked to be told, so it hears nothing of the pointer's coming and
  // going.
  EXPECT_EQ(Messages(other, {WM_MOUSELEAVE}), std::vector<UINT>{});

  // A pointer that strays out of the hover rectangle starts the time again.
  seen.clear();
  Drive(w, {ui::MoveTo(POINT{150, 150})});
  TRACKMOUSEEVENT again{sizeof again, TME_HOVER, w, 100};
  ASSERT_TRUE(TrackMouseEvent(&again));
  // After 60 of the 100 ms the pointer moves 10 pixels away and the count starts again. The next
  // 60 ms make 120 since the request but 60 since the move, so there is no hover yet; 40 more
  // complete it.
  pal::testing::AdvanceTickCount(60);
  Drive(w, {ui::MoveTo(POINT{160, 150})});
  pal::testing::AdvanceTickCount(60);
  Pump();
  EXPECT_EQ(Messages(w, {WM_MOUSEHOVER}), std::vector<UINT>{});
  pal::testing::AdvanceTickCount(40);
  Pump();
  EXPECT_EQ(Messages(w, {WM_MOUSEHOVER}), std::vector<UINT>{WM_MOUSEHOVER});
  EXPECT_FALSE(TrackMouseEvent(nullptr));
}

TEST_F(PointerTest, TheWheelGoesToTheFocusAndUpToItsParent) {
  HWND parent = Top(WS_POPUP, RECT{100, 100, 300, 300});
  HWND child = Child(parent, RECT{10, 10, 50, 50});
  SetFocus(child);
  // The pointer is over the parent at (250, 250), well outside the child, so the child can get the
  // wheel only through the focus.
  Drive(parent, {ui::WheelAt(POINT{250, 250}, -WHEEL_DELTA)});
  EXPECT_EQ(Messages(child, {WM_MOUSEWHEEL}), std::vector<UINT>{WM_MOUSEWHEEL});
  // PointedProc hands the wheel to the default handling, which passes it from the child to the
  // parent, so the last entry in the log is the parent's.
  const Seen* wheel = LastOf(WM_MOUSEWHEEL);
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->window, parent);
  // The turn is a signed number in the high word; without the cast, a turn towards the user would
  // read as a large positive value.
  EXPECT_EQ(static_cast<short>(HIWORD(wheel->wparam)), -WHEEL_DELTA);
  EXPECT_EQ(At(wheel->lparam).x, 250);  // screen coordinates
}

// ---- the non-client area -----------------------------------------------------------

TEST_F(PointerTest, DraggingTheCaptionMovesTheWindowUntilReleased) {
  HWND w = Top(kSizable, RECT{100, 100, 400, 300});
  // The pointer moves by (60, 40), and the window with it, from (100, 100) to (160, 140). The
  // right edge at 460 shows that the width stays 300.
  Drive(w, {ui::Drag(POINT{200, 110}, POINT{260, 150})});
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 160);
  EXPECT_EQ(r.top, 140);
  EXPECT_EQ(r.right, 460);
  auto order = Messages(w, {WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVE, WM_EXITSIZEMOVE});
  // WM_MOVING and WM_MOVE may repeat while the drag goes on, so the length is a lower bound, and
  // only the start and the end of the sequence are fixed.
  ASSERT_GE(order.size(), 5u);
  EXPECT_EQ(order.front(), static_cast<UINT>(WM_NCLBUTTONDOWN));
  EXPECT_EQ(order[1], static_cast<UINT>(WM_ENTERSIZEMOVE));
  EXPECT_EQ(order[2], static_cast<UINT>(WM_MOVING));
  EXPECT_EQ(order.back(), static_cast<UINT>(WM_EXITSIZEMOVE));
  // The pointer is free again: a later move is no drag.
  Drive(w, {ui::MoveTo(POINT{300, 250})});
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 160);
}

TEST_F(PointerTest, CaptionButtonsAndTheSystemMenuDriveTheWindow) {
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    // Takes Close out of the window's system menu before the steps. The close box and Alt+F4 must
    // then do nothing.
    bool removes_close;
    bool alive, iconic, zoomed;
  } cases[] = {
      {"the close box", {ui::ClickAt(POINT{380, 110})}, false, false, false, false},
      {"the close box let go elsewhere", {ui::Press(POINT{380, 110}), ui::Release(POINT{200, 200})}, false, true,
       false, false},
      {"the close box without Close in the menu", {ui::ClickAt(POINT{380, 110})}, true, true, false, false},
      {"Alt+F4 without Close in the menu", ui::Chord({VK_MENU, VK_F4}), true, true, false, false},
      {"the minimise box", {ui::ClickAt(POINT{335, 110})}, false, true, true, false},
      {"a double click on the caption", {ui::DoubleClickAt(POINT{200, 110})}, false, true, false, true},
      {"the menu's Minimize from a right click",
       {ui::ClickAt(POINT{200, 110}, ui::Button::Right), ui::Click(static_cast<int>(SC_MINIMIZE))}, false, true,
       true, false},
      {"the menu's Close from the icon", {ui::ClickAt(POINT{110, 110}), ui::Click(static_cast<int>(SC_CLOSE))},
       false, false, false, false},
      {"the menu from Alt+Space", {ui::KeyDown(VK_MENU), ui::Key(VK_SPACE), ui::Click(static_cast<int>(SC_CLOSE)),
                                    ui::KeyUp(VK_MENU)},
       false, false, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the last row left in the driver, such as held keys, as a row whose window closes
    // may not have played all its steps.
    ui::Reset();
    HWND w = Top(kSizable, RECT{100, 100, 400, 300});
    // Key steps go to the window with the focus, which the Alt+F4 and Alt+Space rows depend on.
    SetFocus(w);
    if (c.removes_close) {
      EXPECT_TRUE(RemoveMenu(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND));
    }
    Drive(w, c.steps);
    EXPECT_EQ(IsWindow(w) != FALSE, c.alive);
    // A destroyed window has no state left to ask for.
    if (!c.alive) continue;
    EXPECT_EQ(IsIconic(w) != FALSE, c.iconic);
    EXPECT_EQ(IsZoomed(w) != FALSE, c.zoomed);
    DestroyWindow(w);
  }
  // What the menu offered, as the driver saw it.
  std::vector<std::u16string> items;
  // The expected list holds one menu, so the menus opened by the rows above must not be counted
  // again.
  ui::Reset();
  HWND w = Top(kSizable, RECT{100, 100, 400, 300});
  Drive(w, {ui::ClickAt(POINT{110, 110}), ui::Close()});
  // "#32768" is the window class of menus. The empty text among the items is the separator before
  // Close.
  for (const auto& shown : ui::Shown())
    if (shown.class_name == u"#32768")
      for (const auto& item : shown.controls) items.push_back(item.text);
  EXPECT_EQ(items, (std::vector<std::u16string>{u"&Restore", u"&Move", u"&Size", u"Mi&nimize", u"Ma&ximize", u"",
                                                u"&Close\tAlt+F4"}));
}

// The system menu's commands are named in the user's interface language,
// as the system names them.
TEST_F(PointerTest, TheSystemMenuSpeaksTheUsersLanguage) {
  struct Case {
    const char* ui_language;
    std::vector<std::u16string> items;
  } cases[] = {
      {"0x0409", {u"&Restore", u"&Move", u"&Size", u"Mi&nimize", u"Ma&ximize", u"", u"&Close\tAlt+F4"}},
      {"0x0411", {u"元のサイズに戻す(&R)", u"移動(&M)", u"サイズ変更(&S)", u"最小化(&N)", u"最大化(&X)", u"", u"閉じる(&C)\tAlt+F4"}},
      {"0x0407", {u"&Wiederherstellen", u"&Verschieben", u"&Größe ändern", u"Mi&nimieren", u"Ma&ximieren", u"",
                  u"&Schließen\tAlt+F4"}},
      {"0x040C", {u"&Restaurer", u"&Déplacer", u"&Taille", u"Réd&uire", u"Agran&dir", u"", u"&Fermer\tAlt+F4"}},
      {"0x0412", {u"이전 크기로(&R)", u"이동(&M)", u"크기 조정(&S)", u"최소화(&N)", u"최대화(&X)", u"", u"닫기(&C)\tAlt+F4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ui_language);
    // The language is set before the window and its menu exist. The values are Windows language
    // ids: 0x0411 is Japanese, 0x0407 German, 0x040C French and 0x0412 Korean.
    sandbox_.Set("uilanguage", c.ui_language);
    ui::Reset();
    HWND w = Top(kSizable, RECT{100, 100, 400, 300});
    Drive(w, {ui::ClickAt(POINT{110, 110}), ui::Close()});
    std::vector<std::u16string> items;
    for (const auto& shown : ui::Shown())
      if (shown.class_name == u"#32768")
        for (const auto& item : shown.controls) items.push_back(item.text);
    EXPECT_EQ(items, c.items);
    DestroyWindow(w);
  }
}

TEST_F(PointerTest, TheMenusMoveFollowsThePointerUntilEnterOrEscape) {
  struct Case {
    const char* name;
    UINT key;
    POINT expected;  // the window's top-left afterwards
  } cases[] = {{"Enter keeps the place", VK_RETURN, {140, 120}}, {"Escape goes back", VK_ESCAPE, {100, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    seen.clear();
    HWND w = Top(kSizable, RECT{100, 100, 400, 300});
    SetFocus(w);
    // The right click at (200, 110) opens the menu and also leaves the pointer there. From there
    // to (240, 130) is a move by (40, 20), which takes the window's corner to (140, 120) until the
    // key decides.
    Drive(w, {ui::ClickAt(POINT{200, 110}, ui::Button::Right), ui::Click(static_cast<int>(SC_MOVE)),
              ui::MoveTo(POINT{240, 130}), ui::Key(c.key)});
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    // Both endings close the move loop properly: one enter and one exit, also when Escape undoes
    // the move.
    EXPECT_EQ(Messages(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    DestroyWindow(w);
  }
}

TEST_F(PointerTest, TheCursorIsTheClasssOverTheClientAreaAndAnArrowOverTheFrame) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PointedProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
  wc.lpszClassName = u"HandPointed";
  RegisterClassExW(&wc);
  HWND w = Top(kSizable, RECT{100, 100, 400, 300}, u"HandPointed");
  // Starts with no cursor, so the hand seen next must have been set by the move and cannot be a
  // leftover.
  SetCursor(nullptr);
  Drive(w, {ui::MoveTo(POINT{200, 200})});
  // System cursors loaded without a module are shared, so loading one again gives the same handle
  // and the handles can be compared.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  Drive(w, {ui::MoveTo(POINT{200, 110})});
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  const Seen* last = LastOf(WM_SETCURSOR);
  ASSERT_TRUE(last);
  // The low word tells which part of the window the pointer is on, and the high word which mouse
  // message asked.
  EXPECT_EQ(static_cast<short>(LOWORD(static_cast<ULONG_PTR>(last->lparam))), HTCAPTION);
  EXPECT_EQ(HIWORD(static_cast<ULONG_PTR>(last->lparam)), WM_MOUSEMOVE);  // the client's message, over the frame too
}

TEST_F(PointerDialogTest, ADialogsCloseBoxCancelsIt) {
  // Where the dialog opens is known only once it is running, so the first step measures it and
  // queues the click itself, 10 pixels in from the top right corner. `end` is false: the close box
  // alone must end the dialog.
  EXPECT_EQ(Run({ui::Call([](HWND d) {
              RECT r{};
              GetWindowRect(d, &r);
              ui::Queue(ui::ClickAt(POINT{r.right - 10, r.top + 10}));
            })},
                IDD_CONTROLS, false),
            IDCANCEL);
  // Closing reaches the dialog as one IDCANCEL command, the same as from a Cancel button, and it
  // must not come twice.
  EXPECT_EQ(std::count(log_.commands.begin(), log_.commands.end(), std::pair<int, int>{IDCANCEL, BN_CLICKED}), 1);
}

// ---- the keyboard ------------------------------------------------------------------

TEST_F(PointerTest, KeyStateFollowsPressesAndReleases) {
  HWND w = Top(WS_POPUP, RECT{100, 100, 300, 300});
  SetFocus(w);
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    UINT key;
    // In a key's state the high bit means down, and the low bit flips with each new press. Held
    // after one press is therefore 0x8001, let go after it 1, and pressed twice 0. The
    // asynchronous state is expected to show the high bit alone.
    SHORT state, async;
  } cases[] = {
      {"held", {ui::KeyDown(VK_SHIFT)}, VK_SHIFT, static_cast<SHORT>(0x8001), static_cast<SHORT>(0x8000)},
      {"let go", {ui::KeyDown(VK_CONTROL), ui::KeyUp(VK_CONTROL)}, VK_CONTROL, 1, 0},
      {"a lock pressed once", {ui::Key(VK_CAPITAL)}, VK_CAPITAL, 1, 0},
      {"a lock pressed twice", {ui::Key(VK_CAPITAL), ui::Key(VK_CAPITAL)}, VK_CAPITAL, 0, 0},
      {"a key held repeats without toggling again", {ui::KeyDown('Q'), ui::KeyDown('Q')}, 'Q',
       static_cast<SHORT>(0x8001), static_cast<SHORT>(0x8000)},
      {"the left button held", {ui::Press(POINT{150, 150})}, VK_LBUTTON, static_cast<SHORT>(0x8001),
       static_cast<SHORT>(0x8000)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();  // lets go of every key and button
    // Shows that the reset has released the key, so that the row's own steps account for the state
    // below.
    EXPECT_EQ(GetKeyState(static_cast<int>(c.key)) & 0x8000, 0);
    Drive(w, c.steps);
    EXPECT_EQ(GetKeyState(static_cast<int>(c.key)), c.state);
    EXPECT_EQ(GetAsyncKeyState(static_cast<int>(c.key)), c.async);
  }
  // Modifiers held show in the mouse messages; Alt makes keys system keys.
  ui::Reset();
  seen.clear();
  // The click falls between the press and the release of Shift, so its wparam must hold both the
  // button and the modifier.
  Drive(w, {ui::KeyDown(VK_SHIFT), ui::ClickAt(POINT{150, 150}), ui::KeyUp(VK_SHIFT)});
  EXPECT_EQ(LastOf(WM_LBUTTONDOWN)->wparam, MK_LBUTTON | MK_SHIFT);
}

TEST_F(PointerDialogTest, AccessKeysReachTheirControls) {
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    // Zero means that the row does not look at the focus.
    int focus;           // the control with the focus after the keys
    int apply_clicks;
    bool cancelled;
  } cases[] = {
      {"a label's key goes to the field after it", ui::Chord({VK_MENU, 'N'}), IDC_NAME, 0, false},
      {"a button's key clicks it", ui::Chord({VK_MENU, 'A'}), 0, 1, false},
      {"with Shift the same", ui::Chord({VK_MENU, VK_SHIFT, 'A'}), 0, 1, false},
      {"a key no control has", ui::Chord({VK_MENU, 'Z'}), 0, 0, false},
      {"Alt+F4 closes", ui::Chord({VK_MENU, VK_F4}), 0, 0, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    int focus = 0;
    // The focus starts on the list, which no row expects to hold it afterwards, so finding it on
    // the name field proves that the access key moved it. The row's keys are then played, and a
    // last step reads the focus while the dialog is still open.
    std::vector<ui::Step> steps{ui::Call([](HWND d) { SetFocus(GetDlgItem(d, IDC_LIST)); })};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    steps.push_back(ui::Call([&](HWND) { focus = GetDlgCtrlID(GetFocus()); }));
    Run(steps);
    if (c.focus) {
      EXPECT_EQ(focus, c.focus);
    }
    EXPECT_EQ(Clicks(IDC_APPLY), c.apply_clicks);
    bool cancelled = false;
    for (auto& command : log_.commands) cancelled |= command.first == IDCANCEL;
    EXPECT_EQ(cancelled, c.cancelled);
  }
}

TEST_F(PointerDialogTest, HelpAndContextMenusComeFromKeysAndTheRightButton) {
  auto focus_name = ui::Call([](HWND d) { SetFocus(GetDlgItem(d, IDC_NAME)); });
  // Filled in by the first step once the dialog has its place, so the table that uses it has to be
  // built after Run returns.
  POINT list_centre{};
  Run({ui::Call([&](HWND d) {
         RECT r{};
         GetWindowRect(GetDlgItem(d, IDC_LIST), &r);
         list_centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
       }),
       focus_name, ui::Key(VK_F1), ui::ClickOn(IDC_LIST, ui::Button::Right), focus_name,
       ui::KeyDown(VK_SHIFT), ui::Key(VK_F10), ui::KeyUp(VK_SHIFT), ui::Key(VK_APPS)});
  // F1 was pressed with the name field focused, and it must ask for help once, for that control.
  EXPECT_EQ(log_.help, std::vector<int>{IDC_NAME});
  ASSERT_EQ(log_.context.size(), 3u);
  struct Case {
    const char* name;
    int control;
    POINT at;
  } cases[] = {
      {"the right button: where it was let go", IDC_LIST, list_centre},
      {"Shift+F10: no point", IDC_NAME, {-1, -1}},
      {"the context-menu key: no point", IDC_NAME, {-1, -1}},
  };
  // The requests are compared in the order of the steps, so the index ties each row to its step.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(log_.context[i].first, cases[i].control);
    EXPECT_EQ(At(log_.context[i].second).x, cases[i].at.x);
    EXPECT_EQ(At(log_.context[i].second).y, cases[i].at.y);
  }
}

// Text drawn as DrawTextW draws it on white, pixel by pixel.
std::vector<COLORREF> Drawn(std::u16string_view text, UINT format, int* ascent = nullptr, int* first_width = nullptr) {
  // Draws into a bitmap in memory, so the result depends neither on a window nor on what the
  // screen shows. The two optional outputs give a caller the font's ascent and the width of the
  // letter A, which it needs to say where an underline belongs.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 80, 24);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT all{0, 0, 80, 24};
  // A new bitmap's contents are not defined, so it is painted white all over before two drawings
  // can be compared.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &all, format | DT_SINGLELINE);
  if (ascent) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    *ascent = tm.tmAscent;
  }
  if (first_width) {
    RECT measure{0, 0, 80, 24};
    // DT_CALCRECT only measures: it sets the rectangle's right edge to the width of the text and
    // draws nothing.
    DrawTextW(dc, u"A", 1, &measure, DT_SINGLELINE | DT_CALCRECT);
    *first_width = measure.right;
  }
  std::vector<COLORREF> pixels;
  // Read row by row, so the pixel at (x, y) is found at y * 80 + x; the callers' index arithmetic
  // relies on this order and width.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) pixels.push_back(GetPixel(dc, x, y));
  // A bitmap can't be deleted while it is selected, so the old one goes back first.
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

TEST_F(PointerTest, DrawTextUnderlinesTheAccessKeyUnlessHidden) {
  int ascent = 0, first = 0;
  const auto marked = Drawn(u"&Apply", 0, &ascent, &first);
  const auto plain = Drawn(u"Apply", 0);
  // The underline lies a pixel below the baseline, under the marked letter alone.
  int differing = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x)
      if (marked[static_cast<size_t>(y * 80 + x)] != plain[static_cast<size_t>(y * 80 + x)]) {
        ++differing;
        EXPECT_EQ(y, ascent + 1) << x;
        EXPECT_LT(x, first) << y;
        EXPECT_EQ(marked[static_cast<size_t>(y * 80 + x)], RGB(0, 0, 0));
      }
  // The checks inside the loop run only where pixels differ; without this line, a missing
  // underline would pass unnoticed.
  EXPECT_GT(differing, 0);
  // The marker is still taken out of the text but the line is not drawn, so the picture must equal
  // the one without a marker.
  EXPECT_EQ(Drawn(u"&Apply", DT_HIDEPREFIX), plain);
  // Both ways must give a single visible ampersand and no underline: doubling the marker, or
  // turning markers off.
  EXPECT_EQ(Drawn(u"&&Apply", 0), Drawn(u"&Apply", DT_NOPREFIX));
  const auto later = Drawn(u"Ap&ply", 0);
  bool under_later_letter = false;
  // Starts beyond the width of the first letter and looks along the underline's row, which shows
  // that the line follows the marker and does not always sit under the first letter.
  for (int x = first; x < 80; ++x) under_later_letter |= later[static_cast<size_t>((ascent + 1) * 80 + x)] != plain[static_cast<size_t>((ascent + 1) * 80 + x)];
  EXPECT_TRUE(under_later_letter);
}

TEST_F(PointerDialogTest, ADialogUnderlinesItsAccessKeysOnceAltIsPressedOrTheCuesSettingSays) {
  using Pixels = std::vector<COLORREF>;
  // Paints the dialog and copies the colours inside the label's rectangle, so that two calls can
  // be compared pixel by pixel. The rectangle is read on the screen and moved into the dialog's
  // client coordinates, in which the picture is read.
  auto label = [](HWND d) {
    HWND l = GetDlgItem(d, IDC_LABEL);
    pal::ui::PaintWindow(d);
    RECT r{};
    GetWindowRect(l, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(d, &origin);
    Pixels pixels;
    for (int y = origin.y; y < origin.y + (r.bottom - r.top); ++y)
      for (int x = origin.x; x < origin.x + (r.right - r.left); ++x) pixels.push_back(pal::ui::PictureColor(d, x, y));
    return pixels;
  };
  for (const char* cues : {"0", "1"}) {
    SCOPED_TRACE(std::string("keyboard.cues = ") + cues);
    // Set before Run, since the dialog has to know it when it first paints.
    sandbox_.Set("keyboard.cues", cues);
    Pixels before, after;
    // Takes the label's picture before and after Alt is pressed and let go.
    Run({ui::Call([&](HWND d) { before = label(d); }), ui::KeyDown(VK_MENU), ui::KeyUp(VK_MENU),
         ui::Call([&](HWND d) { after = label(d); })});
    // If the steps had not run, both pictures would be empty and equal, which would pass for the
    // setting "1".
    ASSERT_FALSE(before.empty());
    // With "1" the underlines are there from the start, so Alt changes nothing; with "0" they
    // appear with the key, and the pictures must differ.
    EXPECT_EQ(before == after, std::string(cues) == "1");
  }
}

TEST_F(PointerDialogTest, ListViewsTellTheirParentOfKeys) {
  // The focus goes to the list view first, because key steps follow the focus. IDD_COMMON is the
  // template used here.
  Run({ui::Call([](HWND d) { SetFocus(GetDlgItem(d, IDC_FORMS)); }), ui::Key(VK_DOWN), ui::Key(VK_DELETE)},
      IDD_COMMON);
  // Both keys are reported, in the order pressed, including Delete.
  EXPECT_EQ(log_.list_keys, (std::vector<WORD>{VK_DOWN, VK_DELETE}));
}

}  // namespace
