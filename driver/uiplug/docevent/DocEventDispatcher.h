// The entry of the document events: answers the core's event filter, keeps
// one handler per printer handle (made at CREATEDCPRE, destroyed after
// DELETEDC) and passes every other event to the handler of its printer.
#pragma once

#include "DocEvent.h"

namespace Kvpf {

int DocumentEventDispatcher(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size, PVOID out,
                            IPrintCoreHelper* helper, int core_kind);

// The handler factory: a new handler of the core kind registered for the
// printer (replacing and destroying one already there), or null.
CDocEvent* CreateDocEventHandler(HANDLE printer, int core_kind);
// Removes, destroys and releases the handler of the printer; false when none.
bool RemoveDocEventHandler(HANDLE printer);
// The registered handler of a printer handle, or null.
CDocEvent* FindDocEventHandler(HANDLE printer);
size_t DocEventHandlerCount();

}  // namespace Kvpf
