// The entries of the save-to-mailbox, e-mail job confirmation and web page
// dialogs: a mailbox number shown empty for 0 that takes digits only, a
// mailbox password whose refusal names the passcode's minimum digits, and
// e-mail address and URL boxes whose dialog's OK is usable only while they
// hold text, both as the user types and through the constraint answers.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "EditBox.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

// The e-mail dialog's item that takes the focus while the dialog closes.
inline constexpr int kEmailCloseFocusItem = 3604;

class CEditBox_MailBoxNumber : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  // "0" is shown as an empty box.
  void SetEditText(const std::u16string& text) override;
  // Empty (stored as 0) or digits whose number, scaled, lies in the range;
  // a number beyond 32 bits is refused, never wrapped.
  bool IsInvalidText(std::u16string& text) override;
};

class CEditBox_MailboxPassword : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  ~CEditBox_MailboxPassword() override;
  // The passcode message with the minimum digits of "MinDigitPasscode".
  void ShowInputError() override;
};

// Enables the dialog's button of that layout name while the text is not
// empty; nothing when the button cannot be found.
void EnableOk(IDataMgr& data, HWND dialog, const std::string& okName, const std::u16string& text);

class CEditBox_EmailAddress : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  ~CEditBox_EmailAddress() override;
  // The address is not checked when the dialog closes: the focus moves on.
  bool Validate() override;
  LRESULT OnUpdate(CMsgInfo& msg) override;
  bool IsCancelPending() override;
};

class CEditBox_URL : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  ~CEditBox_URL() override;
  LRESULT OnUpdate(CMsgInfo& msg) override;
};

// The OK buttons' constraint answer: dimmed while the text feature is
// empty, else the inner handler's.
class CCstHandler_TextOk : public CCstHandler_Override {
 public:
  CCstHandler_TextOk(ICstHandler* inner, IDataMgr& dataMgr, const char* textFeature)
      : CCstHandler_Override(inner), dataMgr_(dataMgr), textFeature_(textFeature) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& dataMgr_;
  const char* textFeature_;
};

class CCstHandler_EmailAddressOk : public CCstHandler_TextOk {
 public:
  CCstHandler_EmailAddressOk(ICstHandler* inner, IDataMgr& dataMgr)
      : CCstHandler_TextOk(inner, dataMgr, "EMailAddress") {}
  ~CCstHandler_EmailAddressOk() override;
};

class CCstHandler_URLOk : public CCstHandler_TextOk {
 public:
  CCstHandler_URLOk(ICstHandler* inner, IDataMgr& dataMgr) : CCstHandler_TextOk(inner, dataMgr, "SpecifyURL") {}
  ~CCstHandler_URLOk() override;
};

// An OK button that owns its decorator.
template <typename Handler>
class CButton_TextOk : public CButton {
 public:
  using CButton::CButton;
  bool Initialize(CToolTip* toolTip) override;
  ICstHandler* GetHandler() const { return handler_.get(); }

 private:
  std::unique_ptr<Handler> handler_;
};

class CButton_EmailAddressOk : public CButton_TextOk<CCstHandler_EmailAddressOk> {
 public:
  using CButton_TextOk::CButton_TextOk;
  ~CButton_EmailAddressOk() override;
};

class CButton_URLOk : public CButton_TextOk<CCstHandler_URLOk> {
 public:
  using CButton_TextOk::CButton_TextOk;
  ~CButton_URLOk() override;
};

}  // namespace Kvpf
