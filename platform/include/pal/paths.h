// Windows paths under the sandbox root.
//
// The package keeps writing Windows paths; the layer maps them to Linux paths:
// a drive `X:` is <root>/drive_x, a UNC name \\server\share\rest is
// <root>/unc/server/share/rest, backslashes become slashes, and each component
// that exists is matched case-insensitively as on Windows. Drive Z: is the
// whole Linux file system (Z:\usr\lib is /usr/lib), so that files outside the
// root, such as the built deliverables, still have a Windows name. No other
// path leaves the root: "." and ".." never climb above a drive or a UNC share,
// "." and ".." are no server or share names, and the current directory starts
// at C:\ (not the Linux working directory), so relative and rooted paths stay
// inside the root until the program moves to Z: itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "pal/types.h"

namespace pal {

// The Linux path of a Windows path, or nullopt when the path is not valid
// (relative paths are taken against the current directory of the process).
PAL_API std::optional<std::filesystem::path> ToLinuxPath(std::u16string_view windows_path);

// As above, with the Win32 error code (ERROR_INVALID_NAME, ERROR_BAD_NETPATH,
// ...) when the path is not valid.
PAL_API std::optional<std::filesystem::path> ToLinuxPath(std::u16string_view windows_path, DWORD* error);

// The absolute, normalised Windows form of a path (what GetFullPathNameW
// gives): separators unified, "." and ".." resolved without climbing above the
// drive or share, relative paths taken against the current directory.
PAL_API std::optional<std::u16string> FullWindowsPath(std::u16string_view windows_path, DWORD* error = nullptr);

// The process's current directory as a Windows path (at first C:\).
PAL_API std::u16string CurrentDirectory();

// The Windows name of a Linux path: under the root as its drive or UNC name,
// elsewhere on drive Z:.
PAL_API std::u16string ToWindowsPath(const std::filesystem::path& linux_path);

}  // namespace pal
