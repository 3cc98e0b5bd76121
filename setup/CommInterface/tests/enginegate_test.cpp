// The engine gateway loaded by name as the installer loads it, with plug-ins
// in the ComDLL folder beside the installer program: which plug-in it holds,
// the forwarding of calls, and the real engine behind it.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pal/files.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

using InitializeFn = BOOL (*)();
using CountFn = INT (*)(const WCHAR*);
using RequestFn = BOOL (*)(const WCHAR*);
using GetFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*);

class EngineGatewayTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    fs::create_directories(Setup());
    pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
  }
  void TearDown() override {
    if (gate_) FreeLibrary(gate_);
    pal::testing::SetExecutablePath(u"");
  }
  fs::path Setup() const { return root() / "drive_c" / "Media" / "Setup"; }
  fs::path ComDll() const { return Setup() / "ComDLL"; }

  // A plug-in copied into ComDLL under a name of the test's choice.
  void AddPlugin(const std::string& plugin, const std::string& as) {
    fs::create_directories(ComDll());
    fs::copy_file(fs::path(ENGINEGATE_PLUGIN_DIR) / ("gateplugin_" + plugin + ".dll"), ComDll() / as,
                  fs::copy_options::overwrite_existing);
  }
  // The gateway, as the installer loads it: from elsewhere than ComDLL.
  void LoadGateway() {
    fs::copy_file(ENGINEGATE_MODULE, Setup() / "enginegate.dll", fs::copy_options::overwrite_existing);
    gate_ = LoadLibraryW(u"C:\\Media\\Setup\\enginegate.dll");
    ASSERT_NE(gate_, nullptr);
  }
  template <typename F>
  F Export(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(gate_, name));
  }
  BOOL Initialize() { return Export<InitializeFn>("Initialize")(); }
  BOOL Terminate() { return Export<InitializeFn>("Terminate")(); }
  INT Enum() { return Export<CountFn>("Enum")(u"<root/>"); }
  // The names of ComDLL's libraries in the order the listing gives them.
  std::vector<std::u16string> Listing() {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(u"C:\\Media\\Setup\\ComDLL\\*.dll", &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
  }

  HMODULE gate_ = nullptr;
};

TEST_F(EngineGatewayTest, WithoutPluginsEveryCallAnswersZero) {
  LoadGateway();
  EXPECT_EQ(Initialize(), FALSE);  // no ComDLL folder
  EXPECT_EQ(Enum(), 0);
  EXPECT_EQ(Terminate(), FALSE);
  fs::create_directories(ComDll());
  std::ofstream(ComDll() / "readme.txt") << "no libraries here";
  std::ofstream(ComDll() / "broken.dll") << "not a library";
  EXPECT_EQ(Initialize(), FALSE);
  EXPECT_EQ(Export<RequestFn>("Is")(u"<root/>"), FALSE);
  EXPECT_EQ(Terminate(), FALSE);
  EXPECT_EQ(Terminate(), FALSE);  // a second Terminate too
}

TEST_F(EngineGatewayTest, DecliningPluginIsReleasedAndTheNextOneHeld) {
  AddPlugin("decline", "a_decline.dll");
  AddPlugin("accept2", "b_accept.dll");
  std::ofstream(ComDll() / "c_broken.dll") << "not a library";
  LoadGateway();
  ASSERT_EQ(Initialize(), TRUE);
  EXPECT_EQ(Enum(), 2);
  EXPECT_EQ(Export<CountFn>("EnumTarget")(u"abcd"), 2004);  // arguments pass through
  EXPECT_EQ(GetModuleHandleW(u"C:\\Media\\Setup\\ComDLL\\a_decline.dll"), nullptr);
  WCHAR buffer[16] = {};
  DWORD needed = 0;
  EXPECT_EQ(Export<GetFn>("Get")(u"<root/>", buffer, 4, &needed), FALSE);
  EXPECT_EQ(needed, 16u);
  EXPECT_EQ(Export<GetFn>("Get")(u"<root/>", buffer, 16, &needed), TRUE);
  EXPECT_EQ(std::u16string(buffer), u"<root/>");
  EXPECT_EQ(Export<RequestFn>("Action")(u"<root/>"), FALSE);  // the plug-in lacks it
  EXPECT_EQ(Terminate(), TRUE);
  EXPECT_EQ(GetModuleHandleW(u"C:\\Media\\Setup\\ComDLL\\b_accept.dll"), nullptr);
  EXPECT_EQ(Enum(), 0);  // after Terminate
}

