// The engine through its exports, loaded by name from the ComDLL folder of a
// sample installation: Initialize and its failures, the log of every call,
// the masking of secrets and the answers to requests it does not serve.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/CommunicationIml.h"
#include "net_peers.h"
#include "netns.h"
#include "pal/strings.h"
#include "support.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;
using testing::Not;

using InitializeFn = BOOL (*)();
using RequestFn = BOOL (*)(const WCHAR*);
using CountFn = INT (*)(const WCHAR*);
using BufferFn = BOOL (*)(WCHAR*, DWORD, DWORD*);
using GetFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*);
using SetTargetFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*);

class EngineExportsTest : public InstallationTest {
 protected:
  BOOL Initialize() {
    if (!engine_) LoadEngine();
    return Export<InitializeFn>("Initialize")();
  }
  BOOL Terminate() { return Export<InitializeFn>("Terminate")(); }
};

TEST_F(EngineExportsTest, InitializeReadsTheSampleInstallationAndLogsItsCall) {
  ASSERT_EQ(Initialize(), TRUE);
  EXPECT_EQ(Terminate(), TRUE);
  std::string log = ReadLog();
  // Only the driver library bindings, made with the engine object, log before it.
  EXPECT_THAT(log, testing::ContainsRegex("^( +[0-9:]+ +CDriverInstall::Init (start|end)\r\n)*"
                                          "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}    Initialize start\r\n"));
  EXPECT_THAT(log, HasSubstr("CCommunicationIml::GetDrvINIFile start"));
  EXPECT_THAT(log, HasSubstr("    Initialize end, return value is TRUE\r\n"));
  EXPECT_THAT(log, HasSubstr("Terminate start"));
  EXPECT_THAT(log, HasSubstr("Terminate end, return value is TRUE"));
  // The models of the English driver INI were read.
  EXPECT_THAT(log, HasSubstr("Orbel Lumeno 4100,Orbel Lumeno 4200,Orbel Lumeno 4300"));
}

TEST_F(EngineExportsTest, ExportsBindByOrdinalInTheirOrder) {
  LoadEngine();
  const char* names[] = {"Initialize", "Terminate", "EnumTarget", "GetFirstTarget", "GetNextTarget",
                         "SetTarget", "Is", "Get", "Enum", "GetFirst", "GetNext", "Set", "Action"};
  for (WORD ordinal = 1; ordinal <= 13; ++ordinal) {
    SCOPED_TRACE(names[ordinal - 1]);
    FARPROC by_name = GetProcAddress(engine_, names[ordinal - 1]);
    ASSERT_NE(by_name, nullptr);
    EXPECT_EQ(GetProcAddress(engine_, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal))), by_name);
  }
}

struct InitCase {
  const char* name;
  std::function<void(EngineExportsTest&)> change;
  BOOL result;
  const char* line;  // a line the log must hold, or null
};

