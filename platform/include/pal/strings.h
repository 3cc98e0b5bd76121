// Wide strings: UTF-8/UTF-16 conversion and the string helpers of the layer.
//
// WCHAR text is UTF-16 as on Windows; inside C++ code wide strings are
// std::u16string. Conversions never fail: an invalid sequence becomes U+FFFD.
//
// Below the conversions sit the Win32 and C runtime string calls the package
// makes on WCHAR text: comparison, case mapping, copying, number parsing, and
// the printf-style formatters with Microsoft semantics. All of them are
// independent of the C locale. Narrow (CHAR) text converted by a formatter is
// in the ANSI code page (GetACP, see pal/codepage.h).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

#include "pal/types.h"

namespace pal {

PAL_API std::u16string ToUtf16(std::string_view utf8);
PAL_API std::string ToUtf8(std::u16string_view utf16);

// Length of a NUL-terminated wide string (0 for null).
PAL_API size_t WideLength(const WCHAR* s);

// A view of a NUL-terminated wide string (empty for null).
inline std::u16string_view WideView(const WCHAR* s) {
  return s ? std::u16string_view(s, WideLength(s)) : std::u16string_view();
}

}  // namespace pal

// ---------------------------------------------------------------------------
// Length, copy, comparison (kernel32 and the C runtime).
//
// lstrcmpW/lstrcmpiW compare linguistically as Windows does for the user's
// locale: punctuation before digits before letters, accents and case only
// break ties (lower case first), hyphen and apostrophe count last. They answer
// -1, 0 or 1. _wcsicmp/_wcsnicmp/_wcsicoll compare code units with the ASCII
// letters folded to lower case (the "C" locale of the runtime) and answer the
// difference. Null pointers are tolerated where Windows tolerates them.
PAL_EXPORT int lstrlenW(LPCWSTR s);
PAL_EXPORT int lstrlenA(LPCSTR s);
PAL_EXPORT LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
PAL_EXPORT LPSTR lstrcpyA(LPSTR dst, LPCSTR src);
PAL_EXPORT LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max_chars);
PAL_EXPORT LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
PAL_EXPORT int lstrcmpW(LPCWSTR a, LPCWSTR b);
PAL_EXPORT int lstrcmpiW(LPCWSTR a, LPCWSTR b);
PAL_EXPORT int _wcsicmp(const WCHAR* a, const WCHAR* b);
PAL_EXPORT int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
PAL_EXPORT int _wcsicoll(const WCHAR* a, const WCHAR* b);
PAL_EXPORT int wcsicoll(const WCHAR* a, const WCHAR* b);

// ---------------------------------------------------------------------------
// Case mapping (user32). With a pointer whose high bits are zero the low word
// is one character, converted and given back in the pointer (the Windows
// single-character form); otherwise the string is converted in place.
PAL_EXPORT LPWSTR CharUpperW(LPWSTR s);
PAL_EXPORT LPWSTR CharLowerW(LPWSTR s);

// ---------------------------------------------------------------------------
// Number parsing with the Windows runtime's rules: `long` is 32 bits, results
// out of range are clamped (errno ERANGE), leading blanks and a sign are
// accepted, and Unicode decimal digits (fullwidth and others) count as digits.
PAL_EXPORT int _wtoi(const WCHAR* s);
PAL_EXPORT LONG _wtol(const WCHAR* s);
// Overloads of the C functions for WCHAR text (wchar_t is not WCHAR here).
PAL_API LONG wcstol(const WCHAR* s, WCHAR** end, int base);
PAL_API ULONG wcstoul(const WCHAR* s, WCHAR** end, int base);

// ---------------------------------------------------------------------------
// printf-style formatting with Microsoft semantics.
//
// In a wide format %s and %c take wide arguments and %S/%C narrow ones; in a
// narrow format the other way round; %hs/%hc are always narrow and %ls/%ws/
// %lc/%wc always wide. %ld/%lu/%lx are 32-bit, %lld/%I64d 64-bit, %Id/%Iu/%zu
// pointer-sized, %p prints 16 upper-case hex digits. Floating point is always
// written with '.' and in the runtime's form (inf, nan, -nan(ind)). %n is
// refused.
//
// wsprintf writes at most 1024 characters including the NUL and knows no
// floating point (a %f is copied as the letter); it answers the characters
// stored. The runtime forms answer -1 on a bad format or (see each) when the
// text does not fit.
PAL_EXPORT int wsprintfW(LPWSTR buf, LPCWSTR fmt, ...);
PAL_EXPORT int wsprintfA(LPSTR buf, LPCSTR fmt, ...);
PAL_EXPORT int wvsprintfW(LPWSTR buf, LPCWSTR fmt, va_list args);
PAL_EXPORT int wvsprintfA(LPSTR buf, LPCSTR fmt, va_list args);

// At most count characters; a NUL only when there is room for it; -1 when the
// text was cut. With a null buffer and count 0 answers the length.
PAL_EXPORT int _snwprintf(WCHAR* buf, size_t count, const WCHAR* fmt, ...);
PAL_EXPORT int _vsnwprintf(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args);
PAL_EXPORT int _snprintf(char* buf, size_t count, const char* fmt, ...);
PAL_EXPORT int _vsnprintf(char* buf, size_t count, const char* fmt, va_list args);

