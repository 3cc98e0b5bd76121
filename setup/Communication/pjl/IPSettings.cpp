#include "pjl/IPSettings.h"

#include <memory>

#include "engine/CommunicationIml.h"
#include "engine/EngineLog.h"
#include "net/IPv6Utl.h"
#include "net/NetConnect.h"
#include "net/SnmpClient.h"
#include "net/Winsock.h"
#include "pal/debug.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pjl/SettingsJob.h"

namespace {

constexpr char16_t kZeroIPv6[] = u"0000:0000:0000:0000:0000:0000:0000:0000";
constexpr char kIfPhysAddress[] = "1.3.6.1.2.1.2.2.1.6.1";
constexpr int kDetectPasses = 61;
constexpr int kMacAttempts = 7;

constexpr const char16_t* kWiredKeys[CIPSettingsCheck::kKeyCount] = {
    u"VSSTACKMODE", u"IPMODE",       u"IPADDRESS",    u"SNMADDRESS",      u"GTWADDRESS",
    u"VSMANUAL",    u"VSIPADDRESS",  u"VSGTWADDRESS", u"VSAUTOLINKLOCAL", u"VSAUTOGTWADDRESS"};
constexpr const char16_t* kWirelessKeys[CIPSettingsCheck::kKeyCount] = {
    u"WLVSSTACKMODE", u"WLIPMODE",       u"WLIPADDRESS",    u"WLSNMADDRESS",      u"WLGTWADDRESS",
    u"WLVSMANUAL",    u"WLVSIPADDRESS",  u"WLVSGTWADDRESS", u"WLVSAUTOLINKLOCAL", u"WLVSAUTOGTWADDRESS"};

const char16_t* Verb(INT style) { return style == 1 ? u"@PJL SETWLPARAMS" : u"@PJL IWASETTCPIP"; }

// The full form of an IPv6 text in upper case; the zero address when it is
// no address. Only hexadecimal groups and colons reach a command: the text
// itself could end the quoted value and the line.
std::u16string FullIPv6(std::u16string_view text) {
  CIPv6Utl utl;
  std::u16string full;
  if (!utl.ExpandAddress(&full, text)) full = kZeroIPv6;
  for (char16_t& c : full)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return full;
}

void Debug(const char* text) { OutputDebugStringA(text); }

// A plain IPv6 address text as the socket library reads one (no scope, no
// prefix).
bool IsIPv6Address(std::u16string_view text) {
  std::string ansi;
  if (text.empty() || !WideToAnsiString(text, &ansi) || ansi.size() != text.size()) return false;
  const WinsockApi* ws = Winsock();
  unsigned char bytes[16];
  return ws && ws->inet_pton && ws->inet_pton(AF_INET6, ansi.c_str(), bytes) == 1;
}

}  // namespace

const char16_t* StackModeWord(INT ipMode) {
  switch (ipMode) {
    case 1: return u"DUAL";
    case 2: return u"IPV4";
    case 3: return u"IPV6";
    default: return u"";
  }
}

const char16_t* IPv4ModeWord(INT ipv4Mode) {
  switch (ipv4Mode) {
    case 1: return u"DHCP";
    case 2: return u"MANUAL";
    case 3: return u"AUTONET";
    default: return u"";
  }
}

BOOL ParseDottedIPv4(std::u16string_view text, DWORD* address) {
  if (!address) return FALSE;
  DWORD value = 0;
  int octets = 0;
  size_t at = 0;
  while (octets < 4) {
    size_t digits = 0;
    DWORD octet = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && digits < 3) {
      octet = octet * 10 + static_cast<DWORD>(text[at] - u'0');
      ++at;
      ++digits;
    }
    if (digits == 0 || octet > 255) return FALSE;
    value = (value << 8) | octet;
    if (++octets < 4) {
      if (at >= text.size() || text[at] != u'.') return FALSE;
      ++at;
    }
  }
  if (at != text.size()) return FALSE;
  *address = value;
  return TRUE;
}

static BOOL StyleFromReply(CPjlCommand& exchange, INT* style) {
  exchange.lineCursor = 0;
  std::u16string line;
  if (!exchange.GetNextLine(&line)) return FALSE;
  INT found = 1;
  do {
    if (line.find(u"MPC") != std::u16string::npos) found = 0;
  } while (exchange.GetNextLine(&line));
  *style = found;
  return TRUE;
}

