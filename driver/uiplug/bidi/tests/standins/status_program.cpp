// The printer status program as the plug-in starts it: writes each argument
// it got, one per line, into C:\status-program.txt under the caller's root.
#include <string>

#include "pal/files.h"
#include "pal/memory.h"
#include "pal/process.h"
#include "pal/strings.h"
#include "pal/system.h"

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return 1;
  std::string text;
  for (int i = 1; i < count; ++i) text += pal::ToUtf8(arguments[i]) + "\n";
  LocalFree(arguments);
  // Written whole under a temporary name, so that the test never reads half.
  HANDLE file = CreateFileW(u"C:\\status-program.tmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileExW(u"C:\\status-program.tmp", u"C:\\status-program.txt", MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}
