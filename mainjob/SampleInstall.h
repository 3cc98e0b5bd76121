// Installs the bundled sample model with the sandbox's spooler: its driver
// files, the description sources, configuration file and resource library as
// dependent files, and one printer on it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pal/types.h"

namespace mainjob {

// Adds (or adds again) the sample driver with these dependent files of the
// staging folder; false with the spooler's error.
bool AddSampleDriver(const std::vector<std::u16string>& dependent, const std::u16string& name = u"Orbel Lumeno 4200",
                     const std::u16string& driver_file = u"kvrender.dll", const std::u16string& config_file = u"kvui.dll");

// The open printer, or null with a message on stderr.
HANDLE InstallSampleModel(const std::filesystem::path& samples, const std::filesystem::path& resource_library);

}  // namespace mainjob
