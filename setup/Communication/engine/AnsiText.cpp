#include "engine/AnsiText.h"

#include "pal/codepage.h"

BOOL WideToAnsiString(std::u16string_view wide, std::string* ansi) {
  if (!ansi) return FALSE;
  if (wide.empty()) {
    ansi->clear();
    return TRUE;
  }
  int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return FALSE;
  std::string bytes(static_cast<size_t>(length), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), length, nullptr,
                          nullptr) != length)
    return FALSE;
  *ansi = std::move(bytes);
  return TRUE;
}
