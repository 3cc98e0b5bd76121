// Menus: items with ids, texts, states and submenus, built by the program
// and shown by TrackPopupMenu, whose choice the scripted driver makes.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Keeps menus as lists of items in one process-wide table, and draws and tracks them as popup
// windows. Exported calls turn a handle into a shared menu with Get, find items with Locate and
// fill them with Apply. TrackPopupMenu shows a window of class #32768, which RegisterMenuClass
// must have registered, and takes the choice from DriverTrackMenu. The window carries its menu's
// handle in GWLP_USERDATA, and PaintMenu lays the items out again from there on each paint.
struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU submenu = nullptr;
  ULONG_PTR data = 0;
  std::u16string text;
};
struct Menu {
  bool popup = true;
  std::vector<Item> items;
};

// Handles are counters, not pointers: the first is 0x20010, the next 0x20014. None is given out
// twice, so a stale handle is simply not found instead of naming a newer menu. The lock guards the
// map and the counter.
struct Menus {
  std::mutex lock;
  std::map<HMENU, std::shared_ptr<Menu>> menus;
  ULONG_PTR next = 0x20010;
};
Menus& M() {
  // Allocated once and never freed, so calls made while static objects are being destroyed still
  // find the table.
  static auto* menus = new Menus;
  return *menus;
}

// The shared pointer keeps the items alive for the caller even if DestroyMenu drops the handle
// meanwhile. Null is never in the table, so it fails like any unknown handle.
std::shared_ptr<Menu> Get(HMENU handle) {
  std::lock_guard guard(M().lock);
  auto it = M().menus.find(handle);
  if (it != M().menus.end()) return it->second;
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return nullptr;
}

HMENU Make(bool popup) {
  std::lock_guard guard(M().lock);
  auto handle = reinterpret_cast<HMENU>(M().next);
  M().next += 4;
  auto menu = std::make_shared<Menu>();
  menu->popup = popup;
  M().menus[handle] = menu;
  return handle;
}

// The item an id or position names; by id, submenus are searched too.
Item* Locate(HMENU handle, UINT item, bool by_position, std::shared_ptr<Menu>* keep) {
  auto menu = Get(handle);
  if (!menu) return nullptr;
  if (by_position) {
    if (item >= menu->items.size()) return nullptr;
    *keep = menu;
    return &menu->items[item];
  }
  // Depth first in item order, and the first match wins: an id inside an earlier submenu is found
  // before the same id further down this list. An item with a submenu is searched, never matched
  // by its own id.
  for (auto& entry : menu->items) {
    if (!entry.submenu && entry.id == item) {
      *keep = menu;
      return &entry;
    }
    if (entry.submenu)
      if (Item* inner = Locate(entry.submenu, item, false, keep)) return inner;
  }
  return nullptr;
}

// Copies only the fields the mask selects, so SetMenuItemInfoW leaves the others as they were and
// InsertMenuItemW keeps the defaults of Item.
void Apply(Item& item, const MENUITEMINFOW& info) {
  if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) item.type = info.fType;
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) item.submenu = info.hSubMenu;
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  // MIIM_TYPE covers type and text together, so it brings the text unless the item is a separator;
  // MIIM_FTYPE alone leaves the text untouched. A null dwTypeData clears it.
  bool text = (info.fMask & MIIM_STRING) || ((info.fMask & MIIM_TYPE) && !(info.fType & MFT_SEPARATOR));
  if (text) item.text = info.dwTypeData ? std::u16string(WideView(info.dwTypeData)) : std::u16string();
}

}  // namespace

// Returns copies, so the caller may keep them while the menu changes. An unknown handle gives an
// empty list, as an empty menu does, but also sets the last error.
std::vector<MenuItemView> MenuItems(HMENU handle) {
  std::vector<MenuItemView> out;
  if (auto menu = Get(handle))
    for (auto& item : menu->items)
      out.push_back({item.id, item.text, (item.type & MFT_SEPARATOR) != 0, (item.state & MFS_GRAYED) == 0,
                     (item.state & MFS_CHECKED) != 0, item.submenu});
  return out;
}

}  // namespace pal::user

using namespace pal::user;

PAL_EXPORT HMENU CreateMenu() { return Make(false); }
PAL_EXPORT HMENU CreatePopupMenu() { return Make(true); }

PAL_EXPORT BOOL IsMenu(HMENU menu) {
  // Looks in the table directly, since Get would change the last error for a mere question.
  std::lock_guard guard(M().lock);
  return M().menus.count(menu) ? TRUE : FALSE;
}

