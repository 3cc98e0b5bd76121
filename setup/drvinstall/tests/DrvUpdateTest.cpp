// The driver registration and update library: its operating-system codes,
// the common start of its exports, whether an installed driver is older than
// the shipped one per environment, and the update through the driver store
// and through the printer-settings command stand-in. Drivers are installed
// from the sample packages, the older one from the earlier package.
#include "DrvSetupTest.h"
#include "Install.h"
#include "pal/modules.h"
#include "pal/profile.h"
#include "pal/system.h"

namespace drvinstall_test {
namespace {

constexpr char16_t kPcl[] = u"Orbel Lumeno 4200 PCL6";
constexpr char16_t kPs[] = u"Orbel Lumeno 4200 PS";
constexpr char16_t kX64Inf[] = u"C:\\Setup\\drivers\\x64\\orbel.inf";
constexpr char16_t kX86Inf[] = u"C:\\Setup\\drivers\\x86\\orbel.inf";
constexpr char16_t kOldInf[] = u"C:\\Setup\\drivers\\old\\x64\\orbel.inf";
constexpr char16_t kX64[] = u"Windows x64";
constexpr char16_t kX86[] = u"Windows NT x86";

class DrvUpdateTest : public DrvSetupTest {
 protected:
  void SetUp() override {
    DrvSetupTest::SetUp();
    System(kWindows10x64);
  }

  // The version of the installed driver's main file in the environment; empty when none.
  std::u16string InstalledVersion(LPCWSTR environment, std::u16string_view driver) {
    for (const auto& [name, path] : Drivers(environment))
      if (name == driver) {
        WCHAR text[MAX_PATH] = {};
        return ReadFileVersionText(path.c_str(), text) ? std::u16string(text) : u"<no version>";
      }
    return {};
  }

  // The package's DriverVer as the INF at the Windows path states it.
  static void SetDriverVer(LPCWSTR inf, LPCWSTR value) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"Version", u"DriverVer", value, inf));
  }

  static void SetDriverVersionNumber(LPCWSTR environment, LPCWSTR driver, DWORD version) {
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE,
                                u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\" + std::u16string(environment) +
                                    u"\\Drivers\\Version-3\\" + driver,
                                KEY_ALL_ACCESS, key),
              ERROR_SUCCESS);
    key.SetDword(u"Version", version);
  }
};

TEST_F(DrvUpdateTest, OperatingSystemAndPlatformCodes) {
  struct Case {
    SystemCase system;
    int os_code;
    int platform;
  } cases[] = {
      {kWindows10x64, 100, 6}, {{"6.3.9600", "on"}, 60, 6}, {{"6.2.9200", "off"}, 60, 3}, {kWindows7x64, 60, 6},
      {{"6.0.6002", "off"}, 60, 3}, {kWindowsXPx64, 51, 6}, {kWindowsXPx86, 51, 3}, {kWindows2000, 0, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system.version);
    System(c.system);
    CInstall install;
    EXPECT_EQ(install.OsCode(), c.os_code);
    EXPECT_EQ(install.Platform(), c.platform);
  }
}

