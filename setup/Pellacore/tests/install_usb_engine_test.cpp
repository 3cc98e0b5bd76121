// The install progress page of a USB installation through the real gateway
// and the real set-up engine over the sample media, with the sample's
// Lumeno 4200 plugged in on the machine's second USB port.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/PageLoop.h"
#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "pages/install/FinishPages.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pal/user.h"
#include "UsbCable.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;

// Windows' plug and play, which the simulated machine lacks: once the
// driver package of the plugged-in printer is in the driver store, it
// installs the printer's driver from it and makes the printer object on the
// printer's USB port. Without it the engine waits its full 400 times 5 s for
// that printer object. Here it comes on a listing of the spooler `after` ms
// past `since`.
struct PlugAndPlay {
  ULONGLONG since = GetTickCount64();
  ULONGLONG after = 0;
  bool made = false;
  static void OnEnum(void* context) {
    auto* self = static_cast<PlugAndPlay*>(context);
    if (self->made || GetTickCount64() - self->since < self->after) return;
    // The package the engine's driver copy put in the store.
    const std::u16string stored = u"C:\\Windows\\System32\\DriverStore\\FileRepository\\orbel.inf_0\\";
    if (GetFileAttributesW((stored + u"orbel.inf").c_str()) == INVALID_FILE_ATTRIBUTES) return;
    std::u16string name = u"Lumeno 4200 USB", port = u"USB002", driver = u"Orbel Lumeno 4200 PCL6";
    std::u16string environment = u"Windows x64", file = stored + u"OrbelDrv.dll", data = stored + u"OrbelPcl.dxd",
                   config = stored + u"OrbelUI.dll";
    DRIVER_INFO_3W driverInfo{};
    driverInfo.cVersion = 3;
    driverInfo.pName = driver.data();
    driverInfo.pEnvironment = environment.data();
    driverInfo.pDriverPath = file.data();
    driverInfo.pDataFile = data.data();
    driverInfo.pConfigFile = config.data();
    const BOOL added = AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driverInfo), APD_COPY_NEW_FILES);
    if (!added) return;
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    if (HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info))) {
      ClosePrinter(h);
      self->made = true;
    }
  }
};

std::string SampleValue(const char16_t* key) {
  WCHAR value[512] = {};
  const fs::path sample = pal::test::SamplePath("setup/usb/devices.ini");
  GetPrivateProfileStringW(u"Orbel Lumeno 4200", key, u"", value, 512, pal::ToWindowsPath(sample).c_str());
  return pal::ToUtf8(value);
}

class UsbInstallEngineTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    fs::copy_file(ENGINEGATE_MODULE, SetupFolder() / "enginegate.dll", fs::copy_options::overwrite_existing);
    fs::copy_file(SETUPENGINE_MODULE, SetupFolder() / "ComDLL" / "setupengine.dll",
                  fs::copy_options::overwrite_existing);
    // The driver disk: the driver libraries beside the engine, the sample
    // driver packages with their built files, the device-data library and
    // the system's printer-settings command.
    const fs::path libraries = SetupFolder() / "ComDLL" / "SubDLL", drivers = root() / "drive_c" / "drivers";
    fs::create_directories(libraries);
    fs::copy_file(DRVSETUP_MODULE, libraries / "drvsetup.dll", fs::copy_options::overwrite_existing);
    fs::copy_file(DRVUPDATE_MODULE, libraries / "drvupdate.dll", fs::copy_options::overwrite_existing);
    fs::copy(pal::test::SamplePath("setup/drivers"), drivers,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* arch : {"x64", "x86"})
      for (const char* file : {"OrbelDrv.dll", "OrbelUI.dll"})
        fs::copy_file(fs::path(SAMPLE_DRIVER_FILE_DIR) / file, drivers / arch / file,
                      fs::copy_options::overwrite_existing);
    fs::create_directories(Media() / "DDM");
    fs::copy_file(DDM_MODULE, Media() / "DDM" / "DdmDLL.dll", fs::copy_options::overwrite_existing);
    const fs::path system = root() / "drive_c" / "Windows" / "System32";
    fs::create_directories(system);
    fs::copy_file(RUNDLL32_STANDIN, system / "rundll32.exe", fs::copy_options::overwrite_existing);
    cable_ = std::make_unique<UsbCable>(root() / "lumeno-4200-usb.sock");
    ASSERT_TRUE(cable_->Listening());
    // The hub's record of the printer interface on port 2.
    std::ofstream(root() / "devices.ini") << HubRecord(SampleValue(u"HardwareId"), SampleValue(u"Location"),
                                                      SampleValue(u"DeviceId"), 2, "0001",
                                                      root() / "lumeno-4200-usb.sock");
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
  }
  void TearDown() override {
    pal::ui::Reset();
    gINIFile.reset();
    cable_.reset();
    ComMediaTest::TearDown();
  }

  std::unique_ptr<UsbCable> cable_;
};

