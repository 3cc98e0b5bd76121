// Test support: the Lumeno 4200 resource library, installed in the driver
// folder and loaded from there by its file name, only for its resources, as
// the driver loads it.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "sandbox.h"

namespace lumeno4200_test {

class SampleLibraryTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    const std::u16string folder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
    auto linux_folder = pal::ToLinuxPath(folder);
    ASSERT_TRUE(linux_folder);
    std::filesystem::create_directories(*linux_folder);
    std::filesystem::copy_file(LUMENO4200_RESOURCE_LIBRARY, *linux_folder / "Lumeno4200Res.dll");
    module_ = LoadLibraryExW((folder + u"\\Lumeno4200Res.dll").c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

}  // namespace lumeno4200_test
