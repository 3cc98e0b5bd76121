// Programs started by Windows path: where the program is found, which
// arguments it gets, and its handles' wait and exit code.
#include "pal/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/shell.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

class ProcessTest : public pal::test::SandboxTest {
 protected:
  // Puts the peer program at a Windows path under the root.
  void Install(const std::u16string& windows_path) {
    auto target = pal::ToLinuxPath(windows_path);
    ASSERT_TRUE(target);
    fs::create_directories(target->parent_path());
    fs::copy_file(fs::path(PAL_TEST_BIN_DIR) / "process_peer", *target, fs::copy_options::overwrite_existing);
  }

  std::string Read(const std::u16string& windows_path) {
    std::ifstream in(*pal::ToLinuxPath(windows_path));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs a command line to its end; the exit code, or -1 when it did not start.
  long long Run(const char16_t* application, std::u16string line, DWORD* error = nullptr) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(application, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                        &pi)) {
      if (error) *error = GetLastError();
      return -1;
    }
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    return code;
  }
};

TEST_F(ProcessTest, QuotedPathsReachTheProgramAsOneArgumentEach) {
  Install(u"C:\\Program Files\\Tools\\peer.exe");
  size_t before = pal::testing::OpenHandleCount();
  EXPECT_EQ(Run(nullptr, u"\"C:\\Program Files\\Tools\\peer.exe\" 7 \"C:\\out file.txt\" \"C:\\a b\\c.dl_\" plain"), 7);
  EXPECT_EQ(Read(u"C:\\out file.txt"), "C:\\a b\\c.dl_\nplain\n");
  EXPECT_EQ(pal::testing::OpenHandleCount(), before);
}

TEST_F(ProcessTest, AnApplicationNameIsTakenAsItsPath) {
  Install(u"C:\\Windows\\System32\\peer.exe");
  EXPECT_EQ(Run(u"C:\\Windows\\System32\\peer.exe", u"peer 3"), 3);
  // A bare name is found in the system folder, ".exe" added.
  EXPECT_EQ(Run(nullptr, u"peer 4"), 4);
}

// As on Windows, the program's other threads are gone before its modules'
// statics end: while a thread the layer started is still at work, the
// process ends with its code and no static destructor runs behind that
// thread's back; with no other thread they run as usual.
TEST_F(ProcessTest, ExitProcessEndsNoStaticsUnderAThreadStillAtWork) {
  Install(u"C:\\Tools\\peer.exe");
  EXPECT_EQ(Run(nullptr, u"C:\\Tools\\peer.exe --thread-at-work 9 C:\\statics.txt"), 9);
  EXPECT_FALSE(fs::exists(*pal::ToLinuxPath(u"C:\\statics.txt")));
  EXPECT_EQ(Run(nullptr, u"C:\\Tools\\peer.exe --alone 8 C:\\statics.txt"), 8);
  EXPECT_EQ(Read(u"C:\\statics.txt"), "statics ended\n");
}

TEST_F(ProcessTest, AProgramOfTheLayerHandsOnItsWhole32BitExitCode) {
  Install(u"C:\\Tools\\peer.exe");
  // Linux itself keeps only the low 8 bits of each.
  for (long long code : {0LL, 255LL, 256LL, 1603LL, 3010LL, 0x80000001LL, 0xFFFFFFFFLL}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Run(u"C:\\Tools\\peer.exe", u"peer " + pal::ToUtf16(std::to_string(code))), code);
  }
}

TEST_F(ProcessTest, AMissingOrNonExecutableProgramDoesNotStart) {
  DWORD error = 0;
  EXPECT_EQ(Run(u"C:\\Windows\\System32\\absent.exe", u"absent", &error), -1);
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  std::ofstream(*pal::ToLinuxPath(u"C:\\text.exe")) << "not a program";
  EXPECT_EQ(Run(u"C:\\text.exe", u"text", &error), -1);
  EXPECT_EQ(error, 193u);  // ERROR_BAD_EXE_FORMAT
}

