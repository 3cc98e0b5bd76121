// Test support: a memory context to draw on and look at.
#pragma once

#include "pal/gdi.h"

namespace pal::test {

// A memory context with a 32-bit bitmap of its own, white at first, freed
// with it.
struct Canvas {
  Canvas(int width, int height) : width(width), height(height) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // The pixels of a colour within an area, or within the whole.
  int Count(COLORREF color, RECT area) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += GetPixel(dc, x, y) == color;
    return n;
  }
  int Count(COLORREF color) const { return Count(color, RECT{0, 0, width, height}); }
  int width, height;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

}  // namespace pal::test
