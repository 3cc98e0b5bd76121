// Running the rules: one pass over the forced or the normal arrays with the
// proposed option set tentatively, the recursive search for follow-up
// changes, and the adjustment of solutions to a customized driver.
#include "constraints/CstHandler.h"

#include <algorithm>
#include <new>

#include "constraints/ConstraintAction.h"
#include "features/MacroEvaluation.h"
#include "model/IDeviceModelMgr.h"
#include "settings/PreConfigInfo.h"

namespace Kvpf {

// Tries option changes against the loaded rule arrays and collects what they bring along. The
// tentative values in view_ are the working state: EvaluateConstraints puts the proposed option
// there for one pass and takes it back, whereas ResolveChange leaves accepted changes there for
// GetSolutions to turn into a list. GetFinalSolutions then shortens or refuses that list when a
// customized driver locks a feature in it. Create sets description_ before Init, which builds the
// access and the view before the arrays that point at both. It returns null if the handler cannot
// be allocated.
CCstHandler* CCstHandler::Create(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) {
  auto* handler = new (std::nothrow) CCstHandler();
  if (!handler) return nullptr;
  handler->description_ = description;
  handler->Init(manager);
  return handler;
}

bool CCstHandler::Init(IDeviceModelMgr* manager) {
  access_ = std::make_unique<CDXDAccess>(description_);
  view_ = std::make_unique<CCstDMM>(manager);
  LoadConstraintsArrays();
  LoadForcedConstraintsArrays();
  return true;
}

// Entries are numbered from 0 and the loop ends at the first number not found, so a description
// without the keyword adds nothing.
void CCstHandler::LoadArrays(const char* keyword, std::vector<std::unique_ptr<CConstraintsArray>>& into, bool report) {
  DxdNodeHandle entry;
  for (DWORD n = 0; access_->FindNode(nullptr, keyword, n, entry); ++n) {
    auto array = std::make_unique<CConstraintsArray>(access_.get(), view_.get());
    array->Load(entry, report);
    into.push_back(std::move(array));
  }
}

void CCstHandler::LoadConstraintsArrays() {
  LoadArrays("*ConstraintsArray:", normal_, true);
}

void CCstHandler::LoadForcedConstraintsArrays() {
  LoadArrays("*ForcedConstraintsArray:", forced_, true);
}

// Reads the normal entries a second time, with reporting off because the first load had it on, and
// keeps the hide-only ones as separate objects. The rest are freed with the local list.
void CCstHandler::LoadHideConstraintsArrays() {
  std::vector<std::unique_ptr<CConstraintsArray>> all;
  LoadArrays("*ConstraintsArray:", all, false);
  for (auto& a : all)
    if (a->IsHideOnly()) hide_only_.push_back(std::move(a));
}

void CCstHandler::SetDeviceModelMgr(IDeviceModelMgr* manager) {
  if (view_) view_->SetDeviceModelMgr(manager);
}

bool CCstHandler::ShouldChangeSilently(ConstraintLevel level, const CstRecordList& changes) {
  return IsSilentWhileNaviOpen(view_.get(), level, changes);
}

// One pass over one kind of array, gathering results in why. The change is not accepted here: with
// clear false, earlier tentative values survive and the feature goes back to the option it had.
bool CCstHandler::EvaluateConstraints(void* r1, DWORD r2, const std::string& feature, const std::string& option,
                                      CWhyCstInfo& why, bool forced, bool clear) {
  std::string kept;
  const bool had = view_->GetCurrentOption(feature, kept) == S_OK;
  view_->SetTentativeOption(feature, option);
  for (const auto& a : forced ? forced_ : normal_) a->Evaluate(r1, r2, feature, option, why);
  // An option that could not be read before the pass is not invented after it.
  if (had)
    view_->SetTentativeOption(feature, kept);
  else
    view_->RemoveTentativeOption(feature);
  // This drops the tentative values of other features too, so a caller that has built up a set of
  // them must pass false.
  if (clear) view_->ClearTentativeOptions();
  if (ShouldChangeSilently(why.GetLevel(), why.GetChanges())) why.SetLevel(kCstSilentChange);
  return true;
}

bool CCstHandler::CheckConstraints(void* r1, DWORD r2, const std::string& feature, const std::string& option,
                                   CWhyCstInfo& why, bool clear) {
  // Forced rules go first. A level other than kCstNormal after them ends the check, so the normal
  // arrays run only when the forced ones raise nothing.
  if (EvaluateConstraints(r1, r2, feature, option, why, true, clear) && why.GetLevel() != kCstNormal) return true;
  return EvaluateConstraints(r1, r2, feature, option, why, false, clear);
}

bool CCstHandler::CheckConstraintsWithMacroCache(void* r1, DWORD r2, const std::string& feature,
                                                 const std::string& option, CWhyCstInfo& why) {
  CMacroSwitchMapOwned map;
  view_->SetMacroSwitchMap(&map);
  EvaluateConstraints(r1, r2, feature, option, why, true, true);
  EvaluateConstraints(r1, r2, feature, option, why, false, true);
  // Both passes have run by now, whatever the first one found. The map lives on this stack frame
  // and the view keeps a bare pointer to it, so the pointer must be reset before returning.
  view_->SetMacroSwitchMap(nullptr);
  return true;
}

bool CCstHandler::GetConstrainedFeatures(void* r1, DWORD r2, CCstFeaturesInfo& info) {
  for (const auto& a : normal_) a->GetConstrainedFeatures(r1, r2, info);
  CCstFeaturesInfo forced;
  for (const auto& a : forced_) a->GetConstrainedFeatures(r1, r2, forced);
  info.Merge(forced);
  return true;
}

bool CCstHandler::GetConstrainedOptions(void* r1, DWORD r2, const std::string& feature, CCstOptionsInfo& info) {
  for (const auto& a : normal_) a->GetConstrainedOptions(r1, r2, feature, info);
  CCstOptionsInfo forced;
  for (const auto& a : forced_) a->GetConstrainedOptions(r1, r2, feature, forced);
  info.Merge(forced);
  return true;
}

bool CCstHandler::GetHiddenFeatures(CCstFeaturesInfo** info) {
  // The first call reads the rules and later calls return the same result; info may be null when
  // only that first build is wanted.
  if (!hidden_built_) {
    LoadHideConstraintsArrays();
    for (const auto& a : hide_only_) a->GetConstrainedFeatures(nullptr, 0, hidden_cache_);
    hidden_built_ = 1;
  }
  if (info) *info = &hidden_cache_;
  return true;
}

void CCstHandler::RefreshConstrainedFeatures() {
  constrained_cache_.Clear();
  GetConstrainedFeatures(nullptr, 0, constrained_cache_);
}

ConstraintLevel CCstHandler::GetFeatureConstraintLevel(const std::string& feature) {
  return constrained_cache_.LevelOf(feature);
}

bool CCstHandler::EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) {
  auto target = CreateTarget(feature, macro, access_.get(), view_.get());
  if (!target->IsMacro()) return false;
  return static_cast<CTarget_Macro*>(target.get())->GetMacroOptions(out);
}

