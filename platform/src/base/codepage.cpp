// Code pages: GetACP, MultiByteToWideChar, WideCharToMultiByte and the DBCS
// lead-byte tests.
//
// The mapping of each Windows code page comes from glibc's iconv converter of
// the same name. On first use a page's tables are built by asking iconv for
// every byte, the pairs of each lead byte (when text first holds the lead)
// and every BMP character; from then on a conversion is a table lookup, so
// that the Windows protocol (default character, used-default flag, best fit,
// invalid input) can be applied character by character. UTF-8 is converted
// directly.
#include "pal/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/root.h"
#include "strings_internal.h"

namespace {

constexpr char16_t kUnmapped = 0xFFFF;  // a noncharacter, never a mapping

enum class Encoding : uint8_t { kNone, kExact, kBestFit };

struct PageInfo {
  UINT id;
  bool dbcs;
};

constexpr std::array<PageInfo, 14> kPages = {{{1250, false},
                                              {1251, false},
                                              {1252, false},
                                              {1253, false},
                                              {1254, false},
                                              {1255, false},
                                              {1256, false},
                                              {1257, false},
                                              {1258, false},
                                              {874, false},
                                              {932, true},
                                              {936, true},
                                              {949, true},
                                              {950, true}}};

int PageIndex(UINT id) {
  for (size_t i = 0; i < kPages.size(); ++i)
    if (kPages[i].id == id) return static_cast<int>(i);
  return -1;
}

// The lead bytes of the double-byte code pages, as Windows gives them.
bool IsLead(UINT id, BYTE b) {
  switch (id) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE;
    default:
      return false;
  }
}

struct Table {
  UINT id = 0;
  bool dbcs = false;
  char16_t single[256];
  // What each byte pair reads as, [lead << 8 | trail]: a lead byte's row is
  // asked of the converter when text first holds that lead, since most text
  // read in a double-byte page uses few leads or none, and asking for every
  // pair takes a while.
  mutable std::vector<char16_t> pairs;
  mutable std::array<std::once_flag, 256> row_made;
  mutable std::mutex converter_lock;  // rows of two leads may be made at once
  iconv_t from = reinterpret_cast<iconv_t>(-1);
  std::vector<uint16_t> encode;     // per BMP character: byte or lead << 8 | trail
  std::vector<Encoding> encoding;   // per BMP character
  char16_t unicode_default = u'?';  // for undecodable input
  bool ascii = false;               // bytes 0 to 0x7F read as the characters of their values
  ~Table() {
    if (from != reinterpret_cast<iconv_t>(-1)) iconv_close(from);
  }
};

// One character through an iconv descriptor; the number of bytes written to
// out, or -1.
int Convert(iconv_t cd, const char* in, size_t in_len, char* out, size_t out_size) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = const_cast<char*>(in);
  char* op = out;
  size_t il = in_len, ol = out_size;
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return -1;
  if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return -1;
  return static_cast<int>(op - out);
}

// The single UTF-16 unit a byte sequence decodes to, or kUnmapped.
char16_t DecodeOne(iconv_t cd, const char* bytes, size_t n) {
  char out[16];
  int got = Convert(cd, bytes, n, out, sizeof out);
  if (got != 2) return kUnmapped;
  char16_t c = static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
  return (c >= 0xD800 && c <= 0xDFFF) ? kUnmapped : c;
}

// What a pair of a double-byte page reads as, its lead's row made first
// when it has not been.
char16_t Pair(const Table& t, unsigned lead, unsigned trail) {
  std::call_once(t.row_made[lead], [&t, lead] {
    std::lock_guard lock(t.converter_lock);
    for (int trail = 1; trail < 256; ++trail) {
      char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      t.pairs[lead << 8 | trail] = DecodeOne(t.from, pair, 2);
    }
  });
  return t.pairs[lead << 8 | trail];
}

