// The checking edit fields (see UiEdit.h).
#include "UiEdit.h"

#include <cstdio>
#include <cstring>

#include "pal/codepage.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace {

bool IsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

bool IsAddressCharacter(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-' ||
         c == u'.' || c == u':' || c == u'_';
}

// The ASCII text of a field (its characters are checked to be ASCII).
bool CopyAscii(const std::u16string& text, char* out, std::size_t size) {
  if (!out || size == 0 || text.size() + 1 > size) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0x7F) return false;
    out[i] = static_cast<char>(text[i]);
  }
  out[text.size()] = '\0';
  return true;
}

void SetStyle(HWND edit, DWORD bits) {
  SetWindowLongW(edit, GWL_STYLE, static_cast<LONG>(static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE)) | bits));
}

}  // namespace

HWND CUiEditControl::Edit(int index) const { return dialog_ ? GetDlgItem(dialog_, first_id_ + index) : nullptr; }

std::u16string CUiEditControl::Text(int index) const {
  WCHAR text[260] = {};
  if (HWND edit = Edit(index)) GetWindowTextW(edit, text, 260);
  return text;
}

void CUiEditControl::Enable(bool on) {
  for (int i = 0; i < count_; ++i)
    if (HWND edit = Edit(i)) EnableWindow(edit, on ? TRUE : FALSE);
}

bool CUiEditControl::OnCommand(int id, int code) {
  if (!Holds(id)) return false;
  if (code == EN_UPDATE && !restoring_) OnChange(id - first_id_);
  return true;
}

bool CUiEditControl::GetValue(char*, std::size_t) { return false; }
bool CUiEditControl::SetValue(const char*) { return false; }

void CUiEditControl::Init(HWND dialog, const char*) { Attach(dialog); }

void CUiEditControl::Refuse(int index) {
  HWND edit = Edit(index);
  if (!edit) return;
  DWORD start = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  restoring_ = true;
  SetWindowTextW(edit, accepted_[index].c_str());
  restoring_ = false;
  // The caret goes back to where the refused character was typed.
  DWORD caret = start > 0 ? start - 1 : 0;
  if (caret > accepted_[index].size()) caret = static_cast<DWORD>(accepted_[index].size());
  SendMessageW(edit, EM_SETSEL, caret, static_cast<LPARAM>(caret));
  MessageBeep(MB_OK);
}

// --- four numbers ----------------------------------------------------------------

void CTcpipControl::Init(HWND dialog, const char* initial) {
  Attach(dialog);
  for (int i = 0; i < count_; ++i) {
    HWND edit = Edit(i);
    if (!edit) continue;
    SetStyle(edit, ES_NUMBER);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    EnableWindow(edit, TRUE);
    accepted_[i].clear();
  }
  SetValue(initial);
}

void CTcpipControl::OnChange(int index) {
  const std::u16string text = Text(index);
  int value = 0;
  bool number = !text.empty();
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') {
      number = false;
      break;
    }
    value = value * 10 + (c - u'0');
  }
  if (!text.empty() && (!number || value >= 256)) {
    Refuse(index);
    return;
  }
  accepted_[index] = text;
}

