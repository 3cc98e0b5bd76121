// The output summary dialog (DLG_D091_OutputSummary), the two pages of
// the printer set-up sheet (DLG_D092_PrinterSetup), the page of the colour
// profile settings sheet (DLG_D012_ProFileSettings), the finishing details
// dialog (DLG_D093_FinishingDetails), the booklet creation dialog
// (DLG_D016_BookletCreation), the save-to-mailbox dialog (DLG_D005_SaveToMailbox) and the General tab
// (TAB_T019_General), each window made from its template with the display
// object's own dialog procedure, so that the display creates its controls
// from the layout as it does when opened.
#include "DisplaysPicture.h"

#include <cstdio>
#include <memory>

#include "DspCreator.h"
#include "LayoutBinding.h"
#include "PropSheet.h"
#include "Report.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

using namespace Kvpf;

HMODULE TemplateModule(CDataMgr& data, const std::string& name, DWORD& id) {
  std::u16string library;
  if (!data.GetLayoutResource(name, "Resource", library, id)) return nullptr;
  return data.FindResourceModule(library, id, 5, 0);
}

INT_PTR FrameProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

bool Picture(pal::ui::Gallery& gallery, HWND window, const std::string& name, const std::u16string& caption) {
  if (!window) return false;
  ShowWindow(window, SW_SHOW);
  const bool added = gallery.AddWindow(window, pal::ToUtf16(name), caption) != FALSE;
  DestroyWindow(window);
  return added;
}

// A page made inside the frame and made active, as a sheet shows it; a
// page larger than the dialog the frame is made from makes the frame grow
// to hold all of it.
HWND ShowPage(HWND frame, PROPSHEETPAGEW& record) {
  HWND window =
      CreateDialogParamW(record.hInstance, record.pszTemplate, frame, &DspPageProc, reinterpret_cast<LPARAM>(&record));
  RECT page{};
  if (window && GetWindowRect(window, &page))
    SetWindowPos(frame, nullptr, 0, 0, page.right - page.left + 64, page.bottom - page.top + 64,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PSHNOTIFY active{{frame, 0, PSN_SETACTIVE}, 0};
  if (window) SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
  return window;
}

}  // namespace

int PictureDisplays(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  CSystemUIInfo& ui = binding.ui;
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  int pictured = 0;
  CDspCreator creator;

  DWORD id = 0;
  // A dialog of the layout made by its display object, pictured.
  auto pictureDialog = [&](const std::string& name, const std::u16string& about) {
    std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(ui, data, true, name));
    DWORD template_id = 0;
    HMODULE module = dialog ? TemplateModule(data, name, template_id) : nullptr;
    if (!module) return;
    HWND window = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(template_id), nullptr,
                                     &DspDialogProc, reinterpret_cast<LPARAM>(dialog.get()));
    pictured += Picture(gallery, window, name, dialog->GetTitle() + u" (" + pal::ToUtf16(name) + u"): " + about);
  };
  pictureDialog("DLG_D091_OutputSummary", u"a plain dialog of the layout, its static texts made by their layout type");

  // A page is a child window: it is made inside a plain frame window, as
  // the sheet would hold it.
  HMODULE frame_module = TemplateModule(data, "DLG_D090_PrintDetails", id);
  HWND frame = frame_module ? CreateDialogParamW(reinterpret_cast<HINSTANCE>(frame_module), MAKEINTRESOURCEW(id),
                                                 nullptr, &FrameProc, 0)
                            : nullptr;
  // The printer set-up sheet and the colour profile settings sheet.
  for (const std::string sheet_name : {"DLG_D092_PrinterSetup", "DLG_D012_ProFileSettings"}) {
    std::unique_ptr<CDspDlg> sheet(creator.CreateDlg(ui, data, true, sheet_name));
    if (auto* pages = dynamic_cast<CDspPropSheet*>(sheet.get()); pages && frame) {
      for (const auto& page : pages->Pages()) {
        PROPSHEETPAGEW record{};
        page->FillPage(record);
        HWND window = ShowPage(frame, record);
        pictured += Picture(gallery, window, page->GetName(),
                            sheet->GetTitle() + u": " + page->GetTitle() + u" (" + pal::ToUtf16(page->GetName()) +
                                u"), a page of the dialog sheet " + pal::ToUtf16(sheet_name));
      }
    }
  }
  // The General tab, which no sheet of the sample lists: its page made
  // inside the same frame, as the document sheet would hold it.
  const std::string general_name = "TAB_T019_General";
  std::unique_ptr<CDspBase> general(creator.CreateTab(ui, data, true, general_name));
  HMODULE general_module = TemplateModule(data, general_name, id);
  if (auto* tab = dynamic_cast<CDspTab*>(general.get()); tab && frame && general_module) {
    PROPSHEETPAGEW record{};
    record.dwSize = sizeof(record);
    record.hInstance = reinterpret_cast<HINSTANCE>(general_module);
    record.pszTemplate = MAKEINTRESOURCEW(id);
    record.pfnDlgProc = &DspPageProc;
    record.lParam = reinterpret_cast<LPARAM>(static_cast<CDspBasic*>(tab));
    HWND window = ShowPage(frame, record);
    // The tab's title is the caption of its template.
    WCHAR title[128] = {};
    if (window) GetWindowTextW(window, title, 127);
    pictured += Picture(gallery, window, general_name,
                        std::u16string(title) + u" (" + pal::ToUtf16(general_name) +
                            u"): a main tab of the document sheet, its OK checking the job type's entries");
  }
  if (frame) DestroyWindow(frame);

  pictureDialog("DLG_D093_FinishingDetails", u"owner-drawn lists, the booklet choice with its option's picture");
  pictureDialog("DLG_D016_BookletCreation",
                u"the booklet's subsets, finishing and centre margin, each control made by its name's own class");
  pictureDialog("DLG_D005_SaveToMailbox",
                u"the job-type dialog the main tabs' OK opens at the entry a mailbox job misses");
  std::printf("  gallery:      %d pictures of the sample's own dialogs and dialog sheet\n", pictured);
  return pictured;
}

}  // namespace mainjob
