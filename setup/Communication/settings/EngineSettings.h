// The engine INI (beside the engine module, same name with ".ini"): the
// printer family the engine serves, its features and connections, the device
// settings' allowed values and defaults, the languages of the installation,
// logging and the software offered per Windows generation.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "settings/LangId.h"

// The WPS PIN the engine sends when its INI names neither PinDummy nor
// DefaultWpsPin.
inline constexpr char kDefaultWpsPinValue[] = "12345670";

// The engine module's path with every ".dll" replaced by ".ini".
std::u16string EngineIni();
// The folder of the host program followed by "ComDLL\"; empty when the
// program's path cannot be read.
std::u16string EngineComDllFolder();

// The OS version code: 0 unknown, 1-3 Windows 9x, 11-17 NT 3.51 to Server
// 2003, 18/19 Vista and Server 2008, 20/21 Windows 7 and Server 2008 R2, 255
// anything newer.
UINT GetOSVersionType();


struct SoftwareList {
  INT count = 0;
  INT osCode = 0;
  std::vector<std::u16string> software;
  std::vector<std::u16string> updates;
};

struct ScanSoftwareList {
  INT count = 0;
  INT osCode = 0;
  std::vector<std::u16string> software;
  std::vector<std::u16string> softwareUsb;
  std::vector<std::u16string> updates;
};

struct SoftwareTitleInfo {
  WCHAR title[512];
  WCHAR description[2050];
  INT index;
};

class CEngineSettings {
 public:
  // Reads nothing yet; the path defaults to the engine's own INI.
  CEngineSettings();
  explicit CEngineSettings(std::u16string iniPath);

  BOOL Load();
  BOOL LoadLogging();
  BOOL LoadSwDiscovery();
  BOOL LoadSoftwareTitles(const std::u16string& section, LANGID lang);

  INT searchTimeOut = 120;
  std::vector<std::u16string> modelNames;
  std::u16string manufacturer;
  std::vector<std::u16string> defaultNames;
  char pinDummy[51] = {};
  // The WPS PIN sent when PinDummy is empty ("DefaultWpsPin"; the value
  // below when the INI has none). A secret: never logged.
  char defaultWpsPin[51] = {};
  BOOL pjlVerification = 1;
  INT netType = 2;
  BOOL webPack = 0;
  BOOL wsdRunner = 0;
  BOOL logEnabled = 0;
  std::u16string logFile;
  std::vector<std::u16string> usbLocations;
  std::vector<std::u16string> usbIds;
  std::vector<INT> installLanguages;
  SoftwareList softwareList;
  ScanSoftwareList scanSoftwareList;
  std::vector<SoftwareTitleInfo> softwareTitles;
  std::u16string iniPath;

 private:
  bool LoadUnguarded();
};

enum SupportFeature : DWORD { kFeatureIp = 1, kFeatureWireless = 2, kFeatureFax = 4, kFeaturePanel = 8 };
enum SupportConnection : DWORD { kSupportUsb = 1, kSupportNet = 2 };

class CDeviceSupportInfo {
 public:
  std::vector<std::u16string> deviceIdModels;
  std::vector<std::u16string> netModelNames;
  std::vector<std::u16string> sysObjectIds;
  std::vector<std::u16string> usbLocations;
  std::vector<std::u16string> usbIds;
  DWORD features = 0;
  std::vector<LANGID> panelLanguages;
  std::vector<INT> faxCountries;
  std::vector<INT> faxLineTypes;
  std::vector<INT> faxTonePulse;
  std::vector<INT> faxReceiveModes;
  std::vector<INT> faxDrpdPatterns;
  BOOL checkWlStick = 0;
  BOOL apUsbDiscovery = 0;
  BOOL checkWirelessSetting = 0;
  BOOL checkWpsPbc = 0;
  BOOL checkWlanIcon = 0;
  INT sendTimeOut = 20000;
  INT preWirelessStatusWait = 2000;
  INT totalTimeOut = 90000;
  INT initialTimeOut = 5000;
  INT scanningTimeOut = 30000;
  INT connectingTimeOut = 40000;
  INT version = 0;
  DWORD connectionTypes = 0;
  DWORD connectTestModes = 0;
  INT connectTestInterval = 5000;
};

// The engine object's connection state: flags, the device support data, the
// engine log context and a working target.
struct CConnectionState;

BOOL LoadDeviceSupportInfo(const CEngineSettings* settings, CDeviceSupportInfo* info, const CConnectionState* state);
BOOL BuildFaxDefaults(const CEngineSettings* settings, const CDeviceSupportInfo* info, FaxSettingsRecord* record);

// The INI read helpers.
namespace engine_ini {
// The errors the INI reads raise: the buffer was too small for the value, or
// the value equals the default text (the key is missing).
inline constexpr HRESULT kIniBufferTooSmall = static_cast<HRESULT>(0x80040310);
inline constexpr HRESULT kIniValueMissing = static_cast<HRESULT>(0x80040312);
struct IniError {
  HRESULT code;
};
// GetPrivateProfileStringW of `size` characters into `buffer`; raises
// kIniBufferTooSmall when the value filled the buffer and kIniValueMissing when
// it equals the default exactly.
void ReadIniValue(DWORD size, const char16_t* section, const char16_t* key, const char16_t* fallback,
                  const std::u16string& file, WCHAR* buffer);
// GetPrivateProfileStringW into a buffer that doubles until the value fits;
// a value equal to the default counts as missing and gives the default.
std::u16string ReadIniString(const std::u16string& file, const char16_t* section, const std::u16string& key,
                             const std::u16string& fallback);
// The value as a decimal number; the default when missing or out of range.
INT ReadIniInt(const std::u16string& file, const char16_t* section, const std::u16string& key, INT fallback);
// The number of keys the section holds.
INT SectionKeyCount(const std::u16string& file, const char16_t* section);
// A list's count as its count key gives it, bounded by the keys its section
// holds: a list has no more entries than its section has keys, and a count
// beyond them must not keep the engine asking for keys that are not there.
// A count cut to the keys gets a log line.
INT BoundedCount(const std::u16string& file, const char16_t* section, const char16_t* countKey, INT count);
// The value read with an empty default into 260 characters; empty: FALSE and,
// with `log`, the missing-key line.
BOOL ReadSettingText(const CEngineSettings& settings, const char16_t* section, const std::u16string& key, bool log,
                     std::u16string& out);
// The value as a decimal number (missing: logged, FALSE, `out` unchanged).
BOOL ReadSettingNumber(const CEngineSettings& settings, const char16_t* section, const std::u16string& key, INT& out);
// The same, kept only when it is one of the loaded fax countries.
BOOL ReadSettingIntInList(const CEngineSettings& settings, const char16_t* section, const std::u16string& key,
                          INT& out, const CDeviceSupportInfo& info);
void LogMissingKey(const std::u16string& key, const char16_t* section);
BOOL IsNullText(const std::u16string& text);
}  // namespace engine_ini
