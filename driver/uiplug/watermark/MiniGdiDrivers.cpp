/*
 * Turns point lists and 24-bit images into GDI calls, PostScript text or PCL XL bytes. A device
 * context's CreateDriver picks the driver, and Init has to succeed before anything is drawn
 * because it supplies the resolution. The screen driver rebuilds the path on the HDC, while the
 * two print drivers compose a whole figure in a string and append it to the spooler in one Write.
 * In all three, a curve is three consecutive list entries, and the close flag is taken from the
 * last of them.
 */
#include "MiniGdiDrivers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace Kvpf {

namespace {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have, so it is limited to the 511 characters
  // that are really in the buffer. Longer output is cut, which means each template with its
  // numbers has to stay below 512. An error gives an empty string.
  return n > 0 ? std::string(buffer, std::min<size_t>(n, sizeof buffer - 1)) : std::string();
}

// Removes the close bit so that a closing line (3) and a closing curve point (5) compare equal to
// PT_LINETO (2) and PT_BEZIERTO (4).
BYTE BaseType(BYTE type) { return static_cast<BYTE>(type & ~PT_CLOSEFIGURE); }

// A curve needs its point and the two that follow it; a list cut short
// ends the path there instead of writing a curve with missing points.
bool WholeCurve(PointList::const_iterator it, PointList::const_iterator end) {
  // Tests for the end before each step, so the iterator never moves past it. Only the number of
  // points is checked, not their types.
  for (int n = 0; n < 3; ++n, ++it)
    if (it == end) return false;
  return true;
}

// Eight hex bytes, one for each row of the 8 by 8 cell that ColorCommands paints. Any other hatch,
// including the -1 of a solid brush, gets the fully set cell.
const char* HatchMask(INT hatch) {
  switch (hatch) {
    case 0:
      return "11 88 11 88 11 88 11 88";
    case 1:
      return "AA 55 AA 55 AA 55 AA 55";
    case 2:
      return "EE 77 EE 77 EE 77 EE 77";
    default:
      return "FF FF FF FF FF FF FF FF";
  }
}

// Writes both coordinates as 16 bits, low byte first: 300 becomes 2C 01 and -2 becomes FE FF.
// Values must fit in 16 bits, as higher bits are dropped.
void PutPoint(std::string& out, INT x, INT y) {
  const auto ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
  out += static_cast<char>(0xD3);
  out += static_cast<char>(ux & 0xFF);
  out += static_cast<char>(ux >> 8);
  out += static_cast<char>(uy & 0xFF);
  out += static_cast<char>(uy >> 8);
}

void PutBytes(std::string& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out += static_cast<char>(b);
}

}  // namespace

// ---------------------------------------------------------------- base

void CXDriver::SetOutput(CXSpooler* spooler) {
  spooler_ = spooler;
  // Attaching empties the buffer. CPrintDC::CreateDriver attaches the spooler for every new
  // driver, so the output of one surface must be fetched before the next is made on the same
  // spooler.
  if (spooler_) spooler_->buffer.Clear();
}

bool CXDriver::Write(const void* bytes, uint32_t length) {
  // With no spooler attached the bytes are dropped and the call still succeeds.
  if (!bytes || !length || !spooler_) return true;
  return spooler_->buffer.Append(bytes, length);
}

bool CXDriver::Write(const std::string& text) {
  return text.empty() ? true : Write(text.data(), static_cast<uint32_t>(text.size()));
}

// ---------------------------------------------------------------- device contexts

IXDriver* CPrintDC::CreateDriver() {
  std::string kind;
  // No manager, a failed lookup or a language other than these two gives no driver; the drawing
  // calls of CGraphics then return false.
  if (!manager_ || manager_->GetValue("PDLKind", kind) != S_OK) return nullptr;
  CXDriver* driver = nullptr;
  if (kind == "PS") {
    driver = new CXDriverPS();
  } else if (kind == "PCL") {
    driver = new CXDriverPCL();
  } else {
    return nullptr;
  }
  driver->SetOutput(spooler_);
  return driver;
}

IXDriver* CPaintDC::CreateDriver() { return new CXDriverDisp(); }

// ---------------------------------------------------------------- screen

bool CXDriverDisp::Init(DrawContext*, INT resolution[2]) {
  const GDIInfo info;
  resolution[0] = info.x;
  resolution[1] = info.y;
  return true;
}

