// The main job's installation road: the installer's requests through the
// engine gateway on the sample media, against a simulated Lumeno 4200 on a
// network of the step's own — search, select the printer, set its fax line,
// send the settings, install the printer driver, print a test page and ask
// whether the system must restart — and then a look at the engine log for
// secrets.
#pragma once

#include <filesystem>
#include <string>

namespace mainjob {

// Reports one line per request with its answer. False when the road cannot
// be set up on a network of its own where namespaces can be made, or when
// the engine log holds a secret the road handed over.
bool RunInstallRoadStep(const std::filesystem::path& samples);

// The media as the installer finds it (the driver disk beside the set-up
// folder, the gateway, engine and search library), with the system programs
// the engine starts, the stand-in ipconfig reporting `client_address`; false
// when a built piece is missing.
bool LayOutMedia(const std::filesystem::path& samples, const std::string& client_address);

}  // namespace mainjob
