#include "pjl/WirelessSettings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/CommunicationIml.h"
#include "engine/EngineLog.h"
#include "engine/XmlText.h"
#include "net/IPv6Utl.h"
#include "net/NetConnect.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/time.h"
#include "pjl/IPSettings.h"

namespace {

constexpr std::array<const char16_t*, 3> kNetworkTypeNames = {u"INFRASTRUCTURE", u"ADHOC", u""};
constexpr char16_t kZeroIPv6[] = u"0000:0000:0000:0000:0000:0000:0000:0000";
constexpr char16_t kPreWlStart[] = u"@PJL SETPREWLPARAMSSTART\r\n";
constexpr DWORD kUsbWaitMs = 100;
constexpr int kUsbAttempts = 30;

const char16_t* NetworkTypeName(INT type) {
  return type >= 0 && type < static_cast<INT>(kNetworkTypeNames.size()) ? kNetworkTypeNames[static_cast<size_t>(type)]
                                                                          : u"";
}

const char16_t* WpaWord(INT security) { return security == 3 ? u"WPAPSKAES" : u"WPAPSKMIX"; }

INT StatusCode(std::u16string_view text) {
  static constexpr std::array<const char16_t*, 5> kCodes = {u"0", u"1", u"2", u"3", u"4"};
  for (size_t i = 0; i < kCodes.size(); ++i)
    if (engine::EqualsNoCase(text, kCodes[i])) return static_cast<INT>(i);
  return kPreWlUnknown;
}

BOOL AnyLineContains(CPjlCommand& exchange, std::u16string_view word) {
  exchange.lineCursor = 0;
  std::u16string line;
  while (exchange.GetNextLine(&line))
    if (line.find(word) != std::u16string::npos) return TRUE;
  return FALSE;
}

// The first body line of the reply that the exchange read last.
BOOL FirstReplyLine(CPjlCommand& exchange, std::u16string* line) {
  exchange.lineCursor = 0;
  return exchange.GetNextLine(line);
}

}  // namespace

bool IsStorableWireless(const CWirelessSettings& wireless) {
  return IsStorablePjlText(wireless.ssid, kSsidMaxChars) &&
         IsStorablePjlText(wireless.passPhrase, kPassPhraseMaxChars) &&
         IsStorablePjlText(wireless.wepKey, kWepKeyMaxChars);
}

BOOL CheckWlanOptionUsb(CUSBConnect* usb, const WCHAR* devicePath) {
  if (!usb) return FALSE;
  if (!usb->Exchange(devicePath, u"@PJL INFO IWAOPTIONS\r\n", kUsbWaitMs, kUsbAttempts, nullptr)) return FALSE;
  return AnyLineContains(usb->exchange, u"WLAN");
}

BOOL CheckWlanOptionNet(std::u16string_view address) {
  auto net = std::make_unique<CNetConnect>();
  if (!net->Exchange(address, u"@PJL INFO IWAOPTIONS\r\n")) return FALSE;
  return AnyLineContains(net->exchange, u"WLAN");
}

void AsciiKeyToHex(std::u16string* hex, std::u16string_view key) {
  if (!hex) return;
  hex->clear();
  for (char16_t c : key) *hex += pal::Format(u"%.02X", static_cast<unsigned>(c));
}

BOOL PrepareWepKey(std::u16string_view key, std::u16string* prepared, std::u16string* sizeWord) {
  std::u16string hex;
  const bool small = key.size() == 5 || key.size() == 10;
  if (key.size() == 5 || key.size() == 13) {
    AsciiKeyToHex(&hex, key);
  } else if (key.size() == 10 || key.size() == 26) {
    hex.assign(key);
  } else {
    return FALSE;
  }
  *prepared = (small ? u"5" : u"D") + hex;
  *sizeWord = small ? u"64BIT" : u"128BIT";
  return TRUE;
}

// The security line of the settings job (`pre` false) or of the pre-wireless
// parameters; FALSE for a WEP key of no known length.
static BOOL AppendSecurityLine(std::u16string* out, const CWirelessSettings& w, bool pre) {
  const char16_t* verb = pre ? u"@PJL SETPREWLPARAMSSECURITY" : u"@PJL SETWLPARAMS";
  if (w.security == 2) {
    std::u16string prepared, sizeWord;
    if (!PrepareWepKey(w.wepKey, &prepared, &sizeWord)) return FALSE;
    const DWORD keyIndex = static_cast<DWORD>(w.keyIndex);
    if (pre) {
      *out += pal::Format(u"%s SECURITY=WEP TRANSMITKEY=%lu WEPKEY=\"%s\"\r\n", verb, keyIndex, prepared);
      return TRUE;
    }
    std::array<std::u16string, 4> slots = {u"F", u"F", u"F", u"F"};
    const size_t slot = w.keyIndex >= 2 && w.keyIndex <= 4 ? static_cast<size_t>(w.keyIndex - 1) : 0;
    slots[slot] = prepared;
    *out += pal::Format(u"%s SECURITY=WEP WEPKEYSIZE=%s TRANSMITKEY=%lu WEPKEY=\"%s%s%s%s\"\r\n", verb, sizeWord,
                        keyIndex, slots[0], slots[1], slots[2], slots[3]);
  } else if (w.security == 3 || w.security == 4) {
    *out += pal::Format(u"%s SECURITY=%s PASSPHRASE=\"%s\"\r\n", verb, WpaWord(w.security), w.passPhrase);
  } else {
    *out += pal::Format(u"%s SECURITY=%s\r\n", verb, u"NOSECURITY");
  }
  return TRUE;
}

