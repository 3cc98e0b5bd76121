/*
 * Carries dialog and page events into reads and writes of the settings behind IDataMgr. The
 * trimmer dialog rounds the standard paper's edges into the trim settings on OK. The navigation
 * dialog works out which media switches to turn on, by dropping the options the constraints forbid
 * and matching the rest against macros, and then moves the media type off a constrained value; its
 * destructor turns the switches off again. The body finishing page resets stale perfect-binding
 * settings on opening and refuses a marked size on Apply.
 */
#include "FinishingTrimDialogs.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "constraints/CstMessage.h"
#include "features/FeatureHelpers.h"
#include "paper/PaperInfo.h"

namespace Kvpf {

namespace {

// A value that cannot be read counts as different from the option, so a negated call is true after
// a failed read.
bool ReadIs(IDataMgr& data, const char* feature, const char* option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

}  // namespace

// ---------------------------------------------------------------- trimmer and square fold

CDlgTrimmerSquareFold::~CDlgTrimmerSquareFold() { SetOpenState(kOpenState, false); }

// The flag goes up before the base class sets up the dialog and comes down in the destructor, so
// OnOK does not have to clear it.
LRESULT CDlgTrimmerSquareFold::OnInitDialog(CMsgInfo& msg) {
  SetOpenState(kOpenState, true);
  return CDspDlg::OnInitDialog(msg);
}

bool CDlgTrimmerSquareFold::StoreTrimEdges(IDataMgr& data) {
  std::string trim;
  if (data.GetValue("BookletTrim", trim) != S_OK) return false;
  if (trim == "Off") return true;
  std::string feature, option;
  // The value of "StandardPaperSize" is itself a feature name, and that feature's value is the
  // paper to look up. If either read fails, or there is no info for the paper, no edge is written
  // but the result is still true, so OK closes the dialog.
  if (data.GetValue("StandardPaperSize", feature) != S_OK || data.GetValue(feature, option) != S_OK) return true;
  std::unique_ptr<CPaperInfo> info = CreatePaperInfo(data.GetDeviceModelMgr(), option);
  if (!info) return true;
  const LONG w = info->width, h = info->length;
  // Adding 50 before the division rounds to the nearest unit: 21000 by 29740 gives 297 for the
  // long edge and 210 for the short one. The short edge is written for "ThreeEdgeTrim" alone; with
  // another trim its earlier value stays.
  data.SetIntValue("TrimWidthLongEdgeSize", (std::max(w, h) + 50) / 100);
  if (trim == "ThreeEdgeTrim") data.SetIntValue("TrimHeightShortEdgeSize", (std::min(w, h) + 50) / 100);
  return true;
}

LRESULT CDlgTrimmerSquareFold::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  if (!StoreTrimEdges(GetDataMgr())) return 0;
  return EndDialog(GetWindow(), IDOK);
}

// ---------------------------------------------------------------- paper navigation

const NaviSwitch NaviPaperSizeSwitches[3] = {
    {"@CM_PaperSize_Fixed_CanSelectWhen_Navi_Media_Envelope", "IsNaviPaperSizeCanSelectInEnvelope"},
    {"@CM_PaperSize_Fixed_CanSelectWhen_Navi_Media_Postcard", "IsNaviPaperSizeCanSelectInPostcard"},
    {"@CM_PaperSize_Fixed_CanSelectWhen_Navi_Media_Long", "IsNaviPaperSizeCanSelectInLong"},
};

// Each row pairs a macro with the switch it can turn on. The array bound is repeated in the
// header's extern declaration, so a new row needs both changed; the loops take their count from
// std::size.
const NaviSwitch NaviPaperTypeSwitches[8] = {
    {"@CM_PaperType_CanSelectWhen_Navi_Media_Envelope", "IsNaviPaperTypeCanSelectInEnvelope"},
    {"@CM_PaperType_CanSelectWhen_Navi_Media_Postcard", "IsNaviPaperTypeCanSelectInPostcard"},
    {"@CM_PaperType_CanSelectWhen_Navi_Media_Label", "IsNaviPaperTypeCanSelectInLabel"},
    {"@CM_PaperType_CanSelectWhen_Navi_Media_Thick", "IsNaviPaperTypeCanSelectInThick"},
    {"@CM_PaperType_CanSelectWhen_Navi_Media_Coated", "IsNaviPaperTypeCanSelectInCoated"},
    {"@CM_PaperType_CanSelectWhen_Navi_Media_Long", "IsNaviPaperTypeCanSelectInLong"},
    {"@CM_PaperType_CanSelectWhen_Navi_Media_Plain", "IsNaviPaperTypeCanSelectInPlain"},
    {"@CM_PaperType_CanSelectWhen_Navi_Media_Other", "IsNaviPaperTypeCanSelectInOther"},
};

const NaviSwitch NaviBypassPaperTypeSwitches[8] = {
    {"@CM_BypassPaperType_CanSelectWhen_Navi_Media_Envelope", "IsNaviBypassPaperTypeCanSelectInEnvelope"},
    {"@CM_BypassPaperType_CanSelectWhen_Navi_Media_Postcard", "IsNaviBypassPaperTypeCanSelectInPostcard"},
    {"@CM_BypassPaperType_CanSelectWhen_Navi_Media_Label", "IsNaviBypassPaperTypeCanSelectInLabel"},
    {"@CM_BypassPaperType_CanSelectWhen_Navi_Media_Thick", "IsNaviBypassPaperTypeCanSelectInThick"},
    {"@CM_BypassPaperType_CanSelectWhen_Navi_Media_Coated", "IsNaviBypassPaperTypeCanSelectInCoated"},
    {"@CM_BypassPaperType_CanSelectWhen_Navi_Media_Long", "IsNaviBypassPaperTypeCanSelectInLong"},
    {"@CM_BypassPaperType_CanSelectWhen_Navi_Media_Plain", "IsNaviBypassPaperTypeCanSelectInPlain"},
    {"@CM_BypassPaperType_CanSelectWhen_Navi_Media_Other", "IsNaviBypassPaperTypeCanSelectInOther"},
};

namespace {

// One round of the switch computation: the feature whose remaining options are tested, and the
// rows to test them against.
struct NaviPass {
  const char* source;
  const NaviSwitch* table;
  size_t count;
};

// Setting and resetting both walk this list, so a table added here is also cleared when the dialog
// goes away.
constexpr NaviPass kNaviPasses[] = {
    {"OutputPaperSize", NaviPaperSizeSwitches, std::size(NaviPaperSizeSwitches)},
    {"PaperType", NaviPaperTypeSwitches, std::size(NaviPaperTypeSwitches)},
    {"BypassPaperType", NaviBypassPaperTypeSwitches, std::size(NaviBypassPaperTypeSwitches)},
};

}  // namespace

bool RemoveUnselectableOptions(IDataMgr& data, const std::string& feature, std::vector<std::string>& options) {
  // With "FitToNewPage" off, and "PDLKind" other than "QDV" or unreadable, the output size is
  // judged by the constraints on "PaperSize". If "FitToNewPage" cannot be read, the feature's own
  // constraints apply.
  std::string constrained = feature;
  if (feature == "OutputPaperSize" && !ReadIs(data, "PDLKind", "QDV") && ReadIs(data, "FitToNewPage", "Off"))
    constrained = "PaperSize";
  CCstOptionsInfo info;
  // On failure the options are left untouched, and the caller skips the whole pass.
  if (!data.GetConstrainedOptions(nullptr, 0, constrained, info)) return false;
  for (const CCstOptionsInfo::Record& r : info.GetList()) {
    // Records of other levels do not take an option away. A record whose option is not in the list
    // is ignored.
    if (r.level != kCstNotAllow && r.level != kCstDimout && r.level != kCstHide) continue;
    auto it = std::find(options.begin(), options.end(), r.option);
    if (it != options.end()) options.erase(it);
  }
  return true;
}

// One option common to the macro's result and the list is enough. A macro that cannot be evaluated
// counts as no match, so its switch is not turned on.
bool MacroHasListedOption(IDataMgr& data, const std::string& macro, const std::string& feature,
                          const std::vector<std::string>& options) {
  std::vector<std::string> returned;
  if (!data.EvaluateMacro(macro, feature, returned)) return false;
  for (const std::string& r : returned)
    if (std::find(options.begin(), options.end(), r) != options.end()) return true;
  return false;
}

// Writes "True" only and never "False", so it relies on the switches having been reset before; a
// switch left on by an earlier run would stay on. A pass whose options or constraints cannot be
// read is skipped without stopping the others.
bool ComputeNaviMediaSwitches(IDataMgr& data) {
  for (const NaviPass& pass : kNaviPasses) {
    std::vector<std::string> options;
    if (data.GetOptionKeywords(pass.source, options, 0) != S_OK || !RemoveUnselectableOptions(data, pass.source, options))
      continue;
    for (size_t i = 0; i < pass.count; ++i)
      if (MacroHasListedOption(data, pass.table[i].macro, "PaperSize", options))
        data.SetValue(pass.table[i].feature, "True");
  }
  return true;
}

bool ResetNaviMediaSwitches(IDataMgr& data) {
  for (const NaviPass& pass : kNaviPasses)
    for (size_t i = 0; i < pass.count; ++i) data.SetValue(pass.table[i].feature, "False");
  return true;
}

bool EnsureNaviMediaTypeSelectable(IDataMgr& data) {
  std::string current;
  CCstOptionsInfo info;
  if (data.GetValue("NaviMediaType", current) != S_OK || !data.GetConstrainedOptions(nullptr, 0, "NaviMediaType", info))
    return true;
  const auto& list = info.GetList();
  // A record for the current value counts as a constraint whatever its level, unlike in
  // RemoveUnselectableOptions.
  if (list.empty() || !info.Find(current)) return true;
  std::vector<std::string> options;
  if (data.GetOptionKeywords("NaviMediaType", options, 0) != S_OK) return true;
  // Takes the first option, in keyword order, that has no record. With options A, B, C and records
  // for A and B, a current A becomes C; if all have records, the value stays.
  for (const std::string& option : options) {
    if (info.Find(option)) continue;
    data.SetValue("NaviMediaType", option);
    break;
  }
  return true;
}

namespace {

// The navigation ended: the first step again and no dialog open.
void EndNavigation(IDataMgr& data, HWND owner, bool throughRules) {
  data.SetValue("NaviStatus", "page1");
  // Going through ChangeOption needs a constraint handler; without one, or when the caller does
  // not ask for it, the value is written directly.
  if (throughRules && data.GetCstHandler())
    data.ChangeOption("IsOpenNaviDialog", "False", data.GetCstHandler(), owner);
  else
    data.SetValue("IsOpenNaviDialog", "False");
}

}  // namespace

// The switches are reset on every path, because OnOK and OnCancel do not do it. Those two have
// already cleared the open state, so the navigation is ended here only if the dialog goes away
// without them, and then without an owner window.
CDlgNavi::~CDlgNavi() {
  ResetNaviMediaSwitches(GetDataMgr());
  if (IsOpenState(GetDataMgr(), kOpenState)) EndNavigation(GetDataMgr(), nullptr, false);
}

// The order matters: the open state is set first, then the switches, and only then is the media
// type checked, so the constraints it reads are queried with the new switches in place. The base
// class sets up the dialog last, on the final values.
LRESULT CDlgNavi::OnInitDialog(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  if (data.GetCstHandler())
    data.ChangeOption("IsOpenNaviDialog", "True", data.GetCstHandler(), GetWindow());
  else
    SetOpenState(kOpenState, true);
  ComputeNaviMediaSwitches(data);
  EnsureNaviMediaTypeSelectable(data);
  data.SetValue("NaviStatus", "page1");
  return CDspDlg::OnInitDialog(msg);
}

LRESULT CDlgNavi::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  EndNavigation(GetDataMgr(), GetWindow(), true);
  return EndDialog(GetWindow(), IDOK);
}

