// Whether a model's printer driver is installed and older than the shipped
// one, and its update per driver environment: through the system's
// printer-settings command before Windows Vista, through the driver store
// from Vista on.
#include "Install.h"

#include <vector>

#include "PathText.h"
#include "pal/driver_store.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"

using namespace pathtext;

namespace {

constexpr char16_t kEnvironmentX86[] = u"Windows NT x86";
constexpr char16_t kEnvironmentX64[] = u"Windows x64";
constexpr char16_t kArchX86[] = u"x863";
constexpr char16_t kArchX64[] = u"x643";
// A command line longer than this is refused rather than cut.
constexpr size_t kMaxCommandLine = 2047;

using InstallFromPackageFn = HRESULT (*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, DWORD);
using UploadPackageFn = HRESULT (*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, HWND, LPWSTR, ULONG*);
using EnableRedirectionFn = BOOLEAN (*)(BOOLEAN);

LPCWSTR ArchOf(std::u16string_view environment) {
  if (environment == kEnvironmentX86) return kArchX86;
  if (environment == kEnvironmentX64) return kArchX64;
  return nullptr;
}

DWORD BitOf(std::u16string_view environment) {
  return environment == kEnvironmentX86 ? ENV_BIT_X86 : ENV_BIT_X64;
}

INT Finished() {
  return IsFileRenamePending() ? UPDATE_RESTART_NEEDED : UPDATE_INSTALLED;
}

bool Installed(INT result) {
  return result == UPDATE_INSTALLED || result == UPDATE_RESTART_NEEDED;
}

}  // namespace

int UpdateOsCode() {
  if (IsVersionAtLeast(10, 0)) return OS_CODE_WIN10;
  if (IsVersionAtLeast(6, 0)) return OS_CODE_VISTA;
  if (IsVersionAtLeast(5, 1)) return OS_CODE_XP;
  return OS_CODE_OLDER;
}

CDriverPackage::CDriverPackage(int os_code, int platform, std::u16string ini_path, std::u16string section,
                               std::u16string kind_key, std::u16string driver_name)
    : m_nOsCode(os_code),
      m_nPlatform(platform),
      m_strIniPath(std::move(ini_path)),
      m_strSection(std::move(section)),
      m_strKindKey(std::move(kind_key)),
      m_strDriverName(std::move(driver_name)) {}

INT CDriverPackage::Install(LPCWSTR environment, const std::u16string& inf_path, bool cross) {
  m_bCross = cross;
  if (!CopyOut(inf_path, m_szInfPath)) m_szInfPath[0] = 0;
  return m_nOsCode < OS_CODE_VISTA ? InstallWithCommand(environment) : InstallFromPackage(environment);
}

INT CDriverPackage::InstallWithCommand(LPCWSTR environment) {
  if (!environment || !*environment) return UPDATE_NO_ENVIRONMENT;
  std::u16string_view inf = View(m_szInfPath);
  // A value holding a double quote could end its argument and add others.
  if (inf.find(u'"') != std::u16string_view::npos || m_strDriverName.find(u'"') != std::u16string::npos)
    return UPDATE_COMMAND_NOT_STARTED;
  std::u16string program = SystemProgramPath(u"rundll32.exe");
  if (program.empty()) return UPDATE_COMMAND_NOT_STARTED;
  std::u16string command = u"\"" + program + u"\" printui.dll,PrintUIEntry /ia /K /f \"" + std::u16string(inf) +
                           u"\" /h \"" + std::u16string(View(environment)) + u"\" /v \"3\" /m \"" + m_strDriverName +
                           u"\"";
  if (command.size() > kMaxCommandLine) return UPDATE_COMMAND_NOT_STARTED;
  HMODULE kernel = nullptr;
  EnableRedirectionFn enable = nullptr;
  if (m_nPlatform == DRV_PLATFORM_X64) {
    kernel = LoadLibraryW(SystemProgramPath(u"kernel32.dll").c_str());
    if (!kernel) return UPDATE_NO_STORE_COPY;
    enable = reinterpret_cast<EnableRedirectionFn>(GetProcAddress(kernel, "Wow64EnableWow64FsRedirection"));
    if (!enable) {
      FreeLibrary(kernel);
      return UPDATE_NO_SPOOLER_LIBRARY;
    }
    enable(FALSE);
  }
  DWORD exit_code = 0;
  bool started = RunAndWait(program.c_str(), command, exit_code);
  if (enable) enable(TRUE);
  if (kernel) FreeLibrary(kernel);
  if (!started) return UPDATE_COMMAND_NOT_STARTED;
  if (exit_code != 0) return UPDATE_COMMAND_FAILED;
  return Finished();
}

