// Fuzz entry for the DEVMODE a document-event handler takes from the core or
// the renderer: the first byte picks the core and whether the plug-in's part
// is kept from an earlier copy, the rest is the DEVMODE as received. The copy
// never reaches past the bytes given, and a located plug-in part always lies
// inside the copy with its header.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DocEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<BYTE> bytes(data + 1, data + size);
  Kvpf::CDocEventPS ps(nullptr);
  Kvpf::CDocEventPCLQDV unidrv(nullptr);
  Kvpf::CDocEvent& handler = (mode & 1) ? static_cast<Kvpf::CDocEvent&>(ps) : unidrv;
  for (int round = 0; round < 2; ++round) {
    const auto* dm = bytes.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(bytes.data());
    const DWORD taken = handler.CaptureDevmode(dm, (mode & 2) != 0 && round == 1, static_cast<DWORD>(bytes.size()));
    if (taken > bytes.size() || taken != handler.devmode_copy().size()) std::abort();
    if (const BYTE* part = handler.private_part()) {
      const BYTE* begin = handler.devmode_copy().data();
      if (part < begin || part + 8 > begin + handler.devmode_copy().size()) std::abort();
    }
  }
  return 0;
}
