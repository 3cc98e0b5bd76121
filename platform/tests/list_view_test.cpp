// The report-view list as a sheet uses it: its header, rectangles and hit
// tests, sorting, scrolling through its own bars, the user's clicks and
// check boxes, the tip of a cut-off label, custom and owner drawing, label
// editing, and its picture pinned by a golden PNG.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control_host.h"
#include "golden.h"
#include "pal/controls.h"
#include "pal/image_list.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pal/user.h"
#include "sandbox.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Drives list-view controls inside a ControlHost window, by messages and by simulated pointer
// steps, and checks what they answer, what they tell their parent and what they paint. The free
// helpers fill and read a list, and MakeList uses them to build the three-row list most tests
// start from. Notifications show up as text lines in the host's heard, and on_notify and on_draw
// let a test answer them, so heard is cleared before the act under study. Positions are mostly
// derived from the measured header and row heights. Many case tables run in order on one list,
// each case starting where the last one ended.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Inserts one column and requires the control to place it at the index asked for. A failed
// ASSERT_EQ here returns from this helper only; the calling test goes on.
void AddColumn(HWND list, int index, const char16_t* text, int width, int fmt = LVCFMT_LEFT) {
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  c.pszText = const_cast<LPWSTR>(text);
  c.cx = width;
  c.fmt = fmt;
  ASSERT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&c)), index);
}

// Appends a row, using the current item count as its index. The insert message sets only the
// label, so further texts follow as sub-items 1, 2 and so on: Letter, 8.5, 11 is one insert and
// two text messages. texts needs at least one entry, and is taken by value so that its strings are
// writable and outlive the messages. data becomes the item's lParam, which the sorting and drawing
// tests read back.
int AddRow(HWND list, std::vector<std::u16string> texts, LPARAM data = 0) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = texts[0].data();
  item.lParam = data;
  int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  for (size_t sub = 1; sub < texts.size(); ++sub) {
    LVITEMW text{};
    text.iSubItem = static_cast<int>(sub);
    text.pszText = texts[sub].data();
    SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&text));
  }
  return index;
}

// Reads a cell through a zeroed buffer, so a cell that yields nothing reads as an empty string.
// Texts over 63 characters would be cut.
std::u16string TextOf(HWND list, int item, int sub = 0) {
  WCHAR buffer[64] = {};
  LVITEMW it{};
  it.iSubItem = sub;
  it.pszText = buffer;
  it.cchTextMax = 64;
  SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&it));
  return buffer;
}

// The message takes its LVIR code in the rectangle's left field and overwrites it with the answer.
// A failure is recorded but the rectangle is still returned, so later comparisons may then see the
// code as a coordinate.
RECT ItemRect(HWND list, int item, int code) {
  RECT r{code, 0, 0, 0};
  EXPECT_TRUE(SendMessageW(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r)));
  return r;
}

// Here the input uses two fields, the code in left and the sub-item index in top; both are
// replaced by the result.
RECT SubItemRect(HWND list, int item, int sub, int code) {
  RECT r{code, sub, 0, 0};
  EXPECT_TRUE(SendMessageW(list, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&r)));
  return r;
}

// RECT has no equality operator, so the tests compare this text form, which also reads well in a
// failure message.
std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A report view of three columns (100, 80 and 60 pixels) and the forms.
class ListViewTest : public pal::test::SandboxTest {
 protected:
  // The row data 30, 10 and 20 differ from the row order on purpose, so that sorting by data has
  // something to move. The columns add up to 240 of the 300 pixels, which leaves an empty strip at
  // the right for hit tests. heard is cleared last, so a test does not see the notifications
  // caused by filling the list.
  HWND MakeList(DWORD style = 0, DWORD extended = 0, int height = 150) {
    HWND list = host_.Add(WC_LISTVIEWW, LVS_REPORT | style, 10, 10, 300, height, 100);
    EXPECT_TRUE(list);
    // A mask of 0 replaces the whole set of extended styles with the given one.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, extended);
    AddColumn(list, 0, u"Form", 100);
    AddColumn(list, 1, u"Width", 80, LVCFMT_RIGHT);
    AddColumn(list, 2, u"Height", 60);
    AddRow(list, {u"Letter", u"8.5", u"11"}, 30);
    AddRow(list, {u"A4", u"210", u"297"}, 10);
    AddRow(list, {u"Legal", u"8.5", u"14"}, 20);
    host_.heard.clear();
    return list;
  }
  // The header lies at the top of the list, so its height is also the y of the first row while the
  // list is unscrolled.
  int HeaderHeight(HWND list) {
    RECT r{};
    GetClientRect(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), &r);
    return r.bottom;
  }
  // Measured on row 0, so the list must not be empty.
  int RowHeight(HWND list) {
    RECT r = ItemRect(list, 0, LVIR_BOUNDS);
    return r.bottom - r.top;
  }
  pal::test::ControlHost host_{420, 300};
};

