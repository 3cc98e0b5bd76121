// Wi-Fi Protected Setup of a printer from the PC: the PC's connected network
// and its stored profile from the sample wireless state, the choice among the
// WCN printers of the sample fixture, the PIN setting, and the guard that
// keeps the profile from any printer but the selected one.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/CommunicationIml.h"
#include "pal/fundisc.h"
#include "pal/strings.h"
#include "pal/wlanapi.h"
#include "support.h"
#include "wcn/WcnProfile.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;
using testing::Not;

const std::filesystem::path kSamples = SETUPENGINE_SAMPLES_DIR;
const char kKey[] = "lumeno-office-2026";

std::string SampleText(const char* name) {
  std::ifstream in(kSamples / "wireless" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One device of the WCN fixture.
struct WcnDevice {
  std::string name;
  DWORD category = 0;
  std::u16string manufacturer, model;
  std::vector<BYTE> mac;
  DWORD configState = 0;
};

std::vector<WcnDevice> SampleWcnDevices() {
  std::vector<WcnDevice> devices;
  std::istringstream in(SampleText("wcn-devices.ini"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      devices.emplace_back();
      devices.back().name = line.substr(1, line.find(']') - 1);
      continue;
    }
    std::string key = line.substr(0, line.find('=')), value = line.substr(line.find('=') + 1);
    WcnDevice& d = devices.back();
    if (key == "Category") d.category = std::stoul(value);
    if (key == "Manufacturer") d.manufacturer = pal::ToUtf16(value);
    if (key == "ModelName") d.model = pal::ToUtf16(value);
    if (key == "ConfigState") d.configState = std::stoul(value);
    if (key == "Mac") {
      std::istringstream bytes(value);
      unsigned b = 0;
      while (bytes >> std::hex >> b) d.mac.push_back(static_cast<BYTE>(b));
    }
  }
  return devices;
}

class WcnTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    BuildModuleLogInfo(EngineIni());
    sandbox_.Set("windows.version", "10.0.19045");
    State(SampleText("wlan.ini"));
    Devices(SampleText("wcn-devices.ini"));
    // The request handlers run these operations with COM initialised.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    library_ = LoadLibraryW(u"C:\\Windows\\System32\\Wlanapi.dll");
    ASSERT_NE(library_, nullptr);
    Bind();
  }
  void TearDown() override {
    ReleaseWcnSearch();
    g_wcnTimeouts = WcnTimeouts{};
    InitWcnContext();
    g_wcn = WcnContext{};
    g_wlan = WlanFunctions{};
    FreeLibrary(library_);
    CoUninitialize();
    BuildModuleLogInfo(u"");
    InstallationTest::TearDown();
  }
  void Bind() { BindWlanFunctions(library_); }
  void State(const std::string& text) { std::ofstream(root() / "wlan.ini") << text; }
  void Devices(const std::string& text) { std::ofstream(root() / "wcn.ini") << text; }
  std::string ConnectLog() {
    std::ifstream in(root() / "wcn-connect.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  }
  HMODULE library_ = nullptr;
};

TEST_F(WcnTest, ProfileCheckNeedsHostedNetworkRecentSystemAndAStoredProfile) {
  const std::string sample = SampleText("wlan.ini");
  struct Case {
    const char* name;
    std::string state;
    const char* version;
    BOOL result;
    const char* line;
    bool profileFound = false;
  } cases[] = {
      {"office PC", sample, "10.0.19045", TRUE, "bChecK_foundSSID: 1, 1, 1", true},
      {"no stored profile", Replace(sample, "[Profile OrbelOffice]", "[Profile Elsewhere]"), "10.0.19045", FALSE,
       "bChecK_foundSSID: 1, 1, 0"},
      {"adapter not connected", Replace(sample, "State=connected", "State=disconnected"), "10.0.19045", FALSE,
       "bChecK_foundSSID: 1, 1, 0"},
      {"hosted network unavailable", Replace(sample, "State=idle", "State=unavailable"), "10.0.19045", FALSE,
       "wlan_hosted_network_unavailable", true},
      {"Windows Vista", sample, "6.0.6002", FALSE, "bChecK_foundSSID: 1, 0, 1", true},
      {"Windows 7", sample, "6.1.7601", TRUE, "bChecK_foundSSID: 1, 1, 1", true},
      {"service stopped", "[Client]\nOpen=fail\n", "10.0.19045", FALSE, "ERROR: WlanOpenHandle failed with error: 1062"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    State(c.state);
    sandbox_.Set("windows.version", c.version);
    EXPECT_EQ(bChecK_foundSSID(), c.result);
    EXPECT_EQ(g_wcn.profileName, c.profileFound ? u"OrbelOffice" : u"");
    EXPECT_THAT(ReadLog(), HasSubstr(c.line));
  }
  g_wlan.getProfile = nullptr;
  EXPECT_FALSE(bChecK_foundSSID());
}

TEST_F(WcnTest, SearchReadsTheConnectedProfileWithItsKey) {
  ASSERT_TRUE(bChecK_foundSSID());
  ASSERT_EQ(ReadProfileForWcn("12345670"), 0);
  EXPECT_EQ(g_wcn.pin, "12345670");
  EXPECT_THAT(pal::ToUtf8(g_wcn.profileXml), HasSubstr(std::string("<keyMaterial>") + kKey + "</keyMaterial>"));
  WCHAR guid[40] = {};
  StringFromGUID2(g_wcn.interfaceGuid, guid, 40);
  EXPECT_EQ(pal::ToUtf8(guid), "{6B3E1A52-8C4D-4F1E-9A27-3D5C8B1E2F40}");
  EXPECT_EQ(ReadProfileForWcn(""), 1);
  EXPECT_EQ(ReadProfileForWcn(nullptr), 1);
  EXPECT_EQ(ReadProfileForWcn(std::string(60, '1').c_str()), 0);
  EXPECT_EQ(g_wcn.pin.size(), 49u);
}

TEST_F(WcnTest, SearchStopsBeforeDiscoveryWithoutAUsableProfile) {
  const std::string sample = SampleText("wlan.ini");
  struct Case {
    const char* name;
    std::string state;
    const char* line;  // or null
  } cases[] = {
      {"group-policy profile", Replace(sample, "Key=", "GroupPolicy=1\nKey="), nullptr},
      {"no adapter", "[Hosted Network]\nState=idle\n", "ERROR: No wireless network adapters on the system"},
      {"interfaces not listed", Replace(sample, "[Hosted Network]", "[Client]\nEnum=fail\n[Hosted Network]"),
       "ERROR: WlanEnumInterfaces failed with the following error code [0x8]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    State(sample);
    ASSERT_TRUE(bChecK_foundSSID());
    State(c.state);
    EXPECT_EQ(SearchWcnDevice("12345670"), 1);
    std::string log = ReadLog();
    EXPECT_THAT(log, Not(HasSubstr("Function Discovery")));
    if (c.line) {
      EXPECT_THAT(log, HasSubstr(c.line));
    }
  }
  // No connected profile found: the search fails at the profile step.
  State(Replace(sample, "[Profile OrbelOffice]", "[Profile Elsewhere]"));
  EXPECT_FALSE(bChecK_foundSSID());
  EXPECT_EQ(SearchWcnDevice("12345670"), 1);
  EXPECT_THAT(ReadLog(), Not(HasSubstr("Function Discovery")));
}

TEST_F(WcnTest, WantedModelMatchesByModelNameOrFullNameIgnoringCase) {
  struct Case {
    std::u16string manufacturer, model, wanted;
    bool match;
  } cases[] = {
      {u"Orbel", u"Lumeno 4200", u"Orbel Lumeno 4200", true},
      {u"Orbel", u"Lumeno 4200", u"oRBEL LUMENO 4200", true},
      {u"Orbel", u"Lumeno 4200", u"lumeno 4200", true},
      {u"Orbel", u"Lumeno 4200", u"Orbel Lumeno 4300", false},
      {u"Orbel", u"Orbel Lumeno 4200", u"Orbel Lumeno 4200", true},
      {u"Orbel", u"Orbel Lumeno 4200", u"Orbel Orbel Lumeno 4200", false},
      {u"", u"Lumeno 4200", u"Lumeno 4200", true},
      {u"", u"Lumeno 4200", u" Lumeno 4200", false},
      {u"Orbel", u"", u"Orbel ", false},
      {u"Kestrel", u"Jet 200", u"Orbel Lumeno 4200", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWantedWcnModel(c.manufacturer, c.model, c.wanted), c.match)
        << pal::ToUtf8(c.manufacturer) << "/" << pal::ToUtf8(c.model) << "/" << pal::ToUtf8(c.wanted);
  }
}

// The sample's printers announce themselves in either order: the Lumeno 4200
// that is not configured yet is the one kept.
TEST_F(WcnTest, NotConfiguredPrinterOfTheWantedModelIsKept) {
  std::vector<WcnDevice> devices = SampleWcnDevices();
  ASSERT_EQ(devices.size(), 4u);
  g_wcn.wantedModel = u"Orbel Lumeno 4200";
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    if (reversed) std::reverse(devices.begin(), devices.end());
    WcnDeviceChoice choice;
    g_wcn.macFound.clear();
    for (const auto& d : devices)
      ExamineWcnDevice(choice, d.category, d.manufacturer, d.model, d.mac, d.configState);
    EXPECT_TRUE(choice.held());
    EXPECT_FALSE(choice.configured());
    EXPECT_EQ(g_wcn.macFound, u"0050C2294200");
  }
  std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("INFO: The printer Jet 200 is not supported"));
  EXPECT_THAT(log, HasSubstr("INFO: Get Device Type Category is not Printer"));
  EXPECT_THAT(log, HasSubstr("INFO: Mac Address is 0050C2294201"));
}

TEST_F(WcnTest, ConfiguredPrinterIsTakenOnlyWhenNothingElseAnswers) {
  struct Case {
    const char* name;
    std::vector<bool> configured;  // in the order offered
    std::vector<bool> taken;
  } cases[] = {
      {"configured alone", {true}, {true}},
      {"configured, then not configured", {true, false}, {true, true}},
      {"not configured, then configured", {false, true}, {true, false}},
      {"two configured", {true, true}, {true, false}},
      {"two not configured: the later one", {false, false}, {true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WcnDeviceChoice choice;
    std::vector<bool> taken;
    for (bool configured : c.configured) taken.push_back(choice.Offer(configured));
    EXPECT_EQ(taken, c.taken);
  }
  // A state that cannot be read counts as not configured.
  WcnDeviceChoice choice;
  g_wcn.wantedModel = u"Lumeno 4200";
  EXPECT_TRUE(ExamineWcnDevice(choice, 3, u"Orbel", u"Lumeno 4200", {0, 0x50, 0xc2, 0x29, 0x42, 2, 9}, std::nullopt));
  EXPECT_FALSE(choice.configured());
  EXPECT_EQ(g_wcn.macFound, u"0050C2294202");
  EXPECT_THAT(ReadLog(), HasSubstr("ERROR: Failed to Get Device ConfigState Value"));
}

TEST(WcnMacTest, SameDeviceIgnoresColonsAndCase) {
  struct Case {
    std::u16string found, target;
    bool same;
  } cases[] = {
      {u"0050C2294200", u"00:50:C2:29:42:00", true},
      {u"0050C2294200", u"00:50:c2:29:42:00", true},
      {u"0050C2294200", u"0050c2294200", true},
      {u"0050C2294200", u"00:50:C2:29:42:01", false},
      {u"", u"", false},
      {u"0050C2294200", u"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSameDeviceMac(c.found, c.target), c.same) << pal::ToUtf8(c.found) << " " << pal::ToUtf8(c.target);
}

// The search over the sample's WCN printers finds the Lumeno 4200 that is not
// configured; its attributes are read into the context.
TEST_F(WcnTest, SearchFindsTheNotConfiguredPrinterOfTheWantedModel) {
  ASSERT_TRUE(bChecK_foundSSID());
  g_wcn.wantedModel = u"orbel lumeno 4200";
  ASSERT_EQ(SearchWcnDevice("12345670"), 0);
  EXPECT_EQ(g_wcn.macFound, u"0050C2294200");
  EXPECT_EQ(g_wcn.macText, u"0050c2294200");
  EXPECT_EQ(g_wcn.manufacturer, u"Orbel");
  EXPECT_EQ(g_wcn.modelName, u"Lumeno 4200");
  EXPECT_EQ(g_wcn.deviceName, u"LUMENO-4200");
  std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("INFO: The printer Jet 200 is not supported"));
  EXPECT_THAT(log, HasSubstr("INFO: Model Name: [Lumeno 4200]"));
}

TEST_F(WcnTest, SearchWithoutAnAnsweringPrinterFails) {
  struct Case {
    const char* name;
    std::string devices;
  } cases[] = {
      {"no device, search complete", ""},
      {"only another maker's printer", SampleText("wcn-devices.ini").substr(0, SampleText("wcn-devices.ini").find("[Lumeno"))},
      {"printer without soft access point", "[Lumeno]\nCategory=3\nManufacturer=Orbel\nModelName=Lumeno 4200\nSoftAP=0\n"},
      {"no device in time (search never completes)", "[Discovery]\nComplete=0\n"},
  };
  g_wcnTimeouts.searchMs = 300;  // stands for the 120 s of the search
  g_wcn.wantedModel = u"Orbel Lumeno 4200";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Devices(c.devices);
    ASSERT_TRUE(bChecK_foundSSID());
    EXPECT_EQ(SearchWcnDevice("12345670"), 1);
    EXPECT_THAT(ReadLog(), HasSubstr("ERROR: WCN Device was NOT found by Function Discovery"));
  }
}

// The provider's thread reaches the search's notification object over a
// stack whose memory holds stale property values: each word reads as a text
// value at an address CoTaskMemAlloc never handed out. A value the
// examination of a device clears without having read or emptied it first is
// freed from there, which the address checker stops.
[[gnu::noinline]] void LeaveStalePropertyValues() {
  static char unallocated[0x20000];
  auto at = (reinterpret_cast<std::uintptr_t>(unallocated) + 0xFFFF) & ~std::uintptr_t{0xFFFF};
  const std::uintptr_t stale = at | VT_LPWSTR;  // as vt and as the text's address
  volatile std::uintptr_t words[8192];
  for (auto& w : words) w = stale;
}

class StaleStackNotification final
    : public WcnComObject<IFunctionDiscoveryNotification, &IID_IFunctionDiscoveryNotification> {
 public:
  explicit StaleStackNotification(IFunctionDiscoveryNotification* engine) : engine_(engine) { engine_->AddRef(); }
  HRESULT OnUpdate(QueryUpdateAction action, FDQUERYCONTEXT context, IFunctionInstance* instance) override {
    LeaveStalePropertyValues();
    return engine_->OnUpdate(action, context, instance);
  }
  HRESULT OnError(HRESULT hr, FDQUERYCONTEXT context, LPCWSTR provider) override {
    return engine_->OnError(hr, context, provider);
  }
  HRESULT OnEvent(DWORD id, FDQUERYCONTEXT context, LPCWSTR provider) override {
    return engine_->OnEvent(id, context, provider);
  }

 private:
  ~StaleStackNotification() override { engine_->Release(); }
  IFunctionDiscoveryNotification* engine_;
};

// The layer's own Function Discovery, with the engine's notifications passed
// on over a stale stack.
class StaleStackDiscovery final : public WcnComObject<IFunctionDiscovery, &IID_IFunctionDiscovery> {
 public:
  explicit StaleStackDiscovery(IFunctionDiscovery* system) : system_(system) {}
  HRESULT GetInstanceCollection(LPCWSTR category, LPCWSTR sub, BOOL all,
                                IFunctionInstanceCollection** collection) override {
    return system_->GetInstanceCollection(category, sub, all, collection);
  }
  HRESULT GetInstance(LPCWSTR id, IFunctionInstance** instance) override { return system_->GetInstance(id, instance); }
  HRESULT CreateInstanceCollectionQuery(LPCWSTR category, LPCWSTR sub, BOOL all,
                                        IFunctionDiscoveryNotification* notify, FDQUERYCONTEXT* context,
                                        IFunctionInstanceCollectionQuery** query) override {
    if (!notify) return system_->CreateInstanceCollectionQuery(category, sub, all, nullptr, context, query);
    auto* stale = new StaleStackNotification(notify);
    HRESULT hr = system_->CreateInstanceCollectionQuery(category, sub, all, stale, context, query);
    stale->Release();
    return hr;
  }
  HRESULT CreateInstanceQuery(LPCWSTR id, IFunctionDiscoveryNotification* notify, FDQUERYCONTEXT* context,
                              IUnknown** query) override {
    return system_->CreateInstanceQuery(id, notify, context, query);
  }
  HRESULT AddInstance(SystemVisibilityFlags visibility, LPCWSTR category, LPCWSTR sub, LPCWSTR id,
                      IFunctionInstance** instance) override {
    return system_->AddInstance(visibility, category, sub, id, instance);
  }
  HRESULT RemoveInstance(SystemVisibilityFlags visibility, LPCWSTR category, LPCWSTR sub, LPCWSTR id) override {
    return system_->RemoveInstance(visibility, category, sub, id);
  }

 private:
  ~StaleStackDiscovery() override { system_->Release(); }
  IFunctionDiscovery* system_;
};

// Serves the engine's CoCreateInstance (which allows any server kind) while
// registered; the layer's own class stays the in-process one.
class StaleStackDiscoveryClass final : public WcnComObject<IClassFactory, &IID_IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    IFunctionDiscovery* system = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FunctionDiscovery, nullptr, CLSCTX_INPROC_SERVER, IID_IFunctionDiscovery,
                                  reinterpret_cast<void**>(&system));
    if (FAILED(hr)) return hr;
    auto* discovery = new StaleStackDiscovery(system);
    hr = discovery->QueryInterface(riid, ppv);
    discovery->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// A device whose property reads fail, or that is no printer, is passed over
// and the search goes on to the next one; the values its examination never
// reached are not freed.
TEST_F(WcnTest, DevicePassedOverForItsPropertiesFreesNothingItDidNotRead) {
  struct Case {
    const char* properties;
    const char* logged;
  } cases[] = {
      {"Category=3\nUnreadable=Category", "ERROR: Failed to Get Device Type Category Value"},
      {"Category=3\nUnreadable=Manufacturer", "ERROR: Failed to Get Device Manufacturer Value"},
      {"Category=3\nUnreadable=ModelName", "ERROR: Failed to Get Device Model Name Value"},
      {"Category=1", "INFO: Get Device Type Category is not Printer"},
  };
  auto* discoveryClass = new StaleStackDiscoveryClass();
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_FunctionDiscovery, discoveryClass, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                  &cookie),
            S_OK);
  discoveryClass->Release();
  g_wcn.wantedModel = u"Orbel Lumeno 4200";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.properties);
    Devices(std::string("[Lumeno 4200 passed over]\nManufacturer=Orbel\nModelName=Lumeno 4200\n") +
            "Mac=00 50 C2 29 42 0A\nConfigState=1\n" + c.properties + "\n" + SampleText("wcn-devices.ini"));
    ASSERT_TRUE(bChecK_foundSSID());
    EXPECT_EQ(SearchWcnDevice("12345670"), 0);
    EXPECT_EQ(g_wcn.macFound, u"0050C2294200");
    EXPECT_THAT(ReadLog(), HasSubstr(c.logged));
  }
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

