// The settings set of a printer: the settings storage's nine stores.
#include "model/SettingsSet.h"

#include "settings/PrinterDriverSettings.h"

namespace Kvpf {

std::unique_ptr<ISettingsSet> MakeSettingsSet(CDeviceDescription_PlugIn* description, HANDLE printer,
                                              CPrivateDevmodeContext* context) {
  return std::make_unique<CPrinterDriverSettings>(description, printer, context);
}

}  // namespace Kvpf
