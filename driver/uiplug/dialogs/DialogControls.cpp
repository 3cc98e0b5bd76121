#include "DialogControls.h"

#include "DspFavoriteInfo.h"
#include "JobIdentity.h"
#include "SavedSettings.h"

namespace Kvpf {

namespace {

// The user ID box of the secure print dialog takes the login name on the
// models that allow it.
bool MayTakeLoginName(IDataMgr& dataMgr) {
  return IsCurrentOption(dataMgr, "pfsst_OEM", "Dravo") || IsCurrentOption(dataMgr, "pfsst_AccountingType", "Simple");
}

}  // namespace

CCtrlBase* CreateDialogControl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                               const std::string& parentName, void* companion) {
  // The accounting dialog.
  if (name == "CMB_D001_AccountingSystem") return new CComboBox_AccountingSystem(uiInfo, dataMgr, dialog, name);
  if (name == "CMB_D001_SpecifyJobOwnerName") return new CComboBox_SpecifyJobOwnerName(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D001_JobOwnerName") return new CEditBox_JobOwnerName_Init(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D001_JobOwnerNamePassword" || name == "EDT_D030_JobOwnerNamePassword_Popup")
    return new CEditBox_JobOwnerNamePassword(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D001_DomainID" || name == "EDT_D001_AccountID")
    return new CEditBoxSBCS(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D001_BillingID") return new CEditBox_BillingID(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D001_BillingIDPassword" || name == "EDT_D030_BillingIDPassword_Popup")
    return new CEditBox_BillingIDPassword(uiInfo, dataMgr, dialog, name);
  if (name == "BTN_D001_Defaults") return new CButton_DefaultAccounting(uiInfo, dataMgr, dialog, name, parentName);
  // The secure and sample print dialogs.
  if (name == "CMB_D002_SpecifySecurePrintUserID")
    return new CComboBox_SpecifySecurePrintUserID(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D002_SecurePrintUserID") {
    if (MayTakeLoginName(dataMgr)) return new CEditBox_SecurePrintUserID_Init(uiInfo, dataMgr, dialog, name);
    return new CEditBox_SecurePrintUserID(uiInfo, dataMgr, dialog, name);
  }
  if (name == "EDT_D003_SecurePrintUserID") return new CEditBox_SecurePrintUserID(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D002_SecurePrintPasscode") return new CEditBox_SecurePrintPasscode(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D002_RetrieveDocName" || name == "EDT_D003_RetrieveDocName" || name == "EDT_D004_RetrieveDocName" ||
      name == "EDT_D005_RetrieveDocName")
    return new CEditBoxMBCS_DocName(uiInfo, dataMgr, dialog, name);
  // The user details popup.
  if (name == "EDT_D030_JobOwnerName_Popup") return new CEditBox_JobOwnerName_Popup(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D030_DomainID_Popup") return new CEditBox_DomainID_Popup(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D030_AccountID_Popup") return new CEditBox_AccountID_Popup(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_D030_BillingID_Popup") return new CEditBox_BillingID_Popup(uiInfo, dataMgr, dialog, name);
  if (name == "BTN_D030_OK") return new CButton_EnterUserDetailsOk(uiInfo, dataMgr, dialog, name, parentName);
  // The save and load setting dialogs.
  auto* favorites = static_cast<CDspFavoriteInfo*>(companion);
  if (name == "CMB_D018_SaveSettingName")
    return new CEditComboBox_Favorite_PS(uiInfo, dataMgr, dialog, name, favorites);
  if (name == "CMB_D019_LoadSettingName") return new CComboBox_Favorite_PS(uiInfo, dataMgr, dialog, name, favorites);
  if (name == "BTN_D018_SaveSetting") return new CButton_FavoriteOk_PS(uiInfo, dataMgr, dialog, name, parentName);
  if (name == "BTN_D018_DeleteSetting" || name == "BTN_D019_DeleteSetting")
    return new CButton_DeleteSetting(uiInfo, dataMgr, dialog, name, parentName, favorites);
  return nullptr;
}

}  // namespace Kvpf
