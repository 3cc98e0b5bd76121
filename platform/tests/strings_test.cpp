// Wide-string calls: comparison rules (ordinal with ASCII folding for the
// runtime, linguistic for kernel32), case mapping, copying and number parsing
// with the Windows runtime's limits.
#include "pal/strings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>

namespace {

// Reduces a result to -1, 0 or 1, so the runtime table checks just the direction of a comparison
// and not its size: 5 gives 1 - 0 = 1, and -32 gives 0 - 1 = -1.
int Sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(WideCompare, RuntimeFoldsOnlyAsciiLettersToLowerCase) {
  struct Case {
    const WCHAR* a;
    const WCHAR* b;
    int sign;
  } cases[] = {
      {u"Letter", u"LETTER", 0}, {u"A4", u"a5", -1},
      {u"_", u"A", -1},           // folded to lower case, so '_' (0x5F) sorts before 'a' (0x61)
      {u"\u00E9", u"\u00C9", 1},  // no folding beyond ASCII
      {u"abc", u"ab", 1},        {u"", u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.a) + " / " + pal::ToUtf8(c.b));
    EXPECT_EQ(Sign(_wcsicmp(c.a, c.b)), c.sign);
    EXPECT_EQ(Sign(_wcsicoll(c.a, c.b)), c.sign);
  }
  // The count decides the result: seven characters stop after "printer", while the eighth brings
  // in '1' against '2'.
  EXPECT_EQ(_wcsnicmp(u"PRINTER1", u"printer2", 7), 0);
  EXPECT_NE(_wcsnicmp(u"PRINTER1", u"printer2", 8), 0);
  // A null argument has an exact expected value, so this check does not go through Sign.
  EXPECT_EQ(_wcsicmp(nullptr, u"x"), INT_MAX);
}

TEST(WideCompare, KernelCompareIsLinguistic) {
  struct Case {
    const WCHAR* a;
    const WCHAR* b;
    int cmp;   // lstrcmpW
    int cmpi;  // lstrcmpiW
  } cases[] = {
      {u"Printer", u"PRINTER", -1, 0},  // lower case first, equal without case
      {u"a", u"B", -1, -1},             // alphabetical, not by code
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", -1, 0},
      {u"resume", u"r\u00E9sum\u00E9", -1, -1},  // accents break ties only
      {u"r\u00E9sum\u00E9", u"resumes", -1, -1},
      {u"coop", u"co-op", -1, -1},  // the hyphen counts last
      {u"10", u"9", -1, -1},        // text, not numbers
      {u"_x", u"1", -1, -1},        // symbols before digits before letters
      {u"9", u"a", -1, -1},
      {u"", u"a", -1, -1},
      {nullptr, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(pal::WideView(c.a)) + " / " + pal::ToUtf8(pal::WideView(c.b)));
    // Results are compared without Sign, so exactly -1, 0 or 1 is required here. Swapping the
    // arguments must also negate the result, which is why the table lists each pair in one order
    // only.
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.cmp);
    EXPECT_EQ(lstrcmpW(c.b, c.a), -c.cmp);
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.cmpi);
  }
}

TEST(WideCase, CharUpperAndLowerMapStringsAndSingleCharacters) {
  // The text is an array and not a literal because both calls write into it and return the same
  // pointer. U+00DF has no single-character capital and stays, while U+00FF maps to U+0178,
  // outside its own Latin-1 block.
  WCHAR s[] = u"stra\u00DFe \u00E4\u00F6\u00FC \u00FF \u0451 x1";
  EXPECT_EQ(CharUpperW(s), s);
  EXPECT_EQ(std::u16string(s), u"STRA\u00DFE \u00C4\u00D6\u00DC \u0178 \u0401 X1");
  // Works on the buffer that the call above left in capitals, so it checks the way back to the
  // starting text.
  EXPECT_EQ(std::u16string(CharLowerW(s)), u"stra\u00DFe \u00E4\u00F6\u00FC \u00FF \u0451 x1");
  // The single-character form: the character travels in the pointer's low word.
  auto one = [](LPWSTR (*fn)(LPWSTR), char16_t c) {
    return static_cast<char16_t>(reinterpret_cast<uintptr_t>(fn(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(c)))));
  };
  EXPECT_EQ(one(CharUpperW, u'a'), u'A');
  EXPECT_EQ(one(CharUpperW, u'\u00E9'), u'\u00C9');
  EXPECT_EQ(one(CharLowerW, u'Z'), u'z');
  EXPECT_EQ(one(CharUpperW, u'1'), u'1');
}

