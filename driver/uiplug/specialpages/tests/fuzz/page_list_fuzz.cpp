// Fuzz entry for the page lists: the bytes are a typed list. The parser and
// the check end on every input; every range read is a page pair or holds a
// marker, and the check's code is one of its six.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SPPageList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Kvpf::SPPageRange> ranges;
  const INT parsed = Kvpf::ParsePageList(text, ranges);
  if (parsed != 0 && parsed != 1) std::abort();
  for (const Kvpf::SPPageRange& r : ranges)
    if ((r.first < 0 && r.first != Kvpf::kSPOpenStart) || r.last < 0) std::abort();
  // The same bytes as one character each, as a box of single-byte text holds
  // them.
  std::u16string wide;
  for (size_t i = 0; i < size; ++i) wide.push_back(data[i]);
  const INT code = Kvpf::CheckPages(wide, nullptr, {1, 9999});
  if (code < Kvpf::kSPPagesValid || code > Kvpf::kSPPagesTwoOpenEnds) std::abort();
  return 0;
}
