// The installer's roads from its main menu to its finish page, run through
// the program's own start-up with the real engine on a printer network of the
// main job's own: the pages shown (each pictured in the gallery) and the
// printer queues each road left in the spooler.
#pragma once

#include <filesystem>

namespace mainjob {

bool RunWizardRoads(const std::filesystem::path& samples);

}  // namespace mainjob
