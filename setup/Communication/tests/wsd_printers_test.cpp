// WSD devices in the physical list and their installation, through the
// stand-in of the WSD helper library over the WSD fixture; the printer object
// Windows makes for an installed device appears after a chosen number of
// listings, on the test's clock.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "printers/Ports.h"
#include "printers/Printer.h"
#include "printers/WSDSupport.h"
#include "support.h"

namespace setupengine::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr const char16_t* kKindsIni = u"C:\\Media\\printer-kinds.ini";
constexpr const char16_t* kDevice4300 = u"urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300";

std::u16string Name(const WCHAR* field) { return field; }

class WsdPrintersTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    fs::copy_file(fs::path(SETUPENGINE_SAMPLES_DIR) / "ini" / "printer-kinds.ini", Media() / "printer-kinds.ini");
    LoadSpoolerFixture();
    AddPrinterDriver(u"Orbel Lumeno 4300 PS Mono");
    SetEngineIni(u"SW Discovery", u"WSD_EXE", u"OFF");
    LoadModels();
    InstallProgram(SETUPENGINE_TEST_WSDHELPER, printer_.libraryFolder + u"wsdhelper.dll");
    fs::create_directories(*pal::ToLinuxPath(u"C:\\wsd"));
    fs::copy_file(fs::path(SETUPENGINE_SAMPLES_DIR) / "wsd" / "devices.ini", *pal::ToLinuxPath(u"C:\\wsd\\devices.ini"));
    printer_.wsdSupport = std::make_unique<CWSDSupport>(EngineIni());
    BuildModuleLogInfo(EngineIni());
  }
  void TearDown() override {
    pal::testing::SetEnumPrintersHook(nullptr, nullptr);
    pal::testing::FreezeTickCount(false);
    BuildModuleLogInfo(u"");
    InstallationTest::TearDown();
  }

  void LoadModels() {
    ASSERT_EQ(printer_.LoadModelData(kKindsIni, u"Orbel "), 1);
    printer_.manufacturer = u"Orbel";
  }
  void SetModel(const char16_t* section, const char16_t* key, const char16_t* value) {
    ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, kKindsIni));
    LoadModels();
  }
  // No WSD port and no printer object of an earlier installation.
  void ForgetWsdInstallation() {
    pal::RegKey monitor;
    if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port",
                          KEY_ALL_ACCESS, monitor) == ERROR_SUCCESS)
      monitor.DeleteTree(u"Ports");
    std::u16string name = u"Lumeno 4300 WSD";
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(name.data(), &h, &all)) {
      DeletePrinter(h);
      ClosePrinter(h);
    }
  }
  std::string Calls() {
    std::string calls = ReadSandboxFile(u"C:\\wsd\\calls.txt");
    fs::remove(*pal::ToLinuxPath(u"C:\\wsd\\calls.txt"));
    return calls;
  }

  CPrinter printer_;
};

TEST_F(WsdPrintersTest, DevicesOfTheModelsBecomeRecords) {
  ASSERT_EQ(printer_.CreatePhysicalList(0xA0, kKindsIni, kPdlPcl), 3);
  EXPECT_EQ(Calls(), "SetSearchWSDManufacturer Orbel\nEnumWSDPrinter 60000\n");
  struct Row {
    const char16_t* name;
    const char16_t* model;
    const char16_t* host;
    const char16_t* address;
    const char16_t* mac;
  } rows[] = {
      {u"Orbel Lumeno 4300", u"Orbel Lumeno 4300", kDevice4300, u"10.78.0.7", u"0050C2294300"},
      // Not beginning with the manufacturer as written: prefixed.
      {u"ORBEL LUMENO 4100", u"Orbel ORBEL LUMENO 4100", u"urn:uuid:6a2d11c2-4100-4000-8000-0050c2294100",
       u"fe80::250:c2ff:fe29:4100%3", u"0050C2294100"},
      {u"Orbel Lumeno 4200", u"Orbel Lumeno 4200", u"urn:uuid:6a2d11c2-4200-4000-8000-\"0050c2294200", u"10.78.0.20",
       u"0050C2294200"},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const PrinterInstallRecord& r = printer_.m_vecPhysicalList[i];
    EXPECT_EQ(Name(r.deviceName), rows[i].name);
    EXPECT_EQ(Name(r.modelName), rows[i].model);
    EXPECT_EQ(Name(r.hostName), rows[i].host);
    EXPECT_EQ(Name(r.ipAddress), rows[i].address);
    EXPECT_EQ(Name(r.macAddress), rows[i].mac);
    EXPECT_EQ(r.portType, static_cast<DWORD>(kPortWsd));
    EXPECT_EQ(r.portExists, 0u);
    EXPECT_EQ(Name(r.portName), u"");
    EXPECT_EQ(r.selected, 1u);
    EXPECT_EQ(r.existingPrinter, 0u);
  }
  const std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("wsdhelper.dll: EnumWSDPrinter start (for enum physical printers)\r\n"));
  EXPECT_THAT(log, HasSubstr("wsdhelper.dll: EnumWSDPrinter end, return value is TRUE\r\n"));

  // An empty manufacturer text changes no model key.
  printer_.manufacturer.clear();
  ASSERT_EQ(printer_.CreatePhysicalList(0xA0, kKindsIni, kPdlPcl), 3);
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[1].modelName), u"ORBEL LUMENO 4100");
}

