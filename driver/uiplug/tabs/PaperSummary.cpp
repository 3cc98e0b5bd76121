/*
 * Builds the text of the paper summary box, one line per paper setting that applies at the moment.
 * BuildText asks one Get...Line method after another; each reads the current settings, clears its
 * output and returns false when its line has to be left out. Tray and cover lines pass through
 * AppendTrayWithPaper, which adds the paper that GetTrayPaperInfo finds for the tray. The methods
 * share two members: the list of ambiguous size names, which BuildText renews before it asks for a
 * line, and the box's own tray display information, which GetTrayPaperInfo updates before it reads
 * it.
 */
#include "PaperSummary.h"

#include <vector>

#include "CtrlSupport.h"
#include "DspInfo.h"
#include "PaperTexts.h"
#include "TabCommons.h"
#include "features/FeatureHelpers.h"

namespace Kvpf {

namespace {

constexpr const char* kCrLf = "\r\n";

// Both keywords leave the choice of tray open. The colour line is given only for them, and the
// tray line only for other trays.
bool IsAutoTray(const std::string& tray) { return tray == "Auto" || tray == "Auto_Type_Color"; }

}  // namespace

// Pairs stand in the table in both directions, so one search by the first name is enough: "A3"
// gives "A4" and "A4" gives "A3". The return straight after the assignment matters when both
// arguments are one string, because the assignment then changes the text being compared.
bool GetMixedSizePartner(const std::string& size, std::string& partner) {
  static const std::pair<const char*, const char*> kPairs[] = {
      {"A3", "A4"},     {"A4", "A3"},       {"B4", "B5"},       {"B5", "B4"},           {"Tabloid", "Letter"},
      {"Letter", "Tabloid"}, {"8KAI", "16KAI"}, {"16KAI", "8KAI"}, {"8KAI_GCO", "16KAI_GCO"}, {"16KAI_GCO", "8KAI_GCO"},
  };
  for (const auto& [paper, other] : kPairs) {
    if (size == paper) {
      partner = other;
      return true;
    }
  }
  partner.clear();
  return false;
}

CEditBox_PaperSummary::CEditBox_PaperSummary(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                             const std::string& name)
    : CEditBox_SummaryText(uiInfo, dataMgr, dialog, name), trayInfo_(CreateDspInfo(dataMgr, "InputBin", nullptr)) {}

// Defined here, where DspInfo.h is included, because the unique_ptr needs the complete CDspInfo to
// delete it.
CEditBox_PaperSummary::~CEditBox_PaperSummary() = default;

// A string that can't be loaded gives an empty text, so a label may be missing but the line is
// still built.
std::u16string CEditBox_PaperSummary::String(UINT id) {
  std::u16string text;
  if (!GetDataMgr().LoadDefaultString(id, text)) text.clear();
  return text;
}

std::u16string CEditBox_PaperSummary::Parenthesised(const std::u16string& text) {
  return FeatureName("Parentheses_Left") + text + FeatureName("Parentheses_Right");
}

// Only the box with this one name asks for a menu; a box with another name gets an empty menu
// name.
void CEditBox_PaperSummary::GetMenuName(std::string& out) {
  out.clear();
  if (GetName() == "EDT_T003_PaperSummary") MenuIfButtonEnabled("BTN_T003_SelectPaper", "MN_SelectPaper", out);
}

void CEditBox_PaperSummary::BuildText(std::u16string& out) {
  // Must come first: the tray and cover lines reach GetSummaryPaperSizeName, which reads this
  // list.
  MakePaperSizeDisplayList(ambiguous_, GetDataMgr());
  out.clear();
  std::u16string line;
  if (GetSummaryFeatureLine("PaperSize", line)) out = line;
  // For a fax job the summary ends after the paper size.
  if (IsFeatureValue(GetDataMgr(), "JobType", "Fax")) return;
  // The argument of add is worked out before its body runs, so the line captured by reference
  // already holds the new text. A method that returns false adds neither text nor line break.
  auto add = [&](bool given) {
    if (given) out += u"\r\n" + line;
  };
  add(GetMixedSizeLine(line));
  add(GetSummaryFeatureLine("PaperColor", line));
  add(GetSummaryFeatureLine("PaperType", line));
  add(GetTrayLine(line));
  add(GetCoverLine("AddFrontCover", "FrontCoverTray", kFrontCoverLabel, line));
  add(GetCoverLine("AddBackCover", "BackCoverTray", kBackCoverLabel, line));
  add(GetCoverLine("InsertSeparators", "SeparatorTray", kSeparatorsLabel, line));
  add(GetTransparencySeparatorLine(line));
}

// Colour is shown only while the tray is chosen automatically. Type is also shown for a fixed tray
// if the device is a "Printer", but not for "Bypass" there, since GetTrayLine names the type
// itself. So "Bypass" on a "Printer" gives neither a colour nor a type line here.
bool CEditBox_PaperSummary::GetSummaryFeatureLine(const std::string& feature, std::u16string& out) {
  out.clear();
  const std::string tray = Read("InputBin");
  if (feature == "PaperColor" && !IsAutoTray(tray)) return false;
  if (feature == "PaperType") {
    const bool printer = Read("pfsst_DeviceType") == "Printer";
    if (!IsAutoTray(tray) && !printer) return false;
    if (tray == "Bypass" && printer) return false;
  }
  std::u16string value;
  std::string option;
  if (!CurrentOptionName(feature, value, &option)) return false;
  if (feature == "PaperType") AppendTabNumber(option, value);
  out = LabelForm(FeatureName(feature)) + u": " + value;
  return true;
}

// Acts on the four tab types only and leaves the text alone for others. With "Tab2" and a stored
// number of 3 the text gains "3" in parentheses; a number that can't be read counts as 0.
void CEditBox_PaperSummary::AppendTabNumber(const std::string& option, std::u16string& text) {
  if (option != "Tab1" && option != "Tab2" && option != "Tab3" && option != "Tab4") return;
  LONG number = 0;
  if (GetDataMgr().GetIntValue("NumberInSequence", &number) != S_OK) number = 0;
  const std::string digits = std::to_string(number);
  text += Parenthesised(std::u16string(digits.begin(), digits.end()));
}

// The line stands whenever mixed sizes are on. The partner's name is added only if the current
// size has a partner and that has a display name: with "A4" selected, the name of "A3" follows the
// label.
bool CEditBox_PaperSummary::GetMixedSizeLine(std::u16string& out) {
  out.clear();
  if (!IsFeatureValue(GetDataMgr(), "EnableMixSizePrint", "True")) return false;
  out = LabelForm(String(kMixedSizeLabel)) + u": ";
  std::string partner;
  std::u16string name;
  if (GetMixedSizePartner(Read("PaperSize"), partner) && GetDataMgr().GetOptionDisplayName("PaperSize", partner, name))
    out += ValueForm(name);
  return true;
}

void CEditBox_PaperSummary::AppendTrayWithPaper(const std::string& tray, const std::u16string& trayName,
                                                std::u16string& text) {
  text += trayName;
  std::u16string info;
  if (GetTrayPaperInfo(tray, info)) text += Parenthesised(info);
}

// An automatic or unreadable tray gives no line. A fixed tray gets the label, its name and its
// reported paper, while "Bypass" gets no label and is followed by the paper type set for it.
bool CEditBox_PaperSummary::GetTrayLine(std::u16string& out) {
  out.clear();
  bool readable = false;
  const std::string tray = Read("InputBin", &readable);
  if (!readable || IsAutoTray(tray)) return false;
  std::u16string trayName;
  if (!GetDataMgr().GetOptionDisplayName("InputBin", tray, trayName)) trayName.clear();
  if (tray != "Bypass") {
    out = LabelForm(String(kTrayLabel)) + u": ";
    AppendTrayWithPaper(tray, trayName, out);
    return true;
  }
  // The bypass type is kept in a different feature for PS than for the other PDL kinds.
  const std::string typeFeature = IsFeatureValue(GetDataMgr(), "PDLKind", "PS") ? "PaperType" : "BypassPaperType";
  std::u16string type;
  std::string option;
  CurrentOptionName(typeFeature, type, &option);
  AppendTabNumber(option, type);
  out = trayName + u", " + type;
  return true;
}

// Serves front cover, back cover and separators alike, which differ only in features and label. A
// readable value other than "Off" counts as on.
bool CEditBox_PaperSummary::GetCoverLine(const std::string& onOff, const std::string& trayFeature, UINT label,
                                         std::u16string& out) {
  out.clear();
  bool readable = false;
  const std::string value = Read(onOff, &readable);
  if (!readable || value == "Off") return false;
  out = LabelForm(String(label)) + u": ";
  std::u16string trayName;
  std::string tray;
  CurrentOptionName(trayFeature, trayName, &tray);
  if (tray == "Bypass") {
    std::u16string type;
    std::string option;
    CurrentOptionName("BypassPaperType", type, &option);
    AppendTabNumber(option, type);
    out += trayName + u", " + type;
  } else if (tray == "Interposer") {
    out += trayName;
    std::u16string type;
    std::string option;
    // The interposer's paper type is named only for tab stock; with other types the tray name
    // stands alone.
    if (CurrentOptionName("InterposerPaperType", type, &option) && option == "TabStock") out += u", " + type;
  } else {
    AppendTrayWithPaper(tray, trayName, out);
  }
  return true;
}

// The off value is "None" here, not "Off" as in GetCoverLine. An "Auto" tray has no paper to look
// up, so a fixed text takes its place.
bool CEditBox_PaperSummary::GetTransparencySeparatorLine(std::u16string& out) {
  out.clear();
  bool readable = false;
  const std::string value = Read("SeparatorOptions", &readable);
  if (!readable || value == "None") return false;
  out = LabelForm(String(kTransparencySeparatorsLabel)) + u": ";
  std::u16string trayName;
  std::string tray;
  CurrentOptionName("OHPPaperTray", trayName, &tray);
  if (tray == "Auto") {
    out += String(kTransparencyFromAutoText);
  } else if (tray == "Bypass") {
    const std::string typeFeature = IsFeatureValue(GetDataMgr(), "PDLKind", "PS") ? "OHPPaperType" : "BypassPaperType";
    std::u16string type;
    std::string option;
    CurrentOptionName(typeFeature, type, &option);
    AppendTabNumber(option, type);
    out += trayName + u", " + type;
  } else {
    AppendTrayWithPaper(tray, trayName, out);
  }
  return true;
}

// Turns a tray keyword into a tray number and reads the size, colour and type features of that
// number. It gives up with an empty text when there is no bidirectional link, the tray isn't
// listed or it has no visible position.
bool CEditBox_PaperSummary::GetTrayPaperInfo(const std::string& tray, std::u16string& out) {
  out.clear();
  if (!IsBidiAvailable(GetDataMgr())) return false;
  std::vector<std::string> bins;
  if (GetDataMgr().GetOptionKeywords("InputBin", bins, 0) != S_OK) return false;
  bool listed = false, autoTypeColor = false;
  for (const std::string& bin : bins) {
    listed = listed || bin == tray;
    autoTypeColor = autoTypeColor || bin == "Auto_Type_Color";
  }
  if (!listed || !trayInfo_) return false;
  // The options are brought up to date before the loop, so that the position found belongs to the
  // current list.
  trayInfo_->Update("InputBin");
  int visible = -1;
  for (int i = 0; i < trayInfo_->GetOptionCount(); ++i)
    if (trayInfo_->GetOptionKeyword(i) == tray) visible = trayInfo_->GetListIndex(i);
  if (visible < 0) return false;
  // A listed "Auto_Type_Color" puts the trays one place further down, and the tray number is
  // counted without it: position 3 becomes 2. Position 0 would become -1 and is held at 0 in the
  // next line.
  if (autoTypeColor) --visible;
  const DWORD number = GetTrayNumberForComposition(&GetDataMgr(), static_cast<DWORD>(visible < 0 ? 0 : visible));
  // The tray features' keywords take one or two digits.
  if (number > 99) return false;
  const std::string n = std::to_string(number);
  std::u16string part;
  // The comma goes in only when something stands before it, so a tray without a known colour reads
  // as size, comma, type.
  auto add = [&](bool given) {
    if (!given) return;
    if (!out.empty()) out += u", ";
    out += part;
  };
  add(GetSummaryPaperSizeName("PaperSize_Tray" + n, part));
  add(GetSummaryPaperColorName("PaperColor_Tray" + n, part));
  add(GetSummaryPaperTypeName("PaperType_Tray" + n, part));
  return !out.empty();
}

bool CEditBox_PaperSummary::GetSummaryPaperSizeName(const std::string& feature, std::u16string& out) {
  return GetTrayPaperSizeText(feature, out, GetDataMgr(), ambiguous_);
}

// Works on the option keyword as well as the name, because AppendTabNumber recognises tab papers
// by keyword.
bool CEditBox_PaperSummary::GetSummaryPaperTypeName(const std::string& feature, std::u16string& out) {
  out.clear();
  bool readable = false;
  const std::string value = Read(feature, &readable);
  if (!readable || !GetPaperTypeName(GetDataMgr(), value, out)) return false;
  // A user's own name of a custom type stands as it is.
  std::u16string custom;
  if (!(value.rfind("Custom", 0) == 0 && GetOptionCustomName(GetDataMgr(), value, custom))) AppendTabNumber(value, out);
  return true;
}

bool CEditBox_PaperSummary::GetSummaryPaperColorName(const std::string& feature, std::u16string& out) {
  return GetPaperColorDisplayName(feature, out, GetDataMgr());
}

}  // namespace Kvpf
