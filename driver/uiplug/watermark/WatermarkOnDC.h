// The watermark of a job printed through the Unidrv core: drawn with plain
// GDI calls on the job's own device context at the end of a page, once at
// one of nine places or repeated as tiles over the page. Before each tile
// the rendering plug-in is told the tile's device-pixel offset (escape
// 0x5004) and the tile is drawn relative to it. The text routine is shared
// with the header and footer printing.
#pragma once

#include <string>

#include "WatermarkData.h"
#include "model/IDeviceModelMgr.h"
#include "pal/devmode.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/types.h"

namespace Kvpf {

inline constexpr int kEscapeTileOffset = 0x5004;

// Offsets of the page record the rendering plug-in answers escape 0x5001.
inline constexpr DWORD kPageRecordPlacedArea = 12;  // rectangle A
inline constexpr DWORD kPageRecordTiledArea = 28;   // rectangle B

enum DcDrawKind : INT { kDcDrawWatermark = 0, kDcDrawHeaderFooter = 1 };
enum DcBorderKind : WORD { kDcBorderNone = 0, kDcBorderSquare = 1, kDcBorderCircle = 2 };

struct DcDrawContext {
  IDeviceModelMgr* manager;
  const DEVMODEW* devmode;
  INT kind;  // header and footer text ignores the offset settings
};

struct DcPageContext {
  IDeviceModelMgr* manager;
  const DEVMODEW* devmode;
  HDC dc;
};

struct DcExtent {
  float width;
  float height;
};

struct DcPoint {
  float x;
  float y;
};

struct BoxPlacement {
  float m11, m12, m21, m22;  // cos a, sin a, -sin a, cos a
  float tx, ty;
  float sx, sy;  // tile step
  WORD columns, rows;  // both 0 for a drawing at one place
};

struct BorderShape {
  POINT corners[4];  // square
  RECT bounds;       // circle
};

bool DrawWatermarkOnDC(const DcPageContext& page, const BYTE* record);
bool DrawTextWatermarkOnDC(const DcPageContext& page, const DcDrawContext& draw, const BYTE* record, int resolution,
                           const WatermarkData& data, WORD position, bool positioned);
bool DrawBitmapWatermarkOnDC(const DcPageContext& page, const DcDrawContext& draw, const BYTE* record,
                             int resolution, const WatermarkData& data, WORD position, bool positioned);
WORD GetPositionCode(const DcPageContext& page, const WatermarkData& data);
bool MakeWatermarkFont(const DcPageContext& page, int resolution, const LOGFONTW& font, LOGFONTW& out,
                       const WatermarkData& data);
WORD GetBorderKind(const DcPageContext& page, const WatermarkData& data);
// Each RGB part moved towards white as the density falls below 100.
COLORREF LightenByDensity(DWORD color, int density);
bool DrawRotatedText(const DcDrawContext& draw, HDC dc, const BYTE* record, WORD position, const LOGFONTW& font,
                     const std::u16string& text, COLORREF color, WORD border, bool positioned,
                     const WatermarkData& data);
bool DrawBitmapTiles(const DcDrawContext& draw, HDC dc, const BYTE* record, int resolution, WORD position,
                     const std::u16string& path, bool transparent, int scale, bool positioned, bool grey,
                     int density, const WatermarkData& data);
void GetPageExtent(const DcDrawContext& draw, const BYTE* record, bool positioned, DcExtent& out);
DWORD PlaceRotatedBox(const DcDrawContext& draw, const DcExtent& page, const DcExtent& box, int angle, WORD border,
                      WORD position, BoxPlacement& out, const WatermarkData& data);
int GetPlacementPoint(const DcDrawContext& draw, const BoxPlacement& placement, DcPoint point, DWORD index,
                      DcPoint& out);
bool GetBorderShape(const DcDrawContext& draw, const BoxPlacement& placement, WORD border, const DcExtent& box,
                    int pen, DWORD index, BorderShape& out);
bool GetOffsetPixels(const DcDrawContext& draw, const DcExtent& page, DcPoint& out, const WatermarkData& data);

}  // namespace Kvpf
