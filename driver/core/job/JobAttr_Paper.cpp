// Paper, output and finishing: DUPLEX/BINDING, ECONOMODE, colour balance,
// IEXT, SBKP, STAPLE/STLL, PUNCH, PNHN, the booklet attributes, trims, SQFD,
// job offset, slip sheets, paper direction, MDOC and the paper colour.
#include <algorithm>
#include <cstdlib>

#include "job/JobAttrCommands.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

// The PCL/QDV-only commands of this family that no fax or form job carries.
bool Finishing(const JobAttrCommand& c) { return PclQdvPrintJob(c); }
// The PDL is not looked at, so PostScript jobs pass this test, unlike Finishing.
bool AnyPdlPrintJob(const JobAttrCommand& c) {
  const int kind = c.GetJobKind();
  return kind != kJobFax && kind != kJobForm;
}

bool InList(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The booklet case: PageLayout "Booklet" or unreadable, and BookletFinishing
// not "Off" or unreadable.
bool BookletCase(const JobAttrCommand& c) {
  std::string layout, finishing;
  // A model that offers neither setting therefore counts as a booklet case, while Booklet with
  // finishing Off does not.
  const bool layout_ok = !c.Get("PageLayout", layout) || layout == "Booklet";
  const bool finishing_ok = !c.Get("BookletFinishing", finishing) || finishing != "Off";
  return layout_ok && finishing_ok;
}

// Fore-edge and head-and-tail trim values from the paper size in use.
void TrimValues(const JobAttrCommand& c, long& fore, long& head_tail) {
  // Zero means no trim: each early return below leaves both at 0, and Trims writes computed values
  // only above 0.
  fore = head_tail = 0;
  std::string size_feature, size;
  std::vector<std::string> dimension;
  LONG width = 0, height = 0;
  // Two lookups: StandardPaperSize holds the name of the feature to ask, and that feature holds
  // the size.
  if (!c.Get("StandardPaperSize", size_feature) || !c.Get(size_feature, size)) return;
  if (!c.Settings().GetOptionAttributeValues("PaperSize", size, "PaperDimension", dimension) || dimension.size() < 2)
    return;
  const long a = StrToLong(dimension[0].c_str()), b = StrToLong(dimension[1].c_str());
  if (!c.Settings().GetIntValue("TrimWidth", width) || !c.Settings().GetIntValue("TrimHeight", height)) return;
  // The longer edge is halved, as for a sheet folded once, and the shorter edge is kept whole.
  // With 42000 by 29700, TrimWidth 205 and TrimHeight 290, fore is 42050 / 200 - 205 = 5 and
  // head_tail is 29750 / 100 - 290 = 7. A trim size larger than the sheet gives a negative result,
  // which Trims drops.
  fore = (std::max(a, b) + 50) / 200 - width;
  head_tail = (std::min(a, b) + 50) / 100 - height;
}

// Each test refuses the offset only when the settings and the macro it needs can be read, so a
// model without them is allowed.
bool OffsetAllowed(JobAttrCommand& c) {
  std::string bin, type, size, value;
  std::vector<std::string> allowed;
  if (c.Get("InputBin", bin) && c.Get(bin == "Bypass" ? "BypassPaperType" : "PaperType", type) &&
      c.Settings().EvaluateMacro("@CM_PaperType_CanOffset_OutputMethod", allowed) && !InList(allowed, type))
    return false;
  // size is overwritten with PaperSize when the output size is SameAsPaperSize, so that the list
  // is compared with a real size name.
  if (c.Get("OutputPaperSize", size) && (size != "SameAsPaperSize" || c.Get("PaperSize", size)) &&
      c.Settings().EvaluateMacro("@CM_PaperSize_CanOffset_OutputMethod", allowed) && !InList(allowed, size))
    return false;
  if (c.Get("BookletFinishing", value) && value != "Off") return false;
  if (c.Get("FoldingType", value) && value != "Off") return false;
  if (c.Get("OutputBin", value) && value == "SideTray") return false;
  return true;
}

void FeederLine(JobAttrCommand& c, std::string& out) {
  // Variants of a tray share its word, so Tray6A3 is sent as TRAY6; the bypass is sent as SMH.
  static constexpr OptionWord kTrays[] = {
      {"Auto", "AUTO"},   {"Tray1", "TRAY1"},        {"Tray2", "TRAY2"},         {"Tray3", "TRAY3"},
      {"Tray3HC", "TRAY3"}, {"Tray4", "TRAY4"},      {"Tray4HC", "TRAY4"},       {"Tray6", "TRAY6"},
      {"Tray6A3", "TRAY6"}, {"Tray6HCF2", "TRAY6"},  {"Tray6A3HCF35", "TRAY6"},  {"Tray6A3HCF31", "TRAY6"},
      {"Tray7", "TRAY7"},   {"Tray7A3", "TRAY7"},    {"Bypass", "SMH"}};
  WriteMapped(c, out, "OHPPaperTray", "SLIPSHEETFEEDER", kTrays, true);
}

}  // namespace

