/*
 * Keeps the paper settings of the special-pages dialogs in step between front cover, back cover
 * and multi-edit. In a multi-edit the lists gain a leading "NoChange" option, stored in a
 * companion flag per feature and not in the feature itself. When the cover option is "Both", a
 * paper change on one side is copied to the other, by the combo box, by the Defaults buttons, or
 * as solutions of the rule handler when "Both" is chosen. Back cover settings carry the front name
 * with "2nd" appended, and the copies depend on that.
 */
#include "SPPaperControls.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "SPListViewDisplayInfo.h"
#include "constraints/CstResults.h"
#include "features/FeatureHelpers.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Serves both as the keyword of option 0 and as the suffix of the flag: "SPPaperSize" gives
// "SPPaperSizeNoChange".
constexpr char kNoChange[] = "NoChange";
constexpr UINT kIdsNoChange = 54210;
constexpr int kNoChangePicture = 54227;

// The front set and its back-cover twins, in the order they are copied.
constexpr const char* kFrontSet[] = {"SPPaperSize", "SPPaperType", "SPPaperColor", "SPTray8Inserter",
                                     "OpenSPAdvancedPaperSelection"};

std::string Twin(const std::string& front) { return front + "2nd"; }

// A source that cannot be read leaves the target as it was.
void CopyValue(IDataMgr& dataMgr, const std::string& from, const std::string& to) {
  std::string value;
  if (dataMgr.GetValue(from, value) == S_OK) dataMgr.SetValue(to, value);
}

// The whole millimetres of a length in tenths, as decimal text.
std::u16string Millimetres(IDataMgr& dataMgr, const std::string& feature) {
  LONG tenths = 0;
  if (dataMgr.GetIntValue(feature, &tenths) != S_OK) tenths = 0;
  // Integer division drops the tenths: 2159 shows as 215, not 216.
  return Utf8ToWide(std::to_string(tenths / 10));
}

}  // namespace

bool IsSPMultiEdit() {
  // Without a registered list at index 0 the answer is false, so the controls behave as for a
  // single entry.
  CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
  return list && list->IsEditingSeveralEntries();
}

bool SPValueIs(IDataMgr& dataMgr, const std::string& feature, const char* option) {
  std::string value;
  return dataMgr.GetValue(feature, value) == S_OK && value == option;
}

// A setting with another value, or one that cannot be read, is not written, so no "Off" appears
// where there was no "On".
void SwitchSPInsertersOff(IDataMgr& dataMgr) {
  for (const char* inserter : {"SPTray8Inserter", "SPTray8Inserter2nd"})
    if (SPValueIs(dataMgr, inserter, "On")) dataMgr.SetValue(inserter, "Off");
}

// Each setting is copied on its own, so one unreadable source does not stop the rest. The custom
// width and length are not part of the set.
void CopySPPaperSet(IDataMgr& dataMgr, bool frontToBack, bool withInserter) {
  for (const char* front : kFrontSet) {
    const std::string feature = front;
    if (!withInserter && feature == "SPTray8Inserter") continue;
    if (frontToBack)
      CopyValue(dataMgr, feature, Twin(feature));
    else
      CopyValue(dataMgr, Twin(feature), feature);
  }
}

// Options other than "SpecifySize", and features other than the two paper sizes, keep their
// display name. The width is the first insert of the format and the length the second.
std::u16string SPPaperOptionText(IDataMgr& dataMgr, const std::string& feature, const std::string& option,
                                 const std::u16string& displayName) {
  if (option != "SpecifySize") return displayName;
  std::string width, length;
  if (feature == "SPPaperSize") {
    width = "SPCustomPageWidth";
    length = "SPCustomPageLength";
  } else if (feature == "SPPaperSize2nd") {
    width = "SPCustomPageWidth2nd";
    length = "SPCustomPageLength2nd";
  } else {
    return displayName;
  }
  // The format is the description's: one naming more than the two lengths
  // shows as it stands.
  std::u16string text;
  if (!FormatMessageInserts(displayName, {Millimetres(dataMgr, width), Millimetres(dataMgr, length)}, text))
    return displayName;
  return text;
}

// ---------------------------------------------------------------- No Change