TEST(WideCopy, LengthCopyAndConcatenate) {
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenA("abcd"), 4);
  struct Case {
    // The limit counts the terminator: 4 leaves room for "abc", 7 fits all six letters exactly,
    // and 1 leaves an empty string.
    int max;
    std::u16string expected;
  } cases[] = {{1, u""}, {4, u"abc"}, {7, u"abcdef"}, {50, u"abcdef"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    // Left uninitialised, so the comparison below holds only if the call writes the terminator
    // itself.
    WCHAR buf[64];
    EXPECT_EQ(lstrcpynW(buf, u"abcdef", c.max), buf);
    EXPECT_EQ(std::u16string(buf), c.expected);
  }
  WCHAR buf[16] = u"keep";
  EXPECT_EQ(lstrcpynW(buf, u"x", 0), buf);  // nothing written
  EXPECT_EQ(std::u16string(buf), u"keep");
  EXPECT_EQ(lstrcpynW(nullptr, u"x", 4), nullptr);
  EXPECT_EQ(std::u16string(lstrcatW(lstrcpyW(buf, u"ab"), u"cd")), u"abcd");
  char n[8];
  EXPECT_EQ(std::string(lstrcpyA(n, "narrow")), "narrow");
}

// Values past either end stick to the nearest limit: 2147483648 is one too many and gives INT_MAX,
// while -2147483648 still fits as it is. Reading is decimal only, so "0x10" stops at the x with 0.
TEST(WideNumbers, WtoiClampsAndReadsUnicodeDigits) {
  struct Case {
    const WCHAR* text;
    int value;
  } cases[] = {
      {u"42", 42},
      {u"  -17xyz", -17},
      {u"\t\n+5", 5},
      {u"", 0},
      {u"abc", 0},
      {u"-0", 0},
      {u"2147483647", INT_MAX},
      {u"2147483648", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"-2147483649", INT_MIN},
      {u"99999999999", INT_MAX},
      {u"\uFF11\uFF12\uFF13", 123},  // fullwidth digits
      {u"0x10", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    EXPECT_EQ(_wtoi(c.text), c.value);
    EXPECT_EQ(_wtol(c.text), c.value);
  }
}

TEST(WideNumbers, WcstolHonoursBaseAndEnd) {
  struct Case {
    const WCHAR* text;
    int base;
    LONG value;
    // Counts characters from the start of the text, with leading spaces and sign included: "  -101
    // " uses 2 + 1 + 3 = 6. It is 0 when no digits were found, even if spaces were passed over. An
    // overflowing number is still read to its last digit.
    size_t end;
    bool range_error;
  } cases[] = {
      {u"0x1A", 0, 26, 4, false},
      {u"0x1A", 16, 26, 4, false},
      {u"0xg", 16, 0, 1, false},  // "0" is the number, x is not used
      {u"017", 0, 15, 3, false},
      {u"z", 36, 35, 1, false},
      {u"  -101 ", 2, -5, 6, false},
      {u"12", 1, 0, 0, false},  // bad base: nothing read
      {u"  ", 10, 0, 0, false},
      {u"4294967296", 10, INT32_MAX, 10, true},  // long is 32 bits
      {u"-80000001", 16, INT32_MIN, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    WCHAR* end = nullptr;
    // A successful conversion leaves errno alone, so without this reset an ERANGE from an earlier
    // row would be taken for an error in this one.
    errno = 0;
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.value);
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.end);
    EXPECT_EQ(errno == ERANGE, c.range_error);
  }
  struct UCase {
    const WCHAR* text;
    ULONG value;
    bool range_error;
  } ucases[] = {
      {u"4294967295", UINT32_MAX, false},       {u"-1", UINT32_MAX, false},  // negated in the unsigned type
      {u"-50", static_cast<ULONG>(-50), false}, {u"4294967296", UINT32_MAX, true}, {u"0xFFFFFFFF", UINT32_MAX, false},
  };
  for (const UCase& c : ucases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    errno = 0;
    // Base 0 lets the prefix choose, so "0xFFFFFFFF" is read as hexadecimal. "-1" and "4294967296"
    // both return UINT32_MAX, and errno alone tells the wrapped value from the overflow.
    EXPECT_EQ(wcstoul(c.text, nullptr, 0), c.value);
    EXPECT_EQ(errno == ERANGE, c.range_error);
  }
}

}  // namespace
