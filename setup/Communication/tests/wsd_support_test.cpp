// WSD support through the stand-ins of the outside WSD component: the helper
// library in process, the runner programs out of process (chosen by the
// engine INI's WSD_EXE), the WSD target search over the WSD fixture, the
// installation and the port found by its device id.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "printers/WSDSupport.h"
#include "support.h"

namespace setupengine::test {
namespace {

namespace fs = std::filesystem;

class WsdSupportTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    ASSERT_EQ(printer_.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
    const std::u16string folder = printer_.libraryFolder;  // C:\Media\Setup\ComDLL\SubDLL\ .
    InstallProgram(SETUPENGINE_TEST_WSDHELPER, folder + u"wsdhelper.dll");
    for (const char16_t* runner : {u"wsdrunner32.exe", u"wsdrunner64.exe", u"wsdrunner.exe"})
      InstallProgram(SETUPENGINE_TEST_WSDRUNNER, folder + runner);
    fs::create_directories(*pal::ToLinuxPath(u"C:\\wsd"));
    fs::copy_file(fs::path(SETUPENGINE_SAMPLES_DIR) / "wsd" / "devices.ini", *pal::ToLinuxPath(u"C:\\wsd\\devices.ini"));
  }

  std::string Calls() {
    std::string calls = ReadSandboxFile(u"C:\\wsd\\calls.txt");
    fs::remove(*pal::ToLinuxPath(u"C:\\wsd\\calls.txt"));
    return calls;
  }

  CPrinter printer_;
};

std::vector<std::string> Describe(const std::vector<CTargetInfo>& targets) {
  std::vector<std::string> out;
  for (const CTargetInfo& t : targets)
    out.push_back(pal::ToUtf8(t.macAddress + u" " + (t.ipv6 ? u"v6 " + t.ipv6Address : t.ipv4Address) + u" " + t.model +
                              u" " + t.devicePath + u" kind " + pal::FormatWide(u"%d", t.connectionKind)));
  return out;
}

TEST_F(WsdSupportTest, BothFormsGiveTheSameTargets) {
  const std::vector<std::string> expected = {
      // The record's name matched WSD_PRINTERNAME without regard to case but
      // does not begin with the manufacturer as written: it is prefixed.
      "0050C2294100 v6 fe80::250:c2ff:fe29:4100%3 Orbel ORBEL LUMENO 4100 "
      "urn:uuid:6a2d11c2-4100-4000-8000-0050c2294100 kind 2",
      "0050C2294300 10.78.0.7 Orbel Lumeno 4300 urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 kind 2",
  };
  struct Case {
    const char16_t* wsdExe;
    const char* wow64;
    std::string calls;  // how the component was asked
  } cases[] = {
      {u"OFF", "off", "SetSearchWSDManufacturer Orbel\nEnumWSDPrinter 60000\n"},
      {u"on", "off", "wsdrunner32.exe /nameOrbel /wait60000 /filenameWSDRUNNER"},
      {u"On", "on", "wsdrunner64.exe /nameOrbel /wait60000 /filenameWSDRUNNER"},
  };
  CLogInfo log(EngineIni());
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.wsdExe));
    SetEngineIni(u"SW Discovery", u"WSD_EXE", c.wsdExe);
    sandbox_.Set("windows.wow64", c.wow64);
    CWSDSupport wsd(EngineIni());
    std::vector<CTargetInfo> targets;
    EXPECT_EQ(SearchWsdPrinters(log, printer_, wsd, u"Orbel", targets), 2);
    EXPECT_EQ(Describe(targets), expected);
    EXPECT_EQ(Calls().rfind(c.calls, 0), 0u);
    // The runner's result file is gone with the search.
    if (wsd.outOfProcess()) {
      EXPECT_NE(wsd.resultFilePath().find(u"WSDRUNNER"), std::u16string::npos);
      EXPECT_FALSE(fs::exists(*pal::ToLinuxPath(wsd.resultFilePath())));
    }
  }
  const std::string text = ReadLog();
  EXPECT_NE(text.find("wsdhelper.dll: EnumWSDPrinter end, return value is TRUE"), std::string::npos);
  // The device whose id holds a double quote is skipped and logged.
  EXPECT_NE(text.find("WSD device skipped: its id cannot stand on a command line"), std::string::npos);
}

