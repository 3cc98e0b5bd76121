/*
 * Creates the named dialog, parents it to the button's own dialog and runs it through one of two
 * commands, chosen by whether the job type default is in force.
 */
#include "ButtonJobType.h"

#include <memory>
#include <vector>

#include "DspCreator.h"
#include "TabCommons.h"
#include "UICommand.h"

namespace Kvpf {

void CButton_JobType::OpenActionDialog(const std::string& dialogName) {
  CDspCreator creator;
  std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(GetUIInfo(), GetDataMgr(), HasPermission(), dialogName));
  if (!dialog) return;
  dialog->SetParentWindow(GetDialog());
  std::vector<std::string> action;
  if (GetDataMgr().GetFeatureAttributeValues(GetFeature(), "*Action:", action) != S_OK) return;
  if (IsJobTypeDefaultInForce(GetDataMgr())) {
    // The second action value goes along if there is one, otherwise the dialog's name.
    CUICmd_OpenDlg_JobType(dialog.get(), GetDataMgr(), action.size() > 1 ? action[1] : dialogName).Execute();
  } else {
    CUICmd_OpenDlg(dialog.get(), GetDataMgr()).Execute();
  }
}

}  // namespace Kvpf
