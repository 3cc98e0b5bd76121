// Printer-driver installation: from the driver store by name on Windows Vista
// and later, with the system's printer-settings command before, and the
// 32-bit client driver of a shared printer on a 64-bit system.
#include "PathText.h"
#include "TargetPrinter.h"
#include "pal/driver_store.h"
#include "pal/errors.h"
#include "pal/handles.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/process.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"

namespace {

constexpr char16_t kEnvironmentX86[] = u"Windows NT x86";
constexpr char16_t kEnvironmentX64[] = u"Windows x64";

using InstallFromPackageFn = HRESULT (*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, DWORD);
using UploadPackageFn = HRESULT (*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, HWND, LPWSTR, ULONG*);
using EnableRedirectionFn = BOOLEAN (*)(BOOLEAN);

// The printer-settings command that installs the driver of the record from
// its INF for the environment. The command is never cut: it is built whole
// or refused (a name or path holding a double quote could end its argument
// and add others).
bool PrintUiCommand(const DriverInstallRecord& d, LPCWSTR environment, std::u16string& program,
                    std::u16string& command) {
  if (d.infPath.find(u'"') != std::u16string::npos || d.driverName.find(u'"') != std::u16string::npos) return false;
  program = SystemProgramPath(u"rundll32.exe");
  if (program.empty()) return false;
  command = u"\"" + program + u"\" printui.dll,PrintUIEntry /ia /K /f \"" + d.infPath + u"\" /h \"" +
            std::u16string(pal::WideView(environment)) + u"\" /v \"3\" /m \"" + d.driverName + u"\"";
  return true;
}

}  // namespace

DWORD CTargetPrinter::InstallPrinterDriver() {
  DWORD result = 0;
  for (const DriverInstallRecord& d : m_driversToInstall) {
    if (!d.upToDate) {
      if (m_ctx.m_nOsCode >= OS_CODE_VISTA) result |= InstallFromPackage(d, false);
      else if (m_ctx.m_nDrvOSVersion == DRV_PLATFORM_X64) result |= InstallWithPrintUi64(d);
      else result |= InstallWithPrintUi(d, false);
      if (result & 0x80000000u) return result;
    }
    if (d.sharedSeen) result |= InstallClientDriver(d);
    if (IsFileRenamePending()) result |= DRV_RESULT_RESTART_NEEDED;
  }
  return result;
}

DWORD CTargetPrinter::InstallFromPackage(const DriverInstallRecord& d, bool client) {
  if (!client && (d.infPath.empty() ||
                  !SetupCopyOEMInfW(d.infPath.c_str(), nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr)))
    return DRV_RESULT_PACKAGE_FAILED;
  HMODULE spooler = LoadLibraryW(u"WinSpool.drv");
  if (!spooler) return DRV_RESULT_PACKAGE_FAILED;
  auto install = reinterpret_cast<InstallFromPackageFn>(GetProcAddress(spooler, "InstallPrinterDriverFromPackageW"));
  auto upload = reinterpret_cast<UploadPackageFn>(GetProcAddress(spooler, "UploadPrinterDriverPackageW"));
  if (!install || !upload) {
    FreeLibrary(spooler);
    return DRV_RESULT_PACKAGE_FAILED;
  }
  HRESULT hr = S_OK;
  if (client) {
    WCHAR stored[MAX_PATH] = {};
    ULONG size = MAX_PATH;
    hr = d.infPath.empty() ? E_INVALIDARG
                           : upload(nullptr, d.infPath.c_str(), kEnvironmentX86, UPDP_UI_UPLOAD, nullptr, stored, &size);
    if (hr == S_OK) hr = install(nullptr, stored, d.driverName.c_str(), kEnvironmentX86, 0);
  } else {
    hr = install(nullptr, nullptr, d.driverName.c_str(), nullptr, 0);
  }
  FreeLibrary(spooler);
  return hr == S_OK ? 0 : DRV_RESULT_PACKAGE_FAILED;
}

DWORD CTargetPrinter::InstallWithPrintUi(const DriverInstallRecord& d, bool client) {
  if (d.driverName.empty() || d.infPath.empty()) return DRV_RESULT_NO_NAME_OR_INF;
  if (client && m_ctx.m_nDrvOSVersion != DRV_PLATFORM_X86) return DRV_RESULT_CLIENT_NEEDS_X86;
  if (m_ctx.m_nOsCode <= 50) return DRV_RESULT_COMMAND_FAILED;
  std::u16string program, command;
  if (!PrintUiCommand(d, kEnvironmentX86, program, command)) return DRV_RESULT_NO_NAME_OR_INF;
  DWORD exit_code = 0;
  if (!RunAndWait(program.c_str(), command, exit_code)) return DRV_RESULT_COMMAND_FAILED;
  return exit_code == 0 ? 0 : DRV_RESULT_PACKAGE_FAILED;
}

DWORD CTargetPrinter::InstallWithPrintUi64(const DriverInstallRecord& d) {
  if (d.driverName.empty() || d.infPath.empty()) return DRV_RESULT_NO_NAME_OR_INF;
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  HMODULE kernel = LoadLibraryW((std::u16string(pal::WideView(system)) + u"\\kernel32.dll").c_str());
  if (!kernel) return DRV_RESULT_NO_REDIRECTION_LIBRARY;
  auto enable = reinterpret_cast<EnableRedirectionFn>(GetProcAddress(kernel, "Wow64EnableWow64FsRedirection"));
  if (!enable) {
    FreeLibrary(kernel);
    return DRV_RESULT_NO_REDIRECTION_SWITCH;
  }
  std::u16string program, command;
  if (!PrintUiCommand(d, kEnvironmentX64, program, command)) {
    FreeLibrary(kernel);
    return DRV_RESULT_NO_NAME_OR_INF;
  }
  enable(FALSE);
  DWORD exit_code = 0;
  bool started = RunAndWait(program.c_str(), command, exit_code);
  enable(TRUE);
  FreeLibrary(kernel);
  if (!started) return DRV_RESULT_COMMAND_FAILED;
  return exit_code == 0 ? 0 : DRV_RESULT_PACKAGE_FAILED;
}

DWORD CTargetPrinter::InstallClientDriver(DriverInstallRecord d) {
  if (!(d.extraDrivers & 4)) return 0;
  DWORD result = 0;
  m_ctx.m_nSavedPlatform = m_ctx.m_nDrvOSVersion;
  if (m_ctx.m_nOsCode < OS_CODE_VISTA) {
    if (!InitSystemFolders(m_ctx) || !CreateDriverFolder(m_ctx, 3)) return DRV_RESULT_CLIENT_DRIVER_FAILED;
    GetInfPathForArch(d, DRV_PLATFORM_X86);
    m_ctx.m_nDrvOSVersion = DRV_PLATFORM_X86;
    result = InstallWithPrintUi(d, true);
  } else {
    GetInfPathForArch(d, DRV_PLATFORM_X86);
    m_ctx.m_nDrvOSVersion = DRV_PLATFORM_X86;
    result = InstallFromPackage(d, true);
  }
  m_ctx.m_nDrvOSVersion = m_ctx.m_nSavedPlatform;
  return result == 0 ? 0 : DRV_RESULT_CLIENT_DRIVER_FAILED;
}
