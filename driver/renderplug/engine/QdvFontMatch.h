// The engine's font services: the installed TrueType fonts by full name,
// the font substitution table, and the scoring that picks the device font
// to print a TrueType font with.
#pragma once

#include "Qdv.h"
#include "pal/ddi.h"

struct QdvDeviceFontName;

// A new double-NUL list of the full names of the installed TrueType fonts
// (GlobalFree), or null.
WCHAR* QdvEnumTrueTypeFullNames();

// Pairs of a TrueType face name and a device font name, each NUL-ended, the
// list ended by an empty text (GlobalFree).
WCHAR* QdvGetFontSubTable(HANDLE printer);
WCHAR* QdvBuildFontSubTable(QdvContext* context);
// The value of the first pair whose key equals `key` (case-sensitive).
const WCHAR* QdvFindMultiSzPair(const WCHAR* list, const WCHAR* key);

// Results of the matchers.
inline constexpr int kQdvMatchFound = 2;
inline constexpr int kQdvMatchNone = 1;
inline constexpr int kQdvMatchNoMemory = 3;
inline constexpr int kQdvMatchNoMetrics = 4;
inline constexpr int kQdvMatchFailed = 5;

// `context` carries the substitution table (loaded on first use from the
// printer data, else from the device data's font records).
int QdvMatchBySubstitution(QdvContext* context, FONTOBJ* font, const WCHAR* face, DWORD count,
                           const QdvDeviceFontName* fonts, DWORD* index);
int QdvMatchByFamily(QdvContext* context, FONTOBJ* font, const WCHAR* family, DWORD count,
                     const QdvDeviceFontName* fonts, DWORD* index);
