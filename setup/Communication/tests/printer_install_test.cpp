// "Install Printer Driver" on each way a printer is reached, against the
// driver library stand-in scripted per case: the calls it receives in order,
// the restart flag, the default printer and the reload of a second install.
// The list building's waits run on the test's clock.
#include "install/Install.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CommunicationIml.h"
#include "net_peers.h"
#include "printers/WSDSupport.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "support.h"

namespace setupengine::test {
namespace {

constexpr const char16_t* kScript = u"C:\\driverlib.ini";

void Replace(std::u16string& text, const std::u16string& what, const std::u16string& with) {
  const size_t at = text.find(what);
  ASSERT_NE(at, std::u16string::npos) << pal::ToUtf8(what);
  text.replace(at, what.size(), with);
}

std::u16string DefaultPrinter() {
  WCHAR name[256] = {};
  DWORD size = 256;
  return GetDefaultPrinterW(name, &size) ? std::u16string(name) : std::u16string();
}

// Deletes the printers an installation made ("Orbel Lumeno 4200 ...").
void ForgetInstalledPrinters() {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) return;
  std::vector<std::u16string> names;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (std::u16string(printers[i].pPrinterName).rfind(u"Orbel Lumeno 4200", 0) == 0)
      names.emplace_back(printers[i].pPrinterName);
  for (std::u16string& name : names) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &printer, &all)) continue;
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
}