BOOL BuildWirelessSettingsCommands(std::u16string* job, const CWirelessSettings& wireless,
                                   const CIPAddressSettings& ip) {
  // The builders never let a value end a quoted string or a line, whatever
  // the record holds.
  if (!job || !IsStorableWireless(wireless)) return FALSE;
  *job += pal::Format(u"@PJL DEFAULT IWAWIRELESS=%s\r\n", u"ON");
  *job += pal::Format(u"@PJL SETWLPARAMS SSID=\"%s\"\r\n", wireless.ssid);
  *job += pal::Format(u"@PJL SETWLPARAMS NETWORKTYPE=%s\r\n", NetworkTypeName(wireless.networkType));
  if (!AppendSecurityLine(job, wireless, false)) return FALSE;
  if (ip.ipMode < 1 || ip.ipMode > 3) return FALSE;
  *job += pal::Format(u"@PJL SETWLPARAMS VSSTACKMODE=%s\r\n", StackModeWord(ip.ipMode));
  if (ip.ipMode != 3) AppendWirelessIPv4Commands(job, wireless, ip);
  if (ip.ipMode != 2) AppendWirelessIPv6Commands(job, wireless, ip);
  return TRUE;
}

void AppendWirelessIPv4Commands(std::u16string* job, const CWirelessSettings& wireless, const CIPAddressSettings& ip) {
  CIPAddressSettings sent = ip;
  if (wireless.networkType == 1) sent.defaultGateway = 0;
  AppendIPv4Commands(job, sent, 1);
}

void AppendWirelessIPv6Commands(std::u16string* job, const CWirelessSettings& wireless, const CIPAddressSettings& ip) {
  CIPAddressSettings sent = ip;
  if (wireless.networkType == 1) sent.ipv6Gateway = kZeroIPv6;
  AppendIPv6Commands(job, sent, 1);
}

BOOL BuildPreWLParamsCommands(std::u16string* commands, const CWirelessSettings& wireless) {
  if (!commands || !IsStorableWireless(wireless)) return FALSE;
  std::u16string text = pal::Format(u"@PJL SETPREWLPARAMSSSID SSID=\"%s\"\r\n", wireless.ssid);
  if (!AppendSecurityLine(&text, wireless, true)) return FALSE;
  text += kPreWlStart;
  *commands = text;
  return TRUE;
}

INT SendPreWLParams(const std::u16string& devicePath, const std::u16string& commands, INT* status) {
  if (devicePath.empty() || commands.empty()) return 1;
  if (!status) return 2;
  CUSBConnect usb;
  if (!usb.Exchange(devicePath.c_str(), commands, kUsbWaitMs, kUsbAttempts, kPreWlStart)) return 3;
  std::u16string line;
  if (!FirstReplyLine(usb.exchange, &line)) return 4;
  const INT code = StatusCode(line);
  *status = code <= kPreWlConnecting ? code : kPreWlUnknown;
  return 0;
}

INT ReadPreWLParamsStatus(const std::u16string& devicePath, INT* connectStatus, INT* errorStatus) {
  if (devicePath.empty()) return 1;
  if (!connectStatus || !errorStatus) return 2;
  CUSBConnect usb;
  if (!usb.Exchange(devicePath.c_str(), u"@PJL PREWLPARAMSSTATUSGET\r\n", kUsbWaitMs, kUsbAttempts, nullptr))
    return 3;
  std::u16string line;
  if (!FirstReplyLine(usb.exchange, &line)) return 4;
  PjlValueMap values;
  do {
    ParseKeyValueLine(&values, line, u"=");
  } while (usb.exchange.GetNextLine(&line));
  std::u16string connect, error;
  if (!LookupValue(values, u"connectstatus", &connect)) return 5;
  if (!LookupValue(values, u"errorstatus", &error)) return 6;
  *connectStatus = StatusCode(connect);
  *errorStatus = StatusCode(error);
  return 0;
}

INT ClearPreWLParamsStatus(const std::u16string& devicePath, INT* status) {
  if (devicePath.empty()) return 1;
  if (!status) return 2;
  CUSBConnect usb;
  if (!usb.Exchange(devicePath.c_str(), u"@PJL PREWLPARAMSSTATUSCLEAR\r\n", kUsbWaitMs, kUsbAttempts, nullptr))
    return 3;
  std::u16string line;
  if (!FirstReplyLine(usb.exchange, &line)) return 4;
  const INT code = StatusCode(line);
  *status = code <= kPreWlScanning ? code : kPreWlUnknown;
  return 0;
}

