// Pages per second for a text page: A4 at 600 dpi, 60 lines of 11-point
// text, the odd lines in the sample model's device font (character codes)
// and the even ones in DejaVu Sans (glyph bitmaps downloaded once into the
// printer's memory and shown by address), sent by the engine's text path
// into a print file; and the same 60 lines printed by Ghostscript to its
// PCL XL device (pxlmono) from PostScript.
//
// The engine's pages are drawn into one document, as a spooled job would
// be; the page framing commands are left out. Ghostscript runs as its own
// process on a file of ten pages, start-up included, as a spooler would run
// it. Without a `gs` on the path its benchmark is skipped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "device_job.h"
#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvDataFile.h"
#include "QdvDeviceFont.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvPage.h"
#include "QdvText.h"
#include "QdvWriter.h"
#include "pal/memory.h"
#include "pal/paths.h"

namespace {

constexpr int kLines = 60;
constexpr LONG kEm = 92;          // 11 points at 600 dpi
constexpr LONG kLineStep = 110;   // 13.2 points
constexpr LONG kLeft = 300, kTop = 400;
constexpr int kGhostscriptPages = 10;
const char kLine[] =
    "The quick brown fox jumps over the lazy dog while 12 printers queue 345 pages of reports, ";

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

class NoItems : public IQdvItemSource {
 public:
  HRESULT GetDdmValue(WORD, DWORD*) override { return E_FAIL; }
  HRESULT GetDdmString(WORD, const WCHAR**) override { return E_FAIL; }
  HRESULT SetDdmValue(WORD, DWORD) override { return E_FAIL; }
};

// An engine job writing into a print file, on a surface of the plug-in's
// PDEV, with the sample's device fonts and 1 MB of download memory.
struct EngineJob : render_bench::DeviceJob {
  EngineJob() : DeviceJob(Settings()) {}
  static render_bench::DeviceJobSettings Settings() {
    static NoItems items;
    core_bench::UseOwnRoot("text_bench");
    render_bench::DeviceJobSettings s;
    s.items = &items;
    s.file = TempPath("text_bench_engine.qdv");
    s.download_memory = 1024 * 1024;
    s.device_fonts = true;
    return s;
  }
};

void EnginePage(benchmark::State& state) {
  EngineJob job;
  if (!job.ok) {
    state.SkipWithError("the engine job could not be set up");
    return;
  }
  IFIMETRICS* ifi = QdvFontIfi(QdvDeviceFontOf(job.context.get(), 1));
  auto device = pal::ddi::CreateDeviceFont(ifi, 1, kEm, 600);
  auto truetype = pal::ddi::CreateFont(pal::ddi::DefaultFontFile(), kEm, 600);
  if (!device || !truetype) {
    state.SkipWithError("no fonts");
    return;
  }
  // The lines as the graphics engine hands them: device-font lines placed
  // by the font's advance widths, TrueType lines by their glyphs' advances.
  const std::u16string text(std::begin(kLine), std::end(kLine) - 1);
  std::vector<std::unique_ptr<pal::ddi::Text>> lines;
  const QdvDeviceFont* sans = QdvDeviceFontOf(job.context.get(), 1);
  for (int i = 0; i < kLines; ++i) {
    const LONG y = kTop + i * kLineStep;
    if (i % 2) {
      lines.push_back(pal::ddi::CreateText(*truetype, text, POINTL{kLeft, y}));
      continue;
    }
    std::vector<GLYPHPOS> glyphs;
    LONG x = kLeft;
    for (char16_t ch : text) {
      glyphs.push_back(GLYPHPOS{ch, nullptr, POINTL{x, y}});
      x += sans->widths[ch & 0xFF] * kEm / 1000;
    }
    lines.push_back(pal::ddi::CreateGlyphText(glyphs, text, RECTL{kLeft, y - kEm, x, y + kEm / 4}));
  }
  auto black = pal::ddi::CreateSolidBrush(0);
  POINTL origin{0, 0};
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      FONTOBJ* font = i % 2 ? truetype->obj() : device->obj();
      if (!QdvDrvTextOut(&job.surface, lines[static_cast<size_t>(i)]->obj(), font, nullptr, nullptr, nullptr,
                         black->obj(), nullptr, &origin, R2_COPYPEN | (R2_COPYPEN << 8))) {
        state.SkipWithError("the engine refused a line");
        return;
      }
    }
    QdvFlush(job.output);
  }
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same lines in PostScript: ten A4 pages, 11-point Helvetica (Ghostscript's
// own sans-serif face), the baselines of the engine's page.
std::string PostScriptPages() {
  const std::string path = TempPath("text_bench.ps");
  std::ofstream ps(path, std::ios::binary);
  ps << "%!PS-Adobe-3.0\n<< /PageSize [595.28 841.89] >> setpagedevice\n/Helvetica findfont 11 scalefont setfont\n";
  for (int page = 0; page < kGhostscriptPages; ++page) {
    for (int i = 0; i < kLines; ++i) {
      const double y = 841.89 - (kTop + i * kLineStep) * 72.0 / 600;
      ps << kLeft * 72.0 / 600 << " " << y << " moveto (" << kLine << ") show\n";
    }
    ps << "showpage\n";
  }
  return path;
}

void GhostscriptPage(benchmark::State& state) {
  if (std::system("command -v gs >/dev/null 2>&1") != 0) {
    state.SkipWithError("no Ghostscript (gs) on the path");
    return;
  }
  const std::string ps = PostScriptPages();
  const std::string out = TempPath("text_bench_gs.pxl");
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sDEVICE=pxlmono -sOutputFile=" + out + " " + ps;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("Ghostscript failed");
      break;
    }
  }
  state.counters["pages_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kGhostscriptPages, benchmark::Counter::kIsRate);
  std::remove(ps.c_str());
  std::remove(out.c_str());
}

}  // namespace

BENCHMARK(EnginePage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GhostscriptPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
