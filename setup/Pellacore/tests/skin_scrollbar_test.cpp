// The skinned scroll bars: the parts' layout along a bar, hit tests, the
// repeat of a held arrow or page area, thumb drags, the swallowed double
// click, the bars laid over a skinned list with their corner box (pinned by
// golden pictures), the frame's detaching, and the maximise caption button.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/mfc/afxcmn.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/UXButtonHelper.h"
#include "skin/UXDialog.h"
#include "skin/UXFrameWnd.h"
#include "skin/UXListCtrl.h"
#include "skin/UXSkinScrollWnd.h"
#include "skin_support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using UXStyle::CUXDialog;
using UXStyle::CUXSkinScrollWnd;

// Tests the skinned scroll bars from the arithmetic up: the layout of the parts without a window,
// one bar under a parent that records its notifications, bars laid over a list or a plain window,
// and last the maximise button of a skin dialog. Mouse input is sent as messages, and a repeat or
// a sync is a WM_TIMER sent by hand, so the tests wait for no clock. State fills a whole
// SCROLLINFO; a track position of -1 stands for no drag.
SCROLLINFO State(int min, int max, UINT page, int pos, int track = -1) {
  SCROLLINFO s{sizeof s, SIF_ALL, min, max, page, pos, track};
  return s;
}

TEST(SkinScrollBarLayout, PartsFollowLengthRangePageAndPosition) {
  struct Case {
    const char* what;
    // Both bounds belong to the range: 0 to 99 counts 100 positions and 5 to 4 counts 0. With a
    // page of 10 the last position of 0 to 99 is 99 - 10 + 1 = 90.
    int length, min, max;
    UINT page;
    // A track position other than -1 takes the place of pos: with pos 0 and track 90 the thumb
    // lies at the end.
    int pos, track;
    // up arrow end, thumb start, thumb end, down arrow start
    int upEnd, thumbStart, thumbEnd, downStart;
  } const cases[] = {
      // track 166, thumb 166 * 10 / 100 = 16, free 90: offset pos * 150 / 90.
      {"at the top", 200, 0, 99, 10, 0, -1, 17, 17, 33, 183},
      {"half way", 200, 0, 99, 10, 45, -1, 17, 92, 108, 183},
      {"at the end", 200, 0, 99, 10, 90, -1, 17, 167, 183, 183},
      {"dragged: the track position counts", 200, 0, 99, 10, 0, 90, 17, 167, 183, 183},
      {"a small page keeps a thumb of 6", 200, 0, 999, 1, 0, -1, 17, 17, 23, 183},
      {"content that fits: no thumb, the track whole", 200, 0, 9, 20, 0, -1, 17, 100, 100, 183},
      {"a page past the range counts as fitting", 200, 0, 9, 50, 0, -1, 17, 100, 100, 183},
      {"content exactly a page: no thumb", 200, 0, 9, 10, 3, -1, 17, 100, 100, 183},
      {"a track of 5 has no thumb", 39, 0, 99, 10, 20, -1, 17, 18, 18, 22},
      {"too short for its arrows: each half", 20, 0, 99, 10, 0, -1, 10, 10, 10, 10},
      {"length 0: arrows of length 0", 0, 0, 99, 10, 0, -1, 0, 0, 0, 0},
      {"a range of 0: no thumb and no division", 200, 5, 4, 10, 0, -1, 17, 100, 100, 183},
      {"a negative range: no thumb", 200, 10, 0, 0, 0, -1, 17, 100, 100, 183},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto l = CSkinScrollBar::ComputeLayout(c.length, 17, State(c.min, c.max, c.page, c.pos, c.track));
    EXPECT_EQ(l.upEnd, c.upEnd);
    // Without a thumb its start and end are equal. For content that fits a bar of 200 both are
    // 100, the middle of the track from 17 to 183.
    EXPECT_EQ(l.thumbStart, c.thumbStart);
    EXPECT_EQ(l.thumbEnd, c.thumbEnd);
    EXPECT_EQ(l.downStart, c.downStart);
  }
}

