// The composed screen: regions and clipping, the stacking of top-level
// windows, layered and shaped windows laid on the desktop, the screen's
// context, and the gallery that shows pictures to people.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/controls.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "canvas.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

// COLORREF keeps red in the low byte. These compare with GetPixel and ScreenColor, but not with
// the 32-bit DIB pixels from ScreenPixels, where blue is lowest.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

using pal::test::Canvas;

class RegionTest : public pal::test::SandboxTest {};

TEST_F(RegionTest, CombinedRegionsHoldTheirPointsAndAnswerTheirKind) {
  // Two 10 x 10 squares overlapping in a 5 x 5 corner.
  struct Case {
    int mode;
    // What CombineRgn should return: SIMPLEREGION when the result is a single rectangle,
    // COMPLEXREGION when it takes more than one.
    int kind;
    std::vector<POINT> inside, outside;
  } const cases[] = {
      {RGN_AND, SIMPLEREGION, {{5, 5}, {9, 9}}, {{0, 0}, {12, 12}, {10, 5}}},
      {RGN_OR, COMPLEXREGION, {{0, 0}, {14, 14}, {7, 7}}, {{14, 0}, {0, 14}, {15, 15}}},
      {RGN_XOR, COMPLEXREGION, {{0, 0}, {14, 14}, {4, 9}}, {{7, 7}, {5, 5}, {14, 0}}},
      {RGN_DIFF, COMPLEXREGION, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {14, 14}, {10, 0}}},
      {RGN_COPY, SIMPLEREGION, {{0, 0}, {9, 9}}, {{10, 10}, {-1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Right and bottom edges lie outside a region, so `a` holds 0 to 9 and `b` 5 to 14 both ways.
    // RGN_AND then holds 5 to 9: (9,9) is in and (10,5) is out.
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into a region that already exists, so an empty one is made to receive the
    // result.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
    for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
    for (HRGN r : {a, b, out}) EXPECT_TRUE(DeleteObject(r));
  }
}

TEST_F(RegionTest, ShapedRegionsFollowTheirOutline) {
  // The last two arguments are the full size of the corner ellipse, so each corner curves over 10
  // pixels. The top edge is straight from about x 10 to 30, which is why (20,0) is inside and
  // (0,0) is not.
  HRGN round = CreateRoundRectRgn(0, 0, 40, 30, 20, 20);
  RECT box{};
  EXPECT_EQ(GetRgnBox(round, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 40);
  EXPECT_EQ(box.bottom, 30);
  EXPECT_FALSE(PtInRegion(round, 0, 0));   // the corner is cut
  EXPECT_FALSE(PtInRegion(round, 39, 29));
  EXPECT_TRUE(PtInRegion(round, 20, 0));   // the straight edges are not
  EXPECT_TRUE(PtInRegion(round, 0, 15));
  // The slanted side runs where x + y is 20: (2,2) adds up to 4 and is inside, (15,15) adds up to
  // 30 and is outside.
  const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
  HRGN poly = CreatePolygonRgn(triangle, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(poly, 2, 2));
  EXPECT_FALSE(PtInRegion(poly, 15, 15));
  // The region is moved in place and the call answers its kind, so (2,2) is found at (102,2)
  // afterwards.
  EXPECT_EQ(OffsetRgn(poly, 100, 0), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(poly, 102, 2));
  EXPECT_EQ(CreatePolygonRgn(triangle, 1, ALTERNATE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A brush handle is no region, so the call answers ERROR instead of combining.
  EXPECT_EQ(CombineRgn(round, poly, reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH)), RGN_OR), ERROR);
  EXPECT_EQ(GetObjectType(round), OBJ_REGION);
  DeleteObject(round);
  DeleteObject(poly);
}

TEST_F(RegionTest, FrameRgnPaintsOnlyTheRegionsEdge) {
  Canvas canvas(20, 20);
  HRGN region = CreateRectRgn(2, 2, 18, 18);
  HBRUSH red = CreateSolidBrush(kRed);
  // The frame is 2 wide on the left and right but 1 high at top and bottom. The region holds 2 to
  // 17, so columns 2, 3, 16 and 17 and rows 2 and 17 turn red, while (4,10) and (10,3) stay white.
  ASSERT_TRUE(FrameRgn(canvas.dc, region, red, 2, 1));
  struct Case {
    int x, y;
    COLORREF expected;
  } const cases[] = {{2, 10, kRed},  {3, 10, kRed},    {4, 10, kWhite}, {10, 2, kRed},
                     {10, 3, kWhite}, {17, 17, kRed}, {1, 10, kWhite}, {10, 10, kWhite}};
  for (const Case& c : cases) EXPECT_EQ(GetPixel(canvas.dc, c.x, c.y), c.expected) << c.x << "," << c.y;
  // A frame of zero width is refused.
  EXPECT_FALSE(FrameRgn(canvas.dc, region, red, 0, 1));
  DeleteObject(red);
  DeleteObject(region);
}

TEST_F(RegionTest, ClipRegionLimitsEveryLaterDrawing) {
  Canvas canvas(30, 30);
  HRGN clip = CreateEllipticRgn(0, 0, 30, 30);
  EXPECT_EQ(SelectClipRgn(canvas.dc, clip), COMPLEXREGION);
  // The context keeps its own copy.
  SetRectRgn(clip, 0, 0, 1, 1);
  DeleteObject(clip);
  RECT box{};
  EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
  // A width of 30 is that of the ellipse as it was selected; had the context followed the handle,
  // the box would be one pixel wide.
  EXPECT_EQ(box.right - box.left, 30);
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT all{0, 0, 30, 30};
  FillRect(canvas.dc, &all, blue);
  // An opaque background makes the text fill its cells with red, so text drawn past the clip would
  // show in the corner as well as a stray fill.
  SetBkMode(canvas.dc, OPAQUE);
  SetBkColor(canvas.dc, kRed);
  TextOutW(canvas.dc, 0, 0, u"MMMM", 4);
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kWhite);    // outside the ellipse
  EXPECT_EQ(GetPixel(canvas.dc, 29, 29), kWhite);
  // This point also lies below the line of text, so it shows the fill and not the red behind the
  // letters.
  EXPECT_EQ(GetPixel(canvas.dc, 15, 28), kBlue);   // inside it
  // The clip counts in device terms: a moved viewport leaves it in place.
  SetViewportOrgEx(canvas.dc, 10, 10, nullptr);
  EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
  // The box is given in logical units: the clip's left edge is at device 0, and with the origin at
  // 10 that is 0 - 10 = -10.
  EXPECT_EQ(box.left, -10);
  SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
  // A null region takes the clip away, and what is left is the whole surface, a single rectangle.
  EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
  FillRect(canvas.dc, &all, blue);
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kBlue);
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  DeleteObject(blue);
}

TEST_F(RegionTest, WindowOriginMovesLogicalPoints) {
  Canvas canvas(20, 20);
  POINT previous{-1, -1};
  ASSERT_TRUE(SetWindowOrgEx(canvas.dc, 5, 5, &previous));
  EXPECT_EQ(previous.x, 0);
  SetPixel(canvas.dc, 5, 5, kRed);  // the window origin lands at (0, 0)
  POINT origin{};
  GetWindowOrgEx(canvas.dc, &origin);
  EXPECT_EQ(origin.x, 5);
  // With the origin back at zero, logical and device points are the same again, so the reads below
  // show where the pixel really landed: 5 - 5 = 0.
  SetWindowOrgEx(canvas.dc, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(canvas.dc, 5, 5), kWhite);
}

TEST_F(RegionTest, CopiesWithinOnePictureKeepTheirRowsWhenTheyOverlap) {
  Canvas canvas(8, 8);
  // Red holds the row and green the column, so a pixel copied from the wrong place is known by its
  // colour.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(canvas.dc, x, y, RGB(10 * y, 10 * x, 0));
  // Down and right by two, over itself.
  ASSERT_TRUE(BitBlt(canvas.dc, 2, 2, 6, 6, canvas.dc, 0, 0, SRCCOPY));
  // Each pixel must come from two rows up and two columns left: (7,7) shows RGB(50, 50, 0). A copy
  // working from the top row down would overwrite row 2 before reading it as the source for row 4.
  for (int y = 2; y < 8; ++y)
    for (int x = 2; x < 8; ++x) ASSERT_EQ(GetPixel(canvas.dc, x, y), RGB(10 * (y - 2), 10 * (x - 2), 0)) << x << y;
  // And back up.
  ASSERT_TRUE(BitBlt(canvas.dc, 0, 0, 6, 6, canvas.dc, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 0));
  // (5,5) is filled from (7,7), which the first copy had filled from (5,5), so the original colour
  // is back. This direction needs the opposite row order from the first copy.
  EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(50, 50, 0));
}

