// The custom form dialog of the sample model, opened by its display object
// with a form of the user's in its list and pictured in the job's gallery.
// (The colour profile sheet's page is pictured with the other sheets.)
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when every window was pictured.
bool PictureCustomForms(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
