// Common controls of the layer: the tab control of property sheets, the
// up-down control and the trackbar (the tree view, the list view and its
// header have files of their own). Like the
// standard controls, they keep their state and tell their parent through
// WM_NOTIFY what the user did.
#include <algorithm>
#include <memory>

#include "pal/controls.h"
#include "pal/errors.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Implements the tab control, the up-down and the trackbar as window procedures, each over a state
// record fetched from its window. Messages from the program change that record quietly, while the
// user's actions also tell the parent, through WM_NOTIFY or the scroll messages. A parent can veto
// a tab change or an up-down step, so these ask first and store afterwards. The tab control uses
// an up-down as its child to scroll a row that is too wide, and takes its position back through
// WM_HSCROLL. RegisterCommonControls ties the procedures to their class names and must have run
// before such windows are made.
LRESULT Notify(HWND control, NMHDR* header, UINT code) {
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  HWND parent = GetParent(control);
  return parent ? SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

// ---- Tab control ------------------------------------------------------------

struct Tab {
  std::u16string text;
  // The program's own value, kept as it is and handed back by TCM_GETITEMW.
  LPARAM param = 0;
};
struct TabState : ControlState {
  std::vector<Tab> tabs;
  // -1 while nothing is selected; otherwise an index into tabs.
  int current = -1;
  int first = 0;             // the first tab shown, when the row is scrolled
  HWND scroller = nullptr;   // the arrows of a row wider than the control
};

// The tabs' geometry in the control's font: a row of tabs along the top,
// each as wide as its label with a margin, the display area inside the
// panel's frame below them.
constexpr LONG kTabPad = 6, kTabLeft = 2, kPanelInset = 4;

// The row's height depends on the font alone, not on the labels: "Ag" covers a tall letter and a
// descender. Text 16 high gives a row of 24.
LONG TabRowHeight(HWND window) {
  HDC dc = GetDC(window);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, u"Ag", 2, &size);
  ReleaseDC(window, dc);
  return size.cy + 8;
}

// Each tab's width: its label with a margin on both sides.
std::vector<LONG> TabWidths(HWND window, const TabState& s) {
  // Measured anew on each call, so no stored widths can go stale when a label or the font changes.
  HDC dc = GetDC(window);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  std::vector<LONG> widths;
  for (const Tab& tab : s.tabs) {
    SIZE size{};
    // An empty label is measured as one space, so its tab keeps some width beyond the margins and
    // can still be clicked.
    GetTextExtentPoint32W(dc, tab.text.empty() ? u" " : tab.text.c_str(),
                          tab.text.empty() ? 1 : static_cast<int>(tab.text.size()), &size);
    widths.push_back(size.cx + 2 * kTabPad);
  }
  ReleaseDC(window, dc);
  return widths;
}

// A tab's rectangle in the row as it is scrolled: the tabs before the first
// shown one lie left of the control.
bool TabItemRect(HWND window, const TabState& s, int index, RECT* out) {
  if (index < 0 || index >= static_cast<int>(s.tabs.size())) return false;
  const std::vector<LONG> widths = TabWidths(window, s);
  LONG x = kTabLeft;
  // With widths 50, 60 and 40 and first at 1, x starts at 2 - 50 = -48. Tab 0 then spans -48 to 2,
  // and tab 1 starts at 2, where the row begins.
  for (int i = 0; i < s.first && i < static_cast<int>(widths.size()); ++i) x -= widths[static_cast<size_t>(i)];
  for (int i = 0; i < index; ++i) x += widths[static_cast<size_t>(i)];
  *out = RECT{x, 2, x + widths[static_cast<size_t>(index)], TabRowHeight(window)};
  return true;
}

