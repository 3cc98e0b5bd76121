// The printer-driver core's user-interface side for the document-event
// tests: the DC loads this module as the driver's configuration file and
// sends it every document event; it hands them on to the plug-in's
// dispatcher that the test installed, with the test's core helper and core
// kind, as the core's plug-in host does.
#include "pal/gdi.h"

namespace {
using Target = int (*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
Target g_target = nullptr;
}  // namespace

PAL_EXPORT void SetDocumentEventTarget(Target target) { g_target = target; }

PAL_EXPORT int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size,
                                PVOID out) {
  return g_target ? g_target(printer, dc, event, in_size, in, out_size, out) : DOCUMENTEVENT_UNSUPPORTED;
}
