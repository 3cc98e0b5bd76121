#include "StaticTextOutputBin.h"

#include "constraints/CstResults.h"

namespace Kvpf {

bool CStaticText_OutputBin::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!handler_)
    handler_ = std::make_unique<CCstHandler_OutputBin>(GetDataMgr().GetCstHandler(), GetDataMgr().GetDeviceModelMgr());
  return CStaticTextDescription::Initialize(toolTip);
}

LRESULT CStaticText_OutputBin::UpdateState(LPARAM arg) {
  if (handler_) {
    CFinalSolutionsInfo solutions;
    handler_->GetSolutions(nullptr, 0, "", "", solutions);
    // The bin is put in line plainly: the rules asked for it themselves.
    if (solutions.GetList().size() == 1) {
      const CstRecord& solution = solutions.GetList().front();
      GetDataMgr().SetValue(solution.feature, solution.option);
    }
  }
  return CStaticTextDescription::UpdateState(arg);
}

}  // namespace Kvpf
