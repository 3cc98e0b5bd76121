/*
 * Checks the environment variables a sandboxed program sees: the values seeded for its user, the
 * sizes and errors reported when reading them, and the expansion of %NAME% references. Tests set
 * variables through the Windows calls and read them back, often in another letter case, since
 * names ignore case. The environment is shared by the calls within a test, so variables must be
 * set before the tables that use them are run.
 */
#include <gtest/gtest.h>

#include "pal/environment.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

class EnvironmentTest : public pal::test::SandboxTest {
 protected:
  // Uses the returned length, so a variable that is not set reads as an empty string. Values must
  // fit in 511 characters, because for a longer one n is the size needed, not the count copied.
  std::u16string Get(const char16_t* name) {
    WCHAR buf[512];
    DWORD n = GetEnvironmentVariableW(name, buf, 512);
    return std::u16string(buf, n);
  }
};

TEST_F(EnvironmentTest, IsSeededWithWindowsFoldersUnderTheRoot) {
  // The user is set before the first read, so the seeded paths contain "kim".
  sandbox_.Set("user", "kim");
  struct Case {
    const char16_t* name;
    std::u16string value;
  } cases[] = {
      {u"TMP", u"C:\\Users\\kim\\AppData\\Local\\Temp"},
      {u"temp", u"C:\\Users\\kim\\AppData\\Local\\Temp"},
      {u"windir", u"C:\\Windows"},
      {u"SYSTEMROOT", u"C:\\Windows"},
      {u"USERPROFILE", u"C:\\Users\\kim"},
      {u"APPDATA", u"C:\\Users\\kim\\AppData\\Roaming"},
      {u"LOCALAPPDATA", u"C:\\Users\\kim\\AppData\\Local"},
      {u"ProgramFiles", u"C:\\Program Files"},
      {u"ProgramData", u"C:\\ProgramData"},
      {u"USERNAME", u"kim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    EXPECT_EQ(Get(c.name), c.value);
  }
  // The folders they name exist.
  EXPECT_TRUE(PathFileExistsW(Get(u"TMP").c_str()));
  EXPECT_TRUE(PathFileExistsW(Get(u"APPDATA").c_str()));
}

TEST_F(EnvironmentTest, VariablesFollowTheSizeProtocol) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"Pal_Mode", u"quiet"));
  WCHAR buf[16];
  // The filler shows whether a call that fails for size has touched the buffer.
  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(GetEnvironmentVariableW(u"PAL_MODE", buf, 5), 6u);  // too small: the size with the NUL
  EXPECT_EQ(buf[0], u'#');
  EXPECT_EQ(GetEnvironmentVariableW(u"pal_mode", nullptr, 0), 6u);
  // Success counts 5 characters without the NUL, while the size asked for is 6.
  EXPECT_EQ(GetEnvironmentVariableW(u"Pal_Mode", buf, 6), 5u);
  EXPECT_EQ(std::u16string(buf), u"quiet");

  // Clearing the error first proves that the code checked below comes from the failed read.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetEnvironmentVariableW(u"NOT_SET", buf, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

  ASSERT_TRUE(SetEnvironmentVariableW(u"PAL_MODE", nullptr));  // removes it
  EXPECT_EQ(GetEnvironmentVariableW(u"Pal_Mode", buf, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

  EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetEnvironmentVariableW(u"", u"x"));
  // A changed seed stays changed.
  ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"D:\\scratch"));
  EXPECT_EQ(Get(u"tmp"), u"D:\\scratch");
  // GetTempPathW takes its answer from TMP and adds the closing backslash.
  WCHAR temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  EXPECT_EQ(std::u16string(temp), u"D:\\scratch\\");
}

TEST_F(EnvironmentTest, ExpansionLeavesUnknownNamesAsWritten) {
  // Set before the table runs: "%a%%A%" finds this variable twice, whatever the case, and becomes
  // "11".
  SetEnvironmentVariableW(u"A", u"1");
  SetEnvironmentVariableW(u"Empty", u"");
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"%TMP%\\", u"C:\\Users\\user\\AppData\\Local\\Temp\\"},
      {u"%windir%\\system32", u"C:\\Windows\\system32"},
      {u"%a%%A%", u"11"},
      {u"%UNKNOWN%", u"%UNKNOWN%"},
      {u"%UNKNOWN%A%", u"%UNKNOWN1"},  // the closing % of an unknown name may open the next
      {u"100%", u"100%"},
      {u"%%", u"%%"},
      {u"x%Empty%y", u"xy"},
      {u"no references", u"no references"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    WCHAR buf[128];
    DWORD needed = ExpandEnvironmentStringsW(c.in.c_str(), buf, 128);
    EXPECT_EQ(needed, c.out.size() + 1);  // the size with the NUL
    EXPECT_EQ(std::u16string(buf), c.out);
    // A null buffer of size 0 only asks for the size, which must match the one given with a real
    // buffer.
    EXPECT_EQ(ExpandEnvironmentStringsW(c.in.c_str(), nullptr, 0), c.out.size() + 1);
  }
}

TEST_F(EnvironmentTest, ExpansionForAUserReportsAShortBuffer) {
  WCHAR buf[MAX_PATH];
  EXPECT_TRUE(ExpandEnvironmentStringsForUserW(nullptr, u"%TEMP%\\", buf, MAX_PATH));
  EXPECT_EQ(std::u16string(buf), u"C:\\Users\\user\\AppData\\Local\\Temp\\");
  // The result has 33 characters and needs 34 with the NUL, so 10 is too short. This call answers
  // with a failure and an error code, not with the size needed.
  EXPECT_FALSE(ExpandEnvironmentStringsForUserW(nullptr, u"%TEMP%\\", buf, 10));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(EnvironmentTest, ANewRootOrUserSeedsAfresh) {
  SetEnvironmentVariableW(u"PAL_LEFTOVER", u"1");
  {
    // The second sandbox lives only in this block, and the variable set under the first must not
    // show in it.
    pal::test::Sandbox other;
    WCHAR buf[8];
    EXPECT_EQ(GetEnvironmentVariableW(u"PAL_LEFTOVER", buf, 8), 0u);
    // Changing the user after the environment has already been read must still bring new values.
    other.Set("user", "ana");
    EXPECT_EQ(Get(u"USERNAME"), u"ana");
  }
}

}  // namespace
