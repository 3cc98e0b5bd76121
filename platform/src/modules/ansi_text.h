// ANSI text of the A functions (LoadLibraryA, CryptAcquireContextA,
// OutputDebugStringA, ...): converted through the ANSI code page, as the
// system's A functions convert before calling their W forms.
#pragma once

#include <optional>
#include <string>

#include "pal/codepage.h"

namespace pal {

// The wide form of a NUL-terminated ANSI text; nullopt for null or text the
// code page cannot convert.
inline std::optional<std::u16string> AnsiToWide(LPCSTR text) {
  if (!text) return std::nullopt;
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n) != n) return std::nullopt;
  out.pop_back();  // the terminating NUL
  return out;
}

}  // namespace pal
