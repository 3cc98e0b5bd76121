// The one fixed-size watermark record the drawing code works on: built from
// the watermark settings, copied whole by value to the painter, the previews,
// the watermark jobs and the document-property writer.
#pragma once

#include "pal/ddi.h"
#include "pal/types.h"

namespace Kvpf {

constexpr int kWatermarkTextSize = 65;     // 64 characters and the terminator
constexpr int kWatermarkBitmapSize = 261;  // 260 characters and the terminator

enum WatermarkType : INT { kWatermarkText = 0, kWatermarkBitmap = 1, kWatermarkTimeStamp = 2 };
enum WatermarkBorder : INT { kBorderOff = 0, kBorderCircle = 1, kBorderSquare = 2 };

struct WatermarkData {
  INT type;
  INT timeFormat;
  WCHAR text[kWatermarkTextSize];
  WCHAR bitmapPath[kWatermarkBitmapSize];
  LOGFONTW font;  // height and width in points
  DWORD color;    // red in the low byte
  SHORT angle;    // degrees
  SHORT scale;    // per cent
  SHORT density;  // per cent of the colour's strength
  INT position;   // 0 left-top ... 8 right-bottom
  INT horizontal;
  INT vertical;
  INT border;
  BYTE repeatOnWholePage;
  BYTE fromDefinition;  // every value came from a predefined definition
};

}  // namespace Kvpf
