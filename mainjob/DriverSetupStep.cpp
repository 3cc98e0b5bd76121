// The driver-setup step. The root is a fresh one beside the job's own, so the
// driver store and the spooler start empty; the job's root comes back when the
// step ends. The installer is a 32-bit program on 64-bit Windows 10. It
// installs the drivers, creates the printers with their ports, profiles and
// stored options, prints a test page on each, and updates an older driver
// through drvupdate.dll.
#include "DriverSetupStep.h"


#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DrvSetupRecords.h"
#include "pal/driver_store.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/root.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace mainjob {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kIni[] = u"C:\\Setup\\Disk\\Orbel_en.ini";
constexpr char16_t kLibrary[] = u"C:\\Setup\\ComDLL\\SubDLL\\drvsetup.dll";
constexpr char16_t kUpdateLibrary[] = u"C:\\Setup\\ComDLL\\SubDLL\\drvupdate.dll";
// One bit for each printer kind. Install joins them into one mask for CopyDriverFile (1 | 2 | 4 =
// 7) and gives each printer record a single bit, so a further kind needs the next free power of
// two.
constexpr DWORD kPcl = 1, kPsColor = 2, kFax = 4;

std::string Narrow(std::u16string_view s) { return pal::ToUtf8(s); }

// Copies a file or a whole tree to a Windows path under the current root. The file-system calls
// used here throw on failure, so during the step a missing sample ends the layout and is reported
// by the catch in RunDriverSetupStep.
void Copy(const fs::path& from, const std::u16string& to) {
  fs::path target = *pal::ToLinuxPath(to);
  // For a directory the target itself is created and receives the contents. For a file only its
  // parent is created, since otherwise a directory would take the file's own name: for
  // C:\Setup\Disk\Orbel_en.ini that means C:\Setup\Disk.
  fs::create_directories(fs::is_directory(from) ? target : target.parent_path());
  fs::copy(from, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

void LayOutDriverDisk(const fs::path& samples, const std::u16string& disk, const std::u16string& drivers,
                      const std::u16string& libraries) {
  Copy(samples / "setup/Disk/Orbel_en.ini", disk + u"\\Orbel_en.ini");
  Copy(samples / "setup/drivers", drivers);
  // The same two built files go into both architecture folders, four copies in all. This runs
  // after the package tree is copied, so the built files replace any of the same name that came
  // with it.
  for (const char16_t* arch : {u"\\x64", u"\\x86"})
    for (const char* file : {"OrbelDrv.dll", "OrbelUI.dll"})
      Copy(fs::path(SAMPLE_DRIVER_FILE_DIR) / file, drivers + arch + u"\\" + pal::ToUtf16(file));
  Copy(DRVSETUP_MODULE_PATH, libraries + u"\\drvsetup.dll");
  Copy(DRVUPDATE_MODULE_PATH, libraries + u"\\drvupdate.dll");
  // The driver's device-data library and the system's printer-settings command,
  // both outside the package, as their stand-ins.
  Copy(DDM_MODULE_PATH, disk + u"\\DDM\\DdmDLL.dll");
  // This target is fixed, unlike the others: it doesn't follow the folders passed in, so a caller
  // with its own disk layout still gets the file in System32 of the current root.
  Copy(RUNDLL32_STANDIN, u"C:\\Windows\\System32\\rundll32.exe");
  // Only OrbelDrv.dll comes from the earlier build; OrbelUI.dll beside it is the same file as in
  // the current packages. UpdateOlderDriver installs from this folder, and the version it prints
  // is read from the installed driver file.
  Copy(fs::path(SAMPLE_DRIVER_FILE_DIR) / "earlier-driver/OrbelDrv.dll", drivers + u"\\old\\x64\\OrbelDrv.dll");
  Copy(fs::path(SAMPLE_DRIVER_FILE_DIR) / "OrbelUI.dll", drivers + u"\\old\\x64\\OrbelUI.dll");
}

namespace {

// Writes the text and a terminating zero into a fixed record field. The field must have room for
// text.size() + 1 characters, because the length isn't checked here; keep that in mind when
// changing the literals in Install.
void Text(WCHAR* field, std::u16string_view text) {
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
}

// Builds a record with every field zero but those set here. Default flag, share name and fax
// settings therefore stay off or empty until Install fills them in for the printer that needs
// them.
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
  // The tests run left to right, so a size of zero stops before anything is read. On success info
  // points into block, which is why block has to live until the text has been built.
  if (!size || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&info), &length) || !info)
    return "(no version)";
  return std::to_string(info->dwFileVersionMS >> 16) + "." + std::to_string(info->dwFileVersionMS & 0xFFFF) + "." +
         std::to_string(info->dwFileVersionLS >> 16) + "." + std::to_string(info->dwFileVersionLS & 0xFFFF);
}

