// The set-up INI beside the installer program: read once, completely, into
// gINIFile at start-up; every later reader asks gINIFile, never the file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pal/types.h"

// (LANGID, text) pairs: first the language-neutral value (LANGID 0), then the
// values of the language-specific keys "<key>.<LANGID>".
using LanguageValueList = std::vector<std::pair<LONG, std::u16string>>;

// The entry of the user's default UI language (normalised): the first pair
// after the neutral one with that LANGID, else the neutral value; empty for
// an empty list.
std::u16string UserLanguageEntry(const LanguageValueList& list);
// The same for the language `lang` (a page's).
std::u16string LanguageEntry(const LanguageValueList& list, LANGID lang);

// The languages whose specific keys are read, in this order.
inline constexpr LANGID LocalizedKeyLanguages[] = {1033, 2052, 1028, 1042, 1066, 1054, 1041};

// The driver kinds, one bit each.
enum PdlKind : DWORD {
  PDL_PCL = 1,
  PDL_PS_COLOR = 2,
  PDL_FAX = 4,
  PDL_SCANNER = 8,
  PDL_PCL_V4 = 16,
  PDL_PS_MONO = 32,
  PDL_OLOREN = 64,
  PDL_XPS = 128,
  PDL_HB = 256,
  PDL_PS_J2 = 512,
  PDL_PS_H2 = 1024,
  PDL_OSTREL = 2048,
  PDL_PS_H3 = 4096,
  PDL_TIFF = 8192,
};

// One utility program of a model.
struct SoftwareEntry {
  std::u16string m_strKey;
  LanguageValueList m_vecPaths;
};

struct ModelSettings {
  std::u16string m_strName;
  std::u16string m_strDefaultName;
  BOOL m_bSupportWireless = 0;
  BOOL m_bSupportUsb = 0;
  BOOL m_bSupportEthernet = 0;
  BOOL m_bShowWirelessIcon = 0;
  BOOL m_bConnectionUsb = 0;
  BOOL m_bConnectionNet = 0;
  BOOL m_bFeatureIp = 0;
  BOOL m_bFeatureWireless = 0;
  BOOL m_bFeatureFax = 0;
  BOOL m_bFeaturePanel = 0;
  BOOL m_bFeatureNum = 0;
  DWORD m_dwPdl = 0;
  DWORD m_dwQsPdl = 0;
  LONG m_nScanConnection = 0;  // 0 any, 1 network, 2 USB
  std::map<LONG, std::u16string> m_mapQsSoftware;
  LONG m_nWaitingPrinterRestartTime = 0;
  BOOL m_bSupportUnc = 0;
  BOOL m_bSupportLpt = 0;
  BOOL m_bDeviceAutoReport = 0;
  BOOL m_bCheckNetFramework = 0;
  LONG m_nDriverCount = 0;
  LanguageValueList m_vecManualPath;
  LanguageValueList m_vecScanUtilityQsPath;
  LanguageValueList m_vecSupplyMonitorQsPath;
  std::u16string m_strSupplyMonitorQsParameter;
  std::u16string m_strScanUtilityQsParameter;
  std::u16string m_strScanUtilityDesPath;
  LanguageValueList m_vecDriverCreateToolPath;
  LanguageValueList m_vecDriverCreateToolPathOstrel;
  std::vector<SoftwareEntry> m_vecSoftware;
  std::map<std::u16string, LONG> m_mapSoftwareSelection;

  // Whether the QS supply monitor has a path for the language (or a neutral one).
  bool HasLanguage(LANGID lang) const;
};

class CSetupIni {
 public:
  CSetupIni() = default;

