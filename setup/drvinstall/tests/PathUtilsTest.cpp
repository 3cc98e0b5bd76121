// Files, folders, paths and version texts: the rows the driver set-up data
// and the driver packages lead to.
#include "DrvInstallTest.h"
#include "pal/modules.h"
#include "pal/strings.h"

namespace drvinstall_test {
namespace {

class PathUtilsTest : public DrvInstallTest {};

std::u16string Text(const WCHAR* buffer) {
  return std::u16string(pal::WideView(buffer));
}

TEST_F(PathUtilsTest, JoinPathClimbsForEachLeadingDotDot) {
  struct Case {
    std::u16string folder, name;
    bool ok;
    std::u16string result;
  } cases[] = {
      {u"C:\\a\\b\\", u"..\\c.inf", true, u"C:\\a\\c.inf"},
      {u"C:\\a", u".\\c.inf", true, u"C:\\a\\c.inf"},
      {u"C:\\a\\b", u"..\\..\\c.inf", true, u"C:\\c.inf"},
      {u"C:\\a", u"\\x86\\c.inf", true, u"C:\\a\\x86\\c.inf"},
      {u"C:\\a", u"..\\..\\c.inf", true, u"C:\\a\\..\\..\\c.inf"},  // above the root: kept whole
      {u"", u"..\\c.inf", false, u""},
      {u"\\\\srv\\share\\drv", u"..\\x64\\c.inf", true, u"\\\\srv\\share\\x64\\c.inf"},
      {u"C:\\" + std::u16string(250, u'd'), u"long-name.inf", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.folder + u" + " + c.name));
    WCHAR result[MAX_PATH] = {};
    EXPECT_EQ(JoinPath(c.folder.c_str(), c.name.c_str(), result), c.ok);
    if (c.ok) {
      EXPECT_EQ(Text(result), c.result);
    }
  }
}

TEST_F(PathUtilsTest, CombinePathReplacesOnADriveAndClimbsOnDotDot) {
  struct Case {
    std::u16string base, relative, result;
  } cases[] = {
      {u"C:\\drv", u"D:\\x86", u"D:\\x86"},
      {u"C:\\drv\\setup", u"..\\x86", u"C:\\drv\\x86"},
      {u"C:\\Windows\\System32\\spool\\drivers\\x64", u"..\\W32X86\\3",
       u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3"},
      {u"C:\\drv", u"x86\\3", u"C:\\drv\\x86\\3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.base + u" + " + c.relative));
    WCHAR base[MAX_PATH];
    pathtext::CopyOut(c.base, base);
    EXPECT_TRUE(CombinePath(base, c.relative.c_str()));
    EXPECT_EQ(Text(base), c.result);
  }
}

TEST_F(PathUtilsTest, NamesOfCompressedCopiesAndNumberedDuplicates) {
  EXPECT_EQ(Text(CompressedFileName(u"C:\\a\\unidrv.dll")), u"C:\\a\\unidrv.dl_");
  EXPECT_EQ(Text(CompressedFileName(u"OEMSETUP.INF")), u"OEMSETUP.IN_");
  struct Case {
    std::u16string name;
    int number;
    std::u16string result;
  } cases[] = {
      {u"Port", 1, u"Port (1)"},
      {u"Port (1)", 2, u"Port (2)"},
      {u"Orbel Lumeno 4200 (3)", 4, u"Orbel Lumeno 4200 (4)"},
      {u"(Copy)", 2, u"(Copy) (2)"},  // a parenthesis first in the name is no number
      {u"IP_10.0.0.5", 12, u"IP_10.0.0.5 (12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    EXPECT_EQ(NumberedName(c.name.c_str(), c.number), c.result);
  }
}

TEST_F(PathUtilsTest, SplitPathGivesTheFolderWithoutItsBackslashAndTheName) {
  struct Case {
    std::u16string path;
    bool ok;
    std::u16string folder, name;
  } cases[] = {
      {u"C:\\drv\\x64\\unidrv.dll", true, u"C:\\drv\\x64", u"unidrv.dll"},
      {u"C:\\setup.inf", true, u"C:", u"setup.inf"},
      {u"\\\\srv\\share\\a.inf", true, u"\\\\srv\\share", u"a.inf"},
      {u"unidrv.dll", false, u"", u""},
      {u"C:\\a\\" + std::u16string(256, u'n') + u".dll", false, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path.substr(0, 40)));
    WCHAR folder[MAX_PATH] = {}, name[MAX_PATH] = {};
    EXPECT_EQ(SplitPath(c.path.c_str(), folder, name), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(Text(folder), c.folder);
    EXPECT_EQ(Text(name), c.name);
    EXPECT_TRUE(SplitPath(c.path.c_str(), nullptr, nullptr));
  }
  EXPECT_EQ(FindLastChar(u"C:\\a\\b.inf", u'\\'), 4);
  EXPECT_EQ(FindLastChar(u"b.inf", u'\\'), -1);
}

TEST_F(PathUtilsTest, ValidPathsAndExistingFoldersAndFiles) {
  Write(u"C:\\drv\\Unidrv.DLL", "MZ");
  fs::create_directories(Linux(u"C:\\empty"));
  struct Case {
    std::u16string path;
    bool valid, directory, file;
  } cases[] = {
      {u"C:\\", true, true, false},
      {u"Q:\\", true, true, false},  // a drive root is not searched
      {u"C:\\drv", true, true, false},
      {u"C:\\drv\\", true, true, false},
      {u"C:\\empty", true, true, false},
      {u"C:\\absent", true, false, false},
      {u"C:\\drv\\unidrv.dll", true, false, true},
      {u"C:\\drv\\*.dll", true, false, false},
      {u"C:\\drv\\unidr?.dll", true, false, false},
      {u"C:\\drv\\   \\x", false, false, false},
      {u"C:\\drv\\   ", true, false, false},
      {u"\\\\srv\\share", true, false, false},
      {u"C:", false, false, false},
      {u"drv\\unidrv.dll", false, false, true},
      {u"", false, false, false},
      {u"C:\\" + std::u16string(257, u'a'), true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path.substr(0, 40)));
    EXPECT_EQ(IsValidPath(c.path.c_str()), c.valid);
    EXPECT_EQ(DirectoryExists(c.path.c_str()), c.directory);
    if (c.path != u"drv\\unidrv.dll") {
      EXPECT_EQ(FileExists(c.path.c_str()), c.file);
    }
  }
  ExpectNoHandleLeft();
}

TEST_F(PathUtilsTest, FolderTreesAreMadeFromTheRootAndFilesReleasedForWriting) {
  EXPECT_TRUE(CreateDirectoryTree(u"C:\\Program Files\\Orbel\\Drivers\\x64"));
  EXPECT_TRUE(DirectoryExists(u"C:\\Program Files\\Orbel\\Drivers\\x64"));
  EXPECT_TRUE(CreateDirectoryTree(u"C:\\Program Files\\Orbel\\Drivers\\x64\\"));
  EXPECT_FALSE(CreateDirectoryTree(u"C:\\a\\  \\b"));
  // On a share the folders below it are made; the server is never asked to.
  fs::create_directories(root() / "unc" / "printsrv" / "drivers");
  std::ofstream(root() / "unc" / "printsrv" / "drivers" / "readme.txt") << "driver share";
  EXPECT_TRUE(CreateDirectoryTree(u"\\\\printsrv\\drivers\\Orbel\\x64"));
  EXPECT_TRUE(DirectoryExists(u"\\\\printsrv\\drivers\\Orbel\\x64"));
  Write(u"C:\\blocker", "file");
  EXPECT_FALSE(CreateDirectoryTree(u"C:\\blocker\\below"));

  Write(u"C:\\drv\\old.dll", "old");
  SetFileAttributesW(u"C:\\drv\\old.dll", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(CanOpenForWrite(u"C:\\drv\\old.dll"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\drv\\old.dll"), FILE_ATTRIBUTE_READONLY);  // put back
  EXPECT_TRUE(CanOpenForWrite(u"C:\\drv\\absent.dll"));
  HANDLE held = CreateFileW(u"C:\\drv\\old.dll", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(CanOpenForWrite(u"C:\\drv\\old.dll"));
  CloseHandle(held);

  EXPECT_TRUE(DeleteFileIfExists(u"C:\\drv\\old.dll"));  // read-only too
  EXPECT_FALSE(FileExists(u"C:\\drv\\old.dll"));
  EXPECT_TRUE(DeleteFileIfExists(u"C:\\drv\\old.dll"));

  std::u16string temp = MakeTempFileName();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(pathtext::NameOf(temp).substr(0, 3), u"$$$");
  EXPECT_EQ(Read(temp), "");
  ExpectNoHandleLeft();
}

TEST_F(PathUtilsTest, ProgramFolderIsThatOfTheRunningProgram) {
  pal::testing::SetExecutablePath(u"C:\\Program Files\\Orbel\\setuphost.exe");
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(GetProgramFolder(folder));
  EXPECT_EQ(Text(folder), u"C:\\Program Files\\Orbel");
  pal::testing::SetExecutablePath(u"D:\\setuphost.exe");
  ASSERT_TRUE(GetProgramFolder(folder));
  EXPECT_EQ(Text(folder), u"D:\\");
}

TEST_F(PathUtilsTest, DriverSubfolderIsTheVersionFolderExceptForColourProfiles) {
  struct Case {
    int platform;
    std::u16string folder, result;
  } cases[] = {
      {3, u"C:\\drv\\x86", u"C:\\drv\\x86\\3"},
      {6, u"C:\\drv\\x64\\", u"C:\\drv\\x64\\3"},
      {6, u"C:\\spool\\drivers\\COLOR", u"C:\\spool\\drivers\\COLOR"},
      {128, u"C:\\drv", u"untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.folder));
    InstallContext context;
    context.m_nDrvOSVersion = c.platform;
    WCHAR result[MAX_PATH] = u"untouched";
    DriverSubfolder(context, c.folder.c_str(), result);
    EXPECT_EQ(Text(result), c.result);
  }
}

TEST_F(PathUtilsTest, VersionTextsCompareAsNumbers) {
  struct Case {
    const char16_t *a, *b;
    int result;
  } cases[] = {
      {u"10.0.1", u"9.9.9", 1},    {u"9.9.9", u"10.0.1", -1},
      {u"1,2,3,4", u"1.2.3.4", 0}, {u"6, 12, 1, 1", u"6.12.1.1", 0},
      {u"5.1", u"5.1.0", 0},       {u"5.1", u"5.1.2", -1},
      {u"5.1.2", u"5.1", 1},       {u"6.1.7601.17514", u"6.1.7601.23403", -1},
      {u"2.a", u"2.0", 0},         {u"V3", u"v3", 0},
      {nullptr, u"1.0", 0},        {u"1.0", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(std::u16string(c.a ? c.a : u"(none)") + u" vs " + (c.b ? c.b : u"(none)")));
    EXPECT_EQ(CompareVersionTexts(c.a, c.b), c.result);
  }
  WCHAR text[16];
  DwordToVersionText(0x04030201, text);
  EXPECT_EQ(Text(text), u"1.2.3.4");
  DwordToVersionText(0xFF00FF0C, text);
  EXPECT_EQ(Text(text), u"12.255.0.255");
}

}  // namespace
}  // namespace drvinstall_test
