// The network destination selector over a small neighbourhood: OK and the
// chosen path, the Tab cycle and the arrows, the ways it closes and what
// they leave of the browse state, dragging, the close button's release, a
// second showing, closing while a slow server is listed, and its picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "browse_support.h"
#include "golden.h"
#include "pal/mfc/afxwin.h"
#include "pal/screen_gdi.h"
#include "skin/UXNetworkDestinationSelector.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using UXStyle::CUXNetworkDestinationSelector;
using UXStyle::CUXNetworkTreeCtrl;
using Selector = CUXNetworkDestinationSelector;

// Yields null when the handle has no permanent window object or belongs to another class, so a
// test can check that the window it was handed is the selector.
Selector* Of(HWND window) {
  return dynamic_cast<Selector*>(CWnd::FromHandlePermanent(window));
}

// Both halves are needed: the count covers running workers, and the pending expansion covers a
// result that the tree has not yet taken in. The count comes from a static call, so it is not tied
// to the selector passed in.
bool Idle(Selector* s) {
  return CUXNetworkTreeCtrl::LiveWorkers() == 0 && s->Tree().GetPendingExpansion() == 0;
}

// Looked up by name on every call and not kept, because a new fill can replace the item. The
// result is null until the root level has been inserted.
HTREEITEM NetworkNode(Selector* s) {
  return ChildNamed(s->Tree(), TVI_ROOT, u"Network");
}

// Waits for the fill: the Network node with its machines.
void WaitFilled(Selector* s) {
  // The node is tested before its children are asked for, and idleness comes last, so machines
  // that appear while a worker still runs do not end the wait. A timeout fails the test but leaves
  // just this helper; the caller's next statement still runs.
  ASSERT_TRUE(PumpUntil([&] { return NetworkNode(s) && s->Tree().GetChildItem(NetworkNode(s)) && Idle(s); }));
}

// The machine's node, expanded and listed.
HTREEITEM OpenMachine(Selector* s, const std::u16string& name) {
  // A machine that is not listed gives null. A listing that times out is reported, but the item is
  // still returned, so a caller may get a node without children.
  HTREEITEM machine = ChildNamed(s->Tree(), NetworkNode(s), name);
  if (!machine) return nullptr;
  s->Tree().Expand(machine, TVE_EXPAND);
  EXPECT_TRUE(PumpUntil([&] { return Idle(s); }));
  return machine;
}

// A click on an item's label, as the user's.
void ClickItem(Selector* s, HTREEITEM item) {
  // TRUE asks for the rectangle of the text and not of the whole row, so the point three pixels in
  // lies on the label and not on the button or the indent. Both messages are sent, not posted, so
  // the caller can look at the selection's effect straight away.
  CRect row;
  ASSERT_TRUE(s->Tree().GetItemRect(item, &row, TRUE));
  s->Tree().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 3, row.top + 3));
  s->Tree().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 3, row.top + 3));
}

// Gives 0 when no window has the focus, which differs from the tree's and the buttons' ids in the
// expected lists.
int FocusId() {
  CWnd* focus = CWnd::GetFocus();
  return focus ? focus->GetDlgCtrlID() : 0;
}

// Runs the selector as a modal dialog driven by queued steps. The steps must be queued before Run,
// because Run returns only once the dialog has closed. The queue is reset on both sides of a test
// so that steps left over by one cannot reach the next, and by teardown no worker may have
// outlived its dialog.
class SelectorTest : public NeighbourhoodTest {
 protected:
  void SetUp() override {
    NeighbourhoodTest::SetUp();
    pal::ui::Reset();
    pal::ui::SetIdleTime(3000);
  }
  void TearDown() override {
    pal::ui::Reset();
    EXPECT_EQ(CUXNetworkTreeCtrl::LiveWorkers(), 0);
    NeighbourhoodTest::TearDown();
  }
  // The path goes both ways: the selector starts with the caller's value, OK replaces it with the
  // chosen share, and a cancelled run leaves it as it was.
  INT_PTR Run(std::u16string& path) {
    return UXStyle::SelectNetworkDestination(u"Choose the shared folder", u"&OK", path, u"&Cancel");
  }
};

