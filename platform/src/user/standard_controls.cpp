// The standard controls: Button (push, check, radio, three-state, group
// box, owner-drawn), Static, Edit, ListBox, ComboBox and ScrollBar. Each
// keeps its state beside its window and tells its parent what the user did
// through WM_COMMAND notifications (WM_HSCROLL/WM_VSCROLL for scroll bars),
// in the order Windows sends them. Nothing is painted: without a display
// the state is what a test reads back.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "pal/errors.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

// List items compare without case, whole or as a prefix.
bool EqualNoCase(std::u16string_view a, std::u16string_view b, bool prefix) {
  if (prefix ? a.size() < b.size() : a.size() != b.size()) return false;
  return _wcsnicmp(std::u16string(a).c_str(), std::u16string(b).c_str(), b.size()) == 0;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  return _wcsicmp(std::u16string(a).c_str(), std::u16string(b).c_str());
}

// ---- Button -------------------------------------------------------------

struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool tracking = false;  // pressed by the pointer, which the button holds
  bool focused = false;
  HANDLE image = nullptr;
};

// Whether a point of a mouse message lies over the control.
bool Over(HWND window, LPARAM lparam) {
  RECT r{};
  GetClientRect(window, &r);
  int x = static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam)));
  int y = static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)));
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void ButtonClicked(HWND button) {
  auto* s = StateOf<ButtonState>(button);
  if (!s) return;
  DWORD style = StyleOf(button);
  switch (style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
      s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      break;
    case BS_AUTO3STATE:
      s->check = (s->check + 1) % 3;
      break;
    case BS_AUTORADIOBUTTON: {
      // The other automatic radio buttons of the group are cleared.
      HWND parent = GetParent(button);
      if (parent) {
        HWND start = button;
        while (!(StyleOf(start) & WS_GROUP)) {
          HWND prev = GetWindow(start, GW_HWNDPREV);
          if (!prev) break;
          start = prev;
        }
        for (HWND c = start; c; c = GetWindow(c, GW_HWNDNEXT)) {
          if (c != start && (StyleOf(c) & WS_GROUP)) break;
          if (c != button && IsClass(c, u"Button") && (StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
        }
      }
      s->check = BST_CHECKED;
      break;
    }
    default:
      break;
  }
  NotifyParent(button, BN_CLICKED);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<ButtonState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  DWORD style = StyleOf(window);
  DWORD kind = style & BS_TYPEMASK;
  switch (message) {
    case WM_GETDLGCODE:
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case WM_NCHITTEST:
      // A group box lets the pointer through to the controls it frames.
      if (kind == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (kind == BS_GROUPBOX) return 0;
      SetFocus(window);
      s->pushed = true;
      s->tracking = true;
      SetCapture(window);
      if (message == WM_LBUTTONDBLCLK && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON || (style & BS_NOTIFY)))
        NotifyParent(window, BN_DOUBLECLICKED);
      return 0;
    case WM_MOUSEMOVE:
      // Held, the button looks pushed only while the pointer is over it.
      if (s->tracking) s->pushed = Over(window, lparam);
      return 0;
    case WM_LBUTTONUP: {
      // A click is a press and a release both over the button.
      if (!s->tracking) return 0;
      bool over = Over(window, lparam);
      s->tracking = false;
      s->pushed = false;
      ReleaseCapture();
      if (over) ButtonClicked(window);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (s->tracking && reinterpret_cast<HWND>(lparam) != window) s->tracking = s->pushed = false;
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE && kind != BS_GROUPBOX) s->pushed = true;
      return 0;
    case WM_KEYUP:
      if (wparam == VK_SPACE && s->pushed) {
        s->pushed = false;
        ButtonClicked(window);
      }
      return 0;
    case BM_CLICK:
      // The program's click needs no pointer over the button.
      if (!IsWindowEnabled(window) || kind == BS_GROUPBOX) return 0;
      SendMessageW(window, WM_LBUTTONDOWN, 0, 0);
      if (auto* held = StateOf<ButtonState>(window); held && held->tracking) {
        held->tracking = held->pushed = false;
        ReleaseCapture();
        ButtonClicked(window);
      }
      return 0;
    case BM_GETCHECK:
      return s->check;
    case BM_SETCHECK:
      if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON)
        s->check = wparam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
      else if (kind == BS_3STATE || kind == BS_AUTO3STATE)
        s->check = wparam <= BST_INDETERMINATE ? static_cast<UINT>(wparam) : BST_UNCHECKED;
      return 0;
    case BM_GETSTATE:
      return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      s->pushed = wparam != 0;
      return 0;
    case BM_SETSTYLE:
      SetWindowLongW(window, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (wparam & 0xFFFF)));
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s->image);
    case WM_SETFOCUS:
      s->focused = true;
      if (style & BS_NOTIFY) NotifyParent(window, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      s->pushed = false;
      if (style & BS_NOTIFY) NotifyParent(window, BN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// ---- Static -------------------------------------------------------------

struct StaticState : ControlState {
  HANDLE image = nullptr;
};

LRESULT StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<StaticState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // The pointer passes through a label to what lies below, unless it
      // asks to be told of clicks.
      return (StyleOf(window) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wparam : static_cast<WPARAM>(lparam));
      // A bitmap label takes its bitmap's size, unless it centres the
      // picture in its own or stretches it to fit.
      const DWORD style = StyleOf(window);
      BITMAP bm{};
      if (message == STM_SETIMAGE && wparam == IMAGE_BITMAP && (style & SS_TYPEMASK) == SS_BITMAP &&
          !(style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) && s->image &&
          GetObjectW(s->image, sizeof bm, &bm) == sizeof bm && bm.bmWidth > 0 && bm.bmHeight > 0)
        SetWindowPos(window, nullptr, 0, 0, bm.bmWidth, std::abs(bm.bmHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(s->image);
    case WM_LBUTTONUP:
      if (StyleOf(window) & SS_NOTIFY) NotifyParent(window, STN_CLICKED);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// ---- Edit ---------------------------------------------------------------

struct EditState : ControlState {
  size_t sel_start = 0, sel_end = 0;
  size_t limit = 30000;
  bool modified = false;
  bool can_undo = false;
  std::u16string undo;
  WCHAR password = u'*';
  int left_margin = 3, right_margin = 3;
  bool own_rect = false;  // EM_SETRECT gave the formatting rectangle
  RECT rect{};
};

// The rectangle the text is laid out in: the one set, or the client area
// within the margins.
RECT FormattingRect(HWND window, const EditState& s) {
  if (s.own_rect) return s.rect;
  RECT r{};
  GetClientRect(window, &r);
  r.left += s.left_margin;
  r.right = std::max(r.left, r.right - s.right_margin);
  r.top += 1;
  r.bottom = std::max(r.top, r.bottom - 1);
  return r;
}

std::u16string& TextOf(HWND window) { return Find(window, false)->text; }

// Puts `text` in place of the selection as typing or pasting would.
// Answers false when nothing fits.
bool EditReplace(HWND window, EditState* s, std::u16string text, bool user) {
  std::u16string& current = TextOf(window);
  size_t start = std::min(s->sel_start, current.size());
  size_t end = std::min(s->sel_end, current.size());
  if (start > end) std::swap(start, end);
  size_t room = s->limit - std::min(s->limit, current.size() - (end - start));
  if (text.size() > room) {
    text.resize(room);
    NotifyParent(window, EN_MAXTEXT);
    if (text.empty() && start == end) return false;
  }
  DWORD style = StyleOf(window);
  for (auto& c : text) {
    if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  s->undo = current;
  s->can_undo = true;
  current.replace(start, end - start, text);
  s->sel_start = s->sel_end = start + text.size();
  if (user) s->modified = true;
  NotifyParent(window, EN_UPDATE);
  NotifyParent(window, EN_CHANGE);
  return true;
}

LRESULT EditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<EditState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  DWORD style = StyleOf(window);
  std::u16string& text = TextOf(window);
  switch (message) {
    case WM_NCCREATE:
      if (style & ES_MULTILINE) s->limit = 0x7FFFFFFE;
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
      if ((style & ES_MULTILINE) && (style & ES_WANTRETURN) && wparam == VK_RETURN) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT:
      // The text limit holds for the user, not for the program.
      text = lparam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lparam))) : std::u16string();
      s->sel_start = s->sel_end = 0;
      s->modified = false;
      s->can_undo = false;
      NotifyParent(window, EN_UPDATE);
      NotifyParent(window, EN_CHANGE);
      return TRUE;
    case WM_CHAR: {
      if (style & ES_READONLY) return 0;
      char16_t c = static_cast<char16_t>(wparam);
      if (c == VK_BACK) {
        if (s->sel_start == s->sel_end) {
          if (s->sel_start == 0) return 0;
          s->sel_start -= 1;
        }
        EditReplace(window, s, u"", true);
        return 0;
      }
      if (c == VK_RETURN && !(style & ES_MULTILINE)) return 0;
      if (c < 0x20 && c != VK_RETURN && c != VK_TAB) return 0;
      if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return 0;
      std::u16string piece(1, c);
      if (c == VK_RETURN) piece = u"\r\n";
      EditReplace(window, s, piece, true);
      return 0;
    }
    case WM_KEYDOWN: {
      size_t caret = std::min(s->sel_end, text.size());
      switch (wparam) {
        case VK_DELETE:
          if (style & ES_READONLY) return 0;
          if (s->sel_start == s->sel_end) {
            if (s->sel_end >= text.size()) return 0;
            s->sel_end += 1;
          }
          EditReplace(window, s, u"", true);
          return 0;
        case VK_LEFT:
          caret = caret > 0 ? caret - 1 : 0;
          break;
        case VK_RIGHT:
          caret = std::min(caret + 1, text.size());
          break;
        case VK_HOME:
          caret = 0;
          break;
        case VK_END:
          caret = text.size();
          break;
        default:
          return 0;
      }
      s->sel_start = s->sel_end = caret;
      return 0;
    }
    case EM_SETSEL: {
      long long start = static_cast<int>(wparam), end = static_cast<int>(lparam);
      if (start < 0) {
        s->sel_start = s->sel_end = std::min(s->sel_end, text.size());
        return 0;
      }
      if (end < 0) end = static_cast<long long>(text.size());
      if (start > end) std::swap(start, end);
      s->sel_start = std::min(static_cast<size_t>(start), text.size());
      s->sel_end = std::min(static_cast<size_t>(end), text.size());
      return 0;
    }
    case EM_GETSEL:
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(s->sel_start);
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(s->sel_end);
      return MAKELONG(static_cast<WORD>(s->sel_start), static_cast<WORD>(s->sel_end));
    case EM_REPLACESEL:
      EditReplace(window, s, lparam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lparam))) : u"", false);
      if (!wparam) s->can_undo = false;
      return 0;
    case EM_LIMITTEXT:
      s->limit = wparam ? static_cast<size_t>(wparam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_SETREADONLY:
      SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(wparam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      return TRUE;
    case EM_GETMODIFY:
      return s->modified;
    case EM_SETMODIFY:
      s->modified = wparam != 0;
      return 0;
    case EM_CANUNDO:
      return s->can_undo;
    case EM_UNDO:
      if (!s->can_undo) return FALSE;
      std::swap(text, s->undo);
      s->sel_start = s->sel_end = text.size();
      NotifyParent(window, EN_UPDATE);
      NotifyParent(window, EN_CHANGE);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      s->can_undo = false;
      s->undo.clear();
      return 0;
    case EM_SETPASSWORDCHAR:
      // A zero shows the text as it is; any other character masks it again.
      if (style & ES_MULTILINE) return 0;
      if (wparam) s->password = static_cast<WCHAR>(wparam);
      SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(wparam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case EM_GETRECT:
      if (lparam) *reinterpret_cast<RECT*>(lparam) = FormattingRect(window, *s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (!lparam) {
        s->own_rect = false;
      } else {
        s->rect = *reinterpret_cast<const RECT*>(lparam);
        s->own_rect = true;
      }
      if (message == EM_SETRECT) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case EM_SETMARGINS: {
      const WORD left = LOWORD(static_cast<ULONG_PTR>(lparam)), right = HIWORD(static_cast<ULONG_PTR>(lparam));
      // The font's own margins: a few pixels, as the average width gives them.
      const int font_margin = 3;
      if (wparam & EC_LEFTMARGIN) s->left_margin = wparam == EC_USEFONTINFO || left == EC_USEFONTINFO ? font_margin : left;
      if (wparam & EC_RIGHTMARGIN)
        s->right_margin = wparam == EC_USEFONTINFO || right == EC_USEFONTINFO ? font_margin : right;
      s->own_rect = false;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case EM_GETMARGINS:
      return MAKELONG(static_cast<WORD>(s->left_margin), static_cast<WORD>(s->right_margin));
    case EM_GETPASSWORDCHAR:
      return (style & ES_PASSWORD) ? s->password : 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_SETFOCUS:
      NotifyParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(window, EN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// ---- List box and combo box ---------------------------------------------

struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // an owner-drawn variable item's own; 0: the list's
};

struct ListState : ControlState {
  std::vector<ListItem> items;
  int current = -1;  // the selection; the caret item of a multiple-selection list
  int top = 0;
  int item_height = 16;
  int horizontal_extent = 0;
  int left = 0;  // the pixels scrolled off to the left
  bool measured = false;
  bool has_bar = false;   // made with WS_VSCROLL: the bar shows when the items do not fit
  bool has_hbar = false;  // made with WS_HSCROLL: the bar shows when the extent is wider than the list
  int wheel = 0;         // the part of a wheel notch not yet scrolled
  std::vector<int> tab_stops;  // in dialog units; empty: every 32
  // Combo box only.
  bool dropped = false;
  size_t limit = 0x7FFFFFFE;
  DWORD edit_sel = 0;
  int dropped_width = 0;
  int min_visible = 30;
  int drop_top = 0;  // the first item the drop list shows
  int field_height = 18;
  bool field_set = false;  // the field's height was given (CB_SETITEMHEIGHT, the owner's measure)
  // A drop-down combo's window is as tall as its closed box; the height it
  // was given (made or moved) is kept as the room of the open list.
  int drop_extent = 0;
  bool keeping_closed = false;
  bool extended_ui = false;
  HWND edit = nullptr;  // the edit child of a drop-down or simple combo
  HWND list = nullptr;  // the drop list, a window of its own
  bool syncing = false;  // the combo itself is setting the edit's text
};

bool HasStrings(DWORD style, bool combo) {
  DWORD owner_draw = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  DWORD has = combo ? CBS_HASSTRINGS : LBS_HASSTRINGS;
  return !(style & owner_draw) || (style & has);
}

// `key` is the text of a list with strings, else the item data looked for.
int FindItem(const ListState& s, int start, LPARAM key, bool exact, bool strings) {
  int n = static_cast<int>(s.items.size());
  if (n == 0 || (strings && key == 0)) return -1;
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const ListItem& item = s.items[static_cast<size_t>(i)];
    bool hit = strings ? EqualNoCase(item.text, WideView(reinterpret_cast<LPCWSTR>(key)), !exact)
                       : item.data == static_cast<ULONG_PTR>(key);
    if (hit) return i;
  }
  return -1;
}

// Common list handling behind LB_* and CB_* messages; answers the result in
// the list box's terms (LB_ERR and LB_ERRSPACE equal CB_ERR and CB_ERRSPACE).
LRESULT ListInsert(ListState* s, int index, LPARAM lparam, bool sorted, bool strings) {
  ListItem item;
  if (strings) {
    if (lparam == 0) return LB_ERR;
    item.text = WideView(reinterpret_cast<LPCWSTR>(lparam));
  } else {
    item.data = static_cast<ULONG_PTR>(lparam);
  }
  int n = static_cast<int>(s->items.size());
  if (index == -1 && sorted && strings) {
    index = 0;
    while (index < n && CompareNoCase(s->items[static_cast<size_t>(index)].text, item.text) <= 0) ++index;
  } else if (index == -1) {
    index = n;
  }
  if (index < 0 || index > n) return LB_ERR;
  s->items.insert(s->items.begin() + index, std::move(item));
  if (s->current >= index) ++s->current;
  return index;
}

LRESULT ListDelete(ListState* s, int index) {
  if (index < 0 || index >= static_cast<int>(s->items.size())) return LB_ERR;
  s->items.erase(s->items.begin() + index);
  if (s->current == index)
    s->current = -1;
  else if (s->current > index)
    --s->current;
  return static_cast<LRESULT>(s->items.size());
}

LRESULT ListGetText(const ListState& s, int index, LPARAM lparam, bool strings) {
  if (index < 0 || index >= static_cast<int>(s.items.size())) return LB_ERR;
  const ListItem& item = s.items[static_cast<size_t>(index)];
  if (!strings) {
    if (lparam) *reinterpret_cast<ULONG_PTR*>(lparam) = item.data;
    return sizeof(ULONG_PTR);
  }
  if (lparam) {
    auto* out = reinterpret_cast<LPWSTR>(lparam);
    std::copy(item.text.begin(), item.text.end(), out);
    out[item.text.size()] = 0;
  }
  return static_cast<LRESULT>(item.text.size());
}

void MeasureItems(HWND window, ListState* s, bool combo) {
  if (s->measured) return;
  s->measured = true;
  DWORD style = StyleOf(window);
  DWORD fixed = combo ? CBS_OWNERDRAWFIXED : LBS_OWNERDRAWFIXED;
  DWORD variable = combo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE;
  if (!(style & (fixed | variable))) return;
  HWND parent = GetParent(window);
  if (!parent) return;
  const UINT id = static_cast<UINT>(GetDlgCtrlID(window));
  if (combo) {
    // A combo's owner is asked first for the selection field (item -1).
    MEASUREITEMSTRUCT field{ODT_COMBOBOX, id, static_cast<UINT>(-1), 0, static_cast<UINT>(s->field_height), 0};
    SendMessageW(parent, WM_MEASUREITEM, id, reinterpret_cast<LPARAM>(&field));
    if ((s = StateOf<ListState>(window)) == nullptr) return;
    if (field.itemHeight > 0) {
      s->field_height = static_cast<int>(field.itemHeight);
      s->field_set = true;
    }
  }
  MEASUREITEMSTRUCT m{combo ? ODT_COMBOBOX : ODT_LISTBOX, id, 0, 0, static_cast<UINT>(s->item_height), 0};
  SendMessageW(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
  if ((s = StateOf<ListState>(window)) == nullptr) return;
  s->item_height = static_cast<int>(m.itemHeight);
}

// An owner-drawn variable item is measured by the parent when it is added.
void MeasureVariableItem(HWND window, ListState* s, LRESULT index, bool combo) {
  if (index < 0 || !(StyleOf(window) & (combo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE))) return;
  HWND parent = GetParent(window);
  ListItem& item = s->items[static_cast<size_t>(index)];
  MEASUREITEMSTRUCT m{combo ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(window)),
                      static_cast<UINT>(index), 0, static_cast<UINT>(s->item_height),
                      item.text.empty() ? item.data : reinterpret_cast<ULONG_PTR>(item.text.c_str())};
  if (parent) SendMessageW(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
  // The parent may have changed the list meanwhile.
  if (static_cast<size_t>(index) < s->items.size()) s->items[static_cast<size_t>(index)].height = static_cast<int>(m.itemHeight);
}

int ItemHeight(const ListState& s, LONG_PTR index) {
  if (index >= 0 && static_cast<size_t>(index) < s.items.size() && s.items[static_cast<size_t>(index)].height > 0)
    return s.items[static_cast<size_t>(index)].height;
  return s.item_height;
}

// The whole rows the list shows (its border lies outside its client area).
int ListPerPage(HWND window, const ListState& s) {
  RECT r{};
  GetClientRect(window, &r);
  return std::max(1, static_cast<int>(r.bottom) / std::max(1, s.item_height));
}

// The first row stays where a whole page of rows still follows, and the
// sideways scroll within the horizontal extent; the bars tell the rows, a
// page and the first shown, and the extent, the list's width and the
// scroll; each goes when all fits unless LBS_DISABLENOSCROLL keeps it,
// disabled.
void ListSyncBar(HWND window, ListState* s) {
  const int n = static_cast<int>(s->items.size());
  s->top = std::clamp(s->top, 0, std::max(0, n - ListPerPage(window, *s)));
  const UINT keep = (StyleOf(window) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  if (s->has_bar) {
    SCROLLINFO info{sizeof info, SIF_ALL | keep, 0, std::max(0, n - 1), static_cast<UINT>(ListPerPage(window, *s)),
                    s->top, 0};
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    // The bar may have changed the client area and set both anew.
    if ((s = StateOf<ListState>(window)) == nullptr) return;
  }
  RECT r{};
  GetClientRect(window, &r);
  s->left = s->has_hbar ? std::clamp(s->left, 0, std::max(0, s->horizontal_extent - static_cast<int>(r.right))) : 0;
  if (!s->has_hbar) return;
  SCROLLINFO info{sizeof info, SIF_ALL | keep, 0, std::max(0, s->horizontal_extent - 1),
                  static_cast<UINT>(std::max<LONG>(0, r.right)), s->left, 0};
  SetScrollInfo(window, SB_HORZ, &info, TRUE);
}

void ListScrollTo(HWND window, ListState* s, int top) {
  if (top == s->top) return;
  s->top = top;
  ListSyncBar(window, s);
  InvalidateRect(window, nullptr, TRUE);
}

void ListEnsureVisible(HWND window, ListState* s, int index) {
  if (index < 0) return;
  const int page = ListPerPage(window, *s);
  if (index < s->top) ListScrollTo(window, s, index);
  else if (index >= s->top + page) ListScrollTo(window, s, index - page + 1);
}

// The font's average character width: a list's step sideways.
int ListCharWidth(HWND window) {
  HDC dc = GetDC(window);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return std::max<int>(1, tm.tmAveCharWidth);
}

bool ListNotifies(HWND window) { return (StyleOf(window) & LBS_NOTIFY) != 0; }
bool IsMultiple(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<ListState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  DWORD style = StyleOf(window);
  bool strings = HasStrings(style, false);
  bool multiple = IsMultiple(style);
  int n = static_cast<int>(s->items.size());
  auto valid = [&](LONG_PTR i) { return i >= 0 && i < n; };
  switch (message) {
    case WM_CREATE:
      MeasureItems(window, s, false);
      s->has_bar = (style & WS_VSCROLL) != 0;
      s->has_hbar = (style & WS_HSCROLL) != 0;
      ListSyncBar(window, s);
      return 0;
    case WM_SIZE:
      ListSyncBar(window, s);
      return 0;
    case WM_VSCROLL:
      ListScrollTo(window, s,
                   std::clamp(ScrolledTop(LOWORD(wparam), HIWORD(wparam), s->top, ListPerPage(window, *s), n), 0,
                              std::max(0, n - ListPerPage(window, *s))));
      return 0;
    case WM_MOUSEWHEEL:
      ListScrollTo(window, s,
                   std::clamp(s->top - WheelLines(&s->wheel, static_cast<short>(HIWORD(wparam))), 0,
                              std::max(0, n - ListPerPage(window, *s))));
      return 0;
    case WM_HSCROLL: {
      // A step sideways is the font's average character; a page the list's
      // width.
      if (!s->has_hbar) return 0;
      RECT r{};
      GetClientRect(window, &r);
      const int left = ScrolledBy(LOWORD(wparam), HIWORD(wparam), s->left, ListCharWidth(window),
                                  std::max<int>(1, r.right), s->horizontal_extent);
      if (left != s->left) {
        s->left = left;
        ListSyncBar(window, s);
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_SETTABSTOPS: {
      if (!(style & LBS_USETABSTOPS)) return FALSE;
      auto* stops = reinterpret_cast<const int*>(lparam);
      if (wparam && !stops) return FALSE;
      std::vector<int> set(stops, stops + std::min<WPARAM>(wparam, 256));
      // Stops must grow; a single one repeats.
      for (size_t i = 1; i < set.size(); ++i)
        if (set[i] <= set[i - 1]) return FALSE;
      if (!set.empty() && set[0] <= 0) return FALSE;
      s->tab_stops = std::move(set);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      LRESULT index = message == LB_ADDSTRING ? ListInsert(s, -1, lparam, (style & LBS_SORT) != 0, strings)
                                              : ListInsert(s, static_cast<int>(wparam), lparam, false, strings);
      MeasureVariableItem(window, s, index, false);
      if ((s = StateOf<ListState>(window)) != nullptr) ListSyncBar(window, s);
      return index;
    }
    case LB_DELETESTRING: {
      const LRESULT left = ListDelete(s, static_cast<int>(wparam));
      ListSyncBar(window, s);
      return left;
    }
    case LB_RESETCONTENT:
      s->items.clear();
      s->current = -1;
      s->top = 0;
      ListSyncBar(window, s);
      return 0;
    case LB_GETCOUNT:
      return n;
    case LB_SETCURSEL:
      if (multiple) return LB_ERR;
      s->current = valid(static_cast<int>(wparam)) ? static_cast<int>(wparam) : -1;
      // The selection scrolls into view.
      ListEnsureVisible(window, s, s->current);
      InvalidateRect(window, nullptr, TRUE);
      return s->current == -1 ? LB_ERR : s->current;
    case LB_GETCURSEL:
      return s->current;
    case LB_SETSEL: {
      if (!multiple) return LB_ERR;
      int index = static_cast<int>(lparam);
      if (index == -1) {
        for (auto& item : s->items) item.selected = wparam != 0;
        return 0;
      }
      if (!valid(index)) return LB_ERR;
      s->items[static_cast<size_t>(index)].selected = wparam != 0;
      s->current = index;
      return 0;
    }
    case LB_GETSEL: {
      int index = static_cast<int>(wparam);
      if (!valid(index)) return LB_ERR;
      return multiple ? s->items[static_cast<size_t>(index)].selected : index == s->current;
    }
    case LB_GETSELCOUNT:
      if (!multiple) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETTEXT:
      return ListGetText(*s, static_cast<int>(wparam), lparam, strings);
    case LB_GETTEXTLEN:
      if (!valid(static_cast<int>(wparam))) return LB_ERR;
      return strings ? static_cast<LRESULT>(s->items[wparam].text.size()) : sizeof(ULONG_PTR);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return FindItem(*s, static_cast<int>(wparam), lparam, message == LB_FINDSTRINGEXACT, strings);
    case LB_SELECTSTRING: {
      if (multiple) return LB_ERR;
      int found = FindItem(*s, static_cast<int>(wparam), lparam, false, strings);
      if (found >= 0) s->current = found;
      return found;
    }
    case LB_GETITEMDATA:
      if (!valid(static_cast<int>(wparam))) return LB_ERR;
      return static_cast<LRESULT>(s->items[wparam].data);
    case LB_SETITEMDATA:
      if (!valid(static_cast<int>(wparam))) return LB_ERR;
      s->items[wparam].data = static_cast<ULONG_PTR>(lparam);
      return TRUE;
    case LB_SETITEMHEIGHT:
      if (LOWORD(static_cast<ULONG_PTR>(lparam)) == 0 || LOWORD(static_cast<ULONG_PTR>(lparam)) > 255) return LB_ERR;
      s->item_height = LOWORD(static_cast<ULONG_PTR>(lparam));
      ListSyncBar(window, s);
      return 0;
    case LB_GETITEMHEIGHT:
      return ItemHeight(*s, static_cast<LONG_PTR>(wparam));
    case LB_SETTOPINDEX:
      if (!valid(static_cast<int>(wparam))) return LB_ERR;
      s->top = static_cast<int>(wparam);
      ListSyncBar(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETHORIZONTALEXTENT:
      // The width the rows scroll across; only a list made with WS_HSCROLL
      // scrolls.
      s->horizontal_extent = static_cast<int>(std::min<WPARAM>(wparam, 0x7FFF));
      ListSyncBar(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return s->horizontal_extent;
    case WM_LBUTTONDOWN: {
      SetFocus(window);
      int index = s->top + static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam))) / std::max(1, s->item_height);
      if (ChooseListItem(window, index) && (s = StateOf<ListState>(window)) != nullptr) ListEnsureVisible(window, s, index);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (ListNotifies(window)) NotifyParent(window, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN: {
      int target = s->current;
      if (wparam == VK_DOWN) target = std::min(s->current + 1, n - 1);
      else if (wparam == VK_UP) target = std::max(s->current - 1, 0);
      else if (wparam == VK_HOME) target = 0;
      else if (wparam == VK_END) target = n - 1;
      else return 0;
      if (target != s->current && target >= 0) ChooseListItem(window, target);
      if ((s = StateOf<ListState>(window)) != nullptr) ListEnsureVisible(window, s, s->current);
      return 0;
    }
    case WM_SETFOCUS:
      if (ListNotifies(window)) NotifyParent(window, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (ListNotifies(window)) NotifyParent(window, LBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// The id Windows gives a combo's edit.
constexpr int kComboEditId = 1001;

bool ComboHasEdit(DWORD style) { return (style & 3) == CBS_SIMPLE || (style & 3) == CBS_DROPDOWN; }

// The combo's text is its edit's when it has one; the combo sets it
// without telling its parent of an edit change.
void ComboSetText(HWND window, ListState* s, const std::u16string& text) {
  TextOf(window) = text;
  if (!s->edit) return;
  s->syncing = true;
  SetWindowTextW(s->edit, text.c_str());
  if ((s = StateOf<ListState>(window)) != nullptr) s->syncing = false;
}

// The height of a text line in a window's font (or the dialog font).
int FontLineHeight(HWND window, HFONT font) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return std::max<int>(1, tm.tmHeight);
}

// The edit of a drop-down combo fills the selection field.
void ComboPlaceEdit(HWND window, const ListState& s) {
  if (!s.edit) return;
  RECT r{};
  GetClientRect(window, &r);
  SetWindowPos(s.edit, nullptr, kComboFieldInset, kComboFieldInset,
               std::max<LONG>(1, r.right - 18 - kComboFieldInset), s.field_height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A drop-down combo keeps its window to its closed box, as Windows does:
// a height given to it (at creation or by a move) is the room of its open
// list, and a new field height resizes the box.
void ComboKeepClosed(HWND window, ListState* s) {
  if ((StyleOf(window) & 3) == CBS_SIMPLE || s->keeping_closed) return;
  RECT r{};
  GetWindowRect(window, &r);
  const LONG closed = ComboClosedHeight(s->field_height);
  if (r.bottom - r.top == closed) return;
  s->keeping_closed = true;
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, closed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if ((s = StateOf<ListState>(window)) != nullptr) s->keeping_closed = false;
}

// The rows the drop list shows: the items, up to the visible count or as
// many as the room the combo was given leaves below its field, whichever
// is more.
int DropRows(HWND /*window*/, const ListState& s) {
  // A list its host sizes shows the rows its own height holds.
  if (s.list && (StyleOf(s.list) & WS_CHILD)) {
    RECT client{};
    GetClientRect(s.list, &client);
    const int fit = static_cast<int>(client.bottom) / std::max(1, s.item_height);
    return std::clamp(static_cast<int>(s.items.size()), 1, std::max(1, fit));
  }
  const int below = s.drop_extent - ComboClosedHeight(s.field_height) - 2;
  const int room = below > 0 ? below / std::max(1, s.item_height) : 0;
  return std::clamp(static_cast<int>(s.items.size()), 1, std::max(s.min_visible, room));
}

// The drop list's first item held where a whole page still follows, and
// its bar (a combo made with WS_VSCROLL has one) telling the items, the
// page and the first shown; CBS_DISABLENOSCROLL keeps it, disabled, while
// all items fit.
void DropSyncBar(HWND window, ListState* s) {
  const int n = static_cast<int>(s->items.size()), rows = DropRows(window, *s);
  s->drop_top = std::clamp(s->drop_top, 0, std::max(0, n - rows));
  if (!s->list || !(StyleOf(window) & WS_VSCROLL)) return;
  const UINT keep = (StyleOf(window) & CBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  SCROLLINFO info{sizeof info, SIF_ALL | keep, 0, std::max(0, n - 1), static_cast<UINT>(rows), s->drop_top, 0};
  SetScrollInfo(s->list, SB_VERT, &info, TRUE);
}

void DropScrollTo(HWND window, ListState* s, int top) {
  const int before = s->drop_top;
  s->drop_top = top;
  DropSyncBar(window, s);
  if (s->list && s->drop_top != before) InvalidateRect(s->list, nullptr, TRUE);
}

// The selection in the open list scrolls into view.
void DropShowCurrent(HWND window, ListState* s) {
  if (!s->dropped || s->current < 0) return;
  const int rows = DropRows(window, *s);
  if (s->current < s->drop_top) DropScrollTo(window, s, s->current);
  else if (s->current >= s->drop_top + rows) DropScrollTo(window, s, s->current - rows + 1);
  if (s->list) InvalidateRect(s->list, nullptr, TRUE);
}

void ComboShowItem(HWND window, ListState* s) {
  ComboSetText(window, s,
               s->current >= 0 && static_cast<size_t>(s->current) < s->items.size()
                   ? s->items[static_cast<size_t>(s->current)].text
                   : std::u16string());
  if ((s = StateOf<ListState>(window)) != nullptr) DropShowCurrent(window, s);
}

// Where the drop list lies, on the screen: under the field, as wide as the
// combo or its dropped width, as tall as its rows.
RECT DropRect(HWND window, const ListState& s) {
  RECT combo{};
  GetWindowRect(window, &combo);
  const int shown = DropRows(window, s), last = std::max(0, static_cast<int>(s.items.size()) - 1);
  int height = 2;
  for (int i = 0; i < shown; ++i) height += ItemHeight(s, std::min(s.drop_top + i, last));
  const LONG top = combo.top + ComboClosedHeight(s.field_height);
  return RECT{combo.left, top, combo.left + std::max<LONG>(combo.right - combo.left, s.dropped_width), top + height};
}

// Where the list opens: under the field, or over it when the screen's work
// area has no room below and more above.
RECT OpenRect(HWND window, const ListState& s) {
  RECT r = DropRect(window, s);
  RECT combo{}, area{};
  GetWindowRect(window, &combo);
  const LONG height = r.bottom - r.top;
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) && r.bottom > area.bottom &&
      combo.top - area.top > area.bottom - r.top)
    r = RECT{r.left, combo.top - height, r.right, combo.top};
  return r;
}

void ComboDrop(HWND window, ListState* s, bool drop) {
  if (s->dropped == drop || (StyleOf(window) & 3) == CBS_SIMPLE) return;
  if (drop) {
    NotifyParent(window, CBN_DROPDOWN);
    if ((s = StateOf<ListState>(window)) == nullptr) return;
    s->dropped = true;
    // The list opens with the selection in view.
    DropSyncBar(window, s);
    DropShowCurrent(window, s);
    // A list that was made a child of a window of the program's (a host
    // that draws its bars) lies where its host puts it.
    if (s->list && !(StyleOf(s->list) & WS_CHILD)) {
      RECT r = OpenRect(window, *s);
      SetWindowPos(s->list, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
      if ((s = StateOf<ListState>(window)) == nullptr) return;
    }
    if (s->list) {
      DropSyncBar(window, s);
      ShowWindow(s->list, SW_SHOWNA);
    }
  } else {
    s->dropped = false;
    if (s->list) ShowWindow(s->list, SW_HIDE);
    NotifyParent(window, CBN_CLOSEUP);
  }
}

// The user's pick in the drop list: the list closes on the selection,
// then the parent hears of the change.
void ComboPick(HWND window, ListState* s, int index) {
  const bool changed = s->current != index;
  s->current = index;
  ComboShowItem(window, s);
  NotifyParent(window, CBN_SELENDOK);
  if ((s = StateOf<ListState>(window)) == nullptr) return;
  ComboDrop(window, s, false);
  if (changed) NotifyParent(window, CBN_SELCHANGE);
}

// The edit of a combo hands the keys that move the selection or open and
// close the list to the combo, as Windows' combo does.
LRESULT ComboEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  HWND combo = GetParent(edit);
  if (message == WM_KEYDOWN &&
      (wparam == VK_UP || wparam == VK_DOWN || wparam == VK_PRIOR || wparam == VK_NEXT || wparam == VK_F4 ||
       wparam == VK_RETURN || wparam == VK_ESCAPE))
    return SendMessageW(combo, WM_KEYDOWN, wparam, lparam);
  if (message == WM_GETDLGCODE) return DefSubclassProc(edit, message, wparam, lparam) | SendMessageW(combo, message, wparam, lparam);
  return DefSubclassProc(edit, message, wparam, lparam);
}

// A drop list is a top-level window (its owner is the dialog's, as Windows
// makes owned windows); it knows its combo from here.
struct ComboListState : ControlState {
  HWND combo = nullptr;
};

// The drop list answers the list-box messages a program sends it from the
// combo's items, and takes the user's click.
LRESULT ComboListProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* link = StateOf<ComboListState>(window);
  HWND combo = link ? link->combo : nullptr;
  auto* s = combo ? StateOf<ListState>(combo) : nullptr;
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case LB_GETCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case LB_GETCURSEL:
      return s->current;
    case LB_SETCURSEL:
      return SendMessageW(combo, CB_SETCURSEL, wparam, lparam);
    case LB_GETSEL:
      return static_cast<int>(wparam) == s->current && s->current >= 0;
    case LB_GETTEXT:
      return SendMessageW(combo, CB_GETLBTEXT, wparam, lparam);
    case LB_GETTEXTLEN:
      return SendMessageW(combo, CB_GETLBTEXTLEN, wparam, lparam);
    case LB_GETITEMDATA:
      return SendMessageW(combo, CB_GETITEMDATA, wparam, lparam);
    case LB_GETITEMHEIGHT:
      return ItemHeight(*s, static_cast<LONG_PTR>(wparam));
    case LB_GETTOPINDEX:
      return s->drop_top;
    case LB_SETTOPINDEX:
      if (static_cast<int>(wparam) < 0 || static_cast<size_t>(wparam) >= s->items.size()) return LB_ERR;
      DropScrollTo(combo, s, static_cast<int>(wparam));
      return 0;
    case WM_VSCROLL: {
      const int n = static_cast<int>(s->items.size()), rows = DropRows(combo, *s);
      DropScrollTo(combo, s, ScrolledTop(LOWORD(wparam), HIWORD(wparam), s->drop_top, rows, n));
      return 0;
    }
    case WM_MOUSEWHEEL:
      return SendMessageW(combo, message, wparam, lparam);
    case WM_CTLCOLORLISTBOX:
      return SendMessageW(combo, message, wparam, lparam);
    case WM_LBUTTONUP: {
      int y = static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)));
      for (int i = s->drop_top; i < static_cast<int>(s->items.size()); ++i) {
        y -= ItemHeight(*s, i);
        if (y < 0) {
          ComboPick(combo, s, i);
          return 0;
        }
      }
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<ListState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  DWORD style = StyleOf(window);
  bool strings = HasStrings(style, true);
  int n = static_cast<int>(s->items.size());
  auto valid = [&](LONG_PTR i) { return i >= 0 && i < n; };
  switch (message) {
    case WM_NCHITTEST: {
      // Closed, a drop-down box is its field: the height its window keeps
      // for the list lets the pointer through to what lies below.
      LRESULT hit = DefWindowProcW(window, message, wparam, lparam);
      if (hit != HTCLIENT || s->dropped || (style & 3) == CBS_SIMPLE) return hit;
      RECT r{};
      GetWindowRect(window, &r);
      const LONG field = ComboClosedHeight(s->field_height);
      return static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam))) >= r.top + field ? HTTRANSPARENT : HTCLIENT;
    }
    case WM_CREATE: {
      MeasureItems(window, s, true);
      if ((s = StateOf<ListState>(window)) == nullptr) return -1;
      RECT r{};
      GetClientRect(window, &r);
      s->drop_extent = static_cast<int>(r.bottom);
      if (ComboHasEdit(style)) {
        const DWORD edit_style = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        s->edit = CreateWindowExW(0, u"Edit", TextOf(window).c_str(), edit_style, kComboFieldInset, kComboFieldInset,
                                  std::max<LONG>(1, r.right - 18 - kComboFieldInset), s->field_height, window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboEditId)), nullptr, nullptr);
        if ((s = StateOf<ListState>(window)) == nullptr) return -1;
        if (s->edit) SetWindowSubclass(s->edit, ComboEditProc, 1, 0);
      }
      if ((style & 3) != CBS_SIMPLE) {
        // The combo's bar is its list's, shown while the items do not fit.
        HWND list = CreateWindowExW(0, u"ComboLBox", u"", WS_POPUP | WS_BORDER | (style & WS_VSCROLL), 0, 0, 0, 0,
                                    window, nullptr, nullptr, nullptr);
        if ((s = StateOf<ListState>(window)) == nullptr) return -1;
        if (auto* link = list ? StateOf<ComboListState>(list) : nullptr) link->combo = window;
        s->list = list;
        ComboKeepClosed(window, s);
      }
      return 0;
    }
    case WM_DESTROY:
      if (s->list) DestroyWindow(std::exchange(s->list, nullptr));
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_SIZE:
      if ((style & 3) != CBS_SIMPLE && !s->keeping_closed) {
        s->drop_extent = static_cast<int>(HIWORD(static_cast<ULONG_PTR>(lparam)));
        ComboKeepClosed(window, s);
        if ((s = StateOf<ListState>(window)) == nullptr) return 0;
      }
      ComboPlaceEdit(window, *s);
      return 0;
    case WM_SETFONT: {
      // Until a height is given, the field is as tall as the font's lines
      // and a little room.
      const LRESULT answer = DefWindowProcW(window, message, wparam, lparam);
      if ((s = StateOf<ListState>(window)) != nullptr && !s->field_set) {
        s->field_height = FontLineHeight(window, reinterpret_cast<HFONT>(wparam)) + 2;
        ComboKeepClosed(window, s);
        if ((s = StateOf<ListState>(window)) != nullptr) ComboPlaceEdit(window, *s);
      }
      if (s && s->edit) SendMessageW(s->edit, WM_SETFONT, wparam, lparam);
      return answer;
    }
    case WM_COMMAND:
      // The edit's changes are the combo's.
      if (s->edit && reinterpret_cast<HWND>(lparam) == s->edit) {
        if (HIWORD(wparam) == EN_CHANGE) {
          TextOf(window) = [&] {
            int length = GetWindowTextLengthW(s->edit);
            std::u16string text(static_cast<size_t>(length) + 1, u'\0');
            GetWindowTextW(s->edit, text.data(), length + 1);
            text.resize(static_cast<size_t>(length));
            return text;
          }();
          if (!s->syncing) NotifyParent(window, CBN_EDITCHANGE);
        } else if (HIWORD(wparam) == EN_UPDATE && !s->syncing) {
          NotifyParent(window, CBN_EDITUPDATE);
        }
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      // The edit and the drop list take the colours the dialog gives the combo.
      if (HWND parent = GetParent(window)) return SendMessageW(parent, message, wparam, reinterpret_cast<LPARAM>(window));
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (s->dropped && (wparam == VK_RETURN || wparam == VK_ESCAPE)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      LRESULT index = message == CB_ADDSTRING ? ListInsert(s, -1, lparam, (style & CBS_SORT) != 0, strings)
                                              : ListInsert(s, static_cast<int>(wparam), lparam, false, strings);
      MeasureVariableItem(window, s, index, true);
      if ((s = StateOf<ListState>(window)) != nullptr && s->dropped) DropSyncBar(window, s);
      return index;
    }
    case CB_SETEXTENDEDUI:
      s->extended_ui = wparam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s->extended_ui;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return CB_ERR;
      RECT combo{};
      GetWindowRect(window, &combo);
      RECT drop = DropRect(window, *s);
      *rect = RECT{combo.left, combo.top, drop.right, drop.bottom};
      return TRUE;
    }
    case CB_DELETESTRING: {
      const LRESULT left = ListDelete(s, static_cast<int>(wparam));
      if (s->dropped) DropSyncBar(window, s);
      return left;
    }
    case CB_RESETCONTENT:
      s->items.clear();
      s->current = -1;
      s->drop_top = 0;
      if (s->dropped) DropSyncBar(window, s);
      if (!ComboHasEdit(style)) ComboSetText(window, s, u"");
      return CB_OKAY;
    case CB_GETCOUNT:
      return n;
    case CB_SETCURSEL:
      s->current = valid(static_cast<int>(wparam)) ? static_cast<int>(wparam) : -1;
      ComboShowItem(window, s);
      return s->current == -1 ? CB_ERR : s->current;
    case CB_GETCURSEL:
      return s->current;
    case CB_GETLBTEXT:
      return ListGetText(*s, static_cast<int>(wparam), lparam, strings);
    case CB_GETLBTEXTLEN:
      if (!valid(static_cast<int>(wparam))) return CB_ERR;
      return strings ? static_cast<LRESULT>(s->items[wparam].text.size()) : sizeof(ULONG_PTR);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return FindItem(*s, static_cast<int>(wparam), lparam, message == CB_FINDSTRINGEXACT, strings);
    case CB_SELECTSTRING: {
      int found = FindItem(*s, static_cast<int>(wparam), lparam, false, strings);
      if (found >= 0) {
        s->current = found;
        ComboShowItem(window, s);
      }
      return found;
    }
    case CB_GETITEMDATA:
      if (!valid(static_cast<int>(wparam))) return CB_ERR;
      return static_cast<LRESULT>(s->items[wparam].data);
    case CB_SETITEMDATA:
      if (!valid(static_cast<int>(wparam))) return CB_ERR;
      s->items[wparam].data = static_cast<ULONG_PTR>(lparam);
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      ComboDrop(window, s, wparam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped;
    case CB_LIMITTEXT:
      if (!ComboHasEdit(style)) return CB_ERR;
      s->limit = wparam ? static_cast<size_t>(wparam) : 0x7FFFFFFE;
      if (s->edit) SendMessageW(s->edit, EM_LIMITTEXT, wparam, 0);
      return TRUE;
    case CB_SETEDITSEL:
      if (!ComboHasEdit(style)) return CB_ERR;
      s->edit_sel = static_cast<DWORD>(lparam);
      if (s->edit)
        SendMessageW(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam)))),
                     static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam))));
      return TRUE;
    case CB_GETEDITSEL:
      if (!ComboHasEdit(style)) return CB_ERR;
      if (s->edit) return SendMessageW(s->edit, EM_GETSEL, wparam, lparam);
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = LOWORD(s->edit_sel);
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = HIWORD(s->edit_sel);
      return s->edit_sel;
    case CB_SETITEMHEIGHT:
      if (LOWORD(static_cast<ULONG_PTR>(lparam)) == 0) return CB_ERR;
      if (static_cast<int>(wparam) == -1) {
        s->field_height = LOWORD(static_cast<ULONG_PTR>(lparam));
        s->field_set = true;
        ComboKeepClosed(window, s);
        if ((s = StateOf<ListState>(window)) != nullptr) ComboPlaceEdit(window, *s);
      } else
        s->item_height = LOWORD(static_cast<ULONG_PTR>(lparam));
      return CB_OKAY;
    case CB_GETITEMHEIGHT:
      return static_cast<int>(wparam) == -1 ? s->field_height : ItemHeight(*s, static_cast<LONG_PTR>(wparam));
    case CB_SETDROPPEDWIDTH:
      s->dropped_width = static_cast<int>(wparam);
      return s->dropped_width;
    case CB_GETDROPPEDWIDTH:
      return s->dropped_width;
    case CB_SETMINVISIBLE:
      if (static_cast<int>(wparam) <= 0) return FALSE;
      s->min_visible = static_cast<int>(wparam);
      return TRUE;
    case CB_GETMINVISIBLE:
      return s->min_visible;
    case WM_SETTEXT: {
      std::u16string text = lparam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lparam))) : std::u16string();
      if (ComboHasEdit(style)) {
        ComboSetText(window, s, text);
        return TRUE;
      }
      int found = FindItem(*s, -1, reinterpret_cast<LPARAM>(text.c_str()), true, strings);
      if (found < 0) return CB_ERR;
      s->current = found;
      ComboShowItem(window, s);
      return TRUE;
    }
    case WM_CHAR: {
      char16_t c = static_cast<char16_t>(wparam);
      if (s->edit) return SendMessageW(s->edit, message, wparam, lparam);
      if (ComboHasEdit(style)) {
        std::u16string& text = TextOf(window);
        if (c == VK_BACK) {
          if (text.empty()) return 0;
          text.pop_back();
        } else if (c >= 0x20) {
          if (text.size() >= s->limit) return 0;
          text.push_back(c);
        } else {
          return 0;
        }
        NotifyParent(window, CBN_EDITUPDATE);
        NotifyParent(window, CBN_EDITCHANGE);
        return 0;
      }
      if (c < 0x20) return 0;
      std::u16string first(1, c);
      int found = FindItem(*s, s->current, reinterpret_cast<LPARAM>(first.c_str()), false, strings);
      if (found >= 0 && found != s->current) {
        s->current = found;
        ComboShowItem(window, s);
        NotifyParent(window, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      // The extended interface opens the list by the down arrow instead of F4.
      if (wparam == VK_F4 && !s->extended_ui) {
        ComboDrop(window, s, !s->dropped);
        return 0;
      }
      if (wparam == VK_DOWN && s->extended_ui && !s->dropped) {
        ComboDrop(window, s, true);
        return 0;
      }
      if (s->dropped && (wparam == VK_RETURN || wparam == VK_ESCAPE)) {
        NotifyParent(window, wparam == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
        ComboDrop(window, s, false);
        return 0;
      }
      // The arrows step the selection, Page Up and Page Down by the drop
      // list's rows, Home and End (a drop-down's edit keeps those) go to the
      // ends; the open list follows.
      const int page = DropRows(window, *s);
      int target = s->current;
      if (wparam == VK_DOWN) target = std::min(s->current + 1, n - 1);
      else if (wparam == VK_UP) target = std::max(s->current - 1, 0);
      else if (wparam == VK_NEXT) target = std::min(std::max(s->current, 0) + page - 1, n - 1);
      else if (wparam == VK_PRIOR) target = std::max(s->current - page + 1, 0);
      else if (wparam == VK_HOME) target = 0;
      else if (wparam == VK_END) target = n - 1;
      else return 0;
      if (target != s->current && target >= 0) {
        s->current = target;
        ComboShowItem(window, s);
        NotifyParent(window, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Open, the wheel scrolls the list as a list box's does; closed, each
      // notch moves the selection by one item, as the arrow keys do.
      if (s->dropped) {
        DropScrollTo(window, s, s->drop_top - WheelLines(&s->wheel, static_cast<short>(HIWORD(wparam))));
        return 0;
      }
      s->wheel += static_cast<short>(HIWORD(wparam));
      const int notches = s->wheel / WHEEL_DELTA;
      s->wheel -= notches * WHEEL_DELTA;
      if (s->dropped || notches == 0 || n == 0) return 0;
      const int target = std::clamp(s->current < 0 ? 0 : s->current - notches, 0, n - 1);
      if (target != s->current) {
        s->current = target;
        ComboShowItem(window, s);
        NotifyParent(window, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(window);
      if (s->dropped) {
        NotifyParent(window, CBN_SELENDCANCEL);
        ComboDrop(window, s, false);
      } else {
        ComboDrop(window, s, true);
      }
      return 0;
    // The focus moving between the combo and its own field stays in the
    // combo: its parent hears of neither move.
    case WM_SETFOCUS:
      if (!s->edit || reinterpret_cast<HWND>(wparam) != s->edit) NotifyParent(window, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->edit && reinterpret_cast<HWND>(wparam) == s->edit) return 0;
      if (s->dropped) {
        NotifyParent(window, CBN_SELENDCANCEL);
        ComboDrop(window, s, false);
      }
      NotifyParent(window, CBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// ---- Scroll bar -----------------------------------------------------------

struct ScrollState : ControlState {
  ScrollData data;
};

LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<ScrollState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case SBM_SETPOS: {
      int old = s->data.pos;
      SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, static_cast<int>(wparam), 0};
      ApplyScrollInfo(&s->data, info);
      if (lparam) InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS:
      return s->data.pos;
    case SBM_SETRANGE: {
      SCROLLINFO info{sizeof info, SIF_RANGE, static_cast<int>(wparam), static_cast<int>(lparam), 0, 0, 0};
      return ApplyScrollInfo(&s->data, info);
    }
    case SBM_GETRANGE:
      if (wparam) *reinterpret_cast<int*>(wparam) = s->data.min;
      if (lparam) *reinterpret_cast<int*>(lparam) = s->data.max;
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* info = reinterpret_cast<const SCROLLINFO*>(lparam);
      if (!info || info->cbSize != sizeof(SCROLLINFO)) return 0;
      int pos = ApplyScrollInfo(&s->data, *info);
      if (wparam) InvalidateRect(window, nullptr, TRUE);
      return pos;
    }
    case SBM_GETSCROLLINFO:
      return ReadScrollInfo(s->data, reinterpret_cast<SCROLLINFO*>(lparam));
    case WM_LBUTTONDOWN: {
      POINT at{static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam))),
               static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam)))};
      ClientToScreen(window, &at);
      PressScrollBarControl(window, at);
      return 0;
    }
    case SBM_ENABLE_ARROWS: {
      // TRUE when the arrows changed, FALSE when they already were so.
      const bool changed = s->data.disabled != wparam;
      s->data.disabled = static_cast<UINT>(wparam);
      InvalidateRect(window, nullptr, TRUE);
      return changed;
    }
    case WM_KEYDOWN: {
      // The scroll bar only reports; its owner moves it.
      WORD code;
      switch (wparam) {
        case VK_LEFT:
        case VK_UP:
          code = SB_LINEUP;
          break;
        case VK_RIGHT:
        case VK_DOWN:
          code = SB_LINEDOWN;
          break;
        case VK_PRIOR:
          code = SB_PAGEUP;
          break;
        case VK_NEXT:
          code = SB_PAGEDOWN;
          break;
        case VK_HOME:
          code = SB_TOP;
          break;
        case VK_END:
          code = SB_BOTTOM;
          break;
        default:
          return 0;
      }
      UINT scroll = (StyleOf(window) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      HWND parent = GetParent(window);
      if (parent) {
        SendMessageW(parent, scroll, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(window));
        SendMessageW(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(window));
      }
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

UINT ControlScrollArrows(HWND bar) {
  auto* s = IsClass(bar, u"ScrollBar") ? StateOf<ScrollState>(bar) : nullptr;
  return s ? s->data.disabled : ESB_ENABLE_BOTH;
}

void SetControlScrollTrack(HWND bar, int pos) {
  if (auto* s = IsClass(bar, u"ScrollBar") ? StateOf<ScrollState>(bar) : nullptr) s->data.track = pos;
}

bool PasteText(HWND edit, std::u16string_view text) {
  if (!IsClass(edit, u"Edit")) return false;
  auto* s = StateOf<EditState>(edit);
  if (!s || (StyleOf(edit) & ES_READONLY)) return false;
  s->sel_start = 0;
  s->sel_end = TextOf(edit).size();
  EditReplace(edit, s, std::u16string(text), true);
  return true;
}

HWND ComboOfList(HWND list) {
  auto* link = IsClass(list, u"ComboLBox") ? StateOf<ComboListState>(list) : nullptr;
  return link ? link->combo : nullptr;
}

std::vector<int> ListBoxTabStops(HWND list) {
  auto* s = StateOf<ListState>(list);
  return s ? s->tab_stops : std::vector<int>{};
}

int ListBoxScrolledLeft(HWND list) {
  auto* s = IsClass(list, u"ListBox") ? StateOf<ListState>(list) : nullptr;
  return s ? s->left : 0;
}

int ListBoxExtent(HWND list) {
  auto* s = IsClass(list, u"ListBox") ? StateOf<ListState>(list) : nullptr;
  return s && s->has_hbar ? s->horizontal_extent : 0;
}

bool ChooseListItem(HWND control, int index) {
  if (IsClass(control, u"ListBox")) {
    auto* s = StateOf<ListState>(control);
    if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return false;
    if (IsMultiple(StyleOf(control))) {
      s->items[static_cast<size_t>(index)].selected = !s->items[static_cast<size_t>(index)].selected;
    }
    s->current = index;
    if (ListNotifies(control)) NotifyParent(control, LBN_SELCHANGE);
    return true;
  }
  if (IsClass(control, u"ComboBox")) {
    auto* s = StateOf<ListState>(control);
    if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return false;
    ComboDrop(control, s, true);
    if ((s = StateOf<ListState>(control)) != nullptr) ComboPick(control, s, index);
    return true;
  }
  if (IsClass(control, u"SysTabControl32")) return ChooseTab(control, index);
  if (IsClass(control, u"SysTreeView32")) return ChooseTreeItem(control, index);
  if (IsClass(control, u"SysListView32")) return ChooseListViewItem(control, index);
  if (IsClass(control, u"msctls_trackbar32")) return DragTrackbar(control, index);
  return false;
}

void RegisterStandardControls() {
  RegisterLayerClasses({{u"Button", ButtonProc},
                         {u"Static", StaticProc},
                         {u"Edit", EditProc},
                         {u"ListBox", ListBoxProc},
                         {u"ComboBox", ComboBoxProc},
                         {u"ComboLBox", ComboListProc},
                         {u"ScrollBar", ScrollBarProc}});
}

}  // namespace pal::user

DWORD GetListBoxInfo(HWND list) {
  using namespace pal::user;
  auto* s = IsClass(list, u"ListBox") ? StateOf<ListState>(list) : nullptr;
  if (!s) return 0;
  RECT r{};
  GetClientRect(list, &r);
  return static_cast<DWORD>(std::max<LONG>(1, r.bottom / std::max(1, s->item_height)));
}

BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info) {
  using namespace pal::user;
  auto* s = IsClass(combo, u"ComboBox") ? StateOf<ListState>(combo) : nullptr;
  if (!s || !info || info->cbSize != sizeof(COMBOBOXINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT r{};
  GetClientRect(combo, &r);
  const LONG bottom = std::min<LONG>(r.bottom, ComboClosedHeight(s->field_height) - 1);
  info->rcButton = RECT{r.right - 17, 1, r.right - 1, bottom};
  info->rcItem = RECT{kComboFieldInset, kComboFieldInset, info->rcButton.left - 1,
                      std::min<LONG>(r.bottom, kComboFieldInset + s->field_height)};
  info->stateButton = (StyleOf(combo) & 3) == CBS_SIMPLE ? STATE_SYSTEM_INVISIBLE
                      : s->dropped                       ? STATE_SYSTEM_PRESSED
                                                         : 0;
  info->hwndCombo = combo;
  info->hwndItem = s->edit ? s->edit : combo;
  info->hwndList = s->list;
  return TRUE;
}
