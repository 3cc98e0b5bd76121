// Files and folders: CreateFileW and the calls on file handles, attributes,
// folder searches, folder creation, copies and moves, the temporary folder and
// temporary names, the Windows and system folders, the current directory, file
// times, the shell's path helpers and the standard folders.
//
// Paths are Windows paths mapped under the root (pal/paths.h). Share modes are
// enforced between the handles of this process, as Windows does between all
// handles; read-only files refuse writes even to a privileged user.
#pragma once

#include <string>

#include "pal/handles.h"
#include "pal/types.h"

// Access rights.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD DELETE = 0x00010000;
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;
constexpr DWORD FILE_READ_ATTRIBUTES = 0x0080;
constexpr DWORD FILE_WRITE_ATTRIBUTES = 0x0100;

// Share modes.
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes and flags.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

// Move methods of SetFilePointer.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

// MoveFileExW flags.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0, GetFileExMaxInfoLevel = 1 };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};
using LPWIN32_FILE_ATTRIBUTE_DATA = WIN32_FILE_ATTRIBUTE_DATA*;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
static_assert(sizeof(WIN32_FIND_DATAW) == 592 && sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);

// Files and handles.
PAL_EXPORT HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                              DWORD flags_and_attributes, HANDLE template_file);
// The narrow form takes the name in the ANSI code page.
PAL_EXPORT HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                              DWORD flags_and_attributes, HANDLE template_file);
PAL_EXPORT BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED overlapped);
PAL_EXPORT BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, LPOVERLAPPED overlapped);
PAL_EXPORT DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method);
PAL_EXPORT BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD method);
PAL_EXPORT BOOL SetEndOfFile(HANDLE file);
PAL_EXPORT DWORD GetFileSize(HANDLE file, LPDWORD size_high);
PAL_EXPORT BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
PAL_EXPORT BOOL FlushFileBuffers(HANDLE file);
PAL_EXPORT BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write);
PAL_EXPORT BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* last_access, const FILETIME* last_write);
PAL_EXPORT LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// Attributes.
PAL_EXPORT DWORD GetFileAttributesW(LPCWSTR name);
PAL_EXPORT BOOL GetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info);
PAL_EXPORT BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes);

// Folder searches: `*` and `?` in the last component, matched without regard to case.
PAL_EXPORT HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
PAL_EXPORT BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
PAL_EXPORT BOOL FindClose(HANDLE find);

// Folders, deletion, copies and moves.
PAL_EXPORT BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES sa);
PAL_EXPORT BOOL RemoveDirectoryW(LPCWSTR name);
// Creates the folder and its missing parents: ERROR_SUCCESS, or the error
// (also the last error): ERROR_ALREADY_EXISTS for a folder that exists,
// ERROR_BAD_PATHNAME for a relative path, ERROR_FILENAME_EXCED_RANGE for a
// path of MAX_PATH - 12 characters or more (a folder must leave room for an
// 8.3 name), ERROR_PATH_NOT_FOUND on a drive the root does not have; nothing
// is created then.
PAL_EXPORT int SHCreateDirectoryExW(HWND owner, LPCWSTR name, const SECURITY_ATTRIBUTES* sa);
PAL_EXPORT BOOL DeleteFileW(LPCWSTR name);
PAL_EXPORT BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists);
PAL_EXPORT BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
PAL_EXPORT BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);

// Well-known folders and names. Each returns the length written without the
// NUL, or, when the buffer is too small, the size it needs with the NUL.
PAL_EXPORT DWORD GetTempPathW(DWORD size, LPWSTR buffer);
PAL_EXPORT UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR temp_file_name);
PAL_EXPORT UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
PAL_EXPORT UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
// The folder of the 32-bit system modules on a 64-bit machine
// (C:\Windows\SysWOW64); the layer answers for the system modules there as
// it does in the system folder. A 32-bit machine has none: 0 with
// ERROR_CALL_NOT_IMPLEMENTED.
PAL_EXPORT UINT GetSystemWow64DirectoryW(LPWSTR buffer, UINT size);
PAL_EXPORT DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* file_part);
PAL_EXPORT DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
// Short names: with the setting "files.shortnames" = "on" the volumes keep 8.3
// aliases (PROGRA~1), which paths may use; otherwise they are volumes without
// short names, where an existing path is its own short form. A missing path
// has none.
PAL_EXPORT DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR short_path, DWORD size);
PAL_EXPORT BOOL SetCurrentDirectoryW(LPCWSTR name);

// The shell's path helpers (buffers of MAX_PATH characters).
PAL_EXPORT BOOL PathFileExistsW(LPCWSTR path);
// FILE_ATTRIBUTE_DIRECTORY when the path is a folder, else FALSE.
PAL_EXPORT BOOL PathIsDirectoryW(LPCWSTR path);

// The type of a drive from its root ("C:\", or a share's "\\server\share\";
// null: the current directory's). A drive's type comes from the setting
// "drive.<letter>" (removable, fixed, remote, cdrom or ramdisk); without one,
// C: and Z: are fixed, and another drive is fixed when its folder exists under
// the root, else DRIVE_NO_ROOT_DIR, as is any path that is not a root.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;
PAL_EXPORT UINT GetDriveTypeW(LPCWSTR root);
PAL_EXPORT BOOL PathAppendW(LPWSTR path, LPCWSTR more);
PAL_EXPORT LPWSTR PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file);
PAL_EXPORT BOOL PathRemoveFileSpecW(LPWSTR path);

// Standard folders of the shell.
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_PROGRAM_FILESX86 = 0x002A;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
PAL_EXPORT HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
PAL_EXPORT BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);

namespace pal::testing {
// The moves put off until the next start, as stored: the REG_MULTI_SZ text of
// "PendingFileRenameOperations" with all its NULs; empty when there is none.
PAL_API std::u16string PendingFileRenames();
}  // namespace pal::testing