// Records the OK button, the path and the edit's text after each selection, then presses OK. The
// two shares differ so that the result shows the last choice and not the first. The server between
// them must take the path away again: from \\office\Scans back to empty, with OK disabled.
TEST_F(SelectorTest, OkIsEnabledOnlyWithAPathAndGivesTheChosenShare) {
  struct Seen {
    std::u16string what;
    BOOL ok;
    std::u16string path, edit;
  };
  std::vector<Seen> seen;
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    Selector* s = Of(window);
    ASSERT_NE(s, nullptr);
    WaitFilled(s);
    HTREEITEM office = OpenMachine(s, u"office");
    ASSERT_NE(office, nullptr);
    // The state is copied while the dialog is open and compared after Run, when the controls no
    // longer exist.
    auto look = [&](const std::u16string& what) {
      CString edit;
      s->GetDlgItemText(Selector::kPathEditId, edit);
      seen.push_back({what, s->GetDlgItem(IDOK)->IsWindowEnabled(), s->GetChosenPath(), static_cast<LPCWSTR>(edit)});
    };
    look(u"filled");
    ClickItem(s, ChildNamed(s->Tree(), office, u"Scans"));
    look(u"a share");
    ClickItem(s, office);
    look(u"a server");
    ClickItem(s, ChildNamed(s->Tree(), office, u"Public"));
    look(u"another share");
  }));
  pal::ui::Queue(pal::ui::Click(IDOK));
  std::u16string path = u"LPT1:";
  EXPECT_EQ(Run(path), IDOK);
  EXPECT_EQ(path, u"\\\\office\\Public");
  // In the first row the caller's LPT1: is still the path, yet the edit is empty and OK is
  // disabled: a path handed in does not count as a choice.
  const std::vector<Seen> want = {{u"filled", FALSE, u"LPT1:", u""},
                                  {u"a share", TRUE, u"\\\\office\\Scans", u"\\\\office\\Scans"},
                                  {u"a server", FALSE, u"", u""},
                                  {u"another share", TRUE, u"\\\\office\\Public", u"\\\\office\\Public"}};
  // A failed assertion inside the queued call leaves just that call, so the list may be short; its
  // size is checked before it is indexed.
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(std::string(want[i].what.begin(), want[i].what.end()));
    EXPECT_EQ(seen[i].ok, want[i].ok);
    EXPECT_EQ(seen[i].path, want[i].path);
    EXPECT_EQ(seen[i].edit, want[i].edit);
  }
}

