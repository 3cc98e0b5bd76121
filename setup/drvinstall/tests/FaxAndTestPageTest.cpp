// After the installation: test pages through the printer-settings command
// stand-in (raw jobs through the spooler into the printers' file ports), the
// fax set-up tool stand-in with its settings file, and the fax parameters
// sent as raw jobs.
#include "DrvSetupTest.h"
#include "pal/modules.h"
#include "pal/process.h"
#include "pal/profile.h"
#include "pal/system.h"

namespace drvinstall_test {
namespace {

constexpr char16_t kToolFolder[] = u"C:\\Program Files\\Orbel\\Fax";

class AfterInstallTest : public DrvSetupTest {
 protected:
  void SetUp() override {
    DrvSetupTest::SetUp();
    System(kWindows10x64);
  }
  void TearDown() override {
    ::unsetenv("TELECFG_STANDIN_RECORD");
    ::unsetenv("TELECFG_STANDIN_EXIT");
    pal::testing::SetCreateProcessHook(nullptr, nullptr);
    pal::spooler::SetWriteFaults(0, -1);
    DrvSetupTest::TearDown();
  }

  // The printers chosen for the Lumeno 4200, made in the spooler with their
  // drivers, each printing into the file C:\Out\<printer>.prn.
  void Created(CTargetPrinter& t, std::vector<CreatedPrinterRecord> printers) {
    ASSERT_TRUE(Hand(t, {Device(u"Orbel Lumeno 4200")}, printers));
    ASSERT_EQ(t.GetInstallNumber(1), printers.size());
    for (const auto& d : t.DriversToInstall())
      ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\x64\\orbel.inf", d.driverName), S_OK) << pal::ToUtf8(d.driverName);
    fs::create_directories(Linux(u"C:\\Out"));
    for (const auto& p : t.PrintersToCreate())
      ASSERT_NO_FATAL_FAILURE(AddLocalPrinter(p.printerName, p.driverName, PortOf(p.printerName)));
  }

  static std::u16string PortOf(const std::u16string& printer) { return u"C:\\Out\\" + printer + u".prn"; }
  std::string Printed(const std::u16string& printer) {
    return fs::exists(Linux(PortOf(printer))) ? Read(PortOf(printer)) : "<nothing>";
  }

  static void DeletePrinterNamed(std::u16string name) {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
    EXPECT_TRUE(DeletePrinter(h));
    ClosePrinter(h);
  }

  void InstallFaxTool() {
    fs::path folder = Linux(kToolFolder);
    fs::create_directories(folder);
    fs::copy_file(TELECFG_STANDIN, folder / "telecfg.exe", fs::copy_options::overwrite_existing);
  }

