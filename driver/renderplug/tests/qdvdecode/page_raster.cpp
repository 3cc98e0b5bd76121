#include "qdvdecode/page_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>

#define XMD_H
#include <jpeglib.h>

#include "DeltaRowDecoder.h"
#include "qdvdecode/row_decoder.h"

namespace qdvdecode {
namespace {

struct Rect {
  long left, top, right, bottom;
};

class Bytes {
 public:
  Bytes(const std::string& s, size_t at) : s_(s), at_(at) {}
  uint32_t U(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(s_.at(at_++));
    return v;
  }
  float F() {
    uint32_t v = U(4);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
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

bool DecodeJpeg(const uint8_t* data, size_t size, int components, std::vector<uint8_t>* out) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  if (ok) {
    info.out_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    size_t stride = static_cast<size_t>(info.output_width) * info.output_components;
    out->resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = out->data() + info.output_scanline * stride;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return ok;
}

class Painter {
 public:
  Painter(long width, long height, const Placement& placement)
      : width_(width), height_(height), placement_(placement) {}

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
          page_matrix_ = {1, 0, 0, 1, 0, 0};
        } else if (k == "Aa") {
          Bytes b(bytes, c.offset + 2);
          for (double& v : page_matrix_) v = b.F();
        } else if (k == "ED") {
          pages->push_back(page_);
        } else if (k == "AR") {
          clipped_ = false;
        } else if (k == "AB" || k == "Ab") {
          double l, t, r, b;
          in >> l >> t >> r >> b;
          Narrow({Placed(l, t, r, b)});
        } else if (k == "BA") {
          path_.clear();
          figure_.clear();
        } else if (k == "BB") {
          double x, y;
          in >> x >> y;
          figure_ = {{x, y}};
        } else if (k == "BP" || k == "B0") {
          int n;
          in >> n;
          for (int i = 0; i < n; ++i) {
            double x, y;
            in >> x >> y;
            if (k == "B0") x += figure_.back().first, y += figure_.back().second;
            figure_.push_back({x, y});
          }
        } else if (k == "BC") {
          double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
          for (auto [x, y] : figure_) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
          if (figure_.size() != 4) return Fail(error, "a clip figure that is not a rectangle");
          path_.push_back(Placed(l, t, r, b));
        } else if (k == "AC") {
          Narrow(path_);
        } else if (k == "AM") {
          int target;
          std::string colour;
          in >> target >> colour;
          if (target == 2) brush_ = Colour(colour);
        } else if (k == "AL") {
          in >> rop_kind_ >> rop_code_;
        } else if (k == "CG" || k == "Cg") {
          double l, t, r, b;
          in >> l >> t >> r >> b;
          if (!(rop_kind_ == 1 && rop_code_ == 13) && !(rop_kind_ == 2 && rop_code_ == 0xF0))
            return Fail(error, "a fill under raster operation " + std::to_string(rop_code_));
          Fill(Placed(l, t, r, b), brush_);
        } else if (k == "AV") {
          Bytes b(bytes, c.offset + 2);
          b.U(1);
          b.U(1);
          b.U(2);
          uint32_t count = b.U(2);
          const uint8_t* table = b.Take(count);
          table_.assign(table, table + count);
        } else if ((k == "Cq" || k == "Cp") && placement_.resolution > 0 &&
                   (page_matrix_[1] != 0 || page_matrix_[2] != 0)) {
          return Fail(error, "the painter draws images on upright pages only");
        } else if (k == "Cq") {
          if (!Image(bytes, c.offset + 2, error)) return false;
        } else if (k == "Cp") {
          Mask(bytes, c.offset + 2);
        } else if (k == "AN" || k == "An" || k == "AO" || k == "Ao" || k == "AP" || k == "BD") {
          return Fail(error, "the painter does not draw " + k);
        }
      } catch (const std::exception&) {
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

  static uint32_t Colour(const std::string& text) {
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(text.c_str(), "rgb:%u,%u,%u", &r, &g, &b) == 3) return (r << 16) | (g << 8) | b;
    if (std::sscanf(text.c_str(), "gray:%u", &r) == 1) return r * 0x010101;
    return 0;
  }

  // A clip is set within the clip in force.
  void Narrow(const std::vector<Rect>& rects) {
    if (!clipped_) {
      clip_ = rects;
      clipped_ = true;
      return;
    }
    std::vector<Rect> both;
    for (const Rect& a : clip_)
      for (const Rect& b : rects) {
        Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
        if (r.left < r.right && r.top < r.bottom) both.push_back(r);
      }
    clip_ = both;
  }

  bool Visible(long x, long y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    if (!clipped_) return true;
    for (const Rect& r : clip_)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  }

