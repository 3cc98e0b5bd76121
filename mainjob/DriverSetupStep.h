// The main job's driver-setup step: on a fresh root, the sample set-up disk's
// driver packages are installed through drvsetup.dll in the setup engine's
// order, and the installed drivers are listed with their versions.
#pragma once

#include <filesystem>
#include <string>

namespace mainjob {

// Reports on standard output; false when a call of the engine's order failed.
bool RunDriverSetupStep(const std::filesystem::path& samples);

// Lays out a set-up disk as the engine finds it: the driver INI in `disk`
// (with the device-data library under DDM), the packages with their built
// driver files in `drivers`, and drvsetup.dll and drvupdate.dll in
// `libraries` (Windows paths under the root).
// Prints the root's printers (driver, port, share, colour profile, plug-and-play
// data, stored options) and its TCP/IP ports.
void ListPrinters();

void LayOutDriverDisk(const std::filesystem::path& samples, const std::u16string& disk, const std::u16string& drivers,
                      const std::u16string& libraries);

}  // namespace mainjob
