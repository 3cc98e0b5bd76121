// The driver-library log: its switch and file name in the driver set-up INI,
// its place under the program folder and its three line layouts, read back
// through iconv in the code pages the package meets.
#include <cstdio>

#include "DrvInstallTest.h"
#include "DrvLog.h"
#include "pal/modules.h"

namespace drvinstall_test {
namespace {

// Drives CDrvLog against a sandboxed program folder. A test puts a driver INI in place, builds the
// log from the INI path, opens a stream, passes that stream to WriteLog and then reads the file
// back. The fixture pins the executable path, clock and time zone, so the log's place and its
// stamps can be compared as exact text. A log that is switched off or cannot be opened shows as a
// closed stream, and WriteLog then returns 0 instead of 1.
class DrvLogTest : public DrvInstallTest {
 protected:
  void SetUp() override {
    DrvInstallTest::SetUp();
    pal::testing::SetExecutablePath(u"C:\\Program Files\\Orbel\\setuphost.exe");
    // The program folder must exist beforehand, but its log folder is left out so that tests can
    // see whether the log makes it.
    fs::create_directories(Linux(u"C:\\Program Files\\Orbel"));
    sandbox_.Set("clock", "2026-12-17T22:19:36Z");
    // With +09:00, 22:19:36Z becomes 07:19:36 on the 18th, so a stamp taken in UTC would be wrong
    // in both day and hour.
    sandbox_.Set("timezone", "+09:00 Tokyo Standard Time");
  }

  // Writes the driver set-up INI with the given "Logging" lines.
  void Ini(const std::string& logging) {
    Write(u"C:\\Setup\\Driver.ini", "[Setting]\r\nPrinter=Model1\r\n\r\n[Logging]\r\n" + logging);
  }

  // The log's bytes converted from a code page to UTF-8 by iconv.
  std::string ThroughIconv(const std::u16string& log, const char* codepage) {
    // The single quotes keep the space in "Program Files" from splitting the path in the shell.
    std::string command = "iconv -f " + std::string(codepage) + " -t UTF-8 '" + Linux(log).string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "(iconv failed)";
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // popen succeeds even when iconv then fails, so a conversion error is seen only in this exit
    // status.
    EXPECT_EQ(::pclose(pipe), 0);
    return out;
  }

