// Text, number, code-page, language and encoding helpers of the driver core.
#include "util/CoreUtil.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "job/Scrambler.h"
#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace Kvpf {

void* KvAlloc(size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void KvFree(void* p) { std::free(p); }

// ---------------------------------------------------------------------------
// Text

std::u16string RemoveAccelerators(std::u16string_view text) {
  std::u16string s(text);
  // "(&X)" groups of Japanese-style captions go as a whole.
  for (size_t pos = s.find(u"(&"); pos != std::u16string::npos; pos = s.find(u"(&", pos)) {
    if (pos + 3 < s.size() && s[pos + 3] == u')')
      s.erase(pos, 4);
    else
      ++pos;
  }
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&') {
      if (i + 1 < s.size() && s[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

std::u16string RemoveNewlines(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u'\n') out += c;
  return out;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::u16string TruncateAtPlaceholder(std::u16string_view text) {
  std::u16string s(text);
  if (auto p = s.find(u"%s"); p != std::u16string::npos) s.erase(p);
  if (auto p = s.find(u'\n'); p != std::u16string::npos) s.erase(p);
  const auto last = s.find_last_not_of(u' ');
  if (last != std::u16string::npos) s.erase(last + 1);
  return s;
}

bool FindGrammageUnit(std::u16string_view text) {
  return text.find(u"gsm") != std::u16string_view::npos || text.find(u"g/m2") != std::u16string_view::npos ||
         text.find(u"g/\u33A1") != std::u16string_view::npos;
}

namespace {
char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }
bool EqualsNoCaseAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}
}  // namespace

bool IsRegularFileName(std::u16string_view text) {
  if (text.empty()) return false;
  constexpr std::u16string_view pipe = u"\\\\.\\pipe\\";
  return !(text.size() >= pipe.size() && EqualsNoCaseAscii(text.substr(0, pipe.size()), pipe));
}

bool HasExtension(std::u16string_view file_name, std::u16string_view extension) {
  const auto dot = file_name.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  return EqualsNoCaseAscii(file_name.substr(dot), extension);
}

bool GetUserNameString(std::u16string& out) {
  DWORD size = 0;
  GetUserNameW(nullptr, &size);
  if (size == 0) return false;
  std::u16string buf(size, u'\0');
  if (!GetUserNameW(buf.data(), &size)) return false;
  buf.resize(pal::WideLength(buf.c_str()));
  out = buf;
  return true;
}

// ---------------------------------------------------------------------------
// Numbers

bool ParseUInt(const char* text, DWORD* out) {
  if (!out) return false;
  unsigned long long v = 0;
  if (text) {
    for (const char* p = text; *p; ++p) {
      if (*p < '0' || *p > '9') return false;
      v = v * 10 + static_cast<unsigned>(*p - '0');
      if (v > 4294967295ULL) return false;
    }
  }
  *out = static_cast<DWORD>(v);
  return true;
}

bool ParseInt(const char* text, LONG* out) {
  if (!out) return false;
  if (!text || !*text) {
    *out = 0;
    return true;
  }
  if (*text != '-') {
    DWORD v = 0;
    if (!ParseUInt(text, &v) || v > 2147483647u) return false;
    *out = static_cast<LONG>(v);
    return true;
  }
  long long v = 0;
  for (const char* p = text + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > 2147483648LL) return false;
  }
  *out = static_cast<LONG>(-v);
  return true;
}

bool ParseHex(const char* text, DWORD* out) {
  if (!out) return false;
  DWORD v = 0;
  int digits = 0;
  if (text) {
    for (const char* p = text; *p; ++p) {
      int d;
      if (*p >= '0' && *p <= '9')
        d = *p - '0';
      else if (*p >= 'A' && *p <= 'F')
        d = *p - 'A' + 10;
      else if (*p >= 'a' && *p <= 'f')
        d = *p - 'a' + 10;
      else
        return false;
      if (++digits > 8) return false;
      v = (v << 4) | static_cast<DWORD>(d);
    }
  }
  *out = v;
  return true;
}

bool ParseUIntAuto(const char* text, DWORD* out) {
  if (!out) return false;
  if (text && std::strlen(text) >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseHex(text + 2, out);
  // A lone "0x" is no number at all.
  if (text && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return false;
  return ParseUInt(text, out);
}

namespace {

constexpr unsigned long long kULongMax = 0xFFFFFFFFULL;

// Digits of the base from `p` on, stopping at the first other character; the
// maximum when the value does not fit.
ULONG ConvertDigits(const char* p, int base, bool negative) {
  unsigned long long v = 0;
  for (; *p; ++p) {
    int d;
    if (*p >= '0' && *p <= '9')
      d = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f')
      d = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F')
      d = *p - 'A' + 10;
    else
      break;
    v = v * base + d;
    if (v > kULongMax) return static_cast<ULONG>(kULongMax);
  }
  return static_cast<ULONG>(negative ? (kULongMax + 1 - v) & kULongMax : v);
}

const char* SkipBlanksAndSign(const char* p, bool* negative) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  *negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  return p;
}

}  // namespace

// The library's conversions at the Windows widths, done here so that the C
// locale has no say in them.
ULONG ParseULongAuto(const char* text) {
  if (!text) return 0;
  // Only a text that itself begins with the prefix is hexadecimal; blanks
  // and a sign count only in decimal.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return ConvertDigits(text + 2, 16, false);
  return StrToULong(text);
}

ULONG StrToULong(const char* text) {
  if (!text) return 0;
  bool negative = false;
  const char* p = SkipBlanksAndSign(text, &negative);
  return ConvertDigits(p, 10, negative);
}

LONG StrToLong(const char* text) {
  if (!text) return 0;
  bool negative = false;
  const char* p = SkipBlanksAndSign(text, &negative);
  // The magnitude first: past the range the value stops at the limit.
  const ULONG magnitude = ConvertDigits(p, 10, false);
  if (negative) return magnitude >= 0x80000000u ? static_cast<LONG>(-2147483647 - 1) : -static_cast<LONG>(magnitude);
  return magnitude >= 0x7FFFFFFFu ? 2147483647 : static_cast<LONG>(magnitude);
}

std::string IntToString(LONG value) { return std::to_string(value); }
std::u16string IntToWString(LONG value) {
  const std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

LONG TenthMmToPoints(LONG value) {
  long long m = value < 0 ? -static_cast<long long>(value) : value;
  const long long points = ((m * 1000 / 254 * 72 / 100) + 5) / 10;
  return static_cast<LONG>(value < 0 ? -points : points);
}

// ---------------------------------------------------------------------------
// Code pages

int MultiByteToWideAlloc(const char* text, WCHAR** out, UINT code_page) {
  if (!out) return 0;
  *out = nullptr;
  if (!text) return 0;
  const int n = MultiByteToWideChar(code_page, 0, text, -1, nullptr, 0);
  if (n <= 0) return 0;
  auto* buf = static_cast<WCHAR*>(KvAlloc(sizeof(WCHAR) * static_cast<size_t>(n)));
  if (!buf) return 0;
  if (MultiByteToWideChar(code_page, 0, text, -1, buf, n) != n) {
    KvFree(buf);
    return 0;
  }
  *out = buf;
  return n;
}

std::u16string CodePageToWide(std::string_view text, UINT code_page) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n) != n) return {};
  return out;
}