// A parent that keeps the bars' notifications.
class BarParent : public CWnd {
 public:
  // The code is the low word of wParam and the position the high word.
  struct Note {
    UINT message;
    int code, pos;
  };
  std::vector<Note> notes;
  // Notes the message and passes it on, but does not move the bar in answer, so after SetUp the
  // bar's position changes only through SetPos. The high word is read as signed, so a negative
  // position would be seen as negative.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VSCROLL || message == WM_HSCROLL)
      notes.push_back({message, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class SkinScrollBarTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // The test owns the sheet: the bar is handed the bitmap in SetBitmap, and TearDown deletes it
    // once the windows are gone.
    sheet_ = static_cast<HBITMAP>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2089), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(sheet_, nullptr);
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, u"bars", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300, nullptr, nullptr));
    // The width of 40 is not the sheet's, so the 17 measured in the first test shows that the bar
    // has resized itself.
    ASSERT_TRUE(bar_.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 40, 200), &parent_, 101));
    bar_.SetBitmap(sheet_);
    SCROLLINFO s = State(0, 99, 10, 0);
    // State marks every field as valid; the mask is narrowed to range, page and position, as the
    // track position belongs to a drag.
    s.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    bar_.SetScrollInfo(&s, TRUE);
    // Whatever the parent noted during the setup is dropped, so a test counts from its own first
    // message.
    parent_.notes.clear();
  }
  void TearDown() override {
    // The handles are tested because TearDown also runs after a SetUp that stopped at a failed
    // assertion, before the windows were made.
    if (bar_.m_hWnd) bar_.DestroyWindow();
    if (parent_.m_hWnd) parent_.DestroyWindow();
    DeleteObject(sheet_);
    SandboxTest::TearDown();
  }
  void Send(UINT message, int x, int y) { bar_.SendMessage(message, MK_LBUTTONDOWN_OR0(message), MAKELPARAM(x, y)); }
  // A button-up message no longer carries the button as held; the others sent through here do,
  // also the moves that merely hover.
  static WPARAM MK_LBUTTONDOWN_OR0(UINT message) { return message == WM_LBUTTONUP ? 0 : MK_LBUTTON; }
  void SetPos(int pos) {
    // Only the position is marked as valid, so the zeros given for range and page change nothing.
    SCROLLINFO s{sizeof s, SIF_POS, 0, 0, 0, pos, 0};
    bar_.SetScrollInfo(&s, TRUE);
  }
  // One tick of the repeat. SendMessage returns after the handler has run, so the notes can be
  // read at once.
  void Timer() { bar_.SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer, 0); }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const auto& n : parent_.notes) codes.push_back(n.code);
    return codes;
  }

  HBITMAP sheet_ = nullptr;
  BarParent parent_;
  CSkinScrollBar bar_;
};

TEST_F(SkinScrollBarTest, TakesTheSheetsCellAsItsThicknessAndKeepsItsStateItself) {
  CRect r;
  bar_.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 17);
  EXPECT_EQ(bar_.GetLength(), 200);
  SCROLLINFO s{sizeof s, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(bar_.GetScrollInfo(&s, SIF_ALL));
  EXPECT_EQ(s.nMax, 99);
  EXPECT_EQ(s.nPage, 10u);
  EXPECT_EQ(s.nTrackPos, -1);
}

