// The printf-style formatters: Microsoft's conversions and sizes, the return
// and truncation rules of each family, and text of the other width converted
// in the ANSI code page.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "pal/errors.h"
#include "pal/memory.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

using pal::Format;

// Checks the printf-style formatters by comparing both the text they produce and the value they
// return. Tables of Case rows go through CheckAll where Format returns a string; the functions
// that write to a buffer are called directly, often on a prefilled buffer that shows how far they
// wrote. The fixture supplies the sandbox whose codepage setting decides how text of the other
// width is converted. Message formatting is reached through two helpers, one for an argument array
// and one for a variable argument list. The insert counter at the end needs no sandbox.
struct Case {
  std::u16string got;
  std::u16string expected;
};

// The rows are already formatted when they arrive, so this only compares. Both sides are turned
// into UTF-8 to make a failure readable, and the row number tells apart rows with equal text.
void CheckAll(const std::initializer_list<Case>& cases) {
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << row++ << ": " << pal::ToUtf8(c.expected));
    EXPECT_EQ(pal::ToUtf8(c.got), pal::ToUtf8(c.expected));
  }
}

class FormatTest : public pal::test::SandboxTest {};

TEST_F(FormatTest, TextArgumentsFollowMicrosoftWidthRules) {
  const WCHAR* wide = u"Sample";
  const char* narrow = "4200";
  // In a wide format %s takes wide text and %S narrow, while the h, l and w prefixes fix the width
  // whatever the letter case. Precision cuts before width pads: %8.2S turns "4200" into "42" and
  // then adds six spaces.
  CheckAll({
      {Format(u"%s %S", wide, narrow), u"Sample 4200"},
      {Format(u"%hs|%ls|%ws", narrow, wide, wide), u"4200|Sample|Sample"},
      {Format(u"%c%C%hc%lc", u'\u00E9', 'x', 'y', u'z'), u"\u00E9xyz"},
      {Format(u"[%8s][%-8s][%.3s][%8.2S]", wide, wide, wide, narrow), u"[  Sample][Sample  ][Sam][      42]"},
      {Format(u"[%05s]", u"ab"), u"[000ab]"},  // the runtime pads text with zeros too
      {Format(u"%s|%S", static_cast<const WCHAR*>(nullptr), static_cast<const char*>(nullptr)), u"(null)|(null)"},
      {Format(u"%S", "caf\xE9"), u"caf\u00E9"},  // narrow text is in the ANSI code page (1252)
      {Format(u"%s", std::u16string(u"string object")), u"string object"},
      {Format(u"100%%"), u"100%"},
  });
  // In a narrow format the two letters swap roles, so here %S takes the wide string.
  EXPECT_EQ(Format("%s=%S", "NAME", u"caf\u00E9"), "NAME=caf\xE9");  // wide text into the ANSI code page
}

TEST_F(FormatTest, IntegerSizesHaveWindowsWidths) {
  // The size prefix decides how many bits are kept: 65535 through %hd is -1, and 511 through %hhu
  // is 255. The l prefix means 32 bits here, hence the LONG and ULONG arguments. A pointer prints
  // as 16 upper-case digits with no prefix, and %#x adds none to zero.
  CheckAll({
      {Format(u"%d %i %u", -5, 7, -1), u"-5 7 4294967295"},
      {Format(u"%ld %lu %lx", LONG{INT32_MIN}, ULONG{UINT32_MAX}, ULONG{0xABCDEF01}),
       u"-2147483648 4294967295 abcdef01"},
      {Format(u"%I64d %I64u %I64X", INT64_MIN, UINT64_MAX, uint64_t{0x1234567890ABCDEF}),
       u"-9223372036854775808 18446744073709551615 1234567890ABCDEF"},
      {Format(u"%lld %llx %I32d %I32u", -3LL, 0xFFFFFFFFFFULL, -9, 9u), u"-3 ffffffffff -9 9"},
      {Format(u"%zu %Iu %Id %tx", SIZE_MAX, SIZE_MAX, INT64_MIN, ptrdiff_t{255}),
       u"18446744073709551615 18446744073709551615 -9223372036854775808 ff"},
      {Format(u"%hd %hu %hhd %hhu", 65535, 65535, 255, 511), u"-1 65535 -1 255"},
      {Format(u"%o %#o %#x %#X %#x", 8, 8, 255, 255, 0), u"10 010 0xff 0XFF 0"},
      {Format(u"%p", reinterpret_cast<void*>(0xBEEF)), u"000000000000BEEF"},
  });
}

