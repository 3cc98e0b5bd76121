// Colour processing: the fixed-point adjustments, the monitor models, ICC
// profile checks and reading, and the conversions of text, graphics and image
// colours. Little CMS is the second opinion on the same profiles, which the
// tests make with it.
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QdvColor.h"
#include "engine/Qdv.h"
#include "fake_items.h"
#include "pal/files.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

std::u16string ColourFolder() {
  WCHAR buffer[MAX_PATH];
  // The size is in bytes, not characters, both here and in what the call writes back.
  DWORD size = sizeof buffer;
  EXPECT_TRUE(GetColorDirectoryW(nullptr, buffer, &size));
  return buffer;
}

std::u16string WriteFile(const std::u16string& name, const std::vector<BYTE>& bytes) {
  std::u16string path = ColourFolder() + u"\\" + name;
  // The file is opened without sharing, so it must be closed before the code under test can read
  // it. CREATE_ALWAYS lets the loops further down write the same name again and again.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  if (!bytes.empty()) {
    // The leading colons reach the system call, which this helper's own name would otherwise hide.
    EXPECT_TRUE(::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
  }
  CloseHandle(file);
  return path;
}

// ---- adjustments ----

TEST(ColorAdjust, MatrixEntriesAreTruncatedSixteenSixteenValues) {
  // Saturation gives h (0.5 at -100, 2 at +100) and contrast gives l (1.3 at +100). A matrix entry
  // is the real value times 65536 with the fraction cut off towards zero: 0.177 gives 11599.87 and
  // is kept as 11599, and -0.59 gives -38666.24 and is kept as -38666. Rounding to nearest would
  // change the fourth case.
  struct Case {
    int brightness, saturation, contrast;
    int32_t diagonal_red, red_from_green, offset;
  } cases[] = {
      {0, 0, 0, 65536, 0, 0},
      // h = 0.5, l = 1: 0.7 * 0.5 + 0.3 = 0.65; 0.59 * 0.5 = 0.295.
      {0, -100, 0, 42598, 19333, 0},
      // h = 2, l = 1: 0.7 * 2 + 0.3 = 1.7; 0.59 * -1.
      {0, 100, 0, 111411, -38666, 0},
      // h = 1, l = 1.3: 0.7 + 0.3 * 1.3 = 1.09; 0.59 * 0.3 = 0.177; offset
      // 0.5 * 100 - 0.3 * 255 = -26.5.
      {100, 0, 100, 71434, 11599, -1736704},
      // out of range settings are clamped to -100..100
      {-300, 0, 0, 65536, 0, -50 * 65536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.brightness << "/" << c.saturation << "/" << c.contrast);
    QdvColorMatrix m = QdvMakeAdjustMatrix(c.brightness, c.saturation, c.contrast);
    EXPECT_EQ(m.m[0][0], c.diagonal_red);
    EXPECT_EQ(m.m[0][1], c.red_from_green);
    EXPECT_EQ(m.offset[0], c.offset);
    EXPECT_EQ(m.offset[1], c.offset);
  }
}

TEST(ColorAdjust, PixelsThroughTheMatrix) {
  struct Case {
    int brightness, saturation, contrast;
    BYTE in[3], out[3];  // blue, green, red
  } cases[] = {
      // Saturation -100 keeps neutral grays gray (each row sums to 16383/16384).
      {0, -100, 0, {128, 128, 128}, {128, 128, 128}},
      {0, -100, 0, {255, 255, 255}, {255, 255, 255}},
      {0, -100, 0, {0, 0, 0}, {0, 0, 0}},
      // ... and halves the distance of a colour from its gray:
      // red = 0.65 * 200 = 130, green and blue 0.15 * 200 = 30.
      {0, -100, 0, {0, 0, 200}, {30, 30, 130}},
      // Brightness +100 adds 50 and clamps.
      {100, 0, 0, {10, 100, 230}, {60, 150, 255}},
      // Contrast 100 at 128: 128 * 1.3 = 166.4 -> 167 by the 16.14 product,
      // offset -76.5 truncated to -76: 91.
      {0, 0, 100, {128, 128, 128}, {91, 91, 91}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.brightness << "/" << c.saturation << "/" << c.contrast);
    // The matrix is applied in place, so the constant input is copied first.
    BYTE pixel[3] = {c.in[0], c.in[1], c.in[2]};
    QdvApplyAdjustMatrix(QdvMakeAdjustMatrix(c.brightness, c.saturation, c.contrast), pixel, 1);
    EXPECT_EQ(pixel[0], c.out[0]);
    EXPECT_EQ(pixel[1], c.out[1]);
    EXPECT_EQ(pixel[2], c.out[2]);
  }
}

TEST(ColorAdjust, GrayGainAndOffset) {
  struct Case {
    int brightness, contrast;
    BYTE in, out;
  } cases[] = {{0, 0, 0, 0}, {0, 0, 255, 255}, {0, 0, 77, 77}, {0, 100, 128, 91}, {-100, 0, 30, 0},
               {100, 0, 230, 255}, {0, -100, 0, 76}};
  // The gray path uses the same figures as the matrix: brightness 100 adds 50, so 230 would be 280
  // and is held at 255, and 30 - 50 is held at 0. With contrast -100 the gain is 0.7 and the
  // offset 0.3 * 255 = 76.5, which leaves black at 76.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.brightness << "/" << c.contrast << " " << int(c.in));
    EXPECT_EQ(QdvApplyGrayAdjust(QdvMakeGrayAdjust(c.brightness, c.contrast), c.in), c.out);
  }
}

// ---- monitor models ----

