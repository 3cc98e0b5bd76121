// The core's small helpers: text clean-up, number parsing, language suffixes,
// hexadecimal forms, the protected form and the expression evaluator.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "sandbox.h"
#include "util/CoreUtil.h"
#include "util/ExprEval.h"
#include "util/ProtectedFormPattern.h"

namespace {

using namespace Kvpf;

TEST(CoreText, RemoveAcceleratorsDropsMnemonicsAndKeepsDoubledAmpersands) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"&File", u"File"},
      {u"Save (&S)", u"Save "},
      {u"A && B", u"A & B"},
      {u"(&1)(&2)x", u"x"},
      {u"(&ab)", u"(ab)"},  // not a four-character group: only the '&' goes
      {u"&", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    EXPECT_EQ(RemoveAccelerators(c.in), c.out);
  }
}

TEST(CoreText, TruncateAtPlaceholderCutsAtMarkThenLineThenBlanks) {
  EXPECT_EQ(TruncateAtPlaceholder(u"Copies: %s pages"), u"Copies:");
  EXPECT_EQ(TruncateAtPlaceholder(u"Title  \nmore"), u"Title");
  EXPECT_EQ(TruncateAtPlaceholder(u"   "), u"   ");
  EXPECT_TRUE(FindGrammageUnit(u"80 g/\u33A1"));
  EXPECT_FALSE(FindGrammageUnit(u"80 GSM"));
}

TEST(CoreText, FileNamePredicates) {
  EXPECT_TRUE(HasExtension(u"model.DXDB", u".dxdb"));
  EXPECT_FALSE(HasExtension(u"model.DXDB", u".dxd"));
  EXPECT_FALSE(HasExtension(u"model", u".dxd"));
  EXPECT_FALSE(IsRegularFileName(u"\\\\.\\PIPE\\spool"));
  EXPECT_FALSE(IsRegularFileName(u""));
  EXPECT_TRUE(IsRegularFileName(u"C:\\a.cfg"));
}

TEST(CoreNumbers, ParsersAcceptTheirRangeAndRejectTheRest) {
  struct Case {
    const char* text;
    int parser;  // 0 ParseUInt, 1 ParseInt, 2 ParseHex, 3 ParseUIntAuto
    bool ok;
    long long value;
  } cases[] = {
      {"4294967295", 0, true, 4294967295LL}, {"4294967296", 0, false, 0}, {"12a", 0, false, 0},
      {"", 0, true, 0},                      {"-2147483648", 1, true, -2147483648LL},
      {"2147483648", 1, false, 0},           {"-", 1, true, 0},
      {"-000", 1, true, 0},                  {"-2147483649", 1, false, 0},
      {"FFFFFFFF", 2, true, 0xFFFFFFFFLL},   {"123456789", 2, false, 0},
      {"0x1A", 3, true, 26},                 {"0x", 3, false, 0},
      {"26", 3, true, 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " parser " + std::to_string(c.parser));
    long long got = 0;
    bool ok;
    if (c.parser == 1) {
      LONG v = 7;
      ok = ParseInt(c.text, &v);
      got = v;
    } else {
      DWORD v = 7;
      ok = c.parser == 0 ? ParseUInt(c.text, &v) : c.parser == 2 ? ParseHex(c.text, &v) : ParseUIntAuto(c.text, &v);
      got = v;
    }
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(got, c.value);
    }
  }
}

// The unsigned-long conversion of the C library with Windows widths: a sign is
// taken (a negative value wraps), an out-of-range value gives the maximum, and
// only a text that itself begins with the prefix is read as hexadecimal.
TEST(CoreNumbers, ParseULongAutoFollowsTheLibraryConversion) {
  struct Case {
    const char* text;
    unsigned long value;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"abc", 0},
      {"12.5", 12},
      {"  \t\n42", 42},
      {"+5", 5},
      {"-1", 0xFFFFFFFFu},
      {"-5", 0xFFFFFFFBu},
      {" -0", 0},
      {"+", 0},
      {"4294967295", 0xFFFFFFFFu},
      {"4294967296", 0xFFFFFFFFu},
      {"99999999999999999999999", 0xFFFFFFFFu},
      {"-4294967296", 0xFFFFFFFFu},
      {"0x1fz", 31},
      {"0XfF", 255},
      {"0x", 0},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"0x100000000", 0xFFFFFFFFu},
      {"  0x1f", 0},  // blanks first: decimal, so "0" and a stop at 'x'
      {"-0x10", 0},
      {"0x-1", 0},
      {"017", 17},  // no octal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(ParseULongAuto(c.text), c.value);
  }
}

// Description numbers past the 32-bit range stop at its limits, as the
// library's decimal conversions do at the Windows widths, instead of wrapping.
TEST(CoreNumbers, DecimalConversionsStopAtTheLimits) {
  struct Case {
    const char* text;
    LONG as_long;
    ULONG as_ulong;
  } cases[] = {
      {"", 0, 0},
      {" -42x", -42, 0xFFFFFFD6u},
      {"+7", 7, 7},
      {"2147483647", 2147483647, 2147483647u},
      {"2147483648", 2147483647, 2147483648u},
      {"4294967296", 2147483647, 0xFFFFFFFFu},
      {"-2147483648", -2147483647 - 1, 2147483648u},
      {"-2147483649", -2147483647 - 1, 2147483647u},
      {"-99999999999", -2147483647 - 1, 0xFFFFFFFFu},
      {"0x10", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToLong(c.text), c.as_long);
    EXPECT_EQ(StrToULong(c.text), c.as_ulong);
  }
}

