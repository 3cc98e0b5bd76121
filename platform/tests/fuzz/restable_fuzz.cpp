// Fuzz entry of the resource-table reader and the version-block queries: a
// table read from a damaged module file is refused or read within bounds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "pal/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy, so that reads past the input are caught by the sanitizer.
  std::vector<BYTE> table(data, data + size);
  const BYTE* block = nullptr;
  DWORD block_size = 0;
  if (!pal::VersionBlockOfTable(table.data(), table.size(), &block, &block_size)) return 0;
  std::vector<BYTE> copy(block, block + block_size);
  for (const char16_t* path : {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904B0\\FileVersion",
                               u"\\StringFileInfo", u"\\\\x\\"}) {
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(copy.data(), path, &value, &length)) {
      volatile BYTE sink = 0;
      const BYTE* v = static_cast<const BYTE*>(value);
      if (v < copy.data() || v > copy.data() + copy.size()) __builtin_trap();
      if (length) sink = *v;
      (void)sink;
    }
  }
  return 0;
}
