/*
 * Turns the record in data into fills, strokes and images on the surface behind graphics_. For
 * text, a chain of sizes comes first: ScaledFont feeds MeasureText and Thickness, TextBox adds
 * room for the border, and RotatedSize gives the upright extent that placing and tiling use.
 * Position then yields a centre and SetItemTransform writes the matrix into the surface, where it
 * stays until the next item overwrites it, so it must run before each item is drawn. The sizes are
 * worked out afresh from data, fontScale and drawingScale on every call, so these must be set
 * before any drawing or measuring method runs.
 */
#include "WatermarkPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kvpf {

namespace {

constexpr double kPi = 3.1415925;
constexpr double kTan15 = 0.2679492;
constexpr double kPixelLimit = 13791008;  // pixels the tiles of a repeated bitmap may carry
// DT_CALCRECT makes DrawTextW measure without drawing, and DT_NOPREFIX keeps an ampersand as a
// character, so the measured width covers it.
constexpr UINT kMeasureFormat = DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE;

// Stops at the first null or at size, so a field filled to its last character without a terminator
// is still read within its bounds.
std::u16string FieldText(const WCHAR* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return std::u16string(field, n);
}

// CombineTransform applies its second argument first, so step acts on the result of current and a
// chain of calls reads in the order in which points are moved.
XFORM Then(const XFORM& current, const XFORM& step) {
  XFORM out{};
  CombineTransform(&out, &current, &step);
  return out;
}

}  // namespace

// Keeps the surface and the measuring context as plain handles and frees neither; both must
// outlive the painter. Page, box and inset are in pixels at the screen resolution, not in device
// units.
CWatermarkPainter::CWatermarkPainter(CGraphics* graphics, HDC measure, SIZE page, RECT box, RECT inset)
    : graphics_(graphics), measure_(measure), page_(page), box_(box), inset_(inset) {}

// The record holds the size in points. The negative height asks GDI for character height rather
// than cell height: 72 points at 96 dots per inch become -96. A width of 0 stays 0, which leaves
// the width to the font mapper. The last face name element is cleared so that the name always
// ends.
LOGFONTW CWatermarkPainter::ScaledFont() const {
  LOGFONTW font = data.font;
  font.lfHeight = -MulDiv(static_cast<int>(data.font.lfHeight * fontScale + 0.5), screen_.y, 72);
  font.lfWidth = -MulDiv(static_cast<int>(data.font.lfWidth * fontScale + 0.5), screen_.x, 72);
  font.lfFaceName[LF_FACESIZE - 1] = 0;
  return font;
}

// Density is a percentage that pulls each channel towards white: 100 keeps the colour, 0 gives
// white, and a channel of 0 at density 30 becomes 255 * 70 / 100 = 178. Grey is taken from the
// lightened channels, so density counts there too.
COLORREF CWatermarkPainter::FillColor() const {
  auto lighten = [&](int c) { return c + (255 - c) * (100 - data.density) / 100; };
  const int r = lighten(GetRValue(data.color)), g = lighten(GetGValue(data.color)), b = lighten(GetBValue(data.color));
  if (inColor) return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
  const auto grey = static_cast<BYTE>(0.3 * r + 0.6 * g + 0.1 * b);
  return RGB(grey, grey, grey);
}

std::unique_ptr<CBrush> CWatermarkPainter::MakeBrush(COLORREF color) const {
  if (hatched) return std::make_unique<CHatchBrush>(1, color);
  return std::make_unique<CSolidBrush>(color);
}

// ScaledFont gives a negative height, so the negative factors make the result positive: -96 yields
// 6.72 at weight 700 and 5.76 at other weights, before drawingScale.
double CWatermarkPainter::Thickness() const {
  if (data.type == kWatermarkBitmap) return 0;
  return ScaledFont().lfHeight * (data.font.lfWeight == 700 ? -0.07 : -0.06) * drawingScale;
}