class PrinterInstallTest : public LoggedInstallationTest {
 protected:
  void SetUp() override {
    LoggedInstallationTest::SetUp();
    LoadSpoolerFixture();
    InstallProgram(SETUPENGINE_TEST_DRIVERLIB, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\drvsetup.dll");
    InstallProgram(SETUPENGINE_TEST_DRIVERLIB, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\drvupdate.dll");
    Script(u"Driver", u"Generic / Text Only");
    pal::testing::FreezeTickCount(true);
    engine_ = std::make_unique<CCommunicationIml>(EngineIni());
    ASSERT_EQ(engine_->InitializeBody(), TRUE);
    engine_->m_printer->osCode = 20;
    // The network installations read the found list each test gives.
    engine_->m_printer->networkSearch = false;
  }
  void TearDown() override {
    engine_.reset();
    pal::testing::FreezeTickCount(false);
    LoggedInstallationTest::TearDown();
  }

  void Script(const char16_t* key, const char16_t* value) {
    WritePrivateProfileStringW(u"Install", key, value, kScript);
  }
  // The stand-in's calls since the last look.
  std::vector<std::string> Calls() {
    std::vector<std::string> all = ReadSandboxLines(u"C:\\driverlib-calls.txt");
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }

  // The chosen printer as the installer's search and SetTarget left it.
  void Target(INT connectionKind, const char16_t* model, const char16_t* ipv4, const char16_t* usbPort = u"",
              const char16_t* mac = u"001B2C3D4E5F") {
    CTargetInfo target;
    target.selected = 1;
    target.connectionKind = connectionKind;
    target.macAddress = mac;
    target.ipv4Address = ipv4;
    engine_->m_targetRecords = {target};
    engine_->m_currentTarget = &engine_->m_targetRecords[0];
    engine_->m_connectionKind = connectionKind;
    *engine_->m_selectedDevice = DeviceRecord{};
    engine::CopyToField(engine_->m_selectedDevice->model, model);
    engine::CopyToField(engine_->m_selectedDevice->ipv4Text, ipv4);
    engine::CopyToField(engine_->m_selectedDevice->usbPortName, usbPort);
  }

  // A fresh engine on a PC without the printers of an earlier run.
  void FreshEngine() {
    engine_.reset();
    ForgetInstalledPrinters();
    engine_ = std::make_unique<CCommunicationIml>(EngineIni());
    ASSERT_EQ(engine_->InitializeBody(), TRUE);
    engine_->m_printer->osCode = 20;
    // The network installations read the found list each test gives.
    engine_->m_printer->networkSearch = false;
    Target(kConnectionNetwork, u"Orbel Lumeno 4200", u"192.168.1.20");
  }
  // The default printer an installation chose: none when nothing was kept.
  std::u16string ChosenDefault() const {
    for (const CreatedPrinterRecord& record : engine_->m_install->m_installed)
      if (record.setDefault) return record.printerName;
    return u"";
  }

  // Sends the request, new calls only; `waited` gets the milliseconds the
  // installation spent waiting on the test's clock.
  BOOL Install(const std::u16string& request, ULONGLONG* waited) {
    Calls();
    const ULONGLONG started = GetTickCount64();
    const BOOL result = engine_->Action(request.c_str());
    *waited = GetTickCount64() - started;
    return result;
  }

  // The sample request with some of its settings replaced.
  static std::u16string InstallRequest(const std::u16string& kinds, bool manual, bool wsd = false) {
    std::u16string request = Request("Action/install-printer-driver");
    Replace(request, u"PCL|PS|FAX", kinds);
    if (manual) Replace(request, u"<manual><mode>OFF", u"<manual><mode>ON");
    if (wsd) Replace(request, u"<wsd><mode>OFF", u"<wsd><mode>ON");
    return request;
  }

  std::unique_ptr<CCommunicationIml> engine_;
  size_t seen_ = 0;
};


// drvsetup's sequence after the lists: what it is handed, the modes, the
// driver install and one name and CreatePrinter per printer.
std::vector<std::string> Sequence(const std::vector<std::string>& printers) {
  std::vector<std::string> calls{"SetSetupMode|0", "SetDefaultDuplexMode|2", "GetInstallNumber|1",
                                 "InstallPrinterDriver"};
  for (size_t i = 0; i < printers.size(); ++i) {
    calls.push_back("GetCreatePrinterName|" + std::to_string(i));
    calls.push_back("CreatePrinter|" + std::to_string(i) + "|0");
  }
  return calls;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(PrinterInstallTest, ManualDpuPortRunsTheWholeSequenceInOrder) {
  Target(kConnectionNetwork, u"Orbel Lumeno 4200", u"192.168.1.20");
  ULONGLONG waited = 0;
  ASSERT_EQ(Install(InstallRequest(u"PCL|PS|FAX", true), &waited), TRUE);
  EXPECT_EQ(waited, 0u);
  // The primary kind (PCL) is copied; the one hand-added device is on the
  // requested DPU port (port mode 2), one printer per kind of the model.
  EXPECT_EQ(Calls(),
            Joined({"CopyDriverFile|C:\\Media\\Orbel_en.ini|1|Orbel Lumeno 4200",
                    "InitializePrinterInfoWithArray|C:\\Media\\Orbel_en.ini|0|1|3",
                    "  physical|Orbel Lumeno 4200 (Copy)|Orbel Lumeno 4200|IP_192.168.1.20|192.168.1.20|mode 2|selected 1",
                    "  logical|1|Orbel Lumeno 4200|share 1 Lumeno4200|default 1|selected 1",
                    "  logical|2|Orbel Lumeno 4200 PS|share 1 Lumeno4200 PS|default 0|selected 1",
                    "  logical|4|Orbel Lumeno 4200 FAX|share 1 Lumeno4200 FAX|default 0|selected 1"},
                   Sequence({"PCL", "PS", "FAX"})));
  EXPECT_EQ(DefaultPrinter(), u"Orbel Lumeno 4200");
  EXPECT_EQ(engine_->m_restartFlag, 0);
  const std::string log = ReadLog();
  EXPECT_NE(log.find("CCommunicationIml::InstallPrinterDriver start"), std::string::npos);
  EXPECT_NE(log.find("PrinterName: Orbel Lumeno 4200 FAX"), std::string::npos);
  EXPECT_NE(log.find("CCommunicationIml::InstallPrinterDriver end"), std::string::npos);
}

TEST_F(PrinterInstallTest, AServerSetUpRequestSetsTheLibrarysSetUpMode) {
  // The request's server set-up choice reaches drvsetup's set-up mode
  // through the printer object, which logs what it answers.
  for (bool server : {true, false}) {
    SCOPED_TRACE(server);
    FreshEngine();
    std::u16string request = InstallRequest(u"PCL", true);
    if (server) Replace(request, u"<server_setup><mode>OFF", u"<server_setup><mode>ON");
    ULONGLONG waited = 0;
    ASSERT_EQ(Install(request, &waited), TRUE);
    const auto calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), server ? "SetSetupMode|1" : "SetSetupMode|0"), calls.end());
    EXPECT_EQ(engine_->m_printer->IsServerSetup(), server ? 1 : 0);
  }
}

