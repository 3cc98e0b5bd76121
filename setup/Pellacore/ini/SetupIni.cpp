#include "ini/SetupIni.h"

#include <climits>
#include <cwctype>
#include <span>

#include "ini/AppChecks.h"
#include "lang/Localization.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "settings/LangId.h"
#include "skin/SkinHelpers.h"

std::unique_ptr<CSetupIni> gINIFile;

namespace setup_ini {

std::vector<std::u16string> SplitItems(std::u16string_view value, char16_t separator) {
  std::vector<std::u16string> items;
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(separator, start);
    if (comma == std::u16string_view::npos) comma = value.size();
    if (comma > start) items.emplace_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

namespace {
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
}  // namespace

LONG Wtol(std::u16string_view text, bool* overflow) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  bool out = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    if (!out) value = value * 10 + (text[i] - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) out = true;
  }
  if (negative) value = -value;
  if (value > INT_MAX) out = true, value = INT_MAX;
  if (value < INT_MIN) out = true, value = INT_MIN;
  if (out) value = negative ? INT_MIN : INT_MAX;
  if (overflow) *overflow = out;
  return static_cast<LONG>(value);
}

bool ScanInt(std::u16string_view text, LONG& value) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t digits = i;
  if (digits < text.size() && (text[digits] == u'+' || text[digits] == u'-')) ++digits;
  if (digits >= text.size() || text[digits] < u'0' || text[digits] > u'9') return false;
  value = Wtol(text.substr(i));
  return true;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return lstrcmpiW(std::u16string(a).c_str(), std::u16string(b).c_str()) == 0;
}

std::u16string ProgramFolder() {
  WCHAR path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return GetFileDirectory(path);
}

}  // namespace setup_ini

using namespace setup_ini;

namespace {

constexpr const WCHAR* kGeneral = u"General Setting";

std::u16string Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::iswspace(s[b])) ++b;
  while (e > b && std::iswspace(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

// The language list of a key: the plain value, then "<key>.<LANGID>" per
// language, kept when `keepEmpty` or not empty.
LanguageValueList ReadLanguageList(const CIniSection& section, const std::u16string& key, bool keepEmpty) {
  LanguageValueList list;
  list.emplace_back(0, ReadProfileString(section, key.c_str()));
  for (LANGID lang : LocalizedKeyLanguages) {
    std::u16string value = ReadProfileString(section, pal::Format(u"%s.%d", key.c_str(), lang).c_str());
    if (keepEmpty || !value.empty()) list.emplace_back(lang, std::move(value));
  }
  return list;
}

bool IsOn(const CIniSection& s, const WCHAR* key, const WCHAR* def) { return EqualsNoCase(ReadProfileString(s, key, def), u"ON"); }
bool IsNotOff(const CIniSection& s, const WCHAR* key, const WCHAR* def) {
  return !EqualsNoCase(ReadProfileString(s, key, def), u"OFF");
}

bool IsWorkstation() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v)) && v.wProductType == VER_NT_WORKSTATION;
}

bool FileBelowProgram(const std::u16string& folder, const std::u16string& value) {
  return !value.empty() && PathFileExistsW((folder + u"\\" + value).c_str());
}

// The language list of a supply-monitor path: only values naming an existing
// file below the program folder count, the neutral one included.
LanguageValueList ReadExistingPaths(const CIniSection& section, const std::u16string& key) {
  std::u16string folder = ProgramFolder();
  LanguageValueList list;
  std::u16string value = ReadProfileString(section, key.c_str());
  if (FileBelowProgram(folder, value)) list.emplace_back(0, value);
  for (LANGID lang : LocalizedKeyLanguages) {
    value = ReadProfileString(section, pal::Format(u"%s.%d", key.c_str(), lang).c_str());
    if (FileBelowProgram(folder, value)) list.emplace_back(lang, value);
  }
  return list;
}

struct SoftwareKind {
  LONG kind;
  const WCHAR* key;
  bool quickByDefault;
};
constexpr SoftwareKind kSoftware[] = {
    {1, u"IntergratedUtility", true}, {2, u"DocMon", false},        {3, u"TIFFViewer", false},
    {4, u"AddrBook", false},          {5, u"FaxPhonebook", false},  {6, u"Quayline", false},
    {7, u"ScanUtility", true},        {8, u"StampTool", false},     {9, u"SupplyMonitor", true},
};

