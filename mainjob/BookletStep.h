// The main job's printing step: the sample document printed through the
// rendering plug-in as a colour, two-sided booklet of 4-up pages, the spool
// job decoded and each sheet side written as a PNG.
#pragma once

#include <filesystem>

namespace mainjob {

// Prints on the sample printer the main job installed (its driver gets the
// engine's device data first). The PNGs go to `output` (made when missing).
// False when the job could not be made, printed or decoded.
bool RunBookletStep(const std::filesystem::path& samples, const std::filesystem::path& output);

// The same document printed with the settings a scripted user chooses on
// the sample's sheets (a queue of its own, whose configuration module runs
// the document events), through the print-core host and on the printer DC;
// each setting is listed beside what the decoded job carries, the sheet's
// tabs are pictured in the gallery under `output`/ui. After the booklet step.
bool RunSheetPrintStep(const std::filesystem::path& samples, const std::filesystem::path& output);

}  // namespace mainjob
