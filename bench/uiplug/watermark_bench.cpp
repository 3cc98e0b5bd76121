// The watermark code of the user-interface plug-in on the sample printer:
//
//   Painter/*        the painter drawing "CONFIDENTIAL" tiled over the page,
//                    turned 45 degrees and framed: into PostScript for an A4
//                    page at 600 dots per inch, and on a preview page on the
//                    screen (a quarter of A4 at 96); a 1000 x 1000 bitmap
//                    into PostScript.
//   Fragments/*      the three fragment calls of every page of a 200-page
//                    PostScript job (set-up, procedure, before showpage):
//                    the text defined once and called by procedure, and
//                    drawn in place on every page (repeated over the page).
//   OnJobDc/*        a tiled 45-degree text watermark and the header and
//                    footer pass (four items) on an A4 600-dpi page of a job
//                    DC of the print-core host.
//
// An iteration is one page, except in Fragments/* (the whole job; pages per
// second in items_per_second). No other program draws
// these watermarks, so there is no peer in the run. Goals: preview under
// 10 ms, tiled fragment under 30 ms, bitmap under 50 ms, fragments under 1 ms
// a page by procedure and under 10 ms drawn in place, the DC watermark under
// 20 ms a page and the header and footer under 2 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HeaderFooterPrinter.h"
#include "MiniGdiDrivers.h"
#include "WatermarkJobGenerator.h"
#include "WatermarkOnDC.h"
#include "WatermarkPainter.h"
#include "minigdi_fixture.h"
#include "sample_manager.h"

namespace {

using minigdi_test::Bmp;
using minigdi_test::Canvas;
using minigdi_test::PrintDevmode;
using minigdi_test::PutFile;
using minigdi_test::ValueManager;

constexpr int kJobPages = 200;

Kvpf::WatermarkData Confidential() {
  Kvpf::WatermarkData d{};
  d.type = Kvpf::kWatermarkText;
  const std::u16string text = u"CONFIDENTIAL";
  std::copy(text.begin(), text.end(), d.text);
  d.font.lfHeight = 48;
  d.font.lfWeight = 700;
  const std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), d.font.lfFaceName);
  d.color = RGB(200, 0, 0);
  d.angle = 45;
  d.density = 60;
  d.scale = 100;
  d.position = 4;
  d.border = Kvpf::kBorderSquare;
  d.repeatOnWholePage = 1;
  return d;
}

// The sample printer with the layer's test rendering plug-in, and a device
// model manager over the sample's description with the watermark settings
// planted, in a sandbox of the run's own.
struct Sample {
  Sample() {
    driver = std::make_unique<core_test::SampleDriver>();
    printer = watermark_test::InstallTestRenderPrinter(u"Orbel Lumeno 4200 (watermark)", u"LumenoWm");
    core = std::make_unique<model_test::Core>(watermark_test::CoreKind::PostScript, watermark_test::SmallCore());
    devmode.dmSize = sizeof(DEVMODEW);
    devmode.dmSpecVersion = 0x0401;
    devmode.dmDriverVersion = 0x0612;
    devmode.dmPrintQuality = devmode.dmYResolution = 600;
    manager = model_test::MakeManager<watermark_test::PlantedManager>(*core, printer, loader, &devmode, &part);
    manager->planted = {{"PDLKind", "PS"},
                        {"wmName", "Mine"},
                        {"wmID", "0"},
                        {"wmType", "Text"},
                        {"wmText", "CONFIDENTIAL"},
                        {"MultipleUp", "None"},
                        {"WatermarkOptions", "Foreground"},
                        {"wmRepeatOnWholePage", "Off"},
                        {"EnableMixSizePrint", "False"},
                        {"ImageRotation", "Off"},
                        {"MirroringImage", "False"},
                        {"wmColor", "200"},
                        {"wmDensity", "60"},
                        {"wmAngle", "45"},
                        {"wmBorder", "Square"},
                        {"HFFontSize", "10"}};
  }
  pal::test::Sandbox sandbox;
  std::unique_ptr<core_test::SampleDriver> driver;
  HANDLE printer = nullptr;
  std::unique_ptr<model_test::Core> core;
  Kvpf::CDXDSingleton loader;
  DEVMODEW devmode{};
  model_test::PrivatePart part;
  std::unique_ptr<watermark_test::PlantedManager> manager;
};

