#include "BookletStep.h"

#include "HostPrint.h"
#include "SampleInstall.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MainTabsRes.h"
#include "job_settings.h"
#include "pal/controls.h"
#include "pal/ddi.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/printuihost.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "resource.h"
#include "qdvdecode/page_raster.h"
#include "qdvdecode/qdv_decoder.h"

namespace mainjob {
namespace {

const std::u16string kPrinter = u"Lumeno 4200 (sample)";
const std::u16string kStaging = u"C:\\Setup\\Lumeno4200\\";
// The sheets are painted at this many dots per inch: enough to see the
// pages, small enough to look at.
constexpr double kPaintDpi = 50;

// The engine reads its device data and loads its compression library from
// the driver's files: they are staged beside the files the install step
// staged and the driver added again with them.
bool AddDeviceData() {
  const std::string ddd = LUMENO4200_DEVICE_DATA;
  const std::string cdd = ddd.substr(0, ddd.size() - 3) + "cdd";
  for (const auto& [name, from] : {std::pair{u"Lumeno4200.ddd", ddd}, std::pair{u"Lumeno4200.cdd", cdd},
                                   std::pair{u"bitpack.dll", std::string(BITPACK_MODULE_PATH)}}) {
    const auto to = pal::ToLinuxPath(kStaging + name);
    std::error_code ec;
    if (!to || !std::filesystem::copy_file(from, *to, std::filesystem::copy_options::overwrite_existing, ec))
      return false;
  }
  return AddSampleDriver({u"Lumeno4200.dxd", u"Lumeno4200Paper.dxi", u"Lumeno4200UI.dxdt", u"Lumeno4200.cfg",
                          u"Lumeno4200Res.dll", u"Lumeno4200.chm", u"Lumeno4200.ddd", u"Lumeno4200.cdd",
                          u"bitpack.dll"});
}

// The job's DEVMODE: the user's choices in the plug-in's part, A4 at 600
// dots per inch in the public part.
std::vector<BYTE> BookletDevmode(HANDLE printer, IUnknown* core, std::string* error) {
  std::vector<BYTE> bytes = job_settings::JobDevmode(
      printer, core, kPrinter,
      {{"MultipleUp", "4Up"}, {"PageLayout", "Booklet"}, {"Duplex", "DuplexLongEdge"}, {"OutputColor", "Color"}},
      error);
  if (bytes.empty()) return bytes;
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmFields |= DM_FORMNAME | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION;
  dm->dmPaperSize = 9;
  dm->dmPrintQuality = dm->dmYResolution = 600;
  const std::u16string form = u"A4";
  std::fill(std::begin(dm->dmFormName), std::end(dm->dmFormName), u'\0');
  std::copy(form.begin(), form.end(), dm->dmFormName);
  return bytes;
}

bool SavePng(const qdvdecode::Raster& raster, const std::filesystem::path& file) {
  HBITMAP bitmap = EngCreateBitmap(SIZEL{static_cast<LONG>(raster.width), static_cast<LONG>(raster.height)}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  if (!bitmap) return false;
  SURFOBJ* s = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  for (long y = 0; y < raster.height; ++y)
    for (long x = 0; x < raster.width; ++x) {
      const uint32_t rgb = raster.At(x, y);
      BYTE* p = static_cast<BYTE*>(s->pvScan0) + y * s->lDelta + 3 * x;
      p[0] = static_cast<BYTE>(rgb), p[1] = static_cast<BYTE>(rgb >> 8), p[2] = static_cast<BYTE>(rgb >> 16);
    }
  const BOOL saved = pal::ddi::SaveSurfacePng(s, pal::ToWindowsPath(file.string()));
  EngUnlockSurface(s);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  return saved;
}

bool Print(HANDLE printer, const std::filesystem::path& folder, const std::string& document,
           const qdvdecode::DeviceFonts& fonts, const std::filesystem::path& output) {
  // The core of the driver: paper and duplex among its own features.
  pal::printcore::CoreModel model;
  model.features.push_back({"PaperSize", {{"A4", {}}, {"LETTER", {}}}, "A4", {}});
  model.features.push_back({"Duplex", {{"NONE", {}}, {"VERTICAL", {}}}, "NONE", {}});
  IUnknown* core = pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
  std::string error;
  pal::printcore::HostSettings settings;
  settings.printer = kPrinter;
  settings.core = core;
  settings.files = pal::ToWindowsPath(folder.string());  // the document's pictures
  settings.devmode = BookletDevmode(printer, core, &error);
  std::string bytes;
  DWORD job_id = 0;
  const bool ok = !settings.devmode.empty() && PrintThroughHost(std::move(settings), document, &bytes, &error, &job_id);
  if (core) core->Release();
  if (!ok) {
    std::printf("  failed:       %s\n", error.c_str());
    return false;
  }
  const auto job = qdvdecode::DecodeJob(bytes);
  std::printf("  spool job:    %u, %zu bytes, %zu commands\n", job_id, bytes.size(), job.commands.size());
  if (!job.ok()) {
    std::printf("  undecodable:  %s\n", job.problems[0].c_str());
    return false;
  }
  // A4 sheets: 210 x 297 mm, 841.89 points high.
  const long width = std::lround(210 / 25.4 * kPaintDpi), height = std::lround(297 / 25.4 * kPaintDpi);
  std::vector<qdvdecode::Raster> sides;
  if (!qdvdecode::DrawPages(bytes, job, width, height, &sides, &error, {kPaintDpi, 297 / 25.4 * 72}, &fonts)) {
    std::printf("  unpaintable:  %s\n", error.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(output, ec);
  const auto job_file = output / "booklet.prn";
  std::ofstream(job_file, std::ios::binary) << bytes;
  std::printf("  wrote:        %s (the printer job)\n", job_file.c_str());
  std::printf("  sheet sides:  %zu, painted at %g dpi\n", sides.size(), kPaintDpi);
  for (size_t i = 0; i < sides.size(); ++i) {
    const auto file = output / ("booklet-sheet" + std::to_string(i / 2 + 1) + (i % 2 ? "-back" : "-front") + ".png");
    if (!SavePng(sides[i], file)) {
      std::printf("  cannot write  %s\n", file.c_str());
      return false;
    }
    std::printf("  wrote:        %s\n", file.c_str());
  }
  return !sides.empty();
}

}  // namespace

bool RunBookletStep(const std::filesystem::path& samples, const std::filesystem::path& output) {
  std::printf("Printing the sample document through the rendering plug-in (4-up pages, two-sided booklet)\n");
  const auto script = samples / "documents" / "Leaflet.pgs";
  std::ifstream in(script);
  const std::string document{std::istreambuf_iterator<char>(in), {}};
  if (document.empty()) {
    std::printf("  no document:  %s\n", script.c_str());
    return false;
  }
  // The printer's own fonts are painted with the outline faces its device
  // data names as their lookalikes.
  const auto source = samples / "Lumeno4200" / "engine" / "Lumeno4200.dds";
  qdvdecode::DeviceFonts fonts;
  std::string why;
  if (!qdvdecode::ReadDeviceFonts(source.string(), &fonts, &why)) {
    std::printf("  no printer fonts: %s\n", why.c_str());
    return false;
  }
  if (!AddDeviceData()) {
    std::printf("  cannot add the engine's device data to the driver (error %u)\n", GetLastError());
    return false;
  }
  HANDLE printer = nullptr;
  std::u16string name = kPrinter;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::printf("  cannot open %s\n", pal::ToUtf8(kPrinter).c_str());
    return false;
  }
  std::printf("  document:     %s\n  settings:     MultipleUp 4Up, PageLayout Booklet, Duplex DuplexLongEdge, "
              "OutputColor Color\n", script.c_str());
  const bool ok = Print(printer, script.parent_path(), document, fonts, output);
  ClosePrinter(printer);
  return ok;
}

// ---- the leaflet printed with what the user chose on the document sheet

namespace {

namespace ui = pal::ui;

// A queue of its own whose driver is the rendering plug-in with the layer's
// coreui.dll as its configuration module, so that an application's printer
// DC and the print-core host both run the user-interface plug-in's
// document events, as the spooler and GDI do.
const std::u16string kSheetPrinter = u"Lumeno 4200 (leaflet)";
const std::u16string kSheetDriver = u"Orbel Lumeno 4200 Leaflet";

bool AddSheetQueue() {
  for (const auto& [name, from] : {std::pair{u"renderplug.dll", std::string(RENDERPLUG_MODULE_PATH)},
                                   std::pair{u"coreui.dll", std::string(COREUI_MODULE_PATH)}}) {
    const auto to = pal::ToLinuxPath(kStaging + name);
    std::error_code ec;
    if (!to || !std::filesystem::copy_file(from, *to, std::filesystem::copy_options::overwrite_existing, ec))
      return false;
  }
  if (!AddSampleDriver({u"Lumeno4200.dxd", u"Lumeno4200Paper.dxi", u"Lumeno4200UI.dxdt", u"Lumeno4200.cfg",
                        u"Lumeno4200Res.dll", u"Lumeno4200.chm", u"Lumeno4200.ddd", u"Lumeno4200.cdd",
                        u"bitpack.dll"},
                       kSheetDriver, u"renderplug.dll", u"coreui.dll"))
    return false;
  std::u16string printer = kSheetPrinter, port = u"FILE:", driver = kSheetDriver;
  PRINTER_INFO_2W p{};
  p.pPrinterName = printer.data();
  p.pPortName = port.data();
  p.pDriverName = driver.data();
  if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p))) ClosePrinter(added);
  else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) return false;
  return true;
}

