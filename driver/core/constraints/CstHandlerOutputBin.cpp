// The output-bin rules.
#include "constraints/CstHandlerOutputBin.h"

#include <algorithm>

#include "features/FeatureHelpers.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {

namespace {

// Works out the one output bin that fits the finishing settings and proposes it when OutputBin
// differs. GetSolutions asks RequiredOutputBin, which fills a fresh FinisherState and tests it in
// order of priority: mailbox jobs, an explicit output method, long paper for the side tray, then
// the finisher model. Nothing is cached, so each call reflects the current settings. Paper macros
// are evaluated by the inner handler. A setting that cannot be read becomes an empty string, and
// each comparison decides what that means.
std::string Read(IDeviceModelMgr* manager, const char* feature) {
  std::string value;
  if (!manager || manager->GetValue(feature, value) != S_OK) value.clear();
  return value;
}

}  // namespace

// ReadState assigns the model, method and page layout codes; the staple, punch, folding and crease
// codes come from helpers. The rules treat 0 in these four as nothing requested.
struct CCstHandler_OutputBin::FinisherState {
  int model = 0;
  bool stacker = false;
  int method = 0;
  bool offset_catch_tray = false;
  bool offset_stacking = false;
  int staple = 0;
  int page_layout = 0;
  bool fold_and_staple = false;
  int punch = 0;
  int folding = 0;
  int crease = 0;
  bool inner_output_tray = false;
  bool interposer = false;
  bool coil_punch = false;
  bool perfect_binding = false;
};

// Reads the manager directly, so tentative values in the inner handler's view do not show here.
std::string CCstHandler_OutputBin::Value(const char* feature) {
  return Read(manager_, feature);
}

std::string CCstHandler_OutputBin::ModelValue(const char* keyword) {
  std::string value;
  if (!manager_ || FAILED(manager_->GetGlobalAttributeString(keyword, value))) value.clear();
  return value;
}

void CCstHandler_OutputBin::ReadState(FinisherState& s) {
  static const struct {
    const char* name;
    int code;
  } kModels[] = {{"None", 0},         {"Light", 1},        {"BFinisher", 2},    {"CFinisher", 3},
                 {"DFinisher", 4},    {"CFinisherBooklet", 5}, {"DFinisherFold", 6}, {"SBFinisher", 7},
                 {"AFinisher", 10},   {"GAFinisher", 11},  {"D2GFinisher", 12}, {"GA4Finisher", 13},
                 {"C3Finisher", 16},  {"GB2Finisher", 17}, {"GB3Finisher", 18}};
  const std::string finisher = Value("Finisher");
  // A finisher name missing from the table, or an unreadable one, keeps 15. That still counts as a
  // finisher where the rules test against 0: OutputMethod Top then gives TopTray, not CenterTray.
  s.model = 15;
  for (const auto& m : kModels)
    if (finisher == m.name) s.model = m.code;
  // An empty value counts as a stacker here, whereas the tests against True below take an empty
  // value as absent.
  s.stacker = Value("Stacker") != "False";
  const std::string method = Value("OutputMethod");
  if (method == "LargeStack") s.method = 1;
  if (method == "FaceUp") s.method = 2;
  // MailBin1 to MailBin10 become 3 to 12, so that RequiredOutputBin can test them as one range.
  for (int i = 1; i <= 10; ++i)
    if (method == "MailBin" + std::to_string(i)) s.method = 2 + i;
  if (method == "FaceDown") s.method = 13;
  if (method == "Top") s.method = 14;
  if (method == "HCStack") s.method = 18;
  s.offset_catch_tray = Value("OffsetCatchTray") == "True";
  s.offset_stacking = Value("OffsetStacking") != "None";
  s.staple = GetStaplePositionCode(manager_);
  const std::string layout = Value("PageLayout");
  s.page_layout = layout == "None" ? 0 : layout == "Poster" ? 1 : 2;
  s.fold_and_staple = Value("BookletFinishing") == "FoldAndStaple";
  s.punch = GetPunchPositionCode(manager_);
  s.folding = GetFoldingCode(manager_);
  s.crease = GetCreaseCode(manager_);
  s.inner_output_tray = Value("InnerOutputTray") == "True";
  // A tray choice counts only while its cover or separator is switched on: FrontCoverTray at
  // Interposer is ignored when AddFrontCover is not On.
  s.interposer = (Value("AddFrontCover") == "On" && Value("FrontCoverTray") == "Interposer") ||
                 (Value("AddBackCover") == "On" && Value("BackCoverTray") == "Interposer") ||
                 (Value("InsertSeparators") == "On" && Value("SeparatorTray") == "Interposer") ||
                 Value("Separators") == "Tray8" || Value("SP_CNST_6868") == "True";
  const std::string coil = Value("PunchHoleInMenu");
  s.coil_punch = coil == "CoilPunch" || coil == "CoilPunchTab";
  s.perfect_binding = Value("EnablePerfectBinding") == "True";
}