bool CXDriverDisp::Replay(DrawContext* context, const PointList& points, const BrushRecord* pen_brush,
                          const PenRecord* pen, const BrushRecord* fill_brush) {
  HDC dc = context->dc;
  BeginPath(dc);
  for (auto it = points.begin(); it != points.end(); ++it) {
    BYTE closing = it->type;
    switch (BaseType(it->type)) {
      case PT_MOVETO:
        MoveToEx(dc, it->x, it->y, nullptr);
        break;
      case PT_LINETO:
        LineTo(dc, it->x, it->y);
        break;
      case PT_BEZIERTO: {
        POINT triple[3];
        int n = 0;
        // `it` follows only as far as the last point used, so the outer loop's own step goes to
        // the entry after the curve. If the list ends early, `it` stays on the last entry and no
        // curve is drawn.
        for (auto cur = it;; it = cur) {
          triple[n++] = {cur->x, cur->y};
          closing = cur->type;
          if (n == 3 || ++cur == points.end()) break;
        }
        if (n == 3) PolyBezierTo(dc, triple, 3);
        break;
      }
      default:
        break;
    }
    if (closing & PT_CLOSEFIGURE) CloseFigure(dc);
  }
  // Pen and brush are chosen after the path is complete, because GDI uses the ones selected when
  // the path is painted.
  EndPath(dc);
  HGDIOBJ old_pen = nullptr, old_brush = nullptr;
  HPEN created = nullptr;
  if (pen_brush && pen) {
    created = CreatePen(pen->style, pen->width, pen_brush->color);
    old_pen = SelectObject(dc, created);
  }
  if (fill_brush) {
    // The stock brush takes its colour from the DC, so there is nothing to create or delete. Only
    // the colour is used here: a hatched brush appears solid on the screen.
    old_brush = SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, fill_brush->color);
  }
  // The leading :: reaches the GDI functions, which the member functions of the same names would
  // otherwise hide.
  if (pen_brush && pen && fill_brush) {
    ::StrokeAndFillPath(dc);
  } else if (fill_brush) {
    ::FillPath(dc);
  } else {
    ::StrokePath(dc);
  }
  // The old objects go back first, since a pen that is still selected cannot be deleted.
  if (old_brush) SelectObject(dc, old_brush);
  if (old_pen) SelectObject(dc, old_pen);
  if (created) DeleteObject(created);
  return true;
}

bool CXDriverDisp::StrokePath(DrawContext* context, void*, const PointList& points, const BrushRecord* pen_brush,
                              const PenRecord* pen) {
  if (!context || !pen_brush || !pen) return false;
  return Replay(context, points, pen_brush, pen, nullptr);
}

bool CXDriverDisp::StrokeAndFillPath(DrawContext* context, void*, const PointList& points,
                                     const BrushRecord* pen_brush, const PenRecord* pen,
                                     const BrushRecord* fill_brush) {
  if (!context || !pen_brush || !pen || !fill_brush) return false;
  return Replay(context, points, pen_brush, pen, fill_brush);
}

bool CXDriverDisp::FillPath(DrawContext* context, void*, const PointList& points, const BrushRecord* fill_brush) {
  if (!context || !fill_brush) return false;
  return Replay(context, points, nullptr, nullptr, fill_brush);
}

bool CXDriverDisp::DrawImage(DrawContext* context, void*, const INT rect[4], const ImageRecord* image, void*,
                             DWORD rop) {
  if (!context || !rect || !image || !image->info || !image->bits) return false;
  const BITMAPINFOHEADER& h = image->info->bmiHeader;
  return StretchDIBits(context->dc, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1], 0, 0, h.biWidth,
                       h.biHeight, image->bits, image->info, DIB_RGB_COLORS, rop) != static_cast<int>(GDI_ERROR);
}

// ---------------------------------------------------------------- PostScript

bool CXDriverPS::Init(DrawContext* context, INT resolution[2]) {
  // dmPrintQuality may hold a DMRES_ quality word (negative), not dots per inch.
  if (!context || !context->devmode || context->devmode->dmPrintQuality <= 0) return false;
  // One value serves both axes.
  resolution[0] = resolution[1] = context->devmode->dmPrintQuality;
  return true;
}

