// The USB side of the physical list: re-detecting the model's USB devices
// and the target ports of the USB printers of the model.
#include <string>

#include "detect/UsbDetect.h"
#include "engine/EngineTypes.h"
#include "pal/strings.h"
#include "pjl/USBConnect.h"
#include "printers/Printer.h"
#include "printers/PrinterLog.h"

INT CPrinter::DevicePnP(const std::u16string& driverIniPath) {
  PrinterLog log(u"CPrinter::DevicePnP");
  (void)driverIniPath;
  CDetect detect;
  auto it = modelData.models.find(modelName);
  detect.SetModelInfo(it == modelData.models.end() ? ModelInfo{} : it->second, matchByDescription, cleanUp);
  return CleanUpStaleDevices(detect) ? 1 : 0;
}

void CPrinter::AddUsbTargetPorts() {
  CUSBConnectEx usb;
  if (!usb.EnumPrinterInterfaces()) return;
  for (size_t i = 0; i < usb.interfaces.size(); ++i) {
    usb.currentIndex = static_cast<int>(i);
    std::u16string location, name;
    usb.GetLocation(location);
    WCHAR port[16];
    swprintf_s(port, u"USB%03u", static_cast<unsigned>(usb.interfaces[i].portNumber));
    usb.GetModelName(name);
    const size_t b = name.find_first_not_of(u' '), e = name.find_last_not_of(u' ');
    name = b == std::u16string::npos ? std::u16string() : name.substr(b, e - b + 1);
    if (engine::EqualsNoCase(name, modelName)) m_vecPortName.push_back(port);
  }
}
