// The device-ID readers take whatever a USB printer answers to the device ID
// request: the field list with its model, and the name of maker and model.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pjl/USBConnect.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  std::u16string deviceId;
  if (!AnsiToWideString(static_cast<int>(size), &deviceId, reinterpret_cast<const char*>(data))) return 0;
  CUSBConnectEx usb;
  std::u16string model;
  usb.GetModelFromDeviceId(deviceId, model);
  CUSBConnectEx::BuildModelName(deviceId);
  return 0;
}
