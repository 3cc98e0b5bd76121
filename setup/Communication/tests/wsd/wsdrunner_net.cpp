// Stand-in for the outside WSD runner programs (wsdrunner32.exe,
// wsdrunner64.exe and wsdrunner.exe) on a test network: with /filename it
// writes the WSD printers of the /name manufacturer that answer a search of
// /wait milliseconds to that file in the temporary folder; with /uuid it
// installs the device, making its WSD port. Exit code 0 when it did.
#include <cstdlib>
#include <fstream>
#include <string>

#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "wsd_component.h"

int main(int argc, char** argv) {
  std::string name, file, uuid;
  unsigned wait = wsdnet::kSearchWindowMs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("/name", 0) == 0) name = arg.substr(5);
    if (arg.rfind("/filename", 0) == 0) file = arg.substr(9);
    if (arg.rfind("/uuid", 0) == 0) uuid = arg.substr(5);
    if (arg.rfind("/wait", 0) == 0) wait = static_cast<unsigned>(std::strtoul(arg.c_str() + 5, nullptr, 10));
  }
  if (!uuid.empty()) return wsdnet::InstallDevice(pal::ToUtf16(uuid), wait) ? 0 : 1;
  if (file.empty() || file.find_first_of("\\/:") != std::string::npos) return 1;
  WCHAR temp[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  const auto path = pal::ToLinuxPath(std::u16string(temp, n) + pal::ToUtf16(file));
  if (!path) return 1;
  std::ofstream out(*path, std::ios::binary);
  for (const WsdRecord& record : wsdnet::SearchRecords(pal::ToUtf16(name), wait))
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
  return out ? 0 : 1;
}
