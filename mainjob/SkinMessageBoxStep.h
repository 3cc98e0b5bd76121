// The main job's skin dialog step: a page of the installer drawn as a skin
// dialog with its caption buttons and skin controls, and the exit
// confirmation box (type 5000) over it, answered by the scripted driver,
// pictured in the gallery for an English and a Japanese user.
#pragma once

#include <filesystem>

namespace mainjob {

// False when a picture could not be made or the box gave a wrong answer.
bool RunSkinMessageBoxStep(const std::filesystem::path& samples);

}  // namespace mainjob