SIZE CWatermarkPainter::MeasureText() const {
  const LOGFONTW scaled = ScaledFont();
  HFONT font = CreateFontIndirectW(&scaled);
  HGDIOBJ previous = SelectObject(measure_, font);
  const std::u16string text = FieldText(data.text, kWatermarkTextSize);
  RECT rect{0, 0, 0, 0};
  DrawTextW(measure_, text.c_str(), static_cast<int>(text.size()), &rect, kMeasureFormat);
  // The font must leave the context before it is deleted, as GDI does not delete a selected
  // object.
  SelectObject(measure_, previous);
  DeleteObject(font);
  SIZE size{rect.right - rect.left, rect.bottom - rect.top};
  if (data.font.lfItalic == 1) size.cx += static_cast<LONG>(size.cy * kTan15);
  return size;
}

// The square frame leaves a tenth of the text size on each side, which BuildTextPaths and
// DrawSample match when they place the glyphs. The circle takes the text's diagonal as its
// diameter: 400 by 300 with t = 6 gives 506.
SIZE CWatermarkPainter::TextBox(SIZE text, double t) const {
  const double tw = text.cx, th = text.cy;
  switch (data.border) {
    case kBorderSquare:
      return {static_cast<LONG>(1.2 * tw + t), static_cast<LONG>(1.2 * th + t)};
    case kBorderCircle: {
      const auto side = static_cast<LONG>(t + std::sqrt(tw * tw + th * th));
      return {side, side};
    }
    default:
      return text;
  }
}

SIZE CWatermarkPainter::RotatedSize(SIZE box, int angle, int border) {
  if (border == kBorderCircle) return box;
  // Folds the angle into 0 to 90, where sine and cosine are not negative and the extents add up:
  // 120 and 300 both become 60. A box of 100 by 50 at 90 degrees comes out as 50 by 100.
  int a = angle;
  if (a > 270) a = 360 - a;
  else if (a > 180) a = a - 180;
  else if (a > 90) a = 180 - a;
  const double r = a / 180.0 * kPi;
  return {static_cast<LONG>(box.cx * std::cos(r) + box.cy * std::sin(r)),
          static_cast<LONG>(box.cx * std::sin(r) + box.cy * std::cos(r))};
}

// Pixels over pixels per metre give metres, then millimetres, inches and screen pixels: 200 pixels
// at 3937 per metre are two inches, or 192 pixels at 96 dots per inch and scale 100. The height is
// taken absolute because a top-down bitmap carries a negative one.
SIZE CWatermarkPainter::BitmapDisplaySize(const CBitmap& bitmap) const {
  auto side = [&](LONG pixels, LONG per_metre, int dpi) {
    return static_cast<LONG>(static_cast<double>(pixels) / per_metre * 1000 * 0.0393700786 * dpi * data.scale / 100 +
                             0.5);
  };
  return {side(bitmap.width, bitmap.xPelsPerMeter, screen_.x),
          side(std::abs(bitmap.height), bitmap.yPelsPerMeter, screen_.y)};
}

void CWatermarkPainter::Position(SIZE size, double t, double& x, double& y) const {
  const LONG bw = box_.right - box_.left, bh = box_.bottom - box_.top;
  const double m = t / 2;
  // Offsets are in tenths of a millimetre: 254 is one inch, 96 pixels at 96 dots per inch. A
  // positive vertical offset moves the item up.
  const double ox = data.horizontal * 0.03937008 * screen_.x / 10;
  const double oy = data.vertical * 0.03937008 * screen_.y / 10;
  const double columns[3] = {-bw / 2 + inset_.left + size.cx / 2 + m + ox, inset_.left - inset_.right + ox,
                             bw / 2 - inset_.right - size.cx / 2 - m + ox};
  const double rows[3] = {bh / 2 - inset_.top - size.cy / 2 - m + oy, inset_.bottom - inset_.top + oy,
                          -bh / 2 + inset_.bottom + size.cy / 2 + m + oy};
  // Places run row by row from the top left: 0 is top left, 4 the middle, 8 bottom right. Clamping
  // keeps a value outside this range from indexing past the arrays.
  const int position = std::clamp(data.position, 0, 8);
  x = columns[position % 3];
  y = rows[position / 3];
}

