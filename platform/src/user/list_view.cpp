// The list view: items with sub-item texts and images, states (selected,
// focused, check boxes, drop highlight) and item data, columns shown by a
// header control in report view, and the LVN_ notifications Windows sends
// when states change — by the program or by the user's click or key.
// Report view paints its rows (grid lines, full-row selection, owner draw
// and custom draw at every stage), scrolls by rows through its own bars,
// hit-tests by sub-item, unfolds cut-off labels in its tool tip, sorts
// through the caller's comparer and edits labels in an edit child.
#include <algorithm>
#include <memory>
#include <utility>

#include "pal/controls.h"
#include "pal/image_list.h"
#include "pal/strings.h"
#include "label_edit.h"
#include "sort_order.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Answers the messages and input of a list view from one ListViewState per window. ListViewProc
// changes items or columns, then brings the header and scroll bars in line and asks for a repaint.
// Painting and hit testing take their positions from the same rectangle helpers, so what is drawn
// is what is clicked. Clicks, keys and LVM_SETITEMSTATE change item state through ChangeState,
// which lets the parent refuse. A notification runs the parent's code before it returns, so many
// steps after one check the index or fetch the state again.
struct ListViewItem {
  std::vector<std::u16string> texts{1};
  std::vector<int> images;  // of the sub-items, from column 1 on
  LPARAM param = 0;
  UINT state = 0;
  int image = 0;
  int indent = 0;
};
// Painting and hit testing use a column's position as its sub-item number; sub_item is only stored
// and handed back to the program.
struct Column {
  std::u16string text;
  int width = 0;
  int fmt = LVCFMT_LEFT;
  int sub_item = 0;
};
struct ListViewState : ControlState {
  std::vector<ListViewItem> items;
  std::vector<Column> columns;
  DWORD extended = 0;
  HIMAGELIST images[3] = {};  // normal, small, state: the caller's, never destroyed here
  HWND header = nullptr;
  HWND tooltip = nullptr;
  int top = 0;        // the first row shown
  int scroll_x = 0;   // pixels the columns are scrolled left
  int wheel = 0;      // the part of a wheel notch not yet scrolled
  int char_width = 0; // the font's average, a step of the horizontal bar
  POINT tip_cell{-1, -1};  // the item and sub-item the pointer rests on
  // Held in the state because the tool tip is given a pointer to it that is still read after the
  // notification returns.
  std::u16string tip_text; // the list's answer to its tip
  int mark = -1;      // the selection mark
  HWND notify = nullptr;  // the parent it was created under: SetParent keeps it
  int text_height = 0;    // of the font, 0 until measured
  int owner_height = 0;   // the parent's answer to WM_MEASUREITEM
  HWND edit = nullptr;
  int edit_item = -1;
  // Set while EndEdit runs. If the parent's handler moves the focus, the edit reports its end a
  // second time, and this flag makes that call do nothing.
  bool ending_edit = false;
};

constexpr int kCheckBox = 13;
constexpr int kMargin = 6;  // between a column's edge and its text

ListViewState* StateOf(HWND window) { return pal::user::StateOf<ListViewState>(window); }
DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
bool IsReport(HWND window) { return (Style(window) & LVS_TYPEMASK) == LVS_REPORT; }

// Notifications go to the window the list was created under, as Windows'
// list view does, even after SetParent moved it into another window (a
// skinned scroll frame).
LRESULT SendNotify(HWND list, NMHDR* hdr, UINT code) {
  *hdr = NMHDR{list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), code};
  const ListViewState* s = StateOf(list);
  // When the first parent is gone the present one is told instead. With no parent at all the
  // answer is 0, which the callers read as consent.
  HWND parent = s && s->notify && IsWindow(s->notify) ? s->notify : GetParent(list);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

LRESULT Notify(HWND list, UINT code, NMLISTVIEW* nm) { return SendNotify(list, &nm->hdr, code); }

HFONT FontOf(HWND window) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int TextHeight(HWND window, ListViewState* s) {
  // Measured once and kept until WM_SETFONT sets it to 0. The same pass fills char_width, so code
  // that needs the character width calls this first.
  if (s->text_height) return s->text_height;
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  // The floor of 8 keeps a failed measurement from giving rows without height.
  s->text_height = std::max<int>(tm.tmHeight, 8);
  s->char_width = std::max<int>(tm.tmAveCharWidth, 1);
  return s->text_height;
}

// A null list gives 0 by 0, so callers can add the size into a layout without checking whether
// there are images.
SIZE ImageSize(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list) ImageList_GetIconSize(list, &cx, &cy);
  return SIZE{cx, cy};
}

// The width the state images (or the check boxes) take before an item's icon.
int StateWidth(const ListViewState& s) {
  // A state image list takes the place of the drawn check boxes; without one, a box takes 13
  // pixels and a gap of 3.
  if (s.images[LVSIL_STATE]) return ImageSize(s.images[LVSIL_STATE]).cx;
  return (s.extended & LVS_EX_CHECKBOXES) ? kCheckBox + 3 : 0;
}

int RowHeight(HWND window, ListViewState* s) {
  // The parent's height wins when it is positive. Otherwise the row is as tall as its tallest
  // part: text of 13 asks for 17, and small images of 32 ask for 33. The result is at least 12 or
  // the parent's positive number, so callers may divide by it.
  if ((Style(window) & LVS_OWNERDRAWFIXED) && s->owner_height > 0) return s->owner_height;
  int h = TextHeight(window, s) + 4;
  h = std::max<int>(h, ImageSize(s->images[LVSIL_SMALL]).cy + 1);
  h = std::max<int>(h, s->images[LVSIL_STATE] ? ImageSize(s->images[LVSIL_STATE]).cy + 1 : 0);
  if (s->extended & LVS_EX_CHECKBOXES) h = std::max(h, kCheckBox + 3);
  return h;
}

int HeaderHeight(HWND window, ListViewState* s) {
  if (!s->header || !IsReport(window) || (Style(window) & LVS_NOCOLUMNHEADER)) return 0;
  RECT r{};
  // The height is read from the header window itself, so LayoutHeader must have run before rows
  // are measured after a change of font or style.
  GetClientRect(s->header, &r);
  return r.bottom;
}

// Places the header at the top, as tall as its font asks.
void LayoutHeader(HWND window, ListViewState* s) {
  if (!s->header) return;
  RECT client{};
  GetClientRect(window, &client);
  const bool shown = IsReport(window) && !(Style(window) & LVS_NOCOLUMNHEADER);
  int height = shown ? TextHeight(window, s) + 8 : 0;
  int width = 0;
  for (const Column& c : s->columns) width += c.width;
  // The header moves left by the scrolled pixels and grows to match, so it still covers the view.
  // With a client of 300, a scroll of 50 and columns of 400 in all, it lies at -50 and is 400
  // wide.
  MoveWindow(s->header, -s->scroll_x, 0, std::max<int>(client.right + s->scroll_x, width), height, FALSE);
  ShowWindow(s->header, shown ? SW_SHOWNA : SW_HIDE);
}

int PerPage(HWND window, ListViewState* s) {
  RECT client{};
  GetClientRect(window, &client);
  // Counts whole rows only: a client of 200 with a header of 21 and rows of 17 holds 10. It is at
  // least 1, so paging moves even in a view too small for a row.
  return std::max(1, (static_cast<int>(client.bottom) - HeaderHeight(window, s)) / RowHeight(window, s));
}

int ColumnLeft(const ListViewState& s, size_t column) {
  int left = -s.scroll_x;
  // Passing the number of columns gives the right edge of the last one, which the grid lines use.
  // Without columns the result is just the scroll offset.
  for (size_t i = 0; i < column && i < s.columns.size(); ++i) left += s.columns[i].width;
  return left;
}

int TotalWidth(const ListViewState& s) {
  int width = 0;
  for (const Column& c : s.columns) width += c.width;
  return width;
}

