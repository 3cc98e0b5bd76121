// The output settings' own dialogs of the sample model (separators and
// covers, transparency separators with and without the finishing picture,
// folding, booklet creation with custom subsets, and the about box), each
// opened by its display object and pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when every dialog was pictured.
bool PictureOutputDialogs(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                          Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
