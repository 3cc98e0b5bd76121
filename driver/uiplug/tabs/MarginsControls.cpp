#include "MarginsControls.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "PaperTexts.h"
#include "ToolTip.h"
#include "constraints/CstMessage.h"

namespace Kvpf {

namespace {

constexpr char kOtherSizeEntry[] = "MarginsEntry_OtherSize";
constexpr char kNotDefined[] = "NotDefined";

// One module-wide flag: the message's own focus changes must not check the
// boxes again while it is open.
bool WarnMarginsMessageOpen = false;

std::string ValueOf(IDataMgr& data, const std::string& feature) {
  std::string value;
  return data.GetValue(feature, value) == S_OK ? value : std::string();
}

LONG IntOf(IDataMgr& data, const std::string& feature) {
  LONG value = 0;
  return data.GetIntValue(feature, &value) == S_OK ? value : 0;
}

}  // namespace

// The list's options name the entries ("MarginsEntry1"), or their paper
// features themselves.
std::string EntryPaperFeature(const std::string& entry) {
  static constexpr char kSuffix[] = "_PaperSize";
  const size_t n = sizeof kSuffix - 1;
  if (entry.size() >= n && entry.compare(entry.size() - n, n, kSuffix) == 0) return entry;
  return entry + kSuffix;
}

namespace {

std::u16string StringLibraries(IDataMgr& data) {
  std::u16string libraries;
  if (!data.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

}  // namespace

std::string TurnMarginFeature(const std::string& feature, const std::string& orientation) {
  if (orientation == "Portrait") return feature;
  static constexpr std::array<std::pair<const char*, const char*>, 4> kTurns{
      {{"Bottom", "Right"}, {"Left", "Bottom"}, {"Right", "Top"}, {"Top", "Left"}}};
  for (const auto& [word, partner] : kTurns) {
    const size_t at = feature.find(word);
    if (at != std::string::npos) return feature.substr(0, at) + partner;
  }
  return feature;
}

// ---------------------------------------------------------------- display info

bool CDspInfo_Margins::SetFeature(const std::string& feature) {
  if (feature != unturned_) {
    unturned_ = feature;
    unturnedName_.clear();
  }
  return CDspInfo_Value::SetFeature(TurnMarginFeature(feature, ValueOf(dataMgr_, "Orientation")));
}

const std::u16string& CDspInfo_Margins::GetDisplayName() const {
  if (unturnedName_.empty() && !dataMgr_.GetFeatureDisplayName(unturned_, unturnedName_)) unturnedName_.clear();
  return unturnedName_;
}

// ---------------------------------------------------------------- margin boxes

bool CSpinEditBox_PrintMargins::IsWarningOpen() { return WarnMarginsMessageOpen; }

bool CSpinEditBox_PrintMargins::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  SetDspInfo(new CDspInfo_Margins(GetDataMgr()));
  if (toolTip && GetCtrlWindow()) toolTip->AddCallbackTool(GetCtrlWindow());
  if (IsFeatureInModel()) return true;
  SetDisplayState(kDspHidden, nullptr);
  SetDisplayState(kDspHidden, GetArrows());
  return false;
}

bool CSpinEditBox_PrintMargins::AreMarginsOff() { return ValueOf(GetDataMgr(), "SpecifyMargins") == "Off"; }

bool CSpinEditBox_PrintMargins::IsAtHome() { return ValueOf(GetDataMgr(), "Orientation") == orientation_; }

void CSpinEditBox_PrintMargins::RefreshWindows() {
  RefreshWindow(nullptr);
  if (HWND arrows = GetArrows()) RefreshWindow(arrows);
}

// While margins are not specified the label, the box and its arrows are
// shown but cannot be changed.
void CSpinEditBox_PrintMargins::RefreshWindow(HWND window) {
  if (AreMarginsOff() && IsFeatureInModel()) {
    SetDisplayState(kDspDimmed, window);
    return;
  }
  CSpinEditBox_Decimal::RefreshWindow(window);
}

int CSpinEditBox_PrintMargins::LayoutValue(const char* layoutName) {
  std::string feature;
  if (!GetDataMgr().GetLayoutFeature(layoutName, feature)) return 0;
  return IntOf(GetDataMgr(), feature);
}

int CSpinEditBox_PrintMargins::GetShownMargin() { return LayoutValue(ShownName(IsAtHome())); }

int CSpinEditBox_PrintMargins::GetAxisTotal() {
  return ToStored(displayValue_) + LayoutValue(OppositeName(IsAtHome()));
}

int CSpinEditBox_PrintMargins::GetPaperExtent(const std::string& paper) {
  const auto info = CreatePaperInfo(GetDataMgr().GetDeviceModelMgr(), paper);
  if (!info) return 0;
  return static_cast<int>(((IsAtHome() ? info->width : info->length) + 50) / 100);
}

std::unique_ptr<CPaperInfo> CSpinEditBox_PrintMargins::GetEntryPaperInfo() {
  const std::string entry = ValueOf(GetDataMgr(), "MarginsEntryList");
  if (entry.empty() || entry == kOtherSizeEntry) return nullptr;
  const std::string paper = ValueOf(GetDataMgr(), EntryPaperFeature(entry));
  if (paper.empty() || paper == kNotDefined) return nullptr;
  return CreatePaperInfo(GetDataMgr().GetDeviceModelMgr(), paper);
}

// The margin in the user's unit: hundredths of an inch in inches; points
// are converted as every length of the box is.
int CSpinEditBox_PrintMargins::GetPaperMargin() {
  int margin = GetShownMargin();
  if (const auto paper = GetEntryPaperInfo()) {
    LONG edge = 0;
    switch (PaperEdge()) {
      case Edge::kLeft:
        edge = paper->left_margin;
        break;
      case Edge::kRight:
        edge = paper->right_margin;
        break;
      case Edge::kTop:
        edge = paper->top_margin;
        break;
      case Edge::kBottom:
        edge = paper->bottom_margin;
        break;
    }
    margin = static_cast<int>((edge + 50) / 100);
  }
  return ToDisplay(margin);
}

bool CSpinEditBox_PrintMargins::IsMarginTooLarge() {
  const std::string entry = ValueOf(GetDataMgr(), "MarginsEntryList");
  if (entry.empty() || entry == kOtherSizeEntry) return false;
  const std::string paper = ValueOf(GetDataMgr(), EntryPaperFeature(entry));
  if (paper.empty() || paper == kNotDefined) return false;
  return GetAxisTotal() >= GetPaperExtent(paper);
}

void CSpinEditBox_PrintMargins::ShowValue(int value) {
  if (AreMarginsOff()) value = ValueOf(GetDataMgr(), "Margins") != "None" ? GetPaperMargin() : 0;
  std::u16string text;
  FormatValue(value, text);
  SetEditText(text);
}

void CSpinEditBox_PrintMargins::ShowTooLarge() {
  CCstMessage_50 message(&GetDataMgr(), StringLibraries(GetDataMgr()), GetDialog());
  message.Show();
}

void CSpinEditBox_PrintMargins::PutStoredValueBack() {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  std::u16string shown;
  FormatValue(ToDisplay(info->GetCurrentValue()), shown);
  SetDlgItemTextW(GetDialog(), GetCtrlId(), shown.c_str());
  IsInvalidText(shown);
}

LRESULT CSpinEditBox_PrintMargins::OnKillFocus(CMsgInfo& msg) {
  if (WarnMarginsMessageOpen || AreMarginsOff()) return 1;
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  std::u16string text = GetEditText();
  if (IsInvalidText(text)) {
    if (ShouldValidate(&msg)) {
      validating_ = true;
      ShowInputError();
      PutStoredValueBack();
      SetFocus(GetCtrlWindow());
      validating_ = false;
    }
  } else if (IsMarginTooLarge() && ShouldValidate(&msg)) {
    // The typed value is undone; should the undo not give a margin that
    // fits, the stored one comes back, so that no margin across the paper
    // is ever written.
    SendMessageW(GetCtrlWindow(), EM_UNDO, 0, 0);
    text = GetEditText();
    if (IsInvalidText(text) || IsMarginTooLarge()) PutStoredValueBack();
    WarnMarginsMessageOpen = true;
    ShowTooLarge();
    WarnMarginsMessageOpen = false;
    SetFocus(GetCtrlWindow());
  }
  return CSpinEditBox_Decimal::OnKillFocus(msg);
}

// A step that reaches across the paper stays written and is only warned
// about.
LRESULT CSpinEditBox_PrintMargins::OnDeltaPos(CMsgInfo& msg) {
  if (!CSpinEditBox_Decimal::OnDeltaPos(msg)) return 0;
  if (IsMarginTooLarge()) {
    // The box shows the stepped value, and the focus the message takes
    // must not hand the text shown before the step back to the setting.
    ShowValue(displayValue_);
    validating_ = true;
    WarnMarginsMessageOpen = true;
    ShowTooLarge();
    WarnMarginsMessageOpen = false;
    validating_ = false;
  }
  return 1;
}

bool CSpinEditBox_PrintMargins::Validate() {
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  const int state = info->GetState();
  if (state != kDspNormal && state != kDspDimmed && state != kDspHidden) return true;
  std::u16string text = GetEditText();
  const bool refused = IsInvalidText(text);
  if (refused || IsMarginTooLarge()) {
    PutStoredValueBack();
    SetFocus(GetCtrlWindow());
    validating_ = true;
    if (refused)
      ShowInputError();
    else
      ShowTooLarge();
    validating_ = false;
    return false;
  }
  info->SetCurrentValue(StoredValueOfText(text));
  if (ValueOf(GetDataMgr(), "SpecifyMargins") == "On") info->SaveValue();
  return true;
}

// The sides by box, at home and turned.
const char* CSpinEditBox_MarginLeft::ShownName(bool atHome) const {
  return atHome ? "SPN_D071_MarginsEntry_Left" : "SPN_D071_MarginsEntry_Bottom";
}
const char* CSpinEditBox_MarginLeft::OppositeName(bool atHome) const {
  return atHome ? "SPN_D071_MarginsEntry_Right" : "SPN_D071_MarginsEntry_Top";
}
const char* CSpinEditBox_MarginRight::ShownName(bool atHome) const {
  return atHome ? "SPN_D071_MarginsEntry_Right" : "SPN_D071_MarginsEntry_Top";
}
const char* CSpinEditBox_MarginRight::OppositeName(bool atHome) const {
  return atHome ? "SPN_D071_MarginsEntry_Left" : "SPN_D071_MarginsEntry_Bottom";
}
const char* CSpinEditBox_MarginTop::ShownName(bool atHome) const {
  return atHome ? "SPN_D071_MarginsEntry_Left" : "SPN_D071_MarginsEntry_Top";
}
const char* CSpinEditBox_MarginTop::OppositeName(bool atHome) const {
  return atHome ? "SPN_D071_MarginsEntry_Right" : "SPN_D071_MarginsEntry_Bottom";
}
const char* CSpinEditBox_MarginBottom::ShownName(bool atHome) const {
  return atHome ? "SPN_D071_MarginsEntry_Right" : "SPN_D071_MarginsEntry_Bottom";
}
const char* CSpinEditBox_MarginBottom::OppositeName(bool atHome) const {
  return atHome ? "SPN_D071_MarginsEntry_Left" : "SPN_D071_MarginsEntry_Top";
}

// ---------------------------------------------------------------- entry paper

bool CCstHandler_PrintMarginsPaperSize::IsOptionChanged(const std::string& feature, const std::string& option) {
  std::string current;
  return dataMgr_.GetValue(feature, current) != S_OK || current != option;
}

bool CCstHandler_PrintMarginsPaperSize::GetConstrainedOptions(void* reserved1, DWORD reserved2,
                                                              const std::string& feature, CCstOptionsInfo& info) {
  if (!GetInnerHandler() || !GetInnerHandler()->GetConstrainedOptions(reserved1, reserved2, feature, info))
    return false;
  for (int n = 1; n <= 6; ++n) {
    const std::string other = "MarginsEntry" + std::to_string(n) + "_PaperSize";
    if (other == feature) continue;
    std::string paper;
    if (dataMgr_.GetValue(other, paper) != S_OK || paper.empty() || paper == kNotDefined) continue;
    info.Add(paper, kCstHide, "");
  }
  return true;
}

bool CCstHandler_PrintMarginsPaperSize::CheckConstraints(void* reserved1, DWORD reserved2,
                                                         const std::string& feature, const std::string& option,
                                                         CWhyCstInfo& why, bool clear) {
  if (!GetInnerHandler() || !GetInnerHandler()->CheckConstraints(reserved1, reserved2, feature, option, why, clear))
    return false;
  if (IsOptionChanged(feature, option)) {
    why.SetLevel(kCstSilentChange);
    why.AddCause(feature, option, 0);
  }
  return true;
}

// Each default is read on its own: a margin without one keeps its value.
bool CCstHandler_PrintMarginsPaperSize::GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature,
                                                     const std::string& option, CFinalSolutionsInfo& solutions) {
  if (!GetInnerHandler() || !GetInnerHandler()->GetSolutions(reserved1, reserved2, feature, option, solutions))
    return false;
  if (!IsOptionChanged(feature, option) || feature.size() < 13) return true;
  const std::string prefix = feature.substr(0, 13);
  for (const char* side : {"_Left", "_Right", "_Top", "_Bottom"}) {
    std::vector<std::string> values;
    if (dataMgr_.GetFeatureAttributeValues(prefix + side, "DefaultOption", values) == S_OK && !values.empty())
      solutions.AddSolution(prefix + side, values.front());
  }
  return true;
}

bool CComboBox_MarginsPaperSize::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CComboBox::Initialize(toolTip)) return false;
  handler_ = std::make_unique<CCstHandler_PrintMarginsPaperSize>(GetDataMgr());
  std::string feature;
  ReadLayoutFeature(feature);
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  return true;
}

