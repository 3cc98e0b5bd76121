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
//                        Windows (IsWow64Process), "off": a native one;
//                        unset, the process's modules decide (below)
// The user's own choices in the regional settings, which hold for the user's
// locale unless a call asks with LOCALE_NOUSEROVERRIDE (UTF-8; a value in
// double quotes keeps spaces at its ends):
//   locale.decimal        the decimal separator (1 to 3 characters, no digit)
//   locale.thousand       the digit-group separator (0 to 3 characters)
//   locale.grouping       the digit groups, "3;0" (threes), "3;2;0", "3"
//   locale.shortdate      the short date picture ("dd.MM.yyyy")
//   locale.longdate       the long date picture
//   locale.timeformat     the time picture ("HH:mm:ss")
//   locale.shorttime      the short time picture
//   locale.firstdayofweek 0 (Monday) to 6 (Sunday)
// A value that is not sound is passed over for the locale's own.
#pragma once

#include <string>
#include <string_view>

#include "pal/types.h"

// Languages and locales.
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
using LCTYPE = DWORD;
constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;
constexpr LCTYPE LOCALE_ICOUNTRY = 0x00000005;
constexpr LCTYPE LOCALE_SLIST = 0x0000000C;
constexpr LCTYPE LOCALE_IMEASURE = 0x0000000D;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
constexpr LCTYPE LOCALE_SGROUPING = 0x00000010;
constexpr LCTYPE LOCALE_IDIGITS = 0x00000011;
constexpr LCTYPE LOCALE_ILZERO = 0x00000012;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x0000001F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x00000020;
constexpr LCTYPE LOCALE_IDATE = 0x00000021;
constexpr LCTYPE LOCALE_S1159 = 0x00000028;
constexpr LCTYPE LOCALE_S2359 = 0x00000029;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x0000002A;  // Monday; SDAYNAME7 (0x30) is Sunday
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x00000031;
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x00000038;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x00000044;
constexpr LCTYPE LOCALE_SNAME = 0x0000005C;
constexpr LCTYPE LOCALE_SSHORTTIME = 0x00000079;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x00001003;
constexpr LCTYPE LOCALE_SYEARMONTH = 0x00001006;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x0000100C;  // 0 Monday ... 6 Sunday
constexpr LCTYPE LOCALE_INEGNUMBER = 0x00001010;

// Locale names: nullptr is the user's locale, "" the invariant one.
inline constexpr const WCHAR* LOCALE_NAME_USER_DEFAULT = nullptr;
inline constexpr const WCHAR LOCALE_NAME_INVARIANT[] = u"";
inline constexpr const WCHAR LOCALE_NAME_SYSTEM_DEFAULT[] = u"!x-sys-default-locale";
constexpr int LOCALE_NAME_MAX_LENGTH = 85;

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
PAL_EXPORT int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
PAL_EXPORT int GetLocaleInfoEx(LPCWSTR name, LCTYPE type, LPWSTR data, int size);

// Numbers, dates and times as a locale writes them, with the size protocol
// above. A number is given as text ("-1234.5"); with a NUMBERFMTW the call's
// flags must be 0. Grouping in NUMBERFMTW: 3 is threes throughout, 32 a three
// then twos, 30 a single three, 0 none.
struct NUMBERFMTW {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  LPWSTR lpDecimalSep;
  LPWSTR lpThousandSep;
  UINT NegativeOrder;  // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};
PAL_EXPORT int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out,
                                int size);
PAL_EXPORT int GetNumberFormatEx(LPCWSTR name, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR out,
                                 int size);

// A date picture has d, dd (day), ddd, dddd (day name), M, MM, MMM, MMMM, y,
// yy, yyyy and 'quoted text'; a time picture h, hh (12 hours), H, HH, m, mm,
// s, ss, t, tt (AM/PM). Without a time (nullptr) the local time is written.
// A picture and a DATE_ kind together are refused with ERROR_INVALID_FLAGS.
constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD DATE_YEARMONTH = 0x00000008;
constexpr DWORD DATE_LTRREADING = 0x00000010;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
constexpr DWORD TIME_NOSECONDS = 0x00000002;
constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;
PAL_EXPORT int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size);
// `calendar` must be nullptr (the Gregorian calendar).
PAL_EXPORT int GetDateFormatEx(LPCWSTR name, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size,
                               LPCWSTR calendar);
PAL_EXPORT int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size);
PAL_EXPORT int GetTimeFormatEx(LPCWSTR name, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size);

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

// The processor and the process's bitness. A program or library the package
// ships as a 32-bit one says so once, at namespace scope in one of its own
// sources (not in a static library it links):
//   PAL_WOW64_MODULE();
// Windows runs a 32-bit program under WOW64 on a 64-bit system and loads only
// 32-bit libraries into it; so while the program or a library loaded for its
// code carries the mark, the process is a WOW64 one on a 64-bit machine:
// IsWow64Process answers TRUE and GetSystemInfo an x86 processor, while
// GetNativeSystemInfo answers the machine's own. A library counts from its
// first initialiser on (its static objects are made inside LoadLibrary, as
// its DllMain runs there), so what it learns while it loads holds; a 64-bit
// program that calls a 32-bit library of the package directly (a test, the
// main job) runs it in the process its real host would give it, with no
// setting. Otherwise the process is a native one. The "windows.wow64"
// setting, when set, decides instead. A program's mark is seen only when
// the program exports it (link option
// -Wl,--export-dynamic-symbol=PalWow64Module). WOW64's file-system
// redirection is not needed here (the system folder is one for every
// bitness), so turning it off and back on only records the request, which
// tests may look at.
#define PAL_WOW64_MODULE() \
  extern "C" __attribute__((visibility("default"), used)) void PalWow64Module() {} \
  static_assert(true)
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
