// The printf-style formatters of the layer with Microsoft semantics: the
// user32 form (wsprintf: 1024 characters, no floating point), the runtime
// forms (_snwprintf, swprintf_s, sprintf_s and their narrow and va_list
// variants), strsafe's StringCchPrintf and pal::Format. One engine serves wide
// and narrow formats; numbers are written without the C locale (floating
// point through std::to_chars) and text of the other width is converted in the
// ANSI code page.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/strings.h"

namespace {

// Counts every character of the result but stores only the first cap.
template <typename C>
struct Sink {
  C* buf;
  size_t cap;
  size_t count = 0;

  void Put(C c) {
    if (count < cap) buf[count] = c;
    ++count;
  }
  void Put(C c, size_t n) {
    if (count < cap) std::fill_n(buf + count, std::min(n, cap - count), c);
    count += n;
  }
  template <typename S>
  void Put(const S* s, size_t n) {  // S is C or char (ASCII only)
    for (size_t i = 0; i < n; ++i) Put(static_cast<C>(s[i]));
  }
};

enum class Dialect { kRuntime, kUser32 };

enum class Size { kNone, kChar, kShort, kLong, kLongLong, kLongDouble, kWide, kPtr, k32, k64 };

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  size_t width = 0;
  long long precision = -1;  // -1: none
  Size size = Size::kNone;
  char type = 0;
};

// The widest exact decimal expansion of a double needs 1074 fraction digits;
// precision beyond this only adds zeros, which are counted, not computed.
constexpr int kMaxComputedPrecision = 1100;

// Pads and writes one converted field: prefix (sign, 0x), zeros, body.
template <typename C, typename B>
void Emit(Sink<C>& out, const Spec& spec, const char* prefix, size_t zeros, const B* body, size_t body_len,
          bool zero_pad) {
  size_t prefix_len = std::strlen(prefix);
  size_t len = prefix_len + zeros + body_len;
  size_t pad = spec.width > len ? spec.width - len : 0;
  if (!spec.left && !zero_pad) out.Put(C(' '), pad);
  out.Put(prefix, prefix_len);
  if (!spec.left && zero_pad) out.Put(C('0'), pad);
  out.Put(C('0'), zeros);
  out.Put(body, body_len);
  if (spec.left) out.Put(C(' '), pad);
}

template <typename C>
void FormatInteger(Sink<C>& out, const Spec& spec, uint64_t magnitude, bool negative) {
  char digits[72];
  size_t n = 0;
  char type = spec.type;
  unsigned base = (type == 'o') ? 8 : (type == 'x' || type == 'X' || type == 'p') ? 16 : 10;
  const char* alphabet = (type == 'x') ? "0123456789abcdef" : "0123456789ABCDEF";
  for (uint64_t v = magnitude; v; v /= base) digits[n++] = alphabet[v % base];
  std::reverse(digits, digits + n);

  size_t min_digits = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : 1;
  if (type == 'p') min_digits = 2 * sizeof(void*);
  size_t zeros = min_digits > n ? min_digits - n : 0;
  const char* prefix = "";
  bool is_signed = (type == 'd' || type == 'i');
  if (is_signed && negative)
    prefix = "-";
  else if (is_signed && spec.plus)
    prefix = "+";
  else if (is_signed && spec.space)
    prefix = " ";
  if (spec.alt && magnitude != 0) {
    if (type == 'x') prefix = "0x";
    if (type == 'X' || type == 'p') prefix = "0X";
    if (type == 'o' && zeros == 0) zeros = 1;
  }
  Emit(out, spec, prefix, zeros, digits, n, spec.zero && spec.precision < 0);
}

