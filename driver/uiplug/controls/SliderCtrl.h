// The slider and the date-and-time control of the layout (element types 25
// and 24). The slider's position is the feature's value as it stands: its
// conversions hand their argument back, and the controls built on it put
// their own scale between the two.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

class CSliderCtrl : public CCtrlBase {
 public:
  CSliderCtrl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {}

  virtual int PositionToValue(int position) { return position; }
  virtual int ValueToPosition(int value) { return value; }

  int GetMode() const { return mode_; }

 private:
  int32_t mode_ = 1;
};

class CTimeCtrl : public CCtrlBase {
 public:
  CTimeCtrl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {}

 private:
  void* time_ = nullptr;

 public:
  void* GetTimeData() const { return time_; }
};

}  // namespace Kvpf