TEST_F(ListViewTest, HeaderIsChildZeroAndFollowsTheColumns) {
  HWND list = MakeList();
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  // The header is a child window with control id 0.
  EXPECT_EQ(GetDlgItem(list, 0), header);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_GT(HeaderHeight(list), 0);

  // Column 0 stays left-aligned whatever it asks; the others keep theirs.
  WCHAR text[16] = {};
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  c.pszText = text;
  c.cchTextMax = 16;
  ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&c)));
  EXPECT_EQ(std::u16string(text), u"Width");
  EXPECT_EQ(c.cx, 80);
  EXPECT_EQ(c.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(c.iSubItem, 1);
  // The columns are 0 to 2, so index 3 has nothing to return.
  EXPECT_FALSE(SendMessageW(list, LVM_GETCOLUMNW, 3, reinterpret_cast<LPARAM>(&c)));

  // A width set on the list reaches the header, and one set on the header
  // reaches the list, the parent hearing the header's change.
  ASSERT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(70, 0)));
  HDITEMW hd{};
  hd.mask = HDI_WIDTH;
  ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, 2, reinterpret_cast<LPARAM>(&hd)));
  EXPECT_EQ(hd.cxy, 70);
  host_.heard.clear();
  // The mask still names only the width, so this change leaves the title and format alone.
  hd.cxy = 120;
  ASSERT_TRUE(SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&hd)));
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  EXPECT_EQ(host_.heard, (Lines{"HDN_ITEMCHANGINGW item 0", "HDN_ITEMCHANGEDW item 0"}));

  // A sort arrow set on the header stays when the column's title changes.
  hd.mask = HDI_FORMAT;
  hd.fmt = HDF_STRING | HDF_SORTUP;
  SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&hd));
  // The mask names only the text. If the list rebuilt the header item from its own column data,
  // the arrow, which only the header was told of, would be lost.
  c.mask = LVCF_TEXT;
  c.pszText = const_cast<LPWSTR>(u"Paper");
  ASSERT_TRUE(SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&c)));
  hd.mask = HDI_FORMAT | HDI_TEXT;
  hd.pszText = text;
  hd.cchTextMax = 16;
  SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&hd));
  EXPECT_EQ(std::u16string(text), u"Paper");
  EXPECT_TRUE(hd.fmt & HDF_SORTUP);

  // The font given to the list is the header's too.
  HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)), font);

  // A click on a title: the header's click, then the list's column click.
  host_.heard.clear();
  // Column 0 is 120 wide by now, so the position is asked for, not assumed: column 1 starts at 120
  // and the press lands at 130. Ten pixels in also keeps clear of the divider, where a press would
  // start a resize.
  RECT item{};
  SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  SendMessageW(header, WM_LBUTTONDOWN, 0, At(item.left + 10, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, At(item.left + 10, 5));
  EXPECT_EQ(host_.heard, (Lines{"HDN_ITEMCLICKW item 1", "LVN_COLUMNCLICK item -1 sub 1"}));
}

TEST_F(ListViewTest, RectanglesAndHitTestsFollowRowsAndColumns) {
  HWND list = MakeList();
  const int top = HeaderHeight(list), h = RowHeight(list);
  // A row ends with its last column, at 100 + 80 + 60 = 240, not at the edge of the 300-pixel
  // view.
  EXPECT_EQ(Rect(ItemRect(list, 1, LVIR_BOUNDS)), Rect(RECT{0, top + h, 240, top + 2 * h}));
  EXPECT_EQ(Rect(ItemRect(list, 1, LVIR_LABEL)), Rect(RECT{0, top + h, 100, top + 2 * h}));
  // Sub-item 0's bounds are the whole row; the others are their column.
  EXPECT_EQ(Rect(SubItemRect(list, 2, 0, LVIR_BOUNDS)), Rect(ItemRect(list, 2, LVIR_BOUNDS)));
  EXPECT_EQ(Rect(SubItemRect(list, 2, 1, LVIR_BOUNDS)), Rect(RECT{100, top + 2 * h, 180, top + 3 * h}));
  // Sub-item 3 is one past the last column; the call after it fails because row 3 is one past the
  // last row.
  RECT bad{LVIR_BOUNDS, 3, 0, 0};
  EXPECT_FALSE(SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&bad)));
  EXPECT_FALSE(SendMessageW(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&bad)));

  struct Case {
    const char* name;
    DWORD extended;
    POINT pt;
    int item, sub;  // LVM_SUBITEMHITTEST
    UINT flags;
    // Differs from item where the point is on a row but outside its label: LVM_HITTEST then finds
    // the row only if the list selects full rows.
    int plain_item;  // LVM_HITTEST
  };
  const Case cases[] = {
      {"the label of row 0", 0, {20, top + 2}, 0, 0, LVHT_ONITEMLABEL, 0},
      {"a sub-item of row 1", 0, {150, top + h + 2}, 1, 1, LVHT_ONITEMLABEL, -1},
      {"a sub-item of a full-row list", LVS_EX_FULLROWSELECT, {150, top + h + 2}, 1, 1, LVHT_ONITEMLABEL, 1},
      {"the last column", 0, {230, top + 2 * h + 1}, 2, 2, LVHT_ONITEMLABEL, -1},
      {"right of the columns", 0, {260, top + 2}, -1, -1, LVHT_NOWHERE, -1},
      {"below the rows", 0, {20, top + 3 * h + 2}, -1, -1, LVHT_BELOW | LVHT_NOWHERE, -1},
      {"on the header", 0, {20, top - 2}, -1, -1, LVHT_NOWHERE, -1},
      {"a check box", LVS_EX_CHECKBOXES, {4, top + 2}, 0, 0, LVHT_ONITEMSTATEICON, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mask names both styles, so a case that asks for neither switches off what the case
    // before it had on.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES, c.extended);
    LVHITTESTINFO hit{};
    hit.pt = c.pt;
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item);
    EXPECT_EQ(hit.iItem, c.item);
    EXPECT_EQ(hit.iSubItem, c.sub);
    EXPECT_EQ(hit.flags, c.flags);
    // A fresh structure, so nothing the first hit test filled in can pass for an answer of the
    // second.
    LVHITTESTINFO plain{};
    plain.pt = c.pt;
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&plain)), c.plain_item);
  }
}

