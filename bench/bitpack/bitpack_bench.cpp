// Encoding speed of bitpack on the bands of an A4 page at 600 dpi (4960
// pixels, 256 rows a band): text, halftone and blank bands, each coded by row
// delta and by Group 4 through the library's interface, by libtiff's own
// Group 4 encoder, and copied with memcpy as the measure of memory bandwidth.
// Throughput is counted in bytes of raw band.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Bitmaps.h"
#include "bitpack/kvcmp.h"

namespace {

using bitpack::test::Bitmap;
using bitpack::test::Content;

constexpr DWORD kWidth = 4960;
constexpr LONG kBandRows = 256;

const Bitmap& Band(Content content) {
  static const Bitmap text = bitpack::test::MakeBitmap(Content::kText, kWidth, kBandRows, 1);
  static const Bitmap halftone = bitpack::test::MakeBitmap(Content::kHalftone, kWidth, kBandRows, 1);
  static const Bitmap blank = bitpack::test::MakeBitmap(Content::kBlank, kWidth, kBandRows, 1);
  return content == Content::kText ? text : content == Content::kHalftone ? halftone : blank;
}

Content ContentOf(const benchmark::State& state) {
  return static_cast<Content>(state.range(0));
}

void Bitpack(benchmark::State& state, LONG type) {
  const Bitmap& band = Band(ContentOf(state));
  std::vector<std::uint8_t> out(band.bits.size());
  HANDLE h = kvcmp_LoadCompress();
  DWORD produced = 0;
  for (auto _ : state) {
    kvcmp_InitBitmap(h, type, band.width, band.rows, band.stride);
    kvcmp_CompressBitmap(h, band.bits.data(), static_cast<DWORD>(band.rows), &produced);
    if (produced > out.size()) out.resize(produced);
    kvcmp_GetBitmap(h, out.data());
    kvcmp_FinishBitmap(h);
    benchmark::DoNotOptimize(out.data());
  }
  kvcmp_FreeCompress(h);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * band.bits.size()));
  state.counters["coded_bytes"] = produced;
}

void BM_DeltaRow(benchmark::State& state) {
  Bitpack(state, KVCMP_TYPE_DELTA_ROW);
}
void BM_Group4(benchmark::State& state) {
  Bitpack(state, KVCMP_TYPE_GROUP4);
}

// libtiff writing band after band as the strips of one image into a sink that
// keeps nothing, so that only its encoder is measured.
struct NullFile {
  toff_t pos = 0;
  toff_t size = 0;
};
tsize_t NoRead(thandle_t, tdata_t, tsize_t) {
  return 0;
}
tsize_t Discard(thandle_t h, tdata_t, tsize_t n) {
  auto* f = static_cast<NullFile*>(h);
  f->pos += static_cast<toff_t>(n);
  if (f->pos > f->size) f->size = f->pos;
  return n;
}
toff_t SeekTo(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<NullFile*>(h);
  if (whence == SEEK_CUR) off += f->pos;
  if (whence == SEEK_END) off += f->size;
  return f->pos = off;
}
int CloseNothing(thandle_t) {
  return 0;
}
toff_t SizeOf(thandle_t h) {
  return static_cast<NullFile*>(h)->size;
}
int NoMap(thandle_t, tdata_t*, toff_t*) {
  return 0;
}
void NoUnmap(thandle_t, tdata_t, toff_t) {}

constexpr std::uint32_t kStrips = 1u << 16;

TIFF* OpenStripWriter(NullFile& file) {
  TIFF* tif = TIFFClientOpen("bands", "w", &file, NoRead, Discard, SeekTo, CloseNothing, SizeOf, NoMap, NoUnmap);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(kBandRows) * kStrips);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kBandRows);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  return tif;
}

void BM_LibtiffGroup4(benchmark::State& state) {
  const Bitmap& band = Band(ContentOf(state));
  std::vector<std::uint8_t> data = band.bits;
  NullFile file;
  TIFF* tif = OpenStripWriter(file);
  std::uint32_t strip = 0;
  toff_t before = 0, coded = 0;
  for (auto _ : state) {
    if (strip == kStrips) {
      state.PauseTiming();
      TIFFClose(tif);
      file = NullFile{};
      tif = OpenStripWriter(file);
      strip = 0;
      state.ResumeTiming();
    }
    before = file.size;
    TIFFWriteEncodedStrip(tif, strip++, data.data(), static_cast<tmsize_t>(data.size()));
    coded = file.size - before;
  }
  TIFFClose(tif);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * band.bits.size()));
  state.counters["coded_bytes"] = static_cast<double>(coded);
}

void BM_Memcpy(benchmark::State& state) {
  const Bitmap& band = Band(ContentOf(state));
  std::vector<std::uint8_t> out(band.bits.size());
  for (auto _ : state) {
    std::memcpy(out.data(), band.bits.data(), band.bits.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * band.bits.size()));
}

void BandKinds(benchmark::internal::Benchmark* b) {
  b->ArgName("band");
  for (Content c : {Content::kText, Content::kHalftone, Content::kBlank}) b->Arg(static_cast<int>(c));
}

BENCHMARK(BM_Group4)->Apply(BandKinds);
BENCHMARK(BM_LibtiffGroup4)->Apply(BandKinds);
BENCHMARK(BM_DeltaRow)->Apply(BandKinds);
BENCHMARK(BM_Memcpy)->Apply(BandKinds);

}  // namespace

BENCHMARK_MAIN();