// An item's rectangle in the client area, by the LVIR_ code asked.
RECT ItemRect(HWND window, ListViewState* s, int index, int code) {
  const int h = RowHeight(window, s);
  RECT client{};
  GetClientRect(window, &client);
  // Rows above the first shown one get a top above the header. With a header of 21, rows of 17 and
  // row 5 first, row 7 starts at 55. The index is not checked here, so the caller must pass an
  // existing item.
  const LONG top = HeaderHeight(window, s) + (index - s->top) * h;
  const int left = -s->scroll_x;
  // With no columns the client width stands in for the first column, so that lists without a
  // header have a label area.
  const int first = s->columns.empty() ? static_cast<int>(client.right) : s->columns[0].width;
  const int right = IsReport(window) ? left + std::max(TotalWidth(*s), first) : static_cast<int>(client.right);
  const ListViewItem& item = s->items[static_cast<size_t>(index)];
  // From the left come the indent, the state image, the icon and the label. With 16-pixel images,
  // an indent of 1 and check boxes, the icon starts at 32 and the label at 48.
  const int icon_left = left + item.indent * ImageSize(s->images[LVSIL_SMALL]).cx + StateWidth(*s);
  const int icon_right = icon_left + ImageSize(s->images[LVSIL_SMALL]).cx;
  // In a column too narrow for the icon the label becomes empty instead of ending left of its
  // start.
  const int label_right = std::max(icon_right, left + first);
  switch (code) {
    case LVIR_ICON:
      return RECT{icon_left, top, icon_right, top + h};
    case LVIR_LABEL:
      return RECT{icon_right, top, label_right, top + h};
    case LVIR_SELECTBOUNDS:
      if (s->extended & LVS_EX_FULLROWSELECT) return RECT{icon_left, top, right, top + h};
      return RECT{icon_left, top, label_right, top + h};
    default:
      return RECT{left, top, right, top + h};
  }
}

RECT SubItemRect(HWND window, ListViewState* s, int index, int sub, int code) {
  if (sub == 0) {
    // Column 0's bounds are the whole row, as Windows answers.
    if (code == LVIR_BOUNDS) return ItemRect(window, s, index, LVIR_BOUNDS);
    // For column 0 the icon and label codes give those parts, and codes other than LVIR_BOUNDS
    // give the two together.
    RECT r = ItemRect(window, s, index, code == LVIR_ICON ? LVIR_ICON : LVIR_LABEL);
    if (code != LVIR_ICON) r.left = ItemRect(window, s, index, LVIR_ICON).left;
    if (code == LVIR_LABEL) r.left = ItemRect(window, s, index, LVIR_ICON).right;
    return r;
  }
  RECT row = ItemRect(window, s, index, LVIR_BOUNDS);
  const int left = ColumnLeft(*s, static_cast<size_t>(sub));
  // A sub-item above 0 must be an existing column; LVM_GETSUBITEMRECT checks that before calling.
  RECT r{left, row.top, left + s->columns[static_cast<size_t>(sub)].width, row.bottom};
  // With LVS_EX_SUBITEMIMAGES the icon's room is kept in each cell, with or without an image, so
  // the texts of a column line up.
  const int icon = (s->extended & LVS_EX_SUBITEMIMAGES) ? ImageSize(s->images[LVSIL_SMALL]).cx : 0;
  if (code == LVIR_ICON) r.right = r.left + icon;
  if (code == LVIR_LABEL) r.left += icon;
  return r;
}

// The item and sub-item under a point, with where on the item it lies.
int HitTest(HWND window, ListViewState* s, LVHITTESTINFO* hit, bool by_sub_item) {
  hit->iItem = hit->iSubItem = -1;
  hit->flags = LVHT_NOWHERE;
  const int h = RowHeight(window, s);
  const int header = HeaderHeight(window, s);
  if (hit->pt.y < header || hit->pt.x < -s->scroll_x) return -1;
  // With a header of 21, rows of 17 and row 5 first, y = 60 gives 39 / 17 = 2 and so row 7. The
  // test above has already ruled out points over the header, so the division never sees a negative
  // number.
  const int index = s->top + (hit->pt.y - header) / h;
  if (index >= static_cast<int>(s->items.size())) {
    hit->flags = LVHT_BELOW | LVHT_NOWHERE;
    return -1;
  }
  int sub = 0;
  if (IsReport(window) && !s->columns.empty()) {
    // Stays -1 to the right of the last column, which counts as no item. A column of width 0 has
    // an empty range and is never hit.
    sub = -1;
    for (size_t c = 0; c < s->columns.size(); ++c) {
      int left = ColumnLeft(*s, c);
      if (hit->pt.x >= left && hit->pt.x < left + s->columns[c].width) sub = static_cast<int>(c);
    }
    if (sub < 0) return -1;
  }
  UINT flags = LVHT_ONITEMLABEL;
  if (sub == 0) {
    RECT icon = ItemRect(window, s, index, LVIR_ICON);
    // Left of the icon lies first the indent and then the state image. With an indent of 16 and a
    // check box of 16, x = 20 is on the box and x = 10 is nowhere.
    if (hit->pt.x < icon.left) flags = StateWidth(*s) && hit->pt.x >= icon.left - StateWidth(*s) ? LVHT_ONITEMSTATEICON : LVHT_NOWHERE;
    else if (hit->pt.x < icon.right) flags = LVHT_ONITEMICON;
  } else if (!by_sub_item && !(s->extended & LVS_EX_FULLROWSELECT)) {
    // Outside column 0 only a full-row list has its item there.
    return -1;
  } else if (hit->pt.x < SubItemRect(window, s, index, sub, LVIR_ICON).right) {
    flags = LVHT_ONITEMICON;
  }
  if (flags == LVHT_NOWHERE) return -1;
  hit->flags = flags;
  hit->iItem = index;
  // Plain LVM_HITTEST reports sub-item 0 even when a full-row list was hit in another column.
  hit->iSubItem = by_sub_item ? sub : 0;
  return index;
}

// Changes the masked state bits of one item, asking the parent first.
bool ChangeState(HWND list, ListViewState* s, int index, UINT state, UINT mask) {
  ListViewItem& item = s->items[static_cast<size_t>(index)];
  // Only the bits in the mask are taken from `state`. When nothing changes the parent hears
  // nothing, so callers may set the same state again freely.
  UINT now = (item.state & ~mask) | (state & mask);
  if (now == item.state) return true;
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.uNewState = now;
  nm.uOldState = item.state;
  nm.uChanged = LVIF_STATE;
  nm.lParam = item.param;
  // A nonzero answer refuses the change. Nothing has been written yet, so the item keeps its old
  // state.
  if (Notify(list, LVN_ITEMCHANGING, &nm)) return false;
  // Only one item has the focus; a single-selection list has one selection.
  bool single = (Style(list) & LVS_SINGLESEL) != 0;
  // These are the bits that only one item may hold. The others lose them before this item gets
  // them, and since the nested call passes state 0 for those bits, the cleared item does not claim
  // them back.
  UINT exclusive = (now & LVIS_FOCUSED) | (single ? (now & LVIS_SELECTED) : 0);
  if (exclusive)
    for (size_t i = 0; i < s->items.size(); ++i)
      if (static_cast<int>(i) != index && (s->items[i].state & exclusive))
        ChangeState(list, s, static_cast<int>(i), 0, exclusive);
  // The parent may have removed items meanwhile.
  if (static_cast<size_t>(index) >= s->items.size()) return false;
  // The item is looked up by index again: the notifications above may have let the parent insert
  // items, which can move the vector's storage. LVN_ITEMCHANGED goes out after the write, so the
  // parent reads the new state.
  s->items[static_cast<size_t>(index)].state = now;
  Notify(list, LVN_ITEMCHANGED, &nm);
  InvalidateRect(list, nullptr, TRUE);
  return true;
}