// The PC's profile (with its key in clear) and the PIN reach the printer found
// only when it is the selected target; the printer's answer decides.
TEST_F(WcnTest, ConfigurationSendsTheProfileOnlyToTheSelectedPrinter) {
  struct Case {
    const char* name;
    const char* connect;
    std::u16string targetMac;
    INT result;
    bool sent;
    const char* line;  // or null
  } cases[] = {
      {"printer joins", "succeed", u"0050c2294200", 0, true, nullptr},
      {"printer refuses", "fail", u"00:50:C2:29:42:00", 1, true, "ERROR: IWCNConnectNotify::ConnectFailed was invoked"},
      {"printer never answers", "silent", u"0050C2294200", 1, true,
       "ERROR: WaitforconnectionResult returned the following error [0x1]"},
      {"another target selected", "succeed", u"0050C2294201", 1, false,
       "ERROR: The WCN device found is not the selected printer"},
  };
  g_wcnTimeouts.connectMs = 300;  // stands for the 180 s of the configuration
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(root() / "wcn-connect.log");
    Devices(Replace(SampleText("wcn-devices.ini"), "ConfigState=1\n\n[Lumeno 4200 configured]",
                    std::string("ConfigState=1\nConnect=") + c.connect + "\n\n[Lumeno 4200 configured]"));
    ASSERT_TRUE(bChecK_foundSSID());
    g_wcn.wantedModel = u"Orbel Lumeno 4200";
    ASSERT_EQ(SearchWcnDevice("12345670"), 0);
    EXPECT_EQ(ConfigureWcnDevice(c.targetMac), c.result);
    std::string sent = ConnectLog();
    if (c.sent) {
      EXPECT_THAT(sent, HasSubstr("0050C2294200 12345670 "));
      EXPECT_THAT(sent, HasSubstr(std::string("<keyMaterial>") + kKey + "</keyMaterial>"));
    } else {
      EXPECT_EQ(sent, "");
    }
    std::string log = ReadLog();
    if (c.line) {
      EXPECT_THAT(log, HasSubstr(c.line));
    }
    EXPECT_THAT(log, Not(HasSubstr(kKey)));
    EXPECT_THAT(log, Not(HasSubstr("12345670")));
  }
  ReleaseWcnSearch();
  EXPECT_EQ(ConfigureWcnDevice(u"0050C2294200"), 1);  // nothing found
}

