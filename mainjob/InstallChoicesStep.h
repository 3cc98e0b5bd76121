// The main job's driver installation as a new user runs it: the installer's
// main menu, the licence, the install method, the plug-and-play USB search
// with the engine finding the sample printer on USB, and the driver
// selection, answered by the scripted driver and pictured in the gallery.
#pragma once

#include <filesystem>

namespace mainjob {

// False when a page the script expects does not come or the choices the
// installation is handed are not the ones made.
bool RunInstallChoicesStep(const std::filesystem::path& samples);

}  // namespace mainjob
