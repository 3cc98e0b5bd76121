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

constexpr char kTab[] = "TAB_T014_WatermarkForm";

// The one tab on the core's common property sheet.
struct TabSheet {
  CDataMgr* data = nullptr;
  OEMUIPSPARAM params{};
  std::unique_ptr<CSystemUIInfo> info;
  std::unique_ptr<CTabWatermarkForm> tab;

  static LONG Ui(PROPSHEETUI_INFO* sheet, LPARAM lparam) {
    auto* run = reinterpret_cast<TabSheet*>(sheet->lParamInit);
    if (sheet->Reason == PROPSHEETUI_REASON_INIT) {
      run->params.cbSize = sizeof(run->params);
      run->info = std::make_unique<CSystemUIInfo>(sheet->hComPropSheet, &run->params, sheet->pfnComPropSheet,
                                                  kUiDocument);
      run->info->permission = true;
      run->tab = std::make_unique<CTabWatermarkForm>(*run->info, *run->data, kTab, true);
      run->tab->Create();
    } else if (sheet->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
      if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam))
        header->pTitle = const_cast<LPWSTR>(u"Orbel Lumeno 4200 Printing Preferences");
    }
    sheet->Result = 1;
    return 1;
  }
};

bool Add(HWND window, const char* layout, const std::u16string& caption) {
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  const bool added = gallery.AddWindow(window, pal::ToUtf16(layout), caption) != FALSE;
  std::printf("  gallery:      %s\n", added ? ("ui/" + std::string(layout) + ".png").c_str()
                                          : (std::string(layout) + " not pictured").c_str());
  return added;
}

}  // namespace

bool PictureWatermarkFormAndDeviceLinks(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  bool ok = true;
  {
    TabSheet run;
    run.data = &data;
    bool added = false;
    ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
                 added = Add(sheet, kTab,
                             u"Watermark/Form (TAB_T014_WatermarkForm): the watermarks with New, Edit and Delete, "
                             u"the form overlay's name, Register Form and the tab's defaults");
               }),
               ui::Click(IDCANCEL)});
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &TabSheet::Ui, reinterpret_cast<LPARAM>(&run), &result);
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
  binding.ui.printer = data.GetPrinterHandle();
  binding.ui.uiKind = kUiDevice;
  for (const auto& page : pages) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, page.layout));
    bool added = false;
    std::vector<ui::Step> steps{ui::Call([&](HWND window) { added = Add(window, page.layout, page.caption); }),
                                ui::Click(IDCANCEL)};
    RunLayoutDialog(data, dialog.get(), page.layout, std::move(steps));
    ui::Reset();
    if (!added) std::printf("  gallery:      %s not pictured\n", page.layout);
    ok = added && ok;
  }
  return ok;
}

}  // namespace mainjob
