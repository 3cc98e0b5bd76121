// Stand-in for the outside WSD runner programs (wsdrunner32.exe,
// wsdrunner64.exe and wsdrunner.exe): with /filename it writes the WSD
// fixture's devices of the /name manufacturer to that file in the temporary
// folder, followed by the fixture's trailing bytes; with /uuid it installs the
// device, making its WSD port. Each call is logged with its program name and
// arguments.
#include <fstream>
#include <string>

#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "wsd_fixture.h"

int main(int argc, char** argv) {
  std::string line = std::string(argv[0]).substr(std::string(argv[0]).find_last_of("/\\") + 1);
  std::string name, file, uuid;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    line += " " + arg;
    if (arg.rfind("/name", 0) == 0) name = arg.substr(5);
    if (arg.rfind("/filename", 0) == 0) file = arg.substr(9);
    if (arg.rfind("/uuid", 0) == 0) uuid = arg.substr(5);
  }
  wsdtest::LogCall(line);
  if (!uuid.empty()) {
    wsdtest::AddPort(pal::ToUtf16(uuid));
    return 0;
  }
  if (file.empty()) return 1;
  WCHAR temp[MAX_PATH] = {};
  DWORD n = GetTempPathW(MAX_PATH, temp);
  auto path = pal::ToLinuxPath(std::u16string(temp, n) + pal::ToUtf16(file));
  if (!path) return 1;
  std::ofstream out(*path, std::ios::binary);
  for (const WsdRecord& record : wsdtest::ReadDevices(pal::ToUtf16(name)))
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
  out << std::string(static_cast<size_t>(wsdtest::TrailingBytes()), 'x');
  return 0;
}