namespace jobattr {

void DuplexBinding(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c)) return;
  // Keeps DUPLEX and BINDING a pair: each branch below sends both or neither.
  auto write = [&](const char* duplex, const std::string& binding) {
    c.WriteSetLine(out, "DUPLEX", duplex);
    c.WriteSetLine(out, "BINDING", binding);
  };
  // The order sets the priority: a mailbox job is forced to one-sided, then a booklet to
  // short-edge duplex, and only then does the Duplex setting count.
  if (c.GetJobKind() == kJobMailbox) return write("OFF", "LONGEDGE");
  if (c.IsValue("PageLayout", "Booklet")) return write("ON", "SHORTEDGE");
  std::string duplex;
  if (!c.Get("Duplex", duplex)) return;
  // Mixed page sizes add a suffix to the two-sided words only: DuplexLongEdge becomes LONGEDGEADJ,
  // while None stays LONGEDGE.
  const std::string adj = c.IsValue("EnableMixSizePrint", "True") ? "ADJ" : "";
  if (duplex == "None") return write("OFF", "LONGEDGE");
  if (duplex == "DuplexLongEdge") return write("ON", "LONGEDGE" + adj);
  if (duplex == "DuplexShortEdge") return write("ON", "SHORTEDGE" + adj);
}

void EconoMode(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c)) return;
  static constexpr OptionWord kWords[] = {
      {"On", "ON"}, {"Off", "OFF"}, {"Light", "MODE1"}, {"Lighter", "MODE2"}, {"Lightest", "MODE3"}};
  WriteMapped(c, out, "TonerSave", "ECONOMODE", kWords, true);
}

void ColourBalance(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() == kPdlPostScript || c.GetJobKind() == kJobForm) return;
  // In this table option holds the attribute name and word the setting to read. The black rows
  // must stay at 9 to 11, because the mono start and the fax test below rely on that position.
  static constexpr OptionWord kRows[] = {
      {"AJCH", "HighDensity_Cyan"},    {"AJCM", "MiddleDensity_Cyan"},    {"AJCL", "LowDensity_Cyan"},
      {"AJMH", "HighDensity_Magenta"}, {"AJMM", "MiddleDensity_Magenta"}, {"AJML", "LowDensity_Magenta"},
      {"AJYH", "HighDensity_Yellow"},  {"AJYM", "MiddleDensity_Yellow"},  {"AJYL", "LowDensity_Yellow"},
      {"AJKH", "HighDensity_Black"},   {"AJKM", "MiddleDensity_Black"},   {"AJKL", "LowDensity_Black"}};
  const int start = c.IsValue("ColorSwitch", "Mono") ? 9 : 0;
  if (!c.IsValue("AdjustColorBalance", "On")) return;
  for (int row = start; row < 12; ++row) {
    LONG value = 0;
    // For a fax job the colour rows are not read; they keep 0 and go out as the middle value 3.
    if (!(c.GetJobKind() == kJobFax && row < 9)) c.Settings().GetIntValue(kRows[row].word, value);
    // Settings run from -3 to 3 and are sent as 0 to 6, so -2 becomes 1. A value outside that
    // range ends the loop: rows already written stay and the later ones are left out.
    if (value + 3 < 0 || value + 3 > 6) return;
    c.WriteAttribute(out, kRows[row].option, Dec(value + 3));
  }
}

