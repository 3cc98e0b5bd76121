// Small free functions of the driver core that every other area uses: text
// clean-up, number parsing and formatting, code-page conversion, language
// suffixes of localised file names, hexadecimal and protected encodings and a
// few predicates. None of them throws or locks; failures are a false, empty
// or zero result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

// The core's allocator: buffers handed out by the core (MultiByteToWideAlloc,
// GetPrinterDataAlloc, stored query answers) are released with KvFree.
void* KvAlloc(size_t bytes);
void KvFree(void* p);

// Text.
std::u16string RemoveAccelerators(std::u16string_view text);
std::u16string RemoveNewlines(std::u16string_view text);
std::string ToUpperAscii(std::string_view text);
std::u16string TruncateAtPlaceholder(std::u16string_view text);
bool FindGrammageUnit(std::u16string_view text);
bool IsRegularFileName(std::u16string_view text);
bool HasExtension(std::u16string_view file_name, std::u16string_view extension);
bool GetUserNameString(std::u16string& out);

// Numbers. Narrow texts may be null where the C form is taken.
bool ParseUInt(const char* text, DWORD* out);
bool ParseInt(const char* text, LONG* out);
bool ParseHex(const char* text, DWORD* out);
bool ParseUIntAuto(const char* text, DWORD* out);
ULONG ParseULongAuto(const char* text);
// Decimal conversions as the C library's strtol and strtoul at the Windows
// widths: blanks and a sign are taken, a value out of range gives the limit.
LONG StrToLong(const char* text);
ULONG StrToULong(const char* text);
std::string IntToString(LONG value);
std::u16string IntToWString(LONG value);
LONG TenthMmToPoints(LONG value);

// Code pages (0 is the ANSI code page, 65001 UTF-8).
int MultiByteToWideAlloc(const char* text, WCHAR** out, UINT code_page);
std::u16string CodePageToWide(std::string_view text, UINT code_page);
std::string WideToCodePage(std::u16string_view text, UINT code_page);
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);
std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);
std::string Utf8ToAnsi(std::string_view text);
std::string AnsiToUtf8(std::string_view text);

// Languages of localised files.
LANGID GetUserUILanguage();
std::u16string GetLanguageSuffix(LANGID language);
std::u16string AddLanguageSuffix(std::u16string_view file_name, LANGID language);
int MatchUILanguage(LANGID language);

// Encodings.
std::u16string WideToHexString(std::u16string_view text);
std::u16string HexStringToWide(std::u16string_view text);
std::string BytesToHexString(const BYTE* bytes, size_t count);
HRESULT HexStringToBytes(const char* text, BYTE* buffer, DWORD* size);
// The strict reading: the whole text in pairs of hexadecimal digits; false
// for an odd length or any other character.
bool HexTextToBytes(std::string_view text, std::vector<BYTE>& bytes);
std::string UrlEncode(std::string_view text);
// The protected form of stored secrets (scrambled, then Base64); empty for an
// empty text or when a step fails.
std::string EncodeProtectedString(std::string_view text);
std::string DecodeProtectedString(std::string_view text);

// Predicates and diagnostics.
bool IsPluginDeviceCapability(WORD index, bool flag);
bool DebugTrace(const WCHAR* format, ...);

}  // namespace Kvpf