// Colours are written as whole numbers that the printer divides, so no decimal separator is
// involved: 128 becomes "128 255 div". An unknown style gives no commands and leaves the current
// colour in force.
std::string CXDriverPS::ColorCommands(const BrushRecord& brush) {
  const int r = GetRValue(brush.color), g = GetGValue(brush.color), b = GetBValue(brush.color);
  if (brush.style == 0)
    return "\r\n[/DeviceRGB] setcolorspace\r\n" + Format("%d 255 div %d 255 div %d 255 div setcolor\r\n", r, g, b);
  if (brush.style == 1)
    return Format(
               "/specialpattern {<</PatternType 1/PaintType 2/TilingType 3/BBox [0 0 8 8] /XStep 8/YStep 8 "
               "/PaintProc{ pop 8 8 true [ 1 0 0 1 0 0] {< %s >} imagemask}\r\n>>matrix makepattern} def\r\n"
               "[/Pattern /DeviceRGB] setcolorspace\r\n",
               HatchMask(brush.hatch)) +
           Format("%d 255 div %d 255 div %d 255 div specialpattern setcolor\r\n", r, g, b);
  return {};
}

// Starts with newpath, so nothing left over from an earlier figure is painted again. The points
// (0,0), (10,0) and (10,10) with the close bit give "0 0 moveto 10 0 lineto 10 10 lineto
// closepath".
std::string CXDriverPS::PathCommands(const PointList& points) {
  std::string out = "newpath\r\n";
  int steps = 0;
  for (auto it = points.begin(); it != points.end(); ++it) {
    BYTE closing = it->type;
    switch (BaseType(it->type)) {
      case PT_MOVETO:
        out += Format("%d %d %s ", it->x, it->y, "moveto");
        break;
      case PT_LINETO:
        out += Format("%d %d %s ", it->x, it->y, "lineto");
        break;
      case PT_BEZIERTO: {
        if (!WholeCurve(it, points.end())) return out;
        INT c[6] = {};
        for (int n = 0; n < 3; ++n) {
          if (n > 0) ++it;
          c[2 * n] = it->x;
          c[2 * n + 1] = it->y;
          closing = it->type;
        }
        out += Format("%d %d %d %d %d %d %s ", c[0], c[1], c[2], c[3], c[4], c[5], "curveto");
        break;
      }
      default:
        break;
    }
    if (closing & PT_CLOSEFIGURE) out += "closepath\r\n";
    // Breaks the line after twelve steps to keep lines short; a whole curve counts as one step.
    if (++steps % 12 == 0) out += "\r\n";
  }
  return out;
}

std::string CXDriverPS::Ascii85(const BYTE* bytes, size_t length) {
  std::string out;
  AppendAscii85(out, bytes, length);
  return out;
}

void CXDriverPS::AppendAscii85(std::string& out, const BYTE* bytes, size_t length) {
  // Written in place into room for the longest encoding, then cut to what
  // was written.
  const size_t start = out.size();
  // Each started group of 4 bytes needs at most 5 characters, and the end mark needs 2. For 6
  // bytes that is room for 12, of which at most 5 + 3 + 2 = 10 are written.
  out.resize(start + (length + 3) / 4 * 5 + 2);
  char* to = out.data() + start;
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    // The first byte is the most significant, and the digits are filled in from the last to the
    // first. The bytes 4D 61 6E 20 give the digits 24 73 80 78 61, written as "9jqo^".
    uint32_t value = static_cast<uint32_t>(bytes[i]) << 24 | static_cast<uint32_t>(bytes[i + 1]) << 16 |
                     static_cast<uint32_t>(bytes[i + 2]) << 8 | bytes[i + 3];
    // The short form exists for full groups only; zeros in a last partial group are written out as
    // digits.
    if (value == 0) {
      *to++ = 'z';
      continue;
    }
    for (int d = 4; d >= 0; --d) {
      to[d] = static_cast<char>(value % 85 + 33);
      value /= 85;
    }
    to += 5;
  }
  if (const size_t k = length - i) {
    // The last group, padded with zeros, gives one digit more than its bytes.
    uint32_t value = 0;
    // A single last byte of 255 becomes FF000000, whose first two digits are 81 and 81, so "rr" is
    // written.
    for (size_t j = 0; j < 4; ++j) value = value << 8 | (j < k ? bytes[i + j] : 0);
    char digits[5];
    for (int d = 4; d >= 0; --d) {
      digits[d] = static_cast<char>(value % 85 + 33);
      value /= 85;
    }
    std::memcpy(to, digits, k + 1);
    to += k + 1;
  }
  *to++ = '~';
  *to++ = '>';
  out.resize(static_cast<size_t>(to - out.data()));
}