TEST_F(PrinterInstallTest, TheDefaultPrinterIsTheOneTheRequestedKindsChoose) {
  struct Case {
    const char16_t* kinds;
    bool defaultOn;
    const char16_t* defaultPrinter;  // empty: none made the default
    const char16_t* name = nullptr;  // the requested printer name; null: the model's own
  } cases[] = {
      {u"PCL|PS|FAX", true, u"Orbel Lumeno 4200"},
      {u"PS|FAX", true, u"Orbel Lumeno 4200 PS"},
      // One kind alone under the model's own name gets its kind's suffix; a
      // name the user changed is taken as it is.
      {u"FAX", true, u"Orbel Lumeno 4200 FAX"},
      {u"FAX", true, u"Office fax", u"Office fax"},
      {u"PCL|PS|FAX", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.kinds));
    FreshEngine();
    const std::u16string before = DefaultPrinter();
    std::u16string request = InstallRequest(c.kinds, true);
    if (c.name)
      Replace(request, u"<printer_name><string>Orbel Lumeno 4200<",
              u"<printer_name><string>" + std::u16string(c.name) + u"<");
    if (!c.defaultOn) Replace(request, u"<default_printer><mode>ON", u"<default_printer><mode>OFF");
    ASSERT_EQ(engine_->Action(request.c_str()), TRUE);
    EXPECT_EQ(ChosenDefault(), c.defaultPrinter);
    EXPECT_EQ(DefaultPrinter(), *c.defaultPrinter ? c.defaultPrinter : before);
  }
}

