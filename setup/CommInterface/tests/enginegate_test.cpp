// The engine gateway loaded by name as the installer loads it, with plug-ins
// in the ComDLL folder beside the installer program: which plug-in it holds,
// the forwarding of calls, and the real engine behind it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

}  // namespace
