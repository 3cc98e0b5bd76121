// Which Windows and which driver environment the libraries see, over the
// systems the package supports.
#include "DrvInstallTest.h"
#include "pal/modules.h"

namespace drvinstall_test {
namespace {

class OsInfoTest : public DrvInstallTest {};

TEST_F(OsInfoTest, CodesFollowTheWindowsVersionAndBitness) {
  struct Case {
    const char* version;
    const char* wow64;
    int os_code;
    int platform;
  } cases[] = {
      {"5.0.2195", "off", 0, 128},   {"5.0.2195", "on", 0, 128},   {"5.1.2600", "off", 51, 3},
      {"5.2.3790", "on", 51, 6},     {"6.0.6002", "off", 60, 3},   {"6.1.7601", "on", 61, 6},
      {"6.2.9200", "off", 62, 3},    {"6.3.9600", "off", 62, 3},   {"6.3.9600", "on", 62, 6},
      {"10.0.19045", "off", 100, 3}, {"10.0.22631", "on", 100, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " wow64 " + c.wow64);
    sandbox_.Set("windows.version", c.version);
    sandbox_.Set("windows.wow64", c.wow64);
    EXPECT_EQ(GetOsCode(), c.os_code);
    EXPECT_EQ(GetDrvOSVersion(), c.platform);
    InstallContext context = InstallContext::ForThisSystem();
    EXPECT_EQ(context.m_nOsCode, c.os_code);
    EXPECT_EQ(context.m_nDrvOSVersion, c.platform);
  }
  ExpectNoHandleLeft();
}

TEST_F(OsInfoTest, VersionComparisonTakesMajorThenMinor) {
  sandbox_.Set("windows.version", "6.1.7601");
  EXPECT_TRUE(IsVersionAtLeast(5, 9));
  EXPECT_TRUE(IsVersionAtLeast(6, 1));
  EXPECT_FALSE(IsVersionAtLeast(6, 2));
  EXPECT_FALSE(IsVersionAtLeast(7, 0));
}

TEST_F(OsInfoTest, ServersAreEveryProductThatIsNotAWorkstation) {
  for (auto [type, server] : {std::pair{"workstation", false}, {"server", true}, {"domaincontroller", true}}) {
    SCOPED_TRACE(type);
    sandbox_.Set("windows.producttype", type);
    EXPECT_EQ(IsServerSystem(), server);
  }
}

// With no setting at all, the installer's engine library loaded into the
// process makes it a 32-bit one, as on a 64-bit Windows: the x64 drivers.
TEST_F(OsInfoTest, TheEngineLibraryRunsAsA32BitOneOnA64BitSystem) {
  sandbox_.Set("windows.version", "10.0.19045");
  EXPECT_EQ(GetDrvOSVersion(), DRV_PLATFORM_X86);
  fs::create_directories(Linux(u"C:\\Setup\\ComDLL\\SubDLL"));
  fs::copy_file(DRVSETUP_MODULE_PATH, Linux(u"C:\\Setup\\ComDLL\\SubDLL\\drvsetup.dll"));
  HMODULE library = LoadLibraryW(u"C:\\Setup\\ComDLL\\SubDLL\\drvsetup.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(GetDrvOSVersion(), DRV_PLATFORM_X64);
  EXPECT_EQ(InstallContext::ForThisSystem().m_nDrvOSVersion, DRV_PLATFORM_X64);
  FreeLibrary(library);
  EXPECT_EQ(GetDrvOSVersion(), DRV_PLATFORM_X86);
}

TEST_F(OsInfoTest, ASystemWithoutIsWow64ProcessIsTaken32Bit) {
  sandbox_.Set("windows.wow64", "on");
  EXPECT_TRUE(IsWow64());
  pal::testing::HideSystemExport(u"kernel32.dll", "IsWow64Process", true);
  EXPECT_FALSE(IsWow64());
  EXPECT_EQ(GetDrvOSVersion(), DRV_PLATFORM_X86);
  pal::testing::HideSystemExport(u"kernel32.dll", "IsWow64Process", false);
}

}  // namespace
}  // namespace drvinstall_test
