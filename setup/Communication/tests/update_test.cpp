// The driver update through the driver libraries, with stand-ins scripted per
// case in the installer's ComDLL\SubDLL folder.
#include "install/Update.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/profile.h"
#include "pal/strings.h"
#include "support.h"

namespace setupengine::test {
namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kDriverIni = u"C:\\Media\\Orbel_en.ini";
constexpr const char16_t* kModel = u"Orbel Lumeno 4200";  // PDL=PCL,PS_COLOR,FAX

class UpdateTest : public LoggedInstallationTest {
 protected:
  void SetUp() override {
    LoggedInstallationTest::SetUp();
    InstallLibraries(SETUPENGINE_TEST_DRIVERLIB);
  }
  void InstallLibraries(const char* built) {
    InstallProgram(built, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\drvupdate.dll");
    InstallProgram(built, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\drvsetup.dll");
  }
  void Script(const char16_t* section, const char16_t* key, const char16_t* value) {
    WritePrivateProfileStringW(section, key, value, u"C:\\driverlib.ini");
  }
  // The calls of the update and the questions; the libraries' loading and
  // freeing are left out.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (std::string& line : ReadSandboxLines(u"C:\\driverlib-calls.txt"))
      if (line != "Load" && line != "Free" && line != "FreeINFFile") calls.push_back(std::move(line));
    return calls;
  }
};

TEST_F(UpdateTest, OnlyExactlyTheRestartCodeAsksForARestart) {
  struct Case {
    const char16_t* pcl;
    const char16_t* ps;
    const char16_t* fax;
    BOOL result;
    INT restart;
  } cases[] = {
      {u"0", u"0", u"0", TRUE, 0},
      {u"0x10000000", u"0", u"0", TRUE, 1},
      {u"0x10000001", u"0x30000000", u"10", TRUE, 0},  // the bit among others is no restart
      {u"0x80000001", u"0x10000000", u"0", TRUE, 1},   // an error goes on with the next kind
      {u"0x80000001", u"0x90000001", u"-1", FALSE, 0}, // every kind failed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(std::u16string(c.pcl) + u"/" + c.ps + u"/" + c.fax));
    Script(u"Update", u"Kind_PCL", c.pcl);
    Script(u"Update", u"Kind_PS_COLOR", c.ps);
    Script(u"Update", u"Kind_FAX", c.fax);
    CUpdate update(20);
    INT restart = 0;
    EXPECT_EQ(update.MainLocalDriverInstall(kDriverIni, kModel, &restart), c.result);
    EXPECT_EQ(restart, c.restart);
    EXPECT_EQ(update.m_restartFlag, c.restart);
  }
  // Every kind asked each time, in order, with nothing older passed.
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 15u);
  EXPECT_EQ(calls[0], "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|PCL|0");
  EXPECT_EQ(calls[2], "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|FAX|0");
  EXPECT_NE(ReadLog().find("    Update error(-2147483647)"), std::string::npos);
  EXPECT_NE(ReadLog().find("    CUpdate::MainLocalDriverInstall start"), std::string::npos);
}

TEST_F(UpdateTest, InstalledKindsAreUpdatedWithWhatTheLibraryFound) {
  WriteSandboxFile(u"C:\\Media\\kinds.ini", "[M]\r\nPDL=PCL,,PS\r\n");
  Script(u"Exist", u"Kind_PCL", u"3");
  Script(u"Exist", u"Kind_", u"5");
  Script(u"Update", u"Kind_", u"0x10000000");
  CUpdate update(20);
  INT restart = 0;
  EXPECT_TRUE(update.MainUpdatePrinterDriver(&restart, u"C:\\Media\\kinds.ini", u"M"));
  EXPECT_EQ(restart, 1);
  // The empty kind between the commas is handed on; PS, not installed, is
  // skipped.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "IsExistPrinterDriver|C:\\Media\\kinds.ini|M|PCL",
                         "UpdatePrinterDriver|C:\\Media\\kinds.ini|M|PCL|3",
                         "IsExistPrinterDriver|C:\\Media\\kinds.ini|M|",
                         "UpdatePrinterDriver|C:\\Media\\kinds.ini|M||5",
                         "IsExistPrinterDriver|C:\\Media\\kinds.ini|M|PS",
                     }));
  // An update error stops at once.
  fs::remove(root() / "drive_c" / "driverlib-calls.txt");
  Script(u"Update", u"Kind_PCL", u"-5");
  EXPECT_FALSE(update.MainUpdatePrinterDriver(&restart, u"C:\\Media\\kinds.ini", u"M"));
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(UpdateTest, OlderDriverQuestionsNeedAVersionCodeOf17) {
  Script(u"Printers", u"Kind_PS_COLOR", u"2");
  Script(u"Scanner", u"SCAN", u"1");
  struct Case {
    UINT os;
    BOOL older;
    BOOL updates;
  } cases[] = {{2, FALSE, FALSE}, {3, FALSE, TRUE}, {16, FALSE, TRUE}, {17, TRUE, TRUE}, {20, TRUE, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os);
    CUpdate update(c.os);
    EXPECT_EQ(update.ExistOlderPrinter(kDriverIni, kModel), c.older);
    EXPECT_EQ(update.ExistOlderScanner(kDriverIni), c.older);
    INT restart = 0;
    EXPECT_EQ(update.MainLocalDriverInstall(kDriverIni, kModel, &restart), c.updates);
  }
  auto calls = Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GetExistPrinterNumber|C:\\Media\\Orbel_en.ini|PS_COLOR|1|1"),
            calls.end());
  Script(u"Printers", u"Kind_PS_COLOR", u"0");
  Script(u"Scanner", u"SCAN", u"0");
  CUpdate update(20);
  EXPECT_FALSE(update.ExistOlderPrinter(kDriverIni, kModel));
  EXPECT_FALSE(update.ExistOlderScanner(kDriverIni));
}

