// Child processes: a program started by its Windows path, its standard
// handles, the wait for its end and its exit code.
//
// A program is a Linux executable at the Linux place of its Windows path (a
// test puts a stand-in at C:\Windows\System32\ipconfig.exe under the root).
// It gets the words of the command line after the first as its arguments,
// and the caller's environment, so it shares the caller's root. The process
// handle is a kernel handle: WaitForSingleObject waits for the program's end
// and CloseHandle closes it; the thread handle ends with it.
#pragma once

#include "pal/handles.h"
#include "pal/types.h"

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;
static_assert(sizeof(STARTUPINFOW) == 104);

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;
constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr int SW_HIDE = 0;

// `application` names the program by its path; without it the command
// line's first word does (quoted when it holds blanks). With
// STARTF_USESTDHANDLES and `inherit_handles` the program writes its standard
// output and error into the given file handles (a null handle: nowhere); a
// program in a console of its own (CREATE_NEW_CONSOLE, CREATE_NO_WINDOW,
// DETACHED_PROCESS) otherwise shows nothing; else it shares the caller's.
PAL_EXPORT BOOL CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                               LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD creation_flags,
                               LPVOID environment, LPCWSTR current_directory, LPSTARTUPINFOW startup_info,
                               LPPROCESS_INFORMATION process_information);
// STILL_ACTIVE while the program runs.
PAL_EXPORT BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);