// What the scripted user chooses, the setting it is kept as, and the words
// of the job's head and end it becomes (the page set-ups are listed apart).
struct Choice {
  const char* label;
  const char* feature;
  std::vector<const char*> head, tail;
};

const Choice kChoices[] = {
    {"paper size A3", "PaperSize", {}, {"SIZE["}},
    {"paper source Tray 2", "InputBin", {}, {"INTRAY["}},
    {"2-sided, long edge", "Duplex", {"DUPLEX=", "BINDING="}, {"DUPLEXTYPE="}},
    {"2 pages per sheet", "MultipleUp", {"@NLPP="}, {"NUP="}},
    {"finisher (device sheet) Finisher B", "Finisher", {"FINISH="}, {}},
    // The 2-up sheet lies landscape: its top left is the paper's bottom left.
    {"staple top left", "Staple", {"STAPLE=", "@STLL="}, {}},
    {"  the tray the staple needs", "OutputBin", {"OUTBIN=", "JOBOFFSET="}, {}},
    {"3 copies", "Copies", {"COPIES="}, {"PAGECOPIES="}},
    {"collated", "Collate", {"QTY="}, {"JOBCOPIES="}},
    {"watermark Confidential", "wmName", {}, {}},
    // The cover goes in the ticket ahead of the job header.
    {"front cover on yellow paper", "pfsst_VPIF_SpecialPages", {}, {}},
};

