#include "client/EngineRequest.h"

#include <algorithm>
#include <array>

#include "engine/XmlText.h"
#include "pal/strings.h"

namespace {

constexpr std::u16string_view kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// Writes the element tree under root: each start tag at depth d after 4 x d
// blanks, and so the end tags of elements with children; no line breaks.
class RequestWriter {
 public:
  RequestWriter() {
    text_ = kDeclaration;
    text_ += u"<root>";
  }
  RequestWriter& Open(std::u16string_view name, std::u16string_view attributes = {}) {
    ++depth_;
    Indent();
    text_ += u'<';
    text_ += name;
    text_ += attributes;
    text_ += u'>';
    return *this;
  }
  RequestWriter& Close(std::u16string_view name) {
    Indent();
    EndTag(name);
    --depth_;
    return *this;
  }
  // A leaf element with text already escaped (or a fixed word).
  RequestWriter& Leaf(std::u16string_view name, std::u16string_view text) {
    ++depth_;
    Indent();
    text_ += u'<';
    text_ += name;
    text_ += u'>';
    text_ += text;
    EndTag(name);
    --depth_;
    return *this;
  }
  // An element holding `string` and `value` leaves.
  RequestWriter& Pair(std::u16string_view name, std::u16string_view string, std::u16string_view value) {
    return Open(name).Leaf(u"string", string).Leaf(u"value", value).Close(name);
  }
  RequestWriter& StringOnly(std::u16string_view name, std::u16string_view string) {
    return Open(name).Leaf(u"string", string).Close(name);
  }
  RequestWriter& Raw(std::u16string_view text) {
    text_ += text;
    return *this;
  }
  std::u16string Finish() {
    text_ += u"</root>";
    return std::move(text_);
  }

 private:
  void Indent() { text_.append(static_cast<size_t>(4 * depth_), u' '); }
  void EndTag(std::u16string_view name) {
    text_ += u"</";
    text_ += name;
    text_ += u'>';
  }
  std::u16string text_;
  int depth_ = 0;
};

RequestWriter Titled(std::u16string_view title) {
  RequestWriter writer;
  writer.Leaf(u"title", title);
  return writer;
}

std::u16string Esc(std::u16string_view text) { return EngineXmlEscape(text); }
std::u16string Esc(const WCHAR* field) { return EngineXmlEscape(pal::WideView(field)); }
std::u16string Number(long value) { return pal::Format(u"%ld", value); }
std::u16string_view OnOff(BOOL flag) { return flag ? u"On" : u"Off"; }

std::u16string_view Pick(DWORD code, std::initializer_list<std::u16string_view> names, DWORD first = 1) {
  if (code < first || code - first >= names.size()) return {};
  return names.begin()[code - first];
}

std::u16string_view IpModeName(DWORD mode) { return Pick(mode, {u"Dual Stack", u"IPv4", u"IPv6"}); }
std::u16string_view Ipv4ModeName(DWORD mode) { return Pick(mode, {u"DHCP", u"Fixed IP", u"Auto IP"}); }

// The ip_address_settings block of both IP requests; the wireless request
// writes its flag in mixed case, "0" as the IPv6 values and the prefix with %ld.
void WriteIpSettings(RequestWriter& w, const IpAddressSettings& s, bool wireless) {
  w.Open(u"ip_address_settings").Leaf(u"mode", IpModeName(s.m_dwIpMode));
  w.Open(u"ipv4_settings").Leaf(u"mode", Ipv4ModeName(s.m_dwIpv4Mode)).Open(u"fixed_ipv4");
  w.Pair(u"ip_address", Esc(s.m_strIpv4Address), u"");
  w.Pair(u"subnet_mask", Esc(s.m_strSubnetMask), u"");
  w.Pair(u"default_gateway", Esc(s.m_strDefaultGateway), u"");
  w.Close(u"fixed_ipv4").Close(u"ipv4_settings");
  w.Open(u"ipv6_settings");
  w.Leaf(u"manual_address", wireless ? OnOff(s.m_bManualIpv6) : (s.m_bManualIpv6 ? u"ON" : u"OFF"));
  w.Open(u"manual_ipv6");
  std::u16string_view ipv6Value = wireless ? u"0" : u"";
  std::u16string prefix = wireless ? pal::Format(u"%ld", static_cast<long>(s.m_nPrefixLength))
                                   : pal::Format(u"%d", static_cast<int>(s.m_nPrefixLength));
  w.Pair(u"ip_address", Esc(s.m_strIpv6Address), ipv6Value);
  w.Pair(u"prefix", prefix, prefix);
  w.Pair(u"gateway_address", Esc(s.m_strIpv6Gateway), ipv6Value);
  w.Close(u"manual_ipv6").Close(u"ipv6_settings").Close(u"ip_address_settings");
}

bool IpModesKnown(const IpAddressSettings& s) {
  return !IpModeName(s.m_dwIpMode).empty() && !Ipv4ModeName(s.m_dwIpv4Mode).empty();
}

void WriteWirelessPart(RequestWriter& w, const WirelessNetworkSettings& s) {
  w.Open(u"wireless_network_settings");
  w.StringOnly(u"ssid", Esc(s.m_strSsid));
  w.Leaf(u"network_type", Pick(s.m_dwNetworkType, {u"Infrastructure", u"Adhoc"}, 0));
  w.Open(u"security");
  w.Leaf(u"encryption", Pick(s.m_dwEncryption, {u"open", u"WEP", u"WPA-PSK-AES", u"Mixed Mode-PSK"}));
  std::u16string index;
  if (s.m_dwKeyIndex == 0)
    index = u"Auto";
  else if (s.m_dwKeyIndex <= 4)
    index = pal::Format(u"%lu", static_cast<unsigned long>(s.m_dwKeyIndex));
  w.Pair(u"index", index, pal::Format(u"%d", static_cast<int>(s.m_dwKeyIndex)));
  std::u16string key;
  if (s.m_dwEncryption == 2)
    key = Esc(s.m_strWepKey);
  else if (s.m_dwEncryption == 3 || s.m_dwEncryption == 4)
    key = Esc(s.m_strPassPhrase);
  w.StringOnly(u"shared_key", key);
  w.Close(u"security").Close(u"wireless_network_settings");
}

// The title, then a block holding one element with one escaped string.
std::u16string OneStringRequest(std::u16string_view title, std::u16string_view block, std::u16string_view element,
                                std::u16string_view text) {
  RequestWriter w = Titled(title);
  w.Open(block).StringOnly(element, Esc(text)).Close(block);
  return w.Finish();
}

}  // namespace

