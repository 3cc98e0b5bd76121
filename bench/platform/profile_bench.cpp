// Reading an INI file of thousands of keys through the profile calls.
//
//   ReadEachKey:          every key once, one GetPrivateProfileStringW each;
//   ParseWholeSection:    the peer: one GetPrivateProfileSectionW after the
//                         file's time changed, that is one read and parse of
//                         the whole file and a copy of all its entries;
//   ReadEachKeyMapping:   every key once, each read preceded by the mapping of
//                         the file's name onto the Linux file (a look-up of
//                         each folder of the path), as every call made before
//                         calls kept where a name leads;
//   ReadEachKeyChanging:  every key once while the file's time changes before
//                         each read, so that each call reads and parses the
//                         whole file, as every call did before files were kept
//                         parsed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pal/paths.h"
#include "../support/own_root.h"
#include "pal/profile.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace {

// The file of `keys` keys, written once per size into a root of the run's own.
std::u16string IniWithKeys(int keys) {
  pal_bench::UseOwnRoot("profile-bench");
  const std::u16string name = u"C:\\bench\\keys" + pal::ToUtf16(std::to_string(keys)) + u".ini";
  const auto path = *pal::ToLinuxPath(name);
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << "; settings of a large installation\r\n[Header]\r\nVersion=1\r\n\r\n[Settings]\r\n";
    for (int i = 0; i < keys; ++i) out << "Key" << i << " = value number " << i << "\r\n";
    out << "\r\n[Footer]\r\nEnd=1\r\n";
    out.close();
    // A file changed within the clock's last tick is read afresh each time;
    // the runs measure a settled file.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return name;
}

std::vector<std::u16string> KeyNames(int keys) {
  std::vector<std::u16string> names;
  for (int i = 0; i < keys; ++i) names.push_back(u"Key" + pal::ToUtf16(std::to_string(i)));
  return names;
}

// Setting the file's times changes its change time: a kept copy is stale.
void Touch(const std::string& path) {
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

void ParseWholeSection(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::u16string file = IniWithKeys(keys);
  const std::string path = pal::ToLinuxPath(file)->string();
  std::vector<WCHAR> buffer(static_cast<size_t>(keys) * 40 + 64);
  for (auto _ : state) {
    Touch(path);
    DWORD n = GetPrivateProfileSectionW(u"Settings", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    if (n == 0 || n == buffer.size() - 2) state.SkipWithError("the section did not fit");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * keys);
}

// What happens before each read of a key.
enum class BeforeEachRead { kNothing, kPathMapped, kFileTouched };

void ReadKeys(benchmark::State& state, BeforeEachRead before) {
  const int keys = static_cast<int>(state.range(0));
  const std::u16string file = IniWithKeys(keys);
  const std::string path = pal::ToLinuxPath(file)->string();
  const std::vector<std::u16string> names = KeyNames(keys);
  WCHAR value[64];
  for (auto _ : state) {
    for (const auto& key : names) {
      if (before == BeforeEachRead::kPathMapped) benchmark::DoNotOptimize(pal::ToLinuxPath(file));
      if (before == BeforeEachRead::kFileTouched) Touch(path);
      DWORD n = GetPrivateProfileStringW(u"Settings", key.c_str(), u"", value, 64, file.c_str());
      if (n == 0) state.SkipWithError("a key was not found");
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * keys);
}

void ReadEachKey(benchmark::State& state) { ReadKeys(state, BeforeEachRead::kNothing); }
void ReadEachKeyMapping(benchmark::State& state) { ReadKeys(state, BeforeEachRead::kPathMapped); }
void ReadEachKeyChanging(benchmark::State& state) { ReadKeys(state, BeforeEachRead::kFileTouched); }

BENCHMARK(ReadEachKey)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEachKeyMapping)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseWholeSection)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEachKeyChanging)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