// The order matters. The box is centred on the origin and flipped to y up, so a positive angle
// turns it counter-clockwise about its own middle. Scaling comes before the move to x, y, so
// drawingScale changes the item's size but not its place. The last steps return to y down, move to
// the page centre and convert to device units: a centre at 400 becomes 2500 from 96 to 600 dots
// per inch.
void CWatermarkPainter::SetItemTransform(SIZE box, int angle, double x, double y) {
  const double r = angle / 180.0 * kPi;
  const auto c = static_cast<FLOAT>(std::cos(r)), s = static_cast<FLOAT>(std::sin(r));
  XFORM m{1, 0, 0, 1, 0, 0};
  m = Then(m, {1, 0, 0, 1, static_cast<FLOAT>(-(box.cx / 2)), static_cast<FLOAT>(-(box.cy / 2))});
  m = Then(m, {1, 0, 0, -1, 0, 0});
  m = Then(m, {c, s, -s, c, 0, 0});
  m = Then(m, {drawingScale, 0, 0, drawingScale, 0, 0});
  m = Then(m, {1, 0, 0, 1, static_cast<FLOAT>(x), static_cast<FLOAT>(y)});
  m = Then(m, {1, 0, 0, -1, 0, 0});
  m = Then(m, {1, 0, 0, 1, static_cast<FLOAT>(page_.cx / 2), static_cast<FLOAT>(page_.cy / 2)});
  m = Then(m, {static_cast<FLOAT>(graphics_->resolution[0]) / screen_.x, 0, 0,
               static_cast<FLOAT>(graphics_->resolution[1]) / screen_.y, 0, 0});
  graphics_->transform = m;
}

void CWatermarkPainter::BuildTextPaths(SIZE box, SIZE text, double t, bool tiled, CPath& border, CPath& glyphs) {
  const double f = t / 2;
  auto cut = [](double v) { return static_cast<LONG>(v + 0.5); };
  const RECT inner{cut(f), cut(f), cut(box.cx - f), cut(box.cy - f)};
  const RECT outer{cut(-f), cut(-f), cut(box.cx + f), cut(box.cy + f)};
  POINT origin{0, 0};
  if (data.border == kBorderSquare) {
    border.AddRectangle(outer);
    // Reversing between the two figures makes the outer and inner outlines run in opposite
    // directions, so a winding fill leaves the middle open and paints only the band between them.
    border.Reverse();
    border.AddRectangle(inner);
    const double extra = tiled ? 0 : 0.5;
    origin = {static_cast<LONG>(0.1 * text.cx + t + extra), static_cast<LONG>(0.1 * text.cy + t + extra)};
  } else if (data.border == kBorderCircle) {
    border.AddEllipse(outer);
    border.Reverse();
    border.AddEllipse(inner);
    origin = {static_cast<LONG>((box.cx - text.cx) / 2 + f + 0.5), static_cast<LONG>((box.cy - text.cy) / 2 + f + 0.5)};
  }
  glyphs.AddString(FieldText(data.text, kWatermarkTextSize), CFont(ScaledFont()), origin);
}

bool CWatermarkPainter::FillPaths(const CBrush& brush, const CPath& border, const CPath& glyphs) {
  bool ok = true;
  if (!border.points.empty()) ok = graphics_->FillPath(brush, border) && ok;
  // The fill stands before the ok test, so the glyphs are still drawn when the border has failed.
  if (!glyphs.points.empty()) ok = graphics_->FillPath(brush, glyphs) && ok;
  return ok;
}

bool CWatermarkPainter::DrawText() {
  if (!data.text[0]) return true;
  const double t = Thickness();
  const SIZE text = MeasureText();
  const SIZE box = TextBox(text, t);
  const SIZE rotated = RotatedSize(box, data.angle, data.border);
  const std::unique_ptr<CBrush> brush = MakeBrush(FillColor());
  CPath border, glyphs;
  if (!data.repeatOnWholePage) {
    double x = 0, y = 0;
    Position(rotated, t, x, y);
    SetItemTransform(box, data.angle, x, y);
    BuildTextPaths(box, text, t, false, border, glyphs);
    return FillPaths(*brush, border, glyphs);
  }
  // The loops below advance by the rotated size, and a step of zero would never end.
  if (page_.cy <= 0 || rotated.cx <= 0 || rotated.cy <= 0) return true;
  // The paths are built once for all tiles; only the transform changes from tile to tile.
  BuildTextPaths(box, text, t, true, border, glyphs);
  const LONG bw = box_.right - box_.left, bh = box_.bottom - box_.top;
  const auto m = static_cast<LONG>(t / 2 + 0.5);
  bool ok = true;
  for (LONG x = 0; x < page_.cx; x += rotated.cx) {
    for (LONG y = 0; y < page_.cy; y += rotated.cy) {
      SetItemTransform(box, data.angle, -bw / 2 + x + rotated.cx / 2 + m, bh / 2 - y - rotated.cy / 2 - m);
      ok = FillPaths(*brush, border, glyphs) && ok;
    }
  }
  return ok;
}

