// The Layout tab (TAB_T006_LayoutWatermark), on two pages per side with the
// watermark Confidential chosen, and the watermark edit dialog
// (DLG_D026_EditWatermark) of a new watermark, its preview paper with the
// watermark drawn inside the printable area, each window made from its
// template with the display object's own procedure.
#include "LayoutWatermarkPictures.h"

#include <cstdio>
#include <memory>

#include "DisplaysPicture.h"
#include "DspCreator.h"
#include "LayoutBinding.h"
#include "PropSheet.h"
#include "Report.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace mainjob {

using namespace Kvpf;

int PictureLayoutWatermark(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  CSystemUIInfo& ui = binding.ui;
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  int pictured = 0;
  CDspCreator creator;
  DWORD id = 0;

  // The settings the pictures show are put back after them.
  std::string multiple_up;
  if (data.GetValue("MultipleUp", multiple_up) != S_OK) multiple_up.clear();
  data.SetValue("MultipleUp", "2Up");
  data.SetValueW("wmName", u"Confidential");
  data.SetIntValue("wmID", 1);
  const std::string tab_name = "TAB_T006_LayoutWatermark";
  std::unique_ptr<CDspBase> layout(creator.CreateTab(ui, data, true, tab_name));
  HMODULE frame_module = TemplateModule(data, "DLG_D090_PrintDetails", id);
  HWND frame = frame_module ? CreateDialogParamW(reinterpret_cast<HINSTANCE>(frame_module), MAKEINTRESOURCEW(id),
                                                 nullptr, &FrameProc, 0)
                            : nullptr;
  if (auto* tab = dynamic_cast<CDspTab*>(layout.get()); tab && frame) {
    HWND window = MakeTabPage(data, *tab, frame, tab_name);
    WCHAR title[128] = {};
    if (window) GetWindowTextW(window, title, 127);
    pictured += Picture(gallery, window, tab_name,
                           std::u16string(title) + u" (" + pal::ToUtf16(tab_name) +
                               u"): page layout, two pages per side in their own order texts, the chosen "
                               u"watermark by name");
  }
  if (frame) DestroyWindow(frame);
  layout.reset();

  data.SetValue("IsNewWatermark", "True");
  const std::string dialog_name = "DLG_D026_EditWatermark";
  std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(ui, data, true, dialog_name));
  DWORD template_id = 0;
  HMODULE module = dialog ? TemplateModule(data, dialog_name, template_id) : nullptr;
  if (module) {
    HWND window = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(template_id), nullptr,
                                     &DspDialogProc, reinterpret_cast<LPARAM>(dialog.get()));
    if (window) UpdateWindow(window);
    pictured += Picture(gallery, window, dialog_name,
                           dialog->GetTitle() + u" (" + pal::ToUtf16(dialog_name) +
                               u"): a new watermark from the defaults, its preview paper with the watermark "
                               u"inside the printable area");
  }
  dialog.reset();
  data.SetValue("IsNewWatermark", "False");
  if (!multiple_up.empty()) data.SetValue("MultipleUp", multiple_up);
  data.SetValue("wmName", "");
  data.SetIntValue("wmID", 0);
  std::printf("  gallery:      %d pictures of the Layout tab and the watermark edit dialog\n", pictured);
  return pictured;
}

}  // namespace mainjob
