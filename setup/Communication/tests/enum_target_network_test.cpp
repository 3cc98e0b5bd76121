// EnumTarget's network and WSD titles through the engine object: the device
// records each search hands the installer (address, port name, WSD flag),
// found by the real device query library on the search network, or by the
// WSD component's stand-in; every search clears the settings still pending.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/CommunicationIml.h"
#include "pal/strings.h"
#include "pjl/SettingsJob.h"
#include "search_network.h"

namespace setupengine::test {
namespace {

constexpr DWORD kAllPending = kPendingIp | kPendingWireless | kPendingFax;

constexpr char kBothFamilies[] =
    "Windows IP Configuration\r\n\r\nEthernet adapter Ethernet:\r\n\r\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:1%2\r\n"
    "   IPv4 Address. . . . . . . . . . . : 10.78.0.1\r\n";

// One text field of a device record document ("?" when it has none).
std::string Field(const std::string& document, const std::string& name) {
  std::smatch m;
  return std::regex_search(document, m, std::regex("<" + name + ">\\s*<string>([^<]*)</string>")) ? m[1].str()
                                                                                                 : std::string("?");
}

// The fields of a device record the installer reads, as
// "mac|ipv4|ipv6 scope|port|wsd".
std::string Describe(const std::string& document) {
  const std::string ipv6 = Field(document, "ipv6");
  std::string port = Field(document, "port_name");
  if (!port.empty() && port == ipv6) port = "=ipv6";
  return Field(document, "mac") + "|" + Field(document, "ip") + "|" + ipv6.substr(0, 4) + "|" + port + "|" +
         Field(document, "using_wsd");
}

// Three printers: the Lumeno 4200, the 4300 that must be installed with a
// WSD port, and a 4100 reached over IPv6 only.
class EnumTargetNetworkTest : public SearchNetworkTest {
 protected:
  std::vector<SearchPrinter> Printers() const override {
    return {kSearchPrinters[0], kSearchPrinters[2], kSearchPrinters[6]};
  }
  void SetUp() override {
    SearchNetworkTest::SetUp();
    if (HasFatalFailure()) return;
    InstallProgram(SETUPENGINE_TEST_IPCONFIG, u"C:\\Windows\\System32\\ipconfig.exe");
    InstallProgram(SETUPENGINE_TEST_ROUTE, u"C:\\Windows\\System32\\route.exe");
    InstallProgram(SETUPENGINE_DEVQUERY_MODULE, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
    WriteSandboxFile(u"C:\\ipconfig-report.txt", kBothFamilies);
    sandbox_.Set("firewall.profiles", "4");
    sandbox_.Set("firewall.group.@FirewallAPI.dll,-32752", "4");
    engine_ = std::make_unique<CCommunicationIml>(EngineIni());
    ASSERT_EQ(engine_->InitializeBody(), TRUE);
  }
  void TearDown() override {
    engine_.reset();
    SearchNetworkTest::TearDown();
  }
  std::vector<std::string> Records() {
    std::vector<std::string> records;
    std::vector<WCHAR> buffer(8192);
    DWORD needed = 0;
    for (BOOL ok = engine_->GetFirstTarget(buffer.data(), 16384, &needed); ok;
         ok = engine_->GetNextTarget(buffer.data(), 16384, &needed))
      records.push_back(Describe(pal::ToUtf8(buffer.data())));
    return records;
  }

  std::unique_ptr<CCommunicationIml> engine_;
};

TEST_F(EnumTargetNetworkTest, NetworkTitlesListTheirRecordsAndClearPendingSettings) {
  struct Case {
    const char* request;
    INT kind;
    std::vector<std::string> records;
  } cases[] = {
      // An IPv6-only printer's port is its IPv6 address.
      {"EnumTarget/network-connection",
       kConnectionNetwork,
       {"02:00:00:00:00:15||fe80|=ipv6|OFF", "02:00:00:00:00:30|10.78.0.7||10.78.0.7|OFF",
        "02:00:00:00:00:30||fe80|=ipv6|OFF", "02:00:00:00:00:50|10.78.0.20||10.78.0.20|OFF",
        "02:00:00:00:00:50||fe80|=ipv6|OFF"}},
      // The WSD model once per MAC, marked for its WSD port.
      {"EnumTarget/network-connection-include-wsd",
       kConnectionNetworkWithWsd,
       {"02:00:00:00:00:15||fe80|=ipv6|OFF", "02:00:00:00:00:30|10.78.0.7||10.78.0.7|ON",
        "02:00:00:00:00:50|10.78.0.20||10.78.0.20|OFF", "02:00:00:00:00:50||fe80|=ipv6|OFF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    engine_->m_connection.flags |= kAllPending;
    INT found = -1;
    InClient([&] { found = engine_->EnumTarget(Request(c.request).c_str()); });
    EXPECT_EQ(found, static_cast<INT>(c.records.size()));
    EXPECT_EQ(engine_->m_connectionKind, c.kind);
    EXPECT_EQ(engine_->m_connection.flags & kAllPending, 0u);
    EXPECT_EQ(Records(), c.records);
    // The community of the request is what the search used.
    EXPECT_EQ(engine_->m_snmpOptions.options[u"ro_community_name"], u"\"public\"");
  }
  // Selecting one of them works on the record as handed out.
  std::vector<WCHAR> buffer(8192);
  DWORD needed = 0;
  ASSERT_TRUE(engine_->GetFirstTarget(buffer.data(), 16384, &needed));
  ASSERT_EQ(engine_->SetTarget(buffer.data(), nullptr, 0, nullptr), TRUE);
  EXPECT_EQ(engine_->m_currentTarget->macAddress, u"020000000015");
}

// A search request may name only its title: it searches with the version and
// community the earlier search was given. Here the printers do not know that
// community, so the title-only search finds none either.
TEST_F(EnumTargetNetworkTest, ATitleOnlySearchKeepsTheEarlierVersionAndCommunity) {
  std::u16string unknown = Request("EnumTarget/network-connection");
  unknown.replace(unknown.find(u"\"public\""), 8, u"\"orbel\"");
  unknown.replace(unknown.find(u"2c"), 2, u"1");
  INT found = -1;
  InClient([&] { found = engine_->EnumTarget(unknown.c_str()); });
  EXPECT_EQ(found, 0);
  InClient([&] { found = engine_->EnumTarget(u"<root><title>Network Connection</title></root>"); });
  EXPECT_EQ(found, 0);
  EXPECT_EQ(engine::FieldText(engine_->m_snmpOptions.version), u"1");
  EXPECT_EQ(engine_->m_snmpOptions.options[u"ro_community_name"], u"\"orbel\"");
  // The printers' own community finds them.
  InClient([&] { found = engine_->EnumTarget(Request("EnumTarget/network-connection").c_str()); });
  EXPECT_GT(found, 0);
}

class EnumTargetWsdTest : public InstallationTest {};

TEST_F(EnumTargetWsdTest, WsdTitleListsTheDevicesTheComponentReports) {
  InstallProgram(SETUPENGINE_TEST_WSDHELPER, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\wsdhelper.dll");
  std::filesystem::create_directories(root() / "drive_c" / "wsd");
  std::filesystem::copy_file(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "wsd" / "devices.ini",
                             root() / "drive_c" / "wsd" / "devices.ini");
  SetEngineIni(u"SW Discovery", u"WSD_EXE", u"OFF");
  CCommunicationIml engine(EngineIni());
  ASSERT_EQ(engine.InitializeBody(), TRUE);
  engine.m_connection.flags |= kAllPending;
  ASSERT_EQ(engine.EnumTarget(Request("EnumTarget/wsd-connection").c_str()), 2);
  EXPECT_EQ(engine.m_connectionKind, kConnectionWsd);
  EXPECT_EQ(engine.m_connection.flags & kAllPending, 0u);
  std::vector<WCHAR> buffer(8192);
  DWORD needed = 0;
  std::vector<std::string> records;
  for (BOOL ok = engine.GetFirstTarget(buffer.data(), 16384, &needed); ok;
       ok = engine.GetNextTarget(buffer.data(), 16384, &needed)) {
    records.push_back(Describe(pal::ToUtf8(buffer.data())));
  }
  // The devices of the models that the WSD component reports (the one whose
  // id holds a double quote is skipped), each with its address as port: an
  // IPv6-only device's port is its IPv6 address.
  EXPECT_EQ(records, std::vector<std::string>(
                         {"00:50:C2:29:41:00||fe80|=ipv6|OFF", "00:50:C2:29:43:00|10.78.0.7||10.78.0.7|OFF"}));
}

}  // namespace
}  // namespace setupengine::test
