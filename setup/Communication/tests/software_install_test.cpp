// The utilities' and the scanner package's set-ups: the command text made
// into program and parameters, the run from a fresh private copy, and the
// result sources deciding success and restart, against the stand-in set-up
// program writing a chosen result file and exit code.
#include "install/SoftwareInstaller.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CommunicationIml.h"
#include "pal/com.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/process.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "support.h"

namespace setupengine::test {
namespace {

namespace fs = std::filesystem;

fs::path Linux(const std::u16string& windows) { return *pal::ToLinuxPath(windows); }

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', start = bar + 1))
    parts.push_back(line.substr(start, bar - start));
  parts.push_back(line.substr(start));
  return parts;
}

// The calls the stand-in recorded: its folder, its arguments.
std::vector<std::vector<std::string>> Calls() {
  std::vector<std::vector<std::string>> calls;
  for (const std::string& line : ReadSandboxLines(u"C:\\record.txt")) calls.push_back(Split(line));
  return calls;
}

TEST(SoftwareCommandTest, CommandTextsSplitIntoProgramPathOptionAndParameters) {
  struct Case {
    const char16_t* command;
    const char16_t* address;
    const char16_t* program;
    const char16_t* pathOption;
    const char16_t* parameters;
  } cases[] = {
      {u"..\\Utility\\a.exe /s /lang $$LANGID$$", u"", u"..\\Utility\\a.exe", u"\"\"", u"/s /lang 0x409"},
      {u"Tool\\run.exe /IP \"$$address$$\" /s", u"192.168.1.20", u"Tool\\run.exe", u"\"\"",
       u"/IP \"192.168.1.20\" /s"},
      // No address: a quoted one goes with its closing quote, a bare one stays.
      {u"run.exe /IP \"$$address$$\" /s", u"", u"run.exe", u"\"\"", u"/IP \" /s"},
      {u"run.exe /IP $$address$$ /s", u"", u"run.exe", u"\"\"", u"/IP $$address$$ /s"},
      {u"run.exe /a $$address$$ /b $$address$$", u"fe80::1", u"run.exe", u"\"\"", u"/a fe80::1 /b fe80::1"},
      // Only numeric addresses go into a command line.
      {u"run.exe /IP \"$$address$$\" /s", u"printer.local & del", u"run.exe", u"\"\"", u"/IP \" /s"},
      {u"run.exe /IP \"$$address$$\" /s", u"10.1", u"run.exe", u"\"\"", u"/IP \" /s"},
      // "/path" directly followed by a quoted folder is cut whole.
      {u"S\\setup.exe /path\"$$TARGET$$\\Orbel\" /s /l$$LANGID$$", u"", u"S\\setup.exe",
       u"\"/path\"C:\\Program Files\\Orbel\"\"", u"/s /l0x409"},
      // A blank after "/path": the option ends at the opening quote.
      {u"S\\setup.exe /path \"$$TARGET$$\" /s", u"", u"S\\setup.exe", u"\"/path \"\"", u"/s"},
      // "/path" without a quote from its seventh character on: no option, the
      // parameters start at the text's first "/".
      {u"S\\setup.exe /path /s", u"", u"S\\setup.exe", u"\"\"", u"/path /s"},
      {u"/x.exe /path", u"", u"/x.exe", u"\"\"", u"/x.exe /path"},
      // No ".exe": the program is the first three characters.
      {u"abcdef /s", u"", u"abc", u"\"\"", u"/s"},
      // No "/" after the program: the whole text.
      {u"tool.exe plain", u"", u"tool.exe", u"\"\"", u"tool.exe plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.command));
    SoftwareCommand cut = BuildSoftwareCommand(c.command, 1033, c.address, u"C:\\Program Files");
    EXPECT_EQ(cut.program, c.program);
    EXPECT_EQ(cut.pathOption, c.pathOption);
    EXPECT_EQ(cut.parameters, c.parameters);
  }
  EXPECT_EQ(BuildSoftwareCommand(u"a.exe /l $$LANGID$$", 9, u"", u"").parameters, u"/l 0x09");
  EXPECT_EQ(BuildSoftwareCommand(u"a.exe /l $$LANGID$$", 0x0411, u"", u"").parameters, u"/l 0x411");
}

class SoftwareInstallTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    fs::copy(fs::path(SETUPENGINE_SAMPLES_DIR) / "Software", root() / "drive_c" / "Software",
             fs::copy_options::recursive);
    engine_ = std::make_unique<CCommunicationIml>(EngineIni());
    engine_->m_moduleFolder = u"C:\\Media\\Setup\\ComDLL\\";
    engine_->m_programFilesFolder = u"C:\\Program Files";
    engine_->m_installLanguage = 1033;
    engine_->m_osVersion = 20;
    engine_->m_driverIni.folder = u"C:\\Media\\";
    SetCurrentDirectoryW(u"C:\\");
  }