TEST_F(SkinScrollBarTest, HitTestNamesThePartUnderAPoint) {
  SetPos(45);  // the thumb from 92 to 108
  struct Case {
    // The numbers equal the standard SB_ codes: 0 and 1 for the arrows, 2 and 3 for the page areas
    // before and after the thumb, 5 for the thumb, and -1 for a point off the bar. A part's end is
    // exclusive: 107 is still the thumb, 108 no longer.
    int y, part;
  } const cases[] = {{-1, -1}, {0, 0}, {16, 0}, {17, 2}, {91, 2}, {92, 5}, {107, 5}, {108, 3}, {182, 3}, {183, 1},
                     {199, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(bar_.HitTest(5, c.y), c.part);
  }
  EXPECT_EQ(bar_.GetPartRect(CSkinScrollBar::kThumb), CRect(0, 92, 17, 108));
}

TEST_F(SkinScrollBarTest, AHeldArrowRepeatsEveryTickPausesOffItAndResumesOnIt) {
  // 190 lies in the down arrow, which covers 183 to 199. The press sends the first step itself and
  // every tick adds one.
  Send(WM_LBUTTONDOWN, 8, 190);
  EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN}));
  // With the capture the bar goes on receiving moves and the release when the pointer has left it.
  EXPECT_EQ(GetCapture(), bar_.m_hWnd);
  Timer();
  Timer();
  EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}));
  Send(WM_MOUSEMOVE, 8, 100);  // off the arrow
  EXPECT_TRUE(bar_.IsPaused());
  Timer();
  EXPECT_EQ(Codes().size(), 3u);
  Send(WM_MOUSEMOVE, 8, 190);
  EXPECT_FALSE(bar_.IsPaused());
  Timer();
  EXPECT_EQ(Codes().size(), 4u);
  Send(WM_LBUTTONUP, 8, 190);
  EXPECT_EQ(bar_.GetPressedPart(), CSkinScrollBar::kNoPart);
  EXPECT_NE(GetCapture(), bar_.m_hWnd);
  // A tick that comes after the release must send nothing, since no part is pressed any more.
  Timer();
  EXPECT_EQ(Codes().size(), 4u);
  // No SB_ENDSCROLL.
  for (int code : Codes()) EXPECT_NE(code, SB_ENDSCROLL);
}

TEST_F(SkinScrollBarTest, RepeatStopsAtTheEndOfTheRange) {
  SetPos(0);
  Send(WM_LBUTTONDOWN, 8, 5);  // the up arrow at the minimum
  Timer();
  // The press is reported even at the minimum; the tick after it adds nothing, as there is nowhere
  // left to go.
  EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEUP}));
  Send(WM_LBUTTONUP, 8, 5);
}

TEST_F(SkinScrollBarTest, AHeldPageAreaRepeatsUntilTheThumbReachesThePointer) {
  POINT screen{8, 150};
  bar_.ClientToScreen(&screen);
  // A timer message carries no point, so the cursor itself is put where the press is, for the
  // ticks to find it there.
  SetCursorPos(screen.x, screen.y);
  Send(WM_LBUTTONDOWN, 8, 150);
  EXPECT_EQ(Codes(), (std::vector<int>{SB_PAGEDOWN}));
  Timer();
  EXPECT_EQ(Codes().size(), 2u);
  // 80 * 150 / 90 = 133, and 17 + 133 = 150 is where the thumb starts.
  SetPos(80);  // the thumb now covers 150 (150 to 166)
  Timer();
  EXPECT_EQ(Codes().size(), 2u);
  Send(WM_LBUTTONUP, 8, 150);
}

