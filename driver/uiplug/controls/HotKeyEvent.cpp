#include "HotKeyEvent.h"

#include <string>

namespace Kvpf {

namespace {

constexpr UINT kKeyD = 'D';
constexpr UINT kKeyH = 'H';

bool IsDigitOrLetterKey(UINT key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

}  // namespace

UINT CHotKeyEvent::KeyOfAccessCharacter(char character) {
  if (character >= '0' && character <= '9') return static_cast<UINT>(character);
  if (character >= 'A' && character <= 'Z') return static_cast<UINT>(character);
  if (character >= 'a' && character <= 'z') return static_cast<UINT>(character - 'a' + 'A');
  return 0;
}

LRESULT CHotKeyEvent::OnKey() {
  const UINT key = static_cast<UINT>(msg_.wParam);
  switch (msg_.message) {
    case WM_KEYDOWN:
      if (key != VK_F1) return 0;
      dataMgr_.SetValue("IsHelpHotKeyDown", "True");
      if (control_.ValidateOnApply()) control_.OnHelp(msg_);
      return 1;
    case WM_SYSKEYDOWN: {
      if (!IsDigitOrLetterKey(key)) return 0;
      if (key == kKeyD) {
        dataMgr_.SetValue("IsDefultCancelBtnDown", "True");
        return 1;
      }
      if (key == kKeyH) {
        if (!control_.ValidateOnApply()) dataMgr_.SetValue("IsHelpHotKeyDown", "True");
        return 1;
      }
      SendMessageW(dialog_, WM_UPDATEHOTKEYTABLE, 0, 0);
      std::string table;
      if (dataMgr_.GetValue("HotKeyTable", table) != S_OK) table.clear();
      for (char c : table) {
        if (KeyOfAccessCharacter(c) != key) continue;
        // The access key moves the focus on; a text that cannot be taken
        // keeps it in the field.
        if (!control_.ValidateOnApply()) SetFocus(editWindow_);
        break;
      }
      return 1;
    }
    case WM_SYSKEYUP:
      if (key != kKeyD) return 0;
      dataMgr_.SetValue("IsDefultCancelBtnDown", "False");
      return 1;
    default:
      return 0;
  }
}

LRESULT CHotKeyEvent_DeleteAction::OnKey() {
  if (msg_.message == WM_SYSKEYDOWN && msg_.wParam == 'D' && !control_.ValidateForHotKey()) {
    SetFocus(editWindow_);
    return 1;
  }
  return CHotKeyEvent::OnKey();
}

}  // namespace Kvpf
