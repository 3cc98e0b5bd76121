#include "SamplePrintControls.h"

#include "TabCommons.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"

namespace Kvpf {

namespace {

constexpr char kSamplePrint[] = "SamplePrint";

}  // namespace

bool IsSamplePrintRuleInForce(IDataMgr& data) {
  return IsFeatureValue(data, "pfsst_AccountingType", "Simple") || IsFeatureValue(data, "pfsst_OEM", "Dravo") ||
         IsFeatureValue(data, "PDLKind", "QDV");
}

// ---------------------------------------------------------------- job type

LRESULT CComboBox_JobType::OnSelChange(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const int listIndex = static_cast<int>(SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0));
  const int option = info->GetOptionIndex(listIndex);
  std::string copies;
  if (GetDataMgr().GetValue("Copies", copies) != S_OK) copies.clear();
  if (IsSamplePrintRuleInForce(GetDataMgr()) && info->GetOptionKeyword(option) == kSamplePrint && copies == "1") {
    // The refresh puts the list back on the job type in force.
    info->SetSelectedIndex(option);
    CCstMessage_106(&GetDataMgr(), StringLibraries(GetDataMgr()), GetDialog()).Show();
    PostUpdateControls(msg);
    return 1;
  }
  return CComboBox::OnSelChange(msg);
}

// ---------------------------------------------------------------- copies

bool CSpinEditBox_Copies::IsSamplePrintSingleCopy() {
  return IsFeatureValue(GetDataMgr(), "JobType", kSamplePrint) && GetEditText() == u"1";
}

void CSpinEditBox_Copies::ShowSingleCopyRefused() {
  CCstMessage_07(&GetDataMgr(), StringLibraries(GetDataMgr()), GetDialog())
      .Ask("Copies", "1", {{"JobType", kSamplePrint, kCstNotAllow}});
}

LRESULT CSpinEditBox_Copies::OnDeltaPos(CMsgInfo& msg) {
  auto* updown = reinterpret_cast<NMUPDOWN*>(msg.lParam);
  CDspInfo* info = GetDspInfo();
  if (!updown || !info || !IsSamplePrintRuleInForce(GetDataMgr()) ||
      !IsFeatureValue(GetDataMgr(), "JobType", kSamplePrint))
    return CSpinEditBox::OnDeltaPos(msg);
  // The step starts from the number in the box, as every step does.
  std::u16string text = GetEditText();
  const int position = CEditBox_Value::IsInvalidText(text) ? info->GetCurrentValue() : WideToInt(text);
  if (position + updown->iDelta >= 2) return CSpinEditBox::OnDeltaPos(msg);
  if (position < 2) ShowValue(info->GetCurrentValue());
  ShowSingleCopyRefused();
  PostUpdateControls(msg);
  return 1;
}

bool CSpinEditBox_Copies::IsInvalidText(std::u16string& text) {
  if (IsSamplePrintSingleCopy()) return true;
  return CSpinEditBox::IsInvalidText(text);
}

void CSpinEditBox_Copies::ShowInputError() {
  if (IsSamplePrintSingleCopy()) {
    ShowSingleCopyRefused();
    return;
  }
  CSpinEditBox::ShowInputError();
}

}  // namespace Kvpf