  // The array is zero-filled after the text, so a test may copy all MAX_PATH characters of it.
  WCHAR ini_path_[MAX_PATH] = u"C:\\Setup\\Driver.ini";
};

TEST_F(DrvLogTest, TheThreeLineLayoutsByteForByte) {
  Ini("LogEnabled=ON\r\n");
  CDrvLog log(ini_path_);
  {
    // The inner scope closes the stream, which flushes the lines before the file is read.
    std::ofstream stream = log.OpenLogStream();
    // The first flag asks for a stamp and the second reduces it to the time. All layouts start the
    // message at column 23: 10 for the date, 1 space, 8 for the time and 4 spaces, with blanks
    // where a part is left out.
    EXPECT_EQ(log.WriteLog(stream, TRUE, FALSE, u"CopyDriverFile(%s, %d)", u"Driver.ini", 3), 1);
    EXPECT_EQ(log.WriteLog(stream, TRUE, TRUE, u"Copied %d files", 12), 1);
    EXPECT_EQ(log.WriteLog(stream, FALSE, FALSE, u"Result: 0x%08X", 0x80000006u), 1);
    EXPECT_EQ(log.WriteLog(stream, FALSE, TRUE, u"no stamp wins"), 1);
  }
  EXPECT_EQ(log.LogPath(), u"C:\\Program Files\\Orbel\\log\\linst.log");
  EXPECT_EQ(Read(u"C:\\Program Files\\Orbel\\log\\linst.log"),
            "2026/12/18 07:19:36    CopyDriverFile(Driver.ini, 3)\n"
            "           07:19:36    Copied 12 files\n"
            "                       Result: 0x80000006\n"
            "                       no stamp wins\n");
  ExpectNoHandleLeft();
}

TEST_F(DrvLogTest, MessagesAreWrittenInTheCodePage) {
  struct Case {
    const char* codepage;
    const char* iconv_name;
    std::u16string printer;
    std::string utf8;
  } cases[] = {
      {"1252", "CP1252", u"Imprimante \u00e9tage", "Imprimante \xc3\xa9tage"},
      {"932", "CP932", u"\u30d7\u30ea\u30f3\u30bf 2\u968e",
       "\xe3\x83\x97\xe3\x83\xaa\xe3\x83\xb3\xe3\x82\xbf 2\xe9\x9a\x8e"},
      // Characters the code page lacks become its replacement character.
      {"1252", "CP1252", u"\u30d7 office", "? office"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codepage);
    sandbox_.Set("codepage", c.codepage);
    // Streams append, so a file of its own for each row keeps the comparison to one line.
    Ini("LogEnabled=ON\r\nLogFile=log\\row" + std::to_string(++row) + ".log\r\n");
    CDrvLog log(ini_path_);
    std::ofstream stream = log.OpenLogStream();
    ASSERT_EQ(log.WriteLog(stream, FALSE, FALSE, u"AddPrinter(%s)", c.printer.c_str()), 1);
    stream.close();
    EXPECT_EQ(ThroughIconv(log.LogPath(), c.iconv_name), "                       AddPrinter(" + c.utf8 + ")\n");
  }
}

TEST_F(DrvLogTest, OnlyAnUpperCaseOnSwitchesItOn) {
  struct Case {
    const char* logging;
    bool on;
  } cases[] = {
      {"LogEnabled=ON\r\n", true},   {"LogEnabled=on\r\n", false}, {"LogEnabled=On\r\n", false},
      {"LogEnabled=OFF\r\n", false}, {"LogFile=x.log\r\n", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logging);
    // The folder left by the "ON" case would otherwise make the last check fail for the cases
    // after it.
    fs::remove_all(Linux(u"C:\\Program Files\\Orbel\\log"));
    Ini(c.logging);
    CDrvLog log(ini_path_);
    std::ofstream stream = log.OpenLogStream();
    EXPECT_EQ(log.IsEnabled(), c.on);
    EXPECT_EQ(stream.is_open(), c.on);
    EXPECT_EQ(log.WriteLog(stream, TRUE, FALSE, u"step"), c.on ? 1 : 0);
    // Logging off makes no folder.
    EXPECT_EQ(fs::exists(Linux(u"C:\\Program Files\\Orbel\\log")), c.on);
  }
  ExpectNoHandleLeft();
}

TEST_F(DrvLogTest, AFileTwoMissingFoldersDeepWritesNothing) {
  Ini("LogEnabled=ON\r\nLogFile=trace\\2026\\drv.log\r\n");
  CDrvLog log(ini_path_);
  std::ofstream stream = log.OpenLogStream();
  EXPECT_FALSE(stream.is_open());
  EXPECT_EQ(log.WriteLog(stream, TRUE, FALSE, u"step"), 0);
  // Not even the first of the two missing folders is made, so a failed open leaves nothing behind.
  EXPECT_FALSE(fs::exists(Linux(u"C:\\Program Files\\Orbel\\trace")));
  ExpectNoHandleLeft();
}

TEST_F(DrvLogTest, SettingsAreReadOnceTheIniPathIsKnownAndMethodsAppend) {
  // The log is built on an empty buffer that is filled in later without telling it, so it has to
  // look at the caller's buffer again when a stream is opened. The buffer must therefore outlive
  // the log.
  WCHAR ini_path[MAX_PATH] = u"";
  Ini("LogEnabled=ON\r\nLogFile=drv.log\r\n");
  CDrvLog log(ini_path);
  EXPECT_FALSE(log.OpenLogStream().is_open());  // no INI yet: still pending
  std::copy_n(ini_path_, MAX_PATH, ini_path);
  for (const char16_t* method : {u"CopyDriverFile", u"InstallPrinterDriver"}) {
    std::ofstream stream = log.OpenLogStream();
    log.WriteLog(stream, FALSE, FALSE, u"%s", method);
  }
  // A later change of the file is not seen by the same object.
  Ini("LogEnabled=OFF\r\n");
  {
    // Had the settings been read again, this stream would be closed and the third line missing
    // below.
    std::ofstream stream = log.OpenLogStream();
    log.WriteLog(stream, FALSE, FALSE, u"CreatePrinter");
  }
  EXPECT_EQ(Read(u"C:\\Program Files\\Orbel\\drv.log"),
            "                       CopyDriverFile\n"
            "                       InstallPrinterDriver\n"
            "                       CreatePrinter\n");
}

TEST_F(DrvLogTest, TheSampleDriverSetupDataSwitchesTheLogOn) {
  fs::create_directories(Linux(u"C:\\Setup"));
  fs::copy_file(pal::test::SamplePath("Lumeno4200/setup/Driver.ini"), Linux(u"C:\\Setup\\Driver.ini"));
  CDrvLog log(ini_path_);
  std::ofstream stream = log.OpenLogStream();
  EXPECT_EQ(log.WriteLog(stream, FALSE, FALSE, u"sample"), 1);
  EXPECT_EQ(log.LogPath(), u"C:\\Program Files\\Orbel\\log\\linst.log");
  // The folder comes with its trailing backslash, so a file name can be appended directly.
  EXPECT_EQ(GetProgramDirectory(), u"C:\\Program Files\\Orbel\\");
}

}  // namespace
}  // namespace drvinstall_test
