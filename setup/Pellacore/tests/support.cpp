#include "support.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "UsbCable.h"
#include "golden.h"
#include "lang/Localization.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/com.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pal/user.h"

namespace pellacore::test {

void MediaTest::SetUp() {
  namespace fs = std::filesystem;
  fs::create_directories(Media());
  fs::copy(pal::test::SamplePath("setup/Disk"), Media(), fs::copy_options::recursive);
  // Has to follow the copy, because it picks the programs by the files already lying beside them.
  LayStandInSetUps(Media());
  pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
  gINIFile = std::make_unique<CSetupIni>();
  // Both tables outlive a test, so texts loaded by an earlier one would otherwise still be found
  // here.
  MainLanguageTable().clear();
  OverrideLanguageTable().clear();
}

// Overwrites files in place and adds none, so the running directory iteration is not disturbed.
// The extension is compared with regard to case: "setup.EXE" would be left alone.
void MediaTest::LayStandInSetUps(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  // The media's set-up programs are the stand-in set-up program, which ends
  // as the setup.ini beside it says.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".exe" && fs::exists(entry.path().parent_path() / "setup.ini"))
      fs::copy_file(SETUP_STANDIN, entry.path(), fs::copy_options::overwrite_existing);
}

void MediaTest::UseScannerSoftware() const {
  namespace fs = std::filesystem;
  const fs::path software = root() / "drive_c" / "Software";
  fs::copy(pal::test::SamplePath("setup/Software"), software,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Only the new folder is walked; the programs on the media were already replaced in SetUp.
  LayStandInSetUps(software);
}

void MediaTest::TearDown() {
  gINIFile.reset();
  MainLanguageTable().clear();
  OverrideLanguageTable().clear();
  pal::testing::SetExecutablePath(u"");
}

// Binary mode writes the bytes as given, so "\r\n" in a text stays as it is. An existing file is
// replaced, not appended to.
void MediaTest::WriteFile(const std::filesystem::path& file, const std::string& bytes) const {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// copy_file creates no folders and throws when the target's folder is missing, so Setup and its
// ComDLL folder must already have come with the sample media.
void MediaTest::UseRealEngine() const {
  std::filesystem::copy_file(ENGINEGATE_MODULE, SetupFolder() / "enginegate.dll",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(SETUPENGINE_MODULE, SetupFolder() / "ComDLL" / "setupengine.dll",
                             std::filesystem::copy_options::overwrite_existing);
}

void MediaTest::UseNetworkEngine() {
  namespace fs = std::filesystem;
  UseRealEngine();
  // This library goes below the media's root, while UseDriverDisk puts its libraries under
  // Setup\ComDLL\SubDLL.
  fs::create_directories(Media() / "ComDLL" / "SubDLL");
  fs::copy_file(DEVQUERY_MODULE, Media() / "ComDLL" / "SubDLL" / "devquery.dll", fs::copy_options::overwrite_existing);
  const fs::path system = root() / "drive_c" / "Windows" / "System32";
  fs::create_directories(system);
  fs::copy_file(IPCONFIG_STANDIN, system / "ipconfig.exe", fs::copy_options::overwrite_existing);
  fs::copy_file(ROUTE_STANDIN, system / "route.exe", fs::copy_options::overwrite_existing);
  WriteFile(root() / "drive_c" / "ipconfig-report.txt",
            "Windows IP Configuration\r\n\r\nEthernet adapter Ethernet:\r\n\r\n"
            "   IPv4 Address. . . . . . . . . . . : 10.78.0.1\r\n");
  sandbox_.Set("firewall.profiles", "4");
  sandbox_.Set("firewall.group.@FirewallAPI.dll,-32752", "4");
}

void MediaTest::UseDriverDisk() const {
  namespace fs = std::filesystem;
  const fs::path libraries = SetupFolder() / "ComDLL" / "SubDLL", drivers = root() / "drive_c" / "drivers";
  fs::create_directories(libraries);
  fs::copy_file(DRVSETUP_MODULE, libraries / "drvsetup.dll", fs::copy_options::overwrite_existing);
  fs::copy_file(DRVUPDATE_MODULE, libraries / "drvupdate.dll", fs::copy_options::overwrite_existing);
  fs::copy(pal::test::SamplePath("setup/drivers"), drivers,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Comes after the sample copy, which brings the x64 and x86 folders. The same two built files go
  // into both.
  for (const char* arch : {"x64", "x86"})
    for (const char* file : {"OrbelDrv.dll", "OrbelUI.dll"})
      fs::copy_file(fs::path(SAMPLE_DRIVER_FILE_DIR) / file, drivers / arch / file, fs::copy_options::overwrite_existing);
  fs::create_directories(Media() / "DDM");
  fs::copy_file(DDM_MODULE, Media() / "DDM" / "DdmDLL.dll", fs::copy_options::overwrite_existing);
  const fs::path system = root() / "drive_c" / "Windows" / "System32";
  fs::create_directories(system);
  fs::copy_file(RUNDLL32_STANDIN, system / "rundll32.exe", fs::copy_options::overwrite_existing);
}

// Opens the file anew on each call and so sees what another process has written since. A log that
// does not exist yet reads as an empty string.
std::string MediaTest::InstallerLog() const {
  std::ifstream in(SetupFolder() / "log" / "setuphost.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Looks up to 300 times, 100 ms apart, which makes the 30 s, and returns as soon as the text is
// there. Running out of time gives false and no test failure, so the caller has to check the
// result.
bool MediaTest::InstallerLogGets(const std::string& text) const {
  for (int i = 0; i < 300; ++i) {
    if (InstallerLog().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void ProgramMediaTest::SetUp() {
  MediaTest::SetUp();
  UseRealEngine();
  // Takes back the object that the base SetUp made, so that the program under test starts without
  // one.
  gINIFile.reset();
  pal::ui::Reset();
  pal::testing::SetCommandLine(u"setuphost.exe");
}

void ProgramMediaTest::TearDown() {
  pal::ui::Reset();
  pal::testing::SetCommandLine(u"");
  // These settings are made through pal::SetSetting and not through the sandbox member, so they
  // are cleared here by hand.
  pal::SetSetting("administrator", std::nullopt);
  pal::SetSetting("elevation", std::nullopt);
  MediaTest::TearDown();
}

void MediaTest::WriteSetupIni(const std::string& text) const { WriteFile(SetupIni(), text); }

// Changes the file only. A gINIFile that is already filled keeps its old data until the settings
// are loaded again.
void MediaTest::UseSampleIni(const std::string& name) const {
  std::filesystem::copy_file(pal::test::SamplePath("setup/ini/" + name), SetupIni(),
                             std::filesystem::copy_options::overwrite_existing);
}

void ComMediaTest::SetUp() {
  MediaTest::SetUp();
  // SUCCEEDED also accepts S_FALSE, which means COM was already initialised on this thread; that
  // case needs its CoUninitialize just the same.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
}

void ComMediaTest::TearDown() {
  CoUninitialize();
  MediaTest::TearDown();
}

// A WS_POPUP window without border or caption has a client area of exactly width by height. The
// class must be registered beforehand, or window_ stays null.
HostWindow::HostWindow(int width, int height, const char16_t* window_class)
    : window_(CreateWindowExW(0, window_class, u"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                              nullptr, nullptr)) {}

HostWindow::~HostWindow() {
  if (window_) DestroyWindow(window_);
}

// The driver goes in before the printer, because AddPrinterW refuses a driver name that the
// spooler does not know. The strings are held in local variables since the structures take
// writable pointers, which must stay valid until the calls return.
bool InstallLocalPrinter(const std::u16string& name, const std::u16string& share) {
  CreateDirectoryW(u"C:\\drivers", nullptr);
  std::u16string file = u"C:\\drivers\\unidrv.dll", data = u"C:\\drivers\\model.gpd",
                 ui = u"C:\\drivers\\unidrvui.dll", driver = u"Orbel Lumeno 4200 PCL6";
  // Empty files are enough as the driver's parts: they only have to exist for the spooler to copy
  // them.
  for (const auto& f : {file, data, ui}) {
    HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
  }
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = driver.data();
  d.pDriverPath = file.data();
  d.pDataFile = data.data();
  d.pConfigFile = ui.data();
  if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_NEW_FILES)) return false;
  std::u16string printer = name, shared = share, port = u"LPT1:";
  PRINTER_INFO_2W info{};
  info.pPrinterName = printer.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  // The share name and the shared attribute go together: an empty share gives a null name and
  // attributes of 0.
  info.pShareName = shared.empty() ? nullptr : shared.data();
  info.Attributes = shared.empty() ? 0 : PRINTER_ATTRIBUTE_SHARED;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!h) return false;
  // Closes only the handle; the printer stays installed.
  ClosePrinter(h);
  return true;
}

// A missing section or key gives an empty string, and a value longer than 511 characters is cut to
// fit the buffer. The profile call expects a Windows path, hence the conversion.
std::string SampleUsbValue(const char16_t* model, const char16_t* key) {
  WCHAR value[512] = {};
  const std::filesystem::path sample = pal::test::SamplePath("setup/usb/devices.ini");
  GetPrivateProfileStringW(model, key, u"", value, 512, pal::ToWindowsPath(sample).c_str());
  return pal::ToUtf8(value);
}

void WriteUsbHubRecord(const std::filesystem::path& root, const std::filesystem::path& peer) {
  constexpr char16_t kModel[] = u"Orbel Lumeno 4200";
  // The stream is a temporary, so the file is flushed and closed when this statement ends and can
  // be read at once.
  std::ofstream(root / "devices.ini") << HubRecord(SampleUsbValue(kModel, u"HardwareId"),
                                                   SampleUsbValue(kModel, u"Location"),
                                                   SampleUsbValue(kModel, u"DeviceId"), 2, "0001", peer);
}

::testing::AssertionResult MatchesPageGolden(HWND window, const char* golden) {
  const std::u16string out = u"C:\\page.png";
  if (!pal::ui::SavePicture(window, out)) return ::testing::AssertionFailure() << "no picture";
  return pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(PELLACORE_TESTS_DIR) / "golden" / golden);
}

namespace {

// Searches depth first through all levels, whereas GetDlgItem sees direct children only. The
// parent itself is never returned, which lets FramedControl step strictly downwards.
HWND DescendantWithId(HWND parent, int id) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id) return child;
    if (HWND inner = DescendantWithId(child, id)) return inner;
  }
  return nullptr;
}

}  // namespace

// Starts at the page's direct child and goes down until nothing deeper carries the id: two steps
// for a framed control, none for a plain one. An id that is not on the page gives null.
HWND FramedControl(HWND page, int id) {
  // The frame, its scroll window and the control all carry the id.
  HWND control = GetDlgItem(page, id);
  while (HWND inner = control ? DescendantWithId(control, id) : nullptr) control = inner;
  return control;
}

}  // namespace pellacore::test
