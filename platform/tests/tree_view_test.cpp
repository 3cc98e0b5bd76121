// The tree view as a sheet uses it: expansion and its notifications, the
// next-item codes, sorting, hit tests and clicks, check boxes, label
// editing, and its picture pinned by a golden PNG.
#include <filesystem>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "control_host.h"
#include "golden.h"
#include "pal/controls.h"
#include "pal/image_list.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "sandbox.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Packs x into the low word and y into the high word, as mouse messages carry them: At(5, 7) gives
// 0x00070005. The casts keep the low 16 bits of each, so y cannot spill into x.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Appends an item after its last sibling and returns its handle, which the caller needs for every
// later message about it. The normal and selected image are the same index, so selecting an item
// does not change its picture.
HTREEITEM Insert(HWND tree, HTREEITEM parent, const char16_t* text, LPARAM data = 0, int image = 0) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  // The structure's text pointer is not const because the same item structure also serves for
  // reading text back; an insertion only reads it.
  insert.item.pszText = const_cast<LPWSTR>(text);
  insert.item.lParam = data;
  insert.item.iImage = insert.item.iSelectedImage = image;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Reads at most 63 characters and the terminator. When the tree refuses the item the result is
// "(none)", so a failed comparison shows a readable name instead of a handle.
std::u16string TextOf(HWND tree, HTREEITEM item) {
  WCHAR text[64] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = 64;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return u"(none)";
  return text;
}

// The relation asked for goes in wParam and the starting item in lParam. Codes that ask about the
// whole tree, such as TVGN_ROOT, TVGN_CARET or TVGN_FIRSTVISIBLE, are sent with a null item.
HTREEITEM Next(HWND tree, UINT code, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// Gives the rectangle in client coordinates, of the label alone if text_only is set and of the
// whole row otherwise. The item must be in a shown row: a refused query fails the test here and
// leaves a meaningless rectangle.
RECT RowRect(HWND tree, HTREEITEM item, bool text_only = false) {
  RECT r{};
  // TVM_GETITEMRECT takes the item handle in the first bytes of the very RECT it fills. Copying
  // the bytes puts the handle there without reading or writing the RECT through a pointer of
  // another type.
  std::memcpy(&r, &item, sizeof item);
  EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, text_only, reinterpret_cast<LPARAM>(&r)));
  return r;
}

// Trays (Tray 1, Tray 2), Finishing (Staple, Punch), Paper.
class TreeViewTest : public pal::test::SandboxTest {
 protected:
  // The insertion order differs from both sort orders the sorting test expects. By text the roots
  // are Finishing, Paper, Trays; by descending data they are Trays (3), Paper (2), Finishing (1).
  // The tree holds seven items, and its control id is 200.
  HWND MakeTree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, int height = 200) {
    tree_ = host_.Add(WC_TREEVIEWW, style, 10, 10, 200, height, 200);
    EXPECT_TRUE(tree_);
    trays_ = Insert(tree_, TVI_ROOT, u"Trays", 3);
    tray1_ = Insert(tree_, trays_, u"Tray 1", 31);
    tray2_ = Insert(tree_, trays_, u"Tray 2", 32);
    finishing_ = Insert(tree_, TVI_ROOT, u"Finishing", 1);
    staple_ = Insert(tree_, finishing_, u"Staple", 11);
    punch_ = Insert(tree_, finishing_, u"Punch", 12);
    paper_ = Insert(tree_, TVI_ROOT, u"Paper", 2);
    // Forgets what was notified while the tree was being made, so that each test counts only what
    // it causes itself.
    host_.heard.clear();
    return tree_;
  }
  // Keeps only the expansion and deletion notifications, in the order heard. Deletions are
  // included because a collapse with reset reports itself through them.
  Lines Expansions() { return host_.Heard({TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW, TVN_DELETEITEMW}); }
  // The mask asks for a single state bit, so any nonzero answer means the branch is open.
  bool Expanded(HTREEITEM item) {
    return SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) != 0;
  }
  pal::test::ControlHost host_{300, 260};
  HWND tree_ = nullptr;
  // Handles are good only as long as their items live: a collapse with reset deletes the children,
  // and tray1_ and tray2_ must not be used after it.
  HTREEITEM trays_{}, tray1_{}, tray2_{}, finishing_{}, staple_{}, punch_{}, paper_{};
};

