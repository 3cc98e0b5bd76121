// The document hooks of the plug-in: the driver core calls them at the
// start and end of a document and of each page, and they run the engine's
// job through them.
#pragma once

#include "pal/ddi.h"

namespace Kvpf {

// The hook table handed to the core at EnableDriver.
DRVFN* DocumentHooks(ULONG* count);

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR doc_name, DWORD job_id);
BOOL DrvEndDoc(SURFOBJ* pso, FLONG flags);
BOOL DrvStartPage(SURFOBJ* pso);
BOOL DrvSendPage(SURFOBJ* pso);

}  // namespace Kvpf
