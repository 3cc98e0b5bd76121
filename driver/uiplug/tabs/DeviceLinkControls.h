// The feature-specific controls of the watermark and form tab and of the
// device links: the watermark list with its new, edit and delete buttons,
// the form registration, the stamping tool's settings, the link and logo
// pictures, the output colour and method, and the printer information
// retrieval with its installable options. Made by the control creator by
// layout name; until the tab brings their own behaviour they work as their
// bases do, except that the retrieval's controls are never dimmed for lack
// of permission.
#pragma once

#include <memory>
#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "ListBox.h"
#include "RadioButtons.h"
#include "StaticText.h"
#include "SwbHandler.h"
#include "WatermarkLists.h"
#include "tabs/FormRegistration.h"
#include "tabs/WatermarkFormControls.h"
#include "tabs/LayoutWatermarkControls.h"

namespace Kvpf {

// The picture that starts the printer's bidirectional program. A request
// still waiting when the control goes is dropped with its timer.
class CActionBitmap_BidiLink : public CActionBitmap {
 public:
  static constexpr UINT_PTR kRequestTimer = 1;
  struct PendingRequest {
    std::u16string text;
  };

  using CActionBitmap::CActionBitmap;
  ~CActionBitmap_BidiLink() override {
    if (pending_) {
      pending_.reset();
      KillTimer(GetCtrlWindow(), kRequestTimer);
    }
  }

 protected:
  std::unique_ptr<PendingRequest> pending_;
};

class CActionBitmap_Corporation : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
};

class CBitmapCtrl_OutputColor : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;
};

class CButton_DefaultOptions : public CButton {
 public:
  using CButton::CButton;
};

class CButton_GetprinterInfomation : public CButton {
 public:
  using CButton::CButton;
  int GetEnableState(int state) override { return state; }
};

class CComboBox_OutputColor : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CComboBox_OutputMethod : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CComboBox_SettingsToChange : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CEdit_ADCResult : public CEditBox {
 public:
  using CEditBox::CEditBox;
  int GetEnableState(int state) override { return state; }
};

class CListBox_OptionList : public CListBox {
 public:
  using CListBox::CListBox;
};

// Radio buttons whose buttons stand for options of their own.
class CRadioButtons_Option : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  ~CRadioButtons_Option() override = 0;
};
inline CRadioButtons_Option::~CRadioButtons_Option() = default;

class CRadioButtons_BiDirectionalCommunication : public CRadioButtons_Option {
 public:
  using CRadioButtons_Option::CRadioButtons_Option;
};

class CStaticText_ProductName : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

}  // namespace Kvpf
