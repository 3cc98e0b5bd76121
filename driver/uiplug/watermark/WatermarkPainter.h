// Kvpf::CWatermarkPainter draws one watermark record on a Mini-GDI surface:
// text and time stamps as filled outlines with an optional ring or frame,
// bitmaps as images, at one of nine places with offsets, rotated, or tiled
// over the page. It works in logical pixels at the screen resolution with
// the origin at the page centre and y up; each item's transform to device
// units is written into the surface before the item is drawn.
#pragma once

#include <memory>

#include "MiniGdi.h"
#include "WatermarkData.h"

namespace Kvpf {

class CWatermarkPainter {
 public:
  CWatermarkPainter(CGraphics* graphics, HDC measure, SIZE page, RECT box, RECT inset);
  virtual ~CWatermarkPainter() = default;

  bool DrawText();
  bool DrawBitmap();
  bool DrawSample();
  bool GetSize(RECT& rect);
  bool GetPageRect(RECT* rect);

  WatermarkData data{};
  BYTE inColor = 1;
  BYTE hatched = 0;
  FLOAT drawingScale = 1.0f;
  FLOAT fontScale = 1.0f;

  // The geometry the drawing uses, open to the previews and tests.
  LOGFONTW ScaledFont() const;
  COLORREF FillColor() const;
  double Thickness() const;
  SIZE MeasureText() const;
  SIZE TextBox(SIZE text, double thickness) const;
  static SIZE RotatedSize(SIZE box, int angle, int border);
  SIZE BitmapDisplaySize(const CBitmap& bitmap) const;
  // The centre of an item of the given size, y up.
  void Position(SIZE size, double thickness, double& x, double& y) const;
  // The tiling's shrink factor for a bitmap of w x h pixels on n tiles.
  static double TileShrink(LONG w, LONG h, int scale, long tiles);

 private:
  std::unique_ptr<CBrush> MakeBrush(COLORREF color) const;
  void SetItemTransform(SIZE box, int angle, double x, double y);
  void BuildTextPaths(SIZE box, SIZE text, double thickness, bool tiled, CPath& border, CPath& glyphs);
  bool FillPaths(const CBrush& brush, const CPath& border, const CPath& glyphs);
  bool LoadBitmap(CBitmap& bitmap);

  CGraphics* graphics_;
  HDC measure_;
  SIZE page_;
  RECT box_;
  RECT inset_;
  GDIInfo screen_;
};

}  // namespace Kvpf
