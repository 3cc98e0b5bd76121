// The network stand-ins of the outside WSD component against WSD printers
// in network namespaces of the test's own: the search by WS-Discovery probe
// with each printer's metadata read over HTTP, the maker filter, the
// installation that makes the device's WSD port through the spooler, and
// the answers the search refuses to take.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "netns.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "printer_network.h"
#include "printers/WSDSupport.h"
#include "sandbox.h"
#include "support.h"
#include "wsd_component.h"
#include "wsd_net.h"

namespace setupengine::test {
namespace {

constexpr char kLumeno[] = "urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300";
constexpr char kOther[] = "urn:uuid:00000000-0001-4000-8000-000000000001";

// The engine tests' printer network, made for the test.
std::unique_ptr<dqtest::NetNamespaces> MakeNetwork() {
  auto net = std::make_unique<dqtest::NetNamespaces>(std::vector<std::string>{"c", "p1", "p2", "p3"}, kNetwork);
  EXPECT_TRUE(net->made()) << "the test network cannot be made: network namespaces need root and iproute2";
  return net;
}

// The Lumeno 4300 at 10.78.0.7 of that network, answering WSD there (in
// printer namespace 3); none when there is no network.
std::unique_ptr<wsdnet::PrinterPeer> StartLumeno(const dqtest::NetNamespaces& net, const char* friendlyName) {
  std::unique_ptr<wsdnet::PrinterPeer> peer;
  if (net.made()) net.Run(3, [&] {
    peer = std::make_unique<wsdnet::PrinterPeer>(
        kLumeno, "10.78.0.7", 5357,
        wsdnet::DeviceMetadata{"Orbel", "Orbel Lumeno 4300", friendlyName, "WSDPRINT\\OrbelLumeno_4300"});
  });
  return peer;
}

// The engine tests' printer network: the Lumeno 4300 at 10.78.0.7 and
// another maker's printer at 10.78.0.20 answer WSD; the client searches.
class WsdNetworkTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    net_ = MakeNetwork();
    lumeno_ = StartLumeno(*net_, "Lumeno <4300> & Co");
    ASSERT_TRUE(lumeno_ && lumeno_->ok());
    net_->Run(1, [&] {
      other_ = std::make_unique<wsdnet::PrinterPeer>(
          kOther, "10.78.0.20", 5357, wsdnet::DeviceMetadata{"Other", "Other Printer 1", "", "WSDPRINT\\OtherPrinter_1"});
    });
    ASSERT_TRUE(other_->ok());
  }
  void TearDown() override {
    lumeno_.reset();
    other_.reset();
    net_.reset();
    SandboxTest::TearDown();
  }
  template <class Fn>
  void InClient(Fn fn) {
    net_->Run(0, fn);
  }

  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::unique_ptr<wsdnet::PrinterPeer> lumeno_, other_;
};

std::vector<std::string> Describe(const std::vector<WsdRecord>& records) {
  std::vector<std::string> out;
  for (const WsdRecord& r : records)
    out.push_back(pal::ToUtf8(std::u16string(r.modelName) + u" | " + r.deviceId + u" | " + r.address + u" | " +
                              (std::u16string(r.mac).size() == 12 ? u"MAC" : u"no MAC: " + std::u16string(r.mac))));
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(WsdNetworkTest, SearchListsTheAnsweringPrintersOfTheMakerWithTheirModelAndAddress) {
  std::vector<WsdRecord> orbel, any;
  InClient([&] {
    orbel = wsdnet::SearchRecords(u" orbel ", 60000);
    any = wsdnet::SearchRecords(u"", 60000);
  });
  EXPECT_EQ(Describe(orbel),
            (std::vector<std::string>{"Orbel Lumeno 4300 | urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 | 10.78.0.7 | MAC"}));
  EXPECT_EQ(Describe(any),
            (std::vector<std::string>{"Orbel Lumeno 4300 | urn:uuid:6a2d11c2-4300-4000-8000-0050c2294300 | 10.78.0.7 | MAC",
                                      "Other Printer 1 | urn:uuid:00000000-0001-4000-8000-000000000001 | 10.78.0.20 | MAC"}));
  EXPECT_GT(lumeno_->getsAnswered(), 0);
}

// The installation makes one WSD port for the device, whose PnP-X id the
// engine's port lookup finds; a device that does not answer gets none.
TEST_F(WsdNetworkTest, InstallationMakesOnePortForTheDevice) {
  BOOL first = FALSE, again = FALSE, unknown = TRUE;
  InClient([&] {
    first = wsdnet::InstallDevice(pal::ToUtf16(kLumeno), 60000);
    again = wsdnet::InstallDevice(pal::ToUtf16(kLumeno), 60000);
    unknown = wsdnet::InstallDevice(u"urn:uuid:6a2d11c2-9999-4000-8000-000000000000", 60000);
  });
  EXPECT_TRUE(first);
  EXPECT_TRUE(again);
  EXPECT_FALSE(unknown);
  std::u16string port;
  ASSERT_EQ(FindWSDPortByUuid(pal::ToUtf16(kLumeno), port), 1);
  std::u16string id;
  ASSERT_EQ(ReadPortPnPXID(port, id), 1);
  EXPECT_EQ(id, pal::ToUtf16(kLumeno));
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 1, buffer.data(), needed, &needed, &count));
  int wsdPorts = 0;
  for (DWORD i = 0; i < count; ++i)
    wsdPorts += std::u16string(reinterpret_cast<const PORT_INFO_1W*>(buffer.data())[i].pName).rfind(u"WSD-", 0) == 0;
  EXPECT_EQ(wsdPorts, 1);
}

