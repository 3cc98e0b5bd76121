/*
 * Dims the load-setting button by the number of saved favourites and restores defaults according
 * to the PDLKind value. Initialize wraps the data manager's constraint handler and gives the
 * wrapper to the display info, through which the dimming takes effect.
 */
#include "ButtonOpenLoadSetting.h"

#include "DspInfo.h"
#include "TabCommons.h"
#include "ToolTip.h"
#include "settings/PrinterUserKey.h"

namespace Kvpf {

ConstraintLevel CCstHandler_OpenLoadSetting::GetFeatureConstraintLevel(const std::string& feature) {
  const ConstraintLevel level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  HANDLE printer = data_.GetPrinterHandle();
  if (!printer) return level;
  // Read afresh at every question: another sheet may have saved one.
  return CFavoriteRegInfo(printer).GetCount() == 0 ? kCstDimout : level;
}

bool CButton_OpenLoadSetting::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  handler_ = std::make_unique<CCstHandler_OpenLoadSetting>(GetDataMgr().GetCstHandler(), GetDataMgr());
  std::string feature;
  ReadLayoutFeature(feature);
  // The display info gets a bare pointer; handler_ keeps ownership and must be filled first.
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  if (toolTip && GetCtrlWindow()) toolTip->AddCallbackTool(GetCtrlWindow());
  LayoutShift shift;
  // The shift moves the window left and up.
  if (GetNoFinisherShift(GetDataMgr(), shift) && GetCtrlWindow())
    MoveByDialogUnits(SIZE{shift.cx, shift.cy}, GetCtrlWindow());
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

void CButton_DefaultPaperOutput::RestoreDefaults() {
  IDataMgr& data = GetDataMgr();
  std::string pdl;
  if (data.GetValue("PDLKind", pdl) != S_OK) pdl.clear();
  if (pdl == "PCL" || pdl == "QDV") {
    // The favourite chosen no longer describes the settings.
    data.SetValue("FavoriteCurrentSelName", "");
    std::vector<std::string> defaults;
    if (data.GetFeatureAttributeValues("FavoriteCurrentSelID", "DefaultOption", defaults) == S_OK &&
        !defaults.empty())
      data.SetValue("FavoriteCurrentSelID", defaults.front());
  }
  // PCL drops the favourite and restores paper and output; PS restores them without dropping it.
  // QDV drops it but takes the general restore, which also serves any other or unreadable kind.
  if (pdl == "PS" || pdl == "PCL")
    RestoreDefaultsPaperOutput();
  else
    CButton::RestoreDefaults();
}

}  // namespace Kvpf