// Windows prints the default quiet NaN (sign set, no payload) as "-nan(ind)".
std::string NonFinite(double v, bool upper) {
  std::string s;
  if (std::isinf(v)) {
    s = "inf";
  } else {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bool quiet = bits & (uint64_t{1} << 51);
    uint64_t payload = bits & ((uint64_t{1} << 51) - 1);
    s = !quiet ? "nan(snan)" : (std::signbit(v) && payload == 0) ? "nan(ind)" : "nan";
  }
  if (upper)
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string ToChars(double v, std::chars_format fmt, int precision) {
  char buf[1500];
  auto r = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
  return std::string(buf, r.ptr);
}

// Zeros asked for beyond the computed precision: counted, never built, so
// that %.2147483647f costs no more than its output.
struct TrailingZeros {
  size_t count = 0;
  size_t at = 0;  // where in the body they go: the end of the digits
};

TrailingZeros ExtraZeros(const std::string& body, long long wanted, int computed, char exponent_mark) {
  TrailingZeros z;
  z.count = static_cast<size_t>(wanted - computed);
  z.at = std::min(body.find(exponent_mark), body.size());
  return z;
}

void EnsurePoint(std::string& s, char exponent_mark) {
  if (s.find('.') != std::string::npos) return;
  size_t at = s.find(exponent_mark);
  s.insert(at == std::string::npos ? s.size() : at, 1, '.');
}

template <typename C>
void FormatFloat(Sink<C>& out, const Spec& spec, double v) {
  char type = spec.type;
  bool upper = (type >= 'A' && type <= 'Z');
  const char* sign = std::signbit(v) ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  if (!std::isfinite(v)) {
    std::string s = NonFinite(v, upper);
    if (std::isnan(v) && !(std::signbit(v))) sign = spec.plus ? "+" : spec.space ? " " : "";
    Emit(out, spec, sign, 0, s.data(), s.size(), false);
    return;
  }
  double a = std::fabs(v);
  long long want = spec.precision;
  std::string body;
  const char* prefix = sign;
  std::string hex_prefix;
  TrailingZeros zeros;
  char lower_type = static_cast<char>(std::tolower(static_cast<unsigned char>(type)));
  if (lower_type == 'f') {
    long long p = want < 0 ? 6 : want;
    int computed = static_cast<int>(std::min<long long>(p, kMaxComputedPrecision));
    body = ToChars(a, std::chars_format::fixed, computed);
    zeros = ExtraZeros(body, p, computed, 'e');
    if (spec.alt) EnsurePoint(body, 'e');
  } else if (lower_type == 'e') {
    long long p = want < 0 ? 6 : want;
    int computed = static_cast<int>(std::min<long long>(p, kMaxComputedPrecision));
    body = ToChars(a, std::chars_format::scientific, computed);
    zeros = ExtraZeros(body, p, computed, 'e');
    if (spec.alt) EnsurePoint(body, 'e');
  } else if (lower_type == 'g') {
    long long p = want < 0 ? 6 : want == 0 ? 1 : want;
    int computed = static_cast<int>(std::min<long long>(p, kMaxComputedPrecision));
    std::string sci = ToChars(a, std::chars_format::scientific, computed - 1);
    int exponent = std::atoi(sci.c_str() + sci.find('e') + 1);
    bool fixed = exponent < computed && exponent >= -4;
    if (fixed) {
      body = ToChars(a, std::chars_format::fixed, computed - 1 - exponent);
    } else {
      body = sci;
    }
    if (!spec.alt) {
      size_t e = body.find('e');
      std::string exp_part = e == std::string::npos ? "" : body.substr(e);
      std::string mant = body.substr(0, e);
      if (mant.find('.') != std::string::npos) {
        mant.erase(mant.find_last_not_of('0') + 1);
        if (mant.back() == '.') mant.pop_back();
      }
      body = mant + exp_part;
    } else {
      EnsurePoint(body, 'e');
      zeros = ExtraZeros(body, p, computed, 'e');
    }
  } else {  // 'a': hexadecimal, 13 digits unless a precision is given
    long long p = want < 0 ? 13 : want;
    int computed = static_cast<int>(std::min<long long>(p, kMaxComputedPrecision));
    body = ToChars(a, std::chars_format::hex, computed);
    zeros = ExtraZeros(body, p, computed, 'p');
    if (spec.alt) EnsurePoint(body, 'p');
    hex_prefix = std::string(sign) + (upper ? "0X" : "0x");
    prefix = hex_prefix.c_str();
  }
  if (upper)
    for (char& c : body) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t prefix_len = std::strlen(prefix);
  size_t len = prefix_len + body.size() + zeros.count;
  size_t pad = spec.width > len ? spec.width - len : 0;
  if (!spec.left && !spec.zero) out.Put(C(' '), pad);
  out.Put(prefix, prefix_len);
  if (!spec.left && spec.zero) out.Put(C('0'), pad);
  out.Put(body.data(), zeros.at);
  out.Put(C('0'), zeros.count);
  out.Put(body.data() + zeros.at, body.size() - zeros.at);
  if (spec.left) out.Put(C(' '), pad);
}

// Text of the other width, converted in the ANSI code page. With a precision
// at most that many source units are read, and at most that many characters
// are written (a double-byte character is never split).
std::u16string NarrowToWide(const char* s, long long precision) {
  size_t n = 0;
  UINT acp = GetACP();
  for (long long chars = 0; (precision < 0 || chars < precision) && s[n]; ++chars)
    n += (IsDBCSLeadByteEx(acp, static_cast<BYTE>(s[n])) && s[n + 1]) ? 2 : 1;
  if (n == 0) return {};
  DWORD saved = GetLastError();
  std::u16string w(n, u'\0');
  int got = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), w.data(), static_cast<int>(n));
  SetLastError(saved);
  w.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return w;
}