// The decoding half of a page's table: what each byte reads as, the pairs
// of a double-byte page read as their leads are first met.
std::unique_ptr<Table> Build(const PageInfo& info) {
  auto t = std::make_unique<Table>();
  t->id = info.id;
  t->dbcs = info.dbcs;
  t->unicode_default = info.id == 932 ? u'\u30FB' : u'?';
  std::string name = "CP" + std::to_string(info.id);
  t->from = iconv_open("UTF-16LE", name.c_str());
  iconv_t from = t->from;
  if (from == reinterpret_cast<iconv_t>(-1)) return nullptr;

  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    t->single[b] = (info.dbcs && IsLead(info.id, static_cast<BYTE>(b))) ? kUnmapped : DecodeOne(from, &byte, 1);
    // The single-byte Windows pages give their unassigned C1 bytes the C1
    // control of the same value (0x81 is U+0081 in 1252); iconv leaves them out.
    if (!info.dbcs && t->single[b] == kUnmapped && b >= 0x80 && b <= 0x9F) t->single[b] = static_cast<char16_t>(b);
  }
  t->single[0] = 0;
  t->ascii = true;
  for (int b = 0; b < 0x80; ++b) t->ascii = t->ascii && t->single[b] == b;
  if (info.dbcs) t->pairs.assign(65536, kUnmapped);
  return t;
}

// The encoding half: the bytes of each BMP character, made only when text
// is first encoded in the page (reading alone needs none of it, and asking
// the converter for every character takes a while).
bool BuildEncoding(Table* t) {
  std::string name = "CP" + std::to_string(t->id);
  iconv_t to = iconv_open(name.c_str(), "UTF-16LE");
  if (to == reinterpret_cast<iconv_t>(-1)) return false;
  const Table& info = *t;
  auto decode = [&](uint16_t code) { return code > 0xFF ? Pair(*t, code >> 8, code & 0xFF) : t->single[code]; };
  t->encode.assign(65536, 0);
  t->encoding.assign(65536, Encoding::kNone);
  t->encoding[0] = Encoding::kExact;
  for (uint32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char out[16];
    int n = Convert(to, in, 2, out, sizeof out);
    auto b0 = static_cast<BYTE>(out[0]), b1 = static_cast<BYTE>(out[1]);
    uint16_t code;
    if (n == 1 && !(info.dbcs && IsLead(info.id, b0)))
      code = b0;
    else if (n == 2 && info.dbcs && IsLead(info.id, b0))
      code = static_cast<uint16_t>(b0 << 8 | b1);
    else
      continue;  // unmapped, or written as a sequence Windows does not use
    if (decode(code) == c) {
      t->encode[c] = code;
      t->encoding[c] = Encoding::kExact;
    } else if (code > 0x7F || std::isalnum(code)) {
      // A one-way mapping of the code page serves as a best fit, unless it
      // would produce ASCII punctuation (U+00A5 as 0x5C, a backslash, in 932).
      t->encode[c] = code;
      t->encoding[c] = Encoding::kBestFit;
    }
  }
  for (int b = 1; b < 256; ++b) {  // the C1 bytes added above map back
    char16_t c = t->single[b];
    if (c != kUnmapped && t->encoding[c] != Encoding::kExact) {
      t->encode[c] = static_cast<uint16_t>(b);
      t->encoding[c] = Encoding::kExact;
    }
  }
  iconv_close(to);
  return true;
}

std::array<std::unique_ptr<Table>, kPages.size()>& Tables() {
  static std::array<std::unique_ptr<Table>, kPages.size()> tables;
  return tables;
}

// The page's table, ready for decoding.
const Table* GetTable(UINT id) {
  static std::array<std::once_flag, kPages.size()> once;
  int i = PageIndex(id);
  if (i < 0) return nullptr;
  std::call_once(once[i], [i] { Tables()[i] = Build(kPages[i]); });
  return Tables()[i].get();
}

// The page's table, ready for encoding as well.
const Table* GetEncodingTable(UINT id) {
  static std::array<std::once_flag, kPages.size()> once;
  const Table* table = GetTable(id);
  if (!table) return nullptr;
  const int i = PageIndex(id);
  std::call_once(once[i], [i] {
    if (!BuildEncoding(Tables()[i].get())) Tables()[i]->encode.clear();
  });
  return table->encode.empty() ? nullptr : table;
}

UINT ResolveCodePage(UINT code_page) {
  return (code_page == CP_ACP || code_page == CP_THREAD_ACP) ? GetACP() : code_page;
}

