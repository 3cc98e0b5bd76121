// Attributes and address texts as a caller or a printer may hand them over:
// the first byte picks the attribute, the rest is its value (a text, or the
// bytes of a number). The device keeps every text within its field and the
// address rules read any text without running past its end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AdcDevice.h"
#include "AdcModule.h"
#include "pal/modules.h"
#include "pal/user.h"

namespace {

const char* const kNames[] = {"_KVZADC_LangId",        "_KVZADC_UiTimeout",     "_KVZADC_FindTimeout",
                              "_KVZADC_FindRetries",   "_KVZADC_RetrTimeout",   "_KVZADC_RetrRetries",
                              "_KVZADC_Mode",          "_KVZADC_EWSTryAddress", "_KVZADC_CommunityName",
                              "_KVZADC_SNMPVersion",   "_KVZADC_ExcludeFilter", "_KVZADC_Unknown"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool attached = AdcModuleAttach(GetModuleHandleW(nullptr));
  // The error box of a selection without its library closes at once.
  static const bool quick = (pal::ui::SetIdleTime(1), true);
  (void)quick;
  if (!attached || size == 0) return 0;
  // The value as a caller passes it: terminated, and at least as long as
  // the widest number an attribute takes.
  std::vector<char> value(data + 1, data + size);
  value.resize(value.size() + 8, '\0');

  CAdcDevice device("missing-reso.dll", "missing-devquery.dll");
  device.SetAttribute(kNames[data[0] % (sizeof kNames / sizeof kNames[0])], value.data());
  char buffer[256];
  for (const char* name : {"_KVZADC_NetworkAddress", "_KVZADC_CommunityName", "_KVZADC_HostName"})
    device.GetValueString(name, 0, buffer);
  std::int32_t version = 0;
  device.GetValueInteger("_KVZADC_SNMPVersion", 0, &version);

  CAdcDevice::IsAddressLiteral(value.data());
  CAdcDevice::ClassifyAddress(value.data());
  CAdcDevice::CutZoneIndex(value.data());
  // A selection without its device query library ends at once, with its
  // error box.
  device.SelectDevice(nullptr, value.data(), "driver", value.data());
  return 0;
}
