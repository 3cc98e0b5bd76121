// Test support of the driver-setup library: the sample set-up disk and its
// driver packages (with their built driver files) under the root, the system
// as the case names it, and printer records as the engine fills them.
#pragma once

#include "DrvInstallTest.h"
#include "TargetPrinter.h"
#include "pal/driver_store.h"
#include "pal/spooler.h"

namespace drvinstall_test {

// A Windows path; Linux() turns it into the real file, and SetUp puts the sample INI there before
// each test.
inline constexpr char16_t kIniPath[] = u"C:\\Setup\\Disk\\Orbel_en.ini";

// Both strings go unchanged into the sandbox settings through System(). With wow64 "on" the update
// tests expect platform 6, as for 10.0.19045, and with "off" 3, except on Windows 2000.
struct SystemCase {
  const char* version;
  const char* wow64;
};
inline constexpr SystemCase kWindows10x64{"10.0.19045", "on"};
inline constexpr SystemCase kWindows10x86{"10.0.19045", "off"};
inline constexpr SystemCase kWindows7x64{"6.1.7601", "on"};
inline constexpr SystemCase kWindowsXPx86{"5.1.2600", "off"};
// The 64-bit XP reports 5.2, not 5.1; both are expected to give the operating-system code 51.
inline constexpr SystemCase kWindowsXPx64{"5.2.3790", "on"};
inline constexpr SystemCase kWindows2000{"5.0.2195", "off"};

// The field must hold text.size() + 1 characters: "PCL" fills indexes 0 to 2 and the terminator
// goes to 3. It is written by hand because a string_view need not end in one.
inline void CopyText(WCHAR* field, std::u16string_view text) {
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
}

inline PrinterInstallRecord Device(std::u16string_view model) {
  PrinterInstallRecord r{};
  CopyText(r.deviceName, model);
  CopyText(r.modelName, model);
  return r;
}

inline CreatedPrinterRecord Printer(std::u16string_view name, DWORD kind, DWORD install_index = 0, DWORD shared = 0) {
  CreatedPrinterRecord r{};
  CopyText(r.printerName, name);
  r.kind = kind;
  r.installIndex = install_index;
  r.include = 1;
  r.shared = shared;
  return r;
}

class DrvSetupTest : public DrvInstallTest {
 protected:
  void SetUp() override {
    DrvInstallTest::SetUp();
    // The source is a single file, so CopyTree creates the folder above it.
    CopyTree(pal::test::SamplePath("setup/Disk/Orbel_en.ini"), Linux(kIniPath));
    // Has to come before the driver files: copy_file creates no folders, and it fails when the
    // target already exists.
    CopyTree(pal::test::SamplePath("setup/drivers"), Linux(u"C:\\Setup\\drivers"));
    for (const char16_t* folder : {u"C:\\Setup\\drivers\\x64", u"C:\\Setup\\drivers\\x86"}) {
      fs::copy_file(SAMPLE_DRIVER_FILE_DIR "/OrbelDrv.dll", Linux(folder) / "OrbelDrv.dll");
      fs::copy_file(SAMPLE_DRIVER_FILE_DIR "/OrbelUI.dll", Linux(folder) / "OrbelUI.dll");
    }
    fs::copy_file(SAMPLE_DRIVER_FILE_DIR "/earlier-driver/OrbelDrv.dll",
                  Linux(u"C:\\Setup\\drivers\\old\\x64") / "OrbelDrv.dll");
    fs::copy_file(SAMPLE_DRIVER_FILE_DIR "/OrbelUI.dll", Linux(u"C:\\Setup\\drivers\\old\\x64") / "OrbelUI.dll");
    fs::path system = Linux(u"C:\\Windows\\System32");
    fs::create_directories(system);
    fs::copy_file(RUNDLL32_STANDIN, system / "rundll32.exe");
    InstallExpand();  // the version of a file is read from an unpacked copy
  }
  void TearDown() override {
    ::unsetenv("RUNDLL32_STANDIN_MODE");
    ::unsetenv("RUNDLL32_STANDIN_RECORD");
    DrvInstallTest::TearDown();
  }

  // A folder is created as the target itself, but for a file just its parent: a folder made under
  // the file's own name would receive the file inside it. Existing files are overwritten, so a
  // test can also put back a file it removed.
  void CopyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(fs::is_directory(from) ? to : to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  void System(const SystemCase& c) {
    sandbox_.Set("windows.version", c.version);
    sandbox_.Set("windows.wow64", c.wow64);
  }

public:
  // Hands the devices and printers to the object as the engine does.
  static BOOL Hand(CTargetPrinter& t, std::vector<PrinterInstallRecord> devices,
                   std::vector<CreatedPrinterRecord>& printers, LPCWSTR ini = kIniPath, DWORD force = 0) {
    // The second and third pointers both stand one past the last record. This list points into the
    // by-value copy, which ends with the call; the printer list points into the caller's vector,
    // so changes to its records show there.
    RecordList<PrinterInstallRecord> d{devices.data(), devices.data() + devices.size(), devices.data() + devices.size()};
    RecordList<CreatedPrinterRecord> p{printers.data(), printers.data() + printers.size(),
                                       printers.data() + printers.size()};
    return t.InitializePrinterInfo(&d, &p, ini, force);
  }

protected:
  // A local printer using the driver named.
  static void AddLocalPrinter(std::u16string name, std::u16string driver, std::u16string port = u"LPT1:") {
    std::u16string processor = u"winprint";
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    info.pPrintProcessor = processor.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    // A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_NE(h, nullptr) << GetLastError();
    ClosePrinter(h);
  }

  // Installs a driver from the package of the INF at the Windows path.
  static HRESULT InstallFrom(std::u16string_view inf, std::u16string_view driver,
                             LPCWSTR environment = u"Windows x64") {
    WCHAR stored[MAX_PATH] = {};
    // Counted in characters, not bytes.
    ULONG size = MAX_PATH;
    HRESULT hr = UploadPrinterDriverPackageW(nullptr, std::u16string(inf).c_str(), environment, 0, nullptr, stored,
                                             &size);
    // Even a success code other than S_OK stops here, before the install.
    if (hr != S_OK) return hr;
    // Installs from the stored INF path that the upload returned, not from the caller's.
    return InstallPrinterDriverFromPackageW(nullptr, stored, std::u16string(driver).c_str(), environment, 0);
  }

  // The installed drivers of the environment: name and driver file.
  static std::vector<std::pair<std::u16string, std::u16string>> Drivers(LPCWSTR environment) {
    DWORD needed = 0, returned = 0;
    // With no buffer this call serves to learn the size needed.
    EnumPrinterDriversW(nullptr, const_cast<LPWSTR>(environment), 3, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed ? needed : 1);
    std::vector<std::pair<std::u16string, std::u16string>> out;
    // A failure gives an empty list, the same as no drivers.
    if (!EnumPrinterDriversW(nullptr, const_cast<LPWSTR>(environment), 3, buffer.data(), needed, &needed, &returned))
      return out;
    auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    // The names point into the buffer, so they are copied into strings before it goes.
    for (DWORD i = 0; i < returned; ++i) out.emplace_back(info[i].pName, info[i].pDriverPath);
    return out;
  }

  static std::u16string VersionOf(const std::u16string& path) {
    // Zeroed, so the result is empty when no version text is written.
    WCHAR text[MAX_PATH] = {};
    GetFileVersionText(InstallContext::ForThisSystem(), path.c_str(), text);
    return text;
  }
};

}  // namespace drvinstall_test
