// The controls that reach beyond the driver: the live-link and logo
// pictures, the output colour and method controls that move up without a
// finisher, the installable options page (each hand-made change forgets
// the printer address auto-configuration found) and the bidirectional
// communication page with its request for the printer's configuration.
// The watermark and form tab's own controls come with it.
#pragma once

#include <memory>
#include <string>

#include "pal/types.h"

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

// The printer's web page for an address the printer reported: an IPv4 or
// IPv6 literal (bracketed) or a host name; empty for anything else.
std::u16string PrinterWebAddress(const std::string& address);

// Starts the bidirectional-communication program of the data manager's
// printer with " -u"; false when the model names none or it did not start.
bool StartBidiProgram(IDataMgr& data);

// The picture shown while the bidirectional-communication program reports a
// live link ("BidiLink" under the printer's "Printer Bidi" key, read every
// 5 seconds). A timer still running when the control goes is stopped.
class CActionBitmap_BidiLink : public CActionBitmap {
 public:
  static constexpr UINT_PTR kRequestTimer = 1;
  static constexpr UINT kPeriod = 5000;
  struct LinkRecord {
    HANDLE printer;
    std::u16string subkey;
  };

  using CActionBitmap::CActionBitmap;
  ~CActionBitmap_BidiLink() override;
  bool Initialize(CToolTip* toolTip) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT WindowProc(CMsgInfo& msg) override;
  LRESULT OnClick(CMsgInfo& msg) override;

  DWORD GetLinkValue() const { return link_; }
  bool HasLinkRecord() const { return link_record_ != nullptr; }

 private:
  std::unique_ptr<LinkRecord> link_record_;
  DWORD link_ = 0;
};

// The maker's logo; a click opens the address of string 8311.
class CActionBitmap_Corporation : public CActionBitmap {
 public:
  static constexpr UINT kAddressText = 8311;
  using CActionBitmap::CActionBitmap;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT OnClick(CMsgInfo& msg) override;
};

class CBitmapCtrl_OutputColor : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;
  bool Initialize(CToolTip* toolTip) override;
};

// The combos of the output colour and method: moved up with the plain
// layout, hidden for a feature the model lacks.
class CComboBox_OutputColor : public CComboBox {
 public:
  using CComboBox::CComboBox;
  bool Initialize(CToolTip* toolTip) override;
};

class CComboBox_OutputMethod : public CComboBox_OutputColor {
 public:
  using CComboBox_OutputColor::CComboBox_OutputColor;
};

// The installable options' defaults, both creep sizes' defaults and the
// solutions of opening every property.
class CButton_DefaultOptions : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
};

// Asks the printer for its configuration; usable without permission to
// change settings.
class CButton_GetprinterInfomation : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  int GetEnableState(int state) override { return state; }
};

class CComboBox_SettingsToChange : public CComboBox {
 public:
  using CComboBox::CComboBox;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

// The request's result; empty each time its page opens.
class CEdit_ADCResult : public CEditBox {
 public:
  using CEditBox::CEditBox;
  LRESULT OnInitDialog(LPARAM arg) override;
  int GetEnableState(int state) override { return state; }
};

// The installable options, each with its current setting; a double click
// steps an option to its next selectable value.
class CListBox_OptionList : public CListBox {
 public:
  using CListBox::CListBox;
  // Shown while its feature is, usable while it is neither dimmed nor
  // hidden: the sheet's permission does not dim it (a double click then
  // changes nothing, but the options stay readable).
  void RefreshWindow(HWND window) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  void DrawItemIcon(const DRAWITEMSTRUCT&) override {}
  void DrawItemText(const DRAWITEMSTRUCT& drawItem) override;
  void ApplyState(int bits, bool valueChanged) override;
  virtual LRESULT OnItemDoubleClick(CMsgInfo& msg);

 private:
  int rowHeight_ = 0;
};

// Radio buttons whose buttons stand for options of their own.
class CRadioButtons_Option : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  ~CRadioButtons_Option() override = 0;
};
inline CRadioButtons_Option::~CRadioButtons_Option() = default;

// On and Off; choosing On asks the printer for its configuration first.
class CRadioButtons_BiDirectionalCommunication : public CRadioButtons_Option {
 public:
  static constexpr int kOnItem = 30096;
  using CRadioButtons_Option::CRadioButtons_Option;
  LRESULT OnCommand(CMsgInfo& msg) override;
  bool IsRadioChecked(const std::string& name);
  virtual void RunDeviceQuery();
};

// The driver's name of the sheet's printer, in the bold title font.
class CStaticText_ProductName : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT UpdateState(LPARAM arg) override;
  void SetTitleFont() override { CCtrlBase::SetTitleFont(); }
  bool IsTitleBold() override { return true; }
};

}  // namespace Kvpf