TEST_F(EngineExportsTest, InitializeFailsOnEachMissingPieceWithItsLogLine) {
  const InitCase cases[] = {
      {"device support data",
       [](EngineExportsTest& t) { t.SetEngineIni(u"General Setting", u"SUPPORT_CONNECTIONTYPE", u"USB,LPT"); }, FALSE,
       "ERROR: Getting ini information from C:\\Media\\Setup\\ComDLL\\setupengine.ini is not successful"},
      {"no driver INI",
       [](EngineExportsTest& t) {
         std::filesystem::remove(t.Media() / "Orbel_en.ini");
         std::filesystem::remove(t.Media() / "Orbel_jp.ini");
       },
       FALSE, "ERROR: Getting driver ini file name is not successful"},
      {"language without a driver INI name reads English",
       [](EngineExportsTest& t) { t.SetEngineIni(u"LANGUAGE", u"lan0", u"1048"); }, TRUE, nullptr},
      {"fallback driver INI",
       [](EngineExportsTest& t) {
         std::filesystem::rename(t.Media() / "Orbel_en.ini", t.Media() / "Orbel_wq.ini");
       },
       TRUE, nullptr},
      {"empty model entry in the engine INI",
       [](EngineExportsTest& t) { t.SetEngineIni(u"USB Prn Search", u"DEVICEID_MDL_1", u""); }, FALSE,
       "Error: Cannot get value from key \"DEVICEID_MDL_1\", section \"USB Prn Search\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    std::filesystem::remove_all(Media());
    SetUp();
    c.change(*this);
    EXPECT_EQ(Initialize(), c.result);
    EXPECT_EQ(Terminate(), TRUE);  // also after a failed Initialize
    std::string log = ReadLog();
    if (c.line) {
      EXPECT_THAT(log, HasSubstr(c.line));
    }
    EXPECT_THAT(log, HasSubstr(c.result ? "Initialize end, return value is TRUE" : "Initialize end, return value is FALSE"));
    EXPECT_THAT(log, HasSubstr("Terminate end, return value is TRUE"));
  }
}

TEST_F(EngineExportsTest, MissingEngineIniFailsInitializeWithoutALog) {
  std::filesystem::remove(ComDll() / "setupengine.ini");
  EXPECT_EQ(Initialize(), FALSE);
  EXPECT_EQ(Terminate(), TRUE);
  EXPECT_FALSE(std::filesystem::exists(ComDll() / "log"));
}

TEST_F(EngineExportsTest, LoggingOffCreatesNeitherLogNorFolder) {
  SetEngineIni(u"Logging", u"LogEnabled", u"OFF");
  ASSERT_EQ(Initialize(), TRUE);
  EXPECT_EQ(Export<RequestFn>("Is")(Request("Is/wlan-option").c_str()), FALSE);
  EXPECT_EQ(Terminate(), TRUE);
  EXPECT_FALSE(std::filesystem::exists(ComDll() / "log"));
}

// The wireless library lies in the system folder: Initialize never reports it
// missing, whatever the system.
TEST_F(EngineExportsTest, WirelessLibraryOfTheSystemFolderIsFound) {
  for (const char* version : {"6.0.6002", "6.1.7601", "10.0.19045"}) {
    SCOPED_TRACE(version);
    TearDown();
    std::filesystem::remove_all(Media());
    SetUp();
    sandbox_.Set("windows.version", version);
    sandbox_.Set("windows.producttype", "workstation");
    ASSERT_EQ(Initialize(), TRUE);
    Terminate();
    EXPECT_THAT(ReadLog(), Not(HasSubstr("Could not load library")));
  }
}

// The wireless LAN functions exist from Windows 7 on: an older system does not
// load the library at all.
TEST_F(EngineExportsTest, WirelessLibraryIsLoadedFromWindows7On) {
  struct Case {
    const char* version;
    bool loaded;
  } cases[] = {{"6.0.6002", false}, {"6.1.7601", true}, {"10.0.19045", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    sandbox_.Set("windows.version", c.version);
    sandbox_.Set("windows.producttype", "workstation");
    CCommunicationIml engine(EngineIni());
    ASSERT_EQ(engine.InitializeBody(), TRUE);
    EXPECT_EQ(engine.m_hWlanLibrary != nullptr, c.loaded);
    EXPECT_EQ(g_wlan.openHandle != nullptr, c.loaded);
  }
}

TEST_F(EngineExportsTest, CallsBeforeInitializeAnswerNothing) {
  LoadEngine();
  DWORD needed = 7;
  EXPECT_EQ(Export<CountFn>("EnumTarget")(Request("EnumTarget/usb-connection").c_str()), 0);
  EXPECT_EQ(Export<BufferFn>("GetFirstTarget")(nullptr, 0, &needed), FALSE);
  EXPECT_EQ(needed, 7u);
  EXPECT_EQ(Export<RequestFn>("Action")(Request("Action/send-settings").c_str()), FALSE);
  EXPECT_EQ(Terminate(), TRUE);
}

// Every request of the installer goes through its export and is logged; with
// no printer chosen, the requests whose handlers this engine does not have
// or that need a printer are answered as requests it cannot carry out, and a
// search without a search finds nothing.
TEST_F(EngineExportsTest, EveryRequestIsLoggedAndAnsweredWithoutHandlers) {
  ASSERT_EQ(Initialize(), TRUE);
  std::vector<WCHAR> buffer(4096, u'\0');
  DWORD needed = 0;
  // The searches run in a network namespace of the test's own, with nobody
  // in it: their broadcasts stay there.
  dqtest::NetNamespaces alone({"e"}, "true");
  ASSERT_TRUE(alone.made());
  alone.Run(0, [&] {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "requests")) {
    if (!entry.is_regular_file()) continue;
    std::string exp = entry.path().parent_path().filename().string();
    std::string name = exp + "/" + entry.path().stem().string();
    SCOPED_TRACE(name);
    std::u16string request = Request(name);
    if (exp == "EnumTarget") {
      EXPECT_EQ(Export<CountFn>("EnumTarget")(request.c_str()), 0);
    }
    if (exp == "Is") {
      // The family's switches answer for a configured model with no printer chosen.
      const BOOL family = name == "Is/wps-pbc-button" || name == "Is/wlan-icon-on-the-panel";
      EXPECT_EQ(Export<RequestFn>("Is")(request.c_str()), family);
    }
    if (exp == "Enum") {
      // The site survey needs a chosen printer.
      EXPECT_EQ(Export<CountFn>("Enum")(request.c_str()), -1);
    }
    if (exp == "Set") {
      // Only the installation language needs no chosen printer.
      EXPECT_EQ(Export<RequestFn>("Set")(request.c_str()), name == "Set/installation-language" ? TRUE : FALSE);
    }
    if (exp == "Action") {
      // The test page answers TRUE whatever it printed on.
      EXPECT_EQ(Export<RequestFn>("Action")(request.c_str()), name == "Action/print-testpage" ? TRUE : FALSE);
    }
    if (exp == "Get") {
      // The lists need no chosen printer; the fax defaults are answered
      // FALSE, the PC here has no wireless profile, and the software titles
      // are never answered.
      const BOOL lists = name != "Get/current-fax-settings" && name != "Get/available-wireless-profile" &&
                         name != "Get/installed-software-path" && name != "Get/installable-software-list";
      EXPECT_EQ(Export<GetFn>("Get")(request.c_str(), buffer.data(), 8192, &needed), lists);
    }
    if (exp == "SetTarget") {
      EXPECT_EQ(Export<SetTargetFn>("SetTarget")(request.c_str(), buffer.data(), 8192, &needed), FALSE);
    }
  }
  });
  EXPECT_EQ(Export<BufferFn>("GetFirstTarget")(buffer.data(), 8192, &needed), FALSE);
  EXPECT_EQ(Export<BufferFn>("GetFirst")(buffer.data(), 8192, &needed), FALSE);
  Terminate();
  std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("EnumTarget start"));
  EXPECT_THAT(log, HasSubstr("  pEnumInfo(in)=<?xml"));
  EXPECT_THAT(log, HasSubstr("    CParamDeserializer::XMLEnumTarget start"));
  EXPECT_THAT(log, HasSubstr("EnumTarget end, return value is 0\r\n"));
  EXPECT_THAT(log, HasSubstr("  cbBufferSize(in)=8192 byte(s)\r\n"));
  EXPECT_THAT(log, HasSubstr("Get end, return value is FALSE\r\n"));
  EXPECT_THAT(log, HasSubstr("SetTarget end, return value is FALSE\r\n"));
  // Request lines carry no stamp: 23 blanks and the text.
  EXPECT_THAT(log, HasSubstr("\n                         pRequest(in)=<?xml"));
}

