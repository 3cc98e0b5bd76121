// The toner density dialog (DLG_D023_Density) opened by its display object:
// the target colour, the three density spin boxes and the indicator whose
// rows of cells follow them. The scripted user picks cyan and raises the
// high range; the picture is taken before Cancel.
#include "GraphicsPictures.h"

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

// The template's dialog items (the sample's resource library).
constexpr int kLow = 8604;
constexpr int kHigh = 8610;

}  // namespace

bool PictureDensity(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  const std::string name = "DLG_D023_Density";
  data.SetValue("TargetColor", "Cyan");
  data.SetIntValue("LowDensity_Cyan", -3);
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, name));
  const std::filesystem::path folder = OutputFolder() / "ui";
  bool pictured = false;
  std::vector<ui::Step> steps = {ui::Click(kHigh), ui::SetText(kHigh, u"3"), ui::Click(kLow)};
  steps.push_back(ui::Call([&](HWND window) {
    pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
    pictured = gallery.AddWindow(window, pal::ToUtf16(name),
                                 u"Toner Density (" + pal::ToUtf16(name) +
                                     u"): the cyan toner's low, middle and high density, the indicator's rows "
                                     u"filled up to each") != FALSE;
  }));
  steps.push_back(ui::Click(IDCANCEL));
  RunLayoutDialog(data, dialog.get(), name, std::move(steps));
  ui::Reset();
  LONG high = 0;
  data.GetIntValue("HighDensity_Cyan", &high);
  std::printf("  toner density: cyan, high density %ld\n", static_cast<long>(high));
  std::printf("  gallery:      %s\n", pictured ? "ui/DLG_D023_Density.png" : "the toner density dialog not pictured");
  dialog.reset();
  return pictured;
}

}  // namespace mainjob
