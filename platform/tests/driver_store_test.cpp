// The driver store: INF reading, packages copied into the store and printer
// drivers installed from them per environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pal/driver_store.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInf[] =
    "; sample\r\n"
    "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nDriverVer=06/01/2026,%VER%\r\n"
    "[Manufacturer]\r\n%Maker%=Maker,NTamd64,NTx86.6.0\r\n"
    "[Maker]\r\n\"Plain Model\" = PLAIN\r\n"
    "[Maker.NTamd64]\r\n\"Model; One\" = ONE, USBPRINT\\One ; a comment\r\n\"Broken\" = BROKEN\r\n"
    "[Maker.NTx86.6.0]\r\n\"Model; One\" = ONE_X86\r\n"
    "[ONE]\r\nCopyFiles=COMMON,@extra.dat\r\nDriverFile=drv.dll\r\nConfigFile=ui.dll\r\nDataFile=\"one.dat\"\r\n"
    "HelpFile=help.hlp\r\n"
    "[ONE_X86]\r\nDriverFile=drv32.dll\r\nConfigFile=ui32.dll\r\nDataFile=one.dat\r\n"
    "[PLAIN]\r\nDriverFile=p.dll\r\nConfigFile=p.dll\r\nDataFile=p.dat\r\n"
    "[BROKEN]\r\nDriverFile=b.dll\r\nConfigFile=b.dll\r\n"
    "[COMMON]\r\ndrv.dll\r\nshared.dll,,,0x20\r\n"
    "[Strings]\r\nMaker=\"Maker Inc\"\r\nVER=\"2.0.0.5\"\r\n";

TEST(InfReaderTest, FindsTheModelOfEachEnvironment) {
  std::u16string text = pal::InfText(kInf);
  auto x64 = pal::ReadInfDriver(text, u"model; one", u"NTamd64");
  ASSERT_TRUE(x64);
  EXPECT_EQ(x64->install_section, u"ONE");
  EXPECT_EQ(x64->driver_file, u"drv.dll");
  EXPECT_EQ(x64->data_file, u"one.dat");
  EXPECT_EQ(x64->help_file, u"help.hlp");
  EXPECT_EQ(x64->other_files, (std::vector<std::u16string>{u"shared.dll", u"extra.dat"}));
  EXPECT_EQ(x64->driver_ver, u"06/01/2026,2.0.0.5");
  auto x86 = pal::ReadInfDriver(text, u"Model; One", u"NTx86");
  ASSERT_TRUE(x86);
  EXPECT_EQ(x86->driver_file, u"drv32.dll");
  // A model only in the undecorated section is not seen where a decorated one is listed.
  EXPECT_FALSE(pal::ReadInfDriver(text, u"Plain Model", u"NTamd64"));
  EXPECT_FALSE(pal::ReadInfDriver(text, u"Broken", u"NTamd64"));  // no data file
  EXPECT_FALSE(pal::ReadInfDriver(text, u"Nobody", u"NTamd64"));
}

TEST(InfReaderTest, TextFormsAndOtherClasses) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string(kInf)) utf16 += std::string{c, '\0'};
  EXPECT_TRUE(pal::ReadInfDriver(pal::InfText(utf16), u"Model; One", u"NTamd64"));
  std::string other(kInf);
  other.replace(other.find("Class=Printer"), 13, "Class=Net");
  EXPECT_FALSE(pal::ReadInfDriver(pal::InfText(other), u"Model; One", u"NTamd64"));
  for (const char* damaged : {"", "[", "[Version\r\nClass=Printer", "[Manufacturer]\r\n=,,,\r\n%%=\r\n", "\xFF\xFE["})
    EXPECT_FALSE(pal::ReadInfDriver(pal::InfText(damaged), u"x", u"NTamd64")) << damaged;
}