// The WPS title tries every model of the engine INI with the PIN setting;
// neither the PIN nor the network key reaches the log.
TEST_F(WcnTest, WpsSearchTriesEachModelWithThePinSetting) {
  struct Case {
    const char16_t* pinSetting;      // null: the key is left out
    const char16_t* defaultSetting;  // the default PIN's setting, likewise
    const char* pin;
  } cases[] = {{u"87654325", u"11111119", "87654325"},
               {nullptr, u"11111119", "11111119"},
               {nullptr, nullptr, "12345670"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin);
    SetEngineIni(u"Setting", u"PinDummy", c.pinSetting);
    SetEngineIni(u"Setting", u"DefaultWpsPin", c.defaultSetting);
    CCommunicationIml engine(EngineIni());
    ASSERT_TRUE(engine.m_settings->Load());
    Bind();  // an engine object unbinds the library when it goes
    engine.m_targetRecords.resize(2);
    ASSERT_TRUE(bChecK_foundSSID());
    ASSERT_EQ(engine.EnumTarget(Request("EnumTarget/wps-static-pin-connection").c_str()), 1);
    EXPECT_EQ(engine.m_connectionKind, kConnectionWpsStaticPin);
    ASSERT_EQ(engine.m_targetRecords.size(), 1u);
    const CTargetInfo& found = engine.m_targetRecords[0];
    EXPECT_EQ(found.model, u"Orbel Lumeno 4200");
    EXPECT_EQ(found.macAddress, u"0050c2294200");
    EXPECT_EQ(found.connectionKind, kConnectionNetwork);
    EXPECT_EQ(found.selected, 0);
    EXPECT_EQ(g_wcn.pin, c.pin);
    EXPECT_EQ(g_wcn.wantedModel, u"Lumeno 4200");  // the 4100 was tried first
    std::vector<WCHAR> buffer(8192);
    DWORD needed = 0;
    ASSERT_TRUE(engine.GetFirstTarget(buffer.data(), 16384, &needed));
    std::string document = pal::ToUtf8(buffer.data());
    EXPECT_THAT(document, HasSubstr("00:50:c2:29:42:00"));
    EXPECT_THAT(document, Not(HasSubstr("192.")));
    std::string log = ReadLog();
    EXPECT_THAT(log, HasSubstr("ERROR: WCN Device was NOT found by Function Discovery"));
    EXPECT_THAT(log, Not(HasSubstr(c.pin)));
    EXPECT_THAT(log, Not(HasSubstr(kKey)));
  }
}