// The words of `part` that start with `word` (not inside a longer word),
// up to the next blank, quote, colon or line end; each once.
std::string Words(const std::string& part, const char* word) {
  std::string found;
  for (size_t at = part.find(word); at != std::string::npos; at = part.find(word, at + 1)) {
    if (at > 0 && std::isalnum(static_cast<unsigned char>(part[at - 1]))) continue;
    const size_t end = part.find_first_of(" \":\r\n", at);
    const std::string text = part.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (found.find(text) == std::string::npos) found += (found.empty() ? "" : " ") + text;
  }
  return found;
}

// The page set-ups of a job, each kind once: "source S, size code C".
std::string PageSetups(const qdvdecode::Job& job) {
  std::set<std::string> kinds;
  int count = 0;
  for (const auto& command : job.commands) {
    if (command.code != "Ec") continue;
    ++count;
    std::istringstream operands(command.operands);
    int colour = 0, source = 0, code = 0;
    operands >> colour >> source >> code;
    kinds.insert("source " + std::to_string(source) + ", size code " + std::to_string(code));
  }
  std::string text = std::to_string(count) + " (";
  for (const auto& kind : kinds) text += (text.back() == '(' ? "" : "; ") + kind;
  return text + ")";
}

// The ink of a painted page that is neither white nor black: on the printer
// DC's page, which holds only a black box, the watermark's.
long InkPixels(const qdvdecode::Raster& page) {
  long ink = 0;
  for (long y = 0; y < page.height; ++y)
    for (long x = 0; x < page.width; ++x) {
      const uint32_t colour = page.At(x, y);
      if (colour != 0xFFFFFF && colour != 0x000000) ++ink;
    }
  return ink;
}

