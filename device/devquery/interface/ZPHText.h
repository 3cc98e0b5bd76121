// Bounded copies into the fixed text fields of the device query interface.
#pragma once

#include <cstring>

// Copies `text` with its terminator into a field of N bytes; false, and the
// field untouched, when the text does not fit.
template <size_t N>
bool ZPHCopyText(char (&field)[N], const char* text) {
  size_t n = strnlen(text, N);
  if (n >= N) return false;
  std::memcpy(field, text, n);
  std::memset(field + n, 0, N - n);
  return true;
}
