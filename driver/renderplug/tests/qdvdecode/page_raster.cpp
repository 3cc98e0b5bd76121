/*
 * Replays a job's commands on an RGB raster and hands over a copy of it at each `ED`. DrawPages
 * makes one Painter, whose Draw goes through the commands in order; operands come from their text
 * form or, for commands with binary data, from the stream's bytes at the command's offset.
 * Colours, clip, matrices, fonts and downloaded glyphs are kept between commands, so what a
 * painting command does depends on those before it, and an `Ec` must have sized the page first.
 * Paths become runs of covered pixels, images and glyphs go pixel by pixel, and both end in Put,
 * which applies the clip.
 */
#include "qdvdecode/page_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#define XMD_H
#include <jpeglib.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "DeltaRowDecoder.h"
#include "TiffPeer.h"
#include "qdvdecode/row_decoder.h"

namespace qdvdecode {
namespace {

// Right and bottom are exclusive, so a width is right - left and rectangles that share an edge do
// not overlap.
struct Rect {
  long left, top, right, bottom;
};

// A reading position in the stream, most significant byte first. It keeps a reference, so the
// string must outlive it. Reading past the end throws, which Draw reports as cut operands.
class Bytes {
 public:
  Bytes(const std::string& s, size_t at) : s_(s), at_(at) {}
  // The bytes 01 02 give 0x0102. With more than four bytes the earliest are shifted out, so such a
  // call serves only to step over bytes.
  uint32_t U(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(s_.at(at_++));
    return v;
  }
  float F() {
    // U has already put the bytes in the host's order, so the bit pattern can be copied into the
    // float as it is.
    uint32_t v = U(4);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  size_t At() const { return at_; }
  // Returns a pointer into the string, not a copy. The whole length is checked before the position
  // moves, so the caller may read all n bytes.
  const uint8_t* Take(size_t n) {
    if (at_ + n > s_.size()) throw std::out_of_range("cut");
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s_.data()) + at_;
    at_ += n;
    return p;
  }

 private:
  const std::string& s_;
  size_t at_;
};

// Decodes to rows without padding, three bytes a pixel for three components and one otherwise,
// which is the layout Image expects.
bool DecodeJpeg(const uint8_t* data, size_t size, int components, std::vector<uint8_t>* out) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  if (ok) {
    // The output colour space is set after the header is read, which fills in defaults, and before
    // decompression starts, which fixes it. The output sizes used below are valid only after that
    // start.
    info.out_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    size_t stride = static_cast<size_t>(info.output_width) * info.output_components;
    out->resize(stride * info.output_height);
    // jpeg_read_scanlines advances output_scanline, and the row pointer is worked out from it anew
    // each time.
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = out->data() + info.output_scanline * stride;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return ok;
}

// A run of connected points. `closed` matters to Stroke, which then draws the line back to the
// first point; fills join the ends in either case.
struct Figure {
  std::vector<std::pair<double, double>> points;
  bool closed;
};

// A solid colour, a hatch, or a pattern tiled from its origin; pattern
// pixels of clear bits take the background (mode 1) or leave the page
// (mode 2).
struct Brush {
  struct Background {
    int mode = 1;
    uint32_t colour = 0xFFFFFF;
  };
  uint32_t colour = 0;
  int hatch = 0;  // 2-7: the six hatch styles
  bool patterned = false;
  // The tile's origin and size. Tiling divides by w and h, so a patterned brush must have both
  // above 0; Pattern checks this before it sets `patterned`.
  long ox = 0, oy = 0, w = 0, h = 0;
  int channels = 0;  // 0: one bit a pixel
  // One-bit rows are padded to whole bytes; pixel rows follow one another without padding.
  std::vector<uint8_t> bytes;
  Background background;

  // A one-bit pattern's bit at (x, y).
  bool Set(long x, long y) const {
    if (!patterned || channels) return false;
    // Adding w after the first remainder keeps the result from going negative left of the origin:
    // at x - ox = -3 with w = 8, -3 becomes 5.
    const long px = ((x - ox) % w + w) % w, py = ((y - oy) % h + h) % h;
    // Bit 7 is the leftmost pixel of a byte: px 10 is in byte 1, shifted down by 5.
    return (bytes[py * ((w + 7) / 8) + px / 8] >> (7 - px % 8)) & 1;
  }

