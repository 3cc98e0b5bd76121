/*
 * Builds the multi-line text of the finishing summary box from the current feature values.
 * BuildText runs one getter per kind of finishing; each fills a shared line buffer and, except for
 * collation, returns whether that setting is on and so gets a line. Display names come from the
 * option and feature name lookups, with accelerator marks removed from most of them. Fold and
 * crease lines can grow by sub-lines for image position, orientation or bind edge.
 */
#include "FinishingSummary.h"

#include "CtrlSupport.h"
#include "TabCommons.h"
#include "util/CoreUtil.h"

namespace Kvpf {

void CEditBox_FinishingSummary::GetMenuName(std::string& out) {
  MenuIfButtonEnabled("BTN_T003_SelectFinishing", "MN_SelectFinishing", out);
}

void CEditBox_FinishingSummary::BuildText(std::u16string& out) {
  out.clear();
  // A fax job leaves the box empty, without even the collation line.
  if (IsFeatureValue(GetDataMgr(), "JobType", "Fax")) return;
  std::u16string line;
  // The getter in the argument runs before the lambda body, so the captured line already holds its
  // text here. The break goes in front of each line but the first, so skipped settings leave no
  // blank lines.
  auto add = [&](bool given) {
    if (!given) return;
    if (!out.empty()) out += u"\r\n";
    out += line;
  };
  add(GetStapleLine(line));
  add(GetPunchLine(line));
  add(GetFoldLine(line));
  add(GetCreaseLine(line));
  add(GetZFoldHalfSheetLine(line));
  // The collation line stands also when it is empty.
  GetCollateLine(line);
  if (!out.empty()) out += u"\r\n";
  out += line;
}

bool CEditBox_FinishingSummary::GetOptionWithPosition(const char* feature, const char* off, bool staple,
                                                      std::u16string& out) {
  out.clear();
  std::string option;
  if (!CurrentOptionName(feature, out, &option)) {
    // A readable option without a name still gives its line.
    bool readable = false;
    option = Read(feature, &readable);
    if (!readable) return false;
  }
  if (option == off) {
    out.clear();
    return false;
  }
  // Punch passes staple as false and so reads its position from "2Staple" whatever its option; a
  // staple option "Staple1" reads "1Staple".
  const char* position = staple && (option == "Staple1" || option == "Stapless1") ? "1Staple" : "2Staple";
  std::u16string positionName;
  CurrentOptionName(position, positionName);
  positionName = ConvertLfToCrLf(positionName);
  // Text already in out is kept and extended. Unless "EnableMixSizePrint" is "False", the line
  // ends after the option's name.
  if (IsFeatureValue(GetDataMgr(), "EnableMixSizePrint", "False")) out += u":\r\n" + RemoveAccelerators(positionName);
  return true;
}

bool CEditBox_FinishingSummary::GetStapleLine(std::u16string& out) {
  return GetOptionWithPosition("StapleInMenu", "Off", true, out);
}

bool CEditBox_FinishingSummary::GetPunchLine(std::u16string& out) {
  return GetOptionWithPosition("PunchHoleInMenu", "None", false, out);
}

// Maps variants of one fold to a common title, for example "BiFoldSingleInside" to
// "BiFoldSingleTitle". A fold in no group is returned unchanged and serves as its own title
// feature. The strings must match the option names exactly.
std::string CEditBox_FinishingSummary::FoldTitleFeature(const std::string& fold) {
  struct Group {
    const char* options[3];
    const char* title;
  };
  static const Group kGroups[] = {
      {{"BiFoldSingleInside", "BiFoldSingleOutside", "BiFoldSingle"}, "BiFoldSingleTitle"},
      {{"BiFoldMutiple", "BiFoldAndStapleMultiple", nullptr}, "BiFoldMultipleTitle"},
      {{"CTriFoldSingleInside", "CTriFoldSingleOutside", "CTriFoldSingle"}, "CTriFoldSingleTitle"},
      {{"ZTriFoldSingleInside", "ZTriFoldSingleOutside", "ZTriFoldSingle"}, "ZTriFoldSingleTitle"},
  };
  for (const Group& group : kGroups)
    for (const char* option : group.options)
      if (option && fold == option) return group.title;
  return fold;
}

void CEditBox_FinishingSummary::AppendFinishingSubLine(const std::string& feature, std::u16string& text) {
  bool readable = false;
  Read(feature, &readable);
  if (!readable) return;
  std::u16string option;
  CurrentOptionName(feature, option);
  text += u"\r\n" + LabelForm(FeatureName(feature)) + u": " + RemoveAccelerators(option);
}

bool CEditBox_FinishingSummary::GetFoldLine(std::u16string& out) {
  out.clear();
  bool readable = false;
  const std::string fold = Read("FoldingType", &readable);
  if (!readable || fold == "Off") return false;
  std::u16string foldName;
  CurrentOptionName("FoldingType", foldName);
  // The title depends on the fold's group, while the value after the colon is the option name of
  // "FoldingType" itself.
  out = ValueForm(FeatureName(FoldTitleFeature(fold))) + u": " + RemoveAccelerators(foldName);
  AppendFinishingSubLine("ImagePosition", out);
  return true;
}

bool CEditBox_FinishingSummary::GetCreaseLine(std::u16string& out) {
  out.clear();
  bool readable = false;
  const std::string crease = Read("Crease", &readable);
  if (!readable || crease == "NoCrease") return false;
  std::u16string creaseName;
  CurrentOptionName("Crease", creaseName);
  out = LabelForm(FeatureName("Crease")) + u": " + RemoveAccelerators(creaseName);
  AppendFinishingSubLine("CreaseOrientation", out);
  // The last sub-line depends on the crease: "ZFoldHalfSheet" shows its own bind edge, other
  // creases the image position.
  AppendFinishingSubLine(crease == "ZFoldHalfSheet" ? "BindEdge_Crease_ZFoldHalfSheet" : "ImagePosition", out);
  return true;
}

bool CEditBox_FinishingSummary::GetZFoldHalfSheetLine(std::u16string& out) {
  out.clear();
  bool readable = false;
  const std::string zfold = Read("ZFoldHalfSheet", &readable);
  if (!readable || zfold == "Off") return false;
  out = LabelForm(FeatureName("ZFoldHalfSheet"));
  // Without this condition met, the feature's name stands alone, with no colon.
  if (IsFeatureValue(GetDataMgr(), "EnableMixSizePrint", "False")) {
    std::u16string orientation;
    CurrentOptionName("ZFoldHalfSheetOrientation", orientation);
    out += u": " + RemoveAccelerators(orientation);
  }
  return true;
}

bool CEditBox_FinishingSummary::GetCollateLine(std::u16string& out) {
  CurrentOptionName("Collate", out);
  return true;
}

}  // namespace Kvpf