  // A rectangle of the page in pixels of the sheet: through the page
  // matrix into points (y up from the sheet's bottom edge) and from there
  // into the raster, when the painter places pages; else as it stands.
  Rect Placed(double l, double t, double r, double b) const {
    if (placement_.resolution <= 0) return Rect{std::lround(l), std::lround(t), std::lround(r), std::lround(b)};
    double x0, y0, x1, y1;
    ToSheet(l, t, &x0, &y0);
    ToSheet(r, b, &x1, &y1);
    return Rect{std::lround(std::min(x0, x1)), std::lround(std::min(y0, y1)), std::lround(std::max(x0, x1)),
                std::lround(std::max(y0, y1))};
  }
  void ToSheet(double x, double y, double* px, double* py) const {
    const auto& m = page_matrix_;
    const double X = x * m[0] + y * m[2] + m[4], Y = x * m[1] + y * m[3] + m[5];
    const double k = placement_.resolution / 72.0;
    *px = X * k;
    *py = (placement_.sheet_height_points - Y) * k;
  }

  void Put(long x, long y, uint32_t c) {
    if (!Visible(x, y)) return;
    uint8_t* p = &page_.rgb[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
  }

  void Fill(const Rect& r, uint32_t c) {
    for (long y = std::max(0L, r.top); y < std::min(height_, r.bottom); ++y)
      for (long x = std::max(0L, r.left); x < std::min(width_, r.right); ++x) Put(x, y, c);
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
    const Rect to = Placed(x, y, x + w * m[0], y + h * m[3]);
    x = static_cast<float>(to.left);
    y = static_cast<float>(to.top);
    const long dw = to.right - to.left, dh = to.bottom - to.top;
    for (long dy = 0; dy < dh; ++dy)
      for (long dx = 0; dx < dw; ++dx) {
        long sx = dx * w / dw, sy = dy * h / dh;
        if (((bits[sy * row_bytes + sx / 8] >> (7 - sx % 8)) & 1) == painted)
          Put(std::lround(x) + dx, std::lround(y) + dy, brush_);
      }
  }

  bool Image(const std::string& bytes, size_t at, std::string* error) {
    Bytes b(bytes, at);
    float x = b.F(), y = b.F();
    float m[6];
    for (float& v : m) v = b.F();
    long w = b.U(2), h = b.U(2);
    if (b.U(1) == 2) return Fail(error, "the painter does not draw images with masks");
    if (b.U(1) != 2) return true;  // no data
    int kind = static_cast<int>(b.U(1));
    std::vector<uint8_t> palette;
    if (kind == 11) {
      b.U(1);
      b.U(2);
      uint32_t count = b.U(2);
      const uint8_t* p = b.Take(count);
      palette.assign(p, p + count);
    } else if (kind == 15) {
      palette = table_;
    } else if (kind == 10) {
      return Fail(error, "the painter does not draw gray palettes");
    }
    const bool indexed = kind == 11 || kind == 15;
    b.U(1);
    int bits = static_cast<int>(b.U(1));
    int encoding = static_cast<int>(b.U(1));
    uint32_t n = b.U(4);
    const uint8_t* data = b.Take(n);
    if (m[1] != 0 || m[2] != 0 || (!indexed && bits != 8)) return Fail(error, "the painter draws upright images only");
    const int channels = indexed ? 1 : kind == 3 ? 1 : 3;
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
    if (pixels.size() < row_bytes * h) return Fail(error, "image data too short");
    auto colour = [&](long sx, long sy) -> uint32_t {
      if (indexed) {
        const long bit = sx * bits;
        unsigned index = (pixels[sy * row_bytes + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (3 * index + 2 >= palette.size()) return 0;
        return (uint32_t{palette[3 * index]} << 16) | (uint32_t{palette[3 * index + 1]} << 8) | palette[3 * index + 2];
      }
      const uint8_t* p = &pixels[sy * row_bytes + sx * channels];
      return channels == 1 ? p[0] * 0x010101u : (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    };
    // Each device pixel takes the image pixel its centre falls on.
    const Rect to = Placed(x, y, x + w * m[0], y + h * m[3]);
    const long dw = to.right - to.left, dh = to.bottom - to.top;
    const long x0 = to.left, y0 = to.top;
    for (long dy = 0; dy < dh; ++dy)
      for (long dx = 0; dx < dw; ++dx) {
        Put(x0 + dx, y0 + dy, colour(dx * w / dw, dy * h / dh));
      }
    return true;
  }

  long width_, height_;
  Raster page_;
  std::vector<Rect> clip_, path_;
  std::vector<uint8_t> table_;  // the last colour table (`AV`)
  std::vector<std::pair<double, double>> figure_;
  Placement placement_;
  std::array<double, 6> page_matrix_{1, 0, 0, 1, 0, 0};
  bool clipped_ = false;
  uint32_t brush_ = 0;
  int rop_kind_ = 0;
  unsigned rop_code_ = 0;
};

}  // namespace

bool DrawPages(const std::string& bytes, const Job& job, long width, long height, std::vector<Raster>* pages,
               std::string* error, const Placement& placement) {
  Painter painter(width, height, placement);
  return painter.Draw(bytes, job, pages, error);
}

}  // namespace qdvdecode