// Notes the focus after every Tab, first without and then with a path, and once after each pair of
// arrow keys on a button. Without a path the cycle is tree, Cancel, tree; with one it is tree, OK,
// Cancel, tree, and Shift+Tab runs it backwards.
TEST_F(SelectorTest, TabSkipsOkWithoutAPathAndArrowsStayOnTheButtons) {
  std::vector<int> focus;
  auto record = pal::ui::Call([&](HWND) { focus.push_back(FocusId()); });
  auto tab = [&] { pal::ui::Queue({pal::ui::Key(VK_TAB), record}); };
  auto backTab = [&] {
    // Shift goes down and up as steps of its own, so that it is held while Tab arrives and is up
    // again before the next key.
    pal::ui::Queue({pal::ui::KeyDown(VK_SHIFT), pal::ui::Key(VK_TAB), pal::ui::KeyUp(VK_SHIFT), record});
  };
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    WaitFilled(Of(window));
    Of(window)->Tree().SetFocus();
  }));
  tab();
  tab();
  backTab();
  backTab();
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    Selector* s = Of(window);
    HTREEITEM office = OpenMachine(s, u"office");
    ClickItem(s, ChildNamed(s->Tree(), office, u"Public"));
    // Without a path OK would stay out of the cycle, and the second round would fail for a reason
    // that its focus list does not show.
    ASSERT_FALSE(s->GetChosenPath().empty());
    s->Tree().SetFocus();
  }));
  tab();
  tab();
  tab();
  backTab();
  backTab();
  backTab();
  // The arrows on OK and Cancel change nothing; on the tree they move its
  // selection.
  std::u16string selectedBefore, selectedAfter;
  pal::ui::Queue({pal::ui::Call([&](HWND window) { Of(window)->GetDlgItem(IDOK)->SetFocus(); }),
                  pal::ui::Key(VK_RIGHT), pal::ui::Key(VK_UP), record});
  pal::ui::Queue({pal::ui::Call([&](HWND window) { Of(window)->GetDlgItem(IDCANCEL)->SetFocus(); }),
                  pal::ui::Key(VK_LEFT), pal::ui::Key(VK_DOWN), record, pal::ui::Call([&](HWND window) {
                    Selector* s = Of(window);
                    // Read before the focus moves to the tree, since it is the button's turn that
                    // must have been remembered.
                    EXPECT_EQ(s->GetRememberedFocusId(), IDCANCEL);
                    s->Tree().SetFocus();
                    selectedBefore = static_cast<LPCWSTR>(s->Tree().GetItemText(s->Tree().GetSelectedItem()));
                  }),
                  pal::ui::Key(VK_UP), pal::ui::Call([&](HWND window) {
                    Selector* s = Of(window);
                    selectedAfter = static_cast<LPCWSTR>(s->Tree().GetItemText(s->Tree().GetSelectedItem()));
                  }),
                  pal::ui::Click(IDCANCEL)});
  std::u16string path;
  EXPECT_EQ(Run(path), IDCANCEL);
  const int tree = Selector::kTreeId;
  EXPECT_EQ(focus, (std::vector<int>{IDCANCEL, tree, IDCANCEL, tree,              // no path: OK is never a step
                                     IDOK, IDCANCEL, tree, IDCANCEL, IDOK, tree,  // with a path
                                     IDOK, IDCANCEL}));
  EXPECT_EQ(selectedBefore, u"Public");
  // Public is the first child of office, so the Up key has a row above it to go to. Any change of
  // the selection is enough here.
  EXPECT_NE(selectedAfter, selectedBefore);
}

// Sets the block by hand once the tree is filled, closes the dialog in one of four ways and reads
// the block afterwards. It can still be read then because it is static and outlives the dialog.
// Escape leaves a 1 behind, so the Alt+F4 run also shows that a new selector fills in spite of it.
// The button cases come last and end with the block at 0.
TEST_F(SelectorTest, EscapeAndAltF4CancelAsTheyFindTheBrowseStateTheButtonsClearIt) {
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> close;
    LONG blocked;
  };
  const Case cases[] = {
      {"Escape", {pal::ui::Key(VK_ESCAPE)}, 1},
      {"Alt+F4", pal::ui::Chord({VK_MENU, VK_F4}), 1},
      {"Cancel", {pal::ui::Click(IDCANCEL)}, 0},
      {"close button", {pal::ui::Click(Selector::kCloseId)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(3000);
    pal::ui::Queue(pal::ui::Call([&](HWND window) {
      WaitFilled(Of(window));
      CUXNetworkTreeCtrl::SetDoubleClickBlocked(1);
    }));
    pal::ui::Queue(c.close);
    std::u16string path = u"\\\\kept";
    EXPECT_EQ(Run(path), IDCANCEL);
    EXPECT_EQ(path, u"\\\\kept");
    EXPECT_EQ(CUXNetworkTreeCtrl::IsDoubleClickBlocked(), c.blocked);
    ASSERT_FALSE(pal::ui::Shown().empty());
    // The result is IDCANCEL in all four cases, so this check is what ties the closing to the
    // case's own step and not to the driver.
    EXPECT_FALSE(pal::ui::Shown().back().closed_by_driver);
  }
}

// The press and the release come through the message loop's filter, as
// the user's do (the driver's pointer sends them straight to the window).
void Deliver(HWND window, UINT message, POINT client) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
  // The cast keeps the low 16 bits of a negative coordinate: -300 becomes 0xFED4, which a handler
  // reading a signed 16-bit value gets back as -300.
  msg.lParam = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  // Dispatched only if the filter did not consume the message, as a message loop does; otherwise
  // the button would handle it twice.
  if (!AfxPreTranslateMessage(&msg)) DispatchMessageW(&msg);
}