std::string WideToNarrow(const WCHAR* s, long long precision) {
  size_t n = 0;
  while ((precision < 0 || n < static_cast<size_t>(precision)) && s[n]) ++n;
  if (n == 0) return {};
  DWORD saved = GetLastError();
  std::string out(n * 2, '\0');
  int got = WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), out.data(), static_cast<int>(out.size()), nullptr,
                                nullptr);
  SetLastError(saved);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  if (precision >= 0 && out.size() > static_cast<size_t>(precision)) {
    UINT acp = GetACP();
    size_t keep = 0;
    while (keep < out.size()) {
      size_t step = IsDBCSLeadByteEx(acp, static_cast<BYTE>(out[keep])) ? 2 : 1;
      if (keep + step > static_cast<size_t>(precision)) break;
      keep += step;
    }
    out.resize(keep);
  }
  return out;
}

template <typename C>
bool IsOwnWidth(const Spec& spec) {
  constexpr bool wide_format = sizeof(C) == 2;
  if (spec.size == Size::kShort) return !wide_format;
  if (spec.size == Size::kLong || spec.size == Size::kWide || spec.size == Size::kLongLong) return wide_format;
  return spec.type == 's' || spec.type == 'c';  // %S and %C take the other width
}

template <typename C>
void FormatString(Sink<C>& out, const Spec& spec, va_list& ap) {
  constexpr bool wide_format = sizeof(C) == 2;
  bool own = IsOwnWidth<C>(spec);
  bool zero = spec.zero;  // the runtime pads text with zeros too
  auto emit_own = [&](const C* s) {
    static constexpr C kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!s) s = kNull;
    size_t n = 0;
    while ((spec.precision < 0 || n < static_cast<size_t>(spec.precision)) && s[n]) ++n;
    Emit(out, spec, "", 0, s, n, zero);
  };
  if (own) {
    emit_own(va_arg(ap, const C*));
    return;
  }
  if constexpr (wide_format) {
    const char* s = va_arg(ap, const char*);
    if (!s) return emit_own(nullptr);
    std::u16string w = NarrowToWide(s, spec.precision);
    if (spec.precision >= 0 && w.size() > static_cast<size_t>(spec.precision)) w.resize(spec.precision);
    Emit(out, spec, "", 0, w.data(), w.size(), zero);
  } else {
    const WCHAR* s = va_arg(ap, const WCHAR*);
    if (!s) return emit_own(nullptr);
    std::string n = WideToNarrow(s, spec.precision);
    Emit(out, spec, "", 0, n.data(), n.size(), zero);
  }
}

template <typename C>
void FormatChar(Sink<C>& out, const Spec& spec, va_list& ap) {
  constexpr bool wide_format = sizeof(C) == 2;
  int value = va_arg(ap, int);
  if (IsOwnWidth<C>(spec)) {
    C c = static_cast<C>(value);
    Emit(out, spec, "", 0, &c, 1, spec.zero);
  } else if constexpr (wide_format) {
    char b[2] = {static_cast<char>(value), 0};
    std::u16string w = b[0] ? NarrowToWide(b, 1) : std::u16string(1, u'\0');
    Emit(out, spec, "", 0, w.data(), w.size(), spec.zero);
  } else {
    WCHAR w[2] = {static_cast<WCHAR>(value), 0};
    std::string n = w[0] ? WideToNarrow(w, -1) : std::string(1, '\0');
    Emit(out, spec, "", 0, n.data(), n.size(), spec.zero);
  }
}

