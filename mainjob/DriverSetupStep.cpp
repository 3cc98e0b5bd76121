// The driver-setup step. The root is a fresh one beside the job's own, so the
// driver store and the spooler start empty; the job's root comes back when the
// step ends. The installer is a 32-bit program on 64-bit Windows 10.
#include "DriverSetupStep.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DrvSetupRecords.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace mainjob {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kIni[] = u"C:\\Setup\\Disk\\Orbel_en.ini";
constexpr char16_t kLibrary[] = u"C:\\Setup\\ComDLL\\SubDLL\\drvsetup.dll";
constexpr DWORD kPcl = 1, kPsColor = 2, kFax = 4;

std::string Narrow(std::u16string_view s) { return pal::ToUtf8(s); }

void Copy(const fs::path& from, const std::u16string& to) {
  fs::path target = *pal::ToLinuxPath(to);
  fs::create_directories(fs::is_directory(from) ? target : target.parent_path());
  fs::copy(from, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The set-up disk as the engine finds it: the driver INI, the packages with
// their built driver files, and the driver-setup library under ComDLL\SubDLL.
void PrepareDisk(const fs::path& samples) {
  Copy(samples / "setup/Disk/Orbel_en.ini", kIni);
  Copy(samples / "setup/drivers", u"C:\\Setup\\drivers");
  for (const char16_t* folder : {u"C:\\Setup\\drivers\\x64", u"C:\\Setup\\drivers\\x86"})
    for (const char* file : {"OrbelDrv.dll", "OrbelUI.dll"})
      Copy(fs::path(SAMPLE_DRIVER_FILE_DIR) / file, std::u16string(folder) + u"\\" + pal::ToUtf16(file));
  Copy(DRVSETUP_MODULE_PATH, kLibrary);
}

void Text(WCHAR* field, std::u16string_view text) {
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
}

CreatedPrinterRecord Printer(std::u16string_view name, DWORD kind, DWORD shared) {
  CreatedPrinterRecord r{};
  Text(r.printerName, name);
  r.kind = kind;
  r.shared = shared;
  r.include = 1;
  return r;
}

std::string VersionOf(const std::u16string& path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  std::vector<BYTE> block(size ? size : 1);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!size || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&info), &length) || !info)
    return "(no version)";
  return std::to_string(info->dwFileVersionMS >> 16) + "." + std::to_string(info->dwFileVersionMS & 0xFFFF) + "." +
         std::to_string(info->dwFileVersionLS >> 16) + "." + std::to_string(info->dwFileVersionLS & 0xFFFF);
}

void ListDrivers(const char16_t* environment) {
  DWORD needed = 0, returned = 0;
  LPWSTR env = const_cast<LPWSTR>(environment);
  EnumPrinterDriversW(nullptr, env, 3, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!EnumPrinterDriversW(nullptr, env, 3, buffer.data(), needed, &needed, &returned)) returned = 0;
  std::printf("  installed drivers, %s: %u\n", Narrow(environment).c_str(), returned);
  auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i)
    std::printf("    %-26s %s (version %s)\n", Narrow(info[i].pName).c_str(), Narrow(info[i].pDriverPath).c_str(),
                VersionOf(info[i].pDriverPath).c_str());
}

bool Install(HMODULE lib) {
  auto copy = reinterpret_cast<CopyDriverFileFn>(GetProcAddress(lib, "CopyDriverFile"));
  auto init = reinterpret_cast<InitializePrinterInfoWithArrayFn>(GetProcAddress(lib, "InitializePrinterInfoWithArray"));
  auto mode = reinterpret_cast<SetSetupModeFn>(GetProcAddress(lib, "SetSetupMode"));
  auto number = reinterpret_cast<GetInstallNumberFn>(GetProcAddress(lib, "GetInstallNumber"));
  auto install = reinterpret_cast<InstallPrinterDriverFn>(GetProcAddress(lib, "InstallPrinterDriver"));
  auto name = reinterpret_cast<GetCreatePrinterNameFn>(GetProcAddress(lib, "GetCreatePrinterName"));
  auto free_inf = reinterpret_cast<FreeINFFileFn>(GetProcAddress(lib, "FreeINFFile"));
  if (!copy || !init || !mode || !number || !install || !name || !free_inf) {
    std::printf("  drvsetup.dll lacks an export of the engine's order\n");
    return false;
  }
  const DWORD kinds = kPcl | kPsColor | kFax;
  BOOL copied = copy(kIni, kinds, u"LUMENO4200");
  std::printf("  CopyDriverFile(PCL, PS_COLOR, FAX of LUMENO4200): %d\n", copied);
  if (!copied) return false;
  PrinterInstallRecord device{};
  Text(device.deviceName, u"Lumeno 4200 (192.0.2.42)");
  Text(device.modelName, u"LUMENO4200");
  CreatedPrinterRecord printers[] = {Printer(u"Lumeno 4200", kPcl, 0), Printer(u"Lumeno 4200 PS", kPsColor, 1),
                                     Printer(u"Lumeno 4200 Fax", kFax, 0)};
  std::printf("  InitializePrinterInfoWithArray: %d\n", init(&device, 1, printers, 3, kIni, 0));
  std::printf("  SetSetupMode(1): %u (a shared printer gets the 32-bit client driver too)\n", mode(1));
  DWORD count = number(1);
  std::printf("  GetInstallNumber: %u\n", count);
  if (count == 0) return false;
  DWORD result = install();
  std::printf("  InstallPrinterDriver: 0x%08x\n", result);
  if (result & 0x80000000u) return false;
  for (DWORD i = 0; i < count; ++i) {
    WCHAR printer[MAX_PATH] = {};
    if (name(i, printer)) std::printf("  printer to create %u: %s\n", i, Narrow(printer).c_str());
  }
  free_inf();
  return true;
}

}  // namespace

bool RunDriverSetupStep(const fs::path& samples) {
  std::printf("Driver setup (drvsetup.dll in the setup engine's order)\n");
  const char* job_root = std::getenv("PAL_ROOT");
  const std::string previous = job_root ? job_root : pal::Root().string();
  const fs::path fresh = fs::path(previous).parent_path() / (fs::path(previous).filename().string() + "-drvsetup");
  std::error_code ec;
  fs::remove_all(fresh, ec);
  fs::create_directories(fresh);
  ::setenv("PAL_ROOT", fresh.c_str(), 1);
  pal::ResetRoot();
  pal::SetSetting("windows.version", "10.0.19045");
  pal::SetSetting("windows.wow64", "on");
  bool ok = false;
  try {
    PrepareDisk(samples);
    HMODULE lib = LoadLibraryW(kLibrary);
    if (!lib) {
      std::printf("  drvsetup.dll does not load (error %u)\n", GetLastError());
    } else {
      ok = Install(lib);
      FreeLibrary(lib);
      ListDrivers(u"Windows x64");
      ListDrivers(u"Windows NT x86");
    }
  } catch (const std::exception& e) {
    std::printf("  driver setup failed: %s\n", e.what());
  }
  if (job_root) ::setenv("PAL_ROOT", job_root, 1);
  else ::unsetenv("PAL_ROOT");
  pal::ResetRoot();
  fs::remove_all(fresh, ec);
  return ok;
}

}  // namespace mainjob
