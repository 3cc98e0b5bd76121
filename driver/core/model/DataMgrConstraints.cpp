// The data manager's constraint operations: a change of a setting goes
// through the action that the constraint handler decides for it, and the
// constraint questions of the user interface reach the attached handler.
#include <memory>

#include "constraints/ConstraintAction.h"
#include "constraints/CstHandler.h"
#include "constraints/CstMessage.h"
#include "model/DataMgr.h"
#include "util/CoreUtil.h"

namespace Kvpf {

// The caller owns the returned object; both owner-window overloads hold it in a unique_ptr.
// Allocation with nothrow gives null on failure, which those overloads turn into false.
CCstMessageCreator* CDataMgr::CreateDefaultMessageCreator(HWND owner) {
  std::u16string libraries;
  // After a failed look-up the creator gets an empty string, whatever the call may have left in
  // it.
  if (!Layout()->GetDefaultResourceDll("String", libraries)) libraries.clear();
  return new (std::nothrow) CCstMessageCreator(this, libraries, owner);
}

// The message creator lives just for this call. If it can't be made, the change is refused before
// the handler is asked.
bool CDataMgr::ChangeOption(const std::string& feature, LONG option, ICstHandler* handler, HWND owner) {
  std::unique_ptr<CCstMessageCreator> creator(CreateDefaultMessageCreator(owner));
  return creator && ChangeOption(feature, option, handler, creator.get());
}

bool CDataMgr::ChangeOption(const std::string& feature, LONG option, ICstHandler* handler,
                            CCstMessageCreator* creator) {
  // The number becomes text here, so numeric and textual options share one path through the string
  // overload.
  return ChangeOption(feature, IntToString(option), handler, creator);
}

bool CDataMgr::ChangeOption(const std::string& feature, const std::string& option, ICstHandler* handler, HWND owner) {
  std::unique_ptr<CCstMessageCreator> creator(CreateDefaultMessageCreator(owner));
  return creator && ChangeOption(feature, option, handler, creator.get());
}

// The two other creator paths end here. The handler is the one passed in, not the attached one
// from GetCstHandler(), and the creator stays the caller's property.
bool CDataMgr::ChangeOption(const std::string& feature, const std::string& option, ICstHandler* handler,
                            CCstMessageCreator* creator) {
  IDeviceModelMgr* manager = GetDeviceModelMgr();
  if (!handler || !manager) return false;
  CWhyCstInfo why;
  // CreateAction must run before Execute, because the same `why` object is handed to both: what
  // the handler records there is available to the action. A null action means false and nothing
  // executed.
  std::unique_ptr<CConstraintAction> action(handler->CreateAction(feature, option, why));
  return action && action->Execute(feature, option, manager, why, handler, creator);
}

// Takes the same decision step as ChangeOption but passes on neither a message creator nor `why`,
// which serves only the CreateAction call here.
bool CDataMgr::ChangeOptionSilently(const std::string& feature, const std::string& option, ICstHandler* handler) {
  IDeviceModelMgr* manager = GetDeviceModelMgr();
  if (!handler || !manager) return false;
  CWhyCstInfo why;
  std::unique_ptr<CConstraintAction> action(handler->CreateAction(feature, option, why));
  return action && action->ExecuteSilently(feature, option, manager, handler);
}

// False can mean that no handler is attached or that the handler itself returned false; callers
// can't tell the two apart. Without a handler `info` is left untouched.
bool CDataMgr::GetConstrainedFeatures(void* r1, DWORD r2, CCstFeaturesInfo& info) {
  ICstHandler* handler = GetCstHandler();
  return handler && handler->GetConstrainedFeatures(r1, r2, info);
}

bool CDataMgr::GetHiddenFeatures(CCstFeaturesInfo** info) {
  ICstHandler* handler = GetCstHandler();
  // With no handler attached `*info` isn't written, so the pointer may be read only after true.
  return handler && handler->GetHiddenFeatures(info);
}

bool CDataMgr::GetConstrainedOptions(void* r1, DWORD r2, const std::string& feature, CCstOptionsInfo& info) {
  ICstHandler* handler = GetCstHandler();
  return handler && handler->GetConstrainedOptions(r1, r2, feature, info);
}

bool CDataMgr::CheckAllConstraints(void* r1, DWORD r2, const std::string& feature, const std::string& option,
                                   CWhyCstInfo& why) {
  ICstHandler* handler = GetCstHandler();
  return handler && handler->CheckAllConstraints(r1, r2, feature, option, why);
}

bool CDataMgr::CheckConstraintsWithMacroCache(void* r1, DWORD r2, const std::string& feature, const std::string& option,
                                              CWhyCstInfo& why) {
  ICstHandler* handler = GetCstHandler();
  return handler && handler->CheckConstraintsWithMacroCache(r1, r2, feature, option, why);
}

bool CDataMgr::GetFinalSolutions(void* r1, DWORD r2, const std::string& feature, const std::string& option,
                                 CFinalSolutionsInfo& solutions) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // namespace function. Unlike in the neighbouring methods, a null handler is passed on rather
  // than answered here.
  return Kvpf::GetFinalSolutions(GetCstHandler(), r1, r2, feature, option, solutions);
}

void CDataMgr::RefreshConstrainedFeatures() {
  if (ICstHandler* handler = GetCstHandler()) handler->RefreshConstrainedFeatures();
}

ConstraintLevel CDataMgr::GetFeatureConstraintLevel(const std::string& feature) {
  ICstHandler* handler = GetCstHandler();
  // Level 0 is also the answer when no handler is attached.
  return handler ? handler->GetFeatureConstraintLevel(feature) : 0;
}

bool CDataMgr::EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) {
  ICstHandler* handler = GetCstHandler();
  return handler && handler->EvaluateMacro(macro, feature, out);
}

}  // namespace Kvpf
