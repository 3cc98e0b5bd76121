// Wide-text formatting whose placeholders name their arguments by number
// (%2s takes the second argument) and may consume an argument without
// printing it (%S, %D), so that one argument list serves formats of every
// word order; and the collector that keeps every font an enumeration reports.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <vector>

#include "pal/ddi.h"
#include "pal/screen_gdi.h"
#include "pal/types.h"

namespace Kvpf {

inline constexpr size_t kMaxFormatItems = 20;

enum FormatItemKind : int { kFormatLiteral = 0, kFormatString = 1, kFormatInteger = 2 };

struct FormatItem {
  int kind = kFormatLiteral;
  WORD argument = 0;
  const WCHAR* start = nullptr;
  WORD length = 0;
  int shown = 1;
};

// Items of `format` (at most kMaxFormatItems); `argument_count` gets the
// number of string and integer items.
size_t ParseFormatItems(const WCHAR* format, FormatItem (&items)[kMaxFormatItems], size_t* argument_count);

// Formats into `out` of `capacity` characters (0: no limit) and returns the
// result's length. A piece that does not fit is left out; later pieces are
// still tried. String arguments are const WCHAR*, integer arguments int.
int FormatNumberedV(WCHAR* out, size_t capacity, const WCHAR* format, va_list arguments);
int FormatNumbered(WCHAR* out, size_t capacity, const WCHAR* format, ...);

// The font list of CollectFontProc: heap copies the caller frees
// (FreeFontList).
using FontList = std::vector<LOGFONTW*>;

// Callback of EnumFontFamiliesW with a FontList* as its parameter; keeps a
// copy of every description and always lets the enumeration go on.
int CollectFontProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM list);
void FreeFontList(FontList& list);

}  // namespace Kvpf