std::string WideToCodePage(std::u16string_view text, UINT code_page) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  if (WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                          nullptr) != n)
    return {};
  return out;
}

std::u16string Utf8ToWide(std::string_view text) { return CodePageToWide(text, CP_UTF8); }
std::string WideToUtf8(std::u16string_view text) { return WideToCodePage(text, CP_UTF8); }
std::u16string AnsiToWide(std::string_view text) { return CodePageToWide(text, CP_ACP); }
std::string WideToAnsi(std::u16string_view text) { return WideToCodePage(text, CP_ACP); }
std::string Utf8ToAnsi(std::string_view text) { return WideToAnsi(Utf8ToWide(text)); }
std::string AnsiToUtf8(std::string_view text) { return WideToUtf8(AnsiToWide(text)); }

// ---------------------------------------------------------------------------
// Languages

LANGID GetUserUILanguage() {
  // Read once per process: the interface language does not change under a
  // running program.
  static const LANGID language = GetUserDefaultUILanguage();
  return language;
}

std::u16string GetLanguageSuffix(LANGID language) {
  if (language == 0) language = GetUserUILanguage();
  switch (language) {
    case 1028:
    case 3076:
    case 5124:
      return u"_1028";
    case 1031:
      return u"_1031";
    case 1036:
      return u"_1036";
    case 1040:
      return u"_1040";
    case 1041:
      return u"_1041";
    case 1042:
    case 2066:
      return u"_1042";
    case 1054:
      return u"_1054";
    case 1066:
      return u"_1066";
    case 2052:
    case 4100:
      return u"_2052";
    case 3082:
      return u"_3082";
    default:
      return {};
  }
}