bool CXDriverPS::StrokePath(DrawContext*, void*, const PointList& points, const BrushRecord* pen_brush,
                            const PenRecord* pen) {
  if (points.empty()) return false;
  std::string out = "1 setlinejoin\r\n";
  if (pen_brush) out += ColorCommands(*pen_brush);
  if (pen) out += Format("%d %s", pen->width, "setlinewidth") + "\r\n";
  out += PathCommands(points);
  out += "stroke\r\n";
  return Write(out);
}

bool CXDriverPS::StrokeAndFillPath(DrawContext*, void*, const PointList& points, const BrushRecord*,
                                   const PenRecord*, const BrushRecord* fill_brush) {
  if (points.empty()) return false;
  // The points are already in device units when the path is built, so initmatrix does not move
  // them; it affects only what follows, such as the matrix a hatch pattern is made with. grestore
  // brings back the matrix and the colour.
  std::string out = PathCommands(points) + "gsave\r\ninitmatrix\r\n";
  if (fill_brush) out += ColorCommands(*fill_brush);
  out += "fill\r\ngrestore\r\n";
  return Write(out);
}

bool CXDriverPS::FillPath(DrawContext* context, void* reserved, const PointList& points,
                          const BrushRecord* fill_brush) {
  return StrokeAndFillPath(context, reserved, points, nullptr, nullptr, fill_brush);
}

bool CXDriverPS::DrawImage(DrawContext*, void*, const INT rect[4], const ImageRecord* image, void*, DWORD) {
  if (!rect || !image || !image->info || !image->bits) return false;
  const BITMAPINFOHEADER& h = image->info->bmiHeader;
  // The row code below relies on three bytes per pixel; other depths are refused.
  if (h.biBitCount != 24 || h.biWidth <= 0 || h.biHeight == 0) return false;
  const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const size_t stride = static_cast<size_t>(CBitmap::Stride(width));
  // loadimage reads from the job text itself, so the encoded rows must follow directly. It opens a
  // new decoding filter for each row, which is why every row is encoded separately with its own
  // end mark.
  std::string out = Format(
      "%%%%DrawWatermark\r\ngsave\r\n/wmstrarray %d array def\r\n/loadimage { 0 1 %d 1 sub { /imageline exch "
      "def\r\nwmstrarray imageline\r\ncurrentfile /ASCII85Decode filter %d  string readstring pop put } for } bind "
      "def\r\nloadimage\r\n",
      height, height, 3 * width);
  std::vector<BYTE> row(3 * static_cast<size_t>(width));
  // Every row grows by a quarter in the encoding: one allocation for all.
  out.reserve(out.size() + static_cast<size_t>(height) * (row.size() * 5 / 4 + 8) + 1024);
  for (int i = 0; i < height; ++i) {
    // Goes from the last stored row to the first, which sends a bottom-up bitmap from its top row
    // down. The stride skips the padding: at width 5 it is 16, while 15 bytes are sent, exactly
    // what readstring expects.
    const BYTE* stored = image->bits + stride * static_cast<size_t>(height - 1 - i);
    // Reversing the whole row turns BGR into RGB but also puts the pixels from right to left: B0
    // G0 R0 B1 G1 R1 becomes R1 G1 B1 R0 G0 B0. The negative horizontal scale below undoes the
    // mirroring.
    for (size_t j = 0; j < row.size(); ++j) row[j] = stored[row.size() - 1 - j];
    AppendAscii85(out, row.data(), row.size());
  }
  out += "\r\n";
  // imagedata hands out one stored row per call and then an empty string, which ends the data. For
  // the rectangle 100, 50, 300, 150 this writes "300 50 translate -200 100 scale", so the picture
  // starts at the right edge and runs left.
  out += Format(
      "/line 0 def /imagedata { line %d lt { wmstrarray line get line 1 add /line exch def } { () } ifelse } bind "
      "def\r\n/DeviceRGB setcolorspace\r\n%d %d translate -%d %d scale\r\n/imageHeight %d def\r\n/imageWidth %d "
      "def\r\n",
      height, rect[2], rect[1], rect[2] - rect[0], rect[3] - rect[1], height, width);
  // The grestore at the end pairs with the gsave of the first piece, so the parts must be written
  // together.
  out +=
      "/WMBmpDict 12 dict def\r\nWMBmpDict begin\r\n/ImageType 1 def\r\n/Height imageHeight def\r\n/Width "
      "imageWidth def\r\n/ImageMatrix [Width 0 0 Height 0 0] def\r\n/MultipleDataSources false def\r\n/DataSource "
      "{ imagedata } cvx def\r\n/BitsPerComponent 8 def\r\n/Decode [0 1 0 1 0 1] def\r\n/Interpolate false "
      "def\r\nend\r\nWMBmpDict image grestore\r\n";
  return Write(out);
}