bool CDspInfo_NoChange::SetFeature(const std::string& feature) {
  // The other methods find the "No Change" state through this name, so it has to follow the bound
  // feature.
  noChangeFeature_ = feature + kNoChange;
  return CDspInfo_Select::SetFeature(feature);
}

bool CDspInfo_NoChange::LoadOptions(std::vector<Option>& out) {
  if (!CDspInfo_Select::LoadOptions(out)) return false;
  std::u16string text;
  if (!dataMgr_.LoadDefaultString(kIdsNoChange, text)) text.clear();
  // Inserting at the front shifts the feature's own options up by one: its first option becomes
  // index 1. The tests for index 0 in this class rely on this position.
  out.insert(out.begin(), Option{kNoChange, text, 0});
  return true;
}

bool CDspInfo_NoChange::IsNoChangeOn() const { return SPValueIs(dataMgr_, noChangeFeature_, "On"); }

// While the flag is on, the feature's own value is not looked at. The result is false when option
// 0 was selected already, so a repeated load reports no change.
bool CDspInfo_NoChange::LoadValue() {
  if (!IsNoChangeOn()) return CDspInfo_Select::LoadValue();
  if (selected_ == 0) return false;
  selected_ = 0;
  return true;
}

bool CDspInfo_NoChange::SaveValue() {
  if (selected_ == 0) {
    if (IsNoChangeOn()) return false;
    return dataMgr_.SetValue(noChangeFeature_, "On") == S_OK;
  }
  // The flag goes off before the value is saved; left on, it would make the next LoadValue return
  // to option 0.
  dataMgr_.SetValue(noChangeFeature_, "Off");
  return CDspInfo_Select::SaveValue();
}

// Takes a list position, which GetOptionIndex turns into an option index before the comparisons.
// Choosing the current option again writes nothing.
bool CDspInfo_NoChange::SelectOption(CCstMessageCreator* creator, int listIndex) {
  const int option = GetOptionIndex(listIndex);
  if (option == GetSelectedIndex()) return false;
  // "NoChange" is no option of the feature itself, so it sets the flag and does not reach the base
  // class and its rules.
  if (option == 0) {
    SetSelectedIndex(0);
    dataMgr_.SetValue(noChangeFeature_, "On");
    return true;
  }
  dataMgr_.SetValue(noChangeFeature_, "Off");
  return CDspInfo_Select::SelectOption(creator, listIndex);
}

// The result for "SpecifySize" refers to `text_`, which the next such call overwrites; copy it to
// keep two texts. It is formatted anew each time, so it follows the current width and length.
const std::u16string& CDspInfo_NoChange::GetOptionDisplayName(int index) const {
  const std::u16string& name = CDspInfo_Select::GetOptionDisplayName(index);
  if (GetOptionKeyword(index) != "SpecifySize") return name;
  text_ = SPPaperOptionText(dataMgr_, feature_, "SpecifySize", name);
  return text_;
}

const std::u16string& CDspInfo_SPPaper::GetOptionDisplayName(int index) const {
  const std::u16string& name = CDspInfo_Select::GetOptionDisplayName(index);
  if (GetOptionKeyword(index) != "SpecifySize") return name;
  text_ = SPPaperOptionText(dataMgr_, feature_, "SpecifySize", name);
  return text_;
}

// ---------------------------------------------------------------- paper combo box

bool CComboBox_NoChange::Initialize(CToolTip* toolTip) {
  // The test is for the type of the display info, not just its presence, so an info of another
  // kind is replaced.
  if (HasDspInfo() && (dynamic_cast<CDspInfo_NoChange*>(GetDspInfo()) || dynamic_cast<CDspInfo_SPPaper*>(GetDspInfo())))
    return true;
  // The base's own Initialize is bypassed: the display info is chosen here, and the tool tip is
  // set once it is in place.
  if (!CCtrlBase::Initialize(nullptr)) return false;
  // The choice is made once. A control that already has either info keeps it, even if the
  // multi-edit state changes later.
  if (IsMultiEdit())
    SetDspInfo(new CDspInfo_NoChange(GetDataMgr(), nullptr));
  else
    SetDspInfo(new CDspInfo_SPPaper(GetDataMgr(), nullptr));
  SetToolTip(toolTip);
  return true;
}

