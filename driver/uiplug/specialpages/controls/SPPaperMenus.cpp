/*
 * Builds the paper text of the summary boxes and carries out choices from the select-paper menus.
 * Boxes and entries meet only in the settings: paper size, colour and type, the inserters, the No
 * Change flags and CoverOptions, where a "2nd" suffix names the back set of papers and inserter. A
 * choice from a paper list is written by the base class first, then the inserters are switched
 * off, and with "Both" covers the paper is copied to the other side. A summary reads the settings
 * afresh at each update.
 */
#include "SPPaperMenus.h"

#include <memory>

#include "CtrlSupport.h"
#include "SPElement.h"
#include "SPPaperControls.h"
#include "constraints/CstResults.h"
#include "features/FeatureHelpers.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr UINT kIdsNoChange = 54210;

// While a flag is "On", the entries edited together keep their own value of that paper feature.
// The flags have no "2nd" form, so front and back share them.
constexpr const char* kNoChangeFlags[] = {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"};

// Summary box, its menu and its select-paper button.
struct SummaryRow {
  const char* box;
  const char* menu;
  const char* button;
};
constexpr SummaryRow kSummaryRows[] = {
    {"EDT_D036_InsertPaperSummary", "MN_InsertSelectPaper", "BTN_D036_InsertSelectPaper"},
    {"EDT_D035_CoverPaperSummary", "MN_CoverSelectPaper", "BTN_D035_CoverSelectPaper"},
    {"EDT_D035_BackCoverPaperSummary", "MN_BackCoverSelectPaper", "BTN_D035_BackCoverSelectPaper"},
    {"EDT_D037_ExceptionPaperSummary", "MN_ExceptionSelectPaper", "BTN_D037_ExceptionSelectPaper"},
};

bool IsJobReferenceBox(const std::string& name) {
  return name == "EDT_D035_JobSettingReferenceSummary" || name == "EDT_D036_JobSettingReferenceSummary" ||
         name == "EDT_D037_JobSettingReferenceSummary";
}

// A feature's display name as the control of that layout name shows it,
// without its mnemonic.
std::u16string FeatureName(IDataMgr& data, const std::string& layoutName, const std::string& feature) {
  std::u16string name;
  if (!data.GetFeatureDisplayName(feature, name)) name.clear();
  return RemoveAccelerators(SelectTextVariant(layoutName, name));
}

}  // namespace

// ---------------------------------------------------------------- summary box

std::u16string CEditBox_SPPaperSummary::Line(const std::string& feature, bool withTabSuffix) {
  IDataMgr& data = GetDataMgr();
  std::string value;
  const bool read = data.GetValue(feature, value) == S_OK;
  // A model without the feature (a job paper colour) shows no line for it.
  if (!read) return {};
  std::u16string line = FeatureName(data, GetName(), feature) + u": ";
  std::u16string option;
  if (read && data.GetOptionDisplayName(feature, value, option))
    line += SPPaperOptionText(data, feature, value, option);
  // The suffix is formed from the stored value, not the display text; type "Tab2" with number 3
  // ends as "Tab Paper 2(3)".
  if (withTabSuffix && read) line += FormatTabNumberSuffix(value, &data);
  return line + u"\r\n";
}

std::u16string CEditBox_SPPaperSummary::PaperSummary(bool backSet) {
  IDataMgr& data = GetDataMgr();
  const std::string suffix = backSet ? "2nd" : "";
  const std::string inserter = "SPTray8Inserter" + suffix;
  // The inserter's name replaces the paper lines only when no constraint hides the inserter, the
  // exceptions dialog is not open and the inserter is "On".
  if (data.GetFeatureConstraintLevel(inserter) == kCstHide || !SPValueIs(data, "IsOpenAddExceptionsDialog", "False") ||
      !SPValueIs(data, inserter, "On")) {
    std::u16string text;
    if (!SPValueIs(data, "SPPaperSizeNoChange", "On")) text += Line("SPPaperSize" + suffix, false);
    if (!SPValueIs(data, "SPPaperColorNoChange", "On")) text += Line("SPPaperColor" + suffix, false);
    if (!SPValueIs(data, "SPPaperTypeNoChange", "On")) text += Line("SPPaperType" + suffix, true);
    // With all three flags "On" no line is added, and the No Change string stands in; if that
    // cannot be loaded the box stays empty.
    if (text.empty() && !data.LoadDefaultString(kIdsNoChange, text)) text.clear();
    return text;
  }
  return FeatureName(data, GetName(), inserter);
}