// Compares instead of subtracting, because a difference of two LPARAMs may not fit an int.
// descending is the wParam of the sort message: 30 against 10 gives 1, or -1 when it is not zero.
int CompareData(LPARAM a, LPARAM b, LPARAM descending) {
  int order = a < b ? -1 : a > b ? 1 : 0;
  return descending ? -order : order;
}

// A comparer is a plain function and cannot capture the list, so the test puts it here before the
// cases run.
HWND g_sorted = nullptr;
// LVM_SORTITEMSEX passes item indexes where LVM_SORTITEMS passes item data, so the text can be
// looked up. _wtoi stops at the point: 8.5 counts as 8, which makes Letter and Legal equal and
// both less than A4 with 210.
int CompareSecondColumn(LPARAM a, LPARAM b, LPARAM) {
  // The items stay readable by index while the sort runs.
  int wa = _wtoi(TextOf(g_sorted, static_cast<int>(a), 1).c_str());
  int wb = _wtoi(TextOf(g_sorted, static_cast<int>(b), 1).c_str());
  return wa < wb ? -1 : wa > wb ? 1 : 0;
}

// Claims that each item comes before the other, which is no valid order. The resulting order is
// therefore left open, but every item must survive it.
int Contradict(LPARAM, LPARAM, LPARAM) { return -1; }

TEST_F(ListViewTest, SortingReordersItemsWithTheirStates) {
  HWND list = MakeList();
  LVITEMW state{};
  // Selects Letter while it is row 0. The state belongs to the item, so after each sort the
  // selected row must still read Letter, wherever it went.
  state.stateMask = state.state = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));  // Letter
  auto order = [&] {
    std::vector<std::u16string> out;
    for (int i = 0; i < 3; ++i) out.push_back(TextOf(list, i));
    return out;
  };
  struct Case {
    const char* name;
    UINT message;
    PFNLVCOMPARE compare;
    WPARAM data;
    // Empty when the order is not checked; the checks for lost items and for the selection still
    // run.
    std::vector<std::u16string> expected;
    LRESULT result;
  };
  // The third case depends on the second: Letter and Legal compare as equal, so they are expected
  // in the order the descending sort left them, and A4 stays last.
  const Case cases[] = {
      {"by item data, ascending", LVM_SORTITEMS, CompareData, 0, {u"A4", u"Legal", u"Letter"}, TRUE},
      {"by item data, descending", LVM_SORTITEMS, CompareData, 1, {u"Letter", u"Legal", u"A4"}, TRUE},
      {"by the text of column 1", LVM_SORTITEMSEX, CompareSecondColumn, 0, {u"Letter", u"Legal", u"A4"}, TRUE},
      {"a comparer that contradicts itself loses nothing", LVM_SORTITEMS, Contradict, 0, {}, TRUE},
      {"no comparer", LVM_SORTITEMS, nullptr, 0, {}, FALSE},
  };
  g_sorted = list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(list, c.message, c.data, reinterpret_cast<LPARAM>(c.compare)), c.result);
    std::vector<std::u16string> now = order();
    if (!c.expected.empty()) {
      EXPECT_EQ(now, c.expected);
    }
    // Sorting the copied labels hides their order, so this comparison fails only if a row was
    // lost, doubled or changed.
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, (std::vector<std::u16string>{u"A4", u"Legal", u"Letter"}));
    int selected = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    EXPECT_EQ(TextOf(list, selected), u"Letter");
    // The other cells must travel with their label; 11 is the height of Letter.
    EXPECT_EQ(TextOf(list, selected, 2), u"11");
  }
}

TEST_F(ListViewTest, ScrollingKeepsWholeRowsAndPagesByKeys) {
  HWND list = MakeList(0, 0, 120);
  // The three rows of MakeList and these 37 make 40, with 39 as the last index.
  for (int i = 3; i < 40; ++i) AddRow(list, {u"Form " + pal::ToUtf16(std::to_string(i))});
  // The integer division drops a row that is only partly visible.
  const int per_page = (120 - HeaderHeight(list)) / RowHeight(list);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), per_page);
  auto focused = [&] {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    int top;
    // Minus one could not serve as the marker, since it is what the query returns when no row has
    // the focus.
    int focus;  // -2: not looked at
  };
  // Each case starts from the scroll position of the last one. If five whole rows fit, item 20 at
  // the bottom puts row 16 on top; scrolling up by one pixel more than a row takes two rows, to
  // 14; and the last page starts at 35. The keys then run from row 0: page down gives focus 4,
  // then focus 8 with row 4 on top, and page up returns to 4.
  const Case cases[] = {
      {"ensure visible scrolls the item to the bottom row",
       [&] { SendMessageW(list, LVM_ENSUREVISIBLE, 20, FALSE); }, 20 - per_page + 1, -2},
      {"an item shown already does not scroll", [&] { SendMessageW(list, LVM_ENSUREVISIBLE, 18, FALSE); },
       20 - per_page + 1, -2},
      {"scrolling up by pixels takes whole rows", [&] { SendMessageW(list, LVM_SCROLL, 0, -RowHeight(list) - 1); },
       20 - per_page - 1, -2},
      {"scrolling stops at the first row", [&] { SendMessageW(list, LVM_SCROLL, 0, -10000); }, 0, -2},
      {"scrolling stops at the last page", [&] { SendMessageW(list, LVM_SCROLL, 0, 10000); }, 40 - per_page, -2},
      {"home selects the first row and shows it", [&] { SendMessageW(list, WM_KEYDOWN, VK_HOME, 0); }, 0, 0},
      {"page down goes to the page's last row", [&] { SendMessageW(list, WM_KEYDOWN, VK_NEXT, 0); }, 0,
       per_page - 1},
      {"page down again turns the page", [&] { SendMessageW(list, WM_KEYDOWN, VK_NEXT, 0); }, per_page - 1,
       2 * per_page - 2},
      {"page up goes to the page's first row", [&] { SendMessageW(list, WM_KEYDOWN, VK_PRIOR, 0); }, per_page - 1,
       per_page - 1},
      {"end goes to the last row", [&] { SendMessageW(list, WM_KEYDOWN, VK_END, 0); }, 40 - per_page, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), c.top);
    if (c.focus != -2) {
      EXPECT_EQ(focused(), c.focus);
      // The selection mark has to move along with the focus when keys are used.
      EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), c.focus);
    }
  }
  // The rectangles move with the scroll.
  EXPECT_EQ(ItemRect(list, 40 - per_page, LVIR_BOUNDS).top, HeaderHeight(list));
  // The vertical bar tells the rows, and its messages scroll the list.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
  // The maximum is the last row's index, not the row count. With the page size it limits the
  // position to 39 - per_page + 1, the same 40 - per_page as the last top row.
  EXPECT_EQ(info.nMax, 39);
  EXPECT_EQ(info.nPage, static_cast<UINT>(per_page));
  EXPECT_EQ(info.nPos, 40 - per_page);
  struct Scroll {
    // thumb matters for SB_THUMBPOSITION alone and travels in the high word of wParam.
    WORD code, thumb;
    int top;
  };
  // These steps run on from one another: row 1 after the line down, 1 + per_page after the page
  // down, then one row back.
  const Scroll scrolls[] = {{SB_TOP, 0, 0},           {SB_LINEDOWN, 0, 1},
                            {SB_PAGEDOWN, 0, 1 + per_page}, {SB_LINEUP, 0, per_page},
                            {SB_THUMBPOSITION, 7, 7}, {SB_BOTTOM, 0, 40 - per_page}};
  for (const Scroll& scroll : scrolls) {
    SCOPED_TRACE(scroll.code);
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(scroll.code, scroll.thumb), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), scroll.top);
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nPos, scroll.top);
  }
}

