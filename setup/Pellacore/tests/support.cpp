#include "support.h"

#include <fstream>

#include "lang/Localization.h"
#include "pal/com.h"
#include "pal/modules.h"

namespace pellacore::test {

void MediaTest::SetUp() {
  std::filesystem::create_directories(Media());
  std::filesystem::copy(pal::test::SamplePath("setup/Disk"), Media(), std::filesystem::copy_options::recursive);
  pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
  gINIFile = std::make_unique<CSetupIni>();
  MainLanguageTable().clear();
  OverrideLanguageTable().clear();
}

void MediaTest::TearDown() {
  gINIFile.reset();
  MainLanguageTable().clear();
  OverrideLanguageTable().clear();
  pal::testing::SetExecutablePath(u"");
}

void MediaTest::WriteFile(const std::filesystem::path& file, const std::string& bytes) const {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void MediaTest::WriteSetupIni(const std::string& text) const { WriteFile(SetupIni(), text); }

void MediaTest::UseSampleIni(const std::string& name) const {
  std::filesystem::copy_file(pal::test::SamplePath("setup/ini/" + name), SetupIni(),
                             std::filesystem::copy_options::overwrite_existing);
}

void ComMediaTest::SetUp() {
  MediaTest::SetUp();
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
}

void ComMediaTest::TearDown() {
  CoUninitialize();
  MediaTest::TearDown();
}

HostWindow::HostWindow(int width, int height, const char16_t* window_class)
    : window_(CreateWindowExW(0, window_class, u"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                              nullptr, nullptr)) {}

HostWindow::~HostWindow() {
  if (window_) DestroyWindow(window_);
}

std::unique_ptr<CEngineGate> MediaTest::MakeScriptedGate(InstallGateScriptFn* install) const {
  std::filesystem::copy_file(SCRIPTGATE_MODULE, SetupFolder() / "enginegate.dll",
                             std::filesystem::copy_options::overwrite_existing);
  auto gate = std::make_unique<CEngineGate>();
  *install = gate->GatewayModule()
                 ? reinterpret_cast<InstallGateScriptFn>(GetProcAddress(gate->GatewayModule(), "InstallGateScript"))
                 : nullptr;
  if (!*install) gate.reset();
  return gate;
}

}  // namespace pellacore::test