// EnumTarget runs the search of its connection kind: the USB printers
// registered with the machine, the WSD printers of the WSD component.
TEST_F(EngineExportsTest, EnumTargetRunsTheSearchOfItsConnectionKind) {
  const std::string peer = (root() / "printer.sock").string();
  std::string devices;
  for (const char* n : {"1", "2"})
    devices += std::string("[USB\\VID_2F4C&PID_1410\\000") + n +
               "]\nInterface = {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\nDevicePath = \\\\?\\usb#000" + n +
               "\nPeer = " + peer + "\nService = usbprint\nLocation = USB00" + n + "\nPort Number = " + n +
               "\nDeviceId = MFG:Orbel;MDL:Lumeno 4" + n + "00;\n";
  std::ofstream(root() / "devices.ini") << devices;
  PjlPrinter printer(UnixSocket{peer}, {});
  const std::u16string library = u"C:\\Media\\Setup\\ComDLL\\SubDLL\\";
  InstallProgram(SETUPENGINE_TEST_WSDHELPER, library + u"wsdhelper.dll");
  std::filesystem::create_directories(root() / "drive_c" / "wsd");
  std::filesystem::copy_file(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "wsd" / "devices.ini",
                             root() / "drive_c" / "wsd" / "devices.ini");
  ASSERT_EQ(Initialize(), TRUE);
  EXPECT_EQ(Export<CountFn>("EnumTarget")(Request("EnumTarget/usb-connection").c_str()), 2);
  EXPECT_EQ(Export<CountFn>("EnumTarget")(Request("EnumTarget/wsd-connection").c_str()), 2);
  Terminate();
  printer.Finish();
  std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("EnumTarget end, return value is 2\r\n"));
  EXPECT_THAT(log, HasSubstr("wsdhelper.dll: EnumWSDPrinter start"));
}

