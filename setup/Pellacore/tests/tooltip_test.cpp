// The pages' help balloon over real windows of the layer: shown after the
// mouse rests, hidden by leaving, clicking, typing, the wheel and
// deactivation, placed at the screen's edges, with or without its anchor and
// frame; and pinned on the composed screen by golden pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "golden.h"
#include "lang/Localization.h"
#include "pal/paths.h"
#include "pal/time.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/SkinHelpers.h"
#include "skin/UXToolTip.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using UXStyle::CUXToolTip;

// Drives a tooltip over real child windows on a 400 by 300 screen whose clock stands still until a
// test advances it. A test registers tools, sets the cursor and relays a mouse message, then calls
// Wait, which moves the clock and pumps the messages that show or time out the balloon. The
// outcome is read from the window's rectangle and region, the layout, or pixels of the composed
// screen. Tests that need several tooltips use local ones with RestOn and destroy each before the
// next.
constexpr COLORREF kFrame = RGB(112, 138, 144);

// The page covers 20 to 380 by 20 to 280 of the screen, so its buttons lie at known screen points:
// Search starts at (40, 220), Next at (270, 220) and Corner at (290, 22).
class ToolTipTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    sandbox_.Set("screen.width", "400");
    sandbox_.Set("screen.height", "300");
    // With the clock frozen the delays are exact: 60 milliseconds in a test are 60 however slow
    // the machine is. TearDown lets the clock run again.
    pal::testing::FreezeTickCount(true);
    page_ = CreateWindowExW(0, u"#32770", u"Select the printer", WS_POPUP | WS_VISIBLE, 20, 20, 360, 260, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(page_, nullptr);
    search_ = Button(u"&Search", 20, 200);
    next_ = Button(u"&Next >", 250, 200);
    corner_ = Button(u"Corner", 270, 2);
  }
  void TearDown() override {
    // Also reached when a test never created tip_ or has already destroyed it. The tooltip goes
    // before the page it was created on.
    tip_.DestroyWindow();
    DestroyWindow(page_);
    pal::testing::FreezeTickCount(false);
    ComMediaTest::TearDown();
  }
  HWND Button(const char16_t* text, int x, int y) {
    return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE, x, y, 90, 26, page_, nullptr, nullptr, nullptr);
  }
  // The mouse moved to a screen point over a window, as the page relays it.
  void MoveTo(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    Relay(WM_MOUSEMOVE, screen);
  }
  void Relay(UINT message, POINT screen, WPARAM wParam = 0) {
    MSG msg{};
    msg.hwnd = WindowFromPoint(screen);
    msg.message = message;
    msg.wParam = wParam;
    msg.pt = screen;
    // Zero is expected for every relayed message, whether it shows the balloon, hides it or leaves
    // it alone.
    EXPECT_EQ(tip_.RelayEvent(&msg), 0);
  }
  // The mouse brought to a point and left there for the show delay.
  static void RestOn(CUXToolTip& tip, POINT screen) {
    SetCursorPos(screen.x, screen.y);
    MSG msg{};
    msg.message = WM_MOUSEMOVE;
    msg.pt = screen;
    tip.RelayEvent(&msg);
    Wait(100);
  }
  static void Wait(ULONGLONG milliseconds) {
    // Time moves in one jump and the queue is drained afterwards: a timer that falls due has its
    // effect only once its message is dispatched here.
    pal::testing::AdvanceTickCount(milliseconds);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  // The handle is tested first, so a tooltip without a window counts as hidden.
  bool Shown() const { return tip_.m_hWnd && IsWindowVisible(tip_.m_hWnd) && tip_.DisplayState() == 1; }
  static POINT Over(HWND control, int dx = 10, int dy = 10) {
    RECT r{};
    GetWindowRect(control, &r);
    return POINT{r.left + dx, r.top + dy};
  }
  void Create(BOOL balloon = TRUE) {
    ASSERT_TRUE(tip_.Create(CWnd::FromHandle(page_), balloon));
    tip_.AddTool(CWnd::FromHandle(search_), u"<b>Search</b> the network for printers.");
    tip_.AddTool(CWnd::FromHandle(next_), u"Go on.");
    tip_.AddTool(CWnd::FromHandle(corner_), u"At the corner of the screen.");
  }

  HWND page_ = nullptr, search_ = nullptr, next_ = nullptr, corner_ = nullptr;
  CUXToolTip tip_;
};