BOOL CheckIPCommandStyleUsb(CUSBConnect* usb, const WCHAR* devicePath, INT* style) {
  if (!usb || !style) return FALSE;
  const WCHAR* path = devicePath && *devicePath ? devicePath : nullptr;
  if (!usb->Exchange(path, u"@PJL INFO IWAOPTIONS\r\n", 100, 30, nullptr)) return FALSE;
  return StyleFromReply(usb->exchange, style);
}

BOOL CheckIPCommandStyleNet(std::u16string_view address, INT* style) {
  if (!style) return FALSE;
  auto net = std::make_unique<CNetConnect>();
  if (!net->Exchange(address, u"@PJL INFO IWAOPTIONS\r\n")) return FALSE;
  return StyleFromReply(net->exchange, style);
}

BOOL BuildIPSettingsCommands(std::u16string* job, const CIPAddressSettings& ip, INT style) {
  if (!job || ip.ipMode < 1 || ip.ipMode > 3) return FALSE;
  *job += pal::Format(u"%s VSSTACKMODE=%s\r\n", Verb(style), StackModeWord(ip.ipMode));
  if (ip.ipMode != 3) AppendIPv4Commands(job, ip, style);
  if (ip.ipMode != 2) AppendIPv6Commands(job, ip, style);
  return TRUE;
}

void AppendIPv4Commands(std::u16string* job, const CIPAddressSettings& ip, INT style) {
  if (!job) return;
  const char16_t* verb = Verb(style);
  *job += pal::Format(u"%s IPMODE=%s\r\n", verb, IPv4ModeWord(ip.ipv4Mode));
  if (ip.ipv4Mode != 2) return;
  *job += pal::Format(u"%s IPADDRESS=%08lX\r\n", verb, ip.ipv4Address);
  *job += pal::Format(u"%s SNMADDRESS=%08lX\r\n", verb, ip.subnetMask);
  *job += pal::Format(u"%s GTWADDRESS=%08lX\r\n", verb, ip.defaultGateway);
}

void AppendIPv6Commands(std::u16string* job, const CIPAddressSettings& ip, INT style) {
  if (!job) return;
  const char16_t* verb = Verb(style);
  if (ip.ipv6Manual == 1) {
    *job += pal::Format(u"%s VSMANUAL=%s\r\n", verb, u"ON");
    const std::u16string address =
        pal::Format(u"%s/%lu", FullIPv6(ip.ipv6Address), static_cast<DWORD>(ip.ipv6PrefixLength));
    *job += pal::Format(u"%s VSIPADDRESS=\"%s\"\r\n", verb, address);
    *job += pal::Format(u"%s VSGTWADDRESS=\"%s\"\r\n", verb, FullIPv6(ip.ipv6Gateway));
  } else {
    *job += pal::Format(u"%s VSMANUAL=%s\r\n", verb, u"OFF");
    *job += pal::Format(u"%s VSIPADDRESS=\"%s/0\"\r\n", verb, kZeroIPv6);
    *job += pal::Format(u"%s VSGTWADDRESS=\"%s\"\r\n", verb, kZeroIPv6);
  }
}

BOOL CIPSettingsCheck::ReadPrinterSettings(const std::u16string& devicePath) {
  if (devicePath.empty()) return FALSE;
  CUSBConnect usb;
  if (!usb.Exchange(devicePath.c_str(), u"@PJL INFO IWATCPIP\r\n", 500, 6, nullptr)) return FALSE;
  usb.exchange.lineCursor = 0;
  std::u16string line;
  if (!usb.exchange.GetNextLine(&line)) return FALSE;
  values.clear();
  do {
    ParseKeyValueLine(&values, line, u"=");
  } while (usb.exchange.GetNextLine(&line));
  return TRUE;
}

void CIPSettingsCheck::SelectKeys(BOOL wireless) {
  const auto& set = wireless ? kWirelessKeys : kWiredKeys;
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = set[i];
}

void CIPSettingsCheck::Reset() {
  values.clear();
  printerIPv4Address = 0;
  printerIPv6Address.clear();
}

