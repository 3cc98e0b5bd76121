// The deliverable as its callers find it: copied into its installed folder in
// the test's sandbox and loaded from there by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"

namespace dqtest {

inline constexpr const char16_t* kDeliverableFolder = u"C:\\Program Files\\Orbel\\Device";

// Installs and loads the deliverable into `*module`; a fatal failure where
// either step fails (call under ASSERT_NO_FATAL_FAILURE).
inline void LoadDeliverable(HMODULE* module) {
  auto folder = pal::ToLinuxPath(kDeliverableFolder);
  ASSERT_TRUE(folder);
  std::filesystem::create_directories(*folder);
  std::filesystem::copy_file(DEVQUERY_MODULE_PATH, *folder / "devquery.dll",
                             std::filesystem::copy_options::overwrite_existing);
  *module = LoadLibraryW((std::u16string(kDeliverableFolder) + u"\\devquery.dll").c_str());
  ASSERT_NE(*module, nullptr) << GetLastError();
}

}  // namespace dqtest
