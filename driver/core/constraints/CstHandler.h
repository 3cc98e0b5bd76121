// Kvpf::CCstHandler: the constraint engine's front. It loads every rule of
// the description once, answers which features and options are constrained
// at which level and what a proposed change would cause, finds the follow-up
// changes of a conflict (the solutions) and makes the action that applies a
// change or refuses it. CCstHandler_Override is the base of the handlers that
// dialogs wrap around it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "constraints/Constraint.h"
#include "constraints/CstResults.h"

namespace Kvpf {

// Answers questions about option rules through one interface, so that a plain handler and a
// wrapper around it can be used alike. CCstHandler works from its own rule arrays, which share one
// view of the options, and its answers depend on the tentative values held there.
// CCstHandler_Override forwards most calls, but adjusts the inner handler's solutions to the
// customization and runs its own check before making an action. A CCstHandler needs Init before
// use, which Create takes care of.
class CConstraintAction;
class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

class ICstHandler {
 public:
  virtual ~ICstHandler() = default;
  // CCstHandler adds to what info already holds, so a caller that reuses the object clears it
  // first, as RefreshConstrainedFeatures does.
  virtual bool GetConstrainedFeatures(void* reserved1, DWORD reserved2, CCstFeaturesInfo& info) = 0;
  // Points `info` at the handler's own hidden-features information.
  virtual bool GetHiddenFeatures(CCstFeaturesInfo** info) = 0;
  virtual bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                                     CCstOptionsInfo& info) = 0;
  // With clear true, CCstHandler drops the tentative values of all features after the check; false
  // keeps them, so that several changes can be judged together.
  virtual bool CheckConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                                CWhyCstInfo& why, bool clear) = 0;
  virtual bool CheckConstraintsWithMacroCache(void* reserved1, DWORD reserved2, const std::string& feature,
                                              const std::string& option, CWhyCstInfo& why) = 0;
  // Goes through the virtual CheckConstraints, so a handler that overrides only that method
  // changes this check and the actions built on it too.
  virtual bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                   const std::string& option, CWhyCstInfo& why) {
    return CheckConstraints(reserved1, reserved2, feature, option, why, true);
  }
  // False means that no usable set of changes was found. CCstHandler lists the asked change along
  // with its follow-ups, so a successful list from it is not empty.
  virtual bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                            CFinalSolutionsInfo& solutions) = 0;
  // Has to run before GetFeatureConstraintLevel can give useful answers: CCstHandler looks levels
  // up in a cache that starts empty and changes only here.
  virtual void RefreshConstrainedFeatures() = 0;
  virtual ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) = 0;
  // CCstHandler returns false and leaves out untouched when the text is not a macro.
  virtual bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) = 0;
  // A new action for the level the check of the change decides; the caller deletes it.
  virtual CConstraintAction* CreateAction(const std::string& feature, const std::string& option, CWhyCstInfo& why) = 0;
  // The view stays the property of the handler that made it, and an override without an inner
  // handler returns null.
  virtual CCstDMM* GetCstDMM() = 0;
  virtual bool IsSelectableLevel(ConstraintLevel level) = 0;
};

class CCstHandler : public ICstHandler {
 public:
  // Follow-up changes are followed this many levels deep (0 to 19).
  static constexpr int kMaxDepth = 20;

  // Leaves the view and the access null. EvaluateConstraints uses the view without a check, so
  // Init must have run before a rule is tried.
  CCstHandler() = default;
  ~CCstHandler() override = default;
  // The arrays hold raw pointers to this handler's own view and access, which a copy could not
  // take over.
  CCstHandler(const CCstHandler&) = delete;
  CCstHandler& operator=(const CCstHandler&) = delete;

  // A handler over the description with its rules loaded; the caller owns it.
  static CCstHandler* Create(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager);

