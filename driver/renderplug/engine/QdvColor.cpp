// Colour processing: adjustment matrices, monitor models, ICC profiles and
// the conversion of the colours of text, graphics and images.
#include "QdvColor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Qdv.h"
#include "QdvPageColour.h"
#include "job/CheckStringCode.h"
#include "pal/files.h"
#include "pal/resources.h"
#include "pal/spooler.h"
#include "pal/user.h"

namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;

// Applied to a column vector, the product runs b first and a last, so the model chains below read
// from right to left: Multiply(DeviceMatrix(), x) does x, then the step to device RGB.
Mat3 Multiply(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// Cofactors over the determinant, with no test for a determinant of zero: the matrix must be
// invertible. The callers here pass constant tables that are.
Mat3 Invert(const Mat3& m) {
  double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Mat3 r{};
  r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return r;
}

// RGB to XYZ of the monitor models, by columns red, green, blue.
struct MonitorPrimaries {
  int temperature;
  Mat3 rgb_to_xyz;
};
// Rows are X, Y and Z. The Y row of each entry sums to 1 (0.2126 + 0.7152 + 0.0722), so full red,
// green and blue give luminance 1. DeviceMatrix picks the 6500 entry by position, so it must stay
// second.
const MonitorPrimaries kMonitorPrimaries[] = {
    {5000, {{{0.4333, 0.3961, 0.1349}, {0.2178, 0.7125, 0.0697}, {0.0147, 0.0911, 0.7236}}}},
    {6500, {{{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}}}},
    {9300, {{{0.3918, 0.3208, 0.2368}, {0.2074, 0.7177, 0.0749}, {0.0249, 0.1534, 1.2275}}}},
};

// The sample device's calibration: its primaries are those of the 6500 K
// monitor (so that model is the identity up to rounding) and its output is a
// power curve of 2.2.
const Mat3& DeviceMatrix() {
  // XYZ to the device's linear RGB, worked out once on first use and shared by the monitor and ICC
  // models.
  static const Mat3 matrix = Invert(kMonitorPrimaries[1].rgb_to_xyz);
  return matrix;
}

// Linear 12-bit value to the 8-bit value sent out: 0 gives 0, 2048 gives 186 and 4095 gives 255.
// The array is indexed without a check, so callers must first clamp to 0..4095.
const std::array<BYTE, 4096>& OutputCurve() {
  static const auto curve = [] {
    std::array<BYTE, 4096> c{};
    for (int i = 0; i < 4096; ++i) c[i] = static_cast<BYTE>(std::lround(255.0 * std::pow(i / 4095.0, 1 / 2.2)));
    return c;
  }();
  return curve;
}

// Gamma in tenths, in the same order as the rows of GammaCurves; QdvGammaCurve finds a row by its
// index here, so a new value needs a larger array there and in both loops.
constexpr int kGammas[] = {10, 14, 18, 22, 26};

// The opposite direction to OutputCurve: an 8-bit component to linear 16 bits. Row 0 (gamma 1.0)
// is simply i * 257, so 255 becomes 65535.
const std::array<std::array<uint16_t, 256>, 5>& GammaCurves() {
  static const auto curves = [] {
    std::array<std::array<uint16_t, 256>, 5> c{};
    for (int g = 0; g < 5; ++g)
      for (int i = 0; i < 256; ++i)
        c[g][i] = static_cast<uint16_t>(std::lround(std::pow(i / 255.0, kGammas[g] / 10.0) * 65535.0));
    return c;
  }();
  return curves;
}

BYTE Clamp8(int64_t v) { return static_cast<BYTE>(std::clamp<int64_t>(v, 0, 255)); }
int32_t Fixed(double v) { return static_cast<int32_t>(v * 65536.0); }  // truncation toward zero
// Used for the model matrices; the adjustment matrices go through Fixed, and the two differ by up
// to one unit in the last place.
int32_t FixedRounded(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

// The white points and the cone-response (Bradford) transform that adapts
// colours from one white to another.
constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
const Mat3 kBradford = {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};

// XYZ of the white from its chromaticity, scaled to Y = 1: about 0.9505, 1, 1.0891.
void D65(double out[3]) {
  const double x = 0.3127, y = 0.3290;
  out[0] = x / y;
  out[1] = 1.0;
  out[2] = (1 - x - y) / y;
}

// Gives the matrix that carries the white `from` exactly onto `to` and moves other colours along
// with it. `from` must have no zero cone response, since each one is a divisor.
Mat3 Adaptation(const double from[3], const double to[3]) {
  double cf[3] = {}, ct[3] = {};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      cf[i] += kBradford[i][k] * from[k];
      ct[i] += kBradford[i][k] * to[k];
    }
  Mat3 scale{};
  for (int i = 0; i < 3; ++i) scale[i][i] = ct[i] / cf[i];
  // Right to left: into cone space, scale each response by the ratio of the two whites, and back
  // to XYZ.
  return Multiply(Invert(kBradford), Multiply(scale, kBradford));
}

// ---- reading of profile bytes ----

uint32_t Be32(const BYTE* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t Be16(const BYTE* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// Signed 16.16 number: 0x00010000 is 1.0 and 0xFFFF8000 is -0.5.
double S15(const BYTE* p) { return static_cast<int32_t>(Be32(p)) / 65536.0; }
// Compares exactly four bytes, so short names carry their padding blank ("RGB ", "Lab "), and the
// caller must have checked that four bytes are there.
bool Sig(const BYTE* p, const char* s) { return std::memcmp(p, s, 4) == 0; }

// A view into the profile's buffer, not a copy: it is valid as long as that buffer lives. Null
// data means the tag was not found or does not fit in the file.
struct Tag {
  const BYTE* data = nullptr;
  uint32_t size = 0;
};

// The header checks shared by the file check and the reader.
int CheckHeader(const BYTE* head) {
  // Reads up to byte 39, so the caller must supply at least that much; both callers make sure of
  // 132 bytes. The result is a positive kind or a negative error, so callers test for below zero,
  // not for nonzero.
  int kind = Sig(head + 36, "acsp") ? 1 : Sig(head + 36, "nicc") ? 2 : 0;
  if (kind == 0) return -5;
  // Only RGB profiles of a display or a scanner pass; printer and other classes end with -6.
  if (!Sig(head + 16, "RGB ") || !(Sig(head + 12, "mntr") || Sig(head + 12, "scnr"))) return -6;
  if (!Sig(head + 20, "XYZ ") && !Sig(head + 20, "Lab ")) return -7;
  return kind;
}

Tag FindTag(const BYTE* data, size_t size, const char* signature) {
  uint32_t count = Be32(data + 128);
  // The count is checked by division, so a huge value cannot overflow a product: a file of 1000
  // bytes has room for (1000 - 132) / 12 = 72 entries. The caller guarantees size >= 132, or the
  // subtraction would wrap.
  if (count > (size - 132) / 12) return {};
  for (uint32_t i = 0; i < count; ++i) {
    const BYTE* entry = data + 132 + i * 12;
    if (!Sig(entry, signature)) continue;
    uint32_t offset = Be32(entry + 4), length = Be32(entry + 8);
    // The offset is tested first, which keeps size - offset from wrapping. The first entry with
    // the signature decides: if its range is bad, the search ends without trying a later
    // duplicate.
    if (offset > size || length > size - offset) return {};
    return {data + offset, length};
  }
  return {};
}

// Linear resampling of n 16-bit points to 256, keeping the first and last.
void Resample(const std::vector<double>& points, uint16_t out[256]) {
  // Needs at least two points, because n - 2 is unsigned and would wrap. ReadCurve treats shorter
  // curves apart, and ReadLut refuses tables with fewer than two entries.
  size_t n = points.size();
  for (int i = 0; i < 256; ++i) {
    double pos = i * double(n - 1) / 255.0;
    // At i = 255 the position is n - 1; holding k at n - 2 makes t equal 1, so the last point is
    // returned without reading beyond the vector.
    size_t k = std::min(static_cast<size_t>(pos), n - 2);
    double t = pos - k;
    out[i] = static_cast<uint16_t>(std::lround(std::clamp(points[k] + (points[k + 1] - points[k]) * t, 0.0, 65535.0)));
  }
}

// Turns a "curv" tag of whatever length into the 256 entries that QdvApplyModel looks up by
// component. False for a missing tag, another type or a count the tag cannot hold.
bool ReadCurve(Tag tag, uint16_t out[256]) {
  if (!tag.data || tag.size < 12 || !Sig(tag.data, "curv")) return false;
  uint32_t n = Be32(tag.data + 8);
  // Checked before the vector below is allocated, so its size is bounded by the tag's real length.
  if (n > (tag.size - 12) / 2) return false;
  if (n == 0) {
    // No points means the identity curve; i * 257 spreads 0..255 evenly over 0..65535.
    for (int i = 0; i < 256; ++i) out[i] = static_cast<uint16_t>(i * 257);
  } else if (n == 1) {
    // A single entry is not a point but an exponent in 8.8 form: 0x0233 is 563 / 256, about 2.2.
    double gamma = Be16(tag.data + 12) / 256.0;
    for (int i = 0; i < 256; ++i)
      out[i] = static_cast<uint16_t>(std::clamp(std::pow(i / 255.0, gamma) * 65535.0, 0.0, 65535.0));
  } else {
    std::vector<double> points(n);
    for (uint32_t i = 0; i < n; ++i) points[i] = Be16(tag.data + 12 + 2 * i);
    if (n == 256)
      for (int i = 0; i < 256; ++i) out[i] = static_cast<uint16_t>(points[i]);
    else
      Resample(points, out);
  }
  return true;
}

// Twenty bytes are the type, four reserved bytes and three 16.16 numbers.
bool ReadXyz(Tag tag, double out[3]) {
  if (!tag.data || tag.size < 20 || !Sig(tag.data, "XYZ ")) return false;
  for (int i = 0; i < 3; ++i) out[i] = S15(tag.data + 8 + 4 * i);
  return true;
}

// An "A2B0" table of 8 or 16 bits, values normalised to 0..1.
struct LutTable {
  // Points along one side of the cube, 2 to 255 once ReadLut has succeeded.
  int grid = 0;
  std::vector<double> input[3], output[3];
  std::vector<double> clut;  // grid^3 x 3, first input slowest
  // Kept after the values are normalised, because 8-bit and 16-bit tables encode Lab differently
  // and BuildTableModel must still tell them apart.
  bool eight_bit = false;
};

// Linear interpolation with x held to 0..1. The table needs two entries or more; x = 1 uses the
// last pair with t = 1.
double Lookup1D(const std::vector<double>& table, double x) {
  double pos = std::clamp(x, 0.0, 1.0) * (table.size() - 1);
  size_t k = std::min(static_cast<size_t>(pos), table.size() - 2);
  double t = pos - k;
  return table[k] + (table[k + 1] - table[k]) * t;
}

bool ReadLut(Tag tag, LutTable* lut) {
  if (!tag.data || tag.size < 48) return false;
  bool eight = Sig(tag.data, "mft1");
  if (!eight && !Sig(tag.data, "mft2")) return false;
  const BYTE* p = tag.data;
  // Three channels in and three out are required, and at least two grid points, since Tetrahedral
  // needs a whole cell to work in. The matrix in bytes 12 to 47 is skipped: the format applies it
  // to XYZ input only, and the input here is RGB.
  if (p[8] != 3 || p[9] != 3 || p[10] < 2) return false;
  int grid = p[10];
  // An "mft1" table has 256 one-byte entries per curve and its data at byte 48. An "mft2" table
  // states its two entry counts at bytes 48 and 50, so its data starts at 52.
  size_t in_entries = 256, out_entries = 256, width = eight ? 1 : 2, at = 48;
  if (!eight) {
    if (tag.size < 52) return false;
    in_entries = Be16(p + 48);
    out_entries = Be16(p + 50);
    at = 52;
    if (in_entries < 2 || out_entries < 2 || in_entries > 4096 || out_entries > 4096) return false;
  }
  size_t cells = size_t(grid) * grid * grid * 3;
  size_t need = at + (3 * in_entries + cells + 3 * out_entries) * width;
  // Tested before anything is read or allocated, so `value` needs no check of its own. An 8-bit
  // table with 17 grid points needs 48 + 768 + 14739 + 768 = 16323 bytes.
  if (need > tag.size) return false;
  double scale = eight ? 255.0 : 65535.0;
  auto value = [&](size_t index) { return (eight ? p[at + index] : Be16(p + at + 2 * index)) / scale; };
  lut->grid = grid;
  lut->eight_bit = eight;
  // One running index covers the three parts, so they must be read in the file's order: input
  // curves, grid, output curves.
  size_t index = 0;
  for (auto& table : lut->input) {
    table.resize(in_entries);
    for (auto& v : table) v = value(index++);
  }
  lut->clut.resize(cells);
  for (auto& v : lut->clut) v = value(index++);
  for (auto& table : lut->output) {
    table.resize(out_entries);
    for (auto& v : table) v = value(index++);
  }
  return true;
}

// Tetrahedral interpolation in a grid of n points a side, coordinates 0..1.
void Tetrahedral(const std::vector<double>& clut, int n, const double in[3], double out[3]) {
  int base[3];
  double f[3];
  for (int i = 0; i < 3; ++i) {
    double pos = std::clamp(in[i], 0.0, 1.0) * (n - 1);
    // Limiting the base to n - 2 keeps the corner one step up inside the grid; an input of 1.0
    // then has a fraction of 1 in the last cell.
    base[i] = std::min(static_cast<int>(pos), n - 2);
    f[i] = pos - base[i];
  }
  int order[3] = {0, 1, 2};
  // Sorting the axes by falling fraction picks the tetrahedron the point lies in. With equal
  // fractions the order does not matter, as the corner between them gets weight 0.
  std::sort(order, order + 3, [&](int a, int b) { return f[a] > f[b]; });
  auto at = [&](const int c[3], int ch) { return clut[((size_t(c[0]) * n + c[1]) * n + c[2]) * 3 + ch]; };
  int corner[3] = {base[0], base[1], base[2]};
  // The weights sum to 1. Fractions 0.7, 0.2, 0.5 give the axis order 0, 2, 1 and the weights 0.3,
  // 0.2, 0.3, 0.2.
  double weights[4] = {1 - f[order[0]], f[order[0]] - f[order[1]], f[order[1]] - f[order[2]], f[order[2]]};
  for (int ch = 0; ch < 3; ++ch) out[ch] = 0;
  for (int v = 0; v < 4; ++v) {
    // Walks from the base corner to the opposite one, a single axis at a time, so four corners are
    // read instead of eight.
    if (v > 0) ++corner[order[v - 1]];
    for (int ch = 0; ch < 3; ++ch) out[ch] += weights[v] * at(corner, ch);
  }
}

// CIE Lab (D50) to XYZ.
void LabToXyz(double L, double a, double b, double xyz[3]) {
  double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
  auto f = [](double t) { return t > 0.206893 ? t * t * t : (t - 16.0 / 116) / 7.787; };
  xyz[0] = kD50[0] * f(fx);
  // Y comes straight from L, with the linear branch for dark colours at L 8 and below. The white's
  // Y is 1 and needs no factor; L = 100 with a = b = 0 gives exactly the D50 white.
  xyz[1] = L > 8 ? fy * fy * fy : L / 903.29;
  xyz[2] = kD50[2] * f(fz);
}

// Combines the table with the connection space's conversion to the device's
// linear RGB on the 17-point grid.
bool BuildTableModel(const LutTable& lut, bool lab, QdvColorModel* model) {
  for (int c = 0; c < 3; ++c) {
    // The input curves are not baked into the grid: they go into model->curve, which QdvApplyModel
    // applies before it looks into the grid.
    std::vector<double> points(lut.input[c].size());
    for (size_t i = 0; i < points.size(); ++i) points[i] = lut.input[c][i] * 65535.0;
    Resample(points, model->curve[c]);
  }
  // Owned by the model from here on and released by QdvFreeColorModel.
  model->grid = new (std::nothrow) uint16_t[kQdvGridPoints][3];
  if (!model->grid) return false;
  double d65[3];
  D65(d65);
  // The table's colours are relative to D50 while the device matrix expects the 6500 K white, so
  // the adaptation has to come first.
  Mat3 to_device = Multiply(DeviceMatrix(), Adaptation(kD50, d65));
  for (int r = 0; r < kQdvGrid; ++r)
    for (int g = 0; g < kQdvGrid; ++g)
      for (int b = 0; b < kQdvGrid; ++b) {
        // Grid point k stands for the 16-bit value k * 4096.
        double in[3] = {r * 4096 / 65535.0, g * 4096 / 65535.0, b * 4096 / 65535.0}, pcs[3], xyz[3];
        // The last grid point stands for 16 * 4096 = 65536, just above full scale; Tetrahedral
        // clamps it to 1.
        Tetrahedral(lut.clut, lut.grid, in, pcs);
        for (int c = 0; c < 3; ++c) pcs[c] = Lookup1D(lut.output[c], pcs[c]);
        if (lab) {
          // 8-bit tables carry L 0..100 over 0..255; 16-bit ones the legacy
          // encoding where 0xFF00 is L 100 and a, b are 8.8 numbers + 128.
          double L = lut.eight_bit ? pcs[0] * 100 : pcs[0] * 65535 * 100 / 65280;
          // Neutral is 0 in both encodings: byte 128 gives 128 - 128, and 16-bit 0x8000 gives
          // 32768 / 256 - 128.
          double a = lut.eight_bit ? pcs[1] * 255 - 128 : pcs[1] * 65535 / 256 - 128;
          double bb = lut.eight_bit ? pcs[2] * 255 - 128 : pcs[2] * 65535 / 256 - 128;
          LabToXyz(L, a, bb, xyz);
        } else {
          for (int c = 0; c < 3; ++c) xyz[c] = pcs[c] * 65535 / 32768;  // 1.15 numbers
        }
        // Red varies slowest and blue fastest. QdvGridInterpolate computes its index the same way,
        // so the two must change together.
        uint16_t* cell = model->grid[(r * kQdvGrid + g) * kQdvGrid + b];
        for (int c = 0; c < 3; ++c) {
          double v = to_device[c][0] * xyz[0] + to_device[c][1] * xyz[1] + to_device[c][2] * xyz[2];
          // Colours outside the device's range are cut off per component here, because a cell
          // cannot hold a negative value or one above 65535.
          cell[c] = static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
        }
      }
  // Selects the grid path in QdvApplyModel, so it is set only once the grid is complete.
  model->kind = 1;
  return true;
}

// Reads a whole file into `data`; this name hides the system call of the same name, which is why
// that one is written ::ReadFile below. All failures come back as -2.
bool ReadFile(const WCHAR* path, std::vector<BYTE>* data, int* error) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = -2;
    return false;
  }
  DWORD high = 0, size = GetFileSize(file, &high);
  // Files above 64 MiB are refused before memory is taken for them.
  bool ok = high == 0 && size != INVALID_FILE_SIZE && size <= 64u * 1024 * 1024;
  if (ok) {
    data->resize(size);
    DWORD got = 0;
    ok = size == 0 || (::ReadFile(file, data->data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  if (!ok) *error = -2;
  return ok;
}

bool IsPipe(const WCHAR* path) {
  const char16_t* prefix = u"\\\\.\\pipe\\";
  for (size_t i = 0; prefix[i]; ++i) {
    WCHAR c = path[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
    // A path shorter than the prefix stops here at its terminator, so nothing beyond its end is
    // read.
    if (c != prefix[i]) return false;
  }
  return true;
}

// Flag and pointer are both needed: QdvBuildColorPipeline leaves the ICC flag set with an empty
// slot when memory runs out.
bool UseModel(WORD flags, WORD bit, const QdvColorModel* model) { return (flags & bit) && model; }

// The class number 1 to 3 is also the index into the record's adjust array. The shared flag
// answers for all classes at once.
bool ClassHasAdjust(WORD flags, int object_class) {
  if (flags & kQdvColorShared) return true;
  return (object_class == 1 && (flags & kQdvColorClass1)) || (object_class == 2 && (flags & kQdvColorClass2)) ||
         (object_class == 3 && (flags & kQdvColorClass3));
}

// Class 3 has no gray flag of its own; QdvConvertImagePixels makes its gray without a gray
// adjustment.
bool ClassHasGray(WORD flags, int object_class) {
  if (flags & kQdvColorSharedGray) return true;
  return (object_class == 1 && (flags & kQdvColorClass1Gray)) || (object_class == 2 && (flags & kQdvColorClass2Gray));
}

}  // namespace

// ---- arithmetic ----

QdvColorMatrix QdvMakeAdjustMatrix(int brightness, int saturation, int contrast) {
  double b = std::clamp(brightness, -100, 100), s = std::clamp(saturation, -100, 100), c = std::clamp(contrast, -100, 100);
  // The factor on a colour's distance from its own gray: saturation -100 gives 0.5, 0 gives 1 and
  // +100 gives 2.
  double h = s < 0 ? 1 + 0.005 * s : 1 + 0.01 * s;
  double l = 1 + 0.003 * c;
  // The contrast part pivots on white: contrast 100 gives l = 1.3 and an offset of -76.5, and 1.3
  // * 255 - 76.5 is 255 again. Brightness adds at most 50 either way.
  double offset = 0.5 * b + (1 - l) * 255;
  // Luminance weights, which sum to 1. As a result each matrix row sums to l, so a gray input
  // stays gray at any saturation.
  const double w[3] = {0.3, 0.59, 0.11};
  QdvColorMatrix m{};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col)
      m.m[row][col] = Fixed(row == col ? (1 - w[col]) * h + w[col] * l : w[col] * (l - h));
    m.offset[row] = Fixed(offset);
  }
  return m;
}

// The same gain and offset as the rows of QdvMakeAdjustMatrix, so gray text sent as one byte is
// adjusted like gray text sent as colour.
QdvGrayAdjust QdvMakeGrayAdjust(int brightness, int contrast) {
  double b = std::clamp(brightness, -100, 100), c = std::clamp(contrast, -100, 100);
  double gain = 1 + 0.003 * c;
  return {Fixed(gain), Fixed(0.5 * b + (1 - gain) * 255)};
}

void QdvApplyAdjustMatrix(const QdvColorMatrix& matrix, BYTE* pixels, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    BYTE* p = pixels + 3 * i;
    // Pixels lie in memory as blue, green, red, while the matrix counts red first. The factor 257
    // widens 255 to 65535.
    const int64_t in[3] = {p[2] * 257, p[1] * 257, p[0] * 257};
    BYTE out[3];
    for (int row = 0; row < 3; ++row) {
      int64_t sum = 0;
      // Dividing by 4 leaves 14 fraction bits; the shift by 22 removes these and the 8 bits gained
      // by widening. With a factor of 1.0: 65535 * 16384 >> 22 = 255.
      for (int col = 0; col < 3; ++col) sum += int64_t(matrix.m[row][col] / 4) * in[col];
      // Offset and product are cut to whole numbers separately, and Clamp8 catches sums outside
      // 0..255.
      out[row] = Clamp8(matrix.offset[row] / 65536 + (sum >> 22));
    }
    p[2] = out[0];
    p[1] = out[1];
    p[0] = out[2];
  }
}

BYTE QdvApplyGrayAdjust(const QdvGrayAdjust& adjust, BYTE gray) {
  return Clamp8(adjust.offset / 65536 + ((int64_t(gray) * 257 * (adjust.gain / 4)) >> 22));
}

// Integer counterpart of Tetrahedral for the 17-point grid: 16-bit components in, 12-bit values
// out, ready as indexes for OutputCurve.
void QdvGridInterpolate(const uint16_t (*grid)[3], uint16_t r, uint16_t g, uint16_t b, uint16_t out[3]) {
  const int v[3] = {r, g, b};
  int base[3], f[3];
  for (int i = 0; i < 3; ++i) {
    // The top four bits give a cell of 0..15, so the corner one step up is at most 16, the last
    // grid point. The low twelve bits are the place inside the cell.
    base[i] = v[i] >> 12;
    f[i] = v[i] & 0xFFF;
  }
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int c) { return f[a] > f[c]; });
  const int weights[4] = {4096 - f[order[0]], f[order[0]] - f[order[1]], f[order[1]] - f[order[2]], f[order[2]]};
  int corner[3] = {base[0], base[1], base[2]};
  int64_t sum[3] = {};
  for (int k = 0; k < 4; ++k) {
    if (k > 0) ++corner[order[k - 1]];
    const uint16_t* cell = grid[(corner[0] * kQdvGrid + corner[1]) * kQdvGrid + corner[2]];
    for (int c = 0; c < 3; ++c) sum[c] += int64_t(weights[k]) * cell[c];
  }
  // The weights sum to 4096, so a cell value of 65535 in all corners gives 65535 * 4096 >> 16 =
  // 4095.
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint16_t>(std::clamp<int64_t>(sum[c] >> 16, 0, 4095));
}

