// The document-security stamping tool in the sandbox: the test module that
// stands in for its driver interface copied to where the tool installs
// itself, the tool's HKEY_LOCAL_MACHINE key naming it, and its printer list.
// The test holds the module too, so that the calls it logged outlive each
// exchange's unloading.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SwbModuleStub.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/spooler.h"

namespace swb_test {

inline constexpr char16_t kToolModule[] = u"C:\\Program Files\\Kestrin Valmor\\Sealwise Basic\\swbdrvif.dll";

// Where a value of the tool's printer list names a driver the way the tool
// writes it.
inline std::u16string Listed(const std::u16string& driver) { return u"PCL \"Another Driver\" \"" + driver + u"\""; }

inline std::u16string DriverNameOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterDriverW(printer, nullptr, 1, info.data(), needed, &needed)) return {};
  return reinterpret_cast<DRIVER_INFO_1W*>(info.data())->pName;
}

class Tool {
 public:
  ~Tool() {
    if (module_) FreeLibrary(module_);
  }

  // Copies the module in and registers it with the values of its printer
  // list (name, data).
  void Install(const std::vector<std::pair<std::u16string, std::u16string>>& printers) {
    CreateDirectoryW(u"C:\\Program Files", nullptr);
    CreateDirectoryW(u"C:\\Program Files\\Kestrin Valmor", nullptr);
    CreateDirectoryW(u"C:\\Program Files\\Kestrin Valmor\\Sealwise Basic", nullptr);
    // Never over the module while it is loaded.
    if (!module_) {
      ASSERT_TRUE(CopyFileW(pal::ToWindowsPath(SEALWISE_STANDIN).c_str(), kToolModule, FALSE));
    }
    HKEY tool = nullptr, list = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSwbToolKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &tool, nullptr),
              ERROR_SUCCESS);
    Put(tool, kSwbModuleValue, kToolModule);
    ASSERT_EQ(RegCreateKeyExW(tool, u"PRINTERS", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &list, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, data] : printers) Put(list, name.c_str(), data);
    RegCloseKey(list);
    RegCloseKey(tool);
    if (!module_) module_ = LoadLibraryW(kToolModule);
    ASSERT_NE(module_, nullptr);
    log_ = reinterpret_cast<const char* (*)()>(GetProcAddress(module_, "SwbStandin_Log"));
    reset_ = reinterpret_cast<void (*)()>(GetProcAddress(module_, "SwbStandin_Reset"));
    ASSERT_TRUE(log_ && reset_);
    reset_();
  }

  // The setting identifiers the tool asks for.
  void AskFor(std::vector<WORD> ids) const {
    auto set = reinterpret_cast<void (*)(const WORD*, int)>(GetProcAddress(module_, "SwbStandin_SetFirstIds"));
    ASSERT_NE(set, nullptr);
    set(ids.data(), static_cast<int>(ids.size()));
  }

  std::string Log() const { return log_ ? log_() : ""; }
  void ResetLog() const {
    if (reset_) reset_();
  }

 private:
  static void Put(HKEY key, const char16_t* name, const std::u16string& text) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
  }

  HMODULE module_ = nullptr;
  const char* (*log_)() = nullptr;
  void (*reset_)() = nullptr;
};

}  // namespace swb_test
