// The identity a job carries for the printer's accounting and for held
// jobs: the controls of the accounting dialog, the secure and sample print
// dialogs and the print-time user details popup, and the rules they share.
// The job owner name, the billing ID, the secure-print user ID and their
// passwords are typed into edit boxes whose texts are cut to what the
// device takes while the user types; the boxes that choose how a name is
// given never ask the user, and changing them empties the password that
// went with the old way.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

// The name of the logged-on user as the printer's user ID: cut to the
// "*MaxLength:" of "SecurePrintUserID" in characters under PJL UTF-8, else
// in bytes of the system's ANSI code page without splitting a double-byte
// character; string 13076 of the resource library when the name cannot be
// read (not cut).
bool GetLoginNameUserID(std::u16string& out, IDataMgr& dataMgr);

// The window of a layout element's attribute ("Resource" or "Title") in the
// dialog; null when the layout names none or the dialog holds no such item.
HWND FindLayoutWindow(IDataMgr& dataMgr, HWND dialog, const std::string& name, const char* attribute);
// Enables or disables a layout element's control and its label together,
// when both exist.
void EnableLayoutControl(IDataMgr& dataMgr, HWND dialog, const std::string& name, bool enable);
// The account mode's variant of a paired accounting setting: "_Admin" for
// "Administrator", "_User" otherwise.
std::string AccountModeFeature(IDataMgr& dataMgr, const char* base);
// A text setting read or written as the settings keep texts: an empty text
// is read and written as the empty option.
bool ReadText(IDataMgr& dataMgr, const std::string& feature, std::u16string& out);
HRESULT WriteText(IDataMgr& dataMgr, const std::string& feature, const std::u16string& text);

// ---------------------------------------------------------------- handlers

// "UseTool" is hidden unless the accounting tool may be offered.
class CCstHandler_AccountingSystem : public CCstHandler_Override {
 public:
  CCstHandler_AccountingSystem(ICstHandler* inner, bool toolOffered)
      : CCstHandler_Override(inner), toolOffered_(toolOffered) {}
  bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                             CCstOptionsInfo& info) override;

 private:
  bool toolOffered_;
};

// The boxes that choose how a name is given: a choice is applied at once,
// with its solutions and without a question; the solutions also empty
// `clearedFeature`.
class CCstHandler_SilentModeChange : public CCstHandler_Override {
 public:
  CCstHandler_SilentModeChange(ICstHandler* inner, IDataMgr& dataMgr) : CCstHandler_Override(inner), dataMgr_(dataMgr) {}
  bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                           CWhyCstInfo& why) override;
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;
  // The setting the change empties.
  virtual std::string ClearedFeature() = 0;

 protected:
  IDataMgr& dataMgr_;
};

// Changing how the job owner name is given empties the job owner password
// of the account mode.
class CCstHandler_SpecifyJobOwnerName_ComboBox : public CCstHandler_SilentModeChange {
 public:
  using CCstHandler_SilentModeChange::CCstHandler_SilentModeChange;
  std::string ClearedFeature() override { return AccountModeFeature(dataMgr_, "JobOwnerNamePassword"); }
};

// Changing how the secure-print user ID is given empties the passcode.
class CCstHandler_SpecifySecurePrintUserID_ComboBox : public CCstHandler_SilentModeChange {
 public:
  using CCstHandler_SilentModeChange::CCstHandler_SilentModeChange;
  std::string ClearedFeature() override { return "SecurePrintPasscode"; }
};

// The popup's OK is dimmed while the identification it waits for is empty.
class CCstHandler_EnterUserDetailsOk : public CCstHandler_Override {
 public:
  CCstHandler_EnterUserDetailsOk(ICstHandler* inner, IDataMgr& dataMgr) : CCstHandler_Override(inner), dataMgr_(dataMgr) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& dataMgr_;
};

// ---------------------------------------------------------------- combo boxes

// A combo box whose display information answers to a handler it owns.
class CComboBox_WithHandler : public CComboBox {
 public:
  using CComboBox::CComboBox;
  ~CComboBox_WithHandler() override;

 protected:
  // Binds the display information to the handler, which the box keeps.
  bool BindHandler(CCstHandler_Override* handler);

 private:
  std::unique_ptr<CCstHandler_Override> handler_;
};

class CComboBox_AccountingSystem : public CComboBox_WithHandler {
 public:
  using CComboBox_WithHandler::CComboBox_WithHandler;
  bool Initialize(CToolTip* toolTip) override;
};

class CComboBox_SpecifyJobOwnerName : public CComboBox_WithHandler {
 public:
  using CComboBox_WithHandler::CComboBox_WithHandler;
  bool Initialize(CToolTip* toolTip) override;
};

class CComboBox_SpecifySecurePrintUserID : public CComboBox_WithHandler {
 public:
  using CComboBox_WithHandler::CComboBox_WithHandler;
  bool Initialize(CToolTip* toolTip) override;
};