// Converts in place in three steps: the input curve to linear 16 bits, the grid or matrix to
// linear 12-bit device RGB, and the output curve back to 8 bits. Models can therefore be chained
// on the same buffer.
void QdvApplyModel(const QdvColorModel& model, BYTE* pixels, DWORD count) {
  const auto& curve = OutputCurve();
  for (DWORD i = 0; i < count; ++i) {
    BYTE* p = pixels + 3 * i;
    const int64_t c[3] = {model.curve[0][p[2]], model.curve[1][p[1]], model.curve[2][p[0]]};
    int64_t out[3];
    if (model.kind == 1) {
      uint16_t v[3];
      QdvGridInterpolate(model.grid, uint16_t(c[0]), uint16_t(c[1]), uint16_t(c[2]), v);
      for (int k = 0; k < 3; ++k) out[k] = v[k];
    } else {
      for (int row = 0; row < 3; ++row) {
        int64_t sum = 0;
        // 14 fraction bits and 4 bits of the step from 16 to 12 bits make the shift of 18.
        for (int col = 0; col < 3; ++col) sum += int64_t(model.matrix[row][col] / 4) * c[col];
        // The matrix can yield negative or too large values, and the result is used as a table
        // index, so the clamp is required.
        out[row] = std::clamp<int64_t>(sum >> 18, 0, 4095);
      }
      // Near white the tinted white of another colour temperature would
      // print as a cast on paper white; the last cell blends into white.
      int64_t low = std::min({c[0], c[1], c[2]});
      // The smallest component decides, so strong colours are left alone: pure red has a minimum
      // of 0. The blend starts at 0xF000 with t = 1 and reaches full white at 0xFFFF, where t =
      // 0x1000 leaves exactly 4095.
      if (model.white_corner && low > 0xEFFF) {
        int64_t t = low - 0xEFFF;  // 1..0x1000
        for (auto& o : out) o = (o * (0x1000 - t) + 4095 * t) >> 12;
      }
    }
    p[2] = curve[out[0]];
    p[1] = curve[out[1]];
    p[0] = curve[out[2]];
  }
}

