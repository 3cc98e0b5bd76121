// The print details dialog of the sample's resource library
// (DLG_D090_PrintDetails in its layout), its static texts bound to their
// features as a display object binds them: the bold title, the label, the
// description of the chosen print quality, the binding margin with its unit
// and the rule that follows 2-sided printing. The picture goes into the
// job's gallery.
#include "PrintDetailsPicture.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "LayoutBinding.h"
#include "PropSheet.h"
#include "Report.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"

namespace mainjob {
namespace {

using namespace Kvpf;

// Used both to find the module that holds the template and to make the dialog from it, so the two
// cannot drift apart.
constexpr int kPrintDetailsTemplate = 2400;

// Handed to the dialog procedure through the creation parameter. It borrows the data and the UI
// information but owns the controls, and so must live until they have been cleared.
struct Display {
  CDataMgr* data;
  CSystemUIInfo* ui;
  std::vector<std::unique_ptr<CCtrlBase>> controls;
};

// Does all its work on WM_INITDIALOG, which arrives inside CreateDialogParamW, so the controls are
// ready when that call returns. FALSE for other messages leaves them to the default handling.
INT_PTR PrintDetailsProc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* display = reinterpret_cast<Display*>(lparam);
  const std::string parent = "DLG_D090_PrintDetails";
  CDataMgr& data = *display->data;
  CSystemUIInfo& ui = *display->ui;
  auto& controls = display->controls;
  controls.push_back(std::make_unique<CStaticTextTitle>(ui, data, dialog, "TXT_D090_QualityTitle", parent, 3));
  controls.push_back(std::make_unique<CStaticText>(ui, data, dialog, "TXT_D090_QualityLabel", parent, 0));
  controls.push_back(
      std::make_unique<CStaticTextDescription>(ui, data, dialog, "TXT_D090_QualityDescription", parent, 0));
  controls.push_back(std::make_unique<CStaticText>(ui, data, dialog, "TXT_D090_MarginLabel", parent, 0));
  controls.push_back(std::make_unique<CSpinEditBox_WholeMillimetres>(ui, data, dialog, "SPN_D090_BindingMargin"));
  controls.push_back(std::make_unique<CStaticText_Units>(ui, data, dialog, "TXT_D090_MarginUnit", parent, 0));
  controls.push_back(std::make_unique<CStaticControl>(ui, data, dialog, "TXT_D090_Rule", 0));
  // Set up only after the whole set has been made, in the order of the list. A control whose
  // Initialize fails is skipped here but stays in the list until it is cleared.
  for (auto& c : controls)
    if (c->Initialize(nullptr)) c->OnInitDialog(0);
  // The drop-down lists show the settings' current options.
  struct List {
    // These two lists have no control object; they are filled directly by message, by their item
    // number in the template.
    int id;
    const char* feature;
  } const lists[] = {{2403, "ImageQuality"}, {2406, "Duplex"}};
  for (const List& list : lists) {
    // The caller owns the returned object. A feature that gives none leaves its list empty.
    std::unique_ptr<CDspInfo> info(CreateDspInfo(data, list.feature, nullptr));
    if (!info) continue;
    // The feature is updated and its value loaded before the options are counted and the selected
    // index is read.
    info->Update(list.feature);
    info->LoadValue();
    // Options are added in index order, so option 2 becomes list entry 2 and the selected index
    // can be used as it is. This holds only while the list box does not sort its entries. The name
    // may be a temporary, because the message is handled before the call returns.
    for (int i = 0; i < info->GetOptionCount(); ++i)
      SendDlgItemMessageW(dialog, list.id, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(info->GetOptionDisplayName(i).c_str()));
    SendDlgItemMessageW(dialog, list.id, CB_SETCURSEL, static_cast<WPARAM>(info->GetSelectedIndex()), 0);
  }
  // TRUE lets the dialog manager set the first focus itself.
  return TRUE;
}

}  // namespace

// Finds the library with the template, makes the dialog without a modal loop, pictures it and
// takes it down again. If the library, the template or the dialog is not to be had, nothing is
// pictured and the result is false.
bool PicturePrintDetails(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  Display display{&data, &binding.ui, {}};
  bool pictured = false;
  std::u16string libraries;
  HMODULE library = data.GetDefaultResourceDll("Layout", libraries)
                        ? data.FindResourceModule(libraries, kPrintDetailsTemplate, 5, 0)
                        : nullptr;
  // The address of the local display goes in as the creation parameter, which the procedure reads
  // back from lparam.
  HWND dialog = library ? CreateDialogParamW(reinterpret_cast<HINSTANCE>(library),
                                             MAKEINTRESOURCEW(kPrintDetailsTemplate), nullptr, &PrintDetailsProc,
                                             reinterpret_cast<LPARAM>(&display))
                        : nullptr;
  const std::filesystem::path folder = OutputFolder() / "ui";
  if (dialog) {
    ShowWindow(dialog, SW_SHOW);
    pal::ui::Gallery gallery(pal::ToWindowsPath(folder));
    pictured = gallery.AddWindow(dialog, u"DLG_D090_PrintDetails",
                                 u"Print Details (DLG_D090_PrintDetails): a bold title, the description of the "
                                 u"chosen print quality and the binding margin in the chosen unit") != FALSE;
    // The control objects are released while the windows they were made for still exist, and
    // before binding, which they refer to, goes out of scope.
    display.controls.clear();
    DestroyWindow(dialog);
  }
  std::printf("  gallery:      %s%s\n", (folder / "index.html").c_str(),
              pictured ? " (the print details dialog with its static texts)" : " not written");
  return pictured;
}

}  // namespace mainjob