TEST_F(TreeViewTest, ExpansionNotifiesAsWindowsDoes) {
  MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SINGLEEXPAND);
  bool refuse = false;
  // A nonzero answer to TVN_ITEMEXPANDINGW forbids the change. The flag is captured by reference,
  // so a case can switch the refusal on for one click.
  host_.on_notify = [&](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ITEMEXPANDINGW && refuse; };
  // Finds the button by asking the tree: it tries x from 0 to 59 along the middle of the row and
  // returns the first point reported as the button. The test thus holds no button position of its
  // own, but relies on TVM_HITTEST being right.
  auto button_of = [&](HTREEITEM item) {
    RECT r = RowRect(tree_, item);
    TVHITTESTINFO hit{};
    for (int x = 0; x < 60; ++x) {
      hit.pt = POINT{x, (r.top + r.bottom) / 2};
      SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      if (hit.flags == TVHT_ONITEMBUTTON) return hit.pt;
    }
    ADD_FAILURE() << "no button";
    return hit.pt;
  };
  // One step: what to do, the notifications it must cause in exact order, and whether Trays must
  // be open afterwards.
  struct Case {
    const char* name;
    std::function<void()> act;
    Lines heard;
    bool trays_expanded;
  };
  // The cases share one tree, and each starts from the state the one before left, so their order
  // matters. Trays goes open, closed, open by the toggle, closed by the click, then stays closed.
  // The "silent" cases hold only because the first case has already set the once-expanded mark.
  const Case cases[] = {
      {"the first expansion by the program is told",
       [&] { EXPECT_TRUE(SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays_))); },
       {"TVN_ITEMEXPANDINGW", "TVN_ITEMEXPANDEDW"}, true},
      {"once expanded, the program's collapse is silent",
       [&] { SendMessageW(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(trays_)); }, {}, false},
      {"the program's expansion again is silent",
       [&] { SendMessageW(tree_, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(trays_)); }, {}, true},
      {"the user's click on the button is always told",
       [&] {
         // The toggle before this left Trays open, so this click collapses it, and unlike the
         // program's collapse it is notified.
         POINT pt = button_of(trays_);
         SendMessageW(tree_, WM_LBUTTONDOWN, 0, At(pt.x, pt.y));
       },
       {"TVN_ITEMEXPANDINGW", "TVN_ITEMEXPANDEDW"}, false},
      {"the parent may refuse the user's expansion",
       [&] {
         // Refusal lasts for this one click. Left on, it would also block the later expansions
         // that the test expects to succeed.
         refuse = true;
         POINT pt = button_of(trays_);
         SendMessageW(tree_, WM_LBUTTONDOWN, 0, At(pt.x, pt.y));
         refuse = false;
       },
       {"TVN_ITEMEXPANDINGW"}, false},
      {"collapse-reset drops the children and the once-expanded mark",
       [&] {
         // TVE_COLLAPSERESET works together with TVE_COLLAPSE. Trays is already closed here, yet
         // its children must still go, one TVN_DELETEITEMW for Tray 1 and one for Tray 2.
         SendMessageW(tree_, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(trays_));
         EXPECT_EQ(Next(tree_, TVGN_CHILD, trays_), nullptr);
         EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(trays_), TVIS_EXPANDEDONCE), 0);
       },
       {"TVN_DELETEITEMW", "TVN_DELETEITEMW"}, false},
      {"an item without children does not expand",
       [&] { EXPECT_FALSE(SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays_))); }, {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before each step, so that the list compared below holds that step's notifications
    // alone.
    host_.heard.clear();
    c.act();
    EXPECT_EQ(Expansions(), c.heard);
    EXPECT_EQ(Expanded(trays_), c.trays_expanded);
  }
  // A single-expand tree opens the chosen branch and closes the others.
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(paper_));  // no children: stays
  // Trays lost its children to the reset above and could not open without a new one. It has to be
  // open here for the click on Finishing to have a branch to close.
  Insert(tree_, trays_, u"Tray 3");
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays_));
  RECT finishing = RowRect(tree_, finishing_, true);
  // Three pixels inside the label, not on the button: choosing the item is what opens it under
  // TVS_SINGLEEXPAND, and it also moves the caret there.
  SendMessageW(tree_, WM_LBUTTONDOWN, 0, At(finishing.left + 3, finishing.top + 3));
  EXPECT_TRUE(Expanded(finishing_));
  EXPECT_FALSE(Expanded(trays_));
  EXPECT_EQ(Next(tree_, TVGN_CARET, nullptr), finishing_);
}

// As with Windows' common controls, the tree tells the parent it was made
// with, also once it has been moved into another window (a scroll frame).
TEST_F(TreeViewTest, AMovedTreeStillNotifiesTheParentItWasMadeWith) {
  MakeTree();
  // The frame is a child of the tree's present parent, so after the move the host is the tree's
  // grandparent, no longer its parent.
  HWND frame = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 250, 230, GetParent(tree_), nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(frame);
  SetParent(tree_, frame);
  ASSERT_EQ(GetParent(tree_), frame);
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays_));
  EXPECT_EQ(Expansions(), (Lines{"TVN_ITEMEXPANDINGW", "TVN_ITEMEXPANDEDW"}));
  // Destroying the frame destroys the tree within it. This has to follow the check above, since
  // Expansions() would also list any deletions notified on the way.
  DestroyWindow(frame);
}

