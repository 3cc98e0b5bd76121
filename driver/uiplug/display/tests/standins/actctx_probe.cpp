// A library that notes, when it is loaded, which common controls the
// activation context active at that moment gives.
#include "pal/actctx.h"
#include "pal/export.h"
#include "pal/modules.h"

namespace {
int g_versionAtAttach = 0;
}  // namespace

PAL_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_versionAtAttach = pal::ActiveCommonControlsVersion();
  return TRUE;
}

PAL_EXPORT int CommonControlsAtAttach() { return g_versionAtAttach; }
