// The main job's picture-button and network-selector step: a page with the
// round Back button and the quick set-up tiles, and the network destination
// selector on a small neighbourhood, a share picked by the scripted driver,
// both pictured in the gallery.
#pragma once

#include <filesystem>

namespace mainjob {

// False when a picture could not be made or the selector gave no path.
bool RunNetworkSelectorStep(const std::filesystem::path& samples);

}  // namespace mainjob
