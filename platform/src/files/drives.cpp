// Drives as Windows programs see them: the type of each drive letter, from
// the layer's settings for the drives a test gives a type, else from whether
// the drive's folder exists under the root.
#include <sys/stat.h>

#include <string>

#include "names.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace {

UINT ConfiguredType(char letter) {
  auto value = pal::Setting(std::string("drive.") + letter);
  if (!value) return DRIVE_UNKNOWN;
  std::string v = *value;
  for (char& c : v)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const std::pair<const char*, UINT> kTypes[] = {{"removable", DRIVE_REMOVABLE}, {"fixed", DRIVE_FIXED},
                                                         {"remote", DRIVE_REMOTE},       {"cdrom", DRIVE_CDROM},
                                                         {"ramdisk", DRIVE_RAMDISK}};
  for (const auto& [name, type] : kTypes)
    if (v == name) return type;
  return DRIVE_UNKNOWN;
}

UINT DriveType(std::u16string_view root) {
  // A UNC share's root ("\\server\share\") is on another machine.
  if (root.starts_with(u"\\\\")) {
    size_t server_end = root.find(u'\\', 2);
    if (server_end == std::u16string_view::npos || server_end == 2) return DRIVE_NO_ROOT_DIR;
    size_t share_end = root.find(u'\\', server_end + 1);
    if (share_end == server_end + 1) return DRIVE_NO_ROOT_DIR;
    if (share_end != std::u16string_view::npos && share_end + 1 != root.size()) return DRIVE_NO_ROOT_DIR;
    return DRIVE_REMOTE;
  }
  // Only a drive's root: "X:\" (or "X:", "X:/").
  if (root.size() < 2 || root.size() > 3 || root[1] != u':' || (root.size() == 3 && root[2] != u'\\' && root[2] != u'/'))
    return DRIVE_NO_ROOT_DIR;
  char16_t c = root[0];
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (c < u'A' || c > u'Z') return DRIVE_NO_ROOT_DIR;
  const char letter = static_cast<char>(c - u'A' + 'a');
  if (UINT type = ConfiguredType(letter); type != DRIVE_UNKNOWN) return type;
  if (letter == 'c' || letter == 'z') return DRIVE_FIXED;
  struct stat st;
  const std::string folder = (pal::Root() / (std::string("drive_") + letter)).string();
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

}  // namespace

namespace pal::files {

bool DriveExists(char16_t letter) {
  std::u16string root{letter, u':', u'\\'};
  UINT type = DriveType(root);
  return type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN;
}

}  // namespace pal::files

PAL_EXPORT UINT GetDriveTypeW(LPCWSTR root) {
  try {
    if (root) return DriveType(pal::WideView(root));
    // No root: the drive of the current directory.
    WCHAR current[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
    if (n == 0 || n >= MAX_PATH) return DRIVE_UNKNOWN;
    std::u16string_view path(current, n);
    if (path.starts_with(u"\\\\")) return DriveType(path);
    return DriveType(path.substr(0, 3));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return DRIVE_UNKNOWN;
  }
}
