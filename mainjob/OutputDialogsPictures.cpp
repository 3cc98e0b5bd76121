// Each dialog opens on settings that show what it does and is left with
// Cancel; the settings it opened on are put back afterwards.
#include "OutputDialogsPictures.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DspCreator.h"
#include "DspTab.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

// One dialog to picture. The pointers refer to string literals, so nothing is owned or freed, and
// layout serves both as the name the dialog is made from and as the picture's file name.
struct Picture {
  const char* layout;
  const char16_t* title;
  const char16_t* what;
  std::vector<std::pair<const char*, const char*>> settings;  // set before it opens
};

}  // namespace

// Goes through the table one dialog at a time, so that each opens on its own settings and not on
// those of the row before. A dialog that cannot be pictured is reported and the rest still run;
// the result is true only if all seven were added.
bool PictureOutputDialogs(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  const std::filesystem::path folder = OutputFolder() / "ui";
  const Picture pictures[] = {
      {"DLG_D008_SeparatorsCovers", u"Separators and Covers",
       u"the pages a separator follows, typed as one text and kept sorted in twenty slots, and the trays",
       {{"InsertSeparators", "On"}, {"SeparatorLocation01", "3"}, {"SeparatorLocation02", "10"},
        {"SeparatorLocation03", "25"}}},
      {"DLG_D009_TransparencySeparators", u"Transparency Separators",
       u"the separators' tray, the paper summary and the group's defaults", {{"PDLKind", "PS"}}},
      {"DLG_D060_TransparencySeparators", u"Transparency Separators",
       u"the QDV variant: the tray with the finishing picture and the zoom of the paper size", {{"PDLKind", "QDV"}}},
      {"DLG_D014_Folding", u"Folding",
       u"the folding types in four groups; on A5 both Z-folds are dimmed, and so is their title, while the "
       u"C-fold title stays",
       {{"PaperSize", "A5"}, {"FoldingType", "BiFoldSingleInside"}}},
      {"DLG_D014_FoldingWithTrimmer", u"Folding",
       u"the folding types of a model with the trimmer, and the trim width in the unit chosen below it",
       {{"FoldingType", "ZTriFoldSingleOutside"}}},
      {"DLG_D016_BookletCreation", u"Booklet Creation",
       u"custom subsets folded and stapled, within the model's limit of 15 sheets per subset",
       {{"PageLayout", "Booklet"}, {"Divide", "CustomSubsets"}, {"BookletFinishing", "FoldAndStaple"},
        {"SheetsPerSubsets", "12"}}},
      {"DLG_D029_About", u"About",
       u"the model, the plug-in's version, the legal notice and the debug-log status (empty: the log is off); "
       u"the job's program holds the plug-in without the plug-in's version resource, so the version reads "
       u"0.0.0.0 and the notice is empty, and the sample is no product package, so no comment is painted",
       {{"PDLKind", "QDV"}}},
  };
  size_t pictured = 0;
  for (const Picture& p : pictures) {
    // A list and not a map, because the order in which the settings were changed is needed to undo
    // them.
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& [feature, value] : p.settings) {
      std::string old;
      // The old value must be read before the new one is set. Only values that could be read are
      // kept for restoring.
      if (data.GetValue(feature, old) == S_OK) before.emplace_back(feature, old);
      data.SetValue(feature, value);
    }
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, p.layout));
    bool added = false;
    std::vector<ui::Step> steps;
    // The step fills added by reference while the dialog runs, so added, p and folder must outlive
    // the run below.
    steps.push_back(ui::Call([&](HWND window) {
      pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
      added = gallery.AddWindow(window, pal::ToUtf16(p.layout),
                                std::u16string(p.title) + u" (" + pal::ToUtf16(p.layout) + u"): " + p.what) != FALSE;
    }));
    // The about box is left with OK and the others with Cancel. The std::string makes this a
    // comparison of text; two plain char pointers would be compared by address.
    steps.push_back(ui::Click(p.layout == std::string("DLG_D029_About") ? IDOK : IDCANCEL));
    RunLayoutDialog(data, dialog.get(), p.layout, std::move(steps));
    // The dialog object goes before the settings are put back, so it is no longer there while the
    // values change under it.
    dialog.reset();
    ui::Reset();
    // Undone last to first. If a feature were listed twice, going from A to B to C, the list would
    // hold A and then B; setting B and then A ends at the true old value, where the forward order
    // would end at B.
    for (auto it = before.rbegin(); it != before.rend(); ++it) data.SetValue(it->first, it->second);
    if (added) ++pictured;
    // The pointers from c_str() belong to temporary strings, which live until the whole printf
    // call is done.
    std::printf("  gallery:      %s\n", added ? ("ui/" + std::string(p.layout) + ".png").c_str()
                                            : (std::string(p.layout) + " not pictured").c_str());
  }
  return pictured == std::size(pictures);
}

}  // namespace mainjob
