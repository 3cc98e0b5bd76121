// Installs the bundled sample model with the sandbox's spooler: its driver
// files, the description sources, configuration file and resource library as
// dependent files, and one printer on it.
#pragma once

#include <filesystem>
#include <string>

#include "pal/types.h"

namespace mainjob {

// The open printer, or null with a message on stderr.
HANDLE InstallSampleModel(const std::filesystem::path& samples, const std::filesystem::path& resource_library);

}  // namespace mainjob