// Lists the drivers of one environment in two calls: the first has no buffer and only reports the
// size needed, the second fills a buffer of that size. The records and the strings they point to
// share that buffer.
void ListDrivers(const char16_t* environment) {
  DWORD needed = 0, returned = 0;
  LPWSTR env = const_cast<LPWSTR>(environment);
  EnumPrinterDriversW(nullptr, env, 3, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed ? needed : 1);
  // A failed call sets the count to zero, so the loop below never reads records that weren't
  // written.
  if (!EnumPrinterDriversW(nullptr, env, 3, buffer.data(), needed, &needed, &returned)) returned = 0;
  std::printf("  installed drivers, %s: %u\n", Narrow(environment).c_str(), returned);
  auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i)
    std::printf("    %-26s %s (version %s)\n", Narrow(info[i].pName).c_str(), Narrow(info[i].pDriverPath).c_str(),
                VersionOf(info[i].pDriverPath).c_str());
}

// Drives drvsetup.dll through one installation: copy the files, hand over the device and printer
// records, choose the mode, ask for the count, install the drivers, create the printers by index
// and print test pages. The library must stay loaded throughout, since every function pointer here
// leads into it.
bool Install(HMODULE lib) {
  auto copy = reinterpret_cast<CopyDriverFileFn>(GetProcAddress(lib, "CopyDriverFile"));
  auto init = reinterpret_cast<InitializePrinterInfoWithArrayFn>(GetProcAddress(lib, "InitializePrinterInfoWithArray"));
  auto mode = reinterpret_cast<SetSetupModeFn>(GetProcAddress(lib, "SetSetupMode"));
  auto number = reinterpret_cast<GetInstallNumberFn>(GetProcAddress(lib, "GetInstallNumber"));
  auto install = reinterpret_cast<InstallPrinterDriverFn>(GetProcAddress(lib, "InstallPrinterDriver"));
  auto name = reinterpret_cast<GetCreatePrinterNameFn>(GetProcAddress(lib, "GetCreatePrinterName"));
  auto free_inf = reinterpret_cast<FreeINFFileFn>(GetProcAddress(lib, "FreeINFFile"));
  // Checked before the first call, so a library without one of these exports changes nothing on
  // the root. CreatePrinter and PrintTestPageWithArray are looked up later, once the drivers are
  // in.
  if (!copy || !init || !mode || !number || !install || !name || !free_inf) {
    std::printf("  drvsetup.dll lacks an export of the engine's order\n");
    return false;
  }
  const DWORD kinds = kPcl | kPsColor | kFax;
  BOOL copied = copy(kIni, kinds, u"Orbel Lumeno 4200");
  std::printf("  CopyDriverFile(PCL, PS_COLOR, FAX of Orbel Lumeno 4200): %d\n", copied);
  if (!copied) return false;
  PrinterInstallRecord device{};
  Text(device.deviceName, u"Lumeno 4200 (192.0.2.42)");
  Text(device.modelName, u"Orbel Lumeno 4200");
  Text(device.portName, u"IP_192.0.2.42");
  Text(device.ipAddress, u"192.0.2.42");
  Text(device.community, u"public");
  device.portType = 1;
  // Three printers on one device, one for each kind bit. The order matters to the lines below,
  // which address them by index: 0 becomes the default, 1 gets the share name that belongs to its
  // shared flag, 2 gets the fax settings.
  CreatedPrinterRecord printers[] = {Printer(u"Lumeno 4200", kPcl, 0), Printer(u"Lumeno 4200 PS", kPsColor, 1),
                                     Printer(u"Lumeno 4200 Fax", kFax, 0)};
  printers[0].setDefault = 1;
  Text(printers[1].shareName, u"Lumeno4200");
  printers[2].faxSettingMode = 3;
  Text(printers[2].faxSettingText, u"+81 3 5555 0100");
  // The result is only printed. What decides whether the installation goes on is the count that
  // GetInstallNumber returns below. The 3 must match the length of the printers array.
  std::printf("  InitializePrinterInfoWithArray: %d\n", init(&device, 1, printers, 3, kIni, 0));
  std::printf("  SetSetupMode(1): %u (a shared printer gets the 32-bit client driver too)\n", mode(1));
  DWORD count = number(1);
  std::printf("  GetInstallNumber: %u\n", count);
  if (count == 0) return false;
  DWORD result = install();
  std::printf("  InstallPrinterDriver: 0x%08x\n", result);
  // The top bit marks a failure, as in an HRESULT: 0x80070005 stops here, while 0x00000000 and
  // 0x00000001 go on. CreatePrinter's result is judged by the same bit below.
  if (result & 0x80000000u) return false;
  auto create = reinterpret_cast<CreatePrinterFn>(GetProcAddress(lib, "CreatePrinter"));
  auto test_page = reinterpret_cast<PrintTestPageWithArrayFn>(GetProcAddress(lib, "PrintTestPageWithArray"));
  if (!create || !test_page) {
    std::printf("  drvsetup.dll lacks CreatePrinter or PrintTestPageWithArray\n");
    return false;
  }
  bool ok = true;
  for (DWORD i = 0; i < count; ++i) {
    WCHAR printer[MAX_PATH] = {};
    // An index without a name is passed over and doesn't count as a failure.
    if (!name(i, printer)) continue;
    DWORD created = create(i, 0);
    std::printf("  CreatePrinter %u (%s): 0x%08x\n", i, Narrow(printer).c_str(), created);
    // One failed printer makes the result false for good, but the loop goes on, so the remaining
    // printers are still created and reported.
    ok = ok && !(created & 0x80000000u);
  }
  // An empty list: every printer created, but the fax printers.
  DWORD pages = test_page(nullptr, 0);
  std::printf("  PrintTestPageWithArray(none): test pages on %u printers\n", pages);
  // Has to come before the caller unloads the library, as the function lives in it.
  free_inf();
  return ok;
}