// The view's own bars come and go with what there is to scroll, lie in
// its non-client area, and take the user's pointer and wheel.
TEST_F(ListViewTest, OwnBarsShowWhileRowsOrColumnsDoNotFitAndThePointerScrollsThem) {
  HWND list = MakeList(0, 0, 120);
  const LONG bar = GetSystemMetrics(SM_CXVSCROLL);
  // The bars are read from the window style, where a visible bar of the list shows as its WS_ bit.
  auto bars = [&] { return GetWindowLongW(list, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL); };
  EXPECT_EQ(bars(), 0);  // three rows and 240 pixels of columns fit
  for (int i = 3; i < 40; ++i) AddRow(list, {u"Form " + pal::ToUtf16(std::to_string(i))});
  EXPECT_EQ(bars(), static_cast<LONG>(WS_VSCROLL));
  RECT client{};
  GetClientRect(list, &client);
  // The bar takes its width out of the client area, so the rows have less room than the 300-pixel
  // window.
  EXPECT_EQ(client.right, 300 - bar);
  // Columns wider than the view bring the horizontal bar.
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 200);
  EXPECT_EQ(bars(), static_cast<LONG>(WS_VSCROLL | WS_HSCROLL));
  SCROLLINFO across{sizeof across, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &across));
  // The columns now span 100 + 80 + 200 = 380 pixels, so the last one is 379.
  EXPECT_EQ(across.nMax, 379);
  EXPECT_EQ(across.nPage, static_cast<UINT>(300 - bar));
  // The bars are hit over them, not over the rows.
  RECT window{};
  GetWindowRect(list, &window);
  EXPECT_EQ(SendMessageW(list, WM_NCHITTEST, 0, MAKELPARAM(window.right - 3, window.top + 50)), HTVSCROLL);
  EXPECT_EQ(SendMessageW(list, WM_NCHITTEST, 0, MAKELPARAM(window.left + 50, window.bottom - 3)), HTHSCROLL);

  // Asked for only now, because the horizontal bar has just made the view shorter.
  const int per_page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  const LONG arrow = GetSystemMetrics(SM_CYVSCROLL);
  // The down arrow ends above the corner where the two bars meet, hence the extra bar height taken
  // from the bottom. The right arrow below keeps clear of the same corner.
  const POINT down{window.right - bar / 2, window.bottom - bar - arrow / 2};
  const POINT right{window.right - bar - arrow / 2, window.bottom - bar / 2};
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    // An x of -1 means the columns must have moved, by an amount that is not fixed.
    int top, x;
  };
  // The cases build on each other. With five rows to a page the top row goes 1, 35, 30 and, after
  // the wheel, 33, which is the 43 - 2 * per_page of the table. The last click asks for a whole
  // page of columns but stops at the end, 380 less the visible width.
  const Case cases[] = {
      {"the down arrow scrolls a row", {pal::ui::ClickAt(down)}, 1, 0},
      {"the thumb, near the top, dragged to the bottom",
       {pal::ui::Drag(POINT{down.x, window.top + arrow + 5}, POINT{down.x, window.bottom + 100})}, 40 - per_page, 0},
      {"the track above the thumb scrolls a page back", {pal::ui::ClickAt(POINT{down.x, window.top + arrow + 2})},
       40 - 2 * per_page, 0},
      {"a notch of the wheel towards the user scrolls three rows",
       {pal::ui::WheelAt(pal::test::ControlHost::OnScreen(list, 50, 50), -WHEEL_DELTA)}, 43 - 2 * per_page, 0},
      {"the right arrow scrolls the columns a character", {pal::ui::ClickAt(right)}, 43 - 2 * per_page, -1},
      {"the track right of the thumb scrolls a page of columns",
       {pal::ui::ClickAt(POINT{right.x - arrow - 2, right.y})}, 43 - 2 * per_page, 380 - (300 - bar)},
  };
  // Windows sends wheel messages to the window with the focus, so the list takes it before the
  // steps run.
  SetFocus(list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.Drive(c.steps);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), c.top);
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &across));
    if (c.x >= 0) EXPECT_EQ(across.nPos, c.x);
    else EXPECT_GT(across.nPos, 0);
    // The rows and the header move with the columns.
    EXPECT_EQ(SubItemRect(list, c.top, 1, LVIR_BOUNDS).left, 100 - across.nPos);
  }
  // Narrow columns again take the horizontal bar away and scroll back.
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 60);
  EXPECT_EQ(bars(), static_cast<LONG>(WS_VSCROLL));
  // Column 1 back at 100 shows that the scroll position was reset as well; hiding the bar alone
  // would leave the columns shifted out of reach.
  EXPECT_EQ(SubItemRect(list, 0, 1, LVIR_BOUNDS).left, 100);
  // Emptied, the vertical bar goes too.
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(bars(), 0);
  // A bar asked at the left lies there.
  HWND left = host_.Add(WC_LISTVIEWW, LVS_REPORT, 10, 140, 300, 100, 102, u"", WS_EX_LEFTSCROLLBAR);
  AddColumn(left, 0, u"Form", 100);
  // Twenty rows are more than 100 pixels can show, so the vertical bar must appear.
  for (int i = 0; i < 20; ++i) AddRow(left, {u"Form"});
  RECT at{};
  GetWindowRect(left, &at);
  EXPECT_EQ(SendMessageW(left, WM_NCHITTEST, 0, MAKELPARAM(at.left + 3, at.top + 50)), HTVSCROLL);
  // The right edge, where the bar would otherwise lie, now belongs to the rows.
  EXPECT_EQ(SendMessageW(left, WM_NCHITTEST, 0, MAKELPARAM(at.right - 3, at.top + 50)), HTCLIENT);
}

