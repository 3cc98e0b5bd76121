/*
 * Swaps window procedures in and out, converts and repaints rectangles in a dialog, and colours
 * owner-drawn items. SubclassOwnWindow returns the old procedure, which the caller keeps for
 * RestoreOwnWindow. The two colour functions hand back the colour they found, so that the caller
 * can restore it after drawing.
 */
#include "OwnWindow.h"

#include "pal/gdi.h"
#include "pal/resources.h"

namespace Kvpf {

WNDPROC SubclassOwnWindow(HWND window, void* object, WNDPROC proc) {
  // The object is stored first, because the new procedure looks it up from the first message it
  // receives.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

void RestoreOwnWindow(HWND window, WNDPROC previous) {
  if (!previous || !window || !IsWindow(window)) return;
  // The procedure goes first, so the control's procedure is no longer installed when its object
  // pointer is cleared.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

RECT WindowRectInDialog(HWND window, HWND dialog) {
  RECT rect{};
  if (!window) return rect;
  GetWindowRect(window, &rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ScreenToClient(dialog, &corners[0]);
  ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

BOOL RedrawInDialog(HWND dialog, const RECT& rect) {
  return RedrawWindow(dialog, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void SetHandOver(HWND window) {
  if (window && IsWindowEnabled(window) && IsWindowVisible(window)) SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

void DisableClassDoubleClicks(HWND window) {
  if (!window) return;
  // The style belongs to the class, so the change reaches other windows of that class as well.
  const ULONG_PTR style = GetClassLongPtrW(window, GCL_STYLE);
  SetClassLongPtrW(window, GCL_STYLE, static_cast<LONG_PTR>(style & ~static_cast<ULONG_PTR>(CS_DBLCLKS)));
}

void SetOwnerDrawTextColor(const DRAWITEMSTRUCT& drawItem, COLORREF& previous) {
  // Disabled is tested before selected, so an item that is both gets grey text.
  if (drawItem.itemState & ODS_DISABLED)
    previous = SetTextColor(drawItem.hDC, GetSysColor(COLOR_GRAYTEXT));
  else if (drawItem.itemState & ODS_SELECTED)
    previous = SetTextColor(drawItem.hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
  else
    previous = GetTextColor(drawItem.hDC);
}

void FillOwnerDrawBackground(const DRAWITEMSTRUCT& drawItem, COLORREF& previous) {
  COLORREF color = GetBkColor(drawItem.hDC);
  if (drawItem.itemState & ODS_SELECTED)
    color = GetSysColor((drawItem.itemState & ODS_DISABLED) ? COLOR_BTNFACE : COLOR_HIGHLIGHT);
  previous = SetBkColor(drawItem.hDC, color);
  if (HBRUSH brush = CreateSolidBrush(color)) {
    FillRect(drawItem.hDC, &drawItem.rcItem, brush);
    DeleteObject(brush);
  }
}

}  // namespace Kvpf