  // A set-up program of the media, the stand-in in place of the sample's
  // text, with the sample's script or `script`.
  void PlaceSetup(const std::u16string& program, const std::string& script = "") {
    InstallProgram(SETUPENGINE_TEST_SETUP, program);
    std::u16string ini = program.substr(0, program.find_last_of(u'\\')) + u"\\setup.ini";
    if (!script.empty()) WriteSandboxFile(ini, "[Result]\n" + script);
    WritePrivateProfileStringW(u"Result", u"Record", u"C:\\record.txt", ini.c_str());
  }

  std::u16string SoftwareEntry(const char16_t* section, const char16_t* key) {
    WCHAR text[1024] = {};
    GetPrivateProfileStringW(section, key, u"", text, 1024, EngineIni().c_str());
    return std::u16string(pal::WideView(text));
  }

  std::u16string CurrentDirectory() {
    WCHAR buffer[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
    return std::u16string(buffer, n);
  }

  // Keeps the caller's current folder as each program starts.
  void RecordStartFolders() {
    pal::testing::SetCreateProcessHook(
        [](void* folders) {
          WCHAR buffer[MAX_PATH];
          DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
          static_cast<std::vector<std::u16string>*>(folders)->emplace_back(buffer, n);
        },
        &startFolders_);
  }

  void TearDown() override {
    pal::testing::SetCreateProcessHook(nullptr, nullptr);
    InstallationTest::TearDown();
  }

  std::unique_ptr<CCommunicationIml> engine_;
  std::vector<std::u16string> startFolders_;
};

TEST_F(SoftwareInstallTest, ResultSourcesAreAskedInTheirOrder) {
  const std::u16string program = u"C:\\Src\\setup.exe";
  struct Case {
    const char* name;
    const char* file;  // written by the program; "" none
    const char* text;
    const char* exitCode;
    BOOL result;
    INT restart;  // the runner's flag starts at 1
  } cases[] = {
      {"setup.log INI restart", "setup.log", "[ResultCode]\\nResponseResult=1", "1603", TRUE, 1},
      {"setup.log INI success", "setup.log", "[ResultCode]\\nResponseResult=0", "3010", TRUE, 0},
      {"setup.log INI failure", "setup.log", "[ResultCode]\\nResponseResult=-1", "0", FALSE, 0},
      {"setup.log INI 20", "setup.log", "[ResultCode]\\nResponseResult=20", "0", FALSE, 0},
      {"result.txt INI 1 is plain success", "result.txt", "[ResultCode]\\nResponseResult=1", "3010", TRUE, 0},
      {"result.txt INI restart", "result.txt", "[ResultCode]\\nResponseResult=2", "0", TRUE, 1},
      {"result.txt INI failure", "result.txt", "[ResultCode]\\nResponseResult=0", "0", FALSE, 0},
      {"setup.log batch restart", "setup.log", "[BATCH_INSTALL]\\nResponseResult=1", "0", TRUE, 1},
      {"update_log.txt restart", "update_log.txt", "10", "1603", TRUE, 1},
      {"update_log.txt failure", "update_log.txt", "-20", "0", FALSE, 0},
      {"setup.log number", "setup.log", "0", "1603", TRUE, 0},
      {"result.txt number restart", "result.txt", "10", "0", TRUE, 1},
      {"result.txt number failure", "result.txt", "-1", "0", FALSE, 0},
      {"a value in no row is no answer", "setup.log", "[ResultCode]\\nResponseResult=5", "3010", TRUE, 1},
      {"exit code restart", "", "", "3010", TRUE, 1},
      {"exit code success", "", "", "0", TRUE, 0},
      {"no source answers", "", "", "1603", FALSE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceSetup(program, std::string("File=") + c.file + "\nText=" + c.text + "\nExitCode=" + c.exitCode + "\n");
    CSetupRunner runner;
    runner.resultRestart = 1;
    INT restart = -1;
    EXPECT_EQ(engine_->m_softwareInstaller.RunSetupInTemp(runner, u"C:\\Program Files", u"\"\"", program, u"/s",
                                                          &restart),
              c.result);
    EXPECT_EQ(restart, c.restart);
    EXPECT_EQ(runner.resultRestart, c.restart);
  }
  // Every run was in a work folder of its own under the base, gone afterwards.
  auto calls = Calls();
  ASSERT_EQ(calls.size(), std::size(cases));
  for (const auto& call : calls) {
    EXPECT_EQ(call[0].rfind("C:\\Program Files\\_TEMP", 0), 0u) << call[0];
    EXPECT_FALSE(SandboxPathExists(pal::ToUtf16(call[0])));
  }
  EXPECT_TRUE(fs::is_empty(Linux(u"C:\\Program Files")));
  // The empty path option, quoted, is an empty first argument.
  EXPECT_EQ(std::vector<std::string>(calls[0].begin() + 1, calls[0].end()), (std::vector<std::string>{"", "/v/s"}));
}

TEST_F(SoftwareInstallTest, WorkFoldersAreAlwaysFreshAndNothingOutsideIsTouched) {
  const std::u16string program = u"C:\\Src\\setup.exe";
  PlaceSetup(program, "File=result.txt\nText=10\nExitCode=0\n");
  // The first drawn name exists already (with a link out of it): a new one
  // is drawn and the existing folder is left as it was.
  GUID guids[] = {{0x80000000, 1, 2, {}}, {7, 8, 9, {}}};
  pal::testing::QueueGuids(guids, 2);
  WriteSandboxFile(u"C:\\Program Files\\_TEMP-214748364812\\own.txt", "own");
  WriteSandboxFile(u"C:\\Outside\\precious.txt", "keep");
  fs::create_directory_symlink(Linux(u"C:\\Outside"), Linux(u"C:\\Src\\link"));
  CSetupRunner runner;
  INT restart = 0;
  EXPECT_TRUE(engine_->m_softwareInstaller.RunSetupInTemp(runner, u"C:\\Program Files", u"\"\"", program, u"/s",
                                                         &restart));
  EXPECT_EQ(restart, 1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0][0], "C:\\Program Files\\_TEMP789");
  EXPECT_FALSE(SandboxPathExists(u"C:\\Program Files\\_TEMP789"));
  EXPECT_EQ(ReadSandboxFile(u"C:\\Program Files\\_TEMP-214748364812\\own.txt"), "own");
  EXPECT_EQ(ReadSandboxFile(u"C:\\Outside\\precious.txt"), "keep");

  // A missing program is never run and leaves no folder.
  EXPECT_FALSE(engine_->m_softwareInstaller.RunSetupInTemp(runner, u"C:\\Other", u"\"\"", u"C:\\Src\\absent.exe",
                                                          u"/s", &restart));
  EXPECT_FALSE(SandboxPathExists(u"C:\\Other"));
}

TEST_F(SoftwareInstallTest, InstallSoftwareRunsTheMediasEntryWithTheEnginesState) {
  PlaceSetup(u"C:\\Media\\Setup\\Utility\\ScanManager\\setup.exe");
  PlaceSetup(u"C:\\Media\\Setup\\Utility\\StatusMonitor\\setup.exe");
  StringCchCopyW(engine_->m_selectedDevice->ipv4Text, 255, u"192.168.1.20");
  std::u16string scanManager = SoftwareEntry(u"Install Software Win7", u"Software_0");
  std::u16string statusMonitor = SoftwareEntry(u"Install Software Win7", u"Software_1");

  RecordStartFolders();
  EXPECT_TRUE(engine_->InstallSoftware(scanManager, 0, u"C:\\Apps"));
  EXPECT_TRUE(engine_->InstallSoftware(statusMonitor, 1, u""));
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  // The request's folder as the install folder, the module folder current
  // while the program runs.
  EXPECT_EQ(calls[0][0].rfind("C:\\Apps\\_TEMP", 0), 0u);
  EXPECT_EQ(startFolders_, (std::vector<std::u16string>{u"C:\\Media\\Setup\\ComDLL", u"C:\\Media\\Setup\\ComDLL"}));
  EXPECT_EQ(std::vector<std::string>(calls[0].begin() + 1, calls[0].end()),
            (std::vector<std::string>{"/pathC:\\Apps\\Orbel\\ScanManager", "/v/s", "/lang:0x409", "/IP192.168.1.20"}));
  // Without one, the program files folder.
  EXPECT_EQ(calls[1][0].rfind("C:\\Program Files\\_TEMP", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(calls[1].begin() + 1, calls[1].end()),
            (std::vector<std::string>{"", "/v/s", "/IP", "192.168.1.20", "/lang", "0x409"}));
  // result.txt's 1 is plain success: no restart.
  EXPECT_EQ(engine_->m_restartFlag, 0);
  EXPECT_EQ(CurrentDirectory(), u"C:\\");

  // A restart reported sets the engine's flag; a failure still restores the
  // current folder.
  WritePrivateProfileStringW(u"Result", u"Text", u"[ResultCode]\\nResponseResult=2",
                             u"C:\\Media\\Setup\\Utility\\StatusMonitor\\setup.ini");
  EXPECT_TRUE(engine_->InstallSoftware(statusMonitor, 1, u""));
  EXPECT_EQ(engine_->m_restartFlag, 1);
  EXPECT_FALSE(engine_->InstallSoftware(u"..\\Utility\\Absent\\setup.exe /s", 2, u""));
  EXPECT_EQ(CurrentDirectory(), u"C:\\");
  engine_->m_moduleFolder = u"C:\\NoSuchFolder\\";
  EXPECT_FALSE(engine_->InstallSoftware(statusMonitor, 1, u""));
  EXPECT_EQ(CurrentDirectory(), u"C:\\");
}

class ScannerSetupTest : public SoftwareInstallTest {
 protected:
  void SetUp() override {
    SoftwareInstallTest::SetUp();
    PlaceSetup(kProgram);
    engine_->m_currentTarget = &target_;
  }
  void Script(const std::string& text, const std::string& exitCode) {
    PlaceSetup(kProgram, "File=update_log.txt\nText=" + text + "\nExitCode=" + exitCode + "\n");
  }
  std::u16string TempFolder() {
    WCHAR temp[MAX_PATH];
    return std::u16string(temp, GetTempPathW(MAX_PATH, temp));
  }
  static constexpr const char16_t* kProgram = u"C:\\Software\\Scan\\i386_amd64\\Common\\setup.exe";
  CTargetInfo target_;
};

TEST_F(ScannerSetupTest, UpdateLogDecidesAndTheExitCodeAnswersWhenItIsMissing) {
  struct Case {
    const char* text;  // "" writes no update_log.txt
    const char* exitCode;
    BOOL result;
    INT restart;  // the engine's and the runner's flags start at 1
  } cases[] = {
      {"10", "1603", TRUE, 1}, {"0", "3010", TRUE, 0}, {"-1", "0", FALSE, 0}, {"-20", "0", FALSE, 0},
      {"", "3010", TRUE, 1},   {"", "0", TRUE, 0},     {"", "1603", FALSE, 1}, {"7", "1603", FALSE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "/" + c.exitCode);
    if (*c.text)
      Script(c.text, c.exitCode);
    else
      PlaceSetup(kProgram, std::string("ExitCode=") + c.exitCode + "\n");
    engine_->m_restartFlag = 1;
    engine_->m_softwareInstaller.resultRestart = 1;
    EXPECT_EQ(engine_->UpdateScannerDriver(), c.result);
    EXPECT_EQ(engine_->m_restartFlag, c.restart);
  }
  // Each ran from a fresh copy in the temporary folder, removed afterwards;
  // the media's own folder holds no result.
  for (const auto& call : Calls()) {
    EXPECT_EQ(pal::ToUtf16(call[0]).rfind(TempFolder() + u"_TEMP", 0), 0u) << call[0];
    EXPECT_FALSE(SandboxPathExists(pal::ToUtf16(call[0])));
  }
  EXPECT_FALSE(SandboxPathExists(u"C:\\Software\\Scan\\i386_amd64\\Common\\update_log.txt"));
}

TEST_F(ScannerSetupTest, AnAddressIsPassedOnlyOnANetworkInstall) {
  struct Case {
    INT kind;
    const char16_t* ipv4;
    const char16_t* ipv6;
    bool update;
    std::vector<std::string> arguments;
  } cases[] = {
      {kConnectionNetwork, u"192.168.1.20", u"", false, {"/v", "/s", "/clone_wait", "/IP192.168.1.20"}},
      {kConnectionWsd, u"", u"fe80::1", false, {"/v", "/s", "/clone_wait", "/IPfe80::1"}},
      {kConnectionNetworkWithWsd, u"10.0.0.9", u"fe80::1", false, {"/v", "/s", "/clone_wait", "/IP10.0.0.9"}},
      {kConnectionUsb, u"192.168.1.20", u"", false, {"/v", "/s", "/clone_wait"}},
      {kConnectionNetwork, u"printer\" /evil", u"", false, {"/v", "/s", "/clone_wait"}},
      {kConnectionNetwork, u"192.168.1.20", u"", true, {"/v", "/s", "/clone_wait", "/update"}},
  };
  Script("0", "0");
  size_t call = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(call);
    engine_->m_connectionKind = c.kind;
    StringCchCopyW(engine_->m_selectedDevice->ipv4Text, 255, c.ipv4);
    StringCchCopyW(engine_->m_selectedDevice->ipv6Text, 255, c.ipv6);
    EXPECT_TRUE(c.update ? engine_->UpdateScannerDriver() : engine_->InstallScannerDriver());
    auto calls = Calls();
    ASSERT_EQ(calls.size(), ++call);
    EXPECT_EQ(std::vector<std::string>(calls.back().begin() + 1, calls.back().end()), c.arguments);
  }
  // A preset parameter text replaces them.
  engine_->m_softwareInstaller.m_presetParameters = u"/quiet /x";
  EXPECT_TRUE(engine_->InstallScannerDriver());
  auto last = Calls().back();
  EXPECT_EQ(std::vector<std::string>(last.begin() + 1, last.end()), (std::vector<std::string>{"/quiet", "/x"}));
}

TEST_F(ScannerSetupTest, ScannerActionsRefuseWithoutTouchingAFile) {
  Script("0", "0");
  // Below Windows XP's code, or with no target for an install.
  engine_->m_osVersion = 12;
  EXPECT_FALSE(engine_->UpdateScannerDriver());
  EXPECT_FALSE(engine_->InstallScannerDriver());
  engine_->m_osVersion = 20;
  engine_->m_currentTarget = nullptr;
  EXPECT_FALSE(engine_->InstallScannerDriver());
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(!fs::exists(Linux(TempFolder())) || fs::is_empty(Linux(TempFolder())));
  // An update needs no target.
  EXPECT_TRUE(engine_->UpdateScannerDriver());
  // A media without the scanner package fails, leaving no folder behind.
  fs::remove_all(Linux(u"C:\\Software"));
  EXPECT_FALSE(engine_->UpdateScannerDriver());
  EXPECT_TRUE(fs::is_empty(Linux(TempFolder())));
}


// The software Action requests as the installer sends them: the sample
// request with the entry's identifier of the case.
class SoftwareActionTest : public SoftwareInstallTest {
 protected:
  void SetUp() override {
    SoftwareInstallTest::SetUp();
    PlaceSetup(kUpdate);
    PlaceSetup(u"C:\\Media\\Setup\\Utility\\ScanManager\\setup.exe");
  }
  static std::u16string WithId(std::u16string request, INT id) {
    const size_t at = request.find(u"<id>0</id>");
    return request.replace(at, 10, u"<id>" + pal::ToUtf16(std::to_string(id)) + u"</id>");
  }
  BOOL UpdateSoftware(INT id) {
    return engine_->Action(WithId(Request("Action/update-software"), id).c_str());
  }
  BOOL InstallSoftware(INT id) {
    return engine_->Action(WithId(Request("Action/install-software"), id).c_str());
  }
  static std::vector<std::string> Arguments(const std::vector<std::string>& call) {
    return std::vector<std::string>(call.begin() + 1, call.end());
  }
  static constexpr const char16_t* kUpdate = u"C:\\Media\\Setup\\Utility\\ScanManager\\update.exe";
  static constexpr const char16_t* kProgram = u"..\\Utility\\ScanManager\\update.exe";
};

TEST_F(SoftwareActionTest, UpdateSoftwareBuildsTheCommandByTheDeviceFamily) {
  const std::u16string program = kProgram;
  struct Case {
    const char* name;
    INT version;
    std::vector<std::u16string> software;
    std::vector<std::u16string> updates;
    INT id;
    BOOL result;
    std::vector<std::vector<std::string>> runs;  // the arguments of each run
  } cases[] = {
      {"below 4: only the known switches, /s also inside a longer one",
       3, {program + u" /silent /lang:$$LANGID$$ /clone_wait /no_disp_uninstall"}, {}, 0, TRUE,
       {{"/v", "/s", "/clone_wait", "/no_disp_uninstall"}}},
      {"below 4: every install entry runs, the last answers",
       3, {u"..\\Utility\\Absent\\update.exe /s", program}, {}, 0, TRUE, {{"/v"}}},
      {"below 4: a failing last entry fails",
       3, {program + u" /s", u"..\\Utility\\Absent\\update.exe /s"}, {}, 0, FALSE, {{"/v", "/s"}}},
      {"below 4: no entries", 3, {}, {}, 0, FALSE, {}},
      {"4: no update entries", 4, {program}, {}, 0, TRUE, {}},
      {"4: NULL runs nothing", 4, {}, {u"NULL"}, 0, TRUE, {}},
      {"4: an empty entry runs nothing", 4, {}, {u""}, 0, TRUE, {}},
      {"4: /path with its quote, the folder and the language filled in",
       4, {}, {program + u" /path\"$$TARGET$$\\Orbel\" /s /lang:$$LANGID$$"}, 0, TRUE,
       {{"/pathC:\\Program Files\\Orbel", "/v/s", "/lang:0x409"}}},
      {"4: /path without its closing quote is a parameter",
       4, {}, {program + u" /path $$TARGET$$ /s"}, 0, TRUE, {{"/v/path", "$$TARGET$$", "/s"}}},
      {"4: the identifier's entry", 4, {}, {u"NULL", program + u" /s"}, 1, TRUE, {{"/v/s"}}},
      {"4: an identifier past the entries", 4, {}, {program + u" /s"}, 1, FALSE, {}},
      {"4: a negative identifier", 4, {}, {program + u" /s"}, -1, FALSE, {}},
  };
  size_t runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->m_connection.supportInfo->version = c.version;
    engine_->m_settings->softwareList.software = c.software;
    engine_->m_settings->softwareList.updates = c.updates;
    EXPECT_EQ(UpdateSoftware(c.id), c.result);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), runs + c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i) EXPECT_EQ(Arguments(calls[runs + i]), c.runs[i]);
    runs = calls.size();
    EXPECT_EQ(CurrentDirectory(), u"C:\\");
  }
}