TEST(MonitorModel, OnlyTheListedTemperaturesAndGammasMakeAModel) {
  // Gamma is given in tenths, so 22 stands for 2.2. A value outside the list, such as 7000 K or
  // gamma 2.0, yields no model; it is not moved to the nearest listed one.
  struct Case {
    int temperature, gamma;
    bool made;
  } cases[] = {{5000, 10, true}, {6500, 22, true}, {9300, 26, true}, {7000, 22, false}, {6500, 20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.temperature << " " << c.gamma);
    QdvColorModel* model = QdvMakeMonitorModel(c.temperature, c.gamma);
    EXPECT_EQ(model != nullptr, c.made);
    if (model) {
      // The device white is D65, so the 6500 K model needs no special treatment of white. The
      // other temperatures do.
      EXPECT_EQ(model->white_corner, c.temperature != 6500);
    }
    // This also runs for the cases where no model was made, so freeing has to accept null.
    QdvFreeColorModel(model);
  }
}

TEST(MonitorModel, BuiltInGammaOneIsTheWideningOfEightBits) {
  const uint16_t* curve = QdvGammaCurve(10);
  ASSERT_NE(curve, nullptr);
  // Multiplying by 257 repeats the byte in both halves of the 16 bits: 0x80 becomes 0x8080 and 255
  // becomes 65535. Both ends of the range are therefore exact.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(curve[i], i * 257);
}

TEST(MonitorModel, WhiteCornerKeepsPaperWhiteAtOtherTemperatures) {
  for (int temperature : {5000, 9300}) {
    SCOPED_TRACE(temperature);
    QdvColorModel* model = QdvMakeMonitorModel(temperature, 22);
    BYTE white[3] = {255, 255, 255};
    QdvApplyModel(*model, white, 1);
    EXPECT_EQ(white[0], 255);
    EXPECT_EQ(white[1], 255);
    EXPECT_EQ(white[2], 255);
    // Without the switch the tint of the temperature shows in white.
    model->white_corner = false;
    BYTE tinted[3] = {255, 255, 255};
    QdvApplyModel(*model, tinted, 1);
    // Blue and red pull apart when the white point moves towards yellow or blue, so comparing
    // those two shows a tint in either direction.
    EXPECT_NE(tinted[0], tinted[2]);
    QdvFreeColorModel(model);
  }
}

// ---- ICC profiles ----

std::vector<BYTE> Header(const char* device_class, const char* space, const char* pcs, const char* signature) {
  // An ICC header is 128 bytes and the tag count takes four more. Numbers are stored high byte
  // first, so byte 3 is the low byte of the profile size. Each argument must have four characters,
  // with the trailing space in "RGB ", since four are copied whatever the length. The tag count
  // stays zero.
  std::vector<BYTE> bytes(132, 0);
  bytes[3] = 132;
  std::copy(device_class, device_class + 4, bytes.begin() + 12);
  std::copy(space, space + 4, bytes.begin() + 16);
  std::copy(pcs, pcs + 4, bytes.begin() + 20);
  std::copy(signature, signature + 4, bytes.begin() + 36);
  return bytes;
}

class IccProfiles : public pal::test::SandboxTest {};

