/*
 * Checks the Windows system calls of the pal layer, from locale data and version queries to names,
 * command-line splitting and MCI, against tables of expected results. Most tests write string
 * settings into a sandbox and then call the API, so the settings are the input, and the returned
 * value, buffer size and last error are the output. Loops whose rows leave some settings unset
 * build a sandbox per row, so that nothing carries over. The command-line tests use no settings;
 * one of them replaces the process's command line and another compares what a spawned peer process
 * prints.
 */
#include "pal/system.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/memory.h"
#include "pal/mmsystem.h"
#include "pal/strings.h"
#include "sandbox.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn below so that the peer
// gets this process's environment.
extern char** environ;

namespace {

// Adds nothing to the sandbox fixture but a name to group the tests; they change settings through
// the inherited sandbox_.
class SystemTest : public pal::test::SandboxTest {};

// -- Languages and locale data --------------------------------------------

TEST_F(SystemTest, LanguagesComeFromTheSettings) {
  // A null setting stays unset, so its row shows the fallback: with only language set to "0x0411"
  // the other two follow it. Numbers are read in both bases, as "1031" is decimal for 0x0407.
  struct Case {
    const char* language;
    const char* uilanguage;
    const char* systemlanguage;
    LANGID user, ui, system;
  } cases[] = {
      {nullptr, nullptr, nullptr, 0x0409, 0x0409, 0x0409}, {"0x0411", nullptr, nullptr, 0x0411, 0x0411, 0x0411},
      {"1031", nullptr, nullptr, 0x0407, 0x0407, 0x0407},  {"0x0407", "0x0409", "0x040C", 0x0407, 0x0409, 0x040C},
      {"zz", "0x", "0x10000", 0x0409, 0x0409, 0x0409},  // unreadable: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language ? c.language : "(none)");
    // One sandbox per row, so that a null field means unset and not left over from the row before.
    pal::test::Sandbox box;
    if (c.language) box.Set("language", c.language);
    if (c.uilanguage) box.Set("uilanguage", c.uilanguage);
    if (c.systemlanguage) box.Set("systemlanguage", c.systemlanguage);
    EXPECT_EQ(GetUserDefaultLangID(), c.user);
    EXPECT_EQ(GetUserDefaultUILanguage(), c.ui);
    // Both system queries share one expected value, because systemlanguage drives the two of them.
    EXPECT_EQ(GetSystemDefaultLangID(), c.system);
    EXPECT_EQ(GetSystemDefaultUILanguage(), c.system);
  }
}

TEST_F(SystemTest, TheUsersNationComesFromTheSetting) {
  // An id comes back only for a nation query with a readable, non-zero setting. A region query
  // gives GEOID_NOT_AVAILABLE even when the setting holds 94.
  struct Case {
    const char* geoid;
    GEOCLASS geoClass;
    GEOID expected;
  } cases[] = {
      {nullptr, GEOCLASS_NATION, GEOID_NOT_AVAILABLE}, {"94", GEOCLASS_NATION, 94},
      {"94", GEOCLASS_REGION, GEOID_NOT_AVAILABLE},    {"x94", GEOCLASS_NATION, GEOID_NOT_AVAILABLE},
      {"0", GEOCLASS_NATION, GEOID_NOT_AVAILABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geoid ? c.geoid : "(none)");
    pal::test::Sandbox box;
    if (c.geoid) box.Set("geoid", c.geoid);
    EXPECT_EQ(GetUserGeoID(c.geoClass), c.expected);
  }
}

// Runs the two-call size protocol: a null buffer with size 0 asks for the length, NUL included,
// and the second call must report that same length. For the text "1" n is 2, and dropping the last
// unit leaves "1" to compare. A failed query gives "(failed)", which equals none of the expected
// strings, so the caller's comparison shows it.
std::u16string LocaleText(LCID locale, DWORD type) {
  int n = GetLocaleInfoW(locale, type, nullptr, 0);
  if (n <= 0) return u"(failed)";
  std::u16string text(static_cast<size_t>(n), u'?');
  EXPECT_EQ(GetLocaleInfoW(locale, type, text.data(), n), n);
  text.pop_back();
  return text;
}

TEST_F(SystemTest, LocaleFieldsHaveTheValuesOfEachLanguage) {
  // Numeric fields also come back as text, hence strings throughout. A measure of "1" is the US
  // system and "0" metric; the date order is "0" for month first, "1" for day first and "2" for
  // year first. Only 0x0409 has measure "1" and order "0" here.
  struct Case {
    LANGID language;
    const char16_t* country;
    const char16_t* measure;
    const char16_t* decimal;
    const char16_t* date_order;
  } cases[] = {
      {0x0409, u"1", u"1", u".", u"0"},   {0x0809, u"44", u"0", u".", u"1"}, {0x1009, u"2", u"0", u".", u"2"},
      {0x0407, u"49", u"0", u",", u"1"},  {0x040C, u"33", u"0", u",", u"1"}, {0x0411, u"81", u"0", u".", u"2"},
      {0x0804, u"86", u"0", u".", u"2"},  {0x0419, u"7", u"0", u",", u"1"},  {0x0408, u"30", u"0", u",", u"1"},
      {0x0402, u"359", u"0", u",", u"1"}, {0x080A, u"52", u"0", u".", u"1"}, {0x0416, u"55", u"0", u",", u"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    pal::test::Sandbox box;
    // to_string writes decimal, so 0x0407 is set as "1031".
    box.Set("language", std::to_string(c.language));
    EXPECT_EQ(LocaleText(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), c.country);
    EXPECT_EQ(LocaleText(LOCALE_USER_DEFAULT, LOCALE_IMEASURE), c.measure);
    EXPECT_EQ(LocaleText(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), c.decimal);
    EXPECT_EQ(LocaleText(LOCALE_USER_DEFAULT, LOCALE_IDATE), c.date_order);
    // The same locale asked by its own LCID.
    EXPECT_EQ(LocaleText(MAKELCID(c.language, SORT_DEFAULT), LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE), c.country);
  }
}

TEST_F(SystemTest, LocaleInfoFollowsTheSizeProtocol) {
  // This language has country code "7" and a comma as decimal sign. Each is one character, so each
  // needs 2 units with its NUL, which is where the sizes and results in the table come from.
  sandbox_.Set("language", "0x0419");
  // Eight units is the largest size a row passes; a row with a larger size needs a larger buffer.
  WCHAR buffer[8];
  DWORD number = 0;
  // A success returns the units with the NUL counted, a failure returns 0. The expected error of a
  // success is 0 because the loop clears the last error first.
  struct Case {
    const char* what;
    LCID locale;
    DWORD type;
    int size;
    int result;
    DWORD error;
  } cases[] = {
      {"size query", LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, 0, 2, 0},
      {"exact room", LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, 2, 2, 0},
      {"no room for the NUL", LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, 1, 0, ERROR_INSUFFICIENT_BUFFER},
      {"system default", LOCALE_SYSTEM_DEFAULT, LOCALE_IDATE, 8, 2, 0},
      {"unknown field", LOCALE_USER_DEFAULT, 0x7777, 8, 0, ERROR_INVALID_FLAGS},
      {"number of a text field", LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, 8, 0,
       ERROR_INVALID_FLAGS},
      {"unknown locale", 0x0001, LOCALE_ICOUNTRY, 8, 0, ERROR_INVALID_PARAMETER},
      {"negative size", LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, -1, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    // Only the size query passes null. The row with size -1 gets a real buffer, so that the
    // negative size is the one thing wrong with it.
    EXPECT_EQ(GetLocaleInfoW(c.locale, c.type, c.size ? buffer : nullptr, c.size), c.result);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // As a number the field fills one DWORD.
  EXPECT_EQ(
      GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2),
      2);
  // Sizes count WCHARs, so the 2 passed and returned above are the four bytes of a DWORD. The
  // value is the number 7, not the digit's character code 0x37.
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, nullptr, 0), 2);
}

// -- Windows version -------------------------------------------------------

TEST_F(SystemTest, VersionComesFromTheSettingsInBothRecordSizes) {
  // The size field tells the call which record the pointer leads to, so it must be set beforehand.
  // The cast is needed because the parameter has the type of the shorter record.
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  // With no version settings the answer is 10.0 build 19045, a workstation without a service pack.
  EXPECT_EQ(ex.dwMajorVersion, 10u);
  EXPECT_EQ(ex.dwMinorVersion, 0u);
  EXPECT_EQ(ex.dwBuildNumber, 19045u);
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_EQ(ex.szCSDVersion[0], 0);

  // The same record is filled again, its size field still valid from before. The new settings must
  // show at once, so an answer kept from the first call would fail here.
  sandbox_.Set("windows.version", "6.1.7601");
  sandbox_.Set("windows.servicepack", "1");
  sandbox_.Set("windows.producttype", "server");
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.dwBuildNumber, 7601u);
  EXPECT_EQ(ex.wServicePackMajor, 1);
  EXPECT_EQ(ex.wProductType, VER_NT_SERVER);
  // The text is built from the service pack number: "1" becomes "Service Pack 1", while the unset
  // default above left it empty.
  EXPECT_EQ(pal::WideView(ex.szCSDVersion), u"Service Pack 1");

