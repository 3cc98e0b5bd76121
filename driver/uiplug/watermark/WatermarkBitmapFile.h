// The BMP file of a bitmap watermark read into one movable global block that
// StretchDIBits can use directly (40-byte header, colour table, rows), its
// colours lightened by the watermark's density and, for a monochrome job,
// turned into grey levels. Files with the 40-byte header or the older
// 12-byte core header are read; nothing else.
#pragma once

#include <string>

#include "pal/files.h"
#include "pal/gdi.h"
#include "pal/memory.h"
#include "pal/types.h"

namespace Kvpf {

HGLOBAL LoadBitmapFile(const std::u16string& path, bool grey, int density);
HGLOBAL ReadBitmapHeader(HANDLE file, bool grey, int density);
HGLOBAL ReadBitmapBits(HANDLE file, HGLOBAL block, bool grey, int density);
DWORD ReadFileChunked(HANDLE file, void* buffer, DWORD size);
DWORD GetColorTableSize(const BITMAPINFOHEADER& header);
bool GetBitmapInfoHeader(HGLOBAL block, BITMAPINFOHEADER* out);
void LightenColorTable(RGBQUAD* table, DWORD entries, int density);

}  // namespace Kvpf
