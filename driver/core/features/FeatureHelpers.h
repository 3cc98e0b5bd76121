// Free feature helpers that the settings storage uses: the model family a
// description belongs to and the tray numbers a tray composition gives.
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

class CDeviceDescription_PlugIn;

// The description's top-level "*ModelID:" as a number (hexadecimal after
// "0x", else decimal) with its low four bits cleared: models of one family
// differ only there. 0 without a "*ModelID:".
WORD GetModelFamilyId(CDeviceDescription_PlugIn* description);

// The number under which the device-option settings of a tray composition
// ("TrayComposition") name tray `tray`: the compositions count their trays
// differently from the user's numbering.
DWORD MapTrayNumberByComposition(const std::string& composition, DWORD tray);

}  // namespace Kvpf
