// Name comparison and the path grammar shared by the file functions of the
// layer: case folding as Windows compares file names, the characters a name
// may not hold, and the full (absolute, normalised) form of a Windows path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "pal/types.h"

namespace pal::files {

// Upper-cases one UTF-16 unit the way file names are compared: ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic letters; everything else is its own case.
char16_t FoldChar(char16_t c);
bool NamesEqual(std::u16string_view a, std::u16string_view b);
// Orders names as Windows lists a folder: by their upper-cased form.
bool NameLess(std::u16string_view a, std::u16string_view b);

// Whether a single file name component holds a character that Windows refuses
// in names (<>:"|?* and control characters).
bool HasInvalidNameChar(std::u16string_view component, bool allow_wildcards = false);

// The absolute, normalised form of a Windows path against the current
// directory, as GetFullPathNameW gives it; ERROR_SUCCESS or an error code.
DWORD FullPath(std::u16string_view path, std::u16string& out);

// Maps a Windows path to the Linux file system (full path, validation,
// case-insensitive lookup of each existing component).
DWORD MapPath(std::u16string_view path, std::filesystem::path& out);

// Creates a standard folder (and its parents) when it is missing; returns its
// Windows path.
std::u16string EnsureFolder(std::u16string_view windows_path);

// Whether the drive of the letter exists (its folder under the root, or a
// type the settings give it).
bool DriveExists(char16_t letter);

// Makes an already validated full path the process's current directory.
void SetCurrentDirectoryPath(std::u16string full_path);

// The entry of a Linux folder whose 8.3 alias is `name`, when the volume
// keeps short names.
std::optional<std::string> FindByShortName(const std::filesystem::path& dir, std::u16string_view name);

// MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT: records the move (or, with no
// target, the deletion) for the next start of the system.
BOOL ScheduleMoveAtRestart(LPCWSTR from, LPCWSTR to, DWORD flags);

// Windows errors from errno values met on file operations.
DWORD ErrorFromErrno(int err);

}  // namespace pal::files