TEST_F(SkinScrollBarTest, DraggingTheThumbTracksWithinTheRangeAndEndsWithThePosition) {
  SetPos(45);
  // 100 lies within the thumb, which covers 92 to 108 at position 45. Taking hold of it sends no
  // note.
  Send(WM_LBUTTONDOWN, 8, 100);
  EXPECT_TRUE(bar_.IsDragging());
  EXPECT_TRUE(parent_.notes.empty());
  Send(WM_MOUSEMOVE, 8, 130);  // 30 pixels of 150 over a free range of 90: +18
  Send(WM_MOUSEMOVE, 8, 400);  // far past the end: the last position
  Send(WM_MOUSEMOVE, 8, -300);  // far before the start: the minimum
  ASSERT_EQ(parent_.notes.size(), 3u);
  EXPECT_EQ(parent_.notes[0].code, SB_THUMBTRACK);
  EXPECT_EQ(parent_.notes[0].pos, 63);
  EXPECT_EQ(parent_.notes[1].pos, 90);
  EXPECT_EQ(parent_.notes[2].pos, 0);
  // The position is worked out from the point of the press and not from the last move: after the
  // swings to both ends, 130 gives 45 + 18 = 63 again.
  Send(WM_MOUSEMOVE, 8, 130);
  Send(WM_LBUTTONUP, 8, 130);
  // The fourth note is this last move; the fifth comes from the release.
  ASSERT_EQ(parent_.notes.size(), 5u);
  EXPECT_EQ(parent_.notes[4].code, SB_THUMBPOSITION);
  EXPECT_EQ(parent_.notes[4].pos, 63);
  // The bar shows the position the target accepts, not the drag's.
  EXPECT_EQ(bar_.GetCachedInfo().nPos, 45);
  EXPECT_EQ(bar_.GetCachedInfo().nTrackPos, -1);
}

TEST_F(SkinScrollBarTest, ADoubleClickOnAnArrowScrollsOnce) {
  Send(WM_LBUTTONDOWN, 8, 190);
  Send(WM_LBUTTONUP, 8, 190);
  // Windows sends the second press of a double click as this message in place of a button-down.
  // The result of 1 says it was handled; neither it nor the release after it sends a step.
  EXPECT_EQ(bar_.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, 190)), 1);
  Send(WM_LBUTTONUP, 8, 190);
  EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN}));
}

TEST_F(SkinScrollBarTest, HoverLightsArrowsAndTheThumbAndLeavingPutsThemOut) {
  Send(WM_MOUSEMOVE, 8, 5);
  EXPECT_EQ(bar_.GetHotPart(), CSkinScrollBar::kLineUp);
  // At position 0 the thumb covers 17 to 33, so 25 is on it.
  Send(WM_MOUSEMOVE, 8, 25);
  EXPECT_EQ(bar_.GetHotPart(), CSkinScrollBar::kThumb);
  bar_.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar_.GetHotPart(), CSkinScrollBar::kNoPart);
}

// --- Bars over a list ---------------------------------------------------

class SkinnedListTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    sheet_ = static_cast<HBITMAP>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2089), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(sheet_, nullptr);
  }
  void TearDown() override {
    DeleteObject(sheet_);
    SandboxTest::TearDown();
  }
  // A report list with headings too wide for it, given its skinned bars
  // as a page does before it fills the list, then `rows` rows.
  UXStyle::CUXFrameWnd* MakeList(UXStyle::CUXListCtrl& list, CWnd* parent, DWORD exStyle, int rows) {
    // This check cannot be fatal: the ASSERT macros return without a value, which a function with
    // a result does not allow.
    EXPECT_TRUE(list.CreateEx(exStyle, WC_LISTVIEWW, u"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED,
                              CRect(60, 120, 460, 320), parent, 1200));
    UXStyle::CUXFrameWnd* frame = UXStyle::AttachSkinScrollFrame(&list, sheet_);
    // The columns add up to 260 + 180 + 160 = 600 pixels in a list 400 wide, which calls for the
    // horizontal bar whatever the number of rows.
    list.SetColumnHeadings(u"Printer,260;Address,180;Port,160");
    for (int i = 0; i < rows; ++i) {
      // The digit runs from 1 to 9 and starts again, so the tenth row is named like the first.
      // Adding the row number itself would leave the digits.
      const std::u16string n = std::u16string(u"Orbel Lumeno 4200 #") + static_cast<char16_t>(u'1' + i % 9);
      list.AddItem(n, u"-1", {{u"192.168.0." + std::u16string(1, static_cast<char16_t>(u'1' + i % 9)), u"-1"},
                              {u"IP_192.168.0.1", u"-1"}});
    }
    // Selects and focuses the second row, so callers ask for at least two.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return frame;
  }
  HWND ScrollWndOf(HWND list) { return GetParent(GetParent(list)); }

  HBITMAP sheet_ = nullptr;
};