PAL_EXPORT BOOL DestroyMenu(HMENU handle) {
  auto menu = Get(handle);
  if (!menu) return FALSE;
  {
    // The lock is released before the submenus go, because each recursive call takes the same
    // non-recursive mutex. Erasing the handle first also ends the recursion if a menu contains
    // itself: IsMenu then says no.
    std::lock_guard guard(M().lock);
    M().menus.erase(handle);
  }
  for (auto& item : menu->items)
    if (item.submenu && IsMenu(item.submenu)) DestroyMenu(item.submenu);
  return TRUE;
}

PAL_EXPORT BOOL InsertMenuItemW(HMENU handle, UINT item, BOOL by_position, const MENUITEMINFOW* info) {
  auto menu = Get(handle);
  if (!menu) return FALSE;
  // A structure that ends just before hbmpItem is accepted. A submenu must already exist when its
  // item is inserted.
  if (info == nullptr || info->cbSize < offsetof(MENUITEMINFOW, hbmpItem) ||
      ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !IsMenu(info->hSubMenu))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Item entry;
  Apply(entry, *info);
  // Starts as an append; a position past the end or an id not in this list leaves it so. With 3
  // items, position 7 inserts at 3.
  size_t at = menu->items.size();
  if (by_position) {
    at = std::min<size_t>(item, menu->items.size());
  } else {
    auto it = std::find_if(menu->items.begin(), menu->items.end(), [&](const Item& e) { return e.id == item; });
    if (it != menu->items.end()) at = static_cast<size_t>(it - menu->items.begin());
  }
  menu->items.insert(menu->items.begin() + static_cast<long>(at), std::move(entry));
  return TRUE;
}

PAL_EXPORT BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR id_or_submenu, LPCWSTR text) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
  info.fType = (flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
  // Grayed and disabled become one state here, so either flag greys the item.
  info.fState = (flags & (MF_GRAYED | MF_DISABLED) ? MFS_GRAYED : 0) | (flags & MF_CHECKED ? MFS_CHECKED : 0);
  // The same argument is a handle or a command id depending on MF_POPUP; the field not chosen
  // stays zero from the initializer.
  if (flags & MF_POPUP) info.hSubMenu = reinterpret_cast<HMENU>(id_or_submenu);
  else info.wID = static_cast<UINT>(id_or_submenu);
  info.dwTypeData = const_cast<LPWSTR>(text);
  if (flags & MF_SEPARATOR) info.fMask &= ~MIIM_STRING;
  auto menu = Get(handle);
  if (!menu) return FALSE;
  return InsertMenuItemW(handle, static_cast<UINT>(menu->items.size()), TRUE, &info);
}

PAL_EXPORT BOOL GetMenuItemInfoW(HMENU handle, UINT item, BOOL by_position, MENUITEMINFOW* info) {
  std::shared_ptr<Menu> keep;
  Item* entry = Locate(handle, item, by_position != FALSE, &keep);
  if (!entry || !info) {
    // Get is asked again to tell the failures apart: a bad handle keeps its own error, and a
    // missing item in a good menu gives ERROR_INVALID_PARAMETER.
    if (Get(handle)) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = entry->type;
  if (info->fMask & MIIM_STATE) info->fState = entry->state;
  if (info->fMask & MIIM_ID) info->wID = entry->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = entry->submenu;
  if (info->fMask & MIIM_DATA) info->dwItemData = entry->data;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    // The size protocol: without a buffer, cch receives the length.
    if (info->dwTypeData && info->cch > 0) {
      // cch counts the terminator on the way in but not on the way out: for a text of 10 and a cch
      // of 5, four characters are copied, index 4 gets the zero and cch becomes 4.
      size_t n = std::min<size_t>(entry->text.size(), info->cch - 1);
      std::copy_n(entry->text.data(), n, info->dwTypeData);
      info->dwTypeData[n] = 0;
      info->cch = static_cast<UINT>(n);
    } else {
      info->cch = static_cast<UINT>(entry->text.size());
    }
  }
  return TRUE;
}

PAL_EXPORT BOOL SetMenuItemInfoW(HMENU handle, UINT item, BOOL by_position, const MENUITEMINFOW* info) {
  std::shared_ptr<Menu> keep;
  Item* entry = Locate(handle, item, by_position != FALSE, &keep);
  if (!entry || !info) return FALSE;
  Apply(*entry, *info);
  return TRUE;
}