// Reads an integer argument of the size the conversion names.
void ReadInteger(const Spec& spec, va_list& ap, uint64_t* magnitude, bool* negative) {
  bool is_signed = spec.type == 'd' || spec.type == 'i';
  int64_t s = 0;
  uint64_t u = 0;
  switch (spec.size) {
    case Size::kLongLong:
    case Size::k64:
    case Size::kPtr:
      if (is_signed)
        s = va_arg(ap, long long);
      else
        u = va_arg(ap, unsigned long long);
      break;
    case Size::kShort:
      if (is_signed)
        s = static_cast<short>(va_arg(ap, int));
      else
        u = static_cast<unsigned short>(va_arg(ap, unsigned));
      break;
    case Size::kChar:
      if (is_signed)
        s = static_cast<signed char>(va_arg(ap, int));
      else
        u = static_cast<unsigned char>(va_arg(ap, unsigned));
      break;
    default:  // none, l, I32: 32 bits, as `long` is on Windows
      if (is_signed)
        s = va_arg(ap, int);
      else
        u = va_arg(ap, unsigned);
      break;
  }
  if (is_signed) {
    *negative = s < 0;
    *magnitude = s < 0 ? 0 - static_cast<uint64_t>(s) : static_cast<uint64_t>(s);
  } else {
    *negative = false;
    *magnitude = u;
  }
}

template <typename C>
bool RunOn(Sink<C>& out, const C* fmt, va_list& ap, Dialect dialect) {
  const bool runtime = dialect == Dialect::kRuntime;
  const C* p = fmt;
  while (*p) {
    if (*p != C('%')) {
      out.Put(*p++);
      continue;
    }
    ++p;
    if (*p == C('%')) {
      out.Put(*p++);
      continue;
    }
    Spec spec;
    for (;; ++p) {
      if (*p == C('-'))
        spec.left = true;
      else if (*p == C('+'))
        spec.plus = true;
      else if (*p == C(' '))
        spec.space = true;
      else if (*p == C('#'))
        spec.alt = true;
      else if (*p == C('0'))
        spec.zero = true;
      else
        break;
    }
    if (*p == C('*')) {
      int w = va_arg(ap, int);
      if (w < 0) {
        spec.left = true;
        w = w == INT32_MIN ? INT32_MAX : -w;
      }
      spec.width = static_cast<size_t>(w);
      ++p;
    } else {
      for (; *p >= C('0') && *p <= C('9'); ++p)
        spec.width = std::min<size_t>(spec.width * 10 + (*p - C('0')), INT32_MAX);
    }
    if (*p == C('.')) {
      ++p;
      if (*p == C('*')) {
        int v = va_arg(ap, int);
        spec.precision = v < 0 ? -1 : v;
        ++p;
      } else {
        spec.precision = 0;
        for (; *p >= C('0') && *p <= C('9'); ++p)
          spec.precision = std::min<long long>(spec.precision * 10 + (*p - C('0')), INT32_MAX);
      }
    }
    switch (static_cast<char16_t>(*p)) {
      case 'h':
        ++p;
        spec.size = Size::kShort;
        if (*p == C('h')) ++p, spec.size = Size::kChar;
        break;
      case 'l':
        ++p;
        spec.size = Size::kLong;
        if (*p == C('l')) ++p, spec.size = Size::kLongLong;
        break;
      case 'L':
        ++p, spec.size = Size::kLongDouble;
        break;
      case 'w':
        ++p, spec.size = Size::kWide;
        break;
      case 'j':
        ++p, spec.size = Size::k64;
        break;
      case 'z':
      case 't':
        ++p, spec.size = Size::kPtr;
        break;
      case 'I':
        ++p;
        if (p[0] == C('6') && p[1] == C('4'))
          p += 2, spec.size = Size::k64;
        else if (p[0] == C('3') && p[1] == C('2'))
          p += 2, spec.size = Size::k32;
        else
          spec.size = Size::kPtr;
        break;
      default:
        break;
    }
    if (*p == 0) {
      if (runtime) return false;
      break;
    }
    char16_t type = static_cast<char16_t>(*p++);
    spec.type = type < 0x80 ? static_cast<char>(type) : '?';
    switch (type) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        if (!runtime && type == 'o') goto unknown;
        uint64_t magnitude;
        bool negative;
        ReadInteger(spec, ap, &magnitude, &negative);
        FormatInteger(out, spec, magnitude, negative);
        break;
      }
      case 'p': {
        Spec s = spec;
        s.precision = -1;
        FormatInteger(out, s, reinterpret_cast<uintptr_t>(va_arg(ap, void*)), false);
        break;
      }
      case 'c':
      case 'C':
        FormatChar(out, spec, ap);
        break;
      case 's':
      case 'S':
        FormatString(out, spec, ap);
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        if (!runtime) goto unknown;
        double v = spec.size == Size::kLongDouble ? static_cast<double>(va_arg(ap, long double)) : va_arg(ap, double);
        FormatFloat(out, spec, v);
        break;
      }
      default:
      unknown:
        // The runtime refuses an unknown conversion (and %n); wsprintf copies
        // the letter and takes no argument.
        if (runtime) return false;
        out.Put(static_cast<C>(type));
        break;
    }
  }
  return true;
}

