// Code pages: the ANSI code page and the conversions between it (or any of the
// Windows code pages the package meets) and UTF-16.
//
// GetACP answers the layer setting "codepage" (1252 when unset). The code
// pages are 1250-1258, 874, 932, 936, 949, 950 and UTF-8 (65001); their tables
// come from iconv. The conversions follow Windows: the size query with an
// output size of 0, -1 for a NUL-terminated input (the count then includes the
// NUL), 0 with ERROR_INSUFFICIENT_BUFFER for a short buffer, the default
// character and the used-default flag, MB_ERR_INVALID_CHARS and
// WC_NO_BEST_FIT_CHARS.
#pragma once

#include "pal/types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_COMPOSITE = 0x2;
constexpr DWORD MB_USEGLYPHCHARS = 0x4;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

constexpr DWORD WC_COMPOSITECHECK = 0x200;
constexpr DWORD WC_DISCARDNS = 0x10;
constexpr DWORD WC_SEPCHARS = 0x20;
constexpr DWORD WC_DEFAULTCHAR = 0x40;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

PAL_EXPORT UINT GetACP();

// Without WC_NO_BEST_FIT_CHARS a character the code page lacks may be written
// as a look-alike (an accented letter as its plain letter, a fullwidth letter
// or digit as the ASCII one, a few one-way mappings of the code page) without
// setting the used-default flag. A look-alike is never an ASCII punctuation or
// control byte, so that no quote, slash or backslash appears in the ANSI text
// that was not in the wide text.
PAL_EXPORT int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR mb, int mb_len, LPWSTR wide, int wide_len);
PAL_EXPORT int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_len, LPSTR mb, int mb_len,
                                   LPCSTR default_char, LPBOOL used_default_char);

PAL_EXPORT BOOL IsDBCSLeadByte(BYTE test_char);

// TRUE for a code page the conversions above know (UTF-8 included); FALSE for
// any other number, CP_ACP and CP_THREAD_ACP among them.
PAL_EXPORT BOOL IsValidCodePage(UINT code_page);
PAL_EXPORT BOOL IsDBCSLeadByteEx(UINT code_page, BYTE test_char);
