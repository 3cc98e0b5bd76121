// The finishing preview in its own frame, pictured in the job's gallery for
// three sets of settings.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when the three pictures were written.
bool PictureFinishingPreview(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                             Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
