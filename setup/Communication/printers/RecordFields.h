// Writing texts into the fixed fields of the printer records.
#pragma once

#include <algorithm>
#include <string_view>

#include "engine/EngineTypes.h"

// Address and host texts keep 128 characters, the short text 17.
constexpr size_t kAddressChars = 128;
constexpr size_t kShortTextChars = 17;

// The text's first `max` characters (never more than the field holds) and
// zeros behind them.
template <size_t N>
void CopyField(WCHAR (&field)[N], std::u16string_view text, size_t max = N - 1) {
  engine::CopyToField(field, text.substr(0, std::min(max, text.size())));
}