// Unlike OnOK, this closes the navigation by direct writes, without ChangeOption.
LRESULT CDlgNavi::OnCancel(CMsgInfo& msg) {
  EndNavigation(GetDataMgr(), GetWindow(), false);
  return CDspDlg::OnCancel(msg);
}

// ---------------------------------------------------------------- body finishing page

LRESULT CDlgBodyFinishingSettings::OnInitDialog(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  data.SetValue("CenterPaperSize", "BodyPaperSize");
  // The first size that is unlisted or marked triggers one reset of the whole group, and the loop
  // ends there.
  for (const char* feature : {"FinishingSize", "BodyPaperSize", "CoverPaperSize"}) {
    if (!IsCurrentOptionListed(&data, feature) || IsCurrentOptionMarked(&data, feature)) {
      // Every entry below the tab on the sheet, with the entries below
      // them; the tab's own switch stays as the user set it.
      std::list<std::string> below;
      // A failed or throwing enumeration may leave a partial list; it is emptied so that a reset
      // covers the complete set of entries or none.
      try {
        if (!data.EnumDescendants("TAB_T018_PerfectBinding", below, false)) below.clear();
      } catch (const std::exception&) {
        below.clear();
      }
      for (const std::string& entry : below) ResetOptionsToDefault(&data, entry);
      break;
    }
  }
  return CDspPropPage::OnInitDialog(msg);
}

