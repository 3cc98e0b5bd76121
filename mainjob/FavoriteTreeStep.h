// The main job's favorite-tree step: the settings tree of the edit-settings
// dialog for the user's favorite, printed as text, and the dialog pictured
// in the gallery.
#pragma once

#include "pal/types.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
}

namespace mainjob {

// Selects the last favorite of the printer (the one the favorites steps
// saved last), prints its tree with the changed values marked "*" and the open
// branches "[+]", and pictures the dialog; false when the tree is empty or
// shows no changed value.
bool RunFavoriteTreeStep(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description);

}  // namespace mainjob
