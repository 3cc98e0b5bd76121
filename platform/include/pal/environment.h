// The process environment as the package sees it.
//
// The layer keeps its own environment, separate from the Linux one, seeded with
// the variables a Windows session has (TMP, TEMP, windir, SystemRoot,
// USERPROFILE, APPDATA, LOCALAPPDATA, ProgramFiles, ProgramData, USERNAME, ...)
// as Windows paths under the root; a new root or user seeds it afresh. Names are
// compared without regard to case and keep the case they were set with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pal/types.h"

// The value's length without the NUL; when the buffer is too small, the size
// needed with the NUL; 0 with ERROR_ENVVAR_NOT_FOUND for an unknown name.
PAL_EXPORT DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable.
PAL_EXPORT BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// Replaces each %NAME% by its value (unknown names stay as written); returns the
// size of the result in characters with its NUL, also when the buffer is too
// small (then the buffer holds nothing usable).
PAL_EXPORT DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
// The same for a user's environment; without a token, the process's. FALSE with
// ERROR_INSUFFICIENT_BUFFER when the result does not fit.
PAL_EXPORT BOOL ExpandEnvironmentStringsForUserW(HANDLE token, LPCWSTR source, LPWSTR destination, DWORD size);

namespace pal {

// The value of a variable of the layer's environment.
PAL_API std::optional<std::u16string> EnvironmentValue(std::u16string_view name);

// `text` with its %NAME% references expanded.
PAL_API std::u16string ExpandEnvironment(std::u16string_view text);

}  // namespace pal
