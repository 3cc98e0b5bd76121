#include "TabCommons.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "BidiExe.h"
#include "CtrlBase.h"
#include "DspCreator.h"
#include "DspTab.h"
#include "EditBox.h"
#include "UICmdFavorite.h"
#include "UICommand.h"
#include "constraints/CstMessageUI.h"
#include "model/DeviceModelMgr.h"
#include "settings/PreConfigInfo.h"
#include "util/CoreUtil.h"
#include "description/DeviceDescription.h"

namespace Kvpf {

std::u16string FeatureDisplayName(IDataMgr& data, const char* feature) {
  std::u16string name;
  if (!data.GetFeatureDisplayName(feature, name)) name.clear();
  return name;
}

bool IsDspFeatureValue(CCtrlBase& control, const std::string& feature, const std::string& option) {
  return IsFeatureValue(control.GetDataMgr(), feature, option);
}

bool GetNoFinisherShift(IDataMgr& data, LayoutShift& shift) {
  shift = LayoutShift{};
  if (IsFeatureValue(data, "PDLKind", "QDV")) return false;
  if (IsFeatureValue(data, "pfsst_OEM", "Dravo")) return false;
  if (ReadOption(data, "Finisher") != "None" || ReadOption(data, "pfsst_FeatureSet") == "KV" ||
      ReadOption(data, "CoilPunch") == "True" || ReadOption(data, "CoilPunchPro") == "True")
    return false;
  std::u16string text;
  if (!data.LoadDefaultString(kNoFinisherShiftText, text)) text.clear();
  // Leading blanks and a sign taken, digits up to the first other character.
  shift.cy = WideToInt(text);
  return true;
}

void SavePreviousSettings(IDataMgr& data) {
  if (IsFeatureValue(data, "PDLKind", "PS") || IsFeatureValue(data, "IsIEProtectedProcess", "True")) return;
  // The store writes every favourite keyword's current value and leaves
  // out passcodes and protected settings.
  CUICmd_Favorite favorite(data);
  favorite.SaveFavorite(favorite.GetPreviousName(), favorite.GetPreviousID());
}

bool CBidiADCInitializer::Run() {
  HANDLE printer = data_.GetPrinterHandle();
  WriteBidiSettings(printer, kBidiSubKey, &data_);
  CBidiExe program;
  // Only a program the model names and the package holds is started.
  if (!program.Init(&data_) || program.program_path().empty()) return false;
  return program.Execute(false);
}

}  // namespace Kvpf
