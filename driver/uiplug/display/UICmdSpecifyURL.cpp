/*
 * Runs the dialog untraced; after Cancel, an empty "SpecifyURL" switches "LaunchWebBrowser" off.
 */
#include "UICmdSpecifyURL.h"

namespace Kvpf {

INT64 CUICmd_OpenDlg_SpecifyURL::Execute() { return Run(false); }

void CUICmd_OpenDlg_SpecifyURL::RepairAfterCancel() { SwitchOffWithoutText("SpecifyURL", "LaunchWebBrowser"); }

}  // namespace Kvpf
