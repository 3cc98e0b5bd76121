// A second process for the sync and system tests, run under the root named by
// PAL_ROOT.
//
//   sync_peer create <name>
//       creates the named mutex and exits 183 when it already existed, 0 when
//       it did not, 1 when the creation failed;
//   sync_peer hold <name>
//       creates the named mutex, prints "ready" and holds it until its
//       standard input ends;
//   sync_peer args ...
//       prints each argument CommandLineToArgvW finds in GetCommandLineW after
//       the program, one per line in UTF-8.
#include <cstdio>
#include <cstring>
#include <string>

#include "pal/errors.h"
#include "pal/handles.h"
#include "pal/memory.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"

int main(int argc, char** argv) {
  if (argc == 3 && (std::strcmp(argv[1], "create") == 0 || std::strcmp(argv[1], "hold") == 0)) {
    std::u16string name = pal::ToUtf16(argv[2]);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    DWORD error = GetLastError();
    if (!mutex) return 1;
    if (argv[1][0] == 'h') {
      std::puts("ready");
      std::fflush(stdout);
      while (std::getchar() != EOF) {
      }
    }
    CloseHandle(mutex);
    return error == ERROR_ALREADY_EXISTS ? 183 : 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "args") == 0) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return 1;
    for (int i = 1; i < count; ++i) std::printf("%s\n", pal::ToUtf8(pal::WideView(args[i])).c_str());
    LocalFree(args);
    return 0;
  }
  std::fprintf(stderr, "usage: sync_peer create|hold <name> | args ...\n");
  return 2;
}