TEST_F(ToolTipTest, RestingOverAToolShowsTheBalloonAboveTheCursor) {
  Create();
  const POINT point = Over(search_);
  MoveTo(point);
  // 60 + 40 milliseconds make up the show delay of 100; the first part alone must show nothing.
  Wait(60);
  EXPECT_FALSE(Shown());
  Wait(40);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(tip_.Layout().direction, 16);
  RECT window{};
  GetWindowRect(tip_.m_hWnd, &window);
  EXPECT_EQ(window.bottom, point.y);
  // The anchor's tip is 26 pixels in from the left end: with the cursor at (50, 230) the window
  // starts at x 24 and its bottom edge is at 230.
  EXPECT_EQ(window.left, point.x - 26);
  // The anchor's tip is on the cursor, inside the window's region.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, hence the empty one made first.
  // ERROR would mean that the window has no region.
  ASSERT_NE(GetWindowRgn(tip_.m_hWnd, region), ERROR);
  EXPECT_TRUE(PtInRegion(region, point.x - window.left, point.y - window.top - 4));
  // The bottom left corner lies below the body and beside the anchor, so the region leaves it out.
  EXPECT_FALSE(PtInRegion(region, 0, window.bottom - window.top - 1));
  DeleteObject(region);
  // The tooltip's window is a topmost tool window.
  const auto ex = static_cast<DWORD>(GetWindowLongW(tip_.m_hWnd, GWL_EXSTYLE));
  EXPECT_EQ(ex & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetClassLongPtrW(tip_.m_hWnd, GCL_STYLE) & CS_SAVEBITS, CS_SAVEBITS);
}