TEST_F(TreeViewTest, NextItemCodesFollowWhatIsShown) {
  MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT, 60);  // three rows a page
  // With only Finishing open the shown rows are Trays, Finishing, Staple, Punch, Paper. The
  // visible-neighbour cases below are steps along this list.
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(finishing_));
  struct Case {
    const char* name;
    UINT code;
    HTREEITEM from;
    HTREEITEM expected;
  };
  const Case cases[] = {
      {"root", TVGN_ROOT, nullptr, trays_},
      {"child", TVGN_CHILD, finishing_, staple_},
      {"parent", TVGN_PARENT, punch_, finishing_},
      {"a root item has no parent", TVGN_PARENT, trays_, nullptr},
      {"next sibling", TVGN_NEXT, staple_, punch_},
      {"previous sibling", TVGN_PREVIOUS, finishing_, trays_},
      {"the first visible row", TVGN_FIRSTVISIBLE, nullptr, trays_},
      {"next visible skips a collapsed branch", TVGN_NEXTVISIBLE, trays_, finishing_},
      {"next visible enters an expanded one", TVGN_NEXTVISIBLE, finishing_, staple_},
      {"previous visible leaves it", TVGN_PREVIOUSVISIBLE, paper_, punch_},
      {"an item inside a collapsed branch has no visible neighbour", TVGN_NEXTVISIBLE, tray1_, nullptr},
      {"the last visible item", TVGN_LASTVISIBLE, nullptr, paper_},
      {"no caret yet", TVGN_CARET, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares texts, not handles, so a failure names the items. This is as strict as comparing
    // handles because all seven texts differ; a null item on both sides gives the same text too.
    EXPECT_EQ(TextOf(tree_, Next(tree_, c.code, c.from)), TextOf(tree_, c.expected));
  }
  // Scrolling an item to the top makes it the first visible one, as far as
  // the rows below fill the page.
  EXPECT_EQ(SendMessageW(tree_, TVM_GETVISIBLECOUNT, 0, 0), 60 / SendMessageW(tree_, TVM_GETITEMHEIGHT, 0, 0));
  // Five rows at three a page leave row 2 as the lowest possible top row. Staple is row 2, so it
  // can just reach the top.
  ASSERT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(staple_)));
  EXPECT_EQ(Next(tree_, TVGN_FIRSTVISIBLE, nullptr), staple_);
  EXPECT_EQ(RowRect(tree_, staple_).top, 0);
  // Paper is row 4, but with it on top two of the three places would be empty. The request
  // succeeds and the top stays at row 2, Staple.
  ASSERT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(paper_)));
  EXPECT_EQ(Next(tree_, TVGN_FIRSTVISIBLE, nullptr), staple_);
  // Making a hidden item the first visible one opens its branch.
  ASSERT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(tray2_)));
  // Tray 2 was hidden in a closed branch. With Trays open the rows are Trays, Tray 1, Tray 2,
  // Finishing, Staple, Punch, Paper, so Tray 2 is row 2 and may stand at the top.
  EXPECT_TRUE(Expanded(trays_));
  EXPECT_EQ(Next(tree_, TVGN_FIRSTVISIBLE, nullptr), tray2_);
  // The vertical bar follows the rows shown, and scrolls the tree.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(tree_, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 6);  // seven rows with both branches open
  // The bar counts in rows, not pixels: position 2 is the index of the top row. One line up
  // therefore makes row 1, Tray 1, the first.
  EXPECT_EQ(info.nPos, 2);
  SendMessageW(tree_, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  EXPECT_EQ(Next(tree_, TVGN_FIRSTVISIBLE, nullptr), tray1_);
  // Selecting the caret scrolls it into view.
  ASSERT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(trays_)));
  EXPECT_EQ(Next(tree_, TVGN_FIRSTVISIBLE, nullptr), trays_);
  EXPECT_EQ(Next(tree_, TVGN_CARET, nullptr), trays_);
}

// The comparer gets the items' data values, not their handles. A negative result puts a first: for
// 3 and 1 it returns -1, so 3 comes before 1.
int ByDataDescending(LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : a > b ? -1 : 0; }
// Claims that the first argument goes first whichever way round a pair is given, so no order can
// satisfy it.
int Contradict(LPARAM, LPARAM, LPARAM) { return -1; }