LRESULT CComboBox_NoChange::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const std::string feature = info->GetFeature();
  const int listIndex = static_cast<int>(SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0));
  const int option = info->GetOptionIndex(listIndex);
  if ((feature == "SPPaperSize" || feature == "SPPaperSize2nd") && info->GetOptionKeyword(option) == "SpecifySize") {
    // The custom size dialog sets the size and its value; the list only
    // shows the choice the rules allow.
    CWhyCstInfo why;
    // CheckAllConstraints must succeed and the level must not exceed kCstSelectionChange;
    // otherwise the display info keeps its former selection. No setting is written in this branch.
    if (GetDataMgr().CheckAllConstraints(nullptr, 0, feature, "SpecifySize", why) &&
        why.GetLevel() <= kCstSelectionChange)
      info->SetSelectedIndex(option);
  } else {
    CComboBox::OnSelChange(msg);
  }
  IDataMgr& data = GetDataMgr();
  const bool both = SPValueIs(data, "CoverOptions", "Both");
  if (feature == "SPPaperSize" || feature == "SPPaperColor" || feature == "SPPaperType") {
    // The inserters go off before the copy, so the back cover receives the front inserter's "Off"
    // together with the new paper.
    SwitchSPInsertersOff(data);
    if (both) CopySPPaperSet(data, true, true);
  } else if (feature == "SPPaperSize2nd" || feature == "SPPaperColor2nd" || feature == "SPPaperType2nd") {
    // A back cover change under "Both" runs the other way and leaves both inserter settings alone.
    if (both) CopySPPaperSet(data, false, false);
  }
  // Posted for every choice, as the copies above may have altered settings that other controls
  // show.
  PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- duplex picture

bool CSelectOptionBitmap_NoChange::Initialize(CToolTip* toolTip) {
  if (HasDspInfo() && dynamic_cast<CDspInfo_NoChange*>(GetDspInfo())) return true;
  if (!CSelectOptionBitmap::Initialize(toolTip)) return false;
  // Outside a multi-edit the display info set up by the base stays in use.
  if (IsMultiEdit()) SetDspInfo(new CDspInfo_NoChange(GetDataMgr(), nullptr));
  return true;
}

int CSelectOptionBitmap_NoChange::GetBitmapId() {
  CDspInfo* info = GetDspInfo();
  if (!info) return 0;
  const std::string& option = info->GetOptionKeyword(info->GetSelectedIndex());
  std::vector<std::string> values;
  if (option == kNoChange) {
    // "NoChange" has no attributes of its own, so option 1, the feature's first real option, is
    // asked in its place. If that has no "*Bitmap:" attribute, there is no picture for "No Change"
    // either.
    return GetDataMgr().GetOptionAttributeValues(GetFeature(), info->GetOptionKeyword(1), "*Bitmap:", values) == S_OK
               ? kNoChangePicture
               : 0;
  }
  // The picture id is the second value of the attribute, so fewer than two values mean no picture.
  // Text that is not a number also ends as 0.
  if (GetDataMgr().GetOptionAttributeValues(GetFeature(), option, "*Bitmap:", values) != S_OK || values.size() < 2)
    return 0;
  return static_cast<int>(std::strtol(values[1].c_str(), nullptr, 10));
}

// ---------------------------------------------------------------- cover options

bool CCstHandler_CoverOptions::IsChangeToBoth(const std::string& feature, const std::string& option) {
  // `option` is the requested value, while SPValueIs reads the stored one, so this holds only
  // until "Both" has been stored.
  return feature == "CoverOptions" && option == "Both" &&
         (SPValueIs(dataMgr_, "CoverOptions", "FrontOnly") || SPValueIs(dataMgr_, "CoverOptions", "BothDifferent"));
}

bool CCstHandler_CoverOptions::CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                                   const std::string& option, CWhyCstInfo& why) {
  if (!GetInnerHandler()->CheckAllConstraints(reserved1, reserved2, feature, option, why)) return false;
  // The level found by the inner handler is overwritten for this change; its failure has already
  // been passed on above.
  if (IsChangeToBoth(feature, option)) why.SetLevel(kCstSilentChange);
  return true;
}

