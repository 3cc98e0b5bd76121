// Positions, code page and accounting: STRINGCODESET, JOAD, TPIC, DIND/DIBB/
// DIBK, LWAD, the accounting tests and the staple and punch position words.
#include <cstring>

#include "job/JobAttrCommands.h"
#include "pal/codepage.h"

namespace Kvpf {
namespace {

DWORD AccountingFlags(const JobAttrCommand& c) {
  BYTE block[AccountingBlock::kSize];
  c.Record().GetAccountingBlock(block);
  return static_cast<DWORD>(block[0]) | static_cast<DWORD>(block[1]) << 8 | static_cast<DWORD>(block[2]) << 16 |
         static_cast<DWORD>(block[3]) << 24;
}

}  // namespace

bool IsBillingIdUsed(const JobAttrCommand& c) {
  if (c.IsValue("AccountingSystem", "UseTool")) return false;
  return c.IsValue("AccountIDSelection", "BillingID") || c.IsValue("AccountIDSelection", "UseAll");
}

bool IsAccountingOn(const JobAttrCommand& c) {
  std::string value;
  return c.Get("AccountingSystem", value) && value != "None";
}

bool UsesPopupAccountValues(const JobAttrCommand& c) {
  return (AccountingFlags(c) & AccountingBlock::kFlagPopupValues) != 0;
}

bool IsFreeMonochromeJob(const JobAttrCommand& c) {
  if (!(c.IsValue("UseBlackAndWhiteFreeMode", "On") && c.IsValue("pfsst_DeviceType", "MF") &&
        c.IsValue("AccountingSystem", "Standard") && c.IsValue("AccountIDSelection", "UserID_AccountID") &&
        c.IsValue("OutputColorOnUiSetting", "Gray")))
    return false;
  return c.IsValue("ApplicationSpecifyDmColor", "Off") ||
         (c.IsValue("ApplicationSpecifyDmColor", "On") && c.IsValue("AppSpecifiedColorWhenOutputColorGray", "Off"));
}

// ---------------------------------------------------------------- positions

bool JobFinishingPositions::IsMixSizeOn() const {
  return c_.IsValue("EnableMixSizePrint", "True");
}

bool JobFinishingPositions::IsLongMixSize() const {
  std::string size;
  if (!c_.Get("MixPageSize_RM", size)) return false;
  return size == "A3" || size == "B4" || size == "Tabloid" || size == "8KAI" || size == "8KAI_GCO";
}

bool JobFinishingPositions::IsSheetPortrait() const {
  bool portrait = true;
  std::string value;
  if (c_.Get("Orientation", value)) portrait = value == "Portrait";
  if (c_.Get("MultipleUp", value) && value != "None")
    if (value == "2Up" || value == "6Up" || value == "8Up" || value == "32Up") portrait = !portrait;
  return portrait;
}

bool JobFinishingPositions::IsMixFitCase() const {
  return IsMixSizeOn() && c_.IsValue("pfsst_MixSizeSettingPattern", "Second") && c_.IsValue("FitToOrientation", "On");
}

std::string JobFinishingPositions::GetSingleStaplePosition() const {
  std::string v;
  if (!c_.Get("1Staple", v)) return {};
  if (v == "P_TL_L_TL") return IsSheetPortrait() ? "TOPLEFT" : "BOTTOMLEFT";
  static constexpr OptionWord kWords[] = {
      {"P_TL_L_TR", "TOPLEFT"}, {"P_BL_L_TL", "BOTTOMLEFT"}, {"P_TR_L_BR", "TOPRIGHT"}, {"P_BR_L_BL", "BOTTOMRIGHT"}};
  const char* w = MapOption(kWords, v);
  return w ? w : "";
}

// The double and the quadruple staple read the same position feature.
static std::string EdgeStaplePosition(const JobAttrCommand& c, const OptionWord (&words)[4]) {
  std::string v;
  if (!c.Get("2Staple", v)) return {};
  const char* w = MapOption(words, v);
  return w ? w : "";
}

std::string JobFinishingPositions::GetDualStaplePosition() const {
  static constexpr OptionWord kDual[] = {
      {"P_L_L_T", "LEFTDUAL"}, {"P_T_L_R", "TOPDUAL"}, {"P_B_L_L", "BOTTOMDUAL"}, {"P_R_L_B", "RIGHTDUAL"}};
  return EdgeStaplePosition(c_, kDual);
}

std::string JobFinishingPositions::GetQuadStaplePosition() const {
  static constexpr OptionWord kQuad[] = {
      {"P_L_L_T", "LEFTQUAD"}, {"P_T_L_R", "TOPQUAD"}, {"P_B_L_L", "BOTTOMQUAD"}, {"P_R_L_B", "RIGHTQUAD"}};
  return EdgeStaplePosition(c_, kQuad);
}

std::string JobFinishingPositions::GetMixSingleStaplePosition() const {
  std::string v;
  if (!c_.Get("Orientation", v)) return {};
  return v == "Portrait" ? "TOPLEFT" : "BOTTOMLEFT";
}

std::string JobFinishingPositions::GetMixDualStaplePosition() const {
  if (IsLongMixSize()) return "LEFTDUAL";
  std::string v;
  if (!c_.Get("Orientation", v)) return {};
  return v == "Portrait" ? "TOPDUAL" : "BOTTOMDUAL";
}

std::string JobFinishingPositions::GetMixQuadStaplePosition() const {
  if (IsLongMixSize()) return "LEFTQUAD";
  std::string v;
  if (!c_.Get("Orientation", v)) return {};
  return v == "Portrait" ? "TOPQUAD" : "BOTTOMQUAD";
}

std::string JobFinishingPositions::GetBindingStaplePosition(bool single) const {
  const bool pattern1 = c_.IsValue("BindPosition", "Pattern1");
  const bool longer = IsLongMixSize();
  if (pattern1) return longer ? (single ? "TOPLEFT" : "LEFTDUAL") : (single ? "TOPRIGHT" : "TOPDUAL");
  return longer ? (single ? "BOTTOMLEFT" : "LEFTDUAL") : (single ? "TOPLEFT" : "TOPDUAL");
}

bool JobFinishingPositions::GetStaplePosition(std::string& word) const {
  word.clear();
  std::string staple;
  if (!c_.Get("StapleInMenu", staple)) return false;
  if (staple == "Off") {
    word = "NONE";
    return true;
  }
  const bool single = staple == "Staple1" || staple == "Stapless1";
  const bool dual = staple == "Staple2" || staple == "Stapless2";
  const bool quad = staple == "Staple4";
  const bool mixed = IsMixSizeOn();
  if (mixed && IsMixFitCase())
    word = GetBindingStaplePosition(single);
  else if (single)
    word = mixed ? GetMixSingleStaplePosition() : GetSingleStaplePosition();
  else if (dual)
    word = mixed ? GetMixDualStaplePosition() : GetDualStaplePosition();
  else if (quad)
    word = mixed ? GetMixQuadStaplePosition() : GetQuadStaplePosition();
  return !word.empty();
}

bool JobFinishingPositions::GetPunchHoleKind(std::string& word) const {
  word.clear();
  static constexpr OptionWord kHoles[] = {
      {"2Hole", "TWO"}, {"3Hole", "THREE"}, {"4Hole", "FOUR"}, {"CoilPunch", "COIL"}, {"CoilPunchTab", "COIL"}};
  std::string v;
  if (c_.Get("PunchHoleInMenu", v))
    if (const char* w = MapOption(kHoles, v)) word = w;
  return !word.empty();
}

bool JobFinishingPositions::GetPunchPosition(std::string& word) const {
  word.clear();
  std::string punch, size;
  if (!c_.Get("PunchHoleInMenu", punch)) return false;
  if (punch == "None") {
    word = "NONE";
    return true;
  }
  if (IsMixSizeOn() && c_.Get("MixPageSize_RM", size)) {
    std::string orientation;
    if (IsLongMixSize())
      word = "LEFT";
    else if (IsMixFitCase())
      word = "TOP";
    else if (c_.Get("Orientation", orientation))
      word = orientation == "Portrait" ? "TOP" : "BOTTOM";
    if (!word.empty()) return true;
  }
  static constexpr OptionWord kEdges[] = {
      {"P_L_L_T", "LEFT"}, {"P_T_L_R", "TOP"}, {"P_B_L_L", "BOTTOM"}, {"P_R_L_B", "RIGHT"}};
  std::string v;
  if (c_.Get("2Staple", v))
    if (const char* w = MapOption(kEdges, v)) word = w;
  return !word.empty();
}

// ---------------------------------------------------------------- commands

namespace jobattr {

void StringCodeSet(JobAttrCommand& c, std::string& out) {
  if (c.Utf8()) return c.WriteSetLine(out, "STRINGCODESET", "UTF8");
  static constexpr struct {
    UINT page;
    const char* word;
  } kPages[] = {{874, "CP874"},      {932, "CP932"},      {936, "CP936"},         {949, "CP949"},
                {950, "CP950"},      {1250, "CP1250"},    {1251, "CP1251"},       {1252, "CP1252"},
                {1254, "CP1254"},    {1258, "CP1258"},    {28591, "ISO88591"},    {28592, "ISO88592"},
                {28595, "ISO88595"}, {28599, "ISO88599"}, {50222, "JISX02011976"}};
  const UINT page = GetFeatureSetCodePage(c.Settings());
  for (const auto& row : kPages)
    if (row.page == page) return c.WriteSetLine(out, "STRINGCODESET", row.word);
}

void Joad(JobAttrCommand& c, std::string& out) {
  if (!IsAccountingOn(c) || IsFreeMonochromeJob(c)) return;
  BYTE block[AccountingBlock::kSize];
  c.Record().GetAccountingBlock(block);
  if (c.IsValue("AccountIDSelection", "BillingID")) return c.WriteAttributeW(out, "JOAD", u"");
  const size_t at = UsesPopupAccountValues(c) ? AccountingBlock::kPopupDomainId : AccountingBlock::kDomainId;
  c.WriteAttributeW(out, "JOAD", AccountingBlock::ReadText(block, at, 65));
}

void Tpic(JobAttrCommand& c, std::string& out) {
  if (c.GetJobKind() == kJobForm) return;
  static constexpr OptionWord kWords[] = {{"Device", "DEVICE"}, {"Off", "OFF"}, {"On", "ON"}};
  WriteMapped(c, out, "DeviceSidePreview", "TPIC", kWords);
}

void BookletImposition(JobAttrCommand& c, std::string& out) {
  if (c.GetJobKind() == kJobForm) return;
  std::string layout;
  if (!c.Get("PageLayout", layout)) return;
  if (layout != "Booklet") {
    c.WriteAttribute(out, "DIND", "OFF");
    c.WriteAttribute(out, "DIBB", "OFF");
    c.WriteAttribute(out, "DIBK", "OFF");
    return;
  }
  static constexpr OptionWord kNup[] = {{"Auto", "AUTO"}, {"Portrait", "PORTRAIT"}, {"Landscape", "LANDSCAPE"}};
  static constexpr OptionWord kOrientation[] = {{"Portrait", "PORTRAIT"}, {"Landscape", "LANDSCAPE"}};
  if (c.Pdl() == kPdlPostScript)
    WriteMapped(c, out, "Orientation", "DIND", kOrientation);
  else
    WriteMapped(c, out, "NupOrientation", "DIND", kNup);
  static constexpr OptionWord kEdge[] = {{"LeftTop", "LEFT"}, {"RightBottom", "RIGHT"}};
  WriteMapped(c, out, "BindEdge", "DIBB", kEdge);
  static constexpr OptionWord kDivide[] = {
      {"NoSubsets", "NONEDIVIDE"}, {"AutoSubsets", "AUTODIVIDE"}, {"CustomSubsets", "MANUALDIVIDE"}};
  WriteMapped(c, out, "Divide", "DIBK", kDivide);
}

void Lwad(JobAttrCommand& c, std::string& out) {
  const int kind = c.GetJobKind();
  if (kind == kJobFax || kind == kJobForm) return;
  std::string v;
  if (!c.Get("LineWeightAdjustment", v)) return;
  static constexpr OptionWord kWords[] = {{"2", "-2"}, {"1", "-1"}, {"Zero", "0"}, {"-1", "1"}, {"-2", "2"}};
  const char* w = MapOption(kWords, v);
  c.WriteAttribute(out, "LWAD", w ? w : "");
}

}  // namespace jobattr
}  // namespace Kvpf