TEST_F(SkinnedListTest, BarsLieOverTheListsOwnAndTheCornerBoxFillsBetweenThem) {
  struct Case {
    const char* golden;
    DWORD exStyle;
    int corner;
    // Used as a flag: 0 expects the bar at the list's right edge, 1 at its left.
    int vertX;  // where the vertical bar lies in the scroll window
  } const cases[] = {{"skinned_list_right.png", 0, CUXSkinScrollWnd::kCornerRight, 0},
                     {"skinned_list_left.png", WS_EX_LEFTSCROLLBAR, CUXSkinScrollWnd::kCornerLeft, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    ModelessSkinDialog<> dialog;
    UXStyle::CUXListCtrl list;
    UXStyle::CUXFrameWnd* frame = MakeList(list, &*dialog, c.exStyle, 14);
    ASSERT_NE(frame, nullptr);
    // Both native bars have to be there, or the corner and the two skinned bars would have no
    // reason to show.
    ASSERT_NE(list.GetStyle() & WS_VSCROLL, 0u);
    ASSERT_NE(list.GetStyle() & WS_HSCROLL, 0u);
    EXPECT_FALSE(list.HasOwnFrame());
    CUXSkinScrollWnd& scroll = frame->ScrollWnd();
    // The layout message arrives posted.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(scroll.GetCornerState(), c.corner);
    EXPECT_TRUE(scroll.VertBar().IsWindowVisible());
    EXPECT_TRUE(scroll.HorzBar().IsWindowVisible());
    // In the scroll window's coordinates: its client area, each bar, and
    // the list, which lies a pixel inside it.
    CRect client, vert, horz, limit, target;
    scroll.GetClientRect(&client);
    list.GetWindowRect(&target);
    scroll.ScreenToClient(&target);
    // This holds on either side: with the bar on the left too, the list is a pixel smaller than
    // the client area.
    EXPECT_EQ(target.Width(), client.Width() - 1);
    EXPECT_EQ(target.Height(), client.Height() - 1);
    scroll.VertBar().GetWindowRect(&vert);
    scroll.ScreenToClient(&vert);
    scroll.HorzBar().GetWindowRect(&horz);
    scroll.ScreenToClient(&horz);
    EXPECT_EQ(vert.Width(), 17);
    EXPECT_EQ(horz.Height(), 17);
    // The skinned bar ends on the list's own bottom edge and so covers the native bar there.
    EXPECT_EQ(horz.bottom, target.bottom);
    if (c.vertX == 0) {
      EXPECT_EQ(vert.right, target.right);
    } else {
      EXPECT_EQ(vert.left, target.left);
    }
    // The limit window leaves the bars' room.
    scroll.LimitWnd().GetWindowRect(&limit);
    // 17 is the thickness of a bar, taken off once in each direction.
    EXPECT_EQ(limit.Width(), client.Width() - 17);
    EXPECT_EQ(limit.Height(), client.Height() - 17);
    // The bar follows the list.
    list.EnsureVisible(13, FALSE);
    pal::ui::PaintWindow(dialog.hwnd());
    // The list was scrolled by a call of its own and not through the skinned bar. The sync tick
    // brings the bar's stored position into line with it.
    scroll.SendMessage(WM_TIMER, CUXSkinScrollWnd::kSyncTimer, 0);
    SCROLLINFO own{sizeof own, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list.m_hWnd, SB_VERT, &own);
    EXPECT_EQ(scroll.VertBar().GetCachedInfo().nPos, own.nPos);
    // Had the list not moved, the comparison above would hold for two zeros and prove nothing.
    EXPECT_GT(own.nPos, 0);
    // Back to the first row, with another sync, so that the list and its bar are at the top in the
    // picture.
    list.EnsureVisible(0, FALSE);
    scroll.SendMessage(WM_TIMER, CUXSkinScrollWnd::kSyncTimer, 0);
    const std::u16string out = u"C:\\skinned_list.png";
    ASSERT_TRUE(pal::ui::SavePicture(dialog.hwnd(), out));
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), fs::path(PELLACORE_TESTS_DIR) / "golden" / c.golden));
    list.DestroyWindow();
  }
}