// ---- models ----

const double (&QdvXyzToDevice())[3][3] {
  // A plain array copy of DeviceMatrix for callers outside this namespace, filled once on the
  // first call; the reference stays valid for the life of the program.
  static double matrix[3][3];
  static bool filled = [] {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) matrix[i][j] = DeviceMatrix()[i][j];
    return true;
  }();
  (void)filled;
  return matrix;
}

BYTE QdvOutputCurve(int index12) { return OutputCurve()[std::clamp(index12, 0, 4095)]; }

// Returns 256 static entries the caller must not free, or null for a gamma other than 10, 14, 18,
// 22 or 26.
const uint16_t* QdvGammaCurve(int gamma_tenths) {
  for (int g = 0; g < 5; ++g)
    if (kGammas[g] == gamma_tenths) return GammaCurves()[g].data();
  return nullptr;
}

// Null for a temperature or gamma without a table, and when memory runs out. The caller owns the
// result and gives it back through QdvFreeColorModel.
QdvColorModel* QdvMakeMonitorModel(int temperature, int gamma_tenths) {
  const uint16_t* gamma = QdvGammaCurve(gamma_tenths);
  const MonitorPrimaries* primaries = nullptr;
  for (const auto& p : kMonitorPrimaries)
    if (p.temperature == temperature) primaries = &p;
  if (!gamma || !primaries) return nullptr;
  auto* model = new (std::nothrow) QdvColorModel{};
  if (!model) return nullptr;
  for (auto& curve : model->curve) std::copy(gamma, gamma + 256, curve);
  // No white adaptation here, unlike the ICC path: a 5000 or 9300 monitor keeps its tinted white.
  Mat3 m = Multiply(DeviceMatrix(), primaries->rgb_to_xyz);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) model->matrix[i][j] = FixedRounded(m[i][j]);
  // Because of that tint, QdvApplyModel must blend near-white into paper white; for 6500 the
  // matrix is close to the identity and needs no blend.
  model->white_corner = temperature != 6500;
  return model;
}