// The engine's WSD support over the network stand-ins, in both of its
// forms (the helper library in process, the runner programs out of
// process): the WSD target search finds the Lumeno 4300 with its address
// and MAC, and the installation makes the WSD port the engine's lookup
// finds by the device id.
class WsdNetworkEngineTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    net_ = MakeNetwork();
    lumeno_ = StartLumeno(*net_, "Reception");
    ASSERT_TRUE(lumeno_ && lumeno_->ok());
    ASSERT_EQ(printer_.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
    const std::u16string folder = printer_.libraryFolder;
    InstallProgram(SETUPENGINE_TEST_WSDHELPER_NET, folder + u"wsdhelper.dll");
    for (const char16_t* runner : {u"wsdrunner32.exe", u"wsdrunner64.exe", u"wsdrunner.exe"})
      InstallProgram(SETUPENGINE_TEST_WSDRUNNER_NET, folder + runner);
  }
  void TearDown() override {
    lumeno_.reset();
    net_.reset();
    InstallationTest::TearDown();
  }

  std::unique_ptr<dqtest::NetNamespaces> net_;
  std::unique_ptr<wsdnet::PrinterPeer> lumeno_;
  CPrinter printer_;
};

TEST_F(WsdNetworkEngineTest, BothFormsFindThePrinterAndInstallItsPort) {
  struct Case {
    const char16_t* wsdExe;
    const char* wow64;
  } const cases[] = {{u"OFF", "off"}, {u"OFF", "on"}, {u"ON", "off"}};
  CLogInfo log(EngineIni());
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.wsdExe) + " wow64 " + c.wow64);
    SetEngineIni(u"SW Discovery", u"WSD_EXE", c.wsdExe);
    sandbox_.Set("windows.wow64", c.wow64);
    CWSDSupport wsd(EngineIni());
    // Each form makes the port itself.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports");
    std::vector<CTargetInfo> targets;
    BOOL installed = FALSE;
    net_->Run(0, [&] {
      SearchWsdPrinters(log, printer_, wsd, u"Orbel", targets);
      wsd.LoadModule(printer_.libraryFolder);
      installed = wsd.InstallWsdPrinter(pal::ToUtf16(kLumeno), 60000);
      wsd.UnloadModule();
    });
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].model, u"Orbel Lumeno 4300");
    EXPECT_EQ(targets[0].ipv4Address, u"10.78.0.7");
    EXPECT_EQ(targets[0].devicePath, pal::ToUtf16(kLumeno));
    EXPECT_EQ(targets[0].macAddress.size(), 12u) << pal::ToUtf8(targets[0].macAddress);
    EXPECT_TRUE(installed);
    std::u16string port;
    EXPECT_EQ(FindWSDPortByUuid(pal::ToUtf16(kLumeno), port), 1);
  }
}

