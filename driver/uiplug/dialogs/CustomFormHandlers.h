// The rules of the custom form dialog that the device description does not
// write: how many common (spooler) and per-user forms may exist, what a
// user without the right to change the spooler's forms may do, and which
// of the dialog's controls a selected form dims. They wrap the core
// constraint handler and ask the forms facade at each call.
#pragma once

#include <string>

#include "constraints/CstHandler.h"
#include "constraints/CstResults.h"
#include "model/DataMgr.h"
#include "settings/CustomForms.h"
// StringLibraries: the resource libraries the dialogs' messages come from.
#include "TabCommons.h"

namespace Kvpf {

// A setting's value; empty when it cannot be read.
std::string ReadSetting(IDataMgr& dataMgr, const std::string& feature);

// The share default a new form starts with: "On" when the plug-in loads.
const std::string& GetRememberedShareDefault();
void SetRememberedShareDefault(const std::string& value);

// What the count rules read of the forms facade.
struct CustomFormCounts {
  LONG local = 0;
  LONG common = 0;
  LONG maxLocal = 0;
  LONG maxCommon = 0;
  DWORD access = 3;  // 1 no common forms, 2 added but not changed, 3 full rights
};

// The outcome of the count rules for one Add and Share value pair.
struct CustomFormRuleResult {
  bool applies = false;  // false: the description's result stands
  ConstraintLevel level = kCstNormal;
  std::string messageId;
  bool shareOff = false;     // the change also turns "ShareCustomForm" off, at `level`
  bool forgetShare = false;  // the remembered share default becomes "Off"
};

CustomFormRuleResult EvaluateCustomFormCounts(const CustomFormCounts& counts, const std::string& add,
                                              const std::string& share);
CustomFormCounts ReadCustomFormCounts(CForm& forms);

// The count rules, run after the core's check of a change of the Add or
// Share check box.
class CCstHandler_constID826 : public CCstHandler_Override {
 public:
  CCstHandler_constID826(ICstHandler* inner, IDataMgr& dataMgr, CForm* forms)
      : CCstHandler_Override(inner), dataMgr_(dataMgr), forms_(forms) {}
  bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                           CWhyCstInfo& why) override;

 protected:
  IDataMgr& GetDataMgr() { return dataMgr_; }
  CForm* GetForms() { return forms_; }

 private:
  IDataMgr& dataMgr_;
  CForm* forms_;
};

class CCstHandler_AddCustomForm : public CCstHandler_constID826 {
 public:
  using CCstHandler_constID826::CCstHandler_constID826;
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;
};

class CCstHandler_ShareCustomForm : public CCstHandler_constID826 {
 public:
  using CCstHandler_constID826::CCstHandler_constID826;
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;
};

// Dims Delete for a selected form the user may not remove.
class CCstHandler_DeleteCustomForm : public CCstHandler_Override {
 public:
  CCstHandler_DeleteCustomForm(ICstHandler* inner, IDataMgr& dataMgr, CForm* forms)
      : CCstHandler_Override(inner), dataMgr_(dataMgr), forms_(forms) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& dataMgr_;
  CForm* forms_;
};

// Dims the size boxes for a selected form that may not be overwritten.
class CCstHandler_Decimal_CustomForm : public CCstHandler_Override {
 public:
  CCstHandler_Decimal_CustomForm(ICstHandler* inner, CForm* forms, IDataMgr& dataMgr)
      : CCstHandler_Override(inner), forms_(forms), dataMgr_(dataMgr) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  CForm* forms_;
  IDataMgr& dataMgr_;
};

// The form of the list row the user selected ("CustomFormListView").
bool FindSelectedForm(IDataMgr& dataMgr, CForm& forms, PaperFormInfo& out);

}  // namespace Kvpf
