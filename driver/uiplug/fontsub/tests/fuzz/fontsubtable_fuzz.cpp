// Fuzz entry for the stored "FontSubTable" value as the Unidrv variant loads
// it: every pair read lies inside the value, and a table written from the
// pairs reads back as the same pairs.
#include <cstdint>
#include <cstdlib>

#include "FontSubstitute.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pairs = Kvpf::DecodeFontSubTable(data, size);
  size_t units = 0;
  for (const auto& [truetype, file] : pairs) {
    if (truetype.empty()) std::abort();
    units += truetype.size() + file.size() + 2;
  }
  if (units * 2 > size) std::abort();
  const auto bytes = Kvpf::EncodeFontSubTable(pairs);
  if (Kvpf::DecodeFontSubTable(bytes.data(), bytes.size()) != pairs) std::abort();
  return 0;
}