TEST_F(PrinterInstallTest, ResultCodesDecideSuccessAndRestart) {
  struct Case {
    const char* name;
    const char16_t* install;
    const char16_t* create[3];
    BOOL result;
    INT restart;
    size_t created;  // CreatePrinter calls
    DWORD kept;      // the last result code kept
  } cases[] = {
      {"success", u"0", {u"0", u"0", u"0"}, TRUE, 0, 3, 0},
      {"10 asks for a restart", u"10", {u"0", u"0", u"0"}, TRUE, 1, 3, 10},
      {"the restart bit", u"0x10000000", {u"0", u"0", u"0"}, TRUE, 1, 3, 0x10000000},
      {"the restart bit with more", u"0x1000ABCD", {u"0", u"0", u"0"}, TRUE, 1, 3, 0x1000ABCD},
      {"other codes below the top bit", u"0x30000000", {u"0", u"0", u"0"}, TRUE, 0, 3, 0x30000000},
      {"a failed driver install creates nothing", u"0x80000001", {u"0", u"0", u"0"}, FALSE, 0, 0, 0x80000001},
      {"a failure after the restart marker", u"0x90000001", {u"0", u"0", u"0"}, FALSE, 1, 0, 0x90000001},
      {"a printer asking for a restart", u"0", {u"10", u"0", u"0x10000000"}, TRUE, 1, 3, 0x10000000},
      {"the second printer fails: the third is not made", u"0", {u"0", u"0x80000001", u"0"}, FALSE, 0, 2,
       0x80000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script(u"Result", c.install);
    for (int i = 0; i < 3; ++i) Script((u"Create_" + pal::ToUtf16(std::to_string(i))).c_str(), c.create[i]);
    FreshEngine();
    const std::u16string before = DefaultPrinter();
    Calls();
    EXPECT_EQ(engine_->Action(InstallRequest(u"PCL|PS|FAX", true).c_str()), c.result);
    EXPECT_EQ(engine_->m_restartFlag, c.restart);
    EXPECT_EQ(engine_->m_install->m_restartFlag, c.restart);
    EXPECT_EQ(engine_->m_install->m_resultCode, c.kept);
    size_t created = 0;
    for (const std::string& call : Calls()) created += call.rfind("CreatePrinter|", 0) == 0;
    EXPECT_EQ(created, c.created);
    // Only a complete installation is kept for the test page and sets the
    // default printer; printers made before a failure stay.
    EXPECT_EQ(engine_->m_install->m_installed.size(), c.result ? 3u : 0u);
    EXPECT_EQ(DefaultPrinter(), c.result ? u"Orbel Lumeno 4200" : before);
    std::u16string first = u"Orbel Lumeno 4200";
    HANDLE printer = nullptr;
    EXPECT_EQ(OpenPrinterW(first.data(), &printer, nullptr) != FALSE, c.created > 0);
    if (printer) ClosePrinter(printer);
  }
}

TEST_F(PrinterInstallTest, ASecondInstallReloadsTheLibraryAndTheTestPageCoversBoth) {
  Target(kConnectionNetwork, u"Orbel Lumeno 4200", u"192.168.1.20");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Load", "Load"}));  // drvsetup, drvupdate
  ASSERT_EQ(engine_->Action(InstallRequest(u"PCL", true).c_str()), TRUE);
  EXPECT_EQ(Calls().front(), "CopyDriverFile|C:\\Media\\Orbel_en.ini|1|Orbel Lumeno 4200");
  ASSERT_EQ(engine_->Action(InstallRequest(u"FAX", true).c_str()), TRUE);
  const auto second = Calls();
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 4),
            (std::vector<std::string>{"FreeINFFile", "FreeINFFile", "Free", "Load"}));
  EXPECT_EQ(second[4], "CopyDriverFile|C:\\Media\\Orbel_en.ini|4|Orbel Lumeno 4200");
  EXPECT_EQ(engine_->m_installCounter, 2);
  ASSERT_EQ(engine_->Action(Request("Action/print-testpage").c_str()), TRUE);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"PrintTestPageWithArray|2|Orbel Lumeno 4200|Orbel Lumeno 4200 FAX"}));
  // A new search empties the list the test page prints on.
  engine_->ClearResults();
  ASSERT_EQ(engine_->Action(Request("Action/print-testpage").c_str()), TRUE);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"PrintTestPageWithArray|0"}));
}

TEST_F(PrinterInstallTest, NetworkPrinterIsTakenFromTheSearchByItsAddress) {
  Target(kConnectionNetwork, u"Orbel Lumeno 4200", u"192.168.1.20");
  const std::u16string oid = u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5";
  engine_->m_printer->networkFound = {
      {u"192.168.1.30", u"001B2C3D4E60", oid, 0x1, 1, u"public", 0},
      {u"192.168.1.20", u"001B2C3D4E5F", oid, 0x1, 1, u"public", 0},
  };
  ULONGLONG waited = 0;
  ASSERT_EQ(Install(InstallRequest(u"PCL|PS|FAX", false), &waited), TRUE);
  EXPECT_EQ(waited, 0u);
  // Only the printer at the target's address is selected, on the requested
  // port; the ports are new (mode 0).
  const auto calls = Calls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.begin() + 4),
            (std::vector<std::string>{
                "InitializePrinterInfoWithArray|C:\\Media\\Orbel_en.ini|0|2|3",
                "  physical|Orbel Lumeno 4200 (Network)-IPv4|Orbel Lumeno 4200|192.168.1.30|192.168.1.30|mode 0|selected 0",
                "  physical|Orbel Lumeno 4200 (Network)-IPv4|Orbel Lumeno 4200|IP_192.168.1.20|192.168.1.20|mode 0|selected 1"}));
  EXPECT_EQ(std::vector<std::string>(calls.end() - 10, calls.end()), Sequence({"PCL", "PS", "FAX"}));

  // A printer chosen on an existing port: every record's port exists (mode 1).
  FreshEngine();
  engine::CopyToField(engine_->m_selectedDevice->existPortName, u"IP_192.168.1.20");
  engine_->m_printer->networkFound = {{u"192.168.1.20", u"001B2C3D4E5F", oid, 0x1, 1, u"public", 0}};
  Calls();
  ASSERT_EQ(engine_->Action(InstallRequest(u"PCL|PS|FAX", false).c_str()), TRUE);
  EXPECT_NE(Calls().at(2).find("|mode 1|selected 1"), std::string::npos);
}

