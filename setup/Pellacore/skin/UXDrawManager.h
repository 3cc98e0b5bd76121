// The skin's drawing primitives: gradients and fill effects, tiled and
// alpha-blended copies, styled lines and the size of a bitmap. Stateless; the
// HTML drawer holds one for its rules and images and lends it to the tooltip
// for the balloon's background.
#pragma once

#include "pal/gdi.h"

namespace UXStyle {

class CUXDrawManager {
 public:
  CUXDrawManager() = default;
  virtual ~CUXDrawManager() = default;

  // The bitmap's width and height; (0, 0) for a null or unreadable handle.
  BOOL GetBitmapSize(HBITMAP bitmap, SIZE* size) const;
  // Each colour byte a * weightA + b * weightB, cut to a whole number.
  static COLORREF MixColors(COLORREF a, double weightA, COLORREF b, double weightB);
  // 64 bands from one colour to the other, along x when `horizontal`.
  void GradientFill(HDC dc, const RECT& rect, COLORREF from, COLORREF to, BOOL horizontal) const;
  // Effects 1-6 are gradients (halves mirrored or through colour 2); any
  // other a solid fill with colour 1.
  void FillEffect(HDC dc, int effect, const RECT& rect, COLORREF color1, COLORREF color2, COLORREF color3) const;
  // Covers the rectangle with copies of the source tile, the last column
  // and row cut.
  void TileBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int tileWidth,
               int tileHeight) const;
  // Kind 0 none, 1 solid, 2 dashed, 3 dotted, 4 dash-dot, 5 dash-dot-dot,
  // 6 double (a second line 2 x width further on).
  void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int kind, int width) const;
  // The source over the destination at `percent` opacity (100 or more: a
  // plain copy).
  void AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int percent) const;
};

}  // namespace UXStyle
