// The tab margin shift page: a template chooses how far the image moves on
// tab stock. The templates fix the amount and the unit themselves; only
// "Custom" lets the user type the amount and choose its unit, so the value
// box, the unit radios and the unit text are dimmed for every other
// template.
#pragma once

#include <memory>
#include <string>

#include "ComboBox.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

// Dims its control's feature unless "TabMarginShift" is "Custom".
class CCstHandler_TabMarginShift : public CCstHandler_Override {
 public:
  CCstHandler_TabMarginShift(ICstHandler* inner, IDataMgr& dataMgr)
      : CCstHandler_Override(inner), dataMgr_(dataMgr) {}
  ~CCstHandler_TabMarginShift() override = default;
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& dataMgr_;
};

// The shift a template fixes, in tenths of a millimetre; false for a
// template that keeps the user's value.
bool TabMarginShiftTemplateValue(const std::string& shift, LONG& value);

class CComboBox_TabMarginShift : public CComboBox {
 public:
  using CComboBox::CComboBox;
  // The chosen template also writes its amount.
  LRESULT OnSelChange(CMsgInfo& msg) override;
};

class CSpinEditBox_TabMarginShiftValue : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  bool Initialize(CToolTip* toolTip) override;
  // A template's amount wins over a value stored before.
  LRESULT UpdateState(LPARAM arg) override;

 private:
  std::unique_ptr<CCstHandler_TabMarginShift> handler_;
};

class CRadioButtons_TabMarginShiftUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;
  bool Initialize(CToolTip* toolTip) override;
  // A template's unit is checked and written; the radios always refresh.
  int GetDisplayState() override;

 private:
  std::unique_ptr<CCstHandler_TabMarginShift> handler_;
};

class CStaticText_TabMarginShiftUnitsText : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_TabMarginShift> handler_;
};

}  // namespace Kvpf
