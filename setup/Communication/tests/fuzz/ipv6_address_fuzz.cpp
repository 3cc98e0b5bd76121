// Fuzz entry for the engine's IPv6 texts: the bytes as the text of an
// address. Whatever the socket library reads as an address, the full form
// the printer's commands take holds exactly that address, directly and after
// the normalisation; the comparison agrees with the socket library.
#include <arpa/inet.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "net/IPv6Utl.h"
#include "pal/strings.h"

namespace {

std::string FullForm(const unsigned char* bytes) {
  char out[40];
  std::snprintf(out, sizeof out, "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 96) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  // The first NUL ends a C text; the engine's texts have none.
  if (text.find('\0') != std::string::npos) return 0;
  std::u16string wide;
  for (unsigned char c : text) wide += static_cast<char16_t>(c);

  CIPv6Utl utl;
  std::u16string normal, full, direct;
  const BOOL normalised = utl.Normalize(wide, &normal);
  const BOOL expanded = utl.ExpandAddress(&direct, wide);
  utl.IsValidIPv6Address(wide);
  utl.CountColons(wide);

  unsigned char bytes[16];
  if (inet_pton(AF_INET6, text.c_str(), bytes) != 1) return 0;
  const std::string oracle = FullForm(bytes);
  if (!expanded || pal::ToUtf8(direct) != oracle) __builtin_trap();
  if (normalised) {
    if (!utl.ExpandAddress(&full, normal) || pal::ToUtf8(full) != oracle) __builtin_trap();
    if (!utl.IsSameAddress(wide, pal::ToUtf16(oracle))) __builtin_trap();
  }
  return 0;
}
