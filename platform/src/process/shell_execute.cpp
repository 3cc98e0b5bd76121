// The shell's execute call over CreateProcessW: a program started by its path
// with its parameters, hidden or shown.
#include <optional>
#include <string>

#include "elevation.h"
#include "pal/errors.h"
#include "pal/handles.h"
#include "pal/process.h"
#include "pal/shellops.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace {

constexpr DWORD kErrorNoAssociation = 1155;  // ERROR_NO_ASSOCIATION

// Only the not-found and no-association errors keep their own code. Any other, such as
// ERROR_CANCELLED, becomes SE_ERR_ACCESSDENIED, so the exact cause is left to the last error.
HINSTANCE ShellError(DWORD error) {
  LONG_PTR code = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? SE_ERR_FNF
                  : error == kErrorNoAssociation                                ? SE_ERR_NOASSOC
                                                                                : SE_ERR_ACCESSDENIED;
  return reinterpret_cast<HINSTANCE>(code);
}

}  // namespace

PAL_EXPORT BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  try {
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW) || !info->lpFile || !*info->lpFile) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Cleared before the first start-related failure, so the caller finds a handle here only after
    // a success with SEE_MASK_NOCLOSEPROCESS.
    info->hProcess = nullptr;
    const bool runas = info->lpVerb && _wcsicmp(info->lpVerb, u"runas") == 0;
    // A null or empty verb counts as "open"; case does not matter.
    if (info->lpVerb && *info->lpVerb && !runas && _wcsicmp(info->lpVerb, u"open") != 0) {
      info->hInstApp = ShellError(kErrorNoAssociation);
      SetLastError(kErrorNoAssociation);
      return FALSE;
    }
    if (runas && !pal::process::ElevationConsented()) {
      info->hInstApp = ShellError(ERROR_CANCELLED);
      SetLastError(ERROR_CANCELLED);
      return FALSE;
    }
    // The mark must outlive the CreateProcessW call, which reads it when building the child's
    // environment. Leaving the block clears it, also on a failure or an exception.
    std::optional<pal::process::ElevatedStart> elevated;
    if (runas) elevated.emplace();
    // The quotes keep a path with blanks as one word. CreateProcessW skips that first word: for
    // parameters "-x 1" the program gets the arguments "-x" and "1".
    std::u16string line = u"\"" + std::u16string(pal::WideView(info->lpFile)) + u"\"";
    if (info->lpParameters && *info->lpParameters) line += u" " + std::u16string(pal::WideView(info->lpParameters));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(info->nShow);
    // A hidden program has no console anyone sees.
    DWORD flags = info->nShow == SW_HIDE ? CREATE_NO_WINDOW : 0;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(info->lpFile, line.data(), nullptr, nullptr, FALSE, flags, nullptr, info->lpDirectory, &startup,
                        &process)) {
      DWORD error = GetLastError();
      info->hInstApp = ShellError(error);
      SetLastError(error);
      return FALSE;
    }
    // Both handles belong to this function until the process handle is passed on, and then the
    // caller must close it. The reaper thread holds its own references, so closing them here does
    // not stop the exit code's collection.
    CloseHandle(process.hThread);
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
      info->hProcess = process.hProcess;
    else
      CloseHandle(process.hProcess);
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(42));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
