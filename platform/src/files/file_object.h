// The objects behind file handles and the process's table of open files, which
// enforces share modes between handles as Windows does.
#pragma once

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <time.h>

#include "pal/errors.h"
#include "pal/files.h"

namespace pal::files {

// Data access a handle was opened with, reduced to what share modes guard.
constexpr DWORD kAccessRead = 0x1;
constexpr DWORD kAccessWrite = 0x2;
constexpr DWORD kAccessDelete = 0x4;

class FileObject : public pal::HandleObject {
 public:
  ~FileObject() override;
  int fd = -1;
  std::filesystem::path path;
  DWORD access = 0;  // kAccess* bits
  DWORD share = 0;   // FILE_SHARE_* bits
  bool delete_on_close = false;
  int marks_fd = -1;  // holds the handle's share marks for other processes
  dev_t dev = 0;
  ino_t ino = 0;
};

// Whether a new open with `access` and `share` may join the handles already
// open on the file (dev, ino). The check and the registration that follows must
// happen under the table's lock, so both go through this one call: on success
// the object is entered into the table.
bool AdmitOpen(FileObject& object);

// Whether the file may be deleted or renamed now: every open handle on it, in
// this process or another, shares delete.
bool MayDelete(const std::filesystem::path& path, dev_t dev, ino_t ino);

// Places the share marks of a new handle on the file open at `fd`, after
// checking that no handle of another process refuses it. Returns the
// descriptor holding the marks, -1 when none are kept, or kShareConflict.
constexpr int kShareConflict = -2;
int AcquireShareMarks(int fd, DWORD access, DWORD share);
// Whether a handle (of any process) on the file refuses its deletion.
bool OthersDenyDelete(const std::filesystem::path& path);

// FILETIME (100 ns since 1601) from and to a Linux time.
FILETIME ToFileTime(const timespec& ts);
timespec FromFileTime(const FILETIME& ft);

// The Windows attributes of a file from its status, and with its path also
// those the layer keeps beside it: hidden and system on files and folders,
// and read-only on folders (whose write permission stays, as on Windows).
DWORD AttributesOf(const struct stat& st);
DWORD AttributesOf(const std::filesystem::path& path, const struct stat& st);
// Keeps the attributes above for the file or folder (those of `attributes`
// it holds; false with the error set when they cannot be kept), and copies
// them from one open file to another.
bool KeepAttributes(const std::filesystem::path& path, bool folder, DWORD attributes);
void CopyKeptAttributes(int from_fd, int to_fd);

// FILETIME of the creation of a file: its birth time when the file system keeps
// one, else its last change.
FILETIME CreationTimeOf(const std::filesystem::path& path, const struct stat& st);

// The error for a missing file: ERROR_FILE_NOT_FOUND when its folder exists,
// else ERROR_PATH_NOT_FOUND.
DWORD MissingFileError(const std::filesystem::path& path);

// Sets the last error and returns `result`.
template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

}  // namespace pal::files
