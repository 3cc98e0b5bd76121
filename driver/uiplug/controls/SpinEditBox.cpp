#include "SpinEditBox.h"

#include <algorithm>
#include <exception>

namespace Kvpf {

namespace {

int SpinIdOf(IDataMgr& data, const std::string& name) {
  try {
    std::u16string library;
    DWORD id = 0;
    if (data.GetLayoutResource(name, "SubResource", library, id)) return static_cast<int>(id);
  } catch (const std::exception&) {
    // A name without arrows: the field works alone.
  }
  return 0;
}

// What both spin boxes do around their base: the arrows follow the field.
template <typename Box>
bool HideWithArrows(Box& box, HWND arrows) {
  if (box.IsFeatureInModel()) return true;
  if (arrows) {
    ShowWindow(arrows, SW_HIDE);
    EnableWindow(arrows, FALSE);
  } else {
    box.SetDisplayState(kDspHidden, nullptr);
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- whole numbers

CSpinEditBox::CSpinEditBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
    : CEditBox_Value(uiInfo, dataMgr, dialog, name), spinId_(SpinIdOf(dataMgr, name)) {
  multiplier_ = 1;
}

bool CSpinEditBox::Initialize(CToolTip* toolTip) {
  CEditBox_Value::Initialize(toolTip);
  return HideWithArrows(*this, spinId_ ? GetDlgItem(GetDialog(), spinId_) : nullptr);
}

void CSpinEditBox::RefreshWindows() {
  RefreshWindow(nullptr);
  if (HWND arrows = spinId_ ? GetDlgItem(GetDialog(), spinId_) : nullptr) CCtrlBase::RefreshWindow(arrows);
}

bool CSpinEditBox::IsCtrlId(int id) { return id != 0 && (id == GetCtrlId() || id == spinId_); }

bool CSpinEditBox::IsCtrlWindow(HWND window) {
  return window && (window == GetCtrlWindow() || (spinId_ && window == GetDlgItem(GetDialog(), spinId_)));
}

void CSpinEditBox::OnFeatureRebound() {
  CEditBox_Value::OnFeatureRebound();
  CDspInfo* info = GetDspInfo();
  if (!info || !spinId_) return;
  SendDlgItemMessageW(GetDialog(), spinId_, UDM_SETRANGE32, static_cast<WPARAM>(ToDisplay(info->GetMinValue())),
                      ToDisplay(info->GetMaxValue()));
}

LRESULT CSpinEditBox::OnDeltaPos(CMsgInfo& msg) {
  auto* updown = reinterpret_cast<NMUPDOWN*>(msg.lParam);
  CDspInfo* info = GetDspInfo();
  if (!updown || !info || !IsCtrlWindow(GetFocus())) return 0;
  std::u16string text = GetEditText();
  int value = ToStored(WideToInt(text));
  // From the stored value when the field holds no number it takes.
  if (IsInvalidText(text)) value = info->GetCurrentValue();
  updown->iPos = value;
  SendDlgItemMessageW(GetDialog(), spinId_, UDM_SETPOS32, 0, value);
  value = std::clamp(value + updown->iDelta, info->GetMinValue(), std::max(info->GetMinValue(), info->GetMaxValue()));
  info->SetCurrentValue(value);
  if (info->SaveValue()) PostUpdateControls(msg);
  return 1;
}

LRESULT CSpinEditBox::OnUpdate(CMsgInfo& /*msg*/) {
  const std::u16string shown = GetEditText();
  std::u16string text = shown;
  text.erase(std::remove(text.begin(), text.end(), u','), text.end());
  if (IsValidLength(text)) {
    if (text != shown) SetEditText(text);
  } else {
    SendMessageW(GetCtrlWindow(), EM_UNDO, 0, 0);
  }
  SendMessageW(GetCtrlWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

// ---------------------------------------------------------------- decimal numbers

CSpinEditBox_Decimal::CSpinEditBox_Decimal(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                           const std::string& name, int decimals, int scale, bool unitAware)
    : CEditBox_Decimal(uiInfo, dataMgr, dialog, name, decimals, scale, unitAware),
      spinId_(SpinIdOf(dataMgr, name)) {}

bool CSpinEditBox_Decimal::Initialize(CToolTip* toolTip) {
  CEditBox_Decimal::Initialize(toolTip);
  return HideWithArrows(*this, spinId_ ? GetDlgItem(GetDialog(), spinId_) : nullptr);
}

void CSpinEditBox_Decimal::RefreshWindows() {
  RefreshWindow(nullptr);
  if (HWND arrows = spinId_ ? GetDlgItem(GetDialog(), spinId_) : nullptr) CCtrlBase::RefreshWindow(arrows);
}

bool CSpinEditBox_Decimal::IsCtrlId(int id) { return id != 0 && (id == GetCtrlId() || id == spinId_); }

bool CSpinEditBox_Decimal::IsCtrlWindow(HWND window) {
  return window && (window == GetCtrlWindow() || (spinId_ && window == GetDlgItem(GetDialog(), spinId_)));
}

void CSpinEditBox_Decimal::OnFeatureRebound() {
  CEditBox_Decimal::OnFeatureRebound();
  if (!spinId_) return;
  int maximum = 0, minimum = 0;
  GetRange(maximum, minimum);
  SendDlgItemMessageW(GetDialog(), spinId_, UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
}

int CSpinEditBox_Decimal::GetSpinValue(const NMUPDOWN& updown) {
  std::u16string text = GetEditText();
  IsInvalidText(text);
  int step = GetScale();
  for (int i = 0; i < GetDecimalPlaces(); ++i) step /= 10;
  const long long value = static_cast<long long>(displayValue_) + static_cast<long long>(std::max(step, 1)) * updown.iDelta;
  int maximum = 0, minimum = 0;
  GetRange(maximum, minimum);
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return static_cast<int>(value);
}

LRESULT CSpinEditBox_Decimal::OnDeltaPos(CMsgInfo& msg) {
  auto* updown = reinterpret_cast<NMUPDOWN*>(msg.lParam);
  CDspInfo* info = GetDspInfo();
  if (!updown || !info || !IsCtrlWindow(GetFocus())) return 0;
  displayValue_ = GetSpinValue(*updown);
  info->SetCurrentValue(ToStored(displayValue_));
  info->SaveValue();
  PostUpdateControls(msg);
  return 1;
}

bool CSpinEditBox_Decimal::Validate() {
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  std::u16string text = GetEditText();
  if (IsInvalidText(text)) {
    std::u16string shown;
    FormatValue(ToDisplay(info->GetCurrentValue()), shown);
    SetDlgItemTextW(GetDialog(), GetCtrlId(), shown.c_str());
    validating_ = true;
    ShowInputError();
    SetFocus(GetCtrlWindow());
    validating_ = false;
    return false;
  }
  info->SetCurrentValue(StoredValueOfText(GetEditText()));
  info->SaveValue();
  return true;
}

}  // namespace Kvpf
