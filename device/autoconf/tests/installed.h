// autoconf.dll as the user-interface plug-in finds it: installed in the
// spooler's driver folder of the test's sandbox with devquery.dll and the
// address-resolution stand-in beside it, loaded from there by name, and its
// exports bound by name.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "autoconf/KVZADC.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"

namespace adctest {

inline constexpr const char16_t* kDriverFolder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
inline constexpr const char* kAddressLibrary = "portreso.dll";
inline constexpr const char* kDeviceLibrary = "devquery.dll";

// Copies the three libraries into the driver folder (a fatal failure where
// that fails; call under ASSERT_NO_FATAL_FAILURE).
inline void InstallLibraries() {
  auto folder = pal::ToLinuxPath(kDriverFolder);
  ASSERT_TRUE(folder);
  std::filesystem::create_directories(*folder);
  for (const auto& [from, to] : {std::pair{AUTOCONF_MODULE_PATH, "autoconf.dll"}, {DEVQUERY_MODULE_PATH, "devquery.dll"},
                                 {PORTRESO_MODULE_PATH, "portreso.dll"}})
    std::filesystem::copy_file(from, *folder / to, std::filesystem::copy_options::overwrite_existing);
}

inline HMODULE LoadAutoconf() {
  return LoadLibraryW((std::u16string(kDriverFolder) + u"\\autoconf.dll").c_str());
}

using Exports = KVZADC_Binding;

// A closed device unloads the module from its close thread; tests wait for
// that before they end, so that no thread of the module outlives them.
inline bool WaitForUnload() {
  for (int i = 0; i < 500; ++i) {
    if (!GetModuleHandleW(u"autoconf.dll")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace adctest
