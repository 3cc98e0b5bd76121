// The main job's job-header step: the PJL job header and trailer the sample
// model produces for its current settings, made as the rendering plug-in
// makes them at the start and end of a job.
#pragma once

#include <vector>

#include "pal/types.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
}

namespace mainjob {

// `devmode` is the user's stored DEVMODE with the plug-in's part (empty when
// there is none). Prints the header on standard output; false when the
// settings could not be read.
bool PrintJobHeaderStep(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description, std::vector<BYTE> devmode);

}  // namespace mainjob
