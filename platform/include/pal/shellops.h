// The shell's program start and file operations: a program started by its
// path with its window state and, when asked, its process handle; folders and
// files copied and deleted by pattern without a dialog.
#pragma once

#include "pal/types.h"

struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;
static_assert(sizeof(SHELLEXECUTEINFOW) == 112);

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;
// hInstApp after a failed start.
constexpr LONG_PTR SE_ERR_FNF = 2;
constexpr LONG_PTR SE_ERR_ACCESSDENIED = 5;
constexpr LONG_PTR SE_ERR_NOASSOC = 31;

// Starts lpFile (a program) with lpParameters in lpDirectory (null: the
// caller's current folder). The verbs none and "open" start a program;
// "runas" first asks the user (the root's setting "elevation": "refuse"
// fails with ERROR_CANCELLED, anything else agrees) and starts it as an
// administrator (pal/security.h); another verb fails with
// ERROR_NO_ASSOCIATION. With SEE_MASK_NOCLOSEPROCESS
// hProcess is the program's process handle, which the caller closes.
PAL_EXPORT BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);

struct SHFILEOPSTRUCTW {
  HWND hwnd;
  UINT wFunc;
  LPCWSTR pFrom;
  LPCWSTR pTo;
  WORD fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCWSTR lpszProgressTitle;
};
using LPSHFILEOPSTRUCTW = SHFILEOPSTRUCTW*;
static_assert(sizeof(SHFILEOPSTRUCTW) == 56);

constexpr UINT FO_MOVE = 1;
constexpr UINT FO_COPY = 2;
constexpr UINT FO_DELETE = 3;
constexpr UINT FO_RENAME = 4;
constexpr WORD FOF_SILENT = 0x0004;
constexpr WORD FOF_NOCONFIRMATION = 0x0010;
constexpr WORD FOF_NOCONFIRMMKDIR = 0x0200;
constexpr WORD FOF_NOERRORUI = 0x0400;

// FO_COPY and FO_DELETE of the paths in pFrom (each ended by a zero, the list
// by a second one; the last name may hold the patterns "*" and "?"). A copy
// goes into the folder pTo (made when missing), overwriting files, a folder
// with all it holds. Links are copied and deleted as links, never followed.
// No one is asked: an existing file is overwritten, whatever the flags.
// Answers 0, or the error number (also the last error).
PAL_EXPORT int SHFileOperationW(LPSHFILEOPSTRUCTW operation);
