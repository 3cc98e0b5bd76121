// Unpacking compressed driver files with the EXPAND program and with the LZ
// functions, on fixtures packed by mscompress and checked against msexpand,
// and the version, write-time and restart checks built on it.
#include "DrvInstallTest.h"
#include "pal/strings.h"

namespace drvinstall_test {
namespace {

// Unpacks compressed driver files by two routes, the EXPAND program and the LZ functions, and
// compares the result byte for byte with kInf, the text that was packed. The platform codes in an
// InstallContext choose the route. SetUp stores only the packed orbel.in_, so a request for
// orbel.inf has to fall back to the name ending in an underscore. The later tests reach the same
// unpacking through the version, write-time and restart checks. Where a check may unpack to a
// temporary file, the test counts temporary files before and after, and each test ends by looking
// for open handles.
const std::string kInf = [] {
  std::string text = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nDriverVer=12/01/2026,6.12.1.1\r\n";
  // Each pass adds 62 bytes, so forty passes give 2480 bytes of repeated text, which packs well.
  for (int i = 0; i < 40; ++i) text += "[Orbel Lumeno 4200 PCL6]\r\nCopyFiles=ORBEL_FILES,UNIDRV_FILES\r\n";
  return text;
}();

// With DRV_PLATFORM_LEGACY the saved code decides the route: DRV_PLATFORM_X86 there selects the
// tool, while 0 leaves the LZ functions.
InstallContext Platform(int code, int saved = 0) {
  InstallContext context;
  context.m_nDrvOSVersion = code;
  context.m_nSavedPlatform = saved;
  return context;
}

class FileUnpackTest : public DrvInstallTest {
 protected:
  void SetUp() override {
    DrvInstallTest::SetUp();
    InstallExpand();
    Pack(u"C:\\Disk\\x64\\orbel.in_", kInf);
    fs::create_directories(Linux(u"C:\\Work"));
    // Taken last, so that handles opened while the fixture is built count as part of the starting
    // state.
    before_ = OpenHandles::Now();
  }

