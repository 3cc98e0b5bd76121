// The feature-specific controls of the job identity and saved-settings
// dialogs: accounting, secure and sample print, the user details asked for
// at printing, and the save and load setting dialogs. Made by the control
// creator by layout name; until the dialogs bring their own behaviour they
// work as their bases do. The save and load setting controls are made only
// for a dialog that hands them its favorites companion, whose registry and
// name rules they keep (not owned).
#pragma once

#include <string>

#include "Button.h"
#include "ComboBox.h"
#include "DspFavoriteInfo.h"
#include "EditBox.h"
#include "EditComboBox.h"
#include "OwnedPart.h"

namespace Kvpf {

class CButton_DefaultAccounting : public CButton {
 public:
  using CButton::CButton;
};

class CButton_EnterUserDetailsOk : public CButton {
 public:
  using CButton::CButton;

 private:
  COwned<> part_;
};

class CButton_DeleteSetting : public CButton {
 public:
  CButton_DeleteSetting(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                        const std::string& groupName, CFavoriteRegInfo& regInfo, CFavoriteUIInfo& favoriteInfo)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), regInfo_(regInfo), favoriteInfo_(favoriteInfo) {}

  CFavoriteRegInfo& GetRegInfo() { return regInfo_; }
  CFavoriteUIInfo& GetFavoriteInfo() { return favoriteInfo_; }

 private:
  CFavoriteRegInfo& regInfo_;
  CFavoriteUIInfo& favoriteInfo_;
  COwned<> part_;
};

class CButton_FavoriteOk_PS : public CButton {
 public:
  using CButton::CButton;
};

class CComboBox_AccountingSystem : public CComboBox {
 public:
  using CComboBox::CComboBox;

 private:
  COwned<> part_;
};

class CComboBox_SpecifyJobOwnerName : public CComboBox {
 public:
  using CComboBox::CComboBox;

 private:
  COwned<> part_;
};

class CComboBox_SpecifySecurePrintUserID : public CComboBox {
 public:
  using CComboBox::CComboBox;

 private:
  COwned<> part_;
};

// The name a setting is saved under, within the companion's name rules.
class CEditComboBox_Favorite_PS : public CEditComboBox_Favorite {
 public:
  CEditComboBox_Favorite_PS(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                            CFavoriteRegInfo& regInfo, CFavoriteUIInfo& favoriteInfo)
      : CEditComboBox_Favorite(uiInfo, dataMgr, dialog, name), regInfo_(regInfo), favoriteInfo_(favoriteInfo) {}

  int GetMaxLength() override { return favoriteInfo_.GetMaxNameLength(); }
  int GetMinLength() override { return favoriteInfo_.GetMinNameLength(); }

  CFavoriteRegInfo& GetRegInfo() { return regInfo_; }
  CFavoriteUIInfo& GetFavoriteInfo() { return favoriteInfo_; }

 private:
  CFavoriteRegInfo& regInfo_;
  CFavoriteUIInfo& favoriteInfo_;
};

// The saved setting to load.
class CComboBox_Favorite_PS : public CEditComboBox_Favorite_PS {
 public:
  using CEditComboBox_Favorite_PS::CEditComboBox_Favorite_PS;
};

class CEditBoxMBCS_DocName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
};

class CEditBox_AccountID_Popup : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_BillingIDPassword : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_DomainID_Popup : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_JobOwnerNamePassword : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_SecurePrintPasscode : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CEditBox_BillingID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;
};

class CEditBox_BillingID_Popup : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;
};

class CEditBox_SecurePrintUserID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;
};

// The user id filled in at opening.
class CEditBox_SecurePrintUserID_Init : public CEditBox_SecurePrintUserID {
 public:
  using CEditBox_SecurePrintUserID::CEditBox_SecurePrintUserID;

 private:
  std::u16string initial_;
};

class CEditBox_JobOwnerName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
};

class CEditBox_JobOwnerName_Popup : public CEditBox_JobOwnerName {
 public:
  using CEditBox_JobOwnerName::CEditBox_JobOwnerName;
};

// The job owner's name filled in at opening.
class CEditBox_JobOwnerName_Init : public CEditBox_JobOwnerName {
 public:
  using CEditBox_JobOwnerName::CEditBox_JobOwnerName;

 private:
  std::u16string initial_;
};

}  // namespace Kvpf