TEST_F(WsdSupportTest, RunnerRecordsAreWholeRecordsAndEachEnumerationReplacesThem) {
  SetEngineIni(u"SW Discovery", u"WSD_EXE", u"ON");
  CWSDSupport wsd(EngineIni());
  wsd.LoadModule(printer_.libraryFolder);
  ASSERT_TRUE(wsd.SetWsdManufacturer(u"Orbel"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(wsd.EnumWsdPrinters(5));
    // 3 records and the runner's 10 stray bytes.
    EXPECT_EQ(fs::file_size(*pal::ToLinuxPath(wsd.resultFilePath())), 3 * sizeof(WsdRecord) + 10);
    std::vector<std::u16string> names;
    for (const WsdRecord* r = wsd.GetFirstWSDData(); r; r = wsd.GetNextWSDData()) names.push_back(r->modelName);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Orbel Lumeno 4300", u"ORBEL LUMENO 4100", u"Orbel Lumeno 4200"}));
    EXPECT_EQ(wsd.GetNextWSDData(), nullptr);
  }
  wsd.UnloadModule();
  EXPECT_EQ(wsd.GetFirstWSDData(), nullptr);
  // A runner that cannot be started: FALSE, and no records, not even those
  // of an enumeration before it that was not unloaded.
  ASSERT_TRUE(wsd.EnumWsdPrinters(5));
  ASSERT_NE(wsd.GetFirstWSDData(), nullptr);
  fs::remove(*pal::ToLinuxPath(wsd.resultFilePath()));
  fs::remove(*pal::ToLinuxPath(printer_.libraryFolder + u"wsdrunner32.exe"));
  EXPECT_FALSE(wsd.EnumWsdPrinters(5));
  EXPECT_EQ(wsd.GetFirstWSDData(), nullptr);
}

TEST_F(WsdSupportTest, InstallationMakesTheWsdPortFoundByTheDeviceIdPrefix) {
  const std::u16string id = u"urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300";
  struct Case {
    const char16_t* wsdExe;
    const char* wow64;
    std::string call;
  } cases[] = {
      {u"OFF", "off", "InstallWSDPrinter urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 60000\n"},
      {u"OFF", "on", "wsdrunner.exe /uuidurn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 /wait60000\n"},
      {u"ON", "off", "wsdrunner32.exe /uuidurn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 /wait60000\n"},
      {u"ON", "on", "wsdrunner64.exe /uuidurn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 /wait60000\n"},
  };
  AddTcpPort(u"IP_10.78.0.7", u"10.78.0.7");  // no PnP-X id: passed over
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    SetEngineIni(u"SW Discovery", u"WSD_EXE", c.wsdExe);
    sandbox_.Set("windows.wow64", c.wow64);
    CWSDSupport wsd(EngineIni());
    wsd.LoadModule(printer_.libraryFolder);
    ASSERT_TRUE(wsd.InstallWsdPrinter(id, 60000));
    EXPECT_EQ(Calls(), c.call);
    std::u16string port, pnpx;
    ASSERT_EQ(FindWSDPortByUuid(id, port), 1);
    EXPECT_EQ(port, u"WSD-1");  // the first port of the device
    ASSERT_EQ(ReadPortPnPXID(port, pnpx), 1);
    EXPECT_EQ(pnpx, id + u"/Printer");
    // A device id with a double quote never reaches a command line (the
    // library takes it as a text).
    EXPECT_EQ(wsd.InstallWsdPrinter(u"urn:uuid:1\" /x \"", 60000), c.call.rfind("Install", 0) == 0 ? TRUE : FALSE);
    Calls();
  }
  std::u16string port;
  EXPECT_EQ(FindWSDPortByUuid(u"urn:uuid:6a2d11c2-4100", port), 0);
  EXPECT_EQ(ReadPortPnPXID(u"IP_10.78.0.7", port), 0);
  EXPECT_EQ(ReadPortPnPXID(u"NOPORT", port), 0);
}

TEST_F(WsdSupportTest, WithoutTheHelperLibraryNoWsdPrinterIsFound) {
  fs::remove(*pal::ToLinuxPath(printer_.libraryFolder + u"wsdhelper.dll"));
  CWSDSupport wsd(EngineIni());
  CLogInfo log(EngineIni());
  std::vector<CTargetInfo> targets;
  EXPECT_EQ(SearchWsdPrinters(log, printer_, wsd, u"Orbel", targets), 0);
  EXPECT_TRUE(targets.empty());
  EXPECT_FALSE(wsd.InstallWsdPrinter(u"urn:uuid:1", 5));
  EXPECT_NE(ReadLog().find("wsdhelper.dll: No WSD Printer found"), std::string::npos);
  // No model in the driver INI: nothing is asked.
  printer_.modelData.models.clear();
  EXPECT_EQ(SearchWsdPrinters(log, printer_, wsd, u"Orbel", targets), 0);
  EXPECT_EQ(Calls(), "");
}

}  // namespace
}  // namespace setupengine::test
