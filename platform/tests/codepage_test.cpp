// Code pages: the Windows conversion protocol, checked against glibc's iconv
// tables (every byte, double byte and BMP character of each page) and against
// known byte sequences.
#include "pal/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pal/errors.h"
#include "sandbox.h"

namespace {

const UINT kTablePages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950};

std::u16string ToWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return u"<fail>";
  std::u16string out(static_cast<size_t>(n), u'\0');
  EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
  return out;
}

std::string ToBytes(UINT cp, const std::u16string& wide, DWORD flags = 0, BOOL* used = nullptr,
                    const char* default_char = nullptr) {
  int n = WideCharToMultiByte(cp, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, default_char, used);
  if (n <= 0) return "<fail>";
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(
      WideCharToMultiByte(cp, flags, wide.data(), static_cast<int>(wide.size()), out.data(), n, default_char, used), n);
  return out;
}

// A peer conversion through iconv itself, for one character.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  std::optional<std::string> operator()(const std::string& in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[32];
    char* ip = const_cast<char*>(in.data());
    char* op = out;
    size_t il = in.size(), ol = sizeof out;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return std::nullopt;
    return std::string(out, op);
  }

 private:
  iconv_t cd_;
};

std::optional<char16_t> OneUnit(const std::optional<std::string>& utf16le) {
  if (!utf16le || utf16le->size() != 2) return std::nullopt;
  return static_cast<char16_t>(static_cast<unsigned char>((*utf16le)[0]) | static_cast<unsigned char>((*utf16le)[1])
                                                                               << 8);
}

std::string Utf16Le(char16_t c) {
  return std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
}

class CodePageTest : public pal::test::SandboxTest {};

TEST_F(CodePageTest, AnsiCodePageIsASettingWith1252ByDefault) {
  EXPECT_EQ(GetACP(), 1252u);
  struct Case {
    const char* setting;
    UINT expected;
  } cases[] = {{"932", 932}, {"1251", 1251}, {"65001", 65001}, {"437", 1252}, {"junk", 1252}, {"", 1252}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    sandbox_.Set("codepage", c.setting);
    EXPECT_EQ(GetACP(), c.expected);
  }
  sandbox_.Set("codepage", "932");
  EXPECT_EQ(ToWide(CP_ACP, "\x93\xFA\x96\x7B"), u"\u65E5\u672C");
  EXPECT_TRUE(IsDBCSLeadByte(0x93));
  sandbox_.Set("codepage", "1252");
  EXPECT_FALSE(IsDBCSLeadByte(0x93));
  EXPECT_EQ(ToWide(CP_ACP, "\x93"), u"\u201C");
}

TEST_F(CodePageTest, KnownSequencesConvertBothWays) {
  struct Case {
    UINT cp;
    std::u16string wide;
    std::string bytes;
  } cases[] = {
      {932, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},  // 日本
      {932, u"\uFF71A",
       "\xB1"
       "A"},                                       // halfwidth katakana is one byte
      {932, u"\uFF3C", "\x81\x5F"},                // fullwidth backslash
      {936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},  // 中文
      {949, u"\uD55C\uAD6D", "\xC7\xD1\xB1\xB9"},  // 한국
      {950, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},  // 中文
      {1250, u"\u0141\u00F3d\u017A",
       "\xA3\xF3"
       "d\x9F"},
      {1251, u"\u0416\u0451", "\xC6\xB8"},
      {1252, u"\u20AC\u00E9\u0081", "\x80\xE9\x81"},  // 0x81 is the C1 control, as on Windows
      {1253, u"\u03A9", "\xD9"},
      {1254, u"\u011F", "\xF0"},
      {1255, u"\u05D0", "\xE0"},
      {1256, u"\u0639", "\xDA"},
      {1257, u"\u0101", "\xE2"},
      {1258, u"\u20AB", "\xFE"},
      {874, u"\u0E01", "\xA1"},
      {CP_UTF8, u"\u65E5\U0001F5A8", "\xE6\x97\xA5\xF0\x9F\x96\xA8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code page " << c.cp);
    EXPECT_EQ(ToWide(c.cp, c.bytes, MB_ERR_INVALID_CHARS), c.wide);
    BOOL used = TRUE;
    EXPECT_EQ(ToBytes(c.cp, c.wide, c.cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, c.cp == CP_UTF8 ? nullptr : &used),
              c.bytes);
    if (c.cp != CP_UTF8) {
      EXPECT_FALSE(used);
    }
  }
}

