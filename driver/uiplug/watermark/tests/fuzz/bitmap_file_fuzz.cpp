// Fuzz entry for the BMP file of a bitmap watermark: the bytes are the file;
// the first byte also picks grey and the density. A block that comes back
// holds exactly its header, colour table and image.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "WatermarkBitmapFile.h"
#include "pal/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/wm_bitmap_fuzz_" + std::to_string(getpid()) + ".bmp";
  static const std::u16string windows = pal::ToWindowsPath(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  const bool grey = size && (data[0] & 1);
  const int density = size ? data[0] % 101 : 100;
  HGLOBAL block = Kvpf::LoadBitmapFile(windows, grey, density);
  if (block) {
    BITMAPINFOHEADER header{};
    if (!Kvpf::GetBitmapInfoHeader(block, &header)) std::abort();
    const size_t table = std::min<DWORD>(header.biClrUsed, 256) * 4;
    if (GlobalSize(block) != 40 + table + header.biSizeImage) std::abort();
    GlobalFree(block);
  }
  return 0;
}