TEST_F(ToolTipTest, TheBalloonIsHiddenByLeavingClickingTypingTheWheelAndDeactivation) {
  Create();
  struct Case {
    const char* what;
    // Lambdas without captures convert to plain function pointers, so the fixture and the point
    // come in as arguments.
    void (*act)(ToolTipTest&, POINT);
  } const cases[] = {
      {"leaving", [](ToolTipTest& t, POINT) { t.MoveTo(POINT{200, 100}); }},
      {"a click", [](ToolTipTest& t, POINT p) { t.Relay(WM_LBUTTONDOWN, p); }},
      {"a right click", [](ToolTipTest& t, POINT p) { t.Relay(WM_RBUTTONDOWN, p); }},
      {"a middle double click", [](ToolTipTest& t, POINT p) { t.Relay(WM_MBUTTONDBLCLK, p); }},
      {"a click on the caption", [](ToolTipTest& t, POINT p) { t.Relay(WM_NCLBUTTONDOWN, p); }},
      {"a key", [](ToolTipTest& t, POINT p) { t.Relay(WM_KEYDOWN, p, VK_DOWN); }},
      {"a system key", [](ToolTipTest& t, POINT p) { t.Relay(WM_SYSKEYDOWN, p, VK_MENU); }},
      {"the wheel", [](ToolTipTest& t, POINT p) { t.Relay(WM_MOUSEWHEEL, p, MAKEWPARAM(0, 120)); }},
      {"another application", [](ToolTipTest& t, POINT) { SendMessageW(t.tip_.m_hWnd, WM_ACTIVATEAPP, FALSE, 0); }},
  };
  int x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rests on a pixel of its own, at offsets 5 to 13 for the nine cases.
    const POINT point = Over(search_, 5 + x++ % 60);
    MoveTo(point);
    Wait(100);
    ASSERT_TRUE(Shown());
    c.act(*this, point);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(IsWindowVisible(tip_.m_hWnd));
    // Twice the show delay. Except after leaving, the pointer still rests over the tool, and even
    // so the balloon must not come back by itself.
    Wait(200);
    // Only a move shows it again.
    EXPECT_EQ(Shown(), false);
    MoveTo(POINT{200, 100});
  }
  // Activation coming back changes nothing.
  MoveTo(Over(next_));
  Wait(100);
  SendMessageW(tip_.m_hWnd, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, MovingWithinAToolHidesItsBalloonAndAnotherToolShowsItsOwn) {
  Create();
  MoveTo(Over(search_, 10));
  Wait(100);
  ASSERT_TRUE(Shown());
  MoveTo(Over(search_, 20));
  EXPECT_FALSE(Shown());
  MoveTo(Over(next_, 10));
  EXPECT_FALSE(Shown());
  Wait(100);
  ASSERT_TRUE(Shown());
  ASSERT_NE(tip_.CurrentTool(), nullptr);
  EXPECT_EQ(tip_.CurrentTool()->window, next_);
  EXPECT_EQ(tip_.CurrentTool()->text, u"Go on.");
  // A move that only reaches the balloon's own point is no move.
  MoveTo(Over(next_, 10));
  EXPECT_TRUE(Shown());
  // The mouse that does not rest shows nothing.
  MoveTo(Over(search_, 10));
  Wait(50);
  MoveTo(Over(search_, 30));
  // 110 milliseconds have passed since the first move but only 60 since the second, so the delay
  // must count from the last move. The next 40 complete it.
  Wait(60);
  EXPECT_FALSE(Shown());
  Wait(40);
  EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, NearTheScreensEdgesTheDirectionIsTurned) {
  Create();
  // The corner button lies at the top right of the screen: the anchor goes
  // to the balloon's right end and the balloon below the cursor.
  const POINT point = Over(corner_, 70, 10);
  MoveTo(point);
  Wait(100);
  ASSERT_TRUE(Shown());
  // The cursor is at (360, 32). Margins and anchor alone take 24 + 16 = 40 pixels of height, more
  // than the 32 above it, so the balloon goes below. With the anchor near the right end the window
  // ends at 360 + 26 = 386, inside the 400.
  EXPECT_EQ(tip_.Layout().direction, 1);
  RECT window{};
  GetWindowRect(tip_.m_hWnd, &window);
  EXPECT_EQ(window.top, point.y);
  EXPECT_LE(window.right, 400);
  EXPECT_EQ(window.right, point.x + 26);
}

TEST_F(ToolTipTest, WithoutTheBalloonFlagTheTipIsAPlainRectangle) {
  Create(FALSE);
  MoveTo(Over(search_));
  Wait(100);
  ASSERT_TRUE(Shown());
  EXPECT_FALSE(tip_.Layout().hasAnchor);
  RECT window{};
  GetWindowRect(tip_.m_hWnd, &window);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(tip_.m_hWnd, region), ERROR);
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_EQ(box.right - box.left, window.right - window.left);
  EXPECT_EQ(box.bottom - box.top, window.bottom - window.top);
  // This corner is outside a balloon's region but inside a plain one. The bounding box alone could
  // not tell the two apart.
  EXPECT_TRUE(PtInRegion(region, 0, window.bottom - window.top - 1));
  DeleteObject(region);
}

