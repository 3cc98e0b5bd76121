// The skin's report lists: heading lists, rows and their records,
// separator rows that the keys skip, check marks toggled by a click and by
// the space bar, sorting by a heading, thumb scrolling, localised headings,
// and rows drawn with more columns than their records hold.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/mfc/afxcmn.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/UXDialog.h"
#include "skin/UXListCtrl.h"
#include "skin_support.h"

namespace pellacore::test {
namespace {

using UXStyle::CUXListCtrl;

// LVS_SINGLESEL lets the tests read the selection as one row: selecting another row drops the
// first, so GetNextItem(-1, LVNI_SELECTED) has a single answer.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                             LVS_SINGLESEL | LVS_OWNERDRAWFIXED;

class SkinListTest : public pal::test::SandboxTest {
 protected:
  ModelessSkinDialog<> dialog_;
  // Each row text also gives the second column its text, so "A" becomes the row "A" and "A
  // address", both with the picture entry -1. The headings therefore need at least two columns. A
  // failed ASSERT here leaves only this helper, and the calling test goes on.
  template <class List = CUXListCtrl>
  void Make(List& list, const std::vector<std::u16string>& rows, const char16_t* headings = u"Name,200;Address,150") {
    ASSERT_TRUE(list.Create(kListStyle, CRect(40, 60, 440, 260), &*dialog_, 1300));
    list.SetColumnHeadings(headings);
    for (const auto& row : rows) list.AddItem(row, u"-1", {{row + u" address", u"-1"}});
  }
  // Sets the focus along with the selection, because the list moves by keys from its focused row
  // and not from the selected one.
  static void Select(CListCtrl& list, int row) {
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // A key pressed and let go on the list, as the user's keyboard sends it.
  static void Key(CListCtrl& list, UINT key) {
    list.SendMessage(WM_KEYDOWN, key, 0);
    // The lParam of a real key release: a repeat count of 1, with bits 30 and 31 set for a key
    // that was down and is now let go.
    list.SendMessage(WM_KEYUP, key, 0xC0000001);
  }
};

TEST_F(SkinListTest, HeadingListsMakeTheirColumnsInOrder) {
  // The number of widths is also the expected number of columns. A closing semicolon adds no empty
  // column, and a text without a comma makes none, though the call still answers 1.
  struct Case {
    const char16_t* headings;
    BOOL result;
    std::vector<int> widths;
  } const cases[] = {
      {u"Printer,200;Address,120", 1, {200, 120}},
      {u"Printer,200;Address,120;", 1, {200, 120}},
      {u"Model,90", 1, {90}},
      {u"no comma at all", 1, {}},
      {u"", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    CUXListCtrl list;
    ASSERT_TRUE(list.Create(kListStyle, CRect(0, 0, 300, 100), &*dialog_, 1301));
    EXPECT_EQ(list.SetColumnHeadings(c.headings), c.result);
    EXPECT_EQ(list.GetColumnCount(), static_cast<int>(c.widths.size()));
    for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(list.GetColumnWidth(static_cast<int>(i)), c.widths[i]);
    LVCOLUMNW extra{};
    extra.mask = LVCF_WIDTH;
    // Asks for the column just past the last expected one, which must not exist. With no widths
    // that is column 0, so the list must have no columns.
    EXPECT_FALSE(list.GetColumn(static_cast<int>(c.widths.size()), &extra));
    // The next case makes its own list under the same control id on the same dialog, so this one
    // has to go first.
    list.DestroyWindow();
  }
}

TEST_F(SkinListTest, RowsKeepTheirTextsAndPictureEntries) {
  CUXListCtrl list;
  Make(list, {});
  // The two picture entries go to different places: "2" of the first column becomes the item's
  // image, while "1" of the second column is kept in the row's record.
  const int row = list.AddItem(u"Lumeno 4200", u"2", {{u"192.168.0.20", u"1"}});
  EXPECT_EQ(row, 0);
  EXPECT_EQ(list.GetItemText(0, 1), u"192.168.0.20");
  const auto* record = list.GetItemRecordValue(0);
  ASSERT_NE(record, nullptr);
  // A record has one entry per column: the text for column 0, then the picture entry for each
  // later column. The address itself is not in it and is read through GetItemText.
  EXPECT_EQ(*record, (std::vector<std::u16string>{u"Lumeno 4200", u"1"}));
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 0;
  ASSERT_TRUE(list.GetItem(&item));
  EXPECT_EQ(item.iImage, 2);
}

TEST_F(SkinListTest, KeysStepOverSeparatorRows) {
  // Rows of dashes or equals signs are separators. A key first moves as usual, and then the
  // selection leaves a separator in the key's direction, turning back if there is no row that way.
  // In the VK_END case the move ends on row 3, rows 3 and 2 are separators with nothing below, and
  // so row 1 is selected.
  struct Case {
    const char* what;
    std::vector<std::u16string> rows;
    int from;
    UINT key;
    int lands;
  } const cases[] = {
      {"down over a line", {u"A", u"---", u"B"}, 0, VK_DOWN, 2},
      {"up over a double line", {u"A", u"===", u"B"}, 2, VK_UP, 0},
      {"up from under a separator at the top goes down again", {u"---", u"A"}, 1, VK_UP, 1},
      {"end onto trailing separators finds the row above", {u"A", u"B", u"---", u"==="}, 0, VK_END, 1},
      {"home onto a leading separator finds the row below", {u"===", u"A", u"B"}, 2, VK_HOME, 1},
      {"page down onto trailing separators", {u"A", u"B", u"---"}, 0, VK_NEXT, 1},
      {"page up onto a leading separator", {u"---", u"A", u"B"}, 2, VK_PRIOR, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CUXListCtrl list;
    Make(list, c.rows);
    list.SetFocus();
    Select(list, c.from);
    // Sends both the press and the release, so the selection is read only once the list has
    // handled the whole key stroke.
    Key(list, c.key);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), c.lands);
    EXPECT_FALSE(list.IsSeparatorRow(list.GetNextItem(-1, LVNI_SELECTED)));
    list.DestroyWindow();
  }
}

TEST_F(SkinListTest, MinusAndEqualsKeysAreSwallowed) {
  CUXListCtrl list;
  Make(list, {u"A", u"---", u"B"});
  Select(list, 0);
  // 0x2D and 0x3D are the character codes of '-' and '=', the characters separator rows are made
  // of. The answer 0 says the message was handled, and the selection must still be on row 0
  // afterwards.
  for (UINT key : {0x2Du, 0x3Du}) EXPECT_EQ(list.SendMessage(WM_KEYDOWN, key, 0), 0);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
}

class CheckedListTest : public SkinListTest {
 protected:
  // The check pictures are set up before the first SetCheck, since a mark is shown as one of the
  // state images. Row 0 starts unchecked and row 1 checked, so the tests can toggle in both
  // directions; row 2 is given no mark here.
  void SetUp() override {
    SkinListTest::SetUp();
    Make(list_, {u"Lumeno 4200", u"Lumeno 4300", u"Lumeno 4400"});
    list_.InitCheckStateImages();
    list_.SetCheck(0, FALSE);
    list_.SetCheck(1, TRUE);
  }
  // A click on a row through the list's notification, as the list sends it.
  void ClickRow(int row) {
    CRect bounds;
    list_.GetItemRect(row, &bounds, LVIR_BOUNDS);
    // The point lies 40 pixels into the row, beyond a check picture 20 pixels wide, so the click
    // proves that the whole row reacts and not just the mark.
    const POINT at{bounds.left + 40, bounds.top + 3};
    list_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    list_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  // As a member of the derived class it is destroyed before dialog_ of the base class, so the list
  // goes before its parent window.
  CUXListCtrl list_;
};

TEST_F(CheckedListTest, AClickAnywhereOnARowTogglesItsMark) {
  ClickRow(0);
  EXPECT_TRUE(list_.GetCheck(0));
  ClickRow(1);
  EXPECT_FALSE(list_.GetCheck(1));
  ClickRow(1);
  EXPECT_TRUE(list_.GetCheck(1));
  // The pressed row is remembered only between button down and button up; -1 means that no press
  // is pending.
  EXPECT_EQ(list_.GetPressedRow(), -1);
}

TEST_F(CheckedListTest, ARowWithAnotherStateKeepsIt) {
  // State images are counted from 1 and kept in bits 12 to 15, so index 3 is stored as 0x3000.
  // Unchecked is 1 and checked is 2, which makes 3 neither of them, and a click must not turn it
  // into a check mark.
  list_.SetItemState(2, INDEXTOSTATEIMAGEMASK(3), LVIS_STATEIMAGEMASK);
  ClickRow(2);
  EXPECT_EQ(list_.GetItemState(2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(3));
}

TEST_F(CheckedListTest, TheSpaceBarTogglesTheFocusedRowAndGoesNoFurther) {
  Select(list_, 0);
  MSG msg{};
  msg.hwnd = list_.m_hWnd;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_SPACE;
  // Called directly because SendMessage goes straight to the window procedure and would pass this
  // hook by. TRUE means the message is used up and not dispatched to the control, so the list's
  // own handling of the space bar cannot toggle the mark a second time.
  EXPECT_TRUE(list_.PreTranslateMessage(&msg));
  EXPECT_TRUE(list_.GetCheck(0));
  EXPECT_TRUE(list_.PreTranslateMessage(&msg));
  EXPECT_FALSE(list_.GetCheck(0));
}

TEST_F(CheckedListTest, TheCheckPicturesComeFromTheFiveBitmaps) {
  HIMAGELIST state = list_.GetImageList(LVSIL_STATE);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(state), 5);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(state, &cx, &cy);
  EXPECT_EQ(cx, 20);
  EXPECT_EQ(cy, 20);
}

// The records of a sorting test: the sort column's entries.
struct Rows {
  // The records must all be in place before an address is taken: a later push_back could move them
  // and leave the LPARAMs dangling. The addresses are good only while this Rows object lives.
  std::vector<CUXListCtrl::RowRecord> records;
  explicit Rows(std::vector<std::u16string> first) {
    for (auto& text : first) records.push_back(CUXListCtrl::RowRecord{{text}, 0, -1});
  }
  LPARAM operator[](size_t i) const { return reinterpret_cast<LPARAM>(&records[i]); }
};

TEST_F(SkinListTest, CompareRowsOrdersNumbersDatesAndTexts) {
  // The expected result is for ascending order; the descending pass expects its negative. Dates
  // are read as day/month/year and compared by year, month, then day: 01/02/2024 comes after
  // 31/01/2024 although its day is smaller. A text starting with the year does not match that form
  // and is compared as plain text.
  struct Case {
    const char* what;
    std::u16string a, b;
    int ascending;
  } const cases[] = {
      {"numbers as numbers", u"9", u"10", -1},
      {"equal numbers", u"42", u"42", 0},
      {"an empty text counts as digits", u"", u"3", -1},
      {"january after the december before", u"02/01/2024", u"31/12/2023", 1},
      {"months before days", u"01/02/2024", u"31/01/2024", 1},
      {"days last", u"05/03/2024", u"04/03/2024", 1},
      {"texts by lstrcmpW", u"Lumeno 4300", u"Lumeno 4200", 1},
      {"a year-first date is a text", u"2024/01/02", u"2023/12/31", 1},
  };
  CUXListCtrl list;
  Make(list, {u"x"});
  list.EnableSorting(true);
  // Zero-initialised, so iSubItem is 0 and the click is on the first column. It is sent to the
  // dialog because a list view notifies its parent, and hwndFrom tells which list it came from.
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list.m_hWnd;
  click.hdr.idFrom = 1300;
  click.hdr.code = LVN_COLUMNCLICK;
  // The first click sorts ascending by column 0, the second descending.
  dialog_->SendMessage(WM_NOTIFY, 1300, reinterpret_cast<LPARAM>(&click));
  ASSERT_EQ(list.GetSortColumn(), 0);
  ASSERT_TRUE(list.IsSortAscending());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows({c.a, c.b});
    // The third argument is the list itself, from which the comparison takes the sort column and
    // direction. That is why a heading click has to come first.
    EXPECT_EQ(CUXListCtrl::CompareRows(rows[0], rows[1], reinterpret_cast<LPARAM>(&list)), c.ascending);
  }
  dialog_->SendMessage(WM_NOTIFY, 1300, reinterpret_cast<LPARAM>(&click));
  ASSERT_FALSE(list.IsSortAscending());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows({c.a, c.b});
    // Negating leaves 0 as it is, so equal entries must compare as equal in both directions.
    EXPECT_EQ(CUXListCtrl::CompareRows(rows[0], rows[1], reinterpret_cast<LPARAM>(&list)), -c.ascending);
  }
}

TEST_F(SkinListTest, AHeadingClickSortsOnlyWhenSortingIsOn) {
  CUXListCtrl list;
  // Chosen so that number order and text order differ: as texts these would sort to 10, 100, 9, as
  // numbers to 9, 10, 100.
  Make(list, {u"10", u"9", u"100"});
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list.m_hWnd;
  click.hdr.idFrom = 1300;
  click.hdr.code = LVN_COLUMNCLICK;
  dialog_->SendMessage(WM_NOTIFY, 1300, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(list.GetItemText(0, 0), u"10");
  list.EnableSorting(true);
  // The click made while sorting was off must leave no trace. Had it already set the direction,
  // this one would sort descending and put 100 first.
  dialog_->SendMessage(WM_NOTIFY, 1300, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(list.GetItemText(0, 0), u"9");
  EXPECT_EQ(list.GetItemText(1, 0), u"10");
  EXPECT_EQ(list.GetItemText(2, 0), u"100");
  dialog_->SendMessage(WM_NOTIFY, 1300, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(list.GetItemText(0, 0), u"100");
}

TEST_F(SkinListTest, ThumbScrollingMovesByThePositionsAndAnEmptyListStaysPut) {
  CUXListCtrl list;
  std::vector<std::u16string> rows;
  // Forty rows are far more than fit into a list 200 pixels high, so there is a range to scroll.
  // The letters start again after 26 rows, which does no harm as the texts are not compared.
  for (int i = 0; i < 40; ++i) rows.push_back(u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
  Make(list, rows);
  EXPECT_EQ(list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0), 1);
  SCROLLINFO v{sizeof v, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(list.m_hWnd, SB_VERT, &v);
  // At least as far as the thumb went, within the range.
  EXPECT_GE(v.nPos, 10);
  // The largest position a scroll bar can reach is nMax - nPage + 1. With nMax 39 and a page of 10
  // rows, for example, that is 30.
  EXPECT_LE(v.nPos, v.nMax - static_cast<int>(v.nPage) + 1);
  EXPECT_EQ(list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0), 1);
  EXPECT_EQ(list.GetTopIndex(), 0);

  CUXListCtrl empty;
  ASSERT_TRUE(empty.Create(kListStyle, CRect(0, 0, 200, 100), &*dialog_, 1302));
  // Without rows there is no row height or range to work from, yet both messages must be answered
  // with 1 as for a filled list.
  EXPECT_EQ(empty.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0), 1);
  EXPECT_EQ(empty.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0), 1);
  EXPECT_EQ(empty.GetTopIndex(), 0);
}

TEST_F(SkinListTest, ARowDrawnWithMoreColumnsThanItsRecordShowsNoPicture) {
  CUXListCtrl list;
  Make(list, {u"Lumeno 4200"});
  // A column the record was not made for.
  list.InsertColumn(2, u"Port", LVCFMT_RIGHT, 80);
  list.SetItemText(0, 2, u"IP_10.0.0.5");
  CImageList pictures;
  pictures.Create(16, 16, ILC_COLOR24, 1, 0);
  list.SetImageList(&pictures, LVSIL_SMALL);
  // The drawing is the real test: the owner-drawn row now has three columns, but its record has
  // entries for two. Column 2 must be drawn without reading past the end of the record, and the
  // record must not grow.
  list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  pal::ui::PaintWindow(dialog_.hwnd());
  EXPECT_EQ(list.GetItemRecordValue(0)->size(), 2u);
  // The image list is declared after the list control and so is destroyed first. Taking it off
  // here keeps the control from holding a handle to a destroyed image list.
  list.SetImageList(nullptr, LVSIL_SMALL);
}

TEST_F(SkinListTest, HeadingsComeFromTheLanguageTexts) {
  CMyListCtrl list;
  ASSERT_TRUE(list.Create(kListStyle, CRect(0, 0, 300, 100), &*dialog_, 1303));
  // The language has to be set before the column is inserted, as the heading's text is looked up
  // at that moment.
  list.SetLanguage(1033);
  EXPECT_EQ(list.InsertLocalizedColumn(IDS_BTN_NEXT, 0, 120), 0);
  LVCOLUMNW column{};
  WCHAR text[64] = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = text;
  column.cchTextMax = 64;
  ASSERT_TRUE(list.GetColumn(0, &column));
  // Compares with the lookup's own answer, so a change of wording in the language texts does not
  // break the test.
  EXPECT_EQ(std::u16string(text), GetLocalizedString(1033, u"IDS_BTN_NEXT", IDS_BTN_NEXT));
  EXPECT_EQ(column.cx, 120);
}

TEST_F(SkinListTest, AccessPointRowsCentreTheirPictureInTheThirdColumn) {
  CMyImageListCtrl list;
  ASSERT_TRUE(list.Create(kListStyle, CRect(40, 60, 440, 260), &*dialog_, 1304));
  list.InitExtendedStyles();
  EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES),
            LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  list.SetColumnHeadings(u"Network,150;Security,100;Signal,60");
  // One picture: a red square of 16 x 16.
  CImageList pictures;
  ASSERT_TRUE(pictures.Create(16, 16, ILC_COLOR24, 1, 0));
  {
    pal::test::Canvas red(16, 16);
    RECT square{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(red.dc, &square, brush);
    DeleteObject(brush);
    // A bitmap cannot be used by ImageList_Add while it is selected into a device context, so it
    // is taken out for the call and selected again afterwards.
    SelectObject(red.dc, red.old);
    ASSERT_EQ(ImageList_Add(pictures.m_hImageList, red.bitmap, nullptr), 0);
    SelectObject(red.dc, red.bitmap);
  }
  list.SetImageList(&pictures, LVSIL_SMALL);
  list.AddItem(u"Office", u"-1", {{u"WPA2", u"-1"}, {u"", u"-1"}});
  LVITEMW signal{};
  signal.mask = LVIF_IMAGE;
  signal.iItem = 0;
  signal.iSubItem = 2;
  signal.iImage = 0;
  // AddItem was given -1 for this column, so the picture is set on the subitem itself. Index 0 is
  // the red square, as the ImageList_Add check above makes sure.
  ASSERT_TRUE(list.SetItem(&signal));
  pal::ui::PaintWindow(dialog_.hwnd());
  RECT cell{};
  ASSERT_TRUE(list.GetSubItemRect(0, 2, LVIR_BOUNDS, cell));
  // Client coordinates of the list: the picture's 16 columns in the middle
  // of the cell's 60, from its top.
  const int middle = cell.left + (cell.right - cell.left) / 2;
  EXPECT_EQ(pal::ui::PictureColor(list.m_hWnd, middle, cell.top + 4), RGB(255, 0, 0));
  // In a cell 60 pixels wide the centred picture covers offsets 22 to 37. A left-aligned one would
  // cover offset 3 and a right-aligned one offset 57, so these two samples rule out both.
  EXPECT_NE(pal::ui::PictureColor(list.m_hWnd, cell.left + 3, cell.top + 4), RGB(255, 0, 0));
  EXPECT_NE(pal::ui::PictureColor(list.m_hWnd, cell.right - 3, cell.top + 4), RGB(255, 0, 0));
  list.SetImageList(nullptr, LVSIL_SMALL);
}

TEST_F(SkinListTest, PaintsItsGreyFrameUnlessItsFrameWindowDoes) {
  CUXListCtrl list;
  Make(list, {u"A"});
  pal::ui::PaintWindow(dialog_.hwnd());
  // The left and bottom edges (the heading covers the top).
  EXPECT_EQ(pal::ui::PictureColor(dialog_.hwnd(), 40, 150), CUXListCtrl::kFrameColor);
  // The list's rectangle ends at 260, which is exclusive, so 259 is its last row of pixels.
  EXPECT_EQ(pal::ui::PictureColor(dialog_.hwnd(), 200, 259), CUXListCtrl::kFrameColor);
  list.SetOwnFrame(FALSE);
  // Changing the setting alone is not relied on to redraw; the list is marked invalid so that the
  // next painting shows it without the frame.
  list.Invalidate();
  pal::ui::PaintWindow(dialog_.hwnd());
  EXPECT_NE(pal::ui::PictureColor(dialog_.hwnd(), 40, 150), CUXListCtrl::kFrameColor);
}

TEST_F(SkinListTest, ABorderedListDrawsItsGreyFrameOverItsBorderOnEverySide) {
  // Its frame is drawn on the whole window, the border included, after
  // the border itself, as the non-client area is painted first.
  CUXListCtrl list;
  ASSERT_TRUE(list.Create(kListStyle | WS_BORDER, CRect(40, 60, 440, 260), &*dialog_, 1300));
  list.SetColumnHeadings(u"Name,200;Address,150");
  pal::ui::PaintWindow(dialog_.hwnd());
  // One point on each side, in the dialog's coordinates. The right and bottom edges are at 439 and
  // 259, one less than the rectangle's exclusive limits. Here the top can be checked too, because
  // the heading lies inside the border and does not cover it.
  const POINT edges[] = {{40, 150}, {439, 150}, {200, 60}, {200, 259}};
  for (const POINT& p : edges) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(pal::ui::PictureColor(dialog_.hwnd(), p.x, p.y), CUXListCtrl::kFrameColor);
  }
}

}  // namespace
}  // namespace pellacore::test