Sample& TheSample() {
  static Sample* sample = new Sample;
  return *sample;
}

// Pages per second; an iteration of the job benchmarks is 200 pages.
void PerPage(benchmark::State& state, int pages) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pages);
}

// An A4 page in the painter's screen pixels.
SIZE A4Screen() {
  const Kvpf::GDIInfo screen;
  return {MulDiv(2100, screen.x, 254), MulDiv(2970, screen.y, 254)};
}

// The painter drawing `data` on an A4 page of a PostScript job at 600 dots
// per inch, once an iteration.
void PaintPostScript(benchmark::State& state, const Kvpf::WatermarkData& data) {
  ValueManager manager;
  manager.values["PDLKind"] = "PS";
  DEVMODEW devmode = PrintDevmode(600);
  Canvas measure(8, 8);
  const SIZE page = A4Screen();
  size_t bytes = 0;
  for (auto _ : state) {
    Kvpf::CPrintDC dc(measure.dc, &manager, &devmode);
    Kvpf::CXSpooler spooler;
    dc.SetSpooler(&spooler);
    {
      Kvpf::CGraphics surface(&dc);
      Kvpf::CWatermarkPainter painter(&surface, measure.dc, page, RECT{0, 0, page.cx, page.cy}, RECT{0, 0, 0, 0});
      painter.data = data;
      const bool drawn = data.type == Kvpf::kWatermarkBitmap ? painter.DrawBitmap() : painter.DrawText();
      if (!drawn) state.SkipWithError("the painter drew nothing");
    }
    bytes = spooler.buffer.str().size();
  }
  state.counters["fragment_bytes"] = static_cast<double>(bytes);
  PerPage(state, 1);
}

void BM_PainterPostScriptTiledTurnedFramedA4(benchmark::State& state) {
  TheSample();
  PaintPostScript(state, Confidential());
}
BENCHMARK(BM_PainterPostScriptTiledTurnedFramedA4)
    ->Name("Painter/PostScriptTiledTurnedFramedA4")
    ->Unit(benchmark::kMillisecond);

void BM_PainterPreviewOnScreen(benchmark::State& state) {
  TheSample();
  ValueManager manager;
  const SIZE page{198, 280};
  for (auto _ : state) {
    state.PauseTiming();
    Canvas canvas(page.cx, page.cy);
    state.ResumeTiming();
    Kvpf::CPaintDC dc(canvas.dc, &manager);
    Kvpf::CGraphics surface(&dc);
    Kvpf::CWatermarkPainter painter(&surface, canvas.dc, page, RECT{0, 0, page.cx, page.cy}, RECT{0, 0, 0, 0});
    painter.data = Confidential();
    painter.drawingScale = painter.fontScale = 0.25f;
    if (!painter.DrawText()) state.SkipWithError("the painter drew nothing");
  }
  PerPage(state, 1);
}
BENCHMARK(BM_PainterPreviewOnScreen)->Name("Painter/PreviewOnScreen")->Unit(benchmark::kMillisecond);

void BM_PainterPostScriptBitmap1000(benchmark::State& state) {
  TheSample();
  std::vector<uint32_t> pixels(1000 * 1000);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>((i * 2654435761u) & 0xFFFFFF);
  const std::u16string path = PutFile(u"C:\\images\\bench-1000.bmp", Bmp(1000, 1000, 24, pixels, {}, 3780));
  Kvpf::WatermarkData data = Confidential();
  data.type = Kvpf::kWatermarkBitmap;
  data.repeatOnWholePage = 0;
  data.density = 100;
  std::copy(path.begin(), path.end(), data.bitmapPath);
  PaintPostScript(state, data);
}
BENCHMARK(BM_PainterPostScriptBitmap1000)->Name("Painter/PostScriptBitmap1000")->Unit(benchmark::kMillisecond);

