// The main job's device step: the sample printers are put on a test network
// of the job's own, devquery.dll is loaded by name as its callers load it,
// and what a search finds is printed with the options of each printer.
#pragma once

#include <cstdio>
#include <filesystem>

namespace mainjob {

struct DeviceStepOptions {
  // False skips the network namespaces and puts the agents on loopback
  // addresses of this host, queried one by one.
  bool allow_namespaces = true;
  // The library's waiting time per request and its retries: every call of
  // the step ends within these.
  unsigned timeout_ms = 700;
  unsigned retries = 1;
};

// Writes its report to `out`; the number of printers the search found and
// whose options were read, or -1 when the step could not run (the reason is
// in the report). Whatever it made (namespaces, agents, scratch folder, the
// library's copy) is gone when it returns.
int RunDeviceDiscoveryStep(const std::filesystem::path& samples, std::FILE* out, const DeviceStepOptions& options);

// The step as the main job runs it, reporting on standard output.
int RunDeviceDiscoveryStep(const std::filesystem::path& samples);

}  // namespace mainjob
