// The printer's wireless LAN interface over PJL: whether it has one, the
// wireless block of the settings job, and the connection test that offers the
// network's parameters to the printer over USB and follows its status.
#pragma once

#include <string>
#include <string_view>

#include "engine/EngineTypes.h"
#include "pjl/USBConnect.h"

// Pre-wireless status codes: the printer's texts "0" to "4" (any case), 255
// for anything else.
enum PreWirelessStatus : INT {
  kPreWlInitial = 0,
  kPreWlScanning = 1,
  kPreWlConnecting = 2,
  kPreWlFailed = 3,
  kPreWlConnected = 4,
  kPreWlUnknown = 255,
};

// The answer of a connection test that did not end connected.
constexpr INT kPreWlNotConnected = 0x4000;

// Longest texts the printer's fields take.
constexpr size_t kSsidMaxChars = 32;
constexpr size_t kPassPhraseMaxChars = 64;
constexpr size_t kWepKeyMaxChars = 26;

// The three texts of a wireless record pass IsStorablePjlText.
bool IsStorableWireless(const CWirelessSettings& wireless);

BOOL CheckWlanOptionUsb(CUSBConnect* usb, const WCHAR* devicePath);
BOOL CheckWlanOptionNet(std::u16string_view address);

BOOL BuildWirelessSettingsCommands(std::u16string* job, const CWirelessSettings& wireless,
                                   const CIPAddressSettings& ip);
void AppendWirelessIPv4Commands(std::u16string* job, const CWirelessSettings& wireless, const CIPAddressSettings& ip);
void AppendWirelessIPv6Commands(std::u16string* job, const CWirelessSettings& wireless, const CIPAddressSettings& ip);

// Each character's code as "%.02X".
void AsciiKeyToHex(std::u16string* hex, std::u16string_view key);
// The size mark ("5" or "D") and the key's hexadecimal digits, with the size
// word ("64BIT" or "128BIT"); FALSE for a key of another length.
BOOL PrepareWepKey(std::u16string_view key, std::u16string* prepared, std::u16string* sizeWord);

BOOL BuildPreWLParamsCommands(std::u16string* commands, const CWirelessSettings& wireless);
INT SendPreWLParams(const std::u16string& devicePath, const std::u16string& commands, INT* status);
INT ReadPreWLParamsStatus(const std::u16string& devicePath, INT* connectStatus, INT* errorStatus);
INT ClearPreWLParamsStatus(const std::u16string& devicePath, INT* status);

// A job as the log may show it: the quoted value of every PASSPHRASE= and
// WEPKEY= (all four key slots) written as the fixed mask "********".
std::u16string MaskJobSecrets(std::u16string_view job);
// The quoted secret values of a job, for a transport to mask in its own log.
void RegisterJobSecrets(CPjlCommand& exchange, std::u16string_view job);
