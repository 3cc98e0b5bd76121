// Replay driver for fuzz targets in ordinary test builds.
//
// Runs LLVMFuzzerTestOneInput over every file of the seed corpus named on the
// command line (files or folders), then over a fixed, seeded batch of inputs
// derived from them (bit flips, truncations, splices, random bytes), so that the
// sanitizer build exercises every fuzz entry on each test run. The batch size
// can be raised with PAL_FUZZ_RUNS.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void AddFile(const std::filesystem::path& p, std::vector<Bytes>& corpus) {
  std::ifstream in(p, std::ios::binary);
  corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Mutate(const Bytes& seed, std::mt19937& rng, const std::vector<Bytes>& corpus) {
  Bytes b = seed;
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  int steps = 1 + static_cast<int>(pick(4));
  for (int i = 0; i < steps; ++i) {
    switch (pick(6)) {
      case 0:  // flip a bit
        if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
        break;
      case 1:  // set a byte to an interesting value
        if (!b.empty()) {
          static const uint8_t kValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x0A, 0x0D, 0x20};
          b[pick(b.size())] = kValues[pick(sizeof kValues)];
        }
        break;
      case 2:  // truncate
        b.resize(pick(b.size() + 1));
        break;
      case 3:  // insert random bytes
        for (size_t n = 1 + pick(16); n > 0; --n) b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), static_cast<uint8_t>(pick(256)));
        break;
      case 4:  // splice another seed in
        if (!corpus.empty()) {
          const Bytes& other = corpus[pick(corpus.size())];
          if (!other.empty()) {
            size_t from = pick(other.size());
            b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), other.begin() + static_cast<long>(from), other.end());
          }
        }
        break;
      default:  // duplicate a slice
        if (!b.empty()) {
          size_t from = pick(b.size());
          size_t len = 1 + pick(b.size() - from);
          Bytes slice(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + len));
          b.insert(b.begin() + static_cast<long>(pick(b.size() + 1)), slice.begin(), slice.end());
        }
        break;
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Bytes> corpus;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) AddFile(e.path(), corpus);
    } else if (std::filesystem::is_regular_file(p)) {
      AddFile(p, corpus);
    }
  }
  corpus.emplace_back();  // the empty input is always worth a run

  for (const Bytes& b : corpus) LLVMFuzzerTestOneInput(b.data(), b.size());

  long runs = 20000;
  if (const char* env = std::getenv("PAL_FUZZ_RUNS")) runs = std::strtol(env, nullptr, 10);
  std::mt19937 rng(0x5EED);
  for (long i = 0; i < runs; ++i) {
    Bytes input = Mutate(corpus[static_cast<size_t>(i) % corpus.size()], rng, corpus);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("replayed %zu seeds and %ld generated inputs\n", corpus.size(), runs);
  return 0;
}