TEST_F(IccProfiles, CheckResultsByHeader) {
  // The result 2 belongs to the "nicc" signature and not to the scanner class: a scanner profile
  // signed "acsp" gives 1 in the table test below. The checks have separate codes: -3 for a file
  // one byte short of header and tag count, -5 for the signature, -6 for the device class or the
  // colour space, -7 for the connection space.
  struct Case {
    const char16_t* name;
    std::vector<BYTE> bytes;
    int expected;
  } cases[] = {
      {u"monitor.icc", Header("mntr", "RGB ", "XYZ ", "acsp"), 1},
      {u"scanner.icc", Header("scnr", "RGB ", "Lab ", "nicc"), 2},
      {u"short.icc", std::vector<BYTE>(131, 0), -3},
      {u"signature.icc", Header("mntr", "RGB ", "XYZ ", "xxxx"), -5},
      {u"printer.icc", Header("prtr", "RGB ", "XYZ ", "acsp"), -6},
      {u"cmyk.icc", Header("mntr", "CMYK", "XYZ ", "acsp"), -6},
      {u"pcs.icc", Header("mntr", "RGB ", "Luv ", "acsp"), -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    std::u16string path = WriteFile(c.name, c.bytes);
    EXPECT_EQ(QdvCheckIccProfile(path.c_str()), c.expected);
  }
  EXPECT_EQ(QdvCheckIccProfile(u""), -1);
  EXPECT_EQ(QdvCheckIccProfile(nullptr), -1);
  EXPECT_EQ(QdvCheckIccProfile((ColourFolder() + u"\\absent.icc").c_str()), -2);
}

TEST_F(IccProfiles, NamedPipesAreRefusedBeforeAnythingIsOpened) {
  // Path names ignore case on Windows, so the spelling of the pipe prefix must not matter. The
  // code is -1, the same as for an empty path, and not the -2 of a file that could not be found.
  for (const char16_t* path : {u"\\\\.\\pipe\\profile", u"\\\\.\\PIPE\\x.icc", u"\\\\.\\Pipe\\"}) {
    SCOPED_TRACE(pal::ToUtf8(path));
    EXPECT_EQ(QdvCheckIccProfile(path), -1);
  }
}

TEST_F(IccProfiles, MonitorProfileWithLabConnectionSpaceIsUnusable) {
  std::u16string path = WriteFile(u"lab-monitor.icc", Header("mntr", "RGB ", "Lab ", "acsp"));
  EXPECT_EQ(QdvCheckIccProfile(path.c_str()), 1);
  // The header check accepts Lab for a monitor, and the reader turns it down later. A result of 1
  // from the check is therefore no promise that a model can be built.
  QdvColorModel model{};
  EXPECT_EQ(QdvReadIccProfile(&model, path.c_str()), -7);
}

TEST_F(IccProfiles, MissingOrDamagedTagsMakeTheProfileUnusable) {
  std::vector<BYTE> no_tags = Header("mntr", "RGB ", "XYZ ", "acsp");
  std::vector<BYTE> huge_count = no_tags;
  // This is the top byte of the count, which becomes 0x7F000000. At 12 bytes an entry the
  // directory size no longer fits 32 bits, so a bound computed in that width could wrap round and
  // let the count through.
  huge_count[128] = 0x7F;  // tag count far beyond the file
  std::vector<BYTE> past_end = no_tags;
  past_end[131] = 1;
  const BYTE entry[12] = {'r', 'T', 'R', 'C', 0, 0, 0x10, 0, 0, 0, 0, 16};  // offset 4096 > size
  // The directory is complete this time, with one entry, but the file ends at 132 + 12 = 144
  // bytes, long before the curve it points to.
  past_end.insert(past_end.end(), entry, entry + 12);
  for (const auto& bytes : {no_tags, huge_count, past_end}) {
    QdvColorModel model{};
    EXPECT_EQ(QdvParseIccProfile(&model, bytes.data(), bytes.size()), -8);
  }
}

TEST_F(IccProfiles, ProfilePathsComeOnlyFromTheColourAndDriverFolders) {
  std::u16string colour = ColourFolder();
  const std::u16string driver = u"C:\\Drivers\\Lumeno";
  // A bare name is looked up in the colour folder, and a full path has to lie in the colour or the
  // driver folder. Dot segments are refused outright, even the single dot that would stay inside
  // the folder, and with either kind of slash. Device names count with an extension too, and a
  // drive letter without a slash depends on the current folder, so both are refused.
  struct Case {
    std::u16string setting;
    bool allowed;
    std::u16string resolved;
  } cases[] = {
      {u"office.icc", true, colour + u"\\office.icc"},
      {colour + u"\\office.icc", true, colour + u"\\office.icc"},
      {driver + u"\\Lumeno4200.icc", true, driver + u"\\Lumeno4200.icc"},
      {u"\\\\server\\share\\office.icc", false, u""},
      {u"//server/share/office.icc", false, u""},
      {u"\\\\.\\pipe\\profile", false, u""},
      {u"\\\\?\\C:\\office.icc", false, u""},
      {colour + u"\\..\\..\\secret.icc", false, u""},
      {colour + u"\\x/../../../../Profiles/elsewhere.icc", false, u""},
      {colour + u"\\.\\office.icc", false, u""},
      {u"CON", false, u""},
      {colour + u"\\lpt1.icc", false, u""},
      {colour + u"\\office.icc:stream", false, u""},
      {u"C:\\Users\\office.icc", false, u""},
      {u"D:office.icc", false, u""},
      {u"", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.setting));
    WCHAR out[MAX_PATH] = {};
    EXPECT_EQ(QdvResolveProfilePath(c.setting.c_str(), driver.c_str(), out, MAX_PATH), c.allowed);
    // The buffer is looked at only after success; what it holds after a refusal is left open.
    if (c.allowed) {
      EXPECT_EQ(std::u16string(out), c.resolved);
    }
  }
}

TEST_F(IccProfiles, UnusableProfileGoesOnWithoutColourCorrectionInTheSpooler) {
  QdvColorParams params{};
  params.flags = kQdvColorIcc1;
  std::u16string path = WriteFile(u"broken.icc", Header("mntr", "RGB ", "Lab ", "acsp"));
  // No terminator is copied; the zeroed parameters supply it.
  std::copy(path.begin(), path.end(), params.profile[0]);
  QdvColorPipeline record{};
  int built = QdvBuildColorPipeline(&record, params);
  // The reader's own code for this profile, -7, does not come through. The build reports -3 and
  // leaves the slot empty.
  EXPECT_EQ(built, -3);
  EXPECT_EQ(record.icc[0], nullptr);
  // Nobody can answer a box inside the spooler: the answer is "go on".
  EXPECT_EQ(QdvShowProfileMessage(nullptr, path.c_str(), built, false), 0);
  // Only some results may be waved through: -3 is turned into 0, while -5 comes back unchanged and
  // so still stops the caller.
  EXPECT_EQ(QdvShowProfileMessage(nullptr, path.c_str(), -5, false), -5);
  QdvFreeColorPipeline(&record);
}

// ---- Little CMS as the second opinion ----

struct Diff {
  int max[3] = {};  // red, green, blue
  // The input colour at which the largest difference was found, packed as red, green, blue in six
  // hex digits, so a report leads straight to the pixel.
  int worst_in[3] = {};
  int in_gamut[3] = {};  // over the pixels the device can print unclipped
  int in_gamut_worst[3] = {};
  int lit[3] = {};  // in gamut, every channel at level 48 or above
};

// Only the direction of the XYZ value is kept. Its size does not matter for a primary, because the
// profile builder works out the strengths of the three from the white point.
cmsCIExyY Chromaticity(double X, double Y, double Z) { return {X / (X + Y + Z), Y / (X + Y + Z), 1.0}; }

