// Wide strings: UTF-8/UTF-16 conversion and the string helpers of the layer.
//
// WCHAR text is UTF-16 as on Windows; inside C++ code wide strings are
// std::u16string. Conversions never fail: an invalid sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "pal/types.h"

namespace pal {

PAL_API std::u16string ToUtf16(std::string_view utf8);
PAL_API std::string ToUtf8(std::u16string_view utf16);

// Length of a NUL-terminated wide string (0 for null).
PAL_API size_t WideLength(const WCHAR* s);

// A view of a NUL-terminated wide string (empty for null).
inline std::u16string_view WideView(const WCHAR* s) { return s ? std::u16string_view(s, WideLength(s)) : std::u16string_view(); }

}  // namespace pal
