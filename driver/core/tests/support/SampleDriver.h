// Test support: installs the bundled sample model "Orbel Lumeno 4200" with the
// sandbox's spooler (its description sources, configuration file and
// resource library as the driver's dependent files) and opens a printer on it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace core_test {

inline const std::u16string kDriverFolder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
inline const std::u16string kStaging = u"C:\\staging\\lumeno\\";
inline const std::u16string kDriverName = u"Orbel Lumeno 4200";

inline std::filesystem::path LinuxPath(const std::u16string& windows_path) {
  auto p = pal::ToLinuxPath(windows_path);
  EXPECT_TRUE(p.has_value());
  return p.value_or(std::filesystem::path());
}

inline void PutText(const std::u16string& windows_path, const std::string& text) {
  const auto p = LinuxPath(windows_path);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadText(const std::u16string& windows_path) {
  std::ifstream in(LinuxPath(windows_path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutCopy(const std::u16string& windows_path, const std::filesystem::path& from) {
  const auto p = LinuxPath(windows_path);
  std::filesystem::create_directories(p.parent_path());
  std::filesystem::copy_file(from, p, std::filesystem::copy_options::overwrite_existing);
}

// The sample's files in the order its driver lists them.
inline std::vector<std::u16string> SampleFiles() {
  return {u"Lumeno4200.dxd", u"Lumeno4200Paper.dxi", u"Lumeno4200UI.dxdt", u"Lumeno4200.cfg",
          u"Lumeno4200Res.dll", u"Lumeno4200.chm"};
}

// Installs a driver whose dependent files are `dependent` (names staged in
// the staging folder beforehand) and a printer on it; returns the open
// printer handle. Without driver and configuration files of the caller's
// (staged like the dependent files), placeholders stand in for them.
inline HANDLE InstallDriver(const std::u16string& driver_name, const std::vector<std::u16string>& dependent,
                            const std::u16string& printer_name = u"Lumeno",
                            const std::u16string& driver_file = u"kvdrv.dll",
                            const std::u16string& config_file = u"kvui.dll", const std::u16string& port_name = u"FILE:") {
  if (driver_file == u"kvdrv.dll") PutText(kStaging + u"kvdrv.dll", "driver");
  if (config_file == u"kvui.dll") PutText(kStaging + u"kvui.dll", "ui");
  PutText(kStaging + u"kvdata.gpd", "data");
  std::u16string list;
  for (const auto& f : dependent) list += kStaging + f + u'\0';
  list += u'\0';
  std::u16string name = driver_name, path = kStaging + driver_file, data = kStaging + u"kvdata.gpd",
                 config = kStaging + config_file;
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = name.data();
  d.pDriverPath = path.data();
  d.pDataFile = data.data();
  d.pConfigFile = config.data();
  d.pDependentFiles = list.data();
  EXPECT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_ALL_FILES)) << GetLastError();
  std::u16string printer = printer_name, port = port_name;
  PRINTER_INFO_2W p{};
  p.pPrinterName = printer.data();
  p.pPortName = port.data();
  p.pDriverName = name.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  EXPECT_NE(added, nullptr) << GetLastError();
  if (added) ClosePrinter(added);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  EXPECT_TRUE(OpenPrinterW(printer.data(), &h, &defaults)) << GetLastError();
  return h;
}

// Stages the sample's files for its driver, all but those in `skip` (which
// the caller stages itself).
inline void StageSampleFiles(const std::vector<std::u16string>& skip = {}) {
  const auto samples = pal::test::SamplePath("Lumeno4200");
  for (const auto& f : SampleFiles()) {
    if (std::find(skip.begin(), skip.end(), f) != skip.end()) continue;
    if (f == u"Lumeno4200Res.dll")
      PutCopy(kStaging + f, LUMENO4200_RESOURCE_LIBRARY);
    else
      PutCopy(kStaging + f, samples / pal::ToUtf8(f));
  }
}

// The sample model installed as its vendor ships it.
class SampleDriver {
 public:
  SampleDriver() {
    StageSampleFiles();
    printer_ = InstallDriver(kDriverName, SampleFiles());
  }
  ~SampleDriver() {
    if (printer_) ClosePrinter(printer_);
  }
  SampleDriver(const SampleDriver&) = delete;
  SampleDriver& operator=(const SampleDriver&) = delete;

  HANDLE printer() const { return printer_; }

 private:
  HANDLE printer_ = nullptr;
};

}  // namespace core_test
