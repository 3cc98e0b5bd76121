// Fuzz entry for the IPv6 texts a user types into the IP pages: the input as
// a text, checked, and when it passes, its groups read and written out in
// full; the full form must pass the check again and read back the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "net/IPv6Utl.h"
#include "pal/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = pal::ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  CIPv6Utl utl;
  if (!utl.IsValidIPv6Address(text)) return 0;
  DWORD groups[8] = {};
  utl.ParseGroups(text, groups);
  for (DWORD group : groups)
    if (group > 0xFFFF) __builtin_trap();
  std::u16string full;
  utl.ExpandAddress(&full, text);
  if (full.size() != 39 || !utl.IsValidIPv6Address(full)) __builtin_trap();
  DWORD again[8] = {};
  utl.ParseGroups(full, again);
  if (std::memcmp(groups, again, sizeof groups) != 0) __builtin_trap();
  return 0;
}