// A left-hand bar style with only a horizontal bar to show: nothing on the
// left to hide, so the list stays at the scroll window's origin, over the
// whole width of its bar.
TEST_F(SkinnedListTest, ALeftBarStyleWithoutAVerticalBarLeavesTheListAtTheOrigin) {
  ModelessSkinDialog<> dialog;
  UXStyle::CUXListCtrl list;
  // Two rows fit the height while the columns are still too wide, which leaves the horizontal bar
  // alone.
  UXStyle::CUXFrameWnd* frame = MakeList(list, &*dialog, WS_EX_LEFTSCROLLBAR, 2);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(list.GetStyle() & WS_VSCROLL, 0u);
  ASSERT_NE(list.GetStyle() & WS_HSCROLL, 0u);
  CUXSkinScrollWnd& scroll = frame->ScrollWnd();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(scroll.GetCornerState(), CUXSkinScrollWnd::kNoCorner);
  EXPECT_FALSE(scroll.VertBar().IsWindowVisible());
  CRect target, horz;
  list.GetWindowRect(&target);
  scroll.ScreenToClient(&target);
  scroll.HorzBar().GetWindowRect(&horz);
  scroll.ScreenToClient(&horz);
  EXPECT_EQ(target.left, 0);
  EXPECT_EQ(horz.left, target.left);
  EXPECT_EQ(horz.right, target.right);
  list.DestroyWindow();
}

// Content that fits a window that keeps its bar (a maximum below the page)
// disables the skinned bar, which then shows its whole track and no thumb;
// more content enables it.
TEST_F(SkinnedListTest, ContentThatFitsDisablesTheBarAndShowsNoThumb) {
  ModelessSkinDialog<> dialog;
  CWnd target;
  ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                              CRect(60, 120, 260, 320), &*dialog, 1201));
  UXStyle::CUXFrameWnd* frame = UXStyle::AttachSkinScrollFrame(&target, sheet_);
  ASSERT_NE(frame, nullptr);
  CSkinScrollBar& bar = frame->ScrollWnd().VertBar();
  struct Case {
    int max;
    BOOL enabled;
    bool thumb;
  } const cases[] = {{5, FALSE, false}, {50, TRUE, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    // SIF_DISABLENOSCROLL makes Windows disable a bar that is not needed; without it the window
    // would lose the bar. With a page of 10, a maximum of 5 fits and one of 50 does not.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, c.max, 10, 0, 0};
    ::SetScrollInfo(target.m_hWnd, SB_VERT, &info, FALSE);
    HDC dc = ::GetDC(target.m_hWnd);
    // The new state was set without a redraw. Erasing the background is the step after which the
    // skinned bar has to hold it, as the checks below show.
    target.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ::ReleaseDC(target.m_hWnd, dc);
    EXPECT_EQ(bar.GetCachedInfo().nMax, c.max);
    EXPECT_EQ(bar.IsWindowEnabled(), c.enabled);
    EXPECT_EQ(!bar.GetPartRect(CSkinScrollBar::kThumb).IsRectEmpty(), c.thumb);
  }
  target.DestroyWindow();
}

