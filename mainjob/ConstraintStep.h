// The main job's constraint step: changes on the sample model go through
// the constraint engine as the property sheet makes them.
#pragma once

#include "pal/types.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
}

namespace mainjob {

// Prints each change with the level and message id the engine decided and
// what it did; false when the engine did not behave as the sample's rules say.
bool RunConstraintStep(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
