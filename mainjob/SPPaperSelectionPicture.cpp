// The paper selection dialog (DLG_D039_SPAdvancedPaperSelection) opened by
// its display object, which makes its paper lists, summaries and defaults
// buttons from the layout. With "CoverOptions" "Both" the user picks a
// yellow front cover; the back cover's list and summary follow before the
// picture is taken.
#include "SPPaperSelectionPicture.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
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

// The template's front colour list (the sample's resource library).
constexpr int kFrontColour = 3204;

}  // namespace

bool PictureSPPaperSelection(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  const std::string name = "DLG_D039_SPAdvancedPaperSelection";
  for (const char* f : {"SPPaperColor", "SPPaperColor2nd"}) data.SetValue(f, "White");
  data.SetValue("CoverOptions", "Both");
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, name));
  const std::filesystem::path folder = OutputFolder() / "ui";
  bool pictured = false;
  std::vector<ui::Step> steps = {ui::SelectText(kFrontColour, u"Yellow"), ui::Call([&](HWND window) {
                                   pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
                                   pictured = gallery.AddWindow(window, pal::ToUtf16(name),
                                                                u"Paper Selection (" + pal::ToUtf16(name) +
                                                                    u"): the paper lists and summaries of a cover "
                                                                    u"and the back cover, which follows the front "
                                                                    u"while both covers are on one paper") != FALSE;
                                 }),
                                 ui::Click(IDOK)};
  const INT_PTR result = RunLayoutDialog(data, dialog.get(), name, std::move(steps));
  ui::Reset();
  std::string front, back;
  data.GetValue("SPPaperColor", front);
  data.GetValue("SPPaperColor2nd", back);
  std::printf("  paper selection: %s, front cover %s, back cover %s\n", result == IDOK ? "applied" : "not applied",
              front.c_str(), back.c_str());
  std::printf("  gallery:      %s\n",
              pictured ? "ui/DLG_D039_SPAdvancedPaperSelection.png" : "the paper selection dialog not pictured");
  dialog.reset();
  return result == IDOK && pictured && back == "Yellow";
}

}  // namespace mainjob