// ---------------------------------------------------------------------------
// UTF-8. Invalid input becomes U+FFFD, one for each maximal subpart of an
// ill-formed sequence (the Unicode practice); errors are reported so that the
// strict flags can refuse the text.
bool DecodeUtf8(const unsigned char* s, size_t n, std::u16string& out) {
  bool clean = true;
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF)
      need = 1, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
      need = 2, cp = b & 0x0F, lo = (b == 0xE0 ? 0xA0 : 0x80), hi = (b == 0xED ? 0x9F : 0xBF);
    else if (b >= 0xF0 && b <= 0xF4)
      need = 3, cp = b & 0x07, lo = (b == 0xF0 ? 0x90 : 0x80), hi = (b == 0xF4 ? 0x8F : 0xBF);
    else {
      out.push_back(u'\uFFFD');
      clean = false;
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= need && i + k < n; ++k) {
      unsigned char c = s[i + k];
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) break;
      cp = cp << 6 | (c & 0x3F);
    }
    if (k <= need) {
      out.push_back(u'\uFFFD');
      clean = false;
      i += k;
      continue;
    }
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += need + 1;
  }
  return clean;
}

bool EncodeUtf8(const WCHAR* s, size_t n, std::string& out) {
  bool clean = true;
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
      clean = false;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return clean;
}

// ---------------------------------------------------------------------------
// Table code pages.
bool DecodeTable(const Table& t, const unsigned char* s, size_t n, std::u16string& out) {
  bool clean = true;
  for (size_t i = 0; i < n;) {
    unsigned char b = s[i];
    char16_t c;
    if (t.dbcs && IsLead(t.id, b)) {
      unsigned char trail = i + 1 < n ? s[i + 1] : 0;
      // A byte that cannot be a trail byte (NUL, ASCII below '@') is not
      // swallowed by a stray lead byte: the lead stands alone.
      if (trail >= 0x40 && trail != 0x7F && trail != 0xFF) {
        c = Pair(t, b, trail);
        i += 2;
      } else {
        c = kUnmapped;
        ++i;
      }
    } else {
      c = t.single[b];
      ++i;
    }
    if (c == kUnmapped) {
      clean = false;
      c = t.unicode_default;
    }
    out.push_back(c);
  }
  return clean;
}

void AppendCode(std::string& out, uint16_t code) {
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

// The code a character is written with, or -1 when it needs the default.
int EncodeChar(const Table& t, char16_t c, bool best_fit) {
  Encoding e = t.encoding[c];
  if (e == Encoding::kExact) return t.encode[c];
  if (!best_fit) return -1;
  if (e == Encoding::kBestFit) return t.encode[c];
  char16_t look_alike = 0;
  if (char16_t base = pal::detail::LatinBase(c))
    look_alike = base;
  else if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A))
    look_alike = static_cast<char16_t>(c - 0xFF00 + 0x20);  // fullwidth digits and letters
  if (look_alike && t.encoding[look_alike] == Encoding::kExact) return t.encode[look_alike];
  return -1;
}

bool EncodeTable(const Table& t, const WCHAR* s, size_t n, bool best_fit, const std::string& default_bytes,
                 std::string& out) {
  bool used_default = false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = s[i];
    int code = -1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
      ++i;  // no page here holds a character beyond the BMP: one default for the pair
    else if (c < 0xD800 || c > 0xDFFF)
      code = EncodeChar(t, c, best_fit);
    if (code < 0) {
      out += default_bytes;
      used_default = true;
    } else {
      AppendCode(out, static_cast<uint16_t>(code));
    }
  }
  return used_default;
}