TEST_F(PrinterInstallTest, AnIpv6TargetIsMatchedWithoutItsScope) {
  const std::u16string oid = u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5";
  struct Case {
    const char16_t* target;
    const char16_t* found;
    BOOL result;
  } cases[] = {
      {u"fe80::21b:2cff:fe3d:4e5f%3", u"fe80::21b:2cff:fe3d:4e5f%5", TRUE},
      {u"fe80::21b:2cff:fe3d:4e5f", u"FE80::21B:2CFF:FE3D:4E5F%5", TRUE},
      {u"fe80::21b:2cff:fe3d:4e60%3", u"fe80::21b:2cff:fe3d:4e5f%3", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.target));
    FreshEngine();
    Target(kConnectionNetwork, u"Orbel Lumeno 4200", u"");
    engine_->m_currentTarget->ipv6Address = c.target;
    engine_->m_printer->networkFound = {{c.found, u"001B2C3D4E5F", oid, 0x1, 2, u"public", 0}};
    EXPECT_EQ(engine_->Action(InstallRequest(u"PCL", false).c_str()), c.result);
    // The address compared is the target's without its scope.
    const std::string compared = pal::ToUtf8(std::u16string(c.target).substr(0, 24));
    EXPECT_NE(ReadLog().find("Target IPAddr: " + compared + "\r\n"), std::string::npos);
  }
}

TEST_F(PrinterInstallTest, NetworkPrinterNotFoundHandsNothingOver) {
  Target(kConnectionNetwork, u"Orbel Lumeno 4200", u"192.168.1.20");
  ULONGLONG waited = 0;
  EXPECT_EQ(Install(InstallRequest(u"PCL|PS|FAX", false), &waited), FALSE);
  // WSD_SEARCH_TIMEOUT 60000: six searches, each empty one followed by 3 s.
  EXPECT_EQ(waited, 18000u);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CopyDriverFile|C:\\Media\\Orbel_en.ini|1|Orbel Lumeno 4200"}));
}

TEST_F(PrinterInstallTest, UsbPrinterOnItsPortAlreadyIsInstalledWithoutWaiting) {
  Target(kConnectionUsb, u"Orbel Lumeno 4100", u"", u"USB001");
  std::u16string request = InstallRequest(u"PCL|FAX", false);
  Replace(request, u"<printer_name><string>Orbel Lumeno 4200", u"<printer_name><string>Orbel Lumeno 4100");
  ULONGLONG waited = 0;
  ASSERT_EQ(Install(request, &waited), TRUE);
  EXPECT_EQ(waited, 0u);
  // The drivers of the model's kinds are updated first, then the one record
  // of the port's printer is handed over: the queue already there, by its
  // own name.
  EXPECT_EQ(Calls(),
            Joined({"CopyDriverFile|C:\\Media\\Orbel_en.ini|1|Orbel Lumeno 4100",
                    "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4100|PCL|0",
                    "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4100|FAX|0",
                    "InitializePrinterInfoWithArray|C:\\Media\\Orbel_en.ini|0|1|3",
                    "  physical|Lumeno 4100 Fax|Orbel Lumeno 4100|USB001||mode 0|selected 1",
                    "  logical|1|Orbel Lumeno 4100|share 1 Lumeno4200|default 1|selected 1",
                    "  logical|2|Orbel Lumeno 4100 PS|share 1 Lumeno4200 PS|default 0|selected 0",
                    "  logical|4|Orbel Lumeno 4100 FAX|share 1 Lumeno4200 FAX|default 0|selected 1"},
                   Sequence({"PCL", "FAX"})));
  // The port's queue has the fax driver: the fax printer is that queue,
  // installed over; the PCL one is made beside it. No record asks for a
  // TCP/IP port on the USB port.
  std::vector<std::pair<DWORD, DWORD>> kept;
  for (const CreatedPrinterRecord& record : engine_->m_printer->m_vecLogicalList)
    kept.emplace_back(record.kind, record.existing);
  EXPECT_EQ(kept, (std::vector<std::pair<DWORD, DWORD>>{{1, 0}, {2, 0}, {4, 1}}));
  for (const PrinterInstallRecord& record : engine_->m_printer->m_vecPhysicalList) EXPECT_EQ(record.portType, 4u);
}

