#include "settings/EngineSettings.h"

#include <cstdio>

#include <climits>
#include <cstdint>

#include "engine/EngineLog.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pjl/FaxTables.h"

using engine::EqualsNoCase;
using engine::ToDecimal;

namespace {


constexpr const char16_t* kGeneral = u"General Setting";
constexpr const char16_t* kSetting = u"Setting";
constexpr const char16_t* kUsbSearch = u"USB Prn Search";
constexpr const char16_t* kNetSearch = u"Net Prn Search";
constexpr const char16_t* kWireless = u"Wireless Setting";
constexpr const char16_t* kCheckIp = u"Check IP Setting";
constexpr const char16_t* kFax = u"Fax Setting";
constexpr const char16_t* kPanel = u"Panel Language Setting";

std::u16string Key(const char16_t* pattern, long i) { return pal::Format(pattern, i); }

bool FileExists(const std::u16string& path) { return !path.empty() && PathFileExistsW(path.c_str()); }

BOOL ReadSettingInt(const CEngineSettings& s, const char16_t* section, const std::u16string& key, INT& out, bool log) {
  std::u16string text;
  if (!engine_ini::ReadSettingText(s, section, key, log, text)) return FALSE;
  out = ToDecimal(text);
  return TRUE;
}

// A numbered list: the count key, then one key per entry; a count of 0 or an
// empty entry fails (and is logged when asked).
BOOL ReadIndexedList(const CEngineSettings& s, const char16_t* section, const char16_t* countKey,
                     const char16_t* pattern, std::vector<std::u16string>& out, bool log) {
  out.clear();
  const INT given = static_cast<INT>(GetPrivateProfileIntW(section, countKey, 0, s.iniPath.c_str()));
  const UINT count = static_cast<UINT>(engine_ini::BoundedCount(s.iniPath, section, countKey, given));
  if (count == 0) {
    if (log) engine_ini::LogMissingKey(countKey, section);
    return FALSE;
  }
  for (UINT i = 0; i < count; ++i) {
    std::u16string key = pal::Format(pattern, i), text;
    if (!engine_ini::ReadSettingText(s, section, key, false, text)) {
      if (log) engine_ini::LogMissingKey(key, section);
      return FALSE;
    }
    out.push_back(text);
  }
  return TRUE;
}

BOOL ReadSplitList(const CEngineSettings& s, const char16_t* section, const char16_t* key,
                   std::vector<std::u16string>& out, bool log) {
  out.clear();
  std::u16string text;
  if (!engine_ini::ReadSettingText(s, section, key, log, text)) return FALSE;
  for (auto& piece : engine::Split(text, u','))
    if (!piece.empty()) out.push_back(piece);
  return out.empty() ? FALSE : TRUE;
}

// An "ON"/"OFF" switch: missing is logged, any other word fails silently.
BOOL ReadSwitch(const CEngineSettings& s, const char16_t* key, BOOL& out) {
  std::u16string text;
  if (!engine_ini::ReadSettingText(s, kWireless, key, true, text)) return FALSE;
  if (EqualsNoCase(text, u"ON")) out = TRUE;
  else if (EqualsNoCase(text, u"OFF")) out = FALSE;
  else return FALSE;
  return TRUE;
}

// Seconds into milliseconds; a product that is not positive fails.
BOOL ReadSeconds(const CEngineSettings& s, const char16_t* section, const char16_t* key, INT& out) {
  std::u16string text;
  if (!engine_ini::ReadSettingText(s, section, key, true, text)) return FALSE;
  int64_t ms = static_cast<int64_t>(ToDecimal(text)) * 1000;
  if (ms <= 0 || ms > INT_MAX) return FALSE;
  out = static_cast<INT>(ms);
  return TRUE;
}

BOOL ReadFaxList(const CEngineSettings& s, const char16_t* key, FaxTable table, std::vector<INT>& out) {
  std::u16string text;
  if (!engine_ini::ReadSettingText(s, kFax, key, true, text)) return FALSE;
  out.clear();
  for (auto& piece : engine::Split(text, u',')) {
    INT value = ToDecimal(piece);
    if (FindFaxTableIndex(table, value) >= 0) out.push_back(value);
  }
  return TRUE;
}

bool LoadFeatures(const CEngineSettings& s, CDeviceSupportInfo& info) {
  static constexpr std::u16string_view kNames[] = {u"IP", u"Wireless", u"FAX", u"Panel"};
  std::vector<std::u16string> items;
  ReadSplitList(s, kGeneral, u"SUPPORT_FEATURE", items, false);
  for (auto& item : items)
    for (size_t bit = 0; bit < std::size(kNames); ++bit)
      if (EqualsNoCase(item, kNames[bit])) info.features |= 1u << bit;
  return true;
}

bool LoadConnectionTypes(const CEngineSettings& s, CDeviceSupportInfo& info) {
  std::vector<std::u16string> items;
  if (!ReadSplitList(s, kGeneral, u"SUPPORT_CONNECTIONTYPE", items, false)) return false;
  for (auto& item : items) {
    if (EqualsNoCase(item, u"USB")) info.connectionTypes |= kSupportUsb;
    else if (EqualsNoCase(item, u"NET")) info.connectionTypes |= kSupportNet;
    else return false;
  }
  return true;
}

void Append(std::vector<std::u16string>& to, const std::vector<std::u16string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

bool LoadConnectTest(const CEngineSettings& s, CDeviceSupportInfo& info) {
  std::vector<std::u16string> items;
  if (!ReadSplitList(s, kCheckIp, u"SUPPORT_CONNECT_TEST", items, true)) return false;
  info.connectTestModes = 0;
  for (auto& item : items) {
    if (EqualsNoCase(item, u"NONE")) {
      info.connectTestModes = 0;
    } else if (EqualsNoCase(item, u"MUSBWL")) {
      info.connectTestModes |= 1;
    } else if (EqualsNoCase(item, u"LUSBWL")) {
      info.connectTestModes |= 2;
    } else {
      info.connectTestModes = 0;
      return false;
    }
  }
  if (info.connectTestModes) return ReadSeconds(s, kCheckIp, u"CONNECTTEST_INTERVAL", info.connectTestInterval);
  return true;
}

bool LoadPanelLanguages(const CEngineSettings& s, CDeviceSupportInfo& info) {
  std::vector<std::u16string> items;
  if (!ReadIndexedList(s, kPanel, u"SUPPORT_PANEL_LANG_NUM", u"PANEL_LANG_%u", items, true)) return false;
  for (auto& item : items) {
    LANGID id = static_cast<LANGID>(ToDecimal(item));
    for (const auto& lang : PanelLanguageTable())
      if (lang.id == id && static_cast<LONG>(id) == ToDecimal(item)) info.panelLanguages.push_back(id);
  }
  return true;
}

bool LoadWireless(const CEngineSettings& s, CDeviceSupportInfo& info) {
  if (!ReadSwitch(s, u"AP_USB_DISCOVERY", info.apUsbDiscovery)) return false;
  if (!ReadSwitch(s, u"CHECK_WLSTICK", info.checkWlStick)) return false;
  if (!ReadSwitch(s, u"CHECK_WIRELESS_SETTING", info.checkWirelessSetting)) return false;
  if (!info.checkWirelessSetting) return true;
  return ReadSeconds(s, kWireless, u"CHECK_WIRELSEE_TIMEOUT_SEND", info.sendTimeOut) &&
         ReadSeconds(s, kWireless, u"WAITTIME_FOR_GET_PREWLSTATUS", info.preWirelessStatusWait) &&
         ReadSeconds(s, kWireless, u"CHECK_WIRELSEE_TIMEOUT_TOTAL", info.totalTimeOut) &&
         ReadSeconds(s, kWireless, u"CHECK_WIRELSEE_TIMEOUT_INITIAL", info.initialTimeOut) &&
         ReadSeconds(s, kWireless, u"CHECK_WIRELSEE_TIMEOUT_SCANNING", info.scanningTimeOut) &&
         ReadSeconds(s, kWireless, u"CHECK_WIRELSEE_TIMEOUT_CONNECTING", info.connectingTimeOut);
}

bool LoadFax(const CEngineSettings& s, CDeviceSupportInfo& info) {
  std::vector<std::u16string> countries;
  if (!ReadIndexedList(s, kFax, u"FAX_COUNTRY_NUM", u"COUNTRY_%u", countries, true)) return false;
  info.faxCountries.clear();
  for (auto& c : countries) {
    INT geo = ToDecimal(c);
    if (FindFaxRow(FaxCountryTable(), geo)) info.faxCountries.push_back(geo);
  }
  if (!ReadFaxList(s, u"FAX_LINE_TYPE", kFaxLineTypes, info.faxLineTypes) ||
      !ReadFaxList(s, u"FAX_TONE_PULSE", kFaxDialTypes, info.faxTonePulse) ||
      !ReadFaxList(s, u"FAX_RECIEVE_MODE", kFaxReceiveModes, info.faxReceiveModes) ||
      !ReadFaxList(s, u"FAX_DRPD_PATTERN", kFaxDrpdPatterns, info.faxDrpdPatterns))
    return false;
  // Built only so that missing default keys are logged now.
  auto scratch = std::make_unique<FaxSettingsRecord>();
  BuildFaxDefaults(&s, &info, scratch.get());
  return true;
}

}  // namespace

std::u16string EngineIni() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&EngineIni), &self))
    return {};
  WCHAR buffer[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(self, buffer, MAX_PATH);
  std::u16string path(buffer, n < MAX_PATH ? n : 0);
  for (size_t at = path.find(u".dll"); at != std::u16string::npos; at = path.find(u".dll", at + 4))
    path.replace(at, 4, u".ini");
  return path;
}

