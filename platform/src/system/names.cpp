// The user and computer names: the layer's settings "user" and "computer", or
// "user" and the host's name as Windows would show it.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace {

std::u16string UserName() {
  return pal::ToUtf16(pal::Setting("user").value_or("user"));
}

// Windows gives the NetBIOS name, never longer than 15 characters.
std::u16string ComputerName() {
  if (auto name = pal::Setting("computer")) return pal::ToUtf16(*name).substr(0, MAX_COMPUTERNAME_LENGTH);
  // A NetBIOS name: the host name up to its first dot, in capitals, at most 15
  // characters.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return u"LOCALHOST";
  std::string name(host);
  name = name.substr(0, std::min(name.find('.'), size_t{MAX_COMPUTERNAME_LENGTH}));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return pal::ToUtf16(name);
}

// Copies a name and its terminating zero into a caller's buffer of *size
// characters. Too small a buffer fails with `short_error` and *size the
// characters needed, the zero counted; on success *size is the length with
// the zero when `count_zero`, else without it.
BOOL GiveName(std::u16string (*get)(), LPWSTR buffer, LPDWORD size, DWORD short_error, bool count_zero) {
  try {
    if (!size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::u16string name = get();
    DWORD needed = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < needed) {
      *size = needed;
      SetLastError(short_error);
      return FALSE;
    }
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    *size = count_zero ? needed : needed - 1;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // namespace

PAL_EXPORT BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  return GiveName(UserName, buffer, size, ERROR_INSUFFICIENT_BUFFER, true);
}

PAL_EXPORT BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  return GiveName(ComputerName, buffer, size, ERROR_BUFFER_OVERFLOW, false);
}
