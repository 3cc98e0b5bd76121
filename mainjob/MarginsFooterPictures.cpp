// The print margins dialog (DLG_D071_PrintMargins) with two entries on
// their papers, the header and footer dialog (DLG_D056_HeaderFooter) with
// two items printed, the font set-up dialog (DLG_D054_FontSetup), and the
// special pages dialog (DLG_D045_SpecialPages) and tab
// (TAB_T010_SpecialPages) over a list of a cover pair, two inserts at one
// place and an exception range; each window made from its template with
// its display object's own procedure.
#include "MarginsFooterPictures.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "DspCreator.h"
#include "LayoutBinding.h"
#include "PropSheet.h"
#include "Report.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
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

INT_PTR FrameProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

bool Picture(pal::ui::Gallery& gallery, HWND window, const std::string& name, const std::u16string& caption) {
  if (!window) return false;
  ShowWindow(window, SW_SHOW);
  const bool added = gallery.AddWindow(window, pal::ToUtf16(name), caption) != FALSE;
  DestroyWindow(window);
  return added;
}

// The special pages the list shows, stored as the settings hold them.
void StorePages(CDataMgr& data) {
  CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
  if (!list) return;
  list->ResetList();
  list->BuildCodeMaps(&data);
  auto& entries = list->GetEntries();
  entries.push_back(std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Plain", "Blank", "Off", "Millimeter",
                                                       0, 0, kSPFrontCover, 0));
  entries.push_back(
      std::make_unique<CSP_InsertElement>("After", "A3", "White", "Plain", "Off", "Millimeter", 1, 2, 0, 0, 0));
  entries.push_back(
      std::make_unique<CSP_InsertElement>("After", "Letter", "White", "Plain", "Off", "Millimeter", 1, 2, 0, 0, 0));
  auto exception = std::make_unique<CSP_ExceptionElement>("A3", "White", "Plain", "Millimeter", 0, 0, kSPException, 0);
  exception->SetStartPage(4);
  exception->SetEndPage(6);
  exception->SetExceptionDuplex("None");
  entries.push_back(std::move(exception));
  entries.push_back(std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Plain", "Blank", "Off", "Millimeter",
                                                       0, 0, kSPBackCover, 0));
  DWORD size = 0;
  if (const BYTE* value = list->SerializeSummary(size)) data.SetFeatureValue("SpecialPagesSummary", value, size);
  list->ResetList();
  list->LoadSummaryFromSettings(&data);
}

}  // namespace

int PictureMarginsFooterPages(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description) {
  LayoutBinding binding(data, mgr, description);
  CSystemUIInfo& ui = binding.ui;
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  CDspCreator creator;
  int pictured = 0;

  data.SetValue("SpecifyMargins", "On");
  data.SetValue("MarginsEntry1_PaperSize", "A4");
  data.SetValue("MarginsEntry2_PaperSize", "Letter");
  data.SetValue("MarginsEntryList", "MarginsEntry1");
  data.SetValue("HFDateToPrint", "On");
  data.SetValue("HFPageNumberToPrint", "On");
  data.SetValue("HFFontColor", "Blue");
  StorePages(data);

  auto pictureDialog = [&](const std::string& name, const std::u16string& about) {
    std::unique_ptr<CDspDlg> dialog(creator.CreateDlg(ui, data, true, name));
    DWORD id = 0;
    HMODULE module = dialog ? TemplateModule(data, name, id) : nullptr;
    if (!module) return;
    HWND window = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), nullptr,
                                     &DspDialogProc, reinterpret_cast<LPARAM>(dialog.get()));
    pictured += Picture(gallery, window, name, dialog->GetTitle() + u" (" + pal::ToUtf16(name) + u"): " + about);
  };
  pictureDialog("DLG_D071_PrintMargins",
                u"the margins entries with their papers, the entry's paper and its four margins in the chosen unit");
  pictureDialog("DLG_D056_HeaderFooter",
                u"the printed items with their place, the font, size, bold and italic, and the colour swatches");
  pictureDialog("DLG_D054_FontSetup", u"the default font size, snapped to half points");
  pictureDialog("DLG_D045_SpecialPages", u"the list of covers, inserts and exception pages with its buttons");

  // The Special Pages tab, made inside a plain frame as the sheet holds it.
  const std::string tab_name = "TAB_T010_SpecialPages";
  DWORD id = 0;
  HMODULE frame_module = TemplateModule(data, "DLG_D090_PrintDetails", id);
  HWND frame = frame_module ? CreateDialogParamW(reinterpret_cast<HINSTANCE>(frame_module), MAKEINTRESOURCEW(id),
                                                 nullptr, &FrameProc, 0)
                            : nullptr;
  std::unique_ptr<CDspBase> tab(creator.CreateTab(ui, data, true, tab_name));
  HMODULE tab_module = TemplateModule(data, tab_name, id);
  if (auto* page = dynamic_cast<CDspTab*>(tab.get()); page && frame && tab_module) {
    PROPSHEETPAGEW record{};
    record.dwSize = sizeof(record);
    record.hInstance = reinterpret_cast<HINSTANCE>(tab_module);
    record.pszTemplate = MAKEINTRESOURCEW(id);
    record.pfnDlgProc = &DspPageProc;
    record.lParam = reinterpret_cast<LPARAM>(static_cast<CDspBasic*>(page));
    HWND window = CreateDialogParamW(record.hInstance, record.pszTemplate, frame, &DspPageProc,
                                     reinterpret_cast<LPARAM>(&record));
    RECT bounds{};
    if (window && GetWindowRect(window, &bounds))
      SetWindowPos(frame, nullptr, 0, 0, bounds.right - bounds.left + 64, bounds.bottom - bounds.top + 64,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PSHNOTIFY active{{frame, 0, PSN_SETACTIVE}, 0};
    if (window) SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
    WCHAR title[128] = {};
    if (window) GetWindowTextW(window, title, 127);
    pictured += Picture(gallery, window, tab_name,
                        std::u16string(title) + u" (" + pal::ToUtf16(tab_name) +
                            u"): covers, inserts and exception pages with the add pictures and move arrows");
  }
  if (frame) DestroyWindow(frame);
  tab.reset();
  std::printf("  gallery:      %d pictures of the print margins, header and footer, font set-up and special pages\n",
              pictured);
  return pictured;
}

}  // namespace mainjob