class DriverStoreTest : public pal::test::SandboxTest {
 protected:
  void Package(const std::u16string& folder, const std::string& version) {
    fs::path p = *pal::ToLinuxPath(folder);
    fs::create_directories(p);
    std::string inf(kInf);
    inf.replace(inf.find("2.0.0.5"), 7, version);
    std::ofstream(p / "maker.inf", std::ios::binary) << inf;
    for (const char* f : {"drv.dll", "drv32.dll", "ui32.dll", "ui.dll", "one.dat", "help.hlp", "shared.dll", "extra.dat"})
      std::ofstream(p / f) << version;
  }
  static std::string Content(const std::u16string& path) {
    std::ifstream in(*pal::ToLinuxPath(path));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DriverStoreTest, CopyOemInfNamesEachPackageOnce) {
  Package(u"C:\\pkg\\a", "1.0.0.0");
  Package(u"C:\\pkg\\b", "1.1.0.0");
  WCHAR name[MAX_PATH];
  DWORD needed = 0;
  LPWSTR component = nullptr;
  ASSERT_TRUE(SetupCopyOEMInfW(u"C:\\pkg\\a\\maker.inf", nullptr, SPOST_PATH, 0, name, MAX_PATH, &needed, &component));
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\INF\\oem0.inf");
  EXPECT_EQ(std::u16string(component), u"oem0.inf");
  EXPECT_EQ(needed, 24u);
  ASSERT_TRUE(SetupCopyOEMInfW(u"C:\\pkg\\a\\maker.inf", nullptr, SPOST_PATH, 0, name, MAX_PATH, nullptr, nullptr));
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\INF\\oem0.inf");
  ASSERT_TRUE(SetupCopyOEMInfW(u"C:\\pkg\\b\\maker.inf", nullptr, SPOST_PATH, 0, name, MAX_PATH, nullptr, nullptr));
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\INF\\oem1.inf");
  EXPECT_FALSE(SetupCopyOEMInfW(u"C:\\pkg\\b\\maker.inf", nullptr, SPOST_PATH, 0, name, 5, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(SetupCopyOEMInfW(u"C:\\pkg\\none.inf", nullptr, SPOST_PATH, 0, name, MAX_PATH, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(DriverStoreTest, InstallsTheStoresBestPackagePerEnvironment) {
  Package(u"C:\\pkg\\new", "2.0.0.0");
  Package(u"C:\\pkg\\old", "1.5.0.0");
  HMODULE spooler = LoadLibraryW(u"WinSpool.drv");
  ASSERT_NE(spooler, nullptr);
  EXPECT_NE(GetProcAddress(spooler, "InstallPrinterDriverFromPackageW"), nullptr);
  EXPECT_NE(GetProcAddress(spooler, "UploadPrinterDriverPackageW"), nullptr);
  FreeLibrary(spooler);

  EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"Model; One", nullptr, 0),
            HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER));
  for (const char16_t* inf : {u"C:\\pkg\\new\\maker.inf", u"C:\\pkg\\old\\maker.inf"})
    ASSERT_TRUE(SetupCopyOEMInfW(inf, nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr));
  ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"Model; One", nullptr, 0), S_OK);
  EXPECT_EQ(Content(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\drv.dll"), "2.0.0.0");
  EXPECT_EQ(Content(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\shared.dll"), "2.0.0.0");

  // The older package by its stored path, for the 32-bit environment.
  WCHAR stored[MAX_PATH];
  ULONG size = 3;
  EXPECT_EQ(UploadPrinterDriverPackageW(nullptr, u"C:\\pkg\\old\\maker.inf", u"Windows NT x86", 0, nullptr, stored,
                                        &size),
            HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  size = MAX_PATH;
  ASSERT_EQ(UploadPrinterDriverPackageW(nullptr, u"C:\\pkg\\old\\maker.inf", u"Windows NT x86", 0, nullptr, stored,
                                        &size),
            S_OK);
  EXPECT_EQ(std::u16string(stored), u"C:\\Windows\\System32\\DriverStore\\FileRepository\\maker.inf_1\\maker.inf");
  ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, stored, u"Model; One", u"Windows NT x86", 0), S_OK);
  DWORD needed = 0, returned = 0;
  EnumPrinterDriversW(nullptr, const_cast<LPWSTR>(u"Windows NT x86"), 2, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, const_cast<LPWSTR>(u"Windows NT x86"), 2, buffer.data(), needed, &needed,
                                  &returned));
  ASSERT_EQ(returned, 1u);
  auto* info = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data());
  EXPECT_EQ(std::u16string(info->pEnvironment), u"Windows NT x86");
  EXPECT_EQ(std::u16string(info->pDriverPath), u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\drv32.dll");

  // A path outside the store, and an environment the spooler does not keep.
  EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, u"C:\\pkg\\old\\maker.inf", u"Model; One", nullptr, 0),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"Model; One", u"Windows IA64", 0),
            HRESULT_FROM_WIN32(ERROR_INVALID_ENVIRONMENT));
}

}  // namespace