SoftwareEntry MakeEntry(const CIniSection& section, const std::u16string& key) {
  return SoftwareEntry{key, ReadLanguageList(section, key + u"Path", false)};
}

void BuildFallbackSoftware(const CIniSection& section, ModelSettings& r) {
  CSetupIni& ini = *gINIFile;
  LONG packType = ini.m_nPackType;
  if (ini.m_nAio == 1 || packType == 2) {
    r.m_mapQsSoftware[1] = u"IntergratedUtility";
    r.m_vecSoftware.push_back(MakeEntry(section, u"IntergratedUtility"));
    r.m_vecSoftware.push_back(MakeEntry(section, u"AddrBook"));
  }
  ini.m_nAio = packType == 3 ? 1 : 0;
  if (ini.m_nAio == 1) {
    r.m_mapQsSoftware[1] = u"IntergratedUtility";
    r.m_vecSoftware.push_back(MakeEntry(section, u"IntergratedUtility"));
  }
  if (packType == 0 || packType == 1) {
    r.m_mapQsSoftware[7] = u"ScanUtility";
    for (const WCHAR* key : {u"DocMon", u"TIFFViewer", u"FaxPhonebook", u"Quayline", u"ScanUtility"}) {
      if (packType == 1 && std::u16string_view(key) == u"FaxPhonebook") continue;
      r.m_vecSoftware.push_back(MakeEntry(section, key));
    }
    r.m_strScanUtilityDesPath = ReadProfileString(section, u"ScanUtilityDesPath");
  }
}

// The scanner driver of a model.
void ReadScanner(const CIniSection& section, ModelSettings& r) {
  LONG qsScan = ReadProfileInt(section, u"QS_Scan", -1);
  if (qsScan == 1) r.m_dwQsPdl |= PDL_SCANNER;
  std::u16string scan = ReadProfileString(section, u"SupportScan");
  bool supported = true;
  if (EqualsNoCase(scan, u"ON")) r.m_nScanConnection = 0;
  else if (EqualsNoCase(scan, u"USB")) r.m_nScanConnection = 2;
  else if (EqualsNoCase(scan, u"NET")) r.m_nScanConnection = 1;
  else supported = scan.empty() && (gINIFile->m_nAio == 1 || gINIFile->m_nPackType == 2);
  if (!supported) return;
  r.m_dwPdl |= PDL_SCANNER;
  if (qsScan == -1) r.m_dwQsPdl |= PDL_SCANNER;
}

void ReadPrinterDrivers(const CIniSection& section, ModelSettings& r) {
  std::u16string pdl = gINIFile->m_nWebPack == 1 ? gINIFile->m_strWebPackPdl : ReadProfileString(section, u"PDL");
  std::vector<LONG> positions;
  for (const auto& item : SplitItems(ReadProfileString(section, u"QS_PDL"))) positions.push_back(Wtol(item));
  if (positions.empty()) positions.push_back(1);
  LONG j = 0;
  for (const auto& item : SplitItems(pdl)) {
    DWORD bit = PdlNameToId(item);
    if (!bit) continue;
    ++j;
    for (LONG p : positions)
      if (p == j) r.m_dwQsPdl |= bit;
    r.m_dwPdl |= bit;
  }
  r.m_nDriverCount = j;
}

void ReadItemLists(const CIniSection& section, ModelSettings& r) {
  struct Item {
    const WCHAR* name;
    BOOL ModelSettings::*member;
  };
  static constexpr Item kFeatures[] = {{u"IP", &ModelSettings::m_bFeatureIp},
                                       {u"Wireless", &ModelSettings::m_bFeatureWireless},
                                       {u"FAX", &ModelSettings::m_bFeatureFax},
                                       {u"Panel", &ModelSettings::m_bFeaturePanel},
                                       {u"Num", &ModelSettings::m_bFeatureNum}};
  static constexpr Item kConnections[] = {{u"USB", &ModelSettings::m_bConnectionUsb},
                                          {u"NET", &ModelSettings::m_bConnectionNet}};
  auto apply = [&](const WCHAR* key, std::span<const Item> table) {
    for (const auto& item : SplitItems(ReadProfileString(section, key)))
      for (const Item& known : table)
        if (EqualsNoCase(item, known.name)) r.*known.member = 1;
  };
  apply(u"SUPPORT_FEATURE", kFeatures);
  apply(u"SUPPORT_CONNECTIONTYPE", kConnections);
}

}  // namespace

