#include "UICmdSpecifyURL.h"

#include "constraints/CstResults.h"

namespace Kvpf {

INT64 CUICmd_OpenDlg_SpecifyURL::Execute() { return Run(false); }

void CUICmd_OpenDlg_SpecifyURL::RepairAfterCancel() {
  IDataMgr& data = DataMgr();
  std::u16string url;
  if (data.GetValueW("SpecifyURL", url) != S_OK) url.clear();
  if (!url.empty()) return;
  CFinalSolutionsInfo solutions;
  if (!data.GetFinalSolutions(nullptr, 0, "LaunchWebBrowser", "Off", solutions)) return;
  for (const auto& pair : solutions.GetList()) data.SetValue(pair.feature, pair.option);
}

}  // namespace Kvpf