void Iext(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() == kPdlPostScript || c.GetJobKind() == kJobForm) return;
  std::string margins, shift;
  // Margins takes precedence. Once it can be read, TabMarginShift is ignored, even if the margin
  // value has no word.
  if (c.Get("Margins", margins)) {
    static constexpr OptionWord kWords[] = {{"Standard", "STANDARD"}, {"None", "EXTEND"}};
    if (const char* w = MapOption(kWords, margins)) c.WriteAttribute(out, "IEXT", w);
    return;
  }
  if (c.Get("TabMarginShift", shift)) c.WriteAttribute(out, "IEXT", shift == "NoShift" ? "STANDARD" : "EXTEND");
}

void Sbkp(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() == kPdlPostScript || c.GetJobKind() == kJobForm) return;
  std::string value;
  if (c.Get("SkipBlankPages", value)) c.WriteAttribute(out, "SBKP", value == "On" ? "ON" : "OFF");
}

void Staple(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c)) return;
  if (c.IsValue("FoldingType", "BiFoldAndStapleMultiple")) {
    c.WriteSetLine(out, "STAPLE", "SADDLE");
    c.WriteAttribute(out, "STLL", "STAPLE");
    return;
  }
  std::string word;
  // Without a position neither STAPLE nor STLL is written, so the kind does not appear alone.
  if (!JobFinishingPositions(c).GetStaplePosition(word)) return;
  c.WriteSetLine(out, "STAPLE", word);
  static constexpr OptionWord kKinds[] = {{"Staple1", "STAPLE"},
                                          {"Staple2", "STAPLE"},
                                          {"Staple4", "STAPLE"},
                                          {"Stapless1", "STAPLELESS"},
                                          {"Stapless2", "STAPLELESS"}};
  WriteMapped(c, out, "StapleInMenu", "STLL", kKinds);
}

void Punch(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c)) return;
  std::string word;
  if (JobFinishingPositions(c).GetPunchPosition(word)) c.WriteSetLine(out, "PUNCH", word);
}

void Pnhn(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c)) return;
  std::string word;
  if (JobFinishingPositions(c).GetPunchHoleKind(word)) c.WriteAttribute(out, "PNHN", word);
}

void Bksg(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c) || !BookletCase(c)) return;
  static constexpr OptionWord kEdges[] = {{"LeftTop", "LEFT"}, {"RightBottom", "RIGHT"}};
  WriteMapped(c, out, "BindEdge", "BKSG", kEdges);
}

void Bklt(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c)) return;
  // Jobs outside the booklet case get an explicit OFF here, whereas Bksg and Bkdn stay silent for
  // them.
  if (!BookletCase(c)) return c.WriteAttribute(out, "BKLT", "OFF");
  static constexpr OptionWord kDivide[] = {
      {"NoSubsets", "NONEDIVIDE"}, {"AutoSubsets", "AUTODIVIDE"}, {"CustomSubsets", "MANUALDIVIDE"}};
  WriteMapped(c, out, "Divide", "BKLT", kDivide);
}

void Bkdn(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c) || !BookletCase(c)) return;
  std::string divide, number;
  if (!c.Get("Divide", divide)) return;
  if (divide == "AutoSubsets") {
    if (!c.Get("MaxBookletNumber", number)) return;
    // The count is the text after the last underscore: a value ending in _20 sends 20. Without an
    // underscore nothing is sent.
    const size_t at = number.rfind('_');
    if (at != std::string::npos) c.WriteAttribute(out, "BKDN", number.substr(at + 1));
  } else if (divide == "CustomSubsets") {
    LONG sheets = 0;
    if (c.Settings().GetIntValue("SheetsPerSubsets", sheets)) c.WriteAttribute(out, "BKDN", Dec(sheets));
  }
}