TEST_F(FormatTest, FlagsWidthAndPrecisionApply) {
  // A precision switches off zero padding, so %08.3d of 7 is five spaces and "007", and a
  // precision of zero prints nothing for the value 0. A negative width passed for * means left
  // alignment with its absolute value; a negative precision counts as none given. The plus and
  // space flags do nothing for unsigned conversions.
  CheckAll({
      {Format(u"[%5d][%-5d][%05d][%+d][% d][%+d]", 42, 42, -42, 42, 42, -42), u"[   42][42   ][-0042][+42][ 42][-42]"},
      {Format(u"[%.3d][%8.3d][%08.3d][%.0d][%.0x]", 7, -7, 7, 0, 0), u"[007][    -007][     007][][]"},
      {Format(u"[%*d][%-*d][%*d]", 4, 1, 4, 2, -4, 3), u"[   1][2   ][3   ]"},
      {Format(u"[%.*s][%.*s]", 2, u"abc", -1, u"abc"), u"[ab][abc]"},
      {Format(u"[%#.3o][%+u][% x]", 8, 5u, 255u), u"[010][5][ff]"},
  });
}

TEST_F(FormatTest, FloatingPointIsTheRuntimesAndIgnoresTheLocale) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Rounding works on the stored binary value: 2.675 lies slightly below its decimal form and
  // gives 2.67, while 0.5 and 2.5 are exact ties and go to the even digits 0 and 2. The # flag
  // keeps the point in "3." and the trailing zeros of %g.
  CheckAll({
      {Format(u"%f %.2f %.0f %.0f %#.0f", 1.5, 2.675, 0.5, 2.5, 3.0), u"1.500000 2.67 0 2 3."},
      {Format(u"%e %E %.3e", 12345.678, 0.000123, 0.0), u"1.234568e+04 1.230000E-04 0.000e+00"},
      {Format(u"%g %g %g %g %G", 0.0001, 0.00001, 123456789.0, 100000.0, 1e-10),
       u"0.0001 1e-05 1.23457e+08 100000 1E-10"},
      {Format(u"%#g %g %.3g %g", 1.0, 1.0, 2.0 / 3.0, 0.0), u"1.00000 1 0.667 0"},
      {Format(u"[%10.3f][%-10.1f][%+f][%010.2f][% .1f]", 3.14159, 2.5, 1.0, -3.14159, 2.0),
       u"[     3.142][2.5       ][+1.000000][-000003.14][ 2.0]"},
      {Format(u"%f %f %F %f %f", inf, -inf, inf, nan, -nan), u"inf -inf INF nan -nan(ind)"},
      {Format(u"%a %A", 1.0, -0.5), u"0x1.0000000000000p+0 -0X1.0000000000000P-1"},
      {Format(u"%Lf %f", 1.25L, -0.0), u"1.250000 -0.000000"},
      {Format(u"%.1f", 1e20), u"100000000000000000000.0"},
      {Format(u"%.3f", 1e-300), u"0.000"},
  });
  // Very long precision is exact and padded, not an allocation of its size.
  EXPECT_EQ(Format(u"%.1200f", 0.5).size(), 1202u);
  EXPECT_EQ(Format(u"%.1200f", 0.5).substr(0, 5), u"0.500");
  // A null buffer with a zero count only measures. One digit, the point and 2147483000 decimals
  // make 2147483002, which still fits an int; the two long conversions on the next line together
  // do not.
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%.2147483000f", 1.0), 2147483002);
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%.2147483000e|%#.2147483000g", 1.0, 1.0), -1);  // longer than an int
}

TEST_F(FormatTest, BadFormatsAreRefusedByTheRuntimeForms) {
  WCHAR buf[32];
  int count = 0;
  for (const WCHAR* fmt : {u"%y", u"abc%", u"%n", u"%Z"}) {
    SCOPED_TRACE(pal::ToUtf8(fmt));
    EXPECT_EQ(_snwprintf(buf, 32, fmt, &count), -1);
    EXPECT_EQ(swprintf_s(buf, 32, fmt, &count), -1);
    // The secure form ran last, and its failure leaves an empty string.
    EXPECT_EQ(buf[0], u'\0');
  }
  EXPECT_EQ(count, 0);  // %n never writes
}

