#include "engine/ParamDeserializer.h"

#include <cstdlib>
#include <functional>
#include <span>

#include "engine/EngineLog.h"
#include "engine/EngineXmlReader.h"
#include "pal/codepage.h"
#include "pal/debug.h"

using engine::EqualsNoCase;
using engine::ToDecimal;

namespace {

struct Title {
  std::u16string_view text;
  INT code;
};

constexpr Title kConnectionTitles[] = {
    {u"USB Connection", kConnectionUsb},
    {u"Network Connection", kConnectionNetwork},
    {u"WSD Connection", kConnectionWsd},
    {u"WPS Static-PIN Connection", kConnectionWpsStaticPin},
    {u"USB Connection for Wi-Fi Setup", kConnectionUsbWifiSetup},
    {u"Network Connection Include WSD", kConnectionNetworkWithWsd},
    {u"Use an Existing Port", kConnectionExistingPort},
};

// The connections an "Exist older" question may name.
constexpr Title kQuestionConnections[] = {
    {u"USB Connection", 1},
    {u"Network Connection", 2},
    {u"WPS Static-PIN Connection", 4},
    {u"USB Connection for Wi-Fi Setup", 5},
    {u"Network Connection Include WSD", 6},
};

constexpr Title kQuestionTitles[] = {
    {u"WLAN option", 1},
    {u"WPS-PBC button", 2},
    {u"WLAN icon on the panel", 3},
    {u"WLAN check function", 4},
    {u"Reboot the device", 5},
    {u"Reboot the OS", 6},
    {u"Exist older printer driver", 7},
    {u"Exist older scanner driver", 8},
    {u"Exist older pcl printer driver", 9},
    {u"Exist older oloren printer driver", 10},
    {u"Exist older ostrel printer driver", 11},
    {u"Exist older fax printer driver", 12},
    {u"Exist older ps printer driver", 13},
    {u"Exist older ps_j2 printer driver", 14},
    {u"Exist older ps_h2 printer driver", 15},
    {u"Exist older pcl_v4 printer driver", 16},
    {u"Exist older ps_h3 printer driver", 17},
};

constexpr Title kGetTitles[] = {
    {u"Panel Language List", kGetPanelLanguageList},
    {u"Wireless Protocol List", kGetWirelessProtocolList},
    {u"IP Mode List", kGetIpModeList},
    {u"IPv4 Mode List", kGetIpv4ModeList},
    {u"Fax Country List", kGetFaxCountryList},
    {u"Fax Line Type List", kGetFaxLineTypeList},
    {u"Fax Tone Pulse List", kGetFaxTonePulseList},
    {u"Fax Receive Mote List", kGetFaxReceiveModeList},
    {u"Fax DRPD Pattern List", kGetFaxDrpdPatternList},
    {u"Current Fax Settings", kGetCurrentFaxSettings},
    {u"Wireless Connect Test Result", kGetWirelessConnectTestResult},
    {u"Available Wireless Profile", kGetAvailableWirelessProfile},
    {u"Installed Software Path", kGetInstalledSoftwarePath},
    {u"Installable Software List", kGetInstallableSoftwareList},
    {u"PDL List", kGetPdlList},
    {u"Model List", kGetModelList},
};

constexpr Title kEnumTitles[] = {{u"Access Point List", kEnumAccessPointList}};

constexpr Title kSetTitles[] = {
    {u"Set IP Address Settings", kSetIpAddressSettings},
    {u"Set Wireless Network Settings", kSetWirelessNetworkSettings},
    {u"Set Wireless Network Profile", kSetWirelessNetworkProfile},
    {u"Start Wireless Network Connection Test", kSetStartWirelessTest},
    {u"Quit Wireless Network Connection Test", kSetQuitWirelessTest},
    {u"Set Fax Settings", kSetFaxSettings},
    {u"Set Panel Language", kSetPanelLanguage},
    {u"Installation Language", kSetInstallationLanguage},
};

constexpr Title kActionTitles[] = {
    {u"Print IP Address Settings Report", kActionPrintIpReport},
    {u"Print Wireless Network Settings Report", kActionPrintWirelessReport},
    {u"Print Fax Settings Report", kActionPrintFaxReport},
    {u"Send Settings", kActionSendSettings},
    {u"Detect Device on the network", kActionDetectDevice},
    {u"Reboot Device", kActionRebootDevice},
    {u"Store Drivers", kActionStoreDrivers},
    {u"Install Printer Driver", kActionInstallPrinterDriver},
    {u"Install Scanner Driver", kActionInstallScannerDriver},
    {u"Install Software", kActionInstallSoftware},
    {u"Print Testpage", kActionPrintTestpage},
    {u"Activate PnP", kActionActivatePnp},
    {u"Activate PnP-X", kActionActivatePnpX},
    {u"Update Printer Driver", kActionUpdatePrinterDriver},
    {u"Update Scanner Driver", kActionUpdateScannerDriver},
    {u"Update Software", kActionUpdateSoftware},
};

struct PdlPart {
  std::u16string_view word;
  DWORD bit;
};
constexpr PdlPart kPdlParts[] = {
    {u"PCL", kPdlPcl},     {u"PS", kPdlPs},         {u"FAX", kPdlFax},       {u"SCAN", kPdlScan},
    {u"V4", kPdlV4},       {u"OLOREN", kPdlOloren}, {u"HB", kPdlHb},         {u"PS_J2", kPdlPsJ2},
    {u"PS_H2", kPdlPsH2},  {u"OSTREL", kPdlOstrel}, {u"PS_H3", kPdlPsH3},    {u"TIFF", kPdlTiff},
};

const Title* Match(std::span<const Title> titles, std::u16string_view text) {
  for (const auto& t : titles)
    if (EqualsNoCase(t.text, text)) return &t;
  return nullptr;
}

std::u16string Read(CEngineXmlReader& reader, const char16_t* path) { return reader.ReadNode(path).text; }
bool IsOn(CEngineXmlReader& reader, const char16_t* path) { return EqualsNoCase(Read(reader, path), u"ON"); }

// Logging readers write a start line, then "value:" and an end line.
struct ReaderLog {
  const char16_t* name;
  bool logging;
  CLogStream stream;