TEST_F(ProcessTest, TheProcessIsStillActiveUntilItEnds) {
  auto script = pal::ToLinuxPath(u"C:\\slow.exe");
  std::ofstream(*script) << "#!/bin/sh\nsleep 1\nexit 5\n";
  fs::permissions(*script, fs::perms::owner_all);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::u16string line = u"C:\\slow.exe";
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 5u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST_F(ProcessTest, StandardOutputGoesIntoTheCallersInheritedFile) {
  auto peer = pal::ToLinuxPath(u"C:\\Windows\\System32\\echo.exe");
  fs::create_directories(peer->parent_path());
  fs::copy_file(fs::path(PAL_TEST_BIN_DIR) / "stdout_peer", *peer, fs::copy_options::overwrite_existing);
  std::ofstream(*pal::ToLinuxPath(u"C:\\out.txt")) << "before\n";
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE file = CreateFileW(u"C:\\out.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  struct Case {
    DWORD flags;
    BOOL inherit;
    const char* added;
  } cases[] = {
      {STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW, TRUE, "two words\nlast\n"},  // standard error: nowhere
      {STARTF_USESTDHANDLES, FALSE, ""},  // handles not inherited: the own console shows nothing
  };
  std::string expected = "before\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inherit);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = c.flags;
    si.wShowWindow = SW_HIDE;
    si.hStdOutput = file;
    PROCESS_INFORMATION pi{};
    std::u16string line = u"echo 7 \"two words\" last";
    ASSERT_TRUE(CreateProcessW(u"C:\\Windows\\System32\\echo.exe", line.data(), nullptr, nullptr, c.inherit,
                               CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    expected += c.added;
    EXPECT_EQ(Read(u"C:\\out.txt"), expected);
  }
  CloseHandle(file);
}

}  // namespace

// ShellExecuteW opens a URL with the program its scheme is registered for.
class ShellExecuteTest : public ProcessTest {
 protected:
  void Register(const char16_t* scheme, const std::u16string& command) {
    HKEY key = nullptr;
    const std::u16string path = std::u16string(scheme) + u"\\shell\\open\\command";
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  // Waits for the started program to have written its file.
  std::string ReadWhenWritten(const std::u16string& path) {
    for (int i = 0; i < 200; ++i) {
      const std::string text = Read(path);
      if (!text.empty()) return text;
      Sleep(25);
    }
    return {};
  }
};

TEST_F(ShellExecuteTest, AUrlGoesToItsSchemesProgram) {
  Install(u"C:\\Program Files\\Browser\\peer.exe");
  Register(u"http", u"\"C:\\Program Files\\Browser\\peer.exe\" 0 \"C:\\opened.txt\" \"%1\"");
  const auto answer = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, u"open", u"http://device/acct?kvid=kim", u"", u"", 5));
  EXPECT_GT(answer, 32);
  EXPECT_EQ(ReadWhenWritten(u"C:\\opened.txt"), "http://device/acct?kvid=kim\n");
}

TEST_F(ShellExecuteTest, AnUnregisteredSchemeOrAMissingFileIsNotOpened) {
  struct Case {
    const char16_t* file;
    INT_PTR answer;
  } cases[] = {{u"https://device/acct", SE_ERR_NOASSOC},
               {u"C:\\Windows\\missing.exe", SE_ERR_FNF},
               {u"notes.txt", SE_ERR_FNF},
               {nullptr, SE_ERR_FNF}};
  for (const auto& c : cases) {
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", c.file, nullptr, nullptr, 5)), c.answer);
  }
  // A registered scheme whose program is missing.
  Register(u"http", u"C:\\missing.exe \"%1\"");
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, u"http://x/", nullptr, nullptr, 5)),
            ERROR_FILE_NOT_FOUND);
}