// A single row of tabs wider than the control ends in a pair of arrows, a
// horizontal up-down at the row's right end, that move the first tab shown;
// they go as soon as every tab fits. The row scrolls no further than where
// its last tab shows whole beside them.
void ArrangeTabRow(HWND window, TabState* s) {
  RECT client{};
  GetClientRect(window, &client);
  const std::vector<LONG> widths = TabWidths(window, *s);
  LONG total = kTabLeft;
  for (LONG w : widths) total += w;
  const LONG row = TabRowHeight(window);
  // Everything fits: the arrows go and the row returns to its first tab, or tabs scrolled off to
  // the left would have no way back.
  if (total <= client.right) {
    if (s->scroller) DestroyWindow(s->scroller);
    s->scroller = nullptr;
    s->first = 0;
    return;
  }
  // Each arrow is about as wide as the row is high, but at least 8. In a row of 24 the side is 20,
  // so the pair takes 40.
  const LONG side = std::max<LONG>(8, row - 4);
  const LONG room = client.right - 2 * side;
  int last_first = static_cast<int>(widths.size()) - 1;
  // Finds the furthest first tab by adding widths from the right while they fit. With widths 50,
  // 50, 50 and 40 and a room of 110, the last tab needs 42 and the one before it makes 92; a third
  // would make 142, so last_first is 2.
  for (LONG rest = kTabLeft + widths.back(); last_first > 0 && rest + widths[static_cast<size_t>(last_first) - 1] <= room;)
    rest += widths[static_cast<size_t>(--last_first)];
  // Tabs may have been removed or the control widened since the last call, so the old first tab
  // can lie past the new limit.
  s->first = std::clamp(s->first, 0, last_first);
  const RECT at{client.right - 2 * side, row - side - 1, client.right, row - 1};
  if (!s->scroller)
    s->scroller = CreateWindowExW(0, u"msctls_updown32", u"", WS_CHILD | WS_VISIBLE | UDS_HORZ, at.left, at.top,
                                  at.right - at.left, at.bottom - at.top, window, nullptr, nullptr, nullptr);
  else
    MoveWindow(s->scroller, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
  // The range goes first because UDM_SETPOS32 clamps to it. Lower is 0 and upper last_first, so
  // the right arrow moves to later tabs.
  SendMessageW(s->scroller, UDM_SETRANGE32, 0, last_first);
  // Setting the position sends the parent no WM_HSCROLL, so this doesn't lead back into
  // ArrangeTabRow.
  SendMessageW(s->scroller, UDM_SETPOS32, 0, s->first);
  InvalidateRect(window, nullptr, TRUE);
}

// Scrolls the row so that the chosen tab shows whole, as choosing one by the
// keyboard or by the program does.
void ShowTab(HWND window, TabState* s, int index) {
  // Without arrows the whole row is visible and there is nothing to scroll.
  if (!s->scroller || index < 0) return;
  RECT client{}, scroller{};
  GetClientRect(window, &client);
  GetWindowRect(s->scroller, &scroller);
  const LONG room = client.right - (scroller.right - scroller.left);
  const std::vector<LONG> widths = TabWidths(window, *s);
  // A tab left of the visible part becomes the first one shown.
  if (index < s->first) s->first = index;
  for (;;) {
    LONG right = kTabLeft;
    for (int i = s->first; i <= index; ++i) right += widths[static_cast<size_t>(i)];
    // Moves on one tab at a time until the right edge fits. With widths of 50, a room of 110 and
    // first at 0, tab 2 ends at 152; with first at 1 it ends at 102 and the loop stops. A tab
    // wider than the room ends it too, once that tab is itself the first.
    if (right <= room || s->first >= index) break;
    ++s->first;
  }
  ArrangeTabRow(window, s);
}

LRESULT TabProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<TabState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  int n = static_cast<int>(s->tabs.size());
  int index = static_cast<int>(wparam);
  switch (message) {
    case WM_GETDLGCODE:
      // Asks the dialog's keyboard handling to leave the arrow keys to the control, which
      // WM_KEYDOWN below needs.
      return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT:
      return n;
    case TCM_INSERTITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lparam);
      if (!item || index < 0) return -1;
      // An index past the end appends; a negative one was refused above.
      index = std::min(index, n);
      Tab tab;
      if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = WideView(item->pszText);
      if (item->mask & TCIF_PARAM) tab.param = item->lParam;
      s->tabs.insert(s->tabs.begin() + index, std::move(tab));
      // The first tab becomes the current one without a notification. Later inserts at or before
      // the current tab shift its index, so the same tab stays selected: with current at 2, an
      // insert at 1 makes it 3.
      if (s->current == -1) s->current = 0;
      else if (s->current >= index && n > 0) ++s->current;
      ArrangeTabRow(window, s);
      return index;
    }
    case TCM_SETITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lparam);
      if (!item || index < 0 || index >= n) return FALSE;
      if ((item->mask & TCIF_TEXT) && item->pszText) s->tabs[static_cast<size_t>(index)].text = WideView(item->pszText);
      if (item->mask & TCIF_PARAM) s->tabs[static_cast<size_t>(index)].param = item->lParam;
      ArrangeTabRow(window, s);
      return TRUE;
    }
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lparam);
      if (!item || index < 0 || index >= n) return FALSE;
      const Tab& tab = s->tabs[static_cast<size_t>(index)];
      if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // cchTextMax counts the terminator: a buffer of 5 takes at most 4 characters, and longer
        // text is cut.
        size_t len = std::min(tab.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::copy_n(tab.text.data(), len, item->pszText);
        item->pszText[len] = 0;
      }
      if (item->mask & TCIF_PARAM) item->lParam = tab.param;
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= n) return FALSE;
      s->tabs.erase(s->tabs.begin() + index);
      if (s->current >= static_cast<int>(s->tabs.size())) s->current = static_cast<int>(s->tabs.size()) - 1;
      ArrangeTabRow(window, s);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->current = -1;
      ArrangeTabRow(window, s);
      return TRUE;
    case TCM_GETCURSEL:
      return s->current;
    // Selects without asking or telling the parent, unlike ChooseTab. The result is the former
    // index, so -1 means either a bad index or that nothing was selected before.
    case TCM_SETCURSEL: {
      if (index < 0 || index >= n) return -1;
      int old = s->current;
      s->current = index;
      ShowTab(window, s, index);
      return old;
    }
    case TCM_GETITEMRECT:
      return lparam && TabItemRect(window, *s, index, reinterpret_cast<RECT*>(lparam));
    case TCM_ADJUSTRECT: {
      // TRUE: the window rectangle that holds this display area; FALSE:
      // the display area of this window rectangle.
      auto* r = reinterpret_cast<RECT*>(lparam);
      if (!r) return 0;
      // In a row of 24 the top inset is 28 and the others are 4. The window rectangle 0, 0, 200,
      // 100 has the display area 4, 28, 196, 96, and the sign turns the same sums round for the
      // way back.
      const LONG top = TabRowHeight(window) + kPanelInset, side = kPanelInset;
      const LONG sign = wparam ? -1 : 1;
      *r = RECT{r->left + sign * side, r->top + sign * top, r->right - sign * side, r->bottom - sign * side};
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // The words are read as signed, since mouse coordinates can be negative.
      const POINT at{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
                     static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
      for (int i = 0; i < n; ++i) {
        RECT r{};
        if (TabItemRect(window, *s, i, &r) && at.x >= r.left && at.x < r.right && at.y >= 0 && at.y < r.bottom) {
          // A click on the current tab changes nothing, so the parent hears nothing.
          if (i != s->current) ChooseTab(window, i);
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wparam == VK_RIGHT && s->current + 1 < n) ChooseTab(window, s->current + 1);
      if (wparam == VK_LEFT && s->current > 0) ChooseTab(window, s->current - 1);
      // Runs even when no key matched or the parent refused, and brings whichever tab is now
      // current into view.
      ShowTab(window, s, s->current);
      return 0;
    case WM_HSCROLL:
      // The row's arrows moved the first tab shown.
      if (s->scroller && reinterpret_cast<HWND>(lparam) == s->scroller && LOWORD(wparam) == SB_THUMBPOSITION) {
        s->first = static_cast<short>(HIWORD(wparam));
        ArrangeTabRow(window, s);
      }
      return 0;
    case WM_SIZE:
      ArrangeTabRow(window, s);
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_SETFONT: {
      // The default handler goes first, because the measuring in ArrangeTabRow asks the window for
      // its font through WM_GETFONT.
      const LRESULT result = DefWindowProcW(window, message, wparam, lparam);
      ArrangeTabRow(window, s);
      return result;
    }
    case WM_DESTROY:
      // The arrows are a child window and are destroyed along with this one; clearing the handle
      // keeps later messages from using it.
      s->scroller = nullptr;
      return DefWindowProcW(window, message, wparam, lparam);
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// ---- Up-down --------------------------------------------------------------------

struct UpDownState : ControlState {
  int lower = 100, upper = 0;  // Windows' range until one is set: up lowers the number
  int pos = 0;
  HWND buddy = nullptr;
};

// Writes the position into the buddy's text, but only under UDS_SETBUDDYINT.
void ShowInBuddy(HWND updown, const UpDownState& s) {
  if (!s.buddy || !(GetWindowLongW(updown, GWL_STYLE) & UDS_SETBUDDYINT)) return;
  // Widened before the sign is turned, since the lowest int has no positive counterpart. The minus
  // is added after the grouping, so -123456 becomes "-123,456" and the sign isn't counted as a
  // digit.
  std::string digits = std::to_string(s.pos < 0 ? -static_cast<long long>(s.pos) : s.pos);
  if (!(GetWindowLongW(updown, GWL_STYLE) & UDS_NOTHOUSANDS))
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  if (s.pos < 0) digits.insert(0, "-");
  SetWindowTextW(s.buddy, ToUtf16(digits).c_str());
}

// One step up (+1) or down (-1) as the arrows make it: the parent may
// refuse it through UDN_DELTAPOS, then it hears WM_VSCROLL or WM_HSCROLL.
void UpDownStep(HWND updown, int direction) {
  auto* s = StateOf<UpDownState>(updown);
  if (!s) return;
  // Up means towards upper. With the initial range, lower 100 and upper 0, a step up is therefore
  // -1.
  int delta = s->upper >= s->lower ? direction : -direction;
  NMUPDOWN nm{};
  nm.iPos = s->pos;
  nm.iDelta = delta;
  // Any nonzero answer cancels the step before anything is stored. Otherwise nm.iDelta is read
  // back below, so the parent can also change the size of the step.
  if (Notify(updown, &nm.hdr, UDN_DELTAPOS)) return;
  int low = std::min(s->lower, s->upper), high = std::max(s->lower, s->upper);
  // Added in 64 bits so that a position near the limits of int can't overflow before the range
  // check.
  long long next = static_cast<long long>(s->pos) + nm.iDelta;
  if (next < low || next > high) {
    // From 10 in a range of 0 to 10, a step of +1 gives 11: with UDS_WRAP the position becomes 0,
    // without it stays 10.
    if (!(GetWindowLongW(updown, GWL_STYLE) & UDS_WRAP)) next = std::clamp<long long>(next, low, high);
    else next = next < low ? high : low;
  }
  s->pos = static_cast<int>(next);
  // The position and the buddy's text are up to date before the parent hears of the step, so it
  // can read either in its handler.
  ShowInBuddy(updown, *s);
  UINT scroll = (GetWindowLongW(updown, GWL_STYLE) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  if (HWND parent = GetParent(updown)) {
    // The message has room for 16 bits of the position; the full value is there through
    // UDM_GETPOS32.
    SendMessageW(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(updown));
    SendMessageW(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(updown));
  }
}

// The buddy's arrow keys step the up-down control that subclassed it.
LRESULT BuddyKeys(HWND buddy, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR ref) {
  // The reference data is the up-down's handle, checked because that window may be gone. A handled
  // key stops here and doesn't reach the buddy's own procedure.
  if (message == WM_KEYDOWN && (wparam == VK_UP || wparam == VK_DOWN) && IsWindow(reinterpret_cast<HWND>(ref))) {
    UpDownStep(reinterpret_cast<HWND>(ref), wparam == VK_UP ? 1 : -1);
    return 0;
  }
  return DefSubclassProc(buddy, message, wparam, lparam);
}

HWND SetBuddy(HWND updown, UpDownState* s, HWND buddy) {
  HWND old = s->buddy;
  // The former buddy is released first, or its arrow keys would go on moving this control. The
  // procedure and the id 1 together name the subclass, so they must match those used when it was
  // set.
  if (old && IsWindow(old)) RemoveWindowSubclass(old, BuddyKeys, 1);
  s->buddy = buddy;
  if (buddy && (GetWindowLongW(updown, GWL_STYLE) & UDS_ARROWKEYS))
    SetWindowSubclass(buddy, BuddyKeys, 1, reinterpret_cast<DWORD_PTR>(updown));
  return old;
}

LRESULT UpDownProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<UpDownState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_CREATE:
      // The window made just before it in its parent.
      if (GetWindowLongW(window, GWL_STYLE) & UDS_AUTOBUDDY) SetBuddy(window, s, GetWindow(window, GW_HWNDPREV));
      return 0;
    case WM_DESTROY:
      // Detaches the buddy, which may live longer than this control and would otherwise keep a
      // reference to it.
      SetBuddy(window, s, nullptr);
      return 0;
    case UDM_SETRANGE:
      // The 16-bit form packs upper in the low word and lower in the high word, both signed;
      // UDM_SETRANGE32 takes lower first.
      s->upper = static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam)));
      s->lower = static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)));
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
      s->lower = static_cast<int>(wparam);
      s->upper = static_cast<int>(lparam);
      return 0;
    case UDM_GETRANGE32:
      if (wparam) *reinterpret_cast<int*>(wparam) = s->lower;
      if (lparam) *reinterpret_cast<int*>(lparam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s->pos;
      int wanted = message == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))) : static_cast<int>(lparam);
      // Lower may be the greater of the two, and std::clamp needs its bounds in order.
      s->pos = std::clamp(wanted, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
      ShowInBuddy(window, *s);
      return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      // With a buddy showing the number, its text is read back.
      bool error = false;
      if (s->buddy && (GetWindowLongW(window, GWL_STYLE) & UDS_SETBUDDYINT)) {
        WCHAR text[32] = {};
        GetWindowTextW(s->buddy, text, 32);
        std::u16string digits;
        for (const WCHAR* p = text; *p; ++p)
          if (*p != u',') digits.push_back(*p);
        WCHAR* end = nullptr;
        long value = digits.empty() ? 0 : wcstol(digits.c_str(), &end, 10);
        // Empty text, trailing characters such as in "12a", and values outside the range are
        // errors, and the stored position then stays. "1,234" has lost its comma by now and reads
        // as 1234.
        error = digits.empty() || (end && *end) || value < std::min(s->lower, s->upper) || value > std::max(s->lower, s->upper);
        if (!error) s->pos = static_cast<int>(value);
      }
      if (message == UDM_GETPOS32) {
        if (lparam) *reinterpret_cast<BOOL*>(lparam) = error;
        return s->pos;
      }
      // The short form reports the error in the high word, the 32-bit form through the BOOL that
      // lparam points to.
      return MAKELONG(static_cast<WORD>(s->pos), error ? 1 : 0);
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(SetBuddy(window, s, reinterpret_cast<HWND>(wparam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s->buddy);
    case WM_LBUTTONDOWN: {
      // The upper half is the up arrow; side by side, the right half.
      RECT r{};
      GetClientRect(window, &r);
      if (GetWindowLongW(window, GWL_STYLE) & UDS_HORZ)
        UpDownStep(window, static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))) >= r.right / 2 ? 1 : -1);
      else
        UpDownStep(window, static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam))) < r.bottom / 2 ? 1 : -1);
      return 0;
    }
    case WM_KEYDOWN:
      if (wparam == VK_UP || wparam == VK_DOWN) UpDownStep(window, wparam == VK_UP ? 1 : -1);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// ---- Trackbar ---------------------------------------------------------------------

