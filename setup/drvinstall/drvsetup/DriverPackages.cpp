// Driver packages: where a model's driver folder, INF file, version and
// compare file are found in the driver set-up INI, the copy of packages into
// the driver store, and the checks whether an installed driver is older than
// or the same as the package's.
#include <new>

#include "PathText.h"
#include "TargetPrinter.h"

#include "Binders.h"
#include "pal/driver_store.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

// The order in which the kinds of a copy are walked.
constexpr DWORD kCopyOrder[] = {PDL_HB,    PDL_PCL,     PDL_PCL_V4, PDL_PS_COLOR, PDL_PS_MONO,
                                PDL_FAX,   PDL_XPS,     PDL_OLOREN, PDL_PS_J2,    PDL_PS_H2,
                                PDL_PS_H3, PDL_OSTREL,  PDL_TIFF};

std::u16string FolderOf(std::u16string_view path) {
  size_t slash = path.find_last_of(u'\\');
  return std::u16string(slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash));
}

std::u16string Trimmed(std::u16string_view s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return std::u16string(s);
}

}  // namespace

std::u16string CTargetPrinter::ArchText(int platform) const {
  if (platform == DRV_PLATFORM_X86) return u"x863";
  if (platform == DRV_PLATFORM_X64) return u"x643";
  return u"";
}

std::u16string CTargetPrinter::GetKindSetting(LPCWSTR section, LPCWSTR kind_key) {
  std::u16string value = ReadIni(section, std::u16string(kind_key) + u"SETTING");
  DWORD error = GetLastError();
  if (m_ctx.m_nOsCode != OS_CODE_WIN7 || error == ERROR_SUCCESS) return value.empty() ? u"NONE" : value;
  return u"";
}

bool CTargetPrinter::LoadDeviceQueryConfig(LPCWSTR section) {
  if (!m_pszDeviceQueryPath.empty()) return true;
  std::u16string path = ReadIni(u"Tsn", u"DLLPATH");
  if (path.empty()) path = ReadIni(section, u"DLLPATH");
  if (path.empty()) return false;
  // Code is loaded only from the set-up disk's own folder tree, by full path.
  std::u16string resolved = ResolveLibraryPath(m_szIniPath, path.c_str());
  if (resolved.empty()) {
    Log(u"DLLPATH outside the set-up folder: %s", path.c_str());
    return false;
  }
  m_pszDeviceQueryPath = resolved;
  std::u16string timeout = ReadIni(section, u"DEVICE_INIT_TIMEOUT");
  if (timeout.empty()) return false;
  int value = 0;
  for (char16_t c : timeout) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
    if (value > 3600000) return false;
  }
  m_nDeviceInitTimeout = value;
  return true;
}

bool CTargetPrinter::GetInfPath(LPCWSTR section, DWORD kind, std::u16string& inf_path) {
  inf_path.clear();
  LPCWSTR key = KindKey(kind);
  if (!key) return false;
  std::u16string mode = GetKindSetting(section, key);
  if (mode != u"NONE" && mode != u"DRIVERSIDE" && mode != u"INSTALLERSIDE_1") mode.clear();
  if (!mode.empty() && !LoadDeviceQueryConfig(section)) return false;
  return InfPathFromKeys(section, key, ArchText(m_ctx.m_nDrvOSVersion), m_szIniPath, m_szIniFolder, m_szWorkPath,
                         inf_path);
}

bool CTargetPrinter::GetInfPathFromIni(LPCWSTR section, DWORD kind, int platform, LPCWSTR ini_path,
                                       std::u16string& inf_path) {
  inf_path.clear();
  LPCWSTR key = KindKey(kind);
  return key && InfPathFromKeys(section, key, ArchText(platform), ini_path, m_szIniFolder, m_szWorkPath, inf_path);
}

bool CTargetPrinter::GetInfPathForArch(DriverInstallRecord& record, int platform) {
  std::u16string path;
  bool ok = GetInfPathFromIni(record.modelName.c_str(), record.kind, platform, m_szIniPath, path);
  record.infPath = path;
  return ok;
}

