// Screens (TSCR, GSCR, ISCR) and colour processing (TCPR, GCPR, ICPR, TUCR,
// GUCR, IUCR) by the imager of the model. The settings become a key of
// one-bit codes; the answer for a key is the one the device's screen and
// colour-processing tables give, written here as the rules those tables
// follow rather than as their rows.
#include <cstdlib>

#include "job/JobAttrCommands.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

// Codes.
enum : unsigned {
  kAdjRecommended = 1, kAdjIcm = 2, kAdjCms = 4, kAdjComplementary = 8,
  kColourAuto = 1, kColourGray = 2, kColourDual = 4,
  kQualityStandard = 1, kQualityHigh = 2, kQualityResolution = 4, kQualityHalfSpeed = 8,
  kTypeStandard = 1, kTypePhoto = 2, kTypePresentation = 4, kTypeWeb = 8, kTypeCad = 16, kTypePop = 32, kTypeOff = 64,
  kScreenAuto = 1, kScreenFineness = 2, kScreenStandard = 4, kScreenGradation = 8, kScreenOriginal1 = 16,
  kScreenOriginal2 = 32,
  kOn = 1, kOff = 2,
  kDualLightness = 1, kDualSaturation = 2,
};

unsigned Code(const JobAttrCommand& c, const char* feature, const OptionWord* table, size_t rows) {
  std::string value;
  if (!c.GetValueOrDefault(feature, value)) return 0;
  for (size_t i = 0; i < rows; ++i)
    if (value == table[i].option) return static_cast<unsigned>(StrToULong(table[i].word));
  return 0;
}
template <size_t N>
unsigned Code(const JobAttrCommand& c, const char* feature, const OptionWord (&table)[N]) {
  return Code(c, feature, table, N);
}

constexpr OptionWord kColours[] = {{"Auto", "1"},          {"Gray", "2"},           {"DualColorRed", "4"},
                                   {"DualColorGreen", "4"}, {"DualColorBlue", "4"},  {"DualColorCyan", "4"},
                                   {"DualColorMagenta", "4"}, {"DualColorYellow", "4"}};
constexpr OptionWord kQualities[] = {
    {"Standard", "1"}, {"HighQuality", "2"}, {"HighResolution", "4"}, {"HalfSpeed", "8"}};
constexpr OptionWord kTypes[] = {{"Standard", "1"}, {"Photo", "2"}, {"Presentation", "4"}, {"Web", "8"},
                                 {"CAD", "16"},     {"POP", "32"},  {"Off", "64"}};
constexpr OptionWord kOnOff[] = {{"On", "1"}, {"Off", "2"}};

unsigned Adjustment(const JobAttrCommand& c) {
  static constexpr OptionWord kModes[] = {{"Recommended", "1"},
                                          {"ICMAdjustment", "2"},
                                          {"CMSAdjustment", "4"},
                                          {"ComplementaryColorConversion", "8"}};
  if (c.Pdl() != kPdlQdv) return Code(c, "ImageAdjustmentMode", kModes);
  std::string mode;
  if (!c.GetValueOrDefault("GraphicsMode", mode)) return 0;
  if (mode == "General") return kAdjRecommended;
  if (mode != "Expert") return 0;
  const unsigned adjustment = Code(c, "ImageAdjustmentMode", kModes);
  return adjustment == kAdjRecommended ? 0 : adjustment;
}

void WriteValues(JobAttrCommand& c, std::string& out, const char* const* names, const int* values, int count) {
  for (int i = 0; i < count; ++i)
    if (values[i] != 0) c.WriteAttribute(out, names[i], Dec(values[i]));
}

// The screen value of the four-imager tables S1, S2, S3, S5 within a group
// (column 0 to 3 for S1, S2, S3, S5); 0 when no row accepts it.
int GroupScreenValue(int column, unsigned quality, unsigned guarantee, unsigned screen) {
  const bool ordinary = quality & (kQualityStandard | kQualityHigh | kQualityHalfSpeed);
  if (ordinary && guarantee == kOff) {
    static constexpr int kAuto[] = {5, 4, 5, 5}, kFine[] = {3, 4, 3, 3}, kGradation[] = {6, 6, 6, 6};
    if (screen & (kScreenAuto | kScreenStandard)) return kAuto[column];
    if (screen == kScreenFineness) return kFine[column];
    if (screen == kScreenGradation) return kGradation[column];
  }
  if (quality == kQualityStandard && guarantee == kOn) return 1;
  if (quality == kQualityResolution) {
    if (screen & (kScreenAuto | kScreenStandard | kScreenGradation)) return 2;
    if (screen == kScreenFineness) return 11;
  }
  return 0;
}