// The sheets: the finisher on the device sheet, then one setting after the
// other on the document sheet's tabs, each tab pictured as the user left it,
// and OK. The document sheet's DEVMODE, empty when it was not left with OK.
std::vector<BYTE> ChooseOnTheSheets(IUnknown* core, ui::Gallery& gallery, int* pictured, std::string* problems) {
  const std::u16string plugin = pal::ToWindowsPath(UIPLUG_MODULE_PATH);
  auto picture = [&](const char16_t* name, const char16_t* caption) {
    return ui::Call([&, name, caption](HWND sheet) {
      if (gallery.AddWindow(sheet, name, caption)) ++*pictured;
    });
  };
  auto notes = [&] {
    for (const auto& shown : ui::Shown())
      for (const auto& note : shown.notes) *problems += "the user could not: " + pal::ToUtf8(note) + "; ";
  };
  ui::Reset();
  ui::SetIdleTime(30000);
  {
    auto host = pal::printcore::CreateUiHost({kSheetPrinter, plugin, core, {}});
    if (!host->Load()) {
      *problems += "uiplug.dll: " + host->message();
      return {};
    }
    ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::SelectText(IDC_DEVICE_FINISHER, u"Finisher B"), ui::Click(IDOK)});
    if (host->DevicePropertySheets(nullptr, 0) != CPSUI_OK) *problems += "the device sheet was not left with OK; ";
    notes();
  }
  ui::Reset();
  ui::SetIdleTime(30000);
  auto host = pal::printcore::CreateUiHost({kSheetPrinter, plugin, core, {}});
  if (!host->Load()) {
    *problems += "uiplug.dll: " + host->message();
    return {};
  }
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::SelectText(IDC_BASIC_PAPERSIZE, u"A3"),
             ui::SelectText(IDC_BASIC_INPUTBIN, u"Tray 2"), ui::Click(IDC_BASIC_DUPLEX_LONGEDGE),
             ui::SetText(IDC_BASIC_COPIES, u"3"), ui::Click(IDC_BASIC_COLLATE),
             picture(u"docprop-leaflet-basic", u"Basic (TAB_T013_Basic): A3 from Tray 2, 2-sided, 3 copies collated"),
             ui::Select(IDD_PROPSHEET_TABS, 1), ui::SelectText(IDC_FINISHING_MULTIPLEUP, u"2 Pages"),
             ui::SelectText(IDC_FINISHING_STAPLE, u"Top Left"), ui::Click(IDOK),
             picture(u"docprop-leaflet-finishing",
                     u"Finishing (TAB_T003_PaperOutput): 2 pages per sheet, stapled top left in the finisher tray"),
             ui::Select(IDD_PROPSHEET_TABS, 3), ui::SelectText(IDC_T014_WATERMARK, u"Confidential"),
             picture(u"docprop-leaflet-watermark", u"Watermark/Form (TAB_T014_WatermarkForm): Confidential chosen"),
             // A printed front cover on yellow paper, through the covers
             // dialog and its paper menu.
             ui::Select(IDD_PROPSHEET_TABS, 4), ui::Click(IDC_T010_ADD_COVERS),
             ui::SelectText(IDC_SPCOVERS_OPTIONS, u"Front Cover"), ui::Click(IDC_SPCOVERS_FRONT_SELECT),
             ui::ClickText(u"Yellow"), ui::SelectText(IDC_SPCOVERS_FRONT_PRINTING, u"Printed"), ui::Click(IDOK),
             picture(u"docprop-leaflet-special-pages",
                     u"Special Pages (TAB_T010_SpecialPages): a printed front cover on yellow paper"),
             ui::Click(IDOK)});
  const LONG answer = host->DocumentPropertySheets(nullptr, 0);
  notes();
  ui::Reset();
  if (answer != CPSUI_OK) {
    *problems += "the document sheet was not left with OK; ";
    return {};
  }
  return host->devmode();
}