  // What msexpand makes of the packed fixture.
  std::string PeerExpanded(const std::u16string& packed) {
    fs::path copy = Linux(u"C:\\peer\\file.x_");
    fs::create_directories(copy.parent_path());
    // Output of an earlier call must go first, or a failing msexpand could appear to succeed with
    // the old file.
    fs::remove(copy.parent_path() / "file.x");
    fs::copy_file(Linux(packed), copy, fs::copy_options::overwrite_existing);
    // The command runs in a shell on the Linux path, which stands in single quotes and so must not
    // contain one itself.
    EXPECT_EQ(std::system(("cd '" + copy.parent_path().string() + "' && msexpand file.x_").c_str()), 0);
    std::ifstream in(copy.parent_path() / "file.x", std::ios::binary);
    // If msexpand wrote nothing, the stream yields an empty string, and the caller's comparison
    // fails.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(FileUnpackTest, BothFormsUnpackTheCompressedCopyAsMsexpandDoes) {
  std::string peer = PeerExpanded(u"C:\\Disk\\x64\\orbel.in_");
  // Proves the fixture before anything is tested: if the packed file did not expand to kInf, the
  // comparisons below would mean nothing.
  ASSERT_EQ(peer, kInf);
  struct Case {
    const char* form;
    InstallContext context;
  } cases[] = {
      {"tool, 32-bit", Platform(DRV_PLATFORM_X86)},
      {"tool, 64-bit", Platform(DRV_PLATFORM_X64)},
      {"tool while a 32-bit client driver is installed", Platform(DRV_PLATFORM_LEGACY, DRV_PLATFORM_X86)},
      {"LZ functions", Platform(DRV_PLATFORM_LEGACY)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::u16string to_folder = ExpandToFile(c.context, u"C:\\Disk\\x64", u"C:\\Work", u"orbel.inf");
    EXPECT_EQ(to_folder, u"C:\\Work\\orbel.inf");
    EXPECT_EQ(Read(u"C:\\Work\\orbel.inf"), peer);

    size_t temp_files = TempFiles();
    // An empty target folder asks for a temporary file. The source folder ends in a backslash here
    // and has none in the call above, so both spellings are covered.
    std::u16string temporary = ExpandToFile(c.context, u"C:\\Disk\\x64\\", u"", u"orbel.inf");
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(pathtext::NameOf(temporary).substr(0, 3), u"$$$");
    EXPECT_EQ(Read(temporary), peer);
    EXPECT_EQ(TempFiles(), temp_files + 1);  // the caller's to delete
    DeleteFileW(temporary.c_str());

    EXPECT_TRUE(ExpandFile(c.context, u"C:\\Disk\\x64\\orbel.in_", u"C:\\Work\\direct.inf"));
    EXPECT_EQ(Read(u"C:\\Work\\direct.inf"), peer);
    // Both targets are removed so that the next case cannot pass by reading what this one wrote.
    DeleteFileW(u"C:\\Work\\orbel.inf");
    DeleteFileW(u"C:\\Work\\direct.inf");
  }
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, EXPANDIsStartedByItsFullPathWithEachPathOneQuotedArgument) {
  Pack(u"C:\\Driver Disk\\x 64\\orbel.in_", kInf);
  ::setenv("EXPAND_STANDIN_RECORD", "C:\\expand-args.txt", 1);
  // A program of that name in the current folder is never the one started.
  Write(u"C:\\Work\\expand.exe", "#!/bin/sh\nexit 0\n");
  // Made executable so that it really could be started. It exits with 0 without writing anything,
  // so choosing it by mistake would show up as a missing output file.
  fs::permissions(Linux(u"C:\\Work\\expand.exe"), fs::perms::owner_all);
  SetCurrentDirectoryW(u"C:\\Work");
  fs::create_directories(Linux(u"C:\\Out Folder"));
  std::u16string result =
      ExpandToFile(Platform(DRV_PLATFORM_X64), u"C:\\Driver Disk\\x 64", u"C:\\Out Folder", u"orbel.inf");
  EXPECT_EQ(result, u"C:\\Out Folder\\orbel.inf");
  EXPECT_EQ(Read(u"C:\\expand-args.txt"), "C:\\Driver Disk\\x 64\\orbel.in_\nC:\\Out Folder\\orbel.inf\n");
  EXPECT_EQ(Read(result), kInf);
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, AFailedUnpackLeavesNoTemporaryFile) {
  struct Case {
    const char* what;
    InstallContext context;
    const char* mode;
    std::u16string name;
  } cases[] = {
      {"tool fails", Platform(DRV_PLATFORM_X64), "fail", u"orbel.inf"},
      {"tool missing", Platform(DRV_PLATFORM_X86), nullptr, u"orbel.inf"},
      {"LZ on a damaged file", Platform(DRV_PLATFORM_LEGACY), nullptr, u"damaged.dll"},
      {"neither name exists", Platform(DRV_PLATFORM_X64), nullptr, u"absent.dll"},
  };
  std::string packed = Read(u"C:\\Disk\\x64\\orbel.in_");
  // Cutting off the last 20 bytes leaves the start of the file intact, so the damage lies in the
  // packed data. Only damaged.dl_ exists, which makes the request for damaged.dll use it.
  Write(u"C:\\Disk\\x64\\damaged.dl_", packed.substr(0, packed.size() - 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mode) ::setenv("EXPAND_STANDIN_MODE", c.mode, 1);
    if (std::string(c.what) == "tool missing") fs::remove(Linux(u"C:\\Windows\\System32\\expand.exe"));
    size_t temp_files = TempFiles();
    // Failure is reported as an empty path, so the caller has no name by which to delete a
    // leftover file; the count below must therefore be unchanged.
    EXPECT_EQ(ExpandToFile(c.context, u"C:\\Disk\\x64", u"", c.name.c_str()), u"");
    EXPECT_EQ(TempFiles(), temp_files);
    ::unsetenv("EXPAND_STANDIN_MODE");
    // Puts back the program that the "tool missing" case removed, so the cases do not depend on
    // their order.
    InstallExpand();
  }
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, TheToolIsAwaitedWithoutALimit) {
  ::setenv("EXPAND_STANDIN_MODE", "slow", 1);
  // Had the call returned before the slow tool finished, the file read here would be missing or
  // incomplete.
  EXPECT_EQ(Read(ExpandToFile(Platform(DRV_PLATFORM_X64), u"C:\\Disk\\x64", u"C:\\Work", u"orbel.inf")), kInf);
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, TheLzFormReachesLongFoldersByTheirShortNames) {
  const std::u16string deep =
      u"C:\\Orbel Driver Package " + std::u16string(50, u'a') + u"\\" + std::u16string(45, u'b');
  // The folder has 24 + 50 + 1 + 45 = 120 characters. Adding "\orbel.in_" makes 130, so the file
  // path passes the 128 limit although the folder alone does not.
  ASSERT_GT(deep.size(), 99u);
  Pack(deep + u"\\orbel.in_", kInf);
  const std::u16string target =
      u"C:\\Orbel Driver Package " + std::u16string(50, u'a') + u"\\" + std::u16string(45, u't');
  fs::create_directories(Linux(target));
  const std::u16string long_file = target + u"\\orbel.inf";
  InstallContext legacy = Platform(DRV_PLATFORM_LEGACY);

  // Without short names a file path of 128 characters or more cannot be handed to the LZ functions.
  EXPECT_EQ(ExpandToFile(legacy, deep.c_str(), target.c_str(), u"orbel.inf"), u"");
  // A temporary target does not help, because the source path is already too long.
  EXPECT_EQ(ExpandToFile(legacy, deep.c_str(), u"", u"orbel.inf"), u"");
  EXPECT_FALSE(ExpandFile(legacy, (deep + u"\\orbel.in_").c_str(), long_file.c_str()));

  sandbox_.Set("files.shortnames", "on");
  EXPECT_EQ(ExpandToFile(legacy, deep.c_str(), target.c_str(), u"orbel.inf"), long_file);
  EXPECT_EQ(Read(long_file), kInf);
  std::u16string temporary = ExpandToFile(legacy, deep.c_str(), u"", u"orbel.inf");
  EXPECT_EQ(Read(temporary), kInf);
  DeleteFileW(temporary.c_str());
  // Deleted so that the call below starts without a target file.
  DeleteFileW(long_file.c_str());
  // A missing target is made first so that it has a short name.
  EXPECT_TRUE(ExpandFile(legacy, (deep + u"\\orbel.in_").c_str(), long_file.c_str()));
  EXPECT_EQ(Read(long_file), kInf);
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, TheVersionOfASampleDriverFileIsReadAlsoFromItsCompressedCopy) {
  fs::path sample(SAMPLE_DRIVER_FILE);
  fs::create_directories(Linux(u"C:\\Disk\\x64"));
  fs::copy_file(sample, Linux(u"C:\\Disk\\x64\\Lumeno4200Res.dll"));
  std::ifstream in(sample, std::ios::binary);
  // This folder holds only the packed copy, so asking there for the .dll name forces an unpack,
  // while the x64 folder holds the plain file.
  Pack(u"C:\\Disk\\packed\\Lumeno4200Res.dl_", std::string(std::istreambuf_iterator<char>(in), {}));
  for (int platform : {DRV_PLATFORM_X64, DRV_PLATFORM_LEGACY}) {
    SCOPED_TRACE(platform);
    for (const char16_t* path : {u"C:\\Disk\\x64\\Lumeno4200Res.dll", u"C:\\Disk\\packed\\Lumeno4200Res.dll"}) {
      SCOPED_TRACE(pal::ToUtf8(path));
      WCHAR version[MAX_PATH] = {};
      size_t temp_files = TempFiles();
      ASSERT_TRUE(GetFileVersionText(Platform(platform), path, version));
      EXPECT_EQ(pal::WideView(version), u"6.12.1.1");
      // The version had to be read from an unpacked copy in the packed case, and that copy must be
      // gone again.
      EXPECT_EQ(TempFiles(), temp_files);
      // Starts at 7, which is neither possible answer, so a flag left unwritten cannot pass for a
      // result.
      DWORD flag = 7;
      EXPECT_TRUE(HasVersionResource(Platform(platform), path, &flag));
      EXPECT_EQ(flag, 1u);
    }
  }
  WCHAR version[MAX_PATH];
  EXPECT_FALSE(GetFileVersionText(Platform(DRV_PLATFORM_X64), u"C:\\Disk\\x64\\orbel.inf", version));
  EXPECT_FALSE(GetFileVersionText(Platform(DRV_PLATFORM_X64), u"C:\\Disk\\x64\\absent.dll", version));
  DWORD flag = 7;
  // No file exists under C:\x. The .EXE and .gpd names are answered from the extension alone, in
  // either letter case, whereas a .dll must be found and opened, so the absent one fails.
  EXPECT_TRUE(HasVersionResource(Platform(DRV_PLATFORM_X64), u"C:\\x\\setup.EXE", &flag));
  EXPECT_EQ(flag, 1u);
  EXPECT_TRUE(HasVersionResource(Platform(DRV_PLATFORM_X64), u"C:\\x\\orbel.gpd", &flag));
  EXPECT_EQ(flag, 0u);
  EXPECT_FALSE(HasVersionResource(Platform(DRV_PLATFORM_X64), u"C:\\x\\absent.dll", &flag));
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, WriteTimeOfAMissingFileIsThatOfItsUnpackedCopy) {
  FILETIME source_time{};
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\Disk\\x64\\orbel.in_", GetFileExInfoStandard, &data));
  source_time = data.ftLastWriteTime;
  FILETIME time{};
  size_t temp_files = TempFiles();
  ASSERT_TRUE(GetFileWriteTime(Platform(DRV_PLATFORM_X64), u"C:\\Disk\\x64\\orbel.inf", &time));
  EXPECT_EQ(CompareFileTime(&time, &source_time), 0);  // EXPAND keeps the packed file's time
  EXPECT_EQ(TempFiles(), temp_files);
  EXPECT_FALSE(GetFileWriteTime(Platform(DRV_PLATFORM_X64), u"C:\\Disk\\x64\\absent.inf", &time));
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, AFileInUseIsReplacedAtTheNextStart) {
  Write(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\orbel.inf", "old");
  // Success means only that the replacement is scheduled; the old contents stay in place until the
  // restart.
  ASSERT_TRUE(ReplaceFileAtRestart(Platform(DRV_PLATFORM_X64), u"C:\\Disk\\x64",
                                   u"C:\\Windows\\System32\\spool\\drivers\\x64\\3", u"orbel.inf"));
  EXPECT_EQ(Read(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\orbel.inf"), "old");
  std::u16string list = pal::testing::PendingFileRenames();
  // Delete the old file, then move the fresh one into its place.
  std::vector<std::u16string> entries;
  // The list is a run of null-terminated strings read as pairs of source and destination. An empty
  // string is a valid entry, meaning "delete the source", so the loop stops at the end of the list
  // and not at the first empty entry.
  for (size_t at = 0; at + 1 < list.size(); at = list.find(u'\0', at) + 1)
    entries.push_back(list.substr(at, list.find(u'\0', at) - at));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], u"\\??\\C:\\Windows\\System32\\spool\\drivers\\x64\\3\\orbel.inf");
  EXPECT_EQ(entries[1], u"");
  // The new copy waits in the destination folder itself, so the restart only has to rename it
  // within one volume.
  EXPECT_TRUE(entries[2].starts_with(u"\\??\\C:\\Windows\\System32\\spool\\drivers\\x64\\3\\$$$"));
  EXPECT_EQ(entries[3], u"\\??\\C:\\Windows\\System32\\spool\\drivers\\x64\\3\\orbel.inf");
  EXPECT_EQ(Read(entries[2].substr(4)), kInf);
  EXPECT_TRUE(IsFileRenamePending());
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, FilesForCopyMustBeWritableAndProfilesAreMovedThroughTemp) {
  Write(u"C:\\spool\\drivers\\color\\orbel.icm", "profile");
  Write(u"C:\\drv\\orbel.dll", "dll");
  InstallContext x64 = Platform(DRV_PLATFORM_X64);
  // An empty name or a missing file passes, since nothing is there to block the copy.
  EXPECT_TRUE(CheckFileForCopy(x64, u"C:\\drv", u""));
  EXPECT_TRUE(CheckFileForCopy(x64, u"C:\\drv", u"absent.dll"));
  EXPECT_TRUE(CheckFileForCopy(x64, u"C:\\drv", u"orbel.dll"));
  EXPECT_TRUE(CheckFileForCopy(x64, u"C:\\spool\\drivers\\color", u"orbel.icm"));
  EXPECT_EQ(Read(u"C:\\spool\\drivers\\color\\orbel.icm"), "profile");

  // This handle shares reading only, so opening the file for writing fails while it is held.
  HANDLE held = CreateFileW(u"C:\\drv\\orbel.dll", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(CheckFileForCopy(x64, u"C:\\drv", u"orbel.dll"));
  CloseHandle(held);
  // Writing is shared here but deletion is not. The profile could still be opened for writing, yet
  // moving it fails, which separates the two checks.
  held = CreateFileW(u"C:\\spool\\drivers\\color\\orbel.icm", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(CheckFileForCopy(x64, u"C:\\spool\\drivers\\color", u"orbel.icm"));  // cannot be moved away
  // The same held profile passes on the legacy platform, where the move is not required.
  EXPECT_TRUE(CheckFileForCopy(Platform(DRV_PLATFORM_LEGACY), u"C:\\spool\\drivers\\color", u"orbel.icm"));
  CloseHandle(held);
  EXPECT_EQ(Read(u"C:\\spool\\drivers\\color\\orbel.icm"), "profile");
  ExpectNoHandleLeft();
}

TEST_F(FileUnpackTest, PrinterFoldersComeFromTheSpoolerAndTheColourSystem) {
  InstallContext context = Platform(DRV_PLATFORM_X64);
  ASSERT_TRUE(InitSystemFolders(context));
  // The stored folder ends at the architecture; the version subfolder "3" is added by
  // CreateDriverFolder. Get32BitDriverDirectory below returns its path with the version included.
  EXPECT_EQ(context.m_pszDriverDirectory, u"C:\\Windows\\System32\\spool\\drivers\\x64");
  EXPECT_EQ(context.m_pszColorDirectory, u"C:\\Windows\\System32\\spool\\drivers\\color");
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(Get32BitDriverDirectory(folder, MAX_PATH));
  EXPECT_EQ(pal::WideView(folder), u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3");

  fs::remove_all(Linux(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"));
  EXPECT_TRUE(CreateDriverFolder(context, 3));
  EXPECT_TRUE(DirectoryExists(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"));
  context.m_nSavedPlatform = DRV_PLATFORM_X64;
  // Still succeeds with a saved 64-bit platform, but leaves the 32-bit folder alone.
  EXPECT_TRUE(CreateDriverFolder(context, 3));
  EXPECT_FALSE(DirectoryExists(u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3"));  // the spooler's to make

  // While the spooler is stopped there is no driver folder to ask for.
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_TRUE(StopServiceAndWait(manager, u"Spooler"));
  CloseServiceHandle(manager);
  // A fresh context, so no folder found earlier can hide the failure. The colour folder is filled
  // in even though the call returns false, because it does not come from the spooler.
  InstallContext stopped;
  EXPECT_FALSE(InitSystemFolders(stopped));
  EXPECT_EQ(stopped.m_pszColorDirectory, u"C:\\Windows\\System32\\spool\\drivers\\color");
  ExpectNoHandleLeft();
}

}  // namespace
}  // namespace drvinstall_test