// Formats into out; false when the format is refused (runtime dialect).
template <typename C>
bool Run(Sink<C>& out, const C* fmt, va_list args, Dialect dialect) {
  if (!fmt) return false;
  va_list ap;
  va_copy(ap, args);
  bool ok;
  try {
    ok = RunOn(out, fmt, ap, dialect);
  } catch (...) {  // out of memory converting text of the other width
    ok = false;
  }
  va_end(ap);
  return ok;
}

constexpr size_t kWsprintfLimit = 1024;

template <typename C>
int User32Format(C* buf, const C* fmt, va_list ap) {
  if (!buf) return 0;
  Sink<C> out{buf, kWsprintfLimit - 1};
  if (!fmt) {
    buf[0] = 0;
    return 0;
  }
  Run(out, fmt, ap, Dialect::kUser32);
  size_t n = std::min(out.count, kWsprintfLimit - 1);
  buf[n] = 0;
  return static_cast<int>(n);
}

template <typename C>
int CountedFormat(C* buf, size_t count, const C* fmt, va_list ap) {
  if (!fmt || (!buf && count != 0)) {
    errno = EINVAL;
    return -1;
  }
  Sink<C> out{buf, count};
  if (!Run(out, fmt, ap, Dialect::kRuntime)) {
    errno = EINVAL;
    return -1;
  }
  if (out.count > INT32_MAX) return -1;
  if (!buf) return static_cast<int>(out.count);
  if (out.count < count) buf[out.count] = 0;
  return out.count <= count ? static_cast<int>(out.count) : -1;
}

template <typename C>
int SecureFormat(C* buf, size_t size, const C* fmt, va_list ap) {
  if (!buf || size == 0 || !fmt) {
    if (buf && size) buf[0] = 0;
    errno = EINVAL;
    return -1;
  }
  Sink<C> out{buf, size};
  if (!Run(out, fmt, ap, Dialect::kRuntime)) {
    buf[0] = 0;
    errno = EINVAL;
    return -1;
  }
  if (out.count >= size) {
    buf[0] = 0;
    errno = ERANGE;
    return -1;
  }
  buf[out.count] = 0;
  return static_cast<int>(out.count);
}