TEST_F(EngineGatewayTest, FirstAcceptingPluginOfTheListingIsHeldAndTheOtherNeverLoaded) {
  AddPlugin("accept1", "one.dll");
  AddPlugin("accept2", "two.dll");
  auto order = Listing();
  ASSERT_EQ(order.size(), 2u);
  LoadGateway();
  ASSERT_EQ(Initialize(), TRUE);
  INT held = order[0] == u"one.dll" ? 1 : 2;
  EXPECT_EQ(Enum(), held);
  EXPECT_EQ(GetModuleHandleW((u"C:\\Media\\Setup\\ComDLL\\" + order[1]).c_str()), nullptr);
  EXPECT_EQ(Terminate(), TRUE);
}

// The shipped arrangement: the set-up engine in ComDLL with its INI, the
// driver INIs two folders above it.
TEST_F(EngineGatewayTest, ForwardsToTheSetupEngine) {
  fs::copy(fs::path(SETUPENGINE_SAMPLES_DIR) / "Disk", root() / "drive_c" / "Media",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(SETUPENGINE_MODULE, ComDll() / "setupengine.dll");
  AddPlugin("decline", "aaa_other.dll");
  LoadGateway();
  ASSERT_EQ(Initialize(), TRUE);
  EXPECT_EQ(Export<CountFn>("EnumTarget")(u"<root><title>USB Connection</title></root>"), 0);
  EXPECT_EQ(Export<RequestFn>("Is")(u"<root><title>WLAN option</title></root>"), FALSE);
  // No printer chosen: no site survey, no settings to store; the
  // installation language needs none.
  EXPECT_EQ(Export<CountFn>("Enum")(u"<root><title>Access Point List</title></root>"), -1);
  EXPECT_EQ(Export<RequestFn>("Set")(u"<root><title>Set Panel Language</title><panel_language><language><id>1036</id>"
                                     u"</language></panel_language></root>"),
            FALSE);
  EXPECT_EQ(Export<RequestFn>("Set")(u"<root><title>Installation Language</title><installation_language><language>"
                                     u"<id>1041</id></language></installation_language></root>"),
            TRUE);
  EXPECT_EQ(Terminate(), TRUE);
  std::ifstream log(ComDll() / "log" / "setupengine.log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Initialize end, return value is TRUE"), std::string::npos);
  EXPECT_NE(text.find("  pRequest(in)=<root><title>WLAN option</title></root>"), std::string::npos);
  EXPECT_NE(text.find("Terminate end, return value is TRUE"), std::string::npos);
  EXPECT_NE(text.find("Set()"), std::string::npos);
}

