// The sample's print position dialog filled in, refused and applied as a
// user would, pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when the dialog was applied with the values typed and pictured.
bool PicturePrintPosition(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                          Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
