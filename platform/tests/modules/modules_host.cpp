// A program for the loader tests, run from a folder under the sandbox root:
//   modules_host [--system32-only] <library name>
// loads the library by name and prints the program's own Windows path, then
// either "loaded <path of the library>" or "error <code>".
#include <cstdio>
#include <cstring>
#include <string>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/strings.h"

namespace {
std::string ModulePath(HMODULE module) {
  WCHAR buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(module, buffer, MAX_PATH);
  return pal::ToUtf8(std::u16string_view(buffer, n));
}
}  // namespace

int main(int argc, char** argv) {
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "--system32-only") == 0) {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ++at;
  }
  if (at >= argc) return 2;
  std::printf("program %s\n", ModulePath(nullptr).c_str());
  std::u16string name = pal::ToUtf16(argv[at]);
  HMODULE module = LoadLibraryW(name.c_str());
  if (module)
    std::printf("loaded %s\n", ModulePath(module).c_str());
  else
    std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
  return 0;
}