void QdvFreeColorModel(QdvColorModel* model) {
  if (!model) return;
  delete[] model->grid;
  delete model;
}

// ---- ICC profiles ----

int QdvCheckIccProfile(const WCHAR* path) {
  // A pipe name is turned away before it is opened, because opening it would already connect to
  // the pipe's server.
  if (!path || !path[0] || IsPipe(path)) return -1;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -2;
  // The 128-byte header and the 4-byte tag count after it, the least a profile must have.
  BYTE head[132];
  DWORD got = 0;
  BOOL read = ::ReadFile(file, head, sizeof head, &got, nullptr);
  CloseHandle(file);
  if (!read || got < sizeof head) return -3;
  return CheckHeader(head);
}

// Returns 0 or a negative code. After a failure the model may be partly filled, so the caller
// should free it rather than use it.
int QdvParseIccProfile(QdvColorModel* model, const BYTE* data, size_t size) {
  if (!model || !data) return -1;
  if (size < 132) return -3;
  int kind = CheckHeader(data);
  if (kind < 0) return kind;
  bool scanner = Sig(data + 12, "scnr"), lab = Sig(data + 20, "Lab ");
  // Lab is accepted only for a scanner profile with a table; a display profile is always taken by
  // its matrix and curves.
  if (!scanner && lab) return -7;
  Tag a2b0 = FindTag(data, size, "A2B0");
  if (scanner && a2b0.data) {
    LutTable lut;
    // A scanner's table that is present but unreadable ends with -8; there is no fallback to its
    // matrix tags.
    if (!ReadLut(a2b0, &lut)) return -8;
    return BuildTableModel(lut, lab, model) ? 0 : -8;
  }
  if (lab) return -7;  // a matrix profile needs XYZ
  double primaries[3][3], white[3];
  const char* curves[3] = {"rTRC", "gTRC", "bTRC"};
  const char* columns[3] = {"rXYZ", "gXYZ", "bXYZ"};
  for (int c = 0; c < 3; ++c)
    if (!ReadCurve(FindTag(data, size, curves[c]), model->curve[c]) ||
        !ReadXyz(FindTag(data, size, columns[c]), primaries[c]))
      return -8;
  // White needs a positive Y; the adaptation below divides by cone responses derived from this
  // white.
  if (!ReadXyz(FindTag(data, size, "wtpt"), white) || white[1] <= 0) return -8;
  Mat3 rgb_to_xyz{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) rgb_to_xyz[row][col] = primaries[col][row];
  double d65[3];
  D65(d65);
  // Right to left: profile RGB to XYZ, the profile's white onto D65, then XYZ to device RGB. White
  // thus lands close to 1, 1, 1, which is why white_corner stays off below.
  Mat3 m = Multiply(DeviceMatrix(), Multiply(Adaptation(white, d65), rgb_to_xyz));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) model->matrix[i][j] = FixedRounded(m[i][j]);
  model->kind = 0;
  model->white_corner = false;
  return 0;
}