// A device's answers are outside input: texts with markup characters go
// out escaped and come back as they were, and answers that are not what
// the search asked for, declare a document type, or carry texts longer than
// a record takes or that XML cannot carry are refused.
TEST(WsdMessages, AnswersComeBackAsWrittenAndOddOnesAreRefused) {
  const wsdnet::DeviceMetadata metadata{"Orbel & <Sons>", "Lumeno \"4300\"", "Desk 'A'", "WSDPRINT\\Orbel"};
  const auto read = wsdnet::ParseGetResponse(wsdnet::GetResponseMessage("urn:uuid:2", "urn:uuid:1", metadata));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->manufacturer, metadata.manufacturer);
  EXPECT_EQ(read->modelName, metadata.modelName);
  EXPECT_EQ(read->friendlyName, metadata.friendlyName);
  EXPECT_EQ(read->hardwareId, metadata.hardwareId);
  const wsdnet::ProbeMatch match{"urn:uuid:<&>", {}, {"http://10.78.0.7:5357/a"}};
  const auto matches =
      wsdnet::ParseProbeMatches(wsdnet::ProbeMatchesMessage("urn:uuid:3", "urn:uuid:1", match, "wsdp:Device"), "urn:uuid:1");
  ASSERT_TRUE(matches && matches->size() == 1);
  EXPECT_EQ(matches->front().endpoint, "urn:uuid:<&>");
  EXPECT_EQ(matches->front().types, (std::vector<std::string>{"Device"}));

  const std::string good = wsdnet::GetResponseMessage("urn:uuid:2", "urn:uuid:1", metadata);
  auto without = [&](const std::string& text, const std::string& part) {
    std::string out = text;
    const size_t at = out.find(part);
    return at == std::string::npos ? out : out.erase(at, part.size());
  };
  struct Case {
    const char* what;
    std::string text;
  } const cases[] = {
      {"not XML", "HTTP/1.1 200 OK"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"no model name", without(good, "<wsdp:ModelName>Lumeno &quot;4300&quot;</wsdp:ModelName>")},
      {"no hardware id", without(good, "<pnpx:HardwareId>WSDPRINT\\Orbel</pnpx:HardwareId>")},
      {"a model name longer than a record takes",
       wsdnet::GetResponseMessage("urn:uuid:2", "urn:uuid:1", {"Orbel", std::string(260, 'L'), "", "WSDPRINT\\Orbel"})},
      {"a document type", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"Orbel\">]>" + good.substr(good.find("<soap:"))},
      {"a control character in the model name",
       without(good, "&quot;4300&quot;").replace(good.find("Lumeno ") + 7, 0, "\x01")},
      {"a model name that is no UTF-8", without(good, "&quot;4300&quot;").replace(good.find("Lumeno ") + 7, 0, "\xC3")},
      {"another action", wsdnet::GetMessage("urn:uuid:2", "urn:uuid:1")},
      {"larger than a message may be", good + std::string(wsdnet::kMaxMessageBytes, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(wsdnet::ParseGetResponse(c.text));
  }
  // Matches answering another probe are not this search's.
  EXPECT_FALSE(wsdnet::ParseProbeMatches(wsdnet::ProbeMatchesMessage("urn:uuid:3", "urn:uuid:9", match, "wsdp:Device"),
                                         "urn:uuid:1"));
}

TEST(WsdMessages, TransportAddressesGiveHostPortAndPath) {
  struct Case {
    const char* url;
    bool taken;
    const char* host;
    unsigned short port;
    const char* path;
  } const cases[] = {
      {"http://10.78.0.7:5357/6a2d11c2", true, "10.78.0.7", 5357, "/6a2d11c2"},
      {"http://10.78.0.7", true, "10.78.0.7", 80, "/"},
      {"http://[fd78::7]:5357/x", true, "fd78::7", 5357, "/x"},
      {"https://10.78.0.7/", false, "", 0, ""},
      {"http://:5357/", false, "", 0, ""},
      {"http://10.78.0.7:99999/", false, "", 0, ""},
      {"http://[fd78::7/", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto address = wsdnet::ParseHttpAddress(c.url);
    ASSERT_EQ(address.has_value(), c.taken);
    if (!address) continue;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(address->path, c.path);
  }
}

}  // namespace
}  // namespace setupengine::test