TEST_F(TreeViewTest, ChildrenSortByTextOrByTheCallersComparer) {
  MakeTree();
  // Walks the top level from the first root through its next siblings, so the result is the order
  // the tree holds, whatever is expanded.
  auto roots = [&] {
    std::vector<std::u16string> out;
    for (HTREEITEM i = Next(tree_, TVGN_ROOT, nullptr); i; i = Next(tree_, TVGN_NEXT, i)) out.push_back(TextOf(tree_, i));
    return out;
  };
  ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(roots(), (std::vector<std::u16string>{u"Finishing", u"Paper", u"Trays"}));
  // One structure serves several calls below; only the parent or the comparer is changed between
  // them.
  TVSORTCB sort{TVI_ROOT, ByDataDescending, 0};
  ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  EXPECT_EQ(roots(), (std::vector<std::u16string>{u"Trays", u"Paper", u"Finishing"}));
  // Of Finishing's children Punch has data 12 and Staple 11, so descending order brings Punch to
  // the front although it was inserted second.
  sort.hParent = finishing_;
  ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  EXPECT_EQ(TextOf(tree_, Next(tree_, TVGN_CHILD, finishing_)), u"Punch");
  // A comparer that contradicts itself loses no item; bad calls are refused.
  sort.lpfnCompare = Contradict;
  // The sort still reports success, and the resulting order is left unchecked. What must hold is
  // the count of seven: a sort may shuffle items but not drop or repeat them.
  ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 7);
  sort.lpfnCompare = nullptr;
  EXPECT_FALSE(SendMessageW(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  // The parent here is the address of a local variable, a pointer that is not null and names no
  // item. The tree has to recognise that it is not one of its own.
  TVSORTCB gone{reinterpret_cast<HTREEITEM>(&sort), ByDataDescending, 0};
  EXPECT_FALSE(SendMessageW(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&gone)));
  // Inserting with TVI_SORT puts the item in its place.
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_SORT;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<LPWSTR>(u"Output");
  // The comparer left the roots as Trays, Paper, Finishing. They must be in text order again
  // before the insertion, or there would be no one right place for Output between Finishing and
  // Paper.
  SendMessageW(tree_, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(TVI_ROOT));
  SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
  EXPECT_EQ(roots(), (std::vector<std::u16string>{u"Finishing", u"Output", u"Paper", u"Trays"}));
}

// The tree's own bar shows while its rows do not fit, and the pointer and
// the wheel scroll it.
TEST_F(TreeViewTest, TheOwnBarFollowsTheRowsShownAndThePointerScrollsIt) {
  // Made with no height because the right height depends on the row height, which only the tree
  // can tell. It is then sized to exactly four rows, whatever the font.
  MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0);
  const int h = static_cast<int>(SendMessageW(tree_, TVM_GETITEMHEIGHT, 0, 0));
  MoveWindow(tree_, 10, 10, 200, 4 * h, TRUE);  // four rows a page
  // Reads the window's own style bit, which is set while the bar shows.
  auto shown = [&] { return (GetWindowLongW(tree_, GWL_STYLE) & WS_VSCROLL) != 0; };
  EXPECT_FALSE(shown());  // three rows
  // A click on the button of Trays expands it: five rows.
  RECT trays = RowRect(tree_, trays_, true);
  // Without images or check boxes the button lies directly left of the label, so ten pixels to the
  // left hits it. Drive works in screen coordinates, hence the conversion from the tree's client
  // area.
  host_.Drive({pal::ui::ClickAt(pal::test::ControlHost::OnScreen(tree_, trays.left - 10, (trays.top + trays.bottom) / 2))});
  EXPECT_TRUE(Expanded(trays_));
  EXPECT_TRUE(shown());
  RECT window{};
  // The bar lies outside the client area, so its arrows are located from the window rectangle, at
  // half a bar's width and half an arrow's height from the corners.
  GetWindowRect(tree_, &window);
  const LONG bar = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CYVSCROLL);
  struct Case {
    const char* name;
    pal::ui::Step step;
    HTREEITEM first;
  };
  // Five rows at four a page allow only rows 0 and 1 at the top. One step down reaches Tray 1, the
  // second can go no further, and a wheel notch, which may ask for several rows, stops there too.
  const Case cases[] = {
      {"the down arrow scrolls a row", pal::ui::ClickAt(POINT{window.right - bar / 2, window.bottom - arrow / 2}), tray1_},
      {"it stops at the last page", pal::ui::ClickAt(POINT{window.right - bar / 2, window.bottom - arrow / 2}), tray1_},
      {"the up arrow scrolls back", pal::ui::ClickAt(POINT{window.right - bar / 2, window.top + arrow / 2}), trays_},
      {"a notch of the wheel scrolls down as far as it can",
       pal::ui::WheelAt(pal::test::ControlHost::OnScreen(tree_, 50, 5), -WHEEL_DELTA), tray1_},
  };
  // Windows sends wheel messages to the window with the focus, so the tree needs it before the
  // wheel case.
  SetFocus(tree_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each step starts with the pointer moved to the screen's corner, so no case depends on where
    // the last one left it.
    host_.Drive({pal::ui::MoveTo(POINT{0, 0}), c.step});
    EXPECT_EQ(Next(tree_, TVGN_FIRSTVISIBLE, nullptr), c.first);
  }
  // Collapsed again, all rows fit: the first row shows and the bar goes.
  SendMessageW(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(trays_));
  EXPECT_EQ(Next(tree_, TVGN_FIRSTVISIBLE, nullptr), trays_);
  EXPECT_FALSE(shown());
}

