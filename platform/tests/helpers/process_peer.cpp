// A program for the process tests, started through CreateProcessW:
//
//   process_peer <exit code> [<Windows path> [<argument> ...]]
//       writes each argument it got after the path, one per line, into the
//       file at the Windows path (under the caller's root), then exits with
//       the code (any 32-bit number, "0x" for hexadecimal); a program started
//       as an administrator adds the line "administrator".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pal/files.h"
#include "pal/process.h"
#include "pal/security.h"
#include "pal/strings.h"

int main(int argc, char** argv) {
  if (argc < 2) return 100;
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