  OSVERSIONINFOW plain{};
  plain.dwOSVersionInfoSize = sizeof plain;
  ASSERT_TRUE(GetVersionExW(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 6u);
  OSVERSIONINFOA narrow{};
  narrow.dwOSVersionInfoSize = sizeof narrow;
  ASSERT_TRUE(GetVersionExA(&narrow));
  EXPECT_EQ(narrow.dwMinorVersion, 1u);
  EXPECT_STREQ(narrow.szCSDVersion, "Service Pack 1");

  // The size must match a record exactly. The wide records take 276 and 284 bytes: 148 is the
  // narrow record, which the wide call refuses, 280 lies between the two and 300 is beyond both.
  for (DWORD size : {0u, 148u, 280u, 300u}) {
    SCOPED_TRACE(size);
    ex.dwOSVersionInfoSize = size;
    EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  }
}

TEST_F(SystemTest, ConditionMaskPacksThreeBitsPerField) {
  ULONGLONG mask = 0;
  mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  // VER_GREATER_EQUAL is 3, shifted by three bits times the position of the field's type bit.
  // Minor is bit 0 and gives 3, major is bit 1 and gives 0x18, service pack major is bit 5 and
  // gives 0x18000; together 0x1801B. The product type is bit 7, hence the shift by 21 in the next
  // check.
  EXPECT_EQ(mask, 0x1801Bull);
  EXPECT_EQ(VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL), 1ull << 21);
  // With no field or no condition there is nothing to store, and the mask comes back as it was
  // given.
  EXPECT_EQ(VerSetConditionMask(5, 0, VER_EQUAL), 5ull);
  EXPECT_EQ(VerSetConditionMask(5, VER_MAJORVERSION, 0), 5ull);
}

