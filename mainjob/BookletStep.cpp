#include "BookletStep.h"

#include "SampleInstall.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "job_settings.h"
#include "pal/ddi.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/spooler.h"
#include "pal/strings.h"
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
  settings.plugin = pal::ToWindowsPath(RENDERPLUG_MODULE_PATH);
  settings.files = pal::ToWindowsPath(folder.string());  // the document's pictures
  settings.devmode = BookletDevmode(printer, core, &error);
  bool ok = !settings.devmode.empty();
  DWORD job_id = 0;
  if (ok) {
    auto host = pal::printcore::CreatePrintHost(std::move(settings));
    ok = host->Print(document);
    if (!ok) error = host->message();
    job_id = host->job_id();
  }
  if (core) core->Release();
  if (!ok) {
    std::printf("  failed:       %s\n", error.c_str());
    return false;
  }
  std::ifstream in(pal::spooler::SpoolFileOf(job_id), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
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

}  // namespace mainjob