// The list's own tool tip unfolds a label cut off by its column when the
// pointer rests on it; a label that fits shows none. Who subclasses the
// list may answer the tip's question instead.
TEST_F(ListViewTest, ACutOffLabelShowsItsWholeTextInTheTip) {
  // The clock stands still until rest moves it on, so the tip's delay passes without any real
  // waiting.
  pal::testing::FreezeTickCount(true);
  HWND list = MakeList();
  // Becomes row 3, which is why the positions below use 3 * h.
  AddRow(list, {u"Envelope Monarch 3 7/8 x 7 1/2 in", u"98.4"});
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 100);
  HWND tip = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(tip);
  const int top = HeaderHeight(list), h = RowHeight(list);
  // The order matters: the move starts the tip's delay, the clock then jumps past it, and only
  // pumping the messages lets the tip appear.
  auto rest = [&](POINT at) {
    host_.Drive({pal::ui::MoveTo(pal::test::ControlHost::OnScreen(list, at.x, at.y))});
    pal::testing::AdvanceTickCount(GetDoubleClickTime());
    pal::test::ControlHost::Pump();
  };
  // Visibility is checked first, since a hidden tip may still hold the text it showed last.
  auto shown = [&]() -> std::u16string {
    if (!IsWindowVisible(tip)) return u"(none)";
    WCHAR text[128] = {};
    GetWindowTextW(tip, text, 128);
    return text;
  };
  struct Case {
    const char* name;
    POINT at;
    std::u16string tip;
  };
  const Case cases[] = {
      {"a label cut off", {40, top + 3 * h + 3}, u"Envelope Monarch 3 7/8 x 7 1/2 in"},
      {"a label that fits", {40, top + 3}, u"(none)"},
      {"a sub-item that fits", {150, top + 3 * h + 3}, u"(none)"},
      {"no item", {40, top + 8 * h}, u"(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rest(c.at);
    EXPECT_EQ(shown(), c.tip);
  }
  // The tip lies over the label it unfolds.
  rest(POINT{40, top + 3 * h + 3});
  RECT r{};
  GetWindowRect(tip, &r);
  POINT label = pal::test::ControlHost::OnScreen(list, 0, top + 3 * h);
  // The tip starts at the row's own top, so the full text lies where the cut one was; being wider
  // than the 100-pixel column, it can show the rest.
  EXPECT_EQ(r.top, label.y);
  EXPECT_GT(r.right - r.left, 100);
  // Moving away hides it.
  host_.Drive({pal::ui::MoveTo(pal::test::ControlHost::OnScreen(list, 40, top + 3))});
  // The clock was not advanced after the move, so the tip must go at once and not after a delay.
  EXPECT_FALSE(IsWindowVisible(tip));
  // A subclass answers the tip's question for every row.
  SetWindowSubclass(
      list,
      [](HWND w, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) -> LRESULT {
        auto* hdr = reinterpret_cast<NMHDR*>(lparam);
        // lparam points to an NMHDR only for WM_NOTIFY; testing the message first keeps the code
        // from being read for others.
        if (message == WM_NOTIFY && hdr->code == TTN_GETDISPINFOW) {
          // Static because the tip uses the pointer after this handler has returned.
          static WCHAR text[] = u"Form details";
          reinterpret_cast<NMTTDISPINFOW*>(lparam)->lpszText = text;
          return 0;
        }
        return DefSubclassProc(w, message, wparam, lparam);
      },
      1, 0);
  // Rests on A4, whose label fits and would show no tip by itself, so the text can only come from
  // the subclass.
  rest(POINT{40, top + h + 3});
  EXPECT_EQ(shown(), u"Form details");
  pal::testing::FreezeTickCount(false);
}