int QdvReadIccProfile(QdvColorModel* model, const WCHAR* path) {
  // The header check reads 132 bytes and spares loading an unsuitable file whole; the parser
  // repeats it on the data it really works with.
  int check = QdvCheckIccProfile(path);
  if (check < 0) return check;
  std::vector<BYTE> data;
  int error = 0;
  if (!ReadFile(path, &data, &error)) return error;
  return QdvParseIccProfile(model, data.data(), data.size());
}

// `out_size` counts characters including the terminator: 260 takes a path of at most 259. On
// false, `out` is left as it was.
bool QdvResolveProfilePath(const WCHAR* setting, const WCHAR* driver_folder, WCHAR* out, DWORD out_size) {
  if (!setting || !setting[0] || !out || out_size == 0) return false;
  std::u16string path = setting;
  // Done first, so the tests for a bare name and for the allowed folders meet backslashes only.
  std::replace(path.begin(), path.end(), u'/', u'\\');
  WCHAR colour[MAX_PATH] = {};
  // GetColorDirectoryW takes its buffer size in bytes, not in characters.
  DWORD size = sizeof colour;
  std::u16string colour_folder = GetColorDirectoryW(nullptr, colour, &size) ? std::u16string(colour) : u"";
  // A bare file name lies in the colour folder.
  if (path.find(u'\\') == std::u16string::npos && path.find(u':') == std::u16string::npos) {
    if (colour_folder.empty()) return false;
    path = colour_folder + u"\\" + path;
  }
  // The rule the settings' check applies as well.
  if (!Kvpf::IsProfilePathInFolders(path, {colour_folder, driver_folder ? std::u16string_view(driver_folder) : u""}))
    return false;
  if (path.size() + 1 > out_size) return false;
  std::copy(path.begin(), path.end(), out);
  out[path.size()] = 0;
  return true;
}