// However the selection moves (the program's TVM_SELECTITEM, the keys, the
// user's choosing an item below the view), the new item is in view by the
// time the parent hears TVN_SELCHANGED, so that what the parent places
// beside the item's row (a common property sheet's list) lands on it.
TEST_F(TreeViewTest, ANewSelectionIsInViewWhenTheParentHearsOfIt) {
  MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0);
  const int h = static_cast<int>(SendMessageW(tree_, TVM_GETITEMHEIGHT, 0, 0));
  MoveWindow(tree_, 10, 10, 200, 2 * h, TRUE);  // two rows a page
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays_));
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(finishing_));
  RECT client{};
  GetClientRect(tree_, &client);
  std::vector<std::string> heard;
  // The check runs inside the notification, while the tree is still in the middle of the change.
  // Looking after the call had returned would also pass a tree that scrolls too late.
  host_.on_notify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != TVN_SELCHANGEDW) return 0;
    const HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(hdr)->itemNew.hItem;
    RECT row{};
    std::memcpy(&row, &item, sizeof item);
    // Asks directly instead of through RowRect, which would fail the test on a refused query. Here
    // a refusal simply counts as out of view.
    const bool known = SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)) != 0;
    const bool inView = known && row.top >= client.top && row.bottom <= client.bottom;
    heard.push_back(pal::ToUtf8(TextOf(tree_, item)) + (inView ? " in view" : " out of view"));
    return 0;
  };
  struct Case {
    const char* name;
    std::function<void()> move;
    const char* expected;
  };
  // All seven rows are open and two fit, so every move leaves the present view: to Paper, row 6,
  // back to Trays, row 0, then down to Punch, row 5. The 200 in the last case is the tree's
  // control id.
  const Case cases[] = {
      {"the program selects the last item",
       [&] { SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(paper_)); }, "Paper in view"},
      {"Home selects the first item",
       [&] {
         SetFocus(tree_);
         SendMessageW(tree_, WM_KEYDOWN, VK_HOME, 0);
       },
       "Trays in view"},
      {"the user chooses an item below the view",
       [&] { host_.Drive({pal::ui::SelectText(200, u"Punch")}); }, "Punch in view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    c.move();
    // Comparing the whole list also demands exactly one notification for each move.
    EXPECT_EQ(heard, std::vector<std::string>{c.expected});
  }
}

