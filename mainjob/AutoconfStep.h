// The main job's auto-configuration step: a print queue is added for one
// simulated printer on a standard TCP/IP port, and autoconf.dll, loaded from
// the driver folder as the user-interface plug-in loads it, selects the
// printer behind the queue's port and reads its options, trays and
// character set, which the step prints.
#pragma once

#include <cstdio>
#include <filesystem>

namespace mainjob {

// Writes its report to `out`; true when the printer was selected and read.
// Needs the sample driver installed (the job's first step). The printer's
// network goes when the step ends; the queue and the installed libraries
// stay, as an installation leaves them.
bool RunAutoconfStep(const std::filesystem::path& samples, std::FILE* out);

// The step as the main job runs it, reporting on standard output.
void RunAutoconfStep(const std::filesystem::path& samples);

}  // namespace mainjob