CConstraintAction* CCstHandler::CreateAction(const std::string& feature, const std::string& option, CWhyCstInfo& why) {
  CheckAllConstraints(nullptr, 0, feature, option, why);
  return CreateConstraintAction(why.GetLevel());
}

// Accepts a change and then, depth first, the changes it brings, leaving them as tentative values.
// Suppose A=1 brings B=2 and B=2 brings A=1: A is already tentative when depth 2 asks for it, so
// the search ends there with true. Changes that keep overturning each other run on until depth 20
// returns false. On failure the values set so far remain, and clearing them is left to the caller.
bool CCstHandler::ResolveChange(void* r1, DWORD r2, const std::string& feature, const std::string& option, bool forced,
                                int depth) {
  if (depth >= kMaxDepth) return false;
  std::string current;
  view_->GetCurrentOption(feature, current);
  // The starting change is examined even if it is already current. GetSolutions relies on this
  // when it sends tentative solutions through the forced rules at depth 0.
  if (depth != 0 && current == option) return true;
  CWhyCstInfo why;
  EvaluateConstraints(r1, r2, feature, option, why, forced, false);
  if (IsNonSelectableLevel(why.GetLevel())) return false;
  // EvaluateConstraints has put the old option back. The new one must be in place before its
  // changes are followed, or their rules would not see it.
  view_->SetTentativeOption(feature, option);
  if (IsChangeLevel(why.GetLevel())) {
    for (const CstRecord& change : why.GetChanges())
      if (!ResolveChange(r1, r2, change.feature, change.option, forced, depth + 1)) return false;
  }
  return true;
}