TEST_F(ToolTipTest, ABorderOfWidthZeroDrawsNoFrame) {
  struct Case {
    int width;
    bool framed;
  } const cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    CUXToolTip tip;
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(page_), TRUE));
    tip.AddTool(CWnd::FromHandle(next_), u"Go on.");
    // The first case keeps the border a new tooltip has and expects to find kFrame on screen; the
    // second passes the same colour with width 0.
    if (c.width == 0) tip.SetBorder(kFrame, 0, 1);
    RestOn(tip, Over(next_));
    ASSERT_TRUE(IsWindowVisible(tip.m_hWnd));
    ASSERT_TRUE(pal::ui::ComposeScreen());
    RECT window{};
    GetWindowRect(tip.m_hWnd, &window);
    int frame = 0;
    // The balloon stands above the cursor, so the window's top row is the edge of the body,
    // opposite the anchor. A single pixel of the frame's colour there counts as a frame.
    for (int x = window.left; x < window.right; ++x) frame += pal::ui::ScreenColor(x, window.top) == kFrame;
    EXPECT_EQ(frame > 0, c.framed);
    tip.DestroyWindow();
    // The next tooltip meets a fresh pointer.
    MoveTo(POINT{200, 100});
  }
}

// A half-transparent balloon lets the screen under it show through: its
// white body over the page's grey comes out between the two.
TEST_F(ToolTipTest, ATransparentBalloonIsBlendedOverTheScreenUnderIt) {
  struct Case {
    int transparency;
    // Negative values are markers, not colours: -1 asks for a red strictly between the page's and
    // 255, -2 for exactly the page's. Transparency 0 is therefore opaque and 100 leaves nothing to
    // see.
    int expectedRed;  // of the page's grey and the balloon's white
  } const cases[] = {{0, 255}, {50, -1}, {100, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transparency);
    // Composed before the balloon exists, so this picture holds the bare page. The pixel to
    // compare is known only once the balloon is placed; the page's colour is then read from this
    // picture, before the second composition replaces it.
    ASSERT_TRUE(pal::ui::ComposeScreen());
    CUXToolTip tip;
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(page_), TRUE));
    tip.m_transparency = c.transparency;
    tip.AddTool(CWnd::FromHandle(next_), u"Go on.");
    RestOn(tip, Over(next_));
    ASSERT_TRUE(IsWindowVisible(tip.m_hWnd));
    RECT window{};
    GetWindowRect(tip.m_hWnd, &window);
    const POINT inside{window.left + 4, window.top + 4};  // in the body, clear of text and frame
    const int page = GetRValue(pal::ui::ScreenColor(inside.x, inside.y));
    ASSERT_TRUE(pal::ui::ComposeScreen());
    const int seen = GetRValue(pal::ui::ScreenColor(inside.x, inside.y));
    if (c.expectedRed == -1) {
      EXPECT_GT(seen, page);
      EXPECT_LT(seen, 255);
    } else if (c.expectedRed == -2) {
      EXPECT_EQ(seen, page);
    } else {
      EXPECT_EQ(seen, c.expectedRed);
    }
    tip.DestroyWindow();
    MoveTo(POINT{200, 100});
  }
}

TEST_F(ToolTipTest, TheOwnerIsToldBeforeTheBalloonShowsAndMayChangeItsText) {
  // Static because the window procedure is a lambda without captures and could not reach ordinary
  // locals.
  static UXStyle::UXToolInfo* told = nullptr;
  static POINT toldAt{};
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = u"ToolTipOwner";
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UXStyle::kToolTipShowNotify) {
      auto* notify = reinterpret_cast<UXStyle::NMUXTOOLTIP*>(lp);
      told = notify->tool;
      toldAt = notify->point;
      // The change is made while the balloon is about to show, so the new text must reach both the
      // tool and the drawer, as checked below.
      notify->tool->text = u"Changed by the page.";
      return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
  };
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"ToolTipOwner", u"", WS_POPUP | WS_VISIBLE, 20, 20, 360, 260, nullptr, nullptr,
                               nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE, 20, 20, 90, 26, owner, nullptr, nullptr,
                                nullptr);
  ASSERT_TRUE(tip_.Create(CWnd::FromHandle(owner), TRUE));
  tip_.AddTool(CWnd::FromHandle(button), u"Original.");
  const POINT point = Over(button);
  MoveTo(point);
  Wait(100);
  ASSERT_TRUE(Shown());
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(toldAt.x, point.x);
  EXPECT_EQ(toldAt.y, point.y);
  EXPECT_EQ(tip_.CurrentTool()->text, u"Changed by the page.");
  EXPECT_EQ(tip_.Drawer().Text(), u"Changed by the page.");
  // Nobody is told once the notification is switched off.
  told = nullptr;
  tip_.SetNotify(FALSE);
  // The owner covers 20 to 379 by 20 to 279, so this point is just outside it. Coming back at
  // another offset then starts a new showing.
  MoveTo(POINT{380, 280});
  MoveTo(Over(button, 30));
  Wait(100);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(told, nullptr);
  tip_.DestroyWindow();
  DestroyWindow(owner);
}

