// Kvpf::CHotKeyEvent: the keys a text field of a control hands to the
// dialog rather than to the field: F1 for help, Alt+D and Alt+H (the
// defaults and help buttons) and Alt with an access key of the dialog. The
// edit boxes and edit combo boxes subclass their edit windows and offer
// every message to one event made on the stack.
#pragma once

#include "CtrlBase.h"
#include "MsgInfo.h"
#include "model/DataMgr.h"

namespace Kvpf {

class CHotKeyEvent {
 public:
  CHotKeyEvent(const CMsgInfo& msg, IDataMgr& dataMgr, CCtrlBase& control, HWND editWindow, HWND dialog)
      : msg_(msg.message, msg.wParam, msg.lParam, msg.dialog),
        dataMgr_(dataMgr),
        control_(control),
        editWindow_(editWindow),
        dialog_(dialog) {}
  virtual ~CHotKeyEvent() = default;

  // Non-zero when the key was handled: the field's procedure returns it and
  // the key goes no further.
  virtual LRESULT OnKey();

  // The virtual key of an access-key character: digits and letters of
  // either case; 0 for any other character.
  static UINT KeyOfAccessCharacter(char character);

 protected:
  CMsgInfo msg_;
  IDataMgr& dataMgr_;
  CCtrlBase& control_;
  HWND editWindow_;
  HWND dialog_;
};

// Alt+D in a field whose text cannot be taken keeps the focus there instead
// of pressing the defaults button.
class CHotKeyEvent_DeleteAction : public CHotKeyEvent {
 public:
  using CHotKeyEvent::CHotKeyEvent;
  LRESULT OnKey() override;
};

}  // namespace Kvpf