  ReaderLog(const char16_t* reader, bool on) : name(reader), logging(on) {
    if (!logging) return;
    OpenLogStream(ModuleLogInfo(), stream);
    WriteLog(stream, ModuleLogInfo(), TRUE, TRUE, u"    %s start", name);
  }
  void Value(BOOL value, bool withEnd) {
    if (!logging) return;
    WriteLog(stream, ModuleLogInfo(), TRUE, TRUE, u"    value: %s", value ? u"TRUE" : u"FALSE");
    if (withEnd) WriteLog(stream, ModuleLogInfo(), TRUE, TRUE, u"    %s end", name);
  }
};

// The frame every reader shares: load, run the reader's body, and turn a COM
// error into a message on the debugger output and FALSE.
BOOL RunReader(const char16_t* name, bool logging, bool endOnLoadFailure, const WCHAR* text,
               const std::function<bool(CEngineXmlReader&)>& body) {
  ReaderLog log(name, logging);
  try {
    CEngineXmlReader reader;
    if (!reader.Load(text ? text : u"")) {
      log.Value(FALSE, endOnLoadFailure);
      return FALSE;
    }
    BOOL result = body(reader) ? TRUE : FALSE;
    log.Value(result, true);
    return result;
  } catch (const ComError& e) {
    OutputDebugStringW(e.Message().c_str());
  } catch (...) {
    OutputDebugStringW(u"request reader: out of memory");
  }
  return FALSE;
}

BOOL ReadCode(const char16_t* name, const WCHAR* text, std::span<const Title> titles, INT& code) {
  return RunReader(name, false, true, text, [&](CEngineXmlReader& reader) {
    const Title* t = Match(titles, Read(reader, u"root/title"));
    if (!t) return false;
    code = t->code;
    return true;
  });
}

bool TitleIs(CEngineXmlReader& reader, std::u16string_view title) {
  return EqualsNoCase(Read(reader, u"root/title"), title);
}

bool ReadIpPart(CEngineXmlReader& reader, IpAddressSettings& s) {
  std::u16string mode = Read(reader, u"root/ip_address_settings/mode");
  if (EqualsNoCase(mode, u"Dual Stack")) s.ipMode = 1;
  else if (EqualsNoCase(mode, u"IPV4")) s.ipMode = 2;
  else if (EqualsNoCase(mode, u"IPV6")) s.ipMode = 3;
  else return false;
  if (s.ipMode == 1 || s.ipMode == 2) {
    std::u16string v4 = Read(reader, u"root/ip_address_settings/ipv4_settings/mode");
    if (EqualsNoCase(v4, u"DHCP")) s.ipv4Mode = 1;
    else if (EqualsNoCase(v4, u"Fixed IP")) s.ipv4Mode = 2;
    else if (EqualsNoCase(v4, u"Auto IP")) s.ipv4Mode = 3;
    if (EqualsNoCase(v4, u"Fixed IP")) {
      s.ipv4Address = Read(reader, u"root/ip_address_settings/ipv4_settings/fixed_ipv4/ip_address/string");
      s.subnetMask = Read(reader, u"root/ip_address_settings/ipv4_settings/fixed_ipv4/subnet_mask/string");
      s.defaultGateway = Read(reader, u"root/ip_address_settings/ipv4_settings/fixed_ipv4/default_gateway/string");
    }
  }
  if (s.ipMode == 1 || s.ipMode == 3) {
    s.ipv6Manual = IsOn(reader, u"root/ip_address_settings/ipv6_settings/manual_address") ? 1 : 0;
    if (s.ipv6Manual) {
      s.ipv6Address = Read(reader, u"root/ip_address_settings/ipv6_settings/manual_ipv6/ip_address/string");
      s.ipv6PrefixLength = ToDecimal(Read(reader, u"root/ip_address_settings/ipv6_settings/manual_ipv6/prefix/string"));
      s.ipv6Gateway = Read(reader, u"root/ip_address_settings/ipv6_settings/manual_ipv6/gateway_address/string");
    }
  }
  return true;
}

void ReadWirelessPart(CEngineXmlReader& reader, WirelessNetworkSettings& s) {
  s.ssid = Read(reader, u"root/wireless_network_settings/ssid/string");
  std::u16string type = Read(reader, u"root/wireless_network_settings/network_type");
  if (EqualsNoCase(type, u"Infrastructure")) s.networkType = 0;
  else if (EqualsNoCase(type, u"Adhoc")) s.networkType = 1;
  std::u16string encryption = Read(reader, u"root/wireless_network_settings/security/encryption");
  const char16_t* key = u"root/wireless_network_settings/security/shared_key/string";
  if (EqualsNoCase(encryption, u"open")) {
    s.security = 1;
  } else if (EqualsNoCase(encryption, u"WEP")) {
    s.security = 2;
    s.wepKey = Read(reader, key);
    s.keyIndex = ToDecimal(Read(reader, u"root/wireless_network_settings/security/index/value"));
  } else if (EqualsNoCase(encryption, u"WPA-PSK-AES")) {
    s.security = 3;
    s.passPhrase = Read(reader, key);
  } else if (EqualsNoCase(encryption, u"Mixed Mode-PSK")) {
    s.security = 4;
    s.passPhrase = Read(reader, key);
  }
}

BOOL ReadSoftware(const char16_t* name, std::u16string_view title, const WCHAR* text, SoftwareRequest& r) {
  return RunReader(name, false, true, text, [&](CEngineXmlReader& reader) {
    if (!TitleIs(reader, title)) return false;
    r.kind = kRequestSoftware;
    r.path = Read(reader, u"root/settings/path/string");
    r.id = ToDecimal(Read(reader, u"root/settings/id"));
    return true;
  });
}

}  // namespace