bool CCstHandler::GetSolutions(void* r1, DWORD r2, const std::string& feature, const std::string& option,
                               CFinalSolutionsInfo& solutions) {
  view_->ClearTentativeOptions();
  if (!ResolveChange(r1, r2, feature, option, false, 0)) {
    view_->ClearTentativeOptions();
    return false;
  }
  for (const auto& [f, o] : view_->GetTentativeOptions()) solutions.AddSolution(f, o);
  bool result = solutions.Contains(feature, option);
  if (result) {
    view_->RemoveTentativeOption(feature);
    const CstRecordList copied = solutions.GetList();
    // A refusal by the forced rules does not end the search; the outcome rests on whether the list
    // still contains the proposed pair afterwards.
    for (const CstRecord& s : copied) ResolveChange(r1, r2, s.feature, s.option, true, 0);
    for (const auto& [f, o] : view_->GetTentativeOptions()) solutions.AddSolution(f, o);
    result = solutions.Contains(feature, option);
  }
  view_->ClearTentativeOptions();
  return result;
}

// ---------------------------------------------------------------- overrides

bool CCstHandler_Override::GetSolutions(void* r1, DWORD r2, const std::string& feature, const std::string& option,
                                        CFinalSolutionsInfo& solutions) {
  // The inner handler is passed, not this one: GetFinalSolutions calls GetSolutions on its
  // argument, so passing this would come straight back here without end. A null inner handler
  // gives false.
  return GetFinalSolutions(GetInnerHandler(), r1, r2, feature, option, solutions);
}

CConstraintAction* CCstHandler_Override::CreateAction(const std::string& feature, const std::string& option,
                                                      CWhyCstInfo& why) {
  CheckAllConstraints(nullptr, 0, feature, option, why);
  return CreateConstraintAction(why.GetLevel());
}

// ---------------------------------------------------------------- customization