bool CTargetPrinter::GetKindVersion(LPCWSTR section, LPCWSTR kind_key, LPCWSTR arch, std::u16string& version,
                                    std::u16string& compare_file) {
  std::u16string value = ReadIni(section, std::u16string(kind_key) + std::u16string(pathtext::View(arch)) + u"VER");
  if (value.empty()) return false;
  size_t start = 0;
  for (int item = 0;; ++item) {
    size_t comma = value.find(u',', start);
    std::u16string text = value.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
    if (text.empty()) break;
    if (item == 0) version = text;
    else compare_file = text;
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  return true;
}

bool CTargetPrinter::GetInfDriverVersion(LPCWSTR section, LPCWSTR kind_key, std::u16string& version) {
  DWORD kind = 0;
  for (DWORD bit = 1; bit <= PDL_TIFF && !kind; bit <<= 1)
    if (pathtext::EqualNoCase(pathtext::View(KindKey(bit)), pathtext::View(kind_key)) && KindKey(bit)) kind = bit;
  std::u16string inf;
  if (!kind || !GetInfPath(section, kind, inf) || !pathtext::CopyOut(inf, m_szInfPath)) return false;
  WCHAR value[MAX_PATH];
  GetPrivateProfileStringW(u"Version", u"DriverVer", u"", value, MAX_PATH, m_szInfPath);
  std::u16string text(pal::WideView(value));
  size_t comma = text.find(u',');
  if (comma == std::u16string::npos) return false;
  version = text.substr(comma + 1);
  return true;
}

void CTargetPrinter::PackageVersion(LPCWSTR section, LPCWSTR kind_key, std::u16string& version,
                                    std::u16string& compare_file) {
  version.clear();
  compare_file.clear();
  std::u16string arch = ArchText(m_ctx.m_nDrvOSVersion);
  GetKindVersion(section, kind_key, arch.c_str(), version, compare_file);
  std::u16string inf_version;
  if (GetInfDriverVersion(section, kind_key, inf_version)) version = inf_version;
}

int CTargetPrinter::CompareVersionOfPrinterDriver(LPCWSTR section, LPCWSTR printer_name, LPCWSTR kind_key) {
  Log(u"%s start", u"CTargetPrinter::CompareVersionOfPrinterDriver");
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(const_cast<LPWSTR>(printer_name), &printer, &defaults)) return -1;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!needed || !GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) {
    ClosePrinter(printer);
    return -1;
  }
  auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  std::u16string version, compare_file;
  PackageVersion(section, kind_key, version, compare_file);
  std::u16string data_file(pathtext::View(info->pDataFile));
  std::u16string compare_path = FolderOf(data_file) + u"\\" + compare_file;
  Log(u"pDataFile file = %s", data_file.c_str());
  Log(u"szCompareFilePath file = %s", compare_path.c_str());
  WCHAR installed[MAX_PATH] = {};
  GetFileVersionText(m_ctx, compare_path.c_str(), installed);
  int result = 0;
  if (installed[0]) {
    Log(u"szUpdateVersion = %s, szCurrentVersion = %s", version.c_str(), installed);
    result = CompareVersionTexts(version.c_str(), installed) > 0 ? 1 : 0;
  }
  ClosePrinter(printer);
  return result;
}

bool CTargetPrinter::IsSameDriverInstalled(LPCWSTR driver_name, LPCWSTR section, DWORD kind) {
  DWORD needed = 0, returned = 0;
  EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrinterDriversW(nullptr, nullptr, 2, buffer.data(), needed, &needed, &returned)) return false;
  std::u16string version, compare_file;
  LPCWSTR key = KindKey(kind == PDL_PS_MONO ? PDL_PS_COLOR : kind);
  // A package without a version, in the INI or its INF, compares as an empty
  // text: an installed driver of that name whose compare file gives no
  // version either counts as the same, and is not installed again.
  if (key) PackageVersion(section, key, version, compare_file);
  auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    std::u16string name = Trimmed(pathtext::View(info[i].pName));
    if (name.empty() || !pathtext::EqualNoCase(name, pathtext::View(driver_name))) continue;
    std::u16string compare_path = FolderOf(pathtext::View(info[i].pDataFile)) + u"\\" + compare_file;
    WCHAR installed[MAX_PATH] = {};
    GetFileVersionText(m_ctx, compare_path.c_str(), installed);
    if (CompareVersionTexts(version.c_str(), installed) == 0) return true;
  }
  return false;
}

bool CTargetPrinter::IsOlderScannerInstalled(LPCWSTR section, LPCWSTR kind_key) {
  std::u16string version, compare_file;
  PackageVersion(section, kind_key, version, compare_file);
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::u16string compare_path = std::u16string(pal::WideView(windows)) + u"\\twain_32\\" + compare_file;
  WCHAR installed[MAX_PATH] = {};
  GetFileVersionText(m_ctx, compare_path.c_str(), installed);
  return installed[0] && CompareVersionTexts(version.c_str(), installed) > 0;
}

bool CTargetPrinter::CopyKind(DWORD kind, LPCWSTR model) {
  if (m_ctx.m_nOsCode <= 50) return false;
  m_modelSections.clear();
  if (!ReadModelList(true)) return false;
  for (const std::u16string& section : m_modelSections) {
    if (model && !pathtext::EqualNoCase(section, pal::WideView(model))) continue;
    std::u16string inf;
    GetInfPath(section.c_str(), kind, inf);
    if (!pathtext::CopyOut(inf, m_szInfPath)) m_szInfPath[0] = 0;
    if (m_ctx.m_nDrvOSVersion != DRV_PLATFORM_X86 && m_ctx.m_nDrvOSVersion != DRV_PLATFORM_X64) continue;
    if (!m_szInfPath[0] ||
        !SetupCopyOEMInfW(m_szInfPath, nullptr, SPOST_PATH, 0, m_szOemInfName, MAX_PATH, nullptr, nullptr))
      return false;
    m_bOemInfCopied = 1;
  }
  return true;
}

