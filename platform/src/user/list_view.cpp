// The list view: items with sub-item texts, states (selected, focused) and
// item data, columns, and the LVN_ notifications Windows sends when states
// change — by the program or by the user's click.
#include <algorithm>
#include <memory>
#include <utility>

#include "pal/controls.h"
#include "pal/image_list.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

struct ListViewItem {
  std::vector<std::u16string> texts{1};
  LPARAM param = 0;
  UINT state = 0;
  int image = 0;
};
struct Column {
  std::u16string text;
  int width = 0;
};
struct ListViewState : ControlState {
  std::vector<ListViewItem> items;
  std::vector<Column> columns;
  DWORD extended = 0;
  HIMAGELIST images[3] = {};  // normal, small, state: the caller's, never destroyed here
};

constexpr int kItemHeight = 16;

ListViewState* StateOf(HWND window) { return pal::user::StateOf<ListViewState>(window); }

LRESULT Notify(HWND list, UINT code, NMLISTVIEW* nm) {
  nm->hdr = NMHDR{list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), code};
  HWND parent = GetParent(list);
  return parent ? SendMessageW(parent, WM_NOTIFY, nm->hdr.idFrom, reinterpret_cast<LPARAM>(nm)) : 0;
}

// Changes the masked state bits of one item, asking the parent first.
bool ChangeState(HWND list, ListViewState* s, int index, UINT state, UINT mask) {
  ListViewItem& item = s->items[static_cast<size_t>(index)];
  UINT now = (item.state & ~mask) | (state & mask);
  if (now == item.state) return true;
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.uNewState = now;
  nm.uOldState = item.state;
  nm.uChanged = LVIF_STATE;
  nm.lParam = item.param;
  if (Notify(list, LVN_ITEMCHANGING, &nm)) return false;
  // Only one item has the focus; a single-selection list has one selection.
  bool single = (GetWindowLongW(list, GWL_STYLE) & LVS_SINGLESEL) != 0;
  UINT exclusive = (now & LVIS_FOCUSED) | (single ? (now & LVIS_SELECTED) : 0);
  if (exclusive)
    for (size_t i = 0; i < s->items.size(); ++i)
      if (static_cast<int>(i) != index && (s->items[i].state & exclusive))
        ChangeState(list, s, static_cast<int>(i), 0, exclusive);
  item.state = now;
  Notify(list, LVN_ITEMCHANGED, &nm);
  return true;
}

