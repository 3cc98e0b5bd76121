// The print margins dialog (DLG_D071_PrintMargins) with two entries on
// their papers, the header and footer dialog (DLG_D056_HeaderFooter) with
// two items printed, the font set-up dialog (DLG_D054_FontSetup), and the
// special pages dialog (DLG_D045_SpecialPages) and tab
// (TAB_T010_SpecialPages) over a list of a cover pair, two inserts at one
// place and an exception range; each window made from its template with
// its display object's own procedure.
#include "MarginsFooterPictures.h"

#include <cstdio>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "DisplaysPicture.h"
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
  int pictured = 0;

  // The job's settings come back afterwards: the pictures change nothing
  // that later steps print.
  // The options come as a new map of the caller's.
  std::map<std::string, std::string> kept;
  if (const std::unique_ptr<std::map<std::string, std::string>> options(data.GetAllCurrentOptions()); options)
    kept = *options;
  DWORD keptSize = 0;
  data.GetFeatureValue("SpecialPagesSummary", nullptr, &keptSize);
  std::vector<BYTE> keptPages(keptSize);
  if (keptSize) data.GetFeatureValue("SpecialPagesSummary", keptPages.data(), &keptSize);

  data.SetValue("SpecifyMargins", "On");
  data.SetValue("MarginsEntry1_PaperSize", "A4");
  data.SetValue("MarginsEntry2_PaperSize", "Letter");
  data.SetValue("MarginsEntryList", "MarginsEntry1");
  data.SetValue("HFDateToPrint", "On");
  data.SetValue("HFPageNumberToPrint", "On");
  data.SetValue("HFFontColor", "Blue");
  StorePages(data);

  auto pictureDialog = [&](const std::string& name, const std::u16string& about) {
    pictured += PictureLayoutDialog(data, ui, gallery, name, about);
  };
  pictureDialog("DLG_D071_PrintMargins",
                u"the margins entries with their papers, the entry's paper and its four margins in the chosen unit");
  pictureDialog("DLG_D056_HeaderFooter",
                u"the printed items with their place, the font, size, bold and italic, and the colour swatches");
  pictureDialog("DLG_D054_FontSetup", u"the default font size, snapped to half points");
  pictureDialog("DLG_D045_SpecialPages", u"the list of covers, inserts and exception pages with its buttons");

  // The Special Pages tab, made inside a plain frame as the sheet holds it.
  HWND frame = MakeFrame(data);
  pictured += PictureTabInFrame(data, ui, gallery, frame, "TAB_T010_SpecialPages",
                                u"covers, inserts and exception pages with the add pictures and move arrows");
  if (frame) DestroyWindow(frame);
  data.RestoreOptions(kept);
  if (CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0)) {
    list->ResetList();
    DWORD emptySize = 0;
    const BYTE* empty = list->SerializeSummary(emptySize);
    if (!keptPages.empty())
      data.SetFeatureValue("SpecialPagesSummary", keptPages.data(), static_cast<DWORD>(keptPages.size()));
    else if (empty)
      data.SetFeatureValue("SpecialPagesSummary", empty, emptySize);
    list->ResetList();
  }
  std::printf("  gallery:      %d pictures of the print margins, header and footer, font set-up and special pages\n",
              pictured);
  return pictured;
}

}  // namespace mainjob