TEST_F(SystemTest, VerifyVersionComparesMajorMinorAndServicePackAsOneVersion) {
  // The parts are compared from major to service pack, and a lower part counts only when those
  // above it are equal. So 10.0 satisfies "at least 6.2" although its minor 0 is below 2, while
  // 6.1 with service pack 1 fails "at least 6.1 service pack 2" on the last part alone.
  struct Case {
    const char* system;
    const char* service_pack;
    DWORD major, minor;
    WORD sp;
    BYTE condition;
    bool expected;
  } cases[] = {
      {"10.0.19045", nullptr, 6, 2, 0, VER_GREATER_EQUAL, true},  // Windows 8 or later on Windows 10
      {"6.1.7601", "1", 6, 2, 0, VER_GREATER_EQUAL, false},
      {"6.1.7601", "1", 6, 1, 0, VER_GREATER_EQUAL, true},
      {"6.1.7601", "1", 6, 1, 2, VER_GREATER_EQUAL, false},
      {"6.0.6002", "2", 6, 0, 0, VER_GREATER_EQUAL, true},
      {"5.1.2600", "3", 6, 0, 0, VER_GREATER_EQUAL, false},
      {"6.1.7601", nullptr, 6, 1, 0, VER_EQUAL, true},
      {"6.1.7601", nullptr, 6, 2, 0, VER_LESS, true},
      {"10.0.22631", nullptr, 10, 0, 0, VER_GREATER, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.system << " vs " << c.major << "." << c.minor << " sp" << c.sp);
    // The sandbox must be new: the VER_EQUAL row expects service pack 0 right after a row that set
    // "3".
    pal::test::Sandbox box;
    box.Set("windows.version", c.system);
    if (c.service_pack) box.Set("windows.servicepack", c.service_pack);
    OSVERSIONINFOEXW want{};
    want.dwOSVersionInfoSize = sizeof want;
    want.dwMajorVersion = c.major;
    want.dwMinorVersion = c.minor;
    want.wServicePackMajor = c.sp;
    // Each field named in the type mask below gets its condition here, the same one for all three,
    // so that they act as a single version.
    ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, c.condition);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, c.condition);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, c.condition);
    SetLastError(0);
    EXPECT_EQ(VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE,
              c.expected);
    if (!c.expected) {
      // This error marks a comparison that came out false; a malformed request gives 160 instead,
      // as the next test shows.
      EXPECT_EQ(GetLastError(), ERROR_OLD_WIN_VERSION);
    }
  }
}