// Returns one value stored under a printer's key as text, or "-" when the call doesn't succeed, be
// it a missing value or one too long for the buffer.
std::string PrinterData(HANDLE h, LPCWSTR key, LPCWSTR value) {
  WCHAR text[MAX_PATH] = {};
  DWORD type = 0, needed = 0;
  // The size given is one character short of the buffer. With the array zeroed beforehand the last
  // character stays zero, so the text ends properly even if the stored data has no terminator.
  if (GetPrinterDataExW(h, key, value, &type, reinterpret_cast<LPBYTE>(text), sizeof text - 2, &needed) !=
      ERROR_SUCCESS)
    return "-";
  return Narrow(text);
}

}  // namespace

// The printers with their ports, profiles, plug-and-play data and the options
// stored for the driver by the device-data library.
void ListPrinters() {
  // Both lists below use the same two calls as ListDrivers, size first and data second, and share
  // one buffer.
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned)) returned = 0;
  WCHAR default_name[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  // Without a default printer the name is empty, so no printer gets the "(default)" mark.
  if (!GetDefaultPrinterW(default_name, &size)) default_name[0] = 0;
  std::printf("  printers: %u\n", returned);
  auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    const PRINTER_INFO_2W& p = info[i];
    // A copy, because OpenPrinterW takes a pointer to non-const characters and the name is also
    // used to build the registry key below.
    std::u16string name = p.pPrinterName;
    std::printf("    %s%s\n      driver %s, port %s%s%s\n", Narrow(name).c_str(),
                name == default_name ? " (default)" : "", Narrow(p.pDriverName).c_str(), Narrow(p.pPortName).c_str(),
                (p.Attributes & PRINTER_ATTRIBUTE_SHARED) ? ", shared as " : "",
                (p.Attributes & PRINTER_ATTRIBUTE_SHARED) ? Narrow(p.pShareName).c_str() : "");
    HANDLE h = nullptr;
    // A printer that can't be opened loses only its profile line; its stored options come from the
    // registry and are still listed.
    if (OpenPrinterW(name.data(), &h, nullptr)) {
      std::printf("      colour profile %s, maker %s, hardware id %s\n", PrinterData(h, u"ICM", u"ColorProfiles").c_str(),
                  PrinterData(h, u"PnPData", u"Manufacturer").c_str(), PrinterData(h, u"PnPData", u"HardwareID").c_str());
      ClosePrinter(h);
    }
    pal::RegKey store;
    std::string items;
    // The options are kept under a key named after the printer. If that key can't be opened, items
    // stays empty and "none" is printed.
    if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orbel\\DeviceData\\" + name, KEY_READ, store) == ERROR_SUCCESS)
      for (const std::u16string& item : store.ValueNames()) {
        // A value is tried as a number first and as a string second. One that is neither is left
        // out of the line.
        if (auto number = store.GetDword(item))
          items += " " + Narrow(item) + "=" + std::to_string(*number);
        else if (auto text = store.GetString(item))
          items += " " + Narrow(item) + "=\"" + Narrow(*text) + "\"";
      }
    std::printf("      stored options:%s\n", items.empty() ? " none" : items.c_str());
  }
  needed = returned = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &returned);
  // Replaces the printer records with room for the ports. Pointers into the old contents, info
  // among them, must not be used from here on.
  buffer.assign(needed ? needed : 1, 0);
  if (!EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &returned)) returned = 0;
  auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    // Only this monitor's ports have their address and queue under the registry key read below;
    // others, such as FILE:, are skipped.
    if (std::u16string_view(ports[i].pMonitorName) != u"Standard TCP/IP Port") continue;
    pal::RegKey port;
    pal::RegKey::Open(HKEY_LOCAL_MACHINE,
                      u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" +
                          std::u16string(ports[i].pPortName),
                      KEY_READ, port);
    // An absent address or queue is printed as empty text.
    std::printf("  TCP/IP port %s: %s, LPR queue %s\n", Narrow(ports[i].pPortName).c_str(),
                Narrow(port.GetString(u"IPAddress").value_or(u"")).c_str(),
                Narrow(port.GetString(u"Queue").value_or(u"")).c_str());
  }
}