// The model lists through the gateway, asked as the installer asks them:
// the size first, then a buffer of that size.
class EngineModelListsTest : public EngineGatewayTest {
 protected:
  using SetTargetFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*);

  void SetUp() override {
    EngineGatewayTest::SetUp();
    fs::copy(fs::path(SETUPENGINE_SAMPLES_DIR) / "Disk", root() / "drive_c" / "Media",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(ComDll());
    fs::copy_file(SETUPENGINE_MODULE, ComDll() / "setupengine.dll");
    LoadGateway();
    ASSERT_EQ(Initialize(), TRUE);
  }
  void TearDown() override {
    Terminate();
    EngineGatewayTest::TearDown();
  }
  static std::u16string Title(const std::u16string& title) { return u"<root><title>" + title + u"</title></root>"; }
  BOOL Get(const std::u16string& request, WCHAR* buffer, DWORD size, DWORD* needed) {
    return Export<GetFn>("Get")(request.c_str(), buffer, size, needed);
  }
  // The entries of the info list the engine answers; a failed answer fails
  // the test.
  std::vector<std::string> List(const std::u16string& title) {
    DWORD needed = 0;
    EXPECT_EQ(Get(Title(title), nullptr, 0, &needed), FALSE);
    std::u16string buffer(needed / 2, u'\0');
    EXPECT_EQ(Get(Title(title), buffer.data(), needed, &needed), TRUE);
    std::string text = pal::ToUtf8(buffer.c_str());
    std::vector<std::string> entries;
    const std::regex entry("<string>([^<]*)</string>");
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) entries.push_back((*it)[1]);
    std::smatch count;
    EXPECT_TRUE(std::regex_search(text, count, std::regex("<info_number>([0-9]+)</info_number>")));
    EXPECT_EQ(count[1], std::to_string(entries.size()));
    return entries;
  }
  // The installer hands the engine the printer the user chose, also one
  // that no search found.
  void ChooseModel(const std::string& model) {
    std::ifstream file(fs::path(SETUPENGINE_SAMPLES_DIR) / "requests" / "SetTarget" / "device-record.xml");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, std::regex("<model>[^<]*</model>"), "<model>" + model + "</model>");
    DWORD needed = 0;
    Export<SetTargetFn>("SetTarget")(pal::ToUtf16(text).c_str(), nullptr, 0, &needed);
  }
  BOOL SetLanguage(int lang) { return SetLanguage(std::to_string(lang)); }
  BOOL SetLanguage(const std::string& id) {
    return Export<RequestFn>("Set")(pal::ToUtf16("<root><title>Installation Language</title><installation_language>"
                                                 "<language><id>" + id +
                                                 "</id></language></installation_language></root>")
                                        .c_str());
  }
};

TEST_F(EngineModelListsTest, ModelListNamesTheEngineModelsUntilTheLanguageIsSetThenTheDriverIniModels) {
  const std::vector<std::string> engineNames{"Lumeno 4100", "Lumeno 4200", "Lumeno 4300"};
  EXPECT_EQ(List(u"Model List"), engineNames);
  // The installer writes the language id in hexadecimal.
  ASSERT_EQ(SetLanguage("0x0411"), TRUE);
  const std::vector<std::string> driverIniModels = List(u"Model List");
  EXPECT_EQ(driverIniModels,
            (std::vector<std::string>{"Orbel Lumeno 4100", "Orbel Lumeno 4200", "Orbel Lumeno 4300"}));
  // The title is matched without regard to case.
  EXPECT_EQ(List(u"model list"), driverIniModels);
}