TEST_F(FormatTest, WsprintfStopsAt1024AndKnowsNoFloatingPoint) {
  std::u16string big(2000, u'x');
  // wsprintfW is given no buffer size, so the buffer is larger than its limit of 1024 characters
  // including the NUL. The "#" that survives at index 1024 shows that nothing is written past the
  // terminator.
  std::u16string buf(1100, u'#');
  EXPECT_EQ(wsprintfW(buf.data(), u"%s", big.c_str()), 1023);
  EXPECT_EQ(buf[1022], u'x');
  EXPECT_EQ(buf[1023], u'\0');
  EXPECT_EQ(buf[1024], u'#');

  WCHAR w[64];
  EXPECT_EQ(wsprintfW(w, u"%d-%f-%s", 5, u"x"), 5);  // %f is copied as its letter, taking no argument
  EXPECT_EQ(std::u16string(w), u"5-f-x");
  const std::u16string expected = u"-1 7 FF -9223372036854775808 nar c";
  EXPECT_EQ(wsprintfW(w, u"%ld %lu %lX %I64d %S %c", LONG{-1}, ULONG{7}, ULONG{255}, INT64_MIN, "nar", u'c'),
            static_cast<int>(expected.size()));
  EXPECT_EQ(std::u16string(w), expected);
  char a[64];
  EXPECT_EQ(wsprintfA(a, "%s=%S", "KEY", u"val"), 7);
  EXPECT_EQ(std::string(a), "KEY=val");
}