void Trims(JobAttrCommand& c, std::string& out) {
  if (!AnyPdlPrintJob(c)) return;
  std::string trim;
  if (!c.Get("BookletTrim", trim)) return;
  long fore = 0, head_tail = 0;
  if (trim == "Off") return c.WriteAttribute(out, "TRMR", "0");
  // On is treated as a fore-edge trim. A computed value of 0 or less writes nothing, in contrast
  // to Off, which sends an explicit 0.
  if (trim == "ForeEdgeTrim" || trim == "On") {
    TrimValues(c, fore, head_tail);
    if (fore > 0) c.WriteAttribute(out, "TRMR", Dec(fore));
    return;
  }
  if (trim != "ThreeEdgeTrim") return;
  TrimValues(c, fore, head_tail);
  LONG position = 0, maximum = 0, minimum = 0;
  c.Settings().GetIntValue("AdjustTrimPosition", position);
  // The trim sizes are written before the limits are read, so a model without usable limits loses
  // only TROP.
  if (fore > 0) c.WriteAttribute(out, "TRMR", Dec(fore));
  if (head_tail > 0) c.WriteAttribute(out, "TRFW", Dec(head_tail));
  std::vector<std::string> values;
  if (!c.Settings().GetFeatureAttributeValues("AdjustTrimPosition", "*MaxValue:", values) ||
      !FirstNumber(values, maximum))
    return;
  if (!c.Settings().GetFeatureAttributeValues("AdjustTrimPosition", "*MinValue:", values) ||
      !FirstNumber(values, minimum))
    return;
  // Both limits are included: with -5 to 5, a position of 5 is sent and 6 is dropped rather than
  // clamped.
  if (minimum <= position && position <= maximum) c.WriteAttribute(out, "TROP", Dec(position));
}

void Sqfd(JobAttrCommand& c, std::string& out) {
  if (!AnyPdlPrintJob(c)) return;
  std::string fold;
  if (!c.Get("SquareFold", fold)) return;
  // SquareFold settles only the OFF case; a value other than Off leaves the level to Strength.
  if (fold == "Off") return c.WriteAttribute(out, "SQFD", "OFF");
  static constexpr OptionWord kLevels[] = {
      {"Stronger", "LEVEL5"}, {"Strong", "LEVEL4"}, {"Normal", "LEVEL3"}, {"Weak", "LEVEL2"}, {"Weaker", "LEVEL1"}};
  WriteMapped(c, out, "Strength", "SQFD", kLevels);
}

void JobOffset(JobAttrCommand& c, std::string& out) {
  if (!AnyPdlPrintJob(c)) return;
  auto off = [&] {
    c.WriteSetLine(out, "JOBOFFSET", "OFF");
    c.WriteAttribute(out, "OCSN", "0");
  };
  // A forbidden offset is answered with OFF before OffsetStacking is read, so even a model without
  // that setting gets JOBOFFSET and OCSN.
  if (!OffsetAllowed(c)) return off();
  std::string stacking, value;
  if (!c.Get("OffsetStacking", stacking)) return;
  if (stacking == "OffsetPerPage" || stacking == "OffsetPerCollate") {
    const bool page = stacking == "OffsetPerPage";
    c.WriteSetLine(out, "JOBOFFSET", page ? "PAGES" : "COPIES");
    // A count that cannot be read is passed on as an empty string; the OCSN call is made in either
    // case.
    if (!c.Get(page ? "PageOffset" : "CollateOffset", value)) value.clear();
    c.WriteAttribute(out, "OCSN", value);
  } else if (stacking == "None") {
    off();
  } else if (stacking == "OffsetPerSet") {
    c.WriteSetLine(out, "JOBOFFSET", "SET");
  } else if (stacking == "OffsetPerJob") {
    c.WriteSetLine(out, "JOBOFFSET", "ON");
  }
}