// Presses inside the close button and releases elsewhere, three times in one showing. That works
// only while such a release does not close the dialog. The focus must return to whichever control
// had it before the press, the tree or Cancel, and not to a fixed one.
TEST_F(SelectorTest, ReleasingTheCloseButtonOutsideGivesTheFocusBack) {
  struct Case {
    int before;     // the control with the focus before the press
    POINT release;  // in the close button's client coordinates
    int after;
  } const cases[] = {
      {Selector::kTreeId, {-300, 30}, Selector::kTreeId},
      {IDCANCEL, {-10, 100}, IDCANCEL},
      {Selector::kTreeId, {30, 5}, Selector::kTreeId},
  };
  std::vector<int> after;
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    Selector* s = Of(window);
    WaitFilled(s);
    for (const Case& c : cases) {
      if (c.before == Selector::kTreeId)
        s->Tree().SetFocus();
      else
        s->GetDlgItem(c.before)->SetFocus();
      HWND close = s->GetDlgItem(Selector::kCloseId)->m_hWnd;
      Deliver(close, WM_LBUTTONDOWN, POINT{5, 5});
      Deliver(close, WM_LBUTTONUP, c.release);
      after.push_back(FocusId());
    }
  }));
  pal::ui::Queue(pal::ui::Click(IDCANCEL));
  std::u16string path;
  EXPECT_EQ(Run(path), IDCANCEL);
  ASSERT_EQ(after.size(), std::size(cases));
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], cases[i].after) << i;
}

// Holds a selector made with Create, so there is no modal loop: the tests show the window
// themselves and pump messages while they wait. The window must be destroyed before the worker
// count is checked.
class ShownSelectorTest : public NeighbourhoodTest {
 protected:
  void SetUp() override {
    NeighbourhoodTest::SetUp();
    selector_ = std::make_unique<Selector>();
    ASSERT_TRUE(selector_->Create(Selector::kTemplateId, nullptr));
  }
  void TearDown() override {
    if (selector_->m_hWnd) selector_->DestroyWindow();
    selector_.reset();
    EXPECT_EQ(CUXNetworkTreeCtrl::LiveWorkers(), 0);
    NeighbourhoodTest::TearDown();
  }
  // Tells whether a press on the window posts the caption press that starts a move. PM_REMOVE
  // takes that message out of the queue, so no move really begins and a later call cannot find it
  // again.
  bool DragAsked() {
    selector_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 300));
    MSG msg;
    return PeekMessageW(&msg, selector_->m_hWnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE) != FALSE;
  }
  std::unique_ptr<Selector> selector_;
};

// Before the first showing nothing has been listed, so a press must not ask for a drag. Once the
// fill has expanded the Network node, the same press does.
TEST_F(ShownSelectorTest, TheWindowDragsOnlyOnceAnExpansionHasCompleted) {
  CRect window;
  selector_->GetWindowRect(&window);
  EXPECT_EQ(window.Size(), CSize(Selector::kWidth, Selector::kHeight));
  EXPECT_FALSE(selector_->IsDragAllowed());
  EXPECT_FALSE(DragAsked());
  selector_->ShowWindow(SW_SHOW);
  WaitFilled(&*selector_);
  EXPECT_TRUE(selector_->IsDragAllowed());
  EXPECT_TRUE(DragAsked());
}