// ---------------------------------------------------------------- edit boxes

// The job owner name: any of the device's characters, not blanks alone; the
// text is cut to the limit as it is typed.
class CEditBox_JobOwnerName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  LRESULT OnUpdate(CMsgInfo& msg) override;
  bool IsValidLength(const std::u16string& text) override;
};

// The accounting dialog's job owner name: the login name, read-only, when
// the box is bound to "JobOwnerName_LoginName".
class CEditBox_JobOwnerName_Init : public CEditBox_JobOwnerName {
 public:
  using CEditBox_JobOwnerName::CEditBox_JobOwnerName;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  bool Validate() override;

  const std::u16string& GetLoginName() const { return loginName_; }

 private:
  bool IsLoginNameBound() { return GetFeature() == "JobOwnerName_LoginName"; }
  std::u16string loginName_;
};

// The billing ID: as the job owner name, and its password box and label
// follow whether it is empty.
class CEditBox_BillingID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;
  LRESULT OnUpdate(CMsgInfo& msg) override;
  bool IsValidLength(const std::u16string& text) override;
};

// Passwords: single-byte characters; an empty one is always accepted.
class CEditBox_JobOwnerNamePassword : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  bool IsValidLength(const std::u16string& text) override;
};

// The billing ID password and the passcode: at least "MinDigitPasscode"
// characters when the dialog is applied; a dimmed box is not checked.
class CEditBoxSBCS_MinDigits : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  bool Validate() override;
  void ShowInputError() override;
};

class CEditBox_BillingIDPassword : public CEditBoxSBCS_MinDigits {
 public:
  using CEditBoxSBCS_MinDigits::CEditBoxSBCS_MinDigits;
};

// The accounting defaults: in user mode on a sheet that may not change the
// printer's settings, only the user's own accounting settings go back.
class CButton_DefaultAccounting : public CButton {
 public:
  using CButton::CButton;
  int GetEnableState(int state) override;
  void RestoreDefaults() override;

 private:
  bool IsRestricted();
};

// The held job's user ID; an empty one empties and dims the passcode.
class CEditBox_SecurePrintUserID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;
  LRESULT OnUpdate(CMsgInfo& msg) override;
  bool IsValidLength(const std::u16string& text) override;
};

// The user ID of a model that may take the login name: read-only with the
// login name while "SpecifySecurePrintUserID" is "LoginName".
class CEditBox_SecurePrintUserID_Init : public CEditBox_SecurePrintUserID {
 public:
  using CEditBox_SecurePrintUserID::CEditBox_SecurePrintUserID;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  bool Validate() override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;

 private:
  std::u16string loginName_;
};

// The passcode: cut to "*MaxLength:" bytes as it is typed.
class CEditBox_SecurePrintPasscode : public CEditBoxSBCS_MinDigits {
 public:
  using CEditBoxSBCS_MinDigits::CEditBoxSBCS_MinDigits;
  LRESULT OnUpdate(CMsgInfo& msg) override;
};

// The name of the document the printer holds the job under.
class CEditBoxMBCS_DocName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  void ShowInputError() override;
};

// ---------------------------------------------------------------- popup boxes

// What every box of the popup does when its dialog opens: "*" for every
// character when the account mode's hide setting says so, and no restore
// text but what the user enters.
template <typename Box>
class CPopupBox : public Box {
 public:
  CPopupBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, const char* hideFeature)
      : Box(uiInfo, dataMgr, dialog, name), hideFeature_(hideFeature) {}
  LRESULT OnInitDialog(LPARAM arg) override;

 private:
  const char* hideFeature_;
};

class CEditBox_JobOwnerName_Popup : public CPopupBox<CEditBox_JobOwnerName> {
 public:
  CEditBox_JobOwnerName_Popup(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CPopupBox(uiInfo, dataMgr, dialog, name, "HideJobOwnerName") {}
  LRESULT OnUpdate(CMsgInfo& msg) override;
};

class CEditBox_DomainID_Popup : public CPopupBox<CEditBoxSBCS> {
 public:
  CEditBox_DomainID_Popup(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CPopupBox(uiInfo, dataMgr, dialog, name, "HideJobOwnerName") {}
};

class CEditBox_AccountID_Popup : public CPopupBox<CEditBoxSBCS> {
 public:
  CEditBox_AccountID_Popup(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CPopupBox(uiInfo, dataMgr, dialog, name, "HideAccountID") {}
};

class CEditBox_BillingID_Popup : public CPopupBox<CEditBox_BillingID> {
 public:
  CEditBox_BillingID_Popup(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CPopupBox(uiInfo, dataMgr, dialog, name, "HideJobOwnerName") {}
  LRESULT OnUpdate(CMsgInfo& msg) override;
};

class CButton_EnterUserDetailsOk : public CButton {
 public:
  using CButton::CButton;
  ~CButton_EnterUserDetailsOk() override;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_EnterUserDetailsOk> handler_;
};

}  // namespace Kvpf
