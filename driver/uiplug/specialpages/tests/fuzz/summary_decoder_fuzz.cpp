// Fuzz entry for the decoder of the special-pages summary: the bytes are the
// value. A decoded list ends in its terminator, counts the records before
// it and holds only kinds 1 to 4 besides.
#include <cstdint>
#include <cstdlib>

#include "SPSummaryDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kvpf::SPDecodedList list;
  const DWORD count = Kvpf::DecodeSpecialPagesList(list, data, static_cast<DWORD>(size));
  if (list.records.empty()) {
    if (count != 0) std::abort();
    return 0;
  }
  if (list.records.size() != count + 1 || list.records.back().kind != Kvpf::kSPRecordEnd || list.cursor != 0)
    std::abort();
  for (DWORD i = 0; i < count; ++i)
    if (list.records[i].kind < 1 || list.records[i].kind > 4) std::abort();
  return 0;
}
