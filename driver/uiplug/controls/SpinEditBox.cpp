/*
 * Handles the arrow clicks and typed text of number boxes that have an up-down control beside
 * them. An arrow click takes the number in the field, moves it by the step, holds it to the
 * feature's range, then stores it and posts an update that refreshes the controls. The
 * whole-number box counts in stored values, the decimal one in display integers that are converted
 * only when stored. The millimetre box changes just those conversions.
 */
#include "SpinEditBox.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace Kvpf {

// This runs while the control is being constructed, so an exception passed on would stop the box
// from being created. The 0 returned instead marks a box without arrows.
template <typename Box>
int CSpinArrows<Box>::SpinIdOf(IDataMgr& data, const std::string& name) {
  try {
    std::u16string library;
    DWORD id = 0;
    if (data.GetLayoutResource(name, "SubResource", library, id)) return static_cast<int>(id);
  } catch (const std::exception&) {
    // A name without arrows: the field works alone.
  }
  return 0;
}

// The body of SpinIdOf is in this file and not in the header, so a box type used with CSpinArrows
// needs its own line here or it will not link.
template class CSpinArrows<CEditBox_Value>;
template class CSpinArrows<CEditBox_Decimal>;

// ---------------------------------------------------------------- whole numbers

CSpinEditBox::CSpinEditBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
    : CSpinArrows(uiInfo, dataMgr, dialog, name) {
  multiplier_ = 1;
}

void CSpinEditBox::OnFeatureRebound() {
  // The base call comes first so that the range is read from the newly bound feature.
  CEditBox_Value::OnFeatureRebound();
  if (CDspInfo* info = GetDspInfo()) SetArrowRange(ToDisplay(info->GetMinValue()), ToDisplay(info->GetMaxValue()));
}

LRESULT CSpinEditBox::OnDeltaPos(CMsgInfo& msg) {
  auto* updown = reinterpret_cast<NMUPDOWN*>(msg.lParam);
  CDspInfo* info = GetDspInfo();
  // A click counts only while the field or its arrows have the focus.
  if (!updown || !info || !IsCtrlWindow(GetFocus())) return 0;
  std::u16string text = GetEditText();
  int value = ToStored(WideToInt(text));
  // From the stored value when the field holds no number it takes.
  if (IsInvalidText(text)) value = info->GetCurrentValue();
  updown->iPos = value;
  // The up-down control is brought to the typed number first, so it does not go on from its own
  // older position.
  SendDlgItemMessageW(GetDialog(), GetSpinId(), UDM_SETPOS32, 0, value);
  // std::clamp needs a lower bound no greater than the upper; should the maximum be below the
  // minimum, the range shrinks to the minimum. With 99, a delta of 5 and a maximum of 100, the
  // result is 100.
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
    // Text is written back only if a comma was removed: "1,200" becomes "1200", and the next pass
    // leaves it alone.
    if (text != shown) SetEditText(text);
  } else {
    SendMessageW(GetCtrlWindow(), EM_UNDO, 0, 0);
  }
  // An undo can itself be undone in an edit control, so the buffer is emptied to keep the rejected
  // text from coming back.
  SendMessageW(GetCtrlWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

// ---------------------------------------------------------------- decimal numbers

void CSpinEditBox_Decimal::OnFeatureRebound() {
  CEditBox_Decimal::OnFeatureRebound();
  int maximum = 0, minimum = 0;
  // GetRange gives the maximum first, while SetArrowRange takes the minimum first.
  GetRange(maximum, minimum);
  SetArrowRange(minimum, maximum);
}

int CSpinEditBox_Decimal::GetSpinValue(const NMUPDOWN& updown) {
  std::u16string text = GetEditText();
  IsInvalidText(text);
  int step = GetScale();
  // Scale 100 with one decimal place gives a step of 10. Scale 1 with one place would give 0, so
  // the step is raised to at least 1 below.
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
    // The stored value is put back into the field before the message appears; the feature itself
    // is not changed.
    SetDlgItemTextW(GetDialog(), GetCtrlId(), shown.c_str());
    // The flag covers both the message and SetFocus, as each can move the focus.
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

// ---------------------------------------------------------------- whole millimetres

namespace {
constexpr int kPoint = 2;
}

int CSpinEditBox_WholeMillimetres::ToStored(int number) {
  const int stored = CSpinEditBox_Decimal::ToStored(number);
  if (GetUnits() != kPoint) return stored;
  const long long tenths = stored;
  // Tenths are rounded to the nearest whole with halves away from zero: 24 gives 2, 25 gives 3 and
  // -25 gives -3. Adding 5 to a negative number would round it wrongly, hence the sign is taken
  // off first.
  return static_cast<int>(tenths < 0 ? -((-tenths + 5) / 10) : (tenths + 5) / 10);
}

int CSpinEditBox_WholeMillimetres::ToDisplay(int value) {
  if (GetUnits() != kPoint) return CSpinEditBox_Decimal::ToDisplay(value);
  // Whole millimetres become tenths for the base conversion; the product is made in 64 bits and
  // held to the int range.
  return CSpinEditBox_Decimal::ToDisplay(static_cast<int>(std::clamp<long long>(value * 10LL, INT_MIN, INT_MAX)));
}

}  // namespace Kvpf
