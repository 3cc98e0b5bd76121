// Encoding speed of bitpack on an A4 page at 600 dpi (4960 x 7016 pixels) and
// on one of its bands (256 rows): text, halftone and blank content, each coded
// by row delta and by Group 4 through the library's interface, by libtiff's
// own Group 4 encoder, and copied with memcpy as the measure of memory
// bandwidth. Throughput is counted in bytes of raw bitmap.
//
// Both Group 4 encoders take the same bitmap in memory and leave their coded
// bytes in a buffer of the benchmark's that is kept from one iteration to the
// next; before a Group 4 case is timed, the two encoders' bytes for its bitmap
// are compared, and the case fails when they differ.
//
// Cases are named BM_<coder>/band:<content> and BM_<coder>/page:<content>,
// the content by its number (0 blank, 4 text, 5 halftone). Run them with
// --benchmark_enable_random_interleaving so that ours and the peer alternate
// within each repetition.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Bitmaps.h"
#include "bitpack/kvcmp.h"

namespace {

using bitpack::test::Bitmap;
using bitpack::test::Content;

constexpr DWORD kWidth = 4960;
constexpr LONG kBandRows = 256;
constexpr LONG kPageRows = 7016;

enum class Extent { kBand, kPage };

const Bitmap& Input(Extent extent, Content content) {
  static std::map<std::pair<Extent, Content>, Bitmap> made;
  auto [it, fresh] = made.try_emplace({extent, content});
  if (fresh) it->second = bitpack::test::MakeBitmap(content, kWidth, extent == Extent::kBand ? kBandRows : kPageRows, 1);
  return it->second;
}

// Ours: one bitmap opened, coded in one call, fetched and ended per iteration.
struct Ours {
  HANDLE h = kvcmp_LoadCompress();
  std::vector<std::uint8_t> out;
  DWORD produced = 0;
  ~Ours() { kvcmp_FreeCompress(h); }
  void Code(const Bitmap& b, LONG type) {
    kvcmp_InitBitmap(h, type, b.width, b.rows, b.stride);
    kvcmp_CompressBitmap(h, b.bits.data(), static_cast<DWORD>(b.rows), &produced);
    if (produced > out.size()) out.resize(produced);
    kvcmp_GetBitmap(h, out.data());
    kvcmp_FinishBitmap(h);
  }
  std::vector<std::uint8_t> Bytes() const { return {out.begin(), out.begin() + produced}; }
};

// libtiff writing bitmap after bitmap as the strips of one image into a sink
// that keeps the bytes of the strip being written in its buffer.
struct Sink {
  toff_t pos = 0;
  toff_t size = 0;
  toff_t strip_start = 0;  // where the strip being written begins
  std::vector<std::uint8_t> strip;
  std::size_t strip_bytes = 0;
};
tsize_t NoRead(thandle_t, tdata_t, tsize_t) {
  return 0;
}
tsize_t Keep(thandle_t h, tdata_t data, tsize_t n) {
  auto* f = static_cast<Sink*>(h);
  if (f->pos >= f->strip_start) {
    const auto at = static_cast<std::size_t>(f->pos - f->strip_start);
    const std::size_t end = at + static_cast<std::size_t>(n);
    if (end > f->strip.size()) f->strip.resize(end);
    std::memcpy(f->strip.data() + at, data, static_cast<std::size_t>(n));
    if (end > f->strip_bytes) f->strip_bytes = end;
  }
  f->pos += static_cast<toff_t>(n);
  if (f->pos > f->size) f->size = f->pos;
  return n;
}
toff_t SeekTo(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<Sink*>(h);
  if (whence == SEEK_CUR) off += f->pos;
  if (whence == SEEK_END) off += f->size;
  return f->pos = off;
}
int CloseNothing(thandle_t) {
  return 0;
}
toff_t SizeOf(thandle_t h) {
  return static_cast<Sink*>(h)->size;
}
int NoMap(thandle_t, tdata_t*, toff_t*) {
  return 0;
}
void NoUnmap(thandle_t, tdata_t, toff_t) {}

constexpr std::uint32_t kStrips = 1u << 16;

struct Libtiff {
  Sink file;
  TIFF* tif = nullptr;
  std::uint32_t strip = 0;
  LONG rows = 0;