bool CCstHandler_CoverOptions::GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature,
                                            const std::string& option, CFinalSolutionsInfo& solutions) {
  // The inner solutions are gathered first and the back cover's values are added to them; nothing
  // is written to the settings here.
  if (!CCstHandler_Override::GetSolutions(reserved1, reserved2, feature, option, solutions)) return false;
  if (!IsChangeToBoth(feature, option)) return true;
  auto copy = [&](const std::string& from) {
    std::string value;
    if (dataMgr_.GetValue(from, value) == S_OK) solutions.AddSolution(Twin(from), value);
  };
  copy("SPPaperSize");
  // The custom lengths matter just for "SpecifySize": with it "SPCustomPageWidth" is offered as
  // "SPCustomPageWidth2nd"; with a standard size the back cover's lengths stay.
  if (SPValueIs(dataMgr_, "SPPaperSize", "SpecifySize")) {
    copy("SPCustomPageWidth");
    copy("SPCustomPageLength");
  }
  for (const char* front : {"SPPaperType", "SPPaperColor", "SPTray8Inserter", "OpenSPAdvancedPaperSelection"})
    copy(front);
  return true;
}

bool CComboBox_CoverOptions::Initialize(CToolTip* toolTip) {
  // As the display info holds a plain pointer to the handler, a repeated call must not create a
  // new one.
  if (handler_) return true;
  if (!CComboBox::Initialize(toolTip)) return false;
  handler_ = std::make_unique<CCstHandler_CoverOptions>(GetDataMgr().GetCstHandler(), GetDataMgr());
  std::string feature;
  ReadLayoutFeature(feature);
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  return true;
}

// ---------------------------------------------------------------- defaults

void CUICmd_Default_SP::CollectFeatures(FeatureList& features) {
  LayoutList layouts;
  ExpandLayouts(GetLayoutName(), layouts);
  for (const std::string& layout : layouts) CollectLayoutFeatures(layout, features);
  // The groups of the sheets keep what outside programs set.
  for (const char* root : {"DOCPROP", "DEVPROP"}) {
    // The layout is looked up below each sheet root. A failed or throwing enumeration counts as an
    // empty one, so it does not stop the command, and one match is enough.
    LayoutList below;
    try {
      if (!GetDataMgr().EnumDescendants(root, below, false)) below.clear();
    } catch (const std::exception&) {
      below.clear();
    }
    if (std::find(below.begin(), below.end(), GetLayoutName()) != below.end()) {
      RemoveExternalFeatures(features);
      break;
    }
  }
  KeepSheetFeatures(features);
  RemoveFeaturesWithoutData(features);
  RemoveHeaderFooterFeatures(features);
  std::vector<std::string> dropped = {"OpenAdvancedPaperSelection", "OpenSPAdvancedPaperSelection",
                                      "OpenSPAdvancedPaperSelection2nd"};
  // In a multi-edit the page lists belong to several entries at once, so the defaults must not
  // reset them.
  if (IsSPMultiEdit()) {
    dropped.push_back("InsertPages");
    dropped.push_back("ExceptionPages");
  }
  features.erase(std::remove_if(features.begin(), features.end(),
                                [&](const std::string& f) {
                                  return std::find(dropped.begin(), dropped.end(), f) != dropped.end();
                                }),
                 features.end());
}

void CButton_DefaultSPPaper::RestoreDefaults() {
  IDataMgr& data = GetDataMgr();
  // The defaults are applied first; the steps below work on the settings they leave.
  CUICmd_Default_SP(data, GetUIInfo().uiKind, GetGroupName()).Execute();
  if (IsMultiEdit()) {
    std::vector<std::string> flags = {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"};
    if (GetName() == "BTN_D037_Defaults") flags.push_back("ExceptionDuplexNoChange");
    // Resetting the papers can leave flags at "Off", which would give every edited entry the
    // default paper. Turning them on brings back "No Change"; a flag that cannot be read is left
    // alone.
    for (const std::string& flag : flags)
      if (SPValueIs(data, flag, "Off")) data.SetValue(flag, "On");
    return;
  }
  // Under "Both" the side just reset is copied over the other: "BTN_D039_Defaults" front to back,
  // "BTN_D039_Defaults2nd" back to front. The inserters are left out of both copies.
  if (!SPValueIs(data, "CoverOptions", "Both")) return;
  if (GetName() == "BTN_D039_Defaults")
    CopySPPaperSet(data, true, false);
  else if (GetName() == "BTN_D039_Defaults2nd")
    CopySPPaperSet(data, false, false);
}

}  // namespace Kvpf