TEST_F(ListViewTest, ClicksNotifyWithItemAndSubItem) {
  HWND list = MakeList(0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  const int top = HeaderHeight(list), h = RowHeight(list);
  // The state image number sits in bits 12 to 15: 1, or 4096, is an empty box and 2, or 8192, a
  // checked one.
  auto checked = [&](int i) {
    return (SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK) >> 12) == 2;
  };
  EXPECT_FALSE(checked(1));
  struct Case {
    const char* name;
    UINT message;
    POINT pt;
    Lines expected;
  };
  // The numbers are the old and new item states: 4096 or 8192 for the box, plus 1 for focus and 2
  // for selection. So 4096->4099 is an unchecked row gaining both, and 4099->8195 the same row
  // being checked. A row that loses out drops its selection first and then its focus, as in
  // 8195->8193->8192. The click on no item takes the selection but leaves the focus, 4097. Each
  // case relies on the states left by the one before.
  const Case cases[] = {
      {"a click on a sub-item of a full-row list", WM_LBUTTONDOWN, {150, top + h + 3},
       {"LVN_ITEMCHANGED item 1 sub 0 4096->4099", "NM_CLICK item 1 sub 1"}},
      {"a click on the check box checks it", WM_LBUTTONDOWN, {4, top + h + 3},
       {"LVN_ITEMCHANGED item 1 sub 0 4099->8195", "NM_CLICK item 1 sub 0"}},
      {"a double click", WM_LBUTTONDBLCLK, {30, top + 2 * h + 3},
       {"LVN_ITEMCHANGED item 1 sub 0 8195->8193", "LVN_ITEMCHANGED item 1 sub 0 8193->8192",
        "LVN_ITEMCHANGED item 2 sub 0 4096->4099", "NM_DBLCLK item 2 sub 0"}},
      {"a right click", WM_RBUTTONDOWN, {30, top + 3},
       {"LVN_ITEMCHANGED item 2 sub 0 4099->4097", "LVN_ITEMCHANGED item 2 sub 0 4097->4096",
        "LVN_ITEMCHANGED item 0 sub 0 4096->4099", "NM_RCLICK item 0 sub 0"}},
      {"a click on no item clears the selection", WM_LBUTTONDOWN, {30, top + 5 * h},
       {"LVN_ITEMCHANGED item 0 sub 0 4099->4097", "NM_CLICK item -1 sub -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.heard.clear();
    const POINT at = pal::test::ControlHost::OnScreen(list, c.pt.x, c.pt.y);
    // The user's pointer: a double click is a second press soon after.
    host_.Drive({c.message == WM_LBUTTONDBLCLK ? pal::ui::DoubleClickAt(at)
                 : c.message == WM_RBUTTONDOWN ? pal::ui::ClickAt(at, pal::ui::Button::Right)
                                               : pal::ui::ClickAt(at)});
    Lines heard = host_.Heard({LVN_ITEMCHANGED, NM_CLICK, NM_DBLCLK, NM_RCLICK});
    // The double click's first press is a click of its own.
    if (c.message == WM_LBUTTONDBLCLK) std::erase(heard, "NM_CLICK item 2 sub 0");
    EXPECT_EQ(heard, c.expected);
  }
  // Row 1 was checked by the second case; the later clicks on other rows must not have changed its
  // box.
  EXPECT_TRUE(checked(1));
  // Space toggles the focused item's box.
  LVITEMW focus{};
  // Space acts on the focused row, so the focus has to be moved to row 1 first.
  focus.state = focus.stateMask = LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus));
  SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_FALSE(checked(1));
  // Check boxes go with the style.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0);
  // Removing the style must clear the state image to 0, not just stop drawing the box.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0);
}

// A list moved into another window (a skinned scroll frame) still tells
// the window it was created under.
TEST_F(ListViewTest, NotificationsGoToTheParentOfTheListsCreation) {
  HWND list = MakeList(0, LVS_EX_CHECKBOXES);
  // The frame is a plain Static that records nothing, so notifications sent to the list's current
  // parent would never show up in heard.
  HWND frame = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 320, 170, host_.window(), nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(frame);
  SetParent(list, frame);
  ASSERT_EQ(GetParent(list), frame);
  struct Case {
    const char* name;
    std::function<void()> act;
    Lines expected;
  } const cases[] = {
      {"a check set",
       [&] {
         LVITEMW it{};
         it.state = INDEXTOSTATEIMAGEMASK(2);
         it.stateMask = LVIS_STATEIMAGEMASK;
         SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&it));
       },
       {"LVN_ITEMCHANGED item 0 sub 0 4096->8192"}},
      {"the focus moved by a key",
       [&] {
         LVITEMW it{};
         it.state = it.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
         SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&it));
         // Setting the state above sends its own notifications; they are dropped so that only
         // those of the key are compared.
         host_.heard.clear();
         SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
       },
       {"LVN_ITEMCHANGED item 0 sub 0 8195->8193", "LVN_ITEMCHANGED item 0 sub 0 8193->8192",
        "LVN_ITEMCHANGED item 1 sub 0 4096->4099"}},
  };
  // The second case expects 8195 as the starting state because the first one checked row 0: 8192
  // plus focus and selection.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.heard.clear();
    c.act();
    EXPECT_EQ(host_.Heard({LVN_ITEMCHANGED, NM_CLICK}), c.expected);
  }
  DestroyWindow(frame);
}