// The device's own profile: the primaries of its calibration matrix, D65 and
// a 2.2 power curve.
cmsHPROFILE DeviceProfile() {
  const double (&m)[3][3] = QdvXyzToDevice();
  // The device's RGB to XYZ is the inverse of the calibration matrix.
  double inv[3][3];
  // The inverse is the table of cofactors over the determinant. Taking the indexes modulo 3 builds
  // the alternating signs in, so no minus signs have to be added. The columns of the result are
  // the XYZ values of the device's red, green and blue, which is why the chromaticities below are
  // read down the columns.
  double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      inv[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
    }
  cmsCIExyYTRIPLE primaries = {Chromaticity(inv[0][0], inv[1][0], inv[2][0]),
                               Chromaticity(inv[0][1], inv[1][1], inv[2][1]),
                               Chromaticity(inv[0][2], inv[1][2], inv[2][2])};
  cmsCIExyY white = {0.3127, 0.3290, 1.0};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  // The profile keeps its own copies of the curve, so the curve can go at once. The profile itself
  // is the caller's to close.
  cmsFreeToneCurve(gamma);
  return profile;
}

std::vector<BYTE> SaveV2(cmsHPROFILE profile) {
  // Version 2 stores curves as a gamma value or a table; the parametric form came with version 4.
  // It also fixes the older 16-bit Lab encoding that the scanner table is written in.
  cmsSetProfileVersion(profile, 2.1);
  cmsUInt32Number size = 0;
  // The first call has no buffer and only reports the size, the second fills the vector.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<BYTE> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  return bytes;
}

// Every 15th level of each channel and the whole gray ramp.
std::vector<BYTE> TestPixels() {
  // Steps of 15 from 0 to 255 give 18 levels, so the cube has 18 * 18 * 18 = 5832 pixels and the
  // ramp brings the total to 6088. The bytes go in blue first, as the colour code expects them.
  std::vector<BYTE> pixels;
  for (int r = 0; r <= 255; r += 15)
    for (int g = 0; g <= 255; g += 15)
      for (int b = 0; b <= 255; b += 15) pixels.insert(pixels.end(), {BYTE(b), BYTE(g), BYTE(r)});
  for (int v = 0; v < 256; ++v) pixels.insert(pixels.end(), {BYTE(v), BYTE(v), BYTE(v)});
  return pixels;
}

// The same pixels go through the model, in place, and through Little CMS in floating point, from
// the source profile to the device's. Optimisation and the cache are turned off so that the peer
// computes every colour directly instead of through a reduced table. The source profile stays with
// the caller; the device profile is made and closed here.
Diff CompareWithLcms(const QdvColorModel& model, cmsHPROFILE source) {
  cmsHPROFILE device = DeviceProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_DBL, device, TYPE_RGB_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  EXPECT_NE(transform, nullptr);
  std::vector<BYTE> pixels = TestPixels(), ours = pixels;
  DWORD count = DWORD(pixels.size() / 3);
  QdvApplyModel(model, ours.data(), count);
  Diff diff;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* p = &pixels[3 * i];
    // The peer wants red first and values from 0 to 1, so the bytes are swapped on the way in, and
    // again below when the model's pixel is compared.
    double in[3] = {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0}, out[3];
    cmsDoTransform(transform, in, out, 1);
    const BYTE mine[3] = {ours[3 * i + 2], ours[3 * i + 1], ours[3 * i]};
    // The peer does not clip, so a colour outside the device's gamut shows as a value below 0 or
    // above 1. The margin of 0.002 is about half a level (0.5 / 255) and keeps rounding at the
    // edges from counting as out of gamut.
    bool inside = std::all_of(out, out + 3, [](double v) { return v > -0.002 && v < 1.002; });
    bool lit = inside && std::all_of(out, out + 3, [](double v) { return v >= 48 / 255.0; });
    for (int c = 0; c < 3; ++c) {
      // The peer's value is clipped and rounded to a level as the device would have it. A clipped
      // channel can therefore still agree exactly and counts towards the overall maximum.
      int peer = int(std::lround(std::clamp(out[c], 0.0, 1.0) * 255));
      int d = std::abs(peer - mine[c]);
      // The strict comparison keeps the first pixel that reached the largest difference, and
      // leaves the recorded colour at 0 when there was none.
      if (inside && d > diff.in_gamut[c]) {
        diff.in_gamut[c] = d;
        diff.in_gamut_worst[c] = p[2] << 16 | p[1] << 8 | p[0];
      }
      if (lit) diff.lit[c] = std::max(diff.lit[c], d);
      if (d > diff.max[c]) {
        diff.max[c] = d;
        diff.worst_in[c] = p[2] << 16 | p[1] << 8 | p[0];
      }
    }
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(device);
  return diff;
}

void Report(const char* what, const Diff& d) {
  // Printed on success as well, so that a slow loss of accuracy inside the limits can be seen in
  // the log.
  std::printf("[ lcms ] %s: largest difference R %d (at %06X) G %d (at %06X) B %d (at %06X); in gamut R %d (at %06X) G %d (at %06X) B %d (at %06X); lit R %d G %d B %d\n",
              what, d.max[0], d.worst_in[0], d.max[1], d.worst_in[1], d.max[2], d.worst_in[2], d.in_gamut[0],
              d.in_gamut_worst[0], d.in_gamut[1], d.in_gamut_worst[1], d.in_gamut[2], d.in_gamut_worst[2], d.lit[0],
              d.lit[1], d.lit[2]);
}

class LittleCms : public pal::test::SandboxTest {};

// The 12-bit linear index into the output curve cannot tell the darkest
// levels apart (linear 1/4095 is already level 6 after a 2.2 curve); above
// the shadows both agree within a level or two.
constexpr int kShadowAllowance = 7;

