#include "SubClassBase.h"

#include <exception>

namespace Kvpf {

LRESULT CSubClassBase::Unhandled(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (previousProc_) return CallWindowProcW(previousProc_, window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CSubClassBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Unhandled(window, message, wParam, lParam);
}

bool CSubClassBase::Attach(HWND window) {
  if (!window) return false;
  // A window that already carries this object keeps the procedure chain it
  // has: subclassing it again would make the chain call itself.
  if (window_ == window && GetPropW(window, kSubClassProperty) == this) return true;
  window_ = window;
  SetPropW(window, kSubClassProperty, this);
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (current != &CSubClassBase::SharedWindowProc)
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubClassBase::SharedWindowProc)));
  return true;
}

LRESULT CSubClassBase::SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* object = static_cast<CSubClassBase*>(GetPropW(window, kSubClassProperty));
  if (!object) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = object->WindowProc(window, message, wParam, lParam);
  } catch (const std::exception&) {
    // A handler's failure (a layout name the layout does not hold) leaves
    // the message to the window as though nobody had subclassed it.
    result = object->Unhandled(window, message, wParam, lParam);
  }
  if (message == WM_DESTROY && object->window_) {
    if (object->previousProc_)
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(object->previousProc_));
    RemovePropW(window, kSubClassProperty);
    object->window_ = nullptr;
  }
  return result;
}

}  // namespace Kvpf
