// The perfect-binding controls: creep units and paper type, the cut method
// with its picture and its reset of the shift settings, the three paper
// sizes, the finishing size boxes and the perfect-binding check box with
// its duplex warning.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "FinishingTrimControls.h"
#include "CtrlBase.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "pal/strings.h"

namespace Kvpf {

namespace {

// A feature that can't be read matches no option, so callers treat a failed read like any other
// value.
bool ReadIs(IDataMgr& data, const char* feature, const char* option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

// After the base initialisation: a display info bound to a handler of the
// control's own around the data manager's.
template <typename Handler>
bool BindOwnHandler(CCtrlBase& control, COwned<ICstHandler>& part) {
  // The new handler wraps the data manager's, so rules it doesn't change still come from there. A
  // failed allocation returns false, which makes the control's Initialize fail too.
  auto* handler = new (std::nothrow) Handler(control.GetDataMgr().GetCstHandler(), control.GetDataMgr());
  if (!handler) return false;
  // The control's part takes the handler before the display info gets the plain pointer, so it has
  // to stay in place as long as that display info is used.
  part.Reset(handler);
  std::string feature;
  // Without a layout feature for the control's name the display info is made for an empty feature
  // name.
  if (!control.GetDataMgr().GetLayoutFeature(control.GetName(), feature)) feature.clear();
  control.SetDspInfo(CreateDspInfo(control.GetDataMgr(), feature, handler));
  return true;
}

}  // namespace

// The settings that GetSolutions puts back to their defaults when the cut method changes. The loop
// there walks the whole array, so the bound must match the number of names; a larger bound would
// leave null pointers at the end.
const char* const kCutMethodShiftFeatures[16] = {
    "EnableFinishingSizeShift",      "FinishingSizeShift_HeadTail",  "FinishingSizeShift_Fore",
    "EnableImagePositionShift",      "ImagePositionShift_Height",    "ImagePositionShift_Width",
    "EnableTrimAngleShift_HeadTail", "EnableTrimAngleShift_Fore",    "TrimAngleShift_Head",
    "TrimAngleShift_Tail",           "TrimAngleShift_Fore",          "EnableTrimPositionShift",
    "TrimPositionShift_HeadTail",    "EnableCoverPositionShift",     "CoverPositionShift_Vertical",
    "CoverPositionShift_Horizontal",
};

// ---------------------------------------------------------------- handlers

ConstraintLevel CCstHandler_CreepSettingUnits::GetFeatureConstraintLevel(const std::string& feature) {
  const ConstraintLevel level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  // With creep off the units are dimmed whatever level the rules gave. If "Creep" can't be read,
  // the level of the rules stands.
  return ReadIs(data_, "Creep", "Off") ? kCstDimout : level;
}

// Used for the option asked for and for the records of a solution list. With "FACE" current,
// "FACE" is no change and "FULLBLEED" is one. If the current method can't be read, the option
// counts as a change, so the shift settings are reset rather than kept.
bool CCstHandler_CutMethod::IsCutMethodChange(const std::string& feature, const std::string& option) {
  if (feature != "CutMethod") return false;
  std::string current;
  if (data_.GetValue("CutMethod", current) != S_OK) return true;
  return option != current;
}

bool CCstHandler_CutMethod::CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                                const std::string& option, CWhyCstInfo& why) {
  if (!GetInnerHandler() || !GetInnerHandler()->CheckAllConstraints(reserved1, reserved2, feature, option, why))
    return false;
  // Raises the level to a silent change at least, because a new cut method brings the resets from
  // GetSolutions with it. A stronger level from the rules is kept.
  if (IsCutMethodChange(feature, option) && why.GetLevel() < kCstSilentChange) why.SetLevel(kCstSilentChange);
  return true;
}

// Adds the shift resets to the solutions of the rules in two cases: the request itself changes the
// cut method, or one of the solutions does. The second case matters for the paper size boxes,
// which use this handler too and never ask for "CutMethod" directly.
bool CCstHandler_CutMethod::GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature,
                                         const std::string& option, CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetSolutions(reserved1, reserved2, feature, option, solutions)) return false;
  if (!IsCutMethodChange(feature, option)) {
    const CstRecordList& list = solutions.GetList();
    // The scan is finished before the first AddSolution, so the list isn't changed while it is
    // being walked.
    const bool changesCut = std::any_of(list.begin(), list.end(), [this](const CstRecord& r) {
      return IsCutMethodChange(r.feature, r.option);
    });
    if (!changesCut) return true;
  }
  for (const char* shift : kCutMethodShiftFeatures) {
    std::vector<std::string> defaults;
    // A shift feature without a default is passed over; the test for an empty list must stand
    // before front().
    if (data_.GetFeatureAttributeValues(shift, "*DefaultOption:", defaults) == S_OK && !defaults.empty())
      solutions.AddSolution(shift, defaults.front());
  }
  return true;
}