  std::map<std::u16string, ModelSettings> m_mapModels;
  LONG m_nSearchTimeOut = 120;
  std::u16string m_strIntergratedUtilityStartupPath;
  LanguageValueList m_vecIntergratedUtilitySource;
  std::u16string m_strIntergratedUtilityInstaller;
  std::u16string m_strIntergratedUtilityName;
  std::u16string m_strIntergratedUtilityIniFileName;
  std::u16string m_strMutexName;
  BOOL m_nWebPack = 0;
  LONG m_nVersion = 0;
  LanguageValueList m_vecFeaturesPath;
  LanguageValueList m_vecManualSetupUsbPath;
  LanguageValueList m_vecLicensePath;
  LONG m_nWebPackOsType = 0;
  LANGID m_wWebPackLangId = 0;
  DWORD m_dwWebPackPdl = 0;
  LONG m_nTimeCountDown = 0;
  LONG m_nEnableManyModes = 0;
  LONG m_nWsdSearchMode = 1;
  BOOL m_bLogEnabled = 0;
  std::u16string m_strLogFile;
  BOOL m_bDisableUPnP = 0;
  BOOL m_bWebPackInfoValid = 0;
  // What the reading held back (a count larger than its section), for the
  // log once it is open.
  std::vector<std::u16string> m_vecLoadNotes;
  std::vector<LONG> m_vecUiLangIds;
  std::u16string m_strSupportManufacturer;
  std::vector<std::u16string> m_vecSupportModels;
  LONG m_nAdditionalInstallationNum = 0;
  std::vector<std::u16string> m_vecAdditionalSoftware;
  LONG m_nPackType = 0;
  LONG m_nAio = -1;
  BOOL m_bUsbInstallation = 0;
  std::u16string m_strIniPath;
  std::u16string m_strWebPackPdl;
  BOOL m_bQsEnable = 1;
  BOOL m_bNoSoftwareList = 1;
};

// The settings of the whole installer; null before the start-up creates it.
extern std::unique_ptr<CSetupIni> gINIFile;

// One section of one INI file.
class CIniSection {
 public:
  CIniSection(std::u16string file, std::u16string section)
      : m_strFile(std::move(file)), m_strSection(std::move(section)) {}
  std::u16string m_strFile;
  std::u16string m_strSection;
};

enum class ProfileRead { Ok, TooSmall, Absent };

// One read into the caller's buffer (size in characters).
ProfileRead ReadProfileBuffer(const CIniSection& section, const WCHAR* key, const WCHAR* defaultText, WCHAR* buffer,
                              DWORD size);
// The key's value, or the default when the key is absent; no length limit.
std::u16string ReadProfileString(const CIniSection& section, const WCHAR* key, const WCHAR* defaultText = u"");
// The key's value as a decimal number; the default when the key is absent, its
// value is 254 characters or longer, or the number leaves the 32-bit range.
LONG ReadProfileInt(const CIniSection& section, const WCHAR* key, LONG defaultValue);

// Builds settings.m_strIniPath from the program's path; whether it exists.
bool FindSetupIni(CSetupIni& settings);
// Fills gINIFile from the set-up INI; false when it cannot be read.
bool LoadGeneralSettings();
std::u16string GetSetupIniPath();

// Per-model settings.
bool LoadModelSettings(const std::u16string& model);
PdlKind PdlNameToId(std::u16string_view name);
std::u16string PdlIdToName(DWORD kind);
bool ReadNetFrameworkCheck(const std::u16string& model);

// Software list, logging, WSD, LPT and web pack.
bool LoadSoftwareList(const std::u16string& model, ModelSettings& record);
std::u16string GetSoftwareKey(LONG kind);
bool LoadLoggingSettings();
LONG GetWsdSearchMode();
bool GetLptSupport();
bool LoadWebPackInfo(CSetupIni& settings);
DWORD GetWebPackPsKind();
void DropUnsupportedModels(const std::vector<std::u16string>& models);
bool ModelSupportsAnyPdl(const std::u16string& modelKey, const std::vector<std::u16string>& pdlNames);

// The value a page takes from a per-language list: the entry of `lang`
// (trimmed), else the language-neutral entry (LANGID 0, trimmed); empty when
// the list has neither.
std::u16string ValueForLanguage(const LanguageValueList& list, LANGID lang);

// Shared text helpers of the readers.
namespace setup_ini {
// The items of a list separated by `separator` (a comma unless given), empty
// items skipped, not trimmed.
std::vector<std::u16string> SplitItems(std::u16string_view value, char16_t separator = u',');
// The C library's wtol: blanks, one sign, digits up to the first other
// character; no digits give 0. `overflow` tells whether the number left the
// 32-bit range (the result is then clamped).
LONG Wtol(std::u16string_view text, bool* overflow = nullptr);
// A "%d" scan: false when no number starts the text (after blanks).
bool ScanInt(std::u16string_view text, LONG& value);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// The program folder without its trailing backslash; empty when unknown.
std::u16string ProgramFolder();
}  // namespace setup_ini
