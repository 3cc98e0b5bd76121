// The machine as a Windows program sees it: languages and locale data, the
// Windows version, the user and computer names, the processor, and the
// process's command line.
//
// What Windows would take from the machine comes from the layer's settings:
//   language         the user's LANGID (hex "0x0411" or decimal), 0x0409 when unset
//   uilanguage       the user's interface language, else `language`
//   systemlanguage   the system's language, else `language`
//   user             the user name ("user" when unset)
//   computer         the computer name (the host name in capitals when unset)
//   windows.version  "major.minor.build", "10.0.19045" when unset
//   windows.producttype  "workstation" (default), "server" or "domaincontroller"
//   windows.servicepack  "major[.minor]", none when unset
//   windows.suitemask    the suite bits as a number, 0x100 (single user) when unset
//   windows.wow64        "on": the process is a 32-bit program on 64-bit
//                        Windows (IsWow64Process), else a native one
#pragma once

#include <string>
#include <string_view>

#include "pal/types.h"

// Languages and locales.
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr DWORD LOCALE_RETURN_NUMBER = 0x20000000;
constexpr DWORD LOCALE_SDECIMAL = 0x0000000E;
constexpr DWORD LOCALE_IDATE = 0x00000021;
constexpr DWORD LOCALE_ICOUNTRY = 0x00000005;
constexpr DWORD LOCALE_IMEASURE = 0x0000000D;

constexpr LANGID MAKELANGID(WORD primary, WORD sub) {
  return static_cast<LANGID>((sub << 10) | primary);
}
constexpr WORD PRIMARYLANGID(LANGID id) {
  return id & 0x3FF;
}
constexpr WORD SUBLANGID(LANGID id) {
  return id >> 10;
}
constexpr LCID MAKELCID(LANGID id, WORD sort) {
  return (static_cast<DWORD>(sort) << 16) | id;
}
constexpr LANGID LANGIDFROMLCID(LCID lcid) {
  return static_cast<LANGID>(lcid & 0xFFFF);
}
constexpr WORD SORT_DEFAULT = 0;

PAL_EXPORT LANGID GetUserDefaultUILanguage();
PAL_EXPORT LANGID GetSystemDefaultUILanguage();
PAL_EXPORT LANGID GetUserDefaultLangID();
PAL_EXPORT LANGID GetSystemDefaultLangID();

using GEOID = LONG;
using GEOCLASS = DWORD;
constexpr GEOCLASS GEOCLASS_NATION = 16;
constexpr GEOCLASS GEOCLASS_REGION = 14;
constexpr GEOID GEOID_NOT_AVAILABLE = -1;
// The user's location: the setting "geoid" (a decimal GeoID) for the nation
// class; GEOID_NOT_AVAILABLE when it is not set or for another class.
PAL_EXPORT GEOID GetUserGeoID(GEOCLASS geo_class);
// The size protocol of Windows: with `size` 0 the answer is the characters
// needed with the NUL; a buffer too small gives 0 and ERROR_INSUFFICIENT_BUFFER.
// With LOCALE_RETURN_NUMBER a numeric field comes back as a DWORD (size 2).
PAL_EXPORT int GetLocaleInfoW(LCID locale, DWORD type, LPWSTR data, int size);

// The Windows version.
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
using LPOSVERSIONINFOEXW = OSVERSIONINFOEXW*;
using LPOSVERSIONINFOA = OSVERSIONINFOA*;
using LPOSVERSIONINFOEXA = OSVERSIONINFOEXA*;
static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;
constexpr WORD VER_SUITE_SMALLBUSINESS = 0x0001;
constexpr WORD VER_SUITE_ENTERPRISE = 0x0002;
constexpr WORD VER_SUITE_TERMINAL = 0x0010;
constexpr WORD VER_SUITE_PERSONAL = 0x0200;
constexpr WORD VER_SUITE_SINGLEUSERTS = 0x0100;

constexpr DWORD VER_MINORVERSION = 0x0000001;
constexpr DWORD VER_MAJORVERSION = 0x0000002;
constexpr DWORD VER_BUILDNUMBER = 0x0000004;
constexpr DWORD VER_PLATFORMID = 0x0000008;
constexpr DWORD VER_SERVICEPACKMINOR = 0x0000010;
constexpr DWORD VER_SERVICEPACKMAJOR = 0x0000020;
constexpr DWORD VER_SUITENAME = 0x0000040;
constexpr DWORD VER_PRODUCT_TYPE = 0x0000080;
constexpr BYTE VER_EQUAL = 1;
constexpr BYTE VER_GREATER = 2;
constexpr BYTE VER_GREATER_EQUAL = 3;
constexpr BYTE VER_LESS = 4;
constexpr BYTE VER_LESS_EQUAL = 5;
constexpr BYTE VER_AND = 6;
constexpr BYTE VER_OR = 7;

PAL_EXPORT BOOL GetVersionExW(LPOSVERSIONINFOW info);
PAL_EXPORT BOOL GetVersionExA(LPOSVERSIONINFOA info);
// Compares as Windows does: the major, minor and service-pack numbers that are
// asked form one version compared in that order under the condition of the
// first of them; a mismatch gives FALSE with ERROR_OLD_WIN_VERSION.
PAL_EXPORT BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD type_mask, DWORDLONG condition_mask);
PAL_EXPORT ULONGLONG VerSetConditionMask(ULONGLONG condition_mask, DWORD type_mask, BYTE condition);

// The processor and the process's bitness: a native 64-bit process unless the
// "windows.wow64" setting says otherwise. WOW64's file-system redirection is
// not needed here (the system folder is one for every bitness), so turning it
// off and back on only records the request, which tests may look at.
struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;
static_assert(sizeof(SYSTEM_INFO) == 48);
constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM = 5;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;
constexpr WORD PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

PAL_EXPORT void GetSystemInfo(LPSYSTEM_INFO info);
PAL_EXPORT void GetNativeSystemInfo(LPSYSTEM_INFO info);
PAL_EXPORT BOOL IsWow64Process(HANDLE process, BOOL* wow64);
PAL_EXPORT BOOL Wow64DisableWow64FsRedirection(PVOID* old_value);
PAL_EXPORT BOOL Wow64RevertWow64FsRedirection(PVOID old_value);
PAL_EXPORT BOOLEAN Wow64EnableWow64FsRedirection(BOOLEAN enable);

// User and computer names. GetUserNameW answers sizes with the NUL (also on
// success); GetComputerNameW without it on success, with it on
// ERROR_BUFFER_OVERFLOW.
constexpr DWORD UNLEN = 256;
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
PAL_EXPORT BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
PAL_EXPORT BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);

// The command line: the program's Windows path and its arguments, quoted so
// that CommandLineToArgvW gives them back. The array CommandLineToArgvW
// returns is one block for LocalFree.
PAL_EXPORT LPWSTR GetCommandLineW();
PAL_EXPORT LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count);

namespace pal {
// One argument for a command line, written so that CommandLineToArgvW gives
// it back whole: a plain word as it stands, anything else within double
// quotes with its quotes escaped and the backslashes before a quote doubled.
PAL_API std::u16string QuoteCommandLineArgument(std::u16string_view argument);
}  // namespace pal

namespace pal::testing {
// Whether the calling thread has file-system redirection turned off now.
PAL_API bool Wow64RedirectionDisabled();
// Replaces the command line GetCommandLineW answers; earlier answers stay valid.
PAL_API void SetCommandLine(std::u16string_view command_line);
}  // namespace pal::testing