// ---------------------------------------------------------------- PCL XL

bool CXDriverPCL::Init(DrawContext* context, INT resolution[2]) {
  // dmPrintQuality may hold a DMRES_ quality word (negative), not dots per inch.
  if (!context || !context->devmode || context->devmode->dmPrintQuality <= 0) return false;
  resolution[0] = resolution[1] = context->devmode->dmPrintQuality;
  return true;
}

bool CXDriverPCL::StrokeAndFillPath(DrawContext*, void*, const PointList& points, const BrushRecord* pen_brush,
                                    const PenRecord* pen, const BrushRecord* fill_brush) {
  if (points.empty()) return false;
  std::string out;
  // PCL XL expects values and attributes before the operator that uses them, so the order of bytes
  // within each run matters.
  PutBytes(out, {0xC0, 0x02, 0xF8, 0x03, 0x6A});
  // Without a pen the width is 2. It is written in 16 bits, low byte first.
  const auto width = static_cast<uint16_t>(pen ? pen->width : 2);
  PutBytes(out, {0xC1, width & 0xFF, width >> 8, 0xF8, 0x4B, 0x7A});
  auto rgb = [&](const BrushRecord& b, int attribute, int op) {
    PutBytes(out, {0xC8, 0xC0, 0x03, GetRValue(b.color), GetGValue(b.color), GetBValue(b.color), 0xF8, attribute,
                   op});
  };
  // A fill without a pen brush takes the fill colour for the outline too.
  if (const BrushRecord* source = pen_brush ? pen_brush : fill_brush) {
    rgb(*source, 0x0B, 0x79);
  } else {
    PutBytes(out, {0xC0, 0x00, 0xF8, 0x05, 0x79});
  }
  // Both the pen and the fill source are written for every figure, also when there is no fill
  // brush, so neither carries over from the figure before.
  if (fill_brush) {
    rgb(*fill_brush, 0x0B, 0x63);
  } else {
    PutBytes(out, {0xC0, 0x00, 0xF8, 0x04, 0x63});
  }
  PutBytes(out, {0x85});
  bool ended = false;
  for (auto it = points.begin(); it != points.end() && !ended; ++it) {
    BYTE closing = it->type;
    switch (BaseType(it->type)) {
      case PT_MOVETO:
        PutPoint(out, it->x, it->y);
        PutBytes(out, {0xF8, 0x4C, 0x6B});
        break;
      case PT_LINETO:
        PutPoint(out, it->x, it->y);
        PutBytes(out, {0xF8, 0x45, 0x9B});
        break;
      case PT_BEZIERTO: {
        if (!WholeCurve(it, points.end())) {
          // The break leaves only the switch, so the flag is what stops the loop. Clearing
          // `closing` keeps the cut-off curve from closing the figure, and the final byte is still
          // written.
          ended = true;
          closing = 0;
          break;
        }
        // Two control points and the end point each carry their own attribute, and a single
        // operator follows all three. The last attribute is the one a line's end point uses as
        // well.
        static const int kAttributes[3] = {0x51, 0x52, 0x45};
        for (int n = 0; n < 3; ++n) {
          if (n > 0) ++it;
          PutPoint(out, it->x, it->y);
          PutBytes(out, {0xF8, kAttributes[n]});
          closing = it->type;
        }
        PutBytes(out, {0x93});
        break;
      }
      default:
        break;
    }
    if (closing & PT_CLOSEFIGURE) PutBytes(out, {0x84});
  }
  PutBytes(out, {0x86});
  return Write(out);
}

bool CXDriverPCL::StrokePath(DrawContext* context, void* reserved, const PointList& points,
                             const BrushRecord* pen_brush, const PenRecord* pen) {
  return StrokeAndFillPath(context, reserved, points, pen_brush, pen, nullptr);
}

bool CXDriverPCL::FillPath(DrawContext* context, void* reserved, const PointList& points,
                           const BrushRecord* fill_brush) {
  return StrokeAndFillPath(context, reserved, points, nullptr, nullptr, fill_brush);
}

}  // namespace Kvpf
