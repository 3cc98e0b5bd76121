// Programs the libraries start: the system's printer-settings command and the
// fax set-up tool, each by its full path and waited for.
#include "InstallUtils.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/process.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"

namespace {
// The program's window shows in its current size and place.
constexpr WORD kShowWindow = 5;
}  // namespace

bool RunAndWait(LPCWSTR application, std::u16string command_line, DWORD& exit_code) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = kShowWindow;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application, command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  exit_code = 1;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::u16string SystemProgramPath(LPCWSTR name) {
  WCHAR system[MAX_PATH] = {};
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::u16string(pal::WideView(system)) + u"\\" + std::u16string(pal::WideView(name));
}
