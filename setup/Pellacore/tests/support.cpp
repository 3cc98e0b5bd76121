#include "support.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "lang/Localization.h"
#include "pal/com.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "pal/system.h"
#include "pal/user.h"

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

void MediaTest::UseRealEngine() const {
  std::filesystem::copy_file(ENGINEGATE_MODULE, SetupFolder() / "enginegate.dll",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(SETUPENGINE_MODULE, SetupFolder() / "ComDLL" / "setupengine.dll",
                             std::filesystem::copy_options::overwrite_existing);
}

std::string MediaTest::InstallerLog() const {
  std::ifstream in(SetupFolder() / "log" / "setuphost.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool MediaTest::InstallerLogGets(const std::string& text) const {
  for (int i = 0; i < 300; ++i) {
    if (InstallerLog().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void ProgramMediaTest::SetUp() {
  MediaTest::SetUp();
  UseRealEngine();
  gINIFile.reset();
  pal::ui::Reset();
  pal::testing::SetCommandLine(u"setuphost.exe");
}

void ProgramMediaTest::TearDown() {
  pal::ui::Reset();
  pal::testing::SetCommandLine(u"");
  pal::SetSetting("administrator", std::nullopt);
  pal::SetSetting("elevation", std::nullopt);
  MediaTest::TearDown();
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

}  // namespace pellacore::test
