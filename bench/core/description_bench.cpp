// Loading the sample model's description from its text sources (parse and
// compile) against loading it from its compiled cache, and keyword look-ups
// on a description of several thousand entries.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "pal/paths.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;

// The trailing backslash is needed, since file names are appended to this path directly.
const std::u16string kFolder = u"C:\\bench\\";

// A root of the run's own with the sample's sources and their cache in it.
void PrepareRoot() {
  // Benchmarks in one process share the root, so only the first call builds it; a later call
  // returns at once and leaves the files already written there in place.
  static bool done = false;
  if (done) return;
  done = true;
  core_bench::UseOwnRoot("core-bench");
  const auto folder = *pal::ToLinuxPath(kFolder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path samples = std::filesystem::path(ORBEL_SAMPLES_DIR) / "Lumeno4200";
  for (const char* f : {"Lumeno4200.dxd", "Lumeno4200Paper.dxi", "Lumeno4200UI.dxdt"})
    std::filesystem::copy_file(samples / f, folder / f, std::filesystem::copy_options::overwrite_existing);
}

// Both sources must be in the tree before Build compiles it. Nothing is kept between calls, so
// each one starts again from the text.
std::unique_ptr<CDxdBinary> ParseSample() {
  CDxdTree tree(kFolder + u"Lumeno4200.dxd");
  tree.AddFile(kFolder + u"Lumeno4200UI.dxdt");
  auto compiled = std::make_unique<CDxdBinary>();
  compiled->Build(tree);
  return compiled;
}

// Writes header, records, offsets and area back to back, in the layout Load is given to read. The
// counts come from the header: 100 records and 50 offsets put 1200 and then 200 bytes after it.
// The stream closes on return, so the file is complete before it is loaded.
void WriteCache(const CDxdBinary& b, const std::u16string& path) {
  const DxdHeader& h = b.Header();
  std::ofstream out(*pal::ToLinuxPath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&h), sizeof h);
  out.write(reinterpret_cast<const char*>(b.Records()), 12 * static_cast<std::streamsize>(h.record_count));
  out.write(reinterpret_cast<const char*>(b.Offsets()), 4 * static_cast<std::streamsize>(h.offset_count));
  out.write(b.Area(), h.area_size);
}

void BM_SampleFromTextSources(benchmark::State& state) {
  PrepareRoot();
  // The temporary dies within the iteration, so freeing the compiled description is timed too.
  for (auto _ : state) benchmark::DoNotOptimize(ParseSample());
}
BENCHMARK(BM_SampleFromTextSources)->Unit(benchmark::kMicrosecond);

void BM_SampleFromCompiledCache(benchmark::State& state) {
  PrepareRoot();
  // Parsing and writing the cache happen once, ahead of the timed loop.
  WriteCache(*ParseSample(), kFolder + u"Lumeno4200.dxdc");
  for (auto _ : state) {
    // A fresh object each time, so no iteration finds data loaded by the one before.
    CDxdBinary loaded;
    loaded.Load(kFolder + u"Lumeno4200.dxdc");
    if (!loaded.IsValid()) state.SkipWithError("cache refused");
    benchmark::DoNotOptimize(loaded.GetRecordCount());
  }
}
BENCHMARK(BM_SampleFromCompiledCache)->Unit(benchmark::kMicrosecond);

// A description of `features` features with eight options each, plus as
// many plain top-level entries.
CDeviceDescription_PlugIn_bin& Large(int features) {
  // Only the last size asked for is kept. Another count replaces the description, which ends the
  // life of references returned earlier.
  static std::unique_ptr<CDeviceDescription_PlugIn_bin> d;
  static int made = 0;
  if (made != features) {
    PrepareRoot();
    std::string text;
    for (int f = 0; f < features; ++f) {
      // Each f adds eleven keyword lines: one attribute, one feature, its name and eight options.
      // With 2500 features that makes 27500.
      text += "*Attr" + std::to_string(f) + ": v" + std::to_string(f) + "\r\n";
      text += "*Feature: F" + std::to_string(f) + "\r\n{\r\n*Name: \"Feature " + std::to_string(f) + "\"\r\n";
      for (int o = 0; o < 8; ++o) text += "*Option: O" + std::to_string(o) + "\r\n";
      text += "}\r\n";
    }
    d = core_bench::CompileText(kFolder + u"large.dxd", text);
    made = features;
  }
  return *d;
}

void BM_FeatureByName(benchmark::State& state) {
  auto& d = Large(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    DxdNodeHandle h;
    std::string name = "F";
    // Names cycle through the whole range: with 2500 features, i = 2500 asks for F0 again.
    // Building the string is part of the measured time.
    name += std::to_string(i++ % state.range(0));
    benchmark::DoNotOptimize(d.FindByValue(nullptr, &h, "*Feature:", name.c_str()));
  }
}
BENCHMARK(BM_FeatureByName)->Arg(2500);

void BM_TopLevelKeyword(benchmark::State& state) {
  auto& d = Large(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    std::string keyword = "*Attr";
    keyword += std::to_string(i++ % state.range(0));
    // The colon belongs to the keyword looked up, as in "*Attr7:". Each such keyword occurs once,
    // hence index 0.
    keyword += ':';
    const char* text = nullptr;
    DWORD length = 0;
    benchmark::DoNotOptimize(d.GetNthValue(nullptr, &text, &length, keyword.c_str(), 0));
  }
}
BENCHMARK(BM_TopLevelKeyword)->Arg(2500);

void BM_OptionOfFeature(benchmark::State& state) {
  auto& d = Large(static_cast<int>(state.range(0)));
  DxdNodeHandle f;
  // Found once, untimed, so the loop measures the option search alone. F1234 exists only if the
  // argument is above 1234.
  d.FindByValue(nullptr, &f, "*Feature:", "F1234");
  int i = 0;
  for (auto _ : state) {
    DxdNodeHandle h;
    // Indexes 0 to 7 match the eight options Large gives each feature.
    benchmark::DoNotOptimize(d.FindNth(&f, &h, "*Option:", static_cast<DWORD>(i++ % 8)));
  }
}
BENCHMARK(BM_OptionOfFeature)->Arg(2500);

void BM_KeptValueArray(benchmark::State& state) {
  auto& d = Large(static_cast<int>(state.range(0)));
  DxdNodeHandle f;
  // The argument must stay above 1234 here as well, or there is no such feature to read.
  d.FindByValue(nullptr, &f, "*Feature:", "F1234");
  for (auto _ : state) {
    const char* const* values = nullptr;
    DWORD count = 0;
    benchmark::DoNotOptimize(d.GetValueArray(&f, &values, &count, "*Option:", false));
  }
}
BENCHMARK(BM_KeptValueArray)->Arg(2500);

}  // namespace

BENCHMARK_MAIN();