std::u16string EngineComDllFolder() {
  WCHAR buffer[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string path(buffer, n);
  size_t slash = path.rfind(u'\\');
  return (slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1)) + u"ComDLL\\";
}

UINT GetOSVersionType() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v))) {
    v = {};
    v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v))) return 0;
    v.wProductType = 0;
    v.wSuiteMask = 0;
  }
  DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
  bool workstation = v.wProductType == VER_NT_WORKSTATION;
  if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (major != 4) return 0;
    if (minor == 0) return 1;
    if (minor == 10) return (v.dwBuildNumber >> 16) == 0x045A ? 3 : 2;
    if (minor == 90) return 3;
    return 0;
  }
  if (v.dwPlatformId != VER_PLATFORM_WIN32_NT) return 0;
  if (major <= 2) return 0;
  if (major == 3) return minor == 51 ? 11 : 0;
  if (major == 4) return 12;
  if (major == 5) {
    if (minor == 0) return workstation ? 13 : 14;
    if (minor == 1 || (minor == 2 && workstation)) return (v.wSuiteMask & 0x200) ? 15 : 16;
    if (minor == 2) return 17;
    return 255;
  }
  if (major == 6) {
    if (minor == 0) return workstation ? 18 : 19;
    if (minor == 1) return workstation ? 20 : 21;
    return 255;
  }
  return 255;
}

