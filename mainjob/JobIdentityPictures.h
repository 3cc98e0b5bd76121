// The job identity and saved-settings dialogs of the sample model (the
// accounting dialog, secure and sample print, the print-time user details
// popup, saving and loading named settings), each opened by its display
// object, filled in a little by the scripted user and pictured in the job's
// gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when every dialog was pictured.
bool PictureJobIdentity(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
