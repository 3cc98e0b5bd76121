// Fuzzes the reading of a render-send block as the document escapes and the
// job-information file deliver it: the head, the item walk and every item
// kind, the job-information record among them.
#include <cstdint>

#include "DocumentInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Kvpf::DocumentInfoUni info;
  info.ReceiveBlock(nullptr, static_cast<DWORD>(size), data, nullptr);
  return 0;
}
