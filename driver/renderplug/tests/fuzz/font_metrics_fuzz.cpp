// Fuzzes the reading of device-font metrics blocks: they come from the
// device data files, so any bytes must give a font entry whose width lookups
// stay inside the block.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Qdv.h"
#include "QdvDeviceFont.h"
#include "pal/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) return 0;
  QdvContext context;
  std::memset(&context, 0, sizeof context);
  context.start_tag = context.end_tag = kQdvTag;
  context.heap = HeapCreate(0, 8192, 0);
  if (QdvDeviceFont* font = QdvMakeDeviceFont(&context, data, static_cast<DWORD>(size))) {
    volatile SHORT sink = 0;
    for (DWORD code : {0u, 32u, 65u, 0x80u, 0xFFu, 0x100u, 0x3042u, 0xFFFFu})
      sink = static_cast<SHORT>(sink + QdvCharToGlyph(&font->map, static_cast<WORD>(code)));
    HeapFree(context.heap, 0, font);
  }
  HeapDestroy(context.heap);
  return 0;
}
