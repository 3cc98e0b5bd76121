// The Layout tab and the watermark edit dialog of the sample, made by their
// display objects from the layout and pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// The number of pictures written.
int PictureLayoutWatermark(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                           Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
