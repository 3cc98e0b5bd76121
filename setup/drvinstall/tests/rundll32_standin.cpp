// A stand-in for the system's rundll32.exe running the printer-settings entry,
// installed by the tests as C:\Windows\System32\rundll32.exe under their root:
//
//   rundll32.exe printui.dll,PrintUIEntry /ia /K /f <inf> /h <environment> /v 3 /m <driver>
//       installs the driver from the INF's package for the environment
//       through the spooler; exit code 0, or 1 when it cannot.
//   rundll32.exe printui.dll,PrintUIEntry /k /n <printer>
//       prints a test page on the printer as a raw job through the spooler;
//       exit code 0, or 1 when it cannot.
//
// Environment: RUNDLL32_STANDIN_RECORD names a Windows path that receives the
// arguments, one per line; RUNDLL32_STANDIN_MODE "fail" installs nothing and
// exits 1.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "pal/driver_store.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "StandinRecord.h"

namespace {

int PrintTestPage(std::u16string printer_name) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printer_name.data(), &printer, nullptr)) return 1;
  std::u16string document = u"Test Page", type = u"RAW";
  DOC_INFO_1W doc{document.data(), nullptr, type.data()};
  std::string page = "Test page of " + pal::ToUtf8(printer_name) + "\f";
  DWORD written = 0;
  bool ok = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)) != 0 && StartPagePrinter(printer) &&
            WritePrinter(printer, page.data(), static_cast<DWORD>(page.size()), &written) && written == page.size();
  ok = EndPagePrinter(printer) && ok;
  ok = EndDocPrinter(printer) && ok;
  ClosePrinter(printer);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* record = std::getenv("RUNDLL32_STANDIN_RECORD")) standin::RecordArguments(record, argc, argv);
  const char* mode = std::getenv("RUNDLL32_STANDIN_MODE");
  if (mode && std::strcmp(mode, "fail") == 0) return 1;
  if (argc == 5 && std::strcmp(argv[1], "printui.dll,PrintUIEntry") == 0 && std::strcmp(argv[2], "/k") == 0 &&
      std::strcmp(argv[3], "/n") == 0)
    return PrintTestPage(pal::ToUtf16(argv[4]));
  if (argc < 3 || std::strcmp(argv[1], "printui.dll,PrintUIEntry") != 0 || std::strcmp(argv[2], "/ia") != 0) return 1;
  std::map<std::string, std::u16string> options;
  for (int i = 3; i + 1 < argc; ++i) {
    if (argv[i][0] != '/' || std::strcmp(argv[i], "/K") == 0) continue;
    options[argv[i]] = pal::ToUtf16(argv[i + 1]);
    ++i;
  }
  if (!options.count("/f") || !options.count("/m") || !options.count("/h") || options["/v"] != u"3") return 1;
  WCHAR stored[MAX_PATH] = {};
  ULONG size = MAX_PATH;
  if (UploadPrinterDriverPackageW(nullptr, options["/f"].c_str(), options["/h"].c_str(), UPDP_SILENT_UPLOAD, nullptr,
                                  stored, &size) != S_OK)
    return 1;
  return InstallPrinterDriverFromPackageW(nullptr, stored, options["/m"].c_str(), options["/h"].c_str(), 0) == S_OK
             ? 0
             : 1;
}
