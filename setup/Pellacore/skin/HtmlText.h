// Small text readers the HTML renderer shares between its markup and its
// layout: names, numbers in C notation, attribute lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace htmltext {

// Where a name (a selector, a property, an attribute) may begin.
inline bool IsNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.';
}

// Lower case of the letters A to Z; other characters stay as they are.
inline std::u16string ToLower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

inline int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The leading decimal digits as a number (0 when there are none); saturates
// rather than overflowing.
inline long long LeadingDecimal(std::u16string_view text) {
  long long n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
    if (n > INT32_MAX) return INT32_MAX;
  }
  return n;
}

// An unsigned number in C notation: hexadecimal after "0x", octal after a
// leading "0", else decimal; reading stops at the first other character,
// leading blanks skipped; saturates at `limit`.
inline uint64_t ReadUnsignedUpTo(std::u16string_view text, uint64_t limit) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  if (i < text.size() && text[i] == u'+') ++i;
  unsigned base = 10;
  if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
      HexDigit(text[i + 2]) >= 0) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == u'0') {
    base = 8;
  }
  uint64_t n = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) break;
    if (n > (limit - static_cast<unsigned>(digit)) / base) return limit;
    n = n * base + static_cast<unsigned>(digit);
  }
  return n;
}

// A 32-bit number (a resource id, a count, a colour).
inline uint32_t ReadUnsigned(std::u16string_view text) {
  return static_cast<uint32_t>(ReadUnsignedUpTo(text, 0xFFFFFFFFu));
}

// A handle given as a number: as wide as a pointer.
inline uintptr_t ReadHandleNumber(std::u16string_view text) {
  return static_cast<uintptr_t>(ReadUnsignedUpTo(text, UINTPTR_MAX));
}

// Attribute text: names with optional values after "=", quoted with double
// or single marks or running to the next blank.
inline std::vector<std::pair<std::u16string, std::u16string>> ReadAttributes(std::u16string_view text) {
  std::vector<std::pair<std::u16string, std::u16string>> items;
  size_t i = 0;
  for (;;) {
    while (i < text.size() && !IsNameChar(text[i])) ++i;
    if (i >= text.size()) break;
    const size_t nameEnd = std::min(text.find_first_of(u" =", i), text.size());
    std::u16string name(text.substr(i, nameEnd - i));
    i = nameEnd;
    while (i < text.size() && text[i] == u' ') ++i;
    std::u16string value;
    if (i < text.size() && text[i] == u'=') {
      while (i < text.size() && (text[i] == u' ' || text[i] == u'=')) ++i;
      if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
        const char16_t mark = text[i++];
        const size_t close = std::min(text.find(mark, i), text.size());
        value.assign(text.substr(i, close - i));
        i = close + 1;
      } else {
        const size_t end = std::min(text.find(u' ', i), text.size());
        value.assign(text.substr(i, end - i));
        i = end;
      }
    }
    items.emplace_back(std::move(name), std::move(value));
  }
  return items;
}

// The words between any of the separators.
inline std::vector<std::u16string_view> SplitWords(std::u16string_view text, std::u16string_view separators) {
  std::vector<std::u16string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = text.find_first_not_of(separators, i);
    if (start == std::u16string_view::npos) break;
    const size_t end = std::min(text.find_first_of(separators, start), text.size());
    words.push_back(text.substr(start, end - start));
    i = end;
  }
  return words;
}

inline int CountBlanks(std::u16string_view text) {
  int n = 0;
  for (char16_t c : text) n += c == u' ';
  return n;
}

}  // namespace htmltext