std::u16string CEditBox_SPPaperSummary::BuildText() {
  const std::string& name = GetName();
  if (IsJobReferenceBox(name)) {
    std::u16string text = SPValueIs(GetDataMgr(), "FitToNewPage", "Off") ? Line("PaperSize", false)
                                                                           : Line("OutputPaperSize", false);
    return text + Line("PaperColor", false) + Line("PaperType", true);
  }
  return PaperSummary(name == "EDT_D035_BackCoverPaperSummary" || name == "EDT_D039_SPPaperSummary2nd");
}

LRESULT CEditBox_SPPaperSummary::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  if (bits & kChangeFeature) OnFeatureRebound();
  SetWindowTextW(GetCtrlWindow(), BuildText().c_str());
  RefreshWindows();
  SubclassEditWindow();
  return 0;
}

void CEditBox_SPPaperSummary::GetMenuName(std::string& out) {
  out.clear();
  for (const SummaryRow& row : kSummaryRows) {
    if (GetName() != row.box) continue;
    // An id of 0 means there is no button to ask, and the menu is allowed. Otherwise the button
    // must be enabled, or out stays empty.
    const int id = GetLayoutItemId(GetDataMgr(), row.button, "Resource");
    if (id == 0 || IsWindowEnabled(GetDlgItem(GetDialog(), id))) out = row.menu;
    return;
  }
}

// ---------------------------------------------------------------- paper lists

bool CMenuItems_SPPaper::IsMultiEdit() { return IsSPMultiEdit(); }

void CMenuItems_SPPaper::InitDisplayInfo() {
  if (IsMultiEdit())
    SetDspInfo(new CDspInfo_NoChange(GetDataMgr(), nullptr));
  else
    SetDspInfo(new CDspInfo_SPPaper(GetDataMgr(), nullptr));
  // The qualified call runs the CCtrlBase version whatever a subclass overrides, and its result is
  // dropped.
  CCtrlBase::GetDisplayState();
  if (CDspInfo* info = GetDspInfo()) info->LoadValue();
}

void CMenuItems_SPPaper::Populate() {
  InitDisplayInfo();
  Refresh();
}

bool CMenuItems_SPPaper::IsSeparatorAfter(int index) {
  CDspInfo* info = GetDspInfo();
  return info && info->GetOptionKeyword(index) == "NoChange";
}

// The separator after No Change takes an id of its own.
int CMenuItems_SPPaper::CommandIdToIndex(WORD id) {
  // With first id 100, No Change is 100, the separator 101 and the first size 102: 102 - 100 = 2,
  // less the separator gives option 1.
  int index = id - GetFirstId();
  if (index > 0 && IsMultiEdit()) --index;
  return index;
}

bool CMenuItems_SPPaper::OnMenuCommand(WORD id) {
  if (!CMenuItems::OnMenuCommand(id)) return false;
  IDataMgr& data = GetDataMgr();
  // Runs only after the base class accepted the command, so a refused one leaves the inserters
  // alone.
  SwitchSPInsertersOff(data);
  if (CDspInfo* info = GetDspInfo()) info->LoadValue();
  if (!SPValueIs(data, "CoverOptions", "Both")) return true;
  const std::string& name = GetName();
  // The first argument gives the direction: true copies front to back, false back to front. Insert
  // and exception entries match neither list and leave the covers alone.
  if (name == "MI_CoverPaperSize" || name == "MI_CoverPaperColor" || name == "MI_CoverPaperType")
    CopySPPaperSet(data, true, true);
  else if (name == "MI_BackCoverPaperSize" || name == "MI_BackCoverPaperColor" || name == "MI_BackCoverPaperType")
    CopySPPaperSet(data, false, true);
  return true;
}

// ---------------------------------------------------------------- tray papers

void CMenuItems_SPPaperInDevice::SetPaperFeatures() {
  // These names steer the base class: a choice goes to the features they hold at that moment,
  // which SelectTrayPaper relies on to write two sets.
  const std::string suffix = IsBackEntry() ? "2nd" : "";
  sizeFeature_ = "SPPaperSize" + suffix;
  typeFeature_ = "SPPaperType" + suffix;
  colourFeature_ = "SPPaperColor" + suffix;
  customWidthFeature_ = "SPCustomPageWidth" + suffix;
  customLengthFeature_ = "SPCustomPageLength" + suffix;
}

bool CMenuItems_SPPaperInDevice::IsCurrentPaper(const TrayPaperInfo& record) {
  // A kept feature may differ among the entries edited together, so no tray counts as current
  // while any flag is "On".
  for (const char* flag : kNoChangeFlags)
    if (SPValueIs(GetDataMgr(), flag, "On")) return false;
  return CMenuItems_PaperInDevice::IsCurrentPaper(record);
}

