// Modules: loading libraries by their Windows names and resolving their exports.
//
// A module is an ELF shared object that keeps the Windows file name it is
// loaded by (`x.dll`). LoadLibrary finds it by the Windows search order (the
// executable's folder, then System32 and the Windows folder under the root,
// then the current folder), dlopens it with its symbols kept local, calls its
// DllMain when it exports one, and counts references so that the same file
// loaded twice gives the same handle until the last FreeLibrary. An HMODULE is
// the load address of the object, as on Windows.
//
// The system libraries whose services the layer itself provides (kernel32,
// advapi32, ...) are always loaded: they answer by name and hand out the
// layer's exports through GetProcAddress.
#pragma once

#include <string_view>

#include "pal/types.h"

// An export as GetProcAddress returns it; callers cast it to the real type.
// Declared as the function type the compiler takes for "any function", so that
// those casts pass its function-type cast warnings.
using FARPROC = void (*)();

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;
constexpr DWORD LOAD_LIBRARY_SEARCH_APPLICATION_DIR = 0x00000200;
constexpr DWORD LOAD_LIBRARY_SEARCH_USER_DIRS = 0x00000400;
constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;
constexpr DWORD LOAD_LIBRARY_SEARCH_DEFAULT_DIRS = 0x00001000;

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x00000001;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

// Reasons DllMain is called with.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// A module's DllMain, when it exports one.
using PDLL_MAIN = BOOL (*)(HINSTANCE module, DWORD reason, LPVOID reserved);

PAL_EXPORT HMODULE LoadLibraryW(LPCWSTR file_name);
PAL_EXPORT HMODULE LoadLibraryA(LPCSTR file_name);
PAL_EXPORT HMODULE LoadLibraryExW(LPCWSTR file_name, HANDLE file, DWORD flags);
PAL_EXPORT HMODULE LoadLibraryExA(LPCSTR file_name, HANDLE file, DWORD flags);
PAL_EXPORT BOOL FreeLibrary(HMODULE module);
// Frees the library once the calling thread has ended, so that a thread whose
// code lives in the library can drop the last reference to it.
PAL_EXPORT void FreeLibraryAndExitThread(HMODULE module, DWORD exit_code) __attribute__((noreturn));
PAL_EXPORT BOOL SetDefaultDllDirectories(DWORD directory_flags);
// The layer sends modules no thread attach or detach notifications, so this
// only checks that the module is loaded.
PAL_EXPORT BOOL DisableThreadLibraryCalls(HMODULE module);

// `name` is an export name, or an ordinal in its low word (a pointer value
// below 0x10000, as MAKEINTRESOURCEA makes it).
PAL_EXPORT FARPROC GetProcAddress(HMODULE module, LPCSTR name);

PAL_EXPORT HMODULE GetModuleHandleW(LPCWSTR module_name);
PAL_EXPORT HMODULE GetModuleHandleA(LPCSTR module_name);
PAL_EXPORT BOOL GetModuleHandleExW(DWORD flags, LPCWSTR module_name, HMODULE* module);
PAL_EXPORT DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size);

namespace pal::testing {
// Makes a system module the layer answers for ("ws2_32.dll") look absent, or
// present again: LoadLibrary and GetModuleHandle fail with
// ERROR_MOD_NOT_FOUND. Lets tests play a system that lacks a library.
PAL_API void HideSystemModule(std::u16string_view module_name, bool hidden);
// Makes one export of a system module look absent (GetProcAddress fails with
// ERROR_PROC_NOT_FOUND), or present again: an older library's missing entry.
PAL_API void HideSystemExport(std::u16string_view module_name, const char* export_name, bool hidden);
// Makes the program answer with another Windows path (GetModuleFileNameW of
// the process, the executable's folder of the search order), as if it had
// been started from there, until the root is reset; an empty path restores
// its own. Lets a test play an installer program in a folder under the
// sandbox root.
PAL_API void SetExecutablePath(std::u16string_view windows_path);
}  // namespace pal::testing

// Export ordinals. ELF has no ordinals, so a module that declares ordinals for
// its exports lists them in a table the loader reads for GetProcAddress by
// ordinal:
//   PAL_DECLARE_ORDINALS({1, "kvcmp_LoadCompress"}, {2, "kvcmp_InitBitmap"});
struct PAL_ORDINAL_ENTRY {
  WORD ordinal;
  const char* name;
};
#define PAL_ORDINAL_TABLE_NAME "PalOrdinalTable"
#define PAL_DECLARE_ORDINALS(...) PAL_EXPORT const PAL_ORDINAL_ENTRY PalOrdinalTable[] = {__VA_ARGS__, {0, nullptr}}
