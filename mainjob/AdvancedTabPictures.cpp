// The tab is shown on the common property sheet as the document sheet shows
// it, with the offset choice in front; the dialogs are opened by their
// display objects as the tab opens them. Each is left with Cancel.
#include "AdvancedTabPictures.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspAdvanced.h"
#include "DspCreator.h"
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

constexpr char kTab[] = "TAB_T007_Advanced";

// The one tab on the core's common property sheet.
struct TreeSheet {
  CDataMgr* data = nullptr;
  OEMUIPSPARAM params{};
  std::unique_ptr<CSystemUIInfo> info;
  std::unique_ptr<CDspBase> tab;

  static LONG Ui(PROPSHEETUI_INFO* sheet, LPARAM lparam) {
    auto* run = reinterpret_cast<TreeSheet*>(sheet->lParamInit);
    if (sheet->Reason == PROPSHEETUI_REASON_INIT) {
      run->params.cbSize = sizeof(run->params);
      run->params.hPrinter = run->data->GetPrinterHandle();
      run->info = std::make_unique<CSystemUIInfo>(sheet->hComPropSheet, &run->params, sheet->pfnComPropSheet,
                                                  kUiDocument);
      run->info->permission = true;
      run->tab.reset(CDspCreator().CreateTab(*run->info, *run->data, true, kTab));
      if (run->tab) run->tab->Create();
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

bool PictureAdvancedTab(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  bool ok = true;
  {
    TreeSheet run;
    run.data = &data;
    bool added = false;
    std::u16string offset;
    if (!data.GetFeatureDisplayName("OffsetStacking", offset)) offset = u"Offset";
    std::string value;
    std::u16string option;
    if (data.GetValue("OffsetStacking", value) != S_OK || !data.GetOptionDisplayName("OffsetStacking", value, option))
      option.clear();
    ui::Queue({ui::SelectText(IDC_CPSUI_TREEVIEW, offset + u": " + option), ui::Call([&](HWND sheet) {
                 added = Add(sheet, kTab,
                             u"Advanced (TAB_T007_Advanced): the settings as a tree with the document options "
                             u"and every property no other tab shows, the offset choice in front, and the tab's "
                             u"own row of About, Defaults and Help");
               }),
               ui::Click(IDCANCEL)});
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &TreeSheet::Ui, reinterpret_cast<LPARAM>(&run), &result);
    ui::Reset();
    ok = added && ok;
  }
  const struct {
    const char* layout;
    const char16_t* caption;
  } dialogs[] = {
      {"DLG_D043_SpecifyPage",
       u"Offset Every Few Pages (DLG_D043_SpecifyPage): the pages between offsets, opened by the offset choice"},
      {"DLG_D044_SpecifyCollate",
       u"Offset Every Few Sets (DLG_D044_SpecifyCollate): the sets between offsets, opened by the offset choice"},
      {"DLG_D046_TabMarginShift",
       u"Tab Margin Shift (DLG_D046_TabMarginShift): the template, the shift amount with its unit and the unit "
       u"radios, available for a custom shift"},
  };
  binding.ui.printer = data.GetPrinterHandle();
  std::string shift;
  if (data.GetValue("TabMarginShift", shift) != S_OK) shift.clear();
  data.SetValue("TabMarginShift", "Custom");
  for (const auto& dialog : dialogs) {
    std::unique_ptr<CDspDlg> shown(CDspCreator().CreateDlg(binding.ui, data, true, dialog.layout));
    bool added = false;
    std::vector<ui::Step> steps{ui::Call([&](HWND window) { added = Add(window, dialog.layout, dialog.caption); }),
                                ui::Click(IDCANCEL)};
    RunLayoutDialog(data, shown.get(), dialog.layout, std::move(steps));
    ui::Reset();
    ok = added && ok;
  }
  if (!shift.empty()) data.SetValue("TabMarginShift", shift);
  return ok;
}

}  // namespace mainjob
