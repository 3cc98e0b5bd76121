// Processes: starting a program by its Windows path, waiting for it and
// reading its exit code.
//
// A program is a Linux executable that lies at the Linux place of its Windows
// path (a test copies a stand-in program to C:\Windows\System32\expand.exe
// under the root, say). It is started with the arguments CommandLineToArgvW
// finds in the command line, after the program's own, and with the caller's
// environment, so it shares the caller's root. The process handle is a
// kernel handle: WaitForSingleObject waits for the program's end and
// CloseHandle closes it; the thread handle ends with it.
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
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
constexpr DWORD CREATE_DEFAULT_ERROR_MODE = 0x04000000;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;
#ifndef PAL_SW_HIDE_DEFINED
#define PAL_SW_HIDE_DEFINED
constexpr int SW_HIDE = 0;
#endif

// `application` names the program by its path; without it the command line's
// first word does, quoted when it holds blanks. A bare name is looked for in
// the caller's program folder, the current folder, the system folder and the
// Windows folder, with ".exe" added when it has no extension. With
// STARTF_USESTDHANDLES and `inherit_handles` the program reads and writes its
// standard handles from and into the given file handles (a null handle:
// nowhere); a program in a console of its own (CREATE_NEW_CONSOLE,
// CREATE_NO_WINDOW, DETACHED_PROCESS) otherwise shows nothing; else it
// shares the caller's.
PAL_EXPORT BOOL CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                               LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD creation_flags,
                               LPVOID environment, LPCWSTR current_directory, LPSTARTUPINFOW startup_info,
                               LPPROCESS_INFORMATION process_information);
// The pseudo handle of the calling process.
PAL_EXPORT HANDLE GetCurrentProcess();
// The pseudo handle of the calling thread.
PAL_EXPORT HANDLE GetCurrentThread();
// Ends the calling program with a 32-bit exit code that GetExitCodeProcess
// of the program that started it reads whole (Linux keeps only its low 8
// bits).
PAL_EXPORT void ExitProcess(UINT exit_code) __attribute__((noreturn));
// The id of a process by its handle (the pseudo handle: the caller's); 0
// for a handle that is no process.
PAL_EXPORT DWORD GetProcessId(HANDLE process);
// STILL_ACTIVE while the program runs.
PAL_EXPORT BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);

namespace pal::testing {
// Runs `hook` with `context` at the start of every CreateProcessW (null:
// none), so that a test can look at the caller's state as a program starts.
PAL_API void SetCreateProcessHook(void (*hook)(void* context), void* context);
}  // namespace pal::testing
