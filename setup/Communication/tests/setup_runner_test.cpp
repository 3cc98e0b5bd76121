// The set-up toolbox: paths, unique work folders, folder copy and delete,
// running a program hidden, and reading results through the tables.
#include "install/SetupRunner.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pal/com.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "support.h"

namespace setupengine::test {
namespace {

namespace fs = std::filesystem;

fs::path Linux(const std::u16string& windows) { return *pal::ToLinuxPath(windows); }


// The stand-in set-up program at `program`, told by its setup.ini what to
// leave behind.
void PlaceSetup(const std::u16string& program, const std::string& script) {
  InstallProgram(SETUPENGINE_TEST_SETUP, program);
  std::u16string ini = program.substr(0, program.find_last_of(u'\\')) + u"\\setup.ini";
  WriteSandboxFile(ini, "[Result]\n" + script);
}

TEST(CombinePathTest, ClimbsAndJoinsAsTheMediaPathsNeed) {
  struct Case {
    const char16_t* base;
    const char16_t* relative;
    bool ok;
    const char16_t* combined;
  } cases[] = {
      {u"C:\\A\\B\\", u"..\\Software\\", true, u"C:\\A\\Software\\"},
      {u"C:\\A", u".\\X", true, u"C:\\A\\X"},
      {u"C:\\A\\B", u".\\..\\X", true, u"C:\\A\\B\\X"},  // ".\" drops the "..\" too
      {u"C:\\A\\B\\C\\\\", u"..\\..\\X\\y.exe", true, u"C:\\A\\X\\y.exe"},
      {u"C:\\A", u"Sub\\..\\X", true, u"C:\\A\\Sub\\..\\X"},  // only leading climbs
      {u"C:", u"..\\X", true, u"C:\\X"},                       // nothing above the drive to drop
      {u"", u"X", false, u""},
      {u"C:\\A", u"", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(std::u16string(c.base) + u" + " + c.relative));
    std::u16string combined;
    EXPECT_EQ(CSetupRunner::CombinePath(c.base, c.relative, &combined), c.ok ? TRUE : FALSE);
    if (c.ok) {
      EXPECT_EQ(combined, c.combined);
    }
  }
}

class SetupRunnerTest : public pal::test::SandboxTest {};

TEST_F(SetupRunnerTest, UniqueTempFolderNamesCarryTheGuidsFirstFieldsInDecimal) {
  WCHAR temp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  std::u16string tempFolder(temp, n);
  tempFolder.pop_back();
  struct Case {
    GUID guid;
    const char16_t* base;
    std::u16string folder;
  } cases[] = {
      // A first field with its top bit set is written with a minus sign.
      {{0x80000000, 1, 2, {}}, u"C:\\Program Files", u"C:\\Program Files\\_TEMP-214748364812"},
      {{0xFFFFFFFE, 0xFFFF, 0x4ABC, {}}, u"C:\\Base\\", u"C:\\Base\\_TEMP-26553519132"},
      {{0x12345678, 0, 0x4000, {}}, u"", tempFolder + u"\\_TEMP305419896016384"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.folder));
    pal::testing::QueueGuids(&c.guid, 1);
    CSetupRunner runner;
    EXPECT_EQ(runner.MakeUniqueTempFolder(c.base), c.folder);
    EXPECT_EQ(runner.lastError, 0);
    EXPECT_FALSE(SandboxPathExists(c.folder));  // named, not made
  }
}

TEST_F(SetupRunnerTest, CopyOverwritesSilentlyAndDeleteNeverFollowsLinks) {
  WriteSandboxFile(u"C:\\Src\\setup.exe", "new");
  WriteSandboxFile(u"C:\\Src\\Data\\a.txt", "a");
  WriteSandboxFile(u"C:\\Dst\\setup.exe", "old");
  CSetupRunner runner;
  EXPECT_TRUE(runner.CopyFolder(u"C:\\Src\\", u"C:\\Dst"));
  EXPECT_EQ(ReadSandboxFile(u"C:\\Dst\\setup.exe"), "new");
  EXPECT_EQ(ReadSandboxFile(u"C:\\Dst\\Data\\a.txt"), "a");
  // Missing parents of the destination are made.
  EXPECT_TRUE(runner.CopyFolder(u"C:\\Src", u"C:\\New\\Deep"));
  EXPECT_EQ(ReadSandboxFile(u"C:\\New\\Deep\\Data\\a.txt"), "a");

  WriteSandboxFile(u"C:\\Outside\\precious.txt", "keep");
  fs::create_directory_symlink(Linux(u"C:\\Outside"), Linux(u"C:\\Dst\\escape"));
  EXPECT_TRUE(runner.DeletePath(u"C:\\Dst", TRUE));
  EXPECT_FALSE(SandboxPathExists(u"C:\\Dst"));
  EXPECT_EQ(ReadSandboxFile(u"C:\\Outside\\precious.txt"), "keep");
  EXPECT_TRUE(runner.DeletePath(u"C:\\Outside\\precious.txt", FALSE));
  EXPECT_FALSE(SandboxPathExists(u"C:\\Outside\\precious.txt"));

  struct Failure {
    bool copy;
    const char16_t* path;
    INT error;
  } failures[] = {
      {true, u"C:\\Absent", static_cast<INT>(ERROR_FILE_NOT_FOUND)},
      {false, u"C:\\Absent", static_cast<INT>(ERROR_FILE_NOT_FOUND)},
      {false, u"", 0},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(pal::ToUtf8(f.path));
    runner.lastError = 0;
    EXPECT_FALSE(f.copy ? runner.CopyFolder(f.path, u"C:\\Dst") : runner.DeletePath(f.path, TRUE));
    EXPECT_EQ(runner.lastError, f.error);
  }
}

TEST_F(SetupRunnerTest, RunStartsTheProgramHiddenAndKeepsItsWholeExitCode) {
  PlaceSetup(u"C:\\Src\\setup.exe", "ExitCode=3010\nRecord=C:\\record.txt\n");
  CSetupRunner runner;
  EXPECT_EQ(runner.exitCode, 2401);
  ASSERT_TRUE(runner.Run(u"C:\\Src\\setup.exe", u"/s /v\"a b\"", TRUE));
  EXPECT_EQ(runner.exitCode, 3010);
  EXPECT_EQ(runner.lastError, static_cast<INT>(WAIT_OBJECT_0));
  EXPECT_EQ(ReadSandboxFile(u"C:\\record.txt"), "C:\\Src|/s|/va b\n");
  // Nothing answers yet: the exit code table decides.
  EXPECT_EQ(runner.ReadExitCodeResult(), 2);
  EXPECT_EQ(runner.resultRestart, 1);
}

TEST_F(SetupRunnerTest, RunRefusesEmptyParametersAndMissingPrograms) {
  PlaceSetup(u"C:\\Src\\setup.exe", "ExitCode=0\nRecord=C:\\record.txt\n");
  CSetupRunner runner;
  EXPECT_FALSE(runner.Run(u"C:\\Src\\setup.exe", u"", TRUE));
  EXPECT_EQ(runner.lastError, 0);
  EXPECT_FALSE(runner.Run(u"", u"/s", TRUE));
  EXPECT_FALSE(SandboxPathExists(u"C:\\record.txt"));  // never started
  EXPECT_FALSE(runner.Run(u"C:\\Absent\\setup.exe", u"/s", TRUE));
  EXPECT_EQ(runner.lastError, static_cast<INT>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(runner.exitCode, 2401);
}

TEST_F(SetupRunnerTest, LookupsAnswerPositionsAndSetTheRestartFlagOnlyOnAMatch) {
  struct Case {
    const char* text;  // of C:\r\result.txt
    bool ini;
    INT position;
    INT restart;  // the flag afterwards; it starts at 7
  } cases[] = {
      {"10", false, 2, 1},
      {" -20\r\n", false, 6, 0},
      {"0 trailing", false, 0, 0},
      {"5", false, kNoResult, 7},
      {"none", false, kNoResult, 7},
      {"", false, kNoResult, 7},
      {"[ResultCode]\nResponseResult=2\n", true, 2, 1},
      {"[ResultCode]\nResponseResult=abc\n", true, 4, 0},  // not a number reads as 0
      {"[ResultCode]\nResponseResult=\n", true, kNoResult, 7},
      {"[Other]\nResponseResult=1\n", true, kNoResult, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteSandboxFile(u"C:\\r\\result.txt", c.text);
    CSetupRunner runner;
    runner.resultRestart = 7;
    INT position = c.ini ? runner.ReadResultIni(u"C:\\r\\result.txt", u"ResultCode", u"ResponseResult",
                                                kResultTxtIniResults)
                         : runner.ReadResultNumber(u"C:\\r\\result.txt", kNumberFileResults);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(runner.resultRestart, c.restart);
  }
  CSetupRunner runner;
  EXPECT_EQ(runner.ReadResultNumber(u"C:\\r\\absent.txt", kNumberFileResults), kNoResult);
  EXPECT_EQ(runner.ReadResultIni(u"C:\\r\\absent.txt", u"ResultCode", u"ResponseResult", kSetupLogIniResults),
            kNoResult);
  // Before any program ran the exit code (2401) is in no row.
  EXPECT_EQ(runner.ReadExitCodeResult(), kNoResult);
}

}  // namespace
}  // namespace setupengine::test