LRESULT CDlgBodyFinishingSettings::OnApply(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  for (const char* feature : {"FinishingSize", "BodyPaperSize", "CoverPaperSize"}) {
    if (!IsCurrentOptionMarked(&data, feature)) continue;
    std::u16string libraries;
    // Without a string library the message is skipped, but the page is refused all the same.
    if (data.GetDefaultResourceDll("String", libraries) && !libraries.empty()) {
      CCstMessage_117 message(&data, libraries, GetWindow());
      message.Show();
    }
    // A property sheet reads the answer to PSN_APPLY from DWLP_MSGRESULT, and the return value 1
    // only says that it was set. This must therefore come before the return.
    SetWindowLongPtrW(GetWindow(), DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    return 1;
  }
  LONG length = 0, width = 0;
  if (data.GetIntValue("FinishingSizeLength", &length) != S_OK) length = 0;
  if (data.GetIntValue("FinishingSizeWidth", &width) != S_OK) width = 0;
  // Reached only when none of the three sizes is marked. A length of 2100 with a width of 2970 is
  // stored as 2970 by 2100; equal edges are not rewritten.
  if (length < width) {
    data.SetIntValue("FinishingSizeLength", width);
    data.SetIntValue("FinishingSizeWidth", length);
  }
  return CDspPropPage::OnApply(msg);
}

}  // namespace Kvpf