TEST_F(ListViewTest, CustomDrawIsAskedAtEveryStageTheParentWants) {
  HWND list = MakeList();
  // Two rows are enough: one painted in full and one skipped.
  SendMessageW(list, LVM_DELETEITEM, 2, 0);
  // Each answer decides which stages follow. Asking for item drawing at the start brings the rows,
  // and asking again at a row brings its sub-items. Row 1 answers CDRF_SKIPDEFAULT, so neither its
  // sub-items nor its end are reported.
  host_.on_notify = [](NMHDR* hdr) -> LRESULT {
    if (hdr->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    switch (cd->nmcd.dwDrawStage) {
      case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
      case CDDS_ITEMPREPAINT:
        if (cd->nmcd.dwItemSpec == 1) return CDRF_SKIPDEFAULT;
        return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        cd->clrText = RGB(200, 0, 0);
        // Only sub-item 1 asks to hear when it is done, so just one sub-item has a second line
        // below.
        return cd->iSubItem == 1 ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
      default:
        return CDRF_DODEFAULT;
    }
  };
  host_.heard.clear();
  pal::ui::PaintWindow(list);
  // A stage is a sum of flags: 1 before and 2 after painting, 65536 for an item and 131072 for a
  // sub-item. So 65537 is the start of a row, 196609 the start of a cell, 196610 the end of one
  // and 65538 the end of a row.
  EXPECT_EQ(host_.Heard({NM_CUSTOMDRAW}),
            (Lines{"NM_CUSTOMDRAW stage 1", "NM_CUSTOMDRAW stage 65537 item 0",
                   "NM_CUSTOMDRAW stage 196609 item 0 sub 0", "NM_CUSTOMDRAW stage 196609 item 0 sub 1",
                   "NM_CUSTOMDRAW stage 196610 item 0 sub 1", "NM_CUSTOMDRAW stage 196609 item 0 sub 2",
                   "NM_CUSTOMDRAW stage 65538 item 0", "NM_CUSTOMDRAW stage 65537 item 1",
                   "NM_CUSTOMDRAW stage 2"}));
  // The colour given is the one painted: some of row 0's text is red.
  const int top = HeaderHeight(list), h = RowHeight(list);
  bool red = false;
  // Searches the label cell of row 0 and stops at the first pixel of exactly that colour.
  for (int x = 0; x < 100 && !red; ++x)
    for (int y = top; y < top + h && !red; ++y) red = pal::ui::PictureColor(list, x, y) == RGB(200, 0, 0);
  EXPECT_TRUE(red);
}

TEST_F(ListViewTest, OwnerDrawnRowsAreMeasuredAndDrawnByTheParent) {
  // Set before the list is made, because a list with fixed owner-drawn rows asks its parent for
  // the row height early on.
  host_.measured_height = 22;
  HWND list = MakeList(LVS_OWNERDRAWFIXED);
  EXPECT_EQ(RowHeight(list), 22);
  std::vector<std::string> drawn;
  host_.on_draw = [&](DRAWITEMSTRUCT* dis) {
    EXPECT_EQ(dis->CtlType, ODT_LISTVIEW);
    // Keeps what the parent was handed as one line per row, so the order, the rectangle, the item
    // data and the selection are all compared at once.
    drawn.push_back(std::to_string(dis->itemID) + " " + Rect(dis->rcItem) + " data " +
                    std::to_string(dis->itemData) + ((dis->itemState & ODS_SELECTED) ? " selected" : ""));
  };
  LVITEMW state{};
  state.stateMask = state.state = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  host_.heard.clear();
  pal::ui::PaintWindow(list);
  const int top = HeaderHeight(list);
  EXPECT_EQ(drawn, (Lines{"0 " + Rect(RECT{0, top, 240, top + 22}) + " data 30",
                          "1 " + Rect(RECT{0, top + 22, 240, top + 44}) + " data 10 selected",
                          "2 " + Rect(RECT{0, top + 44, 240, top + 66}) + " data 20"}));
  // Owner drawing takes the place of custom drawing; the parent must not be asked both ways.
  EXPECT_TRUE(host_.Heard({NM_CUSTOMDRAW}).empty());
}

TEST_F(ListViewTest, LabelEditingEndsAsTheParentAnswers) {
  HWND list = MakeList(LVS_EDITLABELS);
  bool refuse_begin = false;
  LRESULT keep = TRUE;
  std::vector<std::u16string> ended;
  // A nonzero answer to the begin notification stops the edit before it opens. At the end the text
  // pointer is null if the user cancelled, and the answer decides whether the new label is kept.
  host_.on_notify = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code == LVN_BEGINLABELEDITW) return refuse_begin;
    if (hdr->code == LVN_ENDLABELEDITW) {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      ended.push_back(info->item.pszText ? info->item.pszText : u"(cancelled)");
      return keep;
    }
    return 0;
  };
  // Opens the editor on an item, replaces its text and ends it with the given key. Returns false
  // when no editor opened. The key must have destroyed the edit window by the time the message
  // returns, and the list must no longer report it.
  auto edit_and = [&](int item, const char16_t* typed, UINT key) {
    HWND edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, item, 0));
    if (!edit) return false;
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0)), edit);
    EXPECT_EQ(GetParent(edit), list);
    SetWindowTextW(edit, typed);
    SendMessageW(edit, WM_KEYDOWN, key, 0);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0), 0);
    return true;
  };
  struct Case {
    const char* name;
    bool refuse;
    LRESULT keep;
    UINT key;
    std::u16string after;
    std::vector<std::u16string> ended;
  };
  // All cases edit row 0, so Executive from the first case is the label the other three must leave
  // in place.
  const Case cases[] = {
      {"enter keeps the text the parent accepts", false, TRUE, VK_RETURN, u"Executive", {u"Executive"}},
      {"the parent may reject the text", false, FALSE, VK_RETURN, u"Executive", {u"Statement"}},
      {"escape cancels", false, TRUE, VK_ESCAPE, u"Executive", {u"(cancelled)"}},
      {"the parent may refuse to edit", true, TRUE, VK_RETURN, u"Executive", {}},
  };
  // Runs in step with the cases, one text each. The texts differ, so a label wrongly kept would
  // show which case let it through.
  const char16_t* typed[] = {u"Executive", u"Statement", u"Folio", u"Tabloid"};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    refuse_begin = c.refuse;
    keep = c.keep;
    ended.clear();
    EXPECT_EQ(edit_and(0, typed[row++], c.key), !c.refuse);
    EXPECT_EQ(TextOf(list, 0), c.after);
    EXPECT_EQ(ended, c.ended);
  }
  // Without the style there is no editing.
  SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) & ~static_cast<LONG>(LVS_EDITLABELS));
  // Cleared so that the missing style is the only reason left for the refusal.
  refuse_begin = false;
  EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, 0, 0), 0);
}