TEST_F(EngineExportsTest, SecretsOfRequestsNeverReachTheLog) {
  ASSERT_EQ(Initialize(), TRUE);
  Export<RequestFn>("Set")(Request("Set/set-wireless-network-settings").c_str());
  Export<RequestFn>("Set")(Request("Set/start-wireless-network-connection-test").c_str());
  dqtest::NetNamespaces alone({"e"}, "true");
  ASSERT_TRUE(alone.made());
  alone.Run(0, [&] { Export<CountFn>("EnumTarget")(Request("EnumTarget/network-connection").c_str()); });
  Terminate();
  std::string log = ReadLog();
  EXPECT_THAT(log, Not(HasSubstr("correct horse battery")));
  EXPECT_THAT(log, Not(HasSubstr("0123456789")));
  EXPECT_THAT(log, Not(HasSubstr("\"public\"")));
  EXPECT_THAT(log, HasSubstr("<shared_key>********</shared_key>"));
  EXPECT_THAT(log, HasSubstr("<snmp_opt_attr name=\"ro_community_name\">********</snmp_opt_attr>"));
}

TEST_F(EngineExportsTest, PercentSignsOfRequestsAreLoggedAsTheyStand) {
  ASSERT_EQ(Initialize(), TRUE);
  std::u16string request = u"<root><title>100% %s %d Report</title></root>";
  EXPECT_EQ(Export<RequestFn>("Action")(request.c_str()), FALSE);
  Terminate();
  EXPECT_THAT(ReadLog(), HasSubstr("  pRequest(in)=<root><title>100% %s %d Report</title></root>\r\n"));
}

TEST_F(EngineExportsTest, MalformedRequestsAreRefusedWithoutHarm) {
  ASSERT_EQ(Initialize(), TRUE);
  const std::u16string requests[] = {
      u"", u"<root><title>USB Connection</title>", u"not xml at all",
      u"<!DOCTYPE root [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><root><title>&e;</title></root>",
      u"<root><title>USB Connection</title></root><root/>",
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(pal::ToUtf8(r));
    EXPECT_EQ(Export<CountFn>("EnumTarget")(r.c_str()), 0);
    EXPECT_EQ(Export<RequestFn>("Is")(r.c_str()), FALSE);
    EXPECT_EQ(Export<RequestFn>("Action")(r.c_str()), FALSE);
  }
  EXPECT_EQ(Export<CountFn>("EnumTarget")(nullptr), 0);
  Terminate();
  EXPECT_THAT(ReadLog(), HasSubstr("    value: FALSE\r\n"));
}

TEST_F(EngineExportsTest, SecondCallAppendsToTheFirstCallsLines) {
  ASSERT_EQ(Initialize(), TRUE);
  Export<RequestFn>("Is")(Request("Is/wlan-option").c_str());
  std::string first = ReadLog();
  Export<RequestFn>("Is")(Request("Is/reboot-the-os").c_str());
  std::string second = ReadLog();
  ASSERT_GT(second.size(), first.size());
  EXPECT_EQ(second.substr(0, first.size()), first);
  EXPECT_THAT(second.substr(first.size()), HasSubstr("Reboot the OS"));
  // Between two calls the file is closed: it can be removed.
  EXPECT_TRUE(std::filesystem::remove(LogFile()));
  Export<RequestFn>("Is")(Request("Is/wlan-option").c_str());
  EXPECT_THAT(ReadLog(), HasSubstr("Is start"));
  Terminate();
}

}  // namespace
}  // namespace setupengine::test
