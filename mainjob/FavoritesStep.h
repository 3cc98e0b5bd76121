// The main job's favorites step: the sample printer's favorites in the
// user's registry, with one saved from the current settings.
#pragma once

#include "pal/types.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
}

namespace mainjob {

// Lists the predefined favorites the first use stores, saves the current
// settings (two-sided on A3) as a user favorite with a comment and lists
// the favorites again with what each holds; false when the saved favorite
// is not listed last with its values.
bool RunFavoritesStep(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
