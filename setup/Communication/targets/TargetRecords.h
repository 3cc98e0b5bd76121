// Turning the engine's target records into the device records that the
// installer sees, and the comparisons that find a record's target again.
#pragma once

#include <string>
#include <string_view>

#include "engine/EngineTypes.h"

namespace targets {

// The MAC text of a target as the installer shows it: the characters at
// 0, 2, ... 10 taken two at a time and joined by colons ("0050C2294200" →
// "00:50:C2:29:42:00"); a shorter text gives shorter or empty pairs, an empty
// text an empty field.
std::u16string FormatMacText(std::u16string_view mac);

// "USB%03ld" of a USB port number.
std::u16string UsbPortName(INT portNumber);

// The address a target is reached at: its IPv4 text, or its IPv6 text when it
// has no IPv4 text.
const std::u16string& TargetAddress(const CTargetInfo& target);

// The device record of a target as a search answers it for the connection
// kind of that search (the value fields stay empty).
DeviceRecord DeviceRecordForSearch(const CTargetInfo& target, INT connectionKind);

// The device record of a target as the selection completes it: model, MAC,
// both addresses, the WSD flag and the port names.
DeviceRecord DeviceRecordFromTarget(const CTargetInfo& target);

// The target's model with every occurrence of the manufacturer text removed
// (none when it is empty) and blanks trimmed at both ends.
std::u16string CleanedModel(const std::u16string& model, const std::u16string& manufacturer);

}  // namespace targets
