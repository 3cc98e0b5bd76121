// The main job's installer step: the installer program's start-up and page
// loop on the sample media with the real engine behind the gateway, the
// stand-in pages, the .NET notice, the exit confirmation and the splash
// answered by the scripted driver and pictured in the gallery; then the
// pages visited and the installer log.
#pragma once

#include <filesystem>

namespace mainjob {

// The sample media under the root with the real gateway and engine, the log
// emptied, and the process playing C:\Media\Setup\setuphost.exe; the
// media's folder.
std::filesystem::path PlayInstallerOnMedia(const std::filesystem::path& samples);

// False when a page the script expects does not come or the loop does not end.
bool RunInstallerStep(const std::filesystem::path& samples);

}  // namespace mainjob
