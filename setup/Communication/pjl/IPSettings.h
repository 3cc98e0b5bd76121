// The printer's TCP/IP configuration over PJL: the command style a printer
// takes, the IP lines of the settings job, and the check that the printer
// reports the requested configuration after the job.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/EngineTypes.h"
#include "pjl/USBConnect.h"

// Result codes of the detection after a settings job.
enum DetectResult : INT {
  kDetectFound = 0,
  kDetectNotReported = 254,
  kDetectSameMac = 0x21000000,
  kDetectBadAddress = 0x21000004,
  kDetectNoSnmpAnswer = 0x21000005,
  kDetectNotAMac = 0x21000006,
  kDetectOtherMac = 0x21000007,
  kDetectNoConnection = 0x22000000,
};

// "DUAL", "IPV4", "IPV6" for the IP modes 1 to 3, else empty.
const char16_t* StackModeWord(INT ipMode);
// "DHCP", "MANUAL", "AUTONET" for the IPv4 modes 1 to 3, else empty.
const char16_t* IPv4ModeWord(INT ipv4Mode);

// Four decimal octets joined by "."; FALSE (and nothing written) for any
// other text.
BOOL ParseDottedIPv4(std::u16string_view text, DWORD* address);

BOOL CheckIPCommandStyleUsb(CUSBConnect* usb, const WCHAR* devicePath, INT* style);
BOOL CheckIPCommandStyleNet(std::u16string_view address, INT* style);

BOOL BuildIPSettingsCommands(std::u16string* job, const CIPAddressSettings& ip, INT style);
void AppendIPv4Commands(std::u16string* job, const CIPAddressSettings& ip, INT style);
void AppendIPv6Commands(std::u16string* job, const CIPAddressSettings& ip, INT style);

class CIPSettingsCheck {
 public:
  BOOL ReadPrinterSettings(const std::u16string& devicePath);
  // 0 the settings match, 1 they differ or a value is missing, 2 the printer
  // has no address yet.
  INT CheckPrinterIPAddress(BOOL wireless, BOOL compareGateway);
  void SelectKeys(BOOL wireless);
  INT CompareIPv4();
  INT CompareIPv6();
  const std::u16string& GetPrinterIPv6Address() const { return printerIPv6Address; }
  // Drops the values and the printer's addresses.
  void Reset();

  enum Key { kStack, kIPv4Mode, kIPv4Address, kSubnet, kGateway, kIPv6Manual, kIPv6Address, kIPv6Gateway,
             kLinkLocal, kAutoGateway, kKeyCount };

  PjlValueMap values;
  std::array<std::u16string, kKeyCount> keys;
  CTargetInfo requested;
  INT compareGateway = 0;
  DWORD printerIPv4Address = 0;
  std::u16string printerIPv6Address;
};
