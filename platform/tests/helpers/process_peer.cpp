// A program for the process tests, started through CreateProcessW:
//
//   process_peer <exit code> [<Windows path> [<argument> ...]]
//       writes each argument it got after the path, one per line, into the
//       file at the Windows path (under the caller's root), then exits with
//       the code (any 32-bit number, "0x" for hexadecimal); a program started
//       as an administrator adds the line "administrator".
//   process_peer --thread-at-work|--alone <exit code> <Windows path>
//       ends with ExitProcess while a thread it started is still at work
//       (or with no other thread); a static object of the program writes
//       "statics ended" into the file when its destructor runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pal/files.h"
#include "pal/process.h"
#include "pal/security.h"
#include "pal/strings.h"
#include "pal/sync.h"

namespace {

// Writes its line when the program's statics end.
struct StaticsEnd {
  std::u16string path;
  ~StaticsEnd() {
    if (path.empty()) return;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, "statics ended\n", 14, &written, nullptr);
    CloseHandle(file);
  }
} g_statics_end;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  if (argc == 4 && (std::string(argv[1]) == "--thread-at-work" || std::string(argv[1]) == "--alone")) {
    g_statics_end.path = pal::ToUtf16(argv[3]);
    if (std::string(argv[1]) == "--thread-at-work") {
      HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      HANDLE worker = CreateThread(
          nullptr, 0,
          [](LPVOID event) -> DWORD {
            SetEvent(static_cast<HANDLE>(event));
            for (;;) Sleep(10);
          },
          started, 0, nullptr);
      if (!worker || WaitForSingleObject(started, 5000) != WAIT_OBJECT_0) return 102;
    }
    ExitProcess(static_cast<UINT>(std::strtoul(argv[2], nullptr, 0)));
  }
  UINT code = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
  if (argc >= 3) {
    std::string text;
    for (int i = 3; i < argc; ++i) text += std::string(argv[i]) + "\n";
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    BOOL member = FALSE;
    if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                 &admins)) {
      if (CheckTokenMembership(nullptr, admins, &member) && member) text += "administrator\n";
      FreeSid(admins);
    }
    std::u16string path = pal::ToUtf16(argv[2]);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 101;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
  }
  ExitProcess(code);
}