// The secure forms: the whole text and its NUL or nothing (an empty string,
// -1, errno ERANGE). Windows would end the process through its invalid
// parameter handler on a short buffer; the layer answers the failure instead.
PAL_EXPORT int swprintf_s(WCHAR* buf, size_t size, const WCHAR* fmt, ...);
PAL_EXPORT int vswprintf_s(WCHAR* buf, size_t size, const WCHAR* fmt, va_list args);
PAL_EXPORT int sprintf_s(char* buf, size_t size, const char* fmt, ...);
PAL_EXPORT int vsprintf_s(char* buf, size_t size, const char* fmt, va_list args);

// Array forms of the secure calls, as the runtime's C++ overloads.
template <size_t N>
int swprintf_s(WCHAR (&buf)[N], const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int r = vswprintf_s(buf, N, fmt, args);
  va_end(args);
  return r;
}
template <size_t N>
int sprintf_s(char (&buf)[N], const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int r = vsprintf_s(buf, N, fmt, args);
  va_end(args);
  return r;
}

// ---------------------------------------------------------------------------
// strsafe: counts are in characters and include the NUL. A text that does not
// fit is cut, NUL-terminated and answered with STRSAFE_E_INSUFFICIENT_BUFFER;
// a count of 0 or above STRSAFE_MAX_CCH is STRSAFE_E_INVALID_PARAMETER.
constexpr size_t STRSAFE_MAX_CCH = 2147483647;
constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
constexpr HRESULT STRSAFE_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT STRSAFE_E_END_OF_FILE = static_cast<HRESULT>(0x80070026u);

PAL_EXPORT HRESULT StringCchCopyW(WCHAR* dst, size_t cch, const WCHAR* src);
PAL_EXPORT HRESULT StringCchCopyA(char* dst, size_t cch, const char* src);
PAL_EXPORT HRESULT StringCchCatW(WCHAR* dst, size_t cch, const WCHAR* src);
PAL_EXPORT HRESULT StringCchCatA(char* dst, size_t cch, const char* src);
PAL_EXPORT HRESULT StringCchLengthW(const WCHAR* s, size_t cch_max, size_t* length);
PAL_EXPORT HRESULT StringCchLengthA(const char* s, size_t cch_max, size_t* length);
PAL_EXPORT HRESULT StringCchPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, ...);
PAL_EXPORT HRESULT StringCchPrintfA(char* dst, size_t cch, const char* fmt, ...);
PAL_EXPORT HRESULT StringCchVPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args);
PAL_EXPORT HRESULT StringCchVPrintfA(char* dst, size_t cch, const char* fmt, va_list args);

// ---------------------------------------------------------------------------
// The message formatter. A message comes from a string (FROM_STRING) or from
// the system's texts for Win32 error codes and their HRESULTs (FROM_SYSTEM,
// English only; an unknown code is ERROR_MR_MID_NOT_FOUND). Inserts %1..%99
// take a printf spec between exclamation marks (%2!04x!, default !s!; no
// floating point); %0 ends the text, %n is CR LF, %r CR, %t a tab, %% %. %! and
// "% " the character itself; a line break of the source becomes CR LF. The
// arguments are a DWORD_PTR array with FORMAT_MESSAGE_ARGUMENT_ARRAY, else a
// va_list read in order. With FORMAT_MESSAGE_ALLOCATE_BUFFER `buffer` is an
// LPWSTR* that receives a LocalAlloc block of at least `size` characters.
// Answers the characters written without the NUL, or 0 and the last error.
constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

PAL_EXPORT DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPWSTR buffer,
                                DWORD size, va_list* arguments);

namespace pal {

// The highest insert number (%1 to %99, "*" widths counting as the inserts
// after theirs) a message text reads: a caller holding N arguments checks it
// is at most N before FormatMessageW, which cannot know how many it was given.
PAL_API size_t HighestMessageInsert(const WCHAR* text);

// The runtime formatter into a string of any length (-1 conditions give an
// empty string). Format(u"%s=%d", name, 7) accepts std::u16string and
// std::string arguments too and passes them as pointers.
PAL_API std::u16string VFormat(const WCHAR* fmt, va_list args);
PAL_API std::string VFormat(const char* fmt, va_list args);
PAL_API std::u16string FormatWide(const WCHAR* fmt, ...);
PAL_API std::string FormatNarrow(const char* fmt, ...);

namespace detail {
template <typename T>
decltype(auto) FormatArg(const T& v) {
  if constexpr (std::is_same_v<T, std::u16string> || std::is_same_v<T, std::string>)
    return v.c_str();
  else {
    static_assert(std::is_scalar_v<T> || std::is_array_v<T>, "pass only numbers, pointers and strings");
    return v;
  }
}
}  // namespace detail

template <typename... Args>
std::u16string Format(const WCHAR* fmt, const Args&... args) {
  return FormatWide(fmt, detail::FormatArg(args)...);
}
template <typename... Args>
std::string Format(const char* fmt, const Args&... args) {
  return FormatNarrow(fmt, detail::FormatArg(args)...);
}

}  // namespace pal