namespace engine_ini {

void ReadIniValue(DWORD size, const char16_t* section, const char16_t* key, const char16_t* fallback,
                  const std::u16string& file, WCHAR* buffer) {
  DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer, size, file.c_str());
  // A list of names (no section or no key) ends in two zeros, a value in one.
  if (size > 0 && n == size - ((section && key) ? 1 : 2)) throw IniError{kIniBufferTooSmall};
  if (fallback && std::u16string_view(buffer, n) == fallback) throw IniError{kIniValueMissing};
}

std::u16string ReadIniString(const std::u16string& file, const char16_t* section, const std::u16string& key,
                             const std::u16string& fallback) {
  std::u16string buffer(1024, u'\0');
  for (;;) {
    try {
      ReadIniValue(static_cast<DWORD>(buffer.size()), section, key.c_str(), fallback.c_str(), file, buffer.data());
      return buffer.substr(0, buffer.find(u'\0'));
    } catch (const IniError& e) {
      if (e.code == kIniValueMissing) return fallback;
      buffer.assign(buffer.size() * 2, u'\0');
    }
  }
}

INT ReadIniInt(const std::u16string& file, const char16_t* section, const std::u16string& key, INT fallback) {
  std::u16string def = pal::Format(u"%d", fallback);
  WCHAR buffer[256] = {};
  try {
    ReadIniValue(256, section, key.c_str(), def.c_str(), file, buffer);
  } catch (const IniError&) {
    return fallback;
  }
  // Decimal: leading blanks, one sign, digits up to the first other character;
  // a number beyond the 32-bit range gives the default.
  const WCHAR* p = buffer;
  while (*p == u' ' || *p == u'\t') ++p;
  const bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  int64_t value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    value = value * 10 + (*p - u'0');
    if (value > int64_t{INT_MAX} + 1) return fallback;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return fallback;
  return static_cast<INT>(value);
}