struct ScreenKey {
  unsigned adjustment, colour, quality, type, screen, guarantee, halftone;
};

// TSCR, GSCR, ISCR for a key on an imager's table; all 0 for no row.
void ScreenValues(const std::string& imager, ScreenKey k, int v[3]) {
  v[0] = v[1] = v[2] = 0;
  if (!k.adjustment || !k.colour || !k.quality || !k.type || !k.screen || !k.guarantee || !k.halftone) return;
  if (imager == "Mono") {
    if (k.adjustment != kAdjRecommended || k.colour != kColourGray) return;
    int value = 0;
    const bool usual = k.screen & (kScreenAuto | kScreenStandard | kScreenGradation);
    if (k.quality & (kQualityStandard | kQualityHalfSpeed)) {
      value = usual ? 1 : (k.screen == kScreenFineness ? 2 : 0);
    } else if (k.quality == kQualityHigh && k.guarantee == kOff) {
      value = (k.screen & (kScreenAuto | kScreenStandard)) ? 5
              : k.screen == kScreenFineness               ? 3
              : k.screen == kScreenGradation              ? 6
                                                          : 0;
    } else if (k.quality == kQualityResolution) {
      value = usual                                ? 2
              : k.screen == kScreenFineness        ? 11
              : k.screen == kScreenOriginal1       ? 13
              : k.screen == kScreenOriginal2       ? 14
                                                   : 0;
    }
    v[0] = v[1] = v[2] = value;
    return;
  }
  int column = -1;
  if (imager == "Talus" || imager == "QCILED") column = 0;
  if (imager == "QCILaser") column = 1;
  if (imager == "ZERO") column = 2;
  if (imager == "TalusV2") column = 3;
  if (column < 0) return;
  const bool grey = k.adjustment == kAdjRecommended && k.colour == kColourGray;
  const bool recommended_colour = k.adjustment == kAdjRecommended && k.colour == kColourAuto;
  const bool adjusted_colour =
      (k.adjustment & (kAdjIcm | kAdjCms | kAdjComplementary)) && k.colour == kColourAuto;
  const bool dual = k.colour == kColourDual;
  if (!grey && !recommended_colour && !adjusted_colour && !dual) return;
  const bool ordinary = k.quality & (kQualityStandard | kQualityHigh | kQualityHalfSpeed);
  if (recommended_colour) {
    if (k.type == kTypeOff) return;
    if ((column == 2 || column == 3) && k.type == kTypePresentation && k.screen == kScreenAuto &&
        k.guarantee == kOff && ordinary) {
      v[0] = 3, v[1] = 6, v[2] = 5;
      return;
    }
    if (k.type == kTypeCad && k.screen == kScreenAuto) k.screen = kScreenFineness;
  }
  int value = 0;
  if (grey && column == 2 && k.halftone == kOff && ordinary && k.guarantee == kOff)
    value = k.quality == kQualityStandard ? 1 : 0;
  else
    value = GroupScreenValue(column, k.quality, k.guarantee, k.screen);
  v[0] = v[1] = v[2] = value;
}

struct ColourProcessingKey {
  unsigned adjustment, colour, quality, type, guarantee, dual_mode;
};

