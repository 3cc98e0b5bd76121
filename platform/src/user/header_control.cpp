// The header control: the column titles of a report-view list (which makes
// one as its child 0) or of any window that wants one. Items keep a width,
// a title, a format (alignment, sort arrow) and item data; a click on an
// item tells the parent with HDN_ITEMCLICKW, a width change asks first with
// HDN_ITEMCHANGINGW and reports with HDN_ITEMCHANGEDW.
#include <algorithm>
#include <utility>
#include <vector>

#include "pal/controls.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Keeps a row of column titles, draws it and answers the header messages, telling the parent of
// clicks and width changes through WM_NOTIFY. HeaderProc handles the messages on the window's
// HeaderState, whose item vector is in column order, so an item's index is also its place from
// left to right. ItemRect and HitTest both derive positions by summing widths; no position is
// stored, and a changed width moves the later items by itself. Changes made by message invalidate
// the whole window, and Paint draws it from the state.
struct HeaderItem {
  std::u16string text;
  // In pixels and not below zero, since both insert and set clamp it; summing widths relies on
  // this.
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  // The caller's own value, stored and given back without being used here.
  LPARAM param = 0;
};
struct HeaderState : ControlState {
  std::vector<HeaderItem> items;
  // Index of the item held down by the mouse, or -1. It is set on button down and taken back on
  // button up.
  int pressed = -1;
};

