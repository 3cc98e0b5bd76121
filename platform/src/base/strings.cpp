// The Win32 and runtime string calls on WCHAR text: length, copy, comparison,
// case mapping and number parsing. Nothing here depends on the C locale; case
// mapping uses the Unicode tables of the C.UTF-8 locale object, which is asked
// for by handle and never made the process locale.
#include "pal/strings.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <vector>

#include "strings_internal.h"

namespace pal::detail {
namespace {

locale_t UnicodeLocale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

char16_t UpperCase(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  if (locale_t loc = UnicodeLocale()) {
    wint_t u = towupper_l(c, loc);
    if (u <= 0xFFFF) return static_cast<char16_t>(u);
  }
  return c;
}

char16_t LowerCase(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  if (locale_t loc = UnicodeLocale()) {
    wint_t u = towlower_l(c, loc);
    if (u <= 0xFFFF) return static_cast<char16_t>(u);
  }
  return c;
}

}  // namespace pal::detail

namespace {

using pal::detail::LatinBase;
using pal::detail::LowerCase;

// ---------------------------------------------------------------------------
// Linguistic comparison in the manner of the Windows default sort: the first
// level orders symbols before digits before letters and ignores accents and
// case; accents, then case (lower first), then the hyphen and apostrophe that
// the first level skipped, only break ties.
struct SortKey {
  std::vector<uint32_t> primary;
  std::vector<uint32_t> accents;
  std::vector<uint32_t> cases;
  std::vector<uint32_t> ignored;
};

bool IsLetter(char16_t c) {
  return LowerCase(c) != c || pal::detail::UpperCase(c) != c || LatinBase(c) != 0;
}

SortKey MakeKey(const WCHAR* s, bool ignore_case) {
  SortKey k;
  if (!s) return k;
  for (size_t i = 0; s[i]; ++i) {
    char16_t c = s[i];
    if (c < 0x20 || c == 0x7F) continue;  // control characters carry no weight
    if (c == u'-' || c == u'\'' || c == 0x00AD) {
      k.ignored.push_back(static_cast<uint32_t>(i) << 16 | c);
      continue;
    }
    char16_t lower = LowerCase(c);
    uint32_t primary;
    uint32_t accent = 0;
    if (c >= u'0' && c <= u'9') {
      primary = 0x20000 + (c - u'0');
    } else if (char16_t base = LatinBase(c)) {
      primary = 0x30000 + LowerCase(base);
      accent = lower;
    } else if (IsLetter(c)) {
      primary = 0x30000 + lower;
    } else if (c < 0x80 || (c >= 0xA0 && c < 0xC0) || c == 0xD7 || c == 0xF7) {
      primary = 0x10000 + c;  // blanks, punctuation and symbols
    } else {
      primary = 0x40000 + lower;
    }
    k.primary.push_back(primary);
    k.accents.push_back(accent);
    if (!ignore_case) k.cases.push_back(lower != c ? 1 : 0);
  }
  return k;
}

int CompareLinguistic(const WCHAR* a, const WCHAR* b, bool ignore_case) {
  SortKey ka, kb;
  try {
    ka = MakeKey(a, ignore_case);
    kb = MakeKey(b, ignore_case);
  } catch (...) {  // out of memory: fall back to the order of the code units
    std::u16string_view x = pal::WideView(a), y = pal::WideView(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  for (auto level : {&SortKey::primary, &SortKey::accents, &SortKey::cases, &SortKey::ignored}) {
    const auto& x = ka.*level;
    const auto& y = kb.*level;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The runtime's "C" locale folds only the ASCII letters, to lower case.
inline unsigned FoldAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? c + 0x20u : c;
}

// The value of a decimal digit: ASCII and the Unicode decimal digit blocks the
// Windows runtime recognises (fullwidth among them); -1 for anything else.
int DigitValue(char16_t c) {
  static constexpr char16_t kZeros[] = {0x0030, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0C66,
                                        0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10};
  for (char16_t z : kZeros)
    if (c >= z && c <= z + 9) return c - z;
  return -1;
}

int DigitInBase(char16_t c, int base) {
  int v = DigitValue(c);
  if (v < 0) {
    if (c >= u'a' && c <= u'z')
      v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'Z')
      v = c - u'A' + 10;
  }
  return (v >= 0 && v < base) ? v : -1;
}

bool IsBlank(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Parses as the runtime's wcstol/wcstoul: magnitude into *value (saturated at
// limit), whether a minus was seen and where parsing ended; false when no
// digit was read.
bool ParseNumber(const WCHAR* s, int base, uint64_t limit, uint64_t* value, bool* negative, bool* overflow,
                 const WCHAR** end) {
  *value = 0;
  *negative = false;
  *overflow = false;
  *end = s;
  if (!s || base < 0 || base == 1 || base > 36) return false;
  const WCHAR* p = s;
  while (IsBlank(*p)) ++p;
  if (*p == u'-' || *p == u'+') *negative = (*p++ == u'-');
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitInBase(p[2], 16) >= 0) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = (p[0] == u'0') ? 8 : 10;
  }
  const WCHAR* first = p;
  uint64_t v = 0;
  for (int d; (d = DigitInBase(*p, base)) >= 0; ++p) {
    if (v > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) *overflow = true;
    if (!*overflow) v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  if (p == first) return false;
  *value = v;
  *end = p;
  return true;
}

LONG ToLong(const WCHAR* s, WCHAR** end, int base) {
  uint64_t v;
  bool neg, overflow;
  const WCHAR* stop;
  bool ok = ParseNumber(s, base, uint64_t{1} << 31, &v, &neg, &overflow, &stop);
  if (end) *end = const_cast<WCHAR*>(stop);
  if (!ok) return 0;
  if (overflow || (!neg && v > INT32_MAX)) {
    errno = ERANGE;
    return neg ? INT32_MIN : INT32_MAX;
  }
  return neg ? static_cast<LONG>(-static_cast<int64_t>(v)) : static_cast<LONG>(v);
}

}  // namespace

int lstrlenW(LPCWSTR s) {
  return static_cast<int>(pal::WideLength(s));
}

int lstrlenA(LPCSTR s) {
  if (!s) return 0;
  size_t n = 0;
  while (s[n]) ++n;
  return static_cast<int>(n);
}

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  size_t i = 0;
  do dst[i] = src[i];
  while (src[i++]);
  return dst;
}

LPSTR lstrcpyA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  size_t i = 0;
  do dst[i] = src[i];
  while (src[i++]);
  return dst;
}

// Copies at most max_chars - 1 characters and always ends with a NUL.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max_chars) {
  if (!dst || !src) return nullptr;
  if (max_chars <= 0) return dst;
  int i = 0;
  for (; i < max_chars - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  lstrcpyW(dst + pal::WideLength(dst), src);
  return dst;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  return CompareLinguistic(a, b, false);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  return CompareLinguistic(a, b, true);
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  return _wcsnicmp(a, b, SIZE_MAX);
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count) {
  if (!a || !b) {
    errno = EINVAL;
    return INT_MAX;  // the runtime's answer for a null argument
  }
  for (size_t i = 0; i < count; ++i) {
    unsigned x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y || x == 0) return static_cast<int>(x) - static_cast<int>(y);
  }
  return 0;
}