// Picks the feature that holds the size of the printed sheet. For other PDL kinds the result is
// empty, which MacroLists answers with false.
std::string CCstHandler_OutputBin::SideTrayPaperFeature() {
  const std::string pdl = Value("PDLKind");
  if (pdl == "PCL") return Value("FitToNewPage") == "On" ? "OutputPaperSize" : "PaperSize";
  if (pdl == "QDV") return Value("OutputPaperSize") == "SameAsPaperSize" ? "PaperSize" : "OutputPaperSize";
  return {};
}

// False can mean that the option is not listed or that the macro could not be evaluated; evaluated
// tells the two apart.
bool CCstHandler_OutputBin::MacroLists(const std::string& macro, const std::string& feature,
                                       const std::string& option, bool* evaluated) {
  std::vector<std::string> listed;
  const bool ok = !feature.empty() && GetInnerHandler() && GetInnerHandler()->EvaluateMacro(macro, feature, listed);
  if (evaluated) *evaluated = ok;
  return ok && std::find(listed.begin(), listed.end(), option) != listed.end();
}

std::string CCstHandler_OutputBin::RequiredOutputBin() {
  FinisherState s;
  ReadState(s);
  std::string bin = "CenterTray";
  // Code 11 is kept out of plain stapling because it leads to booklet handling below.
  const bool staple = s.staple != 0 && s.staple != 11;
  const bool booklet = s.staple == 11 || (s.page_layout == 2 && s.fold_and_staple);

  if (Value("JobType") == "SaveToMailBox") {
    if (s.model == 2 || s.model == 3 || s.model == 5 || s.model == 7 || s.model == 16) return "CenterTrayALT";
    if (s.model == 10 || s.model == 11) return "FinisherTray";
    return bin;
  }
  if (s.method != 0) {
    if (s.method == 1) return "FinisherTray";
    if (s.method == 2) return "SideTray";
    // Undoes the numbering from ReadState: MailBin4 is stored as 6 and gives MainBin4.
    if (s.method >= 3 && s.method <= 12) return "MainBin" + std::to_string(s.method - 2);
    if (s.method == 13) return s.model == 0 && s.inner_output_tray ? "CenterTrayUpper" : bin;
    if (s.method == 14) return s.model != 0 ? "TopTray" : bin;
    if (s.method == 18) return "HCSTray";
    return bin;
  }

  if (ModelValue("*SidetrayType:") == "USEFORSIDETRAY" && s.model != 0 && Value("UseSpecialPaper") == "True" &&
      Value("SideOutputTray") == "True") {
    const std::string feature = SideTrayPaperFeature();
    if (MacroLists("@CM_PaperSize_All_LongPaper", feature, Value(feature.c_str()), nullptr))
      return s.model == 17 || s.model == 18 ? "CenterTrayALT" : "SideTray";
  }

  // Offset stacking moves the job to FinisherTray only without an offset catch tray; with one, and
  // no plain staple, the start bin stands.
  auto as_light = [&](std::string start) {
    if (staple || (s.offset_stacking && !s.offset_catch_tray)) return std::string("FinisherTray");
    return start;
  };
  switch (s.model) {
    case 0:
      if (s.stacker) return s.perfect_binding ? "PerfectBindingTray" : "HCSTopTray";
      return s.inner_output_tray ? "CenterTrayLower" : bin;
    case 1:
      return as_light(bin);
    case 2:
      return as_light("CenterTrayALT");
    case 13:
      return as_light("CenterTray");
    case 3:
    case 5:
    case 16: {
      // bin is just the fallback here. Later assignments replace it, and the returns for staples,
      // booklets and folds outrank it.
      bin = ModelValue("*CapSupport_CFIN_DEFAULTOUTBIN_CENTER:") == "True" ? "CenterTrayALT" : "TopTray";
      if (s.punch != 0) bin = "TopTray";
      if (s.model == 16 && (s.folding == 6 || s.folding == 1)) bin = s.offset_stacking ? "FinisherTray" : "TopTray";
      if (staple) return "FinisherTray";
      if (booklet) return "BookletTray";
      if (s.folding == 2 || s.folding == 3) return "FoldTray";
      if (s.folding == 4 || s.folding == 5) return "BookletTray";
      return bin;
    }
    case 4:
    case 6:
    case 12: {
      if (s.perfect_binding) return "PerfectBindingTray";
      // With a stacker, coil punching still allows HCSTopTray, while other punching, folding code
      // 1 or, except on model 12, an interposer keeps the job at TopTray.
      if (!s.stacker)
        bin = "TopTray";
      else if ((s.punch != 0 && !s.coil_punch) || s.folding == 1 || (s.model != 12 && s.interposer))
        bin = "TopTray";
      else
        bin = "HCSTopTray";
      if (staple) return "FinisherTray";
      if (booklet) return "BookletTray";
      if (s.folding == 2 || s.folding == 3) return "FoldTray";
      if (s.folding == 4 || s.folding == 5) return "BookletTray";
      if (s.crease != 0) return "TopTray";
      if (s.offset_stacking) return "FinisherTray";
      return bin;
    }
    case 7:
    case 17:
    case 18: {
      bin = "CenterTrayALT";
      if (s.punch != 0 || s.staple != 0 || booklet || s.folding == 4 || s.folding == 5) return "FinisherTray";
      if (s.offset_stacking) {
        const char* type = s.model == 7 ? "*SBFinisherType:" : "*GBFinisherType:";
        // CenterTrayALT survives offset stacking only if there is an offset catch tray and the
        // type attribute does not say USEFOROFFSET.
        if (ModelValue(type) == "USEFOROFFSET") bin = "FinisherTray";
        if (!s.offset_catch_tray) bin = "FinisherTray";
      }
      return bin;
    }
    case 10:
    case 11: {
      std::string side;
      const bool side_readable = manager_ && manager_->GetValue("SideOutputTray", side) == S_OK;
      if (side_readable && side == "False") return "FinisherTray";
      const std::string feature = SideTrayPaperFeature();
      const char* can_output = s.model == 10 ? "@CM_PaperSize_All_CanOutput_OutputBin_AFinisher"
                                             : "@CM_PaperSize_All_CanOutput_OutputBin_GAFinisher";
      std::string current;
      bool evaluated = false;
      const bool readable = !feature.empty() && manager_ && manager_->GetValue(feature, current) == S_OK;
      const bool listed = MacroLists(can_output, feature, current, &evaluated);
      // Three outcomes: a macro that cannot be evaluated gives FinisherTray, a size it does not
      // list gives SideTray, and an unreadable size leaves bin at CenterTray for the last line to
      // turn into FinisherTray.
      if (!evaluated) {
        bin = "FinisherTray";
      } else if (readable) {
        if (!listed) return "SideTray";
        bin = "FinisherTray";
      }
      std::string input;
      if (manager_ && manager_->GetValue("InputBin", input) == S_OK) {
        const std::string type_feature = input == "Auto" ? "PaperType" : input == "Bypass" ? "BypassPaperType" : "";
        const char* cannot = s.model == 10 ? "@CM_PaperType_CannotOutputByAFinisher_CanOutputBySide"
                                           : "@CM_PaperType_CannotOutputByGAFinisher_CanOutputBySide";
        // The paper type can still send a job to SideTray after its size was accepted for the
        // finisher.
        if (!type_feature.empty() && MacroLists(cannot, type_feature, Value(type_feature.c_str()), nullptr))
          return "SideTray";
      }
      return bin == "CenterTray" ? "FinisherTray" : bin;
    }
    default:
      return "CenterTray";
  }
}

// The proposed feature and option play no part. True with nothing added means that OutputBin
// already has the required value.
bool CCstHandler_OutputBin::GetSolutions(void*, DWORD, const std::string&, const std::string&,
                                         CFinalSolutionsInfo& solutions) {
  const std::string required = RequiredOutputBin();
  if (Value("OutputBin") != required) solutions.AddSolution("OutputBin", required);
  return true;
}

}  // namespace Kvpf
