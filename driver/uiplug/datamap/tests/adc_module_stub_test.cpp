// The auto-configuration module's binding: the module path a process keeps
// and the answers of the wrappers when the module cannot be reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AdcModuleStub.h"

namespace {

// The path is process-wide and fixed by its first use: the whole life of it
// runs in a child process of its own, leaving the test process's path free
// for the retrieval tests.
void PathLife() {
  EXPECT_FALSE(AdcModuleStub::SetModulePath(nullptr));
  const std::string folder = "C:\\Program Files\\" + std::string(300, 'x');
  const std::string path = folder + "\\autoconf.dll";
  ASSERT_TRUE(AdcModuleStub::SetModulePath(path.c_str()));
  // What is kept is the first 259 characters.
  EXPECT_TRUE(AdcModuleStub::SetModulePath(path.substr(0, 259).c_str()));
  EXPECT_TRUE(AdcModuleStub::SetModulePath((path.substr(0, 259) + "\\other.dll").c_str()));
  EXPECT_FALSE(AdcModuleStub::SetModulePath(path.substr(0, 258).c_str()));
  EXPECT_FALSE(AdcModuleStub::SetModulePath("C:\\Windows\\autoconf.dll"));
  EXPECT_TRUE(AdcModuleStub::SetModulePath(path.c_str()));

  // Nothing lies at that path.
  int device = 0;
  std::int16_t flag = 0;
  std::int32_t number = 0;
  char text[256] = {};
  ZPHInputTrayInfo tray{};
  ZPHInputTrayInfoEx tray_ex{};
  EXPECT_EQ(AdcModuleStub::OpenDevice("portreso.dll", "devquery.dll"), nullptr);
  const std::int32_t answers[] = {
      AdcModuleStub::CloseDevice(&device),
      AdcModuleStub::SelectDevice(&device, nullptr, "FILE:", "Orbel Lumeno 4200", "1.3.6"),
      AdcModuleStub::SetAttribute(&device, "_KVZADC_Mode", &flag),
      AdcModuleStub::GetValueBoolean(&device, "HardDisk", 0, &flag),
      AdcModuleStub::GetValueInteger(&device, "MemorySizeInMByte", 0, &number),
      AdcModuleStub::GetValueString(&device, "_KVZADC_NetworkAddress", 0, text),
      AdcModuleStub::GetNumberOfInputTrayInfo(&device, &number),
      AdcModuleStub::GetInputTrayInfo(&device, 0, &tray),
      AdcModuleStub::GetNumberOfInputTrayInfoEx(&device, &number),
      AdcModuleStub::GetInputTrayInfoEx(&device, 0, &tray_ex),
      AdcModuleStub::GetCharSet(&device, 0, &number),
  };
  for (std::int32_t answer : answers) EXPECT_EQ(answer, 1);
}

TEST(AdcModuleStubDeathTest, TheFirstPathIsKeptCutTo259CharactersAndAMissingModuleGivesTheDefaults) {
  EXPECT_EXIT(
      {
        PathLife();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
