// The job data's last route to the rendering plug-in: when the application's
// device context does not reach it (its output is rendered later) and the
// job-information file cannot be written here, a hidden job of the printer's
// own carries the block. Its DEVMODE is marked as the driver's own job, so
// its document events do no job processing; its rendering plug-in writes the
// block into the application job's information file.
#pragma once

#include "description/DeviceDescription.h"
#include "pal/devmode.h"
#include "pal/types.h"

namespace Kvpf {

// `core_kind` is 1 for the PostScript core, 3 for the Unidrv core. S_OK when
// the rendering plug-in took the block, else E_FAIL.
HRESULT SendRenderDataBySideJob(HANDLE printer, CDeviceDescription_PlugIn* description, const DEVMODEW* devmode,
                                int core_kind, DWORD job_id, DWORD size, const void* block);

}  // namespace Kvpf