// Rows wider than the view scroll sideways: the horizontal bar spans the
// widest row shown, WM_HSCROLL moves by an indent or a page, and making an
// item visible brings its label into view, its start first.
TEST_F(TreeViewTest, WideRowsScrollSidewaysAndEnsureVisibleBringsTheLabelIn) {
  MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 200);
  MoveWindow(tree_, 10, 10, 120, 200, TRUE);
  // The long label sits two levels below Trays, so it widens the view only once both Trays and
  // Tray 1 are open.
  HTREEITEM manual = Insert(tree_, tray1_, u"Manual feed for envelopes and heavy card stock");
  HTREEITEM envelopes = Insert(tree_, tray2_, u"Envelopes C5");
  auto shown = [&] { return (GetWindowLongW(tree_, GWL_STYLE) & WS_HSCROLL) != 0; };
  auto bar = [&] {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(tree_, SB_HORZ, &info));
    return info;
  };
  auto client = [&] {
    RECT r{};
    GetClientRect(tree_, &r);
    return r;
  };
  EXPECT_FALSE(shown());  // the wide rows are in collapsed branches
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays_));
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(tray1_));
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(tray2_));
  ASSERT_TRUE(shown());
  // Measured while the view is at its left edge. The later checks subtract the scroll position
  // from this rectangle.
  const RECT wide = RowRect(tree_, manual, true);
  const SCROLLINFO first = bar();
  EXPECT_EQ(first.nMax + 1, wide.right);  // from the left edge to the widest label's end
  EXPECT_EQ(static_cast<LONG>(first.nPage), client().right);
  EXPECT_EQ(first.nPos, 0);
  const int indent = static_cast<int>(SendMessageW(tree_, TVM_GETINDENT, 0, 0));
  // The largest position at which the page still ends with the range. With nMax 299 and a page of
  // 120 it is 180, and the view then covers 180 to 299.
  const int last = first.nMax - static_cast<int>(first.nPage) + 1;
  struct Case {
    const char* name;
    // The thumb position travels in the high word of wParam and matters only for SB_THUMBPOSITION;
    // the other cases pass 0.
    WORD code, thumb;
    int pos;
  };
  // Each case moves on from the position the one before reached. With an indent of 19, a page of
  // 120 and an end at 180, the first three give 19, 139 and 120. The minimum covers fonts for
  // which a page more would pass the end.
  const Case cases[] = {
      {"a step right is an indent", SB_LINERIGHT, 0, indent},
      {"a page right is the view's width, held at the end", SB_PAGERIGHT, 0, std::min(indent + static_cast<int>(first.nPage), last)},
      {"a step left from the end", SB_LINELEFT, 0, std::min(indent + static_cast<int>(first.nPage), last) - indent},
      {"the thumb puts it where it is dragged", SB_THUMBPOSITION, 5, 5},
      {"left goes to the start", SB_LEFT, 0, 0},
      {"a step left at the start stays", SB_LINELEFT, 0, 0},
      {"right goes to the end", SB_RIGHT, 0, last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(tree_, WM_HSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
    EXPECT_EQ(bar().nPos, c.pos);
    // Rows, hit tests and item rectangles move with the scroll.
    EXPECT_EQ(RowRect(tree_, manual, true).left, wide.left - c.pos);
  }
  // The left arrow of the bar, pressed by the pointer, steps back.
  RECT window{};
  GetWindowRect(tree_, &window);
  const LONG arrow = GetSystemMetrics(SM_CXHSCROLL), height = GetSystemMetrics(SM_CYHSCROLL);
  host_.Drive({pal::ui::ClickAt(POINT{window.left + arrow / 2, window.bottom - height / 2})});
  // The last case left the view at its right end, so one step back is an indent short of it.
  EXPECT_EQ(bar().nPos, last - indent);
  // Making an item visible: a short one scrolled off to the left comes back
  // to the left edge; one cut at the right ends at the right edge; one wider
  // than the view shows its start.
  SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(trays_));
  EXPECT_EQ(RowRect(tree_, trays_, true).left, 0);
  SendMessageW(tree_, WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
  // A precondition: unless the label is cut at the right edge, the call below would have nothing
  // to do and the check would prove nothing.
  ASSERT_GT(RowRect(tree_, envelopes, true).right, client().right);
  SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(envelopes));
  const RECT cut = RowRect(tree_, envelopes, true);
  EXPECT_EQ(cut.right, client().right);
  // A left side still inside the view shows that the label fits whole, which sets this case apart
  // from the too wide one below.
  EXPECT_GT(cut.left, 0);
  SendMessageW(tree_, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(manual));
  EXPECT_EQ(RowRect(tree_, manual, true).left, 0);
  // Collapsed, the rows fit again: the bar goes and the view is back at its
  // left edge.
  SendMessageW(tree_, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  SendMessageW(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(trays_));
  EXPECT_FALSE(shown());
  // Trays lies two levels above the long item, so its label starts two indents further left. The
  // equality holds only if the scroll position is back at 0.
  EXPECT_EQ(RowRect(tree_, trays_, true).left, wide.left - 2 * indent);
  // TVS_NOHSCROLL cuts wide rows without a bar; TVS_NOSCROLL shows neither
  // bar however many rows there are, and takes away those shown.
  SetWindowLongW(tree_, GWL_STYLE, GetWindowLongW(tree_, GWL_STYLE) | TVS_NOHSCROLL);
  // Closing Trays did not close Tray 1 within it, so this one expansion shows the long row again.
  // It must now appear without a bar.
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays_));
  EXPECT_FALSE(shown());
  SetWindowLongW(tree_, GWL_STYLE, GetWindowLongW(tree_, GWL_STYLE) & ~TVS_NOHSCROLL);
  // Forty pixels are too few for the rows and 120 too narrow for the long label, so both bars must
  // be there before TVS_NOSCROLL can take them away.
  MoveWindow(tree_, 10, 10, 120, 40, TRUE);
  ASSERT_TRUE(shown());
  ASSERT_TRUE(GetWindowLongW(tree_, GWL_STYLE) & WS_VSCROLL);
  SetWindowLongW(tree_, GWL_STYLE, GetWindowLongW(tree_, GWL_STYLE) | TVS_NOSCROLL);
  // The height differs from the last one, so this is a real resize after the style change.
  MoveWindow(tree_, 10, 10, 120, 50, TRUE);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(GetWindowLongW(tree_, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(TreeViewTest, ClicksHitTheirPartOfTheRow) {
  MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(finishing_));
  // The points below are measured from this label, so they follow the font. Only the indent and
  // the empty area use fixed positions.
  RECT label = RowRect(tree_, staple_, true);
  const int y = (label.top + label.bottom) / 2;
  struct Case {
    const char* name;
    POINT pt;
    UINT flags;
    HTREEITEM item;
  };
  // Going left from the label the row holds the check box, the button's column and the indent.
  // Staple is one level deep, so x = 2 falls in the indent. The five rows end well above y = 190.
  const Case cases[] = {
      {"the label", {label.left + 4, y}, TVHT_ONITEMLABEL, staple_},
      {"right of the label", {label.right + 5, y}, TVHT_ONITEMRIGHT, staple_},
      {"the check box", {label.left - 8, y}, TVHT_ONITEMSTATEICON, staple_},
      {"the indent", {2, y}, TVHT_ONITEMINDENT, staple_},
      {"below the rows", {label.left, 190}, TVHT_NOWHERE | TVHT_BELOW, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVHITTESTINFO hit{};
    hit.pt = c.pt;
    // The message answers twice: it returns the item, null below the rows, and writes the flags
    // into the structure.
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), c.item);
    EXPECT_EQ(hit.flags, c.flags);
  }
  // The state image index sits in bits 12 to 15, where a check box uses 1 for clear and 2 for
  // checked: 0x2000 shifted by 12 gives 2.
  auto checked = [&](HTREEITEM item) {
    return (SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) >> 12) == 2;
  };
  EXPECT_FALSE(checked(staple_));
  host_.Drive({pal::ui::ClickAt(pal::test::ControlHost::OnScreen(tree_, label.left - 8, y))});
  EXPECT_TRUE(checked(staple_));
  EXPECT_EQ(Next(tree_, TVGN_CARET, nullptr), staple_);
  // A click on the check box also selects the item, and the parent hears of the selection before
  // the click itself.
  EXPECT_EQ(host_.Heard({TVN_SELCHANGINGW, TVN_SELCHANGEDW, NM_CLICK}),
            (Lines{"TVN_SELCHANGINGW", "TVN_SELCHANGEDW", "NM_CLICK"}));
  // Space acts on the selected item, so this relies on the click above having made Staple the
  // caret.
  SendMessageW(tree_, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_FALSE(checked(staple_));
  // A double click toggles the item unless the parent takes it.
  RECT trays = RowRect(tree_, trays_, true);
  host_.heard.clear();
  const POINT on_trays = pal::test::ControlHost::OnScreen(tree_, trays.left + 3, trays.top + 3);
  host_.Drive({pal::ui::DoubleClickAt(on_trays)});
  EXPECT_TRUE(Expanded(trays_));
  // A nonzero answer to NM_DBLCLK says the parent has dealt with it. Trays is open by now, so if
  // the tree toggled it all the same it would close.
  host_.on_notify = [](NMHDR* hdr) -> LRESULT { return hdr->code == NM_DBLCLK; };
  host_.Drive({pal::ui::MoveTo(POINT{0, 0}), pal::ui::DoubleClickAt(on_trays)});
  EXPECT_TRUE(Expanded(trays_));
  // Left collapses the selected branch, then climbs to the parent.
  SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tray2_));
  SendMessageW(tree_, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(Next(tree_, TVGN_CARET, nullptr), trays_);
  SendMessageW(tree_, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_FALSE(Expanded(trays_));
}

TEST_F(TreeViewTest, LabelEditingKeepsWhatTheParentAccepts) {
  MakeTree(TVS_HASBUTTONS | TVS_EDITLABELS);
  LRESULT keep = TRUE;
  // The answer to TVN_ENDLABELEDITW decides whether the typed text is kept. The variable is
  // captured by reference, so each round below sets its own answer.
  host_.on_notify = [&](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ENDLABELEDITW ? keep : 0; };
  for (LRESULT answer : {TRUE, FALSE}) {
    SCOPED_TRACE(answer);
    keep = answer;
    HWND edit = reinterpret_cast<HWND>(SendMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(paper_)));
    ASSERT_TRUE(edit);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(tree_, TVM_GETEDITCONTROL, 0, 0)), edit);
    // The first round types Media and is accepted; the second types Stock and is refused. Both
    // rounds therefore end with Media.
    SetWindowTextW(edit, answer ? u"Media" : u"Stock");
    // Return ends the edit within this call: by the next line the edit window must be gone.
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(TextOf(tree_, paper_), u"Media");
  }
  HWND edit = reinterpret_cast<HWND>(SendMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(paper_)));
  ASSERT_TRUE(edit);
  SetWindowTextW(edit, u"Stock");
  EXPECT_TRUE(SendMessageW(tree_, TVM_ENDEDITLABELNOW, TRUE, 0));  // cancelled
  EXPECT_EQ(TextOf(tree_, paper_), u"Media");
  // Two edits ended by Return and one cancelled make three: the parent is told the end of an edit
  // even when nothing is to be kept.
  EXPECT_EQ(host_.Heard({TVN_ENDLABELEDITW}).size(), 3u);
}