void CopyText(const std::u16string& text, LPWSTR out, int size) {
  if (!out || size <= 0) return;
  // One place is kept for the end mark: "Hello" into a buffer of 4 becomes "Hel". A null or empty
  // buffer is left alone.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

int ClientWidth(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return static_cast<int>(client.right);
}

// The view's own bars: the vertical one tells the rows (all of them, a
// page, the first shown), the horizontal one of a report view the columns'
// pixels. Each shows only while there is something to scroll; the first
// row and the columns' offset stay where a whole page still fits.
void SyncScrollBar(HWND window, ListViewState* s) {
  const int n = static_cast<int>(s->items.size());
  // With 100 rows and 10 to a page the first row is at most 90; with fewer rows than a page it is
  // 0.
  s->top = std::clamp(s->top, 0, std::max(0, n - PerPage(window, s)));
  // The range ends at the last row and the page is its thumb, so a page at least as long as the
  // list leaves nothing to scroll and Windows hides the bar.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, std::max(0, n - 1), static_cast<UINT>(PerPage(window, s)), s->top, s->top};
  SetScrollInfo(window, SB_VERT, &info, FALSE);
  // Showing or hiding a bar changes the client area and sends WM_SIZE while the call runs, so the
  // state is fetched again.
  if ((s = StateOf(window)) == nullptr) return;
  const int width = IsReport(window) ? TotalWidth(*s) : 0;
  const int room = ClientWidth(window);
  // Columns of 500 in a view of 300 scroll by 200 at most. When a column shrinks or the view
  // grows, the offset is pulled back here and the header moved with it.
  const int x = std::clamp(s->scroll_x, 0, std::max(0, width - room));
  if (x != s->scroll_x) {
    s->scroll_x = x;
    LayoutHeader(window, s);
  }
  SCROLLINFO across{sizeof across, SIF_ALL, 0, std::max(0, width - 1), static_cast<UINT>(std::max(0, room)), s->scroll_x, 0};
  SetScrollInfo(window, SB_HORZ, &across, FALSE);
}

void ScrollTo(HWND window, ListViewState* s, int top) {
  const int n = static_cast<int>(s->items.size());
  top = std::clamp(top, 0, std::max(0, n - PerPage(window, s)));
  // Without this test a scroll past either end would repaint the whole view for nothing.
  if (top == s->top) return;
  s->top = top;
  SyncScrollBar(window, s);
  InvalidateRect(window, nullptr, TRUE);
}

void ScrollXTo(HWND window, ListViewState* s, int x) {
  x = std::clamp(x, 0, std::max(0, TotalWidth(*s) - ClientWidth(window)));
  if (!IsReport(window) || x == s->scroll_x) return;
  s->scroll_x = x;
  LayoutHeader(window, s);
  SyncScrollBar(window, s);
  InvalidateRect(window, nullptr, TRUE);
}

void EnsureVisible(HWND window, ListViewState* s, int index) {
  // Scrolls only as far as needed. With row 0 first and 10 to a page, asking for row 12 makes row
  // 3 the first and 12 the last; a row already in view moves nothing.
  const int per_page = PerPage(window, s);
  if (index < s->top) ScrollTo(window, s, index);
  else if (index >= s->top + per_page) ScrollTo(window, s, index - per_page + 1);
}

// Moves the selection and focus to one item, as a click or a key does.
void SelectOnly(HWND list, ListViewState* s, int index) {
  // The size is read on each round because a notification may remove items. An index of -1 clears
  // the selection but leaves the focus and the mark.
  for (int i = 0; i < static_cast<int>(s->items.size()); ++i)
    if (i != index) ChangeState(list, s, i, 0, LVIS_SELECTED);
  if (index >= 0 && index < static_cast<int>(s->items.size())) {
    ChangeState(list, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    s->mark = index;
  }
}

void ToggleCheck(HWND list, ListViewState* s, int index) {
  // The state image number sits in bits 12 to 15 of the state: 1 is an empty box, 2 a checked one.
  // 2 goes back to 1, and other numbers become 2.
  UINT image = (s->items[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12;
  ChangeState(list, s, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// ---- sorting ----

// The items stay where they are while the comparer runs (it may read them
// by index); then they take their new places, the focus and selection
// moving with them.
bool SortItems(HWND window, ListViewState* s, PFNLVCOMPARE compare, LPARAM data, bool by_index) {
  if (!compare) return false;
  // `order` holds old indexes in their new sequence: {2, 0, 1} puts the old item 2 first. The
  // comparer gets item indexes for LVM_SORTITEMSEX and the items' own data otherwise.
  std::vector<int> order = SortOrder(s->items.size(), [&](int a, int b) {
    if (by_index) return compare(a, b, data) < 0;
    // The comparer is the program's code and may shorten the list while it runs, so both indexes
    // are checked before the items are read.
    if (static_cast<size_t>(a) >= s->items.size() || static_cast<size_t>(b) >= s->items.size()) return false;
    return compare(s->items[static_cast<size_t>(a)].param, s->items[static_cast<size_t>(b)].param, data) < 0;
  });
  // The comparer may have deleted or added items; only a full order is applied.
  if (order.size() != s->items.size()) return false;
  std::vector<ListViewItem> sorted;
  sorted.reserve(order.size());
  for (int i : order) sorted.push_back(std::move(s->items[static_cast<size_t>(i)]));
  s->items = std::move(sorted);
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

// ---- label editing ----

void EndEdit(HWND list, ListViewState* s, bool keep);

void EndEditByUser(HWND list, bool keep) {
  // The edit knows only the window, so the state is looked up here, and a list that has none is
  // passed over.
  if (ListViewState* s = StateOf(list)) EndEdit(list, s, keep);
}

HWND BeginEdit(HWND list, ListViewState* s, int index) {
  // An edit still open is ended first with its text kept. That tells the parent, which may remove
  // items, so the index is checked after it.
  if (s->edit) EndEdit(list, s, true);
  if (index < 0 || index >= static_cast<int>(s->items.size())) return nullptr;
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  info.item.iItem = index;
  info.item.pszText = s->items[static_cast<size_t>(index)].texts[0].data();
  info.item.lParam = s->items[static_cast<size_t>(index)].param;
  info.item.state = s->items[static_cast<size_t>(index)].state;
  // A nonzero answer refuses the edit. The list may have changed or gone during the call, hence
  // the checks that follow.
  if (SendNotify(list, &info.hdr, LVN_BEGINLABELEDITW)) return nullptr;
  if ((s = StateOf(list)) == nullptr || index >= static_cast<int>(s->items.size())) return nullptr;
  // The row must be in view before its rectangle is taken, because the edit is placed over it and
  // does not move with the rows.
  EnsureVisible(list, s, index);
  HWND edit = BeginLabelEdit(list, ItemRect(list, s, index, LVIR_LABEL), s->items[static_cast<size_t>(index)].texts[0],
                             EndEditByUser);
  if (!edit) return nullptr;
  s->edit = edit;
  s->edit_item = index;
  return edit;
}

// Tells the parent how the edit ended (no text when cancelled); the text is
// the item's when the parent answers TRUE.
void EndEdit(HWND list, ListViewState* s, bool keep) {
  if (!s->edit || s->ending_edit) return;
  s->ending_edit = true;
  HWND edit = s->edit;
  int index = s->edit_item;
  // The text is read while the edit still exists and lives in this local string, so the pointer
  // given to the parent holds for the whole call.
  std::u16string text = LabelEditText(edit);
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM;
  info.item.iItem = index;
  info.item.pszText = keep ? text.data() : nullptr;
  if (index >= 0 && index < static_cast<int>(s->items.size())) info.item.lParam = s->items[static_cast<size_t>(index)].param;
  LRESULT take = SendNotify(list, &info.hdr, LVN_ENDLABELEDITW);
  // The new text is stored only when the user kept it, the parent accepted it and the item is
  // still there. The fields are cleared before the edit is destroyed, so LVM_GETEDITCONTROL no
  // longer hands out its handle.
  if (ListViewState* now = StateOf(list)) {
    if (keep && take && index >= 0 && index < static_cast<int>(now->items.size()))
      now->items[static_cast<size_t>(index)].texts[0] = text;
    now->edit = nullptr;
    now->edit_item = -1;
    now->ending_edit = false;
  }
  DropLabelEdit(list, edit);
}

// ---- painting ----

void DrawCheckBox(HDC dc, int x, int y, bool checked) {
  RECT box{x, y, x + kCheckBox, y + kCheckBox};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  if (!checked) return;
  HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT)));
  MoveToEx(dc, x + 3, y + 6, nullptr);
  LineTo(dc, x + 5, y + 9);
  LineTo(dc, x + 10, y + 3);
  // Putting the old pen back returns the one made above, which is then free to be deleted.
  DeleteObject(SelectObject(dc, pen));
}

UINT Align(int fmt) {
  switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
      return DT_RIGHT;
    case LVCFMT_CENTER:
      return DT_CENTER;
    default:
      return DT_LEFT;
  }
}

void DrawLabel(HDC dc, const std::u16string& text, RECT r, UINT align) {
  // Half the margin goes on each side, 3 pixels, and a cell of 6 pixels or less draws no text.
  // LabelCut must allow for the same margin to know when the ellipsis appears.
  r.left += kMargin / 2;
  r.right -= kMargin / 2;
  if (r.right <= r.left) return;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The structure works both ways: the parent may write colours into it, and its CDRF_ answer tells
// the caller which later stages to send.
LRESULT CustomDraw(HWND list, NMLVCUSTOMDRAW* cd, DWORD stage) {
  cd->nmcd.dwDrawStage = stage;
  return SendNotify(list, &cd->nmcd.hdr, NM_CUSTOMDRAW);
}

struct RowColors {
  COLORREF text;
  COLORREF back;  // CLR_DEFAULT: the list's own background
};

void PaintSubItem(HWND list, ListViewState* s, HDC dc, int index, int sub, const RowColors& colors, bool highlight) {
  const ListViewItem& item = s->items[static_cast<size_t>(index)];
  const std::u16string empty;
  // Items hold only the texts they were given, so a column past the end of them is painted as
  // empty.
  const std::u16string& text = static_cast<size_t>(sub) < item.texts.size() ? item.texts[static_cast<size_t>(sub)] : empty;
  const int column_fmt = static_cast<size_t>(sub) < s->columns.size() ? s->columns[static_cast<size_t>(sub)].fmt : 0;
  RECT cell = SubItemRect(list, s, index, sub, LVIR_BOUNDS);
  // The bounds of column 0 are the whole row, so the cell is cut back to the column itself.
  // Otherwise its background would cover the other columns' cells.
  if (sub == 0) cell.right = s->columns.empty() ? cell.right : ColumnLeft(*s, 1);
  // The selection bar was already filled by PaintItem, so a colour set by the parent is left out
  // where the highlight shows.
  if (colors.back != CLR_DEFAULT && !highlight) {
    HBRUSH brush = CreateSolidBrush(colors.back);
    FillRect(dc, &cell, brush);
    DeleteObject(brush);
  }
  if (sub == 0) {
    RECT icon = ItemRect(list, s, index, LVIR_ICON);
    const int cy = (icon.top + icon.bottom) / 2;
    UINT state_image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    if (state_image && s->images[LVSIL_STATE]) {
      SIZE size = ImageSize(s->images[LVSIL_STATE]);
      // State images count from 1, with 0 for none, so number 1 is image 0 of the list.
      ImageList_Draw(s->images[LVSIL_STATE], static_cast<int>(state_image) - 1, dc, icon.left - size.cx,
                     cy - size.cy / 2, ILD_NORMAL);
    } else if (state_image && (s->extended & LVS_EX_CHECKBOXES)) {
      // With the icon at 16 the box runs from 2 to 15, one pixel short of it.
      DrawCheckBox(dc, icon.left - kCheckBox - 1, cy - kCheckBox / 2, state_image == 2);
    }
    if (s->images[LVSIL_SMALL]) {
      SIZE size = ImageSize(s->images[LVSIL_SMALL]);
      // The overlay number uses the same bits 8 to 11 in an item's state as in the draw style, so
      // it is passed on without shifting.
      UINT overlay = item.state & LVIS_OVERLAYMASK;
      UINT effect = (item.state & LVIS_CUT) ? ILD_BLEND50 : ILD_NORMAL;
      ImageList_Draw(s->images[LVSIL_SMALL], item.image, dc, icon.left, cy - size.cy / 2,
                     ILD_TRANSPARENT | effect | overlay);
    }
    RECT label = ItemRect(list, s, index, LVIR_LABEL);
    label.right = cell.right;
    DrawLabel(dc, text, label, Align(column_fmt));
    return;
  }
  // The images start at column 1, so sub-item 1 is entry 0; -1 there means no image.
  if ((s->extended & LVS_EX_SUBITEMIMAGES) && s->images[LVSIL_SMALL] &&
      static_cast<size_t>(sub - 1) < item.images.size() && item.images[static_cast<size_t>(sub - 1)] >= 0) {
    SIZE size = ImageSize(s->images[LVSIL_SMALL]);
    ImageList_Draw(s->images[LVSIL_SMALL], item.images[static_cast<size_t>(sub - 1)], dc, cell.left,
                   (cell.top + cell.bottom) / 2 - size.cy / 2, ILD_TRANSPARENT);
  }
  DrawLabel(dc, text, SubItemRect(list, s, index, sub, LVIR_LABEL), Align(column_fmt));
}

void PaintItem(HWND list, ListViewState* s, HDC dc, int index, LRESULT list_answer) {
  const ListViewItem& item = s->items[static_cast<size_t>(index)];
  const bool focused = GetFocus() == list;
  const bool selected = (item.state & LVIS_SELECTED) != 0;
  // A selection shows only while the list has the focus, unless LVS_SHOWSELALWAYS is set. A drop
  // highlight shows either way.
  const bool shown_selected = (selected && (focused || (Style(list) & LVS_SHOWSELALWAYS))) ||
                              (item.state & LVIS_DROPHILITED);
  RECT bounds = ItemRect(list, s, index, LVIR_BOUNDS);
  // An owner-drawn row is left wholly to the parent: it gets one WM_DRAWITEM, and no text,
  // highlight, focus rectangle or custom draw stage follows.
  if (Style(list) & LVS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? ODS_SELECTED : 0) | ((item.state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0);
    dis.hwndItem = list;
    dis.hDC = dc;
    dis.rcItem = bounds;
    dis.itemData = static_cast<ULONG_PTR>(item.param);
    if (HWND parent = GetParent(list))
      SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = bounds;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
  cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | ((item.state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0);
  cd.nmcd.lItemlParam = item.param;
  // CLR_DEFAULT marks the colours as not set, so that a colour the parent writes can be told from
  // the list's own.
  cd.clrText = CLR_DEFAULT;
  cd.clrTextBk = CLR_DEFAULT;
  LRESULT item_answer = CDRF_DODEFAULT;
  // The stages are asked for one level at a time: the answer for the list opens the items', and
  // the answer for an item opens its sub-items'.
  if (list_answer & CDRF_NOTIFYITEMDRAW) {
    item_answer = CustomDraw(list, &cd, CDDS_ITEMPREPAINT);
    if (item_answer & CDRF_SKIPDEFAULT) return;
  }
  const bool full_row = (s->extended & LVS_EX_FULLROWSELECT) != 0;
  if (shown_selected) {
    RECT area = ItemRect(list, s, index, LVIR_SELECTBOUNDS);
    // Without full-row selection the bar covers the label only, leaving the icon and the check box
    // plain.
    if (!full_row) area.left = ItemRect(list, s, index, LVIR_LABEL).left;
    FillRect(dc, &area, GetSysColorBrush(focused || (item.state & LVIS_DROPHILITED) ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  }
  const COLORREF normal_text = cd.clrText == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : cd.clrText;
  const bool white_text = shown_selected && (focused || (item.state & LVIS_DROPHILITED));
  // Runs at least once, so a list without columns still paints its items' first text.
  for (size_t sub = 0; sub < std::max<size_t>(1, s->columns.size()); ++sub) {
    if (sub > 0 && !IsReport(list)) break;
    // Each sub-item gets its own copy, so a colour the parent sets for one does not run on into
    // the next.
    NMLVCUSTOMDRAW sub_cd = cd;
    sub_cd.iSubItem = static_cast<int>(sub);
    LRESULT sub_answer = CDRF_DODEFAULT;
    if (item_answer & CDRF_NOTIFYSUBITEMDRAW) {
      sub_answer = CustomDraw(list, &sub_cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
      if (sub_answer & CDRF_SKIPDEFAULT) continue;
    }
    const COLORREF text = sub_cd.clrText == CLR_DEFAULT ? normal_text : sub_cd.clrText;
    const bool highlight = shown_selected && (sub == 0 || full_row);
    // The system's highlight text colour beats the parent's on a highlighted cell of a focused or
    // drop-target row, so the text stays readable on the bar.
    SetTextColor(dc, highlight && white_text ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    PaintSubItem(list, s, dc, index, static_cast<int>(sub), RowColors{text, sub_cd.clrTextBk}, highlight);
    if (sub_answer & CDRF_NOTIFYPOSTPAINT) CustomDraw(list, &sub_cd, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
  }
  // Drawn after the cells, because their backgrounds would paint over the focus rectangle.
  if ((item.state & LVIS_FOCUSED) && focused) {
    RECT area = ItemRect(list, s, index, LVIR_SELECTBOUNDS);
    if (!full_row) area.left = ItemRect(list, s, index, LVIR_LABEL).left;
    DrawFocusRect(dc, &area);
  }
  if (item_answer & CDRF_NOTIFYPOSTPAINT) CustomDraw(list, &cd, CDDS_ITEMPOSTPAINT);
}

void Paint(HWND list, ListViewState* s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(list, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(list, &client);
  SelectObject(dc, FontOf(list));
  // The whole client is filled here, which is why WM_ERASEBKGND answers 1 and erases nothing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  const LRESULT answer = (Style(list) & LVS_OWNERDRAWFIXED) ? CDRF_DODEFAULT : CustomDraw(list, &cd, CDDS_PREPAINT);
  if (!(answer & CDRF_SKIPDEFAULT)) {
    // One row more than a page, for the row that is partly visible at the bottom.
    const int per_page = PerPage(list, s) + 1;
    const int last = std::min(static_cast<int>(s->items.size()), s->top + per_page);
    for (int i = s->top; i < last; ++i) {
      // The parent may have selected another font for the row before, so the list's font is put
      // back for each one.
      SelectObject(dc, FontOf(list));
      PaintItem(list, s, dc, i, answer);
      // The parent may have changed the list while it painted.
      if ((s = StateOf(list)) == nullptr) break;
    }
    if (s && IsReport(list) && (s->extended & LVS_EX_GRIDLINES)) {
      // Grid lines run over the whole view, rows or not.
      HBRUSH grid = GetSysColorBrush(COLOR_BTNFACE);
      const int header = HeaderHeight(list, s), h = RowHeight(list, s);
      const int right = std::min<int>(client.right, TotalWidth(*s) - s->scroll_x);
      // The lines take the bottom pixel of each row: with a header of 21 and rows of 17 they lie
      // at 37, 54 and so on. They stop at the right edge of the last column.
      for (int y = header + h - 1; y < client.bottom; y += h) {
        RECT line{client.left, y, right, y + 1};
        FillRect(dc, &line, grid);
      }
      for (size_t c = 0; c < s->columns.size(); ++c) {
        int x = ColumnLeft(*s, c + 1) - 1;
        RECT line{x, header, x + 1, client.bottom};
        FillRect(dc, &line, grid);
      }
    }
  }
  if (answer & CDRF_NOTIFYPOSTPAINT) CustomDraw(list, &cd, CDDS_POSTPAINT);
  // The loop breaks instead of returning when the list is gone, so each successful BeginPaint is
  // matched by this call.
  EndPaint(list, &ps);
}

// ---- the tip of a cut-off label ----

// The list's own tool tip, made on first use, with one tool: the list,
// whose text it asks for when the pointer rests.
HWND Tooltip(HWND window, ListViewState* s) {
  if (!s->tooltip)
    s->tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_NOPREFIX, 0, 0, 0, 0, window, nullptr, nullptr,
                                 nullptr);
  return s->tooltip;
}

TOOLINFOW ListTool(HWND window) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window;
  tool.uId = 0;
  // The text is asked for when needed: the tip sends TTN_GETDISPINFOW to this window, and
  // ListViewProc answers it with CutLabelTip.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  GetClientRect(window, &tool.rect);
  return tool;
}

// The cell under a client point (item and sub-item), or (-1, -1).
POINT CellAt(HWND window, ListViewState* s, POINT at) {
  LVHITTESTINFO hit{};
  hit.pt = at;
  HitTest(window, s, &hit, true);
  // The result holds the item in x and the sub-item in y. Only the label counts, so over an icon
  // or a check box there is no cell.
  return hit.iItem >= 0 && hit.flags == LVHT_ONITEMLABEL ? POINT{hit.iItem, hit.iSubItem} : POINT{-1, -1};
}

// Where a cell's label is drawn, and whether its text is cut off there.
RECT CellLabel(HWND window, ListViewState* s, POINT cell) {
  RECT label = SubItemRect(window, s, cell.x, cell.y, LVIR_LABEL);
  if (cell.y == 0 && !s->columns.empty()) label.right = ColumnLeft(*s, 1);
  return label;
}

const std::u16string* CellText(const ListViewState& s, POINT cell) {
  const auto& texts = s.items[static_cast<size_t>(cell.x)].texts;
  return static_cast<size_t>(cell.y) < texts.size() ? &texts[static_cast<size_t>(cell.y)] : nullptr;
}

bool LabelCut(HWND window, ListViewState* s, POINT cell) {
  const std::u16string* text = CellText(*s, cell);
  if (!text || text->empty()) return false;
  const RECT label = CellLabel(window, s, cell);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  SIZE size{};
  GetTextExtentPoint32W(dc, text->c_str(), static_cast<int>(text->size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  // Compares the text with the room DrawLabel leaves it: in a label 60 wide, text of up to 54
  // pixels is whole.
  return size.cx > label.right - label.left - kMargin;
}

void HideTip(ListViewState* s) {
  if (s->tooltip && IsWindowVisible(s->tooltip)) ShowWindow(s->tooltip, SW_HIDE);
}

// The list's own answer to its tip's question: the whole text of a label
// cut off under the pointer, else none.
void CutLabelTip(HWND window, ListViewState* s, NMTTDISPINFOW* info) {
  // The answer starts as an empty text, which ShowTip takes as no tip, and it stays so when no
  // cut-off label is under the pointer.
  info->lpszText = info->szText;
  info->szText[0] = 0;
  POINT at{};
  // The notification carries no position, so the pointer is asked where it is now.
  GetCursorPos(&at);
  ScreenToClient(window, &at);
  const POINT cell = CellAt(window, s, at);
  if (cell.x < 0 || !LabelCut(window, s, cell)) return;
  s->tip_text = *CellText(*s, cell);
  info->lpszText = s->tip_text.data();
}

// A move onto another cell hides the tip and waits for the pointer to rest.
void FollowTip(HWND window, ListViewState* s, LPARAM lparam) {
  // The coordinates are signed: a pointer 5 pixels left of the client arrives as 65531 in the low
  // word, and the cast to short makes it -5 again.
  const POINT at{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
                 static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
  const POINT cell = CellAt(window, s, at);
  // A move within the same cell changes nothing, so a tip already shown stays up.
  if (cell.x == s->tip_cell.x && cell.y == s->tip_cell.y) return;
  s->tip_cell = cell;
  HideTip(s);
  // Leaving is always tracked, so that the tip can be hidden, and resting only over a label.
  // Windows reports a rest once for each request, so each new cell asks again.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | (cell.x >= 0 ? TME_HOVER : 0u), window, GetDoubleClickTime()};
  TrackMouseEvent(&track);
}

// The pointer rests: the tip asks the list (or whoever subclassed it) for
// its text and shows it over the label, unfolding it in place.
void ShowTip(HWND window, ListViewState* s, LPARAM lparam) {
  const POINT at{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
                 static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
  const POINT cell = CellAt(window, s, at);
  if (cell.x < 0) return;
  HWND tip = Tooltip(window, s);
  TOOLINFOW tool = ListTool(window);
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  WCHAR text[1024] = {};
  // The tool was added with its text left to the callback. The same structure now points at the
  // local buffer, where TTM_GETTEXTW puts the answer.
  tool.lpszText = text;
  const LRESULT length = SendMessageW(tip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
  // The question was answered by code that may belong to the program, so both the list and the tip
  // are checked before they are used.
  if ((s = StateOf(window)) == nullptr || !IsWindow(tip)) return;
  if (length <= 0) {
    HideTip(s);
    return;
  }
  SetWindowTextW(tip, text);
  SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(window)), FALSE);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  SIZE size{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(length), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  const RECT label = CellLabel(window, s, cell);
  // The label's text starts 3 pixels in. The tip starts 4 pixels before that and is 8 wider than
  // the text, which leaves 4 on each side with the text over the label's own.
  POINT corner{label.left + kMargin / 2 - 4, label.top};
  ClientToScreen(window, &corner);
  SetWindowPos(tip, HWND_TOPMOST, corner.x, corner.y, size.cx + 8, label.bottom - label.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// ---- columns ----

void SyncHeaderItem(ListViewState* s, size_t index, bool insert) {
  if (!s->header) return;
  // The header item is filled from the column, so the column must be changed or inserted before
  // this is called.
  const Column& c = s->columns[index];
  HDITEMW hd{};
  hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  hd.pszText = const_cast<LPWSTR>(c.text.c_str());
  hd.cxy = c.width;
  hd.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
  if (!insert) {
    // Keep the sort arrow the program gave the header.
    HDITEMW old{};
    old.mask = HDI_FORMAT;
    SendMessageW(s->header, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&old));
    hd.fmt |= old.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  }
  SendMessageW(s->header, insert ? HDM_INSERTITEMW : HDM_SETITEMW, index, reinterpret_cast<LPARAM>(&hd));
}

LRESULT ListViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ListViewState* s = StateOf(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  // Counted once on entry. After a notification it may be out of date, so loops and deletions also
  // compare with the present size.
  int n = static_cast<int>(s->items.size());
  auto valid = [&](LONG_PTR i) { return i >= 0 && i < n; };
  switch (message) {
    case WM_CREATE: {
      // Remembered now, while the parent is still the one the list was created under; SendNotify
      // prefers it later.
      s->notify = GetParent(window);
      s->header = CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD | HDS_BUTTONS, 0, 0, 0, 0, window, nullptr, nullptr,
                                  nullptr);
      LayoutHeader(window, s);
      if ((Style(window) & LVS_OWNERDRAWFIXED) && GetParent(window)) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_LISTVIEW;
        mis.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
        // The list's own row height is filled in first, so a parent that does not answer leaves a
        // usable value.
        mis.itemHeight = static_cast<UINT>(TextHeight(window, s) + 4);
        SendMessageW(GetParent(window), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        s->owner_height = static_cast<int>(mis.itemHeight);
      }
      return 0;
    }
    case WM_SETFONT:
      DefWindowProcW(window, message, wparam, lparam);
      // The kept height belongs to the old font. It must be cleared before the header and the bars
      // are laid out, since both are worked out from it.
      s->text_height = 0;
      if (s->header) SendMessageW(s->header, WM_SETFONT, wparam, lparam);
      LayoutHeader(window, s);
      SyncScrollBar(window, s);
      return 0;
    case WM_SIZE:
      LayoutHeader(window, s);
      SyncScrollBar(window, s);
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_VSCROLL:
      ScrollTo(window, s, ScrolledTop(LOWORD(wparam), HIWORD(wparam), s->top, PerPage(window, s), n));
      return 0;
    case WM_HSCROLL: {
      // A step is a character, a page the view's width.
      TextHeight(window, s);
      // At least 1, so that a page still moves in a view without width.
      const int page = std::max(1, ClientWidth(window));
      int x = s->scroll_x;
      switch (LOWORD(wparam)) {
        case SB_LINELEFT: x -= s->char_width; break;
        case SB_LINERIGHT: x += s->char_width; break;
        case SB_PAGELEFT: x -= page; break;
        case SB_PAGERIGHT: x += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = HIWORD(wparam); break;
        case SB_LEFT: x = 0; break;
        // Deliberately past the end: ScrollXTo limits it to the last position that fills the view.
        case SB_RIGHT: x = TotalWidth(*s); break;
        default: return 0;
      }
      ScrollXTo(window, s, x);
      return 0;
    }
    case WM_MOUSEWHEEL:
      ScrollTo(window, s, s->top - WheelLines(&s->wheel, static_cast<short>(HIWORD(wparam))));
      return 0;
    case WM_MOUSEMOVE:
      FollowTip(window, s, lparam);
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_MOUSEHOVER:
      ShowTip(window, s, lparam);
      return 0;
    case WM_MOUSELEAVE:
      HideTip(s);
      return 0;
    case WM_PAINT:
      Paint(window, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lparam);
      // The tip's question is handled before the header's messages; notifications from other
      // children are answered with 0.
      if (hdr && hdr->hwndFrom == s->tooltip && s->tooltip && hdr->code == TTN_GETDISPINFOW) {
        CutLabelTip(window, s, reinterpret_cast<NMTTDISPINFOW*>(lparam));
        return 0;
      }
      if (!hdr || hdr->hwndFrom != s->header) return 0;
      auto* nm = reinterpret_cast<NMHEADERW*>(lparam);
      if (hdr->code == HDN_ITEMCHANGEDW && nm->pitem && (nm->pitem->mask & HDI_WIDTH) &&
          static_cast<size_t>(nm->iItem) < s->columns.size()) {
        // The header has changed the width, as when the user drags a divider, so the column takes
        // it over. The bars and the cells are worked out from the column.
        s->columns[static_cast<size_t>(nm->iItem)].width = std::max(0, nm->pitem->cxy);
        SyncScrollBar(window, s);
        InvalidateRect(window, nullptr, TRUE);
      }
      // The parent hears its list's header.
      LRESULT answer = GetParent(window) ? SendMessageW(GetParent(window), WM_NOTIFY, wparam, lparam) : 0;
      // The click is passed on twice: as the header's own message above and then as
      // LVN_COLUMNCLICK. The parent's answer to the first goes back to the header, so it can
      // refuse a header action.
      if (hdr->code == HDN_ITEMCLICKW && !(Style(window) & LVS_NOSORTHEADER)) {
        NMLISTVIEW click{};
        click.iItem = -1;
        click.iSubItem = nm->iItem;
        Notify(window, LVN_COLUMNCLICK, &click);
      }
      return answer;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_SETIMAGELIST: {
      if (wparam > LVSIL_STATE) return 0;
      // The old list is handed back, not destroyed, because image lists belong to the program.
      LRESULT old = reinterpret_cast<LRESULT>(std::exchange(s->images[wparam], reinterpret_cast<HIMAGELIST>(lparam)));
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case LVM_GETIMAGELIST:
      return wparam > LVSIL_STATE ? 0 : reinterpret_cast<LRESULT>(s->images[wparam]);
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s->header);
    case LVM_GETITEMCOUNT:
      return n;
    case LVM_INSERTITEMW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      // Only whole items are inserted; sub-items are filled in later with LVM_SETITEMW or
      // LVM_SETITEMTEXTW.
      if (!item || item->iSubItem != 0 || item->iItem < 0) return -1;
      int index = std::min(item->iItem, n);
      ListViewItem added;
      if ((item->mask & LVIF_TEXT) && item->pszText) added.texts[0] = WideView(item->pszText);
      if (item->mask & LVIF_PARAM) added.param = item->lParam;
      if (item->mask & LVIF_IMAGE) added.image = item->iImage;
      if (item->mask & LVIF_INDENT) added.indent = std::max(0, item->iIndent);
      // A new item's state is written directly, without the changing and changed notifications
      // ChangeState would send.
      if (item->mask & LVIF_STATE) added.state = item->state & item->stateMask;
      if ((s->extended & LVS_EX_CHECKBOXES) && !(added.state & LVIS_STATEIMAGEMASK))
        added.state |= INDEXTOSTATEIMAGEMASK(1);
      const DWORD sort = Style(window) & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
      if (sort) {
        auto before = [&](const ListViewItem& other) {
          int c = lstrcmpiW(added.texts[0].c_str(), other.texts[0].c_str());
          return sort & LVS_SORTASCENDING ? c < 0 : c > 0;
        };
        // In a sorted list the index asked for is ignored. Equal texts go after those already
        // there: "b" put into a, b, c in ascending order lands at 2.
        index = 0;
        while (index < n && !before(s->items[static_cast<size_t>(index)])) ++index;
      }
      s->items.insert(s->items.begin() + index, std::move(added));
      // The mark stays on its item when a new one goes in at or before it.
      if (s->mark >= index) ++s->mark;
      SyncScrollBar(window, s);
      NMLISTVIEW nm{};
      nm.iItem = index;
      Notify(window, LVN_INSERTITEM, &nm);
      InvalidateRect(window, nullptr, TRUE);
      return index;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      int index = message == LVM_SETITEMW ? (item ? item->iItem : -1) : static_cast<int>(wparam);
      if (!item || !valid(index) || item->iSubItem < 0) return FALSE;
      ListViewItem& target = s->items[static_cast<size_t>(index)];
      const size_t sub = static_cast<size_t>(item->iSubItem);
      if ((message == LVM_SETITEMTEXTW || (item->mask & LVIF_TEXT)) && item->pszText) {
        // The gap is filled with empty texts: setting sub-item 3 on a new item leaves 1 and 2
        // empty.
        if (target.texts.size() <= sub) target.texts.resize(sub + 1);
        target.texts[sub] = WideView(item->pszText);
      }
      InvalidateRect(window, nullptr, TRUE);
      if (message == LVM_SETITEMTEXTW) return TRUE;
      if (sub != 0) {
        if (item->mask & LVIF_IMAGE) {
          // Skipped columns get -1, no image. Setting the image of sub-item 3 on a new item gives
          // -1, -1 and then the image.
          if (target.images.size() < sub) target.images.resize(sub, -1);
          target.images[sub - 1] = item->iImage;
        }
        return TRUE;
      }
      if (item->mask & LVIF_PARAM) target.param = item->lParam;
      if (item->mask & LVIF_IMAGE) target.image = item->iImage;
      if (item->mask & LVIF_INDENT) target.indent = std::max(0, item->iIndent);
      // The state comes last: ChangeState runs the parent's code, which may move the items, and
      // `target` must not be used after that.
      if (item->mask & LVIF_STATE) ChangeState(window, s, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMW:
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lparam);
      int index = message == LVM_GETITEMW ? (item ? item->iItem : -1) : static_cast<int>(wparam);
      if (!item || !valid(index) || item->iSubItem < 0) return message == LVM_GETITEMW ? FALSE : 0;
      const ListViewItem& source = s->items[static_cast<size_t>(index)];
      const size_t sub = static_cast<size_t>(item->iSubItem);
      std::u16string text = sub < source.texts.size() ? source.texts[sub] : std::u16string();
      if (message == LVM_GETITEMTEXTW || (item->mask & LVIF_TEXT)) CopyText(text, item->pszText, item->cchTextMax);
      // LVM_GETITEMTEXTW answers with the characters copied, without the end mark: "Hello" into a
      // buffer of 4 gives 3.
      if (message == LVM_GETITEMTEXTW)
        return static_cast<LRESULT>(std::min<size_t>(text.size(), item->cchTextMax > 0 ? item->cchTextMax - 1 : 0));
      if (item->mask & LVIF_PARAM) item->lParam = source.param;
      if (item->mask & LVIF_IMAGE)
        item->iImage = sub == 0 ? source.image : sub - 1 < source.images.size() ? source.images[sub - 1] : -1;
      if (item->mask & LVIF_INDENT) item->iIndent = source.indent;
      if (item->mask & LVIF_STATE) item->state = source.state & item->stateMask;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      if (!item) return FALSE;
      int index = static_cast<int>(wparam);
      // An index of -1 means all items. The parent may remove some during the loop, so it checks
      // the present size too.
      if (index == -1) {
        for (int i = 0; i < n && i < static_cast<int>(s->items.size()); ++i)
          ChangeState(window, s, i, item->state, item->stateMask);
        return TRUE;
      }
      if (!valid(index)) return FALSE;
      ChangeState(window, s, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return valid(static_cast<int>(wparam)) ? (s->items[wparam].state & static_cast<UINT>(lparam)) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->items.begin(), s->items.end(), [](auto& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
      UINT flags = LOWORD(static_cast<ULONG_PTR>(lparam));
      // The search starts after the index given, so -1 starts at the first item. The state flags
      // asked for must all be set on the item found.
      for (int i = static_cast<int>(wparam) + 1; i < n; ++i) {
        UINT state = s->items[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
        if ((flags & LVNI_DROPHILITED) && !(state & LVIS_DROPHILITED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_DELETEITEM: {
      int index = static_cast<int>(wparam);
      if (!valid(index)) return FALSE;
      // The edit is cancelled while its item still exists, so the notification still carries that
      // item's data.
      if (s->edit_item == index) EndEdit(window, s, false);
      NMLISTVIEW nm{};
      nm.iItem = index;
      nm.lParam = s->items[static_cast<size_t>(index)].param;
      // Sent before the item goes, so the parent can still read it and free what its data points
      // to.
      Notify(window, LVN_DELETEITEM, &nm);
      if (!valid(index) || static_cast<size_t>(index) >= s->items.size()) return FALSE;
      s->items.erase(s->items.begin() + index);
      // The mark goes with its item, or moves down by one when an earlier item is removed.
      if (s->mark == index) s->mark = -1;
      else if (s->mark > index) --s->mark;
      s->top = std::clamp(s->top, 0, std::max(0, static_cast<int>(s->items.size()) - PerPage(window, s)));
      SyncScrollBar(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      EndEdit(window, s, false);
      NMLISTVIEW nm{};
      nm.iItem = -1;
      // A parent answering TRUE does without the per-item notifications.
      if (!Notify(window, LVN_DELETEALLITEMS, &nm))
        for (int i = 0; i < n && i < static_cast<int>(s->items.size()); ++i) {
          NMLISTVIEW each{};
          each.iItem = i;
          each.lParam = s->items[static_cast<size_t>(i)].param;
          Notify(window, LVN_DELETEITEM, &each);
        }
      // Cleared only after the notifications, which still need each item's data.
      s->items.clear();
      s->top = 0;
      s->mark = -1;
      SyncScrollBar(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_INSERTCOLUMNW: {
      auto* column = reinterpret_cast<const LVCOLUMNW*>(lparam);
      if (!column || static_cast<int>(wparam) < 0) return -1;
      // An index past the end appends the column.
      size_t index = std::min(static_cast<size_t>(wparam), s->columns.size());
      Column c;
      if ((column->mask & LVCF_TEXT) && column->pszText) c.text = WideView(column->pszText);
      if (column->mask & LVCF_WIDTH) c.width = std::max(0, column->cx);
      // Column 0 is always left-aligned, as Windows keeps it.
      if ((column->mask & LVCF_FMT) && index != 0) c.fmt = column->fmt;
      c.sub_item = (column->mask & LVCF_SUBITEM) ? column->iSubItem : static_cast<int>(index);
      s->columns.insert(s->columns.begin() + static_cast<long>(index), std::move(c));
      // The column is in place by now, as SyncHeaderItem reads its text, width and format from
      // there.
      SyncHeaderItem(s, index, true);
      LayoutHeader(window, s);
      SyncScrollBar(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<LRESULT>(index);
    }
    case LVM_DELETECOLUMN: {
      size_t index = static_cast<size_t>(wparam);
      if (index >= s->columns.size()) return FALSE;
      s->columns.erase(s->columns.begin() + static_cast<long>(index));
      if (s->header) SendMessageW(s->header, HDM_DELETEITEM, index, 0);
      // The later columns' texts move up with their columns. Column 0's texts stay, because the
      // rest of the code counts on each item having a first text.
      for (auto& item : s->items)
        if (index > 0 && index < item.texts.size()) item.texts.erase(item.texts.begin() + static_cast<long>(index));
      LayoutHeader(window, s);
      SyncScrollBar(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNW: {
      auto* column = reinterpret_cast<LVCOLUMNW*>(lparam);
      if (!column || static_cast<size_t>(wparam) >= s->columns.size()) return FALSE;
      const Column& c = s->columns[wparam];
      if (column->mask & LVCF_TEXT) CopyText(c.text, column->pszText, column->cchTextMax);
      if (column->mask & LVCF_WIDTH) column->cx = c.width;
      if (column->mask & LVCF_FMT) column->fmt = c.fmt;
      if (column->mask & LVCF_SUBITEM) column->iSubItem = c.sub_item;
      return TRUE;
    }
    case LVM_SETCOLUMNW: {
      auto* column = reinterpret_cast<const LVCOLUMNW*>(lparam);
      if (!column || static_cast<size_t>(wparam) >= s->columns.size()) return FALSE;
      Column& c = s->columns[wparam];
      if ((column->mask & LVCF_TEXT) && column->pszText) c.text = WideView(column->pszText);
      if (column->mask & LVCF_WIDTH) c.width = std::max(0, column->cx);
      if ((column->mask & LVCF_FMT) && wparam != 0) c.fmt = column->fmt;
      if (column->mask & LVCF_SUBITEM) c.sub_item = column->iSubItem;
      // Unlike an insertion, this keeps the arrow the header shows.
      SyncHeaderItem(s, wparam, false);
      LayoutHeader(window, s);
      SyncScrollBar(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETCOLUMNWIDTH: {
      size_t index = static_cast<size_t>(wparam);
      // A list without columns gets its first one here, so that the program can set the width of a
      // plain list.
      if (s->columns.empty() && index == 0) s->columns.emplace_back();
      if (index >= s->columns.size()) return FALSE;
      // The width is a signed 16-bit number, so that the negative automatic codes come through:
      // 0xFFFF is -1, LVSCW_AUTOSIZE.
      int width = static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam)));
      if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, FontOf(window));
        auto measure = [&](const std::u16string& text) {
          SIZE size{};
          GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
          // A text of 50 pixels asks for 62, which leaves more than the margin DrawLabel takes
          // off.
          return static_cast<int>(size.cx) + 2 * kMargin;
        };
        int widest = width == LVSCW_AUTOSIZE_USEHEADER ? measure(s->columns[index].text) : 0;
        // In column 0 the state image and the icon stand before the text and need room as well.
        int lead = index == 0 ? StateWidth(*s) + ImageSize(s->images[LVSIL_SMALL]).cx : 0;
        for (auto& item : s->items)
          if (index < item.texts.size()) widest = std::max(widest, measure(item.texts[index]) + lead);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        width = widest;
      }
      s->columns[index].width = std::max(0, width);
      // A column made just above has no header item yet. A header with no more items than the
      // index therefore gets a new one, and otherwise its item is updated.
      SyncHeaderItem(s, index, s->header && SendMessageW(s->header, HDM_GETITEMCOUNT, 0, 0) <= static_cast<LRESULT>(index));
      LayoutHeader(window, s);
      SyncScrollBar(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return static_cast<size_t>(wparam) < s->columns.size() ? s->columns[wparam].width : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->extended;
      // A mask of 0 replaces the whole style; any other mask changes only its own bits.
      DWORD mask = wparam ? static_cast<DWORD>(wparam) : ~0u;
      s->extended = (s->extended & ~mask) | (static_cast<DWORD>(lparam) & mask);
      // Check boxes come unchecked on every item and go with the style.
      if ((s->extended ^ old) & LVS_EX_CHECKBOXES)
        for (auto& item : s->items)
          item.state = (item.state & ~LVIS_STATEIMAGEMASK) |
                       ((s->extended & LVS_EX_CHECKBOXES) ? INDEXTOSTATEIMAGEMASK(1) : 0);
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->extended;
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect || !valid(static_cast<int>(wparam))) return FALSE;
      *rect = ItemRect(window, s, static_cast<int>(wparam), rect->left);
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      // The rectangle comes in as a question, with the sub-item in top and the LVIR_ code in left,
      // and is then overwritten with the answer. Sub-item 0 is answered even without columns.
      if (!rect || !valid(static_cast<int>(wparam)) || rect->top < 0) return FALSE;
      if (rect->top > 0 && static_cast<size_t>(rect->top) >= s->columns.size()) return FALSE;
      *rect = SubItemRect(window, s, static_cast<int>(wparam), rect->top, rect->left);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lparam);
      if (!hit) return -1;
      return HitTest(window, s, hit, message == LVM_SUBITEMHITTEST);
    }
    case LVM_GETSELECTIONMARK:
      return s->mark;
    case LVM_SETSELECTIONMARK:
      // An index outside the list leaves the mark as it is; either way the earlier mark is
      // returned. -1 clears it.
      return std::exchange(s->mark, lparam >= -1 && lparam < n ? static_cast<int>(lparam) : s->mark);
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
      // The edit remembers its item by index, which would name another item after the sort, so it
      // is ended first with its text kept.
      EndEdit(window, s, true);
      return SortItems(window, s, reinterpret_cast<PFNLVCOMPARE>(lparam), static_cast<LPARAM>(wparam),
                       message == LVM_SORTITEMSEX);
    case LVM_GETTOPINDEX:
      return IsReport(window) ? s->top : 0;
    case LVM_GETCOUNTPERPAGE:
      return PerPage(window, s);
    case LVM_ENSUREVISIBLE:
      if (!valid(static_cast<int>(wparam))) return FALSE;
      EnsureVisible(window, s, static_cast<int>(wparam));
      return TRUE;
    case LVM_SCROLL: {
      // Report view scrolls by whole rows: dy in pixels is rounded to them.
      const int h = RowHeight(window, s);
      const int dy = static_cast<int>(lparam), dx = static_cast<int>(wparam);
      // Any part of a row counts as a whole one, in both directions: with rows of 17, 20 pixels
      // down scroll 2 rows and 20 up scroll 2 back.
      ScrollTo(window, s, s->top + (dy >= 0 ? (dy + h - 1) / h : -((-dy + h - 1) / h)));
      if ((s = StateOf(window)) != nullptr) ScrollXTo(window, s, s->scroll_x + dx);
      return TRUE;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(Tooltip(window, s));
    case LVM_SETTOOLTIPS:
      // The tip set here is used from now on and is destroyed with the list; the old one goes back
      // to the caller.
      return reinterpret_cast<LRESULT>(std::exchange(s->tooltip, reinterpret_cast<HWND>(wparam)));
    case LVM_EDITLABELW:
      if (!(Style(window) & LVS_EDITLABELS)) return 0;
      return reinterpret_cast<LRESULT>(BeginEdit(window, s, static_cast<int>(wparam)));
    case LVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(s->edit);
    case LVM_CANCELEDITLABEL:
      EndEdit(window, s, false);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      HideTip(s);
      // Taking the focus ends an open label edit with its text kept. That runs the parent's code,
      // so the state is fetched again.
      SetFocus(window);
      if ((s = StateOf(window)) == nullptr) return 0;
      LVHITTESTINFO hit{};
      hit.pt = POINT{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
                     static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
      HitTest(window, s, &hit, true);
      // The test was made by sub-item, so without full-row selection a click in another column
      // counts as one on empty space.
      if (hit.iItem >= 0 && hit.iSubItem > 0 && !(s->extended & LVS_EX_FULLROWSELECT)) hit.iItem = -1;
      // Read before the click changes the selection, because only a click on an item that was
      // already selected starts an edit.
      const bool was_selected = hit.iItem >= 0 && (s->items[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED);
      if (message == WM_LBUTTONDOWN && hit.iItem >= 0 && hit.flags == LVHT_ONITEMSTATEICON &&
          (s->extended & LVS_EX_CHECKBOXES))
        ToggleCheck(window, s, hit.iItem);
      // A click on empty space clears the selection; a double click there leaves it.
      if (hit.iItem >= 0) SelectOnly(window, s, hit.iItem);
      else if (message != WM_LBUTTONDBLCLK) SelectOnly(window, s, -1);
      NMITEMACTIVATE nm{};
      nm.iItem = hit.iItem;
      nm.iSubItem = hit.iItem >= 0 ? hit.iSubItem : -1;
      nm.ptAction = hit.pt;
      // Sent after the selection has moved, so a parent that asks for the selected item gets the
      // one clicked.
      SendNotify(window, &nm.hdr, message == WM_RBUTTONDOWN ? NM_RCLICK : message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK);
      // A click on the label of the item already selected edits it.
      if (message == WM_LBUTTONDOWN && was_selected && hit.flags == LVHT_ONITEMLABEL && hit.iSubItem == 0 &&
          (Style(window) & LVS_EDITLABELS))
        if ((s = StateOf(window)) != nullptr) BeginEdit(window, s, hit.iItem);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN key{};
      key.hdr = NMHDR{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), LVN_KEYDOWN};
      key.wVKey = static_cast<WORD>(wparam);
      // The parent hears of the key before the list acts on it, and the list may be destroyed in
      // the meantime.
      if (HWND parent = GetParent(window))
        SendMessageW(parent, WM_NOTIFY, key.hdr.idFrom, reinterpret_cast<LPARAM>(&key));
      if (!IsWindow(window)) return 0;
      // The focused item is where the keys start from; -1 when no item has the focus, so that Down
      // goes to row 0.
      int current = static_cast<int>(SendMessageW(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      if (wparam == VK_SPACE) {
        if (current >= 0 && (s->extended & LVS_EX_CHECKBOXES)) ToggleCheck(window, s, current);
        return 0;
      }
      const int per_page = PerPage(window, s);
      const int last_shown = std::min(n - 1, s->top + per_page - 1);
      // Rows outside the list move nothing: Up on row 0 gives -1 and Down on the last row gives n,
      // and both are turned down by valid().
      int target = -2;
      switch (wparam) {
        case VK_DOWN:
          target = current + 1;
          break;
        case VK_UP:
          target = current < 0 ? 0 : current - 1;
          break;
        case VK_HOME:
          target = 0;
          break;
        case VK_END:
          target = n - 1;
          break;
        // With row 0 first and 10 to a page, row 3 goes to 9 and then to 18. EnsureVisible makes
        // row 9 the first, so the old last row stays in view.
        case VK_NEXT:
          // First to the page's last row, then a page on.
          target = current == last_shown ? std::min(n - 1, current + per_page - 1) : last_shown;
          break;
        // The mirror of the case above: with row 9 first, row 12 goes to 9 and then to 0.
        case VK_PRIOR:
          target = current == s->top ? std::max(0, current - per_page + 1) : s->top;
          break;
        case VK_F2:
          if (current >= 0 && (Style(window) & LVS_EDITLABELS)) BeginEdit(window, s, current);
          return 0;
        default:
          return 0;
      }
      if (valid(target)) {
        SelectOnly(window, s, target);
        if ((s = StateOf(window)) != nullptr) EnsureVisible(window, s, target);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The colour of the selection and the focus rectangle depend on the focus, so the rows are
      // painted again either way.
      InvalidateRect(window, nullptr, TRUE);
      NMHDR nm{};
      SendNotify(window, &nm, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_DESTROY:
      // The field is cleared before the tip is destroyed, so messages sent meanwhile do not find a
      // dead handle.
      if (s->tooltip) DestroyWindow(std::exchange(s->tooltip, nullptr));
      return DefWindowProcW(window, message, wparam, lparam);
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

// A click on an item: the others lose the selection, the item gets the
// selection and the focus, then NM_CLICK.
bool ChooseListViewItem(HWND list, int index) {
  ListViewState* s = StateOf(list);
  // Returns false and sends nothing when the window has no list state or the index is out of
  // range.
  if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return false;
  SelectOnly(list, s, index);
  NMITEMACTIVATE nm{};
  nm.iItem = index;
  SendNotify(list, &nm.hdr, NM_CLICK);
  return true;
}

void RegisterListView() { RegisterLayerClasses({{WC_LISTVIEWW, ListViewProc}}); }

}  // namespace pal::user