// ---- the screen ----

// A top-level window filled with one colour.
LRESULT PlainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// Gives each test a small screen of known size, a window class, and lists of the windows and
// brushes to clear away. Windows made outside Plain are added to `made_` by hand or go with their
// parent.
class ScreenTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // Tests count on 320 by 240: a maximised window's width, the virtual screen metrics and the
    // size of the saved pictures.
    sandbox_.Set("screen.width", "320");
    sandbox_.Set("screen.height", "240");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // No background brush is set on the class: the colour comes from the Erase subclass that Plain
    // adds, so one class serves windows of many colours.
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = u"ScreenPlain";
    RegisterClassExW(&wc);
  }
  void TearDown() override {
    // Windows go first because their properties still name the brushes, and because a class cannot
    // be unregistered while it has windows. The IsWindow check covers windows already gone,
    // destroyed by the test or together with their owner.
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    for (HBRUSH b : brushes_) DeleteObject(b);
    UnregisterClassW(u"ScreenPlain", nullptr);
  }
  // A shown window in a colour of its own (its class background).
  HWND Plain(COLORREF color, RECT r, HWND owner = nullptr, DWORD ex_style = 0, DWORD style = WS_POPUP) {
    HWND w = CreateWindowExW(ex_style, u"ScreenPlain", u"", style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    made_.push_back(w);
    brushes_.push_back(CreateSolidBrush(color));
    // The property lends the brush to Erase; the fixture keeps owning it and frees it in TearDown.
    SetPropW(w, u"colour", brushes_.back());
    SetWindowSubclass(w, Erase, 1, 0);
    // The window was created visible before it had a colour. Marking all of it, with erasing,
    // makes the next paint go through Erase.
    InvalidateRect(w, nullptr, TRUE);
    return w;
  }
  // Static so that it can serve as a subclass callback; it finds the window's colour through the
  // property and not through the fixture.
  static LRESULT Erase(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    if (message == WM_ERASEBKGND) {
      RECT r{};
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wparam), &r, reinterpret_cast<HBRUSH>(GetPropW(window, u"colour")));
      // A nonzero answer says the background is done, so the default handling does not erase it
      // again.
      return 1;
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }
  // A dialog with a label, a button and an owned pop-up, a tool tip over
  // it, a half-transparent window and a round one.
  struct Scene {
    // These handles need no cleanup by the caller: the label goes with its parent dialog and the
    // others are in `made_`.
    HWND dialog, label, popup, tip, glass, round;
  };
  // The windows overlap on purpose: the pop-up and the tip lie over the dialog, and the glass
  // covers its lower right corner. The round window stands clear of them at the lower left.
  Scene MakeScene() {
    Scene s{};
    s.dialog = CreateWindowExW(0, u"#32770", u"Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 10, 200,
                               150, nullptr, nullptr, nullptr, nullptr);
    made_.push_back(s.dialog);
    s.label = CreateWindowExW(0, u"Static", u"Paper type:", WS_CHILD | WS_VISIBLE, 10, 12, 80, 16, s.dialog, nullptr,
                              nullptr, nullptr);
    CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 110, 85, 70, 24, s.dialog,
                    nullptr, nullptr, nullptr);
    s.popup = Plain(RGB(255, 255, 225), RECT{120, 50, 250, 110}, s.dialog);
    s.tip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, u"Envelopes only", WS_POPUP, 40, 60,
                            100, 20, s.dialog, nullptr, nullptr, nullptr);
    made_.push_back(s.tip);
    // The tip was created without WS_VISIBLE; this shows it, in the topmost band, without taking
    // the activation from another window.
    SetWindowPos(s.tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    s.glass = Plain(kBlue, RECT{180, 130, 300, 200}, nullptr, WS_EX_LAYERED);
    // An alpha of 96 out of 255 gives the blue about three eighths of each pixel and leaves the
    // rest to what lies under it.
    SetLayeredWindowAttributes(s.glass, 0, 96, LWA_ALPHA);
    s.round = Plain(kGreen, RECT{10, 170, 90, 230});
    // The region counts from the window's own corner, so 80 by 60 matches the window's size and
    // not its place on the screen. The window takes the region over, so it is not deleted here.
    SetWindowRgn(s.round, CreateRoundRectRgn(0, 0, 80, 60, 30, 30), FALSE);
    return s;
  }
  // ScreenColor reads the last composition, so the screen is composed first to take in what the
  // test has just changed.
  COLORREF At(int x, int y) {
    EXPECT_TRUE(pal::ui::ComposeScreen());
    return pal::ui::ScreenColor(x, y);
  }
  std::vector<HWND> made_;
  // A brush must outlive the windows whose properties name it, so it is kept here until TearDown.
  std::vector<HBRUSH> brushes_;
};

