// The print margins, header and footer and font set-up dialogs, the special
// pages dialog and the Special Pages tab, pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// The number of windows pictured (five when all are).
int PictureMarginsFooterPages(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr,
                              Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