// The page gives a tool its behaviour when it is told the balloon shows.
TEST_F(ToolTipTest, BehaviourFlagsKeepMoveOrTimeTheBalloon) {
  // Handed to the tool by the window procedure, so each case sets it before the mouse rests on the
  // button.
  static UINT flags = 0;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = u"FlagsOwner";
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UXStyle::kToolTipShowNotify) {
      reinterpret_cast<UXStyle::NMUXTOOLTIP*>(lp)->tool->flags = flags;
      return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
  };
  RegisterClassExW(&wc);
  struct Case {
    const char* what;
    UINT flags;
    bool afterMove;      // shown after a move within the tool
    bool movedWith;      // the balloon followed the mouse
    bool afterDisplay;   // shown once the display time (5 s) ran out after that move
  } const cases[] = {
      {"no flag: a move hides it", 0, false, false, false},
      {"kept within the tool, untimed", UXStyle::kToolKeepWithinTool, true, false, true},
      {"following the mouse, timed", UXStyle::kToolFollowMouse, true, true, false},
      {"timed again by each move", UXStyle::kToolRestartOnMove, true, false, false},
      {"timed but never hidden by it", UXStyle::kToolRestartOnMove | UXStyle::kToolNoDisplayTime, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flags = c.flags;
    HWND owner = CreateWindowExW(0, u"FlagsOwner", u"", WS_POPUP | WS_VISIBLE, 20, 20, 360, 260, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND button = CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE, 100, 150, 120, 40, owner, nullptr,
                                  nullptr, nullptr);
    CUXToolTip tip;
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(owner), TRUE));
    tip.AddTool(CWnd::FromHandle(button), u"Flags.");
    RestOn(tip, Over(button, 10, 10));
    ASSERT_TRUE(IsWindowVisible(tip.m_hWnd));
    RECT before{}, after{};
    GetWindowRect(tip.m_hWnd, &before);
    const POINT moved = Over(button, 40, 20);
    SetCursorPos(moved.x, moved.y);
    MSG msg{};
    msg.message = WM_MOUSEMOVE;
    msg.pt = moved;
    tip.RelayEvent(&msg);
    EXPECT_EQ(IsWindowVisible(tip.m_hWnd) != FALSE, c.afterMove);
    GetWindowRect(tip.m_hWnd, &after);
    // From offset (10, 10) to (40, 20) the mouse goes 30 right and 10 down, and a balloon that
    // follows shifts by exactly that. A hidden window still reports its old rectangle, so the case
    // without flags reads as not moved.
    EXPECT_EQ(after.left - before.left == 30 && after.top - before.top == 10, c.movedWith);
    Wait(5000);
    EXPECT_EQ(IsWindowVisible(tip.m_hWnd) != FALSE, c.afterDisplay);
    tip.DestroyWindow();
    DestroyWindow(owner);
  }
}