INT SectionKeyCount(const std::u16string& file, const char16_t* section) {
  std::u16string names(4096, u'\0');
  DWORD n = 0;
  for (;;) {
    const DWORD size = static_cast<DWORD>(names.size());
    n = GetPrivateProfileStringW(section, nullptr, u"", names.data(), size, file.c_str());
    if (n + 2 < size) break;
    names.assign(names.size() * 2, u'\0');
  }
  INT keys = 0;
  for (size_t at = 0; at < n; at = names.find(u'\0', at) + 1) ++keys;
  return keys;
}

INT BoundedCount(const std::u16string& file, const char16_t* section, const char16_t* countKey, INT count) {
  if (count <= 0) return count;
  const INT keys = SectionKeyCount(file, section);
  if (count <= keys) return count;
  CLogStream log;
  const CLogInfo& info = ModuleLogInfo();
  OpenLogStream(info, log);
  WriteLog(log, info, TRUE, TRUE, u"Error: Key \"%s\", section \"%s\" counts %d entries, the section holds %d keys",
           countKey, section, count, keys);
  return keys;
}

void LogMissingKey(const std::u16string& key, const char16_t* section) {
  CLogStream log;
  const CLogInfo& info = ModuleLogInfo();
  OpenLogStream(info, log);
  WriteLog(log, info, TRUE, TRUE, u"Error: Cannot get value from key \"%s\", section \"%s\"", key.c_str(), section);
}

BOOL ReadSettingText(const CEngineSettings& settings, const char16_t* section, const std::u16string& key, bool log,
                     std::u16string& out) {
  WCHAR buffer[260] = {};
  DWORD n = GetPrivateProfileStringW(section, key.c_str(), u"", buffer, 260, settings.iniPath.c_str());
  out.assign(buffer, n < 260 ? n : 259);
  if (out.empty()) {
    if (log) LogMissingKey(key, section);
    return FALSE;
  }
  return TRUE;
}

BOOL ReadSettingNumber(const CEngineSettings& settings, const char16_t* section, const std::u16string& key, INT& out) {
  std::u16string text;
  if (!ReadSettingText(settings, section, key, true, text)) return FALSE;
  out = ToDecimal(text);
  return TRUE;
}

BOOL ReadSettingIntInList(const CEngineSettings& settings, const char16_t* section, const std::u16string& key,
                          INT& out, const CDeviceSupportInfo& info) {
  std::u16string text;
  if (!ReadSettingText(settings, section, key, true, text)) return FALSE;
  const INT value = ToDecimal(text);
  if (!IsValueInList(info.faxCountries, value)) return FALSE;
  out = value;
  return TRUE;
}

BOOL IsNullText(const std::u16string& text) { return text == u"NULL"; }

}  // namespace engine_ini

using namespace engine_ini;

CEngineSettings::CEngineSettings() : CEngineSettings(EngineIni()) {}
CEngineSettings::CEngineSettings(std::u16string path) : iniPath(std::move(path)) {}