TEST_F(SkinnedListTest, ScrollingByABarMovesTheListAndTheBarShowsWhereItWent) {
  ModelessSkinDialog<> dialog;
  UXStyle::CUXListCtrl list;
  UXStyle::CUXFrameWnd* frame = MakeList(list, &*dialog, 0, 14);
  CUXSkinScrollWnd& scroll = frame->ScrollWnd();
  // This is the message a bar sends to its parent, with the bar's own handle in lParam. The scroll
  // window has to pass it to the list and then take over the position the list reached.
  scroll.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(scroll.VertBar().m_hWnd));
  EXPECT_EQ(list.GetTopIndex(), 1);
  EXPECT_EQ(scroll.VertBar().GetCachedInfo().nPos, 1);
  const int page = list.GetCountPerPage();
  scroll.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(scroll.VertBar().m_hWnd));
  // A page down goes from row 1 by one page, but not past the last top row, 14 - page. Were the
  // page 8 rows, that would be min(9, 6) = 6.
  EXPECT_EQ(list.GetTopIndex(), std::min(1 + page, 14 - page));
  EXPECT_EQ(scroll.VertBar().GetCachedInfo().nPos, list.GetTopIndex());
  list.DestroyWindow();
}

TEST_F(SkinnedListTest, DestroyingTheListPutsItBackAndTakesTheFrameAway) {
  ModelessSkinDialog<> dialog;
  auto* list = new UXStyle::CUXListCtrl;
  UXStyle::CUXFrameWnd* frame = MakeList(*list, &*dialog, 0, 3);
  // The frame's rectangle is the one to compare with, since the list has to take the frame's place
  // when it is put back.
  CRect before;
  frame->GetWindowRect(&before);
  // The handles are copied before the detach, because the frame pointer is not to be used once its
  // window is gone.
  const HWND frameWnd = frame->m_hWnd;
  const HWND scrollWnd = frame->ScrollWnd().m_hWnd;
  EXPECT_EQ(GetParent(frameWnd), dialog.hwnd());
  EXPECT_EQ(GetParent(scrollWnd), frameWnd);
  EXPECT_EQ(UXStyle::DetachSkinScrollFrame(list->m_hWnd), 1);
  EXPECT_FALSE(IsWindow(frameWnd));
  EXPECT_FALSE(IsWindow(scrollWnd));
  EXPECT_EQ(GetParent(list->m_hWnd), dialog.hwnd());
  CRect after;
  list->GetWindowRect(&after);
  EXPECT_EQ(after, before);
  // The list's user data must be 0 again, so that no value from the time with the frame stays
  // behind.
  EXPECT_EQ(GetWindowLongPtrW(list->m_hWnd, GWLP_USERDATA), 0);
  // A second detach finds nothing to do.
  EXPECT_EQ(UXStyle::DetachSkinScrollFrame(list->m_hWnd), 1);
  list->DestroyWindow();
  delete list;
}

TEST_F(SkinnedListTest, AListDestroyedWhileSkinnedDetachesItself) {
  ModelessSkinDialog<> dialog;
  UXStyle::CUXListCtrl list;
  UXStyle::CUXFrameWnd* frame = MakeList(list, &*dialog, 0, 3);
  const HWND frameWnd = frame->m_hWnd;
  list.DestroyWindow();
  EXPECT_FALSE(IsWindow(frameWnd));
}

TEST_F(SkinnedListTest, ADialogClosedWithASkinnedListInItTakesTheFrameAlong) {
  // Held by pointer so that the dialog can go at a chosen point while the list object lives on.
  auto dialog = std::make_unique<ModelessSkinDialog<>>();
  UXStyle::CUXListCtrl list;
  // The first star goes through the unique_ptr, the second through ModelessSkinDialog to the
  // dialog itself.
  UXStyle::CUXFrameWnd* frame = MakeList(list, &**dialog, 0, 3);
  const HWND frameWnd = frame->m_hWnd;
  dialog.reset();
  EXPECT_FALSE(IsWindow(frameWnd));
  // The window was destroyed along with its parent, and the list object must have noticed: a
  // handle kept here would name a window that no longer exists.
  EXPECT_EQ(list.m_hWnd, nullptr);
}

// --- The maximise caption button ----------------------------------------

class CaptionHelperTest : public pal::test::SandboxTest {};