TEST_F(ShownSelectorTest, ASecondShowingFillsAgainAndFramesTheTreeOnce) {
  // Counts the direct children by window text; a tree framed again on the second showing would
  // make it 2.
  auto scrollWindows = [&] {
    int n = 0;
    for (CWnd* child = selector_->GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
      CString text;
      child->GetWindowText(text);
      n += text == CString(u"CUXSkinScrollWnd");
    }
    return n;
  };
  selector_->ShowWindow(SW_SHOW);
  WaitFilled(&*selector_);
  OpenMachine(&*selector_, u"office");
  // The tree's grandparent is its frame. The handle is kept to show that the second showing uses
  // the same window and not a new one.
  HWND frame = ::GetParent(::GetParent(selector_->Tree().m_hWnd));
  selector_->ShowWindow(SW_HIDE);
  selector_->ShowWindow(SW_SHOW);
  WaitFilled(&*selector_);
  EXPECT_EQ(selector_->GetShowCount(), 2);
  EXPECT_EQ(scrollWindows(), 1);
  EXPECT_EQ(::GetParent(::GetParent(selector_->Tree().m_hWnd)), frame);
  EXPECT_EQ(ChildTexts(selector_->Tree(), NetworkNode(&*selector_)),
            (std::vector<std::u16string>{u"archive-srv", u"office"}));
  // The selector itself is visible here, so a false answer comes from the control and not from a
  // hidden parent.
  for (int id : {Selector::kHiddenText1Id, Selector::kHiddenText2Id, Selector::kPathEditId})
    EXPECT_FALSE(selector_->GetDlgItem(id)->IsWindowVisible()) << id;
}

// Cancels while the slow listing is still running and measures from the last look inside the
// dialog to Run's return, so that the time includes the wait for the worker.
TEST_F(SelectorTest, ClosingWhileASlowServerIsListedJoinsEveryWorkerWithinThreeSeconds) {
  const fs::path slow = pal::Root() / "unc" / "slowpoke";
  for (int i = 0; i < 40; ++i) fs::create_directories(slow / ("share" + std::to_string(i)));
  pal::testing::SetNetworkListingDelay(u"slowpoke", 150);
  std::chrono::steady_clock::time_point closing;
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    Selector* s = Of(window);
    WaitFilled(s);
    // Not followed by a wait, unlike in OpenMachine: the worker has to be still alive when Cancel
    // is clicked.
    s->Tree().Expand(ChildNamed(s->Tree(), NetworkNode(s), u"slowpoke"), TVE_EXPAND);
    EXPECT_EQ(CUXNetworkTreeCtrl::LiveWorkers(), 1);
    closing = std::chrono::steady_clock::now();
  }));
  pal::ui::Queue(pal::ui::Click(IDCANCEL));
  std::u16string path;
  EXPECT_EQ(Run(path), IDCANCEL);
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(3));
  EXPECT_EQ(CUXNetworkTreeCtrl::LiveWorkers(), 0);
}

TEST_F(SelectorTest, TheSelectorWithAShareChosenMatchesItsGoldenPng) {
  const std::u16string out = u"C:\\network_selector.png";
  pal::ui::Queue(pal::ui::Call([&](HWND window) {
    Selector* s = Of(window);
    // Moves the window to the corner without changing its size, so the picture is taken at a fixed
    // place.
    s->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    WaitFilled(s);
    HTREEITEM office = OpenMachine(s, u"office");
    ClickItem(s, ChildNamed(s->Tree(), office, u"Scans"));
    // The picture waits until no worker or expansion is open, as a late delivery could change the
    // tree while it is drawn.
    ASSERT_TRUE(PumpUntil([&] { return Idle(s); }));
    ASSERT_TRUE(pal::ui::SavePicture(window, out));
  }));
  pal::ui::Queue(pal::ui::Click(IDCANCEL));
  std::u16string path;
  Run(path);
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PELLACORE_TESTS_DIR) / "golden" / "network_selector.png"));
}

}  // namespace
}  // namespace pellacore::test
