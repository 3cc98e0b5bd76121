// The tab is shown on the common property sheet as the document sheet shows
// it; the pages are opened as the buttons that lead to them open them. Each
// is left with Cancel.
#include "WatermarkFormPictures.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "DspNamed.h"
#include "TabWatermarkForm.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

// Names both the layout the tab is built from and its picture in the gallery.
constexpr char kTab[] = "TAB_T014_WatermarkForm";

}  // namespace

// Works through the tab first and then the two pages. A failure is remembered in ok but does not
// stop the rest, so one run reports on every window.
bool PictureWatermarkFormAndDeviceLinks(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  bool ok = true;
  {
    OneTabSheet run;
    run.data = &data;
    run.make = [&](CSystemUIInfo& info) -> CDspBase* { return new CTabWatermarkForm(info, data, kTab, true); };
    // Set only from inside the queued step. If the sheet never opens, the step does not run and
    // the tab counts as not pictured.
    bool added = false;
    run.Run({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
               added = AddToGallery(sheet, kTab,
                                    u"Watermark/Form (TAB_T014_WatermarkForm): the watermarks with New, Edit and "
                                    u"Delete, the form overlay's name, Register Form and the tab's defaults");
             }),
             ui::Click(IDCANCEL)});
    ui::Reset();
    ok = added && ok;
  }
  const struct {
    const char* layout;
    const char16_t* caption;
  } pages[] = {
      {"DLG_D032_InstallableOptions",
       u"Installable Options (DLG_D032_InstallableOptions): each option of the printer with its setting, under the "
       u"driver's name"},
      {"DLG_D038_BidiCommunication",
       u"Bidirectional Communication (DLG_D038_BidiCommunication): on or off, the request for the printer's "
       u"configuration and its result, empty as the page opens"},
  };
  // The pages below take their printer and sheet kind from the shared binding, so both are set
  // before the first dialog is created. The tab above got its own info through run.make.
  binding.ui.printer = data.GetPrinterHandle();
  binding.ui.uiKind = kUiDevice;
  for (const auto& page : pages) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, page.layout));
    bool added = false;
    // The step holds references to added and page, so it has to run within this pass of the loop,
    // which RunLayoutDialog does before the dialog pointer goes out of scope.
    std::vector<ui::Step> steps{ui::Call([&](HWND window) { added = AddToGallery(window, page.layout, page.caption); }),
                                ui::Click(IDCANCEL)};
    RunLayoutDialog(data, dialog.get(), page.layout, std::move(steps));
    ui::Reset();
    if (!added) std::printf("  gallery:      %s not pictured\n", page.layout);
    // With added on the left or right the result is the same; one missed page makes the whole
    // function return false.
    ok = added && ok;
  }
  return ok;
}

}  // namespace mainjob
