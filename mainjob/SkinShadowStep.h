// The main job's frame-shadow step: a page-sized window of the installer's
// class library gets its frame shadow over a coloured desktop window; the
// shadow is followed through a move, a minimise and a restore, and the
// composed screen goes into the job's gallery; then the page gets the
// installation's progress bar at half and the licence box with the sample
// media's licence, and its picture goes into the gallery too.
#pragma once

#include <filesystem>

namespace mainjob {

// False when the page cannot be made.
bool RunSkinShadowStep(const std::filesystem::path& output);

}  // namespace mainjob