TEST_F(UpdateTest, AMissingLibraryExportOrListFails) {
  INT restart = 0;
  {
    CUpdate update(20);
    EXPECT_FALSE(update.MainLocalDriverInstall(u"C:\\Media\\absent.ini", kModel, &restart));
    EXPECT_FALSE(update.MainLocalDriverInstall(kDriverIni, u"NO SUCH MODEL", &restart));
  }
  InstallLibraries(SETUPENGINE_TEST_DRIVERLIB_PARTIAL);
  {
    CUpdate update(20);
    EXPECT_FALSE(update.MainLocalDriverInstall(kDriverIni, kModel, &restart));
    EXPECT_FALSE(update.MainUpdatePrinterDriver(&restart, kDriverIni, kModel));
  }
  fs::remove_all(ComDll() / "SubDLL");
  CUpdate update(20);
  EXPECT_FALSE(update.MainLocalDriverInstall(kDriverIni, kModel, &restart));
  EXPECT_FALSE(update.MainUpdatePrinterDriver(&restart, kDriverIni, kModel));
  EXPECT_FALSE(update.ExistOlderPrinter(kDriverIni, kModel));
  EXPECT_FALSE(update.ExistOlderScanner(kDriverIni));
  EXPECT_TRUE(Calls().empty());
}

TEST(PdlListTest, ValuesSplitAtEveryComma) {
  pal::test::Sandbox sandbox;
  WriteSandboxFile(u"C:\\d.ini", "[M]\r\nPDL=PCL,,PS,\r\n[E]\r\nPDL=\r\n");
  std::vector<std::u16string> list;
  ASSERT_TRUE(CUpdate::ReadPdlList(u"M", u"C:\\d.ini", u"PDL", &list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"PCL", u"", u"PS", u""}));
  EXPECT_FALSE(CUpdate::ReadPdlList(u"E", u"C:\\d.ini", u"PDL", &list));
  EXPECT_FALSE(CUpdate::ReadPdlList(u"M", u"C:\\absent.ini", u"PDL", &list));
}

}  // namespace
}  // namespace setupengine::test
