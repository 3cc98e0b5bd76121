// Fuzz entry for the code-page conversions: any bytes through
// MultiByteToWideChar in each supported code page, and the result back
// through WideCharToMultiByte. A conversion back without best fit that needs
// no default character must give the same wide text again.
#include <cstdint>
#include <string>

#include "pal/codepage.h"

namespace {

const UINT kPages[] = {CP_UTF8, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950};

std::u16string ToWide(UINT cp, DWORD flags, const std::string& bytes) {
  int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string w(static_cast<size_t>(n), u'\0');
  if (MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), w.data(), n) != n) __builtin_trap();
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  UINT cp = kPages[data[0] % (sizeof kPages / sizeof kPages[0])];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::u16string wide = ToWide(cp, 0, bytes);
  if (wide.empty()) __builtin_trap();  // lenient decoding always yields text
  ToWide(cp, MB_ERR_INVALID_CHARS, bytes);

  BOOL used = FALSE;
  BOOL* used_arg = cp == CP_UTF8 ? nullptr : &used;
  DWORD flags = cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int n = WideCharToMultiByte(cp, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, used_arg);
  if (n <= 0) __builtin_trap();
  std::string back(static_cast<size_t>(n), '\0');
  if (WideCharToMultiByte(cp, flags, wide.data(), static_cast<int>(wide.size()), back.data(), n, nullptr, used_arg) !=
      n)
    __builtin_trap();
  if (!used && ToWide(cp, 0, back) != wide) __builtin_trap();

  // The input read as UTF-16 through the best-fit path must not crash either.
  std::u16string raw((size - 1) / 2, u'\0');
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<char16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8);
  if (!raw.empty() && cp != CP_UTF8) {
    char out[64];
    WideCharToMultiByte(cp, 0, raw.data(), static_cast<int>(raw.size()), out, sizeof out, "*", &used);
  }
  return 0;
}