TEST_F(ScreenTest, StackingDecidesWhatTheScreenShows) {
  // Red covers 10 to 109 and blue 60 to 159, so (80,80) lies in both, (20,20) in red alone and
  // (200,200) in neither.
  HWND red = Plain(kRed, RECT{10, 10, 110, 110});
  HWND blue = Plain(kBlue, RECT{60, 60, 160, 160});
  EXPECT_EQ(At(80, 80), kBlue);  // the newer window comes out on top
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_EQ(At(200, 200), GetSysColor(COLOR_BACKGROUND));
  // The two flags make the call ignore the zeros given for place and size, so only the stacking
  // changes.
  ASSERT_TRUE(SetWindowPos(red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(At(80, 80), kRed);
  // A topmost window stays above one raised after it.
  ASSERT_TRUE(SetWindowPos(blue, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  // Entering the topmost band also sets the extended style bit, although the window was created
  // without it.
  EXPECT_TRUE(GetWindowLongW(blue, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(At(80, 80), kBlue);
  // Blue must leave the topmost band first; until then raising red cannot put it above blue.
  SetWindowPos(blue, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(At(80, 80), kRed);
  // Hidden and minimised windows are not on the screen.
  ShowWindow(red, SW_HIDE);
  EXPECT_EQ(At(80, 80), kBlue);
  ShowWindow(blue, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(blue));
  EXPECT_EQ(At(80, 80), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(ScreenTest, OwnedWindowsStayAboveTheirOwner) {
  HWND owner = Plain(kRed, RECT{10, 10, 110, 110});
  HWND owned = Plain(kGreen, RECT{50, 50, 90, 90}, owner);
  // The newest window has no owner and covers both others, so the next check starts with the pair
  // hidden.
  HWND other = Plain(kBlue, RECT{0, 0, 200, 200});
  EXPECT_EQ(At(60, 60), kBlue);
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Raising the owner brings its owned window along: green shows here, not the owner's red.
  EXPECT_EQ(At(60, 60), kGreen);
  EXPECT_EQ(At(20, 20), kRed);
  // Put below the other window, the owned one still shows above its owner.
  SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // With blue at the very bottom, the pixel is decided by how the owner and its owned window lie.
  SetWindowPos(other, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(At(60, 60), kGreen);
}

TEST_F(ScreenTest, WindowPositionMessagesMayChangeThePlace) {
  HWND w = Plain(kRed, RECT{0, 0, 50, 50});
  struct Seen {
    std::vector<UINT> messages;
  } seen;
  // A lambda used as a callback cannot capture, so it reaches `seen` through a window property.
  SetPropW(w, u"seen", reinterpret_cast<HANDLE>(&seen));
  SetWindowSubclass(
      w,
      [](HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) -> LRESULT {
        auto* s = reinterpret_cast<Seen*>(GetPropW(window, u"seen"));
        if (message == WM_WINDOWPOSCHANGING) {
          s->messages.push_back(message);
          // The changing message comes before the move and its structure may be edited: x was
          // asked as 10 and ends as 100, while y stays at the 20 asked for.
          reinterpret_cast<WINDOWPOS*>(lparam)->x = 100;  // kept off the left edge
        } else if (message == WM_WINDOWPOSCHANGED) {
          s->messages.push_back(message);
        }
        return DefSubclassProc(window, message, wparam, lparam);
      },
      2, 0);
  // The null window to insert after is ignored because of SWP_NOZORDER.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 20);
  // One move gives one message of each kind, in this order.
  EXPECT_EQ(seen.messages, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
}

TEST_F(ScreenTest, ShowingWithoutActivationLeavesTheActiveWindow) {
  HWND first = Plain(kRed, RECT{0, 0, 50, 50});
  SetForegroundWindow(first);
  EXPECT_EQ(GetForegroundWindow(), first);
  HWND tip = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"ScreenPlain", u"", WS_POPUP, 10, 10, 20, 20,
                             nullptr, nullptr, nullptr, nullptr);
  made_.push_back(tip);
  // SWP_NOACTIVATE is what keeps `first` active; SetWindowPos otherwise activates a top-level
  // window it shows.
  SetWindowPos(tip, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(GetActiveWindow(), first);
  ShowWindow(first, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(first));
  RECT r{};
  GetWindowRect(first, &r);
  // The maximised window takes the whole screen width set by the fixture, and restoring it must
  // bring back the remembered 50.
  EXPECT_EQ(r.right - r.left, 320);
  ShowWindow(first, SW_RESTORE);
  GetWindowRect(first, &r);
  EXPECT_EQ(r.right - r.left, 50);
}

TEST_F(ScreenTest, LayeredWindowsMixWithWhatLiesUnder) {
  Plain(kRed, RECT{0, 0, 100, 100});
  HWND glass = Plain(kBlue, RECT{50, 0, 150, 100}, nullptr, WS_EX_LAYERED);
  // Without attributes or an image a layered window shows nothing.
  EXPECT_EQ(At(60, 10), kRed);
  ASSERT_TRUE(SetLayeredWindowAttributes(glass, 0, 128, LWA_ALPHA));
  // The window counts for 128 parts in 255 and what is under it for 127, so full blue over full
  // red gives 127 red and 128 blue.
  EXPECT_EQ(At(60, 10), RGB(127, 0, 128));
  EXPECT_EQ(At(120, 10), RGB(0, 0, 128));  // over the desktop's black
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(glass, &key, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(flags, LWA_ALPHA);
  // The key colour is left out: the red window shows through.
  SetLayeredWindowAttributes(glass, kBlue, 255, LWA_COLORKEY);
  EXPECT_EQ(At(60, 10), kRed);
  HWND plain = Plain(kGreen, RECT{0, 0, 10, 10});
  // The attributes are refused for a window created without WS_EX_LAYERED.
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
}

TEST_F(ScreenTest, PerPixelAlphaComesThroughTheUser32Export) {
  Plain(kWhite, RECT{0, 0, 100, 100});
  HWND glass = CreateWindowExW(WS_EX_LAYERED, u"ScreenPlain", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  made_.push_back(glass);
  // A 2 x 1 image: opaque black, then black at half alpha (premultiplied).
  BITMAPINFO info{};
  // The negative height puts the top row first, and 32 bits per pixel leaves room for the alpha
  // byte.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // `bits` points into the bitmap's own memory, so it is good until the bitmap is deleted and is
  // not freed by itself.
  HBITMAP image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(image, nullptr);
  const DWORD pixels[2] = {0xFF000000u, 0x80000000u};
  std::memcpy(bits, pixels, sizeof pixels);
  HDC memory = CreateCompatibleDC(nullptr);
  // The former bitmap is kept to be selected again later, because a bitmap still selected into a
  // context cannot be deleted.
  HGDIOBJ old = SelectObject(memory, image);
  using Update = BOOL (*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
  // The function is looked up by name in the module, so the test covers the export that a program
  // loading it at run time would find.
  auto update = reinterpret_cast<Update>(GetProcAddress(GetModuleHandleW(u"user32.dll"), "UpdateLayeredWindow"));
  ASSERT_NE(update, nullptr);
  POINT to{20, 30};
  SIZE size{2, 1};
  POINT from{0, 0};
  // A constant alpha of 255 leaves the pixels' own alpha as it is, and AC_SRC_ALPHA makes that
  // alpha count.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The one call also moves and resizes the window: from 10 by 10 at (0,0) to 2 by 1 at (20,30).
  ASSERT_TRUE(update(glass, nullptr, &to, &size, memory, &from, 0, &blend, ULW_ALPHA));
  RECT r{};
  GetWindowRect(glass, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right - r.left, 2);
  EXPECT_EQ(At(20, 30), kBlack);
  // The half-clear pixel adds no colour and lets 255 - 128 = 127 of the white beneath through.
  EXPECT_EQ(At(21, 30), RGB(127, 127, 127));
  // The image stands: the window's own painting does not show through it.
  EXPECT_EQ(At(22, 30), kWhite);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(image);
  EXPECT_FALSE(update(glass, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, ULW_ALPHA));
}

TEST_F(ScreenTest, AWindowsRegionShapesItsDrawingAndItsPicture) {
  HWND round = Plain(kRed, RECT{20, 20, 120, 120});
  // The ellipse counts from the window's corner at (20,20): screen point (70,70) is its centre
  // (50,50), and (21,21) is (1,1), in the cut corner.
  HRGN shape = CreateEllipticRgn(0, 0, 100, 100);
  ASSERT_EQ(SetWindowRgn(round, shape, TRUE), 1);
  // The window owns the region now: the handle is gone.
  EXPECT_EQ(GetObjectType(shape), 0u);
  EXPECT_EQ(At(70, 70), kRed);
  EXPECT_EQ(At(21, 21), GetSysColor(COLOR_BACKGROUND));  // a cut corner
  // Drawing in the window stops at the region too.
  HDC dc = GetDC(round);
  SetPixel(dc, 0, 0, kGreen);
  // Both points lie outside the ellipse. Whatever a read gives there, it must be the same for the
  // point drawn on as for its untouched neighbour.
  EXPECT_EQ(GetPixel(dc, 0, 0), GetPixel(dc, 1, 1));
  ReleaseDC(round, dc);
  // GetWindowRgn fills a region that already exists, so an empty one is made for it. The test owns
  // this copy and deletes it.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(round, copy), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(copy, 50, 50));
  EXPECT_FALSE(PtInRegion(copy, 1, 1));
  // A null region makes the window a full rectangle again. Asking for its region then answers
  // ERROR, and the corner shows red.
  SetWindowRgn(round, nullptr, TRUE);
  EXPECT_EQ(GetWindowRgn(round, copy), ERROR);
  EXPECT_EQ(At(21, 21), kRed);
  DeleteObject(copy);
}

TEST_F(ScreenTest, TheScreensContextDrawsOnTheComposedScreen) {
  Plain(kRed, RECT{0, 0, 50, 50});
  ASSERT_TRUE(pal::ui::ComposeScreen());
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 10, 10), kRed);
  SetPixel(screen, 100, 100, kGreen);
  // Read without composing again: a new composition would lay the windows and the desktop over the
  // dot.
  EXPECT_EQ(pal::ui::ScreenColor(100, 100), kGreen);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
  struct Case {
    int index, expected;
  } const metrics[] = {{SM_XVIRTUALSCREEN, 0}, {SM_YVIRTUALSCREEN, 0}, {SM_CXVIRTUALSCREEN, 320},
                       {SM_CYVIRTUALSCREEN, 240}, {SM_CMONITORS, 1}};
  for (const Case& c : metrics) EXPECT_EQ(GetSystemMetrics(c.index), c.expected) << c.index;
}

// A captioned window with both of its own bars, the vertical one scrolled
// part way, and a child with its bar at the left, as the user sees them.
TEST_F(ScreenTest, OwnScrollBarsMatchTheirGoldenPng) {
  HWND window = Plain(RGB(255, 255, 255), RECT{20, 10, 300, 220}, nullptr, 0,
                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VSCROLL | WS_HSCROLL);
  SetWindowTextW(window, u"Scrolled");
  // The range is 0 to 99 with a page of 20, so the last position is 99 - 20 + 1 = 80 and 40 puts
  // the thumb half way.
  SCROLLINFO vertical{sizeof vertical, SIF_ALL, 0, 99, 20, 40, 0};
  SetScrollInfo(window, SB_VERT, &vertical, TRUE);
  SCROLLINFO horizontal{sizeof horizontal, SIF_ALL, 0, 49, 25, 0, 0};
  SetScrollInfo(window, SB_HORZ, &horizontal, TRUE);
  // Disables the left arrow alone; the bar stands at its first position, where there is nothing
  // further left.
  EnableScrollBar(window, SB_HORZ, ESB_DISABLE_LTUP);
  HWND child = Plain(RGB(255, 255, 225), RECT{10, 10, 130, 110}, window, WS_EX_LEFTSCROLLBAR,
                     WS_CHILD | WS_VSCROLL);
  // Range 0 to 9 with a page of 5 gives a last position of 9 - 5 + 1 = 5, so this thumb stands at
  // the bottom end.
  SCROLLINFO rows{sizeof rows, SIF_ALL, 0, 9, 5, 5, 0};
  SetScrollInfo(child, SB_VERT, &rows, TRUE);
  const std::u16string out = pal::ToWindowsPath(root() / "scrolled.png");
  ASSERT_TRUE(pal::ui::SaveScreen(out));
  EXPECT_TRUE(pal::test::MatchesGolden(root() / "scrolled.png",
                                       fs::path(PAL_TEST_SOURCE_DIR) / "golden" / "own_scroll_bars.png"));
}

// A dialog with an owned pop-up, a tool tip over it, a half-transparent
// window and a round one, as the user sees them together.
TEST_F(ScreenTest, ComposedScreenMatchesItsGoldenPng) {
  const Scene scene = MakeScene();
  HWND glass = scene.glass, round = scene.round;
  const std::u16string out = pal::ToWindowsPath(root() / "screen.png");
  ASSERT_TRUE(pal::ui::SaveScreen(out));
  pal::test::PngImage image;
  ASSERT_TRUE(pal::test::ReadPng(root() / "screen.png", &image));
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(image.height, 240u);
  EXPECT_TRUE(pal::test::MatchesGolden(root() / "screen.png",
                                       fs::path(PAL_TEST_SOURCE_DIR) / "golden" / "composed_screen.png"));
  // Raising the dialog over its tool tip's band changes nothing; lowering
  // the round window under the glass does.
  std::vector<unsigned char> before = image.rgb;
  SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Naming the glass as the window to insert after puts the round window directly beneath it.
  SetWindowPos(round, glass, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // This is the step that shows. The round window ends at x 90 and the glass starts at 180, so
  // they do not touch; but the glass drops behind the dialog, which it overlapped from x 180 to
  // 219 and y 130 to 159.
  SetWindowPos(glass, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_TRUE(pal::ui::SaveScreen(out));
  ASSERT_TRUE(pal::test::ReadPng(root() / "screen.png", &image));
  EXPECT_NE(image.rgb, before);
}

// The screen as last composed, read through the screen's context.
std::vector<uint32_t> ScreenPixels() {
  // Copies the screen into a bitmap and reads that as 32-bit values, row by row from the top, so
  // the pixel (x, y) is at y * width + x. It does not compose, so callers do that first.
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made to match the screen and not `memory`: a new memory context holds a one-bit bitmap, and a
  // bitmap made to match it would have no colours.
  HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  // GetDIBits needs the bitmap not to be selected into a context, so it is taken out before the
  // read.
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  EXPECT_EQ(GetDIBits(memory, copy, 0, height, pixels.data(), &info, DIB_RGB_COLORS), height);
  DeleteObject(copy);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Each change is composed where it changed the screen; the screen then
// shows what a composition of the whole screen shows (made by drawing on
// the screen, after which all of it is laid again).
TEST_F(ScreenTest, AScreenComposedWhereItChangedShowsWhatTheWholeScreenComposedShows) {
  const Scene scene = MakeScene();
  HWND dialog = scene.dialog, label = scene.label, popup = scene.popup, tip = scene.tip, glass = scene.glass,
       round = scene.round;
  ASSERT_TRUE(pal::ui::ComposeScreen());
  std::vector<uint32_t> before = ScreenPixels();
  HBRUSH red = CreateSolidBrush(kRed);
  // The glass keeps this brush as its colour from the third step on, so the fixture frees it after
  // the windows are gone.
  brushes_.push_back(red);
  struct Step {
    const char* what;
    // The changes run in order and each starts from the state the one before left: the pop-up is
    // hidden and then shown, and the round window is moved and lowered before it is destroyed.
    std::function<void()> change;
  } const steps[] = {
      {"a window drawn on outside its paint",
       [&] {
         HDC dc = GetDC(popup);
         RECT part{10, 10, 60, 30};
         FillRect(dc, &part, red);
         ReleaseDC(popup, dc);
       }},
      {"a shaped window moved onto the glass",
       [&] { SetWindowPos(round, nullptr, 170, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
      {"the glass's colour changed and painted",
       [&] {
         // Replacing the property alone paints nothing; the invalidation after it makes Erase run
         // with the new brush.
         SetPropW(glass, u"colour", red);
         InvalidateRect(glass, nullptr, TRUE);
       }},
      {"the shaped window lowered under the glass",
       [&] { SetWindowPos(round, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
      {"the glass made less clear", [&] { SetLayeredWindowAttributes(glass, 0, 200, LWA_ALPHA); }},
      {"the tool tip moved with its shadow",
       [&] { SetWindowPos(tip, nullptr, 60, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }},
      {"a child's text changed", [&] { SetWindowTextW(label, u"Tray:"); }},
      {"the caption's title changed", [&] { SetWindowTextW(dialog, u"Printing Preferences"); }},
      {"the owned pop-up hidden", [&] { ShowWindow(popup, SW_HIDE); }},
      {"the owned pop-up shown again", [&] { ShowWindow(popup, SW_SHOWNA); }},
      {"the dialog moved", [&] { SetWindowPos(dialog, nullptr, 40, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
      {"the shaped window destroyed", [&] { DestroyWindow(round); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ASSERT_TRUE(pal::ui::ComposeScreen());
    const std::vector<uint32_t> composed = ScreenPixels();
    // Catches a change that the partial composition missed altogether. The vectors are compared
    // inside EXPECT_TRUE so that a failure does not print from 76,800 pixels.
    EXPECT_TRUE(composed != before) << "the change did not show";
    HDC screen = GetDC(nullptr);
    // Drawing on the screen forces the next composition to lay everything again. The dot must be
    // covered too, or the two pictures would differ at (0,0).
    SetPixel(screen, 0, 0, kRed);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(pal::ui::ComposeScreen());
    const std::vector<uint32_t> whole = ScreenPixels();
    EXPECT_TRUE(composed == whole) << "the composed screen differs from the whole screen composed";
    before = whole;
  }
}

// A window paints again when something in it was marked to be painted, not
// at every composition; drawing on it outside its paint shows as well.
TEST_F(ScreenTest, WindowsPaintForTheScreenOnlyWhenMarked) {
  HWND window = Plain(kBlue, RECT{10, 10, 110, 110});
  int paints = 0;
  SetWindowSubclass(
      window,
      [](HWND w, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) -> LRESULT {
        // The counter comes in as the subclass's reference data, since the callback cannot capture
        // it.
        if (message == WM_PAINT) ++*reinterpret_cast<int*>(data);
        return DefSubclassProc(w, message, wparam, lparam);
      },
      2, reinterpret_cast<DWORD_PTR>(&paints));
  EXPECT_EQ(At(50, 50), kBlue);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(At(50, 50), kBlue);
  // Still one: the second composition used the picture the window already had.
  EXPECT_EQ(paints, 1);
  HDC dc = GetDC(window);
  // The frameless window stands at (10,10), so its point (40,40) is the screen's (50,50) that At
  // reads.
  SetPixel(dc, 40, 40, kRed);
  ReleaseDC(window, dc);
  EXPECT_EQ(At(50, 50), kRed);
  EXPECT_EQ(paints, 1);
  InvalidateRect(window, nullptr, TRUE);
  // Repainting erases the whole client area, which removes the red dot drawn from outside.
  EXPECT_EQ(At(50, 50), kBlue);
  EXPECT_EQ(paints, 2);
  // A window given another size paints into its new picture.
  SetWindowPos(window, nullptr, 0, 0, 150, 150, SWP_NOMOVE | SWP_NOZORDER);
  // The window ended at 110 before, so this point lies in the part it has gained and can be blue
  // only if the larger picture was painted.
  EXPECT_EQ(At(140, 140), kBlue);
  EXPECT_EQ(paints, 3);
}

// ---- the gallery ----

std::string Slurp(const fs::path& path) {
  // A file that cannot be opened gives an empty string, so the searches for expected text fail
  // instead of the read.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ScreenTest, TheGalleryListsEachPictureWithItsCaption) {
  HWND window = Plain(kRed, RECT{0, 0, 40, 30});
  const fs::path folder = root() / "gallery";
  {
    // The block ends this gallery before the folder is opened again, so the later one has to learn
    // the earlier pictures from the folder.
    pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
    ASSERT_TRUE(gallery.AddWindow(window, u"plain", u"A <red> window & more"));
    ASSERT_TRUE(gallery.AddScreen(u"screen", u"The screen"));
    // A name that would lead out of the folder is refused with ERROR_INVALID_NAME.
    EXPECT_FALSE(gallery.AddScreen(u"../escape", u"no"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_FALSE(gallery.AddWindow(nullptr, u"none", u"no window"));
  }
  pal::test::PngImage image;
  ASSERT_TRUE(pal::test::ReadPng(folder / "plain.png", &image));
  EXPECT_EQ(image.width, 40u);
  ASSERT_TRUE(pal::test::ReadPng(folder / "screen.png", &image));
  EXPECT_EQ(image.width, 320u);
  std::string index = Slurp(folder / "index.html");
  EXPECT_NE(index.find("<img src=\"plain.png\""), std::string::npos);
  // The caption is escaped for HTML; the next check makes sure the raw form did not get in as
  // well.
  EXPECT_NE(index.find("A &lt;red&gt; window &amp; more"), std::string::npos);
  EXPECT_EQ(index.find("<red>"), std::string::npos);
  // An add that failed leaves no entry in the index.
  EXPECT_EQ(index.find("none.png"), std::string::npos);
  // A gallery opened later on the folder adds to it; a name again replaces.
  pal::ui::Gallery later(pal::ToWindowsPath(folder));
  ASSERT_TRUE(later.AddWindow(window, u"plain", u"Red again"));
  ASSERT_TRUE(later.AddWindow(window, u"third", u"Third"));
  index = Slurp(folder / "index.html");
  EXPECT_EQ(index.find("A &lt;red&gt;"), std::string::npos);
  const size_t plain = index.find("Red again"), screen = index.find("The screen"), third = index.find("Third");
  ASSERT_NE(plain, std::string::npos);
  ASSERT_NE(screen, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  // The replaced picture keeps its first place in the list, and the new name goes to the end.
  EXPECT_LT(plain, screen);
  EXPECT_LT(screen, third);
  EXPECT_EQ(later.IndexPath(), pal::ToWindowsPath(folder / "index.html"));
}

// A dialog with a title bar is pictured with its frame, so an empty title
// shows as an empty bar; a window something covers, and a frameless one,
// are pictured by their client area.
TEST_F(ScreenTest, TheGalleryPicturesATitledWindowWithItsFrame) {
  HWND titled = Plain(kRed, RECT{20, 20, 140, 100}, nullptr, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU);
  HWND covered = Plain(kRed, RECT{150, 20, 250, 100}, nullptr, 0, WS_POPUP | WS_CAPTION);
  HWND bare = Plain(kRed, RECT{150, 120, 200, 160});
  // Overlaps `covered` from x 200 to 249 and y 60 to 99. `covered` has a caption like `titled`, so
  // the blue window is what makes its picture differ in kind.
  Plain(kBlue, RECT{200, 60, 260, 110});  // over `covered`
  const fs::path folder = root() / "framed";
  pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
  ASSERT_TRUE(gallery.AddWindow(titled, u"titled", u"a titled window"));
  ASSERT_TRUE(gallery.AddWindow(covered, u"covered", u"a covered window"));
  ASSERT_TRUE(gallery.AddWindow(bare, u"bare", u"a frameless window"));
  pal::test::PngImage image;
  ASSERT_TRUE(pal::test::ReadPng(folder / "titled.png", &image));
  // 140 - 20 = 120 and 100 - 20 = 80: the size of the whole window, frame included.
  EXPECT_EQ(image.width, 120u);
  EXPECT_EQ(image.height, 80u);
  RECT client{};
  GetClientRect(covered, &client);
  ASSERT_TRUE(pal::test::ReadPng(folder / "covered.png", &image));
  // The client area is smaller than the 100 by 80 window, so this size shows that the frame was
  // left out.
  EXPECT_EQ(image.width, static_cast<unsigned>(client.right));
  EXPECT_EQ(image.height, static_cast<unsigned>(client.bottom));
  ASSERT_TRUE(pal::test::ReadPng(folder / "bare.png", &image));
  EXPECT_EQ(image.width, 50u);
  // The titled picture shows its caption bar above its red client area.
  POINT origin{0, 0};
  ClientToScreen(titled, &origin);
  // The window's top is at 20, so the difference is the height of everything above the client
  // area.
  const unsigned bar = static_cast<unsigned>(origin.y - 20);
  ASSERT_GT(bar, 10u) << "a caption bar lies above the client area";
  ASSERT_TRUE(pal::test::ReadPng(folder / "titled.png", &image));
  // The picture holds three bytes a pixel with no padding between rows, so the pixel (x, y) starts
  // at (y * width + x) * 3.
  auto red = [&](unsigned x, unsigned y) {
    const unsigned char* p = &image.rgb[(y * image.width + x) * 3];
    return p[0] == GetRValue(kRed) && p[1] == GetGValue(kRed) && p[2] == GetBValue(kRed);
  };
  // Half way down the bar must not be red, and ten rows below its end must be. A picture of the
  // client area alone would fail the first check.
  EXPECT_FALSE(red(60, bar / 2));
  EXPECT_TRUE(red(60, bar + 10));
}

}  // namespace

// ---- faces per script ----

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Ink of a bitmap: which pixels of a width x height area are set.
struct Ink {
  int width = 0, height = 0;
  std::vector<bool> on;
  // Points outside the area count as empty, so Agreement can step past the edge of the smaller
  // ink.
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x]; }
  RECT Box() const {
    // Starts inside out so that the first set pixel fixes all four edges: a lone pixel at (3,4)
    // gives {3, 4, 4, 5}, with right and bottom one past the ink. With no ink the box stays inside
    // out and its width and height are negative.
    RECT box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y)) box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                                 std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
    return box;
  }
  size_t Count() const { return static_cast<size_t>(std::count(on.begin(), on.end(), true)); }
};

// The text as FreeType itself renders it with IPA Gothic at `em` pixels:
// each glyph's one-bit image placed by the advances along one baseline.
Ink FreeTypeInk(const char32_t* text, int em) {
  Ink ink;
  // Room for about 40 full-width glyphs and for parts above and below the line; at 11 pixels to
  // the em it is 440 by 33.
  ink.width = 40 * em;
  ink.height = 3 * em;
  ink.on.assign(static_cast<size_t>(ink.width * ink.height), false);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // Failure gives a blank ink and not an error. Callers check the count first, so a missing font
  // is reported as such.
  if (FT_Init_FreeType(&library) != 0) return ink;
  if (FT_New_Face(library, "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) == 0) {
    // The pen starts one em in and the baseline lies two ems down, so parts of a glyph left of the
    // pen or below the line still fall inside the area. Agreement lines the inks up by their
    // boxes, so this offset does not matter.
    int pen = em;
    const int baseline = 2 * em;
    for (const char32_t* c = text; *c; ++c) {
      // Loading and rendering both ask for one-bit output, so the hinting suits it. A character
      // that fails is skipped and the pen does not move.
      if (FT_Load_Char(face, *c, FT_LOAD_TARGET_MONO) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
        continue;
      // Eight pixels to a byte, the leftmost in the top bit, with `pitch` bytes to a row: x = 10
      // is in byte 1 under the mask 0x80 >> 2 = 0x20.
      const FT_Bitmap& b = face->glyph->bitmap;
      for (unsigned y = 0; y < b.rows; ++y)
        for (unsigned x = 0; x < b.width; ++x)
          if (b.buffer[y * static_cast<unsigned>(b.pitch) + x / 8] & (0x80 >> (x % 8))) {
            // bitmap_left counts right from the pen, while bitmap_top counts up from the baseline.
            // Rows count down here, so the second is subtracted.
            const int px = pen + face->glyph->bitmap_left + static_cast<int>(x);
            const int py = baseline - face->glyph->bitmap_top + static_cast<int>(y);
            if (px >= 0 && py >= 0 && px < ink.width && py < ink.height) ink.on[py * ink.width + px] = true;
          }
      // Advances are in 64ths of a pixel: 704 >> 6 moves the pen by 11.
      pen += static_cast<int>(face->glyph->advance.x >> 6);
    }
  }
  // The face belongs to the library and is released before it. It is still null if the font file
  // could not be opened.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ink;
}

// The pixels of a window's picture in an area that differ from `back`.
Ink PictureInk(HWND window, RECT area, COLORREF back) {
  // Whatever is not exactly the background colour counts as ink, so the area should hold the text
  // and nothing else, such as a border.
  Ink ink;
  ink.width = area.right - area.left;
  ink.height = area.bottom - area.top;
  ink.on.assign(static_cast<size_t>(ink.width * ink.height), false);
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      ink.on[y * ink.width + x] = pal::ui::PictureColor(window, area.left + x, area.top + y) != back;
  return ink;
}

// The share of the two inks' pixels that agree, each taken from the top
// left of its ink.
double Agreement(const Ink& a, const Ink& b) {
  // Starting each ink at its own box leaves shape as the thing compared, not position: the
  // control's margins and the pen's start drop out.
  const RECT ba = a.Box(), bb = b.Box();
  size_t both = 0, either = 0;
  for (int y = 0; y < std::max(ba.bottom - ba.top, bb.bottom - bb.top); ++y)
    for (int x = 0; x < std::max(ba.right - ba.left, bb.right - bb.left); ++x) {
      const bool in_a = a.At(ba.left + x, ba.top + y), in_b = b.At(bb.left + x, bb.top + y);
      both += in_a && in_b;
      // Pixels empty in both are left out, so wide blank margins cannot raise the score. With 90
      // pixels shared and 5 more in each ink the share is 90 / 100 = 0.9, just enough for the
      // tests below.
      either += in_a || in_b;
    }
  // Two blank inks score 0 and not 1, so text that was never drawn cannot pass as a match.
  return either ? static_cast<double>(both) / static_cast<double>(either) : 0;
}

class ScriptFaceTest : public pal::test::SandboxTest {};

TEST_F(ScriptFaceTest, JapaneseLabelsAndListItemsPaintWithIpaGothicGlyphs) {
  HWND window = CreateWindowExW(0, u"#32770", u"印刷設定", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(window, nullptr);
  HWND label = CreateWindowExW(0, u"Static", u"印刷設定", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 200, 20, window,
                               nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, u"ListBox", nullptr, WS_CHILD | WS_VISIBLE, 10, 40, 200, 80, window, nullptr,
                              nullptr, nullptr);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"両面印刷"));
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"用紙サイズ"));
  // The window was never shown, so its picture is painted by this call and not by composing the
  // screen.
  ASSERT_TRUE(pal::ui::PaintWindow(window));
  // The layer's controls draw in the default GUI font, 11 pixels to the em.
  struct Case {
    HWND control;
    // Counted in the control's own picture. The two list cases cover one 16-pixel row each, from 1
    // and from 17, so each line of text is compared by itself.
    RECT area;
    COLORREF back;
    const char32_t* text;
  } const cases[] = {
      {label, RECT{0, 0, 200, 20}, GetSysColor(COLOR_BTNFACE), U"印刷設定"},
      {list, RECT{2, 1, 198, 17}, GetSysColor(COLOR_WINDOW), U"両面印刷"},
      {list, RECT{2, 17, 198, 33}, GetSysColor(COLOR_WINDOW), U"用紙サイズ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area.top);
    const Ink drawn = PictureInk(c.control, c.area, c.back);
    const Ink expected = FreeTypeInk(c.text, 11);
    // Stops the test when the font is missing; the comparisons after it would otherwise fail
    // without naming the cause.
    ASSERT_GT(expected.Count(), 20u) << "IPA Gothic (fonts-ipafont-gothic) is not installed";
    EXPECT_GT(drawn.Count(), expected.Count() / 2);
    EXPECT_GE(Agreement(drawn, expected), 0.9);
  }
  // Measured in the same face: the width is what FreeType advances.
  HDC dc = GetDC(label);
  // A context starts out with the system font, so the controls' font must be selected before
  // measuring.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, u"印刷設定", 4, &size);
  ReleaseDC(label, dc);
  const Ink four = FreeTypeInk(U"印刷設定", 11);
  EXPECT_EQ(size.cx, 4 * 11);  // IPA Gothic's full-width glyphs advance one em
  EXPECT_GT(four.Count(), 0u);
  // This fixture keeps no list of windows, so the test destroys its own; the children go with it.
  DestroyWindow(window);
}

// A caption's title is painted on the composed screen in the caption font,
// 9 points (12 pixels to the em at 96 dots per inch), over a plain bar.
TEST_F(ScriptFaceTest, AJapaneseCaptionPaintsWithIpaGothicGlyphs) {
  // A plain bar has one background colour, which the ink test below relies on: in a gradient
  // nearly every pixel would differ from `back`.
  sandbox_.Set("screen.gradient_captions", "0");
  // Without WS_SYSMENU the bar has no close button, whose pixels would count as ink beside the
  // title.
  HWND window = CreateWindowExW(0, u"#32770", u"印刷設定", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 120,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(pal::ui::ComposeScreen());
  RECT frame{};
  GetWindowRect(window, &frame);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  // The side border's width also serves for the top, so the bar runs from below the top border
  // down to the client area.
  const LONG border = client.x - frame.left;
  const RECT bar{frame.left + border, frame.top + border, frame.right - border, client.y};
  ASSERT_GT(bar.bottom, bar.top);
  // The bar's top left corner is taken as its background, since the title's ink does not reach
  // there.
  const COLORREF back = pal::ui::ScreenColor(bar.left, bar.top);
  Ink drawn;
  drawn.width = bar.right - bar.left;
  drawn.height = bar.bottom - bar.top;
  drawn.on.assign(static_cast<size_t>(drawn.width * drawn.height), false);
  // The caption is outside the client area, so the ink is read from the composed screen in screen
  // coordinates and not through PictureInk.
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x)
      drawn.on[y * drawn.width + x] = pal::ui::ScreenColor(bar.left + x, bar.top + y) != back;
  const Ink expected = FreeTypeInk(U"印刷設定", 12);
  ASSERT_GT(expected.Count(), 20u) << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  EXPECT_GT(drawn.Count(), expected.Count() / 2);
  EXPECT_GE(Agreement(drawn, expected), 0.9);
  DestroyWindow(window);
}

TEST_F(ScriptFaceTest, FamiliesOfEveryScriptAreListedAndMemoryFacesDraw) {
  struct Seen {
    std::vector<std::pair<std::u16string, BYTE>> faces;
  } seen;
  // The list travels through the LPARAM because a callback cannot capture. Returning 1 keeps the
  // enumeration going; 0 would end it.
  auto collect = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
    reinterpret_cast<Seen*>(data)->faces.emplace_back(pal::WideView(lf->lfFaceName), lf->lfCharSet);
    return 1;
  };
  LOGFONTW all{};
  // With an empty face name, DEFAULT_CHARSET asks for the families of every character set.
  all.lfCharSet = DEFAULT_CHARSET;
  // The call answers what the callback last returned, here 1.
  EXPECT_EQ(EnumFontFamiliesExW(nullptr, &all, collect, reinterpret_cast<LPARAM>(&seen), 0), 1);
  bool japanese = false;
  for (const auto& [name, charset] : seen.faces) japanese = japanese || (charset == SHIFTJIS_CHARSET);
  EXPECT_TRUE(japanese);
  seen.faces.clear();
  LOGFONTW jis{};
  jis.lfCharSet = SHIFTJIS_CHARSET;
  EnumFontFamiliesExW(nullptr, &jis, collect, reinterpret_cast<LPARAM>(&seen), 0);
  ASSERT_EQ(seen.faces.size(), 1u);
  EXPECT_EQ(seen.faces[0].first, u"IPAGothic");
  // A null request answers 0. The callback must not run, as its data is null here too.
  EXPECT_EQ(EnumFontFamiliesExW(nullptr, nullptr, collect, 0, 0), 0);

  // A face shipped as bytes draws under its family name.
  std::ifstream file("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", std::ios::binary);
  // The extra parentheses keep this from being read as the declaration of a function.
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  DWORD count = 0;
  HANDLE face = AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &count);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(count, 1u);
  LOGFONTW lf{};
  // A negative height asks for the em itself, so the em is 20 pixels; two half-em letters then
  // measure 2 * 10 = 20.
  lf.lfHeight = -20;
  std::u16string name = u"IPAGothic";
  // The copy brings no terminator; the zeroed structure supplies it, as the nine letters leave
  // room in the 32-character field.
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  Canvas canvas(100, 30);
  HGDIOBJ old = SelectObject(canvas.dc, font);
  SIZE size{};
  GetTextExtentPoint32W(canvas.dc, u"MM", 2, &size);
  EXPECT_EQ(size.cx, 20);  // IPA Gothic's Latin letters are half an em, unlike the screen face's
  // The font is taken out of the context before it is deleted.
  SelectObject(canvas.dc, old);
  DeleteObject(font);
  EXPECT_TRUE(RemoveFontMemResourceEx(face));
  // The handle is spent after the first removal, so a second one fails.
  EXPECT_FALSE(RemoveFontMemResourceEx(face));
  char junk[64] = {};
  // 64 zero bytes are no font: the handle is null, and the count, still 1 from the real font, is
  // set to 0.
  EXPECT_EQ(AddFontMemResourceEx(junk, sizeof junk, nullptr, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

}  // namespace
