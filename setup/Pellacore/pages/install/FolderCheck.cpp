#include "pages/install/FolderCheck.h"

#include <vector>

#include "ini/SetupIni.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/process.h"
#include "pal/security.h"
#include "pal/strings.h"

namespace {

std::u16string WithoutTrailingBackslashes(std::u16string path) {
  while (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

// The non-empty components between backslashes.
std::vector<std::u16string> Components(const std::u16string& path) {
  return setup_ini::SplitItems(path, u'\\');
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The missing levels from the drive downwards; the levels that exist stay.
bool CreateLevels(const std::vector<std::u16string>& parts) {
  std::u16string level = parts.front();
  for (size_t i = 1; i < parts.size(); ++i) {
    level += u"\\" + parts[i];
    if (IsFolder(level)) continue;
    if (!CreateDirectoryW(level.c_str(), nullptr)) return false;
  }
  return true;
}

// Read and write access for the user, asked of the folder's own
// permissions with an impersonation copy of the process token.
bool UserCanReadAndWrite(const std::u16string& path) {
  const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  GetFileSecurityW(path.c_str(), what, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> descriptor(needed);
  if (!GetFileSecurityW(path.c_str(), what, descriptor.data(), needed, &needed)) return false;
  HANDLE process = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_IMPERSONATE, &process)) return false;
  HANDLE token = nullptr;
  const BOOL copied = DuplicateToken(process, SecurityImpersonation, &token);
  CloseHandle(process);
  if (!copied) return false;
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD desired = GENERIC_READ | GENERIC_WRITE;
  MapGenericMask(&desired, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesLength = sizeof(privileges), granted = 0;
  BOOL status = FALSE;
  const BOOL asked =
      AccessCheck(descriptor.data(), token, desired, &mapping, &privileges, &privilegesLength, &granted, &status);
  CloseHandle(token);
  return asked && status;
}

// The folder the text names as a full path on a drive ("X:\..."), with "."
// and ".." resolved, so that the checks below see the folder that would be
// made; empty for any other form. A relative, drive-relative ("C:Orbel") or
// rooted ("\Orbel") text names a folder that depends on the current folder,
// and a device or network path ("\\.\C:\...", "\\server\...") is not a
// folder of a fixed drive.
std::u16string FullFolderPath(const std::u16string& text) {
  auto drivePath = [](const std::u16string& path) {
    return path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
           path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
  };
  if (!drivePath(text)) return {};
  WCHAR full[MAX_PATH + 1] = {};
  const DWORD length = GetFullPathNameW(text.c_str(), MAX_PATH + 1, full, nullptr);
  if (length == 0 || length > MAX_PATH) return {};
  const std::u16string path(full, length);
  return drivePath(path) ? path : std::u16string();
}

}  // namespace

bool IsPathInFolder(const std::u16string& path, const std::u16string& folder) {
  const std::vector<std::u16string> inner = Components(path), outer = Components(folder);
  if (outer.empty() || inner.size() < outer.size()) return false;
  for (size_t i = 0; i < outer.size(); ++i)
    if (_wcsicmp(inner[i].c_str(), outer[i].c_str()) != 0) return false;
  return true;
}

InstallFolderCheck CheckInstallFolder(const std::u16string& text) {
  char16_t windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::u16string path = WithoutTrailingBackslashes(FullFolderPath(text));
  const std::vector<std::u16string> parts = Components(path);
  if (parts.empty()) return kFolderUnusable;
  const std::u16string root = parts.front() + u"\\";
  if (GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES) return kFolderUnusable;
  const UINT drive = GetDriveTypeW(root.c_str());
  if (drive != DRIVE_FIXED && drive != DRIVE_NO_ROOT_DIR) return kFolderNotFixedDrive;
  if (IsPathInFolder(path, WithoutTrailingBackslashes(windows))) return kFolderInWindows;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // An existing file is no folder to install into.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
      return kFolderUnusable;
  } else if (!CreateDirectoryW(path.c_str(), nullptr) && !CreateLevels(parts)) {
    return kFolderUnusable;
  }
  return UserCanReadAndWrite(path) ? kFolderValid : kFolderNoAccess;
}
