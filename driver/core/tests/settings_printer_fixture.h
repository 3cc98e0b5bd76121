// Test fixture of the settings-storage tests: a sandbox with the sample
// model installed (printer "Lumeno") and more printers on its driver added,
// opened and deleted through the spooler.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "sandbox.h"
#include "support/SampleDriver.h"

namespace settings_test {

inline void WriteWindowsFile(const std::u16string& windows_path, const std::string& content) {
  auto p = pal::ToLinuxPath(windows_path);
  ASSERT_TRUE(p);
  std::filesystem::create_directories(p->parent_path());
  std::ofstream(*p, std::ios::binary) << content;
}

class PrinterTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override { sample_ = std::make_unique<core_test::SampleDriver>(); }

  void TearDown() override {
    for (HANDLE h : open_) ClosePrinter(h);
  }

  void AddPrinter(std::u16string name) {
    std::u16string driver = core_test::kDriverName, port = u"FILE:";
    PRINTER_INFO_2W p{};
    p.pPrinterName = name.data();
    p.pPortName = port.data();
    p.pDriverName = driver.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr) << GetLastError();
    ClosePrinter(h);
  }

  // Opened for administration; closed at the end of the test.
  HANDLE Open(std::u16string name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &h, &defaults)) << GetLastError();
    if (h) open_.push_back(h);
    return h;
  }

  void DeletePrinterNamed(std::u16string name) {
    HANDLE h = Open(name);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(DeletePrinter(h)) << GetLastError();
  }

 private:
  std::unique_ptr<core_test::SampleDriver> sample_;
  std::vector<HANDLE> open_;
};

}  // namespace settings_test