BOOL CParamDeserializer::XMLEnumTarget(const WCHAR* text, INT& connectionKind) {
  return RunReader(u"CParamDeserializer::XMLEnumTarget", true, false, text, [&](CEngineXmlReader& reader) {
    const Title* t = Match(kConnectionTitles, Read(reader, u"root/title"));
    if (!t) return false;
    connectionKind = t->code;
    return true;
  });
}

BOOL CParamDeserializer::XMLEnumTargetCommunityName(const WCHAR* text, SnmpSearchOptions& options) {
  return RunReader(u"CParamDeserializer::XMLEnumTargetCommunityName", true, false, text, [&](CEngineXmlReader& reader) {
    for (const auto& [value, name] : reader.ReadNode(u"root/network_connection/snmp_version").attributes)
      if (name == u"ver" && !value.empty()) engine::CopyToField(options.version, value);
    XmlNodeValue option = reader.ReadNode(u"root/network_connection/snmp_version/snmp_opt_attr");
    for (const auto& [value, name] : option.attributes)
      if (name == u"name" && !value.empty()) options.options[value] = option.text;
    return true;
  });
}

BOOL CParamDeserializer::XMLDeviceRecord(const WCHAR* text, DeviceRecord& record) {
  record = DeviceRecord{};
  return RunReader(u"CParamDeserializer::XMLDeviceRecord", false, true, text, [&](CEngineXmlReader& reader) {
    engine::CopyToField(record.model, Read(reader, u"root/device/model"));
    engine::CopyToField(record.macText, Read(reader, u"root/device/mac/string"));
    engine::CopyToField(record.ipv4Text, Read(reader, u"root/device/ip/string"));
    engine::CopyToField(record.ipv6Text, Read(reader, u"root/device/ipv6/string"));
    engine::CopyToField(record.usbPortName, Read(reader, u"root/device/usb_port_name/string"));
    engine::CopyToField(record.nodeName, Read(reader, u"root/device/node_name/string"));
    engine::CopyToField(record.uncName, Read(reader, u"root/device/unc_name/string"));
    engine::CopyToField(record.existPortName, Read(reader, u"root/device/exist_port_name/string"));
    engine::CopyToField(record.portName, Read(reader, u"root/other/port_name/string"));
    record.usingWsd = IsOn(reader, u"root/device/using_wsd/string") ? 1 : 0;
    return true;
  });
}

