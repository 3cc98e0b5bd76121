// The request reader: one reader per request kind turns a request document
// into the codes and records the handlers work with. Every reader answers
// FALSE for a text that is no well-formed document or whose title it does
// not know.
#pragma once

#include "engine/EngineTypes.h"
#include "engine/RequestRecords.h"

class CParamDeserializer {
 public:
  static BOOL XMLEnumTarget(const WCHAR* text, INT& connectionKind);
  static BOOL XMLEnumTargetCommunityName(const WCHAR* text, SnmpSearchOptions& options);
  static BOOL XMLDeviceRecord(const WCHAR* text, DeviceRecord& record);
  static BOOL XMLIs(const WCHAR* text, QueryRequest& query);
  static BOOL XMLGet(const WCHAR* text, INT& code);
  static BOOL XMLEnum(const WCHAR* text, INT& code);
  static BOOL XMLSet(const WCHAR* text, INT& code);
  static BOOL XMLSetIPAddressSettings(const WCHAR* text, IpAddressSettings& settings);
  static BOOL XMLSetWirelessNetworkSettings(const WCHAR* text, WirelessSetupSettings& settings);
  static BOOL XMLStartWirelessConnectionTest(const WCHAR* text, WirelessNetworkSettings& settings);
  static BOOL XMLSetFaxSettings(const WCHAR* text, FaxSettingsRequest& request);
  static BOOL XMLSetPanelLanguage(const WCHAR* text, LanguageRequest& request);
  static BOOL XMLInstallationLanguage(const WCHAR* text, LanguageRequest& request);
  static BOOL XMLAction(const WCHAR* text, INT& code);
  static BOOL XMLActionInstallPrinterDriver(const WCHAR* text, InstallPrinterSettings& settings);
  static BOOL XMLActionInstallSoftware(const WCHAR* text, SoftwareRequest& request);
  static BOOL XMLActionUpdateSoftware(const WCHAR* text, SoftwareRequest& request);
};
