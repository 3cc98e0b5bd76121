// Image quality, colour and trays: SPSE, RENDERMODE, RET, IREC, TRAP, DSHP,
// TGRT, GGRT, SPRT, AOTB, FINISH, INPT, PBLK, GRGU, FSCM.
#include "job/JobAttrCommands.h"

namespace Kvpf {
namespace {

// Shared by the plain two-state features. Unlike OnIfEnabled it does not ask whether the
// constraints leave the feature usable, and it makes the job test itself, so its callers need
// none.
void OnOff(JobAttrCommand& c, std::string& out, const char* feature, const char* name) {
  if (!PclQdvPrintJob(c)) return;
  static constexpr OptionWord kWords[] = {{"On", "ON"}, {"Off", "OFF"}};
  WriteMapped(c, out, feature, name, kWords);
}

// "On" counts as "ON" only while the constraints leave the feature usable.
void OnIfEnabled(JobAttrCommand& c, std::string& out, const char* feature, const char* name, bool set_line) {
  // The job test is left to the caller, which is why Ret and Pblk make it first. A value other
  // than On or Off leaves the word null and nothing is written, while On for a disabled feature is
  // written as OFF and not left out. The set_line flag picks the form of the output.
  std::string value;
  if (!c.Get(feature, value)) return;
  const char* word = nullptr;
  if (value == "Off") word = "OFF";
  if (value == "On") word = c.Settings().IsFeatureEnabled(feature) ? "ON" : "OFF";
  if (word) set_line ? c.WriteSetLine(out, name, word) : c.WriteAttribute(out, name, word);
}

}  // namespace

namespace jobattr {

// A tab margin shift takes precedence over SubstituteTray: any shift but NoShift gives SMH, the
// same word as BypassTray, and the tray choice is then not read.
void Spse(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string shift;
  if (c.Get("TabMarginShift", shift) && shift != "NoShift") return c.WriteAttribute(out, "SPSE", "SMH");
  static constexpr OptionWord kWords[] = {{"Printer", "AUTO"},      {"Display", "OFF"},    {"BypassTray", "SMH"},
                                          {"Nearest", "NEAR2"},     {"EqualLarger", "BIG1"},
                                          {"A4Letter", "SIZESUBSTITUTION"}};
  WriteMapped(c, out, "SubstituteTray", "SPSE", kWords);
}

// Excludes only fax jobs and makes no PclQdvPrintJob test. A missing OutputColor is written as
// GRAYSCALE, but a value that is present and not in the table writes nothing. The two-colour modes
// count as COLOR, and only Gray maps to GRAYSCALE.
void RenderMode(JobAttrCommand& c, std::string& out) {
  if (c.GetJobKind() == kJobFax) return;
  std::string colour;
  if (!c.Get("OutputColor", colour)) return c.WriteSetLine(out, "RENDERMODE", "GRAYSCALE");
  static constexpr OptionWord kWords[] = {
      {"Auto", "COLOR"},          {"DualColorRed", "COLOR"},     {"DualColorGreen", "COLOR"},
      {"DualColorBlue", "COLOR"}, {"DualColorCyan", "COLOR"},    {"DualColorMagenta", "COLOR"},
      {"DualColorYellow", "COLOR"}, {"Gray", "GRAYSCALE"}};
  if (const char* w = MapOption(kWords, colour)) c.WriteSetLine(out, "RENDERMODE", w);
}

void Ret(JobAttrCommand& c, std::string& out) {
  if (PclQdvPrintJob(c)) OnIfEnabled(c, out, "ImageEnhancement", "RET", true);
}

// Differs from OnIfEnabled in that each value other than an enabled On becomes OFF, so once the
// setting exists a line is always written.
void Irec(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string value;
  if (!c.Get("BitmapSmoothing", value)) return;
  c.WriteAttribute(out, "IREC", value == "On" && c.Settings().IsFeatureEnabled("BitmapSmoothing") ? "ON" : "OFF");
}

void Trap(JobAttrCommand& c, std::string& out) { OnOff(c, out, "Trapping", "TRAP"); }
void Dshp(JobAttrCommand& c, std::string& out) { OnOff(c, out, "MTFCorrection", "DSHP"); }
void Tgrt(JobAttrCommand& c, std::string& out) { OnOff(c, out, "TextSmoothing", "TGRT"); }
void Ggrt(JobAttrCommand& c, std::string& out) { OnOff(c, out, "LineSmoothing", "GGRT"); }

// Several tray options share one word because the variants of a tray are the same input to this
// attribute: Tray6, Tray6A3 and Tray6HCF2 all give INTRAY6.
void Sprt(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  static constexpr OptionWord kTrays[] = {
      {"NoSeparators", "NONE"},   {"Tray1", "INTRAY1"},        {"Tray2", "INTRAY2"},
      {"Tray3", "INTRAY3"},       {"Tray3HC", "INTRAY3"},      {"Tray4", "INTRAY4"},
      {"Tray4HC", "INTRAY4"},     {"Tray5", "INTRAY5"},        {"Tray6", "INTRAY6"},
      {"Tray6A3", "INTRAY6"},     {"Tray6HCF2", "INTRAY6"},    {"Tray6A3HCF35", "INTRAY6"},
      {"Tray6A3HCF31", "INTRAY6"}, {"Tray7", "INTRAY7"},       {"Tray7A3", "INTRAY7"},
      {"Tray8", "INTRAY8"}};
  WriteMapped(c, out, "Separators", "SPRT", kTrays);
}

// QDV jobs pass at once; the other languages need the barcode mode of the feature set to be On.
// Fax and form jobs are left out in either case.
void Aotb(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() != kPdlQdv && !c.IsValue("pfsst_BarcodeMode", "On")) return;
  const int kind = c.GetJobKind();
  if (kind == kJobFax || kind == kJobForm) return;
  static constexpr OptionWord kWords[] = {{"On", "ON"}, {"Off", "OFF"}};
  WriteMapped(c, out, "BarcodeMode", "AOTB", kWords);
}

void Finish(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string finisher;
  if (!c.Get("Finisher", finisher)) return;
  // An absent finisher setting writes nothing, but the value None is an answer of its own and
  // writes NONE without looking at the finishing features.
  if (finisher == "None") return c.WriteSetLine(out, "FINISH", "NONE");
  // Here the second field is the value that means "not used", not a word for the device.
  static constexpr OptionWord kDefaults[] = {{"StapleInMenu", "Off"},
                                             {"PunchHoleInMenu", "None"},
                                             {"FoldingType", "Off"},
                                             {"ZFoldHalfSheet", "Off"},
                                             {"Crease", "NoCrease"}};
  bool any = false;
  for (const OptionWord& d : kDefaults) {
    std::string value;
    // A missing feature takes its own idle value, so it cannot count as finishing. If only
    // PunchHoleInMenu is set to something other than None, the result is ON; with all five idle or
    // missing it is NONE.
    if (!c.Get(d.option, value)) value = d.word;
    any = any || value != d.word;
  }
  c.WriteSetLine(out, "FINISH", any ? "ON" : "NONE");
}

// Written only for a device of type Printer with a definite tray. Auto writes no INPT, and neither
// does a PaperType of None; an unlisted bin is passed over silently.
void Inpt(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c) || !c.IsValue("pfsst_DeviceType", "Printer")) return;
  if (c.IsValue("PaperType", "None")) return;
  std::string bin;
  if (!c.Get("InputBin", bin) || bin == "Auto") return;
  static constexpr OptionWord kTrays[] = {
      {"Tray1", "INTRAY1"},       {"Tray2", "INTRAY2"},        {"Tray2_GPF_HCF", "INTRAY2"},
      {"Tray3", "INTRAY3"},       {"Tray3HC", "INTRAY3"},      {"Tray3_GPF_HCF", "INTRAY3"},
      {"Tray4", "INTRAY4"},       {"Tray4HC", "INTRAY4"},      {"TrayFIFTH", "INTRAY5"},
      {"Tray6", "INTRAY6"},       {"Tray6A3", "INTRAY6"},      {"Tray6HCF2", "INTRAY6"},
      {"Tray6A3HCF35", "INTRAY6"}, {"Tray6A3HCF31", "INTRAY6"}, {"Tray7", "INTRAY7"},
      {"Tray7A3", "INTRAY7"}};
  if (const char* w = MapOption(kTrays, bin)) c.WriteAttribute(out, "INPT", w);
}