  // Gives the brush's colour at a pixel, or false when the pixel must keep what the page already
  // shows.
  bool At(long x, long y, uint32_t* out) const {
    if (!patterned && !hatch) {
      *out = colour;
      return true;
    }
    bool set;
    if (hatch) {
      const long px = ((x - ox) % 8 + 8) % 8, py = ((y - oy) % 8 + 8) % 8;
      // The hatch repeats every 8 pixels. `down` runs to the lower right since y grows downwards:
      // style 4 sets (3, 3) but not (3, 4).
      const bool rows = py == 0, columns = px == 0, down = px == py, up = px == 7 - py;
      const bool by_style[6] = {rows, columns, down, up, rows || columns, down || up};
      // The range is tested before the table is indexed. A style outside 2 to 7 sets no bit, so
      // such a brush shows its background or nothing.
      set = hatch >= 2 && hatch <= 7 && by_style[hatch - 2];
    } else {
      const long px = ((x - ox) % w + w) % w, py = ((y - oy) % h + h) % h;
      if (channels) {
        // Pixel tiles cover each pixel they meet, so the background plays no part here.
        const uint8_t* p = &bytes[(static_cast<size_t>(py) * w + px) * channels];
        // Gray is an amount of ink.
        *out = channels == 1 ? (255u - p[0]) * 0x010101u : (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        return true;
      }
      set = (bytes[py * ((w + 7) / 8) + px / 8] >> (7 - px % 8)) & 1;
    }
    if (set) {
      *out = colour;
      return true;
    }
    if (background.mode == 2) return false;
    *out = background.colour;
    return true;
  }
};

// Holds the drawing state of one job. `Ec` resets the page, the clip, the page matrix, the pen,
// the brush and the third pattern; the raster operation, paint mode, line width, backgrounds,
// colour table and glyphs carry over to the next page. It owns its FreeType handles and so cannot
// be copied.
class Painter {
 public:
  Painter(long width, long height, const Placement& placement, const DeviceFonts* fonts)
      : width_(width), height_(height), placement_(placement), fonts_(fonts) {}
  ~Painter() {
    // Faces go before the library: FT_Done_FreeType would release them as well and leave these
    // handles dangling.
    for (auto& [file, face] : faces_)
      if (face) FT_Done_Face(face);
    if (freetype_) FT_Done_FreeType(freetype_);
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Stops at the first command that cannot be drawn and gives the reason; pages already finished
  // stay in `pages`. Command codes without a branch here are passed over.
  bool Draw(const std::string& bytes, const Job& job, std::vector<Raster>* pages, std::string* error) {
    for (const Command& c : job.commands) {
      std::istringstream in(c.operands);
      const std::string& k = c.code;
      try {
        if (k == "Ec") {
          page_.width = width_;
          page_.height = height_;
          page_.rgb.assign(static_cast<size_t>(width_) * height_ * 3, 0xFF);
          clip_.clear();
          clipped_ = false;
          pen_ = brush_ = Brush{};
          pattern3_ = Brush{};
          page_matrix_ = {1, 0, 0, 1, 0, 0};
        } else if (k == "Aa") {
          // The offset is that of the two-letter code, so the binary operands begin two bytes
          // further on.
          Bytes b(bytes, c.offset + 2);
          for (double& v : page_matrix_) v = b.F();
        } else if (k == "ED") {
          // The copy leaves page_ as it is; the next `Ec` whitens it.
          pages->push_back(page_);
        } else if (k == "AR") {
          // Dropping the flag is enough, since Narrow overwrites the old area when the next clip
          // comes.
          clipped_ = false;
        } else if (k == "AB" || k == "Ab") {
          double l, t, r, b;
          in >> l >> t >> r >> b;
          const Rect p = Placed(l, t, r, b);
          std::vector<uint8_t> area(page_.rgb.size() / 3, 0);
          for (long y = std::max(0L, p.top); y < std::min(height_, p.bottom); ++y)
            for (long x = std::max(0L, p.left); x < std::min(width_, p.right); ++x)
              area[y * width_ + x] = 1;
          Narrow(area);
        } else if (k == "BA") {
          figures_.clear();
        } else if (k == "BB" || k == "Bb") {
          double x, y;
          in >> x >> y;
          // Each figure starts with one point, which is why Last can rely on a figure having a
          // last point.
          figures_.push_back(Figure{{{x, y}}, false});
        } else if (k == "BP" || k == "B0" || k == "Bp") {
          if (figures_.empty()) return Fail(error, "a line without a current point");
          int n;
          in >> n;
          for (int i = 0; i < n; ++i) {
            double x, y;
            in >> x >> y;
            // Last moves along as points are added, so each offset counts from the point before
            // it: from (10, 10) the offsets (5, 0) and (0, 5) lead to (15, 10) and (15, 15).
            if (k == "B0") x += Last().first, y += Last().second;
            figures_.back().points.push_back({x, y});
          }
        } else if (k == "BU" || k == "Bu") {
          if (figures_.empty()) return Fail(error, "a curve without a current point");
          int n;
          in >> n;
          for (int i = 0; i < n; ++i) {
            // Two control points and the end point; the curve starts at the current point.
            double c[6];
            for (double& v : c) in >> v;
            // Copied, not referenced, since adding points below changes Last and may move the
            // vector's storage.
            const auto [x0, y0] = Last();
            // Flattened finely enough that a pixel centre is not missed.
            constexpr int kSteps = 64;
            // Step 0 would repeat the current point. The last step has t = 1 and lands on the
            // curve's end, from which the next curve starts. Halfway, the four weights are 0.125,
            // 0.375, 0.375 and 0.125.
            for (int step = 1; step <= kSteps; ++step) {
              const double t = static_cast<double>(step) / kSteps, u = 1 - t;
              const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
              figures_.back().points.push_back(
                  {a * x0 + b * c[0] + cc * c[2] + d * c[4], a * y0 + b * c[1] + cc * c[3] + d * c[5]});
            }
          }
        } else if (k == "BC") {
          if (!figures_.empty()) figures_.back().closed = true;
        } else if (k == "AC") {
          // The path is kept after it has become a clip, so a following `BD` can still paint it.
          Narrow(Coverage(OnSheet(figures_), winding_));
        } else if (k == "AJ") {
          int rule;
          in >> rule;
          winding_ = rule == 2;
        } else if (k == "AK") {
          in >> paint_;
        } else if (k == "AM") {
          int target;
          std::string colour;
          in >> target >> colour;
          Brush* b = target == 1 ? &pen_ : target == 2 ? &brush_ : nullptr;
          if (b) {
            *b = Brush{};
            // The brush was reset as a whole first, so an earlier hatch or pattern gives way to
            // the solid colour.
            b->colour = Colour(colour);
          }
        } else if (k == "AQ") {
          int target, mode;
          std::string colour;
          in >> target >> mode >> colour;
          // Takes effect for hatches and patterns set from now on: they copy the background when
          // they are made.
          if (target >= 1 && target <= 3) background_[target - 1] = {mode, Colour(colour)};
        } else if (k == "AO" || k == "Ao" || k == "AP") {
          if (!Pattern(k, in, error)) return false;
        } else if (k == "AN" || k == "An") {
          long x, y;
          int target, style;
          std::string colour;
          double fx, fy;
          in >> fx >> fy >> target >> colour >> style;
          x = std::lround(fx), y = std::lround(fy);
          Brush hatch;
          hatch.colour = Colour(colour);
          hatch.hatch = style;
          hatch.ox = x, hatch.oy = y;
          hatch.background = background_[target - 1];
          if (target == 1) pen_ = hatch;
          if (target == 2) brush_ = hatch;
        } else if (k == "AL") {
          in >> rop_kind_ >> rop_code_;
        } else if (k == "AE" || k == "AF" || k == "AG" || k == "Ag" || k == "AH" || k == "Ah") {
          // Joins, caps and dashes: the painter draws strokes plain.
        } else if (k == "AD" || k == "Ad") {
          in >> line_width_;
        } else if (k == "BD") {
          if (!Rop(error)) return false;
          Paint(figures_);
          // Painting uses the path up, so lines that follow need a new starting point.
          figures_.clear();
        } else if (k == "Cc") {
          double cx, cy, rx, ry, from, to;
          in >> cx >> cy >> rx >> ry >> from >> to;
          if (from != 0 || to != 360) return Fail(error, "an arc that is not a whole ellipse");
          if (!Rop(error)) return false;
          // Drawn as a polygon fine enough that no pixel centre falls
          // between it and the curve.
          Figure ellipse{{}, true};
          // Four sides for each pixel of rx + ry, within limits: radii of 50 and 50 give 400
          // sides, 5 and 5 the least, 64.
          const int steps = static_cast<int>(std::clamp((std::abs(rx) + std::abs(ry)) * 4, 64.0, 4096.0));
          for (int i = 0; i < steps; ++i) {
            const double a = 2 * M_PI * i / steps;
            ellipse.points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
          }
          Paint({ellipse});
        } else if (k == "CG" || k == "Cg") {
          double l, t, r, b;
          in >> l >> t >> r >> b;
          if (!Rop(error)) return false;
          // The fill goes over whole pixels after the corners are rounded, while the outline below
          // starts from the corners as given.
          if (paint_ & 2) Fill(Placed(l, t, r, b), brush_);
          if (paint_ & 1) Stroke({Figure{{{l, t}, {r, t}, {r, b}, {l, b}}, true}});
        } else if (k == "AV") {
          Bytes b(bytes, c.offset + 2);
          // The table is copied because it outlives this command: images of kind 15 take their
          // colours from it, and table_kind_ tells how to read its entries.
          table_kind_ = static_cast<int>(b.U(1));
          b.U(1);
          b.U(2);
          uint32_t count = b.U(2);
          const uint8_t* table = b.Take(count);
          table_.assign(table, table + count);
        } else if (k == "Cp" && placement_.resolution > 0 && (page_matrix_[1] != 0 || page_matrix_[2] != 0)) {
          // Mask paints into an upright box, which could not show a turned page. This branch has
          // to stand before the plain `Cp` one to catch the case.
          return Fail(error, "the painter draws masks on upright pages only");
        } else if (k == "Cq") {
          if (!Image(bytes, c.offset + 2, error)) return false;
        } else if (k == "Cp") {
          Mask(bytes, c.offset + 2);
        } else if (k == "DH" || k == "DL") {
          Bytes b(bytes, c.offset + 2);
          // `DH` carries the address itself, `DL` counts in units of 64: 3 stands for address 192.
          const size_t address = k == "DH" ? b.U(4) : b.U(2) * 64;
          // Only the record's place in the stream is kept; Glyph reads it when it is shown.
          // Defining an address again replaces the earlier glyph.
          glyphs_[address] = b.At();
        } else if (k == "DE") {
          // The integer form holds the byte 1 at its fifth byte.
          Bytes b(bytes, c.offset + 2);
          // In the float form the fifth byte is the first byte of y, where a 1 would mean a number
          // below 1e-37, so real positions are not taken for the integer form.
          const bool whole = static_cast<uint8_t>(bytes.at(c.offset + 6)) == 1;
          const long x = whole ? static_cast<int16_t>(b.U(2)) : std::lround(b.F());
          const long y = whole ? static_cast<int16_t>(b.U(2)) : std::lround(b.F());
          // Read only to step over the fields between position and record, 5 bytes in the integer
          // form and 7 in the float form. The record must start exactly at b.At().
          whole ? b.U(2 + 1 + 2) : b.U(1 + 4 + 2);
          if (!Glyph(bytes, b.At(), x, y, error)) return false;
        } else if (k == "DM" || k == "Dm" || k == "DI" || k == "Di") {
          double x, y;
          size_t address;
          in >> x >> y >> address;
          // The same unit of 64 as in `DL`, so both spellings lead to the same key in glyphs_.
          if (k == "DM" || k == "Dm") address *= 64;
          auto found = glyphs_.find(address);
          if (found == glyphs_.end()) return Fail(error, "a glyph shown at an address never defined");
          if (!Glyph(bytes, found->second, std::lround(x), std::lround(y), error)) return false;
        } else if (k == "DA") {
          in >> font_id_;
        } else if (k == "Db") {
          for (double& v : text_matrix_) in >> v;
        } else if (k == "DC" || k == "Dc" || k == "DD" || k == "Dd") {
          if (!DeviceString(in, error)) return false;
        }
      } catch (const std::exception&) {
        // Reaches here from reads past the end of the stream and from texts the number conversions
        // refuse.
        return Fail(error, "cut operands of " + k);
      }
    }
    return true;
  }

 private:
  static bool Fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
  }

