#include "qdvdecode/page_raster.h"

#include <algorithm>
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
  Painter(long width, long height) : width_(width), height_(height) {}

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
        } else if (k == "ED") {
          pages->push_back(page_);
        } else if (k == "AR") {
          clipped_ = false;
        } else if (k == "AB" || k == "Ab") {
          double l, t, r, b;
          in >> l >> t >> r >> b;
          Narrow({Rect{std::lround(l), std::lround(t), std::lround(r), std::lround(b)}});
        } else if (k == "BA") {
          path_.clear();
          figure_.clear();
        } else if (k == "BB") {
          double x, y;
          in >> x >> y;
          figure_ = {{std::lround(x), std::lround(y)}};
        } else if (k == "BP" || k == "B0") {
          int n;
          in >> n;
          for (int i = 0; i < n; ++i) {
            long x, y;
            in >> x >> y;
            if (k == "B0") x += figure_.back().first, y += figure_.back().second;
            figure_.push_back({x, y});
          }
        } else if (k == "BC") {
          long l = width_, t = height_, r = 0, b = 0;
          for (auto [x, y] : figure_) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
          if (figure_.size() != 4) return Fail(error, "a clip figure that is not a rectangle");
          path_.push_back(Rect{l, t, r, b});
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
          Fill(Rect{std::lround(l), std::lround(t), std::lround(r), std::lround(b)}, brush_);
        } else if (k == "AV") {
          Bytes b(bytes, c.offset + 2);
          table_kind_ = static_cast<int>(b.U(1));
          b.U(1);
          b.U(2);
          uint32_t count = b.U(2);
          const uint8_t* table = b.Take(count);
          table_.assign(table, table + count);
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
    const long dw = std::lround(w * m[0]), dh = std::lround(h * m[3]);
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
    const size_t mask_row = (static_cast<size_t>(w) + 7) / 8;
    uint32_t mask_bytes = 0;
    if (b.U(1) == 2) {
      b.U(1);
      mask_bytes = b.U(4);
    }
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
      // Gray entries are amounts of ink: 0 is white.
      b.U(1);
      uint32_t entries = b.U(2);
      uint32_t count = b.U(2);
      const uint8_t* p = b.Take(count);
      for (uint32_t i = 0; i < entries && i < count; ++i)
        palette.insert(palette.end(), 3, static_cast<uint8_t>(255 - p[i]));
    }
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
    const uint8_t* mask = mask_bytes ? b.Take(mask_bytes) : nullptr;
    if (mask && mask_bytes < mask_row * h) return Fail(error, "mask too short");
    const uint8_t* data = b.Take(n);
    if (!indexed && bits != 8) return Fail(error, "the painter draws 8-bit components only");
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
      // Plain gray is an amount of ink; JPEG holds the light itself.
      if (channels == 1) return (kind == 3 ? 255u - p[0] : p[0]) * 0x010101u;
      return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    };
    // A mask bit of 1 lets the image pixel through.
    auto through = [&](long sx, long sy) {
      return !mask || ((mask[sy * mask_row + sx / 8] >> (7 - sx % 8)) & 1);
    };
    if (m[1] == 0 && m[2] == 0) {
      // Each device pixel takes the image pixel its centre falls on.
      const long dw = std::lround(w * m[0]), dh = std::lround(h * m[3]);
      const long x0 = std::lround(x), y0 = std::lround(y);
      for (long dy = 0; dy < dh; ++dy)
        for (long dx = 0; dx < dw; ++dx) {
          const long sx = dx * w / dw, sy = dy * h / dh;
          if (through(sx, sy)) Put(x0 + dx, y0 + dy, colour(sx, sy));
        }
      return true;
    }
    // Image pixel (u, v) lies at (x + m11 u + m12 v, y + m21 u + m22 v).
    const double det = static_cast<double>(m[0]) * m[3] - static_cast<double>(m[1]) * m[2];
    if (det == 0) return Fail(error, "a flat image matrix");
    double corners[4][2];
    const double us[4] = {0, static_cast<double>(w), 0, static_cast<double>(w)};
    const double vs[4] = {0, 0, static_cast<double>(h), static_cast<double>(h)};
    for (int i = 0; i < 4; ++i)
      corners[i][0] = x + m[0] * us[i] + m[1] * vs[i], corners[i][1] = y + m[2] * us[i] + m[3] * vs[i];
    double left = corners[0][0], right = left, top = corners[0][1], bottom = top;
    for (auto& c : corners)
      left = std::min(left, c[0]), right = std::max(right, c[0]), top = std::min(top, c[1]),
      bottom = std::max(bottom, c[1]);
    for (long py = static_cast<long>(std::floor(top)); py < static_cast<long>(std::ceil(bottom)); ++py)
      for (long px = static_cast<long>(std::floor(left)); px < static_cast<long>(std::ceil(right)); ++px) {
        const double dx = px + 0.5 - x, dy = py + 0.5 - y;
        const long u = static_cast<long>(std::floor((m[3] * dx - m[1] * dy) / det));
        const long v = static_cast<long>(std::floor((-m[2] * dx + m[0] * dy) / det));
        if (u < 0 || v < 0 || u >= w || v >= h) continue;
        if (through(u, v)) Put(px, py, colour(u, v));
      }
    return true;
  }

  long width_, height_;
  Raster page_;
  std::vector<Rect> clip_, path_;
  std::vector<uint8_t> table_;  // the last colour table (`AV`)
  int table_kind_ = 11;
  std::vector<std::pair<long, long>> figure_;
  bool clipped_ = false;
  uint32_t brush_ = 0;
  int rop_kind_ = 0;
  unsigned rop_code_ = 0;
};

}  // namespace

bool DrawPages(const std::string& bytes, const Job& job, long width, long height, std::vector<Raster>* pages,
               std::string* error) {
  Painter painter(width, height);
  return painter.Draw(bytes, job, pages, error);
}

}  // namespace qdvdecode
