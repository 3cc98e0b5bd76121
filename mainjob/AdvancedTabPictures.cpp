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

}  // namespace

// Pictures the tab first, then the three dialogs one after the other. A window that could not be
// pictured turns the result false but does not stop the ones after it.
bool PictureAdvancedTab(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  bool ok = true;
  {
    OneTabSheet run;
    run.data = &data;
    run.printer = data.GetPrinterHandle();
    run.make = [&](CSystemUIInfo& info) { return CDspCreator().CreateTab(info, data, true, kTab); };
    bool added = false;
    std::u16string offset;
    // The tree row is found by its text, feature name and option joined as "name: option". Without
    // a display name the feature is called "Offset", and without a readable option the part after
    // the colon stays empty, so the step then looks for "Offset: ".
    if (!data.GetFeatureDisplayName("OffsetStacking", offset)) offset = u"Offset";
    std::string value;
    std::u16string option;
    if (data.GetValue("OffsetStacking", value) != S_OK || !data.GetOptionDisplayName("OffsetStacking", value, option))
      option.clear();
    // The row has to be selected before the picture is taken, and Cancel comes last because it
    // ends the sheet. The middle step sets `added` while the sheet is up, so it stays false if
    // that step is never reached.
    run.Run({ui::SelectText(IDC_CPSUI_TREEVIEW, offset + u": " + option), ui::Call([&](HWND sheet) {
               added = AddToGallery(sheet, kTab,
                                    u"Advanced (TAB_T007_Advanced): the settings as a tree with the document options "
                                    u"and every property no other tab shows, the offset choice in front, and the "
                                    u"tab's own row of About, Defaults and Help");
             }),
             ui::Click(IDCANCEL)});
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
  // The margin shift is switched to Custom so that the shift page is pictured with its controls
  // available, and put back after the loop. An empty `shift` marks a value that could not be read,
  // and nothing is written back for it.
  std::string shift;
  if (data.GetValue("TabMarginShift", shift) != S_OK) shift.clear();
  data.SetValue("TabMarginShift", "Custom");
  for (const auto& dialog : dialogs) {
    std::unique_ptr<CDspDlg> shown(CDspCreator().CreateDlg(binding.ui, data, true, dialog.layout));
    bool added = false;
    // The step holds `added` and `dialog` by reference, so it has to be played within this turn of
    // the loop.
    std::vector<ui::Step> steps{ui::Call([&](HWND window) { added = AddToGallery(window, dialog.layout, dialog.caption); }),
                                ui::Click(IDCANCEL)};
    RunLayoutDialog(data, shown.get(), dialog.layout, std::move(steps));
    ui::Reset();
    ok = added && ok;
  }
  if (!shift.empty()) data.SetValue("TabMarginShift", shift);
  return ok;
}

}  // namespace mainjob
