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

// Copies the first `length` bytes of `text` into a field of N bytes, cut to
// N - 1 and the rest of the field zeroed.
template <size_t N>
void ZPHCutText(char (&field)[N], const char* text, size_t length) {
  size_t n = length < N - 1 ? length : N - 1;
  std::memcpy(field, text, n);
  std::memset(field + n, 0, N - n);
}
