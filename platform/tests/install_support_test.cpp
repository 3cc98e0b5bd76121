// What installers ask of the file system and the system beside plain file
// calls: short names, moves put off until the next start, the colour-profile
// folder, the spooler's ports and monitors, and WOW64's switches.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "sandbox.h"

namespace {

// Checks the pal versions of several Win32 calls used by installers against a sandboxed file tree
// and registry. The fixture adds nothing to SandboxTest; the tests lay down the folders, settings
// or registry keys they depend on, then call the API and compare text, sizes and last errors.
// Calls that fill a caller's buffer are mostly made twice, first without room to learn the size
// and then with enough. Settings written through sandbox_ change how later calls behave, so their
// place between the calls matters.
class InstallSupportTest : public pal::test::SandboxTest {};

TEST_F(InstallSupportTest, AnExistingPathIsItsOwnShortFormAndAMissingOneHasNone) {
  std::filesystem::create_directories(*pal::ToLinuxPath(u"C:\\Program Files\\Model Printer Drivers"));
  WCHAR buffer[MAX_PATH];
  const std::u16string path = u"C:\\Program Files\\Model Printer Drivers";
  // The function counts in two ways. Without enough room it returns the size needed with the
  // terminator, and on success the length without it. This path has 38 characters, so the first
  // two calls give 39 and the third gives 38.
  EXPECT_EQ(GetShortPathNameW(path.c_str(), nullptr, 0), path.size() + 1);
  EXPECT_EQ(GetShortPathNameW(path.c_str(), buffer, 5), path.size() + 1);
  EXPECT_EQ(GetShortPathNameW(path.c_str(), buffer, MAX_PATH), path.size());
  EXPECT_EQ(pal::WideView(buffer), path);
  // The last error tells which part is missing: here the parent folder exists and only the final
  // name does not, while in the next call the parent itself is absent.
  EXPECT_EQ(GetShortPathNameW(u"C:\\Program Files\\absent", buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetShortPathNameW(u"C:\\absent\\deeper", buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(InstallSupportTest, AVolumeThatKeepsShortNamesGivesAliasesThatReachTheFile) {
  // Must come before the lookups, since without the setting a long path is its own short form, as
  // the test above shows.
  sandbox_.Set("files.shortnames", "on");
  std::filesystem::path folder = *pal::ToLinuxPath(u"C:\\Program Files\\Model Printer Drivers");
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // ReadFile looks for it below.
  std::ofstream(folder / "Sample 4200.inf") << "[Version]";
  std::ofstream(folder / "unidrv.dll") << "MZ";
  std::filesystem::create_directories(*pal::ToLinuxPath(u"C:\\Program Files (x86)"));
  struct Case {
    // A name that already fits eight plus three characters, such as unidrv.dll, comes back
    // unchanged and in its own case; longer ones become six letters, a tilde and a number. Both
    // Program Files folders shorten to PROGRA, so the number has to tell them apart.
    std::u16string path, short_path;
  } cases[] = {
      {u"C:\\Program Files\\Model Printer Drivers\\Sample 4200.inf", u"C:\\PROGRA~1\\MODELP~1\\SAMPLE~1.INF"},
      {u"c:\\program files (x86)", u"c:\\PROGRA~2"},  // the root as given
      {u"C:\\Program Files\\Model Printer Drivers\\unidrv.dll", u"C:\\PROGRA~1\\MODELP~1\\unidrv.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    WCHAR buffer[MAX_PATH];
    // The buffer is not initialised, so a wrong length must end the test before the text is read.
    ASSERT_EQ(GetShortPathNameW(c.path.c_str(), buffer, MAX_PATH), c.short_path.size());
    EXPECT_EQ(pal::WideView(buffer), c.short_path);
    // An alias has to lead back to the file, not merely look right.
    EXPECT_NE(GetFileAttributesW(buffer), INVALID_FILE_ATTRIBUTES);
  }
  // Opens the file by an alias in lower case, so aliases must match without regard to case at
  // every level of the path.
  HANDLE file = CreateFileW(u"C:\\progra~1\\modelp~1\\sample~1.inf", GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Zero-filled so that the nine bytes read are followed by a terminator for the string
  // comparison.
  char text[16] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, text, sizeof text, &read, nullptr));
  EXPECT_STREQ(text, "[Version]");
  CloseHandle(file);

  sandbox_.Set("files.shortnames", "off");
  // The folder still exists; only its alias has stopped resolving.
  EXPECT_EQ(GetFileAttributesW(u"C:\\PROGRA~1"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(InstallSupportTest, DelayedMovesAreListedForTheNextStartAsWindowsListsThem) {
  // A null target asks for the file to be deleted at the next start.
  EXPECT_TRUE(
      MoveFileExW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\old.dll", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_TRUE(MoveFileExW(u"C:\\Temp\\$$$1A2B.tmp", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\old.dll",
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  // Refused outright, and the list compared below shows that it left no entry behind.
  EXPECT_FALSE(MoveFileExW(u"C:\\a", u"C:\\b", MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // The list holds pairs of null-terminated strings, source then target. An empty target means
  // delete, which is why two nulls follow the first path, and a leading exclamation mark means
  // replace. One more null ends the list. The nulls are appended as characters because a literal
  // would be cut at its first one.
  std::u16string expected = std::u16string(u"\\??\\C:\\Windows\\System32\\spool\\drivers\\x64\\3\\old.dll") + u'\0' +
                            u'\0' + u"\\??\\C:\\Temp\\$$$1A2B.tmp" + u'\0' +
                            u"!\\??\\C:\\Windows\\System32\\spool\\drivers\\x64\\3\\old.dll" + u'\0' + u'\0';
  EXPECT_EQ(pal::testing::PendingFileRenames(), expected);
}

TEST_F(InstallSupportTest, ColorDirectoryFollowsTheByteSizeProtocol) {
  const std::u16string folder = u"C:\\Windows\\System32\\spool\\drivers\\color";
  DWORD size = 0;
  EXPECT_FALSE(GetColorDirectoryW(nullptr, nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The size is in bytes, terminator included: 39 characters and a null make 80.
  EXPECT_EQ(size, (folder.size() + 1) * 2);
  WCHAR buffer[MAX_PATH];
  size = sizeof buffer;
  ASSERT_TRUE(GetColorDirectoryW(nullptr, buffer, &size));
  EXPECT_EQ(pal::WideView(buffer), folder);
  EXPECT_EQ(GetFileAttributesW(buffer) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(InstallSupportTest, PortsAndMonitorsComeFromTheirRegistryPlaces) {
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE,
                                u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\"
                                u"IP_192.168.0.20",
                                KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  key.Close();
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports",
                                KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  // The value's name is the port's name; its data stays empty.
  key.SetString(u"C:\\print.prn", u"");
  key.Close();

  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(EnumPortsW(nullptr, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &returned));
  auto* ports = reinterpret_cast<PORT_INFO_2W*>(buffer.data());
  // Copies the names out, because the records point into the buffer, which is used again for the
  // monitors.
  std::vector<std::pair<std::u16string, std::u16string>> got;
  for (DWORD i = 0; i < returned; ++i) got.emplace_back(ports[i].pPortName, ports[i].pMonitorName);
  EXPECT_EQ(got,
            (std::vector<std::pair<std::u16string, std::u16string>>{{u"COM1:", u"Local Port"},
                                                                    {u"FILE:", u"Local Port"},
                                                                    {u"LPT1:", u"Local Port"},
                                                                    {u"C:\\print.prn", u"Local Port"},
                                                                    {u"IP_192.168.0.20", u"TCPMON.DLL"}}));

  needed = 0;
  EXPECT_FALSE(EnumMonitorsW(nullptr, 1, nullptr, 0, &needed, &returned));
  buffer.assign(needed, 0);
  ASSERT_TRUE(EnumMonitorsW(nullptr, 1, buffer.data(), needed, &needed, &returned));
  auto* monitors = reinterpret_cast<MONITOR_INFO_1W*>(buffer.data());
  // Must hold before the second record is read below.
  ASSERT_EQ(returned, 2u);
  EXPECT_EQ(pal::WideView(monitors[0].pName), u"Local Port");
  EXPECT_EQ(pal::WideView(monitors[1].pName), u"Standard TCP/IP Port");
  EXPECT_FALSE(EnumPortsW(nullptr, 3, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST_F(InstallSupportTest, Wow64IsASettingAndItsRedirectionSwitchIsKeptPerThread) {
  HMODULE kernel32 = GetModuleHandleW(u"kernel32.dll");
  using IsWow64Fn = BOOL (*)(HANDLE, BOOL*);
  auto is_wow64 = reinterpret_cast<IsWow64Fn>(GetProcAddress(kernel32, "IsWow64Process"));
  ASSERT_NE(is_wow64, nullptr);
  ASSERT_NE(GetProcAddress(kernel32, "Wow64DisableWow64FsRedirection"), nullptr);
  ASSERT_NE(GetProcAddress(kernel32, "Wow64RevertWow64FsRedirection"), nullptr);
  // Starts as TRUE so that the FALSE expected below can only have been written by the call.
  BOOL wow64 = TRUE;
  // Minus one is the pseudo handle for the current process, the value GetCurrentProcess returns.
  HANDLE self = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
  ASSERT_TRUE(is_wow64(self, &wow64));
  EXPECT_FALSE(wow64);
  sandbox_.Set("windows.wow64", "on");
  ASSERT_TRUE(is_wow64(self, &wow64));
  EXPECT_TRUE(wow64);

  // Receives the earlier state, which the revert call needs back.
  PVOID old = nullptr;
  ASSERT_TRUE(Wow64DisableWow64FsRedirection(&old));
  EXPECT_TRUE(pal::testing::Wow64RedirectionDisabled());
  ASSERT_TRUE(Wow64RevertWow64FsRedirection(old));
  EXPECT_FALSE(pal::testing::Wow64RedirectionDisabled());
}

}  // namespace