// The model is built from a temperature and a gamma, the peer's profile from the primaries as XYZ
// values with a pure power curve. Each gamma must stay within the shadow allowance over the entire
// pixel set and within one level wherever every channel is lit.
TEST_F(LittleCms, MonitorModelAtD65AgreesForEveryGamma) {
  for (int gamma : {10, 14, 18, 22, 26}) {
    SCOPED_TRACE(gamma);
    QdvColorModel* model = QdvMakeMonitorModel(6500, gamma);
    cmsHPROFILE device = DeviceProfile();
    // The monitor at 6500 K has the device's primaries; only its curve differs.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma / 10.0);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsCIExyY white = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries;
    {
      cmsCIEXYZ r = {0.4124, 0.2126, 0.0193}, g = {0.3576, 0.7152, 0.1192}, b = {0.1805, 0.0722, 0.9505};
      // The conversion drops the brightness of each primary and keeps its chromaticity, the form
      // the profile builder takes.
      cmsXYZ2xyY(&primaries.Red, &r);
      cmsXYZ2xyY(&primaries.Green, &g);
      cmsXYZ2xyY(&primaries.Blue, &b);
    }
    cmsHPROFILE source = cmsCreateRGBProfile(&white, &primaries, curves);
    Diff d = CompareWithLcms(*model, source);
    Report(("monitor 6500 K gamma " + std::to_string(gamma / 10.0)).c_str(), d);
    for (int c = 0; c < 3; ++c) {
      EXPECT_LE(d.max[c], kShadowAllowance);
      EXPECT_LE(d.lit[c], 1);
    }
    cmsFreeToneCurve(curve);
    cmsCloseProfile(source);
    cmsCloseProfile(device);
    QdvFreeColorModel(model);
  }
}

