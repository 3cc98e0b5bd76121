// The perfect binding tab and its pages, the tray selection, trimmer and
// paper navigation dialogs, made by their display objects from the layout
// and pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// The number of pictures written.
int PictureFinishingTrim(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                         Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