// True for exactly three causes that cover all three settings, in any order. A list with "PDLKind"
// twice and "Duplex" once also has three entries, but leaves one flag unset and gives false.
bool IsPerfectBindingDuplexConflict(const CWhyCstInfo& why) {
  if (why.GetLevel() != kCstSelectionChange) return false;
  const CstRecordList& causes = why.GetCauses();
  if (causes.size() != 3) return false;
  bool pdl = false, duplex = false, option = false;
  for (const CstRecord& c : causes) {
    if (c.feature == "PDLKind" && c.option == "QDV")
      pdl = true;
    else if (c.feature == "Duplex" && c.option == "None")
      duplex = true;
    else if (c.feature == "DuplexOption" && c.option == "True")
      option = true;
    else
      return false;
  }
  return pdl && duplex && option;
}

bool CCstHandler_EnablePerfectBinding::CheckAllConstraints(void* reserved1, DWORD reserved2,
                                                           const std::string& feature, const std::string& option,
                                                           CWhyCstInfo& why) {
  // The inner check has to run first, since it fills in the causes that
  // IsPerfectBindingDuplexConflict looks at. The message id is the only thing added to them here.
  if (GetInnerHandler() && GetInnerHandler()->CheckAllConstraints(reserved1, reserved2, feature, option, why) &&
      IsPerfectBindingDuplexConflict(why))
    why.SetMessageId("WARNING_118");
  // The action is made from the why-constrained information alone.
  return false;
}

// ---------------------------------------------------------------- creep

bool CRadioButtons_CreepSettingUnits::Initialize(CToolTip* toolTip) {
  // A control that already has its display info is left as it is, so a second call doesn't replace
  // the handler. The base class goes first and its failure stops the binding.
  if (HasDspInfo()) return true;
  return CRadioButtons_Units::Initialize(toolTip) && BindOwnHandler<CCstHandler_CreepSettingUnits>(*this, part_);
}

// Both sizes are read once, before the base class starts, and kept for later selections. The two
// flags tell a size that couldn't be read from one that is really 0.
bool CComboBox_CreepPaperType::Initialize(CToolTip* toolTip) {
  normalRead_ = GetDataMgr().GetIntValue("NormalPaperCreepSize", &normalSize_) == S_OK;
  thickRead_ = GetDataMgr().GetIntValue("ThickPaperCreepSize", &thickSize_) == S_OK;
  return CComboBox::Initialize(toolTip);
}

// Copies the size kept for the selected paper into "CreepSize". Another option, or a size that
// couldn't be read, leaves the stored value alone.
void CComboBox_CreepPaperType::ApplyCreepSize() {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  const std::string& option = info->GetOptionKeyword(info->GetSelectedIndex());
  if (option == "Normal" && normalRead_)
    GetDataMgr().SetIntValue("CreepSize", normalSize_);
  else if (option == "Thick" && thickRead_)
    GetDataMgr().SetIntValue("CreepSize", thickSize_);
}

// The size is also written here, so it follows a selection that changed without a click in this
// box.
void CComboBox_CreepPaperType::ApplyState(int bits, bool valueChanged) {
  ApplyCreepSize();
  CComboBox::ApplyState(bits, valueChanged);
}

// The base class must handle the message first, because ApplyCreepSize goes by the selected index.
LRESULT CComboBox_CreepPaperType::OnSelChange(CMsgInfo& msg) {
  const LRESULT result = CComboBox::OnSelChange(msg);
  ApplyCreepSize();
  return result;
}

}  // namespace Kvpf

// Moves a bound away from zero by half of the last shown decimal place, so that cutting off the
// hidden digits rounds it. With scale 1000 and one place, digits is 3 and half becomes 50: 1250
// turns into 1300, which reads 1.3, and -1250 into -1300. Zero stays zero. The scale must be
// positive for the logarithm.
void CSpinEditBox_CreepMarginSize::RoundRangeBound(int& value) {
  if (value == 0) return;
  const int scale = GetScale();
  const int places = GetDecimalPlaces();
  // The small addend keeps a logarithm that comes out just under a whole number from being floored
  // to one digit too few.
  const int digits = static_cast<int>(std::floor(std::log10(static_cast<double>(scale)) + 1e-9));
  // When all digits of the scale are shown, nothing is cut off and the bound stays exact.
  if (places >= digits) return;
  int half = 5;
  for (int i = 0; i < digits - places - 1; ++i) half *= 10;
  value += value > 0 ? half : -half;
}