TEST_F(PrinterInstallTest, TheUsbRoadInstallsThePrinterTheSearchListedAndTheInstallerChose) {
  // The whole road through the engine: the USB search lists the printer on
  // USB001, the installer takes its record with GetFirstTarget and sends it
  // back with SetTarget, and the installation finds the printer object the
  // spooler already has on that port.
  const std::string peer = (root() / "printer.sock").string();
  std::ofstream(root() / "devices.ini")
      << "[USB\\VID_2F4C&PID_1401\\0001]\nInterface = {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\n"
         "DevicePath = \\\\?\\usb#01\nPeer = " << peer
      << "\nService = usbprint\nLocation = USB001\nPort Number = 1\nDeviceId = MFG:Orbel;MDL:Lumeno 4100;\n";
  PjlPrinter printer(UnixSocket{peer}, {});
  ASSERT_EQ(engine_->EnumTarget(Request("EnumTarget/usb-connection").c_str()), 1);
  printer.Finish();
  std::vector<WCHAR> record(8192);
  DWORD needed = 0;
  ASSERT_TRUE(engine_->GetFirstTarget(record.data(), 16384, &needed));
  ASSERT_TRUE(engine_->SetTarget(record.data(), nullptr, 0, nullptr));

  std::u16string request = InstallRequest(u"PCL|FAX", false);
  Replace(request, u"<printer_name><string>Orbel Lumeno 4200", u"<printer_name><string>Orbel Lumeno 4100");
  ULONGLONG waited = 0;
  ASSERT_EQ(Install(request, &waited), TRUE);
  EXPECT_EQ(waited, 0u);
  const auto calls = Calls();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls[0], "CopyDriverFile|C:\\Media\\Orbel_en.ini|1|Orbel Lumeno 4100");
  EXPECT_EQ(calls[4], "  physical|Lumeno 4100 Fax|Orbel Lumeno 4100|USB001||mode 0|selected 1");
  EXPECT_EQ(std::vector<std::string>(calls.end() - 8, calls.end()), Sequence({"PCL", "FAX"}));
}

TEST_F(PrinterInstallTest, UsbPlugAndPlayWaitsFourHundredTimesFiveSeconds) {
  Target(kConnectionUsb, u"Orbel Lumeno 4200", u"", u"USB002");
  ULONGLONG waited = 0;
  EXPECT_EQ(Install(InstallRequest(u"PCL|PS|FAX", false), &waited), FALSE);
  EXPECT_EQ(waited, 400u * 5000u);
  // The printer never appeared: the drivers are still updated, and drvsetup
  // is handed empty lists and asked for nothing to create.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CopyDriverFile|C:\\Media\\Orbel_en.ini|1|Orbel Lumeno 4200",
                                               "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|PCL|0",
                                               "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|PS_COLOR|0",
                                               "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|FAX|0",
                                               "InitializePrinterInfoWithArray|C:\\Media\\Orbel_en.ini|0|0|0",
                                               "SetSetupMode|0", "SetDefaultDuplexMode|2", "GetInstallNumber|1"}));
}

// Windows makes the printer object of a plugged-in USB printer some time
// after the plug: the spooler's listing hook adds it once the test's clock
// has come that far.
struct PluggedPrinter {
  ULONGLONG appearAt;
  bool made = false;
  static void OnEnum(void* context) {
    auto* self = static_cast<PluggedPrinter*>(context);
    if (self->made || GetTickCount64() < self->appearAt) return;
    self->made = true;
    std::u16string name = u"Lumeno 4200 USB", port = u"USB002", driver = u"Orbel Lumeno 4200 PCL6";
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(h, nullptr) << GetLastError();
    ClosePrinter(h);
  }
};

