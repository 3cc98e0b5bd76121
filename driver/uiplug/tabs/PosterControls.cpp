/*
 * Runs the poster and booklet controls and the constraint action that checks the poster after a
 * change. The page layout buttons get a display info with their own handler; its CreateAction
 * returns an action that first makes the change and then calls back into CheckPoster. The other
 * two controls work on the data manager directly: one fills a number into a text, the other asks
 * the user when a subset goes over the booklet limit.
 */
#include "PosterControls.h"

#include "BookletLimit.h"
#include "CstPosterChecker.h"
#include "DspInfo.h"
#include "TabCommons.h"
#include "constraints/CstMessage.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {

CConstraintAction* CCstHandler_Poster::CreateAction(const std::string& feature, const std::string& option,
                                                    CWhyCstInfo& why) {
  // The inner check is called for what it writes into why; the level of the new action is read
  // from there. The action keeps a reference to this handler, which therefore has to outlive it.
  if (ICstHandler* inner = GetInnerHandler()) inner->CheckAllConstraints(nullptr, 0, feature, option, why);
  return new CConstraintAction_Poster(why.GetLevel(), *this);
}

bool CCstHandler_Poster::CheckPoster(const std::string& feature, const std::string& option) {
  CCstPosterChecker checker(data_, owner_);
  if (!checker.Check(feature, option)) return false;
  checker.Apply(feature, option);
  return true;
}

bool CConstraintAction_Poster::Execute(const std::string& feature, const std::string& option,
                                       IDeviceModelMgr* manager, CWhyCstInfo& why, ICstHandler* handler,
                                       CCstMessageCreator* creator) {
  // No causes and no changes mean that the value can be set directly. Otherwise the standard
  // action for the level does the work, and if it fails the poster check is skipped. In both cases
  // the check comes last, so it sees the settings after the change.
  if (why.GetCauses().empty() && why.GetChanges().empty()) {
    if (manager) manager->SetValue(feature, option);
    return poster_.CheckPoster(feature, option);
  }
  std::unique_ptr<CConstraintAction> action(CreateConstraintAction(GetLevel()));
  if (!action || !action->Execute(feature, option, manager, why, handler, creator)) return false;
  return poster_.CheckPoster(feature, option);
}

bool CRadioButtons_PageLayoutQDV::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CRadioButtons::Initialize(toolTip)) return false;
  // Kept in a member because the display info made below works with the plain pointer.
  handler_ = std::make_unique<CCstHandler_Poster>(GetDataMgr().GetCstHandler(), GetDataMgr(), GetCtrlWindow());
  std::string feature;
  ReadLayoutFeature(feature);
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  return true;
}

std::u16string CStaticText_CenterMarginInfo::BuildText() {
  IDataMgr& data = GetDataMgr();
  std::string number;
  if (data.GetValue("MaxBookletNumber", number) != S_OK) return {};
  std::u16string shown, format;
  if (!data.GetOptionDisplayName("MaxBookletNumber", number, shown)) shown.clear();
  if (!data.GetFeatureDisplayName("CenterMarginInfo", format)) format.clear();
  // Plain substitution: the display name is never a format of its own.
  const size_t at = format.find(u"%s");
  if (at != std::u16string::npos) format.replace(at, 2, shown);
  return format;
}

LRESULT CStaticText_CenterMarginInfo::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  SetText(BuildText());
  if (GetCtrlWindow()) SetWindowTextW(GetCtrlWindow(), GetText().c_str());
  ApplyState(bits, true);
  return 1;
}

// Only asks; the settings listed as solutions are written by OnKillFocus after a yes.
bool CSpinEditBox_SheetsPerSubsets::AskDropFoldAndStaple(const std::string& number) {
  CstRecordList causes = {{"PageLayout", "Booklet", kCstSelectionChange},
                          {"Divide", "CustomSubsets", kCstSelectionChange},
                          {"BookletFinishing", "FoldAndStaple", kCstSelectionChange}};
  CstRecordList solutions = {{"BookletFinishing", "Off", kCstSelectionChange},
                             {"FoldingType", "Off", kCstSelectionChange}};
  CCstMessage_08 message(&GetDataMgr(), StringLibraries(GetDataMgr()), GetDialog());
  return message.ShowWithParams("SheetsPerSubsets", number, causes, solutions);
}

LRESULT CSpinEditBox_SheetsPerSubsets::OnKillFocus(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  std::u16string previous;
  // Read before the base class handles the message, so that a refusal can bring back the number
  // from before the edit.
  if (data.GetValueW("SheetsPerSubsets", previous) != S_OK) previous.clear();
  const LRESULT result = CSpinEditBox::OnKillFocus(msg);
  if (!IsSubsetOverBookletLimit(data)) return result;
  std::string number;
  if (data.GetValue("SheetsPerSubsets", number) != S_OK) number.clear();
  if (AskDropFoldAndStaple(number)) {
    data.SetValue("BookletFinishing", "Off");
    data.SetValue("FoldingType", "Off");
    // Posted and not sent, so the dialog handles it after this focus message is done.
    if (GetDialog()) PostMessageW(GetDialog(), WM_APP + 1, 0, 0);
  } else {
    // Puts back both the shown text and the stored value. If the earlier value couldn't be read,
    // the box is emptied and nothing is stored.
    if (GetCtrlWindow()) SetWindowTextW(GetCtrlWindow(), previous.c_str());
    if (!previous.empty()) data.SetValueW("SheetsPerSubsets", previous);
  }
  return result;
}

}  // namespace Kvpf