BOOL CEngineSettings::Load() {
  try {
    return LoadUnguarded() ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

bool CEngineSettings::LoadUnguarded() {
  if (!FileExists(iniPath)) return false;
  const std::u16string& f = iniPath;

  pjlVerification = EqualsNoCase(ReadIniString(f, kGeneral, u"SEND_PJL_VERIFICATION", u""), u"OFF") ? 0 : 1;
  std::u16string net = ReadIniString(f, kGeneral, u"NET_TYPE", u"");
  netType = EqualsNoCase(net, u"WIRED") ? 0 : EqualsNoCase(net, u"WIRELESS") ? 1 : 2;

  auto read_names = [&](const char16_t* countKey, const char16_t* pattern, const char16_t* single,
                        std::vector<std::u16string>& out) {
    INT n = BoundedCount(f, kSetting, countKey, ReadIniInt(f, kSetting, countKey, 0));
    for (INT i = 0; i < n; ++i) out.push_back(ReadIniString(f, kSetting, Key(pattern, i), u""));
    if (n == 0) {
      std::u16string one = ReadIniString(f, kSetting, single, u"");
      if (!one.empty()) out.push_back(one);
    }
  };
  read_names(u"MODEL_NAME_NUM", u"MODEL_NAME_%d", u"ModelName", modelNames);
  manufacturer = ReadIniString(f, kSetting, u"SUPPORT_MANUFACTURER", u"");
  read_names(u"DEFAULT_NAME_NUM", u"DEFAULT_NAME_%d", u"DefaultName", defaultNames);
  searchTimeOut = ReadIniInt(f, kSetting, u"SearchTimeOut", -1000);
  // The PIN, and the one used when the INI names none: both settings; the
  // second keeps the value the engine always had when it is missing.
  auto read_pin = [&](const char16_t* key, char (&out)[51]) {
    out[0] = '\0';
    std::u16string pin = ReadIniString(f, kSetting, key, u"");
    if (pin.empty() || pin.size() >= 50) return;
    size_t b = pin.find_first_not_of(u' '), e = pin.find_last_not_of(u' ');
    pin = b == std::u16string::npos ? std::u16string() : pin.substr(b, e - b + 1);
    int n = WideCharToMultiByte(CP_ACP, 0, pin.c_str(), static_cast<int>(pin.size()), out, 50, nullptr, nullptr);
    out[n > 0 ? n : 0] = '\0';
  };
  read_pin(u"PinDummy", pinDummy);
  read_pin(u"DefaultWpsPin", defaultWpsPin);
  if (!defaultWpsPin[0]) std::snprintf(defaultWpsPin, sizeof defaultWpsPin, "%s", kDefaultWpsPinValue);
  webPack = ReadIniInt(f, kSetting, u"WebPack", -1000) > 0 ? 1 : 0;

  auto read_usb = [&](const char16_t* countKey, const char16_t* pattern, std::vector<std::u16string>& out) {
    INT n = BoundedCount(f, kUsbSearch, countKey, ReadIniInt(f, kUsbSearch, countKey, -1000));
    for (INT i = 0; i < n; ++i) {
      std::u16string key = Key(pattern, i);
      std::u16string text = ReadIniString(f, kUsbSearch, key, u"NULL");
      if (text.empty()) {
        LogMissingKey(key, kUsbSearch);
        return false;
      }
      out.push_back(text);
    }
    return true;
  };
  if (!read_usb(u"LOCATION_INFO_NUM", u"LOCATION_INFO_%u", usbLocations)) return false;
  if (!read_usb(u"USB_ID_NUM", u"USB_ID_%u", usbIds)) return false;

  for (int i = 0;; ++i) {
    std::u16string text = ReadIniString(f, u"LANGUAGE", Key(u"lan%d", i), u"");
    if (text.empty()) break;
    LONG lang = ToDecimal(text);
    if (lang > 0) installLanguages.push_back(lang);
  }

  INT os = static_cast<INT>(GetOSVersionType());
  softwareList.osCode = os;
  scanSoftwareList.osCode = os;
  scanSoftwareList.software.clear();
  scanSoftwareList.softwareUsb.clear();
  scanSoftwareList.updates.clear();
  LANGID lang = NormalizeLangId(GetSystemDefaultLangID());
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  BYTE productType = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v)) ? v.wProductType : 0;
  const char16_t* softwareSection = nullptr;
  const char16_t* scanSection = nullptr;
  if (os >= 20 && productType == VER_NT_WORKSTATION) {
    softwareSection = u"Install Software Win7";
    scanSection = u"SCAN  Win7";
  } else if (os == 18 || (os >= 19 && productType != VER_NT_WORKSTATION)) {
    softwareSection = u"Install Software Vista_Server";
    scanSection = u"SCAN Vista_Server";
  }
  if (softwareSection) {
    LoadSoftwareTitles(softwareSection, lang);
    softwareList.count = BoundedCount(f, softwareSection, u"Count", ReadIniInt(f, softwareSection, u"Count", -1000));
    for (INT i = 0; i < softwareList.count; ++i) {
      std::u16string key = Key(u"Software_%d", i);
      std::u16string text = ReadIniString(f, softwareSection, key, u"NULL");
      if (text.empty()) {
        LogMissingKey(key, softwareSection);
        return false;
      }
      softwareList.software.push_back(text);
      std::u16string update = ReadIniString(f, softwareSection, Key(u"Software_UPDATE_%d", i), u"NULL");
      if (!update.empty()) softwareList.updates.push_back(update);
    }
    scanSoftwareList.count = BoundedCount(f, scanSection, u"Count", ReadIniInt(f, scanSection, u"Count", -1000));
    for (INT i = 0; i < scanSoftwareList.count; ++i) {
      auto add = [&](const char16_t* pattern, std::vector<std::u16string>& out) {
        std::u16string text = ReadIniString(f, scanSection, Key(pattern, i), u"NULL");
        if (!text.empty()) out.push_back(text);
      };
      add(u"ScanSoftware_%d", scanSoftwareList.software);
      add(u"ScanSoftwareUSB_%d", scanSoftwareList.softwareUsb);
      add(u"ScanSoftware_UPDATE_%d", scanSoftwareList.updates);
    }
  }
  return true;
}