struct TrackbarState : ControlState {
  int min = 0, max = 100, pos = 0;
  // The page keys move by page, the arrow keys by line.
  int page = 20, line = 1, tic_frequency = 1;
};

void TrackbarReport(HWND bar, WORD code, int pos) {
  UINT scroll = (GetWindowLongW(bar, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  if (HWND parent = GetParent(bar))
    SendMessageW(parent, scroll, MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(bar));
}

void TrackbarMove(HWND bar, TrackbarState* s, int pos, WORD code) {
  // The upper bound is never below min, even if max is, because std::clamp needs ordered bounds:
  // min 50 and max 10 put the position at 50.
  s->pos = std::clamp(pos, s->min, std::max(s->min, s->max));
  // Codes other than the two thumb codes carry 0, so for a key the parent has to ask with
  // TBM_GETPOS; the position is stored before the report for that reason.
  TrackbarReport(bar, code, code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? s->pos : 0);
  TrackbarReport(bar, TB_ENDTRACK, 0);
}

LRESULT TrackbarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<TrackbarState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case TBM_GETPOS:
      return s->pos;
    case TBM_GETRANGEMIN:
      return s->min;
    case TBM_GETRANGEMAX:
      return s->max;
    case TBM_SETPOS:
      s->pos = std::clamp(static_cast<int>(lparam), s->min, std::max(s->min, s->max));
      return 0;
    case TBM_SETRANGE:
      s->min = static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam)));
      s->max = static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)));
      s->pos = std::clamp(s->pos, s->min, std::max(s->min, s->max));
      return 0;
    case TBM_SETRANGEMIN:
      s->min = static_cast<int>(lparam);
      // The range may be inverted until the other end is set. Min 150 with max still 100 moves the
      // position to 150, and a later max of 200 leaves it there.
      s->pos = std::max(s->pos, s->min);
      return 0;
    case TBM_SETRANGEMAX:
      s->max = static_cast<int>(lparam);
      s->pos = std::min(s->pos, std::max(s->min, s->max));
      return 0;
    case TBM_SETTICFREQ:
      s->tic_frequency = static_cast<int>(wparam);
      return 0;
    case TBM_SETPAGESIZE: {
      int old = s->page;
      s->page = static_cast<int>(lparam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return s->page;
    case TBM_SETLINESIZE: {
      int old = s->line;
      s->line = static_cast<int>(lparam);
      return old;
    }
    case TBM_GETLINESIZE:
      return s->line;
    case WM_KEYDOWN:
      switch (wparam) {
        case VK_RIGHT:
        case VK_DOWN:
          // Right and down both raise the position, on a vertical bar too. TrackbarMove clamps the
          // sum: from 95 with a page of 20 and a max of 100, VK_NEXT ends at 100.
          TrackbarMove(window, s, s->pos + s->line, TB_LINEDOWN);
          break;
        case VK_LEFT:
        case VK_UP:
          TrackbarMove(window, s, s->pos - s->line, TB_LINEUP);
          break;
        case VK_NEXT:
          TrackbarMove(window, s, s->pos + s->page, TB_PAGEDOWN);
          break;
        case VK_PRIOR:
          TrackbarMove(window, s, s->pos - s->page, TB_PAGEUP);
          break;
        case VK_HOME:
          TrackbarMove(window, s, s->min, TB_TOP);
          break;
        case VK_END:
          TrackbarMove(window, s, s->max, TB_BOTTOM);
          break;
        default:
          break;
      }
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

// Changes the tab as the user would. TCN_SELCHANGING goes out while the old index is still current
// and TCN_SELCHANGE once the new one is, so TCM_GETCURSEL answers differently in the two handlers.
// False means there is no such tab; a refusal by the parent still returns true. The row isn't
// scrolled here; the key handler does that itself.
bool ChooseTab(HWND tab, int index) {
  auto* s = StateOf<TabState>(tab);
  if (!s || index < 0 || index >= static_cast<int>(s->tabs.size())) return false;
  NMHDR nm{};
  if (Notify(tab, &nm, TCN_SELCHANGING)) return true;  // refused: the user stays
  s->current = index;
  Notify(tab, &nm, TCN_SELCHANGE);
  return true;
}

// Dragging the thumb to `pos`: the parent hears the tracking, the final
// position and the end of the drag.
bool DragTrackbar(HWND bar, int pos) {
  auto* s = StateOf<TrackbarState>(bar);
  if (!s) return false;
  // Clamped before the reports, so with a max of 100 a drag to 130 is reported as 100 both times.
  s->pos = std::clamp(pos, s->min, std::max(s->min, s->max));
  TrackbarReport(bar, TB_THUMBTRACK, s->pos);
  TrackbarReport(bar, TB_THUMBPOSITION, s->pos);
  TrackbarReport(bar, TB_ENDTRACK, 0);
  return true;
}

// The up-down class is needed by the tab control too, which creates one for its arrows.
void RegisterCommonControls() {
  RegisterLayerClasses({{WC_TABCONTROLW, TabProc},
                         {UPDOWN_CLASSW, UpDownProc},
                         {TRACKBAR_CLASSW, TrackbarProc}});
  RegisterHeaderControl();
  RegisterTreeView();
  RegisterListView();
  RegisterTooltipAndProgress();
  RegisterDateTimePicker();
  RegisterRichEdit();
}

}  // namespace pal::user

// The classes are there from the first window on; these only answer as
// Windows does.
PAL_EXPORT void InitCommonControls() { pal::user::RegisterSystemClasses(); }

PAL_EXPORT BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  // The size must match exactly. Which classes the caller asks for makes no difference, since they
  // are all registered together.
  if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  pal::user::RegisterSystemClasses();
  return TRUE;
}