void SlipSheet(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c)) return;
  LONG copies = 0;
  // A readable count other than 1 turns slip sheets off, whatever the settings below say; an
  // unreadable count does not.
  if (c.Settings().GetIntValue("Copies", copies) && copies != 1) return c.WriteSetLine(out, "SLIPSHEET", "OFF");
  std::string value;
  auto with_feeder = [&](const char* word) {
    c.WriteSetLine(out, "SLIPSHEET", word);
    FeederLine(c, out);
  };
  if (c.Pdl() == kPdlQdv) {
    if (!c.Get("OHPInsertEnabled", value)) return;
    if (value == "Off") return c.WriteSetLine(out, "SLIPSHEET", "OFF");
    // value is reused: the test for On must come first, since the Get after it overwrites the
    // string with the print choice.
    if (value != "On" || !c.Get("OHPInsertPrint", value)) return;
    if (value == "Blank") return with_feeder("BLANK");
    if (value == "Printed") return with_feeder("COPY");
    return;
  }
  // Where QDV jobs need two settings, the remaining jobs get the same three results from
  // SeparatorOptions alone.
  if (!c.Get("SeparatorOptions", value)) return;
  if (value == "None") return c.WriteSetLine(out, "SLIPSHEET", "OFF");
  if (value == "Blank") return with_feeder("BLANK");
  if (value == "Printed") return with_feeder("COPY");
}

void PaperDirection(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c)) return;
  std::string feed, orientation;
  if (!c.Get("pfsst_FeedDirection", feed)) feed = "LR";
  if (!c.Get("BypassFeedOrientation", orientation)) return;
  // For these three feed directions portrait is LEF and landscape is SEF; another direction swaps
  // the two.
  const bool lr = feed == "LR" || feed == "LR_PAR_PATH" || feed == "RL";
  if (orientation == "Portrait") return c.WriteSetLine(out, "PAPERDIRECTION", lr ? "LEF" : "SEF");
  if (orientation == "Landscape") return c.WriteSetLine(out, "PAPERDIRECTION", lr ? "SEF" : "LEF");
}

void Mdoc(JobAttrCommand& c, std::string& out) {
  if (!AnyPdlPrintJob(c)) return;
  std::string value;
  if (c.Get("NumberInSequence", value)) c.WriteAttribute(out, "MDOC", value);
}

void PaperColour(JobAttrCommand& c, std::string& out) {
  if (!Finishing(c) || c.Mode() == kModeShort) return;
  std::string colour;
  if (!c.Get("PaperColor", colour)) return;
  static constexpr const char* kKept[] = {"White", "Blue", "Yellow", "Green", "Pink",      "Clear", "Ivory",
                                          "Gray",  "Buff", "Goldenrod", "Red", "Orange", "Other"};
  // The zero is dropped, so Custom01 becomes Custom1, and Auto becomes Unspecified. A colour in
  // neither table returns before the first comment line, so no empty begin/end block appears.
  static constexpr OptionWord kRenamed[] = {{"Custom01", "Custom1"}, {"Custom02", "Custom2"},
                                            {"Custom03", "Custom3"}, {"Custom04", "Custom4"},
                                            {"Custom05", "Custom5"}, {"Auto", "Unspecified"}};
  std::string word;
  if (std::find(std::begin(kKept), std::end(kKept), colour) != std::end(kKept))
    word = colour;
  else if (const char* w = MapOption(kRenamed, colour))
    word = w;
  else
    return;
  c.WriteLine(out, "@PJL COMMENT VMRbegin");
  c.WriteLine(out, "@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"" + word + "\";");
  c.WriteLine(out, "@PJL COMMENT VMRend");
}

}  // namespace jobattr
}  // namespace Kvpf