TEST_F(PrinterInstallTest, UsbPlugAndPlayGoesOnOnceThePrinterObjectAppears) {
  Target(kConnectionUsb, u"Orbel Lumeno 4200", u"", u"USB002");
  Calls();
  const ULONGLONG started = GetTickCount64();
  PluggedPrinter plugged{started + 3 * 5000};
  pal::testing::SetEnumPrintersHook(&PluggedPrinter::OnEnum, &plugged);
  const BOOL result = engine_->Action(InstallRequest(u"PCL|PS|FAX", false).c_str());
  pal::testing::SetEnumPrintersHook(nullptr, nullptr);
  EXPECT_EQ(result, TRUE);
  // Found in the third attempt, after its wait.
  EXPECT_EQ(GetTickCount64() - started, 3u * 5000);
  // The new printer object on the port is the one device; the drivers are
  // updated before the lists are handed over.
  EXPECT_EQ(Calls(),
            Joined({"CopyDriverFile|C:\\Media\\Orbel_en.ini|1|Orbel Lumeno 4200",
                    "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|PCL|0",
                    "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|PS_COLOR|0",
                    "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|FAX|0",
                    "InitializePrinterInfoWithArray|C:\\Media\\Orbel_en.ini|0|1|3",
                    "  physical|Lumeno 4200 USB|Orbel Lumeno 4200|USB002||mode 0|selected 1",
                    "  logical|1|Orbel Lumeno 4200|share 1 Lumeno4200|default 1|selected 1",
                    "  logical|2|Orbel Lumeno 4200 PS|share 1 Lumeno4200 PS|default 0|selected 1",
                    "  logical|4|Orbel Lumeno 4200 FAX|share 1 Lumeno4200 FAX|default 0|selected 1"},
                   Sequence({"PCL", "PS", "FAX"})));
}

TEST_F(PrinterInstallTest, WsdPrinterIsChosenByItsMacAddress) {
  // The WSD component's stand-in over the test network's devices; the
  // Lumeno 4300 has its WSD port already.
  SetEngineIni(u"SW Discovery", u"WSD_EXE", u"OFF");
  InstallProgram(SETUPENGINE_TEST_WSDHELPER, engine_->m_printer->libraryFolder + u"wsdhelper.dll");
  std::filesystem::create_directories(*pal::ToLinuxPath(u"C:\\wsd"));
  std::filesystem::copy_file(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "wsd" / "devices.ini",
                             *pal::ToLinuxPath(u"C:\\wsd\\devices.ini"));
  engine_->m_printer->wsdSupport = std::make_unique<CWSDSupport>(EngineIni());
  AddWsdPort(u"WSD-7", u"urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300");
  std::u16string request = InstallRequest(u"PCL|PS|FAX", false, true);
  Replace(request, u"<printer_name><string>Orbel Lumeno 4200", u"<printer_name><string>Orbel Lumeno 4300");

  Target(kConnectionWsd, u"Orbel Lumeno 4300", u"10.78.0.7", u"", u"0050c2294300");
  ULONGLONG waited = 0;
  ASSERT_EQ(Install(request, &waited), TRUE);
  EXPECT_EQ(waited, 0u);
  const auto calls = Calls();
  ASSERT_GE(calls.size(), 5u);
  // Only the device of the target's MAC address is selected, on its port.
  EXPECT_EQ(calls[1], "InitializePrinterInfoWithArray|C:\\Media\\Orbel_en.ini|0|3|3");
  EXPECT_EQ(calls[2], "  physical|Orbel Lumeno 4300|Orbel Lumeno 4300|WSD-7|10.78.0.7|mode 0|selected 1");
  EXPECT_NE(calls[3].find("|selected 0"), std::string::npos);
  EXPECT_NE(calls[4].find("|selected 0"), std::string::npos);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 10, calls.end()), Sequence({"PCL", "PS", "FAX"}));
  EXPECT_EQ(DefaultPrinter(), u"Orbel Lumeno 4300");

  // A MAC address no device has: nothing is handed over.
  Target(kConnectionWsd, u"Orbel Lumeno 4300", u"10.78.0.9", u"", u"0050C2290000");
  EXPECT_EQ(engine_->Action(request.c_str()), FALSE);
  const auto missed = Calls();
  EXPECT_EQ(std::count_if(missed.begin(), missed.end(),
                          [](const std::string& call) { return call.rfind("InitializePrinterInfo", 0) == 0; }),
            0);
  EXPECT_NE(ReadLog().find("Target printer not found"), std::string::npos);
}

