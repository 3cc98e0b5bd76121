#include "WatermarkBitmapFile.h"

#include <cstdlib>
#include <cstring>

namespace Kvpf {

namespace {

constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kChunk = 0x8000;

BYTE Grey(BYTE red, BYTE green, BYTE blue) { return static_cast<BYTE>(((red + blue) * 85 + green * 86) >> 8); }
BYTE Lighten(BYTE c, int density) { return static_cast<BYTE>(c + (255 - c) * (100 - density) / 100); }

// A core header's fields as they lie in the file.
struct CoreHeader {
  DWORD size;
  WORD width;
  WORD height;
  WORD planes;
  WORD bit_count;
};

DWORD BitCountEntries(WORD bits) {
  switch (bits) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// The file's position and size in 64 bits; false when either is unknown.
bool PositionAndSize(HANDLE file, uint64_t& position, uint64_t& size) {
  LARGE_INTEGER here{}, total{};
  if (!SetFilePointerEx(file, LARGE_INTEGER{}, &here, FILE_CURRENT) || !GetFileSizeEx(file, &total) ||
      here.QuadPart < 0 || total.QuadPart < 0)
    return false;
  position = static_cast<uint64_t>(here.QuadPart);
  size = static_cast<uint64_t>(total.QuadPart);
  return true;
}

bool SeekTo(HANDLE file, uint64_t position) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(position);
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

// The bytes the rows of an uncompressed image take: DWORD-aligned rows of
// the bit count times the width, |height| of them.
uint64_t RowsSize(const BITMAPINFOHEADER& header) {
  const uint64_t row = (static_cast<uint64_t>(header.biBitCount) * static_cast<uint32_t>(header.biWidth) + 31) / 32 * 4;
  const int64_t height = header.biHeight;
  return row * static_cast<uint64_t>(height < 0 ? -height : height);
}

}  // namespace

DWORD GetColorTableSize(const BITMAPINFOHEADER& header) {
  if (header.biSize == kInfoHeaderSize && header.biClrUsed) return header.biClrUsed;
  return BitCountEntries(header.biBitCount);
}

void LightenColorTable(RGBQUAD* table, DWORD entries, int density) {
  for (DWORD i = 0; table && i < entries; ++i) {
    table[i].rgbBlue = Lighten(table[i].rgbBlue, density);
    table[i].rgbGreen = Lighten(table[i].rgbGreen, density);
    table[i].rgbRed = Lighten(table[i].rgbRed, density);
  }
}

DWORD ReadFileChunked(HANDLE file, void* buffer, DWORD size) {
  auto* at = static_cast<BYTE*>(buffer);
  DWORD left = size, got = 0;
  while (left > kChunk) {
    if (!ReadFile(file, at, kChunk, &got, nullptr) || got != kChunk) return 0;
    at += kChunk;
    left -= kChunk;
  }
  if (!ReadFile(file, at, left, &got, nullptr) || got != left) return 0;
  return size;
}

// A damaged file (a size, an offset or a colour count that the file cannot
// hold) gives no bitmap: every figure is checked against the file's size in
// 64 bits before any memory is taken for it.
HGLOBAL ReadBitmapHeader(HANDLE file, bool grey, int density) {
  uint64_t start = 0, fileSize = 0;
  if (!PositionAndSize(file, start, fileSize)) return nullptr;
  BYTE file_header[14];
  DWORD got = 0;
  if (!ReadFile(file, file_header, sizeof file_header, &got, nullptr) || got != sizeof file_header ||
      file_header[0] != 'B' || file_header[1] != 'M')
    return nullptr;
  BITMAPINFOHEADER header{};
  if (!ReadFile(file, &header, sizeof header, &got, nullptr) || got != sizeof header) return nullptr;
  const bool core = header.biSize == kCoreHeaderSize;
  if (core) {
    CoreHeader c;
    std::memcpy(&c, &header, sizeof c);
    header = BITMAPINFOHEADER{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = c.width;
    header.biHeight = c.height;
    header.biPlanes = c.planes;
    header.biBitCount = c.bit_count;
    header.biClrUsed = BitCountEntries(c.bit_count);
    if (!SeekTo(file, start + 14 + kCoreHeaderSize)) return nullptr;
  } else if (header.biSize != kInfoHeaderSize) {
    return nullptr;
  }
  if (header.biWidth < 0 || header.biHeight == INT32_MIN) return nullptr;
  const uint64_t rows = RowsSize(header);
  if (header.biSizeImage == 0) {
    if (rows > UINT32_MAX) return nullptr;
    header.biSizeImage = static_cast<DWORD>(rows);
  } else if (header.biCompression == BI_RGB && header.biSizeImage < rows) {
    // The drawing reads whole rows: an image smaller than its rows is damaged.
    return nullptr;
  }
  if (header.biClrUsed == 0) header.biClrUsed = GetColorTableSize(header);
  // A table can hold no more colours than the bits can name (256 at most),
  // and the block's header counts exactly the entries it holds.
  const DWORD entries = std::min<DWORD>(header.biClrUsed, 256);
  header.biClrUsed = entries;
  DWORD offset = 0;
  std::memcpy(&offset, file_header + 10, 4);
  if (offset && start + offset > fileSize) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, kInfoHeaderSize + entries * sizeof(RGBQUAD));
  if (!block) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(bytes, &header, sizeof header);
  auto* table = reinterpret_cast<RGBQUAD*>(bytes + kInfoHeaderSize);
  for (DWORD i = 0; i < entries; ++i) {
    BYTE entry[4] = {};
    const DWORD width = core ? 3 : 4;
    if (!ReadFile(file, entry, width, &got, nullptr) || got != width) break;
    table[i] = {entry[0], entry[1], entry[2], core ? BYTE{0} : entry[3]};
    if (grey && !(entry[0] == entry[1] && entry[1] == entry[2])) {
      const BYTE g = Grey(entry[2], entry[1], entry[0]);
      table[i] = {g, g, g, 0};
    }
  }
  LightenColorTable(table, entries, density);
  GlobalUnlock(block);
  if (offset && !SeekTo(file, start + offset)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

HGLOBAL ReadBitmapBits(HANDLE file, HGLOBAL block, bool grey, int density) {
  BITMAPINFOHEADER header{};
  if (!GetBitmapInfoHeader(block, &header)) {
    GlobalFree(block);
    return nullptr;
  }
  const DWORD table = std::min<DWORD>(header.biClrUsed, 256) * sizeof(RGBQUAD);
  // The image can be no larger than what the file still holds; the bits'
  // offset may lie past the end, which leaves nothing.
  uint64_t here = 0, size = 0;
  if (!PositionAndSize(file, here, size) || here > size || header.biSizeImage > size - here) {
    GlobalFree(block);
    return nullptr;
  }
  const uint64_t total = uint64_t{kInfoHeaderSize} + table + header.biSizeImage;
  HGLOBAL grown = total > UINT32_MAX ? nullptr : GlobalReAlloc(block, static_cast<SIZE_T>(total), GHND);
  if (!grown) {
    GlobalFree(block);
    return nullptr;
  }
  auto* bytes = static_cast<BYTE*>(GlobalLock(grown));
  BYTE* bits = bytes + kInfoHeaderSize + table;
  ReadFileChunked(file, bits, header.biSizeImage);
  if (table == 0 && header.biBitCount == 24 && header.biWidth > 0 && header.biHeight != INT32_MIN) {
    const uint64_t width = static_cast<uint32_t>(header.biWidth);
    const uint64_t rows = static_cast<uint32_t>(std::abs(header.biHeight));
    const uint64_t stride = width * 3 + width % 4;
    // Only rows that lie inside the image are touched.
    for (uint64_t row = 0; row < rows && (row + 1) * stride <= header.biSizeImage; ++row) {
      BYTE* p = bits + row * stride;
      for (uint64_t col = 0; col < width; ++col, p += 3) {
        if (density != 100)
          for (int k = 0; k < 3; ++k) p[k] = Lighten(p[k], density);
        if (grey && !(p[0] == p[1] && p[1] == p[2])) p[0] = p[1] = p[2] = Grey(p[2], p[1], p[0]);
      }
    }
  }
  GlobalUnlock(grown);
  return grown;
}

bool GetBitmapInfoHeader(HGLOBAL block, BITMAPINFOHEADER* out) {
  if (!out || !block || GlobalSize(block) < kInfoHeaderSize) return false;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  if (!bytes) return false;
  std::memcpy(out, bytes, sizeof *out);
  GlobalUnlock(block);
  if (out->biSize == kInfoHeaderSize && out->biSizeImage == 0) out->biSizeImage = static_cast<DWORD>(RowsSize(*out));
  return true;
}

HGLOBAL LoadBitmapFile(const std::u16string& path, bool grey, int density) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !file) return nullptr;
  HGLOBAL block = ReadBitmapHeader(file, grey, density);
  if (block) block = ReadBitmapBits(file, block, grey, density);
  CloseHandle(file);
  return block;
}

}  // namespace Kvpf
