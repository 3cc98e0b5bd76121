// Helpers of the controls that take over their own window's procedure
// (pictures, icons) and of the owner-drawn lists: the object kept in the
// window's user data and the procedure that hands it the messages, the
// window's rectangle in its dialog, the hand over a clickable window and
// the colours of an owner-drawn item.
#pragma once

#include <exception>

#include "MsgInfo.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"

namespace Kvpf {

// Keeps the object in the window's user data and gives the window `proc`;
// the procedure it had before.
WNDPROC SubclassOwnWindow(HWND window, void* object, WNDPROC proc);
// Gives a window that still exists its procedure back.
void RestoreOwnWindow(HWND window, WNDPROC previous);

// The procedure of a control's own window: each message wrapped with the
// control's dialog and handed to its WindowProc; a failure inside leaves
// the message to the window's own procedure.
template <typename Control>
LRESULT OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  CMsgInfo msg(message, wParam, lParam, self->GetDialog());
  try {
    return self->WindowProc(msg);
  } catch (const std::exception&) {
    WNDPROC previous = self->GetPreviousProc();
    return previous ? CallWindowProcW(previous, window, message, wParam, lParam) : 0;
  }
}

// The window's rectangle in the dialog's client coordinates.
RECT WindowRectInDialog(HWND window, HWND dialog);
// Repaints the part of the dialog, the children and frames in it too.
BOOL RedrawInDialog(HWND dialog, const RECT& rect);
// The hand, over a window that is enabled and visible.
void SetHandOver(HWND window);
// Two quick clicks on the window's class are two clicks.
void DisableClassDoubleClicks(HWND window);

// The text and background of an owner-drawn item: grey text when disabled,
// the highlight when selected (the button face when also disabled); the
// colours they replace.
void SetOwnerDrawTextColor(const DRAWITEMSTRUCT& drawItem, COLORREF& previous);
void FillOwnerDrawBackground(const DRAWITEMSTRUCT& drawItem, COLORREF& previous);

}  // namespace Kvpf