void Fragments(benchmark::State& state, const char* repeat) {
  Sample& s = TheSample();
  s.manager->planted["wmRepeatOnWholePage"] = repeat;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (WORD page = 0; page < kJobPages; ++page) {
      Kvpf::WatermarkPageContext c{
          nullptr, 1, 600, s.manager.get(), &s.devmode, 0, 2970, 2100, {4233, 4233, 205767, 292767}, s.printer, page};
      c.nupCount = Kvpf::wm_page::GetMultipleUpCount(c);
      std::string setup, procedure, show;
      Kvpf::wm_job::MakePageSetupWatermark(c, setup);
      Kvpf::wm_job::MakeWatermarkProcedure(c, procedure);
      Kvpf::wm_job::MakeShowPageWatermark(c, show);
      bytes += setup.size() + procedure.size() + show.size();
    }
    if (bytes == 0) state.SkipWithError("no fragment was written");
  }
  state.counters["job_bytes"] = static_cast<double>(bytes);
  PerPage(state, kJobPages);
}
void BM_FragmentsByProcedure(benchmark::State& state) {
  Fragments(state, "Off");
}
void BM_FragmentsDrawnInPlace(benchmark::State& state) {
  Fragments(state, "On");
}
BENCHMARK(BM_FragmentsByProcedure)->Name("Fragments/200PagesByProcedure")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FragmentsDrawnInPlace)->Name("Fragments/200PagesDrawnInPlace")->Unit(benchmark::kMillisecond);

// A page of a job on the sample printer's DC, as the document events draw on
// it: the page record places the watermark and the header and footer.
struct JobPage {
  explicit JobPage(Sample& s) {
    dc = CreateDCW(u"WINSPOOL", u"LumenoWm", nullptr, &s.devmode);
    if (!dc) return;
    DOCINFOW info{sizeof info, u"Bench", nullptr, nullptr, 0};
    started = StartDocW(dc, &info) > 0 && StartPage(dc) > 0;
  }
  ~JobPage() {
    if (!dc) return;
    if (started) {
      EndPage(dc);
      EndDoc(dc);
    }
    DeleteDC(dc);
  }
  HDC dc = nullptr;
  bool started = false;
};

std::vector<BYTE> PageRecord() {
  // Placed and tiled areas: the A4 page at 600 dots per inch.
  std::vector<BYTE> r(44, 0);
  const RECT area{0, 0, 4960, 7016};
  std::memcpy(r.data() + 12, &area, sizeof area);
  std::memcpy(r.data() + 28, &area, sizeof area);
  return r;
}

void BM_DcWatermarkTiled45(benchmark::State& state) {
  Sample& s = TheSample();
  s.manager->planted["wmRepeatOnWholePage"] = "On";
  JobPage page(s);
  if (!page.started) {
    state.SkipWithError("no job DC");
    return;
  }
  const std::vector<BYTE> record = PageRecord();
  const Kvpf::DcPageContext context{s.manager.get(), &s.devmode, page.dc};
  for (auto _ : state) {
    if (!Kvpf::DrawWatermarkOnDC(context, record.data())) state.SkipWithError("the watermark was not drawn");
  }
  PerPage(state, 1);
}
BENCHMARK(BM_DcWatermarkTiled45)->Name("OnJobDc/TiledTextWatermark45")->Unit(benchmark::kMillisecond);

void BM_DcHeaderFooter(benchmark::State& state) {
  Sample& s = TheSample();
  JobPage page(s);
  if (!page.started) {
    state.SkipWithError("no job DC");
    return;
  }
  Kvpf::HeaderFooterPrinter printer;
  printer.Refresh(s.manager.get(), &s.devmode, s.printer);
  std::vector<BYTE> record = PageRecord();
  Kvpf::HeaderFooterRecord items{};
  items.flag = 1;
  for (WORD& p : items.positions) p = Kvpf::kHeaderFooterNotPrinted;
  items.positions[0] = 0x0101;  // user name, left top
  items.positions[2] = 0x0203;  // document name, bottom
  items.positions[3] = 0x0303;  // page number, right bottom
  items.positions[4] = 0x0301;  // date, right top
  std::memcpy(items.user_name, u"kim", 8);
  std::memcpy(items.document_name, u"Quarterly report", 34);
  items.page_number = 3;
  std::memcpy(items.date, u"31/01/2024", 22);
  for (auto _ : state) {
    Kvpf::HeaderFooterRecord r = items;
    if (printer.DrawHeaderFooterItems(page.dc, record.data(), 0, r) != 1) state.SkipWithError("not drawn");
  }
  PerPage(state, 1);
}
BENCHMARK(BM_DcHeaderFooter)->Name("OnJobDc/HeaderAndFooter")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