TEST_F(LittleCms, MatrixProfilesReadFromFilesAgree) {
  // The cases cover a curve stored as a single gamma and curves stored as tables of two lengths,
  // along with primaries and a white point other than the device's. A reader that handled one form
  // of curve or one table length alone would fail here.
  struct Case {
    const char* name;
    cmsCIExyY white;
    cmsCIExyYTRIPLE primaries;
    int curve_points;  // 0: one gamma value
    double gamma;
  } cases[] = {
      {"wide-gamut gamma 1.8", {0.3127, 0.3290, 1}, {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, 0, 1.8},
      {"D50 white, 1024-point curve", {0.3457, 0.3585, 1}, {{0.67, 0.33, 1}, {0.21, 0.71, 1}, {0.14, 0.08, 1}}, 1024,
       2.4},
      {"256-point curve", {0.3127, 0.3290, 1}, {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}, 256, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cmsToneCurve* curve;
    if (c.curve_points == 0) {
      curve = cmsBuildGamma(nullptr, c.gamma);
    } else {
      std::vector<cmsUInt16Number> values(c.curve_points);
      for (int i = 0; i < c.curve_points; ++i)
        values[i] = cmsUInt16Number(std::lround(std::pow(i / double(c.curve_points - 1), c.gamma) * 65535));
      curve = cmsBuildTabulatedToneCurve16(nullptr, c.curve_points, values.data());
    }
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE made = cmsCreateRGBProfile(&c.white, &c.primaries, curves);
    std::vector<BYTE> bytes = SaveV2(made);
    std::u16string path = WriteFile(u"matrix.icc", bytes);
    QdvColorModel model{};
    ASSERT_EQ(QdvReadIccProfile(&model, path.c_str()), 0);
    EXPECT_EQ(model.kind, 0);
    // The peer opens the saved bytes and not the profile they came from. Saving rounds the
    // numbers, and both sides have to start from the same rounded values for a limit of one level
    // to be fair.
    cmsHPROFILE source = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    Diff d = CompareWithLcms(model, source);
    Report(c.name, d);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_LE(d.max[ch], kShadowAllowance);
      EXPECT_LE(d.lit[ch], 1);
    }
    cmsCloseProfile(source);
    cmsCloseProfile(made);
    cmsFreeToneCurve(curve);
  }
}

// A scanner profile whose "A2B0" table maps RGB to Lab on a grid of `points`
// a side.
std::vector<BYTE> ScannerProfile(int points) {
  // The profile is assembled by hand: class, spaces, white point and one table. The table is
  // sampled from a transform of an RGB profile to Lab, so its contents are known colours and not
  // arbitrary numbers.
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetDeviceClass(profile, cmsSigInputClass);
  cmsSetColorSpace(profile, cmsSigRgbData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  // The scanner's response: a gamma-2 RGB with slightly crossed channels.
  cmsCIExyY white = {0.3127, 0.3290, 1};
  cmsCIExyYTRIPLE primaries = {{0.66, 0.32, 1}, {0.28, 0.62, 1}, {0.15, 0.07, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.0);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE rgb = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM to_lab = cmsCreateTransform(rgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  // Three values are stored for every grid point, 33 * 33 * 33 * 3 = 107811 for the largest grid.
  // Red must be the outer loop and blue the inner one, because the table format lets the first
  // input channel change slowest.
  std::vector<cmsUInt16Number> table(size_t(points) * points * points * 3);
  size_t at = 0;
  for (int r = 0; r < points; ++r)
    for (int g = 0; g < points; ++g)
      for (int b = 0; b < points; ++b) {
        double in[3] = {r / double(points - 1), g / double(points - 1), b / double(points - 1)};
        // Red picks up 3% of green: pure green gets 0.03 of red, while grays stay put because 0.97
        // and 0.03 add up to 1. The minimum catches a sum that rounding pushes just above 1.
        in[0] = std::min(1.0, in[0] * 0.97 + in[1] * 0.03);
        cmsCIELab v;
        cmsDoTransform(to_lab, in, &v, 1);
        // The legacy 16-bit Lab encoding of these tables.
        table[at++] = cmsUInt16Number(std::lround(std::clamp(v.L * 652.80, 0.0, 65280.0)));
        // Zero lies in the middle of the range: a = 0 gives 128 * 256 = 32768. The clamp holds
        // strong colours to 16 bits, where the conversion would otherwise wrap. Lightness uses
        // another scale, 100 * 652.80 = 65280.
        table[at++] = cmsUInt16Number(std::lround(std::clamp((v.a + 128) * 256, 0.0, 65535.0)));
        table[at++] = cmsUInt16Number(std::lround(std::clamp((v.b + 128) * 256, 0.0, 65535.0)));
      }
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, points, 3, 3, table.data()));
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  // The bytes are taken while the profile is still open, and everything made above is released
  // afterwards.
  std::vector<BYTE> bytes = SaveV2(profile);
  cmsPipelineFree(pipeline);
  cmsDeleteTransform(to_lab);
  cmsCloseProfile(lab);
  cmsCloseProfile(rgb);
  cmsFreeToneCurve(gamma);
  cmsCloseProfile(profile);
  return bytes;
}

TEST_F(LittleCms, ScannerTableProfilesAgree) {
  // Three grid sizes make sure the size is taken from the profile, and that the interpolation
  // steps fit a coarse grid as well as a fine one.
  for (int points : {9, 17, 33}) {
    SCOPED_TRACE(points);
    std::vector<BYTE> bytes = ScannerProfile(points);
    std::u16string path = WriteFile(u"scanner.icc", bytes);
    EXPECT_EQ(QdvCheckIccProfile(path.c_str()), 1);
    QdvColorModel model{};
    ASSERT_EQ(QdvReadIccProfile(&model, path.c_str()), 0);
    // Kind 1 is a model that works through a grid, kind 0 in the test above one with a matrix and
    // curves.
    EXPECT_EQ(model.kind, 1);
    cmsHPROFILE source = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    Diff d = CompareWithLcms(model, source);
    Report(("scanner Lab table, " + std::to_string(points) + " points").c_str(), d);
    // The grid holds the device's linear light, the peer interpolates Lab:
    // where a channel is near black the linear error of a 1/16 cell becomes
    // many levels after the output curve (up to 23 in a dark red channel of a
    // bright green), and the scanner's greens beyond the device's gamut are
    // clipped at grid points rather than per colour. Wherever every channel
    // is lit both agree within a level.
    for (int c = 0; c < 3; ++c) {
      EXPECT_LE(d.lit[c], 1);
      EXPECT_LE(d.max[c], 32);
    }
    cmsCloseProfile(source);
    // The model itself is a local and is not released through the usual call, so its grid is freed
    // by hand.
    delete[] model.grid;
  }
}

// ---- conversions of one drawing call ----

TEST(ColorConversion, GrayBrushIsSentAsOneGrayByte) {
  QdvColorPipeline record{};
  record.gray_detect = 3;
  // The detection setting is a bit set, 1 for text and 2 for graphics, and 3 covers both. Result 2
  // means that the pixel has become one byte of ink, the inverse of the light value: white gives
  // 0, black 255 and 128 gives 127. Result 1 means three colour bytes as before, unchanged here
  // because the record holds no colour steps.
  struct Case {
    int object_class;
    WORD gray_detect;
    BYTE in[3];
    int result;
    BYTE first;
  } cases[] = {
      {kQdvClassGraphics, 3, {128, 128, 128}, 2, 127},
      {kQdvClassGraphics, 2, {0, 0, 0}, 2, 255},
      {kQdvClassText, 1, {255, 255, 255}, 2, 0},
      {kQdvClassText, 2, {128, 128, 128}, 1, 128},  // gray detection asked for graphics only
      {kQdvClassGraphics, 3, {10, 20, 30}, 1, 10},   // not gray: colour steps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.object_class << " " << c.gray_detect);
    record.gray_detect = c.gray_detect;
    BYTE pixel[3] = {c.in[0], c.in[1], c.in[2]};
    EXPECT_EQ(QdvConvertPixels(&record, c.object_class, pixel, 1, false, false), c.result);
    EXPECT_EQ(pixel[0], c.first);
  }
  // A caller that knows the colour is gray skips the test; the gray is the
  // weighted mean ((r + b) * 85 + g * 86) >> 8.
  BYTE pixel[3] = {0, 255, 0};
  record.gray_detect = 3;
  EXPECT_EQ(QdvConvertPixels(&record, kQdvClassGraphics, pixel, 1, true, false), 2);
  // For pure green the product is 255 * 86 = 21930, shifted down to 85, so the ink is 170. The
  // pixel is plainly not gray, which shows that the flag is taken at its word.
  EXPECT_EQ(pixel[0], 255 - ((255 * 86) >> 8));
}

TEST(ColorConversion, GrayAdjustmentOfTheClassOnTheGrayPath) {
  QdvColorParams params{};
  params.flags = kQdvColorClass1 | kQdvColorClass1Gray;
  // Entry 1 belongs to text, class 1. Brightness 100 adds 50, so the gray 100 becomes 150 and the
  // ink 105. The graphics pixel of the same value keeps 100 and gives 155, so the adjustment has
  // not leaked into the other class.
  params.adjust[1] = {100, 0, 0};
  QdvColorPipeline record{};
  ASSERT_EQ(QdvBuildColorPipeline(&record, params), 0);
  record.gray_detect = 3;
  BYTE text[3] = {100, 100, 100};
  EXPECT_EQ(QdvConvertPixels(&record, kQdvClassText, text, 1, false, false), 2);
  EXPECT_EQ(text[0], 255 - 150);
  BYTE graphics[3] = {100, 100, 100};  // class 2 has no adjustment
  EXPECT_EQ(QdvConvertPixels(&record, kQdvClassGraphics, graphics, 1, false, false), 2);
  EXPECT_EQ(graphics[0], 155);
  QdvFreeColorPipeline(&record);
}

TEST(ColorConversion, BlackAndWhiteInMonochrome) {
  QdvColorPipeline record{};
  record.colour_mode = 1;
  record.black_white = 3;
  // The middle pixel misses white by a single level in one channel and still turns black: only
  // exact white stays white.
  BYTE pixels[9] = {255, 255, 255, 254, 255, 255, 0, 0, 0};
  EXPECT_EQ(QdvConvertPixels(&record, kQdvClassGraphics, pixels, 3, false, false), 1);
  const BYTE expected[9] = {255, 255, 255, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(pixels, pixels + 9, expected));
}

TEST(ColorConversion, StepsRunMonitorModelThenAdjustment) {
  QdvColorParams params{};
  params.flags = kQdvColorMonitor | kQdvColorShared;
  params.temperature = 6500;
  params.gamma = 22;
  params.adjust[0] = {100, 0, 0};
  QdvColorPipeline record{};
  ASSERT_EQ(QdvBuildColorPipeline(&record, params), 0);
  ASSERT_NE(record.monitor, nullptr);
  // The expected values are the model's output plus 50, so the adjustment has to work on the
  // modelled colour. The inputs leave room for this: a sum above 255 would be clamped and the
  // comparison would fail.
  BYTE pixel[3] = {20, 100, 180}, modelled[3] = {20, 100, 180};
  QdvApplyModel(*record.monitor, modelled, 1);
  EXPECT_EQ(QdvConvertPixels(&record, kQdvClassGraphics, pixel, 1, false, false), 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(pixel[c], modelled[c] + 50);
  BYTE image[3] = {0, 0, 0};
  EXPECT_EQ(QdvConvertImagePixels(&record, image, 1, true), 2);
  // Black stays 0 in the model, the shared adjustment lifts it to 50, and the gray image is
  // inverted into ink, 50 ^ 0xFF = 205. Entry 0 thus serves images as well as graphics.
  EXPECT_EQ(image[0], (50 ^ 0xFF));
  QdvFreeColorPipeline(&record);
}

TEST(ColorConversion, UnknownTemperatureGivesNoModelAndNoFailure) {
  QdvColorParams params{};
  params.flags = kQdvColorMonitor;
  params.temperature = 7000;
  params.gamma = 22;
  QdvColorPipeline record{};
  EXPECT_EQ(QdvBuildColorPipeline(&record, params), 0);
  EXPECT_EQ(record.monitor, nullptr);
  // The flag is dropped together with the model, so later steps are not told to use a model that
  // is null.
  EXPECT_EQ(record.flags & kQdvColorMonitor, 0);
}

TEST(ColorConversion, RunsOverSixtyFiveThousandPixelsAreRefused) {
  QdvColorPipeline record{};
  // A count of 65536 is the first that no longer fits 16 bits, where it would wrap to 0. It is
  // refused before a byte is changed, and one pixel fewer is accepted.
  std::vector<BYTE> pixels(3 * 65536, 7);
  EXPECT_EQ(QdvConvertPixels(&record, kQdvClassGraphics, pixels.data(), 65536, false, false), 0);
  EXPECT_EQ(QdvConvertImagePixels(&record, pixels.data(), 65536, false), 0);
  EXPECT_EQ(pixels[0], 7);
  EXPECT_EQ(QdvConvertImagePixels(&record, pixels.data(), 65535, false), 1);
}


// ---- settings ----

namespace settings {

// The engine context that the settings are read from, reduced to zeroes, the two tags and a table
// of items. The context points at the model inside the same object, so a copy would go on using
// the original's items.
struct Context {
  Context() {
    std::memset(&c, 0, sizeof c);
    c.start_tag = c.end_tag = kQdvTag;
    c.items = &model;
    model.values[293] = 2;  // a job kind that carries the colour settings
  }
  QdvContext c;
  engine_test::FakeItems model;
};

// Items are unsigned 32-bit values, and a negative setting sits in the low 16 bits with zeroes
// above: -20 becomes 0xFFEC, or 65516. The reader has to take the low word as signed to get -20
// back.
DWORD Signed(int v) { return static_cast<WORD>(static_cast<int16_t>(v)); }

TEST(ColorSettings, FlagsFromTheItems) {
  // Item 273 is a bit set of classes: 1 gives text, 2 graphics, 3 both. With 1314 set, a class
  // whose adjustments are all zero gets no flag, whereas the shared setting gets its flags even
  // then. Item 286 chooses between a monitor model (1) and profiles (2), and an index without an
  // entry or a switch without a path sets no flag at all.
  struct Case {
    const char* name;
    std::map<WORD, DWORD> values;
    std::map<WORD, std::u16string> texts;
    DWORD dual_pair, page_kind;
    WORD flags;
  } cases[] = {
      {"nothing asked", {}, {}, 0, 0, 0},
      {"per class: text with gray, graphics without",
       {{1314, 1}, {273, 3}, {275, Signed(-20)}, {280, 10}, {1326, 1}},
       {},
       0,
       0,
       kQdvColorClass1 | kQdvColorClass1Gray | kQdvColorClass2},
      {"per class: zero settings set nothing", {{1314, 1}, {273, 7}, {1326, 1}, {1327, 1}}, {}, 0, 0, 0},
      {"per class: no gray adjustment in monochrome",
       {{1314, 1}, {273, 2}, {270, 1}, {284, 30}, {1327, 1}},
       {},
       0,
       0,
       kQdvColorClass2},
      {"shared with gray", {{273, 4}, {1327, 1}}, {}, 0, 0, kQdvColorShared | kQdvColorSharedGray},
      {"monitor 9300 K gamma 2.6", {{286, 1}, {287, 2}, {288, 4}}, {}, 0, 0, kQdvColorMonitor},
      {"monitor temperature index 3 has no entry", {{286, 1}, {287, 3}, {288, 1}}, {}, 0, 0, 0},
      {"first profile", {{286, 2}, {1303, 1}}, {{1832, u"office.icc"}}, 0, 0, kQdvColorIcc1},
      {"second profile is the first", {{286, 2}, {1304, 1}, {1305, 1}}, {{1832, u"a.icc"}}, 0, 0, kQdvColorIcc2},
      {"second profile of its own",
       {{286, 2}, {1303, 1}, {1304, 1}, {1305, 0}},
       {{1832, u"a.icc"}, {1833, u"b.icc"}},
       0,
       0,
       kQdvColorIcc1 | kQdvColorIcc2},
      {"profile switch without a path", {{286, 2}, {1303, 1}}, {}, 0, 0, 0},
      {"enhancement", {{291, 2}}, {}, 0, 0, kQdvColorEnhance},
      {"two colours replace the enhancement", {{291, 2}}, {}, 1, 0, kQdvColorTwoColour},
      {"not on a monochrome page", {{291, 2}}, {}, 1, 1, kQdvColorEnhance},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Context ctx;
    // The values are laid over the job kind that the context has set already.
    for (const auto& [k, v] : c.values) ctx.model.values[k] = v;
    for (const auto& [k, v] : c.texts) ctx.model.texts[k] = v;
    QdvColorParams params{};
    ASSERT_EQ(QdvReadColorSettings(&params, &ctx.c, c.dual_pair, c.page_kind), 0);
    EXPECT_EQ(params.flags, c.flags);
  }
}

TEST(ColorSettings, ValuesOfTheModels) {
  Context ctx;
  // Assigning the map drops the job kind set by the context, so item 293 has to be listed again.
  // Items 287 and 288 are indexes: temperature 0 is 5000 K and gamma 1 is 1.4.
  ctx.model.values = {{293, 2}, {286, 1}, {287, 0}, {288, 1}, {1314, 1}, {273, 1}, {275, Signed(-100)}};
  QdvColorParams params{};
  ASSERT_EQ(QdvReadColorSettings(&params, &ctx.c, 0, 0), 0);
  EXPECT_EQ(params.temperature, 5000);
  EXPECT_EQ(params.gamma, 14);
  EXPECT_EQ(params.adjust[1].brightness, -100);
}

class ColorSetUp : public pal::test::SandboxTest {};

TEST_F(ColorSetUp, RemoteOrUnusableProfileGoesOnWithoutItInTheSpooler) {
  // One path is refused for where it points, the other passes as a bare name but has no file
  // behind it. Both must end the same way: success, an empty slot and a cleared flag.
  for (const char16_t* path : {u"\\\\server\\share\\office.icc", u"absent.icc"}) {
    SCOPED_TRACE(pal::ToUtf8(path));
    Context ctx;
    ctx.model.values = {{293, 2}, {286, 2}, {1303, 1}, {455, 3}};
    ctx.model.texts[1832] = path;
    QdvColorPipeline record{};
    EXPECT_EQ(QdvCreateColorPipeline(&record, &ctx.c, nullptr, u"C:\\Drivers", 0, 0, false), 0);
    EXPECT_EQ(record.icc[0], nullptr);
    EXPECT_EQ(record.flags & kQdvColorIcc1, 0);
    // Losing the profile must not cost the other settings: gray detection, from item 455, is still
    // in the record.
    EXPECT_EQ(record.gray_detect, 3);
    QdvFreeColorPipeline(&record);
  }
}

TEST_F(ColorSetUp, ProfileByNameFromTheColourFolder) {
  cmsHPROFILE made = DeviceProfile();
  WriteFile(u"device.icc", SaveV2(made));
  cmsCloseProfile(made);
  Context ctx;
  ctx.model.values = {{293, 2}, {286, 2}, {1303, 1}, {1304, 1}, {1305, 1}};
  ctx.model.texts[1832] = u"device.icc";
  QdvColorPipeline record{};
  ASSERT_EQ(QdvCreateColorPipeline(&record, &ctx.c, nullptr, nullptr, 0, 0, false), 0);
  ASSERT_NE(record.icc[0], nullptr);
  // Since both slots can hold the same pointer, releasing the record must not free the model once
  // for each slot.
  EXPECT_EQ(record.icc[1], record.icc[0]);  // one model serves both slots
  // The device's own profile leaves lit colours where they are.
  BYTE pixel[3] = {60, 120, 200};
  EXPECT_EQ(QdvConvertPixels(&record, kQdvClassGraphics, pixel, 1, false, false), 1);
  EXPECT_NEAR(pixel[0], 60, 1);
  EXPECT_NEAR(pixel[1], 120, 1);
  EXPECT_NEAR(pixel[2], 200, 1);
  QdvFreeColorPipeline(&record);
}

}  // namespace settings

}  // namespace