// The spooler runs as a service, where a message box would wait with no user to answer it.
bool QdvColorWarningsInteractive() { return !QdvIsSpoolerProcess(); }

// Returns 0 to carry on without the profile, or `result` to give up. Only -3 and -4, the codes for
// the two ICC slots from QdvBuildColorPipeline, lead to a question; others pass straight through.
int QdvShowProfileMessage(HMODULE resources, const WCHAR* profile_path, int result, bool interactive) {
  if (result != -3 && result != -4) return result;
  if (!interactive) return 0;
  std::u16string name = profile_path ? profile_path : u"";
  size_t slash = name.rfind(u'\\');
  if (slash != std::u16string::npos) name = name.substr(slash + 1);
  WCHAR caption[256] = {}, format[512] = {};
  std::u16string text;
  if (resources && LoadStringW(resources, 4089, caption, 256) > 0) {
    LoadStringW(resources, 4090, format, 512);
    text = format;
    // The name is inserted by text replacement, not by a format call, so a percent sign in a file
    // name stays as it is.
    size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, name);
  } else {
    caption[0] = 0;
    text = u"ICCプロファイルが使用できません。\n色補正を実施せず印刷処理を続行します。";
  }
  int answer = MessageBoxW(GetActiveWindow(), text.c_str(), caption, MB_OKCANCEL | MB_ICONINFORMATION);
  // Cancel, or a box that could not be shown, hands the error back, and QdvCreateColorPipeline
  // then stops.
  return answer == IDOK ? 0 : result;
}

// ---- settings ----