// The installer's WPS road through the requests: the PC's profile is offered
// ("Available Wireless Profile"), the static-PIN search finds the printer, the
// user selects it, and "Set Wireless Network Profile" hands it the profile.
// Without the printer selected nothing is sent.
TEST_F(WcnTest, WirelessProfileRequestsConfigureOnlyTheSelectedPrinter) {
  for (const bool select : {true, false}) {
    SCOPED_TRACE(select ? "selected" : "not selected");
    std::filesystem::remove(root() / "wcn-connect.log");
    CCommunicationIml engine(EngineIni());
    ASSERT_TRUE(engine.m_settings->Load());
    Bind();
    const std::u16string get = u"<root><title>Available Wireless Profile</title></root>";
    DWORD needed = 0;
    EXPECT_EQ(engine.Get(get.c_str(), nullptr, 0, &needed), FALSE);
    std::vector<WCHAR> answer(needed / 2 + 1);
    ASSERT_EQ(engine.Get(get.c_str(), answer.data(), needed, &needed), TRUE);
    EXPECT_THAT(pal::ToUtf8(answer.data()), HasSubstr("<string>OrbelOffice</string>"));
    EXPECT_EQ(engine.m_profileFound, 1);

    ASSERT_EQ(engine.EnumTarget(Request("EnumTarget/wps-static-pin-connection").c_str()), 1);
    std::vector<WCHAR> record(8192);
    ASSERT_TRUE(engine.GetFirstTarget(record.data(), 16384, &needed));
    if (select) {
      ASSERT_EQ(engine.SetTarget(record.data(), nullptr, 0, nullptr), TRUE);
    }
    EXPECT_EQ(engine.Set(Request("Set/set-wireless-network-profile").c_str()), select ? TRUE : FALSE);
    const std::string sent = ConnectLog();
    EXPECT_EQ(sent.find(kKey) != std::string::npos, select);
    EXPECT_THAT(ReadLog(), Not(HasSubstr(kKey)));
  }
}

// The profile check runs once per engine: a later request reuses the SSID it
// found even when the PC has lost its connection since; a PC without a
// stored profile gets no answer.
TEST_F(WcnTest, AvailableWirelessProfileIsCheckedOnce) {
  const std::u16string get = u"<root><title>Available Wireless Profile</title></root>";
  std::vector<WCHAR> answer(4096);
  DWORD needed = 0;
  {
    CCommunicationIml engine(EngineIni());
    Bind();
    ASSERT_EQ(engine.Get(get.c_str(), answer.data(), 8192, &needed), TRUE);
    State(Replace(SampleText("wlan.ini"), "State=connected", "State=disconnected"));
    ASSERT_EQ(engine.Get(get.c_str(), answer.data(), 8192, &needed), TRUE);
    EXPECT_THAT(pal::ToUtf8(answer.data()), HasSubstr("<string>OrbelOffice</string>"));
  }
  CCommunicationIml engine(EngineIni());
  Bind();
  needed = 0;
  EXPECT_EQ(engine.Get(get.c_str(), answer.data(), 8192, &needed), FALSE);
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(engine.m_profileFound, 0);
}

}  // namespace
}  // namespace setupengine::test