  bool GetConstrainedFeatures(void* reserved1, DWORD reserved2, CCstFeaturesInfo& info) override;
  bool GetHiddenFeatures(CCstFeaturesInfo** info) override;
  bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                             CCstOptionsInfo& info) override;
  bool CheckConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                        CWhyCstInfo& why, bool clear) override;
  bool CheckConstraintsWithMacroCache(void* reserved1, DWORD reserved2, const std::string& feature,
                                      const std::string& option, CWhyCstInfo& why) override;
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;
  void RefreshConstrainedFeatures() override;
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;
  bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) override;
  CConstraintAction* CreateAction(const std::string& feature, const std::string& option, CWhyCstInfo& why) override;
  CCstDMM* GetCstDMM() override { return view_.get(); }
  bool IsSelectableLevel(ConstraintLevel level) override { return !IsNonSelectableLevel(level); }

  virtual void SetDeviceModelMgr(IDeviceModelMgr* manager);
  // CheckConstraints and ResolveChange both run their passes through this method, so an override
  // affects checks and solutions alike.
  virtual bool EvaluateConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                   const std::string& option, CWhyCstInfo& why, bool forced, bool clear);
  virtual bool ShouldChangeSilently(ConstraintLevel level, const CstRecordList& changes);
  // Meant to run once per handler. A second call would replace the view and the access while the
  // arrays loaded before still point at the old ones, and would append the same entries again.
  virtual bool Init(IDeviceModelMgr* manager);
  virtual void LoadConstraintsArrays();
  virtual void LoadHideConstraintsArrays();
  virtual void LoadForcedConstraintsArrays();
  // The accepted changes are left in the view's tentative values, where GetSolutions collects
  // them; the return value tells only whether the search succeeded.
  virtual bool ResolveChange(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                             bool forced, int depth);
  virtual bool IsChangeLevel(ConstraintLevel level) { return IsChangeLevelValue(level); }

  CDXDAccess* GetAccess() { return access_.get(); }
  CDeviceDescription_PlugIn* GetDescription() { return description_; }
  const std::vector<std::unique_ptr<CConstraintsArray>>& NormalArrays() const { return normal_; }
  const std::vector<std::unique_ptr<CConstraintsArray>>& ForcedArrays() const { return forced_; }

 private:
  void LoadArrays(const char* keyword, std::vector<std::unique_ptr<CConstraintsArray>>& into, bool report);

  CDeviceDescription_PlugIn* description_ = nullptr;
  // Declared, like access_, before the arrays that point at both. Members are destroyed in reverse
  // order, so the arrays go while their pointers are still valid.
  std::unique_ptr<CCstDMM> view_;
  std::unique_ptr<CDXDAccess> access_;
  std::vector<std::unique_ptr<CConstraintsArray>> normal_;
  // Separate objects loaded from the normal entries a second time, not references into normal_;
  // empty until GetHiddenFeatures first needs them.
  std::vector<std::unique_ptr<CConstraintsArray>> hide_only_;
  std::vector<std::unique_ptr<CConstraintsArray>> forced_;
  CCstFeaturesInfo constrained_cache_;
  CCstFeaturesInfo hidden_cache_;
  // Set after the first build and not reset, so hide_only_ is filled once and gets no duplicates.
  BYTE hidden_built_ = 0;
};

// Forwards through GetInnerHandler, so a derived class can supply the inner handler its own way.
// The plain forwarding calls do not test for null and need an inner handler to be there.
class CCstHandler_Override : public ICstHandler {
 public:
  explicit CCstHandler_Override(ICstHandler* inner) : inner_(inner) {}
  ~CCstHandler_Override() override = default;

  bool GetConstrainedFeatures(void* reserved1, DWORD reserved2, CCstFeaturesInfo& info) override {
    return GetInnerHandler()->GetConstrainedFeatures(reserved1, reserved2, info);
  }
  bool GetHiddenFeatures(CCstFeaturesInfo** info) override { return GetInnerHandler()->GetHiddenFeatures(info); }
  bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                             CCstOptionsInfo& info) override {
    return GetInnerHandler()->GetConstrainedOptions(reserved1, reserved2, feature, info);
  }
  bool CheckConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                        CWhyCstInfo& why, bool clear) override {
    return GetInnerHandler()->CheckConstraints(reserved1, reserved2, feature, option, why, clear);
  }
  bool CheckConstraintsWithMacroCache(void* reserved1, DWORD reserved2, const std::string& feature,
                                      const std::string& option, CWhyCstInfo& why) override {
    return GetInnerHandler()->CheckConstraintsWithMacroCache(reserved1, reserved2, feature, option, why);
  }
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;
  void RefreshConstrainedFeatures() override { GetInnerHandler()->RefreshConstrainedFeatures(); }
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override {
    return GetInnerHandler()->GetFeatureConstraintLevel(feature);
  }
  bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) override {
    return GetInnerHandler()->EvaluateMacro(macro, feature, out);
  }
  CConstraintAction* CreateAction(const std::string& feature, const std::string& option, CWhyCstInfo& why) override;
  CCstDMM* GetCstDMM() override { return inner_ ? inner_->GetCstDMM() : nullptr; }
  bool IsSelectableLevel(ConstraintLevel level) override { return GetInnerHandler()->IsSelectableLevel(level); }

  virtual ICstHandler* GetInnerHandler() { return inner_; }

 private:
  // Not owned: the destructor leaves it alone, so whoever made it must keep it alive as long as
  // this wrapper is used.
  ICstHandler* inner_;
};

// The handler's solutions, adjusted to the driver customization when the
// device model manager's package is customized.
bool GetFinalSolutions(ICstHandler* handler, void* reserved1, DWORD reserved2, const std::string& feature,
                       const std::string& option, CFinalSolutionsInfo& solutions);

}  // namespace Kvpf