bool CMenuItems_SPPaperInDevice::GetColorText(const std::string& colour, std::u16string& text) {
  if (CMenuItems_PaperInDevice::GetColorText(colour, text)) return true;
  // Used when the base class has no name for the colour. An empty colour or an empty name counts
  // as not found.
  return !colour.empty() && GetDataMgr().GetOptionDisplayName(colourFeature_, colour, text) && !text.empty();
}

bool CMenuItems_SPPaperInDevice::SelectTrayPaper(const TrayPaperInfo& record) {
  IDataMgr& data = GetDataMgr();
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperTypeNoChange", "SPPaperColorNoChange"})
    data.SetValue(flag, "Off");
  data.SetValue(IsBackEntry() ? "SPTray8Inserter2nd" : "SPTray8Inserter", "Off");
  std::string covers;
  if (data.GetValue("CoverOptions", covers) != S_OK) return false;
  if (covers == "Both") {
    SwitchSPInsertersOff(data);
    // The base selection runs twice, with the names pointed at the front set and then at the back
    // set; only the second run's result is returned.
    sizeFeature_ = "SPPaperSize";
    typeFeature_ = "SPPaperType";
    colourFeature_ = "SPPaperColor";
    customWidthFeature_ = "SPCustomPageWidth";
    customLengthFeature_ = "SPCustomPageLength";
    CMenuItems_PaperInDevice::SelectTrayPaper(record);
    sizeFeature_ = "SPPaperSize2nd";
    typeFeature_ = "SPPaperType2nd";
    colourFeature_ = "SPPaperColor2nd";
    customWidthFeature_ = "SPCustomPageWidth2nd";
    customLengthFeature_ = "SPCustomPageLength2nd";
  }
  return CMenuItems_PaperInDevice::SelectTrayPaper(record);
}

// ---------------------------------------------------------------- No Change

void CMenuAction_SPNoChange::Refresh() {
  // Without the base refresh the entry has no items, so it takes no place in the menu for a single
  // entry.
  if (IsSPMultiEdit()) CMenuAction::Refresh();
}

void CMenuAction_SPNoChange::GetText(std::u16string& out) { FormatText(out, GetFeatureDisplayName()); }

UINT CMenuAction_SPNoChange::UpdateEntryState() {
  if (!HasPermission()) return ToMenuState(kDspDimmed);
  return IsAllNoChange() ? ToMenuState(kDspChecked) : 0;
}

bool CMenuAction_SPNoChange::IsAllNoChange() {
  for (const char* flag : kNoChangeFlags) {
    std::string value;
    // Only a flag that reads "Off" counts against No Change; one the model cannot supply is passed
    // over.
    if (GetDataMgr().GetValue(flag, value) == S_OK && value == "Off") return false;
  }
  return true;
}

void CMenuAction_SPNoChange::SetAllNoChange() {
  for (const char* flag : kNoChangeFlags)
    if (SPValueIs(GetDataMgr(), flag, "Off")) GetDataMgr().SetValue(flag, "On");
}

bool CMenuAction_SPNoChange::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  if (!IsAllNoChange()) SetAllNoChange();
  return true;
}

// ---------------------------------------------------------------- inserter

void CMenuAction_SPTray8Inserter::GetText(std::u16string& out) { FormatText(out, GetFeatureDisplayName()); }

UINT CMenuAction_SPTray8Inserter::UpdateEntryState() {
  UINT state = ToMenuState(HasPermission() ? GetDspState() : kDspDimmed);
  // Added to whatever state was chosen above, so an inserter that is "On" is ticked even while
  // dimmed.
  if (SPValueIs(GetDataMgr(), GetFeature(), "On")) state |= MFS_CHECKED;
  return state;
}

// The entry only turns the inserter on.
bool CMenuAction_SPTray8Inserter::OnMenuCommand(WORD id) {
  if (!CMenuEntry::OnMenuCommand(id)) return false;
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  info->LoadValue();
  const int current = info->GetSelectedIndex();
  // Choosing the entry again while the inserter is on changes nothing but still counts as handled.
  if (info->GetOptionKeyword(current) != "Off") return true;
  std::unique_ptr<CCstMessageCreator> creator = MakeMessageCreator();
  // Relies on the feature having two options at indexes 0 and 1: with "Off" at 0, 1 - 0 picks 1.
  info->SelectOption(creator.get(), info->GetListIndex(1 - current));
  return true;
}

}  // namespace Kvpf
