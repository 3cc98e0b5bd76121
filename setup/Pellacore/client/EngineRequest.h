// The request documents the installer hands to the setup engine: one line of
// wide-character XML whose root/title names the command, built from the
// settings records of the pages. Every inserted value is escaped; the fixed
// words of the vocabulary go in as they are.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "pal/types.h"
#include "settings/LangId.h"

// One printer as the installer knows it: fixed fields, each cut to its size
// less one character and terminated.
struct DeviceRecord {
  WCHAR m_szModelName[255];
  WCHAR m_szMacAddress[255];
  WCHAR m_szMacValue[255];
  WCHAR m_szIpAddress[255];
  WCHAR m_szIpValue[255];
  WCHAR m_szIpv6Address[255];
  WCHAR m_szIpv6Value[255];
  WCHAR m_szPortName[512];
  WCHAR m_szUsbPortName[512];
  WCHAR m_szNodeName[512];
  WCHAR m_szUncName[512];
  BOOL m_bUsingWsd;
  WCHAR m_szExistPortName[512];
};

struct QuerySettings {
  DWORD m_dwQueryKind;       // 1 to 17
  DWORD m_dwConnectionKind;  // the connection kinds of the titles
  WCHAR m_szModelName[512];
};

struct FaxSettings {
  WCHAR m_szCountryName[512];
  LONG m_nCountry;
  WCHAR m_szLineTypeName[512];
  LONG m_nLineType;
  WCHAR m_szTonePulseName[512];
  LONG m_nTonePulse;
  WCHAR m_szReceiveModeName[512];
  LONG m_nReceiveMode;
  WCHAR m_szDrpdPatternName[512];
  LONG m_nDrpdPattern;
  WCHAR m_szHeaderName[512];
  WCHAR m_szFaxNumber[512];
};

struct IpAddressSettings {
  DWORD m_dwIpMode = 1;    // 1 dual stack, 2 IPv4 only, 3 IPv6 only
  DWORD m_dwIpv4Mode = 1;  // 1 DHCP, 2 fixed address, 3 automatic private address
  std::u16string m_strIpv4Address;
  std::u16string m_strSubnetMask;
  std::u16string m_strDefaultGateway;
  BOOL m_bManualIpv6 = FALSE;
  std::u16string m_strIpv6Address;
  LONG m_nPrefixLength = 0;
  std::u16string m_strIpv6Gateway;
  // The device the settings are for; kept for the list of devices set up in
  // this run, never sent.
  std::u16string m_strMacAddress;
};

struct WirelessNetworkSettings {
  std::u16string m_strSsid;
  DWORD m_dwNetworkType = 0;  // 0 infrastructure, 1 ad hoc
  DWORD m_dwEncryption = 1;   // 1 open, 2 WEP, 3 WPA-PSK-AES, 4 mixed mode PSK
  DWORD m_dwKeyIndex = 0;     // 0 automatic, 1 to 4
  std::u16string m_strWepKey;
  std::u16string m_strPassPhrase;
};

struct WirelessSetupSettings {
  WirelessNetworkSettings m_wireless;
  IpAddressSettings m_ip;
};

// The key rules of the wireless pages, the only check a key gets: a WEP key
// is 5 or 13 printable ASCII characters or 10 or 26 hexadecimal digits; a
// pass phrase is 8 to 63 printable ASCII characters or 64 hexadecimal
// digits.
bool IsValidWepKey(std::u16string_view key);
bool IsValidPassPhrase(std::u16string_view phrase);
// The longest texts the key and network-name boxes take.
inline constexpr int kMaxWepKeyLength = 26;
inline constexpr int kMaxPassPhraseLength = 64;
inline constexpr int kMaxSsidLength = 32;

struct InstallPrinterSettings {
  DWORD m_dwPdlKinds = 0;  // PdlKind bits
  std::u16string m_strPrinterName;
  std::u16string m_strPortName;
  DWORD m_dwPortType = 0;  // 1 DPU, 2 UNC, 3 LPT, 4 USB, 5 other, 6 WSD
  std::u16string m_strShareName;
  BOOL m_bDefaultPrinter = FALSE;
  BOOL m_bManualPort = FALSE;
  BOOL m_bServerSetup = FALSE;
  BOOL m_bShare = FALSE;
  BOOL m_bWsd = FALSE;
};

// The languages by name, shared with the engine's panel languages.
inline std::span<const PanelLanguage> InstallationLanguageTable() { return PanelLanguageTable(); }

// Copies the text into a fixed field of `size` characters: at most size - 1
// of them, then the terminator.
void CopyToField(WCHAR* field, size_t size, std::u16string_view text);
template <size_t N>
void CopyToField(WCHAR (&field)[N], std::u16string_view text) {
  CopyToField(field, N, text);
}

// The text as element content or attribute value: EscapeXmlText, the one
// writer the engine writes its answers with.
std::u16string EngineXmlEscape(std::u16string_view text);
// The title of a connection kind (1 to 7); empty for any other kind.
std::u16string_view ConnectionTitle(DWORD kind);
// The document holding only the title.
std::u16string TitleOnlyRequest(std::u16string_view title);

BOOL BuildEnumTargetRequest(DWORD connectionKind, std::u16string& out);
BOOL BuildEnumTargetSnmpRequest(DWORD connectionKind, const std::u16string& snmpVersion,
                                const std::map<std::u16string, std::u16string>& options, std::u16string& out);
BOOL BuildTargetInfoXml(const DeviceRecord& device, std::u16string& out);
BOOL BuildQueryRequest(const QuerySettings& query, std::u16string& out);
BOOL BuildInstallationLanguageRequest(LANGID lang, std::u16string& out);
BOOL BuildSetIpAddressRequest(const IpAddressSettings& settings, std::u16string& out);
BOOL BuildSetWirelessSettingsRequest(const WirelessSetupSettings& settings, std::u16string& out);
BOOL BuildSetWirelessProfileRequest(const std::u16string& ssid, std::u16string& out);
BOOL BuildStartWirelessTestRequest(const WirelessNetworkSettings& settings, std::u16string& out);
BOOL BuildSetFaxSettingsRequest(const FaxSettings& settings, std::u16string& out);
BOOL BuildInstallPrinterDriverRequest(const InstallPrinterSettings& settings, std::u16string& out);
BOOL BuildInstallSoftwareRequest(const std::u16string& path, std::u16string& out);
