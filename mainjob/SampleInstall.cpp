// Installing the sample model the way its set-up would: files staged in a
// folder, the driver added from there (the spooler copies them into the
// driver folder), a printer on a file port.
#include "SampleInstall.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace mainjob {
namespace {

// Ends in a backslash because file names are appended to it directly.
const std::u16string kStaging = u"C:\\Setup\\Lumeno4200\\";

// Puts one file into the staging folder, replacing an earlier copy. An empty `from` writes a
// placeholder instead. A folder that could not be made shows up as a failed copy.
bool Stage(const std::u16string& name, const std::filesystem::path& from) {
  const auto to = pal::ToLinuxPath(kStaging + name);
  if (!to) return false;
  std::error_code ec;
  std::filesystem::create_directories(to->parent_path(), ec);
  if (from.empty()) {
    std::ofstream(*to, std::ios::binary) << "placeholder";
    return true;
  }
  return std::filesystem::copy_file(from, *to, std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace

bool AddSampleDriver(const std::vector<std::u16string>& dependent, const std::u16string& driver_name,
                     const std::u16string& driver_file, const std::u16string& config_file) {
  // The dependent files go in as one string, each name ended by a null and the list by one more:
  // two files give A, null, B, null, null.
  std::u16string list;
  for (const auto& f : dependent) list += kStaging + f + u'\0';
  list += u'\0';
  // DRIVER_INFO_3W holds bare pointers to writable text, so these strings must live until the call
  // returns.
  std::u16string name = driver_name, driver = kStaging + driver_file, data = kStaging + u"Lumeno4200.gpd",
                 config = kStaging + config_file;
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = name.data();
  info.pDriverPath = driver.data();
  info.pDataFile = data.data();
  info.pConfigFile = config.data();
  info.pDependentFiles = list.data();
  // The level 3 must match the structure passed. The flag has all files copied, whatever the age
  // of those already in the driver folder.
  return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_ALL_FILES);
}

HANDLE InstallSampleModel(const std::filesystem::path& samples, const std::filesystem::path& resource_library) {
  const std::vector<std::u16string> dependent = {u"Lumeno4200.dxd", u"Lumeno4200Paper.dxi", u"Lumeno4200UI.dxdt",
                                                 u"Lumeno4200.cfg", u"Lumeno4200Res.dll", u"Lumeno4200.chm"};
  for (const auto& f : dependent) {
    // The resource library comes from the path the caller gives, the other files from the sample's
    // folder.
    const auto from = f == u"Lumeno4200Res.dll" ? resource_library : samples / "Lumeno4200" / pal::ToUtf8(f);
    if (!Stage(f, from)) {
      std::fprintf(stderr, "cannot stage %s\n", pal::ToUtf8(f).c_str());
      return nullptr;
    }
  }
  // The driver's own modules are not part of this job: stand-ins keep
  // their places in the driver's file list.
  for (const char16_t* f : {u"kvrender.dll", u"kvui.dll", u"Lumeno4200.gpd"}) Stage(f, {});

  if (!AddSampleDriver(dependent)) {
    std::fprintf(stderr, "AddPrinterDriverExW failed: %u\n", GetLastError());
    return nullptr;
  }
  // Must be the name the driver was added under, or the printer finds no driver.
  std::u16string name = u"Orbel Lumeno 4200";
  std::u16string printer = u"Lumeno 4200 (sample)", port = u"FILE:";
  PRINTER_INFO_2W p{};
  p.pPrinterName = printer.data();
  p.pPortName = port.data();
  p.pDriverName = name.data();
  // A printer left by an earlier run is accepted. The handle of a new one is closed at once, so
  // both cases go on to the same open below.
  if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p)))
    ClosePrinter(added);
  else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
    std::fprintf(stderr, "AddPrinterW failed: %u\n", GetLastError());
    return nullptr;
  }
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(printer.data(), &h, &defaults)) {
    std::fprintf(stderr, "OpenPrinterW failed: %u\n", GetLastError());
    return nullptr;
  }
  // The open handle passes to the caller, who has to close it. The failures above return null.
  return h;
}

}  // namespace mainjob