template <typename C>
size_t TerminatedLength(const C* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n + 1;  // the NUL is converted too
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

template <typename Out, typename In>
int Deliver(const std::basic_string<In>& result, Out* dest, int dest_len) {
  if (result.size() > static_cast<size_t>(INT32_MAX)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (dest_len == 0) return static_cast<int>(result.size());
  if (result.size() > static_cast<size_t>(dest_len)) {
    std::copy_n(result.data(), dest_len, dest);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::copy(result.begin(), result.end(), dest);
  return static_cast<int>(result.size());
}

}  // namespace

UINT GetACP() {
  static constexpr UINT kDefault = 1252;
  std::optional<std::string> value;
  try {
    value = pal::Setting("codepage");
  } catch (...) {
  }
  if (!value) return kDefault;
  UINT cp = 0;
  auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), cp);
  if (ec != std::errc() || end != value->data() + value->size()) return kDefault;
  return (cp == CP_UTF8 || PageIndex(cp) >= 0) ? cp : kDefault;
}

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR mb, int mb_len, LPWSTR wide, int wide_len) {
  try {
    if (!mb || mb_len == 0 || mb_len < -1 || wide_len < 0 || (wide_len > 0 && !wide) ||
        (wide && static_cast<const void*>(mb) == static_cast<const void*>(wide)))
      return Fail(ERROR_INVALID_PARAMETER);
    UINT cp = ResolveCodePage(code_page);
    const Table* table = nullptr;
    if (cp == CP_UTF8) {
      if (flags & ~MB_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
    } else {
      if (PageIndex(cp) < 0) return Fail(ERROR_INVALID_PARAMETER);
      if ((flags & ~(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) ||
          (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE))
        return Fail(ERROR_INVALID_FLAGS);
      if (!(table = GetTable(cp))) return Fail(ERROR_INVALID_PARAMETER);
    }
    size_t n = mb_len == -1 ? TerminatedLength(mb) : static_cast<size_t>(mb_len);
    auto bytes = reinterpret_cast<const unsigned char*>(mb);
    std::u16string out;
    out.reserve(n);
    bool clean = table ? DecodeTable(*table, bytes, n, out) : DecodeUtf8(bytes, n, out);
    if (!clean && (flags & MB_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    return Deliver(out, wide, wide_len);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_len, LPSTR mb, int mb_len,
                        LPCSTR default_char, LPBOOL used_default_char) {
  try {
    if (!wide || wide_len == 0 || wide_len < -1 || mb_len < 0 || (mb_len > 0 && !mb) ||
        (mb && static_cast<const void*>(mb) == static_cast<const void*>(wide)))
      return Fail(ERROR_INVALID_PARAMETER);
    UINT cp = ResolveCodePage(code_page);
    size_t n = wide_len == -1 ? TerminatedLength(wide) : static_cast<size_t>(wide_len);
    std::string out;
    out.reserve(n);
    if (cp == CP_UTF8) {
      if (flags & ~WC_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
      if (default_char || used_default_char) return Fail(ERROR_INVALID_PARAMETER);
      if (!EncodeUtf8(wide, n, out) && (flags & WC_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
      return Deliver(out, mb, mb_len);
    }
    if (PageIndex(cp) < 0) return Fail(ERROR_INVALID_PARAMETER);
    if (flags & ~(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS))
      return Fail(ERROR_INVALID_FLAGS);
    // ASCII text in a page that reads its bytes below 0x80 as ASCII is
    // those bytes: the encoding half of the table is not needed for it.
    if (std::all_of(wide, wide + n, [](WCHAR c) { return c < 0x80; })) {
      if (const Table* decoding = GetTable(cp); decoding && decoding->ascii) {
        out.assign(wide, wide + n);
        if (used_default_char) *used_default_char = FALSE;
        return Deliver(out, mb, mb_len);
      }
    }
    const Table* table = GetEncodingTable(cp);
    if (!table) return Fail(ERROR_INVALID_PARAMETER);
    std::string default_bytes = "?";
    if (default_char) {
      default_bytes.assign(1, default_char[0]);
      if (table->dbcs && IsLead(cp, static_cast<BYTE>(default_char[0])) && default_char[1])
        default_bytes.push_back(default_char[1]);
    }
    bool used = EncodeTable(*table, wide, n, !(flags & WC_NO_BEST_FIT_CHARS), default_bytes, out);
    if (used_default_char) *used_default_char = used ? TRUE : FALSE;
    return Deliver(out, mb, mb_len);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL IsDBCSLeadByteEx(UINT code_page, BYTE test_char) {
  UINT cp = ResolveCodePage(code_page);
  if (cp == CP_UTF8) return FALSE;
  if (PageIndex(cp) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return IsLead(cp, test_char) ? TRUE : FALSE;
}

BOOL IsDBCSLeadByte(BYTE test_char) {
  return IsDBCSLeadByteEx(CP_ACP, test_char);
}

BOOL IsValidCodePage(UINT code_page) {
  return code_page == CP_UTF8 || PageIndex(code_page) >= 0 ? TRUE : FALSE;
}
