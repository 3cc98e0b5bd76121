// The main job's set-up data step: the installation media of the sample
// models is laid out under the sandbox root, the installer's set-up INI and
// language files are read as the installer reads them at start-up, and the
// models, the user-interface language and some texts are printed for an
// English and a Japanese user.
#pragma once

#include <filesystem>
#include <functional>

namespace mainjob {

// Lays the sample media out under the sandbox root and reads its set-up data
// and language files as the installer program on it; false when the set-up
// INI cannot be read. CloseInstallerMedia undoes it.
bool OpenInstallerMedia(const std::filesystem::path& samples);
void CloseInstallerMedia();

// Runs a step on the installer media: opens it (saying so when its set-up
// data cannot be read, and then false), runs the step and closes the media.
bool WithInstallerMedia(const std::filesystem::path& samples, const std::function<bool()>& step);

// False when the set-up INI cannot be read.
bool RunSetupDataStep(const std::filesystem::path& samples);

}  // namespace mainjob
