// Model family and tray-composition numbering.
#include "features/FeatureHelpers.h"

#include "description/DeviceDescription.h"
#include "util/CoreUtil.h"

namespace Kvpf {

WORD GetModelFamilyId(CDeviceDescription_PlugIn* description) {
  CDXDAccess access(description);
  std::string id;
  if (!access.GetNthValueText(nullptr, "*ModelID:", 0, id)) return 0;
  return static_cast<WORD>(ParseULongAuto(id.c_str()) & 0xFFF0);
}

DWORD MapTrayNumberByComposition(const std::string& composition, DWORD tray) {
  if (composition == "4TrayHC") {
    if (tray == 0) return 1;
    if (tray <= 2) return tray;
    if (tray <= 4) return tray + 2;
    return tray + 1;
  }
  if (composition == "5Tray") return tray == 5 ? 9 : tray;
  if (tray == 0) return 1;
  return tray <= 4 ? tray : tray + 1;
}

}  // namespace Kvpf
