// The check of the software destination folder: drive type, the Windows
// folder, folders made level by level, attributes and the user's access.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pages/install/FolderCheck.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

class FolderCheckTest : public pal::test::SandboxTest {
 public:
  void SetUp() override {
    SandboxTest::SetUp();
    sandbox_.Set("drive.d", "cdrom");
    sandbox_.Set("drive.e", "removable");
    sandbox_.Set("drive.n", "remote");
    sandbox_.Set("drive.r", "ramdisk");
    for (const char* drive : {"drive_d", "drive_e", "drive_n", "drive_r"})
      fs::create_directories(root() / drive / "Orbel");
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Kept", nullptr));
    for (const auto& [name, attribute] :
         {std::pair{u"C:\\Locked", FILE_ATTRIBUTE_READONLY}, std::pair{u"C:\\Hidden", FILE_ATTRIBUTE_HIDDEN},
          std::pair{u"C:\\System", FILE_ATTRIBUTE_SYSTEM}}) {
      ASSERT_TRUE(CreateDirectoryW(name, nullptr));
      ASSERT_TRUE(SetFileAttributesW(name, attribute | FILE_ATTRIBUTE_DIRECTORY));
    }
    HANDLE file =
        CreateFileW(u"C:\\Kept\\notes.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  void TearDown() override {
    // The sandbox goes with its folders only when they can be written again.
    for (const fs::path& folder : {Linux(u"C:\\Locked"), Linux(u"C:\\WriteOnly")})
      if (fs::exists(folder)) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    SandboxTest::TearDown();
  }
  static fs::path Linux(const std::u16string& path) { return *pal::ToLinuxPath(path); }
};

TEST_F(FolderCheckTest, ResultPerFolder) {
  char16_t windows[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  ASSERT_EQ(std::u16string(windows), u"C:\\Windows");
  struct Case {
    const char16_t* path;
    InstallFolderCheck result;
  } const cases[] = {
      {u"C:\\Kept", kFolderValid},
      {u"C:\\Kept\\", kFolderValid},
      {u"C:\\Kept\\Suite\\Tools", kFolderValid},  // two levels made
      {u"C:\\New\\Suite\\", kFolderValid},
      {u"c:\\kept", kFolderValid},
      {u"C:\\WindowsApps\\Orbel", kFolderValid},  // shares only the first letters
      {u"C:\\Windows\\Temp\\Orbel", kFolderInWindows},
      {u"c:\\windows\\Temp\\x", kFolderInWindows},
      {u"C:\\WINDOWS", kFolderInWindows},
      {u"D:\\Orbel", kFolderNotFixedDrive},
      {u"E:\\Orbel", kFolderNotFixedDrive},
      {u"N:\\Orbel", kFolderNotFixedDrive},
      {u"R:\\Orbel", kFolderNotFixedDrive},
      {u"", kFolderUnusable},
      {u"\\\\", kFolderUnusable},
      {u"Q:\\Orbel", kFolderUnusable},  // no such drive
      {u"C:\\Locked", kFolderUnusable},
      {u"C:\\Hidden", kFolderUnusable},
      {u"C:\\System", kFolderUnusable},
      {u"C:\\Kept\\notes.txt", kFolderUnusable},
      {u"C:\\Kept\\notes.txt\\Inside", kFolderUnusable},  // cannot be made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    EXPECT_EQ(CheckInstallFolder(c.path), c.result);
  }
  EXPECT_TRUE(fs::is_directory(Linux(u"C:\\Kept\\Suite\\Tools")));
  EXPECT_TRUE(fs::is_directory(Linux(u"C:\\New\\Suite")));
}

// The path is taken as the full path it names: "." and ".." cannot lead into
// the Windows folder, nor out of it; a text that is no full path on a drive
// is refused; a refused path makes no folder anywhere.
TEST_F(FolderCheckTest, PathIsMadeFullBeforeItIsChecked) {
  fs::create_directories(Linux(u"C:\\Windows"));
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Kept"));
  struct Case {
    const char16_t* path;
    InstallFolderCheck result;
  } const cases[] = {
      {u"C:\\Kept\\..\\Windows\\Orbel", kFolderInWindows},
      {u"C:\\.\\Windows\\Orbel", kFolderInWindows},
      {u"C:\\Kept\\..\\..\\Windows\\Orbel", kFolderInWindows},  // ".." stops at the root
      {u"C:/Windows/Orbel", kFolderInWindows},
      {u"\\\\.\\C:\\Windows\\Orbel", kFolderUnusable},  // a device path
      {u"\\\\?\\C:\\Windows\\Orbel", kFolderUnusable},
      {u"C:Windows\\Orbel", kFolderUnusable},  // drive-relative
      {u"\\Windows\\Orbel", kFolderUnusable},  // rooted on the current drive
      {u"Windows\\Orbel", kFolderUnusable},      // relative
      {u"..\\Windows\\Orbel", kFolderUnusable},
      {u"\\\\server\\share\\Orbel", kFolderUnusable},
      {u"C:\\Windows\\..\\Kept\\Tools", kFolderValid},  // names C:\Kept\Tools
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    EXPECT_EQ(CheckInstallFolder(c.path), c.result);
  }
  EXPECT_FALSE(fs::exists(Linux(u"C:\\Windows\\Orbel")));
  EXPECT_FALSE(fs::exists(Linux(u"C:\\Kept\\Windows")));
  EXPECT_TRUE(fs::is_directory(Linux(u"C:\\Kept\\Tools")));
}

// A folder the user may write but not read is refused by its permissions,
// after the attributes let it through.
TEST_F(FolderCheckTest, FolderWithoutReadAccessIsRefused) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\WriteOnly", nullptr));
  fs::permissions(Linux(u"C:\\WriteOnly"), fs::perms::owner_write | fs::perms::owner_exec);
  EXPECT_EQ(GetFileAttributesW(u"C:\\WriteOnly") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(CheckInstallFolder(u"C:\\WriteOnly"), kFolderNoAccess);
}

// Folders made on the way stay when the last level is refused.
TEST_F(FolderCheckTest, LevelsMadeBeforeARefusalStay) {
  fs::create_directories(Linux(u"C:\\Deep"));
  HANDLE file =
      CreateFileW(u"C:\\Deep\\Block", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(CheckInstallFolder(u"C:\\Deep\\Made\\Block\\Tools"), kFolderValid);
  EXPECT_EQ(CheckInstallFolder(u"C:\\Deep\\Block\\Tools"), kFolderUnusable);
  EXPECT_TRUE(fs::is_directory(Linux(u"C:\\Deep\\Made\\Block")));
}

TEST(PathInFolderTest, WholeComponentsIgnoringCase) {
  struct Case {
    const char16_t *path, *folder;
    bool inside;
  } const cases[] = {
      {u"C:\\Windows", u"C:\\Windows", true},           {u"c:\\WINDOWS\\system32", u"C:\\Windows", true},
      {u"C:\\WindowsApps", u"C:\\Windows", false},      {u"C:\\Win", u"C:\\Windows", false},
      {u"D:\\Windows", u"C:\\Windows", false},          {u"C:\\Orbel\\Windows", u"C:\\Windows", false},
      {u"C:\\Windows\\\\Temp\\", u"C:\\Windows", true}, {u"C:\\Windows", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    EXPECT_EQ(IsPathInFolder(c.path, c.folder), c.inside);
  }
}

}  // namespace
