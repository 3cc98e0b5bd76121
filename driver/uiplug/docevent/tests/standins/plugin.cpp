// The document events built into a module of their own, as the
// user-interface plug-in carries them: what the tests of the handlers' module
// references load and drive.
#include "DocEventDispatcher.h"
#include "RoomLinks.h"
#include "pal/modules.h"

PAL_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Kvpf::LinkUiRooms();
  return TRUE;
}

PAL_EXPORT int PluginDocumentEvent(HANDLE printer, int event, ULONG in_size, PVOID in) {
  return Kvpf::DocumentEventDispatcher(printer, nullptr, event, in_size, in, 0, nullptr, nullptr, Kvpf::kDocCoreUnidrv);
}

PAL_EXPORT DWORD PluginHandlerCount() { return static_cast<DWORD>(Kvpf::DocEventHandlerCount()); }
