// The main job's tooltip step: the installer's printer selection page with
// its Search button, the mouse brought to rest over the button, and the
// help balloon that appears, pictured on the composed screen in the job's
// gallery, for an English and a Japanese user.
#pragma once

#include <filesystem>

namespace mainjob {

// False when a balloon did not appear.
bool RunToolTipStep(const std::filesystem::path& samples);

}  // namespace mainjob