BOOL CTargetPrinter::CopyDriverFile(LPCWSTR ini_path, DWORD kinds, LPCWSTR model) {
  BOOL result = FALSE;
  for (DWORD kind : kCopyOrder) {
    if (!(kinds & kind)) continue;
    SetIniPath(ini_path);
    result = CopyKind(kind, model) ? TRUE : FALSE;
    if (!result) return FALSE;
  }
  return result;
}

bool CTargetPrinter::ListIniFiles() {
  m_iniFileNames.clear();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(m_szIniPath, &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    std::u16string name(pal::WideView(found.cFileName));
    if (name.size() >= 4 && pathtext::EqualNoCase(std::u16string_view(name).substr(name.size() - 4), u".ini"))
      m_iniFileNames.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

BOOL CTargetPrinter::CopyDriverFile_PnP(LPCWSTR ini_path, DWORD long_list, DWORD all_ini_files) {
  SetIniPath(ini_path);
  std::u16string_view own = pathtext::View(m_szIniPath);
  const std::u16string own_name(own.substr(own.find_last_of(u'\\') + 1));
  if (m_ctx.m_nOsCode < OS_CODE_XP) return FALSE;
  m_modelSections.clear();
  if (!ReadModelList(long_list != 0)) return FALSE;
  const bool copies = m_ctx.m_nDrvOSVersion == DRV_PLATFORM_X86 || m_ctx.m_nDrvOSVersion == DRV_PLATFORM_X64;
  for (const std::u16string& section : m_modelSections) {
    std::u16string inf;
    GetInfPath(section.c_str(), PDL_PCL, inf);
    if (!pathtext::CopyOut(inf, m_szInfPath)) m_szInfPath[0] = 0;
    // A package that cannot be stored here is still held below.
    if (!ReadIni(section.c_str(), u"PCL").empty() && copies && m_szInfPath[0] &&
        SetupCopyOEMInfW(m_szInfPath, nullptr, SPOST_PATH, 0, m_szOemInfName, MAX_PATH, nullptr, nullptr))
      m_bOemInfCopied = 1;
  }
  if (all_ini_files && !ListIniFiles()) return FALSE;

  std::vector<std::u16string> paths;
  auto add = [&](const std::u16string& path) {
    if (!path.empty()) paths.push_back(path);
  };
  const std::vector<std::u16string> ini_names = all_ini_files ? m_iniFileNames : std::vector<std::u16string>{own_name};
  constexpr std::pair<DWORD, int> kHeld[] = {
      {PDL_PCL, DRV_PLATFORM_X86},      {PDL_PCL, DRV_PLATFORM_X64}, {PDL_PS_COLOR, DRV_PLATFORM_X86},
      {PDL_PS_COLOR, DRV_PLATFORM_X64}, {PDL_FAX, DRV_PLATFORM_X86}, {PDL_FAX, DRV_PLATFORM_X64},
      {PDL_XPS, DRV_PLATFORM_X86},      {PDL_XPS, DRV_PLATFORM_X64}, {PDL_HB, DRV_PLATFORM_X86},
      {PDL_HB, DRV_PLATFORM_X64}};
  for (const std::u16string& section : m_modelSections)
    for (const std::u16string& name : ini_names) {
      const std::u16string ini = std::u16string(pathtext::View(m_szIniFolder)) + u"\\" + name;
      for (const auto& [kind, platform] : kHeld) {
        std::u16string path;
        GetInfPathFromIni(section.c_str(), kind, platform, ini.c_str(), path);
        add(path);
      }
    }
  if (!m_modelSections.empty()) {
    // The INF's name in the folders above its own: where older disks kept it.
    auto above = [&](int platform, int levels) {
      std::u16string path;
      if (!GetInfPathFromIni(m_modelSections.back().c_str(), PDL_PCL, platform, m_szIniPath, path)) return;
      size_t slash = path.find_last_of(u'\\');
      std::u16string name = path.substr(slash + 1), folder = path.substr(0, slash);
      for (int i = 0; i < levels; ++i) folder = FolderOf(folder);
      if (!folder.empty()) add(folder + u"\\" + name);
    };
    above(DRV_PLATFORM_X86, 1);
    above(DRV_PLATFORM_X64, 1);
    above(DRV_PLATFORM_X64, 2);
  }
  if (!FreeINFFile()) return FALSE;
  m_phInfFiles.reset(new (std::nothrow) HANDLE[paths.size()]());
  if (!m_phInfFiles) return FALSE;
  m_nInfFiles = static_cast<DWORD>(paths.size());
  for (DWORD i = 0; i < m_nInfFiles; ++i)
    m_phInfFiles[i] = CreateFileW(paths[i].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_READONLY,
                                  nullptr);
  return TRUE;
}