BOOL CParamDeserializer::XMLIs(const WCHAR* text, QueryRequest& query) {
  return RunReader(u"CParamDeserializer::XMLIs", false, true, text, [&](CEngineXmlReader& reader) {
    const Title* t = Match(kQuestionTitles, Read(reader, u"root/title"));
    if (!t) return false;
    query.question = t->code;
    if (t->code == 2) query.model = Read(reader, u"root/wps-pbc_button/model");
    if (t->code == 3) query.model = Read(reader, u"root/wlan_icon_on_the_panel/model");
    if (t->code >= 7) {
      // Codes 9 to 17 ask as the printer driver question does.
      const char16_t* element = t->code == 8 ? u"exist_older_scanner_driver" : u"exist_older_printer_driver";
      std::u16string base = u"root/" + std::u16string(element);
      query.model = Read(reader, (base + u"/model").c_str());
      const Title* c = Match(kQuestionConnections, Read(reader, (base + u"/connection").c_str()));
      if (!c) return false;
      query.connection = c->code;
    }
    return true;
  });
}

BOOL CParamDeserializer::XMLGet(const WCHAR* text, INT& code) {
  return ReadCode(u"CParamDeserializer::XMLGet", text, kGetTitles, code);
}

BOOL CParamDeserializer::XMLEnum(const WCHAR* text, INT& code) {
  return ReadCode(u"CParamDeserializer::XMLEnum", text, kEnumTitles, code);
}

