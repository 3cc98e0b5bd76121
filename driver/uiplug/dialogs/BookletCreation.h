// The booklet creation dialog's controls and the booklet limit they keep: a
// folded-and-stapled booklet divided into custom subsets holds no more
// sheets per subset than the model folds ("MaxBookletNumber"). The divide,
// finishing and folding groups wrap the core rules in a handler that brings
// the subset size down to the limit with the change; the subset box turns
// the finishing off when the user types more.
#pragma once

#include <memory>
#include <string>

#include "BookletLimit.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "constraints/CstHandler.h"
#include "model/DataMgr.h"

namespace Kvpf {

// The limit rule for one change: the change to `option` of the handler's
// feature makes it silent (or, under QDV for the divide group, a question
// naming its causes) and brings "SheetsPerSubsets" down to the limit.
class CCstHandler_BookletLimit : public CCstHandler_Override {
 public:
  CCstHandler_BookletLimit(ICstHandler* inner, IDataMgr& data, const char* feature, const char* option)
      : CCstHandler_Override(inner), data_(data), feature_(feature), option_(option) {}
  bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                           CWhyCstInfo& why) override;
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;

 protected:
  // Whether the change trips the limit.
  virtual bool IsTriggered(const std::string& feature, const std::string& option);
  // The level the change takes and the causes it names.
  virtual void Mark(CWhyCstInfo& why) { why.SetLevel(kCstSilentChange); }
  IDataMgr& Data() { return data_; }

 private:
  IDataMgr& data_;
  const char* feature_;
  const char* option_;
};

// "Divide" to "CustomSubsets" with fold and staple; under QDV the user is
// asked, with the four settings that cause it.
class CCstHandler_Divide : public CCstHandler_BookletLimit {
 public:
  CCstHandler_Divide(ICstHandler* inner, IDataMgr& data)
      : CCstHandler_BookletLimit(inner, data, "Divide", "CustomSubsets") {}

 protected:
  bool IsTriggered(const std::string& feature, const std::string& option) override;
  void Mark(CWhyCstInfo& why) override;
};

// "BookletFinishing" to "FoldAndStaple" with custom subsets, under PS only.
class CCstHandler_BookletFinishing : public CCstHandler_BookletLimit {
 public:
  CCstHandler_BookletFinishing(ICstHandler* inner, IDataMgr& data)
      : CCstHandler_BookletLimit(inner, data, "BookletFinishing", "FoldAndStaple") {}

 protected:
  bool IsTriggered(const std::string& feature, const std::string& option) override;
};

// A radio group whose display information goes through a handler of its
// own, made around the core handler at its first initialisation.
template <typename Handler>
class CRadioButtons_WithHandler : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  bool Initialize(CToolTip* toolTip) override {
    if (handler_) return true;
    if (!CRadioButtons::Initialize(toolTip)) return false;
    handler_ = std::make_unique<Handler>(GetDataMgr().GetCstHandler(), GetDataMgr());
    std::string feature;
    ReadLayoutFeature(feature);
    SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
    return true;
  }
  ICstHandler* GetOwnHandler() const { return handler_.get(); }

 private:
  std::unique_ptr<Handler> handler_;
};

class CRadioButtons_Divide : public CRadioButtons_WithHandler<CCstHandler_Divide> {
 public:
  using CRadioButtons_WithHandler::CRadioButtons_WithHandler;
};

class CRadioButtons_BookletFinishing : public CRadioButtons_WithHandler<CCstHandler_BookletFinishing> {
 public:
  using CRadioButtons_WithHandler::CRadioButtons_WithHandler;
};

// Sheets per subset: a count above the limit turns the booklet finishing
// and the folding off as the box is left.
class CEditBox_SheetsPerSubsets : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  LRESULT OnKillFocus(CMsgInfo& msg) override;
};

// The centre margin in whole millimetres or in inches to the tenth. The
// margin is kept in whole millimetres; in points it is not shown.
class CSpinEditBox_CenterMarginWidth : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  int ToStored(int number) override;
  int ToDisplay(int value) override;
};

// The same conversions, for a unit (0 millimetres, 1 inches, 2 points):
// shown hundredths of an inch to tenths of a millimetre, whole millimetres
// rounded half up; and back, to the nearest tenth of an inch, cut instead
// of rounded at or beyond the range's ends.
int CenterMarginToStored(int unit, int shown);
int CenterMarginToShown(int unit, int stored, int maximum, int minimum);

}  // namespace Kvpf
