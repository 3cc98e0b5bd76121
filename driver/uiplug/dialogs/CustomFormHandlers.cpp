/*
 * Decides what the Add and Share check boxes, the Delete button and the size boxes may do, from
 * the number of forms, their maxima and the access right. EvaluateCustomFormCounts works on plain
 * values, and the handlers feed it or test the same counts themselves. Each handler takes the
 * inner handler's answer first and then adds to it. The one state kept here is the remembered
 * share default, which a check can switch to "Off".
 */
#include "CustomFormHandlers.h"

#include <algorithm>
#include <exception>

namespace Kvpf {

namespace {

// A function-local static, created as "On" at the first call; the getter and the setter below work
// on this one string.
std::string& RememberedShare() {
  static std::string value = "On";
  return value;
}

std::string ReadOr(IDataMgr& dataMgr, const std::string& feature, const std::string& fallback) {
  std::string value;
  return dataMgr.GetValue(feature, value) == S_OK ? value : fallback;
}

// Raises a level to dimmed but keeps a stricter one; this relies on the enumerators being ordered
// by severity.
ConstraintLevel AtLeastDimout(ConstraintLevel level) {
  return std::max(level, kCstDimout);
}

}  // namespace

std::string ReadSetting(IDataMgr& dataMgr, const std::string& feature) {
  return ReadOr(dataMgr, feature, "");
}

const std::string& GetRememberedShareDefault() {
  return RememberedShare();
}
void SetRememberedShareDefault(const std::string& value) {
  RememberedShare() = value;
}

// The first count rule that matches returns, so its message wins over the access rule at the end.
// With maxima of 10 common and 20 local forms, 10 common and 5 local turn Share off with
// WARNING_99 when both boxes are "On". With 10 and 20, adding is refused whatever Share says. With
// 5 and 20, it is refused only for Share "Off".
CustomFormRuleResult EvaluateCustomFormCounts(const CustomFormCounts& c, const std::string& add,
                                              const std::string& share) {
  CustomFormRuleResult r;
  const bool adding = add == "On";
  if (c.common >= c.maxCommon && c.local < c.maxLocal) {
    // Set even when Add is "Off", so the remembered default changes although no rule may apply.
    r.forgetShare = true;
    if (adding && share == "On") {
      r.applies = true;
      r.level = kCstSelection;
      r.shareOff = true;
      r.messageId = "WARNING_99";
      return r;
    }
  } else if (c.common >= c.maxCommon) {
    if (adding && (share == "On" || share == "Off")) {
      r.applies = true;
      r.level = kCstNotAllow;
      r.messageId = "WARNING_100";
      return r;
    }
  } else if (c.local >= c.maxLocal && adding && share == "Off") {
    r.applies = true;
    r.level = kCstNotAllow;
    r.messageId = "WARNING_100";
    return r;
  }
  // Reached when no count rule returned. It carries no message and turns Share off whatever the
  // two values are.
  if (c.access == 1) {
    r.applies = true;
    r.level = kCstSilentChange;
    r.shareOff = true;
  }
  return r;
}

CustomFormCounts ReadCustomFormCounts(CForm& forms) {
  CustomFormCounts c;
  c.local = static_cast<LONG>(forms.GetLocalFormCount());
  c.common = static_cast<LONG>(forms.GetCommonFormCount());
  c.maxLocal = forms.GetMaxLocalForm();
  c.maxCommon = forms.GetMaxCommonForm();
  c.access = forms.TryDBAccess();
  return c;
}

// False for an unreadable, empty or "None" selection, and also when the key matches no registered
// form.
bool FindSelectedForm(IDataMgr& dataMgr, CForm& forms, PaperFormInfo& out) {
  std::string key;
  if (dataMgr.GetValue("CustomFormListView", key) != S_OK || key.empty() || key == "None") return false;
  return forms.FindByKeyword(key, out);
}

bool CCstHandler_constID826::CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                                 const std::string& option, CWhyCstInfo& why) {
  // A failed inner check ends here, before the count rules can touch the result or the remembered
  // default.
  if (!GetInnerHandler()->CheckAllConstraints(reserved1, reserved2, feature, option, why)) return false;
  if (!forms_) return true;
  try {
    std::string add = ReadOr(dataMgr_, "AddCustomForm", "Off");
    std::string share = ReadOr(dataMgr_, "ShareCustomForm", "Off");
    // The option under test replaces the stored value of its own box, so the rules judge the pair
    // as it would be after the change.
    if (feature == "ShareCustomForm") share = option;
    if (feature == "AddCustomForm") add = option;
    const CustomFormRuleResult r = EvaluateCustomFormCounts(ReadCustomFormCounts(*forms_), add, share);
    // Must come before the test of applies, since the default is also forgotten when no rule
    // applies.
    if (r.forgetShare) SetRememberedShareDefault("Off");
    if (!r.applies) return true;
    why.SetLevel(r.level);
    if (!r.messageId.empty()) why.SetMessageId(r.messageId);
    if (r.shareOff) why.AddChange("ShareCustomForm", "Off", r.level);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool CCstHandler_AddCustomForm::GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature,
                                             const std::string& option, CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_constID826::GetSolutions(reserved1, reserved2, feature, option, solutions)) return false;
  if (!GetForms()) return true;
  const CustomFormCounts c = ReadCustomFormCounts(*GetForms());
  if (c.common >= c.maxCommon && c.local <= c.maxLocal && ReadOr(GetDataMgr(), "ShareCustomForm", "") == "On")
    solutions.AddSolution("ShareCustomForm", "Off");
  // Without access to common forms, turning Share off is offered whatever its present value is.
  if (c.access == 1) solutions.AddSolution("ShareCustomForm", "Off");
  return true;
}

ConstraintLevel CCstHandler_ShareCustomForm::GetFeatureConstraintLevel(const std::string& feature) {
  ConstraintLevel level = CCstHandler_constID826::GetFeatureConstraintLevel(feature);
  if (!GetForms()) return level;
  const CustomFormCounts c = ReadCustomFormCounts(*GetForms());
  if (c.access == 1) level = AtLeastDimout(level);
  // Dims Share while only local forms still have room and Add is "On"; with Add "Off" the count
  // alone does not dim it.
  if (c.common >= c.maxCommon && c.local < c.maxLocal && ReadOr(GetDataMgr(), "AddCustomForm", "") == "On")
    level = AtLeastDimout(level);
  return level;
}

ConstraintLevel CCstHandler_DeleteCustomForm::GetFeatureConstraintLevel(const std::string& feature) {
  ConstraintLevel level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  PaperFormInfo form;
  if (!forms_ || !FindSelectedForm(dataMgr_, *forms_, form)) return level;
  const DWORD access = forms_->TryDBAccess();
  // With access 1 a selected common form cannot be deleted, but a per-user one still can.
  if ((access == 1 && form.FormType == kFormCommon) || (access == 2 && form.SpoolerFlags == 2))
    level = AtLeastDimout(level);
  return level;
}

ConstraintLevel CCstHandler_Decimal_CustomForm::GetFeatureConstraintLevel(const std::string& feature) {
  ConstraintLevel level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  PaperFormInfo form;
  // Without a selected row the level stays as the inner handler gave it, so the size of a new form
  // can be entered.
  if (forms_ && FindSelectedForm(dataMgr_, *forms_, form) && !forms_->IsModifiable(form, forms_->TryDBAccess()))
    level = AtLeastDimout(level);
  return level;
}

}  // namespace Kvpf
