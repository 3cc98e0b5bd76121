// The slider and the date-and-time control of the layout (element types 25
// and 24), each bound to an integer feature. The slider's position is the
// feature's value as it stands: its conversions hand their argument back,
// and the controls built on it put their own scale between the two. The
// time control shows the value as a time of day: the hour in bits 8 to 15,
// the minute in bits 0 to 7.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

class CSliderCtrl : public CCtrlBase {
 public:
  CSliderCtrl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {}

  LRESULT OnInitDialog(LPARAM arg) override { return UpdateState(arg); }
  LRESULT OnHScroll(CMsgInfo& msg) override { return OnScroll(msg); }
  void OnFeatureRebound() override { InitControl(); }
  void OnStateChanged() override { RefreshControl(); }

  // WM_HSCROLL and WM_VSCROLL of the trackbar, by request code: a page step
  // writes without messages, the thumb's own moves through the rules; the
  // line, top and bottom codes are left to the thumb's final position.
  virtual LRESULT OnScroll(CMsgInfo& msg);
  // Title, range and step from the feature.
  virtual void InitControl();
  // The thumb at the value, then the shown state.
  virtual void RefreshControl();
  virtual LRESULT OnThumbPosition(CMsgInfo& msg);
  virtual int PositionToValue(int position) { return position; }
  virtual int ValueToPosition(int value) { return value; }
  virtual LRESULT PageIncrease(CMsgInfo& msg);
  virtual LRESULT PageDecrease(CMsgInfo& msg);
  // The step from "*Frequency:"; kept when the attribute cannot be read.
  virtual void ReadFrequency();
  virtual int GetFrequency() { return step_; }

 private:
  int GetThumbPosition();
  LRESULT PageStep(CMsgInfo& msg, int delta);

  int32_t step_ = 1;
};

class CTimeCtrl : public CCtrlBase {
 public:
  CTimeCtrl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {}

  // The picker and the child window last found in it.
  bool IsCtrlWindow(HWND window) override;
  LRESULT OnInitDialog(LPARAM arg) override { return UpdateState(arg); }
  LRESULT OnDateTimeChange(CMsgInfo& msg) override;
  void OnFeatureRebound() override { InitControl(); }
  void OnStateChanged() override { RefreshControl(); }

  // The title, then the format " HH : mm".
  virtual void InitControl();
  // The picker's hour and minute from the value, date and seconds kept.
  virtual void RefreshControl();

  HWND GetChildWindow() const { return child_; }

  // The stored value of a time and the hour and minute of a value.
  static int EncodeTime(int hour, int minute) { return ((hour & 0xFF) << 8) | (minute & 0xFF); }
  static int HourOf(int value) { return (value >> 8) & 0xFF; }
  static int MinuteOf(int value) { return value & 0xFF; }

 private:
  int ReadTimeValue();
  void WriteTimeValue(int value);

  HWND child_ = nullptr;
};

}  // namespace Kvpf
