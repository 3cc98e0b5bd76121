// The spin edit boxes: a number box and the up-down control beside it,
// shown, hidden, enabled and dimmed as one control. An arrow changes the
// stored value by one step, held to the feature's range: one whole number,
// or one unit of the last decimal place shown in the user's unit.
#pragma once

#include <string>

#include "EditBox.h"
#include "pal/controls.h"

namespace Kvpf {

class CSpinEditBox : public CEditBox_Value {
 public:
  CSpinEditBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);

  bool Initialize(CToolTip* toolTip) override;
  void RefreshWindows() override;
  bool IsCtrlId(int id) override;
  bool IsCtrlWindow(HWND window) override;
  LRESULT OnDeltaPos(CMsgInfo& msg) override;
  void OnFeatureRebound() override;
  // Drops the thousands separators the up-down control writes; a text
  // longer than the feature's digits is undone.
  LRESULT OnUpdate(CMsgInfo& msg) override;

  virtual int GetSpinId() { return spinId_; }

 private:
  int spinId_;
};

class CSpinEditBox_Decimal : public CEditBox_Decimal {
 public:
  CSpinEditBox_Decimal(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                       int decimals, int scale, bool unitAware);

  bool Initialize(CToolTip* toolTip) override;
  void RefreshWindows() override;
  bool IsCtrlId(int id) override;
  bool IsCtrlWindow(HWND window) override;
  LRESULT OnDeltaPos(CMsgInfo& msg) override;
  void OnFeatureRebound() override;
  bool Validate() override;

  virtual int GetSpinId() { return spinId_; }
  // The display integer one arrow step away, held to the range.
  virtual int GetSpinValue(const NMUPDOWN& updown);

 private:
  int spinId_;
};

}  // namespace Kvpf
