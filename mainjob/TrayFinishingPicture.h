// The sample's paper and finishing dialog with the tray and finishing
// controls over it, pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when the picture was written.
bool PictureTrayFinishing(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                          Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