int QdvReadColorSettings(QdvColorParams* params, QdvContext* context, DWORD dual_colour_pair, DWORD page_colour_kind) {
  if (!params) return -1;
  *params = QdvColorParams{};
  // Cleared by `item` on a missing value and never set again, so one test after a group of reads
  // covers them all.
  bool readable = true;
  // Switches the engine's item table does not list are read as 32-bit
  // capability values.
  auto item = [&](WORD number) -> DWORD {
    bool unlisted = number == 1305 || number == 1314 || number == 1326 || number == 1327;
    ULONGLONG v = unlisted ? QdvGetItemValue(context, number, 1, 4) : QdvGetItemValue(context, number, 0, 0);
    if (v == kQdvNoValue) readable = false;
    return static_cast<DWORD>(v);
  };
  // Only the low 16 bits count, read as signed: 0xFFF6 is -10.
  auto setting = [&](WORD number) { return static_cast<int>(static_cast<int16_t>(item(number))); };
  auto text = [&](WORD number, WCHAR* out) {
    WORD type = 0, length = 0;
    BYTE value[16] = {};
    const WCHAR* t = nullptr;
    // A text item's value is a pointer stored in the byte array; memcpy takes it out without
    // relying on alignment. A missing text does not clear `readable`, it merely leaves its profile
    // unused.
    if (QdvGetItem(number, context, &type, &length, value) == 0 && type == 6) std::memcpy(&t, value, sizeof t);
    if (!t || !t[0]) return false;
    // At most 259 characters, leaving room for the terminator in the 260-character field.
    size_t n = std::min<size_t>(std::char_traits<char16_t>::length(t), 259);
    std::copy(t, t + n, out);
    out[n] = 0;
    return true;
  };
  WORD flags = 0;
  DWORD mode = item(270), per_class = item(1314), classes = item(273);
  DWORD gray1 = item(1326), gray2 = item(1327);
  // Checked before the branches, since a missing value would otherwise choose one of them.
  if (!readable) return -1;
  if (per_class == 1) {
    const WORD items[3][3] = {{275, 279, 283}, {276, 280, 284}, {277, 281, 285}};
    const WORD colour[3] = {kQdvColorClass1, kQdvColorClass2, kQdvColorClass3};
    const WORD gray[3] = {kQdvColorClass1Gray, kQdvColorClass2Gray, 0};
    const DWORD gray_switch[3] = {gray1, gray2, 0};
    for (int c = 0; c < 3; ++c) {
      // Bit 0 to 2 switch classes 1 to 3: a value of 5 adjusts classes 1 and 3 and leaves class 2
      // alone.
      if (!(classes & (1u << c))) continue;
      QdvColorAdjustParams& a = params->adjust[c + 1];
      a = {setting(items[c][0]), setting(items[c][1]), setting(items[c][2])};
      // Three zeros would give an identity matrix, so the flag stays off and the conversion skips
      // the step.
      if (a.brightness || a.saturation || a.contrast) {
        flags |= colour[c];
        if (mode != 1 && gray_switch[c] == 1) flags |= gray[c];
      }
    }
  } else if (classes & 7) {
    // One set of values for all classes. Here the flag is set even when the three values are zero.
    params->adjust[0] = {setting(274), setting(278), setting(282)};
    flags |= kQdvColorShared;
    if (mode != 1 && (gray1 == 1 || gray2 == 1)) flags |= kQdvColorSharedGray;
  }
  DWORD model = item(286);
  if (model == 1) {
    DWORD temperature = item(287), gamma = item(288);
    const int temperatures[] = {5000, 6500, 9300};
    const int gammas[] = {10, 14, 18, 22, 26};
    // Indexes 3-5 of the temperature and 5-9 of the gamma have no entry.
    if (temperature < 3 && gamma < 5) {
      params->temperature = temperatures[temperature];
      params->gamma = gammas[gamma];
      flags |= kQdvColorMonitor;
    }
  } else if (model == 2) {
    // Read even if the first slot is switched off, because the second slot may take over the same
    // name.
    bool first = text(1832, params->profile[0]);
    if (item(1303) == 1 && first) flags |= kQdvColorIcc1;
    if (item(1304) == 1) {
      DWORD same = item(1305);
      if (same == 1 && first) {
        std::copy(params->profile[0], params->profile[0] + 260, params->profile[1]);
        flags |= kQdvColorIcc2;
      } else if (same == 0 && text(1833, params->profile[1])) {
        flags |= kQdvColorIcc2;
      }
    }
  }
  params->enhancement_level = static_cast<WORD>(item(291));
  if (params->enhancement_level != 0) {
    flags |= kQdvColorEnhance;
    // With a colour pair set, and a page colour kind other than 1, the two-colour step replaces
    // the enhancement; the two flags are never set together.
    if (dual_colour_pair != 0 && page_colour_kind != 1) flags = (flags & ~kQdvColorEnhance) | kQdvColorTwoColour;
  }
  // Covers the items read inside the branches. On failure params->flags keeps its initial value.
  if (!readable) return -1;
  params->flags = flags;
  return 0;
}

// Builds the record, dropping unusable ICC profiles one by one. Each pass ends the loop, returns,
// or clears one ICC flag, so there are at most three passes. A bad profile named for both slots is
// reported twice.
int QdvCreateColorPipeline(QdvColorPipeline* record, QdvContext* context, HMODULE resources,
                           const WCHAR* driver_folder, DWORD dual_colour_pair, DWORD page_colour_kind,
                           bool interactive) {
  if (!record) return -1;
  *record = QdvColorPipeline{};
  QdvColorParams params{};
  if (QdvReadColorSettings(&params, context, dual_colour_pair, page_colour_kind) != 0) return -1;
  WCHAR named[2][260];
  // The names as set, kept for the message, because the loop overwrites params.profile with
  // resolved or emptied paths.
  std::memcpy(named, params.profile, sizeof named);
  for (;;) {
    // A path that may not be opened is an unusable profile like any other.
    for (int slot = 0; slot < 2; ++slot) {
      WORD bit = slot == 0 ? kQdvColorIcc1 : kQdvColorIcc2;
      WCHAR resolved[260];
      if (!(params.flags & bit)) continue;
      if (QdvResolveProfilePath(params.profile[slot], driver_folder, resolved, 260))
        std::copy(resolved, resolved + 260, params.profile[slot]);
      else
        params.profile[slot][0] = 0;
    }
    int built = QdvBuildColorPipeline(record, params);
    if (built == 0) break;
    int slot = built == -3 ? 0 : 1;
    int answer = QdvShowProfileMessage(resources, named[slot], built, interactive);
    // A failed build can leave a monitor model or the first ICC model in the record; they must go
    // before the next pass or the return.
    QdvFreeColorPipeline(record);
    if (answer != 0) return answer;
    // Go on without that profile.
    params.flags &= static_cast<WORD>(~(slot == 0 ? kQdvColorIcc1 : kQdvColorIcc2));
  }
  // Read only after the loop, because building and freeing both reset the whole record.
  record->colour_mode = static_cast<WORD>(QdvGetItemValue(context, 270, 0, 0));
  record->gray_detect = static_cast<WORD>(QdvGetItemValue(context, 455, 0, 0));
  record->black_white = static_cast<WORD>(QdvGetItemValue(context, 454, 0, 0));
  if (record->flags & kQdvColorEnhance)
    LoadNieModule(&record->enhancement, context, static_cast<BYTE>(params.enhancement_level));
  return 0;
}

// ---- record ----