TEST_F(SoftwareActionTest, UpdatesRunFromTheModuleFolderAndNotFromACurrentDirectoryTooLong) {
  engine_->m_connection.supportInfo->version = 4;
  engine_->m_settings->softwareList.updates = {std::u16string(kProgram) + u" /s"};
  RecordStartFolders();
  EXPECT_TRUE(UpdateSoftware(0));
  EXPECT_EQ(startFolders_, (std::vector<std::u16string>{u"C:\\Media\\Setup\\ComDLL"}));
  EXPECT_EQ(CurrentDirectory(), u"C:\\");

  // A current directory that does not fit 260 characters.
  std::u16string deep = u"C:";
  while (deep.size() <= 270) deep += u"\\" + std::u16string(40, u'd');
  ASSERT_TRUE(fs::create_directories(Linux(deep)));
  ASSERT_TRUE(SetCurrentDirectoryW(deep.c_str()));
  EXPECT_FALSE(UpdateSoftware(0));
  EXPECT_FALSE(engine_->Action(Request("Action/update-scanner-driver").c_str()));
  EXPECT_EQ(Calls().size(), 1u);
  WCHAR buffer[400];
  EXPECT_EQ(std::u16string(buffer, GetCurrentDirectoryW(400, buffer)), deep);
  SetCurrentDirectoryW(u"C:\\");
}