INT CIPSettingsCheck::CheckPrinterIPAddress(BOOL wireless, BOOL gatewayCompare) {
  SelectKeys(wireless);
  compareGateway = gatewayCompare;
  printerIPv4Address = 0;
  printerIPv6Address.clear();
  const INT mode = requested.ip.ipMode;
  if (mode == 1 || mode == 2) {
    if (INT r = CompareIPv4(); r != 0) return r;
  }
  if (mode == 1 || mode == 3) {
    if (INT r = CompareIPv6(); r != 0) return r;
  }
  std::u16string stack;
  if (!LookupValue(values, keys[kStack], &stack)) return 1;
  if (engine::EqualsNoCase(stack, StackModeWord(mode))) return 0;
  Debug("CheckPrinterIPAddress: IPMode is different\n");
  return 1;
}

INT CIPSettingsCheck::CompareIPv4() {
  const CIPAddressSettings& want = requested.ip;
  DWORD address = 0;
  if (!LookupNumber(values, keys[kIPv4Address], &address, 16)) return 1;
  if (want.ipv4Mode == 1 || want.ipv4Mode == 3) {
    if (address == 0) {
      Debug("CheckPrinterIPAddress: IPv4Address is not inited (0.0.0.0)\n");
      return 2;
    }
  } else if (want.ipv4Mode == 2) {
    if (address != want.ipv4Address) {
      Debug("CheckPrinterIPAddress: IPv4Address is different\n");
      return 1;
    }
    DWORD subnet = 0;
    if (!LookupNumber(values, keys[kSubnet], &subnet, 16)) return 1;
    if (subnet != want.subnetMask) {
      Debug("CheckPrinterIPAddress: IPv4Subnet is different\n");
      return 1;
    }
    if (compareGateway) {
      DWORD gateway = 0;
      if (!LookupNumber(values, keys[kGateway], &gateway, 16)) return 1;
      if (gateway != want.defaultGateway) {
        Debug("CheckPrinterIPAddress: IPv4Gateway is different\n");
        return 1;
      }
    }
  } else {
    return 1;
  }
  std::u16string mode;
  if (!LookupValue(values, keys[kIPv4Mode], &mode)) return 1;
  if (!engine::EqualsNoCase(mode, IPv4ModeWord(want.ipv4Mode))) {
    Debug("CheckPrinterIPAddress: IPMode is different\n");
    return 1;
  }
  printerIPv4Address = address;
  return 0;
}

INT CIPSettingsCheck::CompareIPv6() {
  const CIPAddressSettings& want = requested.ip;
  std::u16string manual;
  if (!LookupValue(values, keys[kIPv6Manual], &manual)) return 1;
  if (want.ipv6Manual == 0) {
    std::u16string linkLocal;
    if (!LookupValue(values, keys[kLinkLocal], &linkLocal)) return 1;
    if (linkLocal.empty() || linkLocal == u"::") {
      Debug("CheckPrinterIPAddress: IPv6_IPAddress is not inited yet (::)\n");
      return 2;
    }
    if (!engine::EqualsNoCase(manual, u"OFF")) return 1;
    printerIPv6Address = linkLocal;
    return 0;
  }
  if (!engine::EqualsNoCase(manual, u"ON")) return 1;
  std::u16string address, prefix;
  if (!LookupValuePair(values, keys[kIPv6Address], u"/", &address, &prefix)) return 1;
  CIPv6Utl utl;
  bool same = utl.IsSameAddress(address, want.ipv6Address) &&
              engine::ToDecimal(prefix) == static_cast<LONG>(want.ipv6PrefixLength);
  if (same && compareGateway) {
    std::u16string gateway;
    same = LookupValue(values, keys[kIPv6Gateway], &gateway) && utl.IsSameAddress(gateway, want.ipv6Gateway);
  }
  if (!same) {
    Debug("CheckPrinterIPAddress: IPv6_Prefix is different\n");
    return 1;
  }
  printerIPv6Address = address;
  return 0;
}

// The engine's side.