template <typename C>
HRESULT StrsafeFormat(C* dst, size_t cch, const C* fmt, va_list ap) {
  if (!dst || cch == 0 || cch > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  if (!fmt) {
    dst[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  Sink<C> out{dst, cch - 1};
  bool ok = Run(out, fmt, ap, Dialect::kRuntime);
  if (!ok || out.count > cch - 1) {
    dst[std::min(out.count, cch - 1)] = 0;
    return STRSAFE_E_INSUFFICIENT_BUFFER;
  }
  dst[out.count] = 0;
  return S_OK;
}

template <typename C>
HRESULT StrsafeCopy(C* dst, size_t cch, const C* src) {
  if (!dst || cch == 0 || cch > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  size_t i = 0;
  for (; src && src[i]; ++i) {
    if (i == cch - 1) {
      dst[i] = 0;
      return STRSAFE_E_INSUFFICIENT_BUFFER;
    }
    dst[i] = src[i];
  }
  dst[i] = 0;
  return S_OK;
}

template <typename C>
HRESULT StrsafeCat(C* dst, size_t cch, const C* src) {
  if (!dst || cch == 0 || cch > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  size_t used = 0;
  while (used < cch && dst[used]) ++used;
  if (used == cch) return STRSAFE_E_INVALID_PARAMETER;  // the destination holds no terminated string
  return StrsafeCopy(dst + used, cch - used, src);
}

template <typename C>
HRESULT StrsafeLength(const C* s, size_t cch_max, size_t* length) {
  if (length) *length = 0;
  if (!s || cch_max == 0 || cch_max > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  for (size_t i = 0; i < cch_max; ++i)
    if (!s[i]) {
      if (length) *length = i;
      return S_OK;
    }
  return STRSAFE_E_INVALID_PARAMETER;
}

template <typename C>
std::basic_string<C> FormatToString(const C* fmt, va_list ap) {
  va_list measure;
  va_copy(measure, ap);
  Sink<C> count{nullptr, 0};
  bool ok = Run(count, fmt, measure, Dialect::kRuntime);
  va_end(measure);
  if (!ok) return {};
  std::basic_string<C> s(count.count, C(0));
  Sink<C> out{s.data(), s.size()};
  Run(out, fmt, ap, Dialect::kRuntime);
  return s;
}

}  // namespace

#define PAL_VARIADIC(last, call) \
  va_list args;                  \
  va_start(args, last);          \
  auto result = call;            \
  va_end(args);                  \
  return result

int wvsprintfW(LPWSTR buf, LPCWSTR fmt, va_list args) {
  return User32Format(buf, fmt, args);
}
int wvsprintfA(LPSTR buf, LPCSTR fmt, va_list args) {
  return User32Format(buf, fmt, args);
}
int wsprintfW(LPWSTR buf, LPCWSTR fmt, ...) {
  PAL_VARIADIC(fmt, User32Format(buf, fmt, args));
}
int wsprintfA(LPSTR buf, LPCSTR fmt, ...) {
  PAL_VARIADIC(fmt, User32Format(buf, fmt, args));
}

int _vsnwprintf(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args) {
  return CountedFormat(buf, count, fmt, args);
}
int _vsnprintf(char* buf, size_t count, const char* fmt, va_list args) {
  return CountedFormat(buf, count, fmt, args);
}
int _snwprintf(WCHAR* buf, size_t count, const WCHAR* fmt, ...) {
  PAL_VARIADIC(fmt, CountedFormat(buf, count, fmt, args));
}
int _snprintf(char* buf, size_t count, const char* fmt, ...) {
  PAL_VARIADIC(fmt, CountedFormat(buf, count, fmt, args));
}

int vswprintf_s(WCHAR* buf, size_t size, const WCHAR* fmt, va_list args) {
  return SecureFormat(buf, size, fmt, args);
}
int vsprintf_s(char* buf, size_t size, const char* fmt, va_list args) {
  return SecureFormat(buf, size, fmt, args);
}
int swprintf_s(WCHAR* buf, size_t size, const WCHAR* fmt, ...) {
  PAL_VARIADIC(fmt, SecureFormat(buf, size, fmt, args));
}
int sprintf_s(char* buf, size_t size, const char* fmt, ...) {
  PAL_VARIADIC(fmt, SecureFormat(buf, size, fmt, args));
}

HRESULT StringCchCopyW(WCHAR* dst, size_t cch, const WCHAR* src) {
  return StrsafeCopy(dst, cch, src);
}
HRESULT StringCchCopyA(char* dst, size_t cch, const char* src) {
  return StrsafeCopy(dst, cch, src);
}
HRESULT StringCchCatW(WCHAR* dst, size_t cch, const WCHAR* src) {
  return StrsafeCat(dst, cch, src);
}
HRESULT StringCchCatA(char* dst, size_t cch, const char* src) {
  return StrsafeCat(dst, cch, src);
}
HRESULT StringCchLengthW(const WCHAR* s, size_t cch_max, size_t* length) {
  return StrsafeLength(s, cch_max, length);
}
HRESULT StringCchLengthA(const char* s, size_t cch_max, size_t* length) {
  return StrsafeLength(s, cch_max, length);
}
HRESULT StringCchVPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args) {
  return StrsafeFormat(dst, cch, fmt, args);
}
HRESULT StringCchVPrintfA(char* dst, size_t cch, const char* fmt, va_list args) {
  return StrsafeFormat(dst, cch, fmt, args);
}
HRESULT StringCchPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, ...) {
  PAL_VARIADIC(fmt, StrsafeFormat(dst, cch, fmt, args));
}
HRESULT StringCchPrintfA(char* dst, size_t cch, const char* fmt, ...) {
  PAL_VARIADIC(fmt, StrsafeFormat(dst, cch, fmt, args));
}

namespace pal {

std::u16string VFormat(const WCHAR* fmt, va_list args) {
  return FormatToString(fmt, args);
}
std::string VFormat(const char* fmt, va_list args) {
  return FormatToString(fmt, args);
}
std::u16string FormatWide(const WCHAR* fmt, ...) {
  PAL_VARIADIC(fmt, FormatToString(fmt, args));
}
std::string FormatNarrow(const char* fmt, ...) {
  PAL_VARIADIC(fmt, FormatToString(fmt, args));
}

}  // namespace pal