std::u16string AddLanguageSuffix(std::u16string_view file_name, LANGID language) {
  std::u16string name(file_name);
  const std::u16string suffix = GetLanguageSuffix(language);
  const auto dot = name.rfind(u'.');
  if (suffix.empty() || dot == std::u16string::npos) return name;
  name.insert(dot, suffix);
  return name;
}

int MatchUILanguage(LANGID language) {
  const std::u16string suffix = GetLanguageSuffix(language);
  if (suffix == u"_1033") return 1033;
  if (suffix == u"_1041") return 1041;
  return 0;
}

// ---------------------------------------------------------------------------
// Encodings

namespace {
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
constexpr char kLowerHex[] = "0123456789abcdef";

// The value of each byte as a hexadecimal digit, -1 for others; and each
// byte's two lower-case digits.
struct HexTables {
  signed char digit[256];
  char pair[256][2];
  constexpr HexTables() : digit(), pair() {
    for (int c = 0; c < 256; ++c) {
      digit[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                 : -1);
      pair[c][0] = kLowerHex[c >> 4];
      pair[c][1] = kLowerHex[c & 15];
    }
  }
};
constexpr HexTables kHex;
}  // namespace

std::u16string WideToHexString(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() * 4);
  for (char16_t c : text)
    for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<char16_t>(kLowerHex[(c >> shift) & 15]);
  return out;
}

std::u16string HexStringToWide(std::u16string_view text) {
  if (text.size() % 4 != 0) return {};
  std::u16string out;
  for (size_t i = 0; i < text.size(); i += 4) {
    unsigned v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int d = HexDigit(text[i + k]);
      if (d < 0) return out;
      v = (v << 4) | static_cast<unsigned>(d);
    }
    out += static_cast<char16_t>(v);
  }
  return out;
}

std::string BytesToHexString(const BYTE* bytes, size_t count) {
  std::string out;
  if (!bytes) return out;
  // Written in place: binary settings of several kilobytes pass here on
  // every read.
  out.resize(count * 2);
  char* p = out.data();
  for (size_t i = 0; i < count; ++i, p += 2) std::memcpy(p, kHex.pair[bytes[i]], 2);
  return out;
}

