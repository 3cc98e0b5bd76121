// The command that runs the web page dialog for the tree tabs: Cancel puts
// the settings back and, when no address is left, switches the web page
// off with the rules' solutions.
#pragma once

#include "UICommand.h"

namespace Kvpf {

class CUICmd_OpenDlg_SpecifyURL : public CUICmd_OpenDlg {
 public:
  using CUICmd_OpenDlg::CUICmd_OpenDlg;
  // 1 OK, 2 Cancel, 0 without a dialog.
  INT64 Execute() override;

 protected:
  void RepairAfterCancel() override;
};

}  // namespace Kvpf