// TCPR, GCPR, ICPR, TUCR, GUCR, IUCR on table C1 (`c2` false) or C2.
void ProcessingValues(bool c2, ColourProcessingKey k, int v[6]) {
  for (int i = 0; i < 6; ++i) v[i] = 0;
  if (!k.adjustment || !k.colour || !k.quality || !k.type || !k.guarantee || !k.dual_mode) return;
  if (k.colour == kColourGray) return;
  const bool second = (k.quality == kQualityStandard && k.guarantee == kOn) || k.quality == kQualityResolution;
  auto set = [&](int a, int b, int cc, bool six) {
    v[0] = a, v[1] = b, v[2] = cc;
    if (six) v[3] = a, v[4] = b, v[5] = cc;
  };
  if (k.adjustment == kAdjRecommended && k.colour == kColourAuto) {
    struct Row {
      unsigned type;
      int c1[3], c2[3], second[3];
    };
    static constexpr Row kRows[] = {
        {kTypeStandard, {24, 24, 25}, {3, 3, 4}, {3, 3, 4}},     {kTypePresentation, {26, 26, 27}, {5, 5, 6}, {5, 5, 6}},
        {kTypePhoto, {22, 22, 22}, {1, 1, 1}, {1, 1, 1}},        {kTypeWeb, {23, 23, 23}, {2, 2, 2}, {2, 2, 2}},
        {kTypePop, {32, 32, 32}, {11, 11, 11}, {11, 11, 11}},    {kTypeCad, {36, 36, 36}, {13, 13, 13}, {13, 13, 13}}};
    const bool first = (k.quality & (kQualityStandard | kQualityHigh | kQualityHalfSpeed)) && k.guarantee == kOff;
    for (const Row& row : kRows) {
      if (row.type != k.type) continue;
      if (first) {
        const int* f = c2 ? row.c2 : row.c1;
        set(f[0], f[1], f[2], true);
      } else if (second) {
        set(row.second[0], row.second[1], row.second[2], false);
      }
    }
    return;
  }
  const bool first = (k.quality & (kQualityStandard | kQualityHigh)) && k.guarantee == kOff;
  if (!first && !second) return;
  int a = 0, b = 0, cc = 0, sa = 0, sb = 0, sc = 0;
  if ((k.adjustment == kAdjIcm || k.adjustment == kAdjCms) && k.colour == kColourAuto) {
    if (c2) a = b = 8, cc = 1;
    else a = b = 29, cc = 22;
    sa = sb = 8, sc = 1;
  } else if ((k.adjustment == kAdjComplementary && k.colour == kColourAuto) ||
             (k.colour == kColourDual && (k.dual_mode == kDualLightness || c2))) {
    a = b = cc = c2 ? 7 : 28;
    sa = sb = sc = 7;
  } else if (k.colour == kColourDual && k.dual_mode == kDualSaturation) {
    a = b = cc = 24;
    sa = sb = sc = 3;
  } else {
    return;
  }
  first ? set(a, b, cc, true) : set(sa, sb, sc, false);
}

}  // namespace

namespace jobattr {

void Screen(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  static constexpr const char* kNames[] = {"TSCR", "GSCR", "ISCR"};
  if (c.IsValue("BarcodeMode", "On")) {
    static constexpr int kBarcode[] = {12, 12, 12};
    return WriteValues(c, out, kNames, kBarcode, 3);
  }
  ScreenKey key{};
  key.adjustment = Adjustment(c);
  std::string colour;
  key.colour = c.GetValueOrDefault("OutputColor", colour) ? Code(c, "OutputColor", kColours) : kColourGray;
  key.quality = Code(c, "ImageQuality", kQualities);
  key.type = Code(c, "ImageType", kTypes);
  static constexpr OptionWord kScreens[] = {{"Auto", "1"},     {"Fineness", "2"},  {"Standard", "4"},
                                            {"Gradation", "8"}, {"Original1", "16"}, {"Original2", "32"}};
  key.screen = Code(c, "Screen", kScreens);
  std::string green;
  if (key.screen == kScreenAuto && c.GetValueOrDefault("ThinkGreenPrint", green) && green == "On")
    key.screen = kScreenFineness;
  key.guarantee = (key.quality & (kQualityHigh | kQualityResolution)) ? kOff : Code(c, "GuaranteePrint", kOnOff);
  key.halftone = Code(c, "HalftonePrint", kOnOff);
  std::string imager;
  if (!c.Get("pfsst_ImagerType", imager)) return;
  int values[3];
  ScreenValues(imager, key, values);
  WriteValues(c, out, kNames, values, 3);
}

void ColourProcessing(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  static constexpr const char* kNames[] = {"TCPR", "GCPR", "ICPR", "TUCR", "GUCR", "IUCR"};
  if (c.IsValue("BarcodeMode", "On")) {
    std::string colour;
    static constexpr int kBarcode[] = {14, 14, 14};
    if (c.Get("OutputColor", colour) && colour != "Gray") WriteValues(c, out, kNames, kBarcode, 3);
    return;
  }
  ColourProcessingKey key{};
  key.adjustment = Adjustment(c);
  key.colour = Code(c, "OutputColor", kColours);
  key.quality = Code(c, "ImageQuality", kQualities);
  key.type = Code(c, "ImageType", kTypes);
  key.guarantee = Code(c, "GuaranteePrint", kOnOff);
  static constexpr OptionWord kDualModes[] = {{"LightNess", "1"}, {"Saturation", "2"}};
  key.dual_mode = Code(c, "DualColorMode", kDualModes);
  std::string imager;
  if (!c.Get("pfsst_ImagerType", imager)) return;
  const bool c1 = imager == "Talus" || imager == "QCILED" || imager == "QCILaser" || imager == "TalusV2";
  if (!c1 && imager != "ZERO") return;
  int values[6];
  ProcessingValues(!c1, key, values);
  WriteValues(c, out, kNames, values, 6);
}

}  // namespace jobattr
}  // namespace Kvpf