// The leaflet through the print-core host, which runs the configuration
// module's document events as GDI does.
bool PrintOnHost(IUnknown* core, const std::vector<BYTE>& devmode, const std::filesystem::path& folder,
                 const std::string& document, std::string* bytes, std::string* error) {
  pal::printcore::HostSettings settings;
  settings.printer = kSheetPrinter;
  settings.core = core;
  settings.files = pal::ToWindowsPath(folder.string());
  settings.devmode = devmode;
  return PrintThroughHost(std::move(settings), document, bytes, error);
}

// A page as an application prints it on the printer's DC: a black box.
bool PrintOnDc(const std::vector<BYTE>& devmode, std::string* bytes, std::string* error) {
  HDC dc = CreateDCW(u"WINSPOOL", kSheetPrinter.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(devmode.data()));
  if (!dc) {
    *error = "CreateDCW failed: " + std::to_string(GetLastError());
    return false;
  }
  DOCINFOW info{sizeof info, u"Lumeno leaflet", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &info);
  bool ok = job > 0 && StartPage(dc) > 0;
  if (ok) {
    HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    ok = Rectangle(dc, 300, 300, 1200, 700) && EndPage(dc) > 0;
    SelectObject(dc, brush);
    ok = EndDoc(dc) > 0 && ok;
  }
  if (!ok) *error = "the printer DC refused the page: " + std::to_string(GetLastError());
  DeleteDC(dc);
  if (ok) *bytes = SpoolBytes(static_cast<DWORD>(job));
  return ok;
}

}  // namespace

