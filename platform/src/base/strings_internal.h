// Character knowledge shared by the string, formatting and code-page sources
// of the layer (not part of the public surface).
#pragma once

#include "pal/types.h"

namespace pal::detail {

// The unaccented ASCII letter a Latin letter with diacritics is written with
// ('A' for U+00C0, 'l' for U+0142), or 0 for any other character.
char16_t LatinBase(char16_t c);

// Simple Unicode case mapping of one UTF-16 unit, independent of the C locale.
char16_t UpperCase(char16_t c);
char16_t LowerCase(char16_t c);

}  // namespace pal::detail