int _wcsicoll(const WCHAR* a, const WCHAR* b) {
  return _wcsicmp(a, b);
}

int wcsicoll(const WCHAR* a, const WCHAR* b) {
  return _wcsicmp(a, b);
}

namespace {

template <char16_t (*Map)(char16_t)>
LPWSTR MapCase(LPWSTR s) {
  auto bits = reinterpret_cast<uintptr_t>(s);
  if ((bits >> 16) == 0) return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(Map(static_cast<char16_t>(bits))));
  for (WCHAR* p = s; *p; ++p) *p = Map(*p);
  return s;
}

}  // namespace

LPWSTR CharUpperW(LPWSTR s) {
  return MapCase<pal::detail::UpperCase>(s);
}

LPWSTR CharLowerW(LPWSTR s) {
  return MapCase<pal::detail::LowerCase>(s);
}

int _wtoi(const WCHAR* s) {
  return ToLong(s, nullptr, 10);
}

LONG _wtol(const WCHAR* s) {
  return ToLong(s, nullptr, 10);
}

LONG wcstol(const WCHAR* s, WCHAR** end, int base) {
  return ToLong(s, end, base);
}

ULONG wcstoul(const WCHAR* s, WCHAR** end, int base) {
  uint64_t v;
  bool neg, overflow;
  const WCHAR* stop;
  bool ok = ParseNumber(s, base, UINT32_MAX, &v, &neg, &overflow, &stop);
  if (end) *end = const_cast<WCHAR*>(stop);
  if (!ok) return 0;
  if (overflow) {
    errno = ERANGE;
    return UINT32_MAX;
  }
  // As in C, a minus negates in the unsigned type: "-1" is 0xFFFFFFFF.
  return neg ? static_cast<ULONG>(0u - static_cast<uint32_t>(v)) : static_cast<ULONG>(v);
}