void CopyText(const std::u16string& text, LPWSTR out, int size) {
  if (!out || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

LRESULT ListViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ListViewState* s = StateOf(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  int n = static_cast<int>(s->items.size());
  auto valid = [&](LONG_PTR i) { return i >= 0 && i < n; };
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_SETIMAGELIST:
      if (wparam > LVSIL_STATE) return 0;
      return reinterpret_cast<LRESULT>(std::exchange(s->images[wparam], reinterpret_cast<HIMAGELIST>(lparam)));
    case LVM_GETIMAGELIST:
      return wparam > LVSIL_STATE ? 0 : reinterpret_cast<LRESULT>(s->images[wparam]);
    case LVM_GETITEMCOUNT:
      return n;
    case LVM_INSERTITEMW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      if (!item || item->iSubItem != 0 || item->iItem < 0) return -1;
      int index = std::min(item->iItem, n);
      ListViewItem added;
      if ((item->mask & LVIF_TEXT) && item->pszText) added.texts[0] = WideView(item->pszText);
      if (item->mask & LVIF_PARAM) added.param = item->lParam;
      if (item->mask & LVIF_IMAGE) added.image = item->iImage;
      if (item->mask & LVIF_STATE) added.state = item->state & item->stateMask;
      s->items.insert(s->items.begin() + index, std::move(added));
      NMLISTVIEW nm{};
      nm.iItem = index;
      Notify(window, LVN_INSERTITEM, &nm);
      return index;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      int index = message == LVM_SETITEMW ? (item ? item->iItem : -1) : static_cast<int>(wparam);
      if (!item || !valid(index) || item->iSubItem < 0) return FALSE;
      ListViewItem& target = s->items[static_cast<size_t>(index)];
      if ((message == LVM_SETITEMTEXTW || (item->mask & LVIF_TEXT)) && item->pszText) {
        if (target.texts.size() <= static_cast<size_t>(item->iSubItem)) target.texts.resize(static_cast<size_t>(item->iSubItem) + 1);
        target.texts[static_cast<size_t>(item->iSubItem)] = WideView(item->pszText);
      }
      if (message == LVM_SETITEMTEXTW || item->iSubItem != 0) return TRUE;
      if (item->mask & LVIF_PARAM) target.param = item->lParam;
      if (item->mask & LVIF_IMAGE) target.image = item->iImage;
      if (item->mask & LVIF_STATE) ChangeState(window, s, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMW:
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lparam);
      int index = message == LVM_GETITEMW ? (item ? item->iItem : -1) : static_cast<int>(wparam);
      if (!item || !valid(index) || item->iSubItem < 0) return message == LVM_GETITEMW ? FALSE : 0;
      const ListViewItem& source = s->items[static_cast<size_t>(index)];
      std::u16string text = static_cast<size_t>(item->iSubItem) < source.texts.size()
                                ? source.texts[static_cast<size_t>(item->iSubItem)]
                                : std::u16string();
      if (message == LVM_GETITEMTEXTW || (item->mask & LVIF_TEXT)) CopyText(text, item->pszText, item->cchTextMax);
      if (message == LVM_GETITEMTEXTW)
        return static_cast<LRESULT>(std::min<size_t>(text.size(), item->cchTextMax > 0 ? item->cchTextMax - 1 : 0));
      if (item->mask & LVIF_PARAM) item->lParam = source.param;
      if (item->mask & LVIF_IMAGE) item->iImage = source.image;
      if (item->mask & LVIF_STATE) item->state = source.state & item->stateMask;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      if (!item) return FALSE;
      int index = static_cast<int>(wparam);
      if (index == -1) {
        for (int i = 0; i < n; ++i) ChangeState(window, s, i, item->state, item->stateMask);
        return TRUE;
      }
      if (!valid(index)) return FALSE;
      ChangeState(window, s, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return valid(static_cast<int>(wparam)) ? (s->items[wparam].state & static_cast<UINT>(lparam)) : 0;
    case LVM_GETNEXTITEM: {
      UINT flags = LOWORD(static_cast<ULONG_PTR>(lparam));
      for (int i = static_cast<int>(wparam) + 1; i < n; ++i) {
        UINT state = s->items[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_DELETEITEM: {
      int index = static_cast<int>(wparam);
      if (!valid(index)) return FALSE;
      NMLISTVIEW nm{};
      nm.iItem = index;
      nm.lParam = s->items[static_cast<size_t>(index)].param;
      Notify(window, LVN_DELETEITEM, &nm);
      s->items.erase(s->items.begin() + index);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      // A parent answering TRUE does without the per-item notifications.
      if (!Notify(window, LVN_DELETEALLITEMS, &nm))
        for (int i = 0; i < n; ++i) {
          NMLISTVIEW each{};
          each.iItem = i;
          each.lParam = s->items[static_cast<size_t>(i)].param;
          Notify(window, LVN_DELETEITEM, &each);
        }
      s->items.clear();
      return TRUE;
    }
    case LVM_INSERTCOLUMNW: {
      auto* column = reinterpret_cast<const LVCOLUMNW*>(lparam);
      if (!column || static_cast<int>(wparam) < 0) return -1;
      size_t index = std::min(static_cast<size_t>(wparam), s->columns.size());
      Column c;
      if ((column->mask & LVCF_TEXT) && column->pszText) c.text = WideView(column->pszText);
      if (column->mask & LVCF_WIDTH) c.width = column->cx;
      s->columns.insert(s->columns.begin() + static_cast<long>(index), std::move(c));
      return static_cast<LRESULT>(index);
    }
    case LVM_SETCOLUMNWIDTH: {
      size_t index = static_cast<size_t>(wparam);
      if (s->columns.empty() && index == 0) s->columns.emplace_back();
      if (index >= s->columns.size()) return FALSE;
      int width = static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lparam)));
      if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        // Without font metrics: seven pixels a character and a margin.
        size_t longest = width == LVSCW_AUTOSIZE_USEHEADER ? s->columns[index].text.size() : 0;
        for (auto& item : s->items)
          if (index < item.texts.size()) longest = std::max(longest, item.texts[index].size());
        width = static_cast<int>(longest) * 7 + 12;
      }
      s->columns[index].width = width;
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return static_cast<size_t>(wparam) < s->columns.size() ? s->columns[wparam].width : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->extended;
      DWORD mask = wparam ? static_cast<DWORD>(wparam) : ~0u;
      s->extended = (s->extended & ~mask) | (static_cast<DWORD>(lparam) & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->extended;
    case LVM_HITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lparam);
      if (!hit) return -1;
      int index = hit->pt.y >= 0 ? hit->pt.y / kItemHeight : -1;
      hit->iItem = valid(index) && hit->pt.x >= 0 ? index : -1;
      hit->iSubItem = 0;
      hit->flags = hit->iItem >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
      return hit->iItem;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(window);
      int index = static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lparam))) / kItemHeight;
      if (valid(index)) ChooseListViewItem(window, index);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN key{};
      key.hdr = NMHDR{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), LVN_KEYDOWN};
      key.wVKey = static_cast<WORD>(wparam);
      if (HWND parent = GetParent(window))
        SendMessageW(parent, WM_NOTIFY, key.hdr.idFrom, reinterpret_cast<LPARAM>(&key));
      if (!IsWindow(window)) return 0;
      int current = static_cast<int>(SendMessageW(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      int target = wparam == VK_DOWN ? current + 1 : wparam == VK_UP ? current - 1 : wparam == VK_HOME ? 0 : wparam == VK_END ? n - 1 : -2;
      if (target != -2 && valid(target)) {
        for (int i = 0; i < n; ++i)
          if (i != target) ChangeState(window, s, i, 0, LVIS_SELECTED);
        ChangeState(window, s, target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

// A click on an item: the others lose the selection, the item gets the
// selection and the focus, then NM_CLICK.
bool ChooseListViewItem(HWND list, int index) {
  ListViewState* s = StateOf(list);
  if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return false;
  for (int i = 0; i < static_cast<int>(s->items.size()); ++i)
    if (i != index) ChangeState(list, s, i, 0, LVIS_SELECTED);
  ChangeState(list, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NMITEMACTIVATE nm{};
  nm.hdr = NMHDR{list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), NM_CLICK};
  nm.iItem = index;
  if (HWND parent = GetParent(list)) SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  return true;
}

void RegisterListView() { RegisterLayerClasses({{WC_LISTVIEWW, ListViewProc}}); }

}  // namespace pal::user