BOOL CParamDeserializer::XMLSet(const WCHAR* text, INT& code) {
  return ReadCode(u"CParamDeserializer::XMLSet", text, kSetTitles, code);
}

BOOL CParamDeserializer::XMLAction(const WCHAR* text, INT& code) {
  return ReadCode(u"CParamDeserializer::XMLAction", text, kActionTitles, code);
}

BOOL CParamDeserializer::XMLSetIPAddressSettings(const WCHAR* text, IpAddressSettings& settings) {
  return RunReader(u"CParamDeserializer::XMLSetIPAddressSettings", false, true, text, [&](CEngineXmlReader& reader) {
    if (!TitleIs(reader, u"Set IP Address Settings")) return false;
    settings.kind = kRequestIpSettings;
    return ReadIpPart(reader, settings);
  });
}

BOOL CParamDeserializer::XMLSetWirelessNetworkSettings(const WCHAR* text, WirelessSetupSettings& settings) {
  return RunReader(u"CParamDeserializer::XMLSetWirelessNetworkSettings", false, true, text,
                   [&](CEngineXmlReader& reader) {
                     if (!TitleIs(reader, u"Set Wireless Network Settings")) return false;
                     settings.wireless.kind = kRequestWirelessSettings;
                     ReadWirelessPart(reader, settings.wireless);
                     return ReadIpPart(reader, settings.ip);
                   });
}

BOOL CParamDeserializer::XMLStartWirelessConnectionTest(const WCHAR* text, WirelessNetworkSettings& settings) {
  return RunReader(u"CParamDeserializer::XMLStartWirelessConnectionTest", false, true, text,
                   [&](CEngineXmlReader& reader) {
                     if (!TitleIs(reader, u"Start Wireless Network Connection Test")) return false;
                     settings.kind = kRequestWirelessTest;
                     ReadWirelessPart(reader, settings);
                     return true;
                   });
}

BOOL CParamDeserializer::XMLSetFaxSettings(const WCHAR* text, FaxSettingsRequest& request) {
  return RunReader(u"CParamDeserializer::XMLSetFaxSettings", false, true, text, [&](CEngineXmlReader& reader) {
    if (!TitleIs(reader, u"Set Fax Settings")) return false;
    request.kind = kRequestFaxSettings;
    FaxSettingsRecord& f = request.fax;
    auto pair = [&](const std::u16string& base, WCHAR(&name)[kFaxTextChars], INT& value) {
      engine::CopyToField(name, Read(reader, (base + u"/string").c_str()));
      value = ToDecimal(Read(reader, (base + u"/value").c_str()));
    };
    pair(u"root/fax_settings/country", f.countryName, f.country);
    pair(u"root/fax_settings/line_type", f.lineTypeName, f.lineType);
    pair(u"root/fax_settings/tone_palse", f.dialTypeName, f.dialType);
    pair(u"root/fax_settings/receive_mode/mode", f.receiveModeName, f.receiveMode);
    pair(u"root/fax_settings/receive_mode/drpd_pattern", f.drpdPatternName, f.drpdPattern);
    engine::CopyToField(f.headerName, Read(reader, u"root/fax_settings/header_name/string"));
    engine::CopyToField(f.g3Id, Read(reader, u"root/fax_settings/fax_number/string"));
    return true;
  });
}

BOOL CParamDeserializer::XMLSetPanelLanguage(const WCHAR* text, LanguageRequest& request) {
  return RunReader(u"CParamDeserializer::XMLSetPanelLanguage", false, true, text, [&](CEngineXmlReader& reader) {
    if (!TitleIs(reader, u"Set Panel Language")) return false;
    request.kind = kRequestLanguage;
    request.lang = static_cast<LANGID>(ToDecimal(Read(reader, u"root/panel_language/language/id")));
    return true;
  });
}