namespace {

// Whether G may take P: P is not marked non-selectable and every change that
// checking it brings is selectable for its own feature.
bool IsPossible(ICstHandler* handler, const std::string& feature, const std::string& option, bool clear,
                CWhyCstInfo* why_out = nullptr) {
  CCstOptionsInfo options;
  handler->GetConstrainedOptions(nullptr, 0, feature, options);
  if (const auto* r = options.Find(option); r && IsNonSelectableLevel(r->level)) return false;
  CWhyCstInfo why;
  handler->CheckConstraints(nullptr, 0, feature, option, why, clear);
  // Direct changes are examined, but not what those changes would bring in turn.
  for (const CstRecord& change : why.GetChanges()) {
    CCstOptionsInfo change_options;
    handler->GetConstrainedOptions(nullptr, 0, change.feature, change_options);
    if (const auto* r = change_options.Find(change.option); r && IsNonSelectableLevel(r->level)) return false;
  }
  // Filled on success only; after a false return the caller's object is unchanged.
  if (why_out) *why_out = why;
  return true;
}

// Returns true when the solutions may be applied, possibly shortened, and false when a locked
// feature stands in the way. Even then the list may carry a replacement paper size, marked by
// apply_anyway.
bool AdjustSolutions(ICstHandler* handler, const std::string& feature, CFinalSolutionsInfo& solutions) {
  CCstDMM* view = handler->GetCstDMM();
  const CstRecordList& list = solutions.GetList();
  if (feature == "Orientation" &&
      std::any_of(list.begin(), list.end(), [](const CstRecord& s) { return s.feature == "MarginShiftPosition"; }))
    return true;

  auto* cst = dynamic_cast<CCstHandler*>(handler);
  CDXDAccess* access = cst ? cst->GetAccess() : nullptr;
  // An override is unwrapped one level to reach the access of the handler inside. With no access,
  // no solution counts as locked and the list passes unchanged.
  if (!access) {
    if (auto* over = dynamic_cast<CCstHandler_Override*>(handler))
      if (auto* inner = dynamic_cast<CCstHandler*>(over->GetInnerHandler())) access = inner->GetAccess();
  }
  CCustomizeInfo customize(access);
  CstRecordList remaining;
  std::vector<std::string> removed;
  for (const CstRecord& s : list) {
    // A lock matters only if it holds the feature at another option; a solution that sets the
    // locked option itself stays.
    if (access && customize.IsNotChange(s.feature) && !customize.IsLockedTo(s.feature, s.option))
      removed.push_back(s.feature);
    else
      remaining.push_back(s);
  }
  if (removed.empty()) return true;

  if (feature == "MultipleUp" && std::find(removed.begin(), removed.end(), "ImageOrder") != removed.end()) {
    bool ok = true;
    // The remaining changes are set together first and checked with clear false, so that each is
    // judged with the others in place.
    for (const CstRecord& s : remaining) view->SetTentativeOption(s.feature, s.option);
    for (const CstRecord& s : remaining) ok = ok && IsPossible(handler, s.feature, s.option, false);
    for (const std::string& r : removed) {
      if (!ok) break;
      std::string current;
      view->GetCurrentOption(r, current);
      CWhyCstInfo why;
      ok = IsPossible(handler, r, current, false, &why);
      // Keeping a locked feature as it is must not pull a remaining change elsewhere. If the list
      // has MultipleUp at 4 and the current ImageOrder brings MultipleUp at 2, the shortened list
      // is refused.
      for (const CstRecord& change : why.GetChanges())
        for (const CstRecord& s : remaining)
          if (ok && change.feature == s.feature && change.option != s.option) ok = false;
    }
    view->ClearTentativeOptions();
    if (ok) {
      solutions.Clear();
      for (const CstRecord& s : remaining) solutions.AddSolution(s.feature, s.option);
      return true;
    }
  }

  solutions.SetNoSolution(true);
  std::vector<std::string> installable;
  if (view->GetOptionKeywords("InstallableOptionList", installable, 0) == S_OK)
    for (const std::string& r : removed)
      if (std::find(installable.begin(), installable.end(), r) != installable.end())
        solutions.SetInstallableConflict(true);

  solutions.apply_anyway = false;
  if (feature == "PaperSize") {
    std::string fallback;
    std::string committed;
    // A fallback is sought only when the committed size is unreadable or not possible. The first
    // DefaultOption value is tried, then the sizes in keyword order until one passes.
    bool committed_possible =
        view->GetCommittedOption("PaperSize", committed) == S_OK && IsPossible(handler, "PaperSize", committed, true);
    std::vector<std::string> defaults;
    if (!committed_possible && view->GetFeatureAttributeValues("PaperSize", "DefaultOption", defaults) == S_OK &&
        !defaults.empty()) {
      if (IsPossible(handler, "PaperSize", defaults.front(), true)) {
        fallback = defaults.front();
      } else {
        std::vector<std::string> sizes;
        view->GetOptionKeywords("PaperSize", sizes, 0);
        for (const std::string& s : sizes) {
          if (IsPossible(handler, "PaperSize", s, true)) {
            fallback = s;
            break;
          }
        }
      }
    }
    if (!fallback.empty()) {
      // The fallback replaces the whole list while the function still returns false, so a caller
      // has to look at apply_anyway as well.
      solutions.Clear();
      solutions.AddSolution("PaperSize", fallback);
      solutions.apply_anyway = true;
    }
  }
  return false;
}

}  // namespace

bool GetFinalSolutions(ICstHandler* handler, void* r1, DWORD r2, const std::string& feature, const std::string& option,
                       CFinalSolutionsInfo& solutions) {
  if (!handler) return false;
  // A change the rules cannot resolve stays unresolved; the customization can
  // only narrow what the rules found.
  if (!handler->GetSolutions(r1, r2, feature, option, solutions)) return false;
  CCstDMM* view = handler->GetCstDMM();
  IDeviceModelMgr* manager = view ? view->GetDeviceModelMgr() : nullptr;
  if (!manager || !manager->IsCustomizedDriver()) return true;
  return AdjustSolutions(handler, feature, solutions);
}

bool EvaluateConstraintMacro(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager, const std::string& macro,
                             const std::string& feature, std::vector<std::string>& results) {
  if (!description) return false;
  // A temporary access and view serve this one macro, with no rule arrays loaded. They are
  // declared before the target, which gets pointers to them, and so outlive it.
  CDXDAccess access(description);
  CCstDMM view(manager);
  auto target = CreateTarget(feature, macro, &access, &view);
  if (!target->IsMacro()) return false;
  return static_cast<CTarget_Macro*>(target.get())->GetMacroOptions(results);
}

}  // namespace Kvpf
