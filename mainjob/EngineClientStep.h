// The main job's engine client step: the installer's start-up talks to the
// setup engine through the gateway on the sample media, asks for the model
// list and each model's PDL list, and prints the model groups that remain
// after the engine's filters.
#pragma once

#include <filesystem>

namespace mainjob {

// False when the set-up data cannot be read.
bool RunEngineClientStep(const std::filesystem::path& samples);

}  // namespace mainjob