// ---- the picture ----

HBITMAP Square(COLORREF color, COLORREF around) {
  // The bitmap is made to match the screen; one made to match a new memory context would be
  // monochrome.
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The inner square leaves a margin of 3 pixels on each side, which keeps the around colour and
  // becomes transparent when that colour is used as the mask.
  RECT all{0, 0, 16, 16}, inner{3, 3, 13, 13};
  HBRUSH a = CreateSolidBrush(around), c = CreateSolidBrush(color);
  FillRect(dc, &all, a);
  FillRect(dc, &inner, c);
  DeleteObject(a);
  DeleteObject(c);
  // The bitmap is taken out of the context before that is deleted. It then belongs to the caller,
  // who has to delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// A report view with header, sort arrow, grid lines, check boxes, small
// images, a custom-drawn colour, and an owner-drawn list beside it.
TEST_F(ListViewTest, ReportViewPictureMatchesItsGoldenPng) {
  HWND list = host_.Add(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS, 10, 10, 250, 130, 100, u"",
                        WS_EX_CLIENTEDGE);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
  const COLORREF magenta = RGB(255, 0, 255);
  HBITMAP blue = Square(RGB(0, 90, 200), magenta), green = Square(RGB(0, 150, 60), magenta);
  ImageList_AddMasked(images, blue, magenta);
  ImageList_AddMasked(images, green, magenta);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  AddColumn(list, 0, u"Form", 110);
  AddColumn(list, 1, u"Width", 60, LVCFMT_RIGHT);
  AddColumn(list, 2, u"Height", 60, LVCFMT_RIGHT);
  AddRow(list, {u"Letter", u"8.5", u"11"});
  AddRow(list, {u"A4", u"210", u"297"});
  AddRow(list, {u"Legal", u"8.5", u"14"});
  AddRow(list, {u"Envelope #10", u"4.1", u"9.5"});
  // Gives row 1 the second image, the green one; the other rows name no image and stay at index 0,
  // the blue one.
  LVITEMW image{};
  image.mask = LVIF_IMAGE;
  image.iItem = 1;
  image.iImage = 1;
  SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
  LVITEMW state{};
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(2);
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  HDITEMW hd{};
  hd.mask = HDI_FORMAT;
  hd.fmt = HDF_STRING | HDF_SORTUP;
  SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&hd));
  // Both lists report to this one host, so the sender is checked to keep the colours of row 3 to
  // the first list.
  host_.on_notify = [list](NMHDR* hdr) -> LRESULT {
    if (hdr->code != NM_CUSTOMDRAW || hdr->hwndFrom != list) return 0;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 3) {
      cd->clrText = RGB(180, 0, 0);
      cd->clrTextBk = RGB(255, 245, 200);
    }
    return CDRF_DODEFAULT;
  };

  // Needed before the second list is created, as its rows take their height from it.
  host_.measured_height = 20;
  HWND drawn = host_.Add(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, 270, 10, 140, 130, 101,
                         u"", WS_EX_CLIENTEDGE);
  AddColumn(drawn, 0, u"Tray", 136);
  // The item data is the swatch colour itself, which on_draw casts back to a COLORREF.
  AddRow(drawn, {u"Tray 1"}, RGB(0, 90, 200));
  AddRow(drawn, {u"Manual feed"}, RGB(0, 150, 60));
  host_.on_draw = [](DRAWITEMSTRUCT* dis) {
    RECT swatch{dis->rcItem.left + 4, dis->rcItem.top + 4, dis->rcItem.left + 16, dis->rcItem.bottom - 4};
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(dis->itemData));
    FillRect(dis->hDC, &swatch, brush);
    DeleteObject(brush);
    RECT text{dis->rcItem.left + 22, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
    WCHAR label[32] = {};
    LVITEMW it{};
    it.pszText = label;
    it.cchTextMax = 32;
    // The draw structure carries no text, so the label is fetched from the list by item index.
    SendMessageW(dis->hwndItem, LVM_GETITEMTEXTW, dis->itemID, reinterpret_cast<LPARAM>(&it));
    SetBkMode(dis->hDC, TRANSPARENT);
    DrawTextW(dis->hDC, label, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  };

  const std::u16string out = u"C:\\report_view.png";
  // Must succeed before the comparison, which reads the saved file.
  ASSERT_TRUE(pal::ui::SavePicture(host_.window(), out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PAL_TEST_SOURCE_DIR) / "golden" / "report_view.png"));
  // The list still refers to the images, so it is destroyed before the image list is.
  DestroyWindow(list);
  ImageList_Destroy(images);
  DeleteObject(blue);
  DeleteObject(green);
}

}  // namespace