TEST(CoreNumbers, TenthMmToPointsRoundsHalvesAwayFromZero) {
  EXPECT_EQ(TenthMmToPoints(2970), 842);
  EXPECT_EQ(TenthMmToPoints(-2970), -842);
  EXPECT_EQ(TenthMmToPoints(0), 0);
  EXPECT_EQ(IntToString(-42), "-42");
}

TEST(CoreLanguages, SuffixGoesBeforeTheLastDot) {
  struct Case {
    LANGID language;
    std::u16string name, expected;
  } cases[] = {
      {1041, u"help.chm", u"help_1041.chm"}, {1033, u"help.chm", u"help.chm"},
      {3076, u"a.b.dll", u"a.b_1028.dll"},   {2066, u"noext", u"noext"},
      {4100, u"x.dll", u"x_2052.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(AddLanguageSuffix(c.name, c.language), c.expected);
  }
  EXPECT_EQ(MatchUILanguage(1041), 1041);
  EXPECT_EQ(MatchUILanguage(1033), 0);
}

TEST(CoreEncodings, HexFormsRoundTripAndStopAtABadDigit) {
  const std::u16string text = u"A\u00e9\u30D5\xD83D\xDE00";
  EXPECT_EQ(WideToHexString(u"A\u00e9"), u"004100e9");
  EXPECT_EQ(HexStringToWide(WideToHexString(text)), text);
  EXPECT_EQ(HexStringToWide(u"00410x42"), u"A");
  EXPECT_EQ(HexStringToWide(u"004"), u"");
  const BYTE bytes[] = {0x00, 0xAB, 0x7f};
  EXPECT_EQ(BytesToHexString(bytes, 3), "00ab7f");
  BYTE back[3] = {};
  DWORD size = 0;
  EXPECT_EQ(HexStringToBytes("00ab7f", back, &size), E_OUTOFMEMORY);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(HexStringToBytes("00ab7f", back, &size), S_OK);
  EXPECT_EQ(0, memcmp(back, bytes, 3));
  EXPECT_EQ(HexStringToBytes("zz", back, &size), E_FAIL);
  EXPECT_EQ(UrlEncode("a b/c"), "a+b%2Fc");
}

TEST(CoreEncodings, HexPairsAreReadAsTheRuntimesConversionReadsThem) {
  // Each pair alone through the base-16 conversion: blanks and a sign before
  // the digits are taken, the digits end at the first other character, and
  // only a pair without any digit is refused.
  struct Case {
    const char* text;
    HRESULT result;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"0aff", S_OK, {0x0A, 0xFF}}, {"abc", S_OK, {0xAB, 0x0C}}, {" a", S_OK, {0x0A}}, {"7g", S_OK, {0x07}},
      {"-1", S_OK, {0xFF}},         {"", S_OK, {}},              {"  ", E_FAIL, {}},  {"0aq1", E_FAIL, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BYTE out[4] = {};
    DWORD size = sizeof out;
    ASSERT_EQ(HexStringToBytes(c.text, out, &size), c.result);
    if (c.result == S_OK) EXPECT_EQ(std::vector<BYTE>(out, out + c.bytes.size()), c.bytes);
  }
}

class ProtectedForm : public pal::test::SandboxTest {};

TEST_F(ProtectedForm, RoundTripsAnyText) {
  for (std::string text : {std::string("x"), std::string("Passw0rd!"), std::string("\xE3\x83\x91\xE3\x82\xB9"),
                           std::string(200, 'q'), std::string("a\0b", 3)}) {
    SCOPED_TRACE(text);
    const std::string stored = EncodeProtectedString(text);
    EXPECT_FALSE(stored.empty());
    EXPECT_NE(stored, text);
    EXPECT_EQ(DecodeProtectedString(stored), text);
  }
  EXPECT_EQ(EncodeProtectedString(""), "");
  EXPECT_EQ(DecodeProtectedString(""), "");
}

TEST_F(ProtectedForm, PatternComesFromTheMachineSetting) {
  // With the default pattern "abcd" scrambles to a2 14 33 02.
  EXPECT_EQ(EncodeProtectedString("abcd"), "KhQzAg==");
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kProtectedFormKey, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  const BYTE zero[4] = {0, 0, 0, 0};
  ASSERT_EQ(key.Set(kProtectedFormValue, REG_BINARY, zero), ERROR_SUCCESS);
  EXPECT_EQ(EncodeProtectedString("abcd"), "YWJjZA==");  // plain Base64 of "abcd"
  // A damaged setting keeps the default, so stored values stay readable.
  const BYTE three[3] = {1, 2, 3};
  ASSERT_EQ(key.Set(kProtectedFormValue, REG_BINARY, three), ERROR_SUCCESS);
  EXPECT_EQ(EncodeProtectedString("abcd"), "KhQzAg==");
}

TEST(CoreExpressions, EvaluatesSumsProductsAndParentheses) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2*(3+4)", 14}, {"1/0", 1}, {"1.5 + 2", 3.5}, {"-5", -5}, {"10-2-3", 5}, {"8/2/2", 2}, {"x", 0}, {"", 0},
      {"\t( 1 +\t2 ) * 3", 9}, {"2+x", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExprState s;
    s.text = c.text;
    EXPECT_DOUBLE_EQ(EvalExprSum(s), c.value);
  }
  ExprState deep;
  deep.text = std::string(100000, '(') + "1";
  EXPECT_DOUBLE_EQ(EvalExprSum(deep), 0);  // too deep: given up, not a crash
}

}  // namespace