ProfileRead ReadProfileBuffer(const CIniSection& section, const WCHAR* key, const WCHAR* defaultText, WCHAR* buffer,
                              DWORD size) {
  DWORD n = GetPrivateProfileStringW(section.m_strSection.c_str(), key, defaultText, buffer, size,
                                     section.m_strFile.c_str());
  if (size >= 2 && (n == size - 1 || n == size - 2)) return ProfileRead::TooSmall;
  if (std::u16string_view(buffer, n) == std::u16string_view(defaultText ? defaultText : u"")) return ProfileRead::Absent;
  return ProfileRead::Ok;
}

std::u16string ReadProfileString(const CIniSection& section, const WCHAR* key, const WCHAR* defaultText) {
  std::u16string buffer(1024, u'\0');
  for (;;) {
    ProfileRead r = ReadProfileBuffer(section, key, defaultText, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (r == ProfileRead::TooSmall) {
      buffer.assign(buffer.size() * 2, u'\0');
      continue;
    }
    if (r == ProfileRead::Absent) return defaultText ? defaultText : u"";
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    return buffer;
  }
}

LONG ReadProfileInt(const CIniSection& section, const WCHAR* key, LONG defaultValue) {
  std::u16string defaultText = pal::Format(u"%d", defaultValue);
  WCHAR buffer[256] = {};
  if (ReadProfileBuffer(section, key, defaultText.c_str(), buffer, 256) != ProfileRead::Ok) return defaultValue;
  bool overflow = false;
  LONG value = Wtol(buffer, &overflow);
  return overflow ? defaultValue : value;
}

bool FindSetupIni(CSetupIni& settings) {
  WCHAR path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  std::u16string program(path, n);
  size_t slash = program.rfind(u'\\');
  std::u16string name = slash == std::u16string::npos ? program : program.substr(slash + 1);
  // Every ".exe" of the file name becomes ".ini". A name without one (SETUP.EXE)
  // has its final extension replaced instead: the program must not read itself
  // as its INI.
  bool replaced = false;
  for (size_t at = name.find(u".exe"); at != std::u16string::npos; at = name.find(u".exe", at + 4)) {
    name.replace(at, 4, u".ini");
    replaced = true;
  }
  if (!replaced) {
    size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
    name += u".ini";
  }
  std::u16string file = GetFileDirectory(program);
  file.resize(MAX_PATH, u'\0');
  if (!PathAppendW(file.data(), name.c_str())) return false;
  file.resize(std::char_traits<char16_t>::length(file.c_str()));
  if (file.size() >= MAX_PATH) return false;
  settings.m_strIniPath = file;
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW(file.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

std::u16string GetSetupIniPath() { return gINIFile ? gINIFile->m_strIniPath : std::u16string(); }

bool LoadGeneralSettings() try {
  CSetupIni& ini = *gINIFile;
  if (!FindSetupIni(ini) || !PathFileExistsW(ini.m_strIniPath.c_str())) return false;
  CIniSection g(ini.m_strIniPath, kGeneral);

  LONG models = ReadProfileInt(g, u"SUPPORT_NUM", 0);
  for (ULONG i = 0; i < static_cast<ULONG>(models); ++i) {
    std::u16string name = ReadProfileString(g, pal::Format(u"SUPPORT_%lu", i).c_str());
    if (name.empty()) break;
    ini.m_vecSupportModels.push_back(std::move(name));
  }
  LONG langs = ReadProfileInt(g, u"SUPPORT_UTIL_LANG_NUM", 0);
  for (ULONG i = 0; i < static_cast<ULONG>(langs); ++i) {
    std::u16string text = ReadProfileString(g, pal::Format(u"UTIL_LANG_%lu", i).c_str());
    if (text.empty()) break;
    LONG lang = 0;
    if (ScanInt(text, lang) && lang > 0) ini.m_vecUiLangIds.push_back(lang);
  }
  ini.m_nTimeCountDown = ReadProfileInt(g, u"TimeCountDown", -1000);
  ini.m_strSupportManufacturer = ReadProfileString(g, u"SUPPORT_MANUFACTURER");
  ini.m_strIntergratedUtilityStartupPath = ReadProfileString(g, u"INTERGRATED_UTILITY_STARTUP_PATH");
  ini.m_strIntergratedUtilityInstaller = ReadProfileString(g, u"INTERGRATED_UTILITY_INSTALLER");
  ini.m_strIntergratedUtilityName = ReadProfileString(g, u"INTERGRATED_UTILITY_NAME");
  ini.m_strIntergratedUtilityIniFileName = ReadProfileString(g, u"INTERGRATED_UTILITY_INI_FILE_NAME");
  ini.m_strMutexName = ReadProfileString(g, u"MUTEX_NAME");
  ini.m_nAdditionalInstallationNum = ReadProfileInt(g, u"ADDITIONAL_INSTALLATION_NUM", -1000);
  ini.m_nEnableManyModes = ReadProfileInt(g, u"EnableManyModes", 0);
  ini.m_vecIntergratedUtilitySource = ReadLanguageList(g, u"INTERGRATED_UTILITY_SOURCE", false);
  for (int i = 0;; ++i) {
    std::u16string software = ReadProfileString(g, pal::Format(u"ADDITIONAL_SOFTWARE_%d", i).c_str());
    if (software.empty()) break;
    ini.m_vecAdditionalSoftware.push_back(std::move(software));
  }
  ini.m_vecLicensePath = ReadLanguageList(g, u"LicensePath", true);
  ini.m_vecFeaturesPath = ReadLanguageList(g, u"FeaturesPath", true);
  ini.m_vecManualSetupUsbPath = ReadLanguageList(g, u"ManualSetupUSBPath", true);
  ini.m_nVersion = ReadProfileInt(g, u"VERSION", -1000);
  ini.m_nWebPack = ReadProfileInt(g, u"WebPack", -1000) > 0 ? 1 : 0;
  ini.m_nPackType = ReadProfileInt(g, u"PACK_TYPE", -1);
  ini.m_nAio = ReadProfileInt(g, u"AIO", -1);
  ini.m_bUsbInstallation = EqualsNoCase(Trim(ReadProfileString(g, u"USBInstallation")), u"OFF") ? 0 : 1;
  ini.m_nSearchTimeOut = ReadProfileInt(g, u"SearchTimeOut", -1000);
  if (ini.m_nVersion == 2) ini.m_nWsdSearchMode = GetWsdSearchMode();
  ini.m_bDisableUPnP = ReadProfileInt(g, u"DisableUPnP", -1000) > 0 ? 1 : 0;
  if (ini.m_nWebPack == 1) ini.m_bWebPackInfoValid = LoadWebPackInfo(ini) ? 1 : 0;
  for (const auto& model : std::vector<std::u16string>(ini.m_vecSupportModels))
    if (!LoadModelSettings(model)) return false;
  return LoadLoggingSettings();
} catch (...) {
  return false;
}

// Per-model settings.

std::u16string ValueForLanguage(const LanguageValueList& list, LANGID lang) {
  for (const auto& [id, value] : list)
    if (id == lang && lang != 0) {
      std::u16string own = Trim(value);
      if (!own.empty()) return own;
      break;
    }
  for (const auto& [id, value] : list)
    if (id == 0) return Trim(value);
  return {};
}

bool ModelSettings::HasLanguage(LANGID lang) const {
  for (const auto& [id, path] : m_vecSupplyMonitorQsPath)
    if (id == lang || id == 0) return true;
  return false;
}

PdlKind PdlNameToId(std::u16string_view name) {
  static constexpr std::pair<const WCHAR*, PdlKind> kNames[] = {
      {u"PCL", PDL_PCL},       {u"PS_COLOR", PDL_PS_COLOR}, {u"FAX", PDL_FAX},     {u"PCL_V4", PDL_PCL_V4},
      {u"OLOREN", PDL_OLOREN}, {u"HB", PDL_HB},             {u"PS_J2", PDL_PS_J2}, {u"PS_H2", PDL_PS_H2},
      {u"OSTREL", PDL_OSTREL}, {u"PS_H3", PDL_PS_H3},       {u"TIFF", PDL_TIFF}};
  for (const auto& [text, kind] : kNames) {
    if (!EqualsNoCase(name, text)) continue;
    // The version-4 driver exists only from Windows 8 on.
    if (kind == PDL_PCL_V4 && !IsWindows8OrLater()) return PdlKind{};
    return kind;
  }
  return PdlKind{};
}

std::u16string PdlIdToName(DWORD kind) {
  switch (kind) {
    case PDL_PCL: return u"PCL";
    case PDL_PS_COLOR: return u"PS_COLOR";
    case PDL_FAX: return u"FAX";
    case PDL_PCL_V4: return u"PCL_V4";
    case PDL_OLOREN: return u"OLOREN";
    case PDL_HB: return u"HB";
    case PDL_PS_J2: return u"PS_J2";
    case PDL_PS_H2: return u"PS_H2";
    case PDL_OSTREL: return u"OSTREL";
    case PDL_PS_H3: return u"PS_H3";
    case PDL_TIFF: return u"TIFF";
    default: return {};
  }
}

bool ReadNetFrameworkCheck(const std::u16string& model) try {
  CIniSection s(gINIFile->m_strIniPath, model);
  UINT code = GetWindowsVersionCode();
  bool workstation = IsWorkstation();
  if (workstation && code > 19) return IsNotOff(s, u"CHECK_NET_FRAMEWORK_7", u"ON");
  if (workstation && code != 18) return true;
  return IsNotOff(s, u"CHECK_NET_FRAMEWORK_VISTA_SERVER", u"ON");
} catch (...) {
  return true;
}

bool LoadModelSettings(const std::u16string& model) try {
  CSetupIni& ini = *gINIFile;
  CIniSection s(ini.m_strIniPath, model);
  std::u16string keys(5200, u'\0');
  if (GetPrivateProfileStringW(model.c_str(), nullptr, u"", keys.data(), 5200, ini.m_strIniPath.c_str()) == 0)
    return true;  // an absent or empty section makes no record

  ModelSettings r;
  r.m_strName = model;
  std::u16string key = ini.m_strSupportManufacturer + u" " + model;
  r.m_strDefaultName = ReadProfileString(s, u"DefaultName");
  r.m_nWaitingPrinterRestartTime = ReadProfileInt(s, u"WAITING_PRINTER_RESTART_TIME", -1000);
  r.m_bSupportWireless = IsNotOff(s, u"SupportWireless", u"ON");
  r.m_bDeviceAutoReport = IsOn(s, u"DeviceAutoReportAfterIPSetting", u"OFF");
  ReadScanner(s, r);
  r.m_bSupportUsb = IsNotOff(s, u"SupportUSB", u"ON");
  r.m_bSupportEthernet = IsNotOff(s, u"SupportEthernet", u"ON");
  r.m_bSupportLpt = GetLptSupport();
  r.m_vecDriverCreateToolPath = ReadLanguageList(s, u"DriverCreateToolPath", false);
  r.m_vecDriverCreateToolPathOstrel = ReadLanguageList(s, u"DriverCreateToolPathOSTREL", false);
  r.m_vecScanUtilityQsPath = ReadLanguageList(s, u"ScanUtilityQSPath", false);
  if (ProgramFolder().empty()) return false;
  r.m_strSupplyMonitorQsParameter = ReadProfileString(s, u"SupplyMonitorQSParameter");
  r.m_vecSupplyMonitorQsPath = ReadExistingPaths(s, u"SupplyMonitorQSPath");
  r.m_strScanUtilityQsParameter = ReadProfileString(s, u"ScanUtilityQSParameter");
  r.m_vecManualPath = ReadLanguageList(s, u"ModelSpecificManualPath", true);
  r.m_strScanUtilityDesPath = ReadProfileString(s, u"ScanUtilityDesPath");
  ReadItemLists(s, r);
  ReadPrinterDrivers(s, r);
  if (r.m_dwPdl & PDL_SCANNER) ++r.m_nDriverCount;
  if (ReadProfileInt(s, u"QS_Scan", 0) == 1) r.m_dwQsPdl |= PDL_SCANNER;
  if (!LoadSoftwareList(model, r)) BuildFallbackSoftware(s, r);
  r.m_bShowWirelessIcon = IsNotOff(s, u"SHOW_WIRELESS_ICON", u"ON");
  if (ini.m_nVersion == 2) r.m_bSupportUnc = IsOn(s, u"SUPPORT_UNC", u"OFF");
  r.m_bCheckNetFramework = ReadNetFrameworkCheck(model);
  ini.m_mapModels[key] = r;
  return true;
} catch (...) {
  return false;
}

// Software list, logging, WSD, LPT and web pack.

bool LoadSoftwareList(const std::u16string& model, ModelSettings& r) try {
  CSetupIni& ini = *gINIFile;
  CIniSection s(ini.m_strIniPath, model);
  std::vector<std::u16string> list = SplitItems(ReadProfileString(s, u"SoftwareList"));
  std::vector<LONG> quick;
  for (const auto& item : SplitItems(ReadProfileString(s, u"QS_Software"))) quick.push_back(Wtol(item));
  if (ReadProfileInt(s, u"QS_Enable", -1000) == 0) ini.m_bQsEnable = 0;
  LONG position = 0;
  for (const auto& item : list) {
    ++position;
    ini.m_bNoSoftwareList = 0;
    const SoftwareKind* kind = nullptr;
    for (const auto& k : kSoftware)
      if (EqualsNoCase(item, k.key)) kind = &k;
    if (!kind) continue;
    bool listed = false;
    for (LONG q : quick) listed = listed || q == position;
    if (listed || (quick.empty() && kind->quickByDefault)) r.m_mapQsSoftware[kind->kind] = kind->key;
    if (kind->kind == 7) r.m_strScanUtilityDesPath = ReadProfileString(s, u"ScanUtilityDesPath");
    if (kind->kind == 9) {
      LanguageValueList paths = ReadExistingPaths(s, u"SupplyMonitorPath");
      if (paths.empty()) continue;
      r.m_vecSoftware.push_back(SoftwareEntry{item, std::move(paths)});
      continue;
    }
    r.m_vecSoftware.push_back(SoftwareEntry{item, ReadLanguageList(s, std::u16string(kind->key) + u"Path", false)});
  }
  return !r.m_vecSoftware.empty();
} catch (...) {
  return false;
}

std::u16string GetSoftwareKey(LONG kind) { return kind == 9 ? u"SupplyMonitor" : u""; }

bool LoadLoggingSettings() try {
  CSetupIni& ini = *gINIFile;
  if (!PathFileExistsW(ini.m_strIniPath.c_str())) return false;
  CIniSection s(ini.m_strIniPath, u"Logging");
  ini.m_bLogEnabled = IsOn(s, u"LogEnabled", u"OFF");
  ini.m_strLogFile = ReadProfileString(s, u"LogFile", u"log\\kvsetuphost.log");
  return true;
} catch (...) {
  return false;
}

LONG GetWsdSearchMode() try {
  if (!PathFileExistsW(gINIFile->m_strIniPath.c_str())) return 1;
  CIniSection s(gINIFile->m_strIniPath, u"Using WSD");
  UINT code = GetWindowsVersionCode();
  bool workstation = IsWorkstation();
  if (code > 17 && workstation) return EqualsNoCase(ReadProfileString(s, u"ClientOS", u"OFF"), u"OFF") ? 2 : 0;
  if (code < 19 || workstation) return 1;
  return EqualsNoCase(ReadProfileString(s, u"ServerOS", u"OFF"), u"OFF") ? 1 : 0;
} catch (...) {
  return 1;
}

bool GetLptSupport() try {
  return IsOn(CIniSection(gINIFile->m_strIniPath, u"LPT"), u"SUPPORT_LPT", u"OFF");
} catch (...) {
  return false;
}

namespace {

// The number of keys the section holds.
LONG SectionKeyCount(const CIniSection& section) {
  std::u16string names(4096, u'\0');
  DWORD n = 0;
  for (;;) {
    n = GetPrivateProfileStringW(section.m_strSection.c_str(), nullptr, u"", names.data(),
                                 static_cast<DWORD>(names.size()), section.m_strFile.c_str());
    if (n + 2 < names.size()) break;
    names.assign(names.size() * 2, u'\0');
  }
  LONG keys = 0;
  for (size_t at = 0; at < n; at = names.find(u'\0', at) + 1) ++keys;
  return keys;
}

}  // namespace

bool LoadWebPackInfo(CSetupIni& ini) try {
  if (!PathFileExistsW(ini.m_strIniPath.c_str())) return false;
  CIniSection info(ini.m_strIniPath, u"WebPackInfo");
  LONG count = ReadProfileInt(info, u"DRIVER_NUM", -1000);
  // A count larger than the section could name is held at the keys the
  // section holds: each driver takes one key.
  if (count > 0) {
    const LONG keys = SectionKeyCount(info);
    if (count > keys) {
      ini.m_vecLoadNotes.push_back(
          pal::Format(u"Key \"DRIVER_NUM\", section \"WebPackInfo\" counts %d entries, the section holds %d keys",
                      static_cast<int>(count), static_cast<int>(keys)));
      count = keys;
    }
  }
  std::vector<std::u16string> sections;
  for (LONG i = 0; i < count; ++i) {
    std::u16string name = ReadProfileString(info, pal::Format(u"DRIVER_%d", i).c_str());
    if (!name.empty()) sections.push_back(std::move(name));
  }
  std::u16string folder = ProgramFolder() + u"\\";
  const std::u16string* chosen = nullptr;
  for (const auto& name : sections) {
    std::u16string path = ReadProfileString(CIniSection(ini.m_strIniPath, name), u"PATH", u"NULL");
    if (PathFileExistsW((folder + path).c_str())) {
      chosen = &name;
      break;
    }
  }
  if (!chosen) return false;
  CIniSection d(ini.m_strIniPath, *chosen);
  ini.m_nWebPackOsType = ReadProfileInt(d, u"OSType", -1000);
  ini.m_vecUiLangIds.clear();
  for (const auto& item : SplitItems(ReadProfileString(d, u"Language", u"NULL"))) {
    LONG lang = 0;
    if (ScanInt(item, lang) && lang > 0) ini.m_vecUiLangIds.push_back(lang);
  }
  if (ini.m_vecUiLangIds.empty()) return false;
  LANGID user = NormalizeLangId(GetUserDefaultLangID());
  bool hasUser = false;
  for (LONG id : ini.m_vecUiLangIds) hasUser = hasUser || id == user;
  ini.m_wWebPackLangId = hasUser ? user : static_cast<LANGID>(ini.m_vecUiLangIds.front());
  ini.m_strWebPackPdl = ReadProfileString(d, u"PDL");
  for (const auto& item : SplitItems(ini.m_strWebPackPdl)) {
    ini.m_dwWebPackPdl |= PdlNameToId(item);
    // A web pack that ships the version-4 driver names it on every Windows.
    if (item == u"PCL_V4") ini.m_dwWebPackPdl |= PDL_PCL_V4;
  }
  return true;
} catch (...) {
  return false;
}

std::u16string UserLanguageEntry(const LanguageValueList& list) {
  return LanguageEntry(list, NormalizeLangId(GetUserDefaultLangID()));
}

std::u16string LanguageEntry(const LanguageValueList& list, LANGID lang) {
  if (list.empty()) return {};
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i].first == lang) return list[i].second;
  return list.front().second;
}

DWORD GetWebPackPsKind() {
  std::vector<std::u16string> items = SplitItems(gINIFile->m_strWebPackPdl);
  if (items.empty()) return PDL_PS_H2;
  if (EqualsNoCase(items.front(), u"PS_COLOR")) return PDL_PS_COLOR;
  if (EqualsNoCase(items.front(), u"PS_J2")) return PDL_PS_J2;
  if (EqualsNoCase(items.front(), u"PS_H3")) return PDL_PS_H3;
  return PDL_PS_H2;
}

void DropUnsupportedModels(const std::vector<std::u16string>& models) {
  auto& map = gINIFile->m_mapModels;
  for (auto it = map.begin(); it != map.end();) {
    bool keep = false;
    for (const auto& m : models) keep = keep || EqualsNoCase(it->first, m);
    it = keep ? std::next(it) : map.erase(it);
  }
}

bool ModelSupportsAnyPdl(const std::u16string& modelKey, const std::vector<std::u16string>& pdlNames) {
  const CSetupIni& ini = *gINIFile;
  DWORD asked = 0;
  for (const auto& name : pdlNames) asked |= PdlNameToId(name);
  if (ini.m_nWebPack == 1) return (asked & ini.m_dwWebPackPdl) != 0;
  for (const auto& [key, record] : ini.m_mapModels)
    if (EqualsNoCase(key, modelKey) && (record.m_dwPdl & asked) != 0) return true;
  return false;
}
