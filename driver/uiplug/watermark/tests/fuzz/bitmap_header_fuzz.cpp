// Fuzz entry for the headers of a bitmap watermark's BMP file: the first two
// bytes give how many zero bytes follow the input in the file (up to 64 KB),
// so that sizes and offsets meet files of every length; the rest begins the
// file. A block that comes back holds its header, a colour table of at most
// 256 entries and an image that the file held whole behind the bits'
// offset, and an uncompressed image holds all its rows.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "WatermarkBitmapFile.h"
#include "pal/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::string path = "/tmp/wm_header_fuzz_" + std::to_string(getpid()) + ".bmp";
  static const std::u16string windows = pal::ToWindowsPath(path);
  const size_t padding = data[0] | (data[1] << 8);
  std::vector<char> file(data + 2, data + size);
  file.resize(file.size() + padding, 0);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
  HGLOBAL block = Kvpf::LoadBitmapFile(windows, (data[0] & 1) != 0, data[1] % 101);
  if (!block) return 0;
  BITMAPINFOHEADER header{};
  if (!Kvpf::GetBitmapInfoHeader(block, &header)) std::abort();
  if (header.biSize != 40 || header.biClrUsed > 256) std::abort();
  if (GlobalSize(block) != 40 + header.biClrUsed * 4 + uint64_t{header.biSizeImage}) std::abort();
  DWORD offset = 0;
  std::memcpy(&offset, file.data() + 10, 4);
  if (offset && uint64_t{offset} + header.biSizeImage > file.size()) std::abort();
  const uint64_t row = (uint64_t{header.biBitCount} * static_cast<uint32_t>(header.biWidth) + 31) / 32 * 4;
  const uint64_t height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(header.biHeight)));
  if (header.biCompression == 0 && row * height > header.biSizeImage) std::abort();
  GlobalFree(block);
  return 0;
}