void CopyToField(WCHAR* field, size_t size, std::u16string_view text) {
  if (size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, field);
  field[n] = 0;
}

std::u16string EngineXmlEscape(std::u16string_view text) { return EscapeXmlText(text); }

namespace {

bool AllPrintable(std::u16string_view text) {
  for (char16_t c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool AllHexDigits(std::u16string_view text) {
  for (char16_t c : text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  return true;
}

}  // namespace

bool IsValidWepKey(std::u16string_view key) {
  switch (key.size()) {
    case 5:
    case 13:
      return AllPrintable(key);
    case 10:
    case 26:
      return AllHexDigits(key);
    default:
      return false;
  }
}

bool IsValidPassPhrase(std::u16string_view phrase) {
  if (phrase.size() == 64) return AllHexDigits(phrase);
  return phrase.size() >= 8 && phrase.size() <= 63 && AllPrintable(phrase);
}

std::u16string_view ConnectionTitle(DWORD kind) {
  return Pick(kind, {u"USB Connection", u"Network Connection", u"WSD Connection", u"WPS Static-PIN Connection",
                     u"USB Connection for Wi-Fi Setup", u"Network Connection Include WSD", u"Use an Existing Port"});
}

std::u16string TitleOnlyRequest(std::u16string_view title) { return Titled(title).Finish(); }

BOOL BuildEnumTargetRequest(DWORD connectionKind, std::u16string& out) {
  out.clear();
  std::u16string_view title = ConnectionTitle(connectionKind);
  if (title.empty()) return FALSE;
  out = TitleOnlyRequest(title);
  return TRUE;
}

BOOL BuildEnumTargetSnmpRequest(DWORD connectionKind, const std::u16string& snmpVersion,
                                const std::map<std::u16string, std::u16string>& options, std::u16string& out) {
  out.clear();
  if (connectionKind < 1 || connectionKind > 6) return FALSE;
  RequestWriter w = Titled(ConnectionTitle(connectionKind));
  w.Open(u"network_connection").Open(u"snmp_version", u" ver=\"" + Esc(snmpVersion) + u"\"");
  for (const auto& [name, value] : options)
    w.Raw(u"<snmp_opt_attr name=\"" + Esc(name) + u"\">" + Esc(value) + u"</snmp_opt_attr>");
  w.Close(u"snmp_version").Close(u"network_connection");
  out = w.Finish();
  return TRUE;
}

BOOL BuildTargetInfoXml(const DeviceRecord& d, std::u16string& out) {
  out.clear();
  RequestWriter w;
  w.Open(u"device").Leaf(u"model", Esc(d.m_szModelName));
  w.Pair(u"mac", Esc(d.m_szMacAddress), Esc(d.m_szMacValue));
  w.Pair(u"ip", Esc(d.m_szIpAddress), Esc(d.m_szIpValue));
  w.Pair(u"ipv6", Esc(d.m_szIpv6Address), Esc(d.m_szIpv6Value));
  w.StringOnly(u"usb_port_name", Esc(d.m_szUsbPortName));
  w.StringOnly(u"node_name", Esc(d.m_szNodeName));
  w.StringOnly(u"unc_name", Esc(d.m_szUncName));
  w.StringOnly(u"using_wsd", d.m_bUsingWsd ? u"ON" : u"OFF");
  w.StringOnly(u"exist_port_name", Esc(d.m_szExistPortName));
  w.Close(u"device");
  w.Open(u"other").StringOnly(u"port_name", Esc(d.m_szPortName)).Close(u"other");
  out = w.Finish();
  return TRUE;
}

BOOL BuildQueryRequest(const QuerySettings& query, std::u16string& out) {
  out.clear();
  static constexpr std::array<std::u16string_view, 17> kTitles = {
      u"WLAN option",
      u"WPS-PBC button",
      u"WLAN icon on the panel",
      u"WLAN check function",
      u"Reboot the device",
      u"Reboot the OS",
      u"Exist older printer driver",
      u"Exist older scanner driver",
      u"Exist older pcl printer driver",
      u"Exist older oloren printer driver",
      u"Exist older ostrel printer driver",
      u"Exist older fax printer driver",
      u"Exist older ps printer driver",
      u"Exist older ps_j2 printer driver",
      u"Exist older ps_h2 printer driver",
      u"Exist older pcl_v4 printer driver",
      u"Exist older ps_h3 printer driver",
  };
  const DWORD kind = query.m_dwQueryKind;
  if (kind < 1 || kind > kTitles.size()) return FALSE;
  std::u16string model = Esc(query.m_szModelName);
  RequestWriter w = Titled(kTitles[kind - 1]);
  if (kind == 2 || kind == 3) {
    std::u16string_view block = kind == 2 ? u"wps-pbc_button" : u"wlan_icon_on_the_panel";
    w.Open(block).Leaf(u"model", model).Close(block);
  } else if (kind >= 7) {
    // No question about older drivers over WSD: the engine cannot tell them apart there.
    const DWORD connection = query.m_dwConnectionKind;
    if (connection < 1 || connection > 6 || connection == 3) return FALSE;
    std::u16string_view block = kind == 8 ? u"exist_older_scanner_driver" : u"exist_older_printer_driver";
    w.Open(block).Leaf(u"model", model).Leaf(u"connection", ConnectionTitle(connection)).Close(block);
  }
  out = w.Finish();
  return TRUE;
}

BOOL BuildInstallationLanguageRequest(LANGID lang, std::u16string& out) {
  out.clear();
  std::u16string_view name;
  for (const auto& entry : InstallationLanguageTable())
    if (entry.id == lang) {
      name = entry.name;
      break;
    }
  RequestWriter w = Titled(u"Installation Language");
  w.Open(u"installation_language").Open(u"language");
  w.Leaf(u"string", name).Leaf(u"id", pal::Format(u"0x%04x", static_cast<unsigned>(lang)));
  w.Close(u"language").Close(u"installation_language");
  out = w.Finish();
  return TRUE;
}

BOOL BuildSetIpAddressRequest(const IpAddressSettings& settings, std::u16string& out) {
  out.clear();
  if (!IpModesKnown(settings)) return FALSE;
  RequestWriter w = Titled(u"Set IP Address Settings");
  WriteIpSettings(w, settings, false);
  out = w.Finish();
  return TRUE;
}

BOOL BuildSetWirelessSettingsRequest(const WirelessSetupSettings& settings, std::u16string& out) {
  out.clear();
  if (!IpModesKnown(settings.m_ip)) return FALSE;
  RequestWriter w = Titled(u"Set Wireless Network Settings");
  WriteWirelessPart(w, settings.m_wireless);
  WriteIpSettings(w, settings.m_ip, true);
  out = w.Finish();
  return TRUE;
}

BOOL BuildSetWirelessProfileRequest(const std::u16string& ssid, std::u16string& out) {
  out = OneStringRequest(u"Set Wireless Network Profile", u"wireless_network_profile", u"ssid", ssid);
  return TRUE;
}

BOOL BuildStartWirelessTestRequest(const WirelessNetworkSettings& settings, std::u16string& out) {
  out.clear();
  RequestWriter w = Titled(u"Start Wireless Network Connection Test");
  WriteWirelessPart(w, settings);
  out = w.Finish();
  return TRUE;
}

BOOL BuildSetFaxSettingsRequest(const FaxSettings& s, std::u16string& out) {
  out.clear();
  RequestWriter w = Titled(u"Set Fax Settings");
  w.Open(u"fax_settings");
  w.Pair(u"country", Esc(s.m_szCountryName), Number(s.m_nCountry));
  w.Pair(u"line_type", Esc(s.m_szLineTypeName), Number(s.m_nLineType));
  w.Pair(u"tone_palse", Esc(s.m_szTonePulseName), Number(s.m_nTonePulse));
  w.Open(u"receive_mode");
  w.Pair(u"mode", Esc(s.m_szReceiveModeName), Number(s.m_nReceiveMode));
  w.Pair(u"drpd_pattern", Esc(s.m_szDrpdPatternName), Number(s.m_nDrpdPattern));
  w.Close(u"receive_mode");
  w.Pair(u"header_name", Esc(s.m_szHeaderName), u"");
  w.Pair(u"fax_number", Esc(s.m_szFaxNumber), u"");
  w.Close(u"fax_settings");
  out = w.Finish();
  return TRUE;
}

BOOL BuildInstallPrinterDriverRequest(const InstallPrinterSettings& s, std::u16string& out) {
  out.clear();
  static constexpr std::pair<DWORD, std::u16string_view> kKinds[] = {
      {1, u"PCL"}, {256, u"HB"},  {2, u"PS"},    {512, u"PS_J2"},   {1024, u"PS_H2"},   {4096, u"PS_H3"},
      {4, u"FAX"}, {8, u"SCAN"},  {16, u"V4"},   {64, u"OLOREN"},   {2048, u"OSTREL"},  {8192, u"TIFF"},
  };
  std::u16string kinds;
  for (const auto& [bit, name] : kKinds) {
    if (!(s.m_dwPdlKinds & bit)) continue;
    if (!kinds.empty()) kinds += u'|';
    kinds += name;
  }
  std::u16string_view portType = Pick(s.m_dwPortType, {u"DPU", u"UNC", u"LPT", u"USB", u"OTHER", u"WSD"});
  if (portType.empty()) portType = u"Default";
  RequestWriter w = Titled(u"Install Printer Driver");
  w.Open(u"settings");
  w.StringOnly(u"printer_name", Esc(s.m_strPrinterName));
  w.StringOnly(u"port_name", Esc(s.m_strPortName));
  w.StringOnly(u"port_type", portType);
  w.Open(u"default_printer").Leaf(u"mode", OnOff(s.m_bDefaultPrinter)).Close(u"default_printer");
  w.Open(u"share").Leaf(u"mode", OnOff(s.m_bShare)).StringOnly(u"share_name", Esc(s.m_strShareName)).Close(u"share");
  w.Open(u"manual").Leaf(u"mode", OnOff(s.m_bManualPort)).Close(u"manual");
  w.StringOnly(u"driver_type", kinds);
  w.Open(u"server_setup").Leaf(u"mode", OnOff(s.m_bServerSetup)).Close(u"server_setup");
  w.Open(u"wsd").Leaf(u"mode", OnOff(s.m_bWsd)).Close(u"wsd");
  w.Close(u"settings");
  out = w.Finish();
  return TRUE;
}

BOOL BuildInstallSoftwareRequest(const std::u16string& path, std::u16string& out) {
  out = OneStringRequest(u"Install Software", u"settings", u"path", path);
  return TRUE;
}
