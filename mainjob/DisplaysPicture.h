// The sample's own dialogs and dialog sheet, made by their display objects
// from the layout and pictured in the job's gallery.
#pragma once

#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "pal/screen_gdi.h"
#include "PropSheet.h"

namespace mainjob {

// The number of pictures written.
int PictureDisplays(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& mgr, Kvpf::CDeviceDescription_PlugIn* description);

// The dialog of the layout made by its display object over its template
// and pictured, captioned with its title, name and `about`.
bool PictureLayoutDialog(Kvpf::CDataMgr& data, Kvpf::CSystemUIInfo& ui, pal::ui::Gallery& gallery,
                         const std::string& name, const std::u16string& about);
// A plain frame window for pages, made from the print details dialog's
// template; the caller destroys it.
HWND MakeFrame(Kvpf::CDataMgr& data);
// The tab of the layout made inside the frame as a sheet holds it, made
// active and pictured, captioned with its title, name and `about`.
bool PictureTabInFrame(Kvpf::CDataMgr& data, Kvpf::CSystemUIInfo& ui, pal::ui::Gallery& gallery, HWND frame,
                       const std::string& name, const std::u16string& about);

}  // namespace mainjob
