// A library shipped as a 32-bit one, for the bitness tests: it carries the
// layer's mark, and keeps what the process was to its own initialisers,
// which run while it loads (as a DllMain does).
#include "pal/modules.h"
#include "pal/system.h"

PAL_WOW64_MODULE();

namespace {

const BOOL kWow64AtLoad = [] {
  BOOL wow64 = FALSE;
  return IsWow64Process(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)), &wow64) && wow64;
}();

}  // namespace

PAL_EXPORT int ThirtyTwoBitValue() {
  return 32;
}

PAL_EXPORT BOOL Wow64AtLoad() {
  return kWow64AtLoad;
}