PAL_EXPORT int GetMenuItemCount(HMENU handle) {
  auto menu = Get(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

PAL_EXPORT UINT GetMenuItemID(HMENU handle, int position) {
  auto menu = Get(handle);
  // The sign is tested before the cast, which would turn a negative position into a huge one.
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return static_cast<UINT>(-1);
  const Item& item = menu->items[static_cast<size_t>(position)];
  return item.submenu ? static_cast<UINT>(-1) : item.id;
}

PAL_EXPORT DWORD CheckMenuItem(HMENU handle, UINT item, UINT flags) {
  std::shared_ptr<Menu> keep;
  Item* entry = Locate(handle, item, (flags & MF_BYPOSITION) != 0, &keep);
  if (!entry) return static_cast<DWORD>(-1);
  DWORD old = entry->state & MFS_CHECKED;
  // MF_CHECKED and MFS_CHECKED are the same bit, so the flag goes into the state as it is; flags
  // without it clear the tick.
  entry->state = (entry->state & ~MFS_CHECKED) | (flags & MF_CHECKED);
  return old;
}

PAL_EXPORT BOOL EnableMenuItem(HMENU handle, UINT item, UINT flags) {
  std::shared_ptr<Menu> keep;
  Item* entry = Locate(handle, item, (flags & MF_BYPOSITION) != 0, &keep);
  // BOOL is an int, so -1 can tell a missing item from one that was enabled (0).
  if (!entry) return -1;
  BOOL old = static_cast<BOOL>(entry->state & MFS_GRAYED);
  entry->state = (entry->state & ~MFS_GRAYED) | (flags & (MF_GRAYED | MF_DISABLED) ? MFS_GRAYED : 0);
  return old;
}

namespace pal::user {
namespace {

// The rows of a menu window: a text row is the menu font's height and some
// room, a separator a thin band; the text starts after the check column.
constexpr int kTextPadding = 6;
constexpr int kSeparatorHeight = 7;
// Reserved in every row, submenu or not, so that the arrow never overlaps a text.
constexpr int kArrowRoom = 20;

// Makes a new font on each call, which the caller must delete after selecting it out. On null the
// callers go on with the font already in the DC.
HFONT MenuFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return CreateFontIndirectW(&metrics.lfMenuFont);
}

// `item` points into the menu's vector, so rows must not outlive the menu or a change to its
// items.
struct Row {
  RECT rect;
  const Item* item;
};

// The rows of the menu at the top of the client area, and the client size.
std::vector<Row> LayOut(HDC dc, const Menu& menu, SIZE* size) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int text_height = metrics.tmHeight + kTextPadding;
  const int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  int widest = 0;
  for (const Item& item : menu.items) {
    if (item.type & MFT_SEPARATOR) continue;
    SIZE extent{};
    GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &extent);
    widest = std::max<int>(widest, extent.cx);
  }
  const int width = check + widest + kArrowRoom;
  std::vector<Row> rows;
  int y = 0;
  for (const Item& item : menu.items) {
    // With a tmHeight of 15 a text row is 21 high, so text, separator, text start at 0, 21 and 28
    // and end at 49.
    const int h = (item.type & MFT_SEPARATOR) ? kSeparatorHeight : text_height;
    rows.push_back({RECT{0, y, width, y + h}, &item});
    y += h;
  }
  *size = SIZE{width, std::max(y, 1)};
  return rows;
}

// The plain look of a popup menu: its items on the menu colour, disabled
// ones grey, a tick before checked ones, an arrow after submenus.
void PaintMenu(HWND window, HDC dc) {
  // Until ShowMenuWindow has stored the handle this finds no menu, and only the background is
  // painted.
  auto menu = Get(reinterpret_cast<HMENU>(GetWindowLongPtrW(window, GWLP_USERDATA)));
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  if (!menu) return;
  HFONT font = MenuFont();
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  const int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  SetBkMode(dc, TRANSPARENT);
  for (const Row& row : LayOut(dc, *menu, &size)) {
    const Item& item = *row.item;
    if (item.type & MFT_SEPARATOR) {
      const int mid = (row.rect.top + row.rect.bottom) / 2;
      RECT line{row.rect.left + 2, mid, row.rect.right - 2, mid + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    const COLORREF colour = GetSysColor((item.state & MFS_GRAYED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
    SetTextColor(dc, colour);
    RECT text{row.rect.left + check, row.rect.top, row.rect.right - kArrowRoom, row.rect.bottom};
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text, DT_SINGLELINE | DT_VCENTER);
    // The pen takes the row's colour, so it is made per row, and it must be selected out again
    // before it is deleted.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    const int mid = (row.rect.top + row.rect.bottom) / 2;
    if (item.state & MFS_CHECKED) {
      // A tick: down to the right, then up.
      const int x = row.rect.left + 4;
      // Two strokes one pixel apart make the tick thicker than the pen.
      for (int t = 0; t < 2; ++t) {
        MoveToEx(dc, x, mid - 1 + t, nullptr);
        LineTo(dc, x + 3, mid + 2 + t);
        LineTo(dc, x + 9, mid - 4 + t);
      }
    }
    if (item.submenu) {
      HBRUSH brush = CreateSolidBrush(colour);
      HGDIOBJ old_brush = SelectObject(dc, brush);
      const POINT arrow[] = {{row.rect.right - 12, mid - 4}, {row.rect.right - 8, mid}, {row.rect.right - 12, mid + 4}};
      Polygon(dc, arrow, 3);
      SelectObject(dc, old_brush);
      DeleteObject(brush);
    }
    SelectObject(dc, old_pen);
    DeleteObject(pen);
  }
  if (previous) SelectObject(dc, previous);
  if (font) DeleteObject(font);
}

LRESULT MenuWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    if (HDC dc = BeginPaint(window, &paint)) {
      PaintMenu(window, dc);
      EndPaint(window, &paint);
    }
    return 0;
  }
  // PaintMenu fills the whole client area, so claiming the erase as done avoids painting the
  // background twice.
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wparam, lparam);
}

// The window the menu shows in while it is tracked, at the point (kept on
// the screen), above every other window and without taking the focus.
HWND ShowMenuWindow(HMENU handle, int x, int y, HWND owner) {
  auto menu = Get(handle);
  if (!menu) return nullptr;
  // The window does not exist yet and its size depends on the text, so the screen's DC does the
  // measuring.
  HDC dc = GetDC(nullptr);
  HFONT font = MenuFont();
  HGDIOBJ previous = font && dc ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  if (dc) LayOut(dc, *menu, &size);
  if (previous) SelectObject(dc, previous);
  if (font) DeleteObject(font);
  if (dc) ReleaseDC(nullptr, dc);
  RECT frame{0, 0, size.cx, size.cy};
  // LayOut gives the client size; the border is added around it.
  AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // On a screen 800 wide, a menu 200 wide asked for at 700 moves to 600. The max comes last, so a
  // menu larger than the screen keeps its top left corner visible.
  x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
  y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"#32768", u"", WS_POPUP | WS_BORDER, x, y, width,
                                height, owner, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  // Stored before the window is shown, so that its first paint finds the menu.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(handle));
  ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

}  // namespace

void RegisterMenuClass() { RegisterLayerClasses({{u"#32768", MenuWindowProc}}); }

}  // namespace pal::user