namespace {

// The runtime's base-16 conversion (strtol) of one pair of characters:
// leading white space and a sign are taken, digits are read up to the first
// other character. False when no digit was read.
bool ConvertHexPair(const char* pair, size_t length, BYTE* out) {
  size_t i = 0;
  while (i < length && (pair[i] == ' ' || (pair[i] >= '\t' && pair[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < length && (pair[i] == '+' || pair[i] == '-')) negative = pair[i++] == '-';
  int value = 0;
  bool digit = false;
  for (; i < length; ++i) {
    const int d = HexDigit(static_cast<unsigned char>(pair[i]));
    if (d < 0) break;
    value = value * 16 + d;
    digit = true;
  }
  if (!digit) return false;
  *out = static_cast<BYTE>(negative ? -value : value);
  return true;
}

}  // namespace

HRESULT HexStringToBytes(const char* text, BYTE* buffer, DWORD* size) {
  if (!text || !size) return E_FAIL;
  const size_t len = std::strlen(text);
  std::vector<BYTE> bytes;
  bytes.reserve((len + 1) / 2);
  for (size_t i = 0; i < len; i += 2) {
    BYTE value = 0;
    if (!ConvertHexPair(text + i, len - i < 2 ? len - i : 2, &value)) return E_FAIL;
    bytes.push_back(value);
  }
  if (!buffer || *size < bytes.size()) {
    *size = static_cast<DWORD>(bytes.size());
    return E_OUTOFMEMORY;
  }
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return S_OK;
}

bool HexTextToBytes(std::string_view text, std::vector<BYTE>& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.resize(text.size() / 2);
  BYTE* out = bytes.data();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = kHex.digit[static_cast<unsigned char>(text[i])];
    const int lo = kHex.digit[static_cast<unsigned char>(text[i + 1])];
    if ((hi | lo) < 0) {
      bytes.clear();
      return false;
    }
    *out++ = static_cast<BYTE>(hi << 4 | lo);
  }
  return true;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kUpperHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kUpperHex[c >> 4];
      out += kUpperHex[c & 15];
    }
  }
  return out;
}

std::string EncodeProtectedString(std::string_view text) {
  if (text.empty() || text.size() > 0x3FFFFFFF) return {};
  const int length = static_cast<int>(text.size());
  std::vector<BYTE> scrambled(text.size() + 1);
  int written = 0;
  if (ScrambleBytes(reinterpret_cast<const BYTE*>(text.data()), length, scrambled.data(), &written,
                    static_cast<int>(scrambled.size())) != 0)
    return {};
  std::string out(static_cast<size_t>((length + 2) / 3) * 4 + 1, '\0');
  int encoded = 0;
  if (Base64Encode(scrambled.data(), written, out.data(), &encoded, static_cast<int>(out.size())) != 0) return {};
  out.resize(static_cast<size_t>(encoded));
  return out;
}

std::string DecodeProtectedString(std::string_view text) {
  if (text.empty() || text.size() > 0x3FFFFFFF) return {};
  const int length = static_cast<int>(text.size());
  std::vector<BYTE> decoded(static_cast<size_t>((length + 3) / 4) * 3 + 1);
  int written = 0;
  if (Base64Decode(text.data(), length, decoded.data(), &written, static_cast<int>(decoded.size())) != 0 ||
      written < 1)
    return {};
  std::string out(static_cast<size_t>(written), '\0');
  int plain = 0;
  if (ScrambleBytes(decoded.data(), written, reinterpret_cast<BYTE*>(out.data()), &plain, written) != 0) return {};
  return out;
}

// ---------------------------------------------------------------------------
// Predicates and diagnostics

bool IsPluginDeviceCapability(WORD index, bool flag) {
  switch (index) {
    case 2:   // DC_PAPERS
    case 3:   // DC_PAPERSIZE
    case 7:   // DC_DUPLEX
    case 16:  // DC_PAPERNAMES
    case 22:  // DC_COLLATE
    case 30:  // DC_STAPLE
      return true;
    case 4:   // DC_MINEXTENT
    case 5:   // DC_MAXEXTENT
    case 6:   // DC_BINS
    case 12:  // DC_BINNAMES
    case 13:  // DC_ENUMRESOLUTIONS
    case 15:  // DC_TRUETYPE
    case 17:  // DC_ORIENTATION
    case 32:  // DC_COLORDEVICE
    case 33:  // DC_NUP
      return !flag;
    default:
      return false;
  }
}

bool DebugTrace(const WCHAR* format, ...) {
  if (!format) return false;
  WCHAR buffer[264];
  va_list args;
  va_start(args, format);
  const int n = _vsnwprintf(buffer, 264, format, args);
  va_end(args);
  return n >= 0 && n < 260;
}

}  // namespace Kvpf
