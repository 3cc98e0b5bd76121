// Test support: bitpack.dll loaded by its file name and its six functions
// resolved by name, as the page-description engine binds it, plus a driver
// that runs one bitmap through them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "bitpack/kvcmp.h"

namespace bitpack::test {

struct BitpackModule {
  PFN_KVCMP_LOADCOMPRESS LoadCompress = nullptr;
  PFN_KVCMP_INITBITMAP InitBitmap = nullptr;
  PFN_KVCMP_COMPRESSBITMAP CompressBitmap = nullptr;
  PFN_KVCMP_GETBITMAP GetBitmap = nullptr;
  PFN_KVCMP_FINISHBITMAP FinishBitmap = nullptr;
  PFN_KVCMP_FREECOMPRESS FreeCompress = nullptr;
  std::string error;  // why loading failed, empty when it worked

  // The module of this process, loaded on first use and kept.
  static const BitpackModule& Get();
  bool Loaded() const { return error.empty(); }
};

// Runs one bitmap through a compressor: init, one compress call per entry of
// `calls` (row counts; all rows in one call when empty), a fetch after each,
// finish. Any status other than 0 fails the calling test.
std::vector<std::uint8_t> Compress(HANDLE compressor, LONG type, const Bitmap& bitmap,
                                   const std::vector<DWORD>& calls = {});

}  // namespace bitpack::test
