#include "JobTypeCheck.h"

#include <cstdlib>
#include <memory>

#include "DspCreator.h"
#include "DspTab.h"
#include "UICommand.h"
#include "constraints/CstMessageUI.h"
#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "model/DeviceModelMgr.h"
#include "settings/PreConfigInfo.h"
#include "util/CoreUtil.h"

namespace Kvpf {

std::string ReadOption(IDataMgr& data, const char* feature) {
  std::string value;
  if (data.GetValue(feature, value) != S_OK) value.clear();
  return value;
}

// The job type is the default of the driver's customisation, or of the
// printer's configuration file, and stands at it.
bool IsJobTypeDefaultInForce(IDataMgr& data) {
  IDeviceModelMgr* mgr = data.GetDeviceModelMgr();
  if (mgr) {
    CDXDAccess access(mgr->GetDescription());
    const CCustomizeInfo customize(&access);
    for (const char* type : {"SamplePrint", "SecurePrint"})
      if (customize.IsDefaultAndCurrent("JobType", type, &data)) return true;
  }
  const CPreConfigInfo preconfig(data.GetPrinterHandle(), u"");
  for (const char* type : {"SamplePrint", "SecurePrint"})
    if (IsPreConfigDefault(preconfig, "JobType", type, &data)) return true;
  return false;
}

std::u16string StringLibraries(IDataMgr& data) {
  std::u16string libraries;
  if (!data.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

bool ValidateJobType(IDataMgr& data, CSystemUIInfo& uiInfo, HWND parent) {
  const std::u16string libraries = StringLibraries(data);
  const std::string jobType = ReadOption(data, "JobType");
  if (jobType == "SaveToMailBox") {
    std::string number;
    if (data.GetValue("MailboxNumber", number) != S_OK) return false;
    if (std::strtol(number.c_str(), nullptr, 10) == 0) {
      CCstMessage_42_forNullMailboxNumber(&data, libraries, parent).ShowWithParams("JobType", jobType);
      OpenJobTypeDialog(data, uiInfo, parent, "DLG_D005_SaveToMailbox", "EDT_D005_MailboxNumber");
      return false;
    }
    if (!IsFeatureValue(data, "RetrieveDocType", "Manual")) return true;
    if (!ReadOption(data, "RetrieveDocName").empty()) return true;
    CCstMessage_42_forNullDocName(&data, libraries, parent).ShowWithParams(kRetrieveDocNameText, "RetrieveDocType");
    OpenJobTypeDialog(data, uiInfo, parent, "DLG_D005_SaveToMailbox", "EDT_D005_RetrieveDocName");
    return false;
  }
  const std::string userId = ReadOption(data, "SecurePrintUserID");
  if (jobType == "SamplePrint") {
    if (IsFeatureValue(data, "pfsst_OEM", "Dravo")) return true;
    if (IsFeatureValue(data, "pfsst_AccountingType", "Simple")) return true;
    if (!userId.empty()) return true;
    CCstMessage_07_forNullUserID(&data, libraries, parent).ShowWithParams("JobType", jobType);
    OpenJobTypeDialog(data, uiInfo, parent, "DLG_D003_SamplePrint", "EDT_D003_SecurePrintUserID");
    return false;
  }
  if (jobType == "SecurePrint") {
    if (!userId.empty() || IsSecurePrintUserIDSpecifiable(&data)) {
      // Counted in characters, as the passcode box counts them.
      const size_t length = Utf8ToWide(ReadOption(data, "SecurePrintPasscode")).size();
      const unsigned minimum = GetMinDigitPasscode(&data);
      if (length >= minimum) return true;
      CCstMessage_55(&data, libraries, parent).ShowWithParams("SecurePrintPasscode", static_cast<LONG>(minimum));
      OpenJobTypeDialog(data, uiInfo, parent, "DLG_D002_SecurePrint", "EDT_D002_SecurePrintPasscode");
      return false;
    }
    CCstMessage_07_forNullUserID(&data, libraries, parent).ShowWithParams("JobType", jobType);
    OpenJobTypeDialog(data, uiInfo, parent, "DLG_D002_SecurePrint", "EDT_D002_SecurePrintUserID");
    return false;
  }
  if (jobType == "Form" && ReadOption(data, "FormName").empty()) {
    CCstMessage_41(&data, libraries, parent, "FormName").Show();
    OpenJobTypeDialog(data, uiInfo, parent, "DLG_D047_CreateBackgroundForm", "EDT_D047_FormName");
    return false;
  }
  return true;
}

void OpenJobTypeDialog(IDataMgr& data, CSystemUIInfo& uiInfo, HWND parent, const std::string& dialog,
                       const std::string& focus) {
  CDspCreator creator;
  std::unique_ptr<CDspDlg> object(creator.CreateDlg(uiInfo, data, uiInfo.permission, dialog));
  if (!object) return;
  object->SetParentWindow(parent);
  object->SetFirstFocus(focus);
  const bool jobTypeDialog = dialog == "DLG_D002_SecurePrint" || dialog == "DLG_D003_SamplePrint";
  if (jobTypeDialog && IsFeatureValue(data, "PDLKind", "QDV") && IsJobTypeDefaultInForce(data)) {
    CUICmd_OpenDlg_JobType(object.get(), data, dialog).Execute();
  } else {
    CUICmd_OpenDlg(object.get(), data).Execute();
  }
}

}  // namespace Kvpf
