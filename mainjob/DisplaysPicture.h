// The sample's own dialogs and dialog sheet, made by their display objects
// from the layout and pictured in the job's gallery.
#pragma once

#include <string>

#include "DspTab.h"
#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"

namespace mainjob {

// A main tab's page made inside a frame window, as the document sheet would
// hold it: the frame grows to hold the page and the page is made active.
// Null when the page cannot be made.
HWND MakeTabPage(Kvpf::CDataMgr& data, Kvpf::CDspTab& tab, HWND frame, const std::string& name);

// The number of pictures written.
int PictureDisplays(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
