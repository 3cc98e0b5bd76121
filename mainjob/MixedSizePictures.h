// The mixed size settings dialog of the sample model, opened by its display
// object with mixed sizes on and pictured in the job's gallery: once with
// the whole picture of a PS model, once with the layered picture of QDV.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when every window was pictured.
bool PictureMixedSizes(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
