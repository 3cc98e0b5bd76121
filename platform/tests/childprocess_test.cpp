// Child processes: where the program is found, the arguments it gets, its
// standard output into a caller's file, its wait and exit code.
#include "pal/childprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/sync.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

// Places a helper program at a Windows path inside the sandbox, so tests can start it the way a
// Windows caller would, and offers Run and Read to start it and fetch what it wrote.
class ChildProcessTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    auto target = pal::ToLinuxPath(u"C:\\Windows\\System32\\peer.exe");
    ASSERT_TRUE(target);
    // copy_file does not create missing folders, so the parent has to exist first.
    fs::create_directories(target->parent_path());
    fs::copy_file(fs::path(PAL_TEST_BIN_DIR) / "stdout_peer", *target, fs::copy_options::overwrite_existing);
  }

  std::string Read(const std::u16string& windows_path) {
    std::ifstream in(*pal::ToLinuxPath(windows_path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs to the end; the exit code, or -1 with the error when it did not start.
  long long Run(const char16_t* application, std::u16string line, DWORD flags, STARTUPINFOW si, BOOL inherit,
                DWORD* error = nullptr) {
    // `si` is a copy, so callers fill in only the fields they care about.
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW takes a writable command line, hence the by-value string and data().
    if (!CreateProcessW(application, line.data(), nullptr, nullptr, inherit, flags, nullptr, nullptr, &si, &pi)) {
      if (error) *error = GetLastError();
      return -1;
    }
    // The exit code is final only once the process has ended; the wait is capped at 20 seconds.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    // Widened to long long, so an exit code of 0xFFFFFFFF stays distinct from the -1 that means
    // not started.
    return code;
  }
};

TEST_F(ChildProcessTest, StandardOutputIsAppendedToTheCallersFile) {
  std::ofstream(*pal::ToLinuxPath(u"C:\\out.txt")) << "before\n";
  // The handle must be marked inheritable here and inheritance requested in Run; the child needs
  // both to write to it.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE file = CreateFileW(u"C:\\out.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  STARTUPINFOW si{};
  // STARTF_USESTDHANDLES makes hStdOutput count. hStdError stays null.
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  si.hStdOutput = file;
  // The peer exits with its first argument, 7, and prints the others one per line; the quoted pair
  // arrives as a single argument.
  EXPECT_EQ(Run(u"C:\\Windows\\System32\\peer.exe", u"peer 7 \"two words\" last", CREATE_NEW_CONSOLE, si, TRUE), 7);
  CloseHandle(file);
  EXPECT_EQ(Read(u"C:\\out.txt"), "before\ntwo words\nlast\n");  // standard error went nowhere
}

TEST_F(ChildProcessTest, ProgramsAreFoundByPathOrFirstWordAndMissingOnesDoNotStart) {
  struct Case {
    const char16_t* application;
    std::u16string line;
    long long result;
    DWORD error;
  } cases[] = {
      {u"C:\\Windows\\System32\\peer.exe", u"peer 3", 3, 0},
      {nullptr, u"\"C:\\Windows\\System32\\peer.exe\" 4", 4, 0},
      {u"C:\\Windows\\System32\\absent.exe", u"absent", -1, ERROR_FILE_NOT_FOUND},
      {u"C:\\Windows\\System32", u"folder", -1, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    DWORD error = 0;
    EXPECT_EQ(Run(c.application, c.line, CREATE_NO_WINDOW, STARTUPINFOW{}, FALSE, &error), c.result);
    if (c.result < 0) {
      EXPECT_EQ(error, c.error);
    }
  }
  PROCESS_INFORMATION pi{};
  STARTUPINFOW si{};
  // With neither an application nor a command line there is nothing to start, which is a parameter
  // error.
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
}

}  // namespace
