// Printing a document through the print-core host with the rendering
// plug-in, and the spool file the job left, as the main job's printing
// steps read it back. Only for builds with the rendering plug-in.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/spooler.h"

namespace mainjob {

// The bytes of a spool job's file.
inline std::string SpoolBytes(DWORD job) {
  std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// `document` printed with `settings` and the rendering plug-in; the job's
// bytes (and its id), or false with the host's message.
inline bool PrintThroughHost(pal::printcore::HostSettings settings, const std::string& document, std::string* bytes,
                             std::string* error, DWORD* job = nullptr) {
  settings.plugin = pal::ToWindowsPath(RENDERPLUG_MODULE_PATH);
  auto host = pal::printcore::CreatePrintHost(std::move(settings));
  if (!host->Print(document)) {
    *error = host->message();
    return false;
  }
  if (job) *job = host->job_id();
  *bytes = SpoolBytes(host->job_id());
  return true;
}

}  // namespace mainjob