bool RunSheetPrintStep(const std::filesystem::path& samples, const std::filesystem::path& output) {
  std::printf("Printing the sample document with the settings chosen on the document sheet\n");
  const auto script = samples / "documents" / "Leaflet.pgs";
  std::ifstream in(script);
  const std::string document{std::istreambuf_iterator<char>(in), {}};
  qdvdecode::DeviceFonts fonts;
  std::string why;
  if (document.empty() ||
      !qdvdecode::ReadDeviceFonts((samples / "Lumeno4200" / "engine" / "Lumeno4200.dds").string(), &fonts, &why)) {
    std::printf("  no document or printer fonts: %s %s\n", script.c_str(), why.c_str());
    return false;
  }
  if (!AddSheetQueue()) {
    std::printf("  cannot add the queue %s (error %u)\n", pal::ToUtf8(kSheetPrinter).c_str(), GetLastError());
    return false;
  }
  HANDLE printer = nullptr;
  std::u16string name = kSheetPrinter;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.data(), &printer, &all)) {
    std::printf("  cannot open %s\n", pal::ToUtf8(kSheetPrinter).c_str());
    return false;
  }
  std::printf("  queue:        %s: renderplug.dll, its document events through coreui.dll\n",
              pal::ToUtf8(kSheetPrinter).c_str());
  // The core's own settings; the printer's core serves its sheets and DCs.
  pal::printcore::CoreModel model;
  model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
  model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
  IUnknown* core = pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
  pal::printcore::SetPrinterUiPlugin(kSheetPrinter, pal::ToWindowsPath(UIPLUG_MODULE_PATH), core);
  pal::printcore::SetPrinterCore(kSheetPrinter, core);
  // The spooler keeps the driver's plug-in loaded.
  HMODULE plugin = LoadLibraryW((kStaging + u"renderplug.dll").c_str());

  ui::Gallery gallery(pal::ToWindowsPath((output / "ui").string()));
  int pictured = 0;
  std::string problems, error;
  const std::vector<BYTE> devmode = ChooseOnTheSheets(core, gallery, &pictured, &problems);
  std::string on_host, on_dc;
  bool ok = !devmode.empty() && problems.empty();
  if (ok && !PrintOnHost(core, devmode, script.parent_path(), document, &on_host, &error)) {
    problems += "through the print-core host: " + error + "; ";
    ok = false;
  }
  if (ok && !PrintOnDc(devmode, &on_dc, &error)) {
    problems += "on the printer DC: " + error + "; ";
    ok = false;
  }
  const auto host_job = qdvdecode::DecodeJob(on_host), dc_job = qdvdecode::DecodeJob(on_dc);
  if (ok && (!host_job.ok() || !dc_job.ok())) {
    problems += "undecodable: " + (host_job.ok() ? dc_job.problems[0] : host_job.problems[0]) + "; ";
    ok = false;
  }
  if (ok) {
    std::printf("  chosen on the sheets, kept in the DEVMODE, and what the printer got (the leaflet through the "
                "print-core host; the same DEVMODE on the printer DC gives the same head):\n");
    std::printf("    %-36s %-22s %s\n", "setting", "DEVMODE", "job");
    for (const Choice& choice : kChoices) {
      std::string got;
      for (const char* word : choice.head) got += (got.empty() ? "" : " ") + Words(host_job.head, word);
      for (const char* word : choice.tail) got += (got.empty() ? "" : " ") + Words(host_job.tail, word);
      const std::string value = job_settings::DevmodeSetting(printer, core, devmode, choice.feature);
      if (std::string(choice.feature) == "wmName") {
        std::vector<qdvdecode::Raster> pages;
        constexpr long kWidth = 827, kHeight = 1169;  // A3 at 100 dots per inch, as the DC's page is set up
        const bool painted = qdvdecode::DrawPages(on_dc, dc_job, kWidth, kHeight, &pages, &why, {100, 420 / 25.4 * 72});
        got = painted && !pages.empty() ? "drawn on the printer DC's page: " + std::to_string(InkPixels(pages[0])) +
                                              " pixels of its coloured ink beside the black box"
                                        : "the DC's page cannot be painted: " + why;
      }
      if (std::string(choice.feature) == "pfsst_VPIF_SpecialPages") {
        got = "ticket:";
        for (const std::string& ticket : host_job.ticket_values)
          if (ticket.starts_with("cover-front/")) got += " " + ticket.substr(ticket.rfind('=') + 1);
      }
      std::printf("    %-36s %-22s %s\n", choice.label, value.c_str(), got.c_str());
    }
    std::printf("  page set-ups: %s on the host, %s on the printer DC\n", PageSetups(host_job).c_str(),
                PageSetups(dc_job).c_str());
    std::printf("  heads:        %s\n", host_job.head == dc_job.head ? "the same on both roads" : "differ");
    // The leaflet's sheet sides, A3, painted.
    const long width = std::lround(297 / 25.4 * kPaintDpi), height = std::lround(420 / 25.4 * kPaintDpi);
    std::vector<qdvdecode::Raster> sides;
    if (qdvdecode::DrawPages(on_host, host_job, width, height, &sides, &why, {kPaintDpi, 420 / 25.4 * 72}, &fonts)) {
      std::error_code ec;
      std::filesystem::create_directories(output, ec);
      std::ofstream(output / "leaflet.prn", std::ios::binary) << on_host;
      std::printf("  wrote:        %s (the printer job)\n", (output / "leaflet.prn").c_str());
      for (size_t i = 0; i < sides.size() && i < 2; ++i) {
        const auto file = output / ("leaflet-sheet1" + std::string(i % 2 ? "-back" : "-front") + ".png");
        if (SavePng(sides[i], file)) std::printf("  wrote:        %s\n", file.c_str());
      }
      std::printf("  sheet sides:  %zu, painted at %g dpi\n", sides.size(), kPaintDpi);
    } else {
      std::printf("  unpaintable:  %s\n", why.c_str());
    }
  }
  std::printf("  gallery:      %d pictures of the document sheet\n", pictured);
  if (!problems.empty()) std::printf("  failed:       %s\n", problems.c_str());
  pal::printcore::SetPrinterUiPlugin(kSheetPrinter, u"", nullptr);
  pal::printcore::SetPrinterCore(kSheetPrinter, nullptr);
  if (plugin) FreeLibrary(plugin);
  if (core) core->Release();
  // The queue was the step's own: the later steps meet the printers they
  // met before.
  const bool removed = DeletePrinter(printer);
  ClosePrinter(printer);
  std::printf("  removed:      %s\n", removed ? "the step's queue" : "not the step's queue");
  return ok && host_job.head == dc_job.head;
}

}  // namespace mainjob
