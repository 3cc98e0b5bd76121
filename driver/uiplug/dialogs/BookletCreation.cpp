/*
 * Applies the sheet limit of booklets to changes in the dialog and converts the centre margin
 * between stored and shown units. The handlers let the inner handler answer first and then, if the
 * proposed change trips the limit, set the level of the change and add a lower subset size to the
 * solutions. Both steps ask the same virtual IsTriggered, so the mark and the solution stay in
 * agreement.
 */
#include "BookletCreation.h"

#include <climits>
#include <cstdint>

#include "BookletLimit.h"
#include "DspInfo.h"

namespace Kvpf {

namespace {

bool Is(IDataMgr& data, const char* feature, const char* option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

}  // namespace

// ---------------------------------------------------------------- handlers

bool CCstHandler_BookletLimit::IsTriggered(const std::string& feature, const std::string& option) {
  // Compares the proposed change with the handler's own pair, then reads the other conditions from
  // the current settings.
  return feature == feature_ && option == option_ && Is(data_, "PDLKind", "PS") &&
         Is(data_, "PageLayout", "Booklet") && Is(data_, "Divide", "CustomSubsets") && SheetsOverBookletLimit(data_);
}

bool CCstHandler_BookletLimit::CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                                   const std::string& option, CWhyCstInfo& why) {
  ICstHandler* inner = GetInnerHandler();
  // Without an inner handler, or when it answers false, `why` gets no mark from the limit.
  if (!inner || !inner->CheckAllConstraints(reserved1, reserved2, feature, option, why)) return false;
  if (IsTriggered(feature, option)) Mark(why);
  return true;
}

bool CCstHandler_BookletLimit::GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature,
                                            const std::string& option, CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetSolutions(reserved1, reserved2, feature, option, solutions)) return false;
  if (IsTriggered(feature, option))
    solutions.AddSolution("SheetsPerSubsets", std::to_string(GetMaxBookletNumber(data_)));
  return true;
}

bool CCstHandler_Divide::IsTriggered(const std::string& feature, const std::string& option) {
  // Replaces the base test instead of extending it: PS is not required, and "CustomSubsets" is
  // tested as the proposed option, not as the stored "Divide".
  return feature == "Divide" && option == "CustomSubsets" && Is(Data(), "PageLayout", "Booklet") &&
         Is(Data(), "BookletFinishing", "FoldAndStaple") && SheetsOverBookletLimit(Data());
}

void CCstHandler_Divide::Mark(CWhyCstInfo& why) {
  if (!Is(Data(), "PDLKind", "QDV")) {
    why.SetLevel(kCstSilentChange);
    return;
  }
  why.SetLevel(kCstSelectionChange);
  std::string sheets;
  // A count that cannot be read is still named as a cause, with an empty value.
  if (Data().GetValue("SheetsPerSubsets", sheets) != S_OK) sheets.clear();
  why.AddCause("SheetsPerSubsets", sheets, kCstSelectionChange);
  why.AddCause("PageLayout", "Booklet", kCstSelectionChange);
  why.AddCause("Divide", "CustomSubsets", kCstSelectionChange);
  why.AddCause("BookletFinishing", "FoldAndStaple", kCstSelectionChange);
}

bool CCstHandler_BookletFinishing::IsTriggered(const std::string& feature, const std::string& option) {
  return CCstHandler_BookletLimit::IsTriggered(feature, option);
}

// ---------------------------------------------------------------- controls

LRESULT CEditBox_SheetsPerSubsets::OnKillFocus(CMsgInfo& msg) {
  // The base class handles the leaving of the box first, so that the limit check works on the
  // settings as they stand afterwards.
  const LRESULT result = CEditBox_Value::OnKillFocus(msg);
  IDataMgr& data = GetDataMgr();
  if (IsSubsetOverBookletLimit(data)) {
    data.SetValue("BookletFinishing", "Off");
    data.SetValue("FoldingType", "Off");
  }
  return result;
}

int CenterMarginToStored(int unit, int shown) {
  if (unit == 2) return 0;
  if (unit != 1) return shown;
  // Hundredths of an inch to whole millimetres (x 0.254), halves away from 0.
  const int64_t scaled = int64_t{shown} * 254;
  // 50 (0.50 inch) gives 12700, rounded to 13 mm and stored as 130. The 64-bit product cannot
  // overflow for any int.
  const int64_t mm = scaled >= 0 ? (scaled + 500) / 1000 : -((-scaled + 500) / 1000);
  return static_cast<int>(mm * 10);
}

int CenterMarginToShown(int unit, int stored, int maximum, int minimum) {
  if (unit == 2) return 0;
  if (unit != 1) return stored;
  // Tenths of a millimetre to tenths of an inch (/ 254 x 10).
  const int64_t scaled = int64_t{stored} * 10;
  int64_t tenths;
  // A stored 200 gives 2000 / 254 = 7.87 tenths: shown as 80 inside the range, but as 70 when 200
  // is the maximum.
  if (stored >= maximum || stored <= minimum)
    tenths = scaled / 254;
  else
    tenths = scaled >= 0 ? (scaled * 2 + 254) / 508 : -((-scaled * 2 + 254) / 508);
  return static_cast<int>(tenths * 10);
}

int CSpinEditBox_CenterMarginWidth::ToStored(int number) { return CenterMarginToStored(GetUnits(), number); }

int CSpinEditBox_CenterMarginWidth::ToDisplay(int value) {
  return CenterMarginToShown(GetUnits(), value, GetMaximum(), GetMinimum());
}

}  // namespace Kvpf
