// The check of the folder the utility software is installed into, as the
// destination folder page applies it before it keeps the folder.
#pragma once

#include <string>

// The results of CheckInstallFolder.
enum InstallFolderCheck : int {
  kFolderValid = 0,
  // The folder's drive is not a fixed drive.
  kFolderNotFixedDrive = -1,
  // The folder lies in the Windows folder.
  kFolderInWindows = -2,
  // The folder cannot be used: an empty path, a missing drive, an existing
  // file, a read-only, hidden or system folder, or a folder that cannot be
  // created.
  kFolderUnusable = -3,
  // The user cannot both read and write the folder.
  kFolderNoAccess = -4,
};

// Checks `path` (trailing backslashes ignored) and, when it does not exist
// yet, creates it level by level; folders it created stay when a later step
// refuses the path. The path is made full first ("." and ".." resolved);
// anything but a full path on a drive is unusable, and nothing is created
// for a path that an earlier check refuses.
InstallFolderCheck CheckInstallFolder(const std::u16string& path);

// Whether `path` is `folder` or lies below it: whole components compared from
// the start, letter case ignored.
bool IsPathInFolder(const std::u16string& path, const std::u16string& folder);
