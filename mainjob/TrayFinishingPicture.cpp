// The paper and finishing dialog of the sample's resource library
// (DLG_D094_TrayAndFinishing in its layout), its controls made by the
// control creator as a display object makes them: the paper sources in an
// owner-drawn list, the finishing picture of the staple with its magenta
// showing the dialog, the printer with its finisher stacked by the rules,
// the colour mode as a click icon and the tray choice with what each tray
// holds. The picture goes into the job's gallery.
#include "TrayFinishingPicture.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "ComboBox_InputBin.h"
#include "CtrCreator.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"

namespace mainjob {
namespace {

using namespace Kvpf;

constexpr int kTemplate = 2930;

struct Display {
  CDataMgr* data;
  CSystemUIInfo* ui;
  std::vector<std::unique_ptr<CCtrlBase>> controls;
};

INT_PTR TrayFinishingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* display = reinterpret_cast<Display*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    display = reinterpret_cast<Display*>(lparam);
    CCtrCreator creator(*display->ui, *display->data);
    for (const char* name : {"LST_D094_InputBin", "BMP_D094_StaplePicture", "BMP_D094_DeviceImage",
                             "CLI_D094_OutputColor"})
      if (CCtrlBase* c = creator.CreateControl(name, dialog, "DLG_D094_TrayAndFinishing", nullptr))
        display->controls.emplace_back(c);
    display->controls.push_back(std::make_unique<CComboBox_InputBinAndPaperInfo>(
        *display->ui, *display->data, dialog, "CMB_D094_InputBin", true));
    for (auto& c : display->controls)
      if (c->Initialize(nullptr)) c->OnInitDialog(0);
    return TRUE;
  }
  if (message == WM_DRAWITEM && display)
    for (auto& c : display->controls)
      if (c->IsCtrlId(static_cast<int>(wparam))) return c->OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
  return FALSE;
}

}  // namespace

bool PictureTrayFinishing(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  Display display{&data, &binding.ui, {}};
  bool pictured = false;
  std::u16string libraries;
  HMODULE library =
      data.GetDefaultResourceDll("Layout", libraries) ? data.FindResourceModule(libraries, kTemplate, 5, 0) : nullptr;
  // A printer with its finisher, stapling top left.
  std::string finisher, staple;
  data.GetValue("Finisher", finisher);
  data.GetValue("Staple", staple);
  data.SetValue("Finisher", "BFinisher");
  data.SetValue("Staple", "TopLeft");
  HWND dialog = library ? CreateDialogParamW(reinterpret_cast<HINSTANCE>(library), MAKEINTRESOURCEW(kTemplate),
                                             nullptr, &TrayFinishingProc, reinterpret_cast<LPARAM>(&display))
                        : nullptr;
  const std::filesystem::path folder = OutputFolder() / "ui";
  if (dialog) {
    ShowWindow(dialog, SW_SHOW);
    // A picture grows to its bitmap at its first paint.
    pal::ui::PaintWindow(dialog);
    pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
    pictured = gallery.AddWindow(dialog, u"DLG_D094_TrayAndFinishing",
                                 u"Paper and Finishing (DLG_D094_TrayAndFinishing): the paper sources, the finishing "
                                 u"picture, the printer with its finisher, the colour-mode icon and the tray choice "
                                 u"with what each tray holds") != FALSE;
    display.controls.clear();
    DestroyWindow(dialog);
  }
  data.SetValue("Staple", staple);
  data.SetValue("Finisher", finisher);
  std::printf("  gallery:      %s%s\n", (folder / "index.html").c_str(),
              pictured ? " (the paper and finishing dialog with its pictures, list and icons)" : " not written");
  return pictured;
}

}  // namespace mainjob