BOOL CEngineSettings::LoadSoftwareTitles(const std::u16string& section, LANGID lang) {
  try {
    if (!FileExists(iniPath)) return FALSE;
    INT count = BoundedCount(iniPath, section.c_str(), u"Count", ReadIniInt(iniPath, section.c_str(), u"Count", -1000));
    auto read = [&](const char16_t* name, INT i) {
      std::u16string text = ReadIniString(iniPath, section.c_str(), pal::Format(u"%s_%d.%d", name, i, lang), u"NULL");
      if (IsNullText(text)) text = ReadIniString(iniPath, section.c_str(), pal::Format(u"%s_%d", name, i), u"NULL");
      return text;
    };
    for (INT i = 0; i < count; ++i) {
      std::u16string title = read(u"Software_title", i);
      if (IsNullText(title)) return FALSE;
      std::u16string description = read(u"Software_desc", i);
      if (IsNullText(description)) description.clear();
      SoftwareTitleInfo info{};
      engine::CopyToField(info.title, title);
      engine::CopyToField(info.description, description);
      info.index = i;
      softwareTitles.push_back(info);
    }
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

BOOL CEngineSettings::LoadLogging() {
  if (!FileExists(iniPath)) return FALSE;
  logEnabled = EqualsNoCase(ReadIniString(iniPath, u"Logging", u"LogEnabled", u""), u"ON") ? 1 : 0;
  logFile = ReadIniString(iniPath, u"Logging", u"LogFile", u"log\\setupengine.log");
  return TRUE;
}

BOOL CEngineSettings::LoadSwDiscovery() {
  if (!FileExists(iniPath)) return FALSE;
  wsdRunner = EqualsNoCase(ReadIniString(iniPath, u"SW Discovery", u"WSD_EXE", u""), u"ON") ? 1 : 0;
  return TRUE;
}

BOOL LoadDeviceSupportInfo(const CEngineSettings* settings, CDeviceSupportInfo* info, const CConnectionState* state) {
  try {
    if (!settings || !info || !state || settings->iniPath.empty()) return FALSE;
    const CEngineSettings& s = *settings;
    CDeviceSupportInfo& d = *info;
    LoadFeatures(s, d);
    if (!LoadConnectionTypes(s, d)) return FALSE;
    if (d.features & kFeatureWireless) {
      if (!ReadSwitch(s, u"CHECK_WPS_PBC", d.checkWpsPbc)) return FALSE;
      if (!ReadSwitch(s, u"CHECK_WLAN_ICON", d.checkWlanIcon)) return FALSE;
    }
    d.version = 0;
    ReadSettingInt(s, kGeneral, u"VERSION", d.version, false);
    std::vector<std::u16string> list;
    if (d.connectionTypes & kSupportUsb) {
      if (d.version >= 4) {
        if (!ReadIndexedList(s, kUsbSearch, u"DEVICEID_MDL_NUM", u"DEVICEID_MDL_%u", list, true)) return FALSE;
        Append(d.deviceIdModels, list);
      } else {
        if (!ReadIndexedList(s, kUsbSearch, u"LOCATION_INFO_NUM", u"LOCATION_INFO_%u", list, true)) return FALSE;
        Append(d.usbLocations, list);
        if (!ReadIndexedList(s, kUsbSearch, u"USB_ID_NUM", u"USB_ID_%u", list, true)) return FALSE;
        Append(d.usbIds, list);
      }
    }
    if (d.connectionTypes & kSupportNet) {
      if (d.version >= 4) {
        if (!ReadIndexedList(s, kNetSearch, u"SYSOBJECTID_NUM", u"MODEL_NAME_%u", list, true)) return FALSE;
        Append(d.netModelNames, list);
      }
      if (!ReadIndexedList(s, kNetSearch, u"SYSOBJECTID_NUM", u"SYSOBJECTID_%u", list, true)) return FALSE;
      Append(d.sysObjectIds, list);
    }
    if ((d.features & kFeatureIp) && !LoadConnectTest(s, d)) return FALSE;
    if ((d.features & kFeaturePanel) && !LoadPanelLanguages(s, d)) return FALSE;
    if ((d.features & kFeatureWireless) && !LoadWireless(s, d)) return FALSE;
    if ((d.features & kFeatureFax) && !LoadFax(s, d)) return FALSE;
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

BOOL BuildFaxDefaults(const CEngineSettings* settings, const CDeviceSupportInfo* info, FaxSettingsRecord* record) {
  if (!settings || !info || !record) return FALSE;
  *record = FaxSettingsRecord{};
  INT country = -1, lineType = 1, tonePulse = 1, receiveMode = 2, drpd = 4;
  if (!ReadSettingIntInList(*settings, kFax, u"FAX_COUNTRY_DEFAULT", country, *info) && !info->faxCountries.empty())
    country = info->faxCountries.front();
  auto read = [&](const char16_t* key, const std::vector<INT>& list, INT& out) {
    if (!ReadSettingNumber(*settings, kFax, key, out) && !list.empty()) out = list.front();
  };
  read(u"FAX_LINETYPE_DEFAULT", info->faxLineTypes, lineType);
  read(u"FAX_TONEPULSE_DEFAULT", info->faxTonePulse, tonePulse);
  read(u"FAX_RECIEVEMODE_DEFAULT", info->faxReceiveModes, receiveMode);
  read(u"FAX_DRPDPATTERN_DEFAULT", info->faxDrpdPatterns, drpd);
  record->faxFunction = 1;
  record->country = country;
  record->lineType = lineType;
  record->dialType = tonePulse;
  record->receiveMode = receiveMode;
  record->drpdPattern = drpd;
  return TRUE;
}
