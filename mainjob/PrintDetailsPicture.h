// The sample's print details dialog with the controls of the sheets over
// it, pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when the picture was written.
bool PicturePrintDetails(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
