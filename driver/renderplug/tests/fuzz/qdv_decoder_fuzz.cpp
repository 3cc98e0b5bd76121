// Fuzzes the test decoder of the printer stream: it reads jobs that come
// from outside (captured spool files), so any bytes must give a listing or
// a list of problems, never a crash.
#include <cstddef>
#include <cstdint>

#include "qdvdecode/qdv_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qdvdecode::DecodeJob(data, size).Listing();
  qdvdecode::DecodeCommands(data, size).Codes();
  return 0;
}