// The extra language test narrows the attribute to QDV, since PclQdvPrintJob is not enough for
// that here.
void Pblk(JobAttrCommand& c, std::string& out) {
  if (PclQdvPrintJob(c) && c.Pdl() == kPdlQdv) OnIfEnabled(c, out, "PrintAsGray", "PBLK", false);
}

// Applies to four imager types only. The later rules replace the chosen value by Off and do not
// return, so a suppressed setting still goes out as OFF.
void Grgu(JobAttrCommand& c, std::string& out) {
  if (!PclQdvPrintJob(c)) return;
  std::string value, imager, quality;
  if (!c.Get("GrayGuaranteed", value)) return;
  if (!c.Get("pfsst_ImagerType", imager)) return;
  if (imager != "Talus" && imager != "TalusV2" && imager != "ZERO" && imager != "QCILED") return;
  // For this imager the quality decides: HighQuality forces Off outright, and Standard does so
  // only while GuaranteePrint is Off. Any other quality keeps the user's value.
  if (imager == "QCILED" && c.Get("ImageQuality", quality)) {
    if (quality == "Standard" && c.IsValue("GuaranteePrint", "Off")) value = "Off";
    if (quality == "HighQuality") value = "Off";
  }
  // Comes after the imager rules and holds for all four types: TextOnly with Gray output ends as
  // OFF.
  if (c.IsValue("OutputColor", "Gray")) value = "Off";
  static constexpr OptionWord kWords[] = {
      {"Off", "OFF"}, {"TextOnly", "TEXT"}, {"GraphicOnly", "GRAPHICS"}, {"TextGraphic", "TEXTGRAPHICS"}};
  if (const char* w = MapOption(kWords, value)) c.WriteAttribute(out, "GRGU", w);
}

// Tests only the language and the form kind, so a fax job can carry this attribute as well.
void Fscm(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() == kPdlPostScript || c.GetJobKind() == kJobForm) return;
  static constexpr OptionWord kWords[] = {{"Standard", "NORMAL"}, {"ROP", "ROP"}, {"Automatic", "BOTH"}};
  WriteMapped(c, out, "TransparentProcessing", "FSCM", kWords);
}

}  // namespace jobattr
}  // namespace Kvpf