TEST_F(CaptionHelperTest, ADialogWithAMaximiseBoxGetsTheButtonOnWhite) {
  ModelessSkinDialog<> dialog(WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX);
  // The cast gives null for a missing button and for one of another class, so the check below
  // covers both.
  auto* button = dynamic_cast<UXStyle::CUXButtonHelper*>(dialog->GetMaximizeButton());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetDlgCtrlID(), static_cast<int>(CUXDialog::kMaximizeButtonId));
  for (int i = 0; i < UXStyle::CUXButton::kColorCount; ++i) {
    SCOPED_TRACE(i);
    // Slots 8 and 11 are left open here; the remaining slots must be white.
    if (i != 8 && i != 11) {
      EXPECT_EQ(button->GetColor(i), 0xFFFFFFu);
    }
  }
  for (int slot = 0; slot < 3; ++slot) EXPECT_NE(button->GetImage(slot), nullptr);
  const std::u16string out = u"C:\\maximize.png";
  ASSERT_TRUE(pal::ui::SavePicture(dialog.hwnd(), out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PELLACORE_TESTS_DIR) / "golden" / "skin_dialog_maximize.png"));
  // The counterpart: a dialog made without asking for a maximise box has no such button.
  ModelessSkinDialog<> plain;
  EXPECT_EQ(plain->GetMaximizeButton(), nullptr);
}

// A skin dialog that counts its maximise commands.
class CountingDialog : public CUXDialog {
 public:
  int maximizeCommands = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // LOWORD leaves 16 bits, so the id is cut to 16 bits as well; a larger id would otherwise
    // never match. The command still goes on to the base class, so counting it does not stop the
    // dialog from maximising.
    if (LOWORD(wParam) == (CUXDialog::kMaximizeButtonId & 0xFFFF)) ++maximizeCommands;
    return CUXDialog::OnCommand(wParam, lParam);
  }
};

TEST_F(CaptionHelperTest, AClickMaximisesAndGivesTheCaptureBackAndAReleaseOutsideOnlyMovesTheFocus) {
  ModelessSkinDialog<CountingDialog> dialog(WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX);
  auto* button = dynamic_cast<UXStyle::CUXButtonHelper*>(dialog->GetMaximizeButton());
  ASSERT_NE(button, nullptr);
  button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(button->IsPressed());
  button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The press alone sends no command; it is the release over the button that does, and by now the
  // dialog is already maximised.
  EXPECT_EQ(dialog->maximizeCommands, 1);
  EXPECT_TRUE(IsZoomed(dialog.hwnd()));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(button->IsPressed());

  button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // (300, 300) is outside the button, so the release sends no command and the count stays at 1.
  // The focus moves to the dialog and the capture is given back all the same.
  button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
  EXPECT_EQ(dialog->maximizeCommands, 1);
  EXPECT_EQ(GetFocus(), dialog.hwnd());
  EXPECT_EQ(GetCapture(), nullptr);
}

// The caption button lights only when the pointer moves over it (a hover
// message goes to the system); Enter on the focused button is a click.
TEST_F(CaptionHelperTest, AHoverMessageLightsNothingAndEnterMaximises) {
  ModelessSkinDialog<CountingDialog> dialog(WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX);
  auto* button = dynamic_cast<UXStyle::CUXButtonHelper*>(dialog->GetMaximizeButton());
  ASSERT_NE(button, nullptr);
  button->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(button->IsHovered());
  button->SetFocus();
  // The test has no message loop that would offer the key to the button, so the message is built
  // by hand and passed to PreTranslateMessage. A true result means the key was used up there and
  // must not be dispatched as well.
  MSG enter{button->m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(button->PreTranslateMessage(&enter));
  EXPECT_EQ(dialog->maximizeCommands, 1);
  EXPECT_TRUE(IsZoomed(dialog.hwnd()));
}

}  // namespace
}  // namespace pellacore::test