namespace {

// Calls `fn(begin, length)` for the quoted value of each secret key.
template <typename Fn>
void ForEachSecretValue(std::u16string_view job, Fn fn) {
  for (std::u16string_view key : {std::u16string_view(u"PASSPHRASE=\""), std::u16string_view(u"WEPKEY=\"")}) {
    for (size_t at = job.find(key); at != std::u16string_view::npos; at = job.find(key, at + 1)) {
      const size_t begin = at + key.size();
      size_t end = job.find_first_of(u"\"\r\n", begin);
      if (end == std::u16string_view::npos) end = job.size();
      fn(begin, end - begin);
    }
  }
}

}  // namespace

std::u16string MaskJobSecrets(std::u16string_view job) {
  // The mask has one length whatever it hides: the log tells nothing of the
  // secret, not even its size. Replaced from the end so the earlier places
  // stay where they were found.
  std::vector<std::pair<size_t, size_t>> places;
  ForEachSecretValue(job, [&](size_t begin, size_t length) { places.emplace_back(begin, length); });
  std::sort(places.begin(), places.end());
  std::u16string shown(job);
  for (auto it = places.rbegin(); it != places.rend(); ++it) shown.replace(it->first, it->second, kSecretMask);
  return shown;
}

void RegisterJobSecrets(CPjlCommand& exchange, std::u16string_view job) {
  ForEachSecretValue(job, [&](size_t begin, size_t length) { exchange.AddSecret(job.substr(begin, length)); });
}

// The engine's side of the connection test.

BOOL CCommunicationIml::StoreWirelessSettings(const WirelessSetupSettings& request) {
  return StoreWirelessSetupSettings(request.wireless);
}

BOOL CCommunicationIml::StoreWirelessSetupSettings(const WirelessNetworkSettings& request) {
  if (!m_currentTarget) return FALSE;
  CWirelessSettings wireless;
  wireless.ssid = request.ssid;
  wireless.wepKey = request.wepKey;
  wireless.passPhrase = request.passPhrase;
  wireless.networkType = request.networkType;
  wireless.security = request.security;
  wireless.keyIndex = request.keyIndex;
  if (!IsStorableWireless(wireless)) return FALSE;
  m_currentTarget->wireless = std::move(wireless);
  return TRUE;
}

BOOL CCommunicationIml::SendPreWLParamsCommandAndCheckResult() {
  static constexpr char16_t kName[] = u"CCommunicationIml::SendPreWLParamsCommandAndCheckResult";
  OperationLog log(kName);
  log.Line(u"%s start", kName);
  std::u16string commands;
  if (!m_currentTarget || !BuildPreWLParamsCommands(&commands, m_currentTarget->wireless)) return FALSE;
  const std::u16string& path = m_currentTarget->devicePath;
  const DWORD start = GetTickCount();
  do {
    INT status = kPreWlConnecting;
    if (SendPreWLParams(path, commands, &status) == 0 && status == kPreWlInitial) {
      log.Line(u"%s end", kName);
      return TRUE;
    }
    Sleep(1000);
  } while (GetTickCount() - start < static_cast<DWORD>(m_connection.supportInfo->sendTimeOut));
  INT cleared = 0;
  ClearPreWLParamsStatus(path, &cleared);
  log.Line(u"%s end", kName);
  return FALSE;
}

INT CCommunicationIml::GetPreWLParamsStatus() {
  static constexpr char16_t kName[] = u"CCommunicationIml::GetPreWLParamsStatus";
  OperationLog log(kName);
  log.Line(u"%s start", kName);
  if (!m_currentTarget) return 0;
  const CDeviceSupportInfo& limits = *m_connection.supportInfo;
  const DWORD initial = static_cast<DWORD>(limits.initialTimeOut);
  const DWORD phaseLimits[3] = {initial, initial + static_cast<DWORD>(limits.scanningTimeOut),
                                initial + static_cast<DWORD>(limits.scanningTimeOut) +
                                    static_cast<DWORD>(limits.connectingTimeOut)};
  const DWORD total = static_cast<DWORD>(limits.totalTimeOut);
  const DWORD start = GetTickCount();
  INT result = kPreWlNotConnected;
  for (;;) {
    INT connect = kPreWlUnknown, error = 0;
    if (ReadPreWLParamsStatus(m_currentTarget->devicePath, &connect, &error) == 0) {
      if (error != 0) break;
      if (connect == kPreWlConnected) {
        result = 0;
        break;
      }
      if (connect > kPreWlConnecting) break;
      if (GetTickCount() - start > phaseLimits[connect]) break;
    }
    Sleep(500);
    if (GetTickCount() - start >= total) break;
  }
  log.Line(u"%s end", kName);
  return result;
}

BOOL CCommunicationIml::ResetPreWLParamsStatus() {
  if (!m_currentTarget) return FALSE;
  INT status = 0;
  // A printer that does not answer has not cleared anything.
  if (ClearPreWLParamsStatus(m_currentTarget->devicePath, &status) != 0) return FALSE;
  return status == 0;
}