void CSpinEditBox_CreepMarginSize::GetRange(int& maximum, int& minimum) {
  Kvpf::CSpinEditBox_Decimal::GetRange(maximum, minimum);
  RoundRangeBound(maximum);
  RoundRangeBound(minimum);
}

// ---------------------------------------------------------------- cut method

bool CComboBox_CutMethod::Initialize(Kvpf::CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  // The base class sets the box up first; then the display info is bound to the handler that adds
  // the shift resets.
  return Kvpf::CComboBox::Initialize(toolTip) && Kvpf::BindOwnHandler<Kvpf::CCstHandler_CutMethod>(*this, part_);
}

// Rows go by binding side, columns by cut method: binding 2 and cut 1 give 28486. The ids aren't
// consecutive after the first, so they come from a table and not from a sum. An index out of range
// falls back to the first picture.
int CBitmapCtrl_CutMethod::BitmapIdFor(int binding, int cut) {
  static constexpr int kPictures[3][3] = {
      {28469, 28480, 28481}, {28482, 28483, 28484}, {28485, 28486, 28487}};
  if (binding < 0 || binding > 2 || cut < 0 || cut > 2) return 28469;
  return kPictures[binding][cut];
}

// Works out the method from the edges of the body paper and the finishing size. The manager is
// tested first, as the reads after it need it; if one of the sizes can't be read, the result is
// E_FAIL.
HRESULT CBitmapCtrl_CutMethod::ComputeAutoCutMethod(std::string& method) {
  Kvpf::IDeviceModelMgr* mgr = GetDataMgr().GetDeviceModelMgr();
  DWORD body[2] = {0, 0}, finishing[2] = {0, 0};
  if (!mgr || !Kvpf::GetPaperEdges(mgr, "BodyPaperSize", body) || !Kvpf::GetPaperEdges(mgr, "FinishingSize", finishing))
    return E_FAIL;
  return Kvpf::GetCutMethodForSize(body, finishing, method) ? S_OK : E_FAIL;
}

// Gives the picture column: 1 for the fore edge methods, 2 for the full bleed and three edge ones,
// 0 for the rest. "Auto" is replaced by the computed method first; if that fails it stays "Auto"
// and ends at 0.
int CBitmapCtrl_CutMethod::GetCutMethodIndex() {
  std::string cut;
  if (GetDataMgr().GetValue("CutMethod", cut) != S_OK) return 0;
  if (cut == "Auto") {
    std::string computed;
    if (ComputeAutoCutMethod(computed) == S_OK) cut = computed;
  }
  if (cut == "FACE" || cut == "CutMinForeEdge") return 1;
  if (cut == "FULLBLEED" || cut == "CutMinThreeEdges") return 2;
  return 0;
}

// An unreadable binding position, or one that isn't top or right, uses row 0. "TopBind" with
// "FACE" gives row 1, column 1, which is picture 28483.
int CBitmapCtrl_CutMethod::GetBitmapId() {
  std::string binding;
  int row = 0;
  if (GetDataMgr().GetValue("BindingPosition", binding) == S_OK) {
    if (binding == "TopBind") row = 1;
    if (binding == "RightBind") row = 2;
  }
  return BitmapIdFor(row, GetCutMethodIndex());
}

namespace Kvpf {

// ---------------------------------------------------------------- paper sizes and finishing sizes

bool CComboBox_PerfectBindingPaperSize::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  // The size boxes share the cut method's handler, so a size whose solutions change the cut also
  // resets the shift settings.
  return CComboBox::Initialize(toolTip) && BindOwnHandler<CCstHandler_CutMethod>(*this, part_);
}

LRESULT CComboBox_PerfectBindingPaperSize::OnSelChange(CMsgInfo& msg) {
  // Records which size feature the user touched last, before the base class carries out the
  // change.
  if (CDspInfo* info = GetDspInfo()) GetDataMgr().SetValue("CenterPaperSize", info->GetFeature());
  return CComboBox::OnSelChange(msg);
}

int CSpinEditBox_PerfectBinding::GetUnits() { return ReadIs(GetDataMgr(), "PerfectBindingUnits", "Inches") ? 1 : 0; }

