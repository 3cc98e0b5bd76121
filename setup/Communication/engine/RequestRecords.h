// The records that the request reader fills from a request. The first member
// of each, the kind, tells which record it is.
#pragma once

#include <map>
#include <string>

#include "engine/EngineTypes.h"

enum RequestKind : INT {
  kRequestIpSettings = 1,
  kRequestWirelessSettings = 2,
  kRequestWirelessTest = 4,
  kRequestFaxSettings = 6,
  kRequestLanguage = 7,
  kRequestInstallPrinter = 10,
  kRequestSoftware = 12,
};

// The SNMP part of a search request.
struct SnmpSearchOptions {
  WCHAR version[512];
  std::map<std::u16string, std::u16string> options;
};

// An Is question: its code, the connection of the "Exist older" questions
// and the model asked about.
struct QueryRequest {
  INT question = 0;
  INT connection = 0;
  std::u16string model;
};

struct WirelessNetworkSettings {
  INT kind;
  std::u16string ssid;
  INT networkType;
  INT security;
  INT keyIndex;
  std::u16string wepKey;
  std::u16string passPhrase;
};

struct IpAddressSettings {
  INT kind;
  INT ipMode;
  INT ipv4Mode;
  std::u16string ipv4Address;
  std::u16string subnetMask;
  std::u16string defaultGateway;
  INT ipv6Manual;
  std::u16string ipv6Address;
  INT ipv6PrefixLength;
  std::u16string ipv6Gateway;
  std::u16string spare;
};

struct WirelessSetupSettings {
  WirelessNetworkSettings wireless;
  IpAddressSettings ip;
};

struct FaxSettingsRequest {
  INT kind;
  FaxSettingsRecord fax;
};

struct LanguageRequest {
  INT kind;
  LANGID lang;
};

struct InstallPrinterSettings {
  INT kind;
  DWORD driverKinds;
  std::u16string printerName;
  std::u16string portName;
  INT portType;
  std::u16string shareName;
  BOOL defaultPrinter;
  BOOL manual;
  BOOL serverSetup;
  INT duplexMode;
  BOOL share;
  BOOL wsd;
};

struct SoftwareRequest {
  INT kind;
  std::u16string path;
  INT id;
};

// Codes of the request titles, per export.
enum GetCode : INT {
  kGetPanelLanguageList = 1,
  kGetWirelessProtocolList,
  kGetIpModeList,
  kGetIpv4ModeList,
  kGetFaxCountryList,
  kGetFaxLineTypeList,
  kGetFaxTonePulseList,
  kGetFaxReceiveModeList,
  kGetFaxDrpdPatternList,
  kGetCurrentFaxSettings,
  kGetWirelessConnectTestResult,
  kGetAvailableWirelessProfile,
  kGetInstalledSoftwarePath,
  kGetInstallableSoftwareList,
  kGetPdlList,
  kGetModelList,
};

enum SetCode : INT {
  kSetIpAddressSettings = 1,
  kSetWirelessNetworkSettings,
  kSetWirelessNetworkProfile,
  kSetStartWirelessTest,
  kSetQuitWirelessTest,
  kSetFaxSettings,
  kSetPanelLanguage,
  kSetInstallationLanguage,
};

enum ActionCode : INT {
  kActionPrintIpReport = 1,
  kActionPrintWirelessReport = 2,
  kActionPrintFaxReport = 3,
  kActionSendSettings = 4,
  kActionDetectDevice = 5,
  kActionRebootDevice = 6,
  kActionStoreDrivers = 7,
  kActionInstallPrinterDriver = 10,
  kActionInstallScannerDriver = 11,
  kActionInstallSoftware = 12,
  kActionPrintTestpage = 13,
  kActionActivatePnp = 14,
  kActionActivatePnpX = 15,
  kActionUpdatePrinterDriver = 16,
  kActionUpdateScannerDriver = 17,
  kActionUpdateSoftware = 18,
};

enum EnumCode : INT { kEnumAccessPointList = 1 };
