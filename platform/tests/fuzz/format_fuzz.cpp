// Fuzz entry for the printf-style formatters and the message formatter: any
// format string, wide or narrow, through each family, with an argument list
// that every conversion can read safely (valid string pointers and doubles).
//
// Input: byte 0 picks the family and the buffer size, the rest is the format
// (UTF-16LE pairs for the wide families). Formats with more than eight
// argument-taking marks are skipped, so no conversion reads past the list.
#include <cstdint>
#include <cstring>
#include <string>

#include "pal/memory.h"
#include "pal/strings.h"

namespace {

const char16_t kText[] = u"ab\u00E9\u65E5";

template <typename C>
bool FewArguments(const std::basic_string<C>& fmt) {
  int marks = 0;
  for (C c : fmt)
    if (c == C('%') || c == C('*')) ++marks;
  return marks <= 8;
}

#define PAL_FUZZ_ARGS                                                                                             \
  kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, \
      kText, kText, kText, kText, kText, kText, kText, kText, 1.5, -2.25, 1e300, 0.0, 3.0, 4.0, 5.0, 6.0

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  unsigned mode = data[0] % 8;
  size_t cap = 1 + data[0] / 8;  // 1..32
  const uint8_t* body = data + 1;
  size_t n = size - 1;
  if (mode < 4) {
    std::u16string fmt(n / 2, u'\0');
    for (size_t i = 0; i < fmt.size(); ++i) fmt[i] = static_cast<char16_t>(body[2 * i] | body[2 * i + 1] << 8);
    // The message formatter reads its inserts from an array that covers %99
    // and the widths after it.
    DWORD_PTR inserts[128];
    for (DWORD_PTR& v : inserts) v = reinterpret_cast<DWORD_PTR>(kText);
    WCHAR* message = nullptr;
    if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                       fmt.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&message), 0, reinterpret_cast<va_list*>(inserts)))
      LocalFree(message);
    if (!FewArguments(fmt)) return 0;
    WCHAR buf[1100];
    switch (mode) {
      case 0:
        _snwprintf(buf, cap, fmt.c_str(), PAL_FUZZ_ARGS);
        break;
      case 1:
        swprintf_s(buf, cap, fmt.c_str(), PAL_FUZZ_ARGS);
        break;
      case 2:
        wsprintfW(buf, fmt.c_str(), PAL_FUZZ_ARGS);
        break;
      default:
        StringCchPrintfW(buf, cap, fmt.c_str(), PAL_FUZZ_ARGS);
        break;
    }
  } else {
    std::string fmt(reinterpret_cast<const char*>(body), n);
    fmt = fmt.c_str();
    if (!FewArguments(fmt)) return 0;
    char buf[1100];
    switch (mode) {
      case 4:
        _snprintf(buf, cap, fmt.c_str(), PAL_FUZZ_ARGS);
        break;
      case 5:
        sprintf_s(buf, cap, fmt.c_str(), PAL_FUZZ_ARGS);
        break;
      case 6:
        wsprintfA(buf, fmt.c_str(), PAL_FUZZ_ARGS);
        break;
      default:
        StringCchPrintfA(buf, cap, fmt.c_str(), PAL_FUZZ_ARGS);
        break;
    }
  }
  return 0;
}