// Called when the user sets a dimension by hand: a named finishing size no longer fits and gives
// way to "SpecifySize". It is written only if it isn't set yet, while "CenterPaperSize" is set on
// each call.
void CSpinEditBox_FinishingSize::SwitchToSpecifiedSize() {
  if (!ReadIs(GetDataMgr(), "FinishingSize", "SpecifySize")) GetDataMgr().SetValue("FinishingSize", "SpecifySize");
  GetDataMgr().SetValue("CenterPaperSize", "FinishingSize");
}

// Reads the dimension of the option selected in the feature, width first and then height. Fewer
// than two values count as failure, and the outputs are then left untouched.
bool CSpinEditBox_FinishingSize::GetFinishingPaperDimension(const std::string& feature, LONG& width, LONG& height) {
  std::string option;
  std::vector<std::string> values;
  if (GetDataMgr().GetValue(feature, option) != S_OK ||
      GetDataMgr().GetOptionAttributeValues(feature, option, "PaperDimension", values) != S_OK || values.size() < 2)
    return false;
  width = std::strtol(values[0].c_str(), nullptr, 10);
  height = std::strtol(values[1].c_str(), nullptr, 10);
  return true;
}

// Takes the box's value from the selected finishing size before the base class updates the
// display. The division drops the remainder: 21590 becomes 215. If the size has no dimension, the
// stored value stays and the update still runs.
LRESULT CSpinEditBox_FinishingSize::UpdateFromPaper(LPARAM arg, const char* feature, bool length) {
  LONG width = 0, height = 0;
  if (GetFinishingPaperDimension("FinishingSize", width, height))
    GetDataMgr().SetIntValue(feature, (length ? height : width) / 100);
  return CSpinEditBox_PerfectBinding::UpdateState(arg);
}

LRESULT CSpinEditBox_FinishingSize::OnKillFocus(CMsgInfo& msg) {
  if (CDspInfo* info = GetDspInfo()) {
    std::u16string text = GetEditText();
    if (!IsInvalidText(text)) {
      const size_t first = text.find_first_not_of(u" \t");
      const size_t last = text.find_last_not_of(u" \t");
      const std::u16string typed = first == std::u16string::npos ? u"" : text.substr(first, last - first + 1);
      std::u16string shown;
      // The typed text is compared with the stored value in its displayed form, and before the
      // base class handles the message. So leaving the box without an edit, or with only blanks
      // added around the number, keeps the named size.
      FormatValue(ToDisplay(info->GetCurrentValue()), shown);
      if (typed != shown) SwitchToSpecifiedSize();
    }
  }
  return CSpinEditBox_PerfectBinding::OnKillFocus(msg);
}

LRESULT CSpinEditBox_FinishingSize::OnDeltaPos(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  const int before = info ? info->GetCurrentValue() : 0;
  const LRESULT result = CSpinEditBox_PerfectBinding::OnDeltaPos(msg);
  // Compared after the base class has handled the step, so a click that doesn't move the value,
  // such as one at the end of the range, keeps the named size.
  if (info && info->GetCurrentValue() != before) SwitchToSpecifiedSize();
  return result;
}

// ---------------------------------------------------------------- perfect binding check box

bool CCheckBox_PerfectBinding::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  // The handler is passed to the initialisation itself here, instead of being bound afterwards as
  // BindOwnHandler does.
  auto* handler = new (std::nothrow) CCstHandler_EnablePerfectBinding(GetDataMgr().GetCstHandler(), GetDataMgr());
  if (!handler) return false;
  part_.Reset(handler);
  return InitializeWithHandler(*this, handler, toolTip);
}

LRESULT CCheckBox_PerfectBinding::OnCommand(CMsgInfo& msg) {
  std::u16string libraries;
  if (!GetDataMgr().GetDefaultResourceDll("String", libraries)) libraries.clear();
  // The message creator lives only for this call, so it must not be kept by SelectOption.
  CCstMessageCreator_EnablePerfectBinding creator(&GetDataMgr(), libraries, GetDialog());
  const bool checked = IsDlgButtonChecked(GetDialog(), GetCtrlId()) == BST_CHECKED;
  // The check state is turned into an option index and that into a list index, which SelectOption
  // takes. The controls are updated afterwards, whether or not the change went through.
  if (CDspInfo* info = GetDspInfo()) info->SelectOption(&creator, info->GetListIndex(FindOptionIndex(checked)));
  PostUpdateControls(msg);
  return 1;
}

}  // namespace Kvpf
