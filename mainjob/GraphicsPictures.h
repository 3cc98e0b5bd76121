// The sample's toner density dialog, its indicator drawn for the cyan
// toner, pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when the dialog was pictured.
bool PictureDensity(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
