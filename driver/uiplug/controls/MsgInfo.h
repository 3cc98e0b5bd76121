// One window message as a display object hands it to its controls, and the
// private messages of the display windows.
#pragma once

#include "pal/user.h"

namespace Kvpf {

// Posted to a display window (wParam and lParam 0) at most once per handled
// message: every control of the display refreshes.
inline constexpr UINT WM_UPDATECONTROLS = WM_APP + 1;
// Tabs only: shows the messages of the opening checks.
inline constexpr UINT WM_SHOWOPENINGMESSAGES = WM_APP + 2;
// Rebuilds the display's "HotKeyTable".
inline constexpr UINT WM_UPDATEHOTKEYTABLE = WM_APP + 4;

class CMsgInfo {
 public:
  CMsgInfo(UINT message, WPARAM wParam, LPARAM lParam, HWND dialog)
      : message(message), wParam(wParam), lParam(lParam), dialog(dialog) {}
  virtual ~CMsgInfo() = default;

  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // The dialog or property page that received the message.
  HWND dialog = nullptr;
  // Set once WM_UPDATECONTROLS has been posted for this message.
  bool updatePosted = false;
};

}  // namespace Kvpf
