// The main job's favorite transfer: the current settings saved as a user
// favorite through the favorite save dialog (pictured in the gallery), the
// favorite exported into a file by the edit-settings dialog's export button
// and imported by its import button on a second queue of the driver.
#pragma once

#include "pal/types.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
}

namespace mainjob {

// False when the favorite is not saved, not written, or not listed on the
// second queue with the values it was saved with.
bool RunFavoriteTransferStep(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