  // The result is 0xRRGGBB. `gray:55` gives 200 in each part, `gray:0` is white, and a text of
  // neither form is black.
  static uint32_t Colour(const std::string& text) {
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(text.c_str(), "rgb:%u,%u,%u", &r, &g, &b) == 3) return (r << 16) | (g << 8) | b;
    // Gray is an amount of ink.
    if (std::sscanf(text.c_str(), "gray:%u", &r) == 1) return (255u - std::min(r, 255u)) * 0x010101;
    return 0;
  }

  // A clip is set within the clip in force.
  void Narrow(const std::vector<uint8_t>& area) {
    // Without a clip in force the area is taken whole; clip_ may still hold the pixels of one that
    // was dropped.
    if (!clipped_) {
      clip_ = area;
      clipped_ = true;
      return;
    }
    for (size_t i = 0; i < clip_.size(); ++i) clip_[i] = clip_[i] && area[i];
  }

  bool Visible(long x, long y) const {
    // The bounds come first, so clip_ is not indexed outside the page.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return !clipped_ || clip_[y * width_ + x];
  }

  // After `Ec` has whitened the page, pixels change only here, so callers may pass positions off
  // the page or outside the clip.
  void Put(long x, long y, uint32_t c) {
    if (!Visible(x, y)) return;
    uint8_t* p = &page_.rgb[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
  }

  // Fills take the copy operation only (of the pen, or of the pattern).
  bool Rop(std::string* error) const {
    // rop_kind_ starts at 0, so a fill before the first `AL` is refused too. Images and masks do
    // not ask here.
    if ((rop_kind_ == 1 && rop_code_ == 13) || (rop_kind_ == 2 && rop_code_ == 0xF0)) return true;
    return Fail(error, "a fill under raster operation " + std::to_string(rop_code_));
  }

  void PutBrush(long x, long y, const Brush& brush) {
    uint32_t c;
    if (brush.At(x, y, &c)) Put(x, y, c);
  }

  // The loops are held to the page beforehand, so a huge rectangle costs no more than a full page.
  void Fill(const Rect& r, const Brush& brush) {
    for (long y = std::max(0L, r.top); y < std::min(height_, r.bottom); ++y)
      for (long x = std::max(0L, r.left); x < std::min(width_, r.right); ++x) PutBrush(x, y, brush);
  }

  // There must be a figure; the commands that add to a path check that first.
  const std::pair<double, double>& Last() const { return figures_.back().points.back(); }

  // A rectangle of the page in pixels of the sheet: through the page
  // matrix into points (y up from the sheet's bottom edge) and from there
  // into the raster, when the painter places pages; else as it stands.
  Rect Placed(double l, double t, double r, double b) const {
    if (placement_.resolution <= 0) return Rect{std::lround(l), std::lround(t), std::lround(r), std::lround(b)};
    // Turning y over swaps top and bottom, hence the min and max. At 144 dpi with a 792 point
    // sheet and a plain matrix, (10, 20)-(30, 50) becomes x 20 to 60 and y 1484 to 1544. Two
    // opposite corners suffice as long as the matrix keeps the sides along the axes.
    double x0, y0, x1, y1;
    ToSheet(l, t, &x0, &y0);
    ToSheet(r, b, &x1, &y1);
    return Rect{std::lround(std::min(x0, x1)), std::lround(std::min(y0, y1)), std::lround(std::max(x0, x1)),
                std::lround(std::max(y0, y1))};
  }
  // x and y come by value and both sums are done before the results are written, so a caller may
  // pass the same variables for input and output, as OnSheet does.
  void ToSheet(double x, double y, double* px, double* py) const {
    const auto& m = page_matrix_;
    const double X = x * m[0] + y * m[2] + m[4], Y = x * m[1] + y * m[3] + m[5];
    const double k = placement_.resolution / 72.0;
    *px = X * k;
    *py = (placement_.sheet_height_points - Y) * k;
  }
  // A point of the page in raster pixels.
  void OnSheet(double x, double y, double* px, double* py) const {
    if (placement_.resolution <= 0) {
      *px = x, *py = y;
      return;
    }
    ToSheet(x, y, px, py);
  }
  // Figures of the page in raster pixels.
  std::vector<Figure> OnSheet(const std::vector<Figure>& figures) const {
    if (placement_.resolution <= 0) return figures;
    // Works on a copy, so the current path stays in page units for a later command.
    std::vector<Figure> placed = figures;
    for (Figure& f : placed)
      for (auto& [x, y] : f.points) ToSheet(x, y, &x, &y);
    return placed;
  }

  // Hands `put` each pixel of rows `from` to `to` (exclusive) whose centre
  // lies inside the figures (each closed for the fill), by the even-odd or
  // the winding rule.
  template <typename Put>
  void ForEachCovered(const std::vector<Figure>& figures, bool winding, long from, long to, Put put) const {
    // Where an edge crosses the middle of a pixel row, and whether it runs down (1) or up (-1).
    struct Cross {
      double x;
      int dir;
    };
    for (long y = std::max(0L, from); y < std::min(height_, to); ++y) {
      const double sy = y + 0.5;
      std::vector<Cross> cross;
      for (const Figure& f : figures) {
        const size_t n = f.points.size();
        for (size_t i = 0; n > 1 && i < n; ++i) {
          const auto& [xa, ya] = f.points[i];
          // The remainder joins the last point to the first, which closes open figures for the
          // fill.
          const auto& [xb, yb] = f.points[(i + 1) % n];
          // A horizontal edge has no single crossing and would divide by zero below.
          if (ya == yb) continue;
          const double lo = std::min(ya, yb), hi = std::max(ya, yb);
          // The lower end counts and the upper does not, so a corner shared by two edges is
          // counted once: at centre 5.5, of edges from 2 to 5.5 and from 5.5 to 9 only the second
          // crosses.
          if (sy < lo || sy >= hi) continue;
          cross.push_back({xa + (sy - ya) / (yb - ya) * (xb - xa), yb > ya ? 1 : -1});
        }
      }
      std::sort(cross.begin(), cross.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
      int count = 0;
      for (size_t k = 0; k + 1 < cross.size(); ++k) {
        // For two nested squares drawn the same way round the winding counts are 1, 2, 1 and the
        // inside is filled; the even-odd counts are 1, 2, 3, and the middle stays open.
        count += winding ? cross[k].dir : 1;
        if (winding ? count == 0 : count % 2 == 0) continue;
        // The first pixel is the one whose centre lies at or right of the crossing, the end is
        // exclusive: a run from 2.3 to 5.5 covers pixels 2, 3 and 4. Runs that meet at an edge
        // share no pixel.
        for (long x = std::max(0L, static_cast<long>(std::ceil(cross[k].x - 0.5)));
             x < std::min(width_, static_cast<long>(std::ceil(cross[k + 1].x - 0.5))); ++x)
          put(x, y);
      }
    }
  }

  // The pixels whose centres lie inside the figures.
  std::vector<uint8_t> Coverage(const std::vector<Figure>& figures, bool winding) const {
    std::vector<uint8_t> area(static_cast<size_t>(width_) * height_, 0);
    ForEachCovered(figures, winding, 0, height_, [&](long x, long y) { area[y * width_ + x] = 1; });
    return area;
  }

  void PaintCoverage(const std::vector<uint8_t>& area, const Brush& brush) {
    for (long y = 0; y < height_; ++y)
      for (long x = 0; x < width_; ++x)
        if (area[y * width_ + x]) PutBrush(x, y, brush);
  }

  // Paints figures of the page in the current paint mode: the fill with
  // the brush, then the outline with the pen.
  void Paint(const std::vector<Figure>& figures) {
    // Bit 1 of the mode asks for the fill and bit 0 for the outline, so mode 3 does both, with the
    // outline on top.
    if (paint_ & 2) PaintCoverage(Coverage(OnSheet(figures), winding_), brush_);
    if (paint_ & 1) Stroke(figures);
  }

  // Strokes as lines of the pen, one pixel wide or as wide as the line
  // width, square-ended. The width is one of the page's lengths: placed
  // pages scale it with their matrix as they do the points.
  void Stroke(const std::vector<Figure>& figures) {
    double scale = 1;
    if (placement_.resolution > 0) {
      const auto& m = page_matrix_;
      // The square root of the determinant is the matrix's mean scale: doubled lengths at 144 dpi
      // give 4, so a line width of 3 becomes 12 pixels.
      scale = std::sqrt(std::abs(m[0] * m[3] - m[1] * m[2])) * placement_.resolution / 72.0;
    }
    // At least half a pixel to each side keeps thin lines visible; the upper limit bounds the work
    // for absurd widths.
    const double half = std::min(static_cast<double>(width_ + height_), std::max(0.5, line_width_ * scale / 2));
    for (const Figure& f : OnSheet(figures)) {
      const size_t n = f.points.size();
      // Four points make three segments when open and four when closed, the last one leading back
      // to the start.
      for (size_t i = 0; i + 1 < n + (f.closed ? 1 : 0); ++i) {
        const auto& [xa, ya] = f.points[i];
        const auto& [xb, yb] = f.points[(i + 1) % n];
        const double length = std::hypot(xb - xa, yb - ya);
        // Two stamps for each pixel of length leave no gaps; a segment without length still gets
        // its stamps.
        const int steps = static_cast<int>(std::clamp(length * 2, 1.0, 65536.0));
        for (int s = 0; s <= steps; ++s) {
          const double x = xa + (xb - xa) * s / steps, y = ya + (yb - ya) * s / steps;
          // With half = 0.5 and y = 3.2 the rows run from 3 to 4, exclusive, which is one row.
          // Overlapping stamps do no harm, as the pen gives a pixel the same colour each time.
          for (long py = std::lround(y - half); py < std::lround(y + half); ++py)
            for (long px = std::lround(x - half); px < std::lround(x + half); ++px) PutBrush(px, py, pen_);
        }
      }
    }
  }

  // `AO` one-bit patterns and `AP` pixel patterns, tiled from their origin.
  bool Pattern(const std::string& k, std::istringstream& in, std::string* error) {
    double fx, fy;
    int target;
    in >> fx >> fy >> target;
    Brush b;
    b.ox = std::lround(fx), b.oy = std::lround(fy);
    std::string hex;
    if (k == "AP") {
      // The depth, lead and count are read only to get to the fields behind them.
      int kind, depth, lead;
      unsigned long count;
      in >> kind >> depth >> b.w >> b.h >> lead >> count >> hex;
      b.channels = kind == 3 ? 1 : 3;
    } else {
      std::string colour;
      int depth;
      in >> colour >> depth >> b.w >> b.h >> hex;
      b.colour = Colour(colour);
      b.channels = 0;
    }
    // The digits stand between one delimiter at each end, which the bounds leave out: `<0fa0>`
    // gives the bytes 0f and a0.
    for (size_t i = 1; i + 2 < hex.size(); i += 2) b.bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    const size_t row = b.channels ? static_cast<size_t>(b.w) * b.channels : (static_cast<size_t>(b.w) + 7) / 8;
    // Brush::At and Brush::Set divide by the size and index the bytes without checks of their own,
    // so a tile that is empty or too short has to be refused here.
    if (b.w <= 0 || b.h <= 0 || b.bytes.size() < row * b.h) return Fail(error, "a pattern with too few bytes");
    b.patterned = true;
    // Target 3 is neither pen nor brush: it is the alpha pattern that Image consults.
    if (target < 1 || target > 3) return Fail(error, "a pattern for target " + std::to_string(target));
    b.background = background_[target - 1];
    (target == 1 ? pen_ : target == 2 ? brush_ : pattern3_) = b;
    return true;
  }

  // The brush goes where the bit is 1, or 0 under polarity 1.
  void Mask(const std::string& bytes, size_t at) {
    Bytes b(bytes, at);
    float x = b.F(), y = b.F();
    long w = b.U(2), h = b.U(2);
    const uint32_t painted = b.U(1) ? 0 : 1;
    float m[6];
    for (float& v : m) v = b.F();
    uint32_t n = b.U(4);
    const uint8_t* bits = b.Take(n);
    const size_t row_bytes = (static_cast<size_t>(w) + 7) / 8;
    // The mask's size on the page comes from the matrix's two scale entries, times its width and
    // height in pixels.
    const Rect to = Placed(x, y, x + w * m[0], y + h * m[3]);
    x = static_cast<float>(to.left);
    y = static_cast<float>(to.top);
    const long dw = to.right - to.left, dh = to.bottom - to.top;
    for (long dy = 0; dy < dh; ++dy)
      for (long dx = 0; dx < dw; ++dx) {
        // Each target pixel looks up its source by proportion, rounded down: 100 columns shown on
        // 50 pixels give pixel 10 column 20. An empty target runs no loop and so never divides by
        // 0.
        long sx = dx * w / dw, sy = dy * h / dh;
        if (((bits[sy * row_bytes + sx / 8] >> (7 - sx % 8)) & 1) == painted)
          PutBrush(std::lround(x) + dx, std::lround(y) + dy, brush_);
      }
  }

  // A bitmap glyph record at (x, y): its set bits in the brush, the rows
  // plain or coded as T.6.
  bool Glyph(const std::string& bytes, size_t at, long x, long y, std::string* error) {
    Bytes b(bytes, at);
    const uint32_t header = b.U(4);
    // Records without the bitmap flag are outlines; they are read again from the same offset,
    // header included.
    if (!(header & 0x400000)) return OutlineGlyph(bytes, at, x, y, error);
    // The low 21 bits hold the record's length, head included: 0x00400014 is a bitmap record of 20
    // bytes.
    const size_t length = header & 0x1FFFFF;
    const long ox = static_cast<int32_t>(b.U(4)), oy = static_cast<int32_t>(b.U(4));
    const long h = b.U(2), w = b.U(2);
    const size_t row = b.U(1);
    b.U(1);
    // The head takes 4 + 4 + 4 + 2 + 2 + 1 + 1 = 18 bytes. Without this check length - 18 would
    // wrap round to a huge count.
    if (length < 18) return Fail(error, "a glyph record shorter than its head");
    const uint8_t* data = b.Take(length - 18);
    std::vector<uint8_t> rows;
    if (header & 0x2000000) {
      std::vector<uint8_t> coded(data, data + (length - 18));
      std::string why;
      auto decoded = bitpack::test::DecodeWithLibtiff(coded, static_cast<DWORD>(w), h, &why);
      if (!decoded) return Fail(error, "a compressed glyph libtiff cannot read: " + why);
      rows = *decoded;
    } else {
      if (row * h > length - 18) return Fail(error, "a glyph's rows run past its record");
      rows.assign(data, data + row * h);
    }
    // Guards the bit lookups below, whichever way the rows were obtained.
    if (rows.size() < row * h) return Fail(error, "a compressed glyph decodes to too few rows");
    if (!Rop(error)) return false;
    for (long gy = 0; gy < h; ++gy)
      for (long gx = 0; gx < w; ++gx) {
        if (!((rows[gy * row + gx / 8] >> (7 - gx % 8)) & 1)) continue;
        if (placement_.resolution <= 0) {
          PutBrush(x + ox + gx, y + oy + gy, brush_);
          continue;
        }
        // On a placed page each glyph pixel lands where its centre goes.
        double px, py;
        // Half a pixel is added to reach the centre, and rounding down then names the raster pixel
        // that holds it.
        ToSheet(x + ox + gx + 0.5, y + oy + gy + 0.5, &px, &py);
        PutBrush(static_cast<long>(std::floor(px)), static_cast<long>(std::floor(py)), brush_);
      }
    return true;
  }

  // An outline glyph record at (x, y): its figures (moves, lines, groups
  // of three Bezier points, closes) filled by the winding rule in the
  // brush. Points are 16-bit in 64ths of a pixel, or floats in pixels.
  bool OutlineGlyph(const std::string& bytes, size_t at, long x, long y, std::string* error) {
    Bytes b(bytes, at);
    const uint32_t header = b.U(4);
    const size_t length = header & 0x1FFFFF;
    const bool floats = header & 0x200000;
    const uint32_t point_count = b.U(2), type_count = b.U(2);
    const size_t point_bytes = static_cast<size_t>(point_count) * (floats ? 8 : 4);
    // After a head of 8 bytes come the points and then the types, two to a byte, so an odd count
    // is rounded up.
    if (length < 8 + point_bytes + (type_count + 1) / 2)
      return Fail(error, "an outline glyph's points and types run past its record");
    std::vector<std::pair<double, double>> points;
    for (uint32_t i = 0; i < point_count; ++i) {
      if (floats) {
        const double px = b.F(), py = b.F();
        points.push_back({x + px, y + py});
      } else {
        // A stored 96 is 1.5 pixels. The glyph's position is added here, so the figures are
        // already in page units.
        const double px = static_cast<int16_t>(b.U(2)) / 64.0, py = static_cast<int16_t>(b.U(2)) / 64.0;
        points.push_back({x + px, y + py});
      }
    }
    std::vector<int> types;
    for (uint32_t i = 0; i < type_count; i += 2) {
      const uint32_t pair = b.U(1);
      types.push_back(static_cast<int>(pair >> 4));
      // The high half comes first; with an odd count the last low half is filler and is not taken.
      if (i + 1 < type_count) types.push_back(static_cast<int>(pair & 15));
    }
    std::vector<Figure> figures;
    size_t next = 0;
    // Hands out the points in order as the types ask for them, and false once they are used up.
    auto take = [&](std::pair<double, double>* point) {
      if (next >= points.size()) return false;
      *point = points[next++];
      return true;
    };
    for (int type : types) {
      std::pair<double, double> p;
      // Ends the outline, even when more types follow.
      if (type == 6) break;
      if (type == 5) {
        if (!figures.empty()) figures.back().closed = true;
        continue;
      }
      if (type == 1) {
        if (!take(&p)) return Fail(error, "an outline glyph's move has no point");
        figures.push_back({{p}, false});
        continue;
      }
      if (figures.empty()) return Fail(error, "an outline glyph's segment before its first move");
      if (type == 2) {
        if (!take(&p)) return Fail(error, "an outline glyph's line has no point");
        figures.back().points.push_back(p);
      } else if (type == 4) {
        std::pair<double, double> c[3];
        for (auto& v : c)
          if (!take(&v)) return Fail(error, "an outline glyph's curve has too few points");
        // A copy, because the points added below change the end of the figure.
        const auto [x0, y0] = figures.back().points.back();
        constexpr int kSteps = 16;
        for (int step = 1; step <= kSteps; ++step) {
          const double t = static_cast<double>(step) / kSteps, u = 1 - t;
          const double a = u * u * u, bb = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
          figures.back().points.push_back({a * x0 + bb * c[0].first + cc * c[1].first + d * c[2].first,
                                           a * y0 + bb * c[0].second + cc * c[1].second + d * c[2].second});
        }
      } else {
        return Fail(error, "an outline glyph's segment type " + std::to_string(type));
      }
    }
    // Asked only after the whole record has been read, so a malformed record is reported before an
    // unsupported raster operation.
    if (!Rop(error)) return false;
    FillWithin(OnSheet(figures), brush_);
    return true;
  }

  // Fills figures by the winding rule over their own rows only (a glyph
  // covers a few rows of the sheet).
  void FillWithin(const std::vector<Figure>& figures, const Brush& brush) {
    // The start values lie beyond any real point, so the first point sets both. The row after the
    // lowest is passed below because the end row is exclusive.
    double top = 1e18, bottom = -1e18;
    for (const Figure& f : figures)
      for (const auto& [px, py] : f.points) top = std::min(top, py), bottom = std::max(bottom, py);
    if (figures.empty() || bottom < top) return;
    ForEachCovered(figures, true, static_cast<long>(std::floor(top)), static_cast<long>(std::ceil(bottom)) + 1,
                   [&](long x, long y) { PutBrush(x, y, brush); });
  }

  // A string in a resident font: the codes at their positions (one advance
  // for all, or one after each), each drawn as the glyph of its character
  // in the font's outline lookalike, scaled and turned by the text matrix.
  bool DeviceString(std::istringstream& in, std::string* error) {
    double x, y;
    int form;
    in >> x >> y >> form;
    std::vector<double> advances;
    // Form 1 has a single advance for the whole string; otherwise a count comes first and then
    // that many advances.
    if (form == 1) {
      double a;
      in >> a;
      advances.push_back(a);
    } else {
      size_t n;
      in >> n;
      advances.resize(n);
      for (double& a : advances) in >> a;
    }
    size_t bytes;
    in >> bytes;
    // The count is in bytes, and a code takes two of them.
    std::vector<unsigned> codes(bytes / 2);
    for (unsigned& c : codes) in >> c;
    // A failed read leaves the stream failed, so this one test covers the operands read above.
    if (!in) return Fail(error, "a string command cut short");
    const DeviceFont* font = fonts_ ? fonts_->Selected(font_id_) : nullptr;
    if (!font) return Fail(error, "text in printer font " + std::to_string(font_id_) + " the painter does not know");
    FT_Face face = Face(font->lookalike);
    if (!face) return Fail(error, "no outline face looks like the printer's font " + font->face);
    const double* m = text_matrix_.data();
    // The length of the matrix's second row is the text size in pixels of the page. FreeType gets
    // the size separately, and what is left of the matrix only turns or stretches.
    const double em = std::hypot(m[2], m[3]);
    if (em < 1 || em > 4096) return Fail(error, "a text matrix without a usable size");
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(em))) != 0)
      return Fail(error, "the outline face cannot take the text's size");
    // The matrix takes an em square with y up to the page with y down.
    FT_Matrix turn{std::lround(m[0] / em * 65536), std::lround(m[2] / em * 65536), std::lround(-m[1] / em * 65536),
                   std::lround(-m[3] / em * 65536)};
    // In 16.16 fixed point 0x10000 is 1. A text matrix of 40, 0, 0, -40 gives em 40 and both
    // scales 1, so no transform is needed.
    const bool plain = turn.xx == 0x10000 && turn.yy == 0x10000 && turn.xy == 0 && turn.yx == 0;
    // Set for each string, also when plain: the face is shared through faces_ and would keep the
    // transform of an earlier string.
    FT_Set_Transform(face, plain ? nullptr : &turn, nullptr);
    if (!Rop(error)) return false;
    for (size_t i = 0; i < codes.size(); ++i) {
      // The printer font's own table decides, so a code it lacks is an error even if the outline
      // face could draw it.
      if (font->Width(codes[i]) < 0) return Fail(error, "a code printer font " + font->face + " lacks");
      const char32_t ch = font->Character(codes[i]);
      if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), FT_LOAD_TARGET_MONO) != 0 ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
        return Fail(error, "the outline face cannot draw code " + std::to_string(codes[i]));
      const FT_Bitmap& bm = face->glyph->bitmap;
      // bitmap_top counts upwards from the baseline, so it is subtracted where y grows downwards.
      const long gx0 = std::lround(x) + face->glyph->bitmap_left, gy0 = std::lround(y) - face->glyph->bitmap_top;
      for (unsigned gy = 0; gy < bm.rows; ++gy)
        for (unsigned gx = 0; gx < bm.width; ++gx) {
          if (!((bm.buffer[static_cast<ptrdiff_t>(gy) * bm.pitch + gx / 8] >> (7 - gx % 8)) & 1)) continue;
          double px = gx0 + gx, py = gy0 + gy;
          if (placement_.resolution > 0) {
            ToSheet(px + 0.5, py + 0.5, &px, &py);
            px = std::floor(px), py = std::floor(py);
          }
          PutBrush(static_cast<long>(px), static_cast<long>(py), brush_);
        }
      // x keeps its fraction and is rounded only for drawing, so errors do not add up: an advance
      // of 10.4 puts glyphs at 0, 10 and 21.
      if (form == 1) x += advances[0];
      else if (i < advances.size()) x += advances[i];
    }
    return true;
  }

  FT_Face Face(const std::string& file) {
    if (file.empty()) return nullptr;
    if (!freetype_ && FT_Init_FreeType(&freetype_) != 0) return nullptr;
    // A file that could not be opened stays in the map as null, so it is tried only once.
    auto [at, added] = faces_.try_emplace(file, nullptr);
    if (added && FT_New_Face(freetype_, file.c_str(), 0, &at->second) != 0) at->second = nullptr;
    return at->second;
  }

  bool Image(const std::string& bytes, size_t at, std::string* error) {
    Bytes b(bytes, at);
    float x = b.F(), y = b.F();
    float m[6];
    for (float& v : m) v = b.F();
    long w = b.U(2), h = b.U(2);
    const size_t mask_row = (static_cast<size_t>(w) + 7) / 8;
    uint32_t mask_bytes = 0;
    // With a mask, one more byte and the mask's length follow here; its bytes come later, just
    // before the image data.
    if (b.U(1) == 2) {
      b.U(1);
      mask_bytes = b.U(4);
    }
    if (b.U(1) != 2) return true;  // no data
    int kind = static_cast<int>(b.U(1));
    std::vector<uint8_t> palette;
    // Kind 11 brings its own RGB table, kind 15 uses the last `AV` table, and kind 10 brings gray
    // entries, which are widened to RGB so that one lookup serves all three.
    if (kind == 11) {
      b.U(1);
      b.U(2);
      uint32_t count = b.U(2);
      const uint8_t* p = b.Take(count);
      palette.assign(p, p + count);
    } else if (kind == 15) {
      palette = table_;
    } else if (kind == 10) {
      // Gray entries are amounts of ink: 0 is white.
      b.U(1);
      uint32_t entries = b.U(2);
      uint32_t count = b.U(2);
      const uint8_t* p = b.Take(count);
      for (uint32_t i = 0; i < entries && i < count; ++i)
        palette.insert(palette.end(), 3, static_cast<uint8_t>(255 - p[i]));
    }
    // A gray `AV` table is widened in the same way, into a local copy, so that table_ keeps its
    // stored form for later images.
    if (kind == 15 && table_kind_ == 10) {
      std::vector<uint8_t> rgb;
      for (uint8_t g : table_) rgb.insert(rgb.end(), 3, static_cast<uint8_t>(255 - g));
      palette = rgb;
    }
    const bool indexed = kind == 10 || kind == 11 || kind == 15;
    b.U(1);
    int bits = static_cast<int>(b.U(1));
    int encoding = static_cast<int>(b.U(1));
    uint32_t n = b.U(4);
    // Taken before the image data because that is their order in the stream.
    const uint8_t* mask = mask_bytes ? b.Take(mask_bytes) : nullptr;
    if (mask && mask_bytes < mask_row * h) return Fail(error, "mask too short");
    const uint8_t* data = b.Take(n);
    if (!indexed && bits != 8) return Fail(error, "the painter draws 8-bit components only");
    const int channels = indexed ? 1 : kind == 3 ? 1 : 3;
    // Indexed rows are packed and padded to whole bytes: 5 pixels of 4 bits take 20 bits, so 3
    // bytes.
    const size_t row_bytes = indexed ? (static_cast<size_t>(bits) * w + 7) / 8 : static_cast<size_t>(w) * channels;
    std::vector<uint8_t> pixels;
    if (encoding == 1) {
      pixels.assign(data, data + n);
    } else if (encoding == 8) {
      std::string why;
      if (!DecodeRowCompressed(data, n, w, h, channels * 8, &pixels, &why)) return Fail(error, "encoding 8: " + why);
    } else if (encoding == 4) {
      if (!DecodeJpeg(data, n, kind == 5 ? 3 : 1, &pixels)) return Fail(error, "JPEG data libjpeg cannot read");
    } else if (encoding == 7 && bits == 1) {
      auto rows = bitpack::test::DecodeDeltaRows(data, n, row_bytes);
      if (!rows.error.empty()) return Fail(error, "encoding 7: " + rows.error);
      pixels = rows.rows;
    } else {
      return Fail(error, "encoding " + std::to_string(encoding));
    }
    // The colour lookup below indexes the pixels without checks and relies on this one.
    if (pixels.size() < row_bytes * h) return Fail(error, "image data too short");
    auto colour = [&](long sx, long sy) -> uint32_t {
      if (indexed) {
        const long bit = sx * bits;
        // With 4 bits a pixel, sx 3 starts at bit 12: byte 1 with a shift of 0, the low half.
        unsigned index = (pixels[sy * row_bytes + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index beyond the palette is drawn black.
        if (3 * index + 2 >= palette.size()) return 0;
        return (uint32_t{palette[3 * index]} << 16) | (uint32_t{palette[3 * index + 1]} << 8) | palette[3 * index + 2];
      }
      const uint8_t* p = &pixels[sy * row_bytes + sx * channels];
      // Plain gray is an amount of ink; JPEG holds the light itself.
      if (channels == 1) return (kind == 3 ? 255u - p[0] : p[0]) * 0x010101u;
      return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    };
    // Under the alpha pattern the image shows where the pattern's bit is set.
    auto Patterned = [&](long px, long py) { return !(rop_kind_ == 2 && rop_code_ == 0xCA) || pattern3_.Set(px, py); };
    // A mask bit of 1 lets the image pixel through.
    auto through = [&](long sx, long sy) {
      return !mask || ((mask[sy * mask_row + sx / 8] >> (7 - sx % 8)) & 1);
    };
    const bool turned_page = placement_.resolution > 0 && (page_matrix_[1] != 0 || page_matrix_[2] != 0);
    // Unturned images take this shorter way, through a rounded box that is empty when the image is
    // less than a pixel across, so nothing is divided by 0.
    if (m[1] == 0 && m[2] == 0 && !turned_page) {
      // Each device pixel takes the image pixel its centre falls on.
      const Rect to = Placed(x, y, x + w * m[0], y + h * m[3]);
      const long dw = to.right - to.left, dh = to.bottom - to.top;
      const long x0 = to.left, y0 = to.top;
      for (long dy = 0; dy < dh; ++dy)
        for (long dx = 0; dx < dw; ++dx) {
          // Four image columns shown on 8 pixels give pixel 5 column 2.
          const long sx = dx * w / dw, sy = dy * h / dh;
          if (through(sx, sy) && Patterned(x0 + dx, y0 + dy)) Put(x0 + dx, y0 + dy, colour(sx, sy));
        }
      return true;
    }
    // Image pixel (u, v) lies at (x + m11 u + m12 v, y + m21 u + m22 v) of
    // the page, and the page lies on the sheet by its matrix: both affine, so
    // the raster point is o + u a + v b.
    double ox, oy, ax, ay, bx, by;
    // Mapping the origin and one step along each image axis, then subtracting the origin, gives a
    // and b with both matrices already in them.
    OnSheet(x, y, &ox, &oy);
    OnSheet(x + m[0], y + m[2], &ax, &ay);
    OnSheet(x + m[1], y + m[3], &bx, &by);
    ax -= ox, ay -= oy, bx -= ox, by -= oy;
    // Without area the two axes cannot be told apart, and the division below would fail.
    const double det = ax * by - bx * ay;
    if (det == 0) return Fail(error, "a flat image matrix");
    double corners[4][2];
    const double us[4] = {0, static_cast<double>(w), 0, static_cast<double>(w)};
    const double vs[4] = {0, 0, static_cast<double>(h), static_cast<double>(h)};
    // The four corners bound the turned image, so only the pixels of that box are tried.
    for (int i = 0; i < 4; ++i) corners[i][0] = ox + ax * us[i] + bx * vs[i], corners[i][1] = oy + ay * us[i] + by * vs[i];
    double left = corners[0][0], right = left, top = corners[0][1], bottom = top;
    for (auto& c : corners)
      left = std::min(left, c[0]), right = std::max(right, c[0]), top = std::min(top, c[1]),
      bottom = std::max(bottom, c[1]);
    for (long py = static_cast<long>(std::floor(top)); py < static_cast<long>(std::ceil(bottom)); ++py)
      for (long px = static_cast<long>(std::floor(left)); px < static_cast<long>(std::ceil(right)); ++px) {
        const double dx = px + 0.5 - ox, dy = py + 0.5 - oy;
        // Solves the equation above for u and v. With a = (0, 2) and b = (-2, 0), det is 4, and
        // the offset (-3, 5) gives u = 2.5 and v = 1.5, image pixel (2, 1). Rounding down, not
        // towards zero, makes -0.3 a -1, which the next test rejects.
        const long u = static_cast<long>(std::floor((by * dx - bx * dy) / det));
        const long v = static_cast<long>(std::floor((-ay * dx + ax * dy) / det));
        if (u < 0 || v < 0 || u >= w || v >= h) continue;
        if (through(u, v) && Patterned(px, py)) Put(px, py, colour(u, v));
      }
    return true;
  }

  long width_, height_;
  Raster page_;
  std::vector<uint8_t> clip_;  // a byte a pixel: 1 inside the clip
  std::vector<uint8_t> table_;  // the last colour table (`AV`)
  // The path under construction, in page units; it is placed on the sheet only when it is used.
  std::vector<Figure> figures_;
  Placement placement_;
  std::array<double, 6> page_matrix_{1, 0, 0, 1, 0, 0};
  int table_kind_ = 11;
  bool clipped_ = false;
  bool winding_ = false;
  int paint_ = 2;
  // In page units too; Stroke scales it.
  double line_width_ = 1;
  Brush pen_, brush_, pattern3_;
  std::map<size_t, size_t> glyphs_;  // download address: offset of the glyph record
  Brush::Background background_[3];
  // The raster operation is a pair: the same code means different things under kinds 1 and 2, so
  // both have to be compared.
  int rop_kind_ = 0;
  unsigned rop_code_ = 0;
  // Borrowed from the caller and possibly null, in which case text in a printer font is refused.
  const DeviceFonts* fonts_;
  unsigned font_id_ = 0;
  std::array<double, 6> text_matrix_{1, 0, 0, -1, 0, 0};
  FT_Library freetype_ = nullptr;
  std::map<std::string, FT_Face> faces_;
};

}  // namespace

// A new Painter for each call means that nothing carries over from an earlier job. After a false
// return `pages` still holds the pages finished before the failing command.
bool DrawPages(const std::string& bytes, const Job& job, long width, long height, std::vector<Raster>* pages,
               std::string* error, const Placement& placement, const DeviceFonts* fonts) {
  Painter painter(width, height, placement, fonts);
  return painter.Draw(bytes, job, pages, error);
}

}  // namespace qdvdecode
