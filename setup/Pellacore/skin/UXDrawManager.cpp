#include "skin/UXDrawManager.h"

#include <algorithm>

namespace UXStyle {

BOOL CUXDrawManager::GetBitmapSize(HBITMAP bitmap, SIZE* size) const {
  *size = SIZE{0, 0};
  BITMAP info{};
  if (!bitmap || GetObjectW(bitmap, sizeof info, &info) == 0) return FALSE;
  *size = SIZE{info.bmWidth, info.bmHeight};
  return TRUE;
}

COLORREF CUXDrawManager::MixColors(COLORREF a, double weightA, COLORREF b, double weightB) {
  auto mix = [&](int shift) {
    const double v = ((a >> shift) & 0xFF) * weightA + ((b >> shift) & 0xFF) * weightB;
    return static_cast<COLORREF>(static_cast<int>(v) & 0xFF) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

void CUXDrawManager::GradientFill(HDC dc, const RECT& rect, COLORREF from, COLORREF to, BOOL horizontal) const {
  const int start = horizontal ? rect.left : rect.top;
  const int extent = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
  for (int i = 0; i < 64; ++i) {
    auto channel = [&](int shift) {
      const int f = (from >> shift) & 0xFF, t = (to >> shift) & 0xFF;
      return static_cast<BYTE>((t * i + f * (64 - i)) >> 6);
    };
    RECT band = rect;
    const int a = start + ((i * extent) >> 6), b = start + (((i + 1) * extent) >> 6);
    (horizontal ? band.left : band.top) = a;
    (horizontal ? band.right : band.bottom) = b;
    if (band.right <= band.left || band.bottom <= band.top) continue;
    HBRUSH brush = CreateSolidBrush(RGB(channel(0), channel(8), channel(16)));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
}

void CUXDrawManager::FillEffect(HDC dc, int effect, const RECT& rect, COLORREF color1, COLORREF color2,
                                COLORREF color3) const {
  const bool horizontal = effect == 1 || effect == 3 || effect == 5;
  RECT first = rect, second = rect;
  if (horizontal) {
    first.right = second.left = rect.left + (rect.right - rect.left) / 2;
  } else {
    first.bottom = second.top = rect.top + (rect.bottom - rect.top) / 2;
  }
  switch (effect) {
    case 1:
    case 2:
      GradientFill(dc, rect, color1, color3, horizontal);
      break;
    case 3:
    case 4:
      GradientFill(dc, first, color1, color3, horizontal);
      GradientFill(dc, second, color3, color1, horizontal);
      break;
    case 5:
    case 6:
      GradientFill(dc, first, color1, color2, horizontal);
      GradientFill(dc, second, color2, color3, horizontal);
      break;
    default: {
      HBRUSH brush = CreateSolidBrush(color1);
      FillRect(dc, &rect, brush);
      DeleteObject(brush);
    }
  }
}

void CUXDrawManager::TileBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                             int tileWidth, int tileHeight) const {
  if (tileWidth <= 0 || tileHeight <= 0) return;
  for (int top = 0; top < height; top += tileHeight)
    for (int left = 0; left < width; left += tileWidth)
      BitBlt(dst, x + left, y + top, std::min(tileWidth, width - left), std::min(tileHeight, height - top), src,
             srcX, srcY, SRCCOPY);
}

void CUXDrawManager::DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int kind, int width) const {
  if (kind == 0 || width <= 0) return;
  int style = PS_SOLID;
  switch (kind) {
    case 2: style = PS_DASH; break;
    case 3: style = PS_DOT; break;
    case 4: style = PS_DASHDOT; break;
    case 5: style = PS_DASHDOTDOT; break;
    default: break;
  }
  HPEN pen = CreatePen(style, width, color);
  if (!pen) return;
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  if (kind == 6) {
    const int shift = 2 * width;
    // Not vertical: both ends move down; not horizontal: both move right.
    const int down = x1 != x2 ? shift : 0, right = y1 != y2 ? shift : 0;
    MoveToEx(dc, x1 + right, y1 + down, nullptr);
    LineTo(dc, x2 + right, y2 + down);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CUXDrawManager::AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                int percent) const {
  if (percent >= 100) {
    BitBlt(dst, x, y, width, height, src, srcX, srcY, SRCCOPY);
    return;
  }
  if (width <= 0 || height <= 0) return;
  HDC memory = CreateCompatibleDC(dst);
  if (!memory) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* sourceBits = nullptr;
  void* destBits = nullptr;
  HBITMAP source = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &sourceBits, nullptr, 0);
  HBITMAP dest = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &destBits, nullptr, 0);
  if (source && dest && sourceBits && destBits) {
    HGDIOBJ old = SelectObject(memory, source);
    BitBlt(memory, 0, 0, width, height, src, srcX, srcY, SRCCOPY);
    SelectObject(memory, dest);
    BitBlt(memory, 0, 0, width, height, dst, x, y, SRCCOPY);
    const double p = percent / 100.0;
    auto* s = static_cast<DWORD*>(sourceBits);
    auto* d = static_cast<DWORD*>(destBits);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) d[i] = MixColors(s[i], p, d[i], 1 - p);
    BitBlt(dst, x, y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
  }
  if (source) DeleteObject(source);
  if (dest) DeleteObject(dest);
  DeleteDC(memory);
}

}  // namespace UXStyle