  explicit Libtiff(LONG rows_per_strip) : rows(rows_per_strip) { Open(); }
  ~Libtiff() { TIFFClose(tif); }
  void Open() {
    const std::vector<std::uint8_t> keep = std::move(file.strip);
    file = Sink{};
    file.strip = keep;
    tif = TIFFClientOpen("bands", "w", &file, NoRead, Keep, SeekTo, CloseNothing, SizeOf, NoMap, NoUnmap);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows) * kStrips);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    strip = 0;
  }
  // False when the image has no strip left: Reopen, untimed, then.
  bool Full() const { return strip == kStrips; }
  void Reopen() {
    TIFFClose(tif);
    Open();
  }
  void Code(const Bitmap& b) {
    file.strip_start = file.size;
    file.strip_bytes = 0;
    TIFFWriteEncodedStrip(tif, strip++, const_cast<std::uint8_t*>(b.bits.data()), static_cast<tmsize_t>(b.bits.size()));
  }
  std::vector<std::uint8_t> Bytes() const {
    return {file.strip.begin(), file.strip.begin() + static_cast<std::ptrdiff_t>(file.strip_bytes)};
  }
};

void Finish(benchmark::State& state, const Bitmap& b, std::size_t coded) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(b.bits.size()));
  state.counters["coded_bytes"] = static_cast<double>(coded);
}

// Both encoders' bytes for the bitmap, compared once before a Group 4 case.
bool SameBytesAsLibtiff(const Bitmap& b) {
  Ours ours;
  ours.Code(b, KVCMP_TYPE_GROUP4);
  Libtiff peer(b.rows);
  peer.Code(b);
  return ours.Bytes() == peer.Bytes();
}

// Fails the case unless both Group 4 encoders make the same bytes of `b`.
bool CheckedAgainstLibtiff(benchmark::State& state, const Bitmap& b) {
  if (SameBytesAsLibtiff(b)) return true;
  state.SkipWithError("the Group 4 bytes differ from libtiff's");
  return false;
}

void CodeWithOurs(benchmark::State& state, const Bitmap& b, LONG type) {
  Ours ours;
  for (auto _ : state) {
    ours.Code(b, type);
    benchmark::DoNotOptimize(ours.out.data());
  }
  Finish(state, b, ours.produced);
}

void BM_Group4(benchmark::State& state, const Bitmap* b) {
  if (CheckedAgainstLibtiff(state, *b)) CodeWithOurs(state, *b, KVCMP_TYPE_GROUP4);
}

void BM_LibtiffGroup4(benchmark::State& state, const Bitmap* b) {
  if (!CheckedAgainstLibtiff(state, *b)) return;
  Libtiff peer(b->rows);
  for (auto _ : state) {
    if (peer.Full()) {
      state.PauseTiming();
      peer.Reopen();
      state.ResumeTiming();
    }
    peer.Code(*b);
    benchmark::DoNotOptimize(peer.file.strip.data());
  }
  Finish(state, *b, peer.file.strip_bytes);
}

void BM_DeltaRow(benchmark::State& state, const Bitmap* b) {
  CodeWithOurs(state, *b, KVCMP_TYPE_DELTA_ROW);
}

void BM_Memcpy(benchmark::State& state, const Bitmap* b) {
  std::vector<std::uint8_t> out(b->bits.size());
  for (auto _ : state) {
    std::memcpy(out.data(), b->bits.data(), b->bits.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Finish(state, *b, 0);
}

// The bitmaps are made when a case first runs, so that a filtered run makes
// only those it needs.
template <void (*Case)(benchmark::State&, const Bitmap*)>
void Made(benchmark::State& state, Extent extent, Content content) {
  Case(state, &Input(extent, content));
}

void Register() {
  using Case = void (*)(benchmark::State&, Extent, Content);
  const std::pair<const char*, Case> coders[] = {
      {"BM_Group4", Made<BM_Group4>},
      {"BM_LibtiffGroup4", Made<BM_LibtiffGroup4>},
      {"BM_DeltaRow", Made<BM_DeltaRow>},
      {"BM_Memcpy", Made<BM_Memcpy>}};
  const std::pair<const char*, Extent> extents[] = {{"band", Extent::kBand}, {"page", Extent::kPage}};
  for (auto [extent_name, extent] : extents)
    for (auto [coder_name, coder] : coders)
      for (Content c : {Content::kText, Content::kHalftone, Content::kBlank}) {
        const std::string name =
            std::string(coder_name) + "/" + extent_name + ":" + std::to_string(static_cast<int>(c));
        benchmark::RegisterBenchmark(name.c_str(), coder, extent, c);
      }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
