// The feature-specific controls of the tab margin shift page and of the
// mailbox, e-mail and URL entries that the advanced tabs open. Made by the
// control creator by layout name; until the tabs bring their own behaviour
// they work as their bases do.
#pragma once

#include <string>

#include "Button.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "OwnedPart.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "StaticText.h"
// The mailbox, e-mail address and URL entries.
#include "MailboxEmailURLControls.h"

namespace Kvpf {

class CComboBox_TabMarginShift : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CRadioButtons_TabMarginShiftUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;

 private:
  COwned<> part_;
};

class CSpinEditBox_TabMarginShiftValue : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;

 private:
  COwned<> part_;
};

class CStaticText_TabMarginShiftUnitsText : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;

 private:
  COwned<> part_;
};

}  // namespace Kvpf
