// The printer's IWATCPIP reply as the detection reads it, compared with every
// kind of request; the dotted addresses a request may hold; and a job's
// secrets masked in whatever text surrounds them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pjl/IPSettings.h"
#include "pjl/PjlCommand.h"
#include "pjl/WirelessSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0 || size > 8192) return 0;
  std::u16string reply;
  if (!AnsiToWideString(static_cast<int>(size), &reply, reinterpret_cast<const char*>(data))) return 0;
  CPjlCommand pjl;
  pjl.SetReply(u"@PJL INFO IWATCPIP\r\n" + reply);
  CIPSettingsCheck check;
  std::u16string line;
  while (pjl.GetNextLine(&line)) ParseKeyValueLine(&check.values, line, u"=");
  check.requested.ip.ipv6Address = u"2001:db8::10";
  check.requested.ip.ipv6Gateway = u"2001:db8::1";
  for (INT mode = 0; mode <= 3; ++mode)
    for (INT v4 = 0; v4 <= 3; ++v4)
      for (INT v6 = 0; v6 <= 1; ++v6)
        for (BOOL wireless = 0; wireless <= 1; ++wireless) {
          check.requested.ip.ipMode = mode;
          check.requested.ip.ipv4Mode = v4;
          check.requested.ip.ipv6Manual = v6;
          check.CheckPrinterIPAddress(wireless, TRUE);
        }
  DWORD address = 0;
  ParseDottedIPv4(reply, &address);
  MaskJobSecrets(reply);
  return 0;
}
