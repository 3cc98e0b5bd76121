/*
 * Draws a job's watermark, text or bitmap, on the page's device context. DrawWatermarkOnDC checks
 * its input, loads the settings and picks the text or the bitmap route. The text route prepares
 * font, colour and border, then DrawRotatedText measures the text, has PlaceRotatedBox fill a
 * BoxPlacement and reads points from it tile by tile; the bitmap route works out its own unrotated
 * places. Position code 0 stands for tiling in both routes. Where the watermark data does not come
 * from a definition, position, border, angle and offsets are read from the model manager instead.
 */
#include "WatermarkOnDC.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "JobNumber.h"
#include "WatermarkBitmapFile.h"
#include "WatermarkInfo.h"
#include "pal/memory.h"

namespace Kvpf {
namespace {

// Pairs a setting's option name with its code: the column (1 to 3, left to right) in the high
// byte, the row (1 to 3, top to bottom) in the low byte. 0x301 is column 3, row 1, so the right
// top corner. No entry has the code 0, which leaves 0 free to mean tiling.
struct NamedPosition {
  const char* name;
  WORD code;
};

// In the order of the record's position numbers.
constexpr NamedPosition kPositions[] = {
    {"LeftTop", 0x101},    {"Top", 0x201},    {"RightTop", 0x301},    {"Left", 0x102},        {"Center", 0x202},
    {"Right", 0x302},      {"LeftBottom", 0x103}, {"Bottom", 0x203}, {"RightBottom", 0x303},
};

constexpr DWORD kMostTiles = 0x7FFFFFF;

int Column(WORD position) { return position >> 8; }
int Row(WORD position) { return position & 0xFF; }

// Copies the rectangle out byte by byte, because a plain byte pointer gives no promise of the
// alignment that RECT needs. The record must reach at least 16 bytes past the offset; its length
// is not known here.
RECT ReadRect(const BYTE* record, DWORD offset) {
  RECT r{};
  std::memcpy(&r, record + offset, sizeof r);
  return r;
}

// Reads a feature's selected option straight from the DEVMODE. The size passed covers the public
// part plus dmDriverExtra, as the driver's private data follows the public structure. An empty
// option counts as a failure, and `out` is then left as it was.
bool DevmodeOption(const DcDrawContext& draw, const char* feature, std::string& out) {
  PCSTR option = nullptr;
  if (!draw.manager || !draw.devmode ||
      draw.manager->GetOptionOfDevmode(draw.devmode, draw.devmode->dmSize + draw.devmode->dmDriverExtra, feature,
                                       &option) != S_OK ||
      !option || !*option)
    return false;
  out = option;
  return true;
}

// Tiles needed to cover `page` with steps of `step` (a partial one counts).
DWORD TilesAcross(float page, float step) {
  // Written as a negated comparison so that a NaN step gives 0 as well as a zero or negative one.
  if (!(step > 0)) return 0;
  const double whole = std::trunc(static_cast<double>(page) / step);
  if (!(whole < 65535.0)) return 65535;  // the placement keeps 16-bit counts
  DWORD n = static_cast<DWORD>(whole > 0 ? whole : 0);
  // Adds the partial tile at the far edge. A page of 1000 with steps of 300 gives 3 whole tiles
  // covering 900, so the result is 4; a page of exactly 900 stays at 3.
  if (page > static_cast<float>(n) * step) ++n;
  return n > 65535 ? 65535 : n;
}

// Saves the context and sets the drawing's own state: text mapping, no
// viewport shift, no clip region; RestoreDC gives the rest back.
int SaveForDrawing(HDC dc) {
  const int saved = SaveDC(dc);
  // A result of 0 means that nothing was saved, and the context is then left untouched, as there
  // would be no state to go back to.
  if (saved == 0) return 0;
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SelectClipRgn(dc, nullptr);
  return saved;
}

// Sends the offset as two consecutive INTs, x before y. The call has to come before the drawing it
// applies to. Its result is not looked at here, whereas DrawBitmapTiles sends the same escape
// itself in order to check it.
void SendTileOffset(HDC dc, int x, int y) {
  const INT offset[2] = {x, y};
  ExtEscape(dc, kEscapeTileOffset, sizeof offset, reinterpret_cast<LPCSTR>(offset), 0, nullptr);
}

}  // namespace

// Returns the column and row code of the chosen place. A definition holds an index into
// kPositions, otherwise the wmPosition option name is looked up. An index out of range, an
// unreadable setting or an unknown name gives 0.
WORD GetPositionCode(const DcPageContext& page, const WatermarkData& data) {
  if (data.fromDefinition) {
    if (data.position < 0 || data.position >= static_cast<INT>(std::size(kPositions))) return 0;
    return kPositions[data.position].code;
  }
  std::string value;
  if (!page.manager || page.manager->GetValue("wmPosition", value) != S_OK) return 0;
  for (const NamedPosition& p : kPositions)
    if (value == p.name) return p.code;
  return 0;
}

// Takes the border from the definition if it holds one of the three known values; with another
// value it goes on to the wmBorder setting. There an unreadable setting or "Off" means no border,
// "Circle" a circle, and any other text a square.
WORD GetBorderKind(const DcPageContext& page, const WatermarkData& data) {
  if (data.fromDefinition) {
    switch (data.border) {
      case kBorderOff:
        return kDcBorderNone;
      case kBorderCircle:
        return kDcBorderCircle;
      case kBorderSquare:
        return kDcBorderSquare;
      default:
        break;
    }
  }
  std::string value;
  if (!page.manager || page.manager->GetValue("wmBorder", value) != S_OK || value == "Off") return kDcBorderNone;
  return value == "Circle" ? kDcBorderCircle : kDcBorderSquare;
}

bool MakeWatermarkFont(const DcPageContext& page, int resolution, const LOGFONTW& font, LOGFONTW& out,
                       const WatermarkData& data) {
  LOGFONTW made = font;
  // Turns points into device pixels: 36 points at 600 dpi become 36 * 600 / 72 = 300. The minus
  // sign makes GDI match the character height rather than the cell height, and DrawRotatedText
  // relies on it when it derives the pen width.
  made.lfHeight = -MulDiv(font.lfHeight, resolution, 72);
  made.lfWidth = -MulDiv(font.lfWidth, resolution, 72);
  LONG angle = data.angle;
  if (!data.fromDefinition && (!page.manager || page.manager->GetIntValue("wmAngle", &angle) != S_OK)) return false;
  // GDI counts these angles in tenths of a degree, so 45 degrees become 450. Both fields get the
  // same value because in the default graphics mode escapement and orientation have to agree.
  made.lfEscapement = angle * 10;
  made.lfOrientation = angle * 10;
  out = made;
  return true;
}

// Mixes each part with white in whole-number arithmetic. Density 100 keeps the colour and density
// 0 gives white; a part of 0 at density 30 becomes 255 * 70 / 100 = 178. The density has to lie
// between 0 and 100, or the result may not fit the byte it is cast to.
COLORREF LightenByDensity(DWORD color, int density) {
  auto part = [density](int c) { return static_cast<BYTE>(c + (255 - c) * (100 - density) / 100); };
  return RGB(part(color & 0xFF), part((color >> 8) & 0xFF), part((color >> 16) & 0xFF));
}

// Picks one of two rectangles in the page record, depending on whether the watermark stands at one
// place or is tiled. Absolute differences keep the extent positive even if the rectangle's edges
// are stored in reverse order.
void GetPageExtent(const DcDrawContext&, const BYTE* record, bool positioned, DcExtent& out) {
  const RECT r = ReadRect(record, positioned ? kPageRecordPlacedArea : kPageRecordTiledArea);
  out.width = static_cast<float>(std::labs(static_cast<long>(r.right) - r.left));
  out.height = static_cast<float>(std::labs(static_cast<long>(r.bottom) - r.top));
}

// Converts the stored offsets into device pixels. `out` is zeroed first and written again only at
// the end, so a failure at any step leaves no shift. The callers here rely on that: they ignore
// the result and draw at the unshifted place.
bool GetOffsetPixels(const DcDrawContext& draw, const DcExtent& page, DcPoint& out, const WatermarkData& data) {
  out = {0, 0};
  std::string paper;
  if (!DevmodeOption(draw, "PaperSize", paper)) return false;
  std::vector<std::string> values;
  if (draw.manager->GetOptionAttributeValues("PaperSize", paper, "ImageableArea", values) != S_OK ||
      values.size() < 4)
    return false;
  // The attribute lists its edges as bottom, top, right, left, which is why the indexes run
  // backwards and fewer than four values are refused above.
  const double left = ReadNumber(values[3]), top = ReadNumber(values[1]);
  const double right = ReadNumber(values[2]), bottom = ReadNumber(values[0]);
  // The right edge less twice the left one, as the stored offsets were
  // measured against it.
  double x = (right - 2 * left) / 100, y = (bottom - 2 * top) / 100;
  std::string orientation;
  if (!DevmodeOption(draw, "Orientation", orientation)) return false;
  // The paper's area is listed for the upright sheet, so its two spans trade places before they
  // are set against the page extent.
  if (orientation == "Landscape") std::swap(x, y);
  LONG h = data.horizontal, v = data.vertical;
  if (!data.fromDefinition && (draw.manager->GetIntValue("wmHorizontal", &h) != S_OK ||
                               draw.manager->GetIntValue("wmVertical", &v) != S_OK))
    return false;
  // A paper without an imageable width cannot scale an offset.
  if (x == 0 || y == 0) return false;
  // Scales by the ratio of page pixels to the paper's span. With left 5000 and right 205000, x is
  // (205000 - 10000) / 100 = 1950; an offset of 100 on a page 4600 pixels wide then becomes 100 *
  // 4600 / 1950, about 236 pixels.
  out.x = static_cast<float>(h * page.width / x);
  out.y = static_cast<float>(v * page.height / y);
  return true;
}

// Works out how the box, turned by `angle` degrees, is moved and repeated, and returns the number
// of drawings: 1 for a fixed place, otherwise the tile count. The matrix turns the box about its
// top left corner; tx and ty then push the turned box back so that its bounding rectangle starts
// at 0,0. Angles are expected from 0 to 360.
DWORD PlaceRotatedBox(const DcDrawContext& draw, const DcExtent& page, const DcExtent& box, int angle, WORD border,
                      WORD position, BoxPlacement& out, const WatermarkData& data) {
  const float radians = static_cast<float>(angle * 3.1415926536 / 180);
  const float s = std::sin(radians), c = std::cos(radians);
  out = {c, s, -s, c, 0, 0, 0, 0, 0, 0};
  const float bw = box.width, bh = box.height;
  float mw = bw, mh = bh;
  if (border == kDcBorderCircle) {
    // A circle looks the same at any angle, so the box is turned about its centre and keeps its
    // own width and height as the extent. The shift is the distance the centre moved when it was
    // turned about the corner.
    out.tx = -((bw / 2) * c + (bh / 2) * s - bw / 2);
    out.ty = -(-s * (bw / 2) + (bh / 2) * c - bh / 2);
  } else {
    // Folds the angle into 0 to 90 degrees, so that sine and cosine are not negative and the
    // bounding size is a plain sum: 120 becomes 60, 200 becomes 20 and 300 becomes 60.
    const int turned = angle <= 90 ? angle : angle <= 180 ? 180 - angle : angle <= 270 ? angle - 180 : 360 - angle;
    const float r = static_cast<float>(turned) / 180.0f * 3.1415925f;
    const float s2 = std::sin(r), c2 = std::cos(r);
    mw = bw * c2 + bh * s2;
    mh = bw * s2 + bh * c2;
    // Each quarter turn pushes a different corner past the zero lines, hence four shifts. With y
    // growing downwards, a box of 200 by 100 at 30 degrees has its top right corner at y = -200 *
    // 0.5 = -100, so ty is 100. The bounding size is then about 223 by 187.
    if (angle <= 90) {
      out.tx = 0, out.ty = bw * s2;
    } else if (angle <= 180) {
      out.tx = bw * c2, out.ty = mh;
    } else if (angle <= 270) {
      out.tx = mw, out.ty = bh * c2;
    } else {
      out.tx = bh * s2, out.ty = 0;
    }
  }
  if (position != 0) {
    DcPoint offset{0, 0};
    if (draw.kind != kDcDrawHeaderFooter) GetOffsetPixels(draw, page, offset, data);
    // Columns and rows 2 are centred and 3 pushed to the far edge, measured with the bounding size
    // rather than the box itself; 1 needs no move. Columns and rows of the placement stay 0 here,
    // which tells GetPlacementPoint that there is no grid.
    if (Column(position) == 2) out.tx += page.width * 0.5f - mw * 0.5f;
    if (Column(position) == 3) out.tx += page.width - mw;
    out.tx += offset.x;
    if (Row(position) == 2) out.ty += page.height * 0.5f - mh * 0.5f;
    if (Row(position) == 3) out.ty += page.height - mh;
    out.ty -= offset.y;  // a positive vertical offset moves up
    return 1;
  }
  out.sx = mw;
  out.sy = mh;
  const DWORD columns = TilesAcross(page.width, mw), rows = TilesAcross(page.height, mh);
  out.columns = static_cast<WORD>(columns);
  out.rows = static_cast<WORD>(rows);
  // Multiplies in 64 bits before the limit is applied. The counts themselves fit a WORD because
  // TilesAcross stops at 65535.
  const unsigned long long n = static_cast<unsigned long long>(columns) * rows;
  return n > kMostTiles ? kMostTiles : static_cast<DWORD>(n);
}

// Maps a point inside the unturned box to its place on the page for one tile. Returns 0, or -1 if
// the index lies outside the grid, in which case `out` is not written.
int GetPlacementPoint(const DcDrawContext&, const BoxPlacement& p, DcPoint point, DWORD index, DcPoint& out) {
  if (p.columns || p.rows) {
    // Checks for zero columns first, since the column count is the divisor below. The cast makes
    // the product unsigned: two WORDs would be multiplied as int, and 65535 * 65535 does not fit
    // one.
    if (!p.columns || index >= static_cast<DWORD>(p.columns) * p.rows) return -1;
    // Tiles are numbered row by row: with 4 columns, index 5 is column 1 of row 1, so it is
    // shifted by one step in each direction.
    out.x = static_cast<float>(index % p.columns) * p.sx + p.tx + point.x * p.m11 + point.y * p.m12;
    out.y = static_cast<float>(index / p.columns) * p.sy + p.ty + point.x * p.m21 + point.y * p.m22;
    return 0;
  }
  out.x = point.x * p.m11 + point.y * p.m12 + p.tx;
  out.y = point.x * p.m21 + point.y * p.m22 + p.ty;
  return 0;
}

bool GetBorderShape(const DcDrawContext& draw, const BoxPlacement& placement, WORD border, const DcExtent& box,
                    int pen, DWORD index, BorderShape& out) {
  // The pen draws half its width on either side of the line, so the outline is drawn in by that
  // half to keep the stroke inside the box.
  const float half = pen / 2.0f;
  if (border == kDcBorderSquare) {
    const DcPoint corners[4] = {
        {half, half}, {box.width - half, half}, {box.width - half, box.height - half}, {half, box.height - half}};
    for (int i = 0; i < 4; ++i) {
      DcPoint at{};
      if (GetPlacementPoint(draw, placement, corners[i], index, at) != 0) return false;
      out.corners[i] = {static_cast<LONG>(at.x), static_cast<LONG>(at.y)};
    }
    return true;
  }
  if (border == kDcBorderCircle) {
    DcPoint centre{};
    // Only the centre goes through the placement. The bounds are built around it from the unturned
    // size, as Ellipse takes an upright rectangle. Adding 0.5 rounds positive values to the
    // nearest pixel.
    if (GetPlacementPoint(draw, placement, {box.width / 2, box.height / 2}, index, centre) != 0) return false;
    out.bounds.left = static_cast<LONG>(centre.x - box.width / 2 + half + 0.5f);
    out.bounds.top = static_cast<LONG>(centre.y - box.height / 2 + half + 0.5f);
    out.bounds.right = static_cast<LONG>(centre.x + box.width / 2 - half + 0.5f);
    out.bounds.bottom = static_cast<LONG>(centre.y + box.height / 2 - half + 0.5f);
    return true;
  }
  return false;
}

// Draws the text, with its border if there is one, at one place or on every tile. The font comes
// in with its height negative and its angle set. With `positioned` set, the text is drawn at page
// coordinates; otherwise it is drawn relative to the offset last sent by the escape.
bool DrawRotatedText(const DcDrawContext& draw, HDC dc, const BYTE* record, WORD position, const LOGFONTW& font,
                     const std::u16string& text, COLORREF color, WORD border, bool positioned,
                     const WatermarkData& data) {
  if (!dc) return false;
  const int saved = SaveForDrawing(dc);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SetBkMode(dc, TRANSPARENT);
  HFONT made_font = CreateFontIndirectW(&font);
  HGDIOBJ old_font = made_font ? SelectObject(dc, made_font) : nullptr;

  RECT measured{0, 0, 0, 0};
  // Measures without drawing. The font must already be selected, because the size is taken from
  // the font in the context.
  DrawTextW(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_NOCLIP);
  float w = static_cast<float>(measured.right - measured.left);
  const float h = static_cast<float>(measured.bottom - measured.top);
  // Slanted letters lean out past the measured width by the height times the tangent: about 80
  // pixels for a height of 300.
  if (font.lfItalic) w += h * 0.2679492f;  // tan 15 degrees

  DcExtent page{};
  GetPageExtent(draw, record, positioned, page);

  int pen_width = 0;
  HPEN pen = nullptr;
  HGDIOBJ old_pen = nullptr, old_brush = nullptr;
  DcExtent box{w, h};
  DcPoint inset{0, 0};
  if (border != kDcBorderNone) {
    const double factor = font.lfWeight == 700 ? 0.07 : 0.06;
    // The height is negative, so the minus sign gives a positive width: a height of -300 gives 21
    // pixels at weight 700 and 18 at other weights.
    pen_width = static_cast<int>(-font.lfHeight * factor + 0.5);
    pen = CreatePen(PS_SOLID, pen_width, color);
    if (pen) old_pen = SelectObject(dc, pen);
    old_brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    if (border == kDcBorderSquare) {
      // The square leaves a tenth of the text size free on each side plus half a pen. The circle
      // below spans the text's diagonal plus two pens: text of 400 by 300 with a pen of 18 gives a
      // side of 500 + 36 = 536.
      box = {w * 1.2f + pen_width, h * 1.2f + pen_width};
    } else {
      const float side = std::sqrt(w * w + h * h) + 2.0f * pen_width;
      box = {side, side};
    }
    inset = {(box.width - w) / 2, (box.height - h) / 2};
  }

  const int angle = static_cast<int>(font.lfEscapement / 10.0 + 0.5);
  BoxPlacement placement{};
  const DWORD tiles = PlaceRotatedBox(draw, page, box, angle, border, position, placement, data);
  POINT window{0, 0};
  GetWindowOrgEx(dc, &window);
  // SaveForDrawing resets the viewport origin but not the window origin, which GDI subtracts from
  // each coordinate. Adding it here cancels that, so placement values end up as device pixels.
  placement.tx += static_cast<float>(window.x);
  placement.ty += static_cast<float>(window.y);
  SetROP2(dc, static_cast<int>(R2_COPYPEN));
  SetTextColor(dc, color);

  DcPoint first{};
  // The text origin of tile 0 serves as the reference: the offsets of a grid are distances from
  // it, so tile 0 itself has the offset 0,0.
  GetPlacementPoint(draw, placement, inset, 0, first);
  for (DWORD i = 0; i < tiles; ++i) {
    DcPoint at{};
    if (GetPlacementPoint(draw, placement, inset, i, at) != 0) break;
    int ex = 0, ey = 0;
    if (position == 0) {
      ex = static_cast<int>(at.x - first.x);
      ey = static_cast<int>(at.y - first.y);
      SendTileOffset(dc, ex, ey);
    } else if (!positioned) {
      ex = static_cast<int>(first.x);
      ey = static_cast<int>(first.y);
      SendTileOffset(dc, ex, ey);
    }
    // Takes off what the escape has already announced. On a grid each tile's text is thereby drawn
    // at the same coordinates as tile 0, and the border is shifted back in the same way below.
    if (!positioned) at = {at.x - ex, at.y - ey};
    TextOutW(dc, static_cast<int>(at.x), static_cast<int>(at.y), text.c_str(), static_cast<int>(text.size()));
    BorderShape shape{};
    if (border == kDcBorderNone || !GetBorderShape(draw, placement, border, box, pen_width, i, shape)) continue;
    if (border == kDcBorderSquare) {
      if (position == 0)
        for (POINT& p : shape.corners) p = {p.x - ex, p.y - ey};
      Polygon(dc, shape.corners, 4);
    } else {
      RECT& b = shape.bounds;
      if (position == 0) b = {b.left - ex, b.top - ey, b.right - ex, b.bottom - ey};
      Ellipse(dc, b.left, b.top, b.right, b.bottom);
    }
  }

  // The former objects go back in first, because GDI does not delete a pen or font that is still
  // selected into a context. The stock brush needs no deletion.
  if (old_brush) SelectObject(dc, old_brush);
  if (old_pen) SelectObject(dc, old_pen);
  if (pen) DeleteObject(pen);
  if (old_font) SelectObject(dc, old_font);
  if (made_font) DeleteObject(made_font);
  if (saved) RestoreDC(dc, saved);
  return true;
}

bool DrawTextWatermarkOnDC(const DcPageContext& page, const DcDrawContext& draw, const BYTE* record, int resolution,
                           const WatermarkData& data, WORD position, bool positioned) {
  std::string options;
  if (!page.manager || page.manager->GetValue("WatermarkOptions", options) != S_OK) return false;
  const COLORREF color = LightenByDensity(data.color, data.density);
  LOGFONTW font{};
  if (!MakeWatermarkFont(page, resolution, data.font, font, data)) return false;
  const WORD border = GetBorderKind(page, data);
  return DrawRotatedText(draw, page.dc, record, position, font, std::u16string(data.text), color, border,
                         positioned, data);
}

// Draws the bitmap unrotated, at one place or as a grid. The memory block from LoadBitmapFile
// belongs to this method and is freed on each path after loading. A bitmap that cannot be loaded
// still counts as success, while a refused tile offset does not.
bool DrawBitmapTiles(const DcDrawContext& draw, HDC dc, const BYTE* record, int resolution, WORD position,
                     const std::u16string& path, bool transparent, int scale, bool positioned, bool grey,
                     int density, const WatermarkData& data) {
  if (!dc) return false;
  const int saved = SaveForDrawing(dc);
  if (saved == 0) return false;
  DcExtent page{};
  GetPageExtent(draw, record, positioned, page);
  HGLOBAL block = LoadBitmapFile(path, grey, density);
  BITMAPINFOHEADER header{};
  if (!block || !GetBitmapInfoHeader(block, &header)) {
    if (block) GlobalFree(block);
    RestoreDC(dc, saved);
    return true;  // the page goes out without the bitmap
  }
  // Without a stated resolution, 3780 pixels per metre are assumed, about 96 per inch.
  const double ppm_x = header.biXPelsPerMeter < 1 ? 3780 : header.biXPelsPerMeter;
  const double ppm_y = header.biYPelsPerMeter < 1 ? 3780 : header.biYPelsPerMeter;
  // Pixels divided by pixels per metre give metres; the factor 10 joins 1000 mm per metre with the
  // scale in percent. 378 pixels at 3780 per metre and scale 100 are 100 mm, which at 600 dpi
  // makes 2362 device pixels. The height may be negative for a bitmap stored top row first, so its
  // absolute value is used.
  const int dw = static_cast<int>(10 / ppm_x * header.biWidth * scale * resolution / 25.4);
  const int dh = static_cast<int>(10 / ppm_y * std::abs(header.biHeight) * scale * resolution / 25.4);
  bool result = true;
  auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
  if (info && dw > 0 && dh > 0) {
    // The pixel data follows the header and its colour table, whose entries take 4 bytes each.
    const BYTE* bits = reinterpret_cast<const BYTE*>(info) + header.biSize + GetColorTableSize(header) * 4;
    // ANDing with the page leaves it unchanged under white bitmap pixels, so they appear
    // transparent; a plain copy covers what is below.
    const DWORD rop = transparent ? SRCAND : SRCCOPY;
    auto stretch = [&](int x, int y) {
      StretchDIBits(dc, x, y, dw, dh, 0, 0, header.biWidth, std::abs(header.biHeight), bits, info, DIB_RGB_COLORS,
                    rop);
    };
    if (position != 0) {
      DcPoint offset{0, 0};
      if (draw.kind != kDcDrawHeaderFooter) GetOffsetPixels(draw, page, offset, data);
      int x = Column(position) == 2 ? static_cast<int>((page.width - dw) * 0.5f)
              : Column(position) == 3 ? static_cast<int>(page.width - dw)
                                       : 0;
      int y = Row(position) == 2 ? static_cast<int>((page.height - dh) * 0.5f)
              : Row(position) == 3 ? static_cast<int>(page.height - dh)
                                    : 0;
      x += static_cast<int>(offset.x + 0.5f);
      y -= static_cast<int>(offset.y + 0.5f);
      stretch(x, y);
    } else {
      const DWORD columns = TilesAcross(page.width, static_cast<float>(dw));
      const DWORD rows = TilesAcross(page.height, static_cast<float>(dh));
      for (DWORD column = 0; column < columns && result; ++column)
        for (DWORD row = 0; row < rows; ++row) {
          const INT offset[2] = {static_cast<INT>(dw * column), static_cast<INT>(dh * row)};
          if (ExtEscape(dc, kEscapeTileOffset, sizeof offset, reinterpret_cast<LPCSTR>(offset), 0, nullptr) < 1) {
            // Leaving the inner loop is not enough: the outer loop also tests `result`, so no
            // further column is started after a refused offset.
            result = false;
            break;
          }
          // Each tile is drawn at the origin, since the offset sent just before carries its place.
          stretch(0, 0);
        }
    }
  }
  if (info) GlobalUnlock(block);
  GlobalFree(block);
  RestoreDC(dc, saved);
  return result;
}

// Gathers the bitmap's settings and hands them on. An unreadable setting is a failure, but an
// empty path means that no bitmap was chosen and reports success with nothing drawn. The colour
// mode "Mono" asks for a grey bitmap.
bool DrawBitmapWatermarkOnDC(const DcPageContext& page, const DcDrawContext& draw, const BYTE* record,
                             int resolution, const WatermarkData& data, WORD position, bool positioned) {
  if (!page.manager) return false;
  std::u16string path;
  if (page.manager->GetValueW("wmBitmap", path) != S_OK) return false;
  if (path.empty()) return true;
  LONG scale = 0;
  std::string options;
  if (page.manager->GetIntValue("wmScale", &scale) != S_OK ||
      page.manager->GetValue("WatermarkOptions", options) != S_OK)
    return false;
  std::string color_mode;
  if (!DevmodeOption(draw, "ColorMode", color_mode)) return false;
  return DrawBitmapTiles(draw, page.dc, record, resolution, position, path, options == "Transparency", scale,
                         positioned, color_mode == "Mono", data.density, data);
}

// Entry point for one page. The rectangles in `record` are read later through fixed offsets, so it
// must be a complete page record. False covers both a failure and the case that the settings yield
// no watermark.
bool DrawWatermarkOnDC(const DcPageContext& page, const BYTE* record) {
  if (!page.manager || !page.devmode || !record) return false;
  try {
    // dmPrintQuality may hold a DMRES_ quality word, no dots per inch.
    const int resolution = page.devmode->dmPrintQuality;
    if (resolution <= 0) return false;
    CWatermarkInfo info(page.manager);
    WatermarkData data{};
    if (!info.GetData(data)) return false;  // nothing drawn
    const bool positioned = !data.repeatOnWholePage;
    const WORD position = positioned ? GetPositionCode(page, data) : 0;
    const DcDrawContext draw{page.manager, page.devmode, kDcDrawWatermark};
    if (data.type == kWatermarkBitmap)
      return DrawBitmapWatermarkOnDC(page, draw, record, resolution, data, position, positioned);
    return DrawTextWatermarkOnDC(page, draw, record, resolution, data, position, positioned);
  } catch (...) {
    return false;  // a document event must not see an exception
  }
}

}  // namespace Kvpf
