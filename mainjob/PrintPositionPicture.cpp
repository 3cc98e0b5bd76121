// The print position dialog (DLG_D024_PrintPosition) opened by its display
// object, which makes its text box, its two decimal spin boxes, its unit
// radio group and its check box from the layout. The scripted user names the
// position, enters a shift in millimetres, switches to inches, has a shift
// too large for the range refused, and applies; the picture is taken in
// inches before OK.
#include "PrintPositionPicture.h"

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
constexpr int kName = 2602;
constexpr int kLeftRight = 2604;
constexpr int kUpDown = 2607;
constexpr int kInches = 2611;
constexpr int kBackSide = 2613;

std::vector<ui::Step> Enter(int id, const char16_t* text) { return {ui::Click(id), ui::SetText(id, text)}; }

}  // namespace

bool PicturePrintPosition(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  const std::string name = "DLG_D024_PrintPosition";
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, name));
  const std::filesystem::path folder = OutputFolder() / "ui";
  bool pictured = false;
  std::vector<ui::Step> steps;
  for (const auto& part : {Enter(kName, u"Left Tray"), Enter(kLeftRight, u"12.5"), std::vector<ui::Step>{ui::Click(kInches)},
                           Enter(kUpDown, u"2"), std::vector<ui::Step>{ui::Click(kName), ui::Answer(IDOK)},
                           Enter(kUpDown, u"-0.25")})
    steps.insert(steps.end(), part.begin(), part.end());
  steps.push_back(ui::Check(kBackSide, BST_UNCHECKED));
  steps.push_back(ui::Call([&](HWND window) {
    pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
    pictured = gallery.AddWindow(window, pal::ToUtf16(name),
                                 u"Print Position (" + pal::ToUtf16(name) +
                                     u"): a text box, two decimal spin boxes shown in inches, the unit radio "
                                     u"group and a check box, filled in after a refused shift") != FALSE;
  }));
  steps.push_back(ui::Click(IDOK));
  const INT_PTR result = RunLayoutDialog(data, dialog.get(), name, std::move(steps));
  size_t refusals = 0;
  for (const ui::WindowShown& w : ui::Shown())
    if (w.caption == u"Value Out of Range") ++refusals;
  ui::Reset();
  std::string name_value, left, up, back;
  data.GetValue("PrintPositionName", name_value);
  data.GetValue("LeftRightShift", left);
  data.GetValue("UpDownShift", up);
  data.GetValue("PrintPositionBackSide", back);
  std::printf("  print position: %s, name \"%s\", shifts %s and %s tenths of a millimetre, back side %s, %zu refusal%s\n",
              result == IDOK ? "applied" : "not applied", name_value.c_str(), left.c_str(), up.c_str(), back.c_str(),
              refusals, refusals == 1 ? "" : "s");
  std::printf("  gallery:      %s\n", pictured ? "ui/DLG_D024_PrintPosition.png" : "the print position dialog not pictured");
  dialog.reset();
  return result == IDOK && pictured;
}

}  // namespace mainjob