TEST_F(WsdPrintersTest, PortsOfDevicesAndOfExistingPrinters) {
  AddWsdPort(u"WSD-7", kDevice4300);
  AddWsdPort(u"WSD-8", u"urn:uuid:6a2d11c2-4100-4000-8000-0050c2294100");
  PrinterInstallRecord existing{};
  const std::u16string port = u"wsd-8";
  std::copy(port.begin(), port.end(), existing.portName);
  existing.selected = 1;
  existing.existingPrinter = 1;
  printer_.m_vecPhysicalList = {existing};
  ASSERT_EQ(printer_.CreatePhysicalList(0x20, kKindsIni, kPdlPcl), 3);
  // The 4300 takes its port; the 4100 sits on the existing printer's port and
  // is left out.
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[1].deviceName), u"Orbel Lumeno 4300");
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[1].portName), u"WSD-7");
  EXPECT_EQ(printer_.m_vecPhysicalList[1].portExists, 1u);
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[1].hostName), u"");
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[2].deviceName), u"Orbel Lumeno 4200");
  EXPECT_EQ(printer_.IsPortOfExistingPrinter(u"WSD-8"), 1);
  EXPECT_EQ(printer_.IsPortOfExistingPrinter(u"WSD-7"), 0);
}

TEST_F(WsdPrintersTest, TwoModelsOfOneWsdNameGiveTwoRecords) {
  SetModel(u"Orbel Lumeno 4200", u"WSD_PRINTERNAME", u"orbel lumeno 4300");
  ASSERT_EQ(printer_.CreatePhysicalList(0xA0, kKindsIni, kPdlPcl), 3);
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[0].deviceName), u"Orbel Lumeno 4300");
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[1].deviceName), u"Orbel Lumeno 4300");
  EXPECT_EQ(Name(printer_.m_vecPhysicalList[2].deviceName), u"ORBEL LUMENO 4100");
}

TEST_F(WsdPrintersTest, RetriesWhileNothingIsFound) {
  printer_.manufacturer = u"Nobody";
  for (const auto& [retry, enumerations] : {std::pair{u"0", 1}, {u"1", 2}, {u"3", 4}}) {
    SCOPED_TRACE(enumerations);
    SetModel(u"Orbel Lumeno 4100", u"WSD_SEARCH_RETRY", retry);
    printer_.manufacturer = u"Nobody";
    EXPECT_EQ(printer_.EnumWSDPrinters(), 0);
    const std::string calls = Calls();
    size_t count = 0;
    for (size_t at = calls.find("EnumWSDPrinter"); at != std::string::npos; at = calls.find("EnumWSDPrinter", at + 1))
      ++count;
    EXPECT_EQ(count, static_cast<size_t>(enumerations));
  }
  EXPECT_THAT(ReadLog(), HasSubstr("wsdhelper.dll: No WSD Printer found\r\n"));
  // One that finds a device stops the retries.
  SetModel(u"Orbel Lumeno 4100", u"WSD_SEARCH_RETRY", u"3");
  EXPECT_EQ(printer_.EnumWSDPrinters(), 3);
  EXPECT_EQ(Calls(), "SetSearchWSDManufacturer Orbel\nEnumWSDPrinter 60000\n");
}

// Windows makes the printer object of an installed WSD device after a
// number of listings: the spooler's listing hook adds it on the device's port.
struct DelayedPrinterObject {
  int listings = 0;
  int appearAt = 0;  // 0: never
  static void OnEnum(void* context) {
    auto* self = static_cast<DelayedPrinterObject*>(context);
    if (++self->listings != self->appearAt) return;
    std::u16string port;
    ASSERT_TRUE(FindWSDPortByUuid(kDevice4300, port));
    std::u16string name = u"Lumeno 4300 WSD", driver = u"Orbel Lumeno 4300 PS Mono";
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
  }
};

