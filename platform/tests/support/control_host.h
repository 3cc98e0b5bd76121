// Test support: a plain top-level window that holds controls made by a test
// and writes down what they tell it (WM_NOTIFY codes, WM_COMMAND
// notifications, owner drawing), answering custom draw as the test asks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/user.h"

namespace pal::test {

class ControlHost {
 public:
  ControlHost(int width, int height);
  ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  HWND window() const { return window_; }
  // A child control of the host.
  HWND Add(const char16_t* klass, DWORD style, int x, int y, int width, int height, int id,
           const char16_t* text = u"", DWORD ex_style = 0);

  // Shows the host and runs the driver's steps through its own loop, as a
  // program waiting for its user does.
  void Drive(std::vector<pal::ui::Step> steps);
  // Dispatches what the thread's queue holds (timers that fell due too).
  static void Pump();
  // A point of a control's client area on the screen.
  static POINT OnScreen(HWND control, int x, int y);

  // What the host heard, one line each ("notify <code> item <i> sub <s>",
  // "command <code>", "draw <item>", "measure"), and a way to forget it.
  std::vector<std::string> heard;
  // Lines of the codes asked for only (by their notification codes).
  std::vector<std::string> Heard(std::initializer_list<UINT> codes) const;

  // Answers to WM_NOTIFY by code (0 unless set) and to custom draw by stage.
  std::function<LRESULT(NMHDR*)> on_notify;
  std::function<void(DRAWITEMSTRUCT*)> on_draw;
  UINT measured_height = 0;  // the answer to WM_MEASUREITEM, 0 leaves it

 private:
  static LRESULT Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  HWND window_ = nullptr;
};

// The text of a notification code ("LVN_ITEMCHANGED"), or its number.
std::string NotifyName(UINT code);

}  // namespace pal::test
