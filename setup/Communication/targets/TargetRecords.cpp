/*
 * Converts target records into fixed-field device records and supplies the text forms used to
 * match a record with its target again. The selection compares a record's MAC text with
 * FormatMacText of each target, so a change to that format must hold on both sides.
 */
#include "targets/TargetRecords.h"

#include "pal/strings.h"

namespace targets {

std::u16string FormatMacText(std::u16string_view mac) {
  if (mac.empty()) return u"";
  std::u16string out;
  // Six rounds run whatever the length, so the five colons are always there: "0050C2" gives
  // "00:50:C2:::". The size check keeps substr from throwing when it starts past the end.
  for (size_t at = 0; at <= 10; at += 2) {
    if (at) out += u':';
    if (at < mac.size()) out += mac.substr(at, 2);
  }
  return out;
}

std::u16string UsbPortName(INT portNumber) { return pal::Format(u"USB%03ld", static_cast<LONG>(portNumber)); }

// Returns a reference into the target, so the target must outlive its use.
const std::u16string& TargetAddress(const CTargetInfo& target) {
  return target.ipv4Address.empty() ? target.ipv6Address : target.ipv4Address;
}

DeviceRecord DeviceRecordForSearch(const CTargetInfo& target, INT connectionKind) {
  DeviceRecord r{};
  engine::CopyToField(r.model, target.model);
  engine::CopyToField(r.macText, FormatMacText(target.macAddress));
  if (connectionKind == kConnectionWpsStaticPin) return r;
  engine::CopyToField(r.ipv4Text, target.ipv4Address);
  engine::CopyToField(r.ipv6Text, target.ipv6Address);
  switch (connectionKind) {
    case kConnectionUsb:
    case kConnectionUsbWifiSetup:
      // Number 0 means no port is known; without this test the record would name "USB000".
      if (target.usbPortNumber != 0) {
        engine::CopyToField(r.portName, UsbPortName(target.usbPortNumber));
        engine::CopyToField(r.usbPortName, UsbPortName(target.usbPortNumber));
      }
      break;
    case kConnectionWsd:
      engine::CopyToField(r.nodeName, target.nodeName);
      engine::CopyToField(r.portName, TargetAddress(target));
      break;
    default:
      engine::CopyToField(r.portName, TargetAddress(target));
      if (connectionKind == kConnectionNetworkWithWsd) r.usingWsd = target.wsd;
      break;
  }
  return r;
}

DeviceRecord DeviceRecordFromTarget(const CTargetInfo& target) {
  DeviceRecord r{};
  engine::CopyToField(r.model, target.model);
  engine::CopyToField(r.macText, FormatMacText(target.macAddress));
  engine::CopyToField(r.ipv4Text, target.ipv4Address);
  engine::CopyToField(r.ipv6Text, target.ipv6Address);
  r.usingWsd = target.wsd;
  if (target.usbPortNumber != 0) {
    engine::CopyToField(r.usbPortName, UsbPortName(target.usbPortNumber));
    engine::CopyToField(r.portName, UsbPortName(target.usbPortNumber));
  } else {
    engine::CopyToField(r.portName, TargetAddress(target));
  }
  return r;
}

std::u16string CleanedModel(const std::u16string& model, const std::u16string& manufacturer) {
  std::u16string out = model;
  // An empty text is found at every position and erases nothing, so the loop would never end
  // without this check.
  if (!manufacturer.empty())
    for (size_t at = out.find(manufacturer); at != std::u16string::npos; at = out.find(manufacturer, at))
      out.erase(at, manufacturer.size());
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  size_t begin = 0, end = out.size();
  while (begin < end && blank(out[begin])) ++begin;
  while (end > begin && blank(out[end - 1])) --end;
  return out.substr(begin, end - begin);
}

}  // namespace targets
