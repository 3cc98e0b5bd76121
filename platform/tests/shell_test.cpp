// ShellExecuteW through class associations of the registry (the commands
// start the process peer, which writes what it was given), and HtmlHelpW's
// help windows.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/shell.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

// Runs a copy of the process peer from the sandbox's C: drive, so that registry commands can name
// it by a Windows path. Each class writes to a file of its own, which shows which command was
// chosen.
class ShellTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    auto target = pal::ToLinuxPath(u"C:\\Tools\\peer.exe");
    fs::create_directories(target->parent_path());
    fs::copy_file(fs::path(PAL_TEST_BIN_DIR) / "process_peer", *target, fs::copy_options::overwrite_existing);
    fs::create_directories(*pal::ToLinuxPath(u"C:\\out"));
    fs::create_directories(*pal::ToLinuxPath(u"C:\\Docs\\Folder"));
    Touch(u"C:\\Docs\\notes.smp");
    Touch(u"C:\\Docs\\plain.zzz");
    Touch(u"C:\\Docs\\Help\\guide.chm");
    // The peer takes a number and an output file, then writes each further argument on its own
    // line. %1 becomes the file or address being opened.
    Class(u"http\\shell\\open\\command", u"\"C:\\Tools\\peer.exe\" 0 C:\\out\\http.txt \"%1\"");
    Class(u".smp", u"SampleFile");
    // The default value of the shell key names the verb used when the caller gives none, so
    // notes.smp without a verb goes to edit and not to open.
    Class(u"SampleFile\\shell", u"edit");
    // %* passes on the caller's parameters: notes.smp with "-u" writes the full path and then -u.
    Class(u"SampleFile\\shell\\edit\\command", u"\"C:\\Tools\\peer.exe\" 0 C:\\out\\edit.txt \"%1\" %*");
    Class(u"SampleFile\\shell\\open\\command", u"\"C:\\Tools\\peer.exe\" 0 C:\\out\\open.txt \"%1\"");
    // Without %1 the peer gets nothing to write, so the folder case expects empty output.
    Class(u"Directory\\shell\\open\\command", u"\"C:\\Tools\\peer.exe\" 0 C:\\out\\folder.txt");
  }

  static void Touch(const std::u16string& windows_path) {
    auto path = *pal::ToLinuxPath(windows_path);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  // Creates the key with any missing parents and writes its default value, which is what the null
  // value name means.
  static void Class(const std::u16string& key_path, const std::u16string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and counts the terminator: "edit" takes (4 + 1) * 2 = 10.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  // What the peer wrote, waited for; empty when nothing came.
  static std::string Output(const std::u16string& windows_path) {
    auto path = *pal::ToLinuxPath(windows_path);
    // ShellExecuteW does not wait for the program, so this polls for up to 200 * 25 ms, five
    // seconds.
    for (int i = 0; i < 200 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The file exists from the moment the peer opens it, so a short pause leaves time for the text
    // to be written.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ShellTest, OpensThroughTheClassCommands) {
  struct Case {
    const char* what;
    const char16_t* verb;
    const char16_t* file;
    const char16_t* parameters;
    const char16_t* directory;
    INT_PTR result;           // above 32: started
    const char16_t* output;   // the peer's file
    // One line per argument, so "a b" in quotes must arrive as a single line. A relative file is
    // completed from the directory: notes.smp in C:\Docs arrives with its full path.
    const char* written;
  } cases[] = {
      {"address", u"open", u"http://192.0.2.7/", nullptr, nullptr, 42, u"C:\\out\\http.txt", "http://192.0.2.7/\n"},
      {"program with parameters", nullptr, u"C:\\Tools\\peer.exe", u"0 C:\\out\\exe.txt \"a b\" c", nullptr, 42,
       u"C:\\out\\exe.txt", "a b\nc\n"},
      {"class's default verb", nullptr, u"C:\\Docs\\notes.smp", u"-u", nullptr, 42, u"C:\\out\\edit.txt",
       "C:\\Docs\\notes.smp\n-u\n"},
      {"verb given", u"open", u"notes.smp", nullptr, u"C:\\Docs", 42, u"C:\\out\\open.txt", "C:\\Docs\\notes.smp\n"},
      {"folder", u"open", u"C:\\Docs\\Folder", nullptr, nullptr, 42, u"C:\\out\\folder.txt", ""},
      {"verb the class lacks", u"print", u"C:\\Docs\\notes.smp", nullptr, nullptr, SE_ERR_NOASSOC, nullptr, ""},
      {"scheme without class", u"open", u"mailto:someone@example.org", nullptr, nullptr, SE_ERR_NOASSOC, nullptr, ""},
      {"extension without class", nullptr, u"C:\\Docs\\plain.zzz", nullptr, nullptr, SE_ERR_NOASSOC, nullptr, ""},
      {"missing file", nullptr, u"C:\\Docs\\missing.smp", nullptr, nullptr, SE_ERR_FNF, nullptr, ""},
      {"missing folder", nullptr, u"C:\\Nowhere\\a.smp", nullptr, nullptr, SE_ERR_PNF, nullptr, ""},
      {"missing program", nullptr, u"C:\\Tools\\gone.exe", nullptr, nullptr, SE_ERR_FNF, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    INT_PTR r = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, c.verb, c.file, c.parameters, c.directory, SW_SHOW));
    // Results up to 32 are error codes and must match exactly; above that only the fact of
    // starting counts, and the peer's output is checked instead.
    if (c.result > 32) {
      EXPECT_GT(r, 32);
      EXPECT_EQ(Output(c.output), c.written);
    } else {
      EXPECT_EQ(r, c.result);
    }
  }
}

TEST_F(ShellTest, HelpWindowsPerFileAndWindowType) {
  const std::u16string file = u"C:\\Docs\\Help\\guide.chm";
  // The part after "::" is the topic inside the help file. With no window type given, the window
  // counts as "main", as the lookups below confirm.
  HWND main = HtmlHelpW(nullptr, (file + u"::/paper.htm").c_str(), HH_DISPLAY_TOPIC, 0);
  ASSERT_TRUE(main);
  WCHAR text[128] = {};
  GetWindowTextW(main, text, 128);
  EXPECT_EQ(std::u16string(text), file + u"::/paper.htm");
  // The same file and type reuse the window; another type has its own.
  EXPECT_EQ(HtmlHelpW(nullptr, u"c:\\docs\\help\\GUIDE.CHM::/finish.htm", HH_DISPLAY_TOPIC, 0), main);
  // The window was found without regard to case, but its title takes the new address exactly as
  // passed.
  GetWindowTextW(main, text, 128);
  EXPECT_EQ(std::u16string(text), u"c:\\docs\\help\\GUIDE.CHM::/finish.htm");
  // The text after ">" names the window type, which is not "main" here, so a second window must
  // open.
  HWND side = HtmlHelpW(nullptr, (file + u"::/a.htm>side").c_str(), HH_DISPLAY_TOPIC, 0);
  ASSERT_TRUE(side);
  EXPECT_NE(side, main);

  // HH_GET_WIN_HANDLE takes the type name through the data argument and only looks up: a type
  // never opened gives null.
  struct Case {
    const char16_t* type;
    HWND expected;
  } lookups[] = {{u"main", main}, {u"side", side}, {u"other", nullptr}};
  for (const auto& c : lookups)
    EXPECT_EQ(HtmlHelpW(nullptr, file.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(c.type)), c.expected);
  EXPECT_EQ(HtmlHelpW(nullptr, u"C:\\Docs\\Help\\missing.chm::/a.htm", HH_DISPLAY_TOPIC, 0), nullptr);

  // A window the user closed is no longer answered.
  DestroyWindow(side);
  EXPECT_EQ(HtmlHelpW(nullptr, file.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(u"side")), nullptr);
  // Closing all needs no file and returns null even on success, so its effect is checked on the
  // main window and its lookup.
  EXPECT_EQ(HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(HtmlHelpW(nullptr, file.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(u"main")), nullptr);
}

}  // namespace
