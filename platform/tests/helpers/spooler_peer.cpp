// A second process for the spooler tests: it works on the spooler of the
// root named by PAL_ROOT, as another installer would.
//
//   spooler_peer store <inf>
//       stores the INF's package in the driver store (SetupCopyOEMInfW);
//   spooler_peer install <name> <folder> <rounds>
//       installs the printer driver <name> from drv.dll, data.dat and ui.dll
//       of the folder (a Windows path), copying every file, <rounds> times
//       (at least once); a '#' in the name is replaced by the number of the
//       round, so that every round installs a new driver;
//   spooler_peer at <realtime-ns> <command> ...
//       sleeps until the given CLOCK_REALTIME instant, then runs the command,
//       so that several peers meet the spooler at the same moment.
// Exits 0 on success; otherwise prints what failed and exits 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "pal/driver_store.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

int Failed(const char* what) {
  std::fprintf(stderr, "spooler_peer: %s failed with %u\n", what, static_cast<unsigned>(GetLastError()));
  return 1;
}

int Store(const std::u16string& inf) {
  if (!SetupCopyOEMInfW(inf.c_str(), nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr))
    return Failed("SetupCopyOEMInfW");
  return 0;
}

int Install(const std::u16string& name, const std::u16string& folder, long rounds) {
  std::u16string driver = folder + u"\\drv.dll", data = folder + u"\\data.dat", config = folder + u"\\ui.dll";
  std::u16string environment = u"Windows x64";
  for (long n = 0; n == 0 || n < rounds; ++n) {
    std::u16string this_name = name;
    if (size_t hash = this_name.find(u'#'); hash != std::u16string::npos)
      this_name.replace(hash, 1, pal::ToUtf16(std::to_string(n)));
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = this_name.data();
    info.pEnvironment = environment.data();
    info.pDriverPath = driver.data();
    info.pDataFile = data.data();
    info.pConfigFile = config.data();
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_ALL_FILES))
      return Failed("AddPrinterDriverExW");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "at") == 0) {
    // Ready before the meeting: the spooler's state is open.
    DWORD needed = 0, returned = 0;
    EnumPrinterDriversW(nullptr, nullptr, 1, nullptr, 0, &needed, &returned);
    long long at = std::atoll(argv[2]);
    timespec when{static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &when, nullptr) != 0) {
    }
    argv += 2;
    argc -= 2;
  }
  auto arg = [&](int i) { return pal::ToUtf16(argv[i]); };
  if (argc == 3 && std::strcmp(argv[1], "store") == 0) return Store(arg(2));
  if (argc == 5 && std::strcmp(argv[1], "install") == 0) return Install(arg(2), arg(3), std::atol(argv[4]));
  std::fprintf(stderr, "usage: spooler_peer store|install ...\n");
  return 2;
}
