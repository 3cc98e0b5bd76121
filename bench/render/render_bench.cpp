// Pages per second for two A4 pages at 600 dpi through the engine's own
// entries, without the host or a process around them: our figures, which
// show the shares of the whole documents' (documents.h), where Ghostscript
// prints the same pages in the same run.
//
// The image page: one full-page photo (4960 x 7016 pixels, 24 bits), sent by
// the engine's image path (row conversion, compression by the device's image
// method, the `Cq` command) into a print file; and the compression alone, to
// show its share.
//
// The vector page: the 5,000 filled rectangles and lines of the documents'
// vector page handed to the engine's drawing entries directly, to show the
// plug-in's own share of the host's figure.
//
// Beside them, whole documents of 1 to 50 pages (an empty page, shapes,
// photos, and text, shapes and a photo together), each printed by a process
// of its own against Ghostscript's, with the peak memory of both: see
// documents.h. Text alone is text_bench's.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Qdv.h"
#include "QdvBlit.h"
#include "QdvImage.h"
#include "QdvJob.h"
#include "QdvOutput.h"
#include "QdvPathPaint.h"
#include "QdvWriter.h"
#include "device_job.h"
#include "documents.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/spooler.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace {

constexpr LONG kWidth = 4960, kHeight = 7016;

const render_bench::Photo& ThePhoto() {
  static const render_bench::Photo photo(kWidth, kHeight);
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
    std::remove(TempPath("render_bench_engine.qdv").c_str());
  }
};

void EnginePage(benchmark::State& state) {
  const auto& photo = ThePhoto();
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
  const auto& photo = ThePhoto();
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

// ---- the vector page ----

// The printable area of the sample's A4 page at 600 dpi, as the host's page
// surface has it.
constexpr LONG kVectorWidth = render_bench::kPageWidth, kVectorHeight = render_bench::kPageHeight;

// A page of 5,000 shapes: the documents' vector page.
std::string VectorPageScript() {
  return render_bench::DocumentWriter(TempPath("")).Make(render_bench::Kind::Vector, 1).script;
}

// The plug-in's own part of the vector page: the page script's shapes
// handed to the engine's entries behind the plug-in's DrvBitBlt and
// DrvStrokePath, as the host hands them (a rectangle as a pattern copy, a
// line as a two-point path under a one-pixel cosmetic pen, a stroke under a
// round geometric pen), on a device surface of an engine job writing into a
// print file. What it leaves out of the document's figure is the host's
// side: reading the page script, loading the plug-in and enabling its PDEV
// per document, and the calls from the script into the plug-in.
struct VectorJob {
  pal::test::Sandbox sandbox;
  Items items{0};
  render_bench::DeviceJob job{Settings(&items)};
  static render_bench::DeviceJobSettings Settings(Items* items) {
    render_bench::DeviceJobSettings s;
    s.items = items;
    s.file = TempPath("render_bench_vector.qdv");
    s.page = SIZEL{kVectorWidth, kVectorHeight};
    s.format = BMF_24BPP;
    return s;
  }
};

// One page's shapes, made once: the brush, and the rectangle or the path
// with its pen.
struct Shape {
  BRUSHOBJ* brush = nullptr;
  bool rect = false;
  RECTL area{};
  PATHOBJ* path = nullptr;
  LINEATTRS pen{};
};

void EngineVectorPage(benchmark::State& state) {
  VectorJob vector;
  render_bench::DeviceJob& job = vector.job;
  if (!job.ok) {
    state.SkipWithError("the engine job could not be set up");
    return;
  }
  pal::printcore::PageScript script;
  std::string message;
  if (!pal::printcore::ParsePageScript(VectorPageScript(), &script, &message)) {
    state.SkipWithError(message.c_str());
    return;
  }
  std::map<LONG, std::unique_ptr<pal::ddi::Brush>> brushes;
  std::vector<Shape> shapes;
  BRUSHOBJ* brush = nullptr;
  LONG width = 0;
  for (const auto& c : script.commands) {
    using pal::printcore::Op;
    if (c.op == Op::EndPage) break;  // the pages are alike
    const auto& n = c.numbers;
    Shape shape;
    shape.brush = brush;
    switch (c.op) {
      case Op::Color: {
        auto& b = brushes[n[0]];
        if (!b) b = pal::ddi::CreateSolidBrush(static_cast<ULONG>(n[0]));
        brush = b->obj();
        continue;
      }
      case Op::Width: width = n[0]; continue;
      case Op::Rect:
        shape.rect = true;
        shape.area = RECTL{n[0], n[1], n[0] + n[2], n[1] + n[3]};
        break;
      case Op::Line:
      case Op::Path: {
        const LONG* from = c.op == Op::Line ? &n[0] : c.steps[0].coords.data();
        const LONG* to = c.op == Op::Line ? &n[2] : c.steps[1].coords.data();
        shape.path = EngCreatePath();
        POINTFIX end{to[0] * 16, to[1] * 16};
        PATHOBJ_bMoveTo(shape.path, POINTFIX{from[0] * 16, from[1] * 16});
        PATHOBJ_bPolyLineTo(shape.path, &end, 1);
        if (c.op == Op::Path && width > 0) {
          shape.pen.fl = LA_GEOMETRIC;
          shape.pen.iJoin = JOIN_ROUND;
          shape.pen.iEndCap = ENDCAP_ROUND;
          shape.pen.elWidth.e = static_cast<FLOATL>(width);
        } else {
          shape.pen.elWidth.l = 1;
        }
        break;
      }
      default: continue;
    }
    shapes.push_back(shape);
  }
  auto identity = pal::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  POINTL origin{0, 0};
  const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
  for (auto _ : state) {
    for (auto& shape : shapes) {
      const bool done =
          shape.rect ? QdvBitBlt(&job.surface, nullptr, nullptr, nullptr, nullptr, &shape.area, &shape.area, nullptr,
                                 nullptr, shape.brush, &origin, ROP4_PATCOPY, kQdvBlitTransfer, nullptr, 0) == TRUE
                     : QdvPaintPath(&job.surface, shape.path, nullptr, identity->obj(), shape.brush, &shape.pen,
                                    nullptr, &origin, mix, 0, kQdvPaintStroke) == 1;
      if (!done) {
        state.SkipWithError("the engine refused a shape");
        break;
      }
    }
    QdvFlush(job.output);
  }
  for (auto& shape : shapes)
    if (shape.path) EngDeletePath(shape.path);
  std::error_code ec;
  state.counters["output_bytes_per_page"] =
      static_cast<double>(std::filesystem::file_size(TempPath("render_bench_vector.qdv"), ec)) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// Image methods of item 330: 0 none, 1 rows (encoding 8), 2 JPEG.
BENCHMARK(EnginePage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Compression)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineVectorPage)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  using render_bench::Kind;
  return render_bench::DocumentsMain(argc, argv, {Kind::Empty, Kind::Vector, Kind::Photo, Kind::Mixed});
}