// The USB road's installation through the real engine: the worker sends
// the found printer as the target, then the PCL driver request; the engine
// waits for the printer object that plug and play makes on USB002, installs
// the drivers on it, and the wizard goes on to the ready-to-print page.
TEST_F(UsbInstallEngineTest, PclInstallationOnThePluggedInPrinterEndsOnTheReadyPage) {
  CPellacoreApp app;
  app.m_rcPagePlacement = RECT{0, 0, 1024, 650};
  app.m_strProgramDir = u"C:\\Media\\Setup\\";
  gINIFile = std::make_unique<CSetupIni>();
  ASSERT_TRUE(LoadGeneralSettings());
  CEngineGate gate;
  ASSERT_TRUE(gate.Initialize());
  app.m_pEngineGate = &gate;
  // The plug-and-play search finds the printer on its port.
  std::u16string request;
  ASSERT_TRUE(BuildEnumTargetRequest(1, request));
  ASSERT_EQ(gate.EnumTarget(request.c_str()), 1);
  const std::u16string reply = AskForReply(
      [&gate](WCHAR* buffer, DWORD size, DWORD* needed) { return gate.GetFirstTarget(buffer, size, needed); });
  DeviceRecord device{};
  ASSERT_TRUE(ReadDeviceRecord(reply.c_str(), device));
  ASSERT_EQ(std::u16string(device.m_szUsbPortName), u"USB002");
  app.m_curDevice = device;
  app.m_vecDevices = {device};
  gate.SetTarget(reply.c_str(), nullptr, 0, nullptr);
  app.m_flow = 7;
  app.m_flowInstall = INSTALL_USB;
  app.m_vecInstallPdl = {PDL_PCL};
  app.m_bInstallScannerDriver = 0;

  PlugAndPlay plug;
  plug.after = 3000;
  pal::testing::SetEnumPrintersHook(&PlugAndPlay::OnEnum, &plug);
  pal::ui::Queue(pal::ui::Call([](HWND window) {
    auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pal::ui::PumpUntil([page] { return page->m_nNextPage != 0; }, 60000));
  }));
  // Finish of a driver flow goes back to the main menu, where the road ends.
  pal::ui::Queue(pal::ui::Click(CFinishPageBase::kFinishId));
  pal::ui::Queue(pal::ui::Call([](HWND window) {
    auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
    ASSERT_NE(page, nullptr);
    page->m_nNextPage = 0;
    page->EndDialog(IDOK);
  }));
  RunPageLoop(app, 43);
  pal::testing::SetEnumPrintersHook(nullptr, nullptr);
  app.m_pEngineGate = nullptr;
  gate.Terminate();

  EXPECT_TRUE(plug.made);
  EXPECT_EQ(app.m_vecPagesShown, (std::vector<LONG>{43, 42, 8}));
  // The one driver request the installer sent asked for PCL.
  std::ifstream in(SetupFolder() / "log" / "setuphost.log");
  const std::string log(std::istreambuf_iterator<char>(in), {});
  const size_t at = log.find("<title>Install Printer Driver</title>");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(log.find("<title>Install Printer Driver</title>", at + 1), std::string::npos);
  const size_t end = log.find("</root>", at);
  EXPECT_NE(log.substr(at, end - at).find("<driver_type>            <string>PCL</string>"), std::string::npos);
}

}  // namespace
}  // namespace pellacore::test
