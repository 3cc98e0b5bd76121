// The Watermark/Form tab and the device links' pages of the sample model
// (installable options, bidirectional communication), each opened by its
// display object and pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when every window was pictured.
bool PictureWatermarkFormAndDeviceLinks(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                                        Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