TEST_F(PrinterInstallTest, UpdatePrinterDriverTriesEveryModelNameWithTheMaker) {
  WritePrivateProfileStringW(u"Exist", u"Kind_PCL", u"1", kScript);
  WritePrivateProfileStringW(u"Update", u"Kind_PCL", u"0x10000000", kScript);
  struct Case {
    const char* name;
    const char16_t* manufacturer;
    std::vector<std::u16string> models;
    BOOL result;
    size_t updates;
  } cases[] = {
      {"no model names", u"", {}, FALSE, 0},
      {"one of two names is a model", u"", {u"LUMENO9999", u"Orbel Lumeno 4200"}, TRUE, 1},
      {"blanks around the name are trimmed", u" ", {u"Orbel Lumeno 4200 "}, TRUE, 1},
      // The maker and a blank go in front: the sample's names are no model.
      {"maker and name", u"Orbel ", {u"Orbel Lumeno 4200"}, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->m_settings->manufacturer = c.manufacturer;
    engine_->m_settings->modelNames = c.models;
    engine_->m_restartFlag = 0;
    Calls();
    EXPECT_EQ(engine_->Action(Request("Action/update-printer-driver").c_str()), c.result);
    const auto calls = Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) {
                              return call == "UpdatePrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|PCL|1";
                            }),
              static_cast<std::ptrdiff_t>(c.updates));
    EXPECT_EQ(engine_->m_restartFlag, c.updates ? 1 : 0);
  }
}

TEST_F(PrinterInstallTest, NothingHappensWithoutATargetOrWhenTheDriversCannotBeCopied) {
  Calls();
  EXPECT_EQ(engine_->Action(InstallRequest(u"PCL", true).c_str()), FALSE);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(engine_->m_installCounter, 1);
  Target(kConnectionNetwork, u"Orbel Lumeno 4200", u"192.168.1.20");
  Script(u"Copy", u"0");
  EXPECT_EQ(engine_->Action(InstallRequest(u"PCL", true).c_str()), FALSE);
  const auto calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "CopyDriverFile|C:\\Media\\Orbel_en.ini|1|Orbel Lumeno 4200");
  EXPECT_NE(ReadLog().find("ERROR: Cannot copy driver, please check  to correct problem"), std::string::npos);
}

TEST(DriverResultTest, ResultCodesReadAsFailureAndRestart) {
  struct Case {
    DWORD code;
    bool failed;
    bool restart;
  } cases[] = {
      {0, false, false},          {10, false, true},         {11, false, false},
      {0x10000000, false, true},  {0x1FFFFFFF, false, true}, {0x20000000, false, false},
      {0x7FFFFFFF, false, false}, {0x80000001, true, false}, {0x90000001, true, true},
      {0xA0000000, true, false},  {0xFFFFFFFF, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DriverResultFailed(c.code), c.failed);
    EXPECT_EQ(DriverResultNeedsRestart(c.code), c.restart);
  }
}

TEST(DriverResultTest, PrimaryKindIsTheFirstOfTheFixedOrder) {
  struct Case {
    DWORD kinds;
    DWORD primary;
  } cases[] = {
      {kPdlPcl | kPdlPs | kPdlFax, kPdlPcl}, {kPdlPs | kPdlTiff, kPdlTiff}, {kPdlHb | kPdlPcl, kPdlHb},
      {kPdlFax | kPdlV4, kPdlFax},           {kPdlPsH3, kPdlPsH3},          {kPdlScan, 0},
      {16223, kPdlTiff},
  };
  for (const Case& c : cases) EXPECT_EQ(PrimaryDriverKind(c.kinds), c.primary) << c.kinds;
}

}  // namespace
}  // namespace setupengine::test
