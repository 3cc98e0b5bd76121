#include "support.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/EngineLog.h"
#include "pal/errors.h"
#include "pal/profile.h"
#include "pal/strings.h"

namespace setupengine::test {

namespace {
// The engine code linked into the tests is no engine library beside an INI:
// its module log context starts with logging off.
class ModuleLogOff : public ::testing::Environment {
 public:
  void SetUp() override { BuildModuleLogInfo(u""); }
};
[[maybe_unused]] ::testing::Environment* const kModuleLogOff = ::testing::AddGlobalTestEnvironment(new ModuleLogOff);
}  // namespace

std::u16string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                      static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    return text;
  }
  return pal::ToUtf16(bytes);
}

std::u16string Request(const std::string& name) {
  return ReadText(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "requests" / (name + ".xml"));
}

void InstallationTest::SetUp() {
  std::filesystem::create_directories(Media());
  std::filesystem::copy(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "Disk", Media(),
                        std::filesystem::copy_options::recursive);
  pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
}

void InstallationTest::TearDown() {
  if (engine_) FreeLibrary(engine_);
  engine_ = nullptr;
  pal::testing::SetExecutablePath(u"");
}

void InstallationTest::SetEngineIni(const char16_t* section, const char16_t* key, const char16_t* value) {
  ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, EngineIni().c_str()));
}

std::string InstallationTest::ReadLog() const {
  std::ifstream in(LogFile(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

HMODULE InstallationTest::LoadEngine() {
  std::filesystem::copy_file(SETUPENGINE_MODULE_PATH, ComDll() / "setupengine.dll",
                             std::filesystem::copy_options::overwrite_existing);
  engine_ = LoadLibraryW(u"C:\\Media\\Setup\\ComDLL\\setupengine.dll");
  EXPECT_NE(engine_, nullptr) << GetLastError();
  return engine_;
}

}  // namespace setupengine::test
