/*
 * Moves integer feature values between the data model and two window controls, a trackbar and a
 * time picker. A rebind sets up the control through InitControl, a state change puts the value
 * into it through RefreshControl, and user input travels the other way and is stored. The slider
 * passes values through ValueToPosition and PositionToValue, so a derived scale must override both
 * consistently. The time control packs hour and minute into one integer and finds its storage by
 * the kind of display information it has.
 */
#include "SliderCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "pal/controls.h"

namespace Kvpf {

// ---------------------------------------------------------------- CSliderCtrl

int CSliderCtrl::GetThumbPosition() {
  return static_cast<int>(SendMessageW(GetCtrlWindow(), TBM_GETPOS, 0, 0));
}

void CSliderCtrl::InitControl() {
  if (GetTitleId() != 0) UpdateTitle();
  CDspInfo* info = GetDspInfo();
  HWND bar = GetCtrlWindow();
  if (info && bar) {
    SendMessageW(bar, TBM_SETRANGEMAX, TRUE, ValueToPosition(info->GetMaxValue()));
    SendMessageW(bar, TBM_SETRANGEMIN, TRUE, ValueToPosition(info->GetMinValue()));
  }
  // The step is read before the two messages that hand it to the trackbar, so page size and tick
  // spacing match the step PageStep uses.
  ReadFrequency();
  if (bar) {
    SendMessageW(bar, TBM_SETPAGESIZE, 0, step_);
    SendMessageW(bar, TBM_SETTICFREQ, static_cast<WPARAM>(step_), 0);
  }
}

void CSliderCtrl::ReadFrequency() {
  std::vector<std::string> values;
  if (GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Frequency:", values) != S_OK || values.empty()) return;
  const std::string& text = values.front();
  // Only a plain decimal number replaces the step.
  char* end = nullptr;
  // "5" is taken as 5; "5mm" stops at the "m" and is refused, as are "0" and "-2". The old step
  // then stays.
  const long step = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || step <= 0 || step > 0x7FFFFFFF) return;
  // The step is always positive here, which PageStep relies on: it reads the direction from the
  // sign of its delta.
  step_ = static_cast<int32_t>(step);
}

void CSliderCtrl::RefreshControl() {
  if (CDspInfo* info = GetDspInfo())
    SendMessageW(GetCtrlWindow(), TBM_SETPOS, TRUE, ValueToPosition(info->GetCurrentValue()));
  RefreshWindows();
}

LRESULT CSliderCtrl::OnScroll(CMsgInfo& msg) {
  // The low word holds the request code. Page up lowers the value and page down raises it.
  switch (LOWORD(msg.wParam)) {
    case TB_PAGEUP:
      return PageDecrease(msg);
    case TB_PAGEDOWN:
      return PageIncrease(msg);
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK:
    case TB_ENDTRACK:
      return OnThumbPosition(msg);
    default:
      return 0;
  }
}

LRESULT CSliderCtrl::OnThumbPosition(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 0;
  // The position is asked of the trackbar itself, since the high word of wParam carries only 16
  // bits of it.
  const int value = PositionToValue(GetThumbPosition());
  auto creator = MakeMessageCreator();
  // A change that is not accepted ends here, with no update posted to the other controls.
  if (!info->ChangeIntValue(creator.get(), value)) return 0;
  PostUpdateControls(msg);
  return 1;
}

LRESULT CSliderCtrl::PageIncrease(CMsgInfo& msg) { return PageStep(msg, step_); }
LRESULT CSliderCtrl::PageDecrease(CMsgInfo& msg) { return PageStep(msg, -step_); }

// The trackbar has already moved its thumb by its page; the value moves by
// one step from the value held, within the range, and the thumb follows it
// where the two differ (at either end of the range).
LRESULT CSliderCtrl::PageStep(CMsgInfo& msg, int delta) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 0;
  const int thumb = GetThumbPosition();
  // The sum is made in 64 bits so that a value near the end of the int range cannot overflow
  // before it is limited. With value 95, step 10 and maximum 100, 105 becomes 100.
  const long long moved = static_cast<long long>(info->GetCurrentValue()) + delta;
  const int value = static_cast<int>(delta > 0 ? std::min<long long>(moved, info->GetMaxValue())
                                               : std::max<long long>(moved, info->GetMinValue()));
  info->SetCurrentValue(value);
  if (ValueToPosition(value) != thumb) SendMessageW(GetCtrlWindow(), TBM_SETPOS, TRUE, ValueToPosition(value));
  // The value is set first and then saved; if the save fails, no update is posted.
  if (!info->SaveValue()) return 0;
  PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- CTimeCtrl

bool CTimeCtrl::IsCtrlWindow(HWND window) {
  // The child is null until RefreshControl finds one, so a null window would match it without this
  // check.
  if (!window) return false;
  return window == GetCtrlWindow() || window == child_;
}

void CTimeCtrl::InitControl() {
  if (GetTitleId() != 0) UpdateTitle();
  // The quoted parts are literal text and HH is the 24-hour form with two digits: five past nine
  // shows as " 09 : 05".
  if (HWND picker = GetCtrlWindow())
    SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"' 'HH' : 'mm"));
}

void CTimeCtrl::RefreshControl() {
  HWND picker = GetCtrlWindow();
  if (picker && GetDspInfo()) {
    // The picker's present time is read first because setting it replaces the whole structure;
    // only hour and minute are then overwritten.
    SYSTEMTIME time{};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    const int value = ReadTimeValue();
    time.wHour = static_cast<WORD>(HourOf(value));
    time.wMinute = static_cast<WORD>(MinuteOf(value));
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
  }
  child_ = nullptr;
  // Each pass overwrites the last, so the final child in sibling order remains, or null when there
  // is none. It is looked up again at each refresh.
  for (HWND w = picker ? GetWindow(picker, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) child_ = w;
  RefreshWindows();
}

LRESULT CTimeCtrl::OnDateTimeChange(CMsgInfo& /*msg*/) {
  CDspInfo* info = GetDspInfo();
  HWND picker = GetCtrlWindow();
  if (!info || !picker) return 1;
  SYSTEMTIME time{};
  SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  // Half past two in the afternoon is stored as 14 * 256 + 30 = 3614; RefreshControl splits that
  // back into 14 and 30.
  WriteTimeValue(EncodeTime(time.wHour, time.wMinute));
  return 1;
}

// A time is kept as an integer feature or as the decimal text of one; the
// integer display information holds the former.
int CTimeCtrl::ReadTimeValue() {
  CDspInfo* info = GetDspInfo();
  // The cast also gives null when there is no display information, and the value then comes from
  // the data manager. If that read fails too, the result is 0, which is shown as midnight.
  if (auto* value = dynamic_cast<CDspInfo_Value*>(info)) return value->GetCurrentValue();
  LONG stored = 0;
  if (GetDataMgr().GetIntValue(GetFeature(), &stored) != S_OK) return 0;
  return static_cast<int>(stored);
}

void CTimeCtrl::WriteTimeValue(int value) {
  CDspInfo* info = GetDspInfo();
  if (auto* number = dynamic_cast<CDspInfo_Value*>(info)) {
    number->SetCurrentValue(value);
    number->SaveValue();
    return;
  }
  LONG stored = 0;
  // An equal value is not written again. A failed read does not block the write.
  if (GetDataMgr().GetIntValue(GetFeature(), &stored) == S_OK && stored == value) return;
  GetDataMgr().SetIntValue(GetFeature(), value);
}

}  // namespace Kvpf