namespace {

// The jobs the test pages left queued: a TCP/IP port keeps its jobs spooled here.
void ListSpooledJobs() {
  fs::path folder = *pal::ToLinuxPath(u"C:\\Windows\\System32\\spool\\PRINTERS");
  std::vector<fs::path> files;
  // With an error code the iterator doesn't throw when the folder can't be opened; it is simply at
  // its end, and the report shows 0 jobs.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".SPL") files.push_back(entry.path());
  // Directory order is unspecified, so the names are sorted to keep the report the same from run
  // to run.
  std::sort(files.begin(), files.end());
  std::printf("  spooled jobs: %zu\n", files.size());
  for (const fs::path& file : files) {
    // Read as bytes, then stripped of form feeds and line feeds at the end, so a job holding
    // "Page\n\f" is shown as "Page". Those within the text stay.
    std::ifstream in(file, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    while (!bytes.empty() && (bytes.back() == '\f' || bytes.back() == '\n')) bytes.pop_back();
    std::printf("    %s: \"%s\"\n", file.filename().c_str(), bytes.c_str());
  }
}

// Looks a driver up by its exact name. The result tells three cases apart: "-" when the drivers
// can't be listed, "not installed" when no name matches, and otherwise what VersionOf reads from
// the driver file.
std::u16string DriverVersion(const char16_t* environment, std::u16string_view driver) {
  DWORD needed = 0, returned = 0;
  LPWSTR env = const_cast<LPWSTR>(environment);
  EnumPrinterDriversW(nullptr, env, 3, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!EnumPrinterDriversW(nullptr, env, 3, buffer.data(), needed, &needed, &returned)) return u"-";
  auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i)
    if (driver == info[i].pName) return pal::ToUtf16(VersionOf(info[i].pDriverPath));
  return u"not installed";
}

// A driver of an earlier installation, updated in the setup engine's order:
// every kind of the model that drvupdate.dll reports older is updated.
bool UpdateOlderDriver() {
  constexpr char16_t kOlder[] = u"Orbel Lumeno 4100 PCL6";
  WCHAR stored[MAX_PATH] = {};
  // Counted in characters, not bytes, as the upload call expects.
  ULONG size = MAX_PATH;
  // The order is needed: the upload writes the path of the stored INF into stored, and the
  // installation then uses that path rather than the one on the disk. If the upload fails, the
  // installation isn't tried.
  if (UploadPrinterDriverPackageW(nullptr, u"C:\\Setup\\drivers\\old\\x64\\orbel.inf", u"Windows x64", 0, nullptr,
                                  stored, &size) != S_OK ||
      InstallPrinterDriverFromPackageW(nullptr, stored, kOlder, u"Windows x64", 0) != S_OK) {
    std::printf("  the earlier driver could not be installed\n");
    return false;
  }
  std::printf("  earlier installation: %s, version %s\n", Narrow(kOlder).c_str(),
              Narrow(DriverVersion(u"Windows x64", kOlder)).c_str());
  HMODULE lib = LoadLibraryW(kUpdateLibrary);
  if (!lib) {
    std::printf("  drvupdate.dll does not load (error %u)\n", GetLastError());
    return false;
  }
  auto is_exist = reinterpret_cast<BOOL (*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD*)>(
      GetProcAddress(lib, "IsExistPrinterDriver"));
  auto update = reinterpret_cast<INT (*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, DWORD*)>(
      GetProcAddress(lib, "UpdatePrinterDriver"));
  // With either export missing the loop ends before its first call, yet the library is still freed
  // and the version still printed.
  bool ok = is_exist && update;
  for (const char16_t* kind : {u"PCL", u"FAX"}) {
    if (!ok) break;
    DWORD older = 0, installed = 0;
    BOOL found = is_exist(kIni, u"Orbel Lumeno 4100", kind, &older);
    std::printf("  IsExistPrinterDriver(Orbel Lumeno 4100, %s): %d, older in 0x%x\n", Narrow(kind).c_str(), found, older);
    // A kind that isn't installed, or has nothing older, is skipped without affecting the result.
    // Otherwise the mask in older is passed on unchanged, so the update covers just what the query
    // reported.
    if (!found || older == 0) continue;
    INT result = update(kIni, u"Orbel Lumeno 4100", kind, older, &installed);
    std::printf("  UpdatePrinterDriver(Orbel Lumeno 4100, %s, 0x%x): %d, installed in 0x%x\n", Narrow(kind).c_str(), older,
                result, installed);
    // Zero and positive results count as success. After a negative one the next round breaks off.
    ok = result >= 0;
  }
  FreeLibrary(lib);
  // Read again from the spooler, so that this line can be compared with the version printed before
  // the update.
  std::printf("  %s now: version %s\n", Narrow(kOlder).c_str(), Narrow(DriverVersion(u"Windows x64", kOlder)).c_str());
  return ok;
}

}  // namespace

