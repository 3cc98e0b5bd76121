// The main job's printer-options step: a queue of the sample driver on a
// standard TCP/IP port of the simulated Lumeno 4200 (its own namespace on
// the device steps' test network). The device sheet is opened as the
// printer's properties open it; its Options tab opens the bidirectional
// communication dialog, whose "get printer information" reads the
// printer's options, and the booklet finisher is chosen; OK keeps both.
// The document sheet then offers the booklet: it is chosen, which staples
// at the fold into the finisher's tray, and the sheet opened again with
// the DEVMODE it left shows the same. The Options tab and the installable
// options are pictured in the gallery before and after the query.
#pragma once

#include <filesystem>

namespace mainjob {

// Reports on standard output; true when every stage went as the user would
// see it, or when the host gives the step no network of its own (the report
// says it was skipped). Needs the sample driver installed (the job's first
// step).
bool RunPrinterOptionsStep(const std::filesystem::path& samples, const std::filesystem::path& gallery_folder);

}  // namespace mainjob
