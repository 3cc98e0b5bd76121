// The shell's program start (hidden, with its process handle) and its silent
// copy and delete of folders by pattern.
#include "pal/shellops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/paths.h"
#include "pal/process.h"
#include "pal/sync.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

// Each helper takes a Windows path and maps it to the Linux file behind it, so a test can prepare
// and inspect through std::filesystem the same files that the shell calls reach by their Windows
// names.
class ShellOpsTest : public pal::test::SandboxTest {
 protected:
  // Dereferences the mapping's result unchecked, so a caller must pass a path that has a Linux
  // counterpart.
  fs::path Linux(const std::u16string& windows_path) { return *pal::ToLinuxPath(windows_path); }

  // Makes the parent folders first, since an ofstream creates a file but no folder.
  void Write(const std::u16string& windows_path, const std::string& text) {
    fs::create_directories(Linux(windows_path).parent_path());
    std::ofstream(Linux(windows_path)) << text;
  }

  std::string Read(const std::u16string& windows_path) {
    std::ifstream in(Linux(windows_path));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  int Operation(UINT function, const std::u16string& from, const std::u16string& to = u"") {
    // SHFileOperationW reads a list of names, each ended by a null and the list by one more. The
    // two nulls appended here end both, so "C:\Work\*" is a list of one name.
    std::u16string from_list = from + std::u16string(2, u'\0');
    std::u16string to_list = to + std::u16string(2, u'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = function;
    op.pFrom = from_list.c_str();
    // A deletion has no destination, so an empty `to` goes in as a null pointer instead of an
    // empty list.
    op.pTo = to.empty() ? nullptr : to_list.c_str();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    return SHFileOperationW(&op);
  }
};

TEST_F(ShellOpsTest, ExecuteStartsAProgramHiddenAndHandsBackItsProcess) {
  fs::create_directories(Linux(u"C:\\Tools"));
  fs::copy_file(fs::path(PAL_TEST_BIN_DIR) / "process_peer", Linux(u"C:\\Tools\\peer.exe"));
  // Counted before the start, so that the comparison after CloseHandle shows a handle the call
  // left open.
  size_t before = pal::testing::OpenHandleCount();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = u"C:\\Tools\\peer.exe";
  // The peer exits with its first argument and writes the arguments after the file name to that
  // file, one per line. The quoted "a b" must therefore come out as one line, which shows that the
  // quoting survived.
  info.lpParameters = u"3010 \"C:\\out.txt\" \"a b\" c";
  info.nShow = SW_HIDE;
  ASSERT_TRUE(ShellExecuteExW(&info));
  // ShellExecute's convention: an hInstApp above 32 means success, and lower values are SE_ERR
  // codes.
  EXPECT_GT(reinterpret_cast<LONG_PTR>(info.hInstApp), 32);
  ASSERT_NE(info.hProcess, nullptr);
  // The wait must come before the exit code and the output are read, because a running process
  // reports STILL_ACTIVE and may not have written its file.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 3010u);
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_EQ(Read(u"C:\\out.txt"), "a b\nc\n");
  EXPECT_EQ(pal::testing::OpenHandleCount(), before);

  // Without the mask no handle is handed back (nor left open).
  info.fMask = 0;
  info.lpParameters = u"0";
  ASSERT_TRUE(ShellExecuteExW(&info));
  EXPECT_EQ(info.hProcess, nullptr);
}

TEST_F(ShellOpsTest, ExecuteRefusesWhatItCannotStart) {
  // `error` is what GetLastError gives and `inst` the older code left in hInstApp. The verb in the
  // second row is refused before the file is looked for: the same absent file then gives 1155, not
  // ERROR_FILE_NOT_FOUND.
  struct Case {
    const char16_t* verb;
    const char16_t* file;
    DWORD error;
    LONG_PTR inst;
  } cases[] = {
      {nullptr, u"C:\\absent.exe", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u"print", u"C:\\absent.exe", 1155, SE_ERR_NOASSOC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.error);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = c.verb;
    info.lpFile = c.file;
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(info.hInstApp), c.inst);
    EXPECT_EQ(info.hProcess, nullptr);
  }
}

// "runas" asks the user; agreed, the program runs as an administrator.
TEST_F(ShellOpsTest, RunAsStartsTheProgramAsAnAdministratorOnceTheUserAgrees) {
  fs::create_directories(Linux(u"C:\\Tools"));
  fs::copy_file(fs::path(PAL_TEST_BIN_DIR) / "process_peer", Linux(u"C:\\Tools\\peer.exe"));
  struct Case {
    const char* answer;
    BOOL started;
    std::string written;
  } const cases[] = {{"", TRUE, "x\nadministrator\n"}, {"refuse", FALSE, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    sandbox_.Set("elevation", c.answer);
    // Removed in each round, so that output left by an earlier start cannot pass for this one's.
    fs::remove(Linux(u"C:\\out.txt"));
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"runas";
    info.lpFile = u"C:\\Tools\\peer.exe";
    info.lpParameters = u"0 \"C:\\out.txt\" x";
    EXPECT_EQ(ShellExecuteExW(&info), c.started);
    if (!c.started) {
      EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
      EXPECT_EQ(info.hProcess, nullptr);
      continue;
    }
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_NE(GetProcessId(info.hProcess), 0u);
    // An id other than the test's own shows that the handle stands for the started program.
    EXPECT_NE(GetProcessId(info.hProcess), GetCurrentProcessId());
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    EXPECT_EQ(Read(u"C:\\out.txt"), c.written);
  }
  // Not a process: no id.
  EXPECT_EQ(GetProcessId(nullptr), 0u);
  EXPECT_EQ(GetProcessId(GetCurrentProcess()), GetCurrentProcessId());
}

TEST_F(ShellOpsTest, CopyPutsAFoldersContentIntoAnotherOverwritingSilently) {
  Write(u"C:\\Src\\setup.exe", "new program");
  Write(u"C:\\Src\\Data\\a.txt", "a");
  Write(u"C:\\Dst\\setup.exe", "old program");
  Write(u"C:\\Dst\\kept.txt", "kept");
  // The pattern names the folder's content, not the folder: C:\Src\Data\a.txt lands in
  // C:\Dst\Data\a.txt, with no Src level between.
  EXPECT_EQ(Operation(FO_COPY, u"C:\\Src\\*", u"C:\\Dst"), 0);
  EXPECT_EQ(Read(u"C:\\Dst\\setup.exe"), "new program");
  EXPECT_EQ(Read(u"C:\\Dst\\Data\\a.txt"), "a");
  EXPECT_EQ(Read(u"C:\\Dst\\kept.txt"), "kept");
  // A missing destination is made, with its parents.
  EXPECT_EQ(Operation(FO_COPY, u"C:\\Src\\*", u"C:\\New\\Deep"), 0);
  EXPECT_EQ(Read(u"C:\\New\\Deep\\Data\\a.txt"), "a");
  // A link inside stays a link to the same place.
  fs::create_directory_symlink(Linux(u"C:\\Dst"), Linux(u"C:\\Src\\link"));
  EXPECT_EQ(Operation(FO_COPY, u"C:\\Src\\*", u"C:\\Third"), 0);
  EXPECT_TRUE(fs::is_symlink(Linux(u"C:\\Third\\link")));
  EXPECT_EQ(fs::read_symlink(Linux(u"C:\\Third\\link")), Linux(u"C:\\Dst"));
}

TEST_F(ShellOpsTest, DeleteRemovesLinksWithoutFollowingThem) {
  Write(u"C:\\Outside\\precious.txt", "keep me");
  Write(u"C:\\Work\\Sub\\file.txt", "x");
  fs::create_directory_symlink(Linux(u"C:\\Outside"), Linux(u"C:\\Work\\escape"));
  fs::create_symlink(Linux(u"C:\\Outside\\precious.txt"), Linux(u"C:\\Work\\file-link"));
  EXPECT_EQ(Operation(FO_DELETE, u"C:\\Work\\*"), 0);
  // The folder itself survives, since the pattern named only what was inside it.
  EXPECT_TRUE(fs::is_empty(Linux(u"C:\\Work")));
  EXPECT_EQ(Read(u"C:\\Outside\\precious.txt"), "keep me");
  // An empty folder's pattern is nothing to do.
  EXPECT_EQ(Operation(FO_DELETE, u"C:\\Work\\*"), 0);
}

TEST_F(ShellOpsTest, OperationsOnNothingFail) {
  // The error code is the return value itself; for the deletion below it is also the last error.
  EXPECT_EQ(Operation(FO_COPY, u"C:\\Absent\\*", u"C:\\Dst"), static_cast<int>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(Operation(FO_DELETE, u"C:\\absent.txt"), static_cast<int>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The source is absent here too, yet the answer is ERROR_CALL_NOT_IMPLEMENTED: the function is
  // refused before the source is looked at.
  EXPECT_EQ(Operation(FO_MOVE, u"C:\\absent.txt", u"C:\\Dst"), static_cast<int>(ERROR_CALL_NOT_IMPLEMENTED));
}

}  // namespace