// Makes a row of 16 by 16 cells, one for each colour, with a filled box on a magenta ground that
// the image lists later take as transparent. The caller owns the bitmap and must delete it.
HBITMAP Strip(std::initializer_list<COLORREF> colors) {
  // The bitmap is made to match the screen. One made to match a fresh memory context would be
  // monochrome and lose the colours.
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16 * static_cast<int>(colors.size()), 16);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 16 * static_cast<LONG>(colors.size()), 16};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &all, magenta);
  DeleteObject(magenta);
  int x = 0;
  for (COLORREF c : colors) {
    // FillRect leaves out the right and bottom edges, so the box is 12 by 10 pixels. In the second
    // cell, at x = 16, it covers 18 to 29.
    RECT inner{x + 2, 3, x + 14, 13};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &inner, brush);
    DeleteObject(brush);
    x += 16;
  }
  // The bitmap must be out of the context before it is handed on, as a bitmap can be selected into
  // only one at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// Expanded and collapsed branches with lines, buttons, images, state
// images and a selection.
TEST_F(TreeViewTest, TreePictureMatchesItsGoldenPng) {
  // TVS_SHOWSELALWAYS keeps the selection drawn when the tree lacks the focus, so the picture does
  // not depend on where the focus is.
  MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
  HBITMAP icons = Strip({RGB(220, 170, 40), RGB(0, 90, 200), RGB(0, 150, 60)});
  ImageList_AddMasked(images, icons, RGB(255, 0, 255));
  HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
  // State image 0 means none, so the white first cell only fills its place. Items with state 1
  // show the red box and those with state 2 the green one.
  HBITMAP marks = Strip({RGB(255, 255, 255), RGB(200, 0, 0), RGB(0, 160, 0)});
  ImageList_AddMasked(states, marks, RGB(255, 0, 255));
  SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
  for (auto [item, image, state] : {std::tuple{trays_, 0, 0}, {tray1_, 1, 2}, {tray2_, 1, 1}, {finishing_, 0, 0},
                                     {staple_, 2, 2}, {punch_, 2, 1}, {paper_, 0, 0}}) {
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    tv.hItem = item;
    tv.iImage = tv.iSelectedImage = image;
    // The mask limits the change to the state image bits; other state, such as an open branch,
    // stays as it is.
    tv.stateMask = TVIS_STATEIMAGEMASK;
    tv.state = static_cast<UINT>(state) << 12;
    SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  }
  // The child gives Paper a button. It stays hidden because Paper is left closed, as is Finishing,
  // so open and closed buttons appear in one picture.
  Insert(tree_, paper_, u"Plain");
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(trays_));
  SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tray2_));
  const std::u16string out = u"C:\\tree_view.png";
  ASSERT_TRUE(pal::ui::SavePicture(host_.window(), out));
  // The picture is saved under a Windows path, while the comparison reads a Linux file, hence the
  // conversion.
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), fs::path(PAL_TEST_SOURCE_DIR) / "golden" / "tree_view.png"));
  DestroyWindow(tree_);

  // A narrow tree in a client edge, its rows longer and more than it shows:
  // both bars inside the edge, scrolled down and to the right.
  pal::test::ControlHost narrow(160, 120);
  HWND small = narrow.Add(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 10, 10, 140, 100, 201, u"",
                          WS_EX_CLIENTEDGE);
  HTREEITEM sources = Insert(small, TVI_ROOT, u"Paper sources");
  for (const char16_t* text : {u"Tray 1 (plain paper)", u"Tray 2 (letterhead)", u"Manual feed for envelopes",
                               u"Large capacity feeder"})
    Insert(small, sources, text);
  Insert(small, TVI_ROOT, u"Finishing");
  SendMessageW(small, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(sources));
  // One row down and one indent to the right leave both bars away from their ends, and rows cut at
  // the top and left edges are drawn too.
  SendMessageW(small, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  SendMessageW(small, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
  const std::u16string scrolled = u"C:\\tree_scrolled.png";
  ASSERT_TRUE(pal::ui::SavePicture(narrow.window(), scrolled));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(scrolled),
                                       fs::path(PAL_TEST_SOURCE_DIR) / "golden" / "tree_scrolled.png"));
  // A tree does not own the image lists it is given, so the test frees them, and only after the
  // tree that drew from them has been destroyed. The lists hold copies of the bitmaps, which are
  // deleted separately.
  ImageList_Destroy(images);
  ImageList_Destroy(states);
  DeleteObject(icons);
  DeleteObject(marks);
}

}  // namespace
