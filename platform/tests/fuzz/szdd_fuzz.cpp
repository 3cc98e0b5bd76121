// Fuzz entry for the SZDD reader: any bytes either expand to exactly the size
// their header names or are refused; nothing is read outside the input.
#include <cstdint>
#include <span>

#include "pal/lz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  auto expanded = pal::ExpandSzdd(bytes);
  if (expanded) {
    if (size < 14 || !pal::IsSzdd(bytes)) __builtin_trap();
    uint32_t claimed = data[10] | (data[11] << 8) | (data[12] << 16) | (static_cast<uint32_t>(data[13]) << 24);
    if (expanded->size() != claimed) __builtin_trap();
  }
  return 0;
}
