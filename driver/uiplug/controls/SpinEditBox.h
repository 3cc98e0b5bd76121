// The spin edit boxes: a number box and the up-down control beside it,
// shown, hidden, enabled and dimmed as one control. An arrow changes the
// stored value by one step, held to the feature's range: one whole number,
// or one unit of the last decimal place shown in the user's unit.
#pragma once

#include <string>

#include "EditBox.h"
#include "pal/controls.h"

namespace Kvpf {

// The up-down control ("SubResource" of the layout) that goes with a number
// box: its windows count as the box's, and it is shown, hidden, enabled and
// dimmed with it.
template <typename Box>
class CSpinArrows : public Box {
 public:
  template <typename... Args>
  CSpinArrows(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, Args... args)
      : Box(uiInfo, dataMgr, dialog, name, args...), spinId_(SpinIdOf(dataMgr, name)) {}

  // False, with the arrows hidden too, for a feature not in the model.
  bool Initialize(CToolTip* toolTip) override {
    Box::Initialize(toolTip);
    if (this->IsFeatureInModel()) return true;
    if (HWND arrows = GetArrows()) {
      ShowWindow(arrows, SW_HIDE);
      EnableWindow(arrows, FALSE);
    } else {
      this->SetDisplayState(kDspHidden, nullptr);
    }
    return false;
  }
  void RefreshWindows() override {
    this->RefreshWindow(nullptr);
    if (HWND arrows = GetArrows()) CCtrlBase::RefreshWindow(arrows);
  }
  bool IsCtrlId(int id) override { return id != 0 && (id == this->GetCtrlId() || id == spinId_); }
  bool IsCtrlWindow(HWND window) override {
    return window && (window == this->GetCtrlWindow() || (spinId_ && window == GetArrows()));
  }

  virtual int GetSpinId() { return spinId_; }

 protected:
  HWND GetArrows() { return spinId_ ? GetDlgItem(this->GetDialog(), spinId_) : nullptr; }
  void SetArrowRange(int minimum, int maximum) {
    if (spinId_)
      SendDlgItemMessageW(this->GetDialog(), spinId_, UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
  }

 private:
  static int SpinIdOf(IDataMgr& data, const std::string& name);

  int spinId_;
};

class CSpinEditBox : public CSpinArrows<CEditBox_Value> {
 public:
  CSpinEditBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);

  LRESULT OnDeltaPos(CMsgInfo& msg) override;
  void OnFeatureRebound() override;
  // Drops the thousands separators the up-down control writes; a text
  // longer than the feature's digits is undone.
  LRESULT OnUpdate(CMsgInfo& msg) override;
};

class CSpinEditBox_Decimal : public CSpinArrows<CEditBox_Decimal> {
 public:
  CSpinEditBox_Decimal(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                       int decimals, int scale, bool unitAware)
      : CSpinArrows(uiInfo, dataMgr, dialog, name, decimals, scale, unitAware) {}

  LRESULT OnDeltaPos(CMsgInfo& msg) override;
  void OnFeatureRebound() override;
  bool Validate() override;

  // The display integer one arrow step away, held to the range.
  virtual int GetSpinValue(const NMUPDOWN& updown);
};

// A length kept in whole millimetres, shown in the user's unit: whole
// millimetres, tenths of an inch or whole points.
class CSpinEditBox_WholeMillimetres : public CSpinEditBox_Decimal {
 public:
  CSpinEditBox_WholeMillimetres(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CSpinEditBox_Decimal(uiInfo, dataMgr, dialog, name, 0, 1, true) {}

  // Millimetres and inches convert as a length in tenths does with the one
  // more place inches take; points go through tenths.
  int ToStored(int number) override;
  int ToDisplay(int value) override;
};

}  // namespace Kvpf