TEST_F(SoftwareActionTest, InstallSoftwareRunsEveryEntryOrOnlyOneOfTheList) {
  const std::u16string good = u"..\\Utility\\ScanManager\\setup.exe /s";
  const std::u16string failing = u"..\\Utility\\Absent\\setup.exe /s";
  struct Case {
    const char* name;
    std::vector<std::u16string> entries;
    INT id;
    BOOL result;
    size_t runs;
  } cases[] = {
      {"all: the second of three fails, all run", {good, failing, good}, -1, FALSE, 2},
      {"all succeed", {good, good}, -1, TRUE, 2},
      {"all of none", {}, -1, TRUE, 0},
      {"one entry", {failing, good}, 1, TRUE, 1},
      {"one failing entry", {good, failing}, 1, FALSE, 0},
      {"past the entries", {good, good, good}, 3, FALSE, 0},
      {"neither -1 nor an index", {good, good}, -2, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->m_settings->softwareList.software = c.entries;
    engine_->m_settings->softwareList.count = static_cast<INT>(c.entries.size());
    EXPECT_EQ(InstallSoftware(c.id), c.result);
    EXPECT_EQ(Calls().size(), c.runs);
    fs::remove(Linux(u"C:\\record.txt"));
    EXPECT_EQ(CurrentDirectory(), u"C:\\");
  }
}

TEST_F(SoftwareActionTest, AnInstallFolderThatWouldBreakTheCommandLineIsRefused) {
  // The request's folder goes into the quoted "/path" option, where a quote
  // or a line end would end the option and add switches of its own. No such
  // folder can be made, and the work folder is made in it before anything
  // runs, so nothing is started.
  engine_->m_settings->softwareList.software = {SoftwareEntry(u"Install Software Win7", u"Software_0")};
  const std::u16string request = Request("Action/install-software");
  for (const char16_t* folder : {u"C:\\Apps\" /uninstall \"C:\\x", u"C:\\Apps&#10;/uninstall"}) {
    SCOPED_TRACE(pal::ToUtf8(folder));
    std::u16string refused = request;
    refused.replace(refused.find(u"C:\\Orbel"), 8, folder);
    EXPECT_FALSE(engine_->Action(refused.c_str()));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(CurrentDirectory(), u"C:\\");
  }
  // The sample's own folder runs as the option the media's entry asks for.
  EXPECT_TRUE(engine_->Action(request.c_str()));
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][1], "/pathC:\\Orbel\\Orbel\\ScanManager");
}

}  // namespace
}  // namespace setupengine::test