BOOL CCommunicationIml::StoreIPAddressSettings(const IpAddressSettings& request) {
  if (!m_currentTarget) return FALSE;
  CIPAddressSettings ip;
  ip.ipMode = request.ipMode;
  ip.ipv4Mode = request.ipv4Mode;
  // A manual address must be one: a text that is none is refused, and so is
  // 0.0.0.0, which would leave the printer without an address.
  if (request.ipv4Mode == 2) {
    if (!ParseDottedIPv4(request.ipv4Address, &ip.ipv4Address) || ip.ipv4Address == 0 ||
        !ParseDottedIPv4(request.subnetMask, &ip.subnetMask) ||
        !ParseDottedIPv4(request.defaultGateway, &ip.defaultGateway))
      return FALSE;
  } else {
    // Not sent: what the texts say does not matter, a bad one is 0.
    for (auto [text, number] : {std::pair{&request.ipv4Address, &ip.ipv4Address},
                                std::pair{&request.subnetMask, &ip.subnetMask},
                                std::pair{&request.defaultGateway, &ip.defaultGateway}})
      if (!ParseDottedIPv4(*text, number)) *number = 0;
  }
  // A manual IPv6 address is sent in its full form: a text that is no
  // address would reach the printer as a wrong or a zero address.
  if (request.ipv6Manual == 1 && request.ipMode != 2 &&
      (!IsIPv6Address(request.ipv6Address) || request.ipv6PrefixLength < 0 || request.ipv6PrefixLength > 128 ||
       (!request.ipv6Gateway.empty() && !IsIPv6Address(request.ipv6Gateway))))
    return FALSE;
  ip.ipv6Manual = request.ipv6Manual;
  ip.ipv6Address = request.ipv6Address;
  ip.ipv6PrefixLength = request.ipv6PrefixLength;
  ip.ipv6Gateway = request.ipv6Gateway;
  m_currentTarget->ip = std::move(ip);
  const INT netType = m_settings ? m_settings->netType : 2;
  return SetIPCommandStyle(m_targetRecords, netType);
}

INT CCommunicationIml::CheckPrinterMacAddress(const std::u16string& mac, const std::u16string& address) {
  std::string target;
  if (!WideToAnsiString(address, &target)) return kDetectBadAddress;
  INT result = kDetectNoSnmpAnswer;
  for (int attempt = 0; attempt < kMacAttempts; ++attempt) {
    CSnmpSearch snmp;
    if (snmp.SetRequest(target.c_str(), kIfPhysAddress, kTagOctetString) && snmp.Search()) {
      result = kDetectNotAMac;
      if (snmp.GetValueLength() >= 6) {
        const std::uint8_t* v = snmp.GetValue();
        const std::u16string text =
            pal::Format(u"%.02X%.02X%.02X%.02X%.02X%.02X", v[0], v[1], v[2], v[3], v[4], v[5]);
        result = engine::EqualsNoCase(text, mac) ? kDetectSameMac : kDetectOtherMac;
      }
      return result;
    }
    if (attempt + 1 < kMacAttempts) Sleep(static_cast<DWORD>(m_connection.supportInfo->connectTestInterval));
  }
  OperationLog log(u"CCommunicationIml::CheckPrinterMacAddress");
  log.Line(u"Error: Unable to get printer mac address via SNMP (IP: %s)", address.c_str());
  return result;
}

INT CCommunicationIml::DetectDeviceOnNetwork() {
  // Without a target there is nothing that could have been found.
  if (!m_currentTarget) return kDetectNotReported;
  const BOOL wireless = (m_connection.flags & kPendingWireless) != 0;
  const BOOL gatewayCompare = wireless && m_currentTarget->wireless.networkType != 1;
  CIPSettingsCheck& check = *m_ipSettingsCheck;
  check.requested = *m_currentTarget;
  INT outcome = 2;
  for (int pass = 0; pass < kDetectPasses; ++pass) {
    check.Reset();
    if (check.ReadPrinterSettings(m_currentTarget->devicePath)) {
      outcome = check.CheckPrinterIPAddress(wireless, gatewayCompare);
      if (outcome != 2) break;
    }
    Sleep(1000);
  }
  if (outcome != 0) return kDetectNotReported;
  std::u16string address;
  if (check.requested.ip.ipMode == 3) {
    CIPv6Utl utl;
    std::u16string normal;
    if (!utl.Normalize(check.printerIPv6Address, &normal) || !utl.ExpandAddress(&address, normal))
      address = check.printerIPv6Address;
  } else {
    const DWORD a = check.printerIPv4Address;
    address = pal::Format(u"%d.%d.%d.%d", static_cast<int>(a >> 24), static_cast<int>((a >> 16) & 0xFF),
                          static_cast<int>((a >> 8) & 0xFF), static_cast<int>(a & 0xFF));
  }
  if (m_currentTarget->macAddress.empty()) return kDetectNotReported;
  const INT mac = CheckPrinterMacAddress(m_currentTarget->macAddress, address);
  if (mac != kDetectSameMac) return mac;
  CNetConnect net;
  const int reach = net.TestConnection(address);
  return reach == 0 ? kDetectFound : static_cast<INT>(kDetectNoConnection | static_cast<DWORD>(reach));
}
