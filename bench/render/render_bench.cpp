// Pages per second for an image page: one full-page photo on A4 at 600 dpi
// (4960 x 7016 pixels, 24 bits), sent by the engine's image path (row
// conversion, compression by the device's image method, the `Cq` command)
// into a print file; the compression alone, to show its share; and the same
// photo printed by Ghostscript to its PCL XL colour device (pxlcolor), given
// as a PostScript page that carries the same pixels.
//
// Ghostscript runs as its own process per page, start-up included, as a
// spooler would run it. Without a `gs` on the path its benchmark is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Qdv.h"
#include "QdvBlit.h"
#include "QdvImage.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvWriter.h"
#include "pal/paths.h"

namespace {

constexpr LONG kWidth = 4960, kHeight = 7016;

// A photo-like page: smooth gradients, soft discs and a little grain, so
// that neither encoding meets a trivial image.
struct Photo {
  HBITMAP bitmap = nullptr;
  SURFOBJ* surface = nullptr;
  Photo() {
    bitmap = EngCreateBitmap(SIZEL{kWidth, kHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    surface = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    uint32_t grain = 12345;
    for (LONG y = 0; y < kHeight; ++y) {
      BYTE* row = static_cast<BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(y) * surface->lDelta;
      for (LONG x = 0; x < kWidth; ++x) {
        grain = grain * 1103515245u + 12345u;
        const int noise = static_cast<int>((grain >> 16) & 7) - 3;
        const double dx = x - kWidth * 0.4, dy = y - kHeight * 0.45;
        const double disc = std::exp(-(dx * dx + dy * dy) / (2.0 * 900.0 * 900.0));
        const int r = static_cast<int>(60 + 150 * disc + x * 40 / kWidth) + noise;
        const int g = static_cast<int>(90 + 100 * std::sin(y * 0.0009) * disc + y * 50 / kHeight) + noise;
        const int b = static_cast<int>(180 - 120 * disc + (x + y) % 17) + noise;
        BYTE* p = row + 3 * x;
        p[0] = static_cast<BYTE>(std::clamp(b, 0, 255));
        p[1] = static_cast<BYTE>(std::clamp(g, 0, 255));
        p[2] = static_cast<BYTE>(std::clamp(r, 0, 255));
      }
    }
  }
  ~Photo() {
    EngUnlockSurface(surface);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  }
};

const Photo& ThePhoto() {
  static const Photo photo;
  return photo;
}

// The engine's settings: only the image method is served.
class Items : public IQdvItemSource {
 public:
  explicit Items(DWORD method) : method_(method) {}
  HRESULT GetDdmValue(WORD ddm, DWORD* value) override {
    if (ddm != 330) return E_FAIL;
    *value = method_;
    return S_OK;
  }
  HRESULT GetDdmString(WORD, const WCHAR**) override { return E_FAIL; }
  HRESULT SetDdmValue(WORD, DWORD) override { return E_FAIL; }

 private:
  DWORD method_;
};

std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// An engine job writing into a print file.
struct EngineJob {
  std::unique_ptr<QdvContext> context = std::make_unique<QdvContext>();
  Items items;
  QdvOutput* output = nullptr;
  explicit EngineJob(DWORD method) : items(method) {
    std::memset(context.get(), 0, sizeof(QdvContext));
    context->start_tag = context->end_tag = kQdvTag;
    context->items = &items;
    output = QdvCreateOutput(nullptr);
    QdvOutputReset(output);
    const std::u16string path = pal::ToWindowsPath(TempPath("render_bench_engine.qdv"));
    QdvOpenOutputFile(output, path.c_str());
    QdvSetOutputKind(output, kQdvOutputFile);
    context->job.output = output;
    context->job.writer_state = QdvCreateWriterState(output, 0, 0x01020000, 0x01020000, false);
    context->job.image_stream = QdvCreateImageStore(1, nullptr);
  }
  ~EngineJob() {
    QdvJobCleanup(context.get());
    QdvCloseOutputFile(output);
    QdvFreeOutput(output);
  }
};

void EnginePage(benchmark::State& state) {
  const Photo& photo = ThePhoto();
  EngineJob job(static_cast<DWORD>(state.range(0)));
  const RECTL area{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    if (QdvWriteImage(job.context.get(), photo.surface, nullptr, area, 0, 0, 1, 1, 2, 0xCC) != 1) {
      state.SkipWithError("the engine refused the image");
      break;
    }
    QdvFlush(job.output);
  }
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The compression alone, on rows already converted.
void Compression(benchmark::State& state) {
  const Photo& photo = ThePhoto();
  std::vector<BYTE> rows(static_cast<size_t>(kWidth) * kHeight * 3);
  for (LONG y = 0; y < kHeight; ++y) {
    const BYTE* src = static_cast<const BYTE*>(photo.surface->pvScan0) + static_cast<ptrdiff_t>(y) * photo.surface->lDelta;
    BYTE* dst = rows.data() + static_cast<size_t>(y) * kWidth * 3;
    for (LONG x = 0; x < kWidth; ++x) dst[3 * x] = src[3 * x + 2], dst[3 * x + 1] = src[3 * x + 1], dst[3 * x + 2] = src[3 * x];
  }
  EngineJob job(0);
  const int method = state.range(0) == 2 ? kQdvMethodJpeg : kQdvMethodRows;
  size_t coded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<BYTE> data = rows;
    state.ResumeTiming();
    QdvCompressRequest r{};
    r.data = true;
    r.bits = 24;
    r.width = kWidth;
    r.height = kHeight;
    r.encoding = kQdvEncodingPlain;
    r.method = method;
    r.colour_kind = 4;
    r.stream = static_cast<QdvTempStream*>(job.context->job.image_stream);
    r.rop_kind = 2;
    r.rop_code = 0xCC;
    QdvCompressImage(&r, &data);
    coded = data.size();
  }
  state.counters["coded_bytes"] = static_cast<double>(coded);
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same photo as a PostScript page: A4 at 72 units an inch, the image
// filling the 4960 x 7016 pixels of 600 dpi, its bytes following `image`.
std::string PostScriptPage() {
  const std::string path = TempPath("render_bench_photo.ps");
  std::ofstream ps(path, std::ios::binary);
  const double w = kWidth * 72.0 / 600, h = kHeight * 72.0 / 600;
  ps << "%!PS-Adobe-3.0\n<< /PageSize [" << w << " " << h << "] >> setpagedevice\n"
     << "/DeviceRGB setcolorspace\n" << w << " " << h << " scale\n"
     << "<< /ImageType 1 /Width " << kWidth << " /Height " << kHeight
     << " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [" << kWidth << " 0 0 -" << kHeight << " 0 "
     << kHeight << "] /DataSource currentfile >> image\n";
  const Photo& photo = ThePhoto();
  std::vector<char> row(static_cast<size_t>(kWidth) * 3);
  for (LONG y = 0; y < kHeight; ++y) {
    const BYTE* src = static_cast<const BYTE*>(photo.surface->pvScan0) + static_cast<ptrdiff_t>(y) * photo.surface->lDelta;
    for (LONG x = 0; x < kWidth; ++x)
      row[3 * x] = static_cast<char>(src[3 * x + 2]), row[3 * x + 1] = static_cast<char>(src[3 * x + 1]),
              row[3 * x + 2] = static_cast<char>(src[3 * x]);
    ps.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  ps << "\nshowpage\n";
  return path;
}

void GhostscriptPage(benchmark::State& state) {
  if (std::system("command -v gs >/dev/null 2>&1") != 0) {
    state.SkipWithError("no Ghostscript (gs) on the path");
    return;
  }
  const std::string ps = PostScriptPage();
  const std::string out = TempPath("render_bench_gs.pxl");
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sDEVICE=pxlcolor -sOutputFile=" + out + " " + ps;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("Ghostscript failed");
      break;
    }
  }
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  std::remove(ps.c_str());
}

}  // namespace

// Image methods of item 330: 0 none, 1 rows (encoding 8), 2 JPEG.
BENCHMARK(EnginePage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Compression)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GhostscriptPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
