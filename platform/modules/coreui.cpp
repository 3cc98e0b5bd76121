// coreui.dll: the printer-driver core's user-interface module, as a printer
// driver names it for its configuration file. Its sheets run through the
// layer's user-interface host (pal/printuihost.h).
#include "pal/export.h"
#include "pal/printuihost.h"

PAL_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lparam) {
  return pal::printcore::CoreDocumentPropertySheets(info, lparam);
}

PAL_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lparam) {
  return pal::printcore::CoreDevicePropertySheets(info, lparam);
}
