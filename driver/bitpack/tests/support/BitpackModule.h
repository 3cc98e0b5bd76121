// Test support: bitpack.dll loaded as the page-description engine binds it:
// from the driver folder by its file name through LoadLibraryW, its six
// functions resolved by name through GetProcAddress. Plus a driver that runs
// one bitmap through them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "bitpack/kvcmp.h"

namespace bitpack::test {

// Where the engine finds the library: the printer driver's folder.
inline constexpr char16_t kDriverFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

struct BitpackModule {
  HMODULE module = nullptr;
  PFN_KVCMP_LOADCOMPRESS LoadCompress = nullptr;
  PFN_KVCMP_INITBITMAP InitBitmap = nullptr;
  PFN_KVCMP_COMPRESSBITMAP CompressBitmap = nullptr;
  PFN_KVCMP_GETBITMAP GetBitmap = nullptr;
  PFN_KVCMP_FINISHBITMAP FinishBitmap = nullptr;
  PFN_KVCMP_FREECOMPRESS FreeCompress = nullptr;
  std::string error;  // why loading failed, empty when it worked

  // Installs the built library in the driver folder of the current sandbox
  // root and loads it from there.
  static BitpackModule Load();
  void Unload();
  bool Loaded() const { return error.empty(); }
};

// Runs one bitmap through a compressor: init, one compress call per entry of
// `calls` (row counts; all rows in one call when empty), a fetch after each,
// finish. Any status other than 0 fails the calling test.
std::vector<std::uint8_t> Compress(const BitpackModule& m, HANDLE compressor, LONG type, const Bitmap& bitmap,
                                   const std::vector<DWORD>& calls = {});

}  // namespace bitpack::test
