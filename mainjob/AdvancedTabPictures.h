// The Advanced tab of the sample model on the common property sheet with
// its own row of buttons, the two offset-stacking dialogs its offset choice
// opens and the tab margin shift page of its set-up button, each pictured
// in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when every window was pictured.
bool PictureAdvancedTab(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                        Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
