// The tree view: items in a hierarchy with images, state images (check
// boxes), expansion with its notifications, rows painted with indents,
// lines and buttons, scrolling by rows, sorting, hit tests and label
// editing, as Windows' tree view answers its messages.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

#include <cstring>

#include "label_edit.h"
#include "sort_order.h"
#include "pal/controls.h"
#include "pal/image_list.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Answers a tree view's messages from a hierarchy of nodes kept per window, where a node's address
// serves as its item handle. TreeProc turns handles back into nodes through Lookup and works on
// the state; Rows flattens the expanded branches into the list that painting, hit tests, scrolling
// and arrow keys index by row. When rows, fonts or widths change, ClampTop settles the scroll
// offsets and the bars. Notifications are sent synchronously, so the parent's handler may delete
// items or the window itself before the call returns. Code that goes on afterwards therefore
// fetches the state again and looks the node up in `live`.
struct TreeNode {
  std::u16string text;
  LPARAM param = 0;
  // TVIS_ bits; bits 12 to 15 hold the state image's index. The TVIS_SELECTED bit has to agree
  // with TreeState::selected, which is why inserting an item masks it out and Select sets it.
  UINT state = 0;
  int image = 0;
  int selected_image = 0;
  // What the program says about children. It counts only while `children` is empty: a positive
  // value lets the item show a button and be expanded before its children are inserted.
  int children_flag = 0;
  int text_width = -1;  // the label's text in the tree's font; -1: not yet measured
  // Not owned; null only for the root, which is where Level and the loops over ancestors stop.
  TreeNode* parent = nullptr;
  // Owns the children. Sorting moves the pointers and not the nodes, so handles stay valid.
  std::vector<std::unique_ptr<TreeNode>> children;
};
// One tree's state. `selected`, `drop` and `edit_node` do not own their nodes; Forget clears them
// before a node is freed.
struct TreeState : ControlState {
  // Stands for TVI_ROOT. It is never shown as a row and never entered in `live`, so Lookup does
  // not return it.
  TreeNode root;
  TreeNode* selected = nullptr;
  TreeNode* drop = nullptr;
  // The addresses of the nodes inserted and not yet forgotten. Testing membership does not read
  // the node, so a pointer kept across a notification can be checked here first.
  std::unordered_set<const TreeNode*> live;
  HIMAGELIST images[3] = {};  // normal, -, state: the caller's
  int top = 0;   // the first visible row shown
  int left = 0;  // the pixels scrolled off to the left
  int indent = 19;
  int item_height = 0;  // 0: from the font
  int wheel = 0;        // the part of a wheel notch not yet scrolled
  // Set from a successful BeginEdit until EndEdit clears it; null means no label is being edited.
  HWND edit = nullptr;
  TreeNode* edit_node = nullptr;
  // True while EndEdit asks the parent, so that a second call arriving meanwhile returns at once.
  bool ending_edit = false;
  // The parent the tree was made with: its notifications go there even
  // after the tree has been moved into another window.
  HWND notify_parent = nullptr;
};

// The side of the drawn check box in pixels. ColumnsOf adds 3, which makes the state column 16
// wide when no state image list is set.
constexpr int kCheckBox = 13;

// Null once the window has no state, which is how callers learn after a notification that they
// must stop.
TreeState* StateOf(HWND window) { return pal::user::StateOf<TreeState>(window); }
DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
// A null node gives a null handle, which the hit test message relies on for its answer.
HTREEITEM Handle(const TreeNode* node) { return reinterpret_cast<HTREEITEM>(const_cast<TreeNode*>(node)); }