  static std::vector<CreatedPrinterRecord> PclPsAndFax() {
    return {Printer(u"Lumeno PCL", PDL_PCL), Printer(u"Lumeno PS", PDL_PS_COLOR), Printer(u"Lumeno Fax", PDL_FAX)};
  }
};

TEST_F(AfterInstallTest, TestPagesGoToEveryCreatedPrinterButFaxAndDeletedOnes) {
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(Created(t, PclPsAndFax()));
  DeletePrinterNamed(u"Lumeno PS");
  ::setenv("RUNDLL32_STANDIN_RECORD", "C:\\args.txt", 1);
  RecordList<CreatedPrinterRecord> empty{nullptr, nullptr, nullptr};
  EXPECT_EQ(t.PrintTestPage(&empty), 1u);
  EXPECT_EQ(Printed(u"Lumeno PCL"), "Test page of Lumeno PCL\f");
  EXPECT_EQ(Printed(u"Lumeno Fax"), "<nothing>");
  EXPECT_EQ(Read(u"C:\\args.txt"), "printui.dll,PrintUIEntry\n/k\n/n\nLumeno PCL\n");

  // A list given names the printers itself; a quote in a name is refused.
  std::vector<CreatedPrinterRecord> given = {Printer(u"Lumeno Fax", PDL_PCL), Printer(u"Lumeno \"PCL\" /x", PDL_PCL)};
  RecordList<CreatedPrinterRecord> list{given.data(), given.data() + 2, given.data() + 2};
  fs::remove(Linux(PortOf(u"Lumeno PCL")));
  EXPECT_EQ(t.PrintTestPage(&list), 1u);
  EXPECT_EQ(Printed(u"Lumeno Fax"), "Test page of Lumeno Fax\f");
  EXPECT_EQ(Printed(u"Lumeno PCL"), "<nothing>");

  // A command that fails counts no page and is logged; one that is missing neither.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Logging", u"LogEnabled", u"ON", kIniPath));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Logging", u"LogFile", u"drvsetup.log", kIniPath));
  pal::testing::SetExecutablePath(u"C:\\Program Files\\Orbel\\setuphost.exe");
  fs::create_directories(Linux(u"C:\\Program Files\\Orbel"));
  ::setenv("RUNDLL32_STANDIN_MODE", "fail", 1);
  CTargetPrinter logged;
  ASSERT_NO_FATAL_FAILURE(Created(logged, {Printer(u"Lumeno PCL 2", PDL_PCL)}));
  EXPECT_EQ(logged.PrintTestPage(nullptr), 0u);
  fs::remove(Linux(u"C:\\Windows\\System32\\rundll32.exe"));
  EXPECT_EQ(logged.PrintTestPage(nullptr), 0u);
  const std::string log = Read(u"C:\\Program Files\\Orbel\\drvsetup.log");
  EXPECT_NE(log.find("Test page command for Lumeno PCL 2 ended with 1"), std::string::npos) << log;
  EXPECT_NE(log.find("Test page command could not be started for Lumeno PCL 2"), std::string::npos) << log;
  ExpectNoHandleLeft();
}

struct TestPageSystem {
  const char* name;
  SystemCase system;
  DWORD printed;
  bool redirection_off_at_start;
};

// The case by its name: GoogleTest would otherwise print the raw bytes,
// padding included.
void PrintTo(const TestPageSystem& c, std::ostream* os) { *os << c.name; }

class TestPageSystemTest : public AfterInstallTest, public ::testing::WithParamInterface<TestPageSystem> {};

TEST_P(TestPageSystemTest, TestPageByPlatform) {
  const TestPageSystem& c = GetParam();
  CTargetPrinter setup;
  ASSERT_NO_FATAL_FAILURE(Created(setup, {Printer(u"Lumeno PCL", PDL_PCL)}));
  System(c.system);
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> printers = {Printer(u"Lumeno PCL", PDL_PCL)};
  RecordList<CreatedPrinterRecord> list{printers.data(), printers.data() + 1, printers.data() + 1};
  std::vector<bool> at_start;
  pal::testing::SetCreateProcessHook(
      [](void* seen) { static_cast<std::vector<bool>*>(seen)->push_back(pal::testing::Wow64RedirectionDisabled()); },
      &at_start);
  EXPECT_EQ(t.PrintTestPage(&list), c.printed);
  EXPECT_EQ(at_start.size(), c.printed);
  if (!at_start.empty()) {
    EXPECT_EQ(at_start[0], c.redirection_off_at_start);
  }
  EXPECT_FALSE(pal::testing::Wow64RedirectionDisabled());
  EXPECT_EQ(Printed(u"Lumeno PCL"), c.printed ? "Test page of Lumeno PCL\f" : "<nothing>");
}

INSTANTIATE_TEST_SUITE_P(
    DrvSetup, TestPageSystemTest,
    ::testing::Values(TestPageSystem{"Windows10x64", kWindows10x64, 1, false},
                      TestPageSystem{"VistaUnderWow64", {"6.0.6002", "on"}, 1, true},
                      TestPageSystem{"Vista32", {"6.0.6002", "off"}, 1, false},
                      TestPageSystem{"Windows7UnderWow64", kWindows7x64, 1, false},
                      TestPageSystem{"Windows2000", kWindows2000, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AfterInstallTest, FaxToolFileListsTheCreatedPclPrinters) {
  struct Case {
    const char* codepage;
    std::vector<CreatedPrinterRecord> printers;
    std::string file;
  } cases[] = {
      {"1252",
       {Printer(u"Lumeno caf\u00e9", PDL_PCL), Printer(u"Lumeno PS", PDL_PS_COLOR), Printer(u"Lumeno PCL 2", PDL_PCL)},
       "[Logical Printer Name]\r1=Lumeno caf\xe9\r2=Lumeno PCL 2\rNumber=2\r"},
      {"932",
       {Printer(u"\u30d7\u30ea\u30f3\u30bf", PDL_PCL), Printer(u"Lumeno Fax", PDL_FAX)},
       "[Logical Printer Name]\r1=\x83\x76\x83\x8a\x83\x93\x83\x5e\rNumber=1\r"},
      {"1252", {Printer(u"Lumeno PS", PDL_PS_COLOR)}, "[Logical Printer Name]\rNumber=0\r"},
  };
  InstallFaxTool();
  ::setenv("TELECFG_STANDIN_RECORD", "C:\\telecfg.txt", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codepage);
    sandbox_.Set("codepage", c.codepage);
    CTargetPrinter t;
    ASSERT_NO_FATAL_FAILURE(Created(t, c.printers));
    EXPECT_TRUE(t.ExecuteFaxSetupTool(kToolFolder, u"fax-lines"));
    // The tool found the file written whole before it started; the file stays.
    EXPECT_EQ(Read(u"C:\\telecfg.txt"), "/l:fax-lines\n" + c.file);
    EXPECT_EQ(Read(std::u16string(kToolFolder) + u"\\telecfg.ini"), c.file);
    for (const auto& p : t.PrintersToCreate()) DeletePrinterNamed(p.printerName);
  }
  ExpectNoHandleLeft();
}

TEST_F(AfterInstallTest, FaxToolFailures) {
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(Created(t, {Printer(u"Lumeno PCL", PDL_PCL)}));
  ::setenv("TELECFG_STANDIN_RECORD", "C:\\telecfg.txt", 1);
  // No tool: the file is written, the start fails.
  fs::create_directories(Linux(kToolFolder));
  EXPECT_FALSE(t.ExecuteFaxSetupTool(kToolFolder, u"x"));
  EXPECT_TRUE(fs::exists(Linux(std::u16string(kToolFolder) + u"\\telecfg.ini")));
  InstallFaxTool();
  // The tool ran: its own exit code does not make the hand-over fail.
  ::setenv("TELECFG_STANDIN_EXIT", "3", 1);
  EXPECT_TRUE(t.ExecuteFaxSetupTool(kToolFolder, u"x"));
  ::setenv("TELECFG_STANDIN_EXIT", "0", 1);
  EXPECT_TRUE(t.ExecuteFaxSetupTool(kToolFolder, u"x"));
  // Quotes, which would add arguments, and a folder that is not a full path start nothing.
  fs::remove(Linux(u"C:\\telecfg.txt"));
  EXPECT_FALSE(t.ExecuteFaxSetupTool(kToolFolder, u"x\" /evil"));
  EXPECT_FALSE(t.ExecuteFaxSetupTool(u"Fax", u"x"));
  EXPECT_FALSE(t.ExecuteFaxSetupTool(nullptr, u"x"));
  EXPECT_FALSE(fs::exists(Linux(u"C:\\telecfg.txt")));
  // A read-only file that cannot be deleted: false, and the tool does not start.
  std::u16string settings = std::u16string(kToolFolder) + u"\\telecfg.ini";
  ASSERT_TRUE(SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(t.ExecuteFaxSetupTool(kToolFolder, u"x"));
  EXPECT_FALSE(fs::exists(Linux(u"C:\\telecfg.txt")));
  SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_NORMAL);
  ExpectNoHandleLeft();
}

TEST_F(AfterInstallTest, FaxParametersGoAsOneRawJobPerPclPrinter) {
  sandbox_.Set("codepage", "1252");
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> printers = PclPsAndFax();
  printers.push_back(Printer(u"Lumeno PCL 2", PDL_PCL));
  ASSERT_NO_FATAL_FAILURE(Created(t, printers));
  // The spooler takes the job in parts of 4 bytes; the text still arrives whole.
  pal::spooler::SetWriteFaults(4, -1);
  t.SendFaxParams(u"FAXNO=0123-456;ID=caf\u00e9");
  const std::string job("FAXNO=0123-456;ID=caf\xe9\0", 23);
  EXPECT_EQ(Printed(u"Lumeno PCL"), job);
  EXPECT_EQ(Printed(u"Lumeno PCL 2"), job);
  EXPECT_EQ(Printed(u"Lumeno PS"), "<nothing>");
  EXPECT_EQ(Printed(u"Lumeno Fax"), "<nothing>");

  // No PCL printer: nothing is sent.
  CTargetPrinter none;
  std::vector<CreatedPrinterRecord> ps = {Printer(u"Lumeno PS", PDL_PS_COLOR)};
  ASSERT_TRUE(Hand(none, {Device(u"Orbel Lumeno 4200")}, ps));
  none.GetInstallNumber(1);
  fs::remove(Linux(PortOf(u"Lumeno PCL")));
  none.SendFaxParams(u"FAXNO=1");
  EXPECT_EQ(Printed(u"Lumeno PCL"), "<nothing>");
  ExpectNoHandleLeft();
}

}  // namespace
}  // namespace drvinstall_test