// Every byte and double byte that iconv decodes decodes the same here; every
// BMP character converts to the bytes iconv gives for it when those decode
// back to it, and otherwise, without best fit, to the default character with
// the used-default flag: a round trip never silently changes the text.
TEST_F(CodePageTest, RoundTripsMatchIconvTablesOfEveryPage) {
  for (UINT cp : kTablePages) {
    SCOPED_TRACE(testing::Message() << "code page " << cp);
    std::string name = "CP" + std::to_string(cp);
    Iconv decode("UTF-16LE", name.c_str()), encode(name.c_str(), "UTF-16LE");
    int mismatches = 0;
    const bool dbcs = cp == 932 || cp == 936 || cp == 949 || cp == 950;
    auto check_bytes = [&](const std::string& bytes) {
      std::optional<char16_t> expected = OneUnit(decode(bytes));
      std::u16string got = ToWide(cp, bytes, MB_ERR_INVALID_CHARS);
      bool c1_fill = !dbcs && bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= 0x80 &&
                     static_cast<unsigned char>(bytes[0]) <= 0x9F;
      if (expected) {
        if (got != std::u16string(1, *expected) && ++mismatches < 5)
          ADD_FAILURE() << "decoding " << testing::PrintToString(bytes);
      } else if (!c1_fill && got != u"<fail>" && ++mismatches < 5) {
        ADD_FAILURE() << "accepted " << testing::PrintToString(bytes);
      }
      if (bytes.size() == 2 && expected && !OneUnit(decode(bytes.substr(0, 1)))) {
        EXPECT_TRUE(IsDBCSLeadByteEx(cp, static_cast<BYTE>(bytes[0])));
      }
    };
    for (int b = 1; b < 256; ++b) {
      check_bytes(std::string(1, static_cast<char>(b)));
      if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(b)))
        for (int t = 1; t < 256; ++t) check_bytes(std::string{static_cast<char>(b), static_cast<char>(t)});
    }
    for (uint32_t c = 1; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      std::u16string wide(1, static_cast<char16_t>(c));
      BOOL used = FALSE;
      std::string got = ToBytes(cp, wide, WC_NO_BEST_FIT_CHARS, &used);
      std::optional<std::string> peer = encode(Utf16Le(static_cast<char16_t>(c)));
      // A character is one byte, or a lead and a trail byte (iconv writes some
      // characters of 1258 as a letter and a combining mark; Windows does not).
      bool peer_round_trips = peer && OneUnit(decode(*peer)) == static_cast<char16_t>(c) &&
                              (peer->size() == 1 || (peer->size() == 2 && IsDBCSLeadByteEx(cp, (*peer)[0])));
      bool ok = used ? (got == "?" && !peer_round_trips) : (ToWide(cp, got, MB_ERR_INVALID_CHARS) == wide);
      if (ok && peer_round_trips) ok = got == *peer;
      if (!ok && ++mismatches < 5) ADD_FAILURE() << "encoding U+" << std::hex << c;
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// ASCII text goes out as its own bytes in every page, the same bytes as
// within text that holds other characters, and without the default.
TEST_F(CodePageTest, AsciiTextIsTheSameBytesAloneAsAmongOtherCharacters) {
  std::u16string ascii;
  for (char16_t c = 1; c < 0x80; ++c) ascii.push_back(c);
  const std::string bytes(ascii.begin(), ascii.end());
  for (UINT cp : kTablePages) {
    SCOPED_TRACE(testing::Message() << "code page " << cp);
    BOOL used = TRUE;
    EXPECT_EQ(ToBytes(cp, ascii, 0, &used, "*"), bytes);
    EXPECT_FALSE(used);
    // A character no page holds sends the text the long way: the ASCII part
    // reads the same, the default stands for the other.
    used = FALSE;
    EXPECT_EQ(ToBytes(cp, ascii + u"\uFFFF", 0, &used, "*"), bytes + "*");
    EXPECT_TRUE(used);
  }
}

TEST_F(CodePageTest, BestFitWritesLookAlikesOnlyWithoutTheNoBestFitFlag) {
  struct Case {
    UINT cp;
    std::u16string wide;
    std::string best_fit;  // default flags
    bool best_fit_used;
    std::string strict;  // WC_NO_BEST_FIT_CHARS
  } cases[] = {
      {1252, u"\u0100", "A", false, "?"},  // Ā: the plain letter
      {1252, u"\u0142\u00F3d\u017A",
       "l\xF3"
       "dz",
       false,
       "?\xF3"
       "d?"},
      {1252, u"\uFF21\uFF11", "A1", false, "??"},  // fullwidth letter and digit
      {1252, u"\uFF3C", "?", true, "?"},           // never a backslash from a fullwidth one
      {1252, u"\uFF02", "?", true, "?"},           // nor a quote
      {932, u"\u00A5", "?", true, "?"},            // ¥ is 0x5C (backslash) one way only: refused
      {932, u"\u00A2", "\x81\x91", false, "?"},    // ¢ as the fullwidth cent
      {1251, u"\u00E9", "e", false, "?"},
      {1252, u"\u4E00", "?", true, "?"},
      {1252, u"\U0001F5A8", "?", true, "?"},  // one default for a surrogate pair
      {1252, std::u16string(1, u'\xD800') + u"x", "?x", true, "?x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code page " << c.cp << " " << testing::PrintToString(c.best_fit));
    BOOL used = -1;
    EXPECT_EQ(ToBytes(c.cp, c.wide, 0, &used), c.best_fit);
    EXPECT_EQ(used, c.best_fit_used ? TRUE : FALSE);
    used = -1;
    EXPECT_EQ(ToBytes(c.cp, c.wide, WC_NO_BEST_FIT_CHARS, &used), c.strict);
    EXPECT_TRUE(used);
  }
  // The caller's default character replaces '?', a double-byte one too.
  EXPECT_EQ(ToBytes(1252, u"a\u4E00", WC_NO_BEST_FIT_CHARS, nullptr, "*"), "a*");
  EXPECT_EQ(ToBytes(932, u"a\u00A5", WC_NO_BEST_FIT_CHARS, nullptr, "\x81\x45"), "a\x81\x45");
}

TEST_F(CodePageTest, FollowsTheSizeQueryAndBufferProtocol) {
  const char* text = "Sample";
  // -1: the NUL is converted and counted.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, text, -1, nullptr, 0), 7);
  WCHAR wide[8];
  EXPECT_EQ(MultiByteToWideChar(1252, 0, text, -1, wide, 8), 7);
  EXPECT_EQ(std::u16string(wide), u"Sample");
  EXPECT_EQ(MultiByteToWideChar(1252, 0, text, 6, wide, 6), 6);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5\u672C", -1, nullptr, 0, nullptr, nullptr), 5);

  struct Case {
    const char* what;
    int result;
    DWORD error;
  } cases[] = {
      {"short wide buffer", MultiByteToWideChar(1252, 0, text, -1, wide, 6), ERROR_INSUFFICIENT_BUFFER},
      {"short narrow buffer",
       [] {
         char b[3];
         return WideCharToMultiByte(932, 0, u"\u65E5\u672C", 2, b, 3, nullptr, nullptr);
       }(),
       ERROR_INSUFFICIENT_BUFFER},
      {"null input", MultiByteToWideChar(1252, 0, nullptr, 3, wide, 8), ERROR_INVALID_PARAMETER},
      {"zero length", MultiByteToWideChar(1252, 0, text, 0, wide, 8), ERROR_INVALID_PARAMETER},
      {"length below -1", WideCharToMultiByte(1252, 0, u"x", -2, nullptr, 0, nullptr, nullptr),
       ERROR_INVALID_PARAMETER},
      {"output size without buffer", MultiByteToWideChar(1252, 0, text, -1, nullptr, 8), ERROR_INVALID_PARAMETER},
      {"unknown code page", MultiByteToWideChar(12345, 0, text, -1, wide, 8), ERROR_INVALID_PARAMETER},
      {"UTF-8 refuses best-fit flags",
       WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"x", 1, nullptr, 0, nullptr, nullptr), ERROR_INVALID_FLAGS},
      {"UTF-8 refuses a used-default flag",
       [] {
         BOOL used;
         return WideCharToMultiByte(CP_UTF8, 0, u"x", 1, nullptr, 0, nullptr, &used);
       }(),
       ERROR_INVALID_PARAMETER},
      {"invalid-chars flag is for UTF-8",
       WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"x", 1, nullptr, 0, nullptr, nullptr), ERROR_INVALID_FLAGS},
      {"precomposed and composite", MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_COMPOSITE, text, -1, wide, 8),
       ERROR_INVALID_FLAGS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, 0);
  }
  // The last error is per call: re-run each failing call to read its error.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, text, -1, wide, 6), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, text, -1, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"x", 1, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST_F(CodePageTest, InvalidInputBecomesReplacementOrIsRefusedWhenAsked) {
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string lenient;
  } cases[] = {
      {CP_UTF8, "a\xC3", u"a\uFFFD"},
      {CP_UTF8, "\xE2\x80!", u"\uFFFD!"},                          // one replacement for a cut sequence
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {932, "\x82", u"\u30FB"},                                    // lead byte at the end
      {932, "\x82\"x", u"\u30FB\"x"},                              // the quote is not swallowed
      {932, "\x85\x40", u"\u30FB"},                                // an unassigned double byte
      {936, "\xFF", u"?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code page " << c.cp << " " << testing::PrintToString(c.bytes));
    EXPECT_EQ(ToWide(c.cp, c.bytes), c.lenient);
    SetLastError(0);
    EXPECT_EQ(
        MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr, 0),
        0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
  // A lone surrogate is U+FFFD in UTF-8, or refused with WC_ERR_INVALID_CHARS.
  std::u16string lone = u"a" + std::u16string(1, u'\xDC00');
  EXPECT_EQ(ToBytes(CP_UTF8, lone), "a\xEF\xBF\xBD");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 2, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

// Each test runs in a process of its own, so the tables of 949 are built here,
// by whichever of the threads comes first, while the others wait for them.
TEST_F(CodePageTest, ThreadsShareTheTablesBuiltOnFirstUse) {
  std::vector<std::u16string> results(8);
  std::vector<std::thread> threads;
  for (auto& r : results) threads.emplace_back([&r] { r = ToWide(949, "\xC7\xD1\xB1\xB9"); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, u"\uD55C\uAD6D");
}

TEST_F(CodePageTest, LeadBytesAreThoseOfWindows) {
  struct Case {
    UINT cp;
    BYTE b;
    BOOL lead;
  } cases[] = {
      {932, 0x81, TRUE}, {932, 0x9F, TRUE},  {932, 0xA0, FALSE},  {932, 0xB1, FALSE},
      {932, 0xE0, TRUE}, {932, 0xFC, TRUE},  {932, 0xFD, FALSE},  {932, 0x5C, FALSE},
      {936, 0x81, TRUE}, {936, 0xFE, TRUE},  {936, 0x80, FALSE},  {949, 0xB0, TRUE},
      {950, 0xA4, TRUE}, {950, 0xFF, FALSE}, {1252, 0x81, FALSE}, {CP_UTF8, 0xE6, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cp << " " << int{c.b});
    EXPECT_EQ(IsDBCSLeadByteEx(c.cp, c.b), c.lead);
  }
  SetLastError(0);
  EXPECT_FALSE(IsDBCSLeadByteEx(12345, 0x81));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(CodePageTest, OnlyTheKnownPagesAreValid) {
  for (UINT cp : {1250u, 1252u, 1258u, 874u, 932u, 936u, 949u, 950u, CP_UTF8})
    EXPECT_TRUE(IsValidCodePage(cp)) << cp;
  for (UINT cp : {CP_ACP, CP_THREAD_ACP, 1u, 437u, 1259u, 12345u}) EXPECT_FALSE(IsValidCodePage(cp)) << cp;
}

}  // namespace
