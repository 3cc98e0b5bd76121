/*
 * Checks the base layer that other code leans on: the per-thread last error, the packing of Win32
 * codes into HRESULTs, UTF-8 and UTF-16 conversion, and settings stored under the current root.
 * The first three groups are plain tests without a fixture. The settings test runs in a sandbox
 * because it writes to the root and switches it.
 */
#include <thread>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Starts at 1 so that the expected 0 can only come from the new thread's own read.
  DWORD seen_there = 1;
  std::thread([&] {
    seen_there = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  }).join();
  EXPECT_EQ(seen_there, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(HResult, FromWin32MatchesWindows) {
  struct Case {
    DWORD code;
    HRESULT expected;
  } cases[] = {
      {ERROR_SUCCESS, S_OK},
      {ERROR_FILE_NOT_FOUND, static_cast<HRESULT>(0x80070002u)},
      {ERROR_ACCESS_DENIED, E_ACCESSDENIED},
      {ERROR_INVALID_PARAMETER, E_INVALIDARG},
      {ERROR_MORE_DATA, static_cast<HRESULT>(0x800700EAu)},
      {static_cast<DWORD>(E_FAIL), E_FAIL},  // already an HRESULT
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(HRESULT_FROM_WIN32(c.code), c.expected);
  }
  EXPECT_EQ(HRESULT_CODE(E_ACCESSDENIED), ERROR_ACCESS_DENIED);
  EXPECT_EQ(HRESULT_FACILITY(E_ACCESSDENIED), FACILITY_WIN32);
}

TEST(Utf, ConvertsBothWaysAndReplacesInvalidInput) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"Sample 4200", u"Sample 4200"},
      {"A4 \xE2\x80\x93 210\xC3\x97" "297", u"A4 \u2013 210\u00D7297"},
      {"\xF0\x9F\x96\xA8", u"\U0001F5A8"},  // outside the BMP: a surrogate pair
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(pal::ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(pal::ToUtf8(c.utf16), c.utf8);
  }
  // Overlong, truncated and stray continuation bytes each become U+FFFD.
  EXPECT_EQ(pal::ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
  // A cut sequence gives one replacement per byte here: E2 and 80 yield two.
  EXPECT_EQ(pal::ToUtf16("a\xE2\x80"), u"a\uFFFD\uFFFD");
  EXPECT_EQ(pal::ToUtf16("\x80z"), u"\uFFFDz");
  EXPECT_EQ(pal::ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

class RootTest : public pal::test::SandboxTest {};

TEST_F(RootTest, SettingsPersistInTheRootAndResetWithIt) {
  EXPECT_EQ(pal::Root(), root());
  EXPECT_FALSE(pal::Setting("user").has_value());
  pal::SetSetting("user", "kim");
  pal::ResetRoot();  // forces a re-read from the file
  EXPECT_EQ(pal::Setting("user"), "kim");
  pal::SetSetting("user", std::nullopt);
  EXPECT_FALSE(pal::Setting("user").has_value());
  {
    // A second sandbox takes over the root while it lives; the closing brace destroys it, and the
    // outer root must then be current again.
    pal::test::Sandbox inner;
    EXPECT_EQ(pal::Root(), inner.root());
    EXPECT_FALSE(pal::Setting("user").has_value());
  }
  EXPECT_EQ(pal::Root(), root());
}

}  // namespace
