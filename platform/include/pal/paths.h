// Windows paths under the sandbox root.
//
// The package keeps writing Windows paths; the layer maps them to Linux paths:
// a drive `X:` is <root>/drive_x, a UNC name \\server\share\rest is
// <root>/unc/server/share/rest, backslashes become slashes, and each component
// that exists is matched case-insensitively as on Windows. Drive Z: is the
// whole Linux file system (Z:\usr\lib is /usr/lib), so that files outside the
// root, such as the built deliverables, still have a Windows name.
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

// The Windows name of a Linux path: under the root as its drive or UNC name,
// elsewhere on drive Z:.
PAL_API std::u16string ToWindowsPath(const std::filesystem::path& linux_path);

}  // namespace pal
