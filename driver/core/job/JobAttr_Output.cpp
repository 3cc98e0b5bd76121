// Resolution, output bin and copies: the imaging command (RESOLUTION,
// BITSPERPIXEL, IMAGEADAPT, DRDM, DDQM), OUTBIN/PODR, COPIES/QTY, GREN,
// EMOD, MSDA, FACE, TABD, IDFT.
#include <algorithm>

#include "job/JobAttrCommands.h"

namespace Kvpf {
namespace {

// The first four fields of an imaging row are bit masks, and a setting fits when the AND of mask
// and code is not zero. 255 accepts each listed code, but not the 0 of a missing or unlisted
// setting, because 255 & 0 is 0.
constexpr WORD kAny = 255;
// The code sets overlap, so a value has a meaning only in its own column: 2 is high quality, grey
// or Off. kCol is 1 | 4, so a colour row serves the automatic mode (1) and the dual-colour modes
// (4), while grey (2) misses it.
enum : WORD { kStd = 1, kHq = 2, kHr = 4, kHs = 8, kCol = 5, kGray = 2, kOn = 1, kOff = 2 };
enum : int { kRaster = 1, kQciFast = 2, kQciQuality = 4 };

struct ImagingRow {
  WORD quality, colour, halftone, guarantee;
  int resolution, bits, raster, quality_mode;
};

// Table T; the others are T with the changes the imagers need.
constexpr ImagingRow kTalus[] = {
    {kStd, kCol, kAny, kOff, 600, 8, kRaster, 0},  {kStd, kCol, kAny, kOn, 600, 1, kRaster, 0},
    {kStd, kGray, kOn, kOff, 600, 8, kRaster, 0},  {kStd, kGray, kOn, kOn, 600, 1, kRaster, 0},
    {kStd, kGray, kOff, kOff, 600, 8, kRaster, 0}, {kStd, kGray, kOff, kOn, 600, 1, kRaster, 0},
    {kHq, kAny, kAny, kAny, 600, 8, kRaster, 0},   {kHr, kAny, kAny, kAny, 1200, 1, kRaster, 0},
};
// Standard quality has grey rows only. With Standard and the automatic colour code, 1 & 2 is 0 in
// the first four rows and the last two ask for other qualities, so Imaging finds no row.
constexpr ImagingRow kMono[] = {
    {kStd, kGray, kOn, kOff, 600, 1, kRaster, 0}, {kStd, kGray, kOn, kOn, 600, 1, kRaster, 0},
    {kStd, kGray, kOff, kOff, 600, 1, kRaster, 0}, {kStd, kGray, kOff, kOn, 600, 1, kRaster, 0},
    {kHq, kAny, kAny, kAny, 600, 8, kRaster, 0},   {kHr, kAny, kAny, kAny, 1200, 1, kRaster, 0},
};

// Works on a copy, so the changes per imager never touch the constant tables. An unknown imager
// name gives an empty list, and the loop in Imaging then writes nothing.
std::vector<ImagingRow> ImagingTable(const std::string& imager) {
  std::vector<ImagingRow> rows;
  if (imager == "Mono") return {std::begin(kMono), std::end(kMono)};
  rows.assign(std::begin(kTalus), std::end(kTalus));
  if (imager == "Talus") return rows;
  if (imager == "QCILED" || imager == "QCILaser") {
    // The indexes count from the top of kTalus: 0, 2 and 4 are the standard 8-bit rows with
    // guarantee off, and 6 is high quality. Reordering kTalus would apply these changes to other
    // settings. The 1-bit rows stay as they are.
    for (int i : {0, 2, 4}) rows[i].resolution = 300, rows[i].raster = kQciFast;
    rows[6].resolution = 300, rows[6].raster = kQciQuality;
    return rows;
  }
  if (imager == "TalusV2" || imager == "ZERO") {
    // Runs before the extra row is added, so the half-speed row keeps mode 2 (HIGHQUALITY) while
    // the copied rows get 1 (STANDARD).
    for (ImagingRow& r : rows) r.quality_mode = 1;
    rows.push_back({kHs, kAny, kAny, kAny, 600, 8, kRaster, 2});
    // Row 4 is standard grey with halftone and guarantee both off; this imager gets 1 bit for it
    // instead of 8.
    if (imager == "ZERO") rows[4].bits = 1;
    return rows;
  }
  return {};
}

bool InList(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A coil-punch limitation test: passes at once when the model's switch is
// "True"; otherwise when the macro cannot be evaluated or lists the value.
bool LimitationPasses(JobAttrCommand& c, const char* model_switch, const char* macro, const std::string& value) {
  if (c.IsValue(model_switch, "True")) return true;
  std::vector<std::string> list;
  if (!c.Settings().EvaluateMacro(macro, list)) return true;
  return InList(list, value);
}

}  // namespace

namespace jobattr {

void Imaging(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string imager, value;
  if (!c.Get("pfsst_ImagerType", imager)) return;
  // Barcode mode overrides quality, colour and halftone: a fixed set goes out and the table is not
  // consulted, even for an imager name the table does not know.
  if (c.IsValue("BarcodeMode", "On")) {
    c.WriteSetLine(out, "RESOLUTION", "600");
    c.WriteSetLine(out, "BITSPERPIXEL", "1");
    c.WriteSetLine(out, "IMAGEADAPT", "ON");
    c.WriteAttribute(out, "DRDM", "RASTER");
    if (imager == "ZERO" || imager == "TalusV2") c.WriteAttribute(out, "DDQM", "STANDARD");
    return;
  }
  static constexpr OptionWord kQuality[] = {
      {"Standard", "1"}, {"HighQuality", "2"}, {"HighResolution", "4"}, {"HalfSpeed", "8"}};
  static constexpr OptionWord kOnOff[] = {{"On", "1"}, {"Off", "2"}};
  // Turns a setting into its bit code by reading the first character of the mapped word, so the
  // words must stay one digit long. A missing or unlisted setting gives 0, which no row accepts,
  // and the whole group is then left out.
  auto code = [&](const char* feature, const auto& table) -> WORD {
    std::string v;
    if (!c.Get(feature, v)) return 0;
    const char* w = MapOption(table, v);
    return w ? static_cast<WORD>(w[0] - '0') : 0;
  };
  const WORD quality = code("ImageQuality", kQuality);
  // Full colour ("Color") prints as the automatic colour mode does.
  static constexpr OptionWord kColour[] = {
      {"Auto", "1"},          {"Color", "1"},          {"Gray", "2"},          {"DualColorRed", "4"},
      {"DualColorGreen", "4"}, {"DualColorBlue", "4"}, {"DualColorCyan", "4"}, {"DualColorMagenta", "4"},
      {"DualColorYellow", "4"}};
  // A model without the setting prints grey.
  const WORD colour = c.Get("OutputColor", value) ? code("OutputColor", kColour) : WORD{kGray};
  const WORD halftone = code("HalftonePrint", kOnOff), guarantee = code("GuaranteePrint", kOnOff);
  // The first row that fits ends the search. For Talus with Standard, Auto, halftone On and
  // guarantee Off, the codes 1, 1, 1 and 2 fit row 0: RESOLUTION 600, BITSPERPIXEL 8, IMAGEADAPT
  // ON, DRDM RASTER, and no DDQM because quality_mode is 0.
  for (const ImagingRow& row : ImagingTable(imager)) {
    if (!(row.quality & quality) || !(row.colour & colour) || !(row.halftone & halftone) ||
        !(row.guarantee & guarantee))
      continue;
    if (row.resolution) c.WriteSetLine(out, "RESOLUTION", Dec(row.resolution));
    if (row.bits) c.WriteSetLine(out, "BITSPERPIXEL", Dec(row.bits));
    // High quality is tested first and so adapts the image even when GuaranteePrint is On; for the
    // other qualities, guarantee On switches this off.
    if (quality == kHq)
      c.WriteSetLine(out, "IMAGEADAPT", "ON");
    else if (guarantee == kOn)
      c.WriteSetLine(out, "IMAGEADAPT", "OFF");
    else if (guarantee == kOff)
      c.WriteSetLine(out, "IMAGEADAPT", "ON");
    static constexpr OptionWord kRaster[] = {{"1", "RASTER"}, {"2", "QCIFAST"}, {"4", "QCIQUALITY"}};
    if (const char* w = MapOption(kRaster, Dec(row.raster))) c.WriteAttribute(out, "DRDM", w);
    if (row.quality_mode) c.WriteAttribute(out, "DDQM", row.quality_mode == 1 ? "STANDARD" : "HIGHQUALITY");
    return;
  }
}

void OutputBin(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string bin;
  if (!c.Get("PJLOutputBin", bin)) return;
  static constexpr const char* kBins[] = {"MAINTRAY",  "MAINTRAY2", "MAINTRAY3", "FOLDERTRAY", "BOOKLETTRAY",
                                          "OUTBIN1",   "OUTBIN2",   "OUTBIN3",   "OUTBIN4",    "OUTBIN5",
                                          "OUTBIN6",   "OUTBIN7",   "OUTBIN8",   "OUTBIN9",    "OUTBIN10",
                                          "OUTBIN101", "OUTBIN104", "OUTBIN107"};
  // Listed names are sent unchanged with normal page order. The side tray is the one bin for which
  // PageOrder matters, and other names write neither OUTBIN nor PODR.
  if (std::find(std::begin(kBins), std::end(kBins), bin) != std::end(kBins)) {
    c.WriteSetLine(out, "OUTBIN", bin);
    c.WriteAttribute(out, "PODR", "NORMAL");
  } else if (bin == "SIDETRAY") {
    c.WriteSetLine(out, "OUTBIN", "SIDETRAY");
    c.WriteAttribute(out, "PODR", c.IsValue("PageOrder", "BackToFront") ? "INVERSE" : "NORMAL");
  }
}

// At most one of the two commands carries the count. For 5 copies, collate Off gives COPIES 5 and
// QTY 1; another collate value gives COPIES 1 and QTY 5 if DeviceCollate is True, else 1 and 1.
void Copies(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() == kPdlPostScript || c.GetJobKind() == kJobForm) return;
  std::string copies, collate, device;
  if (!c.Get("Copies", copies) || !c.Get("PJLCollate", collate)) return;
  std::string job = "1", quantity = "1";
  if (collate == "Off") {
    job = copies;
  } else {
    if (!c.Get("DeviceCollate", device)) return;
    if (device == "True") quantity = copies;
  }
  c.WriteSetLine(out, "COPIES", job);
  c.WriteSetLine(out, "QTY", quantity);
}

void Gren(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() == kPdlPostScript || c.GetJobKind() == kJobForm) return;
  std::string imager, value;
  if (c.Get("pfsst_ImagerType", imager) && imager != "Talus" && imager != "TalusV2") return;
  // Tested before GradationCorrection, so either setting forces OFF whatever that one holds.
  if (c.IsValue("GuaranteePrint", "On") || c.IsValue("ImageQuality", "HighResolution"))
    return c.WriteAttribute(out, "GREN", "OFF");
  if (c.Get("GradationCorrection", value)) c.WriteAttribute(out, "GREN", value == "On" ? "ON" : "OFF");
}

void Emod(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() != kPdlQdv || c.GetJobKind() == kJobForm) return;
  static constexpr OptionWord kWords[] = {{"On", "ON"}, {"Off", "OFF"}};
  WriteMapped(c, out, "ThinkGreenPrint", "EMOD", kWords);
}

