// The number boxes' text checks over arbitrary typed texts: whole numbers
// and decimals in each scale, with one- and two-character separators. An
// accepted decimal prints back to a text the check accepts again with the
// same value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "EditBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int scale_choice = data[0] % 4;
  const std::u16string separator = data[1] & 1 ? u",," : (data[1] & 2 ? u"," : u".");
  std::u16string text;
  for (size_t i = 2; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  static const int kScales[] = {1, 10, 100, 1000};
  const int scale = kScales[scale_choice];
  const int places = scale_choice;

  std::u16string whole = text;
  Kvpf::IsInvalidIntegerText(whole, [](int n) { return n; }, -100000, 100000);

  int value = 0;
  if (!Kvpf::IsInvalidDecimalText(text, scale, places, separator, -1000000, 1000000, value)) {
    std::u16string printed;
    Kvpf::FormatDecimalText(printed, value, scale, places, separator, false);
    int again = 0;
    if (Kvpf::IsInvalidDecimalText(printed, scale, places, separator, -1000000, 1000000, again) || again != value)
      __builtin_trap();
  }
  int parsed = 0;
  Kvpf::ParseDecimalText(text, parsed, scale, places, separator, true);
  return 0;
}