TEST_F(SystemTest, VerifyVersionTellsServersFromWorkstations) {
  // The version fields can stay zero, because only the fields named in the type mask take part.
  OSVERSIONINFOEXW want{};
  want.dwOSVersionInfoSize = sizeof want;
  want.wProductType = VER_NT_WORKSTATION;
  ULONGLONG mask = VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL);
  EXPECT_TRUE(VerifyVersionInfoW(&want, VER_PRODUCT_TYPE, mask));
  // The request and the mask stay the same, so the setting alone turns the answer.
  sandbox_.Set("windows.producttype", "server");
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_PRODUCT_TYPE, mask));
  EXPECT_EQ(GetLastError(), ERROR_OLD_WIN_VERSION);

  // An empty type mask asks for nothing, and the zero condition mask further down leaves the field
  // without a comparison. Both count as bad arguments, not as a version that does not match.
  EXPECT_FALSE(VerifyVersionInfoW(&want, 0, mask));
  EXPECT_EQ(GetLastError(), 160u);  // ERROR_BAD_ARGUMENTS
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_PRODUCT_TYPE, 0));
  EXPECT_EQ(GetLastError(), 160u);
}

TEST_F(SystemTest, ProcessIsNative64Bit) {
  SYSTEM_INFO info{}, native{};
  GetSystemInfo(&info);
  GetNativeSystemInfo(&native);
#if defined(__x86_64__)
  EXPECT_EQ(native.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
#endif
  // On Windows the two calls differ for a 32-bit process on a 64-bit system, so equal answers go
  // with a native process. This holds on processors other than x86-64 too.
  EXPECT_EQ(info.wProcessorArchitecture, native.wProcessorArchitecture);
  EXPECT_EQ(native.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
  EXPECT_GE(native.dwNumberOfProcessors, 1u);
  // Starts as TRUE so that the check for FALSE proves the call wrote the result.
  BOOL wow64 = TRUE;
  EXPECT_TRUE(IsWow64Process(reinterpret_cast<HANDLE>(-1), &wow64));  // the current process
  EXPECT_FALSE(wow64);
}

// -- User and computer names -----------------------------------------------

TEST_F(SystemTest, UserNameFollowsTheSizeProtocolWithTheNul) {
  WCHAR buffer[16] = {};
  // A null buffer with size 0 is a size query: the call fails but still writes the size it needs.
  DWORD size = 0;
  EXPECT_FALSE(GetUserNameW(nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 5u);  // "user" and its NUL
  sandbox_.Set("user", "kim");
  // "kim" needs 4 units with its NUL. A size of 3 has room for the letters only and is refused,
  // and size comes back as 4 on success and failure alike.
  struct Case {
    DWORD size;
    bool ok;
    DWORD size_after;
  } cases[] = {{0, false, 4}, {3, false, 4}, {4, true, 4}, {16, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // size is both capacity and result, so it is loaded again for each row; otherwise the 4
    // written by the row before would be the capacity.
    size = c.size;
    SetLastError(0);
    EXPECT_EQ(GetUserNameW(buffer, &size) != FALSE, c.ok);
    EXPECT_EQ(size, c.size_after);
    EXPECT_EQ(GetLastError(), c.ok ? 0u : ERROR_INSUFFICIENT_BUFFER);
    if (c.ok) {
      EXPECT_EQ(pal::WideView(buffer), u"kim");
    }
  }
  EXPECT_FALSE(GetUserNameW(buffer, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SystemTest, ComputerNameCountsTheNulOnlyWhenTheBufferIsShort) {
  sandbox_.Set("computer", "PRINTHOST");
  WCHAR buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // The name has 9 characters. A short buffer reports 10, the room needed with the NUL, while a
  // success reports 9, the length without it. GetUserNameW above counts the NUL in both.
  struct Case {
    DWORD size;
    bool ok;
    DWORD size_after;
  } cases[] = {{0, false, 10}, {9, false, 10}, {10, true, 9}, {16, true, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    DWORD size = c.size;
    SetLastError(0);
    EXPECT_EQ(GetComputerNameW(buffer, &size) != FALSE, c.ok);
    EXPECT_EQ(size, c.size_after);
    // The error for a short buffer is also not the one GetUserNameW gives.
    EXPECT_EQ(GetLastError(), c.ok ? 0u : ERROR_BUFFER_OVERFLOW);
    if (c.ok) {
      EXPECT_EQ(pal::WideView(buffer), u"PRINTHOST");
    }
  }
}

TEST_F(SystemTest, ComputerNameIsAtMostFifteenCharacters) {
  // These 18 characters are cut to 15. A long name thus succeeds in a buffer of 16 and does not
  // fail for want of room.
  sandbox_.Set("computer", "PRINTSERVER-FLOOR3");
  WCHAR buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(buffer, &size));
  EXPECT_EQ(size, 15u);
  EXPECT_EQ(pal::WideView(buffer), u"PRINTSERVER-FLO");
}

TEST_F(SystemTest, ComputerNameDefaultsToTheHostNameInCapitals) {
  // gethostname need not end a truncated name with a NUL. The array is zeroed and its last byte is
  // held back from the call, so the string is terminated either way.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  std::string expected(host);
  // Without a dot find gives npos, and the minimum is then 15. A host called "build7.lan" gives
  // "build7", which the loop turns into "BUILD7".
  expected = expected.substr(0, std::min(expected.find('.'), size_t{15}));
  // toupper is undefined for negative values other than EOF, so a char goes through unsigned char
  // first.
  for (char& ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  WCHAR buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(buffer, &size));
  EXPECT_EQ(pal::ToUtf8(pal::WideView(buffer)), expected);
}

// -- Command line ----------------------------------------------------------

std::vector<std::u16string> Split(const char16_t* line) {
  int count = -1;
  LPWSTR* argv = CommandLineToArgvW(line, &count);
  std::vector<std::u16string> args;
  // A failed call gives an empty list, which matches no row of the table, since each expects at
  // least a program name.
  if (!argv) return args;
  // The strings are copied before LocalFree, because they are released together with the array.
  for (int i = 0; i < count; ++i) args.emplace_back(argv[i]);
  // One entry follows the counted ones, a null pointer as at the end of main's argv.
  EXPECT_EQ(argv[count], nullptr);
  LocalFree(argv);
  return args;
}

TEST(CommandLine, SplitsByTheWindowsRules) {
  // After the program name, backslashes before a quote count in pairs, and an odd one makes the
  // quote plain. With four backslashes after "a", two remain and the quote ends the quoting, so
  // "b" joins the argument and the blank ends it; the quote after "c" opens again and lasts to the
  // end of the line, giving "c d". In the row with three quotes on each side of "a", the first
  // opens, and the next two yield one quote and close.
  struct Case {
    const char16_t* line;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"setup.exe", {u"setup.exe"}},
      {u"setup.exe a b   c", {u"setup.exe", u"a", u"b", u"c"}},
      {u"\"C:\\Program Files\\Vendor\\setup.exe\" /s", {u"C:\\Program Files\\Vendor\\setup.exe", u"/s"}},
      // The program name keeps its backslashes, even before a quote.
      {u"C:\\dir\\\"x y\" z", {u"C:\\dir\\\"x", u"y z"}},
      {u"p \"a b\" c", {u"p", u"a b", u"c"}},
      {u"p a\\\\b", {u"p", u"a\\\\b"}},          // backslashes alone are plain
      {u"p a\\\"b", {u"p", u"a\"b"}},            // \" is a quote
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},      // \\\" is a backslash and a quote
      {u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},  // \\" is a backslash, then the quote ends
      {u"p \"a\\\\\\\\\"b c\" d", {u"p", u"a\\\\b", u"c d"}},
      {u"p \"\" x", {u"p", u"", u"x"}},            // an empty argument
      {u"p a\"b c\"d e", {u"p", u"ab cd", u"e"}},  // quotes inside an argument
      {u"p \"a\"\"b\" c", {u"p", u"a\"b c"}},      // "" inside quotes: a quote, and the quotes end
      {u"p \"\"\"a\"\"\" b", {u"p", u"\"a\"", u"b"}},
      {u"p\ta\t\"b\tc\"  ", {u"p", u"a", u"b\tc"}},  // tabs separate; trailing blanks add nothing
      {u" p a", {u"", u"p", u"a"}},                  // a leading blank: an empty program name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.line));
    EXPECT_EQ(Split(c.line), c.args);
  }
}

TEST(CommandLine, EmptyLineGivesTheProgramAndNullCountIsRefused) {
  auto args = Split(u"");
  ASSERT_EQ(args.size(), 1u);
  EXPECT_NE(args[0].find(u"pal_tests"), std::u16string::npos);
  // Searching backwards from position 0 can match only at the start, so this checks that the path
  // begins with drive Z.
  EXPECT_EQ(args[0].rfind(u"Z:\\", 0), 0u);
  EXPECT_EQ(CommandLineToArgvW(u"a b", nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CommandLine, IsSettableAndEarlierAnswersStayValid) {
  LPWSTR before = GetCommandLineW();
  // A copy of the characters, not a second pointer, so the later comparison notices if the storage
  // behind before is overwritten.
  std::u16string kept = pal::WideView(before).data();
  pal::testing::SetCommandLine(u"\"C:\\Setup\\setup.exe\" /lang 1041");
  EXPECT_EQ(pal::WideView(GetCommandLineW()), u"\"C:\\Setup\\setup.exe\" /lang 1041");
  EXPECT_EQ(pal::WideView(before), kept);
  auto args = Split(GetCommandLineW());
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], u"C:\\Setup\\setup.exe");
}

TEST(CommandLine, CarriesTheProcessArgumentsBackUnchanged) {
  // The peer process prints what CommandLineToArgvW finds in its command line.
  std::vector<std::string> args = {
      "args", "plain", "two words", "", "say \"hi\"", "C:\\dir\\", "a\\\\\"b", "tab\there", "\xE6\x97\xA5\xE6\x9C\xAC"};
  std::string path = std::string(PAL_TEST_BIN_DIR) + "/sync_peer";
  // The pointers lead into path and args, so neither may be changed or destroyed before the spawn.
  std::vector<char*> argv = {path.data()};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes its standard output into the pipe and gives up its copy of the read end.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The read loop ends only when no write end is open, so with this copy left open it would wait
  // forever.
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // Waiting comes after the pipe is drained: a child with more output than the pipe holds would
  // block in its write and never exit.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // One line per argument, starting with "args"; the program path in front of it is not expected
  // back.
  std::string expected;
  for (const auto& a : args) expected += a + "\n";
  EXPECT_EQ(text, expected);
}

}  // namespace

// The PC has no multimedia devices: a CD audio device opened by its type id
// is not there, and nothing can be closed.
TEST(MciTest, NoDeviceOpensOnAPcWithoutOne) {
  MCI_OPEN_PARMSW open{};
  // A value that the failed open must replace with 0, as checked below.
  open.wDeviceID = 77;
  // With MCI_OPEN_TYPE_ID this pointer field carries a number, not the address of a string.
  open.lpstrDeviceType = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(MCI_DEVTYPE_CD_AUDIO));
  EXPECT_EQ(mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, reinterpret_cast<DWORD_PTR>(&open)),
            MCIERR_DEVICE_NOT_INSTALLED);
  EXPECT_EQ(open.wDeviceID, 0u);
  EXPECT_EQ(mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE, 0), MCIERR_NULL_PARAMETER_BLOCK);
  MCI_GENERIC_PARMS close{};
  // The id is 0 after the failed open, and closing it is refused.
  EXPECT_EQ(mciSendCommandW(open.wDeviceID, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close)),
            MCIERR_INVALID_DEVICE_ID);
  // The parameter block is null here too, yet the error is about the command, so an unknown
  // command is refused before its parameters matter.
  EXPECT_EQ(mciSendCommandW(0, 0x0806 /* play */, 0, 0), MCIERR_UNRECOGNIZED_COMMAND);
}
