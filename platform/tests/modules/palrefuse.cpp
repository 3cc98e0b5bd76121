// A library whose DllMain refuses to start, for the loader tests: it answers
// FALSE, or throws when PALREFUSE_THROW is set.
#include <cstdlib>
#include <stdexcept>

#include "pal/debug.h"
#include "pal/modules.h"

PAL_EXPORT int RefuseValue() {
  return 1;
}

PAL_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    OutputDebugStringW(u"palrefuse attach\n");
    if (std::getenv("PALREFUSE_THROW")) throw std::runtime_error("attach failed");
    return FALSE;
  }
  if (reason == DLL_PROCESS_DETACH) OutputDebugStringW(u"palrefuse detach\n");
  return TRUE;
}
