// Fuzzes the reading of the special-pages summary kept in the settings and
// the ticket writer over what it decoded.
#include <cstdint>
#include <string>

#include "Vpif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::string ticket;
  Kvpf::BuildSpecialPagesTicket(nullptr, ticket, data, static_cast<DWORD>(size));
  return 0;
}
