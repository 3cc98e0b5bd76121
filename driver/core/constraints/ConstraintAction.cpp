// What each outcome level does with a change: apply it with its solutions,
// tell or ask the user first, or refuse it.
#include "constraints/ConstraintAction.h"

#include <memory>
#include <new>

#include "constraints/CstHandler.h"
#include "constraints/CstMessage.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {

namespace {

std::unique_ptr<CCstMessage> Make(CCstMessage* message) {
  return std::unique_ptr<CCstMessage>(message);
}

}  // namespace

bool CConstraintAction::ApplySolutions(IDeviceModelMgr* manager, const CstRecordList& solutions) {
  if (!manager) return false;
  for (const CstRecord& s : solutions) manager->SetValue(s.feature, s.option);
  return true;
}

bool CConstraintAction::WarningsShown(IDeviceModelMgr* manager) {
  std::string value;
  return manager && manager->GetValue("WarningDisplaying", value) == S_OK && value == "Show";
}

bool CConstraintAction::NoSolutions(IDeviceModelMgr* manager, CFinalSolutionsInfo& solutions,
                                    CCstMessageCreator* creator) {
  if (solutions.apply_anyway) ApplySolutions(manager, solutions.GetList());
  if (solutions.IsNoSolution() && creator) {
    if (auto message =
            Make(creator->CreateMessageById(solutions.IsInstallableConflict() ? "WARNING_115" : "WARNING_113")))
      message->Show();
  }
  return false;
}

bool CConstraintAction::ExecuteSilently(const std::string& feature, const std::string& option, IDeviceModelMgr* manager,
                                        ICstHandler* handler) {
  CFinalSolutionsInfo solutions;
  if (GetFinalSolutions(handler, nullptr, 0, feature, option, solutions))
    return ApplySolutions(manager, solutions.GetList());
  if (solutions.apply_anyway) ApplySolutions(manager, solutions.GetList());
  return false;
}

bool CConstraintAction_Normal::Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager,
                                       CWhyCstInfo&, ICstHandler* handler, CCstMessageCreator*) {
  return ExecuteSilently(feature, option, manager, handler);
}

bool CConstraintAction_Normal::ExecuteSilently(const std::string& feature, const std::string& option,
                                               IDeviceModelMgr* manager, ICstHandler*) {
  return manager && manager->SetValue(feature, option) == S_OK;
}

bool CConstraintAction_SilentChange::Execute(const std::string& feature, const std::string& option,
                                             IDeviceModelMgr* manager, CWhyCstInfo&, ICstHandler* handler,
                                             CCstMessageCreator* creator) {
  CFinalSolutionsInfo solutions;
  if (!GetFinalSolutions(handler, nullptr, 0, feature, option, solutions))
    return NoSolutions(manager, solutions, creator);
  return ApplySolutions(manager, solutions.GetList());
}

bool CConstraintAction_Change::Execute(const std::string& feature, const std::string& option, IDeviceModelMgr* manager,
                                       CWhyCstInfo& why, ICstHandler* handler, CCstMessageCreator* creator) {
  CFinalSolutionsInfo solutions;
  if (!GetFinalSolutions(handler, nullptr, 0, feature, option, solutions))
    return NoSolutions(manager, solutions, creator);
  if (creator && WarningsShown(manager)) {
    // The user is told; the change goes ahead whatever the answer.
    if (auto message = Make(creator->CreateMessage(kCstChange, why.GetMessageId())))
      message->Ask(feature, option, solutions.GetList());
  }
  return ApplySolutions(manager, solutions.GetList());
}

bool CConstraintAction_Selection::Execute(const std::string& feature, const std::string& option,
                                          IDeviceModelMgr* manager, CWhyCstInfo& why, ICstHandler* handler,
                                          CCstMessageCreator* creator) {
  CFinalSolutionsInfo solutions;
  if (!GetFinalSolutions(handler, nullptr, 0, feature, option, solutions))
    return NoSolutions(manager, solutions, creator);
  // The user is always asked; no answer is no consent.
  auto message = Make(creator ? creator->CreateMessage(kCstSelection, why.GetMessageId()) : nullptr);
  if (!message || !message->Ask(feature, option, solutions.GetList())) return false;
  return ApplySolutions(manager, solutions.GetList());
}

bool CConstraintAction_SelectionChange::Execute(const std::string& feature, const std::string& option,
                                                IDeviceModelMgr* manager, CWhyCstInfo& why, ICstHandler* handler,
                                                CCstMessageCreator* creator) {
  CFinalSolutionsInfo solutions;
  if (!GetFinalSolutions(handler, nullptr, 0, feature, option, solutions)) {
    // Nothing found is a refusal, whether or not a fall-back was applied:
    // reporting success here would claim a change that never happened.
    return NoSolutions(manager, solutions, creator);
  }
  if (creator && WarningsShown(manager)) {
    auto message = Make(creator->CreateMessage(kCstSelectionChange, why.GetMessageId()));
    if (!message) return false;
    auto* confirm = dynamic_cast<CCstMessage_08*>(message.get());
    const bool agreed = confirm ? confirm->ShowWithParams(feature, option, why.GetCauses(), solutions.GetList())
                                : message->Ask(feature, option, solutions.GetList());
    if (!agreed) return false;
  }
  return ApplySolutions(manager, solutions.GetList());
}

bool CConstraintAction_NotAllow::Execute(const std::string& feature, const std::string& option, IDeviceModelMgr*,
                                         CWhyCstInfo& why, ICstHandler*, CCstMessageCreator* creator) {
  if (creator) {
    if (auto message = Make(creator->CreateMessage(kCstNotAllow, why.GetMessageId())))
      message->Ask(feature, option, why.GetCauses());
  }
  return false;
}

CConstraintAction* CreateConstraintAction(ConstraintLevel level) {
  switch (level) {
    case kCstNormal:
    case kCstMarked:
      return new (std::nothrow) CConstraintAction_Normal(level);
    case kCstSilentChange:
      return new (std::nothrow) CConstraintAction_SilentChange(level);
    case kCstChange:
      return new (std::nothrow) CConstraintAction_Change(level);
    case kCstSelectionChange:
      return new (std::nothrow) CConstraintAction_SelectionChange(level);
    case kCstSelection:
      return new (std::nothrow) CConstraintAction_Selection(level);
    case kCstNotAllow:
      return new (std::nothrow) CConstraintAction_NotAllow(level);
    default:
      return new (std::nothrow) CConstraintAction_NoSolution(level);
  }
}

}  // namespace Kvpf