INT CDriverPackage::InstallFromPackage(LPCWSTR environment) {
  if (!m_bCross) {
    WCHAR stored[MAX_PATH] = {};
    if (!m_szInfPath[0] ||
        !SetupCopyOEMInfW(m_szInfPath, nullptr, SPOST_PATH, 0, stored, MAX_PATH, nullptr, nullptr))
      return UPDATE_NO_STORE_COPY;
  }
  HMODULE spooler = LoadLibraryW(u"WinSpool.drv");
  if (!spooler) return UPDATE_NO_SPOOLER_LIBRARY;
  auto install = reinterpret_cast<InstallFromPackageFn>(GetProcAddress(spooler, "InstallPrinterDriverFromPackageW"));
  auto upload = reinterpret_cast<UploadPackageFn>(GetProcAddress(spooler, "UploadPrinterDriverPackageW"));
  INT result = UPDATE_INSTALLED;
  if (!install || !upload) {
    result = UPDATE_NO_PACKAGE_CALLS;
  } else if (!m_bCross) {
    if (install(nullptr, nullptr, m_strDriverName.c_str(), nullptr, 0) != S_OK) result = UPDATE_STORE_INSTALL_FAILED;
  } else {
    WCHAR stored[MAX_PATH] = {};
    ULONG size = MAX_PATH;
    if (upload(nullptr, m_szInfPath, environment, UPDP_UI_UPLOAD, nullptr, stored, &size) != S_OK)
      result = UPDATE_UPLOAD_FAILED;
    else if (install(nullptr, stored, m_strDriverName.c_str(), environment, 0) != S_OK)
      result = UPDATE_UPLOADED_INSTALL_FAILED;
  }
  FreeLibrary(spooler);
  return result == UPDATE_INSTALLED ? Finished() : result;
}

CInstall::CInstall() : m_nOsCode(UpdateOsCode()), m_b64Bit(IsWow64()) {
  m_nPlatform = m_nOsCode <= 50 ? DRV_PLATFORM_LEGACY : m_b64Bit ? DRV_PLATFORM_X64 : DRV_PLATFORM_X86;
}

CInstall::~CInstall() = default;

std::u16string CInstall::ReadIni(const std::u16string& section, const std::u16string& key) const {
  WCHAR value[MAX_PATH] = {};
  GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value, MAX_PATH, m_szIniPath);
  return value;
}

bool CInstall::Start(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, bool needs_kind_key,
                     std::u16string& model) {
  if (!CopyOut(View(ini_path), m_szIniPath)) return false;
  WCHAR name[MAX_PATH];
  if (!SplitPath(m_szIniPath, m_szIniFolder, name)) m_szIniFolder[0] = 0;
  if (needs_kind_key && !kind_key) return false;
  if (!section) {
    m_strDefaultModel = ReadIni(u"Setting", u"0");
    if (m_strDefaultModel.empty()) return false;
    model = m_strDefaultModel;
  } else {
    model = View(section);
    if (model.empty()) return false;
  }
  if (kind_key) m_strKindKey = View(kind_key);
  return true;
}

std::u16string CInstall::InfPath(const std::u16string& section, LPCWSTR arch) {
  std::u16string inf;
  if (!InfPathFromKeys(section.c_str(), m_strKindKey.c_str(), arch, m_szIniPath, m_szIniFolder, m_szDriverFolder,
                       inf))
    return {};
  return inf;
}

