#include "TabMarginShiftControls.h"

#include "CtrlSupport.h"
#include "DspInfo.h"
#include "constraints/CstMessage.h"

namespace Kvpf {

namespace {

constexpr LONG kTemplateShift = 127;  // 12.7 mm

std::string ShiftTemplate(IDataMgr& data) {
  std::string shift;
  if (data.GetValue("TabMarginShift", shift) != S_OK) shift.clear();
  return shift;
}

// Puts a display information with the decorator in place of the plain one.
template <typename Control>
void Decorate(Control& control, std::unique_ptr<CCstHandler_TabMarginShift>& handler) {
  handler = std::make_unique<CCstHandler_TabMarginShift>(control.GetDataMgr().GetCstHandler(), control.GetDataMgr());
  std::string feature;
  if (!control.GetDataMgr().GetLayoutFeature(control.GetName(), feature)) feature.clear();
  control.SetDspInfo(CreateDspInfo(control.GetDataMgr(), feature, handler.get()));
}

}  // namespace

bool TabMarginShiftTemplateValue(const std::string& shift, LONG& value) {
  if (shift == "LetterTemplate" || shift == "A4Template") value = kTemplateShift;
  else if (shift == "NoShift") value = 0;
  else return false;
  return true;
}

ConstraintLevel CCstHandler_TabMarginShift::GetFeatureConstraintLevel(const std::string& feature) {
  const ConstraintLevel inner = GetInnerHandler() ? GetInnerHandler()->GetFeatureConstraintLevel(feature) : kCstNormal;
  return ShiftTemplate(dataMgr_) == "Custom" ? inner : kCstDimout;
}

LRESULT CComboBox_TabMarginShift::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const int row = static_cast<int>(SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0));
  const int option = info->GetOptionIndex(row);
  const int before = info->GetSelectedIndex();
  std::unique_ptr<CCstMessageCreator> creator = MakeMessageCreator();
  if (info->SelectOption(creator.get(), row) || option == before) {
    SendMessageW(GetCtrlWindow(), CB_SETCURSEL, static_cast<WPARAM>(info->GetListIndex(info->GetSelectedIndex())), 0);
    LONG value = 0;
    if (TabMarginShiftTemplateValue(info->GetOptionKeyword(option), value))
      GetDataMgr().SetIntValue("TabMarginShiftValue", value);
  }
  PostUpdateControls(msg);
  return 1;
}

bool CSpinEditBox_TabMarginShiftValue::Initialize(CToolTip* toolTip) {
  if (HasDspInfo() && handler_) return true;
  if (!CSpinEditBox_Decimal::Initialize(toolTip)) return false;
  Decorate(*this, handler_);
  return true;
}

LRESULT CSpinEditBox_TabMarginShiftValue::UpdateState(LPARAM arg) {
  LONG value = 0;
  if (TabMarginShiftTemplateValue(ShiftTemplate(GetDataMgr()), value))
    GetDataMgr().SetIntValue("TabMarginShiftValue", value);
  return CSpinEditBox_Decimal::UpdateState(arg);
}

bool CRadioButtons_TabMarginShiftUnits::Initialize(CToolTip* toolTip) {
  if (HasDspInfo() && handler_) return true;
  if (!CRadioButtons_Units::Initialize(toolTip)) return false;
  Decorate(*this, handler_);
  return true;
}

int CRadioButtons_TabMarginShiftUnits::GetDisplayState() {
  CRadioButtons_Units::GetDisplayState();
  const std::string shift = ShiftTemplate(GetDataMgr());
  const char* unit = shift == "LetterTemplate" ? "Inches" : shift == "A4Template" ? "Millimeter" : nullptr;
  if (CDspInfo* info = GetDspInfo(); info && unit) {
    for (int i = 0; i < info->GetOptionCount(); ++i) {
      if (info->GetOptionKeyword(i) != unit) continue;
      info->SetSelectedIndex(i);
      info->SaveValue();
      break;
    }
  }
  // As a new binding: the texts and the checked button are set again.
  return kChangeFeature;
}

bool CStaticText_TabMarginShiftUnitsText::Initialize(CToolTip* toolTip) {
  if (HasDspInfo() && handler_) return true;
  if (!CCtrlBase::Initialize(toolTip)) return false;
  Decorate(*this, handler_);
  return true;
}

}  // namespace Kvpf
