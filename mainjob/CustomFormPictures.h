// The custom form dialog and the colour profile settings sheet of the
// sample model, each opened by its display object and pictured in the job's
// gallery: the form list with a form of the user's, and the profile page.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when both were pictured.
bool PictureCustomForms(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                        Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