void CInstall::ShippedVersion(const std::u16string& section, LPCWSTR arch, std::u16string& version,
                              std::u16string& compare_file) {
  std::u16string items = ReadIni(section, m_strKindKey + arch + u"VER");
  version.clear();
  compare_file.clear();
  size_t start = 0;
  for (int index = 0;; ++index) {
    size_t comma = items.find(u',', start);
    std::u16string item = items.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
    if (item.empty()) break;
    (index == 0 ? version : compare_file) = item;
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  // The package's own DriverVer, for the running platform, wins over the INI.
  std::u16string inf = InfPath(section, m_nPlatform == DRV_PLATFORM_X64 ? kArchX64 : kArchX86);
  if (inf.empty()) return;
  WCHAR driver_ver[MAX_PATH] = {};
  GetPrivateProfileStringW(u"Version", u"DriverVer", u"", driver_ver, MAX_PATH, inf.c_str());
  std::u16string_view text = View(driver_ver);
  size_t comma = text.find(u',');
  if (comma != std::u16string_view::npos) version = text.substr(comma + 1);
}

BOOL CInstall::IsExistPrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD* older) {
  if (m_nOsCode <= 50) return FALSE;
  if (older) *older = 0;
  std::u16string model;
  if (!Start(ini_path, section, kind_key, true, model)) return FALSE;
  std::u16string driver_name = ReadIni(model, m_strKindKey);
  if (driver_name.empty()) return FALSE;
  bool found = false;
  DWORD bits = 0;
  for (LPCWSTR environment : {kEnvironmentX64, kEnvironmentX86}) {
    DWORD needed = 0, returned = 0;
    EnumPrinterDriversW(nullptr, const_cast<LPWSTR>(environment), 3, nullptr, 0, &needed, &returned);
    if (needed == 0) continue;
    std::vector<BYTE> list(needed);
    if (!EnumPrinterDriversW(nullptr, const_cast<LPWSTR>(environment), 3, list.data(), needed, &needed, &returned))
      return FALSE;
    const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(list.data());
    for (DWORD i = 0; i < returned; ++i) {
      const DRIVER_INFO_3W& d = drivers[i];
      if (View(d.pName) != driver_name) continue;
      found = true;
      LPCWSTR arch = ArchOf(View(d.pEnvironment));
      if ((d.cVersion != 3 && d.cVersion != 4) || !arch) continue;
      std::u16string shipped, compare_file;
      ShippedVersion(model, arch, shipped, compare_file);
      WCHAR installed[MAX_PATH] = {};
      std::u16string compare_path = FolderOf(View(d.pDriverPath)) + u"\\" + compare_file;
      if (!ReadFileVersionText(compare_path.c_str(), installed)) installed[0] = 0;
      if (CompareVersionTexts(shipped.c_str(), installed) == 1) bits |= BitOf(View(d.pEnvironment));
    }
  }
  if (m_nPlatform == DRV_PLATFORM_X86)
    bits &= ENV_BIT_X86;
  else if (EqualNoCase(m_strKindKey, u"PS_COLOR"))
    bits &= ENV_BIT_X64;
  if (older) *older = bits;
  return found ? TRUE : FALSE;
}

INT CInstall::InstallEnvironment(const std::u16string& section, LPCWSTR environment, bool cross) {
  std::u16string driver_name = ReadIni(section, m_strKindKey);
  CDriverPackage package(m_nOsCode, m_nPlatform, m_szIniPath, section, m_strKindKey, driver_name);
  return package.Install(environment, InfPath(section, ArchOf(View(environment))), cross);
}

INT CInstall::UpdatePrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD environments,
                                  DWORD* installed) {
  if (m_nOsCode <= 50) return UPDATE_NO_SPOOLER_LIBRARY;
  if (installed) *installed = 0;
  std::u16string model;
  if (!Start(ini_path, section, kind_key, true, model)) return UPDATE_NO_STORE_COPY;
  if (ReadIni(model, m_strKindKey).empty()) return UPDATE_NO_STORE_COPY;
  INT result = UPDATE_INSTALLED;
  DWORD done = 0;
  if (environments & ENV_BIT_X86) {
    result = InstallEnvironment(model, kEnvironmentX86, m_b64Bit);
    if (Installed(result)) done |= ENV_BIT_X86;
  }
  if (environments & ENV_BIT_X64) {
    result = InstallEnvironment(model, kEnvironmentX64, !m_b64Bit);
    if (Installed(result)) done |= ENV_BIT_X64;
  }
  if (installed) *installed = done;
  return result;
}

BOOL CInstall::RegisterINFFile(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key) {
  if (m_nOsCode <= 50) return FALSE;
  std::u16string model;
  if (!Start(ini_path, section, kind_key, true, model)) return FALSE;
  std::u16string inf = InfPath(model, m_nPlatform == DRV_PLATFORM_X64 ? kArchX64 : kArchX86);
  if (inf.empty()) return FALSE;
  return SetupCopyOEMInfW(inf.c_str(), nullptr, SPOST_PATH, 0, m_szStoreBuffer, MAX_PATH, nullptr, nullptr);
}

BOOL CInstall::RegisterPrinterDriver(LPCWSTR ini_path, LPCWSTR section, DWORD) {
  if (m_nOsCode <= 50) return FALSE;
  std::u16string model;
  if (!Start(ini_path, section, nullptr, false, model)) return FALSE;
  m_strKindKey = ReadIni(model, u"PDL");
  if (m_strKindKey.empty() || ReadIni(model, m_strKindKey).empty()) return FALSE;
  // The running platform's own environment.
  LPCWSTR environment = m_nPlatform == DRV_PLATFORM_X64 ? kEnvironmentX64 : kEnvironmentX86;
  return InstallEnvironment(model, environment, false) == UPDATE_INSTALLED ? TRUE : FALSE;
}