bool CTcpipControl::GetValue(char* out, std::size_t size) {
  int parts[4];
  for (int i = 0; i < 4; ++i) {
    const std::u16string text = Text(i);
    if (text.empty()) return false;
    parts[i] = 0;
    for (char16_t c : text) {
      if (c < u'0' || c > u'9') return false;
      parts[i] = parts[i] * 10 + (c - u'0');
    }
  }
  if (!out || size == 0) return false;
  const int n = std::snprintf(out, size, "%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
  return n > 0 && static_cast<std::size_t>(n) < size;
}

bool CTcpipControl::SetValue(const char* text) {
  if (!text) return false;
  char copy[32];
  const std::size_t length = strnlen(text, sizeof copy - 1);
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  int dots = 0;
  for (const char* c = copy; *c; ++c) dots += *c == '.';
  if (dots != 3) return false;
  const char* part = copy;
  for (int i = 0; i < 4; ++i) {
    int value = 0;
    int digits = 0;
    for (; *part && *part != '.'; ++part) {
      if (*part < '0' || *part > '9' || ++digits > 3) return false;
      value = value * 10 + (*part - '0');
    }
    if (value >= 256) return false;
    if (*part == '.') ++part;
    const std::u16string shown = digits ? pal::ToUtf16(std::to_string(value)) : std::u16string();
    if (HWND edit = Edit(i)) {
      accepted_[i] = shown;
      restoring_ = true;
      SetWindowTextW(edit, shown.c_str());
      restoring_ = false;
    }
  }
  return true;
}

// --- name or address ----------------------------------------------------------------

void CInetAddrControl::Init(HWND dialog, const char*) {
  Attach(dialog);
  if (HWND edit = Edit(0)) {
    SendMessageW(edit, EM_LIMITTEXT, 255, 0);
    EnableWindow(edit, TRUE);
  }
}

void CInetAddrControl::OnChange(int) {
  const std::u16string text = Text(0);
  for (char16_t c : text) {
    if (!IsAddressCharacter(c)) {
      // The character just typed goes again.
      if (HWND edit = Edit(0)) SendMessageW(edit, WM_CHAR, VK_BACK, 0);
      MessageBeep(MB_OK);
      return;
    }
  }
}

bool CInetAddrControl::GetValue(char* out, std::size_t size) {
  const std::u16string text = Text(0);
  if (text.empty() || text.size() > 256) return false;
  return CopyAscii(text, out, size);
}

// --- IPX ------------------------------------------------------------------------

void CIpxControl::Init(HWND dialog, const char*) {
  Attach(dialog);
  for (int i = 0; i < count_; ++i) {
    HWND edit = Edit(i);
    if (!edit) continue;
    SetStyle(edit, ES_UPPERCASE);
    SendMessageW(edit, EM_LIMITTEXT, i == 0 ? 8 : 12, 0);
    EnableWindow(edit, TRUE);
    accepted_[i].clear();
  }
}

void CIpxControl::OnChange(int index) {
  const std::u16string text = Text(index);
  for (char16_t c : text) {
    if (!IsHex(c)) {
      Refuse(index);
      return;
    }
  }
  accepted_[index] = text;
}

bool CIpxControl::GetValue(char* out, std::size_t size) {
  const std::u16string network = Text(0), node = Text(1);
  if (network.size() != 8 || node.size() != 12) return false;
  for (char16_t c : network + node)
    if (!IsHex(c)) return false;
  return CopyAscii(network + u":" + node, out, size);
}

// --- community ------------------------------------------------------------------

void CCommuNamControl::Init(HWND dialog, const char* initial) {
  Attach(dialog);
  HWND edit = Edit(0);
  if (!edit) return;
  SendMessageW(edit, EM_LIMITTEXT, 32, 0);
  SendMessageW(edit, EM_SETPASSWORDCHAR, u'*', 0);
  if (shown_) {
    SetValue(initial);
    preset_ = Text(0);
    return;
  }
  for (int id : {first_id_, note_id_, label_id_})
    if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, SW_HIDE);
}

bool CCommuNamControl::SetValue(const char* text) {
  HWND edit = Edit(0);
  if (!edit) return false;
  WCHAR wide[64] = {};
  if (text && *text) MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 63);
  restoring_ = true;
  SetWindowTextW(edit, wide);
  restoring_ = false;
  return true;
}

void CCommuNamControl::OnChange(int) {
  // Emptied by the user: what is typed next can be read.
  HWND edit = Edit(0);
  if (edit && GetWindowTextLengthW(edit) == 0) {
    SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
    InvalidateRect(edit, nullptr, TRUE);
  }
}

int CCommuNamControl::GetTextW(WCHAR* out, int capacity) const {
  if (!out || capacity <= 0) return 0;
  const int room = capacity < 33 ? capacity : 33;
  HWND edit = Edit(0);
  out[0] = 0;
  return edit ? GetWindowTextW(edit, out, room) : 0;
}

void CCommuNamControl::RestorePreset() {
  HWND edit = Edit(0);
  if (!edit) return;
  restoring_ = true;
  SetWindowTextW(edit, preset_.c_str());
  restoring_ = false;
  SendMessageW(edit, EM_SETPASSWORDCHAR, preset_.empty() ? 0 : u'*', 0);
  InvalidateRect(edit, nullptr, TRUE);
}
