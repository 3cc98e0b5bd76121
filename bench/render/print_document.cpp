// print_document: prints one page script on an installed printer through
// the print-core host and the plug-in module, as a spooler's process prints
// a job, and exits; the documents' benchmarks start it as they start
// Ghostscript and time it whole, from exec to exit.
//
//   print_document PRINTER PLUGIN DEVMODE-FILE PICTURES SCRIPT [--warm]
//
// PLUGIN is the plug-in's file and PICTURES the folder of the script's image
// files, as Windows paths; DEVMODE-FILE and SCRIPT are Linux paths,
// DEVMODE-FILE holding the job's whole DEVMODE; the script is read as it is
// printed. The layer's root is the one PAL_ROOT names, where the printer
// was installed. For each document printed it writes a line "NANOSECONDS
// SPOOL-FILE": the time from the host's start to the end of the job, and
// the job's spool file (a Linux path), which it leaves to the caller. With --warm the document is printed twice, the second
// line telling a document printed after one like it in the same process. The answer is the exit code: 0 printed, 2 bad arguments or
// files, 4 the host failed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

// The file whole, in a string of its size.
bool ReadFile(const char* path, std::string* out) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) return false;
  out->resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(out->data(), static_cast<std::streamsize>(out->size())));
}

}  // namespace

int main(int argc, char** argv) {
  const bool warm = argc == 7 && std::strcmp(argv[6], "--warm") == 0;
  if (argc != 6 && !warm) {
    std::fprintf(stderr, "usage: print_document PRINTER PLUGIN DEVMODE-FILE PICTURES SCRIPT [--warm]\n");
    return 2;
  }
  std::string devmode;
  std::error_code ec;
  if (!ReadFile(argv[3], &devmode) || !std::filesystem::is_regular_file(argv[5], ec)) return 2;
  // The script is read from its file as it is printed, as Ghostscript
  // reads its PostScript: a long document is never held whole.
  const std::u16string script = pal::ToWindowsPath(std::filesystem::absolute(argv[5], ec));
  pal::printcore::HostSettings settings;
  settings.printer = pal::ToUtf16(argv[1]);
  settings.plugin = pal::ToUtf16(argv[2]);
  settings.devmode.assign(devmode.begin(), devmode.end());
  settings.files = pal::ToUtf16(argv[4]);
  settings.record_calls = false;  // as a printer's device context prints
  for (int run = 0; run < (warm ? 2 : 1); ++run) {
    const auto start = std::chrono::steady_clock::now();
    auto host = pal::printcore::CreatePrintHost(settings);
    if (!host->PrintFile(script)) {
      std::fprintf(stderr, "print_document: %s\n", host->message().c_str());
      return 4;
    }
    const DWORD job = host->job_id();
    host.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("%lld %s\n", static_cast<long long>(std::chrono::nanoseconds(took).count()),
                pal::spooler::SpoolFileOf(job).c_str());
  }
  return 0;
}