TEST_F(DrvUpdateTest, CommonStartOfTheExports) {
  ASSERT_EQ(InstallFrom(kOldInf, kPcl), S_OK);
  CInstall install;
  DWORD bits = 77;
  // A null model section stands for the "Setting" key "0".
  EXPECT_FALSE(install.IsExistPrinterDriver(kIniPath, nullptr, u"PCL", &bits));
  EXPECT_EQ(bits, 0u);
  ASSERT_TRUE(WritePrivateProfileStringW(u"Setting", u"0", u"Orbel Lumeno 4200", kIniPath));
  bits = 77;
  EXPECT_TRUE(install.IsExistPrinterDriver(kIniPath, nullptr, u"PCL", &bits));
  EXPECT_EQ(bits, ENV_BIT_X64);
  // An empty section and a missing kind key are refused; the out value is cleared first.
  bits = 77;
  EXPECT_FALSE(install.IsExistPrinterDriver(kIniPath, u"", u"PCL", &bits));
  EXPECT_EQ(bits, 0u);
  EXPECT_FALSE(install.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4200", nullptr, &bits));
  DWORD done = 77;
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"", u"PCL", ENV_BIT_X64, &done), UPDATE_NO_STORE_COPY);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", nullptr, ENV_BIT_X64, &done), UPDATE_NO_STORE_COPY);
  // A kind the model has no driver for.
  EXPECT_FALSE(install.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"TIFF", &bits));
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"TIFF", ENV_BIT_X64, &done), UPDATE_NO_STORE_COPY);
  // No environment bit: nothing installed, 0.
  done = 77;
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", 0, &done), UPDATE_INSTALLED);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(InstalledVersion(kX64, kPcl), u"6.10.0.0");

  // Windows 2000: FALSE and -2, the out values untouched.
  System(kWindows2000);
  CInstall old;
  bits = done = 77;
  EXPECT_FALSE(old.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", &bits));
  EXPECT_EQ(old.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", ENV_BIT_X64, &done), UPDATE_NO_SPOOLER_LIBRARY);
  EXPECT_EQ(bits, 77u);
  EXPECT_EQ(done, 77u);
  EXPECT_FALSE(old.RegisterINFFile(kIniPath, u"Orbel Lumeno 4200", u"PCL"));
  ExpectNoHandleLeft();
}

TEST_F(DrvUpdateTest, OlderDriversByPlatformAndKind) {
  // The current drivers in both environments; the package for the running
  // platform now states 6.12.1.2, while the INI's VER still says 6.12.1.1.
  for (LPCWSTR driver : {kPcl, kPs}) {
    ASSERT_EQ(InstallFrom(kX64Inf, driver, kX64), S_OK);
    ASSERT_EQ(InstallFrom(kX86Inf, driver, kX86), S_OK);
  }
  struct Case {
    const char* name;
    SystemCase system;
    LPCWSTR kind;
    LPCWSTR driver_ver;  // of the running platform's INF
    DWORD bits;
  } cases[] = {
      {"newer package, 64-bit PCL", kWindows10x64, u"PCL", u"04/01/2026,6.12.1.2", ENV_BIT_X86 | ENV_BIT_X64},
      {"PS_COLOR on 64-bit never 4", kWindows10x64, u"ps_color", u"04/01/2026,6.12.1.2", ENV_BIT_X64},
      {"32-bit only 4", kWindows10x86, u"PCL", u"04/01/2026,6.12.1.2", ENV_BIT_X86},
      {"same version", kWindows10x64, u"PCL", u"04/01/2026,6.12.1.1", 0},
      {"DriverVer without comma keeps VER", kWindows10x64, u"PCL", u"6.12.1.9", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System(c.system);
    SetDriverVer(kX64Inf, c.driver_ver);
    SetDriverVer(kX86Inf, c.driver_ver);
    CInstall install;
    DWORD bits = 77;
    EXPECT_TRUE(install.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4200", c.kind, &bits));
    EXPECT_EQ(bits, c.bits);
  }

  System(kWindows10x64);
  SetDriverVer(kX64Inf, u"04/01/2026,6.12.1.1");
  CInstall install;
  DWORD bits = 0;
  // A version-2 driver of the name is found, never flagged.
  SetDriverVersionNumber(kX64, kPcl, 2);
  SetDriverVersionNumber(kX86, kPcl, 2);
  SetDriverVer(kX64Inf, u"04/01/2026,7.0.0.0");
  EXPECT_TRUE(install.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", &bits));
  EXPECT_EQ(bits, 0u);
  SetDriverVersionNumber(kX64, kPcl, 3);
  SetDriverVersionNumber(kX86, kPcl, 3);
  SetDriverVer(kX64Inf, u"04/01/2026,6.12.1.1");
  // A compare file without a version counts older.
  for (const auto& [name, path] : Drivers(kX64))
    if (name == kPcl) Write(path.substr(0, path.rfind(u'\\')) + u"\\OrbelDrv.dll", "no version resource here");
  EXPECT_TRUE(install.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", &bits));
  EXPECT_EQ(bits, ENV_BIT_X64);
  // A driver name that is installed nowhere.
  EXPECT_FALSE(install.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4100", u"PCL", &bits));
  EXPECT_EQ(bits, 0u);
  ExpectNoHandleLeft();
}

TEST_F(DrvUpdateTest, UpdateThroughTheDriverStore) {
  System(kWindows7x64);
  ASSERT_EQ(InstallFrom(kOldInf, kPcl, kX64), S_OK);
  CInstall install;
  DWORD bits = 0;
  ASSERT_TRUE(install.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", &bits));
  EXPECT_EQ(bits, ENV_BIT_X64);
  // Both environments: the 32-bit one through the upload (the cross flag), the 64-bit one from the store.
  DWORD done = 0;
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", ENV_BIT_X86 | ENV_BIT_X64, &done),
            UPDATE_INSTALLED);
  EXPECT_EQ(done, ENV_BIT_X86 | ENV_BIT_X64);
  EXPECT_EQ(InstalledVersion(kX64, kPcl), u"6.12.1.1");
  EXPECT_EQ(InstalledVersion(kX86, kPcl), u"6.12.1.1");
  EXPECT_TRUE(install.IsExistPrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", &bits));
  EXPECT_EQ(bits, 0u);

  // A pending file replacement asks for a restart and still counts as installed.
  Write(u"C:\\pending.tmp", "x");
  ASSERT_TRUE(MoveFileExW(u"C:\\pending.tmp", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", ENV_BIT_X64, &done), UPDATE_RESTART_NEEDED);
  EXPECT_EQ(done, ENV_BIT_X64);
  ExpectNoHandleLeft();
}

TEST_F(DrvUpdateTest, DriverStoreFailures) {
  CInstall install;
  DWORD done = 77;
  // The 64-bit INF is missing: no store copy.
  fs::remove(Linux(kX64Inf));
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", ENV_BIT_X64, &done), UPDATE_NO_STORE_COPY);
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(install.RegisterINFFile(kIniPath, u"Orbel Lumeno 4200", u"PCL"));
  // A failed 32-bit upload followed by a good 64-bit install: the last result, the bits tell.
  CopyTree(pal::test::SamplePath("setup/drivers/x64/orbel.inf"), Linux(kX64Inf));
  fs::remove(Linux(kX86Inf));
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", ENV_BIT_X86 | ENV_BIT_X64, &done),
            UPDATE_INSTALLED);
  EXPECT_EQ(done, ENV_BIT_X64);
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", ENV_BIT_X86, &done), UPDATE_UPLOAD_FAILED);
  // A driver name the package does not hold: the install from the store fails.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Orbel Lumeno 4200", u"PCL", u"Orbel Lumeno 9999", kIniPath));
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", ENV_BIT_X64, &done),
            UPDATE_STORE_INSTALL_FAILED);
  ExpectNoHandleLeft();
}

struct CommandCase {
  const char* name;
  SystemCase system;
  DWORD bits;
  const char* environment;
  const char* inf;
};

// The case by its name: GoogleTest would otherwise print the raw bytes,
// padding included.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class UpdateCommandTest : public DrvUpdateTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(UpdateCommandTest, WindowsXpUpdatesWithThePrinterSettingsCommand) {
  const CommandCase& c = GetParam();
  System(c.system);
  ::setenv("RUNDLL32_STANDIN_RECORD", "C:\\args.txt", 1);
  CInstall install;
  DWORD done = 0;
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", c.bits, &done), UPDATE_INSTALLED);
  EXPECT_EQ(done, c.bits);
  EXPECT_EQ(Read(u"C:\\args.txt"), std::string("printui.dll,PrintUIEntry\n/ia\n/K\n/f\n") + c.inf + "\n/h\n" +
                                       c.environment + "\n/v\n3\n/m\nOrbel Lumeno 4200 PCL6\n");
  EXPECT_EQ(InstalledVersion(pal::ToUtf16(c.environment).c_str(), kPcl), u"6.12.1.1");
  EXPECT_FALSE(pal::testing::Wow64RedirectionDisabled());

  // The command's exit code and its start count.
  ::setenv("RUNDLL32_STANDIN_MODE", "fail", 1);
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", c.bits, &done), UPDATE_COMMAND_FAILED);
  EXPECT_EQ(done, 0u);
  fs::remove(Linux(u"C:\\Windows\\System32\\rundll32.exe"));
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", c.bits, &done),
            UPDATE_COMMAND_NOT_STARTED);
  ExpectNoHandleLeft();
}

INSTANTIATE_TEST_SUITE_P(
    DrvUpdate, UpdateCommandTest,
    ::testing::Values(CommandCase{"XP32", kWindowsXPx86, ENV_BIT_X86, "Windows NT x86", "C:\\Setup\\drivers\\x86\\orbel.inf"},
                      CommandCase{"XP64", kWindowsXPx64, ENV_BIT_X64, "Windows x64", "C:\\Setup\\drivers\\x64\\orbel.inf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrvUpdateTest, CommandRefusesQuotes) {
  System(kWindowsXPx86);
  ASSERT_TRUE(WritePrivateProfileStringW(u"Orbel Lumeno 4200", u"PCL", u"Orbel \"x\" /q", kIniPath));
  ::setenv("RUNDLL32_STANDIN_RECORD", "C:\\args.txt", 1);
  CInstall install;
  DWORD done = 0;
  EXPECT_EQ(install.UpdatePrinterDriver(kIniPath, u"Orbel Lumeno 4200", u"PCL", ENV_BIT_X86, &done),
            UPDATE_COMMAND_NOT_STARTED);
  EXPECT_FALSE(fs::exists(Linux(u"C:\\args.txt")));
}

TEST_F(DrvUpdateTest, RegistrationOfTheInfAndTheDriver) {
  CInstall install;
  EXPECT_TRUE(install.RegisterINFFile(kIniPath, u"Orbel Lumeno 4200", u"PCL"));
  EXPECT_TRUE(fs::exists(Linux(u"C:\\Windows\\INF\\oem0.inf")));
  // The model's PDL names the kind; a list of kinds names none.
  EXPECT_FALSE(install.RegisterPrinterDriver(kIniPath, u"Orbel Lumeno 4200", 0));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Orbel Lumeno 4200", u"PDL", u"PS_COLOR", kIniPath));
  EXPECT_TRUE(install.RegisterPrinterDriver(kIniPath, u"Orbel Lumeno 4200", 0));
  EXPECT_EQ(InstalledVersion(kX64, kPs), u"6.12.1.1");
}

// The setup engine's order: the update of drivers reported older, then the
// local installation of every kind, through the library loaded by its path.
TEST_F(DrvUpdateTest, TheEngineUpdateOrderThroughTheExports) {
  ASSERT_EQ(InstallFrom(kOldInf, kPcl, kX64), S_OK);
  fs::path module = Linux(u"C:\\Setup\\ComDLL\\drvupdate.dll");
  fs::create_directories(module.parent_path());
  fs::copy_file(DRVUPDATE_MODULE_PATH, module);
  HMODULE library = LoadLibraryW(u"C:\\Setup\\ComDLL\\drvupdate.dll");
  ASSERT_NE(library, nullptr);
  auto is_exist = reinterpret_cast<BOOL (*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD*)>(
      GetProcAddress(library, "IsExistPrinterDriver"));
  auto update = reinterpret_cast<INT (*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, DWORD*)>(
      GetProcAddress(library, "UpdatePrinterDriver"));
  ASSERT_TRUE(is_exist && update);

  std::vector<std::string> calls;
  for (LPCWSTR kind : {u"PCL", u"PS_COLOR", u"FAX"}) {
    DWORD found = 0, scratch = 0;
    if (!is_exist(kIniPath, u"Orbel Lumeno 4200", kind, &found) || found == 0) continue;
    INT r = update(kIniPath, u"Orbel Lumeno 4200", kind, found, &scratch);
    calls.push_back(pal::ToUtf8(kind) + "=" + std::to_string(r) + "/" + std::to_string(scratch));
  }
  EXPECT_EQ(calls, std::vector<std::string>{"PCL=0/8"});
  EXPECT_EQ(InstalledVersion(kX64, kPcl), u"6.12.1.1");
  EXPECT_EQ(InstalledVersion(kX64, kPs), u"");
  // The local installation asks nothing and installs nothing.
  for (LPCWSTR kind : {u"PCL", u"PS_COLOR", u"FAX"}) {
    DWORD scratch = 77;
    EXPECT_EQ(update(kIniPath, u"Orbel Lumeno 4200", kind, 0, &scratch), 0);
    EXPECT_EQ(scratch, 0u);
  }
  FreeLibrary(library);
}

}  // namespace
}  // namespace drvinstall_test
