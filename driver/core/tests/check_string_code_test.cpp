// The character and byte-text checks of names sent to the printer, with the
// byte forms of the code pages taken from iconv.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <string>
#include <vector>

#include "job/CheckStringCode.h"
#include "job_fixture.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;
using job_test::FakeSettings;

// The text in a code page as iconv writes it; empty when iconv cannot.
std::string Iconv(const char* code_page, const std::u16string& text) {
  // Naming the byte order keeps iconv from expecting or consuming a byte order mark; the char16_t
  // bytes are passed as they lie in memory on a little-endian machine.
  iconv_t cd = iconv_open(code_page, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  std::string out(text.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  const size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  // iconv reports a character the page lacks as an error, so no partial text is returned. The
  // descriptor is already closed by then.
  if (r == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - room);
  return out;
}

class StringCodeChecks : public pal::test::SandboxTest {};

TEST_F(StringCodeChecks, ByteTextChecks) {
  sandbox_.Set("codepage", "932");
  const std::string three_kanji = "\x93\xfa\x96\x7b\x8c\xea";  // three double-byte characters of CP932
  // In the first case the six bytes must shrink to 5, which would split the third character, so 4
  // remain. The expected errors are 1 for blanks, 2 for too short and 3 for too long; the empty
  // text fails with error 0.
  struct Case {
    const char* what;
    std::string text;
    DWORD flags;
    int minimum, maximum;
    int pass, error;
    std::string after;
  } cases[] = {
      {"cut keeps a double-byte character whole", three_kanji, 0x20008, 0, 5, 1, 0, three_kanji.substr(0, 4)},
      {"double-byte spaces are blanks", "\x81\x40\x81\x40", 0x4000F, 0, 0, 0, 1, "\x81\x40\x81\x40"},
      {"too short", "abc", 0xF, 4, 0, 0, 2, "abc"},
      {"too long without a cut", "abcdef", 0xF, 0, 5, 0, 3, "abcdef"},
      {"length only", "abcdef", 0x10000, 0, 6, 1, 0, "abcdef"},
      {"empty", "", 0xF, 0, 0, 0, 0, ""},
      {"blanks without the blank flag", "  ", 0xF, 0, 0, 1, 0, "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    // Starts at a value no case expects, so a check that leaves the error unwritten shows up even
    // where 0 is expected.
    int error = -1;
    EXPECT_EQ(CheckTextBytes(text, c.flags, c.minimum, c.maximum, &error), c.pass);
    EXPECT_EQ(error, c.error);
    // Only the case that cuts may change the text; the others must leave it as it was.
    EXPECT_EQ(text, c.after);
  }
  // The bytes 81 40 are the ideographic space of CP932. Taken singly, 40 is "@" and not blank, and
  // a lead byte without its trail byte is not blank either.
  EXPECT_TRUE(IsBlankBytes(" \x81\x40", 0));
  EXPECT_FALSE(IsBlankBytes(" \x81\x40", kTextSingleByte));
  EXPECT_FALSE(IsBlankBytes(" \x81", 0));
}

// CheckTextBytesW counts and cuts in the ANSI code page; its cuts land where
// iconv says a whole character ends, for the Japanese and the Western page.
TEST_F(StringCodeChecks, CutsMatchIconvInCodePages932And1252) {
  struct Page {
    const char* setting;
    const char* iconv;
    std::u16string text;
  } pages[] = {
      {"932", "CP932", u"\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8 abc \uff71\uff72"},
      {"1252", "CP1252", u"Caf\u00e9 \u20ac 5 \u00bd"},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.setting);
    sandbox_.Set("codepage", p.setting);
    const std::string whole = Iconv(p.iconv, p.text);
    // Iconv returns an empty string on failure, which the prefix search below would take for a
    // text that fits; this makes sure that the whole text converts.
    ASSERT_FALSE(whole.empty());
    // Runs one past the full length, so the last rounds cover a text that needs no cut.
    for (int maximum = 1; maximum <= static_cast<int>(whole.size()) + 1; ++maximum) {
      SCOPED_TRACE(maximum);
      // The longest prefix of whole characters that fits, by iconv.
      std::u16string expected;
      // Longer prefixes never take fewer bytes, so the last one that fits is the longest. In CP932
      // a maximum of 5 gives two kanji of 4 bytes, as the third would need 6.
      for (size_t n = 0; n <= p.text.size(); ++n)
        if (Iconv(p.iconv, p.text.substr(0, n)).size() <= static_cast<size_t>(maximum)) expected = p.text.substr(0, n);
      std::u16string text = p.text;
      int error = 0;
      const int pass = CheckTextBytesW(text, kTextCutToMax | kTextDoubleByteCut | 0x7, 0, maximum, &error);
      // With a maximum of 1 not even the first kanji fits, and the check must fail instead of
      // passing an empty text.
      if (expected.empty()) {
        EXPECT_EQ(pass, 0);
      } else {
        EXPECT_EQ(pass, 1);
        EXPECT_EQ(text, expected);
      }
    }
    // A character the code page lacks fails with 1.
    std::u16string foreign = std::string(p.setting) == "932" ? u"\u0151" : u"\u65e5";
    int error = 0;
    // The maximum of 0 sets no limit that matters here: the expected error is 1 for the character,
    // not 3 for the length.
    EXPECT_EQ(CheckTextBytesW(foreign, 0xF, 0, 0, &error), 0);
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(Iconv(p.iconv, foreign).empty());
  }
}

// The device's byte ranges, checked on the bytes iconv gives for the
// feature set's code page.
TEST_F(StringCodeChecks, DeviceRangesOnTheCodePagesBytes) {
  sandbox_.Set("codepage", "932");
  // Ranges are hex bytes, lowest then highest. The kanji 93 FA lies between 81 40 and 9F FC, while
  // the katakana B1 is a single byte above 7E and fails.
  struct Case {
    const char* what;
    std::vector<std::string> sb, db, sb_inhibit;
    std::u16string text;
    bool single_byte_only;
    bool pass;
  } cases[] = {
      {"printable ASCII only: ASCII passes", {"20,7E"}, {}, {}, u"Office 3", false, true},
      {"printable ASCII only: kanji fails", {"20,7E"}, {}, {}, u"\u65e5\u672c", false, false},
      {"double-byte ranges only: ASCII fails", {}, {"81,40,9F,FC"}, {}, u"abc", false, false},
      {"double-byte ranges only: kanji passes", {"20,7E"}, {"81,40,9F,FC"}, {}, u"\u65e5\u672c", false, true},
      {"single-byte only refuses kanji", {"20,7E"}, {"81,40,9F,FC"}, {}, u"\u65e5", true, false},
      {"no ranges: anything passes", {}, {}, {}, u"\u65e5 \" x", false, true},
      {"inhibited quote", {"20,7E"}, {}, {"22"}, u"a\"b", false, false},
      {"half-width katakana outside the ranges", {"20,7E"}, {"81,40,9F,FC"}, {}, u"\uff71", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSettings s;
    // Empty lists are not entered at all, so the case without ranges meets absent attributes.
    if (!c.sb.empty()) s.attributes["PJLInfo|ACNA|*MinMaxSb:"] = c.sb;
    if (!c.db.empty()) s.attributes["PJLInfo|ACNA|*MinMaxDb:"] = c.db;
    if (!c.sb_inhibit.empty()) s.attributes["PJLInfo|ACNA|*InhibitCharsSb:"] = c.sb_inhibit;
    EXPECT_EQ(CCheckStringCode(s, "PJLInfo", "ACNA").Check(c.text, c.single_byte_only), c.pass);
  }
  // The bytes the cases rest on, as iconv writes them: the kanji is a pair
  // whose lead byte lies in 81..9F, the half-width katakana a single byte
  // outside 20..7E.
  EXPECT_EQ(Iconv("CP932", u"\u65e5"), "\x93\xfa");
  EXPECT_EQ(Iconv("CP932", u"\uff71"), "\xb1");
}

TEST_F(StringCodeChecks, UnicodeRulesWithUtf8) {
  FakeSettings s{{"pfsst_PJLUTF8", "On"}};
  s.attributes["PJLInfo|ACNA|*MinMaxSb:"] = {"20,7E"};
  // Two ranges of two-byte values, U+0020 to U+007E and U+3000 to U+9FFF. U+65E5 and U+672C fall
  // in the second; U+00E9 falls in neither.
  s.attributes["PJLInfo|ACNA|*MinMaxUnicode:"] = {"00,20,00,7E,30,00,9F,FF"};
  CCheckStringCode check(s, "PJLInfo", "ACNA");
  EXPECT_TRUE(check.Check(u"Report \u65e5\u672c", false));
  EXPECT_FALSE(check.Check(u"Caf\u00e9", false));
  // Single-byte only ignores the UTF-8 switch.
  sandbox_.Set("codepage", "1252");
  // In code page 1252 the accented letter is the byte E9, above the single-byte limit 7E.
  EXPECT_FALSE(check.Check(u"Caf\u00e9", true));
}

TEST_F(StringCodeChecks, CutsOfWideAndNarrowTexts) {
  // The emoji takes two UTF-16 units, so a limit of 3 would fall inside it and the cut moves back
  // to 2.
  std::u16string text = u"ab\U0001F600c";
  TruncateToCharLength(text, 3);
  EXPECT_EQ(text, u"ab");
  // U+E0100 is a variation selector for the kanji before it and takes two units. The limit of 3
  // splits it, and its base character goes with it, leaving one unit.
  text = u"a\u845b\U000E0100b";
  TruncateToCharLength(text, 3);
  EXPECT_EQ(text, u"a");
  EXPECT_TRUE(IsBlankText(u" \u3000"));
  EXPECT_FALSE(IsBlankText(u""));
  sandbox_.Set("codepage", "932");
  // The limit of 4 falls between the two bytes of the second kanji, so 3 bytes remain.
  std::string narrow = "a\x93\xfa\x96\x7b";
  TruncateMultiByte(4, &narrow);
  EXPECT_EQ(narrow, "a\x93\xfa");
}

// Profiles as colour tools write them: the 132-byte header with its class,
// colour space, connection space and signature.
TEST_F(StringCodeChecks, ColourProfileFiles) {
  // Each argument must have exactly four characters, hence the padded "RGB "; another length would
  // shift the later fields and change the total of 132 bytes.
  auto profile = [](const char* device_class, const char* space, const char* connection, const char* signature) {
    std::string bytes(132, '\0');
    bytes.replace(12, 4, device_class);
    bytes.replace(16, 4, space);
    bytes.replace(20, 4, connection);
    bytes.replace(36, 4, signature);
    return bytes;
  };
  // Positive results accept the file and tell the display class (1) from the scanner class (2). A
  // wrong class and a wrong colour space share -6, and the last case is one byte short of the
  // header.
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  } cases[] = {
      {"display RGB profile", profile("mntr", "RGB ", "XYZ ", "acsp"), 1},
      {"scanner Lab profile, other signature", profile("scnr", "RGB ", "Lab ", "nicc"), 2},
      {"printer class", profile("prtr", "RGB ", "XYZ ", "acsp"), -6},
      {"CMYK space", profile("mntr", "CMYK", "XYZ ", "acsp"), -6},
      {"other connection space", profile("mntr", "RGB ", "Luv ", "acsp"), -7},
      {"not a profile", profile("mntr", "RGB ", "XYZ ", "RIFF"), -5},
      {"short file", profile("mntr", "RGB ", "XYZ ", "acsp").substr(0, 131), -3},
  };
  FakeSettings s;
  s.attributes["ColorProfile|*MaxLength:"] = {"40"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string path = u"C:\\profiles\\p.icc";
    // From the second case on the directory exists already, so the result is ignored.
    CreateDirectoryW(u"C:\\profiles", nullptr);
    // CREATE_ALWAYS empties the previous case's file; otherwise the 131-byte profile would keep
    // the old last byte and not be short.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &written, nullptr);
    // The file was opened without sharing, so it must be closed before the check can open it.
    CloseHandle(f);
    int result = 0;
    EXPECT_EQ(CheckIccProfileFile(s, "ColorProfile", path, &result), c.result > 0);
    EXPECT_EQ(result, c.result);
  }
  int result = 0;
  EXPECT_FALSE(CheckIccProfileFile(s, "ColorProfile", u"C:\\profiles\\missing.icc", &result));
  EXPECT_EQ(result, -2);
  // This path has 46 characters, over the limit of 40 set above. No such file exists, yet -10 is
  // expected and not -2, so the length is judged before the file is looked for.
  EXPECT_FALSE(CheckIccProfileFile(s, "ColorProfile", u"C:\\a-path-of-more-than-forty-bytes\\profile.icc", &result));
  EXPECT_EQ(result, -10);
  EXPECT_FALSE(CheckIccProfileFile(s, "ColorProfile", u"", &result));
  EXPECT_EQ(result, -10);
}

}  // namespace