// Sends synchronously, so the record can live on the stack, and returns the parent's answer.
// Without a parent the answer is 0, which counts as consent to HDN_ITEMCHANGINGW.
LRESULT NotifyHeader(HWND header, UINT code, int index, HDITEMW* item) {
  NMHEADERW nm{};
  nm.hdr = NMHDR{header, static_cast<UINT_PTR>(GetDlgCtrlID(header)), code};
  nm.iItem = index;
  nm.pitem = item;
  HWND parent = GetParent(header);
  return parent ? SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

// With widths 50, 80 and 30, item 2 reaches from 130 to 160. The index must be valid; callers
// check it first.
RECT ItemRect(HWND header, const HeaderState& s, int index) {
  RECT client{};
  GetClientRect(header, &client);
  int left = 0;
  for (int i = 0; i < index; ++i) left += s.items[static_cast<size_t>(i)].width;
  return RECT{left, 0, left + s.items[static_cast<size_t>(index)].width, client.bottom};
}

// The item under a point of the header's client area, with where on it.
int HitTest(HWND header, const HeaderState& s, POINT pt, UINT* flags) {
  RECT client{};
  GetClientRect(header, &client);
  *flags = HHT_NOWHERE;
  if (pt.y < 0 || pt.y >= client.bottom) return -1;
  int left = 0;
  for (size_t i = 0; i < s.items.size(); ++i) {
    int right = left + s.items[i].width;
    // The right edge belongs to the next item, and an item of width 0 can't be hit. The last 4
    // pixels count as divider: in an item 100 wide from x = 0 these are 96 to 99. An item of 4
    // pixels or less is all divider.
    if (pt.x >= left && pt.x < right) {
      *flags = pt.x >= right - 4 ? HHT_ONDIVIDER : HHT_ONHEADER;
      return static_cast<int>(i);
    }
    left = right;
  }
  return -1;
}

void Paint(HWND header, HeaderState* s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(header, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(header, &client);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
  // Without a font set by WM_SETFONT the control falls back to the stock GUI font.
  SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  HBRUSH divider = GetSysColorBrush(COLOR_BTNSHADOW);
  for (size_t i = 0; i < s->items.size(); ++i) {
    const HeaderItem& item = s->items[i];
    RECT r = ItemRect(header, *s, static_cast<int>(i));
    if (static_cast<int>(i) == s->pressed) FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The divider is the item's own last pixel column, left 2 pixels short at top and bottom.
    RECT line{r.right - 1, r.top + 2, r.right, r.bottom - 2};
    FillRect(dc, &line, divider);
    const bool arrow = (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
    // With a sort arrow the text ends 18 pixels before the edge instead of 6. The arrow covers
    // right - 14 to right - 8, so the two don't meet.
    RECT text{r.left + 6, r.top, r.right - (arrow ? 18 : 6), r.bottom};
    UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                 : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                              : DT_LEFT;
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Columns of 20 pixels or less have no room for the arrow and go without it.
    if (arrow && r.right - r.left > 20) {
      // A small triangle pointing up for ascending, down for descending.
      const int cx = r.right - 11, cy = (r.top + r.bottom) / 2;
      const bool up = (item.fmt & HDF_SORTUP) != 0;
      for (int row = 0; row < 4; ++row) {
        // Rows are 1, 3, 5 and 7 pixels wide from the top for an upward arrow and 7, 5, 3 and 1
        // for a downward one.
        int half = up ? row : 3 - row;
        RECT bar{cx - half, cy - 2 + row, cx + half + 1, cy - 1 + row};
        FillRect(dc, &bar, divider);
      }
    }
  }
  // Drawn after the items, so the line runs across the full width, also beyond the last column.
  RECT bottom{client.left, client.bottom - 1, client.right, client.bottom};
  FillRect(dc, &bottom, GetSysColorBrush(COLOR_BTNFACE));
  EndPaint(header, &ps);
}

// The size counts the final zero: "Title" into a buffer of 4 gives "Tit". A null or empty buffer
// is left alone.
void CopyText(const std::u16string& text, LPWSTR out, int size) {
  if (!out || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

LRESULT HeaderProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<HeaderState>(window);
  // Without a state for the window the message goes to the default procedure.
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  const int n = static_cast<int>(s->items.size());
  switch (message) {
    case HDM_GETITEMCOUNT:
      return n;
    case HDM_INSERTITEMW: {
      auto* item = reinterpret_cast<const HDITEMW*>(lparam);
      if (!item || static_cast<int>(wparam) < 0) return -1;
      // An index past the end appends: 10 with three items inserts at 3, and that real index is
      // returned.
      int index = std::min(static_cast<int>(wparam), n);
      // Fields not named in the mask keep their defaults, so an item inserted without HDI_WIDTH
      // has width 0 and doesn't show until a width is set.
      HeaderItem added;
      if ((item->mask & HDI_TEXT) && item->pszText) added.text = WideView(item->pszText);
      if (item->mask & HDI_WIDTH) added.width = std::max(0, item->cxy);
      if (item->mask & HDI_FORMAT) added.fmt = item->fmt;
      if (item->mask & HDI_LPARAM) added.param = item->lParam;
      s->items.insert(s->items.begin() + index, std::move(added));
      InvalidateRect(window, nullptr, TRUE);
      return index;
    }
    case HDM_DELETEITEM:
      // The cast turns very large values negative, so both tests together leave just valid
      // indexes.
      if (static_cast<int>(wparam) < 0 || static_cast<int>(wparam) >= n) return FALSE;
      s->items.erase(s->items.begin() + static_cast<long>(wparam));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMW: {
      auto* item = reinterpret_cast<HDITEMW*>(lparam);
      if (!item || static_cast<int>(wparam) < 0 || static_cast<int>(wparam) >= n) return FALSE;
      const HeaderItem& source = s->items[wparam];
      // The text goes into the caller's own buffer of cchTextMax characters, so pszText and the
      // size must be set before asking.
      if (item->mask & HDI_TEXT) CopyText(source.text, item->pszText, item->cchTextMax);
      if (item->mask & HDI_WIDTH) item->cxy = source.width;
      if (item->mask & HDI_FORMAT) item->fmt = source.fmt;
      if (item->mask & HDI_LPARAM) item->lParam = source.param;
      return TRUE;
    }
    case HDM_SETITEMW: {
      auto* item = reinterpret_cast<const HDITEMW*>(lparam);
      if (!item || static_cast<int>(wparam) < 0 || static_cast<int>(wparam) >= n) return FALSE;
      const int index = static_cast<int>(wparam);
      // The parent is shown a copy; the values stored below come from the caller's record.
      HDITEMW asked = *item;
      // The parent is asked before anything changes. A nonzero answer refuses the change, and the
      // sender gets FALSE with the item untouched.
      if (NotifyHeader(window, HDN_ITEMCHANGINGW, index, &asked)) return FALSE;
      HeaderItem& target = s->items[wparam];
      if ((item->mask & HDI_TEXT) && item->pszText) target.text = WideView(item->pszText);
      if (item->mask & HDI_WIDTH) target.width = std::max(0, item->cxy);
      if (item->mask & HDI_FORMAT) target.fmt = item->fmt;
      if (item->mask & HDI_LPARAM) target.param = item->lParam;
      NotifyHeader(window, HDN_ITEMCHANGEDW, index, &asked);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect || static_cast<int>(wparam) < 0 || static_cast<int>(wparam) >= n) return FALSE;
      *rect = ItemRect(window, *s, static_cast<int>(wparam));
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* hit = reinterpret_cast<HDHITTESTINFO*>(lparam);
      if (!hit) return -1;
      hit->iItem = HitTest(window, *s, hit->pt, &hit->flags);
      return hit->iItem;
    }
    case WM_LBUTTONDOWN: {
      UINT flags = 0;
      // Through short, so that coordinates left of or above the window stay negative: 0xFFFE
      // becomes -2 and not 65534.
      POINT pt{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
               static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
      // Without HDS_BUTTONS nothing is pressed, and since a click needs a pressed item,
      // HDN_ITEMCLICKW isn't sent either.
      s->pressed = (GetWindowLongW(window, GWL_STYLE) & HDS_BUTTONS) ? HitTest(window, *s, pt, &flags) : -1;
      // A press on a divider is not the start of a click on the item.
      if (flags == HHT_ONDIVIDER) s->pressed = -1;
      return 0;
    }
    case WM_LBUTTONUP: {
      UINT flags = 0;
      POINT pt{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
               static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
      int hit = HitTest(window, *s, pt, &flags);
      // Taken back before the parent is told, so the press is over even if the parent sends
      // further messages from its handler.
      int pressed = std::exchange(s->pressed, -1);
      // A click needs press and release on the same item: pressing item 1 and releasing over item
      // 2 or over a divider sends nothing.
      if (hit >= 0 && hit == pressed && flags == HHT_ONHEADER) NotifyHeader(window, HDN_ITEMCLICKW, hit, nullptr);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      UINT flags = 0;
      POINT pt{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
               static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
      int hit = HitTest(window, *s, pt, &flags);
      // The index is that of the item to the left of the divider, whose width the divider ends.
      // The pressed item plays no part, so this works without HDS_BUTTONS too.
      if (hit >= 0 && flags == HHT_ONDIVIDER) NotifyHeader(window, HDN_DIVIDERDBLCLICKW, hit, nullptr);
      return 0;
    }
    case WM_PAINT:
      Paint(window, s);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

// Ties the header's class name to HeaderProc; windows of that class can be created once this has
// run.
void RegisterHeaderControl() { RegisterLayerClasses({{WC_HEADERW, HeaderProc}}); }

}  // namespace pal::user
