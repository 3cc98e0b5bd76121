// A library shipped as a 32-bit one, for the bitness tests: it carries the
// layer's mark and nothing else.
#include "pal/modules.h"
#include "pal/system.h"

PAL_WOW64_MODULE();

PAL_EXPORT int ThirtyTwoBitValue() {
  return 32;
}
