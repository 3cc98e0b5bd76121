// The records the engine keeps per found printer and per target, and the
// small text helpers every part of the engine shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

// Connection kinds of an EnumTarget request.
enum ConnectionKind : int {
  kConnectionUsb = 1,
  kConnectionNetwork = 2,
  kConnectionWsd = 3,
  kConnectionWpsStaticPin = 4,
  kConnectionUsbWifiSetup = 5,
  kConnectionNetworkWithWsd = 6,
  kConnectionExistingPort = 7,
};

// Driver kinds (bit set).
enum PdlKind : DWORD {
  kPdlPcl = 0x1,
  kPdlPs = 0x2,
  kPdlFax = 0x4,
  kPdlScan = 0x8,
  kPdlV4 = 0x10,
  kPdlOloren = 0x40,
  kPdlHb = 0x100,
  kPdlPsJ2 = 0x200,
  kPdlPsH2 = 0x400,
  kPdlOstrel = 0x800,
  kPdlPsH3 = 0x1000,
  kPdlTiff = 0x2000,
};

// One found printer: fixed-width, zero-padded UTF-16 fields, copied whole.
struct DeviceRecord {
  WCHAR model[255];
  WCHAR macText[255];
  WCHAR macValue[255];
  WCHAR ipv4Text[255];
  WCHAR ipv4Value[255];
  WCHAR ipv6Text[255];
  WCHAR ipv6Value[255];
  WCHAR portName[512];
  WCHAR usbPortName[512];
  WCHAR nodeName[512];
  WCHAR uncName[512];
  INT usingWsd;
  WCHAR existPortName[512];
};

constexpr size_t kFaxTextChars = 512;

struct FaxSettingsRecord {
  INT faxFunction;
  WCHAR countryName[kFaxTextChars];
  INT country;
  WCHAR lineTypeName[kFaxTextChars];
  INT lineType;
  WCHAR dialTypeName[kFaxTextChars];
  INT dialType;
  WCHAR receiveModeName[kFaxTextChars];
  INT receiveMode;
  WCHAR drpdPatternName[kFaxTextChars];
  INT drpdPattern;
  WCHAR headerName[kFaxTextChars];
  WCHAR g3Id[kFaxTextChars];
};

struct CWirelessSettings {
  std::u16string ssid;
  INT networkType = 0;
  INT security = 0;
  INT keyIndex = 0;
  std::u16string wepKey;
  std::u16string passPhrase;
};

// IPv4 numbers hold the first octet in the most significant byte.
struct CIPAddressSettings {
  INT ipMode = 2;
  INT ipv4Mode = 1;
  DWORD ipv4Address = 0;
  DWORD subnetMask = 0xFF000000;
  DWORD defaultGateway = 0;
  INT ipv6Manual = 0;
  std::u16string ipv6Address;
  INT ipv6PrefixLength = 64;
  std::u16string ipv6Gateway;
};

// One target and the settings to send to it.
struct CTargetInfo {
  INT selected = 0;
  INT connectionKind = -1;
  INT ipCommandStyle = -1;
  std::u16string macAddress;
  INT ipv6 = 0;
  std::u16string ipv4Address;
  std::u16string ipv6Address;
  std::u16string devicePath;
  INT usbPortNumber = 0;
  std::u16string model;
  std::u16string nodeName;
  INT matchable = 1;
  CWirelessSettings wireless;
  CIPAddressSettings ip;
  FaxSettingsRecord fax{};
  DWORD panelLanguage = 1033;
  INT snmpVersionCode = 0;
  std::u16string community;
  INT wsd = 0;
};

namespace engine {

// Copies text into a fixed field of `chars` characters, cut to chars - 1 and
// zero-padded.
template <size_t N>
void CopyToField(WCHAR (&field)[N], std::u16string_view text) {
  size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : u'\0';
}

// The text of a zero-terminated field, never reading past its end.
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::u16string(field, n);
}

// Compares without regard to case (the ASCII letters and the rest of the
// layer's case rules).
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// A decimal number as the C library reads a wide text into a long: leading
// blanks and a sign, digits up to the first other character, 0 without any.
LONG ToDecimal(std::u16string_view text);

// The pieces of text between separators, in order; empty pieces are kept.
std::vector<std::u16string> Split(std::u16string_view text, char16_t separator);

}  // namespace engine
