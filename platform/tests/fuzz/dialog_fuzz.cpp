// Fuzz entry for dialog templates: any bytes as a classic or extended
// template through dialog creation. A template that reads past its end must
// be refused; one that is accepted gives a dialog whose controls answer the
// driver's description and which goes away again.
#include <cstdint>

#include "pal/user.h"

namespace {

INT_PTR Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HWND dialog = pal::CreateDialogFromBytes(nullptr, data, size, nullptr, Proc, 0);
  if (!dialog) return 0;
  pal::ui::Describe(dialog);
  MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}, 0};
  IsDialogMessageW(dialog, &msg);
  if (!DestroyWindow(dialog) || IsWindow(dialog)) __builtin_trap();
  MSG drain;
  while (PeekMessageW(&drain, nullptr, 0, 0, PM_REMOVE)) {
  }
  return 0;
}
