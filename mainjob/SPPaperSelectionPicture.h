// The sample's special-pages paper selection dialog with the covers on one
// paper: the scripted user picks the front colour and the back cover
// follows; pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// True when the back cover took the front colour and the dialog was pictured.
bool PictureSPPaperSelection(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                             Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
