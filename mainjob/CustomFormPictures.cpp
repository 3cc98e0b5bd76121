// A per-user form is kept for the picture and removed again; both windows
// are left with Cancel, so the settings stay as they were.
#include "CustomFormPictures.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "DspTab.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "features/PaperSize.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "settings/CustomForms.h"

namespace mainjob {

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

// A form of the user's, as the dialog saves one (the whole sheet, measured
// from the bottom-left corner).
PaperFormInfo UserForm(const std::u16string& name, LONG width, LONG length) {
  PaperFormInfo form;
  form.Name = name;
  form.Width = width * 100;
  form.Length = length * 100;
  form.ImageableArea[1] = form.Length;
  form.ImageableArea[2] = form.Width;
  form.FormType = kFormLocal;
  return form;
}

}  // namespace

bool PictureCustomForms(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  const std::filesystem::path folder = OutputFolder() / "ui";
  CModelFormContext context(&mgr);
  CForm& forms = CForm::GetInstance(&context);
  const PaperFormInfo ticket = UserForm(u"Ticket", 1000, 2100);
  const bool kept = forms.AddForm(ticket);
  forms.Bind(nullptr);

  struct Shot {
    const char* layout;
    const char16_t* about;
  };
  const Shot shots[] = {
      {"DLG_D052_CustomForm",
       u"a form of the user's in the list, the new form's name and size in the chosen unit "
       u"with the model's limits, its paper type, sharing, saving, deleting and its outline"},
  };
  size_t pictured = 0;
  for (const Shot& s : shots) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, s.layout));
    bool added = false;
    std::vector<ui::Step> steps{
        ui::Call([&](HWND window) {
          WCHAR title[128] = {};
          GetWindowTextW(window, title, 128);
          ui::Gallery gallery(pal::ToWindowsPath(folder));
          added = gallery.AddWindow(window, pal::ToUtf16(s.layout),
                                    std::u16string(title) + u" (" + pal::ToUtf16(s.layout) + u"): " + s.about) != FALSE;
        }),
        ui::Click(IDCANCEL)};
    RunLayoutDialog(data, dialog.get(), s.layout, std::move(steps));
    ui::Reset();
    if (added) ++pictured;
    std::printf("  gallery:      %s\n", added ? ("ui/" + std::string(s.layout) + ".png").c_str()
                                              : (std::string(s.layout) + " not pictured").c_str());
  }
  if (kept) {
    CForm& again = CForm::GetInstance(&context);
    PaperFormInfo stored;
    if (again.FindByName(ticket.Name, kFormLocal, stored)) again.DeleteForm(stored);
    again.Bind(nullptr);
  }
  return pictured == std::size(shots);
}

}  // namespace mainjob