// A new paper writes the entry's default margins first; the ordinary
// selection that follows applies the same solutions through the silent
// change, also for an entry that had no paper.
LRESULT CComboBox_MarginsPaperSize::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  const std::string feature = info ? info->GetFeature() : std::string();
  std::string current;
  if (info && handler_ && GetDataMgr().GetValue(feature, current) == S_OK && current != kNotDefined) {
    const int listIndex = static_cast<int>(SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0));
    const std::string& option = info->GetOptionKeyword(info->GetOptionIndex(listIndex));
    CFinalSolutionsInfo solutions;
    if (!option.empty() && handler_->GetSolutions(nullptr, 0, feature, option, solutions))
      for (const CstRecord& solution : solutions.GetList()) GetDataMgr().SetValue(solution.feature, solution.option);
  }
  return CComboBox::OnSelChange(msg);
}

// ---------------------------------------------------------------- entry list

LRESULT CListBox_MarginsEntry::UpdateState(LPARAM arg) {
  const LRESULT result = CCtrlBase::UpdateState(arg);
  if (GetCtrlWindow()) InvalidateRect(GetCtrlWindow(), nullptr, TRUE);
  return result;
}

std::u16string CListBox_MarginsEntry::GetEntryText(const std::string& option) {
  IDataMgr& data = GetDataMgr();
  std::u16string text;
  if (option == kOtherSizeEntry) {
    if (!data.LoadResourceString(StringLibraries(data), 35407, text)) text.clear();
    return text;
  }
  const std::string feature = EntryPaperFeature(option);
  const std::string paper = ValueOf(data, feature);
  if (paper.empty()) return text;
  if (paper == kNotDefined) {
    // The entry's own feature names its "NotDefined" where the model has no
    // feature for the other sizes.
    if (!data.GetOptionDisplayName(kOtherSizeEntry, kNotDefined, text) &&
        !data.GetOptionDisplayName(feature, kNotDefined, text))
      text.clear();
    return text;
  }
  if (!GetPaperSizeBaseName(data, paper, text)) text.clear();
  return text;
}

void CListBox_MarginsEntry::DrawItemText(const DRAWITEMSTRUCT& drawItem) {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  SetBkMode(drawItem.hDC, TRANSPARENT);
  RECT rect = drawItem.rcItem;
  rect.left = GetSystemMetrics(SM_CXSMICON) + 1;
  const std::u16string text = GetEntryText(info->GetOptionKeyword(OptionOfLine(static_cast<int>(drawItem.itemID))));
  DrawTextW(drawItem.hDC, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER);
}

}  // namespace Kvpf