// Fills the header, which must be the first member of the larger notification structure, and
// returns the parent's answer. With no parent the answer is 0, which for the asking notifications
// means permission.
LRESULT Notify(HWND control, NMHDR* header, UINT code) {
  *header = NMHDR{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
  TreeState* s = StateOf(control);
  // Falls back to the present parent when none was recorded or the recorded window no longer
  // exists.
  HWND parent = s && s->notify_parent && IsWindow(s->notify_parent) ? s->notify_parent : GetParent(control);
  return parent ? SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

// A handle is checked against the tree before it is used.
TreeNode* Lookup(TreeState* s, HTREEITEM handle) {
  // Only a cast: nothing is read through the pointer until `live` confirms it. TVI_ROOT and null
  // are not in the set, so callers that accept them must test for them first.
  auto* node = reinterpret_cast<TreeNode*>(handle);
  return s->live.count(node) ? node : nullptr;
}

bool HasChildren(const TreeNode& node) { return !node.children.empty() || node.children_flag > 0; }

// Writes just the fields the mask asks for, plus the handle. It serves both TVM_GETITEMW and the
// items inside notifications.
void FillItem(const TreeNode& node, TVITEMW* item) {
  item->hItem = Handle(&node);
  if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    // Leaves room for the terminator: with cchTextMax 5, "Folders" is cut to "Fold" and the zero
    // goes to index 4.
    size_t len = std::min(node.text.size(), static_cast<size_t>(item->cchTextMax - 1));
    std::copy_n(node.text.data(), len, item->pszText);
    item->pszText[len] = 0;
  }
  if (item->mask & TVIF_PARAM) item->lParam = node.param;
  // A zero stateMask gives the whole state, and the notifications here leave it zero for that
  // reason.
  if (item->mask & TVIF_STATE) item->state = node.state & (item->stateMask ? item->stateMask : ~0u);
  if (item->mask & TVIF_IMAGE) item->iImage = node.image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node.selected_image;
  // Real children outrank the program's flag; the flag is returned only while there are none.
  if (item->mask & TVIF_CHILDREN) item->cChildren = node.children.empty() ? node.children_flag : 1;
}

// Counts the descendants and not the node itself, so the hidden root is left out. A root with two
// items, one of which has three children, gives 2 + 3 = 5.
size_t CountNodes(const TreeNode& node) {
  size_t n = node.children.size();
  for (auto& c : node.children) n += CountNodes(*c);
  return n;
}

// The rows shown when nothing scrolls: the items whose parents are all
// expanded, in order.
void Visible(const TreeNode& node, std::vector<TreeNode*>* out) {
  // Each child goes in before its own children. The expanded bit of `node` itself is not tested,
  // so the root's items are always listed.
  for (auto& c : node.children) {
    out->push_back(c.get());
    // A collapsed item hides its whole branch, but the items inside keep their expanded bits and
    // reappear as they were.
    if (c->state & TVIS_EXPANDED) Visible(*c, out);
  }
}
// Built afresh on each call. The pointers are borrowed, so the list is out of date once an item is
// inserted, deleted, expanded or sorted.
std::vector<TreeNode*> Rows(TreeState* s) {
  std::vector<TreeNode*> rows;
  Visible(s->root, &rows);
  return rows;
}
// Gives -1 for an item that is not shown, such as one inside a collapsed branch.
int RowOf(const std::vector<TreeNode*>& rows, const TreeNode* node) {
  auto at = std::find(rows.begin(), rows.end(), node);
  return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

int Level(const TreeNode* node) {
  // Starts at -1 so that the step to the hidden root does not count: an item at the top gets 0,
  // its child 1.
  int level = -1;
  for (; node->parent; node = node->parent) ++level;
  return level;
}

// Without a list the size is zero, so the column for that image vanishes and the row height is not
// affected.
SIZE ImageSize(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list) ImageList_GetIconSize(list, &cx, &cy);
  return SIZE{cx, cy};
}

HFONT FontOf(HWND window) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// A height set by the program wins. Otherwise it is the largest of the font's height plus 3, 16,
// and each image list's height plus 1: a 13 pixel font gives 16, and with 32 pixel images 33.
int RowHeight(HWND window, TreeState* s) {
  if (s->item_height > 0) return s->item_height;
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // The old font goes back before the context is released.
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  int h = std::max<int>(tm.tmHeight + 3, 16);
  h = std::max<int>(h, ImageSize(s->images[TVSIL_NORMAL]).cy + 1);
  h = std::max<int>(h, ImageSize(s->images[TVSIL_STATE]).cy + 1);
  return h;
}

int PerPage(HWND window, TreeState* s) {
  RECT client{};
  GetClientRect(window, &client);
  // Counts whole rows: 100 pixels at 16 a row give 6. At least 1 is returned, so paging still
  // moves in a view lower than one row. RowHeight is never below 1, so the division holds.
  return std::max(1, static_cast<int>(client.bottom) / RowHeight(window, s));
}

// The label's text width, measured once in the tree's font.
int TextWidth(HWND window, TreeNode* node) {
  // The cached width stays good until the text or the font changes; the code that changes either
  // resets it to -1.
  if (node->text_width >= 0) return node->text_width;
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  SIZE extent{};
  GetTextExtentPoint32W(dc, node->text.c_str(), static_cast<int>(node->text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  node->text_width = extent.cx;
  return node->text_width;
}

// Covers collapsed branches too, since they may be opened later. The widths are measured again
// only when a row needs them.
void ForgetTextWidths(TreeNode* node) {
  node->text_width = -1;
  for (auto& c : node->children) ForgetTextWidths(c.get());
}

// Where the parts of a row lie: the button's column, the state image, the
// image and the label, moved left by what the tree has scrolled sideways.
struct RowParts {
  // Runs from 0 to the view's width and is not moved by the sideways scroll, unlike the other
  // parts.
  RECT row;
  int button_x;       // the centre of the button's column
  bool button_room;   // the row's level leaves a column for a button
  // These follow one another from left to right and may be empty, an order HitTest depends on.
  RECT state, icon, label;
};

// What every row's parts share: the root column and the widths of the
// state image and the image.
struct RowColumns {
  bool root_column;
  int state_w, icon_w;
};

// Gathered once so that a loop over many rows need not ask for the style and image sizes each
// time.
RowColumns ColumnsOf(HWND window, const TreeState* s) {
  const DWORD style = Style(window);
  return RowColumns{(style & TVS_LINESATROOT) != 0,
                    s->images[TVSIL_STATE] ? static_cast<int>(ImageSize(s->images[TVSIL_STATE]).cx)
                    : (style & TVS_CHECKBOXES) ? kCheckBox + 3
                                               : 0,
                    static_cast<int>(ImageSize(s->images[TVSIL_NORMAL]).cx)};
}

// The parts of a row `h` high in a view `width` wide.
RowParts PartsIn(HWND window, TreeState* s, TreeNode* node, int row, int h, LONG width, const RowColumns& columns) {
  RowParts p{};
  // Rows above the first one shown get a negative top.
  const int top = (row - s->top) * h;
  p.row = RECT{0, top, width, top + h};
  // With an indent of 19 and a root column, an item at level 1 starts at (1 + 1) * 19 = 38, and
  // its button is centred at 38 - 9 = 29 before scrolling.
  const int column = (Level(node) + (columns.root_column ? 1 : 0)) * s->indent;
  // Decided before the sideways scroll is taken off, so scrolling does not remove a button. An
  // item at level 0 without a root column has 0 - 9, hence no room.
  p.button_room = column - s->indent / 2 > 0;
  int x = column - s->left;
  p.button_x = x - s->indent / 2;
  // Only an item with a state image index above 0 gets the column, so labels at one level can
  // start at different places.
  const int state_w = (node->state & TVIS_STATEIMAGEMASK) >> 12 ? columns.state_w : 0;
  p.state = RECT{x, top, x + state_w, top + h};
  x += state_w;
  p.icon = RECT{x, top, x + columns.icon_w, top + h};
  // The gap of 3 pixels exists only when there are images.
  x += columns.icon_w + (columns.icon_w ? 3 : 0);
  // Two pixels of margin on each side of the text; Paint starts the text 2 pixels in to match.
  p.label = RECT{x, top, x + TextWidth(window, node) + 4, top + h};
  return p;
}

// Asks the window for its size, row height and columns, then leaves the layout to PartsIn. For one
// row at a time; WidestRow calls PartsIn directly.
RowParts Parts(HWND window, TreeState* s, TreeNode* node, int row) {
  RECT client{};
  GetClientRect(window, &client);
  return PartsIn(window, s, node, row, RowHeight(window, s), client.right, ColumnsOf(window, s));
}

// ---- selection and expansion ----

void EnsureVisible(HWND window, TreeState* s, TreeNode* node);

// With `reveal` the new selection is brought into view before the parent
// hears of it, so that what it places beside the item lands on the row.
bool Select(HWND window, TreeState* s, TreeNode* node, UINT action, bool reveal = false) {
  // Selecting the same item again succeeds without telling the parent, though it may still scroll
  // into view.
  if (node == s->selected) {
    if (reveal && node && s->live.count(node)) EnsureVisible(window, s, node);
    return true;
  }
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  if (s->selected) FillItem(*s->selected, &nm.itemOld);
  if (node) FillItem(*node, &nm.itemNew);
  // A nonzero answer refuses the change, and nothing has been altered yet.
  if (Notify(window, &nm.hdr, TVN_SELCHANGINGW)) return false;
  // The parent may have destroyed the window or deleted the new item while it was asked.
  if ((s = StateOf(window)) == nullptr || (node && !s->live.count(node))) return false;
  // The selection is read again here, because the handler may have moved it since itemOld was
  // filled.
  if (s->selected) s->selected->state &= ~TVIS_SELECTED;
  s->selected = node;
  if (node) node->state |= TVIS_SELECTED;
  if (reveal && node) {
    EnsureVisible(window, s, node);
    // Bringing the item into view can expand its ancestors and so notify the parent. If another
    // selection was made meanwhile, this one no longer holds and is not announced.
    if ((s = StateOf(window)) == nullptr || !s->live.count(node) || s->selected != node) return false;
  }
  // Keeps itemOld as it was before the change; only itemNew is refilled, so that its state shows
  // the selected bit.
  NMTREEVIEWW changed = nm;
  if (node) FillItem(*node, &changed.itemNew);
  Notify(window, &changed.hdr, TVN_SELCHANGEDW);
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

// The width the rows shown need: the right end of the widest label.
int WidestRow(HWND window, TreeState* s, const std::vector<TreeNode*>& rows) {
  const int scrolled = s->left;
  // The scroll is taken out for the measurement, because PartsIn subtracts it and the width must
  // count from the content's left edge. Row, height and view width are passed as 0, as they do not
  // affect label.right.
  s->left = 0;
  int widest = 0;
  const RowColumns columns = ColumnsOf(window, s);
  for (TreeNode* row : rows) widest = std::max<int>(widest, PartsIn(window, s, row, 0, 0, 0, columns).label.right);
  s->left = scrolled;
  return widest;
}

// Holds the first row within the rows and the sideways scroll within the
// widest row, and tells the bars: the vertical one counts rows, the
// horizontal one pixels up to the widest row shown.
void ClampTop(HWND window, TreeState* s) {
  const std::vector<TreeNode*> rows = Rows(s);
  const int count = static_cast<int>(rows.size());
  const DWORD style = Style(window);
  // A style that takes the bars away hides those already shown.
  const DWORD barred = (style & TVS_NOSCROLL) ? WS_VSCROLL | WS_HSCROLL : (style & TVS_NOHSCROLL) ? WS_HSCROLL : 0;
  // True only when a bar that the style forbids is still on the window, so the call below is not
  // repeated each time.
  if (style & barred) {
    ShowScrollBar(window, (style & barred) == WS_HSCROLL ? SB_HORZ : (style & barred) == WS_VSCROLL ? SB_VERT : SB_BOTH,
                  FALSE);
    // Hiding a bar changes the client area, which can send WM_SIZE and come back into this
    // function.
    if ((s = StateOf(window)) == nullptr) return;
  }
  // The last page stays full: 30 rows with 10 to a page allow a top of at most 20, and fewer rows
  // than a page force 0.
  s->top = std::clamp(s->top, 0, std::max(0, count - PerPage(window, s)));
  if (!(style & TVS_NOSCROLL)) {
    // The range ends at the last row's index and the page is taken off by the bar: 0 to 29 with a
    // page of 10 lets the thumb reach 20, the same limit as the clamp above.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, std::max(0, count - 1), static_cast<UINT>(PerPage(window, s)), s->top, s->top};
    SetScrollInfo(window, SB_VERT, &info, FALSE);
    // The bar may have changed the client area and set both anew.
    if ((s = StateOf(window)) == nullptr) return;
  }
  RECT client{};
  GetClientRect(window, &client);
  // With either style the width counts as 0, which makes the clamp below put the sideways scroll
  // back to 0.
  const int widest = (style & (TVS_NOSCROLL | TVS_NOHSCROLL)) ? 0 : WidestRow(window, s, rows);
  // A widest row of 300 pixels in a view of 200 allows a scroll of up to 100.
  s->left = std::clamp(s->left, 0, std::max(0, widest - static_cast<int>(client.right)));
  if (style & (TVS_NOSCROLL | TVS_NOHSCROLL)) return;
  SCROLLINFO info{sizeof info, SIF_ALL, 0, std::max(0, widest - 1), static_cast<UINT>(std::max<LONG>(0, client.right)),
                  s->left, s->left};
  SetScrollInfo(window, SB_HORZ, &info, FALSE);
}

void Forget(HWND window, TreeState* s, TreeNode& n, bool notify);

// Expands or collapses as `how` asks. The program's TVM_EXPAND tells the
// parent only until the item has been expanded once; the user's toggles
// always do, and the parent may refuse them.
bool Expand(HWND window, TreeState* s, TreeNode* node, UINT how, bool by_user) {
  // TVE_TOGGLE is the collapse and expand bits together, so this drops modifiers such as
  // TVE_COLLAPSERESET, which is tested separately below.
  const UINT action = how & TVE_TOGGLE;
  const bool expanded = (node->state & TVIS_EXPANDED) != 0;
  // A toggle expands only what is collapsed; whatever does not expand from here on collapses.
  const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
  if (action == 0) return false;
  if (expand && !HasChildren(*node)) return false;
  // Fixed before the state changes. Expanding sets TVIS_EXPANDEDONCE, and testing it again later
  // would lose the second notification of the pair.
  const bool notify = by_user || !(node->state & TVIS_EXPANDEDONCE);
  if (notify) {
    NMTREEVIEWW nm{};
    nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    FillItem(*node, &nm.itemNew);
    // The parent may insert the children during this call, or refuse with a nonzero answer. After
    // that both the window and the item must be checked again.
    if (Notify(window, &nm.hdr, TVN_ITEMEXPANDINGW)) return false;
    if ((s = StateOf(window)) == nullptr || !s->live.count(node)) return false;
  }
  if (expand) node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else node->state &= ~TVIS_EXPANDED;
  if (!expand && (how & TVE_COLLAPSERESET)) {
    // The children go and the item may be expanded afresh.
    node->state &= ~TVIS_EXPANDEDONCE;
    // Forget must run while the nodes still exist, since the delete notification reads their data;
    // `clear` then frees them.
    for (auto& c : node->children) Forget(window, s, *c, true);
    node->children.clear();
  }
  // After a reset nothing is found here, because Forget has already dropped a selection inside the
  // branch.
  if (!expand && s->selected) {
    // A selection inside the collapsed branch moves to its item.
    for (TreeNode* p = s->selected->parent; p; p = p->parent)
      if (p == node) {
        // The parent may refuse, and then the selection stays where it was. The loop must end
        // after this call, as the handler may have changed the ancestors it walks.
        Select(window, s, node, TVC_UNKNOWN);
        break;
      }
  }
  if ((s = StateOf(window)) == nullptr) return false;
  // Moving the selection above may have notified the parent, so the item is checked once more.
  if (notify && s->live.count(node)) {
    NMTREEVIEWW nm{};
    nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    FillItem(*node, &nm.itemNew);
    Notify(window, &nm.hdr, TVN_ITEMEXPANDEDW);
  }
  if ((s = StateOf(window)) == nullptr) return false;
  ClampTop(window, s);
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

void EnsureVisible(HWND window, TreeState* s, TreeNode* node) {
  // Expands the collapsed ancestors from the nearest upwards, since a node has a row only when
  // they are all open. The hidden root needs no expansion.
  for (TreeNode* p = node->parent; p && p != &s->root; p = p->parent)
    if (!(p->state & TVIS_EXPANDED)) Expand(window, s, p, TVE_EXPAND, false);
  if ((s = StateOf(window)) == nullptr || !s->live.count(node)) return;
  int row = RowOf(Rows(s), node);
  // Scrolls as little as possible. A row above the view becomes the first and one below becomes
  // the last: with 10 rows to a page, row 12 gives a top of 12 - 10 + 1 = 3, showing rows 3 to 12.
  if (row < s->top) s->top = row;
  else if (row >= s->top + PerPage(window, s)) s->top = row - PerPage(window, s) + 1;
  // Done before the sideways part, because a bar that appears here changes the client width used
  // below.
  ClampTop(window, s);
  if ((s = StateOf(window)) == nullptr) return;
  // Sideways the label comes into view, its start first when it is wider
  // than the view.
  RECT client{};
  GetClientRect(window, &client);
  const RECT label = Parts(window, s, node, row).label;
  // A label from 150 to 260 in a view of 200 shifts by 60 and ends at the right edge.
  int shift = label.right > client.right ? label.right - client.right : 0;
  // A label from 50 to 300 would shift by 100 and lose its start, so the shift becomes 50. One
  // that starts at -30 gets -30 and scrolls back.
  if (label.left - shift < 0) shift = label.left;
  s->left += shift;
  // The second call holds the new sideways position in range and moves the horizontal bar.
  ClampTop(window, s);
  InvalidateRect(window, nullptr, TRUE);
}

// A user's choice of an item: with TVS_SINGLEEXPAND its branch opens and the
// siblings' close.
void UserSelect(HWND window, TreeState* s, TreeNode* node, UINT action, bool reveal = false) {
  // A refused selection, or an item deleted by the handler, leaves the branches as they are.
  if (!Select(window, s, node, action, reveal) || (s = StateOf(window)) == nullptr || !s->live.count(node)) return;
  if (!(Style(window) & TVS_SINGLEEXPAND)) return;
  // Collected first, because each collapse notifies the parent, whose handler could change the
  // child list while it is being walked.
  std::vector<TreeNode*> siblings;
  for (auto& c : node->parent->children)
    if (c.get() != node && (c->state & TVIS_EXPANDED)) siblings.push_back(c.get());
  for (TreeNode* sibling : siblings)
    if ((s = StateOf(window)) != nullptr && s->live.count(sibling)) Expand(window, s, sibling, TVE_COLLAPSE, true);
  // The collapses above may have deleted the item or expanded it already.
  if ((s = StateOf(window)) != nullptr && s->live.count(node) && !(node->state & TVIS_EXPANDED))
    Expand(window, s, node, TVE_EXPAND, true);
}

void ToggleCheck(HWND window, TreeNode* node) {
  UINT image = (node->state & TVIS_STATEIMAGEMASK) >> 12;
  // Index 1 is unchecked and 2 checked. A 2 turns into 1, and any other value, including 0, into
  // 2.
  node->state = (node->state & ~TVIS_STATEIMAGEMASK) | ((image == 2 ? 1u : 2u) << 12);
  InvalidateRect(window, nullptr, TRUE);
}

// Fills in the flags and the handle and returns the node. Outside the view or below the last row,
// the item is null.
TreeNode* HitTest(HWND window, TreeState* s, TVHITTESTINFO* hit) {
  hit->hItem = nullptr;
  hit->flags = TVHT_NOWHERE;
  RECT client{};
  GetClientRect(window, &client);
  if (hit->pt.x < 0 || hit->pt.y < 0 || hit->pt.x >= client.right || hit->pt.y >= client.bottom) return nullptr;
  const std::vector<TreeNode*> rows = Rows(s);
  // With rows 16 high and a top of 5, a y of 40 falls on row 5 + 2 = 7.
  const int row = s->top + hit->pt.y / RowHeight(window, s);
  if (row >= static_cast<int>(rows.size())) {
    hit->flags = TVHT_NOWHERE | TVHT_BELOW;
    return nullptr;
  }
  TreeNode* node = rows[static_cast<size_t>(row)];
  RowParts p = Parts(window, s, node, row);
  const int x = hit->pt.x;
  // The button lies within the indent, so it is tested first; it takes 5 pixels on either side of
  // its centre over the row's full height.
  const bool button = (Style(window) & TVS_HASBUTTONS) && HasChildren(*node) && p.button_room &&
                      x >= p.button_x - 5 && x <= p.button_x + 5;
  // Goes through the parts from left to right. An empty part has equal edges, so x falls through
  // to the next one. The gap after the icon counts as label.
  hit->flags = button                  ? TVHT_ONITEMBUTTON
               : x < p.state.left      ? TVHT_ONITEMINDENT
               : x < p.state.right     ? TVHT_ONITEMSTATEICON
               : x < p.icon.right      ? TVHT_ONITEMICON
               : x < p.label.right     ? TVHT_ONITEMLABEL
                                       : TVHT_ONITEMRIGHT;
  hit->hItem = Handle(node);
  return node;
}

// ---- sorting ----

template <typename Less>
void SortChildren(TreeNode* parent, Less less, bool recurse) {
  // Stable, so items that compare equal keep their order. Only the owning pointers move: handles
  // and parent pointers stay right.
  std::stable_sort(parent->children.begin(), parent->children.end(),
                   [&](const std::unique_ptr<TreeNode>& a, const std::unique_ptr<TreeNode>& b) {
                     return less(*a, *b);
                   });
  if (recurse)
    for (auto& c : parent->children) SortChildren(c.get(), less, true);
}

// ---- label editing ----

void EndEdit(HWND tree, TreeState* s, bool keep);

// Handed to the label editor as its callback. It gets only the window, so it looks up the state
// itself.
void EndEditByUser(HWND tree, bool keep) {
  if (TreeState* s = StateOf(tree)) EndEdit(tree, s, keep);
}

HWND BeginEdit(HWND tree, TreeState* s, TreeNode* node) {
  // An edit under way is ended first and its text offered to the parent. That notifies, so the
  // state and the node are checked only afterwards, and a null node still ends the old edit.
  if (s->edit) EndEdit(tree, s, true);
  if ((s = StateOf(tree)) == nullptr || !node || !s->live.count(node)) return nullptr;
  NMTVDISPINFOW info{};
  info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  info.item.hItem = Handle(node);
  // Points straight at the node's own text instead of a copy.
  info.item.pszText = node->text.data();
  info.item.lParam = node->param;
  info.item.state = node->state;
  // Here a nonzero answer refuses the edit.
  if (Notify(tree, &info.hdr, TVN_BEGINLABELEDITW)) return nullptr;
  if ((s = StateOf(tree)) == nullptr || !s->live.count(node)) return nullptr;
  // Must come before the label is measured, since scrolling or expanding moves the row.
  EnsureVisible(tree, s, node);
  const std::vector<TreeNode*> rows = Rows(s);
  RECT label = Parts(tree, s, node, RowOf(rows, node)).label;
  // Some 40 pixels more than the old text, as room for typing.
  label.right += 40;
  HWND edit = BeginLabelEdit(tree, label, node->text, EndEditByUser);
  if (!edit) return nullptr;
  s->edit = edit;
  s->edit_node = node;
  return edit;
}

void EndEdit(HWND tree, TreeState* s, bool keep) {
  // The second test stops a nested call made while the parent is being asked, which would
  // otherwise notify twice.
  if (!s->edit || s->ending_edit) return;
  s->ending_edit = true;
  // Kept in locals, because the state may be gone when the notification returns while the edit
  // control still has to be dropped.
  HWND edit = s->edit;
  TreeNode* node = s->edit_node;
  std::u16string text = LabelEditText(edit);
  NMTVDISPINFOW info{};
  info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
  info.item.hItem = Handle(node);
  // A null text tells the parent that the edit was cancelled.
  info.item.pszText = keep ? text.data() : nullptr;
  if (node && s->live.count(node)) info.item.lParam = node->param;
  // Unlike the refusals elsewhere, a nonzero answer here accepts the new text.
  LRESULT take = Notify(tree, &info.hdr, TVN_ENDLABELEDITW);
  if (TreeState* now = StateOf(tree)) {
    // The name changes only if the user kept it, the parent took it and the item still exists.
    const bool renamed = keep && take && node && now->live.count(node);
    if (renamed) {
      node->text = text;
      node->text_width = -1;
    }
    now->edit = nullptr;
    now->edit_node = nullptr;
    now->ending_edit = false;
    // The new label may be wider or narrower than before, which affects the horizontal bar.
    if (renamed) ClampTop(tree, now);
  }
  // Comes last and outside the state check, so the control is dropped even if the tree's state has
  // gone. By now `edit` is null, and a late call to EndEdit returns at once.
  DropLabelEdit(tree, edit);
}

// Takes a branch out of the tree's records, children before their parent, but frees nothing. The
// caller must remove the nodes from their list afterwards.
void Forget(HWND window, TreeState* s, TreeNode& n, bool notify) {
  for (auto& c : n.children) Forget(window, s, *c, notify);
  if (s->selected == &n) s->selected = nullptr;
  if (s->drop == &n) s->drop = nullptr;
  // The edit is cancelled while the node is still in `live`, so EndEdit can still give its data to
  // the parent.
  if (s->edit_node == &n) EndEdit(window, s, false);
  // The root has no handle a program could know, so its removal is not announced.
  if (notify && &n != &s->root) {
    NMTREEVIEWW nm{};
    // The deleted item goes into itemOld with its data, so the parent can release what it
    // attached.
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    FillItem(n, &nm.itemOld);
    Notify(window, &nm.hdr, TVN_DELETEITEMW);
  }
  // Removed last, so that the handle still resolves if the parent asks about the item during the
  // notification.
  s->live.erase(&n);
}

// ---- painting ----

void DrawButton(HDC dc, int cx, int cy, bool expanded) {
  // Right and bottom edges are exclusive: the box covers 9 by 9 pixels with cx, cy in the middle,
  // and the bars of the sign are 5 long.
  RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  RECT across{cx - 2, cy, cx + 3, cy + 1};
  FillRect(dc, &across, GetSysColorBrush(COLOR_WINDOWTEXT));
  // The upright bar turns the minus into a plus for a collapsed item.
  if (!expanded) {
    RECT down{cx, cy - 2, cx + 1, cy + 3};
    FillRect(dc, &down, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
}

void DottedLine(HDC dc, int x0, int y0, int x1, int y1) {
  const COLORREF grey = GetSysColor(COLOR_BTNSHADOW);
  // For level or upright lines, both ends included. Every second pixel is set: from 10 to 14 these
  // are 10, 12 and 14. An end before the start draws nothing.
  for (int x = x0, y = y0; x <= x1 && y <= y1; x += (x1 > x0), y += (y1 > y0)) {
    if (((x - x0) + (y - y0)) % 2 == 0) SetPixel(dc, x, y, grey);
    // For a single point neither coordinate moves, so without this the loop would not end.
    if (x0 == x1 && y0 == y1) break;
  }
}

void DrawCheckBox(HDC dc, int x, int y, bool checked) {
  RECT box{x, y, x + kCheckBox, y + kCheckBox};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  if (!checked) return;
  HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT)));
  MoveToEx(dc, x + 3, y + 6, nullptr);
  LineTo(dc, x + 5, y + 9);
  LineTo(dc, x + 10, y + 3);
  // SelectObject puts the old pen back and returns the one made above, which may be deleted only
  // once it is no longer selected.
  DeleteObject(SelectObject(dc, pen));
}

void Paint(HWND window, TreeState* s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(window, &client);
  SelectObject(dc, FontOf(window));
  // The background is painted here because WM_ERASEBKGND claims to have done it.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  const DWORD style = Style(window);
  const bool focused = GetFocus() == window;
  const std::vector<TreeNode*> rows = Rows(s);
  // One row more than fits whole, for the row cut off at the bottom edge.
  const int last = std::min(static_cast<int>(rows.size()), s->top + PerPage(window, s) + 1);
  for (int row = s->top; row < last; ++row) {
    TreeNode* node = rows[static_cast<size_t>(row)];
    RowParts p = Parts(window, s, node, row);
    const int cy = (p.row.top + p.row.bottom) / 2;
    const bool root_column = (style & TVS_LINESATROOT) != 0;
    // Items at the top have a column for lines only with TVS_LINESATROOT.
    if ((style & TVS_HASLINES) && (node->parent != &s->root || root_column)) {
      // From the parent's column down to this row, and across to the item.
      const auto& siblings = node->parent->children;
      // For the last child the upright line stops at the row's middle and forms a corner; for the
      // others it runs on to the next row.
      const bool last_child = siblings.back().get() == node;
      DottedLine(dc, p.button_x, p.row.top, p.button_x, last_child ? cy : p.row.bottom - 1);
      DottedLine(dc, p.button_x, cy, p.state.left - 2, cy);
      // The lines of the ancestors that have more children below.
      int x = p.button_x - s->indent;
      for (const TreeNode* a = node->parent; a && a->parent && (a->parent != &s->root || root_column);
           a = a->parent, x -= s->indent)
        if (a->parent->children.back().get() != a) DottedLine(dc, x, p.row.top, x, p.row.bottom - 1);
    }
    // Drawn after the lines, so the filled box covers where they cross.
    if ((style & TVS_HASBUTTONS) && HasChildren(*node) && p.button_room)
      DrawButton(dc, p.button_x, cy, (node->state & TVIS_EXPANDED) != 0);
    const UINT state_image = (node->state & TVIS_STATEIMAGEMASK) >> 12;
    // Index 0 means no state image. A state image list takes precedence over the check boxes drawn
    // here.
    if (state_image && s->images[TVSIL_STATE]) {
      SIZE size = ImageSize(s->images[TVSIL_STATE]);
      ImageList_Draw(s->images[TVSIL_STATE], static_cast<int>(state_image), dc, p.state.left, cy - size.cy / 2,
                     ILD_TRANSPARENT);
    } else if (state_image && (style & TVS_CHECKBOXES)) {
      DrawCheckBox(dc, p.state.left + 1, cy - kCheckBox / 2, state_image == 2);
    }
    const bool selected = (node->state & TVIS_SELECTED) != 0;
    if (s->images[TVSIL_NORMAL]) {
      SIZE size = ImageSize(s->images[TVSIL_NORMAL]);
      // The overlay bits sit at the same place in the item's state as in the draw flags, so they
      // pass through unshifted.
      ImageList_Draw(s->images[TVSIL_NORMAL], selected ? node->selected_image : node->image, dc, p.icon.left,
                     cy - size.cy / 2, ILD_TRANSPARENT | (node->state & TVIS_OVERLAYMASK));
    }
    const bool drop = (node->state & TVIS_DROPHILITED) != 0;
    // A drop target is highlighted whether or not the tree has the focus; a selection only with
    // it.
    const bool highlight = drop || (selected && focused);
    if (highlight || (selected && (style & TVS_SHOWSELALWAYS))) {
      RECT back = (style & TVS_FULLROWSELECT) ? p.row : p.label;
      // A selection kept visible without the focus gets a grey background and keeps the normal
      // text colour.
      FillRect(dc, &back, GetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    }
    SetTextColor(dc, GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = p.label;
    text.left += 2;
    DrawTextW(dc, node->text.c_str(), static_cast<int>(node->text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (selected && focused) DrawFocusRect(dc, &p.label);
  }
  EndPaint(window, &ps);
}

// Cases that can notify, directly or through Select, Expand or EndEdit, fetch `s` again before
// they use it further.
LRESULT TreeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_CREATE:
      s->notify_parent = GetParent(window);
      return 0;
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move between its controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint(window, s);
      return 0;
    case WM_ERASEBKGND:
      // Says the background is erased, which avoids flicker; Paint fills it.
      return 1;
    case WM_VSCROLL:
      s->top = ScrolledTop(LOWORD(wparam), HIWORD(wparam), s->top, PerPage(window, s),
                           static_cast<int>(Rows(s).size()));
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_HSCROLL: {
      // A step sideways is an indent; a page the view's width.
      RECT client{};
      GetClientRect(window, &client);
      s->left = ScrolledBy(LOWORD(wparam), HIWORD(wparam), s->left, s->indent, std::max<int>(1, client.right),
                           WidestRow(window, s, Rows(s)));
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // Turning the wheel away from the user is positive and moves up, hence the subtraction. The
      // cast keeps the sign, and ClampTop corrects an overshoot.
      s->top -= WheelLines(&s->wheel, static_cast<short>(HIWORD(wparam)));
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_SIZE:
      ClampTop(window, s);
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_SETFONT:
      // Labels measured in the old font are measured again.
      DefWindowProcW(window, message, wparam, lparam);
      if ((s = StateOf(window)) == nullptr) return 0;
      // Runs after the default handling has stored the new font, because TextWidth asks the window
      // for it.
      ForgetTextWidths(&s->root);
      ClampTop(window, s);
      return 0;
    case TVM_INSERTITEMW: {
      auto* insert = reinterpret_cast<const TVINSERTSTRUCTW*>(lparam);
      if (!insert) return 0;
      TreeNode* parent = &s->root;
      // A null parent and TVI_ROOT both mean the top of the tree; an unknown handle makes the
      // insertion fail with 0.
      if (insert->hParent && insert->hParent != TVI_ROOT) {
        parent = Lookup(s, insert->hParent);
        if (!parent) return 0;
      }
      auto node = std::make_unique<TreeNode>();
      node->parent = parent;
      const TVITEMW& item = insert->item;
      if ((item.mask & TVIF_TEXT) && item.pszText) node->text = WideView(item.pszText);
      if (item.mask & TVIF_PARAM) node->param = item.lParam;
      // Only bits named in stateMask are taken. The selected bit is left out, as setting it here
      // would bypass Select and its notifications.
      if (item.mask & TVIF_STATE) node->state = item.state & item.stateMask & ~TVIS_SELECTED;
      if (item.mask & TVIF_CHILDREN) node->children_flag = item.cChildren;
      if (item.mask & TVIF_IMAGE) node->image = item.iImage;
      if (item.mask & TVIF_SELECTEDIMAGE) node->selected_image = item.iSelectedImage;
      // With check boxes an item given no state image starts with index 1, unchecked.
      if ((Style(window) & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK)) node->state |= 1u << 12;
      auto& list = parent->children;
      auto where = list.end();
      if (insert->hInsertAfter == TVI_FIRST) {
        where = list.begin();
      } else if (insert->hInsertAfter == TVI_SORT) {
        where = std::find_if(list.begin(), list.end(),
                             [&](auto& c) { return lstrcmpiW(node->text.c_str(), c->text.c_str()) < 0; });
      } else if (insert->hInsertAfter != TVI_LAST && insert->hInsertAfter != nullptr) {
        where = std::find_if(list.begin(), list.end(), [&](auto& c) { return Handle(c.get()) == insert->hInsertAfter; });
        if (where != list.end()) ++where;
      }
      // Taken before the move, which empties `node`.
      TreeNode* raw = node.get();
      list.insert(where, std::move(node));
      // Without this entry Lookup would reject the handle returned below.
      s->live.insert(raw);
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(Handle(raw));
    }
    case TVM_DELETEITEM: {
      auto handle = reinterpret_cast<HTREEITEM>(lparam);
      TreeNode* node = handle == TVI_ROOT || handle == nullptr ? &s->root : Lookup(s, handle);
      if (!node) return FALSE;
      // Must come before the erase: it notifies the parent, ends an edit and clears pointers while
      // the nodes exist.
      Forget(window, s, *node, true);
      if ((s = StateOf(window)) == nullptr) return FALSE;
      // The root itself stays and just loses its children.
      if (node == &s->root) {
        s->root.children.clear();
      } else {
        auto& siblings = node->parent->children;
        // Searches by address rather than by a position found earlier, since the notifications may
        // have changed the list.
        std::erase_if(siblings, [&](auto& c) { return c.get() == node; });
      }
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(CountNodes(s->root));
    case TVM_GETNEXTITEM: {
      auto answer = [](const TreeNode* node) { return reinterpret_cast<LRESULT>(node ? Handle(node) : nullptr); };
      // These requests need no item; the second switch below handles those relative to the item in
      // lparam.
      switch (wparam) {
        case TVGN_ROOT:
          return s->root.children.empty() ? 0 : answer(s->root.children.front().get());
        case TVGN_CARET:
          return answer(s->selected);
        case TVGN_DROPHILITE:
          return answer(s->drop);
        case TVGN_FIRSTVISIBLE: {
          std::vector<TreeNode*> rows = Rows(s);
          return static_cast<size_t>(s->top) < rows.size() ? answer(rows[static_cast<size_t>(s->top)]) : 0;
        }
        case TVGN_LASTVISIBLE: {
          std::vector<TreeNode*> rows = Rows(s);
          // The last row of all the expanded branches, which may lie below the view.
          return rows.empty() ? 0 : answer(rows.back());
        }
        default:
          break;
      }
      TreeNode* node = Lookup(s, reinterpret_cast<HTREEITEM>(lparam));
      if (!node) return 0;
      switch (wparam) {
        case TVGN_CHILD:
          return node->children.empty() ? 0 : answer(node->children.front().get());
        case TVGN_PARENT:
          // The root stays hidden from the program, so an item at the top reports no parent.
          return node->parent == &s->root ? 0 : answer(node->parent);
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          auto& list = node->parent->children;
          auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == node; });
          if (wparam == TVGN_NEXT) return it + 1 == list.end() ? 0 : answer((it + 1)->get());
          return it == list.begin() ? 0 : answer((it - 1)->get());
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
          // Only an item shown has visible neighbours.
          std::vector<TreeNode*> rows = Rows(s);
          int row = RowOf(rows, node);
          if (row < 0) return 0;
          int other = wparam == TVGN_NEXTVISIBLE ? row + 1 : row - 1;
          return other >= 0 && other < static_cast<int>(rows.size()) ? answer(rows[static_cast<size_t>(other)]) : 0;
        }
        default:
          return 0;
      }
    }
    case TVM_SELECTITEM: {
      auto handle = reinterpret_cast<HTREEITEM>(lparam);
      TreeNode* node = handle ? Lookup(s, handle) : nullptr;
      // A null handle is allowed and clears the selection or drop target, while an unknown one
      // fails.
      if (handle && !node) return FALSE;
      switch (wparam) {
        case TVGN_CARET:
          return Select(window, s, node, TVC_UNKNOWN, true) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
          // The old target loses its bit before the new one gets it, so naming the same item twice
          // leaves it marked.
          if (s->drop) s->drop->state &= ~TVIS_DROPHILITED;
          s->drop = node;
          if (node) node->state |= TVIS_DROPHILITED;
          InvalidateRect(window, nullptr, TRUE);
          return TRUE;
        case TVGN_FIRSTVISIBLE: {
          if (!node) return FALSE;
          // Opens the ancestors first, because otherwise the item would have no row to put at the
          // top.
          EnsureVisible(window, s, node);
          if ((s = StateOf(window)) == nullptr || !s->live.count(node)) return FALSE;
          s->top = RowOf(Rows(s), node);
          // Near the end the item cannot be first: with 30 rows and 10 to a page, row 25 leaves
          // the top at 20.
          ClampTop(window, s);
          InvalidateRect(window, nullptr, TRUE);
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    case TVM_EXPAND: {
      TreeNode* node = Lookup(s, reinterpret_cast<HTREEITEM>(lparam));
      if (!node) return FALSE;
      return Expand(window, s, node, static_cast<UINT>(wparam), false);
    }
    case TVM_ENSUREVISIBLE: {
      TreeNode* node = Lookup(s, reinterpret_cast<HTREEITEM>(lparam));
      if (!node) return FALSE;
      EnsureVisible(window, s, node);
      return TRUE;
    }
    case TVM_GETITEMW: {
      auto* item = reinterpret_cast<TVITEMW*>(lparam);
      TreeNode* node = item ? Lookup(s, item->hItem) : nullptr;
      if (!node) return FALSE;
      FillItem(*node, item);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      TreeNode* node = Lookup(s, reinterpret_cast<HTREEITEM>(wparam));
      return node ? node->state & static_cast<UINT>(lparam) : 0;
    }
    case TVM_SETITEMW: {
      auto* item = reinterpret_cast<const TVITEMW*>(lparam);
      TreeNode* node = item ? Lookup(s, item->hItem) : nullptr;
      if (!node) return FALSE;
      if ((item->mask & TVIF_TEXT) && item->pszText) {
        node->text = WideView(item->pszText);
        node->text_width = -1;
      }
      if (item->mask & TVIF_PARAM) node->param = item->lParam;
      if (item->mask & TVIF_IMAGE) node->image = item->iImage;
      if (item->mask & TVIF_SELECTEDIMAGE) node->selected_image = item->iSelectedImage;
      if (item->mask & TVIF_CHILDREN) node->children_flag = item->cChildren;
      if (item->mask & TVIF_STATE)
        node->state = (node->state & ~item->stateMask) | (item->state & item->stateMask & ~TVIS_SELECTED);
      // A new text or state image may widen the row.
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TVM_SETIMAGELIST: {
      if (wparam != TVSIL_NORMAL && wparam != TVSIL_STATE) return 0;
      // The previous list is handed back and not destroyed, as it belongs to the caller.
      LRESULT old = reinterpret_cast<LRESULT>(std::exchange(s->images[wparam], reinterpret_cast<HIMAGELIST>(lparam)));
      // The image size affects both the row height and the label's position.
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case TVM_GETIMAGELIST:
      return wparam == TVSIL_NORMAL || wparam == TVSIL_STATE ? reinterpret_cast<LRESULT>(s->images[wparam]) : 0;
    case TVM_GETINDENT:
      return s->indent;
    case TVM_SETINDENT:
      s->indent = std::max(static_cast<int>(wparam), 4);
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TVM_GETITEMHEIGHT:
      return RowHeight(window, s);
    case TVM_SETITEMHEIGHT: {
      // Read before the change, because the message answers with the former height.
      int old = RowHeight(window, s);
      // A value of -1 returns to the height derived from the font and images; others are raised to
      // at least 1.
      s->item_height = static_cast<int>(static_cast<short>(wparam)) == -1 ? 0 : std::max(1, static_cast<int>(wparam));
      ClampTop(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case TVM_GETVISIBLECOUNT:
      return PerPage(window, s);
    case TVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return FALSE;
      HTREEITEM handle{};
      // The caller puts the item's handle into the first bytes of the rectangle. It is copied out
      // before the answer overwrites them.
      std::memcpy(&handle, rect, sizeof handle);
      TreeNode* node = Lookup(s, handle);
      if (!node) return FALSE;
      int row = RowOf(Rows(s), node);
      if (row < 0) return FALSE;  // inside a collapsed branch
      RowParts p = Parts(window, s, node, row);
      *rect = wparam ? p.label : p.row;
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* hit = reinterpret_cast<TVHITTESTINFO*>(lparam);
      if (!hit) return 0;
      return reinterpret_cast<LRESULT>(Handle(HitTest(window, s, hit)));
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
      TreeNode* parent = nullptr;
      if (message == TVM_SORTCHILDREN) {
        auto handle = reinterpret_cast<HTREEITEM>(lparam);
        parent = handle == TVI_ROOT || handle == nullptr ? &s->root : Lookup(s, handle);
        if (!parent) return FALSE;
        SortChildren(parent, [](const TreeNode& a, const TreeNode& b) { return lstrcmpiW(a.text.c_str(), b.text.c_str()) < 0; },
                     wparam != 0);
      } else {
        auto* sort = reinterpret_cast<const TVSORTCB*>(lparam);
        if (!sort || !sort->lpfnCompare) return FALSE;
        parent = sort->hParent == TVI_ROOT || sort->hParent == nullptr ? &s->root : Lookup(s, sort->hParent);
        if (!parent) return FALSE;
        // The comparer sees item data only; the items are not read meanwhile.
        PFNTVCOMPARE compare = sort->lpfnCompare;
        LPARAM data = sort->lParam;
        // The sort works on a copy of the items' data and addresses, so the comparer can touch the
        // tree without disturbing it.
        std::vector<std::pair<LPARAM, TreeNode*>> keys;
        for (auto& c : parent->children) keys.emplace_back(c->param, c.get());
        std::vector<int> order = SortOrder(keys.size(), [&](int a, int b) {
          return compare(keys[static_cast<size_t>(a)].first, keys[static_cast<size_t>(b)].first, data) < 0;
        });
        // The comparer may have changed the tree meanwhile.
        if ((s = StateOf(window)) == nullptr || (parent != &s->root && !s->live.count(parent))) return FALSE;
        // A different number of children means the computed order no longer fits, and the list is
        // left as it is.
        if (parent->children.size() != keys.size()) return FALSE;
        std::vector<std::unique_ptr<TreeNode>> sorted;
        // Takes the children in their new order: an order of 2, 0, 1 puts the third one first.
        // Entries already moved are null, hence the test of `c` before its address is compared.
        for (int i : order)
          for (auto& c : parent->children)
            if (c && c.get() == keys[static_cast<size_t>(i)].second) sorted.push_back(std::move(c));
        if (sorted.size() != keys.size()) return FALSE;
        parent->children = std::move(sorted);
      }
      // Sorting changes neither the number of rows nor the widest one, so the scroll bars need no
      // update.
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TVM_EDITLABELW:
      return reinterpret_cast<LRESULT>(BeginEdit(window, s, Lookup(s, reinterpret_cast<HTREEITEM>(lparam))));
    case TVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(s->edit);
    case TVM_ENDEDITLABELNOW:
      if (!s->edit) return FALSE;
      // wparam is the cancel flag, so FALSE keeps the text.
      EndEdit(window, s, wparam == FALSE);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      SetFocus(window);
      // Changing the focus sends messages to the parent, which may have destroyed the tree.
      if ((s = StateOf(window)) == nullptr) return 0;
      TVHITTESTINFO hit{};
      // The casts keep the sign, as coordinates can be negative.
      hit.pt = POINT{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
                     static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
      TreeNode* node = HitTest(window, s, &hit);
      // Noted before the click changes the selection: a label is edited only when clicked while
      // already selected.
      const bool was_selected = node && node == s->selected;
      if (message == WM_LBUTTONDOWN && node) {
        // A click on the button toggles the branch without selecting the item.
        if (hit.flags == TVHT_ONITEMBUTTON) {
          Expand(window, s, node, TVE_TOGGLE, true);
        } else if (hit.flags & TVHT_ONITEM) {
          // A click on the check box toggles it and then selects the item too.
          if (hit.flags == TVHT_ONITEMSTATEICON && (Style(window) & TVS_CHECKBOXES)) ToggleCheck(window, node);
          UserSelect(window, s, node, TVC_BYMOUSE);
        }
      }
      NMHDR nm{};
      LRESULT handled = Notify(window, &nm, message == WM_RBUTTONDOWN ? NM_RCLICK
                                            : message == WM_LBUTTONDBLCLK ? NM_DBLCLK
                                                                            : NM_CLICK);
      if ((s = StateOf(window)) == nullptr || (node && !s->live.count(node))) return 0;
      // A double click on an item toggles it unless the parent took it.
      if (message == WM_LBUTTONDBLCLK && node && !handled && (hit.flags & TVHT_ONITEM))
        Expand(window, s, node, TVE_TOGGLE, true);
      else if (message == WM_LBUTTONDOWN && was_selected && hit.flags == TVHT_ONITEMLABEL &&
               (Style(window) & TVS_EDITLABELS))
        BeginEdit(window, s, node);
      return 0;
    }
    case WM_KEYDOWN: {
      const std::vector<TreeNode*> rows = Rows(s);
      if (rows.empty()) return 0;
      TreeNode* current = s->selected;
      // Is -1 when nothing is selected or the selection is not shown; Down and Up then both go to
      // the first row.
      int row = current ? RowOf(rows, current) : -1;
      TreeNode* target = nullptr;
      switch (wparam) {
        case VK_DOWN:
          // On the last row the target is the same item again, for which Select sends nothing.
          target = rows[static_cast<size_t>(std::min(row + 1, static_cast<int>(rows.size()) - 1))];
          break;
        case VK_UP:
          target = rows[static_cast<size_t>(std::max(row - 1, 0))];
          break;
        case VK_HOME:
          target = rows.front();
          break;
        case VK_END:
          target = rows.back();
          break;
        case VK_RIGHT:
          if (!current) return 0;
          // The first press opens the branch and leaves the selection; only the next one moves to
          // the first child.
          if (!(current->state & TVIS_EXPANDED)) Expand(window, s, current, TVE_EXPAND, true);
          else if (!current->children.empty()) target = current->children.front().get();
          break;
        case VK_LEFT:
          if (!current) return 0;
          // The mirror of the right arrow: an open item closes first, and a closed one passes the
          // selection to its parent.
          if (current->state & TVIS_EXPANDED) Expand(window, s, current, TVE_COLLAPSE, true);
          else if (current->parent != &s->root) target = current->parent;
          break;
        case VK_SPACE:
          if (current && (Style(window) & TVS_CHECKBOXES)) ToggleCheck(window, current);
          return 0;
        case VK_F2:
          if (current && (Style(window) & TVS_EDITLABELS)) BeginEdit(window, s, current);
          return 0;
        default:
          return 0;
      }
      // `target` stays null when the key only opened or closed a branch, and that may have
      // notified the parent.
      if ((s = StateOf(window)) == nullptr || !target || !s->live.count(target)) return 0;
      UserSelect(window, s, target, TVC_BYKEYBOARD, true);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The selection's colours and the focus rectangle depend on the focus, so the rows are
      // redrawn.
      InvalidateRect(window, nullptr, TRUE);
      NMHDR nm{};
      Notify(window, &nm, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Lists parents before their children as Visible does, but goes into collapsed branches too.
void InOrder(TreeNode& node, std::vector<TreeNode*>* out) {
  for (auto& c : node.children) {
    out->push_back(c.get());
    InOrder(*c, out);
  }
}

}  // namespace

// Selects the item at `index` as a mouse click would, counting all items whether shown or not:
// with A, its children A1 and A2, and then B, index 3 is B. False means no tree state or an index
// out of range; a parent that refuses the selection still gives true.
bool ChooseTreeItem(HWND tree, int index) {
  auto* s = StateOf(tree);
  if (!s) return false;
  std::vector<TreeNode*> order;
  InOrder(s->root, &order);
  if (index < 0 || static_cast<size_t>(index) >= order.size()) return false;
  // A user brings the item into view before clicking it.
  Select(tree, s, order[static_cast<size_t>(index)], TVC_BYMOUSE, true);
  NMHDR nm{};
  Notify(tree, &nm, NM_CLICK);
  return true;
}

void RegisterTreeView() { RegisterLayerClasses({{WC_TREEVIEWW, TreeProc}}); }

}  // namespace pal::user
