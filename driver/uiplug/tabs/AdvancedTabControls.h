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
// The tab margin shift page.
#include "TabMarginShiftControls.h"

namespace Kvpf {

class CButton_EmailAddressOk : public CButton {
 public:
  using CButton::CButton;

 private:
  COwned<> part_;
};

class CButton_URLOk : public CButton {
 public:
  using CButton::CButton;

 private:
  COwned<> part_;
};

class CEditBox_EmailAddress : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_MailboxPassword : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_URL : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_MailBoxNumber : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
};

}  // namespace Kvpf
