// The settings the pictures need are set for each window and put back
// afterwards; both windows are left with Cancel.
#include "MixedSizePictures.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "DspTab.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "StartupTables.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace mainjob {

using namespace Kvpf;
namespace ui = pal::ui;

// Opens the same dialog once for each shot: it saves the old settings, sets the shot's own, runs
// the dialog with its scripted steps and then restores. A shot that fails is only left out of the
// count, so the next one still runs.
bool PictureMixedSizes(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  const std::filesystem::path folder = OutputFolder() / "ui";
  struct Shot {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    const char16_t* about;
  };
  // Both shots open this one layout. The shot's own name goes to the gallery and into the printed
  // file name, so the names must differ for the two pictures to stay apart.
  const char* layout = "DLG_D010_MixedSizeSettings";
  const Shot shots[] = {
      {"DLG_D010_MixedSizeSettings",
       {{"PDLKind", "PS"}, {"EnableMixSizePrint", "True"}, {"PaperSize", "A3"}, {"StapleInMenu", "Staple1"}},
       u"A3 with one staple under PS: the partner size, the orientation and rotation of the other pages, "
       u"the whole picture of the job (id 56120) and the note on how the pages come out"},
      {"DLG_D010_MixedSizeSettings_QDV",
       {{"PDLKind", "QDV"},
        {"EnableMixSizePrint", "True"},
        {"PaperSize", "A4"},
        {"ZFoldHalfSheet", "On"},
        {"StapleInMenu", "Off"},
        {"PunchHoleInMenu", "None"}},
       u"A4 with the half-sheet Z-fold under QDV: the picture laid from its layers, the named folded "
       u"layers first"},
  };
  // The named layers come from the table the plug-in makes when it loads.
  const bool madeTables = !AreStartupTablesMade();
  // The check above has to come before this call, because afterwards the tables exist either way.
  // Tables that were already there are used and left in place.
  CreateStartupTables();
  size_t pictured = 0;
  for (const Shot& s : shots) {
    std::map<std::string, std::string> before;
    // The old value is read just before the new one is written. A feature may stand only once in a
    // shot's list: a second entry would overwrite the saved value with the shot's own.
    for (const auto& [feature, option] : s.settings) {
      std::string value;
      if (data.GetValue(feature, value) == S_OK) before[feature] = value;
      data.SetValue(feature, option);
    }
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, layout));
    bool added = false;
    // The steps run in this order while the dialog is open, so the picture is taken before Cancel
    // closes it. The first step holds references to locals of this loop pass, and so the dialog
    // must be run within the same pass.
    std::vector<ui::Step> steps{
        ui::Call([&](HWND window) {
          WCHAR title[128] = {};
          GetWindowTextW(window, title, 128);
          ui::Gallery gallery(pal::ToWindowsPath(folder));
          added = gallery.AddWindow(window, pal::ToUtf16(s.name),
                                    std::u16string(title) + u" (" + pal::ToUtf16(layout) + u"): " + s.about) != FALSE;
        }),
        ui::Click(IDCANCEL)};
    RunLayoutDialog(data, dialog.get(), layout, std::move(steps));
    ui::Reset();
    for (const auto& [feature, value] : before) data.SetValue(feature, value);
    if (added) ++pictured;
    std::printf("  gallery:      %s\n", added ? ("ui/" + std::string(s.name) + ".png").c_str()
                                              : (std::string(s.name) + " not pictured").c_str());
  }
  // Only tables made by this function are deleted.
  if (madeTables) DeleteStartupTables();
  return pictured == std::size(shots);
}

}  // namespace mainjob
