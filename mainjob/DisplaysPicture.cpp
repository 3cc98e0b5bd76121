// The output summary dialog (DLG_D091_OutputSummary), the pages of the
// printer set-up, edge-erase and colour profile settings sheets
// (DLG_D092_PrinterSetup, DLG_D037_EdgeErase, DLG_D012_ProFileSettings),
// the finishing details dialog (DLG_D093_FinishingDetails), the booklet
// creation dialog (DLG_D016_BookletCreation), the image settings and
// booklet finishing dialogs, the save-to-mailbox dialog
// (DLG_D005_SaveToMailbox), the e-mail confirmation and web page dialogs
// (DLG_D027_EMailJobConfirmation, DLG_D075_EnterURL), the General tab (TAB_T019_General) and the
// graphics tabs, each window made from its template with the display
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

HWND MakeTabPage(CDataMgr& data, CDspTab& tab, HWND frame, const std::string& name) {
  DWORD id = 0;
  HMODULE module = TemplateModule(data, name, id);
  if (!module) return nullptr;
  PROPSHEETPAGEW record{};
  record.dwSize = sizeof(record);
  record.hInstance = reinterpret_cast<HINSTANCE>(module);
  record.pszTemplate = MAKEINTRESOURCEW(id);
  record.pfnDlgProc = &DspPageProc;
  record.lParam = reinterpret_cast<LPARAM>(static_cast<CDspBasic*>(&tab));
  return ShowPage(frame, record);
}

bool PictureTabInFrame(CDataMgr& data, CSystemUIInfo& ui, pal::ui::Gallery& gallery, HWND frame,
                       const std::string& name, const std::u16string& about) {
  std::unique_ptr<CDspBase> tab(CDspCreator().CreateTab(ui, data, true, name));
  auto* page = dynamic_cast<CDspTab*>(tab.get());
  if (!page || !frame) return false;
  HWND window = MakeTabPage(data, *page, frame, name);
  // The tab's title is the caption of its template.
  WCHAR title[128] = {};
  if (window) GetWindowTextW(window, title, 127);
  return Picture(gallery, window, name, std::u16string(title) + u" (" + pal::ToUtf16(name) + u"): " + about);
}

bool PictureLayoutDialog(CDataMgr& data, CSystemUIInfo& ui, pal::ui::Gallery& gallery, const std::string& name,
                         const std::u16string& about) {
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui, data, true, name));
  DWORD id = 0;
  HMODULE module = dialog ? TemplateModule(data, name, id) : nullptr;
  if (!module) return false;
  HWND window = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), nullptr, &DspDialogProc,
                                   reinterpret_cast<LPARAM>(dialog.get()));
  return Picture(gallery, window, name, dialog->GetTitle() + u" (" + pal::ToUtf16(name) + u"): " + about);
}

HWND MakeFrame(CDataMgr& data) {
  DWORD id = 0;
  HMODULE module = TemplateModule(data, "DLG_D090_PrintDetails", id);
  return module ? CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), nullptr, &FrameProc, 0)
                : nullptr;
}

int PictureDisplays(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  CSystemUIInfo& ui = binding.ui;
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  int pictured = 0;
  CDspCreator creator;

  // A dialog of the layout made by its display object, pictured.
  auto pictureDialog = [&](const std::string& name, const std::u16string& about) {
    pictured += PictureLayoutDialog(data, ui, gallery, name, about);
  };
  pictureDialog("DLG_D091_OutputSummary", u"a plain dialog of the layout, its static texts made by their layout type");

  // A page is a child window: it is made inside a plain frame window, as
  // the sheet would hold it.
  HWND frame = MakeFrame(data);
  // The printer set-up sheet, the edge-erase sheet and the colour profile
  // settings sheet.
  for (const std::string sheet_name : {"DLG_D092_PrinterSetup", "DLG_D037_EdgeErase", "DLG_D012_ProFileSettings"}) {
    std::unique_ptr<CDspDlg> sheet(creator.CreateDlg(ui, data, true, sheet_name));
    auto* pages = dynamic_cast<CDspPropSheet*>(sheet.get());
    if (!pages || !frame) continue;
    for (const auto& page : pages->Pages()) {
      PROPSHEETPAGEW record{};
      page->FillPage(record);
      HWND window = ShowPage(frame, record);
      pictured += Picture(gallery, window, page->GetName(),
                          sheet->GetTitle() + u": " + page->GetTitle() + u" (" + pal::ToUtf16(page->GetName()) +
                              u"), a page of the dialog sheet " + pal::ToUtf16(sheet_name));
    }
  }
  // The General tab and the graphics settings' tabs, which no sheet of the
  // sample lists: each page made inside the same frame, as the document
  // sheet would hold it.
  struct SoloTab {
    const char* name;
    const char16_t* about;
  };
  const SoloTab solo_tabs[] = {
      {"TAB_T019_General", u"a main tab of the document sheet, its OK checking the job type's entries"},
      // Graphics and image settings.
      {"TAB_T005_Graphics", u"the print position, the zoom as a box and a slider, toner save, the "
                            u"delayed-print time and the lightness gradient"},
      {"TAB_T009_Color", u"the graphics mode, the image type and quality with their preview; the colour "
                         u"corrections are hidden in the general mode"},
      {"TAB_T017_ImageSettings", u"lightness, contrast and saturation with their gradients, the sample "
                                 u"that follows them and the image types with their icons"},
  };
  for (const SoloTab& solo : solo_tabs) pictured += PictureTabInFrame(data, ui, gallery, frame, solo.name, solo.about);
  if (frame) DestroyWindow(frame);

  pictureDialog("DLG_D093_FinishingDetails", u"owner-drawn lists, the booklet choice with its option's picture");
  pictureDialog("DLG_D016_BookletCreation",
                u"the booklet's subsets, finishing and centre margin, each control made by its name's own class");
  // Graphics and image settings.
  pictureDialog("DLG_D049_ImageSettings",
                u"the lightness, contrast and saturation of the page and the sample picture adjusted for them");
  pictureDialog("DLG_D025_BookletFinishing", u"the centre margin; its units are dimmed without a booklet");
  // The colour correction dialog.
  pictureDialog("DLG_D022_ColorCorrection",
                u"the RGB and CMYK colour corrections, shown disabled in the general graphics mode");
  pictureDialog("DLG_D005_SaveToMailbox",
                u"the job-type dialog the main tabs' OK opens at the entry a mailbox job misses");
  // ---- main tabs: the poster and booklet dialog.
  pictureDialog("DLG_D061_PosterBooklet",
                u"the page layout with the poster size, the sheets per booklet subset and the centre-margin note");
  // Advanced configuration: the dialogs its items open.
  pictureDialog("DLG_D027_EMailJobConfirmation",
                u"the address of the job confirmation; OK is usable only while the box holds text");
  pictureDialog("DLG_D075_EnterURL", u"the web page opened after printing; OK is dimmed while the address is empty");
  std::printf("  gallery:      %d pictures of the sample's own dialogs and dialog sheet\n", pictured);
  return pictured;
}

}  // namespace mainjob
