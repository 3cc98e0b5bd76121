// The main job's sandbox root made fresh again: a root the job began empty is
// marked as its own, and a later run in it clears what the earlier run left
// there (printers, drivers, settings, spool files, logs) before its first
// step, so that a run again gives the same report. The gallery and the
// listings an earlier run left in the output folder go the same way.
#pragma once

#include <filesystem>
#include <string>

namespace mainjob {

// Readies `root` and `output` for a run and says what it did, for the
// report's head: "fresh", "cleared what an earlier run left" or why the root
// was left as it stands. Call before anything of the layer opens a file of
// the root; the layer reads the root afresh afterwards.
std::string MakeRootFresh(const std::filesystem::path& root, const std::filesystem::path& output);

}  // namespace mainjob