// Switches the process to a root of its own, runs the installation and its listings there, and
// switches back. The root is process-wide state, so nothing else should be using the job's root
// meanwhile.
bool RunDriverSetupStep(const fs::path& samples) {
  std::printf("Driver setup (drvsetup.dll in the setup engine's order)\n");
  const char* job_root = std::getenv("PAL_ROOT");
  const std::string previous = job_root ? job_root : pal::Root().string();
  // A sibling of the job's root, not a folder inside it: /tmp/job/root gives
  // /tmp/job/root-drvsetup. Leftovers of an earlier run are deleted first, since old drivers or
  // printers would show up in the lists.
  const fs::path fresh = fs::path(previous).parent_path() / (fs::path(previous).filename().string() + "-drvsetup");
  std::error_code ec;
  fs::remove_all(fresh, ec);
  fs::create_directories(fresh);
  ::setenv("PAL_ROOT", fresh.c_str(), 1);
  // Needed after each change of PAL_ROOT, here and at the end. The setting below comes after it
  // and before the library is loaded.
  pal::ResetRoot();
  pal::SetSetting("windows.version", "10.0.19045");
  bool ok = false;
  try {
    LayOutDriverDisk(samples, u"C:\\Setup\\Disk", u"C:\\Setup\\drivers", u"C:\\Setup\\ComDLL\\SubDLL");
    HMODULE lib = LoadLibraryW(kLibrary);
    if (!lib) {
      std::printf("  drvsetup.dll does not load (error %u)\n", GetLastError());
    } else {
      ok = Install(lib);
      // The lists below read the spooler and the registry, not the library, so they show what the
      // installation left behind.
      FreeLibrary(lib);
      ListDrivers(u"Windows x64");
      ListDrivers(u"Windows NT x86");
      ListPrinters();
      ListSpooledJobs();
      // The update is called first and combined afterwards. Written the other way round, a failed
      // Install would keep it from running.
      ok = UpdateOlderDriver() && ok;
    }
  } catch (const std::exception& e) {
    std::printf("  driver setup failed: %s\n", e.what());
  }
  if (job_root) ::setenv("PAL_ROOT", job_root, 1);
  else ::unsetenv("PAL_ROOT");
  pal::ResetRoot();
  // Removed only once the job's root is back in place. A failure to delete is ignored and doesn't
  // change the result.
  fs::remove_all(fresh, ec);
  return ok;
}

}  // namespace mainjob