int QdvBuildColorPipeline(QdvColorPipeline* record, const QdvColorParams& params) {
  // The record is overwritten without releasing anything, so models from an earlier build must
  // first go through QdvFreeColorPipeline.
  if (!record) return -1;
  *record = QdvColorPipeline{};
  record->flags = params.flags;
  WORD f = params.flags;
  if (f & kQdvColorShared) {
    QdvColorMatrix shared = QdvMakeAdjustMatrix(params.adjust[0].brightness, params.adjust[0].saturation,
                                                params.adjust[0].contrast);
    QdvGrayAdjust gray = QdvMakeGrayAdjust(params.adjust[0].brightness, params.adjust[0].contrast);
    // The shared values are copied to all classes, so the conversion can index by class without
    // asking where they came from.
    for (int c = 1; c <= 3; ++c) record->adjust[c] = shared;
    record->gray[1] = record->gray[2] = gray;
  } else {
    for (int c = 1; c <= 3; ++c) {
      const auto& a = params.adjust[c];
      record->adjust[c] = QdvMakeAdjustMatrix(a.brightness, a.saturation, a.contrast);
      if (c < 3) record->gray[c] = QdvMakeGrayAdjust(a.brightness, a.contrast);
    }
  }
  if (f & kQdvColorMonitor) {
    record->monitor = QdvMakeMonitorModel(params.temperature, params.gamma);
    // A monitor model that cannot be made is dropped quietly, while an unreadable ICC profile
    // below ends the build with an error.
    if (!record->monitor) record->flags &= ~kQdvColorMonitor;
  }
  for (int slot = 0; slot < 2; ++slot) {
    WORD bit = slot == 0 ? kQdvColorIcc1 : kQdvColorIcc2;
    if (!(f & bit)) continue;
    // The same path in both slots shares one model instead of reading the file twice;
    // QdvFreeColorPipeline allows for this.
    if (slot == 1 && record->icc[0] && std::u16string(params.profile[0]) == params.profile[1]) {
      record->icc[1] = record->icc[0];
      continue;
    }
    auto* model = new (std::nothrow) QdvColorModel{};
    if (!model) continue;  // no memory leaves the slot empty
    if (QdvReadIccProfile(model, params.profile[slot]) != 0) {
      QdvFreeColorModel(model);
      record->flags &= ~bit;
      // The code tells the caller which slot failed. Models already placed in the record remain
      // there for the caller to free.
      return slot == 0 ? -3 : -4;
    }
    record->icc[slot] = model;
  }
  return 0;
}

void QdvFreeColorPipeline(QdvColorPipeline* record) {
  if (!record) return;
  // The comparison keeps a shared model from being freed twice.
  if (record->icc[1] != record->icc[0]) QdvFreeColorModel(record->icc[1]);
  QdvFreeColorModel(record->icc[0]);
  QdvFreeColorModel(record->monitor);
  QdvFreeEnhancement(&record->enhancement);
  *record = QdvColorPipeline{};
}

// Returns 0 when refused, 1 when the buffer still holds three bytes a pixel, and 2 when it now
// holds one gray byte a pixel packed at its start. Callers must look at the result to know the
// layout.
int QdvConvertPixels(const QdvColorPipeline* record, int object_class, BYTE* pixels, DWORD count, bool known_gray,
                     bool stamp_active) {
  if (!record || !pixels || count > 65535) return 0;
  if (stamp_active) return 1;  // only the two-colour step runs under a stamp
  bool graphics = object_class == kQdvClassGraphics;
  // A switch value of 3 means both kinds, 2 graphics only and 1 the other class only.
  auto asks = [&](WORD item) { return item == 3 || item == (graphics ? 2 : 1); };
  // Gray detection needs a colour mode other than 1 and black-and-white needs mode 1, so at most
  // one of the two applies.
  bool detect = record->colour_mode != 1 && asks(record->gray_detect);
  bool black_white = record->colour_mode == 1 && asks(record->black_white);
  WORD f = record->flags;
  if (detect && (known_gray || QdvGrayTest24(pixels, count))) {
    bool adjust = ClassHasGray(f, object_class);
    for (DWORD i = 0; i < count; ++i) {
      const BYTE* p = pixels + 3 * i;
      // The weights 85, 86 and 85 sum to 256, so the result stays within a byte. Equal components
      // skip the sum: pure red gives 255 * 85 >> 8 = 84.
      BYTE gray = p[0] == p[1] && p[1] == p[2] ? p[0] : BYTE(((p[2] + p[0]) * 85 + p[1] * 86) >> 8);
      if (adjust) gray = QdvApplyGrayAdjust(record->gray[object_class], gray);
      // Stored inverted, so white becomes 0. Writing at i never overtakes reading at 3 * i, and
      // the pixel is read before its first byte is replaced.
      pixels[i] = static_cast<BYTE>(255 - gray);
    }
    return 2;
  }
  if (black_white) {
    for (DWORD i = 0; i < count; ++i) {
      BYTE* p = pixels + 3 * i;
      // Anything short of full white turns black, even 254, 255, 255.
      if (!(p[0] == 255 && p[1] == 255 && p[2] == 255)) p[0] = p[1] = p[2] = 0;
    }
    return 1;
  }
  // The order matters, as each step works on the previous one's 8-bit result: monitor model, ICC
  // profile, then the user's adjustment.
  if (UseModel(f, kQdvColorMonitor, record->monitor)) QdvApplyModel(*record->monitor, pixels, count);
  if (UseModel(f, kQdvColorIcc1, record->icc[0])) QdvApplyModel(*record->icc[0], pixels, count);
  if (ClassHasAdjust(f, object_class)) QdvApplyAdjustMatrix(record->adjust[object_class], pixels, count);
  return 1;
}

// The image path uses the second ICC slot and makes gray only after the colour steps, whereas
// QdvConvertPixels skips the models for gray. The result codes are the same.
int QdvConvertImagePixels(const QdvColorPipeline* record, BYTE* pixels, DWORD count, bool gray_form) {
  if (!record || !pixels || count > 65535) return 0;
  WORD f = record->flags;
  if (UseModel(f, kQdvColorMonitor, record->monitor)) QdvApplyModel(*record->monitor, pixels, count);
  if (UseModel(f, kQdvColorIcc2, record->icc[1])) QdvApplyModel(*record->icc[1], pixels, count);
  if (ClassHasAdjust(f, kQdvClassImage)) QdvApplyAdjustMatrix(record->adjust[kQdvClassImage], pixels, count);
  if (!gray_form) return 1;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* p = pixels + 3 * i;
    // Green, blue and red weigh 151, 28 and 77, together 256; the XOR inverts the byte, so white
    // gives 255 and is stored as 0.
    pixels[i] = static_cast<BYTE>(((p[1] * 151 + p[0] * 28 + p[2] * 77) >> 8) ^ 0xFF);
  }
  return 2;
}