void Msda(JobAttrCommand& c, std::string& out) {
  if (c.GetJobKind() == kJobForm || !c.IsValue("pfsst_MixSizeSettingPattern", "Second")) return;
  if (c.IsValue("EnablePerfectBinding", "True")) {
    static constexpr OptionWord kBinding[] = {
        {"LeftBind", "ROTSEFLAND"}, {"TopBind", "ROTSEFLAND"}, {"RightBind", "ROTLEFPORT"}};
    return WriteMapped(c, out, "BindingPosition", "MSDA", kBinding);
  }
  std::string fit, mixed, bind;
  if (!c.Get("FitToOrientation", fit) || !c.Get("EnableMixSizePrint", mixed) || !c.Get("BindPosition", bind)) return;
  // Both conditions must hold before a rotation word is sent; otherwise MSDA is an explicit OFF.
  // With both met, a BindPosition other than the two patterns writes nothing.
  if (fit != "On" || mixed != "True") return c.WriteAttribute(out, "MSDA", "OFF");
  if (bind == "Pattern1") c.WriteAttribute(out, "MSDA", "ROTSEFLAND");
  if (bind == "Pattern2") c.WriteAttribute(out, "MSDA", "ROTLEFPORT");
}

void Face(JobAttrCommand& c, std::string& out) {
  const int kind = c.GetJobKind();
  if (kind == kJobFax || kind == kJobForm) return;
  std::string option;
  if (!c.Get("OutputOption", option)) return;
  if (option != "Auto") {
    static constexpr OptionWord kWords[] = {{"FaceUp", "UP"},
                                            {"FaceDownReverse", "DOWN_REVERSE"},
                                            {"FaceDown", "DOWN"},
                                            {"FaceUpReverse", "UP_REVERSE"}};
    if (const char* w = MapOption(kWords, option)) c.WriteAttribute(out, "FACE", w);
    return;
  }
  bool up = false;
  if (c.IsValue("PunchHoleInMenu", "CoilPunch") || c.IsValue("PunchHoleInMenu", "CoilPunchTab")) {
    std::string type, size, value;
    const bool pcl_qdv = c.Pdl() != kPdlPostScript;
    // With the switch at "True", LimitationPasses returns before it looks at the paper type, so
    // the read is skipped.
    if (!c.IsValue("SP_CNST_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", "True"))
      c.Get(pcl_qdv && c.IsValue("InputBin", "Bypass") ? "BypassPaperType" : "PaperType", type);
    up = LimitationPasses(c, "SP_CNST_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto",
                          "@CM_PaperType_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", type);
    if (!up) {
      // The size is tested only after the type test failed, so passing one of them is enough for
      // UP. A QDV job uses the output size when OutputPaperSize differs from SameAsPaperSize, the
      // other PDLs when FitToNewPage is On; otherwise PaperSize is tested.
      const bool output_size = c.Pdl() == kPdlQdv
                                   ? (c.Get("OutputPaperSize", value) && value != "SameAsPaperSize")
                                   : c.IsValue("FitToNewPage", "On");
      c.Get(output_size ? "OutputPaperSize" : "PaperSize", size);
      up = LimitationPasses(c, "SP_CNST_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto",
                            "@CM_PaperSize_LimitationWhen_CoilPunch_And_OutputOptionIsAuto", size);
    }
  }
  c.WriteAttribute(out, "FACE", up ? "UP" : "OFF");
}

void Tabd(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  static constexpr OptionWord kWords[] = {{"Others", "OFF"}, {"TabStock", "LEFT"}};
  WriteMapped(c, out, "InterposerPaperType", "TABD", kWords);
}

void Idft(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  static constexpr OptionWord kWords[] = {{"None", "1"}, {"Low", "2"}, {"Medium", "3"}, {"High", "4"}};
  WriteMapped(c, out, "Sharpness", "IDFT", kWords);
}

}  // namespace jobattr
}  // namespace Kvpf
