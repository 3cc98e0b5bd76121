// Fuzz entry for BMP files: any bytes through the reader of LoadImageW's
// bitmap files. A file that reads past its end must be refused; an accepted
// one gives a bitmap that can be selected, read and deleted.
#include <cstdint>

#include "pal/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HBITMAP bitmap = pal::LoadBitmapFromBytes(data, size);
  if (!bitmap) return 0;
  BITMAP bm{};
  if (GetObjectW(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0) __builtin_trap();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  if (!old) __builtin_trap();
  GetPixel(dc, 0, 0);
  GetPixel(dc, bm.bmWidth - 1, bm.bmHeight - 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!DeleteObject(bitmap)) __builtin_trap();
  return 0;
}