TEST_F(FormatTest, CountedFormTerminatesOnlyWhenThereIsRoom) {
  // A result of -1 does not mean an untouched buffer: with a count of 3 the first three characters
  // are stored.
  struct Row {
    size_t count;
    int result;
    const char16_t* stored;  // eight characters; the buffer starts as "########"
  } rows[] = {
      {8, 5, u"hello\0##"},
      {5, 5, u"hello###"},  // exactly full: no NUL
      {3, -1, u"hel#####"},
      {0, -1, u"########"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    WCHAR buf[8];
    std::fill(buf, buf + 8, u'#');
    EXPECT_EQ(_snwprintf(buf, r.count, u"%s", u"hello"), r.result);
    // Compared by explicit length, since some rows leave no NUL and one holds a NUL in the middle.
    EXPECT_EQ(std::u16string(buf, 8), std::u16string(r.stored, 8));
  }
  // With no buffer, a zero count returns the length needed; with a buffer, as in the last row
  // above, it returns -1.
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%d", 12345), 5);  // the size query
  char n[4];
  EXPECT_EQ(_snprintf(n, 4, "%d", 12345), -1);
  // All four bytes hold digits, so the string is built by length.
  EXPECT_EQ(std::string(n, 4), "1234");
}

TEST_F(FormatTest, SecureFormWritesAllOrNothing) {
  WCHAR buf[6];
  // Five digits and the NUL fill the six places exactly; the six digits tried next need seven.
  EXPECT_EQ(swprintf_s(buf, 6, u"%d", 12345), 5);
  EXPECT_EQ(std::u16string(buf), u"12345");
  // Cleared first, so that ERANGE can only come from the next call.
  errno = 0;
  EXPECT_EQ(swprintf_s(buf, 6, u"%d", 123456), -1);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(buf[0], u'\0');
  EXPECT_EQ(swprintf_s(buf, u"%s", u"array"), 5);  // the array form takes the size from the type
  char n[4];
  EXPECT_EQ(sprintf_s(n, "%s", "toolong"), -1);
  EXPECT_EQ(n[0], '\0');
  EXPECT_EQ(sprintf_s(n, "%u", 12u), 2);
}

TEST_F(FormatTest, StrsafeCutsAndSaysSo) {
  struct Row {
    // The size includes the NUL: with 9, eight characters of "Sample 42" are kept and the last
    // digit is lost.
    size_t cch;
    HRESULT hr;
    std::u16string text;
  } rows[] = {
      {16, S_OK, u"Sample 42"},
      {10, S_OK, u"Sample 42"},  // nine characters and the NUL fit exactly
      {9, STRSAFE_E_INSUFFICIENT_BUFFER, u"Sample 4"},
      {1, STRSAFE_E_INSUFFICIENT_BUFFER, u""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cch);
    WCHAR buf[16];
    EXPECT_EQ(StringCchPrintfW(buf, r.cch, u"%s %d", u"Sample", 42), r.hr);
    EXPECT_EQ(std::u16string(buf), r.text);
  }
  WCHAR buf[4];
  // Zero leaves no room even for a NUL, so it is an invalid parameter and not a short buffer. A
  // size above STRSAFE_MAX_CCH is refused the same way.
  EXPECT_EQ(StringCchPrintfW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(StringCchPrintfW(buf, STRSAFE_MAX_CCH + 1, u"x"), STRSAFE_E_INVALID_PARAMETER);

  // A PostScript line in a 260-byte buffer: a longer result is cut.
  char line[260];
  std::string long_name(300, 'n');
  EXPECT_EQ(StringCchPrintfA(line, sizeof line, "%s %.3f translate\r\n", long_name.c_str(), 1.5),
            STRSAFE_E_INSUFFICIENT_BUFFER);
  // The cut text keeps 259 characters, and the last byte holds the NUL.
  EXPECT_EQ(std::string(line), std::string(259, 'n'));
  EXPECT_EQ(StringCchPrintfA(line, sizeof line, "%.3f %.3f translate\r\n", 12.5, -0.25), S_OK);
  EXPECT_EQ(std::string(line), "12.500 -0.250 translate\r\n");
}

TEST_F(FormatTest, StrsafeCopyCatAndLength) {
  WCHAR buf[8];
  EXPECT_EQ(StringCchCopyW(buf, 8, u"abc"), S_OK);
  // Three characters, four more and the NUL fill all eight places, so the next append has no room
  // and leaves the text as it was.
  EXPECT_EQ(StringCchCatW(buf, 8, u"defg"), S_OK);
  EXPECT_EQ(std::u16string(buf), u"abcdefg");
  EXPECT_EQ(StringCchCatW(buf, 8, u"h"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"abcdefg");
  // The size passed is what limits the copy, not the array: with 4, three characters and the NUL
  // are written.
  EXPECT_EQ(StringCchCopyW(buf, 4, u"abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"abc");
  // Starts at a value neither call should return, which shows that success writes the length and
  // failure writes zero.
  size_t len = 99;
  EXPECT_EQ(StringCchLengthW(buf, 8, &len), S_OK);
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(StringCchLengthW(u"abcdef", 3, &len), STRSAFE_E_INVALID_PARAMETER);  // no NUL within the count
  EXPECT_EQ(len, 0u);
  // With no NUL among its three characters there is no end to append to, so the result is an
  // invalid parameter and not a short buffer.
  WCHAR full[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(StringCchCatW(full, 3, u"d"), STRSAFE_E_INVALID_PARAMETER);
  char n[4];
  EXPECT_EQ(StringCchCopyA(n, 4, "wxyz"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(n), "wxy");
}

TEST_F(FormatTest, OtherWidthTextUsesTheAnsiCodePage) {
  sandbox_.Set("codepage", "932");
  char buf[64];
  // The narrow form counts bytes, and each of the two characters takes two in code page 932.
  EXPECT_EQ(wsprintfA(buf, "%S", u"\u65E5\u672C"), 4);
  EXPECT_EQ(std::string(buf), "\x93\xFA\x96\x7B");
  // A precision never splits a double-byte character.
  EXPECT_EQ(sprintf_s(buf, "[%.3S]", u"\u65E5\u672C"), 4);
  EXPECT_EQ(std::string(buf), "[\x93\xFA]");
  // In a wide result the precision counts wide characters, so 1 takes both bytes of the first
  // character.
  EXPECT_EQ(Format(u"%S|%.1S", "\x93\xFA\x96\x7B", "\x93\xFA\x96\x7B"), u"\u65E5\u672C|\u65E5");
  sandbox_.Set("codepage", "1252");
  EXPECT_EQ(Format("%S", u"\u0100\u4E00"), "A?");  // best fit, then the default character
}

// With the argument array flag, FormatMessageW reads its last parameter as a pointer to the array
// and not to a va_list, hence the cast. A return of zero becomes "<fail>", so an empty result
// would look like a failure too.
std::u16string Message(DWORD flags, const WCHAR* text, const DWORD_PTR* args) {
  WCHAR buf[256];
  DWORD n = FormatMessageW(flags | FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, text, 0, 0, buf, 256,
                           reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args)));
  return n ? std::u16string(buf, n) : u"<fail>";
}

std::u16string MessageFromList(const WCHAR* text, ...) {
  va_list args;
  va_start(args, text);
  WCHAR buf[256];
  // Without the array flag, the address of a real va_list is passed, and the function fetches the
  // arguments from it in turn.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING, text, 0, 0, buf, 256, &args);
  va_end(args);
  return n ? std::u16string(buf, n) : u"<fail>";
}

TEST_F(FormatTest, MessageFormatterFillsNumberedInserts) {
  // Inserts are numbered from 1, so %2 is 210. A * takes its width from the numbered argument and
  // its value from the next: %4!*d! prints 42 in a width of 6.
  const DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(u"A4"), 210, 297, 6, 42};
  struct Row {
    DWORD flags;
    // A bare newline and %n both become CR LF, while an existing CR LF is not doubled, and %0 ends
    // the message at once. Ignoring inserts leaves %1 as it stands but still expands %n. A format
    // without its closing mark fails the whole call.
    const WCHAR* text;
    std::u16string expected;
  } rows[] = {
      {0, u"%1: %2!d! x %3!d! mm", u"A4: 210 x 297 mm"},
      {0, u"%3!d! then %1", u"297 then A4"},
      {0, u"[%4!*d!][%2!04X!][%1!-4s!]", u"[    42][00D2][A4  ]"},
      {0, u"line\nnext\r\nlast%n", u"line\r\nnext\r\nlast\r\n"},
      {0, u"100%% %. %! %t%r%0 never", u"100% . ! \t\r"},
      {FORMAT_MESSAGE_IGNORE_INSERTS, u"%1 and %2!d! stay%n", u"%1 and %2!d! stay\r\n"},
      {0, u"%1!f!", u"<fail>"},  // no floating point in messages
      {0, u"%1!d", u"<fail>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(pal::ToUtf8(r.text));
    EXPECT_EQ(Message(r.flags, r.text, args), r.expected);
  }
  // The list holds a number and then a string, and the text uses them in the opposite order.
  EXPECT_EQ(MessageFromList(u"%2 of %1!u!", 3u, u"Tray"), u"Tray of 3");
}

TEST_F(FormatTest, MessageFormatterAllocatesOrChecksTheBuffer) {
  const DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(u"Sample")};
  WCHAR* text = nullptr;
  // With the allocate flag, the buffer parameter is the address of a pointer that receives the new
  // block, hence the cast. The caller owns that block and frees it with LocalFree, which returns
  // null on success.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                           u"Printer %1", 0, 0, reinterpret_cast<LPWSTR>(&text), 0,
                           reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args)));
  // "Printer " is 8 characters and "Sample" 6. The test stops here on a mismatch, before the
  // pointer is read.
  ASSERT_EQ(n, 14u);
  EXPECT_EQ(std::u16string(text), u"Printer Sample");
  EXPECT_EQ(LocalFree(text), nullptr);

  WCHAR small[8];
  // Cleared first, so the error checked below comes from this call, whose 14 characters do not fit
  // in 8.
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"Printer %1", 0, 0, small, 8,
                           reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args))),
            0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(FormatTest, MessageFormatterKnowsTheSystemTextsOfErrors) {
  struct Row {
    // Plain system error codes and an HRESULT such as E_ACCESSDENIED are both looked up.
    DWORD id;
    std::u16string expected;
  } rows[] = {
      {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
      {static_cast<DWORD>(E_ACCESSDENIED), u"Access is denied.\r\n"},
      {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    WCHAR buf[1024];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, r.id, 0x400, buf,
                             1024, nullptr);
    // Built from the returned length, so a failed lookup gives an empty string and a mismatch.
    EXPECT_EQ(std::u16string(buf, n), r.expected);
  }
  WCHAR buf[64];
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x2468ACE, 0, buf, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

}  // namespace

TEST(MessageInserts, HighestInsertCountsWidthsFromArguments) {
  struct Row {
    const WCHAR* text;
    // The highest argument number the text refers to, which is how many arguments a caller must
    // supply. In %1!*d! the width is argument 1 and the value argument 2; %2!*.*s! uses 2, 3 and
    // 4. The escapes %%, %n and %0 count for nothing, and %12 is read as one two-digit number.
    size_t highest;
  } rows[] = {
      {u"", 0},
      {u"plain %% %n %0", 0},
      {u"%1 and %2", 2},
      {u"%3 before %1", 3},
      {u"%12 of many", 12},
      {u"%1!*d!", 2},       // the width is the next argument
      {u"%2!*.*s! x", 4},
      {u"%1!s", 1},         // no closing mark
      {u"trailing %", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(pal::ToUtf8(r.text));
    EXPECT_EQ(pal::HighestMessageInsert(r.text), r.highest);
  }
  // Null text counts as having no inserts.
  EXPECT_EQ(pal::HighestMessageInsert(nullptr), 0u);
}
