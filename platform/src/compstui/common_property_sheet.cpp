// The common property-sheet host: runs a property-sheet function through
// its reasons, collects the pages it adds through pfnComPropSheet, shows
// them in one property sheet, and turns an OPTITEM tree into the standard
// tree-view page whose user actions reach the caller's callback.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "pal/compstui.h"
#include "pal/errors.h"
#include "pal/strings.h"

namespace {

// Runs a caller's property-sheet function from INIT to DESTROY and shows the pages it adds.
// CommonPropertySheetUIW registers a Host, and during the calls made through CallUi the function
// comes back into ComPropSheet with that host's handle to add pages or set results. An option tree
// becomes a TreePage whose dialog procedure edits the caller's OPTITEM array in place. User
// actions there go through Callback to the driver and then through AfterAction, which rebuilds the
// tree if needed and lays out the option controls again. The caller's items must therefore stay
// valid until the sheet has closed.
struct TreePage {
  COMPROPSHEETUI* cps = nullptr;
  // The page is created with PSP_DLGINDIRECT and points into this buffer, so it must neither
  // change nor be freed while the page exists.
  std::vector<WORD> dialog;  // the page's in-memory template
  std::u16string title;
  HWND window = nullptr;
  HWND tree = nullptr;
  // Index into pOptItem of the selected item, or -1 before any selection. TVN_SELCHANGEDW sets it,
  // and the option controls act on this item.
  int current = -1;
  std::vector<HTREEITEM> handles;  // the tree item of each OPTITEM, null when not shown
  std::vector<RECT> homes;         // where the template puts each option control
};

// The order matters: homes is filled in this order, so the same index serves both, and homes[0] is
// the place of the options list.
constexpr int kOptionControls[] = {IDC_CPSUI_OPTIONS, IDC_CPSUI_NUMBER, IDC_CPSUI_PUSH, IDC_CPSUI_EXTCHKBOX,
                                   IDC_CPSUI_EXTPUSH};

// State of one running sheet. It lives on the stack of CommonPropertySheetUIW, and its address is
// the handle the UI function gets as hComPropSheet.
struct Host {
  HWND owner = nullptr;
  PFNPROPSHEETUI ui = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
  // Held by pointer because each page keeps the raw TreePage address in its lParam; growing the
  // vector must not move the objects.
  std::vector<std::unique_ptr<TreePage>> trees;
  HPROPSHEETPAGE start = nullptr;
};

std::mutex hosts_lock;
// The set is allocated once and never deleted, so it stays usable while other static objects are
// being destroyed. Access it only with hosts_lock held.
std::set<Host*>& Hosts() {
  static auto* hosts = new std::set<Host*>;
  return *hosts;
}

// The handle is only compared with registered addresses and not dereferenced here, so a stale or
// made-up value gives null. The lock is dropped on return: the UI function re-enters ComPropSheet,
// and holding this non-recursive mutex across CallUi would deadlock.
Host* HostOf(HANDLE handle) {
  std::lock_guard guard(hosts_lock);
  auto* host = static_cast<Host*>(handle);
  return Hosts().count(host) ? host : nullptr;
}

// An exception from the UI function becomes 0, which the INIT step reads as a refusal because it
// needs a positive answer.
LONG CallUi(Host& host, WORD reason, LPARAM lparam) {
  host.info.Reason = reason;
  try {
    return host.ui(&host.info, lparam);
  } catch (...) {
    return 0;
  }
}

// ---- the standard tree-view page ------------------------------------------------

// A classic template: the tree, and below it the option box of the chosen
// item in its forms.
std::vector<WORD> TreePageTemplate() {
  std::vector<WORD> t;
  auto dword = [&](DWORD v) {
    // A DWORD goes in as its low word first, which is its memory layout on a little-endian
    // machine.
    t.push_back(static_cast<WORD>(v));
    t.push_back(static_cast<WORD>(v >> 16));
  };
  auto text = [&](std::u16string_view s) {
    for (char16_t c : s) t.push_back(c);
    t.push_back(0);
  };
  struct Item {
    DWORD style;
    short x, y, cx, cy;
    int id;
    WORD atom;  // 0: the class is named
    const char16_t* name;
  } items[] = {
      {WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 5, 5,
       240, 150, IDC_CPSUI_TREEVIEW, 0, u"SysTreeView32"},
      {CBS_DROPDOWNLIST | WS_TABSTOP, 5, 160, 150, 80, IDC_CPSUI_OPTIONS, 0x85, nullptr},
      {ES_NUMBER | WS_TABSTOP | WS_BORDER, 5, 160, 60, 14, IDC_CPSUI_NUMBER, 0x81, nullptr},
      {BS_PUSHBUTTON | WS_TABSTOP, 5, 160, 80, 14, IDC_CPSUI_PUSH, 0x80, nullptr},
      {BS_CHECKBOX | WS_TABSTOP, 5, 178, 150, 10, IDC_CPSUI_EXTCHKBOX, 0x80, nullptr},
      {BS_PUSHBUTTON | WS_TABSTOP, 165, 178, 80, 14, IDC_CPSUI_EXTPUSH, 0x80, nullptr},
  };
  dword(WS_CHILD | DS_SETFONT | DS_CONTROL);
  dword(0);
  t.push_back(static_cast<WORD>(std::size(items)));
  for (short v : {0, 0, 250, 195}) t.push_back(static_cast<WORD>(v));
  t.push_back(0);
  t.push_back(0);
  text(u"");
  t.push_back(9);
  text(u"Segoe UI");
  for (const Item& item : items) {
    // Each control record must start on a DWORD boundary, that is at an even word index. The
    // header and font take 22 words, so the tree's record starts unpadded; it takes 25, ending at
    // 47, and one zero word moves the next record to 48.
    if (t.size() % 2) t.push_back(0);
    dword(item.style | WS_CHILD);
    dword(0);
    for (short v : {item.x, item.y, item.cx, item.cy}) t.push_back(static_cast<WORD>(v));
    t.push_back(static_cast<WORD>(item.id));
    if (item.atom) {
      // 0xFFFF says that a class ordinal follows instead of a class name string.
      t.push_back(0xFFFF);
      t.push_back(item.atom);
    } else {
      text(item.name);
    }
    text(u"");
    t.push_back(0);
  }
  return t;
}

std::u16string Text(LPCWSTR s) { return s ? std::u16string(pal::WideView(s)) : std::u16string(); }

// For these types Sel is the value itself, while for the list types below it is an index into
// pOptParam.
bool IsNumberType(BYTE type) { return type == TVOT_UDARROW || type == TVOT_TRACKBAR || type == TVOT_SCROLLBAR; }
bool IsListType(BYTE type) {
  return type == TVOT_COMBOBOX || type == TVOT_LISTBOX || type == TVOT_2STATES || type == TVOT_3STATES;
}

// "Name: value" as the tree shows an item.
std::u16string ItemText(const OPTITEM& item) {
  std::u16string text = Text(item.pName);
  const OPTTYPE* type = item.pOptType;
  if (!type || !type->pOptParam) return text;
  if (IsNumberType(type->Type)) {
    text += u": " + pal::ToUtf16(std::to_string(item.Sel));
    if (type->Count > 0 && type->pOptParam[0].pData && *type->pOptParam[0].pData)
      text += u" " + Text(type->pOptParam[0].pData);
  } else if (IsListType(type->Type) && item.Sel >= 0 && item.Sel < type->Count) {
    text += u": " + Text(type->pOptParam[item.Sel].pData);
  } else if (type->Type == TVOT_EDITBOX && item.pSel) {
    text += u": " + Text(item.pSel);
  }
  return text;
}

TreePage* PageData(HWND page) { return reinterpret_cast<TreePage*>(GetWindowLongPtrW(page, DWLP_USER)); }

// Without a callback, or when it throws, the answer is CPSUICB_ACTION_NONE, so AfterAction then
// does no more than its usual refresh. The driver gets the whole item array besides the current
// item and may alter other items too.
LONG Callback(TreePage& tp, WORD reason, OPTITEM* item, LONG old_sel) {
  if (!tp.cps->pfnCallBack) return CPSUICB_ACTION_NONE;
  CPSUICBPARAM param{};
  param.cbSize = sizeof param;
  param.Reason = reason;
  param.hDlg = tp.window;
  param.pOptItem = tp.cps->pOptItem;
  param.cOptItem = tp.cps->cOptItem;
  param.pCurItem = item;
  param.OldSel = old_sel;
  param.UserData = tp.cps->UserData;
  try {
    return tp.cps->pfnCallBack(&param);
  } catch (...) {
    return CPSUICB_ACTION_NONE;
  }
}

// Rebuilds the whole tree from the flat item array, where Level alone gives the nesting. Every
// item's CHANGED mark is cleared on the way, so read the marks before calling this.
void FillTree(TreePage& tp) {
  SendMessageW(tp.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  tp.handles.assign(tp.cps->cOptItem, nullptr);
  std::vector<std::pair<int, HTREEITEM>> parents;  // (level, tree item)
  std::vector<HTREEITEM> expanded;
  // Level of the hidden item whose subtree is being skipped, or -1 when none is.
  int hidden_level = -1;
  for (int i = 0; i < tp.cps->cOptItem; ++i) {
    OPTITEM& item = tp.cps->pOptItem[i];
    // Done before the hidden checks so that hidden items lose the mark too; otherwise
    // RefreshChanged would rebuild the tree after each action.
    item.Flags &= ~OPTIF_CHANGED;
    // A hidden item hides the items below it.
    if (hidden_level >= 0 && item.Level > hidden_level) continue;
    hidden_level = -1;
    if (item.Flags & OPTIF_HIDE) {
      hidden_level = item.Level;
      continue;
    }
    while (!parents.empty() && parents.back().first >= item.Level) parents.pop_back();
    std::u16string text = ItemText(item);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parents.empty() ? TVI_ROOT : parents.back().second;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = text.data();
    // The array index travels with the tree item; the selection handler turns it back into an
    // OPTITEM.
    insert.item.lParam = i;
    auto handle = reinterpret_cast<HTREEITEM>(SendMessageW(tp.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    tp.handles[static_cast<size_t>(i)] = handle;
    if (!(item.Flags & OPTIF_COLLAPSE)) expanded.push_back(handle);
    parents.emplace_back(item.Level, handle);
  }
  // An item opens once its children are in; one without children stays
  // as it is.
  for (HTREEITEM handle : expanded) SendMessageW(tp.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(handle));
}

// Brings the tree up to date when items are marked changed (their text,
// or whether they are hidden).
void RefreshChanged(TreePage& tp) {
  // One rebuild covers all items and clears all marks, so the search stops at the first changed
  // one.
  for (int i = 0; i < tp.cps->cOptItem; ++i)
    if (tp.cps->pOptItem[i].Flags & OPTIF_CHANGED) {
      FillTree(tp);
      return;
    }
}

// GetWindowRect answers in screen coordinates, while MoveWindow needs a child's position relative
// to the page, so both corners are converted.
RECT ChildRect(HWND page, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(page, &corners[0]);
  ScreenToClient(page, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The option controls sit below the tree as the template has them. A
// driver that makes its tree cover them (a tree tab that fills its page)
// gets them in the chosen item's row, over the tree's right part, as the
// tree's own in-place controls.
void PlaceOptions(TreePage& tp) {
  const RECT tree = ChildRect(tp.window, tp.tree);
  RECT row{};
  HTREEITEM handle = tp.current >= 0 ? tp.handles[static_cast<size_t>(tp.current)] : nullptr;
  // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it later fills, hence the
  // copy into row.
  std::memcpy(&row, &handle, sizeof handle);
  // The tree covers the controls once its bottom edge passes the top of the options list's
  // template position.
  const bool covered = tree.bottom > tp.homes[0].top;
  // TRUE limits the rectangle to the label, so row.right is where the text ends. The message fails
  // when the item is not visible, for example under a closed parent, and the controls then go to
  // their template places.
  const bool inline_row =
      covered && handle && SendMessageW(tp.tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row));
  std::vector<size_t> shown;
  // ShowOptions must already have shown the controls this item uses, because visibility decides
  // which of them get a place in the row.
  for (size_t k = 0; k < std::size(kOptionControls); ++k) {
    HWND control = GetDlgItem(tp.window, kOptionControls[k]);
    const RECT& home = tp.homes[k];
    if (!inline_row)
      MoveWindow(control, home.left, home.top, home.right - home.left, home.bottom - home.top, FALSE);
    else if (IsWindowVisible(control))
      shown.push_back(k);
  }
  // Also guards the division by shown.size() below.
  if (shown.empty()) return;
  // The controls share the row right of the item's label, each at most as
  // wide as the template makes it. They come after the tree among the
  // page's children, so they are drawn over it.
  const int right = tree.right - GetSystemMetrics(SM_CXVSCROLL) - 2;
  const int left = tree.left + row.right + 8;
  const int gap = 4;
  // With left 100, right 300 and two controls, each may take (200 - 4) / 2 = 98 pixels; if the
  // first uses all of it, the second starts at 100 + 98 + 4 = 202.
  const int share = (right - left - gap * static_cast<int>(shown.size() - 1)) / static_cast<int>(shown.size());
  int x = left;
  for (size_t k : shown) {
    const RECT& home = tp.homes[k];
    // The minimum of 40 wins over the share, so in a narrow row the controls can reach past right.
    const int width = std::max(40, std::min<int>(home.right - home.left, share));
    const int height = std::min<int>(home.bottom - home.top, row.bottom - row.top + 4);
    // Centres the control on the row. A 16 pixel row allows a height of 20, and the offset (16 -
    // 20) / 2 lets it stand out 2 pixels above and below.
    const int y = tree.top + row.top + ((row.bottom - row.top) - height) / 2;
    MoveWindow(GetDlgItem(tp.window, kOptionControls[k]), x, y, width, height, FALSE);
    x += width + gap;
  }
}

// Loads the controls from the current item. Everything is hidden first, so nothing from the
// previously chosen item remains, and with no valid current item nothing is shown.
void ShowOptions(TreePage& tp) {
  for (int id : kOptionControls) ShowWindow(GetDlgItem(tp.window, id), SW_HIDE);
  if (tp.current < 0 || tp.current >= tp.cps->cOptItem) return;
  OPTITEM& item = tp.cps->pOptItem[tp.current];
  bool enabled = !(item.Flags & OPTIF_DISABLED);
  if (const OPTTYPE* type = item.pOptType; type && type->pOptParam) {
    if (IsListType(type->Type)) {
      HWND options = GetDlgItem(tp.window, IDC_CPSUI_OPTIONS);
      SendMessageW(options, CB_RESETCONTENT, 0, 0);
      for (int k = 0; k < type->Count; ++k) {
        const OPTPARAM& param = type->pOptParam[k];
        if (param.Flags & OPTPF_HIDE) continue;
        std::u16string text = Text(param.pData);
        auto at = SendMessageW(options, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Hidden parameters leave gaps, so list rows and parameter indexes can differ. With
        // parameter 1 of three hidden, row 1 carries 2, and the CBN_SELCHANGE handler reads that
        // number back as the new Sel.
        SendMessageW(options, CB_SETITEMDATA, static_cast<WPARAM>(at), k);
        if (k == item.Sel) SendMessageW(options, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
      }
      EnableWindow(options, enabled);
      ShowWindow(options, SW_SHOW);
    } else if (IsNumberType(type->Type)) {
      HWND number = GetDlgItem(tp.window, IDC_CPSUI_NUMBER);
      SetWindowTextW(number, pal::ToUtf16(std::to_string(item.Sel)).c_str());
      EnableWindow(number, enabled);
      ShowWindow(number, SW_SHOW);
    } else if (type->Type == TVOT_PUSHBUTTON) {
      HWND push = GetDlgItem(tp.window, IDC_CPSUI_PUSH);
      SetWindowTextW(push, item.pName ? item.pName : u"");
      EnableWindow(push, enabled);
      ShowWindow(push, SW_SHOW);
    }
  }
  // The flag tells whether the item's extra control is a push button or a check box, so it is
  // tested before either pointer is used.
  if ((item.Flags & OPTIF_EXT_IS_EXTPUSH) && item.pExtPush && !(item.Flags & OPTIF_EXT_HIDE)) {
    HWND push = GetDlgItem(tp.window, IDC_CPSUI_EXTPUSH);
    SetWindowTextW(push, item.pExtPush->pTitle ? item.pExtPush->pTitle : u"");
    EnableWindow(push, !(item.Flags & OPTIF_EXT_DISABLED));
    ShowWindow(push, SW_SHOW);
  } else if (!(item.Flags & OPTIF_EXT_IS_EXTPUSH) && item.pExtChkBox && !(item.Flags & OPTIF_EXT_HIDE)) {
    HWND box = GetDlgItem(tp.window, IDC_CPSUI_EXTCHKBOX);
    SetWindowTextW(box, item.pExtChkBox->pTitle ? item.pExtChkBox->pTitle : u"");
    SendMessageW(box, BM_SETCHECK, (item.Flags & OPTIF_ECB_CHECKED) ? BST_CHECKED : BST_UNCHECKED, 0);
    EnableWindow(box, !(item.Flags & OPTIF_EXT_DISABLED));
    ShowWindow(box, SW_SHOW);
  }
  // Comes last because placement depends on which controls are now visible.
  PlaceOptions(tp);
}

// Every driver answer ends here. CPSUICB_ACTION_REINIT_ITEMS forces a rebuild, while other answers
// rebuild only if an item is marked changed. The controls are reloaded in both cases, since the
// callback may have altered the current item.
void AfterAction(TreePage& tp, LONG action) {
  if (action == CPSUICB_ACTION_REINIT_ITEMS) {
    FillTree(tp);
  } else {
    RefreshChanged(tp);
  }
  ShowOptions(tp);
}

// Needs a valid tp.current. Choosing the value already set does nothing: no callback runs and the
// sheet is not told of a change.
void SelectionChanged(TreePage& tp, LONG sel) {
  OPTITEM& item = tp.cps->pOptItem[tp.current];
  LONG old = item.Sel;
  if (old == sel) return;
  // Stored before the callback, which thus finds the new value in the item and the previous one in
  // OldSel.
  item.Sel = sel;
  // CHANGEONCE stays for the sheet's life: the driver reads it on apply to
  // learn what the user touched; CHANGED is cleared at each refresh.
  item.Flags |= OPTIF_CHANGED | OPTIF_CHANGEONCE;
  LONG action = (item.Flags & OPTIF_CALLBACK) ? Callback(tp, CPSUICB_REASON_SEL_CHANGED, &item, old) : 0;
  AfterAction(tp, action);
  // Tells the sheet that this page has unapplied changes, which enables its Apply button.
  SendMessageW(GetParent(tp.window), PSM_CHANGED, reinterpret_cast<WPARAM>(tp.window), 0);
}

INT_PTR TreePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // For a property page, WM_INITDIALOG passes the page structure, whose lParam is the TreePage
    // set in AddTreePage.
    auto* tp = reinterpret_cast<TreePage*>(reinterpret_cast<PROPSHEETPAGEW*>(lparam)->lParam);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(tp));
    tp->window = page;
    tp->tree = GetDlgItem(page, IDC_CPSUI_TREEVIEW);
    tp->homes.clear();
    // Recorded before any control is moved; PlaceOptions needs these pixel positions to put the
    // controls back.
    for (int id : kOptionControls) tp->homes.push_back(ChildRect(page, GetDlgItem(page, id)));
    FillTree(*tp);
    ShowOptions(*tp);
    return TRUE;
  }
  TreePage* tp = PageData(page);
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no TreePage is attached yet.
  if (!tp) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<const NMHDR*>(lparam);
      LONG_PTR answer = 0;
      if (nm->hwndFrom == tp->tree) {
        if (nm->code == TVN_SELCHANGEDW) {
          tp->current = static_cast<int>(reinterpret_cast<const NMTREEVIEWW*>(lparam)->itemNew.lParam);
          OPTITEM& item = tp->cps->pOptItem[tp->current];
          ShowOptions(*tp);
          if (item.Flags & OPTIF_CALLBACK) Callback(*tp, CPSUICB_REASON_OPTITEM_SETFOCUS, &item, item.Sel);
        }
        return FALSE;
      }
      if (nm->code == PSN_SETACTIVE) {
        // No item is involved here, so the callback gets a null pCurItem. Items it marks as
        // changed are redrawn before the user works with the page.
        AfterAction(*tp, Callback(*tp, CPSUICB_REASON_SETACTIVE, nullptr, 0));
      } else if (nm->code == PSN_KILLACTIVE) {
        Callback(*tp, CPSUICB_REASON_KILLACTIVE, nullptr, 0);
      } else if (nm->code == PSN_APPLY) {
        LONG action = Callback(*tp, CPSUICB_REASON_APPLYNOW, nullptr, 0);
        // PSNRET_INVALID_NOCHANGEPAGE makes the sheet stay open on this page.
        if (action == CPSUICB_ACTION_NO_APPLY_EXIT) answer = PSNRET_INVALID_NOCHANGEPAGE;
        else AfterAction(*tp, action);
      } else {
        return FALSE;
      }
      // A dialog procedure returns its notification result through DWLP_MSGRESULT, and the TRUE
      // below makes that value count.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    case WM_COMMAND: {
      if (tp->current < 0) return FALSE;
      OPTITEM& item = tp->cps->pOptItem[tp->current];
      int id = LOWORD(wparam);
      WORD code = HIWORD(wparam);
      if (id == IDC_CPSUI_OPTIONS && code == CBN_SELCHANGE) {
        HWND options = GetDlgItem(page, IDC_CPSUI_OPTIONS);
        auto at = SendMessageW(options, CB_GETCURSEL, 0, 0);
        if (at >= 0) SelectionChanged(*tp, static_cast<LONG>(SendMessageW(options, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
      } else if (id == IDC_CPSUI_NUMBER && code == EN_CHANGE && SendMessageW(reinterpret_cast<HWND>(lparam), EM_GETMODIFY, 0, 0)) {
        SendMessageW(reinterpret_cast<HWND>(lparam), EM_SETMODIFY, FALSE, 0);
        BOOL ok = FALSE;
        LONG value = static_cast<LONG>(GetDlgItemInt(page, IDC_CPSUI_NUMBER, &ok, TRUE));
        // The range of a number item is in its second parameter.
        const OPTTYPE* type = item.pOptType;
        // Text that is no number, such as an emptied field, leaves Sel as it was. With IconID 1
        // and lParam 99 in parameter 1, typing 150 stores 99, and ShowOptions then rewrites the
        // field.
        if (ok && type && type->Count >= 2) {
          value = std::clamp<LONG>(value, static_cast<LONG>(type->pOptParam[1].IconID),
                                   static_cast<LONG>(type->pOptParam[1].lParam));
          SelectionChanged(*tp, value);
        }
      } else if (id == IDC_CPSUI_PUSH && code == BN_CLICKED) {
        AfterAction(*tp, Callback(*tp, CPSUICB_REASON_PUSHBUTTON, &item, item.Sel));
      } else if (id == IDC_CPSUI_EXTCHKBOX && code == BN_CLICKED) {
        // BS_CHECKBOX does not toggle by itself: the flag is flipped here and ShowOptions redraws
        // the check from it.
        item.Flags ^= OPTIF_ECB_CHECKED;
        item.Flags |= OPTIF_CHANGED | OPTIF_CHANGEONCE;
        AfterAction(*tp, Callback(*tp, CPSUICB_REASON_ECB_CHANGED, &item, item.Sel));
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
      } else if (id == IDC_CPSUI_EXTPUSH && code == BN_CLICKED) {
        AfterAction(*tp, Callback(*tp, CPSUICB_REASON_EXTPUSH, &item, item.Sel));
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The COMPROPSHEETUI is kept by pointer, not copied. Null means the input was refused or the page
// could not be created.
HPROPSHEETPAGE AddTreePage(Host& host, COMPROPSHEETUI* cps) {
  if (cps == nullptr || cps->cbSize != sizeof(COMPROPSHEETUI) || cps->pOptItem == nullptr || cps->cOptItem == 0)
    return nullptr;
  // The items are walked as an array of OPTITEM, so one of another size would put every later
  // index in the wrong place.
  for (int i = 0; i < cps->cOptItem; ++i)
    if (cps->pOptItem[i].cbSize != sizeof(OPTITEM)) return nullptr;
  // Only the standard tree-view page is offered; a sheet of the caller's
  // own dialog pages is added as property-sheet pages instead.
  if (cps->cDlgPage > 1 || (cps->cDlgPage == 1 && (!cps->pDlgPage || cps->pDlgPage->DlgTemplateID != DP_STD_TREEVIEWPAGE)))
    return nullptr;
  auto tp = std::make_unique<TreePage>();
  tp->cps = cps;
  tp->dialog = TreePageTemplate();
  // The title is the single dialog page's tab name if it has one, otherwise pOptItemName.
  tp->title = Text(cps->cDlgPage == 1 && cps->pDlgPage->pTabName ? cps->pDlgPage->pTabName : cps->pOptItemName);
  PROPSHEETPAGEW psp{};
  psp.dwSize = sizeof psp;
  psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  psp.hInstance = cps->hInstCaller;
  psp.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(tp->dialog.data());
  psp.pszTitle = tp->title.c_str();
  psp.pfnDlgProc = TreePageProc;
  psp.lParam = reinterpret_cast<LPARAM>(tp.get());
  HPROPSHEETPAGE page = CreatePropertySheetPageW(&psp);
  // Moving the unique_ptr leaves the TreePage at its address, so the lParam and template pointers
  // stay good. If creation failed, the TreePage is freed on return.
  if (page) host.trees.push_back(std::move(tp));
  return page;
}

// The UI function calls this, usually from within CallUi, so exceptions are turned into a zero
// result and a last error instead of passing through the caller's code.
LONG_PTR ComPropSheet(HANDLE handle, UINT function, LPARAM param1, LPARAM param2) {
  Host* host = HostOf(handle);
  if (!host) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  try {
    switch (function) {
      case CPSFUNC_ADD_HPROPSHEETPAGE:
      case CPSFUNC_ADD_PROPSHEETPAGEW: {
        HPROPSHEETPAGE page = function == CPSFUNC_ADD_HPROPSHEETPAGE
                                  ? reinterpret_cast<HPROPSHEETPAGE>(param1)
                                  : CreatePropertySheetPageW(reinterpret_cast<const PROPSHEETPAGEW*>(param1));
        if (!page) return 0;
        host->pages.push_back(page);
        return reinterpret_cast<LONG_PTR>(page);
      }
      case CPSFUNC_ADD_PCOMPROPSHEETUIW: {
        HPROPSHEETPAGE page = AddTreePage(*host, reinterpret_cast<COMPROPSHEETUI*>(param1));
        // The optional LONG receives 1 for the page added or a negative error code, besides the
        // returned handle.
        if (param2) *reinterpret_cast<LONG*>(param2) = page ? 1 : ERR_CPSUI_INVALID_PDATA;
        if (!page) return 0;
        host->pages.push_back(page);
        return reinterpret_cast<LONG_PTR>(page);
      }
      case CPSFUNC_SET_HSTARTPAGE: {
        auto page = reinterpret_cast<HPROPSHEETPAGE>(param1);
        // Only a page already added can be the start page, so the add call must come first.
        if (std::find(host->pages.begin(), host->pages.end(), page) == host->pages.end()) return 0;
        host->start = page;
        return 1;
      }
      case CPSFUNC_GET_PAGECOUNT:
        return static_cast<LONG_PTR>(host->pages.size());
      case CPSFUNC_SET_RESULT: {
        auto page = reinterpret_cast<HPROPSHEETPAGE>(param1);
        if (std::find(host->pages.begin(), host->pages.end(), page) == host->pages.end()) return -1;
        SETRESULT_INFO result{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(param1), param2};
        // Re-enters the UI function, which is asked to record the result for the page; an unknown
        // page gives -1 instead.
        CallUi(*host, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result));
        return 1;
      }
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

}  // namespace

PAL_EXPORT LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI ui, LPARAM lparam, LPDWORD result) {
  if (ui == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ERR_CPSUI_GETLASTERROR;
  }
  Host host;
  host.owner = owner;
  host.ui = ui;
  host.info.cbSize = sizeof(PROPSHEETUI_INFO);
  host.info.Version = PROPSHEETUI_INFO_VERSION;
  host.info.hComPropSheet = &host;
  host.info.pfnComPropSheet = ComPropSheet;
  host.info.lParamInit = lparam;
  {
    // Must precede INIT, because the UI function adds its pages during that call and HostOf
    // accepts only registered hosts.
    std::lock_guard guard(hosts_lock);
    Hosts().insert(&host);
  }
  // Each exit after registration goes through here, since the Host dies with this stack frame and
  // its address must leave the set first. Result is read at this point so that a value set as late
  // as DESTROY still reaches the caller.
  auto finish = [&](LONG answer) {
    {
      std::lock_guard guard(hosts_lock);
      Hosts().erase(&host);
    }
    if (result) *result = static_cast<DWORD>(host.info.Result);
    return answer;
  };
  if (CallUi(host, PROPSHEETUI_REASON_INIT, lparam) <= 0) {
    CallUi(host, PROPSHEETUI_REASON_DESTROY, 0);
    // No sheet was created to take over these pages, so they are destroyed by hand.
    for (HPROPSHEETPAGE page : host.pages) DestroyPropertySheetPage(page);
    return finish(ERR_CPSUI_GETLASTERROR);
  }
  PROPSHEETUI_INFO_HEADER header{sizeof(PROPSHEETUI_INFO_HEADER), 0, nullptr, owner, nullptr, {}};
  // The UI function may fill in the title and instance, so this comes before the sheet header is
  // built from them.
  CallUi(host, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
  if (host.pages.empty()) {
    CallUi(host, PROPSHEETUI_REASON_DESTROY, 0);
    return finish(ERR_CPSUI_NO_PROPSHEETPAGE);
  }
  PROPSHEETHEADERW sheet{};
  sheet.dwSize = sizeof sheet;
  sheet.hwndParent = owner;
  sheet.hInstance = header.hInst;
  sheet.pszCaption = header.pTitle;
  sheet.nPages = static_cast<UINT>(host.pages.size());
  sheet.phpage = host.pages.data();
  auto start = std::find(host.pages.begin(), host.pages.end(), host.start);
  // With no start page set, the search ends at end() and the first page opens; the third page
  // added gives index 2.
  sheet.nStartPage = start == host.pages.end() ? 0 : static_cast<UINT>(start - host.pages.begin());
  INT_PTR shown = PropertySheetW(&sheet);
  // Sent only after the sheet has closed, because the tree pages use the UI function's items until
  // then. The argument is 1 when PropertySheetW returned a positive value, and 0 on cancel or
  // failure.
  CallUi(host, PROPSHEETUI_REASON_DESTROY, shown > 0 ? 1 : 0);
  if (shown < 0) return finish(ERR_CPSUI_GETLASTERROR);
  return finish(shown > 0 ? CPSUI_OK : CPSUI_CANCEL);
}