TEST_F(ToolTipTest, RectangleToolsAndScrollViewsFindTheToolUnderThePoint) {
  CScrollView view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 20, 20, 200, 100, page_, nullptr));
  // The range is 0 to 299 with a page of 100, at the top: a third of the content is in view.
  SCROLLINFO down{sizeof down, SIF_ALL, 0, 299, 100, 0, 0};
  SetScrollInfo(view.m_hWnd, SB_VERT, &down, FALSE);
  ASSERT_TRUE(tip_.Create(CWnd::FromHandle(page_), TRUE));
  // Both rectangles are in coordinates of the scrolled content; the lower one starts at 150,
  // beyond the 100 pixels visible at first.
  const RECT upper{0, 0, 200, 50}, lower{0, 150, 200, 200};
  tip_.AddTool(&view, u"Upper.", &upper);
  tip_.AddTool(&view, u"Lower.", &lower);
  RECT place{};
  GetWindowRect(view.m_hWnd, &place);
  const POINT near{place.left + 10, place.top + 10};
  MoveTo(near);
  Wait(100);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(tip_.CurrentTool()->text, u"Upper.");
  // Scrolled by 150, the same point lies over the lower rectangle.
  down.nPos = 150;
  SetScrollInfo(view.m_hWnd, SB_VERT, &down, FALSE);
  // Relaying the same point again would be no move, so the mouse leaves the view first. Back at
  // near it is 10 pixels below the view's top, and 10 + 150 = 160 falls in the lower rectangle's
  // 150 to 200.
  MoveTo(POINT{200, 250});
  MoveTo(near);
  Wait(100);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(tip_.CurrentTool()->text, u"Lower.");
  view.DestroyWindow();
}

// The installer's two tooltip markups as the user sees them, English and
// Japanese, on the composed screen.
class ToolTipScreenTest : public ToolTipTest {
 protected:
  ::testing::AssertionResult Matches(const char* golden) {
    // One file name serves all cases; each comparison is made before the next picture replaces it.
    const fs::path picture = root() / "screen.png";
    if (!pal::ui::SaveScreen(pal::ToWindowsPath(picture))) return ::testing::AssertionFailure() << "no screen";
    return pal::test::MatchesGolden(picture, fs::path(PELLACORE_TESTS_DIR) / "golden" / golden);
  }
  std::u16string Text(LANGID language, const char16_t* key) {
    return GetLocalizedString(language, key, 0);
  }
};

TEST_F(ToolTipScreenTest, HeadingAndCentredTooltipsMatchTheirGoldenPngs) {
  LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
  struct Case {
    LANGID language;
    bool heading;
    const char* golden;
  } const cases[] = {
      {1033, true, "tooltip_heading_en.png"},
      {1033, false, "tooltip_centred_en.png"},
      {1041, true, "tooltip_heading_ja.png"},
      {1041, false, "tooltip_centred_ja.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // This is global state: it is set before the tooltip is created and put back to 0 after the
    // loop.
    SkinUiLangId = c.language;
    CUXToolTip tip;
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(page_), TRUE));
    tip.Drawer().m_maxWidth = 220;
    tip.Drawer().m_fitToMaxWidth = true;
    std::u16string markup;
    if (c.heading) {
      markup = u"<left><h2>" + Text(c.language, u"IDS_TIP_SEARCH_TITLE") + u"</h2><br><hr color=#E5E5E5></left><br>" +
               Text(c.language, u"IDS_TIP_SEARCH_BODY") + u"</span>";
      tip.AddTool(CWnd::FromHandle(search_), markup.c_str());
    } else {
      markup = u"<middle><center><span>" + Text(c.language, u"IDS_TIP_NEXT") + u"</span></center></middle>";
      tip.SetBorder(RGB(233, 233, 233), 1, 1);
      // 0 asks for a balloon below the cursor; a tooltip left alone uses 16, above it.
      tip.SetDirection(0);
      tip.AddTool(CWnd::FromHandle(next_), markup.c_str());
    }
    const POINT point = c.heading ? Over(search_, 30, 3) : Over(next_, 80, 3);
    RestOn(tip, point);
    ASSERT_TRUE(IsWindowVisible(tip.m_hWnd));
    EXPECT_TRUE(Matches(c.golden));
    tip.DestroyWindow();
  }
  SkinUiLangId = 0;
}

}  // namespace
}  // namespace pellacore::test
