// Fuzz entry for the copy of the printer's default DEVMODE that a device
// refresh builds its own model over: the first byte picks the core, the rest
// is the DEVMODE as the spooler holds it. A located plug-in part lies inside
// the copy with the size its header gives.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DevCaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool pscript = data[0] & 1;
  const std::vector<BYTE> bytes(data + 1, data + size);
  const size_t part = Kvpf::CDevCaps_HandlerForDevice::PluginPartOffset(bytes.data(), bytes.size(), pscript);
  if (part == 0) return 0;
  DWORD part_size = 0;
  if (part + sizeof part_size > bytes.size()) std::abort();
  std::memcpy(&part_size, bytes.data() + part, sizeof part_size);
  if (part_size < sizeof part_size || part + part_size > bytes.size()) std::abort();
  return 0;
}