TEST_F(WsdPrintersTest, InstallationWaitsForThePrinterObject) {
  pal::testing::FreezeTickCount(true);
  struct Case {
    const char* what;
    int appearAt;
    bool library;
    INT result;
    size_t records;  // left in the physical list
    DWORD copied;
  } cases[] = {
      {"object appears", 9, true, 0, 1, kPdlPs},
      {"object never appears", 0, true, 1, 1, kPdlPcl},
      {"installation fails", 0, false, 1, 1, kPdlPcl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetWsdInstallation();
    if (!c.library) fs::remove(*pal::ToLinuxPath(printer_.libraryFolder + u"wsdhelper.dll"));
    printer_.modelName = u"Orbel Lumeno 4300";
    printer_.m_vecPortName.clear();
    printer_.m_mapPortAddress.clear();
    printer_.m_dwDriverCopied = kPdlPcl;
    ASSERT_EQ(printer_.CreatePhysicalList(0xA0, kKindsIni, kPdlPcl), c.library ? 3 : 0);
    if (!c.library) {
      PrinterInstallRecord r{};
      std::u16string id = kDevice4300;
      std::copy(id.begin(), id.end(), r.hostName);
      r.portType = kPortWsd;
      r.selected = 1;
      printer_.m_vecPhysicalList = {r};
    }
    printer_.m_vecPhysicalList.resize(1);  // the 4300 alone
    ASSERT_EQ(printer_.m_vecPhysicalList.size(), 1u);
    Calls();

    DelayedPrinterObject windows{0, c.appearAt};
    pal::testing::SetEnumPrintersHook(&DelayedPrinterObject::OnEnum, &windows);
    const ULONGLONG started = GetTickCount64();
    EXPECT_EQ(printer_.InstallWSDPrinter(kKindsIni), c.result);
    const ULONGLONG waited = GetTickCount64() - started;
    pal::testing::SetEnumPrintersHook(nullptr, nullptr);
    EXPECT_EQ(printer_.m_vecPhysicalList.size(), c.records);
    EXPECT_EQ(printer_.m_dwDriverCopied, c.copied);
    const std::string log = ReadLog();
    if (c.library) {
      EXPECT_EQ(Calls(), "InstallWSDPrinter urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 60000\n");
      EXPECT_THAT(printer_.m_vecPortName, ::testing::ElementsAre(u"WSD-1"));
      EXPECT_EQ(printer_.m_mapPortAddress[u"WSD-1"], u"10.78.0.7");
      EXPECT_THAT(log, HasSubstr("wsdhelper.dll: InstallWSDPrinter end, return value is TRUE\r\n"));
    } else {
      EXPECT_THAT(log, HasSubstr("wsdhelper.dll: InstallWSDPrinter end, return value is FALSE\r\n"));
      EXPECT_EQ(waited, 0u);
    }
    if (c.appearAt) {
      // Four listings per try of the wait: the object appeared in the third.
      EXPECT_EQ(waited, 3u * 2000);
      ASSERT_EQ(printer_.m_vecExistingList.size(), 1u);
      EXPECT_EQ(Name(printer_.m_vecExistingList[0].printerName), u"Lumeno 4300 WSD");
      // The device's record became the existing printer's.
      EXPECT_EQ(Name(printer_.m_vecPhysicalList[0].deviceName), u"Lumeno 4300 WSD");
      EXPECT_EQ(printer_.m_vecPhysicalList[0].existingPrinter, 1u);
    } else if (c.library) {
      EXPECT_EQ(waited, 20u * 2000);
      EXPECT_THAT(log, HasSubstr("Error: Cannot create Logical Printer\r\n"));
      EXPECT_EQ(printer_.m_vecPhysicalList[0].portExists, 0u);
    }
  }
}

TEST_F(WsdPrintersTest, InstallationWithoutModelDataWaitsThreeMinutes) {
  pal::testing::FreezeTickCount(true);
  CPrinter bare;
  bare.libraryFolder = printer_.libraryFolder;
  bare.wsdSupport = std::make_unique<CWSDSupport>(EngineIni());
  PrinterInstallRecord r{};
  std::u16string id = kDevice4300;
  std::copy(id.begin(), id.end(), r.hostName);
  r.portType = kPortWsd;
  r.selected = 1;
  bare.m_vecPhysicalList = {r};
  bare.m_dwDriverCopied = 0;
  EXPECT_EQ(bare.InstallWSDPrinter(kKindsIni), 2);  // no driver of the model on the target ports
  EXPECT_EQ(Calls(), "InstallWSDPrinter urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 180000\n");
}

}  // namespace
}  // namespace setupengine::test
