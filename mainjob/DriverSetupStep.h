// The main job's driver-setup step: on a fresh root, the sample set-up disk's
// driver packages are installed through drvsetup.dll in the setup engine's
// order, and the installed drivers are listed with their versions.
#pragma once

#include <filesystem>

namespace mainjob {

// Reports on standard output; false when a call of the engine's order failed.
bool RunDriverSetupStep(const std::filesystem::path& samples);

}  // namespace mainjob
