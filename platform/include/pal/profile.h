// The profile calls: reading and writing INI files.
//
// Sections and keys are found without regard to case; ';' opens a comment
// line; a value loses the blanks around it and one pair of enclosing quotes.
// Files may be UTF-16 with a byte-order mark, UTF-8 with one, or ANSI (the
// layer's code page); a write keeps the file's encoding and every line it does
// not change, and replaces the file atomically. A file name without a folder
// names a file in the Windows folder.
#pragma once

#include "pal/types.h"

// With a section and key: the value (or the default, trailing blanks trimmed)
// and its length; size - 1 when it was cut to fit. With a null section: the
// section names, with a null key: the key names of the section, each ended by
// a NUL and the list by another; size - 2 when the list was cut.
PAL_EXPORT DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_value, LPWSTR buffer, DWORD size,
                                          LPCWSTR file);
// The value read as a number: optional sign, then decimal digits, or hex after
// "0x", up to the first other character; the default when the key is absent.
PAL_EXPORT UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT default_value, LPCWSTR file);
// The section's entries as "key=value" strings, NUL-separated as above.
PAL_EXPORT DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file);
PAL_EXPORT DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file);
// A null value removes the key, a null key removes the section.
PAL_EXPORT BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
// A block of bytes as upper-case hex digits followed by the two digits of the
// low byte of their sum; reading checks the length and the sum.
PAL_EXPORT BOOL GetPrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file);
PAL_EXPORT BOOL WritePrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPCVOID data, UINT size, LPCWSTR file);