PAL_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!Get(menu)) return FALSE;
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HWND shown = ShowMenuWindow(menu, x, y, owner);
  // The window is only for show: if it could not be made, the choice is still taken.
  UINT chosen = DriverTrackMenu(owner, menu);
  if (shown) DestroyWindow(shown);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, not sent, so the owner handles the command when it next reads messages, after this
  // call has gone on. With TPM_RETURNCMD the id is returned and nothing is posted.
  if (chosen && !(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return chosen ? TRUE : FALSE;
}

namespace {
constexpr DWORD kMenuItemNotFound = 1456;  // ERROR_MENU_ITEM_NOT_FOUND

// Takes an item out of its menu (the menu found by command may be a submenu).
BOOL TakeOut(HMENU handle, UINT item, UINT flags, bool destroy_submenu) {
  std::shared_ptr<Menu> keep;
  Item* entry = Locate(handle, item, (flags & MF_BYPOSITION) != 0, &keep);
  if (!entry || !keep) {
    SetLastError(kMenuItemNotFound);
    return FALSE;
  }
  // Read before the erase, which leaves `entry` pointing at another item or past the end.
  HMENU submenu = entry->submenu;
  // The pointer's distance from the start of the vector is the item's index. `keep` is used
  // because the item may sit in a submenu.
  keep->items.erase(keep->items.begin() + (entry - keep->items.data()));
  if (destroy_submenu && submenu) DestroyMenu(submenu);
  return TRUE;
}
}  // namespace

// A removed submenu stays a valid menu that the caller can attach again or destroy; DeleteMenu
// destroys it along with the item.
PAL_EXPORT BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, false); }
PAL_EXPORT BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, true); }
