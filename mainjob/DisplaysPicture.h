// The sample's own dialogs and dialog sheet, made by their display objects
// from the layout and pictured in the job's gallery.
#pragma once

#include <string>

#include "DspTab.h"
#include "description/DeviceDescription.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "pal/screen_gdi.h"
#include "PropSheet.h"

namespace mainjob {

// The template of a layout element and the module that holds it; null when
// the layout does not name one.
HMODULE TemplateModule(Kvpf::CDataMgr& data, const std::string& name, DWORD& id);
// The procedure of a plain frame window for pages.
INT_PTR FrameProc(HWND, UINT, WPARAM, LPARAM);
// The window pictured in the gallery under its layout name, then destroyed.
bool Picture(pal::ui::Gallery& gallery, HWND window, const std::string& name, const std::u16string& caption);

// A main tab's page made inside a frame window, as the document sheet would
// hold it: the frame grows to hold the page and the page is made active.
// Null when the page cannot be made.
HWND MakeTabPage(Kvpf::CDataMgr& data, Kvpf::CDspTab& tab, HWND frame, const std::string& name);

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
