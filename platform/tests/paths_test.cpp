/*
 * Checks the mapping between Windows and Linux paths in both directions, inside a sandbox whose
 * root() holds drive_c, drive_d and unc. The tests go from pure text work (full paths) to the
 * mapping under the root, then to the lookup that matches existing names without regard to case,
 * and last to the way back. Most are tables of an input and the expected path or error code. Tests
 * that depend on existing files create them under root() first, as the lookup reads the real
 * folders.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

class PathsTest : public pal::test::SandboxTest {};

TEST_F(PathsTest, FullPathResolvesDotsAndSeparatorsWithinTheDrive) {
  struct Case {
    std::u16string in;
    std::u16string expected;
  } cases[] = {
      {u"C:\\a\\b\\..\\c", u"C:\\a\\c"},
      {u"c:/a//b/./c", u"c:\\a\\b\\c"},  // the drive letter keeps its case
      {u"C:\\..\\..\\x", u"C:\\x"},  // ".." never climbs above the drive
      {u"C:\\a\\", u"C:\\a\\"},
      {u"C:\\a\\name. . ", u"C:\\a\\name"},  // trailing dots and blanks of the last name go
      {u"C:\\a.\\b", u"C:\\a.\\b"},
      {u"C:", u"C:\\"},
      {u"\\\\srv\\share\\..\\..\\x", u"\\\\srv\\share\\x"},  // nor above the share
      {u"\\\\?\\C:\\Windows", u"C:\\Windows"},
      {u"\\\\?\\UNC\\srv\\share\\f", u"\\\\srv\\share\\f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    EXPECT_EQ(pal::FullWindowsPath(c.in), c.expected);
  }
}

TEST_F(PathsTest, DrivesUncAndZMapUnderTheRoot) {
  struct Case {
    std::u16string in;
    fs::path expected;
  } cases[] = {
      {u"C:\\Windows\\Temp\\a.txt", root() / "drive_c/Windows/Temp/a.txt"},
      {u"d:\\data", root() / "drive_d/data"},
      {u"\\\\printsrv\\drivers\\x64\\f.dll", root() / "unc/printsrv/drivers/x64/f.dll"},
      {u"Z:\\usr\\lib", "/usr/lib"},
      {u"Z:\\", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    EXPECT_EQ(pal::ToLinuxPath(c.in), c.expected);
  }
}

// However many ".." a path holds, the result stays in its drive or share folder. A UNC path whose
// server or share is itself "." or ".." is refused, because those names would become folders below
// unc and climb out of it.
TEST_F(PathsTest, NoPathLeavesTheRootExceptThroughZ) {
  struct Case {
    std::u16string in;
    fs::path expected;  // empty: refused with `error`
    DWORD error;
  } cases[] = {
      // The current directory starts at C:\, whatever the Linux one is.
      {u"x", root() / "drive_c/x", 0},
      {u"..\\..\\..\\x", root() / "drive_c/x", 0},
      {u"\\x", root() / "drive_c/x", 0},
      {u"C:..\\..\\x", root() / "drive_c/x", 0},
      {u"\\\\srv\\share\\..\\..\\..\\x", root() / "unc/srv/share/x", 0},
      // "." and ".." are no server or share names.
      {u"\\\\..\\..\\x", {}, ERROR_BAD_NETPATH},
      {u"\\\\?\\UNC\\..\\..\\x", {}, ERROR_BAD_NETPATH},
      {u"\\\\.\\UNC\\..\\..\\x", {}, ERROR_BAD_NETPATH},
      {u"//../../x", {}, ERROR_BAD_NETPATH},
      {u"\\\\srv\\..\\x", {}, ERROR_BAD_NETPATH},
      {u"\\\\srv\\.\\x", {}, ERROR_BAD_NETPATH},
      {u"\\\\.\\UNC\\.\\share\\x", {}, ERROR_BAD_NETPATH},
      // Z: is the Linux file system itself.
      {u"Z:\\..\\etc\\hosts", "/etc/hosts", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    // Starts at 0 so that the rows that succeed also show that no error was reported.
    DWORD error = 0;
    auto mapped = pal::ToLinuxPath(c.in, &error);
    EXPECT_EQ(error, c.error);
    if (c.expected.empty()) {
      EXPECT_FALSE(mapped);
    } else {
      EXPECT_EQ(mapped, c.expected);
    }
  }
  // Mapping relative paths, even with "..", leaves the current directory as it was.
  EXPECT_EQ(pal::CurrentDirectory(), u"C:\\");
}

TEST_F(PathsTest, ExistingComponentsAreFoundWithoutRegardToCase) {
  fs::create_directories(root() / "drive_c/Windows/System32/Vendor/DATA");
  // The mixed case on disk matters: the result must carry these spellings, not those of the
  // request.
  std::ofstream(root() / "drive_c/Windows/System32/Vendor/DATA/Sample.GPD") << "x";
  struct Case {
    std::u16string in;
    fs::path expected;
  } cases[] = {
      {u"C:\\WINDOWS\\system32\\vendor\\data\\sample.gpd", root() / "drive_c/Windows/System32/Vendor/DATA/Sample.GPD"},
      // A missing name keeps the case it was given; the existing folders above it are found.
      {u"c:\\windows\\SYSTEM32\\NewDir\\New.Txt", root() / "drive_c/Windows/System32/NewDir/New.Txt"},
      {u"C:\\windows\\system32\\VENDOR\\Data\\SAMPLE.GPD.", root() / "drive_c/Windows/System32/Vendor/DATA/Sample.GPD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    EXPECT_EQ(pal::ToLinuxPath(c.in), c.expected);
  }
}

TEST_F(PathsTest, ExactNameWinsOverOtherCases) {
  fs::create_directories(root() / "drive_c/dir");
  std::ofstream(root() / "drive_c/dir/Same.txt") << "1";
  // Two files whose names differ in case alone, which needs a case-sensitive file system below the
  // root.
  std::ofstream(root() / "drive_c/dir/SAME.txt") << "2";
  EXPECT_EQ(pal::ToLinuxPath(u"C:\\dir\\SAME.txt"), root() / "drive_c/dir/SAME.txt");
  EXPECT_EQ(pal::ToLinuxPath(u"C:\\dir\\Same.txt"), root() / "drive_c/dir/Same.txt");
  // Any other spelling lands on one of them, the same one every time.
  auto first = pal::ToLinuxPath(u"C:\\dir\\same.TXT");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->parent_path(), root() / "drive_c/dir");
  EXPECT_EQ(pal::ToLinuxPath(u"C:\\dir\\same.TXT"), first);
}

TEST_F(PathsTest, InvalidPathsGiveAClearError) {
  struct Case {
    // Held as a string with a length, so that a row can contain a NUL: 6 characters before it, the
    // NUL and 4 after it make 11.
    std::u16string in;
    DWORD error;
  } cases[] = {
      {u"C:\\a<b", ERROR_INVALID_NAME},
      {u"C:\\dir|x\\f", ERROR_INVALID_NAME},
      {u"C:\\a\\b:stream", ERROR_INVALID_NAME},
      {u"C:\\what?.txt", ERROR_INVALID_NAME},
      {u"C:\\star*", ERROR_INVALID_NAME},
      {u"C:\\quote\"", ERROR_INVALID_NAME},
      {std::u16string(u"C:\\nul\0here", 11), ERROR_INVALID_NAME},
      {u"C:\\tab\there", ERROR_INVALID_NAME},
      {u"\\\\server", ERROR_BAD_NETPATH},
      {u"\\\\.\\COM1", ERROR_FILE_NOT_FOUND},
      {u"", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.in));
    DWORD error = 0;
    // The optional must be empty and the code set; a caller that passes no error pointer learns of
    // the failure from the empty result alone.
    EXPECT_FALSE(pal::ToLinuxPath(c.in, &error));
    EXPECT_EQ(error, c.error);
  }
}

// A path in a drive or unc folder gets that drive or share name; any other gets Z:, even
// registry.db, which lies under the root but in none of those folders.
TEST_F(PathsTest, LinuxPathsGetTheirWindowsNames) {
  struct Case {
    fs::path in;
    std::u16string expected;
  } cases[] = {
      {root() / "drive_c/Windows/win.ini", u"C:\\Windows\\win.ini"},
      {root() / "drive_c", u"C:\\"},
      {root() / "unc/srv/share/a/b", u"\\\\srv\\share\\a\\b"},
      {"/usr/lib/x.so", u"Z:\\usr\\lib\\x.so"},
      {root() / "registry.db", pal::ToUtf16("Z:" + (root() / "registry.db").string())},
  };
  // Not const, since the next step edits the expected text: the root's own path is joined in with
  // forward slashes.
  for (Case& c : cases) {
    SCOPED_TRACE(c.in.string());
    std::replace(c.expected.begin(), c.expected.end(), u'/', u'\\');
    EXPECT_EQ(pal::ToWindowsPath(c.in), c.expected);
    // The Windows name must lead back to the same Linux path, so the two mappings are inverses for
    // these rows.
    EXPECT_EQ(pal::ToLinuxPath(c.expected), c.in.lexically_normal());
  }
}

}  // namespace
