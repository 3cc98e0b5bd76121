// The main job's job-header step: the PJL job header and trailer the sample
// model produces for its current settings, made as the rendering plug-in
// makes them at the start and end of a job.
#pragma once

#include <functional>
#include <vector>

#include "pal/devmode.h"
#include "pal/types.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
class CDeviceModelMgr;
}

namespace mainjob {

// `devmode` is the user's stored DEVMODE with the plug-in's part (empty when
// there is none). Prints the header on standard output; false when the
// settings could not be read.
// A device model manager over the printer's Unidrv core bound to the stored
// `devmode` (with the plug-in's part) as the rendering plug-in binds it,
// handed to `use` with the DEVMODE's public part; false with a line on
// standard output when it cannot be made, else what `use` answers.
bool WithStoredSettings(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description, std::vector<BYTE>& devmode,
                        const std::function<bool(Kvpf::CDeviceModelMgr&, DEVMODEW&)>& use);

bool PrintJobHeaderStep(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description, std::vector<BYTE> devmode);

}  // namespace mainjob
