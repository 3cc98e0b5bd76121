// The caret of each thread: its owner and how often it was hidden.
#include "pal/errors.h"
#include "pal/user.h"

namespace {

// Keeps one caret record per thread, which creating replaces, destroying clears, and showing or
// hiding adjusts through the check in Owns.
struct Caret {
  HWND owner = nullptr;
  int hidden = 0;
};
thread_local Caret caret;

bool Owns(HWND window) {
  // An owner destroyed in the meantime loses the caret here, before the check. A null window
  // stands for whichever window owns it.
  if (caret.owner && !IsWindow(caret.owner)) caret = Caret{};
  if (caret.owner && (!window || window == caret.owner)) return true;
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

}  // namespace

PAL_EXPORT BOOL CreateCaret(HWND window, HBITMAP, int, int) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A new caret starts hidden once, so one ShowCaret brings the count to 0.
  caret = Caret{window, 1};
  return TRUE;
}

PAL_EXPORT BOOL DestroyCaret() {
  if (!caret.owner) return FALSE;
  caret = Caret{};
  return TRUE;
}

PAL_EXPORT BOOL ShowCaret(HWND window) {
  if (!Owns(window)) return FALSE;
  if (caret.hidden > 0) --caret.hidden;
  return TRUE;
}

PAL_EXPORT BOOL HideCaret(HWND window) {
  if (!Owns(window)) return FALSE;
  ++caret.hidden;
  return TRUE;
}