bool CWatermarkPainter::LoadBitmap(CBitmap& bitmap) {
  if (!bitmap.Load() || !bitmap.loaded) return false;
  bitmap.ApplyDensity(data.density);
  if (!inColor) bitmap.ToGray();
  return true;
}

// Picks the factor so that n copies stay near the pixel cost of 15 full bitmaps, and n must be
// above 0. With 60 tiles at scale 100, a bitmap of 100 by 100 needs 365040 pixels by the estimate
// e, more than 15 * 10000, and keeps factor 1; at scale 50 it gets sqrt(15 / 60) = 0.5. One of
// 1000 by 1000 would pass the limit at 0.5 and gets about 0.48.
double CWatermarkPainter::TileShrink(LONG w, LONG h, int scale, long n) {
  const double pixels = static_cast<double>(w) * h;
  double e = (w * 0.0039 * 200 * scale / 100) * (h * 0.0039 * 200 * scale / 100) * n;
  const bool capped = e > kPixelLimit;
  if (capped) e = kPixelLimit;
  double g = std::sqrt(15.0 / n);
  if (pixels * g * g * n > kPixelLimit) {
    g = std::sqrt(kPixelLimit / (pixels * n));
  } else if (e > 15 * pixels) {
    if (pixels * n <= kPixelLimit) g = 1;
    else if (capped) g = std::sqrt(kPixelLimit / (pixels * n));
  }
  return g;
}

bool CWatermarkPainter::DrawBitmap() {
  if (!data.bitmapPath[0]) return true;
  CBitmap bitmap(FieldText(data.bitmapPath, kWatermarkBitmapSize));
  if (!LoadBitmap(bitmap)) return false;
  if (data.scale == 0) return false;
  const SIZE size = BitmapDisplaySize(bitmap);
  if (!data.repeatOnWholePage) {
    double x = 0, y = 0;
    Position(size, 0, x, y);
    SetItemTransform(size, 0, x, y);
    return graphics_->DrawImage(bitmap, RECT{0, 0, size.cx, size.cy});
  }
  // A tile without width or height would never leave its place.
  if (page_.cy <= 0 || size.cx <= 0 || size.cy <= 0) return true;
  // Rounds up as the loops do: a page 1000 wide with tiles of 300 takes four columns, at 0, 300,
  // 600 and 900.
  const long tiles = ((page_.cx + size.cx - 1) / size.cx) * ((page_.cy + size.cy - 1) / size.cy);
  if (tiles <= 0) return true;
  // Scaling changes only the pixels carried; size was taken beforehand, so the tiles keep their
  // printed size.
  bitmap.Scale(TileShrink(bitmap.width, std::abs(bitmap.height), data.scale, tiles));
  const LONG bw = box_.right - box_.left, bh = box_.bottom - box_.top;
  bool ok = true;
  for (LONG x = 0; x < page_.cx; x += size.cx) {
    for (LONG y = 0; y < page_.cy; y += size.cy) {
      SetItemTransform(size, 0, size.cx / 2 + x - bw / 2, bh / 2 - y - size.cy / 2);
      ok = graphics_->DrawImage(bitmap, RECT{0, 0, size.cx, size.cy}) && ok;
    }
  }
  return ok;
}

bool CWatermarkPainter::GetSize(RECT& rect) {
  SIZE size{};
  if (data.type == kWatermarkBitmap) {
    CBitmap bitmap(FieldText(data.bitmapPath, kWatermarkBitmapSize));
    if (!bitmap.Load() || !bitmap.loaded) return false;
    size = BitmapDisplaySize(bitmap);
  } else {
    size = RotatedSize(TextBox(MeasureText(), Thickness()), data.angle, data.border);
  }
  rect = {0, 0, size.cx, size.cy};
  return true;
}