BOOL CParamDeserializer::XMLInstallationLanguage(const WCHAR* text, LanguageRequest& request) {
  return RunReader(u"CParamDeserializer::XMLInstallationLanguage", false, true, text, [&](CEngineXmlReader& reader) {
    if (!TitleIs(reader, u"Installation Language")) return false;
    request.kind = kRequestLanguage;
    // Read through the ANSI code page. The installer writes the id as "0x0409";
    // older requests carry it in decimal, so both forms are taken.
    std::u16string id = Read(reader, u"root/installation_language/language/id");
    char narrow[64] = {};
    WideCharToMultiByte(CP_ACP, 0, id.c_str(), -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    const char* digits = narrow;
    while (*digits == ' ' || *digits == '\t') ++digits;
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    request.lang = static_cast<LANGID>(std::strtol(hex ? digits + 2 : digits, nullptr, hex ? 16 : 10));
    return true;
  });
}

BOOL CParamDeserializer::XMLActionInstallPrinterDriver(const WCHAR* text, InstallPrinterSettings& s) {
  const char16_t* name = u"CParamDeserializer::XMLActionInstallPrinterDriver";
  ReaderLog log(name, true);
  try {
    CEngineXmlReader reader;
    if (!reader.Load(text ? text : u"") || !TitleIs(reader, u"Install Printer Driver")) {
      log.Value(FALSE, true);
      return FALSE;
    }
    s.kind = kRequestInstallPrinter;
    s.printerName = Read(reader, u"root/settings/printer_name/string");
    s.portName = Read(reader, u"root/settings/port_name/string");
    static constexpr Title kPortTypes[] = {{u"DPU", 1}, {u"UNC", 2},   {u"LPT", 3},    {u"USB", 4},
                                           {u"WSD", 5}, {u"OTHER", 6}, {u"Default", 0}};
    if (const Title* t = Match(kPortTypes, Read(reader, u"root/settings/port_type/string"))) s.portType = t->code;
    s.defaultPrinter = IsOn(reader, u"root/settings/default_printer/mode") ? 1 : 0;
    std::u16string duplex = Read(reader, u"root/settings/duplex/mode");
    s.duplexMode = EqualsNoCase(duplex, u"Simplex") ? 1 : EqualsNoCase(duplex, u"Duplex") ? 2 : 0;
    s.share = IsOn(reader, u"root/settings/share/mode") ? 1 : 0;
    s.shareName = Read(reader, u"root/settings/share/share_name/string");
    s.manual = IsOn(reader, u"root/settings/manual/mode") ? 1 : 0;
    s.serverSetup = IsOn(reader, u"root/settings/server_setup/mode") ? 1 : 0;
    s.wsd = IsOn(reader, u"root/settings/wsd/mode") ? 1 : 0;
    s.driverKinds = 0;
    for (const auto& part : engine::Split(Read(reader, u"root/settings/driver_type/string"), u'|'))
      for (const auto& pdl : kPdlParts)
        if (!part.empty() && EqualsNoCase(part, pdl.word)) s.driverKinds |= pdl.bit;
    WriteLog(log.stream, ModuleLogInfo(), FALSE, FALSE, u"installInfo.DefaultPrinter = %d", s.defaultPrinter);
    log.Value(TRUE, true);
    return TRUE;
  } catch (const ComError& e) {
    OutputDebugStringW(e.Message().c_str());
  } catch (...) {
    OutputDebugStringW(u"request reader: out of memory");
  }
  return FALSE;
}

BOOL CParamDeserializer::XMLActionInstallSoftware(const WCHAR* text, SoftwareRequest& request) {
  return ReadSoftware(u"CParamDeserializer::XMLActionInstallSoftware", u"Install Software", text, request);
}

BOOL CParamDeserializer::XMLActionUpdateSoftware(const WCHAR* text, SoftwareRequest& request) {
  return ReadSoftware(u"CParamDeserializer::XMLActionUpdateSoftware", u"Update Software", text, request);
}
