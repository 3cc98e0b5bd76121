// Kvpf::CSubClassBase: the replacement of a window's procedure through which
// a control family sees the messages of its own windows. One shared
// procedure serves every subclassed window; it finds the object by the
// window property "KvpfSubClassInfo" and undoes the subclassing when the
// window is destroyed.
#pragma once

#include "pal/user.h"

namespace Kvpf {

inline constexpr char16_t kSubClassProperty[] = u"KvpfSubClassInfo";

class CSubClassBase {
 public:
  CSubClassBase() = default;
  virtual ~CSubClassBase() = default;
  CSubClassBase(const CSubClassBase&) = delete;
  CSubClassBase& operator=(const CSubClassBase&) = delete;

  // The default passes the message on to the procedure that was replaced,
  // or to DefWindowProcW when none was.
  virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // False for a null window. Keeps the window and replaces its procedure
  // with the shared one unless it already is the shared one; a window that
  // already carries this object is left as it is.
  bool Attach(HWND window);

  HWND GetWindow() const { return window_; }
  WNDPROC GetPreviousProc() const { return previousProc_; }

  // The shared procedure of every subclassed window.
  static LRESULT SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // As the window would answer without the subclass.
  LRESULT Unhandled(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  WNDPROC previousProc_ = nullptr;
};

}  // namespace Kvpf