// Reports a rectangle only for a single item moved by an offset; otherwise it returns false and
// leaves rect untouched.
bool CWatermarkPainter::GetPageRect(RECT* rect) {
  if ((data.horizontal == 0 && data.vertical == 0) || data.repeatOnWholePage || !rect) return false;
  RECT size{};
  if (!GetSize(size)) return false;
  const double t = Thickness();
  double x = 0, y = 0;
  Position({size.right, size.bottom}, t, x, y);
  const double e = data.type == kWatermarkBitmap ? 0 : static_cast<LONG>(t / 2 + 0.5);
  // Goes from the centre with y up to a top-left corner with y down. On a page of 800 by 1000, an
  // item of 200 by 100 at x = 100, y = 200 starts at 400, 250; with t = 6 the margin e is 3 and
  // the result is 397, 247, 603, 353.
  const double cx = page_.cx / 2 + x - size.right / 2, cy = page_.cy / 2 - y - size.bottom / 2;
  *rect = {static_cast<LONG>(cx - e), static_cast<LONG>(cy - e), static_cast<LONG>(size.right + cx + e),
           static_cast<LONG>(size.bottom + cy + e)};
  return true;
}

bool CWatermarkPainter::DrawSample() {
  if (drawingScale == 1.0f) return false;
  if (data.type == kWatermarkBitmap) {
    if (!data.bitmapPath[0]) return true;
    CBitmap bitmap(FieldText(data.bitmapPath, kWatermarkBitmapSize));
    if (!LoadBitmap(bitmap)) return false;
    const SIZE size = BitmapDisplaySize(bitmap);
    SetItemTransform(size, 0, 0, 0);
    graphics_->DrawImage(bitmap, RECT{0, 0, size.cx, size.cy});
    return true;
  }
  if (!data.text[0]) return true;
  const double t = Thickness();
  // Thickness already contains drawingScale, while SetItemTransform does not scale the position,
  // so the division gives the shadow offset in unscaled pixels.
  const double d = t / drawingScale;
  const SIZE text = MeasureText();
  const SIZE box = TextBox(text, t);
  const COLORREF own = data.color;
  auto draw = [&](COLORREF color) {
    // FillColor reads data.color, so the colour is swapped in for each pass and the record's own
    // is put back after the second.
    data.color = color;
    std::unique_ptr<CBrush> brush = MakeBrush(FillColor());
    BrushRecord record{};
    brush->GetLogBrush(record);
    // The stroke width is converted from screen pixels to device units: 2.88 at 96 dots per inch
    // becomes 18 at 600.
    const auto width = static_cast<INT>(graphics_->resolution[1] * t / screen_.y + 0.5);
    const CPen pen(record.style, width, record.color, record.hatch);
    POINT origin{0, 0};
    CPath outline;
    if (data.border == kBorderSquare) {
      outline.AddRectangle(RECT{0, 0, box.cx, box.cy});
      graphics_->StrokePath(pen, outline);
      origin = {static_cast<LONG>(0.1 * text.cx + t + 0.5), static_cast<LONG>(0.1 * text.cy + t + 0.5)};
    } else if (data.border == kBorderCircle) {
      outline.AddEllipse(RECT{0, 0, box.cx, box.cy});
      graphics_->StrokePath(pen, outline);
      origin = {static_cast<LONG>((box.cx - text.cx) / 2 + t / 2 + 0.5),
                static_cast<LONG>((box.cy - text.cy) / 2 + t / 2 + 0.5)};
    }
    CPath glyphs;
    glyphs.AddString(FieldText(data.text, kWatermarkTextSize), CFont(ScaledFont()), origin);
    if (!glyphs.points.empty()) graphics_->FillPath(*brush, glyphs);
  };
  // The light grey copy goes first, to the right and down since y points up, so the second pass
  // covers it and leaves it showing as a shadow.
  SetItemTransform(box, data.angle, d, -d);
  draw(RGB(0xC8, 0xC8, 0xC8));
  SetItemTransform(box, data.angle, 0, 0);
  // A COLORREF keeps blue in its high byte, so this is blue, not red.
  draw(0xFF0000);
  data.color = own;
  return true;
}

}  // namespace Kvpf