TEST_F(EngineModelListsTest, PdlListNamesTheChosenModelsDriversOrThoseOfAllModels) {
  ASSERT_EQ(SetLanguage(1033), TRUE);
  struct Case {
    const char* model;
    std::vector<std::string> pdls;
  } cases[] = {
      {"Orbel Lumeno 4100", {"PCL", "FAX"}},
      {"Orbel Lumeno 4200", {"PCL", "FAX", "PS_COLOR"}},
      // Any model of the driver INI: the drivers of all of them.
      {"", {"PCL", "FAX", "PS_COLOR"}},
      // The key is matched exactly.
      {"orbel lumeno 4200", {}},
      {"Orbel Lumeno 9999", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ChooseModel(c.model);
    EXPECT_EQ(List(u"PDL List"), c.pdls);
  }
  // Asking for unknown models left no empty model behind.
  EXPECT_EQ(List(u"Model List"),
            (std::vector<std::string>{"Orbel Lumeno 4100", "Orbel Lumeno 4200", "Orbel Lumeno 4300"}));
}

// The installer's buffer protocol: the size is always reported; the answer
// is copied only into a buffer it fits, nothing else is touched.
TEST_F(EngineModelListsTest, AnswersAreCopiedOnlyIntoBuffersTheyFit) {
  const std::u16string request = Title(u"Model List");
  DWORD needed = 0;
  ASSERT_EQ(Get(request, nullptr, 0, &needed), FALSE);
  std::u16string answer(needed / 2, u'\0');
  ASSERT_EQ(Get(request, answer.data(), needed, &needed), TRUE);
  ASSERT_EQ((std::char_traits<char16_t>::length(answer.c_str()) + 1) * 2, needed);
  struct Case {
    const char* name;
    DWORD size;
    BOOL result;
  } cases[] = {
      {"ten bytes", 10, FALSE},
      {"one character short", needed - 2, FALSE},
      {"exact", needed, TRUE},
      {"larger", needed + 64, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string buffer((needed + 64) / 2, u'#');
    DWORD reported = 0;
    EXPECT_EQ(Get(request, buffer.data(), c.size, &reported), c.result);
    EXPECT_EQ(reported, needed);
    const std::u16string untouched((needed + 64) / 2, u'#');
    if (c.result) {
      EXPECT_EQ(buffer.substr(0, needed / 2), answer);
      EXPECT_EQ(buffer.substr(needed / 2), untouched.substr(needed / 2));
    } else {
      EXPECT_EQ(buffer, untouched);
    }
  }
  // Without a place for the size the engine answers nothing.
  std::u16string buffer(needed / 2, u'#');
  EXPECT_EQ(Get(request, buffer.data(), needed, nullptr), FALSE);
  EXPECT_EQ(buffer, std::u16string(needed / 2, u'#'));
  Terminate();
  std::ifstream log(ComDll() / "log" / "setupengine.log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, testing::HasSubstr("CCommunicationIml::Get start"));
  EXPECT_THAT(text, testing::HasSubstr("CCommunicationIml::Get end"));
}

// Every Get title as the installer asks it, with no printer chosen: the
// lists of the sample family, the fax defaults written but answered FALSE,
// no connection test to report, and the titles that answer nothing.
TEST_F(EngineModelListsTest, EveryGetTitleAnswersThroughTheGateway) {
  struct Case {
    const char16_t* title;
    BOOL result;
    std::vector<std::string> entries;  // the <string> texts; empty: not compared
    const char* holds;                 // a text of the answer; empty: no answer written
  } cases[] = {
      {u"Panel Language List", TRUE, {"ENGLISH", "FRENCH", "GERMAN", "JAPANESE"}, "<info_number>4</info_number>"},
      {u"Wireless Protocol List", TRUE, {}, "<info_number>4</info_number>"},
      {u"IP Mode List", TRUE, {}, "<string>IPv4</string>"},
      {u"IPv4 Mode List", TRUE, {}, "<info_number>3</info_number>"},
      {u"Fax Country List", TRUE, {}, "<string>JAPAN</string>"},
      {u"Fax Line Type List", TRUE, {}, "<string>PBX</string>"},
      {u"Fax Tone Pulse List", TRUE, {}, "<info_number>3</info_number>"},
      {u"Fax Receive Mote List", TRUE, {}, "<info_number>5</info_number>"},
      {u"Fax DRPD Pattern List", TRUE, {}, "<info_number>7</info_number>"},
      {u"Current Fax Settings", FALSE, {}, "<fax_settings>"},
      {u"Wireless Connect Test Result", TRUE, {"error"}, "<info_type>result</info_type>"},
      {u"Available Wireless Profile", FALSE, {}, ""},
      {u"Installed Software Path", FALSE, {}, ""},
      {u"Installable Software List", FALSE, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.title));
    DWORD needed = 0;
    EXPECT_EQ(Get(Title(c.title), nullptr, 0, &needed), FALSE);
    std::u16string buffer(needed / 2 + 1, u'\0');
    EXPECT_EQ(Get(Title(c.title), buffer.data(), needed, &needed), c.result);
    const std::string text = pal::ToUtf8(buffer.c_str());
    if (!*c.holds) {
      EXPECT_EQ(needed, 0u);
      EXPECT_EQ(text, "");
      continue;
    }
    EXPECT_EQ(needed, (text.size() + 1) * 2);
    EXPECT_THAT(text, testing::HasSubstr(c.holds));
    if (c.entries.empty()) continue;
    std::vector<std::string> entries;
    const std::regex entry("<string>([^<]*)</string>");
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) entries.push_back((*it)[1]);
    EXPECT_EQ(entries, c.entries);
  }
}

}  // namespace
